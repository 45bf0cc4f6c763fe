/*
 * Runs a touch screen that gathers scanned pieces, either military pieces or general parts, into a
 * list and saves them as one new item under a TAG number. A scan either looks the piece up, checks
 * it against the rows already listed and appends it, or, in delete mode, removes the matching
 * listed row. `Rows` and the grid move in step, so grid row i always shows `Rows[i]`, with one
 * empty row kept at the end; `m_total` holds their running weight. The item and group kind come
 * from a popup and are kept in tooltips; the TAG comes from the RFID port or the tag panel. Saving
 * hands everything to `SaveConversion`, and success clears the screen for the next item.
 */
#include "packing/NewDataTrans.h"
#include "common/ClosingQuestion.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridCells.h"
#include "common/ListGrid.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/WorkPopup.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"
#include "purchase/ReceivingWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ReceivingWidgets;

namespace {
// Builds a radio button for the touch screen. It takes no focus, so tapping it never pulls focus
// away from the barcode field.
QRadioButton *radio(QWidget *owner, const char *name, const QString &caption)
{
    auto *r = new TouchRadioButton(caption, owner);
    r->setObjectName(QLatin1String(name));
    r->setMinimumHeight(ControlHeight);
    r->setFocusPolicy(Qt::NoFocus);
    return r;
}

// Builds a checkable button that turns blue while checked. The cold and frozen storage buttons use
// it, so the chosen kind can be seen at a glance.
QPushButton *toggle(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = button(owner, name, caption);
    b->setCheckable(true);
    b->setMinimumWidth(80);
    b->setStyleSheet(QStringLiteral("QPushButton:checked { background: #3a6ea5; color: white; }"));
    return b;
}
}

