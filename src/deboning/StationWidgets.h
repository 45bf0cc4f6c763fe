#pragma once
// What the deboning stations build alike: their panels, captions, buttons and fields, the item grid filled from
// the kept items, and the copy of a loaded order line.
#include "common/CurrentOrder.h"
#include "deboning/GeneralStation.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class QCloseEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class SerialPort;
class TouchPanel;

namespace StationWidgets {
QLabel *panel(QWidget *owner, const char *name);
TouchPanel *touchPanel(QWidget *owner, const char *name, const QString &caption);
QLabel *caption(QWidget *owner, const QString &text);
QPushButton *button(QWidget *owner, const char *name, const QString &text);
QLineEdit *field(QWidget *owner, const char *name, bool readOnly = true);
// The read-only work date field (yyyy-MM-dd, no spin buttons).
QDateEdit *dateField(QWidget *owner, const char *name);
// The tag reader's port, its received characters going to onRx.
SerialPort *tagPort(QWidget *owner, const std::function<void()> &onRx);
// A station's close: asks canClose once (unless already closing), then runs formClose and accepts.
void closeStation(QCloseEvent *e, bool &closing, const std::function<bool()> &canClose,
                  const std::function<void()> &formClose);
// Stops the tag reader when it is in use and closes both ports.
void closePorts(SerialPort *tag, SerialPort *scale);
// The large green-on-black weight field.
// A category button's caption blue while it is the pressed one (a palette keeps the caption's font).
void markCategoryButton(QPushButton *button, bool pressed);
QLineEdit *weightField(QWidget *owner, const QFont &base);
// An item grid of large buttons without titles.
QTableWidget *itemGrid(QWidget *owner, int columns, const QFont &base);

int intOf(const QString &text, int otherwise);

// The order fields a station clears with its carcass (the ordered item too when itemToo).
void clearOrderFields(TCurrentOrder &o, bool itemToo);
// The fields of a loaded order line a station takes over.
void takeLine(TCurrentOrder &t, const TCurrentOrder &o);

// Lays the kept items out row by row, `Cols` to a row (at most Rows rows), each cell showing the short name;
// clears the grid and the table first. Selects the top-left cell when there is one.
template <size_t Cols, size_t Rows>
void fillItemGrid(QTableWidget *grid, std::array<std::array<ItemCell, Cols>, Rows> &table, const QList<ItemCell> &kept,
                  const QString &gradeName);
void fillGridCells(QTableWidget *grid, int cols, const QList<ItemCell> &kept, const QString &gradeName,
                   const std::function<void(int, int, const ItemCell &)> &store);
void clearItemGrid(QTableWidget *grid);

template <size_t Cols, size_t Rows>
void fillItemGrid(QTableWidget *grid, std::array<std::array<ItemCell, Cols>, Rows> &table, const QList<ItemCell> &kept,
                  const QString &gradeName)
{
    for (auto &r : table)
        for (ItemCell &c : r)
            c = ItemCell();
    const QList<ItemCell> shown = kept.mid(0, qsizetype(Cols * Rows));
    fillGridCells(grid, int(Cols), shown, gradeName,
                  [&table](int r, int c, const ItemCell &it) { table[size_t(r)][size_t(c)] = it; });
}

// The item behind the grid's current cell (an empty one when there is none).
template <size_t Cols, size_t Rows>
ItemCell currentItem(const QTableWidget *grid, const std::array<std::array<ItemCell, Cols>, Rows> &table);
int currentRow(const QTableWidget *grid);
int currentColumn(const QTableWidget *grid);

template <size_t Cols, size_t Rows>
ItemCell currentItem(const QTableWidget *grid, const std::array<std::array<ItemCell, Cols>, Rows> &table)
{
    const int r = currentRow(grid), c = currentColumn(grid);
    if (r < 0 || c < 0 || size_t(r) >= Rows || size_t(c) >= Cols)
        return ItemCell();
    return table[size_t(r)][size_t(c)];
}
}
