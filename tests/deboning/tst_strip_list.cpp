// The deboning report driven through its widgets on both engines: the three lists, the order it was opened for,
// the summed view, the total, the column widths and the export read back from the .xlsx file.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "deboning/Strip_List.h"
#include "platform/Database.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using TestSupport::column;

namespace {
// Collects every cell of grid row r as text, with an empty string where no item exists, so a
// comparison also checks the trailing blank row the report leaves under its data.
QStringList row(QTableWidget *g, int r)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}
// Presses 8 pixels in from the left edge at half height rather than at the centre, so the click
// lands at the button's left end, however wide it is.
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
}

// Each test runs once per engine row from initTestCase_data, on a fresh database filled by init
// and dropped by cleanup.
class TestStripList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;
    // Paths handed to the spreadsheet opener; the export test reads its file back from here
    // instead of launching a viewer.
    QStringList opened;

    static void part(const char *ymd, int no, int seq1, const char *gubun, const char *item, const char *qty,
                     const char *time, const char *pum = "01", const char *bill = "1")
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, "
            "pum_cd, grade, ice_cd, work_line, qty_item, work_dt) VALUES ('1859', :ymd, :no, 1, :seq1, :gubun, '1', "
            ":bill, :item, :pum, '11', '2', '22', :qty, :time)",
            {{"ymd", ymd}, {"no", no}, {"seq1", seq1}, {"gubun", gubun}, {"item", item}, {"qty", qty},
             {"time", time}, {"pum", pum}, {"bill", bill}}));
    }
    // WA_DeleteOnClose is off so the unique_ptr stays the only owner. The date is set after show,
    // so the lists are read for 2024-01-02.
    std::unique_ptr<TfrmStrip_List> open()
    {
        auto f = std::make_unique<TfrmStrip_List>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1024, 700);
        f->show();
        f->edtMpYmd->setDate(QDate(2024, 1, 2));
        return f;
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    // The ini file is removed so widths stored by an earlier test cannot leak in. CurrentOrder is
    // reset so a report opens in date mode unless a test sets an order first.
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        QFile::remove(dir.filePath("Kalvor.ini"));
        SetProgramDir(dir.path());
        Spreadsheet::setFolder(dir.path());
        opened.clear();
        Spreadsheet::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        Coop = "1859";
        CurrentOrder = TCurrentOrder{};
        QVERIFY(TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, nm_livestock, ds_apply) VALUES "
                                  "('1', '100001', '안심', '한우', 'Y'), ('1', '100002', '등심', '한우', 'Y'), "
                                  "('1', '500001', '세절갈비', '한우', 'Y')"));
        QVERIFY(TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('60', '11', '1+'), "
                                  "('09', '01', '한우'), ('09', '04', '수입')"));
        QVERIFY(TestSupport::exec("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no) VALUES "
                                  "('1859', '20240102', 1, 1, '1', 301), ('1859', '20231230', 7, 1, '1', 777)"));
        // Only the first three parts pass the filters, so the expected total is 21.20.
        part("20240102", 1, 1, "1", "100001", "12.37", "2024-01-02 08:00:00");
        part("20240102", 1, 2, "2", "100002", "5.05", "2024-01-02 08:01:00");
        part("20240102", 1, 3, "1", "100001", "3.99", "2024-01-02 08:02:00");
        part("20240102", 1000, 1, "1", "100001", "9", "2024-01-02 08:03:00");  // a purchased lot's TAG record
        part("20240102", 1, 4, "3", "100001", "9", "2024-01-02 08:04:00");     // outside purchase
        part("20240102", 1, 5, "1", "100001", "9", "2024-01-02 08:05:00", "06");  // another species
        part("20240102", 1, 6, "1", "100001", "9", "2024-01-02 08:06:00", "01", "2");  // cancelled
        part("20231230", 7, 1, "2", "100002", "20.55", "2023-12-30 09:00:00");  // an older order
    }
    void cleanup()
    {
        // The database goes before the program dir is cleared, so nothing written while the form's
        // owner unwinds lands in the next test's folder.
        db.reset();
        SetProgramDir(QString());
    }

    // Opened from the menu: the parts of the date, all trades, 한우; the trade buttons filter; 합산 sums runs.
    void partsOfTheDate()
    {
        auto f = open();
        // Weights show truncated to one decimal, and the total sums the shown values: 12.37, 5.05
        // and 3.99 become 12.3 + 5.0 + 3.9 = 21.20, not 21.41.
        QCOMPARE(column(f->Rgrd, 1), (QStringList{"100001", "100001", "100002", ""}));
        QCOMPARE(row(f->Rgrd, 0), (QStringList{"한우", "100001", "안심", "1", "1+", "냉동", "22", "12.3", "301",
                                              "일반", "바코드", "2024/01/02 08:00:00", "12.37"}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("21.20"));
        click(f->General);
        // The General button keeps only gubun 1, which drops the 5.0 row of gubun 2.
        QCOMPARE(column(f->Rgrd, 7), (QStringList{"12.3", "3.9", ""}));
        click(f->All);
        click(f->TotalHap);
        // 합산 merges the two 100001 rows into count 2 and 12.3 + 3.9 = 16.2. Column 12, the raw
        // weight, is blank once rows are summed, and the total stays 21.20.
        QCOMPARE(column(f->Rgrd, 3), (QStringList{"2", "1", ""}));
        QCOMPARE(column(f->Rgrd, 7), (QStringList{"16.2", "5.0", ""}));
        QCOMPARE(column(f->Rgrd, 12), (QStringList{"", "", ""}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("21.20"));
    }

    // Opened for an order: only its parts, whatever the picker shows; the date still moves the other lists.
    void partsOfAnOrder()
    {
        CurrentOrder.mp_ymd = "20231230";
        CurrentOrder.mp_no = 7;
        auto f = open();
        // Clearing the global after opening shows that the report keeps the order it was opened
        // with.
        CurrentOrder = TCurrentOrder{};  // what an opener does later does not move an open report
        f->edtMpYmd->setDate(QDate(2024, 1, 3));
        // Column 8 is meat_no: only order 777 of 2023-12-30 shows, even after the picker moves to
        // 2024-01-03. Its 20.55 is cut to 20.50.
        QCOMPARE(column(f->Rgrd, 8), (QStringList{"777", ""}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("20.50"));
    }

    // Cut pieces and banded boxes of the picker's date; 밴딩 with 세절 shows nothing.
    void piecesAndBoxes()
    {
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun, bill_gbn, pum_cd, "
            "item_cd, grade, ice_cd, work_qty, work_dt) VALUES ('1859', '20240102', 1, 1, 1, 31, '2', '1', '01', "
            "'500001', '11', '1', 2.05, '2024-01-02 10:11:12'), ('1859', '20240102', 1, 1, 2, 31, '2', '2', '01', "
            "'500001', '11', '1', 2, '2024-01-02 10:12:00')"));
        QVERIFY(TestSupport::exec(
            "INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, bill_gbn, pum_cd, item_cd, grade, ice_cd, "
            "work_qty, work_dt) VALUES ('1859', '20240102', 1, 37, '2', '1', '04', '500001', '11', '2', 20.19, "
            "'2024-01-02 11:00:00')"));
        auto f = open();
        // The cut-piece list shows the plnt121 row with bill 1, its 2.05 cut to 2.0. A row count
        // of 2 is that row plus the blank trailer.
        click(f->S_Piece);
        QCOMPARE(row(f->Rgrd, 0), (QStringList{"한우", "500001", "세절갈비", "1", "1+", "냉장", "31", "2.0", "", "군납",
                                              "10:11:12", "", ""}));
        QCOMPARE(f->Rgrd->rowCount(), 2);
        click(f->RadioButton4);
        QCOMPARE(f->Rgrd->rowCount(), 1);
        // With banding chosen while cut pieces are on, only the blank row remains and the total
        // reads a bare 0.
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("0"));
        click(f->S_Piece);
        QCOMPARE(row(f->Rgrd, 0).mid(0, 8), (QStringList{"수입", "500001", "세절갈비", "1", "1+", "냉동", "37", "20.1"}));
        QCOMPARE(f->edtGrdSum->text(), QStringLiteral("20.10"));
    }

    // Column n keeps its width under key n of [발골내역], read on opening and written when dragged.
    void columnWidths()
    {
        // Key i gets width 60 + i for columns 0 to 10, so every column's expected width differs.
        QByteArray ini = "[발골내역]\n";
        for (int i = 0; i <= 10; ++i)
            ini += QByteArray::number(i) + "=" + QByteArray::number(60 + i) + "\n";
        TestSupport::writeFile(ProgramIniPath(), ini);
        auto f = open();
        for (int c = 0; c <= 10; ++c)
            QCOMPARE(f->Rgrd->columnWidth(c), 60 + c);
        // Dragging column 7 is enough to write it back at once. Key 6 keeps its 66, which shows
        // the other keys are left alone.
        f->Rgrd->horizontalHeader()->resizeSection(7, 123);
        IniFile back(ProgramIniPath());
        QCOMPARE(back.readInteger("발골내역", "7", 0), 123);
        QCOMPARE(back.readInteger("발골내역", "6", 0), 66);
    }

    // The export: titles A to M, one row per record, the totals of 갯수 and 중량 under the last row.
    void exportSheet()
    {
        auto f = open();
        // The export is made from the summed view, so data sits in rows 2 and 3 under the titles
        // in row 1.
        click(f->TotalHap);
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        const XlsxReadBack x = XlsxReadBack::read(opened.value(0));
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.title, QStringLiteral("한우"));
        QCOMPARE(x.row(1).size(), 13);
        QCOMPARE(x.value("M1"), QStringLiteral("절사전"));
        QCOMPARE(x.value("H2"), QStringLiteral("16.2"));
        // Row 4 holds the totals: count 2 + 1 = 3 in D and weight 16.2 + 5.0 = 21.2 in H.
        QCOMPARE(x.value("D4"), QStringLiteral("3"));
        QCOMPARE(x.value("H4"), QStringLiteral("21.2"));
        QCOMPARE(x.format("A1").fill, QStringLiteral("FF0000FF"));
    }

    // The screen fits the station's screen inside the main form, with touch-sized buttons.
    void fitsTheStationScreen()
    {
        auto f = open();
        // The size hint must fit 1000 by 680, and every visible push button must be at least 44
        // pixels tall. The failure message names the size or the offending button.
        const QSize hint = f->minimumSizeHint();
        QVERIFY2(hint.width() <= 1000 && hint.height() <= 680,
                 qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
        for (QPushButton *b : f->findChildren<QPushButton *>())
            if (b->isVisibleTo(f.get()))
                QVERIFY2(b->height() >= 44, qPrintable(b->objectName()));
    }
};

QTEST_MAIN(TestStripList)
#include "tst_strip_list.moc"
