// The deboning station's categories and item grid, the counts and weights it shows, and the save of one part.
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/GradBtn.h"
#include "common/GridCells.h"
#include "common/MPLIB.h"
#include "deboning/DeboningStation.h"
#include "deboning/PartLabel.h"
#include "deboning/RibStation.h"
#include "deboning/SoldierStation.h"
#include "deboning/StationDevices.h"
#include "deboning/StationWidgets.h"
#include "platform/SerialPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {
const QColor Violet(0x80, 0x00, 0xFF);  // $FF0080

using GridCells::thousands;
using namespace StationWidgets;

// The keypad's answer; empty when cancelled.
QString keypadText(QWidget *owner)
{
    // RunKeypad answers the literal "Cancel" when cancelled. Mapping that to an empty string lets
    // each caller here test isEmpty() alone, so an empty answer and a cancel are both ignored.
    const QString r = RunKeypad(owner);
    return r == QLatin1String("Cancel") ? QString() : r;
}
}

// --- Categories and the item grid -------------------------------------------------------------------------------

void TfrmDeboningStation::LoadCategoryButtons()
{
    // Only the first button's caption depends on the order's nm_cost: "11" and "41" each get their
    // own caption, and any other value leaves the caption as it stands.
    QPushButton *first = btnCategory[0];
    if (LoadedOrder.nm_cost == QLatin1String("11"))
        first->setText(QStringLiteral("한우특정육"));
    else if (LoadedOrder.nm_cost == QLatin1String("41"))
        first->setText(QStringLiteral("육우특정육"));
    const bool general = Station == PartStation::General;
    // Every station but the general one reads the '2' row with the soldier layout, so the rib
    // station takes the military path below.
    const CategoryBar bar = general ? ReadCategoryBar(QStringLiteral("1"), GeneralCategoryLeft)
                                    : ReadCategoryBar(QStringLiteral("2"), SoldierCategoryLeft);
    if (general) {
        // Without rows (or when they cannot be read) every button is enabled in its default place.
        for (int n = 0; n < 5; ++n) {
            QPushButton *b = btnCategory[size_t(n)];
            // Failed and Defaulted both count as showing every button. Only a FromRow bar can hide
            // one, and nothing in this method shows it again.
            const bool shows = bar.state != CategoryBar::FromRow || bar.shows[n];
            b->setEnabled(shows);
            if (!shows)
                b->setVisible(false);
            // With FromRow the shown buttons sit packed from the left and the hidden ones keep
            // their GeneralCategoryLeft place; otherwise every button takes its default place.
            b->move(bar.left[n], b->y());
        }
    } else if (bar.state != CategoryBar::Failed) {
        // Military: the default row shows only 군납, at the left; a failure leaves the buttons as they were.
        for (int n = 0; n < 5; ++n) {
            QPushButton *b = btnCategory[size_t(n)];
            const bool defaulted = bar.state == CategoryBar::Defaulted;
            // A Defaulted bar's shows are all false, so that case is decided by index alone: only
            // index 1, button 2, stays visible, and it moves to x 2.
            b->setVisible(defaulted ? n == 1 : bar.shows[n]);
            b->move(defaulted && n == 1 ? 2 : bar.left[n], b->y());
        }
    }
    // The first button shown is pressed (military: its items are loaded).
    for (int n = 0; n < 5; ++n) {
        QPushButton *b = btnCategory[size_t(n)];
        if (!b->isVisibleTo(this))
            continue;
        if (general)
            b->setChecked(true);
        else
            btn01Click(n + 1);
        return;
    }
}

int TfrmDeboningStation::pressedCategory() const
{
    // Only buttons 1 to 4 are tested; when none of them is checked, whether or not button 5 is,
    // the answer is category 5.
    for (int n = 0; n < 4; ++n)
        if (btnCategory[size_t(n)]->isChecked())
            return n + 1;
    return 5;
}

