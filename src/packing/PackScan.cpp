/*
 * Runs the packing screens' database reads and applies their box rules to plain rows. Each piece
 * look-up goes through lookUp, which sets the status or the engine's text. readPieceColumns then
 * fills the columns both look-ups share, and each look-up reads its own columns after that. A
 * found PackRow is checked by CheckAgainstBox against the rows already in the box. The station
 * decides which piece kinds are bound into a query, and the list loads give nullopt with the
 * engine's text when they fail.
 */
#include "packing/PackScan.h"
#include "platform/Database.h"

#include <QSqlQuery>

void BindPieceKinds(Db::Statement &q, PackStation station)
{
    const QStringList kinds = PieceKinds(station);
    // The rib screen has one kind, so kinds.value(1, ...) falls back to it: ":k1" and ":k2" both
    // get "08", while military gets "05" and "06", and the two-placeholder IN list stays valid
    // either way.
    q.bind(QStringLiteral(":k1"), kinds.value(0));
    q.bind(QStringLiteral(":k2"), kinds.value(1, kinds.value(0)));
}

namespace {
// Runs a look-up of one row: false with the status (and the engine's text) set when there is none to read.
template <typename Out>
bool lookUp(Db::Statement &q, Out &out)
{
    // A failed run leaves the status at the output's default, which is DbError for both shown
    // result types.
    if (!q.exec()) {
        out.error = Db::failureText(q.lastError());
        return false;
    }
    // No matching row gives NotFound with an empty error text.
    if (!q.next()) {
        out.status = LookupStatus::NotFound;
        return false;
    }
    out.status = LookupStatus::Found;
    return true;
}

// The columns both piece look-ups select first: coop, date, number, sequences (0-4), then item, grade, storage and
// weight (6-9); column 5 is the work line, read by each.
void readPieceColumns(const Db::Statement &q, PackRow &r)
{
    // Columns 0-4 and 6-9 mean the same in both piece queries; column 5 is left to the caller
    // because one look-up reads it as a number and the other as text.
    r.coop = q.value(0).toString();
    r.chopYmd = q.value(1).toString();
    r.chopNo = q.value(2).toInt();
    r.chopSeq = q.value(3).toInt();
    r.chopSeq1 = q.value(4).toInt();
    r.itemCd = q.value(6).toString();
    r.grade = q.value(7).toString();
    r.iceCd = q.value(8).toString();
    r.workQty = Weight::fromDb(q.value(9));
}

// A list load that failed: the engine's text to *error (when asked for).
std::nullopt_t failed(const Db::Statement &q, QString *error)
{
    // The error pointer may be null, in which case the text is dropped and only nullopt is
    // returned.
    if (error)
        *error = Db::failureText(q.lastError());
    return std::nullopt;
}
}

QStringList PieceKinds(PackStation station)
{
    return station == PackStation::Military ? QStringList{QStringLiteral("05"), QStringLiteral("06")}
                                            : QStringList{QStringLiteral("08")};
}

QString BoxKind(PackStation station)
{
    return station == PackStation::Military ? QStringLiteral("07") : QStringLiteral("09");
}

QString PackRow::iceName() const
{
    // The code is trimmed first, so a padded "1 " still reads as 냉장; any code other than "1" or
    // "2" gives an empty name.
    const QString ice = iceCd.trimmed();
    if (ice == QLatin1String("1"))
        return QStringLiteral("냉장");
    if (ice == QLatin1String("2"))
        return QStringLiteral("냉동");
    return QString();
}

bool PackRow::sameKeys(const PackRow &o) const
{
    // Texts are compared trimmed, so padded columns still match; item, grade, weight and barcode
    // are not keys, so a second scan of the same piece is caught even if those differ.
    return coop.trimmed() == o.coop.trimmed() && chopYmd.trimmed() == o.chopYmd.trimmed() && chopNo == o.chopNo &&
           chopSeq == o.chopSeq && chopSeq1 == o.chopSeq1 && workLine.trimmed() == o.workLine.trimmed();
}

