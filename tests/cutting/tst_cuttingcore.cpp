// The cutting rules the three stations share, and where they differ: the production order of the next piece
// (box, place, grade letter, base weight), the output item of an order, each station's order list, and the
// order delete that never leaves a piece without its order.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "cutting/CuttingOrders.h"
#include "cutting/ImportPieceSave.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <barrier>
#include <thread>

// Checks the cutting rules shared by the domestic, imported and rib stations. Pure functions for
// box position, grade letter, step kind and output item are driven by QTest data rows;
// Q_DECLARE_METATYPE lets CutStation be one of those data columns. The database tests seed plnt100
// order lines and plnt121 pieces through TestSupport, then check ReadCutOrders, DeleteOrderLine,
// SaveImportPiece, LockOrderLine and SumWorkQty against them. Every slot runs once per engine row
// from initTestCase_data. A test that needs tables calls openDb first, and cleanup drops that
// database after each slot. The lock and race tests run only on postgres, where a second
// connection or thread can hold a transaction open while the main connection acts.
Q_DECLARE_METATYPE(CutStation)

namespace {
// One day string shared by every inserted row and every call that takes a day, so order lines
// (mp_ymd) and pieces (chop_ymd) always meet on the same day.
const QString Day = QStringLiteral("20240105");

// Dereferences the result of Weight::parse without a check, so every string passed here must be a
// decimal that parses.
Weight kg(const QString &s) { return *Weight::parse(s); }

// A piece of 5.04 kg on the order line (7, seq) of the day, cut on the line without stock; domestic pieces count
// against the ordered weight.
ImportPieceInput cutPiece(CutStation station, int seq, const QString &ordered = QStringLiteral("100"))
{
    ImportPieceInput in;
    in.station = station;
    in.chopYmd = Day;
    in.orderMpYmd = Day;
    // chopNo 7 matches mp_no 7 of the order lines the database tests insert, so chopSeq alone
    // chooses which of those lines the piece belongs to.
    in.chopNo = 7;
    in.chopSeq = seq;
    in.outputItemCd = QStringLiteral("214001");
    in.orderItemCd = QStringLiteral("113001");
    in.pumCd = QStringLiteral("01");
    // With base 5 and the default ordered weight of 100, several pieces fit on one line; callers
    // that test the ordered-weight refusal pass a smaller ordered value.
    in.base = kg("5");
    in.tolerance = kg("0.2");
    in.weight = kg("5.04");
    in.ordered = kg(ordered);
    return in;
}

ImportPieceContext cutContext(const QString &line)
{
    // Only the line varies between callers; the race test gives each of its two threads a
    // different line, 31 or 32.
    return ImportPieceContext{QStringLiteral("1859"), line, QStringLiteral("1001"), false};
}
}

// db lives from openDb until cleanup, so a slot that never calls openDb runs without any database.
class TestCuttingCore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    void openDb()
    {
        // QFETCH_GLOBAL reads the engine from the current global data row, so openDb works only
        // while a test slot is running.
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
    }

