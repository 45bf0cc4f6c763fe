/*
 * Books scanned goods as shipments in plnt140 for the general or the military trade, and reads,
 * cancels and changes those shipments. BookShipment checks the request and reads the goods: a
 * general product before its transaction, a military box marked shipped by the same statement that
 * reads it. It then marks them shipped and, under the date's numbers lock, inserts the shipment
 * row, which takes its shipment and work numbers in the insert itself, and commits. ReadShipList
 * reads a day's list per row or summed; CancelShipments reverses bookings; the office changes run
 * one UPDATE over the day or per selected shipment inside inTransaction. Look-ups answer 1, 0 or
 * -1, and each outcome carries message lines for the screen.
 */
#include "packing/WholeSaleBook.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <functional>

namespace {
// First message line shared by read failures and by several write failures below.
const QString TagReadError = QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]");

BookOutcome refused(BookOutcome out, const QString &line1, const QString &line2 = QString())
{
    // out is taken by value, so a work number already placed in it survives the refusal.
    out.ok = false;
    out.line1 = line1;
    out.line2 = line2;
    return out;
}

// A refusal because the database failed (the engine's text in line2).
BookOutcome failed(BookOutcome out, const QString &line1, const QString &engineText)
{
    // The engine's text goes both into line2 for display and into engineText, with databaseFailed
    // telling the caller this was no data refusal.
    out = refused(std::move(out), line1, engineText);
    out.databaseFailed = true;
    out.engineText = engineText;
    return out;
}

ChangeOutcome changeFailed(const QString &line1, const QString &line2)
{
    // ok keeps the struct's default; only the two message lines are set.
    ChangeOutcome c;
    c.line1 = line1;
    c.line2 = line2;
    return c;
}

// Runs q; on failure the engine's text goes to *error (when asked for).
bool execute(Db::Statement &q, QString *error)
{
    // error is optional; a null pointer just drops the text.
    if (q.exec())
        return true;
    if (error)
        *error = Db::errorText(q.lastError());
    return false;
}

// The whole number a one-row query answers; nullopt when it failed.
std::optional<int> readNumber(Db::Statement &q, QString *error)
{
    // A query that runs but yields no row also counts as failed, with whatever lastError holds
    // then.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::errorText(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toInt();
}

// Runs a look-up of one row: 1 found (q on the row), 0 none, -1 statement failed.
int readOne(Db::Statement &q, QString *error)
{
    // After an answer of 1, callers read the row's columns straight from q.
    if (!execute(q, error))
        return -1;
    return q.next() ? 1 : 0;
}

// The pack or part date a product barcode carries: "20" + its first six characters.
QString barcodeYmd(const QString &barcode) { return QStringLiteral("20") + barcode.left(6); }

// The statement once for all rows (no selection), or once per shipment of the selection with `selWhere` appended
// and ":sale_no" bound.
bool runOnSelection(QSqlDatabase db, const QString &sql, const QString &selWhere, QVariantMap values,
                    const ShipSelection &sel, QString *error)
{
    // values is a copy, so adding sale_no never reaches the caller's map, and each run prepares
    // its own statement. The first failing shipment stops the loop; an empty selection runs
    // nothing and returns true. The caller's transaction decides whether earlier runs are kept.
    auto run = [&](const QString &text, const QVariantMap &v) {
        Db::Statement q(db, text);
        Db::bindNamed(q, v);
        return execute(q, error);
    };
    if (!sel)
        return run(sql, values);
    for (int saleNo : *sel) {
        values.insert(QStringLiteral("sale_no"), saleNo);
        if (!run(sql + selWhere, values))
            return false;
    }
    return true;
}
}

// The plant and user come from the session globals Coop and UserId; the trade is the caller's.
ShipContext ShipContext::current(ShipTrade trade) { return ShipContext{Coop, UserId, trade}; }

QString IceName(const QString &iceCd)
{
    // Codes are trimmed, so a padded code still matches; any code other than "1" or "2" gives an
    // empty name.
    const QString c = iceCd.trimmed();
    if (c == QLatin1String("1"))
        return QStringLiteral("냉장");
    if (c == QLatin1String("2"))
        return QStringLiteral("냉동");
    return QString();
}

Weight ShownWeight(ShipTrade trade, bool warehouse, Weight w)
{
    // The general trade, and the military trade when shipping to a warehouse, show the weight cut
    // to 0.1 kg; military shipments to a customer show it unchanged.
    return (trade == ShipTrade::General || warehouse) ? w.cutTo100g() : w;
}

