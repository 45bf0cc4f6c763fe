/*
 * Runs the surplus dialog. It lists either the day's input-stock rows (plnt111) or the day's
 * surplus records (plnt110), takes a weight from the scale port or keypad, and takes a TAG from
 * the RFID port. A surplus is saved by closing one stock row and inserting one record in a single
 * transaction. The load functions build their SQL from a SubMealQuery and read rows through column
 * tables whose order must match the SELECT lists. Every close, reopen and save puts the row's
 * expected state in its WHERE and treats anything but one changed row as already handled. The list
 * on screen is kept in Rows, which the buttons index by the grid's current row.
 */
#include "cutting/SubMeal.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "cutting/InputStock.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/Paths.h"
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/TagReuse.h"
#include "common/PartRow.h"
#include "common/TouchWidgets.h"
#include "deboning/StationDevices.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QVariantMap>
#include <span>

namespace {
using GridCells::cell;
using GridCells::thousands;
using ListGrid::iceName;

int numberOr0(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// On failure, writes the engine's failure text into error when one is given; callers show that
// text as the second message line.
bool exec(Db::Statement &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = Db::failureText(q.lastError());
    return false;
}

// Binds exactly the four placeholders StockKeySql names, so every statement that appends
// StockKeySql must call this too.
void bindStockKey(Db::Statement &q, const SubMealRow &s)
{
    Db::bind(q, QStringLiteral(":coop"), s.coop);
    Db::bind(q, QStringLiteral(":in_ymd"), s.in_ymd);
    Db::bind(q, QStringLiteral(":in_no"), s.in_no);
    Db::bind(q, QStringLiteral(":work_line"), s.work_line);
}

// The key of one input-stock row, limited to bill_gbn '1' as both loads are; each update appends
// its own state conditions after it.
const QString StockKeySql = QStringLiteral("coop = :coop AND in_ymd = :in_ymd AND in_no = :in_no"
                                           " AND work_line = :work_line AND bill_gbn = '1'");

// A column of a list's statement: where its value goes in the row.
using Column = void (*)(SubMealRow &, const QVariant &);
// Column setters: each instance converts one query value and writes it into one SubMealRow field,
// so a table of them reads a result row by position.
template <QString SubMealRow::*field>
void text(SubMealRow &r, const QVariant &v) { r.*field = v.toString(); }
template <int SubMealRow::*field>
void number(SubMealRow &r, const QVariant &v) { r.*field = v.toInt(); }
template <Weight SubMealRow::*field>
void weight(SubMealRow &r, const QVariant &v) { r.*field = Weight::fromDb(v); }

// The columns of the stock list (plnt111) and of the surplus records (plnt110), in their statements' order.
const Column StockColumns[] = {
    text<&SubMealRow::livestock>,   text<&SubMealRow::item_nm>,   text<&SubMealRow::ice_cd>,
    weight<&SubMealRow::qty_item>,  weight<&SubMealRow::qty_use>, text<&SubMealRow::grade_nm>,
    text<&SubMealRow::butcher_ymd>, number<&SubMealRow::limit_day>, number<&SubMealRow::work_line>,
    text<&SubMealRow::limit_ymd>,   text<&SubMealRow::coop>,      text<&SubMealRow::in_ymd>,
    number<&SubMealRow::in_no>,     text<&SubMealRow::barcode>,   text<&SubMealRow::item_cd>,
    text<&SubMealRow::mp_ymd>,      number<&SubMealRow::mp_no>,   text<&SubMealRow::gubun>,
    text<&SubMealRow::pum_cd>,      text<&SubMealRow::grade>,     text<&SubMealRow::class_cd>,
    number<&SubMealRow::mp_seq>,    number<&SubMealRow::mp_seq1>, text<&SubMealRow::rmk>,
    text<&SubMealRow::work_yn>,     number<&SubMealRow::change_no>, text<&SubMealRow::bar_gubun>};
// Twenty setters, one for each item of LoadSubMealRecords's SELECT list in order. Fields not
// listed here, such as in_ymd, in_no, qty_use, rmk and bar_gubun, stay as a default-built
// SubMealRow has them.
const Column RecordColumns[] = {
    text<&SubMealRow::livestock>,  text<&SubMealRow::item_nm>,     text<&SubMealRow::ice_cd>,
    weight<&SubMealRow::qty_item>, text<&SubMealRow::grade_nm>,    text<&SubMealRow::work_yn>,
    number<&SubMealRow::limit_day>, number<&SubMealRow::work_line>, text<&SubMealRow::limit_ymd>,
    text<&SubMealRow::coop>,       text<&SubMealRow::barcode>,     text<&SubMealRow::item_cd>,
    text<&SubMealRow::mp_ymd>,     number<&SubMealRow::mp_no>,     text<&SubMealRow::gubun>,
    text<&SubMealRow::pum_cd>,     text<&SubMealRow::grade>,       text<&SubMealRow::class_cd>,
    number<&SubMealRow::mp_seq>,   number<&SubMealRow::mp_seq1>};

// Runs a list's statement and reads its rows by the list's columns.
bool loadRows(QSqlDatabase db, const QString &sql, const QVariantMap &values, std::span<const Column> columns,
              QList<SubMealRow> *rows, QString *error)
{
    // HighPrecision keeps numeric columns at their stored precision rather than passing them
    // through double, so Weight::fromDb gets the decimal as stored.
    Db::Statement q(db, sql, QSql::HighPrecision);
    // Each key must be a placeholder in sql; both loads add :work_line to the map only when they
    // also add it to the WHERE.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        Db::bind(q, it.key(), it.value());
    if (!exec(q, error))
        return false;
    while (q.next()) {
        SubMealRow r;
        // Result column i goes to columns[i], so adding a SELECT item without its setter at the
        // same position shifts every later field.
        int i = 0;
        for (Column c : columns)
            c(r, q.value(i++));
        rows->append(r);
    }
    return true;
}

// The end of a stock row update that must change exactly that row: the outcome, with line1 when it did not.
SurplusOutcome changedOneRow(Db::Statement &u, const QString &line1)
{
    // Tells two failures apart: an engine error gets the fixed [0007] line with the engine text
    // beneath it, while zero or several changed rows get the caller's line1.
    SurplusOutcome out;
    QString err;
    if (!exec(u, &err)) {
        out.line1 = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]");
        out.line2 = err;
        return out;
    }
    // Each caller's WHERE requires the row's current state, so 0 rows means another station or an
    // earlier click has already closed or reopened that row.
    if (u.numRowsAffected() != 1) {
        out.line1 = line1;
        out.line2 = QStringLiteral("목록을 다시 확인하십시오.");
        return out;
    }
    out.ok = true;
    return out;
}
}

