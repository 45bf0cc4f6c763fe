#include "app/ScreenRegistry.h"
#include "app/MainF.h"
#include "common/NewLabelFormSetting.h"
#include "common/SetupF.h"
#include "common/SetupItem.h"
#include "deboning/General_StripF.h"
#include "deboning/OrderF.h"
#include "exchange/DownLoad.h"
#include "exchange/UpLoad.h"
#include "purchase/DataRead.h"
#include "purchase/DataRead_Import.h"
#include "purchase/MeatInChk.h"
#include "purchase/OutBuyForm.h"

#include <QApplication>

namespace {
// The open screen of that form name (the receiving screen a purchase list reports back to), or nullptr.
QWidget *openForm(const QString &formName)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == formName)
            return w;
    return nullptr;
}

template <class List>
ScreenEntry purchaseList(const char *name, const char *receiver)
{
    return {QString::fromLatin1(name), ScreenOpen::MdiChild, [receiver](QWidget *owner) -> QWidget * {
                auto *f = new List(owner);
                f->setReceiver(openForm(QString::fromLatin1(receiver)));
                return f;
            }};
}

QList<ScreenEntry> builtIn()
{
    return {
        screen<TfrmNewLabelFormSetting>("NEWLABELFORM", ScreenOpen::Modal),
        screen<TfrmSetupF>("SetupF", ScreenOpen::Modal),
        screen<TfrmSetupItem>("SetupItem", ScreenOpen::Modal),
        screen<TfrmCommDown>("DownLoad", ScreenOpen::Modal),
        screen<TfrmCommUp>("UpLoad", ScreenOpen::Modal),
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
        purchaseList<TfrmDataRead>("DataRead", "frmOutBuyForm"),
        purchaseList<TfrmDataRead_Import>("DataRead_Import", "frmOutBuyForm_Import"),
        screen<TfrmMeatInChk>("MeatInChk", ScreenOpen::MdiChild),
        {QStringLiteral("General_StripF"), ScreenOpen::MdiChild, [](QWidget *owner) -> QWidget * {
             auto *f = new TfrmGeneral_StripF(owner);
             if (auto *main = qobject_cast<TfrmMain *>(owner))
                 QObject::connect(f, &TfrmGeneral_StripF::openScreen, main, &TfrmMain::openDirect);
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
