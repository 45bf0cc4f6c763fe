/*
 * Sends a date's production to a remote service over TMAX. Unsent rows of parts (plnt110) or cut
 * pieces (plnt121) are read with their work-order line and user, put as field entries into a
 * request buffer, sent with CBS135_01, then marked sent, each row matched again on its key and
 * read stamp. SendSpecialMeat puts one entry per row and starts a new request every 100 entries.
 * The other three row senders go through sendGroups, which sums consecutive rows into groups and
 * counts their pieces with CountGroupPieces. selectRows fills SenderRows.rows, which
 * putProductionEntry and markSent then read. SendDailyProduction sends one entry of day totals
 * with CBS135_02.
 */
#include "common/DMF.h"
#include "common/MPLIB_Routines.h"
#include "exchange/CentralConnect.h"
#include "exchange/TransferDialog.h"
#include "exchange/UpLoad.h"
#include "exchange/UpLoad_p.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <cstdlib>

// The production senders (1 to 5): parts and cut pieces of the date, and the day's totals.

using namespace UpLoadShared;

namespace {
constexpr int ProductionBuffer = 1000000;
constexpr int SummaryBuffer = 50000;
// Only SendSpecialMeat splits by this count; sendGroups puts every group into a single request.
constexpr int EntriesPerRequest = 100;

// Trimmed so padded text is compared and sent without trailing blanks; a NULL column gives an
// empty string.
QString text(const QSqlQuery &q, const char *column) { return q.value(column).toString().trimmed(); }

// A production table a sender reads and marks: parts (plnt110) or cut pieces (plnt121). Each row comes with its
// work-order line and its user; its key and stamp columns (s_*) are compared again when marking.
struct ProductionTable {
    const char *table;
    const char *prefix;   // of the date, number and sequence columns that name the work-order line
    const char *columns;  // the row's own columns before the stamp (ymd, no_, qty and lot named alike)
    // Real column names behind the qty and lot aliases; markKey needs them because the UPDATE
    // cannot use the select's aliases.
    const char *qty, *lot;
    QList<QPair<const char *, const char *>> keys;  // marking key: placeholder, column (after <prefix>_no)
    // Appended after the filter. Keeping rows of one number and item adjacent is what lets
    // SendSpecialMeat number by item and sendGroups cut groups where values change.
    const char *order;

    // Ends in WHERE so selectRows appends the filter directly. columns already ends in a comma, so
    // a.mod_id follows it. mod_dt is read as text so markKey can compare it as a string with
    // :s_mod_dt.
    QString select() const
    {
        return QStringLiteral("SELECT %1a.mod_id, COALESCE(CAST(a.mod_dt AS TEXT), '') AS mod_dt_text, "
                              "COALESCE(u.user_nm, '') AS user_nm, "
                              "COALESCE(o.purpose, '') AS purpose, COALESCE(o.wonsan, '') AS wonsan, "
                              "COALESCE(o.brand, '') AS brand, "
                              "COALESCE(o.pum_cd1, '') AS pum_cd1, COALESCE(o.buy_cust_nm, '') AS buy_cust_nm "
                              "FROM %2 a "
                              "LEFT JOIN plnt100 o ON o.coop = a.coop AND o.mp_ymd = a.%3_ymd AND o.mp_no = a.%3_no "
                              "AND o.mp_seq = a.%3_seq "
                              "LEFT JOIN plntuser u ON u.user_id = a.user_id WHERE ")
            .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(prefix));
    }
    // Ends in WHERE. markSent appends the same filter that selected the rows, the sender's
    // markExtra and markKey, so only rows matching the filter can be marked.
    QString mark() const
    {
        return QStringLiteral("UPDATE %1 AS a SET trans_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE ")
            .arg(QLatin1String(table));
    }
    // For parts this gives " AND a.trans_yn = 'N' AND a.mp_no = :k_no AND a.mp_seq = :k_seq AND
    // a.mp_seq1 = :k_seq1 AND a.mp_seq2 = :k_seq2" followed by the stamp conditions. trans_yn =
    // 'N' keeps an already marked row from being touched again.
    QString markKey() const
    {
        QString key = QStringLiteral(" AND a.trans_yn = 'N' AND a.%1_no = :k_no").arg(QLatin1String(prefix));
        for (const auto &[param, column] : keys)
            key += QStringLiteral(" AND a.%1 = :%2").arg(QLatin1String(column), QLatin1String(param));
        // Each stamp column must still hold the value read, or the row stays unmarked. qty is
        // compared within 0.0005 rather than by equality because it is bound as a number, not as
        // text.
        return key + QStringLiteral(" AND a.item_cd = :s_item_cd AND a.grade = :s_grade "
                                    "AND ABS(a.%1 - :s_qty) < 0.0005 AND a.%2 = :s_lot AND a.barcode = :s_barcode "
                                    "AND a.mod_id = :s_mod_id AND COALESCE(CAST(a.mod_dt AS TEXT), '') = :s_mod_dt")
                         .arg(QLatin1String(qty), QLatin1String(lot));
    }
};

