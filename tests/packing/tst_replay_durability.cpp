// A replay file booked on the military shipping screen while the database fails: the PostgreSQL server stopped at
// once (a power cut, a crash) on a cluster of this test's own, or on SQLite the write lock held elsewhere. Every code
// the screen listed is stored, the pass stops at the first failure with one message (or, when only its closing
// commit failed, says that the bookings must be checked), no OK sound; what it lists and counts is what is stored,
// read back, or it says how many it could not confirm; replaying the file once the database is back books what is
// missing and refuses what was booked as shipped.
#include "TestSupport.h"
#include "ThrowawayServer.h"
#include "WholeSaleFixture.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "packing/Soldier_WholeSale.h"
#include "platform/Database.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace WholeSaleFixture;

namespace {
constexpr int Codes = 400;
const QString Again = QStringLiteral("데이터베이스가 다시 연결되면 같은 파일을 다시 읽으십시오: 이미 출고된 바코드는 "
                                     "\"이미 출고한 자료입니다.\"로 거절됩니다.");

// The count line of a stopped pass.
QString countLine(int stored, int unconfirmed)
{
    return QStringLiteral("저장된 출고 %1건").arg(stored) +
           (unconfirmed > 0 ? QStringLiteral(", 확인하지 못한 출고 %1건").arg(unconfirmed) : QString()) +
           QStringLiteral(". ") + Again;
}

// The valid shipments stored, by barcode.
QStringList storedShipments()
{
    return TestSupport::rows("SELECT barcode FROM plnt140 WHERE bill_gbn = '1' ORDER BY sale_no");
}
}

class TestReplayDurability : public QObject {
    Q_OBJECT
    // A server that writes its log late (as a busy one may): commits that do not wait stay in its memory until the
    // stop. Nothing else flushes the log meanwhile.
    std::unique_ptr<ThrowawayServer> server;
    QTemporaryDir dir;

