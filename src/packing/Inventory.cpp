/*
 * Runs the count screen, where each scan of a 24-character barcode becomes one saved count row for
 * the chosen date. A scan is routed by the radio buttons to ScanStockProduct or ScanStockBox. Both
 * go through scanGoods, which checks for a repeat, looks the goods up, and hands them to
 * countGoods to be saved by SaveCount. On success the row is written into the grid's trailing
 * empty row, or added to a matching row when "합산" is checked, and the total is redrawn. The work
 * number shown on the panel and FreshWorkNo are shared by scanning, row clicks and Panel10:
 * together they decide whether SaveCount keeps the shown number or takes the next free one.
 * Cancels go through CancelRows, and the list is then read again from the database.
 */
#include "packing/Inventory.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace InventoryCount;

namespace {
// The minimum height given to every button, panel, edit and check box, so the touch layout lines
// up in one row height.
const int ControlHeight = 52;
// The first line shown when a goods or work-number lookup fails; the engine's text goes on the
// second line.
const QString LookupError = QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]");
const QString Confirm = QStringLiteral("확인 바랍니다.");

using ListGrid::iceName;

// A cell that was never given an item reads as an empty string, so the emptiness tests on the
// trailing row need no null checks.
QString cellText(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *it = g->item(r, c);
    return it ? it->text() : QString();
}

// A weight as the list shows it ("1,234.5").
Weight listedWeight(const QString &text)
{
    QString t = text;
    // Strips the separators that WeightText puts in, so "1,234.5" parses as 1234.5. An empty or
    // unparsable cell falls back to a default-constructed Weight, the same value showTotal starts
    // from.
    t.remove(QLatin1Char(','));
    return Weight::parse(t).value_or(Weight());
}

void errorSound() { Shell::playErrorSound(); }

// The error sound and the two lines.
void errorMessage(const QString &line1, const QString &line2)
{
    // Every failed scan and lookup plays the sound before the message, so the operator hears the
    // failure even when not watching the screen.
    errorSound();
    ShowMsg(line1, Qt::black, line2, Qt::black);
}
}

