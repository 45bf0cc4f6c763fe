#include "platform/Database.h"
#include "platform/SqliteFunctions.h"
#include "platform/StationClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDriver>
#include <QSqlResult>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
QString g_openError;
DbSettings g_settings;
bool g_haveSettings = false;

bool configure(QSqlDatabase &db, const DbSettings &s)
{
    if (Db::engineFor(s) == DbEngine::PostgreSQL) {
        // "host[:port]/database", or just "database" on this PC
        QString host = QStringLiteral("127.0.0.1"), dbname = s.name.trimmed();
        int port = 5432;
        const int slash = dbname.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            QString hp = dbname.left(slash);
            dbname = dbname.mid(slash + 1);
            const int colon = hp.lastIndexOf(QLatin1Char(':'));
            if (colon >= 0) {
                port = hp.mid(colon + 1).toInt();
                hp = hp.left(colon);
            }
            if (!hp.isEmpty())
                host = hp;
        }
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(dbname);
        db.setUserName(s.user);
        db.setPassword(s.pass);
        db.setConnectOptions(Db::postgresConnectOptions());
    } else {
        QString file = s.name.trimmed();
        if (file.isEmpty())
            file = QStringLiteral("kalvor.db");
        db.setDatabaseName(QDir::current().absoluteFilePath(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    return true;
}

// A new database file is created readable by its owner only (SQLite gives its journal files the same mode).
// An existing file, or one that cannot be created here, is left to the driver.
void createPrivateFile(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    const QByteArray path = QFile::encodeName(db.databaseName());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// SQLite plans its statements from the statistics of its tables and indexes; without them (or with those of a
// table taken when it was empty) it may walk a whole table past the index made for a lookup. They are gathered
// when a connection opens (ANALYZE bounded by analysis_limit: a few dozen milliseconds on a million orders) and
// brought up to date when it closes (PRAGMA optimize).
enum class Statistics { OnOpen, OnClose };
void gatherStatistics(QSqlDatabase &db, Statistics when)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA analysis_limit = 1000"));
    q.exec(when == Statistics::OnOpen ? QStringLiteral("ANALYZE") : QStringLiteral("PRAGMA optimize"));
}

// The server session of each PostgreSQL connection, as it was opened: a commit whose answer was lost ends that
// session before it looks its rows up.
QMutex g_sessionsMutex;
QHash<QString, Db::ServerSession> g_sessions;

void recordSession(QSqlDatabase &db)
{
    Db::ServerSession s;
    if (db.driverName() == QLatin1String("QPSQL")) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()"))
            && q.next())
            s = Db::ServerSession{q.value(0).toInt(), q.value(1).toString()};
    }
    QMutexLocker lock(&g_sessionsMutex);
    g_sessions.insert(db.connectionName(), s);
}

// When each connection last dropped its own old marks: at its first transaction after it opened, then once an hour
// (by this PC's monotonic clock, which no clock setting moves). A run that goes on for weeks keeps an hour of them.
QMutex g_pruneMutex;
QHash<QString, QElapsedTimer> g_lastPrune;

// The database server's clock as a commit mark's time, `secondsBack` seconds ago: UTC "yyyy-MM-ddTHH:mm:ss", which
// orders as text. Every station stamps and drops marks by this one clock (a station PC's may be days off); an SQLite
// database is one PC's, and SQLite's own clock is read in the statement.
QString markTime(const QSqlDatabase &db, int secondsBack)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return QStringLiteral("to_char((clock_timestamp() - interval '%1 seconds') AT TIME ZONE 'UTC', "
                              "'YYYY-MM-DD\"T\"HH24:MI:SS')")
            .arg(secondsBack);
    return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S', 'now', '-%1 seconds')").arg(secondsBack);
}

constexpr int MarkKeepDays = 7;
// However old its time, a mark stays while no more marks than this came after it: a clock that jumps forward between a
// lost commit and its settling (a week, or years after a reset) makes no waiting mark look old enough to drop.
constexpr int MarkKeepCount = 10000;

// A commit mark is only asked about right after its commit; a run drops its own as it goes, and those a run left
// behind (ended before it could) are dropped after a week by the server's clock, once many marks came after them.
void dropOldMarks(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // The time index finds the candidates: the time is one value for the statement (PostgreSQL cannot search an
    // index by a volatile clock read row by row), and `+seq` keeps the planner off the walk of every older mark.
    // The marks that follow are counted, not the numbers between: PostgreSQL's sequence skips the numbers a crash or a
    // rolled-back save used up. The newest marks come off the seq index; fewer than the bound drop nothing.
    q.prepare(QStringLiteral("DELETE FROM commit_marks WHERE at < (SELECT %1)"
                             " AND +seq < (SELECT seq FROM commit_marks ORDER BY seq DESC LIMIT 1 OFFSET :keep)")
                  .arg(markTime(db, MarkKeepDays * 86400)));
    Db::bind(q, QStringLiteral(":keep"), MarkKeepCount);
    q.exec();
}

// SQLite's busy wait switched off for the scope's statements, and back on after them.
class NoBusyWait {
public:
    explicit NoBusyWait(QSqlDatabase &db) : m_db(db)
    {
        if (db.driverName() != QLatin1String("QSQLITE"))
            return;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next())
            m_was = q.value(0).toInt();
        q.finish();
        if (m_was > 0)
            q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    ~NoBusyWait()
    {
        if (m_was > 0)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_was));
    }

private:
    QSqlDatabase &m_db;
    int m_was = 0;
};

// How many times each connection was opened: a statement prepared on an earlier opening is prepared again.
QMutex g_generationsMutex;
QHash<QString, int> g_generations;

int generationOf(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_generationsMutex);
    return g_generations.value(db.connectionName());
}

// Every SQLite file this process has opened, as the settings name it and as SQLite itself names it (its journals
// take that name with their suffix).
QMutex g_sqliteFilesMutex;
QList<QByteArray> g_sqliteFiles;

void rememberSqliteFile(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&g_sqliteFilesMutex);
    if (!g_sqliteFiles.contains(path))
        g_sqliteFiles.append(path);
}

// Where a path leads once its links are followed (as an open would follow them), whether or not a file is there:
// the device and inode of the folder that holds it, and its name there.
struct Place {
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    QByteArray name;
    bool operator==(const Place &o) const { return known && o.known && dev == o.dev && ino == o.ino && name == o.name; }
};

Place placeOf(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return {};
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = target;
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
    Place p;
    p.name = path.mid(slash + 1);
    struct stat st {};
    if (p.name.isEmpty() || p.name == "." || p.name == ".." || ::stat(folder.constData(), &st) != 0)
        return {};
    p.known = true;
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    return p;
}

