// Peak memory and time of the station reading files and answers it cannot trust: supplier sheets that are huge,
// packed, wide, broken or heavy with attributes, .xls sheets declaring more cells than they hold, oversized or
// attribute-heavy traceability answers, replay files, and central-server replies that are stray or malformed. Each
// case runs in a child process of its own (this program again, with --read FILE, --replay FILE, --trace URL
// [TIMEOUT_MS] or --tmax ENV SERVICE CALLS), which reports its own peak RSS (VmHWM); the .xls helper's own peak is
// reported by the case that reads through it.
//
//   bench_hostileinput [--keep DIR] [--only NAME]
//
// The workbooks are built here (some take a few seconds to write); --keep keeps them in DIR between runs.
#include "CentralServerDouble.h"
#include "GeneratedXlsx.h"
#include "TraceServiceDouble.h"
#include "exchange/Atmi.h"
#include "exchange/so_tmax.h"
#include "packing/ReplayLines.h"
#include "platform/SheetReader.h"
#include "purchase/UDDI_Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

// The environment handed unchanged to each child that posix_spawn starts in measure.
extern char **environ;

namespace {
using GeneratedXlsx::Pieces;

// Builds a workbook from the standard parts, an optional shared-strings part and one sheet whose
// rows come from the chunk generator `rows`, appended last; the result is whether
// GeneratedXlsx::write succeeded.
bool writeWorkbook(const QString &path, const Pieces &rows, const QByteArray &sharedStrings = {})
{
    QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
    // An empty text means no shared-strings part at all, so a sheet written without one has no
    // table for cells of type "s" to point into.
    if (!sharedStrings.isEmpty())
        parts << GeneratedXlsx::text("xl/sharedStrings.xml", sharedStrings);
    return GeneratedXlsx::write(path, parts << GeneratedXlsx::sheet(rows));
}

// A good supplier sheet of `rows` data rows (libxlsxwriter, as the tests write them).
bool writeSupplierSheet(const QString &path, int rows)
{
    // Constant-memory mode has libxlsxwriter flush each row as the next begins, so rows must be
    // written in ascending order, as they are here; it keeps the writer's own memory flat even for
    // 20,000 rows.
    lxw_workbook_options opt = {};
    opt.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &opt);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // Row 0 is a header of 20 texts; data rows run from 1 to `rows`, so the sheet holds rows + 1
    // rows in all.
    for (int c = 0; c < 20; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("제목%1").arg(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        // Zero-padded to seven digits: r = 42 gives "BOX0000042".
        const QByteArray box = QStringLiteral("BOX%1").arg(r, 7, 10, QLatin1Char('0')).toUtf8();
        // r = 1 gives "002012340001": a distinct 12-character number text for each row.
        const QByteArray animal = QStringLiteral("00%1").arg(2012340000 + r).toUtf8();
        // A null entry leaves that column out of the text pass. Columns 9, 16, 18 and 19 are null
        // here and get numbers below; columns 1, 4 and 11 stay empty.
        const char *texts[] = {box.constData(), nullptr, "한솔축산", "01", nullptr, "213101", "1+", "A", "1",
                               nullptr, animal.constData(), nullptr, "협동도축장", "새뫼가공", "20240102", "1",
                               nullptr, "국내산", nullptr, nullptr};
        for (int c = 0; c < 20; ++c)
            if (texts[c])
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), texts[c], nullptr);
        // (r % 7) * 0.35 cycles through seven weights: r = 3 gives 21.05, and r = 7 gives 20.
        worksheet_write_number(ws, lxw_row_t(r), 9, 20 + r % 7 * 0.35, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 16, 10, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 18, 15000, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 19, 320250, nullptr);
    }
    // workbook_close writes and frees the workbook. Its result is the only error this function
    // checks.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Spreadsheet column letters for a 1-based index: 1 gives "A", 26 gives "Z", and 27 gives "AA"
// ((27 - 1) % 26 gives 'A', then 26 / 26 = 1 gives another 'A'). 16384 gives "XFD"; zero or less
// gives an empty name.
QByteArray colName(int col)
{
    QByteArray s;
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(char('A' + (col - 1) % 26));
    return s;
}

// A cell of `count` attributes, each a few bytes.
QByteArray cellOfAttributes(int row, int count)
{
    // The attributes are named a0, a1, ... so no name repeats, and each has an empty value; the
    // cell closes with the value 1.
    QByteArray c = "<c r=\"A" + QByteArray::number(row) + "\"";
    for (int i = 0; i < count; ++i)
        c += " a" + QByteArray::number(i) + "=\"\"";
    return c + "><v>1</v></c>";
}

// A workbook with the given styles part and a sheet holding one number in the last of its `styles` cell styles.
bool writeStyledNumber(const QString &path, const QByteArray &stylesXml, int styles)
{
    // The sheet is a single chunk: its generator fills row 1 and returns false. Style index styles
    // - 1 is the last entry of a cellXfs of `styles` entries, so a reader has to take in the whole
    // table to reach it.
    return GeneratedXlsx::write(path, GeneratedXlsx::workbookParts()
                                          << GeneratedXlsx::text("xl/styles.xml", stylesXml)
                                          << GeneratedXlsx::sheet([styles](QByteArray &out, qint64) {
                                                 out = "<row r=\"1\"><c r=\"A1\" s=\"" + QByteArray::number(styles - 1)
                                                       + "\"><v>21.35</v></c></row>";
                                                 return false;
                                             }));
}

// A workbook whose `styles` cell styles all use one number format of `codeLength` characters, and whose sheet
// holds one number in the last of them: the format code is read once, however many styles refer to it.
bool writeSharedLongFormat(const QString &path, int codeLength, int styles)
{
    // The piece is 27 characters long. For a codeLength of 20,000 it is repeated 20000 / 27 + 1 =
    // 742 times (20,034 characters) and cut to 20,000. The count is in UTF-16 units, taken before
    // the conversion to UTF-8.
    const QString piece = QStringLiteral("[$-412]yyyy\"년\" mm\"월\" dd\"일\" ");
    const QByteArray code = piece.repeated(codeLength / piece.size() + 1).left(codeLength).toUtf8();
    // Quotes in the code are written as &quot; so that the attribute stays well formed. All
    // `styles` xf entries name the one format 164.
    const QByteArray xml = "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\""
                           + QByteArray(code).replace("\"", "&quot;") + "\"/></numFmts><cellXfs count=\""
                           + QByteArray::number(styles) + "\">" + QByteArray("<xf numFmtId=\"164\"/>").repeated(styles)
                           + "</cellXfs></styleSheet>";
    return writeStyledNumber(path, xml, styles);
}

