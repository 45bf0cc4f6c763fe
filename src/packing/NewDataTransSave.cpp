/*
 * Looks up scanned codes, checks them against the parts already listed and saves a conversion,
 * leaving every message to the caller. LookupMilitaryPiece and LookupGeneralPart share lookupRow,
 * which reads a fixed column order into a ConvRow. CompareMilitary and CompareGeneral test a found
 * row against each listed row and return the first refusal. SaveConversion works inside one
 * DbTransaction in this order: TAG check, read of the first part's record, numbering under locks,
 * insert of the new plnt110 record, retirement of the listed parts, one plnt1000 row per part,
 * then commit. Each refusal or database error returns before the commit.
 */
#include "packing/NewDataTransSave.h"
#include "common/GridCells.h"
#include "common/ItemSettings.h"
#include "common/MPLIB.h"
#include "common/TagReuse.h"
#include "common/PartRow.h"
#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariantMap>
#include <algorithm>
#include <limits>

namespace {
// SQL template whose %1 takes the ice column, qualified or not. '1' shows as 냉장, '2' as 냉동, and
// any other value gives an empty name.
const QString IceName = QStringLiteral("CASE %1 WHEN '1' THEN '냉장' WHEN '2' THEN '냉동' ELSE '' END");

// True only for a non-empty group kind that is neither "4" nor "5" once trimmed. For example, "3"
// is true, while " 4 " and "" are false, so a missing kind never counts as outside.
bool outsideFourFive(const QString &kind)
{
    const QString k = kind.trimmed();
    return !k.isEmpty() && k != QLatin1String("4") && k != QLatin1String("5");
}

// Builds the two-line refusal the compare functions return. An empty line1 means no refusal.
ConvRefusal refusal(const QString &line1, const QString &line2 = QString()) { return {line1, line2}; }

// Second line shared by every mismatch refusal. Only the duplicate refusal leaves it out.
const QString Differs = QStringLiteral("읽어들인 자료를 변환 후에 하십시오.");

// The key of a listed part's record (plnt110).
QVariantMap partKey(const QString &coop, const ConvRow &r)
{
    // Named parameters for the seven key columns. SaveConversion adds :cd to this map before
    // reading the first part.
    return {{QStringLiteral("coop"), coop},       {QStringLiteral("mp_ymd"), r.workYmd},
            {QStringLiteral("mp_no"), r.no},      {QStringLiteral("mp_seq"), r.seq},
            {QStringLiteral("mp_seq1"), r.seq1},  {QStringLiteral("mp_seq2"), r.seq2},
            {QStringLiteral("barcode"), r.barcode}};
}

// mp_seq2 is not compared, so two rows that differ only in it count as already read. Text fields
// are trimmed first, so padding never makes keys differ.
bool sameKey(const ConvRow &a, const ConvRow &b)
{
    return a.coop.trimmed() == b.coop.trimmed() && a.workYmd.trimmed() == b.workYmd.trimmed() && a.no == b.no &&
           a.seq == b.seq && a.seq1 == b.seq1 && a.barcode.trimmed() == b.barcode.trimmed();
}

// Runs a lookup by plant and code and reads the columns both lookups share, in their order: the key (with mp_seq2
// when withSeq2), work line, barcode, gubun, species, storage, item, grade, weight, lot or class and group kind.
// False without a row (or with out.status DbError when the read failed); the query stays on the row.
bool lookupRow(Db::Statement &q, const QString &sql, const QString &coop, const QString &barcode, bool withSeq2,
               ConvLookup &out)
{
    // A failed run reports DbError. A run with no row returns false with status left at NotFound,
    // the ConvLookup default.
    if (!Db::runNamed(q, sql, {{QStringLiteral("coop"), coop}, {QStringLiteral("barcode"), barcode}}, &out.error)) {
        out.status = ConvLookup::DbError;
        return false;
    }
    if (!q.next())
        return false;
    ConvRow &r = out.row;
    int c = 0;
    // Each call reads the next column and advances c, so the order of the assignments below must
    // match the SELECT lists exactly.
    const auto text = [&q, &c] { return q.value(c++).toString().trimmed(); };
    const auto number = [&q, &c] { return q.value(c++).toInt(); };
    r.coop = text();
    r.workYmd = text();
    r.no = number();
    r.seq = number();
    r.seq1 = number();
    // Only the plnt110 query has mp_seq2. For cut pieces the column is skipped, so every later
    // column keeps its place.
    if (withSeq2)
        r.seq2 = number();
    r.workLine = text();
    r.barcode = text();
    r.gubun = text();
    r.pumNm = text();
    // Kept untrimmed, unlike its neighbours. The compare functions trim it before comparing.
    r.iceNm = q.value(c++).toString();
    r.itemCd = text();
    r.itemNm = text();
    r.gradeNm = text();
    r.weight = Weight::fromDb(q.value(c++));
    r.lotOrClass = text();
    r.groupKind = text();
    return true;
}
}

