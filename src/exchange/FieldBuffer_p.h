#pragma once
// Inside of the typed buffers shared by the field functions and the call layer.
//
// Values live one after the other in one byte block (each followed by a zero byte); every occurrence is a key
// and a place in that block, and an index per key lists its occurrences in order, so reading occurrence n of a
// field is constant-time however large the buffer.
#include "exchange/Fml.h"

#include <QByteArray>
#include <unordered_map>
#include <vector>

namespace FieldBufferImpl {
struct Occurrence {
    FLDID key = BADFLDID;
    quint32 offset = 0;  // of the value's text in Block::values
    quint32 length = 0;  // bytes, without the zero byte
};

struct Block {
    quint32 magic = 0;
    QByteArray type;  // "FIELD" or "TPSTART"
    long size = 0;
    long used = 0;
    QByteArray values;               // the values as text (texts as given, numbers in decimal), zero-separated
    std::vector<Occurrence> fields;  // in put order
    std::unordered_map<FLDID, std::vector<quint32>> byKey;  // per key, its occurrences' places in fields

    void clear();
    // Adds an occurrence whose text is already at the end of values (from offset on).
    void addAt(FLDID key, quint32 offset);
    QByteArray text(const Occurrence &o) const { return QByteArray(values.constData() + o.offset, o.length); }
};

inline constexpr quint32 Magic = 0x4b584246;  // "KXBF"

Block *block(const void *p);  // the live block behind a pointer, nullptr otherwise
Block *create(const QByteArray &type, long size);
void destroy(Block *b);
void setError(int e);
// Storage cost of one occurrence of a key with a text of the given length.
long cost(FLDID key, qsizetype textLength);
// The value text of a typed value (numbers as decimal text); false when the key is not of that type.
bool intText(FLDID key, qint32 v, QByteArray &text);
bool doubleText(FLDID key, double v, QByteArray &text);
}
