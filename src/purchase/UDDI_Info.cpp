/*
 * Asks a SOAP trace service for one or many GetAnimalInfo results, with settings read from the
 * program's ini section. Each call posts a SOAP envelope through the least-busy of a few network
 * managers and runs under one deadline and one byte bound. Content-Encoding is undone here with
 * zlib, and the envelope is read for GetAnimalInfoResult or a SOAP Fault. Every outcome reaches
 * the caller's callback as a TraceAnswer. GetAnimalInfoWait and GetAnimalInfoAll build blocking
 * forms on top of the callback call, each running a local event loop that ignores user input.
 */
#include "purchase/UDDI_Info.h"
#include "common/Paths.h"
#include "platform/IniFile.h"
#include "platform/XmlGuard.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <memory>
#include <zlib.h>

namespace {
// The SOAP 1.1 envelope namespace: requestBody writes Envelope and Body in it, and parseResponse
// matches Body and Fault against it.
const char *SoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
// The ini section every setting is read from; missing() and the size error name it to the
// operator.
const QString Section = QStringLiteral("이력제서비스");

// Why the answer's XML could not be read, in words for the operator (the reader's own text is English).
QString xmlProblem(const QXmlStreamReader &x)
{
    // A truncated stream gets its own text; every other reader error gives the line and column
    // where reading stopped.
    if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("응답이 중간에 끊겼습니다.");
    return QStringLiteral("XML 형식이 올바르지 않습니다. (%1행 %2열)").arg(x.lineNumber()).arg(x.columnNumber());
}

// Outcomes of unpack. Only Whole leaves output; on every other outcome the output buffer comes
// back empty.
enum class Unpacked { Whole, TooLarge, Cut, Damaged, Unknown };

// The answer as sent, its Content-Encoding undone here (not by Qt, whose refusal of an answer that expands too far
// looks like any damaged stream): at most maxBytes of it, so a small answer that expands past the bound (a gzip
// bomb) is refused as too large as soon as it passes. A gzip answer may come in several members, read one after
// another as gzip reads them; anything else after the compressed data is damage.
Unpacked unpack(const QByteArray &encoding, const QByteArray &in, qint64 maxBytes, QByteArray *out)
{
    // Trimmed and lower-cased, so " GZIP " counts as gzip.
    const QByteArray e = encoding.trimmed().toLower();
    // A plain body is passed through without a size check here; its bytes on the wire are bounded
    // in GetAnimalInfo.
    if (e.isEmpty() || e == "identity") {
        *out = in;
        return Unpacked::Whole;
    }
    // Any other encoding is Unknown, and finished() quotes the header's text.
    if (e != "gzip" && e != "x-gzip" && e != "deflate")
        return Unpacked::Unknown;
    // gzip and zlib streams are told apart by their header; "deflate" is sometimes sent without one.
    const bool zlibHeader = in.size() >= 2 && (uchar(in[0]) & 0x0F) == 8 && (uchar(in[0]) * 256 + uchar(in[1])) % 31 == 0;
    const bool gzipHeader = in.size() >= 2 && uchar(in[0]) == 0x1f && uchar(in[1]) == 0x8b;
    // Raw deflate is used only for "deflate" without a zlib header; MAX_WBITS + 32 lets zlib
    // detect a gzip or zlib header itself. For example, bytes 78 9C pass the zlib test: the low
    // nibble is 8, and 0x789C = 30876 = 31 × 996.
    const int windowBits = e == "deflate" && !zlibHeader ? -MAX_WBITS : MAX_WBITS + 32;
    z_stream z{};
    // When init fails there is no zlib state to free, so it returns without inflateEnd.
    if (inflateInit2(&z, windowBits) != Z_OK)
        return Unpacked::Damaged;
    // zlib's input pointer is not const, but inflate only reads through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    out->clear();
    // Each inflate round fills at most this 16 KiB chunk, so the bound is checked at least every
    // 16 KiB of output.
    char chunk[16384];
    // Any break that does not set an outcome counts as damage.
    Unpacked outcome = Unpacked::Damaged;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = uInt(sizeof chunk);
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype got = qsizetype(sizeof chunk) - qsizetype(z.avail_out);
        // The bound is checked before appending, so the output never passes maxBytes. For example,
        // with maxBytes 1048576 and 1040000 bytes held, a full chunk would make 1056384, so the
        // result is TooLarge.
        if (out->size() + got > maxBytes) {
            outcome = Unpacked::TooLarge;  // all members together count against the bound
            break;
        }
        out->append(chunk, got);
        // Progress was made; the loop continues with a fresh chunk.
        if (rc == Z_OK)
            continue;
        // Z_BUF_ERROR with an empty chunk offered means no progress is possible: the input ran out
        // before the stream ended.
        if (rc == Z_BUF_ERROR) {
            outcome = Unpacked::Cut;  // the input ended before the stream did
            break;
        }
        // Data, memory or dictionary errors all end as Damaged.
        if (rc != Z_STREAM_END)
            break;  // damaged
        // The stream ended and every input byte was used.
        if (z.avail_in == 0) {
            outcome = Unpacked::Whole;
            break;
        }
        // gzip reads members one after another; bytes after a stream that do not begin a member are damage.
        const uchar *next = z.next_in;
        // Only a body that began as gzip may hold more members. When one byte is left, only that
        // byte is checked, and the next inflate reports the rest as Cut. inflateReset keeps the
        // windowBits, so the next member's header is detected again.
        if (!gzipHeader || next[0] != 0x1f || (z.avail_in > 1 && next[1] != 0x8b) || inflateReset(&z) != Z_OK)
            break;
    }
    // Reached on every path after a successful init, so the zlib state is always freed.
    inflateEnd(&z);
    // Partial output is dropped, so the caller never parses half an answer.
    if (outcome != Unpacked::Whole)
        out->clear();
    return outcome;
}
}

