// The lookup of a shipped item and the save of its return.
#include "packing/DataTransform.h"
#include "common/MPLIB_Routines.h"
#include "packing/ReturnRows.h"
#include "platform/Database.h"

#include <QSqlQuery>

#include <limits>
#include <optional>

namespace {
using ReturnRows::CheckLine;
using ReturnRows::LookupErrorLine;
using ReturnRows::prepared;

// Shown when the transaction itself, its locks or the slip number fail. The military steps use
// LookupErrorLine instead, and the general steps use their own table messages.
const QString SaveErrorLine = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]");
const QString NotShipped = QStringLiteral("출고된 자료가 아닙니다.");
const QString NoBox = QStringLiteral("포장쪽 자료가 없습니다.");
const QString NoPiece = QStringLiteral("세절작업 내역이 없습니다.");
const QString NoGeneralPart = QStringLiteral("일반에서는 자료가 없습니다.");
const QString TryMilitary = QStringLiteral("군납에서 찾아보시기 바랍니다.");
// Written into the rmk column of every row the save creates: the slip, the new box version and the
// part's copy.
const QString ReturnRemark = QStringLiteral("반품생성");


// A refused lookup answer whose second line defaults to CheckLine.
ReturnLookup refused(const QString &line1, const QString &line2 = CheckLine)
{
    return ReturnRows::refused<ReturnLookup>(line1, line2);
}

// Used as "if (auto no = firstRow(...)) return *no;". A value is the answer that ends the lookup.
// An empty result leaves q on a row whose columns the caller then reads.
std::optional<ReturnLookup> firstRow(QSqlQuery &q, const QString &coop, const QString &barcode,
                                     const QString &missing, const QString &line2 = CheckLine)
{
    return ReturnRows::firstRow<ReturnLookup>(q, coop, barcode, missing, line2);
}

// Marks the answer Found and copies the whole item; no message lines are set.
ReturnLookup found(const ReturnItem &it)
{
    ReturnLookup r;
    r.status = ReturnLookup::Found;
    r.item = it;
    return r;
}

// The shipment of the code (plnt140), valid and not yet returned, read into the item; a military lookup also reads
// the customer's name. Empty when it was read, else the answer to give.
std::optional<ReturnLookup> readShipment(QSqlDatabase db, ReturnKind kind, const QString &coop,
                                         const QString &barcode, ReturnItem &it)
{
    // The military query reads one more column, the customer's name through readcust, so every
    // column after item_cd moves by one. For example, cust_cd is column 7 for military and column
    // 6 for general.
    const bool military = kind == ReturnKind::Military;
    // When several shipments match, the earliest sale_ymd, then sale_no, is taken.
    QSqlQuery q = prepared(db, QStringLiteral("SELECT sale_ymd, sale_no, ice_cd, class_cd, lot_ymd_no, item_cd,") +
                                   (military ? QStringLiteral(" COALESCE(readcust(cust_cd, '1'), ''),") : QString()) +
                                   QStringLiteral(
        " cust_cd, butcher_nm, gakong_nm, buy_cust_nm, gubun, butcher_ymd, qty_item FROM plnt140"
        " WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1' AND send_back = 'N'"
        " ORDER BY sale_ymd, sale_no LIMIT 1"));
    if (auto no = firstRow(q, coop, barcode, NotShipped))
        return no;
    int c = 0;
    // Each call reads the next column and advances c, so the order of the assignments below must
    // follow the SELECT list exactly.
    const auto next = [&q, &c] { return q.value(c++); };
    it.sale_ymd = next().toString();
    it.sale_no = next().toInt();
    it.ice_cd = next().toString();
    it.class_cd = next().toString();
    it.lot_ymd_no = next().toString();
    it.item_cd = next().toString();
    if (military)
        it.cust_nm = next().toString();
    it.cust_cd = next().toString();
    it.butcher_nm = next().toString();
    it.gakong_nm = next().toString();
    it.buy_cust_nm = next().toString();
    // gubun is trimmed because it is compared below as a one-character code.
    const QString gubun = next().toString().trimmed();
    it.butcher_ymd = next().toString();
    it.qty_item = Weight::fromDb(next());
    // A shipment of the other trade.
    if (military && gubun == QLatin1String("1"))
        return refused(QStringLiteral("일반(특정육)자료입니다."));
    if (!military && gubun == QLatin1String("2"))
        return refused(QStringLiteral("군납자료입니다."));
    // A gubun other than the refused value of the chosen trade passes, and the item now holds the
    // shipment for the caller to continue with.
    return std::nullopt;
}

