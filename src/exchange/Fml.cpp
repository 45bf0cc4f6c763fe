/*
 * Implements the typed field buffers on top of FieldBufferImpl::Block. A field key packs the type
 * into the bits above 12 and the field number (0 to 999) into the low 12 bits. fbput turns each
 * value into text, charges its storage cost against the buffer's size, and appends it with a zero
 * byte to the value block. The per-key index then lets fbgetvals and fbkeyoccur answer from the
 * key's list. Every public call first checks that the pointer is a live "FIELD" block, and each
 * failure records its reason in one shared error number that successful calls leave as it was.
 */
#include "exchange/Fml.h"
#include "exchange/FieldBuffer_p.h"

#include <QLocale>
#include <QString>
#include <cstring>
#include <unordered_set>

namespace {
int g_fberrno = FBENONE;

// Every block from create until destroy, so a stale or foreign pointer can be recognised without
// being dereferenced.
std::unordered_set<FieldBufferImpl::Block *> &live()
{
    static std::unordered_set<FieldBufferImpl::Block *> s;
    return s;
}

FieldBufferImpl::Block *fieldBlock(FBUF *buf)
{
    FieldBufferImpl::Block *b = FieldBufferImpl::block(buf);
    if (!b || b->type != "FIELD") {
        g_fberrno = FBEBADBUF;
        return nullptr;
    }
    return b;
}
}

namespace FieldBufferImpl {
Block *block(const void *p)
{
    auto *b = static_cast<Block *>(const_cast<void *>(p));
    // Set membership is tested before magic is read, so a pointer that was never a block is
    // rejected without touching its memory.
    if (!p || !live().count(b) || b->magic != Magic)
        return nullptr;
    return b;
}

Block *create(const QByteArray &type, long size)
{
    auto *b = new Block;
    b->magic = Magic;
    b->type = type;
    b->size = size;
    live().insert(b);
    return b;
}

void destroy(Block *b)
{
    if (!b)
        return;
    live().erase(b);
    // Zeroing magic before delete makes the block fail the magic test as well as the membership
    // test.
    b->magic = 0;
    delete b;
}

long cost(FLDID key, qsizetype textLength)
{
    switch (Fldtype(key)) {
    case FLD_INT:
        return 8 + 4;
    case FLD_DOUBLE:
        return 8 + 8;
    default:
        // Text is charged its bytes plus the zero byte, rounded up to 4. For example, 5 bytes cost
        // 8 + ((5+1+3)/4)*4 = 16, and an empty text costs 12.
        return 8 + ((long(textLength) + 1 + 3) / 4) * 4;
    }
}

void setError(int e) { g_fberrno = e; }

bool intText(FLDID key, qint32 v, QByteArray &text)
{
    if (Fldtype(key) != FLD_INT)
        return false;
    text = QByteArray::number(v);
    return true;
}

bool doubleText(FLDID key, double v, QByteArray &text)
{
    if (Fldtype(key) != FLD_DOUBLE)
        return false;
    // Uses the shortest decimal text that reads back as the same double, so 2.5 is stored as
    // "2.5".
    text = QString::number(v, 'g', QLocale::FloatingPointShortest).toUtf8();
    return true;
}

void Block::clear()
{
    values.clear();
    fields.clear();
    byKey.clear();
    used = 0;
}

void Block::addAt(FLDID key, quint32 offset)
{
    // The length is taken before the zero byte is appended. Text "abc" placed at offset 10 makes
    // values 13 bytes long, which gives length 3, and the zero byte then lands at 13.
    const quint32 length = quint32(values.size()) - offset;
    values.append('\0');
    byKey[key].push_back(quint32(fields.size()));
    fields.push_back(Occurrence{key, offset, length});
}
}

