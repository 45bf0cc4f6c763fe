#pragma once
// The program's one database connection: an SQLite file (embedded default) or a PostgreSQL server,
// chosen by the [DATABASE] keys of Kalvor.ini. See README "Database settings".
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QSqlQuery>
#include <QList>
#include <QSet>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <utility>

struct DbSettings {
    QString name;   // DB NAME: SQLite file path, or "host[:port]/database" for PostgreSQL
    QString alias;  // ALIAS: "PG" / "POSTGRES" / "POSTGRESQL" selects PostgreSQL, anything else SQLite
    QString user;   // USER (PostgreSQL)
    QString pass;   // PASS (PostgreSQL); never logged or shown
};

enum class DbEngine { SQLite, PostgreSQL };

namespace Db {
inline constexpr const char *ConnectionName = "kalvor";

DbEngine engineFor(const DbSettings &s);

// Opens the program's connection (closing an open one first) and applies the schema steps it lacks.
bool open(const DbSettings &s, QString *error = nullptr);
// The program's connection; a closed one is opened again with the last settings.
QSqlDatabase connection();
bool isOpen();
void close();
DbEngine engine();
inline bool isPostgres() { return engine() == DbEngine::PostgreSQL; }

// Opens a closed connection to the program's database other than the program's own (another station's, say) and
// sets it up as every open does: the SQLite functions, the schema steps it lacks, the commit marks of a week ago
// dropped. Its statements are forgotten (forgetStatements) before it is closed or removed.
bool openConnection(QSqlDatabase db, QString *error = nullptr);

// The database in use as the administrator names it: the SQLite file's full path, or "PostgreSQL host:port/name".
QString location();

// Whether a path leads to an SQLite database file this process has opened, or to one of its journals (-wal, -shm,
// -journal), judged by the file itself: a link or another path to one counts, and so does a journal's name while
// the journal is absent. Only SQLite may open these files: a process's record locks on a file go away when it
// closes any descriptor of that file, and another program on the database then deletes the journal under it.
bool isDatabaseFile(const QString &path);
// What the operator reads when a chosen file is one of them: a headline, and the second line in `detail`.
QString databaseFileText(QString *detail = nullptr);

// Why the last statement failed: the engine's text, else why the connection is not open.
QString failureText(const QSqlError &e);
// What the operator reads in place of an engine's text whose cause is known: the server cannot be reached, the
// database cannot be written or opened, another station holds the lock. Empty for any other text. `detail` gets
// the second line, in Korean too.
QString failureHeadline(const QString &engineText, QString *detail = nullptr);
// The engine's own text of an error (what the operator sees as the second line of the error box).
QString errorText(const QSqlError &e);

// For a PostgreSQL role that lacks a right the program needs: which role, which database, what is missing and
// how the administrator gives it; empty for any other error.
QString missingRightsText(const QSqlDatabase &db, const QSqlError &e);
// Applies the numbered steps in :/sql/<engine>/ that the database lacks, one transaction each. A program that
// finds no steps at all (built without them) fails here rather than run on an empty database.
bool applySchema(QSqlDatabase db, QString *error);
// The same from another folder of steps.
bool applySchemaFrom(QSqlDatabase db, const QString &dir, QString *error);
// Splits a script into statements at ';' outside quotes, dollar quotes and comments.
QStringList splitStatements(const QString &script);

// A value as it is bound: a null text goes in as '' (text columns are NOT NULL DEFAULT ''); an invalid QVariant
// stays NULL.
QVariant boundValue(const QVariant &value);
// QSqlQuery::bindValue with boundValue.
void bind(QSqlQuery &q, const QString &placeholder, const QVariant &value);
// The same for a positional placeholder.
void bind(QSqlQuery &q, int position, const QVariant &value);
class Statement;
void bind(Statement &q, const QString &placeholder, const QVariant &value);
// Binds each value to the placeholder of its name (":name"; a name that starts with ':' as it is).
void bindNamed(QSqlQuery &q, const QVariantMap &values);
void bindNamed(Statement &q, const QVariantMap &values);
// "(c1 = :k0_0 AND c2 = :k0_1) OR (c1 = :k1_0 ...)": rows of key values matched in one statement, each row's
// values (in the order of the columns) added to `values` under the names it uses.
QString anyOfKeys(const QStringList &columns, const QList<QVariantList> &rows, QVariantMap &values);
// Takes the kept statement of sql (see Statement) and runs it with named values at high precision; false, with the
// engine's text in error when asked, when it fails:
//
//     Db::Statement q(db);
//     if (!Db::runNamed(q, QStringLiteral("SELECT nm FROM t WHERE cd = :cd"), {{QStringLiteral("cd"), cd}}, &err))
//         return fail(err);
//     while (q.next()) use(q.value(0));
bool runNamed(Statement &q, const QString &sql, const QVariantMap &values, QString *error);

// What a statement can do, from its text: a read changes nothing; a setting changes only the session; a write
// changes stored data; a control statement begins or ends a transaction (or cannot run inside one).
enum class StatementKind { Read, Setting, Write, Control };
StatementKind statementKind(const QString &sql);

// QSqlQuery::exec (of the statement prepared, or of sql) for a plain query, as Statement::exec runs its statement:
// a read or a setting whose connection's server session has ended opens the connection again once and runs again
// (then q is a query of the reopened connection); a write outside a transaction runs in one of its own.
bool exec(QSqlQuery &q);
bool exec(QSqlQuery &q, const QString &sql);

// Drops the statements kept for a connection. Db does it when it opens, reopens or closes its own connection; code
// that closes or removes another connection it used with Statement calls it first.
void forgetStatements(const QString &connectionName);
void forgetAllStatements();

// The options of a PostgreSQL connection: time-outs for connecting, for a silent server, for a session left in an
// open transaction and for a wait on a lock.
QString postgresConnectOptions();

// What a save tells when its commit's answer was lost and its rows are not stored.
QString notSavedText();
// What a save tells when it would begin on a connection whose last save lost its commit's answer and is being
// settled (a tag read during the wait, say).
QString settlingText();
// A save on the connection lost its commit's answer and is being settled: no other transaction begins on it.
bool settlingLostSave(const QString &connectionName = QString::fromLatin1(ConnectionName));
// The headline of a save the server ended because it sat in its open transaction past the server's bound.
QString tookTooLongText();
// Run between tries while a save whose commit's answer was lost waits for the database to answer again; it returns
// when the next try may start. The program asks the operator; without one set, it waits a second. Empty: the default.
void setDatabaseWait(std::function<void(const QString &why)> wait);

// Test seam for the commit step: the next commit of a DbTransaction meets the fault. AnswerLost: the commit goes
// through, then the connection drops before its answer arrives. LostBeforeCommit: the connection drops before the
// commit reaches the database (nothing is stored).
enum class CommitFault { None, AnswerLost, LostBeforeCommit };
void armCommitFault(CommitFault fault);
// The fault still armed (None once a commit met it).
CommitFault armedCommitFault();
// Test seam for any statement: the next statement whose text contains `sqlPart` runs, then the connection drops
// before its answer is read (it fails as a statement whose answer was lost). Empty: none.
void armStatementFault(const QString &sqlPart);
// Test seam for a server not back yet: the program connection's next `count` opens fail as a refused connection.
void refuseNextOpens(int count);

// The PostgreSQL server session a connection was opened with (pid 0: none known, as on SQLite).
struct ServerSession {
    int pid = 0;
    QString start;  // the session's start, which tells it apart from a later one with the same pid
};
ServerSession serverSession(const QString &connectionName);
}