bool LoadSubMealStock(QSqlDatabase db, const SubMealQuery &query, QList<SubMealRow> *rows, QString *error)
{
    // Cleared first, so a failed run leaves the caller with no rows rather than the previous ones.
    rows->clear();
    QString sql = QStringLiteral(
        "SELECT COALESCE(readlivestock(item_cd), ''), COALESCE(readitem(item_cd), ''), ice_cd, qty_item, qty_use,"
        " COALESCE(readpum('60', grade), ''), butcher_ymd, limit_day, work_line, limit_ymd, coop, in_ymd, in_no,"
        " barcode, item_cd, mp_ymd, mp_no, gubun, pum_cd, grade, class_cd, mp_seq, mp_seq1, rmk, work_yn, change_no,"
        " bar_gubun FROM plnt111 WHERE coop = :coop AND in_ymd = :ymd AND bill_gbn = '1'"
        " AND bar_gubun IN ('05', '06', '08', '22')");
    // closedOnly lists only rows closed without a part, the rows RgrdDblClick can reopen;
    // otherwise only open rows are listed.
    sql += query.closedOnly ? QStringLiteral(" AND work_yn = 'Y' AND rmk = '개별완료'") : QStringLiteral(" AND work_yn = 'N'");
    // allLines drops the line filter; DispPlnt111 sets it when the station's own line is "1".
    if (!query.allLines)
        sql += QStringLiteral(" AND work_line = :work_line");
    sql += QStringLiteral(" ORDER BY in_no, work_line");
    QVariantMap values{{QStringLiteral(":coop"), query.coop}, {QStringLiteral(":ymd"), query.ymd}};
    if (!query.allLines)
        values.insert(QStringLiteral(":work_line"), numberOr0(query.lineText));
    return loadRows(db, sql, values, StockColumns, rows, error);
}

