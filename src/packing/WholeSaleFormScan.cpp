/*
 * Books scanned boxes and lists them on the grid, and lets the operator pick the customer and
 * batch (work number) that a scan is booked under. A 24-character code goes to ScanBox, which
 * sends a BookRequest built from the screen state. A booked row is added as a detail row, or is
 * merged into a summed row keyed by coop, customer and item. A text file of codes can be replayed
 * through the same scan entry, inside one deferred-durability scope. In that scope rows wait in
 * m_replayPending and move to the grid (m_replayListed) only after a durable commit. A pass that
 * stops reads back what was really stored. NewWorkNo marks that the next booking opens a new
 * batch; the first successful booking clears it.
 */
#include "packing/WholeSaleForm.h"
#include "packing/WholeSaleFormSupport.h"
#include "common/DMF.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/MPLIB.h"
#include "common/OpenFileDialog.h"
#include "common/ScanEntry.h"
#include "common/Shell.h"
#include "common/SubPopup.h"
#include "common/WorkPopup.h"
#include "packing/PackingControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using GridCells::cell;
using PackingControls::button;
using PackingControls::check;
using namespace WholeSaleFormSupport;

namespace {
// Message shown, with the engine's text, when the next work number cannot be read.
const QString TagReadError = QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]");
// How often a replay paints its progress.
constexpr qint64 ReplayPaintMs = 200;
}

// --- Customer and batch -------------------------------------------------------------------------------------

int TWholeSaleForm::NextShipWorkNo()
{
    QString err;
    // On a read failure this returns 0, so newBatch then shows 0 as the work number.
    const std::optional<int> n = ReadNextShipWorkNo(Db::connection(), Coop, workYmd(), &err);
    if (!n) {
        Shell::playErrorSound();
        ShowMsg(TagReadError, Qt::black, err);
        return 0;
    }
    return *n;
}

void TWholeSaleForm::newBatch()
{
    work_no_panel->setText(QString::number(NextShipWorkNo()));
    // Only the next booking is sent with newBatch set; ScanBox clears the flag once a booking
    // succeeds.
    NewWorkNo = true;
}

// Opens a customer list; the choice comes back to this screen (registered as its caller right before).
bool TWholeSaleForm::pickCustomer(bool itemList, const QString &search, const QString &kind)
{
    PopupCaller = popupCaller();
    // Both values are cleared first, so if the popup is closed without setting them the method
    // returns false.
    PopupCode.clear();
    PopupName.clear();
    if (itemList) {
        PopupTargets::set(PopupTargets::List::ItemList, PopupCaller, this);
        TfrmItemList list(this);
        list.FilterKey = kind;
        list.FilterGubun.clear();
        list.Edit1->setText(search);
        ExecModal(&list);
    } else {
        PopupTargets::set(PopupTargets::List::WorkPopup, PopupCaller, this);
        TfrmWorkPopup list(this);
        list.PopupKind = QStringLiteral("CUST");
        list.PopupParam = kind;
        ExecModal(&list);
    }
    return !PopupCode.isEmpty() && !PopupName.isEmpty();
}

void TWholeSaleForm::Panel7Click()
{
    // Warehouse may be null and is tested before use.
    const QString kind = (Warehouse && Warehouse->isChecked()) ? QStringLiteral("3") : QStringLiteral("2");
    if (pickCustomer(false, QString(), kind)) {
        edtcust_nm->setText(PopupName);
        CustCd = PopupCode;
    }
    // In military mode every customer pick starts a new batch, even when the pick was cancelled.
    if (military())
        newBatch();
    runTestReplay();
    focusBarcode();
}

void TWholeSaleForm::edtcust_nmKeyPress()
{
    if (pickCustomer(true, edtcust_nm->text(), QStringLiteral("2"))) {
        edtcust_nm->setText(PopupName);
        CustCd = PopupCode;
    }
    if (!military())
        focusBarcode();
}

void TWholeSaleForm::Panel10Click()
{
    newBatch();
    focusBarcode();
}

void TWholeSaleForm::RgrdClick()
{
    const int row = Rgrd->currentRow();
    // A row counts as an item when its Item column (military) or its Cust column (otherwise) has
    // text; the trailing blank row never does.
    const bool item = row >= 0 && row < m_rows &&
                      !cellText(Rgrd, row, military() ? C_Item : C_Cust).trimmed().isEmpty();
    if (item) {
        edtcust_nm->setText(cellText(Rgrd, row, C_Cust));
        CustCd = cellText(Rgrd, row, C_CustCd);
        work_no_panel->setText(cellText(Rgrd, row, C_WorkNo));
        // Clicking a listed row continues its batch: its work number is reused and no new one is
        // opened.
        NewWorkNo = false;
    } else {
        newBatch();
        edtcust_nm->clear();
        CustCd.clear();
    }
    cust_Change->setEnabled(item);
    All_Cust->setEnabled(item);
    // WorkLine is compared as text, so "1" and "05" sort before "10" and "2" does not.
    if (military() && WorkLine.compare(QLatin1String("10")) < 0)
        Panel11->setVisible(item);
    if (!military())
        focusBarcode();
}

