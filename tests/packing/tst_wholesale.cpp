// The shipping screens driven through their widgets on both engines: boxes and products typed into the barcode field
// as a scanner sends them, booked to the chosen customer under a work number, the refusals, the list views,
// cancelling, the pick list's answer reaching its own screen, a booking whose answer was lost, and two stations
// shipping one box.
#include "TestSupport.h"
#include "WholeSaleFixture.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "packing/General_WholeSale.h"
#include "packing/Soldier_WholeSale.h"
#include "platform/Database.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QDialog>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <thread>

using TestSupport::lastLines;

using namespace WholeSaleFixture;

// Runs every test once per database engine. Each test gets a new Station and the same seeded
// customers, items, codes and order row, and the station is dropped when the test ends. Screens
// are opened through open<> and driven as a user would: customer pick lists are answered through
// DialogScript, and codes are typed into the barcode field.
class TestWholeSale : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // Made once for the whole test object and used as the program folder by every test and engine
    // row. QTemporaryDir deletes it when the object is destroyed.
    QTemporaryDir dir;

    // Reads the first column of a one-value query as an int. A null or non-numeric result counts
    // as 0, because QVariant::toInt returns 0 for those.
    static int count(const QString &sql, const QVariantMap &v = {}) { return TestSupport::scalar(sql, v).toInt(); }

