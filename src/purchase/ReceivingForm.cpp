/*
 * Builds and runs the receiving screen shared by two receiving workflows, its labels, hidden
 * columns, layout keys and table names taken from the ReceivingScreen copied into m_screen. The
 * build helpers create the TAG grid with its side panel and the scanned grid, and finishLayout
 * joins them in a splitter, wires the buttons and then calls FormCreate to restore saved widths.
 * Scanned boxes or cartons gather in Rgrd until a TAG is issued for them, which lists a TAG record
 * in Rgrd1; cancelling a record gives its rows back. On stations using RFID the reader on
 * ComPortTAG fills the TAG field.
 */
#include "purchase/ReceivingForm.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/RfidTag.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QMouseEvent>
#include <QVBoxLayout>

using GridCells::cell;
using namespace ReceivingWidgets;

TfrmReceivingForm::TfrmReceivingForm(const ReceivingScreen &screen, QWidget *owner)
    : QWidget(owner), m_screen(screen)
{
    setObjectName(QLatin1String(screen.objectName));
    setWindowTitle(screen.title);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = StationFont(16);
    setFont(f);

    // The reader runs at 9600 baud; received characters go to ComPortTAGRxChar, which puts each
    // tag RfidPortRxChar reports into the TAG field.
    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    ComPortTAG->BaudRate = 9600;
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmReceivingForm::ComPortTAGRxChar);
}

QStringList TfrmReceivingForm::tagListTitles(const QString &column2, const QStringList &more)
{
    return QStringList{QStringLiteral("번호"),    QStringLiteral("품종"),   column2,
                       QStringLiteral("구분"),    QStringLiteral("중량"),   QStringLiteral("등급명"),
                       QStringLiteral("TAG 번호"), QStringLiteral("my_ymd"), QStringLiteral("my_no"),
                       QStringLiteral("barcode"), QStringLiteral("mp_seq1"), QStringLiteral("번호")} +
           more;
}

// --- Building blocks ----------------------------------------------------------------------------------------

QWidget *TfrmReceivingForm::buildTagArea(const char *areaName, bool resetInSide)
{
    auto *upper = new QWidget(this);
    upper->setObjectName(QLatin1String(areaName));
    auto *upperLay = new QHBoxLayout(upper);
    upperLay->setContentsMargins(0, 0, 0, 0);
    auto *tagLeft = new QVBoxLayout;
    Rgrd1 = new QTableWidget(0, int(m_screen.tagTitles.size()), upper);
    Rgrd1->setObjectName(QStringLiteral("Rgrd1"));
    Rgrd1->setHorizontalHeaderLabels(m_screen.tagTitles);
    for (int c : m_screen.tagHidden)
        Rgrd1->setColumnHidden(c, true);
    setUpGrid(Rgrd1);
    tagLeft->addWidget(Rgrd1, 1);
    const TagPaging tagPages = tagPaging(upper);
    btnFirst = tagPages.first;
    btnPre = tagPages.previous;
    btnNext = tagPages.next;
    btnLast = tagPages.last;
    tagLeft->addLayout(tagPages.row);
    upperLay->addLayout(tagLeft, 1);

    const TagSide side = tagSideBlock(upper);
    Panel13 = side.tagCaption;
    TagNo_Edit = side.tagNo;
    btnTag_Insert = side.issue;
    btnSavePrint = side.save;
    BuyCancel = side.cancel;
    Excel_Out = side.excel;
    Total_Wet = side.totalWeight;
    // With the reset button in the side panel it takes grid row 4 and the stretch moves to row 5,
    // keeping the controls packed above the stretch.
    int stretchRow = 4;
    if (resetInSide) {
        SpeedButton2 = button(upper, "SpeedButton2", QStringLiteral("태그초기화"));
        side.grid->addWidget(SpeedButton2, stretchRow++, 0, 1, 2);
    }
    side.grid->setRowStretch(stretchRow, 1);
    upperLay->addLayout(side.grid);
    return upper;
}

QWidget *TfrmReceivingForm::buildScanArea(QVBoxLayout *&layout)
{
    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("LowerArea"));
    layout = new QVBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    return lower;
}

