/*
 * Stores, labels and cancels the boxes of a packing screen on the database handle it is given.
 * SaveBox runs one transaction: it reads the box's head from its first piece (plnt121) or
 * by-product part (plnt110), takes the next pack number, builds the box barcode, marks the
 * contents used and inserts the plnt122 row; each failure returns a refusal before the commit is
 * reached. BoxLabelData reads that plnt122 row back and adds origin and trace names by station.
 * CancelBox undoes a save in one transaction, and ColdMaguryLabelData builds a fixed label without
 * touching the database.
 */
#include "packing/BoxSave.h"
#include "common/MPLIB.h"
#include "cutting/ImportPieceSave.h"
#include "common/ProductBarcode.h"
#include "platform/Database.h"

namespace {
const QString Zeros = QStringLiteral("000000000000");
const QString Plnt122 = QStringLiteral("Plnt122");

// Pads to at least two digits and never cuts: 7 gives "07", 12 gives "12", 123 stays "123".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The work line as a number, with 0 for anything that does not parse: " 3" gives 3, "" or "A1"
// gives 0. Keys and labels both go through it, so a line stored as 0 must also be looked up as 0.
int lineNumber(const QString &workLine)
{
    bool ok = false;
    const int n = workLine.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// What the box takes from its first piece (or part).
struct BoxHead {
    // lot is filled from lot_ymd_no for pieces and from class_cd for a by-product part, because
    // both selects put that column ninth.
    QString gubun, chopYmd, pumCd, itemCd, grade, iceCd, limitYmd, lot;
    // Only the piece select has these four; for a by-product box they stay empty and are inserted
    // as empty text.
    QString butcherNm, gakongNm, buyCustNm, butcherYmd;
    int limitDay = 0;

    // The first nine columns both head reads select, in this order.
    void read(const Db::Statement &q)
    {
        gubun = q.value(0).toString();
        chopYmd = q.value(1).toString();
        pumCd = q.value(2).toString();
        itemCd = q.value(3).toString();
        grade = q.value(4).toString();
        iceCd = q.value(5).toString();
        limitDay = q.value(6).toInt();
        limitYmd = q.value(7).toString();
        lot = q.value(8).toString();
    }
};

// The key of a piece (prefix "chop") or of a by-product part (prefix "mp"): coop, barcode, date, number, sequences.
void bindRowKey(Db::Statement &q, const QString &coop, const PackRow &r, const QString &prefix)
{
    // The row's chop fields fill the "mp" names too, so a by-product part's mp date, number and
    // sequences must be held in chopYmd, chopNo, chopSeq and chopSeq1. work_line is not bound
    // here; the piece queries bind it themselves.
    const QString p = QLatin1Char(':') + prefix;
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":barcode"), r.barcode);
    q.bind(p + QStringLiteral("_ymd"), r.chopYmd);
    q.bind(p + QStringLiteral("_no"), r.chopNo);
    q.bind(p + QStringLiteral("_seq"), r.chopSeq);
    q.bind(p + QStringLiteral("_seq1"), r.chopSeq1);
}

// The refusal of a save or cancel: nothing stored, the two lines say why.
template <typename Outcome>
struct Refusal {
    // A reference to the caller's outcome, so fields set on it before the refusal (such as
    // byProduct in SaveBox) stay set in the returned copy.
    Outcome &out;
    Outcome operator()(const QString &l1, const QString &l2 = QString()) const
    {
        out.ok = false;
        out.line1 = l1;
        out.line2 = l2;
        return out;
    }
    // A statement of the save or cancel failed.
    Outcome dbError(const Db::Statement &q) const
    {
        return (*this)(DbErrorLine(QStringLiteral("0005"), Plnt122), Db::failureText(q.lastError()));
    }
};

// The key of a stored box of one kind.
void bindBoxKey(Db::Statement &q, const SelectedBox &box, const QString &kind)
{
    // The same five names serve the label read, the cancel's read and the cancel's update, so
    // those statements must all use :coop, :pack_ymd, :pack_no, :box_barcode and :kind.
    q.bind(QStringLiteral(":coop"), box.coop);
    q.bind(QStringLiteral(":pack_ymd"), box.packYmd);
    q.bind(QStringLiteral(":pack_no"), box.packNo);
    q.bind(QStringLiteral(":box_barcode"), box.boxBarcode);
    q.bind(QStringLiteral(":kind"), kind);
}
}

