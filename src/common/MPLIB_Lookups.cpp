// Name lookups, the work-order state update and the stock-count check.
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "platform/Database.h"

#include <QSqlQuery>

void ReadCommName(const QString &dsHead, const QString &cdHead, QString &name)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT nm_head_l FROM plntcomm WHERE ds_head = :ds_head AND cd_head = :cd_head"));
    Db::bind(q, QStringLiteral(":ds_head"), dsHead);
    Db::bind(q, QStringLiteral(":cd_head"), cdHead);
    // Only the first row is used; on no row or failure the caller's name is left as it was.
    if (Db::exec(q) && q.next())
        name = q.value(0).toString();
}

void ReadCommNames(const QString &dsHead, const QString &cdHead, QString &shortName, QString &longName)
{
    // Cleared first, so both names come back empty on no row or failure.
    shortName.clear();
    longName.clear();
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT nm_head_s, nm_head_l FROM plntcomm WHERE ds_head = :ds_head AND cd_head = :cd_head"));
    Db::bind(q, QStringLiteral(":ds_head"), dsHead);
    Db::bind(q, QStringLiteral(":cd_head"), cdHead);
    if (Db::exec(q) && q.next()) {
        shortName = q.value(0).toString();
        longName = q.value(1).toString();
    }
}

QString ReadCustName(const QString &custCd)
{
    QSqlQuery q(Db::connection());
    // Rows come in cust_key order, so the fallback loop below picks the lowest key among "2" and
    // "3".
    q.prepare(QStringLiteral("SELECT cust_key, cust_nm FROM plntcust WHERE cust_cd = :cust_cd ORDER BY cust_key"));
    Db::bind(q, QStringLiteral(":cust_cd"), custCd);
    if (!Db::exec(q))
        return QString();
    QList<QPair<QString, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    // A single row is taken whatever its key; with keys "1" and "3" the name of key "3" is
    // returned.
    if (rows.size() == 1)
        return rows.first().second;
    for (const auto &r : rows)
        if (r.first == QLatin1String("2") || r.first == QLatin1String("3"))
            return r.second;
    return QString();
}

QString ReadItemLivestock(const QString &itemCd)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT cd_livestock FROM plntitem WHERE cd_item = :cd_item AND ds_apply = 'Y'"));
    Db::bind(q, QStringLiteral(":cd_item"), itemCd);
    if (!Db::exec(q) || !q.next())
        return QString();
    const QString code = q.value(0).toString();
    // A second applicable row makes the code ambiguous, so empty is returned.
    return q.next() ? QString() : code;
}

void SetOrderWorkYn(const QString &mpYmd, int mpNo, int mpSeq, const QString &workYn)
{
    QSqlQuery q(Db::connection());
    // No bill_gbn condition, so every line with this key is updated; mod_dt comes from the
    // server's clock.
    q.prepare(QStringLiteral("UPDATE plnt100 SET work_yn = :work_yn, mod_id = :mod_id, mod_dt = sysdate() "
                             "WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"));
    Db::bind(q, QStringLiteral(":work_yn"), workYn);
    Db::bind(q, QStringLiteral(":mod_id"), UserId);
    Db::bind(q, QStringLiteral(":coop"), Coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), mpYmd);
    Db::bind(q, QStringLiteral(":mp_no"), mpNo);
    Db::bind(q, QStringLiteral(":mp_seq"), mpSeq);
    Db::exec(q);  // the state is refreshed again after the next piece; a failure here is not the operator's concern
}

bool IsStockScanned(const QString &inveYmd, const QString &barcode)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM plnt150 WHERE coop = :coop AND inve_ymd = :inve_ymd "
                             "AND barcode = :barcode AND bill_gbn = '1'"));
    Db::bind(q, QStringLiteral(":coop"), Coop);
    Db::bind(q, QStringLiteral(":inve_ymd"), inveYmd);
    Db::bind(q, QStringLiteral(":barcode"), barcode);
    if (!Db::exec(q) || !q.next()) {
        ShowMsg(DbErrorLine(QStringLiteral("0009")), Qt::black, Db::failureText(q.lastError()), Qt::black);
        return true;  // counted as already scanned, so nothing is counted twice
    }
    return q.value(0).toInt() > 0;
}
