// The two purchase lists driven through their widgets on both engines: the filters and counters, the deletes of
// lines and cartons not yet received (the bulk delete only ever removes what the list shows), the export read
// back, and the refresh of the receiving screen when a list closes.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "platform/Database.h"
#include "platform/Spreadsheet.h"
#include "purchase/DataRead.h"
#include "purchase/DataRead_Import.h"
#include "purchase/OutBuyForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;
using TestSupport::clickRow;
using TestSupport::lastLines;

namespace {
// Computed once when the test binary loads, in the yyyyMMdd form the tables store, so every
// fixture row lands on the date the lists open on (edtWorkDt starts at the current date).
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

// One plnt105 row; the defaults give a line that is not received, unsent, registered, weighing 10,
// for customer S01 and today. The positional fields fill in declaration order, so a brace list
// such as {"A2", 2, "X1", "N", "N", "N"} sets workYn, transYn and rmk in that order.
struct Line {
    const char *code;
    int seq;
    const char *cls;
    const char *workYn = "N";
    const char *transYn = "N";
    // The tests expect "Y" to show as 정상 and "N" as 미등록 in the trace column, and "N" lines to pass
    // the 개체미등록 filter.
    const char *rmk = "Y";
    int workNo = 0;
    const char *weight = "10";
    const char *cust = "S01";
    // bill "2" marks the cancelled line (C1), which no list shows and no count includes.
    const char *bill = "1";
    QString ymd = Today;
};

// A failing insert makes QVERIFY return from this helper and marks the running test failed.
void addLine(const Line &l)
{
    // scan_yn is bound to the same value as work_yn, so a received fixture line is also a scanned
    // one.
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, save_gubun, cust_cd, item_cd, pum_cd,"
        " grade1, grade2, ice_cd, weg_item, sex, class_cd, butcher_ymd, limit_day, limit_ymd, wonsan, rmk, work_yn,"
        " trans_yn, work_no, scan_yn, tag_no, user_id)"
        " VALUES ('1859', :ymd, 1000, :seq, :bill, :code, '1', :cust, '112011', '01', '1+', 'A', '2', :weight, '1',"
        " :cls, '20261201', 10, '20261210', '국내산', :rmk, :work_yn, :trans_yn, :work_no, :work_yn, '', 'U1')",
        {{"ymd", l.ymd}, {"seq", l.seq}, {"bill", l.bill}, {"code", l.code}, {"cust", l.cust}, {"weight", l.weight},
         {"cls", l.cls}, {"rmk", l.rmk}, {"work_yn", l.workYn}, {"trans_yn", l.transYn}, {"work_no", l.workNo}}));
}

// One plnt106 row, each with its own buyNo, which the imported list shows in C_BuyNo.
struct Carton {
    int buyNo;
    const char *code;
    const char *cls;
    const char *nation = "93";
    // An empty tag means the carton is not tagged yet; a tagged carton is refused for delete.
    const char *tag = "";
    int workNo = 1;
    // "Y" is a sent carton, shown as 전송후 and listed only with CheckBox3 on.
    const char *transYn = "N";
    const char *weight = "20.5";
    // bill "2" is a removed carton: never listed, never counted, but still part of the next work
    // number.
    const char *bill = "1";
};

// Every carton is inserted on Today; there is no date field to change it.
void addCarton(const Carton &c)
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt106 (coop, buy_ymd, buy_no, barcode, bill_gbn, save_gubun, item_cd, pack_ymd, tag_no,"
        " weg_item, class_cd, nation, trans_yn, work_no, user_id)"
        " VALUES ('1859', :ymd, :no, :code, :bill, '1', '12345', '261201', :tag, :weight, :cls, :nation, :trans,"
        " :work_no, 'U1')",
        {{"ymd", Today}, {"no", c.buyNo}, {"code", c.code}, {"bill", c.bill}, {"tag", c.tag}, {"weight", c.weight},
         {"cls", c.cls}, {"nation", c.nation}, {"trans", c.transYn}, {"work_no", c.workNo}}));
}

// Statements the driver cannot prepare (table renames that break the screen's reads).
bool ddl(const QByteArray &sql) { return QSqlQuery(Db::connection()).exec(QString::fromUtf8(sql)); }