ReturnLookup lookupMilitary(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    ReturnItem it;
    if (auto no = readShipment(db, ReturnKind::Military, coop, barcode, it))
        return *no;
    if (it.cust_nm.isEmpty())  // a customer kept under the customers' own key
        it.cust_nm = ReadCustName(it.cust_cd);

    // The box's latest version, shipped and not returned.
    QSqlQuery b = prepared(db, QStringLiteral(
        "SELECT a.pack_ymd, a.pack_no, a.pack_seq, a.box_barcode, a.item_cd, COALESCE(readitem(a.item_cd), ''),"
        " a.grade, COALESCE(readpum('60', a.grade), ''), a.work_qty, a.ice_cd, a.limit_ymd, a.limit_day"
        " FROM plnt122 a WHERE a.coop = :coop AND a.box_barcode = :barcode AND a.out_yn = 'Y' AND a.bill_gbn = '1'"
        " AND a.send_back = 'N' AND a.pack_seq = (SELECT MAX(b.pack_seq) FROM plnt122 b WHERE b.coop = a.coop"
        " AND b.pack_ymd = a.pack_ymd AND b.pack_no = a.pack_no AND b.box_barcode = a.box_barcode"
        " AND b.send_back = 'N') ORDER BY a.pack_ymd, a.pack_no LIMIT 1"));
    // The subquery keeps only the box's highest pack_seq among versions not yet returned. The
    // outer conditions then require that very version to be shipped, or the lookup refuses with
    // NoBox.
    if (auto no = firstRow(b, coop, barcode, NoBox))
        return *no;
    // The screen shows the box row's item, grade and weight, while the shipment's item_cd and
    // qty_item read above stay for the slip.
    it.pack_ymd = b.value(0).toString();
    it.pack_no = b.value(1).toInt();
    it.pack_seq = b.value(2).toInt();
    it.barcode = b.value(3).toString();
    it.shown_item_cd = b.value(4).toString();
    it.item_nm = b.value(5).toString();
    it.grade = b.value(6).toString();
    it.grade_nm = b.value(7).toString();
    it.shown_qty = Weight::fromDb(b.value(8));
    it.shown_ice_cd = b.value(9).toString();
    it.limit_ymd = b.value(10).toString();
    it.limit_day = b.value(11).toInt();

    // Takes the first packed, delivered piece of the box in chop order. Its chop date, number and
    // sequence lead to the work order below.
    QSqlQuery p = prepared(db, QStringLiteral(
        "SELECT chop_ymd, chop_no, chop_seq FROM plnt121 WHERE coop = :coop AND box_barcode = :barcode"
        " AND pack_yn = 'Y' AND delivery_yn = 'Y' AND bill_gbn = '1'"
        " ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line LIMIT 1"));
    if (auto no = firstRow(p, coop, barcode, NoPiece))
        return *no;
    it.chop_ymd = p.value(0).toString();
    it.chop_no = p.value(1).toInt();
    it.chop_seq = p.value(2).toInt();

    // The piece's own order line first, else the first line of its work number.
    QSqlQuery o = prepared(db, QStringLiteral(
        "SELECT mp_ymd, mp_no, brand FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
        " AND bill_gbn = '1' ORDER BY CASE WHEN mp_seq = :mp_seq THEN 0 ELSE 1 END, mp_seq LIMIT 1"));
    // The piece's chop_ymd and chop_no are bound as mp_ymd and mp_no, so the order is searched
    // under the piece's own chop keys; chop_seq only ranks its lines.
    Db::bind(o, QStringLiteral(":coop"), coop);
    Db::bind(o, QStringLiteral(":mp_ymd"), it.chop_ymd);
    Db::bind(o, QStringLiteral(":mp_no"), it.chop_no);
    Db::bind(o, QStringLiteral(":mp_seq"), it.chop_seq);
    // This query is bound and run directly, so an execution failure goes through lookupFailed and
    // an empty result gets its own refusal rather than firstRow's.
    if (!Db::exec(o))
        return ReturnRows::lookupFailed<ReturnLookup>(o);
    if (!o.next())
        return refused(QStringLiteral("상단의 세절작업 내역이 없습니다."));
    it.mp_ymd = o.value(0).toString();
    it.mp_no = o.value(1).toInt();
    it.brand = o.value(2).toString();
    return found(it);
}

