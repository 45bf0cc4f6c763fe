// Trace names of labels: from an order line, from all lines of an identification or LOT number,
// or from the purchase batch a cut order was filled from.
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "platform/Database.h"


// True only when the trimmed code is one of four fixed codes, so " 112011 " matches while "112012"
// does not.
bool PurchasedCutItem(const QString &itemCd)
{
    // Built once, on the first call.
    static const QStringList items{QStringLiteral("112011"), QStringLiteral("113011"), QStringLiteral("114011"),
                                   QStringLiteral("115231")};
    return items.contains(itemCd.trimmed());
}

// The outputs are cleared first, so an order line that is not found leaves all three empty and
// still returns true. False comes only from a failed statement, and the error text is written only
// when error is non-null. Of several matching rows, only the first by bill_gbn is read.
bool GetTraceNames(const QString &mpYmd, int mpNo, int mpSeq, QString &butcherNm, QString &gakongNm,
                   QString &buyCustNm, QString *error)
{
    butcherNm.clear();
    gakongNm.clear();
    buyCustNm.clear();
    Db::Statement q(Db::connection(), QStringLiteral(
        "SELECT READCUST(butcher_nm, '1'), READCUST(butcher_nm, '2'), READCUST(buy_cust_nm, '1'),"
        " READCUST(buy_cust_nm, '2'), gakong_nm FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
        " AND mp_seq = :mp_seq ORDER BY bill_gbn LIMIT 1"));
    q.bind(QStringLiteral(":coop"), Coop);
    q.bind(QStringLiteral(":mp_ymd"), mpYmd);
    q.bind(QStringLiteral(":mp_no"), mpNo);
    q.bind(QStringLiteral(":mp_seq"), mpSeq);
    if (!q.exec()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    if (!q.next())
        return true;
    const QString butcher1 = q.value(0).toString();
    // When the first READCUST column is blank after trimming, the second is used. The value kept
    // is not trimmed, so "  " falls back while " X" is stored with its leading space.
    butcherNm = butcher1.trimmed().isEmpty() ? q.value(1).toString() : butcher1;
    const QString buyer1 = q.value(2).toString();
    buyCustNm = buyer1.trimmed().isEmpty() ? q.value(3).toString() : buyer1;
    gakongNm = q.value(4).toString();
    return true;
}

// Reads only the bill_gbn '1' line and uses the coop argument, not the global Coop. custCd and
// itemCd are written only on Purchased. weight is set on every outcome except DbError: -1000 grams
// on NoOrder, an empty Weight on NotPurchased.
TraceSource GetOrderTraceSource(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, QString &custCd,
                                QString &itemCd, Weight &weight)
{
    Db::Statement q(Db::connection(), QStringLiteral(
        "SELECT product, item_cd, cust_cd, weg_item FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd"
        " AND mp_no = :mp_no AND mp_seq = :mp_seq AND bill_gbn = '1'"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":mp_ymd"), mpYmd);
    q.bind(QStringLiteral(":mp_no"), mpNo);
    q.bind(QStringLiteral(":mp_seq"), mpSeq);
    if (!q.exec()) {
        ShowMsg(DbErrorLine(QStringLiteral("0009")), Qt::black, Db::failureText(q.lastError()), Qt::black);
        return TraceSource::DbError;
    }
    if (!q.next()) {
        ShowMsg(QStringLiteral("작업지시를 알수 없는 품목입니다."), Qt::black, QStringLiteral("사무실에 문의 하십시오."),
                Qt::black);
        weight = Weight::fromGrams(-1000);
        return TraceSource::NoOrder;
    }
    const QString item = q.value(1).toString().trimmed();
    // Both tests must pass: product "02" with item "999999" still gives NotPurchased.
    if (q.value(0).toString().trimmed() != QLatin1String("02") || !PurchasedCutItem(item)) {
        weight = Weight();
        return TraceSource::NotPurchased;
    }
    custCd = q.value(2).toString().trimmed();
    itemCd = item;
    weight = Weight::fromDb(q.value(3));
    return TraceSource::Purchased;
}

void GetLabelTraceByBuy(const QString &buyYmdLimit, const QString &custCd, const QString &itemCd, Weight weight,
                        TraceNameList &list)
{
    list.clear();
    // The latest earlier batch of the supplier and item whose total is the weight (compared in grams), and its
    // slaughterhouse names, in one statement.
    Db::Statement n(Db::connection(), QStringLiteral(
        "SELECT n.butcher_nm FROM plnt105 n JOIN (SELECT buy_ymd, buy_no, cust_cd, work_no, item_cd FROM plnt105"
        " WHERE coop = :coop AND item_cd = :item_cd AND cust_cd = :cust_cd AND buy_ymd < :buy_ymd AND bill_gbn = '1'"
        " GROUP BY buy_ymd, buy_no, cust_cd, work_no, item_cd"
        " HAVING CAST(ROUND(SUM(weg_item) * 1000) AS BIGINT) = :grams"
        " ORDER BY buy_ymd DESC, buy_no, work_no LIMIT 1) b ON n.buy_ymd = b.buy_ymd AND n.buy_no = b.buy_no"
        " AND n.work_no = b.work_no AND n.cust_cd = b.cust_cd AND n.item_cd = b.item_cd"
        " WHERE n.coop = :coop GROUP BY n.butcher_nm, n.cust_cd ORDER BY MIN(n.buy_seq), n.butcher_nm"));
    n.bind(QStringLiteral(":coop"), Coop);
    n.bind(QStringLiteral(":item_cd"), itemCd);
    n.bind(QStringLiteral(":cust_cd"), custCd);
    n.bind(QStringLiteral(":buy_ymd"), buyYmdLimit);
    n.bind(QStringLiteral(":grams"), weight.grams());
    if (!n.exec()) {
        ShowMsg(DbErrorLine(QStringLiteral("0003")), Qt::black, Db::failureText(n.lastError()), Qt::black);
        // The list stays empty, as it was cleared at the start.
        return;
    }
    // Stops at the last row or as soon as append returns false. Names arrive already grouped by
    // name, so they need no duplicate check here.
    while (n.next() && list.append(n.value(0).toString().trimmed())) {
    }
}

// Mode "1" looks up one order line and keeps its first name. Any other mode treats the key as a
// class_cd unless it contains "LOT". A LOT key is matched exactly, unless its character at index
// 10 is '4'; then the range branch is used.
void GetLabelTraceByLot(const QString &key, int mpNo, int mpSeq, const QString &mode, TraceNameList &list)
{
    list.clear();
    QString where;
    QVariantMap values{{QStringLiteral(":coop"), Coop}};
    if (mode == QLatin1String("1")) {
        where = QStringLiteral("mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq");
        values.insert(QStringLiteral(":mp_ymd"), key);
        values.insert(QStringLiteral(":mp_no"), mpNo);
        values.insert(QStringLiteral(":mp_seq"), mpSeq);
    } else if (!key.contains(QLatin1String("LOT"))) {
        where = QStringLiteral("class_cd = :class_cd");
        values.insert(QStringLiteral(":class_cd"), key);
    } else if (key.size() < 11 || key.at(10) != QLatin1Char('4')) {
        where = QStringLiteral("lot_ymd_no = :lot_ymd_no");
        values.insert(QStringLiteral(":lot_ymd_no"), key);
    } else {
        // Any 11th character: the LOT's lines of every kind. The first ten characters as a range on the LOT
        // number, so the LOT index finds the lines (text compares by code point on both engines).
        const QString head = key.left(10);
        where = QStringLiteral("lot_ymd_no >= :lot_head AND lot_ymd_no < :lot_next AND substr(lot_ymd_no, 12, 1) = :lot_12");
        values.insert(QStringLiteral(":lot_head"), head);
        // The upper bound is the head with its last character raised by one, so [head, next) holds
        // every number that begins with head. For example, a head ending in "A" gets a bound
        // ending in "B". A last character at or above 0xd7ff is left as it is, and 0xffff is
        // appended instead.
        QString next = head;
        const char16_t lastChar = next.back().unicode();
        if (lastChar < 0xd7ff)
            next.back() = QChar(char16_t(lastChar + 1));
        else
            next += QChar(0xffff);
        values.insert(QStringLiteral(":lot_next"), next);
        // The key's character at index 11 is compared with the 1-based substr position 12, so both
        // refer to the same character.
        values.insert(QStringLiteral(":lot_12"), key.mid(11, 1));
    }
    Db::Statement q(Db::connection(), QStringLiteral("SELECT READCUST(butcher_nm, '1') FROM plnt100 WHERE coop = :coop AND bill_gbn = '1' AND ") +
              where + QStringLiteral(" ORDER BY mp_ymd, mp_no, mp_seq"));
    // Binds every collected parameter, :coop included, whichever branch filled the map.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    // A failed statement returns with an empty list and no message, unlike the other lookups here.
    if (!q.exec())
        return;
    while (q.next() && !list.full()) {
        const QString name = q.value(0).toString().trimmed();
        if (name.isEmpty())
            continue;
        bool known = false;
        // Blank names are skipped, and a name already at names[0..last] is skipped too, compared
        // after trimming; last is an inclusive index.
        for (int i = 0; i <= list.last && !known; ++i)
            known = list.names[i].trimmed() == name;
        if (known)
            continue;
        list.append(name);
        // In mode "1", only the first new name is kept.
        if (mode == QLatin1String("1"))
            break;
    }
}