// A workbook of `styles` cell styles, each naming a number format of its own that the workbook does not give, and
// a sheet holding one number in the last of them: such ids share one rule, kept once.
bool writeOwnFormatIds(const QString &path, int styles)
{
    QByteArray xfs;
    // Each entry is at most 24 bytes. The ids run from 1000 to 1000 + styles - 1, so for 1,300,000
    // styles the longest entry is <xf numFmtId="1300999"/>, which is 14 + 7 + 3 characters.
    xfs.reserve(qsizetype(styles) * 24);
    for (int i = 0; i < styles; ++i)
        xfs += "<xf numFmtId=\"" + QByteArray::number(1000 + i) + "\"/>";
    // No numFmts element is written, so none of the ids is defined anywhere in the workbook.
    const QByteArray xml = "<styleSheet><cellXfs count=\"" + QByteArray::number(styles) + "\">" + xfs
                           + "</cellXfs></styleSheet>";
    return writeStyledNumber(path, xml, styles);
}

// A workbook whose one cell style shows every number as one text of `codeLength` characters ("x...x"), and whose
// sheet holds `cells` numbers in that style: the text is kept once, however many cells show it.
bool writeTextSection(const QString &path, int codeLength, int cells)
{
    // The code is a quote, then codeLength - 2 x's, then a quote, with the quotes escaped as
    // &quot;. A codeLength of 1,000,000 gives 999,998 x's and 1,000,000 characters once unescaped.
    const QByteArray xml = "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"&quot;"
                           + QByteArray(codeLength - 2, 'x')
                           + "&quot;\"/></numFmts><cellXfs count=\"1\"><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    return GeneratedXlsx::write(path, GeneratedXlsx::workbookParts()
                                          << GeneratedXlsx::text("xl/styles.xml", xml)
                                          << GeneratedXlsx::sheet([cells](QByteArray &out, qint64) {
                                                 // Rows 1 to `cells` each hold one cell in column A
                                                 // with the value r, in style 0, the only style. The
                                                 // whole sheet is one chunk.
                                                 for (int r = 1; r <= cells; ++r)
                                                     out += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A"
                                                            + QByteArray::number(r) + "\" s=\"0\"><v>" + QByteArray::number(r)
                                                            + "</v></c></row>";
                                                 return false;
                                             }));
}

// One BIFF record: its id, length and body.
QByteArray biffRecord(quint16 id, const QByteArray &body)
{
    // The four-byte header holds the id and then the body length, both as little-endian 16-bit
    // values. The length is cut to 16 bits, so bodies must stay at or under 65,535 bytes;
    // writeXlsTextSection keeps them to 8,224.
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(id, r.data());
    qToLittleEndian<quint16>(quint16(body.size()), r.data() + 2);
    return r + body;
}

template <typename T>
QByteArray littleEndian(T v)
{
    // The width follows T: quint16 gives two bytes, quint32 gives four, and double gives eight.
    QByteArray b(sizeof v, '\0');
    qToLittleEndian<T>(v, b.data());
    return b;
}

// An .xls (BIFF8 in a compound file, written with libgsf) whose one cell format shows every number as one text of
// `codeLength` characters ("가...가", a FORMAT record run on into CONTINUE records), and whose first sheet holds
// `cells` numbers in that format.
bool writeXlsTextSection(const QString &path, int codeLength, int cells)
{
    // This is the body of the stream's first record: two 16-bit values, then 12 zero bytes. The
    // sheet's own first record below differs only in its second value.
    const QByteArray bof = littleEndian<quint16>(0x0600) + littleEndian<quint16>(0x0005) + QByteArray(12, '\0');
    QByteArray globals = biffRecord(0x0809, bof);
    // FORMAT 164: its characters two bytes each, at most 8,224 bytes a record, each CONTINUE starting with the
    // option byte of its characters.
    QByteArray chars = littleEndian<quint16>(u'"');
    // Each character takes two bytes, so a codeLength of 65,535 gives 131,070 bytes of characters,
    // the two quotes included.
    chars += littleEndian<quint16>(u'가').repeated(codeLength - 2);
    chars += littleEndian<quint16>(u'"');
    // The first body opens with the id 164, the character count and one option byte, which makes
    // five bytes before the characters begin.
    QByteArray body = littleEndian<quint16>(164) + littleEndian<quint16>(quint16(codeLength)) + QByteArray(1, '\1');
    constexpr qsizetype MaxBody = 8224;
    // Chunks are cut to an even number of bytes so that no two-byte character is split between
    // records. For 65,535 characters, the first record carries (8224 - 5) / 2 * 2 = 8,218 bytes
    // and each CONTINUE carries (8224 - 1) / 2 * 2 = 8,222. That gives 14 full CONTINUEs, then a
    // 15th holding the last 7,744 bytes.
    for (qsizetype at = 0; at < chars.size();) {
        const qsizetype n = std::min(chars.size() - at, (MaxBody - body.size()) / 2 * 2);
        body += chars.mid(at, n);
        globals += biffRecord(at == 0 ? 0x041E : 0x003C, body);
        at += n;
        // Every later body begins with its own option byte, as the comment above requires.
        body = QByteArray(1, '\1');
    }
    // The body is 20 bytes, all zero except the format id 164 at offset 2.
    QByteArray xf(20, '\0');
    qToLittleEndian<quint16>(164, xf.data() + 2);
    globals += biffRecord(0x00E0, xf);
    const QByteArray name = "Sheet1";
    // This remembers where the record naming the sheet starts, so that its first body field can be
    // filled in once all the globals are written.
    const qsizetype boundSheet = globals.size();
    globals += biffRecord(0x0085, QByteArray(6, '\0') + char(name.size()) + '\0' + name);
    globals += biffRecord(0x000A, {});
    // The patched field lies 4 bytes into the record, at the start of its body. It gets the full
    // size of the globals, which is the offset where the sheet's records begin, because the sheet
    // is appended directly after the globals.
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + boundSheet + 4);
    QByteArray sheet = biffRecord(0x0809, littleEndian<quint16>(0x0600) + littleEndian<quint16>(0x0010)
                                              + QByteArray(12, '\0'));
    // The second 32-bit field of this record is `cells`, the number of value records that follow.
    sheet += biffRecord(0x0200, littleEndian<quint32>(0) + littleEndian<quint32>(quint32(cells))
                                    + littleEndian<quint16>(0) + littleEndian<quint16>(1) + QByteArray(2, '\0'));
    // There is one record for each row r from 0 to cells - 1. Each holds r as a 16-bit value, four
    // zero bytes and the double r + 1, so the values run from 1 to `cells`.
    for (int r = 0; r < cells; ++r)
        sheet += biffRecord(0x0203, littleEndian<quint16>(quint16(r)) + QByteArray(4, '\0')
                                        + littleEndian<double>(r + 1));
    sheet += biffRecord(0x000A, {});
    const QByteArray stream = globals + sheet;

    // libgsf is initialised before any of its objects are made. The error from opening is
    // discarded, and only a null result is checked.
    gsf_init();
    GError *err = nullptr;
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
    g_clear_error(&err);
    if (!file)
        return false;
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    // The whole BIFF stream goes into one child stream named "Workbook" inside the compound file.
    GsfOutput *workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
    const bool written = gsf_output_write(workbook, size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    // The result is true only if the write and both closes succeed, the child closed first. The
    // three references are dropped whatever the outcome.
    const bool closed = gsf_output_close(workbook) && gsf_output_close(GSF_OUTPUT(ole));  // and the file
    g_object_unref(workbook);
    g_object_unref(ole);
    g_object_unref(file);
    return written && closed;
}