QString WeightCell(Weight w)
{
    // Rounded to 0.1 kg with one decimal, then a trailing ".0" is dropped so whole kilograms show
    // without decimals: 12.04 kg gives "12.0" and then "12", while 12.06 kg gives "12.1".
    QString t = w.roundTo100g().toString(1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return GridCells::thousands(t);
}

std::optional<int> ReadNextShipWorkNo(QSqlDatabase db, const QString &coop, const QString &saleYmd, QString *error)
{
    // One more than the date's highest work number over every trade, or 1 on a date without
    // shipments; the read reserves nothing, so another booking may take the same number.
    Db::Statement q(db, QStringLiteral("SELECT COALESCE(MAX(work_no), 0) FROM plnt140 "
                                       "WHERE coop = :coop AND sale_ymd = :sale_ymd"));
    q.bind(QStringLiteral(":coop"), coop).bind(QStringLiteral(":sale_ymd"), saleYmd);
    const std::optional<int> last = readNumber(q, error);
    if (!last)
        return std::nullopt;
    return *last + 1;
}

// --- Booking ------------------------------------------------------------------------------------------------

namespace {
// Holds either a military box or a general product, whichever was read; fields that read does not
// fill stay empty or zero.
struct Goods {
    QString itemCd, pumCd, grade, iceCd, lotYmdNo, butcherNm, gakongNm, buyCustNm, butcherYmd, classCd;
    QString pumNm, itemNm, gradeNm, shipped;
    Weight weight;
    // the row to mark
    QString ymd;
    // These key the row that gets marked: for a product its mp keys, for a box its pack date from
    // the barcode, pack_no and pack_seq.
    int no = 0, seq = 0, seq1 = 0, seq2 = 0;
};

// A box's columns as readBox and markBoxShipped give them (item_cd .. pack_seq).
void readBoxColumns(const Db::Statement &q, const QString &barcode, Goods &g)
{
    // The column order must match both readBox's SELECT and markBoxShipped's RETURNING list;
    // changing one means changing the other. seq1 and seq2 are not set for a box.
    g.itemCd = q.value(0).toString();
    g.pumCd = q.value(1).toString();
    g.grade = q.value(2).toString();
    g.weight = Weight::fromDb(q.value(3));
    g.iceCd = q.value(4).toString();
    g.lotYmdNo = q.value(5).toString();
    g.butcherNm = q.value(6).toString();
    g.gakongNm = q.value(7).toString();
    g.buyCustNm = q.value(8).toString();
    g.butcherYmd = q.value(9).toString();
    g.shipped = q.value(10).toString().trimmed();
    g.pumNm = q.value(11).toString();
    g.itemNm = q.value(12).toString();
    g.gradeNm = q.value(13).toString();
    // The pack date is the barcode's: "20" followed by its first six characters, so a code
    // starting YYMMDD gives 20YYMMDD.
    g.ymd = barcodeYmd(barcode);
    g.no = q.value(14).toInt();
    g.seq = q.value(15).toInt();
}

// The box's latest version that is not a returned copy. 1 found, 0 none, -1 statement failed.
int readBox(QSqlDatabase db, const ShipContext &ctx, const QString &barcode, Goods &g, QString *error)
{
    // Per pack, the version with the highest pack_seq among non-returned rows (send_back 'N'), of
    // kind 07 or 09. out_yn is not filtered, so a shipped box is found too, which is how
    // BookShipment tells already shipped from not found. HighPrecision keeps numeric values as
    // text rather than doubles.
    Db::Statement q(db,
                    QStringLiteral(
                        "SELECT b.item_cd, b.pum_cd, b.grade, b.work_qty, b.ice_cd, b.lot_ymd_no, b.butcher_nm,"
                        " b.gakong_nm, b.buy_cust_nm, b.butcher_ymd, b.out_yn, readpum('09', b.pum_cd),"
                        " readitem(b.item_cd), readpum('60', b.grade), b.pack_no, b.pack_seq FROM plnt122 b"
                        " WHERE b.coop = :coop AND b.pack_ymd = :pack_ymd AND b.box_barcode = :barcode"
                        " AND b.bill_gbn = '1' AND b.bar_gubun IN ('07', '09')"
                        " AND b.pack_seq = (SELECT MAX(c.pack_seq) FROM plnt122 c WHERE c.coop = b.coop"
                        " AND c.pack_ymd = b.pack_ymd AND c.pack_no = b.pack_no AND c.box_barcode = b.box_barcode"
                        " AND c.send_back = 'N') ORDER BY b.pack_no LIMIT 1"),
                    QSql::HighPrecision);
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":pack_ymd"), barcodeYmd(barcode))
        .bind(QStringLiteral(":barcode"), barcode);
    if (const int found = readOne(q, error); found <= 0)
        return found;
    readBoxColumns(q, barcode, g);
    return 1;
}

// Marks the box's latest version that is not a returned copy shipped, while it is in stock, and reads it in the same
// statement. 1 marked (g filled), 0 none marked (not found or shipped: readBox tells which), -1 statement failed.
int markBoxShipped(QSqlDatabase db, const ShipContext &ctx, const QString &barcode, Goods &g, QString *error)
{
    // The same choice of version as readBox, limited to boxes still in stock (out_yn 'N'), so a
    // shipped box returns no row; RETURNING gives the marked row's columns without a second read.
    Db::Statement q(db,
                    QStringLiteral(
                        "UPDATE plnt122 SET out_yn = 'Y', mod_id = :mod_id, mod_dt = sysdate()"
                        " WHERE coop = :coop AND pack_ymd = :pack_ymd AND box_barcode = :barcode AND bill_gbn = '1'"
                        " AND bar_gubun IN ('07', '09') AND out_yn = 'N'"
                        " AND pack_seq = (SELECT MAX(c.pack_seq) FROM plnt122 c WHERE c.coop = plnt122.coop"
                        " AND c.pack_ymd = plnt122.pack_ymd AND c.pack_no = plnt122.pack_no"
                        " AND c.box_barcode = plnt122.box_barcode AND c.send_back = 'N')"
                        " RETURNING item_cd, pum_cd, grade, work_qty, ice_cd, lot_ymd_no, butcher_nm, gakong_nm,"
                        " buy_cust_nm, butcher_ymd, out_yn, readpum('09', pum_cd), readitem(item_cd),"
                        " readpum('60', grade), pack_no, pack_seq"),
                    QSql::HighPrecision);
    q.bind(QStringLiteral(":mod_id"), ctx.userId)
        .bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":pack_ymd"), barcodeYmd(barcode))
        .bind(QStringLiteral(":barcode"), barcode);
    if (const int found = readOne(q, error); found <= 0)
        return found;
    // A second returned row means more than one row was marked; answering 0 makes BookShipment
    // refuse the scan, and its transaction is not committed.
    readBoxColumns(q, barcode, g);
    // One box only (its barcode carries its number); anything else is not this box.
    return q.next() ? 0 : 1;
}

