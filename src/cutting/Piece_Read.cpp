/*
 * Lists the valid plnt121 cut pieces of a plant and date for the cut-record screen, and acts on a
 * selected piece: cancel it, print its label, or open the edit screen. LoadCutRecords turns a
 * CutRecordQuery into one filtered SELECT. DispPlnt121 fills the grid and Rows together, so grid
 * row r shows Rows[r], followed by one empty row. CancelCutPiece and ReadCutPieceLabel take the
 * connection and a row copied from Rows, and report through status and message lines instead of
 * showing dialogs themselves, except for the trace lookups. RgrdClick enables Cancel and Print
 * from the current row.
 */
#include "cutting/Piece_Read.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchWidgets.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/InputStock.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace {
using GridCells::thousands;
using ListGrid::iceName;

// Returns fallback for empty or non-numeric text; " 03" gives 3.
int numericLine(const QString &line, int fallback)
{
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

QString packName(const QString &packYn) { return ListGrid::nameOf(packYn, {{"Y", "완료"}, {"N", "미완료"}}); }

// A piece has a box position only when both the box (workl1) and the place (workl2) are non-zero;
// pieces without one are shown and labelled by their piece number instead.
bool hasOrderPlace(const CutPieceRow &p) { return p.workl1 != 0 && p.workl2 != 0; }

// Placeholder names must match PieceKeySql.
void bindKey(QSqlQuery &q, const CutPieceRow &p)
{
    Db::bind(q, QStringLiteral(":coop"), p.coop);
    Db::bind(q, QStringLiteral(":chop_ymd"), p.chop_ymd);
    Db::bind(q, QStringLiteral(":chop_no"), p.chop_no);
    Db::bind(q, QStringLiteral(":chop_seq"), p.chop_seq);
    Db::bind(q, QStringLiteral(":chop_seq1"), p.chop_seq1);
    Db::bind(q, QStringLiteral(":work_line"), p.work_line);
}

const QString PieceKeySql = QStringLiteral("coop = :coop AND chop_ymd = :chop_ymd AND chop_no = :chop_no"
                                           " AND chop_seq = :chop_seq AND chop_seq1 = :chop_seq1"
                                           " AND work_line = :work_line");
}

QString CutPieceRow::number() const
{
    // For box 2, letter "A" and place 3 this gives "2A-3"; otherwise it gives the plain piece
    // number.
    if (hasOrderPlace(*this))
        return QString::number(workl1) + workl3 + QLatin1Char('-') + QString::number(workl2);
    return QString::number(chop_seq1);
}

