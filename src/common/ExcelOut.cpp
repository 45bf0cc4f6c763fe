/*
 * Turns a table widget, or rows a screen writes itself, into a spreadsheet file and opens it.
 * GridToExcel copies the visible columns of a range under a styled, frozen header row. ExcelExport
 * wraps one sheet, which a screen fills through header, format and cell calls before calling show.
 * Both end in WriteAndOpenSheet, which saves under a new path and opens the file; on either
 * failure it shows a message and returns an empty path. Row 1 is the header, so grid row r lands
 * on sheet row r + 2.
 */
#include "common/ExcelOut.h"
#include "common/MPLIB.h"
#include "common/OfficePassword.h"

#include <QCoreApplication>

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <algorithm>

namespace {
constexpr int kMaxColumns = 200;  // "A" to "GR"

QString cellText(const QTableWidget *grid, int row, int col)
{
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}

QString titleText(const QTableWidget *grid, int col)
{
    const QTableWidgetItem *item = grid->horizontalHeaderItem(col);
    return item ? item->text() : QString();
}

// A zero-width column counts as hidden, just like a hidden one.
bool columnVisible(const QTableWidget *grid, int col) { return !grid->isColumnHidden(col) && grid->columnWidth(col) > 0; }
}

QString WriteAndOpenSheet(const XlsxSheet &sheet, const QString &title)
{
    const QString path = Spreadsheet::newFilePath(title);
    QString error;
    // A failed save opens nothing, and the error text from save becomes the message's second line.
    if (!sheet.save(path, &error)) {
        ShowMsg(QStringLiteral("엑셀 파일을 만들 수 없습니다."), Qt::black, error, Qt::black);
        return QString();
    }
    if (!OpenInSpreadsheetProgram(path)) {
        // The file is removed before the box appears, so nothing is kept when no program opens it.
        QFile::remove(path);
        // An error dialog with an OK button.
        TSystemMsgBox box(QMessageBox::Critical, QCoreApplication::applicationName(), XlNoProgram,
                          QApplication::activeWindow());
        ExecModal(&box);
        return QString();
    }
    return path;
}

QString GridToExcel(const QString &title, const QTableWidget *grid, int firstColumn, int lastColumn, int textColumn1,
                    int textColumn2)
{
    XlsxSheet sheet;
    sheet.setTitle(title.trimmed());
    // Clamps the range to the grid. An empty or reversed range collects no columns and gets no
    // header styling, though an empty sheet is still written.
    firstColumn = std::max(0, firstColumn);
    lastColumn = std::min(lastColumn, grid->columnCount() - 1);
    // n counts the columns in the range, hidden ones included, capped at 200, and collection stops
    // at n visible columns. For example, columns 0 to 9 with 3 and 5 hidden give n = 10 and eight
    // sheet columns, while the header styling spans A to J.
    const int n = std::min(lastColumn - firstColumn + 1, kMaxColumns);

    // Visible grid columns in sheet order (hidden ones left out, so the tail of each row stays empty).
    QList<int> columns;
    for (int c = firstColumn; c <= lastColumn && columns.size() < n; ++c)
        if (columnVisible(grid, c))
            columns << c;

    for (int i = 0; i < columns.size(); ++i)
        sheet.setText(1, i + 1, titleText(grid, columns[i]));
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // The check uses the grid index, not the sheet position, so a text column keeps its
            // role after hidden columns shift it left.
            if (c == textColumn1 || c == textColumn2)
                sheet.setText(r + 2, i + 1, cellText(grid, r, c));
            else
                sheet.setCell(r + 2, i + 1, cellText(grid, r, c));
        }
    }
    // The text format covers data rows 2 to rowCount + 1 of each text column; an empty grid gets
    // none.
    for (int i = 0; i < columns.size() && grid->rowCount() > 0; ++i)
        if (columns[i] == textColumn1 || columns[i] == textColumn2)
            sheet.setNumberFormat(2, i + 1, grid->rowCount() + 1, i + 1, QStringLiteral("@"));
    sheet.autoFit();
    if (n > 0) {
        sheet.setAlignment(1, 1, 1, n, XlAlign::Center);
        sheet.setBold(1, 1, 1, n);
        sheet.setFill(1, 1, 1, n, QColor(255, 255, 0));  // the palette's yellow
    }
    sheet.freezeRows(1);
    return WriteAndOpenSheet(sheet, title.trimmed());
}

ExcelExport::ExcelExport(const QString &caption) : m_caption(caption) { m_sheet.setTitle(caption); }

int ExcelExport::headerFromGrid(const QTableWidget *grid, int lastColumn)
{
    int written = 0;
    // Stops at the grid's last column or at the first blank title, so titles after a gap are never
    // written.
    for (int c = 0; c <= lastColumn && c < grid->columnCount(); ++c) {
        const QString t = titleText(grid, c).trimmed();
        if (t.isEmpty())
            break;
        m_sheet.setText(1, c + 1, t);
        ++written;
    }
    return written;
}

void ExcelExport::header(const QStringList &titles)
{
    for (int i = 0; i < titles.size(); ++i)
        m_sheet.setText(1, i + 1, titles[i].trimmed());
}

void ExcelExport::headerBand(int lastColumn)
{
    // A lastColumn below 1 leaves the header unbanded.
    if (lastColumn < 1)
        return;
    m_sheet.setFill(1, 1, 1, lastColumn, XlsxSheet::bgr(0xFF0000));
    m_sheet.setFontColor(1, 1, 1, lastColumn, XlsxSheet::bgr(0xFFFFFF));
}

void ExcelExport::columnFormat(int column, const QString &numberFormat, XlAlign align, int lastRow)
{
    // A lastRow below 1 is raised to 1, so at least the header cell is formatted.
    m_sheet.setNumberFormat(1, column, std::max(1, lastRow), column, numberFormat);
    m_sheet.setAlignment(1, column, std::max(1, lastRow), column, align);
}

void ExcelExport::columnAlignment(int column, XlAlign align, int lastRow)
{
    m_sheet.setAlignment(1, column, std::max(1, lastRow), column, align);
}

void ExcelExport::cell(int row, int column, const QString &text) { m_sheet.setCell(row, column, text.trimmed()); }

void ExcelExport::rowFromGrid(const QTableWidget *grid, int gridRow, const QList<int> &columns)
{
    // Sheet column i + 1 takes grid column columns[i], so the list decides both which columns
    // appear and in what order.
    for (int i = 0; i < columns.size(); ++i)
        cell(gridRow + 2, i + 1, cellText(grid, gridRow, columns[i]));
}

bool ExcelExport::show()
{
    m_sheet.autoFit();
    // m_path is empty after any failure, which show reports as false.
    m_path = WriteAndOpenSheet(m_sheet, m_caption);
    return !m_path.isEmpty();
}
