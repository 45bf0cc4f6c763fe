/*
 * Screen listing one date's military deboning orders in work. Picking a row copies it into the
 * shared CurrentOrder, rechecks its stored state and item, and asks the dispatcher to open the
 * station. The constructor builds the widgets, then FormCreate sets today's date and loads the
 * saved column widths. The first show runs FormActivate, which maximises the parent and searches.
 * Orders mirrors the grid row by row, and the grid carries one extra empty row after them.
 */
#include "deboning/Soldier_OrderF.h"
#include "common/CalcF.h"
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "deboning/ImsiList.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Layout kind under which this grid's column widths are saved and loaded.
const int LayoutKind = 3;

}

TfrmSoldier_OrderF::TfrmSoldier_OrderF(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmSoldier_OrderF"));
    setWindowTitle(QStringLiteral("군납발골지시내역조회"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    // Every top-bar button is touch-sized, 96 by 52.
    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {96, 52});
    };
    btnOrder = button("btnOrder", QStringLiteral("지시일자"));
    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", 52, QDate());
    btnSearch = button("btnSearch", QStringLiteral("조회"));
    btnStrip = button("btnStrip", QStringLiteral("발골작업"));
    btnStripList = button("btnStripList", QStringLiteral("발골내역"));
    btnClose = button("btnClose", QStringLiteral("종료"));
    auto *top = new QHBoxLayout;
    top->addWidget(btnOrder);
    top->addWidget(edtMpYmd);
    for (QPushButton *b : {btnSearch, btnStrip, btnStripList, btnClose})
        top->addWidget(b);

    // The column order must match the Col enum. Titles after the carcass columns hold raw values
    // that btnStripClick does not read back from the grid.
    Rgrd = ListGrid::grid(
        this, "Rgrd",
        QStringList{QStringLiteral("LOT 번호"), QStringLiteral("축종"), QStringLiteral("품명")} +
            ListGrid::carcassTitles() +
            QStringList{QStringLiteral("coop"), QStringLiteral("mp_ymd"), QStringLiteral("mp_no"),
                        QStringLiteral("grade"), QStringLiteral("class_cd"), QStringLiteral("butcher_nm"),
                        QStringLiteral("gakong_nm"), QStringLiteral("buy_cust_nm"), QStringLiteral("item_cd"),
                        QStringLiteral("ice_cd"), QStringLiteral("work_yn"), QStringLiteral("pum_cd"),
                        QStringLiteral("nm_cost"), QStringLiteral("mp_seq"), QStringLiteral("pum_cd1")},
        36);
    // Hides every column from C_Coop to the end, leaving the visible ones up to C_WorkQty.
    ListGrid::hideFrom(Rgrd, C_Coop);

    ListGrid::stepButtons(this, ListGrid::Steps::Ends, {96, 52}, {&btnFirst, &btnPre, &btnNext, &btnLast});
    auto *pages = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        pages->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(pages);

    connect(btnOrder, &QPushButton::clicked, this, &TfrmSoldier_OrderF::btnOrderClick);
    // Searching on a date change waits for the first show, so FormCreate's setDate does not query
    // before FormActivate runs its own search.
    connect(edtMpYmd, &QDateEdit::dateChanged, this, [this] {
        if (m_firstShow.done())
            btnSearchClick();
    });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmSoldier_OrderF::btnSearchClick);
    connect(btnStrip, &QPushButton::clicked, this, &TfrmSoldier_OrderF::btnStripClick);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmSoldier_OrderF::btnStripListClick);
    // Steps move over Orders.size() rows only, so the trailing empty row is never stepped onto.
    ListGrid::connectEndSteps({btnFirst, btnPre, btnNext, btnLast}, Rgrd, [this] { return int(Orders.size()); },
                              [this](int row) { select(row); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmSoldier_OrderF::btnCloseClick);
    // Only the visible columns, up to C_WorkQty, have their widths saved on resize.
    SaveColumnWidthsOnResize(Rgrd, LayoutKind, FirstColumns(C_WorkQty + 1));

    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmSoldier_OrderF::FormCreate()
{
    edtMpYmd->setDate(QDate::currentDate());
    // LayoutReady is false while the saved widths load and true afterwards.
    LayoutReady = false;
    ListGrid::loadWidths(Rgrd, LayoutKind, C_WorkQty);
    LayoutReady = true;
}

void TfrmSoldier_OrderF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_firstShow.shown();
}

void TfrmSoldier_OrderF::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    btnSearchClick();
}

