/*
 * Starts socat to make two linked pseudo-terminals under a temporary folder, waits for both
 * symlinks to appear, then opens the device end as a QSerialPort that write() and read() use. The
 * constructor stops at the first step that fails, leaving ok() false and the reason in error().
 * The destructor closes the port before stopping socat, moving from terminate to kill if socat
 * does not finish in 3 s.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

using namespace TestSupport;

PtyPair::PtyPair()
{
    m_socat.setProgram(QStringLiteral("socat"));
    // Two -d raise socat's logging, and ForwardedOutputChannel sends it to the test's own output.
    // raw,echo=0 keeps the terminal layer from changing or echoing bytes, and link= makes a
    // symlink in m_dir to each end.
    m_socat.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                          QStringLiteral("pty,raw,echo=0,link=%1").arg(programEnd()),
                          QStringLiteral("pty,raw,echo=0,link=%1").arg(deviceEnd())});
    m_socat.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_socat.start();
    if (!m_socat.waitForStarted(5000)) {
        m_error = QStringLiteral("socat did not start: ") + m_socat.errorString();
        return;
    }
    // Wait for both links (socat makes them once the pair is ready).
    QDeadlineTimer deadline(10000);
    while (!(QFileInfo::exists(programEnd()) && QFileInfo::exists(deviceEnd())) && !deadline.hasExpired())
        QTest::qWait(10);
    // Checked again after the loop because the deadline can expire with one or both links still
    // missing.
    if (!QFileInfo::exists(programEnd()) || !QFileInfo::exists(deviceEnd())) {
        m_error = QStringLiteral("socat made no pseudo-terminals");
        return;
    }
    m_far = std::make_unique<QSerialPort>(deviceEnd());
    if (!m_far->open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(deviceEnd(), m_far->errorString());
        return;
    }
    m_ok = true;
}

PtyPair::~PtyPair()
{
    if (m_far)
        m_far->close();
    m_socat.terminate();
    if (!m_socat.waitForFinished(3000)) {
        m_socat.kill();
        m_socat.waitForFinished(3000);
    }
}

QString PtyPair::programEnd() const { return m_dir.filePath(QStringLiteral("program")); }
QString PtyPair::deviceEnd() const { return m_dir.filePath(QStringLiteral("device")); }

bool PtyPair::write(const QByteArray &bytes)
{
    if (!m_far || m_far->write(bytes) != bytes.size())
        return false;
    // waitForBytesWritten can return false when everything was flushed before the wait began, so
    // an empty write buffer also counts as success.
    return m_far->waitForBytesWritten(3000) || m_far->bytesToWrite() == 0;
}

QByteArray PtyPair::read(int n)
{
    QByteArray got;
    QDeadlineTimer deadline(5000);
    // Waits in 50 ms steps for up to 5 s in all. On timeout it returns fewer than n bytes,
    // possibly none, and readAll can return more than n.
    while (got.size() < n && !deadline.hasExpired()) {
        if (m_far->bytesAvailable() == 0)
            m_far->waitForReadyRead(50);
        got += m_far->readAll();
    }
    return got;
}
