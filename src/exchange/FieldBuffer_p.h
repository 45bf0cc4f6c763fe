#pragma once
// Inside of the typed buffers shared by the field functions and the call layer.
#include "exchange/Fml.h"

#include <QByteArray>
#include <vector>

namespace FieldBufferImpl {
struct Occurrence {
    FLDID key = BADFLDID;
    QByteArray text;  // the value as text (texts as given, numbers in decimal)
    qint32 i = 0;
    double d = 0;
};

struct Block {
    quint32 magic = 0;
    QByteArray type;  // "FIELD" or "TPSTART"
    long size = 0;
    long used = 0;
    std::vector<Occurrence> fields;  // in put order
};

inline constexpr quint32 Magic = 0x4b584246;  // "KXBF"

Block *block(const void *p);  // the live block behind a pointer, nullptr otherwise
Block *create(const QByteArray &type, long size);
void destroy(Block *b);
long cost(const Occurrence &o);
void setError(int e);
// Builds one occurrence of a key from a typed value; false when the key is bad.
bool makeInt(FLDID key, qint32 v, Occurrence &o);
bool makeDouble(FLDID key, double v, Occurrence &o);
bool makeText(FLDID key, const QByteArray &v, Occurrence &o);
}
