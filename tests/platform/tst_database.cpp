// The database layer on both engines: schema rules, sysdate, transactions, running-number locks.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "platform/StationClock.h"
#include "ThrowawayServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <latch>
#include <semaphore>
#include <thread>

class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    // The program's connection to the test server, opened again through a link the test cuts.
    std::unique_ptr<CuttableLink> linkedConnection()
    {
        auto link = std::make_unique<CuttableLink>(qEnvironmentVariable("KALVOR_TEST_PG_HOST"),
                                                   quint16(qEnvironmentVariableIntValue("KALVOR_TEST_PG_PORT")));
        QString err;
        if (!link->ok() || !db->reopenThrough(link->port(), &err)) {
            qWarning() << "link not opened:" << err;
            return nullptr;
        }
        return link;
    }

    // The database server's clock as a commit mark's time, `secondsBack` seconds ago (SQLite: this PC's).
    static QString serverMarkTime(int secondsBack)
    {
        return TestSupport::scalar(Db::isPostgres()
                                       ? "SELECT to_char((clock_timestamp() - make_interval(secs => :s)) AT TIME ZONE "
                                         "'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS')"
                                       : "SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', '-' || :s || ' seconds')",
                                   {{"s", secondsBack}})
            .toString();
    }

    // Another station opens the program's database (past any link of the test) as the program does, its PC's clock
    // `days` off; the saving station's clock is `ownDays` off again afterwards.
    static QString anotherStationOpens(int days, int ownDays)
    {
        const QString name = QStringLiteral("another_station");
        QString error;
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
            if (Db::isPostgres())
                c.setPort(qEnvironmentVariableIntValue("KALVOR_TEST_PG_PORT"));
            StationClock::setOffset(qint64(days) * 86400);
            Db::openConnection(c, &error);
            StationClock::setOffset(qint64(ownDays) * 86400);
            Db::forgetStatements(name);
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }

    // The database's clock jumps `days` ahead: every mark written so far is that much older by it. Done past any
    // link of the test, as anotherStationOpens is; empty when done.
    static QString databaseClockJumps(int days)
    {
        const QString name = QStringLiteral("database_clock");
        QString error;
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
            if (Db::isPostgres())
                c.setPort(qEnvironmentVariableIntValue("KALVOR_TEST_PG_PORT"));
            if (c.open()) {
                QSqlQuery q(c);
                q.prepare(Db::isPostgres()
                              ? "UPDATE commit_marks SET at = to_char(to_timestamp(at, 'YYYY-MM-DD\"T\"HH24:MI:SS') "
                                "- make_interval(days => :days), 'YYYY-MM-DD\"T\"HH24:MI:SS')"
                              : "UPDATE commit_marks SET at = strftime('%Y-%m-%dT%H:%M:%S', at, '-' || :days || ' days')");
                q.bindValue(":days", days);
                if (!q.exec())
                    error = q.lastError().text();
                c.close();
            } else {
                error = c.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }

    // The error box an engine's text gives: headline and second line; empty when either line carries the engine's
    // words or English (the database's place, in brackets at the end, may name a path or host).
    static QStringList koreanBox(const QString &engineText)
    {
        DialogScript::clearShown();
        ShowDbError(QStringLiteral("0007"), engineText);
        const QStringList lines = DialogScript::shownLines();
        static const QRegularExpression place(QStringLiteral(" \\([^()]*\\)$")), latin(QStringLiteral("[A-Za-z]"));
        for (const QString &line : lines) {
            if (line.contains(latin) && QString(line).remove(place).contains(latin))
                return {};
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
    }
    void cleanup()
    {
        StationClock::setOffset(0);
        if (db && db->ok() && Db::isPostgres()) {  // the database is kept between tests; a test's link is gone
            db->reopenThrough(quint16(qEnvironmentVariableIntValue("KALVOR_TEST_PG_PORT")));
            QSqlQuery(Db::connection()).exec("DROP TABLE IF EXISTS lost_slow");
            QSqlQuery(Db::connection()).exec("DROP FUNCTION IF EXISTS lost_slow_check()");
        }
        db.reset();
    }

    // Every text column is NOT NULL with a text default ('' as a rule) and, on PostgreSQL, ordered by code point.
    void textColumnsFollowTheRules()
    {
        QStringList bad;
        QSqlQuery q(db->db());
        if (Db::isPostgres()) {
            QVERIFY(q.exec("SELECT table_name, column_name, is_nullable, COALESCE(collation_name, ''), "
                           "COALESCE(column_default, '') FROM information_schema.columns "
                           "WHERE table_schema = 'public' AND data_type IN ('character varying', 'text', 'character') "
                           "AND table_name <> 'schema_steps'"));
            while (q.next()) {
                const QString col = q.value(0).toString() + "." + q.value(1).toString();
                if (q.value(2).toString() != "NO" || q.value(3).toString() != "C" ||
                    !q.value(4).toString().startsWith("'"))
                    bad << col;
            }
        } else {
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "AND name <> 'schema_steps'"));
            QStringList tables;
            while (q.next())
                tables << q.value(0).toString();
            for (const QString &t : tables) {
                QSqlQuery c(db->db());
                QVERIFY(c.exec(QStringLiteral("PRAGMA table_info(%1)").arg(t)));
                while (c.next()) {
                    const QString type = c.value(2).toString().toUpper();
                    if (type != "TEXT")
                        continue;
                    if (c.value(3).toInt() != 1 || !c.value(4).toString().startsWith("'"))
                        bad << t + "." + c.value(1).toString();
                }
            }
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void textOrdersByCodePoint()
    {
        for (const char *id : {"b", "B", "가", "a", "나", "Z"})
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES (:id)", {{"id", QString::fromUtf8(id)}}));
        QSqlQuery q(db->db());
        QVERIFY(q.exec("SELECT user_id FROM plntuser ORDER BY user_id"));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        QCOMPARE(order, (QStringList{"B", "Z", "a", "b", "가", "나"}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id >= '가' AND user_id < '나'").toInt(), 1);
    }

    void sysdateIsNow()
    {
        const QVariant v = TestSupport::scalar("SELECT sysdate()");
        const QDateTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                               : QDateTime::fromString(v.toString(), "yyyy-MM-dd HH:mm:ss");
        QVERIFY2(t.isValid(), qPrintable(v.toString()));
        QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTime())) < 120);
    }

    void emptyTextMatchesEmptyText()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES ('1')"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_nm = :nm", {{"nm", QString("")}}).toInt(), 1);
    }

    void transactionRollsBackWhenDropped()
    {
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.lockScope("plntuser", "x"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES ('7')"));
        }
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser").toInt(), 0);
        DbTransaction tx;
        QVERIFY(tx.begin());
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES ('8')"));
        QVERIFY(tx.commit());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser").toInt(), 1);
    }

    // A second writer waits for the first one's scope lock, so it reads the number after the first commit.
    void scopeLockSerialisesRunningNumbers()
    {
        QSqlDatabase second = db->openSecond("second");
        QVERIFY(second.isOpen());
        DbTransaction first;
        QVERIFY(first.begin());
        QVERIFY(first.lockScope("plntuser", "1859|20261212"));
        DbTransaction other(second);
        QString err;
        if (Db::isPostgres()) {
            QVERIFY(other.begin(&err));
            QSqlQuery t(second);
            QVERIFY(t.exec("SET lock_timeout = '200ms'"));
            QVERIFY2(!other.lockScope("plntuser", "1859|20261212", &err), "the scope is held by the first writer");
            other.rollback();
            QVERIFY(t.exec("SET lock_timeout = 0"));
            DbTransaction elsewhere(second);
            QVERIFY(elsewhere.begin());
            QVERIFY2(elsewhere.lockScope("plntuser", "1859|20261213"), "another scope is free");
        } else {
            QSqlQuery t(second);
            QVERIFY(t.exec("PRAGMA busy_timeout = 200"));
            QVERIFY2(!other.begin(&err), "an IMMEDIATE transaction waits for the writer");
        }
        QVERIFY(first.commit());
    }

    // A commit whose connection goes away may have landed: the save looks its row up once the database answers
    // again and tells what really happened, stored or not.
    void lostAnswerIsFoundOut_data() { TestSupport::addLostAnswerRows(); }
    void lostAnswerIsFoundOut()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        QString err;
        DbTransaction tx;
        QVERIFY(tx.begin(&err));
        QVERIFY(tx.lockScope("plntuser", "lost"));
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('77', 'lost')"));
        lost.arm();
        const bool ok = tx.commit(&err);
        QVERIFY(lost.happened());
        QCOMPARE(ok, lost.landed());
        QVERIFY(tx.answerLost());
        QVERIFY(!tx.active());
        QCOMPARE(err, lost.landed() ? QString() : Db::notSavedText());
        // The connection answers again, with the row exactly when the save said it was stored.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id = '77'").toInt(), ok ? 1 : 0);
    }

    // The network fails between station and server: the server's session goes on, holding its open transaction and
    // locks, or still committing (a deferred check that takes a while). The lookup ends that session first, so what
    // it finds is final (nothing lands later) and the session's locks are free for the next try.
    void lostSessionIsEndedFirst_data()
    {
        QTest::addColumn<bool>("commitSent");
        QTest::newRow("session holds its transaction") << false;
        QTest::newRow("session still committing") << true;
    }
    void lostSessionIsEndedFirst()
    {
        QFETCH(bool, commitSent);
        if (!Db::isPostgres())
            QSKIP("a link to a database server");
        auto ddl = [](const char *sql) { return QSqlQuery(Db::connection()).exec(QString::fromLatin1(sql)); };
        QVERIFY(ddl("CREATE TABLE lost_slow (id integer)"));
        QVERIFY(ddl("CREATE OR REPLACE FUNCTION lost_slow_check() RETURNS trigger LANGUAGE plpgsql AS"
                    " $$ BEGIN PERFORM pg_sleep(1.5); RETURN NULL; END $$"));
        QVERIFY(ddl("CREATE CONSTRAINT TRIGGER lost_slow_check AFTER INSERT ON lost_slow DEFERRABLE INITIALLY"
                    " DEFERRED FOR EACH ROW EXECUTE FUNCTION lost_slow_check()"));
        std::unique_ptr<CuttableLink> link = linkedConnection();
        QVERIFY(link);
        const Db::ServerSession lostSession = Db::serverSession(Db::ConnectionName);
        QVERIFY(lostSession.pid > 0);
        QString err;
        bool ok = false;
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.lockScope("lost_slow", "1"));
            QVERIFY(TestSupport::exec("INSERT INTO lost_slow (id) VALUES (1)"));
            link->cutAtNextCommit(commitSent ? CuttableLink::Cut::ClientGoneAfterCommitSent
                                             : CuttableLink::Cut::ClientGoneBeforeCommit);
            ok = tx.commit(&err);
            QVERIFY(link->cutDone());
            QVERIFY(tx.answerLost());
        }
        QTest::qWait(2000);  // past the slow check: a session still committing would have landed by now
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM lost_slow").toInt(), ok ? 1 : 0);
        QCOMPARE(err, ok ? QString() : Db::notSavedText());
        QVERIFY(ddl("SET lock_timeout = '2s'"));
        {
            DbTransaction again;
            QVERIFY(again.begin());
            QVERIFY2(again.lockScope("lost_slow", "1", &err), qPrintable(err));
        }
        QVERIFY(ddl("RESET lock_timeout"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p", {{"p", lostSession.pid}})
                     .toInt(),
                 0);
    }

    // A commit the database refuses (the connection still answers) is no lost answer: nothing is looked up, the
    // engine's reason is told and nothing is stored.
    void refusedCommitIsNoLostAnswer()
    {
        QSqlQuery ddl(db->db());
        QVERIFY(ddl.exec("CREATE TEMP TABLE lost_parent (id integer PRIMARY KEY)"));
        QVERIFY(ddl.exec("CREATE TEMP TABLE lost_child (id integer REFERENCES lost_parent (id)"
                         " DEFERRABLE INITIALLY DEFERRED)"));
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(TestSupport::exec("INSERT INTO lost_child (id) VALUES (1)"));
            QString err;
            QVERIFY(!tx.commit(&err));
            QVERIFY(!tx.answerLost());
            QVERIFY(!err.isEmpty());
            QVERIFY(err != Db::notSavedText());
        }
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM lost_child").toInt(), 0);
        QVERIFY(ddl.exec("DROP TABLE lost_child"));
        QVERIFY(ddl.exec("DROP TABLE lost_parent"));
    }

    // A commit lost on its way frees the running number; while the station waits for the server, another station's
    // save takes the same number and key and commits. The lost save is told by its own transaction, never by a row
    // another save could have written: not saved, and the only row is the other station's.
    void lostCommitIsToldByItsOwnTransaction_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("commit never arrived, number taken again") << false;
        QTest::newRow("commit landed, answer lost") << true;
    }
    void lostCommitIsToldByItsOwnTransaction()
    {
        QFETCH(bool, landed);
        if (!Db::isPostgres())
            QSKIP("a link to a database server");
        std::unique_ptr<CuttableLink> link = linkedConnection();
        QVERIFY(link);
        QSqlDatabase other = db->openSecond("other");
        QString otherError;
        Db::setDatabaseWait([&](const QString &) {
            // Station B, while A cannot reach the server: the next number of the same scope, as A's save read it.
            DbTransaction tx(other);
            QSqlQuery q(other);
            if (!tx.begin(&otherError) || !tx.lockScope("plntuser", "race", &otherError) ||
                !q.exec("SELECT COALESCE(MAX(user_nm), '0') FROM plntuser WHERE user_id LIKE 'R%'") || !q.next())
                return;
            const QString next = QString::number(q.value(0).toString().toInt() + 1);
            q.prepare("INSERT INTO plntuser (user_id, user_nm) VALUES (:id, :nm)");
            q.bindValue(":id", "R" + next);
            q.bindValue(":nm", next);
            if (!q.exec() || !tx.commit(&otherError))
                otherError += " (station B)";
        });
        link->cutAtNextCommit(landed ? CuttableLink::Cut::AfterCommit : CuttableLink::Cut::BeforeCommit, 1);
        QString err;
        bool ok = false;
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.lockScope("plntuser", "race"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm, pswd) VALUES ('R1', '1', 'A')"));
            ok = tx.commit(&err);
            QVERIFY(tx.answerLost());
        }
        Db::setDatabaseWait({});
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QCOMPARE(ok, landed);
        QCOMPARE(err, landed ? QString() : Db::notSavedText());
        // R1 is A's exactly when A was told it is saved; B took R1 or R2.
        QCOMPARE(TestSupport::rows("SELECT user_id, pswd FROM plntuser WHERE user_id LIKE 'R%' ORDER BY user_id"),
                 landed ? QStringList({"R1|A", "R2|"}) : QStringList({"R1|"}));
    }

    // While a lost save is being settled, the station may start another save on the same connection (a tag read
    // during the wait box). That save waits its turn: its begin is refused with a message, and the lost save is told
    // by its own mark, which nothing else wrote over.
    void aSaveDuringTheWaitDoesNotBeginUntilTheLostOneIsSettled_data() { TestSupport::addLostAnswerRows(); }
    void aSaveDuringTheWaitDoesNotBeginUntilTheLostOneIsSettled()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        QStringList during;  // what each try of a second save heard
        bool settlingSeen = false;
        Db::setDatabaseWait([&](const QString &) {
            settlingSeen = settlingSeen || Db::settlingLostSave();
            DbTransaction b;
            QString err;
            if (!b.begin(&err)) {
                during << err;
                return;
            }
            QSqlQuery q(Db::connection());
            q.prepare("INSERT INTO plntuser (user_id, user_nm) VALUES ('B1', 'second')");
            during << (Db::exec(q) && b.commit(&err) ? QStringLiteral("saved") : err);
        });
        QString err;
        bool ok = false;
        {
            DbTransaction a;
            QVERIFY(a.begin());
            QVERIFY(a.lockScope("plntuser", "wait"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('A1', 'first')"));
            lost.arm(2);
            ok = a.commit(&err);
            QVERIFY(lost.happened());
        }
        Db::setDatabaseWait({});
        QCOMPARE(ok, lost.landed());
        QCOMPARE(err, ok ? QString() : Db::notSavedText());
        QVERIFY(!Db::settlingLostSave());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id = 'A1'").toInt(), ok ? 1 : 0);
        // Every try of the second save inside the wait was refused; none stored anything.
        QVERIFY(!during.isEmpty());
        for (const QString &heard : std::as_const(during))
            QCOMPARE(heard, Db::settlingText());
        QVERIFY(settlingSeen);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id = 'B1'").toInt(), 0);
        // Once it is settled, the next save begins as ever.
        DbTransaction next;
        QVERIFY2(next.begin(&err), qPrintable(err));
        next.rollback();
    }

    // Each transaction's mark is a row of its own: two saves of one connection leave two marks, the first one's
    // still there to be asked about; old ones go by age.
    void eachTransactionHasAMarkOfItsOwn()
    {
        const int before = TestSupport::scalar("SELECT COUNT(*) FROM commit_marks").toInt();
        for (const char *id : {"M1", "M2"}) {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.lockScope("plntuser", "marks"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES (:id)", {{"id", QString::fromLatin1(id)}}));
            QVERIFY(tx.commit());
        }
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM commit_marks").toInt(), before + 2);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT holder) FROM commit_marks").toInt(), 1);

        // A connection drops its own marks older than an hour (at its first save after it opened, then hourly);
        // another program's, and its own recent ones, stay.
        const QString holder = TestSupport::scalar("SELECT holder FROM commit_marks ORDER BY at DESC LIMIT 1").toString();
        const QString old = serverMarkTime(7200);
        QVERIFY(TestSupport::exec("INSERT INTO commit_marks (token, holder, at) VALUES ('own-old', :h, :old),"
                                  " ('other-old', 'another program', :old)",
                                  {{"h", holder}, {"old", old}}));
        Db::connection().close();
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.commit());
        }
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM commit_marks WHERE token = 'own-old'").toInt(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM commit_marks WHERE token = 'other-old'").toInt(), 1);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM commit_marks WHERE holder = :h", {{"h", holder}}).toInt(),
                 3);
    }

    // A write outside a transaction runs once. Cut right after the server ran it, it is not stored (it ran in a
    // transaction of its own, which ended with the connection) and the caller hears it failed; cut at that
    // transaction's commit, it is settled as a save is: true exactly when stored. However it is run.
    void aWriteOutsideATransactionRunsOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("cut");  // "write": the write's answer lost; "landed" / "lost": the commit's
        for (const char *way : {"kept", "named", "prepared", "text"})
            for (const char *cut : {"write", "landed", "lost"})
                QTest::addRow("%s, %s", way, cut) << QString::fromLatin1(way) << QString::fromLatin1(cut);
    }
    void aWriteOutsideATransactionRunsOnce()
    {
        QFETCH(QString, way);
        QFETCH(QString, cut);
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('W1', '')"));
        const QString sql = QStringLiteral("UPDATE plntuser SET user_nm = user_nm || 'x' WHERE user_id = :id");
        if (cut == QLatin1String("write"))
            Db::armStatementFault(QStringLiteral("user_nm || 'x'"));
        else
            Db::armCommitFault(cut == QLatin1String("landed") ? Db::CommitFault::AnswerLost
                                                              : Db::CommitFault::LostBeforeCommit);
        bool ok = false;
        QString err;
        QSqlDatabase c = Db::connection();
        if (way == QLatin1String("kept") || way == QLatin1String("named")) {
            Db::Statement q(c);
            if (way == QLatin1String("kept")) {
                q.prepare(sql);
                q.bind(QStringLiteral(":id"), QStringLiteral("W1"));
                ok = q.exec();
                err = Db::errorText(q.lastError());
            } else {
                ok = Db::runNamed(q, sql, {{"id", "W1"}}, &err);
            }
        } else {
            QSqlQuery q(c);
            if (way == QLatin1String("prepared")) {
                q.prepare(sql);
                Db::bind(q, QStringLiteral(":id"), QStringLiteral("W1"));
                ok = Db::exec(q);
            } else {
                ok = Db::exec(q, QStringLiteral("UPDATE plntuser SET user_nm = user_nm || 'x' WHERE user_id = 'W1'"));
            }
            err = Db::errorText(q.lastError());
        }
        Db::armStatementFault(QString());
        Db::armCommitFault(Db::CommitFault::None);
        QCOMPARE(ok, cut == QLatin1String("landed"));
        QCOMPARE(TestSupport::scalar("SELECT user_nm FROM plntuser WHERE user_id = 'W1'").toString(),
                 ok ? QStringLiteral("x") : QString(""));
        if (cut == QLatin1String("lost"))
            QCOMPARE(err, Db::notSavedText());
        if (cut == QLatin1String("write"))
            QCOMPARE(Db::failureHeadline(err), QStringLiteral("데이터베이스 서버에 연결할 수 없습니다."));
        // The connection answers again for the next statement, which runs once.
        QSqlQuery again(Db::connection());
        QVERIFY(Db::exec(again, QStringLiteral("UPDATE plntuser SET user_nm = user_nm || 'y' WHERE user_id = 'W1'")));
        QCOMPARE(TestSupport::scalar("SELECT user_nm FROM plntuser WHERE user_id = 'W1'").toString(),
                 ok ? QStringLiteral("xy") : QStringLiteral("y"));
    }

    // What a statement can change, from its text.
    void statementKinds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("kind");
        const int read = int(Db::StatementKind::Read), write = int(Db::StatementKind::Write),
                  setting = int(Db::StatementKind::Setting), control = int(Db::StatementKind::Control);
        QTest::newRow("select") << "SELECT a FROM t WHERE b = 'INSERT'" << read;
        QTest::newRow("select, comment") << "-- DELETE old rows\n SELECT 1" << read;
        QTest::newRow("with read") << "WITH x AS (SELECT 1) SELECT * FROM x" << read;
        QTest::newRow("with insert") << "WITH m AS (INSERT INTO t VALUES (1) RETURNING 1) SELECT 1 FROM m" << write;
        QTest::newRow("select into") << "SELECT a INTO b FROM t" << write;
        QTest::newRow("insert") << "  insert into t values (1)" << write;
        QTest::newRow("update") << "UPDATE t SET a = 1" << write;
        QTest::newRow("delete") << "/* old */ DELETE FROM t" << write;
        QTest::newRow("create") << "CREATE TEMP TABLE t (a integer)" << write;
        QTest::newRow("pragma") << "PRAGMA synchronous = FULL" << setting;
        QTest::newRow("set") << "SET lock_timeout = 0" << setting;
        QTest::newRow("commit") << "COMMIT" << control;
        QTest::newRow("vacuum") << "VACUUM" << control;
        QTest::newRow("quoted name") << "SELECT \"update\" FROM t" << read;
    }
    void statementKinds()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("the text alone decides");
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QCOMPARE(int(Db::statementKind(sql)), kind);
    }

    // The server stops at once (a power cut, a crash) while a save's commit is on its way, and starts again. Its
    // transaction ids are handed out again after the crash: another station's save, made while this one waits for the
    // server, takes the lost save's number and may take its id too. The lost save is told by what it wrote itself:
    // not saved when the commit never reached the server, saved when the server committed before it stopped.
    void serverStoppedAtTheCommit_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("commit held back, server stopped") << false;
        QTest::newRow("commit answered, server stopped before the answer arrived") << true;
    }
    void serverStoppedAtTheCommit()
    {
        QFETCH(bool, landed);
        if (!Db::isPostgres())
            QSKIP("a database server");
        ThrowawayServer server;
        if (!server.skipReason().isEmpty())
            QSKIP(qPrintable(server.skipReason()));
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QString created;
        QVERIFY2(server.createDatabase("kalvor", &created), qPrintable(created));
        CuttableLink link("127.0.0.1", server.port());
        QVERIFY(link.ok());
        QString err;
        QVERIFY2(Db::open(DbSettings{QStringLiteral("127.0.0.1:%1/kalvor").arg(link.port()), "PG", "postgres", ""}, &err),
                 qPrintable(err));
        const QString otherName = "stopped_other";
        QString otherError;
        int waits = 0;
        Db::setDatabaseWait([&](const QString &) {
            if (waits++ > 0) {
                QThread::msleep(100);
                return;
            }
            // The server is back; station B saves the next number of the same scope, as A's save read it.
            if (!server.start(&otherError))
                return;
            QSqlDatabase other = QSqlDatabase::database(otherName, false);
            if (!other.open()) {
                otherError = "station B: " + other.lastError().text();
                return;
            }
            DbTransaction tx(other);
            QSqlQuery q(other);
            if (!tx.begin(&otherError) || !tx.lockScope("plntuser", "race", &otherError) ||
                !q.exec("SELECT COALESCE(MAX(user_nm), '0') FROM plntuser WHERE user_id LIKE 'R%'") || !q.next()) {
                otherError += " station B: " + q.lastError().text();
                return;
            }
            const QString next = QString::number(q.value(0).toString().toInt() + 1);
            q.prepare("INSERT INTO plntuser (user_id, user_nm) VALUES (:id, :nm)");
            q.bindValue(":id", "R" + next);
            q.bindValue(":nm", next);
            if (!q.exec() || !tx.commit(&otherError))
                otherError += " station B: " + q.lastError().text();
        });
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Db::connection(), otherName);
            other.setPort(server.port());
        }
        link.cutAtNextCommit(landed ? CuttableLink::Cut::HoldAnswer : CuttableLink::Cut::HoldCommit, 0,
                             [&server] { server.stopImmediately(); });
        bool ok = false;
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(tx.lockScope("plntuser", "race"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm, pswd) VALUES ('R1', '1', 'A')"));
            ok = tx.commit(&err);
            QVERIFY(tx.answerLost());
        }
        Db::setDatabaseWait({});
        QSqlDatabase::removeDatabase(otherName);
        QVERIFY(link.cutDone());
        QVERIFY(waits > 0);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QCOMPARE(ok, landed);
        QCOMPARE(err, landed ? QString() : Db::notSavedText());
        QCOMPARE(TestSupport::rows("SELECT user_id, pswd FROM plntuser WHERE user_id LIKE 'R%' ORDER BY user_id"),
                 landed ? QStringList({"R1|A", "R2|"}) : QStringList({"R1|"}));
        Db::close();
    }

    // A commit mark is only asked about right after its commit: a station opening the database drops those of a week
    // ago once more than 10,000 marks came after them (marks counted, whatever numbers were skipped between); another
    // connection's fresh one stays. The week is the database server's,
    // whatever the station's clock says. Fewer marks after it, a week-old mark stays: the server's clock may have
    // jumped while a station waits to settle it.
    void oldCommitMarksAreDroppedAtOpen_data()
    {
        QTest::addColumn<int>("days");     // the opening station's clock, days off
        QTest::addColumn<int>("skipped");  // numbers used up (a crash, rolled-back saves) before the marks after it
        QTest::addColumn<int>("after");    // marks written after the old one
        QTest::addColumn<QStringList>("left");
        QTest::newRow("station clock right") << 0 << 0 << 10001 << QStringList{"new"};
        QTest::newRow("station clock 8 days ahead") << 8 << 0 << 10001 << QStringList{"new"};
        QTest::newRow("station clock 8 days behind") << -8 << 0 << 10001 << QStringList{"new"};
        QTest::newRow("week old, 100 marks after it") << 0 << 0 << 100 << QStringList{"new", "old"};
        QTest::newRow("9,990 marks after it, numbers skipped") << 0 << 20000 << 9990 << QStringList{"new", "old"};
        QTest::newRow("10,001 marks after it, numbers skipped") << 0 << 20000 << 10001 << QStringList{"new"};
    }
    void oldCommitMarksAreDroppedAtOpen()
    {
        QFETCH(int, days);
        QFETCH(int, skipped);
        QFETCH(int, after);
        QFETCH(QStringList, left);
        QVERIFY(TestSupport::exec("INSERT INTO commit_marks (holder, token, at) VALUES ('old', 'x', :old)",
                                  {{"old", serverMarkTime(8 * 86400)}}));
        // Numbers handed out and never kept: neither engine hands them out again.
        if (skipped > 0) {
            QVERIFY(TestSupport::exec("INSERT INTO commit_marks (holder, token, at) WITH RECURSIVE n(i) AS (SELECT 1 "
                                      "UNION ALL SELECT i + 1 FROM n WHERE i < :n) SELECT 'gone', 'g' || i, '' FROM n",
                                      {{"n", skipped}}));
            QVERIFY(TestSupport::exec("DELETE FROM commit_marks WHERE holder = 'gone'"));
        }
        QVERIFY(TestSupport::exec("INSERT INTO commit_marks (holder, token, at) WITH RECURSIVE n(i) AS (SELECT 1 "
                                  "UNION ALL SELECT i + 1 FROM n WHERE i < :after) SELECT 'new', 'y' || i, :now FROM n",
                                  {{"after", after}, {"now", serverMarkTime(60)}}));
        Db::connection().close();
        StationClock::setOffset(qint64(days) * 86400);
        QCOMPARE(TestSupport::rows("SELECT DISTINCT holder FROM commit_marks WHERE holder IN ('old', 'new') "
                                   "ORDER BY holder"),
                 left);
    }

    // Clocks may be days off. A save whose commit's answer was lost is settled by its mark while another station
    // opens the database (and drops the marks of a week ago): with that station's clock 8 days ahead, the saving
    // station's own clock 8 days behind, or the database's clock jumping 8 days ahead before the saving station opens
    // it again, the stored save is still told as saved.
    void aLostSaveIsSettledWhateverTheStationClocks_data()
    {
        QTest::addColumn<TestSupport::LostAt>("lostAt");
        QTest::addColumn<int>("ownDays");     // the saving station's clock, days off
        QTest::addColumn<int>("otherDays");   // the clock of the station that opens during the wait
        QTest::addColumn<int>("serverJump");  // days the database's clock jumps ahead during the wait
        for (const auto &[kind, at] : {std::pair{"answer lost after the commit", TestSupport::LostAt::SeamAfterCommit},
                                       std::pair{"link cut after the server committed", TestSupport::LostAt::LinkAfterCommit},
                                       std::pair{"connection lost before the commit", TestSupport::LostAt::SeamBeforeCommit}}) {
            QTest::addRow("%s, other station 8 days ahead", kind) << at << 0 << 8 << 0;
            QTest::addRow("%s, own clock 8 days behind", kind) << at << -8 << 0 << 0;
            QTest::addRow("%s, database clock jumps 8 days ahead", kind) << at << 0 << 0 << 8;
        }
    }
    void aLostSaveIsSettledWhateverTheStationClocks()
    {
        QFETCH(int, ownDays);
        QFETCH(int, otherDays);
        QFETCH(int, serverJump);
        KALVOR_LOST_ANSWER(lost, *db);
        StationClock::setOffset(qint64(ownDays) * 86400);
        QStringList opened;  // what the other station's open said, once per wait
        Db::setDatabaseWait([&](const QString &) {
            if (serverJump)
                opened << databaseClockJumps(std::exchange(serverJump, 0));
            opened << anotherStationOpens(otherDays, ownDays);
        });
        QString err;
        bool ok = false;
        {
            DbTransaction a;
            QVERIFY(a.begin());
            QVERIFY(a.lockScope("plntuser", "clock"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('C1', 'clock')"));
            lost.arm(1);
            ok = a.commit(&err);
            QVERIFY(lost.happened());
        }
        Db::setDatabaseWait({});
        QVERIFY(!opened.isEmpty());
        for (const QString &heard : std::as_const(opened))
            QCOMPARE(heard, QString());
        QCOMPARE(ok, lost.landed());
        QCOMPARE(err, ok ? QString() : Db::notSavedText());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id = 'C1'").toInt(), ok ? 1 : 0);
    }

    // A save that sits in its transaction past the server's bound is ended by the server: the operator reads that it
    // took too long and was not saved (the server is up, nothing is stored), whether the commit or a statement inside
    // the save meets the ended session.
    void saveThatTookTooLong_data()
    {
        QTest::addColumn<bool>("locks");
        QTest::addColumn<bool>("atCommit");
        QTest::newRow("commit of a save with a number lock") << true << true;
        QTest::newRow("commit of a save without locks") << false << true;
        QTest::newRow("statement inside the save") << true << false;
    }
    void saveThatTookTooLong()
    {
        QFETCH(bool, locks);
        QFETCH(bool, atCommit);
        if (!Db::isPostgres())
            QSKIP("sessions of a database server");
        QVERIFY(TestSupport::exec("SELECT set_config('idle_in_transaction_session_timeout', '300ms', false)"));
        QString err;
        bool ok = true;
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(!locks || tx.lockScope("plntuser", "slow"));
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('T1', 'slow')"));
            QTest::qWait(1200);
            if (atCommit) {
                ok = tx.commit(&err);
            } else {
                Db::Statement q(Db::connection(), "INSERT INTO plntuser (user_id, user_nm) VALUES ('T2', 'slow')");
                ok = q.exec();
                err = Db::errorText(q.lastError());
            }
        }
        QVERIFY(!ok);
        QCOMPARE(Db::failureHeadline(err), Db::tookTooLongText());
        DialogScript::clearShown();
        QCOMPARE(koreanBox(err), (QStringList{Db::tookTooLongText() + " -- [0007]", "서버가 오래 멈춰 있던 연결을 끊었습니다."}));
        QCOMPARE(TestSupport::rows("SELECT user_id FROM plntuser WHERE user_id LIKE 'T%'"), QStringList());
    }

    // A station cut off in the middle of a save, holding the number lock, goes silent: the server ends its session
    // within seconds, so another station's save of the same scope goes on (its own wait for the lock is bounded);
    // the cut-off station's save is then told it took too long and was not saved.
    void silentLockHolderDoesNotStallOthers()
    {
        if (!Db::isPostgres())
            QSKIP("sessions of a database server");
        const Db::ServerSession silent = Db::serverSession(Db::ConnectionName);
        QVERIFY(silent.pid > 0);
        QSqlDatabase other = db->openSecond("other");
        QCOMPARE(TestSupport::scalar("SELECT current_setting('idle_in_transaction_session_timeout')").toString(), QString("5s"));
        QSqlQuery show(other);
        QVERIFY(show.exec("SHOW lock_timeout") && show.next());
        QCOMPARE(show.value(0).toString(), QString("10s"));

        DbTransaction cutOff;
        QVERIFY(cutOff.begin());
        QVERIFY(cutOff.lockScope("plnt122", "1859|box"));
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('S1', 'silent')"));
        // The station's side says nothing more (frozen, or its network gone quiet).
        QString err;
        {
            DbTransaction next(other);
            QVERIFY(next.begin(&err));
            QVERIFY2(next.lockScope("plnt122", "1859|box", &err), qPrintable(err));
            QSqlQuery ins(other);
            QVERIFY(ins.exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('S2', 'next')"));
            QVERIFY2(next.commit(&err), qPrintable(err));
        }
        QSqlQuery gone(other);
        QVERIFY(gone.prepare("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"));
        gone.bindValue(":p", silent.pid);
        QVERIFY(gone.exec() && gone.next());
        QCOMPARE(gone.value(0).toInt(), 0);
        QVERIFY(!cutOff.commit(&err));
        QCOMPARE(Db::failureHeadline(err), Db::tookTooLongText());
        QCOMPARE(TestSupport::rows("SELECT user_id FROM plntuser WHERE user_id LIKE 'S%'"), QStringList{"S2"});
    }

    // A session the server ended (restarted, or ended for sitting in a transaction) is opened again by the next save.
    void anEndedSessionIsOpenedAgain()
    {
        if (!Db::isPostgres())
            QSKIP("sessions of a database server");
        const Db::ServerSession ended = Db::serverSession(Db::ConnectionName);
        QSqlDatabase other = db->openSecond("other");
        QSqlQuery end(other);
        QVERIFY(end.prepare("SELECT pg_terminate_backend(:p)"));
        end.bindValue(":p", ended.pid);
        QVERIFY(end.exec());
        QTest::qWait(200);
        DbTransaction tx;
        QString err;
        QVERIFY2(tx.begin(&err), qPrintable(err));
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('E1', 'again')"));
        QVERIFY2(tx.commit(&err), qPrintable(err));
        QVERIFY(Db::serverSession(Db::ConnectionName).pid != ended.pid);
        QCOMPARE(TestSupport::rows("SELECT user_nm FROM plntuser WHERE user_id = 'E1'"), QStringList{"again"});
    }

    // A statement outside a transaction that meets a session the server ended opens the connection again once and
    // runs with its values, however it is run (a kept statement of the ended session, named values, a plain query
    // prepared on the ended session, a plain query's text). Inside a transaction it fails: the transaction went with
    // the session. An SQL error leaves the session as it is.
    void anEndedSessionIsOpenedAgainByTheNextStatement_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("kept statement") << "kept";
        QTest::newRow("named values") << "named";
        QTest::newRow("plain prepared query") << "prepared";
        QTest::newRow("plain query text") << "text";
    }
    void anEndedSessionIsOpenedAgainByTheNextStatement()
    {
        QFETCH(QString, way);
        if (!Db::isPostgres())
            QSKIP("sessions of a database server");
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('E1', 'again'), ('E2', 'other')"));
        const QString sql = QStringLiteral("SELECT user_nm FROM plntuser WHERE user_id = :id AND user_nm <> :other");
        bool ran = false;
        auto read = [&]() -> QString {
            QSqlDatabase db = Db::connection();
            if (way == QLatin1String("kept") || way == QLatin1String("named")) {
                Db::Statement q(db);
                if (way == QLatin1String("kept")) {
                    q.prepare(sql);
                    q.bind(QStringLiteral(":id"), QStringLiteral("E1"));
                    q.bind(QStringLiteral(":other"), QStringLiteral("other"));
                    ran = q.exec();
                } else {
                    ran = Db::runNamed(q, sql, {{"id", "E1"}, {"other", "other"}}, nullptr);
                }
                return ran && q.next() ? q.value(0).toString() : Db::errorText(q.lastError());
            }
            QSqlQuery q(db);
            if (way == QLatin1String("prepared")) {
                q.prepare(sql);
                Db::bind(q, QStringLiteral(":id"), QStringLiteral("E1"));
                Db::bind(q, QStringLiteral(":other"), QStringLiteral("other"));
                ran = Db::exec(q);
            } else {
                ran = Db::exec(q, QStringLiteral("SELECT user_nm FROM plntuser WHERE user_id = 'E1'"));
            }
            return ran && q.next() ? q.value(0).toString() : Db::errorText(q.lastError());
        };
        QCOMPARE(read(), QStringLiteral("again"));
        TestSupport::EndedSession session(*db, TestSupport::SessionBack::AtOnce);
        const int ended = Db::serverSession(Db::ConnectionName).pid;
        QString err;
        QVERIFY2(session.end(&err), qPrintable(err));
        QCOMPARE(read(), QStringLiteral("again"));
        QVERIFY(ran);
        QVERIFY(Db::serverSession(Db::ConnectionName).pid != ended);

        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY2(session.end(&err), qPrintable(err));
            read();
            QVERIFY(!ran);
        }
        QCOMPARE(read(), QStringLiteral("again"));

        const int live = Db::serverSession(Db::ConnectionName).pid;
        Db::Statement bad(Db::connection(), QStringLiteral("SELECT no_such_column FROM plntuser"));
        QVERIFY(!bad.exec());
        QCOMPARE(Db::serverSession(Db::ConnectionName).pid, live);
    }

    // A wait for a number lock held by a live session ends with a Korean message, not a frozen screen.
    void lockWaitEndsWithAMessage()
    {
        if (!Db::isPostgres())
            QSKIP("SQLite serialises every writer with its IMMEDIATE transaction");
        QSqlDatabase other = db->openSecond("other");
        DbTransaction holder(other);
        QVERIFY(holder.begin());
        QVERIFY(holder.lockScope("plnt122", "1859|box"));
        QVERIFY(TestSupport::exec("SELECT set_config('lock_timeout', '300ms', false)"));
        QString err;
        {
            DbTransaction waiting;
            QVERIFY(waiting.begin());
            QVERIFY(!waiting.lockScope("plnt122", "1859|box", &err));
        }
        QVERIFY(QSqlQuery(Db::connection()).exec("RESET lock_timeout"));
        holder.rollback();
        QCOMPARE(Db::failureHeadline(err),
                 QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오."));
        QCOMPARE(koreanBox(err).value(1), QStringLiteral("데이터베이스가 다른 작업대의 저장으로 잠겨 있었습니다."));
    }

    // While the server does not answer yet, the program tells the operator and tries again at each OK; the save's
    // row is looked up once the server answers.
    void lostAnswerWaitsForTheDatabase()
    {
        if (!Db::isPostgres())
            QSKIP("a link to a database server");
        std::unique_ptr<CuttableLink> link = linkedConnection();
        QVERIFY(link);
        InstallDatabaseWait();
        link->cutAtNextCommit(CuttableLink::Cut::AfterCommit, 2);
        DbTransaction tx;
        QVERIFY(tx.begin());
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('78', 'wait')"));
        QString err;
        const bool ok = tx.commit(&err);
        Db::setDatabaseWait({});
        QVERIFY2(ok, qPrintable(err));
        const auto shown = DialogScript::shown();
        QCOMPARE(shown.size(), 2);
        for (const ShownDialog &d : shown)
            QCOMPARE(d.lines.value(0), QStringLiteral("데이터베이스 연결이 끊겼습니다."));
        QCOMPARE(TestSupport::scalar("SELECT user_nm FROM plntuser WHERE user_id = '78'").toString(), QString("wait"));
    }

    // Nobody at the station: the wait box closes itself, and the save goes on as soon as the server answers again.
    void waitBoxClosesItself()
    {
        if (!Db::isPostgres())
            QSKIP("a link to a database server");
        std::unique_ptr<CuttableLink> link = linkedConnection();
        QVERIFY(link);
        InstallDatabaseWait();
        link->cutAtNextCommit(CuttableLink::Cut::AfterCommit, 2);
        DialogScript::stop();
        // Were a box left open, it would be closed here after a while (and the save found slow).
        QTimer safety;
        QObject::connect(&safety, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        safety.start(15000);
        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        QString err;
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('79', 'alone')"));
            ok = tx.commit(&err);
        }
        const qint64 took = clock.elapsed();
        DialogScript::start();
        Db::setDatabaseWait({});
        QVERIFY2(ok, qPrintable(err));
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
        QCOMPARE(TestSupport::scalar("SELECT user_nm FROM plntuser WHERE user_id = '79'").toString(), QString("alone"));
    }

    // Several locks in one statement: shared ones let other shared holders in and keep an exclusive one out.
    void sharedAndExclusiveLocks()
    {
        if (!Db::isPostgres())
            QSKIP("SQLite serialises every writer with its IMMEDIATE transaction");
        QSqlDatabase second = db->openSecond("second");
        DbTransaction first;
        QVERIFY(first.begin());
        QVERIFY(first.lockScopes({DbLock{"plnt100.order", "1859|1", true}, DbLock{"plnt121", "1859|31", false}}));
        QSqlQuery t(second);
        QVERIFY(t.exec("SET lock_timeout = '200ms'"));
        auto takes = [&second](const DbLock &lock) {
            DbTransaction other(second);
            return other.begin() && other.lockScopes({lock});
        };
        QVERIFY2(takes(DbLock{"plnt100.order", "1859|1", true}), "shared beside shared");
        QVERIFY2(!takes(DbLock{"plnt100.order", "1859|1", false}), "exclusive waits for the shared holder");
        QVERIFY2(!takes(DbLock{"plnt121", "1859|31", false}), "exclusive beside exclusive");
        QVERIFY2(takes(DbLock{"plnt121", "1859|32", false}), "another scope is free");
        QVERIFY(first.commit());
        QVERIFY2(takes(DbLock{"plnt100.order", "1859|1", false}), "free once the first one is done");
        QVERIFY(t.exec("SET lock_timeout = 0"));
    }

    // Commits while a DeferredDurability lives do not wait for the disk each; it gives the connection its setting back.
    void deferredDurability()
    {
        auto setting = [] {
            QSqlQuery q(Db::connection());
            q.exec(Db::isPostgres() ? QStringLiteral("SHOW synchronous_commit") : QStringLiteral("PRAGMA synchronous"));
            return q.next() ? q.value(0).toString() : QStringLiteral("?");
        };
        const QString before = setting();
        {
            Db::DeferredDurability deferred(Db::connection());
            QCOMPARE(setting(), Db::isPostgres() ? QStringLiteral("off") : QStringLiteral("1"));
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES ('9')"));
            QVERIFY(tx.commit());
        }
        QCOMPARE(setting(), before);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser").toInt(), 1);
    }

    // The proof's own write cut off after the server ran it: the proof fails (it never runs that write again on a
    // session opened again, whose commit would prove nothing of the commits before it).
    void durabilityProofStaysOnItsSession()
    {
        Db::DeferredDurability deferred(Db::connection());
        {
            DbTransaction tx;
            QVERIFY(tx.begin());
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES ('D1')"));
            QVERIFY(tx.commit());
        }
        Db::armStatementFault(QStringLiteral("INSERT INTO durability_marks"));
        QString err;
        const bool proven = deferred.durable(&err);
        Db::armStatementFault(QString());
        QVERIFY(!proven);
        QVERIFY(!err.isEmpty());
        // The connection is opened again by the next read; a proof on that session fails on PostgreSQL (the commits
        // before were made on the other one).
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plntuser WHERE user_id = 'D1'").toInt(), 1);
        QSqlQuery read(Db::connection());
        QVERIFY(Db::exec(read, QStringLiteral("SELECT 1")));
        QCOMPARE(deferred.durable(&err), !Db::isPostgres());
    }

    void schemaIsAppliedOnce()
    {
        QString err;
        QVERIFY2(Db::applySchema(db->db(), &err), qPrintable(err));
        QVERIFY(TestSupport::scalar("SELECT COUNT(*) FROM schema_steps").toInt() >= 1);
    }

    // A plant role that may not create the program's tables in a database it does not own is told which role,
    // which database and which right the administrator must give; nothing is created there.
    void roleWithoutRightsIsTold()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("PostgreSQL rights");
        if (TestSupport::scalar("SELECT rolsuper FROM pg_roles WHERE rolname = current_user").toBool())
            QSKIP("the test role is a superuser (run through scripts/test)");
        if (TestSupport::scalar("SELECT current_setting('server_version_num')::int").toInt() < 150000)
            QSKIP("before PostgreSQL 15 every role may create tables in public");
        db.reset();
        const QString user = qEnvironmentVariable("KALVOR_TEST_PG_USER");
        DbSettings s;
        s.alias = QStringLiteral("PG");
        s.name = QStringLiteral("%1:%2/postgres").arg(qEnvironmentVariable("KALVOR_TEST_PG_HOST"),
                                                       qEnvironmentVariable("KALVOR_TEST_PG_PORT"));
        s.user = user;
        QString err;
        QVERIFY(!Db::open(s, &err));
        QVERIFY2(err.contains(QStringLiteral("권한이 부족합니다")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("\"%1\"").arg(user)), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("ALTER DATABASE postgres OWNER TO %1").arg(user)), qPrintable(err));
        // The login's user lookup, the first statement, shows the same reason.
        QString lookup;
        QVERIFY(!UserIdCheck(QStringLiteral("1"), &lookup));
        QVERIFY2(lookup.contains(QStringLiteral("권한이 부족합니다")), qPrintable(lookup));
        Db::close();
    }

    // A program whose schema steps are missing refuses to run on the database instead of opening it as empty.
    void noSchemaStepsIsAnError()
    {
        QTemporaryDir none;
        QString err;
        QVERIFY(!Db::applySchemaFrom(db->db(), none.path(), &err));
        QVERIFY2(err.contains(none.path()), qPrintable(err));
    }

    // Programs started at once on one SQLite file that an earlier version made all start; each new step runs once.
    void simultaneousStartsApplyEachStepOnce()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("one SQLite file");
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("earlier")), steps = dir.filePath(QStringLiteral("steps"));
        QVERIFY(QDir().mkpath(earlier) && QDir().mkpath(steps));
        auto write = [](const QString &folder, const char *name, const char *sql) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            return f.open(QIODevice::WriteOnly) && f.write(sql) > 0;
        };
        const char *base = "CREATE TABLE base (n integer NOT NULL);\n";
        QVERIFY(write(earlier, "0001_base.sql", base));
        QVERIFY(write(steps, "0001_base.sql", base));
        // The first new step takes a while, so that the others read the steps while it runs.
        QVERIFY(write(steps, "0002_slow.sql", "CREATE TABLE filled (n integer NOT NULL);\n"
                                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)"
                                              " INSERT INTO filled SELECT i FROM c;\n"));
        QVERIFY(write(steps, "0003_next.sql", "CREATE TABLE added (n integer NOT NULL);\nINSERT INTO added VALUES (1);\n"));
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            c.setDatabaseName(file);
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            QString err;
            QVERIFY2(Db::applySchemaFrom(c, earlier, &err), qPrintable(err));
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

        constexpr int programs = 4;
        std::latch start(programs);
        std::vector<QString> errors(programs);
        std::vector<std::thread> threads;
        for (int i = 0; i < programs; ++i) {
            threads.emplace_back([&, i] {
                const QString name = QStringLiteral("program%1").arg(i);
                {
                    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                    c.setDatabaseName(file);
                    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                    start.arrive_and_wait();
                    if (!c.open())
                        errors[i] = c.lastError().text();
                    else if (!Db::applySchemaFrom(c, steps, &errors[i]) && errors[i].isEmpty())
                        errors[i] = QStringLiteral("failed");
                    c.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (const QString &e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));

        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        c.setDatabaseName(file);
        QVERIFY(c.open());
        auto count = [&](const char *sql) {
            QSqlQuery q(c);
            return q.exec(QLatin1String(sql)) && q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(count("SELECT COUNT(*) FROM schema_steps"), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM filled"), 200000);
        QCOMPARE(count("SELECT COUNT(*) FROM added"), 1);
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // A program that has every step it knows starts while another holds the database (a long import on the SQLite
    // file; a newer program applying a step under the schema lock): it waits for neither. The holder lets go after
    // 8 s, less than one busy wait, so that a start that waited at all is seen to have waited.
    void aStartWithNothingToApplyWaitsForNoWrite()
    {
        const QSqlDatabase own = db->db();
        const bool pg = Db::isPostgres();
        std::atomic<bool> holding{false}, released{false};
        std::binary_semaphore done(0);
        std::thread holder([&] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(own.driverName(), QStringLiteral("holder"));
                c.setDatabaseName(own.databaseName());
                c.setHostName(own.hostName());
                c.setPort(own.port());
                c.setUserName(own.userName());
                c.setPassword(own.password());
                if (c.open() && QSqlQuery(c).exec(pg ? QStringLiteral("SELECT pg_advisory_lock(7304190)")
                                                     : QStringLiteral("BEGIN IMMEDIATE"))) {
                    holding = true;
                    done.try_acquire_for(std::chrono::seconds(8));
                    released = true;
                    QSqlQuery(c).exec(pg ? QStringLiteral("SELECT pg_advisory_unlock(7304190)") : QStringLiteral("ROLLBACK"));
                }
                released = true;
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        });
        (void)QTest::qWaitFor([&] { return holding || released; }, 10000);
        const bool held = holding;
        Db::connection().close();
        const int steps = TestSupport::scalar("SELECT COUNT(*) FROM schema_steps").toInt();
        const bool waited = released;
        done.release();
        holder.join();
        QVERIFY(held);
        QVERIFY(steps > 0);
        QVERIFY2(!waited, "the start waited for the other program");
    }

    // A new database file holds the plant's data: readable by the station's user only, its journal too.
    void newSqliteFileIsOwnerOnly()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("SQLite file");
        db.reset();
        QTemporaryDir dir;
        DbSettings s;
        s.name = dir.filePath("new.db");
        QString err;
        QVERIFY2(Db::open(s, &err), qPrintable(err));
        QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id, user_nm) VALUES ('1', 'x')"));
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        for (const char *name : {"new.db", "new.db-wal"}) {
            QVERIFY2(QFile::exists(dir.filePath(name)), name);
            QCOMPARE(QFileInfo(dir.filePath(name)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     owner);
        }
        Db::close();
    }

    // The causes the operator is told in Korean, both lines of the box (the engine's own text goes to the log): a
    // server that cannot be reached, a database that cannot be written, another station's lock; the texts as the
    // drivers give them. Other failures get no such line.
    void failureHeadlines()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("the drivers' texts are engine-independent here");
        QString err;
        {
            QSqlDatabase down = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("down"));
            down.setHostName(QStringLiteral("127.0.0.1"));
            down.setPort(1);
            down.setDatabaseName(QStringLiteral("kalvor"));
            QVERIFY(!down.open());
            err = Db::errorText(down.lastError());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("down"));
        QCOMPARE(Db::failureHeadline(err), QStringLiteral("데이터베이스 서버에 연결할 수 없습니다."));
        QCOMPARE(koreanBox(err).value(0), QStringLiteral("데이터베이스 서버에 연결할 수 없습니다. -- [0007]"));

        const QString file = db->db().databaseName();
        {
            QSqlDatabase ro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ro"));
            ro.setDatabaseName(file);
            ro.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(ro.open());
            QSqlQuery q(ro);
            QVERIFY(!q.exec(QStringLiteral("INSERT INTO plntuser (user_id, user_nm) VALUES ('1', 'x')")));
            err = Db::errorText(q.lastError());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ro"));
        QCOMPARE(Db::failureHeadline(err), QStringLiteral("데이터베이스가 읽기 전용입니다. 저장할 수 없습니다."));
        QCOMPARE(koreanBox(err).value(0), QStringLiteral("데이터베이스가 읽기 전용입니다. 저장할 수 없습니다. -- [0007]"));

        {
            // Another connection holds the write lock past the busy wait.
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(file);
            QVERIFY(holder.open());
            QSqlQuery h(holder);
            QVERIFY(h.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QSqlDatabase waiter = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("waiter"));
            waiter.setDatabaseName(file);
            waiter.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
            QVERIFY(waiter.open());
            QSqlQuery w(waiter);
            QVERIFY(!w.exec(QStringLiteral("BEGIN IMMEDIATE")));
            err = Db::errorText(w.lastError());
            h.exec(QStringLiteral("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("waiter"));
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QCOMPARE(Db::failureHeadline(err),
                 QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오."));
        QCOMPARE(koreanBox(err),
                 (QStringList{"다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오. -- [0007]",
                              "데이터베이스가 다른 작업대의 저장으로 잠겨 있었습니다."}));

        QSqlQuery bad(db->db());
        QVERIFY(!bad.exec(QStringLiteral("SELECT * FROM no_such_table")));
        QVERIFY(Db::failureHeadline(Db::errorText(bad.lastError())).isEmpty());
        // A network library's text in another message (the traceability service, a printer file) is none of them.
        for (const char *other : {"Connection refused", "Read-only file system", "Host 127.0.0.1 not found"})
            QVERIFY2(Db::failureHeadline(QString::fromLatin1(other)).isEmpty(), other);
    }

    // Each cause's box by the engine's text (as SQLite and libpq word it): both lines Korean; an unknown cause
    // keeps the engine's text as its second line.
    void failureBoxes_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("second");
        const QString lock = QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오.");
        const QString locked = QStringLiteral("데이터베이스가 다른 작업대의 저장으로 잠겨 있었습니다.");
        const QString server = QStringLiteral("데이터베이스 서버에 연결할 수 없습니다.");
        const QString network = QStringLiteral("네트워크와 데이터베이스 서버가 켜져 있는지 확인하십시오.");
        QTest::newRow("SQLite busy") << "database is locked Unable to fetch row" << lock << locked;
        QTest::newRow("SQLite table locked") << "database table is locked" << lock << locked;
        QTest::newRow("PostgreSQL lock wait")
            << "ERROR:  canceling statement due to lock timeout\nCONTEXT:  SQL function \"pg_advisory_xact_lock\""
            << lock << locked;
        QTest::newRow("PostgreSQL idle in transaction")
            << "FATAL:  terminating connection due to idle-in-transaction timeout\nserver closed the connection "
               "unexpectedly" << Db::tookTooLongText() << "서버가 오래 멈춰 있던 연결을 끊었습니다.";
        QTest::newRow("PostgreSQL read-only")
            << "ERROR:  cannot execute INSERT in a read-only transaction" << "데이터베이스가 읽기 전용입니다. 저장할 수 없습니다."
            << "데이터베이스에 쓸 권한이 없습니다. 전산실에 문의하십시오.";
        QTest::newRow("SQLite disk")
            << "disk I/O error" << "데이터베이스 파일을 열거나 쓸 수 없습니다." << "디스크 공간이나 파일 권한을 전산실에 확인하십시오.";
        QTest::newRow("PostgreSQL server gone")
            << "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally"
            << server << network;
        QTest::newRow("PostgreSQL shutting down") << "FATAL:  the database system is shutting down" << server << network;
        QTest::newRow("unknown cause") << "no such table: plnt999" << QString() << "no such table: plnt999";
    }
    void failureBoxes()
    {
        QFETCH(QString, engineText);
        QFETCH(QString, headline);
        QFETCH(QString, second);
        DialogScript::clearShown();
        ShowDbError(QStringLiteral("0007"), engineText);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.value(0), (headline.isEmpty() ? DbErrorLine(QStringLiteral("0007")) : headline + " -- [0007]"));
        // The database's place follows a cause the administrator has to look at.
        const QString place = QStringLiteral(" (%1)").arg(Db::location());
        QCOMPARE(lines.value(1).endsWith(place) ? lines.value(1).chopped(place.size()) : lines.value(1), second);
        if (!headline.isEmpty())
            QCOMPARE(koreanBox(engineText), lines);
    }

    // A null text goes in as '' (NOT NULL columns take it); an invalid value stays NULL.
    void nullTextIsBoundAsEmpty()
    {
        Db::Statement ins(db->db(), "INSERT INTO plntuser (user_id, user_nm) VALUES (:id, :nm)");
        ins.bind(":id", QString("9")).bind(":nm", QString());
        QVERIFY2(ins.exec(), qPrintable(Db::errorText(ins.lastError())));
        QSqlQuery q(db->db());
        QVERIFY(q.prepare("INSERT INTO plntuser (user_id, user_nm) VALUES (:id, :nm)"));
        Db::bind(q, ":id", QString("10"));
        Db::bind(q, ":nm", QString());
        QVERIFY2(q.exec(), qPrintable(Db::errorText(q.lastError())));
        QCOMPARE(TestSupport::rows("SELECT user_id, user_nm FROM plntuser ORDER BY user_id"),
                 (QStringList{"10|", "9|"}));
        QVERIFY(Db::boundValue(QVariant()).isNull());
        QCOMPARE(Db::boundValue(QVariant::fromValue(QString())).toString(), QString(""));
        QVERIFY(!Db::boundValue(QVariant::fromValue(QString())).toString().isNull());
    }

    // Named values go to their placeholders with or without the leading ':'; a failing statement answers false with
    // the engine's text, and leaves error alone when none is asked for.
    void namedValuesRun()
    {
        QString err = "untouched";
        const QString insert = "INSERT INTO plntuser (user_id, user_nm) VALUES (:id, :nm)";
        for (const char *id : {"7", "8"}) {
            Db::Statement ins(db->db());
            QVERIFY(Db::runNamed(ins, insert, {{"id", QString(id)}, {":nm", QString()}}, &err));
        }
        QCOMPARE(err, QString("untouched"));
        QCOMPARE(TestSupport::rows("SELECT user_id, user_nm FROM plntuser ORDER BY user_id"), (QStringList{"7|", "8|"}));
        // The statement is kept: run again, it was prepared once.
        if (Db::isPostgres()) {
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                         "'%INSERT INTO plntuser (user_id, user_nm) VALUES ($1, $2)'").toInt(), 1);
        }
        // One object takes the statements of several texts in turn; a failing one leaves no rows behind.
        Db::Statement q(db->db());
        QVERIFY(!q.next());
        QVERIFY(Db::runNamed(q, "SELECT user_id FROM plntuser WHERE user_id = :id", {{"id", QString("8")}}, &err));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("8"));
        QVERIFY(!Db::runNamed(q, "SELECT no_such_column FROM plntuser", {}, &err));
        QVERIFY(!err.isEmpty() && err != QLatin1String("untouched"));
        QVERIFY(!q.next());
        QVERIFY(!Db::runNamed(q, "SELECT no_such_column FROM plntuser", {}, nullptr));
    }

    // A kept statement is prepared once per connection: used again it only runs, also after the connection was
    // opened again; a statement in use further up is not handed out twice.
    void keptStatementsAreReused()
    {
        for (const char *id : {"a", "b", "c"})
            QVERIFY(TestSupport::exec("INSERT INTO plntuser (user_id) VALUES (:id)", {{"id", QString(id)}}));
        const QString sql = "SELECT user_id FROM plntuser WHERE user_id >= :from ORDER BY user_id";
        auto ids = [&](const QString &from) {
            Db::Statement q(db->db(), sql);
            q.bind(":from", from);
            QStringList out;
            if (!q.exec())
                return QStringList{"ERROR " + Db::errorText(q.lastError())};
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ids("b"), (QStringList{"b", "c"}));
        if (Db::isPostgres()) {
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                         "'%user_id >= $1%' AND statement NOT LIKE '%pg_prepared_statements%'").toInt(), 1);
        }
        // Nested: the inner object gets its own statement while the outer one still walks its rows.
        {
            Db::Statement outer(db->db(), sql);
            outer.bind(":from", QString("a"));
            QVERIFY(outer.exec());
            QStringList pairs;
            while (outer.next())
                pairs << outer.value(0).toString() + ":" + ids(outer.value(0).toString()).join(",");
            QCOMPARE(pairs, (QStringList{"a:a,b,c", "b:b,c", "c:c"}));
        }
        QCOMPARE(ids("c"), QStringList{"c"});
        // The connection opened again: the kept statements are prepared anew.
        QVERIFY(TestSupport::exec("SELECT 1"));
        Db::connection().close();
        QCOMPARE(ids("c"), QStringList{"c"});
    }

    // A statement that does not prepare fails at exec with the engine's reason; the next good one runs.
    void badStatementFailsAtExec()
    {
        Db::Statement bad(db->db(), "SELECT no_such_column FROM plntuser");
        QVERIFY(!bad.exec());
        QVERIFY(!Db::errorText(bad.lastError()).isEmpty());
        Db::Statement good(db->db(), "SELECT COUNT(*) FROM plntuser");
        QVERIFY(good.exec() && good.next());
        QCOMPARE(good.value(0).toInt(), 0);
    }

    // Opened again, an SQLite file has the statistics its planner needs: the label's species lookup goes to its own
    // index instead of walking every order of the species.
    void sqliteLookupsUseTheirIndexes()
    {
        if (Db::isPostgres())
            QSKIP("PostgreSQL gathers its own statistics");
        QVERIFY(TestSupport::exec(
            "WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i < 2999) "
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1) "
            "SELECT '1859', '20261212', 1 + i / 100, 1 + i % 100, '1', '01', '' FROM g"));
        DbSettings again;
        again.alias = "SQLITE";
        again.name = Db::connection().databaseName();
        QString err;
        QVERIFY2(Db::open(again, &err), qPrintable(err));
        const QStringList plans = TestSupport::rows(
            "EXPLAIN QUERY PLAN SELECT pum_cd1 FROM plnt100 o WHERE o.coop = '1859' AND o.pum_cd = '01' "
            "AND o.bill_gbn = '1' AND o.pum_cd1 <> '' ORDER BY o.mp_ymd, o.mp_no, o.mp_seq LIMIT 1");
        QVERIFY2(plans.join(" ").contains("ix_plnt100_label_species"), qPrintable(plans.join(" / ")));
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << "CREATE TABLE a (x int);\nCREATE TABLE b (y int);\n" << 2;
        QTest::newRow("quoted semicolon") << "INSERT INTO a VALUES (';');" << 1;
        QTest::newRow("dollar body") << "CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;\nSELECT 1;" << 2;
        QTest::newRow("comment") << "-- a; b\nSELECT 1;\n-- trailing\n" << 1;
        QTest::newRow("trigger body") << "CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  UPDATE b SET y = 1;\n"
                                         "  INSERT INTO b VALUES (2);\nEND;\nSELECT 1;" << 2;
    }
    void splitStatements()
    {
        QFETCH(QString, script);
        QFETCH(int, count);
        QCOMPARE(Db::splitStatements(script).size(), count);
    }

    void passwordHashes()
    {
        const QString h = PasswordHash::make("4321");
        QVERIFY(!h.contains("4321"));
        QVERIFY(PasswordHash::verify("4321", h));
        QVERIFY(!PasswordHash::verify("4322", h));
        QVERIFY(!PasswordHash::verify("4321", "4321"));
        QVERIFY2(PasswordHash::make("4321") != h, "salted");
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
