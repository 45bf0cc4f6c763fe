#pragma once
// Shared by the tests: the database on both engines, a temporary station folder, the dialog script.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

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
    // The Kalvor.ini [DATABASE] keys that open this database.
    QString iniDatabaseSection() const;

private:
    QString m_engine;
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
    QStringList m_extra;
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
}

// Every test: dialogs never block (scripted), shared state reset.
#define KALVOR_TEST_INIT()                                                                                       \
    do {                                                                                                           \
        ResetSharedState();                                                                                        \
        DialogScript::start();                                                                                     \
    } while (0)