bool LoadSubMealRecords(QSqlDatabase db, const SubMealQuery &query, QList<SubMealRow> *rows, QString *error)
{
    rows->clear();
    QString sql = QStringLiteral(
        "SELECT COALESCE(readlivestock(item_cd), ''), COALESCE(readitem(item_cd), ''), ice_cd, qty_item,"
        " COALESCE(readpum('60', grade), ''), work_yn, limit_day, work_line, limit_ymd, coop, barcode, item_cd, mp_ymd,"
        " mp_no, gubun, pum_cd, grade, class_cd, mp_seq, mp_seq1 FROM plnt110"
        " WHERE coop = :coop AND work_dt >= :from AND work_dt < :to AND bill_gbn = '1'"
        " AND bar_gubun IN ('13', '15', '23')");
    if (!query.allLines)
        sql += QStringLiteral(" AND work_line = :work_line");
    sql += QStringLiteral(" ORDER BY work_dt, mp_ymd, mp_no, mp_seq, mp_seq1");
    // query.ymd is yyyyMMdd; a day D becomes the half-open range from D 00:00:00 up to but not
    // including D+1 00:00:00, and addDays carries month and year ends.
    const QDate day = QDate::fromString(query.ymd, QStringLiteral("yyyyMMdd"));
    QVariantMap values{{QStringLiteral(":coop"), query.coop},
                       {QStringLiteral(":from"), day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                       {QStringLiteral(":to"), day.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}};
    if (!query.allLines)
        values.insert(QStringLiteral(":work_line"), QString::number(numberOr0(query.lineText)));
    return loadRows(db, sql, values, RecordColumns, rows, error);
}

// Maps a TAG check to the two message lines shown for it. Line two is empty for OpenStock and
// carries the engine text for DbError. Free gives an empty list, whose value(0) and value(1)
// callers read as empty strings.
QStringList SurplusTagRefusal(TagUse use, const QString &engineText)
{
    switch (use) {
    case TagUse::OpenRecord:
        return {QStringLiteral("사용하고 있는 TAG입니다."), QStringLiteral("다른 TAG를 사용 하십시오.")};
    case TagUse::OpenStock:
        return {QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."), QString()};
    case TagUse::DbError:
        return {QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"), engineText};
    case TagUse::Free:
        break;
    }
    return {};
}

// The steps run in a fixed order inside one transaction: TAG lock, TAG check, stock-row close,
// number lock, next number, record insert, commit. Any failure returns before the commit, so a
// failed insert commits neither the insert nor the close of the stock row.
SurplusOutcome SaveSurplus(QSqlDatabase db, const SubMealRow &stock, const QString &tag, Weight weight,
                           const SurplusContext &ctx)
{
    SurplusOutcome out;
    // Fills out and returns a copy of it, so each early return carries its two lines and keeps
    // tagRefused as set at that point.
    auto failed = [&out](const QString &line1, const QString &line2) {
        out.ok = false;
        out.line1 = line1;
        out.line2 = line2;
        return out;
    };
    const QString dbError = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]");
    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return failed(dbError, err);
    // The TAG is tested again under a lock of its own: two stations giving one TAG at once record it once. Its lock
    // comes before the number's, in the order every TAG-giving save takes them.
    if (!LockTag(tx, ctx.coop, tag, &err))
        return failed(dbError, err);
    const TagUse use = CheckTagInUse(db, ctx.coop, tag, &err);
    // tagRefused is set only here, so a failure before this point reports it false and the click
    // handler reloads the list.
    out.tagRefused = use != TagUse::Free;
    if (out.tagRefused) {
        const QStringList lines = SurplusTagRefusal(use, err);
        return failed(lines.value(0), lines.value(1));
    }

    // The stock row is closed by this save only while it is still open.
    Db::Statement u(db, QStringLiteral("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y', trans_yn = 'N' WHERE ") +
                            StockKeySql +
                            QStringLiteral(" AND work_yn = 'N' AND barcode = :barcode AND item_cd = :item_cd"
                                           " AND qty_use > 0"));
    // The update also requires qty_use above 0 and the same barcode and item_cd. A row changed by
    // another station since the list was read matches nothing, and the save stops before taking a
    // number.
    bindStockKey(u, stock);
    Db::bind(u, QStringLiteral(":barcode"), stock.barcode);
    Db::bind(u, QStringLiteral(":item_cd"), stock.item_cd);
    if (!exec(u, &err))
        return failed(dbError, err);
    if (u.numRowsAffected() != 1)
        return failed(QStringLiteral("이미 정리된 투입재고입니다."), QStringLiteral("목록을 다시 확인하십시오."));

    // Last the record's number, under the lock the deboned-part save takes for the same order date (after the TAG's,
    // in the order every TAG-giving save takes them).
    if (!tx.lockScopes({PartNumbersLock(ctx.coop, stock.mp_ymd)}, &err))
        return failed(dbError, err);
    // mp_seq1 counts records within one coop, mp_ymd, mp_no and mp_seq. The next number is the
    // highest plus one: the first record for a key gets 1, and the one after 41 gets 42.
    Db::Statement n(db, QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 WHERE coop = :coop"
                                       " AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"));
    Db::bind(n, QStringLiteral(":coop"), ctx.coop);
    Db::bind(n, QStringLiteral(":mp_ymd"), stock.mp_ymd);
    Db::bind(n, QStringLiteral(":mp_no"), stock.mp_no);
    Db::bind(n, QStringLiteral(":mp_seq"), stock.mp_seq);
    if (!exec(n, &err) || !n.next())
        return failed(QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"), err);
    const int seq1 = n.value(0).toInt() + 1;
    // The number must fit four digits: a highest of 9999 gives 10000, which is refused before the
    // insert, and the stock row's close is not committed.
    if (seq1 >= 10000)
        return failed(QStringLiteral("작업번호가 4자리가 넘습니다."), QStringLiteral("작업번호"));

    Db::Statement i(db, QStringLiteral(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
        " work_line, meat_no, pum_cd, grade, ice_cd, qty_item, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun,"
        " bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
        " VALUES (:coop, :mp_ymd, :mp_no, :mp_seq, :mp_seq1, :gubun, '2', '1', :item_cd, :barcode, :work_line, 0,"
        " :pum_cd, :grade, :ice_cd, :qty, :bal_ymd, :limit_day, :limit_ymd, :class_cd, :bar_gubun, 'Y', 'N', 'N',"
        " '잉여처리', :user_id, sysdate())"));
    Db::bind(i, QStringLiteral(":coop"), ctx.coop);
    Db::bind(i, QStringLiteral(":mp_ymd"), stock.mp_ymd);
    Db::bind(i, QStringLiteral(":mp_no"), stock.mp_no);
    Db::bind(i, QStringLiteral(":mp_seq"), stock.mp_seq);
    Db::bind(i, QStringLiteral(":mp_seq1"), seq1);
    Db::bind(i, QStringLiteral(":gubun"), stock.gubun);
    Db::bind(i, QStringLiteral(":item_cd"), stock.item_cd);
    // The record's barcode is the TAG just read; the stock row keeps its own barcode.
    Db::bind(i, QStringLiteral(":barcode"), tag);
    // The record's line is the station's WorkLine, not the line text the list was filtered by.
    Db::bind(i, QStringLiteral(":work_line"), ctx.workLine);
    Db::bind(i, QStringLiteral(":pum_cd"), stock.pum_cd);
    Db::bind(i, QStringLiteral(":grade"), stock.grade);
    Db::bind(i, QStringLiteral(":ice_cd"), stock.ice_cd);
    // weight arrives already cut to 0.01 kg by btnSavePrintClick.
    Db::bind(i, QStringLiteral(":qty"), weight.dbValue());
    // The stock row's butcher date is stored as the record's bal_ymd.
    Db::bind(i, QStringLiteral(":bal_ymd"), stock.butcher_ymd);
    Db::bind(i, QStringLiteral(":limit_day"), stock.limit_day);
    Db::bind(i, QStringLiteral(":limit_ymd"), stock.limit_ymd);
    Db::bind(i, QStringLiteral(":class_cd"), stock.class_cd);
    // A stock row of kind 22 gives a record of kind 23, and every other stock kind gives 13; both
    // are among the kinds LoadSubMealRecords lists.
    Db::bind(i, QStringLiteral(":bar_gubun"),
                stock.bar_gubun == QLatin1String("22") ? QStringLiteral("23") : QStringLiteral("13"));
    Db::bind(i, QStringLiteral(":user_id"), ctx.userId);
    if (!exec(i, &err))
        return failed(QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"), err);
    if (!tx.commit(&err))
        return failed(dbError, err);
    // On success only ok and mpSeq1 are set; line1 and line2 stay empty.
    out.ok = true;
    out.mpSeq1 = seq1;
    return out;
}

// Closes an open stock row without a record. qty_use goes to 0 and rmk to the marker that the
// closedOnly view and RgrdDblClick look for. It is one statement without a transaction, and unlike
// SaveSurplus it does not require qty_use above 0.
SurplusOutcome CloseStockRow(QSqlDatabase db, const SubMealRow &stock, const QString &userId)
{
    Db::Statement u(db, QStringLiteral("UPDATE plnt111 SET work_yn = 'Y', trans_yn = 'N', rmk = '개별완료',"
                                       " qty_use = 0, mod_id = :user_id, mod_dt = sysdate() WHERE ") +
                            StockKeySql +
                            QStringLiteral(" AND work_yn = 'N' AND item_cd = :item_cd AND barcode = :barcode"));
    Db::bind(u, QStringLiteral(":user_id"), userId);
    bindStockKey(u, stock);
    Db::bind(u, QStringLiteral(":item_cd"), stock.item_cd);
    Db::bind(u, QStringLiteral(":barcode"), stock.barcode);
    return changedOneRow(u, QStringLiteral("이미 정리된 투입재고입니다."));
}

// Returns a row closed with nothing left to use, giving it the remaining weight and adding one to
// change_no. The key adds gubun instead of barcode and item_cd. The row must still be closed with
// qty_use 0, so a second reopen of the same row changes nothing and is reported.
SurplusOutcome ReopenStockRow(QSqlDatabase db, const SubMealRow &stock, Weight remaining)
{
    Db::Statement u(db, QStringLiteral("UPDATE plnt111 SET qty_use = :qty, work_yn = 'N', change_dt = sysdate(),"
                                       " change_no = change_no + 1, trans_yn = 'N' WHERE ") +
                            StockKeySql + QStringLiteral(" AND gubun = :gubun AND work_yn = 'Y' AND qty_use = 0"));
    Db::bind(u, QStringLiteral(":qty"), remaining.dbValue());
    bindStockKey(u, stock);
    Db::bind(u, QStringLiteral(":gubun"), stock.gubun);
    return changedOneRow(u, QStringLiteral("이미 재생된 투입재고입니다."));
}

// Builds the widgets and layout, wires every button, port and grid signal, then restores stored
// column widths. Dates, the list and the ports are left to FormShow.
TfrmSubMeal::TfrmSubMeal(QWidget *owner) : QDialog(owner), m_asm(new ScaleAssembler(true))
{
    setObjectName(QStringLiteral("frmSubMeal"));
    setWindowTitle(QStringLiteral("잉여정리"));
    QFont f = StationFont(18);
    setFont(f);
    resize(1000, 720);

    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {90, 56});
    };
    auto panel = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(56);
        return l;
    };
    auto check = [this](const char *name, const QString &caption) {
        auto *c = new TouchCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumHeight(56);
        return c;
    };
    btnMakeDt = button("btnMakeDt", QStringLiteral("작업일자"));
    edtMakeDt = panel("edtMakeDt", QString());
    SpeedButton1 = button("SpeedButton1", QStringLiteral("라인"));
    Work_Line_Panel = panel("Work_Line_Panel", QString());
    btWt = button("btWt", QStringLiteral("중량"));
    edtWt = panel("edtWt", QStringLiteral("0.00"));
    // The tooltip holds the exact weight and the caption the shown one; the save reads the
    // tooltip, so both start at zero.
    edtWt->setToolTip(QStringLiteral("0"));
    edtWt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = f;
    big.setPixelSize(28);
    edtWt->setFont(big);
    Panel13 = button("Panel13", QStringLiteral("TAG번호"));
    TagNo_Edit = new QLineEdit(this);
    TagNo_Edit->setObjectName(QStringLiteral("TagNo_Edit"));
    // Read-only: the TAG arrives from the RFID port or through CompleteTagNo behind Panel13, never
    // by typing.
    TagNo_Edit->setReadOnly(true);
    TagNo_Edit->setMinimumHeight(56);
    CheckBox1 = check("CheckBox1", QStringLiteral("자료열람"));
    Complete_Chk = check("Complete_Chk", QStringLiteral("TAG 재생"));
    // Stays disabled until FormShow finds the station on line "1".
    Complete_Chk->setEnabled(false);

    auto *top = new QGridLayout;
    top->addWidget(btnMakeDt, 0, 0);
    top->addWidget(edtMakeDt, 0, 1);
    top->addWidget(SpeedButton1, 0, 2);
    top->addWidget(Work_Line_Panel, 0, 3);
    top->addWidget(CheckBox1, 0, 4);
    top->addWidget(Complete_Chk, 0, 5);
    top->addWidget(Panel13, 1, 0);
    top->addWidget(TagNo_Edit, 1, 1, 1, 2);
    top->addWidget(btWt, 1, 3);
    top->addWidget(edtWt, 1, 4, 1, 2);

    Rgrd = ListGrid::grid(this, "Rgrd",
                          InputStockTitles(QStringLiteral("계체식별번호"))
                              << QStringLiteral("비고") << QStringLiteral("상태") << QStringLiteral("change_no")
                              << QStringLiteral("bar_gubun") << QStringLiteral("순번"));
    // From C_Coop on, every column except the TAG number is hidden; fill later shows C_ClassCd,
    // C_Rmk and C_State on the office line.
    for (int c = C_Coop; c < C_Cols; ++c)
        Rgrd->setColumnHidden(c, c != C_Tag);

    btnFirst = button("btnFirst", QStringLiteral("UP"));
    btnPre = button("btnPre", QStringLiteral("이전"));
    btnNext = button("btnNext", QStringLiteral("다음"));
    btnLast = button("btnLast", QStringLiteral("DOWN"));
    btnSavePrint = button("btnSavePrint", QStringLiteral("저장"));
    OneComplite = button("OneComplite", QStringLiteral("완료"));
    btnClose = button("btnClose", QStringLiteral("종  료"));
    auto *bottom = ListGrid::buttonBar({btnFirst, btnPre, btnNext, btnLast}, {btnSavePrint, OneComplite, btnClose});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(bottom);

    ComPortWt = new SerialPort(this);
    ComPortWt->setObjectName(QStringLiteral("ComPortWt"));
    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));

    connect(btnMakeDt, &QPushButton::clicked, this, &TfrmSubMeal::btnMakeDtClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmSubMeal::SpeedButton1Click);
    connect(btWt, &QPushButton::clicked, this, &TfrmSubMeal::btWtClick);
    connect(Panel13, &QPushButton::clicked, this, &TfrmSubMeal::Panel13Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmSubMeal::CheckBox1Click);
    connect(Complete_Chk, &QCheckBox::clicked, this, &TfrmSubMeal::Complete_ChkClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmSubMeal::btnSavePrintClick);
    connect(OneComplite, &QPushButton::clicked, this, &TfrmSubMeal::OneCompliteClick);
    // Closing goes through reject, which reaches done, where the ports are released.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, &TfrmSubMeal::RgrdDblClick);
    // UP and DOWN move ten rows at a time; the other two buttons move one row.
    connect(btnFirst, &QPushButton::clicked, this, [this] { scroll(-10); });
    connect(btnPre, &QPushButton::clicked, this, [this] { scroll(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { scroll(1); });
    connect(btnLast, &QPushButton::clicked, this, [this] { scroll(10); });
    connect(ComPortWt, &SerialPort::RxChar, this, &TfrmSubMeal::ComPortWtRxChar);
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmSubMeal::ComPortTAGRxChar);
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmSubMeal::RgrdColumnWidthChange);

    Rgrd->setColumnWidth(13, 128);  // TAG 번호: no stored width
    ListGrid::loadWidths(Rgrd, 12, 9);
    m_layoutReady = true;
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

