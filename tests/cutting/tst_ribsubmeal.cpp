// The rib surplus screen on both engines: what is left of a stock row weighed and saved as a labelled surplus
// part (the row closed in the same transaction), the weight and barcode limits, the line filter, the close
// without a part, the surplus view, the scale frames, a save whose answer was lost, and two stations closing the same
// row.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "app/MainF.h"
#include "cutting/RibSubMeal.h"
#include "cutting/SubMeal.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <future>
#include <thread>

using TestSupport::lastLines;

namespace {
// Tests the rib surplus screen by running each test slot once per database engine row, with init
// seeding one work order, its earlier parts and one open stock row before every run. Each test
// builds the screen through open(), queues keypad answers with DialogScript before the click that
// asks for them, and then checks the plnt110 and plnt111 rows, the shown dialog lines and the
// label file. Calls to DialogScript::clearShown come just before the action under test, so that
// lastLines and shown() see only that action's dialogs. The globals Coop, UserId, WorkLine and
// ScreenMode are shared between the fixture, the screens and the tests.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
// Default barcode of the seeded stock row, which the grid shows in column 13; lineFilter gives its
// second row a different barcode so the two rows can be told apart.
const QString Tag = QStringLiteral("1859000000301");

// Returns an empty string when the file cannot be opened, so the tests can check for "no label
// printed" with isEmpty.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Inserts an open stock row (work_yn 'N') dated today and tied to the work order that init seeds
// (20261201, 3, 2); kind becomes bar_gubun and qtyUse becomes qty_use, which the grid shows as
// "7.50" for the default "7.5".
void addStock(int inNo, int line, const char *kind, const char *qtyUse, const QString &barcode = Tag)
{
    QVERIFY(TestSupport::exec(
        "INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn,"
        " bar_gubun, item_cd, barcode, pum_cd, grade, qty_item, qty_use, ice_cd, limit_day, limit_ymd, class_cd,"
        " butcher_ymd, work_yn, trans_yn) VALUES ('1859', :d, :no, :line, '1', '20261201', 3, 2, 1, '1', :kind,"
        " '201001', :bar, '01', '2', 20, :use, '1', 10, '20261215', '002012345678', '20261130', 'N', 'Y')",
        {{"d", Today}, {"no", inNo}, {"line", line}, {"kind", kind}, {"use", qtyUse}, {"bar", barcode}}));
}
}

