/*
 * Fills the station's order grid for the chosen day and turns a picked row into the current order.
 * It reads the worked total, the box weight steps and the next production position, and decides
 * whether 저장/라벨지 may be used. DispPlnt100 rebuilds Orders and the grid together. RgrdClick guards
 * a pick and RgrdKeyDown does the work, with CheckMaterialStock setting Material for its stock
 * switch. Refusals of the save go through blockSave, which keeps the reason that
 * btnSavePrintTouchedWhileDisabled repeats later, and allowSave clears it. The keypad, scale,
 * by-product and piece-read handlers change the base weight, the weight or the listed order, then
 * hand focus back to the grid.
 */
#include "cutting/CuttingStation.h"
#include "cutting/CuttingStationSupport.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/ItemSettings.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"
#include "common/ScanEntry.h"
#include "common/RfidTag.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "common/SubPopup.h"
#include "deboning/StationDevices.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace CuttingStationSupport;

void TfrmCuttingStation::edtMpYmdChange()
{
    // Date changes that arrive before FormShow and FormActivate have run are ignored, so the grid
    // is not read early.
    if (m_firstShow.done())
        DispPlnt100();
}

void TfrmCuttingStation::DispPlnt100()
{
    // The grid is cut to one empty row and Orders emptied before the read, so nothing of the
    // previous list survives.
    Rgrd->clearContents();
    Rgrd->setRowCount(1);
    Orders.clear();
    selectRow(0);
    QList<Info100> lines;
    QString err;
    // Whatever lines the read returns are put in the grid even when it reports failure; the error
    // is shown only after filling.
    const bool ok = ReadCutOrders(Db::connection(), Station, Coop, workYmd(), ImportWork == QLatin1String("Y"), &lines,
                                  &err);
    // One row more than the lines: the last row stays empty, and grid row r matches Orders[r] for
    // every r below orderRows().
    Rgrd->setRowCount(int(lines.size()) + 1);
    for (int r = 0; r < lines.size(); ++r) {
        const Info100 &o = lines[r];
        // One value per Col, 29 in all, so the domestic columns 26 to 28 exist; the loop takes
        // only the first ColumnCount. Column 25 is class_cd on the imported station and lot_ymd_no
        // on the others.
        const QStringList v = {o.livestock,
                               o.item_nm,
                               o.work_nm,
                               o.grade_nm,
                               o.ice_nm,
                               GridCells::thousands(QString::number(o.cnt_item)),
                               GridCells::thousands(o.weg_item.toString(2)),
                               GridCells::thousands(o.work_qty.toString(2)),
                               QString::number(o.work_line),
                               o.coop,
                               o.mp_ymd,
                               QString::number(o.mp_no),
                               o.grade,
                               o.class_cd,
                               o.butcher_nm,
                               o.gakong_nm,
                               o.buy_cust_nm,
                               o.item_cd,
                               o.ice_cd,
                               o.work_yn,
                               o.pum_cd,
                               o.nm_cost,
                               o.butcher_ymd,
                               o.trans_itemcd,
                               QString::number(o.mp_seq),
                               Station == CutStation::Imported ? o.class_cd : o.lot_ymd_no,
                               o.cust_cd,
                               QString(),
                               QString()};
        for (int c = 0; c < ColumnCount; ++c)
            Rgrd->setItem(r, c, GridCells::cell(v[c]));
        Orders << o;
    }
    // A failed read returns before selectRow and the save state change, so 저장/라벨지 keeps the state
    // it had.
    if (!ok) {
        ShowDbError(QStringLiteral("0001"), err);
        return;
    }
    selectRow(0);
    const bool any = !Orders.isEmpty();
    // With no lines the base weight and its missing-step text are cleared, so the next pick starts
    // from RgrdKeyDown's default base.
    if (!any) {
        pnBaseWt->clear();
        BaseMissing.clear();
    }
    if (any)
        allowSave();
    else
        blockSave(noOrderOfDayLine(edtMpYmd->date()), NoOrderOfDayLine2);
    // Piece reading needs a listed line to act on.
    btnPiece_Read->setEnabled(any);
    focusGrid();
}