ReturnLookup lookupGeneral(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    ReturnItem it;
    if (auto no = readShipment(db, ReturnKind::General, coop, barcode, it))
        return *no;
    // A general return keeps the scanned barcode itself, because the part row is found by that
    // barcode.
    it.barcode = barcode;

    // The shipped row of the part; after an earlier return and a new shipment, the latest copy.
    QSqlQuery p = prepared(db, QStringLiteral(
        "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, COALESCE(readitem(item_cd), ''), grade,"
        " COALESCE(readpum('60', grade), ''), qty_item, ice_cd, limit_ymd, limit_day, item_cd FROM plnt110"
        " WHERE coop = :coop AND barcode = :barcode AND work_yn = 'Y' AND gubun = '1' AND bill_gbn = '1'"
        " ORDER BY mp_seq2 DESC, mp_ymd, mp_no, mp_seq, mp_seq1 LIMIT 1"));
    // mp_seq2 DESC puts the newest copy first. If copies 0 and 1 of a part both match, copy 1 is
    // held and later saved against.
    if (auto no = firstRow(p, coop, barcode, NoGeneralPart, TryMilitary))
        return *no;
    it.mp_ymd = p.value(0).toString();
    it.mp_no = p.value(1).toInt();
    it.mp_seq = p.value(2).toInt();
    it.mp_seq1 = p.value(3).toInt();
    it.mp_seq2 = p.value(4).toInt();
    it.item_nm = p.value(5).toString();
    it.grade = p.value(6).toString();
    it.grade_nm = p.value(7).toString();
    it.shown_qty = Weight::fromDb(p.value(8));
    it.shown_ice_cd = p.value(9).toString();
    it.limit_ymd = p.value(10).toString();
    it.limit_day = p.value(11).toInt();
    // shown_item_cd takes the part's item_cd, the last column of the SELECT.
    it.shown_item_cd = p.value(12).toString();
    return found(it);
}

// --- Save ----------------------------------------------------------------------------------------------------

struct Step {
    // Points at the answer being built. Each helper writes status and lines straight into it and
    // hands it back, so a caller can return the result directly.
    ReturnSave *out;
    ReturnSave &failed(const QString &line1, const QString &text)
    {
        return ReturnRows::answer(*out, ReturnSave::DbError, line1, text);
    }
    // Turns the statement's last error into the second line through Db::failureText.
    ReturnSave &failed(const QString &line1, const Db::Statement &q)
    {
        return failed(line1, Db::failureText(q.lastError()));
    }
    ReturnSave &refused(const QString &line1, const QString &line2 = CheckLine)
    {
        return ReturnRows::answer(*out, ReturnSave::Refused, line1, line2);
    }
    // A change that must reach exactly `rows` rows; false with the answer set when it failed or missed.
    bool changed(Db::Statement &q, int rows, const QString &errorLine, const QString &line1,
                 const QString &line2 = CheckLine)
    {
        // An execution failure becomes a DbError carrying the database text. A statement that runs
        // but reaches a different number of rows becomes a Refused with the given lines. For
        // example, if 3 pieces were counted and the update changes 2, the caller stops and
        // SaveReturn never commits.
        if (!q.exec()) {
            failed(errorLine, q);
            return false;
        }
        if (q.numRowsAffected() != rows) {
            refused(line1, line2);
            return false;
        }
        return true;
    }
};