// The general product not yet shipped. 1 found, 0 none, -1 statement failed.
int readProduct(QSqlDatabase db, const ShipContext &ctx, const QString &barcode, Goods &g, QString *error)
{
    // A general product of kind 01 or 02 with gubun '1' and work_yn still 'N', on the date the
    // barcode carries; the lowest mp keys win when several match.
    Db::Statement q(db,
                    QStringLiteral(
                        "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, pum_cd, item_cd, grade, ice_cd, qty_item,"
                        " class_cd, bal_ymd, readpum('09', pum_cd), readitem(item_cd), readpum('60', grade)"
                        " FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND barcode = :barcode"
                        " AND bill_gbn = '1' AND bar_gubun IN ('01', '02') AND gubun = '1' AND work_yn = 'N'"
                        " ORDER BY mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1"),
                    QSql::HighPrecision);
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":mp_ymd"), barcodeYmd(barcode))
        .bind(QStringLiteral(":barcode"), barcode);
    if (const int found = readOne(q, error); found <= 0)
        return found;
    g.ymd = q.value(0).toString();
    g.no = q.value(1).toInt();
    g.seq = q.value(2).toInt();
    g.seq1 = q.value(3).toInt();
    g.seq2 = q.value(4).toInt();
    g.pumCd = q.value(5).toString();
    g.itemCd = q.value(6).toString();
    g.grade = q.value(7).toString();
    g.iceCd = q.value(8).toString();
    g.weight = Weight::fromDb(q.value(9));
    g.classCd = q.value(10).toString();
    // bal_ymd becomes the butcher date written to the shipment.
    g.butcherYmd = q.value(11).toString();
    g.pumNm = q.value(12).toString();
    g.itemNm = q.value(13).toString();
    g.gradeNm = q.value(14).toString();
    return 1;
}

// Whether the general product of the code stands in a valid shipment that was not returned: 1 yes, 0 no,
// -1 statement failed.
int productShipped(QSqlDatabase db, const ShipContext &ctx, const QString &barcode, QString *error)
{
    // Used only after readProduct found nothing, to tell a shipped product from an unknown code: a
    // valid, not returned shipment row of gubun '1' for this barcode, with the product on the
    // barcode's date at work_yn 'Y'.
    Db::Statement q(db, QStringLiteral(
                            "SELECT 1 FROM plnt140 s WHERE s.coop = :coop AND s.barcode = :barcode AND s.bill_gbn = '1'"
                            " AND s.gubun = '1' AND s.send_back = 'N' AND EXISTS (SELECT 1 FROM plnt110 p"
                            " WHERE p.coop = s.coop AND p.mp_ymd = :mp_ymd AND p.barcode = s.barcode"
                            " AND p.bill_gbn = '1' AND p.bar_gubun IN ('01', '02') AND p.gubun = '1' AND p.work_yn = 'Y')"
                            " LIMIT 1"));
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":barcode"), barcode)
        .bind(QStringLiteral(":mp_ymd"), barcodeYmd(barcode));
    return readOne(q, error);
}

// The plnt140 row with the date's next shipment number and, for a new batch, the next free work number, both taken
// in the insert itself (its caller holds the numbers' lock). *saleNo and *workNo get the numbers written.
bool insertSale(QSqlDatabase db, const ShipContext &ctx, const BookRequest &req, bool newBatch, const Goods &g,
                int *saleNo, int *workNo, QString *error)
{
    // Both numbers come from subqueries inside the INSERT, read and used in one statement; the
    // caller's lock on the date's numbers keeps two stations from reading the same maximum. With
    // sale numbers up to 41 and work numbers up to 3 on the date, the row gets sale_no 42 and, in
    // a new batch, work_no 4; otherwise req.workNo.
    const bool military = ctx.trade == ShipTrade::Military;
    // Two texts, so each keeps one plan: the batch's number given, or the next free one read.
    const QString workNoValue = newBatch ? QStringLiteral("(SELECT COALESCE(MAX(w.work_no), 0) + 1 FROM plnt140 w"
                                                          " WHERE w.coop = :coop AND w.sale_ymd = :sale_ymd)")
                                         : QStringLiteral(":work_no");
    Db::Statement q(db, QStringLiteral(
                            "INSERT INTO plnt140 (coop, sale_ymd, sale_no, work_no, bill_gbn, gubun, barcode,"
                            " pre_barcode, item_cd, pum_cd, grade, qty_item, ice_cd, cust_cd, class_cd, lot_ymd_no,"
                            " butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, out_gubun, trans_yn, rmk, user_id,"
                            " work_dt) VALUES (:coop, :sale_ymd,"
                            " (SELECT COALESCE(MAX(n.sale_no), 0) + 1 FROM plnt140 n WHERE n.coop = :coop"
                            " AND n.sale_ymd = :sale_ymd), ") + workNoValue + QStringLiteral(
                            ", '1', :gubun, :barcode, '',"
                            " :item_cd, :pum_cd, :grade, :qty_item, :ice_cd, :cust_cd, :class_cd, :lot_ymd_no,"
                            " :butcher_nm, :gakong_nm, :buy_cust_nm, :butcher_ymd, :out_gubun, 'N', :rmk, :user_id,"
                            " sysdate()) RETURNING sale_no, work_no"));
    // coop and sale_ymd are bound once, though the VALUES and both subqueries use them.
    q.bind(QStringLiteral(":coop"), ctx.coop).bind(QStringLiteral(":sale_ymd"), req.saleYmd);
    if (!newBatch)
        q.bind(QStringLiteral(":work_no"), req.workNo);
    // The trade decides some fields: class_cd and out_gubun only for general goods, lot_ymd_no
    // only for military boxes, and the remark by trade; pre_barcode is always empty and trans_yn
    // 'N'.
    q.bind(QStringLiteral(":gubun"), ctx.gubun())
        .bind(QStringLiteral(":barcode"), req.barcode)
        .bind(QStringLiteral(":item_cd"), g.itemCd)
        .bind(QStringLiteral(":pum_cd"), g.pumCd)
        .bind(QStringLiteral(":grade"), g.grade)
        .bind(QStringLiteral(":qty_item"), g.weight.dbValue())
        .bind(QStringLiteral(":ice_cd"), g.iceCd)
        .bind(QStringLiteral(":cust_cd"), req.custCd)
        .bind(QStringLiteral(":class_cd"), military ? QString() : g.classCd)
        .bind(QStringLiteral(":lot_ymd_no"), military ? g.lotYmdNo : QString())
        .bind(QStringLiteral(":butcher_nm"), g.butcherNm)
        .bind(QStringLiteral(":gakong_nm"), g.gakongNm)
        .bind(QStringLiteral(":buy_cust_nm"), g.buyCustNm)
        .bind(QStringLiteral(":butcher_ymd"), g.butcherYmd)
        .bind(QStringLiteral(":out_gubun"), military ? QString() : QStringLiteral("20"))
        .bind(QStringLiteral(":rmk"), military ? QStringLiteral("군납출고") : QStringLiteral("일반출고"))
        .bind(QStringLiteral(":user_id"), ctx.userId);
    // RETURNING must yield a row; an insert that returns none counts as failed.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::errorText(q.lastError());
        return false;
    }
    *saleNo = q.value(0).toInt();
    *workNo = q.value(1).toInt();
    // Non-positive numbers fail without setting any error text.
    return *saleNo > 0 && *workNo > 0;
}

