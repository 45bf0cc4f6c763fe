#pragma once
// A wave clip (PCM .wav in the program's resources) played without waiting. A clip still playing is cut off by
// the next play; a machine without a sound device plays nothing and goes on.
// QAudioSink rather than QSoundEffect: QSoundEffect's shared sample cache keeps a loader thread that holds the
// program at exit (Qt 6.4).
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>

class QAudioSink;
class QBuffer;

class WaveClip : public QObject {
    Q_OBJECT
public:
    explicit WaveClip(const QString &resource, QObject *parent = nullptr);
    ~WaveClip() override;
    void play();
    QString resource() const { return m_resource; }
    // How often play() was called (the station's own count, not the device's).
    int playCount() const { return m_plays; }

    // The PCM samples and format of a RIFF/WAVE file; false when it is not plain PCM.
    static bool parseWave(const QByteArray &file, QAudioFormat *format, QByteArray *pcm);

private:
    QString m_resource;
    bool m_loaded = false;
    QAudioFormat m_format;
    QByteArray m_pcm;
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
    int m_plays = 0;
};
