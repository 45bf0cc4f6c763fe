#pragma once
// Reads the first worksheet of a supplier's workbook without a spreadsheet program: .xlsx (libzip and Qt's XML
// stream reader, each part streamed out of the archive) or .xls (libgsf and the record reader BiffSheet, run in the
// short-lived helper program kalvor-xlsread so that a file that upsets them costs a refused file, not the station),
// chosen by the file's content. Cells come back as the texts a person sees: numbers in their shortest decimal form
// ("12.5", "20090622"), dates as "YYYY-MM-DD" (with " HH:MM:SS" when they carry a time), both kinds typed by one
// number-format rule, text cells as written (leading zeros kept), a formula cell as the result the office program
// last computed and saved with it.
//
// Memory follows the file's content: only the cells that exist are kept, and what one file may bring in is
// bounded (SheetLimits); a file beyond the bound is refused, as is one that is damaged or protected. The program's
// database file and its journals are refused before they are opened (Db::isDatabaseFile).
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>
#include <memory>

// What reading one file may cost.
struct SheetLimits {
    static constexpr int DefaultMaxMiB = 32;
    // Bytes taken in: the parts of an .xlsx as they inflate, or the .xls file and the cells its reader hands back.
    qint64 maxBytes = qint64(DefaultMaxMiB) * 1024 * 1024;
    // The .xls helper, from its start to its last cell (with the station's own part, under 10 s), and the memory
    // it may map (0: no bound): any sheet a supplier sends is read well within them.
    int xlsTimeoutMs = 9000;
    qint64 xlsMemoryBytes = qint64(96) * 1024 * 1024;
};

// Why a file was refused, in words for the operator.
struct SheetFailure {
    enum Kind { None, CannotOpen, NotASpreadsheet, Damaged, TooLarge, Password, NoReader, Formula, DatabaseFile };
    Kind kind = None;
    QString message;  // what is wrong with the file
    QString detail;   // where, or what to do about it
    QString text() const { return detail.isEmpty() ? message : message + QLatin1Char(' ') + detail; }
};

class FormatRule;

class SheetReader {
public:
    virtual ~SheetReader();

    // Opens the file and reads its first worksheet. nullptr when it cannot be read; *failure says why.
    static std::unique_ptr<SheetReader> open(const QString &path, SheetFailure *failure = nullptr,
                                             const SheetLimits &limits = {});

    // The .xls helper program; by default kalvor-xlsread beside the running program.
    static void setXlsHelper(const QString &path);
    static QString xlsHelper();

    // The last row of the worksheet's used range (1-based; 0 for an empty sheet).
    int rowCount() const { return m_lastRow; }
    // The last column of the used range (1-based).
    int columnCount() const { return m_lastColumn; }
    // The text of a cell (1-based row and column); empty outside the sheet or for an empty cell.
    QString cell(int row, int col) const;
    // Number of worksheets in the workbook.
    int sheetCount() const { return m_sheetCount; }
    // Whether the cell holds a number of 16 digits or more. A spreadsheet program keeps 15 significant digits of
    // what is typed into a number cell (and LibreOffice writes no more into an .xlsx); a double holds every
    // integer only up to 2^53. Such a cell's digits are not the ones typed: a code there cannot be read.
    // The check holds for every cell holding a number, one shown as a date or a time too.
    bool isLongNumber(int row, int col) const;
    // Whether the cell is an .xls formula whose saved result is an empty text: a formula that computed "" and
    // one saved without computing it look alike there.
    bool isEmptyFormulaResult(int row, int col) const;
    // Whether the cell is such a formula in a workbook whose writer was not seen to compute (xlwt saves every formula
    // so): one of its formulas was saved with an empty text its own parts rule out (a reference to a value, a join
    // with one, a number), or none with any result but an empty text. Its empty text is no computed result.
    bool isUncomputedFormulaResult(int row, int col) const;
    // Whether the cell is a formula whose saved result is the number 0: what a program that did not compute a
    // text result (a name looked up or referred to) writes in its place.
    bool isZeroFormulaResult(int row, int col) const;

