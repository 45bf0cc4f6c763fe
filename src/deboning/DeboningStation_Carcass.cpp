// The deboning station's start, the carcass (or order line) it works on, the TAG reader and its close.
#include "common/DMF.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/TagReuse.h"
#include "common/TouchPanel.h"
#include "deboning/ButList.h"
#include "deboning/DeboningStation.h"
#include "deboning/ImsiList.h"
#include "deboning/RibStation.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using GridCells::thousands;
using namespace StationWidgets;

// An empty or unparsable string gives an invalid QDate, so a station with no order date shows the
// date edit's invalid value rather than today.
QDate dateOf(const QString &ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }
}

void TfrmDeboningStation::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The FirstShow member holds the FormShow-then-FormActivate step, so the station's start runs
    // from the show event rather than from the constructor.
    m_firstShow.shown();
}

// Gives the same yyyyMMdd form that the orders' mp_ymd uses, so both can be passed to
// udGetBillSeq.
QString TfrmDeboningStation::workYmd() const { return edtMpDt->date().toString(QStringLiteral("yyyyMMdd")); }

void TfrmDeboningStation::FormShow()
{
    // A station that is neither general nor military (the rib) starts on today's date; the other
    // two take their date from the order.
    const bool general = Station == PartStation::General, military = Station == PartStation::Military;
    if (general) {
        resize(1020, 680);
        move(0, 0);
    } else if (!military) {
        edtMpDt->setDate(QDate::currentDate());
    }
    if (CurrentOrder.mp_ymd.isEmpty())
        CurrentOrder.mp_ymd = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    edtItemCd->clear();
    edtItemNm->clear();
    LastPart = LastSavedPart();
    IceCd = QString::fromLatin1(Look.iceCd);
    if (military) {
        // The order line the station was opened for.
        LoadedOrder = CurrentOrder;
        edtMpDt->setDate(dateOf(LoadedOrder.mp_ymd));
        edtBillNo->setText(QString::number(LoadedOrder.mp_no));
        edtBillSeq->setText(QString::number(LoadedOrder.mp_seq));
        setWeight(Weight());
        showOrder();
    } else {
        edtWt->setText(QStringLiteral("0"));
        edtBillSeq->setText(QStringLiteral("0"));
        edtPrnCnt->setText(QStringLiteral("2"));
    }
    if (general) {
        edtMpDt->setDate(dateOf(CurrentOrder.mp_ymd));
        edtBillNo->setText(QString::number(CurrentOrder.mp_no));
        edtBillSeq1->setText(QStringLiteral("0"));
        // WorkLine "22" hides btn02-btn05 and leaves only btn01; "23" hides btn01-btn03 and leaves
        // btn04 and btn05; any other line shows all five.
        const bool line22 = WorkLine == QLatin1String("22"), line23 = WorkLine == QLatin1String("23");
        for (int n = 0; n < 5; ++n) {
            const bool hide = (line22 && n >= 1) || (line23 && n <= 2);
            btnCategory[size_t(n)]->setVisible(!hide);
        }
        udColdChange(IceCd);
        // The general station opens on the order but on no carcass: the counts and weights are
        // zeroed before the copy into LoadedOrder, so the panels show the order's date and number
        // with zeros.
        CurrentOrder.meat_no = 0;
        CurrentOrder.cnt_item = 0;
        CurrentOrder.weg_item = Weight();
        CurrentOrder.work_qty = Weight();
        LoadedOrder = CurrentOrder;
        showOrder();
    } else if (!military) {
        // The rib station has no order line until a TAG loads one, so its panels stay empty.
        LoadedOrder = TCurrentOrder();
        showStorage();
        edtBillNo->setText(QStringLiteral("0"));
    }
    edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, CurrentOrder.mp_ymd)));
    btnSavePrint->setEnabled(true);
    Scale->WtPortSetting();
    if (RfidUse == QLatin1String("Y"))
        TagPortSetting(*ComPortTAG);
    if (military)
        ShowLotWeight();
}

void TfrmDeboningStation::FormActivate()
{
    if (parentWidget())
        parentWidget()->showMaximized();
    m_activated = true;
    // Military category buttons are built here, while the general and rib stations build theirs
    // when a carcass loads.
    m_reloadAllowed = true;
    if (Station == PartStation::Military)
        LoadCategoryButtons();
}

