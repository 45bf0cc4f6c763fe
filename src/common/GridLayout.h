#pragma once
// Column widths of the lists, kept per screen kind in Kalvor.ini beside the program (only when the file exists).
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTableWidget;

// Reads the kind's section into GridWidths (and PinnedRow for kind 4). Unknown kinds and a missing file do nothing
// and answer false.
bool LoadGridLayout(int kind);
// Writes the kind's entries of GridWidths (and PinnedRow for kind 4). Never creates Kalvor.ini. A refused save is
// said to the operator.
void SaveGridLayout(int kind);

// A grid's column widths kept in the kind's entries: entry first+i holds the width of grid column columns[i].
// Applying leaves a column as it is where the entry is 0; columns the grid lacks are passed over.
struct ColumnLoad {
    bool clearFirst = false; // GridWidths zeroed before reading, so a missing file leaves every entry 0
    bool skipHidden = false; // hidden columns keep their width
};
void ApplyColumnWidths(QTableWidget *grid, const QList<int> &columns, int first = 0, bool skipHidden = false);
void TakeColumnWidths(const QTableWidget *grid, const QList<int> &columns, int first = 0);
// Reads the kind and applies its entries (nothing when the file is missing or the kind unknown).
void LoadColumnWidths(QTableWidget *grid, int kind, const QList<int> &columns, ColumnLoad how = {});
void SaveColumnWidths(const QTableWidget *grid, int kind, const QList<int> &columns);
// Calls changed when one of the columns is resized.
void OnColumnResize(QTableWidget *grid, const QList<int> &columns, QObject *receiver,
                    const std::function<void()> &changed);
// Saves the widths whenever the user resizes one of the columns, while LayoutReady holds (a screen lowers it while
// it lays the grid out).
void SaveColumnWidthsOnResize(QTableWidget *grid, int kind, const QList<int> &columns);
// Columns 0 to count-1.
QList<int> FirstColumns(int count);

// The Kalvor.ini section of each screen kind with the keys it reads (kinds that share a section appear once).
struct GridLayoutSection {
    QString section;
    QStringList keys;
};
QList<GridLayoutSection> GridLayoutSections();
