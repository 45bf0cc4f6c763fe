/*
 * Builds the widgets the deboning stations share, with the same look: object names, 40-pixel
 * minimum heights and touch-target sizes. It also holds the small steps the stations repeat:
 * closing a station and its ports, clearing or copying an order line, and showing items in a grid.
 * fillItemGrid and currentItem work as a pair. The first keeps the items it shows in the caller's
 * table list, and the second turns the grid's current cell back into an index into that same list.
 * Both must therefore be given the same cols and table.
 */
#include "deboning/StationWidgets.h"
#include "common/DMF.h"
#include "common/RfidTag.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"
#include "platform/SerialPort.h"

#include <QCloseEvent>
#include <QDateEdit>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QPalette>

namespace StationWidgets {
QDateEdit *dateField(QWidget *owner, const char *name)
{
    auto *d = new QDateEdit(owner);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Read-only with no buttons, so the date is set only from code and cannot be typed or stepped
    // by the user.
    d->setReadOnly(true);
    d->setButtonSymbols(QAbstractSpinBox::NoButtons);
    d->setMinimumHeight(40);
    return d;
}

SerialPort *tagPort(QWidget *owner, const std::function<void()> &onRx)
{
    auto *port = new SerialPort(owner);
    port->setObjectName(QStringLiteral("ComPortTAG"));
    // The owner is the connection's context object, so onRx stops being called once the owner is
    // destroyed.
    QObject::connect(port, &SerialPort::RxChar, owner, onRx);
    return port;
}

void closeStation(QCloseEvent *e, bool &closing, const std::function<bool()> &canClose,
                  const std::function<void()> &formClose)
{
    // Once closing is set, a later close event skips canClose, so the question is asked at most
    // once; a refused close leaves closing false and the window open.
    if (!closing && !canClose()) {
        e->ignore();
        return;
    }
    // Set before formClose, so a close event raised again while formClose runs goes straight
    // through without asking.
    closing = true;
    formClose();
    e->accept();
}

void closePorts(SerialPort *tag, SerialPort *scale)
{
    // The reader is stopped only when tags are in use and its port is connected; both ports are
    // closed either way.
    if (RfidUse == QLatin1String("Y") && tag->Connected())
        RfidStop(*tag);
    tag->Close();
    scale->Close();
}

namespace {
// A framed, centred label (a white sunken panel or a green raised caption).
QLabel *framedLabel(QWidget *owner, const QString &text, QFrame::Shadow shadow, const QString &style)
{
    auto *l = new QLabel(text, owner);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(shadow);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(40);
    l->setStyleSheet(style);
    return l;
}
}

QLabel *panel(QWidget *owner, const char *name)
{
    QLabel *l = framedLabel(owner, QString(), QFrame::Sunken, QStringLiteral("background: white;"));
    l->setObjectName(QLatin1String(name));
    return l;
}

TouchPanel *touchPanel(QWidget *owner, const char *name, const QString &caption)
{
    auto *l = new TouchPanel(caption, owner);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(TouchTarget, TouchTarget);
    return l;
}

QLabel *caption(QWidget *owner, const QString &text)
{
    return framedLabel(owner, text, QFrame::Raised, QStringLiteral("background: #C0DCC0;"));
}

QPushButton *button(QWidget *owner, const char *name, const QString &text)
{
    return NoFocusButton(owner, name, text, QSize(0, TouchTarget));
}

QLineEdit *field(QWidget *owner, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setMinimumHeight(40);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

void markCategoryButton(QPushButton *button, bool pressed)
{
    QPalette p = button->palette();
    // An unpressed button takes its parent's button text colour again, so the button must have a
    // parent widget.
    p.setColor(QPalette::ButtonText, pressed ? QColor(Qt::blue) : button->parentWidget()->palette().color(QPalette::ButtonText));
    button->setPalette(p);
}

QLineEdit *weightField(QWidget *owner, const QFont &base)
{
    QLineEdit *e = field(owner, "edtWt");
    QFont big = base;
    big.setPixelSize(40);
    e->setFont(big);
    e->setMinimumHeight(56);
    e->setStyleSheet(QStringLiteral("background: black; color: #00FF00;"));
    return e;
}

QTableWidget *itemGrid(QWidget *owner, int columns, const QFont &base)
{
    auto *g = new QTableWidget(0, columns, owner);
    g->setObjectName(QStringLiteral("SRg"));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->verticalHeader()->setDefaultSectionSize(64);
    QFont cellFont = base;
    // More than four columns use 20-pixel text and four or fewer use 24, so names fit the narrower
    // cells.
    cellFont.setPixelSize(columns > 4 ? 20 : 24);
    g->setFont(cellFont);
    // Cells cannot be edited and one at a time can be selected, so a tap only chooses an item.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(true);
    return g;
}

int intOf(const QString &text, int otherwise)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "", "abc" or "1.5" give otherwise.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : otherwise;
}

void clearOrderFields(TCurrentOrder &o, bool itemToo)
{
    // Of the fields takeLine copies, coop, work_qty, lot_ymd_no, butcher_nm and gakong_nm are left
    // as they are here, and item_cd is cleared only when itemToo.
    o.mp_ymd.clear();
    o.mp_no = 0;
    o.mp_seq = 0;
    o.grade.clear();
    o.grade_nm.clear();
    o.buy_cust_nm.clear();
    o.cnt_item = 0;
    o.weg_item = Weight();
    o.meat_no = 0;
    o.pum_cd.clear();
    o.nm_cost.clear();
    o.class_cd.clear();
    if (itemToo)
        o.item_cd.clear();
}

void takeLine(TCurrentOrder &t, const TCurrentOrder &o)
{
    // Copies field by field, so any field of t not named here keeps its value.
    t.coop = o.coop;
    t.mp_ymd = o.mp_ymd;
    t.mp_no = o.mp_no;
    t.mp_seq = o.mp_seq;
    t.grade = o.grade;
    t.grade_nm = o.grade_nm;
    t.buy_cust_nm = o.buy_cust_nm;
    t.cnt_item = o.cnt_item;
    t.weg_item = o.weg_item;
    t.work_qty = o.work_qty;
    t.meat_no = o.meat_no;
    t.pum_cd = o.pum_cd;
    t.nm_cost = o.nm_cost;
    t.class_cd = o.class_cd;
    t.lot_ymd_no = o.lot_ymd_no;
    t.item_cd = o.item_cd;
    t.butcher_nm = o.butcher_nm;
    t.gakong_nm = o.gakong_nm;
}

void clearItemGrid(QTableWidget *grid)
{
    // clearContents alone would keep the empty rows; setting the row count to 0 removes them as
    // well.
    grid->clearContents();
    grid->setRowCount(0);
}

void fillItemGrid(QTableWidget *grid, int cols, int rows, QList<ItemCell> &table, const QList<ItemCell> &kept,
                  const QString &gradeName)
{
    // At most cols * rows items are kept: with cols 4, rows 3 and 20 kept items, the first 12 are
    // shown.
    table = kept.mid(0, qsizetype(cols) * rows);
    clearItemGrid(grid);
    // Rounds up: 10 items at 4 a row need (10 + 3) / 4 = 3 rows, and the last row holds 2 items.
    grid->setRowCount(int((table.size() + cols - 1) / cols));
    for (int i = 0; i < table.size(); ++i) {
        auto *it = new QTableWidgetItem(ShortItemName(table[i].name, gradeName));
        it->setTextAlignment(Qt::AlignCenter);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Item i sits at row i / cols, column i % cols; with 4 columns, item 6 is at row 1, column
        // 2.
        grid->setItem(i / cols, i % cols, it);
    }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

ItemCell currentItem(const QTableWidget *grid, int cols, int rows, const QList<ItemCell> &table)
{
    const int r = grid->currentRow(), c = grid->currentColumn();
    // No current cell (-1) or a cell outside the given bounds gives an empty ItemCell.
    if (r < 0 || c < 0 || r >= rows || c >= cols)
        return ItemCell();
    // Reverses fillItemGrid's placing: row 1, column 2 with 4 columns is index 6. QList::value
    // returns a default ItemCell for an index past the table, such as an empty cell in the last
    // row.
    return table.value(qsizetype(r) * cols + c);
}
}
