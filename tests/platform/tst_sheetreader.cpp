// Reading a supplier's workbook: .xlsx written here with libxlsxwriter, the committed .xls fixture, broken,
// protected and hostile files (the small ones committed in data/, the large ones made here).
#include "GeneratedXlsx.h"
#include "WithinMemory.h"
#include "platform/BiffFormula.h"
#include "platform/BiffSheet.h"
#include "platform/XlsPipe.h"
#include "platform/SheetReader.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <xlsxwriter.h>

namespace {
struct CellCase {
    int row, col;  // 0-based, as libxlsxwriter counts
    enum { Text, Number, Date } kind;
    QString text;  // text, or the date "yyyy-MM-dd HH:mm:ss", or the formula
    double number;
    const char *format;  // number format, nullptr for none
    QString expected;
    int formatId = -1;  // a built-in number format instead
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
        {0, 11, CellCase::Text, "01", 0, nullptr, "01"},
        {0, 12, CellCase::Text, "  1+ ", 0, nullptr, "  1+ "},                    // spaces are the caller's
        // Only date and time tokens make a date: not a scientific exponent, quoted or escaped text, a colour
        // or a locale; elapsed hours are a time.
        {2, 0, CellCase::Number, {}, 12.35, "0.00E+00", "12.35"},
        {2, 1, CellCase::Number, {}, 12345.6, "##0.0E+0", "12345.6"},
        {2, 2, CellCase::Number, {}, 0.00125, "0.0e-0", "0.00125"},
        {2, 3, CellCase::Number, {}, 40000, "[Red]0.00\\d\"일\"", "40000"},
        {2, 4, CellCase::Date, "2009-06-22 00:00:00", 0, "[$-412]yyyy\\-mm\\-dd", "2009-06-22"},
        {2, 5, CellCase::Number, {}, 1.5, "[h]:mm:ss", "36:00:00"},
        {2, 6, CellCase::Number, {}, 0.75, "h:mm AM/PM", "18:00:00"},
        {2, 7, CellCase::Number, {}, 5, "\"y\"0", "5"},
        // General in a Korean or Chinese program's words, with prefixes and a unit; elapsed minutes and seconds;
        // Korean times; built-in formats (46: [h]:mm:ss, as openpyxl and Gnumeric write it; 32: h"시" mm"분").
        {2, 8, CellCase::Number, {}, 21.35, "G/표준", "21.35"},
        {2, 9, CellCase::Number, {}, 24000, "[DBNum1][$-412]G/표준", "24000"},
        {2, 10, CellCase::Number, {}, 21.35, "[$-412]G/표준\"kg\"", "21.35"},
        {2, 11, CellCase::Number, {}, 1234.5, "G/通用格式", "1234.5"},
        {2, 12, CellCase::Number, {}, 1.5, "[mm]:ss", "36:00:00"},
        {3, 0, CellCase::Text, "last", 0, nullptr, "last"},
        {3, 1, CellCase::Number, {}, 0.5, "[ss]", "12:00:00"},
        {3, 2, CellCase::Number, {}, 0.75, "h\"시\" mm\"분\"", "18:00:00"},
        {3, 3, CellCase::Number, {}, 90, "[DBNum1]0", "90"},
        {3, 4, CellCase::Number, {}, 1.5, nullptr, "36:00:00", 46},
        {3, 5, CellCase::Number, {}, 0.75, nullptr, "18:00:00", 32},
        {3, 6, CellCase::Number, {}, 39986, nullptr, "2009-06-22", 31},
        {3, 7, CellCase::Number, {}, 0, "#,##0;-#,##0;\"-\"", "-"},  // a zero shown as text alone
        {3, 8, CellCase::Number, {}, -45000.5, "0;yyyy-mm-dd", "2023-03-15 12:00:00"},  // a date for negatives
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
        if (c.format || c.formatId >= 0) {
            f = workbook_add_format(wb);
            if (c.format)
                format_set_num_format(f, c.format);
            else
                format_set_num_format_index(f, uint8_t(c.formatId));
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
        }
    }
    const lxw_error rc = workbook_close(wb);
    return rc == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(rc));
}

