#include "common/ListGrid.h"
#include "common/DMF.h"
#include "common/GridLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace ListGrid {

QString iceName(const QString &ice)
{
    if (ice == QLatin1String("1"))
        return QStringLiteral("냉장");
    if (ice == QLatin1String("2"))
        return QStringLiteral("냉동");
    return QString();
}

void setupRows(QTableWidget *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(40);
}

QLabel *sumLabel(QWidget *owner)
{
    auto *l = new QLabel(QStringLiteral("0.00"), owner);
    l->setObjectName(QStringLiteral("edtGrdSum"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(160);
    return l;
}

QHBoxLayout *buttonBar(std::initializer_list<QPushButton *> steps, std::initializer_list<QPushButton *> actions)
{
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : steps)
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton *b : actions)
        bar->addWidget(b);
    return bar;
}

void loadWidths(QTableWidget *grid, int kind, int lastColumn)
{
    GridWidths.fill(0);
    LoadGridLayout(kind);
    for (int i = 0; i <= lastColumn; ++i)
        if (GridWidths[size_t(i)] > 0)
            grid->setColumnWidth(i, GridWidths[size_t(i)]);
}

void saveWidths(QTableWidget *grid, int kind, int lastColumn)
{
    for (int i = 0; i <= lastColumn; ++i)
        GridWidths[size_t(i)] = grid->columnWidth(i);
    SaveGridLayout(kind);
}

void moveSelection(QTableWidget *grid, int rows, int delta)
{
    if (rows <= 0)
        return;
    grid->setCurrentCell(qBound(0, grid->currentRow() + delta, rows - 1), 0);
}

}
