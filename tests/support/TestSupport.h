#pragma once
// Shared by the tests: the database on both engines, a temporary station folder, the dialog script.
#include "CuttableLink.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

class QTableWidget;
class TfrmMain;

namespace TestSupport {
// PostgreSQL is available when the test script started one (KALVOR_TEST_PG_* variables).
bool postgresAvailable();

// In initTestCase_data(): one row per engine ("sqlite", and "postgres" when available). Each test then runs on
// both; QFETCH_GLOBAL(QString, engine) names the current one.
void addEngineRows();

// Opens the program's connection on a fresh database of the engine, with the schema applied.
// SQLite: a new file in a temporary folder; PostgreSQL: this test program's own database, emptied.
class ScopedDatabase {
public:
    explicit ScopedDatabase(const QString &engine);
    ~ScopedDatabase();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const;
    // A second connection to the same database (for concurrency tests); closed by the destructor.
    QSqlDatabase openSecond(const QString &name);
    // SQLite: opens the program's connection again read-only, as a database file the station may not write
    // (false on PostgreSQL).
    bool makeReadOnly();
    // The Kalvor.ini [DATABASE] keys that open this database.
    QString iniDatabaseSection() const;
    // PostgreSQL: opens the program's connection to this database again through another port of 127.0.0.1 (a link
    // the test controls).
    bool reopenThrough(quint16 port, QString *error = nullptr);

private:
    friend class LostAnswer;
    friend class EndedSession;
    QString m_engine;
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
    QStringList m_extra;
};

// Where the next commit loses its answer: at the seam in the commit step (both engines), or on PostgreSQL on a link
// to the server cut after the server answered the commit or before the commit reached it. After a cut the commit
// has landed exactly for the "after" kinds.
enum class LostAt { SeamAfterCommit, SeamBeforeCommit, LinkAfterCommit, LinkBeforeCommit };
// In a test's _data(): one row per kind (column "lostAt").
void addLostAnswerRows();

// The lost answer of one test: the link kinds open the program's connection through a link of their own (and back
// to the server when done). Arm it just before the save.
class LostAnswer {
public:
    LostAnswer(ScopedDatabase &db, LostAt at);
    ~LostAnswer();
    // Why the kind does not apply to this engine (the test skips); empty when it does.
    QString skipReason() const { return m_skip; }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // `refused`: how many times the database refuses to be opened again after the cut (the server not back yet).
    void arm(int refused = 0);
    // The armed fault has met a commit.
    bool happened() const;
    // The commit it met has landed.
    bool landed() const { return m_at == LostAt::SeamAfterCommit || m_at == LostAt::LinkAfterCommit; }

private:
    ScopedDatabase &m_db;
    LostAt m_at;
    QString m_skip, m_error;
    std::unique_ptr<CuttableLink> m_link;
};

// A station session the server has ended (restarted, or ended it) while the station sat idle, met by the next save
// (PostgreSQL): the server takes the station's new connection at once, or refuses the first one (not back yet).
enum class SessionBack { AtOnce, AfterOneRefusal };
// In a test's _data(): one row per kind (column "back").
void addEndedSessionRows();

// The ended session of one test. The refusing kind opens the program's connection through a link of its own (and
// back to the server when done); end() it just before the save.
class EndedSession {
public:
    EndedSession(ScopedDatabase &db, SessionBack back);
    ~EndedSession();
    QString skipReason() const { return m_skip; }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Ends the server session of the program's connection from a connection of its own and waits until it is gone.
    bool end(QString *error = nullptr);
    // The next save may reach the server (true), or its first try to connect again is refused (false).
    bool serverBack() const { return m_back == SessionBack::AtOnce; }

private:
    ScopedDatabase &m_db;
    SessionBack m_back;
    QString m_skip, m_error;
    std::unique_ptr<CuttableLink> m_link;
};

// Runs a statement with named values; fails the test with the engine's text on error.
bool exec(const QString &sql, const QVariantMap &values = {});
QVariant scalar(const QString &sql, const QVariantMap &values = {});
// Rows of a query, columns joined by '|', numbers in their shortest form (both engines alike);
// a failed query gives one row "ERROR <text>".
QStringList rows(const QString &sql);

// Inserts a user with the password hashed as the program stores it.
void addUser(const QString &id, const QString &name, const QString &password);

// Writes a file (UTF-8 unless raw bytes are given).
void writeFile(const QString &path, const QByteArray &content);

// Before QApplication: one offscreen screen of a station's size (1024x768) whose windows get no frame, as without a
// window manager; its configuration is written into folder.
void useStationScreen(const QString &folder);

// Runs work on a connection of its own to the program's database (another station, often on another thread); the
// connection is closed and removed afterwards. Gives the engine's text when it could not be opened, else "".
QString onOwnConnection(const QString &name, const std::function<void(QSqlDatabase &)> &work);

// A grid column's texts, top to bottom (empty cells as ""), and a click on a row's cell as the operator gives it.
QStringList column(QTableWidget *grid, int col);
void clickRow(QTableWidget *grid, int row, int col = 0);
// The lines of the last dialog shown (none shown: empty).
QStringList lastLines();

// Points the program at the folder: Kalvor.ini starts with the given text (empty: there is none) and, with
// labelFile, CONFIG.INI sends labels to <folder>/label.zpl (removed, so a test reads only its own labels).
void useProgramFolder(const QString &folder, const QByteArray &kalvorIni = {}, bool labelFile = false);

// While it lives, the sheets the program exports are written to the folder and recorded in opened instead of being
// opened in the spreadsheet program.
class CaughtSheets {
public:
    explicit CaughtSheets(const QString &folder);
    ~CaughtSheets();
    CaughtSheets(const CaughtSheets &) = delete;
    CaughtSheets &operator=(const CaughtSheets &) = delete;
    QStringList opened;
};

// A station its operator has logged in to: a fresh database of the engine, the main form open (menu, dispatcher,
// error and OK sounds), plant 1859 and user 1001 on the work line, no dialog recorded yet. Closing it closes the main
// form, then the database, and points the program back at its own folder.
class Station {
public:
    Station(const QString &engine, const QString &workLine);
    ~Station();
    bool ok() const { return m_db.ok(); }
    QString error() const { return m_db.error(); }
    ScopedDatabase &db() { return m_db; }
    TfrmMain *main() const { return m_main.get(); }
    void closeMainForm();
    int errorSounds() const;
    int okSounds() const;

private:
    ScopedDatabase m_db;
    std::unique_ptr<TfrmMain> m_main;
};
}

