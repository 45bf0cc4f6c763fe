/*
 * Handles the database side of the count. It looks up goods by barcode in plnt110 for products or
 * plnt122 for boxes, saves a count row into plnt150 inside a transaction, lists a day's rows one
 * by one or grouped per item and work number, and cancels rows by setting bill_gbn to '2'. Counted
 * rows are those with bill_gbn '1'; the lookups, the repeat checks and both list queries filter on
 * it, so cancelled rows drop out of all of them. Results carry a status and the engine's text, set
 * through the with, failed and committed helpers. SaveCount takes a lock per plant and date before
 * it reads the largest numbers, so two stations cannot take the same inve_no.
 */
#include "packing/InventoryCount.h"
#include "common/GridCells.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace InventoryCount {
namespace {
// This remark is written into rmk on every saved count row.
const QString CountRemark = QStringLiteral("재고파악");

// The date a product barcode carries: "20" and its first six characters.
QString barcodeDate(const QString &barcode) { return QStringLiteral("20") + barcode.left(6); }

// The lock key is one per plant and count date; for example, plant "A1" gives "A1|yyyyMMdd".
QString lockScope(const QString &coop, const QString &inveYmd) { return coop + QLatin1Char('|') + inveYmd; }

// Runs a goods read keyed on the plant, the date the barcode carries (bound as dateKey) and the barcode.
Found readGoods(QSqlDatabase db, const QString &sql, const QString &dateKey, const QString &gubun, const QString &coop,
                const QString &barcode, Goods *goods, QString *error)
{
    // QSql::HighPrecision keeps numeric columns from being turned into doubles, so Weight::fromDb
    // receives the exact stored value.
    Db::Statement q(db, sql, QSql::HighPrecision);
    q.bind(QStringLiteral(":coop"), coop);
    // Only the key name differs between the two lookups. The value is "20" followed by the
    // barcode's first six characters, so "YYMMDD..." becomes "20YYMMDD".
    q.bind(dateKey, barcodeDate(barcode));
    q.bind(QStringLiteral(":barcode"), barcode);
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return Found::DbError;
    }
    // Only the first row is read; both queries also end in LIMIT 1.
    if (!q.next())
        return Found::No;
    // The column order must match both SELECTs. Column 9 holds class_cd for products and
    // lot_ymd_no for boxes.
    Goods g;
    g.gubun = gubun;
    g.barcode = barcode;
    g.pumNm = q.value(0).toString();
    g.pumCd = q.value(1).toString();
    g.itemNm = q.value(2).toString();
    g.itemCd = q.value(3).toString();
    g.gradeNm = q.value(4).toString();
    g.grade = q.value(5).toString();
    g.outYn = q.value(6).toString();
    g.iceCd = q.value(7).toString();
    g.qty = Weight::fromDb(q.value(8));
    g.classCd = q.value(9).toString();
    *goods = g;
    return Found::Yes;
}

// The result with its status; the engine's text, when any, is already in it.
template <class Result>
Result with(Result r, typename Result::Status status)
{
    r.status = status;
    return r;
}

// A statement that failed: the status and the engine's text.
template <class Result>
Result failed(Result r, typename Result::Status status, const Db::Statement &q)
{
    // The engine's text is taken from the failed statement before the status is set.
    r.engineText = Db::failureText(q.lastError());
    return with(r, status);
}

// The transaction committed: `done`, else CommitFailed with the engine's text.
template <class Result>
Result committed(DbTransaction &tx, Result r, typename Result::Status done)
{
    // commit writes its own error text into engineText, so a CommitFailed result already carries
    // it.
    const bool ok = tx.commit(&r.engineText);
    return with(r, ok ? done : Result::CommitFailed);
}

// Largest stored value of the column for the plant and date (0 without rows), read inside the transaction.
std::optional<int> largest(QSqlDatabase db, const char *column, const QString &coop, const QString &inveYmd,
                           QString *error)
{
    // COALESCE turns a plant and date with no rows into 0, so the first number given out is 1.
    Db::Statement q(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM plnt150 WHERE coop = :coop AND inve_ymd = :inve_ymd")
                            .arg(QLatin1String(column)));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":inve_ymd"), inveYmd);
    // Both a failed exec and a missing result row give nullopt with the engine's text.
    if (!q.exec() || !q.next()) {
        *error = Db::failureText(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toInt();
}
}