// A statement of the save, prepared once per connection, reading numbers exactly.
struct Saving : Db::Statement {
    // Every statement of the save is built with QSql::HighPrecision, passed on to Db::Statement.
    Saving(QSqlDatabase db, const QString &sql) : Db::Statement(db, sql, QSql::HighPrecision) {}
    // Adds the colon, so callers write set("coop", v) for the :coop placeholder.
    void set(const char *name, const QVariant &v) { bind(QLatin1Char(':') + QLatin1String(name), v); }
};

// The shipment becomes returned: exactly the one valid, not yet returned row.
bool markShipmentReturned(QSqlDatabase db, const ReturnItem &it, const QString &coop, const QString &userId,
                          QString *failure, bool *changed)
{
    Saving u(db, QStringLiteral(
        "UPDATE plnt140 SET send_back = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
        " AND sale_ymd = :sale_ymd AND sale_no = :sale_no AND barcode = :barcode AND bill_gbn = '1'"
        " AND send_back = 'N'"));
    u.set("user_id", userId);
    u.set("coop", coop);
    u.set("sale_ymd", it.sale_ymd);
    u.set("sale_no", it.sale_no);
    u.set("barcode", it.barcode);
    // An execution failure is reported through failure and false. Otherwise the call succeeds, and
    // changed tells whether the row was reached.
    if (!u.exec()) {
        *failure = Db::failureText(u.lastError());
        return false;
    }
    *changed = u.numRowsAffected() == 1;
    return true;
}

bool insertSlip(QSqlDatabase db, ReturnKind kind, const ReturnItem &it, const QString &coop, const QString &userId,
                const QString &outCustCd, const QString &slipYmd, int slipNo, QString *failure)
{
    // The trade decides several columns. Military writes the shipment's sale keys, an mp_seq and
    // mp_seq1 of 1, the returning customer and the brand. General writes the part's mp keys in the
    // sale and pack columns, its own mp_seq values, the shipment's customer and an empty brand.
    const bool military = kind == ReturnKind::Military;
    Saving q(db, QStringLiteral(
        "INSERT INTO plnt200 (coop, slip_ymd, slip_no, slip_gubun, bill_gbn, barcode, sale_ymd, sale_no, item_cd,"
        " qty_item, mp_seq, mp_seq1, gubun, trans_yn, section_yn, out_cust_cd, brand, class_cd, lot_ymd_no, mp_ymd,"
        " mp_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, ice_cd, limit_day, limit_ymd, pack_ymd, pack_no,"
        " pack_seq, rmk, user_id, work_dt) VALUES (:coop, :slip_ymd, :slip_no, '19', '1', :barcode, :sale_ymd,"
        " :sale_no, :item_cd, :qty_item, :mp_seq, :mp_seq1, :gubun, 'N', 'N', :out_cust_cd, :brand, :class_cd,"
        " :lot_ymd_no, :mp_ymd, :mp_no, :butcher_nm, :gakong_nm, :buy_cust_nm, :butcher_ymd, :ice_cd, :limit_day,"
        " :limit_ymd, :pack_ymd, :pack_no, :pack_seq, :rmk, :user_id, sysdate())"));
    q.set("coop", coop);
    q.set("slip_ymd", slipYmd);
    q.set("slip_no", slipNo);
    q.set("barcode", it.barcode);
    q.set("sale_ymd", military ? it.sale_ymd : it.mp_ymd);
    q.set("sale_no", military ? it.sale_no : it.mp_no);
    q.set("item_cd", it.item_cd);
    q.set("qty_item", it.qty_item.dbValue());
    q.set("mp_seq", military ? 1 : it.mp_seq);
    q.set("mp_seq1", military ? 1 : it.mp_seq1);
    q.set("gubun", military ? QStringLiteral("2") : QStringLiteral("1"));
    q.set("out_cust_cd", military ? outCustCd : it.cust_cd);
    q.set("brand", military ? it.brand : QString());
    q.set("class_cd", it.class_cd);
    q.set("lot_ymd_no", it.lot_ymd_no);
    q.set("mp_ymd", it.mp_ymd);
    q.set("mp_no", it.mp_no);
    q.set("butcher_nm", it.butcher_nm);
    q.set("gakong_nm", it.gakong_nm);
    q.set("buy_cust_nm", it.buy_cust_nm);
    q.set("butcher_ymd", it.butcher_ymd);
    q.set("ice_cd", it.ice_cd);
    q.set("limit_day", it.limit_day);
    q.set("limit_ymd", it.limit_ymd);
    q.set("pack_ymd", military ? it.pack_ymd : it.mp_ymd);
    q.set("pack_no", military ? it.pack_no : it.mp_no);
    q.set("pack_seq", military ? it.pack_seq : it.mp_seq);
    q.set("rmk", ReturnRemark);
    q.set("user_id", userId);
    if (!q.exec()) {
        *failure = Db::failureText(q.lastError());
        return false;
    }
    return true;
}