void TfrmReceivingForm::buildScanGrid(QWidget *lower, const QStringList &titles, const QList<int> &hidden)
{
    Rgrd = new QTableWidget(0, int(titles.size()), lower);
    Rgrd->setObjectName(QStringLiteral("Rgrd"));
    Rgrd->setHorizontalHeaderLabels(titles);
    for (int c : hidden)
        Rgrd->setColumnHidden(c, true);
    setUpGrid(Rgrd);
}

QHBoxLayout *TfrmReceivingForm::buildScanButtons(QWidget *lower)
{
    auto *row = new QHBoxLayout;
    const ScanPaging scanPages = scanPaging(lower);
    SpeedButton1 = scanPages.first;
    SpeedButton5 = scanPages.previous;
    SpeedButton6 = scanPages.next;
    SpeedButton7 = scanPages.last;
    InsertCancel = scanPages.cancel;
    for (QPushButton *b : {SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7, InsertCancel})
        row->addWidget(b);
    return row;
}

void TfrmReceivingForm::buildWorkNoPanel(QWidget *lower)
{
    work_no_panel = new QLabel(QStringLiteral("0"), lower);
    work_no_panel->setObjectName(QStringLiteral("work_no_panel"));
    work_no_panel->hide();
}

// Expects every widget it touches to exist already: the build helpers' grids and buttons, plus
// edtWorkDt, btnDataRead, btnClose and SpeedButton2, which buildTagArea creates only with
// resetInSide.
void TfrmReceivingForm::finishLayout(const QList<QLayout *> &rows, QWidget *upper, QWidget *lower)
{
    Splitter2 = areaSplitter(this, upper, lower);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    for (QLayout *row : rows)
        lay->addLayout(row);
    lay->addWidget(Splitter2, 1);

    // They start disabled; RgrdClick and Rgrd1Click enable the two cancels only for a selected
    // listed row.
    btnTag_Insert->setEnabled(false);
    BuyCancel->setEnabled(false);
    InsertCancel->setEnabled(false);

    // Reloads only once m_firstShow reports done, and showEvent is where it is marked shown, so
    // setting the date while the screen is built does not query.
    connect(edtWorkDt, &QDateEdit::dateChanged, this, [this] {
        if (m_firstShow.done())
            edtWorkDtChange();
    });
    TagNo_Edit->installEventFilter(this);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmReceivingForm::Panel13Click);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(Rgrd1, &QTableWidget::cellClicked, this, [this] { Rgrd1Click(); });
    connect(btnDataRead, &QPushButton::clicked, this, &TfrmReceivingForm::btnDataReadClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmReceivingForm::btnCloseClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmReceivingForm::SpeedButton1Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TfrmReceivingForm::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TfrmReceivingForm::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TfrmReceivingForm::SpeedButton7Click);
    connect(btnTag_Insert, &QPushButton::clicked, this, &TfrmReceivingForm::btnTag_InsertClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmReceivingForm::btnSavePrintClick);
    connect(BuyCancel, &QPushButton::clicked, this, &TfrmReceivingForm::BuyCancelClick);
    connect(btnFirst, &QPushButton::clicked, this, &TfrmReceivingForm::btnFirstClick);
    connect(btnPre, &QPushButton::clicked, this, &TfrmReceivingForm::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmReceivingForm::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &TfrmReceivingForm::btnLastClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmReceivingForm::SpeedButton2Click);
    connect(Excel_Out, &QPushButton::clicked, this, &TfrmReceivingForm::Excel_OutClick);
    // Only columns the screen saves trigger a save; resizes while LayoutReady is false are dropped
    // inside the save functions.
    connect(Rgrd1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (m_screen.upperColumns.contains(c)) {
            saveUpperLayout();
            FocusScanField();
        }
    });
    connect(Rgrd->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (m_screen.lowerColumns.contains(c)) {
            saveLowerLayout();
            FocusScanField();
        }
    });
    // Saves the upper layout, which also carries the splitter's first size in heightSlot.
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { saveUpperLayout(); });

    // Runs after the connects, so the resize signals raised by loading widths reach handlers that
    // still see LayoutReady false.
    FormCreate();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmReceivingForm::FormCreate()
{
    // Held false while widths load, so the resize signals they raise do not write a half-restored
    // layout back.
    LayoutReady = false;
    int height = 250;
    // Without the ini file the grids keep their default widths and the splitter its 250.
    if (QFileInfo::exists(ProgramIniPath())) {
        LoadColumnWidths(Rgrd1, m_screen.upperLayout, m_screen.upperColumns);
        // A stored height of zero or less counts as unset.
        if (GridWidths[m_screen.heightSlot] > 0)
            height = GridWidths[m_screen.heightSlot];
        LoadColumnWidths(Rgrd, m_screen.lowerLayout, m_screen.lowerColumns);
    }
    // The lower pane gets the rest of 700 but at least 200: a height of 250 gives {250, 450}, 600
    // gives {600, 200}.
    Splitter2->setSizes({height, qMax(200, 700 - height)});
    LayoutReady = true;
}

