/*
 * Gives one test its own PostgreSQL cluster, already running once construction succeeds: the
 * constructor finds the programs, hands the folder to postgres under root, probes a free port,
 * runs initdb and then start. Failures split into m_skip (the machine cannot run it) and m_error
 * (setup broke). run takes a full program path and an optional error out-parameter: the
 * constructor passes &m_error, and the public methods pass the caller's pointer, so their failures
 * leave m_error and ok() untouched. m_settings become extra -c options on every start, restarts
 * after stopImmediately included, and settings() describes a database on the server as DbSettings.
 */
#include "ThrowawayServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {
// The newest installed PostgreSQL's programs.
QString findBin()
{
    // A missing /usr/lib/postgresql gives an empty list and an empty result; there is no PATH
    // fallback.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers: "9.6" is 9.6 and "16" is 16.0, so 16 sorts later; a name that is not a
    // number counts as 0 and sorts first.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        // Checks only that the files exist, not that they are executable.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return QString();
}

quint16 freePort()
{
    // Listening on port 0 gets a kernel-chosen port; the probe closes when it leaves scope,
    // freeing the port for the server. 0 when listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
}

// m_settings is stored first because start, called at the end of the constructor, reads it.
ThrowawayServer::ThrowawayServer(const QStringList &settings) : m_settings(settings)
{
    m_bin = findBin();
    if (m_bin.isEmpty()) {
        m_skip = QStringLiteral("no PostgreSQL programs under /usr/lib/postgresql");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (::geteuid() == 0) {
        // PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
        const passwd *pg = ::getpwnam("postgres");
        // A missing postgres user is a skip, while a failed chown below is an error.
        if (!pg) {
            m_skip = QStringLiteral("running as root without a postgres user");
            return;
        }
        if (::chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            m_error = QStringLiteral("cannot give the folder to the postgres user");
            return;
        }
    }
    m_port = freePort();
    if (m_port == 0) {
        m_error = QStringLiteral("no free port");
        return;
    }
    // --no-sync only skips flushing initdb's own files; the running server has fsync on from
    // start.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &m_error))
        return;
    // The outcome lands in m_running and m_error; callers check ok().
    start(&m_error);
}

ThrowawayServer::~ThrowawayServer()
{
    // Runs before m_dir's destructor, so the server stops before its folder is removed.
    if (m_running)
        stopImmediately();
}

DbSettings ThrowawayServer::settings(const QString &database) const
{
    DbSettings s;
    s.alias = QStringLiteral("PG");
    s.name = QStringLiteral("127.0.0.1:%1/%2").arg(m_port).arg(database);
    s.user = QStringLiteral("postgres");
    return s;
}

bool ThrowawayServer::run(const QString &program, const QStringList &args, QString *error, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());  // a folder the postgres user may enter
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       program} + args);
    else
        p.start(program, args);
    // finished is false both when the program did not launch within 10 s and when it outran
    // timeoutMs.
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(timeoutMs);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    // Killed only when it outran the wait; whatever it printed before is still put into the
    // message.
    if (!finished)
        p.kill();
    // A null error drops the message. The message starts with the program's file name, e.g.
    // "pg_ctl: ...".
    if (error)
        *error = QFileInfo(program).fileName() + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    return false;
}

bool ThrowawayServer::start(QString *error)
{
    // Fragments joined with spaces into one -o string; each entry of m_settings adds one, e.g.
    // "max_connections=20" gives "-c max_connections=20".
    QStringList options{QStringLiteral("-c listen_addresses=127.0.0.1"), QStringLiteral("-p %1").arg(m_port),
                        QStringLiteral("-k %1").arg(m_dir.path()), QStringLiteral("-c fsync=on"),
                        QStringLiteral("-c synchronous_commit=on")};
    for (const QString &s : m_settings)
        options << QStringLiteral("-c ") + s;
    // m_running follows the outcome of this start, true or false.
    m_running = run(m_bin + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"),
                     QStringLiteral("-o"), options.join(QLatin1Char(' ')), QStringLiteral("start")},
                    error);
    return m_running;
}

bool ThrowawayServer::stopImmediately(QString *error)
{
    // On failure m_running keeps its value, so the destructor tries the stop again.
    const bool stopped = run(m_bin + QStringLiteral("/pg_ctl"),
                             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                              QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                             error);
    if (stopped)
        m_running = false;
    return stopped;
}

bool ThrowawayServer::createDatabase(const QString &name, QString *error)
{
    // psql comes from the same version's folder as the server. ON_ERROR_STOP=1 turns an SQL error
    // into a nonzero exit. name is inserted unquoted, so it must be a plain identifier. Allowed 60
    // s rather than run's default 120 s.
    return run(m_bin + QStringLiteral("/psql"),
               {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                QStringLiteral("postgres"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)},
               error, 60000);
}