// Reads the ini file again on each call; the struct's own values go in with each range read.
TraceServiceSettings TraceServiceSettings::fromIni()
{
    TraceServiceSettings s;
    IniFile ini(ProgramIniPath());
    s.url = ini.readString(Section, QStringLiteral("주소")).trimmed();
    s.ns = ini.readString(Section, QStringLiteral("NAMESPACE")).trimmed();
    s.id = ini.readString(Section, QStringLiteral("ID")).trimmed();
    // The password alone is not trimmed, so spaces inside it are kept.
    s.passwd = ini.readString(Section, QStringLiteral("PASSWORD"));
    // A number out of its range is refused (the call with it), never cut to the range.
    QString bad;
    // The || stops at the first refused key, so `bad` describes that key only. Later keys keep
    // their initial values.
    if (!ini.readIntegerInRange(Section, QStringLiteral("TIMEOUT"), s.timeoutMs, 100, 600000, &s.timeoutMs, &bad)
        || !ini.readIntegerInRange(Section, QStringLiteral("동시조회"), s.parallel, 1, 32, &s.parallel, &bad)
        || !ini.readIntegerInRange(Section, QStringLiteral("최대응답"), s.maxAnswerKB, 1, 65536, &s.maxAnswerKB, &bad))
        s.refused = bad;
    return s;
}

