// The tag reader: frames and TAG numbers, keypad completion, the port over a real pseudo-terminal pair.
#include "PtyPair.h"
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/RfidTag.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// "1859000000007" as the reader sends it: two hexadecimal digits per character.
const QByteArray TagHex = "31383539303030303030303037";
}

// Every test runs with the program directory set to a temporary directory, so SerialDeviceFor and
// TagPortSetting read a Kalvor.ini the test wrote, or none.
class TestRfid : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    void writeIni(const QByteArray &text) { TestSupport::writeFile(dir.filePath("Kalvor.ini"), text); }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        QVERIFY(dir.isValid());
        // Removed so that a file written by an earlier test cannot leak into this one.
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
        // The level the start command sends, seen as ">x p 10" below.
        RfidLevel = "10";
    }
    // Restores the default program directory once the test is done.
    void cleanup() { SetProgramDir(QString()); }

    void hexToTag_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("tag");
        QTest::newRow("digits") << QString(TagHex) << "1859000000007";
        QTest::newRow("other digits") << "30313233343536373839303132" << "0123456789012";
        // A tag needs exactly 26 hex digits, two per character, for 13 characters; 25 or 27 gives
        // an empty tag.
        QTest::newRow("25 characters") << QString(TagHex.left(25)) << "";
        QTest::newRow("27 characters") << QString(TagHex + "3") << "";
        QTest::newRow("not hexadecimal") << QString("3G" + TagHex.mid(2)) << "";
        // '+' or a blank inside a pair is refused, even though lenient number parsing would accept
        // either.
        QTest::newRow("sign in a pair") << QString("+1" + TagHex.mid(2)) << "";
        QTest::newRow("blank in a pair") << QString(" 1" + TagHex.mid(2)) << "";
    }
    void hexToTag()
    {
        QFETCH(QString, hex);
        QFETCH(QString, tag);
        QCOMPARE(RfidHexToTag(hex), tag);
    }

    void frames_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("tags");
        // A frame starts with ">1T3800", carries the 26 hex digits and ends at CR; the LF after it
        // is ignored.
        QTest::newRow("one chunk") << QList<QByteArray>{">1T3800" + TagHex + "\r\n"} << QStringList{"1859000000007"};
        QTest::newRow("marker cut in two, CR in a third")
            << QList<QByteArray>{">1T3", "800" + TagHex, "\r"} << QStringList{"1859000000007"};
        // The escape colour sequences and the inserted "20" padding pairs are stripped before the
        // hex digits are read.
        QTest::newRow("padding 20 and colour codes removed")
            << QList<QByteArray>{"\x1b[0m>1T380020" + TagHex.left(10) + "20", TagHex.mid(10) + "[0m\r\n"}
            << QStringList{"1859000000007"};
        QTest::newRow("no marker dropped") << QList<QByteArray>{">1T3900" + TagHex + "\r"} << QStringList{};
        QTest::newRow("short frame dropped") << QList<QByteArray>{">1T3800" + TagHex.left(24) + "\r"} << QStringList{};
        // "XY" stays in the buffer and is joined to the next chunk, so the second frame no longer
        // begins with the marker and is dropped.
        QTest::newRow("text after CR belongs to the frame just ended")
            << QList<QByteArray>{">1T3800" + TagHex + "\rXY", ">1T3800" + TagHex + "\r"}
            << QStringList{"1859000000007"};
        QTest::newRow("two frames one after the other")
            << QList<QByteArray>{">1T3800" + TagHex + "\r", ">1T380030313233343536373839303132\r"}
            << QStringList{"1859000000007", "0123456789012"};
        QTest::newRow("garbage before a frame is dropped with it")
            << QList<QByteArray>{"noise\r", ">1T3800" + TagHex + "\r"} << QStringList{"1859000000007"};
        // A line that never ends is not kept whole; a frame begun after it still reads.
        QTest::newRow("endless line without CR")
            << QList<QByteArray>{QByteArray(3000, 'x'), QByteArray(3000, 'y'), QByteArray(100000, 'z'),
                                 QByteArray(5000, 'w') + ">1T38", "00" + TagHex + "\r"}
            << QStringList{"1859000000007"};
    }
    void frames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, tags);
        QStringList got;
        for (const QByteArray &c : chunks) {
            // True means the chunk was taken rather than refused as busy.
            QVERIFY(RfidReceive(c, [&got](const QString &t) { got << t; }));
            QVERIFY(RfidRxBuffer.size() <= RfidRxLimit);
        }
        QCOMPARE(got, tags);
        // The busy flag is clear again once every reaction has returned.
        QVERIFY(!RfidRxBusy);
    }

    void busyFlagHoldsTheNextRead()
    {
        QStringList got;
        bool secondTaken = true;
        RfidReceive(">1T3800" + TagHex + "\r", [&](const QString &t) {
            got << t;
            // A reaction still showing its message: the next frame is not read.
            secondTaken = RfidReceive(">1T380030313233343536373839303132\r", [&](const QString &t2) { got << t2; });
        });
        QVERIFY(!secondTaken);
        QCOMPARE(got, QStringList{"1859000000007"});
        QVERIFY(!RfidRxBusy);
        // The refused frame leaves nothing behind in the buffer.
        QVERIFY(RfidRxBuffer.isEmpty());
    }

    void keypadCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tag");
        QTest::newRow("one digit") << "7" << "1859000000007";
        // The typed digits replace the tail of a 13-character template beginning with 1859. For
        // 1234, nine template characters, "185900000", are kept.
        QTest::newRow("four digits follow nine of the template") << "1234" << "1859000001234";
        // Eight digits keep the five template characters "18590"; eight is the most accepted.
        QTest::newRow("eight digits keep five") << "12345678" << "1859012345678";
        QTest::newRow("blanks trimmed") << " 42 " << "1859000000042";
        QTest::newRow("nine refused") << "123456789" << "";
        QTest::newRow("thirteen refused") << "1859000000007" << "";
        QTest::newRow("not digits refused") << "12.5" << "";
        QTest::newRow("empty refused") << "" << "";
    }
    void keypadCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tag);
        QString refusal;
        QCOMPARE(CompleteTagText(typed, &refusal), tag);
        // A refusal text is set exactly when no tag comes back.
        QCOMPARE(refusal.isEmpty(), !tag.isEmpty());
    }

    void keypadFieldRefusalEmptiesIt()
    {
        QLineEdit field;
        // The scripted answer stands in for what the keypad dialog returns.
        DialogScript::answer("1234");
        CompleteTagNo(&field);
        QCOMPARE(field.text(), QStringLiteral("1859000001234"));
        DialogScript::clearShown();
        DialogScript::answer("123456789");
        CompleteTagNo(&field);
        // A refused entry empties the field after showing the refusal message.
        QCOMPARE(field.text(), QString());
        QCOMPARE(DialogScript::shown().size(), 2);  // keypad, then the refusal
        QCOMPARE(DialogScript::shown().at(1).lines.value(0), QStringLiteral("TAG번호는 8자리까지 입력하십시오."));
        // A cancelled keypad leaves whatever the field already held.
        DialogScript::answer("Cancel");
        field.setText("kept");
        CompleteTagNo(&field);
        QCOMPARE(field.text(), QStringLiteral("kept"));
    }

    void deviceMapping_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        // With no ini, COMn maps to /dev/ttyS(n-1): COM1 to ttyS0, COM4 to ttyS3.
        QTest::newRow("COM1 default") << QByteArray() << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM4 default") << QByteArray() << "COM4" << "/dev/ttyS3";
        QTest::newRow("station override")
            << QByteArray("[DEVICES]\nCOM2=/dev/ttyUSB0\n") << "COM2" << "/dev/ttyUSB0";
        // An override in [DEVICES] changes only the port it names.
        QTest::newRow("override of another port") << QByteArray("[DEVICES]\nCOM2=/dev/ttyUSB0\n") << "COM1"
                                                   << "/dev/ttyS0";
    }
    void deviceMapping()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, port);
        QFETCH(QString, device);
        if (!ini.isEmpty())
            writeIni(ini);
        QCOMPARE(SerialDeviceFor(port), device);
    }

    void startAndStopCommandsByteForByte()
    {
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        // COM2 is sent to the program end of the pseudo-terminal, with 9600 baud, 8 data bits, no
        // parity and 1 stop bit.
        writeIni("[DEVICES]\nCOM2=" + pty.programEnd().toUtf8()
                 + "\n[RFID ComPort]\nPort=COM2\nSpeed=9600\nData Bit=8\nParity Bit=NONE\nStop Bit=1\n");
        SerialPort port;
        // Set beforehand to show that opening the port clears a leftover busy flag.
        RfidRxBusy = true;
        TagPortSetting(port);
        QVERIFY(port.Connected());
        QVERIFY(!RfidRxBusy);
        // A successful open shows no dialog.
        QCOMPARE(DialogScript::shown().size(), 0);
        const QByteArray start = ">x c 1\r>x b 1\r>x p 10\r>e\r";
        // The start commands reach the reader end byte for byte, in this order.
        QCOMPARE(pty.read(start.size()), start);
        QVERIFY(RfidStop(port));
        QCOMPARE(pty.read(4), QByteArray("\x3E\x33\x0D\x0A"));
        // A frame from the reader arrives as a receive event on this thread.
        QStringList got;
        // Each receive signal hands the waiting bytes to RfidPortRxChar, which calls the lambda
        // once per complete tag.
        connect(&port, &SerialPort::RxChar, this, [&] { RfidPortRxChar(port, [&](const QString &t) { got << t; }); });
        QVERIFY(pty.write(">1T3800" + TagHex + "\r\n"));
        // Waits while the event loop delivers the reader's bytes.
        QTRY_COMPARE(got, QStringList{"1859000000007"});
    }

    // A tag read while a save whose commit's answer was lost is being settled (the wait box runs the event loop)
    // waits in the port until that is settled: its own save then begins as ever.
    void aTagReadWaitsWhileALostSaveIsSettled()
    {
        // Runs on SQLite only, whatever the engine row.
        TestSupport::ScopedDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        writeIni("[DEVICES]\nCOM2=" + pty.programEnd().toUtf8()
                 + "\n[RFID ComPort]\nPort=COM2\nSpeed=9600\nData Bit=8\nParity Bit=NONE\nStop Bit=1\n");
        SerialPort port;
        TagPortSetting(port);
        QVERIFY(port.Connected());
        // The start commands are read off so that they do not mix with what follows.
        pty.read(int(QByteArray(">x c 1\r>x b 1\r>x p 10\r>e\r").size()));
        QStringList got;
        bool readWhileSettling = false;
        QString begun;
        connect(&port, &SerialPort::RxChar, this, [&] {
            RfidPortRxChar(port, [&](const QString &t) {
                got << t;
                // Records whether any tag was delivered while a lost save was still being settled;
                // the test expects never.
                readWhileSettling = readWhileSettling || Db::settlingLostSave();
                DbTransaction b;
                QString err;
                // The reaction starts its own transaction, and begun holds "begun" or the error
                // text.
                begun = b.begin(&err) ? QStringLiteral("begun") : err;
            });
        });
        bool written = false;
        // Called while the lost commit is settled. It sends the frame once, then lets the event
        // loop run for 400 ms, giving the port a chance to deliver the frame too early.
        Db::setDatabaseWait([&](const QString &) {
            if (!written)
                written = pty.write(">1T3800" + TagHex + "\r\n");
            QTest::qWait(400);
        });
        {
            DbTransaction a;
            QVERIFY(a.begin());
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('A1', 'first')"));
            // The commit's answer is lost and the next two opens are refused; written being true
            // afterwards shows the wait hook ran during the commit.
            Db::armCommitFault(Db::CommitFault::AnswerLost);
            Db::refuseNextOpens(2);
            QVERIFY(a.commit());
        }
        // Cleared so that no later wait writes to the pty.
        Db::setDatabaseWait({});
        QVERIFY(written);
        QVERIFY(got.isEmpty());  // nothing read during the wait
        // The frame held in the port is read once settling ends.
        QTRY_COMPARE(got, QStringList{"1859000000007"});
        QVERIFY(!readWhileSettling);
        QCOMPARE(begun, QStringLiteral("begun"));
    }

    void portSettingFailures_data()
    {
        QTest::addColumn<bool>("withIni");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("lines");
        // Without Kalvor.ini the setup message is shown.
        QTest::newRow("no Kalvor.ini") << false << QByteArray() << QStringList{"통신 설정을 먼저 하십시요!"};
        QTest::newRow("1.5 stop bits cannot be set")
            << true << QByteArray("Stop Bit=1.5\n") << QStringList{"RFID 통신포트를 확인하십시요!"};
        // COM3 points at a path that does not exist in the temporary directory.
        QTest::newRow("device missing") << true << QByteArray("Port=COM3\n") << QStringList{"RFID 통신포트를 확인하십시요!"};
    }
    void portSettingFailures()
    {
        QFETCH(bool, withIni);
        QFETCH(QByteArray, section);
        QFETCH(QStringList, lines);
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        if (withIni)
            writeIni("[DEVICES]\nCOM1=" + pty.programEnd().toUtf8() + "\nCOM3=" + dir.filePath("none").toUtf8()
                     + "\n[RFID ComPort]\n" + section);
        SerialPort port;
        TagPortSetting(port);
        QVERIFY(!port.Connected());
        const QList<ShownDialog> shown = DialogScript::shown();
        QVERIFY(!shown.isEmpty());
        // The last dialog is the one that tells the user what to check.
        QCOMPARE(shown.last().lines.value(0), lines.value(0));
        if (withIni) {
            // That message's first line is shown in red.
            QCOMPARE(shown.last().colors.value(0), QColor(Qt::red));
            QCOMPARE(shown.first().kind, QStringLiteral("PlainMessage"));  // the port's own error text first
            QVERIFY(!shown.first().title.isEmpty());
        }
    }
};

QTEST_MAIN(TestRfid)
#include "tst_rfid.moc"
