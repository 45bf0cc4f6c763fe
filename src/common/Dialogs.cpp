#include "common/Dialogs.h"

#include <QDialog>
#include <QQueue>
#include <QTimer>
#include <variant>

namespace {
using Entry = std::variant<QString, std::function<void(QDialog *)>>;
struct Script {
    bool active = false;
    QQueue<Entry> queue;
    QList<ShownDialog> shown;
};
Script &script()
{
    static Script s;
    return s;
}
}

void DialogScript::start()
{
    script() = Script{};
    script().active = true;
}

void DialogScript::stop() { script() = Script{}; }
bool DialogScript::active() { return script().active; }
void DialogScript::answer(const QString &a) { script().queue.enqueue(a); }
void DialogScript::act(std::function<void(QDialog *)> action) { script().queue.enqueue(std::move(action)); }
int DialogScript::pending() { return int(script().queue.size()); }
QList<ShownDialog> DialogScript::shown() { return script().shown; }
void DialogScript::clearShown() { script().shown.clear(); }

QStringList DialogScript::shownLines()
{
    QStringList out;
    for (const ShownDialog &d : script().shown)
        out += d.lines;
    return out;
}

int ExecModal(QDialog *dialog)
{
    Script &s = script();
    auto *sd = dynamic_cast<ScriptableDialog *>(dialog);
    if (!s.active)
        return dialog->exec();

    Entry entry;
    const bool have = !s.queue.isEmpty();
    if (have)
        entry = s.queue.dequeue();

    if (have && std::holds_alternative<std::function<void(QDialog *)>>(entry)) {
        auto action = std::get<std::function<void(QDialog *)>>(entry);
        QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
        const int rc = dialog->exec();
        ShownDialog rec = sd ? sd->describe() : ShownDialog{dialog->objectName(), dialog->windowTitle()};
        s.shown << rec;
        return rc;
    }

    if (!sd) {
        // Not scriptable and nothing scripted: show it and close it at once, so a test never hangs.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        const int rc = dialog->exec();
        s.shown << ShownDialog{dialog->objectName(), dialog->windowTitle()};
        return rc;
    }
    const QString answer = have ? std::get<QString>(entry) : sd->defaultScriptedAnswer();
    sd->applyScriptedAnswer(answer);
    s.shown << sd->describe();
    return dialog->result();
}
