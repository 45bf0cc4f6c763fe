/*
 * Records imported cartons in plnt106 and the TAG records of their lots in plnt110. A valid carton
 * carries bill_gbn '1'. A carton with an empty tag_no is still open, and the lot of open cartons
 * sharing a class_cd collects a work number. StoreCarton adds cartons one at a time and
 * RemoveCarton marks one removed. IssueTag writes the lot's record and stamps its TAG and sequence
 * on the cartons, and CancelTag clears both again. StoreCarton and IssueTag lock per plant and
 * date under different scope names.
 */
#include "purchase/ImportPurchase.h"
#include "common/DMF.h"
#include "deboning/PartSave.h"
#include "platform/Database.h"
#include "purchase/PurchaseSql.h"

#include <QSqlQuery>
#include <QVariantMap>

using PurchaseSql::run;
using PurchaseSql::intOf;

namespace {
// Text columns never hold NULL: a field cut from a short carton text binds as ''.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Lock key per plant and date. The plant and date are joined with '|', so every station working on
// the same date asks for the same key.
QString scope(const QString &ymd) { return Coop + QLatin1Char('|') + ymd; }
}

namespace ImportPurchase {

// first is cleared up front, so it stays empty when no lot is found or the read fails. GROUP BY
// makes each distribution number count once, and ORDER BY makes first the lowest by text.
int FindUntaggedDistributionNo(const QString &ymd, QString &first, QString *error)
{
    first.clear();
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("SELECT class_cd FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1'"
                            " AND tag_no = '' GROUP BY class_cd ORDER BY class_cd"),
             {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error))
        return -1;
    // The rows are counted here rather than with COUNT(*), so that one query gives both the count
    // and the first number.
    int count = 0;
    while (q.next()) {
        if (count == 0)
            first = q.value(0).toString();
        ++count;
    }
    return count;
}

// COALESCE turns a date without rows into 0, so the answer is 1. nullopt means the read failed.
// This is a plain read outside any lock; StoreCarton draws the number it writes on its own.
std::optional<int> NextWorkNo(const QString &ymd, QString *error)
{
    const auto max = intOf(Db::connection(),
                           QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt106 WHERE coop = :coop"
                                          " AND buy_ymd = :ymd"),
                           {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error);
    return max ? std::optional<int>(*max + 1) : std::nullopt;
}

bool ReadDistributionCartons(const QString &ymd, const QString &classCd, QList<ImportCartonRow> &rows,
                             QString *error)
{
    // Cleared first, so a failed read leaves an empty list.
    rows.clear();
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("SELECT barcode, buy_no, item_cd, weg_item, pack_ymd, nation, work_no, class_cd, rmk"
                            " FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd AND class_cd = :class"
                            " AND bill_gbn = '1' AND tag_no = '' ORDER BY buy_no"),
             {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}, {QStringLiteral("class"), classCd}},
             error))
        return false;
    while (q.next()) {
        ImportCartonRow r;
        r.barcode = q.value(0).toString();
        r.buyNo = q.value(1).toInt();
        r.itemCd = q.value(2).toString();
        r.weight = Weight::fromDb(q.value(3));
        r.packYmd = q.value(4).toString();
        r.nation = q.value(5).toString();
        r.workNo = q.value(6).toInt();
        r.classCd = q.value(7).toString();
        r.rmk = q.value(8).toString();
        rows << r;
    }
    return true;
}

std::optional<QString> ManualRunningNo(const QString &ymd, const QString &classCd, QString *error)
{
    Db::Statement q(Db::connection());
    // substr is 1-based, so it takes characters 42 to 48. Only cartons at least 42 characters long
    // take part. The maximum is compared as text.
    if (!run(q,
             QStringLiteral("SELECT MAX(substr(barcode, 42, 7)) FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd"
                            " AND class_cd = :class AND bill_gbn = '1' AND length(barcode) >= 42"),
             {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}, {QStringLiteral("class"), classCd}},
             error))
        return std::nullopt;
    // No carton long enough gives an empty running number rather than nullopt, so the caller can
    // still build a carton text.
    if (!q.next() || q.value(0).isNull())
        return QString();
    // For example, a largest "0000012" parses to 12 and gives "13", without leading zeros.
    return QString::number(q.value(0).toString().trimmed().toLongLong() + 1);
}