bool afterOpen(QSqlDatabase &db, QString *error)
{
    {
        QMutexLocker lock(&g_generationsMutex);
        ++g_generations[db.connectionName()];
    }
    {
        QMutexLocker lock(&g_pruneMutex);
        g_lastPrune.remove(db.connectionName());
    }
    recordSession(db);
    if (db.driverName() == QLatin1String("QSQLITE")) {
        const QVariant h = db.driver()->handle();
        sqlite3 *handle = h.isValid() ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
        rememberSqliteFile(QFile::encodeName(db.databaseName()));
        if (handle)
            rememberSqliteFile(QByteArray(sqlite3_db_filename(handle, "main")));
        if (!SqliteFunctions::registerAll(handle)) {
            if (error)
                *error = QStringLiteral("SQLite functions could not be registered");
            return false;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        // LIKE tells letter case apart, as it does on PostgreSQL.
        q.exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    }
    if (!Db::applySchema(db, error))
        return false;
    // The statistics and the old marks are kept up at open when nothing else is writing: behind another program's
    // long write on the file they wait for a later open (the busy wait is off meanwhile).
    {
        NoBusyWait noWait(db);
        gatherStatistics(db, Statistics::OnOpen);
        // A connection opened again to settle a lost save looks its mark up first; it drops old marks after that.
        if (!Db::settlingLostSave(db.connectionName()))
            dropOldMarks(db);
    }
    return true;
}

QSqlDatabase rawConnection()
{
    if (QSqlDatabase::contains(Db::ConnectionName))
        return QSqlDatabase::database(Db::ConnectionName, false);
    return {};
}

std::atomic<Db::CommitFault> g_commitFault{Db::CommitFault::None};
std::function<void(const QString &)> g_databaseWait;

// Closes a connection whose server went away; the program's connection opens again on its next use.
void dropConnection(QSqlDatabase &db)
{
    Db::forgetStatements(db.connectionName());
    db.close();
}

bool answers(QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1"));
}


// The transactions begun on each connection. A statement that fails inside one is never run again on a reopened
// connection: the transaction went with its session.
QMutex g_transactionsMutex;
QMultiHash<QString, const DbTransaction *> g_transactions;
QHash<QString, int> g_rawTransactions;  // transactions begun without a DbTransaction (the durability proof)

// A transaction of the layer's own, begun and ended without a DbTransaction, counted as open while it lives.
struct RawTransaction {
    QString name;
    explicit RawTransaction(const QString &connectionName) : name(connectionName)
    {
        QMutexLocker lock(&g_transactionsMutex);
        ++g_rawTransactions[name];
    }
    ~RawTransaction()
    {
        QMutexLocker lock(&g_transactionsMutex);
        if (--g_rawTransactions[name] <= 0)
            g_rawTransactions.remove(name);
    }
    RawTransaction(const RawTransaction &) = delete;
    RawTransaction &operator=(const RawTransaction &) = delete;
};

void addTransaction(const QString &connectionName, const DbTransaction *tx)
{
    QMutexLocker lock(&g_transactionsMutex);
    if (!g_transactions.contains(connectionName, tx))
        g_transactions.insert(connectionName, tx);
}

void removeTransaction(const DbTransaction *tx)
{
    QMutexLocker lock(&g_transactionsMutex);
    for (auto it = g_transactions.begin(); it != g_transactions.end();)
        it = it.value() == tx ? g_transactions.erase(it) : std::next(it);
}

bool transactionOpen(const QString &connectionName)
{
    QMutexLocker lock(&g_transactionsMutex);
    if (g_rawTransactions.value(connectionName) > 0)
        return true;
    for (auto it = g_transactions.constFind(connectionName); it != g_transactions.cend() && it.key() == connectionName;
         ++it)
        if (it.value()->active())
            return true;
    return false;
}

bool reopen(QSqlDatabase &db, QString *why);

// A read (or a setting) on db failed. When no transaction is open on it and its session does not answer (the server
// ended it; the driver may have closed the connection already), the connection is opened again: true when the
// statement may run once more. Never for a statement that may have written.
bool reopenEndedSession(QSqlDatabase db)
{
    if (!db.isValid() || transactionOpen(db.connectionName()) || (db.isOpen() && answers(db)))
        return false;
    dropConnection(db);
    QString why;
    return reopen(db, &why);
}

// Opens a closed connection again: the program's with the last settings, any other with its own; both set up as
// at their first open.
bool reopen(QSqlDatabase &db, QString *why)
{
    if (db.isOpen())
        return true;
    if (db.connectionName() == QLatin1String(Db::ConnectionName)) {
        Db::connection();
        if (!db.isOpen())
            *why = g_openError;
        return db.isOpen();
    }
    Db::forgetStatements(db.connectionName());
    if (!db.open()) {
        *why = Db::errorText(db.lastError());
        return false;
    }
    if (!afterOpen(db, why)) {
        db.close();
        return false;
    }
    return true;
}

// Ends the server session a lost answer came from (still committing, or holding its transaction and locks for a
// client that is gone) and waits until it is gone: what a lookup finds after that is final.
bool endSession(QSqlDatabase &db, const Db::ServerSession &s, QString *why)
{
    if (s.pid == 0)
        return true;
    const QString where = QStringLiteral(" FROM pg_stat_activity WHERE pid = :pid AND backend_start::text = :start");
    QSqlQuery end(db);
    end.prepare(QStringLiteral("SELECT pg_terminate_backend(pid)") + where);
    Db::bind(end, QStringLiteral(":pid"), s.pid);
    Db::bind(end, QStringLiteral(":start"), s.start);
    if (!end.exec()) {
        *why = Db::errorText(end.lastError());
        return false;
    }
    QSqlQuery left(db);
    left.prepare(QStringLiteral("SELECT 1") + where);
    for (int i = 0; i < 250; ++i) {
        Db::bind(left, QStringLiteral(":pid"), s.pid);
        Db::bind(left, QStringLiteral(":start"), s.start);
        if (!left.exec()) {
            *why = Db::errorText(left.lastError());
            return false;
        }
        if (!left.next())
            return true;
        QThread::msleep(20);
    }
    *why = QStringLiteral("the session of the lost commit has not ended yet");
    return false;
}

void waitForDatabase(const QString &why)
{
    if (g_databaseWait)
        g_databaseWait(why);
    else
        QThread::msleep(500);
}

// This process's name for a connection in the commit marks: one per connection and process.
QString markHolder(const QSqlDatabase &db)
{
    static const QString process = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return process.left(24) + QLatin1Char('/') + db.connectionName().left(15);
}

// The statement that writes a transaction's mark: a row of its own, under a token no other transaction has, that
// nothing later overwrites, stamped by the server's clock.
QString markInsert(const QSqlDatabase &db)
{
    return QStringLiteral("INSERT INTO commit_marks (token, holder, at) VALUES (:token, :holder, %1)")
        .arg(markTime(db, 0));
}

constexpr int MarkKeepSeconds = 3600;

// True when the connection's own old marks are due to be dropped (once an hour).
bool pruneDue(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_pruneMutex);
    auto it = g_lastPrune.find(db.connectionName());
    if (it == g_lastPrune.end()) {
        QElapsedTimer since;
        since.start();
        g_lastPrune.insert(db.connectionName(), since);
        return true;
    }
    if (!it->hasExpired(qint64(MarkKeepSeconds) * 1000))
        return false;
    it->start();
    return true;
}

// Connections whose last save lost its commit's answer and is being settled.
QMutex g_settlingMutex;
QSet<QString> g_settling;

struct Settling {
    QString name;
    explicit Settling(const QString &connectionName) : name(connectionName)
    {
        QMutexLocker lock(&g_settlingMutex);
        g_settling.insert(name);
    }
    ~Settling()
    {
        QMutexLocker lock(&g_settlingMutex);
        g_settling.remove(name);
    }
    Settling(const Settling &) = delete;
    Settling &operator=(const Settling &) = delete;
};

void bindMark(Db::Statement &q, const QSqlDatabase &db, const QString &token)
{
    q.bind(QStringLiteral(":holder"), markHolder(db));
    q.bind(QStringLiteral(":token"), token);
}

enum class Outcome { Committed, NotCommitted, Unknown };

// What became of a transaction whose commit's answer was lost, asked once its session has ended: its mark is there
// exactly when it committed (and, its commit durable, stays there through a crash of the server).
Outcome lostOutcome(QSqlDatabase &db, const QString &mark, QString *why)
{
    if (mark.isEmpty())
        return Outcome::NotCommitted;  // no mark was written: the commit was never sent
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM commit_marks WHERE token = :token"));
    Db::bind(q, QStringLiteral(":token"), mark);
    if (!q.exec()) {
        *why = Db::errorText(q.lastError());
        return Outcome::Unknown;
    }
    return q.next() ? Outcome::Committed : Outcome::NotCommitted;
}

// The server ended the session because it sat in its open transaction past idle_in_transaction_session_timeout.
bool endedForIdling(const QString &engineText)
{
    return engineText.contains(QLatin1String("idle-in-transaction timeout"), Qt::CaseInsensitive);
}
}