QString data(const char *name) { return QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/") + QLatin1String(name); }

// The operator's sentence for each kind of refusal.
QString messageOf(SheetFailure::Kind kind)
{
    switch (kind) {
    case SheetFailure::CannotOpen:
        return QStringLiteral("파일을 열 수 없습니다.");
    case SheetFailure::NotASpreadsheet:
        return QStringLiteral("엑셀파일이 아닙니다.");
    case SheetFailure::Damaged:
        return QStringLiteral("엑셀파일이 손상되어 읽을 수 없습니다.");
    case SheetFailure::TooLarge:
        return QStringLiteral("엑셀파일이 너무 커서 읽을 수 없습니다.");
    case SheetFailure::Password:
        return QStringLiteral("암호로 보호된 엑셀파일입니다.");
    case SheetFailure::NoReader:
        return QStringLiteral("excel이 설치되어 있지 않습니다!!!");
    case SheetFailure::Formula:
        return QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다.");
    case SheetFailure::None:
        break;
    }
    return QString();
}

// A worksheet part whose rows are the given XML.
GeneratedXlsx::Pieces rowsXml(const QByteArray &xml)
{
    return [xml](QByteArray &out, qint64) {
        out = xml;
        return false;
    };
}

using Maker = std::function<bool(const QString &path)>;

Maker bytes(const QByteArray &content)
{
    return [content](const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(content);
        return true;
    };
}

Maker copyOf(const char *name)
{
    return [name](const QString &path) {
        QFile::remove(path);
        return QFile::copy(data(name), path);
    };
}

Maker sheetOf(const QByteArray &rows) { return [rows](const QString &path) { return GeneratedXlsx::writeSheet(path, rowsXml(rows)); }; }

// The committed .xls fixture with its sheet's DIMENSIONS record declaring `rows` x `columns` cells.
Maker xlsDeclaring(quint32 rows, quint16 columns)
{
    return [rows, columns](const QString &path) {
        QFile f(data("supplier.xls"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray xls = f.readAll();
        // Record 0x0200, 14 bytes: first row, row after the last (u32 each), first column, column after the last.
        const qsizetype at = xls.indexOf(QByteArray::fromHex("00020e00") + QByteArray::fromHex("0000000003000000"));
        if (at < 0)
            return false;
        qToLittleEndian<quint32>(rows, xls.data() + at + 8);
        qToLittleEndian<quint16>(columns, xls.data() + at + 14);
        return bytes(xls)(path);
    };
}

// The committed .xls saved by LibreOffice with the FORMULA record (0x0006) of the 1-based cell changed by `patch`
// (the record's offset in the file and its length).
Maker formulaPatched(int row, int col, std::function<void(QByteArray &, qsizetype, int)> patch)
{
    return [row, col, patch](const QString &path) {
        QFile f(data("supplier-formulas-libreoffice.xls"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray xls = f.readAll();
        QByteArray cell(4, '\0');
        qToLittleEndian<quint16>(quint16(row - 1), cell.data());
        qToLittleEndian<quint16>(quint16(col - 1), cell.data() + 2);
        for (qsizetype at = xls.indexOf(QByteArray::fromHex("0600")); at >= 0;
             at = xls.indexOf(QByteArray::fromHex("0600"), at + 1)) {
            if (xls.mid(at + 4, 4) == cell) {
                patch(xls, at, qFromLittleEndian<quint16>(xls.constData() + at + 2));
                return bytes(xls)(path);
            }
        }
        return false;
    };
}

// The committed Excel 95 workbook in code page 949 (its records stand whole in the file), changed by `patch`.
Maker excel95Patched(std::function<bool(QByteArray &)> patch)
{
    return [patch](const QString &path) {
        QFile f(data("excel95-cp949.xls"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray xls = f.readAll();
        return patch(xls) && bytes(xls)(path);
    };
}

// Where the Excel 95 workbook's C2 (한솔축산, 8 bytes in code page 949) has its LABEL record (0x0204): id, length,
// row, column, format, the text's length, the text.
qsizetype excel95C2(const QByteArray &xls) { return xls.indexOf(QByteArray::fromHex("0402100001000200")); }

// .xls files refused naming a cell, with the reason under the message: a cell beyond the last column, an Excel 95
// text with a byte its code page does not have, or cut inside a character of two bytes.
QList<std::tuple<const char *, Maker, QString>> xlsCellRefusals()
{
    return {
        {".xls cell in column 0xFFFF", Maker([](const QString &path) {
             QFile f(data("supplier.xls"));
             if (!f.open(QIODevice::ReadOnly))
                 return false;
             QByteArray xls = f.readAll();
             // The first LABELSST record (0x00FD, 10 bytes), A1: row, column, format, the string's index.
             const qsizetype at = xls.indexOf(QByteArray::fromHex("fd000a00"));
             if (at < 0)
                 return false;
             qToLittleEndian<quint16>(0xFFFF, xls.data() + at + 4 + 2);
             return bytes(xls)(path);
         }),
         QStringLiteral("열 번호 65536 (1행)")},
        {".xls Excel 95 text with a byte code page 949 lacks", excel95Patched([](QByteArray &xls) {
             const qsizetype at = excel95C2(xls);
             if (at < 0)
                 return false;
             xls[at + 4 + 8 + 6] = char(0xFF);  // 산 (BB EA) becomes FF EA
             return true;
         }),
         QStringLiteral("문자 코드 949로 읽을 수 없는 글자 (C2 셀). 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.")},
        {".xls Excel 95 text cut inside a character", excel95Patched([](QByteArray &xls) {
             const qsizetype at = excel95C2(xls);
             if (at < 0)
                 return false;
             xls[at + 4 + 6] = 7;  // the text ends with the first byte of 산
             return true;
         }),
         QStringLiteral("문자 코드 949로 읽을 수 없는 글자 (C2 셀). 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.")},
    };
}

// A BIFF record: id, length, body.
QByteArray biffRecord(quint16 id, const QByteArray &body)
{
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(id, r.data());
    qToLittleEndian<quint16>(quint16(body.size()), r.data() + 2);
    return r + body;
}

// The workbook stream of one sheet whose column A holds the shared strings 0 to count-1, one a row: the SST record
// and CONTINUE records after it are the given bodies; `cells` follow, and `formats` (records) come before the SST.
// With `other`, the cells of a second sheet, which the first entry of the workbook's EXTERNSHEET names.
QByteArray sharedStringsWorkbook(const QList<QByteArray> &sst, int count, const QByteArray &cells = {},
                                 const QByteArray &formats = {}, const QByteArray &other = {})
{
    const QByteArray bof = QByteArray::fromHex("00060500") + QByteArray(12, '\0');
    QByteArray globals = biffRecord(0x0809, bof) + formats;
    if (!other.isEmpty())  // SUPBOOK of its own 2 sheets; EXTERNSHEET: 1 entry, the second sheet
        globals += biffRecord(0x01AE, QByteArray::fromHex("02000104"))
                   + biffRecord(0x0017, QByteArray::fromHex("0100" "0000" "0100" "0100"));
    for (qsizetype i = 0; i < sst.size(); ++i)
        globals += biffRecord(i == 0 ? 0x00FC : 0x003C, sst[i]);
    const int sheets = other.isEmpty() ? 1 : 2;
    const qsizetype sheetAt = globals.size() + sheets * (4 + 8) + 4;
    const QByteArray sheetBof = biffRecord(0x0809, QByteArray::fromHex("00061000") + QByteArray(12, '\0'));
    QByteArray sheet = sheetBof;
    for (int i = 0; i < count; ++i) {
        QByteArray cell(10, '\0');
        qToLittleEndian<quint16>(quint16(i), cell.data());
        qToLittleEndian<quint32>(quint32(i), cell.data() + 6);
        sheet += biffRecord(0x00FD, cell);
    }
    sheet += cells + biffRecord(0x000A, {});
    QByteArray boundSheet(8, '\0');
    qToLittleEndian<quint32>(quint32(sheetAt), boundSheet.data());
    globals += biffRecord(0x0085, boundSheet);
    if (!other.isEmpty()) {
        qToLittleEndian<quint32>(quint32(sheetAt + sheet.size()), boundSheet.data());
        globals += biffRecord(0x0085, boundSheet);
        sheet += sheetBof + other + biffRecord(0x000A, {});
    }
    return globals + biffRecord(0x000A, {}) + sheet;
}

// A FORMULA record of the 1-based cell whose tokens are `rgce` (hex), with its saved result (8 bytes, hex) and no
// flags.
QByteArray formulaRecord(int row, int col, const QByteArray &rgce, const QByteArray &result)
{
    const QByteArray tokens = QByteArray::fromHex(rgce);
    QByteArray body(22, '\0');
    qToLittleEndian<quint16>(quint16(row - 1), body.data());
    qToLittleEndian<quint16>(quint16(col - 1), body.data() + 2);
    body.replace(6, 8, QByteArray::fromHex(result));
    qToLittleEndian<quint16>(quint16(tokens.size()), body.data() + 20);
    return biffRecord(0x0006, body + tokens);
}

// Such a record saved as xlwt saves every formula: the result an empty text.
QByteArray xlwtFormula(int row, int col, const QByteArray &rgce) { return formulaRecord(row, col, rgce, "030000000000ffff"); }

// =TRUE saved with its result, as a program that computes saves it.
QByteArray computedFormula(int row, int col) { return formulaRecord(row, col, "1d01", "010001000000ffff"); }

// An RK record (0x027E) of the 1-based cell holding the integer n.
QByteArray rkCell(int row, int col, int n)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint16>(quint16(row - 1), body.data());
    qToLittleEndian<quint16>(quint16(col - 1), body.data() + 2);
    qToLittleEndian<quint32>(quint32(n) << 2 | 2, body.data() + 6);
    return biffRecord(0x027E, body);
}

class StreamBytes : public BiffSheet::Source {
public:
    explicit StreamBytes(const QByteArray &bytes) : m_bytes(bytes) {}
    bool read(size_t n, uint8_t *to) override
    {
        if (qsizetype(n) > m_bytes.size() - m_at)
            return false;
        std::memcpy(to, m_bytes.constData() + m_at, n);
        m_at += qsizetype(n);
        return true;
    }
    bool seek(uint64_t at) override
    {
        if (at >= uint64_t(m_bytes.size()))
            return false;
        m_at = qsizetype(at);
        return true;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// An element with `count` attributes.
QByteArray withAttributes(const QByteArray &name, int count)
{
    QByteArray e = "<" + name;
    for (int i = 0; i < count; ++i)
        e += " a" + QByteArray::number(i) + "=\"\"";
    return e + ">";
}

// A sheet whose XML inflates to about `bytes` of rows of eight cells (made once per size, then copied).
Maker packedRows(qint64 bytes)
{
    return [bytes](const QString &path) {
        static QMap<qint64, QString> made;
        QFile::remove(path);
        if (made.contains(bytes) && QFile::copy(made[bytes], path))
            return true;
        made[bytes] = path;
        return GeneratedXlsx::writeSheet(path, [bytes](QByteArray &out, qint64 n) {
            static const QByteArray row =
                ("<row>" + QByteArray("<c><v>1</v></c>").repeated(8) + "</row>").repeated(1000);
            out = row;
            return (n + 1) * row.size() < bytes;
        });
    };
}
}

Q_DECLARE_METATYPE(Maker)

class TestSheetReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The file the row's maker writes (`name`, %1 the row's tag), opened; null, with `why`, where it is refused or
    // could not be written.
    std::unique_ptr<SheetReader> openMade(const Maker &make, const char *name, SheetFailure &why)
    {
        const QString path = dir.filePath(QString::fromLatin1(name).arg(QString::fromUtf8(QTest::currentDataTag())));
        if (!make(path)) {
            why.detail = QStringLiteral("not written: ") + path;
            return nullptr;
        }
        return SheetReader::open(path, &why);
    }

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread")); }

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
        SheetFailure why;
        auto sheet = SheetReader::open(path, &why);
        QVERIFY2(sheet, qPrintable(why.text()));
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
        SheetFailure why;
        auto sheet = SheetReader::open(data("supplier.xls"), &why);
        QVERIFY2(sheet, qPrintable(why.text()));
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

    // One supplier sheet with formulas saved by office programs: each formula cell reads as its computed result
    // (number, text, date, boolean, error, an empty text, a text longer than one record of the .xls), the same from
    // every file.
    void formulaResults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls saved by LibreOffice") << "supplier-formulas-libreoffice.xls";
        QTest::newRow(".xls saved by Gnumeric") << "supplier-formulas-gnumeric.xls";
        QTest::newRow(".xlsx saved by LibreOffice") << "supplier-formulas.xlsx";
    }
    void formulaResults()
    {
        QFETCH(QString, file);
        SheetFailure why;
        auto sheet = SheetReader::open(data(qPrintable(file)), &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        const QList<std::tuple<const char *, int, int, QString>> cells = {
            {"=\"새뫼\"&\"가공\"", 2, 14, "새뫼가공"},
            {"=30*3", 2, 17, "90"},
            {"=IF(J2>0,...)", 2, 18, "국내산"},
            {"=1=1", 2, 23, "TRUE"},
            {"=\"\"", 2, 24, ""},
            {"=N2", 3, 14, "새뫼가공"},
            {"=DATE(2009,6,21) as yyyy-mm-dd", 3, 15, "2009-06-21"},
            {"=1/0", 3, 23, "#DIV/0!"},
            {"=REPT(\"가나\",3000)", 3, 24, QStringLiteral("가나").repeated(3000)},
            {"a number of 15 digits", 3, 1, "880123456789012"},
            {"text beside them", 2, 1, "0012345678901"},
        };
        for (const auto &[what, row, col, expected] : cells)
            QVERIFY2(sheet->cell(row, col) == expected,
                     qPrintable(QStringLiteral("%1 %2: %3").arg(SheetReader::cellName(row, col), what,
                                                                sheet->cell(row, col).left(40))));
        QCOMPARE(sheet->rowCount(), 3);
        QCOMPARE(sheet->columnCount(), 24);
        // ="" is its own empty text, from an .xls as from an .xlsx: no result that may be missing.
        QVERIFY(!sheet->isEmptyFormulaResult(2, 24));
        QVERIFY(!sheet->isEmptyFormulaResult(2, 14));
        QVERIFY(!sheet->isEmptyFormulaResult(2, 17));
    }

    // Plain cells read as the saving program shows them, the same from an .xls as from an .xlsx: an empty text is an
    // empty cell, every number is typed by its cell's number format, a boolean and an error read as shown.
    void officeSheetCells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("formats");  // the row with the number formats (else plain numbers, a date as digits)
        QTest::newRow(".xls saved by LibreOffice") << "number-formats-libreoffice.xls" << true;
        QTest::newRow(".xls with empty texts saved by Gnumeric") << "number-formats-gnumeric.xls" << true;
        QTest::newRow(".xlsx saved by LibreOffice") << "number-formats.xlsx" << true;
        QTest::newRow(".xls with empty texts saved by LibreOffice") << "empty-text-libreoffice.xls" << false;
        QTest::newRow(".xls of Excel 95 in code page 949") << "excel95-cp949.xls" << true;
    }
    void officeSheetCells()
    {
        QFETCH(QString, file);
        QFETCH(bool, formats);
        SheetFailure why;
        auto sheet = SheetReader::open(data(qPrintable(file)), &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        const QList<std::tuple<const char *, int, int, QString>> cells = {
            {"text", 2, 1, "0012345678901"},
            {"empty text", 2, 2, ""},
            {"text after an empty one", 2, 3, "한솔축산"},
            {"empty text", 2, 12, ""},
            {"number in General", 2, 10, "21.35"},
            {"date-and-time format at midnight", 2, 15, formats ? "2024-01-12" : "20240112"},
            {"[DBNum1]0", 2, 17, "90"},
            {"[DBNum1][$-412]General", 2, 19, "24000"},
            {"[h]:mm", 2, 22, formats ? "36:00:00" : ""},
            {"hh:mm:ss", 2, 23, formats ? "18:00:00" : ""},
            {"[$-412]#,##0.00\"kg\"", 2, 24, formats ? "21.35" : ""},
            {"boolean", 2, 25, formats ? "TRUE" : ""},
            {"error", 2, 26, formats ? "#N/A" : ""},
        };
        for (const auto &[what, row, col, expected] : cells)
            QVERIFY2(sheet->cell(row, col) == expected,
                     qPrintable(QStringLiteral("%1 %2: %3").arg(SheetReader::cellName(row, col), what, sheet->cell(row, col))));
        QCOMPARE(sheet->rowCount(), 2);
        QCOMPARE(sheet->columnCount(), formats ? 26 : 20);
        QVERIFY(!sheet->isEmptyFormulaResult(2, 2));
    }

    // What an .xls formula's tokens make, as LibreOffice saves them: a text whatever the saved result says, or
    // possibly a number.
    void formulaTokens_data()
    {
        QTest::addColumn<QByteArray>("rgce");
        QTest::addColumn<QString>("makes");  // text, number, or empty: either
        QTest::addColumn<bool>("nonEmpty");  // always a text that is not empty
        QTest::newRow("=\"새뫼\"&\"가공\"") << QByteArray("170201c8c0fcba17020100acf5ac08") << "text" << true;
        QTest::newRow("=\"a\"") << QByteArray("17010061") << "text" << true;
        QTest::newRow("=(\"a\")") << QByteArray("1701006115") << "text" << true;
        QTest::newRow("=\"a\" & \"b\" (spaces)") << QByteArray("1701006119400001170100621940000108") << "text" << true;
        QTest::newRow("=LEFT(\"abc\";2)") << QByteArray("1703006162631e020042027300") << "text" << false;
        QTest::newRow("=MID(\"abc\";2;1)") << QByteArray("1703006162631e02001e0100411f00") << "text" << false;
        QTest::newRow("=TEXT(1;\"0\")") << QByteArray("1e010017010030413000") << "text" << false;
        QTest::newRow("=UPPER(\"a\")") << QByteArray("17010061417100") << "text" << false;
        QTest::newRow("=TRIM(\" a\")") << QByteArray("1702002061417600") << "text" << false;
        QTest::newRow("=CONCATENATE(\"a\";\"b\")") << QByteArray("170100611701006242025001") << "text" << true;
        QTest::newRow("=SUBSTITUTE(...)") << QByteArray("17010061170100611701006242037800") << "text" << false;
        QTest::newRow("=ROMAN(4)") << QByteArray("1e040042016201") << "text" << false;
        QTest::newRow("=IF(J2>0;\"국내산\";\"수입산\")")
            << QByteArray("44010009c01e00000d19020d001703016dadb4b0b0c01908100017030118c285c7b0c01908030042030100") << "text" << true;
        QTest::newRow("=CHOOSE(1;\"a\";\"b\")")
            << QByteArray("1e01001904020006000e0016001701006119080b00170100621908030042036400") << "text" << true;
        QTest::newRow("=IF(1;\"a\";IF(0;\"b\";1))")
            << QByteArray("1e01001902080017010061190821001e0000190208001701006219080a001e010019080300220301001908030042030100")
            << QString() << false;
        QTest::newRow("=IF(1;\"a\") (FALSE otherwise)") << QByteArray("1e0100190208001701006119080300420201") + "00" << QString() << false;
        QTest::newRow("=30*3") << QByteArray("1e1e001e030005") << "number" << false;
        QTest::newRow("=(1+2)") << QByteArray("1e01001e02000315") << "number" << false;
        QTest::newRow("=SUM(A1:A2)") << QByteArray("19100000") << "number" << false;
        QTest::newRow("=1=1") << QByteArray("1e01001e01000b") << QString() << false;
        QTest::newRow("=LEN(\"a\")") << QByteArray("17010061412000") << QString() << false;
        QTest::newRow("=VALUE(\"1\")") << QByteArray("17010031412100") << QString() << false;
        QTest::newRow("array or shared formula reference") << QByteArray("0100000000") << QString() << false;
        QTest::newRow("text past the end") << QByteArray("17ff0061") << QString() << false;
        QTest::newRow("jump table past the end") << QByteArray("1904ffff0000") << QString() << false;
        QTest::newRow("unknown token") << QByteArray("1701006118") << QString() << false;
        QTest::newRow("nothing") << QByteArray() << QString() << false;
        QTest::newRow("=\"a\"&A1") << QByteArray("17010061440000000008") << "text" << true;
        QTest::newRow("=\"\"&A1") << QByteArray("170000440000000008") << "text" << false;
        QTest::newRow("=A1&B1") << QByteArray("4400000000440000010008") << "text" << false;
        QTest::newRow("=CONCATENATE(A1;\"-\";B1)") << QByteArray("44000000001701002d440000010042035001") << "text" << true;
        QTest::newRow("=UPPER(A1)&\"kg\"") << QByteArray("44000000004171001702006b6708") << "text" << true;
    }
    void formulaTokens()
    {
        QFETCH(QByteArray, rgce);
        QFETCH(QString, makes);
        QFETCH(bool, nonEmpty);
        const QByteArray bytes = QByteArray::fromHex(rgce);
        const auto yields =
            BiffFormula::lastOperation(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        QCOMPARE(yields == BiffFormula::Yields::Text ? QStringLiteral("text")
                 : yields == BiffFormula::Yields::Number ? QStringLiteral("number")
                                                          : QString(),
                 makes);
        QCOMPARE(BiffFormula::makesNonEmptyText(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
                 nonEmpty);
    }

    // A number of 16 digits or more holds digits nobody typed: LibreOffice writes 15 significant digits into an
    // .xlsx (2^53 reads 9007199254740990 there, 9007199254740992 from the .xls); one of 15 digits is kept whole.
    void longNumbers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls") << "supplier-formulas-libreoffice.xls";
        QTest::newRow(".xlsx") << "supplier-formulas.xlsx";
    }
    void longNumbers()
    {
        QFETCH(QString, file);
        auto sheet = SheetReader::open(data(qPrintable(file)));
        QVERIFY(sheet);
        QVERIFY(sheet->isLongNumber(2, 22));   // 100000000080123012
        QVERIFY(sheet->isLongNumber(3, 22));   // 9007199254740992
        QVERIFY(!sheet->isLongNumber(3, 1));   // 880123456789012
        QVERIFY(!sheet->isLongNumber(2, 17));  // =30*3
        QVERIFY(!sheet->isLongNumber(2, 1));   // text
        QVERIFY(!sheet->isLongNumber(9, 9));   // no cell
        QCOMPARE(SheetReader::cellName(3, 22), QStringLiteral("V3"));
        QCOMPARE(SheetReader::cellName(1, 16384), QStringLiteral("XFD1"));
    }

    // A cell shown as a date or a time holds a number all the same: one of 17 digits is refused as in a plain cell
    // (an .xls library that typed it by rules of its own read it as "1900-01-01").
    void longNumbersShownAsDates_data()
    {
        QTest::addColumn<Maker>("make");
        const auto xlsx = [](const char *format) {
            return Maker([format](const QString &path) {
                lxw_workbook *wb = workbook_new(path.toUtf8().constData());
                lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
                lxw_format *f = workbook_add_format(wb);
                format_set_num_format(f, format);
                worksheet_write_number(ws, 1, 0, 10020123456789012.0, f);
                worksheet_write_number(ws, 2, 0, 880123456789012.0, f);
                return workbook_close(wb) == LXW_NO_ERROR;
            });
        };
        QTest::newRow(".xls date cell saved by LibreOffice") << copyOf("long-number-as-date.xls");
        QTest::newRow(".xlsx date cell") << xlsx("yyyy-mm-dd");
        QTest::newRow(".xlsx time cell") << xlsx("hh:mm:ss");
    }
    void longNumbersShownAsDates()
    {
        QFETCH(Maker, make);
        SheetFailure why;
        auto sheet = openMade(make, "long-date-%1", why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QVERIFY(sheet->isLongNumber(2, 1));
        QVERIFY(!sheet->isLongNumber(3, 1));
        QVERIFY(!sheet->isLongNumber(2, 2));
    }

    // A formula whose result the .xls does not hold as expected is refused naming its cell, never read as empty.
    void unreadableFormulaResults_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("detail");  // %1: the cell; empty: save it as .xlsx
        QTest::newRow("text result without its STRING record") << formulaPatched(2, 14, [](QByteArray &x, qsizetype at, int n) {
            x[at + 4 + n] = char(0x3C);  // the STRING record after it becomes a CONTINUE
            x[at + 4 + n + 1] = 0;
        }) << "N2" << QString();
        QTest::newRow("text longer than its records") << formulaPatched(2, 14, [](QByteArray &x, qsizetype at, int n) {
            x[at + 4 + n + 4] = x[at + 4 + n + 5] = char(0xFF);  // the STRING record claims 65,535 characters
        }) << "N2" << QString();
        QTest::newRow("result of an unknown kind") << formulaPatched(2, 17, [](QByteArray &x, qsizetype at, int) {
            x[at + 4 + 6] = 9;
            x[at + 4 + 12] = x[at + 4 + 13] = char(0xFF);
        }) << "Q2" << QString();
        const QString noResult = QStringLiteral("%1 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        // xlwt saves a formula without computing it, as an empty text: =30*3 cannot make one, nor a join of texts
        // that are not empty.
        QTest::newRow("=30*3 saved by xlwt") << copyOf("shelf-life-formula-xlwt.xls") << "Q2" << noResult;
        QTest::newRow("=\"한빛\"&\"미트㈜\" saved by xlwt") << copyOf("supplier-text-formulas-xlwt.xls") << "C2" << noResult;
        // ... nor a reference to a name: =$C$2 in C3 to C31, =R2 and so on in R3 to R31.
        QTest::newRow("=$C$2 saved by xlwt") << copyOf("supplier-references-xlwt.xls") << "C3" << noResult;
        // LibreOffice keeps a text result it did not compute again as the number 0.
        QTest::newRow("text formulas saved by LibreOffice without computing them")
            << copyOf("supplier-formulas-not-recomputed.xls") << "N2" << QString();
        QTest::newRow("array formula saved by LibreOffice without computing it")
            << copyOf("array-formula-not-recomputed.xls") << "A1" << QString();
        QTest::newRow(".xlsx formula without its result")
            << sheetOf("<row r=\"2\"><c r=\"P2\" t=\"str\"><f>\"01\"</f><v>01</v></c><c r=\"Q2\"><f>30*3</f></c></row>")
            << "Q2" << noResult;
        QTest::newRow(".xlsx number formula with an empty result")
            << sheetOf("<row r=\"2\"><c r=\"Q2\"><f>30*3</f><v></v></c></row>") << "Q2" << noResult;
        // libxlsxwriter saves 0 (or the result its caller gave) and marks the workbook to be computed when opened.
        QTest::newRow(".xlsx saved to be computed when opened") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            worksheet_write_string(ws, 1, 0, "214001", nullptr);
            worksheet_write_formula(ws, 1, 16, "=30*3", nullptr);
            return workbook_close(wb) == LXW_NO_ERROR;
        }) << "Q2" << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        // ... or the empty text its caller gave: no result computed either.
        QTest::newRow(".xlsx empty text saved to be computed when opened") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            worksheet_write_formula_str(ws, 1, 2, "=Sheet2!B2", nullptr, "");
            return workbook_close(wb) == LXW_NO_ERROR;
        }) << "C2" << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        // ... beside ="" and another sheet's 0, neither of which shows a result computed: the formula is named.
        QTest::newRow(".xlsx empty texts and a 0 elsewhere saved to be computed when opened") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            lxw_worksheet *other = workbook_add_worksheet(wb, nullptr);
            worksheet_write_formula_str(ws, 1, 0, "=\"\"", nullptr, "");
            worksheet_write_formula_str(ws, 1, 2, "=Sheet2!B2", nullptr, "");
            worksheet_write_formula(other, 0, 0, "=1+1", nullptr);
            return workbook_close(wb) == LXW_NO_ERROR;
        }) << "C2" << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        // openpyxl saves no result and marks the workbook so.
        QTest::newRow(".xlsx saved by openpyxl") << copyOf("shelf-life-formula-openpyxl.xlsx") << "Q2"
                                                 << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        // An .xls formula flagged "calculate on open" (0x0002) whose saved result is 0 or an empty text, as an .xlsx
        // computed when opened: Spreadsheet::WriteExcel saves every formula so, with 0 (flags 0x0003).
        QTest::newRow(".xls saved by Spreadsheet::WriteExcel") << copyOf("supplier-amount-writeexcel.xls") << "T2"
            << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
        QTest::newRow(".xls empty text flagged calculate on open") << formulaPatched(2, 24, [](QByteArray &x, qsizetype at, int) {
            x[at + 4 + 14] = char(x[at + 4 + 14] | 0x02);
        }) << "X2" << QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.");
    }
    // A formula's saved result is read, a text one too, where nothing asks for it to be computed again, and where
    // the workbook is marked to be computed when opened but holds a result other than 0 (libxlsxwriter's caller
    // may give each formula its result).
    void savedFormulaResultsAreRead_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("nothing asks for computing") << sheetOf("<row r=\"2\"><c r=\"P2\" t=\"str\"><f>\"01\"</f><v>01</v></c>"
                                                              "<c r=\"Q2\"><f>30*3</f><v>90</v></c></row>");
        QTest::newRow("computed when opened, results given") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            worksheet_write_formula_str(ws, 1, 15, "=\"01\"", nullptr, "01");
            worksheet_write_formula_num(ws, 1, 16, "=30*3", nullptr, 90);
            return workbook_close(wb) == LXW_NO_ERROR;
        });
        // An .xls formula flagged "always" (0x0001), as office programs save TODAY() and other volatile functions,
        // or "calculate on open" (0x0002) with a result other than 0.
        const auto flagged = [](char flags) {
            return formulaPatched(2, 17, [flags](QByteArray &x, qsizetype at, int) { x[at + 4 + 14] = char(x[at + 4 + 14] | flags); });
        };
        QTest::newRow(".xls flagged always") << flagged(0x01);
        QTest::newRow(".xls flagged calculate on open and always, 90 saved") << flagged(0x03);
    }
    void savedFormulaResultsAreRead()
    {
        QFETCH(Maker, make);
        SheetFailure why;
        auto sheet = openMade(make, "formula-results-%1.xlsx", why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(2, 16), QStringLiteral("01"));
        QCOMPARE(sheet->cell(2, 17), QStringLiteral("90"));
        QVERIFY(!sheet->isZeroFormulaResult(2, 17));
    }

    // A formula whose saved result is the number 0 is marked (a text one of "0" is not, nor a 0 typed in): where a
    // name or a code belongs, no program that computed the formula saved it. LibreOffice keeps a name it looked up
    // or referred to, and did not compute again, as 0 in an .xls.
    void zeroFormulaResults_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QStringList>("zero");      // cells marked
        QTest::addColumn<QStringList>("notZero");  // cells read as they are
        QTest::newRow(".xls names looked up, not computed again by LibreOffice")
            << copyOf("supplier-lookups-not-recomputed.xls") << QStringList{"C2", "M2", "N2"}
            << QStringList{"A2", "Q2", "J2", "B2"};
        QTest::newRow(".xls computed by LibreOffice") << copyOf("supplier-formulas-libreoffice.xls") << QStringList{}
                                                      << QStringList{"N2", "Q2", "N3"};
        QTest::newRow(".xls a typed 0 beside a formula's 0") << copyOf("plain-zero-libreoffice.xls")
                                                            << QStringList{"D2"} << QStringList{"C2"};
        QTest::newRow(".xlsx") << sheetOf("<row r=\"2\"><c r=\"C2\"><f>Sheet2!A1</f><v>0</v></c>"
                                          "<c r=\"D2\" t=\"n\"><f>B9</f><v>-0</v></c>"
                                          "<c r=\"E2\" t=\"str\"><f>\"0\"</f><v>0</v></c>"
                                          "<c r=\"F2\"><v>0</v></c><c r=\"G2\"><f>0.5*2</f><v>1</v></c></row>")
                               << QStringList{"C2", "D2"} << QStringList{"E2", "F2", "G2"};
        QTest::newRow(".xlsx booleans computed by LibreOffice") << copyOf("boolean-results-libreoffice.xlsx")
                                                               << QStringList{"W2"}
                                                               << QStringList{"L2", "V2", "X2", "Y2"};
    }
    void zeroFormulaResults()
    {
        QFETCH(Maker, make);
        QFETCH(QStringList, zero);
        QFETCH(QStringList, notZero);
        SheetFailure why;
        auto sheet = openMade(make, "zero-%1", why);
        QVERIFY2(sheet, qPrintable(why.text()));
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 24; ++col) {
                const QString name = SheetReader::cellName(row, col);
                if (zero.contains(name) || notZero.contains(name))
                    QVERIFY2(sheet->isZeroFormulaResult(row, col) == zero.contains(name), qPrintable(name));
            }
    }

    // An .xls formula's empty text is taken as computed only in a workbook whose writer was seen to compute. xlwt
    // saves every formula with one: its names from another sheet, joined with "", looked up, trimmed, cut or chosen
    // by IF (supplier-names-xlwt.xls) read "" and are marked as not computed; an office program's ="" beside
    // formulas with results is not. ="" and =""&"" are that empty text in any workbook, and show nothing of its
    // writer. In an .xlsx marked to be computed when opened, an empty text reads where other formulas, of any sheet,
    // carry results.
    void uncomputedEmptyResults_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QStringList>("uncomputed");  // empty results marked as not computed, the others not
        QTest::addColumn<QStringList>("computed");    // empty results read as computed
        QTest::newRow(".xls names made by formulas, saved by xlwt")
            << copyOf("supplier-names-xlwt.xls") << QStringList{"C2", "G2", "M2", "N2", "R2", "C3", "N3"}
            << QStringList{};
        QTest::newRow(".xls computed by LibreOffice") << copyOf("supplier-formulas-libreoffice.xls") << QStringList{}
                                                      << QStringList{"X2"};
        QTest::newRow(".xls computed by Gnumeric") << copyOf("supplier-formulas-gnumeric.xls") << QStringList{}
                                                   << QStringList{"X2"};
        QTest::newRow(".xls of =\"\" alone, saved by LibreOffice") << copyOf("empty-texts-libreoffice.xls")
                                                                  << QStringList{} << QStringList{"L2", "N2"};
        QTest::newRow(".xls of =\"\" alone, saved by Gnumeric") << copyOf("empty-texts-gnumeric.xls") << QStringList{}
                                                               << QStringList{"L2", "N2"};
        QTest::newRow(".xls =\"\" beside =$N$2&\"\", saved by xlwt") << copyOf("empty-texts-xlwt.xls")
                                                                   << QStringList{"N3"} << QStringList{"L2", "L3"};
        QTest::newRow(".xlsx computed by LibreOffice, then marked to be computed when opened")
            << copyOf("recompute-marked.xlsx") << QStringList{} << QStringList{"L2"};
        QTest::newRow(".xlsx marked, =\"\" alone") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            worksheet_write_formula_str(ws, 1, 11, "=\"\"&\"\"", nullptr, "");
            worksheet_write_formula_str(ws, 1, 13, "=\"\"", nullptr, "");
            return workbook_close(wb) == LXW_NO_ERROR;
        }) << QStringList{} << QStringList{"L2", "N2"};
        QTest::newRow(".xlsx marked, a result on another sheet") << Maker([](const QString &path) {
            lxw_workbook *wb = workbook_new(path.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
            lxw_worksheet *other = workbook_add_worksheet(wb, nullptr);
            worksheet_write_formula_str(ws, 1, 2, "=Sheet2!B2", nullptr, "");
            worksheet_write_formula_num(other, 0, 0, "=1+1", nullptr, 2);
            return workbook_close(wb) == LXW_NO_ERROR;
        }) << QStringList{} << QStringList{"C2"};
    }
    void uncomputedEmptyResults()
    {
        QFETCH(Maker, make);
        QFETCH(QStringList, uncomputed);
        QFETCH(QStringList, computed);
        SheetFailure why;
        auto sheet = openMade(make, "empty-results-%1", why);
        QVERIFY2(sheet, qPrintable(why.text()));
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 24; ++col) {
                const QString name = SheetReader::cellName(row, col);
                QVERIFY2(sheet->isUncomputedFormulaResult(row, col) == uncomputed.contains(name), qPrintable(name));
                if (uncomputed.contains(name))
                    QVERIFY2(sheet->isEmptyFormulaResult(row, col), qPrintable(name));
                if (uncomputed.contains(name) || computed.contains(name))
                    QVERIFY2(sheet->cell(row, col).isEmpty(), qPrintable(name));
            }
    }

    // A formula's TRUE or FALSE reads as a boolean cell does, whether LibreOffice saved it as a boolean or as 0 or 1
    // under its boolean format ("TRUE";"TRUE";"FALSE", "참";"참";"거짓"); a formula's 0 in General stays a number.
    void booleanResults()
    {
        SheetFailure why;
        auto sheet = SheetReader::open(data("boolean-results-libreoffice.xlsx"), &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(2, 12), QStringLiteral("FALSE"));  // =J2>100, "TRUE";"TRUE";"FALSE"
        QCOMPARE(sheet->cell(2, 22), QStringLiteral("TRUE"));   // =J2>10, "참";"참";"거짓"
        QCOMPARE(sheet->cell(2, 23), QStringLiteral("0"));      // =J2*0
        QCOMPARE(sheet->cell(2, 24), QStringLiteral("FALSE"));  // =J2>100 saved as a boolean
        QCOMPARE(sheet->cell(2, 25), QStringLiteral("FALSE"));  // =J2>100, "참";"참";"거짓"
    }

    // An .xlsx style whose number format is given without a code shows its number by the built-in format of its
    // id, as an .xls cell does; one naming a format the workbook does not give, as General.
    void xlsxFormatWithoutCode()
    {
        const QString path = dir.filePath(QStringLiteral("format-without-code.xlsx"));
        const QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
                                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
                                  "<numFmt numFmtId=\"14\" formatCode=\"\"/></numFmts><cellXfs count=\"4\"><xf numFmtId=\"0\"/>"
                                  "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/><xf numFmtId=\"2000\"/><xf numFmtId=\"22\"/>"
                                  "</cellXfs></styleSheet>";
        QVERIFY(GeneratedXlsx::write(path, GeneratedXlsx::workbookParts()
                                               << GeneratedXlsx::sheet(rowsXml("<row r=\"2\"><c r=\"O2\" s=\"1\"><v>45303</v></c><c r=\"P2\" s=\"2\">"
                                                                                "<v>45303</v></c><c r=\"Q2\" s=\"3\"><v>45303.5</v></c></row>"))
                                               << GeneratedXlsx::text("xl/styles.xml", styles)));
        SheetFailure why;
        auto sheet = SheetReader::open(path, &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(2, 15), QStringLiteral("2024-01-12"));
        QCOMPARE(sheet->cell(2, 16), QStringLiteral("45303"));
        QCOMPARE(sheet->cell(2, 17), QStringLiteral("2024-01-12 12:00:00"));
    }

    // Number formats as other programs write them into an .xlsx: [h]:mm:ss as the built-in format 46 (openpyxl,
    // Gnumeric), a Korean time.
    void formatsOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("openpyxl") << "elapsed-openpyxl.xlsx";
        QTest::newRow("Gnumeric") << "elapsed-gnumeric.xlsx";
    }
    void formatsOfOtherPrograms()
    {
        QFETCH(QString, file);
        SheetFailure why;
        auto sheet = SheetReader::open(data(qPrintable(file)), &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(1, 1), QStringLiteral("36:00:00"));
        QCOMPARE(sheet->cell(2, 1), QStringLiteral("18:00:00"));
    }
    void unreadableFormulaResults()
    {
        QFETCH(Maker, make);
        QFETCH(QString, cell);
        QFETCH(QString, detail);
        const QString path = dir.filePath(QStringLiteral("formula-%1").arg(QTest::currentDataTag()));
        QVERIFY(make(path));
        SheetFailure why;
        QVERIFY(!SheetReader::open(path, &why));
        QCOMPARE(why.kind, SheetFailure::Formula);
        QCOMPARE(why.message, QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다."));
        QCOMPARE(why.detail, (detail.isEmpty() ? QStringLiteral("%1 셀의 수식: 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.") : detail)
                                 .arg(cell));
    }

    // Files that are no workbook, broken, protected or hostile: each refused with what is wrong with it, in
    // Korean, never the message meant for a missing spreadsheet program.
    void refusedFiles_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<int>("kind");
        const int notSheet = SheetFailure::NotASpreadsheet, damaged = SheetFailure::Damaged,
                  tooLarge = SheetFailure::TooLarge, password = SheetFailure::Password;
        QTest::newRow("text file") << bytes("barcode,weight\n1,2\n") << notSheet;
        QTest::newRow("empty file") << bytes({}) << notSheet;
        QTest::newRow("empty zip archive") << bytes(QByteArray::fromHex("504b0506000000000000000000000000000000000000"))
                                           << notSheet;
        QTest::newRow("zip of another document") << Maker([](const QString &p) {
            return GeneratedXlsx::write(p, {GeneratedXlsx::text("word/document.xml", "<document/>")});
        }) << notSheet;
        QTest::newRow("compound file header only") << bytes(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'))
                                                   << damaged;
        QTest::newRow("row 2,000,000,000") << copyOf("row-2000000000.xlsx") << damaged;
        QTest::newRow("row past the last") << sheetOf("<row r=\"1048577\"><c r=\"A1\"><v>1</v></c></row>") << damaged;
        QTest::newRow("cell past column XFD") << sheetOf("<row r=\"1\">" + QByteArray("<c><v>1</v></c>").repeated(16385)
                                                        + "</row>") << damaged;
        QTest::newRow("part declared 4 GiB") << copyOf("declared-4GiB.xlsx") << damaged;
        QTest::newRow("document type") << Maker([](const QString &p) {
            return GeneratedXlsx::write(p, GeneratedXlsx::workbookParts() << GeneratedXlsx::text(
                                               "xl/worksheets/sheet1.xml",
                                               "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">]><worksheet><sheetData>"
                                               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a;</t></is></c>"
                                               "</row></sheetData></worksheet>"));
        }) << damaged;
        QTest::newRow("deep nesting") << sheetOf("<row r=\"1\"><c r=\"A1\">" + QByteArray("<a>").repeated(100)
                                                 + QByteArray("</a>").repeated(100) + "</c></row>") << damaged;
        QTest::newRow("a 2 MB cell") << sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                                + QByteArray(2 << 20, 'x') + "</t></is></c></row>") << damaged;
        QTest::newRow("a 2 MB CDATA section") << sheetOf("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA["
                                                         + QByteArray("<>").repeated(1 << 20) + "]]></v></c></row>")
                                              << damaged;
        // The XML reader's cost grows with the square of one element's attributes, and with the namespaces in
        // scope: 90,000 on one cell took it 35 s.
        QTest::newRow("a cell of 1,000 attributes") << sheetOf("<row r=\"1\">" + withAttributes("c", 1000)
                                                               + "<v>1</v></c></row>") << damaged;
        QByteArray nested;
        for (int depth = 0; depth < 8; ++depth) {
            nested += "<x:e";
            for (int i = 0; i < 40; ++i)
                nested += " xmlns:p" + QByteArray::number(depth * 40 + i) + "=\"u\"";
            nested += " xmlns:x=\"u\">";
        }
        QTest::newRow("328 attributes in scope") << sheetOf("<row r=\"1\"><c r=\"A1\">" + nested
                                                            + QByteArray("</x:e>").repeated(8) + "</c></row>")
                                                 << damaged;
        QTest::newRow("workbook: an element of 1,000 attributes") << Maker([](const QString &p) {
            QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
            parts[1] = GeneratedXlsx::text("xl/workbook.xml",
                                           "<workbook xmlns:r=\"r\"><sheets>" + withAttributes("bookViews", 1000)
                                               + "</bookViews><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                 "</sheets></workbook>");
            return GeneratedXlsx::write(p, parts << GeneratedXlsx::sheet(rowsXml("<row r=\"1\"><c r=\"A1\">"
                                                                                 "<v>1</v></c></row>")));
        }) << damaged;
        QTest::newRow("48 MB packed into a small file") << packedRows(48 << 20) << tooLarge;
        QTest::newRow(".xls text cell past the shared strings") << Maker([](const QString &path) {
            QFile f(data("supplier.xls"));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            QByteArray xls = f.readAll();
            // The first LABELSST record (0x00FD, 10 bytes): row, column, format, the string's index.
            const qsizetype at = xls.indexOf(QByteArray::fromHex("fd000a00"));
            if (at < 0)
                return false;
            qToLittleEndian<quint32>(0xFFFF, xls.data() + at + 4 + 6);
            return bytes(xls)(path);
        }) << damaged;
        QByteArray manyParts = "PK\x03\x04" + QByteArray(100, '\0') + QByteArray::fromHex("504b0506000000006400640000000000000000000000");
        manyParts[100 + 4 + 8] = manyParts[100 + 4 + 10] = char(0x60);  // 60,000 parts listed at the end
        manyParts[100 + 4 + 9] = manyParts[100 + 4 + 11] = char(0xEA);
        QTest::newRow("60,000 parts listed") << bytes(manyParts) << damaged;
        QTest::newRow("protected .xlsx") << copyOf("protected.xlsx") << password;
        QTest::newRow("protected .xls") << copyOf("protected.xls") << password;
        QTest::newRow("encrypted zip entry") << Maker([](const QString &p) {
            QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
            GeneratedXlsx::Part sheet = GeneratedXlsx::sheet(rowsXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
            sheet.password = "1234";
            return GeneratedXlsx::write(p, parts << sheet);
        }) << password;
        for (const auto &[tag, make, text] : xlsCellRefusals())
            QTest::newRow(tag) << make << damaged;
    }
    void refusedFiles()
    {
        QFETCH(Maker, make);
        QFETCH(int, kind);
        const QString path = dir.filePath(QStringLiteral("refused-%1.xls").arg(QTest::currentDataTag()));
        QVERIFY(make(path));
        SheetFailure why;
        QVERIFY(!SheetReader::open(path, &why));
        QCOMPARE(int(why.kind), kind);
        QCOMPARE(why.message, messageOf(SheetFailure::Kind(kind)));
        static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
        QVERIFY2(why.detail.contains(hangul), qPrintable(why.detail));
        for (const char *english : {"error", "Error", "inconsistent", "freexl"})
            QVERIFY2(!why.text().contains(QLatin1String(english)), qPrintable(why.text()));
        QVERIFY(!SheetReader::open(dir.filePath(QStringLiteral("missing.xlsx")), &why));
        QCOMPARE(why.kind, SheetFailure::CannotOpen);
        QCOMPARE(why.message, messageOf(SheetFailure::CannotOpen));
    }

    // An archive of more parts than a workbook has is refused for that, not for a size it does not have.
    void tooManyParts()
    {
        const QString path = dir.filePath(QStringLiteral("parts.xlsx"));
        QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
        for (int i = 0; i < 70000; ++i)
            parts << GeneratedXlsx::text(QByteArray::number(i, 16), {});
        QVERIFY(GeneratedXlsx::write(path, parts));
        SheetFailure why;
        QVERIFY(!SheetReader::open(path, &why));
        QCOMPARE(why.kind, SheetFailure::Damaged);
        QCOMPARE(why.text(), QStringLiteral("엑셀파일이 손상되어 읽을 수 없습니다. 파일 안에 든 항목(압축된 파일)이 10000개를 넘습니다."));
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
        SheetFailure why;
        QVERIFY(!SheetReader::open(path, &why));
        QCOMPARE(why.kind, SheetFailure::Damaged);
        QCOMPARE(why.message, messageOf(SheetFailure::Damaged));
    }

    // Only the cells that exist are kept: 2,000 cells at column XFD read back within a modest heap, as a sheet whose
    // XML unpacks to 48 MB from a small file is refused within one. Without the bound both need hundreds of MiB. A
    // text a number format shows is kept once for all the cells that show it (kept for each, hundreds of MiB).
    void memoryFollowsContent()
    {
        QVERIFY(withinMemory(96, [] {
            const auto sheet = SheetReader::open(data("wide-2000-rows-at-XFD.xlsx"));
            return sheet && sheet->rowCount() == 2000 && sheet->columnCount() == 16384
                   && sheet->cell(2000, 16384) == QLatin1String("1") && sheet->cell(1, 16384) == QLatin1String("1")
                   && sheet->cell(1, 16383).isEmpty() && sheet->cell(2001, 16384).isEmpty();
        }));
        // An .xls of 5.6 KB whose sheet declares 65,536 x 256 cells: the range it states, the cells it holds.
        const QString declared = dir.filePath(QStringLiteral("declared.xls"));
        QVERIFY(xlsDeclaring(65536, 256)(declared));
        QVERIFY(withinMemory(96, [declared] {
            const auto sheet = SheetReader::open(declared);
            return sheet && sheet->rowCount() == 65536 && sheet->columnCount() == 256
                   && sheet->cell(2, 3) == QStringLiteral("한솔축산") && sheet->cell(65536, 256).isEmpty();
        }));
        const QString wordy = dir.filePath(QStringLiteral("text-section.xlsx"));
        const QString word = QStringLiteral("x").repeated(500000);
        QByteArray rows;
        for (int r = 1; r <= 400; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"B" + QByteArray::number(r) + "\" s=\"1\"><v>"
                    + QByteArray::number(r - 200) + "</v></c></row>";
        QVERIFY(GeneratedXlsx::write(wordy, GeneratedXlsx::workbookParts()
                                                << GeneratedXlsx::sheet(rowsXml(rows))
                                                << GeneratedXlsx::text("xl/styles.xml",
                                                                       "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
                                                                       "formatCode=\"0;&quot;" + word.toUtf8()
                                                                           + "&quot;\"/></numFmts><cellXfs count=\"2\">"
                                                                             "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>"
                                                                             "</cellXfs></styleSheet>")));
        QVERIFY(withinMemory(96, [wordy, word] {
            const auto sheet = SheetReader::open(wordy);
            bool whole = sheet && sheet->rowCount() == 400 && sheet->cell(200, 2) == QLatin1String("0")
                         && sheet->cell(400, 2) == QLatin1String("200");
            for (int r = 1; whole && r < 200; ++r)
                whole = sheet->cell(r, 2) == word;
            return whole;
        }));
        // The same from the .xls helper: the code written once, 2,000 numbers under it.
        const auto le = [](auto v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof v); };
        const QString korean = QStringLiteral("가").repeated(60000);
        const QByteArray code = "\"" + korean.toUtf8() + "\"";
        QByteArray pipe = QByteArray(XlsPipe::Magic, 4) + XlsPipe::FormatCode + le(quint16(164))
                          + le(quint32(code.size())) + code;
        for (quint32 r = 1; r <= 2000; ++r)
            pipe += XlsPipe::Number + le(r) + le(quint16(3)) + le(double(r)) + le(quint16(164));
        QVERIFY(bytes(pipe + XlsPipe::End)(dir.filePath(QStringLiteral("text-section.pipe"))));
        SheetReader::setXlsHelper(script(QStringLiteral("pipe.sh"),
                                         "exec cat " + QFile::encodeName(dir.filePath(QStringLiteral("text-section.pipe")))));
        const bool xlsWhole = withinMemory(96, [korean] {
            const auto sheet = SheetReader::open(data("supplier.xls"));
            bool whole = sheet && sheet->rowCount() == 2000;
            for (int r = 1; whole && r <= 2000; ++r)
                whole = sheet->cell(r, 3) == korean;
            return whole;
        });
        SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
        QVERIFY(xlsWhole);
        const QString packed = dir.filePath(QStringLiteral("packed.xlsx"));
        QVERIFY(packedRows(48 << 20)(packed));
        QVERIFY(QFileInfo(packed).size() < 1 << 20);
        QVERIFY(withinMemory(96, [packed] {
            SheetFailure why;
            return !SheetReader::open(packed, &why) && why.kind == SheetFailure::TooLarge;
        }));
    }

    // What one file may bring in is the caller's: the same sheet is read under a larger bound and refused under
    // a smaller one, with the bound in the message.
    void byteBound()
    {
        const QString path = dir.filePath(QStringLiteral("two-mb.xlsx"));
        QVERIFY(packedRows(2 << 20)(path));
        SheetLimits limits;
        limits.maxBytes = 4 << 20;
        SheetFailure why;
        auto sheet = SheetReader::open(path, &why, limits);
        QVERIFY2(sheet, qPrintable(why.text()));
        QVERIFY(sheet->rowCount() > 15000);
        QCOMPARE(sheet->columnCount(), 8);
        QCOMPARE(sheet->cell(sheet->rowCount(), 8), QStringLiteral("1"));
        limits.maxBytes = 1 << 20;
        QVERIFY(!SheetReader::open(path, &why, limits));
        QCOMPARE(why.kind, SheetFailure::TooLarge);
        QCOMPARE(why.detail, QStringLiteral("한 파일에서 읽을 수 있는 양은 1MB입니다."));
        // A file larger than the bound is not opened at all.
        limits.maxBytes = 1024;
        QVERIFY(!SheetReader::open(data("supplier.xls"), &why, limits));
        QCOMPARE(why.kind, SheetFailure::TooLarge);
    }

    // Cells in any order; a later cell at the same place wins; rows and cells without references follow the
    // ones before them. A cell may carry attributes of its own beyond the ones read.
    void cellPlaces()
    {
        const QString path = dir.filePath(QStringLiteral("places.xlsx"));
        QVERIFY(sheetOf("<row r=\"5\">" + withAttributes("c r=\"C5\"", 60) + "<v>53</v></c></row>"
                        "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c><v>2</v></c><c r=\"B2\"><v>22</v></c></row>"
                        "<row><c><v>31</v></c><c r=\"E3\" t=\"inlineStr\"><is><t>e</t></is></c><c/><c><v>37</v></c></row>")(path));
        SheetFailure why;
        auto sheet = SheetReader::open(path, &why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->rowCount(), 5);
        QCOMPARE(sheet->columnCount(), 7);
        QCOMPARE(sheet->cell(2, 2), QStringLiteral("22"));
        QCOMPARE(sheet->cell(2, 3), QStringLiteral("2"));
        QCOMPARE(sheet->cell(3, 1), QStringLiteral("31"));
        QCOMPARE(sheet->cell(3, 5), QStringLiteral("e"));
        QCOMPARE(sheet->cell(3, 6), QString());
        QCOMPARE(sheet->cell(3, 7), QStringLiteral("37"));
        QCOMPARE(sheet->cell(5, 3), QStringLiteral("53"));
        QCOMPARE(sheet->cell(4, 1), QString());
        QCOMPARE(sheet->cell(0, 0), QString());
    }

    // The .xls reader runs apart: whatever happens to it, the station gets a refusal, within the time bound.
    void xlsHelperFaults_data()
    {
        QTest::addColumn<QByteArray>("helper");  // a stand-in for the helper program; empty: none installed
        QTest::addColumn<int>("kind");
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << int(SheetFailure::Damaged);
        QTest::newRow("hangs") << QByteArray("exec sleep 30") << int(SheetFailure::Damaged);
        QTest::newRow("writes garbage") << QByteArray("exec cat /dev/zero") << int(SheetFailure::Damaged);
        QTest::newRow("never stops writing cells")
            << QByteArray("printf KXL3; while :; do printf 'I\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'; done")
            << int(SheetFailure::TooLarge);
        QTest::newRow("not installed") << QByteArray() << int(SheetFailure::NoReader);
    }
    void xlsHelperFaults()
    {
        QFETCH(QByteArray, helper);
        QFETCH(int, kind);
        SheetReader::setXlsHelper(helper.isEmpty() ? dir.filePath(QStringLiteral("no-such-helper"))
                                                   : script(QStringLiteral("helper.sh"), helper));
        SheetLimits limits;
        limits.maxBytes = 64 * 1024;
        limits.xlsTimeoutMs = 1500;
        SheetFailure why;
        QElapsedTimer t;
        t.start();
        // While the station waits for the helper its event loop runs (the screen keeps painting).
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
        ticking.start(50);
        const bool read = bool(SheetReader::open(data("supplier.xls"), &why, limits));
        ticking.stop();
        SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
        if (QByteArray(QTest::currentDataTag()) == "hangs") {
            QVERIFY(ticks > 0);
            QCOMPARE(why.detail, QStringLiteral("1초 안에 다 읽지 못했습니다."));  // the helper took the time
        }
        QVERIFY(!read);
        QCOMPARE(int(why.kind), kind);
        QCOMPARE(why.message, messageOf(SheetFailure::Kind(kind)));
        QVERIFY(t.elapsed() < 15000);
    }

    // The helper's refusals in the operator's words: a file beyond the helper's memory is too large (480 format
    // codes of 64 K characters each reach it in a sheet of one cell), a text cut inside a character is damaged.
    void xlsHelperRefusals_data()
    {
        QTest::addColumn<QByteArray>("records");  // what the helper writes after its magic
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        const auto n = [](auto v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof v); };
        QTest::newRow("out of memory") << "F" + n(qint32(XlsPipe::OutOfMemory)) << int(SheetFailure::TooLarge)
                                       << QStringLiteral("파일의 내용을 읽는 데 쓸 수 있는 메모리 96MB를 넘습니다.");
        QTest::newRow("shared string cut") << "F" + n(qint32(XlsPipe::StringCut)) << int(SheetFailure::Damaged)
                                           << QStringLiteral("글자 중간에서 끊긴 텍스트 (공유 문자열)");
        QTest::newRow("format code cut") << "F" + n(qint32(XlsPipe::FormatCut)) << int(SheetFailure::Damaged)
                                         << QStringLiteral("글자 중간에서 끊긴 텍스트 (숫자 서식)");
        QTest::newRow("text cell cut") << "H" + n(quint32(2)) + n(quint16(3)) << int(SheetFailure::Damaged)
                                       << QStringLiteral("글자 중간에서 끊긴 텍스트 (C2 셀)");
    }
    void xlsHelperRefusals()
    {
        QFETCH(QByteArray, records);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        const QString written = dir.filePath(QStringLiteral("helper-output"));
        QVERIFY(bytes(QByteArray("KXL3") + records)(written));
        SheetReader::setXlsHelper(script(QStringLiteral("helper.sh"), "exec cat '" + written.toUtf8() + "'"));
        SheetFailure why;
        const bool read = bool(SheetReader::open(data("supplier.xls"), &why));
        SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
        QVERIFY(!read);
        QCOMPARE(int(why.kind), kind);
        QCOMPARE(why.message, messageOf(SheetFailure::Kind(kind)));
        QCOMPARE(why.detail, detail);
    }

    // An .xls made to make an .xls library read outside its buffers: read or refused by the helper, never the
    // station's fault.
    void xlsThatUpsetsFreexl()
    {
        SheetFailure why;
        auto sheet = SheetReader::open(data("freexl-iconv-overread.xls"), &why);
        if (!sheet)
            QCOMPARE(why.message, messageOf(why.kind));
        QVERIFY(sheet || why.kind != SheetFailure::None);
    }

    // The shared-string table of an .xls, read record by record: a string runs on into CONTINUE records, each of
    // which starts with its own option byte where characters go on (one or two bytes a character, either way);
    // empty strings, rich-text runs and phonetic data (skipped, across records too); a string cut short.
    void xlsSharedStrings_data()
    {
        QTest::addColumn<QByteArrayList>("records");  // the SST body and the CONTINUE bodies after it, in hex
        QTest::addColumn<int>("count");               // cells pointing to strings 0, 1, ...
        QTest::addColumn<QString>("texts");           // their texts joined by "|"; "!" for a refused file
        // SST: total and distinct strings (u32 each); each string: characters (u16), options (1: two bytes a
        // character, 4: phonetic data, 8: rich-text runs), [runs u16], [phonetic bytes u32], characters, 4 bytes
        // a run, the phonetic data.
        QTest::newRow("one byte a character, then two")
            << QByteArrayList{"01000000010000000300006162", "0100ac"} << 1 << "ab가";
        QTest::newRow("two bytes a character, then one")
            << QByteArrayList{"01000000010000000300016100", "006263"} << 1 << "abc";
        QTest::newRow("characters starting in the continuation")
            << QByteArrayList{"0100000001000000020000", "0100ac01ac"} << 1 << "가각";
        QTest::newRow("a string over three records")
            << QByteArrayList{"01000000010000000500006162", "016300", "006465"} << 1 << "abcde";
        QTest::newRow("empty strings, one starting a record")
            << QByteArrayList{"030000000300000000000001000078", "000000"} << 3 << "|x|";
        QTest::newRow("rich text and phonetic data skipped across records")
            << QByteArrayList{"020000000200000002000c010006000000616200000000aaaa", "bbbbbbbb01000063"} << 2 << "ab|c";
        QTest::newRow("a string cut short") << QByteArrayList{"0100000001000000050000616263"} << 1 << "!";
        QTest::newRow("fewer strings than a cell points to") << QByteArrayList{"010000000100000001000061"} << 2 << "!";
    }
    void xlsSharedStrings()
    {
        QFETCH(QByteArrayList, records);
        QFETCH(int, count);
        QFETCH(QString, texts);
        QList<QByteArray> sst;
        for (const QByteArray &hex : records)
            sst << QByteArray::fromHex(hex);
        QCOMPARE(cellTexts(sharedStringsWorkbook(sst, count), count), texts);
    }

    // A BIFF8 text cell (LABEL) whose characters run on into CONTINUE records, as a shared string's do.
    void xlsLabelTexts_data()
    {
        QTest::addColumn<QByteArrayList>("records");  // the LABEL body of cell A1 and the CONTINUE bodies after it
        QTest::addColumn<QString>("text");            // "!" for a refused file
        // LABEL: row, column, format (u16 each), characters (u16), options (1: two bytes a character), characters.
        QTest::newRow("in one record") << QByteArrayList{"00000000000001000061"} << "a";
        QTest::newRow("one byte a character, then two") << QByteArrayList{"0000000000000300006162", "0100ac"} << "ab가";
        QTest::newRow("over three records") << QByteArrayList{"000000000000050000616263", "016400", "0065"} << "abcde";
        QTest::newRow("cut short") << QByteArrayList{"0000000000000500006162"} << "!";
    }
    void xlsLabelTexts()
    {
        QFETCH(QByteArrayList, records);
        QFETCH(QString, text);
        QByteArray cells;
        for (qsizetype i = 0; i < records.size(); ++i)
            cells += biffRecord(i == 0 ? 0x0204 : 0x003C, QByteArray::fromHex(records[i]));
        QCOMPARE(cellTexts(sharedStringsWorkbook({QByteArray::fromHex("0000000000000000")}, 0, cells), 1), text);
    }

    // A CONTINUE record that starts inside a character of two bytes (no writer cuts one so) refuses the file as
    // damaged, the cell named where there is one, rather than reading its option byte as half the character ("Ał"
    // for "AB").
    void xlsTextCutInsideACharacter_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("texts");  // as cellTexts gives them for A1
        // "AB" two bytes a character, cut after the first byte of B; the next record: an option byte, the second.
        const QByteArray cut = QByteArray::fromHex("0200014100" "42"), rest = QByteArray::fromHex("0100");
        QTest::newRow("shared string") << sharedStringsWorkbook({QByteArray::fromHex("0100000001000000") + cut, rest}, 1)
                                       << "!";
        QTest::newRow("text cell") << sharedStringsWorkbook({QByteArray(8, '\0')}, 0,
                                                            biffRecord(0x0204, QByteArray(6, '\0') + cut)
                                                                + biffRecord(0x003C, rest))
                                   << "!H A1";
        QTest::newRow("number format code")
            << sharedStringsWorkbook({QByteArray::fromHex("010000000100000001000061")}, 1, {},
                                     biffRecord(0x041E, QByteArray::fromHex("a400") + cut) + biffRecord(0x003C, rest))
            << "!";
    }
    void xlsTextCutInsideACharacter()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, texts);
        QCOMPARE(cellTexts(workbook, 1), texts);
    }

    // xlwt saves every formula with an empty text for a result. One that only refers to cells (a reference, a
    // range, & of them, a chain of such formulas) cannot be that text where a cell it refers to holds a value,
    // before or after it in the sheet: refused naming it. One that can make "" is read as "". The workbook's empty
    // results are marked as not computed (" V") where no formula has another result, or where one's own parts rule
    // its empty text out: a reference to a value on another sheet or joined with "", a function making a number.
    void xlwtReferenceFormulas_data()
    {
        QTest::addColumn<QStringList>("strings");  // the shared strings, in A1, A2, ...
        QTest::addColumn<QByteArray>("cells");     // the cells after them
        QTest::addColumn<QString>("texts");        // A1 to A3 as cellTexts gives them
        QTest::addColumn<QByteArray>("other");     // the cells of a second sheet (Sheet2), if any
        const QByteArray a1 = "4400000000", a2 = "4401000000", a3 = "4402000000", b1 = "4400000100";
        QTest::newRow("=A1, a name") << QStringList{"x"} << xlwtFormula(2, 1, a1) << "!M A2" << QByteArray();
        QTest::newRow("=A1, an empty text") << QStringList{""} << xlwtFormula(2, 1, a1) << "|| V" << QByteArray();
        QTest::newRow("=A1, no cell") << QStringList{} << xlwtFormula(2, 1, a1) << "|| V" << QByteArray();
        QTest::newRow("=A3, a number below") << QStringList{} << xlwtFormula(2, 1, a3) + rkCell(3, 1, 7) << "!M A2"
                                            << QByteArray();
        QTest::newRow("=A1&B1, B1 a number") << QStringList{} << rkCell(1, 2, 7) + xlwtFormula(2, 1, a1 + b1 + "08")
                                             << "!M A2" << QByteArray();
        QTest::newRow("=(A1)&(B1), both empty") << QStringList{} << xlwtFormula(2, 1, a1 + "15" + b1 + "1508") << "|| V"
                                                << QByteArray();
        QTest::newRow("=B1:B3, B2 a number") << QStringList{} << rkCell(2, 2, 7) + xlwtFormula(2, 1, "250000020001000100")
                                             << "!M A2" << QByteArray();
        QTest::newRow("=A1:IV65536, more cells than are followed")
            << QStringList{} << xlwtFormula(2, 1, "250000ffff0000ff00") << "!M A2" << QByteArray();
        QTest::newRow("a chain down to a name") << QStringList{} << xlwtFormula(2, 1, a3) + xlwtFormula(3, 1, "4403000000")
                                                                         + rkCell(4, 1, 7)
                                                << "!M A2" << QByteArray();
        QTest::newRow("a chain down to an empty text")
            << QStringList{""} << xlwtFormula(2, 1, a1) + xlwtFormula(3, 1, a2) << "|| V" << QByteArray();
        QTest::newRow("a circle") << QStringList{} << xlwtFormula(2, 1, a3) + xlwtFormula(3, 1, a2) << "|| V"
                                  << QByteArray();
        // =IF(A1="x";"";A1) can make "": read as saved.
        QTest::newRow("IF with a \"\" branch") << QStringList{"x"}
            << xlwtFormula(2, 1, "4400000000" "17010078" "0b" "19020700" "170000" "19080c00" "4400000000" "19080300" "42030100")
            << "x|| V" << QByteArray();
        QTest::newRow("a cell of a sheet no EXTERNSHEET names")
            << QStringList{"x"} << xlwtFormula(2, 1, "3a000000000000") << "x|| V" << QByteArray();
        // Beside a formula saved with its result (A3, TRUE).
        QTest::newRow("=A1, an empty text, beside a computed formula")
            << QStringList{""} << xlwtFormula(2, 1, a1) + computedFormula(3, 1) << "||TRUE" << QByteArray();
        QTest::newRow("=B1&\"\", B1 a number, beside a computed formula")
            << QStringList{} << rkCell(1, 2, 7) + xlwtFormula(2, 1, b1 + "170000" "08") + computedFormula(3, 1)
            << "||TRUE V" << QByteArray();
        QTest::newRow("=LEN(B1) beside a computed formula")
            << QStringList{} << xlwtFormula(2, 1, b1 + "412000") + computedFormula(3, 1) << "||TRUE V" << QByteArray();
        QTest::newRow("=Sheet2!A1, a number there, beside a computed formula")
            << QStringList{} << xlwtFormula(2, 1, "3a000000000000") + computedFormula(3, 1) << "||TRUE V"
            << rkCell(1, 1, 7);
        QTest::newRow("=Sheet2!A1, empty there, beside a computed formula")
            << QStringList{} << xlwtFormula(2, 1, "3a000000000000") + computedFormula(3, 1) << "||TRUE"
            << rkCell(2, 1, 7);
        QTest::newRow("=A1, an empty text, a formula of Sheet2 computed")
            << QStringList{""} << xlwtFormula(2, 1, a1) << "||" << computedFormula(1, 1);
    }
    void xlwtReferenceFormulas()
    {
        QFETCH(QStringList, strings);
        QFETCH(QByteArray, cells);
        QFETCH(QString, texts);
        QFETCH(QByteArray, other);
        QByteArray sst(8, '\0');
        qToLittleEndian<quint32>(quint32(strings.size()), sst.data());
        qToLittleEndian<quint32>(quint32(strings.size()), sst.data() + 4);
        for (const QString &s : strings) {
            const QByteArray latin = s.toLatin1();
            QByteArray head(3, '\0');
            qToLittleEndian<quint16>(quint16(latin.size()), head.data());
            sst += head + latin;
        }
        QCOMPARE(cellTexts(sharedStringsWorkbook({sst}, int(strings.size()), cells, {}, other), 3), texts);
    }

    // The texts the .xls reader gives for rows 1 to count of column A, joined by "|", and " V" when it marked the
    // workbook's empty formula results as not computed; "!" when it refused the file, "!" and the kind of the record
    // and the cell when it refused a cell.
    static QString cellTexts(const QByteArray &workbook, int count)
    {
        StreamBytes in(workbook);
        BiffSheet::Output out;
        BiffSheet::read(in, out);
        QStringList cells(count);
        QString refused, uncomputed;
        const QByteArray b = QByteArray::fromStdString(out.bytes);
        for (qsizetype at = 0; at < b.size();) {
            const char kind = b[at++];
            if (kind == XlsPipe::Text) {
                const quint32 row = qFromUnaligned<quint32>(b.constData() + at);
                const quint32 n = qFromUnaligned<quint32>(b.constData() + at + 6);
                if (row >= 1 && int(row) <= count)
                    cells[int(row) - 1] = QString::fromUtf8(b.constData() + at + 10, n);
                at += 10 + n;
            } else if (kind == XlsPipe::DateSystem) {
                at += 1;
            } else if (kind == XlsPipe::Info) {
                at += 12;
            } else if (kind == XlsPipe::End) {
                break;
            } else if (kind == XlsPipe::FormulaEmpty) {
                at += 6;
            } else if (kind == XlsPipe::EmptyResultsUncomputed) {
                uncomputed = QStringLiteral(" V");
            } else if (kind == XlsPipe::Number || kind == XlsPipe::FormulaNumber) {
                at += 16;
            } else if (kind == XlsPipe::FormatCode) {
                at += 6 + qFromUnaligned<quint32>(b.constData() + at + 2);
            } else {
                // A failure, or a refused cell named after its record's kind ("!M A2").
                refused = kind == XlsPipe::Failed ? QStringLiteral("!")
                                                  : QStringLiteral("!%1 %2").arg(QChar(kind), SheetReader::cellName(
                                                        qFromUnaligned<quint32>(b.constData() + at),
                                                        qFromUnaligned<quint16>(b.constData() + at + 4)));
                break;
            }
        }
        return refused.isEmpty() ? cells.join(QLatin1Char('|')) + uncomputed : refused;
    }

    // An .xls cell the reader cannot take as the sheet shows it refuses the file naming the cell, as the same fault
    // in an .xlsx does: damaged, and where.
    void xlsRefusalsNameTheCell_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("detail");
        for (const auto &[tag, make, detail] : xlsCellRefusals())
            QTest::newRow(tag) << make << detail;
    }
    void xlsRefusalsNameTheCell()
    {
        QFETCH(Maker, make);
        QFETCH(QString, detail);
        const QString path = dir.filePath(QStringLiteral("named-%1.xls").arg(QTest::currentDataTag()));
        QVERIFY(make(path));
        SheetFailure why;
        QVERIFY(!SheetReader::open(path, &why));
        QCOMPARE(why.kind, SheetFailure::Damaged);
        QCOMPARE(why.message, messageOf(SheetFailure::Damaged));
        QCOMPARE(why.detail, detail);
    }

    // .xls texts and format codes read whole: an Excel 95 text over three records (cut inside a character), texts
    // in the code page of a CODEPAGE record that follows the workbook's formats, a format code of 1,200 bytes
    // making a date as in an .xlsx.
    void xlsTextsAndFormatsWhole_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Excel 95 text of 5,763 bytes saved by Gnumeric")
            << copyOf("excel95-long-text.xls") << 2 << 12 << QStringLiteral("X") + QStringLiteral("가").repeated(2881);
        QTest::newRow("Excel 95 CODEPAGE after the formats") << excel95Patched([](QByteArray &xls) {
            // The CODEPAGE record (0x0042) moved after the last FORMAT record (0x041E) of the globals.
            const QByteArray codePage = QByteArray::fromHex("42000200b503");
            const qsizetype from = xls.indexOf(codePage);
            qsizetype to = -1;
            for (qsizetype at = from; at >= 0 && at + 4 <= xls.size();) {
                const quint16 id = qFromLittleEndian<quint16>(xls.constData() + at);
                if (id == 0x0085)  // BOUNDSHEET
                    break;
                at += 4 + qFromLittleEndian<quint16>(xls.constData() + at + 2);
                if (id == 0x041E)
                    to = at;
            }
            if (from < 0 || to < 0)
                return false;
            xls.insert(to, codePage);
            xls.remove(from, codePage.size());
            return true;
        }) << 2 << 3 << QStringLiteral("한솔축산");
        QTest::newRow("format code of 400 Korean characters, .xls saved by LibreOffice")
            << copyOf("long-format-code-libreoffice.xls") << 2 << 15 << QStringLiteral("2024-01-12");
        QTest::newRow("format code of 400 Korean characters, .xlsx") << copyOf("long-format-code.xlsx") << 2 << 15
                                                                      << QStringLiteral("2024-01-12");
    }
    void xlsTextsAndFormatsWhole()
    {
        QFETCH(Maker, make);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, expected);
        SheetFailure why;
        auto sheet = openMade(make, "whole-%1", why);
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(row, col), expected);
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

    // The one format rule of .xlsx and .xls numbers: a number under a format code (or, without one, a built-in
    // format id, as a Korean spreadsheet program shows it) reads as the sheet shows it. 39986.75 is 2009-06-22 18:00.
    void numberFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // General in the words of other languages, with prefixes and a unit: never a date.
        QTest::newRow("G/표준") << "G/표준" << 0 << 21.35 << "21.35";
        QTest::newRow("G/표준, 1234.5") << "G/표준" << 0 << 1234.5 << "1234.5";
        QTest::newRow("G/標準") << "G/標準" << 0 << 21.35 << "21.35";
        QTest::newRow("G/通用格式") << "G/通用格式" << 0 << 1234.5 << "1234.5";
        QTest::newRow("g/표준 (lower case)") << "g/표준" << 0 << 90.0 << "90";
        QTest::newRow("G/General") << "G/General" << 0 << 90.0 << "90";
        QTest::newRow("[DBNum1][$-412]G/표준") << "[DBNum1][$-412]G/표준" << 0 << 24000.0 << "24000";
        QTest::newRow("[$-412]G/표준\"kg\"") << "[$-412]G/표준\"kg\"" << 0 << 21.35 << "21.35";
        QTest::newRow("G/표준 \"kg\";-G/표준") << "G/표준 \"kg\";-G/표준" << 0 << 21.35 << "21.35";
        QTest::newRow("[DBNum1][$-412]General") << "[DBNum1][$-412]General" << 0 << 24000.0 << "24000";
        QTest::newRow("[DBNum1]0") << "[DBNum1]0" << 0 << 90.0 << "90";
        QTest::newRow("0.00\"g\"") << "0.00\"g\"" << 0 << 21.35 << "21.35";
        QTest::newRow("#,##0\\g") << "#,##0\\g" << 0 << 1234.0 << "1234";
        QTest::newRow("General") << "General" << 0 << 0.1 << "0.1";
        QTest::newRow("built-in General") << QString() << 0 << 20090622.0 << "20090622";
        QTest::newRow("built-in #,##0.00") << QString() << 4 << 1234.5 << "1234.5";
        // Era dates keep g as a date token; a G/ that names no General is one too.
        QTest::newRow("[$-411]ggge\"年\"m\"月\"d\"日\"") << "[$-411]ggge\"年\"m\"月\"d\"日\"" << 0 << 39986.0 << "2009-06-22";
        QTest::newRow("g/m/d") << "g/m/d" << 0 << 39986.0 << "2009-06-22";
        // Elapsed times: their hours run past a day, however the format counts.
        QTest::newRow("[h]:mm") << "[h]:mm" << 0 << 1.5 << "36:00:00";
        QTest::newRow("[mm]:ss") << "[mm]:ss" << 0 << 1.5 << "36:00:00";
        QTest::newRow("[ss]") << "[ss]" << 0 << 1.5 << "36:00:00";
        QTest::newRow("[mm]") << "[mm]" << 0 << 0.25 << "06:00:00";
        QTest::newRow("[h]") << "[h]" << 0 << 2.25 << "54:00:00";
        QTest::newRow("[hh]:mm:ss.00") << "[hh]:mm:ss.00" << 0 << 1.75 << "42:00:00";
        QTest::newRow("built-in 46 [h]:mm:ss") << QString() << 46 << 1.5 << "36:00:00";
        QTest::newRow("built-in 45 mm:ss") << QString() << 45 << 0.5 << "12:00:00";
        QTest::newRow("built-in 21 h:mm:ss") << QString() << 21 << 1.5 << "12:00:00";
        // Korean times with 시, 분, 초: times, not dates.
        QTest::newRow("h\"시\" mm\"분\"") << "h\"시\" mm\"분\"" << 0 << 0.75 << "18:00:00";
        QTest::newRow("[$-412]AM/PM h\"시\" mm\"분\" ss\"초\"") << "[$-412]AM/PM h\"시\" mm\"분\" ss\"초\"" << 0 << 0.75 << "18:00:00";
        QTest::newRow("오전/오후 h시 mm분") << "오전/오후 h시 mm분" << 0 << 0.75 << "18:00:00";
        QTest::newRow("mm\"분\" ss\"초\"") << "mm\"분\" ss\"초\"" << 0 << 0.75 << "18:00:00";
        QTest::newRow("yyyy\"년\" m\"월\" d\"일\" h\"시\" mm\"분\"")
            << "yyyy\"년\" m\"월\" d\"일\" h\"시\" mm\"분\"" << 0 << 39986.75 << "2009-06-22 18:00:00";
        // The built-in formats of a Korean spreadsheet program.
        QTest::newRow("built-in 14") << QString() << 14 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 27 yyyy\"年\" mm\"月\" dd\"日\"") << QString() << 27 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 31 yyyy\"년\" mm\"월\" dd\"일\"") << QString() << 31 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 32 h\"시\" mm\"분\"") << QString() << 32 << 39986.75 << "18:00:00";
        QTest::newRow("built-in 33 h\"시\" mm\"분\" ss\"초\"") << QString() << 33 << 0.75 << "18:00:00";
        QTest::newRow("built-in 34 yyyy/mm/dd") << QString() << 34 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 35 yyyy-mm-dd") << QString() << 35 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 36") << QString() << 36 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 50") << QString() << 50 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 55") << QString() << 55 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 58 mm-dd") << QString() << 58 << 39986.0 << "2009-06-22";
        QTest::newRow("built-in 49 @") << QString() << 49 << 90.0 << "90";
        QTest::newRow("\"가...\" (400 characters) yyyy-mm-dd")
            << QStringLiteral("\"%1\" yyyy-mm-dd").arg(QStringLiteral("가").repeated(400)) << 0 << 45303.0 << "2024-01-12";
        // The section the office program takes for the value: the first whose condition holds, else the next;
        // without conditions positive;negative;zero, a text section (the fourth, or one with @) never. A section of
        // text alone shows that text, not the number.
        QTest::newRow("[<0]\"-\";yyyy-mm-dd, 45000") << "[<0]\"-\";yyyy-mm-dd" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("[<0]\"-\";yyyy-mm-dd, -1") << "[<0]\"-\";yyyy-mm-dd" << 0 << -1.0 << "-";
        QTest::newRow("[Red][<=100]0;[Blue]yyyy-mm-dd, 45000") << "[Red][<=100]0;[Blue]yyyy-mm-dd" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("[Red][<=100]0;[Blue]yyyy-mm-dd, 90") << "[Red][<=100]0;[Blue]yyyy-mm-dd" << 0 << 90.0 << "90";
        QTest::newRow("[=1]\"참\";[=0]\"거짓\";yyyy-mm-dd, 45000") << "[=1]\"참\";[=0]\"거짓\";yyyy-mm-dd" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("[=1]\"참\";[=0]\"거짓\";yyyy-mm-dd, 1") << "[=1]\"참\";[=0]\"거짓\";yyyy-mm-dd" << 0 << 1.0 << "참";
        QTest::newRow("yyyy-mm-dd;\"-\", negative") << "yyyy-mm-dd;\"-\"" << 0 << -1.0 << "-";
        QTest::newRow("0;-0;yyyy-mm-dd, zero") << "0;-0;yyyy-mm-dd" << 0 << 0.0 << "1899-12-30";
        QTest::newRow("yyyy-mm-dd;@, negative") << "yyyy-mm-dd;@" << 0 << -1.0 << "1899-12-29";
        QTest::newRow("accounting, zero") << "_-* #,##0_-;-* #,##0_-;_-* \"-\"_-;_-@_-" << 0 << 0.0 << "-";
        QTest::newRow("[$₩-412]#,##0;-[$₩-412]#,##0, negative") << "[$₩-412]#,##0;-[$₩-412]#,##0" << 0 << -24000.0 << "-24000";
        QTest::newRow("G/표준;-G/표준;G/표준, zero") << "G/표준;-G/표준;G/표준" << 0 << 0.0 << "0";
        QTest::newRow("[>0]0;yyyy-mm-dd, 0: [>0] of two takes 0") << "[>0]0;yyyy-mm-dd" << 0 << 0.0 << "0";
        // A value no section takes, and a code of a condition alone, show General.
        QTest::newRow("[<0]yyyy-mm-dd, 45000.5") << "[<0]yyyy-mm-dd" << 0 << 45000.5 << "45000.5";
        QTest::newRow("[>100]yyyy;[<-100]0, 1") << "[>100]yyyy;[<-100]0" << 0 << 1.0 << "1";
        QTest::newRow("[>100]yyyy;[<-100]0, -0.5") << "[>100]yyyy;[<-100]0" << 0 << -0.5 << "-0.5";
        QTest::newRow("[<0], -1") << "[<0]" << 0 << -1.0 << "-1";
        QTest::newRow("[>100], 5") << "[>100]" << 0 << 5.0 << "5";
        // Among other sections, a section of a condition alone shows the values it takes as nothing.
        QTest::newRow("[<0];yyyy-mm-dd, -1") << "[<0];yyyy-mm-dd" << 0 << -1.0 << "";
        QTest::newRow("[>=100];yyyy-mm-dd, 150") << "[>=100];yyyy-mm-dd" << 0 << 150.0 << "";
        QTest::newRow("[<0];0;yyyy-mm-dd, -1") << "[<0];0;yyyy-mm-dd" << 0 << -1.0 << "";
        // The only section for numbers beside the one for texts, it shows none of them.
        QTest::newRow("[<0];@, 5") << "[<0];@" << 0 << 5.0 << "";
        QTest::newRow("[>=100];@, 150") << "[>=100];@" << 0 << 150.0 << "";
        // A code the office program cannot take shows General: two conditions in a section, a condition in the
        // second without one in the first, an unterminated bracket but for a colour that starts the last section.
        QTest::newRow("[<0][>5]0;yyyy-mm-dd") << "[<0][>5]0;yyyy-mm-dd" << 0 << 45000.5 << "45000.5";
        QTest::newRow("0;[<0]yyyy-mm-dd, -45000") << "0;[<0]yyyy-mm-dd" << 0 << -45000.0 << "-45000";
        QTest::newRow("[$-412yyyy-mm-dd") << "[$-412yyyy-mm-dd" << 0 << 45000.0 << "45000";
        QTest::newRow("0;yyyy-mm-dd;[Blue, -45000") << "0;yyyy-mm-dd;[Blue" << 0 << -45000.0 << "2023-03-15";
        QTest::newRow("0;yyyy-mm-dd;[Blue, 0") << "0;yyyy-mm-dd;[Blue" << 0 << 0.0 << "";
        // An unterminated quote shows the rest of the code as text, the quote too; the parts before it stand.
        QTest::newRow("yyyy-mm-dd\"일") << "yyyy-mm-dd\"일" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("yyyy-mm-dd \"x") << "yyyy-mm-dd \"x" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("yyyy \"abc") << "yyyy \"abc" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("0;\"x;0, -5") << "0;\"x;0" << 0 << -5.0 << "\"x;0";
        // A date or time section that takes the negatives, by position or by its own condition against 0, shows
        // the value without its sign, and with a - of its own where it writes one before the value (an elapsed
        // time, a time, a date; quoted or escaped too).
        QTest::newRow("0;yyyy-mm-dd, -45000.5") << "0;yyyy-mm-dd" << 0 << -45000.5 << "2023-03-15 12:00:00";
        QTest::newRow("0;h:mm, -0.75") << "0;h:mm" << 0 << -0.75 << "18:00:00";
        QTest::newRow("0;-0, -5 keeps its sign") << "0;-0" << 0 << -5.0 << "-5";
        QTest::newRow("[<0]yyyy-mm-dd;0, -45000.5") << "[<0]yyyy-mm-dd;0" << 0 << -45000.5 << "2023-03-15 12:00:00";
        QTest::newRow("[>0]0;[Red][<0]yyyy-mm-dd, -45000.5")
            << "[>0]0;[Red][<0]yyyy-mm-dd" << 0 << -45000.5 << "2023-03-15 12:00:00";
        QTest::newRow("[h]:mm;-[h]:mm, -0.25") << "[h]:mm;-[h]:mm" << 0 << -0.25 << "-06:00:00";
        QTest::newRow("[hh]:mm:ss;-[hh]:mm:ss, -0.25") << "[hh]:mm:ss;-[hh]:mm:ss" << 0 << -0.25 << "-06:00:00";
        QTest::newRow("0;-h:mm, -0.75") << "0;-h:mm" << 0 << -0.75 << "-18:00:00";
        QTest::newRow("0;\\-h:mm, -0.75") << "0;\\-h:mm" << 0 << -0.75 << "-18:00:00";
        QTest::newRow("0;\"-\"yyyy-mm-dd, -45000.5") << "0;\"-\"yyyy-mm-dd" << 0 << -45000.5 << "-2023-03-15 12:00:00";
        QTest::newRow("[<0]-yyyy-mm-dd;0, -45000.5") << "[<0]-yyyy-mm-dd;0" << 0 << -45000.5 << "-2023-03-15 12:00:00";
        // Scientific: E or e before a digit place is the exponent, not the era.
        QTest::newRow("0.0E0") << "0.0E0" << 0 << 45000.5 << "45000.5";
        QTest::newRow("0.00e0") << "0.00e0" << 0 << 1234.5 << "1234.5";
        QTest::newRow("#.##E#") << "#.##E#" << 0 << 1234.5 << "1234.5";
        // aaa and aaaa name the day of the week; aa is text as it stands.
        QTest::newRow("aaa") << "aaa" << 0 << 45000.0 << "2023-03-15";
        QTest::newRow("aa") << "aa" << 0 << 45000.0 << "aa";
        QTest::newRow("yyyy-mm-dd (aaaa)") << "[$-412]yyyy-mm-dd (aaaa)" << 0 << 45000.0 << "2023-03-15";
        // A format of one text for every value but 0 and another for 0: LibreOffice's boolean format, as a boolean
        // cell reads in any language.
        QTest::newRow("\"TRUE\";\"TRUE\";\"FALSE\", 0") << "\"TRUE\";\"TRUE\";\"FALSE\"" << 0 << 0.0 << "FALSE";
        QTest::newRow("\"TRUE\";\"TRUE\";\"FALSE\", 1") << "\"TRUE\";\"TRUE\";\"FALSE\"" << 0 << 1.0 << "TRUE";
        QTest::newRow("\"참\";\"참\";\"거짓\", 0") << "\"참\";\"참\";\"거짓\"" << 0 << 0.0 << "FALSE";
        QTest::newRow("\"참\";\"참\";\"거짓\", -1") << "\"참\";\"참\";\"거짓\"" << 0 << -1.0 << "TRUE";
        QTest::newRow("0;-0;;@, zero: nothing shown") << "0;-0;;@" << 0 << 0.0 << "";
        QTest::newRow("0;0;\"-\" is no boolean") << "0;0;\"-\"" << 0 << 0.0 << "-";
    }
    void numberFormats()
    {
        QFETCH(QString, code);
        QFETCH(int, id);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(SheetReader::shownNumber(value, id, code), expected);
    }

    // An .xls number goes through the same rule as it comes from the helper: -45000.5 under 0;yyyy-mm-dd is a day.
    void xlsNumberUnderItsFormat()
    {
        const auto le = [](auto v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof v); };
        const QByteArray code = "0;yyyy-mm-dd";
        const QByteArray pipe = QByteArray(XlsPipe::Magic, 4) + XlsPipe::FormatCode + le(quint16(164))
                                + le(quint32(code.size())) + code + XlsPipe::Number + le(quint32(2)) + le(quint16(15))
                                + le(-45000.5) + le(quint16(164)) + XlsPipe::End;
        QFile out(dir.filePath(QStringLiteral("negative-date.pipe")));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(pipe) == pipe.size());
        out.close();
        SheetReader::setXlsHelper(script(QStringLiteral("pipe.sh"), "exec cat " + QFile::encodeName(out.fileName())));
        SheetFailure why;
        auto sheet = SheetReader::open(data("supplier.xls"), &why);
        SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
        QVERIFY2(sheet, qPrintable(why.text()));
        QCOMPARE(sheet->cell(2, 15), QStringLiteral("2023-03-15 12:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
