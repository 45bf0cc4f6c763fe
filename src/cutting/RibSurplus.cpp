/*
 * Reads and writes the rib surplus records behind the surplus screen: the open input-stock rows
 * (plnt111) of a day, the day's surplus parts (plnt110), the saving of a weighed part, the closing
 * of a row without a part, and the part's label. Both list readers build a statement with named
 * parameters and hand the result to readRows. readRows fills each SurplusListRow through a table
 * of column setters kept in the SELECT's order. Save closes the stock row, numbers the part under
 * a lock, builds its barcode and inserts the part, all in one transaction. It returns the key by
 * which PrintSurplusLabel then reads the label back. The station's WorkLine decides both the line
 * filter and the kind a part is saved with.
 */
#include "cutting/RibSurplus.h"
#include "common/DMF.h"
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/MPLIB.h"
#include "common/MPLIB_Routines.h"
#include "common/PartRow.h"
#include "common/ProductBarcode.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <span>

namespace {
// Ice code "1" reads 냉장 and "2" reads 냉동; any other code, blank included, gives an empty name.
QString iceName(const QString &ice)
{
    const QString t = ice.trimmed();
    return t == QLatin1String("1") ? QStringLiteral("냉장") : t == QLatin1String("2") ? QStringLiteral("냉동") : QString();
}

// Trimmed text as a number, or 0 when it is not one: " 7 " gives 7 and "A" gives 0.
int lineNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Binds each kind as its own parameter and returns the IN list of their names: {"05", "06"} adds
// k0 = "05" and k1 = "06" to v and returns "(:k0, :k1)".
QString kindsIn(const QStringList &kinds, QVariantMap &v)
{
    QStringList names;
    for (int i = 0; i < kinds.size(); ++i) {
        names << QStringLiteral(":k%1").arg(i);
        v.insert(QStringLiteral("k%1").arg(i), kinds[i]);
    }
    return QStringLiteral("(") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A column of a list's statement: where its value goes in the row.
using Column = void (*)(SurplusListRow &, const QVariant &);
// Setters for plain fields are picked by member pointer at compile time, so each table entry stays
// a plain function pointer.
template <QString SurplusListRow::*field>
void text(SurplusListRow &r, const QVariant &v) { r.*field = v.toString(); }
template <int SurplusListRow::*field>
void number(SurplusListRow &r, const QVariant &v) { r.*field = v.toInt(); }

void iceCd(SurplusListRow &r, const QVariant &v)
{
    r.iceCd = v.toString();
    r.iceNm = iceName(r.iceCd);
}
void qty(SurplusListRow &r, const QVariant &v) { r.qty = Weight::fromDb(v); }
void qtyUse(SurplusListRow &r, const QVariant &v) { r.qtyUse = Weight::fromDb(v); }
// Stock rows show the butcher date in the column that the parts list uses for its state.
void butcherYmd(SurplusListRow &r, const QVariant &v)
{
    r.butcherYmd = v.toString();
    r.butcherOrState = r.butcherYmd;
}
// In the parts list, work_yn "Y" shows 사용후 and anything else shows 사용전.
void partState(SurplusListRow &r, const QVariant &v)
{
    r.butcherOrState = v.toString().trimmed() == QLatin1String("Y") ? QStringLiteral("사용후") : QStringLiteral("사용전");
}

// The columns of the stock rows (plnt111) and of the surplus parts (plnt110), in their statements' order.
const Column StockColumns[] = {
    text<&SurplusListRow::livestock>, text<&SurplusListRow::itemNm>,  iceCd,
    qty,                              qtyUse,                         text<&SurplusListRow::gradeNm>,
    butcherYmd,                       number<&SurplusListRow::limitDay>, text<&SurplusListRow::workLine>,
    text<&SurplusListRow::limitYmd>,  text<&SurplusListRow::coop>,    text<&SurplusListRow::inYmd>,
    number<&SurplusListRow::inNo>,    text<&SurplusListRow::barcode>, text<&SurplusListRow::itemCd>,
    text<&SurplusListRow::mpYmd>,     number<&SurplusListRow::mpNo>,  text<&SurplusListRow::gubun>,
    text<&SurplusListRow::pumCd>,     text<&SurplusListRow::grade>,   text<&SurplusListRow::classCd>,
    number<&SurplusListRow::mpSeq>,   number<&SurplusListRow::mpSeq1>};
// As in StockColumns, the i-th setter takes the i-th selected column, so adding or moving a column
// in a SELECT needs the same change here. Parts have no used weight, input number or butcher date,
// so those fields stay unset.
const Column PartColumns[] = {
    text<&SurplusListRow::livestock>, text<&SurplusListRow::itemNm>,   iceCd,
    qty,                              text<&SurplusListRow::gradeNm>,  partState,
    number<&SurplusListRow::limitDay>, text<&SurplusListRow::workLine>, text<&SurplusListRow::limitYmd>,
    text<&SurplusListRow::coop>,      text<&SurplusListRow::barcode>,  text<&SurplusListRow::itemCd>,
    text<&SurplusListRow::mpYmd>,     number<&SurplusListRow::mpNo>,   text<&SurplusListRow::gubun>,
    text<&SurplusListRow::pumCd>,     text<&SurplusListRow::grade>,    text<&SurplusListRow::classCd>,
    number<&SurplusListRow::mpSeq>,   number<&SurplusListRow::mpSeq1>};

// Applies the setters by position: value i goes to columns[i], for every row the statement
// returns.
void readRows(Db::Statement &q, std::span<const Column> columns, QList<SurplusListRow> &rows)
{
    while (q.next()) {
        SurplusListRow r;
        int i = 0;
        for (Column c : columns)
            c(r, q.value(i++));
        rows << r;
    }
}

// Key of the input-stock row that the save and the completion close, trimmed so that padded codes
// still match.
StockRowKey stockKey(const SurplusListRow &row)
{
    return {row.coop.trimmed(), row.inYmd.trimmed(), row.inNo, row.barcode.trimmed(), row.itemCd.trimmed()};
}
}

namespace RibSurplus {

// Mode 1 takes kinds 05 and 06, mode 2 takes kind 08, and any other mode takes all three; the same
// kinds limit both the listing and the closing of a row.
QStringList StockKinds(int screenMode)
{
    if (screenMode == 1)
        return {QStringLiteral("05"), QStringLiteral("06")};
    if (screenMode == 2)
        return {QStringLiteral("08")};
    return {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("08")};
}

// Only billable (bill_gbn '1') unworked rows with stock left (qty_use > 0) of the coop and input
// day, ordered by input number.
bool ReadStock(const QString &ymd, const QString &lineFilter, int screenMode, QList<SurplusListRow> &rows,
               QString *error)
{
    rows.clear();
    QVariantMap v{{QStringLiteral("coop"), Coop}, {QStringLiteral("ymd"), ymd}};
    QString sql = QStringLiteral(
        "SELECT readlivestock(item_cd), readitem(item_cd), ice_cd, qty_item, qty_use, readpum('60', grade),"
        " butcher_ymd, limit_day, work_line, limit_ymd, coop, in_ymd, in_no, barcode, item_cd, mp_ymd, mp_no,"
        " gubun, pum_cd, grade, class_cd, mp_seq, mp_seq1 FROM plnt111 WHERE coop = :coop AND in_ymd = :ymd"
        " AND bill_gbn = '1' AND work_yn = 'N' AND qty_use > 0");
    if (WorkLine != QLatin1String("1")) {
        sql += QStringLiteral(" AND work_line = :line");
        v.insert(QStringLiteral("line"), lineNumber(lineFilter));
    }
    sql += QStringLiteral(" AND bar_gubun IN ") + kindsIn(StockKinds(screenMode), v) +
           QStringLiteral(" ORDER BY in_no");
    Db::Statement q(Db::connection());
    if (!Db::runNamed(q, sql, v, error))
        return false;
    readRows(q, StockColumns, rows);
    return true;
}

bool ReadSurplusParts(const QString &ymd, const QString &lineFilter, QList<SurplusListRow> &rows, QString *error)
{
    rows.clear();
    // work_dt falls on the day: from its midnight to the next.
    const QDate day = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
    // The range is half-open, so a part saved exactly at the next midnight belongs only to the
    // next day.
    QVariantMap v{{QStringLiteral("coop"), Coop},
                  {QStringLiteral("from"), day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                  {QStringLiteral("to"), day.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}};
    QString sql = QStringLiteral(
        "SELECT readlivestock(item_cd), readitem(item_cd), ice_cd, qty_item, readpum('60', grade), work_yn,"
        " limit_day, work_line, limit_ymd, coop, barcode, item_cd, mp_ymd, mp_no, gubun, pum_cd, grade, class_cd,"
        " mp_seq, mp_seq1 FROM plnt110 WHERE coop = :coop AND work_dt >= :from AND work_dt < :to"
        " AND bill_gbn = '1' AND bar_gubun = '15'");
    // Unlike ReadStock, the line filter here is the panel's trimmed text, not a number.
    if (WorkLine != QLatin1String("1")) {
        sql += QStringLiteral(" AND work_line = :line");
        v.insert(QStringLiteral("line"), lineFilter.trimmed());
    }
    sql += QStringLiteral(" ORDER BY work_dt, mp_ymd, mp_no, mp_seq, mp_seq1");
    Db::Statement q(Db::connection());
    if (!Db::runNamed(q, sql, v, error))
        return false;
    readRows(q, PartColumns, rows);
    return true;
}

// Refuses a weight of 0.1 kg or less before opening any transaction. Within one transaction it
// closes the stock row, numbers the part, builds its barcode and inserts the part; every refusal
// after the begin returns before the commit. The returned key carries the new sequence and the
// barcode for the label.
SaveResult Save(const SurplusListRow &row, Weight weight, const QString &makeYmd, int screenMode)
{
    SaveResult r;
    if (weight <= *Weight::parse(u"0.1")) {
        r.kind = SaveResult::TooLight;
        return r;
    }
    DbTransaction tx;
    if (!tx.begin(&r.engineText))
        return r;
    // The stock row must still be open: a row another station closed meanwhile records nothing.
    int changed = 0;
    // Closing first means two stations saving from the same row cannot both succeed: only the one
    // whose update changed exactly one row goes on.
    if (!CloseStockRow(tx.db(), stockKey(row), StockKinds(screenMode), QString(), UserId, &changed,
                       &r.engineText)) {
        r.kind = SaveResult::Failed;
        return r;
    }
    if (changed != 1) {
        r.kind = SaveResult::StockClosed;
        return r;
    }
    // The part's number among every part of its work-order line (any kind, cancelled ones too).
    const QVariantMap line{{QStringLiteral("coop"), Coop},
                           {QStringLiteral("ymd"), row.mpYmd.trimmed()},
                           {QStringLiteral("no"), row.mpNo},
                           {QStringLiteral("seq"), row.mpSeq}};
    // The same lock as the surplus screen's and the deboned-part save's, which number rows of the same date.
    if (!tx.lockScopes({PartNumbersLock(Coop, row.mpYmd.trimmed())}, &r.engineText)) {
        r.kind = SaveResult::NumberFailed;
        return r;
    }
    Db::Statement n(tx.db());
    // Under the lock the next number is one past the highest on the line: with parts 1 to 3 it is
    // 4, and with none COALESCE gives 0, so the part is 1.
    if (!Db::runNamed(
            n,
            QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :ymd"
                           " AND mp_no = :no AND mp_seq = :seq"),
            line, &r.engineText) ||
        !n.next()) {
        r.kind = SaveResult::NumberFailed;
        return r;
    }
    const int seq1 = n.value(0).toInt() + 1;
    // The barcode carries the work date, the new sequence, the station line, kind 15 and the
    // weight; a refusal passes its two message lines back to the screen.
    const BarcodeResult b = ProductBarcode(makeYmd, seq1, WorkLine, QStringLiteral("15"), row.itemCd, weight);
    if (!b.ok()) {
        r.kind = SaveResult::BarcodeRefused;
        r.line1 = b.line1;
        r.line2 = b.line2;
        return r;
    }
    Db::Statement ins(tx.db());
    QVariantMap v = line;
    v.insert(QStringLiteral("seq1"), seq1);
    v.insert(QStringLiteral("gubun"), row.gubun.trimmed());
    v.insert(QStringLiteral("item"), row.itemCd.trimmed());
    v.insert(QStringLiteral("barcode"), b.barcode);
    v.insert(QStringLiteral("line"), WorkLine);
    v.insert(QStringLiteral("pum"), row.pumCd.trimmed());
    v.insert(QStringLiteral("grade"), row.grade.trimmed());
    v.insert(QStringLiteral("ice"), row.iceCd.trimmed());
    v.insert(QStringLiteral("class"), row.classCd.trimmed());
    v.insert(QStringLiteral("qty"), weight.dbValue());
    v.insert(QStringLiteral("bal_ymd"), row.butcherYmd.trimmed());
    v.insert(QStringLiteral("limit_day"), row.limitDay);
    v.insert(QStringLiteral("limit_ymd"), row.limitYmd.trimmed());
    v.insert(QStringLiteral("kind"), WorkLine == QLatin1String("10") ? QStringLiteral("15") : QStringLiteral("13"));
    v.insert(QStringLiteral("user"), UserId);
    if (!Db::runNamed(
            ins,
            QStringLiteral(
                "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn,"
                " item_cd, barcode, work_line, meat_no, pum_cd, grade, ice_cd, class_cd, qty_item, bal_ymd,"
                " limit_day, limit_ymd, bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
                " VALUES (:coop, :ymd, :no, :seq, :seq1, 0, :gubun, '1', '1', :item, :barcode, :line, 0, :pum,"
                " :grade, :ice, :class, :qty, :bal_ymd, :limit_day, :limit_ymd, :kind, 'Y', 'N', 'N', '잉여처리',"
                " :user, sysdate())"),
            v, &r.engineText)) {
        r.kind = SaveResult::InsertFailed;
        return r;
    }
    if (!tx.commit(&r.engineText))
        return r;
    r.kind = SaveResult::Saved;
    // The key by which PrintSurplusLabel reads the part back; the barcode is included so that a
    // row with the same numbers but another barcode does not match.
    r.key = {row.mpYmd.trimmed(), row.mpNo, row.mpSeq, seq1, b.barcode};
    return r;
}

// Closes the row without a part and outside any transaction, with the remark 개별완료; no change means
// another station closed the row first.
CompleteResult Complete(const SurplusListRow &row, int screenMode, QString *error)
{
    int changed = 0;
    if (!CloseStockRow(Db::connection(), stockKey(row), StockKinds(screenMode), QStringLiteral("개별완료"), UserId,
                       &changed, error))
        return CompleteResult::Failed;
    return changed == 1 ? CompleteResult::Completed : CompleteResult::StockClosed;
}

// Reads the saved part back by its full key, looks up the part name, the item's dae_gubun and the
// trace names, and prints. A failed statement shows DB error 0009, and a missing part or species
// shows its own message. Either way it returns false and prints nothing.
bool PrintSurplusLabel(const PartKey &key, int copies)
{
    LoadLabelConfig();
    QString err;
    // A statement of the label; a failure is shown.
    auto read = [&err](Db::Statement &q, const QString &sql, const QVariantMap &values) {
        if (Db::runNamed(q, sql, values, &err))
            return true;
        ShowDbError(QStringLiteral("0009"), err);
        return false;
    };
    Db::Statement q(Db::connection());
    if (!read(q,
              QStringLiteral("SELECT barcode, readitem(item_cd), ice_cd, pum_cd, gubun, qty_item, bal_ymd, limit_ymd,"
                             " item_cd, class_cd FROM plnt110 WHERE coop = :coop AND mp_ymd = :ymd AND mp_no = :no"
                             " AND mp_seq = :seq AND mp_seq1 = :seq1 AND barcode = :barcode AND save_gubun = '1'"
                             " AND bill_gbn = '1'"),
              {{QStringLiteral("coop"), Coop},
               {QStringLiteral("ymd"), key.mpYmd},
               {QStringLiteral("no"), key.mpNo},
               {QStringLiteral("seq"), key.mpSeq},
               {QStringLiteral("seq1"), key.mpSeq1},
               {QStringLiteral("barcode"), key.barcode}}))
        return false;
    // Only a part saved with save_gubun and bill_gbn '1' matches, as Save inserts it.
    if (!q.next()) {
        ShowMsg(QStringLiteral("인쇄정보가 없습니다.[PLNT110]"), Qt::black, QStringLiteral("사무실에 문의 하십시오."),
                Qt::black);
        return false;
    }
    LabelValues l;
    l.Barcode = q.value(0).toString();
    l.ItemName = q.value(1).toString();
    l.IceName = iceName(q.value(2).toString());
    const QString pumCd = q.value(3).toString();
    l.Gubun = q.value(4).toString().trimmed();
    const Weight qty = Weight::fromDb(q.value(5));
    l.Weight = qty.toExactString();
    l.WeightSmall = l.Weight;
    l.MakeDate = q.value(6).toString();
    const QString itemCd = q.value(8).toString();
    l.ClassCd = q.value(9).toString();

    // The part name: the label species of a work order of this species, else its species name.
    Db::Statement p(Db::connection());
    const QVariantMap pv{{QStringLiteral("coop"), Coop}, {QStringLiteral("pum"), pumCd}};
    // The first work order of this species, by date and number, that has a pum_cd1 gives the name;
    // pum_cd1 <> '' skips orders without one.
    if (!read(p,
              QStringLiteral("SELECT readpum('10', pum_cd1) FROM plnt100 WHERE coop = :coop AND bill_gbn = '1'"
                             " AND pum_cd = :pum AND pum_cd1 <> '' ORDER BY mp_ymd, mp_no, mp_seq LIMIT 1"),
              pv))
        return false;
    if (p.next()) {
        l.PartName = p.value(0).toString();
    } else {
        Db::Statement s(Db::connection());
        // With no such order, the species' own name from its first work order is used; a species
        // with no work order at all stops the print.
        if (!read(s,
                  QStringLiteral("SELECT readpum('09', pum_cd) FROM plnt100 WHERE coop = :coop AND bill_gbn = '1'"
                                 " AND pum_cd = :pum ORDER BY mp_ymd, mp_no, mp_seq LIMIT 1"),
                  pv))
            return false;
        if (!s.next()) {
            ShowMsg(QStringLiteral("인쇄정보가 없습니다.[PLNT100]"), Qt::black, QStringLiteral("사무실에 문의 하십시오."),
                    Qt::black);
            return false;
        }
        l.PartName = s.value(0).toString();
    }
    Db::Statement d(Db::connection());
    if (!read(d, QStringLiteral("SELECT dae_gubun FROM plntdaecd WHERE item_cd = :item ORDER BY dae_cd LIMIT 1"),
              {{QStringLiteral("item"), itemCd}}))
        return false;
    // With no dae_gubun row for the item, DaeGubun stays empty.
    if (d.next())
        l.DaeGubun = d.value(0).toString();
    // A two-digit line and a two-digit sequence: line "10" with sequence 4 gives "10-04", and a
    // line that is not a number gives "00".
    l.LabelNo = QStringLiteral("%1-%2").arg(lineNumber(WorkLine), 2, 10, QLatin1Char('0'))
                    .arg(key.mpSeq1, 2, 10, QLatin1Char('0'));
    // The item code's second character decides the origin: "4" gives 수입육, and anything else,
    // including a code shorter than two characters, gives 국내산.
    l.Origin = itemCd.mid(1, 1) == QLatin1String("4") ? QStringLiteral("수입육") : QStringLiteral("국내산");
    const QString cls = l.ClassCd.trimmed();
    // Trace names are read only for gubun 1 with a real class code: not blank, not all zeros and
    // not a LOT code.
    if (l.Gubun == QLatin1String("1") && !cls.isEmpty() && cls != QLatin1String("000000000000") &&
        !cls.contains(QLatin1String("LOT")))
        GetLabelTraceByLot(key.mpYmd, key.mpNo, key.mpSeq, QStringLiteral("1"), l.TraceNames);
    // Zero or negative copies print one label.
    l.Copies = copies > 0 ? copies : 1;
    return PrintLabel(l);
}
}
