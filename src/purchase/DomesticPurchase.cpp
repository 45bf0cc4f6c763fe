/*
 * Reads and changes the domestic purchase lines (plnt105) and their TAG records (plnt110) for the
 * cooperative in Coop, which every statement binds. Scanning reads candidate lines and sets their
 * scan flag. IssueTag then works in one transaction. It takes the TAG and work number locks and
 * picks a work number with AssignWorkNo. It writes one plnt110 record carrying the boxes' summed
 * weight, and marks every box with the work number and TAG. ReadTagRecords lists a date's records,
 * and CancelPurchase removes a record and reopens its lines. Every statement here limits itself to
 * bill_gbn = '1'.
 */
#include "purchase/DomesticPurchase.h"
#include "common/DMF.h"
#include "common/MPLIB_Routines.h"
#include "deboning/PartSave.h"
#include "platform/Database.h"
#include "purchase/PurchaseSql.h"

#include <QSqlQuery>
#include <QVariantMap>

using PurchaseSql::run;
using PurchaseSql::intOf;

namespace {
// The lock of a receiving date's work numbers.
DbLock WorkNoLock(const QString &ymd)
{
    // Keyed by cooperative and date, so sessions numbering the same date queue on one lock while
    // different dates use different locks.
    return DbLock{QStringLiteral("plnt105.work_no"), Coop + QLatin1Char('|') + ymd, false};
}

// lineFrom reads these columns by position, so this order and the order in lineFrom must change
// together. The read* calls return names resolved in the query.
const QString LineColumns = QStringLiteral(
    "barcode, buy_seq, readcust(cust_cd, '1'), readpum('09', pum_cd), readitem(item_cd), item_cd, grade1, grade2,"
    " sex, weg_item, class_cd, butcher_nm, gakong_nm, butcher_ymd, ice_cd, limit_day, wonsan, buy_ymd, buy_no,"
    " cust_cd, pum_cd, limit_ymd, readpum1('60', grade1), rmk, work_yn, tag_no");

PurchaseLine lineFrom(const Db::Statement &q)
{
    PurchaseLine l;
    // A running index keeps each read in step with the order of LineColumns.
    int i = 0;
    l.barcode = q.value(i++).toString();
    l.buySeq = q.value(i++).toInt();
    l.custNm = q.value(i++).toString();
    l.pumNm = q.value(i++).toString();
    l.itemNm = q.value(i++).toString();
    l.itemCd = q.value(i++).toString();
    l.grade1 = q.value(i++).toString();
    l.grade2 = q.value(i++).toString();
    l.sex = q.value(i++).toString();
    l.weight = Weight::fromDb(q.value(i++));
    l.classCd = q.value(i++).toString();
    l.butcherNm = q.value(i++).toString();
    l.gakongNm = q.value(i++).toString();
    l.butcherYmd = q.value(i++).toString();
    l.iceCd = q.value(i++).toString();
    l.limitDay = q.value(i++).toInt();
    l.wonsan = q.value(i++).toString();
    l.buyYmd = q.value(i++).toString();
    l.buyNo = q.value(i++).toInt();
    l.custCd = q.value(i++).toString();
    l.pumCd = q.value(i++).toString();
    l.limitYmd = q.value(i++).toString();
    l.gradeCd = q.value(i++).toString();
    l.rmk = q.value(i++).toString();
    l.workYn = q.value(i++).toString();
    l.tagNo = q.value(i++).toString();
    return l;
}

bool readLines(const QString &where, const QVariantMap &values, QList<PurchaseLine> &lines, QString *error,
               int limit = 0)
{
    lines.clear();
    Db::Statement q(Db::connection());
    // where is pasted into the SQL as text. Every caller in this file passes a fixed fragment and
    // sends its values as bound parameters.
    QString sql = QStringLiteral("SELECT ") + LineColumns + QStringLiteral(" FROM plnt105 WHERE ") + where +
                  QStringLiteral(" ORDER BY buy_no, buy_seq, barcode");
    // The default limit of 0 adds no LIMIT; ReadAnyLine passes 1.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    if (!run(q, sql, values, error))
        return false;
    while (q.next())
        lines << lineFrom(q);
    return true;
}

}

