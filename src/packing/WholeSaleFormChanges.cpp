/*
 * Handles the operator actions that change shipments already booked on this screen: cancelling one
 * row or every row, moving shipments to another customer, renumbering a work number, setting the
 * transfer state, and exporting the grid. Each handler first checks the grid row or panel text and
 * asks for confirmation. It then calls a support routine with Db::connection() and context(), and
 * reads the ChangeOutcome that comes back. On failure the outcome's two lines are shown; on
 * success the grid is reloaded through RefreshGrid, reloadKeeping or finishChange.
 */
#include "packing/WholeSaleForm.h"
#include "packing/WholeSaleFormSupport.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/Shell.h"
#include "packing/PackingControls.h"
#include "packing/ShippingReport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using GridCells::cell;
using PackingControls::button;
using PackingControls::check;
using namespace WholeSaleFormSupport;

void TWholeSaleForm::btnCancelClick()
{
    const int row = Rgrd->currentRow();
    // A cancel is refused in the summed view, on a row outside the m_rows filled rows, and on a
    // row without a barcode; each refusal just returns focus to the scan field.
    if (isSummed() || row < 0 || row >= m_rows || cellText(Rgrd, row, C_Barcode).trimmed().isEmpty()) {
        focusBarcode();
        return;
    }
    if (!AskYesNo(QStringLiteral("출고를 취소하시겠습니까 ?"))) {
        focusBarcode();
        return;
    }
    // A shipment is keyed by its sale date, sale number and barcode; a sale number that is not
    // numeric becomes 0 through toInt.
    const ShipKey key{cellText(Rgrd, row, C_SaleYmd).trimmed(), cellText(Rgrd, row, C_SaleNo).toInt(),
                      cellText(Rgrd, row, C_Barcode).trimmed()};
    const ChangeOutcome out = CancelShipments(Db::connection(), context(), {key});
    if (!out.ok) {
        Shell::playErrorSound();
        ShowMsg(out.line1, Qt::black, out.line2);
        focusBarcode();
        return;
    }
    RefreshGrid();
    focusBarcode();
}

void TWholeSaleForm::btnTotCancelClick()
{
    if (!AskYesNo(QStringLiteral("전체자료를 출고를 취소하시겠습니까 ?"))) {
        focusBarcode();
        return;
    }
    QList<ShipKey> keys;
    // The keys are collected before anything is cancelled, so a row with an empty barcode ends the
    // method before any shipment is cancelled.
    for (int row = 0; row < m_rows; ++row) {
        const QString barcode = cellText(Rgrd, row, C_Barcode).trimmed();
        if (barcode.isEmpty())
            return;
        keys << ShipKey{cellText(Rgrd, row, C_SaleYmd).trimmed(), cellText(Rgrd, row, C_SaleNo).toInt(), barcode};
    }
    // The bar runs from 0 to rows-1 (five rows give 0..4), and the callback reports each index i
    // against the total row count.
    ProgressBar1->setRange(0, qMax(0, m_rows - 1));
    ProgressBar1->setValue(0);
    Label2->clear();
    Disp_Panel->show();
    const int count = m_rows;
    const ChangeOutcome out =
        CancelShipments(Db::connection(), context(), keys, [this, count](int i) { setProgress(i, count); });
    Disp_Panel->hide();
    if (!out.ok) {
        Shell::playErrorSound();
        ShowMsg(out.line1, Qt::black, out.line2);
        return;
    }
    RefreshGrid();
    focusBarcode();
}

// --- Office changes -----------------------------------------------------------------------------------------

