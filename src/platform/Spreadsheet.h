#pragma once
// Spreadsheet files: a sheet built in memory and written as .xlsx (libxlsxwriter), and the one routine that
// opens a file in the desktop's spreadsheet program.
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// Horizontal alignments by the spreadsheet's own values.
enum class XlAlign { General = 0, Left = -4131, Center = -4108, Right = -4152 };

// One worksheet. Rows and columns are numbered from 1, ranges are A1-style texts ("A1:Z1", "H1:H12", "C5").
// Formats are kept per range in the order they are set and resolved when the file is written, so values and
// formats may be set in any order. A cell keeps the format of every range that covers it (later ones win).
class XlsxSheet {
public:
    // As typed into the sheet: a plain number ("1234", "-12.5", "1,234.50") becomes a number, a date and time
    // ("2024-05-01 13:45:00") a date where the cell has a date format, anything else text. Text never becomes
    // a formula; numbers with leading zeros or more than 15 digits stay text, so no digit is lost. Cells with
    // the text format "@" keep the text.
    void setCell(int row, int col, const QString &text);
    // Always text.
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);

    bool setNumberFormat(const QString &range, const QString &format);
    bool setAlignment(const QString &range, XlAlign align);
    bool setBold(const QString &range);
    bool setFill(const QString &range, const QColor &colour);
    bool setFontColor(const QString &range, const QColor &colour);
    void setNumberFormat(int row1, int col1, int row2, int col2, const QString &format);
    void setAlignment(int row1, int col1, int row2, int col2, XlAlign align);
    void setBold(int row1, int col1, int row2, int col2);
    void setFill(int row1, int col1, int row2, int col2, const QColor &colour);
    void setFontColor(int row1, int col1, int row2, int col2, const QColor &colour);

    // Keeps the first rows in view while scrolling.
    void freezeRows(int rows) { m_frozenRows = rows; }
    // Widths that fit the columns' contents (applied when written).
    void autoFit() { m_autoFit = true; }
    void setTitle(const QString &title) { m_title = title; }

    int lastRow() const;
    int lastColumn() const;
    // The written text of a cell (empty when none).
    QString text(int row, int col) const;

    // Writes the file. A cell the library refuses ends its row; the next row goes on. False when the file
    // could not be written (error says why).
    bool save(const QString &path, QString *error = nullptr) const;

    // "A", "B", ... "Z", "AA" ...; 1-based.
    static QString columnName(int col);
    static bool parseRange(const QString &range, int &row1, int &col1, int &row2, int &col2);
    // Colours given in the spreadsheet's blue-green-red order ($FF0000 is blue).
    static QColor bgr(unsigned value);

    enum class Kind { Typed, Text, Number };
    struct Cell {
        QString text;
        double number = 0;
        Kind kind = Kind::Typed;
    };
    struct Style {
        std::optional<QString> numberFormat;
        std::optional<XlAlign> align;
        std::optional<bool> bold;
        std::optional<QColor> fill;
        std::optional<QColor> fontColor;
    };

private:
    struct RangeStyle {
        int row1, col1, row2, col2;
        Style style;
    };
    Style styleAt(int row, int col) const;
    void addStyle(int row1, int col1, int row2, int col2, const Style &s);

    QMap<QPair<int, int>, Cell> m_cells;
    QList<RangeStyle> m_styles;
    int m_frozenRows = 0;
    bool m_autoFit = false;
    QString m_title;
};

namespace Spreadsheet {
// The folder exports are written to (default: "kalvor-excel" in the system's temporary folder).
QString folder();
void setFolder(const QString &folder);
// A new file name in the folder for a title ("<title>_yyyyMMdd_HHmmss.xlsx", numbered when taken).
QString newFilePath(const QString &title);

// Tests replace how a file is opened (the function answers whether a program took it); an empty function
// restores the desktop's.
using Opener = std::function<bool(const QString &path)>;
void setOpener(Opener opener);
// The desktop's way: true when a program is registered for .xlsx and the file was handed to it.
bool desktopOpen(const QString &path);
// Whether the desktop has a program registered for .xlsx files.
bool desktopHasProgram();
}

// Opens the file in the spreadsheet program; false when no program opens .xlsx.
bool OpenInSpreadsheetProgram(const QString &path);