TfrmNewDataTrans::TfrmNewDataTrans(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmNewDataTrans"));
    setWindowTitle(QStringLiteral("군납반제품변환"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(StationFont(16));
    // Points the shared `frmNewDataTrans` pointer at this screen. The destructor resets it only
    // while it still points here.
    frmNewDataTrans = this;
    // Registers this screen as popup target 8 for the work popup. `Panel7Click` sets `PopupCaller`
    // to the same 8 before it opens the item list.
    PopupTargets::set(PopupTargets::List::WorkPopup, 8, this);

    ComPortTAG = new SerialPort(this);
    ComPortTAG->setObjectName(QStringLiteral("ComPortTAG"));
    ComPortTAG->BaudRate = 115200;
    connect(ComPortTAG, &SerialPort::RxChar, this, &TfrmNewDataTrans::ComPortTAGRxChar);

    // Row 1: work date, where scans are looked up, closing.
    auto *top = new QHBoxLayout;
    edtMpYmd = ListGrid::dateEdit(this, "edtMpYmd", ControlHeight, QDate::currentDate());
    edtMpYmd->setStyleSheet(QStringLiteral("QDateTimeEdit::drop-down { width: 44px; }"));
    Solidier_B = radio(this, "Solidier_B", QStringLiteral(" 군납"));
    General_B = radio(this, "General_B", QStringLiteral(" 일반"));
    Tag_B = radio(this, "Tag_B", QStringLiteral(" TAG"));
    Barcode_B = radio(this, "Barcode_B", QStringLiteral(" 바코드"));
    auto *trade = new QButtonGroup(this);
    trade->addButton(Solidier_B);
    trade->addButton(General_B);
    auto *kind = new QButtonGroup(this);
    kind->addButton(Tag_B);
    kind->addButton(Barcode_B);
    // Military and TAG start checked, which matches the pairing that `Solidier_BClick` enforces.
    Solidier_B->setChecked(true);
    Tag_B->setChecked(true);
    btnClose = button(this, "btnClose", QStringLiteral("종료"));
    btnClose->setMinimumWidth(100);
    top->addWidget(caption(this, QStringLiteral("작업일자")));
    top->addWidget(edtMpYmd);
    top->addSpacing(12);
    top->addWidget(Solidier_B);
    top->addWidget(General_B);
    top->addSpacing(12);
    top->addWidget(Tag_B);
    top->addWidget(Barcode_B);
    top->addStretch(1);
    top->addWidget(btnClose);

    // Row 2: the barcode and the total.
    auto *scanRow = new QHBoxLayout;
    edtBarcd = edit(this, "edtBarcd");
    // `ScanEntry` wraps the field and emits `scanned` with the whole code. `edtBarcdKeyDown`
    // handles it.
    BarcdScan = new ScanEntry(edtBarcd);
    // While this box is checked, a scan removes a listed row instead of adding one.
    Imsi_In_Chk = new TouchCheckBox(QStringLiteral("자료삭제스캔"), this);
    Imsi_In_Chk->setObjectName(QStringLiteral("Imsi_In_Chk"));
    Imsi_In_Chk->setMinimumHeight(ControlHeight);
    Imsi_In_Chk->setFocusPolicy(Qt::NoFocus);
    edtWt = valuePanel(this, "edtWt", 130);
    // A hidden label that only holds the work date's next sequence number. It is filled by
    // `showNextSeq` or by the number the save returns.
    edtBillSeq1 = new QLabel(this);
    edtBillSeq1->setObjectName(QStringLiteral("edtBillSeq1"));
    edtBillSeq1->hide();
    scanRow->addWidget(caption(this, QStringLiteral("바코드")));
    scanRow->addWidget(edtBarcd, 1);
    scanRow->addWidget(Imsi_In_Chk);
    scanRow->addSpacing(16);
    scanRow->addWidget(caption(this, QStringLiteral("총출고중량")));
    scanRow->addWidget(edtWt);

    // Row 3: the new item's TAG number, item and storage kind.
    auto *newRow = new QHBoxLayout;
    Panel13 = captionPanel(this, "Panel13", QStringLiteral("TAG번호"));
    Panel13->setMinimumWidth(100);
    TagNo_Edit = edit(this, "TagNo_Edit");
    TagNo_Edit->setReadOnly(true);
    TagNo_Edit->setFocusPolicy(Qt::NoFocus);
    TagNo_Edit->setMinimumWidth(170);
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("태그초기화"));
    Panel7 = captionPanel(this, "Panel7", QStringLiteral("품 명"));
    Panel7->setMinimumWidth(80);
    ItemCd_Panel = valuePanel(this, "ItemCd_Panel", 170);
    ItemCd_Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnLowCold = toggle(this, "btnLowCold", QStringLiteral("냉장"));
    btnCold = toggle(this, "btnCold", QStringLiteral("냉동"));
    auto *ice = new QButtonGroup(this);
    // Exactly one storage kind is checked at any time, with cold checked at start. The save reads
    // only `btnLowCold`, so "not cold" means frozen.
    ice->setExclusive(true);
    ice->addButton(btnLowCold);
    ice->addButton(btnCold);
    btnLowCold->setChecked(true);
    btnSavePrint = button(this, "btnSavePrint", QStringLiteral("저  장"));
    btnSavePrint->setMinimumWidth(100);
    // Stays disabled until an item has been picked in `Panel7Click`, so a save never starts
    // without an item.
    btnSavePrint->setEnabled(false);
    newRow->addWidget(Panel13);
    newRow->addWidget(TagNo_Edit);
    newRow->addWidget(SpeedButton2);
    newRow->addSpacing(8);
    newRow->addWidget(Panel7);
    newRow->addWidget(ItemCd_Panel, 1);
    newRow->addWidget(btnLowCold);
    newRow->addWidget(btnCold);
    newRow->addSpacing(8);
    newRow->addWidget(btnSavePrint);

    Rgrd = ListGrid::grid(
        this, "Rgrd",
        {QStringLiteral("품종"), QStringLiteral("품목"), QStringLiteral("등급"), QStringLiteral("구분"),
         QStringLiteral("중량"), QStringLiteral("coop"), QStringLiteral("작업일자"), QStringLiteral("no"),
         QStringLiteral("seq"), QStringLiteral("seq1"), QStringLiteral("barcode"), QStringLiteral("class"),
         QStringLiteral("item_cd"), QStringLiteral("dae_gubun"), QStringLiteral("work_line"), QStringLiteral("gubun"),
         QStringLiteral("LOT번호")},
        34);
    // The hidden columns keep each row's keys and codes alongside the visible cells.
    ListGrid::hideColumns(Rgrd, {C_Coop, C_No, C_Seq, C_Seq1, C_Barcode, C_LotOrClass, C_ItemCd, C_GroupKind,
                                 C_WorkLine, C_Gubun});
    Rgrd->setFocusPolicy(Qt::NoFocus);
    Rgrd->setColumnWidth(C_PumNm, 110);
    Rgrd->setColumnWidth(C_ItemNm, 250);
    Rgrd->setColumnWidth(C_GradeNm, 80);
    Rgrd->setColumnWidth(C_IceNm, 70);
    Rgrd->setColumnWidth(C_Weight, 100);
    Rgrd->setColumnWidth(C_WorkYmd, 110);
    Rgrd->horizontalHeader()->setStretchLastSection(true);

    auto *pages = new QHBoxLayout;
    const ListGrid::StepButtons steps =
        ListGrid::stepButtons(this, ListGrid::Steps::UpDown, {0, ControlHeight},
                              {&btnFirst, &btnPre, &btnNext, &btnLast});
    for (QPushButton *b : steps) {
        b->setFocusPolicy(Qt::NoFocus);
        pages->addWidget(b);
    }

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addLayout(scanRow);
    lay->addLayout(newRow);
    lay->addWidget(Rgrd, 1);
    lay->addLayout(pages);

    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmNewDataTrans::edtBarcdKeyDown);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmNewDataTrans::Panel13Click);
    connect(Panel7, &TouchPanel::clicked, this, &TfrmNewDataTrans::Panel7Click);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmNewDataTrans::btnSavePrintClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmNewDataTrans::SpeedButton2Click);
    connect(Solidier_B, &QRadioButton::clicked, this, &TfrmNewDataTrans::Solidier_BClick);
    connect(General_B, &QRadioButton::clicked, this, &TfrmNewDataTrans::General_BClick);
    // Tag_B is wired to `Barcode_BClick` as well, because both only return focus.
    connect(Tag_B, &QRadioButton::clicked, this, &TfrmNewDataTrans::Barcode_BClick);
    connect(Barcode_B, &QRadioButton::clicked, this, &TfrmNewDataTrans::Barcode_BClick);
    connect(Imsi_In_Chk, &QCheckBox::clicked, this, &TfrmNewDataTrans::Imsi_In_ChkClick);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmNewDataTrans::edtMpYmdChange);
    connect(Rgrd, &QTableWidget::cellClicked, this, [this] { RgrdClick(); });
    // The stepping buttons only give the scan field its focus back.
    for (QPushButton *b : {btnFirst, btnPre, btnNext, btnLast})
        connect(b, &QPushButton::clicked, this, [this] { focusBarcode(); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmNewDataTrans::btnCloseClick);

    // Leaves the grid with its single empty row and a zero total before the screen is shown.
    clearList();
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

TfrmNewDataTrans::~TfrmNewDataTrans()
{
    if (frmNewDataTrans == this)
        frmNewDataTrans = nullptr;
}

// --- Opening and closing ------------------------------------------------------------------------------------

void TfrmNewDataTrans::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (parentWidget())
        parentWidget()->showMaximized();
    // Lets the first-show helper know the screen has been displayed.
    m_firstShow.shown();
}

