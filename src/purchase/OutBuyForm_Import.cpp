/*
 * Runs the import receiving screen. A distribution number opens one lot, and that lot's cartons
 * are cut by the carton layout, stored one by one, and then mirrored in Cartons and Rgrd. Only one
 * untagged distribution number per work date is worked on: entering another one switches the
 * screen back to the open lot. The TAG side of TfrmReceivingForm drives issue and cancel through
 * the hooks at the end. A cancel reopens the lot by putting its number back in the distribution
 * field and pressing Enter there. A keypad weight waits in Wet_Panel and is used up by the next
 * scan attempt.
 */
#include "purchase/OutBuyForm_Import.h"
#include "common/CalcF.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/Shell.h"
#include "common/TouchWidgets.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/ReceivingWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace ImportPurchase;
using namespace ReceivingWidgets;
using GridCells::cell;

namespace {
// Stored in rmk for every carton whose weight was typed on the keypad instead of read from its
// code.
const QString ManualWeightMark = QStringLiteral("임의중량");

QString weightText(Weight w) { return w.toString(2); }
// Maps the ice code after trimming, so " 2" gives 냉동; any code other than 1 or 2 shows as an empty
// cell.
QString iceName(const QString &ice)
{
    const QString t = ice.trimmed();
    return t == QLatin1String("1") ? QStringLiteral("냉장") : t == QLatin1String("2") ? QStringLiteral("냉동") : QString();
}

// A function-local static, so the screen description handed to the base constructor is built on
// first use and outlives every form.
const ReceivingScreen &importScreen()
{
    using F = TfrmOutBuyForm_Import;
    static const ReceivingScreen s{
        "frmOutBuyForm_Import",
        QStringLiteral("외부매입입고(수입)"),
        TfrmReceivingForm::tagListTitles(QStringLiteral("원산지"), {QStringLiteral("class_cd")}),
        {F::T_Pum, F::T_Ice, F::T_Grade, F::T_MpYmd, F::T_MpNo, F::T_Barcode, F::T_MpSeq1, F::T_ClassCd},
        {F::T_Seq, F::T_Pum, F::T_Origin, F::T_Ice, F::T_Qty, F::T_Grade, F::T_Tag, F::T_WorkNo, F::T_ClassCd},
        // "매입2": TAG-list columns 0, 2, 4, 6, 11 and the upper area's height
        62, {F::T_Seq, F::T_Origin, F::T_Qty, F::T_Tag, F::T_WorkNo}, 5, {},
        // "매입3": carton-list columns 0, 1, 3, 8
        63, {F::C_Barcode, F::C_BuyNo, F::C_Weight, F::C_Origin},
        QStringLiteral("DataRead_Import"),
        QStringLiteral("이미 처리된 자료입니다."),
        QStringLiteral("Plnt106")};
    return s;
}
}