void TfrmDeboningStation::btn01Click(int category)
{
    if (Station != PartStation::General) {
        loadItems(category);
        return;
    }
    // The category is 1-based, so it must be 1 to 5 to index btnCategory.
    btnCategory[size_t(category - 1)]->setChecked(true);
    // btnColdClick skips its grid reload while m_reloadAllowed is false. The flag stays down from
    // the storage change until this method's own reload and colouring are done.
    m_reloadAllowed = false;
    // Category 4 switches storage to frozen ('2') and every other category to chilled ('1') before
    // the grid is filled, so the storage filter works on the new kind.
    udColdChange(category == 4 ? QStringLiteral("2") : QStringLiteral("1"));
    LoadItemGrid();
    setSelectionColour();
    m_reloadAllowed = true;
}

void TfrmDeboningStation::LoadItemGrid() { loadItems(pressedCategory()); }

QList<ItemCell> TfrmDeboningStation::keptItems(const QList<ItemCell> &items) const
{
    switch (Station) {
    case PartStation::General:
        // Military, and any value not listed, falls through to the soldier filter after the
        // switch, which takes no storage kind.
        return FilterItems(items, LoadedOrder.grade_nm, IceCd);
    case PartStation::Rib:
        return FilterRibItems(items, LoadedOrder.grade_nm, IceCd, Soldier_Chk->isChecked());
    case PartStation::Military:
        break;
    }
    return FilterSoldierItems(items, LoadedOrder.grade_nm);
}

void TfrmDeboningStation::loadItems(int category)
{
    // When btn02 exists it alone is checked and marked, whatever category is loaded. Otherwise the
    // matching button is checked and marked and the other four are unmarked.
    if (btn02) {
        btn02->setChecked(true);
        markCategoryButton(btn02, true);
    } else {
        for (int n = 0; n < 5; ++n) {
            QPushButton *b = btnCategory[size_t(n)];
            if (n == category - 1)
                b->setChecked(true);
            markCategoryButton(b, n == category - 1);
        }
    }
    QList<ItemCell> items;
    QString err;
    // The last argument lets category 5 also list mappings without a group, except at the military
    // station.
    if (!ReadCategoryItems(LoadedOrder.item_cd, category, &items, &err, Station != PartStation::Military)) {
        // On a read failure the grid and Items are emptied, so currentItem() finds no stale cell.
        clearGrid();
        ShowDbError(QStringLiteral("0002"), err);
        return;
    }
    fillItemGrid(SRg, GridCols, GridRows, Items, keptItems(items), LoadedOrder.grade_nm);
    // Code, name, tare, count and storage are refreshed from whatever cell the freshly filled grid
    // has current.
    SRgClick();
}

void TfrmDeboningStation::clearGrid()
{
    Items.clear();
    clearItemGrid(SRg);
}

ItemCell TfrmDeboningStation::currentItem() const { return StationWidgets::currentItem(SRg, GridCols, GridRows, Items); }

void TfrmDeboningStation::SRgClick()
{
    btnSavePrint->setEnabled(true);
    const ItemCell cell = currentItem();
    // The general station shows the item's whole name, the others the name the cell shows.
    const QTableWidgetItem *shown = SRg->currentItem();
    // For the other stations the name is the cell's shown text. It is empty when the cell has no
    // code or the grid has no current cell.
    const QString name = Station == PartStation::General ? cell.name
                         : cell.code.isEmpty() || !shown  ? QString()
                                                          : shown->text();
    edtItemCd->setText(cell.code);
    edtItemNm->setText(name);
    // The military station stops once code and name are set; tare, count and storage are not
    // refreshed there.
    if (Station == PartStation::Military)
        return;
    LoadItemInfo(cell.code);
    ShowPieceCount();
    if (Station == PartStation::General) {
        setSelectionColour();
        return;
    }
    // Rib: the trade follows the item; a change of it refills the grid.
    const bool military = name.contains(QStringLiteral("군납"));
    if (military != Soldier_Chk->isChecked()) {
        setMilitary(military);
        btn01Click(RibCategory);
        return;
    }
    showStorage();
    TagNo_Edit->setFocus();
}

