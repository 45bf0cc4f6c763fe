#include "platform/Sound.h"

#include <QSoundEffect>
#include <QUrl>

WaveClip::WaveClip(const QString &resource, QObject *parent) : QObject(parent), m_resource(resource) {}

void WaveClip::play()
{
    ++m_plays;
    if (!m_effect) {
        // Created on first use, so a station that never plays a sound never opens the sound device.
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl(QStringLiteral("qrc") + m_resource));
    }
    m_effect->stop();
    m_effect->play();
}