// Marks the goods shipped: a military box's pieces, or the general product, which must change (a second station that
// booked it meanwhile leaves none). 1 marked, 0 already shipped, -1 statement failed.
int markShipped(QSqlDatabase db, const ShipContext &ctx, const QString &barcode, const Goods &g, QString *error)
{
    // Pieces of kinds 05, 06 and 08, the military and the rib station's cuts, packed in this box
    // are set delivered. How many changed is not checked, so this branch answers 1 whenever the
    // statement runs.
    if (ctx.trade == ShipTrade::Military) {
        // The box itself was marked when it was read (markBoxShipped).
        Db::Statement pieces(db, QStringLiteral(
                                     "UPDATE plnt121 SET delivery_yn = 'Y', mod_id = :mod_id, mod_dt = sysdate()"
                                     " WHERE coop = :coop AND box_barcode = :barcode AND bill_gbn = '1'"
                                     " AND bar_gubun IN ('05', '06', '08') AND pack_yn = 'Y' AND delivery_yn = 'N'"));
        pieces.bind(QStringLiteral(":mod_id"), ctx.userId)
            .bind(QStringLiteral(":coop"), ctx.coop)
            .bind(QStringLiteral(":barcode"), barcode);
        if (!execute(pieces, error))
            return -1;
        return 1;
    }
    // The product is marked by its full mp key and barcode only while work_yn is still 'N';
    // readProduct ran outside the transaction, so this condition is where a booking by another
    // station in between shows up.
    Db::Statement q(db, QStringLiteral(
                            "UPDATE plnt110 SET work_yn = 'Y', mod_id = :mod_id, mod_dt = sysdate()"
                            " WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"
                            " AND mp_seq1 = :mp_seq1 AND mp_seq2 = :mp_seq2 AND barcode = :barcode"
                            " AND bill_gbn = '1' AND gubun = '1' AND work_yn = 'N'"));
    q.bind(QStringLiteral(":mod_id"), ctx.userId)
        .bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":mp_ymd"), g.ymd)
        .bind(QStringLiteral(":mp_no"), g.no)
        .bind(QStringLiteral(":mp_seq"), g.seq)
        .bind(QStringLiteral(":mp_seq1"), g.seq1)
        .bind(QStringLiteral(":mp_seq2"), g.seq2)
        .bind(QStringLiteral(":barcode"), barcode);
    if (!execute(q, error))
        return -1;
    // Exactly one row changed means this booking took the product; zero means it was taken
    // meanwhile.
    return q.numRowsAffected() == 1 ? 1 : 0;
}
}

