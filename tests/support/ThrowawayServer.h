#pragma once
// A PostgreSQL cluster of one test's own that the test may stop at once, as a power cut or a crash stops a server,
// and start again: a new cluster in a temporary folder (initdb), on a free port of 127.0.0.1 with its own socket
// folder, fsync on, the role postgres let in without a password. As root its programs run as the postgres user.
// Never the shared test server.
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ThrowawayServer {
public:
    // settings: further "name=value" server settings.
    explicit ThrowawayServer(const QStringList &settings = {});
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer &) = delete;
    ThrowawayServer &operator=(const ThrowawayServer &) = delete;

    // Why it cannot run on this machine (no PostgreSQL programs); the test skips. Empty when it can.
    QString skipReason() const { return m_skip; }
    bool ok() const { return m_skip.isEmpty() && m_error.isEmpty(); }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    // The [DATABASE] settings of a database on it (role postgres).
    DbSettings settings(const QString &database = QStringLiteral("postgres")) const;

    // pg_ctl stop -m immediate: every session ends at once, nothing is flushed; the next start recovers from the log.
    bool stopImmediately(QString *error = nullptr);
    bool start(QString *error = nullptr);
    // Makes a database owned by postgres (on a started server).
    bool createDatabase(const QString &name, QString *error = nullptr);
    bool running() const { return m_running; }

private:
    bool run(const QString &program, const QStringList &args, QString *error, int timeoutMs = 120000);

    QString m_skip, m_error;
    QString m_bin;
    QTemporaryDir m_dir;
    QStringList m_settings;
    quint16 m_port = 0;
    bool m_running = false;
};