QString Db::postgresConnectOptions()
{
    // The client notices a silent server within seconds (keepalives; data unacknowledged for 10 s). The server ends
    // a session of ours left in an open transaction for 5 s (a station cut off mid-save), so it cannot hold the
    // plant's number locks, and a wait for a lock ends after 10 s with an error instead of a frozen screen.
    return QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=5;keepalives_interval=2;keepalives_count=3;"
                          "tcp_user_timeout=10000;options='-c idle_in_transaction_session_timeout=5000"
                          " -c lock_timeout=10000 -c tcp_keepalives_idle=5 -c tcp_keepalives_interval=2"
                          " -c tcp_keepalives_count=3 -c tcp_user_timeout=10000'");
}

DbEngine Db::engineFor(const DbSettings &s)
{
    const QString a = s.alias.trimmed().toUpper();
    if (a == QLatin1String("PG") || a == QLatin1String("POSTGRES") || a == QLatin1String("POSTGRESQL"))
        return DbEngine::PostgreSQL;
    return DbEngine::SQLite;
}

namespace {
// The test seam's opens still to refuse.
std::atomic<int> g_refuseOpens{0};

// Opens the program's connection and sets it up as every open does; what went wrong stays in g_openError.
bool openProgramConnection(QSqlDatabase &db)
{
    Db::forgetStatements(db.connectionName());
    createPrivateFile(db);
    QString err;
    if (g_refuseOpens > 0) {
        --g_refuseOpens;
        g_openError = QStringLiteral("could not connect to server: Connection refused");
        return false;
    }
    if (!db.open())
        err = Db::errorText(db.lastError());
    else if (!afterOpen(db, &err))
        db.close();
    g_openError = err;
    return err.isEmpty();
}
}

bool Db::open(const DbSettings &s, QString *error)
{
    g_settings = s;
    g_haveSettings = true;
    const QString driver = engineFor(s) == DbEngine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    forgetStatements(QString::fromLatin1(ConnectionName));
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            QSqlDatabase old = QSqlDatabase::database(ConnectionName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, ConnectionName);
    configure(db, s);
    const bool opened = openProgramConnection(db);
    if (error)
        *error = g_openError;
    return opened;
}

bool Db::openConnection(QSqlDatabase db, QString *error)
{
    QString why;
    const bool opened = db.connectionName() != QLatin1String(ConnectionName) && reopen(db, &why);
    if (error)
        *error = opened ? QString() : why;
    return opened;
}

QSqlDatabase Db::connection()
{
    QSqlDatabase db = rawConnection();
    if (db.isValid() && !db.isOpen() && g_haveSettings)
        openProgramConnection(db);
    if (!db.isValid()) {
        // Not configured: an invalid connection whose statements fail with an error.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    }
    return db;
}

bool Db::isOpen()
{
    QSqlDatabase db = rawConnection();
    return db.isValid() && db.isOpen();
}

void Db::close()
{
    forgetStatements(QString::fromLatin1(ConnectionName));
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            gatherStatistics(db, Statistics::OnClose);
            db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
}

DbEngine Db::engine()
{
    QSqlDatabase db = rawConnection();
    if (db.isValid())
        return db.driverName() == QLatin1String("QPSQL") ? DbEngine::PostgreSQL : DbEngine::SQLite;
    return engineFor(g_settings);
}

QString Db::failureText(const QSqlError &e)
{
    // With the connection closed, the reason it could not be opened (or set up) says more than the statement's error.
    if (!isOpen() && !g_openError.isEmpty())
        return g_openError;
    QString t = errorText(e);
    if (t.isEmpty() && !isOpen())
        t = QStringLiteral("데이터베이스에 연결되어 있지 않습니다.");
    return t;
}

QString Db::location()
{
    const QSqlDatabase db = rawConnection();
    if (db.isValid() && db.driverName() == QLatin1String("QPSQL"))
        return QStringLiteral("PostgreSQL %1:%2/%3").arg(db.hostName()).arg(db.port()).arg(db.databaseName());
    if (db.isValid())
        return db.databaseName();
    return QString();
}

bool Db::isDatabaseFile(const QString &path)
{
    QList<QByteArray> files;
    {
        QMutexLocker lock(&g_sqliteFilesMutex);
        files = g_sqliteFiles;
    }
    if (files.isEmpty() || path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat chosen {};
    // A file that is there is judged by its device and inode; a name where none is (a journal between two
    // transactions, or a link to one) by where it leads.
    const bool there = ::stat(native.constData(), &chosen) == 0;
    const Place place = there ? Place{} : placeOf(native);
    for (const QByteArray &file : files) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QByteArray own = file + suffix;
            struct stat st {};
            if (there ? ::stat(own.constData(), &st) == 0 && st.st_dev == chosen.st_dev && st.st_ino == chosen.st_ino
                      : place == placeOf(own))
                return true;
        }
    }
    return false;
}

QString Db::databaseFileText(QString *detail)
{
    if (detail)
        *detail = QStringLiteral("고른 파일은 이 프로그램이 쓰고 있는 데이터베이스의 파일입니다. 다른 파일을 골라 "
                                 "주십시오.");
    return QStringLiteral("프로그램의 데이터베이스 파일은 열 수 없습니다.");
}

