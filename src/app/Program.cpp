/*
 * Starts the terminal program and runs the administrator's command-line modes. RunProgram takes a
 * lock file, installs the Korean translations, refuses to start when a settings file exists but
 * cannot be read, then creates the data module, the main form and the input box, runs the event
 * loop and deletes them afterwards. RunAdminMode handles --help, --add-user, --first-user and
 * --set-office-password on the terminal and returns -1 to hand over to the GUI. Both take the
 * working Kalvor.ini read by UnreadableSettingsFile, pass it to TMPDM and free it right after.
 */
#include "app/Program.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/OfficePassword.h"
#include "common/InputBoxF.h"
#include "common/LabelConfig.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScreenFit.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTranslator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
// The lock file's folder is XDG_RUNTIME_DIR, or the system temp folder when that variable is unset
// or names no existing folder.
QString lockPath()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("SharedExists.lock"));
}

// Reads one line from standard input. With echo false and a terminal on stdin, echo is switched
// off for the read and the old settings restored after; the newline on stderr stands in for the
// Enter that was not echoed. When stdin is a pipe, the line is read unchanged.
std::string readLine(bool echo)
{
    termios old{};
    const bool tty = isatty(STDIN_FILENO);
    if (!echo && tty) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (!echo && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << "\n";
    }
    return line;
}

// Accepts 1 to 10 characters that QChar::isDigit takes; that test accepts any Unicode decimal
// digit, not only '0' to '9'.
bool isUserNumber(const QString &id)
{
    if (id.isEmpty() || id.size() > 10)
        return false;
    for (QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

// Exit codes: 2 for bad input, 1 for a database error, 0 once the user is written.
int addUser(const QString &id, const QString &name)
{
    if (!isUserNumber(id)) {
        std::cerr << "The user number must be 1 to 10 digits.\n";
        return 2;
    }
    std::cerr << "Password (digits) for user " << id.toStdString() << ": " << std::flush;
    const QString pw = QString::fromStdString(readLine(false)).trimmed();
    std::cerr << "Repeat the password: " << std::flush;
    const QString pw2 = QString::fromStdString(readLine(false)).trimmed();
    // Both entries are trimmed before they are compared; an empty first entry or a mismatch writes
    // nothing.
    if (pw.isEmpty() || pw != pw2) {
        std::cerr << "The passwords are empty or differ; no user was written.\n";
        return 2;
    }
    // The login screen has a digit keypad only: any other password could never be typed there.
    if (!IsKeypadPassword(pw)) {
        std::cerr << "The password must be digits only (the login keypad has no other keys); no user was written.\n";
        return 2;
    }
    // Replacing a user is a delete of any row with that number followed by an insert, inside one
    // transaction that is committed only after the insert succeeds.
    QSqlDatabase db = Db::connection();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM plntuser WHERE user_id = :id"));
    Db::bind(q, QStringLiteral(":id"), id);
    DbTransaction tx;
    QString err;
    if (!tx.begin(&err) || !Db::exec(q)) {
        // err is filled only when the transaction could not begin; otherwise the delete's own
        // error is shown.
        std::cerr << "Database error: " << (err.isEmpty() ? Db::errorText(q.lastError()) : err).toStdString() << "\n";
        return 1;
    }
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO plntuser (user_id, user_nm, pswd) VALUES (:id, :nm, :pw)"));
    Db::bind(ins, QStringLiteral(":id"), id);
    Db::bind(ins, QStringLiteral(":nm"), name);
    // The table receives PasswordHash::make of the password, not its text.
    Db::bind(ins, QStringLiteral(":pw"), PasswordHash::make(pw));
    if (!Db::exec(ins) || !tx.commit(&err)) {
        std::cerr << "Database error: " << (err.isEmpty() ? Db::errorText(ins.lastError()) : err).toStdString()
                  << "\n";
        return 1;
    }
    std::cerr << "User " << id.toStdString() << " written.\n";
    return 0;
}

// Same two-entry check as addUser, but the office password is not limited to keypad digits. Exit
// codes 2, 1 and 0 as in addUser.
int setOfficePassword()
{
    std::cerr << "New office password: " << std::flush;
    const QString pw = QString::fromStdString(readLine(false)).trimmed();
    std::cerr << "Repeat the password: " << std::flush;
    const QString pw2 = QString::fromStdString(readLine(false)).trimmed();
    if (pw.isEmpty() || pw != pw2) {
        std::cerr << "The passwords are empty or differ; nothing was written.\n";
        return 2;
    }
    QString err;
    if (!SetOfficePassword(Db::connection(), pw, &err)) {
        std::cerr << "Database error: " << err.toStdString() << "\n";
        return 1;
    }
    std::cerr << "Office password written.\n";
    return 0;
}

// Asks for a user only while the user table is empty; when it already has rows it prints a note
// and returns 0.
int firstUser()
{
    QSqlQuery q(Db::connection());
    if (!Db::exec(q, QStringLiteral("SELECT COUNT(*) FROM plntuser"))) {
        std::cerr << "Database error: " << Db::errorText(q.lastError()).toStdString() << "\n";
        return 1;
    }
    // A count query that returns no row is taken as zero users.
    if (q.next() && q.value(0).toInt() > 0) {
        std::cerr << "The database already has users; none was added. Use --add-user to add or replace one.\n";
        return 0;
    }
    std::cerr << "The database has no user yet. Create the first one.\nUser number (digits): " << std::flush;
    // The number and name are read with echo; addUser then checks the number and asks for the
    // password.
    const QString id = QString::fromStdString(readLine(true)).trimmed();
    std::cerr << "User name: " << std::flush;
    const QString name = QString::fromStdString(readLine(true)).trimmed();
    return addUser(id, name);
}
}

namespace {
// Compares canonical paths, which resolve links and are empty for a missing file; when the first
// file is missing, the absolute paths are compared instead.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath();
    return !cx.isEmpty() ? cx == y.canonicalFilePath() : x.absoluteFilePath() == y.absoluteFilePath();
}
}

