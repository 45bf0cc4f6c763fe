#pragma once
// The program's one database connection: an SQLite file (embedded default) or a PostgreSQL server,
// chosen by the [DATABASE] keys of Kalvor.ini. See README "Database settings".
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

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

// Why the last statement failed: the engine's text, else why the connection is not open.
QString failureText(const QSqlError &e);
// The engine's own text of an error (what the operator sees as the second line of the error box).
QString errorText(const QSqlError &e);

// For a PostgreSQL role that lacks a right the program needs: which role, which database, what is missing and
// how the administrator gives it; empty for any other error.
QString missingRightsText(const QSqlDatabase &db, const QSqlError &e);
// Applies the numbered steps in :/sql/<engine>/ that the database lacks, one transaction each.
bool applySchema(QSqlDatabase db, QString *error);
// Splits a script into statements at ';' outside quotes, dollar quotes and comments.
QStringList splitStatements(const QString &script);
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
    bool commit(QString *error = nullptr);
    void rollback();
    bool active() const { return m_active; }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
