/*
 * Lists one day's deboned parts (plnt110 rows) for one barcode kind and output kind, either one
 * line per part or summed per item, and cancels a single part. LoadButList builds and runs the
 * query and fills ButListRow values; CancelPart checks that the part was never shipped or put into
 * cutting, then marks it cancelled inside one transaction. TfrmButList drives both: Disp_Plnt110
 * reloads Rows and the grid, setButtons derives both buttons' state from Rows and the current row,
 * and a title click changes SortColumn before relisting. Rows must be reloaded before setButtons
 * reads it, so every handler relists first and sets buttons second.
 */
#include "deboning/ButList.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchWidgets.h"
#include "deboning/PartLabel.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace {
using GridCells::thousands;
using ListGrid::gubunName;
using ListGrid::iceName;

// Sort keys a title click may ask for, and the SQL they stand for (never text from outside).
QString sortExpression(const QString &key)
{
    // Acts as a whitelist because ORDER BY is built by concatenation. Only these fixed strings
    // ever reach the SQL; any other key, such as the "work_dt" that FormShow sets, falls back to
    // p.work_dt.
    static const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("mp_seq1"), QStringLiteral("p.mp_seq1")},
        {QStringLiteral("item_cd"), QStringLiteral("p.item_cd")},
        {QStringLiteral("item_nm"), QStringLiteral("readitem(p.item_cd)")},
        {QStringLiteral("ice_nm"), QStringLiteral("p.ice_cd")},
        {QStringLiteral("qty_item"), QStringLiteral("p.qty_item")},
        {QStringLiteral("meat_no"), QStringLiteral("meat_no")},
    };
    for (const auto &k : keys)
        if (k.first == key)
            return k.second;
    return QStringLiteral("p.work_dt");
}

// A line text that is not a number counts as 1. For example, " 21 " gives 21 and "" gives 1.
int numericLine(const QString &line)
{
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    return ok ? n : 1;
}

const QString NotDeletable = QStringLiteral("삭제할 수 없습니다..");
}

