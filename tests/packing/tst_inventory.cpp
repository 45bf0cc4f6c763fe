// The stock count driven through its widgets on both engines: barcodes typed into the field as a scanner sends them,
// products and boxes counted under work numbers, the refusals, a count whose answer was lost, the summed view, the
// cancels and the grid copy.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ExcelOut.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "packing/Inventory.h"
#include "platform/Database.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <latch>
#include <thread>

using TestSupport::column;
using TestSupport::lastLines;

namespace {
// Computed once when the program starts, in the same yyyyMMdd form the count rows carry as
// inve_ymd, so expected rows and seeded rows of the current date can be built from it.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

// Product barcodes: made on 2026-12-12, sequence, line, kind, item, weight.
QString code(int seq, const QString &kind = "02", const QString &item = "112011")
{
    // The first arg fills %1 with seq padded to four digits and the multi-argument arg fills %2 to
    // %5, so code(3, "07", "113011") gives "261212" "0003" "22" "07" "113011" "0123", 24
    // characters; scanRefusals shows that 23 or 25 characters are refused before any lookup.
    return QStringLiteral("261212%1%2%3%4%5").arg(seq, 4, 10, QLatin1Char('0')).arg("22", kind, item, "0123");
}

// The defaults describe a product the count accepts; each test overrides only the fields its case
// needs, and scanRefusals shows that gubun "2", bill "2" or barGubun "15" each make the product
// unknown to the count. Rows added together are given distinct seq1 values.
struct Product {
    QString barcode;
    QString weight = "12.39";
    QString gubun = "1";
    QString barGubun = "02";
    QString item = "112011";
    QString workYn = "N";
    QString bill = "1";
    int seq1 = 1;
};

// A deboned part as the deboning stations write it.
void addProduct(const Product &p)
{
    // Only the bound fields vary. The fixed pum_cd '01', grade '11' and ice_cd '1' are the codes
    // that init names and that the grid shows as 한우, 1+ and 냉장, and the fixed class_cd comes back
    // as the count row's class_cd.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd,"
        " barcode, work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd,"
        " bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
        " VALUES ('1859', '20261212', 1, 1, :seq1, 0, :gubun, '1', :bill, :item, :barcode, '22', 7, '01', '11',"
        " :weight, '1', '20261212', 10, '20261221', '002012345678', :bar_gubun, 'N', :work_yn, 'N', '', 'U1',"
        " CURRENT_TIMESTAMP)",
        {{"seq1", p.seq1}, {"gubun", p.gubun}, {"bill", p.bill}, {"item", p.item}, {"barcode", p.barcode},
         {"weight", p.weight}, {"bar_gubun", p.barGubun}, {"work_yn", p.workYn}}));
}

// The defaults make a box the count accepts once boxes are chosen; lot is what a box's count row
// stores as class_cd. Several rows may share one barcode under different packNo/packSeq, as
// latestCopyOfABoxIsCounted and the returned-box refusal use.
struct Box {
    QString barcode;
    int packNo = 1;
    int packSeq = 1;
    QString weight = "20.55";
    QString outYn = "N";
    QString sendBack = "N";
    QString barGubun = "07";
    QString lot = "LOT2612120001";
};

// A military box as the box save writes it (send_back only where a return marked it).
void addBox(const Box &b)
{
    // The box's ice_cd '2' is what the grid shows as 냉동.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt122 (coop, pack_ymd, pack_no, pack_seq, work_line, gubun, chop_ymd, chop_no, chop_seq,"
        " bill_gbn, box_barcode, bar_gubun, pum_cd, item_cd, grade, sex, work_count, work_qty, real_work_qty, ice_cd,"
        " limit_day, limit_ymd, lot_ymd_no, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, out_yn, trans_yn,"
        " send_back, user_id, work_dt)"
        " VALUES ('1859', '20261212', :no, :seq, 37, '2', '20261212', 0, 0, '1', :barcode, :bar_gubun, '01',"
        " '113011', '11', '', 4, :weight, :weight, '2', 30, '20270110', :lot, '', '', '', '', :out_yn, 'N',"
        " :send_back, 'U1', CURRENT_TIMESTAMP)",
        {{"no", b.packNo}, {"seq", b.packSeq}, {"barcode", b.barcode}, {"bar_gubun", b.barGubun},
         {"weight", b.weight}, {"lot", b.lot}, {"out_yn", b.outYn}, {"send_back", b.sendBack}}));
}

