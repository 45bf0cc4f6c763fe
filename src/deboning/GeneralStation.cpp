/*
 * Runs the general station's database reads and writes on Db::connection(). A TAG's open plnt101
 * binding gives the date, number, line and carcass keys that ReadCarcassLine reads the plnt100
 * order line with. That order then keys the plnt110 counts and weight sums. Category items come
 * from plntdaecd joined with plntitem in code order, which FilterItems relies on to drop repeated
 * codes, while GradeKeeps, StorageKeeps and ShortItemName work on item names alone.
 * ReadCategoryBar turns the TopItems rows into button places. Each query answers false with the
 * engine's text in *error when it fails, and each *found flag is cleared before its query runs.
 */
#include "deboning/GeneralStation.h"
#include "common/SetupF.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <algorithm>
#include <iterator>

using StationSql::bindLine;
using StationSql::run;

namespace {

// The order line, and the carcass's item under its identification number (:meat_no, :item_cd, :class_cd).
void bindCarcassItem(Db::Statement &q, const TCurrentOrder &o, const QString &coop, const QString &itemCd)
{
    // The order line's four keys plus carcass number, item and class, for the statements that
    // filter on all seven.
    bindLine(q, o, coop);
    q.bind(QStringLiteral(":meat_no"), o.meat_no);
    q.bind(QStringLiteral(":item_cd"), itemCd);
    q.bind(QStringLiteral(":class_cd"), o.class_cd);
}

bool isTopGrade(const QString &gradeName)
{
    // "1+" and "1++" both match "1등급" in item names.
    return gradeName == QLatin1String("1+") || gradeName == QLatin1String("1++");
}
}

bool FindOpenBinding(const QString &coop, const QString &tagNo, OpenBinding *binding, bool *found, QString *error)
{
    *found = false;
    QSqlQuery q(Db::connection());
    // Only open bindings (bill_gbn '1', work_yn 'N') qualify. With several, the earliest by date,
    // number, line and mp_seq1 wins.
    q.prepare(QStringLiteral("SELECT mp_ymd, mp_no, mp_seq, meat_no FROM plnt101 WHERE coop = :coop AND tag_no = :tag_no"
                             " AND bill_gbn = '1' AND work_yn = 'N' ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1 LIMIT 1"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":tag_no"), tagNo);
    if (!run(q, error))
        return false;
    // No row leaves *binding untouched and *found false, yet the answer is still true.
    if (q.next()) {
        *found = true;
        binding->mp_ymd = q.value(0).toString();
        binding->mp_no = q.value(1).toInt();
        binding->mp_seq = q.value(2).toInt();
        binding->meat_no = q.value(3).toInt();
    }
    return true;
}

