/*
 * Reads and changes the cutting orders of the imported, domestic and rib stations. ReadCutOrders
 * fetches a day's order lines together with their item mappings in one statement, folds the rows
 * into one Info100 per line, and picks each line's output item with OutputItemFor or
 * RibOutputItemFor. LoadBoxWeightSteps or FixedBoneSteps gives the box-weight steps, and
 * LatestPiecePosition gives the latest box and place; NextPosition turns these into the next
 * piece's position. The order-line lock and the line-total lock share one scope text of plant,
 * date, number and sequence. DeleteOrderLine checks for pieces and deletes in one transaction,
 * under the order lock taken exclusively.
 */
#include "cutting/CuttingOrders.h"
#include "common/ListGrid.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// Stores the engine's failure text when the caller asked for it and returns false, so a call site
// can return the result directly.
template <typename Query>
bool failed(const Query &q, QString *error)
{
    if (error)
        *error = Db::failureText(q.lastError());
    return false;
}

// The scope of a lock on one order line: plant, date, number and sequence.
QString orderLineScope(const QString &coop, const QString &ymd, int no, int seq)
{
    // Each part is trimmed, so padded and unpadded keys of one line give the same scope: coop "
    // C1", ymd "D", no 12, seq 3 give "C1|D|12|3".
    return QStringList{coop.trimmed(), ymd.trimmed(), QString::number(no), QString::number(seq)}.join(QLatin1Char('|'));
}

// Trims the same way as orderLineScope, so the rows matched are the rows of the locked scope.
void bindOrderLine(QSqlQuery &q, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq)
{
    Db::bind(q, QStringLiteral(":coop"), coop.trimmed());
    Db::bind(q, QStringLiteral(":mp_ymd"), mpYmd.trimmed());
    Db::bind(q, QStringLiteral(":mp_no"), mpNo);
    Db::bind(q, QStringLiteral(":mp_seq"), mpSeq);
}

// Empty or unparsable text gives a zero weight instead of an error.
Weight numberOr0(const QString &text)
{
    const auto w = Weight::parse(text.trimmed());
    return w ? *w : Weight();
}
}

QString PieceKind(CutStation station)
{
    // Only the rib station uses "08"; the imported and domestic stations both count "06" pieces.
    return station == CutStation::Rib ? QStringLiteral("08") : QStringLiteral("06");
}

// Needs only operator< of Weight. Ordered 10 and worked 0 give "N", worked 4 gives "P", and worked
// 10 or 12 gives an empty text.
QString PressOrderState(Weight ordered, Weight worked)
{
    if (!(worked < ordered))
        return QString();
    return worked.isZero() ? QStringLiteral("N") : QStringLiteral("P");
}

