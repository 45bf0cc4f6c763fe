// The middleware component against the central-server double over TCP.
#include "CentralServerDouble.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "exchange/Atmi.h"
#include "exchange/so_tmax.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class TestTmax : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The double each test starts itself, through start or startForStation; cleanup stops it
    // whether or not the test's checks passed.
    CentralServerDouble server;

    // Fixture replies are read from the source tree, located through the QT_TESTCASE_SOURCEDIR
    // macro, not from the build directory.
    QString fixtures() const { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/doubles/centralserver/fixtures"); }
    // The temporary directory lives as long as the test object, so the tmax.env at this path
    // carries over from one test to the next unless a test writes it again.
    QString envPath() const { return dir.filePath(QStringLiteral("tmax.env")); }

    // A component with the entry chosen and loaded against a double started with the rules.
    bool ready(TTMAX &t, const QStringList &rules = {}, int callTimeout = 5)
    {
        // startForStation is given envPath, and the component reads that same path next, so the
        // DIZIZIZ2 entry chosen below is the one the double was started for; a false return stops
        // before the component is touched.
        if (!server.startForStation(fixtures(), envPath(), rules, callTimeout))
            return false;
        // The file name goes first because SetServer looks the name up among the sections read
        // from that file; with the server set, Connect loads the entry.
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        t.Connect();
        // Short-circuit: no buffer is allocated when Connect left the component inactive. A buffer
        // is needed because puts fail with -1 without one, as putsAndBuffer shows.
        return t.IsActive() && t.AllocBuf(4096);
    }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        // Ending the middleware session here as well as in cleanup means each test starts without
        // a session, whatever the previous one left.
        tpend();
    }
    void cleanup()
    {
        tpend();
        // The session is ended before the double stops listening.
        server.stop();
    }

    // The rows pin the name rule: the section names of the file are matched in capitals, while the
    // asked name is taken as given. A file section "dizIZiz2" is found by "DIZIZIZ2", but asking
    // "dizIZiz2" finds nothing even though the file holds "DIZIZIZ2".
    void entriesFoundByCapitalName_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals") << "DIZIZIZ2" << "DIZIZIZ2" << true;
        QTest::newRow("file in lower case, asked in capitals") << "dizIZiz2" << "DIZIZIZ2" << true;
        QTest::newRow("asked in lower case") << "DIZIZIZ2" << "dizIZiz2" << false;
        QTest::newRow("vpn entry") << "vpn-dizIZiz2" << "VPN-DIZIZIZ2" << true;
    }
    void entriesFoundByCapitalName()
    {
        QFETCH(QString, section);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        // Writes two sections, OTHER first, so the lookup has to pick the second one; 4567 is the
        // port Port must return on a hit.
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("OTHER"), section}, 4567);
        TTMAX t;
        t.SetFileName(envPath());
        QCOMPARE(t.FileName(), envPath());
        // Sections keeps each name as it is written in the file, lower case included, and in file
        // order.
        QCOMPARE(t.Sections(), (QStringList{QStringLiteral("OTHER"), section}));
        t.SetServer(asked);
        // On a miss every derived value falls back: Server and Host are empty, Port is -1 and the
        // connect time-out is 3000, the same defaults keyDefaults sees for keys absent from a
        // found entry. 2000 is the value for the entry that writeEnv writes.
        QCOMPARE(t.Server(), found ? asked : QString());
        QCOMPARE(t.Host(), found ? QStringLiteral("127.0.0.1") : QString());
        QCOMPARE(t.Port(), found ? 4567 : -1);
        QCOMPARE(t.ConnectTimeout(), found ? 2000 : 3000);
        // A hit shows nothing; a miss shows exactly one dialog line naming the asked name and the
        // file path.
        const QStringList lines = DialogScript::shownLines();
        if (found) {
            QVERIFY(lines.isEmpty());
        } else {
            QCOMPARE(lines, QStringList{QStringLiteral("[%1] TMAX 서버 항목이 없습니다.\r\r(%2)").arg(asked, envPath())});
        }
    }

    void keyDefaults()
    {
        // The entry has a host but no port or connect time-out, so both fall back to their
        // defaults.
        TestSupport::writeFile(envPath(), "[DIZIZIZ2]\nTMAX_HOST_ADDR=127.0.0.1\n");
        TTMAX t;
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        QCOMPARE(t.ConnectTimeout(), 3000);
        QCOMPARE(t.Port(), -1);
        QVERIFY(!t.Ping());  // no port: False at once
    }

    // A number of the entry out of its range is refused with the key and the range (never multiplied into a
    // wrapped time-out); the component stays inactive and the file as it was.
    void numbersOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("said");
        // The call time-out is checked in seconds before any conversion: 2147484 × 1000 =
        // 2147484000, just past INT_MAX 2147483647.
        QTest::newRow("call time-out past int") << QByteArray("TMAX_CALL_TIMEOUT=2147484")
                                                << "tmax.env [DIZIZIZ2] TMAX_CALL_TIMEOUT=2147484: 1..3600 범위를 벗어났습니다.";
        // 4294968 × 1000 = 4294968000 wraps in 32 bits to 4294968000 − 4294967296 = 704 ms, the
        // 0.7 s in the row name; the range check has to come first.
        QTest::newRow("call time-out wrapping to 0.7 s") << QByteArray("TMAX_CALL_TIMEOUT=4294968")
                                                         << "tmax.env [DIZIZIZ2] TMAX_CALL_TIMEOUT=4294968: 1..3600 범위를 벗어났습니다.";
        // 0 is below the lower bound of 1; replySizeIsBounded reads the same key as a count of
        // MiB.
        QTest::newRow("reply bound") << QByteArray("TMAX_MAX_REPLY=0")
                                     << "tmax.env [DIZIZIZ2] TMAX_MAX_REPLY=0: 1..1024 범위를 벗어났습니다.";
        // 70000 exceeds the largest TCP port, 65535.
        QTest::newRow("port") << QByteArray("TMAX_HOST_PORT=70000")
                              << "tmax.env [DIZIZIZ2] TMAX_HOST_PORT=70000: 1..65535 범위를 벗어났습니다.";
        // A negative value is refused the same way as an oversized one.
        QTest::newRow("connect time-out") << QByteArray("TMAX_CONNECT_TIMEOUT=-1")
                                          << "tmax.env [DIZIZIZ2] TMAX_CONNECT_TIMEOUT=-1: 1..600 범위를 벗어났습니다.";
    }
    void numbersOutOfRangeAreRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, said);
        // Host and port are valid, so the appended line is the only key that can be refused.
        const QByteArray env = "[DIZIZIZ2]\nTMAX_HOST_ADDR=127.0.0.1\nTMAX_HOST_PORT=4567\n" + line + "\n";
        TestSupport::writeFile(envPath(), env);
        TTMAX t;
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        // Connect reads the numbers and refuses the entry, leaving the component inactive.
        t.Connect();
        QVERIFY(!t.IsActive());
        const QString shown = DialogScript::shownLines().join(QLatin1Char('\n'));
        // The shown lines are joined so the expected message may sit anywhere among them; on
        // failure everything shown is printed.
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QFile f(envPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte-for-byte comparison: refusing the entry must not rewrite tmax.env.
        QCOMPARE(f.readAll(), env);
        // The ATMI-level reader refuses the same entry on its own. It returns -1 and sets tperrno
        // to TPENOENV, and tpstrerror gives a fixed prefix followed by the very message the dialog
        // showed.
        QCOMPARE(tmaxreadenv(QFile::encodeName(envPath()).constData(), "DIZIZIZ2"), -1);
        QCOMPARE(gettperrno(), int(TPENOENV));
        QCOMPARE(QString::fromUtf8(tpstrerror(gettperrno())), QStringLiteral("환경 파일의 값이 범위를 벗어났습니다. ") + said);
    }

    // A tmax.env that cannot be read whole is said as such, not as a missing entry.
    void unreadableFileIsSaid()
    {
        // The explicit length 37 keeps the NUL byte, where a plain char-pointer constructor would
        // stop. That is 10 bytes for the section line, 1 newline, 24 for the host line, then the
        // NUL and the last newline.
        TestSupport::writeFile(envPath(), QByteArray("[DIZIZIZ2]\nTMAX_HOST_ADDR=127.0.0.1\0\n", 37));
        TTMAX t;
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        // The entry is in the file, but the file is refused as a whole, so no server is chosen.
        QCOMPARE(t.Server(), QString());
        const QString shown = DialogScript::shownLines().join(QLatin1Char('\n'));
        // The message must call the file unreadable and point at its second line, where the NUL
        // sits, instead of reporting a missing entry.
        QVERIFY2(shown.contains(QStringLiteral("TMAX 서버 설정 파일을 읽을 수 없습니다")) && shown.contains("2번째 줄"),
                 qPrintable(shown));
        // The ATMI reader fails with the same TPENOENV as for an out-of-range value; only the
        // prefix of tpstrerror tells the two apart.
        QCOMPARE(tmaxreadenv(QFile::encodeName(envPath()).constData(), "DIZIZIZ2"), -1);
        QCOMPARE(gettperrno(), int(TPENOENV));
        QVERIFY(QString::fromUtf8(tpstrerror(gettperrno())).startsWith(QStringLiteral("환경 파일을 읽을 수 없습니다. ")));
    }

    void missingFileKeepsOldSections()
    {
        // A valid file is loaded first, then the component is pointed at a file that does not
        // exist.
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("DIZIZIZ2")}, 4567);
        TTMAX t;
        t.SetFileName(envPath());
        t.SetFileName(dir.filePath(QStringLiteral("nothere.env")));
        // The missing file clears the file name but not the sections already read, so SetServer
        // still finds DIZIZIZ2.
        QCOMPARE(t.FileName(), QString());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        QCOMPARE(t.Server(), QStringLiteral("DIZIZIZ2"));
        t.Connect();
        // Connect still fails, with no file to load the entry from.
        QVERIFY(!t.IsActive());
    }

    void ping()
    {
        // A plain start without a station file: the test writes its own entries into two files,
        // one at the double's port and one at a port nothing listens on.
        QVERIFY2(server.start(fixtures()), qPrintable(server.error()));
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("UP")}, server.port());
        CentralServerDouble::writeEnv(dir.filePath(QStringLiteral("down.env")), {QStringLiteral("DOWN")},
                                      CentralServerDouble::closedPort());
        TTMAX t;
        QVERIFY(!t.Ping());  // no entry chosen
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("UP"));
        QVERIFY(t.Ping());
        // Ping only tries the host and port, so the double records no request.
        QVERIFY(server.requests().isEmpty());  // nothing is sent
        t.SetFileName(dir.filePath(QStringLiteral("down.env")));
        t.SetServer(QStringLiteral("DOWN"));
        // Switching file and server selects the new entry, and the closed port makes Ping fail.
        QVERIFY(!t.Ping());
    }

    void connectAndDisconnect()
    {
        QVERIFY2(server.start(fixtures()), qPrintable(server.error()));
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("DIZIZIZ2")}, server.port());
        TTMAX t;
        // The spies count from here on, so the Connect without an entry must emit nothing for the
        // count to be 1.
        QSignalSpy connected(&t, &TTMAX::OnConnect);
        QSignalSpy disconnected(&t, &TTMAX::OnDisconnect);
        t.Connect();  // no entry yet
        QVERIFY(!t.IsActive());
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        t.Connect();
        QVERIFY(t.IsActive());
        QCOMPARE(connected.size(), 1);
        // OnConnect carries the server name at index 1 and the port at index 3.
        QCOMPARE(connected.at(0).at(1).toString(), QStringLiteral("DIZIZIZ2"));
        QCOMPARE(connected.at(0).at(3).toInt(), int(server.port()));
        t.Disconnect();
        // A second Disconnect on an inactive component emits no further OnDisconnect.
        t.Disconnect();
        QVERIFY(!t.IsActive());
        QCOMPARE(disconnected.size(), 1);
    }

    void callReplacesTheRequestBuffer()
    {
        TTMAX t;
        QVERIFY(ready(t));
        QCOMPARE(t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04")), 0);
        QCOMPARE(t.PutInt(QStringLiteral("INT050"), 1859), 0);
        QCOMPARE(t.PutDbl(QStringLiteral("DBL001"), 2.5), 0);
        QVERIFY2(t.Call(QStringLiteral("CBG435")), qPrintable(t.ErrorText));
        QCOMPARE(t.ErrorText, QString());
        // The request is recorded in put order with the values as text, the double as 2.5.
        QCOMPARE(server.requestLines(), QStringList{"CBG435 STR100=S04 INT050=1859 DBL001=2.5"});
        // After a successful call the buffer holds the reply alone: the request's STR100 is gone,
        // and the fixture's reply has two STR101 rows.
        QCOMPARE(t.Occurrences(QStringLiteral("STR100")), 0);  // the request is gone
        QCOMPARE(t.Occurrences(QStringLiteral("STR101")), 2);
        QCOMPARE(t.GetStr(QStringLiteral("STR102"), 0), QStringLiteral("새뫼한우"));
        QCOMPARE(t.GetStr(QStringLiteral("STR102"), 1), QStringLiteral("든솔한우"));
        // Index 2 is past the rows of STR102; the result is empty but, as the next check requires,
        // not a null QString.
        QCOMPARE(t.GetStr(QStringLiteral("STR102"), 2), QStringLiteral(""));
        QVERIFY(!t.GetStr(QStringLiteral("STR102"), 2).isNull());
        t.FreeBuf();
    }

    void readsAsNumbers_data()
    {
        // GetStr trims surrounding blanks and control characters. GetInt takes only whole
        // integers, so "12.5" reads 0 while GetDbl reads 12.5. Text without a number and the empty
        // string read 0 for both.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<double>("asDbl");
        QTest::newRow("integer") << "12" << 12 << 12.0;
        QTest::newRow("decimal") << "12.5" << 0 << 12.5;
        QTest::newRow("spaces and control characters") << " \t7\r\n" << 7 << 7.0;
        QTest::newRow("no number") << "abc" << 0 << 0.0;
        QTest::newRow("empty") << "" << 0 << 0.0;
    }
    void readsAsNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, asInt);
        QFETCH(double, asDbl);
        TTMAX t;
        QCOMPARE(t.GetInt(QStringLiteral("STR101"), 0), 0);  // no buffer
        QVERIFY(t.AllocBuf(256));
        QCOMPARE(t.PutStr(QStringLiteral("STR101"), text), 0);
        // The value is stored as given but read back trimmed: " \t7\r\n" comes back as "7".
        QCOMPARE(t.GetStr(QStringLiteral("STR101"), 0), text.trimmed());
        QCOMPARE(t.GetInt(QStringLiteral("STR101"), 0), asInt);
        QCOMPARE(t.GetDbl(QStringLiteral("STR101"), 0), asDbl);
        t.FreeBuf();
    }

    void putsAndBuffer()
    {
        TTMAX t;
        // The spies count from the start, including the event that FreeBuf emits with no buffer.
        QSignalSpy freed(&t, &TTMAX::OnFreeBuffer);
        QSignalSpy allocated(&t, &TTMAX::OnAllocBuffer);
        QCOMPARE(t.PutStr(QStringLiteral("STR100"), QStringLiteral("S01")), -1);  // no buffer
        t.FreeBuf();                                                                 // only the event
        QCOMPARE(freed.size(), 1);
        QVERIFY(!t.HasBuf());
        // 24 bytes hold STR100 and INT001 but not a third field, so the next put reports -2.
        QVERIFY(t.AllocBuf(24));
        QCOMPARE(allocated.size(), 1);
        QCOMPARE(t.PutStr(QStringLiteral("STR100"), QStringLiteral("S01")), 0);
        QCOMPARE(t.PutInt(QStringLiteral("INT001"), 1859), 0);
        QCOMPARE(t.PutInt(QStringLiteral("INT002"), 1), -2);  // full
        // With the buffer full, BAD001 is refused with the same -2.
        QCOMPARE(t.PutStr(QStringLiteral("BAD001"), QStringLiteral("x")), -2);
        // Growing the buffer keeps what was put, and the put that was refused before now fits.
        QVERIFY(t.AllocBuf(4096));  // realloc keeps the content
        QCOMPARE(t.GetStr(QStringLiteral("STR100"), 0), QStringLiteral("S01"));
        QCOMPARE(t.PutInt(QStringLiteral("INT002"), 1), 0);
        // InitBuf empties the buffer without freeing it; FreeBuf then drops it, which HasBuf
        // confirms.
        t.InitBuf();
        QCOMPARE(t.Occurrences(QStringLiteral("STR100")), 0);
        QVERIFY(t.TestStart());
        t.FreeBuf();
        QVERIFY(!t.HasBuf());
    }

    void failedServiceKeepsItsReply_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        // The --fail rule makes the double refuse CBG435 with the text after '=', which may be
        // empty; an unknown service is refused with TPENOENT and its own text.
        QTest::newRow("failure with message") << QStringList{"--fail", "CBG435=브랜드 자료가 없습니다"} << "CBG435"
                                              << int(TPESVCFAIL) << "브랜드 자료가 없습니다";
        QTest::newRow("failure without message") << QStringList{"--fail", "CBG435="} << "CBG435"
                                                 << int(TPESVCFAIL) << "";
        QTest::newRow("unknown service") << QStringList{} << "XXX999" << int(TPENOENT)
                                         << "서비스가 없습니다: XXX999";
    }
    void failedServiceKeepsItsReply()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, service);
        QFETCH(int, error);
        QFETCH(QString, message);
        TTMAX t;
        QVERIFY(ready(t, rules));
        QSignalSpy after(&t, &TTMAX::OnAfterCall);
        t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04"));
        // The call fails, but its reply still replaces the request: STR200 carries the refusal
        // text and STR100 is gone.
        QVERIFY(!t.Call(service));
        QCOMPARE(gettperrno(), error);
        QVERIFY(!t.ErrorText.trimmed().isEmpty());
        // OnAfterCall passes the error text at index 3, the same text left in ErrorText.
        QCOMPARE(after.at(0).at(3).toString(), t.ErrorText);
        QCOMPARE(t.GetStr(QStringLiteral("STR200"), 0), message);
        QCOMPARE(t.Occurrences(QStringLiteral("STR100")), 0);
        // The connection stays usable.
        t.InitBuf();
        t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04"));
        // The test accepts either an answer or a refusal from CBG436_01; either way, the
        // connection has carried another call after a refused service.
        QVERIFY(t.Call(QStringLiteral("CBG436_01")) || gettperrno() == TPESVCFAIL);
        t.FreeBuf();
    }

    // A call that gets no usable answer fails within its time-out and the next call gets its own reply.
    void brokenCalls_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<int>("error");
        // "#1" limits each rule to the first CBG435 call, so the retry below is answered normally.
        // A delay of 20000 against the call time-out of 1 gives TPETIME, a drop gives TPECLOSE and
        // a garbled frame gives TPEPROTO.
        QTest::newRow("late answer") << QStringList{"--delay", "CBG435#1=20000"} << int(TPETIME);
        QTest::newRow("dropped connection") << QStringList{"--drop", "CBG435#1"} << int(TPECLOSE);
        QTest::newRow("garbled answer") << QStringList{"--garble", "CBG435#1"} << int(TPEPROTO);
    }
    void brokenCalls()
    {
        QFETCH(QStringList, rules);
        QFETCH(int, error);
        TTMAX t;
        // A call time-out of 1 keeps the late-answer row short; the clock check then bounds all
        // three rows.
        QVERIFY(ready(t, rules, 1));
        t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!t.Call(QStringLiteral("CBG435")));
        QVERIFY2(clock.elapsed() < 10000, "bounded by the call's time-out");
        QCOMPARE(gettperrno(), error);
        QVERIFY(t.ErrorText.contains(QStringLiteral("CBG435")));
        // A failed call with no reply leaves the request buffer as it was.
        QVERIFY(t.HasBuf());
        QCOMPARE(t.GetStr(QStringLiteral("STR100"), 0), QStringLiteral("S04"));  // no reply came
        QVERIFY2(t.Call(QStringLiteral("CBG435")), qPrintable(t.ErrorText));
        QCOMPARE(t.GetStr(QStringLiteral("STR101"), 0), QStringLiteral("BR1"));
        // Both requests reached the double, the failed one included.
        QCOMPARE(server.requests().size(), 2);
        t.FreeBuf();
    }

    // A frame more than a call asked for never answers the next call: waiting before the next request it goes
    // with the connection; arriving after it, it is refused as a reply to another request.
    void strayFrame_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<bool>("secondAnswered");
        // In row 1 the stray frame comes with the first reply and must go with the connection
        // before the second request, so all three calls are answered. In row 2 the stray frame
        // comes 300 after the first reply while the second reply is held 1500. The stray is then
        // the only answer to request 2, and that call fails with TPEPROTO.
        QTest::newRow("sent with the reply") << QStringList{"--stray", "CBG435#1=0"} << true;
        QTest::newRow("arriving after the next request")
            << QStringList{"--stray", "CBG435#1=300", "--delay", "CBG435#2=1500"} << false;
    }
    void strayFrame()
    {
        QFETCH(QStringList, rules);
        QFETCH(bool, secondAnswered);
        TTMAX t;
        QVERIFY(ready(t, rules));
        // The buffer is not emptied between the calls: emptying it ends the connection.
        for (int call = 1; call <= 3; ++call) {
            QCOMPARE(t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04")), 0);
            const bool answered = t.Call(QStringLiteral("CBG435"));
            // "stale1" is the STR101 value the stray frame carries, per the failure text; it must
            // never be read back after any call.
            QVERIFY2(t.GetStr(QStringLiteral("STR101"), 0) != QStringLiteral("stale1"), "the stray frame was taken");
            if (call == 2 && !secondAnswered) {
                QVERIFY(!answered);
                QCOMPARE(gettperrno(), int(TPEPROTO));
                // The refused frame is not taken into the buffer; the request is still there.
                QCOMPARE(t.GetStr(QStringLiteral("STR100"), 0), QStringLiteral("S04"));  // no reply taken
                continue;
            }
            QVERIFY2(answered, qPrintable(QStringLiteral("call %1: %2").arg(call).arg(t.ErrorText)));
            QCOMPARE(t.Occurrences(QStringLiteral("STR101")), 2);
            QCOMPARE(t.GetStr(QStringLiteral("STR101"), 0), QStringLiteral("BR1"));
        }
        // Each of the three calls sent its own request.
        QCOMPARE(server.requests().size(), 3);
        t.FreeBuf();
    }

    // A reply whose values do not fit their fields' types is a protocol error; nothing of it is taken, and the next
    // call gets its own reply. The last row holds the edges that do fit.
    void malformedReplies_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("taken");
        // Each refused row holds one value its field's type cannot hold. These are doubles out of
        // range or underflowing to 0, an integer past 32 bits, bytes that are not valid UTF-8, and
        // an embedded NUL.
        QTest::newRow("DBL 1e400") << QByteArray(R"([["STR101", "a"], ["DBL103", 1e400]])") << false;
        QTest::newRow("DBL -1e999") << QByteArray(R"([["DBL103", -1e999]])") << false;
        QTest::newRow("DBL underflowing to 0") << QByteArray(R"([["DBL103", 1e-400]])") << false;
        QTest::newRow("INT 1e400") << QByteArray(R"([["INT102", 1e400]])") << false;
        QTest::newRow("STR with a byte that is no UTF-8") << QByteArray("[[\"STR101\", \"ab\xff\"]]") << false;
        QTest::newRow("STR with an overlong sequence") << QByteArray("[[\"STR101\", \"\xc0\xaf\"]]") << false;
        QTest::newRow("STR with an encoded surrogate") << QByteArray("[[\"STR101\", \"\xed\xa0\x80\"]]") << false;
        QTest::newRow("STR with a cut sequence") << QByteArray("[[\"STR101\", \"\xea\xb0\"]]") << false;
        QTest::newRow("STR with \\u0000") << QByteArray(R"([["STR101", "a\u0000b"]])") << false;
        // A lone surrogate written as an escape is taken and read as U+FFFD, unlike the encoded
        // surrogate bytes above. The numeric edges are the largest double, the smallest negative
        // subnormal and INT32_MIN.
        QTest::newRow("values that fit")
            << QByteArray("[[\"STR101\", \"\xea\xb0\x80\\u0001\\ud800\"], [\"DBL103\", 1.7976931348623157e308], "
                          "[\"DBL104\", -4.9e-324], [\"INT102\", -2147483648]]")
            << true;
    }
    void malformedReplies()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, taken);
        QTemporaryDir fx;
        // The fields file lives in its own temporary directory; the --raw rule makes the double
        // answer RAW01 with these fields as the reply.
        const QString raw = fx.filePath(QStringLiteral("fields.json"));
        TestSupport::writeFile(raw, fields);
        TTMAX t;
        QVERIFY(ready(t, {"--raw", "RAW01=" + raw}));
        QCOMPARE(t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04")), 0);
        // Call returns true only for the row whose values all fit.
        QCOMPARE(t.Call(QStringLiteral("RAW01")), taken);
        if (taken) {
            // The U+0001 control character is kept and the escaped lone surrogate becomes U+FFFD.
            QCOMPARE(t.GetStr(QStringLiteral("STR101"), 0), QStringLiteral("가\u0001\uFFFD"));
            QCOMPARE(t.GetDbl(QStringLiteral("DBL103"), 0), 1.7976931348623157e308);
            // Only the sign is checked for the subnormal value.
            QVERIFY(t.GetDbl(QStringLiteral("DBL104"), 0) < 0);
            QCOMPARE(t.GetInt(QStringLiteral("INT102"), 0), int(INT32_MIN));
        } else {
            QCOMPARE(gettperrno(), int(TPEPROTO));
            QVERIFY2(t.ErrorText.startsWith(QStringLiteral("서버의 응답을 읽을 수 없습니다.")), qPrintable(t.ErrorText));
            // The request is still in the buffer, with no field of the reply added.
            QCOMPARE(t.GetStr(QStringLiteral("STR100"), 0), QStringLiteral("S04"));  // no reply taken
            QCOMPARE(t.Occurrences(QStringLiteral("DBL103")), 0);
        }
        // Whatever the outcome above, a normal call afterwards must be answered with the fixture's
        // reply.
        t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04"));
        QVERIFY2(t.Call(QStringLiteral("CBG435")), qPrintable(t.ErrorText));
        QCOMPARE(t.GetStr(QStringLiteral("STR101"), 0), QStringLiteral("BR1"));
        t.FreeBuf();
    }

    void unreachableServerFailsTheCall()
    {
        // The entry points at a port nothing listens on.
        CentralServerDouble::writeEnv(envPath(), {QStringLiteral("DIZIZIZ2")}, CentralServerDouble::closedPort());
        TTMAX t;
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        t.Connect();
        QVERIFY(t.IsActive());  // the environment loads without the server
        QVERIFY(t.AllocBuf(4096));
        QVERIFY(!t.Call(QStringLiteral("CBG435")));
        // Only the call reaches for the server, so the failure shows up there as TPENOREADY with
        // the cannot-connect text.
        QCOMPARE(gettperrno(), int(TPENOREADY));
        QVERIFY(t.ErrorText.startsWith(QStringLiteral("서버에 연결할 수 없습니다.")));
        t.FreeBuf();
    }

    // A reply larger than the station's bound is refused before it is read, with a message naming the bound;
    // under the bound every row of it reads back, the last as well as the first.
    void replySizeIsBounded_data()
    {
        QTest::addColumn<int>("limitMiB");
        QTest::addColumn<bool>("taken");
        // The reply built below is about 1.5 MiB, so a bound of 1 MiB refuses it and a bound of 4
        // MiB takes it.
        QTest::newRow("over the bound") << 1 << false;
        QTest::newRow("under the bound") << 4 << true;
    }
    void replySizeIsBounded()
    {
        QFETCH(int, limitMiB);
        QFETCH(bool, taken);
        QTemporaryDir fx;
        const int rows = 12000;  // about 1.5 MiB on the wire
        QByteArray json = "{\"replies\": [{\"rows\": [";
        for (int i = 0; i < rows; ++i) {
            const QByteArray n = QByteArray::number(i);
            // A comma goes before every row but the first.
            json += i ? "," : "";
            // Each STR101 holds JSON escapes for a quote, a backslash and U+0001 between Korean
            // text, so the reading side must decode them. INT102 is i and DBL103 is i + 0.5, which
            // makes every row checkable by its index.
            json += "{\"STR101\": \"" + QStringLiteral("행").toUtf8() + n + " \\\"q\\\" \\\\ \\u0001" + QStringLiteral("중간").toUtf8()
                    + "\", \"INT102\": " + n + ", \"DBL103\": " + n + ".5, \"STR104\": \"" + QByteArray(60, 'a') + "\"}";
        }
        json += "]}]}";
        TestSupport::writeFile(fx.filePath("BIG01.json"), json);
        // The fixture directory is the one holding BIG01.json, so BIG01 is answered from that
        // file.
        QVERIFY(server.startForStation(fx.path(), envPath()));
        QFile env(envPath());
        QVERIFY(env.open(QIODevice::Append));
        // Appends a second [DIZIZIZ2] header holding only TMAX_MAX_REPLY after the entry the
        // double wrote; the outcomes below show that the bound is read from it.
        env.write("[DIZIZIZ2]\nTMAX_MAX_REPLY=" + QByteArray::number(limitMiB) + "\n");
        env.close();
        TTMAX t;
        t.SetFileName(envPath());
        t.SetServer(QStringLiteral("DIZIZIZ2"));
        t.Connect();
        QVERIFY(t.IsActive() && t.AllocBuf(4096));
        QCOMPARE(t.PutStr("STR001", "x"), 0);
        QCOMPARE(t.Call(QStringLiteral("BIG01")), taken);
        if (!taken) {
            // TPELIMIT, and the message must name the bound, its key and the service.
            QCOMPARE(gettperrno(), int(TPELIMIT));
            QVERIFY2(t.ErrorText.contains(QStringLiteral("한도")) && t.ErrorText.contains("TMAX_MAX_REPLY")
                         && t.ErrorText.contains("BIG01"),
                     qPrintable(t.ErrorText));
            return;
        }
        QCOMPARE(t.Occurrences("STR101"), rows);
        // The first rows, the middle one and the last must all read back, so no part of the long
        // reply is lost.
        for (int i : {0, 1, rows / 2, rows - 1}) {
            QCOMPARE(t.GetStr("STR101", i), QStringLiteral("행%1 \"q\" \\ \u0001중간").arg(i));
            QCOMPARE(t.GetInt("INT102", i), i);
            QCOMPARE(t.GetDbl("DBL103", i), i + 0.5);
        }
        // rows is one past the last index and reads back as an empty string.
        QCOMPARE(t.GetStr("STR101", rows), QString());
    }
};

QTEST_MAIN(TestTmax)
#include "tst_tmax.moc"
