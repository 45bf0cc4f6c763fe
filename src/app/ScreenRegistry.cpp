#include "app/ScreenRegistry.h"
#include "common/Shell.h"
#include "app/MainF.h"
#include "common/NewLabelFormSetting.h"
#include "common/SetupF.h"
#include "common/SetupItem.h"
#include "cutting/InsertEdit.h"
#include "cutting/Piece_Read.h"
#include "cutting/Soldier_Piece.h"
#include "cutting/Soldier_Piece_Import.h"
#include "deboning/CowFoot.h"
#include "cutting/Soldier_Rib_Piece.h"
#include "cutting/SubMeal.h"
#include "deboning/ButList.h"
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
#include "purchase/OutBuyForm.h"
#include "purchase/OutBuyForm_Import.h"
#include "cutting/RibSubMeal.h"

namespace {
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
        {QStringLiteral("CowFoot"), ScreenOpen::Modal, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmCowFoot(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmCowFoot::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        screen<TfrmSoldier_Piece>("Soldier_Piece", ScreenOpen::MdiChild),
        screen<TfrmSoldier_Rib_Piece>("Soldier_Rib_Piece", ScreenOpen::MdiChild),
        screen<TfrmButList>("ButList", ScreenOpen::Modal),
        screen<TfrmPiece_Read>("Piece_Read", ScreenOpen::Modal),
        screen<TfrmInsertEdit>("InsertEdit", ScreenOpen::Modal),
        screen<TfrmSubMeal>("SubMeal", ScreenOpen::Modal),
        {QStringLiteral("OrderF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmOrderF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmOrderF::openScreen, main, &TfrmMain::udLoadSubForm);
             return f;
         }},
        {QStringLiteral("OutBuyForm"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmOutBuyForm(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmOutBuyForm::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        {QStringLiteral("OutBuyForm_Import"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmOutBuyForm_Import(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmOutBuyForm_Import::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        {QStringLiteral("Order_Complete"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmOrder_Complete(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmOrder_Complete::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        {QStringLiteral("General_StripF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmGeneral_StripF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmGeneral_StripF::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        {QStringLiteral("General_Rib_StripF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmGeneral_Rib_StripF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmGeneral_Rib_StripF::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
        {QStringLiteral("Soldier_OrderF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmSoldier_OrderF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmSoldier_OrderF::openScreen, main, &TfrmMain::udLoadSubForm);
             return f;
         }},
        {QStringLiteral("Soldier_StripF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmSoldier_StripF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmSoldier_StripF::openScreen, main, &TfrmMain::openDirect);
             return f;
         }},
    };
}

QList<ScreenEntry> &table()
{
    static QList<ScreenEntry> t = builtIn();
    return t;
}
}

const ScreenEntry *ScreenRegistry::find(const QString &name)
{
    for (const ScreenEntry &e : table())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QList<ScreenEntry> ScreenRegistry::all() { return table(); }

void ScreenRegistry::add(const ScreenEntry &entry)
{
    for (ScreenEntry &e : table())
        if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            e = entry;
            return;
        }
    table().append(entry);
}

void ScreenRegistry::reset() { table() = builtIn(); }

QWidget *Shell::createScreen(const QString &name, QWidget *owner)
{
    const ScreenEntry *e = ScreenRegistry::find(name);
    return e ? e->create(owner) : nullptr;
}
