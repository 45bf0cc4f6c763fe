/*
 * Turns scale serial bytes into weights. ScaleAssembler gathers received bytes into LF-ended
 * frames, and ScaleFrame or ScaleFrameSurplus parse them. TStationScale sends each receive event
 * of its SerialPort through the assembler and parser into its weight field and signal.
 * WtPortSetting must run first, loading the port from the program's ini file and opening it.
 * GeneralStationTagAction decides what the general station does with a read TAG number.
 */
#include "deboning/StationDevices.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {
// State "ST"/"US" before the first comma and kind "GS"/"NT" at characters 4-5.
bool stateAndKindOk(const QString &text)
{
    // With no comma, section gives the whole text, which then fails the state test.
    const QString state = text.section(QLatin1Char(','), 0, 0);
    // mid is zero-based, so index 3 with length 2 is characters 4-5.
    const QString kind = text.mid(3, 2);
    return (state == QLatin1String("ST") || state == QLatin1String("US"))
           && (kind == QLatin1String("GS") || kind == QLatin1String("NT"));
}

// State, kind and length tests shared by both rules; the weight from characters 10-17.
std::optional<Weight> readFields(const QString &text)
{
    // The sign sits at index 9 and the seven value characters at indexes 10 to 16.
    if (!stateAndKindOk(text) || text.size() != 22)
        return std::nullopt;
    const auto value = Weight::parseTaken(text.mid(10, 7));
    if (!value)
        return std::nullopt;
    const QChar sign = text.at(9);
    Weight w = *value;
    // The negative is formed by subtracting from zero; '+' or a space means positive, and any
    // other sign rejects the frame.
    if (sign == QLatin1Char('-'))
        w = Weight() - w;
    else if (sign != QLatin1Char('+') && sign != QLatin1Char(' '))
        return std::nullopt;
    return w;
}
}

std::optional<Weight> ScaleFrame(const QByteArray &frame)
{
    // Over-long frames and those not ending in LF are rejected before decoding. The text is cut at
    // the first NUL, and readFields then still demands exactly 22 characters.
    if (frame.size() > 22 || !frame.endsWith('\n'))
        return std::nullopt;
    const qsizetype zero = frame.indexOf('\0');
    const QString text = QString::fromLatin1(zero >= 0 ? frame.left(zero) : frame);
    if (!text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1String("kg")))
        return std::nullopt;
    return readFields(text);
}

SurplusFrame ScaleFrameSurplus(const QByteArray &frame)
{
    SurplusFrame r;
    // Any other length is Ignored, the default kind.
    if (frame.size() != 22)
        return r;
    const QString text = QString::fromLatin1(frame);
    const auto w = readFields(text);
    if (!w) {
        // A frame that fails the tests only for its value (not a number) changes nothing.
        r.kind = stateAndKindOk(text) ? SurplusFrame::Ignored : SurplusFrame::Failed;
        return r;
    }
    r.kind = SurplusFrame::Taken;
    // Index 9 with length 8 is the sign plus the seven value characters.
    r.text = text.mid(9, 8);
    r.weight = *w;
    return r;
}

QList<QByteArray> ScaleAssembler::feed(const QByteArray &read, qint64 waiting)
{
    QList<QByteArray> frames;
    // When more than 1023 bytes are waiting, the bytes already collected and this read are all
    // discarded.
    if (waiting > 1023) {
        m_count = 0;
        m_buf.fill('\0');
        return frames;
    }
    // Outside surplus mode, one read longer than a frame is dropped whole without touching the
    // collected bytes.
    if (read.isEmpty() || (!m_surplus && read.size() > 22))
        return frames;
    for (char c : read) {
        m_buf[m_count++] = c;
        // The count restarts at 1023, so the write index stays inside the 1024-byte buffer.
        // Non-surplus also wipes the bytes, while surplus overwrites them in place.
        if (m_count >= 1023) {
            if (!m_surplus)
                m_buf.fill('\0');
            m_count = 0;
            continue;
        }
        if (c == '\n') {
            // The frame keeps its LF. The buffer is zeroed so the next frame starts clean.
            frames << m_buf.left(m_count);
            m_buf.fill('\0');
            m_count = 0;
        }
    }
    return frames;
}

TagAction GeneralStationTagAction(const QString &loadedClassCd, const QString &tagField, const QString &tag)
{
    // The shown field is trimmed but the delivered tag is not, so a tag with spaces never matches.
    if (tag == tagField.trimmed())
        return TagAction::Ignore;
    // A blank class_cd means no carcass is loaded, so the TAG loads at once; otherwise the station
    // asks first.
    return loadedClassCd.trimmed().isEmpty() ? TagAction::Load : TagAction::AskThenLoad;
}

bool ReadScalePortSettings(SerialPort &port, const QString &iniPath)
{
    // A missing file returns false without touching the port's settings.
    if (!QFileInfo::exists(iniPath))
        return false;
    IniFile ini(iniPath);
    const QString sec = QStringLiteral("Weight ComPort");
    ReadPortSection(ini, sec, {"2400", "4800", "9600", "14400", "19200", "38400", "56000", "128000"}, port);
    return true;
}

TStationScale::TStationScale(QLineEdit *weightField, Mode m, QObject *owner)
    : QObject(owner), ComPortWt(new SerialPort(this)), edtWt(weightField), mode(m)
{
    ComPortWt->setObjectName(QStringLiteral("ComPortWt"));
    connect(ComPortWt, &SerialPort::RxChar, this, &TStationScale::ComPortWtRxChar);
}

void TStationScale::WtPortSetting()
{
    // The port is closed first so the new settings take effect on the reopen.
    ComPortWt->Close();
    if (!ReadScalePortSettings(*ComPortWt, ProgramIniPath())) {
        ShowMsg(QStringLiteral("통신 설정을 먼저 하십시요!"), Qt::black);
        return;
    }
    // A failed open shows the port's own last error on the second line.
    if (!ComPortWt->Open() || !ComPortWt->Connected())
        ShowMsg(QStringLiteral("저울 Com Port를 확인하십시요!"), Qt::red, ComPortWt->LastError(), Qt::black);
}

void TStationScale::ComPortWtRxChar(qint64 count)
{
    // More than the buffer holds is read and dropped.
    const QByteArray read = ComPortWt->ReadAll();
    for (const QByteArray &frame : m_asm.feed(read, count))
        NotificationHandler(frame);
}

void TStationScale::NotificationHandler(const QByteArray &frame)
{
    const auto w = ScaleFrame(frame);
    if (!w)
        return;
    Weight taken = *w;
    if (mode == Net) {
        // A missing panel or unparsable tare text counts as zero tare, so the net then equals the
        // gross.
        const auto tare = PeeWet_Panel ? Weight::parse(PeeWet_Panel->text()) : std::nullopt;
        taken = *w - (tare ? *tare : Weight());
    }
    // m_last keeps the gram precision; only the shown field is cut.
    m_last = taken;
    // The field holds what is saved: the weight cut to 0.01 kg.
    edtWt->setText(taken.cutTo10g().toString(2));
    Q_EMIT weightTaken(taken);
}