// The committed .xls fixture with its DIMENSIONS record declaring 65,536 x 256 cells (5.6 KB).
bool writeXlsDeclaringAll(const QString &path)
{
    // The committed fixture is read whole; if it is missing, the function returns false.
    QFile in(QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/supplier.xls"));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray xls = in.readAll();
    // If the byte pattern is not in the file, nothing is written and main reports that the case
    // cannot be written.
    const qsizetype at = xls.indexOf(QByteArray::fromHex("00020e000000000003000000"));
    if (at < 0)
        return false;
    // 65,536 goes into the 32-bit field 8 bytes past the start of the match, and 256 into the
    // 16-bit field 14 bytes past it. The rest of the file is copied unchanged.
    qToLittleEndian<quint32>(65536, xls.data() + at + 8);
    qToLittleEndian<quint16>(256, xls.data() + at + 14);
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(xls) == xls.size();
}

// A replay file of about `bytes` of 24-character codes (all different), in UTF-8 or UTF-16 with its mark, with the
// given line end.
bool writeReplay(const QString &path, qint64 bytes, bool utf16 = false, const QByteArray &end = "\r\n")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Because one encoder is kept across all lines, it puts the byte-order mark only before the
    // first line. The file starts with the mark and no later line carries one.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray block;
    for (qint64 n = 0, written = 0; written < bytes; ++n) {
        // Each code is 24 characters: "2024010100", then the 13 digits of 1,000,000,000,000 + n,
        // then "0". Since n counts up, no two codes are equal. With "\r\n" a UTF-8 line is 26
        // bytes.
        const QByteArray line = "2024010100" + QByteArray::number(1000000000000LL + n) + "0" + end;
        block += utf16 ? QByteArray(encoder(QString::fromLatin1(line))) : line;
        // Lines gather in a block that is written once it passes 1 MiB, so writes stay large
        // without the whole file being held in memory.
        if (block.size() >= 1 << 20) {
            written += f.write(block);
            block.clear();
        }
        // The loop ends on the first whole line that brings the file to `bytes` or beyond, so the
        // file never ends mid-line and overshoots by less than one line. For example, 300 KiB
        // (307,200 bytes) of 26-byte lines gives 11,816 lines and 307,216 bytes.
        if (written + block.size() >= bytes)
            written += f.write(block), block.clear();
    }
    return true;
}

// `name` is matched against --only and printed in the table. `build` writes the file at the path
// it is given. `file` is the file's name inside the work directory, where a kept copy is found
// again on the next run.
struct Case {
    const char *name;
    const char *what;
    std::function<bool(const QString &path)> build;
    const char *file;
};

