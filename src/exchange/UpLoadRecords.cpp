/*
 * Reads each record kind's rows of the date into column maps with readRows and hands them, one at
 * a time, to a per-kind callback. The callback may skip a row, start a new request per work
 * number, or add one entry built for its place in the request. Requests tracks the space left in
 * the TMAX field buffer with putCost and calls the kind's service when a request is full. After
 * each accepted call it marks the rows that request carried, matching each on its key columns and
 * read mod_dt text. RecordKind holds each kind's statement, service, buffer size, messages and
 * marking, and sendRecords reports the result from the entries put and the unsent list.
 */
#include "common/DMF.h"
#include "common/MPLIB_Routines.h"
#include "exchange/CentralConnect.h"
#include "exchange/Fml.h"
#include "exchange/TransferDialog.h"
#include "exchange/UpLoad.h"
#include "exchange/UpLoad_p.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

// The shipping, purchase, foot-product, return and conversion records (senders 6 to 12): each reads its rows of
// the date and sends them through one run of requests (TfrmCommUp::Requests); what differs from kind to kind is
// a RecordKind and the entry each row gives.

using namespace UpLoadShared;

namespace {
// One field occurrence for the request buffer; the field's prefix (INT, DBL or anything else)
// decides its cost in putCost.
struct Put {
    QString field;
    QVariant value;
    int no;  // the number shown when this put fails
};
using Entry = QList<Put>;

// Bytes one occurrence takes in a field buffer (the buffer's own rule).
long putCost(const Put &p)
{
    // An INT costs 12 bytes and a DBL 16. Any other field costs 8 plus its UTF-8 bytes and a
    // terminator, rounded up to 4: "ABC" costs 12, five bytes cost 16 and an empty value 12.
    // Korean text counts 3 bytes per character.
    if (p.field.startsWith(QLatin1String("INT")))
        return 8 + 4;
    if (p.field.startsWith(QLatin1String("DBL")))
        return 8 + 8;
    return 8 + ((long(p.value.toString().toUtf8().size()) + 1 + 3) / 4) * 4;
}

// The rows of a statement, one map per row (column name -> value).
bool readRows(const QString &sql, const QVariantMap &values, QList<QVariantMap> *rows, QString *error)
{
    // rows is emptied first, so a failed read leaves it empty with the database's text in error.
    // Each map is keyed by the result's column names, aliases included; a name the result holds
    // twice keeps the later value.
    rows->clear();
    QSqlQuery q(Db::connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    bindAll(q, sql, values);
    if (!Db::exec(q)) {
        *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i)
            m.insert(rec.fieldName(i), q.value(i));
        rows->append(m);
    }
    return true;
}

// A missing column gives an empty string from str and 0 from num. tenth passes the weight through
// TruncToStep(10, …) and returns it in kilograms.
QString str(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); }
int num(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toInt(); }
Weight weight(const QVariantMap &row, const char *column) { return Weight::fromDb(row.value(QLatin1String(column))); }
double tenth(const QVariantMap &row, const char *column) { return TruncToStep(10, weight(row, column)).kg(); }

// Work-order line and user of a row: `alias` the row's table alias, joined on its own order columns.
QString orderJoin(const QString &alias, const QString &ymd, const QString &no, const QString &seq)
{
    // Ends in a space because callers place it right before WHERE. It uses the aliases o and u
    // that OrderColumns reads, so a statement using both must not give those aliases to anything
    // else.
    return QStringLiteral(" LEFT JOIN plnt100 o ON o.coop = %1.coop AND o.mp_ymd = %1.%2 AND o.mp_no = %1.%3 "
                          "AND o.mp_seq = %1.%4 LEFT JOIN plntuser u ON u.user_id = %1.user_id ")
        .arg(alias, ymd, no, seq);
}
// NULLs from a missing work-order line or user become empty strings. The buyer name is aliased
// o_buy_cust_nm to stay apart from a row column of the same name.
const QString OrderColumns = QStringLiteral(
    "COALESCE(o.purpose, '') AS purpose, COALESCE(o.wonsan, '') AS wonsan, COALESCE(o.brand, '') AS brand, "
    "COALESCE(o.pum_cd1, '') AS pum_cd1, COALESCE(o.buy_cust_nm, '') AS o_buy_cust_nm, "
    "COALESCE(u.user_nm, '') AS user_nm");
// Marking::stamp reads mod_dt_text, so each kind's select includes this for the alias of the table
// it marks.
const QString Stamp = QStringLiteral("COALESCE(CAST(%1.mod_dt AS TEXT), '') AS mod_dt_text");

