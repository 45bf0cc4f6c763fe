// Reading a replay file: which lines are codes, in UTF-8, in the old code page and in UTF-16, with any line end, and
// lines the scan field could not take as they stand; files too large or without a code.
#include "WithinMemory.h"
#include "packing/ReplayLines.h"
#include "platform/TextCodec.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Encodes text in the given UTF-16 byte order with WriteBom, so the bytes start with the byte
// order mark that the reader has to act on.
QByteArray utf16(const QString &text, QStringConverter::Encoding e)
{
    return QStringEncoder(e, QStringConverter::Flag::WriteBom)(text);
}
}

class TestReplayLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        // Each row gives the raw bytes of a file and the codes expected from it, in file order;
        // lines() also requires each entry's count to be 1.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("codes");
        // a and b are the two valid codes; other rows derive refused lines from them, such as
        // a.left(23) with 23 characters or a + "5" with 25.
        const QByteArray a = "202401010001310611300100";  // 24 characters
        const QByteArray b = "202401010002310611300200";
        const QByteArray heading = TextCodec::toCp949(QStringLiteral("바코드 목록"));
        // Blanks around a 24-character code stay in the returned code ("  " + b + "  ", 28
        // characters), while the heading, the empty line and the 23- and 25-character lines yield
        // nothing; the last a, with no line end, still counts.
        QTest::newRow("UTF-8, heading, blanks, other lengths")
            << QByteArray("바코드 목록\r\n\r\n" + a + "\r\n  " + b + "  \r\n" + a.left(23) + "\n" + a + "5\n" + a)
            << QStringList{a, "  " + b + "  ", a};
        // The heading is in the old code page, so the bytes are not valid UTF-8 and the reader
        // must still find a and b.
        QTest::newRow("old code page") << QByteArray(heading + "\r\n" + a + "\r\n" + b) << QStringList{a, b};
        // a.left(10) + NUL + a.mid(11) is 24 bytes with NUL in place of the eleventh digit; the
        // line is dropped, not taken with the NUL removed.
        QTest::newRow("NUL inside a line") << QByteArray(a + "\n" + a.left(10) + '\0' + a.mid(11) + "\n" + b)
                                           << QStringList{a, b};
        QTest::newRow("NUL at the end of a line") << QByteArray(a.left(23) + '\0' + "\r\n" + b) << QStringList{b};
        // 24 digits plus a NUL make 25 bytes: the line is dropped rather than cut back to the 24
        // digits.
        QTest::newRow("NUL in a 25-character line") << QByteArray(a.left(12) + '\0' + a.mid(12) + "\n" + b)
                                                    << QStringList{b};
        // An ESC after 23 digits and a tab in place of the twelfth digit each drop their line;
        // blanks are the only characters tolerated around a code in these rows.
        QTest::newRow("other control characters")
            << QByteArray(a.left(23) + "\x1b\n" + a.left(11) + "\t" + a.mid(12) + "\n" + b) << QStringList{b};
        // With the old-code-page heading, the bytes 0xb0, 0x80 and 0xff after 23 digits give lines
        // that are not taken, while b in the same file is still found.
        QTest::newRow("undecodable byte, old code page")
            << QByteArray(heading + "\n" + a.left(23) + "\xb0\n" + a.left(23) + "\x80\n" + a.left(23) + "\xff\n" + b)
            << QStringList{b};
        // 22 digits and one four-byte UTF-8 character give 24 UTF-16 units but 23 characters; the
        // line is refused, so a surrogate pair filling the 24th unit does not pass.
        QTest::newRow("beyond the basic plane") << QByteArray(a.left(22) + "\xf0\x9f\x90\x84\n" + b) << QStringList{b};
        // 20 blanks, the code and 20 blanks make 64 characters; the code comes back as the first
        // 50 of them: 20 blanks, the code and 6 blanks.
        QTest::newRow("blanks in front, within 50 characters")
            << QByteArray(QByteArray(20, ' ') + a + QByteArray(20, ' ')) << QStringList{QString(20, ' ') + a + "      "};
        // 30 blanks and the code make 54 characters; here the last 50 come back, 26 blanks and the
        // code, so in both rows the 50 characters kept hold the whole code.
        QTest::newRow("blanks in front, beyond 50 characters")
            << QByteArray(QByteArray(30, ' ') + a + "\n" + b) << QStringList{QString(26, ' ') + a, b};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
        // As text editors save them.
        QTest::newRow("CR line ends") << QByteArray("바코드\r" + a + "\r\r  " + b + "\r") << QStringList{a, "  " + b};
        // CR alone, LF and CRLF each end one line, and all four codes come back in order.
        QTest::newRow("line ends mixed") << QByteArray(a + "\r" + b + "\n" + a + "\r\n" + b) << QStringList{a, b, a, b};
        // The Korean heading puts characters beyond ASCII into both UTF-16 files.
        const QString text = "바코드 목록\r\n" + a + "\r\n" + b + "\r\n";
        QTest::newRow("UTF-16 LE with its mark") << utf16(text, QStringConverter::Utf16LE) << QStringList{a, b};
        QTest::newRow("UTF-16 BE with its mark") << utf16(text, QStringConverter::Utf16BE) << QStringList{a, b};
        // If the UTF-8 mark were not removed, the first line would be 25 characters and a would be
        // dropped.
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" + a + "\n" + b) << QStringList{a, b};
    }
    void lines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, codes);
        QStringList got;
        // ReadReplayLines takes the raw bytes; a code repeated in the file, as in the first row,
        // comes back as separate entries, each with count 1.
        for (const ReplayEntry &e : ReadReplayLines(content)) {
            got << e.barcode;
            QCOMPARE(e.count, 1);
        }
        QCOMPARE(got, codes);
    }

    // A file is read up to the bound; beyond it, or without a code, it is refused with what is wrong.
    void files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");  // the file made this long (sparse), when larger than its content
        QTest::addColumn<QStringList>("message");  // empty: read
        const QByteArray a = "202401010001310611300100";
        // Each filler line is 64 bytes, 63 x and LF, so the sizes below are counted in whole
        // fillers.
        const QByteArray filler = QByteArray(63, 'x') + '\n';
        // (MaxReplayBytes / 64 - 1) fillers, then 40 bytes of x and LF, then the 24-byte code:
        // exactly the bound when it is a multiple of 64, with a as the only code.
        QTest::newRow("at the bound") << QByteArray(filler.repeated(MaxReplayBytes / 64 - 1) + QByteArray(39, 'x') + '\n' + a)
                                      << qint64(0) << QStringList{};
        // MaxReplayBytes / 64 fillers and one more byte are one byte beyond the bound, refused
        // with two message lines.
        QTest::newRow("one byte beyond") << QByteArray(filler.repeated(MaxReplayBytes / 64) + a.left(1)) << qint64(0)
                                         << QStringList{"파일이 너무 큽니다. (8.1MB)", "바코드 파일은 8MB까지 읽을 수 있습니다."};
        // The 25 bytes written are extended to 200 × 1024 × 1024 bytes and shown as 200.0MB, so MB
        // in the message is 1024 × 1024 bytes.
        QTest::newRow("200 MB") << QByteArray(a + "\n") << qint64(200) * 1024 * 1024
                                << QStringList{"파일이 너무 큽니다. (200.0MB)", "바코드 파일은 8MB까지 읽을 수 있습니다."};
        // A heading and a 5-digit line hold no code and give the same two lines as an empty file.
        QTest::newRow("no code") << QByteArray("바코드 목록\r\n12345\r\n") << qint64(0)
                                 << QStringList{"파일에 바코드가 없습니다.",
                                                "한 줄에 24자리 바코드 하나씩 적힌 텍스트 파일을 골라 주십시오."};
        QTest::newRow("empty") << QByteArray() << qint64(0)
                               << QStringList{"파일에 바코드가 없습니다.",
                                              "한 줄에 24자리 바코드 하나씩 적힌 텍스트 파일을 골라 주십시오."};
    }
    void files()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QStringList, message);
        QTemporaryDir dir;
        // The file is written, extended with resize when the row asks for more than the content,
        // and closed before ReadReplayFile opens it by name.
        QFile f(dir.filePath("replay.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
        if (size > content.size())
            QVERIFY(f.resize(size));
        f.close();
        QList<ReplayEntry> entries;
        QString line1, line2;
        // ReadReplayFile fills entries and, on refusal, the two message lines, and returns whether
        // the file was read.
        const bool read = ReadReplayFile(f.fileName(), entries, line1, line2);
        QCOMPARE(read, message.isEmpty());
        if (read) {
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].barcode, QStringLiteral("202401010001310611300100"));
        } else {
            // On refusal both lines must match and entries must stay empty.
            QCOMPARE((QStringList{line1, line2}), message);
            QVERIFY(entries.isEmpty());
        }
    }

    // The content is read line by line: a file at the bound needs little beside its bytes (once it took its text
    // twice over more).
    void memoryBesideTheContent()
    {
        // Lines of 64 bytes, 62 x and CRLF, bring the content to 40 bytes short of the bound, with
        // one code at the end.
        const QByteArray content = (QByteArray(62, 'x') + "\r\n").repeated(MaxReplayBytes / 64 - 1)
                                   + "202401010001310611300100";
        // The lambda also checks that the one code is found, so the measured call has gone through
        // every line.
        QVERIFY(withinMemory(4, [&content] { return ReadReplayLines(content).size() == 1; }));
    }
};

QTEST_GUILESS_MAIN(TestReplayLines)
#include "tst_replaylines.moc"
