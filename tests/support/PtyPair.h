#pragma once
// A pair of connected pseudo-terminals made by socat: the program opens one end, the test plays the device
// at the other.
#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace TestSupport {
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString programEnd() const;  // the device path the program opens
    QString deviceEnd() const;   // the end the test writes to and reads from
    // The test's end, opened raw.
    bool write(const QByteArray &bytes);
    // Waits until at least n bytes arrived at the test's end (or the wait gives up) and returns what arrived.
    QByteArray read(int n);

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    std::unique_ptr<QSerialPort> m_far;
    bool m_ok = false;
    QString m_error;
};
}
