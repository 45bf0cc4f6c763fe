#pragma once
// Lists handed to the spreadsheet program: the grid copy GridToExcel and the sheet of the screens' own
// "엑셀출력" exports. Sheets are written as .xlsx into Spreadsheet::folder() and opened in the desktop's
// spreadsheet program; without one an error box says "엑셀이 설치되어 있지 않습니다." and the file is removed.
#include "platform/Spreadsheet.h"

#include <QList>
#include <QString>

class QTableWidget;

// Number formats of the exports.
inline const QString XlWholeNumbers = QStringLiteral("_-* ###0_-;-* ###0_-");
inline const QString XlWholeNumbers6 = QStringLiteral("_-* ######_-;-* ######_-");
inline const QString XlTwoDecimals = QStringLiteral("_-* ###,###.00_-;-* ###,###.00_-");
inline const QString XlDateTime = QStringLiteral("yyyy-mm-dd hh:mm:ss");

// The message shown when no program opens .xlsx files.
inline const QString XlNoProgram = QStringLiteral("엑셀이 설치되어 있지 않습니다.");

// Copies grid columns first..last (0-based, inclusive; hidden columns left out, the following ones moved left)
// with their titles into a new sheet: header row centred, bold, yellow, frozen; widths fitted. The cells of
// the grid columns textColumn1 and textColumn2 (-1 for none) are written as text ("@"). A copy spans at most
// 200 columns. Returns the file written and opened, or an empty text.
QString GridToExcel(const QString &title, const QTableWidget *grid, int firstColumn, int lastColumn,
                    int textColumn1 = -1, int textColumn2 = -1);

// The sheet of a screen's own export. The screen writes its header, formats, rows and totals, then show().
class ExcelExport {
public:
    explicit ExcelExport(const QString &caption);

    XlsxSheet &sheet() { return m_sheet; }

    // Row 1: the trimmed titles of grid columns 0..lastColumn, from column A, stopping at the first blank
    // title. Returns the number of titles written.
    int headerFromGrid(const QTableWidget *grid, int lastColumn);
    // Row 1: the given titles, trimmed, from column A.
    void header(const QStringList &titles);
    // The header band A1 to the column given (1-based): fill $FF0000 (blue), font $FFFFFF (white).
    void headerBand(int lastColumn);
    // Number format and alignment of one sheet column (1-based) from row 1 to lastRow.
    void columnFormat(int column, const QString &numberFormat, XlAlign align, int lastRow);
    void columnAlignment(int column, XlAlign align, int lastRow);
    // One cell as the trimmed text.
    void cell(int row, int column, const QString &text);
    // Grid row gridRow to sheet row gridRow + 2: the trimmed texts of the given grid columns, from column A.
    void rowFromGrid(const QTableWidget *grid, int gridRow, const QList<int> &columns);

    // Fits the widths, writes the file and opens it. Without a spreadsheet program: the message
    // "엑셀이 설치되어 있지 않습니다." and nothing is kept. False when nothing was opened.
    bool show();
    QString path() const { return m_path; }

private:
    QString m_caption;
    XlsxSheet m_sheet;
    QString m_path;
};

// Writes a sheet to a new file named after the title and opens it; shows the messages of a failure.
// Returns the path opened, or an empty text.
QString WriteAndOpenSheet(const XlsxSheet &sheet, const QString &title);