// The next number of one scope under the lock the save holds already: largest stored plus one, nullopt on failure.
std::optional<int> nextUnderLock(QSqlDatabase db, const QString &sql, const QVariantMap &values, QString *failure)
{
    // Runs one MAX query for a numbering scope. COALESCE makes an empty scope read 0, so the first
    // number is 1, and a stored maximum of 41 gives 42.
    Saving q(db, sql);
    Db::bindNamed(q, values);
    if (!q.exec() || !q.next()) {
        *failure = Db::failureText(q.lastError());
        return std::nullopt;
    }
    const qlonglong n = q.value(0).toLongLong();
    // A negative maximum, or one where adding one would reach the int limit, yields no number.
    if (n < 0 || n >= std::numeric_limits<int>::max() - 1)
        return std::nullopt;
    return int(n + 1);
}

// The slip number, under the slip's lock (taken with the save's other lock, slip first).
std::optional<int> nextSlipNo(QSqlDatabase db, const QString &coop, const QString &slipYmd, QString *failure)
{
    // Slips are numbered per coop and slip_ymd value, so each new slip_ymd starts again at 1.
    return nextUnderLock(db, QStringLiteral("SELECT COALESCE(MAX(slip_no), 0) FROM plnt200 WHERE coop = :coop"
                                            " AND slip_ymd = :slip_ymd"),
                         {{QStringLiteral("coop"), coop}, {QStringLiteral("slip_ymd"), slipYmd}}, failure);
}

// The shipment marked returned; false with the answer set when that failed or it is no longer shipped.
bool shipmentReturned(Step &s, QSqlDatabase db, const ReturnItem &it, const QString &coop, const QString &userId,
                      const QString &errorLine)
{
    // Turns markShipmentReturned's two outcomes into the answer. A failed statement becomes a
    // DbError with errorLine, and a row that no longer matches becomes a refusal as not shipped.
    QString bad;
    bool changed = false;
    if (!markShipmentReturned(db, it, coop, userId, &bad, &changed)) {
        s.failed(errorLine, bad);
        return false;
    }
    if (!changed) {
        s.refused(NotShipped);
        return false;
    }
    return true;
}

// The slip's lock, then the other one, and the slip's number into the answer; false with the answer set.
bool slipNumbered(Step &s, DbTransaction &tx, const QString &coop, const QString &slipYmd, const DbLock &other)
{
    // Both locks are requested in one lockScopes call with the slip's lock listed first. Both save
    // paths come through here, so they always ask in that order.
    QString bad;
    if (!tx.lockScopes({SlipNoLock(slipYmd), other}, &bad)) {
        s.failed(SaveErrorLine, bad);
        return false;
    }
    // The number is read only after the locks are held. It is stored in the answer at once, so a
    // later failing step still returns it, with the status left unsaved.
    const std::optional<int> slipNo = nextSlipNo(tx.db(), coop, slipYmd, &bad);
    if (!slipNo) {
        s.failed(SaveErrorLine, bad);
        return false;
    }
    s.out->slip_no = *slipNo;
    return true;
}

// These columns are copied unchanged into the new version; the copy writes pack_seq, out_yn, rmk,
// mod_id, mod_dt and send_back itself.
const QString BoxColumns = QStringLiteral(
    "coop, pack_ymd, pack_no, work_line, gubun, bill_gbn, chop_ymd, chop_no, chop_seq, box_barcode, bar_gubun, pum_cd,"
    " item_cd, grade, sex, work_count, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd, lot_ymd_no, butcher_nm,"
    " gakong_nm, buy_cust_nm, butcher_ymd, trans_yn, user_id, work_dt");