void TfrmSoldier_OrderF::btnOrderClick()
{
    // The keypad must return exactly eight characters; a string that QDate cannot read as
    // yyyyMMdd, such as month 13, is dropped below.
    const QString r = RunKeypad(this);
    if (r.size() != 8 || r == QLatin1String("Cancel"))
        return;
    const QDate d = QDate::fromString(r, QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return;
    edtMpYmd->setDate(d);
    btnSearchClick();
}

void TfrmSoldier_OrderF::btnSearchClick()
{
    // Grid and Orders are cleared before loading, so a failed query leaves no rows behind.
    Rgrd->setRowCount(0);
    Orders.clear();
    QString err;
    QList<SoldierOrderRow> rows;
    const bool ok = LoadSoldierOrders(Coop, edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")), &rows, &err);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    Orders = rows;
    // One row more than Orders for the trailing empty row filled at the end.
    Rgrd->setRowCount(int(Orders.size()) + 1);
    for (int r = 0; r < Orders.size(); ++r) {
        const SoldierOrderRow &o = Orders[r];
        ListGrid::setRow(Rgrd, r,
                         QStringList{o.lot_ymd_no, o.livestock, o.item_nm} +
                             ListGrid::carcassCells(o.meat_no, OrderStateText(o.work_yn), o.grade_nm, o.ice_cd,
                                                    o.cnt_item, o.weg_item, o.work_qty) +
                             QStringList{o.coop, o.mp_ymd, QString::number(o.mp_no), o.grade, o.class_cd,
                                         o.butcher_nm, o.gakong_nm, o.buy_cust_nm, o.item_cd, o.ice_cd, o.work_yn,
                                         o.pum_cd, o.nm_cost, QString::number(o.mp_seq), QString()});
    }
    ListGrid::emptyRow(Rgrd, int(Orders.size()));
    Rgrd->setCurrentCell(0, 0);
    // Both work buttons are disabled when the date has no orders.
    btnStrip->setEnabled(!Orders.isEmpty());
    btnStripList->setEnabled(!Orders.isEmpty());
}

void TfrmSoldier_OrderF::btnStripClick()
{
    // No selection, or the trailing empty row, does nothing.
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Orders.size())
        return;
    const SoldierOrderRow &o = Orders[r];
    // CurrentOrder is filled before the checks below, so it holds the selected line even when the
    // station is then refused.
    CurrentOrder.coop = o.coop;
    CurrentOrder.mp_ymd = o.mp_ymd;
    CurrentOrder.mp_no = o.mp_no;
    CurrentOrder.mp_seq = o.mp_seq;
    CurrentOrder.meat_no = o.meat_no;
    CurrentOrder.grade = o.grade;
    CurrentOrder.grade_nm = o.grade_nm;
    CurrentOrder.pum_cd = o.pum_cd;
    CurrentOrder.class_cd = o.class_cd;
    CurrentOrder.lot_ymd_no = o.lot_ymd_no;
    CurrentOrder.item_cd = o.item_cd;
    CurrentOrder.nm_cost = o.nm_cost;
    CurrentOrder.buy_cust_nm = o.buy_cust_nm;
    CurrentOrder.butcher_nm = o.butcher_nm;
    CurrentOrder.gakong_nm = o.gakong_nm;
    CurrentOrder.cnt_item = o.cnt_item;
    CurrentOrder.weg_item = o.weg_item;
    CurrentOrder.work_qty = o.work_qty;

    QString workYn, err;
    bool found = false;
    // The state is read again because the list may be stale: the line may have been removed or its
    // state changed since the search.
    if (!ReadOrderState(o.coop, o.mp_ymd, o.mp_no, o.mp_seq, &workYn, &found, &err))
        return;
    if (!found) {
        ShowMsg(QStringLiteral("자료가 없습니다."), Qt::black);
        return;
    }
    // Only lines still in work ('P') may be deboned.
    if (workYn != QLatin1String("P")) {
        ShowMsg(QStringLiteral("현재 선택한 품목에 대해서 작업을 할 수 없습니다."), Qt::red,
                QStringLiteral("감독관님께 문의 바랍니다."), Qt::red);
        return;
    }
    bool usable = false;
    if (!OrderedItemUsable(o.item_cd, &usable, &err))
        return;
    // An item without an applicable grouped row in plntitem stops the station from opening.
    if (!usable) {
        ShowMsg(QStringLiteral("읽은 TAG 내용이 없습니다."), Qt::black);
        return;
    }
    // The dispatcher opens the station by this name; it works on the CurrentOrder set above.
    Q_EMIT openScreen(QStringLiteral("Soldier_StripF"));
}

void TfrmSoldier_OrderF::btnStripListClick() { Q_EMIT openScreen(QStringLiteral("Strip_List")); }

// Selection is bounded by Orders.size(), not the grid's row count.
void TfrmSoldier_OrderF::select(int row) { ListGrid::selectRow(Rgrd, int(Orders.size()), row); }


void TfrmSoldier_OrderF::btnCloseClick() { CloseScreenWindow(this); }