bool LoadButList(QSqlDatabase db, const ButListQuery &query, QList<ButListRow> *rows, QString *error)
{
    rows->clear();
    // meat_no is the lowest meat_no of a valid plnt100 row for the same carcass, or 0 when there
    // is none. The last column is 1 when any valid plnt140 row carries this barcode, and it
    // becomes the shipped flag.
    QString sql = QStringLiteral(
        "SELECT p.coop, p.mp_ymd, p.mp_no, p.mp_seq, p.mp_seq1, p.mp_seq2, p.item_cd, readitem(p.item_cd),"
        " p.ice_cd, p.qty_item, p.gubun, p.save_gubun, p.barcode, p.work_line, p.class_cd,"
        " COALESCE((SELECT o.meat_no FROM plnt100 o WHERE o.coop = p.coop AND o.mp_ymd = p.mp_ymd"
        " AND o.mp_no = p.mp_no AND o.mp_seq = p.mp_seq AND o.bill_gbn = '1' ORDER BY o.meat_no LIMIT 1), 0) AS meat_no,"
        " CASE WHEN EXISTS (SELECT 1 FROM plnt140 s WHERE s.coop = p.coop AND s.barcode = p.barcode"
        " AND s.bill_gbn = '1') THEN 1 ELSE 0 END"
        " FROM plnt110 p WHERE p.coop = :coop AND p.mp_ymd = :ymd AND p.bar_gubun = :bar_gubun"
        " AND p.bill_gbn = '1' AND p.save_gubun = :save_gubun"
        // A returned part stays valid beside the copy the return made of it: one part, listed once, as its latest copy.
        " AND NOT EXISTS (SELECT 1 FROM plnt110 c WHERE c.coop = p.coop AND c.mp_ymd = p.mp_ymd AND c.mp_no = p.mp_no"
        " AND c.mp_seq = p.mp_seq AND c.mp_seq1 = p.mp_seq1 AND c.mp_seq2 > p.mp_seq2 AND c.bill_gbn = '1')");
    // Only lines above 9 narrow the list. Line "1", or a line that is not a number, lists the
    // parts of every line.
    if (numericLine(query.workLine) > 9)
        sql += QStringLiteral(" AND p.work_line = :work_line");
    // Summed mode orders by item_cd so that rows of one item arrive next to each other, which the
    // merge in the read loop depends on. The trailing keys keep ties in a fixed order.
    sql += QStringLiteral(" ORDER BY ") +
           (query.summed ? QStringLiteral("p.item_cd") : sortExpression(query.sortColumn)) +
           QStringLiteral(", p.mp_no, p.mp_seq, p.mp_seq1, p.mp_seq2");
    QSqlQuery q(db);
    // HighPrecision returns numeric columns without converting them to double, so weights keep
    // their decimals exactly.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    Db::bind(q, QStringLiteral(":coop"), query.coop);
    Db::bind(q, QStringLiteral(":ymd"), query.ymd);
    Db::bind(q, QStringLiteral(":bar_gubun"), query.barGubun);
    Db::bind(q, QStringLiteral(":save_gubun"), query.saveGubun);
    // Uses the same test as the filter, so the placeholder is bound only when the SQL contains it.
    if (numericLine(query.workLine) > 9)
        Db::bind(q, QStringLiteral(":work_line"), query.workLine.trimmed());
    if (!Db::exec(q)) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        ButListRow r;
        // i walks the columns in SELECT order, so a new column must be added at the same place in
        // both.
        int i = 0;
        r.coop = q.value(i++).toString();
        r.mp_ymd = q.value(i++).toString();
        r.mp_no = q.value(i++).toInt();
        r.mp_seq = q.value(i++).toInt();
        r.mp_seq1 = q.value(i++).toInt();
        r.mp_seq2 = q.value(i++).toInt();
        r.item_cd = q.value(i++).toString();
        r.item_nm = q.value(i++).toString();
        r.ice_cd = q.value(i++).toString();
        r.qty = Weight::fromDb(q.value(i++)).cutTo100g();
        r.gubun = q.value(i++).toString();
        r.save_gubun = q.value(i++).toString();
        r.barcode = q.value(i++).toString();
        r.work_line = q.value(i++).toString();
        r.class_cd = q.value(i++).toString();
        r.meat_no = q.value(i++).toInt();
        r.shipped = q.value(i++).toInt() != 0;
        // Folds each following row of the same trimmed item_cd into the row first appended for
        // that item. Weights add up and count grows by one per folded row; all other fields keep
        // the first row's values. For example, item A at 10.0, 12.5 and 8.0 becomes one row of
        // 30.5 whose count has grown by 2.
        if (query.summed && !rows->isEmpty() && rows->last().item_cd.trimmed() == r.item_cd.trimmed()) {
            rows->last().qty += r.qty;
            rows->last().count += 1;
            continue;
        }
        rows->append(r);
    }
    return true;
}

