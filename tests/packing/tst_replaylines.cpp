// Reading a replay file: which lines are codes, in UTF-8 and in the old code page, and lines the scan field could
// not take as they stand.
#include "packing/ReplayLines.h"
#include "platform/TextCodec.h"

#include <QtTest>

class TestReplayLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("codes");
        const QByteArray a = "202401010001310611300100";  // 24 characters
        const QByteArray b = "202401010002310611300200";
        const QByteArray heading = TextCodec::toCp949(QStringLiteral("바코드 목록"));
        QTest::newRow("UTF-8, heading, blanks, other lengths")
            << QByteArray("바코드 목록\r\n\r\n" + a + "\r\n  " + b + "  \r\n" + a.left(23) + "\n" + a + "5\n" + a)
            << QStringList{a, "  " + b + "  ", a};
        QTest::newRow("old code page") << QByteArray(heading + "\r\n" + a + "\r\n" + b) << QStringList{a, b};
        QTest::newRow("NUL inside a line") << QByteArray(a + "\n" + a.left(10) + '\0' + a.mid(11) + "\n" + b)
                                           << QStringList{a, b};
        QTest::newRow("NUL at the end of a line") << QByteArray(a.left(23) + '\0' + "\r\n" + b) << QStringList{b};
        QTest::newRow("NUL in a 25-character line") << QByteArray(a.left(12) + '\0' + a.mid(12) + "\n" + b)
                                                    << QStringList{b};
        QTest::newRow("other control characters")
            << QByteArray(a.left(23) + "\x1b\n" + a.left(11) + "\t" + a.mid(12) + "\n" + b) << QStringList{b};
        QTest::newRow("undecodable byte, old code page")
            << QByteArray(heading + "\n" + a.left(23) + "\xb0\n" + a.left(23) + "\x80\n" + a.left(23) + "\xff\n" + b)
            << QStringList{b};
        QTest::newRow("beyond the basic plane") << QByteArray(a.left(22) + "\xf0\x9f\x90\x84\n" + b) << QStringList{b};
        QTest::newRow("blanks in front, within 50 characters")
            << QByteArray(QByteArray(20, ' ') + a + QByteArray(20, ' ')) << QStringList{QString(20, ' ') + a + "      "};
        QTest::newRow("blanks in front, beyond 50 characters")
            << QByteArray(QByteArray(30, ' ') + a + "\n" + b) << QStringList{QString(26, ' ') + a, b};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
    }
    void lines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, codes);
        QStringList got;
        for (const ReplayEntry &e : ReadReplayLines(content)) {
            got << e.barcode;
            QCOMPARE(e.count, 1);
        }
        QCOMPARE(got, codes);
    }
};

QTEST_GUILESS_MAIN(TestReplayLines)
#include "tst_replaylines.moc"
