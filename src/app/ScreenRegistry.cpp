/*
 * Builds the table of screens the main form can open and looks entries up by name. builtIn lists
 * every entry through the helpers screen, opening and purchaseList; table keeps one copy, built on
 * first use, that find, all, add and reset share. Shell::createScreen turns a name into a new
 * widget through find, so a name not in the table yields nullptr.
 */
#include "app/ScreenRegistry.h"
#include "app/MainF.h"
#include "common/NewLabelFormSetting.h"
#include "common/SetupF.h"
#include "common/SetupItem.h"
#include "common/Shell.h"
#include "cutting/InsertEdit.h"
#include "cutting/Piece_Read.h"
#include "cutting/RibSubMeal.h"
#include "cutting/Soldier_Piece.h"
#include "cutting/Soldier_Piece_Import.h"
#include "cutting/Soldier_Rib_Piece.h"
#include "cutting/SubMeal.h"
#include "deboning/ButList.h"
#include "deboning/CowFoot.h"
#include "deboning/General_Rib_StripF.h"
#include "deboning/General_StripF.h"
#include "deboning/OrderF.h"
#include "deboning/Order_Complete.h"
#include "deboning/Soldier_OrderF.h"
#include "deboning/Soldier_StripF.h"
#include "deboning/Strip_List.h"
#include "deboning/TagUseList.h"
#include "exchange/DownLoad.h"
#include "exchange/UpLoad.h"
#include "packing/DataTransform.h"
#include "packing/General_WholeSale.h"
#include "packing/Inventory.h"
#include "packing/NewDataTrans.h"
#include "packing/Soldier_Pack.h"
#include "packing/Soldier_Rib_Pack.h"
#include "packing/Soldier_WholeSale.h"
#include "purchase/DataRead.h"
#include "purchase/DataRead_Import.h"
#include "purchase/MeatInChk.h"
#include "purchase/OutBuyForm.h"
#include "purchase/OutBuyForm_Import.h"

#include <QApplication>

namespace {
// The open screen of that form name (the receiving screen a purchase list reports back to), or nullptr.
QWidget *openForm(const QString &formName)
{
    // Scans every widget of the application and returns the first whose object name matches.
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == formName)
            return w;
    return nullptr;
}

// The receiver is looked up each time the list is created, not when the entry is registered: a
// DataRead opened while frmOutBuyForm is open reports to it, otherwise it gets nullptr.
template <class List>
ScreenEntry purchaseList(const char *name, const char *receiver)
{
    return {QString::fromLatin1(name), ScreenOpen::MdiChild, [receiver](QWidget *owner) -> QWidget * {
                auto *f = new List(owner);
                f->setReceiver(openForm(QString::fromLatin1(receiver)));
                return f;
            }};
}

// A work screen that asks the main form to open other screens by name (its signal openScreen).
template <class T>
ScreenEntry opening(const char *name, void (TfrmMain::*open)(const QString &), ScreenOpen how = ScreenOpen::MdiChild)
{
    // The member pointer chooses how the screen's requests open: udLoadSubForm keeps the
    // three-window limit and bring-to-front, openDirect does not.
    return {QString::fromLatin1(name), how, [open](QWidget *owner) -> QWidget * {
                auto *f = new T(owner);
                // The signal is connected only when the owner is the main form; with any other
                // owner the screen's requests go nowhere.
                if (auto *main = qobject_cast<TfrmMain *>(owner))
                    QObject::connect(f, &T::openScreen, main, open);
                return f;
            }};
}