namespace DomesticPurchase {

bool ReadPendingTotals(int &count, Weight &total, QString *error)
{
    // The counts cover every open line of the cooperative on any date, not only one date. The
    // outputs are zeroed first, so a failed query leaves 0 in them.
    count = 0;
    total = Weight();
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("SELECT COUNT(*), COALESCE(SUM(weg_item), 0) FROM plnt105"
                            " WHERE coop = :coop AND bill_gbn = '1' AND work_yn = 'N'"),
             {{QStringLiteral("coop"), Coop}}, error))
        return false;
    // An aggregate returns one row even when nothing matches, and COALESCE turns the empty sum
    // into 0.
    if (q.next()) {
        count = q.value(0).toInt();
        total = Weight::fromDb(q.value(1));
    }
    return true;
}

bool ReadScanCandidates(const QString &ymd, const QString &code, const QString &custCd, QList<PurchaseLine> &lines,
                        QString *error)
{
    // The open lines of that date, barcode and supplier that have no TAG yet. Several lines can
    // share a barcode, and all of them are returned.
    return readLines(QStringLiteral("coop = :coop AND buy_ymd = :ymd AND barcode = :code AND cust_cd = :cust"
                                    " AND bill_gbn = '1' AND tag_no = ''"),
                     {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}, {QStringLiteral("code"), code},
                      {QStringLiteral("cust"), custCd}},
                     lines, error);
}

bool ReadAnyLine(const QString &ymd, const QString &code, std::optional<PurchaseLine> &found, QString *error)
{
    found.reset();
    QList<PurchaseLine> lines;
    // Any line of the date with that barcode, tagged or not and of any supplier. LIMIT 1 with the
    // buy_no, buy_seq, barcode order gives the first one.
    if (!readLines(QStringLiteral("coop = :coop AND buy_ymd = :ymd AND barcode = :code AND bill_gbn = '1'"),
                   {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}, {QStringLiteral("code"), code}},
                   lines, error, 1))
        return false;
    if (!lines.isEmpty())
        found = lines.first();
    return true;
}

bool ReadScannedLines(const QString &ymd, const QString &custCd, QList<PurchaseLine> &lines, QString *error)
{
    // Lines that are scanned but not yet issued: open, with no TAG and no work number. An empty
    // custCd drops the supplier condition, so every supplier's lines come back.
    QString where = QStringLiteral("coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1' AND work_yn = 'N'"
                                   " AND scan_yn = 'Y' AND tag_no = '' AND work_no = 0");
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}};
    if (!custCd.isEmpty()) {
        where += QStringLiteral(" AND cust_cd = :cust");
        v.insert(QStringLiteral("cust"), custCd);
    }
    return readLines(where, v, lines, error);
}

