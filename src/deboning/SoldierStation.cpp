/*
 * Database reads and small checks behind the military deboning screens. They cover the order list
 * of a date with each line's summed part weight, one line's stored state, the ordered item's
 * group, the item grid filter, the TAG number's form and a line's crate weight. Every query runs
 * on the program's connection through StationSql::run, which fills the error text when it fails.
 * Each function returns false on such a failure and true otherwise.
 */
#include "deboning/SoldierStation.h"
#include "platform/Database.h"

#include <QSqlQuery>

using StationSql::run;

bool LoadSoldierOrders(const QString &coop, const QString &ymd, QList<SoldierOrderRow> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(Db::connection());
    // High precision keeps decimal weights from becoming doubles before Weight::fromDb reads them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The subquery sums qty_item of the line's valid parts (bill_gbn '1') in plnt110, and COALESCE
    // gives 0 for a line with no parts yet.
    q.prepare(QStringLiteral(
        "SELECT o.lot_ymd_no, readlivestock(o.item_cd), o.item_nm, o.meat_no, o.work_yn, readpum('60', o.grade),"
        " o.ice_cd, o.cnt_item, o.weg_item, COALESCE((SELECT SUM(x.qty_item) FROM plnt110 x WHERE x.coop = o.coop"
        " AND x.mp_ymd = o.mp_ymd AND x.mp_no = o.mp_no AND x.mp_seq = o.mp_seq AND x.bill_gbn = '1'), 0),"
        " o.coop, o.mp_ymd, o.mp_no, o.grade, o.class_cd, o.butcher_nm, o.gakong_nm, o.buy_cust_nm, o.item_cd,"
        " o.pum_cd, readnm_cost(o.item_cd), o.mp_seq"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.bill_gbn = '1' AND o.product = '01'"
        " AND o.work_yn = 'P' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    if (!run(q, error))
        return false;
    // The indexes below follow the SELECT's column order, so a column added to the query shifts
    // every later index.
    while (q.next()) {
        SoldierOrderRow r;
        r.lot_ymd_no = q.value(0).toString();
        r.livestock = q.value(1).toString();
        r.item_nm = q.value(2).toString();
        r.meat_no = q.value(3).toInt();
        r.work_yn = q.value(4).toString();
        r.grade_nm = q.value(5).toString();
        r.ice_cd = q.value(6).toString();
        r.cnt_item = q.value(7).toInt();
        r.weg_item = Weight::fromDb(q.value(8));
        r.work_qty = Weight::fromDb(q.value(9));
        r.coop = q.value(10).toString();
        r.mp_ymd = q.value(11).toString();
        r.mp_no = q.value(12).toInt();
        r.grade = q.value(13).toString();
        r.class_cd = q.value(14).toString();
        r.butcher_nm = q.value(15).toString();
        r.gakong_nm = q.value(16).toString();
        r.buy_cust_nm = q.value(17).toString();
        r.item_cd = q.value(18).toString();
        r.pum_cd = q.value(19).toString();
        r.nm_cost = q.value(20).toString();
        r.mp_seq = q.value(21).toInt();
        rows->append(r);
    }
    return true;
}

bool ReadOrderState(const QString &coop, const QString &ymd, int mpNo, int mpSeq, QString *workYn, bool *found,
                    QString *error)
{
    *found = false;
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT work_yn FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                             " AND mp_seq = :mp_seq AND bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    Db::bind(q, QStringLiteral(":mp_no"), mpNo);
    Db::bind(q, QStringLiteral(":mp_seq"), mpSeq);
    if (!run(q, error))
        return false;
    if (q.next()) {
        *found = true;
        *workYn = q.value(0).toString().trimmed();
    }
    return true;
}

bool OrderedItemUsable(const QString &itemCd, bool *usable, QString *error)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT ds_gubun FROM plntitem WHERE cd_item = :cd_item AND ds_apply = 'Y'"
                             " ORDER BY ds_gubun, ds_item1, ds_item2 LIMIT 1"));
    Db::bind(q, QStringLiteral(":cd_item"), itemCd);
    if (!run(q, error))
        return false;
    *usable = q.next() && !q.value(0).toString().trimmed().isEmpty();
    return true;
}

QList<ItemCell> FilterSoldierItems(const QList<ItemCell> &items, const QString &gradeName)
{
    QList<ItemCell> kept;
    for (const ItemCell &it : items)
        if (GradeKeeps(it.name, gradeName) && StorageKeeps(it.name, QStringLiteral("2")))
            kept << it;
    return kept;
}

bool IsTagNumber(const QString &tagNo)
{
    // For example, "0012345678901" passes, while 12 digits or any letter fails. The comparison is
    // against ASCII '0'..'9', so other digit characters fail too.
    if (tagNo.size() != 13)
        return false;
    for (QChar c : tagNo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool ReadLotWeight(const TCurrentOrder &order, const QString &coop, Weight *weight, QString *error)
{
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Only crate records (bar_gubun '04') of valid lines count. bindLine supplies coop and the
    // order line's keys.
    q.prepare(QStringLiteral("SELECT COALESCE(SUM(qty_item), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                             " AND mp_no = :mp_no AND mp_seq = :mp_seq AND bill_gbn = '1' AND bar_gubun = '04'"));
    StationSql::bindLine(q, order, coop);
    // A query that yields no row also returns false.
    if (!run(q, error) || !q.next())
        return false;
    *weight = Weight::fromDb(q.value(0));
    return true;
}
