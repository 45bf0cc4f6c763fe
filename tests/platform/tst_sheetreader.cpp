// Reading a supplier's workbook: .xlsx written here with libxlsxwriter, the committed .xls fixture, broken files.
#include "platform/SheetReader.h"

#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

namespace {
struct CellCase {
    int row, col;  // 0-based, as libxlsxwriter counts
    enum { Text, Number, Date, Formula } kind;
    QString text;  // text, or the date "yyyy-MM-dd HH:mm:ss", or the formula
    double number;
    const char *format;  // number format, nullptr for none
    QString expected;
};

const QList<CellCase> &cases()
{
    static const QList<CellCase> c = {
        {0, 0, CellCase::Text, "0012345678901", 0, nullptr, "0012345678901"},  // leading zeros kept
        {0, 1, CellCase::Text, "한솔축산", 0, nullptr, "한솔축산"},
        {0, 2, CellCase::Number, {}, 21.35, nullptr, "21.35"},
        {0, 3, CellCase::Number, {}, 20090622, nullptr, "20090622"},
        {0, 4, CellCase::Number, {}, 2012345678, "0", "2012345678"},              // no exponent
        {0, 5, CellCase::Number, {}, 0.1, nullptr, "0.1"},                       // shortest, not 17 digits
        {0, 6, CellCase::Number, {}, -3, "#,##0", "-3"},
        {0, 7, CellCase::Date, "2009-06-22 00:00:00", 0, "yyyy-mm-dd", "2009-06-22"},
        {0, 8, CellCase::Date, "2009-06-21 00:00:00", 0, "yyyy\"년\"m\"월\"d\"일\"", "2009-06-21"},
        {0, 9, CellCase::Date, "2010-01-02 13:45:30", 0, "yyyy-mm-dd hh:mm:ss", "2010-01-02 13:45:30"},
        {0, 10, CellCase::Number, {}, 40000, "0.00", "40000"},                   // a plain number format
        {0, 11, CellCase::Formula, "=\"01\"", 0, nullptr, "01"},                  // a formula's text result
        {0, 12, CellCase::Text, "  1+ ", 0, nullptr, "  1+ "},                    // spaces are the caller's
        {3, 0, CellCase::Text, "last", 0, nullptr, "last"},
    };
    return c;
}

QString writeCases(const QString &path, bool constantMemory)
{
    lxw_workbook_options opt = {};
    opt.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &opt);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "첫째");
    workbook_add_worksheet(wb, "둘째");
    for (const CellCase &c : cases()) {
        lxw_format *f = nullptr;
        if (c.format) {
            f = workbook_add_format(wb);
            format_set_num_format(f, c.format);
        }
        switch (c.kind) {
        case CellCase::Text:
            worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.toUtf8().constData(), f);
            break;
        case CellCase::Number:
            worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.number, f);
            break;
        case CellCase::Date: {
            const QDateTime dt = QDateTime::fromString(c.text, "yyyy-MM-dd HH:mm:ss");
            lxw_datetime d = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                              dt.time().minute(), double(dt.time().second())};
            worksheet_write_datetime(ws, lxw_row_t(c.row), lxw_col_t(c.col), &d, f);
            break;
        }
        case CellCase::Formula:
            worksheet_write_formula_str(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.toUtf8().constData(), f,
                                        c.expected.toUtf8().constData());
            break;
        }
    }
    const lxw_error rc = workbook_close(wb);
    return rc == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(rc));
}
}

class TestSheetReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    // Shared strings (the default) and inline strings (constant-memory mode) give the same texts.
    void xlsxCellTexts_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCellTexts()
    {
        QFETCH(bool, constantMemory);
        const QString path = dir.filePath(QStringLiteral("cells%1.xlsx").arg(constantMemory));
        const QString written = writeCases(path, constantMemory);
        QVERIFY2(written.isEmpty(), qPrintable(written));
        QString error;
        auto sheet = SheetReader::open(path, &error);
        QVERIFY2(sheet, qPrintable(error));
        for (const CellCase &c : cases())
            QCOMPARE(sheet->cell(c.row + 1, c.col + 1), c.expected);
        QCOMPARE(sheet->rowCount(), 4);
        QCOMPARE(sheet->columnCount(), 13);
        QCOMPARE(sheet->sheetCount(), 2);
        QCOMPARE(sheet->cell(2, 1), QString());   // a row with no cells
        QCOMPARE(sheet->cell(1, 40), QString());  // outside the range
    }

    // The .xls fixture: text with leading zeros, Korean text, numbers, a date cell, a date typed as text.
    void xlsFixture()
    {
        QString error;
        auto sheet = SheetReader::open(QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/supplier.xls"), &error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(sheet->rowCount(), 3);
        QCOMPARE(sheet->columnCount(), 20);
        QCOMPARE(sheet->cell(1, 1), QStringLiteral("박스코드"));
        QCOMPARE(sheet->cell(2, 1), QStringLiteral("0012345678901"));
        QCOMPARE(sheet->cell(2, 3), QStringLiteral("한솔축산"));
        QCOMPARE(sheet->cell(2, 10), QStringLiteral("21.35"));
        QCOMPARE(sheet->cell(2, 15), QStringLiteral("20090622"));
        QCOMPARE(sheet->cell(2, 17), QStringLiteral("10"));
        QCOMPARE(sheet->cell(2, 20), QStringLiteral("320250"));
        QCOMPARE(sheet->cell(3, 15), QStringLiteral("2009-06-21"));
        QCOMPARE(sheet->cell(3, 16), QStringLiteral("02"));
        QCOMPARE(sheet->cell(3, 19), QStringLiteral("14000.5"));
        QCOMPARE(sheet->cell(3, 2), QString());
    }

    // Files that are no workbook, or a broken one, are refused with a reason.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file") << QByteArray("barcode,weight\n1,2\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("zip without a workbook") << QByteArray::fromHex(
            "504b0506000000000000000000000000000000000000");  // an empty zip archive
        QTest::newRow("compound file header only") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = dir.filePath(QStringLiteral("broken.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QString error;
        QVERIFY(!SheetReader::open(path, &error));
        QVERIFY(!error.isEmpty());
    }

    void truncatedXlsx()
    {
        const QString good = dir.filePath(QStringLiteral("whole.xlsx"));
        QVERIFY(writeCases(good, false).isEmpty());
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QString path = dir.filePath(QStringLiteral("cut.xlsx"));
        QFile g(path);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(bytes.left(bytes.size() / 2));
        g.close();
        QString error;
        QVERIFY(!SheetReader::open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!SheetReader::open(dir.filePath(QStringLiteral("missing.xlsx")), &error));
    }

    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1900 system") << 39986.0 << false << "2009-06-22";
        QTest::newRow("1904 system") << 38524.0 << true << "2009-06-22";
        QTest::newRow("noon") << 39986.5 << false << "2009-06-22 12:00:00";
        QTest::newRow("almost midnight rounds to the second") << 39986.99999999 << false << "2009-06-23";
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QString, expected);
        QCOMPARE(SheetReader::serialDateText(serial, date1904), expected);
    }
};

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