void TfrmNewDataTrans::FormShow()
{
    // Signals are blocked so that resetting the date to today does not fire `edtMpYmdChange`.
    edtMpYmd->blockSignals(true);
    edtMpYmd->setDate(QDate::currentDate());
    edtMpYmd->blockSignals(false);
    clearList();
    showNextSeq();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    focusBarcode();
}

void TfrmNewDataTrans::closeEvent(QCloseEvent *e)
{
    // No closing question; the reader is left without its stop command.
    ComPortTAG->Close();
    e->accept();
}

void TfrmNewDataTrans::btnCloseClick() { CloseScreenWindow(this); }

// --- Helpers -------------------------------------------------------------------------------------------------

QString TfrmNewDataTrans::workYmd() const { return edtMpYmd->date().toString(QStringLiteral("yyyyMMdd")); }

// Returns the total as displayed, rounded to 10 g, while `m_total` keeps the unrounded sum.
Weight TfrmNewDataTrans::shownTotal() const { return m_total.roundTo10g(); }

void TfrmNewDataTrans::focusBarcode() { edtBarcd->setFocus(); }

void TfrmNewDataTrans::showTotal(Weight total)
{
    m_total = total;
    // "%6.2f": two decimals, at least six characters.
    edtWt->setText(total.roundTo10g().toString(2).rightJustified(6));
}