TfrmOutBuyForm_Import::TfrmOutBuyForm_Import(QWidget *owner) : TfrmReceivingForm(importScreen(), owner)
{
    // The newest form becomes the global one; the destructor clears it only while it still points
    // here.
    frmOutBuyForm_Import = this;

    // Row 1: work date, distribution number, the untagged lot, the purchase list, closing.
    auto *top = new QHBoxLayout;
    edtWorkDt = workDate(this);
    Import_Distribution_No = edit(this, "Import_Distribution_No");
    DistributionScan = new ScanEntry(Import_Distribution_No);
    SpeedButton4 = button(this, "SpeedButton4", QStringLiteral("TAG미발행자료"));
    btnDataRead = button(this, "btnDataRead", QStringLiteral("자료열람"));
    btnClose = button(this, "btnClose", QStringLiteral("종   료"));
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtWorkDt);
    top->addWidget(caption(this, QStringLiteral("수입유통식별번호")));
    top->addWidget(Import_Distribution_No, 1);
    top->addWidget(SpeedButton4);
    top->addWidget(btnDataRead);
    top->addWidget(btnClose);

    // Upper area: the day's import TAG records and the TAG issue.
    QWidget *upper = buildTagArea("Panel7", true);

    // Lower area: the carton scan, the counters and the cartons.
    QVBoxLayout *lowerLay = nullptr;
    QWidget *lower = buildScanArea(lowerLay);
    auto *scanRow = new QHBoxLayout;
    Panel6 = captionPanel(lower, "Panel6", QStringLiteral("바코드"));
    edtBarcd = edit(lower, "edtBarcd");
    BarcdScan = new ScanEntry(edtBarcd);
    Panel17 = captionPanel(lower, "Panel17", QStringLiteral("중량입력"));
    Wet_Panel = valuePanel(lower, "Wet_Panel", 80);
    // While this box is checked, a scanned code removes its carton instead of adding one.
    Imsi_In_Chk = deleteScanCheck(lower);
    scanRow->addWidget(Panel6);
    scanRow->addWidget(edtBarcd, 1);
    scanRow->addWidget(Panel17);
    scanRow->addWidget(Wet_Panel);
    scanRow->addWidget(Imsi_In_Chk);
    lowerLay->addLayout(scanRow);

    buildScanGrid(lower,
                  {QStringLiteral("바코드"), QStringLiteral("순번"), QStringLiteral("item_cd"), QStringLiteral("중량"),
                   QStringLiteral("pack_ymd"), QStringLiteral("nation"), QStringLiteral("work_no"),
                   QStringLiteral("class_cd"), QStringLiteral("원산지")},
                  {C_ItemCd, C_PackYmd, C_Nation, C_WorkNo, C_ClassCd});
    Rgrd->setColumnWidth(C_Barcode, 520);
    lowerLay->addWidget(Rgrd, 1);

    QHBoxLayout *bottom = buildScanButtons(lower);
    edtCnt = valuePanel(lower, "edtCnt", 60);
    edtTotWt = valuePanel(lower, "edtTotWt", 110);
    buildWorkNoPanel(lower);
    bottom->addStretch(1);
    bottom->addWidget(caption(lower, QStringLiteral("건수")));
    bottom->addWidget(edtCnt);
    bottom->addWidget(caption(lower, QStringLiteral("총중량")));
    bottom->addWidget(edtTotWt);
    lowerLay->addLayout(bottom);

    // Leaves the grid with its single empty row and zeroed counters before the layout is finished.
    clearCartons();
    finishLayout({top}, upper, lower);

    connect(DistributionScan, &ScanEntry::scanned, this, &TfrmOutBuyForm_Import::Import_Distribution_NoKeyDown);
    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmOutBuyForm_Import::edtBarcdKeyDown);
    connect(Panel6, &TouchPanel::clicked, this, &TfrmOutBuyForm_Import::Panel6Click);
    connect(Panel17, &TouchPanel::clicked, this, &TfrmOutBuyForm_Import::Panel17Click);
    connect(Imsi_In_Chk, &QCheckBox::clicked, this, &TfrmOutBuyForm_Import::Imsi_In_ChkClick);
    connect(InsertCancel, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::InsertCancelClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmOutBuyForm_Import::SpeedButton4Click);
}

TfrmOutBuyForm_Import::~TfrmOutBuyForm_Import()
{
    // A later form may have replaced the global pointer; that form must not be unset here.
    if (frmOutBuyForm_Import == this)
        frmOutBuyForm_Import = nullptr;
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::loadOpenBatch()
{
    // The layout must be loaded before any carton can be cut. The work number shown first may then
    // be replaced by the first loaded carton's number.
    Layout = LoadCartonLayout();
    ShowImportWorkNo();
    LoadDistributionCartons();
}

// --- Small helpers ----------------------------------------------------------------------------------------

QString TfrmOutBuyForm_Import::distributionNo() const { return Import_Distribution_No->text().trimmed(); }

void TfrmOutBuyForm_Import::FocusScanField()
{
    // Without a distribution number the focus stays on that field, so cartons are never scanned
    // before a lot is chosen.
    if (distributionNo().isEmpty())
        Import_Distribution_No->setFocus();
    else
        edtBarcd->setFocus();
}

Weight TfrmOutBuyForm_Import::cartonTotal() const
{
    Weight total;
    for (const ImportCartonRow &c : Cartons)
        total += c.weight;
    return total;
}

void TfrmOutBuyForm_Import::showCartonTotals()
{
    edtCnt->setText(QString::number(Cartons.size()));
    edtTotWt->setText(FormatTotalWeight(cartonTotal()));
}

void TfrmOutBuyForm_Import::clearCartons()
{
    Cartons.clear();
    // One empty row stays below the cartons at all times, so grid row Cartons.size() is the blank
    // one.
    Rgrd->setRowCount(1);
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setItem(0, c, cell(QString()));
    showCartonTotals();
    // An empty list has nothing to remove.
    InsertCancel->setEnabled(false);
}

void TfrmOutBuyForm_Import::appendCarton(const ImportCartonRow &r)
{
    // The new carton goes at index size, just above the blank row. With 2 cartons (rows 0–1, blank
    // row 2), it lands in row 2 and the blank row moves to 3.
    const int row = int(Cartons.size());
    Cartons << r;
    Rgrd->insertRow(row);
    // Text order follows CartonCol; the origin column shows the country name of the nation code.
    const QStringList texts = {r.barcode, QString::number(r.buyNo), r.itemCd, weightText(r.weight), r.packYmd,
                               r.nation, QString::number(r.workNo), r.classCd, NationName(r.nation)};
    for (int c = 0; c < C_Count; ++c)
        Rgrd->setItem(row, c, cell(texts[c]));
    selectScanRow(row);
    showCartonTotals();
}

void TfrmOutBuyForm_Import::removeCarton(int row)
{
    // Rejects the blank trailing row (row == size) as well as negative rows.
    if (row < 0 || row >= Cartons.size())
        return;
    Cartons.removeAt(row);
    Rgrd->removeRow(row);
    showCartonTotals();
    // Selecting the same index lands on the row that followed the removed one; selectScanRow
    // clamps it if that was the last one.
    selectScanRow(row);
}

void TfrmOutBuyForm_Import::selectScanRow(int row)
{
    // Clamps to the grid, so -1 selects row 0 and a past-the-end row selects the blank last row.
    Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0);
}

