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

Q_DECLARE_METATYPE(CutStation)

namespace {
const QString Day = QStringLiteral("20240105");

Weight kg(const QString &s) { return *Weight::parse(s); }
}

class TestCuttingCore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

    void openDb()
    {
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init() { KALVOR_TEST_INIT(); }
    // Latest stored piece (box, place) and the steps of the kind -> box, place and base weight of the next piece.
    void productionOrder_data()
    {
        QTest::addColumn<CutStation>("station");
        QTest::addColumn<QString>("itemNm");  // the order's name (rib: bones get the fixed step)
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("w1");
        QTest::addColumn<int>("w2");
        QTest::addColumn<QString>("next");  // box-place-base
        const QStringList four{"5", "5.5", "5.8", "6"};
        const QStringList three{"5", "5.5", "5.8", "0"};
        const auto D = CutStation::Domestic;
        const auto R = CutStation::Rib;
        QTest::newRow("first piece of the day") << D << "한우 상등심" << four << 0 << 0 << "1-1-5.00";
        QTest::newRow("box 0 restarts") << D << "한우 상등심" << four << 0 << 3 << "1-1-5.00";
        QTest::newRow("second place") << D << "한우 상등심" << four << 1 << 1 << "1-2-5.50";
        QTest::newRow("last place of four") << D << "한우 상등심" << four << 2 << 3 << "2-4-6.00";
        QTest::newRow("box of four full") << D << "한우 상등심" << four << 2 << 4 << "3-1-5.00";
        QTest::newRow("last place of three") << D << "한우 상등심" << three << 2 << 2 << "2-3-5.80";
        QTest::newRow("box of three full") << D << "한우 상등심" << three << 2 << 3 << "3-1-5.00";
        QTest::newRow("stored place beyond the box") << D << "한우 상등심" << three << 2 << 7 << "3-1-5.00";
        QTest::newRow("rib box of two") << R << "한우 갈비" << QStringList{"8", "9", "0", "0"} << 4 << 1 << "4-2-9.00";
        QTest::newRow("rib box of two full") << R << "한우 갈비" << QStringList{"8", "9", "0", "0"} << 4 << 2 << "5-1-8.00";
        QTest::newRow("rib box of four") << R << "한우 갈비" << four << 4 << 3 << "4-4-6.00";
        QTest::newRow("rib gap counts to the last positive step")
            << R << "한우 갈비" << QStringList{"8", "0", "7", "0"} << 1 << 2 << "1-3-7.00";
        QTest::newRow("rib without a positive step") << R << "한우 갈비" << QStringList{"0", "0", "0", "0"} << 3 << 1
                                                     << "4-1-0.00";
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
        FixedBoneSteps(station, itemNm, &s);
        const ProductionPosition p = NextPosition(w1, w2, &s, station);
        QCOMPARE(QStringLiteral("%1-%2-%3").arg(p.workl1).arg(p.workl2).arg(p.base ? p.base->toString(2) : "-"), next);
    }

    void gradeLettersAndStepKinds()
    {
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
        QTest::addColumn<QStringList>("maps");  // code:name
        QTest::addColumn<QString>("output");
        const auto D = CutStation::Domestic;
        const auto I = CutStation::Imported;
        const auto R = CutStation::Rib;
        const QStringList gov{"114001:우둔 상등", "214002:정부 중등 정육", "214003:정부 보통 정육"};
        QTest::newRow("domestic government (중)") << D << "113001" << "정부수매원료육(중)" << gov << "214002";
        QTest::newRow("domestic government (보)") << D << "113001" << "정부수매원료육(보)" << gov << "214003";
        QTest::newRow("imported station has no government rule") << I << "113001" << "정부수매원료육(중)" << gov << "";
        QTest::newRow("domestic grade word") << D << "113001" << "한우 우둔(중등)"
                                             << QStringList{"514001:잡육 중등", "214001:우둔 중등"} << "214001";
        QTest::newRow("rib") << R << "" << "한우 갈비" << QStringList{"514001:뼈", "214001:갈비"} << "214001";
        QTest::newRow("rib raw marrow bone") << R << "" << "사골(원료육)" << QStringList{"514001:뼈", "214001:사골"}
                                             << "214001";
        QTest::newRow("marrow bone") << R << "" << "한우 사골" << QStringList{"214001:사골", "514001:뼈"} << "514001";
        QTest::newRow("mixed bone") << R << "" << "잡뼈" << QStringList{"214001:사골", "514002:뼈"} << "514002";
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
        QCOMPARE(list(CutStation::Domestic, true),
                 (QStringList{"1-2 한우 목심 0.00", "2-1 한우 우둔(중등) 5.50 LOT1 C1"}));
        QCOMPARE(list(CutStation::Domestic, false),
                 (QStringList{"1-2 한우 목심 0.00", "1-3 육우 목심 0.00", "1-9 수입 우둔 0.00",
                              "2-1 한우 우둔(중등) 5.50 LOT1 C1"}));
        QCOMPARE(list(CutStation::Rib, true), (QStringList{"1-4 한우 갈비 8.00 LOT2", "1-5 한우 사골 0.00"}));
        QCOMPARE(list(CutStation::Imported, true), (QStringList{"1-9 수입 우둔 0.00"}));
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
        bool deleted = true;
        QString err;
        // A piece of any kind keeps the order, even where the listed cut weight showed none.
        QVERIFY(DeleteOrderLine(Db::connection(), "1859", Day, 7, 1, &deleted, &err));
        QVERIFY(!deleted);
        QVERIFY(DeleteOrderLine(Db::connection(), "1859", Day, 7, 2, &deleted, &err));
        QVERIFY(deleted);
        QCOMPARE(TestSupport::rows("SELECT mp_seq FROM plnt100"), QStringList{"1"});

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
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 1);
    }
    // A piece save in progress on one station holds the order; the office delete waits for it and then finds
    // the piece.
    void deleteWaitsForASaveInProgress()
    {
        QFETCH_GLOBAL(QString, engine);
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
        QVERIFY(LockOrderLine(tx, "1859", Day, 7, 1, &exists, &err));
        QVERIFY(exists);
        QSqlQuery piece(station);
        piece.prepare(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                     " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, 1, 1, 31, '1', '06', 5)"));
        piece.bindValue(QStringLiteral(":d"), Day);
        QVERIFY(piece.exec());

        bool deleted = true, ran = false;
        QString err2;
        const QString mainName = QString::fromLatin1(Db::ConnectionName);
        QThread *t = QThread::create([&] {
            {
                QSqlDatabase office = QSqlDatabase::cloneDatabase(mainName, QStringLiteral("office"));
                if (office.open())
                    ran = DeleteOrderLine(office, "1859", Day, 7, 1, &deleted, &err2);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("office"));
        });
        t->start();
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")
                                         .toInt() > 0,
                                 10000);
        QVERIFY(tx.commit());
        QVERIFY(t->wait(20000));
        delete t;
        QVERIFY2(ran, qPrintable(err2));
        QVERIFY(!deleted);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt(), 1);
    }
    void cleanup() { db.reset(); }
};

QTEST_MAIN(TestCuttingCore)
#include "tst_cuttingcore.moc"