bool TfrmNewDataTrans::showNextSeq()
{
    QString err;
    // When the number cannot be read, error [0004] is shown and the label gets 0. The return value
    // tells the caller whether a real number is displayed.
    const auto n = NextConvMpSeq1(Db::connection(), Coop, workYmd(), &err);
    if (!n)
        ShowDbError(QStringLiteral("0004"), err);
    edtBillSeq1->setText(QString::number(n.value_or(0)));
    return n.has_value();
}

void TfrmNewDataTrans::clearList()
{
    Rows.clear();
    Rgrd->setRowCount(0);
    // Dropping to 0 rows and back to 1 discards every old row and leaves the single empty row that
    // `appendRow` writes into.
    Rgrd->setRowCount(1);
    ListGrid::emptyRow(Rgrd, 0);
    showTotal(Weight());
    // Overwrites the text `showTotal` just set, so a cleared screen shows plain "0.00" without
    // padding.
    edtWt->setText(QStringLiteral("0.00"));
}

void TfrmNewDataTrans::appendRow(const ConvRow &r)
{
    // The empty last row's index equals `Rows.size()`, so the new row fills it. For example, with
    // two rows listed, grid row 2 is written, the count becomes 4 and row 3 is the new empty row.
    const int row = int(Rows.size());
    Rows << r;
    const QStringList cells = {r.pumNm, r.itemNm, r.gradeNm, r.iceNm, ListWeightText(r.weight), r.coop, r.workYmd,
                               QString::number(r.no), QString::number(r.seq), QString::number(r.seq1), r.barcode,
                               r.lotOrClass, r.itemCd, r.groupKind, r.workLine, r.gubun, r.lotText};
    ListGrid::setRow(Rgrd, row, cells);
    Rgrd->item(row, C_Weight)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rgrd->setRowCount(row + 2);
    ListGrid::emptyRow(Rgrd, row + 1);
    // The total grows by the unrounded weight, so rounding happens only once, when it is
    // displayed.
    showTotal(m_total + r.weight);
    // Selects the trailing empty row, which keeps the highlight off the rows already scanned.
    Rgrd->selectRow(row + 1);
}

// --- Scans ---------------------------------------------------------------------------------------------------

void TfrmNewDataTrans::edtBarcdKeyDown(const QString &text)
{
    // The code is trimmed here. `RemoveScannedRow` compares it against trimmed stored barcodes, so
    // stray spaces on either side do not matter.
    const QString code = text.trimmed();
    if (Imsi_In_Chk->isChecked())
        RemoveScannedRow(code);
    else
        LookupScannedPiece(code);
    // Clears the scanner wrapper after either path, whatever the outcome, so it is ready for the
    // next code.
    BarcdScan->reset();
}

