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
#include "deboning/General_Rib_StripF.h"
#include "deboning/ImsiList.h"
#include "deboning/PartLabel.h"
#include "deboning/RibStation.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"
#include "platform/SerialPort.h"

#include <QButtonGroup>
#include <QCloseEvent>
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
const QColor Violet(0x80, 0x00, 0xFF);

using GridCells::thousands;
using namespace StationWidgets;

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
}

TfrmGeneral_Rib_StripF::TfrmGeneral_Rib_StripF(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmGeneral_Rib_StripF"));
    setWindowTitle(QStringLiteral("일반갈비발골작업"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    edtWt = weightField(this, f);
    Scale = new TStationScale(edtWt, TStationScale::Net, this);
    ComPortWt = Scale->ComPortWt;
    ComPortTAG = tagPort(this, [this] { ComPortTAGRxChar(); });

    // Top: date, order, part sequence, close.
    btOrder = button(this, "btOrder", QStringLiteral("발골일자"));
    edtMpDt = dateField(this, "edtMpDt");
    Panel7 = touchPanel(this, "Panel7", QStringLiteral("번호"));
    edtBillNo = field(this, "edtBillNo");
    edtBillSeq = field(this, "edtBillSeq");
    btBillSeq = button(this, "btBillSeq", QStringLiteral("작업순번"));
    edtBillSeq1 = field(this, "edtBillSeq1");
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    auto *top = new QHBoxLayout;
    top->addWidget(btOrder);
    top->addWidget(edtMpDt);
    top->addWidget(Panel7);
    top->addWidget(edtBillNo);
    top->addWidget(caption(this, QStringLiteral("순번")));
    top->addWidget(edtBillSeq);
    top->addWidget(btBillSeq);
    top->addWidget(edtBillSeq1);
    top->addWidget(btnClose);

    // TAG row: the TAG, the slaughterhouse, the device buttons.
    Panel13 = touchPanel(this, "Panel13", QStringLiteral("TAG번호"));
    TagNo_Edit = field(this, "TagNo_Edit", false);
    TagNo_Edit->setMinimumWidth(170);
    butcher_nm_Panel = panel(this, "butcher_nm_Panel");
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("저울"));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그"));
    auto *tagRow = new QHBoxLayout;
    tagRow->addWidget(Panel13);
    tagRow->addWidget(TagNo_Edit, 2);
    tagRow->addWidget(butcher_nm_Panel, 2);
    tagRow->addWidget(SpeedButton2);
    tagRow->addWidget(SpeedButton1);

    // The carcass's panels.
    pnCust = panel(this, "pnCust");
    pnGrade = panel(this, "pnGrade");
    pnQty = panel(this, "pnQty");
    pnWt = panel(this, "pnWt");
    pnMeatNo = panel(this, "pnMeatNo");
    auto *info = new QGridLayout;
    const QList<QPair<QString, QLabel *>> infoCells = {{QStringLiteral("매입처"), pnCust},
                                                       {QStringLiteral("등급"), pnGrade},
                                                       {QStringLiteral("두수"), pnQty},
                                                       {QStringLiteral("도체중량"), pnWt},
                                                       {QStringLiteral("지육번호"), pnMeatNo}};
    for (int i = 0; i < infoCells.size(); ++i) {
        info->addWidget(caption(this, infoCells[i].first), 0, i);
        info->addWidget(infoCells[i].second, 1, i);
    }

    // The category button and the item grid.
    btn02 = button(this, "btn02", QStringLiteral("갈비"));
    btn02->setCheckable(true);
    btn02->setChecked(true);
    btn02->setMinimumHeight(52);
    btn02->setFixedWidth(190);
    SRg = itemGrid(this, GridCols, f);
    connect(SRg, &QTableWidget::cellClicked, this, [this] { SRgClick(); });
    auto *gridSide = new QVBoxLayout;
    gridSide->addWidget(btn02);
    gridSide->addWidget(SRg, 1);

    // Right side: trade, item, pieces, tare, weight, copies, storage, save.
    General_Chk = new TouchRadioButton(QStringLiteral("일반갈비"), this);
    General_Chk->setObjectName(QStringLiteral("General_Chk"));
    Soldier_Chk = new TouchRadioButton(QStringLiteral("군납갈비"), this);
    Soldier_Chk->setObjectName(QStringLiteral("Soldier_Chk"));
    for (QRadioButton *r : {General_Chk, Soldier_Chk}) {
        r->setMinimumHeight(TouchTarget);
        r->setFocusPolicy(Qt::NoFocus);
    }
    auto *trade = new QButtonGroup(this);
    trade->addButton(General_Chk);
    trade->addButton(Soldier_Chk);
    General_Chk->setChecked(true);
    edtItemCd = field(this, "edtItemCd");
    edtItemNm = field(this, "edtItemNm");
    ProdNo_Panel = panel(this, "ProdNo_Panel");
    PeeWet_Panel = panel(this, "PeeWet_Panel");
    Scale->PeeWet_Panel = PeeWet_Panel;
    ProductNo_Panel = panel(this, "ProductNo_Panel");
    btWt = button(this, "btWt", QStringLiteral("중량"));
    btnPrnCnt = button(this, "btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = field(this, "edtPrnCnt");
    btnCold = button(this, "btnCold", QStringLiteral("냉동"));
    btnCold->setMinimumHeight(52);
    btnSavePrint = new TGradBtn(this);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    btnSavePrint->setText(QStringLiteral("저장/라벨지"));
    btnSavePrint->setStationLook(30);
    btnSavePrint->setMinimumHeight(96);

    auto *side = new QGridLayout;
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
    side->setRowStretch(8, 1);

    auto *middle = new QHBoxLayout;
    middle->addLayout(gridSide, 3);
    middle->addLayout(side, 2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(tagRow);
    lay->addLayout(info);
    lay->addLayout(middle, 1);

    connect(btOrder, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btOrderClick);
    connect(edtMpDt, &QDateEdit::dateChanged, this, [this] {
        if (m_activated)
            edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    });
    connect(Panel7, &TouchPanel::clicked, this, &TfrmGeneral_Rib_StripF::Panel7Click);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmGeneral_Rib_StripF::Panel13Click);
    connect(btBillSeq, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btBillSeqClick);
    connect(TagNo_Edit, &QLineEdit::returnPressed, this, &TfrmGeneral_Rib_StripF::TagNo_EditKeyDown);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::SpeedButton2Click);
    connect(btnClose, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btnCloseClick);
    connect(btn02, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btn01Click);
    connect(General_Chk, &QRadioButton::clicked, this, &TfrmGeneral_Rib_StripF::General_ChkClick);
    connect(Soldier_Chk, &QRadioButton::clicked, this, &TfrmGeneral_Rib_StripF::General_ChkClick);
    connect(btWt, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btWtClick);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btnPrnCntClick);
    connect(btnCold, &QPushButton::clicked, this, &TfrmGeneral_Rib_StripF::btnColdClick);
    connect(btnSavePrint, &TGradBtn::clicked, this, &TfrmGeneral_Rib_StripF::btnSavePrintClick);

    btn02->setEnabled(false);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmGeneral_Rib_StripF::~TfrmGeneral_Rib_StripF() = default;

void TfrmGeneral_Rib_StripF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

QString TfrmGeneral_Rib_StripF::workYmd() const { return edtMpDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmGeneral_Rib_StripF::FormShow()
{
    edtMpDt->setDate(QDate::currentDate());
    if (CurrentOrder.mp_ymd.isEmpty())
        CurrentOrder.mp_ymd = today();
    LoadedOrder = TCurrentOrder();
    LastPart = LastSavedPart();
    edtWt->setText(QStringLiteral("0"));
    edtItemCd->clear();
    edtItemNm->clear();
    IceCd = QStringLiteral("2");
    showStorage();
    edtPrnCnt->setText(QStringLiteral("2"));
    edtBillNo->setText(QStringLiteral("0"));
    edtBillSeq->setText(QStringLiteral("0"));
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, CurrentOrder.mp_ymd)));
    btnSavePrint->setEnabled(true);
    Scale->WtPortSetting();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
}

