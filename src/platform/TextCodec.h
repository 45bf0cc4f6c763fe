#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The Korean code page (CP949) of older station files, and its byte lengths.
namespace TextCodec {
bool isValidUtf8(QByteArrayView data);
// Every byte sequence is a CP949 character.
bool isValidCp949(QByteArrayView data);
QByteArray cp949ToUtf8(const QByteArray &data);
QByteArray utf8ToCp949(const QByteArray &data);
QByteArray toCp949(const QString &text);
// Strict forms: false when a byte sequence is no CP949, or a character has no CP949 form (one the converter
// would drop, such as U+FEFF, included).
bool decodeCp949(QByteArrayView data, QString *text);
bool encodeCp949(const QString &text, QByteArray *data);
// Length of the text in CP949 bytes (a Hangul syllable counts 2).
int cp949Length(const QString &text);
}