// Clears rows first, so a failed query leaves the rows it read before failing; those stay in the
// list.
bool LoadCutRecords(QSqlDatabase db, const CutRecordQuery &query, QList<CutPieceRow> *rows, QString *error)
{
    rows->clear();
    QString sql = QStringLiteral(
        "SELECT coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, item_cd, COALESCE(readitem(item_cd), ''),"
        " ice_cd, pack_yn, work_qty, real_work_qty, barcode, lot_ymd_no, pum_cd, grade, bar_gubun, workl1, workl2,"
        " workl3, box_barcode FROM plnt121 WHERE coop = :coop AND chop_ymd = :chop_ymd AND bill_gbn = '1'");
    // Screen mode 1 lists one order (chop_no and chop_seq) with bar_gubun '06'; every other mode
    // lists the whole day with bar_gubun '08'.
    if (query.screenMode == 1)
        sql += QStringLiteral(" AND chop_no = :chop_no AND chop_seq = :chop_seq AND bar_gubun = '06'");
    else
        sql += QStringLiteral(" AND bar_gubun = '08'");
    const int line = numericLine(query.workLine, 1);
    // Only station lines of 10 or more, other than 30, see their own line alone. Line "12" adds
    // the filter; "3", "30" or non-numeric text (taken as 1) lists all lines.
    if (line >= 10 && line != 30)
        sql += QStringLiteral(" AND work_line = :work_line");
    if (query.unpackedOnly)
        sql += QStringLiteral(" AND pack_yn = 'N'");
    sql += QStringLiteral(" ORDER BY work_line, chop_seq1, work_dt");
    QSqlQuery q(db);
    // High precision keeps decimal weights from being turned into double before Weight::fromDb
    // reads them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    Db::bind(q, QStringLiteral(":coop"), query.coop);
    Db::bind(q, QStringLiteral(":chop_ymd"), query.chopYmd);
    if (query.screenMode == 1) {
        Db::bind(q, QStringLiteral(":chop_no"), query.chopNo);
        Db::bind(q, QStringLiteral(":chop_seq"), query.chopSeq);
    }
    // Must repeat the test above, so the placeholder is bound only when it is in the SQL.
    if (line >= 10 && line != 30)
        Db::bind(q, QStringLiteral(":work_line"), line);
    if (!Db::exec(q)) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    // Fields are read with a running index in the SELECT's column order; a column added to the
    // SELECT must be added here at the same position.
    while (q.next()) {
        CutPieceRow r;
        int i = 0;
        r.coop = q.value(i++).toString();
        r.chop_ymd = q.value(i++).toString();
        r.chop_no = q.value(i++).toInt();
        r.chop_seq = q.value(i++).toInt();
        r.chop_seq1 = q.value(i++).toInt();
        r.work_line = q.value(i++).toInt();
        r.item_cd = q.value(i++).toString();
        r.item_nm = q.value(i++).toString();
        r.ice_cd = q.value(i++).toString();
        r.pack_yn = q.value(i++).toString();
        r.work_qty = Weight::fromDb(q.value(i++));
        r.real_work_qty = Weight::fromDb(q.value(i++));
        r.barcode = q.value(i++).toString();
        r.lot_ymd_no = q.value(i++).toString();
        r.pum_cd = q.value(i++).toString();
        r.grade = q.value(i++).toString();
        r.bar_gubun = q.value(i++).toString();
        r.workl1 = q.value(i++).toInt();
        r.workl2 = q.value(i++).toInt();
        r.workl3 = q.value(i++).toString();
        r.box_barcode = q.value(i++).toString();
        rows->append(r);
    }
    return true;
}