BookOutcome BookShipment(QSqlDatabase db, const ShipContext &ctx, const BookRequest &req)
{
    // out carries the request's work number from the start, so refusals before any read give the
    // batch number back unchanged.
    BookOutcome out;
    out.workNo = req.workNo;
    const bool military = ctx.trade == ShipTrade::Military;
    const QString notFoundGeneral1 = QStringLiteral("바코드자료가 없습니다.");
    const QString notFoundGeneral2 = QStringLiteral("확인 바랍니다.");
    const QString alreadyShipped = QStringLiteral("이미 출고한 자료입니다.");
    // A customer must be chosen before any read or write.
    if (req.custCd.trimmed().isEmpty())
        return refused(out, QStringLiteral("출하거래처를 먼저 선택하여 주십시오."));
    // Characters 13 and 14 of the barcode give its kind; the military trade accepts only kinds 07
    // and 09, the military and rib boxes. A code shorter than 14 characters yields a shorter kind
    // and is refused the same way.
    const QString kind = req.barcode.mid(12, 2);
    if (military && kind != QLatin1String("07") && kind != QLatin1String("09"))
        return refused(out, QStringLiteral("포장을 하지 않은 품목입니다."), QStringLiteral("확인하여 주십시오."));

    QString err;
    Goods g;
    // General goods are read before the transaction; markShipped later catches another station
    // that books the same product in between.
    if (!military) {
        // The product and its order's trace names are read before the transaction.
        const int found = readProduct(db, ctx, req.barcode, g, &err);
        if (found < 0)
            return failed(out, TagReadError, err);
        if (found == 0) {
            // A product that is already shipped says so, as a shipped box does.
            const int shipped = productShipped(db, ctx, req.barcode, &err);
            if (shipped < 0)
                return failed(out, TagReadError, err);
            // No product ready: a shipped one gets the already-shipped message, anything else the
            // not-found pair.
            return shipped > 0 ? refused(out, alreadyShipped) : refused(out, notFoundGeneral1, notFoundGeneral2);
        }
        // GetTraceNames is given the product's mp_ymd, mp_no and mp_seq and writes the butcher,
        // processor and buyer names into g.
        if (!GetTraceNames(g.ymd, g.no, g.seq, g.butcherNm, g.gakongNm, g.buyCustNm, &err))
            return failed(out, TagReadError, err);
        g.gakongNm = QStringLiteral("새뫼가공소");
    }

    DbTransaction tx(db);
    if (!tx.begin(&err))
        return failed(out, DbErrorLine(QStringLiteral("0007")), err);
    // A batch is new when asked for or when the request carries no valid number: workNo 0 starts a
    // new batch even without the flag.
    const bool newBatch = req.newBatch || req.workNo <= 0;
    // Refused once the box was read: a new batch shows the next free number (as a booking would take it).
    auto refusedAfterRead = [&](const QString &line1, const QString &line2 = QString(), bool databaseFailed = false) {
        // For a new batch the next free work number is read once, workNoRead preventing a repeat;
        // a failed read is ignored and keeps the request's number. The number is only shown;
        // nothing is reserved.
        if (newBatch && !out.workNoRead) {
            QString ignored;
            if (const std::optional<int> w = ReadNextShipWorkNo(db, ctx.coop, req.saleYmd, &ignored)) {
                out.workNo = *w;
                out.workNoRead = true;
            }
        }
        return databaseFailed ? failed(out, line1, line2) : refused(out, line1, line2);
    };
    // A box that was not marked is read with readBox only to choose the message: statement
    // failure, no such box, or a box found and therefore already shipped.
    if (military) {
        // The box is marked shipped as it is read; a box not marked is looked up to tell why.
        const int marked = markBoxShipped(db, ctx, req.barcode, g, &err);
        if (marked < 0)
            return refusedAfterRead(DbErrorLine(QStringLiteral("0007")), err, true);
        if (marked == 0) {
            const int found = readBox(db, ctx, req.barcode, g, &err);
            if (found < 0)
                return refusedAfterRead(DbErrorLine(QStringLiteral("0007")), err, true);
            if (found == 0)
                return refusedAfterRead(QStringLiteral("자료가 없습니다."));
            return refusedAfterRead(alreadyShipped);
        }
    }
    // The shipped mark before the numbers' lock: it needs no number, and another station that booked the goods
    // meanwhile leaves nothing to mark.
    const int marked = markShipped(db, ctx, req.barcode, g, &err);
    // Statement failures carry a trade-specific first line; the general trade reuses TagReadError.
    if (marked < 0)
        return refusedAfterRead(military ? QStringLiteral("plnt121, plnt122에 Update중 문제발생.") : TagReadError, err,
                                true);
    if (marked == 0)
        return refusedAfterRead(alreadyShipped);  // another station booked it meanwhile

    // Last the numbers of the date, under one lock: the row takes the shipment number and, for a new batch, the
    // next free work number (two batches never share one); a number that could not be read refuses the scan.
    if (!tx.lockScopes({ShipNumbersLock(ctx.coop, req.saleYmd)}, &err))
        return failed(out, DbErrorLine(QStringLiteral("0004")), err);
    // Both stay 0 unless insertSale writes them.
    int saleNo = 0, workNo = 0;
    // A statement failure or non-positive numbers fail the whole booking; the first line differs
    // by trade.
    if (!insertSale(db, ctx, req, newBatch, g, &saleNo, &workNo, &err)) {
        if (military)
            return failed(out, DbErrorLine(QStringLiteral("0007")), err);
        return failed(out, DbErrorLine(QStringLiteral("0005"), QStringLiteral("Plnt122")), err);
    }
    // The work number actually written; for a new batch workNoRead tells the screen a number was
    // taken.
    out.workNo = workNo;
    out.workNoRead = newBatch;
    if (!tx.commit(&err))
        return failed(out, DbErrorLine(QStringLiteral("0007")), err);

    out.ok = true;
    // The new list row is built from the goods and the request; saleNos lists the single shipment,
    // the same shape a summed row has.
    ShipRow &r = out.row;
    r.pumNm = g.pumNm;
    r.itemNm = g.itemNm;
    r.gradeNm = g.gradeNm;
    r.custNm = req.custNm;
    r.iceNm = IceName(g.iceCd);
    r.coop = ctx.coop;
    r.saleYmd = req.saleYmd;
    r.barcode = req.barcode;
    r.custCd = req.custCd;
    r.itemCd = g.itemCd;
    r.transYn = QStringLiteral("N");
    r.saleNo = saleNo;
    r.workNo = out.workNo;
    r.weight = g.weight;
    r.saleNos = {saleNo};
    return out;
}

// --- The list -----------------------------------------------------------------------------------------------