bool ReadOnlySupplier(const QString &ymd, QString &custCd, QString &custNm, QString *error)
{
    custCd.clear();
    custNm.clear();
    Db::Statement q(Db::connection());
    // Two rows are enough to tell one supplier from several. custCd and custNm stay empty when
    // there is none, or more than one.
    if (!run(q,
             QStringLiteral("SELECT DISTINCT cust_cd, readcust(cust_cd, '1') FROM plnt105 WHERE coop = :coop"
                            " AND buy_ymd = :ymd AND bill_gbn = '1' AND tag_no = '' ORDER BY cust_cd LIMIT 2"),
             {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error))
        return false;
    QList<QPair<QString, QString>> found;
    while (q.next())
        found << qMakePair(q.value(0).toString(), q.value(1).toString());
    if (found.size() == 1) {
        custCd = found.first().first;
        custNm = found.first().second;
    }
    return true;
}

// One line is picked by date, purchase number, sequence and barcode, and its scan_yn gets value as
// given.
bool SetScanFlag(const PurchaseLine &line, const QString &value, QString *error)
{
    Db::Statement q(Db::connection());
    return run(q,
               QStringLiteral("UPDATE plnt105 SET scan_yn = :value WHERE coop = :coop AND buy_ymd = :ymd"
                              " AND buy_no = :no AND buy_seq = :seq AND barcode = :code AND bill_gbn = '1'"),
               {{QStringLiteral("value"), value},
                {QStringLiteral("coop"), Coop},
                {QStringLiteral("ymd"), line.buyYmd},
                {QStringLiteral("no"), line.buyNo},
                {QStringLiteral("seq"), line.buySeq},
                {QStringLiteral("code"), line.barcode}},
               error);
}

std::optional<int> MaxWorkNo(const QString &ymd, QString *error)
{
    // COALESCE gives 0 when the date has no work number yet.
    return intOf(Db::connection(),
                 QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd"
                                " AND bill_gbn = '1'"),
                 {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
}

std::optional<int> AssignWorkNo(const QString &ymd, const PurchaseLine &first, DbTransaction *tx, QString *error)
{
    // Without tx, the reads run on the program's connection and no lock is taken.
    QSqlDatabase db = tx ? tx->db() : Db::connection();
    if (tx && !tx->lockScopes({WorkNoLock(ymd)}, error))
        return std::nullopt;
    // The group of the batch: item and supplier, and the quality grade of 보통육.
    QString group = QStringLiteral(" AND item_cd = :item AND cust_cd = :cust");
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd},
                  {QStringLiteral("item"), first.itemCd}, {QStringLiteral("cust"), first.custCd}};
    // When plainMeat() holds for the first line, its quality grade also becomes part of the group.
    if (first.plainMeat()) {
        group += QStringLiteral(" AND grade1 = :grade");
        v.insert(QStringLiteral("grade"), first.grade1);
    }
    const QString base = QStringLiteral(" FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1'");
    // The group's latest work number on that date; 0 means the group has none yet.
    const auto latest = intOf(db, QStringLiteral("SELECT COALESCE(MAX(work_no), 0)") + base + group, v, error);
    if (!latest)
        return std::nullopt;
    if (*latest > 0) {
        QVariantMap cv = v;
        cv.insert(QStringLiteral("w"), *latest);
        // Counts the distinct animals already issued under that number. While the count stays
        // below AnimalLimit, the group reuses the number. If AnimalLimit were 3, 2 animals would
        // reuse it and 3 would start a new one.
        const auto animals = intOf(db,
                                   QStringLiteral("SELECT COUNT(DISTINCT class_cd)") + base + group +
                                       QStringLiteral(" AND work_no = :w AND work_yn = 'Y' AND class_cd <> ''"),
                                   cv, error);
        if (!animals)
            return std::nullopt;
        if (*animals < AnimalLimit)
            return *latest;
    }
    // A new work number: the date's next one (a full work number never spills into another group's).
    const auto max = intOf(db, QStringLiteral("SELECT COALESCE(MAX(work_no), 0)") + base,
                           {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
    if (!max)
        return std::nullopt;
    // The new number comes after the whole date's highest. For example, if the group's latest is 4
    // and other groups reach 7, the new number is 8.
    return *max + 1;
}

std::optional<int> CountAnimals(const QString &ymd, const QString &custCd, int workNo, QString *error)
{
    // Counts the animals of the work number plus the scanned lines that have no number yet. The
    // work_no <> 0 test stops a workNo of 0 from matching the unnumbered lines through the first
    // branch.
    QString sql = QStringLiteral(
        "SELECT COUNT(DISTINCT class_cd) FROM plnt105 WHERE coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1'"
        " AND class_cd <> '' AND ((work_no = :w AND work_no <> 0)"
        " OR (work_no = 0 AND scan_yn = 'Y' AND work_yn = 'N' AND tag_no = ''))");
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}, {QStringLiteral("w"), workNo}};
    if (!custCd.isEmpty()) {
        sql += QStringLiteral(" AND cust_cd = :cust");
        v.insert(QStringLiteral("cust"), custCd);
    }
    return intOf(Db::connection(), sql, v, error);
}