// The list is built on the first call and kept. Building it writes no files, because each `build`
// runs only when main finds that case's file missing.
const QList<Case> &cases()
{
    static const QList<Case> list = {
        {"supplier-500", "a good supplier sheet, 500 rows x 20 columns",
         [](const QString &p) { return writeSupplierSheet(p, 500); }, "supplier-500.xlsx"},
        {"supplier-20000", "a good supplier sheet, 20,000 rows x 20 columns",
         [](const QString &p) { return writeSupplierSheet(p, 20000); }, "supplier-20000.xlsx"},
        {"rows-1000000-narrow", "1,000,000 rows of one number cell (A), with references",
         [](const QString &p) {
             // Chunk n holds rows n*1000 + 1 to n*1000 + 1000, and chunks 0 to 999 are produced,
             // giving rows 1 to 1,000,000. Each value is r % 997, so the values stay between 0 and
             // 996.
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 for (qint64 r = n * 1000 + 1; r <= n * 1000 + 1000; ++r)
                     out += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
                            + QByteArray::number(r % 997) + "</v></c></row>";
                 return n + 1 < 1000;
             });
         },
         "rows-1000000-narrow.xlsx"},
        {"rows-1000000-supplier", "1,000,000 rows x 20 columns of shared strings and numbers, as a spreadsheet "
                                  "program writes them",
         [](const QString &p) {
             // The table holds 12 strings, at indices 0 to 11, which kind[] below refers to.
             QByteArray sst = "<sst>";
             for (const char *t : {"BOX", "한솔축산", "01", "213101", "1+", "A", "1", "002012345678", "협동도축장",
                                   "새뫼가공", "20240102", "국내산"})
                 sst += QByteArray("<si><t>") + t + "</t></si>";
             sst += "</sst>";
             return writeWorkbook(
                 p,
                 [](QByteArray &out, qint64 n) {
                     // One entry per column: -1 leaves the column out, 0 to 11 is a shared-string
                     // index, and 100 or more makes a number cell. Columns 9, 16, 18 and 19 are
                     // numbers and columns 1, 4 and 11 are absent, the same layout as
                     // writeSupplierSheet.
                     static const int kind[20] = {0, -1, 1, 2, -1, 3, 4, 5, 6, 100, 7, -1, 8, 9, 10, 6, 101, 11,
                                                  102, 103};
                     for (qint64 r = n * 1000 + 1; r <= n * 1000 + 1000; ++r) {
                         const QByteArray rn = QByteArray::number(r);
                         out += "<row r=\"" + rn + "\" spans=\"1:20\">";
                         for (int c = 0; c < 20; ++c) {
                             if (kind[c] < 0)
                                 continue;
                             // colName takes 1-based columns, hence c + 1: in row 1, c = 0 gives
                             // "A1" and c = 19 gives "T1".
                             const QByteArray ref = colName(c + 1) + rn;
                             if (kind[c] < 100)
                                 out += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(kind[c]) + "</v></c>";
                             else
                                 out += "<c r=\"" + ref + "\"><v>" + QByteArray::number(15000 + r % 13) + "</v></c>";
                         }
                         out += "</row>";
                     }
                     return n + 1 < 1000;
                 },
                 sst);
         },
         "rows-1000000-supplier.xlsx"},
        {"rows-1000000-minimal", "1,000,000 rows of one cell, no references (26 MB of XML, within the bound)",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // The rows carry no r and the cells no reference, so only their positions place
                 // them. At 26 bytes a row, 1,000,000 rows make the 26 MB.
                 out = QByteArray("<row><c><v>1</v></c></row>").repeated(1000);
                 return n + 1 < 1000;
             });
         },
         "rows-1000000-minimal.xlsx"},
        {"cells-minimal", "20,000 rows of 100 one-digit cells, as densely as XML allows (30 MB, within the bound)",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // A row of 100 fifteen-byte cells is 1,511 bytes. With 100 rows a chunk over 200
                 // chunks, that gives 20,000 rows and 30,220,000 bytes.
                 static const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(100) + "</row>";
                 out = row.repeated(100);
                 return n + 1 < 200;
             });
         },
         "cells-minimal.xlsx"},
        {"cells-minimal-reversed", "the same from the last row to the first (cells to be sorted)",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Chunk n covers rows 20000 - 100n down to 20000 - 100n - 99. Chunk 0 holds rows
                 // 20,000 to 19,901, and chunk 199 holds rows 100 to 1.
                 for (qint64 r = 20000 - n * 100; r > 20000 - (n + 1) * 100; --r) {
                     const QByteArray rn = QByteArray::number(r);
                     out += "<row r=\"" + rn + "\">" + QByteArray("<c><v>1</v></c>").repeated(100) + "</row>";
                 }
                 return n + 1 < 200;
             });
         },
         "cells-minimal-reversed.xlsx"},
        {"shared-strings-minimal", "30 MB of empty shared strings (6,000,000 of them)",
         [](const QString &p) {
             QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
             parts << GeneratedXlsx::Part{"xl/sharedStrings.xml", [](QByteArray &out, qint64 n) {
                                              // Chunk 0 opens the table, and chunks 1 to 60 each
                                              // add 100,000 empty items of 5 bytes. Chunk 61
                                              // closes the table, and the generator returns false
                                              // there. That makes 6,000,000 items and 30 MB.
                                              out = n == 0   ? QByteArray("<sst>")
                                                    : n <= 60 ? QByteArray("<si/>").repeated(100000)
                                                              : QByteArray("</sst>");
                                              return n <= 60;
                                          }};
             return GeneratedXlsx::write(p, parts << GeneratedXlsx::sheet([](QByteArray &out, qint64) {
                        // The sheet refers only to item 0; the rest of the table is never referred
                        // to.
                        out = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
                        return false;
                    }));
         },
         "shared-minimal.xlsx"},
        {"zip-bomb-wide-rows", "a ~1 MB file whose sheet inflates to 500 MB of rows of eight cells",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Each row is 131 bytes (5 + 8 × 15 + 6), so a chunk of 4,000 rows is 524,000
                 // bytes. Chunks continue while (n + 1) × 524,000 stays under 500,000,000, so n
                 // runs from 0 to 954 and the sheet totals 500,420,000 bytes.
                 static const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(8) + "</row>";
                 out = row.repeated(4000);
                 return (n + 1) * out.size() < 500'000'000;
             });
         },
         "zip-bomb-wide-rows.xlsx"},
        {"zip-360000-parts", "an archive of 360,000 empty parts (30 MB)",
         [](const QString &p) {
             QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
             // Each part is named by i in hexadecimal, so all 360,000 names are distinct; every
             // part is empty.
             for (int i = 0; i < 360000; ++i)
                 parts << GeneratedXlsx::text(QByteArray::number(i, 16), {});
             return GeneratedXlsx::write(p, parts);
         },
         "parts.xlsx"},
        {"zip-70000-parts", "an archive of 70,000 empty parts (6 MB)",
         [](const QString &p) {
             QList<GeneratedXlsx::Part> parts = GeneratedXlsx::workbookParts();
             // The same scheme as the case above, with 70,000 distinctly named empty parts.
             for (int i = 0; i < 70000; ++i)
                 parts << GeneratedXlsx::text(QByteArray::number(i, 16), {});
             return GeneratedXlsx::write(p, parts);
         },
         "parts-70000.xlsx"},
        {"zip-bomb", "a ~1 MB file whose sheet inflates to 500 MB of one-cell rows",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 static const QByteArray row = "<row><c><v>1</v></c></row>";
                 // The row is 26 bytes and a chunk 260,000. Chunks run while (n + 1) × 260,000 <
                 // 500,000,000, so n goes from 0 to 1,923 and the sheet inflates to 500,240,000
                 // bytes.
                 out.reserve(row.size() * 10000);
                 for (int i = 0; i < 10000; ++i)
                     out += row;
                 return (n + 1) * row.size() * 10000 < 500'000'000;
             });
         },
         "zip-bomb.xlsx"},
        {"wide-2000-rows-at-XFD", "2,000 rows, each one cell at column XFD",
         [](const QString &p) {
             // There are 20 chunks of 100 rows, so 2,000 rows, each holding one cell at column
             // XFD, which is colName(16384).
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 for (qint64 r = n * 100 + 1; r <= n * 100 + 100; ++r)
                     out += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r)
                            + "\"><v>1</v></c></row>";
                 return n + 1 < 20;
             });
         },
         "wide.xlsx"},
        {"one-cell-30MB", "one inline-string cell of 30 MB of text",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Chunk 0 opens the inline string, and chunks 1 to 30 each add 1 MiB of 'x'.
                 // Chunk 31 closes the string, and n < 31 makes it the last chunk.
                 if (n == 0)
                     out = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
                 else if (n <= 30)
                     out = QByteArray(1 << 20, 'x');
                 else
                     out = "</t></is></c></row>";
                 return n < 31;
             });
         },
         "one-cell.xlsx"},
        {"deep-nesting", "a cell holding 5,000,000 nested elements",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Fifty chunks of 100,000 opening tags are followed by fifty of closing tags,
                 // then the closing tags of the cell and the row. That makes 5,000,000 balanced
                 // levels inside one cell, with chunk 101 the last.
                 if (n == 0)
                     out = "<row r=\"1\"><c r=\"A1\">";
                 else if (n <= 50)
                     out = QByteArray("<a>").repeated(100000);
                 else if (n <= 100)
                     out = QByteArray("</a>").repeated(100000);
                 else
                     out = "</c></row>";
                 return n < 101;
             });
         },
         "deep.xlsx"},
        {"attributes-90000", "one cell of 90,000 attributes (about 200 KB)",
         [](const QString &p) {
             // All 90,000 attributes go on one cell, written in a single chunk.
             return writeWorkbook(p, [](QByteArray &out, qint64) {
                 out = "<row r=\"1\">" + cellOfAttributes(1, 90000) + "</row>";
                 return false;
             });
         },
         "attributes-90000.xlsx"},
        {"attributes-30-cells", "30 cells of 90,000 attributes each (about 6 MB)",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Rows 1 to 30, one row per chunk, each hold one cell of 90,000 attributes.
                 out = "<row r=\"" + QByteArray::number(n + 1) + "\">" + cellOfAttributes(int(n + 1), 90000) + "</row>";
                 return n + 1 < 30;
             });
         },
         "attributes-30.xlsx"},
        {"attributes-60-each", "cells of 60 attributes each, within the bounds, up to 30 MB of XML",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // The buffer is cleared because each chunk is built with +=. A chunk has 100 rows
                 // of one cell, with 60 attributes a cell. Chunks continue while (n + 1) times
                 // this chunk's size stays under 30,000,000.
                 out.clear();
                 for (qint64 r = n * 100 + 1; r <= n * 100 + 100; ++r)
                     out += "<row r=\"" + QByteArray::number(r) + "\">" + cellOfAttributes(int(r), 60) + "</row>";
                 return (n + 1) * out.size() < 30'000'000;
             });
         },
         "attributes-60.xlsx"},
        {"namespaces-in-scope", "a cell holding 64 nested elements of 64 namespaces each around 1,000,000 prefixed "
                                "elements",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64 n) {
                 // Cleared for the same reason as above, since the first and last chunks also
                 // build with +=.
                 out.clear();
                 if (n == 0) {
                     out = "<row r=\"1\"><c r=\"A1\">";
                     // This writes 64 nested e elements. The element at depth d declares prefixes
                     // p(64d) to p(64d + 63), so 4,096 declarations are in scope at once.
                     for (int d = 0; d < 64; ++d) {
                         out += "<e";
                         for (int i = 0; i < 64; ++i)
                             out += " xmlns:p" + QByteArray::number(d * 64 + i) + "=\"u\"";
                         out += ">";
                     }
                 } else if (n <= 100) {
                     // Chunks 1 to 100 each add 10,000 empty elements that use the first prefix,
                     // making 1,000,000 in all, every one of them under all 4,096 declarations.
                     out = QByteArray("<p0:z/>").repeated(10000);
                 } else {
                     // Chunk 101 closes the 64 elements, the cell and the row, and n < 101 makes
                     // it the last chunk.
                     out = QByteArray("</e>").repeated(64) + "</c></row>";
                 }
                 return n < 101;
             });
         },
         "namespaces.xlsx"},
        // When every style read its format's code again: 4.7 s (60,000 of 60,000 characters, 4.4 KB: 39 s); with
        // each code read once per workbook, 0.06 s.
        {"styles-20000-one-code", "20,000 cell styles sharing one number format of 20,000 characters (2.2 KB)",
         [](const QString &p) { return writeSharedLongFormat(p, 20000, 20000); }, "styles-20000.xlsx"},
        // When each id kept a rule of its own: 41 s and 395 MiB in the station (200,000 styles, 525 KB: 5.7 s).
        {"styles-1300000-own-ids", "1,300,000 cell styles, each naming its own undefined number format (3.4 MB)",
         [](const QString &p) { return writeOwnFormatIds(p, 1300000); }, "styles-own-ids.xlsx"},
        // When each cell kept the text its format shows again: 0.7 s and 540 MiB (.xlsx), 1.8 s and 1,050 MiB (.xls;
        // on a station PC 47 s, and 55 s then refused for time); kept once, 0.05 s and 31 MiB, 0.03 s and 26 MiB.
        {"text-section-1MB-400", "400 numbers in a format of 1,000,000 characters showing one text (.xlsx)",
         [](const QString &p) { return writeTextSection(p, 1000000, 400); }, "text-section.xlsx"},
        {"xls-text-section-64K-4000", "4,000 numbers in a format of 65,535 characters showing one text (.xls)",
         [](const QString &p) { return writeXlsTextSection(p, 65535, 4000); }, "text-section.xls"},
        {"xls-declared-65536x256", "an .xls of 5.6 KB declaring 65,536 x 256 cells (read by the helper)",
         writeXlsDeclaringAll, "declared.xls"},
        {"row-2000000000", "a row numbered 2,000,000,000 and a cell without a reference",
         [](const QString &p) {
             return writeWorkbook(p, [](QByteArray &out, qint64) {
                 // A single row numbered 2,000,000,000, whose only cell has no r attribute,
                 // written as one chunk.
                 out = "<row r=\"2000000000\"><c><v>1</v></c></row>";
                 return false;
             });
         },
         "row-2e9.xlsx"},
    };
    return list;
}