// " 7 " gives 7; "" and "A" give 0.
int WorkLineNumber(const QString &workLine)
{
    bool ok = false;
    const int n = workLine.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Returns the first mapping that qualifies, in list order. A mapping qualifies when its name and
// the order name share one of the three grade words. A non-graded order then takes it only if its
// code starts with '2'. A graded order takes only the code paired with its grade 1, 2 or 3.
QString OutputItemFor(const QString &orderItemCd, const QString &orderItemNm, const QString &gradeNm,
                      const QList<ItemMapping> &mappings, bool governmentRule)
{
    const QString order = orderItemCd.trimmed();
    // Only these two order codes choose by grade; every other order uses the code-prefix rule.
    const bool graded = order == QLatin1String("112011") || order == QLatin1String("114011");
    const QString grade = gradeNm.trimmed();
    for (const ItemMapping &m : mappings) {
        const QString name = m.item_nm.trimmed();
        bool qualifies = false;
        // One shared word is enough, and qualifies is never reset within a mapping.
        for (const char *word : {"상등", "중등", "보통"}) {
            const QString w = QString::fromUtf8(word);
            if (orderItemNm.contains(w) && name.contains(w))
                qualifies = true;
        }
        // The government rule returns before the prefix and grade checks, so such a mapping wins
        // whatever its code.
        if (!qualifies) {
            if (governmentRule &&
                ((orderItemNm.contains(QStringLiteral("정부수매원료육(중)")) && name.contains(QStringLiteral("중등"))) ||
                 (orderItemNm.contains(QStringLiteral("정부수매원료육(보)")) && name.contains(QStringLiteral("보통")))))
                return m.item_cd;
            continue;
        }
        if (!graded) {
            if (m.item_cd.startsWith(QLatin1Char('2')))
                return m.item_cd;
            continue;
        }
        // A graded order with grade "2" skips 214996 and returns 214997 when that code qualifies.
        // A grade outside 1 to 3 matches nothing, so the result is empty.
        if ((grade == QLatin1String("1") && m.item_cd == QLatin1String("214996")) ||
            (grade == QLatin1String("2") && m.item_cd == QLatin1String("214997")) ||
            (grade == QLatin1String("3") && m.item_cd == QLatin1String("214998")))
            return m.item_cd;
    }
    return QString();
}

// "갈비" is tested first, so a name holding both "갈비" and "사골" looks for '2'. "사골(원료육)" must be
// tested before the plain "사골", which would also match it.
QString RibOutputItemFor(const QString &orderItemNm, const QList<ItemMapping> &mappings)
{
    QChar first;
    if (orderItemNm.contains(QStringLiteral("갈비")) || orderItemNm.contains(QStringLiteral("사골(원료육)")))
        first = QLatin1Char('2');
    else if (orderItemNm.contains(QStringLiteral("사골")) || orderItemNm.contains(QStringLiteral("잡뼈")))
        first = QLatin1Char('5');
    else
        return QString();
    // The mappings come in the order that ReadCutOrders sorted them (dae_no, then item_cd).
    for (const ItemMapping &m : mappings)
        if (m.item_cd.startsWith(first))
            return m.item_cd;
    return QString();
}

// The station filter is appended to the inner select. The worked weight is summed from plnt121 for
// the station's piece kind. The LEFT JOIN yields one row per mapping of a line.
bool ReadCutOrders(QSqlDatabase db, CutStation station, const QString &coop, const QString &ymd, bool importWork,
                   QList<Info100> *orders, QString *error)
{
    // The list is cleared first, so it is empty when the statement fails.
    orders->clear();
    QString where;
    switch (station) {
    // Imported lines are limited to pum_cd '04' and exclude names with the pork, rib and bone
    // words.
    case CutStation::Imported:
        where = QStringLiteral(" AND o.pum_cd = '04' AND o.item_nm NOT LIKE '%돼지%' AND o.item_nm NOT LIKE '%갈비%'"
                               " AND o.item_nm NOT LIKE '%사골%' AND o.item_nm NOT LIKE '%잡뼈%'");
        break;
    case CutStation::Domestic:
        where = QStringLiteral(" AND o.item_nm NOT LIKE '%돼지%' AND o.item_nm NOT LIKE '%갈비%'"
                               " AND o.item_nm NOT LIKE '%사골%' AND o.item_nm NOT LIKE '%잡뼈%'");
        // The import-work switch narrows the domestic list to pum_cd '01'.
        if (importWork)
            where += QStringLiteral(" AND o.pum_cd = '01'");
        break;
    // Rib lines need one of the rib or bone words; pork is still excluded.
    case CutStation::Rib:
        where = QStringLiteral(" AND (o.item_nm LIKE '%갈비%' OR o.item_nm LIKE '%사골%' OR o.item_nm LIKE '%잡뼈%')"
                               " AND o.item_nm NOT LIKE '%돼지%'");
        break;
    }
    // The order lines with their product-code mappings in one statement; a line without a mapping comes once, with
    // an empty one.
    Db::Statement q(db, QStringLiteral(
        "SELECT o.livestock, o.item_nm, o.work_state, o.grade_nm, o.ice_kind, o.cnt_item, o.weg_item, o.worked,"
        " o.work_line, o.coop, o.mp_ymd, o.mp_no, o.grade, o.class_cd, o.butcher_nm, o.gakong_nm, o.buy_cust_nm,"
        " o.item_cd, o.ice_cd, o.work_yn, o.pum_cd, o.nm_cost, o.butcher_ymd, o.mp_seq, o.lot_ymd_no, o.cust_cd,"
        " d.item_cd, COALESCE(readitem(d.item_cd), '') FROM (SELECT"
        " COALESCE(readlivestock(o.item_cd), '') AS livestock, o.item_nm, o.work_yn AS work_state,"
        " COALESCE(readpum('60', o.grade), '') AS grade_nm, o.ice_cd AS ice_kind, o.cnt_item, o.weg_item,"
        " COALESCE((SELECT SUM(p.work_qty) FROM plnt121 p WHERE p.coop = o.coop AND p.chop_ymd = o.mp_ymd"
        " AND p.chop_no = o.mp_no AND p.chop_seq = o.mp_seq AND p.bill_gbn = '1' AND p.bar_gubun = :kind), 0) AS worked,"
        " o.work_line, o.coop, o.mp_ymd, o.mp_no, o.grade, o.class_cd, o.butcher_nm, o.gakong_nm, o.buy_cust_nm,"
        " o.item_cd, o.ice_cd, o.work_yn, o.pum_cd, COALESCE(readnm_cost(o.item_cd), '') AS nm_cost, o.butcher_ymd,"
        " o.mp_seq, o.lot_ymd_no, o.cust_cd, trim(o.item_cd) AS dae_key"
        " FROM plnt100 o WHERE o.coop = :coop AND o.mp_ymd = :mp_ymd AND o.bill_gbn = '1' AND o.product = '02'") +
        where + QStringLiteral(") o LEFT JOIN plntdaecd d ON d.dae_cd = o.dae_key"
                               " ORDER BY o.mp_ymd, o.mp_no, o.mp_seq, d.dae_no, d.item_cd"));
    // The piece kind feeds the worked-weight subquery, so rib lines sum only '08' pieces.
    q.bind(QStringLiteral(":kind"), PieceKind(station));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":mp_ymd"), ymd);
    if (!q.exec())
        return failed(q, error);
    QList<Info100> lines;
    QList<QList<ItemMapping>> mappings;
    while (q.next()) {
        // Columns 10, 11 and 23 are mp_ymd, mp_no and mp_seq in the select list: the key of an
        // order line.
        const QString mpYmd = q.value(10).toString();
        const int mpNo = q.value(11).toInt(), mpSeq = q.value(23).toInt();
        // A new Info100 starts only when the key differs from the previous line's. This relies on
        // the ORDER BY keeping all mapping rows of one line together.
        if (lines.isEmpty() || lines.last().mp_ymd != mpYmd || lines.last().mp_no != mpNo ||
            lines.last().mp_seq != mpSeq) {
            Info100 o;
            // i walks columns 0 to 25 in select-list order, so these assignments must stay in that
            // order.
            int i = 0;
            o.livestock = q.value(i++).toString();
            o.item_nm = q.value(i++).toString();
            o.work_nm = ListGrid::orderStateName(q.value(i++).toString().trimmed());
            o.grade_nm = q.value(i++).toString();
            o.ice_nm = ListGrid::iceName(q.value(i++).toString().trimmed());
            o.cnt_item = q.value(i++).toInt();
            o.weg_item = Weight::fromDb(q.value(i++));
            o.work_qty = Weight::fromDb(q.value(i++));
            o.work_line = q.value(i++).toInt();
            o.coop = q.value(i++).toString();
            o.mp_ymd = q.value(i++).toString();
            o.mp_no = q.value(i++).toInt();
            o.grade = q.value(i++).toString();
            o.class_cd = q.value(i++).toString();
            o.butcher_nm = q.value(i++).toString();
            o.gakong_nm = q.value(i++).toString();
            o.buy_cust_nm = q.value(i++).toString();
            o.item_cd = q.value(i++).toString();
            o.ice_cd = q.value(i++).toString();
            o.work_yn = q.value(i++).toString();
            o.pum_cd = q.value(i++).toString();
            o.nm_cost = q.value(i++).toString();
            o.butcher_ymd = q.value(i++).toString();
            o.mp_seq = q.value(i++).toInt();
            o.lot_ymd_no = q.value(i++).toString();
            o.cust_cd = q.value(i++).toString();
            lines << o;
            // The mapping lists run parallel to lines: index k of both belongs to the same order
            // line.
            mappings << QList<ItemMapping>();
        }
        // A line without a mapping comes as one row with a null d.item_cd. Its list stays empty,
        // so its output item is empty.
        if (!q.value(26).isNull())
            mappings.last() << ItemMapping{q.value(26).toString(), q.value(27).toString()};
    }
    for (qsizetype k = 0; k < lines.size(); ++k) {
        Info100 &o = lines[k];
        // Only the domestic station turns the government rule on.
        o.trans_itemcd = station == CutStation::Rib
                             ? RibOutputItemFor(o.item_nm, mappings[k])
                             : OutputItemFor(o.item_cd, o.item_nm, o.grade_nm, mappings[k], station == CutStation::Domestic);
        orders->append(o);
    }
    return true;
}

