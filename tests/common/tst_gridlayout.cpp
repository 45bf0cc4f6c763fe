// Grid layouts in Kalvor.ini: read and written only when the file exists.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GridLayout.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

#include <QTableWidget>
#include <QtTest>

class TestGridLayout : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("Kalvor.ini"); }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        QFile::remove(ini());
        SetProgramDir(dir.path());
    }
    void cleanup() { SetProgramDir(QString()); }

    void withoutKalvorIniNothingChangesOrIsWritten()
    {
        GridWidths.fill(7);
        LoadGridLayout(1);
        QCOMPARE(GridWidths[0], 7);
        SaveGridLayout(1);
        QVERIFY(!QFileInfo::exists(ini()));
    }

    void defaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("value");
        QTest::newRow("order list") << 1 << 11 << 50;
        QTest::newRow("purchase entry 8") << 6 << 8 << 250;
        QTest::newRow("cutting entry 9") << 4 << 9 << 95;
        QTest::newRow("cutting entry 8") << 4 << 8 << 50;
        QTest::newRow("packing height") << 5 << 15 << 50;
        QTest::newRow("entry beyond the kind untouched") << 63 << 4 << 7;
    }
    void defaults()
    {
        QFETCH(int, kind);
        QFETCH(int, entry);
        QFETCH(int, value);
        TestSupport::writeFile(ini(), "[DATABASE]\n");
        GridWidths.fill(7);
        PinnedRow = 3;
        LoadGridLayout(kind);
        QCOMPARE(GridWidths[entry], value);
        QCOMPARE(PinnedRow, kind == 4 ? -1 : 3);
    }

    void roundTripAndSharedSection()
    {
        TestSupport::writeFile(ini(), "[발골]\n3=abc\n");
        LoadGridLayout(1);
        QCOMPARE(GridWidths[3], 50);  // not a number: its default
        for (int i = 0; i < 17; ++i)
            GridWidths[i] = 100 + i;
        PinnedRow = 4;
        SaveGridLayout(14);
        SaveGridLayout(4);
        GridWidths.fill(0);
        PinnedRow = -1;
        LoadGridLayout(141);  // the same section as kind 14
        QCOMPARE(GridWidths[16], 116);
        LoadGridLayout(4);
        QCOMPARE(PinnedRow, 4);
        IniFile f(ini());
        QCOMPARE(f.readString("군납세절", "NO"), QStringLiteral("4"));
        QCOMPARE(f.readString("매입열람1", "0"), QStringLiteral("100"));
        QVERIFY(!f.hasKey("군납세절", "10"));
        // An unknown kind does nothing.
        SaveGridLayout(2);
        QVERIFY(!IniFile(ini()).sections().contains("2"));
    }

    // A grid's widths go to the kind's entries in the order of the columns named; a stored 0, a missing file and a
    // column the grid lacks leave the width as it is; a resize saves only while LayoutReady holds.
    void columnWidthsOfAGrid()
    {
        QTableWidget grid(0, 4);
        for (int c = 0; c < 4; ++c)
            grid.setColumnWidth(c, 40);
        GridWidths.fill(90);
        LoadColumnWidths(&grid, 62, {3, 1});
        QCOMPARE(grid.columnWidth(3), 40);

        TestSupport::writeFile(ini(), "[매입2]\n0=120\n1=0\n2=77\n");
        LoadColumnWidths(&grid, 62, {3, 1, 9});
        QCOMPARE(grid.columnWidth(3), 120);
        QCOMPARE(grid.columnWidth(1), 40);

        const bool ready = LayoutReady;
        SaveColumnWidthsOnResize(&grid, 62, {3, 1});
        LayoutReady = false;
        grid.setColumnWidth(1, 66);
        QCOMPARE(IniFile(ini()).readString("매입2", "1"), QStringLiteral("0"));
        LayoutReady = true;
        grid.setColumnWidth(0, 55);  // not one of the kept columns
        QCOMPARE(IniFile(ini()).readString("매입2", "1"), QStringLiteral("0"));
        grid.setColumnWidth(3, 130);
        LayoutReady = ready;
        IniFile f(ini());
        QCOMPARE(f.readString("매입2", "0"), QStringLiteral("130"));
        QCOMPARE(f.readString("매입2", "1"), QStringLiteral("66"));
    }

    // How a load treats what it does not read: cleared first, a missing file leaves every entry 0; hidden columns
    // skipped when asked. Entries may start past 0 (a second grid kept in the same kind).
    void columnWidthsLoadOptionsAndOffset()
    {
        QTableWidget grid(0, 3);
        for (int c = 0; c < 3; ++c)
            grid.setColumnWidth(c, 40);
        GridWidths.fill(90);
        LoadColumnWidths(&grid, 62, {0, 1}, {.clearFirst = true});
        QCOMPARE(GridWidths[0], 0);
        QCOMPARE(grid.columnWidth(0), 40);

        TestSupport::writeFile(ini(), "[매입2]\n0=120\n1=130\n2=140\n");
        grid.setColumnHidden(1, true);
        LoadColumnWidths(&grid, 62, {0, 1}, {.skipHidden = true});
        QCOMPARE(grid.columnWidth(0), 120);
        grid.setColumnHidden(1, false);
        QCOMPARE(grid.columnWidth(1), 40);

        ApplyColumnWidths(&grid, {2}, 2);
        QCOMPARE(grid.columnWidth(2), 140);
        grid.setColumnWidth(0, 77);
        TakeColumnWidths(&grid, {0}, 5);
        QCOMPARE(GridWidths[5], 77);
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
