#include "exchange/DownLoad.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "common/Weight.h"
#include "exchange/Atmi.h"
#include "exchange/CentralConnect.h"
#include "exchange/TransferDialog.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cstdint>
#include <stdexcept>

namespace {
// The heading of a kind's failure names the kind.
const QString MsgCommon = QStringLiteral("공통코드 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgItems = QStringLiteral("품명 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgOrders = QStringLiteral("지시작업 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgCust = QStringLiteral("거래처코드 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgItemGroups = QStringLiteral("제품코드 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgBrands = QStringLiteral("브랜드 항목을 수신하는 중 오류가 발생 하였습니다.");
const QString MsgCarcass = QStringLiteral("지육구매 항목을 수신하는 중 오류가 발생 하였습니다.");

// A call that got no answer: the run ends like any other failure, with the call's error text.
class CallBroken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void msg(const QString &line1, const QString &line2 = QString()) { ShowMsg(line1, Qt::black, line2, Qt::black); }

// Why a text value does not fit its column (its size in characters, DownloadTextSizes); empty when it fits.
// Checked before writing, so that both engines refuse it alike (SQLite would keep it whole).
QString textOverflow(const char *table, const QString &column, const QVariant &value)
{
    static const QHash<QString, int> sizes = DownloadTextSizes();
    const int size = sizes.value(QLatin1String(table) + QLatin1Char('.') + column);
    if (size <= 0 || value.typeId() != QMetaType::QString)
        return QString();
    const QString text = value.toString();
    if (text.size() <= size)
        return QString();
    const qsizetype length = text.toUcs4().size();
    if (length <= size)
        return QString();
    return QStringLiteral("%1의 값이 %2자로, 칸의 크기(%3자)를 넘습니다.").arg(column).arg(length).arg(size);
}

// A number as sent ("12.9", "-0.5", "1e+20"), read exactly: its sign and its digits before and after the point,
// without leading or trailing zeros. False when the text is no number.
bool readDecimal(const QString &text, bool *negative, QString *whole, QString *fraction)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    *negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        *negative = t[i++] == QLatin1Char('-');
    QString digits;
    qsizetype point = -1;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            digits += t[i];
        else if (t[i] == QLatin1Char('.') && point < 0)
            point = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return false;
    if (point < 0)
        point = digits.size();
    if (i < t.size()) {
        if (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E'))
            return false;
        bool ok = false;
        const int exponent = t.mid(i + 1).toInt(&ok);
        // A double's exponent is within a few hundred; a larger one is no number sent.
        if (!ok || exponent > 1000 || exponent < -1000)
            return false;
        point += exponent;
    }
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    } else if (point > digits.size()) {
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    }
    *whole = digits.left(point);
    *fraction = digits.mid(point);
    while (whole->startsWith(QLatin1Char('0')))
        whole->remove(0, 1);
    while (fraction->endsWith(QLatin1Char('0')))
        fraction->chop(1);
    if (whole->isEmpty() && fraction->isEmpty())
        *negative = false;
    return true;
}

// Why a number sent as text does not fit its column (DownloadNumberTypes); empty when it fits, and then `value` is
// what the column stores of it, exactly: an integer column takes it cut toward zero, a numeric one as it is (bound
// as its decimal text). A value that is no text is left as it is; an empty one (a field not sent) is 0.
QString numberOverflow(const char *table, const QString &column, QVariant &value)
{
    static const QHash<QString, QPair<int, int>> types = DownloadNumberTypes();
    const auto type = types.constFind(QLatin1String(table) + QLatin1Char('.') + column);
    if (type == types.cend() || value.typeId() != QMetaType::QString)
        return QString();
    const QString sent = value.toString().trimmed();
    if (sent.isEmpty()) {
        value = type->first == 0 ? QVariant(qint64(0)) : QVariant(QStringLiteral("0"));
        return QString();
    }
    bool negative = false;
    QString whole, fraction;
    if (!readDecimal(sent, &negative, &whole, &fraction))
        return QStringLiteral("%1의 값(%2)이 숫자가 아닙니다.").arg(column, sent.left(40));
    const auto [precision, scale] = *type;
    if (precision == 0) {
        // integer: cut toward zero, within 32 bits
        const qint64 v = whole.size() <= 10 ? whole.toLongLong() : 0;
        if (whole.size() > 10 || (negative ? -v < INT32_MIN : v > INT32_MAX))
            return QStringLiteral("%1의 값(%2)이 칸의 범위(%3 ~ %4)를 넘습니다.")
                .arg(column, sent.left(40))
                .arg(INT32_MIN)
                .arg(INT32_MAX);
        value = negative ? -v : v;
        return QString();
    }
    if (whole.size() > precision - scale) {
        const QString largest = QString(precision - scale, QLatin1Char('9')) + QLatin1Char('.') + QString(scale, QLatin1Char('9'));
        return QStringLiteral("%1의 값(%2)이 칸의 범위(-%3 ~ %3)를 넘습니다.").arg(column, sent.left(40), largest);
    }
    if (fraction.size() > scale)
        return QStringLiteral("%1의 값(%2)이 칸의 소수 자릿수(%3자리)를 넘습니다.").arg(column, sent.left(40)).arg(scale);
    QString exact = (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        exact += QLatin1Char('.') + fraction;
    value = exact;
    return QString();
}

// Why a value does not fit its column, text or number; empty when it fits (a number then holds what is stored).
QString overflow(const char *table, const QString &column, QVariant &value)
{
    const QString why = textOverflow(table, column, value);
    return why.isEmpty() ? numberOverflow(table, column, value) : why;
}

// The row's values fit their columns; false with the row and the column named.
bool fitsAll(const char *table, const QString &row, QVariantMap &values, QString *error)
{
    for (auto v = values.begin(); v != values.end(); ++v)
        if (const QString why = overflow(table, v.key(), v.value()); !why.isEmpty()) {
            *error = row + QStringLiteral(": ") + why;
            return false;
        }
    return true;
}

// The value names a statement's text holds, worked out once per text.
const QStringList &placeholdersOf(const QString &sql, const QVariantMap &values)
{
    static QHash<QString, QStringList> known;
    auto it = known.find(sql);
    if (it == known.end()) {
        QStringList names;
        for (auto v = values.begin(); v != values.end(); ++v)
            if (sql.contains(QLatin1Char(':') + v.key()))
                names << v.key();
        it = known.insert(sql, names);
    }
    return *it;
}

// Runs one statement (kept prepared on the connection); false with the engine's text.
bool run(Db::Statement &q, const QString &sql, const QVariantMap &values, QString *error)
{
    for (const QString &name : placeholdersOf(sql, values))
        q.bind(QLatin1Char(':') + name, values.value(name));
    if (!q.exec()) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    return true;
}

// Number of stored rows matching; -1 with the engine's text.
int count(const QString &sql, const QVariantMap &values, QString *error)
{
    Db::Statement q(Db::connection(), sql);
    if (!run(q, sql, values, error))
        return -1;
    if (!q.next()) {
        *error = Db::failureText(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

bool execSql(const QString &sql, const QVariantMap &values, QString *error)
{
    Db::Statement q(Db::connection(), sql);
    return run(q, sql, values, error);
}

// Insert when the key is new, else update (an empty update statement keeps the stored row).
bool upsert(const QString &countSql, const QString &insertSql, const QString &updateSql, const QVariantMap &v,
            QString *error)
{
    const int n = count(countSql, v, error);
    if (n < 0)
        return false;
    if (n == 0)
        return execSql(insertSql, v, error);
    return updateSql.isEmpty() || execSql(updateSql, v, error);
}

// Work-order lines written in chunks: one statement per chunk instead of one per line. A line is skipped when a
// line with its number is stored under the chosen date, or when an earlier line of the same reply with that number
// and the chosen date went before it (within one statement the lines do not see each other).
class WorkOrderWriter {
public:
    // Lines per statement (23 values each: well under either engine's limit of bound values).
    static constexpr int Chunk = 100;

    WorkOrderWriter(QString coop, QString chosenYmd, QString userId)
        : m_coop(std::move(coop)), m_chosen(std::move(chosenYmd)), m_user(std::move(userId))
    {
    }

    // values: the line's columns in the order of Columns; mp_ymd, mp_no and mp_seq first.
    bool add(QVariantList values, QString *error)
    {
        for (int c = 0; c < int(std::size(Columns)); ++c)
            if (const QString why = overflow("plnt100", QLatin1String(Columns[c].name), values[c]);
                !why.isEmpty()) {
                *error = QStringLiteral("작업지시 %1 %2-%3: ")
                             .arg(values.value(0).toString(), values.value(1).toString(), values.value(2).toString())
                         + why;
                return false;
            }
        const QString key = values.value(1).toString() + QLatin1Char('|') + values.value(2).toString();
        if (m_chosenKeys.contains(key))
            return true;
        if (values.value(0).toString() == m_chosen)
            m_chosenKeys.insert(key);
        m_rows.append(std::move(values));
        return m_rows.size() < Chunk || flush(error);
    }

    bool flush(QString *error)
    {
        if (m_rows.isEmpty())
            return true;
        Db::Statement q(Db::connection(), statement(int(m_rows.size())));
        int at = 0;
        const auto put = [&](const QVariant &v) { q.bind(at++, v); };
        put(m_coop);
        put(m_user);
        for (const QVariantList &row : std::as_const(m_rows))
            for (const QVariant &v : row)
                put(v);
        put(m_coop);
        put(m_chosen);
        m_rows.clear();
        if (!q.exec()) {
            *error = Db::failureText(q.lastError());
            return false;
        }
        return true;
    }

private:
    // Column name and the type its bound value is read as (PostgreSQL takes a bare value of a VALUES list as text).
    struct Column {
        const char *name;
        const char *cast;
    };
    static constexpr Column Columns[] = {
        {"mp_ymd", nullptr},   {"mp_no", "INTEGER"},        {"mp_seq", "INTEGER"},     {"meat_no", "INTEGER"},
        {"cust_cd", nullptr},  {"pum_cd", nullptr},         {"item_cd", nullptr},      {"item_nm", nullptr},
        {"grade", nullptr},    {"product", nullptr},        {"cnt_item", "INTEGER"},   {"qty_item", "INTEGER"},
        {"weg_item", "NUMERIC(12,3)"}, {"weg_work", "NUMERIC(12,3)"}, {"class_cd", nullptr},
        {"lot_ymd_no", nullptr}, {"butcher_nm", nullptr},   {"buy_cust_nm", nullptr},  {"ice_cd", nullptr},
        {"purpose", nullptr},  {"wonsan", nullptr},         {"brand", nullptr},        {"pum_cd1", nullptr}};

    static QString statement(int rows)
    {
        static QHash<int, QString> made;
        auto it = made.find(rows);
        if (it != made.end())
            return *it;
        QString one = QStringLiteral("(");
        QString picked;
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            if (c > 0) {
                one += QStringLiteral(", ");
                picked += QStringLiteral(", ");
            }
            one += Columns[c].cast ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(Columns[c].cast))
                                   : QStringLiteral("CAST(? AS VARCHAR)");
            picked += QStringLiteral("v.column%1").arg(c + 1);
        }
        one += QLatin1Char(')');
        QStringList values;
        values.reserve(rows);
        for (int r = 0; r < rows; ++r)
            values << one;
        const auto col = [](const char *name) {
            for (int c = 0; c < int(std::size(Columns)); ++c)
                if (qstrcmp(Columns[c].name, name) == 0)
                    return QStringLiteral("v.column%1").arg(c + 1);
            return QString();
        };
        const QString sql =
            QStringLiteral(
                "INSERT INTO plnt100 (coop, user_id, mp_ymd, mp_no, mp_seq, meat_no, cust_cd, pum_cd, item_cd, "
                "item_nm, grade, product, cnt_item, qty_item, weg_item, weg_work, class_cd, lot_ymd_no, butcher_nm, "
                "buy_cust_nm, ice_cd, purpose, wonsan, brand, pum_cd1, bill_gbn, sex, gakong_nm, butcher_ymd, "
                "mp_end_ymd, work_yn, trans_yn, rmk, work_dt) "
                "SELECT CAST(? AS VARCHAR), CAST(? AS VARCHAR), %1, '1', '1', '', '', '', 'N', 'N', '', sysdate() "
                "FROM (VALUES %2) AS v "
                "WHERE NOT EXISTS (SELECT 1 FROM plnt100 p WHERE p.coop = CAST(? AS VARCHAR) "
                "AND p.mp_ymd = CAST(? AS VARCHAR) AND p.mp_no = %3 AND p.mp_seq = %4 AND p.bill_gbn = '1')")
                .arg(picked, values.join(QStringLiteral(", ")), col("mp_no"), col("mp_seq"));
        return *made.insert(rows, sql);
    }

    QString m_coop, m_chosen, m_user;
    QList<QVariantList> m_rows;
    QSet<QString> m_chosenKeys;
};

// Master rows (items, customers) written in chunks: one statement per chunk instead of a count and a write per row.
// A row whose key is stored updates it, a new key is inserted; the rows of one reply go in as one after another would:
// within a chunk a repeated key keeps its last row.
class MasterWriter {
public:
    struct Column {
        const char *name;
        const char *cast = nullptr;  // the type its bound value is read as; text when none
        bool key = false;
        bool insertOnly = false;     // written when the row is new, kept by an update
    };
    struct Layout {
        const char *table;
        std::vector<Column> columns;
        QList<QPair<QString, QString>> stamped;     // column and SQL value, written on insert and update
        QList<QPair<QString, QString>> insertOnly;  // column and SQL value, written on insert only
        QStringList neededForNew;                   // columns that must not be empty for a new row to go in
        QString noun;                               // what a row is, and the column that names it, for messages
        const char *namedBy = nullptr;
    };

    explicit MasterWriter(Layout layout) : m_layout(std::move(layout))
    {
        for (int c = 0; c < int(m_layout.columns.size()); ++c)
            if (m_layout.columns[size_t(c)].key)
                m_keyColumns << c;
        m_chunk = std::max(1, std::min(200, 30000 / int(m_layout.columns.size())));
    }

    // values: the row's columns in the order of its layout's columns.
    bool add(QVariantList values, QString *error)
    {
        const auto &cols = m_layout.columns;
        for (int c = 0; c < int(cols.size()); ++c)
            if (const QString why = overflow(m_layout.table, QLatin1String(cols[size_t(c)].name), values[c]);
                !why.isEmpty()) {
                QString name;
                for (int n = 0; n < int(cols.size()); ++n)
                    if (m_layout.namedBy && qstrcmp(cols[size_t(n)].name, m_layout.namedBy) == 0)
                        name = values.value(n).toString();
                *error = m_layout.noun + QLatin1Char(' ') + name + QStringLiteral(": ") + why;
                return false;
            }
        QString key;
        for (int c : std::as_const(m_keyColumns))
            key += values.value(c).toString() + QChar(0x1f);
        const auto at = m_keyRow.constFind(key);
        if (at != m_keyRow.cend()) {
            m_rows[*at] = std::move(values);
            return true;
        }
        m_keyRow.insert(key, int(m_rows.size()));
        m_rows.append(std::move(values));
        return m_rows.size() < m_chunk || flush(error);
    }

    bool flush(QString *error)
    {
        if (m_rows.isEmpty())
            return true;
        Db::Statement q(Db::connection(), statement(int(m_rows.size())));
        int at = 0;
        for (const QVariantList &row : std::as_const(m_rows))
            for (const QVariant &v : row)
                Db::bind(q.query(), at++, v);
        m_rows.clear();
        m_keyRow.clear();
        if (!q.exec()) {
            *error = Db::failureText(q.lastError());
            return false;
        }
        return true;
    }

private:
    QString statement(int rows)
    {
        auto it = m_made.find(rows);
        if (it != m_made.end())
            return *it;
        const auto &cols = m_layout.columns;
        const auto vcol = [](int c) { return QStringLiteral("v.column%1").arg(c + 1); };
        QStringList one, names, picked, keys, sets, keyMatch;
        for (int c = 0; c < int(cols.size()); ++c) {
            const Column &col = cols[size_t(c)];
            const QString name = QLatin1String(col.name);
            one << QStringLiteral("CAST(? AS %1)").arg(col.cast ? QLatin1String(col.cast) : QLatin1String("VARCHAR"));
            names << name;
            picked << vcol(c);
            if (col.key) {
                keys << name;
                keyMatch << QStringLiteral("t.%1 = %2").arg(name, vcol(c));
            } else if (!col.insertOnly) {
                sets << QStringLiteral("%1 = excluded.%1").arg(name);
            }
        }
        for (const auto &[name, value] : m_layout.insertOnly) {
            names << name;
            picked << value;
        }
        for (const auto &[name, value] : m_layout.stamped) {
            names << name;
            picked << value;
            sets << name + QStringLiteral(" = ") + value;
        }
        // A row that may not be new goes in only to meet its stored key (and so becomes an update).
        QString where = QStringLiteral("1 = 1");
        if (!m_layout.neededForNew.isEmpty()) {
            QStringList filled;
            for (const QString &n : m_layout.neededForNew)
                for (int c = 0; c < int(cols.size()); ++c)
                    if (n == QLatin1String(cols[size_t(c)].name))
                        filled << vcol(c) + QStringLiteral(" <> ''");
            where = QStringLiteral("(%1) OR EXISTS (SELECT 1 FROM %2 t WHERE %3)")
                        .arg(filled.join(QStringLiteral(" AND ")), QLatin1String(m_layout.table),
                             keyMatch.join(QStringLiteral(" AND ")));
        }
        QStringList values;
        values.reserve(rows);
        const QString row = QLatin1Char('(') + one.join(QStringLiteral(", ")) + QLatin1Char(')');
        for (int r = 0; r < rows; ++r)
            values << row;
        // The WHERE also keeps SQLite from reading ON CONFLICT as a join's ON.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS v WHERE %5"
                                           " ON CONFLICT (%6) DO UPDATE SET %7")
                                .arg(QLatin1String(m_layout.table), names.join(QStringLiteral(", ")),
                                     picked.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), where,
                                     keys.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
        return *m_made.insert(rows, sql);
    }

    Layout m_layout;
    QList<int> m_keyColumns;
    int m_chunk = 100;
    QList<QVariantList> m_rows;
    QHash<QString, int> m_keyRow;
    QHash<int, QString> m_made;
};

// Items: a stored item is rewritten (its inserting user and sort number stay); a new one needs both group keys.
MasterWriter::Layout ItemLayout()
{
    const char *const Int = "INTEGER";
    const char *const Kg = "NUMERIC(12,3)";
    return {"plntitem",
            {{"ds_gubun", nullptr, true}, {"ds_item1", nullptr, true}, {"ds_item2", nullptr, true},
             {"cd_item", nullptr, true}, {"nm_item_s"}, {"nm_item_l"}, {"nm_item_e"}, {"cd_livestock"},
             {"nm_livestock"}, {"periodday", Int}, {"ds_custody"}, {"ds_item_unit"}, {"nm_item_unit"},
             {"nm_item_std"}, {"barcode"}, {"qty_box", Int}, {"ds_dstr"}, {"nm_process"}, {"nm_packing"},
             {"nm_pum"}, {"nm_item1"}, {"nm_item2"}, {"nm_cost"}, {"weg_each", Kg}, {"divvalue", Kg},
             {"divlogic"}, {"prod_no", Int}, {"pee_weg", Kg}, {"wonsan"}, {"ds_apply"},
             {"sys_user", nullptr, false, true}},
            {{QStringLiteral("dt_chg"), QStringLiteral("sysdate()")}, {QStringLiteral("dt_reg"), QStringLiteral("sysdate()")}},
            {{QStringLiteral("no_sort"), QStringLiteral("1")}},
            {QStringLiteral("ds_item1"), QStringLiteral("ds_item2")},
            QStringLiteral("품목"),
            "cd_item"};
}

// Customers of one kind: names and the downloading user, stamped with the time.
MasterWriter::Layout CustomerLayout()
{
    return {"plntcust",
            {{"cust_cd", nullptr, true}, {"cust_key", nullptr, true}, {"cust_nm"}, {"cust_nm1"}, {"user_id"}},
            {{QStringLiteral("work_dt"), QStringLiteral("sysdate()")}},
            {},
            {},
            QStringLiteral("거래처"),
            "cust_cd"};
}

}

QHash<QString, QPair<int, int>> DownloadNumberTypes()
{
    const QPair<int, int> integer{0, 0}, kg{12, 3}, money{15, 2};
    return {{QStringLiteral("plntitem.periodday"), integer}, {QStringLiteral("plntitem.qty_box"), integer},
            {QStringLiteral("plntitem.weg_each"), kg},       {QStringLiteral("plntitem.divvalue"), kg},
            {QStringLiteral("plntitem.prod_no"), integer},   {QStringLiteral("plntitem.pee_weg"), kg},
            {QStringLiteral("plnt100.mp_no"), integer},      {QStringLiteral("plnt100.mp_seq"), integer},
            {QStringLiteral("plnt100.meat_no"), integer},    {QStringLiteral("plnt100.cnt_item"), integer},
            {QStringLiteral("plnt100.qty_item"), integer},   {QStringLiteral("plnt100.weg_item"), kg},
            {QStringLiteral("plnt100.weg_work"), kg},        {QStringLiteral("plntmeatin.gong_cd"), integer},
            {QStringLiteral("plntmeatin.cnt_item"), integer}, {QStringLiteral("plntmeatin.work_qty"), kg},
            {QStringLiteral("plntmeatin.money1"), money},    {QStringLiteral("plntmeatin.money2"), money}};
}

QHash<QString, int> DownloadTextSizes()
{
    struct Column {
        const char *name;
        int size;
    };
    const auto table = [](QHash<QString, int> &out, const char *name, std::initializer_list<Column> columns) {
        for (const Column &c : columns)
            out.insert(QLatin1String(name) + QLatin1Char('.') + QLatin1String(c.name), c.size);
    };
    QHash<QString, int> out;
    table(out, "plntcomm",
          {{"ds_head", 10}, {"cd_head", 10}, {"nm_head_s", 100}, {"nm_head_l", 100}, {"nm_head_e", 100},
           {"remark1", 100}, {"remark2", 100}, {"remark3", 100}, {"remark4", 100}, {"remark5", 100},
           {"remark6", 100}, {"remark7", 100}, {"ds_apply", 1}, {"sys_user", 10}});
    table(out, "plntitem",
          {{"ds_gubun", 10}, {"ds_item1", 10}, {"ds_item2", 10}, {"cd_item", 6}, {"nm_item_s", 100},
           {"nm_item_l", 100}, {"nm_item_e", 100}, {"cd_livestock", 10}, {"nm_livestock", 50}, {"ds_custody", 10},
           {"ds_item_unit", 10}, {"nm_item_unit", 50}, {"nm_item_std", 100}, {"barcode", 30}, {"ds_dstr", 10},
           {"nm_process", 100}, {"nm_packing", 100}, {"nm_pum", 100}, {"nm_item1", 100}, {"nm_item2", 100},
           {"nm_cost", 10}, {"divlogic", 10}, {"wonsan", 50}, {"ds_apply", 1}, {"sys_user", 10}});
    table(out, "plntcust", {{"cust_cd", 10}, {"cust_key", 1}, {"cust_nm", 100}, {"cust_nm1", 100}, {"user_id", 10}});
    table(out, "plntdaecd", {{"dae_cd", 6}, {"dae_no", 10}, {"item_cd", 6}, {"dae_gubun", 2}, {"user_id", 10}});
    table(out, "plntbrand", {{"brand_cd", 10}, {"brand_nm", 100}, {"won_cd", 10}, {"user_id", 10}});
    table(out, "plntmeatin",
          {{"gong_nm", 100}, {"buy_ymd", 8}, {"item_cd", 10}, {"item_nm", 100}, {"accept_ymd", 8}, {"grade_cd", 10},
           {"grade_nm", 50}, {"kill_ymd", 8}, {"meat_no", 20}, {"class_cd", 30}, {"user_id", 10}});
    table(out, "plnt100",
          {{"mp_ymd", 8}, {"cust_cd", 10}, {"pum_cd", 10}, {"item_cd", 6}, {"item_nm", 100}, {"grade", 10},
           {"product", 2}, {"class_cd", 15}, {"lot_ymd_no", 30}, {"butcher_nm", 50}, {"buy_cust_nm", 50},
           {"ice_cd", 1}, {"purpose", 50}, {"wonsan", 50}, {"brand", 10}, {"pum_cd1", 10}});
    return out;
}

TfrmCommDown::TfrmCommDown(QWidget *owner)
    : CommTransferDialog(owner, QStringLiteral("frmCommDown"), QStringLiteral("자료받기"))
{
    auto *grid = new QGridLayout;
    const auto row = [&](int r, const char *chk, const QString &caption, QCheckBox *&box, QLabel *&panel,
                         QProgressBar *&gauge) {
        TransferDialog::kindRow(this, grid, r, r, QString::fromLatin1(chk), caption, QSize(140, TouchTarget), box, panel, gauge);
    };
    row(1, "Comm_Chk", QStringLiteral("공통자료"), Comm_Chk, Panel1, Gauge1);
    row(2, "Item_Chk", QStringLiteral("품명"), Item_Chk, Panel2, Gauge2);
    row(3, "Meat_Chk", QStringLiteral("작업지시서"), Meat_Chk, Panel3, Gauge3);
    row(4, "Cust_Chk", QStringLiteral("거래처"), Cust_Chk, Panel4, Gauge4);
    row(5, "Dae_Chk", QStringLiteral("제품코드"), Dae_Chk, Panel5, Gauge5);
    row(6, "Brand_Chk", QStringLiteral("브랜드"), Brand_Chk, Panel6, Gauge6);
    row(7, "MeatIn_Chk", QStringLiteral("지육구매"), MeatIn_Chk, Panel7, Gauge7);
    finishCreate(grid, QStringLiteral("자료받기"));
}

TfrmCommDown::~TfrmCommDown() = default;

void TfrmCommDown::Execute(QWidget *owner) { execModal<TfrmCommDown>(owner); }

void TfrmCommDown::FormCreate()
{
    edtMpYmd->setDate(QDate::currentDate());
    Meat_Chk->setChecked(true);
    if (WorkLine != QLatin1String("1")) {
        for (QCheckBox *b : {Comm_Chk, Item_Chk, Meat_Chk, Dae_Chk, Brand_Chk}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    }
}

void TfrmCommDown::DataDownLoadClick()
{
    const QList<QCheckBox *> boxes{Comm_Chk, Item_Chk, Meat_Chk, Cust_Chk, Dae_Chk, Brand_Chk, MeatIn_Chk};
    int chosen = 0;
    runTransfer(
        {Gauge1, Gauge2, Gauge3, Gauge4, Gauge5, Gauge6, Gauge7}, true,
        [&] {
            m_missed = false;
            using Receiver = void (TfrmCommDown::*)();
            static constexpr Receiver receivers[] = {
                &TfrmCommDown::ReceiveCommonCodes, &TfrmCommDown::ReceiveItems,      &TfrmCommDown::ReceiveWorkOrders,
                &TfrmCommDown::ReceiveCustomers,   &TfrmCommDown::ReceiveItemGroups, &TfrmCommDown::ReceiveBrands,
                &TfrmCommDown::ReceiveCarcassPurchases};
            for (QCheckBox *box : boxes)
                chosen += box->isChecked() ? 1 : 0;
            for (int i = 0; i < boxes.size(); ++i)
                if (boxes.at(i)->isChecked())
                    (this->*receivers[i])();
        },
        [&](bool dbFailureShown) {
            // The run ends with a word: complete, or that some of it did not come (a miss was told as it happened,
            // except an item group or customer kind the server failed, which passed silently). A database that
            // could not be written was told once, and that box is the word.
            if (dbFailureShown)
                return;
            if (chosen == 0)
                msg(QStringLiteral("받을 자료를 선택하십시오."));
            else if (m_missed)
                msg(QStringLiteral("자료받기를 마쳤습니다."), QStringLiteral("받지 못한 자료가 있습니다."));
            else
                msg(QStringLiteral("자료받기가 완료되었습니다."));
        });
}

bool TfrmCommDown::prepareBuffer()
{
    if (PrepareRequestBuffer(TMAX, 4096))
        return true;
    m_missed = true;
    return false;
}

bool TfrmCommDown::callService(const QString &service)
{
    if (TMAX->Call(service))
        return true;
    const int err = gettperrno();
    if (err == TPESVCFAIL || err == TPENOENT || err == TPESYSTEM)
        return false;
    throw CallBroken(TMAX->ErrorText.toStdString());
}

void TfrmCommDown::showCallFailure()
{
    m_missed = true;
    const QString text = TMAX->GetStr(QStringLiteral("STR200"), 0);
    msg(text.isEmpty() ? QStringLiteral("수신할 자료가 없습니다.") : text);
}

void TfrmCommDown::receive(const QList<QPair<QString, QVariant>> &puts, const QString &service, QProgressBar *gauge,
                           const QString &rowField, const QString &errorMessage, const RowWriter &write,
                           const std::function<bool(QString *error)> &finish)
{
    if (!prepareBuffer())
        return;
    for (const auto &[field, value] : puts)
        TransferDialog::putField(TMAX, field, value);
    QApplication::processEvents();
    if (!callService(service)) {
        showCallFailure();
        TMAX->FreeBuf();
        return;
    }
    writeRows(gauge, rowField, errorMessage, write, finish);
    TMAX->FreeBuf();
}

bool TfrmCommDown::writeRows(QProgressBar *gauge, const QString &rowField, const QString &errorMessage,
                             const RowWriter &write, const std::function<bool(QString *error)> &finish)
{
    const int rows = TMAX->Occurrences(rowField);
    if (rows <= 0)
        return true;
    // Range 0..rows (a range of 0..0 would show a busy bar for a single row); full after the last row.
    gauge->setRange(0, rows);
    gauge->setValue(0);
    DbTransaction tx;
    QString error;
    bool ok = tx.begin(&error);
    QElapsedTimer shown;
    shown.start();
    for (int i = 0; ok && i < rows; ++i) {
        ok = write(i, &error);
        gauge->setValue(i + 1);
        // The gauge moves while the rows go in. Inside the transaction no other handler may run (a timer's or a
        // port's statement would land in it): the gauge alone is painted, without the event loop.
        if (shown.elapsed() >= 100) {
            gauge->repaint();
            shown.restart();
        }
    }
    if (ok && finish)
        ok = finish(&error);  // rows the writer still holds
    if (ok)
        ok = tx.commit(&error);
    if (!ok) {
        m_missed = true;
        tx.rollback();
        TMAX->FreeBuf();
        msg(errorMessage, error);
        return false;
    }
    return true;
}

void TfrmCommDown::ReceiveCommonCodes()
{
    receive({{QStringLiteral("STR101"), QStringLiteral("99")},
             {QStringLiteral("STR100"), QStringLiteral("S10")}},
            QStringLiteral("CBZ101"), Gauge1, QStringLiteral("STR101"), MsgCommon, [this](int i, QString *error) {
        const auto s = [&](const char *f) { return TMAX->GetStr(QString::fromLatin1(f), i); };
        QVariantMap v{{"ds_head", s("STR101")},  {"cd_head", s("STR102")},  {"nm_head_s", s("STR105")},
                      {"nm_head_l", s("STR104")}, {"nm_head_e", s("INT106")}, {"remark1", s("INT107")},
                      {"remark2", s("DBL108")},   {"remark3", s("INT109")},   {"remark4", s("STR110")},
                      {"remark5", s("STR111")},   {"remark6", s("STR112")},   {"remark7", s("STR113")},
                      {"user_id", UserId}};
        if (!fitsAll("plntcomm", QStringLiteral("공통코드 %1-%2").arg(s("STR101"), s("STR102")), v, error))
            return false;
        return upsert(
            QStringLiteral("SELECT COUNT(*) FROM plntcomm WHERE ds_head = :ds_head AND cd_head = :cd_head"),
            QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_s, nm_head_l, nm_head_e, remark1, "
                           "remark2, remark3, remark4, remark5, remark6, remark7, ds_apply, dt_chg, dt_reg, "
                           "sys_user) VALUES (:ds_head, :cd_head, :nm_head_s, :nm_head_l, :nm_head_e, :remark1, "
                           ":remark2, :remark3, :remark4, :remark5, :remark6, :remark7, 'Y', sysdate(), sysdate(), "
                           ":user_id)"),
            QStringLiteral("UPDATE plntcomm SET nm_head_s = :nm_head_s, nm_head_l = :nm_head_l, "
                           "nm_head_e = :nm_head_e, remark1 = :remark1, remark2 = :remark2, remark3 = :remark3, "
                           "remark4 = :remark4, remark5 = :remark5, remark6 = :remark6, remark7 = :remark7, "
                           "ds_apply = 'Y', dt_chg = sysdate(), dt_reg = sysdate() "
                           "WHERE ds_head = :ds_head AND cd_head = :cd_head"),
            v, error);
    });
}

void TfrmCommDown::ReceiveItems()
{
    if (!prepareBuffer())
        return;
    bool first = true;
    for (int n : {1, 2, 3, 4, 5, 6, 9}) {
        Panel2->setText(QStringLiteral("품명[%1/9]").arg(n));
        Panel2->repaint();
        // Each group's request goes into an empty buffer, never after the previous group's reply.
        if (!first)
            TMAX->InitBuf();
        first = false;
        TMAX->PutStr(QStringLiteral("STR001"), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        TMAX->PutStr(QStringLiteral("STR002"), QStringLiteral("000001"));
        TMAX->PutStr(QStringLiteral("STR003"), QStringLiteral("999999"));
        TMAX->PutStr(QStringLiteral("STR004"), QStringLiteral("0"));
        TMAX->PutStr(QStringLiteral("STR100"), QStringLiteral("S01"));
        // A group the server failed is passed over without a message; the run's last word tells of it.
        if (!callService(QStringLiteral("CBG123"))) {
            m_missed = true;
            continue;
        }
        MasterWriter items(ItemLayout());
        const bool ok = writeRows(
            Gauge2, QStringLiteral("STR101"), MsgItems,
            [this, &items](int i, QString *error) {
                const auto s = [&](const char *f) { return TMAX->GetStr(QString::fromLatin1(f), i); };
                // In the order of ItemLayout's columns; numbers as sent, read exactly against their columns.
                return items.add({s("STR101"), s("STR108"), s("STR116"), s("STR102"), s("STR105"), s("STR103"),
                                  s("STR148"), s("STR109"), s("STR128"), s("INT119"),
                                  s("STR118"), s("STR110"), s("STR129"), s("STR112"), s("STR124"),
                                  s("DBL120"), s("STR121"), s("STR122"), s("STR123"), s("STR127"),
                                  s("STR132"), s("STR134"), s("STR133"), s("DBL136"), s("DBL142"),
                                  s("STR143"), s("DBL145"), s("DBL146"), s("STR144"),
                                  s("STR125") == QLatin1String("1") ? QStringLiteral("Y") : QStringLiteral("N"),
                                  UserId},
                                 error);
            },
            [&items](QString *error) { return items.flush(error); });
        if (!ok)
            return;  // the buffer is already freed; no later group is requested
    }
    TMAX->FreeBuf();
}

void TfrmCommDown::ReceiveWorkOrders()
{
    const QString ymd = MpYmd();
    WorkOrderWriter orders(Coop, ymd, UserId);
    receive({{QStringLiteral("INT050"), Coop.toInt()},
             {QStringLiteral("STR001"), ymd},
             {QStringLiteral("INT005"), 0},
             {QStringLiteral("INT006"), 9999},
             {QStringLiteral("STR100"), QStringLiteral("S08")}},
            QStringLiteral("CBS123"), Gauge3, QStringLiteral("STR101"), MsgOrders,
            [this, &orders](int i, QString *error) {
                const auto s = [&](const char *f) { return TMAX->GetStr(QString::fromLatin1(f), i); };
                const QString ice = s("STR122");
                // Numbers as sent, read exactly against their columns.
                return orders.add(
                    {s("STR102"), s("INT103"), s("INT104"), s("INT123"), s("STR116"), s("STR115"), s("STR113"),
                     s("STR114"), s("STR119"), s("STR105"), s("INT107"), s("INT108"),
                     s("DBL109"), Weight().dbValue(), s("STR117").left(15),
                     s("STR118"), s("STR120"), s("STR121"),
                     (ice == QLatin1String("01") || ice == QLatin1String("1")) ? QStringLiteral("1") : QStringLiteral("2"),
                     s("STR106"), s("STR124"), s("STR125"), s("STR126")},
                    error);
            },
            [&orders](QString *error) { return orders.flush(error); });
}

void TfrmCommDown::ReceiveCustomers()
{
    for (int k = 1; k <= 3; ++k) {
        if (!prepareBuffer())
            return;
        Panel4->setText(QStringLiteral("거래처[%1/3]").arg(k));
        Panel4->repaint();
        TMAX->PutInt(QStringLiteral("INT001"), Coop.toInt());
        TMAX->PutStr(QStringLiteral("STR002"), k == 3 ? QStringLiteral("0000") : QStringLiteral("0000000"));
        TMAX->PutStr(QStringLiteral("STR003"), k == 3 ? QStringLiteral("9999") : QStringLiteral("9999999"));
        TMAX->PutStr(QStringLiteral("STR100"), QStringLiteral("S0%1").arg(k));
        if (callService(QStringLiteral("CBG223_01"))) {
            const QString key = QString::number(k);
            MasterWriter customers(CustomerLayout());
            if (!writeRows(
                    Gauge4, QStringLiteral("STR101"), MsgCust,
                    [this, key, &customers](int i, QString *error) {
                        return customers.add({TMAX->GetStr(QStringLiteral("STR101"), i), key,
                                              TMAX->GetStr(QStringLiteral("STR102"), i),
                                              TMAX->GetStr(QStringLiteral("STR103"), i), UserId},
                                             error);
                    },
                    [&customers](QString *error) { return customers.flush(error); }))
                continue;  // the buffer is already freed; the next kind starts with a new one
        } else {
            m_missed = true;  // passed over without a message; the run's last word tells of it
        }
        TMAX->FreeBuf();
    }
}

void TfrmCommDown::ReceiveItemGroups()
{
    receive({{QStringLiteral("INT001"), Coop.toInt()},
             {QStringLiteral("STR002"), QStringLiteral("000001")},
             {QStringLiteral("STR003"), QStringLiteral("999999")},
             {QStringLiteral("STR100"), QStringLiteral("S01")}},
            QStringLiteral("CBG436_01"), Gauge5, QStringLiteral("STR101"), MsgItemGroups, [this](int i, QString *error) {
        QVariantMap v{{"dae_cd", TMAX->GetStr(QStringLiteral("STR101"), i)},
                      {"dae_no", TMAX->GetStr(QStringLiteral("STR102"), i)},
                      {"item_cd", TMAX->GetStr(QStringLiteral("STR103"), i)},
                      {"dae_gubun", TMAX->GetStr(QStringLiteral("STR104"), i)},
                      {"user_id", UserId}};
        if (!fitsAll("plntdaecd", QStringLiteral("제품코드 %1-%2").arg(v["dae_cd"].toString(), v["dae_no"].toString()), v,
                     error))
            return false;
        return upsert(
            QStringLiteral("SELECT COUNT(*) FROM plntdaecd WHERE dae_cd = :dae_cd AND dae_no = :dae_no"),
            QStringLiteral("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun, user_id, work_dt) "
                           "VALUES (:dae_cd, :dae_no, :item_cd, :dae_gubun, :user_id, sysdate())"),
            QStringLiteral("UPDATE plntdaecd SET item_cd = :item_cd, dae_gubun = :dae_gubun, user_id = :user_id, "
                           "work_dt = sysdate() WHERE dae_cd = :dae_cd AND dae_no = :dae_no"),
            v, error);
    });
}

void TfrmCommDown::ReceiveBrands()
{
    receive({{QStringLiteral("STR100"), QStringLiteral("S04")}}, QStringLiteral("CBG435"),
            Gauge6, QStringLiteral("STR101"), MsgBrands, [this](int i, QString *error) {
        QVariantMap v{{"brand_cd", TMAX->GetStr(QStringLiteral("STR101"), i)},
                      {"brand_nm", TMAX->GetStr(QStringLiteral("STR102"), i)},
                      {"won_cd", TMAX->GetStr(QStringLiteral("STR103"), i)},
                      {"user_id", UserId}};
        if (!fitsAll("plntbrand", QStringLiteral("브랜드 %1").arg(v["brand_cd"].toString()), v, error))
            return false;
        return upsert(
            QStringLiteral("SELECT COUNT(*) FROM plntbrand WHERE brand_cd = :brand_cd AND brand_nm = :brand_nm"),
            QStringLiteral("INSERT INTO plntbrand (brand_cd, brand_nm, won_cd, user_id, work_dt) "
                           "VALUES (:brand_cd, :brand_nm, :won_cd, :user_id, sysdate())"),
            QStringLiteral("UPDATE plntbrand SET won_cd = :won_cd, user_id = :user_id, work_dt = sysdate() "
                           "WHERE brand_cd = :brand_cd AND brand_nm = :brand_nm"),
            v, error);
    });
}

void TfrmCommDown::ReceiveCarcassPurchases()
{
    receive({{QStringLiteral("INT001"), Coop.toInt()},
             {QStringLiteral("STR002"), MpYmd()},
             {QStringLiteral("STR100"), QStringLiteral("S07")}},
            QStringLiteral("CBJ223"), Gauge7, QStringLiteral("STR102"), MsgCarcass, [this](int i, QString *error) {
        const auto s = [&](const char *f) { return TMAX->GetStr(QString::fromLatin1(f), i); };
        // Numbers as sent, read exactly against their columns.
        QVariantMap v{{"gong_cd", s("INT101")},
                      {"gong_nm", s("STR102")},
                      {"buy_ymd", s("STR103")},
                      {"item_cd", s("STR104")},
                      {"item_nm", s("STR105")},
                      {"accept_ymd", s("STR106")},
                      {"grade_cd", s("STR107")},
                      {"grade_nm", s("STR108")},
                      {"kill_ymd", s("STR109")},
                      {"meat_no", s("STR110")},
                      {"cnt_item", s("INT111")},
                      {"work_qty", s("DBL112")},
                      {"money1", s("DBL113")},
                      {"money2", s("DBL114")},
                      {"class_cd", s("STR115")},
                      {"user_id", UserId}};
        if (!fitsAll("plntmeatin", QStringLiteral("지육구매 %1").arg(s("STR110")), v, error))
            return false;
        return upsert(QStringLiteral("SELECT COUNT(*) FROM plntmeatin WHERE gong_cd = :gong_cd AND "
                                     "gong_nm = :gong_nm AND buy_ymd = :buy_ymd AND item_cd = :item_cd AND "
                                     "meat_no = :meat_no AND class_cd = :class_cd"),
                      QStringLiteral("INSERT INTO plntmeatin (gong_cd, gong_nm, buy_ymd, item_cd, item_nm, "
                                     "accept_ymd, grade_cd, grade_nm, kill_ymd, meat_no, cnt_item, work_qty, "
                                     "money1, money2, class_cd, in_yn, user_id, work_dt) VALUES (:gong_cd, "
                                     ":gong_nm, :buy_ymd, :item_cd, :item_nm, :accept_ymd, :grade_cd, :grade_nm, "
                                     ":kill_ymd, :meat_no, :cnt_item, :work_qty, :money1, :money2, :class_cd, 'N', "
                                     ":user_id, sysdate())"),
                      QString(), v, error);
    });
}
