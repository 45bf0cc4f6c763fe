#include "exchange/Fml.h"
#include "exchange/FieldBuffer_p.h"

#include <QLocale>
#include <QString>
#include <cstring>
#include <unordered_set>

namespace {
int g_fberrno = FBENONE;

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
    b->magic = 0;
    delete b;
}

long cost(const Occurrence &o)
{
    switch (Fldtype(o.key)) {
    case FLD_INT:
        return 8 + 4;
    case FLD_DOUBLE:
        return 8 + 8;
    default:
        return 8 + ((long(o.text.size()) + 1 + 3) / 4) * 4;
    }
}

void setError(int e) { g_fberrno = e; }

bool makeInt(FLDID key, qint32 v, Occurrence &o)
{
    if (Fldtype(key) != FLD_INT)
        return false;
    o = Occurrence{key, QByteArray::number(v), v, double(v)};
    return true;
}

bool makeDouble(FLDID key, double v, Occurrence &o)
{
    if (Fldtype(key) != FLD_DOUBLE)
        return false;
    o = Occurrence{key, QString::number(v, 'g', QLocale::FloatingPointShortest).toUtf8(), 0, v};
    return true;
}

bool makeText(FLDID key, const QByteArray &v, Occurrence &o)
{
    if (Fldtype(key) != FLD_STRING)
        return false;
    o = Occurrence{key, v, 0, 0};
    return true;
}
}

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
    const int type = key >> 12;
    return (type >= FLD_STRING && type <= FLD_DOUBLE && (key & 0xfff) <= 999) ? type : 0;
}

QByteArray Fname(FLDID key)
{
    static const char *prefix[] = {"", "STR", "INT", "DBL"};
    const int type = Fldtype(key);
    if (!type)
        return {};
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
    b->fields.clear();
    b->used = 0;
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
    FieldBufferImpl::Occurrence o;
    bool ok = false;
    switch (Fldtype(key)) {
    case FLD_STRING:
        ok = FieldBufferImpl::makeText(key, len > 0 ? QByteArray(value, len) : QByteArray(value), o);
        break;
    case FLD_INT: {
        qint32 v;
        std::memcpy(&v, value, sizeof v);
        ok = FieldBufferImpl::makeInt(key, v, o);
        break;
    }
    case FLD_DOUBLE: {
        double v;
        std::memcpy(&v, value, sizeof v);
        ok = FieldBufferImpl::makeDouble(key, v, o);
        break;
    }
    default:
        break;
    }
    if (!ok) {
        g_fberrno = FBEBADFLD;
        return -1;
    }
    const long need = FieldBufferImpl::cost(o);
    if (b->used + need > b->size) {
        g_fberrno = FBENOSPACE;
        return -1;
    }
    b->fields.push_back(std::move(o));
    b->used += need;
    return 0;
}

char *fbgetvals(FBUF *buf, FLDID key, int occurrence)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return nullptr;
    int n = 0;
    for (FieldBufferImpl::Occurrence &o : b->fields) {
        if (o.key != key)
            continue;
        if (n++ == occurrence)
            return o.text.data();
    }
    g_fberrno = FBENOENT;
    return nullptr;
}

int fbkeyoccur(FBUF *buf, FLDID key)
{
    FieldBufferImpl::Block *b = fieldBlock(buf);
    if (!b)
        return -1;
    int n = 0;
    for (const FieldBufferImpl::Occurrence &o : b->fields)
        n += o.key == key;
    return n;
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
