/*
 * A touch-screen return dialog. The operator picks military or general trade, scans a shipped
 * barcode, checks what the lookup found, and presses the 반품입고 button to take the item back into
 * stock. A scan goes through edtBarcdKeyDown to LookupShippedItem. That method asks LookupReturn
 * for the item, fills the read-only fields, keeps the result in Held and, for military returns,
 * settles the customer through settleCustomer. btnSavePrintClick then hands Held, the shown
 * customer code and the current clock's date to SaveReturn, clears the fields through
 * btnCancelClick and reports the slip number in Returned_Panel. The save button is enabled only
 * after a successful lookup, and most handlers end by sending focus back to the barcode field so
 * the next scan lands there.
 */
#include "packing/DataTransform.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"
#include "common/ScreenFit.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "common/WorkPopup.h"
#include "packing/TransformList.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Only a trimmed "1" gets the first caption; every other code, blank included, shows the second,
// so btnCold never stays empty after a lookup.
QString iceName(const QString &ice) { return ice.trimmed() == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동"); }

// Pads the text of Weight::toString(2) on the left to at least six characters: a five-character
// text such as "12.50" becomes " 12.50", and a longer text is kept whole.
QString weightText(Weight w) { return QStringLiteral("%1").arg(w.toString(2), 6); }
}

