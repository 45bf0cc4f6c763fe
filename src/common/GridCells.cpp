/*
 * Inserts thousands separators into numeric text and builds the selectable, non-editable cells the
 * list grids show.
 */
#include "common/GridCells.h"

#include <QTableWidgetItem>

namespace GridCells {
QString thousands(const QString &number)
{
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? number : number.left(dot);
    const QString frac = dot < 0 ? QString() : number.mid(dot);
    const bool neg = whole.startsWith(QLatin1Char('-'));
    if (neg)
        whole.remove(0, 1);
    // Starts three digits from the end and steps left, so "1234567" gets commas at 4 and then 1,
    // giving "1,234,567"; i > 0 keeps a comma off the front.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (neg ? QStringLiteral("-") : QString()) + whole + frac;
}

QTableWidgetItem *cell(const QString &text)
{
    auto *it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return it;
}
}