QString Db::failureHeadline(const QString &engineText, QString *detail)
{
    const QString t = engineText.toLower();
    auto any = [&t](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // Where the database is, for a cause the administrator has to look at.
    const auto where = [] {
        const QString at = location();
        return at.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(at);
    };
    auto told = [detail](const QString &headline, const QString &second) {
        if (detail)
            *detail = second;
        return headline;
    };
    // The drivers' own phrases (SQLite, libpq), never a network library's: other messages carry texts too.
    // PostgreSQL's wait for a lock ended; SQLite's busy wait for the write lock ended.
    if (any({"canceling statement due to lock timeout", "database is locked", "database table is locked"}))
        return told(QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오."),
                    QStringLiteral("데이터베이스가 다른 작업대의 저장으로 잠겨 있었습니다."));
    // Before "server closed the connection", which follows it in the same text.
    if (any({"terminating connection due to idle-in-transaction timeout"}))
        return told(tookTooLongText(), QStringLiteral("서버가 오래 멈춰 있던 연결을 끊었습니다."));
    if (any({"attempt to write a readonly database", "read-only transaction"}))
        return told(QStringLiteral("데이터베이스가 읽기 전용입니다. 저장할 수 없습니다."),
                    QStringLiteral("데이터베이스에 쓸 권한이 없습니다. 전산실에 문의하십시오.") + where());
    if (any({"unable to open database file", "disk i/o error"}))
        return told(QStringLiteral("데이터베이스 파일을 열거나 쓸 수 없습니다."),
                    QStringLiteral("디스크 공간이나 파일 권한을 전산실에 확인하십시오.") + where());
    if (any({"could not connect to server", "connection to server at", "connection to server on socket",
             "server closed the connection unexpectedly", "no connection to the server",
             "could not translate host name", "could not send data to server", "could not receive data from server",
             "terminating connection due to administrator command", "terminating connection due to unexpected postmaster",
             "the database system is shutting down", "the database system is starting up",
             "the database system is in recovery mode", "ssl connection has been closed unexpectedly",
             "connection to the database lost"}) ||
        engineText == QStringLiteral("데이터베이스에 연결되어 있지 않습니다."))
        return told(QStringLiteral("데이터베이스 서버에 연결할 수 없습니다."),
                    QStringLiteral("네트워크와 데이터베이스 서버가 켜져 있는지 확인하십시오.") + where());
    return QString();
}

QString Db::errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

namespace {
// A CREATE TRIGGER statement whose BEGIN ... END body is not closed yet: its semicolons end the body's statements,
// not the trigger.
bool insideTriggerBody(const QString &statement)
{
    QString text;
    for (const QString &line : statement.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + QLatin1Char(' ');
    static const QRegularExpression trigger(QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression begin(QStringLiteral("\\bBEGIN\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return trigger.match(text).hasMatch() && begin.match(text).hasMatch() && !end.match(text).hasMatch();
}
}

QStringList Db::splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    bool inQuote = false, inLineComment = false;
    QString dollarTag;  // non-empty while inside $tag$ ... $tag$
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (inLineComment) {
            if (c == QLatin1Char('\n'))
                inLineComment = false;
            cur += c;
            continue;
        }
        if (!dollarTag.isEmpty()) {
            if (c == QLatin1Char('$') && script.mid(i, dollarTag.size()) == dollarTag) {
                cur += dollarTag;
                i += int(dollarTag.size()) - 1;
                dollarTag.clear();
            } else {
                cur += c;
            }
            continue;
        }
        if (inQuote) {
            cur += c;
            if (c == QLatin1Char('\''))
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            inLineComment = true;
            cur += c;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inQuote = true;
            cur += c;
            continue;
        }
        if (c == QLatin1Char('$')) {
            int j = i + 1;
            while (j < script.size() && (script.at(j).isLetterOrNumber() || script.at(j) == QLatin1Char('_')))
                ++j;
            if (j < script.size() && script.at(j) == QLatin1Char('$')) {
                dollarTag = script.mid(i, j - i + 1);
                cur += dollarTag;
                i = j;
                continue;
            }
        }
        if (c == QLatin1Char(';') && !insideTriggerBody(cur)) {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    // Drop a trailing part that holds only comments.
    QString rest;
    for (const QString &line : cur.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            rest += line + QLatin1Char('\n');
    if (!rest.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QString Db::missingRightsText(const QSqlDatabase &db, const QSqlError &e)
{
    // SQLSTATE 42501: insufficient_privilege.
    if (db.driverName() != QLatin1String("QPSQL") || e.nativeErrorCode() != QLatin1String("42501"))
        return QString();
    return QStringLiteral("데이터베이스 권한이 부족합니다: 역할 \"%1\"은(는) 데이터베이스 \"%2\"에 프로그램의 테이블과 함수를 "
                          "만들고 고칠 권한이 없습니다. 관리자가 데이터베이스를 이 역할의 소유로 하십시오: "
                          "ALTER DATABASE %2 OWNER TO %1; (그 데이터베이스에서) ALTER SCHEMA public OWNER TO %1;")
        .arg(db.userName(), db.databaseName());
}

bool Db::applySchema(QSqlDatabase db, QString *error)
{
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    return applySchemaFrom(db, pg ? QStringLiteral(":/sql/postgres") : QStringLiteral(":/sql/sqlite"), error);
}

bool Db::applySchemaFrom(QSqlDatabase db, const QString &dir, QString *error)
{
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("데이터베이스 구성 단계가 없습니다 (%1). 프로그램을 다시 설치하십시오.").arg(dir);
        return false;
    }
    auto fail = [&](const QString &what, const QSqlError &e) {
        if (error) {
            *error = what + QStringLiteral(": ") + errorText(e);
            const QString rights = missingRightsText(db, e);
            if (!rights.isEmpty())
                *error = rights + QStringLiteral("\n") + *error;
        }
        return false;
    };
    QSqlQuery q(db);
    // A start with every step applied takes no lock: it waits for no other program's write (a large import, the first
    // prune of an old file). Only a missing step is looked for again, and applied, under the lock.
    {
        QSet<QString> applied;
        if (db.tables().contains(QStringLiteral("schema_steps")) && q.exec(QStringLiteral("SELECT step FROM schema_steps")))
            while (q.next())
                applied.insert(q.value(0).toString());
        q.finish();
        if (std::all_of(files.begin(), files.end(), [&](const QString &name) { return applied.contains(name.chopped(4)); }))
            return true;
    }
    if (pg) {
        // Stations starting at once apply the steps one after the other.
        // Another station applying a long step is waited for, past the lock time-out of saves.
        if (!q.exec(QStringLiteral("SET lock_timeout = 0")) || !q.exec(QStringLiteral("SELECT pg_advisory_lock(7304190)")))
            return fail(QStringLiteral("schema lock"), q.lastError());
    }
    struct Unlock {
        QSqlDatabase db;
        bool pg;
        ~Unlock()
        {
            if (pg) {
                QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_unlock(7304190)"));
                QSqlQuery(db).exec(QStringLiteral("RESET lock_timeout"));
            }
        }
    } unlock{db, pg};

    // Each step is read and applied under the write lock: programs starting at once on one database (PostgreSQL
    // serialises them on the advisory lock above, SQLite on its write lock taken before the steps are read) see the
    // steps the others applied, and each step runs once.
    auto begin = [&]() -> bool {
        if (pg)
            return db.transaction() || fail(QStringLiteral("schema_steps"), db.lastError());
        // Another program's step holds the lock longer than one busy wait: it is waited for, as on PostgreSQL.
        for (int attempt = 0;; ++attempt) {
            QSqlQuery b(db);
            if (b.exec(QStringLiteral("BEGIN IMMEDIATE")))
                return true;
            if (!b.lastError().databaseText().contains(QLatin1String("database is locked")) || attempt == 11)
                return fail(QStringLiteral("schema_steps"), b.lastError());
        }
    };
    for (;;) {
        if (!begin())
            return false;
        auto abandon = [&](const QString &what, const QSqlError &e) {
            db.rollback();
            return fail(what, e);
        };
        if (!db.tables().contains(QStringLiteral("schema_steps"))
            && !q.exec(QStringLiteral("CREATE TABLE schema_steps (step varchar(100) PRIMARY KEY, "
                                      "applied_at varchar(19) NOT NULL DEFAULT '')")))
            return abandon(QStringLiteral("schema_steps"), q.lastError());
        QSet<QString> done;
        if (!q.exec(QStringLiteral("SELECT step FROM schema_steps")))
            return abandon(QStringLiteral("schema_steps"), q.lastError());
        while (q.next())
            done.insert(q.value(0).toString());
        q.finish();
        const auto next = std::find_if(files.begin(), files.end(),
                                       [&](const QString &name) { return !done.contains(name.chopped(4)); });
        if (next == files.end())
            return db.commit() || fail(QStringLiteral("schema_steps"), db.lastError());

        const QString &name = *next;
        QFile f(dir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) {
            db.rollback();
            if (error)
                *error = QStringLiteral("cannot read schema step ") + name;
            return false;
        }
        const QString script = QString::fromUtf8(f.readAll());
        for (const QString &stmt : splitStatements(script)) {
            QSqlQuery s(db);
            if (!s.exec(stmt))
                return abandon(name, s.lastError());
        }
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO schema_steps (step, applied_at) VALUES (:step, :at)"));
        ins.bindValue(QStringLiteral(":step"), name.chopped(4));
        ins.bindValue(QStringLiteral(":at"), StationClock::now().toString(Qt::ISODate));
        if (!ins.exec())
            return abandon(name, ins.lastError());
        if (!db.commit())
            return fail(name, db.lastError());
    }
}

DbTransaction::DbTransaction(QSqlDatabase db) : m_db(db) {}

DbTransaction::~DbTransaction()
{
    if (m_active)
        rollback();
    removeTransaction(this);
}

bool DbTransaction::begin(QString *error)
{
    m_mark.clear();
    m_held.clear();
    if (Db::settlingLostSave(m_db.connectionName())) {
        // The lost save's mark is looked up on this connection; a save begun meanwhile waits for its turn.
        m_active = false;
        if (error)
            *error = Db::settlingText();
        return false;
    }
    QString why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool ok;
        if (m_db.driverName() == QLatin1String("QSQLITE")) {
            QSqlQuery q(m_db);
            ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!ok)
                why = Db::errorText(q.lastError());
        } else {
            ok = m_db.transaction();
            if (!ok)
                why = Db::errorText(m_db.lastError());
        }
        if (ok) {
            m_active = true;
            addTransaction(m_db.connectionName(), this);
            return pruneMarks(error);
        }
        // A session the server ended (restarted, or ended for sitting in a transaction) is opened again once.
        if (attempt > 0 || !reopenEndedSession(m_db))
            break;
    }
    m_active = false;
    if (error)
        *error = why;
    return false;
}

// The connection's own marks of more than an hour ago, once an hour: none of them is asked about any more (no save
// begins while one is being settled). Dropped with this transaction, before anything of its own.
bool DbTransaction::pruneMarks(QString *error)
{
    if (!pruneDue(m_db))
        return true;
    Db::Statement prune(m_db, QStringLiteral("DELETE FROM commit_marks WHERE holder = :holder AND at < ")
                                  + markTime(m_db, MarkKeepSeconds));
    prune.bind(QStringLiteral(":holder"), markHolder(m_db));
    if (prune.exec())
        return true;
    if (error)
        *error = Db::errorText(prune.lastError());
    rollback();
    return false;
}

bool DbTransaction::markNow(QString *error)
{
    QString why;
    if (m_active && takeIdentity(&why))
        return true;
    if (error)
        *error = why.isEmpty() ? QStringLiteral("no transaction") : why;
    return false;
}

bool DbTransaction::lockScope(const QString &table, const QString &scope, QString *error)
{
    return lockScopes({DbLock{table, scope, false}}, error);
}

bool DbTransaction::lockScopes(const QList<DbLock> &locks, QString *error)
{
    if (!m_active) {
        if (error)
            *error = QStringLiteral("no transaction");
        return false;
    }
    if (m_db.driverName() != QLatin1String("QPSQL"))
        return true;
    // One statement whose columns take the locks left to right; the transaction's mark rides in the first.
    QStringList calls, keys;
    for (const DbLock &l : locks) {
        const QString key = l.table + QLatin1Char('|') + l.scope;
        const QString held = (l.shared ? QStringLiteral("S|") : QStringLiteral("X|")) + key;
        if (m_held.contains(QStringLiteral("X|") + key) || (l.shared && m_held.contains(held)) || keys.contains(key))
            continue;
        calls << (l.shared ? QStringLiteral("pg_advisory_xact_lock_shared(hashtext(:k%1))")
                           : QStringLiteral("pg_advisory_xact_lock(hashtext(:k%1))"))
                     .arg(keys.size());
        keys << key;
    }
    if (keys.isEmpty())
        return true;
    const bool mark = m_mark.isEmpty();
    const QString select = QStringLiteral("SELECT ") + calls.join(QStringLiteral(", "));
    Db::Statement q(m_db, mark ? QStringLiteral("WITH m AS (%1 RETURNING 1) %2 FROM m").arg(markInsert(m_db), select)
                               : select);
    for (int i = 0; i < keys.size(); ++i)
        q.bind(QStringLiteral(":k%1").arg(i), keys[i]);
    const QString token = mark ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    if (mark)
        bindMark(q, m_db, token);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::errorText(q.lastError());
        return false;
    }
    if (mark)
        m_mark = token;
    for (const DbLock &l : locks)
        m_held.insert((l.shared ? QStringLiteral("S|") : QStringLiteral("X|")) + l.table + QLatin1Char('|') + l.scope);
    return true;
}

bool DbTransaction::commit(QString *error)
{
    QString own;
    QString *why = error ? error : &own;
    if (commitOnce(why))
        return true;
    if (!m_answerLost)
        return false;
    const QString lost = *why;
    if (resolveLost(why)) {
        why->clear();
        return true;
    }
    // Not saved: a session the server ended for sitting in its transaction says so (the save took too long).
    if (endedForIdling(lost))
        *why = lost;
    return false;
}

// What tells this transaction apart after a lost answer: a mark among its rows, written by it alone (on PostgreSQL
// with its first lock, else here right before the commit) and durable exactly when its commit is. Never the server's
// transaction id, which a server hands out again after a crash.
bool DbTransaction::takeIdentity(QString *error)
{
    if (!m_mark.isEmpty())
        return true;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Db::Statement q(m_db, markInsert(m_db));
    bindMark(q, m_db, token);
    if (!q.exec()) {
        *error = Db::errorText(q.lastError());
        return false;
    }
    m_mark = token;
    return true;
}

bool DbTransaction::commitOnce(QString *error)
{
    m_answerLost = false;
    m_lostSession = {};
    if (!m_active)
        return false;
    const Db::ServerSession session = Db::serverSession(m_db.connectionName());
    QString why;
    if (!takeIdentity(&why)) {
        // The commit was never sent: nothing of the transaction is stored.
        m_held.clear();
        if (!answers(m_db)) {
            m_active = false;
            dropConnection(m_db);
        }
        if (error)
            *error = why;
        return false;
    }
    const Db::CommitFault fault = g_commitFault.exchange(Db::CommitFault::None);
    bool ok = false;
    if (fault != Db::CommitFault::LostBeforeCommit) {
        if (m_db.driverName() == QLatin1String("QSQLITE")) {
            QSqlQuery q(m_db);
            ok = q.exec(QStringLiteral("COMMIT"));
            if (!ok)
                why = Db::errorText(q.lastError());
        } else {
            ok = m_db.commit();
            if (!ok)
                why = Db::errorText(m_db.lastError());
        }
    }
    if (fault != Db::CommitFault::None && (ok || fault == Db::CommitFault::LostBeforeCommit)) {
        // The seam: the connection drops here, before the answer is read (an open transaction ends with it).
        dropConnection(m_db);
        ok = false;
        why = QStringLiteral("connection to the database lost at commit");
    }
    if (ok) {
        m_active = false;
        m_held.clear();
        return true;
    }
    m_held.clear();
    if (!answers(m_db)) {
        // The connection went away: the commit may or may not have landed; this side's transaction is over.
        m_answerLost = true;
        m_lostSession = session;
        m_active = false;
        dropConnection(m_db);
    } else if (m_db.driverName() == QLatin1String("QPSQL")) {
        m_active = false;  // a refused COMMIT ends the transaction there (an SQLite one may still be open)
    }
    if (error)
        *error = why;
    return false;
}

bool DbTransaction::resolveLost(QString *error)
{
    const Settling settling(m_db.connectionName());
    for (;;) {
        QString why;
        if (reopen(m_db, &why) && endSession(m_db, m_lostSession, &why)) {
            m_lostSession = {};
            const Outcome outcome = lostOutcome(m_db, m_mark, &why);
            if (outcome != Outcome::Unknown)
                dropOldMarks(m_db);  // held back while the connection was opened again for the lookup
            switch (outcome) {
            case Outcome::Committed:
                return true;
            case Outcome::NotCommitted:
                if (error)
                    *error = Db::notSavedText();
                return false;
            case Outcome::Unknown:
                break;
            }
            if (!answers(m_db))
                dropConnection(m_db);
        }
        waitForDatabase(why);
    }
}

void DbTransaction::rollback()
{
    if (!m_active)
        return;
    bool ok;
    if (m_db.driverName() == QLatin1String("QSQLITE"))
        ok = QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    else
        ok = m_db.rollback();
    // A connection that went away is opened again on its next use.
    if (!ok && !answers(m_db))
        dropConnection(m_db);
    m_active = false;
    m_held.clear();
}

QString Db::notSavedText() { return QStringLiteral("데이터베이스 연결이 끊겨 저장되지 않았습니다. 다시 하십시오."); }

QString Db::settlingText()
{
    return QStringLiteral("앞의 저장이 되었는지 확인하는 중입니다. 확인이 끝난 뒤 다시 하십시오.");
}

bool Db::settlingLostSave(const QString &connectionName)
{
    QMutexLocker lock(&g_settlingMutex);
    return g_settling.contains(connectionName);
}

QString Db::tookTooLongText() { return QStringLiteral("저장이 너무 오래 걸려 저장되지 않았습니다. 다시 하십시오."); }

void Db::setDatabaseWait(std::function<void(const QString &why)> wait) { g_databaseWait = std::move(wait); }

void Db::armCommitFault(CommitFault fault) { g_commitFault = fault; }

Db::CommitFault Db::armedCommitFault() { return g_commitFault; }

Db::ServerSession Db::serverSession(const QString &connectionName)
{
    QMutexLocker lock(&g_sessionsMutex);
    return g_sessions.value(connectionName);
}

// ---- Deferred durability ----

Db::DeferredDurability::DeferredDurability(QSqlDatabase db) : m_db(db)
{
    if (m_db.driverName() == QLatin1String("QPSQL") && (!m_db.isOpen() || !answers(m_db))) {
        // A session the server ended meanwhile is opened again first: the proofs hold for the session the run starts
        // on, and nothing of the run was committed on the ended one.
        if (m_db.isOpen())
            dropConnection(m_db);
        QString why;
        reopen(m_db, &why);
    }
    if (!m_db.isOpen())
        return;
    m_session = serverSession(m_db.connectionName());
    QSqlQuery q(m_db);
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        // Only a database in write-ahead-log mode keeps every commit whole without syncing each.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next() ||
            q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return;
        if (!q.exec(QStringLiteral("PRAGMA synchronous")) || !q.next())
            return;
        const QString before = QString::number(q.value(0).toInt());
        if (!q.exec(QStringLiteral("PRAGMA wal_autocheckpoint")) || !q.next())
            return;
        const int pages = q.value(0).toInt();
        // Fewer checkpoints while it lives (each one syncs): the log may grow to some 40 MB.
        if (q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
            m_before = before;
            m_checkpointPages = pages;
            q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
        }
    } else if (m_db.driverName() == QLatin1String("QPSQL")) {
        if (!q.exec(QStringLiteral("SHOW synchronous_commit")) || !q.next())
            return;
        const QString before = q.value(0).toString();
        q.prepare(QStringLiteral("SELECT set_config('synchronous_commit', 'off', false)"));
        if (q.exec())
            m_before = before;
    }
}

Db::DeferredDurability::~DeferredDurability() { finish(); }

// A commit that writes a row (a transaction that writes nothing commits without waiting for the log) and waits until
// its record is on disk, and with it every commit before it: PostgreSQL with synchronous_commit on for this one
// transaction, SQLite with the log synced at the commit.
bool Db::DeferredDurability::durableCommit(QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("데이터베이스에 연결되어 있지 않습니다.") : why;
        return false;
    };
    if (!m_db.isOpen())
        return fail(QString());
    const bool pg = m_db.driverName() == QLatin1String("QPSQL");
    const int generation = generationOf(m_db);
    const ServerSession session = serverSession(m_db.connectionName());
    auto sameSession = [&] {
        const ServerSession now = serverSession(m_db.connectionName());
        return generationOf(m_db) == generation && now.pid == session.pid && now.start == session.start;
    };
    const QString sessionChanged = QStringLiteral("the database session ended and was opened again: the commits before "
                                                  "are not proven on disk");
    // A session opened again may be on a server that stopped meanwhile: what the earlier one committed without
    // waiting can be gone, and this commit proves nothing about it.
    if (pg && (session.pid != m_session.pid || session.start != m_session.start))
        return fail(sessionChanged);
    // Every statement of the proof runs on this one session, never again on another: the proof's transaction counts
    // as open while it lives.
    const RawTransaction open(m_db.connectionName());
    QSqlQuery q(m_db);
    int sqliteLevel = 2;
    if (!pg) {
        if (!q.exec(QStringLiteral("PRAGMA synchronous")) || !q.next())
            return fail(errorText(q.lastError()));
        sqliteLevel = q.value(0).toInt();
        if (sqliteLevel < 2 && !q.exec(QStringLiteral("PRAGMA synchronous = FULL")))
            return fail(errorText(q.lastError()));
    }
    QString why;
    const bool began = pg ? m_db.transaction() : q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    bool ok = began;
    if (!began)
        why = errorText(pg ? m_db.lastError() : q.lastError());
    if (ok && pg) {
        const QString level = (m_before.isEmpty() || m_before == QLatin1String("off")) ? QStringLiteral("on") : m_before;
        q.prepare(QStringLiteral("SELECT set_config('synchronous_commit', :level, true)"));
        Db::bind(q, QStringLiteral(":level"), level);
        ok = q.exec();
        if (!ok)
            why = errorText(q.lastError());
    }
    if (ok) {
        Statement mark(m_db, QStringLiteral("INSERT INTO durability_marks (holder, at) VALUES (:holder, :at)"
                                            " ON CONFLICT (holder) DO UPDATE SET at = excluded.at"));
        mark.bind(QStringLiteral(":holder"),
                  (QSysInfo::machineHostName().left(40) + QLatin1Char('/') + m_db.connectionName()).left(60));
        mark.bind(QStringLiteral(":at"), StationClock::now().toString(Qt::ISODate));
        ok = mark.exec();
        if (!ok)
            why = errorText(mark.lastError());
    }
    if (ok) {
        ok = pg ? m_db.commit() : q.exec(QStringLiteral("COMMIT"));
        if (!ok)
            why = errorText(pg ? m_db.lastError() : q.lastError());
    } else if (began) {
        if (pg)
            m_db.rollback();
        else
            q.exec(QStringLiteral("ROLLBACK"));
    }
    if (!pg && sqliteLevel < 2) {
        QSqlQuery back(m_db);
        if (!back.exec(QStringLiteral("PRAGMA synchronous = %1").arg(sqliteLevel)) && ok) {
            ok = false;
            why = errorText(back.lastError());
        }
    }
    if (!ok)
        return fail(why);
    // The commit proves only what this session committed; the proof's statements all ran on the session it began on.
    if (!sameSession())
        return fail(sessionChanged);
    m_session = session;
    return true;
}

bool Db::DeferredDurability::durable(QString *error)
{
    if (m_finished)
        return finish(error);
    return durableCommit(error);
}

bool Db::DeferredDurability::finish(QString *error)
{
    if (!m_finished) {
        m_finished = true;
        QString why;
        bool ok = true;
        QSqlQuery q(m_db);
        if (!m_before.isEmpty() && m_db.isOpen()) {
            if (m_db.driverName() == QLatin1String("QSQLITE")) {
                // The level is one of SQLite's numbers, read from the connection itself.
                ok = q.exec(QStringLiteral("PRAGMA synchronous = %1").arg(m_before.toInt())) &&
                     q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_checkpointPages));
            } else {
                q.prepare(QStringLiteral("SELECT set_config('synchronous_commit', :before, false)"));
                Db::bind(q, QStringLiteral(":before"), m_before);
                ok = q.exec();
            }
            if (!ok)
                why = errorText(q.lastError());
        }
        if (ok)
            ok = durableCommit(&why);
        if (ok && !m_before.isEmpty() && m_db.driverName() == QLatin1String("QSQLITE")) {
            // The log, grown while checkpoints were fewer, goes into the database file.
            ok = q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next();
            if (!ok)
                why = errorText(q.lastError());
            q.finish();
        }
        m_finishedOk = ok;
        m_finishError = ok ? QString() : (why.isEmpty() ? QStringLiteral("데이터베이스에 연결되어 있지 않습니다.") : why);
    }
    if (!m_finishedOk && error)
        *error = m_finishError;
    return m_finishedOk;
}