// Cancels one piece in a transaction: first a shipped-box check, then a re-read of the piece's
// current state, then the return of its consumed stock, then a conditional update to bill_gbn '2'.
// A refusal returns two message lines, and a database failure returns its error text.
CutCancelOutcome CancelCutPiece(QSqlDatabase db, const CutPieceRow &piece, const QString &userId)
{
    const auto failed = &RecordCancelOutcome::failed;
    const auto refused = &RecordCancelOutcome::refused;
    const QString shippedLine = QStringLiteral("이미 출고가 끝난 품목입니다.");
    const QString notDeletable = QStringLiteral("삭제할 수 없습니다..");
    const QString packedLine = QStringLiteral("이미 포장이 완료된 품목입니다.");
    const QString unpackFirst = QStringLiteral("포장취소를 한 후에 하십시오.");

    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return failed(err);
    // A piece already in a box is refused when that box barcode has a valid plnt140 row.
    if (!piece.box_barcode.trimmed().isEmpty()) {
        QSqlQuery s(db);
        s.prepare(QStringLiteral("SELECT COUNT(*) FROM plnt140 WHERE coop = :coop AND bill_gbn = '1' AND barcode = :barcode"));
        Db::bind(s, QStringLiteral(":coop"), piece.coop);
        Db::bind(s, QStringLiteral(":barcode"), piece.box_barcode);
        if (!Db::exec(s) || !s.next())
            return failed(Db::failureText(s.lastError()));
        if (s.value(0).toInt() > 0)
            return refused(shippedLine, notDeletable);
    }
    // A piece packed, shipped or cancelled meanwhile is refused before anything is given back.
    {
        QSqlQuery s(db);
        s.prepare(QStringLiteral("SELECT bill_gbn, pack_yn, delivery_yn FROM plnt121 WHERE ") + PieceKeySql);
        bindKey(s, piece);
        if (!Db::exec(s))
            return failed(Db::failureText(s.lastError()));
        // A missing row counts as already cancelled. Shipping is tested before packing, so a
        // shipped piece gets the shipped message even when it is also packed.
        if (!s.next() || s.value(0).toString() != QLatin1String("1"))
            return refused(QStringLiteral("이미 취소된 품목입니다."), notDeletable);
        if (s.value(2).toString() == QLatin1String("Y"))
            return refused(shippedLine, notDeletable);
        if (s.value(1).toString() != QLatin1String("N"))
            return refused(packedLine, unpackFirst);
    }
    // The stock rows first, then the piece (its line's worked weight): the order a piece save takes them in, so a
    // cancel and a save on one line never wait for each other in a circle.
    PieceKey key;
    key.coop = piece.coop;
    key.chopYmd = piece.chop_ymd;
    key.workLine = piece.work_line;
    key.chopSeq1 = piece.chop_seq1;
    if (!GiveBackConsumption(tx, key, userId, nullptr, &err))
        return failed(err);
    // Only the valid, unpacked, unshipped piece that was listed is cancelled.
    QSqlQuery u(db);
    // The update repeats the state tests, so a piece packed, shipped or cancelled after the
    // re-read above matches no row.
    u.prepare(QStringLiteral("UPDATE plnt121 SET bill_gbn = '2', trans_yn = 'N', mod_id = :user_id, mod_dt = sysdate()"
                             " WHERE ") + PieceKeySql +
              QStringLiteral(" AND bill_gbn = '1' AND pack_yn = 'N' AND delivery_yn <> 'Y'"));
    Db::bind(u, QStringLiteral(":user_id"), userId);
    bindKey(u, piece);
    if (!Db::exec(u))
        return failed(Db::failureText(u.lastError()));
    // When no single row changed, the stock return is rolled back, and a fresh read outside the
    // transaction picks the message.
    if (u.numRowsAffected() != 1) {
        tx.rollback();
        QSqlQuery s(db);
        s.prepare(QStringLiteral("SELECT bill_gbn, pack_yn, delivery_yn FROM plnt121 WHERE ") + PieceKeySql);
        bindKey(s, piece);
        if (Db::exec(s) && s.next() && s.value(0).toString() == QLatin1String("1")) {
            if (s.value(2).toString() == QLatin1String("Y"))
                return refused(shippedLine, notDeletable);
            return refused(packedLine, unpackFirst);
        }
        return refused(QStringLiteral("이미 취소된 품목입니다."), notDeletable);
    }
    if (!tx.commit(&err))
        return failed(err);
    return {CutCancelOutcome::Cancelled, {}, {}};
}