TagIssueResult IssueTag(const QString &workYmd, const QString &tag, const QList<PurchaseLine> &boxes)
{
    TagIssueResult r;
    // An empty list opens no transaction and changes nothing.
    if (boxes.isEmpty()) {
        r.kind = TagIssueResult::NothingScanned;
        return r;
    }
    const PurchaseLine &first = boxes.first();
    // Every step below runs inside tx, and an early return skips CommitIssue.
    DbTransaction tx;
    // The TAG and the date's work numbers stay ours until the commit.
    if (!PurchaseTag::BeginIssue(tx, tag, r))
        return r;
    // The locks of the work number and of the record's number, in one statement.
    if (!tx.lockScopes({WorkNoLock(workYmd), MpSeq1Lock(workYmd, QStringLiteral("3"), first.buyNo, first.buySeq)},
                       &r.engineText)) {
        // A failure to take either lock reports WorkNoFailed, the same result as a failed number
        // lookup.
        r.kind = TagIssueResult::WorkNoFailed;
        return r;
    }
    // Passing tx makes AssignWorkNo read inside the transaction, after asking again for the work
    // number lock this transaction already holds.
    const auto workNo = AssignWorkNo(workYmd, first, &tx, &r.engineText);
    if (!workNo) {
        r.kind = TagIssueResult::WorkNoFailed;
        return r;
    }
    r.workNo = *workNo;
    // Set before the remaining steps, so any failure from here on returns SaveFailed with workNo
    // already filled in.
    r.kind = TagIssueResult::SaveFailed;
    // The record number is drawn under the MpSeq1Lock taken above, for the first box's purchase
    // number and sequence.
    const auto seq1 = GetNextMpSeq1(tx, workYmd, QStringLiteral("3"), first.buyNo, first.buySeq, &r.engineText);
    if (!seq1)
        return r;
    r.mpSeq1 = *seq1;
    Weight total;
    for (const PurchaseLine &b : boxes)
        total += b.weight;
    Db::Statement ins(tx.db());
    // One record stands for the whole batch. Its keys and item data come from the first box, and
    // its quantity is all boxes' weight rounded to 10 g.
    if (!run(ins,
             QStringLiteral(
                 "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn,"
                 " item_cd, pum_cd, ice_cd, class_cd, limit_day, limit_ymd, grade, bal_ymd, barcode, work_line,"
                 " meat_no, qty_item, bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
                 " VALUES (:coop, :ymd, :no, :seq, :seq1, 0, '3', '2', '1', :item, :pum, :ice, :class, :limit_day,"
                 " :limit_ymd, :grade, :bal_ymd, :tag, :line, 0, :qty, '05', 'Y', 'N', 'N', '외부매입', :user,"
                 " sysdate())"),
             {{QStringLiteral("coop"), Coop},
              {QStringLiteral("ymd"), workYmd},
              {QStringLiteral("no"), first.buyNo},
              {QStringLiteral("seq"), first.buySeq},
              {QStringLiteral("seq1"), *seq1},
              {QStringLiteral("item"), first.itemCd},
              {QStringLiteral("pum"), first.pumCd},
              {QStringLiteral("ice"), first.iceCd},
              {QStringLiteral("class"), first.classCd},
              {QStringLiteral("limit_day"), first.limitDay},
              {QStringLiteral("limit_ymd"), first.limitYmd},
              {QStringLiteral("grade"), first.gradeCd},
              {QStringLiteral("bal_ymd"), first.butcherYmd},
              {QStringLiteral("tag"), tag},
              {QStringLiteral("line"), WorkLine},
              {QStringLiteral("qty"), total.roundTo10g().dbValue()},
              {QStringLiteral("user"), UserId}},
             &r.engineText))
        return r;
    // Every listed box in one statement, each only while it is still open and untagged.
    QVariantMap v{{QStringLiteral("w"), *workNo},   {QStringLiteral("tag"), tag},   {QStringLiteral("first"), first.buySeq},
                  {QStringLiteral("user"), UserId}, {QStringLiteral("coop"), Coop}};
    // Each box is identified by date, purchase number, sequence and barcode, the same four columns
    // anyOfKeys is given.
    QList<QVariantList> keys;
    for (const PurchaseLine &b : boxes)
        keys << QVariantList{b.buyYmd, b.buyNo, b.buySeq, b.barcode};
    const QString any = Db::anyOfKeys({QStringLiteral("buy_ymd"), QStringLiteral("buy_no"), QStringLiteral("buy_seq"),
                                       QStringLiteral("barcode")},
                                      keys, v);
    // The work_yn = 'N' and tag_no = '' conditions keep a box that has meanwhile been tagged
    // elsewhere from being taken again. tag_seq stores the first box's sequence, which is the
    // record's mp_seq, and readTagRecords and CancelPurchase match on it.
    if (!PurchaseTag::MarkIssuedRows(
            tx,
            QStringLiteral("UPDATE plnt105 SET work_yn = 'Y', scan_yn = 'Y', work_no = :w, tag_no = :tag,"
                           " tag_seq = :first, mod_id = :user, mod_dt = sysdate() WHERE coop = :coop AND bill_gbn = '1'"
                           " AND work_yn = 'N' AND tag_no = '' AND (") +
                any + QLatin1Char(')'),
            v, int(boxes.size()), r))
        return r;
    // The TAG, the work number and the box updates become visible together only here.
    PurchaseTag::CommitIssue(tx, r);
    return r;
}