void TfrmDeboningStation::showOrder()
{
    // The panels always show LoadedOrder, never CurrentOrder, so another screen changing
    // CurrentOrder does not change what the station shows.
    const TCurrentOrder &o = LoadedOrder;
    pnGrade->setText(o.grade_nm);
    pnQty->setText(QString::number(o.cnt_item));
    pnWt->setText(thousands(o.weg_item.toString(2)));
    pnCust->setText(o.buy_cust_nm);
    pnMeatNo->setText(QString::number(o.meat_no));
    if (work_wt)
        work_wt->setText(thousands(o.work_qty.toString(2)));
    if (lotymdno_Disp)
        lotymdno_Disp->setText(o.lot_ymd_no);
}

void TfrmDeboningStation::clearPanels()
{
    for (QLabel *p : {pnGrade, pnCust, Butcher_Nm_Panel})
        p->clear();
    // The numeric panels reset to "0" instead of blank; a station that lacks work_wt skips it.
    for (QLabel *p : {pnQty, pnWt, pnMeatNo, work_wt})
        if (p)
            p->setText(QStringLiteral("0"));
}

void TfrmDeboningStation::clearLoaded()
{
    // Both copies of the order are cleared, so a failed or empty load leaves no part of the
    // previous carcass to save under.
    clearOrderFields(CurrentOrder, true);
    clearOrderFields(LoadedOrder, true);
    LoadedOrder.work_qty = Weight();
    LoadedOrder.lot_ymd_no.clear();
    LoadedOrder.butcher_nm.clear();
    LoadedOrder.gakong_nm.clear();
    clearPanels();
    edtPrnCnt->setText(QStringLiteral("2"));
    // The general station resets the weight and the item but keeps its TAG memory; the others
    // reset the bill number and sequence and forget the loaded TAG.
    if (Station == PartStation::General) {
        weightToMinusTare();
        edtItemCd->clear();
        edtItemNm->clear();
        LastPart = LastSavedPart();
    } else {
        edtBillNo->setText(QStringLiteral("0"));
        edtBillSeq->setText(QStringLiteral("0"));
        m_loadedTag.clear();
    }
}

bool TfrmDeboningStation::LoadCarcassByTag(const QString &tagNo)
{
    OpenBinding b;
    bool found = false;
    QString err;
    const bool read = FindOpenBinding(Coop, tagNo, &b, &found, &err);
    // A failed read and a missing binding get different messages; the general station empties the
    // TAG field in both cases, so the next read starts clean.
    if (!read || !found) {
        if (!read)
            ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        else
            ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black,
                    QStringLiteral("TAG를 다시 확인 바랍니다."), Qt::black);
        if (Station == PartStation::General)
            TagNo_Edit->clear();
        return false;
    }
    TagNo_Edit->setText(tagNo);
    if (!loadLine(b.mp_ymd, b.mp_no, b.mp_seq, b.meat_no))
        return false;
    // The TAG is remembered only after the line actually loaded, so a failed load never leaves it
    // pointing at another carcass.
    m_loadedTag = tagNo;
    return true;
}