void TfrmCuttingStation::RgrdClick()
{
    const int row = Rgrd->currentRow();
    // The empty last row, or any row without livestock, is not a pick.
    if (cell(row, cLivestock).trimmed().isEmpty())
        return;
    // While WorkLine_SetClick has pinned a row, picking any other row only moves the selection
    // back to the pinned one.
    if (PinnedRow != -1 && row != PinnedRow) {
        selectRow(PinnedRow);
        return;
    }
    // Open stock is reset to zero before the row is taken; the stock sums write it again when they
    // run.
    SubMealPanel->setText(QStringLiteral("0.00"));
    SubMealPanel->setToolTip(QStringLiteral("0"));
    // A row without an output item gets the matching message and is not taken, so Order keeps the
    // previous line.
    if (!cell(row, cTransItem).trimmed().isEmpty())
        RgrdKeyDown();
    else
        ShowMsg(QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."), Qt::red,
                QStringLiteral("품코드매칭을 먼저 하십시오."), Qt::red);
}

void TfrmCuttingStation::RgrdKeyDown()
{
    const int row = Rgrd->currentRow();
    if (row < 0 || row >= orderRows())
        return;
    const Info100 &o = Orders[row];
    Weight worked;
    QString err;
    // Sums what has been worked on this line for the station's piece kind. On failure the save is
    // blocked with the same error, so a touch on the button repeats it.
    if (!SumWorkQty(Db::connection(), o.coop, o.mp_ymd, o.mp_no, o.mp_seq, &worked, &err, PieceKind(Station))) {
        ShowDbError(QStringLiteral("0003"), err);
        blockSave(DbErrorLine(QStringLiteral("0003")), err);
        return;
    }
    // Only worked above ordered is refused. For example, ordered 100.00 with worked 100.50 blocks,
    // while 100.00 with 100.00 still passes.
    if (o.weg_item < worked) {
        blockSave(QStringLiteral("생산량을 초과하였습니다."), QStringLiteral("마지막 생산품목을 삭제하여 주십시오."));
        ShowMsg(QStringLiteral("생산량을 초과하였습니다."), Qt::black, QStringLiteral("마지막 생산품목을 삭제하여 주십시오."));
        return;
    }
    // No path selects an order without its output item: a piece would have no item code.
    if (o.trans_itemcd.trimmed().isEmpty()) {
        blockSave(QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."), QStringLiteral("품코드매칭을 먼저 하십시오."));
        ShowMsg(QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."), Qt::red,
                QStringLiteral("품코드매칭을 먼저 하십시오."), Qt::red);
        return;
    }
    // Timer1Timer also clears this when a notice times out.
    RfidRxBusy = false;
    // Rib: a base weight the keypad remembered is put back when the panel shows less, then
    // forgotten, so it is restored once. For example, remembered 12.00 with panel 10.00 gives
    // 12.00.
    if (rib() && numberOr0(pnBaseWt->text()) < RememberedBaseWt) {
        pnBaseWt->setText(baseText(RememberedBaseWt));
        RememberedBaseWt = Weight();
    }
    // Order is a copy of the listed line, so clearing a "-1" grade changes only the copy, the way
    // cutContext also treats "-1" as no grade.
    Order = o;
    // The first order picked starts from the design's base weight until its steps or the keypad give one.
    if (pnBaseWt->text().trimmed().isEmpty())
        pnBaseWt->setText(baseText(Weight::fromGrams(5000)));
    if (Order.grade == QLatin1String("-1"))
        Order.grade.clear();
    bool found = false;
    // FixedBoneSteps runs only after a good load. On failure the error is shown and the pick goes
    // on.
    if (!LoadBoxWeightSteps(Db::connection(), StepKindFor(Station, Order), &Steps, &found, &err))
        ShowDbError(QStringLiteral("0003"), err);
    else
        FixedBoneSteps(Station, Order.item_nm, &Steps);
    // In by-product mode the position is looked up for the by-product, whose code is
    // btn05_Item_Nm's tool tip; otherwise for the order's output item.
    NextProductionOrder(byProduct() ? btn05_Item_Nm->toolTip().trimmed() : Order.trans_itemcd.trimmed());
    // Gate order: a finished order is refused first. Cases needing no input stock are allowed: no
    // trace use, by-product mode, an item code whose second character is 4 outside the imported
    // station, or a domestic government purchase. Only the rest check stock.
    if (Order.work_yn.trimmed() == QLatin1String("Y")) {
        blockSave(QStringLiteral("작업이 완료된 작업지시입니다."), QStringLiteral("다른 작업지시를 선택하여 주십시오."));
    } else if (TraceUse != QLatin1String("Y") || byProduct() ||
               (Station != CutStation::Imported && Order.item_cd.mid(1, 1) == QLatin1String("4")) ||
               (Station == CutStation::Domestic && Order.item_nm.contains(QStringLiteral("정부수매")))) {
        allowSave();
    } else {
        // With the base CheckMaterialStock a failed stock read leaves Material untouched, so this
        // reset makes it land on None and block.
        Material = MaterialState::None;
        CheckMaterialStock();
        switch (Material) {
        case MaterialState::Enough:
            allowSave();
            pnRmk->hide();
            break;
        case MaterialState::TooLittle:
            ShowNotice(QStringLiteral("사용하려는 물품이 부족합니다."));
            // notice is true, so a later touch on the disabled button replays this popup instead
            // of a message box.
            blockSave(QStringLiteral("사용하려는 물품이 부족합니다."), QString(), true);
            break;
        case MaterialState::None:
            ShowNotice(QStringLiteral("사용하려는 물품이 없습니다."));
            blockSave(QStringLiteral("사용하려는 물품이 없습니다."), QString(), true);
            break;
        }
    }
}

void TfrmCuttingStation::NextProductionOrder(const QString &item)
{
    int w1 = 0, w2 = 0;
    QString err;
    // Reads the latest work position for the item on this day and work line; NextPosition steps on
    // from it with Steps.
    if (!LatestPiecePosition(Db::connection(), Coop, workYmd(), item, WorkLineNumber(WorkLine), &w1, &w2, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return;
    }
    const ProductionPosition p = NextPosition(w1, w2, &Steps, Station);
    workl1 = p.workl1;
    workl2 = p.workl2;
    workl3 = GradeLetter(byProduct() ? btn05_Item_Nm->text() : cell(Rgrd->currentRow(), cItemNm), Station);
    // With piece counting on and no by-product, the step's base weight replaces the panel. A zero
    // base means the step was never set in 설정, so BaseMissing carries the text a weight-window
    // refusal names.
    if (Product_Count_Chk->isChecked() && !byProduct() && p.base) {
        pnBaseWt->setText(baseText(*p.base));
        BaseMissing = p.base->isZero() ? BoxStepsMissingText(StepKindFor(Station, Order)) : QString();
    }
}

std::optional<Weight> TfrmCuttingStation::showStockSum(bool openOnly, bool withGrade)
{
    QString err;
    // The imported station sums by stock code alone; the others sum by a scope built from
    // cutContext, with or without grade.
    const auto sum = Station == CutStation::Imported
                         ? SumOpenStock(Db::connection(), Coop, workYmd(), stockCode(), openOnly, &err)
                         : SumStock(Db::connection(), CutStockScope(cutContext(), withGrade, false), openOnly, &err);
    if (!sum) {
        ShowDbError(QStringLiteral("0001"), err);
        return std::nullopt;
    }
    // The caption is rounded to two places for display, and the tool tip keeps three places as the
    // plain number the header names.
    SubMealPanel->setText(GridCells::thousands(sum->toString(2)));
    SubMealPanel->setToolTip(sum->toString(3));
    return sum;
}

void TfrmCuttingStation::CheckMaterialStock()
{
    // Only open stock, without grade, is compared against the panel's base weight to pick
    // Material.
    if (const auto sum = showStockSum(true, false))
        Material = MaterialStateFor(*sum, numberOr0(pnBaseWt->text()));
}

void TfrmCuttingStation::DispMaterialWeight()
{
    // All stock with grade is shown; focus returns to the grid only when the sum succeeded.
    if (showStockSum(false, true))
        focusGrid();
}

CutTagContext TfrmCuttingStation::cutContext() const
{
    CutTagContext c;
    c.coop = Coop;
    c.workLine = WorkLine;
    c.userId = UserId;
    c.day = workYmd();
    c.rib = rib();
    c.screenMode = Mode;
    c.traceUse = TraceUse == QLatin1String("Y");
    c.gradeUpper = GradeUpper == QLatin1String("YES");
    const int row = Rgrd->currentRow();
    // Order fields are filled only when the current row is a listed line; the empty last row
    // leaves them blank.
    if (row >= 0 && row < orderRows()) {
        const Info100 &o = Orders[row];
        c.pumCd = o.pum_cd;
        c.itemCd = o.item_cd;
        c.iceCd = o.ice_cd;
        c.grade = o.grade == QLatin1String("-1") ? QString() : o.grade;
        c.itemNm = o.item_nm;
        c.lotYmdNo = o.lot_ymd_no;
    }
    return c;
}

void TfrmCuttingStation::setOrderState(Weight ordered, Weight worked)
{
    // An empty state from PressOrderState writes nothing.
    const QString state = PressOrderState(ordered, worked);
    if (!state.isEmpty())
        SetOrderWorkYn(Order.mp_ymd, Order.mp_no, Order.mp_seq, state);
}

void TfrmCuttingStation::Panel5Click()
{
    // Cleared first, so only a tag CompleteTagNo gives is entered; pressEnter sends it through the
    // panel's Enter handling.
    TagNo_Panel->clear();
    CompleteTagNo(TagNo_Panel, this);
    if (!TagNo_Panel->text().isEmpty())
        ScanEntry::pressEnter(TagNo_Panel);
    focusGrid();
}

void TfrmCuttingStation::pnBaseWtClick()
{
    // With piece counting on, the base weight comes from the steps and the keypad is refused,
    // except on the rib station in by-product mode.
    if (Product_Count_Chk->isChecked() && !(rib() && byProduct()))
        return;
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel")) {
        const auto w = Weight::parse(r.trimmed());
        // Typed weights are rounded to 10 g and unparsable input becomes zero. Rib: typing the
        // value already shown remembers it for RgrdKeyDown to restore.
        const Weight typed = w ? w->roundTo10g() : Weight();
        if (rib() && typed == numberOr0(pnBaseWt->text()))
            RememberedBaseWt = typed;
        pnBaseWt->setText(baseText(typed));
        BaseMissing.clear();
    }
    focusGrid();
}

void TfrmCuttingStation::Product_Count_ChkClick()
{
    // Checking the box re-runs the pick so the step's base weight is applied at once.
    if (Product_Count_Chk->isChecked())
        RgrdKeyDown();
    if (rib())
        TagNo_Panel->setFocus();
    else
        focusGrid();
}

void TfrmCuttingStation::btWtClick()
{
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel")) {
        // Input that parseTaken refuses leaves the weight as it was.
        if (const auto w = Weight::parseTaken(r.trimmed()))
            edtWt->setText(w->toExactString());
    }
    focusGrid();
}