Found FindProduct(QSqlDatabase db, const QString &coop, const QString &barcode, Goods *goods, QString *error)
{
    // Products are tagged gubun "1". When several rows share the barcode, the one with the highest
    // mp_seq2 wins.
    return readGoods(db,
                     QStringLiteral("SELECT READPUM('09', pum_cd), pum_cd, READITEM(item_cd), item_cd, "
                                    "READPUM('60', grade), grade, work_yn, ice_cd, qty_item, class_cd FROM plnt110 "
                                    "WHERE coop = :coop AND mp_ymd = :mp_ymd AND barcode = :barcode AND bill_gbn = '1' "
                                    "AND bar_gubun IN ('01', '02') AND gubun = '1' "
                                    "ORDER BY mp_seq2 DESC, mp_no, mp_seq, mp_seq1 LIMIT 1"),
                     QStringLiteral(":mp_ymd"), QStringLiteral("1"), coop, barcode, goods, error);
}

Found FindBox(QSqlDatabase db, const QString &coop, const QString &barcode, Goods *goods, QString *error)
{
    // Boxes are tagged gubun "2". Only the row with the latest pack_seq among those not sent back
    // counts; out_yn and work_qty give the state and the weight.
    return readGoods(db,
                     QStringLiteral("SELECT READPUM('09', b.pum_cd), b.pum_cd, READITEM(b.item_cd), b.item_cd, "
                                    "READPUM('60', b.grade), b.grade, b.out_yn, b.ice_cd, b.work_qty, b.lot_ymd_no "
                                    "FROM plnt122 b WHERE b.coop = :coop AND b.pack_ymd = :pack_ymd "
                                    "AND b.box_barcode = :barcode AND b.bill_gbn = '1' AND b.bar_gubun IN ('07', '09') "
                                    "AND b.pack_seq = (SELECT MAX(c.pack_seq) FROM plnt122 c WHERE c.coop = b.coop "
                                    "AND c.pack_ymd = b.pack_ymd AND c.pack_no = b.pack_no "
                                    "AND c.box_barcode = b.box_barcode AND c.send_back = 'N') "
                                    "ORDER BY b.pack_no LIMIT 1"),
                     QStringLiteral(":pack_ymd"), QStringLiteral("2"), coop, barcode, goods, error);
}

std::optional<bool> IsCounted(QSqlDatabase db, const QString &coop, const QString &inveYmd, const QString &barcode,
                              QString *error)
{
    Db::Statement q(db, QStringLiteral("SELECT COUNT(*) FROM plnt150 WHERE coop = :coop AND inve_ymd = :inve_ymd "
                                       "AND barcode = :barcode AND bill_gbn = '1'"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":inve_ymd"), inveYmd);
    q.bind(QStringLiteral(":barcode"), barcode);
    if (!q.exec() || !q.next()) {
        *error = Db::failureText(q.lastError());
        return std::nullopt;
    }
    // Any counted row for the barcode on that date makes it a repeat.
    return q.value(0).toInt() > 0;
}

std::optional<int> NextWorkNo(QSqlDatabase db, const QString &coop, const QString &inveYmd, QString *error)
{
    const auto n = largest(db, "work_no", coop, inveYmd, error);
    if (!n)
        return std::nullopt;
    // For example, a largest number of 4 gives 5, and no rows give 1. The number is not reserved,
    // which SaveCount allows for.
    return *n + 1;
}