// --- Scanning -----------------------------------------------------------------------------------------------

void TWholeSaleForm::edtBarcdKeyDown(const QString &text)
{
    const QString code = text.trimmed();
    // Only codes of exactly 24 characters after trimming are booked; the scan field is reset on
    // both paths.
    if (code.size() != 24) {
        Shell::playErrorSound();
        ShowMsg(QStringLiteral("스캔을 다시 하십시오."), Qt::black);
        BarcdScan->reset();
        return;
    }
    ScanBox(code);
    BarcdScan->reset();
    enableRowButtons();
}

void TWholeSaleForm::enableRowButtons()
{
    // More than one grid row means at least one filled row besides the trailing blank one.
    if (military() && Rgrd->rowCount() > 1) {
        Excel_Out->setEnabled(true);
        if (!isSummed())
            btnCancel->setEnabled(true);
    }
}

void TWholeSaleForm::ScanBox(const QString &barcode)
{
    BookRequest req;
    req.saleYmd = workYmd();
    req.barcode = barcode;
    req.custCd = CustCd;
    req.custNm = edtcust_nm->text();
    req.workNo = shownWorkNo();
    req.newBatch = NewWorkNo;
    const BookOutcome out = BookShipment(Db::connection(), context(), req);
    // The work number shown is updated whenever the booking read one, even if the booking then
    // failed.
    if (out.workNoRead)
        work_no_panel->setText(QString::number(out.workNo));
    if (!out.ok) {
        if (m_replaying && out.databaseFailed) {
            // The pass stops at this code and says so once.
            m_replayFailed = true;
            m_replayFailure = out.engineText;
            return;
        }
        if (out.sound)
            Shell::playErrorSound();
        ShowMsg(out.line1, Qt::black, out.line2);
        return;
    }
    NewWorkNo = false;
    // During a replay, rows are only queued and no OK sound plays; listReplayRows moves them onto
    // the grid after a durable commit.
    if (m_replaying) {
        m_replayPending << out.row;
        return;
    }
    Shell::playOkSound();
    if (isSummed())
        AddSummedRow(out.row);
    else
        AddDetailRow(out.row);
}

void TWholeSaleForm::AddDetailRow(const ShipRow &r)
{
    appendShipRow(r, true, Warehouse && Warehouse->isChecked());
}

void TWholeSaleForm::appendShipRow(const ShipRow &r, bool transColumn, bool warehouse)
{
    const int row = m_rows;
    // m_rows counts filled rows only, so the blank row appended after a fill always sits at index
    // m_rows.
    LayoutReady = false;
    fillRow(row, r, transColumn);
    ++m_rows;
    appendEmptyRow();
    LayoutReady = true;
    setTotal(m_total + ShownWeight(m_trade, warehouse, r.weight));
    // The selection moves down one row, clamped to the last grid row.
    Rgrd->setCurrentCell(qMin(Rgrd->currentRow() + 1, Rgrd->rowCount() - 1), 0);
}

void TWholeSaleForm::AddSummedRow(const ShipRow &r)
{
    const bool warehouse = Warehouse && Warehouse->isChecked();
    // Only the first row with the same coop, customer code and item (compared trimmed) is updated;
    // with no match, a new row is added without the transfer column.
    for (int row = 0; row < m_rows; ++row) {
        if (cellText(Rgrd, row, C_Coop).trimmed() != r.coop.trimmed() ||
            cellText(Rgrd, row, C_CustCd).trimmed() != r.custCd.trimmed() ||
            cellText(Rgrd, row, C_Item).trimmed() != r.itemNm.trimmed())
            continue;
        QTableWidgetItem *w = Rgrd->item(row, C_Weight);
        // The exact sum is kept in grams in the cell's UserRole and only the shown text is
        // converted: a row holding 10000 g that receives a 5000 g box stores 15000 g, and its
        // count goes from 2 to 3.
        const Weight sum = Weight::fromGrams(w->data(Qt::UserRole).toLongLong()) + r.weight;
        w->setText(WeightCell(ShownWeight(m_trade, warehouse, sum)));
        w->setData(Qt::UserRole, QVariant::fromValue(sum.grams()));
        QTableWidgetItem *n = Rgrd->item(row, C_Count);
        n->setText(QString::number(n->text().toInt() + 1));
        // Each merged booking's sale number is added to the list kept in the SaleNo cell's
        // UserRole.
        QTableWidgetItem *nos = Rgrd->item(row, C_SaleNo);
        QVariantList list = nos->data(Qt::UserRole).toList();
        list << r.saleNo;
        nos->setData(Qt::UserRole, list);
        setTotal(m_total + ShownWeight(m_trade, warehouse, r.weight));
        return;
    }
    appendShipRow(r, false, warehouse);
}