// Carton item codes of imported purchases and the plant item sent for them.
QString plantItemOfCarton(const QString &carton)
{
    static const QList<QPair<QString, QStringList>> table{
        {QStringLiteral("143141"), {"33505", "32897", "72167", "72022"}},
        {QStringLiteral("143151"), {"33792", "22612", "72327", "72870"}},
        {QStringLiteral("143171"), {"35066", "35052", "72317", "72316"}},
        {QStringLiteral("144181"), {"22774", "32352", "22640", "72592", "72594", "91610", "03204", "18760"}},
        {QStringLiteral("144191"), {"72744", "72991"}},
        {QStringLiteral("143142"), {"00403"}},
        {QStringLiteral("143152"), {"00775", "00499", "09478"}},
        {QStringLiteral("143162"), {"00607"}},
        {QStringLiteral("143172"), {"00857"}},
        {QStringLiteral("144182"), {"00076", "28841", "01556"}},
        {QStringLiteral("144192"), {"00598", "00249", "00316"}}};
    // The first listed carton wins. A code in no list gives an empty string, and
    // SendImportPurchase then leaves STR010 out.
    for (const auto &e : table)
        if (e.second.contains(carton))
            return e.first;
    return QString();
}
}

// One sender's run of requests. Entries go into the current request; a request that cannot take the next
// entry is sent first and a new one started, so a day never stops at the size of one buffer. After each
// accepted call exactly the rows carried by that request are marked, in a transaction of their own.
class TfrmCommUp::Requests {
public:
    struct Marking {
        QString table;
        // Read from the row by these names and bound as :k_<column>. For plnt140 they become
        // :k_sale_ymd and :k_sale_no, so the select must return them under these names.
        QStringList keyColumns;
        QString extra;  // further conditions on the row (always with trans_yn 'N')

        // The row as it was read: its key and its last-change time, for a marking that touches it only while
        // unchanged.
        QVariantMap stamp(const QVariantMap &row) const
        {
            QVariantMap m;
            for (const QString &c : keyColumns)
                m.insert(QStringLiteral("k_") + c, row.value(c));
            m.insert(QStringLiteral("s_mod_dt"), row.value(QStringLiteral("mod_dt_text")).toString());
            return m;
        }
    };
    using Marks = QList<QPair<Marking, QVariantMap>>;

    // str100No is the number shown if the first entry's STR100 fails; putFailed and markFailed are
    // the messages for failed puts and failed markings.
    Requests(TfrmCommUp *dlg, QString service, int bufferSize, int str100No, QString putFailed, QString markFailed)
        : m_dlg(dlg), m_service(std::move(service)), m_size(bufferSize), m_str100No(str100No),
          m_putFailed(std::move(putFailed)), m_markFailed(std::move(markFailed))
    {
    }
    // A request still open when the sender returns early is freed and ended without being called.
    ~Requests() { end(); }

    // Counts the entries of requests already called plus those of the open one; sendRecords uses
    // it to tell whether any row gave an entry.
    int entriesPut() const { return m_sent + m_entries; }

    // Puts one entry, built for its place in the request (1, 2, ...); rows: the marks it carries.
    // False after the sender's message: the sender stops.
    bool add(const std::function<Entry(int place)> &build, const Marks &rows)
    {
        if (!m_open && !open())
            return false;
        Entry e = build(m_entries + 1);
        if (m_entries > 0 && !fits(e, false)) {
            if (!send() || !open())
                return false;
            e = build(1);
        }
        const bool first = m_entries == 0;
        for (const Put &p : e)
            if (!put(p))
                return false;
        if (first && !put({QStringLiteral("STR100"), QStringLiteral("I01"), m_str100No}))
            return false;
        ++m_entries;
        m_rows += rows;
        return true;
    }
    // One request per work number: a row of another work number than the open request's sends that request
    // first. False after the sender's message.
    bool newWorkNo(int workNo)
    {
        // m_workNo always follows the latest row given. Work numbers 5, 5, 7 send the request
        // holding the two entries of 5 when 7 arrives; with an empty request nothing is sent.
        const bool other = m_entries > 0 && workNo != m_workNo;
        m_workNo = workNo;
        return !other || send();
    }
    // Sends the open request when it holds an entry; false after the sender's message.
    bool send()
    {
        if (!m_open)
            return true;
        if (m_entries == 0) {
            end();
            return true;
        }
        // A failed call closes the request without marking any of its rows.
        if (!m_dlg->callOrFail(m_service)) {
            m_open = false;
            return false;
        }
        // m_sent grows even when the marking fails; the false result still stops the sender.
        const bool marked = mark();
        m_sent += m_entries;
        end();
        return marked;
    }
    // Ends the open request without sending it.
    void end()
    {
        if (m_open) {
            m_dlg->TMAX->FreeBuf();
            m_dlg->TMAX->EndCall();
        }
        m_open = false;
        m_entries = 0;
        m_rows.clear();
    }

private:
    // Prepares a buffer of m_size bytes. On failure the buffer is freed, the call ended, and the
    // request stays closed.
    bool open()
    {
        if (!PrepareRequestBuffer(m_dlg->TMAX, m_size)) {
            m_dlg->TMAX->FreeBuf();
            m_dlg->TMAX->EndCall();
            return false;
        }
        m_open = true;
        m_entries = 0;
        m_rows.clear();
        return true;
    }
    // Compares the buffer's used space plus the entry's summed putCost with its size. With 4000 of
    // 4096 bytes used, an entry needing 120 bytes does not fit.
    bool fits(const Entry &e, bool withStr100) const
    {
        auto *fb = reinterpret_cast<FBUF *>(m_dlg->TMAX->Buffer());
        long need = 0;
        for (const Put &p : e)
            need += putCost(p);
        if (withStr100)
            need += putCost({QStringLiteral("STR100"), QStringLiteral("I01"), 0});
        return fbget_fbused(fb) + need <= fbget_fbsize(fb);
    }
    // A negative putField result ends the request, freeing its buffer and dropping its marks, and
    // shows p.no with the put-failure message.
    bool put(const Put &p)
    {
        if (TransferDialog::putField(m_dlg->TMAX, p.field, p.value) >= 0)
            return true;
        end();
        putFailed(m_putFailed, p.no);
        return false;
    }
    // Builds one UPDATE per carried mark and runs them in one transaction. For general shipping
    // the statement ends "… = :s_mod_dt AND sale_ymd = :k_sale_ymd AND sale_no = :k_sale_no AND
    // gubun = '1'". A row changed since reading matches nothing and stays unsent.
    bool mark()
    {
        QList<QPair<QString, QVariantMap>> statements;
        for (const auto &[m, stamp] : std::as_const(m_rows)) {
            QString sql = QStringLiteral("UPDATE %1 SET trans_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() "
                                         "WHERE coop = :coop AND bill_gbn = '1' AND trans_yn = 'N' "
                                         "AND COALESCE(CAST(mod_dt AS TEXT), '') = :s_mod_dt")
                              .arg(m.table);
            for (const QString &c : m.keyColumns)
                sql += QStringLiteral(" AND %1 = :k_%1").arg(c);
            sql += m.extra;
            QVariantMap values = stamp;
            values.insert(QStringLiteral("coop"), Coop);
            values.insert(QStringLiteral("user_id"), UserId);
            statements.append({sql, values});
        }
        return runInOneTransaction(statements, m_markFailed);
    }

