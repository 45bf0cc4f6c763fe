#include "common/Dialogs.h"
#include "common/ScanEntry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QQueue>
#include <QTextEdit>
#include <QTimer>
#include <optional>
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

namespace {
int overScan = 0;  // dialogs open over a scanning screen, and their refusals in progress

// A field the dialog takes typed text in: its keys are typing, not answers.
bool takesText(const QWidget *w)
{
    if (!w)
        return false;
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QAbstractSpinBox *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return !e->isReadOnly();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    return false;
}

// While a dialog stands over a scanning screen, a barcode scanner may type into it. Keys that would press one of
// its buttons (Enter, Space) are dropped, so a scan never answers a question nobody read; other keys (its own
// letter keys, arrows, Escape) go on as usual. Whether anything was typed into the dialog outside its text fields
// is noted: that scan is refused once the dialog has closed.
class TypedKeyGuard : public QObject {
public:
    explicit TypedKeyGuard(QDialog *dialog) : m_dialog(dialog)
    {
        ++overScan;
        qApp->installEventFilter(this);
    }
    ~TypedKeyGuard() override
    {
        qApp->removeEventFilter(this);
        --overScan;
    }
    bool typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !m_dialog || (w != m_dialog && !m_dialog->isAncestorOf(w)) || takesText(w))
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        const bool pressesButton =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
        // A key the dialog's text field passed on (Enter after typing) was typed into that field.
        const bool intoField = takesText(m_dialog->focusWidget());
        const bool typedKey = pressesButton || (!k->text().isEmpty() && k->text().at(0).isPrint());
        if (type == QEvent::KeyPress && typedKey && !intoField)
            m_typed = true;
        if (!pressesButton)
            return false;
        if (type == QEvent::ShortcutOverride)
            k->accept();  // no shortcut takes the key either
        return true;
    }

private:
    QPointer<QDialog> m_dialog;
    bool m_typed = false;
};

// The dialog shown modally, or answered from the test script.
int runModal(QDialog *dialog)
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
}

int ExecModal(QDialog *dialog)
{
    // A dialog that holds a scan field of its own is a scanning screen itself.
    std::optional<TypedKeyGuard> guard;
    if (!dialog->findChild<ScanEntry *>() && (overScan > 0 || ScanEntry::scanScreenInFront()))
        guard.emplace(dialog);
    const int rc = runModal(dialog);
    if (guard && guard->typed()) {
        guard.reset();
        ++overScan;  // the refusal's own message stands over the scanning screen too
        ScanEntry::refuseTypedScan();
        --overScan;
    }
    return rc;
}