void TfrmCuttingStation::btnPrnCntClick()
{
    // Refused on the rib station and on work lines numbered 30 and above.
    if (rib() || WorkLineNumber(WorkLine) >= 30)
        return;
    const QString r = RunKeypad(this);
    if (!r.isEmpty() && r != QLatin1String("Cancel"))
        edtPrnCnt->setText(r);
    focusGrid();
}

void TfrmCuttingStation::scaleWeight(Weight w)
{
    // In by-product mode scale readings are ignored, except on the rib station.
    if (!byProduct() || rib())
        edtWt->setText(w.toExactString());
}

void TfrmCuttingStation::SpeedButton2Click() { Scale->WtPortSetting(); }

void TfrmCuttingStation::SpeedButton3Click() { ReopenTagPort(*ComPortTAG); }

void TfrmCuttingStation::btn05Click()
{
    if (WorkLine == QLatin1String("30")) {
        if (rib())
            focusGrid();
        return;
    }
    // A touch while a by-product is set leaves the mode: name and code are cleared and the
    // controls it locked are enabled again.
    if (!btn05_Item_Nm->text().isEmpty()) {
        btn05_Item_Nm->clear();
        btn05_Item_Nm->setToolTip(QString());
        for (QWidget *w : {Panel11, Panel2, static_cast<QWidget *>(WorkLine_Set), static_cast<QWidget *>(btnPiece_Read)})
            w->setEnabled(true);
        pnRmk->hide();
        focusGrid();
        return;
    }
    const QString item = cell(Rgrd->currentRow(), cItemCd).trimmed();
    if (item.isEmpty())
        return;
    // The popup globals are cleared first, so a cancelled list leaves them empty and nothing
    // changes. The list is filtered by the current row's item code.
    PopupCaller = Caller;
    PopupCode.clear();
    PopupName.clear();
    TfrmItemList list(this);
    list.FilterKey = item;
    list.FilterGubun.clear();
    ExecModal(&list);
    if (PopupCode.isEmpty() || PopupName.isEmpty())
        return;
    btn05_Item_Nm->setText(PopupName);
    btn05_Item_Nm->setToolTip(PopupCode);
    for (QWidget *w : {Panel11, Panel2, static_cast<QWidget *>(WorkLine_Set), static_cast<QWidget *>(btnPiece_Read)})
        w->setEnabled(false);
    pnRmk->setText(QStringLiteral("부산물을 작업하는 중입니다...."));
    placePopup(pnRmk);
    // The row is taken again so position, base weight and save gate follow by-product rules. Rib:
    // stopping Timer1 keeps the notice up without a timeout.
    RgrdClick();
    if (rib())
        Timer1->stop();
}