    TfrmCommUp *m_dlg;
    QString m_service;
    int m_size;
    int m_str100No;
    QString m_putFailed, m_markFailed;
    // m_open says whether a buffer is held. m_entries and m_rows describe only the open request,
    // and m_sent the entries of requests already called. m_workNo is the last work number given to
    // newWorkNo.
    bool m_open = false;
    int m_entries = 0;
    int m_sent = 0;
    int m_workNo = 0;
    Marks m_rows;
};

// What one kind of record does differently from the others, besides the entry each row gives.
struct TfrmCommUp::RecordKind {
    // When the kind's sender advises to include sent rows (the report at the end names every kind with nothing
    // to send, whichever this is).
    enum Nothing { Silent, WhenNoRows, WhenNoEntries };

    int kind;            // 6 to 12: tick box, gauge and caption
    QString readFailed;  // the rows could not be read
    QString sql;         // the rows of the date (:coop, :ymd)
    // The TMAX service each request of the kind is called with.
    QString service;
    // Passed to PrepareRequestBuffer for every request the kind opens.
    int bufferSize;
    int str100No;  // the number shown when the first entry's STR100 fails
    QString putFailed;
    QString markFailed;
    Requests::Marking marking;  // the rows an accepted request marks sent
    // Kinds 10 to 12 set it after construction.
    Nothing nothing = Silent;

    // The row's own mark, carried by its entry.
    Requests::Marks own(const QVariantMap &row) const { return {{marking, marking.stamp(row)}}; }
};

namespace {
// ConversionBuffer is far smaller than the others, so conversion requests fill after few entries
// and add's send-and-reopen path comes into play.
const int ShipBuffer = 2000000;
const int DomesticBuffer = 800000;
const int DayBuffer = 1000000;
const int ConversionBuffer = 4096;

// Shared by senders 6 and 7, which both mark plnt140.
const QString ShipMarkFailed = QStringLiteral("출고검수내역 전송완료 Update중 오류가 발생 하였습니다.");

// The columns a shipment entry takes from its row: the shipped part's or piece's.
struct ShipColumns {
    // Row-map keys, so each must match a column name or alias of the kind's select.
    const char *qty, *lot, *barcode, *box, *madeYmd, *madeNo;
};

// One entry of a shipment request (CBP123_01), general or military.
Entry shipmentEntry(const QVariantMap &r, const ShipColumns &c, int plant, const QString &saleYmd, int workNo,
                    const QString &custKind, int place)
{
    return Entry{{"INT001", plant, 1},
                 {"STR002", saleYmd, 2},
                 {"INT003", workNo, 3},
                 {"STR004", str(r, "cust_cd"), 4},
                 {"STR005", custKind, 4},
                 {"INT011", place, 5},
                 {"STR012", str(r, "item_cd"), 6},
                 {"STR013", str(r, "grade"), 7},
                 {"DBL014", 1.0, 8},
                 {"DBL015", tenth(r, c.qty), 9},
                 {"DBL016", 0.0, 10},
                 {"STR017", str(r, "wonsan"), 11},
                 {"STR018", str(r, "brand"), 12},
                 {"STR019", str(r, c.lot), 13},
                 {"STR020", str(r, c.barcode), 14},
                 {"STR021", str(r, c.box), 15},
                 {"STR022", str(r, c.madeYmd), 16},
                 {"INT023", num(r, c.madeNo), 17},
                 {"STR091", str(r, "user_id"), 18},
                 {"STR092", str(r, "user_nm"), 19}};
}
}