// Clicks the item-name cell, which is a visible column, so the click lands on a real cell of row
// r.
void clickRow(QTableWidget *g, int r) { TestSupport::clickRow(g, r, TfrmInventory::C_ItemNm); }

// Rows come back with their columns joined by '|', ordered by date and then count number. The
// default condition keeps every row, and the where text is pasted into the SQL as written.
QStringList countRows(const QString &where = "1 = 1")
{
    return TestSupport::rows("SELECT inve_ymd, inve_no, work_no, bill_gbn, gubun, barcode, out_yn, item_cd, pum_cd,"
                             " grade, ice_cd, qty_item, class_cd, rmk, user_id FROM plnt150 WHERE "
                             + where + " ORDER BY inve_ymd, inve_no");
}
}

// Each test function runs once for every engine row that initTestCase_data adds. init gives each
// run a fresh station database seeded with the names the grid shows, and cleanup drops the caught
// sheets before the station.
class TestInventory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // Created once for the whole object, so every test run shares this folder as both program
    // folder and sheet folder.
    QTemporaryDir dir;
    std::unique_ptr<TestSupport::CaughtSheets> sheets;

    // The form is shown so that clicks reach it and visibility checks such as the one on
    // Disp_Panel give meaningful answers.
    std::unique_ptr<TfrmInventory> open()
    {
        auto f = std::make_unique<TfrmInventory>();
        f->show();
        return f;
    }
    // Typed into the barcode field the way a scanner sends a code, so the form's own scan handling
    // is what gets tested.
    static void scan(TfrmInventory *f, const QString &c) { ScanEntry::type(f->edtBarcd, c); }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // The program folder is set before the station opens. The seeded codes map item 112011 to 한우등심
    // and 113011 to 한우보통육, head 09/01 to 한우 for pum_cd '01', and head 60/11 to 1+ for grade '11'.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path());
        station = std::make_unique<TestSupport::Station>(engine, "12");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                  " ('1', '112011', '한우등심', 'Y'), ('1', '113011', '한우보통육', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                                  " ('60', '11', '1+')"));
        sheets = std::make_unique<TestSupport::CaughtSheets>(dir.path());
    }
    void cleanup()
    {
        sheets.reset();
        station.reset();
    }

    // One product with work_yn N, one with work_yn Y and weight 1234.5, and one box, all counted
    // under work number 1 on a new form. Before the first scan the list is empty, so copying and
    // cancelling are off.
    void productsAndBoxesAreCounted()
    {
        addProduct({.barcode = code(1)});
        addProduct({.barcode = code(2, "01"), .weight = "1234.5", .workYn = "Y", .seq1 = 2});
        addBox({.barcode = code(3, "07", "113011")});
        auto f = open();
        QCOMPARE(f->windowTitle(), QStringLiteral("품목량 파악"));
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        QVERIFY(f->ChkGeneral_Company->isChecked());
        QVERIFY(!f->Excel_Out->isEnabled());
        QVERIFY(!f->btnCancel->isEnabled());

        scan(f.get(), code(1));
        scan(f.get(), "  " + code(2, "01") + " ");  // blanks around the code are no part of it
        // Switches the form from products to boxes before the box code is scanned.
        QTest::mouseClick(f->ChkSoldier_Company, Qt::LeftButton);
        scan(f.get(), code(3, "07", "113011"));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // One OK sound per stored count; the field is emptied after each scan, ready for the next
        // code.
        QCOMPARE(station->okSounds(), 3);
        QCOMPARE(station->errorSounds(), 0);
        QCOMPARE(f->edtBarcd->text(), QString());

        // The grid keeps one empty row after the listed ones, which is why each column ends in ""
        // and why the current row after the last scan is 3.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_ItemNm), (QStringList{"한우등심", "한우등심", "한우보통육", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_PumNm), (QStringList{"한우", "한우", "한우", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_GradeNm), (QStringList{"1+", "1+", "1+", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Ice), (QStringList{"냉장", "냉장", "냉동", ""}));
        // Weights are cut to one decimal rather than rounded: 12.39 shows as 12.3, 20.55 as 20.5,
        // and 1234.5 gains a thousands separator.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"12.3", "1,234.5", "20.5", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Count), (QStringList{"1", "1", "1", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_WorkNo), (QStringList{"1", "1", "1", ""}));
        // The product's out state follows its work_yn, so Y shows 출고후 and N shows 전.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Out), (QStringList{"전", "출고후", "전", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Gubun), (QStringList{"1", "1", "2", ""}));
        QCOMPARE(f->Rgrd->currentRow(), 3);
        // The total adds the shown weights, 12.3 + 1234.5 + 20.5 = 1267.30, not the stored 12.39 +
        // 1234.5 + 20.55 = 1267.44.
        QCOMPARE(f->Total_Wet_Panel->text(), QStringLiteral("1267.30"));
        QVERIFY(f->Excel_Out->isEnabled());
        QVERIFY(f->btnCancel->isEnabled());

        // Everything after inve_ymd, inve_no, work_no, bill_gbn and gubun for the first product:
        // its full stored weight 12.39, its class_cd, the remark 재고파악 and the station's user id.
        // The box row instead carries gubun 2, ice 2 and its lot as class_cd.
        const QString rest = "|" + code(1) + "|N|112011|01|11|1|12.39|002012345678|재고파악|1001";
        QCOMPARE(countRows(), (QStringList{
                                  Today + "|1|1|1|1" + rest,
                                  Today + "|2|1|1|1|" + code(2, "01") + "|Y|112011|01|11|1|1234.5|002012345678|재고파악|1001",
                                  Today + "|3|1|1|2|" + code(3, "07", "113011")
                                      + "|N|113011|01|11|2|20.55|LOT2612120001|재고파악|1001",
                              }));
        // Every count row is given a work time when it is stored.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt150 WHERE work_dt IS NULL").toInt(), 0);

        // The list read again shows the same.
        f->RefreshStockGrid();
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"12.3", "1,234.5", "20.5", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Out), (QStringList{"전", "출고후", "전", ""}));
        QCOMPARE(f->Total_Wet_Panel->text(), QStringLiteral("1267.30"));
    }

    // A count whose commit's answer was lost finds out by its row whether it was stored: stored, the scan is listed
    // with the OK sound; not stored, the station says so with the error sound and the same scan counts it.
    void aCountWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    // Whichever way the lost answer went, the end state is the same: one count row, one OK sound,
    // no dialog left and the product listed once.
    void aCountWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, station->db());
        addProduct({.barcode = code(1)});
        auto f = open();
        lost.arm();
        scan(f.get(), code(1));
        QVERIFY(lost.happened());
        // Not stored: error 0007 is shown followed by the database's not-saved text, the list
        // stays empty, and clearing the shown dialogs lets the second scan be judged on its own.
        if (!lost.landed()) {
            QCOMPARE(lastLines(), (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(station->errorSounds(), 1);
            QCOMPARE(countRows(), QStringList());
            QCOMPARE(column(f->Rgrd, TfrmInventory::C_ItemNm), QStringList{""});
            DialogScript::clearShown();
            scan(f.get(), code(1));
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(station->okSounds(), 1);
        QCOMPARE(TestSupport::rows("SELECT inve_no, work_no, barcode FROM plnt150"), QStringList{"1|1|" + code(1)});
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_ItemNm), (QStringList{"한우등심", ""}));
    }

    // Each row names a code that setup makes refusable in exactly one way: code(4) has gubun 2,
    // code(5,"15") has bar_gubun 15, code(6) has bill 2, code(9) already has a count row today,
    // code(7) exists only as returned copies, and code(8) is stored nowhere. The box and product
    // codes are scanned in the wrong mode.
    void scanRefusals_data()
    {
        QTest::addColumn<bool>("boxes");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QStringList>("lines");
        const QStringList notFound = {"바코드자료가 없습니다.", "확인 바랍니다."};
        const QStringList again = {"스캔을 다시 하십시오.", ""};
        QTest::newRow("23 characters") << false << code(1).left(23) << again;
        QTest::newRow("25 characters") << false << code(1) + "1" << again;
        QTest::newRow("counted before") << false << code(9) << QStringList{"이미 스캔한 자료입니다.", "확인 바랍니다."};
        QTest::newRow("military part") << false << code(4) << notFound;
        QTest::newRow("rib surplus part") << false << code(5, "15") << notFound;
        QTest::newRow("cancelled product") << false << code(6) << notFound;
        QTest::newRow("box scanned as a product") << false << code(3, "07", "113011") << notFound;
        QTest::newRow("product scanned as a box") << true << code(1) << notFound;
        QTest::newRow("box with every copy returned") << true << code(7, "07", "113011") << notFound;
        QTest::newRow("unknown") << false << code(8) << notFound;
    }
    // A refusal shows exactly one dialog and adds one error sound and no OK sound; it also clears
    // the field and leaves only the seeded count row of code(9).
    void scanRefusals()
    {
        QFETCH(bool, boxes);
        QFETCH(QString, barcode);
        QFETCH(QStringList, lines);
        addProduct({.barcode = code(1)});
        addProduct({.barcode = code(4), .gubun = "2", .seq1 = 4});
        addProduct({.barcode = code(5, "15"), .barGubun = "15", .seq1 = 5});
        addProduct({.barcode = code(6), .bill = "2", .seq1 = 6});
        addProduct({.barcode = code(9), .seq1 = 9});
        addBox({.barcode = code(3, "07", "113011")});
        addBox({.barcode = code(7, "07", "113011"), .packNo = 7, .packSeq = 1, .sendBack = "Y"});
        addBox({.barcode = code(7, "07", "113011"), .packNo = 7, .packSeq = 2, .sendBack = "Y"});
        QVERIFY(TestSupport::exec("INSERT INTO plnt150 (coop, inve_ymd, inve_no, work_no, bill_gbn, gubun, barcode)"
                                  " VALUES ('1859', :ymd, 1, 1, '1', '1', :code)",
                                  {{"ymd", Today}, {"code", code(9)}}));
        auto f = open();
        if (boxes)
            QTest::mouseClick(f->ChkSoldier_Company, Qt::LeftButton);
        // Error sounds are counted from here, so only those caused by the scan are compared.
        const int before = station->errorSounds();
        scan(f.get(), barcode);
        QCOMPARE(lastLines(), lines);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(station->errorSounds(), before + 1);
        QCOMPARE(station->okSounds(), 0);
        QCOMPARE(f->edtBarcd->text(), QString());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt150").toInt(), 1);
    }

    // The named table is dropped while one scan runs. Products and boxes fail at their lookup with
    // error 0001.
    void databaseFailures_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("boxes");
        QTest::addColumn<QStringList>("lines");  // first lines of the boxes shown, in order
        const QString lookup = "TAG 자료를 찾는중 오류발생. -- [0001]";
        QTest::newRow("products") << "plnt110" << false << QStringList{lookup};
        QTest::newRow("boxes") << "plnt122" << true << QStringList{lookup};
        // A count that cannot be checked is taken as counted: nothing is counted twice.
        QTest::newRow("count rows") << "plnt150" << false
                                    << QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0009]", "이미 스캔한 자료입니다."};
    }
    // Only the dialogs raised by the scan are compared, by their first lines, and nothing may be
    // counted or listed.
    void databaseFailures()
    {
        QFETCH(QString, table);
        QFETCH(bool, boxes);
        QFETCH(QStringList, lines);
        addProduct({.barcode = code(1)});
        addBox({.barcode = code(3, "07", "113011")});
        auto f = open();
        if (boxes)
            QTest::mouseClick(f->ChkSoldier_Company, Qt::LeftButton);
        DialogScript::clearShown();
        {
            DbTransaction gone;  // the table is gone until this is rolled back
            QVERIFY(gone.begin());
            QVERIFY(QSqlQuery(gone.db()).exec("DROP TABLE " + table));
            // The scan runs inside the block while the drop is in effect. Leaving the block rolls
            // the drop back, so the queries after it find the table again.
            scan(f.get(), boxes ? code(3, "07", "113011") : code(1));
        }
        QStringList first;
        for (const ShownDialog &d : DialogScript::shown())
            first << d.lines.value(0);
        QCOMPARE(first, lines);
        QVERIFY(!DialogScript::shown().first().lines.value(1).isEmpty());  // the database's own text
        QCOMPARE(station->okSounds(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt150").toInt(), 0);
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Barcode), QStringList{""});
    }

    // Three copies share one barcode. The first and third are marked send_back Y, so the copy
    // counted is pack_seq 2, with its weight 18.04 and its out_yn Y.
    void latestCopyOfABoxIsCounted()
    {
        const QString box = code(3, "07", "113011");
        addBox({.barcode = box, .packSeq = 1, .weight = "20.55", .sendBack = "Y"});
        addBox({.barcode = box, .packSeq = 2, .weight = "18.04", .outYn = "Y", .sendBack = "N"});
        addBox({.barcode = box, .packSeq = 3, .weight = "9.99", .sendBack = "Y"});
        auto f = open();
        QTest::mouseClick(f->ChkSoldier_Company, Qt::LeftButton);
        scan(f.get(), box);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // 18.04 is cut to 18.0, and the grid shows it without the trailing zero.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"18", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Out), (QStringList{"출고후", ""}));
        QCOMPARE(TestSupport::rows("SELECT out_yn, qty_item FROM plnt150"), QStringList{"Y|18.04"});
    }

    // Work numbers follow the highest number of the chosen date, cancelled rows included, and
    // count numbers (inve_no) follow the highest of that date.
    void numbersCountEveryRowOfTheDate()
    {
        for (int i = 1; i <= 3; ++i)
            addProduct({.barcode = code(i), .seq1 = i});
        // Cancelled rows keep their numbers: the next ones follow them.
        QVERIFY(TestSupport::exec("INSERT INTO plnt150 (coop, inve_ymd, inve_no, work_no, bill_gbn, gubun, barcode)"
                                  " VALUES ('1859', :ymd, 5, 3, '2', '1', :code), ('1859', '20200101', 9, 9, '1', '1', :code)",
                                  {{"ymd", Today}, {"code", code(1)}}));
        auto f = open();
        // Today's only count row is the cancelled one with work number 3, so the panel offers 4.
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("4"));
        scan(f.get(), code(1));  // its cancelled row and its row of another date don't stop it
        scan(f.get(), code(2));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The count numbers follow the cancelled row's 5, giving 6 and 7, both under work number
        // 4.
        QCOMPARE(TestSupport::rows("SELECT inve_no, work_no FROM plnt150 WHERE inve_ymd <> '20200101'"
                                   " AND bill_gbn = '1' ORDER BY inve_no"),
                 (QStringList{"6|4", "7|4"}));

        // "번호" starts a new count; choosing a listed row continues its number; an empty row starts a new one.
        QTest::mouseClick(f->Panel10, Qt::LeftButton);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("5"));
        // FreshWorkNo marks a number not yet stored: 5 is today's highest, 4, plus one, and the
        // later empty-row click gives 6 because the scan of code(3) stored 5.
        QVERIFY(f->FreshWorkNo);
        scan(f.get(), code(3));
        QCOMPARE(TestSupport::scalar("SELECT work_no FROM plnt150 WHERE inve_no = 8").toInt(), 5);
        clickRow(f->Rgrd, 0);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("4"));
        QVERIFY(!f->FreshWorkNo);
        clickRow(f->Rgrd, 3);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("6"));
        QVERIFY(f->FreshWorkNo);

        // Another date starts again at 1; the list follows the date and the panel keeps its number.
        f->edtMpYmd->setDate(QDate(2020, 1, 1));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_WorkNo), (QStringList{"9", ""}));
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("6"));
        // code(2) was counted today, but on 2020-01-01 it has no row, so it is taken. The panel's
        // 6 is fresh, and that date already holds 9, so the row gets work number 10 and count
        // number 10.
        scan(f.get(), code(2));
        QCOMPARE(TestSupport::rows("SELECT inve_no, work_no FROM plnt150 WHERE inve_ymd = '20200101' ORDER BY inve_no"),
                 (QStringList{"9|9", "10|10"}));  // the fresh number is checked against the date's numbers
    }

    // Both forms offer the fresh number 1. Station a stores it first, so b's fresh 1 is taken and
    // its save moves to 2, which its panel then shows; a's number is no longer fresh, so a keeps
    // 1.
    void secondStationMovesToTheNextNumber()
    {
        addProduct({.barcode = code(1)});
        addProduct({.barcode = code(2), .seq1 = 2});
        addProduct({.barcode = code(3), .seq1 = 3});
        auto a = open();
        auto b = open();
        QCOMPARE(a->work_no_panel->text(), QStringLiteral("1"));
        QCOMPARE(b->work_no_panel->text(), QStringLiteral("1"));
        scan(a.get(), code(1));
        scan(b.get(), code(2));
        QCOMPARE(b->work_no_panel->text(), QStringLiteral("2"));
        scan(a.get(), code(3));  // the first station keeps its count
        QCOMPARE(TestSupport::rows("SELECT barcode, work_no FROM plnt150 ORDER BY inve_no"),
                 (QStringList{code(1) + "|1", code(2) + "|2", code(3) + "|1"}));
        // The same product, counted by the other station, is refused.
        scan(b.get(), code(1));
        QCOMPARE(lastLines(), (QStringList{"이미 스캔한 자료입니다.", "확인 바랍니다."}));
    }

    // Runs only on PostgreSQL. Two threads with their own connections each save all 80 products
    // through InventoryCount::SaveCount, from opposite ends, so every product is fought over once.
    void twoStationsAtOnceNeverShareANumber()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != "postgres")
            QSKIP("two connections saving at once: PostgreSQL");
        const int products = 80;
        QList<InventoryCount::Goods> goods;
        for (int i = 1; i <= products; ++i) {
            InventoryCount::Goods g;
            g.gubun = "1";
            g.barcode = code(i);
            g.itemCd = "112011";
            g.qty = Weight::fromGrams(1000 * i);
            goods << g;
        }
        // Each thread writes only its own slot, so the two lists are never written at once.
        QStringList failures[2];
        std::latch ready(2);
        auto stationAt = [&](int n) {
            const QString name = QStringLiteral("station%1").arg(n);
            {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
                const bool opened = c.open();
                // Both threads wait here until both have tried to open, so their saves overlap
                // instead of running one after the other.
                ready.arrive_and_wait();
                if (!opened) {
                    failures[n] << c.lastError().text();
                } else {
                    // Fields as written: coop, date, the station's user id S0 or S1, work number 1
                    // and a fresh number, so both stations start by claiming work number 1.
                    InventoryCount::CountRequest req{"1859", Today, QStringLiteral("S%1").arg(n), 1, true};
                    // Both stations count every product, from opposite ends, so they meet on the same ones.
                    for (int i = 0; i < products; ++i) {
                        const auto &g = goods[n == 0 ? i : products - 1 - i];
                        const auto r = InventoryCount::SaveCount(c, g, req);
                        // After a stored count, the station continues under the number it was
                        // given, no longer fresh, as the form does. AlreadyCounted is expected
                        // when the other station got there first; any other status is a failure.
                        if (r.status == InventoryCount::CountResult::Saved) {
                            req.workNo = r.workNo;
                            req.freshNumber = false;
                        } else if (r.status != InventoryCount::CountResult::AlreadyCounted) {
                            failures[n] << QStringLiteral("%1 %2").arg(int(r.status)).arg(r.engineText);
                        }
                    }
                    Db::forgetStatements(name);
                    c.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        std::thread s0(stationAt, 0), s1(stationAt, 1);
        s0.join();
        s1.join();
        QCOMPARE(failures[0], QStringList());
        QCOMPARE(failures[1], QStringList());
        // Each product once, row numbers 1..n, one work number per station.
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt150").toInt(), products);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT barcode) FROM plnt150").toInt(), products);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(DISTINCT inve_no) FROM plnt150").toInt(), products);
        QCOMPARE(TestSupport::scalar("SELECT MAX(inve_no) FROM plnt150").toInt(), products);
        const QStringList perStation =
            TestSupport::rows("SELECT user_id, COUNT(DISTINCT work_no), MIN(work_no) FROM plnt150 GROUP BY user_id");
        QStringList numbers;
        for (const QString &row : perStation) {
            // Each station used one work number. Collecting each station's number and removing
            // duplicates must leave one per station, so no two stations share a number.
            QCOMPARE(row.section('|', 1, 1), QStringLiteral("1"));
            numbers << row.section('|', 2, 2);
        }
        numbers.removeDuplicates();
        QCOMPARE(numbers.size(), perStation.size());
    }

    // code(1) 12.39 and code(3) 1.07 are counted under work number 1, and code(2) 7.75 under 2.
    // The summed view then gives one row per item and work number.
    void summedView()
    {
        addProduct({.barcode = code(1), .weight = "12.39"});
        addProduct({.barcode = code(2), .weight = "7.75", .seq1 = 2});
        addProduct({.barcode = code(3), .weight = "1.07", .item = "113011", .seq1 = 3});
        addProduct({.barcode = code(4), .weight = "2.5", .seq1 = 4});
        auto f = open();
        scan(f.get(), code(1));
        scan(f.get(), code(3));
        QTest::mouseClick(f->Panel10, Qt::LeftButton);  // a second count
        scan(f.get(), code(2));
        f->TotalHap->click();
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_ItemNm), (QStringList{"한우등심", "한우보통육", "한우등심", ""}));
        // 1.07 is cut to 1.0 and shown as 1. The out column is empty, and cancelling is off,
        // because a summed row stands for several rows.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"12.3", "1", "7.7", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Count), (QStringList{"1", "1", "1", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_WorkNo), (QStringList{"1", "1", "2", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Out), (QStringList{"", "", "", ""}));
        QVERIFY(f->Excel_Out->isEnabled());
        QVERIFY(!f->btnCancel->isEnabled());
        QVERIFY(!f->btnTotCancel->isEnabled());
        // The shown weights 12.3 + 1 + 7.7 give 21.00, padded to the seven characters that
        // "1267.30" fills.
        QCOMPARE(f->Total_Wet_Panel->text(), QStringLiteral("  21.00"));

        // A scan adds to the first row of its item, though that row is of work number 1.
        scan(f.get(), code(4));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // 12.39 + 2.5 = 14.89, cut to 14.8. It joins the work-number-1 row of its item while being
        // stored under work number 2.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"14.8", "1", "7.7", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Count), (QStringList{"2", "1", "1", ""}));
        QVERIFY(!f->btnCancel->isEnabled());  // a summed row stands for several count rows
        QCOMPARE(TestSupport::scalar("SELECT work_no FROM plnt150 WHERE barcode = :c", {{"c", code(4)}}).toInt(), 2);

        // Only the panel's work number.
        f->ChkWorkNo->click();
        // Only work number 2 remains: 7.75 + 2.5 = 10.25, cut to 10.2, in one row because both
        // products are the same item.
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Weight), (QStringList{"10.2", ""}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Count), (QStringList{"2", ""}));
    }

    // Cancelling asks first. The answer "2" leaves the row as it was, while "1" marks it bill_gbn
    // 2 with no mod_id and drops it from the list.
    void cancelOneRow()
    {
        addProduct({.barcode = code(1)});
        addProduct({.barcode = code(2), .seq1 = 2});
        auto f = open();
        scan(f.get(), code(1));
        scan(f.get(), code(2));
        clickRow(f->Rgrd, 0);
        DialogScript::clearShown();
        DialogScript::answer("2");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("취소하시겠습니까 ?"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt150 WHERE bill_gbn = '1'").toInt(), 2);

        // The row is selected again before the second cancel, which the answer "1" confirms.
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT inve_no, bill_gbn, mod_id FROM plnt150 ORDER BY inve_no"),
                 (QStringList{"1|2|", "2|1|"}));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Barcode), (QStringList{code(2), ""}));
        // Counted again after its row was cancelled.
        scan(f.get(), code(1));
        QCOMPARE(TestSupport::rows("SELECT inve_no, barcode FROM plnt150 WHERE bill_gbn = '1' ORDER BY inve_no"),
                 (QStringList{"2|" + code(2), "3|" + code(1)}));
    }

    // code(1) is counted under work number 1 and codes 2 to 4 under 2. Cancelling all rows is only
    // offered once ChkWorkNo limits the list to one work number.
    void cancelAllOfAWorkNumber()
    {
        for (int i = 1; i <= 4; ++i)
            addProduct({.barcode = code(i), .seq1 = i});
        auto f = open();
        scan(f.get(), code(1));
        QTest::mouseClick(f->Panel10, Qt::LeftButton);
        for (int i = 2; i <= 4; ++i)
            scan(f.get(), code(i));
        QVERIFY(!f->btnTotCancel->isEnabled());
        f->ChkWorkNo->click();
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_WorkNo), (QStringList{"2", "2", "2", ""}));
        QVERIFY(f->btnTotCancel->isEnabled());

        // Another station cancels one of the rows meanwhile: the run is refused as a whole.
        QVERIFY(TestSupport::exec("UPDATE plnt150 SET bill_gbn = '2' WHERE inve_no = 3"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTotCancel, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("전체자료를 취소하시겠습니까 ?"));
        QCOMPARE(lastLines(), (QStringList{"이미 취소된 자료입니다.", "확인 바랍니다."}));
        QCOMPARE(TestSupport::rows("SELECT inve_no FROM plnt150 WHERE bill_gbn = '1' ORDER BY inve_no"),
                 (QStringList{"1", "2", "4"}));
        QVERIFY(!f->Disp_Panel->isVisible());

        // The second attempt cancels the two rows still active, 2 and 4; the label ends at 2/2,
        // and the emptied list turns copying and cancelling off.
        DialogScript::answer("1");
        QTest::mouseClick(f->btnTotCancel, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT inve_no FROM plnt150 WHERE bill_gbn = '1' ORDER BY inve_no"),
                 QStringList{"1"});
        QCOMPARE(f->Label2->text(), QStringLiteral("  2/  2"));
        QCOMPARE(column(f->Rgrd, TfrmInventory::C_Barcode), QStringList{""});
        QVERIFY(!f->btnTotCancel->isEnabled());
        QVERIFY(!f->Excel_Out->isEnabled());
    }

    // The copy writes one sheet, which sheets catches, titled like the form and headed with the
    // eight visible column names.
    void gridCopyToSpreadsheet()
    {
        addProduct({.barcode = code(1), .weight = "1234.56"});
        addBox({.barcode = code(3, "07", "113011"), .outYn = "Y"});
        auto f = open();
        scan(f.get(), code(1));
        QTest::mouseClick(f->ChkSoldier_Company, Qt::LeftButton);
        scan(f.get(), code(3, "07", "113011"));
        QTest::mouseClick(f->Excel_Out, Qt::LeftButton);
        QCOMPARE(sheets->opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(sheets->opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.title, QStringLiteral("품목량 파악"));
        QCOMPARE(x.row(1), (QStringList{"품종", "품목명", "등급", "구분", "중량", "갯수", "번호", "출고구분"}));
        // Exported weights are cut like the grid's but written without the thousands separator,
        // 1234.56 as 1234.5, and the cell is a number.
        QCOMPARE(x.row(2), (QStringList{"한우", "한우등심", "1+", "냉장", "1234.5", "1", "1", "전"}));
        QCOMPARE(x.row(3), (QStringList{"한우", "한우보통육", "1+", "냉동", "20.5", "1", "1", "출고후"}));
        QVERIFY(x.isNumber("E2"));
        QVERIFY(!x.has("I2"));  // the hidden columns stay behind
        // The grid's trailing empty row is not written, so the sheet ends after the two counted
        // rows.
        QVERIFY(x.row(4).isEmpty());
    }
};

// QTEST_MAIN supplies main with an application object, which the widgets need, and runs each test
// function once per engine row.
QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
