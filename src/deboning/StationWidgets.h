#pragma once
// What the deboning stations build alike: their panels, captions, buttons and fields, the item grid filled from
// the kept items, and the copy of a loaded order line.
#include "common/CurrentOrder.h"
#include "deboning/GeneralStation.h"

#include <QList>
#include <QString>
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
// A category button's caption blue while it is the pressed one (a palette keeps the caption's font).
void markCategoryButton(QPushButton *button, bool pressed);
// The large green-on-black weight field.
QLineEdit *weightField(QWidget *owner, const QFont &base);
// An item grid of large buttons without titles.
QTableWidget *itemGrid(QWidget *owner, int columns, const QFont &base);

int intOf(const QString &text, int otherwise);

// The order fields a station clears with its carcass (the ordered item too when itemToo).
void clearOrderFields(TCurrentOrder &o, bool itemToo);
// The fields of a loaded order line a station takes over.
void takeLine(TCurrentOrder &t, const TCurrentOrder &o);

// Lays the kept items out row by row, `cols` to a row (at most `rows` rows), each cell showing the short name;
// clears the grid first and keeps the items shown in `table`. Selects the top-left cell when there is one.
void fillItemGrid(QTableWidget *grid, int cols, int rows, QList<ItemCell> &table, const QList<ItemCell> &kept,
                  const QString &gradeName);
void clearItemGrid(QTableWidget *grid);
// The item behind the grid's current cell (an empty one when there is none).
ItemCell currentItem(const QTableWidget *grid, int cols, int rows, const QList<ItemCell> &table);
}
