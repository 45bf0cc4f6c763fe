/*
 * Hashes and checks passwords. make draws a 16-byte salt from the system generator and derives a
 * 32-byte PBKDF2-HMAC-SHA256 key from the UTF-8 password. It stores scheme, iteration count, salt
 * and key joined by '$'. verify splits that text back, refuses any part out of bounds, derives
 * again with the stored salt and count, and compares the keys in constant time.
 */
#include "platform/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int kIterations = 120000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}

// Compares without leaking where the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}

QString PasswordHash::make(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit words fill exactly the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    const QByteArray key = derive(password, salt, kIterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A stored count outside 1000..10000000 is refused before deriving, which bounds the work a
    // stored text can ask for.
    if (!ok || iterations < 1000 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty salt, or a key that does not decode to exactly 32 bytes, fails without deriving.
    if (salt.isEmpty() || key.size() != kKeyLength)
        return false;
    return sameBytes(derive(password, salt, iterations), key);
}
