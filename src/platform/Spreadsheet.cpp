/*
 * Builds a one-sheet .xlsx in memory, writes it with libxlsxwriter, then finds a place for it and
 * opens it. XlsxSheet keeps cells in a map keyed by row and column, and styles as a list of
 * ranges. save() walks every cell plus the blank cells those ranges cover, merges the styles over
 * each, shares one library format among equal styles, turns typed text into a number or date where
 * it reads as one, and sizes columns to their widest text. The Spreadsheet functions pick a folder
 * and a free file name, and open a file through a settable opener or the desktop's default
 * program.
 */
#include "platform/Spreadsheet.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>

#if __has_include(<xlsxwriter.h>)
#include <xlsxwriter.h>
#define KALVOR_HAVE_XLSXWRITER 1
#endif

namespace {
// The blank count is kept across all ranges together, so once it reaches this cap, later ranges
// add no blanks.
constexpr int kMaxBlankCells = 200000;  // formatted empty cells written per range at most

QRegularExpression numberPattern()
{
    // Optional sign, then digits grouped by commas in threes or written plain, then an optional
    // fraction: "1,234.5" matches, "1,23" and "1e5" do not.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?$"));
    return re;
}

// A number as the sheet would take it from typed text; nothing when it is not a plain number or when a
// number would lose something (leading zeros of a code, digits beyond 15).
std::optional<double> typedNumber(const QString &text)
{
    const QRegularExpressionMatch m = numberPattern().match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char(','));
    const QString frac = m.captured(3);
    // A leading zero marks a code: "007" stays text, while "0" and "0.5" pass because their whole
    // part is one digit.
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        return std::nullopt;
    // Digits of the whole and fraction parts together are counted: "1234567890123456" has 16 and
    // stays text.
    if (whole.size() + frac.size() > 15)
        return std::nullopt;
    bool ok = false;
    // The commas are already gone, so "1,234.5" converts as 1234.5.
    const double v = (m.captured(1) + whole + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac)).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool isDateFormat(const QString &format)
{
    // A y or d anywhere, or a run of h followed by a colon, makes a date format: "yyyy-mm-dd" and
    // "hh:mm" match, "0.00" and "mm:ss" do not.
    static const QRegularExpression re(QStringLiteral("[yYdD]|[hH]+:"));
    return re.match(format).hasMatch();
}

struct DateTime {
    int year, month, day, hour, minute;
    double second;
};

std::optional<DateTime> typedDateTime(const QString &text)
{
    // Year first, parts joined by -, / or ., then an optional time after a space or T, with
    // optional seconds.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    DateTime d{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
               m.captured(5).toInt(), double(m.captured(6).toInt())};
    // Missing time groups read as 0, so a date alone is midnight; QDate refuses a day beyond its
    // month's length.
    if (!QDate(d.year, d.month, d.day).isValid() || d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

// Width of a text in character cells: Hangul, CJK and full-width forms take two.
int displayWidth(const QString &text)
{
    int w = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                          (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        // A character outside the basic plane comes as two surrogates; only the high one is
        // counted, once and as narrow, since it falls in none of the ranges above.
        if (!c.isLowSurrogate())
            w += wide ? 2 : 1;
    }
    return w;
}

// Function-local statics: the setting starts empty and comes into being on first use.
QString &folderSetting()
{
    static QString f;
    return f;
}

Spreadsheet::Opener &openerSetting()
{
    // An empty opener makes OpenInSpreadsheetProgram fall back to the desktop.
    static Spreadsheet::Opener o;
    return o;
}
}

// ---- XlsxSheet

void XlsxSheet::setCell(int row, int col, const QString &text)
{
    // Positions are 1-based and anything below 1 is dropped without a word; a cell set again is
    // replaced, kind included. Typed text may become a number or date in save().
    if (row < 1 || col < 1)
        return;
    m_cells[{row, col}] = Cell{text, 0, Kind::Typed};
}

void XlsxSheet::setText(int row, int col, const QString &text)
{
    if (row < 1 || col < 1)
        return;
    // A Text cell is always written as a string, even "12".
    m_cells[{row, col}] = Cell{text, 0, Kind::Text};
}

void XlsxSheet::setNumber(int row, int col, double value)
{
    if (row < 1 || col < 1)
        return;
    // The text keeps 15 significant digits and serves only for column width; save() writes the
    // double itself.
    m_cells[{row, col}] = Cell{QString::number(value, 'g', 15), value, Kind::Number};
}