// --- Distribution number ----------------------------------------------------------------------------------

int TfrmOutBuyForm_Import::FindUntaggedDistributionNo(QString &number)
{
    QString err;
    const int n = ImportPurchase::FindUntaggedDistributionNo(workYmd(), number, &err);
    // A negative count means the lookup failed; the error is shown here and the negative value is
    // passed on to the caller.
    if (n < 0) {
        errorSound();
        ShowDbError(QStringLiteral("0001"), err);
    }
    return n;
}

bool TfrmOutBuyForm_Import::ShowImportWorkNo()
{
    QString err;
    const auto next = NextWorkNo(workYmd(), &err);
    // With no next number, the panel keeps its old text and the caller gets false.
    if (!next) {
        showWorkNoError(err, true);
        return false;
    }
    work_no_panel->setText(QString::number(*next));
    return true;
}

void TfrmOutBuyForm_Import::LoadDistributionCartons()
{
    // Clears first, so an empty distribution number leaves an empty list.
    clearCartons();
    if (distributionNo().isEmpty())
        return;
    QList<ImportCartonRow> rows;
    QString err;
    const bool ok = ReadDistributionCartons(workYmd(), distributionNo(), rows, &err);
    // Rows read before a failure are still listed, then the error is shown.
    for (const ImportCartonRow &r : rows)
        appendCarton(r);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!Cartons.isEmpty()) {
        selectScanRow(int(Cartons.size()) - 1);
        work_no_panel->setText(QString::number(Cartons.first().workNo));
        Import_Distribution_No->setText(Cartons.first().classCd);
        btnTag_Insert->setEnabled(true);
    }
    RgrdClick();
}

// Three outcomes after a valid lookup. With no open lot, a new lot starts with a fresh work
// number. If the open lot is the one entered, its cartons are reloaded. If another lot is open,
// the field is switched to it. Example: entering B while A is untagged shows the warning and loads
// A's cartons.
void TfrmOutBuyForm_Import::Import_Distribution_NoKeyDown(const QString &text)
{
    const QString entered = text.trimmed();
    if (entered.isEmpty()) {
        FocusScanField();
        return;
    }
    Import_Distribution_No->setText(entered);
    QString open;
    const int count = FindUntaggedDistributionNo(open);
    // If the lookup fails, the field is emptied and the cartons cleared, so no scan can go into a
    // lot that may conflict.
    if (count < 0) {
        // Whether another lot is open is unknown: nothing starts.
        clearCartons();
        Import_Distribution_No->clear();
        FocusScanField();
        return;
    }
    if (count == 0 || open.isEmpty()) {
        clearCartons();
        ShowImportWorkNo();
        okSound();
    } else if (open == entered) {
        LoadDistributionCartons();
        okSound();
    } else {
        errorSound();
        ShowMsg(QStringLiteral("아직 처리하지 않은 수입유통식별 번호가 있습니다."), Qt::black,
                QStringLiteral("TAG발행 후에 처리하여 주십시오."), Qt::black);
        Import_Distribution_No->setText(open);
        LoadDistributionCartons();
    }
    FocusScanField();
}

void TfrmOutBuyForm_Import::SpeedButton4Click()
{
    QString open;
    // Only acts when an untagged lot exists. Pressing Enter then takes the "open == entered" path
    // and reloads that lot.
    if (FindUntaggedDistributionNo(open) > 0 && !open.isEmpty()) {
        Import_Distribution_No->setText(open);
        ScanEntry::pressEnter(Import_Distribution_No);
    }
    FocusScanField();
}

