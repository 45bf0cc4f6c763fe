#pragma once
// "군납발골작업": the military deboning station. The part item, the weight from the scale, the crate's TAG from the
// reader (or the keypad), "저장": one crate record (kind "04") filed under the order line and its LOT. No label.
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "deboning/GeneralStation.h"

#include <QWidget>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SerialPort;
class TGradBtn;
class TStationScale;
class TouchPanel;

class TfrmSoldier_StripF : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    explicit TfrmSoldier_StripF(QWidget *owner = nullptr);
    ~TfrmSoldier_StripF() override;

    QPushButton *btOrder;        // 발골일자
    QDateEdit *edtMpDt;
    QLineEdit *edtBillNo, *edtBillSeq;
    QPushButton *btBillSeq;      // 작업순번: the part list
    QLineEdit *edtBillSeq1;
    QLabel *pnCust, *pnGrade, *pnQty, *pnMeatNo, *pnWt, *work_wt;
    TouchPanel *Panel13;         // LOT 번호
    TouchPanel *lotymdno_Disp;
    TouchPanel *Panel14;         // TAG번호: keypad
    QLineEdit *TagNo_Edit;
    QLabel *work_qty_Panel;      // LOT총작업량
    QLineEdit *edtItemCd, *edtItemNm;
    QPushButton *btWt;           // 중량
    QLineEdit *edtWt;
    QLabel *edtWt_Panel;
    QWidget *pnCold;
    QPushButton *btnCold;        // 냉동, on a disabled panel
    std::array<QPushButton *, 5> btnCategory{};  // btn01-btn05
    QWidget *pnCategory;
    QTableWidget *SRg;
    TGradBtn *btnSavePrint;      // 저장
    QPushButton *SpeedButton1;   // 저울
    QPushButton *SpeedButton2;   // 태그
    QPushButton *btnClose;
    TStationScale *Scale;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;

    static constexpr int GridCols = 5, GridRows = 9;
    std::array<std::array<ItemCell, GridCols>, GridRows> Items{};

    // The order line the station was opened for; saves go under it whatever another screen does to CurrentOrder.
    TCurrentOrder LoadedOrder;
    QString IceCd = QStringLiteral("2");

    bool canClose() override;

Q_SIGNALS:
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void btn01Click(int category);
    void SRgClick();
    void btWtClick();
    void Panel14Click();
    void ComPortTAGRxChar();
    void TagRead(const QString &tagNo);
    // True when the TAG may not go on a new crate (its message shown), also when it could not be checked.
    bool CheckTagInUse(const QString &tagNo);
    void ShowLotWeight();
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
    void setWeight(Weight w);
    QString workYmd() const;
    bool m_shown = false;
    bool m_closing = false;
};