void XlsxSheet::addStyle(int row1, int col1, int row2, int col2, const Style &s)
{
    if (row1 < 1 || col1 < 1 || row2 < row1 || col2 < col1)
        return;
    // Ranges are kept in the order added and never merged; styleAt applies them in that order.
    m_styles << RangeStyle{row1, col1, row2, col2, s};
}

void XlsxSheet::setNumberFormat(int r1, int c1, int r2, int c2, const QString &format)
{
    Style s;
    s.numberFormat = format;
    addStyle(r1, c1, r2, c2, s);
}

void XlsxSheet::setAlignment(int r1, int c1, int r2, int c2, XlAlign align)
{
    Style s;
    s.align = align;
    addStyle(r1, c1, r2, c2, s);
}

void XlsxSheet::setBold(int r1, int c1, int r2, int c2)
{
    Style s;
    s.bold = true;
    addStyle(r1, c1, r2, c2, s);
}

void XlsxSheet::setFill(int r1, int c1, int r2, int c2, const QColor &colour)
{
    Style s;
    s.fill = colour;
    addStyle(r1, c1, r2, c2, s);
}

void XlsxSheet::setFontColor(int r1, int c1, int r2, int c2, const QColor &colour)
{
    Style s;
    s.fontColor = colour;
    addStyle(r1, c1, r2, c2, s);
}

// Each A1-range overload parses the range and hands it to the numeric overload; it is false only
// when the range does not parse.
#define KALVOR_RANGE_SETTER(NAME, TYPE)                                                                         \
    bool XlsxSheet::NAME(const QString &range, TYPE value)                                                      \
    {                                                                                                            \
        int r1, c1, r2, c2;                                                                                      \
        if (!parseRange(range, r1, c1, r2, c2))                                                                  \
            return false;                                                                                        \
        NAME(r1, c1, r2, c2, value);                                                                             \
        return true;                                                                                             \
    }
KALVOR_RANGE_SETTER(setNumberFormat, const QString &)
KALVOR_RANGE_SETTER(setAlignment, XlAlign)
KALVOR_RANGE_SETTER(setFill, const QColor &)
KALVOR_RANGE_SETTER(setFontColor, const QColor &)
#undef KALVOR_RANGE_SETTER

bool XlsxSheet::setBold(const QString &range)
{
    int r1, c1, r2, c2;
    if (!parseRange(range, r1, c1, r2, c2))
        return false;
    setBold(r1, c1, r2, c2);
    return true;
}

// Every range covering the cell is applied in turn, a later range's set field replacing the
// earlier one: a bold range and a fill range over one cell give both. A field holding false still
// replaces, since only whether it is set is tested.
XlsxSheet::Style XlsxSheet::styleAt(int row, int col) const
{
    Style s;
    for (const RangeStyle &r : m_styles) {
        if (row < r.row1 || row > r.row2 || col < r.col1 || col > r.col2)
            continue;
        if (r.style.numberFormat)
            s.numberFormat = r.style.numberFormat;
        if (r.style.align)
            s.align = r.style.align;
        if (r.style.bold)
            s.bold = r.style.bold;
        if (r.style.fill)
            s.fill = r.style.fill;
        if (r.style.fontColor)
            s.fontColor = r.style.fontColor;
    }
    return s;
}

// Scans every key, so the cost grows with the cell count; 0 when no cell is set.
int XlsxSheet::lastRow() const
{
    int last = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        last = std::max(last, it->first);
    return last;
}

int XlsxSheet::lastColumn() const
{
    int last = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        last = std::max(last, it->second);
    return last;
}

QString XlsxSheet::text(int row, int col) const { return m_cells.value({row, col}).text; }

// Bijective base 26: 1 is A, 26 is Z, and 27 gives rem 0 ("A") then col 1 ("A"), so "AA". Zero or
// less gives an empty name.
QString XlsxSheet::columnName(int col)
{
    QString name;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        name.prepend(QChar(QLatin1Char('A').unicode() + rem));
        col = (col - 1) / 26;
    }
    return name;
}

