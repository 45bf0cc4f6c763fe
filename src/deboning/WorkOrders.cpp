/*
 * Reads and changes deboning work orders and their tag bindings through the shared Db connection.
 * LoadWorkOrders lists a date's order lines with figures read by OrderListSql, and LoadBindings
 * lists one line's bindings. BindTagToOrder, CancelBinding and DeleteWorkOrder write plnt101 and
 * plnt100. Bindings are not deleted: cancelling sets bill_gbn to '2', and the queries that look
 * for valid rows filter on bill_gbn '1'. BindTagToOrder and DeleteWorkOrder each run in a
 * DbTransaction, while LoadWorkOrders, LoadBindings and CancelBinding each run a single statement.
 */
#include "deboning/WorkOrders.h"
#include "deboning/OrderListSql.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// Fixed ORDER BY texts; the key only picks one of them.
const char *const SortClauses[WorkOrderSortKeys] = {
    "o.mp_ymd, o.mp_no, o.mp_seq",
    "butcher_name, o.mp_ymd, o.mp_no, o.mp_seq",
    "o.meat_no, o.mp_ymd, o.mp_no, o.mp_seq",
    "o.grade, o.mp_ymd, o.mp_no, o.mp_seq",
};

// Lock scope of one order line: the four key parts joined by '|'. For example, coop C, mp_no 3 and
// mp_seq 2 give "C|<ymd>|3|2". BindTagToOrder locks it, so two binds on the same line take turns
// reading the next binding number.
QString lineScope(const WorkOrderRow &o)
{
    return QStringLiteral("%1|%2|%3|%4").arg(o.coop, o.mp_ymd).arg(o.mp_no).arg(o.mp_seq);
}

// Binds the four key columns of an order line; the statements passed here all use these four
// placeholders.
void bindLine(QSqlQuery &q, const WorkOrderRow &o)
{
    Db::bind(q, QStringLiteral(":coop"), o.coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), o.mp_ymd);
    Db::bind(q, QStringLiteral(":mp_no"), o.mp_no);
    Db::bind(q, QStringLiteral(":mp_seq"), o.mp_seq);
}
}

// worked < carcass is false when the carcass weight is zero, so any worked weight then gives "완료".
// Worked 35 of 100 gives "작업중".
QString WorkState(Weight worked, Weight carcass)
{
    if (worked.isZero())
        return QStringLiteral("미작업");
    return worked < carcass ? QStringLiteral("작업중") : QStringLiteral("완료");
}

bool LoadWorkOrders(const QString &coop, const QString &ymd, int sortKey, QList<WorkOrderRow> *rows, QString *error)
{
    // A key outside 0..3 falls back to date-and-number order instead of failing. The ORDER BY text
    // comes only from SortClauses, so the key itself never reaches the SQL.
    if (sortKey < 0 || sortKey >= WorkOrderSortKeys)
        sortKey = 0;
    QSqlQuery q(Db::connection());
    // HighPrecision returns numeric columns as exact text rather than rounding them to double
    // before readFigures converts them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
        "SELECT %1,"
        " COALESCE((SELECT c.cust_nm FROM plntcust c WHERE c.cust_cd = o.butcher_nm AND c.cust_key = '1'), '') AS butcher_name,"
        " o.meat_no, o.grade,"
        " COALESCE((SELECT m.nm_head_l FROM plntcomm m WHERE m.ds_head = '60' AND m.cd_head = o.grade), '') AS grade_name,"
        " %2, o.class_cd, o.lot_ymd_no"
        " FROM plnt100 o"
        " WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.bill_gbn = '1' AND o.product = '01'"
        " AND EXISTS (SELECT 1 %3)"
        " ORDER BY %4")
                  .arg(OrderListSql::speciesColumn(), OrderListSql::figureColumns(), OrderListSql::AppliedItem,
                       QLatin1String(SortClauses[sortKey])));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    // On failure nothing has been appended to rows.
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        WorkOrderRow r;
        r.nm_livestock = q.value(0).toString();
        r.butcher_name = q.value(1).toString();
        r.meat_no = q.value(2).toInt();
        r.grade = q.value(3).toString();
        r.grade_name = q.value(4).toString();
        // The figure columns fill result positions 5 to 14, so class_cd and lot_ymd_no follow at
        // 15 and 16. Any change in the number of figure columns shifts both of these indices.
        OrderListSql::readFigures(q, 5, r);
        r.class_cd = q.value(15).toString();
        r.lot_ymd_no = q.value(16).toString();
        rows->append(r);
    }
    return true;
}

