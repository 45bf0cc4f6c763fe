#include "deboning/ButList.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/TagReuse.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "deboning/PartSave.h"
#include "deboning/SoldierStation.h"
#include "deboning/Soldier_StripF.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const char *const CategoryNames[5] = {"btn01", "btn02", "btn03", "btn04", "btn05"};
const char *const CategoryCaptions[5] = {"한우특정육", "군납", "갈비", "뼈", "부산물"};
constexpr int CategoryWidth = 190, CategoryHeight = 56;

using GridCells::thousands;
using namespace StationWidgets;
}

TfrmSoldier_StripF::TfrmSoldier_StripF(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmSoldier_StripF"));
    setWindowTitle(QStringLiteral("군납발골작업"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    // Devices: the scale (gross weight) and the tag reader.
    edtWt = field(this, "edtWt");
    Scale = new TStationScale(edtWt, TStationScale::Gross, this);
    ComPortWt = Scale->ComPortWt;
    connect(Scale, &TStationScale::weightTaken, this, &TfrmSoldier_StripF::setWeight);
    ComPortTAG = tagPort(this, [this] { ComPortTAGRxChar(); });

    // Top: date, order, part sequence, device buttons.
    btOrder = button(this, "btOrder", QStringLiteral("발골일자"));
    edtMpDt = dateField(this, "edtMpDt");
    edtBillNo = field(this, "edtBillNo");
    edtBillSeq = field(this, "edtBillSeq");
    btBillSeq = button(this, "btBillSeq", QStringLiteral("작업순번"));
    edtBillSeq1 = field(this, "edtBillSeq1");
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("저울"));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그"));
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    auto *top = new QHBoxLayout;
    top->addWidget(btOrder);
    top->addWidget(edtMpDt);
    top->addWidget(caption(this, QStringLiteral("번호")));
    top->addWidget(edtBillNo);
    top->addWidget(caption(this, QStringLiteral("순번")));
    top->addWidget(edtBillSeq);
    top->addWidget(btBillSeq);
    top->addWidget(edtBillSeq1);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton1);
    top->addWidget(btnClose);

    // The order line's panels.
    pnCust = panel(this, "pnCust");
    pnGrade = panel(this, "pnGrade");
    pnQty = panel(this, "pnQty");
    pnMeatNo = panel(this, "pnMeatNo");
    pnWt = panel(this, "pnWt");
    work_wt = panel(this, "work_wt");
    auto *info = new QGridLayout;
    const QList<QPair<QString, QLabel *>> infoCells = {
        {QStringLiteral("매입처"), pnCust},   {QStringLiteral("등급"), pnGrade},     {QStringLiteral("두수"), pnQty},
        {QStringLiteral("지육번호"), pnMeatNo}, {QStringLiteral("도체중량"), pnWt}, {QStringLiteral("작업중량"), work_wt}};
    for (int i = 0; i < infoCells.size(); ++i) {
        info->addWidget(caption(this, infoCells[i].first), 0, i);
        info->addWidget(infoCells[i].second, 1, i);
    }

    // LOT, crate TAG and the LOT's weight.
    Panel13 = touchPanel(this, "Panel13", QStringLiteral("LOT 번호"));
    lotymdno_Disp = touchPanel(this, "lotymdno_Disp", QString());
    lotymdno_Disp->setFrameShadow(QFrame::Sunken);
    lotymdno_Disp->setStyleSheet(QStringLiteral("background: white;"));
    Panel14 = touchPanel(this, "Panel14", QStringLiteral("TAG번호"));
    TagNo_Edit = field(this, "TagNo_Edit");
    TagNo_Edit->setMinimumWidth(170);
    work_qty_Panel = panel(this, "work_qty_Panel");
    auto *lotRow = new QHBoxLayout;
    lotRow->addWidget(Panel13, 1);
    lotRow->addWidget(lotymdno_Disp, 2);
    lotRow->addWidget(Panel14, 1);
    lotRow->addWidget(TagNo_Edit, 2);
    lotRow->addWidget(caption(this, QStringLiteral("LOT총작업량")), 1);
    lotRow->addWidget(work_qty_Panel, 1);

    // Category bar: the buttons sit at the left positions the switches give.
    pnCategory = new QWidget(this);
    pnCategory->setObjectName(QStringLiteral("pnCategory"));
    pnCategory->setFixedHeight(CategoryHeight + 4);
    pnCategory->setMinimumWidth(778 + CategoryWidth + 4);
    for (int n = 0; n < 5; ++n) {
        auto *b = new QPushButton(QString::fromUtf8(CategoryCaptions[n]), pnCategory);
        b->setObjectName(QLatin1String(CategoryNames[n]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(2 + 194 * n, 2, CategoryWidth, CategoryHeight);
        connect(b, &QPushButton::clicked, this, [this, n] { btn01Click(n + 1); });
        btnCategory[size_t(n)] = b;
    }

    SRg = itemGrid(this, GridCols, f);
    connect(SRg, &QTableWidget::cellClicked, this, [this] { SRgClick(); });

    // Right side: item, weight, storage, save.
    edtItemCd = field(this, "edtItemCd");
    edtItemNm = field(this, "edtItemNm");
    btWt = button(this, "btWt", QStringLiteral("중량"));
    edtWt_Panel = new QLabel(this);
    edtWt_Panel->setObjectName(QStringLiteral("edtWt_Panel"));
    QFont big = f;
    big.setPixelSize(40);
    edtWt_Panel->setFont(big);
    edtWt_Panel->setMinimumHeight(64);
    edtWt_Panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtWt_Panel->setStyleSheet(QStringLiteral("background: black; color: #00FF00;"));
    pnCold = new QWidget(this);
    pnCold->setObjectName(QStringLiteral("pnCold"));
    btnCold = button(pnCold, "btnCold", QStringLiteral("냉동"));
    btnCold->setMinimumHeight(52);
    auto *coldLay = new QHBoxLayout(pnCold);
    coldLay->setContentsMargins(0, 0, 0, 0);
    coldLay->addWidget(btnCold);
    pnCold->setEnabled(false);
    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장"));
    btnSavePrint->setStationLook(30);
    btnSavePrint->setMinimumHeight(96);

    auto *side = new QGridLayout;
    int row = 0;
    side->addWidget(caption(this, QStringLiteral("품    명")), row, 0);
    side->addWidget(edtItemCd, row++, 1);
    side->addWidget(edtItemNm, row++, 0, 1, 2);
    side->addWidget(btWt, row, 0);
    side->addWidget(edtWt, row++, 1);
    side->addWidget(edtWt_Panel, row++, 0, 1, 2);
    side->addWidget(pnCold, row++, 0, 1, 2);
    side->addWidget(btnSavePrint, row++, 0, 1, 2);
    side->setRowStretch(row, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(SRg, 3);
    middle->addLayout(side, 2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(info);
    lay->addLayout(lotRow);
    lay->addWidget(pnCategory);
    lay->addLayout(middle, 1);

    connect(btOrder, &QPushButton::clicked, this, &TfrmSoldier_StripF::btOrderClick);
    connect(btBillSeq, &QPushButton::clicked, this, &TfrmSoldier_StripF::btBillSeqClick);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmSoldier_StripF::ShowLotWeight);
    connect(lotymdno_Disp, &TouchPanel::clicked, this, &TfrmSoldier_StripF::ShowLotWeight);
    connect(Panel14, &TouchPanel::clicked, this, &TfrmSoldier_StripF::Panel14Click);
    connect(btWt, &QPushButton::clicked, this, &TfrmSoldier_StripF::btWtClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmSoldier_StripF::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmSoldier_StripF::SpeedButton2Click);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSoldier_StripF::btnCloseClick);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmSoldier_StripF::btnSavePrintClick);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmSoldier_StripF::~TfrmSoldier_StripF() = default;

void TfrmSoldier_StripF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

QString TfrmSoldier_StripF::workYmd() const { return edtMpDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmSoldier_StripF::setWeight(Weight taken)
{
    // The field holds what is saved: the weight cut to 0.01 kg.
    const Weight w = taken.cutTo10g();
    edtWt->setText(w.toString(2));
    edtWt_Panel->setText(thousands(w.toString(2)));
}

void TfrmSoldier_StripF::FormShow()
{
    if (CurrentOrder.mp_ymd.isEmpty())
        CurrentOrder.mp_ymd = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    LoadedOrder = CurrentOrder;
    const TCurrentOrder &o = LoadedOrder;
    edtMpDt->setDate(QDate::fromString(o.mp_ymd, QStringLiteral("yyyyMMdd")));
    edtBillNo->setText(QString::number(o.mp_no));
    edtBillSeq->setText(QString::number(o.mp_seq));
    setWeight(Weight());
    edtItemCd->clear();
    edtItemNm->clear();
    pnGrade->setText(o.grade_nm);
    pnCust->setText(o.buy_cust_nm);
    pnQty->setText(QString::number(o.cnt_item));
    pnMeatNo->setText(QString::number(o.meat_no));
    pnWt->setText(thousands(o.weg_item.toString(2)));
    work_wt->setText(thousands(o.work_qty.toString(2)));
    lotymdno_Disp->setText(o.lot_ymd_no);
    IceCd = QStringLiteral("2");
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, o.mp_ymd)));
    btnSavePrint->setEnabled(true);
    Scale->WtPortSetting();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    ShowLotWeight();
}