QString SlashYmd(const QString &ymd)
{
    // For example, "12345678" gives "1234/56/78", and a six-character "123456" gives "1234/56/"
    // because mid(6, 2) is empty.
    return ymd.left(4) + QLatin1Char('/') + ymd.mid(4, 2) + QLatin1Char('/') + ymd.mid(6, 2);
}

PieceLookup LookupUnpackedPiece(QSqlDatabase db, PackStation station, const QString &coop, const QString &barcode,
                                bool returned)
{
    PieceLookup out;
    QString sql = QStringLiteral(
        "SELECT coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, item_cd, grade, ice_cd, work_qty,"
        " real_work_qty, lot_ymd_no, limit_ymd, send_back, pack_ymd, COALESCE(readlivestock(item_cd), ''),"
        " COALESCE(READITEM(item_cd), '') FROM plnt121 WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1'"
        " AND bar_gubun IN (:k1, :k2) AND pack_yn = 'N'");
    // With 반품 ticked, only send_back 'Y' rows qualify on either station; otherwise rib excludes
    // returned rows, and military adds no send_back condition.
    if (returned)
        sql += QStringLiteral(" AND send_back = 'Y'");
    else if (station == PackStation::Rib)
        sql += QStringLiteral(" AND send_back = 'N'");
    // A barcode may match several rows; the ORDER BY with LIMIT 1 takes the earliest by cutting
    // keys.
    sql += QStringLiteral(" ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line LIMIT 1");
    Db::Statement q(db, sql);
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":barcode"), barcode);
    BindPieceKinds(q, station);
    if (!lookUp(q, out))
        return out;
    PackRow &r = out.row;
    readPieceColumns(q, r);
    // The work line is read as a number and written back as digits, so a stored "01" becomes "1";
    // the by-product look-up keeps the stored text.
    r.workLine = QString::number(q.value(5).toInt());
    r.realWorkQty = Weight::fromDb(q.value(10));
    r.lot = q.value(11).toString();
    r.limitYmd = q.value(12).toString();
    r.sendBack = q.value(13).toString();
    r.packYmd = q.value(14).toString();
    r.livestock = q.value(15).toString();
    r.itemNm = q.value(16).toString();
    r.barcode = barcode;
    return out;
}

