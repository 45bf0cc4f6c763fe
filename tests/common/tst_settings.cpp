// Start-up keys of Kalvor.ini, the settings-file helpers and the CP949 round trip.
#include "FullDisk.h"
#include "TestSupport.h"
#include "WithinMemory.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/GridLayout.h"
#include "common/Paths.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads the whole file; a file that cannot be opened gives an empty array, so missing and empty
// compare equal. The tests use it to check byte for byte that a refused write left a file
// untouched.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds UTF-16 bytes by hand from each QChar code unit, low byte first when littleEndian is set
// and high byte first otherwise. For example, 'A' (0x0041) gives 41 00 little-endian and 00 41
// big-endian.
QByteArray utf16(const QString &text, bool littleEndian, bool mark)
{
    QByteArray out;
    // The mark is prefixed as a character so that the same loop writes it in the chosen order: FF
    // FE little-endian, FE FF big-endian.
    const QString all = mark ? QChar(0xFEFF) + text : text;
    for (QChar c : all) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        // Each byte is wrapped with an explicit length of 1, so the zero high byte of every ASCII
        // character is kept. A plain char pointer would be cut at that NUL.
        out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

// A PostgreSQL station's Kalvor.ini, padded by a comment to `size` bytes.
QByteArray stationIni(qsizetype size)
{
    // The header lines are UTF-8, so the Korean section name takes three bytes per syllable in the
    // size count.
    QByteArray out = QStringLiteral("[DATABASE]\nALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\n[작업라인]\nLINE=22\n").toUtf8();
    // Subtracting 3 leaves room for the "; " prefix and the closing "\n", so the result is exactly
    // `size` bytes whenever `size` is at least header + 3. With a 60-byte header and size 3000:
    // 2937 x's, and 60 + 2 + 2937 + 1 = 3000. qMax keeps the count at zero for small sizes, so
    // stationIni(0) is the header plus "; \n".
    out += "; " + QByteArray(qMax<qsizetype>(0, size - out.size() - 3), 'x') + "\n";
    return out;
}
}

// Each test runs with the current folder set to `work` and the program folder set to `prog`. This
// keeps the file read at start-up apart from the one the settings helpers read and write. Both
// temporary folders live as long as the object, across all tests.
class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir work, prog;
    // Saved in init and restored in cleanup, so the change of current folder does not outlast a
    // test.
    QString oldCwd;

    // Only the globals filled during construction are checked afterwards; the object itself is
    // dropped at the end of the scope.
    void readStartup()
    {
        TMPDM dm;  // IniRead runs at creation
    }

    // The program's writers of Kalvor.ini (download date, text folders, column widths, a direct save) on a file
    // that was not read whole: none of them writes, and the screens' writers say so, naming the file (a link to
    // nothing counts as no file: they pass it over).
    static bool everyWriterRefuses(const QString &path, bool said = true)
    {
        // Counting starts from the dialogs already shown, so refusals from earlier steps of the
        // same test are not counted.
        const qsizetype before = DialogScript::shown().size();
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        WriteTextDir(1, QStringLiteral("C:\\x"));
        // A width is changed before the layout save so that the save has a value to store.
        GridWidths[0] = 99;
        SaveGridLayout(1);
        // A refusal counts only when its first line is the save-failure message and its second
        // line starts with this exact path and ": ". A message naming another file does not count.
        int refusals = 0;
        for (const ShownDialog &d : DialogScript::shown().mid(before))
            if (d.lines.value(0) == QStringLiteral("설정파일을 저장하지 못했습니다.") && d.lines.value(1).startsWith(path + ": "))
                ++refusals;
        // The file is also written directly, without the screen helpers; this path shows no dialog
        // and must fail on its own with a non-empty reason.
        IniFile direct(path);
        direct.writeString(QStringLiteral("작업라인"), QStringLiteral("LINE"), QStringLiteral("1"));
        // Three is the number of screen writers above. With said false (the link to nothing) they
        // must show nothing at all, yet the direct save must still refuse.
        return !direct.save() && !direct.saveError().isEmpty() && refusals == (said ? 3 : 0);
    }

