/*
 * Turns what an RFID reader sends on a serial port into 13-character tags, and sets up that port
 * from the program INI, starts and stops the reader and completes a tag typed on the keypad.
 * Chunks go from RfidPortRxChar to RfidReceive, which gathers text in the shared RfidRxBuffer
 * until a carriage return, then through RfidFrameToTag and RfidHexToTag to the caller's react. The
 * shared RfidRxBusy flag refuses new input while a frame is handled.
 */
#include "common/RfidTag.h"
#include "common/ScreenFit.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "platform/IniFile.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cctype>

namespace {
const QString TagTemplate = QStringLiteral("1859000000007");

QString trimControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}
}

QString RfidHexToTag(const QString &hex)
{
    if (hex.size() != 26)
        return QString();
    // Only ASCII hex digits pass; each pair then becomes one character, so "31" gives '1' and 26
    // digits give 13 characters.
    QString tag;
    for (QChar c : hex)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
            return QString();
    for (int i = 0; i < 26; i += 2)
        tag += QChar(hex.mid(i, 2).toInt(nullptr, 16));
    return tag;
}

QString RfidFrameToTag(const QString &frame)
{
    if (!frame.contains(QLatin1String("1T3800")))
        return QString();
    QString f = frame;
    // After the listed strings are removed and the ends trimmed, exactly 26 characters must remain
    // for a tag.
    for (const char *t : RfidCleanList)
        f.remove(QLatin1String(t));
    f = trimControls(f);
    return f.size() == 26 ? RfidHexToTag(f) : QString();
}

bool RfidReceive(const QByteArray &chunk, const std::function<void(const QString &)> &react)
{
    if (RfidRxBusy)
        return false;
    QString text = QString::fromLatin1(chunk);
    if (!text.contains(QLatin1Char('\r'))) {
        RfidRxBuffer += text;
        // Example: with the buffer over the limit and its last '>' 10 characters from the end,
        // those 10 are kept; with no '>', or one more than 64 back, everything is dropped.
        if (RfidRxBuffer.size() > RfidRxLimit) {
            // A reader that never ends its line: drop the text, keeping only a frame that may just have begun.
            const qsizetype start = RfidRxBuffer.lastIndexOf(QLatin1Char('>'));
            const qsizetype tail = start < 0 ? 0 : RfidRxBuffer.size() - start;
            RfidRxBuffer = tail > 0 && tail <= 64 ? RfidRxBuffer.right(tail) : QString();
        }
        return true;
    }
    text.remove(QLatin1Char('\r'));
    const QString frame = RfidRxBuffer + text;
    // The busy flag stays set while react runs, so a chunk that reaches RfidReceive meanwhile is
    // refused instead of mixing into this frame.
    if (frame.contains(QLatin1String("1T3800"))) {
        RfidRxBusy = true;
        const QString tag = RfidFrameToTag(frame);
        if (!tag.isEmpty() && react)
            react(tag);
    }
    // A line without the marker, or one that decodes to nothing, is dropped; whatever followed the
    // carriage return in the same chunk was part of this frame and is not kept.
    RfidRxBuffer.clear();
    RfidRxBusy = false;
    return true;
}

void RfidPortRxChar(SerialPort &port, const std::function<void(const QString &)> &react)
{
    if (RfidRxBusy)
        return;  // the bytes stay in the port's input buffer
    if (Db::settlingLostSave()) {
        // A save whose commit's answer was lost is being settled: the tag (whose read may start a save) waits in the
        // port's buffer until that ends.
        QTimer::singleShot(200, &port, [&port, react] { RfidPortRxChar(port, react); });
        return;
    }
    RfidReceive(port.ReadAll(), react);
}

bool RfidInit(SerialPort &port)
{
    // Stops at the first write that fails; the 500 ms pause comes before the last command is sent.
    if (!port.Write(QByteArrayLiteral(">x c 1\r")) || !port.Write(QByteArrayLiteral(">x b 1\r"))
        || !port.Write(">x p " + RfidLevel.toLatin1() + "\r"))
        return false;
    QThread::msleep(500);
    return port.Write(QByteArrayLiteral(">e\r"));
}

bool RfidStop(SerialPort &port)
{
    // Each byte is written on its own, stopping at the first failure.
    for (char c : {'\x3E', '\x33', '\x0D', '\x0A'})
        if (!port.Write(QByteArray(1, c)))
            return false;
    return true;
}

bool ReadTagPortSettings(SerialPort &port)
{
    const QString path = ProgramIniPath();
    if (!QFileInfo::exists(path))
        return false;
    IniFile ini(path);
    const QString sec = QStringLiteral("RFID ComPort");
    ReadPortSection(ini, sec, {"2400", "4800", "9600", "14400", "19200", "38400", "56000", "115200", "128000"}, port);
    return true;
}

void TagPortSetting(SerialPort &port)
{
    if (!ReadTagPortSettings(port)) {
        ShowMsg(QStringLiteral("통신 설정을 먼저 하십시요!"), Qt::black);
        return;
    }
    RfidRxBusy = false;
    // If Open works but RfidInit fails, the port stays connected: the box shows the port's error,
    // but the red message below is not shown.
    if (!port.Open() || !RfidInit(port)) {
        QMessageBox box(QMessageBox::NoIcon, QString(), port.LastError(), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("PlainMessage"));
        ScreenFit::touchMessageBox(&box);
        box.setWindowTitle(port.LastError());
        ExecModal(&box);
    }
    if (!port.Connected())
        ShowMsg(QStringLiteral("RFID 통신포트를 확인하십시요!"), Qt::red);
}

void ReopenTagPort(SerialPort &port)
{
    // The reader is stopped and reconfigured only when RfidUse is "Y"; either way a port left
    // closed is then opened with its current settings.
    const bool use = RfidUse == QLatin1String("Y");
    if (use && port.Connected())
        RfidStop(port);
    port.Close();
    if (use)
        TagPortSetting(port);
    if (!port.Connected())
        port.Open();
}

QString CompleteTagText(const QString &typed, QString *refusal)
{
    const QString t = typed.trimmed();
    // Typed digits replace the template's tail: "1234" gives the template's first 9 characters
    // followed by 1234. More than 8 typed characters, any non-digit or empty input is refused.
    const QString tag = TagTemplate.left(13 - qMin(t.size(), qsizetype(13))) + t;
    bool digits = t.size() <= 8 && tag.size() == 13;
    for (QChar c : tag)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (t.isEmpty() || !digits) {
        // Empty input counts as up to 8 characters, so it gets the 13-digit message.
        if (refusal)
            *refusal = t.size() > 8 ? QStringLiteral("TAG번호는 8자리까지 입력하십시오.")
                                    : QStringLiteral("TAG번호는 숫자 13자리입니다.");
        return QString();
    }
    return tag;
}

void CompleteTagNo(QLineEdit *field, QWidget *owner)
{
    const QString r = RunKeypad(owner);
    // A cancelled or empty keypad leaves the field as it was; a refused entry clears it.
    if (r.isEmpty() || r == QLatin1String("Cancel"))
        return;
    QString refusal;
    const QString tag = CompleteTagText(r, &refusal);
    if (tag.isEmpty()) {
        field->clear();
        ShowMsg(refusal, Qt::black);
        return;
    }
    field->setText(tag);
}
