#pragma once
// "품목량 파악": general products and military boxes counted by scanning their barcodes under a work number on a
// count date; the day's count listed row by row or summed per item, cancelled, copied to a spreadsheet.
#include "common/FirstShow.h"
#include "packing/InventoryCount.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class ScanEntry;
class TouchPanel;

class TfrmInventory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInventory(QWidget *owner = nullptr);
    ~TfrmInventory() override;

    QDateEdit *edtMpYmd;              // count date
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    QRadioButton *ChkGeneral_Company;  // "일반"
    QRadioButton *ChkSoldier_Company;  // "군납"
    QCheckBox *TotalHap;               // "합산"
    QCheckBox *ChkWorkNo;              // "작업번호별보기"
    TouchPanel *Panel10;               // "번호"
    QLabel *work_no_panel;
    QLabel *Total_Wet_Panel;           // under "총출고중량"
    QPushButton *Excel_Out, *btnCancel, *btnTotCancel, *btnClose;
    QFrame *Disp_Panel;
    QProgressBar *ProgressBar1;
    QLabel *Label2;
    QTableWidget *Rgrd;

    enum Col { C_PumNm, C_ItemNm, C_GradeNm, C_Ice, C_Weight, C_Count, C_WorkNo, C_Out, C_Coop, C_InveYmd, C_InveNo,
               C_Barcode, C_ItemCd, C_Gubun, C_Cols };

    // The shown work number was taken as the next free one and no scan has used it yet.
    bool FreshWorkNo = true;

    QString countYmd() const;
    // The panel's work number (0 when it shows none).
    int panelWorkNo() const;

    int NextStockWorkNo();
    void RefreshStockGrid();
    bool ScanStockProduct(const QString &barcode);
    bool ScanStockBox(const QString &barcode);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void edtBarcdKeyDown(const QString &text);
    void edtMpYmdCloseUp();
    void TotalHapClick();
    void ChkGeneral_CompanyClick();
    void Panel10Click();
    void RgrdClick();
    void btnCancelClick();
    void btnTotCancelClick();
    void Excel_OutClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    using GoodsFinder = InventoryCount::Found (*)(QSqlDatabase, const QString &, const QString &,
                                                  InventoryCount::Goods *, QString *);
    bool scanGoods(const QString &barcode, GoodsFinder find);
    bool countGoods(const InventoryCount::Goods &goods);
    // The answer of a cancel: the list read again, or why nothing was cancelled.
    void showCancelled(const InventoryCount::CancelResult &res);
    void AddStockRow(const InventoryCount::Goods &goods, int workNo, int inveNo);
    void AddSummedStockRow(const InventoryCount::Goods &goods, int workNo, int inveNo);
    void setRow(int row, const QStringList &texts);
    int listedRows() const;
    void appendEmptyRow();
    void showTotal();
    void focusBarcode();
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_ready = false;
};

inline TfrmInventory *frmInventory = nullptr;
