/*
 * Runs an administrator mode under a short-lived QCoreApplication, destroyed before the GUI
 * QApplication starts when RunAdminMode returns -1.
 */
#include "app/Program.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    {
        QCoreApplication core(argc, argv);
        const int rc = RunAdminMode(argc, argv);
        if (rc >= 0)
            return rc;
    }
    QApplication app(argc, argv);
    return RunProgram(app);
}
