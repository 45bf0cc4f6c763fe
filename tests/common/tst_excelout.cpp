// Exports to .xlsx: the grid copy and the screens' sheet, read back from the files written.
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ExcelOut.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

// Each test exports into a fresh temporary folder and swaps the spreadsheet opener for one that
// only records the path and reports success, so no program starts and the test can check which
// file would have been opened.
class TestExcelOut : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Paths the recording opener was handed, in order; init clears it so each test sees only its
    // own exports.
    QStringList opened;

    // Sizes the table from the row and title counts; a row shorter than the titles leaves its
    // trailing cells without items, and no rows gives a grid with only its header.
    static std::unique_ptr<QTableWidget> makeGrid(const QStringList &titles, const QList<QStringList> &rows)
    {
        auto g = std::make_unique<QTableWidget>(int(rows.size()), int(titles.size()));
        g->setHorizontalHeaderLabels(titles);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        return g;
    }

    // Column 2 is hidden, so exports that skip it shift 중량 and 비고 one place left: grid column 3
    // (중량) lands in sheet column C and column 4 (비고) in D.
    static std::unique_ptr<QTableWidget> stockGrid()
    {
        auto g = makeGrid({"코드", "품명", "숨김", "중량", "비고"},
                          {{"0012", "=SUM(A1)", "x", "1,234.50", "메모"}, {"112011", "한우등심 1++ 특선", "y", "12.3", ""}});
        g->setColumnHidden(2, true);
        return g;
    }

    // Lists only .xlsx files directly in the temporary folder; used to check that a failed export
    // leaves nothing behind and that a repeated export adds a file.
    QStringList files() const { return QDir(dir->path()).entryList({"*.xlsx"}, QDir::Files); }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        dir = std::make_unique<QTemporaryDir>();
        Spreadsheet::setFolder(dir->path());
        opened.clear();
        Spreadsheet::setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    // Opener and folder are reset after every test; init installs both again before the next one.
    void cleanup()
    {
        Spreadsheet::setOpener({});
        Spreadsheet::setFolder(QString());
    }

    void gridCopyLeavesHiddenColumnsOutAndKeepsTexts()
    {
        auto g = stockGrid();
        // The padded title comes back trimmed, both as the sheet title and as the start of the
        // file name before an underscore.
        const QString path = GridToExcel("  재고조사 ", g.get(), 0, 4, -1, -1);
        QCOMPARE(opened, QStringList{path});
        QVERIFY(QFileInfo(path).fileName().startsWith("재고조사_"));
        const XlsxReadBack x = XlsxReadBack::read(path);
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.title, QStringLiteral("재고조사"));
        QCOMPARE(x.row(1), (QStringList{"코드", "품명", "중량", "비고"}));
        // Codes with leading zeros and names beginning with "=" stay text; plain numbers become numbers.
        QVERIFY(x.isText("A2"));
        QCOMPARE(x.value("A2"), QStringLiteral("0012"));
        QVERIFY(x.isText("B2"));
        QCOMPARE(x.value("B2"), QStringLiteral("=SUM(A1)"));
        QVERIFY(x.isNumber("C2"));
        // Grid column 3 (중량) sits in C because the hidden column is skipped; "1,234.50" is read
        // back as the number 1234.5.
        QCOMPARE(x.value("C2").toDouble(), 1234.5);
        QCOMPARE(x.value("D2"), QStringLiteral("메모"));
        QVERIFY(x.isNumber("A3"));
        QCOMPARE(x.value("A3"), QStringLiteral("112011"));
        QCOMPARE(x.value("C3").toDouble(), 12.3);
        QVERIFY(!x.has("E2"));  // the tail of each row stays empty
        QString unzipError;
        const QByteArray sheet = XlsxReadBack::member(path, "xl/worksheets/sheet1.xml", &unzipError);
        QVERIFY(sheet.contains("<c r=\"B2\""));
        QVERIFY2(!sheet.contains("<f>"), "no cell is a formula");
        // Header: centred, bold, yellow over all copied positions; frozen below it.
        for (const QString ref : {"A1", "D1", "E1"}) {
            const auto f = x.format(ref);
            QCOMPARE(f.align, QStringLiteral("center"));
            QVERIFY(f.bold);
            QCOMPARE(f.fill, QStringLiteral("FFFFFF00"));
        }
        QVERIFY(!x.format("A2").bold);
        QCOMPARE(x.frozenTopLeft, QStringLiteral("A2"));
        // Widths fit the contents: the long Hangul name is wider than the code column.
        QVERIFY(x.widths.value(2) >= 18);
        QVERIFY(x.widths.value(1) < x.widths.value(2));
    }

    void gridCopyTextColumns()
    {
        auto g = stockGrid();
        // With 3 and 0 as the last two arguments, grid columns 3 (중량, sheet C) and 0 (코드, sheet A)
        // are written as text under the "@" format; the checks below show that, where -1 stood
        // before, the same cells were numbers.
        const QString path = GridToExcel("재고", g.get(), 0, 4, 3, 0);
        const XlsxReadBack x = XlsxReadBack::read(path);
        QVERIFY(x.isText("C2"));
        QCOMPARE(x.value("C2"), QStringLiteral("1,234.50"));
        QCOMPARE(x.format("C2").numberFormat, QStringLiteral("@"));
        QVERIFY(x.isText("A3"));
        QCOMPARE(x.value("A3"), QStringLiteral("112011"));
        QVERIFY(x.isNumber("C3") == false);
    }

    void gridCopyOfColumnRange()
    {
        auto g = stockGrid();
        // Range 1 to 3 covers 품명, the hidden 숨김 and 중량, so two titles are written, yet three
        // header positions are formatted.
        const QString path = GridToExcel("재고", g.get(), 1, 3);
        const XlsxReadBack x = XlsxReadBack::read(path);
        QCOMPARE(x.row(1), (QStringList{"품명", "중량"}));
        QCOMPARE(x.row(2), (QStringList{"=SUM(A1)", "1234.5"}));
        QVERIFY(x.format("C1").bold);  // three positions formatted, the last one empty
        QVERIFY(!x.format("D1").bold);
    }

    void emptyGridGivesHeaderOnly()
    {
        auto g = makeGrid({"품목", "수량"}, {});
        const QString path = GridToExcel("재고", g.get(), 0, 1);
        const XlsxReadBack x = XlsxReadBack::read(path);
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1), (QStringList{"품목", "수량"}));
        QVERIFY(x.row(2).isEmpty());
        QVERIFY(x.format("B1").bold);
        QCOMPARE(x.frozenTopLeft, QStringLiteral("A2"));
    }

    void withoutSpreadsheetProgram_data()
    {
        QTest::addColumn<bool>("gridCopy");
        QTest::newRow("grid copy") << true;
        QTest::newRow("screen export") << false;
    }
    void withoutSpreadsheetProgram()
    {
        QFETCH(bool, gridCopy);
        // An opener that fails stands for a desktop with no spreadsheet program.
        Spreadsheet::setOpener([](const QString &) { return false; });
        auto g = stockGrid();
        if (gridCopy) {
            // A grid copy that cannot be opened returns an empty path instead of the written
            // file's path.
            QCOMPARE(GridToExcel("재고", g.get(), 0, 4), QString());
        } else {
            ExcelExport xl("발골작업완료");
            xl.headerFromGrid(g.get(), 4);
            QVERIFY(!xl.show());
        }
        QCOMPARE(DialogScript::shownLines().value(0), XlNoProgram);
        // An error dialog with an OK button, not the station's touch message box.
        QCOMPARE(DialogScript::shown().value(0).kind, QStringLiteral("SystemMessageBox"));
        QCOMPARE(DialogScript::shown().value(0).mode, QStringLiteral("error"));
        QCOMPARE(DialogScript::shown().value(0).answer, QStringLiteral("OK"));
        QVERIFY2(files().isEmpty(), "nothing is left behind");
    }

    // PATH is pointed at an empty folder and restored before the checks, so a failing QVERIFY,
    // which returns from the test, cannot leave PATH changed for later tests.
    void desktopWithoutRegisteredProgram()
    {
        Spreadsheet::setOpener({});
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        const bool has = Spreadsheet::desktopHasProgram();
        // This local shadows the member list of opened paths.
        const bool opened = OpenInSpreadsheetProgram(dir->filePath("none.xlsx"));
        qputenv("PATH", path);
        QVERIFY(!has);
        QVERIFY(!opened);
    }

    void screenExportTemplate()
    {
        // Titles stop at the first blank title; the band, formats and alignments cover rows 1 to the totals.
        auto g = makeGrid({" 축종 ", "품명", "수량", "중량", "작업일시", "", "숨은값"},
                          {{"한우", "=등심", "3", "12.50", "2024-05-01 13:45:00", "x"},
                           {"육우", "0012안심", "10", "1,002.30", "2024-05-02 08:00:00", "y"}});
        ExcelExport xl("발골작업완료");
        // The count returned is 5: the scan stops at the blank title in column 5, so 숨은값 is never
        // read, and " 축종 " is trimmed.
        QCOMPARE(xl.headerFromGrid(g.get(), 6), 5);
        xl.headerBand(5);
        // Two data rows give 2 + 2 = 4: header in row 1, data in rows 2 and 3, totals in row 4.
        const int totalsRow = g->rowCount() + 2;
        // Columns here are 1-based; the check on A2 further down shows that column 1 is sheet
        // column A.
        xl.columnAlignment(1, XlAlign::Center, totalsRow);
        xl.columnAlignment(2, XlAlign::Left, totalsRow);
        xl.columnFormat(3, XlWholeNumbers, XlAlign::Right, totalsRow);
        xl.columnFormat(4, XlTwoDecimals, XlAlign::Right, totalsRow);
        xl.columnFormat(5, XlDateTime, XlAlign::Left, totalsRow);
        for (int r = 0; r < g->rowCount(); ++r)
            xl.rowFromGrid(g.get(), r, {0, 1, 2, 3, 4});
        xl.cell(totalsRow, 3, "13");
        // The trailing space is not kept: the value reads back as 1014.8 under the two-decimal
        // format.
        xl.cell(totalsRow, 4, "1014.80 ");
        QVERIFY(xl.show());
        QCOMPARE(opened, QStringList{xl.path()});

        const XlsxReadBack x = XlsxReadBack::read(xl.path());
        QVERIFY2(x.ok, qPrintable(x.error));
        QCOMPARE(x.row(1), (QStringList{"축종", "품명", "수량", "중량", "작업일시"}));
        QVERIFY(!x.has("F1"));
        QCOMPARE(x.format("A1").fill, QStringLiteral("FF0000FF"));  // $FF0000 in blue-green-red order
        QCOMPARE(x.format("E1").fontColor, QStringLiteral("FFFFFFFF"));
        QVERIFY(x.format("F1").fill.isEmpty());
        QVERIFY(x.isText("B2"));
        QCOMPARE(x.value("B2"), QStringLiteral("=등심"));
        QCOMPARE(x.value("B3"), QStringLiteral("0012안심"));
        QVERIFY(x.isNumber("C2"));
        QCOMPARE(x.value("D3").toDouble(), 1002.3);
        QVERIFY(x.isNumber("E2"));  // a date and time under a date format
        QCOMPARE(x.format("E2").numberFormat, XlDateTime);
        QVERIFY(!x.has("F2"));      // columns past the export are not written
        QCOMPARE(x.row(totalsRow), (QStringList{"", "", "13", "1014.8"}));
        QCOMPARE(x.format(QStringLiteral("D%1").arg(totalsRow)).numberFormat, XlTwoDecimals);
        QCOMPARE(x.format(QStringLiteral("C%1").arg(totalsRow)).numberFormat, XlWholeNumbers);
        QCOMPARE(x.format(QStringLiteral("C%1").arg(totalsRow)).align, QStringLiteral("right"));
        QCOMPARE(x.format("A2").align, QStringLiteral("center"));
        QCOMPARE(x.format("B1").align, QStringLiteral("left"));
        QCOMPARE(x.format("B1").fill, QStringLiteral("FF0000FF"));  // the band and the alignment together
        // Unlike the grid copy, the screen export freezes no rows.
        QVERIFY(x.frozenTopLeft.isEmpty());
        QVERIFY(x.widths.value(5) >= 19);
    }

    void refusedCellEndsOnlyItsRow()
    {
        ExcelExport xl("발골내역");
        xl.header({"A", "B", "C"});
        xl.cell(2, 1, "앞");
        // 40000 characters is more than the 32767 an xlsx cell can hold; the checks show the rest
        // of row 2 dropped while row 3 is still written.
        xl.cell(2, 2, QString(40000, QLatin1Char('x')));  // longer than a cell may hold
        xl.cell(2, 3, "뒤");
        xl.cell(3, 1, "다음");
        xl.cell(3, 3, "행");
        QVERIFY(xl.show());
        const XlsxReadBack x = XlsxReadBack::read(xl.path());
        QCOMPARE(x.value("A2"), QStringLiteral("앞"));
        QVERIFY(!x.has("B2"));
        QVERIFY(!x.has("C2"));
        QCOMPARE(x.row(3), (QStringList{"다음", "", "행"}));
    }

    void secondExportIsANewFile()
    {
        auto g = stockGrid();
        // Slash and colon in the title become underscores in the file name; the same title
        // exported twice still yields two distinct files in the folder.
        const QString first = GridToExcel("재고/조사:1", g.get(), 0, 4);
        const QString second = GridToExcel("재고/조사:1", g.get(), 0, 4);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(files().size(), 2);
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(dir->path()).absolutePath());
        QVERIFY(QFileInfo(first).fileName().startsWith("재고_조사_1_"));
    }
};

QTEST_MAIN(TestExcelOut)
#include "tst_excelout.moc"
