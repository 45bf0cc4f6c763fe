// The imported cutting station's rules on both engines without a window: output items, production order,
// the piece save with its weight window, consumption, number, barcode and row, a piece whose answer was lost, and the
// label data.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "cutting/CuttingOrders.h"
#include "cutting/ImportPieceSave.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
// The work day of every row and piece here; the stored piece's barcode begins with its last six
// digits, 240105, and the label's MakeDate equals it.
const QString Day = QStringLiteral("20240105");

void stockRow(int inNo, const char *qty, const char *classCd = "LOT-X", const char *pum = "93")
{
    // A failing QVERIFY here returns only from this helper, but the failure is still recorded
    // against the running test.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd, barcode, pum_cd,"
        " qty_item, qty_use, class_cd, work_yn, trans_yn) VALUES ('1859', :d, :n, 31, '2', '1', '22', '143142',"
        " '1859000000101', :pum, :q, :q, :class, 'N', 'N')",
        {{"d", Day}, {"n", inNo}, {"pum", pum}, {"q", qty}, {"class", classCd}}));
}

// A regular piece of order line Day/7/2 with base 5.00 kg and tolerance 0.20 kg, so weightWindow
// accepts 5.00 to 5.20 inclusive. The weight string must be one Weight::parse can read, since its
// result is dereferenced.
ImportPieceInput piece(const char *weight)
{
    ImportPieceInput in;
    in.chopYmd = Day;
    in.chopNo = 7;
    in.chopSeq = 2;
    in.orderItemCd = QStringLiteral("143142");
    in.outputItemCd = QStringLiteral("214001");
    in.orderClassCd = QStringLiteral("ORDER-CLASS");
    in.pumCd = QStringLiteral("04");
    in.grade = QStringLiteral("2");
    // The base becomes the stored work_qty and the label's Weight, while the weighed value becomes
    // real_work_qty and WeightSmall: piece("5.1") labels as 5.00 and 5.10.
    in.base = Weight::fromGrams(5000);
    in.tolerance = Weight::fromGrams(200);
    in.weight = *Weight::parse(QString::fromLatin1(weight));
    in.workl1 = 2;
    in.workl2 = 3;
    in.workl3 = QStringLiteral("D");
    return in;
}

ImportPieceContext context(bool trace)
{
    return ImportPieceContext{QStringLiteral("1859"), QStringLiteral("31"), QStringLiteral("1001"), trace};
}
}

