#pragma once
// Small helpers shared by the parts of TWholeSaleForm (WholeSaleForm*.cpp).
#include <QString>
#include <QTableWidget>

namespace WholeSaleFormSupport {
// A grid cell's text; empty where the cell has no item.
inline QString cellText(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *it = g->item(row, col);
    return it ? it->text() : QString();
}

// A number as typed or shown; 0 when the text is no number.
inline int toInt0(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}
}
