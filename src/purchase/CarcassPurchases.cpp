/*
 * Reads, marks and deletes the plntmeatin rows of one purchase date, each through one statement
 * with bound values run by PurchaseSql::run on the program's connection. animalKey builds the
 * bindings that the update and the delete share, so both match rows the same way. The delete adds
 * the carcass number and so reaches a single row. The mark leaves it out and so reaches every
 * carcass of the animal.
 */
#include "purchase/CarcassPurchases.h"
#include "platform/Database.h"
#include "purchase/PurchaseSql.h"

#include <QSqlQuery>
#include <QVariantMap>

using PurchaseSql::run;

namespace {
// The date binding comes from the buyYmd argument, not from r.buyYmd, so a row is matched on the
// date the caller passes.
QVariantMap animalKey(const CarcassPurchases::Row &r, const QString &buyYmd)
{
    return {{QStringLiteral("gong_cd"), r.gongCd},
            {QStringLiteral("gong_nm"), r.gongNm},
            {QStringLiteral("item_cd"), r.itemCd},
            {QStringLiteral("class_cd"), r.classCd},
            {QStringLiteral("buy_ymd"), buyYmd}};
}
}

namespace CarcassPurchases {

bool Read(const QString &buyYmd, QList<Row> &rows, QString *error)
{
    // Cleared first, so a failed query leaves an empty list rather than the rows of an earlier
    // date.
    rows.clear();
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("SELECT gong_cd, gong_nm, buy_ymd, item_cd, item_nm, accept_ymd, grade_cd, grade_nm,"
                            " kill_ymd, meat_no, cnt_item, work_qty, money1, money2, class_cd, in_yn, user_id"
                            " FROM plntmeatin WHERE buy_ymd = :buy_ymd"
                            " ORDER BY buy_ymd, gong_cd, gong_nm, item_cd, class_cd, meat_no"),
             {{QStringLiteral("buy_ymd"), buyYmd}}, error))
        return false;
    // Values are taken by their position in the SELECT list. Adding or moving a column in the SQL
    // shifts every index below.
    while (q.next()) {
        Row r;
        r.gongCd = q.value(0).toInt();
        r.gongNm = q.value(1).toString();
        r.buyYmd = q.value(2).toString();
        r.itemCd = q.value(3).toString();
        r.itemNm = q.value(4).toString();
        r.acceptYmd = q.value(5).toString();
        r.gradeNm = q.value(7).toString();
        r.killYmd = q.value(8).toString();
        r.meatNo = q.value(9).toString();
        r.cntItem = q.value(10).toInt();
        r.workQty = Weight::fromDb(q.value(11));
        r.classCd = q.value(14).toString();
        r.inYn = q.value(15).toString();
        rows << r;
    }
    return true;
}

int SetInspected(const Row &row, const QString &buyYmd, bool inspected, QString *error)
{
    Db::Statement q(Db::connection());
    QVariantMap v = animalKey(row, buyYmd);
    v.insert(QStringLiteral("in_yn"), inspected ? QStringLiteral("Y") : QStringLiteral("N"));
    if (!run(q,
             QStringLiteral("UPDATE plntmeatin SET in_yn = :in_yn WHERE gong_cd = :gong_cd AND gong_nm = :gong_nm"
                            " AND buy_ymd = :buy_ymd AND item_cd = :item_cd AND class_cd = :class_cd"),
             v, error))
        return -1;
    // 0 means no row matched the key, which is distinct from the -1 of a failed statement.
    return q.numRowsAffected();
}

int Delete(const Row &row, const QString &buyYmd, QString *error)
{
    Db::Statement q(Db::connection());
    QVariantMap v = animalKey(row, buyYmd);
    v.insert(QStringLiteral("meat_no"), row.meatNo);
    if (!run(q,
             QStringLiteral("DELETE FROM plntmeatin WHERE gong_cd = :gong_cd AND gong_nm = :gong_nm"
                            " AND buy_ymd = :buy_ymd AND item_cd = :item_cd AND class_cd = :class_cd"
                            " AND meat_no = :meat_no"),
             v, error))
        return -1;
    return q.numRowsAffected();
}
}