CutPieceLabel ReadCutPieceLabel(QSqlDatabase db, const CutPieceRow &piece, const QString &stationLine)
{
    CutPieceLabel out;
    LastCutPiece key;
    key.coop = piece.coop;
    key.chopYmd = piece.chop_ymd;
    key.barcode = piece.barcode;
    key.chopNo = piece.chop_no;
    key.chopSeq = piece.chop_seq;
    key.chopSeq1 = piece.chop_seq1;
    key.workLine = piece.work_line;
    key.workl1 = piece.workl1;
    key.workl2 = piece.workl2;
    key.workl3 = piece.workl3;
    // The import-label builder gives the base values; a database error stays DbError, and any
    // other failure becomes Refused with the builder's message lines.
    const PieceLabel base = ImportPieceLabel(db, key, 1);
    if (base.status != PieceLabel::Ok) {
        out.status = base.status == PieceLabel::DbError ? CutPieceLabel::DbError : CutPieceLabel::Refused;
        out.line1 = base.line1;
        out.line2 = base.line2;
        return out;
    }
    out.values = base.values;
    LabelValues &v = out.values;
    // The label number carries the station's own line, also for a piece cut on another line.
    const QString lineNo = QStringLiteral("%1").arg(numericLine(stationLine, 0), 2, 10, QLatin1Char('0'));
    if (hasOrderPlace(piece))
        v.LabelNo = lineNo + QLatin1Char('-') + QStringLiteral("%1").arg(piece.workl1, 2, 10, QLatin1Char('0')) +
                    piece.workl3 + QLatin1Char('-') + QString::number(piece.workl2);
    else
        v.LabelNo = lineNo + QLatin1Char('-') + QStringLiteral("%1").arg(piece.chop_seq1, 2, 10, QLatin1Char('0'));

    // Slaughterhouse names of a domestic piece with an identification or LOT number.
    v.TraceNames.clear();
    const QString lot = v.ClassCd.trimmed();
    // Trace names are looked up only for domestic pieces with a lot that is not blank and not all
    // zeros. They come from the purchase when the order was bought and has a weight; otherwise
    // they come from the lot.
    if (v.Origin == QStringLiteral("국내산") && !lot.isEmpty() && lot != QLatin1String("000000000000")) {
        QString custCd, itemCd;
        Weight weight;
        const TraceSource src = GetOrderTraceSource(piece.coop, piece.chop_ymd, piece.chop_no, piece.chop_seq, custCd,
                                                    itemCd, weight);
        if (src == TraceSource::NoOrder || src == TraceSource::DbError) {
            // Refused here carries empty message lines, so btnPrintListClick shows nothing more.
            out.status = CutPieceLabel::Refused;  // the routine has shown its message
            return out;
        }
        if (src == TraceSource::Purchased && !weight.isZero())
            GetLabelTraceByBuy(piece.chop_ymd, custCd, itemCd, weight, v.TraceNames);
        else
            GetLabelTraceByLot(lot, 0, 0, QStringLiteral("3"), v.TraceNames);
    }
    static const QStringList noLotLines = {QStringLiteral("23"), QStringLiteral("10"), QStringLiteral("11")};
    // Compares the station line as text, so only exactly "23", "10" or "11" clears the lot for
    // items whose names contain 사골 or 잡뼈.
    if (noLotLines.contains(stationLine) &&
        (v.ItemName.contains(QStringLiteral("사골")) || v.ItemName.contains(QStringLiteral("잡뼈"))))
        v.ClassCd.clear();
    static const QStringList government = {QStringLiteral("213993"), QStringLiteral("213562"), QStringLiteral("214999"),
                                           QStringLiteral("214562")};
    // For these item codes, any trace names are replaced by one fixed name and the class text is
    // replaced by fixed text, whatever was looked up above.
    if (government.contains(piece.item_cd.trimmed())) {
        v.TraceNames.clear();
        v.TraceNames.names[0] = QStringLiteral("별도표시");
        v.TraceNames.last = 0;
        v.ClassCd = QStringLiteral("정부수매육");
    }
    out.status = CutPieceLabel::Ok;
    return out;
}

