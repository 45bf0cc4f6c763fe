/*
 * Runs the central-server double as a child process, learns its TCP port from the first line it
 * prints, and reads back the requests it logged as JSON lines. Call start() or startForStation()
 * before port(), requests() or requestLines(). Each start() first stops any earlier process and
 * deletes the previous log, so requests() returns only the current run's calls. writeEnv() writes
 * the tmax.env sections that point a station at a host and port, and startForStation() does both
 * steps. The destructor kills a running double.
 */
#pragma once
// Starts the central-server double (tests/doubles/centralserver) on 127.0.0.1 and reads what it recorded.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

// One call the double logged: the service name and its fields in the order the caller put them.
struct RecordedRequest {
    QString service;
    QList<QPair<QString, QString>> fields;  // in put order, values as text

    // Counts the fields with this name, because a name put twice is recorded twice. A name never
    // put gives 0.
    int occurrences(const QString &name) const
    {
        int n = 0;
        for (const auto &f : fields)
            n += f.first == name;
        return n;
    }
    // "SERVICE NAME=value NAME=value ..." in put order.
    QString line() const
    {
        QStringList parts{service};
        for (const auto &f : fields)
            parts << f.first + QLatin1Char('=') + f.second;
        return parts.join(QLatin1Char(' '));
    }
};

class CentralServerDouble {
public:
    ~CentralServerDouble() { stop(); }

    // Starts the double with the given rules (--fail, --delay, --drop ...); false with the reason in error().
    bool start(const QString &fixtures, const QStringList &rules = {})
    {
        // Stopping first keeps a second start() from leaving the earlier double running alongside
        // the new one.
        stop();
        m_log = m_dir.filePath(QStringLiteral("requests.jsonl"));
        // Removing the old log stops requests() from also returning calls made to an earlier run.
        QFile::remove(m_log);
        m_proc.setProgram(QStringLiteral(KALVOR_BIN_DIR "/tests/centralserver"));
        m_proc.setArguments(QStringList{QStringLiteral("--fixtures"), fixtures, QStringLiteral("--log"), m_log}
                            + rules);
        // Separate channels keep stdout for the port announcement, while stderr is saved for the
        // error text.
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        if (!m_proc.waitForStarted(10000)) {
            m_error = m_proc.errorString();
            return false;
        }
        QByteArray out;
        // Reads until a newline arrives or ten seconds pass without output. The double's first
        // line is expected to announce its port.
        while (!out.contains('\n') && m_proc.waitForReadyRead(10000))
            out += m_proc.readAllStandardOutput();
        const QByteArray line = out.trimmed();
        // Any first line other than "PORT n" counts as a failed start. error() then holds
        // everything printed on both channels.
        if (!line.startsWith("PORT ")) {
            m_error = QString::fromUtf8(out + m_proc.readAllStandardError());
            return false;
        }
        // "PORT 40123" gives mid(5) = "40123", which is 40123. A non-numeric rest gives 0. After a
        // failed start, m_port keeps its earlier value.
        m_port = line.mid(5).toUShort();
        return true;
    }
    void stop()
    {
        // Uses kill rather than a graceful stop, and waits at most five seconds for the process to
        // end.
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // Parses each non-empty log line as one request. A missing log gives an empty list. A line
    // that is not a JSON object gives a request with an empty service and no fields.
    QList<RecordedRequest> requests() const
    {
        QList<RecordedRequest> out;
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            RecordedRequest r;
            r.service = o.value(QStringLiteral("service")).toString();
            for (const QJsonValue &v : o.value(QStringLiteral("fields")).toArray()) {
                const QJsonArray pair = v.toArray();
                // Text values are taken as they are. Numbers are written with 17 significant
                // digits so a double reads back unchanged, for example 1859 becomes "1859".
                const QJsonValue val = pair.at(1);
                r.fields << qMakePair(pair.at(0).toString(),
                                      val.isString() ? val.toString() : QString::number(val.toDouble(), 'g', 17));
            }
            out << r;
        }
        return out;
    }
    QStringList requestLines() const
    {
        QStringList out;
        for (const RecordedRequest &r : requests())
            out << r.line();
        return out;
    }

    // Starts the double and writes tmax.env with the entry "DIZIZIZ2" pointing at it; false (warning logged) when
    // the double did not start.
    bool startForStation(const QString &fixtures, const QString &envPath, const QStringList &rules = {},
                         int callTimeout = 5)
    {
        if (!start(fixtures, rules)) {
            qWarning() << error();
            return false;
        }
        writeEnv(envPath, {QStringLiteral("DIZIZIZ2")}, port(), callTimeout);
        return true;
    }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort()
    {
        // Port 0 makes the system choose a free port. The server is closed right after, so nothing
        // listens there when the port is returned.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 p = s.serverPort();
        s.close();
        return p;
    }

    // tmax.env with one entry per name, all pointing at host:port.
    static void writeEnv(const QString &path, const QStringList &entries, quint16 port, int callTimeout = 5,
                         const QString &host = QStringLiteral("127.0.0.1"), bool withConnectTimeout = true)
    {
        // Each entry becomes one section, for example "[DIZIZIZ2]" followed by the host, the port,
        // a connect time-out of 2 (left out when withConnectTimeout is false), the call time-out
        // and the FDL file. A blank line ends the section.
        QByteArray text;
        for (const QString &e : entries) {
            text += "[" + e.toUtf8() + "]\n";
            text += "TMAX_HOST_ADDR=" + host.toUtf8() + "\n";
            text += "TMAX_HOST_PORT=" + QByteArray::number(port) + "\n";
            if (withConnectTimeout)
                text += "TMAX_CONNECT_TIMEOUT=2\n";
            text += "TMAX_CALL_TIMEOUT=" + QByteArray::number(callTimeout) + "\n";
            text += "FDLFILE=kalvor.fdl\n\n";
        }
        TestSupport::writeFile(path, text);
    }

private:
    // The temporary directory holds requests.jsonl for as long as the object lives.
    QTemporaryDir m_dir;
    QProcess m_proc;
    QString m_log;
    QString m_error;
    quint16 m_port = 0;
};