void TfrmGeneral_Rib_StripF::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    m_activated = true;
}

void TfrmGeneral_Rib_StripF::clearLoaded()
{
    clearOrderFields(CurrentOrder, true);
    clearOrderFields(LoadedOrder, true);
    LoadedOrder.work_qty = Weight();
    LoadedOrder.lot_ymd_no.clear();
    LoadedOrder.butcher_nm.clear();
    LoadedOrder.gakong_nm.clear();
    for (QLabel *p : {pnGrade, pnCust, butcher_nm_Panel})
        p->clear();
    for (QLabel *p : {pnQty, pnWt, pnMeatNo})
        p->setText(QStringLiteral("0"));
    edtBillNo->setText(QStringLiteral("0"));
    edtBillSeq->setText(QStringLiteral("0"));
    edtPrnCnt->setText(QStringLiteral("2"));
    m_loadedTag.clear();
}

bool TfrmGeneral_Rib_StripF::LoadCarcassByTag(const QString &tagNo)
{
    OpenBinding b;
    bool found = false;
    QString err;
    if (!FindOpenBinding(Coop, tagNo, &b, &found, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return false;
    }
    if (!found) {
        ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black, QStringLiteral("TAG를 다시 확인 바랍니다."),
                Qt::black);
        return false;
    }
    TagNo_Edit->setText(tagNo);
    if (!loadLine(b.mp_ymd, b.mp_no, b.mp_seq, b.meat_no))
        return false;
    m_loadedTag = tagNo;
    return true;
}