const ProductionTable Parts{
    "plnt110", "mp",
    "a.mp_ymd AS ymd, a.mp_no AS no_, a.mp_seq, a.mp_seq1, a.mp_seq2, a.item_cd, a.grade, a.qty_item AS qty, "
    "a.class_cd AS lot, a.barcode, a.save_gubun, a.meat_no, a.gubun, a.work_line, a.user_id, ",
    "qty_item", "class_cd",
    {{"k_seq", "mp_seq"}, {"k_seq1", "mp_seq1"}, {"k_seq2", "mp_seq2"}},
    " ORDER BY a.mp_no, a.item_cd, a.mp_seq, a.mp_seq1, a.mp_seq2"};
// Cut pieces use work_line where parts use a second sub-sequence. They also lack save_gubun and
// meat_no, which selectRows reads only for parts.
const ProductionTable Pieces{
    "plnt121", "chop",
    "a.chop_ymd AS ymd, a.chop_no AS no_, a.chop_seq, a.chop_seq1, a.work_line, a.item_cd, a.grade, "
    "a.work_qty AS qty, a.lot_ymd_no AS lot, a.barcode, a.gubun, a.user_id, ",
    "work_qty", "lot_ymd_no",
    {{"k_seq", "chop_seq"}, {"k_seq1", "chop_seq1"}, {"k_line", "work_line"}},
    " ORDER BY a.chop_no, a.item_cd, a.chop_seq, a.work_line, a.chop_seq1"};

// The parts filter of senders 1 to 3; :coop and :ymd are bound from Coop and MpYmd() both when
// selecting and when marking.
const QString PartDay = QStringLiteral("a.coop = :coop AND a.mp_ymd = :ymd AND a.bill_gbn = '1'");
}

// Divides the group weight in grams by divvalue, or by 1000 g when divvalue is zero. With divlogic
// "0" the quotient is cut toward zero; otherwise it is rounded to nearest with halves to even.
// With a 10000 g unit, 25000 g gives 2, 35000 g gives 4 and 26000 g gives 3. When divvalue is
// exactly 15000 g the sent weight becomes count times 15000 g: 40000 g rounds to 3 pieces and is
// sent as 45000 g.
GroupPieces CountGroupPieces(Weight groupWeight, Weight divvalue, const QString &divlogic)
{
    const qint64 unit = divvalue.isZero() ? 1000 : divvalue.grams();
    const qint64 w = groupWeight.grams();
    const std::lldiv_t d = std::lldiv(w, unit);
    qint64 count = d.quot;
    if (divlogic != QLatin1String("0") && d.rem != 0) {
        const qint64 twice = 2 * std::llabs(d.rem);
        const qint64 span = std::llabs(unit);
        // lldiv truncates toward zero, so rounding away moves the count by -1 when exactly one of
        // weight and unit is negative. For example, -35000 g over 10000 g gives quot -3 and rem
        // -5000; being odd, it becomes -4.
        const qint64 away = ((w < 0) != (unit < 0)) ? -1 : 1;
        if (twice > span || (twice == span && (count % 2) != 0))
            count += away;
    }
    GroupPieces out{int(count), groupWeight};
    if (divvalue == Weight::fromGrams(15000))
        out.weight = Weight::fromGrams(15000 * count);
    return out;
}

