#pragma once
// The screens the main form can open. Adding a screen is one line in ScreenRegistry.cpp:
//     screen<TfrmOrderF>("OrderF", ScreenOpen::MdiChild),
// The name is the dispatcher's name (for the screens the menu opens directly: the class name without "Tfrm").
// A factory may also be a lambda that prepares the screen before it is shown.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

enum class ScreenOpen { MdiChild, Modal };

struct ScreenEntry {
    QString name;
    ScreenOpen how = ScreenOpen::MdiChild;
    std::function<QWidget *(QWidget *owner)> create;  // a Modal screen is a QDialog
};

template <class T>
ScreenEntry screen(const char *name, ScreenOpen how)
{
    return ScreenEntry{QString::fromLatin1(name), how, [](QWidget *owner) -> QWidget * { return new T(owner); }};
}

namespace ScreenRegistry {
// The entry of a name (compared without regard to case), or nullptr when the screen is not registered.
const ScreenEntry *find(const QString &name);
// Every registered screen, in the order of the table.
QList<ScreenEntry> all();
// Adds or replaces an entry (tests register stand-in screens).
void add(const ScreenEntry &entry);
// Back to the program's own table.
void reset();
}