void TfrmCuttingStation::placePopup(QLabel *popup)
{
    // Centred across, with its bottom edge at half the screen's height.
    popup->move((width() - popup->width()) / 2, height() / 2 - popup->height());
    popup->raise();
    popup->show();
}

void TfrmCuttingStation::ShowNotice(const QString &text)
{
    // With PopupCount at 10 and a 2 s interval, the first tick makes it 11 and hides the notice
    // after about 2 s.
    PopupCount = 10;
    beep3();
    pnRmk->setText(text);
    placePopup(pnRmk);
    Timer1->start(2000);
}

void TfrmCuttingStation::blockSave(const QString &line1, const QString &line2, bool notice)
{
    // The reason is stored before disabling, for btnSavePrintTouchedWhileDisabled to tell.
    SaveBlocked = {line1, line2, notice};
    btnSavePrint->setEnabled(false);
}

void TfrmCuttingStation::allowSave()
{
    SaveBlocked = {};
    btnSavePrint->setEnabled(true);
}

void TfrmCuttingStation::btnSavePrintTouchedWhileDisabled()
{
    if (SaveBlocked.line1.isEmpty())
        return;  // disabled for a moment (a save under way, by-product mode's own rules): nothing to tell
    // Notices were shown as popups, so they are replayed as popups; other reasons go to a red
    // message.
    if (SaveBlocked.notice)
        ShowNotice(SaveBlocked.line1);
    else
        ShowMsg(SaveBlocked.line1, Qt::red, SaveBlocked.line2);
    focusGrid();
}