bool TfrmDeboningStation::loadLine(const QString &ymd, int mpNo, int mpSeq, int meatNo)
{
    const bool general = Station == PartStation::General;
    CarcassLine line;
    bool found = false;
    QString err;
    // A read error returns before clearLoaded, so the carcass already on screen stays loaded.
    if (!ReadCarcassLine(Coop, ymd, mpNo, mpSeq, meatNo, &line, &found, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        if (general)
            TagNo_Edit->clear();
        return false;
    }
    clearLoaded();
    if (found) {
        const TCurrentOrder &o = line.order;
        takeLine(CurrentOrder, o);
        takeLine(LoadedOrder, o);
        Butcher_Nm_Panel->setText(line.butcherName);
        edtMpDt->setDate(dateOf(o.mp_ymd));
        edtBillNo->setText(QString::number(o.mp_no));
        edtBillSeq->setText(QString::number(o.mp_seq));
        showOrder();
        edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
    }
    // The general station judges by whether LoadedOrder ended up with a date, and the rib station
    // by whether the row was found. In both cases clearLoaded has already run, so a missing line
    // leaves an empty station.
    if (general ? LoadedOrder.mp_ymd.isEmpty() : !found) {
        if (!general)
            ClearCarcass();
        ShowMsg(QStringLiteral("TAG 자료가 존재하지 않습니다. -- [0001]"), Qt::black, QStringLiteral("TAG를 다시 확인 바랍니다."),
                Qt::black);
        if (general) {
            TagNo_Edit->clear();
            btnTag_Work_Ok->setEnabled(false);
        }
        return false;
    }
    if (general) {
        weightToMinusTare();
        edtPrnCnt->setText(QStringLiteral("2"));
        LoadCategoryButtons();
        // After a pick from the carcass list the TAG field is empty, so TAG 작업완료 stays disabled
        // and cannot close an unrelated tag.
        btnTag_Work_Ok->setEnabled(!TagNo_Edit->text().trimmed().isEmpty());
        btnCategory[1]->setEnabled(true);
        btn01Click(WorkLine == QLatin1String("23") ? 4 : 1);
    } else {
        edtWt->setText(QStringLiteral("0"));
        edtItemCd->clear();
        edtItemNm->clear();
        btn02->setEnabled(true);
        btn01Click(RibCategory);
    }
    return true;
}

bool TfrmDeboningStation::CloseTag(const QString &tagNo)
{
    // An empty TAG returns false without any database call or message.
    if (tagNo.isEmpty())
        return false;
    int closed = 0;
    QString err;
    if (!CloseTagBindings(Coop, tagNo, UserId, &closed, &err)) {
        ShowMsg(QStringLiteral("TAG 자료를 Update 중 오류발생. -- [0001]"), Qt::black, err, Qt::black);
        return false;
    }
    // Only the general station confirms the close; the rib station closes silently.
    if (Station == PartStation::General)
        ShowMsg(QStringLiteral("TAG 작업이 완료 되었습니다."), Qt::black);
    return true;
}

void TfrmDeboningStation::ClearCarcass()
{
    clearGrid();
    // Only the rib station has btn02, so this branch is the rib's reset.
    if (btn02) {
        btn02->setEnabled(false);
        clearLoaded();
        edtBillSeq1->setText(QStringLiteral("0"));
        edtWt->setText(QStringLiteral("0"));
    } else {
        for (QPushButton *b : btnCategory) {
            if (!b->isVisibleTo(this))
                continue;
            // Qt will not uncheck the checked button of an auto-exclusive set, so exclusivity is
            // dropped for the uncheck and restored after it. Hidden buttons are skipped.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
            b->setEnabled(false);
            b->setStyleSheet(QString());
        }
        clearOrderFields(CurrentOrder, false);
        clearOrderFields(LoadedOrder, false);
        LoadedOrder.work_qty = Weight();
        clearPanels();
        edtBillNo->setText(QStringLiteral("0"));
        edtBillSeq->setText(QStringLiteral("0"));
        weightToMinusTare();
        TagNo_Edit->clear();
    }
    edtItemCd->clear();
    edtItemNm->clear();
}

void TfrmDeboningStation::Panel7Click()
{
    const bool general = Station == PartStation::General;
    // The scale port is closed while the picker is open and reopened afterwards by WtPortSetting.
    if (general && ComPortWt->Connected())
        ComPortWt->Close();
    TfrmImsiList picker(this);
    const bool chosen = ExecModal(&picker) == QDialog::Accepted;
    if (general)
        Scale->WtPortSetting();
    // A carcass chosen in the list is not the one whose TAG the field shows: the field is emptied, so that a save
    // closes no other carcass's tag. Cancelling keeps the station's own (general: read again).
    if (chosen) {
        // The chosen line is read back from CurrentOrder after the dialog. The rib station empties
        // its TAG field only when the dialog left an order date.
        if (general || !CurrentOrder.mp_ymd.isEmpty())
            TagNo_Edit->clear();
        if (!CurrentOrder.mp_ymd.isEmpty())
            loadLine(CurrentOrder.mp_ymd, CurrentOrder.mp_no, CurrentOrder.mp_seq, CurrentOrder.meat_no);
    } else if (general && !LoadedOrder.mp_ymd.isEmpty()) {
        loadLine(LoadedOrder.mp_ymd, LoadedOrder.mp_no, LoadedOrder.mp_seq, LoadedOrder.meat_no);
    }
}

void TfrmDeboningStation::btnTag_Work_OkClick()
{
    if (!AskYesNo(QStringLiteral("읽어들인 TAG의 작업을 완료하시겠습니까 ?")))
        return;
    // The tag that gets closed is whatever the field holds, which may be a typed tag. The carcass
    // is cleared afterwards either way.
    CloseTag(TagNo_Edit->text().trimmed());
    ClearCarcass();
    btnTag_Work_Ok->setEnabled(false);
    TagNo_Edit->setFocus();
}

void TfrmDeboningStation::TagNo_EditKeyDown() { LoadCarcassByTag(TagNo_Edit->text().trimmed()); }

void TfrmDeboningStation::ComPortTAGRxChar()
{
    // Each complete tag that RfidPortRxChar extracts from the port is handed to TagRead.
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagRead(tag); });
}

