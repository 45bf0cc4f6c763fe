/*
 * Receiving screen for domestic outside purchases: the operator picks a real supplier, scans box
 * barcodes into a batch, and the TfrmReceivingForm base issues a TAG for that batch.
 * domesticScreen gives the base its titles, column sets, stored layout keys and message texts. The
 * constructor builds the supplier row, the sheet import row and the scan area around the base's
 * TAG area. Boxes and the scan grid Rgrd change together through appendBox and removeBox. Each box
 * taken into the batch is flagged "Y" in the database, and each box removed by a scan, unscan or
 * cancel is flagged "N". A scan is undone when CountScannedAnimals fails or finds more animals
 * than AnimalLimit. A supplier's code is kept in its panel's tool tip and its name in the panel's
 * text.
 */
#include "purchase/OutBuyForm.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/SubPopup.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/WorkPopup.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/ReceivingWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace DomesticPurchase;
using GridCells::cell;
using namespace ReceivingWidgets;

namespace {
// Two decimals with no thousands separators, used in both the scan grid and the TAG grid.
QString weightText(Weight w) { return w.toString(2); }

const ReceivingScreen &domesticScreen()
{
    using F = TfrmOutBuyForm;
    // Built on the first call and then shared by every instance of the screen.
    static const ReceivingScreen s{
        "frmOutBuyForm",
        QStringLiteral("외부매입입고(국내)"),
        TfrmReceivingForm::tagListTitles(QStringLiteral("품명")),
        {F::T_MpYmd, F::T_MpNo, F::T_Barcode, F::T_MpSeq1},
        {F::T_Seq, F::T_Pum, F::T_Item, F::T_Ice, F::T_Qty, F::T_Grade, F::T_Tag, F::T_WorkNo},
        // "매입": TAG-list columns 0-6, the upper area's height in 8
        6, {F::T_Seq, F::T_Pum, F::T_Item, F::T_Ice, F::T_Qty, F::T_Grade, F::T_Tag}, 8, {{7, 50}},
        // "매입1": scanned-list columns 0-16
        61, {F::B_Barcode, F::B_Seq, F::B_CustNm, F::B_PumNm, F::B_ItemNm, F::B_ItemCd, F::B_Grade1, F::B_Grade2,
             F::B_Sex, F::B_Weight, F::B_ClassCd, F::B_Butcher, F::B_Gakong, F::B_ButcherYmd, F::B_Ice,
             F::B_LimitDay, F::B_Wonsan},
        QStringLiteral("DataRead"),
        QStringLiteral("이미 매입이 완료된 자료입니다."),
        QStringLiteral("Plnt105")};
    return s;
}
}

