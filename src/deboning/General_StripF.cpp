#include "deboning/ButList.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "deboning/General_StripF.h"
#include "deboning/ImsiList.h"
#include "deboning/PartLabel.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor Violet(0x80, 0x00, 0xFF);  // $FF0080
const char *const CategoryNames[5] = {"btn01", "btn02", "btn03", "btn04", "btn05"};
const char *const CategoryCaptions[5] = {"한우특정육", "군납", "갈비", "뼈", "부산물"};
constexpr int CategoryWidth = 190, CategoryHeight = 56;

using GridCells::thousands;
using namespace StationWidgets;

}

TfrmGeneral_StripF::TfrmGeneral_StripF(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmGeneral_StripF"));
    setWindowTitle(QStringLiteral("일반발골/포장작업"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    // Devices: the scale (net weight less the tare) and the tag reader.
    edtWt = weightField(this, f);
    Scale = new TStationScale(edtWt, TStationScale::Net, this);
    ComPortWt = Scale->ComPortWt;
    ComPortTAG = tagPort(this, [this] { ComPortTAGRxChar(); });

    // Top: date, order, part sequence, TAG, device buttons.
    btOrder = button(this, "btOrder", QStringLiteral("발골일자"));
    edtMpDt = dateField(this, "edtMpDt");
    Panel7 = touchPanel(this, "Panel7", QStringLiteral("번호"));
    edtBillNo = field(this, "edtBillNo");
    edtBillSeq = field(this, "edtBillSeq");
    btBillSeq = button(this, "btBillSeq", QStringLiteral("작업순번"));
    edtBillSeq1 = field(this, "edtBillSeq1");
    TagNo_Edit = field(this, "TagNo_Edit", false);
    TagNo_Edit->setMinimumWidth(170);
    SpeedButton3 = button(this, "SpeedButton3", QStringLiteral("태그"));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("저울"));
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    auto *top = new QHBoxLayout;
    top->addWidget(btOrder);
    top->addWidget(edtMpDt);
    top->addWidget(Panel7);
    top->addWidget(edtBillNo);
    top->addWidget(edtBillSeq);
    top->addWidget(btBillSeq);
    top->addWidget(edtBillSeq1);
    top->addWidget(caption(this, QStringLiteral("TAG번호")));
    top->addWidget(TagNo_Edit, 2);
    top->addWidget(SpeedButton3);
    top->addWidget(SpeedButton2);
    top->addWidget(btnClose);

    // The carcass's panels.
    pnGrade = panel(this, "pnGrade");
    pnQty = panel(this, "pnQty");
    pnWt = panel(this, "pnWt");
    pnCust = panel(this, "pnCust");
    pnMeatNo = panel(this, "pnMeatNo");
    Panel13 = touchPanel(this, "Panel13", QStringLiteral("작업중량"));
    work_wt = new TouchPanel(this);
    work_wt->setObjectName(QStringLiteral("work_wt"));
    work_wt->setFrameShape(QFrame::Panel);
    work_wt->setFrameShadow(QFrame::Sunken);
    work_wt->setAlignment(Qt::AlignCenter);
    work_wt->setStyleSheet(QStringLiteral("background: white;"));
    work_wt->setMinimumHeight(TouchTarget);  // a touch opens the keypad
    Butcher_Nm_Panel = panel(this, "Butcher_Nm_Panel");
    auto *info = new QGridLayout;
    const QList<QPair<QString, QWidget *>> infoCells = {
        {QStringLiteral("등급"), pnGrade},      {QStringLiteral("두수"), pnQty},
        {QStringLiteral("도체중량"), pnWt},     {QStringLiteral("매입처"), pnCust},
        {QStringLiteral("지육번호"), pnMeatNo}, {QString(), work_wt},
        {QStringLiteral("도축장"), Butcher_Nm_Panel}};
    for (int i = 0; i < infoCells.size(); ++i) {
        info->addWidget(infoCells[i].first.isEmpty() ? static_cast<QWidget *>(Panel13) : caption(this, infoCells[i].first),
                        0, i);
        info->addWidget(infoCells[i].second, 1, i);
    }

    // Category bar: the buttons sit at fixed left positions.
    pnCategory = new QWidget(this);
    pnCategory->setObjectName(QStringLiteral("pnCategory"));
    pnCategory->setFixedHeight(CategoryHeight + 4);
    pnCategory->setMinimumWidth(584 + CategoryWidth + 4);
    for (int n = 0; n < 5; ++n) {
        auto *b = new QPushButton(QString::fromUtf8(CategoryCaptions[n]), pnCategory);
        b->setObjectName(QLatin1String(CategoryNames[n]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(CategoryLayout().left[n], 2, CategoryWidth, CategoryHeight);
        b->setProperty("tag", n + 1);
        connect(b, &QPushButton::clicked, this, [this, n] { btn01Click(n + 1); });
        btnCategory[size_t(n)] = b;
    }

    // Item grid.
    SRg = itemGrid(this, GridCols, f);
    connect(SRg, &QTableWidget::cellClicked, this, [this] { SRgClick(); });

    // Right side: item, limit, count, tare, weight, copies, storage, tag, save.
    edtItemCd = field(this, "edtItemCd");
    edtItemNm = field(this, "edtItemNm");
    ProdNo_Panel = touchPanel(this, "ProdNo_Panel", QStringLiteral("0"));
    ProdNo_Panel->setStyleSheet(QStringLiteral("background: white;"));
    auto *prodNoCaption = touchPanel(this, "ProdNo_Caption", QStringLiteral("갯수"));
    ProductNo_Panel = panel(this, "ProductNo_Panel");
    PeeWet_Panel = panel(this, "PeeWet_Panel");
    Scale->PeeWet_Panel = PeeWet_Panel;
    btWt = button(this, "btWt", QStringLiteral("중량"));
    btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = field(this, "edtPrnCnt");
    pnCold = new QWidget(this);
    pnCold->setObjectName(QStringLiteral("pnCold"));
    pnCold->setAutoFillBackground(true);
    btnCold = button(pnCold, "btnCold", QStringLiteral("냉장"));
    auto *coldLay = new QHBoxLayout(pnCold);
    coldLay->setContentsMargins(0, 0, 0, 0);
    coldLay->addWidget(btnCold);
    btnTag_Work_Ok = button(this, "btnTag_Work_Ok", QStringLiteral("TAG 작업완료"));
    btnTag_Work_Ok->setMinimumHeight(TouchTarget);
    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장/라벨지"));
    btnSavePrint->setStationLook(30);
    btnSavePrint->setMinimumHeight(80);

    auto *side = new QGridLayout;
    side->setVerticalSpacing(2);
    int row = 0;
    side->addWidget(caption(this, QStringLiteral("품목")), row, 0);
    side->addWidget(edtItemCd, row++, 1);
    side->addWidget(edtItemNm, row++, 0, 1, 2);
    side->addWidget(prodNoCaption, row, 0);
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
    side->setRowStretch(row, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(SRg, 3);
    middle->addLayout(side, 2);

    // The station fits the MDI area of a 1024x768 screen, also under a window manager's title bar.
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);
    info->setVerticalSpacing(2);
    lay->addLayout(top);
    lay->addLayout(info);
    lay->addWidget(pnCategory);
    lay->addLayout(middle, 1);

    connect(btOrder, &QPushButton::clicked, this, &TfrmGeneral_StripF::btOrderClick);
    connect(edtMpDt, &QDateEdit::dateChanged, this, [this] {
        if (m_shown)
            edtMpDtChange();
    });
    connect(Panel7, &TouchPanel::clicked, this, &TfrmGeneral_StripF::Panel7Click);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmGeneral_StripF::Panel13Click);
    connect(static_cast<TouchPanel *>(work_wt), &TouchPanel::clicked, this, &TfrmGeneral_StripF::Panel13Click);
    connect(btBillSeq, &QPushButton::clicked, this, &TfrmGeneral_StripF::btBillSeqClick);
    connect(TagNo_Edit, &QLineEdit::returnPressed, this, &TfrmGeneral_StripF::TagNo_EditKeyDown);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmGeneral_StripF::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmGeneral_StripF::SpeedButton3Click);
    connect(btnClose, &QPushButton::clicked, this, &TfrmGeneral_StripF::btnCloseClick);
    connect(ProdNo_Panel, &TouchPanel::clicked, this, &TfrmGeneral_StripF::ProdNo_PanelClick);
    connect(prodNoCaption, &TouchPanel::clicked, this, &TfrmGeneral_StripF::ProdNo_PanelClick);
    connect(btWt, &QPushButton::clicked, this, &TfrmGeneral_StripF::btWtClick);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmGeneral_StripF::btnPrnCntClick);
    connect(btnCold, &QPushButton::clicked, this, &TfrmGeneral_StripF::btnColdClick);
    connect(btnTag_Work_Ok, &QPushButton::clicked, this, &TfrmGeneral_StripF::btnTag_Work_OkClick);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmGeneral_StripF::btnSavePrintClick);

    btnTag_Work_Ok->setEnabled(false);
    for (QPushButton *b : btnCategory)
        b->setEnabled(false);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmGeneral_StripF::~TfrmGeneral_StripF() = default;