namespace {
// The TAG list of a date; with `after`, each row also carries the pending totals and the date's suppliers of lines
// without TAG (one row of aggregates joined to every row).
bool readTagRecords(const QString &ymd, QList<TagRecord> &records, AfterIssue *after, QString *error)
{
    records.clear();
    // lines_work_no takes the work number from the lines carrying this record's TAG and sequence,
    // or 0 when none remain. The list is sorted on it.
    QString columns = QStringLiteral(
        "r.mp_seq, readpum('09', r.pum_cd), readitem(r.item_cd), r.ice_cd, r.qty_item,"
        " readpum('60', r.grade), r.barcode, r.mp_ymd, r.mp_no, r.mp_seq1,"
        " COALESCE((SELECT MAX(l.work_no) FROM plnt105 l WHERE l.coop = r.coop AND l.buy_ymd = r.mp_ymd"
        " AND l.tag_no = r.barcode AND l.tag_seq = r.mp_seq AND l.bill_gbn = '1'), 0) AS lines_work_no");
    QString from = QStringLiteral(" FROM plnt110 r");
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}};
    if (after) {
        columns += QStringLiteral(", p.n, p.w, s.lo, s.hi, readcust(s.lo, '1')");
        // Each subquery yields exactly one row, so the cross joins add the same aggregates to
        // every record without multiplying rows. Each placeholder name is used once.
        from += QStringLiteral(
            " CROSS JOIN (SELECT COUNT(*) AS n, COALESCE(SUM(weg_item), 0) AS w FROM plnt105 WHERE coop = :pcoop"
            " AND bill_gbn = '1' AND work_yn = 'N') p"
            " CROSS JOIN (SELECT MIN(cust_cd) AS lo, MAX(cust_cd) AS hi FROM plnt105 WHERE coop = :scoop"
            " AND buy_ymd = :symd AND bill_gbn = '1' AND tag_no = '') s");
        v.insert(QStringLiteral("pcoop"), Coop);
        v.insert(QStringLiteral("scoop"), Coop);
        v.insert(QStringLiteral("symd"), ymd);
        *after = AfterIssue();
    }
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("SELECT ") + columns + from +
                 QStringLiteral(" WHERE r.coop = :coop AND r.mp_ymd = :ymd AND r.bill_gbn = '1'"
                                " AND r.bar_gubun = '05' ORDER BY r.mp_ymd, lines_work_no, r.mp_no, r.mp_seq,"
                                " r.mp_seq1"),
             v, error))
        return false;
    while (q.next()) {
        TagRecord t;
        t.mpSeq = q.value(0).toInt();
        t.pumNm = q.value(1).toString();
        t.itemNm = q.value(2).toString();
        // Ice code 1 becomes 냉장 and 2 becomes 냉동; any other code stays blank.
        const QString ice = q.value(3).toString().trimmed();
        t.iceNm = ice == QLatin1String("1") ? QStringLiteral("냉장")
                  : ice == QLatin1String("2") ? QStringLiteral("냉동")
                                              : QString();
        t.qty = Weight::fromDb(q.value(4));
        t.gradeNm = q.value(5).toString();
        t.barcode = q.value(6).toString();
        t.mpYmd = q.value(7).toString();
        t.mpNo = q.value(8).toInt();
        t.mpSeq1 = q.value(9).toInt();
        t.workNo = q.value(10).toInt();
        // The aggregates are taken from the first row only. A date with no TAG record returns no
        // row, so after->read stays false and the zeroed values remain.
        if (after && !after->read) {
            after->read = true;
            after->pendingCount = q.value(11).toInt();
            after->pendingTotal = Weight::fromDb(q.value(12));
            const QVariant lo = q.value(13);
            // MIN equal to MAX means exactly one supplier among the lines without TAG. MIN is null
            // when there is none, and the only-supplier fields then stay empty.
            if (!lo.isNull() && lo.toString() == q.value(14).toString()) {
                after->onlyCustCd = lo.toString();
                after->onlyCustNm = q.value(15).toString();
            }
        }
        records << t;
    }
    return true;
}
}

bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, QString *error)
{
    return readTagRecords(ymd, records, nullptr, error);
}

bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, AfterIssue &after, QString *error)
{
    return readTagRecords(ymd, records, &after, error);
}

// The record is found by date, number, both sequences and TAG. Its lines go back to unscanned with
// no work number, so they are scanned again before the next TAG.
CancelResult CancelPurchase(const TagRecord &record)
{
    // Every line of the batch, whatever sheet (purchase number) it came from.
    return PurchaseTag::CancelWithRows(
        {record.mpYmd, record.mpNo, record.mpSeq, record.mpSeq1, record.barcode},
        QStringLiteral("UPDATE plnt105 SET work_yn = 'N', scan_yn = 'N', tag_no = '', work_no = 0, tag_seq = 0,"
                       " mod_id = :user, mod_dt = sysdate() WHERE coop = :coop AND buy_ymd = :ymd"
                       " AND tag_no = :tag AND tag_seq = :seq AND bill_gbn = '1'"));
}
}
