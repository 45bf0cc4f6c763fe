/*
 * Implements a tp-style remote call interface over one kept TCP connection. tmaxreadenv loads a
 * labelled section of an environment file, tpalloc and related calls hand out field buffers, and
 * tpcall sends a buffer's fields as a JSON request frame and fills the output buffer with the
 * reply's fields. All calls share one process-wide State holding the settings, the socket, the
 * last request id and the last error; tpcall fails with TPENOREADY until tmaxreadenv has
 * succeeded. Every failure goes through fail(), whose code and detail gettperrno and tpstrerror
 * report. ReplyReader parses a reply straight into a field Block.
 */
#include "exchange/Atmi.h"
#include "exchange/ExchangeFrame.h"
#include "exchange/FieldBuffer_p.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpSocket>
#include <cmath>

namespace {
using FieldBufferImpl::Block;
using FieldBufferImpl::Occurrence;

// Settings of the loaded section, in milliseconds and bytes; the defaults equal those tmaxreadenv
// falls back on. A port of -1 means no port, which ensureConnected refuses.
struct Env {
    bool loaded = false;
    QString label;
    QString host;
    int port = -1;
    int connectTimeoutMs = 3000;
    int callTimeoutMs = 30000;
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

// A single instance serves the whole process through st(). The socket stays open between calls and
// is dropped on transport and protocol errors, so the next call starts on a fresh connection.
struct State {
    Env env;
    QTcpSocket *socket = nullptr;
    quint64 lastCallId = 0;  // the id of the latest request sent
    int tperrno = TPENONE;
    QByteArray detail;  // what the last error was about
    QByteArray lead;    // said instead of the error's own text, when set
    QByteArray text;    // storage of the last tpstrerror text
};

State &st()
{
    static State s;
    return s;
}

// Returns -1 so that callers can write return fail(...). An empty detail or lead clears the one
// left by an earlier error.
int fail(int err, const QString &detail = QString(), const QString &lead = QString())
{
    st().tperrno = err;
    st().detail = detail.toUtf8();
    st().lead = lead.toUtf8();
    return -1;
}

void dropSocket()
{
    State &s = st();
    if (!s.socket)
        return;
    // abort() closes at once and discards anything unsent or unread, so no stale bytes carry over
    // to a later connection.
    s.socket->abort();
    delete s.socket;
    s.socket = nullptr;
}

// While a call waits, the screen that made it still paints (its gauge moves); input waits until the call ends.
void keepScreenAlive()
{
    // Static, so the 50 ms throttle spans calls: however often a wait loop calls in, events are
    // processed at most about twenty times a second.
    static QElapsedTimer last;
    QCoreApplication *app = QCoreApplication::instance();
    // Events are processed only on the application's thread; on any other thread the wait simply
    // blocks.
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (last.isValid() && last.elapsed() < 50)
        return;
    last.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString where() { return QStringLiteral("%1:%2").arg(st().env.host).arg(st().env.port); }

QJsonArray encodeFields(const Block &b)
{
    QJsonArray out;
    // Occurrences go out in buffer order, with a repeated field sent as repeated pairs. INT and
    // DOUBLE texts become JSON numbers, so "12" is sent as 12; every other type is sent as a
    // string.
    for (const Occurrence &o : b.fields) {
        const QString name = QString::fromLatin1(Fname(o.key));
        const QByteArray text = b.text(o);
        switch (Fldtype(o.key)) {
        case FLD_INT:
            out.append(QJsonArray{name, text.toInt()});
            break;
        case FLD_DOUBLE:
            out.append(QJsonArray{name, text.toDouble()});
            break;
        default:
            out.append(QJsonArray{name, QString::fromUtf8(text)});
            break;
        }
    }
    return out;
}

// Reads a reply body straight into a field buffer: one pass over the bytes, values copied once into the buffer's
// value block, nothing else kept. Only what the protocol allows passes: one JSON object whose "fields" is a list
// of [name, value] pairs with values of the name's type (texts valid UTF-8 without NUL, numbers that fit).
class ReplyReader {
public:
    ReplyReader(const char *begin, const char *end) : m_p(begin), m_end(end) {}

    // id: the reply's "id", -1 when it has none (or one that is no number).
    bool read(Block &out, QByteArray &kind, QByteArray &status, double &id)
    {
        id = -1;
        ws();
        if (!take('{'))
            return false;
        ws();
        if (take('}'))
            return atEnd();
        for (;;) {
            QByteArray key;
            ws();
            if (!string(key))
                return false;
            ws();
            if (!take(':'))
                return false;
            ws();
            if (key == "fields") {
                if (!fields(out))
                    return false;
            } else if (key == "id" && (peek() == '-' || (peek() >= '0' && peek() <= '9'))) {
                bool fits = false;
                if (!number(id, &fits))
                    return false;
                if (!fits)
                    id = -1;
            } else if (key == "kind" || key == "status") {
                QByteArray &v = key == "kind" ? kind : status;
                v.clear();
                // A kind or status that is not a string is skipped and stays empty, and tpcall
                // refuses an empty one.
                if (peek() == '"' ? !string(v) : !skipValue(0))
                    return false;
            } else if (!skipValue(0)) {
                return false;
            }
            ws();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
        }
    }

private:
    const char *m_p;
    const char *m_end;
    // Reused for every field name, so reading a pair does not allocate a fresh buffer.
    QByteArray m_name;

    // Returning '\0' at the end lets callers test the next character without a bounds check; none
    // of the tests here match it.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void ws()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool atEnd()
    {
        ws();
        return m_p == m_end;
    }

    // Encodes one code point as one to four UTF-8 bytes; U+AC00, for example, becomes EA B0 80.
    static void appendUtf8(QByteArray &out, char32_t c)
    {
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xc0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            out.append(char(0xe0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3f)));
            out.append(char(0x80 | (c & 0x3f)));
        } else {
            out.append(char(0xf0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3f)));
            out.append(char(0x80 | ((c >> 6) & 0x3f)));
            out.append(char(0x80 | (c & 0x3f)));
        }
    }
    // The pointer moves past the digits even when one is invalid; that failure then fails the
    // whole reply.
    bool hex4(char32_t &v)
    {
        if (m_end - m_p < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= char32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // A JSON string, appended to out (escapes resolved, UTF-8).
    bool string(QByteArray &out)
    {
        if (!take('"'))
            return false;
        for (;;) {
            const char *run = m_p;
            // Plain bytes are copied a run at a time. A raw control byte below 0x20 fails the
            // parse, while other bytes pass unchecked here; isText checks STR values afterwards.
            while (m_p < m_end && *m_p != '"' && *m_p != '\\' && uchar(*m_p) >= 0x20)
                ++m_p;
            out.append(run, m_p - run);
            if (m_p >= m_end || uchar(*m_p) < 0x20)
                return false;
            if (*m_p++ == '"')
                return true;
            if (m_p >= m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '"': out.append('"'); break;
            case '\\': out.append('\\'); break;
            case '/': out.append('/'); break;
            case 'b': out.append('\b'); break;
            case 'f': out.append('\f'); break;
            case 'n': out.append('\n'); break;
            case 'r': out.append('\r'); break;
            case 't': out.append('\t'); break;
            case 'u': {
                char32_t c;
                if (!hex4(c))
                    return false;
                if (c >= 0xd800 && c < 0xdc00 && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char *back = m_p;
                    m_p += 2;
                    char32_t low;
                    if (!hex4(low))
                        return false;
                    if (low >= 0xdc00 && low < 0xe000)
                        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    else
                        m_p = back;
                }
                // A lone surrogate has no valid UTF-8 form, so it becomes U+FFFD.
                if (c >= 0xd800 && c < 0xe000)
                    c = 0xfffd;
                appendUtf8(out, c);
                break;
            }
            default:
                return false;
            }
        }
    }
    // A JSON number; its value. *fits is false (v 0) for one beyond a double's range, also one that underflows.
    bool number(double &v, bool *fits = nullptr)
    {
        v = 0;
        const char *start = m_p;
        // The JSON number grammar is checked before conversion. There is no leading '+' and no
        // leading zero: in "01" only "0" is taken, and the caller then fails on the '1'. Digits
        // are required after '.' and after an exponent sign.
        take('-');
        if (take('0')) {
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        } else {
            return false;
        }
        if (take('.')) {
            if (!(peek() >= '0' && peek() <= '9'))
                return false;
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_p;
            if (!take('+'))
                take('-');
            if (!(peek() >= '0' && peek() <= '9'))
                return false;
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        }
        // from_chars converts exactly the checked range. An out-of-range value still counts as
        // read, so skipValue can pass over it, while typed fields refuse it through fits.
        const auto r = std::from_chars(start, m_p, v);
        if (fits)
            *fits = r.ec == std::errc();
        return r.ec == std::errc() || r.ec == std::errc::result_out_of_range;
    }
    // Text as a STR value may hold it: valid UTF-8 and no NUL (a field's text ends at its first zero byte).
    static bool isText(const char *p, qsizetype n)
    {
        return std::memchr(p, 0, size_t(n)) == nullptr && QByteArrayView(p, n).isValidUtf8();
    }
    bool word(const char *w)
    {
        const size_t n = std::strlen(w);
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, w, n) != 0)
            return false;
        m_p += n;
        return true;
    }
    bool skipValue(int depth)
    {
        // The depth cap bounds recursion over nested unknown values; nesting past it fails the
        // whole reply.
        if (depth > 64)
            return false;
        ws();
        const char c = peek();
        if (c == '"') {
            QByteArray ignored;
            return string(ignored);
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_p;
            ws();
            if (take(close))
                return true;
            for (;;) {
                ws();
                // Inside an object, each member needs a string key and ':' before its value.
                if (c == '{') {
                    QByteArray ignored;
                    if (!string(ignored))
                        return false;
                    ws();
                    if (!take(':'))
                        return false;
                }
                if (!skipValue(depth + 1))
                    return false;
                ws();
                if (take(close))
                    return true;
                if (!take(','))
                    return false;
            }
        }
        if (c == 't')
            return word("true");
        if (c == 'f')
            return word("false");
        if (c == 'n')
            return word("null");
        double ignored;
        return number(ignored);
    }
    bool fields(Block &out)
    {
        out.clear();
        if (!take('['))
            return false;
        // Room for every pair at once: one '[' per pair (a bracket inside a text only adds a little).
        const qsizetype pairs = std::count(m_p, m_end, '[');
        out.fields.reserve(size_t(pairs));
        // The value reserve is capped by the bytes left: 10 pairs in a 100-byte rest reserve 100
        // bytes, not 224.
        out.values.reserve(qMin<qsizetype>(m_end - m_p, 16 * pairs + 64));
        ws();
        if (take(']'))
            return true;
        for (;;) {
            ws();
            if (!take('['))
                return false;
            ws();
            m_name.clear();
            if (!string(m_name))
                return false;
            // The key's type decides how the value is read, and a type other than the three below
            // refuses the reply.
            const FLDID key = Fldid(m_name.constData());
            ws();
            if (!take(','))
                return false;
            ws();
            // offset is where this value starts in the shared value block; addAt records the
            // occurrence at that position.
            const quint32 offset = quint32(out.values.size());
            switch (Fldtype(key)) {
            case FLD_STRING:
                // The string is decoded straight onto the end of values, and then only the newly
                // decoded bytes are checked.
                if (!string(out.values) || !isText(out.values.constData() + offset, out.values.size() - offset))
                    return false;
                break;
            case FLD_INT: {
                double d;
                bool fits = false;
                // An INT must be an exact integer within 32 bits. 3 and 3.0 both store "3", while
                // 3.5, 1e10 and any number beyond a double's range refuse the reply.
                if (!number(d, &fits) || !fits || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX)
                    return false;
                out.values.append(QByteArray::number(qint32(d)));
                break;
            }
            case FLD_DOUBLE: {
                double d;
                bool fits = false;
                QByteArray text;
                // doubleText formats the value for its key and can also refuse it.
                if (!number(d, &fits) || !fits || !FieldBufferImpl::doubleText(key, d, text))
                    return false;
                out.values.append(text);
                break;
            }
            default:
                return false;
            }
            // used grows by each field's cost, so tpcall and tprealloc see how much room the reply
            // needs.
            out.used += FieldBufferImpl::cost(key, out.values.size() - offset);
            out.addAt(key, offset);
            ws();
            if (!take(']'))
                return false;
            ws();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
        }
    }
};