// Holds one engine database per data row, plus a temporary folder that init passes to
// useProgramFolder as the program folder, where printed labels land in label.zpl.
class TestRibSubMeal : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Created once for the whole test object, so every test shares the same folder path.
    QTemporaryDir dir;

    // File where the label output lands; saveSurplusPart compares it with a job built
    // independently from the same values.
    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }
    // ScreenMode is reset first, so a value left by an earlier test cannot change how the screen
    // opens. WA_DeleteOnClose is turned off so the unique_ptr stays the only owner and a close
    // cannot delete the form under it; show() is needed for the isVisible and geometry checks.
    std::unique_ptr<TfrmRibSubMeal> open()
    {
        ScreenMode = 0;
        auto f = std::make_unique<TfrmRibSubMeal>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // The answer must be queued before the click, because the weight button opens a keypad dialog
    // that DialogScript fills in.
    static void typeWeight(TfrmRibSubMeal *f, const char *w)
    {
        DialogScript::answer(w);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
    }

private Q_SLOTS:
    // Adds the engine rows that init reads with QFETCH_GLOBAL, so every slot runs once on each
    // engine.
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // The scale port points to a device that does not exist, so opening the screen shows the COM
    // port warning that saveSurplusPart checks. The plntcomm codes give the part name 한우 and the
    // grade name 2등급. The plnt110 parts numbered up to 6 make the next part number 7, even though
    // part 6 is of another gubun and bill_gbn.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::useProgramFolder(dir.path(), "[DEVICES]\nCOM1=/nonexistent/scale\n[Weight ComPort]\nPort=COM1\n", true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "10";
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd)"
                                  " VALUES ('1859', '20261201', 3, 2, '1', '01', '', '101001')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, nm_livestock, ds_apply) VALUES"
                                  " ('1', '201001', '갈비 원료', '한우', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('09', '01', '한우'),"
                                  " ('60', '2', '2등급')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES"
                                  " ('101001', '1', '201001', '1')"));
        // Parts of the same work-order line: numbers up to 6, the last one cancelled, of another kind.
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, bill_gbn,"
                                  " barcode, bar_gubun) VALUES ('1859', '20261201', 3, 2, 5, '1', '1', 'P5', '01'),"
                                  " ('1859', '20261201', 3, 2, 6, '2', '2', 'P6', '04')"));
        addStock(1, 10, "08", "7.5");
    }
    // Drops the engine database and clears the program folder, so the next data row starts from a
    // fresh init.
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // The keypad answer "2" for the print count button becomes the two label copies compared at
    // the end.
    void saveSurplusPart()
    {
        auto f = open();
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("저울 Com Port를 확인하십시요!"));
        QCOMPARE(f->Work_Line_Panel->text(), QStringLiteral("10"));
        QCOMPARE(f->Rows.size(), 1);
        QCOMPARE(f->Rgrd->item(0, 0)->text(), QStringLiteral("한우"));
        QCOMPARE(f->Rgrd->item(0, 4)->text(), QStringLiteral("7.50"));
        QCOMPARE(f->Rgrd->item(0, 5)->text(), QStringLiteral("2등급"));
        QCOMPARE(f->Rgrd->item(0, 13)->text(), Tag);
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        typeWeight(f.get(), "1234.5");
        // The display groups thousands, so 1234.5 is shown as 1,234.50; the second weighing
        // replaces it, and 7.34 is what gets saved.
        QCOMPARE(f->edtWt->text(), QStringLiteral("1,234.50"));
        typeWeight(f.get(), "7.34");
        DialogScript::answer("2");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        const QString barcode = Today.mid(2) + "0007" "10" "15" "201001" "007" "3";
        QCOMPARE(TestSupport::rows("SELECT mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
                                   " work_line, meat_no, pum_cd, grade, ice_cd, class_cd, qty_item, bal_ymd, limit_day,"
                                   " limit_ymd, bar_gubun, bal_yn, work_yn, trans_yn, rmk, user_id FROM plnt110"
                                   " WHERE rmk = '잉여처리'"),
                 (QStringList{"20261201|3|2|7|1|1|1|201001|" + barcode +
                              "|10|0|01|2|1|002012345678|7.34|20261130|10|20261215|15|Y|N|N|잉여처리|1001"}));
        // The stock row is closed with nothing left, but mod_id and rmk stay empty, unlike the
        // "완료" path, which writes 개별완료 and the user.
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn, trans_yn, mod_id, rmk FROM plnt111"),
                 (QStringList{"0|Y|N||"}));
        QCOMPARE(f->Rows.size(), 0);
        // The only row has left the list, so there is nothing to save and the button is disabled.
        QVERIFY(!f->btnSavePrint->isEnabled());

        // The label, as the label routine builds it for these values.
        LabelValues v;
        v.Barcode = barcode;
        v.PartName = "한우";
        v.ItemName = "갈비 원료";
        v.Weight = "7.34";
        v.WeightSmall = "7.34";
        v.Origin = "국내산";
        v.MakeDate = "20261130";
        v.IceName = "냉장";
        v.ClassCd = "002012345678";
        v.LabelNo = "10-07";
        v.DaeGubun = "1";
        v.Gubun = "1";
        v.Copies = 2;
        // LoadLabelConfig runs first so that LabelInfo holds the folder's label setup when
        // BuildLabelJob reads it.
        LoadLabelConfig();
        const LabelJob job = BuildLabelJob(v, LabelInfo, LabelStation::current());
        QVERIFY2(job.ok, qPrintable(job.error1));
        // Both sides are trimmed, so only a difference in trailing whitespace is tolerated.
        QCOMPARE(readFile(printerFile()).trimmed(), job.job.trimmed());
    }

    // A surplus save whose commit's answer was lost finds out by its part whether it was stored: stored, the label is
    // printed and the row leaves the list as after a save; not stored, the station says so, the stock row stays open
    // and the next press saves the part with that number.
    void aSaveWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aSaveWhoseAnswerWasLost()
    {
        // The macro yields an object that is armed just before the save; happened() confirms the
        // answer was lost, and landed() tells whether the commit still stored the part.
        KALVOR_LOST_ANSWER(lost, *db);
        auto f = open();
        typeWeight(f.get(), "7.34");
        DialogScript::clearShown();
        lost.arm();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY(lost.happened());
        if (!lost.landed()) {
            // The unstored case must leave nothing behind: no part, the stock row still open at
            // 7.5, no label, and the row still listed, so that a second press can save the part
            // again.
            QCOMPARE(DialogScript::shownLines(), (QStringList{DbErrorLine("0007"), Db::notSavedText()}));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '잉여처리'").toInt(), 0);
            QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111"), QStringList{"7.5|N"});
            QVERIFY(readFile(printerFile()).isEmpty());
            QCOMPARE(f->Rows.size(), 1);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        // These checks hold for both branches: either way exactly one part numbered 7 exists, with
        // the same barcode, and the label was printed.
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        const QString barcode = Today.mid(2) + "0007" "10" "15" "201001" "007" "3";
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, barcode FROM plnt110 WHERE rmk = '잉여처리'"),
                 QStringList{"7|" + barcode});
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111"), QStringList{"0|Y"});
        QVERIFY(readFile(printerFile()).contains(barcode));
        QCOMPARE(f->Rows.size(), 0);
    }

    // Rows that are refused leave digits empty and list the two dialog lines they expect. Accepted
    // rows give the last four barcode digits, the weight in tenths of a kilogram cut down, for
    // example 12.999 → 12.99 → 0129.
    void weightAndBarcodeLimits_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("digits");  // the barcode's last four digits, empty when refused
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("0.1 kg") << "0.1" << "" << QStringList{"저울에 대상물품을 올리십시오!!", ""};
        QTest::newRow("nothing weighed") << "" << "" << QStringList{"저울에 대상물품을 올리십시오!!", ""};
        QTest::newRow("0.11 kg") << "0.11" << "0001" << QStringList{};
        QTest::newRow("12.34 kg") << "12.34" << "0123" << QStringList{};
        // Weights to the gram are cut to 0.01 kg, never rounded up.
        QTest::newRow("0.109 kg is 0.10 kg") << "0.109" << "" << QStringList{"저울에 대상물품을 올리십시오!!", ""};
        QTest::newRow("12.999 kg stays below 13") << "12.999" << "0129" << QStringList{};
        // 1000 kg is refused with the 999 kg message, and its second line is 중량 rather than empty.
        QTest::newRow("1000 kg") << "1000" << "" << QStringList{"중량이 999kg이상입니다.", "중량"};
    }
    void weightAndBarcodeLimits()
    {
        QFETCH(QString, weight);
        QFETCH(QString, digits);
        QFETCH(QStringList, lines);
        auto f = open();
        // The "nothing weighed" row skips the keypad, so the field keeps its starting 0.00.
        if (!weight.isEmpty())
            typeWeight(f.get(), qPrintable(weight));
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (digits.isEmpty()) {
            QCOMPARE(lastLines(), lines);
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '잉여처리'").toInt(), 0);
            QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn FROM plnt111"), (QStringList{"7.5|N"}));
        } else {
            QCOMPARE(TestSupport::scalar("SELECT barcode FROM plnt110 WHERE rmk = '잉여처리'").toString().right(4),
                     digits);
            // Stored cut to 0.01 kg: never more than was weighed.
            const Weight stored = Weight::fromDb(TestSupport::scalar("SELECT qty_item FROM plnt110 WHERE rmk = '잉여처리'"));
            // Compared in grams: 12.999 kg is stored as 12990 g, never as 13000 g.
            QCOMPARE(stored.grams(), Weight::parse(weight)->cutTo10g().grams());
        }
    }

    // The line filter lists another line's stock; the part carries the station's own line. A row of another
    // line than the filter is refused.
    void lineFilter()
    {
        addStock(2, 11, "08", "3", "1859000000302");
        auto f = open();
        QCOMPARE(f->Rows.size(), 1);
        // The keypad answer sets the line filter to 11, and the grid then shows the line-11 row.
        DialogScript::answer("11");
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(f->Rgrd->item(0, 13)->text(), QStringLiteral("1859000000302"));
        typeWeight(f.get(), "2.5");
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT work_line, bar_gubun FROM plnt110 WHERE rmk = '잉여처리'"),
                 (QStringList{"10|15"}));

        // The office line lists every line; a row of another line than the filter is refused.
        WorkLine = "1";
        auto g = open();
        QCOMPARE(g->Rows.size(), 1);
        typeWeight(g.get(), "2.5");
        DialogScript::clearShown();
        QTest::mouseClick(g->btnSavePrint, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"작업라인이 틀립니다.", ""}));
        QTest::mouseClick(g->OneComplite, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"작업라인이 틀립니다.", ""}));
    }

    // "완료" closes the row without a part and says so when the row was closed meanwhile.
    void completeWithoutPart()
    {
        auto f = open();
        auto g = open();
        // Answering 2 to the confirmation leaves the row open; the later answer 1 closes it.
        DialogScript::answer("2");
        QTest::mouseClick(f->OneComplite, Qt::LeftButton);
        QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt111"), (QStringList{"N"}));
        DialogScript::answer("1");
        QTest::mouseClick(f->OneComplite, Qt::LeftButton);
        // Closing without a part leaves nothing, marks the row 개별완료 and records the user in
        // mod_id, and writes no part.
        QCOMPARE(TestSupport::rows("SELECT qty_use, work_yn, trans_yn, rmk, mod_id FROM plnt111"),
                 (QStringList{"0|Y|N|개별완료|1001"}));
        QCOMPARE(f->Rows.size(), 0);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '잉여처리'").toInt(), 0);

        // The second station still lists the row: its "완료" and its save are refused, nothing recorded.
        DialogScript::clearShown();
        DialogScript::answer("1");
        QTest::mouseClick(g->OneComplite, Qt::LeftButton);
        QCOMPARE(lastLines(), (QStringList{"이미 처리된 자료입니다.", "확인 바랍니다."}));
        auto h = open();
        QCOMPARE(h->Rows.size(), 0);
    }

    // Two stations save the surplus of one row: the one that closed it records its part; the other records nothing.
    void surplusRacedByTwoStations()
    {
        auto f = open();
        typeWeight(f.get(), "5");
        std::promise<void> locked;
        std::thread other;
        // On PostgreSQL a second connection closes the row in an open transaction; f's save then
        // has to wait for that row until the commit and sees it closed. On other engines a second
        // screen saves first, one after the other.
        if (Db::isPostgres()) {
            // The other station's save holds the row until it commits.
            other = std::thread([&locked] {
                {
                    QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), "racer");
                    c.open();
                    QSqlQuery q(c);
                    q.exec("BEGIN");
                    // The work_yn = 'N' condition gives the racer the same close-only-if-open
                    // update as a station's save, and the part it inserts takes number 7.
                    q.exec("UPDATE plnt111 SET qty_use = 0, work_yn = 'Y' WHERE in_no = 1 AND work_yn = 'N'");
                    q.exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, barcode, rmk)"
                           " VALUES ('1859', '20261201', 3, 2, 7, '1', 'OTHER', '잉여처리')");
                    // The promise is fulfilled only after the row is locked, so f's save cannot
                    // start before the lock is held.
                    locked.set_value();
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
                    q.exec("COMMIT");
                    c.close();
                }
                QSqlDatabase::removeDatabase("racer");
            });
            // Blocks the test thread until the racing transaction holds the row.
            locked.get_future().wait();
        } else {
            auto g = open();
            typeWeight(g.get(), "4");
            QTest::mouseClick(g->btnSavePrint, Qt::LeftButton);
        }
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (other.joinable())
            other.join();
        // Whatever the engine, the losing save sees the row as already handled and adds no part,
        // so exactly one surplus part exists.
        QCOMPARE(lastLines(), (QStringList{"이미 처리된 자료입니다.", "확인 바랍니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110 WHERE rmk = '잉여처리'").toInt(), 1);
        QCOMPARE(TestSupport::rows("SELECT work_yn FROM plnt111"), (QStringList{"Y"}));
    }

    // The surplus screen and the rib surplus screen number rows of the same work-order line: saved at once, each
    // takes its own number. The surplus screen's save is held (by a trigger) after it has read its number.
    void surplusAndRibSurplusAtOnce()
    {
        if (!Db::isPostgres())
            QSKIP("stations share a database on PostgreSQL");
        addStock(2, 10, "06", "3", QStringLiteral("1859000000302"));
        QSqlQuery ddl(Db::connection());
        // The trigger sleeps one second on inserting the HELDTAG part, which keeps the surplus
        // save inside its transaction after it has taken its number.
        QVERIFY2(ddl.exec("CREATE FUNCTION test_hold_surplus() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                          " IF NEW.barcode = 'HELDTAG' THEN PERFORM pg_sleep(1); END IF; RETURN NEW; END $$"),
                 qPrintable(ddl.lastError().text()));
        QVERIFY(ddl.exec("CREATE TRIGGER test_hold_surplus BEFORE INSERT ON plnt110 FOR EACH ROW"
                         " EXECUTE FUNCTION test_hold_surplus()"));
        QList<SubMealRow> stock;
        QString err;
        // Loads the line-10 stock the way the surplus screen does, to get the kind 06 row that
        // SaveSurplus is given.
        QVERIFY(LoadSubMealStock(Db::connection(), SubMealQuery{"1859", Today, "10", false, false}, &stock, &err));
        const auto it = std::find_if(stock.cbegin(), stock.cend(), [](const SubMealRow &r) { return r.in_no == 2; });
        QVERIFY(it != stock.cend());
        const SubMealRow held = *it;
        auto f = open();
        typeWeight(f.get(), "5");
        QSqlDatabase second = db->openSecond(QStringLiteral("surplus"));
        SurplusOutcome surplus;
        std::thread other([&] {
            surplus = SaveSurplus(second, held, QStringLiteral("HELDTAG"), *Weight::parse(u"2"), {"1859", "10", "1001"});
        });
        // Once the other save sleeps in its insert, it has its number.
        bool holding = false;
        // Polls for up to 100 × 20 ms, about two seconds, until the other save is seen waiting in
        // pg_sleep.
        for (int i = 0; i < 100 && !holding; ++i) {
            holding = TestSupport::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'"
                                                 " AND datname = current_database()").toInt() > 0;
            if (!holding)
                QThread::msleep(20);
        }
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        other.join();
        // The trigger is dropped before the assertions, because a failed QVERIFY returns early and
        // would otherwise leave it in place.
        ddl.exec("DROP TRIGGER test_hold_surplus ON plnt110");
        ddl.exec("DROP FUNCTION test_hold_surplus()");
        QVERIFY(holding);
        QVERIFY2(surplus.ok, qPrintable(surplus.line1 + " / " + surplus.line2));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));
        // The held surplus save keeps number 7 with bar_gubun 13, and the rib save, made while it
        // was held, takes 8 with 15.
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, bar_gubun FROM plnt110 WHERE rmk = '잉여처리' ORDER BY mp_seq1"),
                 (QStringList{"7|13", "8|15"}));
    }

    void surplusView()
    {
        auto f = open();
        typeWeight(f.get(), "5");
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        // The checkbox switches to the surplus view, which hides the save and "완료" buttons and
        // lists the part just saved as 사용전, weighing 5.00.
        QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
        QVERIFY(!f->btnSavePrint->isVisible());
        QVERIFY(!f->OneComplite->isVisible());
        QCOMPARE(f->Rows.size(), 1);
        QCOMPARE(f->Rgrd->item(0, 6)->text(), QStringLiteral("사용전"));
        QCOMPARE(f->Rgrd->item(0, 4)->text(), QString());
        QCOMPARE(f->Rgrd->item(0, 3)->text(), QStringLiteral("5.00"));
        // A date typed on the keypad lists input stock; the buttons stay hidden.
        DialogScript::answer(Today);
        QTest::mouseClick(f->btnMakeDt, Qt::LeftButton);
        QVERIFY(!f->btnSavePrint->isVisible());
        // The only stock row was closed by the save, so the listing of input stock for today is
        // empty.
        QCOMPARE(f->Rows.size(), 0);
    }

    // The surplus menu item on line 10 opens this screen modally; closing it frees it once.
    void openedFromTheMenu()
    {
        // Accepts the login dialog with LoginOk set, so that building the main form can get past
        // its login.
        DialogScript::act([](QDialog *login) {
            LoginOk = true;
            login->accept();
        });
        auto main = std::make_unique<TfrmMain>();
        // The global points at the main form only while the test runs, and is cleared before main
        // is destroyed at the end of the scope.
        frmMain = main.get();
        Coop = "1859";
        UserId = "1001";
        WorkLine = "10";
        DialogScript::clearShown();
        main->btnSubMealClick();
        QStringList names;
        // Screens opened modally are recorded among the shown dialogs by their kind, so the rib
        // surplus screen must appear among them.
        for (const auto &d : DialogScript::shown())
            names << d.kind;
        QVERIFY2(names.contains("frmRibSubMeal"), qPrintable(names.join(", ")));
        QCOMPARE(ScreenMode, 0);
        frmMain = nullptr;
    }

    void fitsTheStation()
    {
        auto f = open();
        // The minimum size must fit a 1024×768 station, and the failure message gives the actual
        // size.
        QVERIFY2(f->minimumSizeHint().width() <= 1024 && f->minimumSizeHint().height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(f->minimumSizeHint().width()).arg(f->minimumSizeHint().height())));
        f->resize(1024, 768);
        // At the station size these buttons must each be at least 44 px high and end above the
        // bottom edge.
        for (QWidget *w : {static_cast<QWidget *>(f->btnSavePrint), static_cast<QWidget *>(f->btWt),
                           static_cast<QWidget *>(f->btnDown)})
            QVERIFY(w->height() >= 44 && w->geometry().bottom() < 768);
    }

    void scaleFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ST GS") << QByteArray("ST,GS,   +0012.34 kg\r\n") << "12.34";
        QTest::newRow("grams cut, never rounded up") << QByteArray("ST,GS,   +012.999 kg\r\n") << "12.99";
        QTest::newRow("other head") << QByteArray("XX,GS,   +0012.34 kg\r\n") << "0.00";
        // The accepted frame is 22 bytes including CR LF; the extra space makes it 23 bytes, so it
        // is ignored and the preset 9.00 stays.
        QTest::newRow("23 bytes") << QByteArray("ST,GS,   +0012.34 kg \r\n") << "9.00";
    }
    void scaleFrames()
    {
        QFETCH(QByteArray, frame);
        auto f = open();
        // The weight is preset to 9.00 so that an ignored frame can be told apart from one that
        // sets 0.00, which is what a frame with another head does.
        f->setWeight("9.00", "9");
        f->NotificationHandler(frame);
        QTEST(f->edtWt->text(), "shown");
    }
};

// Creates the application object that the widgets need and runs every slot once per engine row.
QTEST_MAIN(TestRibSubMeal)
#include "tst_ribsubmeal.moc"
