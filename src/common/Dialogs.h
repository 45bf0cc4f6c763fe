#pragma once
// Every modal dialog of the program is shown through ExecModal. Tests switch on DialogScript: from then on
// no dialog blocks; each takes the next scripted answer (or its own default) and what it showed is recorded.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

struct ShownDialog {
    QString kind;          // the dialog's objectName ("FErrCMDlg", "frmCalcF", "InputQuery", ...)
    QString title;
    QStringList lines;     // texts the dialog showed (message lines, prompt)
    QList<QColor> colors;  // colour of each line, where the dialog colours them
    QString mode;          // e.g. "1" question / "2" notice for the message box
    QString answer;        // what the dialog answered
};

class ScriptableDialog {
public:
    virtual ~ScriptableDialog() = default;
    virtual ShownDialog describe() const = 0;
    // Gives the answer as the user would (for example "1" Yes, "2" No, a keypad text).
    virtual void applyScriptedAnswer(const QString &answer) = 0;
    // The answer given when a test scripted none.
    virtual QString defaultScriptedAnswer() const = 0;
};

namespace DialogScript {
// Answer that stands for "closed by its window close box".
inline const QString CloseBox = QStringLiteral("<close>");
// Answer that stands for Cancel on input boxes.
inline const QString Cancel = QStringLiteral("<cancel>");

void start();
void stop();
bool active();
// Queues the answer of the next dialog.
void answer(const QString &answer);
// Queues an action that drives the next dialog's widgets while it is really shown; it must close the dialog.
void act(std::function<void(QDialog *)> action);
int pending();
QList<ShownDialog> shown();
QStringList shownLines();   // every line of every dialog shown, in order
void clearShown();
}

// Shows a dialog modally (or answers it from the test script) and returns QDialog's result code. Over a scanning
// screen (ScanEntry::scanScreenInFront) no key presses one of the dialog's buttons, and keys typed into it outside
// its text fields are refused as a scan once it has closed.
int ExecModal(QDialog *dialog);
