#include "exchange/Atmi.h"
#include "exchange/ExchangeFrame.h"
#include "exchange/FieldBuffer_p.h"
#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpSocket>
#include <cmath>

namespace {
using FieldBufferImpl::Block;
using FieldBufferImpl::Occurrence;

struct Env {
    bool loaded = false;
    QString label;
    QString host;
    int port = -1;
    int connectTimeoutMs = 3000;
    int callTimeoutMs = 30000;
};

struct State {
    Env env;
    QTcpSocket *socket = nullptr;
    int tperrno = TPENONE;
    QByteArray detail;  // what the last error was about
    QByteArray text;    // storage of the last tpstrerror text
};

State &st()
{
    static State s;
    return s;
}

int fail(int err, const QString &detail = QString())
{
    st().tperrno = err;
    st().detail = detail.toUtf8();
    return -1;
}

void dropSocket()
{
    State &s = st();
    if (!s.socket)
        return;
    s.socket->abort();
    delete s.socket;
    s.socket = nullptr;
}

QString where() { return QStringLiteral("%1:%2").arg(st().env.host).arg(st().env.port); }

QJsonArray encodeFields(const Block &b)
{
    QJsonArray out;
    for (const Occurrence &o : b.fields) {
        const QString name = QString::fromLatin1(Fname(o.key));
        switch (Fldtype(o.key)) {
        case FLD_INT:
            out.append(QJsonArray{name, o.i});
            break;
        case FLD_DOUBLE:
            out.append(QJsonArray{name, o.d});
            break;
        default:
            out.append(QJsonArray{name, QString::fromUtf8(o.text)});
            break;
        }
    }
    return out;
}

// The reply's fields; false when one is not a field of its declared type.
bool decodeFields(const QJsonValue &v, std::vector<Occurrence> &out, long &used)
{
    if (!v.isArray() && !v.isUndefined())
        return false;
    used = 0;
    for (const QJsonValue &e : v.toArray()) {
        const QJsonArray pair = e.toArray();
        if (pair.size() != 2 || !pair[0].isString())
            return false;
        const FLDID key = Fldid(pair[0].toString().toLatin1().constData());
        const QJsonValue val = pair[1];
        Occurrence o;
        bool ok = false;
        switch (Fldtype(key)) {
        case FLD_STRING:
            ok = val.isString() && FieldBufferImpl::makeText(key, val.toString().toUtf8(), o);
            break;
        case FLD_INT: {
            const double d = val.toDouble();
            ok = val.isDouble() && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX
                 && FieldBufferImpl::makeInt(key, qint32(d), o);
            break;
        }
        case FLD_DOUBLE:
            ok = val.isDouble() && FieldBufferImpl::makeDouble(key, val.toDouble(), o);
            break;
        default:
            break;
        }
        if (!ok)
            return false;
        used += FieldBufferImpl::cost(o);
        out.push_back(std::move(o));
    }
    return true;
}

bool ensureConnected(QDeadlineTimer deadline)
{
    State &s = st();
    if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState)
        return true;
    dropSocket();
    if (s.env.host.isEmpty() || s.env.port <= 0 || s.env.port > 65535) {
        fail(TPENOREADY, QStringLiteral("[%1] 서버 주소가 없습니다").arg(s.env.label));
        return false;
    }
    s.socket = new QTcpSocket;
    s.socket->connectToHost(s.env.host, quint16(s.env.port));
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
    if (path.isEmpty() || name.isEmpty() || !QFileInfo::exists(path))
        return fail(TPENOENV, path);
    IniFile ini(path);
    bool found = false;
    for (const QString &section : ini.sections())
        found = found || section.compare(name, Qt::CaseInsensitive) == 0;
    if (!found)
        return fail(TPENOENV, QStringLiteral("[%1] %2").arg(name, path));
    dropSocket();
    Env env;
    env.loaded = true;
    env.label = name;
    env.host = ini.readString(name, QStringLiteral("TMAX_HOST_ADDR")).trimmed();
    env.port = ini.readInteger(name, QStringLiteral("TMAX_HOST_PORT"), -1);
    env.connectTimeoutMs = qMax(1, ini.readInteger(name, QStringLiteral("TMAX_CONNECT_TIMEOUT"), 3)) * 1000;
    env.callTimeoutMs = qMax(1, ini.readInteger(name, QStringLiteral("TMAX_CALL_TIMEOUT"), 30)) * 1000;
    s.env = env;
    s.tperrno = TPENONE;
    return 0;
}