namespace {
// Marks the box's pieces packed into it, in one statement, each only while it is still unpacked. Answers a null
// text when every piece was marked, else the barcode of the first piece that was not (taken meanwhile, or listed
// twice); *error gets the engine's text when a statement failed.
QString markPacked(QSqlDatabase db, const BoxSaveInput &in, const QString &boxBarcode, QString *error)
{
    // Cleared first so the caller can test the error text before the answer: a failed statement
    // returns a null text with *error set.
    error->clear();
    QStringList keys;
    // Each row gets its own placeholders suffixed with its index; with two rows the filter reads
    // "(coop = :coop0 … ) OR (coop = :coop1 …)".
    for (int i = 0; i < in.rows.size(); ++i)
        keys << QStringLiteral("(coop = :coop%1 AND barcode = :barcode%1 AND chop_ymd = :chop_ymd%1 AND chop_no = :chop_no%1"
                               " AND chop_seq = :chop_seq%1 AND chop_seq1 = :chop_seq1%1 AND work_line = :work_line%1)")
                    .arg(i);
    // The same filter, including the station's two piece kinds bound through BindPieceKinds,
    // serves both the update and the check below, so both see the same set of candidate pieces.
    const QString which = QStringLiteral(" AND bill_gbn = '1' AND bar_gubun IN (:k1, :k2) AND (") +
                          keys.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    auto bindKeys = [&](Db::Statement &q) {
        for (int i = 0; i < in.rows.size(); ++i) {
            const PackRow &r = in.rows[i];
            const QString n = QString::number(i);
            q.bind(QStringLiteral(":coop") + n, r.coop);
            q.bind(QStringLiteral(":barcode") + n, r.barcode);
            q.bind(QStringLiteral(":chop_ymd") + n, r.chopYmd);
            q.bind(QStringLiteral(":chop_no") + n, r.chopNo);
            q.bind(QStringLiteral(":chop_seq") + n, r.chopSeq);
            q.bind(QStringLiteral(":chop_seq1") + n, r.chopSeq1);
            q.bind(QStringLiteral(":work_line") + n, lineNumber(r.workLine));
        }
        BindPieceKinds(q, in.station);
    };
    {
        // The pack_yn = 'N' condition means a piece already packed elsewhere is not counted, so
        // fewer rows than listed are affected.
        Db::Statement u(db, QStringLiteral("UPDATE plnt121 SET pack_yn = 'Y', box_barcode = :box_barcode, mod_id = :mod_id,"
                                           " mod_dt = sysdate() WHERE pack_yn = 'N'") + which);
        u.bind(QStringLiteral(":box_barcode"), boxBarcode);
        u.bind(QStringLiteral(":mod_id"), in.userId);
        bindKeys(u);
        if (!u.exec()) {
            *error = Db::failureText(u.lastError());
            return QString();
        }
        // Every listed piece was updated exactly once, so the box holds all of them. Example:
        // three rows with three affected rows returns here; two affected rows falls through to
        // find the missing one.
        if (u.numRowsAffected() == in.rows.size())
            return QString();
    }
    // Which one was not: the first listed piece that is not in this box now (the whole save rolls back).
    Db::Statement q(db, QStringLiteral("SELECT coop, barcode, chop_ymd, chop_no, chop_seq, chop_seq1, work_line FROM plnt121"
                                       " WHERE box_barcode = :box_barcode") + which);
    q.bind(QStringLiteral(":box_barcode"), boxBarcode);
    bindKeys(q);
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return QString();
    }
    // Each key is its seven fields joined by '|', made the same way below, so numbers read back as
    // text match QString::number of the row's fields.
    QStringList marked;
    while (q.next())
        marked << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                              q.value(6).toString()}
                      .join(QLatin1Char('|'));
    for (const PackRow &r : in.rows) {
        const QString key = QStringList{r.coop, r.barcode, r.chopYmd, QString::number(r.chopNo), QString::number(r.chopSeq),
                                        QString::number(r.chopSeq1), QString::number(lineNumber(r.workLine))}
                                .join(QLatin1Char('|'));
        // removeOne consumes one match, so a piece listed twice matches only once and its second
        // listing is reported.
        if (!marked.removeOne(key))
            return r.barcode.isNull() ? QStringLiteral("") : r.barcode;
    }
    // The update fell short but every listed key was found; a non-null empty text still makes the
    // caller refuse the save.
    return QStringLiteral("");
}
}

