/*
 * Plays a small PCM wave resource. The first play() reads the file once and parses it through
 * parseWave, which keeps the sample format and the raw samples. Each later play cuts off any sink
 * still running, points the clip's one QBuffer at the samples again and starts a new QAudioSink on
 * the default output. A file that will not parse, or a device that lacks the format, makes play()
 * return quietly.
 */
#include "platform/Sound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

WaveClip::WaveClip(const QString &resource, QObject *parent) : QObject(parent), m_resource(resource) {}

WaveClip::~WaveClip()
{
    if (m_sink)
        m_sink->stop();
}

// Walks the chunks after the 12-byte RIFF header: each is a 4-byte id and a little-endian length,
// then its body. A data chunk seen before any fmt chunk is skipped, and a chunk running past the
// file's end refuses the whole file.
bool WaveClip::parseWave(const QByteArray &file, QAudioFormat *format, QByteArray *pcm)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return false;
    qsizetype pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= file.size()) {
        const QByteArray id = file.mid(pos, 4);
        const quint32 len = qFromLittleEndian<quint32>(file.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (body + qsizetype(len) > file.size())
            return false;
        if (id == "fmt " && len >= 16) {
            const char *f = file.constData() + body;
            const quint16 tag = qFromLittleEndian<quint16>(f);
            const quint16 channels = qFromLittleEndian<quint16>(f + 2);
            const quint32 rate = qFromLittleEndian<quint32>(f + 4);
            const quint16 bits = qFromLittleEndian<quint16>(f + 14);
            // Only format tag 1 (uncompressed PCM) is taken, with 8-bit unsigned or 16-bit signed
            // samples, the two sample formats set below.
            if (tag != 1 || (bits != 8 && bits != 16) || channels == 0)
                return false;
            format->setSampleRate(int(rate));
            format->setChannelCount(channels);
            format->setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            *pcm = file.mid(body, len);
            return true;
        }
        // A body of odd length carries one pad byte: a 5-byte chunk at 12 moves pos to 12 + 8 + 5
        // + 1 = 26.
        pos = body + len + (len & 1);
    }
    return false;
}

void WaveClip::play()
{
    // Counted before any check, so a clip that cannot play still counts.
    ++m_plays;
    // The resource is read only once; a failed read or parse leaves m_pcm empty, and every later
    // play returns at once.
    if (!m_loaded) {
        m_loaded = true;
        QFile f(m_resource);
        if (!f.open(QIODevice::ReadOnly) || !parseWave(f.readAll(), &m_format, &m_pcm))
            m_pcm.clear();
    }
    if (m_pcm.isEmpty())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(m_format))
        return;  // no sound device: nothing to play
    if (m_sink) {
        m_sink->stop();  // a clip still playing is cut off
        // deleteLater frees the old sink only once control is back in the event loop.
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    // The clip owns one buffer and reuses it: closing and reopening it rewinds it to the first
    // sample for the new sink.
    if (!m_buffer)
        m_buffer = new QBuffer(this);
    m_buffer->close();
    m_buffer->setData(m_pcm);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, m_format, this);
    m_sink->start(m_buffer);
}