// ---- the measurement --------------------------------------------------------------------------------------------

struct Run {
    double seconds = 0;     // wall clock
    double cpuSeconds = 0;  // user and system
    long peakKiB = 0;       // the child's own high-water mark (VmHWM: what it held after its start)
    // Holds the child's output without its last "peak" line, or a note of the signal that ended
    // the child.
    QString outcome;
};

// The process's peak resident memory in KiB. getrusage's figure of a child counts the parent's pages at the
// moment it was started; /proc's high-water mark counts only its own.
long ownPeakKiB()
{
    // Reads a line such as "VmHWM:   123456 kB": the text after the colon, trimmed and cut at the
    // first space, is the figure in KiB. The result is 0 when the file cannot be opened or has no
    // such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

Run measure(const QStringList &args)
{
    // storage owns the bytes that argv points into, so it has to outlive posix_spawn. argv[0] is
    // this program's own path, so the child runs the same binary in one of its single-case modes.
    QList<QByteArray> storage;
    std::vector<char *> argv;
    storage << QFile::encodeName(QCoreApplication::applicationFilePath());
    for (const QString &a : args)
        storage << a.toUtf8();
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    // posix_spawn needs an argument vector that ends with a null pointer.
    argv.push_back(nullptr);
    int pipeFd[2];
    Run run;
    if (pipe(pipeFd) != 0)
        return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the pipe's write end, and the child closes its own copy
    // of the read end.
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    QElapsedTimer t;
    // Timing starts just before the spawn, so the wall time includes the child's start-up and
    // exit.
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        run.outcome = QStringLiteral("cannot start");
        return run;
    }
    // The parent must close its write end before reading. Otherwise a writer would still be open
    // after the child exits, and read would never see end of file.
    close(pipeFd[1]);
    QByteArray out;
    char buf[4096];
    // All output is read before wait4. A child that writes more than the pipe holds then never
    // blocks on a parent that is itself waiting for that child.
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    close(pipeFd[0]);
    int status = 0;
    struct rusage ru = {};
    // wait4 both reaps the child and returns the resource use of that child alone. The CPU time
    // and the fallback peak come from it.
    wait4(pid, &status, 0, &ru);
    run.seconds = t.nsecsElapsed() / 1e9;
    // User and system times are summed, seconds and microseconds separately: 1 s + 250,000 µs and
    // 0 s + 500,000 µs give 1.75 s.
    run.cpuSeconds = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    run.outcome = QString::fromUtf8(out).trimmed();
    // The child's last line is its peak.
    const qsizetype last = run.outcome.lastIndexOf(QLatin1String("\npeak "));
    // "\npeak " is 6 characters, so the number starts at last + 6. Truncating at last leaves only
    // what the child printed before its peak. Every child mode prints a line before the peak line,
    // so the pattern's newline is always there.
    if (last >= 0) {
        run.peakKiB = run.outcome.mid(last + 6).toLong();
        run.outcome.truncate(last);
    } else {
        run.peakKiB = ru.ru_maxrss;  // it ended before reporting: getrusage's figure, an upper bound
    }
    // A signal ends the child before its report. The outcome then keeps only the last 60
    // characters of whatever the child printed.
    if (WIFSIGNALED(status))
        run.outcome = QStringLiteral("killed by signal %1 (%2)").arg(WTERMSIG(status)).arg(run.outcome.right(60));
    posix_spawn_file_actions_destroy(&fa);
    return run;
}