// m_asm is created with new in the constructor and deleted here with the dialog.
TfrmSubMeal::~TfrmSubMeal() { delete m_asm; }

void TfrmSubMeal::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_firstShow.shown();
}

// Resets the work date to today and the line panel to the station's WorkLine, and loads the open
// stock. Then it opens the scale port from the program's ini file and, when RFID is in use, sets
// up the TAG port. A message about the scale port does not stop the form, since the list is
// already loaded.
void TfrmSubMeal::FormShow()
{
    MakeDt = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    edtMakeDt->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Work_Line_Panel->setText(WorkLine);
    // The same test decides allLines in both queries, so only line "1" sees all lines and can
    // reopen rows.
    Complete_Chk->setEnabled(WorkLine == QLatin1String("1"));
    DispPlnt111();
    // The scale's settings come from Kalvor.ini beside the program, as every other setting.
    ComPortWt->Close();
    if (!ReadScalePortSettings(*ComPortWt, ProgramIniPath()))
        ShowMsg(QStringLiteral("통신 설정을 먼저 하십시요!"), Qt::black);
    else if (!ComPortWt->Open() || !ComPortWt->Connected())
        ShowMsg(QStringLiteral("저울 Com Port를 확인하십시요!"), Qt::red, QStringLiteral("Serial Port를 확인하십시오."));
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
}

