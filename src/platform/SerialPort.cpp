/*
 * Maps COM port names to device files and drives one QSerialPort with settings read from
 * Kalvor.ini sections. ReadPortSection fills the public settings. Open applies them in order and
 * closes the port at the first refusal. Write blocks until the bytes leave, and arriving data or a
 * lost device is passed on through the RxChar and Lost signals. m_error holds the text of the last
 * Open or Write failure.
 */
#include "platform/SerialPort.h"
#include "platform/Paths.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QRegularExpression>

QString SerialDeviceFor(const QString &portName)
{
    const QString path = ProgramIniPath();
    // Kalvor.ini is opened only when it exists; an empty or blank [DEVICES] entry falls back to
    // the COM rule below.
    if (QFileInfo::exists(path)) {
        IniFile ini(path);
        const QString dev = ini.readString(QStringLiteral("DEVICES"), portName).trimmed();
        if (!dev.isEmpty())
            return dev;
    }
    // Only COM1..COM99 map, for example COM12 -> /dev/ttyS11; COM0, COM100 or "com1" give an empty
    // path, which Open reports.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]?)$"));
    const auto m = com.match(portName);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return QString();
}

SerialPort::SerialPort(QObject *owner) : QObject(owner), m_port(new QSerialPort(this))
{
    // Each readyRead reports the total bytes now waiting, not only the new ones.
    connect(m_port, &QSerialPort::readyRead, this, [this] { Q_EMIT RxChar(m_port->bytesAvailable()); });
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() { Close(); }

QString SerialPort::DevicePath() const { return SerialDeviceFor(Port); }

bool SerialPort::Open()
{
    m_error.clear();
    // An already open port is kept as it is: changed settings take effect only after Close and a
    // new Open.
    if (m_port->isOpen())
        return true;
    const QString dev = DevicePath();
    if (dev.isEmpty()) {
        m_error = QStringLiteral("%1: 장치가 지정되지 않았습니다.").arg(Port);
        return false;
    }
    m_port->setPortName(dev);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("%1 (%2): %3").arg(Port, dev, m_port->errorString());
        return false;
    }
    // From here the device is open, so every refusal must close it again; the message names both
    // the COM name and the device.
    auto fail = [this, &dev](const QString &what) {
        m_error = QStringLiteral("%1 (%2): %3").arg(Port, dev, what);
        m_port->close();
        return false;
    };
    // Linux serial drivers have no 1.5 stop bits: refuse rather than run with another setting.
    if (StopBits == QLatin1String("1.5"))
        return fail(QStringLiteral("1.5 정지 비트는 설정할 수 없습니다."));
    // Speeds outside the standard list are set as custom rates; a driver that refuses them fails the open.
    if (!m_port->setBaudRate(BaudRate))
        return fail(QStringLiteral("속도 %1을(를) 설정할 수 없습니다: %2").arg(BaudRate).arg(m_port->errorString()));
    if (!m_port->setDataBits(QSerialPort::DataBits(DataBits)))
        return fail(QStringLiteral("데이터 비트 %1을(를) 설정할 수 없습니다: %2").arg(DataBits).arg(m_port->errorString()));
    // Any parity text other than EVEN or ODD means no parity.
    const QSerialPort::Parity parity = Parity == QLatin1String("EVEN")  ? QSerialPort::EvenParity
                                       : Parity == QLatin1String("ODD") ? QSerialPort::OddParity
                                                                        : QSerialPort::NoParity;
    if (!m_port->setParity(parity))
        return fail(QStringLiteral("패리티를 설정할 수 없습니다: %1").arg(m_port->errorString()));
    // Only "2" gives two stop bits; "1.5" was refused above, and anything else is one.
    if (!m_port->setStopBits(StopBits == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop))
        return fail(QStringLiteral("정지 비트를 설정할 수 없습니다: %1").arg(m_port->errorString()));
    // No flow control: DTR and RTS held off, no XON/XOFF.
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    // Resets any error the setters may have left on the port.
    m_port->clearError();
    return true;
}

void SerialPort::Close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialPort::Connected() const { return m_port->isOpen(); }

bool SerialPort::Write(const QByteArray &bytes)
{
    if (!m_port->isOpen()) {
        m_error = QStringLiteral("%1: 포트가 열려 있지 않습니다.").arg(Port);
        return false;
    }
    // A short write fails at once. Each wait below allows one second, and a wait that ends with
    // nothing written fails with the port's error text.
    if (m_port->write(bytes) != bytes.size()) {
        m_error = m_port->errorString();
        return false;
    }
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(1000)) {
            m_error = m_port->errorString();
            return false;
        }
    }
    return true;
}

qint64 SerialPort::InputCount() const { return m_port->isOpen() ? m_port->bytesAvailable() : 0; }
QByteArray SerialPort::ReadAll() { return m_port->readAll(); }
QByteArray SerialPort::Read(qint64 count) { return m_port->read(count); }

void SerialPort::ClearBuffers()
{
    if (m_port->isOpen()) {
        // clear drops the pending buffers; the readAll discards anything still held for reading.
        m_port->clear();
        m_port->readAll();
    }
}

void SerialPort::onError(QSerialPort::SerialPortError e)
{
    // A vanished device raises read errors in a tight loop: close the port and let the screen reopen it.
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) {
        // The error text is taken before the port is closed and is sent with Lost.
        const QString text = m_port->errorString();
        m_port->close();
        Q_EMIT Lost(text);
    }
}

void ReadPortSection(const IniFile &ini, const QString &sec, const QStringList &speeds, SerialPort &port)
{
    // Values are compared with the choices case for case, so "com1" is no choice and leaves the
    // setting as it was.
    const QString p = ini.readString(sec, QStringLiteral("Port"));
    if (QStringList{"COM1", "COM2", "COM3", "COM4"}.contains(p))
        port.Port = p;
    const QString s = ini.readString(sec, QStringLiteral("Speed"));
    if (speeds.contains(s))
        port.BaudRate = s.toInt();
    const QString d = ini.readString(sec, QStringLiteral("Data Bit"));
    if (QStringList{"5", "6", "7", "8"}.contains(d))
        port.DataBits = d.toInt();
    const QString pa = ini.readString(sec, QStringLiteral("Parity Bit"));
    if (QStringList{"NONE", "EVEN", "ODD"}.contains(pa))
        port.Parity = pa;
    const QString sb = ini.readString(sec, QStringLiteral("Stop Bit"));
    if (QStringList{"1", "1.5", "2"}.contains(sb))
        port.StopBits = sb;
}