// One selected row, trimmed for sending. mark keeps the untrimmed values because the UPDATE
// compares them with the stored columns.
struct TfrmCommUp::ProductionRow {
    QString ymd;
    int no = 0;
    QString itemCd, grade, lot, barcode, saveGubun, gubun, workLine, userId, userNm;
    QString purpose, wonsan, brand, pumCd1, buyCustNm;
    // Read only for parts; cut pieces leave it 0 and send 0 in INT017.
    int meatNo = 0;
    Weight qty;
    QVariantMap mark;  // key and stamp of the row as read
};

struct TfrmCommUp::SenderRows {
    int kind = 0;            // 1 to 4: tick box, gauge and caption
    bool cutPieces = false;  // plnt121, else plnt110
    // Used by both selectRows and markSent, so it may use only alias a and the :coop and :ymd
    // placeholders.
    QString filter;          // the select's filter
    // Added to the marking only: rows it excludes are still selected and sent, but stay unsent.
    QString markExtra;       // further conditions of the marking
    // Shown when the select or an item's piece rule cannot be read.
    QString exceptionMessage;
    QString putFailMessage = MsgSendFailed;
    // Filled by selectRows; markSent marks exactly these rows.
    QList<ProductionRow> rows;
};

// Builds the select from the table, the sender's filter, unsentOnly for alias a and the table
// order, binds :coop and :ymd, and refills s.rows. A failed query shows exceptionMessage with the
// database's text and returns false. Rows are cleared only after success, so a failure leaves them
// untouched.
bool TfrmCommUp::selectRows(SenderRows &s)
{
    const ProductionTable &t = s.cutPieces ? Pieces : Parts;
    const QString sql = t.select() + s.filter
                        + unsentOnly("a")
                        + QLatin1String(t.order);
    QSqlQuery q(Db::connection());
    // Numeric columns are returned without conversion to double, so Weight::fromDb sees their
    // exact decimals.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    bindAll(q, sql, {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), MpYmd()}});
    if (!Db::exec(q)) {
        msg(s.exceptionMessage, Db::failureText(q.lastError()));
        return false;
    }
    s.rows.clear();
    while (q.next()) {
        ProductionRow r;
        r.ymd = text(q, "ymd");
        r.no = q.value("no_").toInt();
        r.itemCd = text(q, "item_cd");
        r.grade = text(q, "grade");
        r.lot = text(q, "lot");
        r.barcode = text(q, "barcode");
        r.gubun = text(q, "gubun");
        r.workLine = text(q, "work_line");
        r.userId = text(q, "user_id");
        r.userNm = text(q, "user_nm");
        r.purpose = text(q, "purpose");
        r.wonsan = text(q, "wonsan");
        r.brand = text(q, "brand");
        r.pumCd1 = text(q, "pum_cd1");
        r.buyCustNm = text(q, "buy_cust_nm");
        r.qty = Weight::fromDb(q.value("qty"));
        if (!s.cutPieces) {
            r.saveGubun = text(q, "save_gubun");
            r.meatNo = q.value("meat_no").toInt();
        }
        // s_qty is the qty as Weight gives it back, and markKey compares it within 0.0005; the
        // other stamp values are strings as stored, untrimmed.
        r.mark = {{QStringLiteral("k_no"), q.value("no_")},
                  {QStringLiteral("s_item_cd"), q.value("item_cd").toString()},
                  {QStringLiteral("s_grade"), q.value("grade").toString()},
                  {QStringLiteral("s_qty"), r.qty.dbValue()},
                  {QStringLiteral("s_lot"), q.value("lot").toString()},
                  {QStringLiteral("s_barcode"), q.value("barcode").toString()},
                  {QStringLiteral("s_mod_id"), q.value("mod_id").toString()},
                  {QStringLiteral("s_mod_dt"), q.value("mod_dt_text").toString()}};
        // Adds k_seq, k_seq1 and k_seq2 for parts, or k_seq, k_seq1 and k_line for pieces, read by
        // their real column names.
        for (const auto &[param, column] : t.keys)
            r.mark.insert(QLatin1String(param), q.value(column));
        s.rows << r;
    }
    return true;
}

