/*
 * Puts up the program's two-line message box (mode "2" for messages, mode "1" for the question
 * whose answer "1" means yes) and formats database error lines. A depth-counted guard lets one
 * operation show each known database failure headline only once. The file also holds the login
 * lookups on plntuser, which set the shared UserId, UserName, Coop and LoginCoop, and the
 * settings-file writes. Every box goes through askBox, which publishes the dialog in FErrCMDlg
 * only while it runs modally.
 */
#include "common/MPLIB.h"
#include "common/DMF.h"
#include "common/ErrCMDlg.h"
#include "common/InputQuery.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

namespace {
// The answer is copied out of DlgAnswer before the dialog is deleted, and FErrCMDlg is cleared
// first so nothing reaches the dialog after it is freed.
QString askBox(const QString &mode, const QString &line1, const QColor &c1, const QString &line2, const QColor &c2)
{
    auto *box = new TFErrCMDlg(QApplication::activeWindow());
    FErrCMDlg = box;
    box->DlgMode = mode;
    box->setLine(box->pnMsg1, line1, c1);
    box->setLine(box->pnMsg2, line2, c2);
    ExecModal(box);
    const QString answer = box->DlgAnswer;
    FErrCMDlg = nullptr;
    delete box;
    return answer;
}
}

namespace {
// How many DbFailureShownOnce objects are alive; nested guards share the one list below.
int g_onceDepth = 0;
QStringList g_shownOnce;
}

DbFailureShownOnce::DbFailureShownOnce()
{
    // Only the outermost guard clears the list, so a nested guard keeps the headlines its
    // enclosing operation already showed.
    if (g_onceDepth++ == 0)
        g_shownOnce.clear();
}

DbFailureShownOnce::~DbFailureShownOnce()
{
    if (--g_onceDepth == 0)
        g_shownOnce.clear();
}

// Reads the shared list, so a nested guard also reports failures recorded before it was made.
bool DbFailureShownOnce::knownFailure() const { return !g_shownOnce.isEmpty(); }

void ShowMsg(const QString &line1, const QColor &colour1, const QString &line2, const QColor &colour2)
{
    // An engine's text whose cause is known is told in Korean, both lines (the first with the message's code);
    // the engine's own words go to the log.
    QString detail;
    // A non-empty headline means the engine's text has a known cause; detail then receives the
    // text shown on the second line.
    const QString headline = Db::failureHeadline(line2, &detail);
    if (!headline.isEmpty()) {
        qWarning().noquote() << "database:" << line1 << "--" << line2;
        // With no guard alive every known failure is shown; with one, a repeated headline is
        // logged but not shown.
        if (g_onceDepth > 0) {
            if (g_shownOnce.contains(headline))
                return;
            g_shownOnce << headline;
        }
        // Keeps the message's code tail: for "자료오류!! 전산실로 문의바랍니다! -- [0009]" the tail " -- [0009]"
        // is appended to the headline, which is always drawn in red.
        const qsizetype code = line1.lastIndexOf(QLatin1String(" -- ["));
        askBox(QStringLiteral("2"), code < 0 ? headline : headline + line1.mid(code), Qt::red, detail, colour2);
        return;
    }
    askBox(QStringLiteral("2"), line1, colour1, line2, colour2);
}

bool AskYesNo(const QString &line1, const QString &line2, const QColor &colour1, const QColor &colour2)
{
    return askBox(QStringLiteral("1"), line1, colour1, line2, colour2) == QLatin1String("1");
}

QString DbErrorLine(const QString &code, const QString &table)
{
    const QString line = QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [%1]").arg(code);
    // With table "plnt150" and code "0009" the line becomes "plnt150 자료오류!! 전산실로 문의바랍니다! --
    // [0009]".
    return table.isEmpty() ? line : table + QLatin1Char(' ') + line;
}

void ShowDbError(const QString &code, const QSqlError &error, const QString &table)
{
    ShowDbError(code, Db::errorText(error), table);
}

void ShowDbError(const QString &code, const QString &engineText, const QString &table)
{
    ShowMsg(DbErrorLine(code, table), Qt::black, engineText, Qt::black);
}

