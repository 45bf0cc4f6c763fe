#pragma once
#include <QString>

// Folder of the program file (Kalvor.ini, CONFIG.INI and tmax.env live beside it).
QString ProgramDir();
// Tests point the program folder elsewhere; an empty path restores the real one.
void SetProgramDir(const QString &dir);
// Kalvor.ini beside the program, and in the current working directory.
QString ProgramIniPath();
QString WorkingIniPath();
