// The cut-record correction screen driven through its widgets on both engines: a correction keeps the piece's
// key and barcode head, an addition takes the next piece number and the production-order position (also when its
// commit's answer was lost), and the refusals leave the database as it was.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/Shell.h"
#include "app/ScreenRegistry.h"
#include "common/TouchPanel.h"
#include "cutting/InsertEdit.h"
#include "platform/Database.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>


class TestInsertEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    static void piece(int seq1, const QString &item, const char *time, int w1, int w2, const char *bill = "1")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, barcode, "
            "box_barcode, bar_gubun, pum_cd, grade, item_cd, work_qty, real_work_qty, ice_cd, limit_day, limit_ymd, "
            "lot_ymd_no, butcher_nm, pack_yn, delivery_yn, trans_yn, user_id, work_dt, workl1, workl2, workl3) "
            "VALUES ('1859', '20240102', 5, 1, :seq1, 31, '2', :bill, :barcode, 'BOX1', '06', '01', '11', :item, 2, "
            "2.05, '2', 30, '20240131', 'LOT1', '도축장', 'Y', 'N', 'Y', '2001', :time, :w1, :w2, 'A')",
            {{"seq1", seq1}, {"bill", bill}, {"item", item}, {"time", time}, {"w1", w1}, {"w2", w2},
             {"barcode", QStringLiteral("24010200") + QStringLiteral("%1").arg(seq1, 2, 10, QLatin1Char('0')) + QStringLiteral("31065000010020")}}));
    }
    std::unique_ptr<TfrmInsertEdit> open(int seq1 = 12)
    {
        auto f = std::make_unique<TfrmInsertEdit>();
        f->ChopCoop = "1859";
        f->ChopYmd = "20240102";
        f->ChopNo = 5;
        f->ChopSeq = 1;
        f->ChopSeq1 = seq1;
        f->ChopLine = 31;
        f->StepPumCd = "01";
        f->ItemCd_Panel->setText("한우상등심");
        f->ItemCd_Panel->setToolTip("500001");
        f->Wet_Panel->setText("2.00");
        f->show();
        return f;
    }
    static void chooseItem(TfrmInsertEdit *f, const QString &code)
    {
        DialogScript::answer(code);
        QTest::mouseClick(f->Panel3, Qt::LeftButton);
    }
    static void typeWeight(TfrmInsertEdit *f, const QString &w)
    {
        DialogScript::answer(w);
        QTest::mouseClick(f->Panel5, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetProgramDir(dir.path());
        Coop = "1859";
        UserId = "1001";
        WorkLine = "1";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, ds_item1, ds_item2, cd_item, nm_item_l, nm_item_s, "
                                  "ds_apply) VALUES ('02', '1', '1', '500001', '한우상등심', '상등심', 'Y'), "
                                  "('02', '1', '1', '500002', '한우중등심', '중등심', 'Y'), "
                                  "('02', '1', '1', '500003', '수입 상등', '상등', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, remark4) VALUES ('90', '01', '')"));
        piece(12, "500001", "2024-01-02 09:00:00", 2, 3);
        piece(13, "500002", "2024-01-02 09:10:00", 4, 3);
        piece(14, "500002", "2024-01-02 09:05:00", 7, 3, "2");  // cancelled: never the latest
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // A correction rewrites item, barcode tail and both weights of the one piece, and leaves the rest. The typed
    // weight is cut to 0.01 kg, never rounded up, and the barcode states no more than that.
    void correction_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("barcodeWeight");
        QTest::addColumn<QString>("kept");
        QTest::newRow("3.456") << "3.456" << "0034" << "3.45";
        QTest::newRow("5.299") << "5.299" << "0052" << "5.29";
        QTest::newRow("past the gram") << "9.99999" << "0099" << "9.99";
    }
    void correction()
    {
        QFETCH(QString, typed);
        QFETCH(QString, barcodeWeight);
        QFETCH(QString, kept);
        auto f = open();
        QCOMPARE(f->WorkLine_Panel->text(), QStringLiteral("1"));
        QVERIFY(!f->btnSave->isEnabled());
        chooseItem(f.get(), "500002");
        QCOMPARE(f->ItemCd_Panel->text(), QStringLiteral("한우중등심"));
        typeWeight(f.get(), typed);
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines().filter("자료").size(), 0);
        QVERIFY(!f->isVisible());
        QCOMPARE(TestSupport::rows("SELECT item_cd, barcode, work_qty, real_work_qty, rmk, mod_id, trans_yn, pack_yn, "
                                   "box_barcode, lot_ymd_no, workl1, workl2 FROM plnt121 WHERE chop_seq1 = 12"),
                 QStringList{"500002|24010200123106500002" + barcodeWeight + "|" + kept + "|" + kept
                             + "|임의수정|1001|Y|Y|BOX1|LOT1|2|3"});
    }

    // An addition: the next piece number of the line and date (cancelled rows count), the kind and date of the
    // piece's barcode, the row's other values, and the place after the latest piece of the chosen item.
    void addition_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("boxSteps");
        QTest::addColumn<QString>("position");
        QTest::newRow("item with a piece: next place") << "500002" << "" << "5|1|B";
        QTest::newRow("four to a box") << "500002" << "1.5" << "4|4|B";
        QTest::newRow("box full") << "500001" << "" << "3|1|A";
        // A name that gives no grade letter: the row is saved with an empty one.
        QTest::newRow("no grade letter") << "500003" << "" << "1|1|";
    }
    void addition()
    {
        QFETCH(QString, item);
        QFETCH(QString, boxSteps);
        QFETCH(QString, position);
        QVERIFY(TestSupport::exec("UPDATE plntcomm SET remark4 = :r", {{"r", boxSteps}}));
        auto f = open();
        QTest::mouseClick(f->RadioButton2, Qt::LeftButton, {}, QPoint(8, f->RadioButton2->height() / 2));
        chooseItem(f.get(), item);
        typeWeight(f.get(), "12.37");
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(TestSupport::rows("SELECT chop_no, chop_seq, work_line, barcode, box_barcode, bar_gubun, item_cd, "
                                   "work_qty, pack_yn, trans_yn, rmk, lot_ymd_no, limit_ymd, workl1, workl2, workl3 "
                                   "FROM plnt121 WHERE chop_seq1 = 15"),
                 QStringList{"5|1|31|240102001531" "06" + item + "0123||06|" + item + "|12.37|N|N|임의추가|LOT1|20240131|"
                             + position});
    }

    // An addition whose commit's answer was lost finds out by its row whether it was stored: stored, the screen
    // closes as after a save; not stored, it says so and stays, and the next press adds the piece with that number.
    void anAdditionWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void anAdditionWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        auto f = open();
        QTest::mouseClick(f->RadioButton2, Qt::LeftButton, {}, QPoint(8, f->RadioButton2->height() / 2));
        typeWeight(f.get(), "12.37");
        DialogScript::clearShown();
        lost.arm();
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        QVERIFY(lost.happened());
        if (!lost.landed()) {
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0009]", Db::notSavedText()}));
            QVERIFY(f->isVisible());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt121 WHERE chop_seq1 = 15").toInt(), 0);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
        }
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->ChopSeq1, 15);
        QCOMPARE(TestSupport::rows("SELECT barcode, rmk FROM plnt121 WHERE chop_seq1 = 15"),
                 QStringList{"240102001531" "06" "500001" "0123|임의추가"});
    }

    // Refusals: a weight that is no number or not above 0, 1000 kg; a piece no longer valid closes the screen.
    void refusals_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("stays");
        QTest::newRow("not a number") << "abc" << false << QStringList{"중량이 0입니다! ", "중량"} << true;
        QTest::newRow("zero") << "0" << false << QStringList{"중량이 0입니다! ", "중량"} << true;
        QTest::newRow("under 0.01 kg") << "0.009" << false << QStringList{"중량이 0입니다! ", "중량"} << true;
        QTest::newRow("1000 kg") << "1000" << false << QStringList{"중량이 999kg이상입니다.", "중량"} << true;
        QTest::newRow("piece cancelled") << "2" << true << QStringList{"자료가 존재하지 않습니다.", ""} << false;
    }
    void refusals()
    {
        QFETCH(QString, weight);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, shown);
        QFETCH(bool, stays);
        const QStringList before = TestSupport::rows("SELECT * FROM plnt121 ORDER BY chop_seq1");
        auto f = open(cancelled ? 14 : 12);
        typeWeight(f.get(), weight);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(f->isVisible(), stays);
        QCOMPARE(TestSupport::rows("SELECT * FROM plnt121 ORDER BY chop_seq1"), before);
    }

    // The cut-record list opens the screen by name with the piece's values; they reach its fields.
    void openedByName()
    {
        ScreenRegistry::reset();
        QString seen;
        DialogScript::act([&seen](QDialog *d) {
            auto *f = qobject_cast<TfrmInsertEdit *>(d);
            if (f)
                seen = QStringList{f->ChopCoop, f->ChopYmd, QString::number(f->ChopNo), QString::number(f->ChopSeq),
                                   QString::number(f->ChopSeq1), QString::number(f->ChopLine), f->StepPumCd,
                                   f->ItemCd_Panel->toolTip(), f->ItemCd_Panel->text(), f->Wet_Panel->text(),
                                   f->WorkLine_Panel->text()}
                           .join('|');
            d->reject();
        });
        QVERIFY(Shell::execScreen(QStringLiteral("InsertEdit"), nullptr,
                                  {{"ItemCd", "500001"}, {"ItemNm", "한우상등심"}, {"WetText", "2.00"},
                                   {"ChopCoop", "1859"}, {"ChopYmd", "20240102"}, {"ChopNo", 5}, {"ChopSeq", 1},
                                   {"ChopSeq1", 12}, {"ChopLine", 31}, {"StepPumCd", "01"}}));
        QCOMPARE(seen, QStringLiteral("1859|20240102|5|1|12|31|01|500001|한우상등심|2.00|1"));
    }

    void gradeLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("A") << "한우상등심" << "A";
        QTest::newRow("B") << "한우중등심" << "B";
        QTest::newRow("C") << "한우보통" << "C";
        QTest::newRow("D") << "수입중등심" << "D";
        QTest::newRow("E") << "수입보통" << "E";
        QTest::newRow("F") << "한우갈비" << "F";
        QTest::newRow("none") << "수입갈비" << "";
    }
    void gradeLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(CutGradeLetter(name), letter);
    }
};

QTEST_MAIN(TestInsertEdit)
#include "tst_insertedit.moc"