PartCancelOutcome CancelPart(QSqlDatabase db, const ButListRow &part, const QString &userId)
{
    // failed carries a database error text, and refused carries a reason line with NotDeletable as
    // its second line.
    const auto failed = &RecordCancelOutcome::failed;
    auto refused = [](const QString &line1) { return RecordCancelOutcome::refused(line1, NotDeletable); };
    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return failed(err);
    // Binds the mp_* keys only when the SQL names :mp_ymd, because the shipping count has no such
    // placeholders. On failure it stores the error in err and returns 0.
    auto count = [&](const QString &sql, bool *ok) {
        QSqlQuery q(db);
        q.prepare(sql);
        Db::bind(q, QStringLiteral(":coop"), part.coop);
        Db::bind(q, QStringLiteral(":barcode"), part.barcode);
        if (sql.contains(QLatin1String(":mp_ymd"))) {
            Db::bind(q, QStringLiteral(":mp_ymd"), part.mp_ymd);
            Db::bind(q, QStringLiteral(":mp_no"), part.mp_no);
            Db::bind(q, QStringLiteral(":mp_seq"), part.mp_seq);
            Db::bind(q, QStringLiteral(":mp_seq1"), part.mp_seq1);
        }
        *ok = Db::exec(q) && q.next();
        if (!*ok)
            err = Db::failureText(q.lastError());
        return *ok ? q.value(0).toInt() : 0;
    };
    bool ok = false;
    const int shipped = count(QStringLiteral("SELECT COUNT(*) FROM plnt140 WHERE coop = :coop AND bill_gbn = '1'"
                                             " AND barcode = :barcode"), &ok);
    if (!ok)
        return failed(err);
    // Shipping is checked by barcode alone, across all dates.
    if (shipped > 0)
        return refused(QStringLiteral("이미 출고가 끝난 품목입니다."));
    // A plnt111 row with the same barcode and part keys means the part has already been put into
    // cutting.
    const int takenIn = count(QStringLiteral("SELECT COUNT(*) FROM plnt111 WHERE coop = :coop AND bill_gbn = '1'"
                                             " AND barcode = :barcode AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                                             " AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1"), &ok);
    if (!ok)
        return failed(err);
    if (takenIn > 0)
        return refused(QStringLiteral("이미 세절에 투입된 품목입니다."));

    // The part is cancelled only while it is still the valid, unused part that was listed.
    QSqlQuery u(db);
    // The bill_gbn and work_yn conditions make this update a check-and-set. If another terminal
    // cancelled or used the part after it was listed, no row changes.
    u.prepare(QStringLiteral("UPDATE plnt110 SET bill_gbn = '2', trans_yn = 'N', mod_id = :user_id, mod_dt = sysdate()"
                             " WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no AND mp_seq = :mp_seq"
                             " AND mp_seq1 = :mp_seq1 AND mp_seq2 = :mp_seq2 AND bill_gbn = '1' AND work_yn <> 'Y'"));
    Db::bind(u, QStringLiteral(":user_id"), userId);
    Db::bind(u, QStringLiteral(":coop"), part.coop);
    Db::bind(u, QStringLiteral(":mp_ymd"), part.mp_ymd);
    Db::bind(u, QStringLiteral(":mp_no"), part.mp_no);
    Db::bind(u, QStringLiteral(":mp_seq"), part.mp_seq);
    Db::bind(u, QStringLiteral(":mp_seq1"), part.mp_seq1);
    Db::bind(u, QStringLiteral(":mp_seq2"), part.mp_seq2);
    if (!Db::exec(u))
        return failed(Db::failureText(u.lastError()));
    // When no single row changed, the update is undone and the row is read again to explain why. A
    // bill_gbn still at '1' means the work_yn test failed, so the part is reported as packaged. A
    // cancelled or missing row is reported as already cancelled.
    if (u.numRowsAffected() != 1) {
        tx.rollback();
        QSqlQuery s(db);
        s.prepare(QStringLiteral("SELECT bill_gbn, work_yn FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"
                                 " AND mp_no = :mp_no AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1 AND mp_seq2 = :mp_seq2"));
        Db::bind(s, QStringLiteral(":coop"), part.coop);
        Db::bind(s, QStringLiteral(":mp_ymd"), part.mp_ymd);
        Db::bind(s, QStringLiteral(":mp_no"), part.mp_no);
        Db::bind(s, QStringLiteral(":mp_seq"), part.mp_seq);
        Db::bind(s, QStringLiteral(":mp_seq1"), part.mp_seq1);
        Db::bind(s, QStringLiteral(":mp_seq2"), part.mp_seq2);
        if (Db::exec(s) && s.next() && s.value(0).toString() == QLatin1String("1"))
            return refused(QStringLiteral("이미 포장된 품목입니다."));
        return refused(QStringLiteral("이미 취소된 품목입니다."));
    }
    if (!tx.commit(&err))
        return failed(err);
    // Both message lines are empty because the caller shows nothing on success.
    return {PartCancelOutcome::Cancelled, {}, {}};
}

TfrmButList::TfrmButList(QWidget *owner) : RecordListDialog(owner, "frmButList", QStringLiteral("발골순번내역"))
{
    auto *dateLabel = new QLabel(QStringLiteral("작업일자"), this);
    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", TouchTarget, QDate::currentDate());
    TotalHap = new TouchCheckBox(QStringLiteral("합산"), this);
    TotalHap->setObjectName(QStringLiteral("TotalHap"));
    TotalHap->setMinimumHeight(TouchTarget);
    // The titles follow the Col order, and the hidden key columns below still hold values that the
    // handlers read.
    buildList({dateLabel, edtMpYmd, TotalHap},
              {QStringLiteral("번호"), QStringLiteral("품코드"), QStringLiteral("품명"), QStringLiteral("구분"),
               QStringLiteral("중량"), QStringLiteral("사용구분"), QStringLiteral("출력구분"), QStringLiteral("지육번호"),
               QStringLiteral("작업라인"), QStringLiteral("coop"), QStringLiteral("mp_ymd"), QStringLiteral("mp_no"),
               QStringLiteral("ice_cd"), QStringLiteral("TAG번호"), QStringLiteral("mp_seq1"), QStringLiteral("갯수"),
               QStringLiteral("전송"), QStringLiteral("LOT 번호")});
    ListGrid::hideColumns(Rgrd, {C_Coop, C_MpYmd, C_MpNo, C_IceCd, C_MpSeq});

    connect(TotalHap, &QCheckBox::clicked, this, &TfrmButList::TotalHapClick);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmButList::edtMpYmdCloseUp);
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmButList::RgrdColumnTitleClick);

    // Column widths (grid-layout kind 8); "취소" is not offered on line 23 when the settings say so.
    // Columns without a stored width: wide enough for their title and a typical value.
    for (const auto &[c, w] : {std::pair{13, 128}, std::pair{15, 44}, std::pair{16, 65}, std::pair{17, 127}})
        Rgrd->setColumnWidth(c, w);
    keepWidths(8, 8);
    if (WorkLine == QLatin1String("23") && IndivDelete == QLatin1String("Y"))
        btnCancel->hide();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmButList::FormShow()
{
    // "work_dt" is not a key of the title map, so the list opens in p.work_dt order.
    SortColumn = QStringLiteral("work_dt");
    Disp_Plnt110();
    RgrdClick();
}

void TfrmButList::Disp_Plnt110()
{
    Rgrd->setRowCount(0);
    Rows.clear();
    ButListQuery query{Coop, edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")), BarGubun, SaveGubun, WorkLine,
                       TotalHap->isChecked(), SortColumn};
    QString err;
    // A failed read leaves the list empty and the total as it was.
    if (!LoadButList(Db::connection(), query, &Rows, &err)) {
        Rows.clear();
        return;
    }
    const bool summed = TotalHap->isChecked();
    Weight sum;
    // The grid's signals are held while it is rebuilt, so no handler sees a half-filled grid.
    const QSignalBlocker block(Rgrd);
    Rgrd->setRowCount(int(Rows.size()));
    for (int r = 0; r < Rows.size(); ++r) {
        const ButListRow &p = Rows[r];
        // The texts follow the column order. The shipping column stays blank in summed mode
        // because a merged row stands for several parts.
        const QStringList texts = {
            QString::number(p.mp_seq1), p.item_cd, p.item_nm, iceName(p.ice_cd), thousands(p.qty.toString(2)),
            gubunName(p.gubun), ListGrid::outputName(p.save_gubun), QString::number(p.meat_no), p.work_line, p.coop, p.mp_ymd,
            QString::number(p.mp_no), p.ice_cd, p.barcode, QString::number(p.mp_seq), QString::number(p.count),
            summed ? QString() : (p.shipped ? QStringLiteral("출고") : QStringLiteral("출고전")), p.class_cd};
        ListGrid::setRow(Rgrd, r, texts);
        sum += p.qty;
    }
    // The total is the same in both views, because merging only moves weight between rows.
    edtGrdSum->setText(thousands(sum.toString(2)));
    if (!Rows.isEmpty())
        Rgrd->setCurrentCell(0, 0);
}

// One rule for both buttons, whichever event came last: a selected part in the detail view; "취소" also needs
// today's date and a line that may cancel.
void TfrmButList::setButtons()
{
    const int r = Rgrd->currentRow();
    // A summed row never counts as a part, and neither does a row with an empty item code.
    const bool part = !TotalHap->isChecked() && r >= 0 && r < Rows.size() && !Rows[r].item_cd.trimmed().isEmpty();
    static const QStringList cancelLines = {QStringLiteral("1"), QStringLiteral("21"), QStringLiteral("22"),
                                            QStringLiteral("23")};
    // Cancelling is offered only on today's list.
    const bool today = edtMpYmd->date() == QDate::currentDate();
    btnPrintList->setEnabled(part);
    btnCancel->setEnabled(part && today && cancelLines.contains(WorkLine));
}

void TfrmButList::RgrdClick() { setButtons(); }

void TfrmButList::edtMpYmdCloseUp()
{
    Disp_Plnt110();
    setButtons();
}

void TfrmButList::TotalHapClick()
{
    Disp_Plnt110();
    setButtons();
}

void TfrmButList::RgrdColumnTitleClick(int column)
{
    // These keys match those that sortExpression accepts. A click on any other column changes
    // nothing.
    static const QMap<int, QString> keys = {{C_No, QStringLiteral("mp_seq1")},   {C_ItemCd, QStringLiteral("item_cd")},
                                            {C_ItemNm, QStringLiteral("item_nm")}, {C_Ice, QStringLiteral("ice_nm")},
                                            {C_Qty, QStringLiteral("qty_item")},   {C_MeatNo, QStringLiteral("meat_no")}};
    if (!keys.contains(column))
        return;
    // After the re-sort the same row position is selected again, which may now hold a different
    // part.
    const int row = Rgrd->currentRow();
    SortColumn = keys.value(column);
    Disp_Plnt110();
    if (row >= 0 && row < Rows.size())
        Rgrd->setCurrentCell(row, 0);
    setButtons();
}

void TfrmButList::btnCancelClick()
{
    const int row = rowToCancel();
    if (row < 0)
        return;
    // The row is copied because relisting replaces Rows.
    const ButListRow part = Rows[row];
    if (!AskYesNo(QStringLiteral("작업내역을 취소하시겠습니까 ?")))
        return;
    // A part with a blank save_gubun is not passed to CancelPart, but the list is still reloaded.
    if (!part.save_gubun.trimmed().isEmpty()) {
        const PartCancelOutcome out = CancelPart(Db::connection(), part, UserId);
        // Only a cancel that did not go through shows a message.
        if (out.status != PartCancelOutcome::Cancelled)
            ShowMsg(out.line1, Qt::black, out.line2);
    }
    relistAt(row);
}

void TfrmButList::btnPrintListClick()
{
    const int row = rowToPrint();
    if (row < 0)
        return;
    const ButListRow &p = Rows[row];
    // Reprints one label for the selected part from its key values.
    LastSavedPart part;
    part.coop = p.coop;
    part.ymd = p.mp_ymd;
    part.barcode = p.barcode;
    part.mp_no = p.mp_no;
    part.mp_seq = p.mp_seq;
    part.mp_seq1 = p.mp_seq1;
    BarCode_Print1(part, PartLabelCaller::PartList, 1);
}

// Opens the list screen and passes the barcode kind and output kind under the names BarGubun and
// SaveGubun.
void OpenButList(QWidget *caller, const QString &barGubun, const QString &saveGubun)
{
    Shell::execScreen(QStringLiteral("ButList"), caller,
                      {{QStringLiteral("BarGubun"), barGubun}, {QStringLiteral("SaveGubun"), saveGubun}});
}