// Only six-character names qualify: a known prefix (STR, INT, DBL) and three digits. "INT050"
// gives (2 << 12) | 50 = 8242, and an unknown prefix or a non-digit yields BADFLDID.
FLDID Fldid(const char *name)
{
    if (!name || std::strlen(name) != 6) {
        g_fberrno = FBEBADFLD;
        return BADFLDID;
    }
    int type = 0;
    if (std::strncmp(name, "STR", 3) == 0)
        type = FLD_STRING;
    else if (std::strncmp(name, "INT", 3) == 0)
        type = FLD_INT;
    else if (std::strncmp(name, "DBL", 3) == 0)
        type = FLD_DOUBLE;
    int number = 0;
    for (int i = 3; i < 6; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            type = 0;
            break;
        }
        number = number * 10 + (name[i] - '0');
    }
    if (!type) {
        g_fberrno = FBEBADFLD;
        return BADFLDID;
    }
    return (type << 12) | number;
}

int Fldtype(FLDID key)
{
    if (key < 0)
        return 0;
    // A key is only valid with a type of 1 to 3 and a number of at most 999, so 4096 ("STR000") is
    // valid but 0 is not.
    const int type = key >> 12;
    return (type >= FLD_STRING && type <= FLD_DOUBLE && (key & 0xfff) <= 999) ? type : 0;
}

QByteArray Fname(FLDID key)
{
    static const char *prefix[] = {"", "STR", "INT", "DBL"};
    const int type = Fldtype(key);
    if (!type)
        return {};
    // The number is padded to three digits, so 8242 reads back as "INT050".
    return QByteArray(prefix[type]) + QByteArray::number(key & 0xfff).rightJustified(3, '0');
}

int fbinit(FBUF *buf, long size)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return -1;
    if (size <= 0) {
        g_fberrno = FBEINVAL;
        return -1;
    }
    b->clear();
    b->size = size;
    return 0;
}

int fbput(FBUF *buf, FLDID key, const char *value, int len)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return -1;
    if (!value) {
        g_fberrno = FBEINVAL;
        return -1;
    }
    QByteArray text;
    bool ok = false;
    switch (Fldtype(key)) {
    case FLD_STRING:
        // A positive len allows text with embedded zero bytes; len 0 or less reads up to the first
        // zero byte.
        text = len > 0 ? QByteArray(value, len) : QByteArray(value);
        ok = true;
        break;
    case FLD_INT: {
        qint32 v;
        // INT and DBL values are copied bytewise, so value need not be aligned; it must point to
        // at least 4 or 8 bytes.
        std::memcpy(&v, value, sizeof v);
        ok = FieldBufferImpl::intText(key, v, text);
        break;
    }
    case FLD_DOUBLE: {
        double v;
        std::memcpy(&v, value, sizeof v);
        ok = FieldBufferImpl::doubleText(key, v, text);
        break;
    }
    default:
        break;
    }
    if (!ok) {
        g_fberrno = FBEBADFLD;
        return -1;
    }
    const long need = FieldBufferImpl::cost(key, text.size());
    // The size check comes before anything is appended, so a failed put leaves values, fields,
    // byKey and used untouched.
    if (b->used + need > b->size) {
        g_fberrno = FBENOSPACE;
        return -1;
    }
    const quint32 offset = quint32(b->values.size());
    b->values.append(text);
    b->addAt(key, offset);
    b->used += need;
    return 0;
}

char *fbgetvals(FBUF *buf, FLDID key, int occurrence)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return nullptr;
    const auto it = b->byKey.find(key);
    if (it == b->byKey.end() || occurrence < 0 || size_t(occurrence) >= it->second.size()) {
        g_fberrno = FBENOENT;
        return nullptr;
    }
    // The value's trailing zero byte makes the returned pointer a C string. A later put may
    // reallocate values and move it.
    return b->values.data() + b->fields[it->second[size_t(occurrence)]].offset;
}

int fbkeyoccur(FBUF *buf, FLDID key)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return -1;
    const auto it = b->byKey.find(key);
    // A key never put answers 0, not an error.
    return it == b->byKey.end() ? 0 : int(it->second.size());
}

long fbget_fbsize(FBUF *buf)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    return b ? b->size : -1;
}

long fbget_fbused(FBUF *buf)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    return b ? b->used : -1;
}

int getfberrno() { return g_fberrno; }