TfrmInventory::TfrmInventory(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmInventory"));
    setWindowTitle(QStringLiteral("품목량 파악"));
    setFont(StationFont(18));
    resize(1000, 720);
    // This dialog registers itself as the global instance; the destructor clears the global only
    // while it still points at this dialog.
    frmInventory = this;

    auto button = [this](const char *name, const QString &caption) {
        auto *b = TouchButton(this, name, caption, {110, ControlHeight});
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto panel = [this](const char *name, const QString &text, int width) {
        return ListGrid::valuePanel(this, name, text, Qt::AlignCenter, {width, ControlHeight});
    };
    auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(ControlHeight);
        return l;
    };

    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", ControlHeight, QDate::currentDate());
    edtMpYmd->setMinimumWidth(170);
    edtBarcd = new QLineEdit(this);
    edtBarcd->setObjectName(QStringLiteral("edtBarcd"));
    edtBarcd->setMinimumHeight(ControlHeight);
    edtBarcd->setMinimumWidth(330);
    // Scans arrive through ScanEntry's scanned signal, and focusBarcode returns to the field
    // through its reset().
    BarcdScan = new ScanEntry(edtBarcd);

    ChkGeneral_Company = ListGrid::radio(this, "ChkGeneral_Company", QStringLiteral("일반"));
    ChkSoldier_Company = ListGrid::radio(this, "ChkSoldier_Company", QStringLiteral("군납"));
    // Because "일반" starts checked, scans are looked up as products until "군납" is chosen.
    ChkGeneral_Company->setChecked(true);
    TotalHap = ListGrid::check(this, "TotalHap", QStringLiteral("합산"));
    ChkWorkNo = ListGrid::check(this, "ChkWorkNo", QStringLiteral("작업번호별보기"));
    // None of these controls takes focus, so a tap on one leaves keyboard input with the barcode
    // field for the next scan.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ChkGeneral_Company, ChkSoldier_Company, TotalHap,
                                                                       ChkWorkNo}) {
        b->setMinimumHeight(ControlHeight);
        b->setFocusPolicy(Qt::NoFocus);
    }

    Panel10 = new TouchPanel(QStringLiteral("번호"), this);
    Panel10->setObjectName(QStringLiteral("Panel10"));
    Panel10->setFrameShape(QFrame::Panel);
    Panel10->setFrameShadow(QFrame::Raised);
    Panel10->setAlignment(Qt::AlignCenter);
    Panel10->setMinimumSize(80, ControlHeight);
    // This label holds the work number the next scan will use; panelWorkNo reads it back and gives
    // 0 when the label is blank.
    work_no_panel = panel("work_no_panel", QString(), 80);
    Total_Wet_Panel = panel("Total_Wet_Panel", QStringLiteral("   0.00"), 150);
    Total_Wet_Panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Excel_Out = button("Excel_Out", QStringLiteral("엑셀출력"));
    btnCancel = button("btnCancel", QStringLiteral("취소"));
    btnTotCancel = button("btnTotCancel", QStringLiteral("전체취소"));
    btnClose = button("btnClose", QStringLiteral("종료"));
    // Both cancel buttons start disabled; RefreshStockGrid enables them according to what is
    // listed and whether the list is summed.
    btnCancel->setEnabled(false);
    btnTotCancel->setEnabled(false);

    auto *top = new QGridLayout;
    top->addWidget(caption(QStringLiteral("일자")), 0, 0);
    top->addWidget(edtMpYmd, 0, 1);
    top->addWidget(caption(QStringLiteral("바코드")), 0, 2);
    top->addWidget(edtBarcd, 0, 3, 1, 3);
    top->addWidget(ChkGeneral_Company, 1, 0);
    top->addWidget(ChkSoldier_Company, 1, 1);
    top->addWidget(TotalHap, 1, 2);
    top->addWidget(ChkWorkNo, 1, 3);
    top->addWidget(Panel10, 1, 4);
    top->addWidget(work_no_panel, 1, 5);

    Rgrd = ListGrid::grid(this, "Rgrd",
                          {QStringLiteral("품종"), QStringLiteral("품목명"), QStringLiteral("등급"),
                           QStringLiteral("구분"), QStringLiteral("중량"), QStringLiteral("갯수"),
                           QStringLiteral("번호"), QStringLiteral("출고구분"), QStringLiteral("coop"),
                           QStringLiteral("inve_ymd"), QStringLiteral("inve_no"), QStringLiteral("barcode"),
                           QStringLiteral("item_cd"), QStringLiteral("gubun")},
                          36);
    // The columns from C_Coop onward hold the plant, date, inve_no, barcode, item code and gubun;
    // the cancels and summed adds read these keys back.
    ListGrid::hideFrom(Rgrd, C_Coop);
    Rgrd->setFocusPolicy(Qt::NoFocus);
    Rgrd->setColumnWidth(C_PumNm, 90);
    Rgrd->setColumnWidth(C_ItemNm, 260);
    Rgrd->setColumnWidth(C_GradeNm, 80);
    Rgrd->setColumnWidth(C_Ice, 70);
    Rgrd->setColumnWidth(C_Weight, 110);
    Rgrd->setColumnWidth(C_Count, 70);
    Rgrd->setColumnWidth(C_WorkNo, 70);
    Rgrd->setColumnWidth(C_Out, 100);

    // This frame holds the progress bar and its counter label, and is shown only while
    // btnTotCancelClick runs.
    Disp_Panel = new QFrame(this);
    Disp_Panel->setObjectName(QStringLiteral("Disp_Panel"));
    Disp_Panel->setFrameShape(QFrame::Panel);
    ProgressBar1 = new QProgressBar(Disp_Panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Label2 = new QLabel(Disp_Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *disp = new QHBoxLayout(Disp_Panel);
    disp->addWidget(ProgressBar1, 1);
    disp->addWidget(Label2);
    Disp_Panel->hide();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(caption(QStringLiteral("총출고중량")));
    bottom->addWidget(Total_Wet_Panel);
    bottom->addStretch(1);
    for (QPushButton *b : {Excel_Out, btnCancel, btnTotCancel, btnClose})
        bottom->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    lay->addLayout(top);
    lay->addWidget(Rgrd, 1);
    lay->addWidget(Disp_Panel);
    lay->addLayout(bottom);
    ScreenFit::touchSize(this);

    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmInventory::edtBarcdKeyDown);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmInventory::edtMpYmdCloseUp);
    connect(TotalHap, &QCheckBox::clicked, this, &TfrmInventory::TotalHapClick);
    // Both check boxes reload the list, because "합산" changes the query's grouping and "작업번호별보기"
    // adds the work-number filter.
    connect(ChkWorkNo, &QCheckBox::clicked, this, &TfrmInventory::TotalHapClick);
    connect(ChkGeneral_Company, &QRadioButton::clicked, this, &TfrmInventory::ChkGeneral_CompanyClick);
    connect(ChkSoldier_Company, &QRadioButton::clicked, this, &TfrmInventory::ChkGeneral_CompanyClick);
    connect(Panel10, &TouchPanel::clicked, this, &TfrmInventory::Panel10Click);
    // The lambda drops the row and column arguments; RgrdClick reads the current row instead.
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInventory::btnCancelClick);
    connect(btnTotCancel, &QPushButton::clicked, this, &TfrmInventory::btnTotCancelClick);
    connect(Excel_Out, &QPushButton::clicked, this, &TfrmInventory::Excel_OutClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmInventory::btnCloseClick);

    // The grid keeps one empty last row, so that scans have a row to write into.
    appendEmptyRow();
    FormCreate();
}

