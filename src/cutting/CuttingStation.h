#pragma once
// The cutting station screen shared by the imported, domestic and rib stations: the day's cutting orders, input
// stock taken in by TAG or barcode, a piece on the scale and "저장/라벨지" (save, then label). What differs
// between the stations is their CutStation and the few hooks the station classes override.
#include "common/FirstShow.h"
#include "common/ClosingQuestion.h"
#include "common/PopupTarget.h"
#include "cutting/CuttingOrders.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/InputStock.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class ScanEntry;
class SerialPort;
class TGradBtn;
class TStationScale;
class TouchPanel;

class TfrmCuttingStation : public QWidget, public ClosingQuestion, public PopupTarget {
    Q_OBJECT
public:
    // mode: the screen mode the station works in for its whole life.
    TfrmCuttingStation(CutStation station, int mode, QWidget *owner = nullptr);
    ~TfrmCuttingStation() override;

    // Grid columns (the rib grid ends at 25; the domestic grid adds 26 to 28).
    enum Col {
        cLivestock = 0, cItemNm = 1, cWorkNm = 2, cGradeNm = 3, cIceNm = 4, cCnt = 5, cWeg = 6, cWork = 7,
        cWorkLine = 8, cCoop = 9, cMpYmd = 10, cMpNo = 11, cGrade = 12, cClass = 13, cButcher = 14, cGakong = 15,
        cBuyCust = 16, cItemCd = 17, cIceCd = 18, cWorkYn = 19, cPumCd = 20, cNmCost = 21, cBalYmd = 22,
        cTransItem = 23, cMpSeq = 24, cImportNo = 25, cLot = 25, cCustCd = 26, cTraceCount = 27, cTraceNames = 28
    };
    const CutStation Station;
    const int ColumnCount;
    const int Caller;              // the station's number in the item pick list

    QWidget *Panel11;          // top bar
    QWidget *Panel2;           // the list and its paging buttons
    QDateEdit *edtMpYmd;
    QPushButton *btnOrder;     // 세절일자
    TouchPanel *Panel5;        // TAG번호
    QLineEdit *TagNo_Panel;
    ScanEntry *TagNoScan;      // the scanner's road into TagNo_Panel
    QPushButton *SpeedButton3; // 태그
    QLabel *Panel6;            // 작업할 품중량
    QLabel *SubMealPanel;      // open stock; its tool tip holds the plain number
    QPushButton *Excel_Out;
    QTableWidget *Rgrd;
    QPushButton *btnFirst, *btnPre, *btnNext, *btnLast;
    TouchPanel *pnBaseWt;
    QLabel *pnBaseWt_Over;
    QPushButton *btWt;
    QLineEdit *edtWt;
    QPushButton *btnPrnCnt;
    QLabel *edtPrnCnt;
    QPushButton *SpeedButton2; // 저울
    QCheckBox *Product_Count_Chk;
    QPushButton *btn05;        // 부산물
    QLabel *btn05_Item_Nm;     // caption: name, tool tip: code
    TGradBtn *btnSavePrint;
    QWidget *Panel14;
    QPushButton *btnCold;
    QPushButton *WorkLine_Set;
    QPushButton *btnPiece_Read;
    QPushButton *SpeedButton1; // 종료
    QLabel *pnRmk;
    QLabel *TagNo_Display;
    QTimer *Timer1;
    TStationScale *Scale;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;

    // Screen state.
    Info100 Order;                 // the order taken
    BoxSteps Steps;
    int workl1 = 0, workl2 = 0;
    QString workl3;
    QString IceCd = QStringLiteral("2");
    MaterialState Material = MaterialState::None;
    QString LastTagNo;
    int PopupCount = 0;
    LastCutPiece LastPiece;
    Consumption LastConsumption;   // the stock rows of the station's latest consumption
    int Mode = 1;                  // the screen mode the station was opened with
    Weight RememberedBaseWt;       // rib: a base weight the keypad remembered
    // What a weight-window refusal names when the base weight's box step or the tolerance was never set in 설정.
    QString BaseMissing, ToleranceMissing;
    QList<Info100> Orders;         // the listed lines, one per grid row
    // Why 저장/라벨지 is disabled, told again on a touch on it: a message (two lines) or the station's notice.
    struct SaveBlock {
        QString line1, line2;
        bool notice = false;
    } SaveBlocked;

    bool canClose() override;

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void DispPlnt100();
    void RgrdClick();
    void RgrdKeyDown();
    void RgrdDblClick();
    virtual void CheckMaterialStock();
    virtual void DispMaterialWeight();
    void NextProductionOrder(const QString &item);
    void btnSavePrintClick();
    // The save of one piece of the weight (window, consumption, row) with its message when refused.
    bool udPieceSave(Weight weight);
    void udLabelPrint();
    virtual bool udTagRegister(const QString &tagNo);
    void ComPortTAGRxChar();
    void TagRead(const QString &tagNo);
    void TagNo_PanelKeyDown();
    void Panel5Click();
    void pnBaseWtClick();
    void Product_Count_ChkClick();
    void btWtClick();
    void btnPrnCntClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void btn05Click();
    void ShowNotice(const QString &text);
    // 저장/라벨지 disabled with the reason a touch on it tells, or enabled.
    void blockSave(const QString &line1, const QString &line2 = QString(), bool notice = false);
    void allowSave();
    void btnSavePrintTouchedWhileDisabled();
    void Timer1Timer();
    void SetIceButton(const QString &kind);
    void WorkLine_SetClick();
    void btnPiece_ReadClick();
    void btnFirstClick();
    void btnPreClick();
    void btnNextClick();
    void btnLastClick();
    void Excel_OutClick();
    void btnCloseClick();
    void edtMpYmdChange();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormClose();
    QString workYmd() const;
    QString cell(int row, int col) const;
    int orderRows() const { return int(Orders.size()); }
    bool byProduct() const;
    void selectRow(int row);
    void focusGrid();
    bool rib() const { return Station == CutStation::Rib; }
    QString stockCode() const;
    CutTagContext cutContext() const;
    // Sums the line's open stock into SubMealPanel; nullopt (the error shown) when the statement failed.
    std::optional<Weight> showStockSum(bool openOnly, bool withGrade);
    // Domestic: a government-purchase order cuts without input stock.
    bool governmentPurchase() const
    {
        return Station == CutStation::Domestic && Order.item_nm.contains(QStringLiteral("정부수매"));
    }  // the domestic and rib stock's station and order values  // the species or origin code of the current row's stock
    void placePopup(QLabel *popup);
    void setOrderState(Weight ordered, Weight worked);
    void showTagPopup(const QString &tag);
    void scaleWeight(Weight w);
    FirstShow m_firstShow{[this] {
        FormShow();
        FormActivate();
    }};
    bool m_closing = false;
};
