/*
 * The completion screen lists the deboning orders of a date with their figures and LOT numbers,
 * and moves their state between not worked, in work and complete. btnSearchClick loads Orders
 * through LoadCompleteOrders, fills the grid with a trailing blank row and sums count, weight and
 * worked weight into the total panels. It also reads the day's per-kind worked totals with
 * ReadDayTotals. RgrdClick copies the current row's keys into CurrentOrder and enables the state
 * buttons from its hidden work_yn. Each state button asks for confirmation, calls SetOrderState
 * and reloads. The grid can also go to Excel or open the strip list of the selected order.
 */
#include "deboning/Order_Complete.h"
#include "common/ClosingQuestion.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "deboning/ImsiList.h"
#include "deboning/OrderListSql.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The key under which this screen's grid widths are loaded and saved.
const int LayoutKind = 10;

using GridCells::cell;
using GridCells::thousands;
}

// rows is cleared first, so a failure returns false, the error text and an empty list.
bool LoadCompleteOrders(const QString &coop, const QString &ymd, QList<CompleteOrderRow> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Columns 0 to 12 are read by position below, so their order here must match the reads. The
    // worked weight sums the line's plnt110 quantities and is 0 when there are none.
    q.prepare(QStringLiteral(
        "SELECT %1, o.mp_no, o.item_nm, o.meat_no, o.work_yn, readpum('60', o.grade), o.ice_cd, o.cnt_item,"
        " o.weg_item, COALESCE((SELECT SUM(x.qty_item) FROM plnt110 x WHERE x.coop = o.coop AND x.mp_ymd = o.mp_ymd"
        " AND x.mp_no = o.mp_no AND x.mp_seq = o.mp_seq AND x.bill_gbn = '1'), 0), o.coop, o.mp_ymd, o.lot_ymd_no"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.bill_gbn = '1' AND o.product = '01'"
        " AND EXISTS (SELECT 1 %2) ORDER BY o.mp_ymd, o.mp_no, o.grade, o.mp_seq")
                  .arg(OrderListSql::speciesColumn(), OrderListSql::AppliedItem));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        CompleteOrderRow r;
        r.nm_livestock = q.value(0).toString();
        r.mp_no = q.value(1).toInt();
        r.item_nm = q.value(2).toString();
        r.meat_no = q.value(3).toInt();
        r.work_yn = q.value(4).toString();
        r.grade_name = q.value(5).toString();
        r.ice_cd = q.value(6).toString();
        r.cnt_item = q.value(7).toInt();
        r.weg_item = Weight::fromDb(q.value(8));
        r.work_qty = Weight::fromDb(q.value(9));
        r.coop = q.value(10).toString();
        r.mp_ymd = q.value(11).toString();
        r.lot_ymd_no = q.value(12).toString();
        rows->append(r);
    }
    return true;
}

// qty_item is summed into general for gubun '1' and military for gubun '2'; other gubun values go
// into neither. COALESCE gives zeros on a day with no rows.
bool ReadDayTotals(const QString &coop, const QString &ymd, Weight *general, Weight *military, QString *error)
{
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN gubun = '1' THEN qty_item ELSE 0 END), 0),"
        " COALESCE(SUM(CASE WHEN gubun = '2' THEN qty_item ELSE 0 END), 0)"
        " FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    // An aggregate without GROUP BY always returns one row, so a missing row counts as a failure
    // along with a failed exec.
    if (!Db::exec(q) || !q.next()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    *general = Weight::fromDb(q.value(0));
    *military = Weight::fromDb(q.value(1));
    return true;
}

