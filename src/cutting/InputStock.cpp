/*
 * Keeps the plnt111 input stock of the cutting stations. A scanned TAG or barcode is checked
 * against plnt110 and the line's open stock, then copied into a new plnt111 row while its plnt110
 * record is marked used. A piece draws its weight from the oldest open rows, and each draw is
 * guarded against other stations. The rows drawn are written to plnt111_use, read back from it,
 * and returned to stock from it. Both registrations and NextInNo lock the same scope,
 * "plnt111.in_no" keyed by plant and day, so take-ins of one plant and day run one after another.
 */
#include "cutting/InputStock.h"
#include "common/MPLIB.h"
#include "cutting/CuttingOrders.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <limits>

namespace {
// The column order here is the order readStockRow reads by index: 25 columns, coop first,
// butcher_ymd last. A column added, removed or moved here must be changed there too.
const QString StockColumns = QStringLiteral(
    "coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq, bill_gbn, item_cd, barcode, bar_gubun, pum_cd,"
    " grade, sex, qty_item, qty_use, ice_cd, limit_day, limit_ymd, class_cd, butcher_nm, gakong_nm, buy_cust_nm,"
    " butcher_ymd");

// Fills a row from a query selected with StockColumns, taking the columns by position. Both
// weights go through Weight::fromDb, and a NULL or non-numeric code reads as an empty text or 0.
Info111 readStockRow(const QSqlQuery &q)
{
    Info111 r;
    int i = 0;
    r.coop = q.value(i++).toString();
    r.in_ymd = q.value(i++).toString();
    r.in_no = q.value(i++).toInt();
    r.work_line = q.value(i++).toInt();
    r.gubun = q.value(i++).toString();
    r.mp_ymd = q.value(i++).toString();
    r.mp_no = q.value(i++).toInt();
    r.mp_seq = q.value(i++).toInt();
    r.bill_gbn = q.value(i++).toString();
    r.item_cd = q.value(i++).toString();
    r.barcode = q.value(i++).toString();
    r.bar_gubun = q.value(i++).toString();
    r.pum_cd = q.value(i++).toString();
    r.grade = q.value(i++).toString();
    r.sex = q.value(i++).toString();
    r.qty_item = Weight::fromDb(q.value(i++));
    r.qty_use = Weight::fromDb(q.value(i++));
    r.ice_cd = q.value(i++).toString();
    r.limit_day = q.value(i++).toInt();
    r.limit_ymd = q.value(i++).toString();
    r.class_cd = q.value(i++).toString();
    r.butcher_nm = q.value(i++).toString();
    r.gakong_nm = q.value(i++).toString();
    r.buy_cust_nm = q.value(i++).toString();
    r.butcher_ymd = q.value(i++).toString();
    return r;
}

// Runs the kept statement of sql; text columns never hold NULL: Db binds an empty text as ''.
bool run(Db::Statement &q, const QString &sql, const QVariantMap &values, QString *error)
{
    // Only passes the call on to Db::runNamed. Names in `values` carry no leading colon; the SQL
    // text uses ":name" for each of them.
    return Db::runNamed(q, sql, values, error);
}

// "a IN (:p0, :p1 ...)" with the values added to `values`.
QString inList(const QString &column, const QString &prefix, const QStringList &codes, QVariantMap &values)
{
    // Each code gets its own placeholder, so no code is pasted into the SQL. Example: column
    // "bar_gubun", prefix "bg" and codes {"05","06"} give "bar_gubun IN (:bg0, :bg1)" with bg0 =
    // "05" and bg1 = "06" added to `values`.
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString n = prefix + QString::number(i);
        names << QLatin1Char(':') + n;
        values.insert(n, codes[i]);
    }
    // An empty list gives a condition that is always false. In ConsumeStock a scope without
    // storage kinds therefore matches no row, instead of matching every kind.
    if (names.isEmpty())
        return QStringLiteral("1 = 0");
    return column + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The optional conditions of a scope (grade, storage kind, input item, work line), their values added to `values`.
QString scopeConditions(const StockScope &scope, QVariantMap &values)
{
    // Turns each optional field of the scope into an optional QVariant, so the four fields of
    // different types fit one table.
    auto value = [](const auto &v) { return v ? std::optional<QVariant>(*v) : std::nullopt; };
    const std::pair<QString, std::optional<QVariant>> conditions[] = {
        {QStringLiteral("grade"), value(scope.grade)},
        {QStringLiteral("ice_cd"), value(scope.iceCd)},
        {QStringLiteral("item_cd"), value(scope.itemCd)},
        {QStringLiteral("work_line"), value(scope.workLine)},
    };
    QString sql;
    // Unset fields add no condition. Example: with only grade and workLine set, the result is "
    // AND grade = :grade AND work_line = :work_line" and both values are added. Each placeholder
    // is named after its column, so a caller must not use those four names for other values.
    for (const auto &[column, v] : conditions) {
        if (!v)
            continue;
        sql += QStringLiteral(" AND %1 = :%1").arg(column);
        values.insert(column, *v);
    }
    return sql;
}

// A TAG registration as it goes: its answer, the engine's text of a failed statement, and the steps both
// registrations share.
struct Registration {
    // The answer the registration returns. Every exit returns a copy of it, and only store fills
    // its row.
    TagRegistration out;
    // Text of the last failed statement. It is passed as the error out-parameter of every step,
    // and dbError shows it as the second line.
    QString err;