// Registers this screen under the same 3 that startPick writes into PopupCaller before each pick
// list.
TfrmOutBuyForm::TfrmOutBuyForm(QWidget *owner) : TfrmReceivingForm(domesticScreen(), owner)
{
    frmOutBuyForm = this;
    PopupTargets::set(PopupTargets::List::ItemList, 3, this);
    PopupTargets::set(PopupTargets::List::WorkPopup, 3, this);

    // Row 1: work date, real supplier, the purchase list, closing.
    auto *top = new QHBoxLayout;
    edtWorkDt = workDate(this);
    Panel21 = captionPanel(this, "Panel21", QStringLiteral("실매입거래처"));
    Real_Cust_Cd_Panel = valuePanel(this, "Real_Cust_Cd_Panel", 200);
    Real_Cust_Cd_Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnDataRead = button(this, "btnDataRead", QStringLiteral("자료열람"));
    btnClose = button(this, "btnClose", QStringLiteral("종   료"));
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtWorkDt);
    top->addWidget(Panel21);
    top->addWidget(Real_Cust_Cd_Panel, 1);
    top->addWidget(btnDataRead);
    top->addWidget(btnClose);

    // Row 2: the sheet import.
    auto *import = new QHBoxLayout;
    Panel15 = captionPanel(this, "Panel15", QStringLiteral("매입거래처"));
    // Return and Enter in this field are caught by eventFilter and open the item pick list.
    In_Cust_Cd_Panel = edit(this, "In_Cust_Cd_Panel");
    btnExcelOpen = button(this, "btnExcelOpen", QStringLiteral("Excel 열기"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setMinimumHeight(ControlHeight);
    Gauge1->hide();
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그초기화"));
    import->addWidget(Panel15);
    import->addWidget(In_Cust_Cd_Panel, 1);
    import->addWidget(btnExcelOpen);
    import->addWidget(Gauge1, 1);
    import->addWidget(SpeedButton2);

    // Upper area: the day's TAG records and the TAG issue.
    QWidget *upper = buildTagArea("UpperArea", false);

    // Lower area: the barcode, the counters and the scanned boxes.
    QVBoxLayout *lowerLay = nullptr;
    QWidget *lower = buildScanArea(lowerLay);
    auto *scanRow = new QHBoxLayout;
    edtBarcd = edit(lower, "edtBarcd");
    // Each scanned code arrives at edtBarcdKeyDown, and every path there ends with
    // BarcdScan->reset().
    BarcdScan = new ScanEntry(edtBarcd);
    Panel19 = captionPanel(lower, "Panel19", QStringLiteral("바코드갯수"));
    edtbarcodeCount = edit(lower, "edtbarcodeCount");
    edtbarcodeCount->setText(QStringLiteral("0"));
    edtbarcodeCount->setMaximumWidth(60);
    // Changed only through the Panel19 keypad; 0 means scanned codes are used whole.
    edtbarcodeCount->setReadOnly(true);
    edtbarcodeCount->setFocusPolicy(Qt::NoFocus);
    Imsi_In_Chk = deleteScanCheck(lower);
    Panel20 = valuePanel(lower, "Panel20", 50);
    scanRow->addWidget(caption(lower, QStringLiteral("바코드")));
    scanRow->addWidget(edtBarcd, 1);
    scanRow->addWidget(Panel19);
    scanRow->addWidget(edtbarcodeCount);
    scanRow->addWidget(Imsi_In_Chk);
    scanRow->addWidget(caption(lower, QStringLiteral("스캔개체수")));
    scanRow->addWidget(Panel20);
    lowerLay->addLayout(scanRow);

    auto *countRow = new QHBoxLayout;
    edtCnt = valuePanel(lower, "edtCnt", 60);
    edtTotWt = valuePanel(lower, "edtTotWt", 100);
    TedtCnt = valuePanel(lower, "TedtCnt", 60);
    TedtTotWt = valuePanel(lower, "TedtTotWt", 110);
    buildWorkNoPanel(lower);
    countRow->addWidget(caption(lower, QStringLiteral("건수")));
    countRow->addWidget(edtCnt);
    countRow->addWidget(caption(lower, QStringLiteral("총중량")));
    countRow->addWidget(edtTotWt);
    countRow->addWidget(caption(lower, QStringLiteral("자료건수")));
    countRow->addWidget(TedtCnt);
    countRow->addWidget(caption(lower, QStringLiteral("자료총중량")));
    countRow->addWidget(TedtTotWt);
    countRow->addStretch(1);
    lowerLay->addLayout(countRow);

    QList<int> hidden;
    // Columns from buy_ymd onward hold the line's keys plus unit price and amount; appendBox
    // leaves the last two empty.
    for (int c = B_BuyYmd; c < B_Count; ++c)
        hidden << c;
    buildScanGrid(lower,
                  {QStringLiteral("바코드"), QStringLiteral("순번"), QStringLiteral("업체명"), QStringLiteral("품종"),
                   QStringLiteral("품명"), QStringLiteral("품목코드"), QStringLiteral("육질등급"),
                   QStringLiteral("육량등급"), QStringLiteral("성별"), QStringLiteral("중량"),
                   QStringLiteral("개체식별번호"), QStringLiteral("도축장명"), QStringLiteral("가공공장명"),
                   QStringLiteral("생산일자"), QStringLiteral("보관구분"), QStringLiteral("유통기한"),
                   QStringLiteral("원산지"), QStringLiteral("buy_ymd"), QStringLiteral("buy_no"),
                   QStringLiteral("cust_cd"), QStringLiteral("pum_cd"), QStringLiteral("ice_cd"),
                   QStringLiteral("limit_ymd"), QStringLiteral("grade"), QStringLiteral("단가"),
                   QStringLiteral("금액")},
                  hidden);
    lowerLay->addWidget(Rgrd, 1);
    lowerLay->addLayout(buildScanButtons(lower));

    Rgrd1->setColumnWidth(T_WorkNo, 46);  // 번호: no stored width
    // A blank row that always stays after the boxes, so grid row i shows Boxes[i] and the blank
    // row turns InsertCancel off in selectScanRow.
    Rgrd->setRowCount(1);
    for (int c = 0; c < B_Count; ++c)
        Rgrd->setItem(0, c, cell(QString()));
    showBoxTotals();
    finishLayout({top, import}, upper, lower);

    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmOutBuyForm::edtBarcdKeyDown);
    // Lets eventFilter see key presses in the import supplier field.
    In_Cust_Cd_Panel->installEventFilter(this);
    connect(Panel15, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel15Click);
    connect(Panel21, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel21Click);
    connect(Panel19, &TouchPanel::clicked, this, &TfrmOutBuyForm::Panel19Click);
    connect(Imsi_In_Chk, &QCheckBox::clicked, this, &TfrmOutBuyForm::Imsi_In_ChkClick);
    connect(InsertCancel, &QPushButton::clicked, this, &TfrmOutBuyForm::InsertCancelClick);
    connect(btnExcelOpen, &QPushButton::clicked, this, &TfrmOutBuyForm::btnExcelOpenClick);
}

