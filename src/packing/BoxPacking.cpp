/*
 * Drives a touch-screen packing screen: each scanned 24-character piece barcode is looked up,
 * checked against the box being filled, and kept in Rows, which the lower grid Rgrd shows. Saving
 * hands Rows to SaveBox, prints the box label, empties the box and reloads Packed, the boxes
 * packed on the work date, into the upper grid Rgrd1. Selected holds the packed box that the label
 * and cancel actions work on. Rgrd1Click, a successful save and a cancel set it, and
 * LoadPackedList uses it to keep that box's row selected across reloads. The Military and Rib
 * stations differ in the 미포장내역 button, the 냉동마구리 check, the sounds and the checks passed through
 * to the lookup and save helpers. Column widths and the packed list's height are stored under
 * LayoutKind whenever the user resizes them, but only after the constructor has finished loading
 * them.
 */
#include "packing/BoxPacking.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "packing/NoPackSearch.h"
#include "packing/PackingControls.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using GridCells::cell;
using PackingControls::button;
using PackingControls::check;
using PackingControls::panel;
using PackingControls::Touch;

namespace {
// Key under which the widths are both loaded (LoadColumnWidths) and written (SaveGridLayout).
const int LayoutKind = 5;  // "포장"
// Stored widths: the packed list's columns in entries 0-7, the box's in entries 8-14 (entry 15 is the list height).
const QList<int> PackedColumns = FirstColumns(8);
// The box grid shows 7 columns, while the packed list shows 8.
const QList<int> BoxColumns = FirstColumns(7);
// Offset of the box grid's widths in the stored entries, so its 7 columns use entries 8 to 14.
const int BoxEntries = 8;
// Colour of the two message lines that the box-label search shows, so they stand apart from the
// black error lines.
const QColor Blue(0, 0, 255);

// Read-only, sunken, right-aligned white label that the bars use for a count or a total weight.
QLabel *counter(QWidget *owner, const char *name, const QString &text)
{
    auto *l = new QLabel(text, owner);
    l->setObjectName(QLatin1String(name));
    l->setMinimumSize(90, 36);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

// Columns from `visible` on stay in the table but are hidden, so each row also carries the keys
// the handlers need. For example, Rgrd1 has 14 titles and shows 8, which hides pack_ymd through
// out_yn. Rows are read-only and are selected one whole row at a time.
QTableWidget *grid(QWidget *owner, const char *name, const QStringList &titles, int visible)
{
    auto *g = new QTableWidget(0, int(titles.size()), owner);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    for (int c = visible; c < titles.size(); ++c)
        g->setColumnHidden(c, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::NoFocus);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(32);
    return g;
}

// A panel's column: no margins, little spacing.
QVBoxLayout *column(QWidget *panel)
{
    // Layout installed directly on the panel, holding one grid and its bar.
    auto *c = new QVBoxLayout(panel);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(2);
    return c;
}

// "건수" and "총중량" with their counters, added to a grid's bar.
void addTotals(QHBoxLayout *bar, QWidget *owner, QLabel *&count, const char *countName, QLabel *&weight,
               const char *weightName)
{
    // Both counters start at their empty-box values, the same texts that emptyBox and
    // LoadPackedList write back.
    count = counter(owner, countName, QStringLiteral("0"));
    weight = counter(owner, weightName, QStringLiteral("0.00"));
    bar->addWidget(new QLabel(QStringLiteral("건수"), owner));
    bar->addWidget(count);
    bar->addWidget(new QLabel(QStringLiteral("총중량"), owner));
    bar->addWidget(weight);
}

// "UP", "이전", "다음", "DOWN" of a grid (btnFirst, btnPre, btnNext, btnLast with the suffix), added to its bar.
void addPaging(QHBoxLayout *bar, QWidget *owner, const QString &suffix, QPushButton *&first, QPushButton *&pre,
               QPushButton *&next, QPushButton *&last)
{
    // Appends the suffix to a base name, for example "btnFirst" with "1" giving "btnFirst1". The
    // QByteArray is a temporary, so constData is used only within the same call expression.
    auto named = [&suffix](const char *name) { return (QLatin1String(name) + suffix).toLatin1(); };
    first = button(owner, named("btnFirst").constData(), QStringLiteral("UP"));
    pre = button(owner, named("btnPre").constData(), QStringLiteral("이전"));
    next = button(owner, named("btnNext").constData(), QStringLiteral("다음"));
    last = button(owner, named("btnLast").constData(), QStringLiteral("DOWN"));
    for (QPushButton *b : {first, pre, next, last})
        bar->addWidget(b);
}

// "%5.2f" of a weight.
QString total(Weight w) { return QStringLiteral("%1").arg(w.toString(2), 5); }
// Weight with two decimals and thousands separators, used inside the grids. The counters use total
// instead.
QString listWeight(Weight w) { return GridCells::thousands(w.toString(2)); }
// Trims the code first, so a padded "1 " still maps to 냉장; any code other than "1" or "2" shows as
// blank.
QString iceName(const QString &iceCd)
{
    const QString ice = iceCd.trimmed();
    return ice == QLatin1String("1") ? QStringLiteral("냉장") : ice == QLatin1String("2") ? QStringLiteral("냉동") : QString();
}
}

// m_mode comes from ScreenMode. scanByProduct and CheckAgainstBox test it, and so does the window
// title.
TfrmBoxPacking::TfrmBoxPacking(PackStation station, QWidget *owner)
    : QWidget(owner), m_station(station), m_mode(ScreenMode)
{
    // The station decides the object name, whether the 미포장내역 button and the 냉동마구리 check exist, and
    // whether sounds play.
    const bool military = station == PackStation::Military;
    setObjectName(military ? QStringLiteral("frmSoldier_Pack") : QStringLiteral("frmSoldier_Rib_Pack"));
    setWindowTitle(m_mode == 1 ? QStringLiteral("군납포장/밴딩작업") : QStringLiteral("군납갈비포장/밴딩작업"));
    // The widget is deleted when its window closes, so no state survives between openings.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(StationFont(16));

    // Upper left: the day's packed boxes.
    Panel16 = new QWidget(this);
    // Rgrd1 keeps 14 columns but shows 8; the hidden ones hold the pack date, first pack number,
    // box barcode, item, ice code and shipped flag.
    Panel16->setObjectName(QStringLiteral("Panel16"));
    auto *upper = column(Panel16);
    Rgrd1 = grid(Panel16, "Rgrd1",
                 {QStringLiteral("축종"), QStringLiteral("품명"), QStringLiteral("구분"), QStringLiteral("Box번호"),
                  QStringLiteral("총수량"), QStringLiteral("중량"), QStringLiteral("LOT번호"), QStringLiteral("유통기한"),
                  QStringLiteral("pack_ymd"), QStringLiteral("pack_no"), QStringLiteral("box_barcode"),
                  QStringLiteral("item_cd"), QStringLiteral("ice_cd"), QStringLiteral("out_yn")},
                 8);
    auto *upperBar = new QHBoxLayout;
    upperBar->addWidget(new QLabel(QStringLiteral("포장내역"), Panel16));
    addTotals(upperBar, Panel16, edtCntEnd, "edtCntEnd", edtWtEnd, "edtWtEnd");
    upperBar->addStretch(1);
    addPaging(upperBar, Panel16, QStringLiteral("1"), btnFirst1, btnPre1, btnNext1, btnLast1);
    upper->addLayout(upperBar);
    upper->addWidget(Rgrd1, 1);

    // Lower left: the current box.
    auto *lowerPanel = new QWidget(this);
    lowerPanel->setObjectName(QStringLiteral("BoxPanel"));
    auto *lower = column(lowerPanel);
    // Of Rgrd's 18 columns only the first 7 show; the rest mirror the PackRow fields as written by
    // showBox.
    Rgrd = grid(lowerPanel, "Rgrd",
                {QStringLiteral("축종"), QStringLiteral("품명"), QStringLiteral("구분"), QStringLiteral("작업라인"),
                 QStringLiteral("중량"), QStringLiteral("LOT번호"), QStringLiteral("유통기한"), QStringLiteral("coop"),
                 QStringLiteral("chop_ymd"), QStringLiteral("chop_no"), QStringLiteral("chop_seq"),
                 QStringLiteral("work_line"), QStringLiteral("item_cd"), QStringLiteral("grade"),
                 QStringLiteral("ice_cd"), QStringLiteral("real_work_qty"), QStringLiteral("chop_seq1"),
                 QStringLiteral("barcode")},
                7);
    auto *lowerBar = new QHBoxLayout;
    addTotals(lowerBar, lowerPanel, edtCnt, "edtCnt", edtTotWt, "edtTotWt");
    lowerBar->addStretch(1);
    // Only the Military station gets this button; elsewhere btnNoPackSearch stays unset, which the
    // later connect tests for.
    if (military) {
        btnNoPackSearch = button(lowerPanel, "btnNoPackSearch", QStringLiteral("미포장내역"));
        lowerBar->addWidget(btnNoPackSearch);
    }
    addPaging(lowerBar, lowerPanel, QString(), btnFirst, btnPre, btnNext, btnLast);
    lower->addWidget(Rgrd, 1);
    lower->addLayout(lowerBar);

    // The two lists share the left side vertically; because children cannot collapse, neither list
    // can be dragged away entirely.
    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    Splitter2->addWidget(Panel16);
    Splitter2->addWidget(lowerPanel);

    // The right-hand panel.
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("SidePanel"));
    // Fixed width, so a window resize only changes the lists' share of the screen.
    side->setFixedWidth(300);
    auto *g = new QGridLayout(side);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    edtMpYmd = new QDateEdit(QDate::currentDate(), side);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setCalendarPopup(true);
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setMinimumHeight(Touch);
    btnBarCd = button(side, "btnBarCd", QStringLiteral("바코드"));
    edtBarcd = new QLineEdit(side);
    edtBarcd->setObjectName(QStringLiteral("edtBarcd"));
    edtBarcd->setMaxLength(50);
    edtBarcd->setMinimumHeight(Touch);
    // ScanEntry watches edtBarcd; its scanned signal, connected below, is what feeds each barcode
    // to edtBarcdKeyDown.
    BarcdScan = new ScanEntry(edtBarcd);
    auto *done = new QGroupBox(QStringLiteral("완료"), side);
    done->setObjectName(QStringLiteral("GroupBox1"));
    auto *doneLay = new QGridLayout(done);
    doneLay->setContentsMargins(4, 2, 4, 4);
    AutoCompl = check(done, "AutoCompl", QStringLiteral("자동완료"));
    Panel12 = panel(done, "Panel12", QStringLiteral("완료갯수"), true);
    Complete_CountPanel = panel(done, "Complete_CountPanel", QStringLiteral("0"), false);
    // The target count can be edited only while 자동완료 is checked; AutoComplClick toggles this.
    Complete_CountPanel->setEnabled(false);
    doneLay->addWidget(AutoCompl, 0, 0, 1, 2);
    doneLay->addWidget(Panel12, 1, 0);
    doneLay->addWidget(Complete_CountPanel, 1, 1);
    btnPrnCnt = button(side, "btnPrnCnt", QStringLiteral("라벨장수"));
    edtPrnCnt = panel(side, "edtPrnCnt", QStringLiteral("1"), false);
    TotalHap = check(side, "TotalHap", QStringLiteral("합산"));
    CheckBox1 = check(side, "CheckBox1", QStringLiteral("부산물"));
    // Hidden from the operator; scanByProduct checks it to make autoComplete save a box after a
    // single by-product part.
    CheckBox1->setVisible(false);
    BoxLabelSearch = check(side, "BoxLabelSearch", QStringLiteral("박스라벨지찾기"));
    Wet_Chk = check(side, "Wet_Chk", QStringLiteral("중량체크"));
    // Checked by default, so a save first passes the box-weight window check unless the operator
    // turns it off.
    Wet_Chk->setChecked(true);
    Section_Chk = check(side, "Section_Chk", QStringLiteral("반품"));
    // Only non-Military stations get this check; Cold_Magury stays unset on the Military station
    // and every use tests it first.
    if (!military)
        Cold_Magury = check(side, "Cold_Magury", QStringLiteral("냉동마구리"));
    btnSavePrint = button(side, "btnSavePrint", QStringLiteral("저장/라벨지"));
    btnSavePrint->setMinimumHeight(56);
    btnPrint = button(side, "btnPrint", QStringLiteral("라벨지"));
    btnCancel = button(side, "btnCancel", QStringLiteral("취소"));
    Imsi_Del = button(side, "Imsi_Del", QStringLiteral("삭  제"));
    btnClose = button(side, "btnClose", QStringLiteral("종료"));
    // Label reprint and cancel wait for a packed row to be chosen, and deletion waits for a box
    // row (Rgrd1Click, RgrdClick).
    btnPrint->setEnabled(false);
    btnCancel->setEnabled(false);
    Imsi_Del->setEnabled(false);