// Mode takes the global ScreenMode once at construction; later changes to ScreenMode do not reach
// this list.
TfrmPiece_Read::TfrmPiece_Read(QWidget *owner)
    : RecordListDialog(owner, "frmPiece_Read", QStringLiteral("세절자료열람")), Mode(ScreenMode)
{
    btnPack_N = new TouchCheckBox(QStringLiteral("미포장"), this);
    btnPack_N->setObjectName(QStringLiteral("btnPack_N"));
    btnPack_N->setMinimumHeight(TouchTarget);
    // Only the first nine titles are display columns; the rest carry the row's key and raw codes
    // for each grid row.
    buildList({btnPack_N},
              {QStringLiteral("번호"), QStringLiteral("품코드"), QStringLiteral("품명"), QStringLiteral("구분"),
               QStringLiteral("중량"), QStringLiteral("실중량"), QStringLiteral("LOT번호"), QStringLiteral("작업라인"),
               QStringLiteral("포장"), QStringLiteral("coop"), QStringLiteral("chop_ymd"), QStringLiteral("chop_no"),
               QStringLiteral("ice_cd"), QStringLiteral("barcode"), QStringLiteral("pack_yn"), QStringLiteral("pum_cd"),
               QStringLiteral("grade"), QStringLiteral("bar_gubun"), QStringLiteral("trans_itemcd"),
               QStringLiteral("chop_seq"), QStringLiteral("workl1"), QStringLiteral("workl2"), QStringLiteral("workl3"),
               QStringLiteral("chop_seq1"), QStringLiteral("box_barcode")});
    ListGrid::hideFrom(Rgrd, C_Coop);
    // Both actions stay disabled until RgrdClick finds a piece on the current row.
    btnCancel->setEnabled(false);
    btnPrintList->setEnabled(false);

    connect(btnPack_N, &QCheckBox::clicked, this, &TfrmPiece_Read::btnPack_NClick);
    connect(Rgrd, &QTableWidget::cellDoubleClicked, this, &TfrmPiece_Read::RgrdDblClick);

    // 포장 has no stored width: its title and "미포장" whole.
    Rgrd->setColumnWidth(8, qMax(Rgrd->fontMetrics().horizontalAdvance(QStringLiteral("미포장")),
                                 Rgrd->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("포장"))) + 16);
    keepWidths(11, 7);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

void TfrmPiece_Read::FormShow()
{
    DispPlnt121();
    RgrdClick();
}

void TfrmPiece_Read::DispPlnt121()
{
    // Signals stay blocked while the grid is rebuilt, so cell handlers do not act on half-filled
    // rows.
    const QSignalBlocker block(Rgrd);
    Rgrd->setRowCount(1);
    ListGrid::emptyRow(Rgrd, 0);
    Rows.clear();
    CutRecordQuery query;
    query.coop = Coop;
    query.chopYmd = ChopYmd;
    query.chopNo = ChopNo;
    query.chopSeq = ChopSeq;
    query.workLine = WorkLine;
    query.screenMode = Mode;
    query.unpackedOnly = btnPack_N->isChecked();
    QString err;
    LoadCutRecords(Db::connection(), query, &Rows, &err);  // a failed read lists what it read
    Weight sum;
    // One row per piece, plus the empty last row. The sum adds work_qty, the nominal weight, and
    // not real_work_qty.
    Rgrd->setRowCount(int(Rows.size()) + 1);
    for (int r = 0; r < Rows.size(); ++r) {
        const CutPieceRow &p = Rows[r];
        const QStringList texts = {
            p.number(), p.item_cd, p.item_nm, iceName(p.ice_cd), thousands(p.work_qty.toString(2)),
            thousands(p.real_work_qty.toString(2)), p.lot_ymd_no, QString::number(p.work_line), packName(p.pack_yn),
            p.coop, p.chop_ymd, QString::number(p.chop_no), p.ice_cd, p.barcode, p.pack_yn, p.pum_cd, p.grade,
            p.bar_gubun, QString(), QString::number(p.chop_seq), QString::number(p.workl1), QString::number(p.workl2),
            p.workl3, QString::number(p.chop_seq1), p.box_barcode};
        ListGrid::setRow(Rgrd, r, texts);
        sum += p.work_qty;
    }
    ListGrid::emptyRow(Rgrd, int(Rows.size()));
    // The selection ends on the empty row below the last piece.
    Rgrd->setCurrentCell(int(Rows.size()), 0);
    edtGrdSum->setText(thousands(sum.toString(2)));
}