// COALESCE turns "no piece yet" into a zero sum. A missing result row counts as a failure.
bool SumWorkQty(QSqlDatabase db, const QString &coop, const QString &chopYmd, int chopNo, int chopSeq, Weight *sum,
                QString *error, const QString &kind)
{
    Db::Statement q(db, QStringLiteral("SELECT COALESCE(SUM(work_qty), 0) FROM plnt121_sum WHERE coop = :coop"
                                       " AND chop_ymd = :chop_ymd AND chop_no = :chop_no AND chop_seq = :chop_seq"
                                       " AND bar_gubun = :kind"));
    q.bind(QStringLiteral(":kind"), kind);
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":chop_ymd"), chopYmd);
    q.bind(QStringLiteral(":chop_no"), chopNo);
    q.bind(QStringLiteral(":chop_seq"), chopSeq);
    if (!q.exec() || !q.next())
        return failed(q, error);
    *sum = Weight::fromDb(q.value(0));
    return true;
}

DbLock LineTotalLock(const QString &coop, const QString &chopYmd, int chopNo, int chopSeq)
{
    // The false third field is the one OrderLineLock sets only for a shared lock, so this lock is
    // held exclusively.
    return DbLock{QStringLiteral("plnt121_sum"), orderLineScope(coop, chopYmd, chopNo, chopSeq), false};
}