CountResult SaveCount(QSqlDatabase db, const Goods &goods, const CountRequest &request)
{
    CountResult r;
    DbTransaction tx(db);
    // If begin fails, nothing is written, and the result keeps the default workNo and inveNo.
    if (!tx.begin(&r.engineText))
        return with(r, CountResult::BeginFailed);
    // Row and work numbers of the date and the barcode check are serialised by this lock; the goods were read
    // before the save, so the lock is held only for one read, the row and the commit.
    if (!tx.lockScope(QStringLiteral("plnt150"), lockScope(request.coop, request.inveYmd), &r.engineText))
        return with(r, CountResult::NumberFailed);
    // The repeat count filters on bill_gbn '1', but the two maxima include cancelled rows, so
    // numbers are never handed out again after a cancel.
    Db::Statement q(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM plnt150 WHERE coop = :coop AND inve_ymd = :inve_ymd"
                                       " AND barcode = :barcode AND bill_gbn = '1'), COALESCE(MAX(work_no), 0),"
                                       " COALESCE(MAX(inve_no), 0) FROM plnt150 WHERE coop = :coop"
                                       " AND inve_ymd = :inve_ymd"));
    q.bind(QStringLiteral(":coop"), request.coop);
    q.bind(QStringLiteral(":inve_ymd"), request.inveYmd);
    q.bind(QStringLiteral(":barcode"), goods.barcode);
    if (!q.exec() || !q.next())
        return failed(r, CountResult::CheckFailed, q);
    if (q.value(0).toInt() > 0)
        return with(r, CountResult::AlreadyCounted);
    r.workNo = request.workNo;
    // A non-fresh positive number is kept as given, which joins an existing work number. For
    // example, if a fresh 5 was shown but the largest stored number is now 5, the row gets 6.
    if (request.freshNumber || r.workNo <= 0) {
        const int next = q.value(1).toInt() + 1;
        if (next != r.workNo)
            r.workNo = next;  // another station took the number shown
    }
    // inve_no is one past the largest number for the plant and date, read under the lock.
    r.inveNo = q.value(2).toInt() + 1;
    // The read's result is released before the insert runs on the same connection.
    q.query().finish();

    Db::Statement ins(db, QStringLiteral("INSERT INTO plnt150 (coop, inve_ymd, inve_no, work_no, bill_gbn, gubun, "
                                         "barcode, out_yn, item_cd, pum_cd, grade, ice_cd, qty_item, class_cd, rmk, "
                                         "user_id, work_dt) VALUES (:coop, :inve_ymd, :inve_no, :work_no, '1', :gubun, "
                                         ":barcode, :out_yn, :item_cd, :pum_cd, :grade, :ice_cd, :qty_item, "
                                         ":class_cd, :rmk, :user_id, sysdate())"));
    ins.bind(QStringLiteral(":coop"), request.coop);
    ins.bind(QStringLiteral(":inve_ymd"), request.inveYmd);
    ins.bind(QStringLiteral(":inve_no"), r.inveNo);
    ins.bind(QStringLiteral(":work_no"), r.workNo);
    ins.bind(QStringLiteral(":gubun"), goods.gubun);
    ins.bind(QStringLiteral(":barcode"), goods.barcode);
    ins.bind(QStringLiteral(":out_yn"), goods.outYn);
    ins.bind(QStringLiteral(":item_cd"), goods.itemCd);
    ins.bind(QStringLiteral(":pum_cd"), goods.pumCd);
    ins.bind(QStringLiteral(":grade"), goods.grade);
    ins.bind(QStringLiteral(":ice_cd"), goods.iceCd);
    ins.bind(QStringLiteral(":qty_item"), goods.qty.dbValue());
    ins.bind(QStringLiteral(":class_cd"), goods.classCd);
    ins.bind(QStringLiteral(":rmk"), CountRemark);
    ins.bind(QStringLiteral(":user_id"), request.userId);
    // An insert failure returns before the commit, so the transaction is never committed.
    if (!ins.exec())
        return failed(r, CountResult::InsertFailed, ins);
    return committed(tx, r, CountResult::Saved);
}