// Checks in order: the working Kalvor.ini, then each other file that is not the same file as it,
// then the work line of the working Kalvor.ini. The first problem found is returned and nothing
// more is checked.
QString UnreadableSettingsFile(std::unique_ptr<IniFile> *kalvorIni)
{
    const QString working = WorkingIniPath();
    auto ini = std::make_unique<IniFile>(working);
    if (ini->unreadable())
        return working + QStringLiteral(": ") + ini->readError();
    QStringList others;
    // Started in the program folder, ProgramIniPath is the working file and is skipped, so it is
    // read only once.
    for (const QString &p : {ProgramIniPath(), ConfigIniPath(), QDir(ProgramDir()).filePath(QStringLiteral("tmax.env"))})
        if (!sameFile(p, working))
            others << p;
    if (const QString unreadable = IniFile::firstUnreadable(others); !unreadable.isEmpty())
        return unreadable;
    QString line, why;
    // A missing working Kalvor.ini is no error; its work line is checked only when it exists.
    if (ini->exists() && !ReadWorkLine(*ini, &line, &why))
        return working + QStringLiteral(": ") + why;
    // The read file is handed over only when every check passed.
    if (kalvorIni)
        *kalvorIni = std::move(ini);
    return QString();
}

// Only ASCII '0' to '9' pass: "1234" is taken, "12a" and "" are not.
bool IsKeypadPassword(const QString &password)
{
    if (password.isEmpty())
        return false;
    for (QChar c : password)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const char *UsageText()
{
    return "usage: kalvor [MODE]\n"
           "Run in the station folder: Kalvor.ini, CONFIG.INI and tmax.env are read there.\n"
           "\n"
           "  (no mode)                    start the terminal program\n"
           "  --add-user NUMBER \"NAME\"     create or replace a user; asks for the password (digits only)\n"
           "  --first-user                 ask for the first user while the database has none\n"
           "  --set-office-password        set or replace the office password\n"
           "  --help                       show this text\n";
}

// The default locale is set on every call; the translator is created at most once per process and
// owned by the application. A failed load leaves it uninstalled, and later calls do not try again.
void InstallKoreanTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    static QTranslator *qt = nullptr;
    if (qt)
        return;
    qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

int RunProgram(QApplication &app)
{
    // One copy per PC.
    QLockFile guard(lockPath());
    // A stale time of 0 keeps a held lock from being taken as stale merely by its age.
    guard.setStaleLockTime(0);
    // tryLock(0) does not wait: a second copy returns 0 with no message.
    if (!guard.tryLock(0))
        return 0;
    InstallKoreanTranslations(app);
    QApplication::setApplicationDisplayName(QString());
    app.setApplicationName(QStringLiteral("산업용PC"));
    // Settings that exist but cannot be read are not taken as empty: the station would run on other settings
    // (a new empty database) and its next save of a setting would write over the file.
    std::unique_ptr<IniFile> kalvorIni;
    if (const QString unreadable = UnreadableSettingsFile(&kalvorIni); !unreadable.isEmpty()) {
        std::cerr << "Cannot read the settings file " << unreadable.toStdString() << "\n";
        ShowMsg(QStringLiteral("설정 파일을 읽을 수 없어 프로그램을 시작하지 않습니다."), Qt::red, unreadable, Qt::black);
        return 1;
    }
    // Arguments Qt did not take (its own -platform, -display ...) are no mode of the program.
    if (app.arguments().size() > 1) {
        std::cerr << "unknown option: " << app.arguments().at(1).toStdString() << "\n" << UsageText();
        return 2;
    }

    // The data module takes the already read Kalvor.ini; it is freed right after.
    MPDM = new TMPDM(&app, kalvorIni.get());
    kalvorIni.reset();
    InstallDatabaseWait();
    frmMain = new TfrmMain;
    InputBoxForm = new TInputBoxForm;
    ScreenFit::showMaximized(frmMain);
    const int rc = app.exec();
    // After the event loop ends, the main form, the input box and the data module are deleted in
    // that order and each global is reset to nullptr.
    delete frmMain;
    frmMain = nullptr;
    delete InputBoxForm;
    InputBoxForm = nullptr;
    delete MPDM;
    MPDM = nullptr;
    return rc;
}

// Returns -1 (start the GUI) with no argument, or with an option of one dash left to Qt.
int RunAdminMode(int argc, char **argv)
{
    if (argc < 2)
        return -1;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("--help") || mode == QLatin1String("-h")) {
        std::cout << UsageText();
        return 0;
    }
    if (mode != QLatin1String("--add-user") && mode != QLatin1String("--first-user")
        && mode != QLatin1String("--set-office-password")) {
        // Qt's own options (one dash: -platform, -display ...) are left to the GUI; anything else is refused.
        if (mode.startsWith(QLatin1Char('-')) && !mode.startsWith(QLatin1String("--")))
            return -1;
        std::cerr << "unknown option: " << mode.toStdString() << "\n" << UsageText();
        return 2;
    }
    std::unique_ptr<IniFile> kalvorIni;
    if (const QString unreadable = UnreadableSettingsFile(&kalvorIni); !unreadable.isEmpty()) {
        std::cerr << "Cannot read the settings file " << unreadable.toStdString() << "\n";
        return 1;
    }
    // The data module lives on the stack until this function returns.
    TMPDM dm(nullptr, kalvorIni.get());  // takes the start-up keys of Kalvor.ini and opens the database
    kalvorIni.reset();
    if (!Db::isOpen()) {
        // The reason the open above failed (opening again could succeed, or fail for another reason).
        std::cerr << "Cannot open the database: " << Db::failureText(QSqlError()).toStdString() << "\n";
        return 1;
    }
    if (mode == QLatin1String("--first-user"))
        return firstUser();
    if (mode == QLatin1String("--set-office-password"))
        return setOfficePassword();
    // --add-user needs the number and the name; arguments after them are ignored.
    if (argc < 4) {
        std::cerr << "usage: kalvor --add-user USER_NUMBER USER_NAME\n";
        return 2;
    }
    return addUser(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
}