// The update covers every matching line of the order number, not a single sequence. Complete moves
// only "P" lines to "Y". InWork moves any line not yet "Y" to "P". Cancel moves any line not "N"
// back to "N". Complete and InWork also set trans_yn to "N". For example, order 12 with one "P"
// line and one "Y" line: Complete changes only the first, and changed is 1. Nothing matching still
// returns true, with changed 0.
bool SetOrderState(OrderTransition t, const QString &coop, const QString &ymd, int mpNo, const QString &lot,
                   const QString &userId, int *changed, QString *error)
{
    QString set, cond;
    switch (t) {
    case OrderTransition::Complete:
        // Only an order in work is completed: one never goes from not worked to complete unseen.
        set = QStringLiteral("work_yn = 'Y', trans_yn = 'N'");
        cond = QStringLiteral(" AND work_yn = 'P'");
        break;
    case OrderTransition::InWork:
        set = QStringLiteral("work_yn = 'P', trans_yn = 'N'");
        cond = QStringLiteral(" AND work_yn <> 'Y'");
        break;
    case OrderTransition::Cancel:
        set = QStringLiteral("work_yn = 'N'");
        cond = QStringLiteral(" AND work_yn <> 'N'");
        break;
    }
    // Complete and InWork also match the LOT: a blank lot selects lines whose lot_ymd_no trims to
    // empty, and any other lot must match exactly. Cancel ignores the LOT.
    if (t != OrderTransition::Cancel)
        cond += lot.trimmed().isEmpty() ? QStringLiteral(" AND TRIM(lot_ymd_no) = ''")
                                        : QStringLiteral(" AND lot_ymd_no = :lot");
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("UPDATE plnt100 SET %1, mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
                             " AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND bill_gbn = '1' AND product = '01'%2")
                  .arg(set, cond));
    Db::bind(q, QStringLiteral(":user_id"), userId);
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    Db::bind(q, QStringLiteral(":mp_no"), mpNo);
    // :lot is bound under the same condition that put it in the query; the two tests must stay
    // alike.
    if (t != OrderTransition::Cancel && !lot.trimmed().isEmpty())
        Db::bind(q, QStringLiteral(":lot"), lot);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    // changed is optional, and callers may pass nullptr.
    if (changed)
        *changed = q.numRowsAffected();
    return true;
}

