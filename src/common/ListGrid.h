#pragma once
// Pieces shared by the station list screens: row grid, total panel, button bar and row stepping.
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ListGrid {
// "1" -> "냉장", "2" -> "냉동", anything else empty.
QString iceName(const QString &ice);
// Whole-row single selection, no editing, no row header, 40-pixel rows.
void setupRows(QTableWidget *grid);
// The right-aligned "0.00" total panel named edtGrdSum.
QLabel *sumLabel(QWidget *owner);
// The stepping buttons on the left, the action buttons on the right.
QHBoxLayout *buttonBar(std::initializer_list<QPushButton *> steps, std::initializer_list<QPushButton *> actions);
// Column widths 0..lastColumn of a list kind: read and applied (a width of 0 leaves the column as it is), or kept.
void loadWidths(QTableWidget *grid, int kind, int lastColumn);
void saveWidths(QTableWidget *grid, int kind, int lastColumn);
// Moves the current row by delta, kept within the first rows rows; nothing when there are none.
void moveSelection(QTableWidget *grid, int rows, int delta);
}