// The steps run in this order: begin, lock, duplicate test, carton number, work number, insert,
// commit. The row's buyNo and workNo are written only after the commit, so every failed path
// leaves the caller's row untouched. r.kind stays Failed unless a later step sets it.
StoreResult StoreCarton(const QString &ymd, ImportCartonRow &row)
{
    StoreResult r;
    DbTransaction tx;
    if (!tx.begin(&r.engineText))
        return r;
    // Carton and work numbers of the date stay ours until the commit.
    if (!tx.lockScope(QStringLiteral("plnt106"), scope(ymd), &r.engineText))
        return r;
    const QVariantMap day{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}};
    QVariantMap dup = day;
    dup.insert(QStringLiteral("code"), row.barcode);
    const auto seen = intOf(tx.db(),
                            QStringLiteral("SELECT COUNT(*) FROM plnt106 WHERE coop = :coop AND buy_ymd = :ymd"
                                           " AND barcode = :code AND bill_gbn = '1'"),
                            dup, &r.engineText);
    // A failed count is reported as CheckFailed, so it is never mistaken for "not a duplicate".
    if (!seen) {
        r.kind = StoreResult::CheckFailed;
        return r;
    }
    // A duplicate is any valid carton of the date with the same text, whatever its distribution
    // number or TAG.
    if (*seen > 0) {
        r.kind = StoreResult::Duplicate;
        return r;
    }
    // The carton number counts every row of the date, removed ones included, so a removed carton's
    // number is never drawn again. For example, a largest buy_no of 7 gives 8.
    const auto maxNo = intOf(tx.db(),
                             QStringLiteral("SELECT COALESCE(MAX(buy_no), 0) FROM plnt106 WHERE coop = :coop"
                                            " AND buy_ymd = :ymd"),
                             day, &r.engineText);
    if (!maxNo)
        return r;
    // The open lot's work number; a new lot takes the date's next one.
    QVariantMap lot = day;
    lot.insert(QStringLiteral("class"), row.classCd);
    // Only valid, untagged cartons of this distribution number count, so a lot that has already
    // been tagged gives 0 here.
    const auto lotNo = intOf(tx.db(),
                             QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt106 WHERE coop = :coop"
                                            " AND buy_ymd = :ymd AND class_cd = :class AND bill_gbn = '1'"
                                            " AND tag_no = ''"),
                             lot, &r.engineText);
    if (!lotNo)
        return r;
    int workNo = *lotNo;
    // 0 means a new lot. It takes the date's largest work number plus one, for example 3 gives 4,
    // and this is read after the lock was taken.
    if (workNo <= 0) {
        const auto maxWork = intOf(tx.db(),
                                   QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt106 WHERE coop = :coop"
                                                  " AND buy_ymd = :ymd"),
                                   day, &r.engineText);
        if (!maxWork)
            return r;
        workNo = *maxWork + 1;
    }
    // The new carton goes in valid with an empty tag_no, so later StoreCarton calls for the same
    // distribution number find it open and join its work number.
    Db::Statement ins(tx.db());
    if (!run(ins,
             QStringLiteral("INSERT INTO plnt106 (coop, buy_ymd, buy_no, barcode, bill_gbn, save_gubun, item_cd,"
                            " pack_ymd, tag_no, weg_item, class_cd, nation, trans_yn, rmk, work_no, user_id, work_dt)"
                            " VALUES (:coop, :ymd, :no, :code, '1', '1', :item, :pack, '', :weight, :class, :nation,"
                            " 'N', :rmk, :work_no, :user, sysdate())"),
             {{QStringLiteral("coop"), Coop},
              {QStringLiteral("ymd"), ymd},
              {QStringLiteral("no"), *maxNo + 1},
              {QStringLiteral("code"), text(row.barcode)},
              {QStringLiteral("item"), text(row.itemCd)},
              {QStringLiteral("pack"), text(row.packYmd)},
              {QStringLiteral("weight"), row.weight.dbValue()},
              {QStringLiteral("class"), text(row.classCd)},
              {QStringLiteral("nation"), text(row.nation)},
              {QStringLiteral("rmk"), text(row.rmk)},
              {QStringLiteral("work_no"), workNo},
              {QStringLiteral("user"), UserId}},
             &r.engineText))
        return r;
    if (!tx.commit(&r.engineText))
        return r;
    row.buyNo = *maxNo + 1;
    row.workNo = workNo;
    r.kind = StoreResult::Stored;
    return r;
}

