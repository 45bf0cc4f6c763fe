#pragma once
// A wave clip played from the program's resources without waiting. A clip still playing is cut off by the next
// play; a machine without a sound device plays nothing and goes on.
#include <QObject>
#include <QString>

class QSoundEffect;

class WaveClip : public QObject {
    Q_OBJECT
public:
    explicit WaveClip(const QString &resource, QObject *parent = nullptr);
    void play();
    QString resource() const { return m_resource; }
    // How often play() was called (the station's own count, not the device's).
    int playCount() const { return m_plays; }

private:
    QString m_resource;
    QSoundEffect *m_effect = nullptr;
    int m_plays = 0;
};