    // r is the next free grid row. Rows that hold two widgets advance it on their second widget,
    // and single rows advance it immediately.
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("작업일자"), side), r, 0);
    g->addWidget(edtMpYmd, r++, 1);
    g->addWidget(btnBarCd, r, 0);
    g->addWidget(edtBarcd, r++, 1);
    g->addWidget(done, r++, 0, 1, 2);
    g->addWidget(btnPrnCnt, r, 0);
    g->addWidget(edtPrnCnt, r++, 1);
    g->addWidget(TotalHap, r, 0);
    g->addWidget(Section_Chk, r++, 1);
    g->addWidget(BoxLabelSearch, r++, 0, 1, 2);  // its caption needs more than half the panel
    g->addWidget(Wet_Chk, r++, 0);
    if (Cold_Magury)
        g->addWidget(Cold_Magury, r++, 0, 1, 2);
    g->addWidget(CheckBox1, r, 0);
    // The stretching row pushes the action buttons to the bottom of the panel.
    g->setRowStretch(r++, 1);
    g->addWidget(btnSavePrint, r++, 0, 1, 2);
    g->addWidget(btnPrint, r, 0);
    g->addWidget(btnCancel, r++, 1);
    g->addWidget(Imsi_Del, r, 0);
    g->addWidget(btnClose, r++, 1);

    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(6);
    lay->addWidget(Splitter2, 1);
    lay->addWidget(side);
    ScreenFit::touchSize(this);

    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmBoxPacking::edtBarcdKeyDown);
    connect(btnBarCd, &QPushButton::clicked, this, &TfrmBoxPacking::btnBarCdClick);
    connect(AutoCompl, &QCheckBox::clicked, this, &TfrmBoxPacking::AutoComplClick);
    connect(Complete_CountPanel, &TouchPanel::clicked, this, &TfrmBoxPacking::Complete_CountPanelClick);
    // Tapping either the caption or the number opens the keypad; Complete_CountPanelClick ignores
    // both while the number panel is disabled.
    connect(Panel12, &TouchPanel::clicked, this, &TfrmBoxPacking::Complete_CountPanelClick);
    connect(btnPrnCnt, &QPushButton::clicked, this, &TfrmBoxPacking::btnPrnCntClick);
    connect(TotalHap, &QCheckBox::clicked, this, &TfrmBoxPacking::TotalHapClick);
    connect(BoxLabelSearch, &QCheckBox::clicked, this, &TfrmBoxPacking::BoxLabelSearchClick);
    // These checks are only read when a scan or save happens, so their clicks just return focus to
    // the scanner field.
    connect(Wet_Chk, &QCheckBox::clicked, this, &TfrmBoxPacking::BoxLabelSearchClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmBoxPacking::BoxLabelSearchClick);
    if (Cold_Magury)
        connect(Cold_Magury, &QCheckBox::clicked, this, &TfrmBoxPacking::BoxLabelSearchClick);
    connect(Section_Chk, &QCheckBox::clicked, this, &TfrmBoxPacking::Section_ChkClick);
    // Row and column arguments are dropped; the handlers read the grid's current row themselves.
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd1, &QTableWidget::cellClicked, this, [this] { Rgrd1Click(); });
    connect(Imsi_Del, &QPushButton::clicked, this, &TfrmBoxPacking::Imsi_DelClick);
    // Date changes reload the packed list only once m_firstShow reports done, so setting the date
    // during setup does not query the database.
    connect(edtMpYmd, &QDateEdit::dateChanged, this, [this] {
        if (m_firstShow.done())
            edtMpYmdChange();
    });
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmBoxPacking::btnSavePrintClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBoxPacking::btnPrintClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBoxPacking::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmBoxPacking::btnCloseClick);
    if (btnNoPackSearch)
        connect(btnNoPackSearch, &QPushButton::clicked, this, &TfrmBoxPacking::btnNoPackSearchClick);
    // UP / 이전 / 다음 / DOWN of each list: 10 rows, 1 row.
    const std::pair<QPushButton *, int> boxPaging[] = {{btnFirst, -10}, {btnPre, -1}, {btnNext, 1}, {btnLast, 10}};
    // step is copied into the lambda because a structured binding cannot be captured directly. The
    // last row passed in is the last data row, so Rgrd's trailing blank row can never be reached
    // by paging.
    for (const auto &[b, step] : boxPaging)
        connect(b, &QPushButton::clicked, this, [this, step = step] { page(Rgrd, int(Rows.size()) - 1, step); });
    // Same ±10 and ±1 row steps for the packed list, bounded by the size of Packed.
    const std::pair<QPushButton *, int> packedPaging[] = {
        {btnFirst1, -10}, {btnPre1, -1}, {btnNext1, 1}, {btnLast1, 10}};
    for (const auto &[b, step] : packedPaging)
        connect(b, &QPushButton::clicked, this, [this, step = step] { page(Rgrd1, int(Packed.size()) - 1, step); });
    // Any column resize or splitter move writes the whole layout again (see saveLayout).
    OnColumnResize(Rgrd1, PackedColumns, this, [this] { saveLayout(); });
    OnColumnResize(Rgrd, BoxColumns, this, [this] { saveLayout(); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { saveLayout(); });

    // Column widths and the height of the packed list (only from an existing settings file).
    LayoutReady = false;
    // LayoutReady was set to false just above so that the resizes these calls cause do not save
    // half-loaded widths back.
    LoadColumnWidths(Rgrd1, LayoutKind, PackedColumns, {.clearFirst = true});
    ApplyColumnWidths(Rgrd, BoxColumns, BoxEntries);
    // Entry 15 is the packed list's height; a stored value of 50 or less falls back to 280. The
    // box list gets 680 minus that height, but never less than 200. For example, 280 gives {280,
    // 400} and 600 gives {600, 200}.
    const int height = GridWidths[15] > 50 ? GridWidths[15] : 280;
    Splitter2->setSizes({height, qMax(200, 680 - height)});
    LayoutReady = true;

    // Puts the empty box's single blank row in place before the first show.
    showBox();
}

