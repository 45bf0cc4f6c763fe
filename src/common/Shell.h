#pragma once
// What a work screen asks of the program's shell (src/app) without including it: a screen of the shell's table
// made by name, and the main form's sounds. The shell defines these.
class QString;
class QWidget;

namespace Shell {
// A new screen of that registered name, owned by owner; nullptr when this terminal has no such screen.
QWidget *createScreen(const QString &name, QWidget *owner);
// The main form's error and OK clips, played without waiting; nothing while there is no main form.
void playErrorSound();
void playOkSound();
}

#include <QVariantMap>

namespace Shell {
// Opens the registered modal screen of that name with the properties it reads, and waits until it closes. A
// screen this terminal does not have is answered with the not-built message; then false.
bool execScreen(const QString &name, QWidget *owner, const QVariantMap &properties = {});
}