// --- Cartons -------------------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::edtBarcdKeyDown(const QString &text)
{
    BuyCancel->setEnabled(false);
    const QString code = text.trimmed();
    if (!code.isEmpty()) {
        if (Imsi_In_Chk->isChecked())
            UnscanCarton(code);
        else
            ScanImportCarton(code);
    }
    // A keypad weight belongs to the one attempt it was typed for.
    Wet_Panel->clear();
    edtBarcd->clear();
    FocusScanField();
}

bool TfrmOutBuyForm_Import::ScanImportCarton(const QString &text)
{
    // Plays the error sound, shows the two-line message and yields false, so each refusal can be
    // returned directly.
    auto refuse = [this](const QString &line1, const QString &line2 = QString()) {
        errorSound();
        ShowMsg(line1, Qt::black, line2, Qt::black);
        return false;
    };
    if (distributionNo().isEmpty()) {
        refuse(QStringLiteral("수입유통식별번호를 스캔하십시오."));
        FocusScanField();
        return false;
    }
    QString refusal;
    // CutCarton splits the code by the loaded layout; on refusal it supplies the first message
    // line.
    const auto fields = CutCarton(text, Layout, workYmd(), &refusal);
    if (!fields)
        return refuse(refusal, QStringLiteral("환경설정의 수입육 바코드읽기를 확인 바랍니다."));
    // All cartons of a lot must share the first carton's country. A carton of another nation is
    // refused before anything is stored.
    if (!Cartons.isEmpty() && Cartons.first().nation != fields->nation)
        return refuse(MixedCountryText(Cartons.first().nation, fields->nation), QStringLiteral("확인 바랍니다."));
    ImportCartonRow row;
    row.barcode = text;
    row.itemCd = fields->itemCd;
    row.weight = fields->weight;
    row.packYmd = fields->packYmd;
    row.nation = fields->nation;
    row.classCd = distributionNo();
    // The work number comes from the panel, which ShowImportWorkNo or the first loaded carton
    // filled.
    row.workNo = work_no_panel->text().toInt();
    const QString typed = Wet_Panel->text().trimmed();
    if (!typed.isEmpty()) {
        // The weight as typed, cut to 0.01 kg as the carton code carries it (not read back through the country's
        // divisor).
        const auto w = Weight::parseTaken(typed);
        // A typed weight that does not parse is stored as an empty Weight, and the carton is still
        // marked as typed.
        row.weight = w ? w->cutTo10g() : Weight();
        row.rmk = ManualWeightMark;
    }
    // The carton is stored first and listed only on Stored, so the list never shows a carton that
    // was not saved.
    const StoreResult r = StoreCarton(workYmd(), row);
    switch (r.kind) {
    case StoreResult::Stored:
        break;
    case StoreResult::Duplicate:
        return refuse(QStringLiteral("이미 읽어들인 자료입니다."), QStringLiteral("확인 바랍니다."));
    case StoreResult::CheckFailed:
        errorSound();
        ShowDbError(QStringLiteral("0005"), r.engineText, QStringLiteral("PLNT106"));
        return false;
    case StoreResult::Failed:
        errorSound();
        ShowDbError(QStringLiteral("0001"), r.engineText);
        return false;
    }
    appendCarton(row);
    work_no_panel->setText(QString::number(row.workNo));
    btnTag_Insert->setEnabled(true);
    RgrdClick();
    okSound();
    return true;
}

