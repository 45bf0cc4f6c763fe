// Returns driven through their widgets on both engines: shipped boxes and parts typed into the intake's barcode
// field, the rows a return writes (every delivered piece of the box, the box's new version, the part's open copy,
// the slip), the refusals, a return that finds its rows changed meanwhile (refused, nothing kept), a return whose
// answer was lost, two stations returning one shipment at once; then the returns list and the breakdown of a
// returned box.
#include "TestSupport.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "packing/DataTransform.h"
#include "packing/TransformList.h"
#include "platform/Database.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QtTest>
#include <thread>

using TestSupport::column;
using TestSupport::clickRow;
using TestSupport::lastLines;

namespace {
// Seeds one shipped box of three delivered pieces on two order lines, a second shipped box of one
// piece under a group customer code, and a shipped general part. It then drives TfrmDataTransform
// and TfrmTransformList through ScanEntry, button clicks and queued DialogScript answers, and
// checks the stored rows with rowsOf and scalar queries. init builds a new Station for the engine
// row from initTestCase_data and inserts the fixture through the piece, box and shipment helpers;
// cleanup puts back a renamed table before the station is released. shown packs the screen into
// one string, so each comparison covers every field at once, and resetReturns makes a returned box
// returnable again within one test.
const char *const Day = "20240102";
const char *const BoxA = "240102071859000100000001";  // three pieces of two order lines, customer C0001
const char *const BoxB = "240102071859000200000002";  // one piece, customer group code C001
const char *const Part = "240102021859000300010001";  // a general part, customer C0003

// Slips are dated by the clock, not by Day, so the expected slip_ymd, the slip-number lock and the
// date passed to SaveReturn all use this yyyyMMdd form of the current date.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// Rows come back with their columns joined by pipes and are joined here by single spaces, e.g.
// "1|Y|1001 2|N| 3|N|" for three rows; an empty value leaves nothing between its pipes.
QString rowsOf(const QString &sql) { return TestSupport::rows(sql).join(QLatin1Char(' ')); }
}