void TfrmDeboningStation::TagRead(const QString &tagNo)
{
    switch (Station) {
    case PartStation::General:
        // The general station's choice depends on the loaded line's class_cd, the TAG in the field
        // and the new TAG; an AskThenLoad that is declined keeps the current carcass.
        switch (GeneralStationTagAction(LoadedOrder.class_cd, TagNo_Edit->text(), tagNo)) {
        case TagAction::Ignore:
            return;
        case TagAction::AskThenLoad:
            if (!AskYesNo(QStringLiteral("새로운 테그로 바꾸시겠습니까 ?"), QString()))
                return;
            LoadCarcassByTag(tagNo);
            return;
        case TagAction::Load:
            LoadCarcassByTag(tagNo);
            return;
        }
        return;
    case PartStation::Rib:
        LoadCarcassByTag(tagNo);
        return;
    case PartStation::Military:
        // The military station never loads anything from a TAG; it only accepts the TAG into the
        // field when the TAG is not in use.
        if (!CheckTagInUse(tagNo))
            TagNo_Edit->setText(tagNo);
        return;
    }
}

bool TfrmDeboningStation::CheckTagInUse(const QString &tagNo)
{
    QString err;
    switch (::CheckTagInUse(Db::connection(), Coop, tagNo, &err)) {
    case TagUse::Free:
        return false;
    case TagUse::OpenRecord:
        ShowMsg(QStringLiteral("사용하고 있는 TAG입니다."), Qt::black);
        return true;
    case TagUse::OpenStock:
        ShowMsg(QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."), Qt::black);
        return true;
    case TagUse::DbError:
        // A TAG that could not be checked is not taken.
        ShowDbError(QStringLiteral("0005"), err, QStringLiteral("plnt110"));
        return true;
    }
    return true;
}

void TfrmDeboningStation::Panel13Click()
{
    // One panel has a different job on each station: the general station re-reads its work weight,
    // the rib station types a TAG, and the military station re-reads the LOT weight.
    switch (Station) {
    case PartStation::General:
        ShowWorkWeight();
        return;
    case PartStation::Rib:
        CompleteTagNo(TagNo_Edit, this);
        return;
    case PartStation::Military:
        ShowLotWeight();
        return;
    }
}

void TfrmDeboningStation::Panel14Click()
{
    // A typed TAG passes the same reuse check as a read one; a refused one leaves the field as it was.
    const QString before = TagNo_Edit->text();
    CompleteTagNo(TagNo_Edit, this);
    const QString typed = TagNo_Edit->text().trimmed();
    // An empty result skips the check and is kept.
    if (!typed.isEmpty() && CheckTagInUse(typed))
        TagNo_Edit->setText(before);
}

void TfrmDeboningStation::btBillSeqClick()
{
    OpenButList(this, QLatin1String(Look.barGubun), QLatin1String(Look.saveGubun));
    // Focus goes back to the TAG field, so that the next typed or scanned TAG lands there.
    if (Station == PartStation::Rib)
        TagNo_Edit->setFocus();
}

void TfrmDeboningStation::ScaleButtonClick() { Scale->WtPortSetting(); }

void TfrmDeboningStation::TagButtonClick() { ReopenTagPort(*ComPortTAG); }

// Pressing the order button only re-enables saving.
void TfrmDeboningStation::btOrderClick() { btnSavePrint->setEnabled(true); }

// The work sequence follows whichever day the date edit shows.
void TfrmDeboningStation::edtMpDtChange() { edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd()))); }

void TfrmDeboningStation::btnCloseClick() { CloseScreenWindow(this); }

bool TfrmDeboningStation::canClose() { return AskYesNo(QString::fromUtf8(Look.closeQuestion)); }

void TfrmDeboningStation::closeEvent(QCloseEvent *e)
{
    // m_closing and the two callbacks let closeStation ask the close question and close the ports
    // as part of one close.
    closeStation(e, m_closing, [this] { return canClose(); }, [this] { FormClose(); });
}

// Both serial ports are closed, the TAG reader and the scale.
void TfrmDeboningStation::FormClose() { closePorts(ComPortTAG, ComPortWt); }