bool XlsxSheet::parseRange(const QString &range, int &row1, int &col1, int &row2, int &col2)
{
    // One to three letters and one to seven digits, optionally a second cell after a colon:
    // "b2:A1" is taken and swapped to rows 1 to 2, columns A to B.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})(\\d{1,7})(?::([A-Za-z]{1,3})(\\d{1,7}))?$"));
    const QRegularExpressionMatch m = re.match(range.trimmed());
    if (!m.hasMatch())
        return false;
    auto colOf = [](const QString &letters) {
        int c = 0;
        for (const QChar ch : letters)
            c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
        return c;
    };
    row1 = m.captured(2).toInt();
    col1 = colOf(m.captured(1));
    row2 = m.captured(4).isEmpty() ? row1 : m.captured(4).toInt();
    col2 = m.captured(3).isEmpty() ? col1 : colOf(m.captured(3));
    if (row2 < row1)
        std::swap(row1, row2);
    if (col2 < col1)
        std::swap(col1, col2);
    // Letters always give a column of 1 or more, so only row 0, as in "A0", is refused here.
    return row1 >= 1 && col1 >= 1;
}

// Red is read from the low byte and blue from the high one: 0x0000FF gives red.
QColor XlsxSheet::bgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Without libxlsxwriter at build time this always fails with a message; otherwise a failure when
// the workbook is closed removes the partial file and fills error.
bool XlsxSheet::save(const QString &path, QString *error) const
{
#ifndef KALVOR_HAVE_XLSXWRITER
    Q_UNUSED(path);
    if (error)
        *error = QStringLiteral("libxlsxwriter is not available");
    return false;
#else
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);

    const QByteArray title = m_title.toUtf8();
    lxw_doc_properties props{};
    if (!m_title.isEmpty()) {
        props.title = const_cast<char *>(title.constData());
        workbook_set_properties(wb, &props);
    }

    // Every cell to write: the values, and the empty cells that a format covers.
    std::map<std::pair<int, int>, const Cell *> cells;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        cells[{it.key().first, it.key().second}] = &it.value();
    // Blank cells join the map only where no cell exists yet, so a set cell is never replaced by a
    // blank.
    int blanks = 0;
    for (const RangeStyle &r : m_styles) {
        for (int row = r.row1; row <= r.row2 && blanks < kMaxBlankCells; ++row)
            for (int col = r.col1; col <= r.col2 && blanks < kMaxBlankCells; ++col)
                if (cells.emplace(std::pair{row, col}, nullptr).second)
                    ++blanks;
    }

    QHash<QString, lxw_format *> formats;
    QList<QByteArray> keep;  // texts handed to the library stay alive until the workbook is closed
    // The key joins every style field, so equal styles share one library format.
    auto formatFor = [&](const Style &s) -> lxw_format * {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(s.numberFormat.value_or(QString()))
                                .arg(int(s.align.value_or(XlAlign::General)))
                                .arg(s.bold.value_or(false))
                                .arg(s.fill ? s.fill->name() : QString())
                                .arg(s.fontColor ? s.fontColor->name() : QString());
        // Empty format, align value 0, not bold, no colours: there is nothing to apply, and the
        // cell takes the library's default.
        if (key == QStringLiteral("|0|0||"))
            return nullptr;
        if (lxw_format *f = formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(wb);
        if (s.numberFormat && !s.numberFormat->isEmpty()) {
            keep << s.numberFormat->toUtf8();
            format_set_num_format(f, keep.last().constData());
        }
        switch (s.align.value_or(XlAlign::General)) {
        case XlAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case XlAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case XlAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case XlAlign::General: break;
        }
        if (s.bold.value_or(false))
            format_set_bold(f);
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // rgb() carries alpha in its top byte; the mask leaves the 0xRRGGBB the library takes.
            format_set_bg_color(f, lxw_color_t(s.fill->rgb() & 0xFFFFFF));
        }
        if (s.fontColor)
            format_set_font_color(f, lxw_color_t(s.fontColor->rgb() & 0xFFFFFF));
        formats.insert(key, f);
        return f;
    };

    QMap<int, double> widths;
    // The map yields cells row by row with columns ascending, so after one write in a row fails,
    // every later cell of that row is skipped.
    int failedRow = 0;
    for (const auto &[key, cell] : cells) {
        const auto [row, col] = key;
        if (row == failedRow)
            continue;  // a refused cell ends its row
        const Style style = styleAt(row, col);
        lxw_format *fmt = formatFor(style);
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        lxw_error rc = LXW_NO_ERROR;
        QString shown;
        // An empty cell is written only when a format gives it a look.
        if (!cell || cell->text.isEmpty()) {
            if (fmt)
                rc = worksheet_write_blank(ws, r, c, fmt);
        } else if (cell->kind == Kind::Number) {
            rc = worksheet_write_number(ws, r, c, cell->number, fmt);
            shown = cell->text;
        } else {
            const QString numberFormat = style.numberFormat.value_or(QString());
            std::optional<double> number;
            std::optional<DateTime> when;
            // Only Typed cells are converted, never under the text format "@"; a date is tried
            // only when the number failed and the range's format reads as a date.
            if (cell->kind == Kind::Typed && numberFormat != QLatin1String("@")) {
                number = typedNumber(cell->text);
                if (!number && isDateFormat(numberFormat))
                    when = typedDateTime(cell->text);
            }
            if (number) {
                rc = worksheet_write_number(ws, r, c, *number, fmt);
            } else if (when) {
                lxw_datetime dt{when->year, when->month, when->day, when->hour, when->minute, when->second};
                rc = worksheet_write_datetime(ws, r, c, &dt, fmt);
                // A date's width is taken from its format code, the text it shows, so "yyyy-mm-dd"
                // counts 10.
                shown = numberFormat;
            } else {
                const QByteArray utf8 = cell->text.toUtf8();
                rc = worksheet_write_string(ws, r, c, utf8.constData(), fmt);
            }
            // A typed number and a plain text are measured by their trimmed text.
            if (shown.isEmpty())
                shown = cell->text.trimmed();
        }
        if (rc != LXW_NO_ERROR) {
            failedRow = row;
            continue;
        }
        if (m_autoFit && !shown.isEmpty()) {
            // Two cells of padding, 10% more when bold, at most 255, and the widest cell of the
            // column wins: "Total" in bold gives (5 + 2) × 1.1 = 7.7.
            double w = displayWidth(shown) + 2;
            if (style.bold.value_or(false))
                w *= 1.1;
            widths[col] = std::max(widths.value(col, 0.0), std::min(w, 255.0));
        }
    }
    for (auto it = widths.constBegin(); it != widths.constEnd(); ++it)
        worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
    // Freezes that many rows at the top and no columns.
    if (m_frozenRows > 0)
        worksheet_freeze_panes(ws, lxw_row_t(m_frozenRows), 0);

    // The file is written only here, so this is the one place a failure to write shows up.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
        QFile::remove(path);
        return false;
    }
    return true;