bool ensureConnected(QDeadlineTimer deadline)
{
    State &s = st();
    // A connected socket is reused. Any other socket, such as one the peer closed, is dropped
    // before a new connect.
    if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState)
        return true;
    dropSocket();
    // An empty host, or a port outside 1..65535 (the -1 default included), fails before any socket
    // is made.
    if (s.env.host.isEmpty() || s.env.port <= 0 || s.env.port > 65535) {
        fail(TPENOREADY, QStringLiteral("[%1] 서버 주소가 없습니다").arg(s.env.label));
        return false;
    }
    s.socket = new QTcpSocket;
    s.socket->connectToHost(s.env.host, quint16(s.env.port));
    // The wait is the shorter of the connect timeout and what is left of the call deadline, and at
    // least 1 ms. A 3000 ms timeout with 1200 ms left waits 1200 ms.
    const int wait = int(qMin<qint64>(s.env.connectTimeoutMs, deadline.remainingTime()));
    if (!s.socket->waitForConnected(qMax(wait, 1))) {
        const QString why = s.socket->error() == QAbstractSocket::SocketTimeoutError
                                ? QStringLiteral("%1 %2ms 안에 연결되지 않음").arg(where()).arg(wait)
                                : QStringLiteral("%1 %2").arg(where(), s.socket->errorString());
        dropSocket();
        fail(TPENOREADY, why);
        return false;
    }
    return true;
}
}

