/*
 * Opens a screen from the shell's table by name. Each given property is set on it under its
 * Latin-1 name, it runs modally when it is a QDialog, and it is deleted afterwards.
 */
#include "common/Shell.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"

#include <QDialog>
#include <QString>
#include <QWidget>

bool Shell::execScreen(const QString &name, QWidget *owner, const QVariantMap &properties)
{
    QWidget *w = createScreen(name, owner);
    if (!w) {
        ShowMsg(QStringLiteral("이 단말기에서는 아직 사용할 수 없는 화면입니다."), Qt::black, name);
        return false;
    }
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        w->setProperty(it.key().toLatin1().constData(), it.value());
    // A screen that is not a QDialog is made and deleted without being shown, and the call still
    // answers true.
    if (auto *d = qobject_cast<QDialog *>(w))
        ExecModal(d);
    delete w;
    return true;
}
