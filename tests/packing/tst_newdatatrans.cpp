// The semi-product conversion driven through its widgets on both engines: parts typed into the barcode field as a
// scanner sends them, the scan's refusals, removal scans, the save with its new TAG record, retired parts and
// history rows, the saves that must write nothing and keep the list, the rib station taking the new TAG in, and saves
// and registrations whose answer was lost.
#include "PtyPair.h"
#include "TestSupport.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "cutting/InputStock.h"
#include "packing/NewDataTrans.h"
#include "platform/Database.h"
#include "platform/SerialPort.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QDialog>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <thread>

using TestSupport::column;

namespace {
// Drives the conversion form through its real widgets once for each database engine row the suite
// adds, with every dialog answered by script. Each test seeds parts in plnt110, cut pieces in
// plnt121 and the code and order tables, then opens the form and clicks or types into it. It then
// checks the grid, the weight total, the shown lines, the sounds and the rows the save left
// behind. Some tests call SaveConversion, LookupGeneralPart or RegisterCutTag directly, to run two
// connections at once or to let the rib station take the new TAG in.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
// Date under which every seeded part and order line is stored; it is a fixed date in the future,
// so it never coincides with Today.
const QString PartYmd = QStringLiteral("20261201");
// The TAG number the keypad builds from the typed "123": the coop code in front, then the digits
// zero-padded to thirteen characters in all.
const QString NewTag = QStringLiteral("1859000000123");

// A deboned part of the general trade; barcodes are 24 characters, keyed by the part sequence.
struct Part {
    // Part sequence, which is also the number placed inside the barcode; two rows may share it
    // when seq2 tells them apart.
    int seq1 = 1;
    QString item = QStringLiteral("212011");
    QString pum = QStringLiteral("01");
    QString ice = QStringLiteral("1");
    // Stored as text so it binds straight into qty_item; the grid shows it rounded to one decimal,
    // so 10.25 appears as 10.3.
    QString weight = QStringLiteral("10.25");
    int mpSeq = 1;       // order line: 1 has a LOT number, 2 an identification number only
    QString workYn = QStringLiteral("N");
    // Goes into bar_gubun; "19" is the kind a converted part gets, so a part seeded with it counts
    // as already retired.
    QString kind = QStringLiteral("02");
    // Copy number of a part under one sequence; a returned part's open copy is seeded with 1
    // beside the shipped row with 0.
    int seq2 = 0;
};
// The sequence is zero-padded to four digits and placed after the first six characters of a fixed
// pattern. For seq1 = 1 that gives "261201" + "0001" + fifteen more characters, 25 in all, and
// left(24) drops the last one. Every part of a test therefore differs only in those four digits.
QString partBarcode(int seq1) { return QStringLiteral("261201%1200221201100102").arg(seq1, 4, 10, QLatin1Char('0')).left(24); }

void addPart(const Part &p)
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd,"
        " barcode, work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd,"
        " bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id)"
        " VALUES ('1859', :ymd, 7, :mp_seq, :seq1, :seq2, '1', '1', '1', :item, :barcode, '22', 3, :pum, '11', :weight,"
        " :ice, '20261130', 10, '20261210', '002000000001', :kind, 'N', :work_yn, 'N', '', 'U0')",
        {{"ymd", PartYmd}, {"mp_seq", p.mpSeq}, {"seq1", p.seq1}, {"seq2", p.seq2}, {"item", p.item},
         {"barcode", partBarcode(p.seq1)}, {"pum", p.pum}, {"weight", p.weight}, {"ice", p.ice}, {"kind", p.kind},
         {"work_yn", p.workYn}}));
}

// A military cut piece, unpacked and undelivered.
void addPiece(int seq1, const QString &lot, const QString &item = QStringLiteral("312011"))
{
    // Inserts one plnt121 row under cut order 9 with a barcode of "M" plus the sequence, so seq1 =
    // 3 scans as "M3". Pieces that share a LOT and an item are the ones the military list accepts
    // together.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, bar_gubun,"
        " item_cd, barcode, pum_cd, grade, ice_cd, work_qty, real_work_qty, lot_ymd_no, pack_yn, delivery_yn, user_id)"
        " VALUES ('1859', :ymd, 9, 1, :seq1, 31, '2', '1', '06', :item, :barcode, '01', '11', '1', 5.5, 5.5, :lot,"
        " 'N', 'N', 'U0')",
        {{"ymd", PartYmd}, {"seq1", seq1}, {"item", item}, {"barcode", QStringLiteral("M%1").arg(seq1)}, {"lot", lot}}));
}

// The rib cutting station (line 10) taking in a converted TAG of 군납갈비.
CutTagContext ribTagContext()
{
    // Matches the new TAG's item 310001 and its species, grade and storage codes, so the
    // registration can take the converted record in without a mismatch.
    CutTagContext ctx;
    ctx.coop = Coop;
    ctx.workLine = "10";
    ctx.userId = UserId;
    ctx.day = Today;
    ctx.rib = true;
    ctx.pumCd = "01";
    ctx.itemCd = "310001";
    ctx.iceCd = "1";
    ctx.grade = "11";
    ctx.itemNm = "군납갈비";
    return ctx;
}

// A statement without values (PostgreSQL prepares no DDL).
bool ddl(const QString &sql)
{
    // Uses the raw connection rather than TestSupport::exec, so renaming a table goes through on
    // both engines.
    QSqlQuery q(Db::connection());
    return q.exec(sql);
}
}