TfrmOrder_Complete::TfrmOrder_Complete(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmOrder_Complete"));
    setWindowTitle(QStringLiteral("발골작업완료"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(18);
    setFont(f);

    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {96, 52});
    };
    // Total panels are right-aligned and 44 high; their text is set in btnSearchClick.
    auto total = [this](const char *name) {
        return ListGrid::valuePanel(this, name, QString(), Qt::AlignRight | Qt::AlignVCenter, {0, 44});
    };

    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", 52, QDate());
    btnSearch = button("btnSearch", QStringLiteral("조회"));
    btnComplete = button("btnComplete", QStringLiteral("완료"));
    btnContinue = button("btnContinue", QStringLiteral("작업중"));
    btnCancel = button("btnCancel", QStringLiteral("취소"));
    btnStripList = button("btnStripList", QStringLiteral("발골내역"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("엑셀출력"));
    btnClose = button("btnClose", QStringLiteral("종료"));
    auto *top = new QHBoxLayout;
    top->addWidget(edtMpYmd);
    for (QPushButton *b : {btnSearch, btnComplete, btnContinue, btnCancel, btnStripList, SpeedButton1, btnClose})
        top->addWidget(b);

    // The titles follow the Col enum in order. The 수율 column is always left empty.
    Rgrd = ListGrid::grid(this, "Rgrd",
                          QStringList{QStringLiteral("축종"), QStringLiteral("작업번호"), QStringLiteral("품명")} +
                              ListGrid::carcassTitles() +
                              QStringList{QStringLiteral("수율"), QStringLiteral("coop"), QStringLiteral("mp_ymd"),
                                          QStringLiteral("mp_no"), QStringLiteral("work_yn"),
                                          QStringLiteral("LOT 번호")},
                          36);
    // work_yn is hidden but still read by RgrdClick, and the key columns are read by the selection
    // handlers.
    ListGrid::hideColumns(Rgrd, {C_Yield, C_Coop, C_MpYmd, C_MpNo, C_WorkYn});

    total_cnt_item_Panel = total("total_cnt_item_Panel");
    total_weg_item_Panel = total("total_weg_item_Panel");
    total_work_qty_Panel = total("total_work_qty_Panel");
    total_general_work_qty = total("total_general_work_qty");
    total_Lot_work_qty = total("total_Lot_work_qty");
    auto *totals = new QGridLayout;
    // Each total sits under its caption, in a row of captions above a row of values.
    const QList<QPair<QString, QLabel *>> totalCells = {{QStringLiteral("총수량"), total_cnt_item_Panel},
                                                        {QStringLiteral("총중량"), total_weg_item_Panel},
                                                        {QStringLiteral("총작업중량"), total_work_qty_Panel},
                                                        {QStringLiteral("일반총작업중량"), total_general_work_qty},
                                                        {QStringLiteral("LOT총작업중량"), total_Lot_work_qty}};
    for (int i = 0; i < totalCells.size(); ++i) {
        totals->addWidget(ListGrid::captionPanel(this, totalCells[i].first), 0, i);
        totals->addWidget(totalCells[i].second, 1, i);
    }

    ListGrid::stepButtons(this, ListGrid::Steps::Ends, {96, 52}, {&btnFirst, &btnPre, &btnNext, &btnLast});
    auto *pages = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        pages->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(totals);
    lay->addLayout(pages);

    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmOrder_Complete::edtMpYmdChange);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmOrder_Complete::btnSearchClick);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(btnComplete, &QPushButton::clicked, this, &TfrmOrder_Complete::btnCompleteClick);
    connect(btnContinue, &QPushButton::clicked, this, &TfrmOrder_Complete::btnContinueClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOrder_Complete::btnCancelClick);
    connect(btnStripList, &QPushButton::clicked, this, &TfrmOrder_Complete::btnStripListClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmOrder_Complete::SpeedButton1Click);
    // The end buttons work on the order count, so they never select the blank row.
    ListGrid::connectEndSteps({btnFirst, btnPre, btnNext, btnLast}, Rgrd, [this] { return int(Orders.size()); },
                              [this](int row) { moveTo(row); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmOrder_Complete::btnCloseClick);
    // Only the first C_Yield + 1 columns are saved on resize. The LOT column gets a fixed width in
    // FormCreate.
    SaveColumnWidthsOnResize(Rgrd, LayoutKind, FirstColumns(C_Yield + 1));

    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmOrder_Complete::FormCreate()
{
    // While LayoutReady is false, the dateChanged fired by setDate is ignored, and the widths
    // being applied are not saved.
    LayoutReady = false;
    edtMpYmd->setDate(QDate::currentDate());
    Rgrd->setColumnWidth(15, 127);  // LOT 번호: no stored width
    // Without Kalvor.ini the grid keeps its built-in widths.
    ListGrid::loadWidths(Rgrd, LayoutKind, C_Yield);
    LayoutReady = true;
}

void TfrmOrder_Complete::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Each show goes to m_firstShow; edtMpYmdChange waits for its done() before reloading.
    m_firstShow.shownMaximised(this);
}

void TfrmOrder_Complete::FormShow()
{
    // Loads the current date's orders and puts the keyboard focus on the grid.
    btnSearchClick();
    Rgrd->setFocus();
}

void TfrmOrder_Complete::edtMpYmdChange()
{
    // Date changes during setup or before the first show do not query.
    if (!LayoutReady || !m_firstShow.done())
        return;
    btnSearchClick();
    Rgrd->setFocus();
}

// Returns an empty string for no selection or a row without items, such as the blank row, so
// callers can trim and compare without null checks.
QString TfrmOrder_Complete::cellText(int row, int col) const
{
    const QTableWidgetItem *it = row >= 0 ? Rgrd->item(row, col) : nullptr;
    return it ? it->text() : QString();
}