PieceLookup LookupByProductPart(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    PieceLookup out;
    Db::Statement q(db, QStringLiteral(
        "SELECT coop, mp_ymd, mp_no, mp_seq, mp_seq1, work_line, item_cd, grade, ice_cd, qty_item, class_cd,"
        " limit_ymd, COALESCE(readlivestock(item_cd), ''), COALESCE(READITEM(item_cd), '') FROM plnt110"
        " WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1' AND gubun = '1' AND bar_gubun = '02'"
        " AND work_yn = 'N' ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":barcode"), barcode);
    if (!lookUp(q, out))
        return out;
    PackRow &r = out.row;
    // This marks the row as a by-product part packed alone.
    r.byProduct = true;
    readPieceColumns(q, r);
    r.workLine = q.value(5).toString();
    // A part has a single quantity column, so both weights carry qty_item.
    r.realWorkQty = r.workQty;
    r.lot = q.value(10).toString();
    r.limitYmd = q.value(11).toString();
    r.livestock = q.value(12).toString();
    r.itemNm = q.value(13).toString();
    r.barcode = barcode;
    return out;
}

PackedPieceInfo FindPackedPiece(QSqlDatabase db, const QString &coop, const QString &barcode)
{
    PackedPieceInfo out;
    Db::Statement q(db, QStringLiteral(
        "SELECT chop_ymd, chop_seq1 FROM plnt121 WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1'"
        " AND bar_gubun NOT IN ('17', '19') AND pack_yn = 'Y' ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1,"
        " work_line LIMIT 1"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":barcode"), barcode);
    if (!lookUp(q, out))
        return out;
    // The date is trimmed so that SlashYmd slices the digits and not padding.
    out.chopYmd = q.value(0).toString().trimmed();
    out.chopSeq1 = q.value(1).toInt();
    return out;
}

QStringList PackedPieceLines(const PackedPieceInfo &info)
{
    // For example, chopYmd "12345678" with chopSeq1 7 gives "작업일자 : [1234/56/78]" and "작업번호 : [7]
    // 입니다.".
    return {QStringLiteral("작업일자 : [%1]").arg(SlashYmd(info.chopYmd)),
            QStringLiteral("작업번호 : [%1] 입니다.").arg(info.chopSeq1)};
}

bool MixablePair(PackStation station, const QString &a, const QString &b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    static const QList<QPair<QString, QString>> pairs = {{QStringLiteral("212991"), QStringLiteral("212992")},
                                                         {QStringLiteral("213991"), QStringLiteral("213992")},
                                                         {QStringLiteral("214991"), QStringLiteral("214992")}};
    // Each pair matches in either order.
    for (const auto &p : pairs)
        if ((x == p.first && y == p.second) || (x == p.second && y == p.first))
            return true;
    // Military also accepts any two codes of the six-code list, whichever they are.
    if (station == PackStation::Military) {
        static const QStringList six = {QStringLiteral("214993"), QStringLiteral("214994"), QStringLiteral("214995"),
                                        QStringLiteral("214996"), QStringLiteral("214997"), QStringLiteral("214998")};
        return six.contains(x) && six.contains(y);
    }
    return false;
}

QString CheckAgainstBox(PackStation station, int mode, bool returned, const QList<PackRow> &box, const PackRow &piece)
{
    // The duplicate check runs before the empty-box test, though against an empty box it finds
    // nothing.
    for (const PackRow &r : box)
        if (r.sameKeys(piece))
            return QStringLiteral("이미 읽어 들인 자료입니다. -- [0001]");
    if (box.isEmpty())
        return QString();
    const PackRow &first = box.first();
    const QString lotDiffers = QStringLiteral("서로 LOT번호가 틀립니다. -- [0001]");
    // For a returned piece the lot is checked first, so even a mixable pair with lots L1 and L2 is
    // refused; otherwise a mixable pair skips the item, grade, storage and lot checks altogether.
    if (returned && piece.lot.trimmed() != first.lot.trimmed())
        return lotDiffers;
    if (MixablePair(station, first.itemCd, piece.itemCd))
        return QString();
    if (piece.itemCd.trimmed() != first.itemCd.trimmed())
        return QStringLiteral("서로 품명이 틀립니다. -- [0001]");
    // Grades are compared only in mode 2; other modes accept mixed grades of one item.
    if (mode == 2 && piece.grade.trimmed() != first.grade.trimmed())
        return QStringLiteral("서로 등급이 틀립니다. -- [0001]");
    if (piece.iceCd.trimmed() != first.iceCd.trimmed())
        return QStringLiteral("서로 보관구분이 틀립니다. -- [0001]");
    if (!returned && piece.lot.trimmed() != first.lot.trimmed())
        return lotDiffers;
    return QString();
}

std::optional<QList<PackedBox>> LoadPackedBoxes(QSqlDatabase db, const QString &coop, const QString &packYmd,
                                                const QString &boxKind, bool summed, QString *error,
                                                QList<PackedBox> *partial)
{
    QList<PackedBox> rows;
    // The summed view sorts by item first, so all boxes of an item are adjacent and merge into one
    // run.
    Db::Statement q(db, QStringLiteral(
        "SELECT COALESCE(readlivestock(item_cd), ''), COALESCE(READITEM(item_cd), ''), ice_cd, pack_no, work_count,"
        " work_qty, lot_ymd_no, limit_ymd, pack_ymd, box_barcode, item_cd, out_yn FROM plnt122"
        " WHERE coop = :coop AND pack_ymd = :pack_ymd AND bill_gbn = '1' AND bar_gubun = :kind"
        " ORDER BY %1").arg(summed ? QStringLiteral("item_cd, pack_ymd, pack_no, pack_seq")
                                   : QStringLiteral("pack_ymd, pack_no, pack_seq")));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":pack_ymd"), packYmd);
    q.bind(QStringLiteral(":kind"), boxKind);
    // On failure, the rows read before the error are copied to *partial when it is given.
    auto fail = [&]() -> std::optional<QList<PackedBox>> {
        if (error)
            *error = Db::failureText(q.lastError());
        if (partial)
            *partial = rows;
        return std::nullopt;
    };
    if (!q.exec())
        return fail();
    while (q.next()) {
        PackedBox b;
        b.livestock = q.value(0).toString();
        b.itemNm = q.value(1).toString();
        b.iceCd = q.value(2).toString();
        b.packNo = q.value(3).toInt();
        b.firstPackNo = b.packNo;
        b.workCount = q.value(4).toInt();
        b.workQty = Weight::fromDb(q.value(5));
        b.lot = q.value(6).toString();
        b.limitYmd = q.value(7).toString();
        b.packYmd = q.value(8).toString();
        b.boxBarcode = q.value(9).toString();
        b.itemCd = q.value(10).toString();
        b.outYn = q.value(11).toString();
        // Adjacent boxes of the same untrimmed item code merge into the first row of the run. For
        // example, boxes 3, 4 and 5 with counts 2, 3 and 1 give packNo 3, workCount 6 and
        // firstPackNo 3. Lot, barcode and dates stay those of the first box.
        if (summed && !rows.isEmpty() && rows.last().itemCd == b.itemCd) {
            PackedBox &s = rows.last();
            s.packNo += 1;
            s.workCount += b.workCount;
            s.workQty += b.workQty;
            continue;
        }
        // The first box of a run counts as 1, so packNo ends as the number of boxes merged.
        if (summed)
            b.packNo = 1;
        rows << b;
    }
    // next() also returns false when reading fails partway, so the error is checked after the
    // loop.
    if (q.lastError().isValid())
        return fail();
    return rows;
}