// Every slot runs once per engine row of initTestCase_data, each with its own ScopedDatabase made
// in init and released in cleanup.
class TestImportPiece : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        // Picks the engine of the current global data row.
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        Coop = QStringLiteral("1859");
        // Lookup rows: the ('09','04') and ('10','S1') names are the PartName values the label
        // test expects for pum_cd '04' with an empty pum_cd1, and for pum_cd1 'S1'.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '01', '10'),"
                                  " ('91', '02', '365'), ('10', 'S1', '수입소'), ('09', '04', '소')"));
        // The order line the pieces are cut for.
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, product)"
                                  " VALUES ('1859', :d, 7, 2, '1', '04', '', '02')",
                                  {{"d", Day}}));
    }
    void cleanup() { db.reset(); }

    // Maps are "code:name" pairs. When the order name carries a grade word, the expected item is
    // the mapped one whose name has the same grade word and whose code begins with 2. So 114001
    // loses to 214001, and a list holding only 114001 gives none. For order items 112011 and
    // 114011 the grade chooses among three same-named items instead, read trimmed (" 3 " acts as
    // 3), and "1+" gives none.
    void outputItem_data()
    {
        QTest::addColumn<QString>("orderItem");
        QTest::addColumn<QString>("orderName");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("maps");  // code:name
        QTest::addColumn<QString>("output");
        const QStringList maps{"114001:수입우둔 중등", "214001:수입우둔 중등", "214002:수입우둔 보통"};
        QTest::newRow("same grade word, begins with 2") << "143142" << "수입 우둔(중등)" << "" << maps << "214001";
        QTest::newRow("other grade word") << "143142" << "수입 우둔(보통)" << "" << maps << "214002";
        QTest::newRow("no grade word") << "143142" << "수입 우둔" << "" << maps << "";
        QTest::newRow("mapped item not beginning with 2")
            << "143142" << "수입 우둔(중등)" << "" << QStringList{"114001:수입우둔 중등"} << "";
        const QStringList graded{"214996:수입 상등", "214997:수입 상등", "214998:수입 상등"};
        QTest::newRow("112011 grade 2") << "112011" << "상등" << "2" << graded << "214997";
        QTest::newRow("114011 grade 3") << "114011" << "상등" << " 3 " << graded << "214998";
        QTest::newRow("112011 other grade") << "112011" << "상등" << "1+" << graded << "";
    }
    void outputItem()
    {
        QFETCH(QString, orderItem);
        QFETCH(QString, orderName);
        QFETCH(QString, grade);
        QFETCH(QStringList, maps);
        QFETCH(QString, output);
        QList<ItemMapping> m;
        for (const QString &s : maps)
            m << ItemMapping{s.section(':', 0, 0), s.section(':', 1)};
        QCOMPARE(OutputItemFor(orderItem, orderName, grade, m), output);
    }

    // Latest piece (box, place) and steps -> next box, place and base weight.
    void productionOrder_data()
    {
        // Step weights are 5.00, 5.50, 5.80 and step4, and the next place's base is the step of
        // that place: place 2 gets 5.50 and place 4 gets step4. A box is full after four places,
        // or after three when step4 is 0; the next piece then opens box w1 + 1 at place 1, so 3-3
        // with step4 0 gives 4-1. A latest place of 0 restarts at box 1, place 1, whatever the
        // box.
        QTest::addColumn<int>("w1");
        QTest::addColumn<int>("w2");
        QTest::addColumn<QString>("step4");
        QTest::addColumn<QString>("next");  // box-place-base
        QTest::newRow("first piece") << 0 << 0 << "6" << "1-1-5.00";
        QTest::newRow("second place") << 1 << 1 << "6" << "1-2-5.50";
        QTest::newRow("fourth place") << 3 << 3 << "6" << "3-4-6.00";
        QTest::newRow("box of four full") << 3 << 4 << "6" << "4-1-5.00";
        QTest::newRow("box of three full") << 3 << 3 << "0" << "4-1-5.00";
        QTest::newRow("place 0 restarts") << 5 << 0 << "6" << "1-1-5.00";
    }
    void productionOrder()
    {
        QFETCH(int, w1);
        QFETCH(int, w2);
        QFETCH(QString, step4);
        QFETCH(QString, next);
        BoxSteps steps;
        steps.weight = {Weight::fromGrams(5000), Weight::fromGrams(5500), Weight::fromGrams(5800),
                        *Weight::parse(step4)};
        const ProductionPosition p = NextPosition(w1, w2, &steps);
        // A position without a base prints "-", so a case expecting none can be written;
        // toString(2) prints two decimals.
        QCOMPARE(QStringLiteral("%1-%2-%3").arg(p.workl1).arg(p.workl2).arg(p.base ? p.base->toString(2) : "-"), next);
    }

    // The last case, with none of the other names' grade words, also gets G, like the name before
    // it.
    void gradeLetters()
    {
        const QList<QPair<QString, QString>> cases = {{"한우 상등심", "A"}, {"한우 중등", "B"}, {"한우 보통", "C"},
                                                      {"수입 우둔 중등", "D"}, {"수입 보통", "E"}, {"수입 상등", "G"},
                                                      {"우둔", "G"}};
        for (const auto &c : cases)
            QCOMPARE(GradeLetter(c.first), c.second);
    }

    // The weight window of a regular piece (base 5.00, tolerance 0.20) and a by-product.
    void weightWindow_data()
    {
        // Both ends of the window are accepted and one hundredth beyond either is refused. A
        // by-product, marked by byProductCd, skips the window, but a zero by-product is refused
        // with its own message.
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("byProduct");
        QTest::addColumn<QString>("message");
        QTest::newRow("below") << "4.99" << false << "중량이 모자라거나 초과하였습니다!!";
        QTest::newRow("base") << "5.00" << false << "";
        QTest::newRow("base + tolerance") << "5.20" << false << "";
        QTest::newRow("above") << "5.21" << false << "중량이 모자라거나 초과하였습니다!!";
        QTest::newRow("by-product, any weight") << "0.35" << true << "";
        QTest::newRow("zero") << "0" << true << "중량이 0입니다!";
    }
    void weightWindow()
    {
        QFETCH(QString, weight);
        QFETCH(bool, byProduct);
        QFETCH(QString, message);
        ImportPieceInput in = piece(qPrintable(weight));
        if (byProduct)
            in.byProductCd = QStringLiteral("514001");
        // Success is an empty line1. ok must match it, exactly one plnt121 row is written on
        // success and none on refusal, and every refusal shows red.
        const ImportPieceOutcome out = SaveImportPiece(in, context(false), Db::connection());
        QCOMPARE(out.line1, message);
        QCOMPARE(out.ok, message.isEmpty());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), message.isEmpty() ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(out.colour1, QColor(Qt::red));
    }

    // Without traceability: the row as stored, numbered after every earlier piece of the line (cancelled ones too).
    void pieceRow()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, bill_gbn)"
                                  " VALUES ('1859', :d, 7, 2, 4, 31, '2'), ('1859', :d, 7, 2, 9, 32, '1')",
                                  {{"d", Day}}));
        ImportPieceInput in = piece("5.03");
        const ImportPieceOutcome out = SaveImportPiece(in, context(false), Db::connection());
        QVERIFY2(out.ok, qPrintable(out.line1 + out.line2));
        QCOMPARE(out.piece.chopSeq1, 5);
        // The barcode reads 240105 (the day), 0005 (the number), 31 (the line), 06 (the kind),
        // 214001 (the output item) and four more digits; the kind sits at offset 12, where the
        // screenMode 2 check below reads it.
        QCOMPARE(out.piece.barcode, QStringLiteral("240105000531062140010050"));
        // work_qty 5 is the base and real_work_qty 5.03 the weight. Without traceability,
        // lot_ymd_no is the order's class code. limit_ymd 20250103 lies 364 days after the day,
        // 2024 being a leap year, beside limit_day 365.
        QCOMPARE(TestSupport::rows(
                     "SELECT chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, bar_gubun, pum_cd, item_cd, grade,"
                     " work_qty, real_work_qty, ice_cd, limit_day, limit_ymd, lot_ymd_no, butcher_ymd, pack_yn,"
                     " delivery_yn, trans_yn, user_id, workl1, workl2, workl3 FROM plnt121 WHERE bill_gbn = '1'"
                     " AND work_line = 31"),
                 QStringList{"7|2|5|31|2|1|06|04|214001|2|5|5.03|2|365|20250103|ORDER-CLASS|20240105|N|N|N|1001|2|3|D"});
        // Another screen mode writes kind 08.
        in.screenMode = 2;
        // Saved again from the same input, the piece takes the next number, 6, which the query
        // below selects by.
        const ImportPieceOutcome rib = SaveImportPiece(in, context(false), Db::connection());
        QVERIFY(rib.ok);
        QCOMPARE(rib.piece.barcode.mid(12, 2), QStringLiteral("08"));
        QCOMPARE(TestSupport::scalar("SELECT bar_gubun FROM plnt121 WHERE chop_seq1 = 6").toString(), QStringLiteral("08"));
    }

    // With traceability: oldest first across two rows, the piece weighs what it took, the record is written.
    void traceabilityPiece()
    {
        // Two LOT-A rows of 3 and 20 kg. The 5.04 piece empties row 1 (qty_use 0, work_yn Y) and
        // takes 2.04 from row 2, leaving 17.96. plnt111_use gets one record per row in that order
        // (use_seq 1 and 2), and the piece's lot_ymd_no is the stock's class, not the order's.
        stockRow(1, "3", "LOT-A");
        stockRow(2, "20", "LOT-A");
        const ImportPieceOutcome out = SaveImportPiece(piece("5.04"), context(true), Db::connection());
        QVERIFY2(out.ok, qPrintable(out.line1 + out.line2));
        QCOMPARE(TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 ORDER BY in_no"),
                 (QStringList{"1|0|Y", "2|17.96|N"}));
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, use_seq, in_no, qty_use, class_cd FROM plnt111_use ORDER BY use_seq"),
                 (QStringList{"1|1|1|3|LOT-A", "1|2|2|2.04|LOT-A"}));
        // work_qty stays the base 5 while the stock is charged the weighed 5.04.
        QCOMPARE(TestSupport::rows("SELECT work_qty, real_work_qty, lot_ymd_no FROM plnt121"),
                 QStringList{"5|5.04|LOT-A"});
        // A by-product after it carries that LOT; the stock is not touched.
        ImportPieceInput by = piece("1.5");
        by.byProductCd = QStringLiteral("514001");
        by.lastConsumedClassCd = out.taken.firstClassCd();
        // A by-product stores its weighed 1.5 as work_qty too, takes its lot from
        // lastConsumedClassCd and leaves the stock sum at 17.96.
        QVERIFY(SaveImportPiece(by, context(true), Db::connection()).ok);
        QCOMPARE(TestSupport::rows("SELECT item_cd, work_qty, real_work_qty, lot_ymd_no FROM plnt121 WHERE chop_seq1 = 2"),
                 QStringList{"514001|1.5|1.5|LOT-A"});
        QCOMPARE(TestSupport::scalar("SELECT SUM(qty_use) FROM plnt111").toString(), QStringLiteral("17.96"));
    }

    // The press sets the order's state with its piece: from the line's worked weight with the piece (valid pieces of
    // the station's kind), else from the weights the list showed, else unchanged; never 'Y'.
    void orderStateWithThePiece_data()
    {
        // The new piece counts as its stored work_qty 5, not the 5.04 weighed: an order of 5.001
        // stays 'P' ("to the gram"), while an order of 5 turns 'N'. Kind 08 pieces and bill_gbn
        // '2' pieces are left out, so 40 kg of them still leaves an order of 10 at 'P'.
        QTest::addColumn<QString>("ordered");
        QTest::addColumn<QString>("earlier");  // pieces of the line before: kind:work_qty:bill_gbn
        QTest::addColumn<QString>("listed");   // worked weight the list showed
        QTest::addColumn<QString>("state");    // work_yn before
        QTest::addColumn<QString>("after");
        QTest::newRow("first piece of an open order") << "20" << "" << "0" << "N" << "P";
        QTest::newRow("in work, still below") << "20" << "06:5:1" << "5" << "P" << "P";
        QTest::newRow("the first piece completes it") << "5" << "" << "0" << "P" << "N";
        QTest::newRow("a later piece completes it") << "10" << "06:5:1" << "5" << "N" << "P";
        QTest::newRow("past the order before") << "5" << "06:5:1" << "5" << "Y" << "Y";
        QTest::newRow("completed meanwhile elsewhere") << "10" << "06:5:1" << "0" << "Y" << "N";
        QTest::newRow("other kinds and cancelled pieces") << "10" << "08:20:1,06:20:2" << "0" << "Y" << "P";
        QTest::newRow("to the gram") << "5.001" << "" << "0" << "Y" << "P";
    }
    void orderStateWithThePiece()
    {
        QFETCH(QString, ordered);
        QFETCH(QString, earlier);
        QFETCH(QString, listed);
        QFETCH(QString, state);
        QFETCH(QString, after);
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET weg_item = :w, work_yn = :s", {{"w", ordered}, {"s", state}}));
        int seq = 100;
        for (const QString &e : earlier.split(',', Qt::SkipEmptyParts))
            QVERIFY(TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line,"
                                      " bill_gbn, bar_gubun, work_qty) VALUES ('1859', :d, 7, 2, :n, 32, :b, :k, :q)",
                                      {{"d", Day}, {"n", ++seq}, {"k", e.section(':', 0, 0)},
                                       {"q", e.section(':', 1, 1)}, {"b", e.section(':', 2, 2)}}));
        ImportPieceInput in = piece("5.04");
        // The ordered weight and the worked weight the list showed, both parsed from the row's
        // strings.
        in.orderState = PressOrderLine{Day, 7, 2, *Weight::parse(ordered), *Weight::parse(listed)};
        const ImportPieceOutcome out = SaveImportPiece(in, context(false), Db::connection());
        QVERIFY2(out.ok, qPrintable(out.line1 + out.line2));
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100").toString(), after);
        // mod_id is checked only when the state changed, so each change the save makes must carry
        // the user.
        if (after != state)
            QCOMPARE(TestSupport::scalar("SELECT mod_id FROM plnt100").toString(), QStringLiteral("1001"));
    }

    // A piece whose commit's answer was lost finds out by its row whether it was stored, with what it took from the
    // stock: stored, it is saved as usual; not stored, it says so, the stock is whole and the piece saves again with
    // the same number.
    void aPieceWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aPieceWhoseAnswerWasLost()
    {
        // Each lost-answer row decides, through lost.landed(), whether the armed commit was
        // stored; ok must match it either way.
        KALVOR_LOST_ANSWER(lost, *db);
        stockRow(1, "20", "LOT-A");
        // The order's state goes with the piece: stored with it, or not at all.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET weg_item = 20, work_yn = 'N'"));
        ImportPieceInput in = piece("5.04");
        in.orderState = PressOrderLine{Day, 7, 2, Weight::fromGrams(20000), Weight()};
        // Armed just before the save, so its commit is the one whose answer goes missing.
        lost.arm();
        ImportPieceOutcome out = SaveImportPiece(in, context(true), Db::connection());
        QVERIFY(lost.happened());
        QCOMPARE(out.ok, lost.landed());
        // Not stored: the piece reports error 0007 with the not-saved text. No piece or
        // consumption record exists, the order is still 'N' and the stock still 20, so the same
        // input can be saved again.
        if (!out.ok) {
            QCOMPARE(out.line1, DbErrorLine("0007"));
            QCOMPARE(out.line2, Db::notSavedText());
            QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100").toString(), QStringLiteral("N"));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
            QCOMPARE(TestSupport::rows("SELECT qty_use FROM plnt111"), QStringList{"20"});
            out = SaveImportPiece(in, context(true), Db::connection());
            QVERIFY2(out.ok, qPrintable(out.line1 + out.line2));
        }
        // Both ways end alike: order 'P', piece number 1 with no gap from the lost try, one row,
        // stock 20 − 5.04 = 14.96 and one 5.04 consumption record.
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt100").toString(), QStringLiteral("P"));
        QCOMPARE(out.piece.chopSeq1, 1);
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, barcode, real_work_qty FROM plnt121"),
                 QStringList{"1|" + out.piece.barcode + "|5.04"});
        QCOMPARE(TestSupport::rows("SELECT qty_use FROM plnt111"), QStringList{"14.96"});
        QCOMPARE(TestSupport::rows("SELECT chop_seq1, qty_use FROM plnt111_use"), QStringList{"1|5.04"});
    }

    // Refusals of a traceability piece: nothing stored, the stock untouched.
    void traceabilityRefusals_data()
    {
        // Stock entries are "in_no:kg:pum". Each case gets the same two lines: no rows; only pum
        // 94 against order item 143142; order item 112011, for which ImportOriginCode gives no
        // origin; and 3 + 1 = 4 kg against a 5.1 kg piece.
        QTest::addColumn<QStringList>("stock");
        QTest::addColumn<QString>("orderItem");
        QTest::addColumn<QString>("line1");
        QTest::newRow("no stock") << QStringList{} << "143142" << "재료가 없습니다.";
        QTest::newRow("stock of another origin") << QStringList{"1:9:94"} << "143142" << "재료가 없습니다.";
        QTest::newRow("order item without origin") << QStringList{"1:9:93"} << "112011" << "재료가 없습니다.";
        QTest::newRow("stock short of the weight") << QStringList{"1:3:93", "2:1:93"} << "143142" << "재료가 없습니다.";
    }
    void traceabilityRefusals()
    {
        QFETCH(QStringList, stock);
        QFETCH(QString, orderItem);
        QFETCH(QString, line1);
        for (const QString &s : stock) {
            const QStringList p = s.split(':');
            stockRow(p[0].toInt(), qPrintable(p[1]), "LOT-A", qPrintable(p[2]));
        }
        // ConsumeStock by itself drains rows when stock is short, as tst_inputstock shows, so this
        // snapshot proves the save leaves no partial taking behind.
        const QStringList before = TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 ORDER BY in_no");
        ImportPieceInput in = piece("5.1");
        in.orderItemCd = orderItem;
        const ImportPieceOutcome out = SaveImportPiece(in, context(true), Db::connection());
        QVERIFY(!out.ok);
        QCOMPARE(out.line1, line1);
        QCOMPARE(out.line2, QStringLiteral("부족분을 입고해 주십시오."));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt111_use").toInt(), 0);
        QCOMPARE(TestSupport::rows("SELECT in_no, qty_use, work_yn FROM plnt111 ORDER BY in_no"), before);
    }

    // An empty outputItemCd, as OutputItemFor returns when nothing matches, is refused before
    // anything is written.
    void refusedWithoutItem()
    {
        ImportPieceInput in = piece("5");
        in.outputItemCd.clear();
        const ImportPieceOutcome out = SaveImportPiece(in, context(false), Db::connection());
        QVERIFY(!out.ok);
        QCOMPARE(out.line1, QStringLiteral("품코드가 매칭되는 품목이 등록되지 않았습니다."));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
    }

    void pieceNumberLimits()
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, bill_gbn)"
                                  " VALUES ('1859', :d, 7, 2, 9999, 31, '1')",
                                  {{"d", Day}}));
        ImportPieceOutcome out = SaveImportPiece(piece("5"), context(false), Db::connection());
        QCOMPARE(out.line1, QStringLiteral("작업번호가 4자리가 넘습니다."));
        ImportPieceContext wide = context(false);
        wide.workLine = QStringLiteral("100");
        out = SaveImportPiece(piece("5"), wide, Db::connection());
        QCOMPARE(out.line1, QStringLiteral("작업번호가 2자리가 넘습니다."));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 1);
    }

    // A piece number that cannot be read refuses the save: never a piece numbered 0, nothing taken from stock.
    void unreadablePieceNumber()
    {
        // Open stock that a save would consume; the final 9|N shows any taking was undone.
        stockRow(1, "9", "LOT-A");
        QSqlQuery alter(Db::connection());
        // Renaming chop_seq1 makes reading the line's highest piece number fail.
        QVERIFY(alter.exec(QStringLiteral("ALTER TABLE plnt121 RENAME COLUMN chop_seq1 TO chop_seq1_x")));
        // The database of this test program outlives the test: the column gets its name back in any case.
        struct Restore {
            // The destructor runs however the function leaves, including an early return from a
            // failed QCOMPARE, so the column is renamed back before the next test.
            ~Restore()
            {
                QSqlQuery(Db::connection()).exec(QStringLiteral("ALTER TABLE plnt121 RENAME COLUMN chop_seq1_x TO chop_seq1"));
            }
        } restore;
        const ImportPieceOutcome out = SaveImportPiece(piece("5"), context(true), Db::connection());
        QVERIFY(!out.ok);
        // Error 0004, with some detail in line2.
        QCOMPARE(out.line1, QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"));
        QVERIFY(!out.line2.isEmpty());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111"), QStringList{"9|N"});
    }

    // A piece is checked and its stock taken before the piece number is locked: while another station holds the
    // line's numbers, a piece without stock is refused at once; one with stock waits for its number only.
    void aRefusedPieceNeverWaitsForThePieceNumber()
    {
        QFETCH_GLOBAL(QString, engine);
        // The lock is held by a second connection to the same database, which needs PostgreSQL.
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a PostgreSQL database");
        QSqlDatabase other = db->openSecond(QStringLiteral("other_station"));
        DbTransaction held(other);
        QVERIFY(held.begin());
        QVERIFY(held.lockScopes({ChopSeq1Lock("1859", Day, 31)}));
        // Limits a wait for that lock to 300 ms, so a piece that waits fails with error 0007
        // instead of hanging.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("SET lock_timeout = '300ms'")));
        // No stock yet: the piece is refused with the no-material message, so it never reached the
        // lock.
        const ImportPieceOutcome refused = SaveImportPiece(piece("5"), context(true), Db::connection());
        stockRow(1, "9", "LOT-A");
        // With stock, the piece passes the checks and the taking, then times out on the number;
        // stock stays 9|N, so the taking rolls back with it.
        const ImportPieceOutcome waited = SaveImportPiece(piece("5"), context(true), Db::connection());
        // Released and reset before any comparison, so a failing one leaves no lock held and no
        // timeout set.
        held.rollback();
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("RESET lock_timeout")));
        QCOMPARE(refused.line1, QStringLiteral("재료가 없습니다."));
        QCOMPARE(waited.line1, QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]"));
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111"), QStringList{"9|N"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121").toInt(), 0);
    }

    void label()
    {
        // Item names of 214001, and a plntdaecd row for order item 143142 whose dae_gubun 2 the
        // label shows as DaeGubun.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply)"
                                  " VALUES ('1', '214001', '우둔', '수입우둔(중등)', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('143142', '1',"
                                  " '214001', '2')"));
        const ImportPieceOutcome out = SaveImportPiece(piece("5.1"), context(false), Db::connection());
        QVERIFY(out.ok);
        // No order of the species: no label.
        QVERIFY(TestSupport::exec("DELETE FROM plnt100"));
        // The label reads plnt100 when it is built, not when the piece was saved.
        PieceLabel l = ImportPieceLabel(Db::connection(), out.piece, 2);
        QCOMPARE(int(l.status), int(PieceLabel::NoSpecies));
        QCOMPARE(l.line1, QStringLiteral("인쇄정보가 없습니다.[PLNT100]"));
        // Re-added without pum_cd1, the order gives PartName from the pum_cd '04' lookup name.
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1)"
                                  " VALUES ('1859', :d, 7, 2, '1', '04', '')",
                                  {{"d", Day}}));
        l = ImportPieceLabel(Db::connection(), out.piece, 2);
        QCOMPARE(int(l.status), int(PieceLabel::Ok));
        QCOMPARE(l.values.PartName, QStringLiteral("소"));
        // With pum_cd1 set, PartName comes from its lookup name instead.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET pum_cd1 = 'S1'"));
        l = ImportPieceLabel(Db::connection(), out.piece, 2);
        const LabelValues &v = l.values;
        // Weight is the base 5.00, WeightSmall the weighed 5.10, ClassCd the order class, LabelNo
        // is line, workl1, workl3 then workl2, and MakeDate is the day.
        QCOMPARE(QStringList({v.Barcode, v.PartName, v.ItemName, v.Weight, v.WeightSmall, v.Origin, v.MakeDate,
                              v.IceName, v.ClassCd, v.Barcode2, v.LabelNo, v.DaeGubun, v.Gubun}),
                 QStringList({out.piece.barcode, "수입소", "수입우둔(중등)", "5.00", "5.10", "국내산", Day, "냉동",
                              "ORDER-CLASS", "", "31-02D-3", "2", "2"}));
        // Copies is the count passed in.
        QCOMPARE(v.Copies, 2);
        QCOMPARE(v.TraceNames.last, -1);
        LastCutPiece gone = out.piece;
        // A piece number with no row gives NotFound.
        gone.chopSeq1 = 99;
        QCOMPARE(int(ImportPieceLabel(Db::connection(), gone, 1).status), int(PieceLabel::NotFound));
    }
};

QTEST_MAIN(TestImportPiece)
#include "tst_importpiece.moc"
