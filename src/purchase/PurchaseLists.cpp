/*
 * Reads and deletes the two purchase lists' rows: domestic lines in plnt105 and imported cartons
 * in plnt106, each for one date under the shared date, sent-state and optional work-number
 * filters. Reads fill caller-owned lists, counts go through intOf, and deletes build one key map
 * per row and hand them to deleteRows, which runs them in a single transaction. Every statement
 * binds the login plant `Coop`, and each delete also repeats the conditions that make a row
 * deletable, so a row changed since it was listed is left alone.
 */
#include "purchase/PurchaseLists.h"
#include "common/DMF.h"
#include "common/MPLIB_Routines.h"
#include "platform/Database.h"
#include "purchase/PurchaseSql.h"

#include <QSqlQuery>
#include <QVariantMap>

using PurchaseSql::run;

namespace {
std::optional<int> intOf(const QString &sql, const QVariantMap &values, QString *error)
{
    // Runs on the program's shared connection; the result is empty when the statement fails, with
    // the reason left in `error`.
    return PurchaseSql::intOf(Db::connection(), sql, values, error);
}

// The state filter as a condition on plnt105.
QString stateCondition(PurchaseLists::LineState s)
{
    // Each state adds one condition to the WHERE clause. CountAnimals and ReadLines share it, so
    // the count and the list agree on what a state means.
    switch (s) {
    case PurchaseLists::LineState::Received: return QStringLiteral(" AND work_yn = 'Y'");
    case PurchaseLists::LineState::NotReceived: return QStringLiteral(" AND work_yn = 'N'");
    case PurchaseLists::LineState::Unregistered: return QStringLiteral(" AND rmk = 'N'");
    }
    // Reached only for a value outside the three enumerators; no condition is added then.
    return QString();
}

QString sentValue(bool sent) { return sent ? QStringLiteral("Y") : QStringLiteral("N"); }

// The filters both lists share: the date and the sent state, and the work number when asked; adds the work-number
// condition to `sql` and gives the values.
QVariantMap listValues(const PurchaseLists::ListFilter &f, QString &sql)
{
    // `trans` is always bound. It filters on the uploaded rows ("Y") or the unsent ones ("N"),
    // never on both.
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), f.ymd},
                  {QStringLiteral("trans"), sentValue(f.sent)}};
    // The work-number condition is appended here, so callers must add their own conditions before
    // this call and ORDER BY after it.
    if (f.byWorkNo) {
        sql += QStringLiteral(" AND work_no = :work_no");
        v.insert(QStringLiteral("work_no"), f.workNo);
    }
    return v;
}

// Deletes each row by its key with `sql`: one transaction, NotDeletable when no row went.
PurchaseLists::DeleteResult deleteRows(const QString &sql, const QList<QVariantMap> &keys)
{
    using PurchaseLists::DeleteResult;
    // `kind` starts as Failed, so every early return below reports a failure with the engine's
    // text.
    DeleteResult r;
    DbTransaction tx;
    // A failed begin returns before any statement runs.
    if (!tx.begin(&r.engineText))
        return r;
    for (const QVariantMap &key : keys) {
        Db::Statement q(tx.db());
        // The first failing statement stops the loop. The transaction is not committed, and
        // `lines` keeps only the rows counted so far.
        if (!run(q, sql, key, &r.engineText))
            return r;
        // The counts add up across keys. Three keys where only one row still matches give lines =
        // 1 and still end as Deleted.
        r.lines += q.numRowsAffected();
    }
    // Zero rows is not treated as success. An empty key list also ends here, and no commit is
    // made.
    if (r.lines == 0) {
        r.kind = DeleteResult::NotDeletable;
        return r;
    }
    if (!tx.commit(&r.engineText))
        return r;
    r.kind = DeleteResult::Deleted;
    return r;
}
}