void TfrmDeboningStation::setMilitary(bool military)
{
    if (military)
        Soldier_Chk->setChecked(true);
    else
        General_Chk->setChecked(true);
}

void TfrmDeboningStation::General_ChkClick()
{
    // The grid reloads only while btn02 is enabled; focus returns to the tag field either way.
    if (btn02->isEnabled())
        btn01Click(RibCategory);
    TagNo_Edit->setFocus();
}

// --- Counts and weights shown -----------------------------------------------------------------------------------

void TfrmDeboningStation::LoadItemInfo(const QString &itemCd)
{
    int prodNo = 0;
    Weight tare;
    bool found = false;
    QString err;
    // A failed read shows error 0003. An item with no applicable row leaves both panels as they
    // were, so the previous item's values stay.
    if (!ReadItemInfo(itemCd, &prodNo, &tare, &found, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        return;
    }
    if (!found)
        return;
    ProdNo_Panel->setText(QString::number(prodNo));
    // The tare is shown with two decimals, right-justified to five characters, so 0.3 kg reads "
    // 0.30".
    PeeWet_Panel->setText(tare.toString(2).rightJustified(5, QLatin1Char(' ')));
}

bool TfrmDeboningStation::ShowPieceCount()
{
    int count = 0;
    QString err;
    // The rib station counts the carcass's rib parts, passing the order's class_cd by pointer. The
    // others count valid parts of the item in the code field.
    const bool read = Station == PartStation::Rib
                          ? CountRibParts(LoadedOrder, Coop, &LoadedOrder.class_cd, &count, &err)
                          : CountPieces(LoadedOrder, Coop, edtItemCd->text().trimmed(), &count, &err);
    // The false return lets checkSave stop a save when the count could not be read.
    if (!read) {
        ShowDbError(QStringLiteral("0003"), err);
        return false;
    }
    ProductNo_Panel->setText(QString::number(count));
    return true;
}

int TfrmDeboningStation::CountRibPieces()
{
    int count = 0;
    QString err;
    if (!CountRibParts(LoadedOrder, Coop, nullptr, &count, &err)) {
        ShowDbError(QStringLiteral("0003"), err);
        // -1 marks a failed read, distinct from a zero count, and checkSave treats it as an error.
        return -1;
    }
    return count;
}

void TfrmDeboningStation::ShowWorkWeight()
{
    Weight worked;
    QString err;
    if (!ReadWorkedWeight(LoadedOrder, Coop, &worked, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    // LoadedOrder.work_qty is kept in step with the panel, so code reading the order afterwards
    // sees the refreshed worked weight.
    LoadedOrder.work_qty = worked;
    work_wt->setText(thousands(worked.toString(2)));
}

void TfrmDeboningStation::ShowOrderTotals()
{
    Weight worked;
    int count = 0;
    QString err;
    // One read gives both the line's worked weight and this carcass's count of the item in the
    // code field.
    if (!ReadOrderTotals(LoadedOrder, Coop, edtItemCd->text().trimmed(), &worked, &count, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    LoadedOrder.work_qty = worked;
    work_wt->setText(thousands(worked.toString(2)));
    ProductNo_Panel->setText(QString::number(count));
}

void TfrmDeboningStation::ShowLotWeight()
{
    Weight w;
    QString err;
    if (!ReadLotWeight(LoadedOrder, Coop, &w, &err)) {
        ShowDbError(QStringLiteral("0009"), err);
        return;
    }
    work_qty_Panel->setText(thousands(w.toString(2)));
}

// --- Storage kind -----------------------------------------------------------------------------------------------

void TfrmDeboningStation::udColdChange(const QString &kind)
{
    // Any kind other than "2" becomes chilled "1", so IceCd set here holds only these two values.
    IceCd = kind == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    btnCold->setText(IceCd == QLatin1String("1") ? QStringLiteral("냉장") : QStringLiteral("냉동"));
}

// The grid's selection in the storage kind's colour (general: the storage panel too).
void TfrmDeboningStation::setSelectionColour()
{
    // Chilled selects in Violet and frozen in red. The sheet replaces the grid's whole style sheet
    // each time.
    const QColor c = IceCd == QLatin1String("1") ? Violet : QColor(Qt::red);
    SRg->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: %1; color: white; }").arg(c.name()));
    if (Station != PartStation::General)
        return;
    QPalette p = pnCold->palette();
    p.setColor(QPalette::Window, c);
    pnCold->setPalette(p);
}

// Rib: the storage button's caption and look follow the kind.
void TfrmDeboningStation::showStorage()
{
    const bool chilled = IceCd == QLatin1String("1");
    btnCold->setText(chilled ? QStringLiteral("냉장") : QStringLiteral("냉동"));
    // Chilled shows a flat button with red text, frozen a raised one with black text.
    btnCold->setFlat(chilled);
    btnCold->setStyleSheet(chilled ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    setSelectionColour();
}

void TfrmDeboningStation::btnColdClick()
{
    // The kind toggles: "1" becomes "2", and anything else, an empty IceCd included, becomes "1".
    const QString other = IceCd == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
    if (Station == PartStation::General) {
        udColdChange(other);
        // The general station reloads only outside btn01Click's storage change. The rib station
        // sets IceCd directly and reloads only once m_activated is set and while btn02 is enabled.
        if (m_reloadAllowed)
            LoadItemGrid();
        setSelectionColour();
        return;
    }
    IceCd = other;
    showStorage();
    if (m_activated && btn02->isEnabled())
        btn01Click(RibCategory);
    TagNo_Edit->setFocus();
}

// --- Weight, copies, save ---------------------------------------------------------------------------------------

void TfrmDeboningStation::weightToMinusTare()
{
    const auto tare = Weight::parse(PeeWet_Panel->text());
    // The field restarts at zero less the tare, so with a tare of 0.30 it reads -0.30. A tare
    // panel that does not parse counts as zero.
    edtWt->setText((Weight() - (tare ? *tare : Weight())).toString(2));
}

void TfrmDeboningStation::setWeight(Weight taken)
{
    // The field holds what is saved: the weight cut to 0.01 kg.
    const Weight w = taken.cutTo10g();
    edtWt->setText(w.toString(2));
    edtWt_Panel->setText(thousands(w.toString(2)));
}

void TfrmDeboningStation::btWtClick()
{
    const QString r = keypadText(this);
    if (r.isEmpty())
        return;
    // A reply that parseTaken rejects is dropped without a message.
    const auto w = Weight::parseTaken(r);
    if (!w)
        return;
    // The military station keeps the typed weight as it is. The others subtract the panel's tare,
    // e.g. 12.34 typed with a tare of 0.30 gives 12.04.
    if (Station == PartStation::Military) {
        setWeight(*w);
        return;
    }
    const auto tare = Weight::parse(PeeWet_Panel->text());
    edtWt->setText((*w - (tare ? *tare : Weight())).cutTo10g().toString(2));
}

void TfrmDeboningStation::btnPrnCntClick()
{
    const QString r = keypadText(this);
    if (!r.isEmpty())
        edtPrnCnt->setText(r);
}

void TfrmDeboningStation::ProdNo_PanelClick()
{
    const QString r = keypadText(this);
    if (!r.isEmpty())
        ProdNo_Panel->setText(r);
}

std::optional<Weight> TfrmDeboningStation::checkSave()
{
    // Each refusal through this lambda shows its text in red and, at the rib station, puts focus
    // back on the tag field. The other stops below show their own messages and leave focus alone.
    const auto refuse = [this](const QString &text) -> std::optional<Weight> {
        ShowMsg(text, Qt::red);
        if (Station == PartStation::Rib)
            TagNo_Edit->setFocus();
        return std::nullopt;
    };
    if (Station == PartStation::Rib) {
        // The rib count is checked first. A carcass that already has two rib pieces is refused
        // before name or weight are looked at; a failed count gives the error message instead.
        const int pieces = CountRibPieces();
        if (pieces < 0) {
            ShowMsg(QStringLiteral("오류가 발생하였습니다."), Qt::red, QStringLiteral("프로그램 종료 후에 다시하여 보십시오."),
                    Qt::black);
            return std::nullopt;
        }
        if (pieces >= 2) {
            ShowMsg(QStringLiteral("생산량을 완료 하였습니다."), Qt::red, QStringLiteral("더 이상 생산 할 수 없습니다."),
                    Qt::black);
            return std::nullopt;
        }
        if (edtItemNm->text().contains(QStringLiteral("마구리")))
            return refuse(QStringLiteral("갈비를 선택하여 주십시오. "));
    }
    if (Station == PartStation::Military) {
        const TCurrentOrder &o = LoadedOrder;
        QString workYn, err;
        bool found = false;
        // The military station needs the order line's work_yn to be "P"; a missing line or any
        // other value stops the save.
        if (!ReadOrderState(Coop, o.mp_ymd, o.mp_no, o.mp_seq, &workYn, &found, &err)) {
            ShowDbError(QStringLiteral("0001"), err);
            return std::nullopt;
        }
        if (!found) {
            ShowMsg(QStringLiteral("자료가 없습니다."), Qt::black);
            return std::nullopt;
        }
        if (workYn != QLatin1String("P")) {
            ShowMsg(QStringLiteral("현재 선택한 품목에 대해서 작업을 할 수 없습니다."), Qt::red,
                    QStringLiteral("다른 LOT번호를 선택하여 주십시오."), Qt::red);
            return std::nullopt;
        }
        const QString tag = TagNo_Edit->text().trimmed();
        if (tag.isEmpty())
            return refuse(QStringLiteral("사용할 TAG를 읽어주십시오. "));
        if (!IsTagNumber(tag)) {
            // Whatever filled the field, a crate is filed only under a 13-digit TAG number.
            ShowMsg(QStringLiteral("TAG번호가 13자리 숫자가 아닙니다."), Qt::red, QStringLiteral("TAG를 다시 읽어주십시오."),
                    Qt::black);
            // The field is cleared so the next read starts empty.
            TagNo_Edit->clear();
            return std::nullopt;
        }
    }
    const QString name = edtItemNm->text();
    // The general station refuses only an empty name; the others also refuse a name of spaces.
    if (Station == PartStation::General ? name.isEmpty() : name.trimmed().isEmpty())
        return refuse(QStringLiteral("선택한 품명이 없습니다. "));
    const auto typed = Weight::parse(edtWt->text());
    // A weight that does not parse, is zero or is negative is refused. The field reset to zero
    // less the tare is negative whenever the tare is above zero.
    if (!typed || *typed <= Weight())
        return refuse(QStringLiteral("중량이 0입니다! "));
    if (Station == PartStation::General) {
        // The count of valid parts, as it stands now; a count that could not be read stops the save.
        if (!ShowPieceCount())
            return std::nullopt;
        // A limit of 0, or a panel that does not parse, means no limit. With a limit of 2 and a
        // count of 2 the save stops.
        const int limit = intOf(ProdNo_Panel->text(), 0);
        if (limit > 0 && intOf(ProductNo_Panel->text(), 0) >= limit) {
            ShowMsg(QStringLiteral("생산량을 완료 하였습니다."), Qt::red, QStringLiteral("더 이상 생산 할 수 없습니다."),
                    Qt::black);
            return std::nullopt;
        }
    }
    // Military: the TAG is checked again at the save, however it came into the field.
    if (Station == PartStation::Military && CheckTagInUse(TagNo_Edit->text().trimmed())) {
        TagNo_Edit->clear();
        return std::nullopt;
    }
    // The weight returned is uncut; btnSavePrintClick cuts it to 0.01 kg.
    return typed;
}

void TfrmDeboningStation::btnSavePrintClick()
{
    const auto typed = checkSave();
    if (!typed)
        return;
    const bool general = Station == PartStation::General, military = Station == PartStation::Military;
    // Non-general stations fetch the next sequence before storing; the general station takes it
    // from Data_Insert.
    if (!general) {
        // A sequence that could not be read stops the save before anything is stored or printed.
        const std::optional<int> next = udReadBillSeq(Coop, workYmd());
        if (!next)
            return;
        edtBillSeq1->setText(QString::number(*next));
    }
    // The scale port stays closed until the fields are reset below, so no reading can reach them
    // during the save. The save button stays disabled over the same stretch.
    if (ComPortWt->Connected())
        ComPortWt->Close();
    btnSavePrint->setEnabled(false);

    PartInput in;
    in.station = Station;
    in.workYmd = workYmd();
    in.billNo = intOf(edtBillNo->text(), 0);
    in.itemCd = edtItemCd->text();
    in.itemName = edtItemNm->text();
    in.weight = typed->cutTo10g();
    in.iceCd = IceCd;
    if (general)
        in.boneDown = btnCategory[3]->isChecked();
    if (General_Chk)
        in.generalChk = General_Chk->isChecked();
    if (military)
        in.tagNo = TagNo_Edit->text().trimmed();
    const PartContext ctx{Coop, WorkLine, UserId, LotMidGrade, LoadedOrder};
    int seq = 0;
    // The save reads the sequence under its lock; the next one shown is the one after it.
    const bool saved = Data_Insert(in, ctx, military ? nullptr : &LastPart, &seq);
    if (saved) {
        switch (Station) {
        case PartStation::General:
            edtBillSeq1->setText(QString::number(seq));
            ShowOrderTotals();
            // The copy count comes from its field, with 1 as intOf's fallback.
            BarCode_Print1(LastPart, PartLabelCaller::General, intOf(edtPrnCnt->text(), 1));
            break;
        case PartStation::Rib:
            // The tag that loaded the carcass, not a number typed into the field since.
            CloseTag(m_loadedTag);
            BarCode_Print1(LastPart, PartLabelCaller::Rib, intOf(edtPrnCnt->text(), 1));
            // The carcass is cleared only after the label is printed from LastPart.
            ClearCarcass();
            break;
        case PartStation::Military:
            ShowLotWeight();
            break;
        }
    }
    // The weight field is reset whether or not the save went through. The general station resets
    // it to zero less the tare, military through setWeight so both of its weight fields read zero,
    // and rib to "0".
    if (general)
        weightToMinusTare();
    else if (military)
        setWeight(Weight());
    else
        edtWt->setText(QStringLiteral("0"));
    if (!ComPortWt->Connected())
        ComPortWt->Open();
    if (military)
        TagNo_Edit->clear();
    // After a general save the next sequence is the saved one plus one. Otherwise it is read
    // afresh, and a failed general save also refreshes the piece count.
    if (general && saved) {
        edtBillSeq1->setText(QString::number(seq + 1));
    } else {
        edtBillSeq1->setText(QString::number(udGetBillSeq(Coop, workYmd())));
        if (general)
            ShowPieceCount();
    }
    btnSavePrint->setEnabled(true);
    // Rib: the tag field is cleared and focused for the next carcass, whether or not the save went
    // through.
    if (Station == PartStation::Rib) {
        TagNo_Edit->clear();
        TagNo_Edit->setFocus();
    }
}