TfrmOutBuyForm::~TfrmOutBuyForm()
{
    if (frmOutBuyForm == this)
        frmOutBuyForm = nullptr;
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmOutBuyForm::loadOpenBatch()
{
    // Scanned lines can set the real supplier from their first box, so a supplier is looked up
    // only if none is known after loading them.
    ShowPendingTotals();
    LoadScannedLines();
    if (realCustCd().isEmpty() || Real_Cust_Cd_Panel->text().isEmpty())
        PreselectSupplier();
}

bool TfrmOutBuyForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter in the import supplier field are consumed; everything else goes to the
    // base filter.
    if (watched == In_Cust_Cd_Panel && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            In_Cust_Cd_PanelKeyPress();
            return true;
        }
    }
    return TfrmReceivingForm::eventFilter(watched, event);
}

// --- Small helpers ----------------------------------------------------------------------------------------

QString TfrmOutBuyForm::realCustCd() const { return Real_Cust_Cd_Panel->toolTip(); }

void TfrmOutBuyForm::setRealSupplier(const QString &code, const QString &name)
{
    // The tool tip holds the code read back by realCustCd; the text holds the name checked before
    // each scan.
    Real_Cust_Cd_Panel->setText(name);
    Real_Cust_Cd_Panel->setToolTip(code);
}

void TfrmOutBuyForm::showBoxTotals()
{
    Weight total;
    for (const PurchaseLine &b : Boxes)
        total += b.weight;
    edtCnt->setText(QString::number(Boxes.size()));
    edtTotWt->setText(FormatTotalWeight(total));
}

