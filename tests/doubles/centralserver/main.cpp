// Test double of the central server: answers service calls of the exchange protocol from fixture files.
//
//   centralserver --fixtures DIR [--port N] [--log FILE]
//                 [--fail SERVICE[#n]=MESSAGE] [--delay SERVICE[#n]=MS] [--drop SERVICE[#n]] [--garble SERVICE[#n]]
//                 [--stray SERVICE[#n]=MS] [--raw SERVICE[#n]=FILE]
//
// Listens on 127.0.0.1 (port 0 picks a free one) and prints "PORT <n>" on stdout once it listens.
// DIR/<SERVICE>.json: {"replies": [{"when": {"STR001": "01"}, "rows": [{"STR101": "..", "INT103": 1}, ...],
//                                    "message": "..", "fail": false}, ...]}
// The first reply whose "when" values all equal occurrence 0 of the request's fields answers; each row gives
// one occurrence of each of its fields. No matching reply: the service fails without a message.
// In a text value of a row, "{NAME}" stands for occurrence 0 of the request's field NAME (a reply without a
// "when" on the date then answers for whatever date is asked: "STR102": "{STR001}").
// The upload services (CBS135_01, CBS135_02, CBP123_01, CBJ223_01, CBJ135_01, CBJ226_01, CBP229_01, CBS225)
// accept every request with status "ok" and no fields unless a fixture file of theirs exists.
// Every request is appended to the log as one JSON line {"service": .., "fields": [[name, value], ...]}
// before it is answered. A rule with #n applies to the n-th call of the service only (1-based), else to all.
// --fail answers with status "fail" and the message in STR200; --delay answers MS milliseconds late;
// --drop closes the connection instead of answering; --garble answers with a frame that is no JSON.
// --stray sends, MS milliseconds after the reply (0: in the same write), one frame more than asked: a reply "ok"
// with the call's id and STR101 "stale<n>". --raw answers "ok" with the bytes of FILE, unchecked, as its "fields".
// A reply repeats the "id" of its request.
#include "exchange/ExchangeFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>
#include <cstdio>

namespace {
struct Rule {
    QString service;
    int nth = 0;  // 0: every call
    QString value;
};

struct Config {
    QString fixtures;
    QString log;
    QList<Rule> fail, delay, drop, garble, stray, raw;
};

Rule parseRule(const QString &arg, bool withValue)
{
    Rule r;
    QString head = arg;
    if (withValue) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        head = eq < 0 ? arg : arg.left(eq);
        r.value = eq < 0 ? QString() : arg.mid(eq + 1);
    }
    const qsizetype hash = head.indexOf(QLatin1Char('#'));
    r.service = hash < 0 ? head : head.left(hash);
    r.nth = hash < 0 ? 0 : head.mid(hash + 1).toInt();
    return r;
}

const Rule *findRule(const QList<Rule> &rules, const QString &service, int nth)
{
    for (const Rule &r : rules)
        if (r.service == service && (r.nth == 0 || r.nth == nth))
            return &r;
    return nullptr;
}