// Each test opens its own form on a fresh station; the engine row comes from initTestCase_data,
// and init seeds the code tables the lookups need.
class TestNewDataTrans : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    QTemporaryDir dir;

    // WA_DeleteOnClose is switched off so that close() in tagReader leaves deletion to the
    // unique_ptr; with it on, Qt would delete the widget and the pointer would delete it again.
    // The form is shown at a fixed size so that the mouse clicks land on visible widgets.
    std::unique_ptr<TfrmNewDataTrans> open()
    {
        auto f = std::make_unique<TfrmNewDataTrans>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    // Types the code into the barcode field as the scanner does, so the form's own scan handling
    // runs.
    static void scan(TfrmNewDataTrans *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    static void general(TfrmNewDataTrans *f) { QTest::mouseClick(f->General_B, Qt::LeftButton); }
    // The item pick list, answered with the item's code.
    static void pickItem(TfrmNewDataTrans *f, const QString &code = QStringLiteral("310001"))
    {
        // The answer is queued before the click, because the pick list opens modally inside the
        // click handler and reads it there.
        DialogScript::answer(code);
        QTest::mouseClick(f->Panel7, Qt::LeftButton);
    }
    static void typeTag(TfrmNewDataTrans *f, const QString &typed)
    {
        // The keypad opens modally on the click and takes the queued text, which the form then
        // completes into a full TAG number.
        DialogScript::answer(typed);
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
    }
    static void save(TfrmNewDataTrans *f) { QTest::mouseClick(f->btnSavePrint, Qt::LeftButton); }
    // Reads the first column of the first row; the count queries used with it always return one
    // row.
    static int count(const QString &sql, const QVariantMap &v = {}) { return TestSupport::scalar(sql, v).toInt(); }
    // Nothing of a conversion was written: no new record, no history, every part still as it was.
    static void nothingWritten()
    {
        // Kinds "19" and "20" are what a save stamps on retired parts and on the new record, and a
        // save is the only thing here that writes plnt1000 or sets rmk. All three counts are zero
        // only while no conversion has been stored.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun IN ('19', '20')"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt1000"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE rmk <> ''"), 0);
    }

private Q_SLOTS:
    // Repeats every test once per engine row, and each test reads its engine through
    // QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path());
        // Work line "12" of this station is what a saved record carries in work_line, and what the
        // history rows carry in nwork_line.
        station = std::make_unique<TestSupport::Station>(engine, "12");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        // Keeps the form from opening the tag reader port; only tagReader turns it on.
        RfidUse = "N";
        // Group 2 holds the general part items and group 3 the military ones; the pick list and
        // the grid item names come from here.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES ('2', '212011', '일반등심', 'Y'),"
            " ('2', '213011', '일반안심', 'Y'), ('3', '310001', '군납반제품', 'Y'), ('3', '310002', '군납잡육', 'Y'),"
            " ('3', '312011', '군납세절', 'Y'), ('3', '313011', '군납세절2', 'Y')"));
        // dae_gubun is the group kind: 1 for 310001 and 312011, 4 for 310002 and 313011. The loose
        // comparison and the class code of a new record depend on it.
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('310001', '1', '310001', '1'), ('310002', '1', '310002', '4'),"
                                  " ('312011', '1', '312011', '1'), ('313011', '1', '313011', '4')"));
        // Head 09 names the species, 60 the grade, and 91 holds 10 and 180, which match the limit
        // days convert expects for chilled and frozen saves.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                                  " ('09', '02', '육우'), ('60', '11', '1+'), ('91', '01', '10'), ('91', '02', '180')"));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, item_cd, class_cd, lot_ymd_no)"
            " VALUES ('1859', :ymd, 7, 1, '1', '01', '212011', '002000000001', 'LOT2611300001'),"
            " ('1859', :ymd, 7, 2, '1', '01', '212011', '002000000002', '')",
            {{"ymd", PartYmd}}));
    }
    void cleanup()
    {
        // The main form closes first, while the station and its connection it may use still exist.
        station->closeMainForm();
        // A test that stopped between a rename and its undo would otherwise leave the table
        // missing for every later test on the kept database.
        if (Db::isPostgres()) {  // the database is kept between tests: what a test broke comes back
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt110_gone RENAME TO plnt110");
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt111_gone RENAME TO plnt111");
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt1000_gone RENAME TO plnt1000");
        }
        station.reset();
    }

    // --- Scanning -------------------------------------------------------------------------------------------

    void scanGeneralParts()
    {
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 2, .weight = "3.5"});
        auto f = open();
        // The form opens in military mode, chilled, with saving disabled and a total of "0.00".
        QVERIFY(f->Solidier_B->isChecked());
        QVERIFY(f->btnLowCold->isChecked());
        QVERIFY(!f->btnSavePrint->isEnabled());
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        general(f.get());
        QVERIFY(f->Barcode_B->isChecked());
        scan(f.get(), partBarcode(1));
        // The padding around the second code shows that spaces the scanner adds are trimmed before
        // the lookup.
        scan(f.get(), "  " + partBarcode(2) + " ");
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The grid always keeps one empty row below the listed parts, where the next scan goes.
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_Barcode), (QStringList{partBarcode(1), partBarcode(2), ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_PumNm), (QStringList{"한우", "한우", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_ItemNm), (QStringList{"일반등심", "일반등심", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_GradeNm), (QStringList{"1+", "1+", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_IceNm), (QStringList{"냉장", "냉장", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_Weight), (QStringList{"10.3", "3.5", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_WorkYmd), (QStringList{PartYmd, PartYmd, ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_Lot), (QStringList{"LOT2611300001", "LOT2611300001", ""}));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_LotOrClass), (QStringList{"002000000001", "002000000001", ""}));
        // 10.25 + 3.5 = 13.75 in a six-wide field gives " 13.75", although each row shows its
        // weight rounded to one decimal.
        QCOMPARE(f->edtWt->text(), QStringLiteral(" 13.75"));  // "%6.2f"
        // Row 2 is the empty row, so the cursor moved down after each accepted scan.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QCOMPARE(f->edtBarcd->text(), QString());
        // An accepted scan plays no sound.
        QCOMPARE(station->errorSounds() + station->okSounds(), 0);
    }

    // Every refusal of a scan: a message without a sound, the list as it was.
    void scanRefusals_data()
    {
        QTest::addColumn<bool>("military");
        QTest::addColumn<QString>("picked");     // item picked before scanning ("" none)
        QTest::addColumn<QStringList>("listed"); // scanned first, accepted
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        const QString later = QStringLiteral("읽어들인 자료를 변환 후에 하십시오.");
        const QString p1 = partBarcode(1);
        QTest::newRow("general: none") << false << "" << QStringList{} << "NOPE"
                                       << QStringList{"일반에서는 자료가 없습니다.", "군납에서 찾아보시기 바랍니다."};
        // Part 9 is seeded with kind "19", so general mode does not find it.
        QTest::newRow("general: retired") << false << "" << QStringList{} << partBarcode(9)
                                          << QStringList{"일반에서는 자료가 없습니다.", "군납에서 찾아보시기 바랍니다."};
        // Part 8 is seeded with work_yn "Y".
        QTest::newRow("general: shipped") << false << "" << QStringList{} << partBarcode(8)
                                          << QStringList{"이미 출고된 자료입니다.", "변환할 수 없습니다."};
        QTest::newRow("general: twice") << false << "" << QStringList{p1} << p1 << QStringList{"이미 읽어 들인 자료입니다.", ""};
        // Part 3 differs from part 1 only in species code 02.
        QTest::newRow("general: species") << false << "" << QStringList{p1} << partBarcode(3)
                                          << QStringList{"품종이 서로 틀립니다..", later};
        // Part 4 has item 213011, while part 1 has 212011.
        QTest::newRow("general: item") << false << "310002" << QStringList{p1} << partBarcode(4)
                                       << QStringList{"품목이 서로 틀립니다..", later};
        // Part 5 is frozen (ice 2) and the picked 310001 is of group kind 1, which holds storage
        // to be the same.
        QTest::newRow("general: storage") << false << "310001" << QStringList{p1} << partBarcode(5)
                                          << QStringList{"보관구분이 서로 틀립니다..", later};
        QTest::newRow("general: LOT") << false << "310001" << QStringList{p1} << partBarcode(6)
                                      << QStringList{"LOT번호가 서로 틀립니다..", later};
        QTest::newRow("military: none") << true << "" << QStringList{} << p1
                                        << QStringList{"군납에서는 자료가 없습니다.", "일반에서 찾아보시기 바랍니다."};
        // M6 is packed, so it is not offered although it exists.
        QTest::newRow("military: packed") << true << "" << QStringList{} << "M6"
                                          << QStringList{"군납에서는 자료가 없습니다.", "일반에서 찾아보시기 바랍니다."};
        QTest::newRow("military: twice") << true << "" << QStringList{"M1"} << "M1"
                                         << QStringList{"이미 읽어 들인 자료입니다.", ""};
        // M1 and M2 share an item but have LOTA and LOTB.
        QTest::newRow("military: LOT") << true << "" << QStringList{"M1"} << "M2"
                                       << QStringList{"LOT번호가 서로 틀린 자료입니다..", later};
        // M3 and M4 are both item 313011 of group kind 4, with LOTC and LOTD.
        QTest::newRow("military: animal number (kind 4)") << true << "" << QStringList{"M3"} << "M4"
                                                           << QStringList{"개체식별번호가 서로 틀립니다..", later};
        // M1 and M5 share LOTA but have items 312011 and 313011.
        QTest::newRow("military: item") << true << "" << QStringList{"M1"} << "M5"
                                        << QStringList{"품목이 서로 틀립니다..", later};
    }
    void scanRefusals()
    {
        QFETCH(bool, military);
        QFETCH(QString, picked);
        QFETCH(QStringList, listed);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        // Seeds every part and piece each row refers to, so one fixture serves all rows.
        addPart({.seq1 = 1});
        addPart({.seq1 = 3, .pum = "02"});
        addPart({.seq1 = 4, .item = "213011"});
        addPart({.seq1 = 5, .ice = "2"});
        addPart({.seq1 = 6, .mpSeq = 2});
        addPart({.seq1 = 8, .workYn = "Y"});
        addPart({.seq1 = 9, .kind = "19"});
        addPiece(1, "LOTA");
        addPiece(2, "LOTB");
        addPiece(3, "LOTC", "313011");
        addPiece(4, "LOTD", "313011");
        addPiece(5, "LOTA", "313011");
        addPiece(6, "LOTA");
        QVERIFY(TestSupport::exec("UPDATE plnt121 SET pack_yn = 'Y' WHERE chop_seq1 = 6"));  // packed: not offered
        auto f = open();
        if (!military)
            general(f.get());
        if (!picked.isEmpty())
            pickItem(f.get(), picked);
        for (const QString &c : listed)
            scan(f.get(), c);
        // The first codes must have been accepted; otherwise the refusal checked below would be a
        // different one.
        QCOMPARE(f->Rows.size(), listed.size());
        DialogScript::clearShown();
        const QString total = f->edtWt->text();

        scan(f.get(), code);
        // Exactly one box with the row's two lines appears; the later checks prove that nothing
        // was added, no sound played, the total stayed and the field was cleared.
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown().last().lines, lines);
        QCOMPARE(station->errorSounds() + station->okSounds(), 0);
        QCOMPARE(f->Rows.size(), listed.size());
        QCOMPARE(f->Rgrd->rowCount(), int(listed.size()) + 1);
        QCOMPARE(f->edtWt->text(), total);
        QCOMPARE(f->edtBarcd->text(), QString());
    }

    // Group kinds 4 and 5 (and no item picked) let storage kind and LOT differ; species and item must agree.
    void looseComparisonOfGroupKindsFourAndFive_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::newRow("no item") << "";
        QTest::newRow("kind 4") << "310002";
    }
    void looseComparisonOfGroupKindsFourAndFive()
    {
        QFETCH(QString, picked);
        addPart({.seq1 = 1});
        addPart({.seq1 = 5, .ice = "2"});
        addPart({.seq1 = 6, .mpSeq = 2});
        auto f = open();
        general(f.get());
        if (!picked.isEmpty())
            pickItem(f.get(), picked);
        DialogScript::clearShown();
        for (int s : {1, 5, 6})
            scan(f.get(), partBarcode(s));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(int(f->Rows.size()), 3);
        // Part 6 shows its order line's class code in the LOT column, because that line has no
        // LOT.
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_Lot), (QStringList{"LOT2611300001", "LOT2611300001", "002000000002", ""}));
    }

    // A removal scan asks, lowers the total by the part's weight and unchecks itself; a code not listed sounds
    // the error; a lookup's database error sounds it before its box.
    void removalScanAndErrorSounds()
    {
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 2, .weight = "3.5"});
        auto f = open();
        general(f.get());
        scan(f.get(), partBarcode(1));
        scan(f.get(), partBarcode(2));
        // Checking this box turns the next scan into a removal scan of a listed part.
        f->Imsi_In_Chk->setChecked(true);
        // Answer "2" refuses the removal: the list keeps both parts and the box stays checked.
        DialogScript::answer("2");  // No
        scan(f.get(), partBarcode(1));
        QCOMPARE(int(f->Rows.size()), 2);
        QVERIFY(f->Imsi_In_Chk->isChecked());
        DialogScript::clearShown();
        // Answer "1" confirms, so part 1 leaves the list: the total drops from 13.75 to 3.50 and
        // the box unchecks itself.
        DialogScript::answer("1");
        scan(f.get(), partBarcode(1));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("읽어들인 자료를 삭제하시겠습니까 ?"));
        QCOMPARE(column(f->Rgrd, TfrmNewDataTrans::C_Barcode), (QStringList{partBarcode(2), ""}));
        QCOMPARE(f->edtWt->text(), QStringLiteral("  3.50"));
        QVERIFY(!f->Imsi_In_Chk->isChecked());
        QCOMPARE(station->errorSounds(), 0);

        // Part 1 is no longer listed, so this removal scan is refused with the error sound and the
        // list keeps one part.
        f->Imsi_In_Chk->setChecked(true);
        DialogScript::clearShown();
        scan(f.get(), partBarcode(1));
        QCOMPARE(DialogScript::shownLines(), (QStringList{"읽지 않은 자료입니다.", ""}));
        QCOMPARE(station->errorSounds(), 1);
        QCOMPARE(int(f->Rows.size()), 1);

        f->Imsi_In_Chk->setChecked(false);
        // With the table renamed the lookup fails: the error sound plays before box [0001], and
        // the listed part is kept. The name is restored right after the scan, so the checks and
        // later tests see the table again.
        QVERIFY(ddl("ALTER TABLE plnt110 RENAME TO plnt110_gone"));
        DialogScript::clearShown();
        scan(f.get(), partBarcode(2));
        QVERIFY(ddl("ALTER TABLE plnt110_gone RENAME TO plnt110"));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("TAG 자료를 찾는중 오류발생. -- [0001]"));
        QCOMPARE(station->errorSounds(), 2);
        QCOMPARE(station->okSounds(), 0);
        QCOMPARE(int(f->Rows.size()), 1);
    }

    // --- Saving ---------------------------------------------------------------------------------------------

    // Two parts (the second a returned part's open copy) become one new TAG record of the picked item; each part
    // is retired and gets its history row with consecutive recall numbers; the screen starts over.
    void convert_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<QString>("classCd");
        QTest::addColumn<QString>("limitYmd");
        // The expected shelf date is today plus the limit day minus one: 10 days gives today + 9,
        // 180 gives today + 179.
        const QDate today = QDate::currentDate();
        // Group kind 1 carries the LOT of the first part into the new record's class_cd.
        QTest::newRow("chilled, group kind 1")
            << "310001" << false << "LOT2611300001" << today.addDays(9).toString("yyyyMMdd");
        // Group kind 4 gets a class code of zeros instead of a LOT.
        QTest::newRow("frozen, group kind 4")
            << "310002" << true << "000000000000" << today.addDays(179).toString("yyyyMMdd");
    }
    void convert()
    {
        QFETCH(QString, item);
        QFETCH(bool, frozen);
        QFETCH(QString, classCd);
        QFETCH(QString, limitYmd);
        addPart({.seq1 = 1, .weight = "10.25"});
        // The shipped original keeps seq2 0 and stays untouched; the scan takes the open copy with
        // seq2 1, which is the row that gets retired.
        addPart({.seq1 = 2, .weight = "3.5", .workYn = "Y"});  // shipped and returned: the copy is open
        addPart({.seq1 = 2, .weight = "3.5", .seq2 = 1});
        addPart({.seq1 = 5, .weight = "1"});                   // the largest sequence of the date: 5
        // Today's largest recall number is 4, so the two history rows get 5 and 6. The row with 9
        // lies on another date and does not raise the numbering.
        QVERIFY(TestSupport::exec("INSERT INTO plnt1000 (coop, recall_ymd, recall_no) VALUES ('1859', :d, 4),"
                                  " ('1859', '20261130', 9)",
                                  {{"d", Today}}));
        auto f = open();
        // The number shown is read for the form's date, which is today, and no plnt110 row has
        // today's date.
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("1"));  // nothing on today's date yet
        general(f.get());
        scan(f.get(), partBarcode(1));
        scan(f.get(), partBarcode(2));
        pickItem(f.get(), item);
        QVERIFY(f->btnSavePrint->isEnabled());
        QCOMPARE(f->ItemCd_Panel->toolTip(), item);
        // The keypad's "123" becomes NewTag, and only with a part, an item and a TAG is the save
        // enabled.
        typeTag(f.get(), "123");
        QCOMPARE(f->TagNo_Edit->text(), NewTag);
        if (frozen)
            QTest::mouseClick(f->btnCold, Qt::LeftButton);
        QVERIFY(f->btnCold->isChecked() == frozen && f->btnLowCold->isChecked() == !frozen);
        DialogScript::clearShown();
        save(f.get());
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        QCOMPARE(TestSupport::rows(
                     "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd, work_line,"
                     " meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bal_yn, work_yn,"
                     " trans_yn, rmk, user_id FROM plnt110 WHERE barcode = '" + NewTag + "'"),
                 (QStringList{QStringList{PartYmd, "7", "1", "6", "0", "2", "2", "1", item, "12", "0", "01", "11", "13.75",
                                          frozen ? "2" : "1", "20261130", frozen ? "180" : "10", limitYmd, classCd, "Y",
                                          "N", "N", "변환생성", "1001"}
                                  .join('|')}));
        // The new record is of kind "20" and carries a work time.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE barcode = :t AND bar_gubun = '20' AND work_dt IS NOT NULL",
                       {{"t", NewTag}}),
                 1);
        // Parts 1 and the copy 2/1 become kind "19" with the remark and modifier, the shipped
        // original 2/0 keeps "02" and work_yn "Y", and part 5 was never scanned, so it is
        // unchanged.
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, mp_seq2, bar_gubun, rmk, mod_id, work_yn FROM plnt110"
                                   " WHERE barcode <> '" + NewTag + "' ORDER BY mp_seq1, mp_seq2"),
                 (QStringList{"1|0|19|변환입고|1001|N", "2|0|02|||Y", "2|1|19|변환입고|1001|N", "5|0|02|||N"}));
        QCOMPARE(TestSupport::rows("SELECT recall_no, recall_gubun, bill_gbn, mp_ymd, mp_no, mp_seq, mp_seq1, work_line,"
                                   " gubun, barcode, nmp_ymd, nmp_no, nmp_seq, nmp_seq1, nwork_line, ngubun, nbarcode,"
                                   " nitem_cd, trans_yn, rmk, user_id FROM plnt1000 WHERE recall_ymd = '" + Today +
                                   "' AND recall_no > 4 ORDER BY recall_no"),
                 (QStringList{QStringList{"5", "20", "1", PartYmd, "7", "1", "1", "22", "1", partBarcode(1), PartYmd, "7",
                                          "1", "6", "12", "1", NewTag, item, "N", "261130000", "1001"}
                                  .join('|'),
                              QStringList{"6", "20", "1", PartYmd, "7", "1", "2", "22", "1", partBarcode(2), PartYmd, "7",
                                          "1", "6", "12", "1", NewTag, item, "N", "261130000", "1001"}
                                  .join('|')}));

        // After a stored save the list, the total, the TAG field, the item and both tooltips are
        // empty and saving is disabled again.
        QCOMPARE(int(f->Rows.size()), 0);
        QCOMPARE(f->Rgrd->rowCount(), 1);
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        QCOMPARE(f->TagNo_Edit->text(), QString());
        QCOMPARE(f->ItemCd_Panel->text(), QString());
        QCOMPARE(f->ItemCd_Panel->toolTip(), QString());
        QCOMPARE(f->Panel7->toolTip(), QString());
        QVERIFY(!f->btnSavePrint->isEnabled());
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("1"));  // the record went under the parts' date
        QCOMPARE(station->errorSounds() + station->okSounds(), 0);

        // The converted parts are no longer found; the new TAG cannot be given out again.
        DialogScript::clearShown();
        // The retired part 1 now has kind "19", so a general scan no longer finds it.
        scan(f.get(), partBarcode(1));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("일반에서는 자료가 없습니다."));
    }

    // On the parts' own date the screen shows the number after the record's, and a number another station took
    // meanwhile counts: the shown number is the one the save read.
    void numberShownOnThePartsDate()
    {
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 5, .weight = "1"});
        auto f = open();
        // Moving the form's date to PartYmd makes the shown number come from the same date the
        // save uses.
        f->edtMpYmd->setDate(QDate::fromString(PartYmd, "yyyyMMdd"));
        general(f.get());
        scan(f.get(), partBarcode(1));
        pickItem(f.get());
        typeTag(f.get(), "123");
        // The other station's row takes sequence 8 after the form was filled, above the parts' 1
        // and 5.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode)"
                                  " VALUES ('1859', :d, 1, 1, 8, '2', 'OTHER')",
                                  {{"d", PartYmd}}));
        DialogScript::clearShown();
        save(f.get());
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The save read the largest sequence, 8, at the time of saving, not when the form opened,
        // so it wrote 9; the screen then shows 10.
        QCOMPARE(count("SELECT mp_seq1 FROM plnt110 WHERE barcode = :t", {{"t", NewTag}}), 9);
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("10"));
    }

    // The rib cutting station takes the converted item in as input stock under its new TAG number.
    void convertedItemIsTakenInByTheRibStation()
    {
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 2, .weight = "3.5"});
        auto f = open();
        general(f.get());
        scan(f.get(), partBarcode(1));
        scan(f.get(), partBarcode(2));
        pickItem(f.get());
        typeTag(f.get(), "123");
        save(f.get());
        // One history row per part proves the save was stored before the registration.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt1000"), 2);

        const CutTagContext ctx = ribTagContext();
        // Called without the form, as the rib station does when it reads the TAG.
        const TagRegistration r = RegisterCutTag(Db::connection(), ctx, NewTag);
        QVERIFY2(r.status == TagRegistration::Registered, qPrintable(r.line1 + " / " + r.line2));
        // The stock row is of kind "08" with all 13.75 in use, the LOT as class code, and the
        // order of the parts' date.
        QCOMPARE(TestSupport::rows("SELECT barcode, bar_gubun, item_cd, qty_item, qty_use, class_cd, mp_ymd, mp_no FROM"
                                   " plnt111"),
                 (QStringList{NewTag + "|08|310001|13.75|13.75|LOT2611300001|" + PartYmd + "|7"}));
        // The registration closed the new record with work_yn "Y" and the rib station's remark.
        QCOMPARE(TestSupport::rows("SELECT work_yn, rmk FROM plnt110 WHERE barcode = '" + NewTag + "'"),
                 (QStringList{"Y|군납갈비세절"}));

        // Taken in, its TAG is still in use for a new conversion.
        addPart({.seq1 = 4});
        // The form is in general mode again and accepts the new part 4, while the TAG is still the
        // one that now has open stock.
        scan(f.get(), partBarcode(4));
        pickItem(f.get());
        typeTag(f.get(), "123");
        DialogScript::clearShown();
        save(f.get());
        // The open plnt111 row blocks the TAG, and the part stays listed.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."}));
        QCOMPARE(int(f->Rows.size()), 1);
    }

    // Saves that are refused write nothing and keep the list, the TAG number and the item for another try.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no TAG") << "noTag" << QStringList{"TAG를 발행하여 주십시오.", ""};
        QTest::newRow("TAG of an open record")
            << "openRecord" << QStringList{"사용하고 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."};
        QTest::newRow("TAG of open stock")
            << "openStock" << QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."};
        QTest::newRow("military chosen")
            << "military" << QStringList{"군납 세절품은 변환할 수 없습니다.", "일반 부분육을 읽어서 변환하십시오."};
        QTest::newRow("cut piece listed, then switched to general")
            << "mixed" << QStringList{"군납 세절품은 변환할 수 없습니다.", "일반 부분육을 읽어서 변환하십시오."};
        QTest::newRow("first part cancelled meanwhile")
            << "firstGone" << QStringList{"변환할 부분육 자료가 없습니다.", partBarcode(1)};
        QTest::newRow("second part shipped meanwhile")
            << "shipped" << QStringList{"이미 변환되었거나 출고된 자료입니다.", partBarcode(2)};
        QTest::newRow("sequence over 9999")
            << "seq" << QStringList{"작업번호가 4자리가 넘습니다.", "작업번호"};
        QTest::newRow("TAG check failed")
            << "tagCheckFailed" << QStringList{"plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"};
        QTest::newRow("history row not written")
            << "historyFailed" << QStringList{"plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"};
    }
    void refusedSaves()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, lines);
        addPart({.seq1 = 1});
        addPart({.seq1 = 2});
        addPiece(1, "LOTA", "312011");
        // A plnt110 row with work_yn "N" already holds the TAG.
        if (kind == "openRecord")
            QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode,"
                                      " bar_gubun, work_yn) VALUES ('1859', '20261101', 1, 1, 1, '1', :t, '04', 'N')",
                                      {{"t", NewTag}}));
        // A plnt111 stock row with work_yn "N" already holds the TAG.
        if (kind == "openStock")
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, barcode, work_yn,"
                                      " qty_use) VALUES ('1859', '20261101', 1, 31, '1', :t, 'N', 0)",
                                      {{"t", NewTag}}));
        // Today's largest sequence is 9999, so one more would need five digits.
        if (kind == "seq")
            QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode)"
                                      " VALUES ('1859', :d, 1, 1, 9999, '2', 'X')",
                                      {{"d", Today}}));
        auto f = open();
        // The cut piece is scanned in military mode before switching, so the general list still
        // holds it.
        if (kind == "mixed")
            scan(f.get(), "M1");
        if (kind != "military" && kind != "mixed")
            general(f.get());
        if (kind == "mixed")
            general(f.get());
        if (kind != "mixed" && kind != "military") {
            scan(f.get(), partBarcode(1));
            scan(f.get(), partBarcode(2));
        } else if (kind == "military") {
            scan(f.get(), "M1");
        }
        const qsizetype listed = f->Rows.size();
        QVERIFY(listed > 0);
        pickItem(f.get());
        if (kind != "noTag")
            typeTag(f.get(), "123");
        // Changed after listing, so only the save's own re-read of the parts finds the difference,
        // and the box names the part's barcode.
        if (kind == "firstGone")
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET bill_gbn = '2' WHERE mp_seq1 = 1"));
        if (kind == "shipped")
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y' WHERE mp_seq1 = 2"));
        // Renamed after the form was filled, so only the save's TAG check fails. Both renames are
        // undone right after the save, before the checks that query these tables.
        if (kind == "tagCheckFailed")
            QVERIFY(ddl("ALTER TABLE plnt111 RENAME TO plnt111_gone"));
        // Without plnt1000 the history insert fails after the record and the retired parts were
        // written, and the zero counts below show that these are not kept either.
        if (kind == "historyFailed")
            QVERIFY(ddl("ALTER TABLE plnt1000 RENAME TO plnt1000_gone"));
        const QString total = f->edtWt->text();
        DialogScript::clearShown();

        save(f.get());
        if (kind == "tagCheckFailed")
            QVERIFY(ddl("ALTER TABLE plnt111_gone RENAME TO plnt111"));
        if (kind == "historyFailed")
            QVERIFY(ddl("ALTER TABLE plnt1000_gone RENAME TO plnt1000"));
        QCOMPARE(DialogScript::shown().size(), 1);
        const QStringList shown = DialogScript::shownLines();
        // Only the lines the row names are compared; a database box may carry more lines after
        // them.
        QCOMPARE(shown.mid(0, lines.size()), lines);
        QCOMPARE(station->errorSounds() + station->okSounds(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun IN ('19', '20')"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt1000"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE rmk <> ''"), 0);
        // Kept for another try.
        QCOMPARE(f->Rows.size(), listed);
        QCOMPARE(f->edtWt->text(), total);
        QCOMPARE(f->TagNo_Edit->text(), kind == "noTag" ? QString() : NewTag);
        QCOMPARE(f->ItemCd_Panel->toolTip(), QStringLiteral("310001"));
        QVERIFY(f->btnSavePrint->isEnabled());
    }

    // A conversion whose commit's answer was lost finds out by its new TAG record whether it was stored: stored, the
    // screen starts over as after a save; not stored, it says so and keeps the list, the TAG and the item, and the
    // next press converts.
    void aConversionWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aConversionWhoseAnswerWasLost()
    {
        // The macro's row decides whether the lost commit actually landed; the test first takes
        // the landed and unlanded paths, then expects the same end state.
        KALVOR_LOST_ANSWER(lost, station->db());
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 2, .weight = "3.5"});
        auto f = open();
        general(f.get());
        scan(f.get(), partBarcode(1));
        scan(f.get(), partBarcode(2));
        pickItem(f.get());
        typeTag(f.get(), "123");
        DialogScript::clearShown();
        // Armed just before the save, so the commit of this conversion is the one whose answer
        // goes missing.
        lost.arm();
        save(f.get());
        QVERIFY(lost.happened());
        // Not landed: box [0007] with the not-saved text, nothing written, list and TAG kept; the
        // second press stores the conversion and shows no box.
        if (!lost.landed()) {
            QCOMPARE(DialogScript::shownLines(), (QStringList{DbErrorLine("0007"), Db::notSavedText()}));
            nothingWritten();
            QCOMPARE(f->Rows.size(), 2);
            QCOMPARE(f->TagNo_Edit->text(), NewTag);
            DialogScript::clearShown();
            save(f.get());
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Either way there is exactly one new record, with sequence 3 (the parts' 1 and 2 plus
        // one), two retired parts and two history rows.
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, bar_gubun FROM plnt110 WHERE barcode = '" + NewTag + "'"),
                 QStringList{"3|20"});
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '19'"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt1000"), 2);
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(f->TagNo_Edit->text(), QString());
    }

    // The station's server session ended while it sat with a filled list (the save reads the next sequence first):
    // the conversion is stored once with no error shown; when the server does not take the station back yet, nothing
    // is written and the station says why, keeping the list, and the next press converts once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        // The macro's row decides whether the server takes the station back when the save
        // reconnects.
        KALVOR_ENDED_SESSION(ended, station->db());
        addPart({.seq1 = 1, .weight = "10.25"});
        addPart({.seq1 = 2, .weight = "3.5"});
        auto f = open();
        general(f.get());
        scan(f.get(), partBarcode(1));
        scan(f.get(), partBarcode(2));
        pickItem(f.get());
        typeTag(f.get(), "123");
        DialogScript::clearShown();
        QString err;
        // The session ends after the list is filled, so the save's first read of the next sequence
        // meets the ended session.
        QVERIFY2(ended.end(&err), qPrintable(err));
        save(f.get());
        // The server did not take the station back: some box explains it, nothing is written and
        // list and TAG are kept, so a second press converts.
        if (!ended.serverBack()) {
            QVERIFY(!DialogScript::shownLines().isEmpty());
            nothingWritten();
            QCOMPARE(f->Rows.size(), 2);
            QCOMPARE(f->TagNo_Edit->text(), NewTag);
            DialogScript::clearShown();
            save(f.get());
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Sequence 3 again, whichever way, so nothing was stored twice.
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, bar_gubun FROM plnt110 WHERE barcode = '" + NewTag + "'"),
                 QStringList{"3|20"});
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '19'"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt1000"), 2);
        QCOMPARE(f->Rows.size(), 0);
    }

    // A registration of the rib station whose commit's answer was lost finds out by its stock row whether it was
    // stored; not stored, the same TAG registers at the next reading.
    void aRibRegistrationWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aRibRegistrationWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, station->db());
        // The converted record is seeded directly under NewTag, with kind "20", open and of 13.75,
        // so the registration has something to take in.
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, item_cd, barcode, pum_cd, grade,"
            " qty_item, ice_cd, class_cd, bar_gubun, work_yn) VALUES ('1859', :ymd, 7, 1, 6, '1', '310001', :t, '01',"
            " '11', 13.75, '1', 'LOT2611300001', '20', 'N')",
            {{"ymd", PartYmd}, {"t", NewTag}}));
        const CutTagContext ctx = ribTagContext();
        lost.arm();
        // The call itself must notice whether its lost commit stored the stock row.
        TagRegistration r = RegisterCutTag(Db::connection(), ctx, NewTag);
        QVERIFY(lost.happened());
        // Not stored: the call reports DbError with the not-saved text, no stock row exists and
        // the record is still open, so a second call with the same TAG must register it.
        if (!lost.landed()) {
            QVERIFY(r.status == TagRegistration::DbError);
            QCOMPARE(r.line2, Db::notSavedText());
            QCOMPARE(count("SELECT COUNT(*) FROM plnt111"), 0);
            QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt110"), QStringList{"N"});
            r = RegisterCutTag(Db::connection(), ctx, NewTag);
        }
        QVERIFY2(r.status == TagRegistration::Registered, qPrintable(r.line1 + " / " + r.line2));
        // Only one stock row, numbered 1, proves that the retry did not store it a second time.
        QCOMPARE(TestSupport::rows("SELECT in_no, barcode, qty_use FROM plnt111"), QStringList{"1|" + NewTag + "|13.75"});
        QCOMPARE(TestSupport::rows("SELECT work_yn, rmk FROM plnt110"), QStringList{"Y|군납갈비세절"});
    }

    // A save with an empty list writes nothing and starts the screen over.
    void emptyListSavesNothing()
    {
        auto f = open();
        general(f.get());
        pickItem(f.get());
        typeTag(f.get(), "123");
        save(f.get());
        // The two boxes are the pick list and the keypad, so the save itself showed none.
        QVERIFY2(DialogScript::shown().size() == 2, qPrintable(DialogScript::shownLines().join(" / ")));  // list, keypad
        nothingWritten();
        QCOMPARE(f->TagNo_Edit->text(), QString());
        QVERIFY(!f->btnSavePrint->isEnabled());
    }

    // Nine typed characters are refused and empty the TAG field; eight are completed.
    void keypadTagNumber()
    {
        auto f = open();
        // Eight digits get one leading zero and the coop code: "1859" + "0" + "12345678" gives 13
        // characters.
        typeTag(f.get(), "12345678");
        QCOMPARE(f->TagNo_Edit->text(), QStringLiteral("1859012345678"));
        // The refusal clears the TAG field that the previous typing had filled.
        typeTag(f.get(), "123456789");
        QCOMPARE(f->TagNo_Edit->text(), QString());
    }

    // The tag reader puts a read TAG number into the TAG field; closing the screen closes the port.
    void tagReader()
    {
        TestSupport::PtyPair pty;
        QVERIFY2(pty.ok(), qPrintable(pty.error()));
        // Maps COM1 to the program end of the pseudo-terminal and names it as the RFID port, so
        // the form opens that end.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"),
                               "[DEVICES]\nCOM1=" + pty.programEnd().toUtf8() + "\n[RFID ComPort]\nPort=COM1\n");
        // The reader is used only when RfidUse is "Y"; RfidLevel goes into the start sequence the
        // form writes.
        RfidUse = "Y";
        RfidLevel = "10";
        auto f = open();
        // A failed open shows a box, so its lines are the message when the port is not connected.
        QVERIFY2(f->ComPortTAG->Connected(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The form must write exactly these bytes when it opens; reading that many from the other
        // end checks both content and order.
        const QByteArray start = ">x c 1\r>x b 1\r>x p 10\r>e\r";
        QCOMPARE(pty.read(start.size()), start);
        // A reading line sent from the device end; the form puts the TAG it carries into the
        // field.
        QVERIFY(pty.write(">1T3800" + NewTag.toLatin1().toHex() + "\r\n"));
        // Polls, because the port is read through the event loop after data arrives.
        QTRY_COMPARE(f->TagNo_Edit->text(), NewTag);
        f->close();
        // close() does not delete the form here, so the port's state can still be checked after
        // closing.
        QVERIFY(!f->ComPortTAG->Connected());
        QVERIFY(DialogScript::shown().isEmpty());  // no closing question
    }

    // Two stations converting at once on a shared database: the same parts are converted once, one TAG is given
    // once, and conversions of other parts get numbers of their own.
    void twoStationsAtOnce_data()
    {
        QTest::addColumn<bool>("sameParts");
        QTest::addColumn<bool>("sameTag");
        QTest::addColumn<int>("saved");
        QTest::newRow("same parts") << true << false << 1;
        QTest::newRow("same TAG") << false << true << 1;
        QTest::newRow("other parts, other TAG") << false << false << 2;
    }
    void twoStationsAtOnce()
    {
        QFETCH_GLOBAL(QString, engine);
        // Only PostgreSQL lets a second connection work on the same data at the same time, so
        // other engines skip the test.
        if (engine != QLatin1String("postgres"))
            QSKIP("stations share a database on PostgreSQL");
        QFETCH(bool, sameParts);
        QFETCH(bool, sameTag);
        QFETCH(int, saved);
        // Four parts let the two stations take either the same pair 1 and 2 or the separate pairs
        // 1, 2 and 3, 4.
        for (int s = 1; s <= 4; ++s)
            addPart({.seq1 = s, .weight = "2.5"});
        // Builds what the form would hand to SaveConversion: the station's fields, item 310001 of
        // group kind 1, and the rows the general lookup returns for two consecutive parts.
        auto input = [](int firstSeq, const QString &tag) {
            ConversionInput in;
            in.coop = "1859";
            in.userId = "1001";
            in.workLine = "12";
            in.workYmd = Today;
            in.tag = tag;
            in.itemCd = "310001";
            in.groupKind = "1";
            for (int s : {firstSeq, firstSeq + 1})
                in.rows << LookupGeneralPart(Db::connection(), "1859", partBarcode(s)).row;
            return in;
        };
        const ConversionInput a = input(1, NewTag);
        const ConversionInput b = input(sameParts ? 1 : 3, sameTag ? NewTag : QStringLiteral("1859000000124"));
        // Five rounds give the two threads several chances to interleave differently on the same
        // data.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(TestSupport::exec("DELETE FROM plnt1000"));
            QVERIFY(TestSupport::exec("DELETE FROM plnt110 WHERE bar_gubun = '20'"));
            // Puts every retired part back to kind "02" with an empty remark, so each round starts
            // from unconverted parts.
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET bar_gubun = '02', rmk = ''"));
            // Each round gets a new connection name, so a connection left from the previous round
            // is never reused.
            QSqlDatabase second = station->db().openSecond(QStringLiteral("station%1").arg(round));
            ConversionOutcome ra, rb;
            // The other station saves on its own connection in a thread, while the main connection
            // saves at the same time.
            std::thread other([&] { rb = SaveConversion(second, b); });
            ra = SaveConversion(Db::connection(), a);
            other.join();
            // Same parts or same TAG allow one save; other parts with other TAGs allow both, with
            // two retired parts and two history rows each.
            QCOMPARE(int(ra.status == ConversionOutcome::Saved) + int(rb.status == ConversionOutcome::Saved), saved);
            QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '20'"), saved);
            QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '19'"), 2 * saved);
            // Both saved gives recall numbers 1 to 4 without a gap or repeat, so each history row
            // gets a number of its own.
            QCOMPARE(TestSupport::rows("SELECT recall_no FROM plnt1000 ORDER BY recall_no"),
                     (saved == 2 ? QStringList{"1", "2", "3", "4"} : QStringList{"1", "2"}));
            // Every stored record has its own sequence; two saves that read the same largest
            // number would share one.
            QCOMPARE(count("SELECT COUNT(DISTINCT mp_seq1) FROM plnt110 WHERE bar_gubun = '20'"), saved);
        }
    }
};

// Creates the application the widgets need and runs every test once per engine row.
QTEST_MAIN(TestNewDataTrans)
#include "tst_newdatatrans.moc"