char *tpalloc(const char *type, const char *subtype, long size)
{
    Q_UNUSED(subtype);
    const QByteArray t(type ? type : "");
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
    if (!in || in->type != "FIELD" || !obuf)
        return fail(TPEBADDESC, service);
    if (service.isEmpty())
        return fail(TPEINVAL);
    if (!s.env.loaded)
        return fail(TPENOREADY, service);

    const QDeadlineTimer deadline(s.env.callTimeoutMs);
    const auto timedOut = [&] {
        dropSocket();
        return fail(TPETIME, QStringLiteral("[%1] %2 %3초").arg(service, where()).arg(s.env.callTimeoutMs / 1000));
    };
    if (!ensureConnected(deadline))
        return -1;

    QJsonObject request{{QStringLiteral("kind"), QStringLiteral("call")},
                        {QStringLiteral("service"), service},
                        {QStringLiteral("fields"), encodeFields(*in)}};
    s.socket->write(ExchangeFrame::encode(request));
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

    QByteArray pending;
    QJsonObject reply;
    for (;;) {
        pending += s.socket->readAll();
        QString why;
        const auto taken = ExchangeFrame::take(pending, reply, &why);
        if (taken == ExchangeFrame::Take::Frame)
            break;
        if (taken == ExchangeFrame::Take::Bad) {
            dropSocket();
            return fail(TPEPROTO, QStringLiteral("[%1] %2").arg(service, why));
        }
        if (deadline.hasExpired())
            return timedOut();
        if (!s.socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (s.socket->state() != QAbstractSocket::ConnectedState && s.socket->bytesAvailable() == 0) {
                dropSocket();
                return fail(TPECLOSE, QStringLiteral("[%1] %2").arg(service, where()));
            }
        }
    }

    std::vector<Occurrence> fields;
    long used = 0;
    const QString status = reply.value(QStringLiteral("status")).toString();
    if (reply.value(QStringLiteral("kind")).toString() != QLatin1String("reply")
        || !decodeFields(reply.value(QStringLiteral("fields")), fields, used)
        || (status != QLatin1String("ok") && status != QLatin1String("fail") && status != QLatin1String("noent")
            && status != QLatin1String("error"))) {
        dropSocket();
        return fail(TPEPROTO, QStringLiteral("[%1] reply").arg(service));
    }

    // The reply replaces the caller's buffer, which grows when the reply needs more room.
    Block *out = FieldBufferImpl::block(*obuf);
    if (!out || out->type != "FIELD") {
        out = FieldBufferImpl::create("FIELD", qMax(used, 1L));
        *obuf = reinterpret_cast<char *>(out);
    }
    out->fields = std::move(fields);
    out->used = used;
    out->size = qMax(out->size, used);
    if (olen)
        *olen = used;

    if (status == QLatin1String("ok")) {
        s.tperrno = TPENONE;
        s.detail.clear();
        return 0;
    }
    if (status == QLatin1String("fail"))
        return fail(TPESVCFAIL, QStringLiteral("[%1]").arg(service));
    if (status == QLatin1String("noent"))
        return fail(TPENOENT, QStringLiteral("[%1]").arg(service));
    return fail(TPESYSTEM, QStringLiteral("[%1]").arg(service));
}

int tpend()
{
    dropSocket();
    return 0;
}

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
    case TPENOENV: text = QStringLiteral("환경 파일의 항목을 찾을 수 없습니다."); break;
    default: text = QStringLiteral("오류 %1").arg(err); break;
    }
    if (err != TPENONE && err == s.tperrno && !s.detail.isEmpty())
        text += QLatin1Char(' ') + QString::fromUtf8(s.detail);
    s.text = text.toUtf8();
    return s.text.data();
}