TfrmDataTransform::TfrmDataTransform(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDataTransform"));
    setWindowTitle(QStringLiteral("반품처리"));
    setModal(true);
    setFont(StationFont(20));
    // Registers the dialog under the same number 6 that settleCustomer puts in PopupCaller before
    // it opens the customer popup.
    PopupTargets::set(PopupTargets::List::WorkPopup, 6, this);

    // The first three helpers parent each widget to the dialog, so Qt deletes it with the dialog
    // and no member needs its own delete.
    auto panel = [this](const char *name, const QString &caption) {
        auto *p = new TouchPanel(caption, this);
        p->setObjectName(QLatin1String(name));
        p->setAlignment(Qt::AlignCenter);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setMinimumSize(130, 56);
        return p;
    };
    auto field = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumHeight(56);
        e->setReadOnly(readOnly);
        return e;
    };
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new TouchRadioButton(caption, this);
        r->setObjectName(QLatin1String(name));
        r->setMinimumHeight(56);
        return r;
    };
    auto button = [this](const char *name, const QString &caption) {
        return TouchButton(this, name, caption, {150, 64});
    };

    Solidier_B = radio("Solidier_B", QStringLiteral(" 군납"));
    General_B = radio("General_B", QStringLiteral(" 일반"));
    // Military is the starting trade, so kind() reports Military until General_B is checked.
    Solidier_B->setChecked(true);
    Panel1 = panel("Panel1", QStringLiteral("작업일자"));
    edtMpYmd = new QDateEdit(this);
    edtMpYmd->setObjectName(QStringLiteral("edtMpYmd"));
    edtMpYmd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtMpYmd->setCalendarPopup(true);
    edtMpYmd->setMinimumHeight(56);
    Panel3 = panel("Panel3", QStringLiteral("바코드"));
    edtBarcd = field("edtBarcd", false);
    // ScanEntry wraps the barcode field; its scanned signal, not the field's own editing, starts
    // the lookup (see the connect below).
    BarcdScan = new ScanEntry(edtBarcd);
    Panel4 = panel("Panel4", QStringLiteral("품명"));
    edtItem_cdNm = field("edtItem_cdNm", true);
    Panel5 = panel("Panel5", QStringLiteral("등급"));
    edtGrade = field("edtGrade", true);
    Panel2 = panel("Panel2", QStringLiteral("중량"));
    edtWt = field("edtWt", true);
    edtWt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel6 = panel("Panel6", QStringLiteral("보관"));
    // btnCold only shows the storage caption from the lookup. NoFocus keeps a tap on it from
    // pulling focus away from the barcode field.
    btnCold = TouchButton(this, "btnCold", QString(), {150, 56});
    btnCold->setFocusPolicy(Qt::NoFocus);
    Panel7 = panel("Panel7", QStringLiteral("거래처"));
    Cust_Name_Panel = new QLabel(this);
    Cust_Name_Panel->setObjectName(QStringLiteral("Cust_Name_Panel"));
    Cust_Name_Panel->setFrameShape(QFrame::Panel);
    Cust_Name_Panel->setFrameShadow(QFrame::Sunken);
    Cust_Name_Panel->setMinimumHeight(56);
    Cust_Code_Panel = new QLabel(this);
    Cust_Code_Panel->setObjectName(QStringLiteral("Cust_Code_Panel"));
    Cust_Code_Panel->setFrameShape(QFrame::Panel);
    Cust_Code_Panel->setFrameShadow(QFrame::Sunken);
    Cust_Code_Panel->setMinimumSize(130, 56);
    Cust_Code_Continue = new TouchCheckBox(QStringLiteral("계속적용"), this);
    Cust_Code_Continue->setObjectName(QStringLiteral("Cust_Code_Continue"));
    Cust_Code_Continue->setMinimumHeight(56);
    // The keep-customer box starts disabled, and settleCustomer enables it only after the customer
    // popup has run.
    Cust_Code_Continue->setEnabled(false);
    Returned_Panel = new QLabel(this);
    Returned_Panel->setObjectName(QStringLiteral("Returned_Panel"));
    Returned_Panel->setWordWrap(true);
    Returned_Panel->setMinimumHeight(56);
    {
        // The dark blue text marks the result line that btnSavePrintClick writes after a save.
        QPalette p = Returned_Panel->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 192));
        Returned_Panel->setPalette(p);
    }
    btnSavePrint = button("btnSavePrint", QStringLiteral("반품입고"));
    btnCancel = button("btnCancel", QStringLiteral("화면청소"));
    btnSearch = button("btnSearch", QStringLiteral("열람"));
    btnClose = button("btnClose", QStringLiteral("종료"));
    // Saving stays impossible until a barcode lookup succeeds.
    btnSavePrint->setEnabled(false);

    // Eight rows in four columns. Columns 1 and 3 take the spare width, so the captions in columns
    // 0 and 2 keep their minimum size.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto *trade = new QHBoxLayout;
    trade->addWidget(Solidier_B);
    trade->addWidget(General_B);
    trade->addStretch(1);
    grid->addLayout(trade, 0, 0, 1, 2);
    grid->addWidget(Panel1, 0, 2);
    grid->addWidget(edtMpYmd, 0, 3);
    grid->addWidget(Panel3, 1, 0);
    grid->addWidget(edtBarcd, 1, 1, 1, 3);
    grid->addWidget(Panel4, 2, 0);
    grid->addWidget(edtItem_cdNm, 2, 1, 1, 3);
    grid->addWidget(Panel5, 3, 0);
    grid->addWidget(edtGrade, 3, 1);
    grid->addWidget(Panel6, 3, 2);
    grid->addWidget(btnCold, 3, 3);
    grid->addWidget(Panel2, 4, 0);
    grid->addWidget(edtWt, 4, 1);
    grid->addWidget(Panel7, 5, 0);
    grid->addWidget(Cust_Name_Panel, 5, 1, 1, 2);
    grid->addWidget(Cust_Code_Panel, 5, 3);
    grid->addWidget(Cust_Code_Continue, 6, 1);
    grid->addWidget(Returned_Panel, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSavePrint, btnCancel, btnSearch, btnClose})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch(1);
    lay->addLayout(buttons);
    // The fixed 820x600 design size is set first, so ScreenFit::touchSize receives the dialog at
    // that size.
    setFixedSize(820, 600);
    ScreenFit::touchSize(this);

    // A completed scan, not each keystroke, runs the lookup with the scanned text.
    connect(BarcdScan, &ScanEntry::scanned, this, &TfrmDataTransform::edtBarcdKeyDown);
    connect(btnSavePrint, &QPushButton::clicked, this, &TfrmDataTransform::btnSavePrintClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDataTransform::btnCancelClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmDataTransform::btnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmDataTransform::btnCloseClick);
    connect(Panel2, &TouchPanel::clicked, this, &TfrmDataTransform::Panel2Click);
    // Both trade buttons go to the same slot, so switching trade in either direction clears the
    // screen.
    connect(Solidier_B, &QRadioButton::clicked, this, &TfrmDataTransform::Solidier_BClick);
    connect(General_B, &QRadioButton::clicked, this, &TfrmDataTransform::Solidier_BClick);
    connect(edtMpYmd, &QDateEdit::dateChanged, this, &TfrmDataTransform::edtMpYmdChange);
    // Publishes this instance in the global frmDataTransform; the destructor clears it again.
    frmDataTransform = this;
}

TfrmDataTransform::~TfrmDataTransform()
{
    // Clears the global only while it still points here, so a newer instance that took it over is
    // not lost.
    if (frmDataTransform == this)
        frmDataTransform = nullptr;
}