// Puts one entry's fields into the TMAX buffer in one putFields call; when first is set it adds
// the STR100 that only a request's first entry carries. A nonzero putFields result stops the
// sender and is reported with putFailMessage, and callers then return at once.
bool TfrmCommUp::putProductionEntry(const SenderRows &s, const ProductionRow &r, int seq, int count, Weight weight,
                                    bool first)
{
    const bool cutPiece = s.cutPieces;
    // STR011 is "02" for cut pieces and "01" for parts. An empty brand, including that of a row
    // with no work-order line, is sent as "10024".
    const QString blank = QStringLiteral(" ");
    // For parts, save_gubun decides where the barcode goes: "1" puts it in STR016, "2" in STR020,
    // and any other value leaves this single blank in both. Cut pieces always put it in STR016 and
    // send STR020 empty.
    QList<QPair<QString, QVariant>> puts{
        {QStringLiteral("INT001"), plantCode()},
        {QStringLiteral("STR002"), r.ymd},
        {QStringLiteral("INT003"), r.no},
        {QStringLiteral("INT005"), seq},
        {QStringLiteral("STR006"), r.itemCd},
        {QStringLiteral("STR007"), r.grade},
        {QStringLiteral("INT008"), count},
        {QStringLiteral("DBL009"), weight.kg()},
        {QStringLiteral("STR010"), r.lot},
        {QStringLiteral("STR011"), cutPiece ? QStringLiteral("02") : QStringLiteral("01")},
        {QStringLiteral("STR012"), r.purpose},
        {QStringLiteral("STR013"), r.wonsan},
        {QStringLiteral("STR014"), r.brand.isEmpty() ? QStringLiteral("10024") : r.brand},
        {QStringLiteral("STR015"), r.pumCd1},
        {QStringLiteral("STR016"), cutPiece || r.saveGubun == QLatin1String("1") ? r.barcode : blank},
        {QStringLiteral("INT017"), cutPiece ? 0 : r.meatNo},
        {QStringLiteral("STR018"), r.gubun},
        {QStringLiteral("STR019"), r.workLine},
        {QStringLiteral("STR020"), cutPiece ? QStringLiteral("")
                                            : (r.saveGubun == QLatin1String("2") ? r.barcode : blank)},
        {QStringLiteral("STR021"), r.buyCustNm},
        {QStringLiteral("STR091"), r.userId},
        {QStringLiteral("STR092"), r.userNm}};
    if (first)
        puts.append({QStringLiteral("STR100"), QStringLiteral("I01")});
    if (const int failed = TransferDialog::putFields(TMAX, puts)) {
        stopSender();
        putFailed(s.putFailMessage, failed);
        return false;
    }
    return true;
}

// Runs one UPDATE per row, with the same statement and the row's own key and stamp values, all
// through runInOneTransaction. A row whose key or stamp columns changed since reading matches
// nothing and stays as it was. user_id becomes the marked rows' mod_id.
bool TfrmCommUp::markSent(const SenderRows &s)
{
    const ProductionTable &t = s.cutPieces ? Pieces : Parts;
    const QString sql = t.mark() + s.filter + s.markExtra + t.markKey();
    QList<QPair<QString, QVariantMap>> statements;
    for (const ProductionRow &r : s.rows) {
        QVariantMap values = r.mark;
        values.insert(QStringLiteral("coop"), Coop);
        values.insert(QStringLiteral("ymd"), MpYmd());
        values.insert(QStringLiteral("user_id"), UserId);
        statements.append({sql, values});
    }
    return runInOneTransaction(statements, MsgMarkFailed);
}

