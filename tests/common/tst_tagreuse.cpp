// The TAG reuse rule on both engines: which records and stock rows hold a TAG number, a check that cannot be
// made, and two stations checking one TAG at once under its lock.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/TagReuse.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {
const QString Tag = QStringLiteral("1859000000001");

// One holder row: "110" a TAG record, "111" an input-stock row, of a plant with its bill_gbn and work_yn.
struct Holder {
    QString table, coop, bill, workYn;
};

void addHolder(const Holder &h, int n)
{
    const QVariantMap v{{"coop", h.coop}, {"bill", h.bill}, {"work", h.workYn}, {"tag", Tag}, {"n", n}};
    if (h.table == QLatin1String("110"))
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, work_yn,"
                                  " barcode) VALUES (:coop, '20261212', 1, 1, :n, :bill, :work, :tag)",
                                  v));
    else
        QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, work_yn, barcode)"
                                  " VALUES (:coop, '20261212', :n, 1, :bill, :work, :tag)",
                                  v));
}

// A TAG record written under the TAG's lock on a connection of its own, as a second station's save does.
struct SecondStation {
    QString connection;
    TagUse answer = TagUse::DbError;
    bool committed = false;
    void run()
    {
        {
            QSqlDatabase d = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), connection);
            if (d.open()) {
                DbTransaction tx(d);
                if (tx.begin()) {
                    answer = CheckTagInUseLocked(tx, QStringLiteral("1859"), Tag);
                    committed = tx.commit();
                }
            }
            d.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
};
}

Q_DECLARE_METATYPE(QList<Holder>)
Q_DECLARE_METATYPE(TagUse)

class TestTagReuse : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        Coop = "1859";
    }
    void cleanup() { db.reset(); }

    void holders_data()
    {
        QTest::addColumn<QList<Holder>>("holders");
        QTest::addColumn<TagUse>("answer");
        QTest::newRow("nothing") << QList<Holder>{} << TagUse::Free;
        QTest::newRow("open record") << QList<Holder>{{"110", "1859", "1", "N"}} << TagUse::OpenRecord;
        QTest::newRow("record taken in") << QList<Holder>{{"110", "1859", "1", "Y"}} << TagUse::Free;
        QTest::newRow("cancelled record") << QList<Holder>{{"110", "1859", "2", "N"}} << TagUse::Free;
        QTest::newRow("another plant's record") << QList<Holder>{{"110", "1860", "1", "N"}} << TagUse::Free;
        QTest::newRow("open stock row") << QList<Holder>{{"111", "1859", "1", "N"}} << TagUse::OpenStock;
        QTest::newRow("settled stock row") << QList<Holder>{{"111", "1859", "1", "Y"}} << TagUse::Free;
        QTest::newRow("another plant's stock row") << QList<Holder>{{"111", "1860", "1", "N"}} << TagUse::Free;
        QTest::newRow("record and stock row: the record answers")
            << QList<Holder>{{"111", "1859", "1", "N"}, {"110", "1859", "1", "N"}} << TagUse::OpenRecord;
    }
    void holders()
    {
        QFETCH(QList<Holder>, holders);
        QFETCH(TagUse, answer);
        for (int i = 0; i < holders.size(); ++i)
            addHolder(holders[i], i + 1);
        QString err;
        QCOMPARE(CheckTagInUse(Db::connection(), Coop, Tag, &err), answer);
        QVERIFY(err.isEmpty());
        DbTransaction tx;
        QVERIFY(tx.begin());
        QCOMPARE(CheckTagInUseLocked(tx, Coop, Tag, &err), answer);
        QVERIFY(err.isEmpty());
        QVERIFY(DialogScript::shown().isEmpty());  // the screens speak, not the rule
    }

    // A check that cannot be made never answers Free, whichever table fails.
    void failedCheck_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("records") << "plnt110";
        QTest::newRow("stock rows") << "plnt111";
    }
    void failedCheck()
    {
        QFETCH(QString, table);
        DbTransaction tx;
        QVERIFY(tx.begin());
        QVERIFY(QSqlQuery(tx.db()).exec("DROP TABLE " + table));  // rolled back with tx
        QString err;
        QCOMPARE(CheckTagInUse(tx.db(), Coop, Tag, &err), TagUse::DbError);
        QVERIFY(!err.isEmpty());
    }

    // While one save holds the TAG, a second station's check waits for it and then sees the record written.
    void secondStationWaitsForTheTag()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("two stations share a PostgreSQL server");
        DbTransaction first;
        QVERIFY(first.begin());
        QCOMPARE(CheckTagInUseLocked(first, Coop, Tag), TagUse::Free);

        SecondStation second{QStringLiteral("second")};
        QThread *t = QThread::create([&second] { second.run(); });
        t->start();
        auto waiting = [] {
            return TestSupport::scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")
                       .toInt() == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 30000);
        addHolder({"110", "1859", "1", "N"}, 1);
        QVERIFY(first.commit());
        QVERIFY(t->wait(30000));
        delete t;
        QVERIFY(second.committed);
        QCOMPARE(second.answer, TagUse::OpenRecord);
    }
};

QTEST_MAIN(TestTagReuse)
#include "tst_tagreuse.moc"
