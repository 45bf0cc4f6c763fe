#pragma once
// The program's main block and its administrator's command-line modes.
class QApplication;
class QCoreApplication;
class QString;
class IniFile;
#include <memory>

// Runs the terminal program; returns the exit code. A second copy on the same PC ends at once, silently.
int RunProgram(QApplication &app);

// "--add-user ID NAME": creates or replaces a user; the password is read from the terminal without echo.
// "--first-user": when the database has no user yet, asks for the first one on the terminal.
// "--help": prints the modes. Returns -1 when there is no argument or only Qt's own options (one dash) follow;
// any other argument is refused with the modes' text (2).
int RunAdminMode(int argc, char **argv);

// A password the login keypad can type: digits only, not empty.
bool IsKeypadPassword(const QString &password);
const char *UsageText();
// The first settings file the program reads (Kalvor.ini in the working folder and beside the program, CONFIG.INI,
// tmax.env) that exists but cannot be read whole, or a work line of Kalvor.ini that is no work line, as
// "path: reason"; empty when all can be read or are missing. Each file is read once (the program folder's Kalvor.ini
// is the working folder's when started there); *kalvorIni, when asked, receives the working folder's Kalvor.ini as
// read, for the data module.
QString UnreadableSettingsFile(std::unique_ptr<IniFile> *kalvorIni = nullptr);
// Qt's own dialogs and buttons (Yes/No, OK, Cancel, file dialogs) speak Korean (Debian qt6-translations-l10n).
void InstallKoreanTranslations(QCoreApplication &app);