// *found is preset to false. Each row read overwrites all four steps and clears their used flags,
// so with several rows the steps are those of the last row.
bool LoadBoxWeightSteps(QSqlDatabase db, const QString &pumCd, BoxSteps *steps, bool *found, QString *error)
{
    *found = false;
    Db::Statement q(db, QStringLiteral("SELECT remark1, remark2, remark3, remark4 FROM plntcomm WHERE ds_head = '90'"
                                       " AND cd_head = :cd ORDER BY cd_head"));
    q.bind(QStringLiteral(":cd"), pumCd);
    if (!q.exec())
        return failed(q, error);
    while (q.next()) {
        *found = true;
        for (int i = 0; i < 4; ++i) {
            // An empty or non-numeric remark gives a zero step. NextPosition reads a zero fourth
            // step as a three-piece beef box.
            steps->weight[size_t(i)] = numberOr0(q.value(i).toString());
            steps->used[size_t(i)] = false;
        }
    }
    return true;
}

// The rib check comes first, so the rib station gives "05" even for government-purchase names.
QString StepKindFor(CutStation station, const Info100 &order)
{
    if (station == CutStation::Rib)
        return QStringLiteral("05");
    if (station == CutStation::Domestic && order.item_nm.contains(QStringLiteral("정부수매")))
        return QStringLiteral("02");
    return order.pum_cd;
}

