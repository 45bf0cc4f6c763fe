// Imported purchase receiving driven through its widgets on both engines: a distribution number and its GS1-128
// cartons typed into the fields as a scanner sends them, the refusals, removal, the keypad weight, the open lot
// brought back, the TAG issue, saves whose answer was lost, the TAG list with its cancel and its export.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "app/MainF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ExcelOut.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "common/TouchPanel.h"
#include "cutting/Soldier_Piece_Import.h"
#include "platform/Database.h"
#include "platform/Sound.h"
#include "platform/Spreadsheet.h"
#include "purchase/OutBuyForm_Import.h"

#include <QCheckBox>
#include <QDialog>
#include <QSignalSpy>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;
using TestSupport::clickRow;
using TestSupport::lastLines;

namespace {
// Drives the imported-purchase receiving form through its widgets on each database engine, using
// 48-character carton codes built by carton() and checking grids, totals, dialogs, sounds and the
// plnt106, plnt110 and plnt111 rows after each step. Every slot runs once per engine row: init
// builds a fresh Station on a temporary program folder, and cleanup tears it down and, on
// Postgres, undoes the trigger from failWrites and the table rename from issueRefusals. The
// helpers open(), lot(), scan() and issue() stand for the operator's actions, so a case reads as
// lot, scans, then TAG issue; the refusal cases show the form holds to that order. DialogScript
// queues answers to questions in advance and records every dialog shown.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
// TAG number used by most issues; issueTag shows that answering 7 on the Panel13 keypad fills
// TagNo_Edit with exactly this value.
const QString Tag = QStringLiteral("1859000000007");
// Two distribution numbers: Lot opens each case, and Lot2 is the next lot, opened after a TAG
// issue or typed while Lot is still open.
const QString Lot = QStringLiteral("KR2026120512345");
const QString Lot2 = QStringLiteral("KR2026120599999");

// A 48-character carton text: country at 4-5, item at 11, weight digits at 21, date at 29, serial at 35.
QString carton(const QString &nation, const QString &digits, int serial, const QString &item = QStringLiteral("A1234"),
               const QString &date = QStringLiteral("261130"))
{
    // Pieces are "010" (3), nation (2), "12345" (5), item (5), "31020" (5), digits (6), "13" (2),
    // date (6) and the serial zero-padded to 14, so serial 7 ends in "00000000000007". With an
    // empty date the text is 42 long, and left(28) then stops right after "13", leaving out both
    // date and serial.
    return QStringLiteral("010") + nation + QStringLiteral("12345") + item + QStringLiteral("31020") + digits +
           QStringLiteral("13") + date + QStringLiteral("%1").arg(serial, 14, 10, QLatin1Char('0'));
}
// Australian carton (nation 93) with the default item and date; its weight digits are read with
// divisor 10, so "000255" becomes 25.5 kg.
QString au(const QString &digits, int serial) { return carton(QStringLiteral("93"), digits, serial); }

// Makes every INSERT or UPDATE of the table fail until cleanup.
void failWrites(const QString &event, const QString &table)
{
    // Uses the same connection the tests query, so the trigger applies to the database the form
    // writes to.
    QSqlQuery q(Db::connection());
    // Postgres needs a trigger function plus a trigger that calls it, while SQLite puts
    // RAISE(ABORT) in the trigger body. Both triggers are named test_refuse, the name that cleanup
    // and failedWritesChangeNothing drop, and "refused by test" is the text the error dialog must
    // show. A failing QVERIFY here returns only from this helper; the caller goes on with the test
    // already marked failed.
    if (Db::isPostgres()) {
        QVERIFY(q.exec("CREATE OR REPLACE FUNCTION test_refuse() RETURNS trigger AS $$ BEGIN"
                       " RAISE EXCEPTION 'refused by test'; END $$ LANGUAGE plpgsql"));
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION"
                                      " test_refuse()").arg(event, table)));
    } else {
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE %1 ON %2 BEGIN"
                                      " SELECT RAISE(ABORT, 'refused by test'); END").arg(event, table)));
    }
}
}

// One instance serves every slot. dir lives for the whole run, while station and sheets are
// rebuilt by init and dropped by cleanup.
class TestOutBuyFormImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Station> station;
    // Temporary program folder. init points the program at it, so a Kalvor.ini written here (see
    // layoutWithoutDivisor) is the one the form reads, and CaughtSheets is given the same path.
    QTemporaryDir dir;
    // Collects the spreadsheets the form opens; exportTagList reads back sheets->opened.
    std::unique_ptr<TestSupport::CaughtSheets> sheets;

    // Each call makes an independent form, so a case may hold several at once (openLotComesBack
    // holds three). WA_DeleteOnClose is off so that closing never deletes a form the unique_ptr
    // still owns. The form is shown so that focus, visibility and click checks act on a real
    // window.
    std::unique_ptr<TfrmOutBuyForm_Import> open()
    {
        auto f = std::make_unique<TfrmOutBuyForm_Import>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        return f;
    }
    // Types into the distribution-number field as a scanner would; this is what opens a lot or
    // brings back the open one.
    static void lot(TfrmOutBuyForm_Import *f, const QString &no) { ScanEntry::type(f->Import_Distribution_No, no); }
    // Types a carton code into the barcode field, where the form handles it as one scan.
    static void scan(TfrmOutBuyForm_Import *f, const QString &code) { ScanEntry::type(f->edtBarcd, code); }
    static int count(const QString &sql) { return TestSupport::scalar(sql).toInt(); }
    // Sets the TAG number directly and presses save/print; an empty string triggers the
    // missing-TAG refusal.
    static void issue(TfrmOutBuyForm_Import *f, const QString &tag)
    {
        f->TagNo_Edit->setText(tag);
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
    }

