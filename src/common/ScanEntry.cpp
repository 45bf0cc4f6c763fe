#include "common/ScanEntry.h"
#include "common/MPLIB.h"
#include "common/Shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
QList<ScanEntry *> &liveEntries()
{
    static QList<ScanEntry *> entries;
    return entries;
}
int scansInHand = 0;  // scans whose handler is running (nested when a replay scans from a handler)

// The screen a widget belongs to: the MDI child form it sits in, else its window.
const QWidget *screenOf(const QWidget *w)
{
    while (w && !w->isWindow()) {
        const QWidget *parent = w->parentWidget();
        if (qobject_cast<const QMdiSubWindow *>(parent))
            return w;
        w = parent;
    }
    return w;
}
}

ScanEntry::ScanEntry(QLineEdit *field) : QObject(field), m_field(field)
{
    setObjectName(field->objectName() + QStringLiteral("Scan"));
    field->installEventFilter(this);
    // clear() keeps every typed and removed character for undo; an emptied field drops them.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            dropHistory();
    });
    liveEntries().append(this);
}

ScanEntry::~ScanEntry() { liveEntries().removeOne(this); }

bool ScanEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Taken here: the key goes neither to a default button nor to the field's own return handling.
            if (!k->isAutoRepeat()) {
                const QPointer<ScanEntry> self(this);
                ++scansInHand;
                Q_EMIT scanned(m_field->text());
                --scansInHand;
                if (self)
                    dropHistory();
            }
            return true;
        }
        if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void ScanEntry::dropHistory()
{
    if (!m_field->isUndoAvailable() && !m_field->isRedoAvailable())
        return;
    // setText() starts the line edit's undo history afresh; the text, cursor and selection stay as they were.
    const QString text = m_field->text();
    const int cursor = m_field->cursorPosition();
    const int selStart = m_field->selectionStart();
    const int selLength = m_field->selectionLength();
    m_field->setText(text);
    if (selLength > 0 && selStart == cursor)
        m_field->setSelection(selStart + selLength, -selLength);
    else if (selLength > 0)
        m_field->setSelection(selStart, selLength);
    else
        m_field->setCursorPosition(cursor);
}

void ScanEntry::type(QLineEdit *field, const QString &code)
{
    for (QChar c : code) {
        int key = Qt::Key_unknown;
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            key = c.toUpper().unicode();
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
    pressEnter(field);
}

void ScanEntry::enter(QLineEdit *field, const QString &code)
{
    field->setText(code);
    pressEnter(field);
}

void ScanEntry::pressEnter(QLineEdit *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &release);
}

void ScanEntry::reset()
{
    m_field->setText(QString());  // unlike clear(), keeps no undo history
    m_field->setFocus();
}

bool ScanEntry::scanScreenInFront()
{
    if (scansInHand > 0)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    const QWidget *screen = screenOf(focus);
    for (const ScanEntry *e : liveEntries()) {
        if (e->m_field->isVisible() && screenOf(e->m_field) == screen)
            return true;
    }
    return false;
}

void ScanEntry::refuseTypedScan()
{
    Shell::playErrorSound();
    ShowMsg(QStringLiteral("메시지창이 떠 있을 때 읽은 바코드는 받지 않았습니다."), Qt::black,
            QStringLiteral("다시 스캔하여 주십시오."), Qt::black);
}