QString BoxWeightWindowMessage(Weight total)
{
    // Both ends are allowed: 15000 g and 15500 g give an empty text, 14999 g or 15501 g give a
    // refusal line.
    if (total < Weight::fromGrams(15000))
        return QStringLiteral("중량의 합이 15Kg미만입니다.");
    if (total > Weight::fromGrams(15500))
        return QStringLiteral("중량의 합이 15Kg이상입니다.");
    return QString();
}

BoxSaveOutcome SaveBox(const BoxSaveInput &in, QSqlDatabase db)
{
    BoxSaveOutcome out;
    QString err;
    const Refusal<BoxSaveOutcome> refuse{out};
    // An empty list is refused before any transaction is begun.
    if (in.rows.isEmpty())
        return refuse(QStringLiteral("자료가 없습니다."));
    const PackRow &first = in.rows.first();
    const bool byProduct = first.byProduct;
    out.byProduct = byProduct;
    Weight w, real;
    // The total of workQty goes into the barcode and the work_qty column, and the total of
    // realWorkQty goes into real_work_qty.
    for (const PackRow &r : in.rows) {
        w += r.workQty;
        real += r.realWorkQty;
    }
    const QString kind = BoxKind(in.station);

    DbTransaction tx(db);
    if (!tx.begin(&err))
        return refuse(DbErrorLine(QStringLiteral("0007")), err);

    // The first piece (or part) must still be open; it gives the box its item, kind of storage and trace.
    BoxHead head;
    // A by-product box is headed by the first row only; its part must still be unworked (work_yn =
    // 'N'), and the earliest mp_seq2 row is taken.
    if (byProduct) {
        Db::Statement q(db, QStringLiteral(
            "SELECT gubun, mp_ymd, pum_cd, item_cd, grade, ice_cd, limit_day, limit_ymd, class_cd FROM plnt110"
            " WHERE coop = :coop AND barcode = :barcode AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"
            " AND mp_seq1 = :mp_seq1 AND bill_gbn = '1' AND gubun = '1' AND bar_gubun = '02' AND work_yn = 'N'"
            " ORDER BY mp_seq2 LIMIT 1"));
        bindRowKey(q, in.coop, first, QStringLiteral("mp"));
        if (!q.exec())
            return refuse.dbError(q);
        if (!q.next())
            return refuse(QStringLiteral("자료가 없습니다."));
        head.read(q);
    } else {
        Db::Statement q(db, QStringLiteral(
            "SELECT gubun, chop_ymd, pum_cd, item_cd, grade, ice_cd, limit_day, limit_ymd, lot_ymd_no, butcher_nm,"
            " gakong_nm, buy_cust_nm, butcher_ymd FROM plnt121 WHERE coop = :coop AND barcode = :barcode"
            " AND chop_ymd = :chop_ymd AND chop_no = :chop_no AND chop_seq = :chop_seq AND chop_seq1 = :chop_seq1"
            " AND work_line = :work_line AND bill_gbn = '1' AND pack_yn = 'N' AND bar_gubun IN (:k1, :k2)"));
        // The piece head uses the row's own coop, while the by-product head and the inserted box
        // use in.coop.
        bindRowKey(q, first.coop, first, QStringLiteral("chop"));
        q.bind(QStringLiteral(":work_line"), lineNumber(first.workLine));
        BindPieceKinds(q, in.station);
        if (!q.exec())
            return refuse.dbError(q);
        if (!q.next())
            return refuse(QStringLiteral("자료가 없습니다."));
        // The first nine columns go through BoxHead::read and the four trace columns are read here
        // by position.
        head.read(q);
        head.butcherNm = q.value(9).toString();
        head.gakongNm = q.value(10).toString();
        head.buyCustNm = q.value(11).toString();
        head.butcherYmd = q.value(12).toString();
        // Military boxes always store gubun "2", and a government purchase item stores no lot.
        if (in.station == PackStation::Military) {
            head.gubun = QStringLiteral("2");
            if (GovernmentPurchaseItem(head.itemCd))
                head.lot.clear();
        }
    }

    // Last the box number, read under the lock of the pack date (never 0, never the number of another station's
    // box), the pieces marked and the box written: the lock is held only for those few statements.
    const std::optional<int> packNo = GetNextPackNo(tx, in.packYmd, &err);
    if (!packNo)
        return refuse(DbErrorLine(QStringLiteral("0004")), err);
    // The barcode encodes the pack date, the new number, the work line, the station's kind, the
    // item and the total weight w.
    const BarcodeResult bar = ProductBarcode(in.packYmd, *packNo, in.workLine, kind, head.itemCd, w);
    if (!bar.ok())
        return refuse(bar.line1, bar.line2);
    const SelectedBox box{in.coop, in.packYmd, *packNo, bar.barcode};

    // Each piece is marked packed only while it is still unpacked; a piece taken meanwhile ends the whole save.
    if (byProduct) {
        Db::Statement u(db, QStringLiteral(
            "UPDATE plnt110 SET work_yn = 'Y' WHERE coop = :coop AND barcode = :barcode AND mp_ymd = :mp_ymd"
            " AND mp_no = :mp_no AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1 AND bill_gbn = '1' AND gubun = '1'"
            " AND bar_gubun = '02' AND work_yn = 'N'"));
        bindRowKey(u, in.coop, first, QStringLiteral("mp"));
        if (!u.exec())
            return refuse.dbError(u);
        if (u.numRowsAffected() != 1)
            return refuse(QStringLiteral("자료가 없습니다."), first.barcode);
    } else {
        // Errors are tested before the missing text, because a failed statement also returns a
        // null text.
        const QString missing = markPacked(db, in, box.boxBarcode, &err);
        if (!err.isEmpty())
            return refuse(DbErrorLine(QStringLiteral("0005"), Plnt122), err);
        if (!missing.isNull())
            return refuse(QStringLiteral("자료가 없습니다."), missing);
    }

    // chop_no, chop_seq and sex are fixed values, and out_yn and trans_yn start as 'N'; CancelBox
    // later refuses a box whose out_yn is 'Y'.
    Db::Statement ins(db, QStringLiteral(
        "INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, chop_ymd, chop_no, chop_seq, bill_gbn,"
        " box_barcode, bar_gubun, pum_cd, item_cd, grade, sex, work_count, work_qty, real_work_qty, ice_cd, limit_day,"
        " limit_ymd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, out_yn, trans_yn, rmk, user_id,"
        " work_dt, part_barcode) VALUES (:coop, :pack_ymd, :pack_no, :work_line, :gubun, :chop_ymd, 0, 0, '1',"
        " :box_barcode, :bar_gubun, :pum_cd, :item_cd, :grade, '', :work_count, :work_qty, :real_work_qty, :ice_cd,"
        " :limit_day, :limit_ymd, :lot_ymd_no, :butcher_nm, :gakong_nm, :buy_cust_nm, :butcher_ymd, 'N', 'N', '',"
        " :user_id, sysdate(), :part_barcode)"));
    ins.bind(QStringLiteral(":coop"), in.coop);
    ins.bind(QStringLiteral(":pack_ymd"), in.packYmd);
    ins.bind(QStringLiteral(":pack_no"), *packNo);
    ins.bind(QStringLiteral(":work_line"), lineNumber(in.workLine));
    ins.bind(QStringLiteral(":gubun"), head.gubun);
    ins.bind(QStringLiteral(":chop_ymd"), head.chopYmd);
    ins.bind(QStringLiteral(":box_barcode"), box.boxBarcode);
    ins.bind(QStringLiteral(":bar_gubun"), kind);
    ins.bind(QStringLiteral(":pum_cd"), head.pumCd);
    ins.bind(QStringLiteral(":item_cd"), head.itemCd);
    ins.bind(QStringLiteral(":grade"), head.grade);
    ins.bind(QStringLiteral(":work_count"), int(in.rows.size()));
    ins.bind(QStringLiteral(":work_qty"), w.dbValue());
    ins.bind(QStringLiteral(":real_work_qty"), real.dbValue());
    ins.bind(QStringLiteral(":ice_cd"), head.iceCd);
    ins.bind(QStringLiteral(":limit_day"), head.limitDay);
    ins.bind(QStringLiteral(":limit_ymd"), head.limitYmd);
    ins.bind(QStringLiteral(":lot_ymd_no"), head.lot);
    ins.bind(QStringLiteral(":butcher_nm"), head.butcherNm);
    ins.bind(QStringLiteral(":gakong_nm"), head.gakongNm);
    ins.bind(QStringLiteral(":buy_cust_nm"), head.buyCustNm);
    ins.bind(QStringLiteral(":butcher_ymd"), head.butcherYmd);
    ins.bind(QStringLiteral(":user_id"), in.userId);
    // part_barcode is set only for a by-product box, and CancelBox uses it to give the part back.
    // For such a box head.chopYmd holds the part's mp_ymd, which CancelBox reads back as chop_ymd.
    ins.bind(QStringLiteral(":part_barcode"), byProduct ? first.barcode : QString());
    if (!ins.exec())
        return refuse.dbError(ins);
    if (!tx.commit(&err))
        return refuse(DbErrorLine(QStringLiteral("0007")), err);
    // out.box is set only after the commit succeeds, so a refused outcome never names a box.
    out.ok = true;
    out.box = box;
    return out;
}