void TfrmOutBuyForm::appendBox(const PurchaseLine &l)
{
    // Row is taken before the append, so the new row is inserted ahead of the blank row. Storage
    // code "1" shows as cold and "2" as frozen; anything else is blank. texts[c] is indexed
    // directly, so the list needs one entry for each column up to B_Count.
    const int row = int(Boxes.size());
    Boxes << l;
    Rgrd->insertRow(row);
    const QStringList texts = {
        l.barcode, QString::number(l.buySeq), l.custNm, l.pumNm, l.itemNm, l.itemCd, l.grade1, l.grade2, l.sex,
        weightText(l.weight), l.classCd, l.butcherNm, l.gakongNm, l.butcherYmd,
        l.iceCd.trimmed() == QLatin1String("1")   ? QStringLiteral("냉장")
        : l.iceCd.trimmed() == QLatin1String("2") ? QStringLiteral("냉동")
                                                  : QString(),
        QString::number(l.limitDay), l.wonsan, l.buyYmd, QString::number(l.buyNo), l.custCd, l.pumCd, l.iceCd,
        l.limitYmd, l.gradeCd, QString(), QString()};
    for (int c = 0; c < B_Count; ++c)
        Rgrd->setItem(row, c, cell(texts[c]));
    selectScanRow(row);
    showBoxTotals();
}

void TfrmOutBuyForm::removeBox(int row)
{
    // An out-of-range row is ignored. The database flag is left alone here; callers set it to "N"
    // first, while Boxes[row] still exists.
    if (row < 0 || row >= Boxes.size())
        return;
    Boxes.removeAt(row);
    Rgrd->removeRow(row);
    showBoxTotals();
}

void TfrmOutBuyForm::selectScanRow(int row)
{
    // With 2 boxes the grid has 3 rows; selectScanRow(5) clamps to row 2, the blank row, so
    // InsertCancel is disabled.
    Rgrd->setCurrentCell(qBound(0, row, Rgrd->rowCount() - 1), 0);
    InsertCancel->setEnabled(Rgrd->currentRow() < Boxes.size());
}

// --- Suppliers ---------------------------------------------------------------------------------------------

// Readies the pick result for a pick list this screen opens.
void TfrmOutBuyForm::startPick()
{
    // Clears the last result so that a list closed without a choice does not reuse an earlier
    // pick.
    PopupCaller = 3;
    PopupCode.clear();
    PopupName.clear();
}

// Shows the pick list; true when it gave a code and a name.
bool TfrmOutBuyForm::picked(QDialog *list)
{
    ExecModal(list);
    // A pick counts only when both a code and a name came back.
    return !PopupCode.isEmpty() && !PopupName.isEmpty();
}

void TfrmOutBuyForm::setImportSupplier(const QString &code, const QString &name)
{
    In_Cust_Cd_Panel->setText(name);
    In_Cust_Cd_Panel->setToolTip(code);
}

void TfrmOutBuyForm::Panel15Click()
{
    startPick();
    TfrmWorkPopup list(this);
    // Supplier list for the sheet import, opened by tapping the caption.
    list.PopupKind = QStringLiteral("CUST");
    list.PopupParam = QStringLiteral("1");
    if (picked(&list))
        setImportSupplier(PopupCode, PopupName);
    FocusScanField();
}

void TfrmOutBuyForm::In_Cust_Cd_PanelKeyPress()
{
    startPick();
    TfrmItemList list(this);
    // Item list filtered by key "1" and seeded with what was typed, opened by Enter in the field.
    list.FilterKey = QStringLiteral("1");
    list.FilterGubun.clear();
    list.Edit1->setText(In_Cust_Cd_Panel->text());
    if (picked(&list))
        setImportSupplier(PopupCode, PopupName);
    FocusScanField();
}

void TfrmOutBuyForm::Panel21Click()
{
    startPick();
    TfrmWorkPopup list(this);
    list.PopupKind = QStringLiteral("외부매입거래처");
    // The real-supplier list is given the work date as its parameter.
    list.PopupParam = workYmd();
    if (picked(&list)) {
        setRealSupplier(PopupCode, PopupName);
        supplierChosen();
    }
    FocusScanField();
}

