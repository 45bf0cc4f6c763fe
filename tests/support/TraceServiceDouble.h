/*
 * Drives the trace-service double as a child process. start writes the answer table to a TSV file
 * in a temporary folder, launches the program with the log and answer paths plus any extra
 * options, and takes the port it announces on stdout as "PORT n". calls() reads back the
 * JSON-lines log the program writes, one object per call. The process is killed by stop, at the
 * next start and on destruction; the folder lives as long as the object, so the log can still be
 * read after stop.
 */
#pragma once
// Starts the traceability-service double (tests/doubles/traceservice) on 127.0.0.1 and reads the calls it logged.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

class TraceServiceDouble {
public:
    // One logged call; a field missing from its log line is left empty, false or 0.
    struct Call {
        QString path, soapAction, contentType, eatTagNo15, id;
        bool passwdGiven = false;
        int inFlight = 0;  // calls the double held unanswered when this one came, this one included
    };

    ~TraceServiceDouble() { stop(); }

    // answers: eatTagNo15 -> answer text or fault ("!500", "!fault", "!malformed", "!noresult", "!slow",
    // "!close"); args: further options (--delay MS, --fault MODE, --default TEXT, --account ID:PW).
    bool start(const QMap<QString, QString> &answers = {}, const QStringList &args = {}, const QString &bin = {})
    {
        // Stopping first lets start be called again on a running double; removing the old log
        // makes calls() see only this run.
        stop();
        m_log = m_dir.filePath(QStringLiteral("calls.jsonl"));
        QFile::remove(m_log);
        const QString answerFile = m_dir.filePath(QStringLiteral("answers.tsv"));
        QFile f(answerFile);
        // One "key TAB value" line per answer; an empty map gives an empty file.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            f.write((it.key() + QLatin1Char('\t') + it.value() + QLatin1Char('\n')).toUtf8());
        f.close();
        // Without bin, the program in the KALVOR_BIN_DIR macro's folder is started.
        m_proc.setProgram(bin.isEmpty() ? QStringLiteral(KALVOR_BIN_DIR "/tests/traceservice") : bin);
        m_proc.setArguments(QStringList{QStringLiteral("--log"), m_log, QStringLiteral("--answers"), answerFile}
                            + args);
        m_proc.start();
        if (!m_proc.waitForStarted(10000)) {
            m_error = m_proc.errorString();
            return false;
        }
        QByteArray out;
        // Collects stdout until a whole line has arrived or 10 s pass with no output.
        while (!out.contains('\n') && m_proc.waitForReadyRead(10000))
            out += m_proc.readAllStandardOutput();
        const QByteArray line = out.trimmed();
        // Anything else, a timeout or an early exit included, fails with stdout and stderr
        // together as the message.
        if (!line.startsWith("PORT ")) {
            m_error = QString::fromUtf8(out + m_proc.readAllStandardError());
            return false;
        }
        // e.g. "PORT 40123" gives "40123" after the five-character prefix, so port 40123.
        m_port = line.mid(5).toUShort();
        return true;
    }
    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            // Killed outright, then waited on for up to 5 s.
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    QList<Call> calls() const
    {
        QList<Call> out;
        QFile f(m_log);
        // No log yet (nothing called, or never started) gives an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // Reads the whole file every time, so the result is the log as it stands now; blank lines,
        // such as after the last newline, are skipped.
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            // A line that is not a JSON object gives an empty object, so it still yields a Call
            // with default fields.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            out << Call{o.value("path").toString(),        o.value("soapAction").toString(),
                        o.value("contentType").toString(), o.value("eatTagNo15").toString(),
                        o.value("id").toString(),          o.value("passwdGiven").toBool(),
                        o.value("inFlight").toInt()};
        }
        return out;
    }
    QStringList calledNumbers() const
    {
        QStringList out;
        // In log order, repeats kept.
        for (const Call &c : calls())
            out << c.eatTagNo15;
        return out;
    }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort()
    {
        // Listens and closes at once, so the port was free a moment ago and nothing holds it now;
        // connecting to it should be refused. A failed listen gives 0.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 p = s.serverPort();
        s.close();
        return p;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    QString m_log;
    QString m_error;
    quint16 m_port = 0;
};