ConvLookup LookupMilitaryPiece(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    ConvLookup out;
    Db::Statement q(db);
    // LIMIT 1 with the chop key order picks the earliest matching piece when a barcode has several
    // open rows. The filters keep only pieces not yet packed or delivered.
    if (!lookupRow(q,
                   QStringLiteral("SELECT coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, barcode, gubun,"
                                  " readpum('09', pum_cd), ") +
                       IceName.arg(QStringLiteral("ice_cd")) +
                       QStringLiteral(", item_cd, readitem(item_cd), readpum('60', grade), work_qty, lot_ymd_no,"
                                      " readitemgubun(item_cd) FROM plnt121 WHERE coop = :coop AND barcode = :barcode"
                                      " AND bill_gbn = '1' AND gubun = '2' AND bar_gubun <> '20' AND pack_yn = 'N'"
                                      " AND delivery_yn = 'N'"
                                      " ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line LIMIT 1"),
                   coop, barcode, false, out))
        return out;
    // Marks the row as a cut piece. SaveConversion refuses the whole save if any listed row
    // carries this flag.
    out.row.military = true;
    out.status = ConvLookup::Found;
    return out;
}

ConvLookup LookupGeneralPart(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    ConvLookup out;
    Db::Statement q(db);
    // An open part first: a returned part's open copy stands before the shipped original.
    if (!lookupRow(q,
                   QStringLiteral("SELECT p.coop, p.mp_ymd, p.mp_no, p.mp_seq, p.mp_seq1, p.mp_seq2, p.work_line,"
                                  " p.barcode, p.gubun, readpum('09', p.pum_cd), ") +
                       IceName.arg(QStringLiteral("p.ice_cd")) +
                       QStringLiteral(", p.item_cd, readitem(p.item_cd), readpum('60', p.grade), p.qty_item,"
                                      " p.class_cd, readitemgubun(p.item_cd), p.work_yn, COALESCE(o.lot_ymd_no, ''),"
                                      " COALESCE(o.class_cd, '') FROM plnt110 p LEFT JOIN plnt100 o ON o.coop = p.coop"
                                      " AND o.mp_ymd = p.mp_ymd AND o.mp_no = p.mp_no AND o.mp_seq = p.mp_seq"
                                      " AND o.bill_gbn = '1' WHERE p.coop = :coop AND p.barcode = :barcode"
                                      " AND p.gubun = '1' AND p.bar_gubun <> '19' AND p.bill_gbn = '1'"
                                      " ORDER BY p.work_yn, p.mp_ymd, p.mp_no, p.mp_seq, p.mp_seq1, p.mp_seq2 DESC"
                                      " LIMIT 1"),
                   coop, barcode, true, out))
        return out;
    // Columns 17 to 19 follow the 17 shared columns (0 to 16, mp_seq2 included): work_yn, then the
    // order's lot_ymd_no and class_cd. The LEFT JOIN with COALESCE turns a missing order into
    // empty strings.
    ConvRow &r = out.row;
    const QString lot = q.value(18).toString().trimmed();
    // The order's lot_ymd_no is used only when it contains "LOT". Otherwise its class_cd is used,
    // which is empty when no order matched.
    r.lotText = lot.contains(QStringLiteral("LOT")) ? lot : q.value(19).toString().trimmed();
    // Rows are sorted by work_yn first, so a row with 'N' sorts before one with 'Y'. Shipped is
    // answered only when the chosen row has 'Y', that is, when no 'N' row exists for the barcode.
    out.status = q.value(17).toString().trimmed() == QLatin1String("Y") ? ConvLookup::Shipped : ConvLookup::Found;
    return out;
}

