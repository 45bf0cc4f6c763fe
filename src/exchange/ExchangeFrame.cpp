/*
 * Builds and reads length-prefixed frames: encode writes an object's compact JSON after a 4-byte
 * big-endian byte count, and take removes one whole frame from the front of a growing receive
 * buffer once all of its bytes are there.
 */
#include "exchange/ExchangeFrame.h"

#include <QJsonDocument>
#include <QtEndian>

QByteArray ExchangeFrame::encode(const QJsonObject &body)
{
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(json.size()), out.data());
    return out + json;
}

ExchangeFrame::Take ExchangeFrame::take(QByteArray &buf, QJsonObject &body, QString *error)
{
    if (buf.size() < 4)
        return Take::NeedMore;
    const quint32 len = qFromBigEndian<quint32>(buf.constData());
    // The length is checked before waiting for the body, so a header announcing more than MaxBody
    // bytes is refused at once.
    if (len > MaxBody) {
        if (error)
            *error = QStringLiteral("frame of %1 bytes is too long").arg(len);
        return Take::Bad;
    }
    if (buf.size() < qsizetype(4 + len))
        return Take::NeedMore;
    const QByteArray json = buf.mid(4, len);
    // The frame is removed before parsing, so a body that fails to parse is still consumed and the
    // next take starts at the following frame.
    buf.remove(0, 4 + len);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("body is no object");
        return Take::Bad;
    }
    body = doc.object();
    return Take::Frame;
}