// An empty result means the settings can be used. A refused range comes first; otherwise every
// absent key is named in one message, such as "주소, ID".
QString TraceServiceSettings::missing() const
{
    if (!refused.isEmpty())
        return refused;
    QStringList keys;
    const QUrl u = endpoint();
    // The address is checked after endpoint() adds the path, and it must be http or https.
    if (url.isEmpty() || !u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        keys << QStringLiteral("주소");
    if (ns.isEmpty())
        keys << QStringLiteral("NAMESPACE");
    if (id.isEmpty())
        keys << QStringLiteral("ID");
    if (passwd.isEmpty())
        keys << QStringLiteral("PASSWORD");
    if (keys.isEmpty())
        return QString();
    return QStringLiteral("Kalvor.ini [%1] %2 설정이 없습니다.").arg(Section, keys.join(QStringLiteral(", ")));
}

// Only an address with no path, or the path "/", gets TraceServicePath; any other path is kept as
// given.
QUrl TraceServiceSettings::endpoint() const
{
    QUrl u(url);
    if (u.isValid() && (u.path().isEmpty() || u.path() == QLatin1String("/")))
        u.setPath(QString::fromLatin1(TraceServicePath));
    return u;
}

// Empty fields are kept, so "a||b" gives three fields and an empty text gives one empty field.
QStringList SplitFields(const QString &text, QChar delimiter) { return text.split(delimiter); }

// Prepends "410" to the trimmed code; for example, a 12-character code gives 15 characters.
QString EatTagNo15(const QString &classCd) { return QStringLiteral("410") + classCd.trimmed(); }

// The second '|' field, trimmed, must be exactly "Y" or "N" (case counts): "x|Y|z" gives "Y",
// while "x|y" fails. On failure it returns an empty string and fills `why` when one is given.
QString RegistrationMark(const QString &result, QString *why)
{
    const QStringList fields = SplitFields(result, QLatin1Char('|'));
    const QString mark = fields.value(1).trimmed();
    if (fields.size() >= 2 && (mark == QLatin1String("Y") || mark == QLatin1String("N")))
        return mark;
    if (why)
        *why = fields.size() < 2 ? QStringLiteral("이력제 응답에 등록구분이 없습니다. [%1]").arg(result.left(60))
                                 : QStringLiteral("이력제 응답의 등록구분이 올바르지 않습니다. [%1]").arg(mark.left(20));
    return QString();
}

namespace {
// Connections one network manager opens to a host at once (Qt's HTTP/1.1 channels per host).
constexpr int ConnectionsPerManager = 6;
}

UDDI_InfoSoap::UDDI_InfoSoap(const TraceServiceSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // One manager per six parallel calls, rounded up: parallel 14 gives (14 + 5) / 6 = 3. A value
    // below 1 counts as 1.
    const int managers = (std::max(1, m_settings.parallel) + ConnectionsPerManager - 1) / ConnectionsPerManager;
    for (int i = 0; i < managers; ++i)
        m_nets.append(Net{new QNetworkAccessManager(this), 0});
}

UDDI_InfoSoap::~UDDI_InfoSoap() = default;

// The writer escapes text, so an id or password holding & or < still gives well-formed XML.
QByteArray UDDI_InfoSoap::requestBody(const QString &ns, const QString &eatTagNo15, const QString &id,
                                      const QString &passwd)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(QString::fromLatin1(SoapEnvNs), QStringLiteral("soap"));
    w.writeStartElement(QString::fromLatin1(SoapEnvNs), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(SoapEnvNs), QStringLiteral("Body"));
    // The default namespace is declared on GetAnimalInfo, so its three children carry ns without a
    // prefix.
    w.writeDefaultNamespace(ns);
    w.writeStartElement(ns, QStringLiteral("GetAnimalInfo"));
    w.writeTextElement(ns, QStringLiteral("eatTagNo15"), eatTagNo15);
    w.writeTextElement(ns, QStringLiteral("id"), id);
    w.writeTextElement(ns, QStringLiteral("passwd"), passwd);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

// XmlGuard must accept the whole body before the stream reader starts. Body and Fault are matched
// by namespace as well as name; faultcode, faultstring and the result are matched by local name
// only.
bool UDDI_InfoSoap::parseResponse(const QByteArray &body, QString &result, QString &error, QDeadlineTimer deadline)
{
    XmlGuard guard;
    if (!guard.feed(body.constData(), body.size())) {
        error = QStringLiteral("이력제 응답을 읽을 수 없습니다: %1").arg(guard.problem());
        return false;
    }
    QXmlStreamReader x(body);
    bool inBody = false, haveResult = false, fault = false;
    QString faultCode, faultString;
    while (!x.atEnd()) {
        // Checked at every token, so a long document cannot keep the call past its deadline.
        if (deadline.hasExpired()) {
            error = QStringLiteral("이력제 응답을 제 시간에 다 읽지 못했습니다.");
            return false;
        }
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto name = x.name();
        if (name == QLatin1String("Body") && x.namespaceUri() == QLatin1String(SoapEnvNs)) {
            inBody = true;
        } else if (name == QLatin1String("Fault") && x.namespaceUri() == QLatin1String(SoapEnvNs)) {
            fault = true;
        } else if (fault && name == QLatin1String("faultcode")) {
            faultCode = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (fault && name == QLatin1String("faultstring")) {
            faultString = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (inBody && !fault && name == QLatin1String("GetAnimalInfoResult") && !haveResult) {
            result = x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (x.hasError())
                break;
            haveResult = true;
        }
    }
    // An XML error is reported before a fault, and a fault before a missing result, even when a
    // result was also read.
    if (x.hasError()) {
        error = QStringLiteral("이력제 응답을 읽을 수 없습니다: %1").arg(xmlProblem(x));
        return false;
    }
    if (fault) {
        error = QStringLiteral("이력제 서비스 오류: %1 %2").arg(faultCode, faultString).trimmed();
        return false;
    }
    if (!inBody || !haveResult) {
        error = QStringLiteral("이력제 응답에 GetAnimalInfoResult가 없습니다.");
        return false;
    }
    return true;
}

// `done` never runs before this returns: settings errors are deferred, and network answers arrive
// through the reply's finished signal.
void UDDI_InfoSoap::GetAnimalInfo(const QString &eatTagNo15, std::function<void(const TraceAnswer &)> done)
{
    const QString missing = m_settings.missing();
    if (!missing.isEmpty()) {
        TraceAnswer a;
        a.error = missing;
        QTimer::singleShot(0, this, [done, a] { done(a); });
        return;
    }
    QNetworkRequest req(m_settings.endpoint());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // The namespace and the operation name are joined with nothing between them, inside double
    // quotes.
    req.setRawHeader("SOAPAction", '"' + (m_settings.ns + QStringLiteral("GetAnimalInfo")).toUtf8() + '"');
    // Redirects are not followed: a 3xx answer is reported as its HTTP status.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Named here, the encodings are undone by unpack(), within the answer's bound.
    req.setRawHeader("Accept-Encoding", "gzip, deflate");
    // The manager with the fewest calls in flight is chosen, ties going to the first. The index is
    // kept so that the finished handler decrements the same counter.
    const auto net = std::min_element(m_nets.cbegin(), m_nets.cend(),
                                      [](const Net &a, const Net &b) { return a.inFlight < b.inFlight; }) - m_nets.cbegin();
    ++m_nets[net].inFlight;
    QNetworkReply *reply =
        m_nets[net].manager->post(req, requestBody(m_settings.ns, eatTagNo15, m_settings.id, m_settings.passwd));
    // One deadline for the whole call: the transfer and the reading of the answer.
    const QDeadlineTimer deadline(m_settings.timeoutMs);
    // Shared by the timer, the size checks and the finished handler, so finished() knows why the
    // reply was aborted. The size check records a cut only when none is recorded yet.
    auto cut = std::make_shared<Cut>(Cut::No);
    // Parented to the reply, so the timer goes away with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, cut] {
        *cut = Cut::TimedOut;
        reply->abort();
    });
    timer->start(m_settings.timeoutMs);
    // The answer's size: refused as soon as its announced length or what has come exceeds the bound.
    const qint64 maxBytes = qint64(std::max(1, m_settings.maxAnswerKB)) * 1024;
    auto tooLarge = [reply, cut, maxBytes](qint64 size) {
        if (size > maxBytes && *cut == Cut::No) {
            *cut = Cut::TooLarge;
            reply->abort();
        }
    };
    // The announced length is checked as soon as the headers arrive, before any body is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            tooLarge(length.toLongLong());
    });
    // `total` is -1 when the length is unknown, so the larger of the two values is checked.
    connect(reply, &QNetworkReply::downloadProgress, reply, [tooLarge](qint64 received, qint64 total) {
        tooLarge(std::max(received, total));
    });
    // `this` as context: if the service object is gone, the handler does not run.
    connect(reply, &QNetworkReply::finished, this, [this, net, reply, cut, deadline, done] {
        --m_nets[net].inFlight;
        finished(reply, *cut, deadline, done);
    });
}

