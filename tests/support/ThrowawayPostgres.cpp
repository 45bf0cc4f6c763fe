/*
 * Sets up a private PostgreSQL cluster for tests. The constructor finds the newest initdb/pg_ctl
 * pair, gives the temporary folder to the postgres user when running as root, picks a loopback
 * port and runs initdb. start, stopImmediately and createDatabase then drive pg_ctl and psql
 * against that cluster. Every program goes through run, which runs it as postgres under root,
 * waits with a timeout and keeps its merged output in m_error on failure. Setup failures go to
 * m_missing (nothing to run with) or m_error (something broke), ok() needs both empty, and
 * m_running tells the destructor whether to stop the server.
 */
#include "ThrowawayPostgres.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The newest PostgreSQL's programs of this machine (Debian keeps them per version), else those on the PATH.
QString programFolder()
{
    // Each entry is taken as one version's folder; when /usr/lib/postgresql is absent the list is
    // empty and the search falls through to PATH.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric collation orders "9.6" before "10" before "16", where a plain string sort would put
    // "9.6" last.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // Walks from the highest version down, so the newest folder holding both programs wins.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        // Both programs must be executable; a version with only one of them is passed over.
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    // PATH is the fallback; empty segments, as in "a::b", are skipped rather than read as the
    // current folder.
    for (const QString &dir : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable() && QFileInfo(dir + QStringLiteral("/pg_ctl")).isExecutable())
            return dir;
    // An empty result means no usable programs; the constructor turns it into m_missing.
    return QString();
}

// A port of 127.0.0.1 nobody listens on now.
quint16 freePort()
{
    // Binding port 0 lets the kernel pick an unused port, read back with getsockname; the socket
    // is closed before returning so the server can bind that port. Any failed call gives 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // len is in/out for getsockname: the buffer size going in, the address length coming out.
    socklen_t len = sizeof a;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}
}

ThrowawayPostgres::ThrowawayPostgres()
{
    m_bin = programFolder();
    if (m_bin.isEmpty()) {
        m_missing = QStringLiteral("no PostgreSQL programs (initdb, pg_ctl) on this machine");
        return;
    }
    // A temporary folder that could not be made is an error, not a reason to skip.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (::geteuid() == 0) {
        // PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
        const passwd *pg = ::getpwnam("postgres");
        // The folder itself is handed over so initdb, run as postgres, can create the data folder
        // inside it.
        if (!pg || ::chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            m_missing = QStringLiteral("no postgres user to run PostgreSQL as");
            return;
        }
    }
    // The data folder does not exist yet; initdb creates it.
    m_data = m_dir.filePath(QStringLiteral("data"));
    m_port = freePort();
    // Superuser postgres with trust authentication (no password), UTF8 in the C locale; -N skips
    // syncing the new files to disk. Allowed 120 s.
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QStringLiteral("postgres"),
                                        QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                        QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
             120000))
        m_error.prepend(QStringLiteral("initdb: "));
}

ThrowawayPostgres::~ThrowawayPostgres()
{
    // Only a started server is stopped; this runs before the members' destructors, so the server
    // is down before QTemporaryDir removes its folder.
    if (m_running)
        stopImmediately();
}

bool ThrowawayPostgres::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    // Merged channels let readAll pick up stderr as well as stdout for the error message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_bin + QLatin1Char('/') + program;
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path} + args);
    else
        p.start(path, args);
    // Fails on a timeout, a crash or a nonzero exit; a program that never launches also makes
    // waitForFinished return false.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // A process that outran the wait is killed and reaped for up to 5 s so it does not outlive
        // this QProcess.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        // The message stays in m_error, e.g. "pg_ctl failed: ...", so ok() is false from then on
        // and start refuses.
        m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}

bool ThrowawayPostgres::start()
{
    // Refuses after any failure in setup or in an earlier run.
    if (!ok())
        return false;
    // Passed to the server through pg_ctl -o: listen on loopback only, the chosen port, the Unix
    // socket in the temporary folder (-k), durable commits, at most 40 connections.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=on -c synchronous_commit=on"
                                           " -c max_connections=40")
                                .arg(m_port)
                                .arg(m_dir.path());
    // -w waits until the server takes connections and -t 120 bounds that wait; the outer 130 s
    // leaves pg_ctl time to report its own timeout. The server log goes to the temporary folder.
    if (!run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-l"),
                                        m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
                                        QStringLiteral("120"), QStringLiteral("-o"), options, QStringLiteral("start")},
             130000))
        return false;
    m_running = true;
    return true;
}

bool ThrowawayPostgres::stopImmediately()
{
    // Immediate mode writes no checkpoint, so the next start runs crash recovery. On failure
    // m_running stays true and the destructor tries again.
    if (!run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("immediate"),
                                        QStringLiteral("-w"), QStringLiteral("stop")},
             60000))
        return false;
    m_running = false;
    return true;
}

bool ThrowawayPostgres::createDatabase(const QString &name)
{
    // Connects over TCP as postgres under trust. ON_ERROR_STOP=1 makes a failed statement end psql
    // with a nonzero code, which run reports. name goes into the SQL unquoted, so it must be a
    // plain identifier and is folded to lower case. template0 allows an ENCODING other than
    // template1's.
    return run(QStringLiteral("psql"), {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                        QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                                        QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"),
                                        QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                                        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)},
               60000);
}