// Reads the kind's rows for Coop and MpYmd() and hands each to the row callback. The callback
// returns true to go on, whether or not it put an entry through req, or false once the sender has
// stopped. After the loop, the open request is sent and the kind reported sent when send returns
// true; earlier requests went out through add or newWorkNo along the way.
void TfrmCommUp::sendRecords(const RecordKind &k, const RecordRow &row)
{
    QList<QVariantMap> rows;
    QString error;
    if (!readRows(k.sql, {{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), MpYmd()}}, &rows, &error)) {
        msg(k.readFailed, error);
        return;
    }
    if (rows.isEmpty()) {
        nothingToSend(k.kind, k.nothing != RecordKind::Silent);
        return;
    }
    Requests req(this, k.service, k.bufferSize, k.str100No, k.putFailed, k.markFailed);
    QProgressBar *gauge = m_gauges[k.kind - 1];
    for (int i = 0; i < rows.size(); ++i) {
        progress(gauge, i, int(rows.size()));
        // The message has already been shown; req's destructor frees any request left open.
        if (!row(req, rows, i))
            return;
    }
    // Rows without an entry: those that say why are named as not sent; otherwise the kind had nothing to send.
    if (req.entriesPut() == 0) {
        if (k.nothing == RecordKind::WhenNoEntries)
            nothingToSend(k.kind);
        else if (m_unsent[k.kind - 1].isEmpty())
            nothingToSend(k.kind, false);
        else
            heldBack(k.kind);
        return;
    }
    if (req.send())
        sent(k.kind);
}

// Sender 6 sends general shipment rows (plnt140, gubun 1). Each is joined to the used part
// (work_yn 'Y') with the same barcode and the lowest mp_seq2, and the entry is built from that
// part. The shipment row is marked when its request is accepted.
void TfrmCommUp::SendGeneralShipping()
{
    const RecordKind k{
        6, QStringLiteral("일반 출고검수내역을 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT s.sale_ymd, s.sale_no, s.work_no, s.cust_cd, s.trans_yn AS s_trans_yn, %1, "
                       "p.mp_ymd AS p_mp_ymd, "
                       "p.mp_no AS p_mp_no, p.item_cd, p.grade, p.qty_item, p.class_cd, p.barcode AS p_barcode, "
                       "p.user_id, READITEMBAR(p.item_cd) AS itembar, %2 "
                       "FROM plnt140 s "
                       "LEFT JOIN plnt110 p ON p.coop = s.coop AND p.barcode = s.barcode AND p.bill_gbn = '1' "
                       "AND p.bar_gubun IN ('01', '02') AND p.gubun = '1' AND p.work_yn = 'Y' "
                       "AND p.mp_seq2 = (SELECT MIN(x.mp_seq2) FROM plnt110 x WHERE x.coop = s.coop "
                       "AND x.barcode = s.barcode AND x.bill_gbn = '1' AND x.bar_gubun IN ('01', '02') "
                       "AND x.gubun = '1' AND x.work_yn = 'Y') %3"
                       "WHERE s.coop = :coop AND s.bill_gbn = '1' AND s.gubun = '1' AND s.sale_ymd = :ymd%4 "
                       "ORDER BY s.work_no, s.item_cd, s.sale_no, p.mp_ymd, p.mp_no, p.mp_seq, p.mp_seq1")
            .arg(Stamp.arg(QStringLiteral("s")), OrderColumns, orderJoin("p", "mp_ymd", "mp_no", "mp_seq"),
                 unsentOnly("s")),
        QStringLiteral("CBP123_01"), ShipBuffer, 20, MsgSendFailed, ShipMarkFailed,
        {QStringLiteral("plnt140"), {"sale_ymd", "sale_no"}, QStringLiteral(" AND gubun = '1'")}};
    // p_barcode fills both the barcode and the box field (STR020 and STR021).
    const ShipColumns part{"qty_item", "class_cd", "p_barcode", "p_barcode", "p_mp_ymd", "p_mp_no"};
    // One part can be shipped once per shipment row; several parts with one barcode give one entry.
    QSet<QString> seen;
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        // Keyed by shipment date and number: with two parts joined to one shipment row, only the
        // first in the select's order gives an entry.
        const QString saleKey = str(r, "sale_ymd") + QLatin1Char('/') + str(r, "sale_no");
        if (seen.contains(saleKey))
            return true;
        if (r.value(QStringLiteral("p_barcode")).isNull()) {
            // No entry, and the row stays unsent: say so, unless an earlier upload sent it.
            if (str(r, "s_trans_yn") != QLatin1String("Y"))
                notSent(6, QStringLiteral("출고된 부분육 자료 없음"));
            return true;
        }
        seen.insert(saleKey);
        const int workNo = num(r, "work_no");
        // Called before add, so a new work number first sends the request of the previous one.
        if (!req.newWorkNo(workNo))
            return false;
        // Compared as text: a non-empty itembar with p_mp_ymd at or before the literal sends plant
        // code 1895 instead of plantCode().
        const bool early = !str(r, "itembar").isEmpty() && str(r, "p_mp_ymd") <= QLatin1String("20101108");
        return req.add(
            [&](int place) {
                return shipmentEntry(r, part, early ? 1895 : plantCode(), str(r, "sale_ymd"), workNo,
                                     QStringLiteral("20"), place);
            },
            k.own(r));
    });
}