void TfrmReceivingForm::saveUpperLayout()
{
    if (!LayoutReady)
        return;
    // Besides the measured widths, the fixed slot values and the current splitter height go into
    // GridWidths before the whole upper layout is saved.
    TakeColumnWidths(Rgrd1, m_screen.upperColumns);
    for (const auto &[slot, value] : m_screen.upperFixed)
        GridWidths[slot] = value;
    GridWidths[m_screen.heightSlot] = Splitter2->sizes().value(0);
    SaveGridLayout(m_screen.upperLayout);
}

void TfrmReceivingForm::saveLowerLayout()
{
    if (LayoutReady)
        SaveColumnWidths(Rgrd, m_screen.lowerLayout, m_screen.lowerColumns);
}

void TfrmReceivingForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_firstShow.shown();
}

void TfrmReceivingForm::FormShow()
{
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    loadOpenBatch();
    reloadTags();
    Rgrd1Click();
    Excel_Out->setVisible(WorkLine == QLatin1String("1"));
    FocusScanField();
}

void TfrmReceivingForm::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    FocusScanField();
}

bool TfrmReceivingForm::canClose() { return AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?")); }

void TfrmReceivingForm::closeEvent(QCloseEvent *e)
{
    // m_closing lets a close that was already confirmed pass without asking again.
    if (!m_closing && !canClose()) {
        e->ignore();
        FocusScanField();
        return;
    }
    m_closing = true;
    // The reader is stopped only when RFID is in use and the port is connected; the port is closed
    // in any case.
    if (RfidUse == QLatin1String("Y") && ComPortTAG->Connected())
        RfidStop(*ComPortTAG);
    ComPortTAG->Close();
    e->accept();
}

void TfrmReceivingForm::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmReceivingForm::eventFilter(QObject *watched, QEvent *event)
{
    // A right press on the TAG field is consumed here and fills it with a random TAG number
    // instead.
    if (watched == TagNo_Edit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        TagNo_EditMouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmReceivingForm::edtWorkDtChange()
{
    reloadTags();
    Rgrd1Click();
    FocusScanField();
}

// --- Small helpers ----------------------------------------------------------------------------------------

QString TfrmReceivingForm::workYmd() const { return edtWorkDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmReceivingForm::FocusScanField() { edtBarcd->setFocus(); }

void TfrmReceivingForm::errorSound() { Shell::playErrorSound(); }

void TfrmReceivingForm::okSound() { Shell::playOkSound(); }

// clearWorkNo also resets the hidden work number panel to "0".
void TfrmReceivingForm::showWorkNoError(const QString &err, bool clearWorkNo)
{
    errorSound();
    ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
    if (clearWorkNo)
        work_no_panel->setText(QStringLiteral("0"));
}

void TfrmReceivingForm::selectTagRow(int row)
{
    // Clamped to the grid's rows; with no rows qBound(0, row, -1) still gives 0.
    Rgrd1->setCurrentCell(qBound(0, row, Rgrd1->rowCount() - 1), 0);
}

void TfrmReceivingForm::pageLower(Page page)
{
    // When pageRow gives no row the selection stays; the buttons are refreshed either way.
    if (const std::optional<int> row = pageRow(page, Rgrd->currentRow(), scannedCount()))
        selectScanRow(*row);
    RgrdClick();
    FocusScanField();
}

void TfrmReceivingForm::pageTags(Page page)
{
    if (const std::optional<int> row = pageRow(page, Rgrd1->currentRow(), tagCount()))
        selectTagRow(*row);
    Rgrd1Click();
    FocusScanField();
}

// --- The scanned list ------------------------------------------------------------------------------------------

int TfrmReceivingForm::scannedRow(const QString &code) const
{
    // Linear search; -1 when the code is not listed, the first match when it is listed twice.
    for (int i = 0; i < scannedCount(); ++i)
        if (scannedCode(i) == code)
            return i;
    return -1;
}

bool TfrmReceivingForm::confirmUnscan(int row)
{
    // A code not in the list is refused with the error sound before any question.
    if (row < 0) {
        errorSound();
        ShowMsg(QStringLiteral("읽지 않은 자료입니다."), Qt::black);
        return false;
    }
    return AskYesNo(QStringLiteral("삭제하시겠습니까 ?"));
}

void TfrmReceivingForm::RgrdClick()
{
    const int r = Rgrd->currentRow();
    // Enabled only on a row holding a scanned entry; the TAG cancel is switched off so a
    // lower-grid selection never leaves a TAG record armed for cancelling.
    InsertCancel->setEnabled(r >= 0 && r < scannedCount());
    BuyCancel->setEnabled(false);
}

void TfrmReceivingForm::SpeedButton1Click() { pageLower(Page::First); }

void TfrmReceivingForm::SpeedButton5Click() { pageLower(Page::Previous); }

void TfrmReceivingForm::SpeedButton6Click() { pageLower(Page::Next); }

void TfrmReceivingForm::SpeedButton7Click() { pageLower(Page::Last); }

void TfrmReceivingForm::btnDataReadClick()
{
    // Refused while scanned entries are pending.
    if (scannedCount() > 0) {
        ShowMsg(QStringLiteral("스캔한 자료가 없는 상태에서만 사용이 가능합니다."), Qt::red);
        FocusScanField();
        return;
    }
    Q_EMIT openScreen(m_screen.listScreen);
}

// --- TAG side --------------------------------------------------------------------------------------------

void TfrmReceivingForm::Panel13Click()
{
    CompleteTagNo(TagNo_Edit, this);
    FocusScanField();
}

void TfrmReceivingForm::TagNo_EditMouseDown() { TagNo_Edit->setText(PurchaseTag::RandomTagNo()); }

void TfrmReceivingForm::SpeedButton2Click()
{
    ReopenTagPort(*ComPortTAG);
    FocusScanField();
}

void TfrmReceivingForm::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmReceivingForm::btnSavePrintClick() { btnTag_InsertClick(); }

void TfrmReceivingForm::btnTag_InsertClick()
{
    using PurchaseTag::IssueResult;
    // Filled by the reader, the completion panel or the random right click; an empty field stops
    // before anything is checked.
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 발행하여 주십시오."), Qt::black);
        FocusScanField();
        return;
    }
    // A TAG record stands for at least one box or carton.
    const IssueResult r = scannedCount() > 0 ? issueTag(tag) : IssueResult{IssueResult::NothingScanned};
    // Refusals that wrote nothing return early and keep the TAG number for another try, and Failed
    // clears it; SaveFailed, Taken and Issued fall through to the shared clean-up below.
    switch (r.kind) {
    case IssueResult::NothingScanned:
        ShowMsg(QStringLiteral("스캔한 자료가 없습니다."), Qt::black, QStringLiteral("박스를 스캔한 후에 TAG를 발행하십시오."),
                Qt::black);
        FocusScanField();
        return;
    case IssueResult::TagInUse:
        PurchaseTag::ShowTagInUse(r.use);
        FocusScanField();
        return;
    case IssueResult::CheckFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("plnt110"));
        FocusScanField();
        return;
    case IssueResult::WorkNoFailed:
        showWorkNoError(r.engineText, true);
        FocusScanField();
        return;
    case IssueResult::Failed:
        // Not saved: the batch stays listed for another try.
        ShowDbError(QStringLiteral("0007"), r.engineText);
        TagNo_Edit->clear();
        RgrdClick();
        FocusScanField();
        return;
    case IssueResult::SaveFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Apput113"));
        break;
    case IssueResult::Taken:
        // Another station took a row meanwhile: the list shows what is still ours.
        ShowMsg(m_screen.takenText, Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        reloadBatch();
        break;
    case IssueResult::Issued:
        // Only a committed issue clears the scanned batch and zeroes the counters, and the TAG
        // list is then reloaded to show the new record.
        clearBatch();
        edtCnt->setText(QStringLiteral("0"));
        edtTotWt->setText(QStringLiteral("0.00"));
        batchIssued(r);
        reloadTags();
        break;
    }
    TagNo_Edit->clear();
    afterIssue();
    RgrdClick();
    FocusScanField();
}

void TfrmReceivingForm::reloadTags()
{
    BuyCancel->setEnabled(false);
    // Emptied first; whatever readTagRows returns is shown even when it reports failure, and the
    // error box follows.
    Rgrd1->setRowCount(0);
    QList<QStringList> rows;
    Weight total;
    QString err;
    const bool ok = readTagRows(rows, total, &err);
    // Kept for the Excel export, which reads these copies rather than the grid.
    m_tagRows = rows;
    m_tagTotal = total;
    const int columns = Rgrd1->columnCount();
    // One blank row is added after the records.
    Rgrd1->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            Rgrd1->setItem(r, c, cell(rows[r].value(c)));
    for (int c = 0; c < columns; ++c)
        Rgrd1->setItem(int(rows.size()), c, cell(QString()));
    Total_Wet->setText(total.toString(2));
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmReceivingForm::Rgrd1Click()
{
    const int r = Rgrd1->currentRow();
    // Only a row below tagCount() arms the cancel.
    BuyCancel->setEnabled(r >= 0 && r < tagCount());
}

void TfrmReceivingForm::BuyCancelClick()
{
    using PurchaseTag::CancelResult;
    const int row = Rgrd1->currentRow();
    // A stale selection does nothing and asks nothing.
    if (row < 0 || row >= tagCount())
        return;
    if (!AskYesNo(QStringLiteral("매입을 취소하시겠습니까 ?"))) {
        FocusScanField();
        return;
    }
    const CancelResult r = cancelTag(row);
    switch (r.kind) {
    case CancelResult::Cancelled:
        tagCancelled(row);
        break;
    case CancelResult::Used:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::Used, r.usedFor);
        break;
    // The record is gone or was cancelled elsewhere, so the list is reloaded to match.
    case CancelResult::AlreadyCancelled:
        PurchaseTag::ShowCancelRefusal(PurchaseTag::RecordCancel::AlreadyCancelled, QString());
        reloadTags();
        break;
    case CancelResult::RecordFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("Plnt110"));
        break;
    case CancelResult::RowsFailed:
        ShowDbError(QStringLiteral("0005"), r.engineText, m_screen.rowsTable);
        break;
    case CancelResult::Failed:
        ShowDbError(QStringLiteral("0007"), r.engineText);
        break;
    }
    FocusScanField();
}

void TfrmReceivingForm::btnFirstClick() { pageTags(Page::First); }

void TfrmReceivingForm::btnPreClick() { pageTags(Page::Previous); }

void TfrmReceivingForm::btnNextClick() { pageTags(Page::Next); }

void TfrmReceivingForm::btnLastClick() { pageTags(Page::Last); }

void TfrmReceivingForm::Excel_OutClick()
{
    QStringList titles;
    // tagExcelColumns picks titles and each row's cells in the same order; a column missing from a
    // row exports empty through value().
    for (int c : m_screen.tagExcelColumns)
        titles << m_screen.tagTitles.value(c);
    QList<QStringList> rows;
    for (const QStringList &texts : m_tagRows) {
        QStringList row;
        for (int c : m_screen.tagExcelColumns)
            row << texts.value(c);
        rows << row;
    }
    // The window title becomes the export's caption.
    PurchaseTag::ExportTagList(windowTitle(), titles, rows, m_tagTotal);
    FocusScanField();
}