void TfrmGeneral_StripF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    FormShow();
    m_shown = true;
    FormActivate();
}

QString TfrmGeneral_StripF::workYmd() const { return edtMpDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmGeneral_StripF::FormShow()
{
    resize(1020, 680);
    move(0, 0);
    if (CurrentOrder.mp_ymd.isEmpty())
        CurrentOrder.mp_ymd = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    edtMpDt->setDate(QDate::fromString(CurrentOrder.mp_ymd, QStringLiteral("yyyyMMdd")));
    edtBillNo->setText(QString::number(CurrentOrder.mp_no));
    edtBillSeq->setText(QStringLiteral("0"));
    edtBillSeq1->setText(QStringLiteral("0"));
    edtWt->setText(QStringLiteral("0"));
    edtItemCd->clear();
    edtItemNm->clear();
    pnGrade->setText(CurrentOrder.grade_nm);
    LastPart = LastSavedPart();
    const bool line22 = WorkLine == QLatin1String("22"), line23 = WorkLine == QLatin1String("23");
    for (int n = 0; n < 5; ++n) {
        const bool hide = (line22 && n >= 1) || (line23 && n <= 2);
        btnCategory[size_t(n)]->setVisible(!hide);
    }
    udColdChange(QStringLiteral("1"));
    edtPrnCnt->setText(QStringLiteral("2"));
    CurrentOrder.meat_no = 0;
    CurrentOrder.cnt_item = 0;
    CurrentOrder.weg_item = Weight();
    CurrentOrder.work_qty = Weight();
    LoadedOrder = CurrentOrder;
    showOrder();
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, CurrentOrder.mp_ymd)));
    btnSavePrint->setEnabled(true);
    Scale->WtPortSetting();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
}

