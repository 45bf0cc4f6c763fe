#pragma once
// "일반발골/포장작업": the general deboning station. A carcass by its tag or from the picker, a category and an item,
// the weight from the scale less the item's tare, "저장/라벨지" (save, then label) and "TAG 작업완료".
#include "common/CurrentOrder.h"
#include "common/ClosingQuestion.h"
#include "deboning/GeneralStation.h"
#include "deboning/PartSave.h"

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

class TfrmGeneral_StripF : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    explicit TfrmGeneral_StripF(QWidget *owner = nullptr);
    ~TfrmGeneral_StripF() override;

    QPushButton *btOrder;        // 발골일자
    QDateEdit *edtMpDt;
    TouchPanel *Panel7;          // 번호: the carcass picker
    QLineEdit *edtBillNo, *edtBillSeq;
    QPushButton *btBillSeq;      // 작업순번: the part list
    QLineEdit *edtBillSeq1;
    QLineEdit *TagNo_Edit;
    QLabel *pnGrade, *pnQty, *pnWt, *pnCust, *pnMeatNo, *work_wt, *Butcher_Nm_Panel;
    TouchPanel *Panel13;         // 작업중량
    QLineEdit *edtItemCd, *edtItemNm;
    TouchPanel *ProdNo_Panel;    // 갯수: pieces per carcass (the limit)
    QLabel *ProductNo_Panel;     // pieces of the item saved for the carcass
    QLabel *PeeWet_Panel;        // tare
    QPushButton *btWt;           // 중량
    QLineEdit *edtWt;
    QPushButton *btnPrnCnt;      // 라벨장수
    QLineEdit *edtPrnCnt;
    QWidget *pnCold;             // the panel around the storage button
    QPushButton *btnCold;
    std::array<QPushButton *, 5> btnCategory{};  // btn01-btn05
    QWidget *pnCategory;
    QTableWidget *SRg;
    TGradBtn *btnSavePrint;
    QPushButton *btnTag_Work_Ok;
    QPushButton *SpeedButton2;   // 저울
    QPushButton *SpeedButton3;   // 태그
    QPushButton *btnClose;
    TStationScale *Scale;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;

    // The item table behind the grid: 4 columns by at most 9 rows.
    static constexpr int GridCols = 4, GridRows = 9;
    std::array<std::array<ItemCell, GridCols>, GridRows> Items{};

    // The order line the station loaded; saves go under it whatever another screen does to CurrentOrder.
    TCurrentOrder LoadedOrder;
    LastSavedPart LastPart;
    QString IceCd = QStringLiteral("1");

    bool canClose() override;

Q_SIGNALS:
    // Asks the main form to open a screen by name ("ButList": the part list).
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    bool LoadCarcassByTag(const QString &tagNo);
    void LoadCategoryButtons();
    void LoadItemGrid();
    void LoadItemInfo(const QString &itemCd);
    void ShowPieceCount();
    void ShowWorkWeight();
    // The worked weight and the piece count after a save, in one read.
    void ShowOrderTotals();
    bool CloseTag(const QString &tagNo);
    void ClearCarcass();
    void udColdChange(const QString &kind);

    void btnSavePrintClick();
    void btWtClick();
    void btnPrnCntClick();
    void btBillSeqClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void btnColdClick();
    void btn01Click(int category);
    void SRgClick();
    void Pum_cd_TabControlChange();
    void edtMpDtChange();
    void btOrderClick();
    void Panel7Click();
    void Panel13Click();
    void btnTag_Work_OkClick();
    void ProdNo_PanelClick();
    void btnCloseClick();
    // Enter in the TAG field looks the typed TAG up.
    void TagNo_EditKeyDown();
    void ComPortTAGRxChar();
    void TagRead(const QString &tagNo);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormClose();
    // Steps after the order line's key is known: read it, fill the panels, press the first category.
    bool loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo);
    void clearLoaded();
    void showOrder();
    void weightToMinusTare();
    QString workYmd() const;
    int pressedCategory() const;
    void setSelectionColour();
    bool m_shown = false;
    bool m_reloadAllowed = false;
    bool m_closing = false;
};