// 15000 g is the one 15 kg step; the other three steps are zero, so NextPosition on the rib
// station counts one piece per box.
bool FixedBoneSteps(CutStation station, const QString &orderItemNm, BoxSteps *steps)
{
    if (station != CutStation::Rib ||
        !(orderItemNm.contains(QStringLiteral("사골")) || orderItemNm.contains(QStringLiteral("잡뼈"))))
        return false;
    steps->weight = {Weight::fromGrams(15000), Weight(), Weight(), Weight()};
    steps->used.fill(false);
    return true;
}

// n is the number of pieces in a box. With n 4: latest (2, 3) gives (2, 4), with the base weight
// of step 4; latest (2, 4) gives (3, 1), with the flags cleared and the base of step 1; no earlier
// piece (0, 0) gives (1, 1).
ProductionPosition NextPosition(int latestW1, int latestW2, BoxSteps *steps, CutStation station)
{
    ProductionPosition p;
    int n = steps->weight[3].isZero() ? 3 : 4;
    if (station == CutStation::Rib) {
        n = 1;
        for (int i = 3; i >= 0; --i)
            if (steps->weight[size_t(i)] > Weight()) {
                n = i + 1;
                break;
            }
    }
    auto clear = [steps, n] {
        for (int i = 0; i < n; ++i)
            steps->used[size_t(i)] = false;
    };
    // Clears only the flags of the box's n places.
    clear();
    if (latestW1 == 0 || latestW2 == 0) {
        p.workl1 = 1;
        p.workl2 = 1;
    } else {
        p.workl1 = latestW1;
        // Marks the places up to the latest piece as used. qMin keeps the index inside the
        // four-element arrays when latestW2 is above 4.
        for (int i = 0; i < qMin(latestW2, 4); ++i)
            steps->used[size_t(i)] = true;
        p.workl2 = latestW2 + 1;
        // The box is full: the next piece starts the next box at place 1.
        if (latestW2 >= n) {
            p.workl1 = latestW1 + 1;
            p.workl2 = 1;
            clear();
        }
    }
    // The base is the first unused step's weight; when all four steps are used, it stays nullopt.
    for (int i = 0; i < 4; ++i)
        if (!steps->used[size_t(i)]) {
            p.base = steps->weight[size_t(i)];
            break;
        }
    return p;
}

// Tests run in a fixed order and the first match wins: "한우 상등 갈비" gives A, not F.
QString NamedGradeLetter(const QString &itemName)
{
    auto has = [&itemName](const char *a, const char *b) {
        return itemName.contains(QString::fromUtf8(a)) && itemName.contains(QString::fromUtf8(b));
    };
    if (has("한우", "상등"))
        return QStringLiteral("A");
    if (has("한우", "중등"))
        return QStringLiteral("B");
    if (has("한우", "보통"))
        return QStringLiteral("C");
    if (has("수입", "중등"))
        return QStringLiteral("D");
    if (has("수입", "보통"))
        return QStringLiteral("E");
    if (has("한우", "갈비"))
        return QStringLiteral("F");
    return QString();
}

// F survives only on the rib station. A name with no letter, and F on another station, give G; "한우
// 갈비" on the domestic station gives G.
QString GradeLetter(const QString &itemName, CutStation station)
{
    const QString letter = NamedGradeLetter(itemName.trimmed());
    if (letter.isEmpty() || (letter == QLatin1String("F") && station != CutStation::Rib))
        return QStringLiteral("G");
    return letter;
}