void TfrmSoldier_StripF::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    QPushButton *first = btnCategory[0];
    if (LoadedOrder.nm_cost == QLatin1String("11"))
        first->setText(QStringLiteral("한우특정육"));
    else if (LoadedOrder.nm_cost == QLatin1String("41"))
        first->setText(QStringLiteral("육우특정육"));
    const SoldierCategories c = ReadSoldierCategories();
    if (c.ok)
        for (int n = 0; n < 5; ++n) {
            QPushButton *b = btnCategory[size_t(n)];
            b->setVisible(c.shows[n]);
            b->move(c.left[n], b->y());
        }
    for (int n = 0; n < 5; ++n)
        if (btnCategory[size_t(n)]->isVisibleTo(this)) {
            btn01Click(n + 1);
            return;
        }
}

void TfrmSoldier_StripF::btn01Click(int category)
{
    for (int n = 0; n < 5; ++n) {
        QPushButton *b = btnCategory[size_t(n)];
        if (n == category - 1)
            b->setChecked(true);
        markCategoryButton(b, n == category - 1);
    }
    QList<ItemCell> items;
    QString err;
    if (!ReadCategoryItems(LoadedOrder.item_cd, category, &items, &err, false)) {
        Items = {};
        clearItemGrid(SRg);
        ShowDbError(QStringLiteral("0002"), err);
        return;
    }
    fillItemGrid(SRg, Items, FilterSoldierItems(items, LoadedOrder.grade_nm), LoadedOrder.grade_nm);
    SRgClick();
}

