#pragma once
// "외부매입입고(수입)": the GS1-128 cartons of one distribution number scanned (or entered by keypad weight) and
// stored one by one, the lot issued one TAG record that the cutting stations take in as input stock, and the
// day's import TAG records with their cancel and export.
#include "common/ClosingQuestion.h"
#include "purchase/ImportCarton.h"
#include "purchase/ImportPurchase.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class ScanEntry;
class SerialPort;
class TouchPanel;

class TfrmOutBuyForm_Import : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    explicit TfrmOutBuyForm_Import(QWidget *owner = nullptr);
    ~TfrmOutBuyForm_Import() override;

    QDateEdit *edtWorkDt;
    QLineEdit *Import_Distribution_No;   // "수입유통식별번호"
    ScanEntry *DistributionScan;
    QPushButton *btnDataRead, *SpeedButton4, *btnClose;

    // Cartons.
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    TouchPanel *Panel6;                  // "바코드" keypad
    TouchPanel *Panel17;                 // "중량입력"
    QLabel *Wet_Panel;                   // the keypad weight pending for the next carton
    QCheckBox *Imsi_In_Chk;              // "자료삭제스캔"
    QTableWidget *Rgrd;
    QLabel *edtCnt, *edtTotWt;
    QLabel *work_no_panel;               // hidden
    QPushButton *InsertCancel;
    QPushButton *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7;  // UP, 이전, 다음, DOWN

    // TAG side.
    TouchPanel *Panel13;                 // "TAG번호"
    QLineEdit *TagNo_Edit;
    SerialPort *ComPortTAG;
    QTableWidget *Rgrd1;
    QLabel *Total_Wet;
    QPushButton *btnTag_Insert, *btnSavePrint, *BuyCancel, *Excel_Out, *SpeedButton2;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QSplitter *Splitter2;

    // The cartons listed (row i shows Cartons[i]; one empty row follows) and the TAG records listed.
    QList<ImportCartonRow> Cartons;
    QList<ImportPurchase::TagRecord> TagRecords;
    CartonLayouts Layout;

    enum CartonCol { C_Barcode, C_BuyNo, C_ItemCd, C_Weight, C_PackYmd, C_Nation, C_WorkNo, C_ClassCd, C_Origin,
                     C_Count };
    enum TagCol { T_Seq, T_Pum, T_Origin, T_Ice, T_Qty, T_Grade, T_Tag, T_MpYmd, T_MpNo, T_Barcode, T_MpSeq1,
                  T_WorkNo, T_ClassCd, T_Count };

    QString workYmd() const;
    QString distributionNo() const;

    bool ScanImportCarton(const QString &text);
    bool UnscanCarton(const QString &text);
    int FindUntaggedDistributionNo(QString &number);
    bool ShowImportWorkNo();
    void LoadDistributionCartons();
    void LoadImportTagList();
    void FocusScanField();

    bool canClose() override;

Q_SIGNALS:
    // Asks the main form to open a screen by its dispatcher name (the imported-purchase list).
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void edtWorkDtChange();
    void Import_Distribution_NoKeyDown(const QString &text);
    void edtBarcdKeyDown(const QString &text);
    void Panel6Click();
    void Panel17Click();
    void Imsi_In_ChkClick();
    void RgrdClick();
    void InsertCancelClick();
    void SpeedButton4Click();
    void btnDataReadClick();
    void btnCloseClick();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void btnTag_InsertClick();
    void btnSavePrintClick();
    void BuyCancelClick();
    void Rgrd1Click();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void Panel13Click();
    void TagNo_EditMouseDown();
    void SpeedButton2Click();
    void ComPortTAGRxChar();
    void Excel_OutClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendCarton(const ImportCartonRow &row);
    void removeCarton(int row);
    void clearCartons();
    void showCartonTotals();
    Weight cartonTotal() const;
    void selectCartonRow(int row);
    void selectTagRow(int row);
    void removeSelected(int row);
    void errorSound();
    void okSound();
    void saveUpperLayout();
    void saveLowerLayout();
    bool m_shown = false;
    bool m_closing = false;
};

inline TfrmOutBuyForm_Import *frmOutBuyForm_Import = nullptr;