void TWholeSaleForm::cust_ChangeClick()
{
    if (!pickCustomer(false, QString(), QStringLiteral("2"))) {
        focusBarcode();
        return;
    }
    const QString code = PopupCode, name = PopupName;
    const QString line2 = All_Cust->isChecked()
                              ? QStringLiteral("[") + name + QStringLiteral("]으로 모두 바꾸시겠습니까 ?")
                              : QStringLiteral("[") + name + QStringLiteral("]으로 바꾸시겠습니까 ?");
    // The customer is picked before the confirmation so that the question can name both the
    // current and the new customer.
    if (!AskYesNo(QStringLiteral("[") + edtcust_nm->text() + QStringLiteral("]거래처명을"), line2))
        return;
    const int row = Rgrd->currentRow();
    if (row < 0 || row >= m_rows)
        return;
    // With All_Cust checked, an empty selection is passed; otherwise only the sale numbers held by
    // the current row are passed.
    const ShipSelection sel = All_Cust->isChecked() ? ShipSelection() : ShipSelection(rowSaleNos(row));
    const ChangeOutcome out = ChangeShipCustomer(Db::connection(), context(), cellText(Rgrd, row, C_SaleYmd),
                                                 cellText(Rgrd, row, C_CustCd), code, sel);
    if (!out.ok) {
        ShowMsg(out.line1, Qt::black, out.line2);
        return;
    }
    reloadKeeping();
}

void TWholeSaleForm::All_CustClick() { focusBarcode(); }

void TWholeSaleForm::Source_PanelClick()
{
    if (!Renumber->isChecked())
        return;
    PackingControls::keypadInto(this, Source_Panel);
}

void TWholeSaleForm::Target_PanelClick()
{
    if (!Renumber->isChecked())
        return;
    PackingControls::keypadInto(this, Target_Panel);
}

void TWholeSaleForm::SpeedButton1Click()
{
    if (!Renumber->isChecked())
        return;
    // toInt0 turns a blank or non-numeric target into 0, so both get the same message.
    const int target = toInt0(Target_Panel->text());
    if (target == 0) {
        ShowMsg(QStringLiteral("0 이상의 값을 넣으십시오."), Qt::black);
        return;
    }
    bool numeric = false;
    const int source = Source_Panel->text().trimmed().toInt(&numeric);
    QString err;
    // A non-numeric source is not looked up and counts as 0 matches, so it gets the "does not
    // exist" message, not a database error.
    const std::optional<int> n =
        numeric ? CountShipWorkNo(Db::connection(), context(), workYmd(), source, &err) : std::optional<int>(0);
    if (!n) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (*n == 0) {
        ShowMsg(QStringLiteral("[") + Source_Panel->text() + QStringLiteral("]번호가 존재하지 않습니다."), Qt::black);
        return;
    }
    ShipSelection sel;
    // selection() can still abandon the change, for example when the CheckBox4 choice is not
    // confirmed.
    if (!selection(CheckBox4, sel))
        return;
    finishChange(RenumberShipments(Db::connection(), context(), workYmd(), source, target, sel));
}

void TWholeSaleForm::btnTrans_SaveClick()
{
    const int workNo = toInt0(work_no_panel->text());
    if (workNo == 0) {
        ShowMsg(QStringLiteral("0 이상의 값을 넣으십시오."), Qt::black);
        return;
    }
    if (!AskYesNo(QStringLiteral("전송상태를 변경하시겠습니까 ?")))
        return;
    QString err;
    const std::optional<int> n = CountShipWorkNo(Db::connection(), context(), workYmd(), workNo, &err);
    if (!n) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    if (*n == 0) {
        ShowMsg(QStringLiteral("[") + work_no_panel->text() + QStringLiteral("]번호로 자료가 존재하지 않습니다."),
                Qt::black, QStringLiteral("확인 바랍니다."));
        return;
    }
    // The transfer flag follows btnTrans_After: "Y" when it is checked, "N" otherwise.
    const QString flag = btnTrans_After->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    ShipSelection sel;
    if (!selection(CheckBox6, sel))
        return;
    finishChange(SetShipTransState(Db::connection(), context(), workYmd(), workNo, flag, sel));
}

// --- Replay files -------------------------------------------------------------------------------------------

void TWholeSaleForm::Excel_OutClick()
{
    // The report is given the grid as shown, with the date from edtMpYmd in yyyy-MM-dd form.
    ShippingExcelReport(Rgrd, edtMpYmd->date().toString(QStringLiteral("yyyy-MM-dd")), windowTitle());
    focusBarcode();
}
