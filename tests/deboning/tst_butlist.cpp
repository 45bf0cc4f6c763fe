// The part list driven through its widgets on both engines: the listed parts with cut weights, shipment state and
// total, the summed view, which lines see which parts, when "취소" and "라벨지" are offered, the cancel and its
// refusals (shipped, taken in as input stock, packed), and the reprint.
#include "TestSupport.h"
#include "app/ScreenRegistry.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/ButList.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;
using TestSupport::clickRow;

namespace {
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// "취소 라벨지" as enabled (1) or not (0).
QString buttons(TfrmButList *f)
{
    return QString::number(f->btnCancel->isEnabled()) + QString::number(f->btnPrintList->isEnabled());
}
}

class TestButList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    // Acts as the program folder for each test, and is where the reprint test expects label.zpl to
    // be written.
    QTemporaryDir dir;

    QString printerFile() const { return dir.filePath(QStringLiteral("label.zpl")); }

    // Gives the part's sequence zero-padded to 24 digits; for example bc(2) is 23 zeros followed
    // by 2. It is used as the plnt110 barcode and matched in plnt140 and plnt111.
    static QString bc(int seq1) { return QStringLiteral("%1").arg(seq1, 24, 10, QLatin1Char('0')); }
    // Inserts one cut part into plnt110 under coop 1859 and meat 300, by default of kind 02 and
    // save 1, dated today and not yet used (work_yn N); bill_gbn 1 marks it as live.
    static void part(int seq1, const char *item, const char *qty, const char *line, const char *kind = "02",
                     const char *save = "1", const char *ymd = nullptr, const char *workYn = "N")
    {
        const QString barcode = bc(seq1);
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
            " work_line, meat_no, qty_item, ice_cd, class_cd, bar_gubun, work_yn, trans_yn, pum_cd, work_dt)"
            " VALUES ('1859', :ymd, 1, 1, :seq1, '1', :save, '1', :item, :barcode, :line, 300, :qty, '1', 'LOT1',"
            " :kind, :work_yn, 'Y', '01', sysdate())",
            {{"ymd", ymd ? QString::fromLatin1(ymd) : today()}, {"seq1", seq1}, {"save", save}, {"item", item},
             {"barcode", barcode}, {"line", line}, {"qty", qty}, {"kind", kind}, {"work_yn", workYn}}));
    }
    // Gives the part's bill_gbn, trans_yn and mod_id. The tests expect the columns joined by '|',
    // for example "1|Y|" while mod_id is still empty.
    static QString stored(int seq1)
    {
        return TestSupport::rows(QStringLiteral("SELECT bill_gbn, trans_yn, mod_id FROM plnt110 WHERE mp_seq1 = %1")
                                     .arg(seq1))
            .join(' ');
    }
    // BarGubun and SaveGubun choose which kind of part is listed; open("04", "2") lists only part
    // 4. They are set before show(), and the size stays inside the 1024x768 screen that
    // fitsTheStationScreen checks.
    std::unique_ptr<TfrmButList> open(const char *kind = "02", const char *save = "1")
    {
        auto f = std::make_unique<TfrmButList>();
        f->setProperty("BarGubun", QString::fromLatin1(kind));
        f->setProperty("SaveGubun", QString::fromLatin1(save));
        f->resize(1000, 700);
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void init()
    {
        KALVOR_TEST_INIT();
        ScreenRegistry::reset();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        TestSupport::useProgramFolder(dir.path(), {}, true);
        Coop = "1859";
        UserId = "1001";
        WorkLine = "22";
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply)"
                                  " VALUES ('1', '112011', '안심', '안심', 'Y'), ('1', '112012', '등심', '등심', 'Y')"));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, pum_cd, pum_cd1, item_cd, item_nm,"
            " grade, product, ice_cd, cnt_item, weg_item, class_cd, lot_ymd_no, work_yn)"
            " VALUES ('1859', :ymd, 1, 1, '1', 300, '01', 'A1', '100001', '한우지육', '11', '01', '1', 1, 350.5,"
            " '002099887766', 'LOT1', 'P')",
            {{"ymd", today()}}));
        part(1, "112011", "12.37", "22");
        part(2, "112012", "5.05", "22");
        part(3, "112011", "3.99", "21");
        part(4, "112011", "7", "22", "04", "2");   // a crate of another kind
        part(5, "112011", "9", "22", "02", "1", "20240102");  // another day
        // Part 2 sits in plnt140 with bill_gbn 1 and is listed as shipped; part 3 sits there with
        // bill_gbn 2 and is still listed as not shipped.
        QVERIFY(TestSupport::exec("INSERT INTO plnt140 (coop, sale_ymd, sale_no, gubun, barcode, bill_gbn)"
                                  " VALUES ('1859', :ymd, 1, '1', :bc2, '1'), ('1859', :ymd2, 2, '1', :bc3, '2')",
                                  {{"ymd", today()}, {"ymd2", today()}, {"bc2", bc(2)}, {"bc3", bc(3)}}));
    }
    void cleanup()
    {
        db.reset();
        SetProgramDir(QString());
    }

    void listsTheDaysPartsOfTheKind()
    {
        WorkLine = "1";
        auto f = open();
        QCOMPARE(column(f->Rgrd, TfrmButList::C_No), (QStringList{"1", "2", "3"}));
        // Weights are cut to tenths and shown with two decimals: 12.37 becomes 12.30, 5.05 becomes
        // 5.00 and 3.99 becomes 3.90.
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Qty), (QStringList{"12.30", "5.00", "3.90"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_ItemNm), (QStringList{"안심", "등심", "안심"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Ship), (QStringList{"출고전", "출고", "출고전"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_MeatNo), (QStringList{"300", "300", "300"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Out).first(), QStringLiteral("바코드"));
        // The total adds the cut weights, 12.30 + 5.00 + 3.90 = 21.20, not the stored 21.41.
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("21.20"));

        // Summed: one row per item with the count and the summed cut weights; neither button is offered.
        QTest::mouseClick(f->TotalHap, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmButList::C_ItemCd), (QStringList{"112011", "112012"}));
        // Item 112011 combines parts 1 and 3, so 12.30 + 3.90 = 16.20 over a count of 2.
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Qty), (QStringList{"16.20", "5.00"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Count), (QStringList{"2", "1"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Ship), (QStringList{"", ""}));
        clickRow(f->Rgrd, 1);
        QCOMPARE(buttons(f.get()), QStringLiteral("00"));

        // Another day and another kind.
        QTest::mouseClick(f->TotalHap, Qt::LeftButton);
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_No), QStringList{"5"});
        auto crates = open("04", "2");
        QCOMPARE(column(crates->Rgrd, TfrmButList::C_No), QStringList{"4"});
        QCOMPARE(column(crates->Rgrd, TfrmButList::C_Out), QStringList{"TAG"});
    }

    // A part shipped, returned and packed again: the return keeps the old row valid beside its copy, and the list
    // shows the part once, as its copy, and counts its weight once.
    void returnedPartListedOnce()
    {
        WorkLine = "1";
        // The original row is marked used and returned, and the copy below takes mp_seq2 1. Both
        // keep the same mp_seq1 and barcode, so the list must fold them into one part.
        QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y', send_back = 'Y' WHERE mp_seq1 = 2"));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun, bill_gbn, item_cd,"
            " barcode, work_line, meat_no, qty_item, ice_cd, class_cd, bar_gubun, work_yn, trans_yn, pum_cd, rmk,"
            " send_back, work_dt) SELECT coop, mp_ymd, mp_no, mp_seq, mp_seq1, 1, gubun, save_gubun, '1', item_cd,"
            " barcode, work_line, meat_no, qty_item, ice_cd, class_cd, bar_gubun, 'Y', trans_yn, pum_cd, '반품생성',"
            " 'Y', work_dt FROM plnt110 WHERE mp_seq1 = 2"));
        auto f = open();
        QCOMPARE(column(f->Rgrd, TfrmButList::C_No), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Qty), (QStringList{"12.30", "5.00", "3.90"}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("21.20"));
        QTest::mouseClick(f->TotalHap, Qt::LeftButton);
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Count), (QStringList{"2", "1"}));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_Qty), (QStringList{"16.20", "5.00"}));
    }

    void linesAboveNineSeeOnlyTheirOwn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("office") << "1" << QStringList{"1", "2", "3"};
        QTest::newRow("line 9") << "9" << QStringList{"1", "2", "3"};
        QTest::newRow("no number") << "X" << QStringList{"1", "2", "3"};
        QTest::newRow("line 21") << "21" << QStringList{"3"};
        QTest::newRow("line 22") << "22" << QStringList{"1", "2"};
    }
    void linesAboveNineSeeOnlyTheirOwn()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, numbers);
        WorkLine = line;
        auto f = open();
        QCOMPARE(column(f->Rgrd, TfrmButList::C_No), numbers);
    }

    // One rule, whichever event came last: a part selected in the detail view, today's date, a line that cancels.
    void cancelOfferedByOneRule_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("afterClick");
        QTest::addColumn<QString>("afterToday");
        QTest::addColumn<QString>("afterOtherDay");
        QTest::newRow("office") << "1" << "11" << "11" << "01";
        QTest::newRow("general deboning") << "22" << "11" << "11" << "01";
        QTest::newRow("military deboning") << "30" << "01" << "01" << "00";
        QTest::newRow("cutting line") << "31" << "01" << "01" << "00";
    }
    void cancelOfferedByOneRule()
    {
        QFETCH(QString, line);
        QFETCH(QString, afterClick);
        QFETCH(QString, afterToday);
        QFETCH(QString, afterOtherDay);
        WorkLine = line;
        part(6, "112011", "1", line.toLatin1().constData());
        auto f = open();
        clickRow(f->Rgrd, 0);
        QCOMPARE(buttons(f.get()), afterClick);
        // Moving to yesterday and then back forces a real date change, since setting the date it
        // already shows would raise no event.
        f->edtMpYmd->setDate(QDate::currentDate().addDays(-1));
        f->edtMpYmd->setDate(QDate::currentDate());
        QCOMPARE(buttons(f.get()), afterToday);
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        if (f->Rgrd->rowCount() > 0)
            clickRow(f->Rgrd, 0);
        QCOMPARE(buttons(f.get()), afterOtherDay);
    }

    void cancelHiddenOnLine23BySetting()
    {
        WorkLine = "23";
        IndivDelete = "Y";
        auto f = open();
        QVERIFY(!f->btnCancel->isVisible());
        IndivDelete = "N";
        auto g = open();
        QVERIFY(g->btnCancel->isVisible());
    }

    void cancelsAnUnusedPart()
    {
        auto f = open();
        // Row 1 is part 2, which plnt140 lists as shipped, so the cancel is refused after the
        // question and a blank line.
        clickRow(f->Rgrd, 1);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // Shipped: refused and unchanged.
        QCOMPARE(DialogScript::shownLines(), (QStringList{"작업내역을 취소하시겠습니까 ?", "", "이미 출고가 끝난 품목입니다.",
                                                          "삭제할 수 없습니다.."}));
        QCOMPARE(stored(2), QStringLiteral("1|Y|"));

        // The last row cancelled: the selection goes to the new last row.
        DialogScript::clearShown();
        clickRow(f->Rgrd, 1);
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);  // no answer scripted: the question's default
        QCOMPARE(stored(2), QStringLiteral("1|Y|"));
        DialogScript::answer("1");
        clickRow(f->Rgrd, 0);
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // A cancel sets bill_gbn to 2, clears trans_yn and records UserId 1001 in mod_id; the part
        // then leaves the list.
        QCOMPARE(stored(1), QStringLiteral("2|N|1001"));
        QCOMPARE(column(f->Rgrd, TfrmButList::C_No), QStringList{"2"});
        QCOMPARE(f->Rgrd->currentRow(), 0);
    }

    void refusesAPartAlreadyUsed_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken in as input stock") << "stock" << "이미 세절에 투입된 품목입니다.";
        QTest::newRow("packed") << "packed" << "이미 포장된 품목입니다.";
        QTest::newRow("cancelled meanwhile") << "cancelled" << "이미 취소된 품목입니다.";
    }
    void refusesAPartAlreadyUsed()
    {
        QFETCH(QString, use);
        QFETCH(QString, message);
        // The form opens before the part is changed, so row 0 still shows part 1 and the cancel's
        // own checks must catch the change.
        auto f = open();
        if (use == QLatin1String("stock")) {
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y' WHERE mp_seq1 = 1"));
            QVERIFY(TestSupport::exec("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, mp_ymd, mp_no, mp_seq,"
                                      " mp_seq1, bill_gbn, barcode, qty_item, qty_use, work_yn)"
                                      " VALUES ('1859', :ymd, 1, 31, :ymd2, 1, 1, 1, '1', :bc, 12.37, 12.37, 'N')",
                                      {{"ymd", today()}, {"ymd2", today()}, {"bc", bc(1)}}));
        } else if (use == QLatin1String("packed")) {
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET work_yn = 'Y' WHERE mp_seq1 = 1"));
        } else {
            QVERIFY(TestSupport::exec("UPDATE plnt110 SET bill_gbn = '2', mod_id = 'X' WHERE mp_seq1 = 1"));
        }
        const QString before = stored(1);
        clickRow(f->Rgrd, 0);
        DialogScript::answer("1");
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        // mid(2) skips the question and the blank line that follows it, as seen in
        // cancelsAnUnusedPart.
        QCOMPARE(DialogScript::shownLines().mid(2), (QStringList{message, "삭제할 수 없습니다.."}));
        QCOMPARE(stored(1), before);
    }

    void reprintsTheSelectedPart()
    {
        WorkLine = "22";
        auto f = open();
        clickRow(f->Rgrd, 0);
        QTest::mouseClick(f->btnPrintList, Qt::LeftButton);
        QFile prn(printerFile());
        // If the label file is missing, the failure shows the dialog lines that were displayed
        // instead.
        QVERIFY2(prn.open(QIODevice::ReadOnly), qPrintable(DialogScript::shownLines().join('|')));
        QVERIFY(prn.readAll().contains(bc(1).toLatin1()));
        // Nothing selected: the message, nothing printed.
        f->Rgrd->setCurrentCell(-1, -1);
        // Calls the handler directly, so it runs whatever the button's enabled state is once the
        // selection is cleared.
        f->btnPrintListClick();
        QVERIFY(DialogScript::shownLines().contains(QStringLiteral("출력할 자료를 선택하여 주십시오. -- [0031]")));
    }

    void fitsTheStationScreen()
    {
        auto f = open();
        // Both the form's minimum size and the cancel button's height are checked against the
        // station's 1024x768 screen.
        QVERIFY(f->minimumSizeHint().width() <= 1024 && f->minimumSizeHint().height() <= 768);
        QVERIFY(f->btnCancel->height() >= 48);
    }
};

QTEST_MAIN(TestButList)
#include "tst_butlist.moc"