bool LoadBindings(const WorkOrderRow &order, QList<TagBinding> *tags, QString *error)
{
    QSqlQuery q(Db::connection());
    // meat_no narrows the line to its carcass, and ordering by mp_seq1 lists the bindings in the
    // order they were made.
    q.prepare(QStringLiteral(
        "SELECT tag_no, mp_seq, work_yn FROM plnt101 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
        " AND mp_seq = :mp_seq AND meat_no = :meat_no AND bill_gbn = '1' ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1"));
    bindLine(q, order);
    Db::bind(q, QStringLiteral(":meat_no"), order.meat_no);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next())
        tags->append(TagBinding{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    return true;
}

BindResult BindTagToOrder(const WorkOrderRow &order, const QString &tagNo, const QString &userId, QString *error,
                          QSqlDatabase db)
{
    // The transaction runs on the given db, and every query below is built on that same db so that
    // it belongs to the transaction.
    DbTransaction tx(db);
    // Locks in one order (tag, then carcass): the open-binding test and the binding number hold until commit.
    if (!tx.begin(error) || !tx.lockScope(QStringLiteral("plnt101.tag"), order.coop + QLatin1Char('|') + tagNo, error)
        || !tx.lockScope(QStringLiteral("plnt101"), lineScope(order), error))
        return BindResult::Failed;
    QSqlQuery open(db);
    open.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM plnt101 WHERE coop = :coop AND tag_no = :tag_no AND bill_gbn = '1' AND work_yn = 'N'"));
    Db::bind(open, QStringLiteral(":coop"), order.coop);
    Db::bind(open, QStringLiteral(":tag_no"), tagNo);
    if (!Db::exec(open) || !open.next()) {
        *error = Db::failureText(open.lastError());
        return BindResult::Failed;
    }
    // A valid open binding of this tag on any order of the plant refuses the bind. The function
    // returns before commit, and nothing is written.
    if (open.value(0).toInt() > 0)
        return BindResult::TagStillOpen;
    QSqlQuery seq(db);
    // The next binding number is counted over all rows of the line, cancelled ones included, so a
    // cancelled number is not handed out again. Rows 1, 2 (cancelled) and 3 give 4; an empty line
    // gives 1.
    seq.prepare(QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) + 1 FROM plnt101 WHERE coop = :coop"
                               " AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"));
    bindLine(seq, order);
    if (!Db::exec(seq) || !seq.next() || seq.value(0).toInt() <= 0) {
        *error = Db::failureText(seq.lastError());
        return BindResult::Failed;
    }
    QSqlQuery ins(db);
    // A new binding starts open (work_yn 'N') and valid (bill_gbn '1'), which is exactly what the
    // open-tag test above counts.
    ins.prepare(QStringLiteral(
        "INSERT INTO plnt101 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, meat_no, bill_gbn, tag_no, work_yn, user_id, work_dt)"
        " VALUES (:coop, :mp_ymd, :mp_no, :mp_seq, :mp_seq1, :meat_no, '1', :tag_no, 'N', :user_id, sysdate())"));
    bindLine(ins, order);
    Db::bind(ins, QStringLiteral(":mp_seq1"), seq.value(0).toInt());
    Db::bind(ins, QStringLiteral(":meat_no"), order.meat_no);
    Db::bind(ins, QStringLiteral(":tag_no"), tagNo);
    Db::bind(ins, QStringLiteral(":user_id"), userId);
    if (!Db::exec(ins)) {
        *error = Db::failureText(ins.lastError());
        return BindResult::Failed;
    }
    // A failed commit reports Failed even though the insert ran.
    return tx.commit(error) ? BindResult::Bound : BindResult::Failed;
}

bool CancelBinding(const WorkOrderRow &order, int mpSeq, const QString &tagNo, const QString &userId, QString *error)
{
    QSqlQuery q(Db::connection());
    // Marks the row bill_gbn '2' with the user and time instead of deleting it. Only a valid open
    // binding matches, and the function still returns true when no row matched.
    q.prepare(QStringLiteral(
        "UPDATE plnt101 SET bill_gbn = '2', mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
        " AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq AND tag_no = :tag_no"
        " AND bill_gbn = '1' AND work_yn = 'N'"));
    Db::bind(q, QStringLiteral(":user_id"), userId);
    // coop and the tag are trimmed, mp_ymd is not. The seq comes from mpSeq, such as a
    // TagBinding's mp_seq, not from order.mp_seq.
    Db::bind(q, QStringLiteral(":coop"), order.coop.trimmed());
    Db::bind(q, QStringLiteral(":mp_ymd"), order.mp_ymd);
    Db::bind(q, QStringLiteral(":mp_no"), order.mp_no);
    Db::bind(q, QStringLiteral(":mp_seq"), mpSeq);
    Db::bind(q, QStringLiteral(":tag_no"), tagNo.trimmed());
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    return true;
}

bool DeleteWorkOrder(const WorkOrderRow &order, const QString &userId, bool *deleted, QString *error)
{
    *deleted = false;
    QSqlDatabase db = Db::connection();
    DbTransaction tx(db);
    // Trimmed copy of the key, used by both statements so that the delete and the cancel name the
    // same line.
    WorkOrderRow o = order;
    o.coop = o.coop.trimmed();
    o.mp_ymd = o.mp_ymd.trimmed();
    if (!tx.begin(error))
        return false;
    QSqlQuery del(db);
    // The output test is inside the DELETE, so it sees the rows as they are when the delete runs.
    // The line goes only while the valid qty_item of its plnt110 rows sums to zero or less; no
    // rows count as zero.
    del.prepare(QStringLiteral(
        "DELETE FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"
        " AND bill_gbn = '1' AND COALESCE((SELECT SUM(x.qty_item) FROM plnt110 x WHERE x.coop = plnt100.coop"
        " AND x.mp_ymd = plnt100.mp_ymd AND x.mp_no = plnt100.mp_no AND x.mp_seq = plnt100.mp_seq"
        " AND x.bill_gbn = '1'), 0) <= 0"));
    bindLine(del, o);
    if (!Db::exec(del)) {
        *error = Db::failureText(del.lastError());
        return false;
    }
    if (del.numRowsAffected() <= 0)
        return true;  // rolled back: nothing to do
    // Its open bindings are cancelled with it, so no tag stays blocked by a deleted order.
    QSqlQuery tags(db);
    tags.prepare(QStringLiteral(
        "UPDATE plnt101 SET bill_gbn = '2', mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
        " AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq AND bill_gbn = '1' AND work_yn = 'N'"));
    bindLine(tags, o);
    Db::bind(tags, QStringLiteral(":user_id"), userId);
    if (!Db::exec(tags)) {
        *error = Db::failureText(tags.lastError());
        return false;
    }
    // *deleted turns true only after the commit, so a failure at any step leaves it false.
    if (!tx.commit(error))
        return false;
    *deleted = true;
    return true;
}