bool ReadShipList(QSqlDatabase db, const ShipContext &ctx, const ShipListQuery &lq, QList<ShipRow> &rows,
                  QString *error)
{
    // rows is cleared first, so a failure leaves it empty; lq.workNo, when set, limits the list to
    // one batch.
    rows.clear();
    const bool military = ctx.trade == ShipTrade::Military;
    QString sql = QStringLiteral(
        "SELECT readpum('09', pum_cd), readitem(item_cd), readpum('60', grade), readcust(cust_cd, '2'),"
        " readcust(cust_cd, '3'), ice_cd, qty_item, coop, sale_ymd, sale_no, barcode, pre_barcode, cust_cd, item_cd,"
        " work_no, trans_yn, pum_cd, grade FROM plnt140"
        " WHERE coop = :coop AND sale_ymd = :sale_ymd AND bill_gbn = '1' AND gubun = :gubun");
    if (lq.workNo)
        sql += QStringLiteral(" AND work_no = :work_no");
    // Summed lists order by item within each batch and customer so equal items meet; plain lists
    // keep booking order.
    sql += lq.summed ? QStringLiteral(" ORDER BY work_no, cust_cd, item_cd, sale_no")
                     : QStringLiteral(" ORDER BY work_no, cust_cd, sale_ymd, sale_no");
    // HighPrecision keeps qty_item as text for Weight::fromDb.
    Db::Statement q(db, sql, QSql::HighPrecision);
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":sale_ymd"), lq.saleYmd)
        .bind(QStringLiteral(":gubun"), ctx.gubun());
    if (lq.workNo)
        q.bind(QStringLiteral(":work_no"), *lq.workNo);
    if (!execute(q, error))
        return false;
    // Military summed rows: the largest sale_no, barcode, codes and flags of the group.
    QString maxPum, maxGrade, maxIce;
    // General summed rows: the customer and item of the run.
    QString lastCust, lastItem;
    while (q.next()) {
        ShipRow r;
        r.pumNm = q.value(0).toString();
        r.itemNm = q.value(1).toString();
        r.gradeNm = q.value(2).toString();
        r.custNm = q.value(3).toString();
        const QString warehouseNm = q.value(4).toString();
        const QString iceCd = q.value(5).toString();
        r.iceNm = IceName(iceCd);
        r.weight = Weight::fromDb(q.value(6));
        r.coop = q.value(7).toString();
        r.saleYmd = q.value(8).toString();
        r.saleNo = q.value(9).toInt();
        r.barcode = q.value(10).toString();
        r.preBarcode = q.value(11).toString();
        r.custCd = q.value(12).toString();
        r.itemCd = q.value(13).toString();
        r.workNo = q.value(14).toInt();
        r.transYn = q.value(15).toString();
        const QString pumCd = q.value(16).toString();
        const QString grade = q.value(17).toString();
        r.saleNos = {r.saleNo};
        // A plain list keeps every row; an empty customer name is looked up through ReadCustName.
        if (!lq.summed) {
            if (r.custNm.isEmpty())
                r.custNm = ReadCustName(r.custCd);
            rows << r;
            continue;
        }
        // Military summing compares each row only with the previous output row, by plant, date,
        // customer, item and work number; the order above makes such rows adjacent. Within a group
        // the larger barcode, pre-barcode and shipment number win by plain comparison, and transYn
        // becomes 'Y' once any member is 'Y'.
        if (military) {
            ShipRow *last = rows.isEmpty() ? nullptr : &rows.last();
            if (last && last->coop == r.coop && last->saleYmd == r.saleYmd && last->custCd == r.custCd &&
                last->itemCd == r.itemCd && last->workNo == r.workNo) {
                // weight sums the group, while count and saleNos grow by one member each time.
                last->weight += r.weight;
                ++last->count;
                last->saleNos << r.saleNo;
                if (r.saleNo > last->saleNo)
                    last->saleNo = r.saleNo;
                if (r.barcode > last->barcode)
                    last->barcode = r.barcode;
                if (r.preBarcode > last->preBarcode)
                    last->preBarcode = r.preBarcode;
                if (r.transYn > last->transYn)
                    last->transYn = r.transYn;
                // The names follow the largest codes seen, tracked by maxIce, maxPum and maxGrade,
                // which are reset when a group starts.
                if (iceCd > maxIce) {
                    maxIce = iceCd;
                    last->iceNm = r.iceNm;
                }
                if (pumCd > maxPum) {
                    maxPum = pumCd;
                    last->pumNm = r.pumNm;
                }
                if (grade > maxGrade) {
                    maxGrade = grade;
                    last->gradeNm = r.gradeNm;
                }
                continue;
            }
            // A new military group falls back to the warehouse name from readcust(cust_cd, '3')
            // when the customer name is empty.
            if (r.custNm.isEmpty())
                r.custNm = warehouseNm;
            maxPum = pumCd;
            maxGrade = grade;
            maxIce = iceCd;
            rows << r;
            continue;
        }
        // General: runs of equal customer and item in the order read, each weight cut to 0.1 kg.
        const QString cust = r.custCd.trimmed(), item = r.itemCd.trimmed();
        // A new customer clears lastItem, so the same item under the next customer starts a new
        // row.
        if (cust != lastCust) {
            lastItem.clear();
            lastCust = cust;
        }
        // Each row is cut before adding, so a summed weight is the sum of cut weights, not the cut
        // of the sum.
        r.weight = r.weight.cutTo100g();
        // rows.isEmpty() makes the first row start a group even when its item equals the empty
        // lastItem, so rows.last() below is never reached on an empty list.
        if (item != lastItem || rows.isEmpty()) {
            lastItem = item;
            rows << r;
        } else {
            ShipRow &last = rows.last();
            last.weight += r.weight;
            ++last.count;
            last.saleNos << r.saleNo;
        }
    }
    return true;
}

// --- Cancelling ---------------------------------------------------------------------------------------------