private Q_SLOTS:
    // Global data rows. Every test function runs once per row, and init and the cluster tests read
    // the row's "engine" column with QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        // The program folder is set to the temporary directory before the station is built.
        TestSupport::useProgramFolder(dir.path());
        station = std::make_unique<TestSupport::Station>(engine, "12");
        // A station that did not open stops the test here with its own error text, before any seed
        // rows are written.
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // Customers of three kinds, split by cust_key. W01 is the one the warehouse list offers in
        // pickListAnswersItsScreen. B01's name appears as butcher_nm in the booked rows checked
        // below.
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('C01', '2', '가나마트'),"
                                  " ('C02', '2', '다라식당'), ('W01', '3', '제일창고'), ('B01', '1', '서울도축장'),"
                                  " ('B02', '1', '한울축산')"));
        // Items of both trades. Military scans book 213001 or 213002, and general products book
        // 112011. The grid shows their nm_item_l as the item name.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                  " ('2', '213001', '군납등심', 'Y'), ('2', '213002', '군납안심', 'Y'),"
                                  " ('1', '112011', '한우등심', 'Y')"));
        // Code names the grid shows for pum and grade: the booked rows carry pum_cd '01' and grade
        // '11', and the grid shows '한우' and '1+'.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                                  " ('60', '11', '1+')"));
        // The order row that trace names are read from. generalTraceNamesUnread renames this table
        // to make that read fail.
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, butcher_nm,"
                                  " buy_cust_nm, gakong_nm) VALUES ('1859', '20261211', 1, 1, '1', '01', 'B01', 'B02',"
                                  " 'G9')"));
    }
    void cleanup()
    {
        // Dropped after each test and each engine row, so the next init builds a new station with
        // new seed rows.
        station.reset();
    }

    // --- Military ------------------------------------------------------------------------------------------

    void militaryBooking()
    {
        // A box with the fixture's defaults; its barcode is returned for scanning.
        const QString box = addBox({});
        auto f = open<TfrmSoldier_WholeSale>();
        QCOMPARE(f->windowTitle(), QStringLiteral("군납출고"));
        // With no shipment yet on today's date, the first batch shows work number 1.
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        // Excel output stays disabled until a shipment is listed; it is enabled after the scan, as
        // checked further down.
        QVERIFY(!f->Excel_Out->isEnabled());
        chooseCustomer(f.get(), "C01");
        QCOMPARE(f->edtcust_nm->text(), QStringLiteral("가나마트"));
        QCOMPARE(f->CustCd, QStringLiteral("C01"));

        // Spaces around the code are trimmed before any check, because the stored barcode below is
        // the bare box code.
        scan(f.get(), "  " + box + " ");
        // No dialog was cleared after chooseCustomer, so the one dialog counted is the pick list:
        // the successful scan itself shows nothing.
        QVERIFY2(DialogScript::shown().size() == 1, qPrintable(DialogScript::shownLines().join(" / ")));  // the list
        QCOMPARE(station->okSounds(), 1);
        // The field is emptied after a booking, ready for the next scan.
        QCOMPARE(f->edtBarcd->text(), QString());
        // The whole shipment row. It has sale and work number 1, bill_gbn '1', gubun '2' for this
        // trade, the box's item, grade and weight, the chosen customer, trace names, the screen
        // title as rmk, and the user id 1001.
        QCOMPARE(TestSupport::rows("SELECT sale_ymd, sale_no, work_no, bill_gbn, gubun, barcode, pre_barcode, item_cd,"
                                   " pum_cd, grade, qty_item, ice_cd, cust_cd, class_cd, lot_ymd_no, butcher_nm,"
                                   " gakong_nm, buy_cust_nm, butcher_ymd, out_gubun, trans_yn, rmk, user_id,"
                                   " send_back FROM plnt140"),
                 QStringList{Today + "|1|1|1|2|" + box + "||213001|01|11|15.24|2|C01||LOT2612100001|서울도축장|"
                             "새뫼가공소|가나축산|20261201||N|군납출고|1001|N"});
        // The box version is marked shipped, and every plnt121 row of it is marked delivered;
        // DISTINCT folds them to one line.
        QCOMPARE(TestSupport::rows("SELECT out_yn, mod_id FROM plnt122"), QStringList{"Y|1001"});
        QCOMPARE(TestSupport::rows("SELECT DISTINCT delivery_yn, mod_id FROM plnt121"), QStringList{"Y|1001"});
        // The list always ends in one empty row after the data rows, so a single shipment gives
        // two entries.
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Item), (QStringList{"군납등심", ""}));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Pum)->text(), QStringLiteral("한우"));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Grade)->text(), QStringLiteral("1+"));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Cust)->text(), QStringLiteral("가나마트"));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Ice)->text(), QStringLiteral("냉동"));
        // The row shows one decimal (15.24 becomes 15.2), while the total panel shows two decimals
        // after two spaces.
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Weight)->text(), QStringLiteral("15.2"));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_WorkNo)->text(), QStringLiteral("1"));
        QCOMPARE(f->Rgrd->item(0, TWholeSaleForm::C_Trans)->text(), QStringLiteral("전송전"));
        QCOMPARE(f->Panel4->text(), QStringLiteral("  15.24"));
        QVERIFY(f->Excel_Out->isEnabled());
        QVERIFY(f->btnCancel->isEnabled());

        // The same box again: refused, nothing more booked.
        DialogScript::clearShown();
        // A second scan of a shipped box is refused with the already-shipped message and the error
        // sound, and no second row is written.
        scan(f.get(), box);
        QCOMPARE(lastLines(), (QStringList{"이미 출고한 자료입니다.", ""}));
        QCOMPARE(station->errorSounds(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 1);

        // A reload lists what the scans showed.
        f->RefreshGrid();
        // A reload from the database gives the same list and total that the scan built row by row.
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Barcode), (QStringList{box, ""}));
        QCOMPARE(f->Panel4->text(), QStringLiteral("  15.24"));
    }

    // Every row but "no customer" has a customer chosen, so each refusal comes from the code
    // itself. The 23- and 25-character codes fail on length alone. The other literal codes have 24
    // characters and get past that check.
    void militaryRefusals_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("code");  // "box": the stored box; "returned", "cancelled": boxes of that state
        QTest::addColumn<QStringList>("lines");
        const QStringList rescan{"스캔을 다시 하십시오.", ""};
        QTest::newRow("23 characters") << true << "26121000013707213001015" << rescan;
        QTest::newRow("25 characters") << true << "2612100001370721300101520" << rescan;
        QTest::newRow("no customer") << false << "box" << QStringList{"출하거래처를 먼저 선택하여 주십시오.", ""};
        QTest::newRow("a cut piece") << true << "261210000137062130010152"
                                     << QStringList{"포장을 하지 않은 품목입니다.", "확인하여 주십시오."};
        QTest::newRow("unknown box") << true << "261210999937072130010152" << QStringList{"자료가 없습니다.", ""};
        QTest::newRow("only returned rows") << true << "returned" << QStringList{"자료가 없습니다.", ""};
        QTest::newRow("cancelled box") << true << "cancelled" << QStringList{"자료가 없습니다.", ""};
    }
    void militaryRefusals()
    {
        QFETCH(bool, customer);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        const QString box = addBox({});
        // The returned and cancelled boxes exist in every data row next to a shippable one. A
        // refusal therefore can't come from an empty stock table.
        const QString returned = addBox({.packNo = 2, .sendBack = "Y"});
        const QString cancelled = addBox({.packNo = 3, .bill = "2"});
        auto f = open<TfrmSoldier_WholeSale>();
        if (customer)
            chooseCustomer(f.get(), "C01");
        DialogScript::clearShown();
        // The three placeholder names are replaced by the barcodes made above; any other value is
        // scanned as written.
        scan(f.get(), code == "box" ? box : code == "returned" ? returned : code == "cancelled" ? cancelled : code);
        QCOMPARE(lastLines(), lines);
        // Each refusal plays the error sound once, writes to none of the three tables and still
        // empties the barcode field.
        QCOMPARE(station->errorSounds(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt122 WHERE out_yn = 'Y'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt121 WHERE delivery_yn = 'Y'"), 0);
        QCOMPARE(f->edtBarcd->text(), QString());
    }

    // A booking whose commit's answer was lost finds out by its shipment row whether it was stored, once the database
    // answers: stored, the screen goes on as after a booking (OK sound, the box listed); not stored, it says so and
    // the same scan books the box.
    void aBookingWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aBookingWhoseAnswerWasLost()
    {
        // Binds the lost-answer helper to the station's database. arm() makes the next commit lose
        // its answer, and landed() tells whether this data row's commit was stored.
        KALVOR_LOST_ANSWER(lost, station->db());
        const QString box = addBox({});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        DialogScript::clearShown();
        lost.arm();
        scan(f.get(), box);
        QVERIFY(lost.happened());
        // Not stored: the screen shows the 0007 error with the not-saved text and plays no OK
        // sound. The box stays in stock and the list holds only its empty row. The same scan is
        // then repeated.
        if (!lost.landed()) {
            QCOMPARE(lastLines(), (QStringList{DbErrorLine("0007"), Db::notSavedText()}));
            QCOMPARE(station->okSounds(), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 0);
            QCOMPARE(TestSupport::rows("SELECT out_yn FROM plnt122"), QStringList{"N"});
            QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Barcode), QStringList{""});
            DialogScript::clearShown();
            scan(f.get(), box);
        }
        // Both paths end alike: no dialog since the last clear, one OK sound, and the box booked
        // once as sale number 1. The lost attempt used up no number.
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(station->okSounds(), 1);
        QCOMPARE(TestSupport::rows("SELECT sale_no, barcode, cust_cd FROM plnt140"), QStringList{"1|" + box + "|C01"});
        QCOMPARE(TestSupport::rows("SELECT out_yn FROM plnt122"), QStringList{"Y"});
        QCOMPARE(TestSupport::rows("SELECT DISTINCT delivery_yn FROM plnt121"), QStringList{"Y"});
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Barcode), (QStringList{box, ""}));
    }

    // What a stopped replay pass counts as stored: a booking found by its whole key as booked. A lost booking's
    // number taken by another box, its box booked again under another number, another batch or date, or a row
    // cancelled since is not that booking.
    void storedBookingsByTheirWholeKey_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stored");
        QTest::newRow("as booked") << "" << true;
        QTest::newRow("its number, another box") << "barcode" << false;
        QTest::newRow("its box, another number") << "saleNo" << false;
        QTest::newRow("its number and box, another batch") << "workNo" << false;
        QTest::newRow("its number and box, another date") << "saleYmd" << false;
        QTest::newRow("cancelled since") << "cancelled" << false;
    }
    void storedBookingsByTheirWholeKey()
    {
        QFETCH(QString, change);
        QFETCH(bool, stored);
        // Booked directly, without a screen: coop 1859, user U1, military trade.
        const ShipContext ctx{QStringLiteral("1859"), QStringLiteral("U1"), ShipTrade::Military};
        QList<ShipRow> booked;
        for (int packNo : {1, 2}) {
            const BookOutcome out = BookShipment(
                Db::connection(), ctx,
                {.saleYmd = Today, .barcode = addBox({.packNo = packNo}), .custCd = "C01", .newBatch = true});
            QVERIFY2(out.ok, qPrintable(out.line1 + out.line2));
            booked << out.row;
        }
        // Only the second booking is altered, so the first must be found in every data row. found
        // therefore always starts with true.
        ShipRow &second = booked[1];
        QCOMPARE(second.saleNo, 2);
        // Pack 3 was never added, so its barcode names a box that was never booked.
        if (change == "barcode")
            second.barcode = boxBarcode({.packNo = 3});
        else if (change == "saleNo")
            second.saleNo = 5;
        else if (change == "workNo")
            ++second.workNo;
        else if (change == "saleYmd")
            second.saleYmd = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
        else if (change == "cancelled")
            QVERIFY(TestSupport::exec("UPDATE plnt140 SET bill_gbn = '2' WHERE sale_no = 2"));
        QList<bool> found;
        QString err;
        // found is filled in the order of booked. A false return carries its reason in err.
        QVERIFY2(ReadStoredBookings(Db::connection(), ctx, booked, found, &err), qPrintable(err));
        QCOMPARE(found, (QList<bool>{true, stored}));
    }

    // The latest version of a box not returned is shipped; the box weight is that version's.
    void latestBoxVersion()
    {
        const QString box = addBox({.weight = "15.24"});
        // A second row for the same box barcode, pack_seq 2. It gets its own weight just below, so
        // the test can tell which version was shipped.
        addBox({.weight = "15.24", .packSeq = 2});  // a later copy of the same box
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET work_qty = 14.5 WHERE pack_seq = 2"));
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        scan(f.get(), box);
        // The booked weight is 14.5, taken from pack_seq 2. Only that version is marked shipped,
        // and pack_seq 1 stays in stock.
        QCOMPARE(TestSupport::rows("SELECT qty_item FROM plnt140"), QStringList{"14.5"});
        QCOMPARE(TestSupport::rows("SELECT pack_seq, out_yn FROM plnt122 ORDER BY pack_seq"),
                 (QStringList{"1|N", "2|Y"}));
    }

    // Shipment numbers run per date over both trades; work numbers per batch, never 0, never another batch's.
    void numbers()
    {
        const QString box1 = addBox({.packNo = 1});
        const QString box2 = addBox({.packNo = 2});
        const QString box3 = addBox({.packNo = 3});
        const QString product = addProduct({});
        auto m = open<TfrmSoldier_WholeSale>();
        auto g = open<TfrmGeneral_WholeSale>();
        // Both screens show 1 on an empty date, and choosing the general customer leaves its
        // number alone.
        QCOMPARE(m->work_no_panel->text(), QStringLiteral("1"));
        QCOMPARE(g->work_no_panel->text(), QStringLiteral("1"));
        chooseCustomer(m.get(), "C01");
        chooseCustomer(g.get(), "C02");
        QCOMPARE(g->work_no_panel->text(), QStringLiteral("1"));  // the general list keeps the number
        scan(m.get(), box1);
        // The general screen still shows 1, taken by the military batch meanwhile: its first scan moves on.
        scan(g.get(), product);
        // Military continues its own batch: sale 3 under work number 1.
        scan(m.get(), box2);
        QCOMPARE(TestSupport::rows("SELECT sale_no, work_no, gubun, cust_cd FROM plnt140 ORDER BY sale_no"),
                 (QStringList{"1|1|2|C01", "2|2|1|C02", "3|1|2|C01"}));
        QCOMPARE(g->work_no_panel->text(), QStringLiteral("2"));

        // "번호" starts a new batch; a click on a listed row continues that row's batch.
        QTest::mouseClick(m->Panel10, Qt::LeftButton);
        QCOMPARE(m->work_no_panel->text(), QStringLiteral("3"));
        QVERIFY(m->NewWorkNo);
        // Row 0 is sale 1 of batch 1. Selecting it continues that batch and allows the customer to
        // be changed.
        clickRow(m->Rgrd, 0);
        QCOMPARE(m->work_no_panel->text(), QStringLiteral("1"));
        QVERIFY(!m->NewWorkNo);
        QVERIFY(m->cust_Change->isEnabled());
        scan(m.get(), box3);
        QCOMPARE(TestSupport::rows("SELECT work_no FROM plnt140 WHERE sale_no = 4"), QStringList{"1"});

        // The empty last row starts a new batch and clears the customer.
        clickRow(m->Rgrd, m->Rgrd->rowCount() - 1);
        QCOMPARE(m->CustCd, QString());
        QCOMPARE(m->edtcust_nm->text(), QString());
        QCOMPARE(m->work_no_panel->text(), QStringLiteral("3"));
        QVERIFY(!m->cust_Change->isEnabled());

        // Another date keeps the number shown; its first scan takes that date's next free number.
        const QString box4 = addBox({.packNo = 4});
        chooseCustomer(m.get(), "C01");
        // Tomorrow has no shipments. The panel keeps 3, but the booking takes that date's first
        // numbers, sale 1 and work 1.
        m->edtMpYmd->setDate(QDate::currentDate().addDays(1));
        QCOMPARE(m->work_no_panel->text(), QStringLiteral("3"));
        scan(m.get(), box4);
        QCOMPARE(TestSupport::rows("SELECT sale_no, work_no FROM plnt140 WHERE sale_ymd <> '" + Today + "'"),
                 QStringList{"1|1"});
    }

    // A work number that could not be read is never stored: the batch's first scan reads it again.
    void workNumberNeverZero()
    {
        const QString box = addBox({});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        // A continuing batch whose shown number is 0. The booking stores 1 instead and shows it on
        // the panel.
        f->work_no_panel->setText("0");
        f->NewWorkNo = false;
        scan(f.get(), box);
        QCOMPARE(TestSupport::rows("SELECT work_no FROM plnt140"), QStringList{"1"});
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
    }

    void cancelOne()
    {
        const QString box = addBox({});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        scan(f.get(), box);
        // Marked as sent before the cancel; the cancel keeps that mark, as the row check below
        // shows.
        QVERIFY(TestSupport::exec("UPDATE plnt140 SET trans_yn = 'Y'"));
        f->RefreshGrid();
        // The list is reloaded and row 0 selected, so the cancel button acts on this shipment.
        clickRow(f->Rgrd, 0);
        // The confirmation is answered with "2", which declines it, so the shipment stays in
        // force.
        DialogScript::answer("2");  // No: nothing changes
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140 WHERE bill_gbn = '1'"), 1);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().value(0).lines.value(0), QStringLiteral("출고를 취소하시겠습니까 ?"));
        // Confirmed: the row becomes bill_gbn '2' with the user's id, and the box and its plnt121
        // rows go back to not shipped.
        QCOMPARE(TestSupport::rows("SELECT bill_gbn, trans_yn, mod_id FROM plnt140"), QStringList{"2|Y|1001"});
        QCOMPARE(TestSupport::rows("SELECT out_yn FROM plnt122"), QStringList{"N"});
        QCOMPARE(TestSupport::rows("SELECT DISTINCT delivery_yn FROM plnt121"), QStringList{"N"});
        // Cancelled rows are not listed, so no data rows remain and the cancel button is disabled.
        QCOMPARE(f->dataRows(), 0);
        QVERIFY(!f->btnCancel->isEnabled());
        // Shipped again after the cancel: a new shipment row.
        scan(f.get(), box);
        QCOMPARE(TestSupport::rows("SELECT sale_no, bill_gbn FROM plnt140 ORDER BY sale_no"),
                 (QStringList{"1|2", "2|1"}));
    }

    // A shipment cancelled at another station meanwhile is not cancelled twice: the box keeps its state.
    void cancelTwice()
    {
        const QString box = addBox({});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        scan(f.get(), box);
        // Cancelled in the database behind the screen, which still lists the row as booked.
        QVERIFY(TestSupport::exec("UPDATE plnt140 SET bill_gbn = '2'"));
        clickRow(f->Rgrd, 0);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // The second cancel is refused, and the box keeps its shipped mark.
        QCOMPARE(lastLines(), (QStringList{"이미 취소된 자료입니다.", "확인 바랍니다."}));
        QCOMPARE(TestSupport::rows("SELECT out_yn FROM plnt122"), QStringList{"Y"});
    }

    void views_data()
    {
        QTest::addColumn<bool>("summed");
        QTest::addColumn<bool>("warehouse");
        QTest::addColumn<QStringList>("weights");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("total");
        // The weights are 15.26, 10.15 and 8.04. The detail view rounds each row (15.26 shows
        // 15.3, and 8.04 shows as 8) and totals the exact sum, 33.45. With the warehouse list on,
        // each row is cut to 0.1, and the total is 15.2 + 10.1 + 8.0 = 33.30.
        QTest::newRow("detail") << false << false << QStringList{"15.3", "10.2", "8", ""}
                                << QStringList{"1", "1", "1", ""} << "  33.45";
        QTest::newRow("detail, 창고") << false << true << QStringList{"15.2", "10.1", "8", ""}
                                     << QStringList{"1", "1", "1", ""} << "  33.30";
        // Summed, the two boxes of item 213001 share one row, 25.41 shown as 25.4. The plain total
        // stays 33.45; with the warehouse list on it is 25.4 + 8.0 = 33.40.
        QTest::newRow("summed") << true << false << QStringList{"25.4", "8", ""} << QStringList{"2", "1", ""}
                                << "  33.45";
        QTest::newRow("summed, 창고") << true << true << QStringList{"25.4", "8", ""} << QStringList{"2", "1", ""}
                                     << "  33.40";
    }
    void views()
    {
        QFETCH(bool, summed);
        QFETCH(bool, warehouse);
        QFETCH(QStringList, weights);
        QFETCH(QStringList, counts);
        QFETCH(QString, total);
        const QString a = addBox({.packNo = 1, .weight = "15.26"});
        const QString b = addBox({.packNo = 2, .weight = "10.15"});
        const QString c = addBox({.packNo = 3, .weight = "8.04", .item = "213002"});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        for (const QString &code : {a, b, c})
            scan(f.get(), code);
        if (warehouse)
            f->Warehouse->click();
        if (summed)
            f->TotalHap->click();
        else
            f->RefreshGrid();
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Weight), weights);
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Count), counts);
        QCOMPARE(f->Panel4->text(), total);
        // Only the detail view allows a single cancel. The summed-cancel button stays disabled in
        // all four rows.
        QCOMPARE(f->btnCancel->isEnabled(), !summed);
        QVERIFY(!f->btnTotCancel->isEnabled());
        if (summed)
            QCOMPARE(f->rowSaleNos(0), (QList<int>{1, 2}));
    }

    // Summed view: a scan of an item already listed merges into its row, whatever its work number.
    void summedScanMerges()
    {
        const QString a = addBox({.packNo = 1, .weight = "15.26"});
        const QString b = addBox({.packNo = 2, .weight = "10.15"});
        auto f = open<TfrmSoldier_WholeSale>();
        chooseCustomer(f.get(), "C01");
        scan(f.get(), a);
        f->TotalHap->click();
        // A new batch starts between the scans, so box b books under work number 2.
        QTest::mouseClick(f->Panel10, Qt::LeftButton);
        scan(f.get(), b);
        // In the summed view b still merges into a's row (count 2, 15.26 + 10.15 shown as 25.4).
        // The stored rows keep their own work numbers, 1 and 2.
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Count), (QStringList{"2", ""}));
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Weight), (QStringList{"25.4", ""}));
        QCOMPARE(f->rowSaleNos(0), (QList<int>{1, 2}));
        QCOMPARE(TestSupport::rows("SELECT work_no FROM plnt140 ORDER BY sale_no"), (QStringList{"1", "2"}));
    }

    // Two military screens open: each list's choice reaches the screen that opened it.
    void pickListAnswersItsScreen()
    {
        auto first = open<TfrmSoldier_WholeSale>();
        auto second = open<TfrmSoldier_WholeSale>();
        chooseCustomer(first.get(), "C01");
        QCOMPARE(first->edtcust_nm->text(), QStringLiteral("가나마트"));
        QCOMPARE(second->edtcust_nm->text(), QString());
        // The queued answer is taken by the pick list that Enter in the second screen's name field
        // opens. The first screen's customer must stay C01.
        DialogScript::answer("C02");
        QTest::keyClick(second->edtcust_nm, Qt::Key_Return);  // the name search
        QCOMPARE(second->CustCd, QStringLiteral("C02"));
        QCOMPARE(first->CustCd, QStringLiteral("C01"));
        // With the second screen closed, the first screen's pick list still answers it.
        second.reset();
        chooseCustomer(first.get(), "C02");
        QCOMPARE(first->CustCd, QStringLiteral("C02"));
        // "창고" lists the warehouses.
        first->Warehouse->click();
        chooseCustomer(first.get(), "W01");
        QCOMPARE(first->edtcust_nm->text(), QStringLiteral("제일창고"));
    }

    // The menu item makes a new military screen each time; the general one is opened once.
    void menuOpensScreens()
    {
        // WorkLine is set to "12" before the menu handlers run.
        WorkLine = "12";
        station->main()->btnSolidier_wholesaleClick();
        station->main()->btnSolidier_wholesaleClick();
        station->main()->btnwholesaleClick();
        station->main()->btnwholesaleClick();
        QStringList names;
        for (QMdiSubWindow *sw : station->main()->mdiArea->subWindowList())
            names << sw->widget()->objectName();
        // Sorted so that the check ignores the order of the sub-windows: two military screens and
        // one general.
        names.sort();
        QCOMPARE(names, (QStringList{"frmGeneral_WholeSale", "frmSoldier_WholeSale", "frmSoldier_WholeSale"}));
    }

    // --- General -------------------------------------------------------------------------------------------

    void generalBooking()
    {
        const QString product = addProduct({});
        auto f = open<TfrmGeneral_WholeSale>();
        QCOMPARE(f->windowTitle(), QStringLiteral("일반출고"));
        // The general screen has no CheckBox3 child.
        QVERIFY(!f->findChild<QCheckBox *>("CheckBox3"));
        chooseCustomer(f.get(), "C02");
        scan(f.get(), product);
        QCOMPARE(station->okSounds(), 1);
        // The general row has gubun '1', the product's item 112011, its weight 12.34, its class
        // code, out_gubun 20 and the screen title as rmk.
        QCOMPARE(TestSupport::rows("SELECT sale_no, work_no, gubun, barcode, item_cd, pum_cd, grade, qty_item, ice_cd,"
                                   " cust_cd, class_cd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd,"
                                   " out_gubun, trans_yn, rmk FROM plnt140"),
                 QStringList{"1|1|1|" + product + "|112011|01|11|12.34|1|C02|002012345678||서울도축장|새뫼가공소|"
                             "한울축산|20261209|20|N|일반출고"});
        // The product is marked worked by the user; the cancel below sets it back to N.
        QCOMPARE(TestSupport::rows("SELECT work_yn, mod_id FROM plnt110"), QStringList{"Y|1001"});
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Weight), (QStringList{"12.3", ""}));
        // The total is 12.30, not 12.34: the general screen cuts each product to 0.1 before
        // adding.
        QCOMPARE(f->Panel4->text(), QStringLiteral("  12.30"));

        // Scanned again: it says that the product is already shipped.
        DialogScript::clearShown();
        scan(f.get(), product);
        QCOMPARE(lastLines(), (QStringList{"이미 출고한 자료입니다.", ""}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 1);

        // Cancel (after a reload: a general scan enables nothing): the product can be shipped again.
        QVERIFY(!f->btnCancel->isEnabled());
        f->RefreshGrid();
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt110"), QStringList{"N"});
        QCOMPARE(TestSupport::rows("SELECT bill_gbn FROM plnt140"), QStringList{"2"});
    }

    // The order's trace names go on the shipment: a failed read of them books nothing and says so.
    void generalTraceNamesUnread()
    {
        const QString product = addProduct({});
        auto f = open<TfrmGeneral_WholeSale>();
        chooseCustomer(f.get(), "C02");
        // Statements of no parameters, run as text (PostgreSQL prepares no ALTER).
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100 RENAME TO plnt100_aside"));
        DialogScript::clearShown();
        scan(f.get(), product);
        // The table is restored right after the scan, before any QCOMPARE below can return early
        // and leave it renamed.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100_aside RENAME TO plnt100"));
        // The failed read shows the 0001 line, books nothing, leaves the product unmarked and
        // plays no OK sound.
        QCOMPARE(lastLines().value(0), QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), 0);
        QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt110"), QStringList{"N"});
        QCOMPARE(station->okSounds(), 0);
    }

    void generalRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("change");
        // The first three rows set every product to gubun '2'. In those rows the product made in
        // the test counts as the other trade, and the other codes are not products at all.
        QTest::newRow("unknown") << "261211009922021120110123" << "UPDATE plnt110 SET gubun = '2'";
        QTest::newRow("rib part kind 01 of another trade") << "other trade" << "UPDATE plnt110 SET gubun = '2'";
        QTest::newRow("a box code") << "261210000137072130010152" << "UPDATE plnt110 SET gubun = '2'";
        // Used otherwise (packed as a by-product), or shipped and returned: not a shipped product.
        QTest::newRow("used, not shipped") << "other trade" << "UPDATE plnt110 SET work_yn = 'Y'";
        // A shipment row with send_back 'Y' for the product. The test then also marks it worked.
        QTest::newRow("shipment returned")
            << "other trade"
            << "INSERT INTO plnt140 (coop, sale_ymd, sale_no, work_no, bill_gbn, gubun, barcode, send_back)"
               " SELECT coop, mp_ymd, 1, 1, '1', '1', barcode, 'Y' FROM plnt110";
    }
    void generalRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, change);
        const QString other = addProduct({.seq1 = 7});
        QVERIFY(TestSupport::exec(change));
        if (change.startsWith("INSERT"))
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y'"));
        // Counted after the change, because the returned-shipment row adds one row that must stay
        // the only one.
        const int before = count("SELECT COUNT(*) FROM plnt140");
        auto f = open<TfrmGeneral_WholeSale>();
        chooseCustomer(f.get(), "C02");
        DialogScript::clearShown();
        scan(f.get(), code == "other trade" ? other : code);
        // Every case gets the same no-barcode message, and nothing is booked.
        QCOMPARE(lastLines(), (QStringList{"바코드자료가 없습니다.", "확인 바랍니다."}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), before);
    }

    // General summed view: runs of equal customer and item, weights cut to 0.1 kg each.
    void generalSummed()
    {
        const QString p1 = addProduct({.seq1 = 1, .weight = "12.34"});
        const QString p2 = addProduct({.seq1 = 2, .weight = "10.19"});
        const QString p3 = addProduct({.seq1 = 3, .weight = "5.55", .item = "213001"});
        auto f = open<TfrmGeneral_WholeSale>();
        chooseCustomer(f.get(), "C02");
        for (const QString &c : {p1, p2, p3})
            scan(f.get(), c);
        f->TotalHap->click();
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Item), (QStringList{"한우등심", "군납등심", ""}));
        // p1 and p2 share customer and item: 12.3 + 10.1 = 22.4 after each is cut to 0.1. p3's
        // 5.55 is cut to 5.5, and the total is 27.90.
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Weight), (QStringList{"22.4", "5.5", ""}));
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_Count), (QStringList{"2", "1", ""}));
        QCOMPARE(column(f->Rgrd, TWholeSaleForm::C_ItemCd), (QStringList{"112011", "213001", ""}));
        QCOMPARE(f->Panel4->text(), QStringLiteral("  27.90"));
    }

    // --- Two stations ----------------------------------------------------------------------------------------

    // Two stations scan the same box at once on the shared database: it is booked once.
    void twoStationsOneBox()
    {
        QFETCH_GLOBAL(QString, engine);
        // Needs one database shared by two connections, so only the PostgreSQL row runs.
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a PostgreSQL database");
        QStringList boxes;
        for (int i = 1; i <= 20; ++i)
            boxes << addBox({.packNo = i, .pieces = 1});
        const ShipContext ctx = ShipContext::current(ShipTrade::Military);
        // Each thread writes only its own element of these arrays, so the threads never write the
        // same object.
        QList<int> booked[2];
        QStringList refusals[2];
        QString errors[2];
        auto stationAt = [&](int n) {
            // Each station has its own named connection and walks all 20 boxes in the same order,
            // so the two compete for every box. The returned text is empty when the callback ran
            // without a connection error.
            errors[n] = TestSupport::onOwnConnection(QStringLiteral("ship%1").arg(n), [&](QSqlDatabase &c) {
                for (int i = 0; i < boxes.size(); ++i) {
                    // Each station ships on its own date, so only the box's mark stands between them.
                    BookRequest req{n == 0 ? Today : QStringLiteral("20300101"), boxes[i], "C01", "가나마트", 1, false};
                    const BookOutcome out = BookShipment(c, ctx, req);
                    if (out.ok)
                        booked[n] << i;
                    else
                        refusals[n] << out.line1;
                }
            });
        };
        std::thread a(stationAt, 0), b(stationAt, 1);
        a.join();
        b.join();
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // Each box is booked by exactly one station. Every refusal is the already-shipped message,
        // and the table holds 20 rows of 20 distinct barcodes.
        QCOMPARE(booked[0].size() + booked[1].size(), boxes.size());
        for (const QString &r : refusals[0] + refusals[1])
            QCOMPARE(r, QStringLiteral("이미 출고한 자료입니다."));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt140"), int(boxes.size()));
        QCOMPARE(count("SELECT COUNT(DISTINCT barcode) FROM plnt140"), int(boxes.size()));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt122 WHERE out_yn = 'Y'"), int(boxes.size()));
    }

    // A scan is checked before the date's numbers are locked: while another station holds them, a box shipped
    // already is refused at once and a box in stock waits for its number only.
    void aRefusedScanNeverWaitsForTheNumbers()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a PostgreSQL database");
        const QString shipped = addBox({.packNo = 1, .pieces = 1});
        const QString inStock = addBox({.packNo = 2, .pieces = 1});
        // This box is marked shipped before any scan, so its check alone refuses it.
        QVERIFY(TestSupport::exec("UPDATE plnt122 SET out_yn = 'Y' WHERE box_barcode = :b", {{"b", shipped}}));
        const ShipContext ctx = ShipContext::current(ShipTrade::Military);
        QSqlDatabase other = station->db().openSecond(QStringLiteral("other_station"));
        // The other connection holds today's shipment-number lock in an open transaction until the
        // rollback below.
        DbTransaction held(other);
        QVERIFY(held.begin());
        QVERIFY(held.lockScopes({ShipNumbersLock(Coop, Today)}));
        // A wait for the held lock fails after 300 ms instead of blocking the test.
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("SET lock_timeout = '300ms'")));
        const BookOutcome refused = BookShipment(Db::connection(), ctx, {Today, shipped, "C01", "가나마트", 1, false});
        const BookOutcome waited = BookShipment(Db::connection(), ctx, {Today, inStock, "C01", "가나마트", 1, false});
        // The lock is released and the timeout reset before the checks, so a failing QCOMPARE
        // leaves neither behind.
        held.rollback();
        QVERIFY(QSqlQuery(Db::connection()).exec(QStringLiteral("RESET lock_timeout")));
        QCOMPARE(refused.line1, QStringLiteral("이미 출고한 자료입니다."));
        // The in-stock box got past its check and then timed out on the lock, which gives the 0004
        // error. It stays unshipped, and once the lock is free the same request books it.
        QCOMPARE(waited.line1, QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0004]"));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt122 WHERE out_yn = 'Y'"), 1);
        QVERIFY(BookShipment(Db::connection(), ctx, {Today, inStock, "C01", "가나마트", 1, false}).ok);
    }

    // Two stations on one date: shipment numbers and a new batch's work number are never shared.
    void twoStationsNumbers()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a PostgreSQL database");
        QStringList boxes;
        for (int i = 1; i <= 30; ++i)
            boxes << addBox({.packNo = i, .pieces = 1});
        const ShipContext ctx = ShipContext::current(ShipTrade::Military);
        QStringList failures[2];
        auto stationAt = [&](int n) {
            const QString error = TestSupport::onOwnConnection(QStringLiteral("num%1").arg(n), [&](QSqlDatabase &c) {
                int workNo = 1;
                // Station 0 takes the even boxes and station 1 the odd ones, so no box is
                // contended. Only the numbers are shared.
                for (int i = n; i < boxes.size(); i += 2) {
                    // Every scan starts a new batch from the same shown number.
                    const BookOutcome out = BookShipment(c, ctx, {Today, boxes[i], "C01", "가나마트", workNo, true});
                    if (!out.ok)
                        failures[n] << out.line1 + out.line2;
                }
            });
            if (!error.isEmpty())
                failures[n] << error;
        };
        std::thread a(stationAt, 0), b(stationAt, 1);
        a.join();
        b.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        QCOMPARE(count("SELECT COUNT(DISTINCT sale_no) FROM plnt140"), 30);
        QCOMPARE(count("SELECT COUNT(DISTINCT work_no) FROM plnt140"), 30);
        QCOMPARE(count("SELECT MIN(work_no) FROM plnt140"), 1);
    }
};

// Builds the test's main. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestWholeSale)
#include "tst_wholesale.moc"
