// The shipping list's "엑셀출력": blocks by work number with their totals, read back from the .xlsx written.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ExcelOut.h"
#include "packing/ShippingReport.h"

#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {
// The shipping list's columns: 0-6 as reported, 15 the work number, the rest what the list keeps besides.
const QStringList ListTitles = {"품종", "품목", "등급", "거래처", "구분", "중량", "갯수", "바코드", "출고번호", "전송",
                                "품목코드", "거래처코드", "보관", "일자", "작업", "번호", "숨김"};

// The per-row values the tests vary; shippingList fills every other column with fixed values.
struct ListRow {
    QString item;
    QString customer;
    QString weight;
    QString count;
    QString workNo;
};

// A list grid as the shipping screens fill it: the listed rows and one empty last row.
std::unique_ptr<QTableWidget> shippingList(const QList<ListRow> &rows, QStringList titles = ListTitles)
{
    // One row more than listed: the last row has no items, as on the screens, and the report must
    // leave it out.
    auto g = std::make_unique<QTableWidget>(int(rows.size()) + 1, int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r) {
        const ListRow &x = rows[r];
        // Cells follow ListTitles: item in column 1, customer 3, weight 5, count 6, r + 1 in
        // column 8 and the work number that splits the blocks in column 15.
        const QStringList cells = {"한우", x.item, "1+", x.customer, "냉장", x.weight, x.count, "2612120001010711201112",
                                   QString::number(r + 1), "N", "112011", "C01", "1", "20261212", "", x.workNo, ""};
        for (int c = 0; c < cells.size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    return g;
}
}

class TestShippingReport : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Paths the opener was handed during the last report; report() clears it first.
    QStringList opened;

    // Runs ShippingExcelReport on the grid with the fixed date and caption and reads back the one
    // file it opened; a failed run, or any other number of opened files, gives an empty
    // XlsxReadBack, so tests fail on x.ok.
    XlsxReadBack report(const QTableWidget *grid, const QString &caption = QStringLiteral("군납출고"))
    {
        opened.clear();
        const bool ok = ShippingExcelReport(grid, QStringLiteral("2026-12-12"), caption);
        if (!ok || opened.size() != 1)
            return {};
        return XlsxReadBack::read(opened.first());
    }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        dir = std::make_unique<QTemporaryDir>();
        // Each test writes into a fresh temporary folder, which lets withoutSpreadsheetProgram see
        // that no .xlsx is left there.
        Spreadsheet::setFolder(dir->path());
        // The opener records the path and reports success instead of starting a spreadsheet
        // program.
        Spreadsheet::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void cleanup()
    {
        // Restores an empty opener and folder after each test.
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
    }

    void blocksByWorkNumber()
    {
        // Two work numbers, 3 and 2 rows; the second block's later row belongs to another customer.
        auto g = shippingList({{"등심", " 가나마트 ", "12.50", "1", "1"},
                               {"안심", "가나마트", "1,002.3", "2", "1"},
                               {"채끝", "가나마트", "0.25", "1", "1"},
                               {"등심", "다라상회", "7", "3", "2"},
                               {"목심", "마바식당", "8.125", "4", "2"}});
        const XlsxReadBack x = report(g.get());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.title, QStringLiteral("군납출고"));
        QVERIFY2(DialogScript::shown().isEmpty(), qPrintable(DialogScript::shownLines().join(" / ")));

        // Each block is a header line with the date and its first row's customer, trimmed, a title
        // line, the data lines, a totals line and an empty line; weights lose the thousands comma
        // and trailing zero: 12.5 + 1002.3 + 0.25 = 1015.05 and 1 + 2 + 1 = 4, then 7 + 8.125 =
        // 15.125 and 3 + 4 = 7.
        const QList<QStringList> expected = {
            {"날자 :", "2026-12-12", "업체명 :", "가나마트"},
            {"품종", "품목", "등급", "거래처", "구분", "중량", "갯수"},
            {"한우", "등심", "1+", "가나마트", "냉장", "12.5", "1"},
            {"한우", "안심", "1+", "가나마트", "냉장", "1002.3", "2"},
            {"한우", "채끝", "1+", "가나마트", "냉장", "0.25", "1"},
            {"", "", "", "", "", "1015.05", "4"},
            {},
            {"날자 :", "2026-12-12", "업체명 :", "다라상회"},
            {"품종", "품목", "등급", "거래처", "구분", "중량", "갯수"},
            {"한우", "등심", "1+", "다라상회", "냉장", "7", "3"},
            {"한우", "목심", "1+", "마바식당", "냉장", "8.125", "4"},
            {"", "", "", "", "", "15.125", "7"},
            {},
        };
        // Sheet rows are counted from 1, so expected[0] is row 1.
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(x.row(r + 1), expected[r]);
        // F4 holds the weight 1002.3 and F12 the second block's total 15.125, both stored as
        // numbers.
        QVERIFY(x.isNumber("F4"));
        QVERIFY(x.isNumber("F12"));
        QVERIFY(x.isText("B1"));  // the date stays the text written

        // Header lines yellow A-G, title lines blue with a white font; data lines unfilled.
        for (const QString ref : {"A1", "G1", "A8", "E8"})
            QCOMPARE(x.format(ref).fill, QStringLiteral("FFFFFF00"));
        // Rows 2 and 9 are the two title lines.
        for (const QString ref : {"A2", "G2", "A9", "G9"}) {
            QCOMPARE(x.format(ref).fill, QStringLiteral("FF0000FF"));
            QCOMPARE(x.format(ref).fontColor, QStringLiteral("FFFFFFFF"));
        }
        QVERIFY(x.format("A3").fill.isEmpty());
        // Formats and alignments from the first header to the last block's header + 2 + the grid's row count (6).
        const QStringList aligns = {"center", "left", "center", "left", "center", "right", "right"};
        // Rows 1, 3 and 12 are a header, a data line and a totals line, and row 16 is the last
        // formatted row, which has no content.
        for (int c = 0; c < 7; ++c)
            for (int r : {1, 3, 12, 16}) {
                const QString ref = XlsxSheet::columnName(c + 1) + QString::number(r);
                QCOMPARE(x.format(ref).align, aligns[c]);
            }
        // Weights use XlTwoDecimals and counts XlWholeNumbers; F16 keeps its format though empty,
        // and no cell exists at all in F17.
        QCOMPARE(x.format("F3").numberFormat, XlTwoDecimals);
        QCOMPARE(x.format("G12").numberFormat, XlWholeNumbers);
        QCOMPARE(x.format("F16").numberFormat, XlTwoDecimals);
        QVERIFY(!x.cells.contains("F17"));
    }

    // Work numbers 5, 6, 5 give three blocks of five rows each (header, titles, one data line,
    // totals, empty line), so the headers fall on rows 1, 6 and 11 and the totals on 4, 9 and 14.
    void blocksFollowTheListOrder()
    {
        // Rows of one work number apart from each other form blocks of their own.
        auto g = shippingList({{"등심", "가나마트", "10", "1", "5"},
                               {"안심", "다라상회", "20", "1", "6"},
                               {"채끝", "마바식당", "30", "2", "5"}});
        const XlsxReadBack x = report(g.get());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1).value(3), QStringLiteral("가나마트"));
        QCOMPARE(x.row(4), (QStringList{"", "", "", "", "", "10", "1"}));
        QCOMPARE(x.row(6).value(3), QStringLiteral("다라상회"));
        QCOMPARE(x.row(9), (QStringList{"", "", "", "", "", "20", "1"}));
        QCOMPARE(x.row(11).value(3), QStringLiteral("마바식당"));
        // Every block header repeats the date in column B.
        QCOMPARE(x.row(11).value(1), QStringLiteral("2026-12-12"));
        QCOMPARE(x.row(13).value(1), QStringLiteral("채끝"));
        QCOMPARE(x.row(14), (QStringList{"", "", "", "", "", "30", "2"}));
    }

    void titlesStopAtTheFirstEmptyTitle()
    {
        QStringList titles = ListTitles;
        // A title of blanks counts as empty, so only columns A to D are written, and the weight
        // and count columns lie past the cut.
        titles[4] = "  ";
        auto g = shippingList({{"등심", "가나마트", "10", "1", "1"}}, titles);
        const XlsxReadBack x = report(g.get());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(2), (QStringList{"품종", "품목", "등급", "거래처"}));
        QCOMPARE(x.row(3), (QStringList{"한우", "등심", "1+", "가나마트"}));
        QCOMPARE(x.format("D2").fill, QStringLiteral("FF0000FF"));
        // E2 is unfilled, so the formatting stops with the titles too.
        QVERIFY(x.format("E2").fill.isEmpty());
        QCOMPARE(x.row(4), (QStringList{"", "", "", "", "", "0", "0"}));  // nothing summed
    }

    void cellsThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("line");     // sheet row 4, the second data line
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QString>("reported");
        // 40000 characters are more than the 32,767 a spreadsheet cell can hold.
        const QString tooLong(40000, QLatin1Char('x'));
        // In these rows the line ends at the named cell and only values before it reach the
        // totals: text in F4 leaves G4 unwritten and adds neither 5 nor 2, text in G4 still adds
        // the weight (10 + 5 = 15), and text too long for B4 leaves only A4.
        QTest::newRow("weight not a number")
            << "약 5kg" << "2" << "안심" << QStringList{"한우", "안심", "1+", "가나마트", "냉장", "약 5kg"}
            << QStringList{"", "", "", "", "", "10", "1"} << "F4";
        QTest::newRow("count not a number")
            << "5" << "두개" << "안심" << QStringList{"한우", "안심", "1+", "가나마트", "냉장", "5", "두개"}
            << QStringList{"", "", "", "", "", "15", "1"} << "G4";
        QTest::newRow("text too long for a cell")
            << "5" << "2" << tooLong << QStringList{"한우"} << QStringList{"", "", "", "", "", "10", "1"} << "B4";
        // With every cell written, the totals are 10 + 5 = 15 and 1 + 2 = 3, and no dialog
        // appears.
        QTest::newRow("all written") << "5" << "2" << "안심"
                                     << QStringList{"한우", "안심", "1+", "가나마트", "냉장", "5", "2"}
                                     << QStringList{"", "", "", "", "", "15", "3"} << "";
    }
    void cellsThatCannotBeWritten()
    {
        QFETCH(QString, weight);
        QFETCH(QString, count);
        QFETCH(QString, item);
        QFETCH(QStringList, line);
        QFETCH(QStringList, totals);
        QFETCH(QString, reported);
        // The first row is always a plain one, so the varied row lands on sheet row 4 and the
        // totals on row 5.
        auto g = shippingList({{"등심", "가나마트", "10", "1", "1"}, {item, "가나마트", weight, count, "1"}});
        const XlsxReadBack x = report(g.get());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(4), line);
        QCOMPARE(x.row(5), totals);
        if (reported.isEmpty()) {
            QVERIFY(DialogScript::shown().isEmpty());
        } else {
            // The sheet is opened with what could be written, and the cell is named.
            QCOMPARE(DialogScript::shown().size(), 1);
            QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀로 옮기지 못한 칸이 있습니다."));
            // The second message line starts with the cell reference and a blank.
            QVERIFY2(DialogScript::shownLines().value(1).startsWith(reported + " "),
                     qPrintable(DialogScript::shownLines().value(1)));
        }
    }

    void reportIsTakenFromTheListAsItStood()
    {
        auto g = shippingList({{"등심", "가나마트", "10", "1", "1"}, {"안심", "가나마트", "20", "1", "1"}});
        // A change that arrives while the report is made (a scan, a button) does not reach this report.
        QTimer::singleShot(0, g.get(), [&g] {
            g->item(0, 5)->setText("999");
            g->removeRow(1);
        });
        const XlsxReadBack x = report(g.get());
        QVERIFY2(x.ok, qPrintable(x.error));
        // 10 + 20 = 30 and 1 + 1 = 2: both rows as they stood when the report started.
        QCOMPARE(x.row(5), (QStringList{"", "", "", "", "", "30", "2"}));
        // Running the queued timer now removes one of the grid's three rows.
        QCoreApplication::processEvents();
        QCOMPARE(g->rowCount(), 2);  // the change did happen, after the report
    }

    void bothScreensGiveTheSameSheet()
    {
        auto g = shippingList({{"등심", "가나마트", "10", "1", "1"}, {"안심", "다라상회", "20", "1", "2"}});
        QStringList sheets, titles;
        // Each pass makes a new report, so opened holds only that report's file, whose worksheet
        // XML is compared raw.
        for (const QString caption : {"군납출고", "일반출고"}) {
            const XlsxReadBack x = report(g.get(), caption);
            QVERIFY2(x.ok, qPrintable(x.error));
            titles << x.title;
            QString err;
            sheets << QString::fromUtf8(XlsxReadBack::member(opened.first(), "xl/worksheets/sheet1.xml", &err));
        }
        QCOMPARE(titles, (QStringList{"군납출고", "일반출고"}));
        // The caption changes only the title read back, not one byte of the worksheet.
        QCOMPARE(sheets[0], sheets[1]);
    }

    void withoutSpreadsheetProgram()
    {
        // The opener now reports failure, as when no spreadsheet program opens the file.
        Spreadsheet::setOpener([](const QString &) { return false; });
        auto g = shippingList({{"등심", "가나마트", "10", "1", "1"}});
        QVERIFY(!ShippingExcelReport(g.get(), "2026-12-12", "일반출고"));
        QCOMPARE(DialogScript::shownLines().value(0), XlNoProgram);
        // No .xlsx may stay in the folder when the file could not be opened.
        QVERIFY(QDir(dir->path()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    }
};

QTEST_MAIN(TestShippingReport)
#include "tst_shipping_report.moc"
