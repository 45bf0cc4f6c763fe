/*
 * Resolves the program folder, where a SetProgramDir override wins over the application's own
 * folder, and builds the Kalvor.ini paths beside it and in the working directory.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_programDir;
}

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    return QCoreApplication::applicationDirPath();
}

void SetProgramDir(const QString &dir) { g_programDir = dir; }

QString ProgramIniPath() { return QDir(ProgramDir()).filePath(QStringLiteral("Kalvor.ini")); }
QString WorkingIniPath() { return QDir::current().filePath(QStringLiteral("Kalvor.ini")); }
