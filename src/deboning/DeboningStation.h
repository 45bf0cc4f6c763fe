#pragma once
// The deboning station screen shared by the general, rib and military stations: the work date and order, the
// carcass's (or order line's) panels, the item grid of a category, the weight from the scale and "저장" of one
// part row. What differs between the stations is their PartStation: the general and rib stations load a carcass
// by its TAG and print a label, the military one files a crate under its TAG and the order line it was opened for.
// Widgets a station does not have stay nullptr.
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "common/FirstShow.h"
#include "deboning/GeneralStation.h"
#include "deboning/PartSave.h"

#include <QList>
#include <QWidget>
#include <array>
#include <optional>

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

// What tells the stations apart besides their widgets.
struct DeboningLook {
    const char *formName, *title;
    const char *closeQuestion;
    const char *barGubun, *saveGubun;  // the part list's kind of part
    int gridCols;
    const char *iceCd;                 // storage kind at the start
};

class TfrmDeboningStation : public QWidget, public ClosingQuestion {
    Q_OBJECT
public:
    TfrmDeboningStation(PartStation station, QWidget *owner = nullptr);
    ~TfrmDeboningStation() override;

    const PartStation Station;
    const DeboningLook &Look;
    // The item grid: GridCols columns (4 on the general station, 5 on the others) by at most GridRows rows.
    const int GridCols;
    static constexpr int GridRows = 9;

    QPushButton *btOrder;              // 발골일자
    QDateEdit *edtMpDt;
    TouchPanel *Panel7 = nullptr;      // 번호: the carcass picker (general, rib)
    QLineEdit *edtBillNo, *edtBillSeq;
    QPushButton *btBillSeq;            // 작업순번: the part list
    QLineEdit *edtBillSeq1;
    QLineEdit *TagNo_Edit;
    QLabel *pnGrade, *pnQty, *pnWt, *pnCust, *pnMeatNo;
    QLabel *work_wt = nullptr;         // 작업중량 (general: a touch reads it again; military)
    QLabel *Butcher_Nm_Panel = nullptr;  // slaughterhouse (general, rib)
    TouchPanel *Panel13;               // general: 작업중량, rib: TAG번호 (keypad), military: LOT 번호
    TouchPanel *Panel14 = nullptr;     // military: TAG번호 (keypad)
    TouchPanel *lotymdno_Disp = nullptr;  // military: the LOT
    QLabel *work_qty_Panel = nullptr;  // military: LOT총작업량
    QLineEdit *edtItemCd, *edtItemNm;
    QLabel *ProdNo_Panel = nullptr;    // 갯수: pieces per carcass (general: a touch types the limit)
    QLabel *ProductNo_Panel = nullptr; // pieces of the item saved for the carcass
    QLabel *PeeWet_Panel = nullptr;    // 피중량: tare
    QRadioButton *General_Chk = nullptr, *Soldier_Chk = nullptr;  // rib: 일반갈비 / 군납갈비
    QPushButton *btWt;                 // 중량
    QLineEdit *edtWt;
    QLabel *edtWt_Panel = nullptr;     // military: the large weight
    QPushButton *btnPrnCnt = nullptr;  // 라벨장수 (general, rib)
    QLineEdit *edtPrnCnt = nullptr;
    QWidget *pnCold = nullptr;         // the panel around the storage button (general, military)
    QPushButton *btnCold;
    std::array<QPushButton *, 5> btnCategory{};  // btn01-btn05 (general, military)
    QWidget *pnCategory = nullptr;
    QPushButton *btn02 = nullptr;      // rib: 갈비, the only category
    QTableWidget *SRg;
    TGradBtn *btnSavePrint;            // 저장/라벨지 (military: 저장)
    QPushButton *btnTag_Work_Ok = nullptr;  // general: TAG 작업완료
    QPushButton *ScaleButton;          // 저울
    QPushButton *TagButton;            // 태그
    QPushButton *btnClose;
    TStationScale *Scale;
    SerialPort *ComPortWt;
    SerialPort *ComPortTAG;

    // The items behind the grid, row by row (GridCols to a row).
    QList<ItemCell> Items;
    // The order line the station loaded (military: was opened for); saves go under it whatever another screen
    // does to CurrentOrder.
    TCurrentOrder LoadedOrder;
    LastSavedPart LastPart;
    QString IceCd;

    bool canClose() override;

Q_SIGNALS:
    // Asks the main form to open a screen by name.
    void openScreen(const QString &name);

public Q_SLOTS:
    void FormShow();
    void FormActivate();

    // The carcass (general, rib).
    bool LoadCarcassByTag(const QString &tagNo);
    bool CloseTag(const QString &tagNo);
    void ClearCarcass();
    void TagNo_EditKeyDown();
    void Panel7Click();
    void btnTag_Work_OkClick();
    void ComPortTAGRxChar();
    void TagRead(const QString &tagNo);
    // Military: true when the TAG may not go on a new crate (its message shown), also when it could not be checked.
    bool CheckTagInUse(const QString &tagNo);
    void Panel13Click();
    void Panel14Click();

    // Categories, items and counts.
    void btn01Click(int category);
    void LoadCategoryButtons();
    void LoadItemGrid();
    void SRgClick();
    void LoadItemInfo(const QString &itemCd);
    bool ShowPieceCount();
    // Rib: the carcass's rib pieces (any identification number); -1 when they could not be counted.
    int CountRibPieces();
    void ShowWorkWeight();
    // The worked weight and the piece count after a save, in one read.
    void ShowOrderTotals();
    void ShowLotWeight();
    void udColdChange(const QString &kind);
    void btnColdClick();
    void General_ChkClick();

    // Weight, copies, save.
    void btWtClick();
    void btnPrnCntClick();
    void ProdNo_PanelClick();
    void btnSavePrintClick();

    void btBillSeqClick();
    void ScaleButtonClick();
    void TagButtonClick();
    void btOrderClick();
    void edtMpDtChange();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Widgets and layout, by part of the screen.
    QLayout *buildTop();
    QLayout *buildInfo();
    QLayout *buildTagRow();
    QLayout *buildLotRow();
    void buildCategories();
    QLayout *buildSide(const QFont &f);
    void connectAll();

    void FormClose();
    // Steps after the order line's key is known: read it, fill the panels, press the first category.
    bool loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo);
    void clearLoaded();
    void clearPanels();
    void clearGrid();
    // Fills the grid with the category's items the station keeps, then takes the first.
    void loadItems(int category);
    void showOrder();
    void weightToMinusTare();
    void setWeight(Weight w);
    void showStorage();
    void setSelectionColour();
    void setMilitary(bool military);
    int pressedCategory() const;
    QList<ItemCell> keptItems(const QList<ItemCell> &items) const;
    ItemCell currentItem() const;
    // The checks before a save, with their messages; the weight typed or taken when they pass.
    std::optional<Weight> checkSave();
    QString workYmd() const;

    // The TAG whose binding loaded the carcass (rib: the one a save closes).
    QString m_loadedTag;
    FirstShow m_firstShow{[this] {
        FormShow();
        FormActivate();
    }};
    bool m_activated = false;
    bool m_reloadAllowed = false;
    bool m_closing = false;
};
