/*
 * Saves and labels one cut piece from the station window, and registers RFID tags.
 * btnSavePrintClick checks the line, the picked order row and the weight, then closes the scale
 * port and calls udPieceSave. When a piece was stored it calls udLabelPrint and reloads the order
 * list, keeping the selected row. udPieceSave fills an ImportPieceInput from the listed row, from
 * Order and from the panels, and hands it to SaveImportPiece; it leaves LastPiece for the label
 * and LastConsumption for the next save. Tags read from the port or typed into TagNo_Panel both go
 * through udTagRegister.
 */
#include "cutting/CuttingStation.h"
#include "cutting/CuttingStationSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "common/RfidTag.h"
#include "common/Shell.h"
#include "common/TouchPanel.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>


using namespace CuttingStationSupport;

// Refusals come in this order: line "30" and the rib's lines "2" to "9" return with no message;
// every later refusal shows a message, and from the order check on also puts the focus back on the
// grid.
void TfrmCuttingStation::btnSavePrintClick()
{
    if (WorkLine == QLatin1String("30"))
        return;
    // Rib: lines "2" to "9" in character order (deboning, military lines) do not save.
    if (rib() && WorkLine >= QLatin1String("2") && WorkLine <= QLatin1String("9"))
        return;
    if (!rib() && (WorkLine == QLatin1String("22") || WorkLine == QLatin1String("23")) && !byProduct()) {
        ShowMsg(QStringLiteral("부산물 작업만 가능한 작업라인입니다."), Qt::black, QStringLiteral("부산물을 선택하여 주십시오."));
        return;
    }
    const int row = Rgrd->currentRow();
    // An empty item name or a row outside the order rows counts as no order picked; the message
    // tells a day without any orders apart from a day whose order was not picked.
    if (cell(row, cItemNm).trimmed().isEmpty() || row < 0 || row >= orderRows()) {
        if (Orders.isEmpty())
            ShowMsg(noOrderOfDayLine(edtMpYmd->date()), Qt::red, NoOrderOfDayLine2);
        else
            ShowMsg(NoOrderLine, Qt::red, NoOrderLine2);
        focusGrid();
        return;
    }
    const Weight weight = numberOr0(edtWt->text());
    if (weight <= Weight()) {
        ShowMsg(QStringLiteral("중량이 0입니다! "), Qt::red);
        focusGrid();
        return;
    }
    // The field holds the weight as taken; the window, the stock, the row and the barcode use it cut to 0.01 kg.
    const Weight cut = weight.cutTo10g();
    // With tracing on and no by-product, the cut weight may not exceed the number in
    // SubMealPanel's tooltip (0 when it holds none). The imported station always checks; the
    // others check only for items without '4' as second code character where governmentPurchase()
    // is false. A tooltip of 12.50 refuses a cut of 12.51.
    if (TraceUse == QLatin1String("Y") && !byProduct() && cut > numberOr0(SubMealPanel->toolTip()) &&
        (Station == CutStation::Imported || (Order.item_cd.mid(1, 1) != QLatin1String("4") && !governmentPurchase()))) {
        ShowMsg(QStringLiteral("스캔한 중량이 부족합니다! "), Qt::red, QStringLiteral("창고에서 더 가져오십시오."));
        focusGrid();
        return;
    }
    // The scale port is closed for the save and reopened below whatever the outcome, with the
    // weight field reset to 0 and the button enabled again.
    if (ComPortWt->Connected())
        ComPortWt->Close();
    btnSavePrint->setEnabled(false);

    if (udPieceSave(cut)) {
        udLabelPrint();
        // The order's state was set with the piece; one reload shows it. The selected order keeps its label trace
        // names across the reload.
        const QString traceCount = cell(row, cTraceCount), traceNames = cell(row, cTraceNames);
        DispPlnt100();
        selectRow(row);
        // The trace values read before the reload are put back only on the domestic station, and
        // only when the row still lies among the orders.
        if (Station == CutStation::Domestic && row < orderRows()) {
            Rgrd->item(row, cTraceCount)->setText(traceCount);
            Rgrd->item(row, cTraceNames)->setText(traceNames);
        }
        RgrdClick();
    }
    edtWt->setText(QStringLiteral("0"));
    if (!ComPortWt->Connected())
        ComPortWt->Open();
    btnSavePrint->setEnabled(true);
    focusGrid();
}

