// The foot-product screen driven through its widgets on both engines: the latest deboning order line, the item
// cells, the keypad weight, the kind-16 row and its label job in the printer file, the refusals, and a save whose
// answer was lost.
#include "LabelWeights.h"
#include "TestSupport.h"
#include "ZplImage.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"
#include "common/Paths.h"
#include "deboning/CowFoot.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void clickCell(QTableWidget *g, int r, int c)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(r, c)).center());
}
}

class TestCowFoot : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;

    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
    QString ago(int days) const { return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyyMMdd")); }

    static void order(const QString &ymd, int no, int seq, const char *bill = "1", const char *product = "01")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, product, meat_no, pum_cd, pum_cd1, grade, "
            "item_cd, buy_cust_nm, cnt_item, weg_item) VALUES ('1859', :ymd, :no, :seq, :bill, :product, 700, '01', "
            "'02', '11', '100001', 'K01', 1, 300)",
            {{"ymd", ymd}, {"no", no}, {"seq", seq}, {"bill", bill}, {"product", product}}));
    }
    std::unique_ptr<TfrmCowFoot> open()
    {
        auto f = std::make_unique<TfrmCowFoot>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::useProgramFolder(dir.path(), {}, true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "22";
        QVERIFY(TestSupport::exec(
            "INSERT INTO plntitem (ds_gubun, ds_item1, ds_item2, cd_item, nm_item_l, nm_item_s, ds_apply) VALUES "
            "('04', '1', '1', '160001', '한우우족', '우족', 'Y'), ('04', '1', '1', '160002', '한우꼬리족', '꼬리족', 'Y'), "
            "('04', '1', '1', '160003', '한우사골', '사골', 'Y'), ('04', '1', '1', '160004', '폐기족', '폐기', 'N'), "
            "('02', '1', '1', '160005', '일반족', '일반', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '30'), "
                                  "('10', '02', '한우'), ('09', '01', '한우'), ('60', '11', '1+')"));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    // Orders of two days ago: the product is filed under one of their lines with the screen's date; the barcode,
    // the shelf life, the shared sequence and the label; the station's current order is left as it was.
    void saveAndLabel()
    {
        order(ago(2), 3, 1);
        order(ago(2), 3, 2);
        order(ago(5), 9, 1);
        order(today(), 4, 1, "2");       // cancelled
        order(today(), 5, 1, "1", "02");  // a cutting order
        QVERIFY(TestSupport::exec("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, bill_gbn, qty_item) "
                                  "VALUES ('1859', :ymd, 1, 1, 1, '2', 5)",
                                  {{"ymd", today()}}));  // a cancelled deboned part of today
        CurrentOrder.mp_ymd = "20200101";
        CurrentOrder.mp_no = 77;
        CurrentOrder.class_cd = "410099999999";
        auto f = open();
        QCOMPARE(f->Panel5->text(), QStringLiteral("작업가능"));
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("2"));
        QCOMPARE(f->SRg->item(0, 0)->text(), QStringLiteral("우족"));
        QCOMPARE(f->SRg->item(0, 1)->text(), QStringLiteral("꼬리족"));
        QVERIFY(!f->SRg->item(0, 2));  // 사골, 폐기 and the other group are no foot items
        QCOMPARE(f->edtItemCd->text(), QStringLiteral("160001"));
        clickCell(f->SRg, 0, 1);
        QCOMPARE(f->edtItemNm->text(), QStringLiteral("꼬리족"));
        DialogScript::answer("12.37");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::answer("2");
        QTest::mouseClick(f->btnPrnCnt, Qt::LeftButton);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), QStringList());

        const QString yy = today().mid(2);
        const QString bar = yy + "0002" + "22" + "01" + "160002" + "012" + "3";
        const QStringList expected{today(), "3", "2", "2", "1", "1", "160002", bar, "22", "700", "01", "11",
                                   "12.37", "2", today(), "30",
                                   QDate::currentDate().addDays(29).toString("yyyyMMdd"), "000000000000", "16",
                                   "N", "N", "N", "1001"};
        QCOMPARE(TestSupport::rows("SELECT mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, item_cd, barcode, "
                                   "work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, "
                                   "class_cd, bar_gubun, bal_yn, work_yn, trans_yn, user_id FROM plnt110 "
                                   "WHERE bar_gubun = '16'"),
                 QStringList{expected.join('|')});
        const Zpl::Job job = Zpl::parse(readFile(printerFile()).trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, bar);
        QCOMPARE(job.copies, 2);
        // After the save: weight 0, the next sequence, copies back to 1; the station's order untouched.
        QCOMPARE(f->edtWt->text(), QStringLiteral("0.00"));
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("3"));
        QCOMPARE(f->edtPrnCnt->text(), QStringLiteral("1"));
        QCOMPARE(CurrentOrder.mp_ymd, QStringLiteral("20200101"));
        QCOMPARE(CurrentOrder.mp_no, 77);
        QCOMPARE(CurrentOrder.class_cd, QStringLiteral("410099999999"));
    }

    // A keypad weight is cut to 0.01 kg, never rounded up: the field, the row, the barcode and both label weights
    // state no more than was weighed.
    void keypadWeightIsCut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("barcodeWeight");
        QTest::addColumn<QString>("large");
        QTest::newRow("12.999 stays below 13") << "12.999" << "12.99" << "0129" << " 12.9";
        QTest::newRow("5.299") << "5.299" << "5.29" << "0052" << "  5.2";
        QTest::newRow("past the gram") << "0.99999" << "0.99" << "0009" << "  0.9";
    }
    void keypadWeightIsCut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, barcodeWeight);
        QFETCH(QString, large);
        order(ago(1), 1, 1);
        auto f = open();
        DialogScript::answer(typed);
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        QCOMPARE(f->edtWt->text(), kept);
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), QStringList());
        QCOMPARE(Weight::fromDb(TestSupport::scalar("SELECT qty_item FROM plnt110")).toExactString(), kept);
        QCOMPARE(TestSupport::scalar("SELECT barcode FROM plnt110").toString().right(4), barcodeWeight);
        const TestSupport::LabelWeights l = TestSupport::labelWeights(readFile(printerFile()), {kept, large});
        QVERIFY(l.ok);
        QCOMPARE(l.large, large);
        QCOMPARE(l.small, kept);
    }

    // A save whose commit's answer was lost finds out by its row whether the product was stored: stored, the label is
    // printed as after a save; not stored, the station says so and the next press saves it with the same sequence.
    void aSaveWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void aSaveWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        order(ago(1), 3, 1);
        auto f = open();
        DialogScript::answer("12.37");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        lost.arm();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QVERIFY(lost.happened());
        if (!lost.landed()) {
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 0);
            QVERIFY(readFile(printerFile()).isEmpty());
            DialogScript::answer("12.37");
            QTest::mouseClick(f->btWt, Qt::LeftButton);
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        QCOMPARE(DialogScript::shownLines(), QStringList());
        const QString bar = today().mid(2) + "0001" + "22" + "01" + "160001" + "012" + "3";
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, barcode FROM plnt110"), QStringList{"1|" + bar});
        const Zpl::Job job = Zpl::parse(readFile(printerFile()).trimmed());
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, bar);
        QCOMPARE(f->edtBillSeq1->text(), QStringLiteral("2"));
    }

    // The station's server session ended while it sat with a weighed product: the save stores and prints it once
    // with no error shown; when the server does not take the station back yet, nothing is stored or printed and the
    // station says why, and the next press saves it once.
    void aSessionTheServerEnded_data() { TestSupport::addEndedSessionRows(); }
    void aSessionTheServerEnded()
    {
        KALVOR_ENDED_SESSION(ended, *db);
        order(ago(1), 3, 1);
        auto f = open();
        DialogScript::answer("12.37");
        QTest::mouseClick(f->btWt, Qt::LeftButton);
        DialogScript::clearShown();
        QString err;
        QVERIFY2(ended.end(&err), qPrintable(err));
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        if (!ended.serverBack()) {
            QVERIFY(!DialogScript::shownLines().isEmpty());
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 0);
            QVERIFY(readFile(printerFile()).isEmpty());
            QCOMPARE(f->edtWt->text(), QStringLiteral("12.37"));
            DialogScript::clearShown();
            QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        }
        QCOMPARE(DialogScript::shownLines(), QStringList());
        const QString bar = today().mid(2) + "0001" + "22" + "01" + "160001" + "012" + "3";
        QCOMPARE(TestSupport::rows("SELECT mp_seq1, barcode FROM plnt110"), QStringList{"1|" + bar});
        const QString printed = readFile(printerFile()).trimmed();
        QCOMPARE(printed.count(QStringLiteral("^XA")), 1);
        const Zpl::Job job = Zpl::parse(printed);
        QVERIFY2(job.ok, qPrintable(job.error));
        QCOMPARE(job.barcodes.value(0).data, bar);
    }

    // The checks before a save, in their order; nothing is stored.
    void refusals_data()
    {
        QTest::addColumn<bool>("withOrder");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no deboning order") << false << "5" << QStringList{"일치하는 작업지시가 없습니다.", ""};
        QTest::newRow("no weight") << true << "" << QStringList{"중량이 0입니다! ", ""};
        QTest::newRow("weight not a number") << true << "abc" << QStringList{"중량이 0입니다! ", ""};
        QTest::newRow("1000 kg") << true << "1000" << QStringList{"중량이 999kg이상입니다.", "중량"};
    }
    void refusals()
    {
        QFETCH(bool, withOrder);
        QFETCH(QString, weight);
        QFETCH(QStringList, shown);
        if (withOrder)
            order(ago(1), 1, 1);
        auto f = open();
        QCOMPARE(f->Panel5->text(), withOrder ? QStringLiteral("작업가능") : QStringLiteral("작업불능"));
        if (!weight.isEmpty()) {
            DialogScript::answer(weight);
            QTest::mouseClick(f->btWt, Qt::LeftButton);
        }
        DialogScript::clearShown();
        QTest::mouseClick(f->btnSavePrint, Qt::LeftButton);
        QCOMPARE(DialogScript::shownLines(), shown);
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt110").toInt(), 0);
        QVERIFY(readFile(printerFile()).isEmpty());
        QVERIFY(f->btnSavePrint->isEnabled());
    }

    // The screen fits the station's screen inside the main form, with touch-sized buttons.
    void fitsTheStationScreen()
    {
        auto f = open();
        const QSize hint = f->minimumSizeHint();
        QVERIFY2(hint.width() <= 1000 && hint.height() <= 680,
                 qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
        for (QPushButton *b : f->findChildren<QPushButton *>())
            if (b->isVisibleTo(f.get()))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));
    }
};

QTEST_MAIN(TestCowFoot)
#include "tst_cowfoot.moc"
