#pragma once
// The RFID tag reader shared by every tag-reading screen: port set-up, start and stop commands, frame assembly
// in the program-wide receive buffer, decoding into a 13-character TAG number, and keypad completion.
#include <QByteArray>
#include <QString>
#include <functional>

class SerialPort;
class QLineEdit;
class QWidget;

// Texts removed from a frame before decoding, in this order.
inline const char *const RfidCleanList[] = {">1T3800", ">1T", "20", "[0m"};

// 26 hexadecimal digits -> 13 characters. Empty when the text is not 26 characters or a pair is not hexadecimal.
QString RfidHexToTag(const QString &hex);
// A frame up to its CR (CRs removed): the TAG number it carries, or empty when it is not a tag frame.
QString RfidFrameToTag(const QString &frame);

// Most characters RfidRxBuffer holds while no CR arrives; past it the text so far is dropped (a frame is far shorter).
inline constexpr int RfidRxLimit = 4096;

// One receive event's text: assembles frames in RfidRxBuffer and calls react with each decoded TAG number.
// While RfidRxBusy is set the text is not taken (answers false: the caller leaves the bytes in the port).
bool RfidReceive(const QByteArray &chunk, const std::function<void(const QString &)> &react);
// The receive event of a screen's tag port: reads the waiting bytes unless a frame is being handled.
void RfidPortRxChar(SerialPort &port, const std::function<void(const QString &)> &react);

// Start and stop commands of the reader.
bool RfidInit(SerialPort &port);
bool RfidStop(SerialPort &port);

// Sets the port up from Kalvor.ini [RFID ComPort] (program folder), opens it and starts the reader; shows the
// messages of a missing settings file or a port that does not open.
void TagPortSetting(SerialPort &port);
// The tag-port button of a weighing screen: with RFID in use stops the reader and sets the port up again,
// else only closes it; opens the port when it is still closed.
void ReopenTagPort(SerialPort &port);
// Sets the port's values from [RFID ComPort]; false when Kalvor.ini does not exist.
bool ReadTagPortSettings(SerialPort &port);

// Keypad completion of a typed TAG number: up to 8 characters are completed from the left with "1859000000007".
// Answers the completed number, or empty with *refusal set when the entry cannot be a TAG number.
QString CompleteTagText(const QString &typed, QString *refusal = nullptr);
// The click handler of a TAG field: keypad, completion into the field; a refused entry empties the field.
void CompleteTagNo(QLineEdit *field, QWidget *owner = nullptr);