void TfrmSubMeal::done(int r)
{
    // The reader is stopped only while its port is still connected, and before both ports are
    // closed.
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortWt->Close();
    ComPortTAG->Close();
    QDialog::done(r);
}

// Replaces Rows and the grid rows together, so a grid row number is an index into Rows. Record
// rows blank the stock-only columns and show the used state where stock rows show the butcher
// date; the last column is left blank for every row.
void TfrmSubMeal::fill(const QList<SubMealRow> &rows, bool records)
{
    Rows = rows;
    Rgrd->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const SubMealRow &s = rows[r];
        const QString stateName = s.work_yn == QLatin1String("Y") ? QStringLiteral("완료") : QStringLiteral("작업중");
        const QStringList texts = {
            s.livestock,
            s.item_nm,
            iceName(s.ice_cd),
            thousands(s.qty_item.toString(2)),
            records ? QString() : thousands(s.qty_use.toString(2)),
            s.grade_nm,
            records ? (s.work_yn == QLatin1String("Y") ? QStringLiteral("사용후") : QStringLiteral("사용전")) : s.butcher_ymd,
            QString::number(s.limit_day),
            QString::number(s.work_line),
            s.limit_ymd,
            s.coop,
            records ? QString() : s.in_ymd,
            records ? QString() : QString::number(s.in_no),
            s.barcode,
            s.item_cd,
            s.mp_ymd,
            QString::number(s.mp_no),
            s.ice_cd,
            s.gubun,
            s.pum_cd,
            s.grade,
            records ? QString() : s.butcher_ymd,
            s.class_cd,
            QString::number(s.mp_seq),
            QString::number(s.mp_seq1),
            records ? QString() : s.rmk,
            records ? QString() : stateName,
            records ? QString() : QString::number(s.change_no),
            records ? QString() : s.bar_gubun,
            QString()};
        for (int c = 0; c < C_Cols; ++c)
            Rgrd->setItem(r, c, cell(texts[c]));
    }
    // Class, remark and state columns appear only on line "1" and only for stock rows.
    const bool office = WorkLine == QLatin1String("1") && !records;
    for (int c : {C_ClassCd, C_Rmk, C_State})
        Rgrd->setColumnHidden(c, !office);
    // Selecting the first row gives the buttons a current row; an empty list leaves none, and the
    // move buttons are disabled.
    if (!rows.isEmpty())
        Rgrd->setCurrentCell(0, 0);
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        b->setEnabled(!rows.isEmpty());
    Rgrd->setFocus();
}