bool TfrmNewDataTrans::LookupScannedPiece(const QString &barcode)
{
    const bool military = Solidier_B->isChecked();
    // The military/general radio decides which lookup runs. A miss tells the user to try the other
    // mode.
    const ConvLookup found = military ? LookupMilitaryPiece(Db::connection(), Coop, barcode)
                                      : LookupGeneralPart(Db::connection(), Coop, barcode);
    switch (found.status) {
    case ConvLookup::DbError:
        Shell::playErrorSound();
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, found.error, Qt::black);
        return false;
    case ConvLookup::NotFound:
        if (military)
            ShowMsg(QStringLiteral("군납에서는 자료가 없습니다."), Qt::black, QStringLiteral("일반에서 찾아보시기 바랍니다."),
                    Qt::black);
        else
            ShowMsg(QStringLiteral("일반에서는 자료가 없습니다."), Qt::black, QStringLiteral("군납에서 찾아보시기 바랍니다."),
                    Qt::black);
        return false;
    case ConvLookup::Shipped:
        ShowMsg(QStringLiteral("이미 출고된 자료입니다."), Qt::black, QStringLiteral("변환할 수 없습니다."), Qt::black);
        return false;
    case ConvLookup::Found:
        break;
    }
    // The found piece must agree with the rows already listed. For general parts the chosen group
    // kind from `Panel7`'s tooltip is also passed, which is empty until an item has been picked.
    const ConvRefusal no = military ? CompareMilitary(Rows, found.row)
                                    : CompareGeneral(Rows, found.row, Panel7->toolTip().trimmed());
    if (no.refused()) {
        ShowMsg(no.line1, Qt::black, no.line2, Qt::black);
        return false;
    }
    appendRow(found.row);
    return true;
}

bool TfrmNewDataTrans::RemoveScannedRow(const QString &barcode)
{
    // Only the first listed row with this barcode is considered. Finding it returns true even when
    // the user answers no, so the error sound plays only for a barcode that is not listed.
    for (int i = 0; i < Rows.size(); ++i) {
        if (Rows[i].barcode.trimmed() != barcode)
            continue;
        if (AskYesNo(QStringLiteral("읽어들인 자료를 삭제하시겠습니까 ?"))) {
            showTotal(m_total - Rows[i].weight);
            // The row is removed from `Rows` and from the grid at the same index, which keeps them
            // in step.
            Rows.removeAt(i);
            Rgrd->removeRow(i);
            // Delete mode switches itself off after one confirmed removal, so the next scan adds
            // again.
            Imsi_In_Chk->setChecked(false);
            focusBarcode();
        }
        return true;
    }
    Shell::playErrorSound();
    ShowMsg(QStringLiteral("읽지 않은 자료입니다."), Qt::black);
    return false;
}

// --- The new item --------------------------------------------------------------------------------------------

void TfrmNewDataTrans::Panel13Click()
{
    CompleteTagNo(TagNo_Edit, this);
    focusBarcode();
}

void TfrmNewDataTrans::ComPortTAGRxChar()
{
    // Each complete tag the reader delivers replaces the shown TAG number.
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagNo_Edit->setText(tag); });
}

void TfrmNewDataTrans::SpeedButton2Click()
{
    // Reopens the tag port and leaves focus on the scan field afterwards.
    ReopenTagPort(*ComPortTAG);
    focusBarcode();
}