private Q_SLOTS:
    // Each row added here makes every slot below run once more, on that engine.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init() { KALVOR_TEST_INIT(); }
    // Latest stored piece (box, place) and the steps of the kind -> box, place and base weight of the next piece.
    void productionOrder_data()
    {
        // w1 and w2 are the box and place of the latest stored piece; the four steps are the base
        // weights of places 1 to 4, and a 0 step means the box has no such place.
        QTest::addColumn<CutStation>("station");
        QTest::addColumn<QString>("itemNm");  // the order's name (rib: bones get the fixed step)
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("w1");
        QTest::addColumn<int>("w2");
        QTest::addColumn<QString>("next");  // box-place-base
        // four fills a box with four places; three ends in 0, so its box holds three. For example,
        // box 2 place 3 with four gives place 4 at step 6 ("2-4-6.00"), while the same position
        // with three is already full.
        const QStringList four{"5", "5.5", "5.8", "6"};
        const QStringList three{"5", "5.5", "5.8", "0"};
        const auto D = CutStation::Domestic;
        const auto R = CutStation::Rib;
        QTest::newRow("first piece of the day") << D << "한우 상등심" << four << 0 << 0 << "1-1-5.00";
        // A stored box of 0 means nothing is stored yet, so the next piece is 1-1 whatever place
        // is stored.
        QTest::newRow("box 0 restarts") << D << "한우 상등심" << four << 0 << 3 << "1-1-5.00";
        QTest::newRow("second place") << D << "한우 상등심" << four << 1 << 1 << "1-2-5.50";
        QTest::newRow("last place of four") << D << "한우 상등심" << four << 2 << 3 << "2-4-6.00";
        QTest::newRow("box of four full") << D << "한우 상등심" << four << 2 << 4 << "3-1-5.00";
        QTest::newRow("last place of three") << D << "한우 상등심" << three << 2 << 2 << "2-3-5.80";
        QTest::newRow("box of three full") << D << "한우 상등심" << three << 2 << 3 << "3-1-5.00";
        // A stored place past the box size (7 of 3) still starts a new box, box 3 place 1, instead
        // of going on to place 8.
        QTest::newRow("stored place beyond the box") << D << "한우 상등심" << three << 2 << 7 << "3-1-5.00";
        QTest::newRow("rib box of two") << R << "한우 갈비" << QStringList{"8", "9", "0", "0"} << 4 << 1 << "4-2-9.00";
        QTest::newRow("rib box of two full") << R << "한우 갈비" << QStringList{"8", "9", "0", "0"} << 4 << 2 << "5-1-8.00";
        QTest::newRow("rib box of four") << R << "한우 갈비" << four << 4 << 3 << "4-4-6.00";
        // The rib box counts up to its last positive step, so {8,0,7,0} holds three places; after
        // place 2 comes place 3 at 7.00, and the zero step in between does not end the box.
        QTest::newRow("rib gap counts to the last positive step")
            << R << "한우 갈비" << QStringList{"8", "0", "7", "0"} << 1 << 2 << "1-3-7.00";
        // Without any positive step each piece opens the next box, with a base of 0.00 rather than
        // no base at all.
        QTest::newRow("rib without a positive step") << R << "한우 갈비" << QStringList{"0", "0", "0", "0"} << 3 << 1
                                                     << "4-1-0.00";
        // For these bone names FixedBoneSteps replaces the given steps, so every piece gets a box
        // of its own at base 15.00.
        QTest::newRow("marrow bone: a box per piece") << R << "한우 사골" << four << 3 << 1 << "4-1-15.00";
        QTest::newRow("mixed bone, first piece") << R << "한우 잡뼈" << four << 0 << 0 << "1-1-15.00";
    }
    void productionOrder()
    {
        QFETCH(CutStation, station);
        QFETCH(QString, itemNm);
        QFETCH(QStringList, steps);
        QFETCH(int, w1);
        QFETCH(int, w2);
        QFETCH(QString, next);
        BoxSteps s;
        for (int i = 0; i < 4; ++i)
            s.weight[size_t(i)] = kg(steps[i]);
        // Must run before NextPosition, because it may rewrite the steps for the station and name.
        FixedBoneSteps(station, itemNm, &s);
        const ProductionPosition p = NextPosition(w1, w2, &s, station);
        // A missing base prints "-", so rows expecting "0.00" prove that a base was set, and set
        // to zero.
        QCOMPARE(QStringLiteral("%1-%2-%3").arg(p.workl1).arg(p.workl2).arg(p.base ? p.base->toString(2) : "-"), next);
    }

    void gradeLettersAndStepKinds()
    {
        // Each tuple gives a name and its letter on the domestic and on the rib station. Only the
        // rib name differs between stations (G on domestic, F on rib), and names without a grade
        // word fall back to G.
        const QList<std::tuple<QString, QString, QString>> cases = {
            {"한우 상등심", "A", "A"}, {"한우 중등", "B", "B"}, {"한우 보통", "C", "C"}, {"수입 우둔 중등", "D", "D"},
            {"수입 보통", "E", "E"},  {"한우 갈비", "G", "F"}, {"한우", "G", "G"},     {"갈비", "G", "G"}};
        for (const auto &[name, domestic, rib] : cases) {
            QCOMPARE(GradeLetter(name, CutStation::Domestic), domestic);
            QCOMPARE(GradeLetter(name, CutStation::Rib), rib);
        }
        Info100 o;
        o.pum_cd = QStringLiteral("01");
        o.item_nm = QStringLiteral("정부수매원료육(중)");
        // With pum_cd 01 and this name the step kind depends on the station (02 domestic, 05 rib);
        // the next name on the same pum_cd gives 01 on domestic.
        QCOMPARE(StepKindFor(CutStation::Domestic, o), QStringLiteral("02"));
        QCOMPARE(StepKindFor(CutStation::Rib, o), QStringLiteral("05"));
        o.item_nm = QStringLiteral("한우 우둔");
        QCOMPARE(StepKindFor(CutStation::Domestic, o), QStringLiteral("01"));
        QCOMPARE(PieceKind(CutStation::Domestic), QStringLiteral("06"));
        QCOMPARE(PieceKind(CutStation::Rib), QStringLiteral("08"));
    }

    // Output item: first mapping that qualifies.
    void outputItem_data()
    {
        QTest::addColumn<CutStation>("station");
        QTest::addColumn<QString>("orderItem");
        QTest::addColumn<QString>("orderName");
        // Each entry is "code:name"; section(':', 1) keeps everything after the first colon as the
        // name.
        QTest::addColumn<QStringList>("maps");  // code:name
        QTest::addColumn<QString>("output");
        const auto D = CutStation::Domestic;
        const auto I = CutStation::Imported;
        const auto R = CutStation::Rib;
        // The grade mark in the government name picks the mapping: (중) gives 214002 and (보) gives
        // 214003, even though 114001 comes first. The imported station has no such rule and gets
        // an empty code.
        const QStringList gov{"114001:우둔 상등", "214002:정부 중등 정육", "214003:정부 보통 정육"};
        QTest::newRow("domestic government (중)") << D << "113001" << "정부수매원료육(중)" << gov << "214002";
        QTest::newRow("domestic government (보)") << D << "113001" << "정부수매원료육(보)" << gov << "214003";
        QTest::newRow("imported station has no government rule") << I << "113001" << "정부수매원료육(중)" << gov << "";
        // 514001 is listed first but 214001 is chosen, so a mapping is taken for the order name it
        // fits, not only for its position.
        QTest::newRow("domestic grade word") << D << "113001" << "한우 우둔(중등)"
                                             << QStringList{"514001:잡육 중등", "214001:우둔 중등"} << "214001";
        QTest::newRow("rib") << R << "" << "한우 갈비" << QStringList{"514001:뼈", "214001:갈비"} << "214001";
        QTest::newRow("rib raw marrow bone") << R << "" << "사골(원료육)" << QStringList{"514001:뼈", "214001:사골"}
                                             << "214001";
        // The listing order is opposite to the raw marrow bone row, and here the bone mapping
        // 514001 wins over 214001.
        QTest::newRow("marrow bone") << R << "" << "한우 사골" << QStringList{"214001:사골", "514001:뼈"} << "514001";
        QTest::newRow("mixed bone") << R << "" << "잡뼈" << QStringList{"214001:사골", "514002:뼈"} << "514002";
        // No mapping fits, so the result is an empty code rather than a fallback.
        QTest::newRow("rib without a match") << R << "" << "한우 갈비" << QStringList{"514001:뼈"} << "";
    }
    void outputItem()
    {
        QFETCH(CutStation, station);
        QFETCH(QString, orderItem);
        QFETCH(QString, orderName);
        QFETCH(QStringList, maps);
        QFETCH(QString, output);
        QList<ItemMapping> m;
        for (const QString &s : maps)
            m << ItemMapping{s.section(':', 0, 0), s.section(':', 1)};
        // Rib orders are resolved from the name alone; the other stations pass the order item, the
        // name, an empty third argument, the mappings, and a flag that is true only on the
        // domestic station.
        const QString got = station == CutStation::Rib
                                ? RibOutputItemFor(orderName, m)
                                : OutputItemFor(orderItem, orderName, "", m, station == CutStation::Domestic);
        QCOMPARE(got, output);
    }

    // Each station lists its own orders, in order line order, with the cut weight of its own piece kind.
    void orderLists()
    {
        openDb();
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd, item_cd, item_nm, weg_item,"
            " lot_ymd_no, cust_cd) VALUES"
            " ('1859', :d, 2, 1, '1', '02', '01', '113001', '한우 우둔(중등)', 30, 'LOT1', 'C1'),"
            " ('1859', :d, 1, 2, '1', '02', '01', '113002', '한우 목심', 30, '', ''),"
            " ('1859', :d, 1, 3, '1', '02', '03', '113003', '육우 목심', 30, '', ''),"
            " ('1859', :d, 1, 4, '1', '02', '01', '313001', '한우 갈비', 30, 'LOT2', ''),"
            " ('1859', :d, 1, 5, '1', '02', '01', '313002', '한우 사골', 30, '', ''),"
            " ('1859', :d, 1, 6, '1', '02', '01', '313003', '돼지 갈비', 30, '', ''),"
            " ('1859', :d, 1, 7, '2', '02', '01', '113002', '한우 목심', 30, '', ''),"
            " ('1859', :d, 1, 8, '1', '01', '01', '113002', '한우 목심', 30, '', ''),"
            " ('1859', :d, 1, 9, '1', '02', '04', '143142', '수입 우둔', 30, '', '')",
            {{"d", Day}}));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, bill_gbn, bar_gubun, work_qty)"
            " VALUES ('1859', :d, 2, 1, 1, 31, '1', '06', 5.5), ('1859', :d, 2, 1, 2, 31, '2', '06', 5),"
            " ('1859', :d, 1, 4, 3, 10, '1', '08', 8), ('1859', :d, 1, 4, 4, 10, '1', '06', 1)",
            {{"d", Day}}));
        auto list = [](CutStation s, bool importWork) {
            QList<Info100> orders;
            QString err;
            if (!ReadCutOrders(Db::connection(), s, QStringLiteral("1859"), Day, importWork, &orders, &err))
                return QStringList{err};
            QStringList out;
            for (const Info100 &o : orders)
                out << QStringLiteral("%1-%2 %3 %4 %5 %6")
                           .arg(o.mp_no)
                           .arg(o.mp_seq)
                           .arg(o.item_nm, o.work_qty.toString(2), o.lot_ymd_no, o.cust_cd)
                           .trimmed();
            return out;
        };
        // Order is by mp_no and then mp_seq: 1-2 comes before 2-1 although 2-1 was inserted first.
        QCOMPARE(list(CutStation::Domestic, true),
                 (QStringList{"1-2 한우 목심 0.00", "2-1 한우 우둔(중등) 5.50 LOT1 C1"}));
        QCOMPARE(list(CutStation::Domestic, false),
                 (QStringList{"1-2 한우 목심 0.00", "1-3 육우 목심 0.00", "1-9 수입 우둔 0.00",
                              "2-1 한우 우둔(중등) 5.50 LOT1 C1"}));
        QCOMPARE(list(CutStation::Rib, true), (QStringList{"1-4 한우 갈비 8.00 LOT2", "1-5 한우 사골 0.00"}));
        QCOMPARE(list(CutStation::Imported, true), (QStringList{"1-9 수입 우둔 0.00"}));

        // Each line's output item from its own mappings, in their order.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET item_nm = '육우 목심(보통)' WHERE mp_seq = 3"));
        // Mappings are keyed by the order's item_cd (dae_cd) and ranked by dae_no. For 113001,
        // 114001 has dae_no 1 and dae_gubun 1, yet 214001 (dae_no 2) is the code that comes out.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('113001', '2', '214001', '2'),"
            " ('113001', '1', '114001', '1'), ('113001', '3', '214009', '2'), ('313001', '1', '513001', '5'),"
            " ('313001', '2', '213001', '2'), ('113003', '1', '213003', '2'), ('143142', '1', '214001', '2')"));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply) VALUES"
            " ('1', '214001', '우둔', '우둔 중등', 'Y'), ('1', '114001', '우둔', '우둔 중등', 'Y'),"
            " ('1', '214009', '우둔', '우둔 중등', 'Y'), ('1', '213003', '목심', '목심 보통', 'Y')"));
        auto outputs = [](CutStation s) {
            QList<Info100> orders;
            QString err;
            if (!ReadCutOrders(Db::connection(), s, QStringLiteral("1859"), Day, false, &orders, &err))
                return QStringList{err};
            QStringList out;
            for (const Info100 &o : orders)
                out << QStringLiteral("%1-%2 %3").arg(o.mp_no).arg(o.mp_seq).arg(o.trans_itemcd).trimmed();
            return out;
        };
        QCOMPARE(outputs(CutStation::Domestic), (QStringList{"1-2", "1-3 213003", "1-9", "2-1 214001"}));
        // The rib line gets 213001, its dae_no 2 mapping, instead of 513001 with dae_no 1.
        QCOMPARE(outputs(CutStation::Rib), (QStringList{"1-4 213001", "1-5"}));
    }

    // The delete finds the pieces inside its own transaction; a piece save finds its order gone.
    void deleteAndSaveKeepEachOther()
    {
        openDb();
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd, item_cd,"
                                  " item_nm) VALUES ('1859', :d, 7, 1, '1', '02', '01', '113001', '한우 우둔'),"
                                  " ('1859', :d, 7, 2, '1', '02', '01', '113001', '한우 우둔')",
                                  {{"d", Day}}));
        QVERIFY(TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                  " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, 1, 1, 10, '1', '08', 5)",
                                  {{"d", Day}}));
        // Starts true so that the check after the call proves DeleteOrderLine wrote false.
        bool deleted = true;
        QString err;
        // A piece of any kind keeps the order, even where the listed cut weight showed none.
        QVERIFY(DeleteOrderLine(Db::connection(), "1859", Day, 7, 1, &deleted, &err));
        QVERIFY(!deleted);
        QVERIFY(DeleteOrderLine(Db::connection(), "1859", Day, 7, 2, &deleted, &err));
        QVERIFY(deleted);
        QCOMPARE(TestSupport::rows("SELECT mp_seq FROM plnt100"), QStringList{"1"});

        // Every test that calls SaveImportPiece inserts this plntcomm row first.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '365')"));
        ImportPieceInput in;
        in.chopYmd = Day;
        in.chopNo = 7;
        in.chopSeq = 2;
        in.outputItemCd = QStringLiteral("214001");
        in.base = kg("5");
        in.tolerance = kg("0.2");
        in.weight = kg("5.1");
        const ImportPieceContext ctx{QStringLiteral("1859"), QStringLiteral("31"), QStringLiteral("1001"), false};
        // chopSeq 2 points at the line deleted above, so the save is refused with the
        // order-unknown pair of messages.
        ImportPieceOutcome out = SaveImportPiece(in, ctx, Db::connection());
        QVERIFY(!out.ok);
        QCOMPARE(QStringList({out.line1, out.line2}),
                 (QStringList{"작업지시를 알수 없는 품목입니다.", "사무실에 문의 하십시오."}));
        // A piece without an item code is refused.
        in.chopSeq = 1;
        in.outputItemCd.clear();
        out = SaveImportPiece(in, ctx, Db::connection());
        QVERIFY(!out.ok);
        QCOMPARE(out.line1, QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."));
        // Neither refused save added a piece; only the seeded one remains.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 1);
    }
    // A piece save in progress on one station holds the order; the office delete waits for it and then finds
    // the piece.
    void deleteWaitsForASaveInProgress()
    {
        QFETCH_GLOBAL(QString, engine);
        // These lock tests need a second live connection to the same database, which they only get
        // on postgres.
        if (engine != QLatin1String("postgres"))
            QSKIP("one station per SQLite file");
        openDb();
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd, item_cd,"
                                  " item_nm) VALUES ('1859', :d, 7, 1, '1', '02', '01', '113001', '한우 우둔')",
                                  {{"d", Day}}));
        QSqlDatabase station = db->openSecond(QStringLiteral("station1"));
        QVERIFY(station.isOpen());
        DbTransaction tx(station);
        QVERIFY(tx.begin());
        bool exists = false;
        QString err;
        QVERIFY(LockOrderLine(tx, "1859", Day, 7, 1, OrderLock::Shared, &exists, &err));
        QVERIFY(exists);
        QSqlQuery piece(station);
        piece.prepare(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                     " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, 1, 1, 31, '1', '06', 5)"));
        piece.bindValue(QStringLiteral(":d"), Day);
        QVERIFY(piece.exec());

        bool deleted = true, ran = false;
        QString err2;
        const QString mainName = QString::fromLatin1(Db::ConnectionName);
        // A QSqlDatabase connection may be used only in the thread that created it, so the office
        // delete clones the main connection inside its own thread.
        QThread *t = QThread::create([&] {
            {
                // The inner scope destroys the office handle before removeDatabase runs, so the
                // connection is no longer in use when it is removed.
                QSqlDatabase office = QSqlDatabase::cloneDatabase(mainName, QStringLiteral("office"));
                if (office.open())
                    ran = DeleteOrderLine(office, "1859", Day, 7, 1, &deleted, &err2);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("office"));
        });
        t->start();
        // Waits up to 10 s until some backend waits on a lock, which shows the delete is blocked
        // behind station1's transaction before the commit is made.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")
                                         .toInt() > 0,
                                 10000);
        // The commit releases the lock and makes the piece visible, so the waiting delete sees the
        // piece and keeps the line.
        QVERIFY(tx.commit());
        QVERIFY(t->wait(20000));
        delete t;
        QVERIFY2(ran, qPrintable(err2));
        // ran proves the delete finished without error, and deleted false proves it found the
        // committed piece.
        QVERIFY(!deleted);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 1);
    }
    // Stations cutting one order line save their pieces side by side: a save in progress on another station holds
    // the order only shared. The office's delete still waits for it.
    void piecesOfOneOrderLineDoNotWaitForEachOther()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("one station per SQLite file");
        openDb();
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd, item_cd,"
                                  " item_nm) VALUES ('1859', :d, 7, 1, '1', '02', '01', '113001', '한우 우둔')",
                                  {{"d", Day}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '365')"));
        QSqlDatabase other = db->openSecond(QStringLiteral("station2"));
        DbTransaction held(other);
        QVERIFY(held.begin());
        bool exists = false;
        QString err;
        QVERIFY(LockOrderLine(held, "1859", Day, 7, 1, OrderLock::Shared, &exists, &err));
        QVERIFY(exists);
        // A 300 ms lock_timeout on the main session turns any wait into a quick failure. The two
        // saves below pass, so a save never needs more than a shared hold.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("SET lock_timeout = '300ms'")));
        for (CutStation station : {CutStation::Imported, CutStation::Domestic}) {
            const ImportPieceOutcome out = SaveImportPiece(cutPiece(station, 1), cutContext("31"), Db::connection());
            QVERIFY2(out.ok, qPrintable(out.line1 + " " + out.line2));
        }
        bool deleted = true;
        // The delete needs a hold that conflicts with station2's shared lock, so it times out and
        // returns false, with deleted still false.
        QVERIFY(!DeleteOrderLine(Db::connection(), "1859", Day, 7, 1, &deleted, &err));
        QVERIFY(!deleted);
        held.rollback();
        // lock_timeout is a session setting that would otherwise stay in force on the main
        // connection.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("RESET lock_timeout")));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 2);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 1);
    }

    // Two stations cut pieces for the same order lines at the same moment, each line ordered for one piece only:
    // the ordered-weight check and the piece that follows it are one step per line, so each line gets one piece.
    void stationsCuttingOneLineNeverPassItsOrderedWeight()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a database on PostgreSQL");
        openDb();
        // Each of the 12 lines orders 5.1, so a 5.00 base piece fits once and a second would bring
        // the line to 10.
        constexpr int Lines = 12;
        for (int seq = 1; seq <= Lines; ++seq)
            QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd,"
                                      " item_cd, item_nm, weg_item) VALUES ('1859', :d, 7, :s, '1', '02', '01', '113001',"
                                      " '한우 우둔', 5.1)",
                                      {{"d", Day}, {"s", seq}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '365')"));
        // Both threads meet at the barrier before every save, so they always race for the same
        // line.
        std::barrier together(2);
        // Each thread writes only its own index, and the main thread reads both arrays only after
        // joining.
        QStringList failures[2];
        int saved[2] = {0, 0};
        auto station = [&](int n) {
            const QString error = TestSupport::onOwnConnection(QStringLiteral("cut%1").arg(n), [&](QSqlDatabase &c) {
                for (int seq = 1; seq <= Lines; ++seq) {
                    together.arrive_and_wait();
                    const ImportPieceOutcome out =
                        SaveImportPiece(cutPiece(CutStation::Domestic, seq, "5.1"), cutContext(n ? "32" : "31"), c);
                    // The ordered-weight refusal is the expected loss of the race; any other
                    // message, or a connection error, is recorded as a failure.
                    if (out.ok)
                        ++saved[n];
                    else if (out.line1 != QStringLiteral("작업지시중량을 초과하였습니다."))
                        failures[n] << out.line1 + " " + out.line2;
                }
            });
            if (!error.isEmpty())
                failures[n] << error;
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        // Exactly one save per line succeeded across both threads: 12 in total.
        QCOMPARE(saved[0] + saved[1], Lines);
        // No chop_seq has two pieces, so no line got a second piece past its ordered weight.
        QCOMPARE(TestSupport::rows("SELECT chop_seq FROM plnt121 GROUP BY chop_seq HAVING COUNT(*) > 1"), QStringList());
    }

    // The worked weight of an order line follows every change of its pieces: added, cancelled, weighed again,
    // moved to another line or kind, deleted.
    void workedWeightFollowsEveryChange()
    {
        openDb();
        // Sums one line's pieces of the given kind (06 by default) and reports an error as text,
        // so a failure shows up in the comparison.
        auto worked = [](int seq, const char *kind = "06") {
            Weight w;
            QString err;
            if (!SumWorkQty(Db::connection(), "1859", Day, 7, seq, &w, &err, QString::fromLatin1(kind)))
                return QStringLiteral("ERROR ") + err;
            return w.toString(3);
        };
        auto piece = [](int seq, int seq1, const char *kind, const char *qty, const char *bill = "1") {
            return TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                     " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, :line, :piece, 31, :b, :k, :q)",
                                     {{"d", Day}, {"line", seq}, {"piece", seq1}, {"b", bill}, {"k", kind}, {"q", qty}});
        };
        QCOMPARE(worked(1), QStringLiteral("0.000"));
        QVERIFY(piece(1, 1, "06", "5.04"));
        QVERIFY(piece(1, 2, "06", "4.96"));
        QVERIFY(piece(1, 3, "08", "7"));
        QVERIFY(piece(1, 4, "06", "3", "2"));
        // 5.04 + 4.96 = 10.000; the kind 08 piece of 7 and the bill_gbn 2 piece of 3 are not
        // counted.
        QCOMPARE(worked(1), QStringLiteral("10.000"));
        QCOMPARE(worked(1, "08"), QStringLiteral("7.000"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET bill_gbn = '2' WHERE chop_seq1 = 1"));
        // Moving piece 1 to bill_gbn 2 takes its 5.04 out, leaving 4.960.
        QCOMPARE(worked(1), QStringLiteral("4.960"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET work_qty = 5.5 WHERE chop_seq1 = 2"));
        QCOMPARE(worked(1), QStringLiteral("5.500"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET bill_gbn = '1' WHERE chop_seq1 = 4"));
        // Weighed again at 5.5, piece 2 now counts 5.5; restoring piece 4 to bill_gbn 1 adds its
        // 3, giving 8.500.
        QCOMPARE(worked(1), QStringLiteral("8.500"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET chop_seq = 2 WHERE chop_seq1 = 2"));
        QCOMPARE(worked(1), QStringLiteral("3.000"));
        QCOMPARE(worked(2), QStringLiteral("5.500"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET bar_gubun = '08' WHERE chop_seq1 = 4"));
        QCOMPARE(worked(1), QStringLiteral("0.000"));
        // Changing piece 4 to kind 08 moves its 3 over: kind 06 drops to 0, and kind 08 is 7 + 3 =
        // 10.000.
        QCOMPARE(worked(1, "08"), QStringLiteral("10.000"));
        // Changes of other columns leave it alone; a delete takes the piece out.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y', box_barcode = 'B1', delivery_yn = 'Y'"));
        QVERIFY(TestSupport::exec("DELETE FROM plnt121 WHERE chop_seq1 = 3"));
        QCOMPARE(worked(1, "08"), QStringLiteral("3.000"));
        QCOMPARE(worked(2), QStringLiteral("5.500"));
        // A station's save counts its pieces in the line's weight (the base weight of each place).
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '365')"));
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, pum_cd,"
                                  " item_cd) VALUES ('1859', :d, 7, 2, '1', '02', '01', '113001')",
                                  {{"d", Day}}));
        const ImportPieceOutcome out = SaveImportPiece(cutPiece(CutStation::Domestic, 2, "10.6"), cutContext("32"),
                                                       Db::connection());
        QVERIFY2(out.ok, qPrintable(out.line1));
        QCOMPARE(worked(2), QStringLiteral("10.500"));
        const ImportPieceOutcome over = SaveImportPiece(cutPiece(CutStation::Domestic, 2, "15.5"), cutContext("32"),
                                                        Db::connection());
        // With an ordered weight of 15.5 the next piece is refused, even though 10.5 plus a 5.00
        // base equals 15.5 rather than going past it.
        QCOMPARE(over.line1, QStringLiteral("작업지시중량을 초과하였습니다."));
    }

    // Runs after every slot, so the next slot's openDb builds a new ScopedDatabase; resetting an
    // empty pointer on the pure tests does nothing.
    void cleanup() { db.reset(); }
};

// QTEST_MAIN provides main(); the Q_OBJECT class is declared in this .cpp, so its moc output is
// included at the end.
QTEST_MAIN(TestCuttingCore)
#include "tst_cuttingcore.moc"
