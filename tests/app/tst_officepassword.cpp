// The administrator sets the office password from the command line; it is stored only as a salted hash.
#include "TestSupport.h"
#include "common/OfficePassword.h"
#include "platform/Database.h"

#include <QProcess>
#include <QtTest>

// Runs the built program in its --set-office-password mode against a temporary station folder,
// feeding the password twice on standard input, then opens that station's SQLite database in the
// test process to check what was stored. The stored value is checked through VerifyOfficePassword,
// which the asserts expect to accept the password in any letter case and to refuse a different or
// empty one.
class TestOfficePassword : public QObject {
    Q_OBJECT
    QString program() const { return QStringLiteral(KALVOR_BIN_DIR "/kalvor"); }

    // Returns the exit code, or -1 when the process does not start or does not finish within 20
    // seconds; err is filled in only after a finished run.
    int run(const QString &dir, const QByteArray &input, QByteArray *err)
    {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(program(), {"--set-office-password"});
        if (!p.waitForStarted())
            return -1;
        p.write(input);
        // Closing the write channel gives the program end of file after the two lines, so it
        // cannot sit waiting for more input.
        p.closeWriteChannel();
        if (!p.waitForFinished(20000))
            return -1;
        *err = p.readAllStandardError();
        return p.exitCode();
    }

private Q_SLOTS:
    void setFromCommandLine()
    {
        QTemporaryDir station;
        TestSupport::writeFile(station.filePath("Kalvor.ini"), "[DATABASE]\nDB NAME=k.db\nALIAS=SQLITE\n");
        QByteArray err;
        QCOMPARE(run(station.path(), "Plant-Key-7\nother\n", &err), 2);  // the two entries differ
        QCOMPARE(run(station.path(), "Plant-Key-7\nPlant-Key-7\n", &err), 0);
        QVERIFY2(!err.contains("Plant-Key-7"), "never echoed");

        DbSettings s;
        s.name = station.filePath("k.db");
        QVERIFY(Db::open(s));
        const QString stored =
            TestSupport::scalar("SELECT value FROM plntsetting WHERE name = 'office_password'").toString();
        // The prefix names the hash scheme, and the next check shows the plain text appears
        // nowhere in the stored value, in either case.
        QVERIFY(stored.startsWith("pbkdf2-sha256$"));
        QVERIFY(!stored.toUpper().contains("PLANT-KEY-7"));
        QVERIFY(VerifyOfficePassword(Db::connection(), "plant-key-7"));
        QVERIFY(VerifyOfficePassword(Db::connection(), "PLANT-KEY-7"));
        QVERIFY(!VerifyOfficePassword(Db::connection(), "Plant-Key-8"));
        QVERIFY(!VerifyOfficePassword(Db::connection(), ""));
        Db::close();
    }
};

QTEST_MAIN(TestOfficePassword)
#include "tst_officepassword.moc"
