#include "packing/ShippingReport.h"
#include "common/ExcelOut.h"
#include "common/MPLIB.h"
#include "common/Weight.h"

#include <QTableWidget>
#include <optional>

namespace {
constexpr int kColumns = 7;         // list columns 0-6 go to sheet columns A-G
constexpr int kCustomerColumn = 3;
constexpr int kWeightColumn = 5;
constexpr int kCountColumn = 6;
constexpr int kWorkNoColumn = 15;
constexpr int kMaxCellText = 32767;  // the longest text a sheet cell holds
constexpr int kListedFailures = 8;

const QColor HeaderFill = XlsxSheet::bgr(65535);      // yellow
const QColor TitleFill = XlsxSheet::bgr(16711680);    // blue
const QColor TitleFont = XlsxSheet::bgr(16777215);    // white

// The list as it stood when the button was pressed.
struct ListSnapshot {
    QStringList titles;            // trimmed titles of columns 0-6 up to the first empty one
    QList<QStringList> rows;       // trimmed texts of columns 0-6, then the work number
    int gridRows = 0;              // the grid's row count, its empty last row included
};

QString cellText(const QTableWidget *grid, int row, int col)
{
    if (col >= grid->columnCount())
        return QString();
    const QTableWidgetItem *it = grid->item(row, col);
    return it ? it->text().trimmed() : QString();
}

ListSnapshot takeSnapshot(const QTableWidget *grid)
{
    ListSnapshot s;
    for (int c = 0; c < kColumns && c < grid->columnCount(); ++c) {
        const QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        const QString t = h ? h->text().trimmed() : QString();
        if (t.isEmpty())
            break;
        s.titles << t;
    }
    s.gridRows = grid->rowCount();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kColumns; ++c)
            row << cellText(grid, r, c);
        row << cellText(grid, r, kWorkNoColumn);
        s.rows << row;
    }
    // The list's empty last row is no listed row.
    while (!s.rows.isEmpty() && s.rows.last().join(QString()).isEmpty())
        s.rows.removeLast();
    return s;
}

// A list weight ("1,234.5", "12.50") as grams; commas group the thousands.
std::optional<Weight> listWeight(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return Weight::parse(t);
}

std::optional<qint64> listCount(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The sum as a plain decimal text without trailing zeros ("12.5", "30").
QString sumText(Weight w)
{
    QString s = w.toString(3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}
}

bool ShippingExcelReport(const QTableWidget *grid, const QString &shipDate, const QString &caption)
{
    if (!grid)
        return false;
    const ListSnapshot list = takeSnapshot(grid);
    const int titled = int(list.titles.size());

    ExcelExport xl(caption);
    XlsxSheet &sheet = xl.sheet();
    QStringList failed;  // sheet cells that could not be written

    int row = 1;
    int lastBlock = 0;  // header row of the last block begun
    bool begun = false;
    QString workNo;
    Weight weightSum;
    qint64 countSum = 0;
    auto writeSums = [&] {
        xl.cell(row, kCountColumn + 1, QString::number(countSum));
        xl.cell(row, kWeightColumn + 1, sumText(weightSum));
    };

    for (const QStringList &r : list.rows) {
        if (!begun || r.value(kColumns) != workNo) {
            if (begun) {
                writeSums();
                row += 2;
            }
            begun = true;
            weightSum = Weight();
            countSum = 0;
            xl.cell(row, 1, QStringLiteral("날자 :"));
            xl.cell(row, 2, shipDate);
            xl.cell(row, 3, QStringLiteral("업체명 :"));
            xl.cell(row, 4, r.value(kCustomerColumn));
            sheet.setFill(row, 1, row, kColumns, HeaderFill);
            lastBlock = row;
            ++row;
            for (int c = 0; c < titled; ++c)
                sheet.setText(row, c + 1, list.titles[c]);
            if (titled > 0) {
                sheet.setFill(row, 1, row, titled, TitleFill);
                sheet.setFontColor(row, 1, row, titled, TitleFont);
            }
            workNo = r.value(kColumns);
            ++row;
        }
        // A cell that cannot be written ends its row's line: the later cells stay empty and are not summed.
        for (int c = 0; c < titled; ++c) {
            const QString &text = r.value(c);
            const QString ref = XlsxSheet::columnName(c + 1) + QString::number(row);
            if (text.size() > kMaxCellText) {
                failed << ref;
                break;
            }
            xl.cell(row, c + 1, text);
            if (c == kWeightColumn) {
                const auto w = listWeight(text);
                if (!w) {
                    failed << ref;
                    break;
                }
                weightSum += *w;
            } else if (c == kCountColumn) {
                const auto n = listCount(text);
                if (!n) {
                    failed << ref;
                    break;
                }
                countSum += *n;
            }
        }
        ++row;
    }
    writeSums();

    // Every block formats its columns from its header down past the list's length; later blocks repeat the same
    // formats, so one range from the first header to the last block's reach gives the same sheet.
    const int formatTo = lastBlock + 2 + list.gridRows;
    if (begun) {
        sheet.setNumberFormat(1, 6, formatTo, 6, XlTwoDecimals);
        sheet.setNumberFormat(1, 7, formatTo, 7, XlWholeNumbers);
        for (int c : {1, 3, 5})
            sheet.setAlignment(1, c, formatTo, c, XlAlign::Center);
        for (int c : {2, 4})
            sheet.setAlignment(1, c, formatTo, c, XlAlign::Left);
        for (int c : {6, 7})
            sheet.setAlignment(1, c, formatTo, c, XlAlign::Right);
    }

    if (!xl.show())
        return false;
    if (!failed.isEmpty()) {
        QString cells = failed.mid(0, kListedFailures).join(QStringLiteral(", "));
        if (failed.size() > kListedFailures)
            cells += QStringLiteral(" 외 %1칸").arg(failed.size() - kListedFailures);
        ShowMsg(QStringLiteral("엑셀로 옮기지 못한 칸이 있습니다."), Qt::red,
                cells + QStringLiteral(" (그 줄의 나머지 칸과 합계에서 빠짐)"), Qt::black);
    }
    return true;
}