Q_DECLARE_METATYPE(TestSupport::LostAt)
Q_DECLARE_METATYPE(TestSupport::SessionBack)

// In a test whose _data() has the ended-session rows: `name`, the ended session of the current row on `database`;
// the test skips on SQLite (no server session).
#define KALVOR_ENDED_SESSION(name, database)                                                                     \
    QFETCH(TestSupport::SessionBack, back);                                                                        \
    TestSupport::EndedSession name(database, back);                                                                \
    if (!name.skipReason().isEmpty())                                                                              \
        QSKIP(qPrintable(name.skipReason()));                                                                      \
    QVERIFY2(name.ok(), qPrintable(name.error()))

// In a test whose _data() has the lost-answer rows: `name`, the lost answer of the current row on `database`; the
// test skips where the kind does not apply to the engine.
#define KALVOR_LOST_ANSWER(name, database)                                                                       \
    QFETCH(TestSupport::LostAt, lostAt);                                                                           \
    TestSupport::LostAnswer name(database, lostAt);                                                                \
    if (!name.skipReason().isEmpty())                                                                              \
        QSKIP(qPrintable(name.skipReason()));                                                                      \
    QVERIFY2(name.ok(), qPrintable(name.error()))

// Every test: dialogs never block (scripted), shared state reset.
#define KALVOR_TEST_INIT()                                                                                       \
    do {                                                                                                           \
        ResetSharedState();                                                                                        \
        DialogScript::start();                                                                                     \
    } while (0)