QList<ScreenEntry> builtIn()
{
    return {
        screen<TfrmNewLabelFormSetting>("NEWLABELFORM", ScreenOpen::Modal),
        screen<TfrmSetupF>("SetupF", ScreenOpen::Modal),
        screen<TfrmRibSubMeal>("RibSubMeal", ScreenOpen::Modal),
        screen<TfrmSetupItem>("SetupItem", ScreenOpen::Modal),
        screen<TfrmCommDown>("DownLoad", ScreenOpen::Modal),
        screen<TfrmCommUp>("UpLoad", ScreenOpen::Modal),
        screen<TfrmSoldier_Piece_Import>("Soldier_Piece_Import", ScreenOpen::MdiChild),
        screen<TfrmStrip_List>("Strip_List", ScreenOpen::MdiChild),
        screen<TfrmTagUseList>("TagUseList", ScreenOpen::MdiChild),
        opening<TfrmCowFoot>("CowFoot", &TfrmMain::openDirect, ScreenOpen::Modal),
        screen<TfrmSoldier_Piece>("Soldier_Piece", ScreenOpen::MdiChild),
        screen<TfrmSoldier_Rib_Piece>("Soldier_Rib_Piece", ScreenOpen::MdiChild),
        screen<TfrmButList>("ButList", ScreenOpen::Modal),
        screen<TfrmPiece_Read>("Piece_Read", ScreenOpen::Modal),
        screen<TfrmInsertEdit>("InsertEdit", ScreenOpen::Modal),
        screen<TfrmSubMeal>("SubMeal", ScreenOpen::Modal),
        opening<TfrmOrderF>("OrderF", &TfrmMain::udLoadSubForm),
        opening<TfrmOutBuyForm>("OutBuyForm", &TfrmMain::openDirect),
        opening<TfrmOutBuyForm_Import>("OutBuyForm_Import", &TfrmMain::openDirect),
        opening<TfrmOrder_Complete>("Order_Complete", &TfrmMain::openDirect),
        purchaseList<TfrmDataRead>("DataRead", "frmOutBuyForm"),
        purchaseList<TfrmDataRead_Import>("DataRead_Import", "frmOutBuyForm_Import"),
        screen<TfrmMeatInChk>("MeatInChk", ScreenOpen::MdiChild),
        opening<TfrmGeneral_StripF>("General_StripF", &TfrmMain::openDirect),
        opening<TfrmGeneral_Rib_StripF>("General_Rib_StripF", &TfrmMain::openDirect),
        opening<TfrmSoldier_OrderF>("Soldier_OrderF", &TfrmMain::udLoadSubForm),
        opening<TfrmSoldier_StripF>("Soldier_StripF", &TfrmMain::openDirect),
        screen<TfrmInventory>("Inventory", ScreenOpen::Modal),
        screen<TfrmNewDataTrans>("NewDataTrans", ScreenOpen::MdiChild),
        screen<TfrmSoldier_Pack>("Soldier_Pack", ScreenOpen::MdiChild),
        screen<TfrmSoldier_Rib_Pack>("Soldier_Rib_Pack", ScreenOpen::MdiChild),
        screen<TfrmSoldier_WholeSale>("Soldier_WholeSale", ScreenOpen::MdiChild),
        screen<TfrmGeneral_WholeSale>("General_WholeSale", ScreenOpen::MdiChild),
        screen<TfrmDataTransform>("DataTransform", ScreenOpen::Modal),
    };
}

QList<ScreenEntry> &table()
{
    // A function-local static, built from builtIn on the first call and shared by every later
    // call.
    static QList<ScreenEntry> t = builtIn();
    return t;
}
}

// Returns the first entry whose name matches without regard to case. The pointer points into the
// table, so a later add that appends, or reset, can invalidate it.
const ScreenEntry *ScreenRegistry::find(const QString &name)
{
    for (const ScreenEntry &e : table())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Returns a copy; changing it leaves the table as it is.
QList<ScreenEntry> ScreenRegistry::all() { return table(); }

// A name already present (without regard to case) is replaced in place and keeps its position; a
// new name goes to the end.
void ScreenRegistry::add(const ScreenEntry &entry)
{
    for (ScreenEntry &e : table())
        if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            e = entry;
            return;
        }
    table().append(entry);
}

// Rebuilds the table from builtIn, dropping every entry added or replaced since.
void ScreenRegistry::reset() { table() = builtIn(); }

QWidget *Shell::createScreen(const QString &name, QWidget *owner)
{
    const ScreenEntry *e = ScreenRegistry::find(name);
    // An unregistered name gives nullptr without calling any factory.
    return e ? e->create(owner) : nullptr;
}