// ---- Values and kept statements ----

QVariant Db::boundValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return value;
}

void Db::bind(QSqlQuery &q, const QString &placeholder, const QVariant &value)
{
    q.bindValue(placeholder, boundValue(value));
}

void Db::bind(Statement &q, const QString &placeholder, const QVariant &value) { q.bind(placeholder, value); }

void Db::bind(QSqlQuery &q, int position, const QVariant &value)
{
    q.bindValue(position, boundValue(value));
}

void Db::bindNamed(QSqlQuery &q, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(q, it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
}

void Db::bindNamed(Statement &q, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
}

QString Db::anyOfKeys(const QStringList &columns, const QList<QVariantList> &rows, QVariantMap &values)
{
    QStringList any;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList all;
        for (int c = 0; c < columns.size(); ++c) {
            const QString name = QStringLiteral("k%1_%2").arg(r).arg(c);
            all << columns[c] + QStringLiteral(" = :") + name;
            values.insert(name, rows[r].value(c));
        }
        any << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return any.join(QStringLiteral(" OR "));
}

bool Db::runNamed(Statement &q, const QString &sql, const QVariantMap &values, QString *error)
{
    q.prepare(sql, QSql::HighPrecision);
    bindNamed(q, values);
    const bool ok = q.exec();
    if (!ok && error)
        *error = failureText(q.lastError());
    return ok;
}

Db::StatementKind Db::statementKind(const QString &sql)
{
    // The words of the text outside quotes and comments, upper-cased; the first decides, a data-changing word
    // anywhere makes a read (a WITH, say) a write.
    QStringList words;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = int(sql.indexOf(c, i + 1));
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int close = int(sql.indexOf(QLatin1Char('\n'), i));
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            words << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            ++i;
        }
    }
    if (words.isEmpty())
        return StatementKind::Control;
    const QString &first = words.first();
    static const QSet<QString> settings{QStringLiteral("PRAGMA"), QStringLiteral("SET"), QStringLiteral("RESET")};
    static const QSet<QString> control{QStringLiteral("BEGIN"),   QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
                                       QStringLiteral("END"),     QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
                                       QStringLiteral("START"),   QStringLiteral("ABORT"),    QStringLiteral("VACUUM"),
                                       QStringLiteral("PREPARE"), QStringLiteral("DEALLOCATE")};
    static const QSet<QString> reads{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
                                     QStringLiteral("SHOW"), QStringLiteral("EXPLAIN"), QStringLiteral("TABLE")};
    static const QSet<QString> changing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                        QStringLiteral("MERGE"), QStringLiteral("INTO")};
    if (settings.contains(first))
        return StatementKind::Setting;
    if (control.contains(first))
        return StatementKind::Control;
    if (reads.contains(first)) {
        for (const QString &w : words)
            if (changing.contains(w))
                return StatementKind::Write;
        return StatementKind::Read;
    }
    return StatementKind::Write;
}

