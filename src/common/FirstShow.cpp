/*
 * Maximises the screen's MDI subwindow once, before its first-show opening runs.
 */
#include "common/FirstShow.h"

#include <QMdiSubWindow>

bool FirstShow::shownMaximised(QWidget *screen)
{
    if (m_done)
        return false;
    if (auto *sw = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sw->showMaximized();
    return shown();
}