ConvRefusal CompareMilitary(const QList<ConvRow> &listed, const ConvRow &found)
{
    // An empty list gives no refusal. Otherwise the first listed row that fails a test decides the
    // message.
    for (const ConvRow &l : listed) {
        if (sameKey(l, found))
            return refusal(QStringLiteral("이미 읽어 들인 자료입니다."));
        const bool lotDiffers = l.lotOrClass.trimmed() != found.lotOrClass.trimmed();
        // A lot difference is always refused, but which message is shown depends on group kinds.
        // If both rows have kind "3", the LOT message comes before the species test. If either has
        // kind "4", species, item and storage are tested first and the difference ends at the
        // 개체식별번호 message.
        if (lotDiffers && outsideFourFive(l.groupKind) && outsideFourFive(found.groupKind))
            return refusal(QStringLiteral("LOT번호가 서로 틀린 자료입니다.."), Differs);
        if (l.pumNm.trimmed() != found.pumNm.trimmed())
            return refusal(QStringLiteral("품종이 서로 틀립니다.."), Differs);
        if (l.itemCd.trimmed() != found.itemCd.trimmed())
            return refusal(QStringLiteral("품목이 서로 틀립니다.."), Differs);
        if (l.iceNm.trimmed() != found.iceNm.trimmed())
            return refusal(QStringLiteral("보관구분이 서로 틀립니다.."), Differs);
        if (lotDiffers)
            return refusal(QStringLiteral("개체식별번호가 서로 틀립니다.."), Differs);
    }
    return {};
}

ConvRefusal CompareGeneral(const QList<ConvRow> &listed, const ConvRow &found, const QString &pickedGroupKind)
{
    // Strictness follows the picked item's group kind, not the rows' kinds. While no item is
    // picked, the kind is empty, so only species and item are compared.
    const bool strict = outsideFourFive(pickedGroupKind);
    for (const ConvRow &l : listed) {
        if (sameKey(l, found))
            return refusal(QStringLiteral("이미 읽어 들인 자료입니다."));
        if (l.pumNm.trimmed() != found.pumNm.trimmed())
            return refusal(QStringLiteral("품종이 서로 틀립니다.."), Differs);
        if (l.itemCd.trimmed() != found.itemCd.trimmed())
            return refusal(QStringLiteral("품목이 서로 틀립니다.."), Differs);
        if (!strict)
            continue;
        if (l.iceNm.trimmed() != found.iceNm.trimmed())
            return refusal(QStringLiteral("보관구분이 서로 틀립니다.."), Differs);
        if (l.lotText.trimmed() != found.lotText.trimmed())
            return refusal(QStringLiteral("LOT번호가 서로 틀립니다.."), Differs);
    }
    return {};
}

// Takes up to nine characters starting at index 3, for example "123456789" from "ABC123456789XYZ".
// A shorter text gives a shorter or empty remark.
QString LotRemark(const QString &lotText) { return lotText.mid(3, 9); }