namespace {
QMutex g_statementFaultMutex;
QString g_statementFault;

// The seam: true (the connection dropped) when sql is the statement the armed fault waits for.
bool meetsStatementFault(QSqlDatabase db, const QString &sql)
{
    {
        QMutexLocker lock(&g_statementFaultMutex);
        if (g_statementFault.isEmpty() || !sql.contains(g_statementFault))
            return false;
        g_statementFault.clear();
    }
    dropConnection(db);
    return true;
}

QSqlError lostAnswerError()
{
    return QSqlError(QStringLiteral("connection to the database lost"),
                     QStringLiteral("connection to the database lost before the answer arrived"),
                     QSqlError::ConnectionError);
}

// QSqlQuery keeps its error in its result, which only the result's own class sets: reached through a pointer to
// that member.
struct ResultAccess : QSqlResult {
    using QSqlResult::setLastError;
};

// The result of a write whose commit's answer was lost and which was found stored: the connection it ran on is gone
// (and, on SQLite, with it the count the driver reads from the connection), so the count taken before the commit
// stands in for it.
class SettledResult : public QSqlResult {
public:
    SettledResult(const QSqlDriver *driver, int affected) : QSqlResult(driver), m_affected(affected)
    {
        setActive(true);
        setSelect(false);
    }

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString &) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return m_affected; }