// Both helpers read every row of their table, whatever its date or state, sorted by barcode so
// they compare directly against sorted expected lists.
QStringList lineCodes() { return TestSupport::rows("SELECT barcode FROM plnt105 ORDER BY barcode"); }
QStringList cartonCodes() { return TestSupport::rows("SELECT barcode FROM plnt106 ORDER BY barcode"); }

// The day's lines of the domestic fixture:
//   A1 A2  not received, unsent, one animal (X1) in two boxes; A2 unregistered
//   A3     not received, already uploaded
//   R1 R2  received under work number 3, both unregistered; R1 unsent, R2 uploaded
//   U1     not received, unsent, unregistered, work number 5 (the date's highest)
//   plus a cancelled line and a line of another date that no list shows.
void addDomesticDay()
{
    addLine({"A1", 1, "X1", "N", "N", "Y", 0, "10.5"});
    addLine({"A2", 2, "X1", "N", "N", "N", 0, "11"});
    addLine({"A3", 3, "X2", "N", "Y", "Y", 0, "12"});
    addLine({"R1", 4, "X3", "Y", "N", "N", 3, "13"});
    addLine({"R2", 5, "X4", "Y", "Y", "N", 3, "14"});
    // U1 carries the odd weight 15.25 and customer S09 so sums and the export's 마바상사 cell can only
    // come from this line.
    addLine({"U1", 6, "X5", "N", "N", "N", 5, "15.25", "S09"});
    // Designated initializers keep every other default; only bill "2" makes C1 the cancelled line.
    addLine({.code = "C1", .seq = 7, .cls = "X6", .bill = "2"});
    Line other{"O1", 1, "X7"};
    // O1 is shown only after the date is switched to 2020-01-01.
    other.ymd = "20200101";
    addLine(other);
}
}

// Every test runs once per engine row on a fresh ScopedDatabase; dir serves as program folder and
// spreadsheet folder, and opened gathers the paths the spreadsheet opener was handed.
class TestPurchaseLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // The temporary folder lives for the whole test object, so init deletes Kalvor.ini to keep one
    // test's settings out of the next.
    QTemporaryDir dir;
    QStringList opened;

    template <class T>
    std::unique_ptr<T> open()
    {
        // The form is owned by the returned unique_ptr.
        auto f = std::make_unique<T>();
        // Delete-on-close is turned off because the unique_ptr deletes the form; a close that also
        // deleted it would leave the pointer dangling.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        // Shown so that visibility checks and clicks behave as on screen.
        f->show();
        return f;
    }
    static void typeWorkNo(TPurchaseListForm *f, const QString &number)
    {
        // The answer is queued before the click so the prompt that Panel18 opens reads it; an
        // answer of "Cancel" leaves the number as it was.
        DialogScript::answer(number);
        QTest::mouseClick(f->Panel18, Qt::LeftButton);
    }