// Sender 7 handles military shipment rows (plnt140, gubun 2), which are boxes. Each is joined by
// box barcode to every packed and delivered cut piece in it. Each piece gives one entry, and the
// box is marked with its last piece.
void TfrmCommUp::SendMilitaryShipping()
{
    const RecordKind k{
        7, QStringLiteral("군납 출고검수내역 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT s.sale_ymd AS raw_sale_ymd, s.sale_ymd, s.sale_no, s.work_no, s.cust_cd, %1, "
                       "s.send_back AS s_send_back, s.trans_yn AS s_trans_yn, COALESCE((SELECT MAX(b.part_barcode) FROM plnt122 b "
                       "WHERE b.coop = s.coop AND b.box_barcode = s.barcode AND b.bar_gubun IN ('07', '09')), '') "
                       "AS part_barcode, "
                       "c.item_cd, c.grade, c.work_qty, c.lot_ymd_no, c.barcode AS c_barcode, c.box_barcode, "
                       "c.chop_ymd, c.chop_no, c.user_id, %2 "
                       "FROM plnt140 s "
                       "LEFT JOIN plnt121 c ON c.coop = s.coop AND c.box_barcode = s.barcode AND c.bill_gbn = '1' "
                       "AND c.pack_yn = 'Y' AND c.delivery_yn = 'Y' AND c.bar_gubun IN ('06', '08') %3"
                       "WHERE s.coop = :coop AND s.bill_gbn = '1' AND s.gubun = '2' AND s.sale_ymd = :ymd%4 "
                       "ORDER BY s.work_no, s.item_cd, s.sale_no, c.chop_ymd, c.chop_no, c.chop_seq, "
                       "c.work_line, c.chop_seq1")
            .arg(Stamp.arg(QStringLiteral("s")), OrderColumns, orderJoin("c", "chop_ymd", "chop_no", "chop_seq"),
                 unsentOnly("s")),
        QStringLiteral("CBP123_01"), ShipBuffer, 20, MsgSendFailed, ShipMarkFailed,
        {QStringLiteral("plnt140"), {"sale_ymd", "sale_no"}, QStringLiteral(" AND gubun = '2'")}};
    const ShipColumns piece{"work_qty", "lot_ymd_no", "c_barcode", "box_barcode", "chop_ymd", "chop_no"};
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        if (r.value(QStringLiteral("c_barcode")).isNull()) {
            // A box without shipped cut pieces gives no entry and stays unsent: say why, unless an earlier upload
            // sent it.
            if (str(r, "s_trans_yn") == QLatin1String("Y"))
                return true;
            if (str(r, "s_send_back") == QLatin1String("Y"))
                notSent(7, QStringLiteral("반품됨"));
            else if (!str(r, "part_barcode").isEmpty())
                notSent(7, QStringLiteral("부산물 박스"));
            else
                notSent(7, QStringLiteral("출고된 세절 내역 없음"));
            return true;
        }
        const int workNo = num(r, "work_no");
        if (!req.newWorkNo(workNo))
            return false;
        // A four-character customer code sends customer kind 21, and any other code 20.
        const QString cust = str(r, "cust_cd");
        // The shipment row goes with the request that carries its box's last piece.
        const bool lastOfBox = i + 1 == rows.size() || str(rows.at(i + 1), "sale_ymd") != str(r, "sale_ymd")
                               || num(rows.at(i + 1), "sale_no") != num(r, "sale_no");
        // Rows of one box are adjacent, since they share every shipment column in the ORDER BY. A
        // box of three pieces gives two entries with no marks and a third carrying the box's mark;
        // if the sender stops before the third, the box stays unsent. STR002 takes raw_sale_ymd
        // untrimmed.
        return req.add(
            [&](int place) {
                return shipmentEntry(r, piece, plantCode(), r.value("raw_sale_ymd").toString(), workNo,
                                     cust.size() == 4 ? QStringLiteral("21") : QStringLiteral("20"), place);
            },
            lastOfBox ? k.own(r) : Requests::Marks());
    });
}