TfrmBoxPacking::~TfrmBoxPacking() = default;

// --- Opening and closing -----------------------------------------------------------------------------------

void TfrmBoxPacking::showEvent(QShowEvent *e)
{
    // FormActivate is skipped when m_firstShow.shown() returns false.
    QWidget::showEvent(e);
    if (m_firstShow.shown())
        FormActivate();
}

// Resets the screen to today's date, an empty barcode field and an empty box, and restarts the
// 냉동마구리 label numbering at zero.
void TfrmBoxPacking::FormShow()
{
    edtMpYmd->setDate(QDate::currentDate());
    edtBarcd->clear();
    Rows.clear();
    Rgrd->setRowCount(0);
    showBox();
    ColdMaguryCount = 0;
    focusBarcode();
}

// When hosted in an MDI sub-window, the form maximizes it and then loads the packed list for the
// date shown.
void TfrmBoxPacking::FormActivate()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showMaximized();
    LoadPackedList();
    focusBarcode();
}

bool TfrmBoxPacking::canClose() { return AskYesNo(QStringLiteral("[포장작업]을 끝내시겠습니까 ?")); }

void TfrmBoxPacking::closeEvent(QCloseEvent *e)
{
    // After one approved close, m_closing lets any later close event through without asking again.
    // A refused close keeps the window open and the scanner focused.
    if (!m_closing && !canClose()) {
        e->ignore();
        focusBarcode();
        return;
    }
    m_closing = true;
    e->accept();
}