void TfrmSubMeal::DispPlnt111()
{
    // Every reload clears the weight, so a weight taken for one row is not saved against another
    // after the list changes.
    setWeight(QStringLiteral("0"));
    SubMealQuery q{Coop, MakeDt, Work_Line_Panel->text(), WorkLine == QLatin1String("1"), Complete_Chk->isChecked()};
    QList<SubMealRow> rows;
    QString err;
    if (!LoadSubMealStock(Db::connection(), q, &rows, &err)) {
        // On failure the grid is emptied, so the buttons cannot act on rows from an earlier read.
        fill({}, false);
        ShowMsg(QStringLiteral("자료조회 오류입니다! 확인하세요!! -- [0038]"), Qt::black, err);
        return;
    }
    fill(rows, false);
}

void TfrmSubMeal::DispPlnt110()
{
    setWeight(QStringLiteral("0"));
    SubMealQuery q{Coop, MakeDt, Work_Line_Panel->text(), WorkLine == QLatin1String("1"), false};
    QList<SubMealRow> rows;
    QString err;
    if (!LoadSubMealRecords(Db::connection(), q, &rows, &err)) {
        fill({}, true);
        ShowMsg(QStringLiteral("자료조회 오류입니다! 확인하세요!! -- [0038]"), Qt::black, err);
        return;
    }
    fill(rows, true);
}

