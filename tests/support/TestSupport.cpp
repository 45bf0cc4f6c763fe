/*
 * Sets up the program's database on SQLite or PostgreSQL and builds fault harnesses on top of it.
 * ScopedDatabase opens the single Db connection, either on a temporary SQLite file or on a
 * PostgreSQL database that is created once per process and truncated for each test. LostAnswer and
 * EndedSession then either arm Db's own faults or reroute that connection through a CuttableLink,
 * and their destructors reset the faults and reconnect directly. The remaining helpers run SQL on
 * Db::connection(), write files, drive grids and dialogs, and build a logged-in Station whose main
 * form becomes the global frmMain.
 */
#include "TestSupport.h"

#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "platform/Sound.h"
#include "platform/Spreadsheet.h"
#include "platform/SqliteFunctions.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QThread>
#include <QUuid>
#include <sqlite3.h>

namespace {
QString env(const char *name) { return qEnvironmentVariable(name); }

QString pgDatabaseName()
{
    // Computed once per process from the pid and the first 8 hex digits of a random UUID, for
    // example kt_4211_3f9a0c1d. Parallel test programs therefore get separate databases, and the
    // name needs no quoting in SQL.
    static const QString name = QStringLiteral("kt_%1_%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    return name;
}

// The port defaults to the server's own. reopenThrough passes a link's port instead, keeping the
// same host, database and user.
DbSettings pgSettings(const QString &database, const QString &port = env("KALVOR_TEST_PG_PORT"))
{
    DbSettings s;
    s.alias = QStringLiteral("PG");
    s.name = QStringLiteral("%1:%2/%3").arg(env("KALVOR_TEST_PG_HOST"), port, database);
    s.user = env("KALVOR_TEST_PG_USER");
    return s;
}

bool ensurePgDatabase(QString *error)
{
    // created is per process: the first PostgreSQL test creates the database, and later tests
    // reuse it after emptyPgDatabase clears it.
    static bool created = false;
    if (created)
        return true;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("kt_admin"));
        admin.setHostName(env("KALVOR_TEST_PG_HOST"));
        admin.setPort(env("KALVOR_TEST_PG_PORT").toInt());
        admin.setUserName(env("KALVOR_TEST_PG_USER"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            *error = admin.lastError().text();
            return false;
        }
        QSqlQuery q(admin);
        // template0 is used so the UTF8 encoding can be chosen whatever template1's encoding is.
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgDatabaseName()))) {
            *error = q.lastError().text();
            return false;
        }
        admin.close();
    }
    // The inner scope destroys admin and q first, because removeDatabase expects no QSqlDatabase
    // copies of that name to be alive.
    QSqlDatabase::removeDatabase(QStringLiteral("kt_admin"));
    created = true;
    return true;
}

bool emptyPgDatabase(QString *error)
{
    QSqlDatabase db = Db::connection();
    QSqlQuery q(db);
    // Every public table except schema_steps is emptied, so schema_steps keeps its rows across
    // tests.
    if (!q.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' "
                               "AND tablename <> 'schema_steps'"))) {
        *error = q.lastError().text();
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    // With no tables the TRUNCATE list would be empty and invalid, so return early.
    if (tables.isEmpty())
        return true;
    QSqlQuery t(db);
    // A single statement such as TRUNCATE a, b, c empties all the tables together.
    if (!t.exec(QStringLiteral("TRUNCATE %1").arg(tables.join(QStringLiteral(", "))))) {
        *error = t.lastError().text();
        return false;
    }
    return true;
}
}

bool TestSupport::postgresAvailable() { return !env("KALVOR_TEST_PG_HOST").isEmpty(); }

void TestSupport::addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    if (postgresAvailable())
        QTest::newRow("postgres") << QStringLiteral("postgres");
    else if (!env("CI").isEmpty())
        qFatal("CI runs without the test PostgreSQL: run the tests through scripts/test");
}

TestSupport::ScopedDatabase::ScopedDatabase(const QString &engine) : m_engine(engine)
{
    if (engine == QLatin1String("postgres")) {
        // m_ok stays false and m_error holds the reason from the first step that fails: creating,
        // opening or emptying.
        if (!ensurePgDatabase(&m_error))
            return;
        if (!Db::open(pgSettings(pgDatabaseName()), &m_error))
            return;
        m_ok = emptyPgDatabase(&m_error);
    } else {
        DbSettings s;
        s.alias = QStringLiteral("SQLITE");
        // m_dir is a new QTemporaryDir, so each ScopedDatabase starts on its own file.
        s.name = m_dir.filePath(QStringLiteral("test.db"));
        m_ok = Db::open(s, &m_error);
    }
}

