#pragma once
// Serial ports of the scale and the tag reader. The settings name ports "COM1" ... "COM4"; a station maps them to
// Linux device files: Kalvor.ini [DEVICES] COMn=<device path> when present, else COMn -> /dev/ttyS(n-1).
// Receive events are delivered on the thread that owns the port (the main thread for screens).
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

class IniFile;

// The device file of a port name ("COM1" -> "/dev/ttyS0", or the station's override).
QString SerialDeviceFor(const QString &portName);

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject *owner = nullptr);
    ~SerialPort() override;

    // Settings as the settings file writes them. Each setter takes only the values it accepts and answers
    // whether it took the value; a value it does not accept leaves the setting as it was.
    QString Port = QStringLiteral("COM1");
    int BaudRate = 9600;
    int DataBits = 8;
    QString Parity = QStringLiteral("NONE");  // "NONE", "EVEN", "ODD"
    QString StopBits = QStringLiteral("1");   // "1", "1.5", "2"

    // Opens the device with the settings. A setting the device cannot take (an unsupported speed, 1.5 stop bits)
    // fails the open with a text saying so; the port is then closed.
    bool Open();
    void Close();
    bool Connected() const;
    QString LastError() const { return m_error; }
    QString DevicePath() const;

    // Writes the bytes and waits until the device took them.
    bool Write(const QByteArray &bytes);
    // Bytes waiting, and reading them.
    qint64 InputCount() const;
    QByteArray ReadAll();
    QByteArray Read(qint64 count);
    void ClearBuffers();

Q_SIGNALS:
    // Bytes arrived (the count of waiting bytes).
    void RxChar(qint64 count);
    // The port was closed after a read or resource error (device gone).
    void Lost(const QString &error);

private:
    void onError(QSerialPort::SerialPortError e);
    QSerialPort *m_port;
    QString m_error;
};

// Reads a port section of Kalvor.ini ("Port", "Speed", "Data Bit", "Parity Bit", "Stop Bit"); a value outside the
// section's choices leaves the port's own value.
void ReadPortSection(const IniFile &ini, const QString &section, const QStringList &speeds, SerialPort &port);