void TfrmBoxPacking::btnCloseClick() { CloseScreenWindow(this); }

// --- Small helpers -----------------------------------------------------------------------------------------

QString TfrmBoxPacking::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

// Almost every handler ends here, so the next scan always lands in the barcode field.
void TfrmBoxPacking::focusBarcode() { edtBarcd->setFocus(); }

// Anything that is not an integer, including an empty panel, means one copy; other values pass
// through unchecked.
int TfrmBoxPacking::labelCopies() const
{
    bool ok = false;
    const int n = edtPrnCnt->text().trimmed().toInt(&ok);
    return ok ? n : 1;
}

// Sums workQty over the rows in the box; an empty box yields a default-constructed Weight.
Weight TfrmBoxPacking::boxWeight() const
{
    Weight w;
    for (const PackRow &r : Rows)
        w += r.workQty;
    return w;
}

// Always returns false, so a scan check can refuse and fail in one statement. It plays the error
// sound every time.
bool TfrmBoxPacking::refuse(const QString &line1, const QString &line2)
{
    Shell::playErrorSound();
    ShowMsg(line1, Qt::black, line2, Qt::black);
    return false;
}

// Only the Rib station sounds on a lookup error; both stations show the same first line, followed
// by the database text.
bool TfrmBoxPacking::scanDbError(const QString &text)
{
    if (m_station == PackStation::Rib)
        Shell::playErrorSound();
    ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, text, Qt::black);
    return false;
}

