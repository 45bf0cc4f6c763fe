/*
 * Closes a screen through its enclosing MDI subwindow when it has one.
 */
#include "common/ClosingQuestion.h"

#include <QMdiSubWindow>

void CloseScreenWindow(QWidget *screen)
{
    if (auto *sw = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sw->close();
    else
        screen->close();
}
