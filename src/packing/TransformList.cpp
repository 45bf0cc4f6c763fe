/*
 * Lists one day's return slips of the plant and breaks down a returned military box so its cut
 * pieces can be packed again. Selecting a slip of code "2" not yet broken down opens the scan
 * panel. A scanned barcode must be that slip's box, and LoadReturnedBox then lists the box's
 * packed pieces. "해체완료" runs CompleteBoxBreakdown and reloads the list. The free functions do all
 * database work and answer with a status and two message lines, which the dialog only shows.
 * m_layoutReady keeps the date and width handlers quiet while the screen fills itself, and
 * m_boxSlipYmd/m_boxSlipNo tie the listed box to its slip.
 */
#include "packing/TransformList.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "packing/ReturnRows.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using GridCells::cell;
using GridCells::thousands;

using ReturnRows::CheckLine;
using ReturnRows::prepared;

QString slashDate(const QString &ymd)
{
    // Turns an eight-character YYYYMMDD value into YYYY/MM/DD; any other length, an empty value
    // included, comes back unchanged, so odd data still shows.
    return ymd.size() == 8 ? ymd.left(4) + QLatin1Char('/') + ymd.mid(4, 2) + QLatin1Char('/') + ymd.mid(6) : ymd;
}

// Builds a refusal answer for a box with the given first line; the rest of the answer is left to
// ReturnRows::refused.
ReturnedBox boxRefused(const QString &line1) { return ReturnRows::refused<ReturnedBox>(line1); }

void emptyTo(QTableWidget *g, int rows)
{
    // Shrinking to zero first drops every old item, so the regrown rows start without cells left
    // over from the last load before ListGrid::emptyRow fills them.
    g->setRowCount(0);
    g->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        ListGrid::emptyRow(g, r);
}

QString text(const QTableWidget *g, int row, int col)
{
    // A cell without an item reads as an empty string, so checks against "2" or "N" simply fail on
    // blank or totals rows instead of touching a null item.
    const QTableWidgetItem *i = g->item(row, col);
    return i ? i->text() : QString();
}
}

bool LoadReturnSlips(QSqlDatabase db, const QString &coop, const QString &slipYmd, QList<ReturnSlipRow> *rows,
                     QString *error)
{
    // The list is cleared before the query, so on failure the caller gets an empty list alongside
    // the error text; error may be null when no text is wanted.
    rows->clear();
    // Only rows with bill_gbn '1' are read, and readitem's result is coalesced, so a code without
    // a name gives an empty item name rather than a null.
    QSqlQuery q = prepared(db, QStringLiteral(
        "SELECT slip_ymd, slip_no, barcode, gubun, sale_ymd, sale_no, mp_seq, mp_seq1, item_cd, qty_item, trans_yn,"
        " section_yn, COALESCE(readitem(item_cd), '') FROM plnt200 WHERE coop = :coop AND bill_gbn = '1'"
        " AND slip_ymd = :slip_ymd ORDER BY slip_ymd, slip_no"));
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":slip_ymd"), slipYmd);
    if (!Db::exec(q)) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        ReturnSlipRow r;
        r.slip_ymd = q.value(0).toString();
        r.slip_no = q.value(1).toInt();
        r.barcode = q.value(2).toString();
        r.gubun = q.value(3).toString();
        r.sale_ymd = q.value(4).toString();
        r.sale_no = q.value(5).toInt();
        r.mp_seq = q.value(6).toInt();
        r.mp_seq1 = q.value(7).toInt();
        r.item_cd = q.value(8).toString();
        r.qty_item = Weight::fromDb(q.value(9));
        r.trans_yn = q.value(10).toString();
        r.section_yn = q.value(11).toString();
        r.item_nm = q.value(12).toString();
        rows->append(r);
    }
    return true;
}