// A negative lastRow means the list is empty, so nothing is selected. With no current row,
// counting starts at row 0. For example, from row 3 a step of -10 with lastRow 20 lands on 0, and
// from row 15 a step of 10 lands on 20.
void TfrmBoxPacking::page(QTableWidget *grid, int lastRow, int step)
{
    if (lastRow < 0) {
        focusBarcode();
        return;
    }
    const int current = grid->currentRow() < 0 ? 0 : grid->currentRow();
    const int row = qBound(0, current + step, lastRow);
    grid->setCurrentCell(row, 0);
    grid->selectRow(row);
    // The row the buttons reach is the row now selected.
    if (grid == Rgrd1)
        Rgrd1Click();
    else
        RgrdClick();
}

// Writes both grids' widths and the packed list's height (entry 15) together under LayoutKind.
void TfrmBoxPacking::saveLayout()
{
    if (!LayoutReady)
        return;
    TakeColumnWidths(Rgrd1, PackedColumns);
    TakeColumnWidths(Rgrd, BoxColumns, BoxEntries);
    GridWidths[15] = Panel16->height();
    SaveGridLayout(LayoutKind);
}

// --- The current box ---------------------------------------------------------------------------------------

void TfrmBoxPacking::showBox()
{
    // Always one row more than Rows. The extra last row stays blank, because v starts as 18 empty
    // strings, and it holds the spot for the next piece.
    Rgrd->setRowCount(int(Rows.size()) + 1);
    for (int i = 0; i <= Rows.size(); ++i) {
        QStringList v(18);
        if (i < Rows.size()) {
            const PackRow &r = Rows[i];
            // The order follows Rgrd's titles. workLine fills both the shown 작업라인 column and the
            // hidden work_line column.
            v = {r.livestock, r.itemNm, r.iceName(), r.workLine, listWeight(r.workQty), r.lot,
                 SlashYmd(r.limitYmd), r.coop, r.chopYmd, QString::number(r.chopNo), QString::number(r.chopSeq),
                 r.workLine, r.itemCd, r.grade, r.iceCd, r.realWorkQty.toString(2), QString::number(r.chopSeq1),
                 r.barcode};
        }
        for (int c = 0; c < 18; ++c)
            Rgrd->setItem(i, c, cell(v.value(c)));
    }
}

void TfrmBoxPacking::showRows()
{
    // Unlike showBox, this also refreshes the box's count and total weight counters.
    showBox();
    edtCnt->setText(QString::number(Rows.size()));
    edtTotWt->setText(total(boxWeight()));
}

void TfrmBoxPacking::addRow(const PackRow &row)
{
    Rows << row;
    showRows();
}

// Clears the box after a save or cancel and disables 삭제, since no box row is current any more.
void TfrmBoxPacking::emptyBox()
{
    Rows.clear();
    showBox();
    edtCnt->setText(QStringLiteral("0"));
    edtTotWt->setText(QStringLiteral("0.00"));
    Imsi_Del->setEnabled(false);
}

void TfrmBoxPacking::edtBarcdKeyDown(const QString &text)
{
    // While 냉동마구리 is checked, any scan just prints the next 냉동마구리 label and is never looked up.
    if (Cold_Magury && Cold_Magury->isChecked()) {
        PrintColdMaguryLabel();
        BarcdScan->reset();
        return;
    }
    const QString code = text.trimmed();
    // Only a 24-character code, after trimming, is looked up; anything else is refused. The scan
    // entry is reset either way.
    if (code.size() == 24)
        ScanPiece(code);
    else
        refuse(QStringLiteral("스캔을 다시 하십시오."));
    BarcdScan->reset();
}

bool TfrmBoxPacking::askPreviousBox(const PackRow &row, bool mixable)
{
    // With no packed box yet there is nothing to compare against. Otherwise the piece is compared
    // with the last row of the loaded packed list.
    if (Packed.isEmpty())
        return true;
    const PackedBox &last = Packed.last();
    // A different item asks for confirmation, unless mixable is set and MixablePair accepts the
    // two items for this station.
    if (row.itemCd.trimmed() != last.itemCd.trimmed() && !(mixable && MixablePair(m_station, row.itemCd, last.itemCd))) {
        Shell::playErrorSound();
        if (!AskYesNo(QStringLiteral("서로 품명이 틀립니다."), QStringLiteral("그래도 하시겠습니까 ?")))
            return false;
    }
    // A different storage code (ice_cd) always asks, whether or not the items may mix.
    if (row.iceCd.trimmed() != last.iceCd.trimmed()) {
        Shell::playErrorSound();
        if (!AskYesNo(QStringLiteral("서로 보관구분이 틀립니다."), QStringLiteral("그래도 하시겠습니까 ?")))
            return false;
    }
    return true;
}

