#pragma once
// Reads the first worksheet of a supplier's workbook without a spreadsheet program: .xlsx (libzip and Qt's XML
// stream reader) or .xls (freexl), chosen by the file's content. Cells come back as the texts a person sees:
// numbers in their shortest decimal form ("12.5", "20090622"), dates as "YYYY-MM-DD" (with " HH:MM:SS" when
// they carry a time), text cells as written (leading zeros kept).
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class SheetReader {
public:
    virtual ~SheetReader() = default;

    // Opens the file and reads its first worksheet. nullptr when it cannot be read; *error says why.
    static std::unique_ptr<SheetReader> open(const QString &path, QString *error = nullptr);

    // The last row of the worksheet's used range (1-based; 0 for an empty sheet).
    int rowCount() const { return m_lastRow; }
    // The last column of the used range (1-based).
    int columnCount() const { return m_lastColumn; }
    // The text of a cell (1-based row and column); empty outside the sheet or for an empty cell.
    QString cell(int row, int col) const;
    // Number of worksheets in the workbook.
    int sheetCount() const { return m_sheetCount; }

    // Shortest decimal text that reads back as the same number, never with an exponent.
    static QString numberText(double value);
    // A spreadsheet day number (days since 1899-12-30, or since 1904-01-01 in the 1904 system) as
    // "YYYY-MM-DD", with " HH:MM:SS" when it has a time of day; timeOnly gives "HH:MM:SS".
    static QString serialDateText(double serial, bool date1904, bool timeOnly = false);

protected:
    SheetReader() = default;
    void setCell(int row, int col, const QString &text);
    // Widens the used range to include the cell (the sheet's own range may be wider than its cells).
    void extendRange(int lastRow, int lastColumn);
    int m_sheetCount = 0;

private:
    QVector<QStringList> m_rows;  // m_rows[row - 1][col - 1]
    int m_lastRow = 0;
    int m_lastColumn = 0;
};
