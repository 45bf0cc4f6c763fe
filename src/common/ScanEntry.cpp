#include "common/ScanEntry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

ScanEntry::ScanEntry(QLineEdit *field) : QObject(field), m_field(field)
{
    setObjectName(field->objectName() + QStringLiteral("Scan"));
    field->installEventFilter(this);
}

bool ScanEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Taken here: the key goes neither to a default button nor to the field's own return handling.
            if (!k->isAutoRepeat())
                Q_EMIT scanned(m_field->text());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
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
    m_field->clear();
    m_field->setFocus();
}
