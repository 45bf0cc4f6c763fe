#pragma once
// Framing of the central-server protocol (docs/exchange-protocol.md): a 4-byte big-endian body length,
// then the body, one UTF-8 JSON object.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace ExchangeFrame {
inline constexpr qint64 MaxBody = 16 * 1024 * 1024;

QByteArray encode(const QJsonObject &body);
enum class Take { Frame, NeedMore, Bad };
// Takes one complete frame off the front of buf.
Take take(QByteArray &buf, QJsonObject &body, QString *error = nullptr);
}