// Matches only the held version while it has bill_gbn '1', send_back 'N' and out_yn 'Y'. Neither
// the copy (out_yn 'N', send_back 'Y') nor the old row after its update matches again.
const QString HeldBoxKey = QStringLiteral(
    "coop = :coop AND pack_ymd = :pack_ymd AND pack_no = :pack_no AND pack_seq = :pack_seq"
    " AND box_barcode = :barcode AND bill_gbn = '1' AND send_back = 'N' AND out_yn = 'Y'");
// The piece update sets delivery_yn to 'N', which takes the returned pieces out of this condition.
const QString DeliveredPieces = QStringLiteral(
    "coop = :coop AND box_barcode = :barcode AND pack_yn = 'Y' AND delivery_yn = 'Y' AND bill_gbn = '1'"
    " AND bar_gubun IN ('05', '06', '08')");

// Binds HeldBoxKey's placeholders from the held item; for military, the barcode is the box barcode
// read from plnt122.
void bindHeldBox(Saving &q, const ReturnItem &it, const QString &coop)
{
    q.set("coop", coop);
    q.set("pack_ymd", it.pack_ymd);
    q.set("pack_no", it.pack_no);
    q.set("pack_seq", it.pack_seq);
    q.set("barcode", it.barcode);
}

void saveMilitary(DbTransaction &tx, const ReturnItem &it, const QString &coop, const QString &userId,
                  const QString &outCustCd, const QString &slipYmd, ReturnSave &out)
{
    // The steps run in order: mark the shipment, count and mark the delivered pieces, take the
    // locks and numbers, copy the box as a new version, retire the old version, write the slip.
    // The first failing step sets out and returns with the status still unsaved.
    Step s{&out};
    QSqlDatabase db = tx.db();
    QString bad;
    if (!shipmentReturned(s, db, it, coop, userId, LookupErrorLine))
        return;

    // The shipped box version and its delivered pieces, read in one statement.
    int pieces = 0;
    {
        // Both counts come from one statement using the same conditions as the later changes, so
        // those changes can be checked against them. The held version must count exactly 1, and
        // the pieces at least 1.
        Saving n(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM plnt122 WHERE ") + HeldBoxKey +
                         QStringLiteral("), (SELECT COUNT(*) FROM plnt121 WHERE ") + DeliveredPieces + QLatin1Char(')'));
        bindHeldBox(n, it, coop);
        if (!n.exec() || !n.next())
            return void(s.failed(LookupErrorLine, n));
        if (n.value(0).toInt() != 1)
            return void(s.refused(NoBox));
        pieces = n.value(1).toInt();
        if (pieces < 1)
            return void(s.refused(NoPiece));
    }
    // Every delivered piece of the box comes back, whatever order line it was cut for.
    {
        // The update must reach exactly the counted pieces. It also stamps each piece with the
        // held pack_ymd.
        Saving p(db, QStringLiteral("UPDATE plnt121 SET send_back = 'Y', pack_ymd = :pack_ymd, delivery_yn = 'N',"
                                    " mod_id = :user_id, mod_dt = sysdate() WHERE ") + DeliveredPieces);
        p.set("pack_ymd", it.pack_ymd);
        p.set("user_id", userId);
        p.set("coop", coop);
        p.set("barcode", it.barcode);
        if (!s.changed(p, pieces, LookupErrorLine, NoPiece))
            return;
    }

    // Last the numbers, under their locks (the slip's first): the slip and the box's new version in stock.
    if (!slipNumbered(s, tx, coop, slipYmd, PackSeqLock(it.pack_ymd, it.pack_no)))
        return;
    // The new version is the largest pack_seq of the box's pack_ymd and pack_no plus one, read
    // while both locks are held. With versions 1 and 2 stored, the copy becomes 3.
    const std::optional<int> seq = nextUnderLock(
        db, QStringLiteral("SELECT COALESCE(MAX(pack_seq), 0) FROM plnt122 WHERE coop = :coop AND pack_ymd = :pack_ymd"
                           " AND pack_no = :pack_no"),
        {{QStringLiteral("coop"), coop}, {QStringLiteral("pack_ymd"), it.pack_ymd}, {QStringLiteral("pack_no"), it.pack_no}},
        &bad);
    if (!seq)
        return void(s.failed(LookupErrorLine, bad));
    {
        // The copy must run before the old row's update. That update changes bill_gbn, send_back
        // and out_yn, after which HeldBoxKey selects nothing and the copy would reach zero rows.
        Saving c(db, QStringLiteral("INSERT INTO plnt122 (") + BoxColumns +
                         QStringLiteral(", pack_seq, out_yn, rmk, mod_id, mod_dt, send_back) SELECT ") + BoxColumns +
                         QStringLiteral(", :new_seq, 'N', :rmk, :user_id, sysdate(), 'Y' FROM plnt122 WHERE ") +
                         HeldBoxKey);
        c.set("new_seq", *seq);
        c.set("rmk", ReturnRemark);
        c.set("user_id", userId);
        bindHeldBox(c, it, coop);
        if (!s.changed(c, 1, LookupErrorLine, NoBox))
            return;
    }
    {
        // Retires the held version; it must change exactly the one row the copy was just made
        // from.
        Saving o(db, QStringLiteral("UPDATE plnt122 SET bill_gbn = '2', send_back = 'Y', out_yn = 'N',"
                                    " mod_id = :user_id, mod_dt = sysdate() WHERE ") + HeldBoxKey);
        o.set("user_id", userId);
        bindHeldBox(o, it, coop);
        if (!s.changed(o, 1, LookupErrorLine, NoBox))
            return;
    }
    // The slip is written last, with the number taken earlier and the returning customer as
    // out_cust_cd.
    if (!insertSlip(db, ReturnKind::Military, it, coop, userId, outCustCd, slipYmd, out.slip_no, &bad))
        return void(s.failed(LookupErrorLine, bad));
    // Only a run through every step sets Saved, and only Saved lets SaveReturn commit.
    out.status = ReturnSave::Saved;
}

