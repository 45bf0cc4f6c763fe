// Input stock of the cutting lines on both engines: oldest-first consumption with its record, the open-stock
// sums, the imported TAG registration, its refusals and its lost answer, and two stations taking from one row at once.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "cutting/InputStock.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {
// The in_ymd of every stock row and the day of each scope and TAG context.
const QString Day = QStringLiteral("20240105");

// Adds one plnt111 stock row whose barcode ends in the in_no padded to two digits (in_no 1 gives
// 1859000000001), so the rows here each have their own barcode. qty fills both qty_item and
// qty_use, and the defaults make the row open stock inside importScope().
void stockRow(int inNo, const char *qty, const char *pum = "93", const char *classCd = "LOT-X", const char *bar = "22",
              const char *workYn = "N", const char *billGbn = "1")
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd, barcode, pum_cd,"
        " qty_item, qty_use, class_cd, work_yn, trans_yn) VALUES ('1859', :d, :n, 31, '2', :bill, :bar, '143142',"
        " :tag, :pum, :q, :q, :class, :yn, 'N')",
        {{"d", Day},
         {"n", inNo},
         {"bill", billGbn},
         {"bar", bar},
         {"tag", QStringLiteral("18590000000%1").arg(inNo, 2, 10, QLatin1Char('0'))},
         {"pum", pum},
         {"q", qty},
         {"class", classCd},
         {"yn", workYn}}));
}

// Stock of coop 1859 on the day, with bar_gubun 22 and the given pum. consume() shows that rows of
// another pum, bar_gubun 06, work_yn 'Y' or bill_gbn '2' fall outside it.
StockScope importScope(const QString &pum = QStringLiteral("93"))
{
    StockScope s;
    s.coop = QStringLiteral("1859");
    s.inYmd = Day;
    s.barGubun = {QStringLiteral("22")};
    s.pumCd = pum;
    return s;
}

// A TAG record of plnt110 (kind 21 purchased lot, 23 imported surplus ...).
void tagRecord(const QString &tag, const char *kind, const char *pum, const char *classCd, const char *qty,
               const char *workYn = "N", const char *rmk = "", int seq = 1)
{
    // One plnt110 record under mp_ymd 20240102 and mp_no 5000, with ice_cd 2, which the registered
    // stock row carries over.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, barcode, pum_cd, grade, qty_item,"
        " ice_cd, limit_day, limit_ymd, class_cd, bar_gubun, work_yn, rmk) VALUES ('1859', '20240102', 5000, :seq, 1,"
        " '1', '143142', :tag, :pum, '', :q, '2', 365, '20250101', :class, :kind, :yn, :rmk)",
        {{"seq", seq}, {"tag", tag}, {"pum", pum}, {"q", qty}, {"class", classCd}, {"kind", kind}, {"yn", workYn},
         {"rmk", rmk}}));
}

// Leaves traceUse at its default; the Registered rows register through it, while
// registrationOffOrEmpty turns it off to get Ignored.
ImportTagContext tagContext(const char *orderItem = "143142")
{
    ImportTagContext c;
    c.coop = QStringLiteral("1859");
    c.workLine = QStringLiteral("31");
    c.userId = QStringLiteral("1001");
    c.day = Day;
    c.orderItemCd = QLatin1String(orderItem);
    return c;
}
}