ReturnedBox LoadReturnedBox(QSqlDatabase db, const QString &coop, const QString &barcode, const QString &slipBarcode)
{
    // The scan must equal the selected slip's barcode, trimmed on the slip side; no table is read
    // before this check passes.
    if (barcode != slipBarcode.trimmed())
        return boxRefused(QStringLiteral("선택한 반품의 박스가 아닙니다."));
    // The shipment the box went out on must be marked returned (send_back 'Y'); the earliest by
    // sale date and number decides.
    QSqlQuery s = prepared(db, QStringLiteral(
        "SELECT gubun FROM plnt140 WHERE coop = :coop AND barcode = :barcode AND bill_gbn = '1' AND send_back = 'Y'"
        " ORDER BY sale_ymd, sale_no LIMIT 1"));
    // firstRow is given the statement, coop, barcode and a text, and hands back a finished answer
    // when there is no row or the statement failed; when it hands back nothing, s stands on its
    // row and is read below.
    if (auto no = ReturnRows::firstRow<ReturnedBox>(s, coop, barcode, QStringLiteral("출고된 자료가 아닙니다.")))
        return *no;
    // The slip grid shows code "1" as "일반"; only the other, military kind has a box to break down
    // here.
    if (s.value(0).toString().trimmed() == QLatin1String("1"))
        return boxRefused(QStringLiteral("일반(특정육)자료입니다."));

    // Only the box's returned version counts: the highest pack_seq among send_back 'Y' rows of the
    // same pack, still in stock, valid and not of kind '17'. Its pack_no is not used; finding a
    // row is the check.
    QSqlQuery b = prepared(db, QStringLiteral(
        "SELECT a.pack_no FROM plnt122 a WHERE a.coop = :coop AND a.box_barcode = :barcode AND a.bar_gubun <> '17'"
        " AND a.out_yn = 'N' AND a.bill_gbn = '1' AND a.send_back = 'Y' AND a.pack_seq = (SELECT MAX(b.pack_seq)"
        " FROM plnt122 b WHERE b.coop = a.coop AND b.pack_ymd = a.pack_ymd AND b.pack_no = a.pack_no"
        " AND b.box_barcode = a.box_barcode AND b.send_back = 'Y') ORDER BY a.pack_ymd, a.pack_no LIMIT 1"));
    if (auto no = ReturnRows::firstRow<ReturnedBox>(b, coop, barcode, QStringLiteral("포장쪽 자료가 없습니다.")))
        return *no;

    // The pieces of kinds 05 and 06 still packed in this box and not delivered, in chop order,
    // become the piece grid's rows.
    QSqlQuery p = prepared(db, QStringLiteral(
        "SELECT coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, item_cd,"
        " COALESCE(readlivestock(item_cd), ''), COALESCE(readitem(item_cd), ''), grade, ice_cd, work_qty,"
        " real_work_qty, lot_ymd_no, limit_ymd FROM plnt121 WHERE coop = :coop AND box_barcode = :barcode"
        " AND bar_gubun IN ('05', '06') AND pack_yn = 'Y' AND delivery_yn = 'N' AND bill_gbn = '1'"
        " ORDER BY chop_ymd, chop_no, chop_seq, chop_seq1, work_line"));
    ReturnRows::bindCode(p, coop, barcode);
    // A failed statement becomes lookupFailed's answer; an empty result is refused below instead.
    if (!Db::exec(p))
        return ReturnRows::lookupFailed<ReturnedBox>(p);
    ReturnedBox out;
    while (p.next()) {
        ReturnedPiece r;
        r.coop = p.value(0).toString();
        r.chop_ymd = p.value(1).toString();
        r.chop_no = p.value(2).toInt();
        r.chop_seq = p.value(3).toInt();
        r.chop_seq1 = p.value(4).toInt();
        r.work_line = p.value(5).toInt();
        r.item_cd = p.value(6).toString();
        r.livestock = p.value(7).toString();
        r.item_nm = p.value(8).toString();
        r.grade = p.value(9).toString();
        r.ice_cd = p.value(10).toString();
        r.work_qty = Weight::fromDb(p.value(11));
        r.real_work_qty = Weight::fromDb(p.value(12));
        r.lot_ymd_no = p.value(13).toString();
        r.limit_ymd = p.value(14).toString();
        out.pieces.append(r);
    }
    // An empty result is refused, so a Found answer always carries at least one piece;
    // Section_CompClick relies on that when it reads the box barcode from the piece grid's first
    // row.
    if (out.pieces.isEmpty())
        return boxRefused(QStringLiteral("세절작업 내역이 없습니다."));
    out.status = ReturnedBox::Found;
    return out;
}