void TWholeSaleForm::runTestReplay()
{
    // The test replay runs only on work line "1" with TestMode "YES"; each code is typed into the
    // scan field, one after the other.
    if (WorkLine != QLatin1String("1") || TestMode != QLatin1String("YES"))
        return;
    QStringList codes;
    QString err;
    if (!ReadTestReplayCodes(Db::connection(), context(), workYmd(), codes, &err)) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    for (const QString &code : codes) {
        edtBarcd->clear();
        ScanEntry::type(edtBarcd, code);
    }
}

// --- Cancelling ---------------------------------------------------------------------------------------------

void TWholeSaleForm::btnFile_OpenClick()
{
    if (CustCd.trimmed().isEmpty()) {
        Shell::playErrorSound();
        ShowMsg(QStringLiteral("출하거래처를 먼저 선택하여 주십시오."), Qt::black);
        focusBarcode();
        return;
    }
    if (!AskYesNo(QStringLiteral("거래처명 = [") + edtcust_nm->text() + QStringLiteral("] 맞습니까 ??"), QString()))
        return;
    QString folder;
    // Folder slot 1 is remembered between runs and is rewritten only when the chosen folder
    // differs from it.
    ReadTextDir(1, folder);
    QString path;
    if (!OpenFileDialog(this, QStringLiteral("매출파일열기"), QStringLiteral("*.txt (*.txt)"), folder, path) ||
        path.isEmpty())
        return;
    const QString chosenFolder = QFileInfo(path).absolutePath();
    if (chosenFolder != folder)
        WriteTextDir(1, chosenFolder);
    ReplayFile(path);
}