// Sender 8 sends inspected domestic purchases (plnt105, work_yn 'Y') of the date, one entry per
// row and one request per work number. Each row is marked by its date, number, sequence and
// barcode.
void TfrmCommUp::SendDomesticPurchase()
{
    const RecordKind k{
        8, QStringLiteral("구매검수내역 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT a.buy_ymd, a.buy_no, a.buy_seq, a.barcode, a.work_no, a.cust_cd, a.pum_cd, "
                       "a.item_cd, READPUM1('60', a.grade1) AS grade_cd, a.weg_item, a.danga, a.money, a.wonsan, "
                       "a.class_cd, a.tag_no, a.user_id, COALESCE(u.user_nm, '') AS user_nm, %1 "
                       "FROM plnt105 a LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.bill_gbn = '1' AND a.work_yn = 'Y' AND a.buy_ymd = :ymd%2 "
                       "ORDER BY a.work_no, a.buy_seq, a.buy_no, a.barcode")
            .arg(Stamp.arg(QStringLiteral("a")), unsentOnly("a")),
        QStringLiteral("CBJ223_01"), DomesticBuffer, 19, MsgSendFailed,
        QStringLiteral("구매검수내역 전송완료 Update중 오류가 발생 하였습니다."),
        {QStringLiteral("plnt105"), {"buy_ymd", "buy_no", "buy_seq", "barcode"}, QStringLiteral(" AND work_yn = 'Y'")}};
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        const int workNo = num(r, "work_no");
        if (!req.newWorkNo(workNo))
            return false;
        // The place is not sent, so an entry moved to a new request is rebuilt unchanged.
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "buy_ymd"), 2},
                         {"INT003", workNo, 3},
                         {"STR004", str(r, "cust_cd"), 4},
                         {"INT010", num(r, "buy_seq"), 5},
                         {"STR011", str(r, "pum_cd"), 6},
                         {"STR012", str(r, "item_cd"), 7},
                         {"STR013", str(r, "grade_cd"), 8},
                         {"DBL014", tenth(r, "weg_item"), 9},
                         {"DBL015", r.value("danga").toDouble(), 10},
                         {"DBL016", r.value("money").toDouble(), 11},
                         {"STR017", str(r, "wonsan"), 12},
                         {"STR018", QStringLiteral("10024"), 13},
                         {"STR019", str(r, "class_cd"), 14},
                         {"STR020", str(r, "barcode"), 15},
                         {"STR021", str(r, "tag_no"), 16},
                         {"STR091", str(r, "user_id"), 17},
                         {"STR092", str(r, "user_nm"), 18}};
        };
        return req.add(build, k.own(r));
    });
}

// Sender 9 sends import purchases (plnt106), one entry per group of like rows. The entry carries
// the group's row count, its weight sum cut by TruncToStep and, when mapped, a plant item; every
// row of the group is marked with that entry.
void TfrmCommUp::SendImportPurchase()
{
    const RecordKind k{
        9, QStringLiteral("구매검수내역(수입) 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT a.buy_ymd, a.buy_no, a.barcode, a.work_no, a.nation, a.class_cd, a.user_id, "
                       "a.item_cd, a.weg_item, COALESCE(u.user_nm, '') AS user_nm, %1 "
                       "FROM plnt106 a LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.bill_gbn = '1' AND a.buy_ymd = :ymd%2 "
                       "ORDER BY a.work_no, a.nation, a.class_cd, a.user_id, a.buy_no, a.barcode")
            .arg(Stamp.arg(QStringLiteral("a")), unsentOnly("a")),
        QStringLiteral("CBJ135_01"), DayBuffer, 10, MsgSendFailed,
        QStringLiteral("구매검수내역(수입) 전송완료 Update중 오류가 발생 하였습니다."),
        {QStringLiteral("plnt106"), {"buy_ymd", "buy_no", "barcode"}, QString()}};
    const auto groupKey = [](const QVariantMap &r) {
        return QStringList{str(r, "buy_ymd"), str(r, "work_no"), str(r, "nation"), str(r, "class_cd"),
                           str(r, "user_id")};
    };
    // One entry per group of rows alike in date, work number, nation, class and user, put at the group's first row.
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QStringList key = groupKey(rows.at(i));
        // The ORDER BY begins with work_no, nation, class_cd and user_id, and buy_ymd is fixed by
        // :ymd. A group's rows are therefore adjacent, and only its first row does the work.
        if (i > 0 && groupKey(rows.at(i - 1)) == key)
            return true;
        int end = i;
        Weight sum;
        QString item;
        Requests::Marks marks;
        // Three rows of 10.5, 11.2 and 9.8 kg give DBL004 3 and DBL005 from 31.5 kg. item ends as
        // the greatest code in string order, and that code is looked up in plantItemOfCarton.
        while (end < rows.size() && groupKey(rows.at(end)) == key) {
            sum += weight(rows.at(end), "weg_item");
            item = qMax(item, str(rows.at(end), "item_cd"));
            marks += k.own(rows.at(end));
            ++end;
        }
        const QVariantMap &r = rows.at(i);
        const QString plantItem = plantItemOfCarton(item);
        const auto build = [&](int) {
            Entry e{{"INT001", plantCode(), 1},
                    {"STR002", str(r, "buy_ymd"), 2},
                    {"INT003", num(r, "work_no"), 3},
                    {"DBL004", double(end - i), 4},
                    {"DBL005", TruncToStep(10, sum).kg(), 5},
                    {"STR006", str(r, "nation") == QLatin1String("93") ? QStringLiteral("26") : QStringLiteral("12"), 6},
                    {"STR007", str(r, "class_cd"), 7},
                    {"STR008", str(r, "user_id"), 8},
                    {"STR009", str(r, "user_nm"), 9}};
            if (!plantItem.isEmpty())
                e.append({"STR010", plantItem, 10});
            return e;
        };
        // There is no newWorkNo call here, so one request may hold groups of several work numbers.
        return req.add(build, marks);
    });
}