bool TfrmGeneral_Rib_StripF::loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo)
{
    CarcassLine line;
    bool found = false;
    QString err;
    if (!ReadCarcassLine(Coop, ymd, mpNo, mpSeq, meatNo, &line, &found, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return false;
    }
    clearLoaded();
    if (!found) {
        ClearCarcass();
        ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black, QStringLiteral("TAG를 다시 확인 바랍니다."),
                Qt::black);
        return false;
    }
    const TCurrentOrder &o = line.order;
    takeLine(CurrentOrder, o);
    takeLine(LoadedOrder, o);
    edtMpDt->setDate(QDate::fromString(o.mp_ymd, QStringLiteral("yyyyMMdd")));
    edtBillNo->setText(QString::number(o.mp_no));
    edtBillSeq->setText(QString::number(o.mp_seq));
    pnCust->setText(o.buy_cust_nm);
    pnGrade->setText(o.grade_nm);
    pnQty->setText(QString::number(o.cnt_item));
    pnWt->setText(thousands(o.weg_item.toString(2)));
    pnMeatNo->setText(QString::number(o.meat_no));
    butcher_nm_Panel->setText(line.butcherName);
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    edtWt->setText(QStringLiteral("0"));
    edtItemCd->clear();
    edtItemNm->clear();
    btn02->setEnabled(true);
    btn01Click();
    return true;
}

void TfrmGeneral_Rib_StripF::btn01Click()
{
    btn02->setChecked(true);
    markCategoryButton(btn02, true);
    QList<ItemCell> items;
    QString err;
    if (!ReadCategoryItems(LoadedOrder.item_cd, RibCategory, &items, &err)) {
        Items = {};
        clearItemGrid(SRg);
        ShowDbError(QStringLiteral("0002"), err);
        return;
    }
    fillItemGrid(SRg, Items, FilterRibItems(items, LoadedOrder.grade_nm, IceCd, Soldier_Chk->isChecked()),
                 LoadedOrder.grade_nm);
    SRgClick();
}