void UDDI_InfoSoap::finished(QNetworkReply *reply, Cut cut, QDeadlineTimer deadline,
                             const std::function<void(const TraceAnswer &)> &done)
{
    // Deferred, so the reply can still be read throughout this function.
    reply->deleteLater();
    TraceAnswer a;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Nothing is read from a reply this code aborted.
    const QByteArray body = cut == Cut::No && reply->isOpen() ? reply->readAll() : QByteArray();
    // Seconds with up to three significant digits: 15000 ms gives "15" and 2500 ms gives "2.5".
    const QString timedOut = QStringLiteral("이력제 서비스가 %1초 안에 응답하지 않았습니다.")
                                 .arg(QString::number(m_settings.timeoutMs / 1000.0, 'g', 3));
    const QString tooLarge = QStringLiteral("이력제 서비스의 응답이 너무 큽니다. (%1KB 초과, Kalvor.ini [이력제서비스] 최대응답)")
                                 .arg(m_settings.maxAnswerKB);
    QByteArray answer;
    // Without an HTTP answer, or after a cut, nothing is unpacked; Whole then only means there was
    // nothing to unpack.
    const Unpacked unpacked = cut == Cut::No && status != 0
                                  ? unpack(reply->rawHeader("Content-Encoding"), body,
                                           qint64(std::max(1, m_settings.maxAnswerKB)) * 1024, &answer)
                                  : Unpacked::Whole;
    // Checked in this order: too large, timed out, no connection, then the answer itself.
    if (cut == Cut::TooLarge || unpacked == Unpacked::TooLarge) {
        a.error = tooLarge;
    } else if (cut == Cut::TimedOut) {
        a.error = timedOut;
    } else if (status == 0) {
        a.error = QStringLiteral("이력제 서비스에 연결할 수 없습니다: %1").arg(reply->errorString());
    } else {
        QString result, why;
        // A SOAP fault comes with status 500; its text says more than the status.
        bool read = false;
        if (unpacked == Unpacked::Cut)
            why = QStringLiteral("이력제 응답을 읽을 수 없습니다: 응답이 중간에 끊겼습니다.");
        else if (unpacked == Unpacked::Damaged)
            why = QStringLiteral("이력제 응답을 읽을 수 없습니다: 압축된 응답이 손상되었습니다.");
        else if (unpacked == Unpacked::Unknown)
            why = QStringLiteral("이력제 응답을 읽을 수 없습니다: 알 수 없는 압축 방식(%1)입니다.")
                      .arg(QString::fromLatin1(reply->rawHeader("Content-Encoding").left(40)));
        else
            read = parseResponse(answer, result, why, deadline);
        // Any failed read after the deadline is reported as a timeout, whatever stopped it.
        if (!read && deadline.hasExpired()) {
            a.error = timedOut;
        } else if (read) {
            // A readable result counts only with status 200.
            if (status == 200) {
                a.ok = true;
                a.result = result;
            } else {
                a.error = QStringLiteral("이력제 서비스 HTTP %1").arg(status);
            }
        } else {
            // Away from 200, a fault's text is kept and any other problem gives the status. For
            // example, 500 with a fault shows its code and string, while 502 with an HTML page
            // gives "HTTP 502".
            a.error = status == 200 || why.startsWith(QStringLiteral("이력제 서비스 오류"))
                          ? why
                          : QStringLiteral("이력제 서비스 HTTP %1").arg(status);
        }
    }
    done(a);
}