void TfrmCuttingStation::Timer1Timer()
{
    ++PopupCount;
    // A count started from 0 hides the popups after 11 ticks; ShowNotice's start at 10 needs one.
    if (PopupCount > 10) {
        Timer1->stop();
        PopupCount = 0;
        pnRmk->hide();
        TagNo_Display->hide();
        RfidRxBusy = false;
    }
}

void TfrmCuttingStation::SetIceButton(const QString &kind)
{
    // "1" shows 냉장 in red; any other kind shows 냉동.
    if (kind == QLatin1String("1")) {
        btnCold->setFlat(true);
        btnCold->setStyleSheet(QStringLiteral("color: red;"));
        btnCold->setText(QStringLiteral("냉장"));
    } else {
        btnCold->setFlat(false);
        btnCold->setStyleSheet(QStringLiteral("color: black;"));
        btnCold->setText(QStringLiteral("냉동"));
    }
}

void TfrmCuttingStation::WorkLine_SetClick()
{
    if (WorkLine == QLatin1String("30") || !LayoutReady)
        return;
    TakeColumnWidths(Rgrd, StoredColumns);
    if (WorkLine_Set->text() == QStringLiteral("작업라인설정")) {
        PinnedRow = Rgrd->currentRow();
        WorkLine_Set->setText(QStringLiteral("라인설정취소"));
    } else {
        PinnedRow = -1;
        WorkLine_Set->setText(QStringLiteral("작업라인설정"));
    }
    SaveGridLayout(4);
}