BoxBreakdown CompleteBoxBreakdown(QSqlDatabase db, const QString &coop, const QString &slipYmd, int slipNo,
                                  const QString &boxBarcode, const QString &userId)
{
    // out starts as DbError, the struct's default, and reaches Done only after the commit.
    BoxBreakdown out;
    // failed marks a database failure with the engine's text as the second line; refused marks a
    // data refusal with CheckLine as the second line.
    auto failed = [&out](const QString &line1, const QString &engineText) {
        return ReturnRows::answer(out, BoxBreakdown::DbError, line1, engineText);
    };
    auto refused = [&out](const QString &line1) {
        return ReturnRows::answer(out, BoxBreakdown::Refused, line1, CheckLine);
    };
    const QString startError = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]");
    const QString boxError = QStringLiteral("Plnt122 자료오류!! 전산실로 문의바랍니다! -- [0005]");
    const QString slipError = QStringLiteral("Plnt200 자료오류!! 전산실로 문의바랍니다! -- [0005]");

    // All three updates run in this one transaction; every return before the commit leaves it
    // uncommitted.
    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return failed(startError, err);

    // The slip first: a box is broken down once, by the slip it came back with.
    QSqlQuery s = prepared(db, QStringLiteral(
        "UPDATE plnt200 SET section_yn = 'Y', mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
        " AND slip_ymd = :slip_ymd AND slip_no = :slip_no AND slip_gubun = '19' AND bill_gbn = '1'"
        " AND barcode = :barcode AND gubun = '2' AND section_yn = 'N'"));
    Db::bind(s, QStringLiteral(":user_id"), userId);
    Db::bind(s, QStringLiteral(":coop"), coop);
    Db::bind(s, QStringLiteral(":slip_ymd"), slipYmd);
    Db::bind(s, QStringLiteral(":slip_no"), slipNo);
    Db::bind(s, QStringLiteral(":barcode"), boxBarcode);
    // changed is given the expected count 1, the error line and a refusal text; a slip whose
    // section_yn is already 'Y' matches no row, so a second confirmation of the same slip stops
    // here.
    if (!ReturnRows::changed(s, 1, out, slipError, QStringLiteral("이미 포장해체된 자료입니다.")))
        return out;

    // One filter serves both the count and the update, so both see the same pieces.
    const QString pieces = QStringLiteral("coop = :coop AND box_barcode = :barcode AND pack_yn = 'Y'"
                                          " AND delivery_yn = 'N' AND bill_gbn = '1' AND bar_gubun IN ('05', '06')");
    QSqlQuery n = prepared(db, QStringLiteral("SELECT COUNT(*) FROM plnt121 WHERE ") + pieces);
    ReturnRows::bindCode(n, coop, boxBarcode);
    if (!Db::exec(n) || !n.next())
        return failed(boxError, Db::failureText(n.lastError()));
    // The count sets how many rows the unpacking must change: with three pieces counted, the
    // update must report three, else the whole breakdown is refused.
    const int count = n.value(0).toInt();
    if (count < 1)
        return refused(QStringLiteral("세절작업 내역이 없습니다."));
    // Clearing pack_yn and box_barcode frees the pieces for repacking and takes them out of
    // LoadReturnedBox's filter, so the same box lists nothing afterwards.
    QSqlQuery p = prepared(db, QStringLiteral("UPDATE plnt121 SET pack_yn = 'N', box_barcode = '', mod_id = :user_id,"
                                              " mod_dt = sysdate() WHERE ") + pieces);
    Db::bind(p, QStringLiteral(":user_id"), userId);
    ReturnRows::bindCode(p, coop, boxBarcode);
    if (!ReturnRows::changed(p, count, out, boxError, QStringLiteral("세절작업 내역이 없습니다.")))
        return out;

    // bill_gbn '2' cancels the returned box version still in stock (out_yn 'N', send_back 'Y');
    // exactly one such row must change.
    QSqlQuery b = prepared(db, QStringLiteral(
        "UPDATE plnt122 SET bill_gbn = '2', mod_id = :user_id, mod_dt = sysdate() WHERE coop = :coop"
        " AND box_barcode = :barcode AND bar_gubun IN ('07', '09') AND out_yn = 'N' AND send_back = 'Y'"
        " AND bill_gbn = '1'"));
    Db::bind(b, QStringLiteral(":user_id"), userId);
    ReturnRows::bindCode(b, coop, boxBarcode);
    if (!ReturnRows::changed(b, 1, out, boxError, QStringLiteral("포장쪽 자료가 없습니다.")))
        return out;

    // A failed commit is reported with the same first line as a failed begin.
    if (!tx.commit(&err))
        return failed(startError, err);
    out.status = BoxBreakdown::Done;
    return out;
}