private Q_SLOTS:
    // The settings files are removed in both folders because the folders persist between tests;
    // every test starts with neither file present.
    void init()
    {
        KALVOR_TEST_INIT();
        QVERIFY(work.isValid() && prog.isValid());
        oldCwd = QDir::currentPath();
        // The start-up read takes the file in the current folder, as startupDefaults writes there
        // and missingFileGivesEmptyWorkLine shows that the program folder's file is not used.
        QDir::setCurrent(work.path());
        // The settings helpers (IniWriteString, ReadTextDir, WriteTextDir, the grid layout) work
        // on the file in this folder.
        SetProgramDir(prog.path());
        QFile::remove(work.filePath("Kalvor.ini"));
        QFile::remove(prog.filePath("Kalvor.ini"));
    }
    void cleanup()
    {
        QDir::setCurrent(oldCwd);
        // An empty program folder undoes the setting for the next test.
        SetProgramDir(QString());
    }

    // Each row gives the file content, the name of a global filled at start-up and the text it
    // must hold. The `empty` content has only a [DATABASE] section, so every key falls back to its
    // default.
    void startupDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        const QByteArray empty = "[DATABASE]\n";
        QTest::newRow("LINE default") << empty << "WorkLine" << "0";
        QTest::newRow("TEST default") << empty << "TestMode" << "NO";
        QTest::newRow("이력제 default") << empty << "TraceUse" << "N";
        QTest::newRow("생산순서 default") << empty << "ProdOrderUse" << "N";
        QTest::newRow("TMAX default") << empty << "ConnectMethod" << "LAN";
        QTest::newRow("Excel default") << empty << "ExcelDir" << "C:\\";
        QTest::newRow("RFID Use default") << empty << "RfidUse" << "N";
        QTest::newRow("RFID 감도 default") << empty << "RfidLevel" << "10";
        QTest::newRow("Label Font default") << empty << "LabelFont" << "AAAAA.FNT";
        QTest::newRow("Label 추가 default") << empty << "LabelExtra" << "NO";
        QTest::newRow("간격X default") << empty << "LabelGapX" << "350";
        QTest::newRow("간격Y default") << empty << "LabelGapY" << "15";
        QTest::newRow("사업자 default") << empty << "BizNo" << "";
        QTest::newRow("LOT_NO default") << empty << "LotMidGrade" << "4";
        QTest::newRow("등급 default") << empty << "GradeUpper" << "NO";
        QTest::newRow("개체 바코드 default") << empty << "IndivBarcode" << "NO";
        QTest::newRow("개체 거래처 default") << empty << "IndivCust" << "0001859";
        QTest::newRow("개체 삭제 default") << empty << "IndivDelete" << "N";
        QTest::newRow("수입 default") << empty << "ImportWork" << "Y";
        QTest::newRow("DB NAME default") << empty << "DbName" << "";
        // A file setting many keys. Its 간격X=abc is not a number, so LabelGapX must keep its
        // default of 350 (row "간격X not a number").
        const QByteArray full = "[DATABASE]\nDB NAME=plant.db\nALIAS=SQLITE\nUSER=u\nPASS=secret\n"
                                "[작업라인]\nLINE=22\nTEST=YES\n[이력제]\n사용=Y\n[Label]\n간격X=abc\n간격Y=20\n"
                                "Font=KOR.FNT\n[개체]\n바코드=YES\n거래처=0009999\n[수입]\n작업=N\n";
        QTest::newRow("LINE set") << full << "WorkLine" << "22";
        // The value is read as a number and written back as text, so "01" becomes "1" and "00"
        // becomes "0".
        QTest::newRow("LINE with a leading zero is the number") << QByteArray("[작업라인]\nLINE=01\n") << "WorkLine" << "1";
        QTest::newRow("LINE 00 is line 0") << QByteArray("[작업라인]\nLINE=00\n") << "WorkLine" << "0";
        QTest::newRow("TEST set") << full << "TestMode" << "YES";
        QTest::newRow("이력제 set") << full << "TraceUse" << "Y";
        QTest::newRow("간격X not a number") << full << "LabelGapX" << "350";
        QTest::newRow("간격Y set") << full << "LabelGapY" << "20";
        QTest::newRow("Font set") << full << "LabelFont" << "KOR.FNT";
        QTest::newRow("개체 바코드 set") << full << "IndivBarcode" << "YES";
        QTest::newRow("개체 거래처 set") << full << "IndivCust" << "0009999";
        QTest::newRow("수입 set") << full << "ImportWork" << "N";
        QTest::newRow("DB NAME set") << full << "DbName" << "plant.db";
        QTest::newRow("PASS set") << full << "DbPass" << "secret";
        // ASCII letters of section and key names match without case.
        QTest::newRow("section case") << QByteArray("[database]\ndb name=x.db\n[rfid]\nuse=Y\n") << "RfidUse" << "Y";
        QTest::newRow("key case") << QByteArray("[database]\ndb name=x.db\n") << "DbName" << "x.db";
    }
    void startupDefaults()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, variable);
        QFETCH(QString, expected);
        TestSupport::writeFile(work.filePath("Kalvor.ini"), ini);
        readStartup();
        // Maps the names used in the data rows to the globals; the integer gaps are turned into
        // text so that every comparison is a string comparison.
        const QMap<QString, QString> values{
            {"WorkLine", WorkLine}, {"TestMode", TestMode}, {"TraceUse", TraceUse}, {"ProdOrderUse", ProdOrderUse},
            {"ConnectMethod", ConnectMethod}, {"ExcelDir", ExcelDir}, {"RfidUse", RfidUse}, {"RfidLevel", RfidLevel},
            {"LabelFont", LabelFont}, {"LabelExtra", LabelExtra}, {"LabelGapX", QString::number(LabelGapX)},
            {"LabelGapY", QString::number(LabelGapY)}, {"BizNo", BizNo}, {"LotMidGrade", LotMidGrade},
            {"GradeUpper", GradeUpper}, {"IndivBarcode", IndivBarcode}, {"IndivCust", IndivCust},
            {"IndivDelete", IndivDelete}, {"ImportWork", ImportWork}, {"DbName", DbName}, {"DbPass", DbPass}};
        // Fails with the name when a row names a variable missing from the map, instead of
        // silently comparing against an empty value.
        QVERIFY2(values.contains(variable), qPrintable(variable));
        QCOMPARE(values.value(variable), expected);
    }

    void missingFileGivesEmptyWorkLine()
    {
        // The program folder's file is not the one read at start-up.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[작업라인]\nLINE=22\n");
        // Preset to a non-empty value to show that the read overwrites it with empty rather than
        // leaving what was there.
        WorkLine = QStringLiteral("x");
        readStartup();
        QCOMPARE(WorkLine, QString());
        // With no file at all, even keys with defaults come out as zero or empty (LabelGapX is 0,
        // not 350). This differs from a file that merely lacks the keys.
        QCOMPARE(LabelGapX, 0);
        QCOMPARE(ImportWork, QString());
        // The start-up read creates no file.
        QVERIFY(!QFile::exists(work.filePath("Kalvor.ini")));
    }

    void cp949FileStaysCp949()
    {
        // CRLF line ends and a Korean key and value, so the CP949 form holds bytes that differ
        // from UTF-8.
        const QString text = QStringLiteral("[작업라인]\r\nLINE=31\r\n[TEXT]\r\n일반=C:\\바코드\r\n");
        const QByteArray cp949 = TextCodec::toCp949(text);
        // Ensures the converted bytes are not also valid UTF-8, so the reading can only succeed as
        // CP949.
        QVERIFY(!TextCodec::isValidUtf8(cp949));
        TestSupport::writeFile(work.filePath("Kalvor.ini"), cp949);
        readStartup();
        QCOMPARE(WorkLine, QStringLiteral("31"));

        // The same CP949 bytes go into the program folder for the settings helpers.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), cp949);
        QString folder;
        // Kind 1 is the 일반 key of [TEXT], and kind 2 (written below) is 군납, as readTextDirKinds
        // also shows.
        ReadTextDir(1, folder);
        QCOMPARE(folder, QStringLiteral("C:\\바코드"));
        WriteTextDir(2, QStringLiteral("D:\\군납자료"));
        QFile f(prog.filePath("Kalvor.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray back = f.readAll();
        // The bytes written back must still be invalid UTF-8, so the file was not converted when
        // the key was added.
        QVERIFY2(!TextCodec::isValidUtf8(back), "written back in CP949");
        // After decoding, the new key and both old lines must all be present.
        const QString decoded = QString::fromUtf8(TextCodec::cp949ToUtf8(back));
        QVERIFY(decoded.contains(QStringLiteral("군납=D:\\군납자료")));
        QVERIFY(decoded.contains(QStringLiteral("일반=C:\\바코드")));
        QVERIFY(decoded.contains(QStringLiteral("LINE=31")));
    }

    void utf8FileStaysUtf8()
    {
        // A comment line starts the file, so the check below also covers that comments survive a
        // rewrite.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), QStringLiteral("; 설정\n[자료다운]\n날자=20261201\n").toUtf8());
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        QFile f(prog.filePath("Kalvor.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray back = f.readAll();
        QVERIFY(TextCodec::isValidUtf8(back));
        QVERIFY(QString::fromUtf8(back).contains(QStringLiteral("날자=20261212")));
        QVERIFY2(QString::fromUtf8(back).contains(QStringLiteral("; 설정")), "comments are kept");
    }

    void helpersWithoutFile()
    {
        // Neither writer may create a missing file.
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        WriteTextDir(1, QStringLiteral("C:\\x"));
        QVERIFY2(!QFile::exists(prog.filePath("Kalvor.ini")), "no file is created");
        QString folder = QStringLiteral("kept");
        // With no file, the variable keeps what it held ("kept"). An absent key in an existing
        // file gives empty text instead (readTextDirKinds).
        ReadTextDir(1, folder);
        QCOMPARE(folder, QStringLiteral("kept"));
    }

    // A settings file that exists but cannot be read (a folder of that name; no read permission) is not taken as
    // empty: none of the writers (transfer date, text folders, grid widths, a direct save) writes over it.
    void unreadableFileIsNeverWrittenOver_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("no read permission") << false;
    }
    void unreadableFileIsNeverWrittenOver()
    {
        QFETCH(bool, folder);
        const QString path = prog.filePath("Kalvor.ini");
        const QByteArray content = "[DATABASE]\nALIAS=PG\nDB NAME=10.1.2.5/kalvor\n";
        if (folder) {
            // A folder named like the settings file exists but cannot be read as a file.
            QVERIFY(QDir(prog.path()).mkdir("Kalvor.ini"));
        } else {
            // Root ignores the permission bits and could read the file, so the case cannot be
            // made.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            TestSupport::writeFile(path, content);
            // Write permission only, so the file can be reached but not read.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        const IniFile ini(path);
        // An unreadable file reports exists() as false, yet it is told apart from a missing one by
        // unreadable() and a reason.
        QVERIFY(ini.unreadable());
        QVERIFY(!ini.exists());
        QVERIFY(!ini.readError().isEmpty());
        // The current folder's file was removed in init, so a missing file is skipped and only the
        // unreadable one is reported, as "path: reason".
        QCOMPARE(IniFile::firstUnreadable({work.filePath("Kalvor.ini"), path}), path + ": " + ini.readError());

        QVERIFY(everyWriterRefuses(path));

        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
            // The folder is still empty: no writer created anything inside it.
            QVERIFY(QDir(path).isEmpty());
            // Removed here because the program folder is shared with later tests.
            QVERIFY(QDir(prog.path()).rmdir("Kalvor.ini"));
        } else {
            // Read permission is given back so the content can be compared with what was written.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // Content the reader cannot take whole is not used and not written: the file is unreadable with the line
    // named, every writer leaves every byte of it (and of a link's target) as it was.
    void contentNotTakenWholeIsNeverUsed_data()
    {
        // Each row gives the kind of path, the content of the file or of the link's target, and a
        // piece of text the read error must contain.
        QTest::addColumn<QString>("kind");        // "file", "link" (Kalvor.ini links to notes.txt), "dangling", "fifo"
        QTest::addColumn<QByteArray>("content");  // of Kalvor.ini, or of the link's target
        QTest::addColumn<QString>("reason");
        const QByteArray pg = "[DATABASE]\nALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\n";
        // The explicit length 23 covers the whole literal, including the NUL after "station 3";
        // without it the array would end at that NUL.
        QTest::newRow("NUL byte in a comment") << "file" << QByteArray("; station 3\0 of line 2\n", 23) + pg
                                               << "1번째 줄: NUL";
        // pg has three lines, so the bad line is the fourth and the reason names it.
        QTest::newRow("line that is no setting") << "file" << pg + "LINE 22\n" << "4번째 줄:";
        QTest::newRow("section without ]") << "file" << "[작업라인\nLINE=22\n" + pg << "1번째 줄:";
        QTest::newRow("key without name") << "file" << pg + "=22\n" << "4번째 줄:";
        // The comment alone is MaxBytes long, so the file passes the bound whatever pg's size is.
        QTest::newRow("oversize") << "file" << pg + "; " + QByteArray(IniFile::MaxBytes, 'x') + "\n" << "1 MiB";
        QTest::newRow("setting after a section name") << "file" << QByteArray("[DATABASE] ALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\n")
                                                       << "1번째 줄: [섹션] 뒤에 다른 글자(ALIAS=QPSQL)가 있습니다.";
        // Little-endian UTF-16 with its byte-order mark.
        QTest::newRow("UTF-16 with its mark") << "file" << utf16(QString::fromUtf8(pg), true, true)
                                              << "UTF-16으로 저장된 파일입니다. UTF-8 또는 CP949";
        // Big-endian UTF-16 with no mark must still be recognized as UTF-16.
        QTest::newRow("UTF-16 without a mark") << "file" << utf16(QStringLiteral("[작업라인]\r\nLINE=22\r\n"), false, false)
                                               << "UTF-16으로 저장된 파일입니다.";
        // "\xEF\xBB\xBF" is the UTF-8 form of U+FEFF, placed inside a key name.
        QTest::newRow("U+FEFF inside a key") << "file" << pg + "PASS\xEF\xBB\xBF=secret\n"
                                             << "4번째 줄: 이름 PASS에 보이지 않는 문자 U+FEFF가 있습니다.";
        // The literal is split so that the hex escape ends at BF; otherwise the following D and A,
        // being hex digits, would be taken into the escape.
        QTest::newRow("U+FEFF before a section name") << "file" << QByteArray("[\xEF\xBB\xBF" "DATABASE]\nALIAS=QPSQL\n")
                                                      << "1번째 줄: 섹션 이름 [DATABASE]에 보이지 않는 문자 U+FEFF";
        QTest::newRow("link to a text file") << "link" << QByteArray("shopping list\nmilk\n") << "1번째 줄:";
        QTest::newRow("link to nothing") << "dangling" << QByteArray() << "링크가 가리키는 파일";
        QTest::newRow("fifo") << "fifo" << QByteArray() << "일반 파일이 아닙니다";
    }
    void contentNotTakenWholeIsNeverUsed()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = prog.filePath("Kalvor.ini");
        const QString target = prog.filePath("notes.txt");
        // Any target left by an earlier row is removed, since the folder is shared.
        QFile::remove(target);
        if (kind == "file") {
            TestSupport::writeFile(path, content);
        } else if (kind == "fifo") {
            // A named pipe in place of the file, with owner-only permissions; creation must
            // succeed for the row to mean anything.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            if (kind == "link")
                TestSupport::writeFile(target, content);
            // For the link to nothing, no target was written, so the link points at a missing
            // file.
            QVERIFY(QFile::link(target, path));
        }
        // Only a plain file and a link's target have bytes to keep; the link to nothing and the
        // pipe have none.
        const QByteArray before = kind == "link" ? bytesOf(target) : kind == "file" ? bytesOf(path) : QByteArray();

        const IniFile ini(path);
        QVERIFY(ini.unreadable());
        QVERIFY(!ini.exists());
        QVERIFY2(ini.readError().contains(reason), qPrintable(ini.readError()));
        // No section is taken from content that was refused.
        QVERIFY(ini.sections().isEmpty());
        QCOMPARE(IniFile::firstUnreadable({work.filePath("Kalvor.ini"), path}), path + ": " + ini.readError());

        // Only the link to nothing lets the screen writers pass over silently; every other kind
        // must be reported three times.
        QVERIFY(everyWriterRefuses(path, kind != "dangling"));

        if (kind == "file")
            QCOMPARE(bytesOf(path), before);
        if (kind == "link") {
            // The link is still a link: the writers neither replaced it with a file nor wrote
            // through it.
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(bytesOf(target), before);
        }
        if (kind == "dangling")
            QVERIFY(!QFile::exists(target));
        // The pipe is still there and not turned into a regular file.
        if (kind == "fifo")
            QVERIFY(!QFileInfo(path).isFile());
        // Both paths are removed so the next row starts clean.
        QFile::remove(path);
        QFile::remove(target);
    }

    // A file that turns unreadable between the reading and the save is not written.
    void fileDamagedBeforeTheSaveIsNotWritten()
    {
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, "[작업라인]\nLINE=22\n");
        // The object reads the file while it is still valid.
        IniFile ini(path);
        QVERIFY(ini.exists());
        const QByteArray damaged("[작업라인]\nLINE=22\n\0", 19);
        // The file is replaced after the reading, so only a check made at save time can see the
        // damage.
        TestSupport::writeFile(path, damaged);
        ini.writeString(QStringLiteral("작업라인"), QStringLiteral("TEST"), QStringLiteral("YES"));
        QVERIFY(!ini.save());
        // After the failed save the object reports the file as unreadable, so the save read it
        // again.
        QVERIFY(ini.unreadable());
        QCOMPARE(bytesOf(path), damaged);
    }

    // One byte that is not UTF-8 costs its own line: the Korean sections of the rest read, and a write keeps
    // every other byte (the stray one included) and names them in UTF-8 as before.
    void strayByteCostsItsLineOnly()
    {
        // The byte \xE9 is not valid UTF-8 and sits alone in a comment line.
        const QByteArray stray = "; caf\xE9 au lait\n";
        const QByteArray rest = QStringLiteral("[작업라인]\nLINE=22\n[이력제서비스]\n주소=http://10.1.2.9/trace\n").toUtf8();
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, stray + rest);
        IniFile ini(path);
        QVERIFY(!ini.unreadable());
        // The stray byte does not make the file count as CP949; the rest is valid UTF-8.
        QVERIFY(!ini.isCp949());
        QCOMPARE(ini.readString(QStringLiteral("작업라인"), QStringLiteral("LINE")), QStringLiteral("22"));
        QCOMPARE(ini.readString(QStringLiteral("이력제서비스"), QStringLiteral("주소")), QStringLiteral("http://10.1.2.9/trace"));

        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        // The new section is appended after a blank line, with LF ends like the rest; the stray
        // line is kept as it was.
        const QByteArray expected = stray + rest + QStringLiteral("\n[자료다운]\n날자=20261212\n").toUtf8();
        QCOMPARE(bytesOf(path), expected);

        // Without the stray byte the file is the one it was.
        TestSupport::writeFile(path, bytesOf(path).mid(stray.size()));
        // Read again without the stray line, the file holds both the old keys and the one written
        // above.
        const IniFile clean(path);
        QCOMPARE(clean.readString(QStringLiteral("이력제서비스"), QStringLiteral("주소")), QStringLiteral("http://10.1.2.9/trace"));
        QCOMPARE(clean.readString(QStringLiteral("자료다운"), QStringLiteral("날자")), QStringLiteral("20261212"));
    }

    // A write changes the line of its key (or adds one) and no other byte, in the file's own encoding and line ends.
    void writeChangesOnlyItsKey_data()
    {
        // Each row gives the bytes before, the section and key written with the value 7, and the
        // exact bytes expected after.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        // `u` gives the UTF-8 bytes of a literal, and `c` gives the same text converted to CP949.
        const auto u = [](const char *s) { return QString::fromUtf8(s).toUtf8(); };
        const auto c = [](const char *s) { return TextCodec::toCp949(QString::fromUtf8(s)); };
        // The value with its surrounding spaces and trailing comment is replaced. The spaces
        // around '=' stay, the old comment goes, and every other line and its CRLF stays.
        QTest::newRow("CRLF, spaces, comments kept") << u("; 설정\r\n[작업라인]\r\nLINE = 22 ; line\r\n\r\n[TEXT]\r\n일반=A\r\n")
            << "작업라인" << "LINE" << u("; 설정\r\n[작업라인]\r\nLINE = 7\r\n\r\n[TEXT]\r\n일반=A\r\n");
        // The section is found without regard to case ("text" matches [TEXT]). The new key goes
        // after the section's last key, before the comment that leads into the next section.
        QTest::newRow("new key after the section's last") << u("[TEXT]\n일반=A\n; 다음\n[작업라인]\nLINE=22\n")
            << "text" << "군납" << u("[TEXT]\n일반=A\n군납=7\n; 다음\n[작업라인]\nLINE=22\n");
        // The unended last line is given an end, then a blank line and the new section follow.
        QTest::newRow("new section, last line without end") << u("[TEXT]\n일반=A")
            << "자료다운" << "날자" << u("[TEXT]\n일반=A\n\n[자료다운]\n날자=7\n");
        // The byte-order mark at the start stays in place.
        QTest::newRow("byte-order mark") << u("\xEF\xBB\xBF[작업라인]\nLINE=1\n")
            << "작업라인" << "LINE" << u("\xEF\xBB\xBF[작업라인]\nLINE=7\n");
        // [A] and [a] are the same section; the write changes the key in the later one and keeps
        // that key's own spelling (k=7).
        QTest::newRow("the last of twice") << u("[A]\nK=1\n[B]\nX=0\n[a]\nk=2\n")
            << "A" << "K" << u("[A]\nK=1\n[B]\nX=0\n[a]\nk=7\n");
        QTest::newRow("CP949 stays CP949") << c("; 설정\r\n[작업라인]\r\nLINE=22\r\n[TEXT]\r\n일반=C:\\바코드\r\n")
            << "TEXT" << "군납" << c("; 설정\r\n[작업라인]\r\nLINE=22\r\n[TEXT]\r\n일반=C:\\바코드\r\n군납=7\r\n");
        // Replacing the only Korean value leaves an ASCII file, which reads the same in CP949 and
        // UTF-8, so the save is allowed.
        QTest::newRow("CP949 whose only Korean is the value written") << c("[DATABASE]\r\nALIAS=SQLITE\r\nDB NAME=D:\\자료\\k.db\r\n")
            << "DATABASE" << "DB NAME" << c("[DATABASE]\r\nALIAS=SQLITE\r\nDB NAME=7\r\n");
        // The lone CR ending the last line is kept. The rows with lone CRs pin down the exact
        // bytes around the appended and inserted lines.
        QTest::newRow("new section after a last line ended by a lone CR, LF lines") << u("[TEXT]\n일반=A\r")
            << "자료다운" << "날자" << u("[TEXT]\n일반=A\r\r[자료다운]\n날자=7\n");
        QTest::newRow("new section after a last line ended by a lone CR, CR LF lines") << u("[TEXT]\r\n일반=A\r\n군납=B\r")
            << "자료다운" << "날자" << u("[TEXT]\r\n일반=A\r\n군납=B\r\r[자료다운]\r\n날자=7\r\n");
        QTest::newRow("new key before a blank LF line, lone-CR lines") << u("[TEXT]\r일반=A\n\n[작업라인]\rLINE=22\r")
            << "TEXT" << "군납" << u("[TEXT]\r일반=A\n군납=7\r\n\n[작업라인]\rLINE=22\r");
    }
    // Each row writes the value 7 into its section and key.
    void writeChangesOnlyItsKey()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, before);
        IniFile ini(path);
        QVERIFY(!ini.unreadable());
        ini.writeInteger(section, key, 7);
        // The object returns the value it was given even before the save.
        QCOMPARE(ini.readInteger(section, key, 0), 7);
        QVERIFY(ini.save());
        QCOMPARE(bytesOf(path), after);
        // A fresh reading of the saved file gives the same value.
        QCOMPARE(IniFile(path).readInteger(section, key, 0), 7);
    }

    // A CP949 file is never given a character CP949 has no form for (it would be stored as '?'): the save is refused.
    void cp949FileRefusesWhatItCannotHold()
    {
        const QString path = prog.filePath("Kalvor.ini");
        const QByteArray before = TextCodec::toCp949(QStringLiteral("[TEXT]\r\n일반=C:\\바코드\r\n"));
        TestSupport::writeFile(path, before);
        IniFile ini(path);
        // The file is detected as CP949 from its Korean bytes.
        QVERIFY(ini.isCp949());
        // The value holds two characters that have no CP949 form.
        ini.writeString(QStringLiteral("TEXT"), QStringLiteral("군납"), QStringLiteral("D:\\\u0E01\u0E02"));
        QVERIFY(!ini.save());
        // The refused save leaves every byte as it was.
        QCOMPARE(bytesOf(path), before);
    }

    // A link to a settings file is written through: the link stays, its target gets the key.
    void linkToASettingsFileIsWrittenThrough()
    {
        const QString target = prog.filePath("station.ini"), path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(target, "[TEXT]\n일반=A\n");
        QVERIFY(QFile::link(target, path));
        // Kind 2 is the 군납 key of [TEXT].
        WriteTextDir(2, QStringLiteral("B"));
        // The link itself is kept, and the target gains the key after 일반.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(bytesOf(target), QStringLiteral("[TEXT]\n일반=A\n군납=B\n").toUtf8());
    }

    // A number out of the range where it is used is refused with the key and the range, never wrapped.
    void numbersOutOfRangeAreRefused_data()
    {
        // Each row gives the value in the file, whether the read succeeds, and the value it
        // yields; the default is 30 and the range is 1..3600.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << "3600" << true << 3600;
        // A 0x prefix is read as hexadecimal.
        QTest::newRow("hexadecimal") << "0x10" << true << 16;
        // A value that is not a number is not refused: it gives the default and the read succeeds.
        QTest::newRow("no number: default") << "abc" << true << 30;
        // These rows reach further and further past the upper bound; none of them may wrap into
        // range, and all give the default.
        QTest::newRow("over") << "2147484" << false << 30;
        QTest::newRow("past int") << "4294968" << false << 30;
        QTest::newRow("past 64 bits") << "99999999999999999999" << false << 30;
        // Zero is below the lower bound 1.
        QTest::newRow("under") << "0" << false << 30;
    }
    void numbersOutOfRangeAreRefused()
    {
        QFETCH(QString, value);
        QFETCH(bool, taken);
        QFETCH(int, expected);
        const QString path = prog.filePath("tmax.env");
        TestSupport::writeFile(path, "[DIZIZIZ2]\nTMAX_CALL_TIMEOUT=" + value.toUtf8() + "\n");
        const IniFile ini(path);
        // Preset to -1 to show that the output is set even when the value is refused: it then
        // holds the default.
        int v = -1;
        QString why;
        QCOMPARE(ini.readIntegerInRange(QStringLiteral("DIZIZIZ2"), QStringLiteral("TMAX_CALL_TIMEOUT"), 30, 1, 3600, &v, &why),
                 taken);
        QCOMPARE(v, expected);
        if (!taken)
            QCOMPARE(why, QStringLiteral("tmax.env [DIZIZIZ2] TMAX_CALL_TIMEOUT=%1: 1..3600 범위를 벗어났습니다.").arg(value));
    }

    // A column width out of its range is said and not taken; the entry keeps its default.
    void columnWidthOutOfRangeIsRefused()
    {
        // Layout 1 reads section [발골]. Entry 0 is out of range and entry 1 is in range.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), QStringLiteral("[발골]\n0=999999\n1=120\n").toUtf8());
        // The load succeeds even though one entry was refused.
        QVERIFY(LoadGridLayout(1));
        // The refused entry keeps its default of 50, while the valid entry next to it is taken.
        QCOMPARE(GridWidths[0], 50);
        QCOMPARE(GridWidths[1], 120);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("목록의 칸 너비 설정이 잘못되었습니다."));
        QCOMPARE(lines.value(1), QStringLiteral("Kalvor.ini [발골] 0=999999: 0..2000 범위를 벗어났습니다."));
    }

    // A settings file the program creates holds the database password: readable by its owner only. A file that
    // was there keeps its permissions.
    void newFileIsOwnerOnly()
    {
        const QString path = prog.filePath("Kalvor.ini");
        IniFile ini(path);
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("PASS"), QStringLiteral("secret"));
        QVERIFY(ini.save());
        // The current user's bits are masked out because they repeat the owner's bits here. What
        // remains must be owner read and write exactly: nothing for group or others.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const QString kept = prog.filePath("CONFIG.INI");
        TestSupport::writeFile(kept, "[LPT]\nUSE=LPT1\n");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Group and others may read this file before the save.
        QVERIFY(QFile::setPermissions(kept, mode));
        IniFile again(kept);
        again.writeString(QStringLiteral("LPT"), QStringLiteral("USE"), QStringLiteral("LPT2"));
        QVERIFY(again.save());
        // Saving keeps the mode the file already had instead of narrowing it.
        QCOMPARE(QFileInfo(kept).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    }

    // A save whose bytes do not all reach the disk (a write past the file size limit; a full disk) is refused with
    // its reason and leaves the file as it was, byte for byte; the screens' writer says so.
    void saveThatDoesNotReachTheDiskIsRefused_data()
    {
        // Each row selects how the save is made to fail and the exact reason expected.
        QTest::addColumn<bool>("fullDisk");  // else: the file size limit
        QTest::addColumn<QString>("reason");
        QTest::newRow("file size limit") << false << "파일 크기 한도를 넘었습니다.";
        QTest::newRow("full disk") << true << "디스크에 남은 공간이 없습니다.";
    }
    void saveThatDoesNotReachTheDiskIsRefused()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        const QString folder = prog.filePath("disk");
        // A small file system on this folder; mounting it needs root, and only the full-disk row
        // needs it.
        TinyDisk disk(folder);
        if (fullDisk && !disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        QVERIFY(QDir().mkpath(folder));
        // The settings helper below writes to the file on this folder.
        SetProgramDir(folder);
        const QString path = QDir(folder).filePath("Kalvor.ini");
        // A 3000-byte file, larger than the 1000-byte limit used below, so any rewrite passes the
        // limit.
        const QByteArray before = stationIni(3000);
        TestSupport::writeFile(path, before);
        if (fullDisk)
            disk.full();

        IniFile ini(path);
        ini.writeString(QStringLiteral("Excel"), QStringLiteral("Dir"), QStringLiteral("D:\\발주\\"));
        bool saved = true, written = true;
        {
            // The limit holds only inside the braces: 1000 bytes for the size-limit row and no
            // limit for the full-disk row. The later successful save runs without it.
            const FileSizeLimit limit(fullDisk ? RLIM_INFINITY : 1000);
            saved = ini.save();
            // The screen helper must report failure too, and show its refusal.
            written = IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        }
        QVERIFY(!saved);
        QCOMPARE(ini.saveError(), reason);
        QVERIFY(!written);
        // Only the helper's refusal is shown; the direct save above shows no dialog.
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{QStringLiteral("설정파일을 저장하지 못했습니다."), path + QStringLiteral(": ") + reason}));
        QCOMPARE(bytesOf(path), before);
        QStringList files{QStringLiteral("Kalvor.ini")};  // no temporary file is left behind
        if (fullDisk)
            files << QStringLiteral("filler");
        // Hidden files are listed too, so a temporary file left by the failed save would be seen.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        files.sort();
        QCOMPARE(left, files);
        // The object still holds what it was asked to write, and saves it once the disk has room.
        QCOMPARE(ini.readString(QStringLiteral("Excel"), QStringLiteral("Dir")), QStringLiteral("D:\\발주\\"));
        // Freeing the room; in the size-limit row there is no filler and the removal does nothing.
        QFile::remove(QDir(folder).filePath("filler"));
        // The limit ended with its scope, so the same object can now save what it still holds.
        QVERIFY2(ini.save(), qPrintable(ini.saveError()));
        // The old keys survive next to the new one.
        QCOMPARE(IniFile(path).readString(QStringLiteral("DATABASE"), QStringLiteral("ALIAS")), QStringLiteral("QPSQL"));
        QCOMPARE(IniFile(path).readString(QStringLiteral("Excel"), QStringLiteral("Dir")), QStringLiteral("D:\\발주\\"));
    }

    // Line ends of old editors: LF, CR LF, a lone CR and CR CR LF each end a line; no name or value keeps a CR; a
    // new line takes the line end most lines of the file have.
    void lineEndsOfOldEditors_data()
    {
        // Each row gives the file and the exact bytes after writing NEW=7 into [DATABASE].
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");  // with [DATABASE] NEW=7 written
        // NEW goes after the section's last key, before [Excel], and ends with CR like every other
        // line.
        QTest::newRow("lone CR") << QByteArray("[DATABASE]\rALIAS=QPSQL\rDB NAME=10.1.2.5/kalvor\r[Excel]\rDir=C:\\\r")
                                 << QByteArray("[DATABASE]\rALIAS=QPSQL\rDB NAME=10.1.2.5/kalvor\rNEW=7\r[Excel]\rDir=C:\\\r");
        // CR CR LF counts as one line end, not a line plus a blank line, and the new line takes it
        // too.
        QTest::newRow("CR CR LF") << QByteArray("[DATABASE]\r\r\nALIAS=QPSQL\r\r\nDB NAME=10.1.2.5/kalvor\r\r\n")
                                  << QByteArray("[DATABASE]\r\r\nALIAS=QPSQL\r\r\nDB NAME=10.1.2.5/kalvor\r\r\nNEW=7\r\r\n");
        // One CR among LF lines: the new line takes LF, the most common end.
        QTest::newRow("LF lines, the first ended by CR")
            << QByteArray("; station 3\r[DATABASE]\nALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\n")
            << QByteArray("; station 3\r[DATABASE]\nALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\nNEW=7\n");
        // The unended last line is ended with CR, then the new key follows.
        QTest::newRow("lone CR, last line without end") << QByteArray("[DATABASE]\rALIAS=QPSQL\rDB NAME=10.1.2.5/kalvor")
                                                        << QByteArray("[DATABASE]\rALIAS=QPSQL\rDB NAME=10.1.2.5/kalvor\rNEW=7\r");
        // Two CR LF ends against one LF, so the new line takes CR LF.
        QTest::newRow("mixed, most CR LF") << QByteArray("[DATABASE]\nALIAS=QPSQL\r\nDB NAME=10.1.2.5/kalvor\r\n")
                                           << QByteArray("[DATABASE]\nALIAS=QPSQL\r\nDB NAME=10.1.2.5/kalvor\r\nNEW=7\r\n");
    }
    void lineEndsOfOldEditors()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, before);
        IniFile ini(path);
        // The read error is shown if the file is refused.
        QVERIFY2(!ini.unreadable(), qPrintable(ini.readError()));
        QCOMPARE(ini.readString(QStringLiteral("DATABASE"), QStringLiteral("ALIAS")), QStringLiteral("QPSQL"));
        QCOMPARE(ini.readString(QStringLiteral("DATABASE"), QStringLiteral("DB NAME")), QStringLiteral("10.1.2.5/kalvor"));
        // Exactly the two keys, so no name keeps a CR and no line end produced an extra entry.
        QCOMPARE(ini.keys(QStringLiteral("DATABASE")), (QStringList{"ALIAS", "DB NAME"}));
        ini.writeInteger(QStringLiteral("DATABASE"), QStringLiteral("NEW"), 7);
        QVERIFY(ini.save());
        QCOMPARE(bytesOf(path), after);
        QCOMPARE(IniFile(path).readString(QStringLiteral("DATABASE"), QStringLiteral("NEW")), QStringLiteral("7"));
    }

    // The encoding is decided by the lines valid in only one of UTF-8 and CP949: CP949 Korean that happens to be
    // valid UTF-8 too (카트, 체크) reads as CP949 in a CP949 file, and is written back in CP949. A save that leaves no
    // line telling the two apart is refused only when a line would then read otherwise: ASCII reads the same in both.
    void encodingIsDecidedByTheLinesValidInOne_data()
    {
        // Each row gives the file's encoding, its text, the new [Excel] Dir value, and the save
        // error expected (empty when the save succeeds).
        QTest::addColumn<bool>("cp949");
        QTest::addColumn<QString>("text");     // [Excel] Dir is written
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");  // empty: saved
        // The CP949 bytes of 카트 and 체크 are also valid UTF-8 (checked below); only the Dir line's
        // 카트 and the comment are in this text.
        const QString text = QStringLiteral("; 카트 체크\r\n[작업라인]\r\nLINE=0\r\n[Excel]\r\nDir=D:\\카트\\\r\n");
        QTest::newRow("CP949") << true << text << "D:\\체크\\" << "";
        QTest::newRow("UTF-8") << false << text << "D:\\체크\\" << "";
        // Dir is the only non-ASCII line. Replacing it with an ASCII folder leaves an ASCII file
        // that reads the same either way, so it is saved.
        QTest::newRow("CP949, its only Korean the value, an ASCII folder")
            << true << "[DATABASE]\r\nALIAS=SQLITE\r\n[Excel]\r\nDir=D:\\자료\\\r\n" << "D:\\data\\" << "";
        QTest::newRow("CP949, an ASCII folder would leave a line read as UTF-8")
            << true << "[DATABASE]\r\nDB NAME=D:\\카트\\k.db\r\n[Excel]\r\nDir=D:\\자료\\\r\n" << "D:\\data\\"
            << "저장하면 파일의 인코딩(CP949)을 알아볼 수 없게 됩니다. 2번째 줄이 다르게 읽힙니다.";
    }
    void encodingIsDecidedByTheLinesValidInOne()
    {
        QFETCH(bool, cp949);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // Encodes text in the row's encoding, both for writing the file and for building the
        // expected bytes.
        const auto bytes = [cp949](const QString &t) { return cp949 ? TextCodec::toCp949(t) : t.toUtf8(); };
        // Checks the premise of the rows: this CP949 text is also valid UTF-8.
        QVERIFY(TextCodec::isValidUtf8(TextCodec::toCp949(QStringLiteral("; 카트 체크 D:\\카트\\"))));
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, bytes(text));
        IniFile ini(path);
        // The detection follows the lines valid in only one encoding, not the mere validity of the
        // whole file as UTF-8.
        QCOMPARE(ini.isCp949(), cp949);
        const QString old = ini.readString(QStringLiteral("Excel"), QStringLiteral("Dir"));
        // The old value reads back exactly as written, so the Korean was not decoded in the wrong
        // encoding.
        QVERIFY(text.contains(QStringLiteral("Dir=") + old + QStringLiteral("\r\n")));
        ini.writeString(QStringLiteral("Excel"), QStringLiteral("Dir"), value);
        QCOMPARE(ini.save(), refusal.isEmpty());
        QCOMPARE(ini.saveError(), refusal);
        // A successful save changes only the Dir value; a refused one leaves the original bytes.
        QCOMPARE(bytesOf(path), bytes(refusal.isEmpty() ? QString(text).replace(QStringLiteral("Dir=") + old, QStringLiteral("Dir=") + value)
                                                        : text));
        // Every key reads back as meant.
        const IniFile back(path);
        // Every key is read back from disk. After a refusal Dir still holds its old value, while
        // the object holds the new one.
        for (const QString &section : ini.sections())
            for (const QString &key : ini.keys(section))
                QCOMPARE(back.readString(section, key), refusal.isEmpty() || key != QLatin1String("Dir") ? ini.readString(section, key) : old);
    }

    // A value with a U+FEFF is never written: CP949 has no form for it (the converter would drop it), and in UTF-8
    // the next reading would refuse the line.
    void valueWithAByteOrderMarkIsRefused_data()
    {
        // Each row selects the file's encoding.
        QTest::addColumn<bool>("cp949");
        QTest::newRow("CP949") << true;
        QTest::newRow("UTF-8") << false;
    }
    void valueWithAByteOrderMarkIsRefused()
    {
        QFETCH(bool, cp949);
        const QString text = QStringLiteral("[DATABASE]\r\nPASS=old\r\n[작업라인]\r\nLINE=22\r\n");
        const QByteArray before = cp949 ? TextCodec::toCp949(text) : text.toUtf8();
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, before);
        IniFile ini(path);
        QCOMPARE(ini.isCp949(), cp949);
        // The U+FEFF sits inside the new password value.
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("PASS"), QStringLiteral("se\uFEFFcret"));
        QVERIFY(!ini.save());
        // The reason names the character, and the file keeps every byte.
        QVERIFY2(ini.saveError().contains(QStringLiteral("U+FEFF")), qPrintable(ini.saveError()));
        QCOMPARE(bytesOf(path), before);
    }

    // A Kalvor.ini at the size bound made of short lines is read, and a key saved into it, in memory of the order
    // of its size.
    void boundFileTakesMemoryOfItsSize_data()
    {
        // Each row gives a short line repeated to fill the file. In "k%=1", the % is replaced by a
        // counter so that every key is distinct: k0=1, k1=1, and so on.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("blank lines") << QByteArray("\n");
        QTest::newRow("short keys") << QByteArray("k%=1\n");
    }
    void boundFileTakesMemoryOfItsSize()
    {
        QFETCH(QByteArray, line);
        // The station's keys come first, then a [padding] section that takes the repeated lines.
        QByteArray content = stationIni(0) + "[padding]\n";
        // The file grows until it is within 64 bytes of the bound, so it stays readable while
        // holding as many short lines as it can.
        for (int i = 0; content.size() + 64 < IniFile::MaxBytes; ++i)
            content += QByteArray(line).replace('%', QByteArray::number(i));
        const QString path = prog.filePath("Kalvor.ini");
        TestSupport::writeFile(path, content);
        // Reading runs under withinMemory's bound and must still find ALIAS.
        QVERIFY(withinMemory(16, [&path] {
            const IniFile ini(path);
            return ini.readString(QStringLiteral("DATABASE"), QStringLiteral("ALIAS")) == QLatin1String("QPSQL");
        }));
        // The save is given a larger bound than the reading, since it builds the new content too.
        QVERIFY(withinMemory(24, [&path] {
            IniFile ini(path);
            ini.writeString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
            return ini.save();
        }));
        // The key saved under the memory check is really in the file.
        QCOMPARE(IniFile(path).readString(QStringLiteral("자료다운"), QStringLiteral("날자")), QStringLiteral("20261212"));
    }

    // A save never writes a file that the next start would refuse for its size.
    void saveNeverPassesTheBound()
    {
        const QString path = prog.filePath("Kalvor.ini");
        // Four bytes under the bound, so any appended section passes it.
        const QByteArray before = stationIni(IniFile::MaxBytes - 4);
        TestSupport::writeFile(path, before);
        IniFile ini(path);
        QVERIFY(!ini.unreadable());
        ini.writeString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        QVERIFY(!ini.save());
        // The message gives the size the file would reach: its current size plus the exact bytes
        // appended (a blank line, the section line and the key line).
        QCOMPARE(ini.saveError(), QStringLiteral("저장하면 파일이 %1바이트가 되어 설정 파일의 한도(1 MiB)를 넘습니다.")
                                      .arg(before.size() + QByteArray("\n[자료다운]\n날자=20261212\n").size()));
        QCOMPARE(bytesOf(path), before);
    }

    void readTextDirKinds()
    {
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), QStringLiteral("[TEXT]\n일반=A\n군납=B\n").toUtf8());
        // f3 and f4 start with text so that the calls below show whether they are kept or emptied.
        QString f1, f2, f3 = QStringLiteral("kept"), f4 = QStringLiteral("x");
        ReadTextDir(1, f1);
        ReadTextDir(2, f2);
        // Kind 3 leaves the variable as it was.
        ReadTextDir(3, f3);
        QCOMPARE(f1, QStringLiteral("A"));
        QCOMPARE(f2, QStringLiteral("B"));
        QCOMPARE(f3, QStringLiteral("kept"));
        // A [TEXT] section with no keys.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[TEXT]\n");
        ReadTextDir(1, f4);
        QCOMPARE(f4, QString());  // an absent key gives the empty text
    }
};

// The generated main runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