TfrmInventory::~TfrmInventory()
{
    if (frmInventory == this)
        frmInventory = nullptr;
}

void TfrmInventory::FormCreate()
{
    // The date is set before m_ready is raised, so any dateChanged this causes is ignored by
    // edtMpYmdCloseUp.
    edtMpYmd->setDate(QDate::currentDate());
    FreshWorkNo = true;
    m_ready = true;
}

void TfrmInventory::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_firstShow was built around FormShow; edtMpYmdCloseUp also waits for its done() before it
    // reloads the list.
    m_firstShow.shown();
}

void TfrmInventory::FormShow()
{
    RefreshStockGrid();
    // The panel shows the next free number for the count date, or 0 when the lookup failed.
    work_no_panel->setText(QString::number(NextStockWorkNo()));
    FreshWorkNo = true;
    focusBarcode();
}

// Formats the date as yyyyMMdd, eight digits, which is the form the inve_ymd keys are compared in.
QString TfrmInventory::countYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

// toInt returns 0 for a blank or non-numeric label. SaveCount treats a number of 0 or less as a
// request for the next free one.
int TfrmInventory::panelWorkNo() const { return work_no_panel->text().trimmed().toInt(); }

void TfrmInventory::focusBarcode() { BarcdScan->reset(); }

int TfrmInventory::NextStockWorkNo()
{
    QString err;
    // A failed lookup shows the error and returns 0, so a later scan still gets a real number from
    // SaveCount.
    const auto n = NextWorkNo(Db::connection(), Coop, countYmd(), &err);
    if (!n) {
        errorMessage(LookupError, err);
        return 0;
    }
    return *n;
}

// ---- the list

int TfrmInventory::listedRows() const
{
    int n = Rgrd->rowCount();
    // Counts only up to the last row that has an item name or a barcode, so trailing empty rows
    // are left out. For example, 3 filled rows plus the kept empty row give 3.
    while (n > 0 && cellText(Rgrd, n - 1, C_ItemNm).isEmpty() && cellText(Rgrd, n - 1, C_Barcode).isEmpty())
        --n;
    return n;
}

void TfrmInventory::appendEmptyRow()
{
    const int r = Rgrd->rowCount();
    // Adding the row and then blanking it keeps the rule that the last row is empty and can be
    // written by the next scan.
    Rgrd->setRowCount(r + 1);
    ListGrid::emptyRow(Rgrd, r);
}

void TfrmInventory::setRow(int row, const QStringList &texts)
{
    for (int c = 0; c < C_Cols; ++c) {
        // texts.value(c) gives an empty string past the end of the list, so a short list leaves
        // the remaining cells blank but still present.
        auto *it = GridCells::cell(texts.value(c));
        // Numeric columns are right-aligned and the item name keeps the default alignment; every
        // other column is centred.
        if (c == C_Weight || c == C_Count || c == C_WorkNo)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c != C_ItemNm)
            it->setTextAlignment(Qt::AlignCenter);
        Rgrd->setItem(row, c, it);
    }
}