void TfrmGeneral_StripF::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    m_reloadAllowed = true;
}

void TfrmGeneral_StripF::showOrder()
{
    const TCurrentOrder &o = LoadedOrder;
    pnGrade->setText(o.grade_nm);
    pnQty->setText(QString::number(o.cnt_item));
    pnWt->setText(thousands(o.weg_item.toString(2)));
    pnCust->setText(o.buy_cust_nm);
    pnMeatNo->setText(QString::number(o.meat_no));
    work_wt->setText(thousands(o.work_qty.toString(2)));
}

void TfrmGeneral_StripF::weightToMinusTare()
{
    const auto tare = Weight::parse(PeeWet_Panel->text());
    edtWt->setText((Weight() - (tare ? *tare : Weight())).toString(2));
}

void TfrmGeneral_StripF::clearLoaded()
{
    clearOrderFields(CurrentOrder, true);
    clearOrderFields(LoadedOrder, true);
    LoadedOrder.work_qty = Weight();
    LoadedOrder.lot_ymd_no.clear();
    LoadedOrder.butcher_nm.clear();
    LoadedOrder.gakong_nm.clear();
    for (QLabel *p : {pnGrade, pnCust, Butcher_Nm_Panel})
        p->clear();
    for (QLabel *p : {pnQty, pnWt, pnMeatNo, work_wt})
        p->setText(QStringLiteral("0"));
    weightToMinusTare();
    edtPrnCnt->setText(QStringLiteral("2"));
    edtItemCd->clear();
    edtItemNm->clear();
    LastPart = LastSavedPart();
}

bool TfrmGeneral_StripF::LoadCarcassByTag(const QString &tagNo)
{
    OpenBinding b;
    bool found = false;
    QString err;
    if (!FindOpenBinding(Coop, tagNo, &b, &found, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        TagNo_Edit->clear();
        return false;
    }
    if (!found) {
        ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black, QStringLiteral("TAG를 다시 확인 바랍니다."),
                Qt::black);
        TagNo_Edit->clear();
        return false;
    }
    TagNo_Edit->setText(tagNo);
    return loadLine(b.mp_ymd, b.mp_no, b.mp_seq, b.meat_no);
}

