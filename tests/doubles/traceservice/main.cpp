// Test double of the traceability web service: answers SOAP 1.1 GetAnimalInfo calls over HTTP/1.1.
//
//   traceservice [--port N] [--log FILE] [--answers FILE] [--default TEXT] [--delay MS] [--fault MODE]
//                [--account ID:PASSWD] [--ns URI]
//
// Listens on 127.0.0.1 (port 0 picks a free one) and prints "PORT <n>" on stdout once it listens.
// --answers: lines "<eatTagNo15><TAB><answer>"; numbers not listed get --default (default "0|Y|"). An answer
// (or --fault, for every call) may name a fault instead: "!500" HTTP 500 with an HTML page, "!fault" a SOAP
// fault (HTTP 500), "!malformed" a body that is no XML, "!noresult" a SOAP body without GetAnimalInfoResult,
// "!slow" no answer for 60 s, "!close" the connection closed without an answer, "!big<N>" a good answer whose
// result ("0|Y|" then 'x's) makes a body of N bytes, "!bigstream<N>" the same without Content-Length, ended by
// closing the connection, "!attrs<N>" the answer "0|Y|" whose result element carries N attributes, "!gzip" the
// answer "0|Y|" sent gzip-compressed (Content-Encoding: gzip), "!gzipcut" the same with its compressed stream cut
// off halfway (the length says what was sent), "!gzipbad" the same with bytes of its compressed data overwritten,
// "!gzipbig<N>" the answer of "!big<N>" sent gzip-compressed (a few
// KB that expand to N bytes), "!gzip2" the answer of "!gzip" split into two gzip members, "!gzipjunk" the answer of
// "!gzip" followed by bytes that are no gzip member, "!gzip2big<N>" the answer of "!big<N>" split into two members
// of half its size each.
// --delay: every answer is sent MS milliseconds late (the calls are handled side by side).
// --account: a call with another id or password gets a SOAP fault "login failed".
// --ns: the namespace the operation must be in (default http://tempuri.org/); SOAPAction must be the
// namespace followed by "GetAnimalInfo".
// Every call is appended to the log as one JSON line {"path", "soapAction", "contentType", "eatTagNo15",
// "id", "passwdGiven", "inFlight"} before it is answered (the password itself is not written); inFlight counts the
// calls received and not yet answered at that moment, this one included.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdio>

namespace {
struct Config {
    QString log;
    QHash<QString, QString> answers;
    QString defaultAnswer = QStringLiteral("0|Y|");
    int delayMs = 0;
    QString fault;
    QString account;
    QString ns = QStringLiteral("http://tempuri.org/");
};

Config cfg;
int inFlight = 0;  // calls received, not yet answered

struct Call {
    QString eatTagNo15, id, passwd;
    bool ok = false;
};

Call parseCall(const QByteArray &body)
{
    Call c;
    QXmlStreamReader x(body);
    bool inOp = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("GetAnimalInfo") && x.namespaceUri() == cfg.ns) {
            inOp = true;
        } else if (inOp && x.namespaceUri() == cfg.ns) {
            const QString name = x.name().toString();
            const QString text = x.readElementText();
            if (name == QLatin1String("eatTagNo15"))
                c.eatTagNo15 = text;
            else if (name == QLatin1String("id"))
                c.id = text;
            else if (name == QLatin1String("passwd"))
                c.passwd = text;
        }
    }
    c.ok = inOp && !x.hasError();
    return c;
}

QByteArray soapEnvelope(const QByteArray &inner)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>")
           + inner + QByteArrayLiteral("</soap:Body></soap:Envelope>");
}

QByteArray xmlEscape(const QString &s) { return s.toHtmlEscaped().toUtf8(); }

QByteArray soapFault(const QString &text)
{
    return soapEnvelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + xmlEscape(text)
                        + "</faultstring></soap:Fault>");
}

