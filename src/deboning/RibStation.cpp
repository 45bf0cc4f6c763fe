/*
 * Narrows a list of item cells to the rib items the grid keeps, and counts a carcass's stored rib
 * parts in plnt110 on the program's connection. FilterRibItems only reads its arguments.
 * CountRibParts binds the current order's line and reports a failed query through its error text.
 */
#include "deboning/RibStation.h"
#include "platform/Database.h"

#include <QSqlQuery>

QList<ItemCell> FilterRibItems(const QList<ItemCell> &items, const QString &gradeName, const QString &iceCd,
                               bool military)
{
    // fixed stays empty for any grade other than 1, 1+, 1++, 2 and 3, so military rib then keeps
    // every 군납 item whatever its code.
    const QString army = QStringLiteral("군납");
    QString fixed;
    if (military) {
        if (gradeName == QLatin1String("1") || gradeName == QLatin1String("1+") || gradeName == QLatin1String("1++"))
            fixed = QStringLiteral("310231");
        else if (gradeName == QLatin1String("2"))
            fixed = QStringLiteral("315231");
        else if (gradeName == QLatin1String("3"))
            fixed = QStringLiteral("315232");
    }
    QList<ItemCell> kept;
    for (const ItemCell &it : items) {
        if (it.name.contains(QStringLiteral("마구리")))
            continue;
        // Only the last kept item is compared, so duplicates separated by another kept code both
        // stay: codes A, A, B, A keep A, B, A.
        if (!kept.isEmpty() && kept.last().code == it.code)
            continue;
        // Military keeps only names containing 군납, and general keeps only names without it.
        if (it.name.contains(army) != military)
            continue;
        if (military) {
            if (!fixed.isEmpty() && it.code != fixed)
                continue;
        } else if (!GradeKeeps(it.name, gradeName) || !StorageKeeps(it.name, iceCd)) {
            continue;
        }
        kept << it;
    }
    return kept;
}

bool CountRibParts(const TCurrentOrder &order, const QString &coop, const QString *classCd, int *count,
                   QString *error)
{
    QSqlQuery q(Db::connection());
    // The class_cd clause is added through %1 only when classCd is given, and its bind below is
    // made under the same condition, so placeholders and binds stay paired.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                             " AND mp_seq = :mp_seq AND meat_no = :meat_no AND bill_gbn = '1'"
                             " AND readitem(item_cd) LIKE :rib%1")
                  .arg(classCd ? QStringLiteral(" AND class_cd = :class_cd") : QString()));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), order.mp_ymd);
    Db::bind(q, QStringLiteral(":mp_no"), order.mp_no);
    Db::bind(q, QStringLiteral(":mp_seq"), order.mp_seq);
    Db::bind(q, QStringLiteral(":meat_no"), order.meat_no);
    // With readitem's name, the pattern matches any item whose name contains 갈비 anywhere.
    Db::bind(q, QStringLiteral(":rib"), QStringLiteral("%갈비%"));
    if (classCd)
        Db::bind(q, QStringLiteral(":class_cd"), *classCd);
    // A failed query, or one with no row, returns false and leaves *count untouched.
    if (!Db::exec(q) || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    *count = q.value(0).toInt();
    return true;
}