void TfrmSoldier_StripF::SRgClick()
{
    const ItemCell cell = currentItem(SRg, Items);
    const QTableWidgetItem *shown = SRg->currentItem();
    edtItemCd->setText(cell.code);
    edtItemNm->setText(cell.code.isEmpty() || !shown ? QString() : shown->text());
    btnSavePrint->setEnabled(true);
}

void TfrmSoldier_StripF::btWtClick()
{
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    if (const auto w = Weight::parseTaken(r))
        setWeight(*w);
}

bool TfrmSoldier_StripF::CheckTagInUse(const QString &tagNo)
{
    QString err;
    switch (::CheckTagInUse(Db::connection(), Coop, tagNo, &err)) {
    case TagUse::Free:
        return false;
    case TagUse::OpenRecord:
        ShowMsg(QStringLiteral("사용하고 있는 TAG입니다."), Qt::black);
        return true;
    case TagUse::OpenStock:
        ShowMsg(QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."), Qt::black);
        return true;
    case TagUse::DbError:
        // A TAG that could not be checked is not taken.
        ShowDbError(QStringLiteral("0005"), err, QStringLiteral("plnt110"));
        return true;
    }
    return true;
}

void TfrmSoldier_StripF::Panel14Click()
{
    // A typed TAG passes the same reuse check as a read one; a refused one leaves the field as it was.
    const QString before = TagNo_Edit->text();
    CompleteTagNo(TagNo_Edit, this);
    const QString typed = TagNo_Edit->text().trimmed();
    if (!typed.isEmpty() && CheckTagInUse(typed))
        TagNo_Edit->setText(before);
}

void TfrmSoldier_StripF::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagRead(tag); });
}

