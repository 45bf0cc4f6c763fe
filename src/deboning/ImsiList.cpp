/*
 * The carcass picker lists today's deboning orders of the station's plant and lets the operator
 * choose one. The constructor builds the grid and loads it through FormShow, which calls
 * LoadTodayOrders and keeps the rows in Orders, so grid row i is Orders[i]. Confirming, by button,
 * double-click or a scripted carcass number, copies that row's date, number, sequence and carcass
 * number into the shared CurrentOrder and accepts the dialog. The caller reads CurrentOrder only
 * after an accepted result.
 */
#include "deboning/ImsiList.h"
#include "common/TouchWidgets.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "deboning/OrderListSql.h"
#include "platform/Database.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

// Kept as a free function so that the picker and the completion screen show the same state names
// for work_yn.
QString OrderStateText(const QString &workYn)
{
    return ListGrid::orderStateName(workYn);
}

// rows is cleared first, so on a failed query the caller gets false, the error text and an empty
// list.
bool LoadTodayOrders(const QString &coop, const QString &ymd, QList<TodayOrderRow> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(Db::connection());
    // High precision returns numeric columns as exact text, so Weight::fromDb reads weights
    // without rounding through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Column order matters: species 0, item name 1, carcass number 2, work_yn 3, grade name 4,
    // then the ten figure columns from 5. EXISTS keeps only lines whose item has an applied
    // plntitem row.
    q.prepare(QStringLiteral(
        "SELECT %1, o.item_nm, o.meat_no, o.work_yn, readpum('60', o.grade), %2"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.product = '01' AND o.bill_gbn = '1'"
        " AND EXISTS (SELECT 1 %3) ORDER BY o.mp_ymd, o.mp_no, o.grade, o.mp_seq")
                  .arg(OrderListSql::speciesColumn(), OrderListSql::figureColumns(), OrderListSql::AppliedItem));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        TodayOrderRow r;
        r.nm_livestock = q.value(0).toString();
        r.item_nm = q.value(1).toString();
        r.meat_no = q.value(2).toInt();
        r.work_yn = q.value(3).toString();
        r.grade_name = q.value(4).toString();
        // The figure columns start at 5, right after the grade name; moving a column in the SELECT
        // shifts every index read here.
        OrderListSql::readFigures(q, 5, r);
        rows->append(r);
    }
    return true;
}

TfrmImsiList::TfrmImsiList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmImsiList"));
    setWindowTitle(QStringLiteral("지육자료"));
    QFont f = StationFont(18);
    setFont(f);
    resize(1000, 600);

    // The titles follow the Col enum in order, so a title added here needs a matching enum entry.
    Rgrd = ListGrid::grid(this, "Rgrd",
                          QStringList{QStringLiteral("축종"), QStringLiteral("품명")} + ListGrid::carcassTitles() +
                              QStringList{QStringLiteral("Tag수"), QStringLiteral("coop"), QStringLiteral("mp_ymd"),
                                          QStringLiteral("mp_no"), QStringLiteral("nm_cost"), QStringLiteral("mp_seq")});
    // Columns from C_Coop onward hold the order's keys and stay hidden.
    ListGrid::hideFrom(Rgrd, C_Coop);

    const QSize touch(0, 56);
    const ListGrid::StepButtons steps =
        ListGrid::stepButtons(this, ListGrid::Steps::UpDown, touch, {&btnFirst, &btnPre, &btnNext, &btnLast});
    btnSearch = TouchButton(this, "btnSearch", QStringLiteral("확인"), touch);
    btnStripList = TouchButton(this, "btnStripList", QStringLiteral("취소"), touch);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast, btnSearch, btnStripList})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(buttons);

    // The four step buttons only move the grid selection; nothing is loaded again.
    ListGrid::connectSteps(steps, this, [this](int delta) { moveSelection(delta); });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmImsiList::btnSearchClick);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmImsiList::btnStripListClick);
    // A double-click confirms just as 확인 does.
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, [this] { btnSearchClick(); });

    FormShow();
}

void TfrmImsiList::FormShow()
{
    QString err;
    // Today's date is formatted as yyyyMMdd to match mp_ymd. The grid is filled even when loading
    // fails, so a failure shows an empty grid and then the error.
    const bool ok = LoadTodayOrders(Coop, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), &Orders, &err);
    Rgrd->setRowCount(int(Orders.size()));
    for (int r = 0; r < Orders.size(); ++r) {
        const TodayOrderRow &o = Orders[r];
        ListGrid::setRow(Rgrd, r,
                         QStringList{o.nm_livestock, o.item_nm} +
                             ListGrid::carcassCells(o.meat_no, OrderStateText(o.work_yn), o.grade_name, o.ice_cd,
                                                    o.cnt_item, o.weg_item, o.work_qty) +
                             QStringList{QString::number(o.tag_count), o.coop, o.mp_ymd, QString::number(o.mp_no),
                                         o.nm_cost, QString::number(o.mp_seq)});
    }
    // The first row is selected so that 확인 works at once; with no rows the current row stays -1
    // and 확인 does nothing.
    if (!Orders.isEmpty())
        Rgrd->setCurrentCell(0, 0);
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmImsiList::moveSelection(int delta) { ListGrid::moveSelection(Rgrd, int(Orders.size()), delta); }

void TfrmImsiList::btnSearchClick()
{
    const int r = Rgrd->currentRow();
    // Keeps the dialog open when no real row is current.
    if (r < 0 || r >= Orders.size())
        return;
    const TodayOrderRow &o = Orders[r];
    CurrentOrder.mp_ymd = o.mp_ymd;
    CurrentOrder.mp_no = o.mp_no;
    CurrentOrder.mp_seq = o.mp_seq;
    CurrentOrder.meat_no = o.meat_no;
    accept();
}

void TfrmImsiList::btnStripListClick() { reject(); }

// Lists every loaded carcass number and reports the button that matches the dialog's result.
ShownDialog TfrmImsiList::describe() const
{
    ShownDialog d{objectName(), windowTitle()};
    for (const TodayOrderRow &o : Orders)
        d.lines << QString::number(o.meat_no);
    d.answer = result() == QDialog::Accepted ? QStringLiteral("확인") : QStringLiteral("취소");
    return d;
}

// Takes the first row whose carcass number equals the answer. For example, "1234" with a row of
// carcass 1234 selects that row and accepts, while "abc" or a number with no row cancels.
void TfrmImsiList::applyScriptedAnswer(const QString &answer)
{
    bool number = false;
    const int meat = answer.toInt(&number);
    if (number)
        for (int r = 0; r < Orders.size(); ++r)
            if (Orders[r].meat_no == meat) {
                Rgrd->setCurrentCell(r, 0);
                btnSearchClick();
                return;
            }
    btnStripListClick();
}