void report(const char *name, const QString &size, const Run &r)
{
    // The peak is printed in MiB (KiB / 1024), and the outcome is cut to 110 characters so each
    // case stays on one line. fflush keeps the table current when stdout is a pipe or a file.
    std::printf("%-24s %10s %8.2f s %8.2f s %8.1f MiB  %s\n", name, qPrintable(size), r.seconds, r.cpuSeconds,
                r.peakKiB / 1024.0, qPrintable(r.outcome.left(110)));
    std::fflush(stdout);
}

int readOne(const QString &path)
{
    // The helper path has to be set before the open, for the files that are read through the
    // helper.
    SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
    SheetFailure why;
    const auto sheet = SheetReader::open(path, &why);
    // The .xls helper, once ended and waited for, is this process's only child; its figure counts the pages it
    // shared with this process when it was started.
    struct rusage helper = {};
    getrusage(RUSAGE_CHILDREN, &helper);
    // A maximum of zero means no child has been waited for, and no note is printed. ru_maxrss is
    // in KiB, hence the division to get MiB.
    const QString helperPeak = helper.ru_maxrss > 0
                                   ? QStringLiteral(" [helper at most %1 MiB]").arg(helper.ru_maxrss / 1024.0, 0, 'f', 1)
                                   : QString();
    // Both a refusal and a successful read return 0. The printed text reports the result, not the
    // exit status.
    if (!sheet) {
        std::printf("refused: %s%s\npeak %ld\n", qPrintable(why.text()), qPrintable(helperPeak), ownPeakKiB());
        return 0;
    }
    std::printf("read: %d rows, %d columns%s\npeak %ld\n", sheet->rowCount(), sheet->columnCount(),
                qPrintable(helperPeak), ownPeakKiB());
    return 0;
}

int replayOne(const QString &path)
{
    QList<ReplayEntry> entries;
    QString line1, line2;
    // On failure, the two message lines that ReadReplayFile filled in are printed together on one
    // line.
    if (!ReadReplayFile(path, entries, line1, line2)) {
        std::printf("refused: %s %s\npeak %ld\n", qPrintable(line1), qPrintable(line2), ownPeakKiB());
        return 0;
    }
    // The count of repeated codes comes from MarkReplayDuplicates, run over all the entries read.
    const int duplicates = MarkReplayDuplicates(entries);
    std::printf("read: %lld codes, %d repeated\npeak %ld\n", qint64(entries.size()), duplicates, ownPeakKiB());
    return 0;
}

