// The traceability SOAP client against its double over real HTTP: the request, the answer, every fault mode.
#include "TraceServiceDouble.h"
#include "common/Paths.h"
#include "purchase/UDDI_Info.h"

#include <QElapsedTimer>
#include <QtTest>

// Each test calls start() on the one shared double with its own answer table and options, drives a
// UDDI_InfoSoap built from settings(), then checks both the TraceAnswer and what the double
// recorded of the calls.
class TestTraceService : public QObject {
    Q_OBJECT
    TraceServiceDouble service;

    // Settings aimed at the running double with the account that the first test tells the double
    // to accept; tests pass a shorter or longer time-out where the fault or size under test needs
    // one.
    TraceServiceSettings settings(int timeoutMs = 3000) const
    {
        TraceServiceSettings s;
        s.url = service.url();
        s.ns = QStringLiteral("http://tempuri.org/");
        s.id = QStringLiteral("abcd");
        s.passwd = QStringLiteral("secretx");
        s.timeoutMs = timeoutMs;
        return s;
    }

private Q_SLOTS:
    void theCallAndItsAnswer()
    {
        // The table maps the 15-digit number to the raw result string, and --account makes the
        // double accept only that id and password.
        QVERIFY2(service.start({{"410002012345678", "002012345678|Y|한우|x"}}, {"--account", "abcd:secretx"}),
                 qPrintable(service.error()));
        UDDI_InfoSoap soap(settings());
        // A padded 12-digit number goes in: " 002012345678 " is trimmed and prefixed with 410,
        // giving the 410002012345678 that the request is checked to carry below.
        const TraceAnswer a = soap.GetAnimalInfoWait(EatTagNo15(QStringLiteral(" 002012345678 ")));
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.result, QStringLiteral("002012345678|Y|한우|x"));
        // calls() gives one record per request the double received: path, SOAPAction header,
        // content type, the number asked, the id and whether a password came.
        const auto calls = service.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].path, QStringLiteral("/trace/WSservice/UDDI_Info.asmx"));
        // The SOAPAction is the namespace followed by the method name, in double quotes, as SOAP
        // 1.1 expects.
        QCOMPARE(calls[0].soapAction, QStringLiteral("\"http://tempuri.org/GetAnimalInfo\""));
        QVERIFY(calls[0].contentType.startsWith(QStringLiteral("text/xml; charset=utf-8")));
        QCOMPARE(calls[0].eatTagNo15, QStringLiteral("410002012345678"));
        QCOMPARE(calls[0].id, QStringLiteral("abcd"));
        // Only a flag is checked, so the test never compares the password text itself.
        QVERIFY(calls[0].passwdGiven);

        // Another account is refused by the service: a failed call, not an answer.
        TraceServiceSettings wrong = settings();
        wrong.passwd = QStringLiteral("other");
        UDDI_InfoSoap soap2(wrong);
        const TraceAnswer b = soap2.GetAnimalInfoWait(QStringLiteral("410002012345678"));
        QVERIFY(!b.ok);
        QVERIFY2(b.error.contains(QStringLiteral("login failed")), qPrintable(b.error));
        // The wrong password must not appear in the error text shown to the user.
        QVERIFY(!b.error.contains(QStringLiteral("other")));
    }

    // Each row names a fault mode of the double (modes start with '!') and a piece of the message
    // the client must give; "refused" is no double mode but makes the test aim at a closed port.
    void faultsAreFailedCalls_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");  // part of the error text
        QTest::newRow("HTTP 500") << "!500" << "HTTP 500";
        QTest::newRow("SOAP fault") << "!fault" << "service unavailable";
        QTest::newRow("malformed body") << "!malformed" << "읽을 수 없습니다";
        QTest::newRow("no result element") << "!noresult" << "GetAnimalInfoResult";
        QTest::newRow("beyond the time-out") << "!slow" << "응답하지 않았습니다";
        QTest::newRow("connection closed") << "!close" << "연결할 수 없습니다";
        QTest::newRow("connection refused") << "refused" << "연결할 수 없습니다";
    }
    void faultsAreFailedCalls()
    {
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QVERIFY2(service.start({{"410111111111111", mode}}), qPrintable(service.error()));
        // 700 ms keeps the !slow row short: the client must give up at this time-out rather than
        // wait on the double.
        TraceServiceSettings s = settings(700);
        if (mode == QLatin1String("refused"))
            s.url = QStringLiteral("http://127.0.0.1:%1").arg(TraceServiceDouble::closedPort());
        UDDI_InfoSoap soap(s);
        QElapsedTimer t;
        t.start();
        const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410111111111111"));
        QVERIFY(!a.ok);
        QVERIFY2(a.error.contains(expected), qPrintable(a.error));
        // A generous bound: the point is that each fault returns rather than hangs.
        QVERIFY(t.elapsed() < 30000);  // never a frozen station
    }

    // A compressed answer is read, also one in several gzip members; one whose compressed stream ends early, is
    // damaged or is followed by bytes that are no member is refused in Korean.
    void compressedAnswers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("error");  // empty: the answer is read
        QTest::newRow("whole") << "!gzip" << "";
        QTest::newRow("cut off halfway") << "!gzipcut" << "이력제 응답을 읽을 수 없습니다: 응답이 중간에 끊겼습니다.";
        QTest::newRow("damaged") << "!gzipbad" << "이력제 응답을 읽을 수 없습니다: 압축된 응답이 손상되었습니다.";
        QTest::newRow("in two gzip members") << "!gzip2" << "";
        QTest::newRow("a member followed by bytes that are no member")
            << "!gzipjunk" << "이력제 응답을 읽을 수 없습니다: 압축된 응답이 손상되었습니다.";
    }
    void compressedAnswers()
    {
        QFETCH(QString, mode);
        QFETCH(QString, error);
        QVERIFY2(service.start({{"410002012345678", mode}}), qPrintable(service.error()));
        UDDI_InfoSoap soap(settings());
        const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410002012345678"));
        // The whole message is compared, so both the Korean wording and the reason after the colon
        // are fixed here; a read answer has an empty error.
        QCOMPARE(a.error, error);
        QCOMPARE(a.ok, error.isEmpty());
        if (a.ok)
            QCOMPARE(a.result, QStringLiteral("0|Y|"));
    }

    // An answer longer than the bound is refused as it comes, whether its length is announced or not, and so is a
    // small compressed one that expands past it (a gzip bomb); one within the bound is read.
    void answerSizeBound_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("maxKB");
        QTest::addColumn<bool>("accepted");
        // 3,000,000 bytes exceed a 1024 KB bound; 50,000 bytes fit that bound but not a 40 KB one.
        QTest::newRow("3 MB with its length") << "!big3000000" << 1024 << false;
        QTest::newRow("3 MB without a length") << "!bigstream3000000" << 1024 << false;
        QTest::newRow("50 KB under a 40 KB bound") << "!big50000" << 40 << false;
        QTest::newRow("50 KB under the default bound") << "!bigstream50000" << 1024 << true;
        QTest::newRow("3 MB from 3 KB of gzip") << "!gzipbig3000000" << 1024 << false;
        QTest::newRow("a gzip bomb: 50 MB from 49 KB") << "!gzipbig50000000" << 1024 << false;
        QTest::newRow("50 KB from gzip under the default bound") << "!gzipbig50000" << 1024 << true;
        // The bound applies to the expanded total over all members: two 600,000-byte members each
        // fit, but together make 1,200,000 bytes, past 1024 KB.
        QTest::newRow("two members of 600 KB each, each under the bound") << "!gzip2big1200000" << 1024 << false;
        QTest::newRow("two members of 25 KB each under the default bound") << "!gzip2big50000" << 1024 << true;
    }
    void answerSizeBound()
    {
        QFETCH(QString, mode);
        QFETCH(int, maxKB);
        QFETCH(bool, accepted);
        QVERIFY2(service.start({{"410002012345678", mode}}), qPrintable(service.error()));
        // 20 s so that a large answer is refused for its size, not for running out of time.
        TraceServiceSettings s = settings(20000);
        s.maxAnswerKB = maxKB;
        UDDI_InfoSoap soap(s);
        const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410002012345678"));
        QCOMPARE(a.ok, accepted);
        if (accepted) {
            QVERIFY(a.result.startsWith(QStringLiteral("0|Y|xxx")));
            // A null reason pointer is accepted; the long result still yields Y from its second
            // field.
            QCOMPARE(RegistrationMark(a.result, nullptr), QStringLiteral("Y"));
        } else {
            // The message names the bound in KB and the ini key that sets it.
            QCOMPARE(a.error, QStringLiteral("이력제 서비스의 응답이 너무 큽니다. (%1KB 초과, Kalvor.ini [이력제서비스] 최대응답)")
                                  .arg(maxKB));
        }
    }

    // An answer whose element carries more attributes than any answer has is refused before it is parsed (the XML
    // reader's cost grows with their square); one within the bound is read.
    void answerAttributeBound_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("60 attributes") << "!attrs60" << true;
        QTest::newRow("1,000 attributes") << "!attrs1000" << false;
    }
    void answerAttributeBound()
    {
        QFETCH(QString, mode);
        QFETCH(bool, accepted);
        QVERIFY2(service.start({{"410002012345678", mode}}), qPrintable(service.error()));
        UDDI_InfoSoap soap(settings());
        const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410002012345678"));
        QCOMPARE(a.ok, accepted);
        if (accepted)
            QCOMPARE(a.result, QStringLiteral("0|Y|"));
        else
            QCOMPARE(a.error, QStringLiteral("이력제 응답을 읽을 수 없습니다: 속성이 너무 많은 요소"));
    }

    // The call's deadline covers the reading of its answer: a good answer still being read when it passes is no
    // answer.
    void readingWithinTheDeadline()
    {
        const QByteArray body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                "<GetAnimalInfoResponse xmlns=\"http://tempuri.org/\"><GetAnimalInfoResult>0|Y|"
                                "</GetAnimalInfoResult></GetAnimalInfoResponse></soap:Body></soap:Envelope>";
        QString result, error;
        // parseResponse is static, so it can be driven directly with a body and a deadline; 60 s
        // leaves ample time to parse.
        QVERIFY2(UDDI_InfoSoap::parseResponse(body, result, error, QDeadlineTimer(60000)), qPrintable(error));
        QCOMPARE(result, QStringLiteral("0|Y|"));
        // A QDeadlineTimer of 0 has already expired, so even this well-formed body is refused.
        QVERIFY(!UDDI_InfoSoap::parseResponse(body, result, error, QDeadlineTimer(0)));
        QCOMPARE(error, QStringLiteral("이력제 응답을 제 시간에 다 읽지 못했습니다."));
    }

    void incompleteSettingsNeverCall()
    {
        QVERIFY(service.start());
        TraceServiceSettings s = settings();
        // Two required keys are cleared; the error must name both together, not stop at the first.
        s.passwd.clear();
        s.ns.clear();
        UDDI_InfoSoap soap(s);
        const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410002012345678"));
        QVERIFY(!a.ok);
        QVERIFY2(a.error.contains(QStringLiteral("NAMESPACE")) && a.error.contains(QStringLiteral("PASSWORD")),
                 qPrintable(a.error));
        // The double saw no request: incomplete settings are refused before anything goes on the
        // network.
        QVERIFY(service.calls().isEmpty());
    }

    // Several numbers: each distinct one asked once, answers kept per number.
    void manyAtOnce()
    {
        QMap<QString, QString> answers;
        QStringList numbers;
        // Twelve distinct numbers, each listed twice, so 24 entries must lead to 12 calls; for
        // example i = 3 gives 410002000000003 answered "x|N", even i gets Y.
        for (int i = 0; i < 12; ++i) {
            const QString n = QStringLiteral("4100020000000%1").arg(i, 2, 10, QLatin1Char('0'));
            answers.insert(n, QStringLiteral("x|%1").arg(i % 2 ? "N" : "Y"));
            numbers << n << n;
        }
        // The 100 ms delay per answer keeps calls open long enough to overlap with parallel = 4.
        QVERIFY(service.start(answers, {"--delay", "100"}));
        TraceServiceSettings s = settings();
        s.parallel = 4;
        UDDI_InfoSoap soap(s);
        int lastDone = 0, total = 0;
        // The callback gets done and total counts; total counts distinct numbers, 12 here, and the
        // last report must show all 12 done.
        const auto got = soap.GetAnimalInfoAll(numbers, [&](int d, int t) {
            lastDone = d;
            total = t;
        });
        QCOMPARE(got.size(), 12);
        QCOMPARE(total, 12);
        QCOMPARE(lastDone, 12);
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            QCOMPARE(got.value(it.key()).result, it.value());
        // Duplicates were not asked again: one call per distinct number.
        QCOMPARE(service.calls().size(), 12);
    }

    // 동시조회 N: N calls really are at the service at once, never more, whatever N of its range (a network manager
    // alone holds 6 per host).
    void callsInFlightAtOnce_data()
    {
        QTest::addColumn<int>("parallel");  // 0: the default
        QTest::newRow("default") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("6") << 6;
        QTest::newRow("7") << 7;
        QTest::newRow("12") << 12;
        QTest::newRow("32") << 32;
    }
    void callsInFlightAtOnce()
    {
        QFETCH(int, parallel);
        // Row 0 takes the default from a default-constructed settings object, so the test follows
        // whatever default the class holds.
        if (parallel == 0)
            parallel = TraceServiceSettings().parallel;
        // With an empty table the double still answers each number, as the ok checks below
        // require; 500 ms per answer keeps calls overlapping.
        QVERIFY(service.start({}, {"--delay", "500"}));
        QStringList numbers;
        // 2N+1 numbers make N calls fill the slots and the queue refill them; N = 7 gives 15 calls
        // in waves of 7, 7 and 1.
        for (int i = 0; i < 2 * parallel + 1; ++i)
            numbers << QStringLiteral("41000300000%1").arg(i, 4, 10, QLatin1Char('0'));
        TraceServiceSettings s = settings();
        s.parallel = parallel;
        UDDI_InfoSoap soap(s);
        const auto got = soap.GetAnimalInfoAll(numbers);
        QCOMPARE(got.size(), numbers.size());
        for (const TraceAnswer &a : got)
            QVERIFY2(a.ok, qPrintable(a.error));
        int most = 0;
        const auto calls = service.calls();
        for (const auto &c : calls)
            most = std::max(most, c.inFlight);
        QCOMPARE(calls.size(), numbers.size());
        QCOMPARE(most, parallel);
    }

    void splitFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("three") << "a|Y|c" << QStringList{"a", "Y", "c"};
        QTest::newRow("no delimiter") << "Y" << QStringList{"Y"};
        QTest::newRow("empty") << "" << QStringList{""};
        // Empty pieces are kept, trailing ones too, and an empty text gives one empty field.
        QTest::newRow("empty pieces count") << "|Y||" << QStringList{"", "Y", "", ""};
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QString::number(i);
        // Forty pieces check that no fixed cap on the field count applies.
        QTest::newRow("more than 27 fields") << many.join('|') << many;
    }
    void splitFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(SplitFields(text, QLatin1Char('|')), fields);
    }

    // Only a second field of Y or N is a mark; anything else refuses.
    void registrationMark_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("mark");
        QTest::newRow("registered") << "002012345678|Y|x" << "Y";
        QTest::newRow("not registered") << "002012345678|N" << "N";
        // The second field is trimmed before the comparison, which is case-sensitive, as the
        // lower-case row shows.
        QTest::newRow("spaces around") << "0| Y |" << "Y";
        QTest::newRow("single field") << "Y" << "";
        QTest::newRow("empty second field") << "0||x" << "";
        QTest::newRow("other text") << "0|ERROR|x" << "";
        QTest::newRow("lower case") << "0|y" << "";
    }
    void registrationMark()
    {
        QFETCH(QString, result);
        QFETCH(QString, mark);
        QString why;
        QCOMPARE(RegistrationMark(result, &why), mark);
        // A reason is filled exactly when no mark is returned.
        QCOMPARE(why.isEmpty(), !mark.isEmpty());
    }

    void settingsFromKalvorIni()
    {
        QTemporaryDir dir;
        // SetProgramDir points fromIni at the temporary directory; it is reset right after reading
        // so later tests do not see this file.
        SetProgramDir(dir.path());
        QFile f(dir.filePath(QStringLiteral("Kalvor.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // TIMEOUT=abc is no number: the test expects the default 10000 in its place with missing()
        // empty, so unreadable text is treated apart from an out-of-range number.
        f.write("[이력제서비스]\n주소=https://trace.example.kr\nNAMESPACE=http://ns.example/\nID=abcd\n"
                "PASSWORD=pw\nTIMEOUT=abc\n동시조회=3\n최대응답=64\n");
        f.close();
        const TraceServiceSettings s = TraceServiceSettings::fromIni();
        SetProgramDir(QString());
        // endpoint() appends the fixed service path to the configured address.
        QCOMPARE(s.endpoint().toString(), QStringLiteral("https://trace.example.kr/trace/WSservice/UDDI_Info.asmx"));
        QCOMPARE(s.ns, QStringLiteral("http://ns.example/"));
        QCOMPARE(s.id, QStringLiteral("abcd"));
        QCOMPARE(s.passwd, QStringLiteral("pw"));
        QCOMPARE(s.timeoutMs, 10000);
        QCOMPARE(s.parallel, 3);
        QCOMPARE(s.maxAnswerKB, 64);
        QVERIFY(s.missing().isEmpty());
    }

    // A number out of its range is refused, never cut to the range: the call is not made, and the message names the
    // key, its value and the range.
    void numbersOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refused");
        // 4294967396 is 2^32 + 100; it must be refused, not wrapped to 100, which would fall
        // inside 100..600000.
        QTest::newRow("time-out past int") << QByteArray("TIMEOUT=4294967396")
                                           << "Kalvor.ini [이력제서비스] TIMEOUT=4294967396: 100..600000 범위를 벗어났습니다.";
        QTest::newRow("time-out too short") << QByteArray("TIMEOUT=5")
                                            << "Kalvor.ini [이력제서비스] TIMEOUT=5: 100..600000 범위를 벗어났습니다.";
        QTest::newRow("calls at once") << QByteArray("동시조회=500")
                                       << "Kalvor.ini [이력제서비스] 동시조회=500: 1..32 범위를 벗어났습니다.";
        QTest::newRow("answer bound") << QByteArray("최대응답=0")
                                      << "Kalvor.ini [이력제서비스] 최대응답=0: 1..65536 범위를 벗어났습니다.";
        // The upper end itself passes, so the range is inclusive.
        QTest::newRow("in range") << QByteArray("TIMEOUT=600000") << QString();
    }
    void numbersOutOfRangeAreRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, refused);
        QTemporaryDir dir;
        SetProgramDir(dir.path());
        QFile f(dir.filePath(QStringLiteral("Kalvor.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[이력제서비스]\n주소=https://trace.example.kr\nNAMESPACE=http://ns.example/\nID=abcd\nPASSWORD=pw\n" + line
                + "\n");
        f.close();
        const TraceServiceSettings s = TraceServiceSettings::fromIni();
        SetProgramDir(QString());
        // missing() carries the range message; an empty string means no key was refused.
        QCOMPARE(s.missing(), refused);
    }
};

QTEST_GUILESS_MAIN(TestTraceService)
#include "tst_traceservice.moc"
