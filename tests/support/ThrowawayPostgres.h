#pragma once
// A PostgreSQL cluster of one's own, for a test or a benchmark that stops the server: made with initdb in a temporary
// folder, run on 127.0.0.1 on a free port with its socket in that folder, fsync and synchronous_commit on (every
// commit reaches the disk), the superuser postgres let in without a password. As root its programs run as the
// postgres user. Stopped and removed when destroyed.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ThrowawayPostgres {
public:
    ThrowawayPostgres();
    ~ThrowawayPostgres();
    ThrowawayPostgres(const ThrowawayPostgres &) = delete;
    ThrowawayPostgres &operator=(const ThrowawayPostgres &) = delete;

    // Why there is none (no PostgreSQL programs on this machine: a test skips); empty when there is one.
    QString missing() const { return m_missing; }
    bool ok() const { return m_error.isEmpty() && m_missing.isEmpty(); }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // Starts the server and waits until it takes connections.
    bool start();
    // Stops it at once, as a power cut or a crash would (pg_ctl -m immediate): the next start recovers from its log.
    bool stopImmediately();
    // Makes a database owned by postgres (on a started server).
    bool createDatabase(const QString &name);

private:
    bool run(const QString &program, const QStringList &args, int timeoutMs);

    QTemporaryDir m_dir;
    QString m_bin, m_data, m_missing, m_error;
    quint16 m_port = 0;
    bool m_running = false;
};