// Sender 1 sends parts whose item code does not start with 3 and whose gubun is not 3, one entry
// per row with count 1.
void TfrmCommUp::SendSpecialMeat()
{
    SenderRows s{.kind = 1,
                 .filter = PartDay + QStringLiteral(" AND a.bar_gubun IN ('01', '02') AND a.gubun <> '3' "
                                                    "AND substr(a.item_cd, 1, 1) <> '3'"),
                 .exceptionMessage = QStringLiteral("특정육 전송중 오류가 발생 하였습니다.")};
    if (!selectRows(s))
        return;
    // Reported before any request buffer is prepared here.
    if (s.rows.isEmpty()) {
        nothingToSend(s.kind, false);
        return;
    }
    if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
        return;
    int inRequest = 0;
    int seq = 0;
    for (int i = 0; i < s.rows.size(); ++i) {
        const ProductionRow &r = s.rows.at(i);
        progress(m_gauges[s.kind - 1], i, int(s.rows.size()));
        // A full request is called and a fresh buffer prepared before this row is put; resetting
        // inRequest to 0 makes the row carry STR100. With 250 rows, calls come at rows 100 and 200
        // and after the loop, carrying 100, 100 and 50 entries.
        if (inRequest == EntriesPerRequest) {
            if (!callOrFail(QStringLiteral("CBS135_01")))
                return;
            TMAX->FreeBuf();
            if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
                return;
            inRequest = 0;
        }
        // Numbers rows within a run of one item, across request boundaries: items A, A, B, A give
        // 1, 2, 1, 1.
        seq = (i == 0 || r.itemCd != s.rows.at(i - 1).itemCd) ? 1 : seq + 1;
        if (!putProductionEntry(s, r, seq, 1, TruncToStep(10, r.qty), inRequest == 0))
            return;
        ++inRequest;
    }
    if (!callOrFail(QStringLiteral("CBS135_01")))
        return;
    TMAX->EndCall();
    // Marking waits for the last call; any return before this point leaves every row unmarked.
    if (markSent(s))
        sent(s.kind);
    stopSender();
}

// Serves senders 2 to 4. Consecutive rows are summed into groups, and each group gives one entry
// whose piece count follows the item's rule from plntitem. All entries go in a single CBS135_01
// request, and the rows read are then marked. The buffer is prepared before the select, so a
// failed select stops the sender.
void TfrmCommUp::sendGroups(SenderRows &s)
{
    if (!PrepareRequestBuffer(TMAX, ProductionBuffer))
        return;
    if (!selectRows(s)) {
        stopSender();
        return;
    }
    // Piece weight and rule of an item; a missing item counts one piece per kilogram, cut.
    const auto itemDiv = [](const QString &item, Weight *div, QString *logic, QString *error) {
        QSqlQuery q(Db::connection());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // When the item has several plntitem rows, one with ds_apply 'Y' is taken first, then the
        // lowest ds_gubun, ds_item1 and ds_item2.
        q.prepare(QStringLiteral("SELECT divvalue, divlogic FROM plntitem WHERE cd_item = :item "
                                 "ORDER BY CASE WHEN ds_apply = 'Y' THEN 0 ELSE 1 END, ds_gubun, ds_item1, "
                                 "ds_item2 LIMIT 1"));
        Db::bind(q, QStringLiteral(":item"), item);
        if (!Db::exec(q)) {
            *error = Db::failureText(q.lastError());
            return false;
        }
        if (q.next()) {
            *div = Weight::fromDb(q.value(0));
            *logic = q.value(1).toString().trimmed();
        } else {
            *div = Weight::fromGrams(1000);
            *logic = QStringLiteral("0");
        }
        return true;
    };

    // entries counts the groups put. groupFirst is the index of the open group's first row, or -1
    // before the first row. groupWeight is that group's sum, and seq numbers the groups of sender
    // 4.
    int entries = 0;
    int groupFirst = -1;
    Weight groupWeight;
    int seq = 0;
    // Puts the group that starts at groupFirst; false when the sender has stopped.
    const auto putGroup = [&]() {
        const ProductionRow &first = s.rows.at(groupFirst);
        Weight div;
        QString logic, error;
        if (!itemDiv(first.itemCd, &div, &logic, &error)) {
            stopSender();
            msg(s.exceptionMessage, error);
            return false;
        }
        const GroupPieces pieces = CountGroupPieces(groupWeight, div, logic);
        // INT005 is 1 for every parts group; for cut pieces it is the group's number, stored in
        // SendSeq when the group started.
        int int005 = 1;
        if (s.cutPieces)
            int005 = SendSeq;
        if (!putProductionEntry(s, first, int005, pieces.count, pieces.weight, entries == 0))
            return false;
        ++entries;
        return true;
    };
    for (int i = 0; i < s.rows.size(); ++i) {
        const ProductionRow &r = s.rows.at(i);
        progress(m_gauges[s.kind - 1], i, int(s.rows.size()));
        // A group ends when the item changes. Sender 2 also ends it when the lot differs from the
        // group's first row and contains "LOT": after head LOT1, LOT2 starts a group, while a lot
        // without LOT stays. Sender 4 ends it on a new work number; sender 3 only on the item.
        bool starts = groupFirst < 0;
        if (!starts) {
            const ProductionRow &head = s.rows.at(groupFirst);
            if (r.itemCd != head.itemCd)
                starts = true;
            else if (s.kind == 2)
                starts = r.lot != head.lot && r.lot.contains(QLatin1String("LOT"));
            else if (s.kind == 4)
                starts = r.no != head.no;
        }
        if (starts) {
            if (groupFirst >= 0 && !putGroup())
                return;
            groupFirst = i;
            groupWeight = Weight();
            if (s.kind == 4)
                SendSeq = ++seq;
        }
        // Added after a possible new start, so a row counts toward the group it opened.
        groupWeight += TruncToStep(10, r.qty);
    }
    if (groupFirst >= 0 && !putGroup())
        return;
    // Reached only when no row was read: once a row exists, every group either puts an entry or
    // returns.
    if (entries == 0) {
        stopSender();
        nothingToSend(s.kind);
        return;
    }
    if (!callOrFail(QStringLiteral("CBS135_01")))
        return;
    if (markSent(s))
        sent(s.kind);
    stopSender();
}