std::optional<QList<UnpackedGroup>> LoadUnpackedCuts(QSqlDatabase db, const QString &coop, const QString &fromYmd,
                                                     const QString &todayYmd, QString *error)
{
    Db::Statement q(db, QStringLiteral(
        "SELECT chop_ymd, item_cd, grade, COALESCE(READITEM(item_cd), ''), SUM(work_qty), COUNT(*) FROM plnt121"
        " WHERE coop = :coop AND chop_ymd >= :from_ymd AND chop_ymd <> :today AND bill_gbn = '1' AND pack_yn = 'N'"
        " AND bar_gubun = '06' AND pum_cd IN ('01', '04') AND COALESCE(READITEM(item_cd), '') NOT LIKE :scraps"
        " AND COALESCE(READITEM(item_cd), '') NOT LIKE :fat"
        " GROUP BY chop_ymd, item_cd, grade ORDER BY chop_ymd, item_cd, grade"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":from_ymd"), fromYmd);
    q.bind(QStringLiteral(":today"), todayYmd);
    // The words are bound with % on both sides, so an item name containing them anywhere is
    // excluded.
    q.bind(QStringLiteral(":scraps"), QStringLiteral("%잡육%"));
    q.bind(QStringLiteral(":fat"), QStringLiteral("%지방%"));
    // The nullopt_t returned by failed converts to the empty optional of this function's type.
    if (!q.exec())
        return failed(q, error);
    QList<UnpackedGroup> rows;
    while (q.next()) {
        UnpackedGroup g;
        g.chopYmd = q.value(0).toString();
        g.itemNm = q.value(3).toString();
        g.workQty = Weight::fromDb(q.value(4));
        // The count is the number of unpacked rows grouped into this day, item and grade.
        g.count = q.value(5).toInt();
        rows << g;
    }
    return rows;
}

std::optional<QStringList> ReplayBarcodes(QSqlDatabase db, const QString &coop, const QString &chopYmd,
                                          QString *error)
{
    Db::Statement q(db, QStringLiteral(
        "SELECT barcode FROM plnt121 WHERE coop = :coop AND bill_gbn = '1' AND chop_ymd = :chop_ymd AND pack_yn = 'N'"
        " AND work_dt >= :from_day AND work_dt < :to_day ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":chop_ymd"), chopYmd);
    // The window on work_dt is half-open: it includes the from day and excludes the to day, and
    // both bounds are fixed texts rather than parameters of the call.
    q.bind(QStringLiteral(":from_day"), QStringLiteral("2009-08-07"));
    q.bind(QStringLiteral(":to_day"), QStringLiteral("2009-08-09"));
    if (!q.exec())
        return failed(q, error);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