// Matches the held part row by its five keys and barcode only while work_yn is 'Y'. The copy is
// inserted with work_yn 'N', so it never matches this key.
const QString HeldPartKey = QStringLiteral(
    "coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1"
    " AND mp_seq2 = :mp_seq2 AND barcode = :barcode AND gubun = '1' AND bill_gbn = '1' AND bar_gubun <> '17'"
    " AND work_yn = 'Y'");
// These columns are copied unchanged into the part's copy; the copy writes mp_seq2, barcode,
// bill_gbn, work_yn, rmk, mod_id, mod_dt and send_back itself.
const QString PartColumns = QStringLiteral(
    "coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, item_cd, work_line, bar_gubun, meat_no, pum_cd, grade,"
    " qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bal_yn, trans_yn, user_id, work_dt");

// Binds HeldPartKey's placeholders, including the mp_seq2 of the copy the lookup picked.
void bindHeldPart(Saving &q, const ReturnItem &it, const QString &coop)
{
    q.set("coop", coop);
    q.set("mp_ymd", it.mp_ymd);
    q.set("mp_no", it.mp_no);
    q.set("mp_seq", it.mp_seq);
    q.set("mp_seq1", it.mp_seq1);
    q.set("mp_seq2", it.mp_seq2);
    q.set("barcode", it.barcode);
}