QJsonValue firstValue(const QJsonArray &fields, const QString &name)
{
    for (const QJsonValue &f : fields) {
        const QJsonArray pair = f.toArray();
        if (pair.at(0).toString() == name)
            return pair.at(1);
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}

// A text value with its "{NAME}" marks replaced by the request's fields; other values as they are.
QJsonValue fillIn(const QJsonValue &v, const QJsonArray &request)
{
    if (!v.isString())
        return v;
    QString text = v.toString();
    static const QRegularExpression mark(QStringLiteral("\\{([A-Z]{3}[0-9]{3})\\}"));
    for (auto m = mark.globalMatch(v.toString()); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        text.replace(found.captured(0), asText(firstValue(request, found.captured(1))));
    }
    return text;
}

// Services that take records and answer nothing but their status.
const QStringList UploadServices{QStringLiteral("CBS135_01"), QStringLiteral("CBS135_02"),
                                 QStringLiteral("CBP123_01"), QStringLiteral("CBJ223_01"),
                                 QStringLiteral("CBJ135_01"), QStringLiteral("CBJ226_01"),
                                 QStringLiteral("CBP229_01"), QStringLiteral("CBS225")};


class Server : public QObject {
public:
    explicit Server(Config cfg) : m_cfg(std::move(cfg))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *s)
    {
        auto *pending = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QObject::destroyed, this, [pending] { delete pending; });
        connect(s, &QTcpSocket::readyRead, this, [this, s, pending] {
            *pending += s->readAll();
            for (;;) {
                QJsonObject body;
                const auto taken = ExchangeFrame::take(*pending, body);
                if (taken == ExchangeFrame::Take::NeedMore)
                    return;
                if (taken == ExchangeFrame::Take::Bad) {
                    s->abort();
                    return;
                }
                handle(s, body);
                if (s->state() != QAbstractSocket::ConnectedState)
                    return;
            }
        });
    }

    void record(const QJsonObject &body)
    {
        if (m_cfg.log.isEmpty())
            return;
        QFile f(m_cfg.log);
        if (f.open(QIODevice::Append)) {
            const QJsonObject line{{QStringLiteral("service"), body.value(QStringLiteral("service"))},
                                   {QStringLiteral("fields"), body.value(QStringLiteral("fields"))}};
            f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
    }

    QJsonObject answer(const QString &service, const QJsonArray &request, int nth)
    {
        QJsonObject reply{{QStringLiteral("kind"), QStringLiteral("reply")}};
        if (const Rule *r = findRule(m_cfg.fail, service, nth)) {
            reply[QStringLiteral("status")] = QStringLiteral("fail");
            QJsonArray fields;
            if (!r->value.isEmpty())
                fields.append(QJsonArray{QStringLiteral("STR200"), r->value});
            reply[QStringLiteral("fields")] = fields;
            return reply;
        }
        QFile file(QDir(m_cfg.fixtures).filePath(service + QStringLiteral(".json")));
        if (!file.exists() && UploadServices.contains(service)) {
            reply[QStringLiteral("status")] = QStringLiteral("ok");
            reply[QStringLiteral("fields")] = QJsonArray{};
            return reply;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            reply[QStringLiteral("status")] = QStringLiteral("noent");
            reply[QStringLiteral("fields")] =
                QJsonArray{QJsonArray{QStringLiteral("STR200"), QStringLiteral("서비스가 없습니다: ") + service}};
            return reply;
        }
        const QJsonArray replies = QJsonDocument::fromJson(file.readAll()).object().value("replies").toArray();
        for (const QJsonValue &rv : replies) {
            const QJsonObject r = rv.toObject();
            const QJsonObject when = r.value(QStringLiteral("when")).toObject();
            bool match = true;
            for (auto it = when.begin(); it != when.end() && match; ++it)
                match = asText(firstValue(request, it.key())) == asText(it.value());
            if (!match)
                continue;
            QJsonArray fields;
            for (const QJsonValue &row : r.value(QStringLiteral("rows")).toArray()) {
                const QJsonObject o = row.toObject();
                for (auto it = o.begin(); it != o.end(); ++it)
                    fields.append(QJsonArray{it.key(), fillIn(it.value(), request)});
            }
            if (r.contains(QStringLiteral("message")))
                fields.append(QJsonArray{QStringLiteral("STR200"), r.value(QStringLiteral("message"))});
            reply[QStringLiteral("status")] =
                r.value(QStringLiteral("fail")).toBool() ? QStringLiteral("fail") : QStringLiteral("ok");
            reply[QStringLiteral("fields")] = fields;
            return reply;
        }
        reply[QStringLiteral("status")] = QStringLiteral("fail");
        reply[QStringLiteral("fields")] = QJsonArray{};
        return reply;
    }

    void handle(QTcpSocket *s, const QJsonObject &body)
    {
        record(body);
        const QString service = body.value(QStringLiteral("service")).toString();
        const int nth = ++m_calls[service];
        const QJsonValue id = body.value(QStringLiteral("id"));
        if (findRule(m_cfg.drop, service, nth)) {
            s->abort();
            return;
        }
        if (findRule(m_cfg.garble, service, nth)) {
            QByteArray junk("not json");
            QByteArray frame(4, '\0');
            qToBigEndian<quint32>(quint32(junk.size()), frame.data());
            s->write(frame + junk);
            return;
        }
        if (const Rule *r = findRule(m_cfg.raw, service, nth)) {
            QFile file(r->value);
            QByteArray json = "{\"kind\": \"reply\", \"status\": \"ok\"";
            if (!id.isUndefined())
                json += ", \"id\": " + QByteArray::number(id.toDouble(), 'g', 17);
            json += ", \"fields\": " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("[]")) + "}";
            QByteArray frame(4, '\0');
            qToBigEndian<quint32>(quint32(json.size()), frame.data());
            s->write(frame + json);
            return;
        }
        QJsonObject reply = answer(service, body.value("fields").toArray(), nth);
        if (!id.isUndefined())
            reply[QStringLiteral("id")] = id;
        QByteArray frame = ExchangeFrame::encode(reply);
        if (const Rule *r = findRule(m_cfg.stray, service, nth)) {
            QJsonObject extra{{QStringLiteral("kind"), QStringLiteral("reply")},
                              {QStringLiteral("status"), QStringLiteral("ok")},
                              {QStringLiteral("fields"),
                               QJsonArray{QJsonArray{QStringLiteral("STR101"), QStringLiteral("stale%1").arg(nth)}}}};
            if (!id.isUndefined())
                extra[QStringLiteral("id")] = id;
            const QByteArray strayFrame = ExchangeFrame::encode(extra);
            const int ms = r->value.toInt();
            if (ms <= 0) {
                frame += strayFrame;
            } else {
                QPointer<QTcpSocket> guard(s);
                QTimer::singleShot(ms, this, [guard, strayFrame] {
                    if (guard && guard->state() == QAbstractSocket::ConnectedState)
                        guard->write(strayFrame);
                });
            }
        }
        if (const Rule *r = findRule(m_cfg.delay, service, nth)) {
            QPointer<QTcpSocket> guard(s);
            QTimer::singleShot(r->value.toInt(), this, [guard, frame] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    guard->write(frame);
            });
            return;
        }
        s->write(frame);
    }

    Config m_cfg;
    QTcpServer m_server;
    QHash<QString, int> m_calls;
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Config cfg;
    quint16 port = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--port"))
            port = quint16(next.toUInt()), ++i;
        else if (a == QLatin1String("--fixtures"))
            cfg.fixtures = next, ++i;
        else if (a == QLatin1String("--log"))
            cfg.log = next, ++i;
        else if (a == QLatin1String("--fail"))
            cfg.fail << parseRule(next, true), ++i;
        else if (a == QLatin1String("--delay"))
            cfg.delay << parseRule(next, true), ++i;
        else if (a == QLatin1String("--drop"))
            cfg.drop << parseRule(next, false), ++i;
        else if (a == QLatin1String("--garble"))
            cfg.garble << parseRule(next, false), ++i;
        else if (a == QLatin1String("--stray"))
            cfg.stray << parseRule(next, true), ++i;
        else if (a == QLatin1String("--raw"))
            cfg.raw << parseRule(next, true), ++i;
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    Server server(cfg);
    if (!server.listen(port)) {
        std::fprintf(stderr, "cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    std::printf("PORT %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
