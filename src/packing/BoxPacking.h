#pragma once
// The box-packing screen shared by the military and the rib packing screens: cut pieces scanned one by one into
// the current box, the box saved with its own barcode and label, the day's packed boxes with reprint and cancel.
#include "common/FirstShow.h"
#include "common/ClosingQuestion.h"
#include "packing/BoxSave.h"
#include "packing/PackScan.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class ScanEntry;
class TouchPanel;

class TfrmBoxPacking : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    ~TfrmBoxPacking() override;

    PackStation station() const { return m_station; }
    // The mode the screen was opened with (1 beef, 2 rib): 2 compares grades, 1 takes by-product parts.
    int mode() const { return m_mode; }

    // Right-hand panel.
    QDateEdit *edtMpYmd;
    QPushButton *btnBarCd;
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    QCheckBox *AutoCompl;
    TouchPanel *Panel12;              // "완료갯수"
    TouchPanel *Complete_CountPanel;
    QPushButton *btnPrnCnt;
    TouchPanel *edtPrnCnt;
    QCheckBox *TotalHap, *CheckBox1, *BoxLabelSearch, *Wet_Chk, *Section_Chk;
    QCheckBox *Cold_Magury = nullptr;  // rib screen only
    QPushButton *btnSavePrint, *btnPrint, *btnCancel, *Imsi_Del, *btnClose;

    // Packed boxes of the day (upper) and the current box (lower).
    QSplitter *Splitter2;
    QWidget *Panel16;
    QTableWidget *Rgrd1;
    QLabel *edtCntEnd, *edtWtEnd;
    QPushButton *btnFirst1, *btnPre1, *btnNext1, *btnLast1;
    QTableWidget *Rgrd;
    QLabel *edtCnt, *edtTotWt;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QPushButton *btnNoPackSearch = nullptr;  // military screen only

    // The rows of the current box (grid row i shows Rows[i]; one empty row follows) and of the packed list.
    QList<PackRow> Rows;
    QList<PackedBox> Packed;
    SelectedBox Selected;
    int ColdMaguryCount = 0;

    QString workYmd() const;
    bool ScanPiece(const QString &barcode);
    void LoadPackedList();
    void PrintBoxLabel();
    void PrintColdMaguryLabel();

    bool canClose() override;

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void edtBarcdKeyDown(const QString &text);
    void btnBarCdClick();
    void AutoComplClick();
    void Complete_CountPanelClick();
    void btnPrnCntClick();
    void TotalHapClick();
    void BoxLabelSearchClick();
    void Section_ChkClick();
    void RgrdClick();
    void Imsi_DelClick();
    void Rgrd1Click();
    void edtMpYmdChange();
    void btnSavePrintClick();
    void btnPrintClick();
    void btnCancelClick();
    void btnNoPackSearchClick();
    void btnCloseClick();

protected:
    TfrmBoxPacking(PackStation station, QWidget *owner);
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool refuse(const QString &line1, const QString &line2 = QString());
    bool scanDbError(const QString &text);
    bool askPreviousBox(const PackRow &row, bool mixable);
    bool scanByProduct(const QString &barcode, bool comparePrevious);
    void addRow(const PackRow &row);
    void showBox();
    void showRows();  // the box list with its count and total weight
    void emptyBox();
    void autoComplete();
    void selectPackedRow(int row);
    void page(QTableWidget *grid, int lastRow, int step);
    void saveLayout();
    void focusBarcode();
    int labelCopies() const;
    Weight boxWeight() const;

    PackStation m_station;
    int m_mode;
    FirstShow m_firstShow{[this] { FormShow(); }, FirstShow::MarkAfter};
    bool m_closing = false;
};