// A statement prepared once per connection and kept for reuse: the first use prepares it, later uses with the same
// SQL text on the same connection only bind and execute (on PostgreSQL one round trip instead of three). Values are
// bound with Db::boundValue. Use it for statements that run often (saves, label reads, downloads):
//
//     Db::Statement q(db, QStringLiteral("SELECT nm FROM t WHERE cd = :cd"));
//     q.bind(QStringLiteral(":cd"), cd);
//     if (!q.exec()) return fail(q.lastError());
//     while (q.next()) use(q.value(0));
//
// A read (or a setting) that fails outside a transaction because the connection's server session has ended (the
// server restarted, or ended it) opens the connection again once, as DbTransaction::begin does, and runs again with
// the same values; an SQL error, or a failure inside a transaction (lost with its session), fails as it is. A write
// is never run again: outside a transaction it runs in a transaction of its own, whose lost answer is settled as a
// save's is (true exactly when it is stored; lastError() says why not).
//
// The result is released when the object goes out of scope. A statement still in use (an outer loop over its rows)
// is not handed out twice: a second object with the same text gets a statement of its own for its lifetime.
// A connection is used from one thread; statements of different connections may be used from different threads.
namespace Db {
class Statement {
public:
    Statement(QSqlDatabase db, const QString &sql, QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble);
    // A statement of the connection whose text comes later (prepare, Db::runNamed); until then it has no rows.
    explicit Statement(QSqlDatabase db);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Takes the kept statement of another text, letting go of the one held.
    void prepare(const QString &sql, QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble);
    Statement &bind(const QString &placeholder, const QVariant &value);
    Statement &bind(int position, const QVariant &value);
    bool exec();
    bool next();
    QVariant value(int column) const;
    QSqlError lastError() const;
    int numRowsAffected() const;
    QSqlQuery &query() { return *m_query; }

    struct Kept;

private:
    void release();
    bool execOnce();
    bool execInOwnTransaction();
    void prepareAgain();