void saveGeneral(DbTransaction &tx, const ReturnItem &it, const QString &coop, const QString &userId,
                 const QString &slipYmd, ReturnSave &out)
{
    // The steps run in order: mark the shipment, take the locks and the next copy number, copy the
    // part row, mark the original returned, write the slip. Nothing is counted first, because each
    // change must reach exactly one row.
    Step s{&out};
    QSqlDatabase db = tx.db();
    // Each step reports a failure under its own table message rather than one shared error line.
    const QString shipmentError = QStringLiteral("PLNt140 Update중 오류발생.");
    const QString insertError = QStringLiteral("PLNt110 Insert중 오류발생.");
    const QString updateError = QStringLiteral("PLNt110 Update중 오류발생.");
    QString bad;
    if (!shipmentReturned(s, db, it, coop, userId, shipmentError))
        return;

    // Last the numbers, under their locks (the slip's first): the slip and the part's open copy.
    if (!slipNumbered(s, tx, coop, slipYmd, MpSeq2Lock(it.mp_ymd, it.mp_no, it.mp_seq, it.mp_seq1)))
        return;
    // The copy number is counted over every mp_seq2 under the part's four keys; with copies 0 and
    // 1 stored, the new copy is 2.
    const std::optional<int> seq2 = nextUnderLock(
        db, QStringLiteral("SELECT COALESCE(MAX(mp_seq2), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                           " AND mp_no = :mp_no AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1"),
        {{QStringLiteral("coop"), coop}, {QStringLiteral("mp_ymd"), it.mp_ymd}, {QStringLiteral("mp_no"), it.mp_no},
         {QStringLiteral("mp_seq"), it.mp_seq}, {QStringLiteral("mp_seq1"), it.mp_seq1}},
        &bad);
    if (!seq2)
        return void(s.failed(insertError, bad));
    // The shipped part row gets an open copy; the copy and the row are both marked returned.
    {
        // The copy goes in before the update. Its work_yn 'N' keeps it out of HeldPartKey, so the
        // update that follows still reaches only the original.
        Saving c(db, QStringLiteral("INSERT INTO plnt110 (") + PartColumns +
                         QStringLiteral(", mp_seq2, barcode, bill_gbn, work_yn, rmk, mod_id, mod_dt, send_back) SELECT ") +
                         PartColumns +
                         QStringLiteral(", :new_seq2, :new_barcode, '1', 'N', :rmk, :user_id, sysdate(), 'Y'"
                                        " FROM plnt110 WHERE ") +
                         HeldPartKey);
        c.set("new_seq2", *seq2);
        c.set("new_barcode", it.barcode);
        c.set("rmk", ReturnRemark);
        c.set("user_id", userId);
        bindHeldPart(c, it, coop);
        if (!s.changed(c, 1, insertError, NoGeneralPart, TryMilitary))
            return;
    }
    {
        // Only send_back and the modifier columns change, so the original keeps its keys and is
        // now marked returned like its copy.
        Saving u(db, QStringLiteral("UPDATE plnt110 SET send_back = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE ") +
                         HeldPartKey);
        u.set("user_id", userId);
        bindHeldPart(u, it, coop);
        if (!s.changed(u, 1, updateError, NoGeneralPart, TryMilitary))
            return;
    }
    // The general slip passes no customer code; insertSlip writes the shipment's cust_cd instead.
    if (!insertSlip(db, ReturnKind::General, it, coop, userId, QString(), slipYmd, out.slip_no, &bad))
        return void(s.failed(QStringLiteral("PLNT200 작성중 오류발생."), bad));
    out.status = ReturnSave::Saved;
}
}

// Chooses the lookup by trade and returns its answer unchanged.
ReturnLookup LookupReturn(QSqlDatabase db, ReturnKind kind, const QString &coop, const QString &barcode)
{
    return kind == ReturnKind::Military ? lookupMilitary(db, coop, barcode) : lookupGeneral(db, coop, barcode);
}

ReturnSave SaveReturn(QSqlDatabase db, ReturnKind kind, const ReturnItem &item, const QString &coop,
                      const QString &userId, const QString &outCustCd, const QString &slipYmd)
{
    // slip_ymd is set before anything runs, so every answer, failed ones included, carries the
    // date the save was tried for.
    ReturnSave out;
    out.slip_ymd = slipYmd;
    Step s{&out};
    // begin, either save path and commit all run on this one transaction over db.
    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return s.failed(SaveErrorLine, err);
    if (kind == ReturnKind::Military)
        saveMilitary(tx, item, coop, userId, outCustCd, slipYmd, out);
    else
        saveGeneral(tx, item, coop, userId, slipYmd, out);
    if (out.status != ReturnSave::Saved)
        return out;  // rolled back with the transaction
    // A failed commit turns an otherwise complete save into a DbError, so Saved comes back only
    // after the commit succeeded.
    if (!tx.commit(&err))
        return s.failed(SaveErrorLine, err);
    return out;
}