// Sender 2 sends parts whose item starts with 3 and whose READITEM text matches the LIKE pattern;
// its groups also split on a new lot containing LOT.
void TfrmCommUp::SendRibPieces()
{
    SenderRows s{.kind = 2,
                 .filter = PartDay + QStringLiteral(" AND a.bar_gubun IN ('01', '02') AND a.gubun <> '3' "
                                                    "AND substr(a.item_cd, 1, 1) = '3' "
                                                    "AND READITEM(a.item_cd) LIKE '%갈비%'"),
                 .exceptionMessage = QStringLiteral("갈비반제품 전송중 오류가 발생 하였습니다.")};
    sendGroups(s);
}

// Sender 3 sends parts with bar_gubun 04, or 02 with an item starting with 3, grouped by item
// alone.
void TfrmCommUp::SendSemiProducts()
{
    // Parts already taken in as input stock are sent but stay unmarked.
    SenderRows s{.kind = 3,
                 .filter = PartDay + QStringLiteral(" AND (a.bar_gubun = '04' OR (a.bar_gubun = '02' "
                                                    "AND substr(a.item_cd, 1, 1) = '3')) AND a.gubun <> '3'"),
                 .markExtra = QStringLiteral(" AND a.work_yn = 'N'"),
                 .exceptionMessage = QStringLiteral("군납반제품 전송중 오류가 발생 하였습니다.")};
    sendGroups(s);
}

void TfrmCommUp::SendCutPieces()
{
    // Reset so the groups of this run are numbered 1, 2, ... in INT005.
    SendSeq = 0;
    // Pieces already shipped are sent but stay unmarked.
    SenderRows s{.kind = 4,
                 .cutPieces = true,
                 .filter = QStringLiteral("a.coop = :coop AND a.chop_ymd = :ymd AND a.bill_gbn = '1'"),
                 .markExtra = QStringLiteral(" AND a.delivery_yn = 'N'"),
                 .exceptionMessage = QStringLiteral("세절내용 전송중 오류가 발생 하였습니다."),
                 .putFailMessage = MsgCutPutFailed};
    sendGroups(s);
}