// The total of the listed weights, as the list shows them.
void TfrmInventory::showTotal()
{
    Weight total;
    // Every row is summed, including the empty one, which adds a default Weight.
    for (int r = 0; r < Rgrd->rowCount(); ++r)
        total += listedWeight(cellText(Rgrd, r, C_Weight));
    // The text is padded to at least 7 characters to match the initial "   0.00". For example, a
    // total of 12.3 shows as "  12.30".
    Total_Wet_Panel->setText(total.toString(2).rightJustified(7));
}

void TfrmInventory::RefreshStockGrid()
{
    // The grid is cleared first, so every row comes from LoadRows plus the one empty row appended
    // after them.
    Rgrd->setRowCount(0);
    const bool summed = TotalHap->isChecked();
    QList<ListRow> rows;
    QString err;
    const bool ok = LoadRows(Db::connection(), Coop, countYmd(), summed,
                             ChkWorkNo->isChecked() ? std::optional<int>(panelWorkNo()) : std::nullopt, &rows, &err);
    if (!ok)
        rows.clear();
    for (const ListRow &x : rows) {
        const int r = Rgrd->rowCount();
        appendEmptyRow();
        // Summed rows leave "출고구분" blank, because one summed line groups many scans. C_Gubun is
        // always empty here, unlike rows added by a scan.
        setRow(r, {x.pumNm, x.itemNm, x.gradeNm, iceName(x.iceCd), WeightText(x.qty), QString::number(x.count),
                   QString::number(x.workNo),
                   summed ? QString() : (x.outYn == QLatin1String("Y") ? QStringLiteral("출고후") : QStringLiteral("전")),
                   x.coop, x.inveYmd, QString::number(x.inveNo), x.barcode, x.itemCd, QString()});
    }
    appendEmptyRow();
    // The cursor is put on the first row, which is the empty one when nothing is listed.
    Rgrd->setCurrentCell(0, C_ItemNm);
    showTotal();
    const bool any = !rows.isEmpty();
    Excel_Out->setEnabled(any);
    // Single cancel needs unsummed rows, because only there does each row carry exactly one
    // inve_no. Total cancel also needs the work-number filter, so it cancels just that number's
    // rows.
    btnCancel->setEnabled(any && !summed);
    btnTotCancel->setEnabled(any && !summed && ChkWorkNo->isChecked());
    if (!ok)
        ShowDbError(QStringLiteral("0001"), err);
}

void TfrmInventory::AddStockRow(const Goods &g, int workNo, int inveNo)
{
    // The scan fills the trailing empty row, a new empty row is appended, and the cursor moves to
    // it.
    const int r = Rgrd->rowCount() - 1;  // the empty last row
    setRow(r, {g.pumNm, g.itemNm, g.gradeNm, iceName(g.iceCd), WeightText(g.qty), QStringLiteral("1"),
               QString::number(workNo), g.outYn == QLatin1String("Y") ? QStringLiteral("출고후") : QStringLiteral("전"),
               Coop, countYmd(), QString::number(inveNo), g.barcode, g.itemCd, g.gubun});
    appendEmptyRow();
    Rgrd->setCurrentCell(r + 1, C_ItemNm);
}

void TfrmInventory::AddSummedStockRow(const Goods &g, int workNo, int inveNo)
{
    // Added to the first listed row of the same item name, whatever its work number.
    for (int r = 0; r < Rgrd->rowCount(); ++r) {
        // Rows of another plant are skipped. The trailing empty row has no item name, so it never
        // matches real goods.
        if (cellText(Rgrd, r, C_Coop) != Coop || cellText(Rgrd, r, C_ItemNm) != g.itemNm)
            continue;
        // Adds to the weight as listed; for example, "1,234.5" plus 2.0 becomes 1236.5, shown as
        // "1,236.5". The count goes up by one.
        const Weight w = listedWeight(cellText(Rgrd, r, C_Weight)) + g.qty;
        Rgrd->item(r, C_Weight)->setText(WeightText(w));
        Rgrd->item(r, C_Count)->setText(QString::number(cellText(Rgrd, r, C_Count).toInt() + 1));
        return;
    }
    // When no row matches, the goods go into the trailing empty row with "출고구분" blank, as in the
    // summed list; unlike AddStockRow, the cursor is not moved.
    const int r = Rgrd->rowCount() - 1;
    setRow(r, {g.pumNm, g.itemNm, g.gradeNm, iceName(g.iceCd), WeightText(g.qty), QStringLiteral("1"),
               QString::number(workNo), QString(), Coop, countYmd(), QString::number(inveNo), g.barcode, g.itemCd,
               g.gubun});
    appendEmptyRow();
}