// Blocks the caller until the answer arrives; timers and network events still run in the local
// loop.
TraceAnswer UDDI_InfoSoap::GetAnimalInfoWait(const QString &eatTagNo15)
{
    QEventLoop loop;
    TraceAnswer out;
    bool finished = false;
    GetAnimalInfo(eatTagNo15, [&](const TraceAnswer &a) {
        out = a;
        finished = true;
        loop.quit();
    });
    // quit() before exec() would have no effect, so the flag decides whether the loop is entered
    // at all.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return out;
}

// Each distinct number is asked once. After the first failed answer nothing more is posted, but
// calls already in flight are awaited. Numbers never posted are absent from the result. Progress
// counts against the distinct total, so after a failure it stops below that total.
QHash<QString, TraceAnswer> UDDI_InfoSoap::GetAnimalInfoAll(const QStringList &eatTagNos15,
                                                              const std::function<void(int, int)> &progress)
{
    QHash<QString, TraceAnswer> answers;
    QQueue<QString> todo;
    QSet<QString> queued;
    for (const QString &n : eatTagNos15) {
        if (!queued.contains(n)) {
            queued.insert(n);
            todo.enqueue(n);
        }
    }
    const int total = int(todo.size());
    if (total == 0)
        return answers;

    QEventLoop loop;
    int inFlight = 0, answered = 0;
    bool failed = false;
    // Refills the calls in flight up to `parallel`, each time an answer frees a place.
    std::function<void()> postNext = [&] {
        while (!failed && !todo.isEmpty() && inFlight < std::max(1, m_settings.parallel)) {
            const QString n = todo.dequeue();
            ++inFlight;
            // The callback captures locals by reference; they stay alive because the loop ends
            // only once no call is in flight.
            GetAnimalInfo(n, [&, n](const TraceAnswer &a) {
                --inFlight;
                ++answered;
                answers.insert(n, a);
                failed = failed || !a.ok;
                if (progress)
                    progress(answered, total);
                // The loop quits only with nothing in flight, after a failure or when the queue is
                // empty.
                if (inFlight == 0 && (failed || todo.isEmpty()))
                    loop.quit();
                else
                    postNext();
            });
        }
    };
    postNext();
    // At least one call was posted, and its answer arrives only from this loop, so the quit cannot
    // come before exec.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answers;
}

// A new service each time, with the settings read afresh; `parent` owns it.
UDDI_InfoSoap *GetAnimalInfoService(QObject *parent)
{
    return new UDDI_InfoSoap(TraceServiceSettings::fromIni(), parent);
}