bool TfrmBoxPacking::scanByProduct(const QString &barcode, bool comparePrevious)
{
    // The by-product lookup is tried only in mode 1 and only while the box is empty; every other
    // case is refused as unknown.
    if (m_mode == 1 && Rows.isEmpty()) {
        const PieceLookup part = LookupByProductPart(Db::connection(), Coop, barcode);
        if (part.status == LookupStatus::DbError)
            return scanDbError(part.error);
        if (part.status == LookupStatus::Found) {
            if (comparePrevious && !askPreviousBox(part.row, false))
                return false;
            // The part is marked used by the box save, in its transaction.
            addRow(part.row);
            // Setting the hidden 부산물 flag makes the following autoComplete save this single part
            // as its own box; autoComplete then clears the flag.
            CheckBox1->setChecked(true);
            if (m_station == PackStation::Military)
                Shell::playOkSound();
            return true;
        }
    }
    return refuse(QStringLiteral("존재하지 않는 자료입니다. -- [0001]"));
}

bool TfrmBoxPacking::ScanPiece(const QString &barcode)
{
    QSqlDatabase db = Db::connection();
    // In label-search mode the scan only reports where the piece is packed. Nothing is added and
    // autoComplete is not reached.
    if (BoxLabelSearch->isChecked()) {
        const PackedPieceInfo info = FindPackedPiece(db, Coop, barcode);
        if (info.status == LookupStatus::DbError)
            return scanDbError(info.error);
        const QStringList lines = PackedPieceLines(info);
        ShowMsg(lines.value(0), Blue, lines.value(1), Blue);
        return false;
    }
    const bool returned = Section_Chk->isChecked();
    // Section_Chk decides whether the lookup is for a returned piece.
    const PieceLookup piece = LookupUnpackedPiece(db, m_station, Coop, barcode, returned);
    if (piece.status == LookupStatus::DbError)
        return scanDbError(piece.error);
    if (piece.status == LookupStatus::NotFound) {
        // A piece the lookup cannot find may still be a by-product part. The previous-box
        // comparison is skipped for returned pieces.
        if (!scanByProduct(barcode, !returned))
            return false;
    } else {
        if (!returned) {
            // On the Military station a piece flagged as sent back must be scanned with 반품
            // checked.
            if (m_station == PackStation::Military && piece.row.sendBack.trimmed() == QLatin1String("Y"))
                return refuse(QStringLiteral("이 제품은 반품된 제품입니다."), QStringLiteral("반품을 체크 후에 하십시오."));
            // Only the first piece of a box is compared with the previous packed box; later pieces
            // are checked by CheckAgainstBox, where a non-empty text means refusal.
            if (Rows.isEmpty() && !askPreviousBox(piece.row, true))
                return false;
            const QString why = CheckAgainstBox(m_station, m_mode, false, Rows, piece.row);
            if (!why.isEmpty())
                return refuse(why);
        } else if (!Rows.isEmpty()) {
            // Later returned pieces get the same box check, but with the returned flag set.
            const QString why = CheckAgainstBox(m_station, m_mode, true, Rows, piece.row);
            if (!why.isEmpty())
                return refuse(why);
        } else {
            // The box is saved under the pack date of the box that came back.
            const QDate packed = QDate::fromString(piece.row.packYmd.trimmed(), QStringLiteral("yyyyMMdd"));
            // The pack date is read in yyyyMMdd form; a missing or malformed date refuses the
            // first returned piece.
            if (!packed.isValid())
                return refuse(QStringLiteral("반품 제품의 포장일자가 없습니다."), QStringLiteral("사무실에 문의 하십시오."));
            // The change fires dateChanged, which, once the first show is done, reloads the packed
            // list for that pack date.
            edtMpYmd->setDate(packed);
        }
        addRow(piece.row);
        if (m_station == PackStation::Military)
            Shell::playOkSound();
    }
    // Runs after every accepted piece, including a by-product part, and may save the box at once.
    autoComplete();
    return true;
}

void TfrmBoxPacking::autoComplete()
{
    // A box saves when 자동완료 is on and its piece count equals the target, or when the 부산물 flag is
    // set. For example, a target of "12" saves on the twelfth piece. A non-numeric target counts
    // as 0, which never matches once a piece has been added.
    if (AutoCompl->isChecked() || CheckBox1->isChecked()) {
        bool ok = false;
        int count = Complete_CountPanel->text().trimmed().toInt(&ok);
        if (!ok)
            count = 0;
        if (Rows.size() == count || CheckBox1->isChecked())
            btnSavePrintClick();
    }
    // The by-product flag lasts for one scan only.
    CheckBox1->setChecked(false);
}

void TfrmBoxPacking::RgrdClick()
{
    const int row = Rgrd->currentRow();
    // The blank last row has index Rows.size(), so selecting it leaves 삭제 disabled.
    Imsi_Del->setEnabled(row >= 0 && row < Rows.size());
    focusBarcode();
}

void TfrmBoxPacking::Imsi_DelClick()
{
    const int row = Rgrd->currentRow();
    // The row is checked again here, because paging or a rebuild may have moved the current row
    // since 삭제 was enabled.
    if (row >= 0 && row < Rows.size() && AskYesNo(QStringLiteral("삭제하시겠습니까 ?"))) {
        Rows.removeAt(row);
        showRows();
        Imsi_Del->setEnabled(false);
    }
    focusBarcode();
}

// --- Check boxes and keypads -------------------------------------------------------------------------------