private:
    int m_affected;
};

void setQueryError(QSqlQuery &q, const QSqlError &e)
{
    if (QSqlResult *r = const_cast<QSqlResult *>(q.result())) {
        void (QSqlResult::*set)(const QSqlError &) = &ResultAccess::setLastError;
        (r->*set)(e);
    }
}
}

void Db::refuseNextOpens(int count) { g_refuseOpens = count; }

void Db::armStatementFault(const QString &sqlPart)
{
    QMutexLocker lock(&g_statementFaultMutex);
    g_statementFault = sqlPart;
}

namespace {
// The connection a plain query runs on.
QSqlDatabase connectionOf(const QSqlQuery &q)
{
    const QSqlDriver *driver = q.driver();
    QSqlDatabase program = rawConnection();
    if (program.isValid() && program.driver() == driver)
        return program;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == driver)
            return db;
    }
    return {};
}

// q on db as a new query of its text and values (db opened again since q was made).
bool remake(QSqlQuery &q, QSqlDatabase db, const QString &sql, bool prepared, bool run)
{
    const QVariantList values = q.boundValues();
    QSqlQuery again(db);
    again.setNumericalPrecisionPolicy(q.numericalPrecisionPolicy());
    again.setForwardOnly(q.isForwardOnly());
    bool ok = true;
    if (prepared) {
        ok = again.prepare(sql);
        for (int i = 0; ok && i < values.size(); ++i)
            again.bindValue(i, values.at(i));
        ok = ok && (!run || again.exec());
    } else if (run) {
        ok = again.exec(sql);
    }
    q = std::move(again);
    return ok;
}

bool execPlain(QSqlQuery &q, const QString &sql, bool prepared)
{
    QSqlDatabase db = connectionOf(q);
    const Db::StatementKind kind = Db::statementKind(sql);
    auto run = [&] {
        if (!(prepared ? q.exec() : q.exec(sql)))
            return false;
        if (db.isValid() && meetsStatementFault(db, sql)) {
            setQueryError(q, lostAnswerError());
            return false;
        }
        return true;
    };
    if (kind == Db::StatementKind::Write && db.isValid() && !transactionOpen(db.connectionName())) {
        // A write outside a transaction: in one of its own, whose lost answer is settled as a save's is.
        const int generation = generationOf(db);
        DbTransaction tx(db);
        QString why;
        if (!tx.begin(&why)) {
            setQueryError(q, QSqlError(QString(), why, QSqlError::ConnectionError));
            return false;
        }
        if (generationOf(db) != generation && !remake(q, db, sql, prepared, false)) {
            tx.rollback();
            return false;
        }
        // The mark first: the write is the last statement before the commit, whose count the caller reads.
        if (!tx.markNow(&why)) {
            tx.rollback();
            setQueryError(q, QSqlError(QString(), why, QSqlError::ConnectionError));
            return false;
        }
        if (!run()) {
            tx.rollback();
            return false;
        }
        const int affected = q.numRowsAffected();
        if (!tx.commit(&why)) {
            setQueryError(q, QSqlError(QString(), why, QSqlError::TransactionError));
            return false;
        }
        if (tx.answerLost())
            q = QSqlQuery(new SettledResult(db.driver(), affected));
        return true;
    }
    if (run())
        return true;
    // Only what cannot have changed anything runs again on a reopened connection.
    if (sql.isEmpty() || (kind != Db::StatementKind::Read && kind != Db::StatementKind::Setting)
        || !reopenEndedSession(db))
        return false;
    return remake(q, db, sql, prepared, true);
}
}

bool Db::exec(QSqlQuery &q) { return execPlain(q, q.lastQuery(), true); }

bool Db::exec(QSqlQuery &q, const QString &sql) { return execPlain(q, sql, false); }

struct Db::Statement::Kept {
    std::unique_ptr<QSqlQuery> query;
    QSqlDriver *driver = nullptr;
    bool busy = false;
};