TestSupport::ScopedDatabase::~ScopedDatabase()
{
    // Connections from openSecond are dropped before Db::close. Db::forgetStatements is called
    // before each close, and the inner scope releases d before removeDatabase.
    for (const QString &name : m_extra) {
        Db::forgetStatements(name);
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    Db::close();
}

QSqlDatabase TestSupport::ScopedDatabase::db() const { return Db::connection(); }

QSqlDatabase TestSupport::ScopedDatabase::openSecond(const QString &name)
{
    QSqlDatabase main = Db::connection();
    // The clone copies the main connection's settings under the new name. The result of open() is
    // not returned, so callers check isOpen() on the returned handle.
    QSqlDatabase d = QSqlDatabase::cloneDatabase(main, name);
    d.open();
    m_extra << name;
    return d;
}

bool TestSupport::ScopedDatabase::makeReadOnly()
{
    if (m_engine != QLatin1String("sqlite"))
        return false;
    // SQLite only: Db forgets its statements, the same named connection reopens with
    // QSQLITE_OPEN_READONLY, and the custom SQL functions are registered again. SQLite keeps such
    // functions per sqlite3 handle, and the reopen makes a new handle.
    Db::forgetAllStatements();
    QSqlDatabase d = QSqlDatabase::database(QString::fromLatin1(Db::ConnectionName), false);
    d.close();
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d.open())
        return false;
    const QVariant h = d.driver()->handle();
    // The driver handle holds a sqlite3 pointer. An invalid handle is passed on as nullptr.
    return SqliteFunctions::registerAll(h.isValid() ? *static_cast<sqlite3 *const *>(h.data()) : nullptr);
}

QString TestSupport::ScopedDatabase::iniDatabaseSection() const
{
    if (m_engine == QLatin1String("postgres")) {
        const DbSettings s = pgSettings(pgDatabaseName());
        // PASS is left empty; the user comes from the environment, as in pgSettings.
        return QStringLiteral("[DATABASE]\nDB NAME=%1\nALIAS=PG\nUSER=%2\nPASS=\n").arg(s.name, s.user);
    }
    return QStringLiteral("[DATABASE]\nDB NAME=%1\nALIAS=SQLITE\n").arg(m_dir.filePath(QStringLiteral("test.db")));
}

bool TestSupport::ScopedDatabase::reopenThrough(quint16 port, QString *error)
{
    if (m_engine != QLatin1String("postgres"))
        return false;
    // Keeps the host, database and user, and changes only the port, for example to a
    // CuttableLink's port.
    return Db::open(pgSettings(pgDatabaseName(), QString::number(port)), error);
}

void TestSupport::addLostAnswerRows()
{
    QTest::addColumn<LostAt>("lostAt");
    QTest::newRow("answer lost after the commit") << LostAt::SeamAfterCommit;
    QTest::newRow("connection lost before the commit") << LostAt::SeamBeforeCommit;
    QTest::newRow("link cut after the server committed") << LostAt::LinkAfterCommit;
    QTest::newRow("link cut before the commit reached the server") << LostAt::LinkBeforeCommit;
}

TestSupport::LostAnswer::LostAnswer(ScopedDatabase &db, LostAt at) : m_db(db), m_at(at)
{
    // Seam kinds need no link. arm() sets Db's own commit fault, and that works on either engine.
    if (at == LostAt::SeamAfterCommit || at == LostAt::SeamBeforeCommit)
        return;
    if (m_db.m_engine != QLatin1String("postgres")) {
        m_skip = QStringLiteral("a link to a database server: PostgreSQL");
        return;
    }
    m_link = std::make_unique<CuttableLink>(env("KALVOR_TEST_PG_HOST"), quint16(env("KALVOR_TEST_PG_PORT").toInt()));
    if (!m_link->ok())
        m_error = QStringLiteral("the link does not listen");
    else if (!m_db.reopenThrough(m_link->port(), &m_error) && m_error.isEmpty())
        m_error = QStringLiteral("not opened through the link");
}

TestSupport::LostAnswer::~LostAnswer()
{
    // Runs whether or not arm() was called or the fault fired, so the next test starts disarmed.
    // Link kinds reconnect directly while the link member still exists, because members are
    // destroyed after this body.
    Db::armCommitFault(Db::CommitFault::None);
    Db::refuseNextOpens(0);
    if (m_link)
        m_db.reopenThrough(quint16(env("KALVOR_TEST_PG_PORT").toInt()));
}