bool LoadRows(QSqlDatabase db, const QString &coop, const QString &inveYmd, bool summed, std::optional<int> workNo,
              QList<ListRow> *rows, QString *error)
{
    rows->clear();
    // The filter is added only when a work number is given, and :work_no is bound only in that
    // case.
    const QString onlyWorkNo = workNo ? QStringLiteral(" AND work_no = :work_no") : QString();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The summed list groups by item_cd and work_no. Each group carries COUNT(*), SUM(qty_item),
    // and the largest inve_no and barcode of the group.
    if (summed)
        q.prepare(QStringLiteral("SELECT READPUM('09', MAX(pum_cd)), READITEM(item_cd), READPUM('60', MAX(grade)), "
                                 "MAX(ice_cd), SUM(qty_item), COUNT(*), work_no, '', coop, inve_ymd, MAX(inve_no), "
                                 "MAX(barcode), item_cd FROM plnt150 "
                                 "WHERE coop = :coop AND inve_ymd = :inve_ymd AND bill_gbn = '1'")
                  + onlyWorkNo
                  + QStringLiteral(" GROUP BY coop, inve_ymd, item_cd, work_no ORDER BY work_no, item_cd"));
    else
        q.prepare(QStringLiteral("SELECT READPUM('09', pum_cd), READITEM(item_cd), READPUM('60', grade), ice_cd, "
                                 "qty_item, 1, work_no, out_yn, coop, inve_ymd, inve_no, barcode, item_cd FROM plnt150 "
                                 "WHERE coop = :coop AND inve_ymd = :inve_ymd AND bill_gbn = '1'")
                  + onlyWorkNo + QStringLiteral(" ORDER BY work_no, inve_ymd, inve_no"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":inve_ymd"), inveYmd);
    if (workNo)
        Db::bind(q, QStringLiteral(":work_no"), *workNo);
    // On failure the list stays empty, because it was cleared at the start.
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        ListRow r;
        r.pumNm = q.value(0).toString();
        r.itemNm = q.value(1).toString();
        r.gradeNm = q.value(2).toString();
        r.iceCd = q.value(3).toString();
        r.qty = Weight::fromDb(q.value(4));
        r.count = q.value(5).toInt();
        r.workNo = q.value(6).toInt();
        r.outYn = q.value(7).toString();
        r.coop = q.value(8).toString();
        r.inveYmd = q.value(9).toString();
        r.inveNo = q.value(10).toInt();
        r.barcode = q.value(11).toString();
        r.itemCd = q.value(12).toString();
        rows->append(r);
    }
    return true;
}

CancelResult CancelRows(QSqlDatabase db, const QString &coop, const QList<QPair<QString, int>> &rows,
                        const std::function<void(int)> &progress)
{
    CancelResult r;
    DbTransaction tx(db);
    if (!tx.begin(&r.engineText))
        return with(r, CancelResult::BeginFailed);
    // All rows are cancelled in one transaction, and the first failure returns before anything is
    // committed.
    for (int i = 0; i < rows.size(); ++i) {
        const auto &[inveYmd, inveNo] = rows[i];
        // The progress callback gets the index of each row before that row's update.
        if (progress)
            progress(i);
        Db::Statement q(db, QStringLiteral("UPDATE plnt150 SET bill_gbn = '2' WHERE coop = :coop "
                                           "AND inve_ymd = :inve_ymd AND inve_no = :inve_no AND bill_gbn = '1'"));
        q.bind(QStringLiteral(":coop"), coop);
        q.bind(QStringLiteral(":inve_ymd"), inveYmd);
        q.bind(QStringLiteral(":inve_no"), inveNo);
        if (!q.exec())
            return failed(r, CancelResult::UpdateFailed, q);
        // Exactly one row must change. A row that is missing or already cancelled gives NotValid
        // and stops the loop.
        if (q.numRowsAffected() != 1)
            return with(r, CancelResult::NotValid);
    }
    return committed(tx, r, CancelResult::Cancelled);
}

QString WeightText(Weight w)
{
    // Shows one decimal place and drops a trailing ".0", then adds thousands separators. For
    // example, 1234.5 shows as "1,234.5" and 12.0 shows as "12".
    QString s = w.cutTo100g().toString(1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return GridCells::thousands(s);
}

}