// --- Screen --------------------------------------------------------------------------------------------------

TfrmTransformList::TfrmTransformList(QWidget *owner) : QDialog(owner)
{
    // The constructor only builds, lays out and connects the widgets; the list is loaded when the
    // dialog is first shown.
    setObjectName(QStringLiteral("frmTransformList"));
    setWindowTitle(QStringLiteral("반품/물품변환리스트"));
    setModal(true);
    setFont(StationFont(18));

    // Each caption panel gets the same raised frame and a 120x52 minimum, so captions line up with
    // the 52-pixel edits.
    auto panel = [this](QWidget *parent, const char *name, const QString &caption) {
        auto *p = new TouchPanel(caption, parent);
        p->setObjectName(QLatin1String(name));
        p->setAlignment(Qt::AlignCenter);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setMinimumSize(120, 52);
        return p;
    };

    Panel1 = panel(this, "Panel1", QStringLiteral("작업일자"));
    edtMakeDt = ListGrid::dateEdit(this, "edtMakeDt", 52, QDate::currentDate());
    // stepButtons creates the four navigation buttons into the given pointers; their clicks are
    // wired below through connectSteps.
    ListGrid::stepButtons(this, ListGrid::Steps::Ends, {90, 56}, {&btnFirst, &btnPre, &btnNext, &btnLast});
    btnClose = TouchButton(this, "btnClose", QStringLiteral("종 료"), {90, 56});

    // The visible columns come first; the rest hold raw values (dates as stored, codes, barcode,
    // section flag) that the handlers read back by SlipCol.
    RGrd = ListGrid::grid(
        this, "RGrd",
        {QStringLiteral("반품일자"), QStringLiteral("반품번호"), QStringLiteral("구분"), QStringLiteral("품명"),
         QStringLiteral("중량"), QStringLiteral("출고일자"), QStringLiteral("출고번호"), QStringLiteral("전송"),
         QStringLiteral("해체"), QStringLiteral("slip_ymd"), QStringLiteral("sale_ymd"), QStringLiteral("item_cd"),
         QStringLiteral("mp_seq"), QStringLiteral("mp_seq1"), QStringLiteral("barcode"), QStringLiteral("gubun"),
         QStringLiteral("section_yn")});
    // One blank row before the first load; after each load the last row is always the totals row.
    RGrd->setRowCount(1);
    // Every column from S_SlipYmd on is hidden from the user but kept for the handlers.
    ListGrid::hideFrom(RGrd, S_SlipYmd);

    // SolidierPanel holds the scan field, the confirm button and the piece grid; RGrdClick shows
    // it only for a slip that can be broken down.
    SolidierPanel = new QWidget(this);
    SolidierPanel->setObjectName(QStringLiteral("SolidierPanel"));
    Panel2 = panel(SolidierPanel, "Panel2", QStringLiteral("바코드"));
    edtBarcd = new QLineEdit(SolidierPanel);
    edtBarcd->setObjectName(QStringLiteral("edtBarcd"));
    edtBarcd->setMinimumHeight(52);
    // ScanEntry reports a finished scan through scanned, which drives edtBarcdKeyDown.
    BarcdScan = new ScanEntry(edtBarcd);
    Section_Comp = TouchButton(SolidierPanel, "Section_Comp", QStringLiteral("해체완료"), {140, 56});
    RGrd1 = ListGrid::grid(
        SolidierPanel, "RGrd1",
        {QStringLiteral("축종"), QStringLiteral("품명"), QStringLiteral("구분"), QStringLiteral("작업라인"),
         QStringLiteral("중량"), QStringLiteral("LOT번호"), QStringLiteral("유통기한"), QStringLiteral("coop"),
         QStringLiteral("chop_ymd"), QStringLiteral("chop_no"), QStringLiteral("chop_seq"), QStringLiteral("work_line"),
         QStringLiteral("item_cd"), QStringLiteral("grade"), QStringLiteral("ice_cd"), QStringLiteral("real_work_qty"),
         QStringLiteral("chop_seq1"), QStringLiteral("box_barcode")});
    RGrd1->setRowCount(1);
    // As in the slip grid, the raw columns from P_Coop on stay hidden; P_Box among them is what
    // the confirm step reads.
    ListGrid::hideFrom(RGrd1, P_Coop);

    auto *top = new QHBoxLayout;
    top->addWidget(Panel1);
    top->addWidget(edtMakeDt);
    top->addStretch(1);
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast, btnClose})
        top->addWidget(b);
    auto *scan = new QHBoxLayout;
    scan->addWidget(Panel2);
    scan->addWidget(edtBarcd, 1);
    scan->addWidget(Section_Comp);
    auto *lower = new QVBoxLayout(SolidierPanel);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addLayout(scan);
    lower->addWidget(RGrd1, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(RGrd, 3);
    lay->addWidget(SolidierPanel, 2);
    ScreenFit::touchSize(this);

    // Only a real date change reaches edtMakeDtCloseUp, and that handler also waits for
    // m_layoutReady.
    connect(edtMakeDt, &QDateEdit::dateChanged, this, &TfrmTransformList::edtMakeDtCloseUp);
    connect(RGrd, &QTableWidget::cellClicked, this, &TfrmTransformList::RGrdClick);
    connect(RGrd1, &QTableWidget::cellClicked, this, &TfrmTransformList::RGrdClick);
    connect(RGrd->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmTransformList::RGrdColumnWidthChange);
    connect(RGrd1->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TfrmTransformList::RGrdColumnWidthChange);
    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmTransformList::edtBarcdKeyDown);
    connect(Section_Comp, &QPushButton::clicked, this, &TfrmTransformList::Section_CompClick);
    ListGrid::connectSteps({btnFirst, btnPre, btnNext, btnLast}, this, [this](int delta) { moveSelection(delta); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the slip grid's column widths.
    m_layoutReady = false;
    // 17 is the slip grid's column count (S_Cols); m_layoutReady is false around the load, so the
    // resizes it causes are not saved straight back.
    ListGrid::loadWidths(RGrd, 17, 8);
    m_layoutReady = true;
    // Over the whole screen from the start, also where no window manager maximises it (a station without one): the
    // list covers the returns intake it was opened from.
    if (const QRect area = ScreenFit::availableArea(this); !area.isEmpty())
        setGeometry(area);
}

// The date as yyyyMMdd, the form LoadReturnSlips matches slip_ymd against.
QString TfrmTransformList::pickedYmd() const { return edtMakeDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmTransformList::showEvent(QShowEvent *e)
{
    // The base show comes first; then the window is maximised and m_firstShow, built around
    // FormShow, is told the dialog is visible.
    QDialog::showEvent(e);
    FormActivate();
    m_firstShow.shown();
}

bool TfrmTransformList::event(QEvent *e)
{
    // Each reactivation maximises the window again if it was restored.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmTransformList::FormActivate()
{
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmTransformList::FormShow()
{
    // m_layoutReady stays false during the reload, so handlers set off meanwhile do nothing.
    m_layoutReady = false;
    {
        // Blocking edtMakeDt's signals keeps setting today's date from running edtMakeDtCloseUp,
        // which would load the list a second time.
        const QSignalBlocker block(edtMakeDt);
        edtMakeDt->setDate(QDate::currentDate());
    }
    DispTransForm();
    RGrdClick();
    m_layoutReady = true;
}

// The last row always holds the totals, so an empty day has one row and zero data rows.
int TfrmTransformList::dataRows() const { return RGrd->rowCount() - 1; }

void TfrmTransformList::DispTransForm()
{
    // Signals stay blocked while the rows are rebuilt; callers run RGrdClick themselves
    // afterwards.
    const QSignalBlocker block(RGrd);
    // Cut back to one row first, so a failed load leaves an empty list rather than the previous
    // day's slips.
    emptyTo(RGrd, 1);
    QList<ReturnSlipRow> rows;
    QString err;
    if (!LoadReturnSlips(Db::connection(), Coop, pickedYmd(), &rows, &err)) {
        ShowMsg(QStringLiteral("자료조회 오류입니다! 확인하세요!! -- [0051]"), Qt::black, err, Qt::black);
        // With no list to move through, the step buttons are switched off; a later successful load
        // turns them on again.
        for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
            b->setEnabled(false);
        return;
    }
    Weight total;
    emptyTo(RGrd, int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const ReturnSlipRow &s = rows[r];
        // Code "1" shows as general and anything else as military; trans_yn and section_yn 'Y' get
        // their after-state labels and any other value the before-state label. Weights show two
        // decimals with thousands grouping.
        ListGrid::setRow(RGrd, r,
                {slashDate(s.slip_ymd), QString::number(s.slip_no),
                 s.gubun == QLatin1String("1") ? QStringLiteral("일반") : QStringLiteral("군납"), s.item_nm,
                 thousands(s.qty_item.toString(2)), slashDate(s.sale_ymd), QString::number(s.sale_no),
                 s.trans_yn == QLatin1String("Y") ? QStringLiteral("전송후") : QStringLiteral("전송전"),
                 s.section_yn == QLatin1String("Y") ? QStringLiteral("포장해체") : QStringLiteral("해체전"), s.slip_ymd,
                 s.sale_ymd, s.item_cd, QString::number(s.mp_seq), QString::number(s.mp_seq1), s.barcode, s.gubun,
                 s.section_yn});
        // Weights add up as Weight values, so the total is not built from the rounded cell texts.
        total += s.qty_item;
    }
    const int last = int(rows.size());
    // The totals row sits right after the last slip: with four slips, rows 0-3 hold them and row 4
    // the total.
    RGrd->setItem(last, S_ItemNm, cell(QStringLiteral("   합  계")));
    RGrd->setItem(last, S_Qty, cell(thousands(total.toString(2))));
    // Row 0 is selected even on an empty day, where it is the totals row; RGrdClick's dataRows
    // check keeps that row from opening the panel.
    selectSlip(0);
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        b->setEnabled(RGrd->rowCount() > 1);
}

void TfrmTransformList::selectSlip(int row)
{
    // Blocking RGrd's signals keeps this selection change from reaching other handlers; callers
    // decide when RGrdClick runs.
    const QSignalBlocker block(RGrd);
    RGrd->setCurrentCell(row, 0);
    RGrd->selectRow(row);
}

void TfrmTransformList::emptyPieces()
{
    // Back to one blank row, with the confirm button hidden and the remembered slip cleared, so
    // nothing can be broken down until a box is scanned again.
    emptyTo(RGrd1, 1);
    Section_Comp->setVisible(false);
    m_boxSlipYmd.clear();
    m_boxSlipNo = 0;
}

void TfrmTransformList::RGrdClick()
{
    const int row = RGrd->currentRow();
    // The panel opens only for a data row (not the totals row, not an empty selection) of code "2"
    // whose section flag is still "N".
    const bool open = row >= 0 && row < dataRows() && text(RGrd, row, S_GubunCd) == QLatin1String("2") &&
                      text(RGrd, row, S_SectionYn) == QLatin1String("N");
    SolidierPanel->setVisible(open);
    // Any earlier scan and its pieces are always dropped, so a box never stays listed under a
    // different slip.
    edtBarcd->clear();
    emptyPieces();
    if (open)
        edtBarcd->setFocus();
    else
        RGrd->setFocus();
}

void TfrmTransformList::edtMakeDtCloseUp()
{
    // Ignored while the screen fills itself; FormShow loads the list anyway.
    if (!m_layoutReady)
        return;
    DispTransForm();
    RGrdClick();
}

void TfrmTransformList::edtBarcdKeyDown(const QString &scanned)
{
    const int row = RGrd->currentRow();
    const QString barcode = scanned.trimmed();
    // Without a selected data row the slip barcode is empty, so any non-empty scan is refused by
    // LoadReturnedBox's first check.
    const ReturnedBox box = LoadReturnedBox(Db::connection(), Coop, barcode,
                                            row >= 0 && row < dataRows() ? text(RGrd, row, S_Barcode) : QString());
    if (box.status != ReturnedBox::Found) {
        // A refused scan leaves no earlier box behind to be broken down by mistake.
        emptyPieces();
        ShowMsg(box.line1, Qt::black, box.line2, Qt::black);
    } else {
        // The piece grid is sized to the pieces exactly; it has no totals row.
        emptyTo(RGrd1, int(box.pieces.size()));
        for (int r = 0; r < box.pieces.size(); ++r) {
            const ReturnedPiece &p = box.pieces[r];
            // The hidden columns keep the raw values, and every row's P_Box gets the trimmed scan,
            // which Section_CompClick reads back from row 0.
            ListGrid::setRow(RGrd1, r,
                    {p.livestock, p.item_nm, ListGrid::iceName(p.ice_cd), QString::number(p.work_line), thousands(p.work_qty.toString(2)), p.lot_ymd_no,
                     slashDate(p.limit_ymd), p.coop, p.chop_ymd, QString::number(p.chop_no),
                     QString::number(p.chop_seq), QString::number(p.work_line), p.item_cd, p.grade, p.ice_cd,
                     p.real_work_qty.toString(2), QString::number(p.chop_seq1), barcode});
        }
        RGrd1->setCurrentCell(0, 0);
        RGrd1->selectRow(0);
        Section_Comp->setVisible(true);
        // The slip is remembered from the current row at scan time, so the confirm step uses the
        // slip the box was checked against.
        m_boxSlipYmd = text(RGrd, row, S_SlipYmd);
        m_boxSlipNo = text(RGrd, row, S_SlipNo).toInt();
    }
    // The scan entry is reset whatever the outcome, ready for the next code.
    BarcdScan->reset();
}

void TfrmTransformList::Section_CompClick()
{
    // Declining returns to the scan field and keeps the listed box.
    if (!AskYesNo(QStringLiteral("포장을 취소하시겠습니까 ?"))) {
        edtBarcd->setFocus();
        return;
    }
    // Row 0 holds the scanned barcode; the button is only visible after a Found scan, which always
    // has at least one piece row.
    const QString box = text(RGrd1, 0, P_Box);
    // The slip passed is the one remembered at scan time, not the row selected now.
    const BoxBreakdown r = CompleteBoxBreakdown(Db::connection(), Coop, m_boxSlipYmd, m_boxSlipNo, box, UserId);
    // On a refusal or failure the list is not reloaded, so the box stays listed while the message
    // explains why.
    if (r.status != BoxBreakdown::Done) {
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        edtBarcd->setFocus();
        return;
    }
    // The row index is kept across the reload: the breakdown changes only the slip's section flag,
    // which neither the list's filter nor its order uses, so with no other change to the day's
    // slips the same index finds the same slip.
    const int row = RGrd->currentRow();
    DispTransForm();
    if (row >= 0 && row < dataRows())
        selectSlip(row);
    // With the slip now broken down, RGrdClick closes the panel for it.
    RGrdClick();
}

void TfrmTransformList::moveSelection(int by)
{
    const int rows = dataRows();
    if (rows < 1)
        return;
    // The step is clamped to the data rows: with five slips and row 4 selected, a step of +1 stays
    // on 4; with no current row (-1), +1 selects row 0.
    const int row = std::clamp(RGrd->currentRow() + by, 0, rows - 1);
    selectSlip(row);
    RGrdClick();
}


void TfrmTransformList::RGrdColumnWidthChange()
{
    // Widths are saved only once the screen is ready, so loading them in the constructor or
    // reloading in FormShow does not write them back.
    if (m_layoutReady)
        ListGrid::saveWidths(RGrd, 17, 8);
}