void TfrmBoxPacking::btnBarCdClick()
{
    // The Military, line "1" and TestMode "YES" branch reads the day's barcodes with
    // ReplayBarcodes. Each code is placed in the field and passed to ScanEntry::pressEnter in
    // turn. If the read fails, it shows the database error instead.
    PackingControls::keypadInto(this, edtBarcd);
    if (m_station == PackStation::Military && WorkLine == QLatin1String("1") && TestMode == QLatin1String("YES")) {
        QString err;
        const std::optional<QStringList> codes = ReplayBarcodes(Db::connection(), Coop, workYmd(), &err);
        if (!codes) {
            ShowMsg(DbErrorLine(QStringLiteral("0001")), Qt::black, err, Qt::black);
        } else {
            for (const QString &code : *codes) {
                edtBarcd->setText(code);
                ScanEntry::pressEnter(edtBarcd);
            }
        }
    }
    focusBarcode();
}

void TfrmBoxPacking::AutoComplClick()
{
    // The target count can only be edited while 자동완료 is checked.
    Complete_CountPanel->setEnabled(AutoCompl->isChecked());
    focusBarcode();
}

void TfrmBoxPacking::Complete_CountPanelClick()
{
    // A disabled count panel ignores taps on either the caption or the number.
    if (Complete_CountPanel->isEnabled()) {
        PackingControls::keypadInto(this, Complete_CountPanel);
    }
    focusBarcode();
}

void TfrmBoxPacking::btnPrnCntClick()
{
    PackingControls::keypadInto(this, edtPrnCnt);
    focusBarcode();
}

void TfrmBoxPacking::TotalHapClick()
{
    // The check switches LoadPackedBoxes between one row per box and rows summed per item, so the
    // list is reloaded.
    LoadPackedList();
    focusBarcode();
}

void TfrmBoxPacking::BoxLabelSearchClick() { focusBarcode(); }

void TfrmBoxPacking::Section_ChkClick()
{
    // Return mode cannot start while the current box has pieces. The check is undone, and the
    // operator is told to finish the box first.
    if (Section_Chk->isChecked() && !Rows.isEmpty()) {
        Shell::playErrorSound();
        ShowMsg(QStringLiteral("아직 포장이 끝나지 않은 품목이 있습니다."), Qt::black, QStringLiteral("먼저 끝내고 하십시오."),
                Qt::black);
        Section_Chk->setChecked(false);
    }
    // Leaving return mode puts the date back to today, undoing a pack date taken from a returned
    // piece.
    if (!Section_Chk->isChecked())
        edtMpYmd->setDate(QDate::currentDate());
    focusBarcode();
}

void TfrmBoxPacking::edtMpYmdChange()
{
    LoadPackedList();
    focusBarcode();
}

// --- The packed list ---------------------------------------------------------------------------------------

void TfrmBoxPacking::LoadPackedList()
{
    // Clears the counters first, so a failed load does not leave the previous day's totals
    // showing.
    Rgrd1->setRowCount(0);
    edtCntEnd->setText(QStringLiteral("0"));
    edtWtEnd->setText(QStringLiteral("0.00"));
    QList<PackedBox> partial;
    const auto rows = LoadPackedBoxes(Db::connection(), Coop, workYmd(), BoxKind(m_station), TotalHap->isChecked(),
                                      nullptr, &partial);
    // When LoadPackedBoxes gives no result, whatever it left in partial is shown instead.
    Packed = rows ? *rows : partial;
    Rgrd1->setRowCount(int(Packed.size()));
    Weight sum;
    int keep = -1;
    for (int i = 0; i < Packed.size(); ++i) {
        const PackedBox &b = Packed[i];
        // The order follows Rgrd1's titles: Box번호 shows packNo, while the hidden pack_no column
        // holds firstPackNo.
        const QStringList v = {b.livestock, b.itemNm, iceName(b.iceCd), QString::number(b.packNo),
                               QString::number(b.workCount), listWeight(b.workQty), b.lot, SlashYmd(b.limitYmd),
                               b.packYmd, QString::number(b.firstPackNo), b.boxBarcode, b.itemCd, b.iceCd, b.outYn};
        for (int c = 0; c < v.size(); ++c)
            Rgrd1->setItem(i, c, cell(v[c]));
        sum += b.workQty;
        // Rows are matched to the selected box by trimmed box barcode. In the summed view a box's
        // barcode may match no row.
        if (Selected.valid() && b.boxBarcode.trimmed() == Selected.boxBarcode.trimmed())
            keep = i;
    }
    edtCntEnd->setText(QString::number(Packed.size()));
    edtWtEnd->setText(total(sum));
    // The box still selected stays selected; otherwise nothing is.
    if (keep >= 0) {
        Rgrd1->setCurrentCell(keep, 0);
        Rgrd1->selectRow(keep);
    } else {
        btnPrint->setEnabled(false);
        btnCancel->setEnabled(false);
    }
}

void TfrmBoxPacking::selectPackedRow(int row)
{
    // An out-of-range row, such as -1 when the new box was not found, leaves the grid as
    // LoadPackedList set it.
    if (row < 0 || row >= Rgrd1->rowCount())
        return;
    Rgrd1->setCurrentCell(row, 0);
    Rgrd1->selectRow(row);
}

void TfrmBoxPacking::Rgrd1Click()
{
    const int row = Rgrd1->currentRow();
    if (row >= 0 && row < Packed.size()) {
        const PackedBox &b = Packed[row];
        btnPrint->setEnabled(true);
        btnCancel->setEnabled(true);
        // Selected records the packed box's keys, which PrintBoxLabel uses for a reprint.
        // btnCancelClick reads the grid row again instead.
        Selected = SelectedBox{Coop, b.packYmd.trimmed(), b.firstPackNo, b.boxBarcode.trimmed()};
    } else {
        btnPrint->setEnabled(false);
        btnCancel->setEnabled(false);
        // With no row, Selected is cleared, so PrintBoxLabel does nothing until a box is chosen.
        Selected = SelectedBox{};
    }
    focusBarcode();
}