bool TfrmGeneral_StripF::loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo)
{
    CarcassLine line;
    bool found = false;
    QString err;
    if (!ReadCarcassLine(Coop, ymd, mpNo, mpSeq, meatNo, &line, &found, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        TagNo_Edit->clear();
        return false;
    }
    clearLoaded();
    if (found) {
        const TCurrentOrder &o = line.order;
        takeLine(CurrentOrder, o);
        takeLine(LoadedOrder, o);
        Butcher_Nm_Panel->setText(line.butcherName);
        edtMpDt->setDate(QDate::fromString(o.mp_ymd, QStringLiteral("yyyyMMdd")));
        edtBillNo->setText(QString::number(o.mp_no));
        edtBillSeq->setText(QString::number(o.mp_seq));
        showOrder();
        edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
        weightToMinusTare();
        edtPrnCnt->setText(QStringLiteral("2"));
        LoadCategoryButtons();
        btnTag_Work_Ok->setEnabled(!TagNo_Edit->text().trimmed().isEmpty());
    }
    if (LoadedOrder.mp_ymd.isEmpty()) {
        ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black, QStringLiteral("TAG를 다시 확인 바랍니다."),
                Qt::black);
        TagNo_Edit->clear();
        btnTag_Work_Ok->setEnabled(false);
        return false;
    }
    btnCategory[1]->setEnabled(true);
    btn01Click(WorkLine == QLatin1String("23") ? 4 : 1);
    return true;
}

void TfrmGeneral_StripF::LoadCategoryButtons()
{
    if (LoadedOrder.nm_cost == QLatin1String("11"))
        btnCategory[0]->setText(QStringLiteral("한우특정육"));
    else if (LoadedOrder.nm_cost == QLatin1String("41"))
        btnCategory[0]->setText(QStringLiteral("육우특정육"));
    const CategoryLayout l = ReadCategoryLayout();
    for (int n = 0; n < 5; ++n) {
        QPushButton *b = btnCategory[size_t(n)];
        b->setEnabled(l.enabled[n]);
        if (l.hidden[n])
            b->setVisible(false);
        b->move(l.left[n], b->y());
    }
    for (QPushButton *b : btnCategory)
        if (b->isVisibleTo(this)) {
            b->setChecked(true);
            break;
        }
}

int TfrmGeneral_StripF::pressedCategory() const
{
    for (int n = 0; n < 4; ++n)
        if (btnCategory[size_t(n)]->isChecked())
            return n + 1;
    return 5;
}

void TfrmGeneral_StripF::btn01Click(int category)
{
    btnCategory[size_t(category - 1)]->setChecked(true);
    m_reloadAllowed = false;
    udColdChange(category == 4 ? QStringLiteral("2") : QStringLiteral("1"));
    LoadItemGrid();
    setSelectionColour();
    m_reloadAllowed = true;
}

void TfrmGeneral_StripF::LoadItemGrid()
{
    const int category = pressedCategory();
    for (int n = 0; n < 5; ++n) {
        QPushButton *b = btnCategory[size_t(n)];
        if (n == category - 1)
            b->setChecked(true);
        markCategoryButton(b, n == category - 1);
    }
    QList<ItemCell> items;
    QString err;
    if (!ReadCategoryItems(LoadedOrder.item_cd, category, &items, &err)) {
        for (auto &r : Items)
            for (ItemCell &c : r)
                c = ItemCell();
        clearItemGrid(SRg);
        ShowDbError(QStringLiteral("0002"), err);
        return;
    }
    fillItemGrid(SRg, Items, FilterItems(items, LoadedOrder.grade_nm, IceCd), LoadedOrder.grade_nm);
    SRgClick();
}

void TfrmGeneral_StripF::Pum_cd_TabControlChange()
{
    if (SRg->rowCount() > 0)
        SRg->setCurrentCell(0, 0);
    SRgClick();
}

void TfrmGeneral_StripF::SRgClick()
{
    btnSavePrint->setEnabled(true);
    const ItemCell cell = currentItem(SRg, Items);
    edtItemNm->setText(cell.name);
    edtItemCd->setText(cell.code);
    LoadItemInfo(cell.code);
    ShowPieceCount();
    setSelectionColour();
}

