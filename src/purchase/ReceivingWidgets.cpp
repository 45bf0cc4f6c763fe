/*
 * Loads and saves a table's column widths through the shared GridWidths slots of a stored grid
 * layout kind.
 */
#include "purchase/ReceivingWidgets.h"
#include "common/DMF.h"
#include "common/GridLayout.h"

namespace ReceivingWidgets {

void loadColumnWidths(QTableWidget *g, int kind, int count)
{
    LoadGridLayout(kind);
    // Only stored widths above zero are applied; other columns keep their current width.
    for (int c = 0; c < count && c < g->columnCount(); ++c)
        if (GridWidths[c] > 0)
            g->setColumnWidth(c, GridWidths[c]);
}

void saveColumnWidths(const QTableWidget *g, int kind, int count)
{
    for (int c = 0; c < count && c < g->columnCount(); ++c)
        GridWidths[c] = g->columnWidth(c);
    SaveGridLayout(kind);
}
}