// Sender 10 sends parts with bar_gubun 16 and gubun 1: one entry per row with count 1 and the
// row's truncated weight, with no split by work number.
void TfrmCommUp::SendCowFoot()
{
    RecordKind k{
        10, QStringLiteral("우족전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT a.mp_ymd, a.mp_no, a.mp_seq, a.mp_seq1, a.mp_seq2, a.item_cd, a.grade, a.qty_item, "
                       "a.class_cd, a.barcode, a.user_id, %1, %2 FROM plnt110 a %3"
                       "WHERE a.coop = :coop AND a.mp_ymd = :ymd AND a.bill_gbn = '1' AND a.bar_gubun = '16' "
                       "AND a.gubun = '1'%4 ORDER BY a.mp_no, a.item_cd, a.mp_seq, a.mp_seq1, a.mp_seq2")
            .arg(Stamp.arg(QStringLiteral("a")), OrderColumns, orderJoin("a", "mp_ymd", "mp_no", "mp_seq"),
                 unsentOnly("a")),
        QStringLiteral("CBJ226_01"), DayBuffer, 20, MsgSendFailed, MsgMarkFailed,
        {QStringLiteral("plnt110"), {"mp_ymd", "mp_no", "mp_seq", "mp_seq1", "mp_seq2"},
         QStringLiteral(" AND gubun = '1' AND bar_gubun = '16'")}};
    k.nothing = RecordKind::WhenNoEntries;
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "mp_ymd"), 2},
                         {"STR091", str(r, "user_id"), 3},
                         {"STR092", str(r, "user_nm"), 4},
                         {"INT003", num(r, "mp_seq"), 5},
                         {"INT004", num(r, "mp_seq1"), 6},
                         {"STR005", str(r, "o_buy_cust_nm"), 7},
                         {"STR006", str(r, "item_cd"), 8},
                         {"STR007", str(r, "grade"), 9},
                         {"DBL008", 1.0, 10},
                         {"DBL009", tenth(r, "qty_item"), 11},
                         {"DBL010", 0.0, 12},
                         {"STR011", str(r, "wonsan"), 13},
                         {"STR012", str(r, "brand"), 14},
                         {"STR013", str(r, "class_cd"), 15},
                         {"STR014", str(r, "barcode"), 16},
                         {"STR015", str(r, "mp_ymd"), 17},
                         {"INT016", num(r, "mp_no"), 18}};
        };
        return req.add(build, k.own(r));
    });
}

// Sender 11 sends the date's returns (plnt200) with all their columns. The select has no
// unsentOnly, so sent rows are read too; they give no entry unless TransOkInclud is checked.
void TfrmCommUp::SendReturns()
{
    RecordKind k{
        11, QStringLiteral("반품내역 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT a.*, COALESCE(u.user_nm, '') AS user_nm, %1 FROM plnt200 a "
                       "LEFT JOIN plntuser u ON u.user_id = a.user_id "
                       "WHERE a.coop = :coop AND a.slip_ymd = :ymd AND a.bill_gbn = '1' "
                       "ORDER BY a.coop, a.slip_ymd, a.out_cust_cd, a.item_cd, a.slip_no")
            .arg(Stamp.arg(QStringLiteral("a"))),
        QStringLiteral("CBP229_01"), DayBuffer, 27, MsgSendFailed,
        QStringLiteral("반품내역 전송완료 Update중 오류가 발생 하였습니다."),
        {QStringLiteral("plnt200"), {"slip_ymd", "slip_no"}, QString()}};
    k.nothing = RecordKind::WhenNoEntries;
    // Entries are numbered by customer and item (group) and within it (place), sent rows included.
    int group = 1, place = 0;
    QString cust, item;
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        if (i == 0)
            cust = str(r, "out_cust_cd"), item = str(r, "item_cd");
        // With rows (C1, I1), (C1, I1), (C1, I2), (C2, I2) all put, group/place run 1/1, 1/2, 2/1,
        // 3/1.
        if (str(r, "out_cust_cd") != cust || str(r, "item_cd") != item)
            ++group, place = 1;
        else
            ++place;
        // The numbering above runs before this skip, so a skipped sent row still takes its place
        // number.
        if (!TransOkInclud->isChecked() && str(r, "trans_yn") == QLatin1String("Y"))
            return true;
        const QString gakong = str(r, "gakong_nm");
        // DBL008 is the weight as read, not passed through TruncToStep. STR011 takes class_cd for
        // gubun 1 and lot_ymd_no otherwise; STR006 sends item_cd untrimmed, and an empty gakong_nm
        // is replaced by the fixed name.
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "slip_ymd"), 2},
                         {"STR003", str(r, "out_cust_cd"), 3},
                         {"INT004", group, 4},
                         {"INT005", place, 5},
                         {"STR006", r.value("item_cd").toString(), 6},
                         {"INT007", 1, 7},
                         {"DBL008", weight(r, "qty_item").kg(), 8},
                         {"STR009", QStringLiteral("2301"), 9},
                         {"STR010", str(r, "brand"), 10},
                         {"STR011", str(r, "gubun") == QLatin1String("1") ? str(r, "class_cd") : str(r, "lot_ymd_no"), 11},
                         {"STR012", str(r, "mp_ymd"), 12},
                         {"INT013", num(r, "mp_no"), 13},
                         {"STR014", str(r, "sale_ymd"), 14},
                         {"INT015", num(r, "sale_no"), 15},
                         {"STR016", str(r, "butcher_nm"), 16},
                         {"STR017", gakong.isEmpty() ? QStringLiteral("새뫼가공소") : gakong, 17},
                         {"STR018", str(r, "buy_cust_nm"), 18},
                         {"STR019", str(r, "butcher_ymd"), 19},
                         {"STR020", str(r, "ice_cd"), 20},
                         {"INT021", num(r, "limit_day"), 21},
                         {"STR022", str(r, "limit_ymd"), 22},
                         {"STR023", str(r, "pack_ymd"), 23},
                         {"INT024", num(r, "pack_no"), 24},
                         {"STR091", str(r, "user_id"), 25},
                         {"STR092", str(r, "user_nm"), 26}};
        };
        if (!req.add(build, k.own(r)))
            return false;
        cust = str(r, "out_cust_cd");
        item = str(r, "item_cd");
        return true;
    });
}