private Q_SLOTS:
    // Each engine row reruns every test; init reads the row through QFETCH_GLOBAL.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
        // Coop matches the '1859' every fixture row is inserted with.
        Coop = "1859";
        UserId = "1001";
        WorkLine = "3";
        RfidUse = "N";
        // These names are what C_CustNm shows for S01 and S09.
        QVERIFY(TestSupport::exec("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('S01', '1', '가나축산'),"
                                  " ('S09', '2', '마바상사')"));
        // Item 112011, used by every line, is shown as 한우등심.
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES"
                                  " ('1', '112011', '한우등심', 'Y')"));
        // pum_cd '01' on every line resolves through this row to 한우 in C_PumNm.
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우')"));
        opened.clear();
        Spreadsheet::setFolder(dir.path());
        // The opener records the path and reports success without launching anything; the export
        // test then reads the file back from opened.
        Spreadsheet::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void cleanup()
    {
        if (Db::isPostgres())  // the database is kept between tests: what a test broke comes back
        {
            // Undoes databaseErrorsAreShown's rename if that test stopped between its two renames;
            // the table is renamed back before the trigger drop so that DROP TRIGGER ... ON
            // plnt105 finds it.
            ddl("ALTER TABLE IF EXISTS plnt105_gone RENAME TO plnt105");
            // Removes the refusing trigger if failedBulkDeleteKeepsEveryLine stopped before
            // dropping it.
            ddl("DROP TRIGGER IF EXISTS plnt105_refuse ON plnt105");
        }
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
        ScreenRegistry::reset();
        // The database goes before the program folder is cleared.
        db.reset();
        SetProgramDir(QString());
    }

    // --- Domestic list -----------------------------------------------------------------------------------

    void domesticFilters_data()
    {
        QTest::addColumn<QString>("state");   // radio button
        QTest::addColumn<QString>("workNo");  // "" leaves 작업번호보기 off
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("animals");  // over the date under the state filter alone
        // Not received and unsent leaves A1 A2 U1: 10.5 + 11 + 15.25 = 36.75. The animal count
        // covers all not-received lines of the date (X1 X1 X2 X5), so 3.
        QTest::newRow("not received, unsent") << "RadioButton2" << "" << false << QStringList{"A1", "A2", "U1"}
                                              << "3" << "36.75" << "3";
        // A3 alone weighs 12.00; the animal count ignores the sent box and stays 3.
        QTest::newRow("not received, uploaded") << "RadioButton2" << "" << true << QStringList{"A3"} << "1"
                                                << "12.00" << "3";
        // The received lines are R1 and R2 (X3, X4), so 2 animals; unsent leaves only R1.
        QTest::newRow("received, unsent") << "RadioButton1" << "" << false << QStringList{"R1"} << "1" << "13.00"
                                          << "2";
        QTest::newRow("received, uploaded") << "RadioButton1" << "" << true << QStringList{"R2"} << "1" << "14.00"
                                            << "2";
        // 개체미등록 includes received lines: A2 R1 U1 weigh 11 + 13 + 15.25 = 39.25, and all
        // unregistered lines give X1 X3 X4 X5, so 4.
        QTest::newRow("unregistered, unsent") << "RadioButton3" << "" << false << QStringList{"A2", "R1", "U1"}
                                              << "3" << "39.25" << "4";
        QTest::newRow("work number 5") << "RadioButton2" << "5" << false << QStringList{"U1"} << "1" << "15.25"
                                       << "3";
        // A number that does not parse filters as work number 0, dropping U1: 10.5 + 11 = 21.50.
        QTest::newRow("work number not a number") << "RadioButton2" << "x" << false << QStringList{"A1", "A2"}
                                                  << "2" << "21.50" << "3";
    }
    void domesticFilters()
    {
        QFETCH(QString, state);
        QFETCH(QString, workNo);
        QFETCH(bool, sent);
        QFETCH(QStringList, codes);
        QFETCH(QString, count);
        QFETCH(QString, weight);
        QFETCH(QString, animals);
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        QTest::mouseClick(f->findChild<QRadioButton *>(state), Qt::LeftButton);
        if (sent)
            QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        if (!workNo.isEmpty()) {
            typeWorkNo(f.get(), workNo);
            QTest::mouseClick(f->CheckBox2, Qt::LeftButton);
        }
        // Only the number prompt may appear; any other dialog is printed with the failure.
        QVERIFY2(DialogScript::shown().size() <= 1, qPrintable(DialogScript::shownLines().join(" / ")));
        // The grid always ends with one empty row, so the expected barcodes get an empty cell
        // appended.
        codes << "";
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), codes);
        QCOMPARE(f->edtCnt->text(), count);
        QCOMPARE(f->edtTotWt->text().trimmed(), weight);
        QCOMPARE(f->Classcd_Count->text(), animals);
    }

    void domesticColumnsAndStart()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        QCOMPARE(f->windowTitle(), QStringLiteral("frmDataRead(자료열람)"));
        QCOMPARE(f->edtWorkDt->date(), QDate::currentDate());
        QVERIFY(f->RadioButton2->isChecked());
        // The bulk box starts disabled.
        QVERIFY(!f->CheckBox1->isEnabled());
        // A1 is registered, A2 and U1 are not.
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Trace), (QStringList{"정상", "미등록", "미등록", ""}));
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_CustNm), (QStringList{"가나축산", "가나축산", "마바상사", ""}));
        QCOMPARE(f->Rgrd->item(0, TfrmDataRead::C_ItemNm)->text(), QStringLiteral("한우등심"));
        QCOMPARE(f->Rgrd->item(0, TfrmDataRead::C_PumNm)->text(), QStringLiteral("한우"));
        QCOMPARE(f->Rgrd->item(0, TfrmDataRead::C_Ice)->text(), QStringLiteral("냉동"));
        // Weights are shown with two decimals (10.5 as 10.50).
        QCOMPARE(f->Rgrd->item(0, TfrmDataRead::C_Weight)->text(), QStringLiteral("10.50"));
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_WorkNo), (QStringList{"0", "0", "5", ""}));
        // The loop relies on the columns C_BuyYmd through C_WorkYn being numbered contiguously.
        for (int c = TfrmDataRead::C_BuyYmd; c <= TfrmDataRead::C_WorkYn; ++c)
            QVERIFY(f->Rgrd->isColumnHidden(c));
        QVERIFY(f->Rgrd->isColumnHidden(TfrmDataRead::C_CustCd));

        // A row's work number goes to the number field; "번호" only sets the number, the list stays.
        clickRow(f->Rgrd, 2);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("5"));
        QVERIFY(f->BuyCancel->isEnabled());
        typeWorkNo(f.get(), "7");
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("7"));
        typeWorkNo(f.get(), "Cancel");
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("7"));
        // Setting the number does not reload: the count stays at the three lines read.
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        // Row 3 is the empty last row, on which the delete button goes off.
        clickRow(f->Rgrd, 3);
        QVERIFY(!f->BuyCancel->isEnabled());

        // Another date reloads.
        f->edtWorkDt->setDate(QDate(2020, 1, 1));
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"O1", ""}));
    }

    // The last filled row is 2 (row 3 is empty): 7 goes to 2 and 6 stays there, 5 steps back to 1,
    // 1 goes to 0, 5 stays at 0, 6 steps on to 1.
    void pagingStopsAtTheFilledRows()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        const struct {
            QPushButton *button;
            int expected;
        } steps[] = {{f->SpeedButton7, 2}, {f->SpeedButton6, 2}, {f->SpeedButton5, 1}, {f->SpeedButton1, 0},
                     {f->SpeedButton5, 0}, {f->SpeedButton6, 1}};
        for (const auto &s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(f->Rgrd->currentRow(), s.expected);
        }
    }

    void deleteOneLine()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        // No: nothing.
        clickRow(f->Rgrd, 1);
        // "2" answers No to the confirmation.
        DialogScript::answer("2");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("자료를 삭제하시겠습니까 ?"));
        // Eight rows: the seven of the day plus O1.
        QCOMPARE(lineCodes().size(), 8);
        // Yes: that line only; the same row index is selected again.
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QVERIFY(!lineCodes().contains("A2"));
        QCOMPARE(lineCodes().size(), 7);
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"A1", "U1", ""}));
        // After A2 is removed the same index 1 now holds U1.
        QCOMPARE(f->Rgrd->currentRow(), 1);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("2"));

        // The empty last row: nothing is asked.
        DialogScript::clearShown();
        // The button is forced on over the empty row to show the handler itself asks nothing
        // there.
        f->Rgrd->setCurrentCell(2, 0);
        f->BuyCancel->setEnabled(true);
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QVERIFY(DialogScript::shown().isEmpty());
    }

    // A received line is refused even where the button is enabled; with 검수완료 the button is off.
    void receivedLinesAreKept()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        QTest::mouseClick(f->RadioButton3, Qt::LeftButton);  // 개체미등록
        // Unregistered plus uploaded leaves only R2, a received line.
        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);     // uploaded: R2, received
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"R2", ""}));
        clickRow(f->Rgrd, 0);
        QVERIFY(f->BuyCancel->isEnabled());
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        // The refusal is the only dialog: no confirmation comes first.
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(lastLines().value(0), QStringLiteral("이미 입고가 완료된 자료입니다."));
        QVERIFY(lineCodes().contains("R2"));

        QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
        QVERIFY(!f->BuyCancel->isEnabled());
        // 검수완료 also turns the bulk box off and clears it.
        QVERIFY(!f->CheckBox1->isEnabled() && !f->CheckBox1->isChecked());
        QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
        QVERIFY(f->BuyCancel->isEnabled() && f->CheckBox1->isEnabled());

        // A line received by another station after the list was read is not deleted.
        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"A1", "A2", "U1", ""}));
        // A1 is marked received behind the list's back, so the delete must recheck the database.
        QVERIFY(TestSupport::exec("UPDATE plnt105 SET work_yn = 'Y' WHERE barcode = 'A1'"));
        clickRow(f->Rgrd, 0);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("이미 입고가 완료된 자료입니다."));
        QVERIFY(lineCodes().contains("A1"));
        // After the refusal the list reloads, and A1, now received, drops out of the not-received
        // view.
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"A2", "U1", ""}));
    }

    // "전체" removes the lines the list shows, under every filter it shows them by, and nothing else: no line
    // of the other sent state, no received line, no line of another work number typed after the list was read,
    // no line added since.
    void bulkDeleteRemovesWhatTheListShows_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("byWorkNo");
        QTest::addColumn<QString>("typedAfter");  // number typed into "번호" after the list was read
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("not received, unsent")
            << "RadioButton2" << false << "" << false << QStringList{"A3", "C1", "LATE", "O1", "R1", "R2"};
        QTest::newRow("not received, uploaded")
            << "RadioButton2" << false << "" << true << QStringList{"A1", "A2", "C1", "LATE", "O1", "R1", "R2", "U1"};
        QTest::newRow("unregistered: received lines stay")
            << "RadioButton3" << false << "" << false << QStringList{"A1", "A3", "C1", "LATE", "O1", "R1", "R2"};
        QTest::newRow("work number 5, then 0 typed")
            << "RadioButton2" << true << "0" << false << QStringList{"A1", "A2", "A3", "C1", "LATE", "O1", "R1", "R2"};
    }
    void bulkDeleteRemovesWhatTheListShows()
    {
        QFETCH(QString, state);
        QFETCH(bool, byWorkNo);
        QFETCH(QString, typedAfter);
        QFETCH(bool, sent);
        QFETCH(QStringList, kept);
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        QTest::mouseClick(f->findChild<QRadioButton *>(state), Qt::LeftButton);
        if (sent)
            QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        if (byWorkNo) {
            typeWorkNo(f.get(), "5");
            QTest::mouseClick(f->CheckBox2, Qt::LeftButton);
        }
        // LATE is not received, unsent, registered and on work number 0, so it fits the first and
        // last rows' filters.
        addLine({"LATE", 9, "X9"});  // imported by another station after the list was read
        // A row is clicked before the bulk box is used.
        clickRow(f->Rgrd, 0);
        if (!typedAfter.isEmpty())
            typeWorkNo(f.get(), typedAfter);
        QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        // The confirmation must be the only dialog.
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(lineCodes(), kept);
    }

    // A bulk delete that fails on one line deletes none of them.
    void failedBulkDeleteKeepsEveryLine()
    {
        QFETCH_GLOBAL(QString, engine);
        addDomesticDay();
        if (engine == "postgres") {
            // The trigger raises only for U1, so the lines before it in the list could be deleted
            // before the failure.
            QVERIFY(ddl("CREATE OR REPLACE FUNCTION plnt105_refuse() RETURNS trigger AS $$ BEGIN"
                        " IF old.barcode = 'U1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN old; END $$"
                        " LANGUAGE plpgsql"));
            QVERIFY(ddl("CREATE TRIGGER plnt105_refuse BEFORE DELETE ON plnt105 FOR EACH ROW"
                        " EXECUTE FUNCTION plnt105_refuse()"));
        } else {
            // SQLite raises through RAISE(ABORT) inside a WHEN-guarded trigger.
            QVERIFY(ddl("CREATE TRIGGER plnt105_refuse BEFORE DELETE ON plnt105 WHEN old.barcode = 'U1'"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        auto f = open<TfrmDataRead>();
        QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
        clickRow(f->Rgrd, 0);
        QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("Plnt105 자료오류!! 전산실로 문의바랍니다! -- [0005]"));
        QVERIFY(lastLines().value(1).contains("refused"));
        // All eight rows remain, so the bulk delete is undone as a whole; the grid also keeps its
        // three lines.
        QCOMPARE(lineCodes().size(), 8);
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), (QStringList{"A1", "A2", "U1", ""}));
        // SQLite's DROP TRIGGER takes no ON clause, PostgreSQL's needs one.
        QVERIFY(ddl("DROP TRIGGER plnt105_refuse" + QByteArray(engine == "postgres" ? " ON plnt105" : "")));
    }

    void domesticExportReadsBack()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(opened.first());
        QVERIFY2(x.ok, qPrintable(x.error));
        // Eighteen header cells, the last one the raw cust_cd.
        QCOMPARE(x.row(1), (QStringList{"바코드", "개체식별번호", "개체정보", "순번", "업체명", "품종", "품명", "품코드",
                                        "육질", "육량", "성별", "중량", "생산일자", "보관구분", "유통기한", "원산지",
                                        "번호", "cust_cd"}));
        QCOMPARE(x.format("A1").fill, QStringLiteral("FF0000FF"));
        QCOMPARE(x.format("R1").fontColor, QStringLiteral("FFFFFFFF"));
        // Barcode and class cells are written in brackets.
        QCOMPARE(x.value("A2"), QStringLiteral("[A1]"));
        QCOMPARE(x.value("B2"), QStringLiteral("[X1]"));
        // Row 4 is the third data row, U1.
        QCOMPARE(x.value("E4"), QStringLiteral("마바상사"));
        QCOMPARE(x.value("Q4"), QStringLiteral("5"));
        QCOMPARE(x.value("R4"), QStringLiteral("S09"));
        // Row 5 holds the weight sum as a number, not text.
        QCOMPARE(x.value("L5").toDouble(), 36.75);  // the sum under the rows
        QVERIFY(x.isNumber("L5"));
        QCOMPARE(x.format("A3").align, QStringLiteral("left"));
        QCOMPARE(x.format("D3").align, QStringLiteral("center"));
        QCOMPARE(x.format("E3").align, QStringLiteral("right"));
        QCOMPARE(x.format("L5").align, QStringLiteral("center"));
        // The grid's empty last row is not exported.
        QVERIFY(!x.has("A6"));
        QCOMPARE(x.title, QStringLiteral("외부매입입고(국내)"));
    }

    void databaseErrorsAreShown()
    {
        addDomesticDay();
        auto f = open<TfrmDataRead>();
        // Renaming the table makes the next read fail.
        QVERIFY(ddl("ALTER TABLE plnt105 RENAME TO plnt105_gone"));
        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        // The error lines are captured right after the reload, before the row click can show
        // anything else.
        const QStringList load = lastLines();
        clickRow(f->Rgrd, 0);
        // Renamed back before the checks so a failing check does not leave the table gone.
        QVERIFY(ddl("ALTER TABLE plnt105_gone RENAME TO plnt105"));
        QCOMPARE(load.value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0001]"));
        // The second line carries the driver's text, which differs between engines.
        QVERIFY(!load.value(1).isEmpty());
        QCOMPARE(column(f->Rgrd, TfrmDataRead::C_Barcode), QStringList{""});
        // The reload after the rename back shows the three unsent lines again.
        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
    }

    // Inside the main form: the receiving screen's "자료열람" opens one more list per press; closing a list
    // gives the receiving screen the next work number and the pending totals after the delete. When the
    // receiving screen closes first its lists go with it.
    void domesticListReportsBackToTheReceivingScreen()
    {
        addDomesticDay();
        // The login dialog the main form raises is accepted with LoginOk set.
        DialogScript::act([](QDialog *login) {
            LoginOk = true;
            login->accept();
        });
        TfrmMain main;
        // The global is pointed at this stack object and cleared at the end so it never dangles.
        frmMain = &main;
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.btnOutBuyClick();
        QTRY_VERIFY(frmOutBuyForm && frmOutBuyForm->isVisible());
        TfrmOutBuyForm *buy = frmOutBuyForm;
        // The receiving screen's count covers A1 A2 A3 U1 and O1.
        QCOMPARE(buy->TedtCnt->text(), QStringLiteral("5"));  // A1 A2 A3 U1 and the other date's O1
        DialogScript::clearShown();
        QTest::mouseClick(buy->btnDataRead, Qt::LeftButton);
        QTest::mouseClick(buy->btnDataRead, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The receiving screen plus the two lists.
        QCOMPARE(main.mdiArea->subWindowList().size(), 3);
        QTRY_VERIFY(frmDataRead && frmDataRead->isVisible());
        TfrmDataRead *list = frmDataRead;
        // The list opens maximized, fits the MDI viewport, and every visible button is at least 44
        // pixels tall.
        QVERIFY(list->parentWidget()->isMaximized());
        const QSize room = main.mdiArea->viewport()->size();
        QVERIFY(list->minimumSizeHint().width() <= room.width() && list->minimumSizeHint().height() <= room.height());
        for (QPushButton *b : list->findChildren<QPushButton *>())
            if (b->isVisibleTo(list))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));

        // Delete the open line of the highest work number (5), close: the receiving screen gets 4 as its next
        // work number, and the totals without the line.
        typeWorkNo(list, "5");
        QTest::mouseClick(list->CheckBox2, Qt::LeftButton);
        clickRow(list->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(list->BuyCancel, Qt::LeftButton);
        QVERIFY(!lineCodes().contains("U1"));
        // Zeroed first so the 4 checked below can only come from the list's report.
        buy->work_no_panel->setText("0");
        QTest::mouseClick(list->btnClose, Qt::LeftButton);
        QTRY_COMPARE(main.mdiArea->subWindowList().size(), 2);
        // With U1 gone the highest work number left is 3 (R1, R2), so the next is 4.
        QCOMPARE(buy->work_no_panel->text(), QStringLiteral("4"));
        // O1 remains counted with A1 A2 A3.
        QCOMPARE(buy->TedtCnt->text(), QStringLiteral("4"));
        QTRY_VERIFY(buy->edtBarcd->hasFocus());

        // The receiving screen closes first: the other list goes with it, without reporting back.
        DialogScript::answer("1");  // "프로그램을 종료하시겠습니까?"
        QTest::mouseClick(buy->btnClose, Qt::LeftButton);
        QTRY_COMPARE(main.mdiArea->subWindowList().size(), 0);
        // frmDataRead is cleared once the remaining list is destroyed.
        QVERIFY(!frmDataRead);
        frmMain = nullptr;
    }

    // --- Imported list -----------------------------------------------------------------------------------

    void importedListFiltersCountsAndDeletes()
    {
        addCarton({1, "C01", "D1", "93", "", 1, "N", "20.5"});
        addCarton({2, "C02", "D1", "94", "", 1, "N", "19.25"});
        addCarton({3, "C03", "D2", "95", "1859000000007", 2, "N", "30"});
        addCarton({4, "C04", "D3", "93", "1859000000011", 2, "Y", "40"});
        // C05 is removed: never listed nor counted.
        addCarton({5, "C05", "D9", "93", "", 2, "N", "5", "2"});  // removed: never listed nor counted
        auto f = open<TfrmDataRead_Import>();
        QCOMPARE(f->windowTitle(), QStringLiteral("frmDataRead_Import(자료열람)"));
        QVERIFY(!f->RadioButton1->isVisibleTo(f.get()));
        // C04 is sent, so the default unsent view leaves it out: 20.5 + 19.25 + 30 = 69.75.
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Barcode), (QStringList{"C01", "C02", "C03", ""}));
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Nation), (QStringList{"호주", "뉴질랜드", "", ""}));
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_BuyNo), (QStringList{"1", "2", "3", ""}));
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Sent), (QStringList{"전송전", "전송전", "전송전", ""}));
        QCOMPARE(f->edtCnt->text(), QStringLiteral("3"));
        QCOMPARE(f->edtTotWt->text().trimmed(), QStringLiteral("69.75"));
        QCOMPARE(f->Classcd_Count->text(), QStringLiteral("3"));  // D1 D2 D3, every valid carton
        QVERIFY(f->Rgrd->isColumnHidden(TfrmDataRead_Import::C_TagNo));
        QVERIFY(f->Rgrd->isColumnHidden(TfrmDataRead_Import::C_ItemCd));
        QVERIFY(!f->Rgrd->isColumnHidden(TfrmDataRead_Import::C_WorkNo));

        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Sent), (QStringList{"전송후", ""}));
        // The class count stays 3 under the sent filter.
        QCOMPARE(f->Classcd_Count->text(), QStringLiteral("3"));
        QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
        typeWorkNo(f.get(), "2");
        QTest::mouseClick(f->CheckBox2, Qt::LeftButton);
        // Of the work number 2 cartons, C04 is sent and C05 removed, leaving C03.
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Barcode), (QStringList{"C03", ""}));

        // A tagged carton is refused; the export button writes nothing; one carton at a time.
        clickRow(f->Rgrd, 0);
        QVERIFY(f->BuyCancel->isEnabled());
        // C03 is tagged, so it is refused.
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("이미 입고가 완료된 자료입니다."));
        QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
        // The imported list offers no bulk delete.
        QVERIFY(!f->CheckBox1->isEnabled());

        // Turning the work number filter off brings back C01 C02 C03; row 1 is C02.
        QTest::mouseClick(f->CheckBox2, Qt::LeftButton);
        clickRow(f->Rgrd, 1);
        QCOMPARE(f->work_no_panel->text(), QStringLiteral("1"));
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(cartonCodes(), (QStringList{"C01", "C03", "C04", "C05"}));
        QCOMPARE(column(f->Rgrd, TfrmDataRead_Import::C_Barcode), (QStringList{"C01", "C03", ""}));
        // The same row index is selected after the delete, now on C03.
        QCOMPARE(f->Rgrd->currentRow(), 1);

        // Tagged meanwhile by the receiving screen: kept.
        QVERIFY(TestSupport::exec("UPDATE plnt106 SET tag_no = '1859000000099' WHERE barcode = 'C01'"));
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->BuyCancel, Qt::LeftButton);
        QCOMPARE(lastLines().value(0), QStringLiteral("이미 입고가 완료된 자료입니다."));
        QCOMPARE(cartonCodes(), (QStringList{"C01", "C03", "C04", "C05"}));
    }

    // The imported receiving screen asks the dispatcher for "DataRead_Import"; the list reports the next work
    // number of that screen's date back to it and puts the focus on its scan field.
    void importedListReportsBackToTheReceivingScreen()
    {
        addCarton({1, "C01", "D1", "93", "", 4});
        // C02 is removed but its work number 6 still counts, so the report below is 6 + 1 = 7.
        addCarton({2, "C02", "D1", "93", "1859000000007", 6, "N", "1", "2"});  // removed rows count too
        DialogScript::act([](QDialog *login) {
            LoginOk = true;
            login->accept();
        });
        TfrmMain main;
        frmMain = &main;
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // A plain widget stands in the MDI area under the object names frmOutBuyForm_Import,
        // edtWorkDt, work_no_panel and edtBarcd, which the list reports back to.
        auto *receiving = new QWidget;
        receiving->setObjectName("frmOutBuyForm_Import");
        auto *date = new QDateEdit(QDate::currentDate(), receiving);
        date->setObjectName("edtWorkDt");
        auto *panel = new QLabel("0", receiving);
        panel->setObjectName("work_no_panel");
        auto *scan = new QLineEdit(receiving);
        scan->setObjectName("edtBarcd");
        QMdiSubWindow *sw = main.mdiArea->addSubWindow(receiving);
        // Delete-on-close makes sw->close() destroy the window and its children.
        sw->setAttribute(Qt::WA_DeleteOnClose);
        sw->show();

        main.openDirect("DataRead_Import");
        QTRY_VERIFY(frmDataRead_Import && frmDataRead_Import->isVisible());
        // Only C01 is listed; the removed C02 is not.
        QCOMPARE(frmDataRead_Import->edtCnt->text(), QStringLiteral("1"));
        QTest::mouseClick(frmDataRead_Import->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!frmDataRead_Import);
        QCOMPARE(panel->text(), QStringLiteral("7"));
        QTRY_VERIFY(scan->hasFocus());

        // Reset so a second report would be visible; closing the receiving window here takes the
        // list with it.
        panel->setText("0");
        main.openDirect("DataRead_Import");
        QTRY_VERIFY(frmDataRead_Import);
        sw->close();
        QTRY_VERIFY(!frmDataRead_Import);
        frmMain = nullptr;
    }
};

// QTEST_MAIN supplies main() and builds the QApplication the widgets need.
QTEST_MAIN(TestPurchaseLists)
#include "tst_purchaselists.moc"