// Deletes in the database before touching the list. On Failed the list is left as it was; on Gone
// the whole lot is read again.
void TfrmOutBuyForm_Import::removeSelected(int row)
{
    if (row < 0 || row >= Cartons.size())
        return;
    QString err;
    switch (RemoveCarton(workYmd(), Cartons[row], &err)) {
    case RemoveResult::Removed:
        removeCarton(row);
        break;
    case RemoveResult::Gone:
        // Tagged or removed meanwhile: the list shows what is still open.
        errorSound();
        ShowMsg(QStringLiteral("이미 처리된 자료입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        LoadDistributionCartons();
        break;
    case RemoveResult::Failed:
        ShowDbError(QStringLiteral("0001"), err);
        break;
    }
    RgrdClick();
}

bool TfrmOutBuyForm_Import::UnscanCarton(const QString &text)
{
    // scannedRow and confirmUnscan come from the base class; the row is selected only after the
    // removal is confirmed.
    const int row = scannedRow(text);
    if (!confirmUnscan(row))
        return false;
    selectScanRow(row);
    const int before = int(Cartons.size());
    removeSelected(row);
    // True only if the list got shorter. After a Gone reload the count reflects whatever the
    // reread returned.
    return Cartons.size() < before;
}

void TfrmOutBuyForm_Import::InsertCancelClick()
{
    removeSelected(Rgrd->currentRow());
    FocusScanField();
}

void TfrmOutBuyForm_Import::Panel6Click()
{
    // The keypad text is only placed in the field; it is not submitted, so the operator still
    // presses Enter. "Cancel" or empty leaves the field unchanged.
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        edtBarcd->setText(r);
    FocusScanField();
}

void TfrmOutBuyForm_Import::Panel17Click()
{
    // A keypad carton code is built from an existing carton's barcode, so at least one carton must
    // be listed.
    if (Cartons.isEmpty()) {
        FocusScanField();
        return;
    }
    const QString typed = RunKeypad(this);
    if (typed.isEmpty() || typed == QLatin1String("Cancel")) {
        FocusScanField();
        return;
    }
    Wet_Panel->setText(typed);
    QString err;
    // The running number is read for this lot before the code is built. On failure the pending
    // weight is dropped so it cannot reach the next scan.
    const auto running = ManualRunningNo(workYmd(), distributionNo(), &err);
    if (!running) {
        Wet_Panel->clear();
        showWorkNoError(err, false);
        FocusScanField();
        return;
    }
    int row = Rgrd->currentRow();
    // With no selection or the blank row selected, the last carton is used as the model.
    if (row < 0 || row >= Cartons.size())
        row = int(Cartons.size()) - 1;
    const auto w = Weight::parseTaken(typed.trimmed());
    const auto code = ManualCartonCode(Cartons[row].barcode, w ? *w : Weight(), *running);
    if (!code) {
        Wet_Panel->clear();
        errorSound();
        ShowMsg(QStringLiteral("중량을 확인하십시오."), Qt::black, typed, Qt::black);
        FocusScanField();
        return;
    }
    // Enter sends the built code through edtBarcdKeyDown. That scan finds the weight in Wet_Panel,
    // stores it with ManualWeightMark, and then clears the panel.
    edtBarcd->setText(*code);
    ScanEntry::pressEnter(edtBarcd);
}

void TfrmOutBuyForm_Import::Imsi_In_ChkClick() { FocusScanField(); }

// --- TAG side --------------------------------------------------------------------------------------------

void TfrmOutBuyForm_Import::LoadImportTagList() { reloadTags(); }

// Fills TagRecords and the grid rows together, so grid row i is TagRecords[i]. Cells follow
// TagCol: the pum and grade cells stay empty, and the TAG barcode appears in both T_Tag and
// T_Barcode. Records read before a failure are still returned with their weight total.
bool TfrmOutBuyForm_Import::readTagRows(QList<QStringList> &rows, Weight &total, QString *error)
{
    const bool ok = ReadTagRecords(workYmd(), TagRecords, error);
    for (const ImportPurchase::TagRecord &t : TagRecords) {
        rows << QStringList{QString::number(t.mpSeq), QString(), NationName(t.pumCd), iceName(t.iceCd),
                            weightText(t.qty), QString(), t.barcode, t.mpYmd, QString::number(t.mpNo),
                            t.barcode, QString::number(t.mpSeq1), QString::number(t.workNo), t.classCd};
        total += t.qty;
    }
    return ok;
}

// --- Hooks of the TAG side ------------------------------------------------------------------------------------

PurchaseTag::IssueResult TfrmOutBuyForm_Import::issueTag(const QString &tag)
{
    // The TAG is issued over every listed carton of the lot.
    return IssueTag(workYmd(), tag, Cartons);
}

void TfrmOutBuyForm_Import::batchIssued(const PurchaseTag::IssueResult &)
{
    // After the issue the lot is closed on screen, so the next carton needs a new distribution
    // number.
    Import_Distribution_No->clear();
}

// row indexes TagRecords directly, so it must be a listed record.
PurchaseTag::CancelResult TfrmOutBuyForm_Import::cancelTag(int row) { return CancelTag(TagRecords[row]); }

void TfrmOutBuyForm_Import::tagCancelled(int row)
{
    // The lot is taken before the reload replaces TagRecords. value() gives an empty classCd for
    // an out-of-range row, and Enter on an empty field only moves the focus.
    const QString lot = TagRecords.value(row).classCd;
    LoadImportTagList();
    // The lot's cartons come back as the open lot.
    Import_Distribution_No->setText(lot);
    ScanEntry::pressEnter(Import_Distribution_No);
}