ReturnKind TfrmDataTransform::kind() const
{
    // Only General_B decides. Any other state, including neither button checked, counts as
    // Military.
    return General_B->isChecked() ? ReturnKind::General : ReturnKind::Military;
}

void TfrmDataTransform::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Hands the show to m_firstShow, whose action is FormShow.
    m_firstShow.shown();
}

void TfrmDataTransform::FormShow()
{
    btnSavePrint->setEnabled(false);
    {
        // The blocker keeps the date reset from firing edtMpYmdChange while the form is being
        // prepared.
        const QSignalBlocker block(edtMpYmd);
        edtMpYmd->setDate(QDate::currentDate());
    }
    edtWt->setText(QStringLiteral("0.0"));
    focusBarcode();
}

void TfrmDataTransform::focusBarcode() { edtBarcd->setFocus(); }

void TfrmDataTransform::edtBarcdKeyDown(const QString &text)
{
    // The last save's message is cleared first. A refused or failed lookup also clears every field
    // and disables saving, so no earlier item stays saveable under the new barcode.
    Returned_Panel->clear();
    if (LookupShippedItem(text.trimmed()))
        btnSavePrint->setEnabled(true);
    else
        btnCancelClick();
    focusBarcode();
}

bool TfrmDataTransform::LookupShippedItem(const QString &barcode)
{
    // kind() is sampled at scan time, so the trade checked now decides which tables the lookup
    // reads.
    const ReturnLookup r = LookupReturn(Db::connection(), kind(), Coop, barcode);
    // Only a database failure plays the error sound. A refusal, such as a barcode that was never
    // shipped, just shows its two lines.
    if (r.status == ReturnLookup::DbError) {
        Shell::playErrorSound();
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        return false;
    }
    if (r.status == ReturnLookup::Refused) {
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        return false;
    }
    // The fields show the box or part as found (shown_qty, shown_ice_cd). Held also keeps the
    // shipment's own item_cd, qty_item and ice_cd, which are what SaveReturn writes to the slip.
    const ReturnItem &it = r.item;
    edtItem_cdNm->setText(it.item_nm);
    edtItem_cdNm->setToolTip(it.shown_item_cd);
    edtGrade->setText(it.grade_nm);
    edtWt->setText(weightText(it.shown_qty));
    edtWt->setToolTip(QString::asprintf("%f", it.shown_qty.kg()));
    btnCold->setText(iceName(it.shown_ice_cd));
    // The raw grade and storage codes become tooltips only for general returns.
    if (kind() == ReturnKind::General) {
        edtGrade->setToolTip(it.grade);
        btnCold->setToolTip(it.shown_ice_cd);
    }
    // The code stays in view, selected, so that the next scan replaces it.
    edtBarcd->setText(barcode);
    edtBarcd->selectAll();
    // Held changes only on a successful lookup, and it is exactly what btnSavePrintClick saves.
    Held = it;
    // The customer is settled after Held is set; a general scan leaves the customer panels as they
    // were.
    if (kind() == ReturnKind::Military)
        settleCustomer(it);
    return true;
}

// Three cases, decided by the length of the shipment's customer code and the keep box. A
// four-character code with the box unchecked and no longer code on screen opens the customer
// popup. A four-character code with the box checked and a longer code already shown keeps that
// customer. Every other combination shows the shipment's own customer and unchecks and disables
// the box.
void TfrmDataTransform::settleCustomer(const ReturnItem &item)
{
    const QString shown = Cust_Code_Panel->text().trimmed();
    if (item.cust_cd.size() == 4 && !Cust_Code_Continue->isChecked() && shown.size() <= 4) {
        // A customer group code: the operator picks the customer who sent the box back.
        PopupCaller = 6;
        PopupCode.clear();
        PopupName.clear();
        // PopupCode and PopupName are cleared first, so a popup closed without a choice leaves
        // both empty and the panels keep what they had.
        TfrmWorkPopup list;
        list.PopupKind = QStringLiteral("CUST");
        list.PopupParam = QStringLiteral("2");
        ExecModal(&list);
        if (!PopupCode.isEmpty() && !PopupName.isEmpty()) {
            Cust_Name_Panel->setText(PopupName);
            Cust_Code_Panel->setText(PopupCode);
        }
        // The box is enabled even when nothing was picked, so the operator can hold a customer
        // over the following scans.
        Cust_Code_Continue->setEnabled(true);
        return;
    }
    if (item.cust_cd.size() == 4 && Cust_Code_Continue->isChecked() && shown.size() > 4)
        return;  // the continued customer stays
    Cust_Name_Panel->setText(item.cust_nm);
    Cust_Code_Panel->setText(item.cust_cd);
    Cust_Code_Continue->setChecked(false);
    Cust_Code_Continue->setEnabled(false);
}