namespace PurchaseLists {

bool ReadLines(const LineFilter &f, QList<ListedLine> &lines, QString *error)
{
    // Cleared first, so after a failed read the caller gets an empty list rather than stale rows.
    lines.clear();
    QString sql = QStringLiteral(
        "SELECT barcode, class_cd, rmk, buy_seq, readcust(cust_cd, '1'), readpum('09', pum_cd), readitem(item_cd),"
        " item_cd, grade1, grade2, sex, weg_item, butcher_ymd, ice_cd, limit_ymd, wonsan, buy_ymd, buy_no, work_yn,"
        " trans_yn, work_no, cust_cd FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1'"
        " AND trans_yn = :trans");
    sql += stateCondition(f.state);
    // Called after the state condition and before ORDER BY, because it appends the work-number
    // condition to `sql`.
    const QVariantMap v = listValues(f, sql);
    sql += QStringLiteral(" ORDER BY buy_ymd, buy_no, buy_seq, barcode");
    Db::Statement q(Db::connection());
    if (!run(q, sql, v, error))
        return false;
    while (q.next()) {
        ListedLine l;
        // The reads follow the SELECT's column order one by one. Adding or moving a column means
        // changing both places together.
        int i = 0;
        l.barcode = q.value(i++).toString();
        l.classCd = q.value(i++).toString();
        l.rmk = q.value(i++).toString();
        l.buySeq = q.value(i++).toInt();
        l.custNm = q.value(i++).toString();
        l.pumNm = q.value(i++).toString();
        l.itemNm = q.value(i++).toString();
        l.itemCd = q.value(i++).toString();
        l.grade1 = q.value(i++).toString();
        l.grade2 = q.value(i++).toString();
        l.sex = q.value(i++).toString();
        l.weight = Weight::fromDb(q.value(i++));
        l.butcherYmd = q.value(i++).toString();
        l.iceCd = q.value(i++).toString();
        l.limitYmd = q.value(i++).toString();
        l.wonsan = q.value(i++).toString();
        l.buyYmd = q.value(i++).toString();
        l.buyNo = q.value(i++).toInt();
        l.workYn = q.value(i++).toString();
        l.transYn = q.value(i++).toString();
        l.workNo = q.value(i++).toInt();
        l.custCd = q.value(i++).toString();
        lines << l;
    }
    // A supplier missing from the purchase list is named by its customer row.
    for (ListedLine &l : lines)
        if (l.custNm.isEmpty())
            l.custNm = ReadCustName(l.custCd);
    return true;
}

std::optional<int> CountAnimals(const QString &ymd, LineState state, QString *error)
{
    // Counts distinct class_cd for the date and state only. The work number and sent state are
    // ignored, so the figure can cover rows the grid does not show.
    return intOf(QStringLiteral("SELECT COUNT(DISTINCT class_cd) FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd"
                                " AND bill_gbn = '1'") +
                     stateCondition(state),
                 {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
}

namespace {
// Deletes each line by its key while it is valid, not received and still in the sent state it was listed in.
DeleteResult deleteLines(const QList<ListedLine> &lines)
{
    // The listed `transYn` becomes part of the key, so a line uploaded after it was listed no
    // longer matches and is not deleted.
    QList<QVariantMap> keys;
    for (const ListedLine &l : lines)
        keys << QVariantMap{{QStringLiteral("coop"), Coop},
                            {QStringLiteral("ymd"), l.buyYmd},
                            {QStringLiteral("no"), l.buyNo},
                            {QStringLiteral("seq"), l.buySeq},
                            {QStringLiteral("code"), l.barcode},
                            {QStringLiteral("trans"), l.transYn}};
    // work_yn = 'N' is checked in the statement itself, so a line received after listing is
    // counted as not deleted.
    return deleteRows(QStringLiteral("DELETE FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd AND buy_no = :no"
                                     " AND buy_seq = :seq AND barcode = :code AND bill_gbn = '1' AND work_yn = 'N'"
                                     " AND trans_yn = :trans"),
                      keys);
}
}

DeleteResult DeleteLine(const ListedLine &line)
{
    return deleteLines({line});
}

DeleteResult DeleteListedLines(const QList<ListedLine> &listed)
{
    // Lines already marked received are dropped before the delete. If all of them are received,
    // the empty key list ends as NotDeletable.
    QList<ListedLine> open;
    for (const ListedLine &l : listed)
        if (l.workYn != QLatin1String("Y"))
            open << l;
    return deleteLines(open);
}

// --- Imported cartons ------------------------------------------------------------------------------------

bool ReadCartons(const ImportFilter &f, QList<ListedCarton> &cartons, QString *error)
{
    cartons.clear();
    QString sql = QStringLiteral("SELECT barcode, class_cd, nation, buy_no, item_cd, weg_item, buy_ymd, tag_no,"
                                 " work_no, trans_yn FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd"
                                 " AND bill_gbn = '1' AND trans_yn = :trans");
    // No state condition applies to cartons, so only the date, sent-state and work-number filters
    // narrow the list.
    const QVariantMap v = listValues(f, sql);
    sql += QStringLiteral(" ORDER BY buy_ymd, buy_no, barcode");
    Db::Statement q(Db::connection());
    if (!run(q, sql, v, error))
        return false;
    while (q.next()) {
        ListedCarton c;
        c.barcode = q.value(0).toString();
        c.classCd = q.value(1).toString();
        c.nation = q.value(2).toString();
        c.buyNo = q.value(3).toInt();
        c.itemCd = q.value(4).toString();
        c.weight = Weight::fromDb(q.value(5));
        c.buyYmd = q.value(6).toString();
        c.tagNo = q.value(7).toString();
        c.workNo = q.value(8).toInt();
        c.transYn = q.value(9).toString();
        cartons << c;
    }
    return true;
}

std::optional<int> CountDistributionNos(const QString &ymd, QString *error)
{
    return intOf(QStringLiteral("SELECT COUNT(DISTINCT class_cd) FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd"
                                " AND bill_gbn = '1'"),
                 {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
}

DeleteResult DeleteCarton(const ListedCarton &c)
{
    // Only a carton whose tag_no is NULL or empty matches, so a tagged carton gives NotDeletable.
    return deleteRows(QStringLiteral("DELETE FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd AND buy_no = :no"
                                     " AND barcode = :code AND bill_gbn = '1' AND COALESCE(tag_no, '') = ''"),
                      {QVariantMap{{QStringLiteral("coop"), Coop},
                                   {QStringLiteral("ymd"), c.buyYmd},
                                   {QStringLiteral("no"), c.buyNo},
                                   {QStringLiteral("code"), c.barcode}}});
}

std::optional<int> NextImportWorkNo(const QString &ymd, QString *error)
{
    // This is not limited by bill_gbn or sent state. COALESCE turns "no rows" into 0, so an empty
    // date gives 1 and a largest number of 7 gives 8.
    const auto max = intOf(QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt106 WHERE coop = :coop"
                                          " AND buy_ymd = :ymd"),
                           {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
    // A failed read gives no number rather than 1, so the caller cannot reuse a work number by
    // mistake.
    if (!max)
        return std::nullopt;
    return *max + 1;
}

QString NationName(const QString &nation)
{
    // Trimmed before the comparison, so a code padded with spaces still matches. Any other code
    // gives an empty name.
    const QString n = nation.trimmed();
    if (n == QLatin1String("93"))
        return QStringLiteral("호주");
    if (n == QLatin1String("94"))
        return QStringLiteral("뉴질랜드");
    return QString();
}
}