void TWholeSaleForm::ReplayFile(const QString &path)
{
    QList<ReplayEntry> entries;
    QString line1, line2;
    if (!ReadReplayFile(path, entries, line1, line2)) {
        Shell::playErrorSound();
        ShowMsg(line1, Qt::black, line2);
        focusBarcode();
        return;
    }
    // A replay always starts a fresh batch, and the screen is repainted without taking operator
    // input.
    Panel10Click();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const int count = int(entries.size());
    ProgressBar1->setRange(0, qMax(0, count - 1));
    Disp_Panel->show();
    // While duplicates are marked, the bar is shown at its next-to-last step.
    setProgress(qMax(0, count - 2), count);
    const int duplicates = MarkReplayDuplicates(entries);
    Disp_Panel->hide();
    if (duplicates > 0 &&
        !AskYesNo(QStringLiteral("같은 바코드 자료가 ") + QString::number(duplicates) + QStringLiteral("개 존재합니다."),
                  QStringLiteral("계속 진행하시겠습니까 ?"))) {
        focusBarcode();
        return;
    }
    // Operator input waits until the pass ends. Each code goes into the scan field whole and is entered, through
    // the scan's own handler, checks and transaction. Each booking is its own transaction whose commit does not wait
    // for the disk; a few times a second one commit that waits makes them all durable, and only then are they listed
    // and the progress painted. A booking the database failed stops the pass (the file can be booked again once the
    // database is back: what was booked is refused as shipped); a pass that stopped or whose end is not proven reads
    // back what it booked and lists and counts only what is stored. The OK sound plays once for a pass that booked
    // codes and met no database failure.
    Disp_Panel->show();
    m_replayListed.clear();
    m_replayPending.clear();
    m_replayFailed = false;
    m_replayFailure.clear();
    m_replaying = true;
    QString stoppedAt;  // the code the pass stopped at
    QString failure;    // why
    bool proven = false;
    {
        Db::DeferredDurability deferred(Db::connection());
        QElapsedTimer painted;
        painted.start();
        setProgress(0, count);
        for (int i = 0; i < count; ++i) {
            // Entries whose count is 0 are passed over without booking, but they still advance the
            // progress.
            if (entries[i].count > 0) {
                const QString code = entries[i].barcode.trimmed();
                edtBarcd->clear();
                ScanEntry::enter(edtBarcd, code);
                if (m_replayFailed) {
                    stoppedAt = code;
                    failure = m_replayFailure;
                    break;
                }
            }
            // The paint check skips the last entry, because the pass proves and lists everything
            // once the loop ends.
            if (i < count - 1 && painted.elapsed() >= ReplayPaintMs) {
                if (!deferred.durable(&failure)) {
                    // The codes booked are not proven on disk: the pass stops before the next one.
                    for (int next = i + 1; next < count && stoppedAt.isEmpty(); ++next)
                        if (entries[next].count > 0)
                            stoppedAt = entries[next].barcode.trimmed();
                    break;
                }
                listReplayRows();
                setProgress(i, count);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                painted.restart();
            }
        }
        QString why;
        // finish() makes the deferred commits durable; its failure text is used only when no
        // earlier failure was recorded.
        proven = deferred.finish(&why);
        if (failure.isEmpty())
            failure = why;
    }
    m_replaying = false;
    int stored = 0, unconfirmed = 0;
    // A pass that ran to the end and was proven lists its pending rows directly; any other pass is
    // settled by reading back.
    if (stoppedAt.isEmpty() && proven) {
        listReplayRows();
        stored = int(m_replayListed.size());
    } else {
        stored = settleStoppedReplay(proven, &unconfirmed);
    }
    m_replayListed.clear();
    if (stoppedAt.isEmpty())
        setProgress(count - 1, count);
    Disp_Panel->hide();
    const QString again = QStringLiteral("데이터베이스가 다시 연결되면 같은 파일을 다시 읽으십시오: 이미 출고된 바코드는 "
                                         "\"이미 출고한 자료입니다.\"로 거절됩니다.");
    const QString notConfirmed =
        unconfirmed > 0 ? QStringLiteral(", 확인하지 못한 출고 %1건").arg(unconfirmed) : QString();
    if (!stoppedAt.isEmpty()) {
        // A lost connection gets its own headline; any other failure uses the database's headline,
        // or a general one when that is empty.
        QString cause = failure == Db::notSavedText() ? QStringLiteral("데이터베이스 연결이 끊겼습니다.")
                                                      : Db::failureHeadline(failure);
        if (cause.isEmpty())
            cause = QStringLiteral("데이터베이스 오류가 났습니다.");
        Shell::playErrorSound();
        ShowMsg(cause + QStringLiteral(" 바코드 [") + stoppedAt + QStringLiteral("]에서 멈췄습니다."), Qt::red,
                QStringLiteral("저장된 출고 %1건").arg(stored) + notConfirmed + QStringLiteral(". ") + again);
    } else if (!proven) {
        Shell::playErrorSound();
        ShowMsg(QStringLiteral("출고한 바코드가 디스크에 저장되었는지 확인하지 못했습니다. (확인된 출고 %1건")
                        .arg(stored) +
                    notConfirmed + QStringLiteral(")"),
                Qt::red, again);
    } else if (stored > 0) {
        Shell::playOkSound();
    }
    focusBarcode();
}

void TWholeSaleForm::listReplayRows()
{
    // Each row moved onto the grid is also recorded in m_replayListed, so that list always matches
    // what the pass has shown.
    for (const ShipRow &r : std::as_const(m_replayPending)) {
        if (isSummed())
            AddSummedRow(r);
        else
            AddDetailRow(r);
        m_replayListed << r;
    }
    m_replayPending.clear();
    enableRowButtons();
}

int TWholeSaleForm::settleStoppedReplay(bool proven, int *unconfirmed)
{
    *unconfirmed = 0;
    // Read back by each booking's key: a read needs no write lock, so a database busy with another writer answers.
    const QList<ShipRow> booked = m_replayListed + m_replayPending;
    QList<bool> isStored;
    QString ignored;
    if (ReadStoredBookings(Db::connection(), context(), booked, isStored, &ignored)) {
        QList<ShipRow> storedPending;
        for (qsizetype i = m_replayListed.size(); i < booked.size(); ++i)
            if (isStored.value(i))
                storedPending << booked[i];
        m_replayPending = storedPending;
        listReplayRows();
        // The count covers listed and pending rows: 3 listed rows all stored plus 1 of 2 pending
        // rows stored lists one more row and returns 4.
        return int(isStored.count(true));
    }
    // Not readable (the database cannot be reached): what a proof covered counts, the rest is unconfirmed.
    if (!proven) {
        *unconfirmed = int(m_replayPending.size());
        m_replayPending.clear();
    }
    // When the pass was proven, pending rows are still listed, because the final durable commit
    // covers them.
    listReplayRows();
    return int(m_replayListed.size());
}

// --- Excel --------------------------------------------------------------------------------------------------