void TfrmCuttingStation::btnPiece_ReadClick()
{
    const int row = Rgrd->currentRow();
    if (row < 0 || row >= orderRows())
        return;
    // The weight port is released while the Piece_Read screen runs and opened again afterwards.
    if (ComPortWt->Connected())
        ComPortWt->Close();
    // A copy, because DispPlnt100 rebuilds Orders while the screen's results are applied.
    const Info100 listed = Orders[row];
    Shell::execScreen(QStringLiteral("Piece_Read"), this,
                      {{QStringLiteral("ChopYmd"), listed.mp_ymd},
                       {QStringLiteral("ChopNo"), listed.mp_no},
                       {QStringLiteral("ChopSeq"), listed.mp_seq},
                       {QStringLiteral("Mode"), Mode}});
    // The state is set from the values listed before the screen, then from the same row's re-read
    // values, and the list is read again so the grid shows the state just written.
    setOrderState(listed.weg_item, listed.work_qty);
    DispPlnt100();
    selectRow(row);
    if (row < orderRows()) {
        setOrderState(Orders[row].weg_item, Orders[row].work_qty);
        DispPlnt100();
    }
    selectRow(row);
    RgrdClick();
    if (!ComPortWt->Connected())
        ComPortWt->Open();
}

void TfrmCuttingStation::RgrdDblClick()
{
    const int row = Rgrd->currentRow();
    DispPlnt100();
    selectRow(row);
    if (row < 0 || row >= orderRows() || cell(row, cLivestock).trimmed().isEmpty() || WorkLine != QLatin1String("1") ||
        Orders[row].work_qty > Weight())
        return;
    if (!OfficePasswordCheck(QStringLiteral("작업지시삭제")))
        return;
    if (!AskYesNo(QStringLiteral("정말로 삭제하시겠습니까 ?")))
        return;
    const Info100 o = Orders[row];
    QString err;
    bool deleted = false;
    // After the statement runs the list is read again, so a removed line disappears from the grid.
    if (!DeleteOrderLine(Db::connection(), o.coop, o.mp_ymd, o.mp_no, o.mp_seq, &deleted, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    DispPlnt100();
}