QString ListWeightText(Weight w)
{
    // Formatted to one decimal first, so 2.0 kg becomes "2.0" and then "2" before the thousands
    // grouping is applied.
    QString t = w.toString(1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return GridCells::thousands(t);
}

std::optional<int> NextConvMpSeq1(QSqlDatabase db, const QString &coop, const QString &mpYmd, QString *error)
{
    const int n = ReadPartSequence(db, coop, mpYmd, error);
    // Any value below 1 from ReadPartSequence is treated as unreadable.
    if (n <= 0)
        return std::nullopt;
    return n;
}

ConversionOutcome SaveConversion(QSqlDatabase db, const ConversionInput &in)
{
    ConversionOutcome out;
    // Each helper sets status and lines on out and returns a copy. Fields filled earlier, such as
    // nextSeq, travel with the refusal.
    auto refuse = [&out](const QString &l1, const QString &l2 = QString()) {
        out.status = ConversionOutcome::Refused;
        out.line1 = l1;
        out.line2 = l2;
        return out;
    };
    QString err;
    // line2 carries whatever engine text the last statement left in err.
    auto dbError = [&out, &err](const QString &code, const QString &table = QString()) {
        out.status = ConversionOutcome::DbError;
        out.line1 = DbErrorLine(code, table);
        out.line2 = err;
        return out;
    };
    auto partError = [&dbError] { return dbError(QStringLiteral("0005"), QStringLiteral("plnt110")); };

    // Cut pieces have no part record to retire: only deboned parts of the general trade are converted.
    bool military = in.military;
    // The save is refused if the 군납 choice or any single listed row is a cut piece.
    for (const ConvRow &r : in.rows)
        military = military || r.military;
    if (military)
        return refuse(QStringLiteral("군납 세절품은 변환할 수 없습니다."),
                      QStringLiteral("일반 부분육을 읽어서 변환하십시오."));

    DbTransaction tx(db);
    // Failing to begin the transaction is reported with code "0007", the same code as a failed
    // commit.
    if (!tx.begin(&err))
        return dbError(QStringLiteral("0007"));

    // The TAG again, under its lock: two stations giving one TAG at once record it once.
    switch (CheckTagInUseLocked(tx, in.coop, in.tag, &err)) {
    case TagUse::OpenRecord:
        return refuse(QStringLiteral("사용하고 있는 TAG입니다."), QStringLiteral("새로운 TAG로 읽어 주십시오."));
    case TagUse::OpenStock:
        return refuse(QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."), QStringLiteral("새로운 TAG로 읽어 주십시오."));
    case TagUse::DbError:
        return dbError(QStringLiteral("0005"), QStringLiteral("plnt110"));
    case TagUse::Free:
        break;
    }

    // With no rows, only the TAG check runs. The commit writes nothing, and Saved comes back with
    // mpSeq1 and nextSeq left at 0.
    if (in.rows.isEmpty()) {
        if (!tx.commit(&err))
            return dbError(QStringLiteral("0007"));
        out.status = ConversionOutcome::Saved;
        return out;
    }

    // The first part's record gives the new record its order line, species, grade and deboning date; the storage
    // kind its shelf life.
    const ConvRow &first = in.rows.first();
    QString pumCd, grade, balYmd;
    const QString iceCd = in.chilled ? QStringLiteral("1") : QStringLiteral("2");
    int limitDay = 0;
    {
        Db::Statement q(db);
        QVariantMap v = partKey(in.coop, first);
        v.insert(QStringLiteral("cd"), in.chilled ? QStringLiteral("01") : QStringLiteral("02"));
        // Reads the first part by its full key, together with the plntcomm value chosen by :cd,
        // "01" for chilled or "02" for frozen. That value becomes limitDay.
        if (!Db::runNamed(
                q,
                QStringLiteral("SELECT pum_cd, grade, bal_ymd, (SELECT nm_head_l FROM plntcomm WHERE ds_head = '91'"
                               " AND cd_head = :cd) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                               " AND mp_no = :mp_no AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1 AND mp_seq2 = :mp_seq2"
                               " AND barcode = :barcode AND bill_gbn = '1'"),
                v, &err))
            return partError();
        // The first part's record has vanished since it was listed. The refusal names its barcode.
        if (!q.next())
            return refuse(QStringLiteral("변환할 부분육 자료가 없습니다."), first.barcode);
        pumCd = q.value(0).toString();
        grade = q.value(1).toString();
        balYmd = q.value(2).toString();
        // Text that is not a number gives 0 days.
        limitDay = q.value(3).toString().trimmed().toInt();
    }

    // mp_seq1 of the new record under the lock the part saves of that date take, then the history rows' numbers.
    // The one read gives the record's number (the first part's date) and the work date's next number as the screen
    // shows it (the same number when the dates are one).
    if (!tx.lockScopes({PartNumbersLock(in.coop, first.workYmd),
                        DbLock{QStringLiteral("plnt1000.recall_no"), in.coop + QLatin1Char('|') + in.workYmd}},
                       &err))
        return dbError(QStringLiteral("0004"));
    int seq1 = 0, workNext = 0;
    {
        Db::Statement n(db);
        if (!Db::runNamed(n,
                          QStringLiteral("SELECT (SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 WHERE coop = :coop1"
                                         " AND mp_ymd = :part_ymd), (SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110"
                                         " WHERE coop = :coop2 AND mp_ymd = :work_ymd)"),
                          {{QStringLiteral("coop1"), in.coop},
                           {QStringLiteral("part_ymd"), first.workYmd},
                           {QStringLiteral("coop2"), in.coop},
                           {QStringLiteral("work_ymd"), in.workYmd}},
                          &err) ||
            !n.next()) {
            // When the query ran but returned no row, err is still empty. It is then filled from
            // the statement's own last error.
            if (err.isEmpty())
                err = Db::failureText(n.lastError());
            return dbError(QStringLiteral("0004"));
        }
        // Each number is one past the current maximum. A date with no records gives 1.
        seq1 = n.value(0).toInt() + 1;
        workNext = n.value(1).toInt() + 1;
    }
    // Set before the four-digit test, so a refusal there still reports the number that was read.
    out.nextSeq = workNext;
    // Only the work date's next number is tested. For example, a maximum of 9999 gives 10000 and
    // is refused.
    if (workNext > 9999)
        return refuse(QStringLiteral("작업번호가 4자리가 넘습니다."), QStringLiteral("작업번호"));
    const QDate work = QDate::fromString(in.workYmd, QStringLiteral("yyyyMMdd"));
    // The limit date is limitDay − 1 days after the work date. A limit of 10 days gives the ninth
    // day after it, and 0 days gives the day before.
    const QString limitYmd = work.addDays(limitDay - 1).toString(QStringLiteral("yyyyMMdd"));
    const ShelfLifeRefusal shelf = CheckShelfLife(iceCd, limitDay, limitYmd, in.workYmd);
    if (shelf.refused())
        return refuse(shelf.line1, shelf.line2);

    Weight total;
    for (const ConvRow &r : in.rows)
        total += r.weight;
    total = total.roundTo10g();  // the total as the screen shows it
    // The first part's LOT text is stored only when the picked item's kind is outside 4 and 5. An
    // empty kind, "4" or "5" stores twelve zeros.
    const QString classCd = outsideFourFive(in.groupKind) ? first.lotText : QStringLiteral("000000000000");
    {
        Db::Statement q(db);
        // The new record takes the first part's date, mp_no and mp_seq, with the freshly numbered
        // mp_seq1 and mp_seq2 0. The TAG goes in as its barcode, and the total weight in rounded
        // form.
        if (!Db::runNamed(
                q,
                QStringLiteral(
                    "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun,"
                    " bill_gbn, item_cd, barcode, work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd,"
                    " limit_day, limit_ymd, class_cd, bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id,"
                    " work_dt) VALUES (:coop, :mp_ymd, :mp_no, :mp_seq, :mp_seq1, 0, '2', '2', '1', :item_cd,"
                    " :barcode, :work_line, 0, :pum_cd, :grade, :qty_item, :ice_cd, :bal_ymd, :limit_day,"
                    " :limit_ymd, :class_cd, '20', 'Y', 'N', 'N', '변환생성', :user_id, sysdate())"),
                {{QStringLiteral("coop"), in.coop},
                 {QStringLiteral("mp_ymd"), first.workYmd},
                 {QStringLiteral("mp_no"), first.no},
                 {QStringLiteral("mp_seq"), first.seq},
                 {QStringLiteral("mp_seq1"), seq1},
                 {QStringLiteral("item_cd"), in.itemCd},
                 {QStringLiteral("barcode"), in.tag},
                 {QStringLiteral("work_line"), in.workLine},
                 {QStringLiteral("pum_cd"), pumCd},
                 {QStringLiteral("grade"), grade},
                 {QStringLiteral("qty_item"), total.dbValue()},
                 {QStringLiteral("ice_cd"), iceCd},
                 {QStringLiteral("bal_ymd"), balYmd},
                 {QStringLiteral("limit_day"), limitDay},
                 {QStringLiteral("limit_ymd"), limitYmd},
                 {QStringLiteral("class_cd"), classCd},
                 {QStringLiteral("user_id"), in.userId}},
                &err))
            return partError();
    }

    // The parts are retired in one statement, each only while it is still an open, unconverted part: a part
    // converted or shipped meanwhile (the first listed one the statement did not return) stops the whole conversion.
    {
        QVariantMap v{{QStringLiteral("coop"), in.coop}, {QStringLiteral("user_id"), in.userId}};
        QList<QVariantList> keys;
        for (const ConvRow &r : in.rows)
            keys << QVariantList{r.workYmd, r.no, r.seq, r.seq1, r.seq2, r.barcode};
        // The six key column names and each row's values go to Db::anyOfKeys. Its condition text
        // is wrapped in parentheses below so that it combines with the fixed AND filters.
        const QString any = Db::anyOfKeys({QStringLiteral("mp_ymd"), QStringLiteral("mp_no"), QStringLiteral("mp_seq"),
                                           QStringLiteral("mp_seq1"), QStringLiteral("mp_seq2"), QStringLiteral("barcode")},
                                          keys, v);
        Db::Statement u(db);
        if (!Db::runNamed(
                u,
                QStringLiteral("UPDATE plnt110 SET bar_gubun = '19', rmk = '변환입고', mod_id = :user_id,"
                               " mod_dt = sysdate() WHERE coop = :coop AND bill_gbn = '1' AND gubun = '1'"
                               " AND bar_gubun <> '19' AND work_yn = 'N' AND (") +
                    any +
                    QStringLiteral(") RETURNING mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, barcode"),
                v, &err))
            return partError();
        // Each returned row is joined into "ymd|no|seq|seq1|seq2|barcode", the same layout used
        // for the listed rows below.
        QStringList retired;
        while (u.next()) {
            QStringList key;
            for (int c = 0; c < 6; ++c)
                key << u.value(c).toString();
            retired << key.join(QLatin1Char('|'));
        }
        for (const ConvRow &r : in.rows) {
            const QString key = QStringList{r.workYmd, QString::number(r.no), QString::number(r.seq),
                                            QString::number(r.seq1), QString::number(r.seq2), r.barcode}
                                    .join(QLatin1Char('|'));
            // removeOne takes out one matching key per listed row, so a key listed twice needs two
            // returned rows. The first unmatched part ends the save with its barcode, before the
            // commit.
            if (!retired.removeOne(key))
                return refuse(QStringLiteral("이미 변환되었거나 출고된 자료입니다."), r.barcode);
        }
    }

    // One history row per part, numbered on from the date's last.
    qlonglong last = 0;
    {
        Db::Statement n(db);
        if (!Db::runNamed(n,
                          QStringLiteral("SELECT COALESCE(MAX(recall_no), 0) FROM plnt1000 WHERE coop = :coop"
                                         " AND recall_ymd = :ymd"),
                          {{QStringLiteral("coop"), in.coop}, {QStringLiteral("ymd"), in.workYmd}}, &err) ||
            !n.next())
            return partError();
        // The maximum is clamped at 0, so numbering never starts below 1.
        last = std::max<qlonglong>(n.value(0).toLongLong(), 0);
    }
    // The highest number written is last + rows.size(), which must fit in an int. For example,
    // with three rows and last at INT_MAX − 2, the save stops as a plnt110 error.
    if (last > std::numeric_limits<int>::max() - in.rows.size())
        return partError();
    bool numeric = false;
    // A work line that is not a number is stored as 0. For example, " 3" gives 3 and "A" gives 0.
    int nworkLine = in.workLine.trimmed().toInt(&numeric);
    if (!numeric)
        nworkLine = 0;
    {
        QStringList rows;
        QVariantMap v{{QStringLiteral("coop"), in.coop},         {QStringLiteral("ymd"), in.workYmd},
                      {QStringLiteral("nmp_ymd"), first.workYmd}, {QStringLiteral("nmp_no"), first.no},
                      {QStringLiteral("nmp_seq"), first.seq},     {QStringLiteral("nmp_seq1"), seq1},
                      {QStringLiteral("nwork_line"), nworkLine},  {QStringLiteral("nbarcode"), in.tag},
                      {QStringLiteral("nitem_cd"), in.itemCd},    {QStringLiteral("user_id"), in.userId}};
        for (int i = 0; i < in.rows.size(); ++i) {
            const ConvRow &r = in.rows[i];
            // Numbers continue from the date's maximum in list order. For example, last 7 with
            // three parts gives 8, 9 and 10.
            const int recallNo = int(last) + 1 + i;
            // One VALUES tuple per part. Its placeholders carry the row index (row 0 uses :r0, :y0
            // and so on), while the new record's values and the user are bound once and shared by
            // every tuple.
            rows << QStringLiteral("(:coop, :ymd, :r%1, '20', '1', :y%1, :n%1, :s%1, :a%1, :l%1, :g%1, :c%1, :nmp_ymd,"
                                   " :nmp_no, :nmp_seq, :nmp_seq1, :nwork_line, '1', :nbarcode, :nitem_cd, 'N', :k%1,"
                                   " :user_id, sysdate())")
                        .arg(i);
            bool lineNumeric = false;
            int partLine = r.workLine.trimmed().toInt(&lineNumeric);
            if (!lineNumeric)
                partLine = 0;
            const QString k = QString::number(i);
            v.insert(QStringLiteral("r") + k, recallNo);
            v.insert(QStringLiteral("y") + k, r.workYmd);
            v.insert(QStringLiteral("n") + k, r.no);
            v.insert(QStringLiteral("s") + k, r.seq);
            v.insert(QStringLiteral("a") + k, r.seq1);
            v.insert(QStringLiteral("l") + k, partLine);
            v.insert(QStringLiteral("g") + k, r.gubun);
            v.insert(QStringLiteral("c") + k, r.barcode);
            v.insert(QStringLiteral("k") + k, LotRemark(r.lotText));
            out.recallNos << recallNo;
        }
        Db::Statement h(db);
        if (!Db::runNamed(
                h,
                QStringLiteral(
                    "INSERT INTO plnt1000 (coop, recall_ymd, recall_no, recall_gubun, bill_gbn, mp_ymd, mp_no,"
                    " mp_seq, mp_seq1, work_line, gubun, barcode, nmp_ymd, nmp_no, nmp_seq, nmp_seq1, nwork_line,"
                    " ngubun, nbarcode, nitem_cd, trans_yn, rmk, user_id, work_dt) VALUES ") +
                    rows.join(QStringLiteral(", ")),
                v, &err)) {
            // A failed history insert returns no recall numbers, even though they were collected
            // above.
            out.recallNos.clear();
            return partError();
        }
    }

    if (!tx.commit(&err))
        return dbError(QStringLiteral("0007"));
    out.status = ConversionOutcome::Saved;
    out.mpSeq1 = seq1;
    // When the first part's date is the work date, the new record took the number read for it, so
    // the next one is one more. For example, a maximum of 41 gives seq1 42 and nextSeq 43.
    // Otherwise nextSeq keeps the read value.
    if (first.workYmd == in.workYmd)
        out.nextSeq = seq1 + 1;
    return out;
}