// Returns false, with a message already shown, when no order row is picked, when the trace names,
// stock sum or rib input class cannot be read, or when SaveImportPiece refuses; only a true result
// sets LastPiece.
bool TfrmCuttingStation::udPieceSave(Weight weight)
{
    const int row = Rgrd->currentRow();
    if (row < 0 || row >= orderRows())
        return false;
    const Info100 &listed = Orders[row];
    ImportPieceInput in;
    in.chopYmd = workYmd();
    in.chopNo = listed.mp_no;
    in.chopSeq = listed.mp_seq;
    in.orderItemCd = listed.item_cd;
    in.outputItemCd = listed.trans_itemcd;
    in.byProductCd = btn05_Item_Nm->toolTip().trimmed();
    in.orderClassCd = listed.class_cd;
    in.pumCd = Order.pum_cd;
    in.grade = Order.grade;
    in.base = numberOr0(pnBaseWt->text());
    in.tolerance = numberOr0(pnBaseWt_Over->text());
    in.baseMissing = BaseMissing;
    in.toleranceMissing = ToleranceMissing;
    in.weight = weight;
    in.screenMode = Mode;
    in.workl1 = workl1;
    in.workl2 = workl2;
    in.workl3 = workl3;
    in.iceCd = IceCd;
    in.lastConsumedClassCd = LastConsumption.firstClassCd();
    in.station = Station;
    // The order-state key comes from Order, while the listed row supplies the ordered and worked
    // weights whose state the save uses once the line reaches its ordered weight.
    in.orderState = PressOrderLine{Order.mp_ymd, Order.mp_no, Order.mp_seq, listed.weg_item, listed.work_qty};
    if (Station != CutStation::Imported) {
        in.orderMpYmd = listed.mp_ymd;
        in.ordered = listed.weg_item;
        in.byProductNm = btn05_Item_Nm->text();
        in.orderItemNm = listed.item_nm;
        in.orderLotYmdNo = listed.lot_ymd_no;
        // The order line's names as the stock rows carry them (the list holds the customer codes).
        // A read that fails stops the save before anything is stored or printed.
        QString err;
        if (!GetTraceNames(listed.mp_ymd, listed.mp_no, listed.mp_seq, in.orderButcherNm, in.orderGakongNm,
                           in.orderBuyCustNm, &err)) {
            ShowDbError(QStringLiteral("0003"), err);
            return false;
        }
        in.gradeUpper = GradeUpper == QLatin1String("YES");
        const bool pieceImported = listed.trans_itemcd.trimmed().mid(1, 1) == QLatin1String("4");
        // Stock is taken only for regular pieces of output items without '4' as second code
        // character where governmentPurchase() is false.
        const bool stocked = !byProduct() && !pieceImported && !governmentPurchase();
        // While the material is not known to be enough, the stock sum is read again and the state
        // recomputed against the base weight; a failed read stops the save.
        if (stocked && Material != MaterialState::Enough && TraceUse == QLatin1String("Y")) {
            const auto sum = showStockSum(true, false);
            if (!sum)
                return false;
            Material = MaterialStateFor(*sum, numberOr0(pnBaseWt->text()));
        }
        const CutTagContext c = cutContext();
        // Only with enough material and tracing not "N" does the piece take stock; otherwise
        // consumeFrom is not set here.
        if (stocked && Material == MaterialState::Enough && TraceUse != QLatin1String("N"))
            in.consumeFrom = CutStockScope(c, false, true);
        // Rib end by-products take their lot from the oldest matching '08' stock row, else from
        // the order's class code.
        if (rib() && byProduct() && in.byProductNm.contains(QStringLiteral("마구리"))) {
            const auto cls = RibInputClassCd(Db::connection(), CutStockScope(c, false, true), listed.class_cd, &err);
            if (!cls) {
                ShowDbError(QStringLiteral("0003"), err);
                return false;
            }
            in.inputClassCd = *cls;
        }
    }
    const ImportPieceContext ctx{Coop, WorkLine, UserId,
                                 TraceUse == QLatin1String("Y") && Station == CutStation::Imported};
    const ImportPieceOutcome out = SaveImportPiece(in, ctx, Db::connection());
    if (!out.ok) {
        ShowMsg(out.line1, out.colour1, out.line2, out.colour2);
        return false;
    }
    LastPiece = out.piece;
    // A piece that took no stock keeps the earlier consumption, whose first class code becomes
    // lastConsumedClassCd of the next save.
    if (!out.taken.empty())
        LastConsumption = out.taken;
    return true;
}