// refused: for seam kinds, Db refuses that many later opens; for link kinds, the link closes that
// many connections after the cut.
void TestSupport::LostAnswer::arm(int refused)
{
    switch (m_at) {
    case LostAt::SeamAfterCommit:
        Db::armCommitFault(Db::CommitFault::AnswerLost);
        Db::refuseNextOpens(refused);
        break;
    case LostAt::SeamBeforeCommit:
        Db::armCommitFault(Db::CommitFault::LostBeforeCommit);
        Db::refuseNextOpens(refused);
        break;
    case LostAt::LinkAfterCommit:
        m_link->cutAtNextCommit(CuttableLink::Cut::AfterCommit, refused);
        break;
    case LostAt::LinkBeforeCommit:
        m_link->cutAtNextCommit(CuttableLink::Cut::BeforeCommit, refused);
        break;
    }
}

bool TestSupport::LostAnswer::happened() const
{
    // Link kinds ask the link. Seam kinds count as met whenever Db's armed fault reads None.
    return m_link ? m_link->cutDone() : Db::armedCommitFault() == Db::CommitFault::None;
}

void TestSupport::addEndedSessionRows()
{
    QTest::addColumn<SessionBack>("back");
    QTest::newRow("session ended, server back") << SessionBack::AtOnce;
    QTest::newRow("session ended, server not back yet") << SessionBack::AfterOneRefusal;
}

TestSupport::EndedSession::EndedSession(ScopedDatabase &db, SessionBack back) : m_db(db), m_back(back)
{
    if (m_db.m_engine != QLatin1String("postgres")) {
        m_skip = QStringLiteral("a session of a database server: PostgreSQL");
        return;
    }
    // AtOnce keeps the direct connection. AfterOneRefusal routes through a link so that end() can
    // make it refuse one reconnect.
    if (back == SessionBack::AtOnce)
        return;
    m_link = std::make_unique<CuttableLink>(env("KALVOR_TEST_PG_HOST"), quint16(env("KALVOR_TEST_PG_PORT").toInt()));
    if (!m_link->ok())
        m_error = QStringLiteral("the link does not listen");
    else if (!m_db.reopenThrough(m_link->port(), &m_error) && m_error.isEmpty())
        m_error = QStringLiteral("not opened through the link");
}

TestSupport::EndedSession::~EndedSession()
{
    if (m_link)
        m_db.reopenThrough(quint16(env("KALVOR_TEST_PG_PORT").toInt()));
}

bool TestSupport::EndedSession::end(QString *error)
{
    const Db::ServerSession s = Db::serverSession(QString::fromLatin1(Db::ConnectionName));
    // pid 0 means no server session was found, and the terminating work is skipped.
    QString failed = s.pid == 0 ? QStringLiteral("no server session") : QString();
    // The program's session is terminated from a separate connection. pg_terminate_backend returns
    // before the backend exits, so pg_stat_activity is polled every 20 ms, up to 250 times (about
    // 5 s), until the pid's row is gone.
    const QString opened = failed.isEmpty() ? onOwnConnection(QStringLiteral("session_ender"), [&](QSqlDatabase &db) {
        QSqlQuery end(db);
        end.prepare(QStringLiteral("SELECT pg_terminate_backend(:pid)"));
        Db::bind(end, QStringLiteral(":pid"), s.pid);
        if (!end.exec()) {
            failed = Db::errorText(end.lastError());
            return;
        }
        QSqlQuery left(db);
        left.prepare(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = :pid"));
        for (int i = 0; i < 250; ++i) {
            Db::bind(left, QStringLiteral(":pid"), s.pid);
            if (!left.exec()) {
                failed = Db::errorText(left.lastError());
                return;
            }
            if (!left.next())
                return;
            QThread::msleep(20);
        }
        failed = QStringLiteral("the session has not ended");
    }) : QString();
    // failed keeps the first error: one from the work if any, otherwise the error from opening the
    // connection.
    if (failed.isEmpty())
        failed = opened;
    // Only after the end is confirmed does the link refuse one connection, so the next save's
    // reconnect meets exactly one refusal.
    if (failed.isEmpty() && m_link)
        m_link->refuseNext(1);
    if (error)
        *error = failed;
    return failed.isEmpty();
}

bool TestSupport::exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(Db::connection());
    q.prepare(sql);
    // Each key gets a leading colon, so the entry {"id", x} binds :id. On failure the engine's
    // text goes to qWarning and false is returned.
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        qWarning() << "SQL failed:" << sql << Db::errorText(q.lastError());
        return false;
    }
    return true;
}

QVariant TestSupport::scalar(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(Db::connection());
    q.prepare(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        qWarning() << "SQL failed:" << sql << Db::errorText(q.lastError());
        return {};
    }
    // Gives the first column of the first row. An invalid QVariant comes back both on error and on
    // no rows.
    return q.next() ? q.value(0) : QVariant();
}