int tmaxreadenv(const char *file, const char *label)
{
    State &s = st();
    const QString path = QString::fromLocal8Bit(file ? file : "");
    const QString name = QString::fromUtf8(label ? label : "");
    // A missing file, an empty path or an empty label fails with TPENOENV, with the path as
    // detail.
    if (path.isEmpty() || name.isEmpty() || !QFileInfo::exists(path))
        return fail(TPENOENV, path);
    IniFile ini(path);
    if (ini.unreadable())
        return fail(TPENOENV, QStringLiteral("%1: %2").arg(path, ini.readError()),
                    QStringLiteral("환경 파일을 읽을 수 없습니다."));
    bool found = false;
    for (const QString &section : ini.sections())
        found = found || section.compare(name, Qt::CaseInsensitive) == 0;
    if (!found)
        return fail(TPENOENV, QStringLiteral("[%1] %2").arg(name, path));
    // Numbers outside their range are refused, never wrapped or cut (seconds and MiB, as the file gives them).
    int port = -1, connectS = 3, callS = 30, replyMiB = 16;
    QString bad;
    if (!ini.readIntegerInRange(name, QStringLiteral("TMAX_HOST_PORT"), -1, 1, 65535, &port, &bad)
        || !ini.readIntegerInRange(name, QStringLiteral("TMAX_CONNECT_TIMEOUT"), 3, 1, 600, &connectS, &bad)
        || !ini.readIntegerInRange(name, QStringLiteral("TMAX_CALL_TIMEOUT"), 30, 1, 3600, &callS, &bad)
        || !ini.readIntegerInRange(name, QStringLiteral("TMAX_MAX_REPLY"), 16, 1, 1024, &replyMiB, &bad))
        return fail(TPENOENV, bad, QStringLiteral("환경 파일의 값이 범위를 벗어났습니다."));
    // This point is reached only after every value has passed, so a refused file leaves the
    // earlier settings and connection untouched. After it, the next call connects to the new
    // address.
    dropSocket();
    Env env;
    env.loaded = true;
    env.label = name;
    // The host is not checked here; an empty one makes the first tpcall fail in ensureConnected
    // with TPENOREADY.
    env.host = ini.readString(name, QStringLiteral("TMAX_HOST_ADDR")).trimmed();
    env.port = port;
    // A TMAX_CALL_TIMEOUT of 45 gives 45000 ms, and a TMAX_MAX_REPLY of 16 gives 16777216 bytes.
    env.connectTimeoutMs = connectS * 1000;
    env.callTimeoutMs = callS * 1000;
    env.maxReplyBytes = qint64(replyMiB) * 1024 * 1024;
    s.env = env;
    s.tperrno = TPENONE;
    return 0;
}

