// Login through its widgets, on both engines.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LoginF.h"
#include "common/MPLIB.h"
#include "platform/Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Every test runs once per engine row, and init gives each run a fresh database that holds a
// single user, 1001 with password 4321.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    // Clicks the on-screen digit button whose object name is "btn" followed by the character, once
    // for each character; an empty string clicks nothing.
    static void type(TfrmLoginF &f, const QString &digits)
    {
        for (QChar c : digits)
            QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btn") + c), Qt::LeftButton);
    }

private Q_SLOTS:
    // The rows added here make each test run once per engine; init and databaseWithoutUsersIsNamed
    // read the current one through QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        // The shared test setup runs before the database is opened for the engine of this row.
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        // If the database fails to open, init fails with its error text and the test body does not
        // run.
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::addUser("1001", "김철수", "4321");
    }
    void cleanup() { db.reset(); }

    // Both steps go through the OK button: the first looks up the user number and switches the
    // input mode to PWD, filling in the name, and the second checks the password.
    void successfulLogin()
    {
        TfrmLoginF f;
        f.show();
        type(f, "1001");
        QCOMPARE(f.edtUserId->text(), QStringLiteral("1001"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        QCOMPARE(TfrmLoginF::InputMode(), QStringLiteral("PWD"));
        QCOMPARE(f.edtUserName->text(), QStringLiteral("김철수"));
        type(f, "4321");
        // The password field shows a mask rather than the digits, but it still holds one character
        // per digit typed.
        QVERIFY2(!f.edtUserPwd->text().contains("4321"), "the password is masked");
        QCOMPARE(f.edtUserPwd->text().size(), 4);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        QVERIFY(LoginOk);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(UserId, QStringLiteral("1001"));
        QCOMPARE(Coop, QStringLiteral("1859"));
        QCOMPARE(LoginCoop, QStringLiteral("1859"));
        // No message box appears anywhere along a successful login.
        QVERIFY(DialogScript::shown().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The unknown-user and empty-user rows never type a password, because the lookup leaves
        // the dialog in user-number mode.
        QTest::newRow("unknown user") << "9999" << "" << "등록된 사용자가 아닙니다. 확인하십시요!";
        QTest::newRow("empty user") << "" << "" << "등록된 사용자가 아닙니다. 확인하십시요!";
        QTest::newRow("wrong password") << "1001" << "1234" << "암호가 일치하지 않습니다!";
        // A known user with an empty password is still refused with the mismatch message.
        QTest::newRow("password is not the hash") << "1001" << "" << "암호가 일치하지 않습니다!";
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TfrmLoginF f;
        f.show();
        type(f, user);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        // Only a lookup that succeeded switches the mode to PWD, so the password is typed only for
        // the rows with a known user.
        if (TfrmLoginF::InputMode() == "PWD") {
            type(f, password);
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
            QCOMPARE(f.edtUserPwd->text().size(), password.size());  // the typed texts stay
        }
        QVERIFY(!LoginOk);
        QVERIFY(f.isVisible());
        // value(0) yields an empty string when no box was shown, so the test fails on the
        // comparison instead of indexing past the end.
        QCOMPARE(DialogScript::shownLines().value(0), message);
    }

    void unknownAfterKnownEmptiesLoginState()
    {
        // UserIdCheck is called without any dialog: a failed lookup after a successful one must
        // clear every login global rather than keep the previous user's values.
        QVERIFY(UserIdCheck("1001"));
        QCOMPARE(UserName, QStringLiteral("김철수"));
        QVERIFY(!UserIdCheck("5555"));
        QCOMPARE(UserId, QString());
        QCOMPARE(UserName, QString());
        QCOMPARE(Coop, QString());
        QCOMPARE(LoginCoop, QString());
    }

    void eleventhDigitRefused()
    {
        TfrmLoginF f;
        f.show();
        type(f, "12345678901");
        // The field holds at most ten digits, so the eleventh is dropped.
        QCOMPARE(f.edtUserId->text(), QStringLiteral("1234567890"));
        // The dropped digit is reported with the password-mismatch message.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("암호가 일치하지 않습니다!"));
    }

    void passwordBeforeUserNumber()
    {
        TfrmLoginF f;
        f.show();
        // InputMode() returns something assignable, so the test can put the dialog into password
        // mode while the user number is still empty.
        TfrmLoginF::InputMode() = "PWD";
        type(f, "1");
        // A password digit typed with no user number brings up the enter-user-number prompt and is
        // not kept.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("사용자번호를 입력하십시요!"));
        QCOMPARE(f.passwordText(), QString());
    }

    // Keys go to Edit1 rather than to the on-screen buttons: "4" from the keypad plus "329" gives
    // "4329", Backspace leaves "432", and "1" completes "4321".
    void keyboardFlow()
    {
        TfrmLoginF f;
        f.show();
        QTest::keyClicks(f.Edit1, "1001");
        QTest::keyClick(f.Edit1, Qt::Key_Return);  // lookup
        QCOMPARE(TfrmLoginF::InputMode(), QStringLiteral("PWD"));
        QTest::keyClick(f.Edit1, Qt::Key_4, Qt::KeypadModifier);
        QTest::keyClicks(f.Edit1, "329");
        QTest::keyClick(f.Edit1, Qt::Key_Backspace);
        QCOMPARE(f.passwordText(), QStringLiteral("432"));
        QTest::keyClicks(f.Edit1, "1");
        QTest::keyClick(f.Edit1, Qt::Key_Return);  // password check
        QVERIFY(LoginOk);
    }

    // Trace: "100" is unknown, so the mode stays USERID; "1" makes it "1001", and OK switches to
    // PWD; "43" goes into the password; touching the user field returns to USERID without clearing
    // anything; "7" appends, giving "10017".
    void touchingUserPanelExtendsUserNumber()
    {
        TfrmLoginF f;
        f.show();
        type(f, "100");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);  // unknown 100: stays in USERID
        type(f, "1");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        type(f, "43");
        QTest::mouseClick(f.edtUserId, Qt::LeftButton);
        QCOMPARE(TfrmLoginF::InputMode(), QStringLiteral("USERID"));
        type(f, "7");
        QCOMPARE(f.userIdText(), QStringLiteral("10017"));
        QCOMPARE(f.passwordText(), QStringLiteral("43"));
        // Backspace on an empty user number removes a password character.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(f.Edit1, Qt::Key_Backspace);
        // The first five Backspaces empty "10017", and the sixth removes one password character,
        // leaving "4".
        QCOMPARE(f.userIdText(), QString());
        QCOMPARE(f.passwordText(), QStringLiteral("4"));
    }

    void cancelAndClose()
    {
        TfrmLoginF f;
        f.show();
        type(f, "1001");
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
        QCOMPARE(f.userIdText(), QString());
        // LoginOk is set first so that the check after Close proves Close clears it.
        LoginOk = true;
        QTest::mouseClick(f.btnClose, Qt::LeftButton);
        QVERIFY(!LoginOk);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void databaseDownShowsItsError()
    {
        TfrmLoginF f;
        f.show();
        type(f, "1001");
        db.reset();  // the database goes away
        DbSettings bad;
        bad.alias = "PG";
        bad.name = "127.0.0.1:1/nowhere";
        Db::open(bad);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        // One box: its first line says in Korean what is wrong, the second what to check and which server.
        QCOMPARE(DialogScript::shown().size(), 1);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("데이터베이스 서버에 연결할 수 없습니다. -- [0001]"));
        QVERIFY2(lines.value(1).contains("127.0.0.1"), qPrintable(lines.value(1)));
        QVERIFY(!lines.contains("등록된 사용자가 아닙니다. 확인하십시요!"));
        // Closes the bad connection, because cleanup only resets the scoped database, which is
        // already gone.
        Db::close();
    }

    // A database without users (a new file in a folder without Kalvor.ini, another database than the plant's) is
    // told as such, with the database in use; an unknown user of a database with users is told as before.
    void databaseWithoutUsersIsNamed()
    {
        // Emptying plntuser turns this into a database without users.
        QVERIFY(TestSupport::exec("DELETE FROM plntuser"));
        TfrmLoginF f;
        f.show();
        type(f, "1001");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        QFETCH_GLOBAL(QString, engine);
        // For SQLite the box names the database file; for the other engine it names host, port and
        // database after "PostgreSQL".
        const QString where = engine == QLatin1String("sqlite")
                                  ? db->db().databaseName()
                                  : QStringLiteral("PostgreSQL %1:%2/%3")
                                        .arg(db->db().hostName()).arg(db->db().port()).arg(db->db().databaseName());
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"데이터베이스에 등록된 사용자가 없습니다.", "DB: " + where}));
        // The name field stays empty when the lookup finds no users.
        QCOMPARE(f.edtUserName->text(), QString());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