    // A refusal; without lines it is a silent one.
    TagRegistration refuse(const QString &l1 = QString(), const QString &l2 = QString())
    {
        // Both lines empty is the silent refusal used when a TAG is already open stock.
        out.status = TagRegistration::Refused;
        out.line1 = l1;
        out.line2 = l2;
        return out;
    }
    TagRegistration dbError()
    {
        // The first line is the fixed database-error line for code "0001"; the second is the
        // engine's text kept in err.
        out.status = TagRegistration::DbError;
        out.line1 = DbErrorLine(QStringLiteral("0001"));
        out.line2 = err;
        return out;
    }
    // Begins the transaction. Registrations of one plant and day wait for each other: the day's open stock
    // and the numbers stay as read.
    bool begin(DbTransaction &tx, const QString &coop, const QString &day)
    {
        // The lock is taken only after the transaction has begun, so it is held for that
        // transaction.
        return tx.begin(&err) && tx.lockScope(QStringLiteral("plnt111.in_no"), coop + QLatin1Char('|') + day, &err);
    }
    // Writes the stock row with its trace names, marks the record used with `mark` (a station that marked it
    // first wins and this one refuses with usedLine1) and commits.
    TagRegistration store(DbTransaction &tx, Info111 &row, const QString &workLine, const QString &userId,
                          const QString &mark, const QVariantMap &markValues, const QString &usedLine1,
                          const QString &rmk)
    {
        // Fills the three trace names from the order line (mp_ymd, mp_no, mp_seq) the record
        // belongs to, before they are stored.
        GetTraceNames(row.mp_ymd, row.mp_no, row.mp_seq, row.butcher_nm, row.gakong_nm, row.buy_cust_nm);
        // Numbers the row and inserts it. It draws in_no under the lock begin already took.
        if (!InsertStockRow(tx, &row, workLine, userId, &err))
            return dbError();
        Db::Statement q(tx.db());
        if (!run(q, mark, markValues, &err))
            return dbError();
        // The mark's WHERE demands work_yn = 'N'. No row changed means another station marked the
        // record between our read and now. The function returns before commit, so the inserted row
        // is never committed.
        if (q.numRowsAffected() < 1)
            return refuse(usedLine1, QStringLiteral("[") + rmk + QStringLiteral("] 용으로 사용했습니다."));
        if (!tx.commit(&err))
            return dbError();
        // Registered comes only after a successful commit. The answer's row then carries the in_no
        // and work_line InsertStockRow gave it.
        out.status = TagRegistration::Registered;
        out.row = row;
        return out;
    }
};

// Conflicts tolerated in one consumption before it gives up (each one means another station took first).
constexpr int MaxRereads = 100;
}

// Adds up the taken weight of every row, not their remaining qty_use. An empty consumption gives a
// zero weight.
Weight Consumption::total() const
{
    Weight t;
    for (const Info111 &r : rows)
        t += r.taken;
    return t;
}

// Only the twelve listed item codes have an origin code; any other code, the empty one included,
// gives an empty text. Spaces around the order's item code are ignored.
QString ImportOriginCode(const QString &orderItemCd)
{
    static const QStringList o93 = {QStringLiteral("143142"), QStringLiteral("143152"), QStringLiteral("143162"),
                                    QStringLiteral("143172"), QStringLiteral("144182"), QStringLiteral("144192")};
    static const QStringList o94 = {QStringLiteral("143141"), QStringLiteral("143151"), QStringLiteral("143161"),
                                    QStringLiteral("143171"), QStringLiteral("144181"), QStringLiteral("144191")};
    const QString code = orderItemCd.trimmed();
    if (o93.contains(code))
        return QStringLiteral("93");
    if (o94.contains(code))
        return QStringLiteral("94");
    return QString();
}

// Draws `weight` from the scope's open rows, oldest first. It only works inside an active
// transaction, because the changed rows and the plnt111_use rows written later must be kept or
// dropped together. *taken is cleared first and filled only on Done. On Short or Failed it stays
// empty, even if rows were already changed inside the transaction.
ConsumeStatus ConsumeStock(DbTransaction &tx, const StockScope &scope, Weight weight, const QString &userId,
                           Consumption *taken, QString *error)
{
    Consumption got;
    if (taken)
        *taken = Consumption();
    if (!tx.active()) {
        if (error)
            *error = QStringLiteral("no transaction");
        return ConsumeStatus::Failed;
    }
    // An empty species matches no stock, so the search is skipped and no statement runs.
    if (scope.pumCd.isEmpty())
        return ConsumeStatus::NoStock;
    QVariantMap v{{QStringLiteral("coop"), scope.coop},
                  {QStringLiteral("in_ymd"), scope.inYmd},
                  {QStringLiteral("pum_cd"), scope.pumCd}};
    QString sql = QStringLiteral("SELECT ") + StockColumns +
                  QStringLiteral(" FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd AND bill_gbn = '1'"
                                 " AND work_yn = 'N' AND pum_cd = :pum_cd AND qty_use > 0 AND ") +
                  inList(QStringLiteral("bar_gubun"), QStringLiteral("bg"), scope.barGubun, v);
    // Grade, storage kind, item and work line narrow the search only when the scope sets them.
    sql += scopeConditions(scope, v);
    // The oldest rows, a few at a time: a piece seldom needs more than one or two.
    sql += QStringLiteral(" ORDER BY in_ymd, in_no, work_line LIMIT 8");

    // A zero or negative weight skips the loop. The result is Done with no rows drawn.
    Weight rest = weight;
    int rereads = 0;
    // Each pass reads again. Rows used up in an earlier pass now have qty_use 0 and work_yn 'Y',
    // so they drop out. A pass therefore either finds new rows, takes a row another station
    // changed, or finds nothing.
    while (rest > Weight()) {
        QList<Info111> open;
        {
            // HighPrecision keeps the numeric weights from being read as doubles before
            // Weight::fromDb converts them.
            Db::Statement q(tx.db(), sql, QSql::HighPrecision);
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                q.bind(QLatin1Char(':') + it.key(), it.value());
            if (!q.exec()) {
                if (error)
                    *error = Db::failureText(q.lastError());
                return ConsumeStatus::Failed;
            }
            while (q.next())
                open << readStockRow(q.query());
        }
        // Example: stock runs out after 3 kg of a 5 kg piece, which gives Short. Nothing drawn at
        // all gives NoStock.
        if (open.isEmpty())
            return got.empty() ? ConsumeStatus::NoStock : ConsumeStatus::Short;
        bool changedMeanwhile = false;
        // The loop variable is a copy, so setting taken on it leaves `open` unchanged.
        for (Info111 row : open) {
            // The piece takes the whole row or only what it still needs. Example: a rest of 12.5
            // kg with rows of 10 kg and 5 kg takes 10 kg, leaving 0 with work_yn 'Y'. It then
            // takes 2.5 kg from the second row, leaving 2.5 kg with work_yn 'N'.
            const Weight take = rest >= row.qty_use ? row.qty_use : rest;
            const Weight left = row.qty_use - take;
            // The row is taken only while it still holds what was read for it.
            Db::Statement u(tx.db(), QStringLiteral(
                "UPDATE plnt111 SET qty_use = :left, work_yn = :work_yn, trans_yn = 'N', mod_id = :user_id,"
                " mod_dt = sysdate() WHERE coop = :coop AND in_ymd = :in_ymd AND in_no = :in_no"
                " AND work_line = :work_line AND bill_gbn = '1' AND work_yn = 'N' AND qty_use = :read"));
            u.bind(QStringLiteral(":left"), left.dbValue());
            u.bind(QStringLiteral(":work_yn"), left.isZero() ? QStringLiteral("Y") : QStringLiteral("N"));
            u.bind(QStringLiteral(":user_id"), userId);
            u.bind(QStringLiteral(":coop"), row.coop);
            u.bind(QStringLiteral(":in_ymd"), row.in_ymd);
            u.bind(QStringLiteral(":in_no"), row.in_no);
            u.bind(QStringLiteral(":work_line"), row.work_line);
            u.bind(QStringLiteral(":read"), row.qty_use.dbValue());
            if (!u.exec()) {
                if (error)
                    *error = Db::failureText(u.lastError());
                return ConsumeStatus::Failed;
            }
            // No row changed means another station changed qty_use or closed the row after it was
            // read. The rest of this batch is left, and the next pass reads the stock again. Rows
            // already taken in this pass stay counted in `got`.
            if (u.numRowsAffected() != 1) {
                changedMeanwhile = true;
                break;
            }
            row.taken = take;
            got.rows << row;
            rest -= take;
            // Stops as soon as the piece is covered, so the rest of the batch stays untouched.
            if (rest <= Weight())
                break;
        }
        // Only passes that met a changed row count toward the limit; a pass that used up its whole
        // batch does not. After 101 conflicts in one call the consumption fails.
        if (changedMeanwhile && ++rereads > MaxRereads) {
            if (error)
                *error = QStringLiteral("input stock kept changing");
            return ConsumeStatus::Failed;
        }
    }
    if (taken)
        *taken = got;
    return ConsumeStatus::Done;
}