BoxLabel BoxLabelData(QSqlDatabase db, PackStation station, const SelectedBox &box, const QString &workLine, int copies)
{
    BoxLabel out;
    // Both helpers return a copy of out with status NoLabel, so each early return yields the lines
    // and no values.
    auto noLabel = [&out](const QString &l1, const QString &l2) {
        out.status = BoxLabel::NoLabel;
        out.line1 = l1;
        out.line2 = l2;
        return out;
    };
    // Every statement failure of the label read maps to the same line, followed by the engine's
    // text.
    auto dbError = [&](const Db::Statement &q) {
        return noLabel(DbErrorLine(QStringLiteral("0009")), Db::failureText(q.lastError()));
    };
    const QString ask = QStringLiteral("사무실에 문의 하십시오.");
    LabelValues &v = out.values;
    QString itemCd, pumCd, lot, gubun;
    {
        // One statement: the box, its species' label name (head '10' of the first order of the species that has
        // one, else head '09' of the species' first order) and its item's product-code kind.
        Db::Statement q(db, QStringLiteral(
            "SELECT b.box_barcode, COALESCE(READITEM(b.item_cd), ''), b.item_cd, b.ice_cd, b.work_qty, b.real_work_qty,"
            " b.gubun, b.butcher_ymd, b.pum_cd, b.lot_ymd_no,"
            " COALESCE((SELECT COALESCE(READPUM('10', o.pum_cd1), '') FROM plnt100 o WHERE o.coop = b.coop"
            "   AND o.bill_gbn = '1' AND o.pum_cd = b.pum_cd AND o.pum_cd1 <> '' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq"
            "   LIMIT 1),"
            "  (SELECT COALESCE(READPUM('09', o.pum_cd), '') FROM plnt100 o WHERE o.coop = b.coop AND o.bill_gbn = '1'"
            "   AND o.pum_cd = b.pum_cd ORDER BY o.mp_ymd, o.mp_no, o.mp_seq LIMIT 1)),"
            " (SELECT d.dae_gubun FROM plntdaecd d WHERE d.item_cd = TRIM(b.item_cd) ORDER BY d.dae_cd, d.dae_no LIMIT 1)"
            " FROM plnt122 b WHERE b.coop = :coop AND b.pack_ymd = :pack_ymd AND b.pack_no = :pack_no"
            " AND b.box_barcode = :box_barcode AND b.bar_gubun = :kind AND b.bill_gbn = '1'"
            " ORDER BY b.pack_seq DESC LIMIT 1"));
        // When the same key has several rows, the one with the highest pack_seq is used.
        bindBoxKey(q, box, BoxKind(station));
        if (!q.exec())
            return dbError(q);
        if (!q.next())
            return noLabel(QStringLiteral("인쇄정보가 없습니다.[PLNT110]"), ask);
        v.Barcode = q.value(0).toString().trimmed();
        v.ItemName = q.value(1).toString();
        itemCd = q.value(2).toString().trimmed();
        v.IceName = q.value(3).toString().trimmed() == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동");
        v.Weight = Weight::fromDb(q.value(4)).toExactString();
        v.WeightSmall = Weight::fromDb(q.value(5)).toExactString();
        gubun = q.value(6).toString().trimmed();
        v.MakeDate = q.value(7).toString().trimmed();
        pumCd = q.value(8).toString();
        lot = q.value(9).toString();
        // The outer COALESCE is null only when the species has no order at all in plnt100, because
        // each subquery returns '' rather than null once it finds a row.
        if (q.value(10).isNull())
            return noLabel(QStringLiteral("인쇄정보가 없습니다.[PLNT100]"), ask);
        v.PartName = q.value(10).toString();
        // When the item has no product-code kind, DaeGubun keeps the value LabelValues starts
        // with.
        if (!q.value(11).isNull())
            v.DaeGubun = q.value(11).toString();
    }
    // Example: work line " 3" and pack number 12 give "03-12".
    v.LabelNo = twoDigits(lineNumber(workLine)) + QLatin1Char('-') + twoDigits(box.packNo);
    // Only the item code's second character decides the origin: "14…" takes the first text and
    // "11…" the second.
    v.Origin = itemCd.mid(1, 1) == QLatin1String("4") ? QStringLiteral("수입육") : QStringLiteral("국내산");
    v.ClassCd = lot.trimmed();
    v.Barcode2.clear();
    v.Gubun = QStringLiteral("2");
    v.Copies = copies;
    v.TraceNames.clear();
    const QString trimmed = lot.trimmed();
    if (station == PackStation::Military) {
        // A lot that is blank or equal to Zeros gets no trace names.
        if (!trimmed.isEmpty() && trimmed != Zeros) {
            QString chopYmd;
            int chopNo = 0, chopSeq = 0;
            {
                // The box's earliest piece is the one whose order decides the trace source.
                Db::Statement q(db, QStringLiteral(
                    "SELECT chop_ymd, chop_no, chop_seq FROM plnt121 WHERE coop = :coop AND box_barcode = :box_barcode"
                    " AND bill_gbn = '1' ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line LIMIT 1"));
                q.bind(QStringLiteral(":coop"), box.coop);
                q.bind(QStringLiteral(":box_barcode"), box.boxBarcode);
                if (!q.exec())
                    return dbError(q);
                if (!q.next())
                    return noLabel(QStringLiteral("인쇄정보가 없습니다.[PLNT121]"), ask);
                chopYmd = q.value(0).toString();
                chopNo = q.value(1).toInt();
                chopSeq = q.value(2).toInt();
            }
            QString custCd, orderItemCd;
            Weight weight;
            switch (GetOrderTraceSource(box.coop, chopYmd, chopNo, chopSeq, custCd, orderItemCd, weight)) {
            case TraceSource::NoOrder:
            case TraceSource::DbError:
                return noLabel(QString(), QString());  // the routine has shown its message
            case TraceSource::Purchased:
            case TraceSource::NotPurchased:
                break;
            }
            // A non-zero weight from the order makes the trace come from the purchase, else from
            // the lot with kind "3".
            if (!weight.isZero())
                GetLabelTraceByBuy(chopYmd, custCd, orderItemCd, weight, v.TraceNames);
            else
                GetLabelTraceByLot(lot, 0, 0, QStringLiteral("3"), v.TraceNames);
        }
        // A government purchase item overrides any trace read above with a single name and a fixed
        // class text, even when the lot was blank.
        if (GovernmentPurchaseItem(itemCd)) {
            v.TraceNames.clear();
            v.TraceNames.append(QStringLiteral("별도표시"));
            v.ClassCd = QStringLiteral("정부수매육");
        }
    } else {
        // Outside the military station, a gubun "1" box traces by the trimmed-lot test with kind
        // "3". Other boxes trace only by an untrimmed lot that starts with "LOT", with kind "2".
        if (gubun == QLatin1String("1")) {
            if (!trimmed.isEmpty() && trimmed != Zeros)
                GetLabelTraceByLot(lot, 0, 0, QStringLiteral("3"), v.TraceNames);
        } else if (!lot.isEmpty() && lot != Zeros && lot.startsWith(QStringLiteral("LOT"))) {
            GetLabelTraceByLot(lot, 0, 0, QStringLiteral("2"), v.TraceNames);
        }
        // Items whose name contains either word print no class code.
        if (v.ItemName.contains(QStringLiteral("사골")) || v.ItemName.contains(QStringLiteral("잡뼈")))
            v.ClassCd.clear();
    }
    out.status = BoxLabel::Ok;
    return out;
}

