#pragma once
// Shared routines used by every screen.
#include <QColor>
#include <QSqlError>
#include <QString>

// Dates, weight cuts, lookups, running numbers, trace names.
#include "common/MPLIB_Routines.h"
// The label layout (LabelInfo, LoadLabelConfig, SaveLabelConfig) and the label routine (PrintLabel).
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"

class QWidget;

// The message box in its OK mode, two lines in their colours.
void ShowMsg(const QString &line1, const QColor &colour1, const QString &line2 = QString(),
             const QColor &colour2 = Qt::black);
// While one lives, a database failure of a known cause (server not reachable, database read-only) is shown once:
// the further steps of one operation (the rows of a settings save, the kinds of a transfer) fail alike and would
// only repeat the box.
class DbFailureShownOnce {
public:
    DbFailureShownOnce();
    ~DbFailureShownOnce();
    DbFailureShownOnce(const DbFailureShownOnce &) = delete;
    DbFailureShownOnce &operator=(const DbFailureShownOnce &) = delete;
    // A failure of a known cause was shown (or swallowed) since this object was made.
    bool knownFailure() const;
};

// The message box in its Yes/No mode; true only for Yes.
bool AskYesNo(const QString &line1, const QString &line2 = QString(), const QColor &colour1 = Qt::black,
              const QColor &colour2 = Qt::black);
// "자료오류!! 전산실로 문의바랍니다! -- [code]" (preceded by the table's name for inserts) with the engine's text.
QString DbErrorLine(const QString &code, const QString &table = QString());
void ShowDbError(const QString &code, const QSqlError &error, const QString &table = QString());
void ShowDbError(const QString &code, const QString &engineText, const QString &table = QString());
// While a save whose answer was lost waits for the database to answer again, the operator is told so and starts
// each next try with OK (the program sets it up at start).
void InstallDatabaseWait();

// A plain input box; masked boxes show what is typed as dots. False when cancelled.
bool InputQuery(const QString &title, const QString &prompt, QString &value, bool masked = false);

// Login lookups. On a failed statement the engine's text goes to *dbError (when given).
bool UserIdCheck(const QString &userId, QString *dbError = nullptr);
bool UserPwdCheck(const QString &userId, const QString &pswd, QString *dbError = nullptr);

// Kalvor.ini beside the program: written only when the file exists. A refused save is said to the operator
// ("설정파일을 저장하지 못했습니다." with the file and the reason) and answers false.
bool IniWriteString(const QString &section, const QString &key, const QString &value);
// Says a refused save of a settings file: the file and why.
void ShowIniSaveRefused(const QString &path, const QString &reason);
// Folders of the replay-file dialogs: kind 1 general, kind 2 military.
void ReadTextDir(int kind, QString &folder);
void WriteTextDir(int kind, const QString &folder);