// Copies default to 1 when the count field holds no number. The domestic station lends the
// selected row's trace cache to the label lookup, and writes it back to the grid before the status
// is checked.
void TfrmCuttingStation::udLabelPrint()
{
    LoadLabelConfig();
    bool ok = false;
    int copies = edtPrnCnt->text().trimmed().toInt(&ok);
    if (!ok)
        copies = 1;
    const int row = Rgrd->currentRow();
    const bool cached = Station == CutStation::Domestic && row >= 0 && row < orderRows();
    OrderTraceCache trace;
    if (cached) {
        const Info100 &o = Orders[row];
        trace.coop = o.coop;
        trace.mpYmd = o.mp_ymd;
        trace.mpNo = o.mp_no;
        trace.mpSeq = o.mp_seq;
        trace.itemCd = o.item_cd.trimmed();
        trace.custCd = o.cust_cd;
        trace.ordered = o.weg_item;
        trace.count = cell(row, cTraceCount);
        trace.names = cell(row, cTraceNames);
    }
    const PieceLabel l = Station == CutStation::Imported
                             ? ImportPieceLabel(Db::connection(), LastPiece, copies)
                             : StationPieceLabel(Db::connection(), Station, LastPiece, copies, cached ? &trace : nullptr);
    if (cached) {
        Rgrd->item(row, cTraceCount)->setText(trace.count);
        Rgrd->item(row, cTraceNames)->setText(trace.names);
    }
    if (l.status != PieceLabel::Ok) {
        ShowMsg(l.line1, Qt::black, l.line2, Qt::black);
        return;
    }
    PrintLabel(l.values);
}

QString TfrmCuttingStation::stockCode() const
{
    const int row = Rgrd->currentRow();
    if (Station == CutStation::Imported)
        return ImportOriginCode(cell(row, cItemCd));
    return cell(row, cPumCd).trimmed();
}

// Domestic and rib tags go through RegisterCutTag, with a sound on the rib unless the tag was
// ignored; imported tags carry the day, the order item and the trace flag. The result is true only
// when the tag registered.
bool TfrmCuttingStation::udTagRegister(const QString &tagNo)
{
    if (Station != CutStation::Imported) {
        const TagRegistration r = RegisterCutTag(Db::connection(), cutContext(), tagNo);
        if (rib() && r.status != TagRegistration::Ignored)
            r.status == TagRegistration::Registered ? Shell::playOkSound() : Shell::playErrorSound();
        if (!r.line1.isEmpty())
            ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
        return r.status == TagRegistration::Registered;
    }
    ImportTagContext ctx;
    ctx.coop = Coop;
    ctx.workLine = WorkLine;
    ctx.userId = UserId;
    ctx.day = workYmd();
    ctx.orderItemCd = cell(Rgrd->currentRow(), cItemCd);
    ctx.traceUse = TraceUse == QLatin1String("Y");
    const TagRegistration r = RegisterImportTag(Db::connection(), ctx, tagNo);
    if (!r.line1.isEmpty())
        ShowMsg(r.line1, Qt::black, r.line2, Qt::black);
    return r.status == TagRegistration::Registered;
}

void TfrmCuttingStation::ComPortTAGRxChar()
{
    RfidPortRxChar(*ComPortTAG, [this](const QString &tag) { TagRead(tag); });
}

void TfrmCuttingStation::showTagPopup(const QString &tag)
{
    beep3();
    TagNo_Display->setText(tag);
    placePopup(TagNo_Display);
    PopupCount = 10;
    Timer1->start(3000);
}

// A repeat of LastTagNo is dropped. LastTagNo is set only when a registered tag opens a popup, so
// a refused tag can be read again; RfidRxBusy is cleared in both outcomes.
void TfrmCuttingStation::TagRead(const QString &tagNo)
{
    if (tagNo == LastTagNo)
        return;
    TagNo_Panel->setText(tagNo);
    if (udTagRegister(tagNo)) {
        DispMaterialWeight();
        RgrdClick();
        RfidRxBusy = false;
        if (!(TagNo_Display->isVisible() && TagNo_Display->text() == tagNo)) {
            showTagPopup(tagNo);
            LastTagNo = tagNo;
        }
    } else {
        RfidRxBusy = false;
    }
}

// Typed tags skip the LastTagNo check and never set it; the panel is cleared whether or not the
// tag registered.
void TfrmCuttingStation::TagNo_PanelKeyDown()
{
    const QString tag = TagNo_Panel->text().trimmed();
    if (udTagRegister(tag)) {
        DispMaterialWeight();
        RgrdClick();
        if (!(TagNo_Display->isVisible() && TagNo_Display->text() == tag))
            showTagPopup(tag);
    }
    TagNo_Panel->clear();  // the focus stays where the station put it
}
