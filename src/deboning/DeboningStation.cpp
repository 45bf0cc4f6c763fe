// The deboning station's widgets, their layout and their connections.
#include "deboning/DeboningStation.h"
#include "common/CalcF.h"
#include "common/GradBtn.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "deboning/RibStation.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The constructor takes the entry at int(station), so the entries must stay in the order of the
// PartStation values. Only formName, title, gridCols and iceCd are read in this file.
const DeboningLook Looks[] = {
    {"frmGeneral_StripF", "일반발골/포장작업", "[발골작업]을 끝내시겠습니까 ?", "02", "1", 4, "1"},
    {"frmGeneral_Rib_StripF", "일반갈비발골작업", "[일반갈비작업]을 끝내시겠습니까 ?", "01", "1", 5, "2"},
    {"frmSoldier_StripF", "군납발골작업", "[발골작업]을 끝내시겠습니까 ?", "04", "2", 5, "2"},
};
// These are parallel arrays indexed by category. Button n reports category n + 1 to btn01Click.
const char *const CategoryNames[5] = {"btn01", "btn02", "btn03", "btn04", "btn05"};
const char *const CategoryCaptions[5] = {"한우특정육", "군납", "갈비", "뼈", "부산물"};
// Buttons sit at y = 2 inside a bar CategoryHeight + 4 high, which leaves 2 px above and below.
constexpr int CategoryWidth = 190, CategoryHeight = 56;

using namespace StationWidgets;

// Every station names its save button btnSavePrint. Only the caption and height differ.
TGradBtn *saveButton(QWidget *owner, const QString &text, int height)
{
    auto *b = new TGradBtn(owner);
    b->setObjectName(QStringLiteral("btnSavePrint"));
    b->setText(text);
    b->setStationLook(30);
    b->setMinimumHeight(height);
    return b;
}

// The storage button on a panel of its own.
QWidget *coldPanel(QWidget *owner, QPushButton **button, const QString &text)
{
    // The panel lets the general station fill its background and the military station disable it
    // as a whole.
    auto *p = new QWidget(owner);
    p->setObjectName(QStringLiteral("pnCold"));
    *button = StationWidgets::button(p, "btnCold", text);
    auto *lay = new QHBoxLayout(p);
    // With zero margins the button fills the whole panel.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(*button);
    return p;
}
}