// --- Save, label, cancel -----------------------------------------------------------------------------------

void TfrmBoxPacking::btnSavePrintClick()
{
    // While 냉동마구리 is checked the button prints that label only, and the box is not saved.
    if (Cold_Magury && Cold_Magury->isChecked()) {
        PrintColdMaguryLabel();
        BarcdScan->reset();
        return;
    }
    if (Rows.isEmpty()) {
        focusBarcode();
        return;
    }
    // With 중량체크 on, BoxWeightWindowMessage returns a reason when the box weight is out of range;
    // the box is kept so pieces can be removed.
    if (Wet_Chk->isChecked()) {
        const QString why = BoxWeightWindowMessage(boxWeight());
        if (!why.isEmpty()) {
            refuse(why);
            focusBarcode();
            return;
        }
    }
    BoxSaveInput in;
    in.station = m_station;
    in.packYmd = workYmd();
    in.rows = Rows;
    in.coop = Coop;
    in.workLine = WorkLine;
    in.userId = UserId;
    // On failure the rows stay in the box so the save can be retried. On success, out.box
    // identifies the new box for printing and reselection.
    const BoxSaveOutcome out = SaveBox(in, Db::connection());
    if (!out.ok) {
        ShowMsg(out.line1, Qt::black, out.line2, Qt::black);
        focusBarcode();
        return;
    }
    Selected = out.box;
    // A by-product box is saved without a box label.
    if (!out.byProduct)
        PrintBoxLabel();
    emptyBox();
    LoadPackedList();
    // The new box (in the summed view the row of its item) is selected.
    const QString item = out.box.boxBarcode.mid(14, 6);
    // In the summed view the new box is located by item, using the six characters of its barcode
    // from position 14. Otherwise it is located by its full barcode.
    int row = -1;
    for (int i = 0; i < Packed.size() && row < 0; ++i)
        if (TotalHap->isChecked() ? Packed[i].itemCd.trimmed() == item
                                  : Packed[i].boxBarcode.trimmed() == out.box.boxBarcode)
            row = i;
    selectPackedRow(row);
    Rgrd1Click();
    // When the new box has no row, Rgrd1Click has just cleared Selected, so it is restored to the
    // new box. A later PrintBoxLabel still targets the new box even though 라벨지 is disabled.
    if (row < 0)
        Selected = out.box;
    focusBarcode();
}

void TfrmBoxPacking::PrintBoxLabel()
{
    // The label settings are loaded before every print, whether or not a label is then printed.
    LoadLabelConfig();
    if (!Selected.valid())
        return;
    const BoxLabel label = BoxLabelData(Db::connection(), m_station, Selected, WorkLine, labelCopies());
    // A status other than Ok with an empty first line ends without any message.
    if (label.status != BoxLabel::Ok) {
        if (!label.line1.isEmpty())
            ShowMsg(label.line1, Qt::black, label.line2, Qt::black);
        return;
    }
    PrintLabel(label.values);
}

void TfrmBoxPacking::btnPrintClick()
{
    PrintBoxLabel();
    focusBarcode();
}

void TfrmBoxPacking::btnCancelClick()
{
    const int row = Rgrd1->currentRow();
    if (row < 0 || row >= Packed.size()) {
        focusBarcode();
        return;
    }
    const PackedBox b = Packed[row];
    // A box marked as shipped (out_yn "Y") cannot be cancelled.
    if (b.outYn.trimmed() == QLatin1String("Y")) {
        ShowMsg(QStringLiteral("이미 출고된 제품입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        focusBarcode();
        return;
    }
    if (!AskYesNo(QStringLiteral("포장을 취소하시겠습니까 ?"))) {
        focusBarcode();
        return;
    }
    // The keys are taken from the grid row rather than from Selected, so the box that is cancelled
    // is the one shown as current.
    const SelectedBox box{Coop, b.packYmd.trimmed(), b.firstPackNo, b.boxBarcode.trimmed()};
    const BoxCancelOutcome out = CancelBox(Db::connection(), m_station, box, UserId);
    if (!out.ok) {
        ShowMsg(out.line1, Qt::black, out.line2, Qt::black);
        focusBarcode();
        return;
    }
    // A successful cancel also empties the current box and clears the selection. Rgrd1Click then
    // sets the print and cancel buttons from whatever row is current after the reload.
    emptyBox();
    Selected = SelectedBox{};
    LoadPackedList();
    Rgrd1Click();
    focusBarcode();
}

void TfrmBoxPacking::PrintColdMaguryLabel()
{
    LoadLabelConfig();
    // The number is raised before the label is built, so the first label carries 1. A failed label
    // still uses up its number until FormShow resets it.
    ++ColdMaguryCount;
    const ColdMaguryLabel label = ColdMaguryLabelData(workYmd(), ColdMaguryCount, WorkLine, labelCopies());
    if (!label.ok) {
        ShowMsg(label.line1, Qt::black, label.line2, Qt::black);
        return;
    }
    PrintLabel(label.values);
}

void TfrmBoxPacking::btnNoPackSearchClick()
{
    // The search dialog runs modally and is deleted as soon as ExecModal returns.
    auto *d = new TfrmNoPackSearch(this);
    ExecModal(d);
    delete d;
    focusBarcode();
}
