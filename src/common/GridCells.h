#pragma once
// Small helpers shared by the read-only list grids.
#include <QString>

class QTableWidgetItem;

namespace GridCells {
// "-1234567.5" -> "-1,234,567.5": commas in the whole part, sign and fraction kept as they are.
QString thousands(const QString &number);
// A cell that can be selected but not edited.
QTableWidgetItem *cell(const QString &text);
}
