// The scale: frames, the surplus screens' variant, assembly, and a station's weight over a real pseudo-terminal.
#include "PtyPair.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/StationDevices.h"
#include "platform/SerialPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
// Builds one scale line from its parts. The default tail gives the 22-byte frame the strict rows
// expect: "ST" (2) + "," (1) + "GS" (2) + ",   " (4) + sign (1) + a 7-character value + " kg\r\n"
// (5). Changing the value's width or the tail is how the rows below make frames of the wrong
// length.
QByteArray frame(const char *state, const char *kind, char sign, const char *value, const char *tail = " kg\r\n")
{
    return QByteArray(state) + ',' + kind + ",   " + sign + value + tail;
}
}

// Drives the scale code without a screen: the two frame parsers, the byte assembler, the general
// station's tag decision, the port settings read from Kalvor.ini, and TStationScale over a
// pseudo-terminal.
class TestScale : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        // Every test starts without a Kalvor.ini in the shared temporary folder, so a row that
        // writes none sees the missing-file case and not a file left by an earlier test.
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
    }
    void cleanup() { SetProgramDir(QString()); }

    // The strict parser takes only states ST or US, kinds GS or NT, exactly 22 bytes and the
    // lower-case " kg\r\n" tail. Digits past the gram are cut, never rounded: "4.99999" gives
    // 4.999.
    void strictFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty weight stands for a dropped frame, because strictFrames turns an empty result
        // into an empty string before comparing.
        QTest::addColumn<QString>("weight");  // empty: dropped
        const QByteArray good = frame("ST", "GS", '+', "0012.34");
        QCOMPARE(good.size(), 22);
        QTest::newRow("stable gross") << good << "12.34";
        QTest::newRow("unstable taken") << frame("US", "GS", '+', "0012.34") << "12.34";
        QTest::newRow("net taken") << frame("ST", "NT", '+', "0005.20") << "5.20";
        QTest::newRow("negative") << frame("ST", "GS", '-', "0001.50") << "-1.50";
        QTest::newRow("blank sign") << frame("ST", "GS", ' ', "0001.50") << "1.50";
        QTest::newRow("kept to the gram") << frame("ST", "GS", '+', "012.996") << "12.996";
        QTest::newRow("no rounding") << frame("ST", "GS", '+', "012.345") << "12.345";
        // "12.3449" is still seven characters, so the frame keeps 22 bytes. Only the fourth
        // decimal is dropped, giving 12.344.
        QTest::newRow("past the gram dropped") << frame("ST", "GS", '+', "12.3449") << "12.344";
        QTest::newRow("past the gram never rounds up") << frame("ST", "GS", '+', "4.99999") << "4.999";
        QTest::newRow("other state") << frame("OL", "GS", '+', "0012.34") << "";
        QTest::newRow("other kind") << frame("ST", "TR", '+', "0012.34") << "";
        QTest::newRow("no kg") << frame("ST", "GS", '+', "0012.34", " KG\r\n") << "";
        QTest::newRow("no CR") << frame("ST", "GS", '+', "0012.34", " kg \n") << "";
        // Dropping the space before "kg" makes 21 bytes and adding one makes 23. Both are refused
        // even though the rest of the frame is good.
        QTest::newRow("21 characters") << frame("ST", "GS", '+', "0012.34", "kg\r\n") << "";
        QTest::newRow("23 characters") << frame("ST", "GS", '+', "0012.34", "  kg\r\n") << "";
        QTest::newRow("value not a number") << frame("ST", "GS", '+', "00a2.34") << "";
    }
    void strictFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, weight);
        const auto w = ScaleFrame(bytes);
        // ScaleFrame gives an empty result for a refused frame. The weight is compared as an exact
        // string, so 12.340 and 12.34 would not both pass.
        QCOMPARE(w ? w->toExactString() : QString(), weight);
    }

    // The surplus variant has three outcomes. Taken carries a weight. Failed is a wrong state,
    // which the row name says shows zero. Ignored is a wrong length or a value that is not a
    // number, which changes nothing. Neither the kind nor the tail is checked here.
    void surplusFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("weight");
        QTest::newRow("taken") << frame("ST", "GS", '+', "0012.34") << int(SurplusFrame::Taken) << "12.34";
        QTest::newRow("kept to the gram, past it dropped")
            << frame("ST", "GS", '+', "12.3449") << int(SurplusFrame::Taken) << "12.344";
        QTest::newRow("kg and CR LF not tested")
            << frame("US", "NT", '+', "0012.34", "xxxxx") << int(SurplusFrame::Taken) << "12.34";
        QTest::newRow("wrong state shows zero") << frame("OL", "GS", '+', "0012.34") << int(SurplusFrame::Failed) << "";
        // The 23-byte frame is only Ignored, while the wrong state with the right length is
        // Failed. So the length is what separates the two refusals.
        QTest::newRow("23 bytes ignored") << frame("ST", "GS", '+', "0012.34", "  kg\r\n") << int(SurplusFrame::Ignored)
                                          << "";
        QTest::newRow("value not a number changes nothing")
            << frame("ST", "GS", '+', "00a2.34") << int(SurplusFrame::Ignored) << "";
    }
    void surplusFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, weight);
        const SurplusFrame f = ScaleFrameSurplus(bytes);
        QCOMPARE(int(f.kind), kind);
        // Failed and Ignored carry no weight worth comparing, so only a Taken frame has its weight
        // checked.
        if (kind == SurplusFrame::Taken)
            QCOMPARE(f.weight.toExactString(), weight);
    }

    // feed takes the new bytes together with the count reported by the receive event. The count,
    // not the data size, decides the burst and overflow rules below.
    void assembly()
    {
        const QByteArray good = frame("ST", "GS", '+', "0012.34");
        ScaleAssembler a;
        // Split over two receive events.
        QVERIFY(a.feed(good.left(10), 10).isEmpty());
        // 10 bytes and then 12 bytes complete the 22-byte frame. Only the second call returns it.
        QCOMPARE(a.feed(good.mid(10), 12), QList<QByteArray>{good});
        // A burst of more than 22 bytes in one event is dropped whole; the buffer keeps what it had.
        QVERIFY(a.feed(good.left(5), 5).isEmpty());
        // A 30-byte event is over the 22-byte limit and is thrown away whole. The 5 bytes buffered
        // before it stay, so the count is 5, not 0 or 35.
        QVERIFY(a.feed(QByteArray(30, 'x'), 30).isEmpty());
        QCOMPARE(a.count(), 5);
        // More than 1023 waiting clears the buffer.
        QVERIFY(a.feed(QByteArray(), 2000).isEmpty());
        QCOMPARE(a.count(), 0);
        // The surplus screens take longer reads.
        ScaleAssembler s(true);
        // Built with true, the assembler accepts a 44-byte event and splits it into two complete
        // frames in order.
        QCOMPARE(s.feed(good + good, 44), (QList<QByteArray>{good, good}));
    }

    // The third argument is the tag just read, here Tag "1859000000007". The rows show the field
    // compared after trimming spaces, and a class code of one space counted as nothing loaded.
    // With a loaded carcass, a different tag asks before loading.
    void generalStationTagReaction_data()
    {
        QTest::addColumn<QString>("classCd");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("action");
        QTest::newRow("loaded, same tag") << "002012345678" << " 1859000000007 " << int(TagAction::Ignore);
        QTest::newRow("loaded, other tag asks") << "002012345678" << "1859000000008" << int(TagAction::AskThenLoad);
        QTest::newRow("nothing loaded, same tag") << " " << "1859000000007" << int(TagAction::Ignore);
        QTest::newRow("nothing loaded, other tag loads") << "" << "" << int(TagAction::Load);
    }
    void generalStationTagReaction()
    {
        QFETCH(QString, classCd);
        QFETCH(QString, field);
        QFETCH(int, action);
        QCOMPARE(int(GeneralStationTagAction(classCd, field, "1859000000007")), action);
    }

    // In Net mode the tare label is subtracted: 12.34 − 0.50 = 11.84. An unstable net frame is
    // also taken: 20.00 − 0.50 = 19.50. The port is found through the name COM2 in [DEVICES].
    void stationShowsWeightFromDevice()
    {
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               "[DEVICES]\nCOM2=" + pty.programEnd().toUtf8()
                                   + "\n[Weight ComPort]\nPort=COM2\nSpeed=9600\nData Bit=8\nParity Bit=NONE\nStop Bit=1\n");
        QLineEdit edtWt;
        QLabel tare(QStringLiteral("0.50"));
        TStationScale scale(&edtWt, TStationScale::Net);
        scale.PeeWet_Panel = &tare;
        scale.WtPortSetting();
        QVERIFY2(scale.ComPortWt->Connected(), qPrintable(scale.ComPortWt->LastError()));
        // A port that opens with valid settings raises no dialog.
        QVERIFY(DialogScript::shown().isEmpty());
        QVERIFY(pty.write(frame("ST", "GS", '+', "0012.34")));
        QTRY_COMPARE(edtWt.text(), QStringLiteral("11.84"));
        QVERIFY(pty.write(frame("US", "NT", '+', "0020.00")));
        QTRY_COMPARE(edtWt.text(), QStringLiteral("19.50"));
        // The net weight is cut to 0.01 kg, never rounded up; the signal carries it to the gram.
        QList<qint64> taken;
        // The connection is made after the first two frames, so the list receives only the third
        // frame's weight.
        connect(&scale, &TStationScale::weightTaken, this, [&taken](Weight w) { taken << w.grams(); });
        QVERIFY(pty.write(frame("ST", "GS", '+', "020.996")));
        // 20.996 − 0.50 = 20.496 kg. The field cuts it to 20.49, while the signal keeps 20496
        // grams.
        QTRY_COMPARE(edtWt.text(), QStringLiteral("20.49"));
        QCOMPARE(taken, QList<qint64>{20496});
    }

    // Without a [Weight ComPort] section the scale falls back to COM1, so the [DEVICES] mapping
    // for COM1 alone is enough to connect.
    void vanishedDeviceClosesThePort()
    {
        auto pty = std::make_unique<TestSupport::PtyPair>();
        QVERIFY2(pty->ok(), qPrintable(pty->error()));
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), "[DEVICES]\nCOM1=" + pty->programEnd().toUtf8() + "\n");
        QLineEdit edtWt;
        TStationScale scale(&edtWt, TStationScale::Gross);
        scale.WtPortSetting();
        QVERIFY(scale.ComPortWt->Connected());
        QSignalSpy lost(scale.ComPortWt, &SerialPort::Lost);
        pty.reset();  // socat ends: the device is gone
        // When the far end of the pseudo-terminal goes away, the port closes by itself and Lost is
        // emitted once.
        QTRY_VERIFY(!scale.ComPortWt->Connected());
        QCOMPARE(lost.size(), 1);
    }

    // Values outside the accepted lists fall back to COM1, 9600 and one stop bit.
    // ReadScalePortSettings still returns true in those rows.
    void portSettings_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("stop");
        QTest::newRow("listed values") << QByteArray("Port=COM3\nSpeed=19200\nStop Bit=2\nParity Bit=EVEN\n") << "COM3"
                                       << 19200 << "2";
        QTest::newRow("115200 not a scale speed") << QByteArray("Speed=115200\n") << "COM1" << 9600 << "1";
        QTest::newRow("lower-case port not recognised") << QByteArray("Port=com2\n") << "COM1" << 9600 << "1";
        QTest::newRow("COM5 not listed") << QByteArray("Port=COM5\n") << "COM1" << 9600 << "1";
    }
    void portSettings()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, port);
        QFETCH(int, speed);
        QFETCH(QString, stop);
        // Only the [Weight ComPort] section is written. No device mapping is needed to read the
        // settings.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), "[Weight ComPort]\n" + section);
        SerialPort p;
        QVERIFY(ReadScalePortSettings(p, dir.filePath("Kalvor.ini")));
        QCOMPARE(p.Port, port);
        QCOMPARE(p.BaudRate, speed);
        QCOMPARE(p.StopBits, stop);
    }

    // Each row gives the first dialog line after WtPortSetting, or an empty string when none is
    // shown, and whether the port connected. Speeds 14400 and 128000 open the pseudo-terminal with
    // no message.
    void portSetupMessages_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("connected");
        QTest::newRow("no Kalvor.ini") << QByteArray() << "통신 설정을 먼저 하십시요!" << false;
        QTest::newRow("1.5 stop bits refused, never set otherwise")
            << QByteArray("Stop Bit=1.5\n") << "저울 Com Port를 확인하십시요!" << false;
        QTest::newRow("custom speed 14400") << QByteArray("Speed=14400\n") << "" << true;
        QTest::newRow("custom speed 128000") << QByteArray("Speed=128000\n") << "" << true;
    }
    void portSetupMessages()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, line);
        QFETCH(bool, connected);
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        // An empty row writes no file at all. Together with init removing it, this gives the "no
        // Kalvor.ini" message.
        if (!ini.isEmpty())
            TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                                   "[DEVICES]\nCOM1=" + pty.programEnd().toUtf8() + "\n[Weight ComPort]\n" + ini);
        QLineEdit edtWt;
        TStationScale scale(&edtWt, TStationScale::Gross);
        scale.WtPortSetting();
        QCOMPARE(scale.ComPortWt->Connected(), connected);
        QCOMPARE(DialogScript::shownLines().value(0), line);
        // In Gross mode the frame's value reaches the field unchanged, which proves the port that
        // opened is reading.
        if (connected) {
            QVERIFY(pty.write(frame("ST", "GS", '+', "0001.25")));
            QTRY_COMPARE(edtWt.text(), QStringLiteral("1.25"));
        }
    }
};

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