void TfrmPiece_Read::RgrdClick()
{
    const int r = Rgrd->currentRow();
    // The trailing empty row, or a row with a blank item code, is not a piece.
    const bool piece = r >= 0 && r < Rows.size() && !Rows[r].item_cd.trimmed().isEmpty();
    const int line = numericLine(WorkLine, 1);
    btnPrintList->setEnabled(piece);
    btnCancel->setEnabled(piece && !(line >= 31 && line <= 36));
    Rgrd->setFocus();
}

void TfrmPiece_Read::btnPack_NClick()
{
    DispPlnt121();
    RgrdClick();
}

void TfrmPiece_Read::btnCancelClick()
{
    const int row = rowToCancel();
    if (row < 0)
        return;
    // The row is copied before the question, because Rows is replaced when the list is refilled.
    const CutPieceRow piece = Rows[row];
    if (!AskYesNo(QStringLiteral("세절작업을 취소하시겠습니까 ?")))
        return;
    // The listed packing state gives an early answer; CancelCutPiece checks again against the
    // database.
    if (piece.pack_yn.trimmed() == QLatin1String("Y")) {
        ShowMsg(QStringLiteral("이미 포장이 완료된 품목입니다."), Qt::black, QStringLiteral("포장취소를 한 후에 하십시오."));
        return;
    }
    const CutCancelOutcome out = CancelCutPiece(Db::connection(), piece, UserId);
    if (out.status != CutCancelOutcome::Cancelled)
        ShowMsg(out.line1, Qt::black, out.line2);
    // The list is refilled after any outcome, so the shown state matches the database even after a
    // refusal.
    relistAt(row);
}

void TfrmPiece_Read::btnPrintListClick()
{
    const int row = rowToPrint();
    if (row < 0)
        return;
    // The label settings are loaded before each print.
    LoadLabelConfig();
    const CutPieceLabel l = ReadCutPieceLabel(Db::connection(), Rows[row], WorkLine);
    if (l.status != CutPieceLabel::Ok) {
        // An empty first line means the trace routine has already shown its message.
        if (!l.line1.isEmpty())
            ShowMsg(l.line1, Qt::black, l.line2);
        return;
    }
    PrintLabel(l.values);
}

void TfrmPiece_Read::RgrdDblClick()
{
    const int row = Rgrd->currentRow();
    // Only the station on line "1", exactly that text, may edit, and only from a real piece row.
    if (WorkLine != QLatin1String("1") || row < 0 || row >= Rows.size())
        return;
    const CutPieceRow p = Rows[row];
    if (!OfficePasswordCheck(QStringLiteral("작업수정")))
        return;
    // WetText passes the weight as displayed in the grid, with thousands separators. StepPumCd
    // passes "05" for item names containing 갈비 and otherwise the piece's pum_cd; InsertEdit uses
    // it for the box size.
    Shell::execScreen(QStringLiteral("InsertEdit"), this,
                      {{QStringLiteral("ItemCd"), p.item_cd},
                       {QStringLiteral("ItemNm"), p.item_nm},
                       {QStringLiteral("WetText"), Rgrd->item(row, C_Qty)->text()},
                       {QStringLiteral("ChopCoop"), p.coop},
                       {QStringLiteral("ChopYmd"), p.chop_ymd},
                       {QStringLiteral("ChopNo"), p.chop_no},
                       {QStringLiteral("ChopSeq"), p.chop_seq},
                       {QStringLiteral("ChopSeq1"), p.chop_seq1},
                       {QStringLiteral("ChopLine"), p.work_line},
                       {QStringLiteral("StepPumCd"),
                        p.item_nm.contains(QStringLiteral("갈비")) ? QStringLiteral("05") : p.pum_cd}});
    DispPlnt121();
    // After the edit screen closes, the list is refilled and the selection returns to the same
    // index, limited to the trailing empty row when the list has shrunk.
    Rgrd->setCurrentCell(qMin(row, int(Rows.size())), 0);
    RgrdClick();
}
