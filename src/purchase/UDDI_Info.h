#pragma once
// The national traceability web service: one SOAP 1.1 operation, GetAnimalInfo, posted over HTTP(S) with
// Qt Network. Endpoint, namespace, account and password are station settings (Kalvor.ini [이력제서비스]);
// nothing is built in. The password is sent only inside the request body and never logged or shown.
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct TraceServiceSettings {
    QString url;        // 주소: endpoint URL; a URL without a path gets the service's usual path
    QString ns;         // NAMESPACE: the service's target namespace URI
    QString id;         // ID: the plant's account at the service
    QString passwd;     // PASSWORD: never logged or shown
    int timeoutMs = 10000;  // TIMEOUT (ms): one call, from the request to the answer read
    int parallel = 12;      // 동시조회: calls in flight at once during an import (1 to 32)
    int maxAnswerKB = 1024; // 최대응답 (KB): a longer answer is refused before it is read whole
    QString refused;        // a number above out of its range: the key, its value and the range

    // Kalvor.ini [이력제서비스] beside the program; missing keys keep the defaults above.
    static TraceServiceSettings fromIni();
    // What is missing or out of range for a call ("" when the settings are complete).
    QString missing() const;
    QUrl endpoint() const;
};

// The service's path on its web server.
inline constexpr const char *TraceServicePath = "/trace/WSservice/UDDI_Info.asmx";

struct TraceAnswer {
    bool ok = false;       // the call was answered with a result
    QString result;        // the service's "|"-separated text
    QString error;         // why the call failed (time-out, HTTP status, SOAP fault, unreadable body)
};

// Splits on the one-character delimiter; empty pieces count, so the result has one more entry than the text
// has delimiters.
QStringList SplitFields(const QString &text, QChar delimiter);

// The identification number as the service takes it: "410" followed by the trimmed number.
QString EatTagNo15(const QString &classCd);

// The registration mark of an answer: its second field, "Y" or "N". std::nullopt-like: empty with *why set
// when the answer has no such field or holds anything else.
QString RegistrationMark(const QString &result, QString *why);

class UDDI_InfoSoap : public QObject {
    Q_OBJECT
public:
    explicit UDDI_InfoSoap(const TraceServiceSettings &settings, QObject *parent = nullptr);
    ~UDDI_InfoSoap() override;

    // Posts one call; `done` runs on this thread when it is answered, fails or times out.
    void GetAnimalInfo(const QString &eatTagNo15, std::function<void(const TraceAnswer &)> done);
    // One call, waiting for it (the event loop runs meanwhile).
    TraceAnswer GetAnimalInfoWait(const QString &eatTagNo15);

    // Asks for each distinct number once, at most settings.parallel calls in flight, and waits for all.
    // progress(done, total) after each answer. Stops posting new calls after the first failure.
    QHash<QString, TraceAnswer> GetAnimalInfoAll(const QStringList &eatTagNos15,
                                                 const std::function<void(int, int)> &progress = {});

    // The request body (tests compare it; the password is inside).
    static QByteArray requestBody(const QString &ns, const QString &eatTagNo15, const QString &id,
                                  const QString &passwd);
    // Reads an answer body: the result text, or false with the SOAP fault or the reason it is unreadable. The
    // body is refused unread when its XML is beyond XmlGuard's bounds, and the reading stops once the deadline
    // has passed.
    static bool parseResponse(const QByteArray &body, QString &result, QString &error,
                              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    enum class Cut { No, TimedOut, TooLarge };
    void finished(QNetworkReply *reply, Cut cut, QDeadlineTimer deadline,
                  const std::function<void(const TraceAnswer &)> &done);

    TraceServiceSettings m_settings;
    // A network manager opens at most 6 connections to one host (HTTP/1.1) and queues further calls: the calls are
    // spread over enough managers for the calls in flight the settings allow, each call to the least busy one.
    struct Net {
        QNetworkAccessManager *manager = nullptr;
        int inFlight = 0;
    };
    QList<Net> m_nets;
};

// Makes the proxy from the station's settings.
UDDI_InfoSoap *GetAnimalInfoService(QObject *parent = nullptr);