void TestSupport::addUser(const QString &id, const QString &name, const QString &password)
{
    exec(QStringLiteral("INSERT INTO plntuser (user_id, user_nm, pswd) VALUES (:id, :nm, :pw)"),
         {{QStringLiteral("id"), id}, {QStringLiteral("nm"), name}, {QStringLiteral("pw"), PasswordHash::make(password)}});
}

void TestSupport::writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

void TestSupport::useStationScreen(const QString &folder)
{
    const QString config = QDir(folder).filePath(QStringLiteral("screens.json"));
    // A single 1024x768 screen at 96 dpi with device pixel ratio 1. windowFrameMargins false gives
    // windows no frame.
    writeFile(config, R"({"windowFrameMargins": false, "screens": [{"name": "station", "x": 0, "y": 0,
        "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Must be set before QApplication reads QT_QPA_PLATFORM; the offscreen plugin reads its
    // screens from configfile.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

QStringList TestSupport::rows(const QString &sql)
{
    QStringList out;
    QSqlQuery q(Db::connection());
    if (!q.exec(sql))
        return {QStringLiteral("ERROR ") + q.lastError().text()};
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Doubles are printed with at most 15 significant digits, so 0.1+0.2 prints as 0.3 on
            // both engines and the text compares alike.
            cols << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

QString TestSupport::onOwnConnection(const QString &name, const std::function<void(QSqlDatabase &)> &work)
{
    QString error;
    {
        // Everything that uses c lives in this scope, so removeDatabase finds no live copies.
        // Statements are forgotten before the close, and an empty driver error becomes a message
        // naming the connection.
        QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
        if (c.open()) {
            work(c);
            Db::forgetStatements(name);
            c.close();
        } else {
            error = c.lastError().text();
            if (error.trimmed().isEmpty())
                error = QStringLiteral("connection %1 not opened").arg(name);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

QStringList TestSupport::column(QTableWidget *grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
    return out;
}

void TestSupport::clickRow(QTableWidget *grid, int row, int col)
{
    // Clicks the centre of the cell's rectangle on the viewport, which is the widget that receives
    // the table's mouse events.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, col)).center());
}

QStringList TestSupport::lastLines()
{
    const auto shown = DialogScript::shown();
    return shown.isEmpty() ? QStringList() : shown.last().lines;
}

void TestSupport::useProgramFolder(const QString &folder, const QByteArray &kalvorIni, bool labelFile)
{
    const QDir dir(folder);
    // Old Kalvor.ini and label.zpl files are removed, so an empty kalvorIni leaves no file and a
    // test reads only labels it printed itself. The program folder is switched last, after the
    // files are written.
    QFile::remove(dir.filePath(QStringLiteral("Kalvor.ini")));
    if (!kalvorIni.isEmpty())
        writeFile(dir.filePath(QStringLiteral("Kalvor.ini")), kalvorIni);
    if (labelFile) {
        QFile::remove(dir.filePath(QStringLiteral("label.zpl")));
        writeFile(dir.filePath(QStringLiteral("CONFIG.INI")),
                  QStringLiteral("[LPT]\nUSE=%1\n").arg(dir.filePath(QStringLiteral("label.zpl"))).toUtf8());
    }
    SetProgramDir(folder);
}

TestSupport::CaughtSheets::CaughtSheets(const QString &folder)
{
    Spreadsheet::setFolder(folder);
    // The opener records the path and reports success without opening anything. The destructor
    // clears both the opener and the folder.
    Spreadsheet::setOpener([this](const QString &path) {
        opened << path;
        return true;
    });
}

TestSupport::CaughtSheets::~CaughtSheets()
{
    Spreadsheet::setOpener({});
    Spreadsheet::setFolder(QString());
}

TestSupport::Station::Station(const QString &engine, const QString &workLine) : m_db(engine)
{
    if (!m_db.ok())
        return;
    // The next dialog, the login, is scripted to set LoginOk and accept, so building TfrmMain does
    // not wait for an operator.
    DialogScript::act([](QDialog *login) {
        LoginOk = true;
        login->accept();
    });
    m_main = std::make_unique<TfrmMain>();
    // The main form is published as the global frmMain. The plant, user and work-line globals are
    // set next, and clearShown drops any dialogs recorded during startup.
    frmMain = m_main.get();
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");
    WorkLine = workLine;
    DialogScript::clearShown();
}

TestSupport::Station::~Station()
{
    // The main form closes first, while the database member, destroyed after this body, is still
    // open.
    closeMainForm();
    SetProgramDir(QString());
}

void TestSupport::Station::closeMainForm() { m_main.reset(); }

// The error and OK sounds are counted from the play counters of two wave components on the main
// form.
int TestSupport::Station::errorSounds() const { return m_main->LMDWaveComp1->playCount(); }
int TestSupport::Station::okSounds() const { return m_main->LMDWaveComp3->playCount(); }