    // The fault of the row: the server stopped, or the write lock taken by another connection with a short wait.
    void breakDatabase(const QString &engine, TestSupport::Station &station, QSqlDatabase &holder)
    {
        if (engine == QLatin1String("postgres")) {
            server->stopImmediately();
            return;
        }
        QSqlQuery(Db::connection()).exec(QStringLiteral("PRAGMA busy_timeout = 300"));
        holder = station.db().openSecond(QStringLiteral("holder"));
        QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    bool mendDatabase(const QString &engine, TestSupport::Station &station, QSqlDatabase &holder)
    {
        if (engine == QLatin1String("postgres")) {
            QString err;
            return (server->running() || server->start(&err)) && station.db().reopenThrough(server->port(), &err);
        }
        if (holder.isOpen())
            QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        return QSqlQuery(Db::connection()).exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<ThrowawayServer>(QStringList{"wal_writer_delay=10000ms", "autovacuum=off"});
        if (server->ok()) {
            // The station's database lives on this server, never on the shared test server.
            qputenv("KALVOR_TEST_PG_HOST", "127.0.0.1");
            qputenv("KALVOR_TEST_PG_PORT", QByteArray::number(server->port()));
            qputenv("KALVOR_TEST_PG_USER", "postgres");
        }
    }
    void init() { KALVOR_TEST_INIT(); }

    // The customer, the item and `n` boxes in stock; their codes in file order.
    QStringList boxesInStock(int n)
    {
        QStringList codes;
        [&] {
            QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C01', '2', '가나마트')"));
            QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                      " ('2', '213001', '군납등심', 'Y')"));
            QVERIFY(Db::connection().transaction());
            for (int no = 1; no <= n; ++no)
                codes << addBox({.packNo = no, .pieces = 1});
            QVERIFY(Db::connection().commit());
        }();
        return codes;
    }
    QStringList listedCodes(TWholeSaleForm *f)
    {
        QStringList listed;
        for (int r = 0; r < f->dataRows(); ++r)
            listed << f->Rgrd->item(r, TWholeSaleForm::C_Barcode)->text();
        return listed;
    }
    void cleanup() { Db::setDatabaseWait({}); }

    void aPassWhoseDatabaseFails_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("when");
        for (const QString engine : {QStringLiteral("postgres"), QStringLiteral("sqlite")}) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + ": as the listed rows are painted") << engine << "painting";
            QTest::newRow(e + ": between two paints, bookings not yet proven") << engine << "between";
            QTest::newRow(e + ": at the last code's box, before the closing commit") << engine << "last";
        }
    }
    void aPassWhoseDatabaseFails()
    {
        QFETCH(QString, engine);
        QFETCH(QString, when);
        const bool closing = when == QLatin1String("last");
        if (engine == QLatin1String("postgres")) {
            if (!server->skipReason().isEmpty())
                QSKIP(qPrintable(server->skipReason()));
            QVERIFY2(server->ok(), qPrintable(server->error()));
            QVERIFY(server->running());
        }
        TestSupport::useProgramFolder(dir.path());
        TestSupport::Station station(engine, QStringLiteral("12"));
        QVERIFY2(station.ok(), qPrintable(station.error()));
        // A lost commit would wait for the database: it is started again, and that is counted.
        int waits = 0;
        Db::setDatabaseWait([&](const QString &) {
            ++waits;
            if (server && !server->running())
                server->start();
            QThread::msleep(100);
        });
        const QStringList codes = boxesInStock(Codes);
        QStringList file = codes;
        if (closing)
            file << boxBarcode({.packNo = 9999, .kind = "06"});  // a cut piece: refused before any statement
        const QString path = dir.filePath(QStringLiteral("boxes.txt"));
        TestSupport::writeFile(path, file.join(QStringLiteral("\r\n")).toLatin1());

        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), QStringLiteral("C01"));
        QSqlDatabase holder;
        int listedAtFault = -1;
        QString faultAt;  // the code entering the scan field at the fault
        auto fault = [&] {
            if (listedAtFault >= 0)
                return;
            listedAtFault = f->dataRows();
            breakDatabase(engine, station, holder);
        };
        // A slow scan until the first rows are listed, so that the pass paints before the fault on any machine.
        int enteredSinceListed = 0;
        const QMetaObject::Connection entered =
            connect(f->edtBarcd, &QLineEdit::textChanged, f.get(), [&](const QString &text) {
                if (text.isEmpty())
                    return;
                if (f->dataRows() == 0) {
                    QThread::msleep(2);
                    return;
                }
                if (when == QLatin1String("between") && ++enteredSinceListed == 5) {
                    faultAt = text;
                    fault();
                }
            });
        // The first rows listed: the fault comes as the screen paints them.
        const QMetaObject::Connection painted =
            connect(f->Rgrd->model(), &QAbstractItemModel::rowsInserted, f.get(), [&] {
                if (when == QLatin1String("painting"))
                    QTimer::singleShot(0, f.get(), fault);
            });
        if (closing) {
            DialogScript::act([&](QDialog *d) {
                fault();
                d->accept();
            });
        }
        const int okSounds = station.okSounds(), errorSounds = station.errorSounds();
        DialogScript::clearShown();
        f->ReplayFile(path);
        disconnect(entered);
        disconnect(painted);
        const QList<ShownDialog> shown = DialogScript::shown();
        const QStringList listed = listedCodes(f.get());
        const int okSoundsPlayed = station.okSounds() - okSounds, errorSoundsPlayed = station.errorSounds() - errorSounds;

        QVERIFY2(mendDatabase(engine, station, holder), "the database is not back");
        QVERIFY2(listedAtFault > 0, "the fault came before any row was listed");
        const QStringList stored = storedShipments();
        for (const QString &code : listed)
            QVERIFY2(stored.contains(code), qPrintable(code + " listed, not stored"));
        // SQLite answers a read while another holds the write lock: every stored booking is read back and listed.
        // The stopped server answers nothing: only what a proof covered is listed, the rest told unconfirmed.
        const bool readBack = engine == QLatin1String("sqlite");
        if (readBack)
            QCOMPARE(listed, stored);
        else
            QCOMPARE(listed.size(), listedAtFault);
        QCOMPARE(waits, 0);

        // One message (after the last code's own box); the error sound for each, never the OK sound.
        QCOMPARE(shown.size(), closing ? 2 : 1);
        if (closing)
            QCOMPARE(shown[0].lines.value(0), QStringLiteral("포장을 하지 않은 품목입니다."));
        const QStringList message = shown.last().lines;
        QCOMPARE(okSoundsPlayed, 0);
        QCOMPARE(errorSoundsPlayed, int(shown.size()));
        if (closing) {
            // Every code booked: what is neither proven nor read back is unconfirmed.
            const int unconfirmed = readBack ? 0 : Codes - int(listed.size());
            QCOMPARE(message, (QStringList{QStringLiteral("출고한 바코드가 디스크에 저장되었는지 확인하지 못했습니다. "
                                                          "(확인된 출고 %1건").arg(listed.size()) +
                                               (unconfirmed > 0 ? QStringLiteral(", 확인하지 못한 출고 %1건").arg(unconfirmed)
                                                                : QString()) +
                                               QStringLiteral(")"),
                                           Again}));
        } else {
            // Stopped at the code the database failed: not stored.
            const qsizetype open = message.value(0).lastIndexOf(QLatin1Char('['));
            const QString stoppedAt = message.value(0).mid(open + 1, 24);
            QVERIFY2(message.value(0).endsWith(QStringLiteral("바코드 [") + stoppedAt + QStringLiteral("]에서 멈췄습니다.")),
                     qPrintable(message.value(0)));
            QVERIFY(!stored.contains(stoppedAt));
            if (when == QLatin1String("between")) {
                QCOMPARE(stoppedAt, faultAt);
                QVERIFY(codes.indexOf(stoppedAt) > codes.indexOf(listed.last()));
            } else {
                QCOMPARE(stoppedAt, codes.value(codes.indexOf(listed.last()) + 1));
            }
            // The codes before the one it stopped at were booked.
            const int booked = int(codes.indexOf(stoppedAt));
            QCOMPARE(message.value(1), countLine(int(listed.size()), readBack ? 0 : booked - int(listed.size())));
        }

        // Once the database is back the same file books what is missing; what was booked is refused as shipped.
        DialogScript::clearShown();
        f->ReplayFile(path);
        QCOMPARE(TestSupport::rows("SELECT COUNT(*), COUNT(DISTINCT barcode) FROM plnt140"),
                 QStringList{QStringLiteral("%1|%1").arg(Codes)});
        QCOMPARE(DialogScript::shownLines().count(QStringLiteral("이미 출고한 자료입니다.")), stored.size());
    }

    // The database fails as the 100th of 200 codes is entered. The stop message counts what is stored (read back by
    // each booking's whole key) and the screen lists exactly that; where nothing can be read, what the proofs covered
    // counts and the rest is told unconfirmed. A database busy with another writer is named as such.
    void aStoppedPassCountsWhatIsStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        QTest::newRow("sqlite: the write lock held by another connection") << "sqlite" << "busy";
        QTest::newRow("postgres: the server stopped, down as the pass ends") << "postgres" << "down";
        QTest::newRow("postgres: the server stopped and started again") << "postgres" << "restarted";
    }
    void aStoppedPassCountsWhatIsStored()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        if (engine == QLatin1String("postgres")) {
            if (!server->skipReason().isEmpty())
                QSKIP(qPrintable(server->skipReason()));
            QVERIFY2(server->ok(), qPrintable(server->error()));
            QVERIFY(server->running());
        }
        TestSupport::useProgramFolder(dir.path());
        TestSupport::Station station(engine, QStringLiteral("12"));
        QVERIFY2(station.ok(), qPrintable(station.error()));
        const QStringList codes = boxesInStock(200);
        const QString path = dir.filePath(QStringLiteral("two-hundred.txt"));
        TestSupport::writeFile(path, codes.join(QStringLiteral("\r\n")).toLatin1());
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), QStringLiteral("C01"));

        QSqlDatabase holder;
        bool faulted = false;
        const QMetaObject::Connection entered =
            connect(f->edtBarcd, &QLineEdit::textChanged, f.get(), [&](const QString &text) {
                if (faulted || text != codes[99])
                    return;
                faulted = true;
                if (fault == QLatin1String("busy")) {
                    breakDatabase(engine, station, holder);
                    return;
                }
                server->stopImmediately();
                if (fault == QLatin1String("restarted"))
                    server->start();
            });
        DialogScript::clearShown();
        f->ReplayFile(path);
        disconnect(entered);
        const QList<ShownDialog> shown = DialogScript::shown();
        const QStringList listed = listedCodes(f.get());
        QVERIFY(faulted);
        QVERIFY2(mendDatabase(engine, station, holder), "the database is not back");
        const QStringList stored = storedShipments();
        QCOMPARE(shown.size(), 1);
        const QStringList message = shown[0].lines;

        if (fault == QLatin1String("down")) {
            // Nothing could be read: the proven rows are listed and counted, the other 99 - listed are unconfirmed,
            // and what the server kept lies between the two.
            const int unconfirmed = 99 - int(listed.size());
            QCOMPARE(message.value(1), countLine(int(listed.size()), unconfirmed));
            QCOMPARE(stored.mid(0, listed.size()), listed);
            QVERIFY2(stored.size() <= 99, qPrintable(QString::number(stored.size())));
            return;
        }
        // Listed and counted: exactly the stored shipments, which are the pass's.
        QCOMPARE(listed, stored);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt140 WHERE bill_gbn = '1'").toInt(), int(listed.size()));
        if (fault == QLatin1String("busy")) {
            QCOMPARE(listed, codes.mid(0, 99));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt122 WHERE out_yn = 'Y'").toInt(), 99);
            QCOMPARE(message.value(1), countLine(99, 0));
            // Named as PostgreSQL's lock wait is.
            const QString lockWait = Db::failureHeadline(QStringLiteral("canceling statement due to lock timeout"));
            QCOMPARE(lockWait, QStringLiteral("다른 작업대가 저장하는 중이라 기다리다 멈췄습니다. 잠시 후 다시 하십시오."));
            QCOMPARE(message.value(0), lockWait + QStringLiteral(" 바코드 [") + codes[99] + QStringLiteral("]에서 멈췄습니다."));
            return;
        }
        // Restarted: the bookings the server lost are not counted, those on the new session are. The pass stops at
        // the first proof after the restart, or, when none came before the end, its closing proof fails.
        if (message.value(0).endsWith(QStringLiteral("]에서 멈췄습니다.")))
            QCOMPARE(message.value(1), countLine(int(stored.size()), 0));
        else
            QCOMPARE(message, (QStringList{QStringLiteral("출고한 바코드가 디스크에 저장되었는지 확인하지 못했습니다. "
                                                          "(확인된 출고 %1건)").arg(stored.size()),
                                           Again}));
    }

    // A pass that starts on a session the server ended while the station sat idle opens it again before it books:
    // its proofs hold for the session it books on, and it ends as any pass does.
    void aPassOnASessionTheServerEnded()
    {
        if (!server->skipReason().isEmpty())
            QSKIP(qPrintable(server->skipReason()));
        QVERIFY2(server->ok(), qPrintable(server->error()));
        TestSupport::useProgramFolder(dir.path());
        TestSupport::Station station(QStringLiteral("postgres"), QStringLiteral("12"));
        QVERIFY2(station.ok(), qPrintable(station.error()));
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C01', '2', '가나마트')"));
        QStringList codes;
        for (int n = 1; n <= 10; ++n)
            codes << addBox({.packNo = n, .pieces = 1});
        const QString path = dir.filePath(QStringLiteral("ten.txt"));
        TestSupport::writeFile(path, codes.join(QStringLiteral("\n")).toLatin1());
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), QStringLiteral("C01"));
        // Ended once the pass has taken its batch number, before it books (the screen lets waiting events run there).
        const int pid = Db::serverSession(QString::fromLatin1(Db::ConnectionName)).pid;
        bool ended = false;
        QString err;
        QTimer::singleShot(0, f.get(), [&] {
            err = TestSupport::onOwnConnection(QStringLiteral("ender"), [&](QSqlDatabase &other) {
                QSqlQuery q(other);
                q.prepare(QStringLiteral("SELECT pg_terminate_backend(:pid)"));
                q.bindValue(QStringLiteral(":pid"), pid);
                q.exec();
                for (int i = 0; i < 250 && !ended; ++i) {
                    q.prepare(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = :pid"));
                    q.bindValue(QStringLiteral(":pid"), pid);
                    ended = q.exec() && !q.next();
                    QThread::msleep(20);
                }
            });
        });
        const int okSounds = station.okSounds();
        DialogScript::clearShown();
        f->ReplayFile(path);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(ended);
        QCOMPARE(DialogScript::shownLines(), QStringList{});
        QCOMPARE(station.okSounds() - okSounds, 1);
        QCOMPARE(f->dataRows(), 10);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt140").toInt(), 10);
    }
};

QTEST_MAIN(TestReplayDurability)
#include "tst_replay_durability.moc"