RemoveResult RemoveCarton(const QString &ymd, const ImportCartonRow &row, QString *error)
{
    // Removal only sets bill_gbn to '2' and runs as one statement without a transaction. The
    // tag_no and bill_gbn conditions leave a tagged or already removed carton unmatched.
    Db::Statement q(Db::connection());
    if (!run(q,
             QStringLiteral("UPDATE plnt106 SET bill_gbn = '2', mod_id = :user, mod_dt = sysdate() WHERE coop = :coop"
                            " AND buy_ymd = :ymd AND buy_no = :no AND barcode = :code AND class_cd = :class"
                            " AND bill_gbn = '1' AND tag_no = ''"),
             {{QStringLiteral("user"), UserId},
              {QStringLiteral("coop"), Coop},
              {QStringLiteral("ymd"), ymd},
              {QStringLiteral("no"), row.buyNo},
              {QStringLiteral("code"), text(row.barcode)},
              {QStringLiteral("class"), text(row.classCd)}},
             error))
        return RemoveResult::Failed;
    // One matched row means it was removed. No matched row means the carton was tagged, removed or
    // never stored under that key.
    return q.numRowsAffected() == 1 ? RemoveResult::Removed : RemoveResult::Gone;
}

TagIssueResult IssueTag(const QString &ymd, const QString &tag, const QList<ImportCartonRow> &cartons)
{
    TagIssueResult r;
    // An empty list is answered before any transaction is opened.
    if (cartons.isEmpty()) {
        r.kind = TagIssueResult::NothingScanned;
        return r;
    }
    const ImportCartonRow &first = cartons.first();
    DbTransaction tx;
    if (!PurchaseTag::BeginIssue(tx, tag, r))
        return r;
    // Set after BeginIssue, so every early return below reports SaveFailed.
    r.kind = TagIssueResult::SaveFailed;
    if (!tx.lockScope(QStringLiteral("plnt110.import"), scope(ymd), &r.engineText))
        return r;
    // Imported TAG records share mp_no 5000. Their mp_seq is the date's largest plus one, read
    // under the "plnt110.import" lock.
    const auto maxSeq = intOf(tx.db(),
                              QStringLiteral("SELECT COALESCE(MAX(mp_seq), 0) FROM plnt110 WHERE coop = :coop"
                                             " AND mp_ymd = :ymd AND mp_no = 5000"),
                              {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, &r.engineText);
    if (!maxSeq)
        return r;
    r.mpSeq = *maxSeq + 1;
    // The cartons' weights are summed in full. roundTo10g is applied once to the total when it is
    // bound below.
    Weight total;
    for (const ImportCartonRow &c : cartons)
        total += c.weight;
    Db::Statement ins(tx.db());
    // The record takes item, country (stored as pum_cd) and distribution number from the first
    // carton. bar_gubun '21' is the kind that ReadTagRecords lists.
    if (!run(ins,
             QStringLiteral(
                 "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn,"
                 " item_cd, barcode, work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day,"
                 " limit_ymd, class_cd, bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
                 " VALUES (:coop, :ymd, 5000, :seq, 1, 0, '3', '2', '1', :item, :tag, :line, 0, :pum, '', :qty, '2',"
                 " :ymd, 0, '', :class, '21', 'Y', 'N', 'N', '외부매입(수입육)', :user, sysdate())"),
             {{QStringLiteral("coop"), Coop},
              {QStringLiteral("ymd"), ymd},
              {QStringLiteral("seq"), r.mpSeq},
              {QStringLiteral("item"), text(first.itemCd)},
              {QStringLiteral("tag"), tag},
              {QStringLiteral("line"), WorkLine},
              {QStringLiteral("pum"), text(first.nation)},
              {QStringLiteral("qty"), total.roundTo10g().dbValue()},
              {QStringLiteral("class"), text(first.classCd)},
              {QStringLiteral("user"), UserId}},
             &r.engineText))
        return r;
    // Every listed carton in one statement, each only while it is still untagged.
    QVariantMap v{{QStringLiteral("tag"), tag},   {QStringLiteral("seq"), r.mpSeq}, {QStringLiteral("user"), UserId},
                  {QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}};
    // Each carton is matched by its (buy_no, barcode) pair. Db::anyOfKeys turns the pairs into one
    // condition and is handed v. MarkIssuedRows also gets the number of cartons in the list.
    QList<QVariantList> keys;
    for (const ImportCartonRow &c : cartons)
        keys << QVariantList{c.buyNo, c.barcode};
    const QString any = Db::anyOfKeys({QStringLiteral("buy_no"), QStringLiteral("barcode")}, keys, v);
    if (!PurchaseTag::MarkIssuedRows(
            tx,
            QStringLiteral("UPDATE plnt106 SET tag_no = :tag, tag_seq = :seq, mod_id = :user, mod_dt = sysdate()"
                           " WHERE coop = :coop AND buy_ymd = :ymd AND bill_gbn = '1' AND tag_no = '' AND (") +
                any + QLatin1Char(')'),
            v, int(cartons.size()), r))
        return r;
    PurchaseTag::CommitIssue(tx, r);
    return r;
}

bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, QString *error)
{
    // Cleared first, so a failed read leaves an empty list.
    records.clear();
    Db::Statement q(Db::connection());
    // A record's work number is the largest one among the valid cartons that carry both its TAG
    // and its mp_seq, and 0 when none do. The list is ordered by that work number, then by
    // sequence.
    if (!run(q,
             QStringLiteral(
                 "SELECT r.mp_seq, r.pum_cd, r.ice_cd, r.qty_item, r.barcode, r.mp_ymd, r.mp_no, r.mp_seq1,"
                 " COALESCE((SELECT MAX(c.work_no) FROM plnt106 c WHERE c.coop = r.coop AND c.buy_ymd = r.mp_ymd"
                 " AND c.tag_no = r.barcode AND c.tag_seq = r.mp_seq AND c.bill_gbn = '1'), 0) AS cartons_work_no,"
                 " r.class_cd FROM plnt110 r WHERE r.coop = :coop AND r.mp_ymd = :ymd AND r.bill_gbn = '1'"
                 " AND r.bar_gubun = '21' ORDER BY r.mp_ymd, cartons_work_no, r.mp_seq"),
             {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}}, error))
        return false;
    while (q.next()) {
        TagRecord t;
        t.mpSeq = q.value(0).toInt();
        t.pumCd = q.value(1).toString();
        t.iceCd = q.value(2).toString();
        t.qty = Weight::fromDb(q.value(3));
        t.barcode = q.value(4).toString();
        t.mpYmd = q.value(5).toString();
        t.mpNo = q.value(6).toInt();
        t.mpSeq1 = q.value(7).toInt();
        t.workNo = q.value(8).toInt();
        t.classCd = q.value(9).toString();
        records << t;
    }
    return true;
}

CancelResult CancelTag(const TagRecord &record)
{
    // The record's key and TAG go to CancelWithRows together with the statement that untags its
    // cartons. That statement matches both tag_no and tag_seq, so a carton is cleared only when it
    // carries this record's TAG and this record's sequence.
    return PurchaseTag::CancelWithRows(
        {record.mpYmd, record.mpNo, record.mpSeq, record.mpSeq1, record.barcode},
        QStringLiteral("UPDATE plnt106 SET tag_no = '', tag_seq = 0, mod_id = :user, mod_dt = sysdate()"
                       " WHERE coop = :coop AND buy_ymd = :ymd AND tag_no = :tag AND tag_seq = :seq"
                       " AND bill_gbn = '1'"));
}
}