QByteArray httpResponse(int status, const QByteArray &type, const QByteArray &body, bool withLength = true,
                        const QByteArray &extraHeaders = {})
{
    const QByteArray reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : "Internal Server Error";
    const QByteArray length = withLength ? "\r\nContent-Length: " + QByteArray::number(body.size())
                                         : QByteArray("\r\nConnection: close");
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type + length
           + extraHeaders + "\r\n\r\n" + body;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// The gzip stream of data: a header, qCompress's deflate data (without its zlib frame), CRC-32 and length.
QByteArray gzip(const QByteArray &data)
{
    const QByteArray z = qCompress(data);  // 4 bytes of length, 2 of zlib header, deflate data, 4 of Adler-32
    QByteArray out = QByteArray::fromHex("1f8b0800000000000003") + z.mid(6, z.size() - 10);
    for (quint32 v : {crc32(data), quint32(data.size())})
        for (int i = 0; i < 4; ++i)
            out += char(v >> (8 * i) & 0xFF);
    return out;
}

// A good answer whose body is `size` bytes long (at least the envelope's own length).
QByteArray bigAnswer(qsizetype size)
{
    const QByteArray head = soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns)
                                         + "\"><GetAnimalInfoResult>0|Y|");
    const QByteArray tail = "</GetAnimalInfoResult></GetAnimalInfoResponse></soap:Body></soap:Envelope>";
    const QByteArray open = head.left(head.indexOf("</soap:Body>"));
    const QByteArray filler(qMax<qsizetype>(0, size - open.size() - tail.size()), 'x');
    return open + filler + tail;
}

// The answer "0|Y|" with `count` attributes on its result element.
QByteArray manyAttributes(int count)
{
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    return soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns) + "\"><GetAnimalInfoResult" + attributes
                        + ">0|Y|</GetAnimalInfoResult></GetAnimalInfoResponse>");
}