private Q_SLOTS:
    // Adds one global data row per database engine; init reads it with QFETCH_GLOBAL, so every
    // slot runs on each engine.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // Points the program at dir before the Station is built for the fetched engine with "20". A
    // Station that fails to start stops the slot with its error text. RfidUse is forced to "N" for
    // every case, and each slot gets a fresh CaughtSheets with no opened sheets.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        TestSupport::useProgramFolder(dir.path());
        station = std::make_unique<TestSupport::Station>(engine, "20");
        QVERIFY2(station->ok(), qPrintable(station->error()));
        RfidUse = "N";
        sheets = std::make_unique<TestSupport::CaughtSheets>(dir.path());
    }
    // Drops the caught sheets, then the main form, and only after that the Station they depend on.
    void cleanup()
    {
        sheets.reset();
        station->closeMainForm();
        // On Postgres, a trigger left by failWrites or the plnt111 rename left by the checkfails
        // row of issueRefusals would otherwise reach the next slot. IF EXISTS makes both
        // statements do nothing when the slot created neither.
        if (Db::isPostgres()) {  // the database is kept between tests
            QSqlQuery(Db::connection()).exec("DROP TRIGGER IF EXISTS test_refuse ON plnt106");
            QSqlQuery(Db::connection()).exec("ALTER TABLE IF EXISTS plnt111_gone RENAME TO plnt111");
        }
        station.reset();
    }

    // The screen fits a 1024x768 station inside the main form, with touch-sized controls.
    void fitsTheStation()
    {
        auto f = open();
        // Leaves room inside a 1024x768 station for the main form around the screen; on failure
        // the message shows the actual size hint.
        QVERIFY2(f->minimumSizeHint().width() <= 1000 && f->minimumSizeHint().height() <= 640,
                 qPrintable(QStringLiteral("%1x%2").arg(f->minimumSizeHint().width()).arg(f->minimumSizeHint().height())));
        // 44 pixels is the touch height each of these four controls must reach.
        for (QWidget *w : {static_cast<QWidget *>(f->btnTag_Insert), static_cast<QWidget *>(f->Panel17),
                           static_cast<QWidget *>(f->edtBarcd), static_cast<QWidget *>(f->SpeedButton7)})
            QVERIFY(w->height() >= 44);
    }

    // --- Cartons -------------------------------------------------------------------------------------------

    void scanCartonsIntoALot()
    {
        auto f = open();
        // Focus is only required when the window is active, since an offscreen run may never
        // activate it.
        QVERIFY(f->Import_Distribution_No->hasFocus() || !f->isActiveWindow());
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        lot(f.get(), Lot);
        QCOMPARE(f->Import_Distribution_No->text(), Lot);
        // The distribution number gives one ok sound and each stored carton adds one more, so
        // three scans bring the count to 4.
        QCOMPARE(station->okSounds(), 1);
        scan(f.get(), au("012345", 1));                         // 1234.5 kg by the Australian divisor 10
        scan(f.get(), au("000255", 2));                         // 25.5 kg
        // The surrounding spaces are trimmed, and the trimmed 28-character code is what gets
        // stored as barcode. With no date in the code, pack_ymd becomes the work date as yyMMdd
        // (Today.mid(2)). Divisor 10 turns "000100" into 10.00 kg.
        scan(f.get(), "  " + carton("93", "000100", 3, "B5555", "").left(28) + " ");  // no date: the work date
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(station->okSounds(), 4);
        // Each grid keeps a trailing empty row, hence the final "".
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_BuyNo), (QStringList{"1", "2", "3", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_Weight),
                 (QStringList{"1234.50", "25.50", "10.00", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_Origin), (QStringList{"호주", "호주", "호주", ""}));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        // 1234.5 + 25.5 + 10.0 = 1270.00.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("1270.00"));
        // The last stored carton becomes the current row.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QVERIFY(f->btnTag_Insert->isEnabled());
        QCOMPARE(f->edtBarcd->text(), QString());
        // Every carton row carries the lot in class_cd, nation 93, bill_gbn and save_gubun 1,
        // work_no 1 and user_id 1001, and has no tag_no yet.
        QCOMPARE(TestSupport::rows("SELECT buy_ymd, buy_no, bill_gbn, save_gubun, item_cd, pack_ymd, tag_no, weg_item,"
                                   " class_cd, nation, trans_yn, rmk, work_no, user_id FROM plnt106 ORDER BY buy_no"),
                 (QStringList{Today + "|1|1|1|A1234|261130||1234.5|" + Lot + "|93|N||1|1001",
                              Today + "|2|1|1|A1234|261130||25.5|" + Lot + "|93|N||1|1001",
                              Today + "|3|1|1|B5555|" + Today.mid(2) + "||10|" + Lot + "|93|N||1|1001"}));
        QCOMPARE(TestSupport::scalar("SELECT barcode FROM plnt106 WHERE buy_no = 3").toString(),
                 carton("93", "000100", 3, "B5555", "").left(28));
        // work_dt is filled on every stored row.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106 WHERE work_dt IS NULL"), 0);

        // A New Zealand lot of the next work number, read with divisor 100.
        issue(f.get(), Tag);
        // After a TAG issue, the next lot gets work number 2. buy_no keeps counting across lots,
        // so this carton is number 4.
        lot(f.get(), Lot2);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("2"));
        // Divisor 100 for nation 94: "012345" becomes 123.45 kg.
        scan(f.get(), carton("94", "012345", 9));
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_Weight), (QStringList{"123.45", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_Origin), (QStringList{"뉴질랜드", ""}));
        QCOMPARE(TestSupport::rows("SELECT buy_no, work_no, nation FROM plnt106 WHERE class_cd = '" + Lot2 + "'"),
                 (QStringList{"4|2|94"}));
    }

    // Each row gives the distribution number typed before the refused scan (empty means none), the
    // code to scan and the expected dialog lines. The tagged row reuses serial 7, which
    // scanRefusals first stores under OTHERLOT and issues on its own TAG, so the duplicate check
    // reaches across lots and past a TAG issue.
    void scanRefusals_data()
    {
        QTest::addColumn<QString>("distribution");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no distribution number") << "" << au("000100", 5) << QStringList{"수입유통식별번호를 스캔하십시오.", ""};
        QTest::newRow("read before") << Lot << au("000100", 1) << QStringList{"이미 읽어들인 자료입니다.", "확인 바랍니다."};
        QTest::newRow("read before under another lot, tagged")
            << Lot << au("000100", 7) << QStringList{"이미 읽어들인 자료입니다.", "확인 바랍니다."};
        QTest::newRow("another country")
            << Lot << carton("94", "000100", 5)
            << QStringList{"처음[호주] 이고 지금 자료는 [뉴질랜드] 입니다.", "확인 바랍니다."};
    }
    // Setup always stores serial 7 under OTHERLOT, issues it on a separate TAG and clears the lot
    // field. When the row has a distribution number, setup then opens that lot and stores serial
    // 1, an Australian first carton for the country row to compare against. The refused scan must
    // show exactly one dialog, add one error sound and store nothing.
    void scanRefusals()
    {
        QFETCH(QString, distribution);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        auto f = open();
        lot(f.get(), "OTHERLOT");
        scan(f.get(), au("000100", 7));
        issue(f.get(), "1859000000099");
        f->Import_Distribution_No->clear();
        if (!distribution.isEmpty()) {
            lot(f.get(), distribution);
            scan(f.get(), au("000100", 1));
        }
        DialogScript::clearShown();
        const int sounds = station->errorSounds();
        const int stored = count("SELECT COUNT(*) FROM plnt106");
        scan(f.get(), code);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(lastLines(), lines);
        QCOMPARE(station->errorSounds(), sounds + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106"), stored);
        // The count is 1 when the lot's serial 1 carton was stored, and 0 when no lot was opened.
        QCOMPARE(f->edtCnt->text(), QString::number(distribution.isEmpty() ? 0 : 1));
    }

    // A layout whose divisor is 0 refuses its country's cartons with a message; nothing is stored.
    void layoutWithoutDivisor()
    {
        // The [수입육-호주] section overrides only the Australian divisor and sets it to 0; the form
        // refuses the carton before storing anything.
        TestSupport::writeFile(dir.filePath("Kalvor.ini"), "[수입육-호주]\nweg_div=0\n");
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("012345", 1));
        QCOMPARE(DialogScript::shown().size(), 1);
        QVERIFY(lastLines().value(0).contains("weg_div"));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106"), 0);
        scan(f.get(), carton("94", "012345", 2));  // New Zealand keeps its default
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_Weight), (QStringList{"123.45", ""}));
    }

    // Removal by delete scan (with its question) or by 등록취소; a removed carton can be scanned again.
    void removeCartons()
    {
        auto f = open();
        lot(f.get(), Lot);
        for (int i = 1; i <= 3; ++i)
            scan(f.get(), au("000" + QString::number(i) + "00", i));  // 10, 20, 30 kg
        // The total of 60.00 is compared with the leading spaces the field holds.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  60.00"));
        // With Imsi_In_Chk set, scanning a stored carton asks whether to delete it: answer 2 keeps
        // it, answer 1 removes it.
        f->Imsi_In_Chk->setChecked(true);
        DialogScript::answer("2");
        scan(f.get(), au("000200", 2));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        DialogScript::answer("1");
        scan(f.get(), au("000200", 2));
        QCOMPARE(lastLines().value(0), QStringLiteral("삭제하시겠습니까 ?"));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("2"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  40.00"));
        // Removal keeps the row: bill_gbn becomes 2 and mod_id records 1001, while the kept rows
        // have no mod_id.
        QCOMPARE(TestSupport::rows("SELECT buy_no, bill_gbn, mod_id FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1|1|", "2|2|1001", "3|1|"}));
        DialogScript::clearShown();
        // In delete mode, a carton that was never read is refused rather than stored.
        scan(f.get(), au("009999", 9));
        QCOMPARE(lastLines(), (QStringList{"읽지 않은 자료입니다.", ""}));

        f->Imsi_In_Chk->setChecked(false);
        // Row 0 is carton 1, since carton 2 is already gone. 등록취소 removes it, leaving only carton
        // 3 and its 30 kg.
        clickRow(f->Rgrd, 0);
        QVERIFY(f->InsertCancel->isEnabled());
        QTest::mouseClick(f->InsertCancel, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, 0), (QStringList{au("000300", 3), ""}));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  30.00"));
        // Row 1 is now the trailing empty row, and selecting it disables 등록취소.
        clickRow(f->Rgrd, 1);
        QVERIFY(!f->InsertCancel->isEnabled());

        scan(f.get(), au("000200", 2));  // removed: read again as a new carton
        QCOMPARE(f->edtCnt->text(), QStringLiteral("2"));
        // buy_no is never reused: the new row is 4, after rows 1 to 3.
        QCOMPARE(TestSupport::scalar("SELECT MAX(buy_no) FROM plnt106").toInt(), 4);
    }

    // The list, count and total follow only what the database took.
    void failedWritesChangeNothing()
    {
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("000100", 1));
        // A refused UPDATE makes the delete scan fail with dialog code 0001 and the database text,
        // and the carton stays in both the count and the grid.
        failWrites("UPDATE", "plnt106");
        DialogScript::answer("1");
        f->Imsi_In_Chk->setChecked(true);
        scan(f.get(), au("000100", 1));
        QCOMPARE(lastLines().value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0001]"));
        QVERIFY(lastLines().value(1).contains("refused by test"));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("1"));
        QCOMPARE(column(f->Rgrd, 0), (QStringList{au("000100", 1), ""}));
        // SQLite's DROP TRIGGER takes no table name, while Postgres needs ON plnt106.
        QSqlQuery(Db::connection()).exec("DROP TRIGGER test_refuse" + QString(Db::isPostgres() ? " ON plnt106" : ""));

        // A refused INSERT on a new scan shows the same code and adds one error sound; count,
        // total and row count stay at carton 1 and its 10 kg.
        failWrites("INSERT", "plnt106");
        f->Imsi_In_Chk->setChecked(false);
        const int sounds = station->errorSounds();
        scan(f.get(), au("000200", 2));
        QCOMPARE(lastLines().value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0001]"));
        QCOMPARE(station->errorSounds(), sounds + 1);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("1"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  10.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106"), 1);
    }

    // Only one lot is open per date: another number brings it back; so do a restart and "TAG미발행자료".
    void openLotComesBack()
    {
        {
            // The inner scope destroys this form after two stored cartons and no TAG, as if the
            // screen had been closed.
            auto f = open();
            lot(f.get(), Lot);
            scan(f.get(), au("000100", 1));
            scan(f.get(), au("000200", 2));
        }
        // A new form starts with an empty list even though the lot is still open in plnt106.
        auto f = open();
        QCOMPARE(f->Cartons.size(), 0);
        QVERIFY(!f->btnTag_Insert->isEnabled());
        // Typing another number is refused and the open lot is reloaded: Lot, both cartons, 10 +
        // 20 = 30 kg and work number 1.
        lot(f.get(), Lot2);
        QCOMPARE(lastLines(), (QStringList{"아직 처리하지 않은 수입유통식별 번호가 있습니다.", "TAG발행 후에 처리하여 주십시오."}));
        QCOMPARE(f->Import_Distribution_No->text(), Lot);
        QCOMPARE(column(f->Rgrd, 0), (QStringList{au("000100", 1), au("000200", 2), ""}));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("  30.00"));
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        QVERIFY(f->btnTag_Insert->isEnabled());

        // A second form loads the same open lot through SpeedButton4 and puts focus on the barcode
        // field.
        auto g = open();
        QTest::mouseClick(g->SpeedButton4, Qt::LeftButton);
        QCOMPARE(g->Import_Distribution_No->text(), Lot);
        QCOMPARE(g->Cartons.size(), 2);
        QVERIFY(g->edtBarcd->hasFocus() || !g->isActiveWindow());
        // The purchase list opens only with an empty carton list.
        QSignalSpy asked(g.get(), &TfrmOutBuyForm_Import::openScreen);
        // btnDataRead refuses while cartons are listed and emits no openScreen.
        QTest::mouseClick(g->btnDataRead, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("스캔한 자료가 없는 상태에서만 사용이 가능합니다."));
        QCOMPARE(asked.size(), 0);
        // h starts with an empty list. The spy is created after h's first press, so it records
        // only the second press, whose first argument names DataRead_Import.
        auto h = open();
        QTest::mouseClick(h->btnDataRead, Qt::LeftButton);
        QSignalSpy asked2(h.get(), &TfrmOutBuyForm_Import::openScreen);
        QTest::mouseClick(h->btnDataRead, Qt::LeftButton);
        QCOMPARE(asked2.value(0).value(0).toString(), QStringLiteral("DataRead_Import"));
    }

    // A keypad weight makes a carton of the selected one; its weight is stored as typed (not read back through
    // the Australian divisor), and the next scan reads its own weight again.
    void keypadWeight()
    {
        auto f = open();
        lot(f.get(), Lot);
        // Serial 42 gives the scanned carton that the keypad cartons copy.
        const QString first = au("012345", 42);
        scan(f.get(), first);
        DialogScript::clearShown();
        // Panel17 asks for a weight and makes a new carton from the selected row (the scanned
        // carton) with that weight; no error sound follows.
        DialogScript::answer("12.34");
        QTest::mouseClick(f->Panel17, Qt::LeftButton);
        QCOMPARE(f->Cartons.size(), 2);
        QCOMPARE(station->errorSounds(), 0);
        // Characters 42-48 of the first carton hold 0000042: the running number is 43.
        const QString manual = first.left(20) + "001234" + first.mid(26, 15);
        QCOMPARE(f->Cartons[1].barcode.left(26), manual.left(26));
        QCOMPARE(f->Cartons[1].weight.toString(2), QStringLiteral("12.34"));
        // The keypad weight panel is empty again once the carton is made.
        QCOMPARE(f->Wet_Panel->text(), QString());
        // rmk marks keypad rows with 임의중량, while scanned rows leave it empty.
        QCOMPARE(TestSupport::rows("SELECT weg_item, rmk FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1234.5|", "12.34|임의중량"}));
        // The running number grows with each keypad carton of the lot.
        QCOMPARE(f->Cartons[1].barcode, manual + "43");
        // Selecting the scanned carton again makes the next keypad carton end in 44.
        clickRow(f->Rgrd, 0);
        DialogScript::answer("12.34");
        QTest::mouseClick(f->Panel17, Qt::LeftButton);
        QCOMPARE(f->Cartons.size(), 3);
        QCOMPARE(f->Cartons[2].barcode, manual + "44");

        // A later scan goes back to the code's own weight, 500 / 10 = 50.00, and stores no rmk.
        scan(f.get(), au("000500", 50));
        QCOMPARE(f->Cartons.last().weight.toString(2), QStringLiteral("50.00"));
        QCOMPARE(TestSupport::scalar("SELECT rmk FROM plnt106 WHERE buy_no = 4").toString(), QString());
        // 1234.5 + 12.34 + 12.34 + 50 = 1309.18.
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("1309.18"));
    }

    // A keypad weight to the gram is cut to 0.01 kg, never rounded up: the carton code and the stored weight agree.
    void keypadWeightIsCut()
    {
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("012345", 42));
        // 5.299 kg becomes 529 hundredths, so the code digits read 000529 and the exact weight is
        // 5.29, not 5.30.
        DialogScript::answer("5.299");
        QTest::mouseClick(f->Panel17, Qt::LeftButton);
        QCOMPARE(f->Cartons.size(), 2);
        QCOMPARE(f->Cartons[1].barcode.mid(20, 6), QStringLiteral("000529"));
        QCOMPARE(f->Cartons[1].weight.toExactString(), QStringLiteral("5.29"));
        QCOMPARE(TestSupport::rows("SELECT weg_item, rmk FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1234.5|", "5.29|임의중량"}));
    }

    // --- TAG issue -------------------------------------------------------------------------------------------

    void issueTag()
    {
        // WorkLine 21 appears as both work_line and bar_gubun in the plnt110 row.
        WorkLine = "21";
        auto f = open();
        lot(f.get(), Lot);
        // 10.5 + 20.2 kg gives the TAG's qty_item of 30.7.
        scan(f.get(), au("000105", 1));
        scan(f.get(), au("000202", 2));
        DialogScript::answer("7");
        // Panel13 asks for a number, and the answer 7 fills TagNo_Edit with the full Tag value.
        QTest::mouseClick(f->Panel13, Qt::LeftButton);
        QCOMPARE(f->TagNo_Edit->text(), Tag);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // One plnt110 row per TAG: mp_no 5000 and mp_seq 1, pum_cd taken from the carton nation
        // 93, class_cd set to the lot, work_line and bar_gubun 21, and user_id 1001.
        QCOMPARE(TestSupport::rows(
                     "SELECT mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, work_line, meat_no,"
                     " pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun, bal_yn,"
                     " work_yn, trans_yn, rmk, user_id FROM plnt110 WHERE barcode = '" + Tag + "'"),
                 (QStringList{Today + "|5000|1|1|3|2|1|A1234|21|0|93||30.7|2|" + Today + "|0||" + Lot +
                              "|21|Y|N|N|외부매입(수입육)|1001"}));
        // Every carton of the lot receives the TAG number and mod_id.
        QCOMPARE(TestSupport::rows("SELECT buy_no, tag_no, mod_id FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1|" + Tag + "|1001", "2|" + Tag + "|1001"}));
        // After the issue, the carton list, count, total, TAG field and lot field all reset. The
        // TAG list then shows the new TAG with its origin, its weight 30.70 and work number 1.
        QCOMPARE(f->Cartons.size(), 0);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("0"));
        QCOMPARE(f->edtTotWt->text(), QStringLiteral("0.00"));
        QCOMPARE(f->TagNo_Edit->text(), QString());
        QCOMPARE(f->Import_Distribution_No->text(), QString());
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm_Import::T_Tag), (QStringList{Tag, ""}));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm_Import::T_Origin)->text(), QStringLiteral("호주"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm_Import::T_Qty)->text(), QStringLiteral("30.70"));
        QCOMPARE(f->Rgrd1->item(0, TfrmOutBuyForm_Import::T_WorkNo)->text(), QStringLiteral("1"));
        QCOMPARE(f->Total_Wet->text(), QStringLiteral("30.70"));

        // The next lot: the next running number and work number.
        lot(f.get(), Lot2);
        // New Zealand "001000" / 100 = 10.00 kg; this second TAG takes mp_seq 2 and pum_cd 94.
        scan(f.get(), carton("94", "001000", 3));
        issue(f.get(), "1859000000008");
        QCOMPARE(TestSupport::rows("SELECT mp_seq, pum_cd FROM plnt110 WHERE barcode = '1859000000008'"),
                 (QStringList{"2|94"}));
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm_Import::T_WorkNo), (QStringList{"1", "2", ""}));
    }

    // A carton scan and a TAG issue whose commit's answer was lost find out by their rows whether they were stored:
    // stored, the screen goes on as after a save; not stored, it says so and the same scan or press saves it.
    void savesWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    // Each row from addLostAnswerRows runs with lost bound to the station database. arm() makes
    // the next commit's answer go missing, happened() confirms that it did, and landed() tells
    // whether the commit took effect anyway.
    void savesWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, station->db());
        auto f = open();
        lot(f.get(), Lot);
        DialogScript::clearShown();
        lost.arm();
        scan(f.get(), au("000105", 1));
        QVERIFY(lost.happened());
        // If nothing was stored, the form shows code 0001 with Db::notSavedText() and leaves
        // plnt106 and the list empty. The same scan then saves the carton instead of being refused
        // as already read.
        if (!lost.landed()) {
            QCOMPARE(lastLines(), (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0001]", Db::notSavedText()}));
            QCOMPARE(count("SELECT COUNT(*) FROM plnt106"), 0);
            QCOMPARE(f->Cartons.size(), 0);
            DialogScript::clearShown();
            scan(f.get(), au("000105", 1));
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // Either way exactly one row exists, with buy_no 1.
        QCOMPARE(TestSupport::rows("SELECT buy_no, barcode FROM plnt106"), QStringList{"1|" + au("000105", 1)});
        QCOMPARE(column(f->Rgrd, TfrmOutBuyForm_Import::C_BuyNo), (QStringList{"1", ""}));

        lost.arm();
        issue(f.get(), Tag);
        QVERIFY(lost.happened());
        // If the issue was not stored, the form shows code 0007: there is no plnt110 row, and the
        // carton stays untagged and listed. Pressing again issues it.
        if (!lost.landed()) {
            QCOMPARE(lastLines(), (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(count("SELECT COUNT(*) FROM plnt110"), 0);
            QCOMPARE(TestSupport::rows("SELECT tag_no FROM plnt106"), QStringList{""});
            QCOMPARE(f->Cartons.size(), 1);
            DialogScript::clearShown();
            issue(f.get(), Tag);
        }
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // There is a single TAG row with mp_no 5000 and mp_seq 1, so the retry did not take a
        // second number.
        QCOMPARE(TestSupport::rows("SELECT mp_no, mp_seq, mp_seq1 FROM plnt110 WHERE barcode = '" + Tag + "'"),
                 QStringList{"5000|1|1"});
        QCOMPARE(TestSupport::rows("SELECT tag_no FROM plnt106"), QStringList{Tag});
        QCOMPARE(f->Cartons.size(), 0);
        QCOMPARE(column(f->Rgrd1, TfrmOutBuyForm_Import::T_Tag), (QStringList{Tag, ""}));
    }

    // setup selects the precondition. notag leaves the TAG field empty, and empty issues with no
    // carton scanned. record and stock seed an open plnt110 or plnt111 row with the same barcode.
    // checkfails hides plnt111 so that the TAG check query fails. tagAfter is what TagNo_Edit must
    // still hold after the refusal.
    void issueRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("tagAfter");
        QTest::newRow("no TAG") << "notag" << QStringList{"TAG를 발행하여 주십시오.", ""} << "";
        QTest::newRow("no carton") << "empty"
                                   << QStringList{"스캔한 자료가 없습니다.", "박스를 스캔한 후에 TAG를 발행하십시오."}
                                   << Tag;
        QTest::newRow("open TAG record") << "record"
                                         << QStringList{"사용하고 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."} << Tag;
        QTest::newRow("open input stock")
            << "stock" << QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."} << Tag;
        QTest::newRow("TAG check fails") << "checkfails"
                                         << QStringList{"plnt110 자료오류!! 전산실로 문의바랍니다! -- [0005]"} << Tag;
    }
    void issueRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, lines);
        QFETCH(QString, tagAfter);
        // work_yn 'N' keeps these seeded rows open, and an open row is what makes the TAG count as
        // in use.
        if (setup == "record")
            QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode,"
                                      " work_yn) VALUES ('1859', '20261101', 1, 1, 1, '1', :t, 'N')", {{"t", Tag}}));
        if (setup == "stock")
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, bill_gbn, barcode, work_yn)"
                                      " VALUES ('1859', '20261101', 1, 20, '1', :t, 'N')", {{"t", Tag}}));
        auto f = open();
        if (setup != "empty") {
            lot(f.get(), Lot);
            scan(f.get(), au("000100", 1));
        }
        // The table is renamed only after the carton scan, so only the TAG check meets the missing
        // table.
        if (setup == "checkfails")
            QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111 RENAME TO plnt111_gone"));
        DialogScript::clearShown();
        issue(f.get(), setup == "notag" ? QString() : Tag);
        // SQLite renames the table back at once; on Postgres, cleanup renames plnt111_gone back.
        if (setup == "checkfails" && !Db::isPostgres())
            QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt111_gone RENAME TO plnt111"));
        QCOMPARE(DialogScript::shown().size(), 1);
        // Only as many leading lines as the row gives are compared, so checkfails checks just its
        // first line.
        QCOMPARE(lastLines().mid(0, lines.size()), lines);
        // The bar_gubun filter leaves out the seeded record row, which has no bar_gubun; no case
        // may issue anything.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bar_gubun = '21'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106 WHERE tag_no <> ''"), 0);
        QCOMPARE(f->TagNo_Edit->text(), tagAfter);
        QCOMPARE(f->Cartons.size(), setup == "empty" ? 0 : 1);
    }

    // --- TAG list and cancel -----------------------------------------------------------------------------------

    void cancelBringsTheLotBack()
    {
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("000100", 1));
        scan(f.get(), au("000200", 2));
        issue(f.get(), Tag);
        // BuyCancel is enabled only while a real TAG row is selected; row 1 is the trailing empty
        // row.
        QVERIFY(!f->BuyCancel->isEnabled());
        clickRow(f->Rgrd1, 1);
        QVERIFY(!f->BuyCancel->isEnabled());
        clickRow(f->Rgrd1, 0);
        QVERIFY(f->BuyCancel->isEnabled());
        // Answer 2 to the cancel question keeps the purchase as it is.
        DialogScript::answer("2");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bill_gbn = '1'"), 1);

        // Answer 1 cancels. The plnt110 row gets bill_gbn 2 and mod_id, the cartons lose tag_no
        // but keep work_no 1, the TAG list empties and the lot reopens with both cartons.
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("매입을 취소하시겠습니까 ?"));
        QCOMPARE(TestSupport::rows("SELECT bill_gbn, mod_id FROM plnt110"), (QStringList{"2|1001"}));
        QCOMPARE(TestSupport::rows("SELECT buy_no, tag_no, work_no FROM plnt106 ORDER BY buy_no"),
                 (QStringList{"1||1", "2||1"}));
        QCOMPARE(column(f->Rgrd1, 0), (QStringList{""}));
        QCOMPARE(f->Total_Wet->text(), QStringLiteral("0.00"));
        QCOMPARE(f->Import_Distribution_No->text(), Lot);
        QCOMPARE(f->Cartons.size(), 2);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));

        // The lot takes a new TAG (the cancelled number is free again).
        issue(f.get(), Tag);
        // The cancelled row has bill_gbn 2, so it does not block the same number from being issued
        // again.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt110 WHERE bill_gbn = '1' AND barcode = '" + Tag + "'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106 WHERE tag_no = '" + Tag + "'"), 2);
    }

    // A TAG taken in as input stock is not cancelled; a reused TAG number's cancel leaves the earlier lot alone.
    void cancelRefusedOrLimited()
    {
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("000100", 1));
        issue(f.get(), Tag);
        // A cutting station took it in and used the stock up.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y', rmk = '군납세절' WHERE barcode = :t", {{"t", Tag}}));
        // The list is reloaded from the database so that it sees the changed row; the refusal
        // quotes rmk.
        f->LoadImportTagList();
        clickRow(f->Rgrd1, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"이미 사용한 TAG입니다.", "[군납세절] 용으로 사용했습니다."}));
        QCOMPARE(TestSupport::rows("SELECT bill_gbn FROM plnt110"), (QStringList{"1"}));
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106 WHERE tag_no = '" + Tag + "'"), 1);

        // The same TAG number on a second lot, then cancelled: only the second lot's cartons come back.
        lot(f.get(), Lot2);
        scan(f.get(), au("000200", 2));
        // The number can be issued again even though its first plnt110 row still has bill_gbn 1,
        // now that the row has work_yn 'Y'.
        issue(f.get(), Tag);
        QCOMPARE(f->TagRecords.size(), 2);
        // TagRecords is not ordered by lot, so the second lot's index is chosen by classCd.
        const int second = f->TagRecords[0].classCd == Lot2 ? 0 : 1;
        clickRow(f->Rgrd1, second);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        // Only Lot2's carton loses its tag_no; Lot's carton keeps it.
        QCOMPARE(TestSupport::rows("SELECT class_cd, tag_no FROM plnt106 ORDER BY buy_no"),
                 (QStringList{Lot + "|" + Tag, Lot2 + "|"}));
        QCOMPARE(f->Import_Distribution_No->text(), Lot2);
    }

    // The lot's TAG taken in by the imported cutting station as input stock; then it cannot be cancelled.
    void takenInByTheCuttingStation()
    {
        // Sets the WorkLine and TraceUse globals and seeds the plnt100 and plntitem rows before
        // the cutting form runs.
        WorkLine = "31";
        TraceUse = "Y";
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd, item_nm, grade,"
            " product, ice_cd, cnt_item, weg_item, class_cd, work_yn) VALUES"
            " ('1859', :d, 7, 1, '1', '04', '', '143142', '수입 우둔(중등)', '2', '02', '2', 4, 20, '', 'N')",
            {{"d", Today}}));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply) VALUES"
                                  " ('1', '143142', '우둔', '수입 우둔(중등)', 'Y')"));
        auto f = open();
        lot(f.get(), Lot);
        scan(f.get(), au("000125", 1));
        scan(f.get(), au("000200", 2));
        issue(f.get(), Tag);
        QCOMPARE(f->TagRecords.size(), 1);

        ScreenMode = 1;
        // This local station is the cutting form, and it hides the member station for the rest of
        // the slot.
        auto station = std::make_unique<TfrmSoldier_Piece_Import>();
        station->setAttribute(Qt::WA_DeleteOnClose, false);
        station->resize(1024, 700);
        station->show();
        DialogScript::clearShown();
        station->TagNo_Panel->setText(Tag);
        // Return after the TAG number takes the TAG in. It creates a plnt111 row with bar_gubun
        // 22, the lot, nation 93 and the full 12.5 + 20 = 32.5 kg as both qty_item and qty_use,
        // and sets plnt110 work_yn to Y.
        QTest::keyClick(station->TagNo_Panel, Qt::Key_Return);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        QCOMPARE(TestSupport::rows("SELECT barcode, bar_gubun, pum_cd, class_cd, qty_item, qty_use, work_yn"
                                   " FROM plnt111"),
                 (QStringList{Tag + "|22|93|" + Lot + "|32.5|32.5|N"}));
        QCOMPARE(station->SubMealPanel->text(), QStringLiteral("32.50"));
        QCOMPARE(TestSupport::scalar("SELECT work_yn FROM plnt110 WHERE barcode = :t", {{"t", Tag}}).toString(),
                 QStringLiteral("Y"));
        // The cutting form is closed and destroyed before the purchase form is used again.
        station->close();
        station.reset();

        // Taken in: the purchase stays.
        clickRow(f->Rgrd1, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("이미 사용한 TAG입니다."));
        QCOMPARE(TestSupport::rows("SELECT bill_gbn FROM plnt110"), (QStringList{"1"}));
        // Both cartons keep the TAG.
        QCOMPARE(count("SELECT COUNT(*) FROM plnt106 WHERE tag_no = '" + Tag + "'"), 2);
        // The TAG is in use until the stock row is closed: a new lot cannot take it.
        lot(f.get(), Lot2);
        scan(f.get(), au("000100", 3));
        issue(f.get(), Tag);
        QCOMPARE(lastLines(), (QStringList{"아직 잉여처리가 않되어 있는 TAG입니다.", "새로운 TAG로 읽어 주십시오."}));
    }

    void exportTagList()
    {
        // With WorkLine 1 the form shows Excel_Out; a form opened with WorkLine 20 hides it.
        WorkLine = "1";
        auto f = open();
        QVERIFY(f->Excel_Out->isVisible());
        lot(f.get(), Lot);
        scan(f.get(), au("000125", 1));
        issue(f.get(), Tag);
        lot(f.get(), Lot2);
        scan(f.get(), carton("94", "000500", 2));
        issue(f.get(), "1859000000123");
        // The export opens exactly one sheet, which sheets catches and XlsxReadBack reads back.
        QTest::mouseClick(f->Excel_Out, Qt::LeftButton);
        QCOMPARE(sheets->opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(sheets->opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1), (QStringList{"번호", "품종", "원산지", "구분", "중량", "등급명", "TAG 번호", "번호", "class_cd"}));
        QCOMPARE(x.format("I1").fill, QStringLiteral("FF0000FF"));
        QCOMPARE(x.row(2), (QStringList{"1", "", "호주", "냉동", "12.5", "", "1859000000007", "1", Lot}));
        QCOMPARE(x.value("C3"), QStringLiteral("뉴질랜드"));
        // E4 holds 17.5, the sum of the two TAG weights: 12.5 and "000500" / 100 = 5.00.
        QCOMPARE(x.value("E4"), QStringLiteral("17.5"));
        QCOMPARE(x.format("E4").align, QStringLiteral("right"));
        QCOMPARE(x.format("C2").align, QStringLiteral("left"));

        WorkLine = "20";
        auto g = open();
        QVERIFY(!g->Excel_Out->isVisible());
    }
};

// Builds the application object and runs every slot once per engine row.
QTEST_MAIN(TestOutBuyFormImport)
#include "tst_outbuyform_import.moc"