    // "A1" style name of a cell (1-based row and column).
    static QString cellName(int row, int col);

    // Shortest decimal text that reads back as the same number, never with an exponent.
    static QString numberText(double value);
    // A spreadsheet day number (days since 1899-12-30, or since 1904-01-01 in the 1904 system) as
    // "YYYY-MM-DD", with " HH:MM:SS" when it has a time of day; timeOnly gives "HH:MM:SS".
    static QString serialDateText(double serial, bool date1904, bool timeOnly = false);
    // A number of days as the hours, minutes and seconds of an elapsed time ("36:00:00" for 1.5).
    static QString elapsedText(double days);

    // How a kept cell's value is turned into its text (Word: the one text a number format shows for it).
    enum class Kind : quint8 { Text, Shared, Number, Date, Time, Elapsed, Boolean, Word };

    // The one rule for the numbers of .xlsx and .xls alike: what a number format shows a number as (Number, Date,
    // Time, Elapsed, or Boolean for a format showing TRUE and FALSE), by the section of the format's code that the
    // office program takes for the value where the workbook gives a code, else by its built-in id (as a Korean
    // spreadsheet program shows it). Each code is read once per workbook.
    static Kind numberKind(int formatId, const QString &formatCode, double value);
    // The text of a number under that format, as cell() gives it.
    static QString shownNumber(double value, int formatId, const QString &formatCode, bool date1904 = false);

    // Rows and columns a sheet can have; a reference beyond them is a damaged file.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

protected:
    SheetReader() = default;

    // Cells in the order read; sorted by position once the sheet is read (a later cell at the same place wins).
    void addText(int row, int col, const QString &text);
    void addValue(int row, int col, Kind kind, const QByteArray &raw);
    void addShared(int row, int col, quint32 index);
    void addSharedString(const QString &text);
    // A text a number format shows in place of the number (a section of only its text): kept once for every cell
    // that shows it, as the format's rule hands out its one text to each of them.
    void addWord(int row, int col, const QString &text);
    // A number as its format's rule shows it (raw: its text as the file gives it).
    void addNumber(int row, int col, const FormatRule &rule, double value, const QByteArray &raw);
    quint32 sharedCount() const { return quint32(m_shared.size()); }
    void finish();
    // Widens the used range to include the cell (the sheet's own range may be wider than its cells).
    void extendRange(int lastRow, int lastColumn);
    enum class Mark : quint8 { EmptyFormula, LongNumber, ZeroFormula };
    void markCell(int row, int col, Mark mark);

    int m_sheetCount = 0;
    bool m_date1904 = false;
    bool m_emptyResultsUncomputed = false;  // see isUncomputedFormulaResult()

private:
    struct Cell {
        qint32 row;
        quint16 col;
        Kind kind;
        quint32 ref;  // offset of the value in m_data, or the shared string's or the word's index
    };
    const Cell *find(int row, int col) const;
    bool marked(int row, int col, Mark mark) const;
    quint32 store(const char *bytes, qsizetype n);
    QByteArray stored(quint32 offset) const;

    // Deques: they grow by blocks, never holding an old and a new copy of everything at once.
    std::deque<Cell> m_cells;
    std::deque<quint32> m_shared;  // offsets in m_data
    QByteArray m_data;              // values, each a length (LEB128) and its bytes
    std::vector<QString> m_words;   // the texts formats show, each once
    QHash<const QChar *, quint32> m_wordAt;  // a word's characters (shared with its rule) -> its index
    int m_lastRow = 0;
    int m_lastColumn = 0;
    // Marked cells, as row << 16 | column (sorted once the sheet is read).
    std::vector<quint64> m_emptyFormulas, m_longNumbers, m_zeroFormulas;
    std::vector<quint64> &marks(Mark mark);
    const std::vector<quint64> &marks(Mark mark) const;
};