ChangeOutcome CancelShipments(QSqlDatabase db, const ShipContext &ctx, const QList<ShipKey> &keys,
                              const std::function<void(int)> &progress)
{
    // All keys run in one transaction, and each shipment must change from valid to cancelled
    // exactly once; a key that changes no row, already cancelled or unknown, stops the whole
    // cancel without commit. progress gets each key's index before it runs. An empty key list
    // commits nothing and succeeds.
    QString err;
    DbTransaction tx(db);
    if (!tx.begin(&err))
        return changeFailed(DbErrorLine(QStringLiteral("0007")), err);
    for (int i = 0; i < keys.size(); ++i) {
        const ShipKey &k = keys[i];
        if (progress)
            progress(i);
        Db::Statement sale(db, QStringLiteral(
                                   "UPDATE plnt140 SET bill_gbn = '2', mod_id = :mod_id, mod_dt = sysdate()"
                                   " WHERE coop = :coop AND sale_ymd = :sale_ymd AND sale_no = :sale_no"
                                   " AND gubun = :gubun AND bill_gbn = '1'"));
        sale.bind(QStringLiteral(":mod_id"), ctx.userId)
            .bind(QStringLiteral(":coop"), ctx.coop)
            .bind(QStringLiteral(":sale_ymd"), k.saleYmd)
            .bind(QStringLiteral(":sale_no"), k.saleNo)
            .bind(QStringLiteral(":gubun"), ctx.gubun());
        if (!sale.exec())
            return changeFailed(DbErrorLine(QStringLiteral("0004")), Db::errorText(sale.lastError()));
        if (sale.numRowsAffected() != 1)
            return changeFailed(QStringLiteral("이미 취소된 자료입니다."), QStringLiteral("확인 바랍니다."));
        // Then the goods go back in stock: for the military trade the box's pieces of kinds 05, 06
        // and 08 become undelivered and the box's out_yn returns to 'N'; for the general trade the
        // product's work_yn returns to 'N'. These row counts are not checked.
        QStringList statements;
        if (ctx.trade == ShipTrade::Military) {
            statements << QStringLiteral(
                              "UPDATE plnt121 SET delivery_yn = 'N', mod_id = :mod_id, mod_dt = sysdate()"
                              " WHERE coop = :coop AND box_barcode = :barcode AND bill_gbn = '1'"
                              " AND bar_gubun IN ('05', '06', '08') AND pack_yn = 'Y' AND delivery_yn = 'Y'")
                       << QStringLiteral(
                              "UPDATE plnt122 SET out_yn = 'N', mod_id = :mod_id, mod_dt = sysdate()"
                              " WHERE coop = :coop AND pack_ymd = :ymd AND box_barcode = :barcode"
                              " AND bar_gubun IN ('07', '09') AND bill_gbn = '1' AND out_yn = 'Y'");
        } else {
            statements << QStringLiteral(
                "UPDATE plnt110 SET work_yn = 'N', mod_id = :mod_id, mod_dt = sysdate()"
                " WHERE coop = :coop AND mp_ymd = :ymd AND barcode = :barcode AND bill_gbn = '1' AND gubun = '1'"
                " AND work_yn = 'Y'");
        }
        for (const QString &sql : statements) {
            Db::Statement q(db, sql);
            q.bind(QStringLiteral(":mod_id"), ctx.userId)
                .bind(QStringLiteral(":coop"), ctx.coop)
                .bind(QStringLiteral(":barcode"), k.barcode);
            // :ymd is bound only for statements whose text uses it; the pieces statement has no
            // date.
            if (sql.contains(QLatin1String(":ymd")))
                q.bind(QStringLiteral(":ymd"), barcodeYmd(k.barcode));
            if (!q.exec())
                return changeFailed(TagReadError, Db::errorText(q.lastError()));
        }
    }
    if (!tx.commit(&err))
        return changeFailed(DbErrorLine(QStringLiteral("0007")), err);
    return ChangeOutcome{true, {}, {}};
}

// --- Office changes -----------------------------------------------------------------------------------------

namespace {
// Runs work between begin and commit: a failed begin or commit reports a fixed line, a failed work
// reports errorLine with the engine's text as line2.
ChangeOutcome inTransaction(QSqlDatabase db, const QString &errorLine,
                            const std::function<bool(QString *)> &work)
{
    QString err;
    DbTransaction tx(db);
    if (!tx.begin(&err))
        return changeFailed(DbErrorLine(QStringLiteral("0007")), err);
    if (!work(&err))
        return changeFailed(errorLine, err);
    if (!tx.commit(&err))
        return changeFailed(DbErrorLine(QStringLiteral("0007")), err);
    return ChangeOutcome{true, {}, {}};
}

QVariantMap baseValues(const ShipContext &ctx, const QString &saleYmd)
{
    // The values every office change binds: user, plant, trade code and date.
    return {{QStringLiteral("mod_id"), ctx.userId},
            {QStringLiteral("coop"), ctx.coop},
            {QStringLiteral("gubun"), ctx.gubun()},
            {QStringLiteral("sale_ymd"), saleYmd}};
}

// Limits the office changes to the valid shipments of one plant, trade and date.
const char *const CommonWhere = " WHERE coop = :coop AND gubun = :gubun AND bill_gbn = '1' AND sale_ymd = :sale_ymd";
}

ChangeOutcome ChangeShipCustomer(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd,
                                 const QString &oldCust, const QString &newCust, const ShipSelection &sel)
{
    // Only rows still on oldCust move to newCust; selected rows on another customer are left
    // alone, and changing no row is not an error.
    QVariantMap v = baseValues(ctx, saleYmd);
    v.insert(QStringLiteral("old_cust"), oldCust);
    v.insert(QStringLiteral("new_cust"), newCust);
    const QString sql = QStringLiteral("UPDATE plnt140 SET cust_cd = :new_cust, mod_id = :mod_id, mod_dt = sysdate()") +
                        QLatin1String(CommonWhere) + QStringLiteral(" AND cust_cd = :old_cust");
    return inTransaction(db, TagReadError, [&](QString *err) {
        return runOnSelection(db, sql, QStringLiteral(" AND sale_no = :sale_no"), v, sel, err);
    });
}

std::optional<int> CountShipWorkNo(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int workNo,
                                   QString *error)
{
    // Counts the valid shipments of the trade and date in one batch; nullopt, with error text,
    // when the query fails.
    Db::Statement q(db, QStringLiteral("SELECT COUNT(*) FROM plnt140") + QLatin1String(CommonWhere) +
                            QStringLiteral(" AND work_no = :work_no"));
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":gubun"), ctx.gubun())
        .bind(QStringLiteral(":sale_ymd"), saleYmd)
        .bind(QStringLiteral(":work_no"), workNo);
    return readNumber(q, error);
}

