#pragma once
// "일반갈비발골작업": the rib deboning station. A carcass by its tag or from the picker, general or military rib,
// the rib item, the weight less the item's tare, "저장/라벨지" (save, label, the carcass's tag closed). At most two
// rib pieces per carcass.
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "deboning/GeneralStation.h"
#include "deboning/PartSave.h"

#include <QWidget>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SerialPort;
class TGradBtn;
class TStationScale;
class TouchPanel;

class TfrmGeneral_Rib_StripF : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    explicit TfrmGeneral_Rib_StripF(QWidget *owner = nullptr);
    ~TfrmGeneral_Rib_StripF() override;

    QPushButton *btOrder;          // 발골일자
    QDateEdit *edtMpDt;
    TouchPanel *Panel7;            // 번호: the carcass picker
    QLineEdit *edtBillNo, *edtBillSeq;
    QPushButton *btBillSeq;        // 작업순번: the part list
    QLineEdit *edtBillSeq1;
    TouchPanel *Panel13;           // TAG번호: keypad
    QLineEdit *TagNo_Edit;
    QLabel *butcher_nm_Panel;
    QLabel *pnCust, *pnGrade, *pnQty, *pnWt, *pnMeatNo;
    QLineEdit *edtItemCd, *edtItemNm;
    QLabel *ProdNo_Panel;          // 갯수
    QLabel *PeeWet_Panel;          // 피중량
    QLabel *ProductNo_Panel;       // rib pieces saved for the carcass
    QRadioButton *General_Chk, *Soldier_Chk;
    QPushButton *btWt;             // 중량
    QLineEdit *edtWt;
    QPushButton *btnPrnCnt;        // 라벨장수
    QLineEdit *edtPrnCnt;
    QPushButton *btnCold;
    QPushButton *btn02;            // 갈비
    QTableWidget *SRg;
    TGradBtn *btnSavePrint;
    QPushButton *SpeedButton1;     // 저울
    QPushButton *SpeedButton2;     // 태그
    QPushButton *btnClose;
    TStationScale *Scale;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;

    static constexpr int GridCols = 5, GridRows = 9;
    std::array<std::array<ItemCell, GridCols>, GridRows> Items{};

    // The order line the station loaded; saves go under it whatever another screen does to CurrentOrder.
    TCurrentOrder LoadedOrder;
    LastSavedPart LastPart;
    QString IceCd = QStringLiteral("2");

    bool canClose() override;

Q_SIGNALS:
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    bool LoadCarcassByTag(const QString &tagNo);
    bool CloseTag(const QString &tagNo);
    void ClearCarcass();
    int CountRibPieces();
    void LoadItemInfo(const QString &itemCd);
    void ShowPieceCount();

    void ComPortTAGRxChar();
    void TagNo_EditKeyDown();
    void Panel13Click();
    void Panel7Click();
    void btn01Click();
    void General_ChkClick();
    void SRgClick();
    void btnColdClick();
    void btWtClick();
    void btnPrnCntClick();
    void btnSavePrintClick();
    void btBillSeqClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btOrderClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormClose();
    bool loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo);
    void clearLoaded();
    void showStorage();
    void setMilitary(bool military);
    QString workYmd() const;
    // The TAG whose binding loaded the carcass: the one a save closes.
    QString m_loadedTag;
    bool m_shown = false;
    bool m_activated = false;
    bool m_closing = false;
};