// init creates a new Station and inserts the fixture before each test function; the tests that
// need two connections to one shared database skip the other engine.
class TestDataTransform : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // Handed to useProgramFolder in init; it lives as long as the test object, so every test and
    // engine row uses the same folder.
    QTemporaryDir dir;

    // Inserts one piece into plnt121 for Day, with chopSeq as its order line and seq1 as its
    // number; its barcode is "P" plus seq1, so piece 3 gets P3. Each piece weighs 4.5, so BoxA's
    // three pieces add up to the 13.5 its box and shipment carry. A failing QVERIFY here returns
    // from this helper only.
    static void piece(int seq1, int chopSeq, const char *box, const char *delivery = "Y", const char *kind = "06")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode,"
            " box_barcode, bar_gubun, pum_cd, item_cd, grade, work_qty, real_work_qty, ice_cd, limit_ymd, lot_ymd_no,"
            " pack_yn, delivery_yn, trans_yn, work_dt)"
            " VALUES ('1859', :ymd, 1, :seq, :seq1, 31, '2', '1', :barcode, :box, :kind, '01', '143142', '12', 4.5,"
            " 4.61, '1', '20240301', 'L240102', 'Y', :delivery, 'N', sysdate())",
            {{"ymd", Day}, {"seq", chopSeq}, {"seq1", seq1}, {"barcode", QStringLiteral("P%1").arg(seq1)},
             {"box", box}, {"kind", kind}, {"delivery", delivery}}));
    }
    // pack_seq is not given; the checks read the seeded row as pack_seq 1, and resetReturns keeps
    // only that row. Its limit_day 60, limit_ymd and packer user reappear on the first slip and on
    // the box's new version.
    static void box(int packNo, const char *barcode, const char *outYn = "Y", const char *kind = "07")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, chop_ymd, bill_gbn, box_barcode,"
            " bar_gubun, pum_cd, item_cd, grade, work_count, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd,"
            " lot_ymd_no, butcher_nm, out_yn, trans_yn, user_id, work_dt)"
            " VALUES ('1859', :ymd, :no, 40, '2', :ymd2, '1', :barcode, :kind, '01', '143142', '12', 3, 13.5, 13.83,"
            " '1', 60, '20240301', 'L240102', '도축장', :out, 'N', 'packer', '2024-01-02 08:00:00')",
            {{"ymd", Day}, {"no", packNo}, {"ymd2", Day}, {"barcode", barcode}, {"kind", kind}, {"out", outYn}}));
    }
    // Every sale is dated 20240105. The lot, class, names, butcher date and customer written here
    // are what a returned box's slip copies, as the first slip shows.
    static void shipment(int saleNo, const char *gubun, const char *barcode, const char *cust, const char *qty,
                         const char *item = "143142")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt140 (coop, sale_ymd, sale_no, work_no, gubun, barcode, cust_cd, item_cd, qty_item,"
            " bill_gbn, trans_yn, ice_cd, class_cd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, rmk,"
            " user_id, work_dt)"
            " VALUES ('1859', '20240105', :no, 1, :gubun, :barcode, :cust, :item, :qty, '1', 'N', '1', 'C123',"
            " 'L240102', '도축장', '가공장', '구매처', '20231230', '출고', 'shipper', sysdate())",
            {{"no", saleNo}, {"gubun", gubun}, {"barcode", barcode}, {"cust", cust}, {"qty", qty}, {"item", item}}));
    }

    // The screen is returned owned, so it is destroyed when the test function ends.
    std::unique_ptr<TfrmDataTransform> open()
    {
        auto f = std::make_unique<TfrmDataTransform>();
        f->show();
        return f;
    }
    // Types the code into the barcode field the way a scanner would; the lookup runs on that
    // entry.
    static void scan(TfrmDataTransform *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    // Order: item name, grade name, weight text, storage button text, customer name, customer
    // code, then 1 or 0 for the save button. "||0.0||||0" is the cleared screen.
    static QString shown(TfrmDataTransform *f)
    {
        return QStringList{f->edtItem_cdNm->text(), f->edtGrade->text(), f->edtWt->text(), f->btnCold->text(),
                           f->Cust_Name_Panel->text(), f->Cust_Code_Panel->text(),
                           QString::number(f->btnSavePrint->isEnabled())}
            .join(QLatin1Char('|'));
    }
    // Drops every slip and every box version after the first, puts the first versions back to
    // shipped and clears all returned marks, so one lookup can be saved again. Every piece gets
    // delivery_yn 'Y', piece 5 included, which still belongs to no box since its box barcode stays
    // empty; plnt110 is not touched, so a part's copies remain.
    static void resetReturns()
    {
        QVERIFY(TestSupport::exec("DELETE FROM plnt200"));
        QVERIFY(TestSupport::exec("DELETE FROM plnt122 WHERE pack_seq > 1"));
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET bill_gbn = '1', send_back = 'N', out_yn = 'Y'"));
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET send_back = 'N', delivery_yn = 'Y', pack_ymd = ''"));
        QVERIFY(TestSupport::exec("UPDATE plnt140 SET send_back = 'N'"));
    }

private Q_SLOTS:
    // One global row per engine; init and the PostgreSQL-only tests read it with QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Before each test: resets the screen registry, points the program folder at dir, opens a
    // Station for the engine with "40", then seeds customers, items, a grade name, work orders,
    // pieces, boxes, shipments and the part row.
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path());
        station = std::make_unique<TestSupport::Station>(engine, "40");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // C001 is the code BoxB ships to; customerOfMilitaryReturn shows it opens the customer
        // list instead of naming a customer.
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C0001', '2', '가나식품'),"
                                  " ('C0002', '2', '다라마트'), ('C0003', '2', '마바상회'), ('C001', '2', '군부대')"));
        // These item and livestock names are what the intake and the breakdown grid show; 112011
        // is the part's item.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, nm_livestock, ds_apply)"
                                  " VALUES ('1', '143142', '우둔', '한우', 'Y'), ('1', '112011', '등심', '한우', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '12', '1등급')"));
        // Two lines of one work order. Brand B1 and mp_seq 1 of the first line end up on the first
        // slip, and setting bill_gbn '2' on both gives the "no work order" refusal.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, item_cd, brand, work_yn)"
            " VALUES ('1859', :ymd, 1, 1, '1', '143142', 'B1', 'P'), ('1859', :ymd2, 1, 2, '1', '143142', 'B2', 'P')",
            {{"ymd", Day}, {"ymd2", Day}}));
        piece(1, 1, BoxA);
        piece(2, 1, BoxA);
        piece(3, 2, BoxA);  // another order line of the same box
        // BoxB's only piece; the "no delivered piece" refusal turns its delivery off.
        piece(4, 1, BoxB);
        piece(5, 1, BoxA, "N");  // a piece of the box that was not shipped with it
        // Piece 5 is also taken out of the box, so no return or breakdown ever marks it.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'N', box_barcode = '' WHERE chop_seq1 = 5"));
        // Both boxes start as shipped first versions.
        box(1, BoxA);
        box(2, BoxB);
        // Sales 1 and 2 are the boxes under gubun '2'; sale 3 is the part under gubun '1' with its
        // own item.
        shipment(1, "2", BoxA, "C0001", "13.5");
        // The box row of BoxB says 13.5 but its sale says 4.5, and the returns list shows 4.50 for
        // its slip, so a slip's quantity follows the shipment.
        shipment(2, "2", BoxB, "C001", "4.5");
        shipment(3, "1", Part, "C0003", "7.25", "112011");
        // The part's own row, seen as mp_seq2 0 in the checks and already used (work_yn 'Y'); with
        // work_yn 'N' a general scan is refused. Its limit_day 30 and weight 7.25 reappear on the
        // general slip.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
            " work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun,"
            " bal_yn, work_yn, trans_yn, user_id, work_dt)"
            " VALUES ('1859', :ymd, 3, 1, 1, '1', '1', '1', '112011', :barcode, '1', 7, '01', '12', 7.25, '2',"
            " '20240101', 30, '20240201', 'C123', '02', 'N', 'Y', 'Y', 'deboner', '2024-01-02 07:00:00')",
            {{"ymd", Day}, {"barcode", Part}}));
    }
    void cleanup()
    {
        // lookupDatabaseError renames plnt100 and renames it back; if a check failed between the
        // two, the table is renamed back here on PostgreSQL, and IF EXISTS makes this a no-op
        // otherwise.
        if (Db::isPostgres())
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt100_gone RENAME TO plnt100");
        station.reset();
    }

    // A shipped box comes back: the shipment returned, the old box version cancelled, a new version in stock,
    // every delivered piece of the box back (both order lines), the slip; the same scan again is refused.
    void militaryReturn()
    {
        auto f = open();
        // The screen opens in military mode with nothing to save.
        QVERIFY(f->Solidier_B->isChecked());
        QVERIFY(!f->btnSavePrint->isEnabled());
        // Surrounding spaces are dropped: afterwards the field holds the bare barcode.
        scan(f.get(), QStringLiteral("  %1 ").arg(BoxA));
        // The weight shows the box's 13.5 padded to six characters with two decimals.
        QCOMPARE(shown(f.get()), QStringLiteral("우둔|1등급| 13.50|냉장|가나식품|C0001|1"));
        // A box shipped to a customer of its own leaves the keep-customer check off.
        QVERIFY(!f->Cust_Code_Continue->isEnabled());
        QCOMPARE(f->edtBarcd->text(), QString::fromLatin1(BoxA));
        QCOMPARE(f->Returned_Panel->text(), QString());
        // A successful save shows no dialog.
        f->btnSavePrint->click();
        QCOMPARE(DialogScript::shown().size(), 0);
        QCOMPARE(shown(f.get()), QStringLiteral("||0.0||||0"));
        // The cleared screen says what it took back.
        QCOMPARE(f->Returned_Panel->text(), QStringLiteral("반품입고 되었습니다: 우둔 13.50 kg, 가나식품 (반품번호 1)"));
        QVERIFY(f->Returned_Panel->isVisible());

        // Only sale 1 is marked, with 1001 as mod_id, the user the screen saves as here and the id
        // the later tests pass to SaveReturn.
        QCOMPARE(rowsOf("SELECT sale_no, send_back, mod_id FROM plnt140 ORDER BY sale_no"),
                 QStringLiteral("1|Y|1001 2|N| 3|N|"));
        // The first version becomes bill_gbn '2' and unshipped; the new version pack_seq 2 has
        // bill_gbn '1', the remark, the same weights, count and packer, and both are marked
        // returned.
        QCOMPARE(rowsOf("SELECT pack_no, pack_seq, bill_gbn, send_back, out_yn, rmk, work_qty, real_work_qty,"
                        " work_count, user_id, mod_id FROM plnt122 WHERE pack_no = 1 ORDER BY pack_seq"),
                 QStringLiteral("1|1|2|Y|N||13.5|13.83|3|packer|1001 "
                                "1|2|1|Y|N|반품생성|13.5|13.83|3|packer|1001"));
        // The new version also keeps the first version's work_dt.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt122 a JOIN plnt122 b ON b.pack_no = a.pack_no"
                                     " AND b.pack_seq = 2 AND b.work_dt = a.work_dt WHERE a.pack_seq = 1").toInt(), 1);
        // BoxA's pieces 1 to 3 are marked returned, no longer delivered and get pack_ymd Day while
        // keeping their box barcode; piece 4 of BoxB and loose piece 5 stay as seeded.
        QCOMPARE(rowsOf("SELECT chop_seq1, pack_yn, CASE WHEN box_barcode = '' THEN 'E' ELSE 'B' END, delivery_yn,"
                        " send_back, pack_ymd FROM plnt121 ORDER BY chop_seq1"),
                 QStringLiteral("1|Y|B|N|Y|20240102 2|Y|B|N|Y|20240102 3|Y|B|N|Y|20240102 4|Y|B|Y|N| 5|N|E|N|N|"));
        QCOMPARE(rowsOf("SELECT slip_ymd FROM plnt200"), today());
        // The slip takes the sale's date, number, lot, names and customer, the work order's brand
        // and mp_seq 1/1, and the box's limit day, limit date, pack date, number and first
        // version, with quantity 13.5.
        QCOMPARE(rowsOf("SELECT slip_no, slip_gubun, bill_gbn, barcode, sale_ymd, sale_no, item_cd,"
                        " qty_item, mp_seq, mp_seq1, gubun, trans_yn, section_yn, out_cust_cd, brand, class_cd,"
                        " lot_ymd_no, mp_ymd, mp_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, ice_cd,"
                        " limit_day, limit_ymd, pack_ymd, pack_no, pack_seq, rmk, user_id FROM plnt200"),
                 QStringLiteral("1|19|1|%1|20240105|1|143142|13.5|1|1|2|N|N|C0001|B1|C123|L240102|20240102|1|"
                                "도축장|가공장|구매처|20231230|1|60|20240301|20240102|1|1|반품생성|1001")
                     .arg(BoxA));

        // The same box again is refused as not shipped, since its sale now carries the returned
        // mark.
        scan(f.get(), BoxA);
        QCOMPARE(lastLines(), (QStringList{"출고된 자료가 아닙니다.", "확인하십시오."}));
        QCOMPARE(f->Returned_Panel->text(), QString());  // the next scan starts afresh
        // Neither the save nor the refusal plays a sound.
        QCOMPARE(station->errorSounds(), 0);
        QCOMPARE(station->okSounds(), 0);
    }

    // A general part comes back without any customer on the screen (none carried over from a military return):
    // an open copy under the next mp_seq2, both rows marked returned; the slip shares the day's numbers.
    void generalReturn()
    {
        auto f = open();
        // A military return first, so its customer would still be on the screen if it carried
        // over.
        scan(f.get(), BoxA);
        f->btnSavePrint->click();
        f->General_B->click();
        QCOMPARE(f->Cust_Code_Panel->text(), QString());
        scan(f.get(), Part);
        // A general part shows no customer; its weight 7.25 is padded like a box's.
        QCOMPARE(shown(f.get()), QStringLiteral("등심|1등급|  7.25|냉동|||1"));
        QCOMPARE(f->edtBarcd->text(), QString::fromLatin1(Part));
        f->btnSavePrint->click();
        QCOMPARE(DialogScript::shown().size(), 0);
        // Without a customer the message leaves the customer out; the slip number 2 follows the
        // military slip 1.
        QCOMPARE(f->Returned_Panel->text(), QStringLiteral("반품입고 되었습니다: 등심 7.25 kg (반품번호 2)"));
        // The part's row stays used and is marked returned; the copy under mp_seq2 1 is open
        // (work_yn 'N'), carries the remark and keeps the weight, bar_gubun, meat_no, class and
        // original user, with mod_id set.
        QCOMPARE(rowsOf("SELECT mp_seq2, barcode, bill_gbn, work_yn, send_back, rmk, qty_item, bar_gubun, meat_no,"
                        " class_cd, user_id, mod_id FROM plnt110 ORDER BY mp_seq2"),
                 QStringLiteral("0|%1|1|Y|Y||7.25|02|7|C123|deboner|1001 "
                                "1|%1|1|N|Y|반품생성|7.25|02|7|C123|deboner|1001")
                     .arg(Part));
        // The copy keeps the original row's work_dt.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT work_dt) FROM plnt110").toInt(), 1);
        // Both kinds draw from one slip sequence for the day. The general slip has gubun '1', sale
        // date 20240102 instead of the sale's 20240105, no brand, and the part row's limit_day 30.
        QCOMPARE(rowsOf("SELECT slip_no, gubun, barcode, sale_ymd, sale_no, mp_seq, mp_seq1, out_cust_cd, brand,"
                        " pack_ymd, pack_no, pack_seq, limit_day, qty_item FROM plnt200 ORDER BY slip_no"),
                 QStringLiteral("1|2|%1|20240105|1|1|1|C0001|B1|20240102|1|1|60|13.5 "
                                "2|1|%2|20240102|3|1|1|C0003||20240102|3|1|30|7.25")
                     .arg(BoxA, Part));
        // The part's sale is marked returned like a box's.
        QCOMPARE(rowsOf("SELECT send_back FROM plnt140 WHERE sale_no = 3"), QStringLiteral("Y"));

        // Shipped again (the copy) and returned again: the copy comes back as the next copy.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y' WHERE mp_seq2 = 1"));
        // With the copy used again and shipped to C0002 under sale 4, the part can be returned
        // once more.
        shipment(4, "1", Part, "C0002", "7.25", "112011");
        scan(f.get(), Part);
        f->btnSavePrint->click();
        // The returned copy's return becomes mp_seq2 2, open, while both older rows stay used and
        // marked.
        QCOMPARE(rowsOf("SELECT mp_seq2, work_yn, send_back FROM plnt110 ORDER BY mp_seq2"),
                 QStringLiteral("0|Y|Y 1|Y|Y 2|N|Y"));
        // The new slip takes the new sale's customer.
        QCOMPARE(rowsOf("SELECT slip_no, out_cust_cd FROM plnt200 WHERE gubun = '1' ORDER BY slip_no"),
                 QStringLiteral("2|C0003 3|C0002"));
    }

    // A return whose commit's answer was lost finds out by its slip whether it was stored: stored, the screen is
    // cleared as after a return; not stored, it says so, the box stays shipped and the next press takes it back.
    void aReturnWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    // Either the lost commit landed and the screen clears as after a return, or it did not and one
    // more press saves; both branches end in the same rows.
    void aReturnWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, station->db());
        auto f = open();
        scan(f.get(), BoxA);
        DialogScript::clearShown();
        lost.arm();
        f->btnSavePrint->click();
        QVERIFY(lost.happened());
        // The checks in this branch show that landed() false means nothing was stored: no slip,
        // box 1 still one shipped version, sale 1 unmarked.
        if (!lost.landed()) {
            // An error box followed by the not-saved text of Db.
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(rowsOf("SELECT COUNT(*) FROM plnt200"), QStringLiteral("0"));
            QCOMPARE(rowsOf("SELECT pack_seq, bill_gbn, out_yn FROM plnt122 WHERE pack_no = 1"), QStringLiteral("1|1|Y"));
            QCOMPARE(rowsOf("SELECT send_back FROM plnt140 WHERE sale_no = 1"), QStringLiteral("N"));
            // The screen keeps the lookup, so the next press retries it without a new scan.
            QCOMPARE(shown(f.get()), QStringLiteral("우둔|1등급| 13.50|냉장|가나식품|C0001|1"));
            DialogScript::clearShown();
            f->btnSavePrint->click();
        }
        // One slip and one return in either case: a landed commit is never stored a second time.
        QCOMPARE(DialogScript::shown().size(), 0);
        QCOMPARE(shown(f.get()), QStringLiteral("||0.0||||0"));
        QCOMPARE(rowsOf("SELECT slip_no, barcode FROM plnt200"), QStringLiteral("1|%1").arg(BoxA));
        QCOMPARE(rowsOf("SELECT pack_seq, bill_gbn, out_yn FROM plnt122 WHERE pack_no = 1 ORDER BY pack_seq"),
                 QStringLiteral("1|2|N 2|1|N"));
        QCOMPARE(rowsOf("SELECT send_back FROM plnt140 WHERE sale_no = 1"), QStringLiteral("Y"));
    }

    // What a scan refuses, without a sound; the screen is cleared and "반품입고" stays off.
    void refusals_data()
    {
        QTest::addColumn<bool>("general");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        const QString check = QStringLiteral("확인하십시오.");
        // A barcode that matches no sale.
        QTest::newRow("not shipped") << false << "" << "240102071859000900000009" << "출고된 자료가 아닙니다." << check;
        // Sale 1 with bill_gbn '2' counts as not shipped.
        QTest::newRow("shipment cancelled") << false << "UPDATE plnt140 SET bill_gbn = '2' WHERE sale_no = 1"
                                            << BoxA << "출고된 자료가 아닙니다." << check;
        // A scan in the wrong mode is refused with the kind the barcode belongs to.
        QTest::newRow("general shipment as military") << false << "" << Part << "일반(특정육)자료입니다." << check;
        QTest::newRow("military shipment as general") << true << "" << BoxA << "군납자료입니다." << check;
        // A shipped sale whose box row is no longer shipped.
        QTest::newRow("box not shipped") << false << "UPDATE plnt122 SET out_yn = 'N' WHERE pack_no = 1" << BoxA
                                         << "포장쪽 자료가 없습니다." << check;
        // BoxB with its only piece undelivered has no piece to take back.
        QTest::newRow("no delivered piece") << false << "UPDATE plnt121 SET delivery_yn = 'N' WHERE chop_seq1 = 4"
                                            << BoxB << "세절작업 내역이 없습니다." << check;
        // With both work order lines at bill_gbn '2' the box is refused with this message.
        QTest::newRow("no work order") << false << "UPDATE plnt100 SET bill_gbn = '2'" << BoxA
                                       << "상단의 세절작업 내역이 없습니다." << check;
        // In general mode an unused part is refused with a two-line hint instead of the usual
        // check line.
        QTest::newRow("part not used") << true << "UPDATE plnt110 SET work_yn = 'N'" << Part
                                       << "일반에서는 자료가 없습니다." << "군납에서 찾아보시기 바랍니다.";
    }
    void refusals()
    {
        QFETCH(bool, general);
        QFETCH(QString, prepare);
        QFETCH(QString, barcode);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        // The statement changes the seeded rows before the screen opens and looks anything up.
        if (!prepare.isEmpty())
            QVERIFY(TestSupport::exec(prepare));
        auto f = open();
        if (general)
            f->General_B->click();
        // An earlier good scan is cleared by the refused one.
        scan(f.get(), general ? QString::fromLatin1(Part) : QString::fromLatin1(BoxA));
        DialogScript::clearShown();
        scan(f.get(), barcode);
        QCOMPARE(lastLines(), (QStringList{line1, line2}));
        // The refusal also clears what the good scan showed and turns the save off.
        QCOMPARE(shown(f.get()), QStringLiteral("||0.0||||0"));
        QCOMPARE(station->errorSounds(), 0);
        // No slip is ever written by a refused scan.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 0);
    }

    // A database error in a lookup: the error sound, then the error box; nothing can be saved.
    void lookupDatabaseError()
    {
        auto f = open();
        // Renaming plnt100 away makes the lookup fail; it is renamed back at once so the checks
        // and later tests see the table.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100 RENAME TO plnt100_gone"));
        scan(f.get(), BoxA);
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100_gone RENAME TO plnt100"));
        // The first line names the failure; the second is only checked to be non-empty.
        QCOMPARE(lastLines().value(0), QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"));
        QVERIFY(!lastLines().value(1).isEmpty());
        // Unlike the refusals, a database error plays the error sound once.
        QCOMPARE(station->errorSounds(), 1);
        // The failed lookup leaves nothing to save.
        QVERIFY(!f->btnSavePrint->isEnabled());
    }

    // A customer group code opens the customer list; the chosen customer can be kept for the next boxes; without
    // a customer the military return is refused.
    void customerOfMilitaryReturn()
    {
        auto f = open();
        // Cancel is queued for the customer list that BoxB's group code opens.
        DialogScript::answer(DialogScript::Cancel);
        scan(f.get(), BoxB);
        // The list is recorded as frmWorkPopup; cancelled, it sets no customer but makes the
        // keep-customer check available.
        QCOMPARE(DialogScript::shown().last().kind, QStringLiteral("frmWorkPopup"));
        QCOMPARE(f->Cust_Code_Panel->text(), QString());
        QVERIFY(f->Cust_Code_Continue->isEnabled());
        // Saving without a customer is refused and writes no slip.
        f->btnSavePrint->click();
        QCOMPARE(lastLines(), (QStringList{"출고된 거래처가 없습니다.", "확인 바랍니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 0);

        // This time C0002 is chosen from the list.
        DialogScript::answer(QStringLiteral("C0002"));
        scan(f.get(), BoxB);
        QCOMPARE(f->Cust_Name_Panel->text() + f->Cust_Code_Panel->text(), QStringLiteral("다라마트C0002"));
        // Keep-customer is checked before saving.
        f->Cust_Code_Continue->click();
        f->btnSavePrint->click();
        QCOMPARE(rowsOf("SELECT barcode, out_cust_cd FROM plnt200"), QStringLiteral("%1|C0002").arg(BoxB));
        // "계속적용": the customer stays after the save and for the next box of a group code.
        QCOMPARE(f->Cust_Code_Panel->text(), QStringLiteral("C0002"));
        // BoxB becomes returnable again; the dialog count taken next proves the following scan
        // opens no list.
        resetReturns();
        const int lists = int(DialogScript::shown().size());
        scan(f.get(), BoxB);
        QCOMPARE(int(DialogScript::shown().size()), lists);
        QCOMPARE(f->Cust_Code_Panel->text(), QStringLiteral("C0002"));
        // A box of a customer of its own shows that customer and ends "계속적용".
        scan(f.get(), BoxA);
        // BoxA's own customer replaces the kept one.
        QCOMPARE(f->Cust_Code_Panel->text(), QStringLiteral("C0001"));
        QVERIFY(!f->Cust_Code_Continue->isChecked());
    }

    // The screen's lookup is taken back by another station before "반품입고": refused and nothing kept; so is a
    // box whose pieces changed meanwhile (the shipment's mark is rolled back with it).
    void changedMeanwhile()
    {
        auto f = open();
        scan(f.get(), BoxA);
        // A separate lookup and save with user 2002 return BoxA behind the screen, leaving one
        // slip and two box versions.
        const ReturnLookup other = LookupReturn(Db::connection(), ReturnKind::Military, Coop, BoxA);
        QCOMPARE(int(other.status), int(ReturnLookup::Found));
        QCOMPARE(int(SaveReturn(Db::connection(), ReturnKind::Military, other.item, Coop, "2002", "C0001", today())
                         .status),
                 int(ReturnSave::Saved));
        // The screen's save checks the rows again and is refused; nothing more is written.
        f->btnSavePrint->click();
        QCOMPARE(lastLines(), (QStringList{"출고된 자료가 아닙니다.", "확인하십시오."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 1);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt122 WHERE pack_no = 1").toInt(), 2);
        QCOMPARE(f->edtItem_cdNm->text(), QStringLiteral("우둔"));  // the screen keeps what it showed

        // Cancel clears the screen before the second case.
        f->btnCancel->click();
        DialogScript::answer(QStringLiteral("C0002"));
        scan(f.get(), BoxB);
        // Piece 4 stops being delivered after the lookup found it.
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET delivery_yn = 'N' WHERE chop_seq1 = 4"));
        // Refused with the lookup's own message; the sale's mark and the new box version it would
        // have written are not kept.
        f->btnSavePrint->click();
        QCOMPARE(lastLines(), (QStringList{"세절작업 내역이 없습니다.", "확인하십시오."}));
        QCOMPARE(rowsOf("SELECT send_back FROM plnt140 WHERE sale_no = 2"), QStringLiteral("N"));
        QCOMPARE(rowsOf("SELECT pack_seq, bill_gbn, out_yn FROM plnt122 WHERE pack_no = 2"), QStringLiteral("1|1|Y"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 1);
    }

    // Two stations returning the same box at the same moment: it comes back once.
    void twoStationsReturnOnce()
    {
        QFETCH_GLOBAL(QString, engine);
        // Both saves need connections to one shared database, which only the PostgreSQL engine
        // gives here.
        if (engine != QLatin1String("postgres"))
            QSKIP("the stations share a PostgreSQL database");
        // One lookup serves both saves, so both try to return the same rows.
        const ReturnLookup look = LookupReturn(Db::connection(), ReturnKind::Military, Coop, BoxA);
        QCOMPARE(int(look.status), int(ReturnLookup::Found));
        // Each of the five rounds restores the box with resetReturns and races the two saves
        // again.
        for (int round = 0; round < 5; ++round) {
            resetReturns();
            // A new second connection under its own name for each round.
            QSqlDatabase second = station->db().openSecond(QStringLiteral("station%1").arg(round));
            ReturnSave a, b;
            // The other thread saves as 2002 on the second connection while this thread saves as
            // 1001 on the first.
            std::thread other([&] {
                b = SaveReturn(second, ReturnKind::Military, look.item, "1859", "2002", "C0001", today());
            });
            a = SaveReturn(Db::connection(), ReturnKind::Military, look.item, "1859", "1001", "C0001", today());
            other.join();
            // Exactly one save wins.
            QCOMPARE(int(a.status == ReturnSave::Saved) + int(b.status == ReturnSave::Saved), 1);
            // The loser gets the not-shipped refusal; the winner leaves one slip, one new version
            // and BoxA's three marked pieces.
            const ReturnSave &lost = a.status == ReturnSave::Saved ? b : a;
            QCOMPARE(lost.line1, QStringLiteral("출고된 자료가 아닙니다."));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 1);
            QCOMPARE(rowsOf("SELECT pack_seq, bill_gbn FROM plnt122 WHERE pack_no = 1 ORDER BY pack_seq"),
                     QStringLiteral("1|2 2|1"));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE send_back = 'Y'").toInt(), 3);
        }
    }

    // A return is checked before the numbers are locked: while another station holds the day's slip numbers, a box
    // returned meanwhile is refused at once; one still shipped waits for its number only.
    void aRefusedReturnNeverWaitsForTheSlipNumber()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("the stations share a PostgreSQL database");
        const ReturnLookup look = LookupReturn(Db::connection(), ReturnKind::Military, Coop, BoxA);
        QCOMPARE(int(look.status), int(ReturnLookup::Found));
        QSqlDatabase other = station->db().openSecond(QStringLiteral("other_station"));
        // The other connection holds today's slip-number lock in an open transaction.
        DbTransaction held(other);
        QVERIFY(held.begin());
        QVERIFY(held.lockScopes({SlipNoLock(today())}));
        // With a 300 ms lock timeout, a save that needs the number fails instead of waiting for
        // good.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("SET lock_timeout = '300ms'")));
        // BoxA is still shipped, so this save gets as far as the slip number, waits and ends as
        // DbError.
        const ReturnSave waited = SaveReturn(Db::connection(), ReturnKind::Military, look.item, "1859", "1001", "C0001",
                                             today());
        // Marking sale 1 returned outside the screen.
        QVERIFY(TestSupport::exec("UPDATE plnt140 SET send_back = 'Y' WHERE barcode = :b", {{"b", BoxA}}));
        // This save is refused before it asks for the lock, so it returns Refused, not DbError.
        const ReturnSave refused = SaveReturn(Db::connection(), ReturnKind::Military, look.item, "1859", "1001",
                                              "C0001", today());
        // The lock and the timeout are released so later tests are not affected.
        held.rollback();
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("RESET lock_timeout")));
        QCOMPARE(int(waited.status), int(ReturnSave::DbError));
        QCOMPARE(int(refused.status), int(ReturnSave::Refused));
        QCOMPARE(refused.line1, QStringLiteral("출고된 자료가 아닙니다."));
        // Neither save stored a slip.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 0);
    }

    // The returns list: the day's slips with their total, the breakdown of a returned box, the refusals.
    void returnsListAndBreakdown()
    {
        // Three returns give slips 1 to 3: BoxA military, the part general, then BoxB military for
        // C0002.
        auto f = open();
        scan(f.get(), BoxA);
        f->btnSavePrint->click();
        f->General_B->click();
        scan(f.get(), Part);
        f->btnSavePrint->click();
        f->Solidier_B->click();
        DialogScript::answer(QStringLiteral("C0002"));
        scan(f.get(), BoxB);
        f->btnSavePrint->click();
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt200").toInt(), 3);

        TfrmTransformList list;
        list.show();
        QVERIFY(list.isMaximized());
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        // One row per slip in slip order, plus a total row with only item name and quantity: 13.50
        // + 7.25 + 4.50 = 25.25.
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_SlipDate), (QStringList{day, day, day, ""}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_Gubun), (QStringList{"군납", "일반", "군납", ""}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_ItemNm), (QStringList{"우둔", "등심", "우둔", "   합  계"}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_Qty), (QStringList{"13.50", "7.25", "4.50", "25.25"}));
        // The general slip shows the 20240102 date it was stored with.
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_SaleDate),
                 (QStringList{"2024/01/05", "2024/01/02", "2024/01/05", ""}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_SaleNo), (QStringList{"1", "3", "2", ""}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_Section), (QStringList{"해체전", "해체전", "해체전", ""}));
        QVERIFY(list.btnNext->isEnabled());
        // A military slip is selected first, so the box panel shows; the breakdown button waits
        // for a listed box.
        QVERIFY(list.SolidierPanel->isVisible());
        QVERIFY(!list.Section_Comp->isVisible());

        // The first slip's box listed, then a scan of another slip's box: refused, and the first box is gone.
        ScanEntry::type(list.edtBarcd, QString::fromLatin1(BoxA));
        // Listing BoxA fills one piece row for each of its three pieces.
        QCOMPARE(column(list.RGrd1, TfrmTransformList::P_ItemNm), (QStringList{"우둔", "우둔", "우둔"}));
        QCOMPARE(column(list.RGrd1, TfrmTransformList::P_Livestock), (QStringList{"한우", "한우", "한우"}));
        QCOMPARE(column(list.RGrd1, TfrmTransformList::P_Box), (QStringList{BoxA, BoxA, BoxA}));
        QVERIFY(list.Section_Comp->isVisible());
        // BoxB belongs to slip 3, not to the selected slip 1.
        ScanEntry::type(list.edtBarcd, QString::fromLatin1(BoxB));
        QCOMPARE(lastLines(), (QStringList{"선택한 반품의 박스가 아닙니다.", "확인하십시오."}));
        // The piece grid is left with one blank row.
        QCOMPARE(column(list.RGrd1, TfrmTransformList::P_ItemNm), (QStringList{""}));
        QVERIFY(!list.Section_Comp->isVisible());

        // The general slip hides the lower panel; paging stops at the last data row.
        list.btnNext->click();
        // Slip 2 is the general one.
        QVERIFY(!list.SolidierPanel->isVisible());
        list.btnLast->click();
        // btnLast stops on row 2, the last slip, never on the total row.
        QCOMPARE(list.RGrd->currentRow(), 2);
        list.btnFirst->click();
        QCOMPARE(list.RGrd->currentRow(), 0);

        // "해체완료" answered No keeps everything; Yes breaks the box down and marks its slip.
        ScanEntry::type(list.edtBarcd, QString::fromLatin1(BoxA));
        // Answer "2" to the confirm keeps everything; "1" goes ahead.
        DialogScript::answer(QStringLiteral("2"));
        list.Section_Comp->click();
        QCOMPARE(rowsOf("SELECT section_yn FROM plnt200 ORDER BY slip_no"), QStringLiteral("N N N"));
        DialogScript::answer(QStringLiteral("1"));
        list.Section_Comp->click();
        // Slip 1 gets section_yn 'Y' and mod_id 1001; the other slips stay as they were.
        QCOMPARE(rowsOf("SELECT slip_no, section_yn, mod_id FROM plnt200 ORDER BY slip_no"),
                 QStringLiteral("1|Y|1001 2|N| 3|N|"));
        // BoxA's pieces leave the box (pack_yn 'N', empty barcode); piece 4 shows the earlier
        // return of BoxB, still in its box.
        QCOMPARE(rowsOf("SELECT chop_seq1, pack_yn, box_barcode, delivery_yn, send_back FROM plnt121"
                        " ORDER BY chop_seq1"),
                 QStringLiteral("1|N||N|Y 2|N||N|Y 3|N||N|Y 4|Y|%1|N|Y 5|N||N|N").arg(BoxB));
        // Every version of box 1 is at bill_gbn '2'; box 2 keeps its return state, first version
        // cancelled and second open.
        QCOMPARE(rowsOf("SELECT pack_no, pack_seq, bill_gbn FROM plnt122 ORDER BY pack_no, pack_seq"),
                 QStringLiteral("1|1|2 1|2|2 2|1|2 2|2|1"));
        // The list reloads with row 0 selected and the box panel hidden.
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_Section), (QStringList{"포장해체", "해체전", "해체전", ""}));
        QCOMPARE(list.RGrd->currentRow(), 0);
        QVERIFY(!list.SolidierPanel->isVisible());

        // The third slip's box, broken down meanwhile by another station: refused, nothing changed twice.
        list.btnLast->click();
        // Slip 3 is military, so the box panel shows again.
        QVERIFY(list.SolidierPanel->isVisible());
        ScanEntry::type(list.edtBarcd, QString::fromLatin1(BoxB));
        // Another user breaks box 2 down directly after the scan listed it.
        QCOMPARE(int(CompleteBoxBreakdown(Db::connection(), Coop, today(), 3, BoxB, "2002").status),
                 int(BoxBreakdown::Done));
        DialogScript::answer(QStringLiteral("1"));
        // The screen's own breakdown is then refused; slip 3 keeps 2002 as mod_id.
        list.Section_Comp->click();
        QCOMPARE(lastLines(), (QStringList{"이미 포장해체된 자료입니다.", "확인하십시오."}));
        QCOMPARE(rowsOf("SELECT slip_no, mod_id FROM plnt200 WHERE section_yn = 'Y' ORDER BY slip_no"),
                 QStringLiteral("1|1001 3|2002"));

        // Another day without slips: only the total row, paging off.
        list.edtMakeDt->setDate(QDate(2020, 1, 1));
        // Changing the date reloads the list; with no slip that day only the total row remains, at
        // 0.00.
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_ItemNm), (QStringList{"   합  계"}));
        QCOMPARE(column(list.RGrd, TfrmTransformList::S_Qty), (QStringList{"0.00"}));
        QVERIFY(!list.btnNext->isEnabled());
        QCOMPARE(station->errorSounds(), 0);
    }

    // The keypad changes the shown weight only; closing asks first.
    void keypadAndClose()
    {
        auto f = open();
        scan(f.get(), BoxA);
        // The keypad answer is queued first, then the click on Panel2 opens the keypad.
        DialogScript::answer(QStringLiteral("9.5"));
        QTest::mouseClick(f->Panel2, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), QStringLiteral("  9.50"));
        // Shown cut to 0.01 kg, never rounded up.
        DialogScript::answer(QStringLiteral("9.999"));
        QTest::mouseClick(f->Panel2, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), QStringLiteral("  9.99"));
        // The slip keeps the box's 13.5, not the typed weight.
        f->btnSavePrint->click();
        QCOMPARE(rowsOf("SELECT qty_item FROM plnt200"), QStringLiteral("13.5"));
        // Answer "2" keeps the screen open; "1" lets it close.
        DialogScript::answer(QStringLiteral("2"));
        f->btnClose->click();
        QVERIFY(f->isVisible());
        QCOMPARE(lastLines().value(0), QStringLiteral("[반품작업]을 끝내시겠습니까 ?"));
        DialogScript::answer(QStringLiteral("1"));
        f->btnClose->click();
        QVERIFY(!f->isVisible());
    }

    // The menu item opens the intake.
    void menuOpensIntake()
    {
        // Loading "DataTransform" through the main form records the intake as frmDataTransform
        // among the shown dialogs.
        station->main()->udLoadSubForm(QStringLiteral("DataTransform"));
        bool found = false;
        for (const ShownDialog &d : DialogScript::shown())
            found = found || d.kind == QLatin1String("frmDataTransform");
        QVERIFY(found);
    }
};

// QTEST_MAIN builds the application and runs every private slot once for each engine row.
QTEST_MAIN(TestDataTransform)
#include "tst_datatransform.moc"