void TfrmSoldier_StripF::TagRead(const QString &tagNo)
{
    if (!CheckTagInUse(tagNo))
        TagNo_Edit->setText(tagNo);
}

void TfrmSoldier_StripF::ShowLotWeight()
{
    Weight w;
    QString err;
    if (!ReadLotWeight(LoadedOrder, Coop, &w, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    work_qty_Panel->setText(thousands(w.toString(2)));
}

void TfrmSoldier_StripF::btnSavePrintClick()
{
    const TCurrentOrder &o = LoadedOrder;
    QString workYn, err;
    bool found = false;
    if (!ReadOrderState(Coop, o.mp_ymd, o.mp_no, o.mp_seq, &workYn, &found, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!found) {
        ShowMsg(QStringLiteral("자료가 없습니다."), Qt::black);
        return;
    }
    if (workYn != QLatin1String("P")) {
        ShowMsg(QStringLiteral("현재 선택한 품목에 대해서 작업을 할 수 없습니다."), Qt::red,
                QStringLiteral("다른 LOT번호를 선택하여 주십시오."), Qt::red);
        return;
    }
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("사용할 TAG를 읽어주십시오. "), Qt::red);
        return;
    }
    if (!IsTagNumber(tag)) {
        // Whatever filled the field, a crate is filed only under a 13-digit TAG number.
        ShowMsg(QStringLiteral("TAG번호가 13자리 숫자가 아닙니다."), Qt::red, QStringLiteral("TAG를 다시 읽어주십시오."),
                Qt::black);
        TagNo_Edit->clear();
        return;
    }
    if (edtItemNm->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("선택한 품명이 없습니다. "), Qt::red);
        return;
    }
    const auto typed = Weight::parse(edtWt->text());
    if (!typed || *typed <= Weight()) {
        ShowMsg(QStringLiteral("중량이 0입니다! "), Qt::red);
        return;
    }
    // The TAG is checked again at the save, however it came into the field.
    if (CheckTagInUse(tag)) {
        TagNo_Edit->clear();
        return;
    }

    const Weight w = typed->cutTo10g();
    if (ComPortWt->Connected())
        ComPortWt->Close();
    btnSavePrint->setEnabled(false);
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    PartInput in;
    in.station = PartStation::Military;
    in.workYmd = workYmd();
    in.billNo = StationWidgets::intOf(edtBillNo->text(), 0);
    in.itemCd = edtItemCd->text();
    in.itemName = edtItemNm->text();
    in.weight = w;
    in.tagNo = tag;
    in.iceCd = IceCd;
    const PartContext ctx{Coop, WorkLine, UserId, LotMidGrade, LoadedOrder};
    int seq = 0;
    if (Data_Insert(in, ctx, nullptr, &seq))
        ShowLotWeight();
    setWeight(Weight());
    if (!ComPortWt->Connected())
        ComPortWt->Open();
    TagNo_Edit->clear();
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    btnSavePrint->setEnabled(true);
}

void TfrmSoldier_StripF::btBillSeqClick() { OpenButList(this, QStringLiteral("04"), QStringLiteral("2")); }

void TfrmSoldier_StripF::SpeedButton1Click() { Scale->WtPortSetting(); }

void TfrmSoldier_StripF::SpeedButton2Click() { ReopenTagPort(*ComPortTAG); }

void TfrmSoldier_StripF::btOrderClick() { btnSavePrint->setEnabled(true); }

void TfrmSoldier_StripF::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmSoldier_StripF::canClose() { return AskYesNo(QStringLiteral("[발골작업]을 끝내시겠습니까 ?")); }

void TfrmSoldier_StripF::closeEvent(QCloseEvent *e)
{
    closeStation(e, m_closing, [this] { return canClose(); }, [this] { FormClose(); });
}

void TfrmSoldier_StripF::FormClose() { closePorts(ComPortTAG, ComPortWt); }