void TfrmNewDataTrans::Panel7Click()
{
    PopupCaller = 8;
    // Cleared first so that a popup closed without a choice leaves both empty, and nothing on the
    // screen changes.
    PopupCode.clear();
    PopupName.clear();
    TfrmWorkPopup list(this);
    list.PopupKind = QStringLiteral("ITEM");
    list.PopupParam = QStringLiteral("3");
    ExecModal(&list);
    if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
        ItemCd_Panel->setText(PopupName);
        ItemCd_Panel->setToolTip(PopupCode);
        // Keeps whatever `PopupParam` holds after the popup closes as the group kind. Both the
        // general comparison and the save read it from this tooltip.
        Panel7->setToolTip(list.PopupParam);
        btnSavePrint->setEnabled(true);
    }
    focusBarcode();
}

// --- Save ----------------------------------------------------------------------------------------------------

void TfrmNewDataTrans::btnSavePrintClick()
{
    // The TAG and the item are the two preconditions for saving. Each failure says which one is
    // missing and returns focus to the scan field.
    const QString tag = TagNo_Edit->text().trimmed();
    if (tag.isEmpty()) {
        ShowMsg(QStringLiteral("TAG를 발행하여 주십시오."), Qt::black);
        focusBarcode();
        return;
    }
    // The TAG is checked by the save, under its lock.
    const QString itemCd = ItemCd_Panel->toolTip().trimmed();
    if (itemCd.isEmpty()) {
        ShowMsg(QStringLiteral("변환될 품명을 선택하여 주십시오."), Qt::black);
        focusBarcode();
        return;
    }

    // Disabled while the save runs, which stops a second tap from starting another save.
    btnSavePrint->setEnabled(false);
    ConversionInput in;
    in.coop = Coop;
    in.userId = UserId;
    in.workLine = WorkLine;
    in.workYmd = workYmd();
    in.tag = tag;
    in.itemCd = itemCd;
    in.groupKind = Panel7->toolTip().trimmed();
    in.chilled = btnLowCold->isChecked();
    in.military = Solidier_B->isChecked();
    // The whole scanned list is handed over. `SaveConversion` works from this copy in `in.rows`,
    // not from the grid.
    in.rows = Rows;
    // The save reads the work date's next number with its own (under its lock) and answers it: the screen shows it
    // without reading it again.
    const ConversionOutcome out = SaveConversion(Db::connection(), in);
    // A positive number is shown even when the save fails. Zero or less means none was returned.
    if (out.nextSeq > 0)
        edtBillSeq1->setText(QString::number(out.nextSeq));
    if (out.status != ConversionOutcome::Saved) {
        // Nothing was written: the list, the TAG number and the item stay for another try.
        ShowMsg(out.line1, Qt::black, out.line2, Qt::black);
        btnSavePrint->setEnabled(true);
        focusBarcode();
        return;
    }
    // Passes whether a number was already displayed, so `resetAfterSave` reads it again only when
    // it was not.
    resetAfterSave(out.nextSeq > 0);
}

void TfrmNewDataTrans::resetAfterSave(bool seqShown)
{
    TagNo_Edit->clear();
    // Reads the next number only when the save did not return one.
    if (!seqShown)
        showNextSeq();
    clearList();
    ItemCd_Panel->clear();
    ItemCd_Panel->setToolTip(QString());
    // Clearing both tooltips forgets the item code and group kind, so the next conversion must
    // pick an item again.
    Panel7->setToolTip(QString());
    btnSavePrint->setEnabled(false);
    focusBarcode();
}

// --- Controls that only give the barcode field its focus back ------------------------------------------------

void TfrmNewDataTrans::Solidier_BClick()
{
    // Military scans are paired with TAG mode, and general ones with barcode mode below.
    Tag_B->setChecked(true);
    focusBarcode();
}

void TfrmNewDataTrans::General_BClick()
{
    Barcode_B->setChecked(true);
    focusBarcode();
}

void TfrmNewDataTrans::Barcode_BClick() { focusBarcode(); }
void TfrmNewDataTrans::Imsi_In_ChkClick() { focusBarcode(); }
void TfrmNewDataTrans::edtMpYmdChange() { focusBarcode(); }
void TfrmNewDataTrans::RgrdClick() { focusBarcode(); }