void TfrmOutBuyForm::supplierChosen()
{
    // Refreshes in this order: pending totals, the batch scanned for the new supplier, the TAG
    // list, then the TAG grid's click handler.
    ShowPendingTotals();
    LoadScannedLines();
    LoadTagList();
    Rgrd1Click();
}

void TfrmOutBuyForm::PreselectSupplier()
{
    QString code, name, err;
    // A read error leaves the panel untouched; an empty code also leaves the current supplier in
    // place.
    if (!ReadOnlySupplier(workYmd(), code, name, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!code.isEmpty())
        setRealSupplier(code, name);
}

void TfrmOutBuyForm::Panel19Click()
{
    // Text that is not a number, or a negative number, leaves the count unchanged. Example: 13
    // keeps the first 13 characters of each later scan.
    const QString r = RunKeypad(this).trimmed();
    bool ok = false;
    const int n = r.toInt(&ok);
    if (ok && n >= 0)
        edtbarcodeCount->setText(QString::number(n));
    FocusScanField();
}

// --- Scanning ----------------------------------------------------------------------------------------------

void TfrmOutBuyForm::edtBarcdKeyDown(const QString &text)
{
    // The checks run in order: a real supplier is chosen, the database still has pending lines,
    // and the code is not empty. Then the code is cut to the barcode count and is either unscanned
    // (delete mode) or scanned.
    BuyCancel->setEnabled(false);
    if (Real_Cust_Cd_Panel->text().isEmpty() || realCustCd().isEmpty()) {
        ShowMsg(QStringLiteral("실매입거래처를 확인 바랍니다."), Qt::black);
        BarcdScan->reset();
        return;
    }
    // The gate asks the database: lines imported or received elsewhere since the panels were filled count.
    int pending = 0;
    Weight pendingWeight;
    QString err;
    if (!ReadPendingTotals(pending, pendingWeight, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        BarcdScan->reset();
        return;
    }
    if (pending <= 0) {
        ShowMsg(QStringLiteral("입고한 내역이 없습니다."), Qt::black);
        BarcdScan->reset();
        return;
    }
    QString code = text.trimmed();
    if (code.isEmpty()) {
        BarcdScan->reset();
        return;
    }
    bool ok = false;
    // With a count of 10, a 14-character scan keeps its first 10 characters; a count of 0 or a
    // blank count keeps the whole code.
    const int n = edtbarcodeCount->text().trimmed().toInt(&ok);
    if (ok && n > 0)
        code = code.left(n);
    if (Imsi_In_Chk->isChecked())
        UnscanBox(code);
    else
        ScanPurchaseBox(code);
    BarcdScan->reset();
}

bool TfrmOutBuyForm::ScanPurchaseBox(const QString &code)
{
    // Plays the error sound, shows two lines in one colour and returns false, so every refusal
    // below is a single return.
    auto refuse = [this](const QString &line1, const QString &line2 = QString(), const QColor &colour = Qt::black) {
        errorSound();
        ShowMsg(line1, colour, line2, colour);
        return false;
    };
    // A barcode already in the batch is refused before any database read.
    for (const PurchaseLine &b : Boxes)
        if (b.barcode == code)
            return refuse(QStringLiteral("이미 읽어 들인 자료입니다."));
    QList<PurchaseLine> lines;
    QString err;
    if (!ReadScanCandidates(workYmd(), code, realCustCd(), lines, &err)) {
        errorSound();
        ShowDbError(QStringLiteral("0005"), err, QStringLiteral("PLNT105"));
        return false;
    }
    if (lines.isEmpty()) {
        // With no candidate, the barcode is looked up again on its own to say why: not found at
        // all, already read under the named supplier (it has a TAG), or belonging to another
        // supplier.
        std::optional<PurchaseLine> any;
        if (!ReadAnyLine(workYmd(), code, any, &err)) {
            errorSound();
            ShowDbError(QStringLiteral("0005"), err, QStringLiteral("PLNT105"));
            return false;
        }
        if (!any)
            return refuse(QStringLiteral("자료가 없습니다."), QStringLiteral("확인 바랍니다."));
        if (!any->tagNo.isEmpty())
            return refuse(QStringLiteral("이 자료는 거래처가 [") + any->custNm + QStringLiteral("] 에서 이미 읽어들인 "),
                          QStringLiteral("자료입니다. 확인 바랍니다."));
        return refuse(QStringLiteral("이 자료는 거래처가 [") + any->custNm + QStringLiteral("] 입니다"),
                      QStringLiteral("확인 바랍니다."));
    }
    const PurchaseLine &line = lines.first();
    // Only the first candidate is checked for an "N" remark, and this comes before the check for
    // several candidates with the same barcode.
    if (line.rmk.trimmed() == QLatin1String("N"))
        return refuse(QStringLiteral("개체식별번호가 등급판정소에 등록되지 않은 품목입니다."),
                      QStringLiteral("절대로 입고를 하여서는 않됩니다."), Qt::red);
    if (lines.size() > 1)
        return refuse(QStringLiteral("같은 바코드가 %1개 입니다.").arg(lines.size()), QStringLiteral("확인 바랍니다."),
                      Qt::red);
    if (line.workYn.trimmed() == QLatin1String("Y"))
        return refuse(QStringLiteral("이미 매입이 완료된 자료입니다."), QStringLiteral("확인 바랍니다."));
    // Every box must match the batch's first box in item code and storage code, and also in
    // quality grade when the first box is plain meat.
    if (!Boxes.isEmpty()) {
        const PurchaseLine &first = Boxes.first();
        if (line.itemCd.trimmed() != first.itemCd.trimmed())
            return refuse(QStringLiteral("품코드가 서로 틀립니다."));
        if (line.iceCd.trimmed() != first.iceCd.trimmed())
            return refuse(QStringLiteral("보관구분이 서로 틀립니다."));
        if (first.plainMeat() && line.grade1.trimmed() != first.grade1.trimmed())
            return refuse(QStringLiteral("보통육 등급이 서로 틀립니다."));
    }
    // The box is added and flagged "Y" before counting, so the count includes it.
    appendBox(line);
    const int row = int(Boxes.size()) - 1;
    SetScanFlag(row, QStringLiteral("Y"));
    const int animals = CountScannedAnimals();
    // -1 means the work number or the count failed; 0 up to AnimalLimit accepts the box.
    if (animals >= 0 && animals <= AnimalLimit) {
        btnTag_Insert->setEnabled(true);
        okSound();
        return true;
    }
    if (animals > AnimalLimit) {
        errorSound();
        ShowMsg(QStringLiteral("개체가 50마리를 넘었습니다."), Qt::black, QStringLiteral("저장후에 다시하시기 바랍니다."),
                Qt::black);
    }
    // Over the limit, or not counted at all: the box goes off the list again.
    SetScanFlag(row, QStringLiteral("N"));
    // Removal comes after the "N" flag because SetScanFlag reads Boxes[row].
    removeBox(row);
    selectScanRow(row);
    btnTag_Insert->setEnabled(!Boxes.isEmpty());
    // Counting again after removal puts the work number and Panel20 back to match the smaller
    // batch.
    if (animals > AnimalLimit)
        CountScannedAnimals();
    return false;
}

bool TfrmOutBuyForm::UnscanBox(const QString &code)
{
    // The flag is written before removal because it reads the box at that row.
    const int row = scannedRow(code);
    if (!confirmUnscan(row))
        return false;
    SetScanFlag(row, QStringLiteral("N"));
    removeBox(row);
    selectScanRow(row);
    return true;
}

void TfrmOutBuyForm::SetScanFlag(int row, const QString &value)
{
    // Out-of-range rows are skipped; a database failure is shown, but the caller's change to the
    // list goes ahead.
    if (row < 0 || row >= Boxes.size())
        return;
    QString err;
    if (!DomesticPurchase::SetScanFlag(Boxes[row], value, &err))
        ShowDbError(QStringLiteral("0001"), err);
}

bool TfrmOutBuyForm::AssignWorkNo()
{
    QString err;
    // With an empty batch, Boxes.value(0) passes a default-constructed line.
    const auto w = DomesticPurchase::AssignWorkNo(workYmd(), Boxes.value(0), nullptr, &err);
    if (!w) {
        showWorkNoError(err, true);
        return false;
    }
    work_no_panel->setText(QString::number(*w));
    return true;
}

int TfrmOutBuyForm::CountScannedAnimals()
{
    // -1 when no work number could be assigned.
    if (!AssignWorkNo())
        return -1;
    // The animals of the work number the batch joins, with every scanned box not yet received.
    int workNo = work_no_panel->text().toInt();
    QString err;
    auto count = CountAnimals(workYmd(), realCustCd(), workNo, &err);
    // A lone first box that pushes the current work number past the limit is counted under the
    // date's highest work number plus one. If that maximum can't be read, the count counts as
    // failed.
    if (count && *count > AnimalLimit && Boxes.size() == 1) {
        // A first box alone over the limit starts the date's next work number.
        const auto max = MaxWorkNo(workYmd(), &err);
        count = max ? CountAnimals(workYmd(), realCustCd(), *max + 1, &err) : std::nullopt;
    }
    if (!count) {
        showWorkNoError(err, false);
        return -1;
    }
    Panel20->setText(QString::number(*count));
    return *count;
}

int TfrmOutBuyForm::NextWorkNo()
{
    // Read without error text; a failed read gives 0.
    const auto max = MaxWorkNo(workYmd());
    return max ? *max + 1 : 0;
}

void TfrmOutBuyForm::ShowPendingTotals()
{
    int count = 0;
    Weight total;
    QString err;
    // On a read error the counters keep their old values.
    if (!ReadPendingTotals(count, total, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    showPendingTotals(count, total);
}

void TfrmOutBuyForm::showPendingTotals(int count, Weight total)
{
    TedtCnt->setText(QString::number(count));
    TedtTotWt->setText(FormatTotalWeight(total));
    // Every display of pending totals also moves focus back to the scan field.
    FocusScanField();
}

void TfrmOutBuyForm::LoadScannedLines()
{
    // Clears the batch locally only, then rebuilds it from the lines already flagged for this date
    // and supplier. Lines are appended even when the read reports an error, and the error is shown
    // afterwards.
    clearBatch();
    QList<PurchaseLine> lines;
    QString err;
    const bool ok = ReadScannedLines(workYmd(), realCustCd(), lines, &err);
    for (const PurchaseLine &l : lines)
        appendBox(l);
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (!Boxes.isEmpty()) {
        selectScanRow(int(Boxes.size()) - 1);
        // The first box's supplier replaces whatever supplier was on the panel.
        setRealSupplier(Boxes.first().custCd, Boxes.first().custNm);
        btnTag_Insert->setEnabled(true);
    }
    CountScannedAnimals();
    RgrdClick();
}

// Switching between scan and delete mode only refreshes the pending totals.
void TfrmOutBuyForm::Imsi_In_ChkClick()
{
    ShowPendingTotals();
}

void TfrmOutBuyForm::InsertCancelClick()
{
    const int r = Rgrd->currentRow();
    // Only a box row can be cancelled; the blank row does nothing except refresh the selection
    // display and the focus.
    if (r >= 0 && r < Boxes.size()) {
        SetScanFlag(r, QStringLiteral("N"));
        removeBox(r);
        selectScanRow(r);
    }
    RgrdClick();
    FocusScanField();
}

void TfrmOutBuyForm::btnExcelOpenClick()
{
    // The import dialogue works on this form only through these callbacks: the import supplier's
    // code from its tool tip, the work date, the gauge, the reset button and the counters.
    SheetImportHost host;
    host.owner = this;
    host.supplierCode = [this] { return In_Cust_Cd_Panel->toolTip(); };
    host.clearSupplier = [this] {
        In_Cust_Cd_Panel->clear();
        In_Cust_Cd_Panel->setToolTip(QString());
    };
    host.workDate = [this] { return workYmd(); };
    host.gauge = Gauge1;
    host.tagResetButton = SpeedButton2;
    host.showCounters = [this](int count, Weight total) {
        TedtCnt->setText(QString::number(count));
        TedtTotWt->setText(FormatTotalWeight(total));
    };
    host.focusBarcode = [this] { FocusScanField(); };
    host.service = ImportService;
    ExcelOpenDialogue(host);
    FocusScanField();
}

// --- TAG side --------------------------------------------------------------------------------------------

void TfrmOutBuyForm::LoadTagList() { reloadTags(); }

bool TfrmOutBuyForm::readTagRows(QList<QStringList> &rows, Weight &total, QString *error)
{
    // Right after an issue, the overload given m_after also fills the pending totals and the
    // single supplier that afterIssue shows. Rows are added for whatever was read, even when ok is
    // false.
    const bool ok = m_issued ? ReadTagRecords(workYmd(), TagRecords, m_after, error)
                             : ReadTagRecords(workYmd(), TagRecords, error);
    for (const TagRecord &t : TagRecords) {
        rows << QStringList{QString::number(t.mpSeq), t.pumNm,   t.itemNm, t.iceNm, weightText(t.qty), t.gradeNm,
                            t.barcode, t.mpYmd, QString::number(t.mpNo), t.barcode, QString::number(t.mpSeq1),
                            QString::number(t.workNo)};
        total += t.qty;
    }
    return ok;
}

// --- Hooks of the TAG side ------------------------------------------------------------------------------------

void TfrmOutBuyForm::clearBatch()
{
    // Removes from the end so that the indexes still to be removed stay valid; database flags are
    // left as they are.
    while (!Boxes.isEmpty())
        removeBox(int(Boxes.size()) - 1);
}

// The whole batch goes to IssueTag under the work date.
PurchaseTag::IssueResult TfrmOutBuyForm::issueTag(const QString &tag) { return IssueTag(workYmd(), tag, Boxes); }

void TfrmOutBuyForm::batchIssued(const PurchaseTag::IssueResult &r)
{
    work_no_panel->setText(QString::number(r.workNo));
    // The pending totals and the supplier come with the TAG list read next (afterIssue shows them).
    m_issued = true;
    m_after = DomesticPurchase::AfterIssue();
}

void TfrmOutBuyForm::afterIssue()
{
    // Without an issue, only the supplier is looked up again.
    if (!m_issued) {
        PreselectSupplier();
        return;
    }
    // Reset before anything else, so a later TAG reload reads without m_after.
    m_issued = false;
    if (!m_after.read) {
        // The list's statement failed (and said so) or came back empty: read them on their own.
        ShowPendingTotals();
        PreselectSupplier();
        return;
    }
    showPendingTotals(m_after.pendingCount, m_after.pendingTotal);
    if (!m_after.onlyCustCd.isEmpty())
        setRealSupplier(m_after.onlyCustCd, m_after.onlyCustNm);
}

// row indexes TagRecords as readTagRows last filled it.
PurchaseTag::CancelResult TfrmOutBuyForm::cancelTag(int row) { return CancelPurchase(TagRecords[row]); }

void TfrmOutBuyForm::tagCancelled(int)
{
    // The totals come first so that the counters reflect the cancellation before the TAG list is
    // read again.
    ShowPendingTotals();
    LoadTagList();
}