void TfrmGeneral_Rib_StripF::setMilitary(bool military)
{
    if (military)
        Soldier_Chk->setChecked(true);
    else
        General_Chk->setChecked(true);
}

void TfrmGeneral_Rib_StripF::SRgClick()
{
    btnSavePrint->setEnabled(true);
    const ItemCell cell = currentItem(SRg, Items);
    const QTableWidgetItem *shown = SRg->currentItem();
    const QString shownName = cell.code.isEmpty() || !shown ? QString() : shown->text();
    edtItemCd->setText(cell.code);
    edtItemNm->setText(shownName);
    LoadItemInfo(cell.code);
    ShowPieceCount();
    // The trade follows the item; a change of it refills the grid.
    const bool military = shownName.contains(QStringLiteral("군납"));
    if (military != Soldier_Chk->isChecked()) {
        setMilitary(military);
        btn01Click();
        return;
    }
    showStorage();
    TagNo_Edit->setFocus();
}

void TfrmGeneral_Rib_StripF::LoadItemInfo(const QString &itemCd)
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

void TfrmGeneral_Rib_StripF::ShowPieceCount()
{
    int count = 0;
    QString err;
    if (!CountRibParts(LoadedOrder, Coop, &LoadedOrder.class_cd, &count, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return;
    }
    ProductNo_Panel->setText(QString::number(count));
}

int TfrmGeneral_Rib_StripF::CountRibPieces()
{
    int count = 0;
    QString err;
    if (!CountRibParts(LoadedOrder, Coop, nullptr, &count, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return -1;
    }
    return count;
}

void TfrmGeneral_Rib_StripF::showStorage()
{
    const bool chilled = IceCd == QLatin1String("1");
    btnCold->setText(chilled ? QStringLiteral("냉장") : QStringLiteral("냉동"));
    btnCold->setFlat(chilled);
    btnCold->setStyleSheet(chilled ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    const QColor c = chilled ? Violet : QColor(Qt::red);
    SRg->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: %1; color: white; }").arg(c.name()));
}

void TfrmGeneral_Rib_StripF::btnColdClick()
{
    IceCd = IceCd == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
    showStorage();
    if (m_activated && btn02->isEnabled())
        btn01Click();
    TagNo_Edit->setFocus();
}

void TfrmGeneral_Rib_StripF::General_ChkClick()
{
    if (btn02->isEnabled())
        btn01Click();
    TagNo_Edit->setFocus();
}

void TfrmGeneral_Rib_StripF::btWtClick()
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

void TfrmGeneral_Rib_StripF::btnPrnCntClick()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        edtPrnCnt->setText(r);
}

void TfrmGeneral_Rib_StripF::btnSavePrintClick()
{
    const int pieces = CountRibPieces();
    if (pieces < 0) {
        ShowMsg(QStringLiteral("오류가 발생하였습니다."), Qt::red, QStringLiteral("프로그램 종료 후에 다시하여 보십시오."),
                Qt::black);
        return;
    }
    if (pieces >= 2) {
        ShowMsg(QStringLiteral("생산량을 완료 하였습니다."), Qt::red, QStringLiteral("더 이상 생산 할 수 없습니다."), Qt::black);
        return;
    }
    const auto refuse = [this](const QString &text) {
        ShowMsg(text, Qt::red);
        TagNo_Edit->setFocus();
    };
    if (edtItemNm->text().contains(QStringLiteral("마구리")))
        return refuse(QStringLiteral("갈비를 선택하여 주십시오. "));
    if (edtItemNm->text().trimmed().isEmpty())
        return refuse(QStringLiteral("선택한 품명이 없습니다. "));
    const auto typed = Weight::parse(edtWt->text());
    if (!typed || *typed <= Weight())
        return refuse(QStringLiteral("중량이 0입니다! "));

    if (ComPortWt->Connected())
        ComPortWt->Close();
    btnSavePrint->setEnabled(false);
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    PartInput in;
    in.station = PartStation::Rib;
    in.workYmd = workYmd();
    in.billNo = intOf(edtBillNo->text(), 0);
    in.itemCd = edtItemCd->text();
    in.itemName = edtItemNm->text();
    in.weight = typed->cutTo10g();
    in.iceCd = IceCd;
    in.generalChk = General_Chk->isChecked();
    const PartContext ctx{Coop, WorkLine, UserId, LotMidGrade, LoadedOrder};
    int seq = 0;
    if (Data_Insert(in, ctx, &LastPart, &seq)) {
        // The tag that loaded the carcass, not a number typed into the field since.
        CloseTag(m_loadedTag);
        BarCode_Print1(LastPart, PartLabelCaller::Rib, intOf(edtPrnCnt->text(), 1));
        ClearCarcass();
    }
    edtWt->setText(QStringLiteral("0"));
    if (!ComPortWt->Connected())
        ComPortWt->Open();
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    btnSavePrint->setEnabled(true);
    TagNo_Edit->clear();
    TagNo_Edit->setFocus();
}

bool TfrmGeneral_Rib_StripF::CloseTag(const QString &tagNo)
{
    if (tagNo.isEmpty())
        return false;
    int closed = 0;
    QString err;
    if (!CloseTagBindings(Coop, tagNo, UserId, &closed, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 Update 중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return false;
    }
    return true;
}

void TfrmGeneral_Rib_StripF::ClearCarcass()
{
    Items = {};
    clearItemGrid(SRg);
    btn02->setEnabled(false);
    clearOrderFields(CurrentOrder, false);
    clearLoaded();
    edtBillSeq1->setText(QStringLiteral("0"));
    edtWt->setText(QStringLiteral("0"));
    edtItemCd->clear();
    edtItemNm->clear();
}

void TfrmGeneral_Rib_StripF::Panel7Click()
{
    TfrmImsiList picker(this);
    if (ExecModal(&picker) != QDialog::Accepted || CurrentOrder.mp_ymd.isEmpty())
        return;
    // The chosen carcass is not the one whose TAG the field shows: the field is emptied, so that the save closes
    // no other carcass's tag.
    TagNo_Edit->clear();
    loadLine(CurrentOrder.mp_ymd, CurrentOrder.mp_no, CurrentOrder.mp_seq, CurrentOrder.meat_no);
}

void TfrmGeneral_Rib_StripF::Panel13Click() { CompleteTagNo(TagNo_Edit, this); }

void TfrmGeneral_Rib_StripF::TagNo_EditKeyDown() { LoadCarcassByTag(TagNo_Edit->text().trimmed()); }

void TfrmGeneral_Rib_StripF::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { LoadCarcassByTag(tag); });
}

void TfrmGeneral_Rib_StripF::btBillSeqClick()
{
    OpenButList(this, QStringLiteral("01"), QStringLiteral("1"));
    TagNo_Edit->setFocus();
}

void TfrmGeneral_Rib_StripF::SpeedButton1Click() { Scale->WtPortSetting(); }

void TfrmGeneral_Rib_StripF::SpeedButton2Click() { ReopenTagPort(*ComPortTAG); }

void TfrmGeneral_Rib_StripF::btOrderClick() { btnSavePrint->setEnabled(true); }

void TfrmGeneral_Rib_StripF::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmGeneral_Rib_StripF::canClose() { return AskYesNo(QStringLiteral("[일반갈비작업]을 끝내시겠습니까 ?")); }

void TfrmGeneral_Rib_StripF::closeEvent(QCloseEvent *e)
{
    closeStation(e, m_closing, [this] { return canClose(); }, [this] { FormClose(); });
}

void TfrmGeneral_Rib_StripF::FormClose() { closePorts(ComPortTAG, ComPortWt); }