ChangeOutcome RenumberShipments(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int source,
                                int target, const ShipSelection &sel)
{
    // Moves the batch's rows, or only the selected shipments, from source to target; rows already
    // in target stay and the moved ones join them. Moving no row is not an error.
    QVariantMap v = baseValues(ctx, saleYmd);
    v.insert(QStringLiteral("source"), source);
    v.insert(QStringLiteral("target"), target);
    const QString sql = QStringLiteral("UPDATE plnt140 SET work_no = :target, mod_id = :mod_id, mod_dt = sysdate()") +
                        QLatin1String(CommonWhere) + QStringLiteral(" AND work_no = :source");
    return inTransaction(db, DbErrorLine(QStringLiteral("0001")), [&](QString *err) {
        return runOnSelection(db, sql, QStringLiteral(" AND sale_no = :sale_no"), v, sel, err);
    });
}

ChangeOutcome SetShipTransState(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int workNo,
                                const QString &flag, const ShipSelection &sel)
{
    // Sets trans_yn to flag for the whole batch, or only for the selected shipments in it.
    QVariantMap v = baseValues(ctx, saleYmd);
    v.insert(QStringLiteral("work_no"), workNo);
    v.insert(QStringLiteral("flag"), flag);
    const QString sql = QStringLiteral("UPDATE plnt140 SET trans_yn = :flag, mod_id = :mod_id, mod_dt = sysdate()") +
                        QLatin1String(CommonWhere) + QStringLiteral(" AND work_no = :work_no");
    return inTransaction(db, DbErrorLine(QStringLiteral("0001")), [&](QString *err) {
        return runOnSelection(db, sql, QStringLiteral(" AND sale_no = :sale_no"), v, sel, err);
    });
}

// --- Replays ------------------------------------------------------------------------------------------------

bool ReadTestReplayCodes(QSqlDatabase db, const ShipContext &ctx, const QString &workYmd, QStringList &codes,
                         QString *error)
{
    // codes is cleared first. Reads, in creation key order, the barcodes of goods still in stock
    // that were created on workYmd within a fixed half-open work_dt window: boxes from plnt122 for
    // the military trade, products from plnt110 otherwise.
    codes.clear();
    const bool military = ctx.trade == ShipTrade::Military;
    // The test data's creation days.
    const QString from = military ? QStringLiteral("2009-08-07 00:00:00") : QStringLiteral("2009-07-01 00:00:00");
    const QString to = military ? QStringLiteral("2009-08-09 00:00:00") : QStringLiteral("2009-07-03 00:00:00");
    const QString sql =
        military ? QStringLiteral("SELECT box_barcode FROM plnt122 WHERE coop = :coop AND bill_gbn = '1'"
                                  " AND pack_ymd = :ymd AND work_dt >= :from AND work_dt < :to AND out_yn = 'N'"
                                  " ORDER BY pack_ymd, pack_no, pack_seq")
                 : QStringLiteral("SELECT barcode FROM plnt110 WHERE coop = :coop AND bill_gbn = '1'"
                                  " AND mp_ymd = :ymd AND work_dt >= :from AND work_dt < :to AND work_yn = 'N'"
                                  " ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2");
    Db::Statement q(db, sql);
    q.bind(QStringLiteral(":coop"), ctx.coop)
        .bind(QStringLiteral(":ymd"), workYmd)
        .bind(QStringLiteral(":from"), from)
        .bind(QStringLiteral(":to"), to);
    if (!execute(q, error))
        return false;
    while (q.next())
        codes << q.value(0).toString();
    return true;
}

bool ReadStoredBookings(QSqlDatabase db, const ShipContext &ctx, const QList<ShipRow> &booked, QList<bool> &stored,
                        QString *error)
{
    // stored ends parallel to booked: entry i is true when plnt140 holds a valid row of the trade
    // with row i's plant, date, shipment number, barcode and work number.
    stored.clear();
    // One read per plant and date, over the span of shipment numbers booked there.
    struct Span {
        int low = 0, high = 0;
    };
    // One span per plant and date: booked shipment numbers 12, 15 and 13 on one date give a single
    // read of 12 to 15; rows in between that were not booked are collected but never matched.
    QMap<std::pair<QString, QString>, Span> spans;
    for (const ShipRow &r : booked) {
        const auto key = std::make_pair(r.coop, r.saleYmd);
        auto it = spans.find(key);
        if (it == spans.end())
            spans.insert(key, Span{r.saleNo, r.saleNo});
        else {
            it->low = qMin(it->low, r.saleNo);
            it->high = qMax(it->high, r.saleNo);
        }
    }
    QSet<QString> found;  // coop, date, number, barcode and work number of each stored row
    auto keyOf = [](const QString &coop, const QString &saleYmd, int saleNo, const QString &barcode, int workNo) {
        // Fields are joined with a NUL character so neighbours cannot run together: "1" and "23"
        // never match "12" and "3".
        return QStringList{coop, saleYmd, QString::number(saleNo), barcode, QString::number(workNo)}.join(QChar(0));
    };
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        Db::Statement q(db, QStringLiteral("SELECT sale_no, barcode, work_no FROM plnt140 WHERE coop = :coop"
                                           " AND sale_ymd = :sale_ymd AND sale_no BETWEEN :low AND :high"
                                           " AND bill_gbn = '1' AND gubun = :gubun"));
        q.bind(QStringLiteral(":coop"), it.key().first)
            .bind(QStringLiteral(":sale_ymd"), it.key().second)
            .bind(QStringLiteral(":low"), it->low)
            .bind(QStringLiteral(":high"), it->high)
            .bind(QStringLiteral(":gubun"), ctx.gubun());
        if (!execute(q, error))
            return false;
        while (q.next())
            found.insert(keyOf(it.key().first, it.key().second, q.value(0).toInt(), q.value(1).toString(),
                               q.value(2).toInt()));
    }
    // An empty booked list reads nothing and returns true with stored empty.
    for (const ShipRow &r : booked)
        stored << found.contains(keyOf(r.coop, r.saleYmd, r.saleNo, r.barcode, r.workNo));
    return true;
}