void TfrmOrder_Complete::btnSearchClick()
{
    const int keep = Rgrd->currentRow();
    Rgrd->setRowCount(0);
    Orders.clear();
    // The sums start from zero on every load and cover only the rows loaded this time.
    m_sumCnt = 0;
    m_sumWeg = m_sumWork = Weight();
    const QString ymd = edtMpYmd->date().toString(QStringLiteral("yyyyMMdd"));
    QList<CompleteOrderRow> rows;
    QString err;
    const bool ok = LoadCompleteOrders(Coop, ymd, &rows, &err);
    Orders = rows;
    Rgrd->setRowCount(int(Orders.size()) + 1);
    for (int r = 0; r < Orders.size(); ++r) {
        const CompleteOrderRow &o = Orders[r];
        const QStringList texts =
            QStringList{o.nm_livestock, QString::number(o.mp_no), o.item_nm} +
            ListGrid::carcassCells(o.meat_no, OrderStateText(o.work_yn), o.grade_name, o.ice_cd, o.cnt_item,
                                   o.weg_item, o.work_qty) +
            QStringList{QString(), o.coop, o.mp_ymd, QString::number(o.mp_no), o.work_yn, o.lot_ymd_no};
        for (int c = 0; c < C_Count; ++c) {
            QTableWidgetItem *it = cell(texts[c]);
            if (c == C_Livestock || c == C_State || c == C_Grade || c == C_Ice)
                it->setTextAlignment(Qt::AlignCenter);
            else if (c == C_MpNoShown || c == C_MeatNo || c == C_Cnt || c == C_Weg || c == C_WorkQty)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Rgrd->setItem(r, c, it);
        }
        m_sumCnt += o.cnt_item;
        m_sumWeg = m_sumWeg + o.weg_item;
        m_sumWork = m_sumWork + o.work_qty;
    }
    ListGrid::emptyRow(Rgrd, int(Orders.size()));
    // On failure the total panels keep their previous text, and the day totals are not read.
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    // The old row index is clamped to the new row count, so a row past the end lands on the blank
    // row.
    Rgrd->setCurrentCell(qBound(0, keep, Rgrd->rowCount() - 1), 0);
    // A trailing space keeps right-aligned figures off the panel edge.
    total_cnt_item_Panel->setText(thousands(QString::number(m_sumCnt)) + QLatin1Char(' '));
    total_weg_item_Panel->setText(thousands(m_sumWeg.toString(2)) + QLatin1Char(' '));
    total_work_qty_Panel->setText(thousands(m_sumWork.toString(2)) + QLatin1Char(' '));
    RgrdClick();

    Weight general, military;
    // The day totals come from a separate query; its failure leaves only these two panels stale.
    if (!ReadDayTotals(Coop, ymd, &general, &military, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    total_general_work_qty->setText(thousands(general.toString(2)) + QLatin1Char(' '));
    total_Lot_work_qty->setText(thousands(military.toString(2)) + QLatin1Char(' '));
}

void TfrmOrder_Complete::RgrdClick()
{
    const int r = Rgrd->currentRow();
    // CurrentOrder changes only for a real order row, so the blank row keeps the last order
    // chosen.
    if (!cellText(r, C_Livestock).trimmed().isEmpty()) {
        CurrentOrder.coop = cellText(r, C_Coop).trimmed();
        CurrentOrder.mp_ymd = cellText(r, C_MpYmd).trimmed();
        CurrentOrder.mp_no = cellText(r, C_MpNo).toInt();
    }
    const QString yn = cellText(r, C_WorkYn).trimmed();
    // "P" enables 완료 and 취소, "Y" enables only 취소, and anything else enables only 작업중. On the blank
    // row work_yn is empty, so 작업중 is enabled, and transition's row check stops it.
    btnComplete->setEnabled(yn == QLatin1String("P"));
    btnContinue->setEnabled(yn != QLatin1String("Y") && yn != QLatin1String("P"));
    btnCancel->setEnabled(yn == QLatin1String("Y") || yn == QLatin1String("P"));
}

void TfrmOrder_Complete::transition(OrderTransition t)
{
    const int r = Rgrd->currentRow();
    if (r < 0 || r >= Orders.size())
        return;
    // The LOT text is passed untrimmed; SetOrderState trims it only to decide whether it is blank.
    const QString lot = cellText(r, C_Lot);
    QString line1, line2;
    switch (t) {
    case OrderTransition::Complete:
        line1 = QStringLiteral("LOT번호 [ ") + lot.trimmed() + QStringLiteral(" ]의  ");
        line2 = QStringLiteral("발골작업을 완료하시겠습니까 ?");
        break;
    case OrderTransition::InWork:
        line1 = QStringLiteral("LOT번호 [ ") + lot.trimmed() + QStringLiteral(" ]의  ");
        line2 = QStringLiteral("작업중으로을 하시겠습니까 ?");
        break;
    case OrderTransition::Cancel:
        // The cancel question shows the work number, because Cancel does not match on the LOT.
        line1 = QStringLiteral("Lot 번호 [ ") + cellText(r, C_MpNoShown).trimmed() + QStringLiteral(" ]의  ");
        line2 = QStringLiteral("발골작업을 취소 하시겠습니까 ?");
        break;
    }
    if (!AskYesNo(line1, line2))
        return;
    QString err;
    // The number comes from the shown work-number column and the plant from the station's Coop. No
    // count of changed rows is asked for, and the reload shows the outcome.
    if (!SetOrderState(t, Coop, cellText(r, C_MpYmd).trimmed(), cellText(r, C_MpNoShown).trimmed().toInt(), lot,
                       UserId, nullptr, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    btnSearchClick();
}

void TfrmOrder_Complete::btnCompleteClick() { transition(OrderTransition::Complete); }
void TfrmOrder_Complete::btnContinueClick() { transition(OrderTransition::InWork); }
void TfrmOrder_Complete::btnCancelClick() { transition(OrderTransition::Cancel); }

void TfrmOrder_Complete::btnStripListClick()
{
    const int r = Rgrd->currentRow();
    // The keys come from the hidden columns of the current row; the opened screen reads them from
    // CurrentOrder.
    CurrentOrder.coop = cellText(r, C_Coop).trimmed();
    CurrentOrder.mp_ymd = cellText(r, C_MpYmd).trimmed();
    CurrentOrder.mp_no = cellText(r, C_MpNo).toInt();
    Q_EMIT openScreen(QStringLiteral("Strip_List"));
}

void TfrmOrder_Complete::SpeedButton1Click()
{
    ExcelExport x(windowTitle());
    // toSheet writes the order rows up to C_WorkQty and returns the row where the totals go.
    const int totalRow = ListGrid::toSheet(x, Rgrd, C_WorkQty, int(Orders.size()));
    // The totals go under the count, weight and worked-weight columns, sheet columns 8 to 10.
    x.cell(totalRow, 8, QString::number(m_sumCnt));
    x.cell(totalRow, 9, m_sumWeg.toString(2));
    x.cell(totalRow, 10, m_sumWork.toString(2));
    x.columnFormat(8, XlWholeNumbers, XlAlign::Right, totalRow);
    x.columnFormat(9, XlTwoDecimals, XlAlign::Right, totalRow);
    x.columnFormat(10, XlTwoDecimals, XlAlign::Right, totalRow);
    // Alignments for the first seven sheet columns, in grid order: species, work number, item
    // name, carcass number, state, grade and ice.
    const XlAlign aligns[7] = {XlAlign::Center, XlAlign::Right,  XlAlign::Left,  XlAlign::Right,
                               XlAlign::Center, XlAlign::Center, XlAlign::Center};
    for (int c = 0; c < 7; ++c)
        x.columnAlignment(c + 1, aligns[c], totalRow);
    x.show();
}

void TfrmOrder_Complete::moveTo(int row)
{
    // selectRow is given the order count, so the target row stays within the real orders.
    ListGrid::selectRow(Rgrd, int(Orders.size()), row);
    // The buttons and the current order follow the selection as they do on a row click.
    RgrdClick();
}


void TfrmOrder_Complete::btnCloseClick() { CloseScreenWindow(this); }
