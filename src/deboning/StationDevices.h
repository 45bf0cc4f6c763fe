#pragma once
// Station devices: the scale port and its frames. A frame's weight is kept as the scale sent it, to the gram
// (digits past the gram dropped); the screens cut it where they take it.
#include "common/Weight.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;
class QLabel;
class SerialPort;

// Strict rule: a frame of exactly 22 characters ending CR LF with "kg", state "ST"/"US" before the first comma,
// kind "GS"/"NT" at characters 4-5. The weight is the sign at character 10 and the value at 11-17.
std::optional<Weight> ScaleFrame(const QByteArray &frame);

// Surplus screens' variant: exactly 22 bytes, state and kind tested, "kg" and CR LF not.
struct SurplusFrame {
    enum Kind { Ignored, Failed, Taken } kind = Ignored;
    QString text;  // sign and value as received (Taken)
    Weight weight;
};
SurplusFrame ScaleFrameSurplus(const QByteArray &frame);

// Frame assembly of one screen: a 1024-byte buffer and the count collected since the last frame.
class ScaleAssembler {
public:
    explicit ScaleAssembler(bool surplus = false) : m_surplus(surplus) {}
    // One receive event: the bytes read (waiting = how many were waiting). Gives the frames completed by LF.
    QList<QByteArray> feed(const QByteArray &read, qint64 waiting);
    int count() const { return m_count; }

private:
    bool m_surplus;
    QByteArray m_buf = QByteArray(1024, '\0');
    int m_count = 0;
};

// What the general deboning station does with a TAG number the reader delivered.
enum class TagAction { Ignore, AskThenLoad, Load };
// loadedClassCd: the current order's class_cd (a carcass is loaded when it is not blank); tagField: the TAG shown.
TagAction GeneralStationTagAction(const QString &loadedClassCd, const QString &tagField, const QString &tag);

// Reads [Weight ComPort] of the settings file at iniPath into the port; false when the file does not exist.
bool ReadScalePortSettings(SerialPort &port, const QString &iniPath);

// The scale of a weighing screen: its port ComPortWt, the frame assembly and the weight field it fills.
class TStationScale : public QObject {
    Q_OBJECT
public:
    enum Mode { Net, Gross };
    TStationScale(QLineEdit *edtWt, Mode mode, QObject *owner = nullptr);

    SerialPort *ComPortWt;
    QLineEdit *edtWt;
    QLabel *PeeWet_Panel = nullptr;  // tare shown on the net-weight stations
    Mode mode;

    // Sets the port up from Kalvor.ini beside the program and opens it (closing an open port first).
    void WtPortSetting();
    void ComPortWtRxChar(qint64 count);
    void NotificationHandler(const QByteArray &frame);
    // The last weight taken from the scale, to the gram (net of the tare on a net-weight station).
    std::optional<Weight> lastWeight() const { return m_last; }

Q_SIGNALS:
    // The weight as taken, to the gram; edtWt shows it cut to 0.01 kg.
    void weightTaken(Weight w);

private:
    ScaleAssembler m_asm;
    std::optional<Weight> m_last;
};