// Sender 5 sends one summary entry: the ordered weight of the date's work-order lines whose item
// has an applied plntitem row, plus the summed weight of their parts with work_yn 'N' and their
// cut pieces, and the number of those rows. It is sent with CBS135_02, and nothing is marked.
void TfrmCommUp::SendDailyProduction()
{
    const QString failMessage = QStringLiteral("일일생산 내역 전송중 오류가 발생 하였습니다.");
    if (!PrepareRequestBuffer(TMAX, SummaryBuffer))
        return;
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString sql = QStringLiteral(
        "SELECT o.weg_item, "
        "(SELECT COALESCE(SUM(p.qty_item), 0) FROM plnt110 p WHERE p.coop = o.coop AND p.mp_ymd = o.mp_ymd "
        "AND p.mp_no = o.mp_no AND p.mp_seq = o.mp_seq AND p.bill_gbn = '1' AND p.work_yn = 'N') AS part_qty, "
        "(SELECT COUNT(*) FROM plnt110 p WHERE p.coop = o.coop AND p.mp_ymd = o.mp_ymd "
        "AND p.mp_no = o.mp_no AND p.mp_seq = o.mp_seq AND p.bill_gbn = '1' AND p.work_yn = 'N') AS part_cnt, "
        "(SELECT COALESCE(SUM(c.work_qty), 0) FROM plnt121 c WHERE c.coop = o.coop AND c.chop_ymd = o.mp_ymd "
        "AND c.chop_no = o.mp_no AND c.chop_seq = o.mp_seq AND c.bill_gbn = '1') AS piece_qty, "
        "(SELECT COUNT(*) FROM plnt121 c WHERE c.coop = o.coop AND c.chop_ymd = o.mp_ymd "
        "AND c.chop_no = o.mp_no AND c.chop_seq = o.mp_seq AND c.bill_gbn = '1') AS piece_cnt "
        "FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :ymd AND o.bill_gbn = '1' "
        "AND EXISTS (SELECT 1 FROM plntitem i WHERE i.cd_item = o.item_cd AND i.ds_apply = 'Y') "
        "ORDER BY o.mp_no, o.mp_seq");
    q.prepare(sql);
    bindAll(q, sql, {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), MpYmd()}});
    if (!Db::exec(q)) {
        stopSender();
        msg(failMessage, Db::failureText(q.lastError()));
        return;
    }
    Weight ordered, produced;
    qint64 count = 0;
    int lines = 0;
    while (q.next()) {
        ++lines;
        // Each line's value passes through TruncToStep(10, …) before being added, so the cut
        // applies per line, not to the total.
        ordered += TruncToStep(10, Weight::fromDb(q.value("weg_item")));
        produced += TruncToStep(10, Weight::fromDb(q.value("part_qty")));
        produced += TruncToStep(10, Weight::fromDb(q.value("piece_qty")));
        count += q.value("part_cnt").toLongLong() + q.value("piece_cnt").toLongLong();
    }
    // Releases the query's result before the TMAX calls.
    q.finish();

    const QList<QPair<QString, QVariant>> puts{{QStringLiteral("INT001"), plantCode()},
                                               {QStringLiteral("STR002"), MpYmd()},
                                               {QStringLiteral("DBL003"), ordered.kg()},
                                               {QStringLiteral("DBL004"), produced.kg()},
                                               {QStringLiteral("INT005"), int(count)},
                                               {QStringLiteral("STR091"), UserId},
                                               {QStringLiteral("STR092"), UserName},
                                               {QStringLiteral("STR100"), QStringLiteral("I01")}};
    if (const int failed = TransferDialog::putFields(TMAX, puts)) {
        stopSender();
        putFailed(MsgSendFailed, failed);
        return;
    }
    if (!callOrFail(QStringLiteral("CBS135_02")))
        return;
    stopSender();
    // The entry is sent even with no lines, with zero totals; only the final report differs.
    if (lines == 0)
        summarySentEmpty();
    else
        sent(5);
}