void logCall(const QByteArray &path, const QByteArray &action, const QByteArray &type, const Call &c)
{
    if (cfg.log.isEmpty())
        return;
    QFile f(cfg.log);
    if (!f.open(QIODevice::Append))
        return;
    QJsonObject o{{"path", QString::fromUtf8(path)},
                  {"soapAction", QString::fromUtf8(action)},
                  {"contentType", QString::fromUtf8(type)},
                  {"eatTagNo15", c.eatTagNo15},
                  {"id", c.id},
                  {"passwdGiven", !c.passwd.isEmpty()},
                  {"inFlight", inFlight}};
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

// One connection: requests one after another (keep-alive), each answered after the delay.
class Connection : public QObject {
public:
    explicit Connection(QTcpSocket *s) : QObject(s), m_sock(s)
    {
        connect(s, &QTcpSocket::readyRead, this, [this] { readMore(); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    ~Connection() override { answered(); }

private:
    QTcpSocket *m_sock;
    QByteArray m_buf;
    bool m_busy = false;
    bool m_counted = false;  // a call of this connection counts in inFlight

    void answered()
    {
        if (m_counted)
            --inFlight;
        m_counted = false;
    }

    void readMore()
    {
        m_buf += m_sock->readAll();
        if (m_busy)
            return;
        const qsizetype end = m_buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = m_buf.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        QHash<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = headers.value("content-length").toLongLong();
        if (m_buf.size() < end + 4 + length)
            return;
        const QByteArray body = m_buf.mid(end + 4, length);
        m_buf.remove(0, end + 4 + length);
        handle(first.value(0), first.value(1), headers, body);
    }

    void handle(const QByteArray &method, const QByteArray &path, const QHash<QByteArray, QByteArray> &headers,
                const QByteArray &body)
    {
        const Call c = parseCall(body);
        const QByteArray action = headers.value("soapaction");
        ++inFlight;
        m_counted = true;
        logCall(path, action, headers.value("content-type"), c);

        QString answer = cfg.fault.isEmpty() ? cfg.answers.value(c.eatTagNo15, cfg.defaultAnswer) : cfg.fault;
        QByteArray response;
        if (method != "POST" || path != "/trace/WSservice/UDDI_Info.asmx")
            response = httpResponse(404, "text/plain", "not found");
        else if (!c.ok || action != '"' + cfg.ns.toUtf8() + "GetAnimalInfo\"")
            response = httpResponse(500, "text/xml; charset=utf-8", soapFault(QStringLiteral("bad request")));
        else if (!cfg.account.isEmpty() && c.id + QLatin1Char(':') + c.passwd != cfg.account)
            response = httpResponse(500, "text/xml; charset=utf-8", soapFault(QStringLiteral("login failed")));
        else if (answer == QLatin1String("!500"))
            response = httpResponse(500, "text/html", "<html><body>Server Error</body></html>");
        else if (answer == QLatin1String("!fault"))
            response = httpResponse(500, "text/xml; charset=utf-8", soapFault(QStringLiteral("service unavailable")));
        else if (answer == QLatin1String("!malformed"))
            response = httpResponse(200, "text/xml; charset=utf-8", "<soap:Envelope><soap:Body><GetAnimal");
        else if (answer == QLatin1String("!noresult"))
            response = httpResponse(200, "text/xml; charset=utf-8",
                                    soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns) + "\"/>"));
        else if (answer.startsWith(QLatin1String("!bigstream")))
            response = httpResponse(200, "text/xml; charset=utf-8", bigAnswer(answer.mid(10).toLongLong()), false);
        else if (answer.startsWith(QLatin1String("!big")))
            response = httpResponse(200, "text/xml; charset=utf-8", bigAnswer(answer.mid(4).toLongLong()));
        else if (answer == QLatin1String("!gzip") || answer == QLatin1String("!gzipcut")
                 || answer == QLatin1String("!gzipbad")) {
            QByteArray whole = gzip(soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns)
                                                 + "\"><GetAnimalInfoResult>0|Y|</GetAnimalInfoResult>"
                                                   "</GetAnimalInfoResponse>"));
            if (answer == QLatin1String("!gzipbad"))
                for (qsizetype i = 12; i < 40; ++i)
                    whole[i] = char(0xFF);
            response = httpResponse(200, "text/xml; charset=utf-8",
                                    answer == QLatin1String("!gzipcut") ? whole.left(whole.size() / 2) : whole, true,
                                    "\r\nContent-Encoding: gzip");
        } else if (answer == QLatin1String("!gzip2") || answer == QLatin1String("!gzipjunk")) {
            const QByteArray body = soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns)
                                                 + "\"><GetAnimalInfoResult>0|Y|</GetAnimalInfoResult>"
                                                   "</GetAnimalInfoResponse>");
            const qsizetype half = body.size() / 2;
            const QByteArray sent = answer == QLatin1String("!gzip2") ? gzip(body.left(half)) + gzip(body.mid(half))
                                                                      : gzip(body) + QByteArray("junk after the member");
            response = httpResponse(200, "text/xml; charset=utf-8", sent, true, "\r\nContent-Encoding: gzip");
        } else if (answer.startsWith(QLatin1String("!gzip2big"))) {
            const QByteArray body = bigAnswer(answer.mid(9).toLongLong());
            const qsizetype half = body.size() / 2;
            response = httpResponse(200, "text/xml; charset=utf-8", gzip(body.left(half)) + gzip(body.mid(half)), true,
                                    "\r\nContent-Encoding: gzip");
        } else if (answer.startsWith(QLatin1String("!gzipbig")))
            response = httpResponse(200, "text/xml; charset=utf-8", gzip(bigAnswer(answer.mid(8).toLongLong())), true,
                                    "\r\nContent-Encoding: gzip");
        else if (answer.startsWith(QLatin1String("!attrs")))
            response = httpResponse(200, "text/xml; charset=utf-8", manyAttributes(answer.mid(6).toInt()));
        else if (answer == QLatin1String("!slow"))
            return;  // never answered; the client gives up
        else if (answer == QLatin1String("!close")) {
            answered();
            m_sock->disconnectFromHost();
            return;
        } else
            response = httpResponse(200, "text/xml; charset=utf-8",
                                    soapEnvelope("<GetAnimalInfoResponse xmlns=\"" + xmlEscape(cfg.ns)
                                                 + "\"><GetAnimalInfoResult>" + xmlEscape(answer)
                                                 + "</GetAnimalInfoResult></GetAnimalInfoResponse>"));
        m_busy = true;
        QPointer<QTcpSocket> sock(m_sock);
        QTimer::singleShot(cfg.delayMs, this, [this, sock, response] {
            if (!sock)
                return;
            answered();
            sock->write(response);
            if (response.contains("\r\nConnection: close\r\n")) {
                sock->disconnectFromHost();
                return;
            }
            m_busy = false;
            if (!m_buf.isEmpty())
                readMore();
        });
    }
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    quint16 port = 0;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i], &v = args[i + 1];
        if (k == QLatin1String("--port"))
            port = v.toUShort();
        else if (k == QLatin1String("--log"))
            cfg.log = v;
        else if (k == QLatin1String("--default"))
            cfg.defaultAnswer = v;
        else if (k == QLatin1String("--delay"))
            cfg.delayMs = v.toInt();
        else if (k == QLatin1String("--fault"))
            cfg.fault = v;
        else if (k == QLatin1String("--account"))
            cfg.account = v;
        else if (k == QLatin1String("--ns"))
            cfg.ns = v;
        else if (k == QLatin1String("--answers")) {
            QFile f(v);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(v));
                return 2;
            }
            for (const QByteArray &line : f.readAll().split('\n')) {
                const qsizetype tab = line.indexOf('\t');
                if (tab > 0)
                    cfg.answers.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)).trimmed());
            }
        }
    }
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *s = server.nextPendingConnection())
            new Connection(s);
    });
    std::printf("PORT %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
