// The program as a whole process: one copy per PC, the administrator's user mode, the login at start.
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/Program.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LoginF.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

// Drives the kalvor binary as a separate process for its command-line modes and its one-copy rule,
// and calls RunProgram, UnreadableSettingsFile and TfrmMain inside the test process for the
// start-up checks and the login. Each test builds its own station folder in a QTemporaryDir with a
// Kalvor.ini written to suit it. The tests that run in process point the working folder and the
// program folder at the station and set both back before any assertion, because an early return
// from a failed QCOMPARE would otherwise leave them changed for the later tests.
class TestProgram : public QObject {
    Q_OBJECT
    QString program() const { return QStringLiteral(KALVOR_BIN_DIR "/kalvor"); }

private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }

    void secondCopyEndsSilently()
    {
        QTemporaryDir station, runtime;
        TestSupport::writeFile(station.filePath("Kalvor.ini"), "[DATABASE]\nDB NAME=k.db\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the GUI copy start without a display, and the private
        // runtime directory is where the one-copy lock file appears.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.setWorkingDirectory(station.path());
        first.start(program(), {});
        QVERIFY(first.waitForStarted());
        // Waiting for the lock file makes sure the second copy starts only after the first has
        // made its claim.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("SharedExists.lock")), 10000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(station.path());
        second.start(program(), {});
        // The second copy must end by itself with code 0 and print nothing, while the first keeps
        // running.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QCOMPARE(first.state(), QProcess::Running);
        // QProcess::kill sends SIGKILL, so the first copy gets no chance to clean up before the
        // third start.
        first.kill();
        first.waitForFinished();

        // A killed first copy does not block the next start.
        QProcess third;
        third.setProcessEnvironment(env);
        third.setWorkingDirectory(station.path());
        third.start(program(), {});
        QVERIFY(third.waitForStarted());
        // No signal marks a normal start, so a process still running after 1.5 seconds is taken as
        // a copy that did not end itself.
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        third.waitForFinished();
    }

    void addUserModeStoresAHash()
    {
        QTemporaryDir station;
        TestSupport::writeFile(station.filePath("Kalvor.ini"), "[DATABASE]\nDB NAME=k.db\nALIAS=SQLITE\n");
        QProcess p;
        p.setWorkingDirectory(station.path());
        // The id and name come as arguments; the password is read twice from standard input.
        p.start(program(), {"--add-user", "1001", "관리자"});
        QVERIFY(p.waitForStarted());
        p.write("2468\n2468\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(!p.readAllStandardError().contains("2468"), "the password is never echoed");

        DbSettings s;
        s.name = station.filePath("k.db");
        QVERIFY(Db::open(s));
        const QString stored = TestSupport::scalar("SELECT pswd FROM plntuser WHERE user_id = '1001'").toString();
        QVERIFY(stored.startsWith("pbkdf2-sha256$"));
        QVERIFY(!stored.contains("2468"));
        Db::close();

        // --first-user adds nobody once a user exists, and says so.
        QProcess again;
        again.setWorkingDirectory(station.path());
        // Nothing is written before the channel closes, so any prompt for input meets end of file
        // at once; exit code 0 with the message shows an existing user ends the mode without
        // asking.
        again.start(program(), {"--first-user"});
        again.closeWriteChannel();
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(again.readAllStandardError().contains("already has users"));
    }

    // The login keypad types digits only: a password it cannot type is refused and no user is written.
    void addUserTakesKeypadPasswordsOnly_data()
    {
        // Each row runs --add-user once with the password typed twice; a written row expects exit
        // code 0 and one user, any other row exit code 2 and an empty plntuser table.
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("written");
        QTest::newRow("digits") << QByteArray("0815") << true;
        QTest::newRow("letters") << QByteArray("abc1") << false;
        QTest::newRow("Hangul") << QByteArray("비밀1") << false;
        QTest::newRow("inner space") << QByteArray("12 34") << false;
        // A leading minus is refused even though the rest are digits.
        QTest::newRow("sign") << QByteArray("-123") << false;
    }
    void addUserTakesKeypadPasswordsOnly()
    {
        QFETCH(QByteArray, password);
        QFETCH(bool, written);
        QTemporaryDir station;
        TestSupport::writeFile(station.filePath("Kalvor.ini"), "[DATABASE]\nDB NAME=k.db\nALIAS=SQLITE\n");
        QProcess p;
        p.setWorkingDirectory(station.path());
        p.start(program(), {"--add-user", "1002", "작업자"});
        QVERIFY(p.waitForStarted());
        p.write(password + "\n" + password + "\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), written ? 0 : 2);
        DbSettings s;
        s.name = station.filePath("k.db");
        QVERIFY(Db::open(s));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser").toInt(), written ? 1 : 0);
        Db::close();
    }

    // --help lists the modes and starts no window (no display is needed, nothing waits).
    void helpPrintsTheModes()
    {
        QTemporaryDir station;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no platform plugin named and no display, the test passes only if --help prints and
        // exits with code 0 within 10 seconds without opening a window.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(station.path());
        p.start(program(), {"--help"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        for (const char *mode : {"--add-user", "--first-user", "--set-office-password", "--help"})
            QVERIFY2(out.contains(mode), mode);
        // No database file appears in the station folder, so help mode opens none.
        QVERIFY(!QFile::exists(station.filePath("kalvor.db")));
    }

    // An argument that is no mode starts nothing: it is refused with the modes' text (no display needed). Qt's own
    // options are left to Qt.
    void unknownOptionIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("long option") << QStringList{"--frist-user"};
        QTest::newRow("plain word") << QStringList{"station"};
        // "-platform offscreen" is Qt's own option; the unknown "-x" after it must still be
        // reported.
        QTest::newRow("after a Qt option") << QStringList{"-platform", "offscreen", "-x"};
    }
    void unknownOptionIsRefused()
    {
        QFETCH(QStringList, args);
        QTemporaryDir station, runtime;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(station.path());
        p.start(program(), args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        const QByteArray err = p.readAllStandardError();
        // In every row the last argument is the unknown one, so the message must name it.
        QVERIFY2(err.contains("unknown option: " + args.last().toUtf8()), err.constData());
        QVERIFY2(err.contains("--first-user") && err.contains("--help"), err.constData());
        QVERIFY(!QFile::exists(station.filePath("kalvor.db")));
    }

    // A settings file that exists but cannot be read whole stops the start with a message naming it (and the
    // line); nothing is opened or created, and the file is left as it is. The administrator's modes stop the same way.
    void unreadableSettingsStopTheStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty: a folder of that name
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "Kalvor.ini" << QByteArray() << "같은 이름의 폴더";
        QTest::newRow("NUL byte") << "Kalvor.ini"
                                  << QByteArray("; PostgreSQL station\0\n[DATABASE]\nALIAS=QPSQL\nDB NAME=10.1.2.5/kalvor\n", 69)
                                  << "1번째 줄: NUL";
        QTest::newRow("tmax.env line") << "tmax.env" << QByteArray("[DIZIZIZ2]\nTMAX_HOST_ADDR 10.1.2.5\n") << "2번째 줄:";
        // A trailing semicolon comment makes the value unreadable rather than 37; the message
        // quotes the whole line and the allowed range 0..99.
        QTest::newRow("work line with a comment")
            << "Kalvor.ini" << QStringLiteral("[DATABASE]\nDB NAME=k.db\n[작업라인]\nLINE=37 ; packing line\n").toUtf8()
            << "Kalvor.ini [작업라인] LINE=37 ; packing line: 작업라인은 0..99의 숫자여야 합니다.";
        // Lines end in CR alone, yet the expected reason shows the file is split into lines, the
        // section is found under its Korean name and LINE=abc is reported.
        QTest::newRow("CP949 file whose lines a CR ends")
            << "Kalvor.ini" << QByteArray("[DATABASE]\rDB NAME=k.db\r[\xC0\xDB\xBE\xF7\xB6\xF3\xC0\xCE]\rLINE=abc\r")
            << "Kalvor.ini [작업라인] LINE=abc:";
    }
    void unreadableSettingsStopTheStart()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir station, runtime;
        const QString path = station.filePath(file);
        // An empty content column means a folder of that name, so the path exists but cannot be
        // read as a file.
        if (content.isEmpty())
            QVERIFY(QDir(station.path()).mkdir(file));
        else
            TestSupport::writeFile(path, content);
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(station.path());
        SetProgramDir(station.path());
        // The runtime directory is pointed at a fresh folder for this call only and unset before
        // the checks.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const int rc = RunProgram(*qApp);
        qunsetenv("XDG_RUNTIME_DIR");
        SetProgramDir(QString());
        QDir::setCurrent(oldCwd);
        QCOMPARE(rc, 1);
        // The first shown line is the fixed refusal; the second must start with the file's full
        // path and a colon and hold the row's reason.
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("설정 파일을 읽을 수 없어 프로그램을 시작하지 않습니다."));
        QVERIFY2(lines.value(1).startsWith(path + ": ") && lines.value(1).contains(reason), qPrintable(lines.value(1)));
        QVERIFY(!QFile::exists(station.filePath("kalvor.db")));
        if (content.isEmpty()) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file must still hold exactly the bytes written, so the refused start did not
            // rewrite it.
            QCOMPARE(f.readAll(), content);
        }
        if (file != QLatin1String("Kalvor.ini"))
            return;  // the modes' own program folder is the build's

        // The --first-user mode must stop the same way: exit code 1 and the path, in the file-name
        // encoding, on standard error.
        QProcess p;
        p.setWorkingDirectory(station.path());
        p.start(program(), {"--first-user"});
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains(QFile::encodeName(path)));
        QVERIFY(!QFile::exists(station.filePath("kalvor.db")));
    }

    // Kalvor.ini is read once from the start-up check to the open database, though it is both the working folder's
    // and the program folder's file and the data module takes its keys from it.
    void kalvorIniIsReadOnceAtStart()
    {
        QTemporaryDir station;
        const QString path = station.filePath("Kalvor.ini");
        TestSupport::writeFile(path, QStringLiteral("[DATABASE]\nDB NAME=k.db\nALIAS=SQLITE\n[작업라인]\nLINE=22\n").toUtf8());
        // The nonblocking inotify watch counts every open of Kalvor.ini; at the end, read returns
        // -1 once no events remain instead of blocking.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(station.path());
        SetProgramDir(station.path());
        std::unique_ptr<IniFile> ini;
        // An empty result means the settings were accepted and ini holds the file already read;
        // TMPDM is given that object, and the open count below shows it does not open the file
        // itself.
        const QString refused = UnreadableSettingsFile(&ini);
        if (refused.isEmpty()) {
            TMPDM dm(nullptr, ini.get());
            ini.reset();
        }
        SetProgramDir(QString());
        QDir::setCurrent(oldCwd);
        int opens = 0;
        alignas(inotify_event) char buf[4096];
        // Each inotify record is its fixed header plus len name bytes, so i advances by both;
        // every record is one IN_OPEN event.
        for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
            for (ssize_t i = 0; i < n; i += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event *>(buf + i)->len))
                ++opens;
        close(watch);
        QCOMPARE(refused, QString());
        // WorkLine and DbName carry the file's values, so the single read still reached both the
        // start-up globals and the data module.
        QCOMPARE(WorkLine, QStringLiteral("22"));
        QCOMPARE(DbName, QStringLiteral("k.db"));
        QCOMPARE(opens, 1);
    }

    // Qt's own dialogs speak Korean: the standard buttons of a system message box.
    void qtDialogsSpeakKorean_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("word");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("예");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("아니");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("확인");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("취소");
    }
    void qtDialogsSpeakKorean()
    {
        QFETCH(int, button);
        QFETCH(QString, word);
        InstallKoreanTranslations(*QCoreApplication::instance());
        QMessageBox box(QMessageBox::Question, QStringLiteral("저장 확인"), QStringLiteral("자료를 저장하였습니다."),
                        QMessageBox::StandardButton(button));
        const QString text = box.button(QMessageBox::StandardButton(button))->text();
        // The check uses contains because a button text may hold more than the word, as the 아니 row
        // allows a longer word that starts with it.
        QVERIFY2(text.contains(word), qPrintable(text));
    }

    void mainFormRunsLoginFirst_data() { QTest::addColumn<bool>("login"); QTest::newRow("login") << true; QTest::newRow("closed") << false; }
    void mainFormRunsLoginFirst()
    {
        QFETCH(bool, login);
        TestSupport::ScopedDatabase db("sqlite");
        QVERIFY(db.ok());
        TestSupport::addUser("7", "작업자", "1");
        // DialogScript::act handles the login dialog the main form opens: in the login row it
        // presses 7 and OK, then 1 and OK; in the other it closes the dialog.
        DialogScript::act([login](QDialog *d) {
            auto *f = static_cast<TfrmLoginF *>(d);
            if (!login) {
                QTest::mouseClick(f->btnClose, Qt::LeftButton);
                return;
            }
            QTest::mouseClick(f->findChild<QPushButton *>("btn7"), Qt::LeftButton);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            QTest::mouseClick(f->findChild<QPushButton *>("btn1"), Qt::LeftButton);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
        });
        // The login runs inside the constructor, so LoginOk holds its result before the form is
        // shown.
        TfrmMain main;
        QCOMPARE(LoginOk, login);
        main.show();
        if (login) {
            // After a login the form stays visible with no work screen open; after a closed login
            // it hides itself once shown, so the check waits for that.
            QTest::qWait(50);
            QVERIFY(main.isVisible());
            QVERIFY(main.mdiArea->subWindowList().isEmpty());
        } else {
            QTRY_VERIFY(!main.isVisible());
        }
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