bool ReadCarcassLine(const QString &coop, const QString &ymd, int mpNo, int mpSeq, int meatNo, CarcassLine *line,
                     bool *found, QString *error)
{
    *found = false;
    QSqlQuery q(Db::connection());
    // HighPrecision keeps the numeric columns at full precision for Weight::fromDb instead of
    // turning them into doubles.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The ninth column sums every valid part of the line, whatever its item, into work_qty; it is
    // 0 when there are none.
    q.prepare(QStringLiteral(
        "SELECT o.mp_ymd, o.mp_no, o.mp_seq, o.grade, readpum('60', o.grade), o.buy_cust_nm, o.cnt_item, o.weg_item,"
        " COALESCE((SELECT SUM(x.qty_item) FROM plnt110 x WHERE x.coop = o.coop AND x.mp_ymd = o.mp_ymd"
        " AND x.mp_no = o.mp_no AND x.mp_seq = o.mp_seq AND x.bill_gbn = '1'), 0),"
        " o.meat_no, o.pum_cd, readnm_cost(o.item_cd), o.class_cd, o.lot_ymd_no, o.item_cd, o.butcher_nm,"
        " o.gakong_nm, readcust(o.butcher_nm, '1'), o.work_yn"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.mp_no = :mp_no AND o.mp_seq = :mp_seq"
        " AND o.meat_no = :meat_no AND o.bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), ymd);
    Db::bind(q, QStringLiteral(":mp_no"), mpNo);
    Db::bind(q, QStringLiteral(":mp_seq"), mpSeq);
    Db::bind(q, QStringLiteral(":meat_no"), meatNo);
    if (!run(q, error))
        return false;
    if (!q.next())
        return true;
    *found = true;
    TCurrentOrder &o = line->order;
    // The order is reset first, so fields this query does not read hold defaults, not values from
    // the previous carcass.
    o = TCurrentOrder();
    o.coop = coop;
    o.mp_ymd = q.value(0).toString();
    o.mp_no = q.value(1).toInt();
    o.mp_seq = q.value(2).toInt();
    o.grade = q.value(3).toString();
    o.grade_nm = q.value(4).toString();
    o.buy_cust_nm = q.value(5).toString();
    o.cnt_item = q.value(6).toInt();
    o.weg_item = Weight::fromDb(q.value(7));
    o.work_qty = Weight::fromDb(q.value(8));
    o.meat_no = q.value(9).toInt();
    o.pum_cd = q.value(10).toString();
    o.nm_cost = q.value(11).toString();
    o.class_cd = q.value(12).toString();
    o.lot_ymd_no = q.value(13).toString();
    o.item_cd = q.value(14).toString();
    o.butcher_nm = q.value(15).toString();
    o.gakong_nm = q.value(16).toString();
    // Column 17 goes to butcherName, not to the order.
    line->butcherName = q.value(17).toString();
    o.work_yn = q.value(18).toString();
    return true;
}

bool ReadCategoryItems(const QString &daeCd, int category, QList<ItemCell> *items, QString *error,
                       bool ungroupedByProducts)
{
    items->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A mapping in group :gubun qualifies, and with :by_product 1 so does a mapping with an empty
    // group.
    q.prepare(QStringLiteral(
        "SELECT i.cd_item, i.nm_item_s, i.prod_no, i.pee_weg FROM plntdaecd d JOIN plntitem i ON i.cd_item = d.item_cd"
        " WHERE d.dae_cd = :dae_cd AND (d.dae_gubun = :gubun OR (:by_product = 1 AND d.dae_gubun = ''))"
        " AND i.ds_apply = 'Y' ORDER BY i.cd_item, d.dae_no, i.ds_gubun, i.ds_item1, i.ds_item2"));
    Db::bind(q, QStringLiteral(":dae_cd"), daeCd);
    Db::bind(q, QStringLiteral(":gubun"), QString::number(category));
    // Only category 5 with ungroupedByProducts gives 1. For example, category 5 at the military
    // station binds 0 and lists only group '5'.
    Db::bind(q, QStringLiteral(":by_product"), category == 5 && ungroupedByProducts ? 1 : 0);
    if (!run(q, error))
        return false;
    // ORDER BY cd_item puts rows of one code next to each other, and names are cut to 50
    // characters.
    while (q.next())
        items->append(ItemCell{q.value(0).toString(), q.value(1).toString().left(50), q.value(2).toInt(),
                               Weight::fromDb(q.value(3))});
    return true;
}

bool GradeKeeps(const QString &name, const QString &gradeName)
{
    const QString grade = QStringLiteral("등급");
    // Grade "2" wants "2등급", so "갈비 2등급" stays, "갈비 3등급" goes, and "갈비" with no 등급 stays.
    const QString wanted = isTopGrade(gradeName) ? QStringLiteral("1등급") : gradeName + grade;
    return !name.contains(grade) || name.contains(wanted);
}

bool StorageKeeps(const QString &name, const QString &iceCd)
{
    // Any iceCd but "1" counts as frozen and drops 냉장 names.
    return !name.contains(iceCd == QLatin1String("1") ? QStringLiteral("냉동") : QStringLiteral("냉장"));
}

QList<ItemCell> FilterItems(const QList<ItemCell> &items, const QString &gradeName, const QString &iceCd)
{
    QList<ItemCell> kept;
    QString previous;
    bool first = true;
    for (const ItemCell &it : items) {
        // Only a repeat of the previous code is dropped, so repeats must be adjacent, as
        // ReadCategoryItems' order makes them. The code is recorded before the other filters run,
        // so a dropped row still counts as the previous one.
        const bool same = !first && it.code == previous;
        first = false;
        previous = it.code;
        if (same || it.name.contains(QStringLiteral("잡육(A)")) || it.name.contains(QStringLiteral("한우족")))
            continue;
        if (!GradeKeeps(it.name, gradeName) || !StorageKeeps(it.name, iceCd))
            continue;
        kept << it;
    }
    return kept;
}

QString ShortItemName(const QString &name, const QString &gradeName)
{
    const QString words = (isTopGrade(gradeName) ? QStringLiteral("1") : gradeName) + QStringLiteral("등급");
    QString s = name;
    const QString bracketed = QLatin1Char('(') + words + QLatin1Char(')');
    // The bracketed form is tried first so no empty "()" is left; QString::remove drops every
    // occurrence. For example, "등심(1등급)(냉장)" with "1++" becomes "등심".
    if (s.contains(bracketed))
        s.remove(bracketed);
    else
        s.remove(words);
    // Bracketed words are tried before bare ones, and only the first word found is removed, so a
    // name with both 냉장 and 냉동 keeps the other one.
    for (const QString &w : {QStringLiteral("(냉장)"), QStringLiteral("냉장"), QStringLiteral("(냉동)"), QStringLiteral("냉동")})
        if (s.contains(w)) {
            s.remove(w);
            break;
        }
    return s;
}

bool ReadItemInfo(const QString &itemCd, int *prodNo, Weight *tare, bool *found, QString *error)
{
    *found = false;
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // When several rows apply, the first by ds_gubun, ds_item1 and ds_item2 is taken.
    q.prepare(QStringLiteral("SELECT prod_no, pee_weg FROM plntitem WHERE cd_item = :cd_item AND ds_apply = 'Y'"
                             " ORDER BY ds_gubun, ds_item1, ds_item2 LIMIT 1"));
    Db::bind(q, QStringLiteral(":cd_item"), itemCd);
    if (!run(q, error))
        return false;
    if (q.next()) {
        *found = true;
        *prodNo = q.value(0).toInt();
        *tare = Weight::fromDb(q.value(1));
    }
    return true;
}

bool CountPieces(const TCurrentOrder &order, const QString &coop, const QString &itemCd, int *count, QString *error)
{
    Db::Statement q(Db::connection(),
                    QStringLiteral("SELECT COUNT(*) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                                   " AND mp_seq = :mp_seq AND meat_no = :meat_no AND item_cd = :item_cd AND class_cd = :class_cd"
                                   " AND bill_gbn = '1'"));
    bindCarcassItem(q, order, coop, itemCd);
    // COUNT(*) always yields a row, so a false answer here comes from the statement failing.
    if (!run(q, error) || !q.next())
        return false;
    *count = q.value(0).toInt();
    return true;
}

bool ReadWorkedWeight(const TCurrentOrder &order, const QString &coop, Weight *worked, QString *error)
{
    Db::Statement q(Db::connection(),
                    QStringLiteral("SELECT COALESCE(SUM(qty_item), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                                   " AND mp_no = :mp_no AND mp_seq = :mp_seq AND bill_gbn = '1'"),
                    QSql::HighPrecision);
    bindLine(q, order, coop);
    if (!run(q, error) || !q.next())
        return false;
    *worked = Weight::fromDb(q.value(0));
    return true;
}

bool ReadOrderTotals(const TCurrentOrder &order, const QString &coop, const QString &itemCd, Weight *worked,
                     int *count, QString *error)
{
    Db::Statement q(Db::connection(),
                    QStringLiteral("SELECT COALESCE(SUM(qty_item), 0), COALESCE(SUM(CASE WHEN meat_no = :meat_no"
                                   " AND item_cd = :item_cd AND class_cd = :class_cd THEN 1 ELSE 0 END), 0)"
                                   " FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                                   " AND mp_seq = :mp_seq AND bill_gbn = '1'"),
                    QSql::HighPrecision);
    bindCarcassItem(q, order, coop, itemCd);
    if (!run(q, error) || !q.next())
        return false;
    *worked = Weight::fromDb(q.value(0));
    *count = q.value(1).toInt();
    return true;
}

bool CloseTagBindings(const QString &coop, const QString &tagNo, const QString &userId, int *closed, QString *error)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("UPDATE plnt101 SET work_yn = 'Y', mod_id = :user_id, mod_dt = sysdate()"
                             " WHERE coop = :coop AND tag_no = :tag_no AND bill_gbn = '1' AND work_yn = 'N'"));
    Db::bind(q, QStringLiteral(":user_id"), userId);
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":tag_no"), tagNo);
    if (!run(q, error))
        return false;
    *closed = q.numRowsAffected();
    return true;
}

