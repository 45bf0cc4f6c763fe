#pragma once
#include <QString>

// Salted slow password hashes (PBKDF2-HMAC-SHA256), stored as "pbkdf2-sha256$<iterations>$<salt>$<hash>".
namespace PasswordHash {
QString make(const QString &password);
bool verify(const QString &password, const QString &stored);
}
