// Start-up keys of Kalvor.ini, the settings-file helpers and the CP949 round trip.
#include "TestSupport.h"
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
#include <unistd.h>

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir work, prog;
    QString oldCwd;

    void readStartup()
    {
        TMPDM dm;  // IniRead runs at creation
    }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        QVERIFY(work.isValid() && prog.isValid());
        oldCwd = QDir::currentPath();
        QDir::setCurrent(work.path());
        SetProgramDir(prog.path());
        QFile::remove(work.filePath("Kalvor.ini"));
        QFile::remove(prog.filePath("Kalvor.ini"));
    }
    void cleanup()
    {
        QDir::setCurrent(oldCwd);
        SetProgramDir(QString());
    }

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
        const QByteArray full = "[DATABASE]\nDB NAME=plant.db\nALIAS=SQLITE\nUSER=u\nPASS=secret\n"
                                "[작업라인]\nLINE=22\nTEST=YES\n[이력제]\n사용=Y\n[Label]\n간격X=abc\n간격Y=20\n"
                                "Font=KOR.FNT\n[개체]\n바코드=YES\n거래처=0009999\n[수입]\n작업=N\n";
        QTest::newRow("LINE set") << full << "WorkLine" << "22";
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
        const QMap<QString, QString> values{
            {"WorkLine", WorkLine}, {"TestMode", TestMode}, {"TraceUse", TraceUse}, {"ProdOrderUse", ProdOrderUse},
            {"ConnectMethod", ConnectMethod}, {"ExcelDir", ExcelDir}, {"RfidUse", RfidUse}, {"RfidLevel", RfidLevel},
            {"LabelFont", LabelFont}, {"LabelExtra", LabelExtra}, {"LabelGapX", QString::number(LabelGapX)},
            {"LabelGapY", QString::number(LabelGapY)}, {"BizNo", BizNo}, {"LotMidGrade", LotMidGrade},
            {"GradeUpper", GradeUpper}, {"IndivBarcode", IndivBarcode}, {"IndivCust", IndivCust},
            {"IndivDelete", IndivDelete}, {"ImportWork", ImportWork}, {"DbName", DbName}, {"DbPass", DbPass}};
        QVERIFY2(values.contains(variable), qPrintable(variable));
        QCOMPARE(values.value(variable), expected);
    }

    void missingFileGivesEmptyWorkLine()
    {
        // The program folder's file is not the one read at start-up.
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[작업라인]\nLINE=22\n");
        WorkLine = QStringLiteral("x");
        readStartup();
        QCOMPARE(WorkLine, QString());
        QCOMPARE(LabelGapX, 0);
        QCOMPARE(ImportWork, QString());
        QVERIFY(!QFile::exists(work.filePath("Kalvor.ini")));
    }

    void cp949FileStaysCp949()
    {
        const QString text = QStringLiteral("[작업라인]\r\nLINE=31\r\n[TEXT]\r\n일반=C:\\바코드\r\n");
        const QByteArray cp949 = TextCodec::toCp949(text);
        QVERIFY(!TextCodec::isValidUtf8(cp949));
        TestSupport::writeFile(work.filePath("Kalvor.ini"), cp949);
        readStartup();
        QCOMPARE(WorkLine, QStringLiteral("31"));

        TestSupport::writeFile(prog.filePath("Kalvor.ini"), cp949);
        QString folder;
        ReadTextDir(1, folder);
        QCOMPARE(folder, QStringLiteral("C:\\바코드"));
        WriteTextDir(2, QStringLiteral("D:\\군납자료"));
        QFile f(prog.filePath("Kalvor.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray back = f.readAll();
        QVERIFY2(!TextCodec::isValidUtf8(back), "written back in CP949");
        const QString decoded = QString::fromUtf8(TextCodec::cp949ToUtf8(back));
        QVERIFY(decoded.contains(QStringLiteral("군납=D:\\군납자료")));
        QVERIFY(decoded.contains(QStringLiteral("일반=C:\\바코드")));
        QVERIFY(decoded.contains(QStringLiteral("LINE=31")));
    }

    void utf8FileStaysUtf8()
    {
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
        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        WriteTextDir(1, QStringLiteral("C:\\x"));
        QVERIFY2(!QFile::exists(prog.filePath("Kalvor.ini")), "no file is created");
        QString folder = QStringLiteral("kept");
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
            QVERIFY(QDir(prog.path()).mkdir("Kalvor.ini"));
        } else {
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            TestSupport::writeFile(path, content);
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        const IniFile ini(path);
        QVERIFY(ini.unreadable());
        QVERIFY(!ini.exists());
        QVERIFY(!ini.readError().isEmpty());
        QCOMPARE(IniFile::firstUnreadable({work.filePath("Kalvor.ini"), path}), path + ": " + ini.readError());

        IniWriteString(QStringLiteral("자료다운"), QStringLiteral("날자"), QStringLiteral("20261212"));
        WriteTextDir(1, QStringLiteral("C:\\x"));
        GridWidths[0] = 99;
        SaveGridLayout(1);
        IniFile direct(path);
        direct.writeString(QStringLiteral("작업라인"), QStringLiteral("LINE"), QStringLiteral("1"));
        QVERIFY(!direct.save());

        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QDir(path).isEmpty());
            QVERIFY(QDir(prog.path()).rmdir("Kalvor.ini"));
        } else {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // A settings file the program creates holds the database password: readable by its owner only. A file that
    // was there keeps its permissions.
    void newFileIsOwnerOnly()
    {
        const QString path = prog.filePath("Kalvor.ini");
        IniFile ini(path);
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("PASS"), QStringLiteral("secret"));
        QVERIFY(ini.save());
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const QString kept = prog.filePath("CONFIG.INI");
        TestSupport::writeFile(kept, "[LPT]\nUSE=LPT1\n");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(kept, mode));
        IniFile again(kept);
        again.writeString(QStringLiteral("LPT"), QStringLiteral("USE"), QStringLiteral("LPT2"));
        QVERIFY(again.save());
        QCOMPARE(QFileInfo(kept).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    }

    void readTextDirKinds()
    {
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), QStringLiteral("[TEXT]\n일반=A\n군납=B\n").toUtf8());
        QString f1, f2, f3 = QStringLiteral("kept"), f4 = QStringLiteral("x");
        ReadTextDir(1, f1);
        ReadTextDir(2, f2);
        ReadTextDir(3, f3);
        QCOMPARE(f1, QStringLiteral("A"));
        QCOMPARE(f2, QStringLiteral("B"));
        QCOMPARE(f3, QStringLiteral("kept"));
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[TEXT]\n");
        ReadTextDir(1, f4);
        QCOMPARE(f4, QString());  // an absent key gives the empty text
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