#endif
}

// ---- files and the spreadsheet program

QString Spreadsheet::folder()
{
    const QString &f = folderSetting();
    // By default, a kalvor-excel folder in the system's temporary folder.
    return f.isEmpty() ? QDir(QDir::tempPath()).filePath(QStringLiteral("kalvor-excel")) : f;
}

void Spreadsheet::setFolder(const QString &folder) { folderSetting() = folder; }

QString Spreadsheet::newFilePath(const QString &title)
{
    QString base;
    // Characters that do not print or are refused in Windows file names become _; the name is cut
    // to 60 characters, and one that is empty or begins with a dot gets "sheet" before it.
    for (const QChar c : title.trimmed()) {
        static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
        base += (c.isPrint() && !forbidden.contains(c)) ? c : QLatin1Char('_');
    }
    base = base.left(60).trimmed();
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("sheet"));
    const QDir dir(folder());
    // The folder is made here, so the returned path can be written at once.
    dir.mkpath(QStringLiteral("."));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = dir.filePath(QStringLiteral("%1_%2.xlsx").arg(base, stamp));
    // A clash within the same second gets _2, _3 and so on before .xlsx, until a free name turns
    // up.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2_%3.xlsx").arg(base, stamp).arg(n));
    return path;
}

void Spreadsheet::setOpener(Opener opener) { openerSetting() = std::move(opener); }

// Asks xdg-mime for the default program for .xlsx. A missing xdg-mime, a wait over 5 s, a nonzero
// exit or an empty answer all count as none, and a stuck query is killed and reaped before
// returning.
bool Spreadsheet::desktopHasProgram()
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"),
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    if (!p.waitForStarted(5000))
        return false;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool Spreadsheet::desktopOpen(const QString &path)
{
    if (!desktopHasProgram())
        return false;
    // Made absolute so the URL names the file whatever the working folder is.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool OpenInSpreadsheetProgram(const QString &path)
{
    const Spreadsheet::Opener &o = openerSetting();
    // A set opener replaces the desktop entirely, and its result is returned as it is.
    return o ? o(path) : Spreadsheet::desktopOpen(path);
}