int traceOne(const QString &url, int timeoutMs)
{
    // The settings are fixed apart from url and timeoutMs, which come from the command line.
    TraceServiceSettings s;
    s.url = url;
    s.ns = QStringLiteral("http://tempuri.org/");
    s.id = QStringLiteral("abcd");
    s.passwd = QStringLiteral("secretx");
    s.timeoutMs = timeoutMs;
    UDDI_InfoSoap soap(s);
    // One request is made with a fixed code. The answer's length or its error is printed, then the
    // peak on its own line, as measure expects.
    const TraceAnswer a = soap.GetAnimalInfoWait(QStringLiteral("410002012345678"));
    if (a.ok)
        std::printf("accepted: %lld characters\n", qint64(a.result.size()));
    else
        std::printf("refused: %s\n", qPrintable(a.error));
    std::printf("peak %ld\n", ownPeakKiB());
    return 0;
}
}

// Calls the service `calls` times on one kept connection (the entry DIZIZIZ2 of env), the buffer never emptied
// between them (emptying it ends the connection); each call's outcome on one line.
int tmaxOne(const QString &env, const QString &service, int calls)
{
    // SetFileName takes the env file given on the command line. The connection is tried once, and
    // the buffer is allocated before any call.
    TTMAX t;
    t.SetFileName(env);
    t.SetServer(QStringLiteral("DIZIZIZ2"));
    t.Connect();
    // A connection that is not active, or a failed buffer allocation, still ends with a peak line
    // in the format measure reads.
    if (!t.IsActive() || !t.AllocBuf(4096)) {
        std::printf("no connection\npeak %ld\n", ownPeakKiB());
        return 0;
    }
    QStringList outcome;
    for (int call = 1; call <= calls; ++call) {
        // Each call puts STR100 again into the same buffer, which is not emptied between calls.
        t.PutStr(QStringLiteral("STR100"), QStringLiteral("S04"));
        // A successful call records how many STR101 values came back and the first 12 characters
        // of the first one. A failed call is recorded as TPEPROTO or as "other".
        if (t.Call(service))
            outcome << QStringLiteral("%1: %2 x STR101 \"%3\"")
                           .arg(call)
                           .arg(t.Occurrences(QStringLiteral("STR101")))
                           .arg(t.GetStr(QStringLiteral("STR101"), 0).left(12));
        else
            outcome << QStringLiteral("%1: refused (%2)").arg(call).arg(gettperrno() == TPEPROTO ? "TPEPROTO" : "other");
    }
    // The buffer is freed only once, after the last call.
    t.FreeBuf();
    // All the outcomes are joined with "; " on one line, followed by the peak line that measure
    // expects to come last.
    std::printf("%s\npeak %ld\n", qPrintable(outcome.join(QStringLiteral("; "))), ownPeakKiB());
    return 0;
}

// Replies of the central-server double, each case with its rules (--raw files written into dir).
struct TmaxCase {
    // `rules` are passed to the double. `rawFields`, when not empty, is written to a JSON file
    // served for RAW01. `calls` is how many calls the child makes on its one connection.
    const char *name;
    QStringList rules;
    QByteArray rawFields;  // for --raw RAW01
    int calls;
};

QList<TmaxCase> tmaxCases()
{
    // The filler grows by one 116-byte entry at a time (12 bytes of prefix, 100 'a's, 4 closing
    // bytes) until it reaches 15 MiB. That takes 135,592 entries and makes 15,728,673 bytes with
    // the opening bracket.
    QByteArray big = "[";
    const QByteArray value = QByteArray(100, 'a');
    while (big.size() < 15 * 1024 * 1024)
        big += "[\"STR101\", \"" + value + "\"], ";
    const QByteArray good = big + "[\"STR101\", \"end\"]]";
    // The two replies differ only in their last value: "end", or "end" followed by the byte 0xFF.
    // That byte is never valid in UTF-8, and here it sits at the very end of the reply.
    const QByteArray bad = big + "[\"STR101\", \"end\xff\"]]";
    // 1e400 and -1e999 lie beyond the range of a double. Two other raw cases put a byte that is
    // not UTF-8, or an escaped NUL, into a string value.
    return {
        {"tmax-stray-with-reply", {"--stray", "CBG435#1=0"}, {}, 2},
        {"tmax-stray-after-request", {"--stray", "CBG435#1=300", "--delay", "CBG435#2=1500"}, {}, 3},
        {"tmax-dbl-1e400", {}, R"([["DBL103", 1e400]])", 1},
        {"tmax-dbl--1e999", {}, R"([["DBL103", -1e999]])", 1},
        {"tmax-str-not-utf8", {}, "[[\"STR101\", \"ab\xff\"]]", 1},
        {"tmax-str-nul", {}, R"([["STR101", "a\u0000b"]])", 1},
        {"tmax-15MB-good", {}, good, 1},
        {"tmax-15MB-bad-last-byte", {}, bad, 1},
    };
}