// The zeros preset mean "no earlier piece" to NextPosition. The sort takes the highest box, then
// its highest place.
bool LatestPiecePosition(QSqlDatabase db, const QString &coop, const QString &chopYmd, const QString &itemCd,
                         int workLine, int *w1, int *w2, QString *error)
{
    *w1 = 0;
    *w2 = 0;
    Db::Statement q(db, QStringLiteral("SELECT workl1, workl2 FROM plnt121 WHERE coop = :coop AND chop_ymd = :chop_ymd"
                                       " AND item_cd = :item_cd AND work_line = :work_line AND bill_gbn = '1'"
                                       " ORDER BY workl1 DESC, workl2 DESC LIMIT 1"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":chop_ymd"), chopYmd);
    q.bind(QStringLiteral(":item_cd"), itemCd);
    q.bind(QStringLiteral(":work_line"), workLine);
    if (!q.exec())
        return failed(q, error);
    if (q.next()) {
        *w1 = q.value(0).toInt();
        *w2 = q.value(1).toInt();
    }
    return true;
}

// The shared flag is set only for OrderLock::Shared.
DbLock OrderLineLock(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, OrderLock mode)
{
    return DbLock{QStringLiteral("plnt100.order"), orderLineScope(coop, mpYmd, mpNo, mpSeq), mode == OrderLock::Shared};
}

// Returns false without querying when tx is not active or the lock is not taken. The count runs
// after the lock is held, so *exists reflects the line under the lock.
bool LockOrderLine(DbTransaction &tx, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, OrderLock mode,
                   bool *exists, QString *error)
{
    *exists = false;
    if (!tx.active() || !tx.lockScopes({OrderLineLock(coop, mpYmd, mpNo, mpSeq, mode)}, error))
        return false;
    Db::Statement q(tx.db(), QStringLiteral("SELECT COUNT(*) FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                                            " AND mp_no = :mp_no AND mp_seq = :mp_seq AND bill_gbn = '1'"));
    q.bind(QStringLiteral(":coop"), coop.trimmed());
    q.bind(QStringLiteral(":mp_ymd"), mpYmd.trimmed());
    q.bind(QStringLiteral(":mp_no"), mpNo);
    q.bind(QStringLiteral(":mp_seq"), mpSeq);
    if (!q.exec() || !q.next())
        return failed(q, error);
    *exists = q.value(0).toInt() > 0;
    return true;
}

// The steps run in this order: begin, exclusive lock, piece count, delete, commit. It returns true
// with *deleted false when the line is gone or has pieces.
bool DeleteOrderLine(QSqlDatabase db, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, bool *deleted,
                     QString *error)
{
    *deleted = false;
    DbTransaction tx(db);
    if (!tx.begin(error))
        return false;
    bool exists = false;
    if (!LockOrderLine(tx, coop, mpYmd, mpNo, mpSeq, OrderLock::Exclusive, &exists, error))
        return false;
    // Counts the line's pieces only once the exclusive lock is held, so the count and the delete
    // see the same state.
    QSqlQuery c(db);
    c.prepare(QStringLiteral("SELECT COUNT(*) FROM plnt121 WHERE coop = :coop AND chop_ymd = :mp_ymd AND chop_no = :mp_no"
                             " AND chop_seq = :mp_seq AND bill_gbn = '1'"));
    bindOrderLine(c, coop, mpYmd, mpNo, mpSeq);
    if (!Db::exec(c) || !c.next())
        return failed(c, error);
    // Here true means the check ran, not that a row was removed.
    if (!exists || c.value(0).toInt() > 0)
        return true;
    // Releases the count's result before the delete runs on the same connection.
    c.finish();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                             " AND mp_seq = :mp_seq AND bill_gbn = '1'"));
    bindOrderLine(q, coop, mpYmd, mpNo, mpSeq);
    if (!Db::exec(q))
        return failed(q, error);
    // *deleted is set only after a successful commit.
    if (!tx.commit(error))
        return false;
    *deleted = true;
    return true;
}