// Same per-engine setup as TestImportPiece: one ScopedDatabase per slot and data row, released in
// cleanup.
class TestInputStock : public QObject {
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
        Coop = QStringLiteral("1859");
    }
    void cleanup() { db.reset(); }

    // The row names mark the first and last codes of origins 93 and 94. A padded code is read
    // trimmed, and any other code gives an empty origin.
    void originCodes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("origin");
        QTest::newRow("93 first") << "143142" << "93";
        QTest::newRow("93 last") << "144192" << "93";
        QTest::newRow("94 first") << "143141" << "94";
        QTest::newRow("94 last, padded") << " 144191 " << "94";
        QTest::newRow("other") << "112011" << "";
    }
    void originCodes()
    {
        QFETCH(QString, item);
        QFETCH(QString, origin);
        QCOMPARE(ImportOriginCode(item), origin);
    }

    // Rows (in_no: kg) registered in this order, one piece taken: what each row keeps and what the piece took.
    void consume_data()
    {
        // Rows are "in_no:kg" and are taken oldest first by in_no. A row wholly taken ends at 0
        // with work_yn 'Y', and an untouched row is not listed. Grams are kept exactly (10 − 5.037
        // = 4.963). When stock is short, the rows are still drained in the transaction, but
        // nothing is reported taken.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("after");  // in_no:qty_use:work_yn
        QTest::addColumn<QStringList>("taken");  // in_no:kg, in order
        QTest::newRow("first row closed, second keeps the rest")
            << QStringList{"1:5.000", "2:20.000"} << "7.5" << int(ConsumeStatus::Done)
            << QStringList{"1|0|Y", "2|17.5|N"} << QStringList{"1:5.000", "2:2.500"};
        QTest::newRow("exactly the first row")
            << QStringList{"1:5.000", "2:20.000"} << "5" << int(ConsumeStatus::Done)
            << QStringList{"1|0|Y", "2|20|N"} << QStringList{"1:5.000"};
        QTest::newRow("grams taken as entered")
            << QStringList{"1:10.000"} << "5.037" << int(ConsumeStatus::Done) << QStringList{"1|4.963|N"}
            << QStringList{"1:5.037"};
        QTest::newRow("oldest by number, not by insert order")
            << QStringList{"3:4.000", "2:4.000"} << "5" << int(ConsumeStatus::Done)
            << QStringList{"2|0|Y", "3|3|N"} << QStringList{"2:4.000", "3:1.000"};
        QTest::newRow("more than the stock holds")
            << QStringList{"1:2.000", "2:1.000"} << "5" << int(ConsumeStatus::Short)
            << QStringList{"1|0|Y", "2|0|Y"} << QStringList{};
        QTest::newRow("no stock") << QStringList{} << "5" << int(ConsumeStatus::NoStock) << QStringList{}
                                  << QStringList{};
        QTest::newRow("twelve small rows cover one piece")
            << QStringList{"1:0.500", "2:0.500", "3:0.500", "4:0.500", "5:0.500", "6:0.500", "7:0.500", "8:0.500",
                           "9:0.500", "10:0.500", "11:0.500", "12:0.500"}
            << "6" << int(ConsumeStatus::Done)
            << QStringList{"1|0|Y", "2|0|Y", "3|0|Y", "4|0|Y", "5|0|Y", "6|0|Y", "7|0|Y", "8|0|Y", "9|0|Y",
                           "10|0|Y", "11|0|Y", "12|0|Y"}
            << QStringList{"1:0.500", "2:0.500", "3:0.500", "4:0.500", "5:0.500", "6:0.500", "7:0.500", "8:0.500",
                           "9:0.500", "10:0.500", "11:0.500", "12:0.500"};
    }
    void consume()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, piece);
        QFETCH(int, status);
        QFETCH(QStringList, after);
        QFETCH(QStringList, taken);
        for (const QString &r : rows) {
            const QStringList p = r.split(':');
            stockRow(p[0].toInt(), qPrintable(p[1]));
        }
        // Rows outside the scope are never touched.
        stockRow(50, "9", "94");
        stockRow(51, "9", "93", "LOT-X", "06");
        stockRow(52, "9", "93", "LOT-X", "22", "Y");
        stockRow(53, "9", "93", "LOT-X", "22", "N", "2");

        DbTransaction tx;
        QVERIFY(tx.begin());
        Consumption got;
        QString err;
        // The piece weight must parse, since it is dereferenced.
        const ConsumeStatus s = ConsumeStock(tx, importScope(), *Weight::parse(piece), QStringLiteral("1001"), &got, &err);
        QCOMPARE(int(s), status);
        QStringList gotTaken;
        // Each taken row reports its in_no and the weight taken from it, printed to three
        // decimals.
        for (const Info111 &r : got.rows)
            gotTaken << QStringLiteral("%1:%2").arg(r.in_no).arg(r.taken.toString(3));
        QCOMPARE(gotTaken, taken);
        // Committed in every case, so the rows show what ConsumeStock itself wrote; a caller
        // refusing a Short piece must roll back to keep the stock whole.
        QVERIFY(tx.commit());
        QCOMPARE(TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 WHERE in_no < 50 ORDER BY in_no"), after);
        QCOMPARE(TestSupport::rows("SELECT in_no, qty_use FROM plnt111 WHERE in_no >= 50 ORDER BY in_no"),
                 (QStringList{"50|9", "51|9", "52|9", "53|9"}));
    }

    void recordOfAPiece()
    {
        stockRow(1, "5", "93", "LOT-A");
        stockRow(2, "20", "93", "LOT-A");
        DbTransaction tx;
        QVERIFY(tx.begin());
        Consumption got;
        QString err;
        QCOMPARE(ConsumeStock(tx, importScope(), Weight::fromGrams(7500), "1001", &got, &err), ConsumeStatus::Done);
        const PieceKey key{"1859", Day, 31, 4};
        // Given the transaction's connection, the record commits with the taking.
        QVERIFY2(RecordConsumption(tx.db(), key, got, "1001", &err), qPrintable(err));
        QVERIFY(tx.commit());
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, use_seq, in_ymd, in_no, in_line, qty_use, class_cd FROM plnt111_use"
                                   " ORDER BY use_seq"),
                 (QStringList{"4|1|20240105|1|31|5|LOT-A", "4|2|20240105|2|31|2.5|LOT-A"}));
        QList<Info111> back;
        QVERIFY(ReadConsumption(Db::connection(), key, &back, &err));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[1].taken, Weight::fromGrams(2500));
        // firstClassCd gives LOT-A here, the class of both rows; TestImportPiece hands it to a
        // by-product as lastConsumedClassCd.
        QCOMPARE(got.firstClassCd(), QStringLiteral("LOT-A"));
    }

    void sums()
    {
        // Open 93 stock is 5 + 2.5 = 7.5, since row 3 is pum 94 and row 4 is closed. An empty pum
        // or another day gives a zero Weight. MaterialStateFor sets the first weight against the
        // second: equal is Enough, 10 g less is TooLittle, none is None.
        stockRow(1, "5");
        stockRow(2, "2.5");
        stockRow(3, "4", "94");
        stockRow(4, "7", "93", "LOT-X", "22", "Y");
        QString err;
        QCOMPARE(SumOpenStock(Db::connection(), "1859", Day, "93", true, &err), Weight::fromGrams(7500));
        QCOMPARE(SumOpenStock(Db::connection(), "1859", Day, "94", false, &err), Weight::fromGrams(4000));
        QCOMPARE(SumOpenStock(Db::connection(), "1859", Day, "", true, &err), Weight());
        QCOMPARE(SumOpenStock(Db::connection(), "1859", "20240106", "93", true, &err), Weight());
        QCOMPARE(MaterialStateFor(Weight::fromGrams(5000), Weight::fromGrams(5000)), MaterialState::Enough);
        QCOMPARE(MaterialStateFor(Weight::fromGrams(4990), Weight::fromGrams(5000)), MaterialState::TooLittle);
        QCOMPARE(MaterialStateFor(Weight(), Weight::fromGrams(5000)), MaterialState::None);
    }

    // The TAG registration: what is taken in, and each refusal with its message.
    void registration_data()
    {
        // setup is a space-separated list matched by whole tokens, so "stockX" does not match
        // "stockXclosed", nor "used21" "used21blank".
        QTest::addColumn<QString>("setup");   // records and open stock before the TAG is read
        QTest::addColumn<QString>("orderItem");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        // Kinds 21 and 23 both register. Another lot is refused only while the day's stock of
        // another class is open. Day's stock or a record of pum 94 refuses. A used record with an
        // empty remark gives the unknown-TAG message, not the used one. A TAG already open as
        // stock is refused with both lines empty.
        QTest::newRow("purchased lot") << "lot21" << "143142" << int(TagRegistration::Registered) << "" << "";
        QTest::newRow("imported surplus") << "lot23" << "143142" << int(TagRegistration::Registered) << "" << "";
        QTest::newRow("same lot as the day's stock")
            << "lot21 stockX" << "143142" << int(TagRegistration::Registered) << "" << "";
        QTest::newRow("another lot while the day's stock is open")
            << "lotY stockX" << "143142" << int(TagRegistration::Refused)
            << "기존의 자료와 수입유통식별번호가 틀린 자료입니다.!!  -- [0001]" << "확인하시기 바랍니다.";
        QTest::newRow("another lot once the day's stock is closed")
            << "lotY stockXclosed" << "143142" << int(TagRegistration::Registered) << "" << "";
        QTest::newRow("day's stock of another origin")
            << "lot21 stock94" << "143142" << int(TagRegistration::Refused) << "원산지가 틀립니다."
            << "잉여처리를 먼저 하십시오.";
        QTest::newRow("record of another origin than the order")
            << "lot94" << "143142" << int(TagRegistration::Refused)
            << "작업지시의 자료와 원산지가 틀린 자료입니다.!!  -- [0001]" << "확인하시기 바랍니다.";
        QTest::newRow("unknown TAG") << "" << "143142" << int(TagRegistration::Refused)
                                     << "TAG번호가 110에 존재하지 않습니다!!  -- [0001]" << "전산실로 문의바랍니다!";
        QTest::newRow("used purchased lot") << "used21" << "143142" << int(TagRegistration::Refused)
                                            << "이미 사용한 TAG입니다." << "[군납세절(수입)] 용으로 사용했습니다.";
        QTest::newRow("used record without a remark") << "used21blank" << "143142" << int(TagRegistration::Refused)
                                                      << "TAG번호가 110에 존재하지 않습니다!!  -- [0001]"
                                                      << "전산실로 문의바랍니다!";
        QTest::newRow("used TAG with a remark") << "used22" << "143142" << int(TagRegistration::Refused)
                                                << "이미 사용한 TAG입니다." << "[군납세절(수입)] 용으로 사용했습니다.";
        QTest::newRow("TAG already open stock") << "lot21 open" << "143142" << int(TagRegistration::Refused) << ""
                                                << "";
    }
    void registration()
    {
        QFETCH(QString, setup);
        QFETCH(QString, orderItem);
        QFETCH(int, status);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        const QString tag = QStringLiteral("1859000000101");
        const QStringList s = setup.split(' ', Qt::SkipEmptyParts);
        if (s.contains("lot21"))
            tagRecord(tag, "21", "93", "LOT-X", "12.5");
        if (s.contains("lot23"))
            tagRecord(tag, "23", "93", "LOT-X", "3.25");
        if (s.contains("lotY"))
            tagRecord(tag, "21", "93", "LOT-Y", "12.5");
        if (s.contains("lot94"))
            tagRecord(tag, "21", "94", "LOT-X", "12.5");
        if (s.contains("used21"))
            tagRecord(tag, "21", "93", "LOT-X", "12.5", "Y", "군납세절(수입)");
        if (s.contains("used21blank"))
            tagRecord(tag, "21", "93", "LOT-X", "12.5", "Y", "");
        if (s.contains("used22"))
            tagRecord(tag, "22", "93", "LOT-X", "12.5", "Y", "군납세절(수입)");
        if (s.contains("stockX"))
            stockRow(7, "3", "93", "LOT-X");
        if (s.contains("stockXclosed"))
            stockRow(7, "0", "93", "LOT-X", "22", "Y");
        if (s.contains("stock94"))
            stockRow(7, "3", "94", "LOT-Z");
        // That open row is dated 20240101, so it never enters the count of the day's rows below.
        if (s.contains("open"))
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, bill_gbn, bar_gubun, barcode, pum_cd,"
                                      " qty_item, qty_use, work_yn) VALUES ('1859', '20240101', 1, '1', '22', :t, '93',"
                                      " 1, 1, 'N')",
                                      {{"t", tag}}));
        const TagRegistration r = RegisterImportTag(Db::connection(), tagContext(qPrintable(orderItem)), tag);
        QVERIFY2(int(r.status) == status, qPrintable(r.line1 + QLatin1Char('/') + r.line2));
        QCOMPARE(r.line1, line1);
        QCOMPARE(r.line2, line2);
        // The day's stock row (in_no 7) seeded by these setups.
        const int before = s.contains("stockX") || s.contains("stockXclosed") || s.contains("stock94") ? 1 : 0;
        const QString count =
            TestSupport::scalar("SELECT COUNT(*) FROM plnt111 WHERE in_ymd = :d", {{"d", Day}}).toString();
        // Registered: one more row for the day, numbered 8 after the seeded 7 or else 1, carrying
        // the record's qty as qty_item and qty_use and its class. The record becomes work_yn 'Y'
        // with the remark and mod_id 1001, even when its remark was empty.
        if (status == TagRegistration::Registered) {
            QCOMPARE(count, QString::number(before + 1));
            const QString qty = s.contains("lot23") ? QStringLiteral("3.25") : QStringLiteral("12.5");
            QCOMPARE(TestSupport::rows("SELECT in_no, work_line, gubun, bar_gubun, barcode, pum_cd, qty_item, qty_use,"
                                       " class_cd, work_yn, bill_gbn, ice_cd FROM plnt111 WHERE barcode = '1859000000101'"),
                     QStringList{QStringLiteral("%1|31|2|22|1859000000101|93|%2|%2|%3|N|1|2")
                                     .arg(before ? 8 : 1)
                                     .arg(qty, s.contains("lotY") ? "LOT-Y" : "LOT-X")});
            QCOMPARE(TestSupport::rows("SELECT work_yn, rmk, mod_id FROM plnt110 WHERE barcode = '1859000000101'"),
                     QStringList{"Y|군납세절(수입)|1001"});
        } else {
            // Refused: the day's rows are only those seeded.
            QCOMPARE(count, QString::number(before));
        }
    }

    // A registration whose commit's answer was lost finds out by its stock row whether it was stored: stored, the
    // TAG is registered; not stored, it says so, the record stays unused and the TAG registers at the next reading.
    void registrationWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void registrationWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        const QString tag = QStringLiteral("1859000000101");
        tagRecord(tag, "21", "93", "LOT-X", "12.5");
        // Armed just before the registration, so its commit is the one whose answer goes missing.
        lost.arm();
        TagRegistration r = RegisterImportTag(Db::connection(), tagContext(), tag);
        QVERIFY(lost.happened());
        // Not stored: DbError with the not-saved text, no stock row, and the record still 'N', so
        // reading the TAG again registers it.
        if (!lost.landed()) {
            QVERIFY(r.status == TagRegistration::DbError);
            QCOMPARE(r.line2, Db::notSavedText());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111").toInt(), 0);
            QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt110"), QStringList{"N"});
            r = RegisterImportTag(Db::connection(), tagContext(), tag);
        }
        QVERIFY2(r.status == TagRegistration::Registered, qPrintable(r.line1 + QLatin1Char('/') + r.line2));
        // Either way the stock row is number 1 and holds the record's 12.5 kg.
        QCOMPARE(r.row.in_no, 1);
        QCOMPARE(TestSupport::rows("SELECT in_no, barcode, qty_use FROM plnt111"), QStringList{"1|" + tag + "|12.5"});
        QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt110"), QStringList{"Y"});
    }

    void registrationOffOrEmpty()
    {
        tagRecord("1859000000101", "21", "93", "LOT-X", "12.5");
        ImportTagContext c = tagContext();
        c.traceUse = false;
        // With traceUse off, or with a TAG of blanks only, registration is Ignored and writes
        // nothing.
        QCOMPARE(RegisterImportTag(Db::connection(), c, "1859000000101").status, TagRegistration::Ignored);
        QCOMPARE(RegisterImportTag(Db::connection(), tagContext(), "  ").status, TagRegistration::Ignored);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111").toInt(), 0);
    }

    // Two stations take from one row: the second station's update waits on the first's lock, then finds the
    // row changed and reads it again. Nothing is lost, nothing over-taken.
    void twoStationsOneRow()
    {
        QFETCH_GLOBAL(QString, engine);
        // The lock wait needs two connections to one PostgreSQL database.
        if (engine != QLatin1String("postgres"))
            QSKIP("one station per SQLite file");
        // Two 10 kg rows; station1 takes 3 kg from row 1 and keeps its transaction open, holding
        // that row.
        stockRow(1, "10");
        stockRow(2, "10");
        QSqlDatabase first = db->openSecond(QStringLiteral("station1"));
        QVERIFY(first.isOpen());
        DbTransaction tx1(first);
        QVERIFY(tx1.begin());
        Consumption took1;
        QString err;
        QCOMPARE(ConsumeStock(tx1, importScope(), Weight::fromGrams(3000), "A", &took1, &err), ConsumeStatus::Done);

        // The second station runs in its own thread on its own connection and blocks on row 1.
        Consumption took2;
        ConsumeStatus status2 = ConsumeStatus::Failed;
        QString err2;
        const QString mainName = QString::fromLatin1(Db::ConnectionName);
        // A QSqlDatabase connection may be used only from the thread that made it, so the thread
        // clones the main one under its own name. status2 starts as Failed so a failed open or
        // begin shows.
        QThread *t = QThread::create([&] {
            {
                QSqlDatabase second = QSqlDatabase::cloneDatabase(mainName, QStringLiteral("station2"));
                if (second.open()) {
                    DbTransaction tx2(second);
                    if (tx2.begin()) {
                        status2 = ConsumeStock(tx2, importScope(), Weight::fromGrams(9000), "B", &took2, &err2);
                        if (status2 == ConsumeStatus::Done)
                            tx2.commit(&err2);
                    }
                }
            }
            // The inner block has already destroyed second and tx2, as Qt expects before a
            // connection is removed.
            QSqlDatabase::removeDatabase(QStringLiteral("station2"));
        });
        t->start();
        // Wait until the second station waits for the first one's row lock, then let the first commit.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")
                                         .toInt() > 0,
                                 10000);
        // After this commit row 1 holds 7, so station2 takes 7 from it and 2 from row 2, 9 in all;
        // row 2 keeps 8.
        QVERIFY(tx1.commit());
        // The locals the thread captured by reference are read only after it has finished.
        QVERIFY(t->wait(20000));
        delete t;
        QCOMPARE(int(status2), int(ConsumeStatus::Done));
        QCOMPARE(took2.total(), Weight::fromGrams(9000));
        QStringList t2;
        for (const Info111 &r : took2.rows)
            t2 << QStringLiteral("%1:%2").arg(r.in_no).arg(r.taken.toString(3));
        QCOMPARE(t2, (QStringList{"1:7.000", "2:2.000"}));
        QCOMPARE(TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 ORDER BY in_no"),
                 (QStringList{"1|0|Y", "2|8|N"}));
    }
};

QTEST_MAIN(TestInputStock)
#include "tst_inputstock.moc"