// ---- scanning

void TfrmInventory::edtBarcdKeyDown(const QString &text)
{
    const QString code = text.trimmed();
    // Only codes of exactly 24 characters after trimming are looked up; anything else asks for a
    // new scan and changes nothing.
    if (code.size() != 24) {
        errorSound();
        ShowMsg(QStringLiteral("스캔을 다시 하십시오."), Qt::black);
        focusBarcode();
        return;
    }
    // The radio button chooses the product lookup or the box lookup. Each passes its finder into
    // scanGoods.
    if (ChkGeneral_Company->isChecked())
        ScanStockProduct(code);
    else
        ScanStockBox(code);
    focusBarcode();
    // The buttons are enabled whenever rows are listed, even after a failed scan. Total cancel is
    // left as RefreshStockGrid set it.
    if (listedRows() > 0) {
        Excel_Out->setEnabled(true);
        btnCancel->setEnabled(!TotalHap->isChecked());
    }
}

bool TfrmInventory::ScanStockProduct(const QString &barcode) { return scanGoods(barcode, FindProduct); }

bool TfrmInventory::ScanStockBox(const QString &barcode) { return scanGoods(barcode, FindBox); }

bool TfrmInventory::scanGoods(const QString &barcode, GoodsFinder find)
{
    // This repeat check runs before the lookup, to fail early; SaveCount checks again under its
    // lock, because another station may count the same barcode in between.
    if (IsStockScanned(countYmd(), barcode)) {
        errorMessage(QStringLiteral("이미 스캔한 자료입니다."), Confirm);
        return false;
    }
    Goods g;
    QString err;
    // The switch covers all three Found values; only Yes falls through to saving.
    switch (find(Db::connection(), Coop, barcode, &g, &err)) {
    case Found::No:
        errorMessage(QStringLiteral("바코드자료가 없습니다."), Confirm);
        return false;
    case Found::DbError:
        errorMessage(LookupError, err);
        return false;
    case Found::Yes:
        break;
    }
    return countGoods(g);
}

bool TfrmInventory::countGoods(const Goods &g)
{
    CountRequest req;
    req.coop = Coop;
    req.inveYmd = countYmd();
    req.userId = UserId;
    req.workNo = panelWorkNo();
    // freshNumber lets SaveCount replace the shown number with the next free one; when it is
    // false, the shown number is joined as it is.
    req.freshNumber = FreshWorkNo;
    const CountResult r = SaveCount(Db::connection(), g, req);
    // Each failure kind maps to its own message code. An insert failure also names plnt150, the
    // table written.
    switch (r.status) {
    case CountResult::Saved:
        break;
    case CountResult::AlreadyCounted:
        errorMessage(QStringLiteral("이미 스캔한 자료입니다."), Confirm);
        return false;
    case CountResult::CheckFailed:
        errorSound();
        ShowDbError(QStringLiteral("0009"), r.engineText);
        return false;
    case CountResult::NumberFailed:
        errorSound();
        ShowDbError(QStringLiteral("0004"), r.engineText);
        return false;
    case CountResult::InsertFailed:
        errorSound();
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("plnt150"));
        return false;
    case CountResult::BeginFailed:
    case CountResult::CommitFailed:
        errorSound();
        ShowDbError(QStringLiteral("0007"), r.engineText);
        return false;
    }
    Shell::playOkSound();
    // The panel now shows the number actually used, which can differ from the one shown before.
    // Clearing FreshWorkNo makes the next scans join the same work number.
    work_no_panel->setText(QString::number(r.workNo));
    FreshWorkNo = false;
    // With "합산" checked, the scan is folded into a matching row; otherwise it gets its own row.
    if (TotalHap->isChecked())
        AddSummedStockRow(g, r.workNo, r.inveNo);
    else
        AddStockRow(g, r.workNo, r.inveNo);
    showTotal();
    return true;
}

// ---- controls