void TfrmDataTransform::btnSavePrintClick()
{
    // The trade is read again at save time. Switching trade clears the screen and disables this
    // button, so it matches the trade Held was looked up with.
    const ReturnKind k = kind();
    // Only a military box needs the customer who sent it back; a general slip takes the shipment's.
    if (k == ReturnKind::Military && Cust_Code_Panel->text().trimmed().size() <= 4) {
        ShowMsg(QStringLiteral("출고된 거래처가 없습니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
        focusBarcode();
        return;
    }
    // The slip date comes from DateToYmd of the current clock, not from edtMpYmd. The shown
    // customer code is passed for general returns too, but saveGeneral does not use it.
    const ReturnSave r = SaveReturn(Db::connection(), k, Held, Coop, UserId, Cust_Code_Panel->text().trimmed(),
                                    DateToYmd(QDateTime::currentDateTime()));
    if (r.status != ReturnSave::Saved) {
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        focusBarcode();
        return;
    }
    // The screen clears for the next scan and says what it took back.
    QString what = QStringLiteral("반품입고 되었습니다: %1 %2 kg").arg(Held.item_nm.trimmed(), Held.qty_item.toString(2));
    if (k == ReturnKind::Military && !Cust_Name_Panel->text().trimmed().isEmpty())
        what += QStringLiteral(", ") + Cust_Name_Panel->text().trimmed();
    what += QStringLiteral(" (반품번호 %1)").arg(r.slip_no);
    btnCancelClick();
    Returned_Panel->setText(what);
    focusBarcode();
}

// Clears the item fields and their tooltips, sets the weight back to "0.0" and disables saving.
// The customer panels survive only while the keep box is checked. Held is left as it was, but it
// cannot be saved until another lookup enables the button.
void TfrmDataTransform::btnCancelClick()
{
    edtBarcd->clear();
    edtItem_cdNm->clear();
    edtItem_cdNm->setToolTip(QString());
    edtGrade->clear();
    edtGrade->setToolTip(QString());
    btnCold->setText(QString());
    btnCold->setToolTip(QString());
    edtWt->setText(QStringLiteral("0.0"));
    edtWt->setToolTip(QString());
    if (!Cust_Code_Continue->isChecked()) {
        Cust_Name_Panel->clear();
        Cust_Code_Panel->clear();
    }
    btnSavePrint->setText(QStringLiteral("반품입고"));
    btnSavePrint->setEnabled(false);
    focusBarcode();
}

void TfrmDataTransform::btnSearchClick()
{
    // The list dialog is modal and lives only for this call.
    TfrmTransformList list(this);
    ExecModal(&list);
    focusBarcode();
}

void TfrmDataTransform::btnCloseClick() { close(); }

void TfrmDataTransform::keyPressEvent(QKeyEvent *e)
{
    // QDialog would treat Escape as reject() and hide without a close event, so accepting it here
    // leaves closeEvent's question as the only way to close.
    if (e->key() == Qt::Key_Escape) {  // the screen closes through its question only
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmDataTransform::closeEvent(QCloseEvent *e)
{
    // A No answer ignores the event, so the dialog stays open and the barcode field takes focus
    // again.
    if (!AskYesNo(QStringLiteral("[반품작업]을 끝내시겠습니까 ?"))) {
        e->ignore();
        focusBarcode();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmDataTransform::Panel2Click()
{
    // An empty answer or the keypad's "Cancel" keeps the old weight, as does text that
    // Weight::parseTaken rejects. An accepted weight passes through cutTo10g before it is shown.
    // Only the display changes; the save still uses the weights in Held.
    const QString result = RunKeypad(this);
    if (!result.isEmpty() && result != QLatin1String("Cancel")) {
        if (const std::optional<Weight> w = Weight::parseTaken(result))
            edtWt->setText(weightText(w->cutTo10g()));
    }
    focusBarcode();
}

// Either trade button clears the screen, so fields looked up under one trade never stay under the
// other.
void TfrmDataTransform::Solidier_BClick() { btnCancelClick(); }

// Changing the work date only returns focus to the barcode field; neither the lookup nor the save
// reads this date.
void TfrmDataTransform::edtMpYmdChange() { focusBarcode(); }