// Writes one plnt111_use row for each row drawn, under the piece's key. use_seq starts at 1 and
// follows the order of taken.rows, which is the order the rows were drawn. The piece's key must be
// known, so this runs after the piece number has been drawn.
bool RecordConsumption(QSqlDatabase db, const PieceKey &piece, const Consumption &taken, const QString &userId,
                       QString *error)
{
    // A piece drawn from no stock writes nothing and succeeds.
    if (taken.rows.isEmpty())
        return true;
    // One statement for all rows taken.
    QStringList rows;
    // Each row gets numbered placeholders. Example: two rows give ":in_ymd1 ... :in_ymd2" with
    // use_seq values 1 and 2. The shared values (coop, date, line, piece number, user) are bound
    // once.
    for (int i = 0; i < taken.rows.size(); ++i)
        rows << QStringLiteral("(:coop, :chop_ymd, :work_line, :chop_seq1, %1, :in_ymd%1, :in_no%1, :in_line%1,"
                               " :qty_use%1, :class_cd%1, :user_id, sysdate())")
                    .arg(i + 1);
    Db::Statement q(db, QStringLiteral("INSERT INTO plnt111_use (coop, chop_ymd, work_line, chop_seq1, use_seq, in_ymd,"
                                       " in_no, in_line, qty_use, class_cd, user_id, work_dt) VALUES ") +
                            rows.join(QStringLiteral(", ")));
    q.bind(QStringLiteral(":coop"), piece.coop);
    q.bind(QStringLiteral(":chop_ymd"), piece.chopYmd);
    q.bind(QStringLiteral(":work_line"), piece.workLine);
    q.bind(QStringLiteral(":chop_seq1"), piece.chopSeq1);
    q.bind(QStringLiteral(":user_id"), userId);
    for (int i = 0; i < taken.rows.size(); ++i) {
        const Info111 &r = taken.rows[i];
        const QString n = QString::number(i + 1);
        q.bind(QStringLiteral(":in_ymd") + n, r.in_ymd);
        q.bind(QStringLiteral(":in_no") + n, r.in_no);
        q.bind(QStringLiteral(":in_line") + n, r.work_line);
        q.bind(QStringLiteral(":qty_use") + n, r.taken.dbValue());
        q.bind(QStringLiteral(":class_cd") + n, r.class_cd);
    }
    if (!q.exec()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    return true;
}

// Reads a piece's plnt111_use rows in use_seq order into rows that carry only coop, in_ymd, in_no,
// work_line (taken from in_line), taken and class_cd. The other fields stay at their defaults.
// `rows` is cleared first, so a failure leaves it empty or partly filled.
bool ReadConsumption(QSqlDatabase db, const PieceKey &piece, QList<Info111> *rows, QString *error)
{
    rows->clear();
    Db::Statement q(db);
    if (!run(q,
             QStringLiteral("SELECT in_ymd, in_no, in_line, qty_use, class_cd FROM plnt111_use WHERE coop = :coop"
                            " AND chop_ymd = :chop_ymd AND work_line = :work_line AND chop_seq1 = :chop_seq1"
                            " ORDER BY use_seq"),
             {{QStringLiteral("coop"), piece.coop},
              {QStringLiteral("chop_ymd"), piece.chopYmd},
              {QStringLiteral("work_line"), piece.workLine},
              {QStringLiteral("chop_seq1"), piece.chopSeq1}},
             error))
        return false;
    while (q.next()) {
        Info111 r;
        r.coop = piece.coop;
        r.in_ymd = q.value(0).toString();
        r.in_no = q.value(1).toInt();
        r.work_line = q.value(2).toInt();
        r.taken = Weight::fromDb(q.value(3));
        r.class_cd = q.value(4).toString();
        rows->append(r);
    }
    return true;
}

// Gives the open weight of one species for plant and date, or nothing when the read fails. With
// openOnly false, open rows whose qty_use is not above zero are counted too.
std::optional<Weight> SumOpenStock(QSqlDatabase db, const QString &coop, const QString &inYmd, const QString &pumCd,
                                   bool openOnly, QString *error)
{
    Db::Statement q(db);
    QString sql = QStringLiteral("SELECT COALESCE(SUM(qty_use), 0) FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd"
                                 " AND bill_gbn = '1' AND pum_cd = :pum_cd AND work_yn = 'N'");
    if (openOnly)
        sql += QStringLiteral(" AND qty_use > 0");
    if (!run(q, sql, {{QStringLiteral("coop"), coop}, {QStringLiteral("in_ymd"), inYmd}, {QStringLiteral("pum_cd"), pumCd}},
             error) ||
        !q.next())
        return std::nullopt;
    // An empty origin code matches no row.
    if (pumCd.isEmpty())
        return Weight();
    return Weight::fromDb(q.value(0));
}

// Enough needs stock that is at least the base and above zero; any other positive stock is
// TooLittle. Example: stock 3 kg with base 5 kg is TooLittle. Stock 0 with base 0 is None, not
// Enough.
MaterialState MaterialStateFor(Weight stock, Weight base)
{
    if (stock >= base && stock > Weight())
        return MaterialState::Enough;
    if (stock > Weight())
        return MaterialState::TooLittle;
    return MaterialState::None;
}

// Gives the next in_no of plant and date, counting every plnt111 row with bill_gbn '1' whatever
// its state. The number holds only inside the transaction that took the scope's lock, so the
// caller must insert before it commits.
std::optional<int> NextInNo(DbTransaction &tx, const QString &coop, const QString &inYmd, QString *error)
{
    if (!tx.active() || !tx.lockScope(QStringLiteral("plnt111.in_no"), coop + QLatin1Char('|') + inYmd, error))
        return std::nullopt;
    Db::Statement q(tx.db());
    if (!run(q,
             QStringLiteral("SELECT COALESCE(MAX(in_no), 0) FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd"
                            " AND bill_gbn = '1'"),
             {{QStringLiteral("coop"), coop}, {QStringLiteral("in_ymd"), inYmd}}, error) ||
        !q.next())
        return std::nullopt;
    const qlonglong n = q.value(0).toLongLong();
    // Example: the highest number 41 gives 42, and a date without rows gives 1. A value that would
    // pass the int range gives nothing instead of wrapping.
    if (n < 0 || n >= std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n + 1);
}

// Numbers and inserts a new open row, changing *row so the caller sees the in_no, work_line,
// bill_gbn and qty_use stored.
bool InsertStockRow(DbTransaction &tx, Info111 *row, const QString &workLine, const QString &userId, QString *error)
{
    const auto inNo = NextInNo(tx, row->coop, row->in_ymd, error);
    if (!inNo)
        return false;
    row->in_no = *inNo;
    bool numeric = false;
    row->work_line = workLine.trimmed().toInt(&numeric);
    if (!numeric)
        row->work_line = 0;
    row->bill_gbn = QStringLiteral("1");
    // A new row holds its full weight; the INSERT also binds qty_item to both weight columns. The
    // row's sex is not stored; an empty text is written, and rmk is always empty.
    row->qty_use = row->qty_item;
    Db::Statement q(tx.db());
    return run(q,
               QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq, mp_seq1,"
                              " bill_gbn, bar_gubun, item_cd, barcode, pum_cd, grade, sex, qty_item, qty_use, ice_cd,"
                              " limit_day, limit_ymd, class_cd, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, work_yn,"
                              " trans_yn, rmk, user_id, work_dt) VALUES (:coop, :in_ymd, :in_no, :work_line, :gubun,"
                              " :mp_ymd, :mp_no, :mp_seq, :mp_seq1, '1', :bar_gubun, :item_cd, :barcode, :pum_cd, :grade,"
                              " '', :qty_item, :qty_item, :ice_cd, :limit_day, :limit_ymd, :class_cd, :butcher_nm,"
                              " :gakong_nm, :buy_cust_nm, :butcher_ymd, 'N', 'N', '', :user_id, sysdate())"),
               {{QStringLiteral("coop"), row->coop},
                {QStringLiteral("in_ymd"), row->in_ymd},
                {QStringLiteral("in_no"), row->in_no},
                {QStringLiteral("work_line"), row->work_line},
                {QStringLiteral("gubun"), row->gubun},
                {QStringLiteral("mp_ymd"), row->mp_ymd},
                {QStringLiteral("mp_no"), row->mp_no},
                {QStringLiteral("mp_seq"), row->mp_seq},
                {QStringLiteral("mp_seq1"), row->mp_seq1},
                {QStringLiteral("bar_gubun"), row->bar_gubun},
                {QStringLiteral("item_cd"), row->item_cd},
                {QStringLiteral("barcode"), row->barcode},
                {QStringLiteral("pum_cd"), row->pum_cd},
                {QStringLiteral("grade"), row->grade},
                {QStringLiteral("qty_item"), row->qty_item.dbValue()},
                {QStringLiteral("ice_cd"), row->ice_cd},
                {QStringLiteral("limit_day"), row->limit_day},
                {QStringLiteral("limit_ymd"), row->limit_ymd},
                {QStringLiteral("class_cd"), row->class_cd},
                {QStringLiteral("butcher_nm"), row->butcher_nm},
                {QStringLiteral("gakong_nm"), row->gakong_nm},
                {QStringLiteral("buy_cust_nm"), row->buy_cust_nm},
                {QStringLiteral("butcher_ymd"), row->butcher_ymd},
                {QStringLiteral("user_id"), userId}},
               error);
}