void TfrmGeneral_StripF::LoadItemInfo(const QString &itemCd)
{
    int prodNo = 0;
    Weight tare;
    bool found = false;
    QString err;
    if (!ReadItemInfo(itemCd, &prodNo, &tare, &found, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return;
    }
    if (!found)
        return;
    ProdNo_Panel->setText(QString::number(prodNo));
    PeeWet_Panel->setText(tare.toString(2).rightJustified(5, QLatin1Char(' ')));
}

void TfrmGeneral_StripF::ShowPieceCount()
{
    int count = 0;
    QString err;
    if (!CountPieces(LoadedOrder, Coop, edtItemCd->text().trimmed(), &count, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return;
    }
    ProductNo_Panel->setText(QString::number(count));
}

void TfrmGeneral_StripF::ShowWorkWeight()
{
    Weight worked;
    QString err;
    if (!ReadWorkedWeight(LoadedOrder, Coop, &worked, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    LoadedOrder.work_qty = worked;
    work_wt->setText(thousands(worked.toString(2)));
}

void TfrmGeneral_StripF::ShowOrderTotals()
{
    Weight worked;
    int count = 0;
    QString err;
    if (!ReadOrderTotals(LoadedOrder, Coop, edtItemCd->text().trimmed(), &worked, &count, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    LoadedOrder.work_qty = worked;
    work_wt->setText(thousands(worked.toString(2)));
    ProductNo_Panel->setText(QString::number(count));
}

void TfrmGeneral_StripF::setSelectionColour()
{
    const QColor c = IceCd == QLatin1String("1") ? Violet : QColor(Qt::red);
    SRg->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: %1; color: white; }").arg(c.name()));
    QPalette p = pnCold->palette();
    p.setColor(QPalette::Window, c);
    pnCold->setPalette(p);
}

void TfrmGeneral_StripF::udColdChange(const QString &kind)
{
    IceCd = kind == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    btnCold->setText(IceCd == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동"));
}

void TfrmGeneral_StripF::btnColdClick()
{
    udColdChange(IceCd == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
    if (m_reloadAllowed)
        LoadItemGrid();
    setSelectionColour();
}

void TfrmGeneral_StripF::btnSavePrintClick()
{
    if (edtItemNm->text().isEmpty()) {
        ShowMsg(QStringLiteral("선택한 품명이 없습니다. "), Qt::red);
        return;
    }
    const auto typed = Weight::parse(edtWt->text());
    if (!typed || *typed <= Weight()) {
        ShowMsg(QStringLiteral("중량이 0입니다! "), Qt::red);
        return;
    }
    // The count of valid parts, as it stands now.
    ShowPieceCount();
    const int limit = intOf(ProdNo_Panel->text(), 0);
    if (limit > 0 && intOf(ProductNo_Panel->text(), 0) >= limit) {
        ShowMsg(QStringLiteral("생산량을 완료 하였습니다."), Qt::red, QStringLiteral("더 이상 생산 할 수 없습니다."), Qt::black);
        return;
    }
    const Weight w = typed->cutTo10g();
    if (ComPortWt->Connected())
        ComPortWt->Close();
    btnSavePrint->setEnabled(false);

    PartInput in;
    in.station = PartStation::General;
    in.workYmd = workYmd();
    in.billNo = intOf(edtBillNo->text(), 0);
    in.itemCd = edtItemCd->text();
    in.itemName = edtItemNm->text();
    in.weight = w;
    in.iceCd = IceCd;
    in.boneDown = btnCategory[3]->isChecked();
    const PartContext ctx{Coop, WorkLine, UserId, LotMidGrade, LoadedOrder};
    int seq = 0;
    // The save reads the sequence under its lock; the next one shown is the one after it.
    const bool saved = Data_Insert(in, ctx, &LastPart, &seq);
    if (saved) {
        edtBillSeq1->setText(QString::number(seq));
        ShowOrderTotals();
        BarCode_Print1(LastPart, PartLabelCaller::General, intOf(edtPrnCnt->text(), 1));
    }
    weightToMinusTare();
    if (!ComPortWt->Connected())
        ComPortWt->Open();
    if (saved) {
        edtBillSeq1->setText(QString::number(seq + 1));
    } else {
        edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
        ShowPieceCount();
    }
    btnSavePrint->setEnabled(true);
}

void TfrmGeneral_StripF::btWtClick()
{
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    const auto w = Weight::parseTaken(r);
    if (!w)
        return;
    const auto tare = Weight::parse(PeeWet_Panel->text());
    edtWt->setText((*w - (tare ? *tare : Weight())).cutTo10g().toString(2));
}

void TfrmGeneral_StripF::btnPrnCntClick()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        edtPrnCnt->setText(r);
}

void TfrmGeneral_StripF::ProdNo_PanelClick()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        ProdNo_Panel->setText(r);
}

void TfrmGeneral_StripF::btBillSeqClick() { OpenButList(this, QStringLiteral("02"), QStringLiteral("1")); }

void TfrmGeneral_StripF::SpeedButton2Click() { Scale->WtPortSetting(); }

void TfrmGeneral_StripF::SpeedButton3Click()
{
    ReopenTagPort(*ComPortTAG);
}

void TfrmGeneral_StripF::edtMpDtChange() { edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd()))); }

void TfrmGeneral_StripF::btOrderClick() { btnSavePrint->setEnabled(true); }

void TfrmGeneral_StripF::Panel7Click()
{
    if (ComPortWt->Connected())
        ComPortWt->Close();
    TfrmImsiList picker(this);
    const bool chosen = ExecModal(&picker) == QDialog::Accepted;
    Scale->WtPortSetting();
    // A carcass chosen in the list is not the one whose TAG the field shows; cancelling keeps the station's own.
    if (chosen) {
        TagNo_Edit->clear();
        if (!CurrentOrder.mp_ymd.isEmpty())
            loadLine(CurrentOrder.mp_ymd, CurrentOrder.mp_no, CurrentOrder.mp_seq, CurrentOrder.meat_no);
    } else if (!LoadedOrder.mp_ymd.isEmpty()) {
        loadLine(LoadedOrder.mp_ymd, LoadedOrder.mp_no, LoadedOrder.mp_seq, LoadedOrder.meat_no);
    }
}

void TfrmGeneral_StripF::Panel13Click() { ShowWorkWeight(); }

void TfrmGeneral_StripF::btnTag_Work_OkClick()
{
    if (!AskYesNo(QStringLiteral("읽어들인 TAG의 작업을 완료하시겠습니까 ?")))
        return;
    CloseTag(TagNo_Edit->text().trimmed());
    ClearCarcass();
    btnTag_Work_Ok->setEnabled(false);
    TagNo_Edit->setFocus();
}

bool TfrmGeneral_StripF::CloseTag(const QString &tagNo)
{
    if (tagNo.isEmpty())
        return false;
    int closed = 0;
    QString err;
    if (!CloseTagBindings(Coop, tagNo, UserId, &closed, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 Update 중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return false;
    }
    ShowMsg(QStringLiteral("TAG 작업이 완료 되었습니다."), Qt::black);
    return true;
}

void TfrmGeneral_StripF::ClearCarcass()
{
    for (auto &r : Items)
        for (ItemCell &c : r)
            c = ItemCell();
    SRg->clearContents();
    SRg->setRowCount(0);
    for (QPushButton *b : btnCategory) {
        if (!b->isVisibleTo(this))
            continue;
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        b->setEnabled(false);
        b->setStyleSheet(QString());
    }
    clearOrderFields(CurrentOrder, false);
    clearOrderFields(LoadedOrder, false);
    LoadedOrder.work_qty = Weight();
    for (QLabel *p : {pnGrade, pnCust, Butcher_Nm_Panel})
        p->clear();
    for (QLabel *p : {pnQty, pnWt, pnMeatNo, work_wt})
        p->setText(QStringLiteral("0"));
    edtBillNo->setText(QStringLiteral("0"));
    edtBillSeq->setText(QStringLiteral("0"));
    weightToMinusTare();
    edtItemCd->clear();
    edtItemNm->clear();
    TagNo_Edit->clear();
}

void TfrmGeneral_StripF::TagNo_EditKeyDown() { LoadCarcassByTag(TagNo_Edit->text().trimmed()); }

void TfrmGeneral_StripF::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagRead(tag); });
}

void TfrmGeneral_StripF::TagRead(const QString &tagNo)
{
    switch (GeneralStationTagAction(LoadedOrder.class_cd, TagNo_Edit->text(), tagNo)) {
    case TagAction::Ignore:
        return;
    case TagAction::AskThenLoad:
        if (!AskYesNo(QStringLiteral("새로운 테그로 바꾸시겠습니까 ?"), QString()))
            return;
        LoadCarcassByTag(tagNo);
        return;
    case TagAction::Load:
        LoadCarcassByTag(tagNo);
        return;
    }
}

void TfrmGeneral_StripF::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmGeneral_StripF::canClose() { return AskYesNo(QStringLiteral("[발골작업]을 끝내시겠습니까 ?")); }

void TfrmGeneral_StripF::closeEvent(QCloseEvent *e)
{
    closeStation(e, m_closing, [this] { return canClose(); }, [this] { FormClose(); });
}

void TfrmGeneral_StripF::FormClose() { closePorts(ComPortTAG, ComPortWt); }