char *tpalloc(const char *type, const char *subtype, long size)
{
    Q_UNUSED(subtype);
    const QByteArray t(type ? type : "");
    // Only FIELD and TPSTART buffers are made, and the subtype is ignored. The returned pointer is
    // the block itself, which later calls turn back into the block through FieldBufferImpl::block.
    if ((t != "FIELD" && t != "TPSTART") || size <= 0) {
        fail(TPEINVAL, QString::fromUtf8(t));
        return nullptr;
    }
    return reinterpret_cast<char *>(FieldBufferImpl::create(t, size));
}

char *tprealloc(char *ptr, long size)
{
    Block *b = FieldBufferImpl::block(ptr);
    if (!b) {
        fail(TPEBADDESC);
        return nullptr;
    }
    if (size <= 0 || size < b->used) {
        fail(TPEINVAL, QStringLiteral("size %1 < %2").arg(size).arg(b->used));
        return nullptr;
    }
    // Only the recorded size changes; the data stays in place and the same pointer comes back. A
    // size below used is refused, for example 100 when 140 are used.
    b->size = size;
    return ptr;
}

void tpfree(char *ptr) { FieldBufferImpl::destroy(FieldBufferImpl::block(ptr)); }

int tpcall(const char *svc, char *ibuf, long ilen, char **obuf, long *olen, long flags)
{
    Q_UNUSED(ilen);
    Q_UNUSED(flags);
    State &s = st();
    const QString service = QString::fromUtf8(svc ? svc : "");
    Block *in = FieldBufferImpl::block(ibuf);
    // Only a FIELD buffer can be sent, so a TPSTART buffer is refused; ilen and flags play no
    // part.
    if (!in || in->type != "FIELD" || !obuf)
        return fail(TPEBADDESC, service);
    if (service.isEmpty())
        return fail(TPEINVAL);
    if (!s.env.loaded)
        return fail(TPENOREADY, service);

    // One deadline covers connecting, sending and reading the reply together.
    const QDeadlineTimer deadline(s.env.callTimeoutMs);
    const auto timedOut = [&] {
        dropSocket();
        return fail(TPETIME, QStringLiteral("[%1] %2 %3초").arg(service, where()).arg(s.env.callTimeoutMs / 1000));
    };
    // Nothing left on a kept connection may answer this call: bytes waiting there (a frame more than an earlier
    // call asked for) close it, and the call opens a new one.
    if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState) {
        if (s.socket->bytesAvailable() == 0)
            s.socket->waitForReadyRead(0);
        if (s.socket->bytesAvailable() > 0)
            dropSocket();
    }
    if (!ensureConnected(deadline))
        return -1;

    // Every request has an id of its own, which its reply repeats.
    const quint64 id = ++s.lastCallId;
    QJsonObject request{{QStringLiteral("kind"), QStringLiteral("call")},
                        {QStringLiteral("id"), double(id)},
                        {QStringLiteral("service"), service},
                        {QStringLiteral("fields"), encodeFields(*in)}};
    s.socket->write(ExchangeFrame::encode(request));
    // The loop runs until the socket has handed off every byte. A failed wait on a still-connected
    // socket just tries again until the deadline.
    while (s.socket->bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return timedOut();
        if (!s.socket->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (s.socket->state() != QAbstractSocket::ConnectedState) {
                dropSocket();
                return fail(TPECLOSE, QStringLiteral("[%1] %2").arg(service, where()));
            }
        }
    }

    // The reply: its length first, checked against the station's bound before anything is taken in, then the body
    // read straight into one block of that size.
    const auto waitForMore = [&]() -> int {
        if (deadline.hasExpired())
            return timedOut();
        keepScreenAlive();
        // Waits in slices of at most 50 ms so that keepScreenAlive runs between them. It returns 0
        // to go on reading, or -1 once the error is set.
        const int slice = int(qBound<qint64>(1, deadline.remainingTime(), qint64(50)));
        // Only a closed socket with nothing left to read ends the call; a slice that merely timed
        // out goes round again.
        if (!s.socket->waitForReadyRead(slice) && s.socket->state() != QAbstractSocket::ConnectedState
            && s.socket->bytesAvailable() == 0) {
            dropSocket();
            return fail(TPECLOSE, QStringLiteral("[%1] %2").arg(service, where()));
        }
        return 0;
    };
    char header[4];
    qint64 got = 0;
    while (got < 4) {
        const qint64 n = s.socket->read(header + got, 4 - got);
        if (n > 0)
            got += n;
        else if (waitForMore() < 0)
            return -1;
    }
    // The length is big-endian: the bytes 00 00 01 00 give 256.
    const quint32 length = qFromBigEndian<quint32>(header);
    // The length is refused before anything is allocated. The connection is dropped because its
    // unread body would otherwise answer the next call.
    if (qint64(length) > s.env.maxReplyBytes) {
        dropSocket();
        return fail(TPELIMIT, QStringLiteral("[%1] %2 MiB > %3 MiB (tmax.env TMAX_MAX_REPLY)")
                                  .arg(service)
                                  .arg(double(length) / (1024 * 1024), 0, 'f', 1)
                                  .arg(s.env.maxReplyBytes / (1024 * 1024)));
    }
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    got = 0;
    while (got < qint64(length)) {
        const qint64 n = s.socket->read(body.data() + got, qint64(length) - got);
        if (n > 0)
            got += n;
        else if (n < 0 || waitForMore() < 0) {
            // A read error drops the socket here; a failure inside waitForMore has already dropped
            // it and set the error.
            if (n < 0)
                dropSocket();
            return n < 0 ? fail(TPECLOSE, QStringLiteral("[%1] %2").arg(service, where())) : -1;
        }
    }

    Block reply;
    QByteArray kind, status;
    double replyId = -1;
    const bool readable =
        ReplyReader(body.constData(), body.constData() + body.size()).read(reply, kind, status, replyId);
    // The raw body is released as soon as it is parsed; the parsed fields live on in reply.
    body = QByteArray();
    if (!readable || kind != "reply"
        || (status != "ok" && status != "fail" && status != "noent" && status != "error")) {
        dropSocket();
        return fail(TPEPROTO, QStringLiteral("[%1] reply").arg(service));
    }
    // Ids start at 1 and rise across the process. A reply for another request means the stream is
    // out of step, so the connection goes.
    if (replyId != double(id)) {
        dropSocket();
        return fail(TPEPROTO, QStringLiteral("[%1] 요청 %2의 응답이 아님").arg(service).arg(id));
    }
    const long used = reply.used;

    // The reply replaces the caller's buffer, which grows when the reply needs more room.
    Block *out = FieldBufferImpl::block(*obuf);
    if (!out || out->type != "FIELD") {
        // A caller buffer that is not a FIELD block is replaced by a new one sized for the reply,
        // and *obuf is pointed at it.
        out = FieldBufferImpl::create("FIELD", qMax(used, 1L));
        *obuf = reinterpret_cast<char *>(out);
    }
    // The reply's storage moves in whole, replacing the caller's fields. size only grows: a 512
    // buffer receiving 800 used becomes 800.
    out->values = std::move(reply.values);
    out->fields = std::move(reply.fields);
    out->byKey = std::move(reply.byKey);
    out->used = used;
    out->size = qMax(out->size, used);
    if (olen)
        *olen = used;

    // The output buffer has already been filled for every accepted status, so after fail, noent or
    // error the caller still has the service's fields.
    if (status == "ok") {
        s.tperrno = TPENONE;
        s.detail.clear();
        return 0;
    }
    if (status == "fail")
        return fail(TPESVCFAIL, QStringLiteral("[%1]").arg(service));
    if (status == "noent")
        return fail(TPENOENT, QStringLiteral("[%1]").arg(service));
    return fail(TPESYSTEM, QStringLiteral("[%1]").arg(service));
}