CategoryBar ReadCategoryBar(const QString &daeItem, const int (&defaultLeft)[5])
{
    CategoryBar bar;
    // Defaults are copied first, so Failed and Defaulted both keep defaultLeft, with every entry
    // of shows false.
    std::copy(std::begin(defaultLeft), std::end(defaultLeft), std::begin(bar.left));
    QList<TopItemRow> rows;
    if (!TopItems::read(rows))
        return bar;
    if (rows.isEmpty()) {
        // The default rows are written but not read back, so this call's bar stays Defaulted with
        // nothing shown by shows.
        TopItems::insertDefaults();
        bar.state = CategoryBar::Defaulted;
        return bar;
    }
    bar.state = CategoryBar::FromRow;
    const TopItemRow *row = nullptr;
    // With no break, the last row for daeItem wins. When none matches, no button shows.
    for (const TopItemRow &r : rows)
        if (r.daeItem == daeItem)
            row = &r;
    // Shown buttons pack from x 2 in steps of 194, so showing buttons 1, 3 and 4 puts them at 2,
    // 196 and 390; hidden ones keep defaultLeft.
    int left = 2;
    for (int n = 0; n < 5; ++n) {
        bar.shows[n] = row && row->shows(n);
        if (bar.shows[n]) {
            bar.left[n] = left;
            left += 194;
        }
    }
    return bar;
}