void TfrmInventory::showCancelled(const CancelResult &res)
{
    switch (res.status) {
    // Cancelled reloads the list so that the cancelled rows disappear, since the list shows only
    // rows still counted.
    case CancelResult::Cancelled:
        RefreshStockGrid();
        break;
    // NotValid also reloads, so that the list shows what is still counted after another cancel got
    // there first.
    case CancelResult::NotValid:
        ShowMsg(QStringLiteral("이미 취소된 자료입니다."), Qt::black, Confirm, Qt::black);
        RefreshStockGrid();
        break;
    // The database failures leave the list as it was.
    case CancelResult::UpdateFailed:
        ShowDbError(QStringLiteral("0004"), res.engineText);
        break;
    case CancelResult::BeginFailed:
    case CancelResult::CommitFailed:
        ShowDbError(QStringLiteral("0007"), res.engineText);
        break;
    }
    focusBarcode();
}

void TfrmInventory::edtMpYmdCloseUp()
{
    // Date changes are ignored until FormCreate has run and the first show is done; after that,
    // each change reloads the list for the new date.
    if (!m_ready || !m_firstShow.done())
        return;
    RefreshStockGrid();
    focusBarcode();
}

void TfrmInventory::TotalHapClick()
{
    RefreshStockGrid();
    focusBarcode();
}

void TfrmInventory::ChkGeneral_CompanyClick() { focusBarcode(); }

void TfrmInventory::Panel10Click()
{
    // Asks for a new next number; FreshWorkNo lets SaveCount move past it if another station takes
    // it first.
    work_no_panel->setText(QString::number(NextStockWorkNo()));
    FreshWorkNo = true;
    focusBarcode();
}

void TfrmInventory::RgrdClick()
{
    const int r = Rgrd->currentRow();
    // Clicking a listed row continues that row's work number. Clicking the empty row, or no row,
    // starts a fresh one.
    if (r >= 0 && !cellText(Rgrd, r, C_ItemNm).isEmpty()) {
        work_no_panel->setText(cellText(Rgrd, r, C_WorkNo));
        FreshWorkNo = false;
    } else {
        work_no_panel->setText(QString::number(NextStockWorkNo()));
        FreshWorkNo = true;
    }
    focusBarcode();
}

void TfrmInventory::btnCancelClick()
{
    const int r = Rgrd->currentRow();
    // The empty row, or a row without a barcode, is ignored silently.
    if (r < 0 || cellText(Rgrd, r, C_Barcode).isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("취소하시겠습니까 ?"), QString())) {
        focusBarcode();
        return;
    }
    // Cancels exactly one count row, keyed by its date and inve_no.
    const CancelResult res =
        CancelRows(Db::connection(), Coop, {{cellText(Rgrd, r, C_InveYmd), cellText(Rgrd, r, C_InveNo).toInt()}});
    showCancelled(res);
}

void TfrmInventory::btnTotCancelClick()
{
    if (!AskYesNo(QStringLiteral("전체자료를 취소하시겠습니까 ?"), QString())) {
        focusBarcode();
        return;
    }
    // Only the listed rows are collected; the trailing empty row is excluded by listedRows.
    const int n = listedRows();
    QList<QPair<QString, int>> rows;
    for (int r = 0; r < n; ++r) {
        if (cellText(Rgrd, r, C_Barcode).isEmpty()) {
            focusBarcode();  // a row that names no count row: nothing is cancelled
            return;
        }
        rows.append({cellText(Rgrd, r, C_InveYmd), cellText(Rgrd, r, C_InveNo).toInt()});
    }
    // With nothing listed, the request ends without touching the database.
    if (rows.isEmpty()) {
        focusBarcode();
        return;
    }
    Disp_Panel->show();
    // The range matches the index CancelRows passes. For n = 12, the first step shows "  1/ 12".
    ProgressBar1->setRange(0, n - 1);
    const CancelResult res = CancelRows(Db::connection(), Coop, rows, [this, n](int i) {
        ProgressBar1->setValue(i);
        Label2->setText(QString::asprintf("%3d/%3d", i + 1, n));
    });
    Disp_Panel->hide();
    showCancelled(res);
}

void TfrmInventory::Excel_OutClick()
{
    // Exports the grid under the window title, passing the full column range from 0 to the last
    // index.
    GridToExcel(windowTitle(), Rgrd, 0, Rgrd->columnCount() - 1, -1, -1);
    focusBarcode();
}

// reject() closes the dialog.
void TfrmInventory::btnCloseClick() { reject(); }
