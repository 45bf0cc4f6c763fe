#pragma once
// "외부매입입고(국내)": supplier boxes scanned against the pending purchase lines into a batch, the batch issued
// one TAG record that the cutting stations take in as input stock, and the day's purchased-lot TAG records.
#include "common/ClosingQuestion.h"
#include "common/PopupTarget.h"
#include "purchase/DomesticPurchase.h"
#include "purchase/ReceivingWidgets.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;
class ScanEntry;
class SerialPort;
class TouchPanel;
class UDDI_InfoSoap;

class TfrmOutBuyForm : public QWidget, public PopupTarget, public ClosingQuestion {
    Q_OBJECT
public:
    explicit TfrmOutBuyForm(QWidget *owner = nullptr);
    ~TfrmOutBuyForm() override;

    // Work date and suppliers.
    QDateEdit *edtWorkDt;
    TouchPanel *Panel21;            // "실매입거래처"
    QLabel *Real_Cust_Cd_Panel;     // name; the code in its tool tip
    TouchPanel *Panel15;            // "매입거래처"
    QLineEdit *In_Cust_Cd_Panel;    // name (typed text searches); the code in its tool tip
    QPushButton *btnExcelOpen;
    QPushButton *btnDataRead;
    QPushButton *btnClose;
    QProgressBar *Gauge1;

    // Scanning.
    QLineEdit *edtBarcd;
    ScanEntry *BarcdScan;
    TouchPanel *Panel19;            // "바코드갯수"
    QLineEdit *edtbarcodeCount;
    QCheckBox *Imsi_In_Chk;         // "자료삭제스캔"
    QTableWidget *Rgrd;
    QLabel *edtCnt, *edtTotWt, *TedtCnt, *TedtTotWt, *Panel20;
    QLabel *work_no_panel;          // hidden
    QPushButton *InsertCancel;
    QPushButton *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7;  // UP, 이전, 다음, DOWN

    // TAG side.
    TouchPanel *Panel13;            // "TAG번호"
    QLineEdit *TagNo_Edit;
    SerialPort *ComPortTAG;
    QTableWidget *Rgrd1;
    QLabel *Total_Wet;
    QPushButton *btnTag_Insert, *btnSavePrint, *BuyCancel, *Excel_Out, *SpeedButton2;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    QSplitter *Splitter2;

    // The boxes of the batch in scan order (list row i shows Boxes[i]; one empty row follows).
    QList<PurchaseLine> Boxes;
    // The TAG records listed (row i shows TagRecords[i]; one empty row follows).
    QList<DomesticPurchase::TagRecord> TagRecords;

    enum BoxCol {
        B_Barcode, B_Seq, B_CustNm, B_PumNm, B_ItemNm, B_ItemCd, B_Grade1, B_Grade2, B_Sex, B_Weight, B_ClassCd,
        B_Butcher, B_Gakong, B_ButcherYmd, B_Ice, B_LimitDay, B_Wonsan, B_BuyYmd, B_BuyNo, B_CustCd, B_PumCd,
        B_IceCd, B_LimitYmd, B_GradeCd, B_Danga, B_Money, B_Count
    };
    enum TagCol { T_Seq, T_Pum, T_Item, T_Ice, T_Qty, T_Grade, T_Tag, T_MpYmd, T_MpNo, T_Barcode, T_MpSeq1, T_WorkNo,
                  T_Count };

    QString workYmd() const;
    QString realCustCd() const;

    // Rules of the scan, called with the scanned code.
    bool ScanPurchaseBox(const QString &code);
    bool UnscanBox(const QString &code);
    void SetScanFlag(int row, const QString &value);
    int CountScannedAnimals();
    bool AssignWorkNo();
    int NextWorkNo();
    void ShowPendingTotals();
    void LoadScannedLines();
    void PreselectSupplier();
    void LoadTagList();

    bool canClose() override;

    // The traceability service the sheet import asks; unset: one made from the station's settings.
    std::function<UDDI_InfoSoap *()> ImportService;

Q_SIGNALS:
    // Asks the main form to open a screen by its dispatcher name (the purchase list "DataRead").
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void edtWorkDtChange();
    void edtBarcdKeyDown(const QString &text);
    void In_Cust_Cd_PanelKeyPress();
    void Panel15Click();
    void Panel21Click();
    void Panel19Click();
    void Imsi_In_ChkClick();
    void RgrdClick();
    void InsertCancelClick();
    void btnDataReadClick();
    void btnExcelOpenClick();
    void btnCloseClick();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // TAG side.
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
    void appendBox(const PurchaseLine &line);
    void removeBox(int row);
    void showBoxTotals();
    void setRealSupplier(const QString &code, const QString &name);
    void supplierChosen();
    void selectBoxRow(int row);
    void selectTagRow(int row);
    void pageLower(ReceivingWidgets::Page page);
    void pageTags(ReceivingWidgets::Page page);
    void focusBarcode();
    void errorSound();
    void okSound();
    void saveUpperLayout();
    void saveLowerLayout();
    bool m_shown = false;
    bool m_closing = false;
};

inline TfrmOutBuyForm *frmOutBuyForm = nullptr;