// Reloads whichever list the data-view box selects.
void TfrmSubMeal::edtMakeDtCloseUp()
{
    if (CheckBox1->isChecked())
        DispPlnt110();
    else
        DispPlnt111();
}

void TfrmSubMeal::btnMakeDtClick()
{
    // The keypad entry must be yyyyMMdd; an entry that does not parse keeps the previous date, and
    // the stock list is reloaded either way.
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    const QDate d = QDate::fromString(r.trimmed(), QStringLiteral("yyyyMMdd"));
    if (d.isValid()) {
        MakeDt = d.toString(QStringLiteral("yyyyMMdd"));
        edtMakeDt->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
    }
    DispPlnt111();
}

void TfrmSubMeal::SpeedButton1Click()
{
    // Any keypad text becomes the line filter: numberOr0 reads it for the query, while lineMatches
    // compares it as text with each row's line.
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    Work_Line_Panel->setText(r.trimmed());
    DispPlnt111();
}

void TfrmSubMeal::setWeight(const QString &text)
{
    // The hint keeps the weight as taken; the caption shows it cut to 0.01 kg, as the save stores it.
    const auto w = Weight::parseTaken(text.trimmed());
    // An entry that does not parse shows 0.00 with a tooltip of 0, which a save then refuses as
    // too light.
    const Weight taken = w ? *w : Weight();
    edtWt->setText(thousands(taken.cutTo10g().toString(2)));
    edtWt->setToolTip(w ? taken.toExactString() : QStringLiteral("0"));
}

void TfrmSubMeal::btWtClick()
{
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    setWeight(r);
}

void TfrmSubMeal::Panel13Click() { CompleteTagNo(TagNo_Edit, this); }

// Records view hides save and close, which act only on stock rows, and unticks reopen view, which
// applies only to stock.
void TfrmSubMeal::CheckBox1Click()
{
    const bool records = CheckBox1->isChecked();
    btnSavePrint->setVisible(!records);
    OneComplite->setVisible(!records);
    if (records) {
        Complete_Chk->setChecked(false);
        DispPlnt110();
    } else {
        DispPlnt111();
    }
}

// Ticking reopen view leaves records view and brings back the save and close buttons before the
// reload.
void TfrmSubMeal::Complete_ChkClick()
{
    if (Complete_Chk->isChecked() && CheckBox1->isChecked()) {
        CheckBox1->setChecked(false);
        btnSavePrint->setVisible(true);
        OneComplite->setVisible(true);
    }
    edtMakeDtCloseUp();
}

bool TfrmSubMeal::lineMatches(int row) const
{
    if (row < 0 || row >= Rows.size())
        return false;
    return QString::number(Rows[row].work_line) == Work_Line_Panel->text().trimmed();
}