BoxCancelOutcome CancelBox(QSqlDatabase db, PackStation station, const SelectedBox &box, const QString &userId)
{
    BoxCancelOutcome out;
    QString err;
    const Refusal<BoxCancelOutcome> refuse{out};
    const QString kind = BoxKind(station);
    DbTransaction tx(db);
    if (!tx.begin(&err))
        return refuse(DbErrorLine(QStringLiteral("0007")), err);

    // The box as it stands now (another station may have shipped or cancelled it since the list was read).
    QString partBarcode, partYmd;
    {
        // The latest row is read again inside the transaction, so a box cancelled or shipped since
        // the list was shown is refused here.
        Db::Statement q(db, QStringLiteral(
            "SELECT out_yn, part_barcode, chop_ymd FROM plnt122 WHERE coop = :coop AND pack_ymd = :pack_ymd"
            " AND pack_no = :pack_no AND box_barcode = :box_barcode AND bar_gubun = :kind AND bill_gbn = '1'"
            " ORDER BY pack_seq DESC LIMIT 1"));
        bindBoxKey(q, box, kind);
        if (!q.exec())
            return refuse.dbError(q);
        if (!q.next())
            return refuse(QStringLiteral("이미 취소된 자료입니다."), QStringLiteral("확인 바랍니다."));
        if (q.value(0).toString().trimmed() == QLatin1String("Y"))
            return refuse(QStringLiteral("이미 출고된 제품입니다."), QStringLiteral("확인 바랍니다."));
        // Empty for a piece box, which SaveBox stored with an empty part_barcode, so the part step
        // below is skipped for it.
        partBarcode = q.value(1).toString().trimmed();
        partYmd = q.value(2).toString();
    }
    // The number of packed pieces seen now, checked against the update below so that a piece
    // changed in between ends the cancel.
    int pieces = 0;
    {
        Db::Statement q(db, QStringLiteral(
            "SELECT delivery_yn FROM plnt121 WHERE coop = :coop AND box_barcode = :box_barcode AND pack_yn = 'Y'"
            " AND bar_gubun IN (:k1, :k2) AND bill_gbn = '1' ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line"));
        q.bind(QStringLiteral(":coop"), box.coop);
        q.bind(QStringLiteral(":box_barcode"), box.boxBarcode);
        BindPieceKinds(q, station);
        if (!q.exec())
            return refuse.dbError(q);
        while (q.next()) {
            // The delivery flag is tested on the first piece in key order only.
            if (pieces == 0 && q.value(0).toString().trimmed() == QLatin1String("Y"))
                return refuse(QStringLiteral("이미 출하가 완료된 자료입니다."), QStringLiteral("ㅊ취소할 수 없습니다."));
            ++pieces;
        }
    }
    {
        // The pieces go back to unpacked with no box barcode, so markPacked can take them into a
        // new box.
        Db::Statement u(db, QStringLiteral(
            "UPDATE plnt121 SET pack_yn = 'N', box_barcode = '', mod_id = :mod_id, mod_dt = sysdate()"
            " WHERE coop = :coop AND box_barcode = :box_barcode AND pack_yn = 'Y' AND bar_gubun IN (:k1, :k2)"
            " AND bill_gbn = '1'"));
        u.bind(QStringLiteral(":mod_id"), userId);
        u.bind(QStringLiteral(":coop"), box.coop);
        u.bind(QStringLiteral(":box_barcode"), box.boxBarcode);
        BindPieceKinds(u, station);
        if (!u.exec())
            return refuse.dbError(u);
        // Example: two packed pieces read but one updated means a piece changed meanwhile, and the
        // cancel returns before its commit.
        if (u.numRowsAffected() != pieces)
            return refuse(DbErrorLine(QStringLiteral("0005"), Plnt122), box.boxBarcode);
    }
    {
        // The box row is not deleted but given bill_gbn '2', which the label read and this
        // cancel's own read both filter out. Exactly one row must change, so the same box
        // cancelled twice at once succeeds only once.
        Db::Statement u(db, QStringLiteral(
            "UPDATE plnt122 SET bill_gbn = '2', mod_id = :mod_id, mod_dt = sysdate() WHERE coop = :coop"
            " AND pack_ymd = :pack_ymd AND pack_no = :pack_no AND box_barcode = :box_barcode AND bar_gubun = :kind"
            " AND bill_gbn = '1' AND out_yn <> 'Y'"));
        u.bind(QStringLiteral(":mod_id"), userId);
        bindBoxKey(u, box, kind);
        if (!u.exec())
            return refuse.dbError(u);
        if (u.numRowsAffected() != 1)
            return refuse(QStringLiteral("이미 취소된 자료입니다."), QStringLiteral("확인 바랍니다."));
    }
    // A by-product box gives its part back.
    if (!partBarcode.isEmpty()) {
        // The part is matched by barcode and mp date only, not by its number and sequences, and
        // exactly one used row must go back.
        Db::Statement u(db, QStringLiteral(
            "UPDATE plnt110 SET work_yn = 'N' WHERE coop = :coop AND barcode = :barcode AND mp_ymd = :mp_ymd"
            " AND bill_gbn = '1' AND gubun = '1' AND bar_gubun = '02' AND work_yn = 'Y'"));
        u.bind(QStringLiteral(":coop"), box.coop);
        u.bind(QStringLiteral(":barcode"), partBarcode);
        u.bind(QStringLiteral(":mp_ymd"), partYmd);
        if (!u.exec())
            return refuse.dbError(u);
        if (u.numRowsAffected() != 1)
            return refuse(DbErrorLine(QStringLiteral("0005"), Plnt122), partBarcode);
    }
    // Only the commit makes the cancel take effect; every earlier return leaves it uncommitted.
    if (!tx.commit(&err))
        return refuse(DbErrorLine(QStringLiteral("0007")), err);
    out.ok = true;
    return out;
}

