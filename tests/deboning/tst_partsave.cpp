// The deboned-part save on both engines: the row, the sequence, the refusals, a save whose answer was lost, and two
// stations at once.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "deboning/PartSave.h"
#include "deboning/StationDevices.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <thread>

// Test class run once per database engine row; init gives each test function a fresh scoped
// database plus the station globals and shelf-life settings that Data_Insert reads, and cleanup
// drops that database afterwards, so no test sees another's rows.
class TestPartSave : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    // Baseline General-station input that the tests change one field at a time; the weight string
    // must parse, since the result of Weight::parse is dereferenced without a check.
    static PartInput general(const QString &weight = "12.34")
    {
        PartInput in;
        in.station = PartStation::General;
        in.workYmd = "20080305";
        in.billNo = 1;
        // The padded item code is deliberate: generalPartRow expects item_cd stored as "112011",
        // so the save trims it.
        in.itemCd = " 112011 ";
        in.itemName = "안심";
        in.weight = Weight::parse(weight)->roundTo10g();
        in.iceCd = "1";
        return in;
    }
    // Reads the plnt110 row with the given barcode into a column-name map; a failed query or a
    // missing row both give an empty map, which the tests use as "not stored".
    static QVariantMap row(const QString &barcode)
    {
        QSqlQuery q(Db::connection());
        // High precision keeps numeric columns exact instead of as doubles, so qty_item can be
        // read back through Weight::fromDb without float error.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare("SELECT * FROM plnt110 WHERE barcode = :b");
        q.bindValue(":b", barcode);
        QVariantMap m;
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // Used to rename tables so that the save's own queries fail; the bool tells whether the rename
    // itself worked.
    static bool ddl(const QString &sql) { return QSqlQuery(Db::connection()).exec(sql); }
    static int count() { return TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(); }

private Q_SLOTS:
    // Adds the global engine column; init reads it with QFETCH_GLOBAL, so every test function runs
    // on each engine.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Sets the globals that the save reads (Coop, WorkLine, UserId, LotMidGrade, CurrentOrder)
    // after the new database is open, so a failed open stops the test before any save.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        Coop = "1859";
        WorkLine = "22";
        UserId = "1001";
        LotMidGrade = "4";
        CurrentOrder.mp_ymd = "20080305";
        CurrentOrder.mp_no = 3;
        CurrentOrder.mp_seq = 2;
        CurrentOrder.meat_no = 345;
        CurrentOrder.pum_cd = "01";
        CurrentOrder.grade = "11";
        CurrentOrder.class_cd = "002012345678";
        CurrentOrder.lot_ymd_no = "L20080305001";
        // Shelf-life settings under ds_head 91: cd 01 gives 10 days for ice code "1", cd 02 gives
        // 365 for ice code "2", matching how the shelf-life test maps ice to cd.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '01', '10'),"
                                  " ('91', '02', '365')"));
    }
    void cleanup() { db.reset(); }

    // Saves the baseline part and checks the row column by column; the expected limit_ymd 20080314
    // is bal_ymd 20080305 plus the 10 chilled days minus one, so the production day counts as day
    // one.
    void generalPartRow()
    {
        LastSavedPart last;
        int seq = 0;
        QVERIFY(Data_Insert(general(), &last, &seq));
        QCOMPARE(seq, 1);
        const QString code = "080305000122021120110123";
        QCOMPARE(last.barcode, code);
        QCOMPARE(last.mp_seq1, 1);
        QCOMPARE(last.mp_no, 3);
        const QVariantMap r = row(code);
        QVERIFY(!r.isEmpty());
        const QVariantMap expected{{"coop", "1859"}, {"mp_ymd", "20080305"}, {"mp_no", 3}, {"mp_seq", 2},
                                   {"mp_seq1", 1}, {"mp_seq2", 0}, {"gubun", "1"}, {"save_gubun", "1"},
                                   {"bill_gbn", "1"}, {"item_cd", "112011"}, {"work_line", "22"},
                                   {"meat_no", 345}, {"pum_cd", "01"}, {"grade", "11"}, {"ice_cd", "1"},
                                   {"bal_ymd", "20080305"}, {"limit_day", 10}, {"limit_ymd", "20080314"},
                                   {"class_cd", "002012345678"}, {"bar_gubun", "02"}, {"bal_yn", "N"},
                                   {"work_yn", "N"}, {"trans_yn", "N"}, {"rmk", ""}, {"user_id", "1001"},
                                   {"mod_id", ""}};
        // Comparing as strings keeps the check the same on both engines, whatever integer or text
        // types they return.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(r.value(it.key()).toString(), it.value().toString());
        QCOMPARE(Weight::fromDb(r.value("qty_item")).toString(3), QStringLiteral("12.340"));
        QVERIFY(!r.value("work_dt").isNull());
        // A successful save must show no dialog at all.
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // One flag drives both boneDown and generalChk, so each row sets whichever of the two its
    // station reads.
    void stationDifferences_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<bool>("flag");  // general: 뼈 down; rib: general radio
        QTest::addColumn<QString>("itemCd");
        QTest::addColumn<QStringList>("expect");  // gubun, save_gubun, bar_gubun, meat_no, bal_ymd, class_cd, barcode
        // General station: bal_ymd and the barcode date follow the station's work date 20080306,
        // not the order date.
        QTest::newRow("general 뼈 item 31 takes the LOT")
            << int(PartStation::General) << "갈비뼈" << true << "310001"
            << QStringList{"1", "1", "02", "345", "20080306", "L20080305001", "080306000122023100010123"};
        QTest::newRow("general 뼈 other item takes the animal")
            << int(PartStation::General) << "사골" << true << "320001"
            << QStringList{"1", "1", "02", "345", "20080306", "002012345678", "080306000122023200010123"};
        QTest::newRow("general 잡육 takes the LOT")
            << int(PartStation::General) << "한우잡육" << false << "112011"
            << QStringList{"1", "1", "02", "345", "20080306", "L20080305001", "080306000122021120110123"};
        // Rib station keeps bal_ymd at the order date; only the radio choice moves gubun between 1
        // and 2 and class_cd between the animal and the LOT.
        QTest::newRow("rib general radio")
            << int(PartStation::Rib) << "갈비" << true << "410001"
            << QStringList{"1", "1", "01", "345", "20080305", "002012345678", "080306000122014100010123"};
        QTest::newRow("rib military radio")
            << int(PartStation::Rib) << "갈비" << false << "410001"
            << QStringList{"2", "1", "01", "345", "20080305", "L20080305001", "080306000122014100010123"};
        // 중등 turns L20080305001 into L20080305041: the character at index 10 becomes LotMidGrade
        // "4", set in init; the row is stored under the TAG and meat_no is 0.
        QTest::newRow("military 중등 replaces the 11th LOT character")
            << int(PartStation::Military) << "중등육" << false << "510001"
            << QStringList{"2", "2", "04", "0", "20080305", "L20080305041", "1859000000042"};
        QTest::newRow("military other item takes the LOT")
            << int(PartStation::Military) << "등심" << false << "510001"
            << QStringList{"2", "2", "04", "0", "20080305", "L20080305001", "1859000000042"};
    }
    void stationDifferences()
    {
        QFETCH(int, station);
        QFETCH(QString, itemName);
        QFETCH(bool, flag);
        QFETCH(QString, itemCd);
        QFETCH(QStringList, expect);
        PartInput in = general();
        in.station = PartStation(station);
        in.workYmd = "20080306";  // the station's date differs from the order's
        in.itemName = itemName;
        in.itemCd = itemCd;
        in.boneDown = flag;
        in.generalChk = flag;
        in.tagNo = "1859000000042";
        QVERIFY(Data_Insert(in));
        // expect[6] holds the barcode for General and Rib and the TAG number for Military, so one
        // lookup serves every row.
        const QVariantMap r = row(expect[6]);
        QVERIFY2(!r.isEmpty(), "row stored under its barcode or TAG");
        QCOMPARE(r.value("gubun").toString(), expect[0]);
        QCOMPARE(r.value("save_gubun").toString(), expect[1]);
        QCOMPARE(r.value("bar_gubun").toString(), expect[2]);
        QCOMPARE(r.value("meat_no").toString(), expect[3]);
        QCOMPARE(r.value("bal_ymd").toString(), expect[4]);
        QCOMPARE(r.value("class_cd").toString(), expect[5]);
    }

    // The next sequence is one past the highest mp_seq1 for the plant and date, whatever bill_gbn
    // or bar_gubun the rows have: 41 on 20080305 gives 42, the 90 on 20080306 is ignored, and an
    // empty date starts at 1.
    void sequenceCountsEveryRowOfPlantAndDate()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, bar_gubun)"
                                  " VALUES ('1859', '20080305', 9, 9, 41, '2', '04')"));
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn)"
                                  " VALUES ('1859', '20080306', 9, 9, 90, '1')"));
        QCOMPARE(udGetBillSeq("1859", "20080305"), 42);
        QCOMPARE(udGetBillSeq("1859", "20080307"), 1);
        int seq = 0;
        QVERIFY(Data_Insert(general(), nullptr, &seq));
        QCOMPARE(seq, 42);
        // A second save on the same date takes the following number, 43, so each save reads the
        // sequence afresh.
        QVERIFY(Data_Insert(general("3"), nullptr, &seq));
        QCOMPARE(seq, 43);
    }

    // 9998 already used: the first save takes 9999, the next would need 10000, five digits, and is
    // refused with nothing stored, leaving the seeded row and one saved row.
    void sequenceLimit()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn)"
                                  " VALUES ('1859', '20080305', 9, 9, 9998, '1')"));
        int seq = 0;
        QVERIFY(Data_Insert(general(), nullptr, &seq));
        QCOMPARE(seq, 9999);
        QVERIFY(!Data_Insert(general()));
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업번호가 4자리가 넘습니다.", "작업번호"}));
        QCOMPARE(count(), 2);
    }

    // A weight taken to the gram is stored and barcoded cut to 0.01 kg: never more than was weighed.
    void weightCutWhenSaved()
    {
        // 12.996 kg from the scale frame is stored as 12.990, cut and not rounded up to 13.00, and
        // the barcode's last digits read 0129.
        const auto w = ScaleFrame("ST,GS,   +012.996 kg\r\n");
        QVERIFY(w);
        PartInput in = general();
        in.weight = *w;
        QVERIFY(Data_Insert(in));
        const QVariantMap r = row("080305000122021120110129");
        QVERIFY(!r.isEmpty());
        QCOMPARE(Weight::fromDb(r.value("qty_item")).toString(3), QStringLiteral("12.990"));
    }

    // Shelf-life days never set in 설정 (no row, 0, not a number) would date the part out of date the day before it
    // was made: the save is refused, naming the setting, and nothing is kept. One day ends on the production day.
    void shelfLifeNotSetRefusesTheSave_data()
    {
        QTest::addColumn<QString>("ice");
        QTest::addColumn<QString>("days");  // null: no row
        QTest::addColumn<QString>("line2");  // empty: saved
        QTest::newRow("chilled, no row") << "1" << QString() << "설정에서 냉장 유통기한(일)을 입력하십시오.";
        QTest::newRow("frozen, no row") << "2" << QString() << "설정에서 냉동 유통기한(일)을 입력하십시오.";
        QTest::newRow("chilled, 0 days") << "1" << "0" << "설정에서 냉장 유통기한(일)을 입력하십시오.";
        QTest::newRow("frozen, no number") << "2" << "x" << "설정에서 냉동 유통기한(일)을 입력하십시오.";
        QTest::newRow("frozen, negative") << "2" << "-3" << "설정에서 냉동 유통기한(일)을 입력하십시오.";
        QTest::newRow("one day") << "2" << "1" << QString();
    }
    void shelfLifeNotSetRefusesTheSave()
    {
        QFETCH(QString, ice);
        QFETCH(QString, days);
        QFETCH(QString, line2);
        // Clears both settings rows so only the value under test, or none, exists for the chosen
        // ice code.
        QVERIFY(TestSupport::exec("DELETE FROM plntcomm"));
        if (!days.isNull())
            QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', :cd, :days)",
                                      {{"cd", ice == "1" ? "01" : "02"}, {"days", days}}));
        // Both the barcode and the TAG station must apply the same check; shown dialogs are
        // cleared each pass so every comparison sees only that station's save.
        for (PartStation station : {PartStation::General, PartStation::Military}) {
            DialogScript::clearShown();
            PartInput in = general();
            in.station = station;
            in.iceCd = ice;
            in.tagNo = "1859000000042";
            const bool saved = Data_Insert(in);
            QCOMPARE(saved, line2.isEmpty());
            if (saved) {
                // One day of shelf life makes limit_ymd equal to the production date 20080305;
                // both saves succeed, and the refused cases keep the table empty.
                QCOMPARE(TestSupport::scalar("SELECT MIN(limit_ymd) FROM plnt110").toString(), QStringLiteral("20080305"));
                continue;
            }
            QCOMPARE(DialogScript::shownLines(), (QStringList{"유통기한이 제조일자보다 앞섭니다.", line2}));
            QCOMPARE(count(), 0);
        }
    }

    // Values the station never filled (no user logged in, an order without grade or identification) are saved
    // as empty texts, not refused by the NOT NULL columns.
    void unfilledTextsAreSavedEmpty()
    {
        UserId.clear();
        CurrentOrder.grade.clear();
        CurrentOrder.class_cd.clear();
        CurrentOrder.pum_cd.clear();
        // The globals must be null and not just empty strings, since a null would reach the NOT
        // NULL columns as SQL NULL.
        QVERIFY(UserId.isNull() && CurrentOrder.grade.isNull());
        LastSavedPart last;
        QVERIFY(Data_Insert(general(), &last));
        QVERIFY(DialogScript::shown().isEmpty());
        const QVariantMap r = row(last.barcode);
        for (const char *col : {"user_id", "grade", "class_cd", "pum_cd"})
            QCOMPARE(r.value(col).toString(), QString());
    }

    // Each row breaks one precondition; colour is the colour of the first dialog line, red only
    // for the weight and TAG prompts.
    void refusals_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("no order") << int(PartStation::General) << "order" << "작업지시내역이 없습니다!" << QColor(Qt::black);
        QTest::newRow("no item") << int(PartStation::General) << "item" << "품을 선택하십시요!" << QColor(Qt::black);
        QTest::newRow("rib no item") << int(PartStation::Rib) << "item" << "품명을 선택하십시요!" << QColor(Qt::black);
        QTest::newRow("zero weight") << int(PartStation::General) << "weight" << "중량이 0입니다!" << QColor(Qt::red);
        QTest::newRow("military zero weight") << int(PartStation::Military) << "weight" << "중량이 0입니다!"
                                              << QColor(Qt::red);
        QTest::newRow("military no TAG") << int(PartStation::Military) << "tag" << "사용할 TAG를 읽어주십시오. "
                                         << QColor(Qt::red);
        QTest::newRow("order number not above 0 says so") << int(PartStation::General) << "billNo"
                                                          << "작업지시내역이 없습니다!" << QColor(Qt::black);
        QTest::newRow("weight of 1000 kg") << int(PartStation::General) << "heavy" << "중량이 999kg이상입니다."
                                           << QColor(Qt::black);
        QTest::newRow("work line 100") << int(PartStation::Rib) << "line" << "작업번호가 2자리가 넘습니다."
                                       << QColor(Qt::black);
        // The crate's TAG filed meanwhile (by another station) is refused inside the save.
        QTest::newRow("military TAG on an open record") << int(PartStation::Military) << "tagRecord"
                                                        << "사용하고 있는 TAG입니다." << QColor(Qt::black);
        QTest::newRow("military TAG on open stock") << int(PartStation::Military) << "tagStock"
                                                    << "아직 잉여처리가 않되어 있는 TAG입니다." << QColor(Qt::black);
        QTest::newRow("military TAG not checkable") << int(PartStation::Military) << "tagUnreadable"
                                                    << "plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"
                                                    << QColor(Qt::black);
    }
    void refusals()
    {
        QFETCH(int, station);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QColor, colour);
        PartInput in = general();
        in.station = PartStation(station);
        in.tagNo = "1859000000042";
        // An order date of four characters counts as no order at all.
        if (field == "order")
            CurrentOrder.mp_ymd = "2008";
        if (field == "item")
            in.itemCd = "  ";
        if (field == "weight")
            in.weight = Weight();
        if (field == "tag")
            in.tagNo.clear();
        if (field == "billNo")
            in.billNo = 0;
        if (field == "heavy")
            in.weight = *Weight::parse(u"1000");
        if (field == "line")
            WorkLine = "100";
        // An open plnt110 row (work_yn 'N') already under the crate's TAG makes that TAG in use.
        if (field == "tagRecord")
            QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, work_yn,"
                                      " barcode) VALUES ('1859', '20080301', 1, 1, 1, '1', 'N', '1859000000042')"));
        // An unfinished plnt111 stock row under the TAG refuses it too.
        if (field == "tagStock")
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, work_yn, barcode)"
                                      " VALUES ('1859', '20080301', 1, 22, '1', 'N', '1859000000042')"));
        // With plnt111 missing, the TAG check cannot run and the save reports error [0005] rather
        // than going on.
        if (field == "tagUnreadable")
            QVERIFY(ddl("ALTER TABLE plnt111 RENAME TO plnt111_away"));
        // Counted after seeding, because the tagRecord case adds a row of its own.
        const int before = count();
        const bool saved = Data_Insert(in);
        // Restored before any check, since a failing QVERIFY returns at once and would skip a
        // later restore.
        if (field == "tagUnreadable")
            QVERIFY(ddl("ALTER TABLE plnt111_away RENAME TO plnt111"));
        QVERIFY(!saved);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown().at(0).lines.value(0), message);
        QCOMPARE(DialogScript::shown().at(0).colors.value(0), colour);
        QCOMPARE(count(), before);
    }

    // With plnt110 missing the sequence cannot be read: udGetBillSeq answers 0, and the save shows
    // the [0004] text as its first and third lines with a non-empty second line between them.
    void sequenceUnreadableRefusesTheSave()
    {
        QVERIFY(ddl("ALTER TABLE plnt110 RENAME TO plnt110_away"));
        const bool saved = Data_Insert(general());
        const int shownSeq = udGetBillSeq("1859", "20080305");
        // Restored before the checks for the same early-return reason as in refusals, and so that
        // count() can run.
        QVERIFY(ddl("ALTER TABLE plnt110_away RENAME TO plnt110"));
        QVERIFY(!saved);
        QCOMPARE(shownSeq, 0);
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"));
        QVERIFY(!lines.value(1).isEmpty());
        QCOMPARE(lines.value(2), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"));
        QCOMPARE(count(), 0);
    }

    // A save whose commit's answer was lost finds out by its row whether the part was stored: stored, it is saved
    // with its sequence; not stored, the station says so and the next save takes the same sequence.
    void aSaveWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    // After the commit's answer is lost, the outcome must match whether the row landed; if it
    // didn't, the 0007 error and the not-saved text are shown, nothing is stored, and a retry gets
    // sequence 1 again, so a lost save burns no number.
    void aSaveWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        int seq = 0;
        lost.arm();
        const bool saved = Data_Insert(general(), nullptr, &seq);
        QVERIFY(lost.happened());
        QCOMPARE(saved, lost.landed());
        if (!saved) {
            QCOMPARE(DialogScript::shownLines(), (QStringList{DbErrorLine("0007"), Db::notSavedText()}));
            QCOMPARE(count(), 0);
            DialogScript::clearShown();
            QVERIFY(Data_Insert(general(), nullptr, &seq));
        }
        // Whichever branch ran, the final state is one row with sequence 1 and no dialog left.
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(seq, 1);
        QCOMPARE(count(), 1);
        QCOMPARE(row("080305000122021120110123").value("mp_seq1").toInt(), 1);
    }

    // The work date 20080305 already holds sequence 1, so the save picks 2; the order line's date
    // 20080306 with mp_no 3 and mp_seq 2 already has mp_seq1 2, so the insert collides.
    void insertFailureRollsBack()
    {
        // The work date's sequence reads 2; the order line's own date already holds a part with that number.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn)"
                                  " VALUES ('1859', '20080305', 9, 9, 1, '1')"));
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn)"
                                  " VALUES ('1859', '20080306', 3, 2, 2, '1')"));
        CurrentOrder.mp_ymd = "20080306";
        LastSavedPart last;
        QVERIFY(!Data_Insert(general(), &last));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("Apput113 자료오류!! 전산실로 문의바랍니다! -- [0005]"));
        QVERIFY(!DialogScript::shownLines().value(1).isEmpty());
        // The failed insert added nothing: only the two seeded rows remain.
        QCOMPARE(count(), 2);
    }

    // Two threads save 15 parts each on separate connections; 30 rows whose 30 distinct sequences
    // top out at 30 can only be 1 to 30, so no number was shared or skipped.
    void twoStationsNeverShareASequence()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != "postgres")
            QSKIP("two connections saving at once: PostgreSQL");
        // Captured once on the main thread and handed to SavePart, so the threads take their
        // values from ctx.
        const PartContext ctx = PartContext::current();
        const int perStation = 15;
        // Each thread appends only to its own slot, so the two lists need no lock.
        QStringList failures[2];
        auto station = [&](int n) {
            const QString name = QStringLiteral("station%1").arg(n);
            {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
                if (!c.open()) {
                    failures[n] << c.lastError().text();
                } else {
                    for (int i = 0; i < perStation; ++i) {
                        // Station 0 weighs 1 kg and station 1 weighs 2 kg, so the two stations'
                        // rows carry different weights.
                        PartInput in = general(QString::number(n + 1));
                        const PartSaveOutcome out = SavePart(in, ctx, c, nullptr);
                        if (!out.ok)
                            failures[n] << out.line1 + " " + out.line2;
                    }
                    c.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        QCOMPARE(count(), 2 * perStation);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT mp_seq1) FROM plnt110").toInt(), 2 * perStation);
        QCOMPARE(TestSupport::scalar("SELECT MAX(mp_seq1) FROM plnt110").toInt(), 2 * perStation);
    }

    // Two military stations reading one crate TAG at the same instant: it is filed once, the other save refused.
    void twoStationsFileOneTagOnce()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != "postgres")
            QSKIP("two connections saving at once: PostgreSQL");
        // Both threads use the same TAG in round i, for example 1859000000103 for i = 3; the
        // rounds are not synchronised, so whichever save of a pair runs second finds the first
        // one's open row.
        const PartContext ctx = PartContext::current();
        const int rounds = 10;
        QStringList outcomes[2];
        auto station = [&](int n) {
            const QString name = QStringLiteral("crate%1").arg(n);
            {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
                if (!c.open()) {
                    outcomes[n] << "open: " + c.lastError().text();
                } else {
                    for (int i = 0; i < rounds; ++i) {
                        PartInput in = general();
                        in.station = PartStation::Military;
                        in.itemName = "등심";
                        in.tagNo = QStringLiteral("18590000001%1").arg(i, 2, 10, QLatin1Char('0'));
                        const PartSaveOutcome out = SavePart(in, ctx, c, nullptr);
                        outcomes[n] << (out.ok ? QStringLiteral("saved") : out.line1);
                    }
                    c.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
        // Each round must end with exactly one save and one "사용하고 있는 TAG입니다." refusal, whichever
        // thread won.
        for (int i = 0; i < rounds; ++i) {
            const QStringList pair{outcomes[0].value(i), outcomes[1].value(i)};
            QCOMPARE(pair.count("saved"), 1);
            QCOMPARE(pair.count(QStringLiteral("사용하고 있는 TAG입니다.")), 1);
        }
        QCOMPARE(count(), rounds);
        // One row per round, each under a different TAG.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT barcode) FROM plnt110").toInt(), rounds);
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestPartSave)
#include "tst_partsave.moc"