// Sender 12 sends the date's conversions (plnt1000, recall_gubun 20). Each is joined to the part
// it converts (mp_seq2 0) and to the lot of the earliest work-order line with that part's class.
// They are sent with CBS225 in small requests.
void TfrmCommUp::SendConversions()
{
    RecordKind k{
        12, QStringLiteral("변환내역 전송중에 오류가 발생 하였습니다."),
        QStringLiteral("SELECT c.recall_ymd, c.recall_no, c.nitem_cd, %1, p.mp_ymd AS p_mp_ymd, p.mp_no AS p_mp_no, "
                       "p.item_cd, p.grade, p.class_cd, p.qty_item, p.barcode AS p_barcode, p.user_id, %2, "
                       "COALESCE((SELECT l.lot_ymd_no FROM plnt100 l WHERE l.coop = c.coop AND l.bill_gbn = '1' "
                       "AND l.class_cd = p.class_cd ORDER BY l.mp_ymd, l.mp_no, l.mp_seq LIMIT 1), '') AS lot "
                       "FROM plnt1000 c "
                       "LEFT JOIN plnt110 p ON p.coop = c.coop AND p.mp_ymd = c.mp_ymd AND p.mp_no = c.mp_no "
                       "AND p.mp_seq = c.mp_seq AND p.mp_seq1 = c.mp_seq1 AND p.mp_seq2 = 0 AND p.bill_gbn = '1' %3"
                       "WHERE c.coop = :coop AND c.recall_ymd = :ymd AND c.bill_gbn = '1' AND c.recall_gubun = '20'%4 "
                       "ORDER BY c.recall_no")
            .arg(Stamp.arg(QStringLiteral("c")), OrderColumns, orderJoin("p", "mp_ymd", "mp_no", "mp_seq"),
                 unsentOnly("c")),
        QStringLiteral("CBS225"), ConversionBuffer, 21, MsgCutPutFailed, MsgMarkFailed,
        {QStringLiteral("plnt1000"), {"recall_ymd", "recall_no"}, QStringLiteral(" AND recall_gubun = '20'")}};
    k.nothing = RecordKind::WhenNoRows;
    // Reset so each run numbers its entries from 1.
    SendSeq = 0;
    sendRecords(k, [&](Requests &req, const QList<QVariantMap> &rows, int i) {
        const QVariantMap &r = rows.at(i);
        if (r.value(QStringLiteral("p_barcode")).isNull())
            return true;  // the converted part is gone: no entry, the row stays unsent
        // Counted only for rows with a part, so INT005 numbers entries, not rows. It is taken
        // before add, so an entry rebuilt for a new request keeps its number.
        const int seq = ++SendSeq;
        const auto build = [&](int) {
            return Entry{{"INT001", plantCode(), 1},
                         {"STR002", str(r, "p_mp_ymd"), 2},
                         {"INT003", num(r, "p_mp_no"), 3},
                         {"STR004", str(r, "item_cd"), 4},
                         {"INT005", seq, 5},
                         {"STR006", str(r, "o_buy_cust_nm"), 6},
                         {"STR007", str(r, "purpose"), 7},
                         {"STR008", str(r, "wonsan"), 8},
                         {"STR009", str(r, "brand").isEmpty() ? QStringLiteral("10024") : str(r, "brand"), 9},
                         {"STR010", str(r, "pum_cd1"), 10},
                         {"STR011", QStringLiteral("01"), 11},
                         {"STR012", str(r, "grade"), 12},
                         {"STR013", str(r, "class_cd"), 13},
                         {"DBL014", 1.0, 14},
                         {"DBL015", tenth(r, "qty_item"), 15},
                         {"STR016", str(r, "p_barcode"), 16},
                         {"STR017", str(r, "nitem_cd"), 17},
                         {"STR018", r.value("lot").toString(), 18},
                         {"STR091", str(r, "user_id"), 19},
                         {"STR092", str(r, "user_nm"), 20}};
        };
        return req.add(build, k.own(r));
    });
}