ColdMaguryLabel ColdMaguryLabelData(const QString &workYmd, int count, const QString &workLine, int copies)
{
    ColdMaguryLabel out;
    // The kind, item and 15 kg weight are fixed, and count serves as the box number here and in
    // the label number.
    const BarcodeResult bar = ProductBarcode(workYmd, count, workLine, QStringLiteral("99"), QStringLiteral("001859"),
                                             Weight::fromGrams(15000));
    // A refused barcode leaves ok false, copies the two lines and fills no values.
    if (!bar.ok()) {
        out.line1 = bar.line1;
        out.line2 = bar.line2;
        return out;
    }
    LabelValues &v = out.values;
    v.Barcode = bar.barcode;
    v.PartName = QStringLiteral("한우");
    v.ItemName = QStringLiteral("한우대마구리");
    v.Weight = QStringLiteral("15");
    v.WeightSmall = QStringLiteral("15");
    v.Origin = QStringLiteral("국내산");
    v.MakeDate = workYmd;
    v.IceName = QStringLiteral("냉동");
    v.LabelNo = twoDigits(lineNumber(workLine)) + QLatin1Char('-') + twoDigits(count);
    v.DaeGubun = QStringLiteral("3");
    v.Gubun = QStringLiteral("2");
    v.TraceNames.clear();
    v.Copies = copies;
    // Nothing is written to the database, so the caller's count is the only record of how many
    // labels were made.
    out.ok = true;
    return out;
}