int tpend()
{
    // Only the connection closes; the loaded settings stay, so a later tpcall reconnects.
    dropSocket();
    return 0;
}

// A successful tpcall or tmaxreadenv resets this to TPENONE; other calls leave the last failure in
// place.
int gettperrno() { return st().tperrno; }

char *tpstrerror(int err)
{
    State &s = st();
    QString text;
    switch (err) {
    case TPENONE: text = QString(); break;
    case TPEBADDESC: text = QStringLiteral("잘못된 버퍼입니다."); break;
    case TPEINVAL: text = QStringLiteral("잘못된 인수입니다."); break;
    case TPENOENT: text = QStringLiteral("서버에 없는 서비스입니다."); break;
    case TPEOS: text = QStringLiteral("메모리를 할당할 수 없습니다."); break;
    case TPEPROTO: text = QStringLiteral("서버의 응답을 읽을 수 없습니다."); break;
    case TPESVCFAIL: text = QStringLiteral("서비스가 실패하였습니다."); break;
    case TPESYSTEM: text = QStringLiteral("서버 오류입니다."); break;
    case TPETIME: text = QStringLiteral("서버의 응답 시간이 초과되었습니다."); break;
    case TPENOREADY: text = QStringLiteral("서버에 연결할 수 없습니다."); break;
    case TPECLOSE: text = QStringLiteral("서버와의 연결이 끊어졌습니다."); break;
    case TPELIMIT: text = QStringLiteral("서버의 응답이 설정된 한도보다 큽니다."); break;
    case TPENOENV: text = QStringLiteral("환경 파일의 항목을 찾을 수 없습니다."); break;
    default: text = QStringLiteral("오류 %1").arg(err); break;
    }
    // lead and detail apply only when err is the latest recorded error, so asking about another
    // code gives its plain text. After a timeout, TPETIME gives its text plus " [svc] host:port
    // 30초".
    if (err != TPENONE && err == s.tperrno && !s.lead.isEmpty())
        text = QString::fromUtf8(s.lead);
    if (err != TPENONE && err == s.tperrno && !s.detail.isEmpty())
        text += QLatin1Char(' ') + QString::fromUtf8(s.detail);
    // The text lives in State, so the returned pointer stays valid only until the next tpstrerror
    // call.
    s.text = text.toUtf8();
    return s.text.data();
}