int main(int argc, char **argv)
{
    // The child modes are recognised first, by exact argument counts, except --trace, whose
    // time-out is optional and defaults to 60,000 ms. Any other arguments run the whole table.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--read"))
        return readOne(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--replay"))
        return replayOne(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("--trace"))
        return traceOne(args[2], args.size() > 3 ? args[3].toInt() : 60000);
    if (args.size() == 5 && args[1] == QLatin1String("--tmax"))
        return tmaxOne(args[2], args[3], args[4].toInt());

    // The temporary directory is removed when main returns. If --keep names another directory, the
    // files are written there instead and stay.
    QTemporaryDir tmp;
    QString dir = tmp.path();
    QString only;
    // Options are read in pairs. An unknown option skips its value as well, and a final option
    // without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--keep"))
            dir = args[i + 1];
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    }
    // mkpath also creates a --keep directory that does not exist yet.
    QDir().mkpath(dir);
    std::printf("%-24s %10s %10s %10s %12s  %s\n", "case", "file", "wall", "cpu", "peak RSS", "outcome");
    for (const Case &c : cases()) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        const QString path = QDir(dir).filePath(QString::fromLatin1(c.file));
        // A file that already exists is reused without being rebuilt. After a builder changes, its
        // kept file has to be deleted before it is written again.
        if (!QFileInfo::exists(path) && !c.build(path)) {
            std::printf("%-24s cannot be written\n", c.name);
            continue;
        }
        const qint64 bytes = QFileInfo(path).size();
        // Sizes of 1 MiB and up are shown in MiB, and smaller ones in KiB, each with one decimal.
        const QString size = bytes >= 1 << 20 ? QStringLiteral("%1 MiB").arg(bytes / 1048576.0, 0, 'f', 1)
                                              : QStringLiteral("%1 KiB").arg(bytes / 1024.0, 0, 'f', 1);
        // Each case is read in a fresh child, so its peak is not raised by any earlier case.
        report(c.name, size, measure({QStringLiteral("--read"), path}));
    }
    const QString committed = QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/supplier.xls");
    // The committed .xls has no builder. It is measured only when --only is empty or is
    // "supplier-xls".
    if (only.isEmpty() || only == QLatin1String("supplier-xls"))
        report("supplier-xls", QStringLiteral("%1 KiB").arg(QFileInfo(committed).size() / 1024.0, 0, 'f', 1),
               measure({QStringLiteral("--read"), committed}));

    // The traceability answer: 50 MB with its length announced, and 50 MB streamed without one; 0.9 MB whose
    // result element carries 95,000 attributes, under a 3 s time-out.
    if (only.isEmpty() || only.startsWith(QLatin1String("trace"))) {
        TraceServiceDouble service;
        // The double is restarted for each mode, with that mode as its default answer. The last
        // mode, "0|Y|", is passed to it unchanged.
        for (const char *mode : {"!big50000000", "!bigstream50000000", "!attrs95000", "0|Y|"}) {
            if (!service.start({}, {QStringLiteral("--default"), QString::fromLatin1(mode)})) {
                std::printf("traceservice double: %s\n", qPrintable(service.error()));
                // If the double will not start, the whole run ends with 1 and every case after it
                // is skipped.
                return 1;
            }
            // The name drops the "!" marks: "!big50000000" gives "trace-big50000000".
            const QString name = QStringLiteral("trace-%1").arg(QString::fromLatin1(mode).remove(QLatin1Char('!')));
            // Only the attribute case gets the 3 s time-out; the others get 60 s, the same as the
            // child's default.
            const QString timeout = QString::fromLatin1(mode).startsWith(QLatin1String("!attrs")) ? "3000" : "60000";
            report(qPrintable(name), QStringLiteral("answer"),
                   measure({QStringLiteral("--trace"), service.url(), timeout}));
            service.stop();
        }
    }

    // Central-server replies: a frame more than asked, values that do not fit their fields, a reply near the bound.
    for (const TmaxCase &c : tmaxCases()) {
        // Unlike the trace cases, which match --only by prefix, these match it by exact name.
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        QStringList rules = c.rules;
        QString service = QStringLiteral("CBG435");
        // A case with raw fields writes them to <name>.json in the work directory and calls RAW01,
        // the service that --raw binds to that file. Otherwise CBG435 is called with the rules
        // alone. If the file cannot be written, the case is skipped without a line.
        if (!c.rawFields.isEmpty()) {
            const QString raw = QDir(dir).filePath(QStringLiteral("%1.json").arg(QString::fromLatin1(c.name)));
            QFile f(raw);
            if (!f.open(QIODevice::WriteOnly) || f.write(c.rawFields) != c.rawFields.size())
                continue;
            f.close();
            rules << QStringLiteral("--raw") << QStringLiteral("RAW01=") + raw;
            service = QStringLiteral("RAW01");
        }
        CentralServerDouble server;
        const QString env = QDir(dir).filePath(QStringLiteral("tmax.env"));
        // The double is started anew for each case, given the fixtures directory, the env path the
        // child will read, and the case's rules. If it fails to start, the run ends with 1.
        if (!server.startForStation(QStringLiteral(KALVOR_SOURCE_DIR "/tests/doubles/centralserver/fixtures"), env,
                                    rules, 10)) {
            std::printf("centralserver double: %s\n", qPrintable(server.error()));
            return 1;
        }
        const qint64 bytes = c.rawFields.size();
        // Only replies given as raw fields have a size. The 15 MB ones show in MiB, while small
        // raw replies and rule-only cases show as "reply".
        const QString size = bytes >= 1 << 20 ? QStringLiteral("%1 MiB").arg(bytes / 1048576.0, 0, 'f', 1)
                                               : QStringLiteral("reply");
        report(c.name, size,
               measure({QStringLiteral("--tmax"), env, service, QString::number(c.calls)}));
    }

    // Replay files: a day's worth, a file at the bound (in UTF-8 and in UTF-16), one with CR line ends, 200 MB.
    struct ReplayCase {
        const char *name;
        qint64 bytes;
        bool utf16;
        const char *end;
    };
    // writeReplay overshoots its target by less than one line. So 8 MiB less 64 bytes gives
    // 322,637 lines of 26 bytes, 8,388,562 bytes, still under 8 MiB. In UTF-16 a line is 52 bytes
    // plus the 2-byte mark, so 8 MiB less 128 gives 161,317 lines and 8,388,486 bytes.
    for (const ReplayCase &c : {ReplayCase{"replay-day-300KB", 300 << 10, false, "\r\n"},
                                ReplayCase{"replay-8MB", (8 << 20) - 64, false, "\r\n"},
                                ReplayCase{"replay-8MB-utf16", (8 << 20) - 128, true, "\r\n"},
                                ReplayCase{"replay-cr-only", 300 << 10, false, "\r"},
                                ReplayCase{"replay-200MB", qint64(200) << 20, false, "\n"}}) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        // Replay files are named after their case with ".txt" added, and like the workbooks they
        // are reused when already present.
        const QString path = QDir(dir).filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        if (!QFileInfo::exists(path) && !writeReplay(path, c.bytes, c.utf16, c.end)) {
            std::printf("%-24s cannot be written\n", c.name);
            continue;
        }
        const qint64 bytes = QFileInfo(path).size();
        // Sizes are always shown in MiB, even for the 300 KiB files, which show as 0.3 MiB.
        report(c.name, QStringLiteral("%1 MiB").arg(bytes / 1048576.0, 0, 'f', 1),
               measure({QStringLiteral("--replay"), path}));
    }
    return 0;
}