    QSqlDatabase m_db;
    QString m_sql;  // empty for a statement of the caller's own text
    QSql::NumericalPrecisionPolicy m_precision = QSql::LowPrecisionDouble;
    QList<std::pair<QString, QVariant>> m_named;  // the values bound, to bind again on a reopened connection
    QList<std::pair<int, QVariant>> m_positional;
    std::shared_ptr<Kept> m_kept;
    std::unique_ptr<QSqlQuery> m_own;
    QSqlQuery *m_query = nullptr;
    QSqlError m_prepareError;
    QSqlError m_error;    // why a write in a transaction of its own is not stored
    int m_generation = 0;  // the connection's opening the statement was prepared on
    int m_affected = -1;   // the count of a write run in a transaction of its own, taken before its commit
};
}

// A lock on a scope (a running number's, or what a save must keep still) until the transaction ends. Shared
// locks of one scope do not wait for each other; an exclusive one waits for all others.
struct DbLock {
    QString table, scope;
    bool shared = false;
};

namespace Db {
// While it lives, commits on the connection return without waiting for the disk: every transaction stays whole (a
// crash of the server or the machine may undo the last ones, never part of one). durable() makes every commit made
// so far durable by one commit that writes and waits for the log (PostgreSQL: synchronous_commit on for it; SQLite:
// the log synced); it fails when it cannot prove that, also when the PostgreSQL session changed since the last proof
// (commits of a session that ended may have been lost with a server that stopped). finish() ends the deferral: the
// setting back, one more durable commit and, on SQLite, a checkpoint whose result is checked. For a long run of small
// saves one after the other, such as the scans of a replay file. Without finish() the destructor finishes, its
// outcome lost to the caller.
class DeferredDurability {
public:
    explicit DeferredDurability(QSqlDatabase db);
    ~DeferredDurability();
    DeferredDurability(const DeferredDurability &) = delete;
    DeferredDurability &operator=(const DeferredDurability &) = delete;

    // False with the reason in *error when the commits so far are not proven on disk.
    bool durable(QString *error = nullptr);
    // The same at the end; later calls answer as the first did.
    bool finish(QString *error = nullptr);

private:
    bool durableCommit(QString *error);

    QSqlDatabase m_db;
    QString m_before;  // the setting it restores (empty: nothing deferred)
    int m_checkpointPages = 1000;
    ServerSession m_session;  // the session of the last proof
    bool m_finished = false;
    bool m_finishedOk = true;
    QString m_finishError;
};
}

// One transaction on the program's connection. SQLite begins IMMEDIATE (the write lock is taken at once),
// so a running number read inside it cannot be read by another writer before commit. Rolls back when
// destroyed uncommitted.
class DbTransaction {
public:
    explicit DbTransaction(QSqlDatabase db = Db::connection());
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    bool begin(QString *error = nullptr);
    // Serialises the running numbers of one scope until the transaction ends (PostgreSQL advisory lock;
    // on SQLite the IMMEDIATE transaction already holds the database's write lock).
    bool lockScope(const QString &table, const QString &scope, QString *error = nullptr);
    // Takes the locks in the order given, in one statement (one round trip); a lock the transaction holds already
    // is not asked for again. A save takes its locks last, right before the reads and writes that need them, and
    // every save takes the scopes it shares with another in the same order.
    bool lockScopes(const QList<DbLock> &locks, QString *error = nullptr);
    // Commits. When the connection goes away during the commit, the answer is lost and the transaction may have
    // landed: once the database answers again (the connection reopened with the last settings, the database wait run
    // between tries) and the server session of the lost commit has ended (on PostgreSQL it is ended, so it can
    // neither commit later nor hold its locks), the transaction itself is asked about: the mark it wrote among its
    // rows (on PostgreSQL with its first lock, else right before the commit), durable exactly when the commit is.
    // Never a row by number and key, which another save may have stored since, nor a transaction id, which a
    // server hands out again after a crash. True when this transaction committed, its answer lost or not;
    // false with *error saying why (Db::notSavedText() when it did not commit).
    bool commit(QString *error = nullptr);
    // Writes the transaction's mark now rather than right before the commit (so that the last statement before the
    // commit is the caller's own, whose count is read after it).
    bool markNow(QString *error = nullptr);
    // The last commit failed because the connection went away (the connection is closed and reopens on next use).
    bool answerLost() const { return m_answerLost; }
    void rollback();
    bool active() const { return m_active; }
    QSqlDatabase db() const { return m_db; }

private:
    bool commitOnce(QString *error);
    bool takeIdentity(QString *error);
    bool resolveLost(QString *error);
    bool pruneMarks(QString *error);

    QSqlDatabase m_db;
    bool m_active = false;
    QSet<QString> m_held;  // keys of the locks taken (shared ones marked)
    bool m_answerLost = false;
    Db::ServerSession m_lostSession;
    QString m_mark;  // the mark written with the transaction's rows
};
