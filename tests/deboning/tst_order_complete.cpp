// Order completion driven through its widgets on both engines: the list with its weights and totals, the three
// state changes of a work number, paging, the export read back from the .xlsx file, the menu and the report button.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "app/MainF.h"
#include "app/ScreenRegistry.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/Order_Complete.h"
#include "deboning/Strip_List.h"
#include "platform/Database.h"
#include "platform/Spreadsheet.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;
using TestSupport::clickRow;

namespace {
const char *const Day = "20240102";

// "완료 작업중 취소" as enabled (1) or not (0).
QString buttons(TfrmOrder_Complete *f)
{
    // Reading left to right, "010" is what a not-worked line gives (only 작업중 on) and "101" what a
    // line in work gives (완료 and 취소 on).
    return QString::number(f->btnComplete->isEnabled()) + QString::number(f->btnContinue->isEnabled()) +
           QString::number(f->btnCancel->isEnabled());
}
}

// Each test runs once per engine row added in initTestCase_data, and init rebuilds the whole
// fixture before every run, so no test sees another's state changes.
class TestOrderComplete : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // The program directory and the spreadsheet folder both point into this temporary directory,
    // so exported files live only as long as the test object.
    QTemporaryDir dir;
    // Paths handed to the spreadsheet opener, in call order; exportReadBack reads the first one
    // back.
    QStringList opened;

    // Inserts one plnt100 line with coop 1859, item 100001, ice code 2, count 1 and trans_yn 'Y';
    // a failing QVERIFY returns only from this helper but still fails the running test.
    static void order(int no, int seq, int meat, const char *grade, const char *lot, const char *state,
                      const char *weg, const char *ymd = Day, const char *product = "01")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, item_cd, item_nm, grade, product,"
            " ice_cd, cnt_item, weg_item, lot_ymd_no, work_yn, trans_yn) VALUES ('1859', :ymd, :no, :seq, '1', :meat,"
            " '100001', '한우지육', :grade, :product, '2', 1, :weg, :lot, :state, 'Y')",
            {{"ymd", ymd}, {"no", no}, {"seq", seq}, {"meat", meat}, {"grade", grade}, {"lot", lot},
             {"state", state}, {"weg", weg}, {"product", product}}));
    }
    // Inserts one plnt110 quantity line for a work number and line; gubun, bill_gbn and the date
    // decide which of the screen's totals it enters, as listAndTotals traces.
    static void part(int no, int seq, int seq1, const char *gubun, const char *bill, const char *qty,
                     const char *ymd = Day)
    {
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, bill_gbn, qty_item)"
                                  " VALUES ('1859', :ymd, :no, :seq, :seq1, :gubun, :bill, :qty)",
                                  {{"ymd", ymd}, {"no", no}, {"seq", seq}, {"seq1", seq1}, {"gubun", gubun},
                                   {"bill", bill}, {"qty", qty}}));
    }
    // Lists "mp_no|mp_seq|work_yn" for the day's product '01' lines, e.g. "1|1|N", so the
    // other-date order 4 and the cutting order 5 never appear.
    static QString states()
    {
        return TestSupport::rows("SELECT mp_no, mp_seq, work_yn FROM plnt100 WHERE mp_ymd = '20240102' AND product = '01'"
                                 " ORDER BY mp_no, mp_seq").join(' ');
    }
    // Opens the screen on 2024-01-02; WA_DeleteOnClose is turned off so closing never deletes a
    // widget the unique_ptr still owns.
    std::unique_ptr<TfrmOrder_Complete> open()
    {
        auto f = std::make_unique<TfrmOrder_Complete>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        f->resize(1024, 700);
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // The database must exist before the fixture rows are inserted, and the globals must be set
    // before any screen is opened.
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetProgramDir(dir.path());
        Spreadsheet::setFolder(dir.path());
        opened.clear();
        // Instead of opening an exported file, the opener only records its path and reports
        // success.
        Spreadsheet::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        // Coop must match the '1859' of the fixture rows; UserId is what a state change writes
        // into mod_id.
        Coop = "1859";
        UserId = "1001";
        WorkLine = "1";
        // The item row gives C_Livestock its "한우", and the head-60 codes turn grade 11 into "1+"
        // and 12 into "1".
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_livestock, ds_apply)"
                                  " VALUES ('1', '100001', '한우', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'),"
                                  " ('60', '12', '1')"));
        // Work number 1 has three lines, two with LOT0001 and one without; number 2 is in work
        // (P), number 3 complete (Y); the five weights add up to 2,570.75.
        order(1, 1, 300, "12", "LOT0001", "N", "1350.5");
        order(1, 2, 301, "11", "LOT0001", "N", "320");
        order(1, 3, 302, "12", "", "N", "310");
        order(2, 1, 400, "11", "LOT0002", "P", "300.25");
        order(3, 1, 500, "11", "LOT0003", "Y", "290");
        order(4, 1, 600, "11", "", "N", "100", "20240103");     // another date
        order(5, 1, 700, "11", "", "N", "100", Day, "02");      // a cutting order
        part(1, 1, 1, "1", "1", "10.5");
        part(1, 1, 2, "1", "2", "99");                // cancelled: counts nowhere
        part(1, 1, 3, "2", "1", "4.25", "20240103");  // same number and line, another date
        part(2, 1, 4, "2", "1", "20");
        part(9, 1, 5, "2", "1", "7");                 // no listed order, still in the day's total
    }
    // The database goes first; the opener and both folders are then cleared so nothing points into
    // the temporary directory afterwards.
    void cleanup()
    {
        db.reset();
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
        SetProgramDir(QString());
    }

    void listAndTotals()
    {
        auto f = open();
        QCOMPARE(f->windowTitle(), QStringLiteral("발골작업완료"));
        QCOMPARE(f->Rgrd->rowCount(), 6);  // five lines and the empty row
        // Within number 1, the grade 11 line (301) comes before the two grade 12 lines.
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_MeatNo), (QStringList{"301", "300", "302", "400", "500", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_Livestock).value(0), QStringLiteral("한우"));
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_Grade), (QStringList{"1+", "1", "1", "1+", "1+", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_State),
                 (QStringList{"미작업", "미작업", "미작업", "작업중", "완료", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_Ice).value(0), QStringLiteral("냉동"));
        // Row 1 is meat 300; the weight gets thousands separators and two decimals.
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_Weg).value(1), QStringLiteral("1,350.50"));
        // Only 10.5 on 1|1 and 20 on 2|1 show; the cancelled 99 and the 4.25 from another date
        // count nowhere.
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_WorkQty),
                 (QStringList{"0.00", "10.50", "0.00", "20.00", "0.00", ""}));
        QCOMPARE(column(f->Rgrd, TfrmOrder_Complete::C_Lot).value(3), QStringLiteral("LOT0002"));
        for (int c : {TfrmOrder_Complete::C_Yield, TfrmOrder_Complete::C_Coop, TfrmOrder_Complete::C_MpYmd,
                      TfrmOrder_Complete::C_MpNo, TfrmOrder_Complete::C_WorkYn})
            QVERIFY(f->Rgrd->isColumnHidden(c));
        // Each total ends with a space; count 5 is one per line, work quantity 10.5 + 20 = 30.5,
        // general only the gubun 1 line (10.5), and LOT 20 + 7 = 27, where the 7 belongs to number
        // 9, which has no listed line.
        QCOMPARE(f->total_cnt_item_Panel->text(), QStringLiteral("5 "));
        QCOMPARE(f->total_weg_item_Panel->text(), QStringLiteral("2,570.75 "));
        QCOMPARE(f->total_work_qty_Panel->text(), QStringLiteral("30.50 "));
        QCOMPARE(f->total_general_work_qty->text(), QStringLiteral("10.50 "));
        QCOMPARE(f->total_Lot_work_qty->text(), QStringLiteral("27.00 "));
        // The first row is selected and its order is the current one.
        QCOMPARE(f->Rgrd->currentRow(), 0);
        // Row 0 is not worked, so only 작업중 is on.
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
        QCOMPARE(CurrentOrder.mp_ymd, QString::fromLatin1(Day));
        QCOMPARE(CurrentOrder.mp_no, 1);
        QCOMPARE(CurrentOrder.coop, QStringLiteral("1859"));

        // A date without orders: the empty row, zero sums, only 작업중.
        f->edtMpYmd->setDate(QDate(2024, 2, 1));
        // Changing the date alone refills the list, here down to the empty row.
        QCOMPARE(f->Rgrd->rowCount(), 1);
        QCOMPARE(f->total_cnt_item_Panel->text(), QStringLiteral("0 "));
        QCOMPARE(f->total_weg_item_Panel->text(), QStringLiteral("0.00 "));
        QCOMPARE(f->total_work_qty_Panel->text(), QStringLiteral("0.00 "));
        QCOMPARE(f->total_Lot_work_qty->text(), QStringLiteral("0.00 "));
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
    }

    // 작업중, 완료 and 취소 on a work number; the selection stays and the buttons follow the new state.
    void transitions()
    {
        auto f = open();
        // No changes nothing.
        DialogScript::answer("2");
        // The confirmation is answered with "2", and the states stay as seeded.
        QTest::mouseClick(f->btnContinue, Qt::LeftButton);
        // The prompt quotes the LOT of the selected row.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"LOT번호 [ LOT0001 ]의  ", "작업중으로을 하시겠습니까 ?"}));
        QCOMPARE(states(), QStringLiteral("1|1|N 1|2|N 1|3|N 2|1|P 3|1|Y"));

        // In work: every line of the number with that LOT, not the line without LOT.
        DialogScript::answer("1");
        QTest::mouseClick(f->btnContinue, Qt::LeftButton);
        QCOMPARE(states(), QStringLiteral("1|1|P 1|2|P 1|3|N 2|1|P 3|1|Y"));
        // A state change stamps mod_id with UserId, resets trans_yn to 'N' and fills mod_dt.
        QCOMPARE(TestSupport::rows("SELECT mod_id, trans_yn FROM plnt100 WHERE mp_no = 1 AND mp_seq = 2"),
                 QStringList{"1001|N"});
        QVERIFY(!TestSupport::scalar("SELECT mod_dt FROM plnt100 WHERE mp_no = 1 AND mp_seq = 2").isNull());
        // The list is refilled but the selection stays on row 0, whose new state drives the
        // buttons.
        QCOMPARE(f->Rgrd->currentRow(), 0);
        QCOMPARE(f->Rgrd->item(0, TfrmOrder_Complete::C_State)->text(), QStringLiteral("작업중"));
        QCOMPARE(buttons(f.get()), QStringLiteral("101"));

        // Complete.
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnComplete, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), (QStringList{"LOT번호 [ LOT0001 ]의  ", "발골작업을 완료하시겠습니까 ?"}));
        QCOMPARE(states(), QStringLiteral("1|1|Y 1|2|Y 1|3|N 2|1|P 3|1|Y"));
        QCOMPARE(buttons(f.get()), QStringLiteral("001"));

        // The line without LOT: in work, then complete, changes exactly it.
        clickRow(f->Rgrd, 2);
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnContinue, Qt::LeftButton);
        // An empty LOT leaves two spaces between the brackets.
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("LOT번호 [  ]의  "));
        QCOMPARE(states(), QStringLiteral("1|1|Y 1|2|Y 1|3|P 2|1|P 3|1|Y"));
        DialogScript::answer("1");
        QTest::mouseClick(f->btnComplete, Qt::LeftButton);
        QCOMPARE(states(), QStringLiteral("1|1|Y 1|2|Y 1|3|Y 2|1|P 3|1|Y"));

        // Cancel: the whole number back to not worked, trans_yn as it was.
        QVERIFY(TestSupport::exec("UPDATE plnt100 SET trans_yn = 'Y' WHERE mp_no = 1"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // The cancel prompt quotes the work number, 1, not a LOT.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"Lot 번호 [ 1 ]의  ", "발골작업을 취소 하시겠습니까 ?"}));
        QCOMPARE(states(), QStringLiteral("1|1|N 1|2|N 1|3|N 2|1|P 3|1|Y"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt100 WHERE mp_no = 1 AND trans_yn = 'Y'").toInt(), 3);
        // After cancel the selection is still row 2, now not worked again.
        QCOMPARE(f->Rgrd->currentRow(), 2);
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
        // Cancelling a complete order works too.
        clickRow(f->Rgrd, 4);
        QCOMPARE(buttons(f.get()), QStringLiteral("001"));
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        QCOMPARE(states(), QStringLiteral("1|1|N 1|2|N 1|3|N 2|1|P 3|1|N"));
    }

    // Paging moves the selection as a row click does: the buttons and the current order follow.
    void pagingFollowsTheRow()
    {
        auto f = open();
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
        // btnLast stops at the last order line, row 4, skipping the empty row after it.
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 4);  // the last order, not the empty row
        QCOMPARE(buttons(f.get()), QStringLiteral("001"));
        QCOMPARE(CurrentOrder.mp_no, 3);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        // btnNext on the last order leaves the selection where it is.
        QCOMPARE(f->Rgrd->currentRow(), 4);
        QTest::mouseClick(f->btnPre, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 3);
        QCOMPARE(buttons(f.get()), QStringLiteral("101"));
        QCOMPARE(CurrentOrder.mp_no, 2);
        // "작업중" cannot be pressed on a complete order reached by paging.
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        DialogScript::clearShown();
        // 작업중 is disabled on the complete row, so the click shows no dialog and changes nothing.
        QTest::mouseClick(f->btnContinue, Qt::LeftButton);
        QVERIFY(DialogScript::shown().isEmpty());
        QTest::mouseClick(f->btnFirst, Qt::LeftButton);
        QCOMPARE(f->Rgrd->currentRow(), 0);
        QCOMPARE(buttons(f.get()), QStringLiteral("010"));
        QCOMPARE(CurrentOrder.mp_no, 1);
    }

    // Complete takes only lines in work, whatever the screen's buttons were: 'N' never becomes 'Y'.
    void completeOnlyFromInWork_data()
    {
        // Each row calls SetOrderState directly with a transition, work number and LOT, then
        // checks the count it reports and the states afterwards.
        QTest::addColumn<int>("transition");
        QTest::addColumn<int>("mpNo");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("after");
        QTest::newRow("complete from N") << int(OrderTransition::Complete) << 1 << "LOT0001" << 0
                                         << "1|1|N 1|2|N 1|3|N 2|1|P 3|1|Y";
        QTest::newRow("complete from P") << int(OrderTransition::Complete) << 2 << "LOT0002" << 1
                                         << "1|1|N 1|2|N 1|3|N 2|1|Y 3|1|Y";
        QTest::newRow("in work leaves Y") << int(OrderTransition::InWork) << 3 << "LOT0003" << 0
                                          << "1|1|N 1|2|N 1|3|N 2|1|P 3|1|Y";
        // A LOT of a single space matches only 1|3, the line without LOT, so one line changes.
        QTest::newRow("in work, empty LOT") << int(OrderTransition::InWork) << 1 << " " << 1
                                            << "1|1|N 1|2|N 1|3|P 2|1|P 3|1|Y";
        // Cancelling lines that are already 'N' reports 0, so the count holds only lines whose
        // state actually changed.
        QTest::newRow("cancel N again") << int(OrderTransition::Cancel) << 1 << "" << 0
                                        << "1|1|N 1|2|N 1|3|N 2|1|P 3|1|Y";
        QTest::newRow("cancel Y") << int(OrderTransition::Cancel) << 3 << "" << 1 << "1|1|N 1|2|N 1|3|N 2|1|P 3|1|N";
    }
    void completeOnlyFromInWork()
    {
        QFETCH(int, transition);
        QFETCH(int, mpNo);
        QFETCH(QString, lot);
        QFETCH(int, changed);
        QFETCH(QString, after);
        // n starts at -1, so a call that never sets it fails the count check; err becomes the
        // failure message.
        int n = -1;
        QString err;
        QVERIFY2(SetOrderState(OrderTransition(transition), "1859", Day, mpNo, lot, "1001", &n, &err), qPrintable(err));
        QCOMPARE(n, changed);
        QCOMPARE(states(), after);
    }

    // A database error in a state change: the [0001] message, the list not refilled.
    void stateChangeFails()
    {
        auto f = open();
        // With plnt100 renamed, the state change's query fails on either engine.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100 RENAME TO plnt100_gone"));
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(f->btnContinue, Qt::LeftButton);
        // The first two shown lines are the confirmation prompt; the third is the error with code
        // [0001].
        QCOMPARE(DialogScript::shownLines().value(2), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0001]"));
        QCOMPARE(f->Rgrd->rowCount(), 6);
        // The original table name is restored before the test ends.
        QVERIFY(QSqlQuery(Db::connection()).exec("ALTER TABLE plnt100_gone RENAME TO plnt100"));
    }

    void exportReadBack()
    {
        auto f = open();
        // SpeedButton1 writes the export and hands its path to the opener.
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(opened.value(0));
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.title, QStringLiteral("발골작업완료"));
        // Ten columns, A to J, with the headers in row 1 and the list lines from row 2.
        QCOMPARE(x.row(1), (QStringList{"축종", "작업번호", "품명", "지육번호", "작업여부", "등급", "구분", "수량",
                                        "중량", "작업중량"}));
        // Row 3 is the second list line, meat 300; its weight is written as a plain number,
        // 1350.5, not as the screen's "1,350.50".
        QCOMPARE(x.row(3), (QStringList{"한우", "1", "한우지육", "300", "미작업", "1", "냉동", "1", "1350.5", "10.5"}));
        QVERIFY(x.isNumber("I3"));
        // The totals directly under the last line, then nothing.
        QCOMPARE(x.row(7), (QStringList{"", "", "", "", "", "", "", "5", "2570.75", "30.5"}));
        QVERIFY(x.row(8).isEmpty());
        // A1 and J1 are the first and last header cells; both carry the header fill and font
        // colour.
        for (const QString ref : {"A1", "J1"}) {
            QCOMPARE(x.format(ref).fill, QStringLiteral("FF0000FF"));
            QCOMPARE(x.format(ref).fontColor, QStringLiteral("FFFFFFFF"));
        }
        // K1 lies past the ten columns and gets no header fill.
        QVERIFY(x.format("K1").fill.isEmpty());
        // The count uses an integer format; weights and work quantities use two decimals.
        QCOMPARE(x.format("H7").numberFormat, QStringLiteral("_-* ###0_-;-* ###0_-"));
        QCOMPARE(x.format("I2").numberFormat, QStringLiteral("_-* ###,###.00_-;-* ###,###.00_-"));
        QCOMPARE(x.format("J7").numberFormat, QStringLiteral("_-* ###,###.00_-;-* ###,###.00_-"));
        const QStringList aligns = {"center", "right", "left", "right", "center", "center", "center", "right", "right",
                                    "right"};
        // columnName(1) is "A"; row 4 is checked cell by cell against the expected alignment of
        // each column.
        for (int c = 0; c < aligns.size(); ++c)
            QCOMPARE(x.format(XlsxSheet::columnName(c + 1) + "4").align, aligns[c]);
    }

    // The menu item opens the screen; its report button opens the deboning report for the row's order.
    void fromTheMainForm()
    {
        // Any dialog shown is accepted after LoginOk is set, so the main form can open its
        // screens.
        DialogScript::act([](QDialog *d) {
            LoginOk = true;
            d->accept();
        });
        TfrmMain m;
        m.show();
        // The menu slot opens the screen as one maximized MDI sub-window.
        m.btnOrder_CompleteClick();
        QCOMPARE(m.mdiArea->subWindowList().size(), 1);
        auto *f = qobject_cast<TfrmOrder_Complete *>(m.mdiArea->subWindowList().first()->widget());
        QVERIFY(f);
        QVERIFY(m.mdiArea->subWindowList().first()->isMaximized());
        // The date is set after opening so the list holds the seeded orders before btnLast picks
        // row 4.
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        QTest::mouseClick(f->btnLast, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnStripList, Qt::LeftButton);
        // No message is shown, and the report opens for the selected order.
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QCOMPARE(CurrentOrder.mp_no, 3);
        QCOMPARE(m.mdiArea->subWindowList().size(), 2);
        auto *report = qobject_cast<TfrmStrip_List *>(m.mdiArea->subWindowList().last()->widget());
        QVERIFY(report);
        // The report gets the date and number of the order selected on the screen.
        QCOMPARE(report->OrderYmd, QStringLiteral("20240102"));
        QCOMPARE(report->OrderNo, 3);
        QTest::mouseClick(report->btnClose, Qt::LeftButton);
        QTest::mouseClick(f->btnClose, Qt::LeftButton);
        // Closing removes the sub-windows asynchronously, so the count is polled until it reaches
        // zero.
        QTRY_COMPARE(m.mdiArea->subWindowList().size(), 0);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestOrderComplete)
#include "tst_order_complete.moc"
