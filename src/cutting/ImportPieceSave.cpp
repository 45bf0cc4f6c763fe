/*
 * Stores one cut piece in plnt121 within one transaction, and builds its label. SaveImportPiece
 * checks the weight window and the item, then reads the order line, shelf-life days and worked
 * weight without locks. It consumes input stock, picks the lot and trace names by station and
 * checks the shelf life. It then takes its locks in a fixed order, reads again under them, builds
 * the barcode, and inserts the row, the consumption and the order state before committing.
 * readPieceLabel reads the stored row back; ImportPieceLabel returns that as is, while
 * StationPieceLabel adds lot-based trace names, cached per order for purchased items.
 */
#include "cutting/ImportPieceSave.h"
#include "common/ItemSettings.h"
#include "common/MPLIB.h"
#include "cutting/CuttingOrders.h"
#include "common/ProductBarcode.h"
#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <limits>

namespace {
// Turns a null string into an empty one before it is bound; every other string passes through
// unchanged.
QString text(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Blank or non-numeric shelf-life text counts as 0 days.
int shelfLifeDaysOf(const QVariant &v)
{
    bool num = false;
    const int days = v.toString().trimmed().toInt(&num);
    return num ? days : 0;
}

// What a piece save reads before it takes any lock: whether its order line is there, the storage kind's shelf-life
// days and the worked weight of the order line (its refusals come in this order; the save checks the line again
// under its locks).
struct Before {
    bool orderExists = false;
    int limitDay = 0;
    Weight worked;
};
// Three subselects in one statement, so a row comes back unless the statement fails. Existence
// counts valid lines (bill_gbn '1') under the chop date, while the worked sum uses orderMpYmd and
// the station's piece kind. Ice code "1" reads head '91' code "01", any other code "02". The
// imported station leaves orderMpYmd unfilled, but its worked weight is compared only on saves
// bound by order, which imported saves are not.
bool readBefore(QSqlDatabase db, const ImportPieceInput &in, const ImportPieceContext &ctx, Before *b, QString *error)
{
    Db::Statement q(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
        " AND mp_seq = :mp_seq AND bill_gbn = '1'),"
        " (SELECT nm_head_l FROM plntcomm WHERE ds_head = '91' AND cd_head = :ice),"
        " (SELECT COALESCE(SUM(work_qty), 0) FROM plnt121_sum WHERE coop = :coop AND chop_ymd = :sum_ymd"
        " AND chop_no = :mp_no AND chop_seq = :mp_seq AND bar_gubun = :kind)"));
    q.bind(QStringLiteral(":coop"), text(ctx.coop.trimmed()));
    q.bind(QStringLiteral(":mp_ymd"), text(in.chopYmd.trimmed()));
    q.bind(QStringLiteral(":mp_no"), in.chopNo);
    q.bind(QStringLiteral(":mp_seq"), in.chopSeq);
    q.bind(QStringLiteral(":ice"), in.iceCd == QLatin1String("1") ? QStringLiteral("01") : QStringLiteral("02"));
    q.bind(QStringLiteral(":sum_ymd"), text(in.orderMpYmd));
    q.bind(QStringLiteral(":kind"), PieceKind(in.station));
    if (!q.exec() || !q.next()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    b->orderExists = q.value(0).toInt() > 0;
    b->limitDay = shelfLifeDaysOf(q.value(1));
    b->worked = Weight::fromDb(q.value(2));
    return true;
}

// What the save reads under its locks: the next piece number of plant, date and line, whether the order line is
// still there and its worked weight now.
struct UnderLock {
    std::optional<int> seq;
    bool orderExists = false;
    Weight worked;
};
bool readUnderLock(QSqlDatabase db, const ImportPieceInput &in, const ImportPieceContext &ctx, int line,
                   UnderLock *u, QString *error)
{
    Db::Statement q(db, QStringLiteral(
        "SELECT COALESCE(MAX(chop_seq1), 0),"
        " (SELECT COUNT(*) FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
        " AND mp_seq = :mp_seq AND bill_gbn = '1'),"
        " (SELECT COALESCE(SUM(work_qty), 0) FROM plnt121_sum WHERE coop = :coop AND chop_ymd = :sum_ymd"
        " AND chop_no = :mp_no AND chop_seq = :mp_seq AND bar_gubun = :kind)"
        " FROM plnt121 WHERE coop = :coop AND chop_ymd = :chop_ymd AND work_line = :work_line"));
    q.bind(QStringLiteral(":coop"), text(ctx.coop.trimmed()));
    q.bind(QStringLiteral(":mp_ymd"), text(in.chopYmd.trimmed()));
    q.bind(QStringLiteral(":mp_no"), in.chopNo);
    q.bind(QStringLiteral(":mp_seq"), in.chopSeq);
    q.bind(QStringLiteral(":sum_ymd"), text(in.orderMpYmd));
    q.bind(QStringLiteral(":kind"), PieceKind(in.station));
    q.bind(QStringLiteral(":chop_ymd"), text(in.chopYmd));
    q.bind(QStringLiteral(":work_line"), line);
    if (!q.exec() || !q.next()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    // The aggregate always yields one row, with MAX of an empty line read as 0, so the first piece
    // of a plant, date and line gets 1. A maximum at the int limit leaves seq empty, which the
    // save refuses as error 0004.
    const qlonglong n = q.value(0).toLongLong();
    if (n >= 0 && n < std::numeric_limits<int>::max())
        u->seq = int(n + 1);
    u->orderExists = q.value(1).toInt() > 0;
    u->worked = Weight::fromDb(q.value(2));
    return true;
}

// The order's state after the piece (see ImportPieceInput::orderState): the line's worked weight with the piece
// (valid pieces of the station's kind, to the gram) against its ordered weight, else the state of the listed weights.
bool setPressOrderState(QSqlDatabase db, const ImportPieceInput &in, const ImportPieceContext &ctx, QString *error)
{
    // Sums the line's valid pieces of the station's kind in grams, so the comparison with the
    // ordered grams is exact. Below the ordered weight the state is 'N' when nothing is worked,
    // else 'P'; otherwise it is what PressOrderState gives for the listed weights. Ordered 10.000
    // with 4.250 worked compares 4250 < 10000, giving 'P'.
    const QString worked = QStringLiteral(
        "round((SELECT COALESCE(SUM(s.work_qty), 0) FROM plnt121_sum s WHERE s.coop = plnt100.coop"
        " AND s.chop_ymd = plnt100.mp_ymd AND s.chop_no = plnt100.mp_no AND s.chop_seq = plnt100.mp_seq"
        " AND s.bar_gubun = :kind) * 1000)");
    const QString below = worked + QStringLiteral(" < round(plnt100.weg_item * 1000)");
    // The row is written only while it is below its ordered weight or the listed state is
    // non-empty, so a full line with an empty listed state keeps its work_yn.
    Db::Statement q(db, QStringLiteral("UPDATE plnt100 SET work_yn = CASE WHEN ") + below + QStringLiteral(" THEN CASE WHEN ") +
                            worked + QStringLiteral(" = 0 THEN 'N' ELSE 'P' END ELSE :listed END, mod_id = :mod_id,"
                                                    " mod_dt = sysdate() WHERE coop = :coop AND mp_ymd = :mp_ymd"
                                                    " AND mp_no = :mp_no AND mp_seq = :mp_seq AND (") +
                            below + QStringLiteral(" OR :listed <> '')"));
    // The one caller checks orderState before calling, so the dereference has a value.
    const PressOrderLine &o = *in.orderState;
    q.bind(QStringLiteral(":kind"), PieceKind(in.station));
    q.bind(QStringLiteral(":listed"), PressOrderState(o.listedOrdered, o.listedWorked));
    q.bind(QStringLiteral(":mod_id"), text(ctx.userId));
    q.bind(QStringLiteral(":coop"), text(ctx.coop));
    q.bind(QStringLiteral(":mp_ymd"), text(o.mpYmd));
    q.bind(QStringLiteral(":mp_no"), o.mpNo);
    q.bind(QStringLiteral(":mp_seq"), o.mpSeq);
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    return true;
}
}

// The key joins plant, chop date and work line with '|', the same scope whose MAX(chop_seq1) gives
// the next piece number.
DbLock ChopSeq1Lock(const QString &coop, const QString &chopYmd, int workLine)
{
    return DbLock{QStringLiteral("plnt121.chop_seq1"),
                  QStringList{coop, chopYmd, QString::number(workLine)}.join(QLatin1Char('|')), false};
}

// Needs an active transaction and holds the number lock before reading MAX + 1. An inactive
// transaction, a failed lock or statement, or a maximum at the int limit gives nullopt; error may
// be null.
std::optional<int> NextChopSeq1(DbTransaction &tx, const QString &coop, const QString &chopYmd, int workLine,
                                QString *error)
{
    if (!tx.active() || !tx.lockScopes({ChopSeq1Lock(coop, chopYmd, workLine)}, error))
        return std::nullopt;
    Db::Statement q(tx.db(), QStringLiteral("SELECT COALESCE(MAX(chop_seq1), 0) FROM plnt121 WHERE coop = :coop"
                                            " AND chop_ymd = :chop_ymd AND work_line = :work_line"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":chop_ymd"), chopYmd);
    q.bind(QStringLiteral(":work_line"), workLine);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return std::nullopt;
    }
    const qlonglong n = q.value(0).toLongLong();
    if (n < 0 || n >= std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n + 1);
}

ImportPieceOutcome SaveImportPiece(const ImportPieceInput &in, const ImportPieceContext &ctx, QSqlDatabase db)
{
    ImportPieceOutcome out;
    // refuse fills out and returns a copy of it, so callers either return its result or, like
    // outsideWindow, return out afterwards.
    auto refuse = [&out](const QString &l1, const QColor &c1, const QString &l2 = QString(),
                         const QColor &c2 = Qt::black) {
        out.ok = false;
        out.line1 = l1;
        out.colour1 = c1;
        out.line2 = l2;
        out.colour2 = c2;
        return out;
    };
    // The one cut value: the window, the stock taken, the row and the barcode never exceed what was weighed.
    const Weight weight = in.weight.cutTo10g();
    // The cut is taken again here, so an uncut weight from any caller is cut the same way.
    if (weight <= Weight())
        return refuse(QStringLiteral("중량이 0입니다!"), Qt::red);
    // A piece is a by-product whenever a by-product code is given; its item is then that code,
    // otherwise the order's output item.
    const bool byProduct = !in.byProductCd.trimmed().isEmpty();
    QString item;
    const bool ribEnds = in.station == CutStation::Rib && in.byProductNm.contains(QStringLiteral("마구리"));
    // The window's second line names the setting it was taken from when that was never made; a base weight of a
    // step never set refuses even a weight inside base .. base + tolerance.
    auto outsideWindow = [&] {
        // Base 5.00 with tolerance 0.20 accepts 5.00 to 5.20 and refuses 5.21 with
        // toleranceMissing as second line; a zero base with baseMissing set refuses every weight.
        const bool baseUnset = in.base.isZero() && !in.baseMissing.isEmpty();
        if (!baseUnset && weight >= in.base && weight <= in.base + in.tolerance)
            return false;
        refuse(QStringLiteral("중량이 모자라거나 초과하였습니다!!"), Qt::red,
               baseUnset ? in.baseMissing : in.toleranceMissing);
        return true;
    };
    // By-products skip the weight window, except rib ends.
    if (byProduct) {
        item = in.byProductCd.trimmed();
        if (ribEnds && outsideWindow())
            return out;
    } else {
        if (outsideWindow())
            return out;
        item = in.outputItemCd.trimmed();
    }
    // An empty item, with neither a by-product code nor an output item, is refused before any
    // database work.
    if (item.isEmpty())
        return refuse(QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."), Qt::red,
                      QStringLiteral("품코드매칭을 먼저 하십시오."), Qt::red);

    // A work line that is not a number becomes 0, and is used as 0 in the lock, the piece number
    // and the barcode.
    const int line = WorkLineNumber(ctx.workLine);
    const bool imported = in.station == CutStation::Imported;
    // The order's ordered weight bounds its pieces ("잡육" by-products of the domestic line excepted).
    const bool exemptScraps =
        in.station == CutStation::Domestic && byProduct && in.byProductNm.contains(QStringLiteral("잡육"));
    const bool boundByOrder = !imported && !exemptScraps;
    DbTransaction tx(db);
    QString err;
    auto dbError = [&](const QString &code, const QString &table = QString()) {
        return refuse(DbErrorLine(code, table), Qt::black, err);
    };
    const QString noOrder1 = QStringLiteral("작업지시를 알수 없는 품목입니다.");
    const QString noOrder2 = QStringLiteral("사무실에 문의 하십시오.");
    const QString overOrder1 = QStringLiteral("작업지시중량을 초과하였습니다.");
    const QString overOrder2 = QStringLiteral("확인바랍니다.");
    // Every refusal from here returns before the commit below.
    if (!tx.begin(&err))
        return dbError(QStringLiteral("0007"));
    Before before;
    if (!readBefore(db, in, ctx, &before, &err))
        return dbError(QStringLiteral("0007"));
    if (!before.orderExists)
        return refuse(noOrder1, Qt::black, noOrder2);
    // The unlocked check refuses before any stock is consumed, and runs again under the locks.
    // Ordered 20.00 with 18.50 worked refuses 1.60 (20.10) and accepts 1.50, which reaches exactly
    // 20.00.
    if (boundByOrder && weight + before.worked > in.ordered)
        return refuse(overOrder1, Qt::black, overOrder2);

    // Traceability: a regular piece is cut only from input stock, oldest first, and weighs what it took.
    Weight saved = weight;
    QString lot = imported ? in.lastConsumedClassCd.trimmed() : QString();
    Consumption taken;
    std::optional<StockScope> stock;
    // The imported station builds its own scope only for traced regular pieces: bar_gubun '22'
    // stock of the chop date for the order item's origin code. The other stations consume whatever
    // the caller put in consumeFrom.
    if (imported && ctx.traceUse && !byProduct) {
        StockScope scope;
        scope.coop = ctx.coop;
        scope.inYmd = in.chopYmd;
        scope.barGubun = {QStringLiteral("22")};
        scope.pumCd = ImportOriginCode(in.orderItemCd);
        stock = scope;
    } else if (!imported) {
        stock = in.consumeFrom;
    }
    if (stock) {
        // No stock and too little stock refuse alike; a failed statement refuses as error 0007.
        switch (ConsumeStock(tx, *stock, weight, ctx.userId, &taken, &err)) {
        case ConsumeStatus::Done:
            break;
        case ConsumeStatus::NoStock:
        case ConsumeStatus::Short:
            return refuse(QStringLiteral("재료가 없습니다."), Qt::black, QStringLiteral("부족분을 입고해 주십시오."));
        case ConsumeStatus::Failed:
            return dbError(QStringLiteral("0007"));
        }
        // A consumption that reports Done yet took no rows is refused as well.
        if (taken.empty())
            return refuse(QStringLiteral("처리할 자료가 없습니다.! -- [0007]"), Qt::black, QStringLiteral("확인바랍니다."));
        saved = taken.total();
        lot = taken.firstClassCd().trimmed();
    }
    // The trace source: the first stock row taken; without a consumption the order line itself (never an
    // earlier piece's stock).
    QString butcherNm, gakongNm, buyCustNm, startYmd;
    bool traced = false;
    // The imported station keeps the consumed or last consumed class code, else the order's class
    // code, and reads no trace names.
    if (imported) {
        if (lot.isEmpty())
            lot = in.orderClassCd.trimmed();
    } else {
        const bool importedItem = item.mid(1, 1) == QLatin1String("4");
        const bool scraps = byProduct && in.byProductNm.contains(QStringLiteral("잡육"));
        // ownLot is the first consumed row's class code, else the order's lot number.
        const QString ownLot = taken.empty() ? in.orderLotYmdNo.trimmed() : taken.firstClassCd().trimmed();
        if (in.station == CutStation::Rib) {
            // On the rib, regular pieces are traced unless the item has '4' as second code
            // character, and by-products only when they are ends, whose lot is inputClassCd.
            // Untraced rib pieces get no lot.
            traced = !byProduct ? !importedItem : ribEnds;
            lot = !traced ? QString() : byProduct ? in.inputClassCd.trimmed() : ownLot;
        } else if (scraps) {
            traced = true;
            const QString orderLot = in.orderLotYmdNo.trimmed();
            // Scraps use the order's lot when it contains "LOT", else its class code.
            lot = orderLot.contains(QStringLiteral("LOT")) ? orderLot : in.orderClassCd.trimmed();
            // For grade-upper orders of non-imported items, a lot of 11 or more characters gets 4
            // (중등) or 5 (상등, 보통) in its 11th place and is cut to 12 characters. A 14-character lot
            // keeps its first 10, the digit and its 12th.
            if (!importedItem && in.gradeUpper && lot.size() >= 11) {
                QString digit;
                if (in.orderItemNm.contains(QStringLiteral("중등")))
                    digit = QStringLiteral("4");
                else if (in.orderItemNm.contains(QStringLiteral("상등")) || in.orderItemNm.contains(QStringLiteral("보통")))
                    digit = QStringLiteral("5");
                if (!digit.isEmpty())
                    lot = lot.left(10) + digit + lot.mid(11, 1);
            }
        } else if (importedItem) {
            // Items with '4' as second code character carry the order's class code but no trace
            // names; other by-products carry no lot.
            lot = in.orderClassCd.trimmed();
        } else if (!byProduct) {
            traced = true;
            lot = ownLot;
        } else {
            lot.clear();
        }
        if (traced) {
            // Trace names come from the first consumed row, whose butcher date also starts the
            // shelf life; without a consumption they come from the order line.
            if (!taken.empty()) {
                const Info111 &src = taken.rows.first();
                butcherNm = src.butcher_nm;
                gakongNm = src.gakong_nm;
                buyCustNm = src.buy_cust_nm;
                startYmd = src.butcher_ymd.trimmed();
            } else {
                butcherNm = in.orderButcherNm;
                gakongNm = in.orderGakongNm;
                buyCustNm = in.orderBuyCustNm;
            }
        }
    }
    if (startYmd.isEmpty())
        startYmd = in.chopYmd;

    const int limitDay = before.limitDay;
    // The shelf life counts the start day as its first day: 10 days end 9 days after the start,
    // and 0 days end the day before. An unreadable start falls back to the chop date; if that is
    // unreadable too, limitYmd is empty.
    QDate start = QDate::fromString(startYmd, QStringLiteral("yyyyMMdd"));
    if (!start.isValid())
        start = QDate::fromString(in.chopYmd, QStringLiteral("yyyyMMdd"));
    const QString limitYmd = start
                                 .addDays(limitDay - 1)
                                 .toString(QStringLiteral("yyyyMMdd"));
    // CheckShelfLife alone decides whether the storage kind, the days and the limit date refuse
    // the piece.
    const ShelfLifeRefusal shelf = CheckShelfLife(in.iceCd, limitDay, limitYmd, in.chopYmd);
    if (shelf.refused())
        return refuse(shelf.line1, Qt::black, shelf.line2);

    // Last the locks, in the order every piece save takes them: the order line (shared: the office's delete keeps
    // out, other stations cutting the line do not wait), its worked weight (domestic and rib), the piece number.
    QList<DbLock> locks{OrderLineLock(ctx.coop, in.chopYmd, in.chopNo, in.chopSeq, OrderLock::Shared)};
    if (boundByOrder)
        locks << LineTotalLock(ctx.coop, in.orderMpYmd, in.chopNo, in.chopSeq);
    locks << ChopSeq1Lock(ctx.coop, in.chopYmd, line);
    // A lock that cannot be taken refuses as error 0007, with nothing inserted.
    if (!tx.lockScopes(locks, &err))
        return dbError(QStringLiteral("0007"));
    UnderLock now;
    // Other stations cutting the line do not wait on the shared order lock and may have saved in
    // between, so existence and the ordered bound are checked again with the worked weight read
    // now.
    if (!readUnderLock(db, in, ctx, line, &now, &err) || !now.seq)
        return dbError(QStringLiteral("0004"));
    if (!now.orderExists)
        return refuse(noOrder1, Qt::black, noOrder2);
    if (boundByOrder && weight + now.worked > in.ordered)
        return refuse(overOrder1, Qt::black, overOrder2);
    const int seq = *now.seq;
    // The piece's kind is '08' on the rib or outside screen mode 1, else '06'.
    const QString kind = in.station == CutStation::Rib || in.screenMode != 1 ? QStringLiteral("08") : QStringLiteral("06");
    // The barcode is built from saved, which is the weight taken from stock when any was consumed;
    // a refused barcode carries its own two message lines.
    const BarcodeResult bar = ProductBarcode(in.chopYmd, seq, QString::number(line), kind, item, saved);
    if (!bar.ok())
        return refuse(bar.line1, Qt::black, bar.line2);

    Db::Statement q(db, QStringLiteral(
        "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode,"
        " box_barcode, bar_gubun, pum_cd, item_cd, grade, sex, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd,"
        " lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, pack_yn, delivery_yn, trans_yn, rmk, user_id,"
        " work_dt, workl1, workl2, workl3) VALUES (:coop, :chop_ymd, :chop_no, :chop_seq, :chop_seq1, :work_line, :gubun,"
        " '1', :barcode, '', :bar_gubun, :pum_cd, :item_cd, :grade, '', :work_qty, :real_work_qty, :ice_cd,"
        " :limit_day, :limit_ymd, :lot_ymd_no, :butcher_nm, :gakong_nm, :buy_cust_nm, :butcher_ymd, 'N', 'N', 'N', '', :user_id, sysdate(),"
        " :workl1, :workl2, :workl3)"));
    Db::bind(q, QStringLiteral(":coop"), text(ctx.coop));
    Db::bind(q, QStringLiteral(":chop_ymd"), text(in.chopYmd));
    Db::bind(q, QStringLiteral(":chop_no"), in.chopNo);
    Db::bind(q, QStringLiteral(":chop_seq"), in.chopSeq);
    Db::bind(q, QStringLiteral(":chop_seq1"), seq);
    Db::bind(q, QStringLiteral(":work_line"), line);
    Db::bind(q, QStringLiteral(":barcode"), bar.barcode);
    Db::bind(q, QStringLiteral(":bar_gubun"), kind);
    Db::bind(q, QStringLiteral(":pum_cd"), text(in.pumCd));
    Db::bind(q, QStringLiteral(":item_cd"), item);
    Db::bind(q, QStringLiteral(":grade"), text(in.grade));
    // gubun is '1' for rib pieces whose order name lacks "군납", else '2'; the rib label chooses its
    // trace lookup by it.
    Db::bind(q, QStringLiteral(":gubun"), in.station == CutStation::Rib && !in.orderItemNm.contains(QStringLiteral("군납"))
                                              ? QStringLiteral("1")
                                              : QStringLiteral("2"));
    Db::bind(q, QStringLiteral(":butcher_nm"), text(butcherNm));
    Db::bind(q, QStringLiteral(":gakong_nm"), text(gakongNm));
    Db::bind(q, QStringLiteral(":buy_cust_nm"), text(buyCustNm));
    // work_qty holds the base weight except for non-rib by-products, while real_work_qty always
    // holds the saved weight; base 5.00 and saved 5.13 store 5.00 and 5.13.
    Db::bind(q, QStringLiteral(":work_qty"), (byProduct && in.station != CutStation::Rib ? saved : in.base).dbValue());
    Db::bind(q, QStringLiteral(":real_work_qty"), saved.dbValue());
    Db::bind(q, QStringLiteral(":ice_cd"), text(in.iceCd));
    Db::bind(q, QStringLiteral(":limit_day"), limitDay);
    Db::bind(q, QStringLiteral(":limit_ymd"), limitYmd);
    Db::bind(q, QStringLiteral(":lot_ymd_no"), text(lot));
    // butcher_ymd stores the chop date; the trace source's butcher date moves only the shelf-life
    // start.
    Db::bind(q, QStringLiteral(":butcher_ymd"), text(in.chopYmd));
    Db::bind(q, QStringLiteral(":user_id"), text(ctx.userId));
    Db::bind(q, QStringLiteral(":workl1"), in.workl1);
    Db::bind(q, QStringLiteral(":workl2"), in.workl2);
    Db::bind(q, QStringLiteral(":workl3"), text(in.workl3));
    if (!q.exec()) {
        // An insert failure is reported as error 0005, naming Apput113.
        err = Db::errorText(q.lastError());
        return dbError(QStringLiteral("0005"), QStringLiteral("Apput113"));
    }
    const LastCutPiece piece{ctx.coop,  in.chopYmd, bar.barcode, in.chopNo, in.chopSeq, seq, line,
                             in.workl1, in.workl2,  in.workl3};
    // The consumption is recorded under the new piece's key: plant, chop date, line and number.
    if (!taken.empty() &&
        !RecordConsumption(db, PieceKey{ctx.coop, in.chopYmd, line, seq}, taken, ctx.userId, &err))
        return dbError(QStringLiteral("0007"));
    // The order state is updated only when the caller supplied orderState.
    if (in.orderState && !setPressOrderState(db, in, ctx, &err))
        return dbError(QStringLiteral("0007"));
    if (!tx.commit(&err))
        return dbError(QStringLiteral("0007"));
    // Only a committed save fills the outcome's piece, weight and consumption.
    out.ok = true;
    out.piece = piece;
    out.saved = saved;
    out.taken = taken;
    return out;
}

namespace {
// The label of a saved piece in one statement: the piece read back, its species' label name (head '10' of the
// first order of the species that has one, else head '09' of the species' first order) and its item's
// product-code kind. *itemCd, *gubun and *lot get the piece's item_cd, gubun and lot_ymd_no as stored.
PieceLabel readPieceLabel(QSqlDatabase db, const LastCutPiece &piece, int copies, QString *itemCd, QString *gubun,
                          QString *lot)
{
    PieceLabel out;
    // Reads the piece back by its whole key, barcode and line included. The species name column is
    // null only when the species has no valid order at all, because each lookup falls back to an
    // empty string.
    Db::Statement q(db, QStringLiteral(
        "SELECT p.barcode, p.lot_ymd_no, COALESCE(READITEM(p.item_cd), ''), p.ice_cd, p.pum_cd, p.item_cd,"
        " p.work_qty, p.real_work_qty, p.chop_ymd, p.gubun,"
        " COALESCE((SELECT COALESCE(READPUM('10', o.pum_cd1), '') FROM plnt100 o WHERE o.coop = p.coop"
        "   AND o.bill_gbn = '1' AND o.pum_cd = p.pum_cd AND o.pum_cd1 <> '' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq"
        "   LIMIT 1),"
        "  (SELECT COALESCE(READPUM('09', o.pum_cd), '') FROM plnt100 o WHERE o.coop = p.coop AND o.bill_gbn = '1'"
        "   AND o.pum_cd = p.pum_cd ORDER BY o.mp_ymd, o.mp_no, o.mp_seq LIMIT 1)),"
        " (SELECT d.dae_gubun FROM plntdaecd d WHERE d.item_cd = p.item_cd ORDER BY d.dae_cd, d.dae_no LIMIT 1)"
        " FROM plnt121 p WHERE p.coop = :coop AND p.chop_ymd = :chop_ymd AND p.chop_no = :chop_no"
        " AND p.chop_seq = :chop_seq AND p.chop_seq1 = :chop_seq1 AND p.barcode = :barcode AND p.bill_gbn = '1'"
        " AND p.work_line = :work_line"));
    q.bind(QStringLiteral(":coop"), text(piece.coop));
    q.bind(QStringLiteral(":chop_ymd"), text(piece.chopYmd.trimmed()));
    q.bind(QStringLiteral(":chop_no"), piece.chopNo);
    q.bind(QStringLiteral(":chop_seq"), piece.chopSeq);
    q.bind(QStringLiteral(":chop_seq1"), piece.chopSeq1);
    q.bind(QStringLiteral(":barcode"), text(piece.barcode.trimmed()));
    q.bind(QStringLiteral(":work_line"), piece.workLine);
    // A failed statement gives DbError (0009), a missing row NotFound and a null species name
    // NoSpecies, each with its two message lines.
    if (!q.exec()) {
        out.status = PieceLabel::DbError;
        out.line1 = DbErrorLine(QStringLiteral("0009"));
        out.line2 = Db::errorText(q.lastError());
        return out;
    }
    if (!q.next()) {
        out.status = PieceLabel::NotFound;
        out.line1 = QStringLiteral("인쇄정보가 없습니다.[PLNT110]");
        out.line2 = QStringLiteral("사무실에 문의 하십시오.");
        return out;
    }
    if (q.value(10).isNull()) {
        out.status = PieceLabel::NoSpecies;
        out.line1 = QStringLiteral("인쇄정보가 없습니다.[PLNT100]");
        out.line2 = QStringLiteral("사무실에 문의 하십시오.");
        return out;
    }
    LabelValues &v = out.values;
    v.Barcode = q.value(0).toString().trimmed();
    *lot = q.value(1).toString();
    v.ClassCd = lot->trimmed();
    v.ItemName = q.value(2).toString();
    const QString ice = q.value(3).toString().trimmed();
    v.IceName = ice == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동");
    *itemCd = q.value(5).toString();
    v.Weight = Weight::fromDb(q.value(6)).toExactString();
    v.WeightSmall = Weight::fromDb(q.value(7)).toExactString();
    v.MakeDate = q.value(8).toString();
    *gubun = q.value(9).toString().trimmed();
    v.PartName = q.value(10).toString();
    // DaeGubun keeps its default when the item has no plntdaecd row.
    if (!q.value(11).isNull())
        v.DaeGubun = q.value(11).toString();

    v.LabelNo = QStringLiteral("%1-%2%3-%4")
                    .arg(piece.workLine, 2, 10, QLatin1Char('0'))
                    .arg(piece.workl1, 2, 10, QLatin1Char('0'))
                    .arg(piece.workl3)
                    .arg(piece.workl2);
    // Origin is the import text for items with '4' as second code character, else the domestic
    // one. Gubun is "2", with no second barcode and no trace names, which StationPieceLabel may
    // refill.
    v.Origin = itemCd->mid(1, 1) == QLatin1String("4") ? QStringLiteral("수입육") : QStringLiteral("국내산");
    v.Barcode2.clear();
    v.Gubun = QStringLiteral("2");
    v.TraceNames.clear();
    v.Copies = copies;
    out.status = PieceLabel::Ok;
    return out;
}
}

// The imported label is the read-back values, unchanged.
PieceLabel ImportPieceLabel(QSqlDatabase db, const LastCutPiece &piece, int copies)
{
    QString itemCd, gubun, lot;
    return readPieceLabel(db, piece, copies, &itemCd, &gubun, &lot);
}

// Compares the trimmed item code with four fixed codes.
bool GovernmentPurchaseItem(const QString &itemCd)
{
    static const QStringList items = {QStringLiteral("213993"), QStringLiteral("213562"), QStringLiteral("214999"),
                                      QStringLiteral("214562")};
    return items.contains(itemCd.trimmed());
}

namespace {
// The names of the purchase batch an order was cut from: from the order list's cache when it holds them, else
// looked up (and cached). A lookup that failed on the database is not cached, so the next label tries again.
void PurchaseTraceNames(OrderTraceCache *order, TraceNameList *names, const QString &lot)
{
    names->clear();
    // A non-blank cached count answers without a lookup: a negative count means none were found
    // before, and any other value restores the '/'-joined names.
    if (!order->count.trimmed().isEmpty()) {
        bool ok = false;
        const int last = order->count.trimmed().toInt(&ok);
        if (ok && last < 0)
            return;  // looked up before: none found
        for (const QString &n : order->names.split(QLatin1Char('/')))
            names->append(n);
        return;
    }
    // The lookup works on local copies of the customer, item and ordered weight, which are passed
    // to GetOrderTraceSource and then to the purchase lookup.
    QString custCd = order->custCd, itemCd = order->itemCd;
    Weight weight = order->ordered;
    switch (GetOrderTraceSource(order->coop, order->mpYmd, order->mpNo, order->mpSeq, custCd, itemCd, weight)) {
    case TraceSource::DbError:
        return;
    case TraceSource::NoOrder:
        break;  // no batch can be named
    case TraceSource::NotPurchased:
        GetLabelTraceByLot(lot, 0, 0, QStringLiteral("2"), *names);
        break;
    case TraceSource::Purchased:
        GetLabelTraceByBuy(order->mpYmd, custCd, itemCd, weight, *names);
        break;
    }
    QStringList joined;
    for (int i = 0; i < names->count(); ++i)
        joined << names->names[i];
    // Every outcome but a database failure is cached, the no-order case included, with the list's
    // last value as the count.
    order->count = QString::number(names->last);
    order->names = joined.join(QLatin1Char('/'));
}
}

PieceLabel StationPieceLabel(QSqlDatabase db, CutStation station, const LastCutPiece &piece, int copies,
                             OrderTraceCache *order)
{
    QString itemCd, gubun, lot;
    PieceLabel out = readPieceLabel(db, piece, copies, &itemCd, &gubun, &lot);
    if (out.status != PieceLabel::Ok)
        return out;
    itemCd = itemCd.trimmed();
    LabelValues &v = out.values;
    const QString zeros = QStringLiteral("000000000000");
    v.TraceNames.clear();
    // The rib keeps the class code untrimmed. Pieces saved with gubun other than '1' look up only
    // LOT lots, with kind "2"; gubun '1' looks up any non-blank lot that is not all zeros, with
    // kind "3". 사골 and 잡뼈 items print no class code.
    if (station == CutStation::Rib) {
        v.ClassCd = lot;
        if (gubun != QLatin1String("1")) {
            if (!lot.isEmpty() && lot != zeros && lot.startsWith(QStringLiteral("LOT")))
                GetLabelTraceByLot(lot, 0, 0, QStringLiteral("2"), v.TraceNames);
        } else if (!lot.trimmed().isEmpty() && lot.trimmed() != zeros) {
            GetLabelTraceByLot(lot, 0, 0, QStringLiteral("3"), v.TraceNames);
        }
        if (v.ItemName.contains(QStringLiteral("사골")) || v.ItemName.contains(QStringLiteral("잡뼈")))
            v.ClassCd.clear();
    } else {
        // Other stations look up only trimmed LOT lots, through the order's cache for purchased
        // items when a cache is given; government purchase items then replace both names and class
        // code.
        v.ClassCd = lot.trimmed();
        if (!v.ClassCd.isEmpty() && v.ClassCd != zeros && v.ClassCd.startsWith(QStringLiteral("LOT"))) {
            if (order && PurchasedCutItem(order->itemCd))
                PurchaseTraceNames(order, &v.TraceNames, v.ClassCd);
            else
                GetLabelTraceByLot(v.ClassCd, 0, 0, QStringLiteral("2"), v.TraceNames);
        }
        if (GovernmentPurchaseItem(itemCd)) {
            v.TraceNames.clear();
            v.TraceNames.append(QStringLiteral("별도표시"));
            v.ClassCd = QStringLiteral("정부수매육");
        }
    }
    return out;
}

std::optional<QString> RibInputClassCd(QSqlDatabase db, const StockScope &scope, const QString &orderClassCd,
                                       QString *error)
{
    // Finds the oldest (in_ymd, in_no) unworked '08' stock row of the scope with quantity left;
    // missing ice, item and line values bind as empty and 0. No row gives the order's trimmed
    // class code, and a failed statement gives nullopt.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT class_cd FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd AND bar_gubun = '08'"
                             " AND bill_gbn = '1' AND work_yn = 'N' AND pum_cd = :pum_cd AND ice_cd = :ice_cd"
                             " AND item_cd = :item_cd AND work_line = :work_line AND qty_use > 0"
                             " ORDER BY in_ymd, in_no LIMIT 1"));
    Db::bind(q, QStringLiteral(":coop"), text(scope.coop));
    Db::bind(q, QStringLiteral(":in_ymd"), text(scope.inYmd));
    Db::bind(q, QStringLiteral(":pum_cd"), text(scope.pumCd));
    Db::bind(q, QStringLiteral(":ice_cd"), text(scope.iceCd.value_or(QString())));
    Db::bind(q, QStringLiteral(":item_cd"), text(scope.itemCd.value_or(QString())));
    Db::bind(q, QStringLiteral(":work_line"), scope.workLine.value_or(0));
    if (!Db::exec(q)) {
        if (error)
            *error = Db::errorText(q.lastError());
        return std::nullopt;
    }
    if (q.next())
        return q.value(0).toString();
    return orderClassCd.trimmed();
}