void InstallDatabaseWait()
{
    // Between the tries of a save whose commit's answer was lost: the box closes itself after a second (or at OK)
    // and the next try starts, so the save goes on by itself as soon as the server answers again.
    Db::setDatabaseWait([](const QString &) {
        auto *box = new TFErrCMDlg(QApplication::activeWindow());
        FErrCMDlg = box;
        box->DlgMode = QStringLiteral("2");
        box->setLine(box->pnMsg1, QStringLiteral("데이터베이스 연결이 끊겼습니다."), Qt::red);
        box->setLine(box->pnMsg2, QStringLiteral("저장되었는지 확인합니다. 서버가 다시 응답하면 저절로 계속합니다."),
                     Qt::black);
        // The timer is tied to the box, so if OK closes the box first, the timer's call is dropped
        // along with it.
        QTimer::singleShot(1000, box, &TFErrCMDlg::btnOkClick);
        ExecModal(box);
        FErrCMDlg = nullptr;
        delete box;
    });
}

bool InputQuery(const QString &title, const QString &prompt, QString &value, bool masked)
{
    TInputQueryDlg dlg(title, prompt, masked, QApplication::activeWindow());
    // value seeds the edit box and is left unchanged when the dialog is cancelled.
    dlg.edtValue->setText(value);
    if (ExecModal(&dlg) != QDialog::Accepted)
        return false;
    value = dlg.edtValue->text();
    return true;
}

bool UserIdCheck(const QString &userId, QString *dbError)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT user_id, user_nm FROM plntuser WHERE user_id = :user_id"));
    Db::bind(q, QStringLiteral(":user_id"), userId);
    bool found = false;
    // On a failed statement the previous UserId, UserName and Coop are kept, but LoginCoop is
    // still copied from Coop below.
    if (!Db::exec(q)) {
        if (dbError)
            *dbError = Db::failureText(q.lastError());
    } else if (q.next()) {
        UserId = q.value(0).toString();
        UserName = q.value(1).toString();
        // Coop is set to this fixed text, not read from the row.
        Coop = QStringLiteral("1859");
        found = true;
    } else {
        UserId.clear();
        UserName.clear();
        Coop.clear();
    }
    // LoginCoop follows Coop in every outcome: found, not found or failed.
    LoginCoop = Coop;
    return found;
}

bool UserPwdCheck(const QString &userId, const QString &pswd, QString *dbError)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT pswd FROM plntuser WHERE user_id = :user_id"));
    Db::bind(q, QStringLiteral(":user_id"), userId);
    if (!Db::exec(q)) {
        if (dbError)
            *dbError = Db::failureText(q.lastError());
        return false;
    }
    // False both for an unknown user and a wrong password; dbError is set only when the statement
    // itself failed.
    return q.next() && PasswordHash::verify(pswd, q.value(0).toString());
}

void ShowIniSaveRefused(const QString &path, const QString &reason)
{
    ShowMsg(QStringLiteral("설정파일을 저장하지 못했습니다."), Qt::red, path + QStringLiteral(": ") + reason, Qt::black);
}

bool IniWriteString(const QString &section, const QString &key, const QString &value)
{
    const QString path = ProgramIniPath();
    // A missing file counts as success and no file is created.
    if (!QFileInfo::exists(path))
        return true;
    IniFile ini(path);
    ini.writeString(section, key, value);
    if (ini.save())
        return true;
    ShowIniSaveRefused(path, ini.saveError());
    return false;
}

void ReadTextDir(int kind, QString &folder)
{
    const QString path = ProgramIniPath();
    // folder keeps its value when the file is missing or the kind is neither 1 nor 2.
    if (!QFileInfo::exists(path) || (kind != 1 && kind != 2))
        return;
    IniFile ini(path);
    folder = ini.readString(QStringLiteral("TEXT"), kind == 1 ? QStringLiteral("일반") : QStringLiteral("군납"));
}

void WriteTextDir(int kind, const QString &folder)
{
    if (kind != 1 && kind != 2)
        return;
    IniWriteString(QStringLiteral("TEXT"), kind == 1 ? QStringLiteral("일반") : QStringLiteral("군납"), folder);
}
