#include "app/ScreenRegistry.h"
#include "common/NewLabelFormSetting.h"

namespace {
QList<ScreenEntry> builtIn()
{
    return {
        screen<TfrmNewLabelFormSetting>("NEWLABELFORM", ScreenOpen::Modal),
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