TfrmDeboningStation::TfrmDeboningStation(PartStation station, QWidget *owner)
    : QWidget(owner), Station(station), Look(Looks[int(station)]), GridCols(Look.gridCols),
      IceCd(QString::fromLatin1(Look.iceCd))
{
    setObjectName(QLatin1String(Look.formName));
    setWindowTitle(QString::fromUtf8(Look.title));
    // The station widget is deleted when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    // Devices: the scale (net weight less the tare; military: gross) and the tag reader.
    const bool military = Station == PartStation::Military;
    // The military station reads the gross weight into a plain field and gets readings through
    // weightTaken into setWeight. The other stations use a weight field and the net weight.
    edtWt = military ? field(this, "edtWt") : weightField(this, f);
    Scale = new TStationScale(edtWt, military ? TStationScale::Gross : TStationScale::Net, this);
    // The scale's weight port is also kept as a member of the station.
    ComPortWt = Scale->ComPortWt;
    if (military)
        connect(Scale, &TStationScale::weightTaken, this, &TfrmDeboningStation::setWeight);
    // Data arriving on the tag port is handled by ComPortTAGRxChar.
    ComPortTAG = tagPort(this, [this] { ComPortTAGRxChar(); });

    // The build order matters. buildTop creates TagButton and ScaleButton, which buildTagRow
    // places for the rib station. Panel13 is made by buildInfo (general), buildTagRow (rib) or
    // buildLotRow (military). Scale and edtWt must exist before buildSide.
    QLayout *top = buildTop();
    QLayout *info = buildInfo();
    // Only the rib station has a TAG row, and only the military station has a LOT row.
    QLayout *tagRow = Station == PartStation::Rib ? buildTagRow() : nullptr;
    QLayout *lotRow = military ? buildLotRow() : nullptr;
    buildCategories();
    // The item grid's column count comes from the station's Look entry.
    SRg = itemGrid(this, GridCols, f);
    connect(SRg, &QTableWidget::cellClicked, this, [this] { SRgClick(); });
    QLayout *side = buildSide(f);

    auto *middle = new QHBoxLayout;
    // The rib station stacks its one 갈비 button above the grid. The grid and the side column share
    // the width 3:2.
    if (btn02) {
        auto *gridSide = new QVBoxLayout;
        gridSide->addWidget(btn02);
        gridSide->addWidget(SRg, 1);
        middle->addLayout(gridSide, 3);
    } else {
        middle->addWidget(SRg, 3);
    }
    middle->addLayout(side, 2);

    auto *lay = new QVBoxLayout(this);
    if (Station == PartStation::General) {
        // The station fits the MDI area of a 1024x768 screen, also under a window manager's title bar.
        lay->setContentsMargins(6, 6, 6, 6);
        lay->setSpacing(4);
        // buildInfo builds a QGridLayout, so the cast holds.
        static_cast<QGridLayout *>(info)->setVerticalSpacing(2);
    }
    lay->addLayout(top);
    if (tagRow)
        lay->addLayout(tagRow);
    lay->addLayout(info);
    if (lotRow)
        lay->addLayout(lotRow);
    if (pnCategory)
        lay->addWidget(pnCategory);
    lay->addLayout(middle, 1);

    // connectAll runs after every widget is built, because it connects each optional widget only
    // when it exists.
    connectAll();
    if (btnTag_Work_Ok)
        btnTag_Work_Ok->setEnabled(false);
    // The category buttons of the general station start disabled, as do the TAG-complete button
    // and the rib button.
    if (Station == PartStation::General)
        for (QPushButton *b : btnCategory)
            b->setEnabled(false);
    if (btn02)
        btn02->setEnabled(false);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmDeboningStation::~TfrmDeboningStation() = default;

// Top: date, order, part sequence; general: the TAG; the device buttons (rib: on the TAG row) and close.
QLayout *TfrmDeboningStation::buildTop()
{
    // Panel7 is made for the general and rib stations. The military station shows a plain caption
    // in its place.
    btOrder = button(this, "btOrder", QStringLiteral("발골일자"));
    edtMpDt = dateField(this, "edtMpDt");
    if (Station != PartStation::Military)
        Panel7 = touchPanel(this, "Panel7", QStringLiteral("번호"));
    edtBillNo = field(this, "edtBillNo");
    edtBillSeq = field(this, "edtBillSeq");
    btBillSeq = button(this, "btBillSeq", QStringLiteral("작업순번"));
    edtBillSeq1 = field(this, "edtBillSeq1");
    const bool general = Station == PartStation::General;
    if (general) {
        // The general station keeps its TAG field in the top row, with the TAG button before the
        // scale button and object names that differ from the other stations.
        TagNo_Edit = field(this, "TagNo_Edit", false);
        TagNo_Edit->setMinimumWidth(170);
        TagButton = button(this, "SpeedButton3", QStringLiteral("태그"));
        ScaleButton = button(this, "SpeedButton2", QStringLiteral("저울"));
    } else {
        ScaleButton = button(this, "SpeedButton1", QStringLiteral("저울"));
        TagButton = button(this, "SpeedButton2", QStringLiteral("태그"));
    }
    btnClose = button(this, "btnClose", QStringLiteral("종료"));

    auto *top = new QHBoxLayout;
    top->addWidget(btOrder);
    top->addWidget(edtMpDt);
    if (Panel7)
        top->addWidget(Panel7);
    else
        top->addWidget(caption(this, QStringLiteral("번호")));
    top->addWidget(edtBillNo);
    // The general station has no caption before the sequence field.
    if (!general)
        top->addWidget(caption(this, QStringLiteral("순번")));
    top->addWidget(edtBillSeq);
    top->addWidget(btBillSeq);
    top->addWidget(edtBillSeq1);
    if (general) {
        top->addWidget(caption(this, QStringLiteral("TAG번호")));
        top->addWidget(TagNo_Edit, 2);
    }
    // The rib station leaves its device buttons out of this row, and buildTagRow places them.
    if (Station != PartStation::Rib) {
        top->addWidget(TagButton);
        top->addWidget(ScaleButton);
    }
    top->addWidget(btnClose);
    return top;
}

// The carcass's (military: the order line's) panels, captions above.
QLayout *TfrmDeboningStation::buildInfo()
{
    // All stations share these five panels. Each station lists them in its own order as
    // caption/value pairs.
    pnGrade = panel(this, "pnGrade");
    pnQty = panel(this, "pnQty");
    pnWt = panel(this, "pnWt");
    pnCust = panel(this, "pnCust");
    pnMeatNo = panel(this, "pnMeatNo");
    QList<QPair<QWidget *, QLabel *>> cells;
    const auto cap = [this](const char *text) -> QWidget * { return caption(this, QString::fromUtf8(text)); };
    switch (Station) {
    case PartStation::General: {
        // On the general station, the worked-weight caption and value are touch panels. connectAll
        // sends both to Panel13Click.
        Panel13 = touchPanel(this, "Panel13", QStringLiteral("작업중량"));
        auto *worked = new TouchPanel(this);
        worked->setObjectName(QStringLiteral("work_wt"));
        worked->setFrameShape(QFrame::Panel);
        worked->setFrameShadow(QFrame::Sunken);
        worked->setAlignment(Qt::AlignCenter);
        worked->setStyleSheet(QStringLiteral("background: white;"));
        worked->setMinimumHeight(TouchTarget);  // a touch opens the keypad
        work_wt = worked;
        Butcher_Nm_Panel = panel(this, "Butcher_Nm_Panel");
        cells = {{cap("등급"), pnGrade},    {cap("두수"), pnQty},     {cap("도체중량"), pnWt},
                 {cap("매입처"), pnCust},   {cap("지육번호"), pnMeatNo}, {Panel13, work_wt},
                 {cap("도축장"), Butcher_Nm_Panel}};
        break;
    }
    case PartStation::Rib:
        cells = {{cap("매입처"), pnCust}, {cap("등급"), pnGrade}, {cap("두수"), pnQty}, {cap("도체중량"), pnWt},
                 {cap("지육번호"), pnMeatNo}};
        break;
    case PartStation::Military:
        // On the military station, work_wt is a plain panel, so the qobject_cast in connectAll
        // finds no TouchPanel to connect.
        work_wt = panel(this, "work_wt");
        cells = {{cap("매입처"), pnCust},     {cap("등급"), pnGrade}, {cap("두수"), pnQty},
                 {cap("지육번호"), pnMeatNo}, {cap("도체중량"), pnWt}, {cap("작업중량"), work_wt}};
        break;
    }
    auto *info = new QGridLayout;
    for (int i = 0; i < cells.size(); ++i) {
        // Pair i fills column i: caption on row 0, value on row 1.
        info->addWidget(cells[i].first, 0, i);
        info->addWidget(cells[i].second, 1, i);
    }
    return info;
}

// Rib: the TAG, the slaughterhouse, the device buttons.
QLayout *TfrmDeboningStation::buildTagRow()
{
    // This row takes TagButton and ScaleButton from buildTop, so it must run after it.
    Panel13 = touchPanel(this, "Panel13", QStringLiteral("TAG번호"));
    TagNo_Edit = field(this, "TagNo_Edit", false);
    TagNo_Edit->setMinimumWidth(170);
    Butcher_Nm_Panel = panel(this, "butcher_nm_Panel");
    auto *row = new QHBoxLayout;
    row->addWidget(Panel13);
    row->addWidget(TagNo_Edit, 2);
    row->addWidget(Butcher_Nm_Panel, 2);
    row->addWidget(TagButton);
    row->addWidget(ScaleButton);
    return row;
}

// Military: the LOT, the crate's TAG and the LOT's weight.
QLayout *TfrmDeboningStation::buildLotRow()
{
    Panel13 = touchPanel(this, "Panel13", QStringLiteral("LOT 번호"));
    // A touch on the LOT display opens ShowLotWeight, and a touch on Panel14 opens Panel14Click.
    // Both are wired in connectAll.
    lotymdno_Disp = touchPanel(this, "lotymdno_Disp", QString());
    lotymdno_Disp->setFrameShadow(QFrame::Sunken);
    lotymdno_Disp->setStyleSheet(QStringLiteral("background: white;"));
    Panel14 = touchPanel(this, "Panel14", QStringLiteral("TAG번호"));
    TagNo_Edit = field(this, "TagNo_Edit");
    TagNo_Edit->setMinimumWidth(170);
    work_qty_Panel = panel(this, "work_qty_Panel");
    auto *row = new QHBoxLayout;
    row->addWidget(Panel13, 1);
    row->addWidget(lotymdno_Disp, 2);
    row->addWidget(Panel14, 1);
    row->addWidget(TagNo_Edit, 2);
    row->addWidget(caption(this, QStringLiteral("LOT총작업량")), 1);
    row->addWidget(work_qty_Panel, 1);
    return row;
}

// The category bar of five buttons at fixed left positions (general, military); rib: the one 갈비 button.
void TfrmDeboningStation::buildCategories()
{
    // The rib station gets one checkable button, checked from the start. Its click reports
    // RibCategory, and no category bar is made.
    if (Station == PartStation::Rib) {
        btn02 = button(this, "btn02", QStringLiteral("갈비"));
        btn02->setCheckable(true);
        btn02->setChecked(true);
        btn02->setMinimumHeight(52);
        btn02->setFixedWidth(190);
        return;
    }
    const bool general = Station == PartStation::General;
    pnCategory = new QWidget(this);
    pnCategory->setObjectName(QStringLiteral("pnCategory"));
    pnCategory->setFixedHeight(CategoryHeight + 4);
    // The minimum width is (general ? 584 : 778) + 190 + 4: 778 px for the general station and 972
    // px for the military one.
    pnCategory->setMinimumWidth((general ? 584 : 778) + CategoryWidth + 4);
    for (int n = 0; n < 5; ++n) {
        auto *b = new QPushButton(QString::fromUtf8(CategoryCaptions[n]), pnCategory);
        b->setObjectName(QLatin1String(CategoryNames[n]));
        b->setCheckable(true);
        // The five buttons are siblings in pnCategory, so autoExclusive keeps one checked at a
        // time.
        b->setAutoExclusive(true);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        // Buttons are placed by absolute left positions, not by a layout, so their left positions
        // come from the two tables.
        b->setGeometry((general ? GeneralCategoryLeft : SoldierCategoryLeft)[n], 2, CategoryWidth, CategoryHeight);
        // Only the general station's buttons carry the 1-based number as the "tag" property.
        if (general)
            b->setProperty("tag", n + 1);
        connect(b, &QPushButton::clicked, this, [this, n] { btn01Click(n + 1); });
        // The button is kept by index, so the constructor can disable all five.
        btnCategory[size_t(n)] = b;
    }
}

// Right side: item, limit and count, tare, weight, copies, storage, save.
QLayout *TfrmDeboningStation::buildSide(const QFont &f)
{
    // The item fields and the weight button are common to every station. row counts the next free
    // grid row for the final stretch.
    edtItemCd = field(this, "edtItemCd");
    edtItemNm = field(this, "edtItemNm");
    btWt = button(this, "btWt", QStringLiteral("중량"));
    auto *side = new QGridLayout;
    int row = 0;
    switch (Station) {
    case PartStation::General: {
        auto *limit = touchPanel(this, "ProdNo_Panel", QStringLiteral("0"));
        limit->setStyleSheet(QStringLiteral("background: white;"));
        auto *limitCaption = touchPanel(this, "ProdNo_Caption", QStringLiteral("갯수"));
        // A touch on either the limit panel or its caption opens ProdNo_PanelClick.
        connect(limit, &TouchPanel::clicked, this, &TfrmDeboningStation::ProdNo_PanelClick);
        connect(limitCaption, &TouchPanel::clicked, this, &TfrmDeboningStation::ProdNo_PanelClick);
        ProdNo_Panel = limit;
        ProductNo_Panel = panel(this, "ProductNo_Panel");
        PeeWet_Panel = panel(this, "PeeWet_Panel");
        btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
        edtPrnCnt = field(this, "edtPrnCnt");
        pnCold = coldPanel(this, &btnCold, QStringLiteral("냉장"));
        // Background filling lets the panel's own background color show.
        pnCold->setAutoFillBackground(true);
        btnTag_Work_Ok = button(this, "btnTag_Work_Ok", QStringLiteral("TAG 작업완료"));
        btnTag_Work_Ok->setMinimumHeight(TouchTarget);
        btnSavePrint = saveButton(this, QStringLiteral("저장/라벨지"), 80);

        side->setVerticalSpacing(2);
        side->addWidget(caption(this, QStringLiteral("품목")), row, 0);
        side->addWidget(edtItemCd, row++, 1);
        side->addWidget(edtItemNm, row++, 0, 1, 2);
        side->addWidget(limitCaption, row, 0);
        side->addWidget(ProdNo_Panel, row++, 1);
        side->addWidget(caption(this, QStringLiteral("생산수")), row, 0);
        side->addWidget(ProductNo_Panel, row++, 1);
        side->addWidget(caption(this, QStringLiteral("피중량")), row, 0);
        side->addWidget(PeeWet_Panel, row++, 1);
        side->addWidget(btWt, row, 0);
        side->addWidget(edtWt, row++, 1);
        side->addWidget(btnPrnCnt, row, 0);
        side->addWidget(edtPrnCnt, row++, 1);
        side->addWidget(pnCold, row, 0);
        side->addWidget(btnTag_Work_Ok, row++, 1);
        side->addWidget(btnSavePrint, row++, 0, 1, 2);
        break;
    }
    case PartStation::Rib: {
        General_Chk = new TouchRadioButton(QStringLiteral("일반갈비"), this);
        General_Chk->setObjectName(QStringLiteral("General_Chk"));
        Soldier_Chk = new TouchRadioButton(QStringLiteral("군납갈비"), this);
        Soldier_Chk->setObjectName(QStringLiteral("Soldier_Chk"));
        for (QRadioButton *r : {General_Chk, Soldier_Chk}) {
            // The minimum width is the hint's width, so the whole caption stays visible at touch
            // height.
            r->setMinimumSize(r->sizeHint().width(), TouchTarget);  // the caption whole
            r->setFocusPolicy(Qt::NoFocus);
        }
        // The group makes the two trade choices exclusive. 일반갈비 starts checked, and both clicks go
        // to General_ChkClick.
        auto *trade = new QButtonGroup(this);
        trade->addButton(General_Chk);
        trade->addButton(Soldier_Chk);
        General_Chk->setChecked(true);
        ProdNo_Panel = panel(this, "ProdNo_Panel");
        PeeWet_Panel = panel(this, "PeeWet_Panel");
        // Room for a tare weight ("999.99") beside its caption.
        PeeWet_Panel->setMinimumWidth(PeeWet_Panel->fontMetrics().horizontalAdvance(QStringLiteral("999.99")) + 16);
        ProductNo_Panel = panel(this, "ProductNo_Panel");
        btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
        edtPrnCnt = field(this, "edtPrnCnt");
        btnCold = button(this, "btnCold", QStringLiteral("냉동"));
        btnCold->setMinimumHeight(52);
        btnSavePrint = saveButton(this, QStringLiteral("저장/라벨지"), 96);

        side->addWidget(General_Chk, 0, 0, 1, 2);
        side->addWidget(Soldier_Chk, 0, 2, 1, 2);
        side->addWidget(caption(this, QStringLiteral("품목")), 1, 0);
        side->addWidget(edtItemCd, 1, 1, 1, 3);
        side->addWidget(edtItemNm, 2, 0, 1, 4);
        side->addWidget(caption(this, QStringLiteral("갯수")), 3, 0);
        side->addWidget(ProdNo_Panel, 3, 1);
        side->addWidget(caption(this, QStringLiteral("피중량")), 3, 2);
        side->addWidget(PeeWet_Panel, 3, 3);
        side->addWidget(caption(this, QStringLiteral("생산수")), 4, 0);
        side->addWidget(ProductNo_Panel, 4, 1);
        side->addWidget(btnCold, 4, 2, 1, 2);
        side->addWidget(btWt, 5, 0);
        side->addWidget(edtWt, 5, 1, 1, 3);
        side->addWidget(btnPrnCnt, 6, 0);
        side->addWidget(edtPrnCnt, 6, 1);
        side->addWidget(btnSavePrint, 7, 0, 1, 4);
        side->setColumnStretch(1, 1);
        side->setColumnStretch(3, 1);
        // The rib layout uses fixed rows 0 to 7, so the stretch goes on row 8.
        row = 8;
        break;
    }
    case PartStation::Military: {
        edtWt_Panel = new QLabel(this);
        edtWt_Panel->setObjectName(QStringLiteral("edtWt_Panel"));
        QFont big = f;
        big.setPixelSize(40);
        edtWt_Panel->setFont(big);
        edtWt_Panel->setMinimumHeight(64);
        edtWt_Panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edtWt_Panel->setStyleSheet(QStringLiteral("background: black; color: #00FF00;"));
        // The storage is always frozen: its button sits on a disabled panel.
        pnCold = coldPanel(this, &btnCold, QStringLiteral("냉동"));
        btnCold->setMinimumHeight(52);
        // A disabled panel also disables its button. connectAll does not connect the military
        // station's btnCold.
        pnCold->setEnabled(false);
        btnSavePrint = saveButton(this, QStringLiteral("저장"), 96);

        side->addWidget(caption(this, QStringLiteral("품    명")), row, 0);
        side->addWidget(edtItemCd, row++, 1);
        side->addWidget(edtItemNm, row++, 0, 1, 2);
        side->addWidget(btWt, row, 0);
        side->addWidget(edtWt, row++, 1);
        side->addWidget(edtWt_Panel, row++, 0, 1, 2);
        side->addWidget(pnCold, row++, 0, 1, 2);
        side->addWidget(btnSavePrint, row++, 0, 1, 2);
        break;
    }
    }
    // Only the general and rib stations hand their tare panel to the scale object.
    if (PeeWet_Panel)
        Scale->PeeWet_Panel = PeeWet_Panel;
    // Stretching the first empty row keeps the filled rows packed at the top.
    side->setRowStretch(row, 1);
    return side;
}

void TfrmDeboningStation::connectAll()
{
    using S = TfrmDeboningStation;
    connect(btOrder, &QPushButton::clicked, this, &S::btOrderClick);
    // The military station does not react to date changes. For the others, changes are ignored
    // until m_activated is set.
    if (Station != PartStation::Military)
        connect(edtMpDt, &QDateEdit::dateChanged, this, [this] {
            if (m_activated)
                edtMpDtChange();
        });
    if (Panel7)
        connect(Panel7, &TouchPanel::clicked, this, &S::Panel7Click);
    // Every station creates Panel13, so it is connected without a check.
    connect(Panel13, &TouchPanel::clicked, this, &S::Panel13Click);
    // Only the general station's TouchPanel value also opens Panel13Click.
    if (auto *worked = qobject_cast<TouchPanel *>(work_wt))
        connect(worked, &TouchPanel::clicked, this, &S::Panel13Click);
    if (lotymdno_Disp)
        connect(lotymdno_Disp, &TouchPanel::clicked, this, &S::ShowLotWeight);
    if (Panel14)
        connect(Panel14, &TouchPanel::clicked, this, &S::Panel14Click);
    connect(btBillSeq, &QPushButton::clicked, this, &S::btBillSeqClick);
    // The military station does not react to Enter in the TAG field.
    if (Station != PartStation::Military)
        connect(TagNo_Edit, &QLineEdit::returnPressed, this, &S::TagNo_EditKeyDown);
    connect(ScaleButton, &QPushButton::clicked, this, &S::ScaleButtonClick);
    connect(TagButton, &QPushButton::clicked, this, &S::TagButtonClick);
    connect(btnClose, &QPushButton::clicked, this, &S::btnCloseClick);
    // The rib button goes to the same category handler as the five-button bar, with RibCategory.
    if (btn02)
        connect(btn02, &QPushButton::clicked, this, [this] { btn01Click(RibCategory); });
    if (General_Chk) {
        connect(General_Chk, &QRadioButton::clicked, this, &S::General_ChkClick);
        connect(Soldier_Chk, &QRadioButton::clicked, this, &S::General_ChkClick);
    }
    connect(btWt, &QPushButton::clicked, this, &S::btWtClick);
    if (btnPrnCnt)
        connect(btnPrnCnt, &QPushButton::clicked, this, &S::btnPrnCntClick);
    if (Station != PartStation::Military)
        connect(btnCold, &QPushButton::clicked, this, &S::btnColdClick);
    if (btnTag_Work_Ok)
        connect(btnTag_Work_Ok, &QPushButton::clicked, this, &S::btnTag_Work_OkClick);
    connect(btnSavePrint, &TGradBtn::clicked, this, &S::btnSavePrintClick);
}