// Takes in the TAG of an imported lot as a new row of the day's stock. It refuses a TAG that is
// already open stock, or one whose origin or identification number differs from the day's open
// stock or from the order's origin. An empty TAG, or a plant without traceability, returns the
// answer as it was first set up, without opening a transaction.
TagRegistration RegisterImportTag(QSqlDatabase db, const ImportTagContext &ctx, const QString &tagNo)
{
    Registration reg;
    const QString tag = tagNo.trimmed();
    if (tag.isEmpty() || !ctx.traceUse)
        return reg.out;
    QString &err = reg.err;
    DbTransaction tx(db);
    if (!reg.begin(tx, ctx.coop, ctx.day))
        return reg.dbError();

    // A TAG that is open stock already (any day) is taken in once.
    Db::Statement q(db);
    if (!run(q,
             QStringLiteral("SELECT COUNT(*) FROM plnt111 WHERE coop = :coop AND bill_gbn = '1' AND bar_gubun IN ('22', '23')"
                            " AND barcode = :barcode AND work_yn = 'N' AND qty_use > 0"),
             {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}}, &err) ||
        !q.next())
        return reg.dbError();
    // The refusal shows no lines.
    if (q.value(0).toInt() > 0)
        return reg.refuse();

    // The day's open stock: one origin and one identification number.
    const QString origin = ImportOriginCode(ctx.orderItemCd);
    QString dayClass, dayPum;
    if (!run(q,
             QStringLiteral("SELECT pum_cd, class_cd FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd AND bill_gbn = '1'"
                            " AND bar_gubun IN ('22', '23') AND work_yn = 'N' AND qty_use > 0"
                            " ORDER BY in_ymd, in_no, work_line LIMIT 1"),
             {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("in_ymd"), ctx.day}}, &err))
        return reg.dbError();
    // Only the oldest open row of the day is compared, and that row is the one dayPum and dayClass
    // keep for the checks further down.
    if (q.next()) {
        dayPum = q.value(0).toString();
        dayClass = q.value(1).toString();
        if (dayPum != origin)
            return reg.refuse(QStringLiteral("원산지가 틀립니다."), QStringLiteral("잉여처리를 먼저 하십시오."));
    }

    // The TAG record: a purchased imported lot or imported surplus, not used yet.
    if (!run(q,
             QStringLiteral("SELECT mp_ymd, mp_no, mp_seq, mp_seq1, item_cd, pum_cd, grade, qty_item, ice_cd, limit_day,"
                            " limit_ymd, class_cd, barcode FROM plnt110 WHERE coop = :coop AND barcode = :barcode"
                            " AND bill_gbn = '1' AND work_yn = 'N' AND bar_gubun IN ('21', '23')"
                            " ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1"),
             {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}}, &err))
        return reg.dbError();
    // No unused record with this TAG. The transaction is ended before the used record is searched,
    // and each refusal from here on leaves nothing written.
    if (!q.next()) {
        tx.rollback();
        // A record used before (purchased lots included) names what it was used for.
        Db::Statement used(db);
        if (!run(used,
                 QStringLiteral("SELECT rmk FROM plnt110 WHERE coop = :coop AND barcode = :barcode"
                                " AND bar_gubun IN ('21', '22', '23') AND bill_gbn = '1' AND work_yn = 'Y'"
                                " ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1"),
                 {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}}, &err))
            return reg.dbError();
        // A used record with an empty mark gets the same answer as a TAG that was never there.
        if (used.next() && !used.value(0).toString().trimmed().isEmpty())
            return reg.refuse(QStringLiteral("이미 사용한 TAG입니다."),
                          QStringLiteral("[") + used.value(0).toString() + QStringLiteral("] 용으로 사용했습니다."));
        return reg.refuse(QStringLiteral("TAG번호가 110에 존재하지 않습니다!!  -- [0001]"), QStringLiteral("전산실로 문의바랍니다!"));
    }
    Info111 row;
    row.coop = ctx.coop;
    row.in_ymd = ctx.day;
    row.gubun = QStringLiteral("2");
    row.mp_ymd = q.value(0).toString();
    row.mp_no = q.value(1).toInt();
    row.mp_seq = q.value(2).toInt();
    row.mp_seq1 = q.value(3).toInt();
    row.item_cd = q.value(4).toString();
    row.pum_cd = q.value(5).toString();
    row.grade = q.value(6).toString();
    row.qty_item = Weight::fromDb(q.value(7));
    row.ice_cd = q.value(8).toString();
    row.limit_day = q.value(9).toInt();
    row.limit_ymd = q.value(10).toString();
    row.class_cd = q.value(11).toString();
    row.barcode = q.value(12).toString();
    row.bar_gubun = QStringLiteral("22");
    // Ends the record's read, which is no longer needed, before the later statements on the
    // connection.
    q.query().finish();

    const QString check = QStringLiteral("확인하시기 바랍니다.");
    // With open stock of a known identification number, the new lot must match it in number and
    // species. Otherwise the origin the order gives decides, or, when the order gives none, the
    // day's species, which is empty when the day has no open stock.
    if (!dayClass.isEmpty()) {
        if (row.class_cd != dayClass)
            return reg.refuse(QStringLiteral("기존의 자료와 수입유통식별번호가 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.pum_cd != dayPum)
            return reg.refuse(QStringLiteral("기존의 자료와 원산지가 틀린 자료입니다.!!  -- [0001]"), check);
    } else {
        const QString expected = origin.isEmpty() ? dayPum : origin;
        if (row.pum_cd != expected)
            return reg.refuse(QStringLiteral("작업지시의 자료와 원산지가 틀린 자료입니다.!!  -- [0001]"), check);
    }

    // Marks the record used.
    const QString rmk = QStringLiteral("군납세절(수입)");
    // The mark sets the user and time of change, unlike the cut-station mark.
    return reg.store(tx, row, ctx.workLine, ctx.userId,
                     QStringLiteral("UPDATE plnt110 SET work_yn = 'Y', rmk = :rmk, mod_id = :user_id, mod_dt = sysdate()"
                                    " WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1' AND work_yn = 'N'"),
                     {{QStringLiteral("rmk"), rmk},
                      {QStringLiteral("user_id"), ctx.userId},
                      {QStringLiteral("coop"), ctx.coop},
                      {QStringLiteral("barcode"), tag}},
                     QStringLiteral("이미 사용한 TAG입니다."), rmk);
}

// Puts back every row the piece drew, adding each taken weight to its plnt111 row and reopening it
// with work_yn 'N'. It needs an active transaction. Each stock row must still exist, or the call
// fails with its date, number and line as the error. *given is cleared first and filled only on
// success.
bool GiveBackConsumption(DbTransaction &tx, const PieceKey &piece, const QString &userId, QList<Info111> *given,
                         QString *error)
{
    QList<Info111> rows;
    if (given)
        given->clear();
    if (!tx.active()) {
        if (error)
            *error = QStringLiteral("no transaction");
        return false;
    }
    if (!ReadConsumption(tx.db(), piece, &rows, error))
        return false;
    for (const Info111 &r : rows) {
        Db::Statement u(tx.db());
        if (!run(u,
                 QStringLiteral("UPDATE plnt111 SET qty_use = qty_use + :taken, work_yn = 'N', trans_yn = 'N',"
                                " mod_id = :user_id, mod_dt = sysdate()"
                                " WHERE coop = :coop AND in_ymd = :in_ymd AND in_no = :in_no AND work_line = :work_line"
                                " AND bill_gbn = '1'"),
                 {{QStringLiteral("taken"), r.taken.dbValue()},
                  {QStringLiteral("user_id"), userId},
                  {QStringLiteral("coop"), r.coop},
                  {QStringLiteral("in_ymd"), r.in_ymd},
                  {QStringLiteral("in_no"), r.in_no},
                  {QStringLiteral("work_line"), r.work_line}},
                 error))
            return false;
        if (u.numRowsAffected() != 1) {
            if (error)
                *error = QStringLiteral("plnt111 %1-%2 (%3)").arg(r.in_ymd).arg(r.in_no).arg(r.work_line);
            return false;
        }
    }
    if (given)
        *given = rows;
    return true;
}

// Closes one open stock row of the key: no weight left, work_yn 'Y'. The row must still be open
// with weight above zero, and its bar_gubun must be in barGubun when that list is not empty. An
// empty rmk leaves rmk, mod_id and mod_dt as they were. *changed is 0 when the row was already
// closed or did not match.
bool CloseStockRow(QSqlDatabase db, const StockRowKey &key, const QStringList &barGubun, const QString &rmk,
                   const QString &userId, int *changed, QString *error)
{
    QString sql = QStringLiteral("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y', trans_yn = 'N'");
    if (!rmk.isEmpty())
        sql += QStringLiteral(", rmk = :rmk, mod_id = :user, mod_dt = sysdate()");
    sql += QStringLiteral(" WHERE coop = :coop AND in_ymd = :in_ymd AND in_no = :in_no AND barcode = :barcode"
                          " AND item_cd = :item_cd AND bill_gbn = '1' AND work_yn = 'N' AND qty_use > 0");
    QStringList kinds;
    // Placeholders :k0, :k1 ... are named here and bound under the same names further down, so
    // both loops must run over the same list.
    for (int i = 0; i < barGubun.size(); ++i)
        kinds << QStringLiteral(":k%1").arg(i);
    if (!kinds.isEmpty())
        sql += QStringLiteral(" AND bar_gubun IN (") + kinds.join(QStringLiteral(", ")) + QLatin1Char(')');
    Db::Statement q(db, sql);
    if (!rmk.isEmpty()) {
        Db::bind(q, QStringLiteral(":rmk"), rmk);
        Db::bind(q, QStringLiteral(":user"), userId);
    }
    Db::bind(q, QStringLiteral(":coop"), key.coop);
    Db::bind(q, QStringLiteral(":in_ymd"), key.inYmd);
    Db::bind(q, QStringLiteral(":in_no"), key.inNo);
    Db::bind(q, QStringLiteral(":barcode"), key.barcode);
    Db::bind(q, QStringLiteral(":item_cd"), key.itemCd);
    for (int i = 0; i < barGubun.size(); ++i)
        Db::bind(q, kinds[i], barGubun[i]);
    if (!q.exec()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    if (changed)
        *changed = q.numRowsAffected();
    return true;
}

// Builds the stock search of a cut station's order. Storage kinds are set only when consume is
// true, so a scope built for a sum, not a consumption, carries no kind. Every text is trimmed.
StockScope CutStockScope(const CutTagContext &ctx, bool withGrade, bool consume)
{
    StockScope s;
    s.coop = ctx.coop;
    s.inYmd = ctx.day;
    if (consume)
        s.barGubun = ctx.rib ? QStringList{QStringLiteral("08")} : QStringList{QStringLiteral("05"), QStringLiteral("06")};
    s.pumCd = ctx.pumCd.trimmed();
    const QString item = ctx.itemCd.trimmed();
    // Grade narrows the search when the caller asks for it. A non-rib station also narrows by
    // grade for the two listed item codes, even when withGrade is false.
    if (withGrade || (!ctx.rib && (item == QLatin1String("112011") || item == QLatin1String("114011"))))
        s.grade = ctx.grade.trimmed();
    s.iceCd = ctx.iceCd.trimmed();
    s.itemCd = item;
    s.workLine = WorkLineNumber(ctx.workLine);
    return s;
}

// Same sum as SumOpenStock, narrowed by the scope's optional fields. An empty kind list here adds
// no condition at all, so every kind counts, unlike ConsumeStock, where it matches no row. There
// is no empty-species shortcut: the statement's result is returned as read.
std::optional<Weight> SumStock(QSqlDatabase db, const StockScope &scope, bool openOnly, QString *error)
{
    QVariantMap v{{QStringLiteral("coop"), scope.coop},
                  {QStringLiteral("in_ymd"), scope.inYmd},
                  {QStringLiteral("pum_cd"), scope.pumCd}};
    QString sql = QStringLiteral("SELECT COALESCE(SUM(qty_use), 0) FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd"
                                 " AND bill_gbn = '1' AND pum_cd = :pum_cd AND work_yn = 'N'");
    if (openOnly)
        sql += QStringLiteral(" AND qty_use > 0");
    if (!scope.barGubun.isEmpty())
        sql += QStringLiteral(" AND ") + inList(QStringLiteral("bar_gubun"), QStringLiteral("bg"), scope.barGubun, v);
    sql += scopeConditions(scope, v);
    Db::Statement q(db);
    if (!run(q, sql, v, error) || !q.next())
        return std::nullopt;
    return Weight::fromDb(q.value(0));
}

// Takes in a part record by TAG or barcode for the domestic or rib cut station. The part must
// match the line's open stock (or the order when the line has none) in item, species and storage
// kind, and in LOT where both carry one. Only then is it stored and its plnt110 record marked
// used. The rib station checks the work line when it tests for an existing row, uses other kinds,
// and derives the LOT in more ways.
TagRegistration RegisterCutTag(QSqlDatabase db, const CutTagContext &ctx, const QString &tagNo)
{
    Registration reg;
    const QString tag = tagNo.trimmed();
    if (tag.isEmpty() || !ctx.traceUse)
        return reg.out;
    QString &err = reg.err;
    const int line = WorkLineNumber(ctx.workLine);
    const QStringList kinds = ctx.rib ? QStringList{QStringLiteral("08"), QStringLiteral("15")}
                                      : QStringList{QStringLiteral("06"), QStringLiteral("13")};
    // Decided from the item name alone. For the rib station it changes the stored gubun, skips the
    // LOT comparison and takes the part's own class as LOT.
    const bool bones = ctx.itemNm.contains(QStringLiteral("사골")) || ctx.itemNm.contains(QStringLiteral("잡뼈"));
    DbTransaction tx(db);
    if (!reg.begin(tx, ctx.coop, ctx.day))
        return reg.dbError();

    // Taken in already: an open row with the code. A failed check counts as taken (refused).
    {
        QVariantMap v{{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}};
        QString sql = QStringLiteral("SELECT COUNT(*) FROM plnt111 WHERE coop = :coop AND bill_gbn = '1' AND barcode = :barcode"
                                     " AND work_yn = 'N' AND qty_use > 0 AND ") +
                      inList(QStringLiteral("bar_gubun"), QStringLiteral("bg"), kinds, v);
        if (ctx.rib) {
            sql += QStringLiteral(" AND gubun = '2' AND work_line = :work_line");
            v.insert(QStringLiteral("work_line"), line);
        }
        Db::Statement q(db);
        if (!run(q, sql, v, &err) || !q.next())
            return reg.dbError();
        // Only the rib station shows a message; the other station refuses silently.
        if (q.value(0).toInt() > 0) {
            if (ctx.rib)
                return reg.refuse(QStringLiteral("이미 읽어들인 자료입니다.!!  -- [0001]"), QString());
            return reg.refuse();
        }
    }

    // The line's open stock: one species, item and storage kind until the surplus is handled.
    const QString pum = ctx.pumCd.trimmed(), item = ctx.itemCd.trimmed(), ice = ctx.iceCd.trimmed();
    QString stockClass, stockItem, stockPum, stockIce;
    bool stockFound = false;
    {
        QVariantMap v{{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("in_ymd"), ctx.day},
                      {QStringLiteral("work_line"), line}};
        QString sql = QStringLiteral("SELECT pum_cd, item_cd, ice_cd, class_cd FROM plnt111 WHERE coop = :coop AND in_ymd = :in_ymd"
                                     " AND bill_gbn = '1' AND work_line = :work_line AND work_yn = 'N' AND qty_use > 0 AND ") +
                      inList(QStringLiteral("bar_gubun"), QStringLiteral("bg"), kinds, v);
        if (ctx.rib)
            sql += QStringLiteral(" AND gubun = '2'");
        sql += QStringLiteral(" ORDER BY in_ymd, in_no");
        Db::Statement q(db);
        if (!run(q, sql, v, &err))
            return reg.dbError();
        const QString surplus = QStringLiteral("잉여처리를 먼저 하십시오.");
        // Only the oldest open row of the line is compared with the order. Once it matches, it
        // also stands for the line's stock in the part checks below.
        if (q.next()) {
            if (q.value(0).toString().trimmed() != pum)
                return reg.refuse(QStringLiteral("기존의 자료와 품종이 틀린 자료입니다.!!  -- [0001]"), surplus);
            if (q.value(1).toString().trimmed() != item)
                return reg.refuse(QStringLiteral("기존의 자료와 품명이 틀린 자료입니다.!!  -- [0001]"), surplus);
            if (q.value(2).toString().trimmed() != ice)
                return reg.refuse(QStringLiteral("기존의 자료와 보관구분이 틀린 자료입니다.!!  -- [0001]"), surplus);
            // The first open row of the order's item, species and kind: that is also this first row.
            stockFound = true;
            stockPum = q.value(0).toString().trimmed();
            stockItem = q.value(1).toString().trimmed();
            stockIce = q.value(2).toString().trimmed();
            stockClass = q.value(3).toString().trimmed();
        }
    }

    // The part record.
    Db::Statement q(db);
    QString partSql = QStringLiteral(
        "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, item_cd, pum_cd, grade, qty_item, ice_cd, limit_day, limit_ymd,"
        " class_cd, barcode, bar_gubun, bal_ymd FROM plnt110 WHERE coop = :coop AND barcode = :barcode"
        " AND bill_gbn = '1' AND work_yn = 'N' AND ");
    // Which record kinds count as a part depends on the station. The rib station also accepts one
    // kind only when its item code begins with "3".
    partSql += ctx.rib ? QStringLiteral("(bar_gubun IN ('01', '05', '15', '20') OR (bar_gubun = '02' AND item_cd LIKE '3%'))")
                       : QStringLiteral("bar_gubun IN ('04', '05', '13')");
    partSql += QStringLiteral(" ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1");
    if (!run(q, partSql, {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}}, &err))
        return reg.dbError();
    // No unused part. A used record with a non-empty mark names its use; otherwise the part is
    // reported as absent. Unlike the import registration, the transaction is not rolled back here
    // before the lookup.
    if (!q.next()) {
        Db::Statement used(db);
        if (!run(used,
                 QStringLiteral("SELECT rmk FROM plnt110 WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1'"
                                " AND work_yn = 'Y' AND rmk <> '' AND ") +
                     (ctx.rib ? QStringLiteral("bar_gubun IN ('01', '05', '15', '20')") : QStringLiteral("bar_gubun IN ('04', '05')")) +
                     QStringLiteral(" ORDER BY mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2 LIMIT 1"),
                 {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}}, &err))
            return reg.dbError();
        if (used.next())
            return reg.refuse(ctx.rib ? QStringLiteral("이미 사용한 바코드입니다.") : QStringLiteral("이미 사용한 TAG입니다."),
                          QStringLiteral("[") + used.value(0).toString().trimmed() + QStringLiteral("] 용으로 사용했습니다."));
        return reg.refuse(ctx.rib ? QStringLiteral("바코드번호가 110에 존재하지 않습니다!!  -- [0001]")
                              : QStringLiteral("TAG번호가 110에 존재하지 않습니다!!  -- [0001]"),
                      QStringLiteral("전산실로 문의바랍니다!"));
    }
    Info111 row;
    row.coop = ctx.coop;
    row.in_ymd = ctx.day;
    row.gubun = ctx.rib && bones ? QStringLiteral("1") : QStringLiteral("2");
    row.mp_ymd = q.value(0).toString();
    row.mp_no = q.value(1).toInt();
    row.mp_seq = q.value(2).toInt();
    row.mp_seq1 = q.value(3).toInt();
    row.item_cd = q.value(4).toString().trimmed();
    row.pum_cd = q.value(5).toString().trimmed();
    row.grade = q.value(6).toString().trimmed();
    // The text "-1" in grade is stored as no grade.
    if (row.grade == QLatin1String("-1"))
        row.grade.clear();
    row.qty_item = Weight::fromDb(q.value(7));
    row.ice_cd = q.value(8).toString().trimmed();
    row.limit_day = q.value(9).toInt();
    row.limit_ymd = q.value(10).toString();
    const QString partClass = q.value(11).toString().trimmed();
    row.barcode = q.value(12).toString();
    const QString partKind = q.value(13).toString().trimmed();
    row.butcher_ymd = q.value(14).toString();
    // The stored kind follows the station and screen mode: "08" for the rib station or any screen
    // mode but 1, "06" otherwise.
    row.bar_gubun = ctx.rib || ctx.screenMode != 1 ? QStringLiteral("08") : QStringLiteral("06");
    q.query().finish();

    const QString check = QStringLiteral("확인하시기 바랍니다.");
    // The rib station compares LOTs only when both the part's class and the stock's class contain
    // "LOT" and the part is not bones. The other station compares whenever the part's class
    // contains it.
    const bool lotTest = ctx.rib ? partClass.contains(QStringLiteral("LOT")) && stockClass.contains(QStringLiteral("LOT")) && !bones
                                 : partClass.contains(QStringLiteral("LOT"));
    // Open stock with a class makes the stock the reference; otherwise the order's item, species
    // and kind must match the part exactly.
    if (stockFound && !stockClass.isEmpty()) {
        if (lotTest && partClass != stockClass)
            return reg.refuse(QStringLiteral("기존의 자료와 LOT번호가 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.item_cd != stockItem)
            return reg.refuse(QStringLiteral("기존의 자료와 품코드가 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.pum_cd != stockPum)
            return reg.refuse(QStringLiteral("기존의 자료와 품종이 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.ice_cd != stockIce)
            return reg.refuse(QStringLiteral("기존의 자료와 보관구분이 틀린 자료입니다.!!  -- [0001]"), check);
    } else {
        if (row.item_cd != item)
            return reg.refuse(QStringLiteral("작업지시의 자료와 품코드가 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.pum_cd != pum)
            return reg.refuse(QStringLiteral("작업지시의 자료와 품종이 틀린 자료입니다.!!  -- [0001]"), check);
        if (row.ice_cd != ice)
            return reg.refuse(QStringLiteral("작업지시의 자료와 보관구분이 틀린 자료입니다.!!  -- [0001]"), check);
    }
    // Only the non-rib station checks grade, and only with gradeUpper set and for the two listed
    // items.
    if (!ctx.rib && ctx.gradeUpper && (item == QLatin1String("112011") || item == QLatin1String("114011")) &&
        row.grade != ctx.grade.trimmed())
        return reg.refuse(QStringLiteral("작업지시의 자료와 등급이 틀린 자료입니다.!!  -- [0001]"), check);

    const QString orderLot = ctx.lotYmdNo.trimmed();
    if (!ctx.rib) {
        // A part of kind "05" takes the order's LOT when the order has one; every other part keeps
        // its own class.
        row.class_cd = partKind == QLatin1String("05") && !orderLot.isEmpty() ? orderLot : partClass;
    } else {
        QString lot;
        // The rib LOT comes from the part's class when that already reads as a LOT or the part is
        // bones, or from the order for kind "05". Otherwise it is the lot_ymd_no of the first
        // plnt100 row whose date is the part's butcher_ymd and whose class is the part's.
        if (partClass.contains(QStringLiteral("LOT")) || bones) {
            lot = partClass;
        } else if (partKind == QLatin1String("05")) {
            lot = orderLot.isEmpty() ? partClass : orderLot;
        } else {
            Db::Statement l(db);
            if (!run(l,
                     QStringLiteral("SELECT lot_ymd_no FROM plnt100 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                                    " AND class_cd = :class_cd AND bill_gbn = '1' ORDER BY mp_no, mp_seq LIMIT 1"),
                     {{QStringLiteral("coop"), ctx.coop}, {QStringLiteral("mp_ymd"), row.butcher_ymd},
                      {QStringLiteral("class_cd"), partClass}},
                     &err))
                return reg.dbError();
            if (l.next())
                lot = l.value(0).toString().trimmed();
        }
        // Bones skip both LOT checks, so a bones part may be stored with an empty LOT.
        if (!bones) {
            if (lot.isEmpty())
                return reg.refuse(QStringLiteral("LOT번호 발행에 실패하였습니다."), QStringLiteral("전산담당자에게 문의 바랍니다."));
            if (lot.contains(QStringLiteral("LOT")) && stockClass.contains(QStringLiteral("LOT")) && lot != stockClass)
                return reg.refuse(QStringLiteral("기존의 자료와 LOT번호가 틀린 자료입니다.!!  -- [0001]"), check);
        }
        // A kind "05" part stores the order's LOT (or its own class) even after the checks above
        // ran on `lot`.
        row.class_cd = partKind == QLatin1String("05") ? (orderLot.isEmpty() ? partClass : orderLot) : lot;
    }

    // Marks the record used (the mark alone: who changed the record last stays).
    const QString rmk = ctx.rib ? QStringLiteral("군납갈비세절") : QStringLiteral("군납세절");
    return reg.store(tx, row, ctx.workLine, ctx.userId,
                     QStringLiteral("UPDATE plnt110 SET work_yn = 'Y', rmk = :rmk"
                                    " WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1' AND work_yn = 'N'"),
                     {{QStringLiteral("rmk"), rmk}, {QStringLiteral("coop"), ctx.coop}, {QStringLiteral("barcode"), tag}},
                     ctx.rib ? QStringLiteral("이미 사용한 바코드입니다.") : QStringLiteral("이미 사용한 TAG입니다."), rmk);
}

QStringList InputStockTitles(const QString &classTitle)
{
    // Gives 25 column titles. classTitle is the 23rd, between butcher_ymd and mp_seq, and the rest
    // stay fixed.
    return {QStringLiteral("품종"), QStringLiteral("품명"), QStringLiteral("구분"), QStringLiteral("중량"),
            QStringLiteral("잔여중량"), QStringLiteral("등급명"), QStringLiteral("발골일자"), QStringLiteral("유통일수"),
            QStringLiteral("작업라인"), QStringLiteral("유통기한"), QStringLiteral("coop"), QStringLiteral("in_ymd"),
            QStringLiteral("in_no"), QStringLiteral("TAG 번호"), QStringLiteral("item_cd"), QStringLiteral("mp_ymd"),
            QStringLiteral("mp_no"), QStringLiteral("ice_cd"), QStringLiteral("gubun"), QStringLiteral("pum_cd"),
            QStringLiteral("grade"), QStringLiteral("butcher_ymd"), classTitle, QStringLiteral("mp_seq"),
            QStringLiteral("mp_seq1")};
}