namespace {
// Kept statements by connection name, then by SQL text. A connection's statements are only touched from the
// connection's thread; the maps themselves are shared.
struct KeptStatements {
    QMutex mutex;
    QHash<QString, QHash<QString, std::shared_ptr<Db::Statement::Kept>>> byConnection;
    bool routineAdded = false;
};

KeptStatements &kept()
{
    static KeptStatements k;
    return k;
}

// Enough for every statement text of the program; past it a connection's idle statements are dropped.
constexpr int KeptPerConnection = 256;
}

void Db::forgetStatements(const QString &connectionName)
{
    QHash<QString, std::shared_ptr<Statement::Kept>> gone;
    {
        QMutexLocker lock(&kept().mutex);
        gone = kept().byConnection.take(connectionName);
    }
    // Destroyed outside the lock; a statement in use is released by its Statement object.
}

void Db::forgetAllStatements()
{
    QHash<QString, QHash<QString, std::shared_ptr<Statement::Kept>>> gone;
    {
        QMutexLocker lock(&kept().mutex);
        gone.swap(kept().byConnection);
    }
}

Db::Statement::Statement(QSqlDatabase db, const QString &sql, QSql::NumericalPrecisionPolicy precision) : m_db(db)
{
    prepare(sql, precision);
}

Db::Statement::Statement(QSqlDatabase db) : m_db(db)
{
    m_own = std::make_unique<QSqlQuery>(db);
    m_query = m_own.get();
}

void Db::Statement::prepare(const QString &sql, QSql::NumericalPrecisionPolicy precision)
{
    release();
    m_sql = sql;
    m_precision = precision;
    m_error = QSqlError();
    m_generation = generationOf(m_db);
    m_named.clear();
    m_positional.clear();
    QSqlDatabase db = m_db;
    const QString name = db.connectionName();
    QSqlDriver *driver = db.driver();
    {
        QMutexLocker lock(&kept().mutex);
        KeptStatements &k = kept();
        if (!k.routineAdded && QCoreApplication::instance()) {
            // Kept statements go before the SQL drivers do.
            qAddPostRoutine([] { Db::forgetAllStatements(); });
            k.routineAdded = true;
        }
        auto &forConnection = k.byConnection[name];
        auto it = forConnection.find(sql);
        if (it != forConnection.end() && !(*it)->busy && (*it)->driver == driver && (*it)->query->driver() == driver
            && db.isOpen()) {
            m_kept = *it;
            m_kept->busy = true;
        } else if (it == forConnection.end() || !(*it)->busy) {
            if (forConnection.size() >= KeptPerConnection) {
                for (auto i = forConnection.begin(); i != forConnection.end();)
                    i = (*i)->busy ? std::next(i) : forConnection.erase(i);
            }
            auto fresh = std::make_shared<Kept>();
            fresh->driver = driver;
            fresh->busy = true;
            forConnection.insert(sql, fresh);
            m_kept = fresh;
        }
    }
    if (m_kept) {
        if (!m_kept->query) {
            m_kept->query = std::make_unique<QSqlQuery>(db);
            if (!m_kept->query->prepare(sql)) {
                m_prepareError = m_kept->query->lastError();
                m_kept->query.reset();
            }
        }
        if (m_kept->query)
            m_query = m_kept->query.get();
    } else {
        // The same text is in use further up: a statement of our own for this object's lifetime.
        m_own = std::make_unique<QSqlQuery>(db);
        if (m_own->prepare(sql))
            m_query = m_own.get();
        else
            m_prepareError = m_own->lastError();
    }
    if (!m_query) {
        // A statement that did not prepare: exec() fails with the prepare's error.
        m_own = std::make_unique<QSqlQuery>(db);
        m_query = m_own.get();
        if (m_kept) {
            QMutexLocker lock(&kept().mutex);
            m_kept->busy = false;
            auto &forConnection = kept().byConnection[name];
            if (forConnection.value(sql) == m_kept)
                forConnection.remove(sql);
            m_kept.reset();
        }
    }
    m_query->setNumericalPrecisionPolicy(precision);
}

Db::Statement::~Statement() { release(); }

void Db::Statement::release()
{
    if (m_query && m_query->isActive())
        m_query->finish();
    if (m_kept) {
        QMutexLocker lock(&kept().mutex);
        m_kept->busy = false;
    }
    m_kept.reset();
    m_own.reset();
    m_query = nullptr;
    m_prepareError = QSqlError();
}

Db::Statement &Db::Statement::bind(const QString &placeholder, const QVariant &value)
{
    m_query->bindValue(placeholder, boundValue(value));
    auto it = std::find_if(m_named.begin(), m_named.end(), [&](const auto &v) { return v.first == placeholder; });
    if (it != m_named.end())
        it->second = value;
    else
        m_named.append({placeholder, value});
    return *this;
}

Db::Statement &Db::Statement::bind(int position, const QVariant &value)
{
    m_query->bindValue(position, boundValue(value));
    auto it = std::find_if(m_positional.begin(), m_positional.end(), [&](const auto &v) { return v.first == position; });
    if (it != m_positional.end())
        it->second = value;
    else
        m_positional.append({position, value});
    return *this;
}

bool Db::Statement::execOnce()
{
    if (m_prepareError.isValid() || !m_query->exec())
        return false;
    if (meetsStatementFault(m_db, m_sql.isEmpty() ? m_query->lastQuery() : m_sql)) {
        m_error = lostAnswerError();
        return false;
    }
    return true;
}

void Db::Statement::prepareAgain()
{
    // The kept statement went with the session: prepared again on the reopened connection, with the same values.
    const auto named = m_named;
    const auto positional = m_positional;
    prepare(m_sql, m_precision);
    for (const auto &v : named)
        bind(v.first, v.second);
    for (const auto &v : positional)
        bind(v.first, v.second);
}

bool Db::Statement::execInOwnTransaction()
{
    DbTransaction tx(m_db);
    QString why;
    if (!tx.begin(&why)) {
        m_error = QSqlError(QString(), why, QSqlError::ConnectionError);
        return false;
    }
    if (!m_sql.isEmpty() && generationOf(m_db) != m_generation)
        prepareAgain();  // begin opened an ended session again: nothing ran yet
    // The mark first: the write is the last statement before the commit, whose count the caller reads.
    if (!tx.markNow(&why)) {
        tx.rollback();
        m_error = QSqlError(QString(), why, QSqlError::ConnectionError);
        return false;
    }
    if (!execOnce()) {
        tx.rollback();
        return false;
    }
    // The count of the write itself (on SQLite the driver reads it from the connection, which a lost answer replaces).
    m_affected = m_query->numRowsAffected();
    if (!tx.commit(&why)) {
        m_error = QSqlError(QString(), why, QSqlError::TransactionError);
        return false;
    }
    return true;
}

bool Db::Statement::exec()
{
    m_error = QSqlError();
    m_affected = -1;
    const QString sql = m_sql.isEmpty() ? m_query->lastQuery() : m_sql;
    const StatementKind kind = statementKind(sql);
    if (!m_sql.isEmpty() && generationOf(m_db) != m_generation)
        prepareAgain();  // prepared on an earlier opening of the connection
    if (kind == StatementKind::Write && !transactionOpen(m_db.connectionName()))
        return execInOwnTransaction();
    if (execOnce())
        return true;
    // Only what cannot have changed anything runs again on a reopened connection.
    if (m_sql.isEmpty() || (kind != StatementKind::Read && kind != StatementKind::Setting) || m_error.isValid()
        || !reopenEndedSession(m_db))
        return false;
    prepareAgain();
    return execOnce();
}

bool Db::Statement::next() { return m_query->next(); }
QVariant Db::Statement::value(int column) const { return m_query->value(column); }
QSqlError Db::Statement::lastError() const
{
    if (m_prepareError.isValid())
        return m_prepareError;
    return m_error.isValid() ? m_error : m_query->lastError();
}
int Db::Statement::numRowsAffected() const { return m_affected >= 0 ? m_affected : m_query->numRowsAffected(); }