// Checks in order: a row on the panel's line, a TAG read, a weight above 100 g. Only then does it
// save. After a save, or any failure other than a TAG refusal, the list is reloaded and the TAG
// cleared.
void TfrmSubMeal::btnSavePrintClick()
{
    const int row = Rgrd->currentRow();
    if (!lineMatches(row)) {
        ShowMsg(QStringLiteral("작업라인이 틀립니다."), Qt::black);
        return;
    }
    const SubMealRow stock = Rows[row];
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 읽어 주십시오."), Qt::black);
        return;
    }
    // Reads the exact taken value from the tooltip and cuts it to 0.01 kg as the caption shows, so
    // 12.347 kg is saved as 12.34.
    const auto w = Weight::parseTaken(edtWt->toolTip().trimmed());
    const Weight weight = w ? w->cutTo10g() : Weight();
    // Exactly 100 g is still too light: 0.10 kg is refused and 0.11 kg goes on to the save.
    if (weight <= Weight::fromGrams(100)) {
        // The TAG comes first: a TAG that may not be given is told as such and stays in the field. The look is
        // made on this refusal only; a save checks the TAG under its lock.
        QString err;
        const TagUse use = CheckTagInUse(Db::connection(), Coop, tag, &err);
        if (use != TagUse::Free) {
            const QStringList lines = SurplusTagRefusal(use, err);
            ShowMsg(lines.value(0), Qt::black, lines.value(1));
            return;
        }
        ShowMsg(QStringLiteral("저울에 대상물품을 올리십시오!!"), Qt::black);
        // Only a free TAG is cleared here, so the operator reads it again once the part is on the
        // scale.
        TagNo_Edit->clear();
        return;
    }
    // The save checks the TAG under its lock; a TAG it refused stays for the operator to see.
    const SurplusOutcome out = SaveSurplus(Db::connection(), stock, tag, weight, SurplusContext{Coop, WorkLine, UserId});
    if (!out.ok)
        ShowMsg(out.line1, Qt::black, out.line2);
    if (out.tagRefused)
        return;
    // A saved part, or any failure other than a TAG refusal, reloads the list, and the TAG is
    // cleared for the next part.
    DispPlnt111();
    TagNo_Edit->clear();
}

// Closes the selected row without a part after a yes/no question; the list is reloaded whether the
// close worked or not.
void TfrmSubMeal::OneCompliteClick()
{
    const int row = Rgrd->currentRow();
    if (!lineMatches(row)) {
        ShowMsg(QStringLiteral("작업라인이 틀립니다."), Qt::black);
        return;
    }
    const SubMealRow stock = Rows[row];
    if (!AskYesNo(QStringLiteral("자료를 완료하시겠습니까?")))
        return;
    const SurplusOutcome out = CloseStockRow(Db::connection(), stock, UserId);
    if (!out.ok)
        ShowMsg(out.line1, Qt::black, out.line2);
    DispPlnt111();
}

// Reopens a row only on line "1" in the stock view, and only a row closed without a part with
// nothing left. It also needs the office password and a remaining weight above zero. These are the
// rows the reopen view lists.
void TfrmSubMeal::RgrdDblClick()
{
    const int row = Rgrd->currentRow();
    if (WorkLine != QLatin1String("1") || CheckBox1->isChecked() || row < 0 || row >= Rows.size())
        return;
    const SubMealRow stock = Rows[row];
    if (!stock.qty_use.isZero() || stock.rmk.trimmed() != QStringLiteral("개별완료") ||
        stock.work_yn != QLatin1String("Y"))
        return;
    if (!OfficePasswordCheck(QStringLiteral("작업지시삭제"), EmptyPassword::EndsSilently))
        return;
    const QString r = RunKeypad(this);
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    const auto w = Weight::parseTaken(r.trimmed());
    // The remaining weight is cut to 0.01 kg, so an entry of 0.004 becomes zero and nothing is
    // done.
    const Weight remaining = w ? w->cutTo10g() : Weight();
    if (remaining <= Weight())
        return;
    const SurplusOutcome out = ReopenStockRow(Db::connection(), stock, remaining);
    if (!out.ok)
        ShowMsg(out.line1, Qt::black, out.line2);
    DispPlnt111();
}

// m_asm turns the bytes read into a list of frames, and each frame is handled in order.
void TfrmSubMeal::ComPortWtRxChar(qint64 count)
{
    const QByteArray read = ComPortWt->ReadAll();
    for (const QByteArray &frame : m_asm->feed(read, count))
        NotificationHandler(frame);
}

// Only a Taken frame changes the weight; it writes the caption and tooltip as setWeight does, so
// the save uses the scale's exact value.
void TfrmSubMeal::NotificationHandler(const QByteArray &frame)
{
    const SurplusFrame s = ScaleFrameSurplus(frame);
    if (s.kind != SurplusFrame::Taken)
        return;
    edtWt->setText(thousands(s.weight.cutTo10g().toString(2)));
    edtWt->setToolTip(s.weight.toExactString());
}

void TfrmSubMeal::ComPortTAGRxChar()
{
    // Each tag the reader reports replaces the text of the TAG field.
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmSubMeal::scroll(int delta)
{
    ListGrid::moveSelection(Rgrd, int(Rows.size()), delta);
}

void TfrmSubMeal::RgrdColumnWidthChange()
{
    // Resizes during construction are ignored, so the widths loadWidths applied are not written
    // back as if the operator had changed them.
    if (!m_layoutReady)
        return;
    ListGrid::saveWidths(Rgrd, 12, 9);
}
