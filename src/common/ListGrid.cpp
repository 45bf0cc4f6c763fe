/*
 * Helpers that the station list screens call to build and drive their grids. Grids are made by
 * grid and set up through setupRows, and code columns become names through the nameOf tables.
 * Stepping buttons are made by stepButtons and then wired either by connectSteps to relative moves
 * or by connectEndSteps to first, previous, next and last. The width routines turn a last column
 * into the list 0..lastColumn and pass it to the GridLayout routines. The selection helpers bound
 * the row with qBound before making it current.
 */
#include "common/ListGrid.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/GridCells.h"
#include "common/GridLayout.h"
#include "common/TouchWidgets.h"

#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace ListGrid {

QString nameOf(const QString &code, std::initializer_list<std::pair<const char *, const char *>> names)
{
    // A linear scan: with a duplicate code the first pair wins. Codes are compared as Latin-1 and
    // names are decoded from UTF-8, so only names may hold Hangul.
    for (const auto &[c, name] : names)
        if (code == QLatin1String(c))
            return QString::fromUtf8(name);
    return QString();
}

QString orderStateName(const QString &workYn)
{
    return nameOf(workYn, {{"Y", "완료"}, {"N", "미작업"}, {"P", "작업중"}});
}

QString iceName(const QString &ice) { return nameOf(ice, {{"1", "냉장"}, {"2", "냉동"}}); }

QString gubunName(const QString &g) { return nameOf(g, {{"1", "일반"}, {"2", "군납"}, {"3", "외부매입"}}); }

QString outputName(const QString &s) { return nameOf(s, {{"1", "바코드"}, {"2", "TAG"}}); }

void setupRows(QTableWidget *grid, int rowHeight)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // With 0 or less the style's own row height is kept.
    if (rowHeight > 0)
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
}

QTableWidget *grid(QWidget *owner, const char *name, const QStringList &titles, int rowHeight)
{
    // The grid starts with no rows; its column count comes from the number of titles.
    auto *g = new QTableWidget(0, int(titles.size()), owner);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    setupRows(g, rowHeight);
    return g;
}

void hideFrom(QTableWidget *grid, int first)
{
    // A first at or past the column count hides nothing.
    for (int c = first; c < grid->columnCount(); ++c)
        grid->setColumnHidden(c, true);
}

void hideColumns(QTableWidget *grid, std::initializer_list<int> columns)
{
    for (int c : columns)
        grid->setColumnHidden(c, true);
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

QLabel *valuePanel(QWidget *owner, const char *name, const QString &text, Qt::Alignment align, QSize minimum)
{
    auto *l = new QLabel(text, owner);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(align);
    l->setMinimumSize(minimum);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

QLabel *captionPanel(QWidget *owner, const QString &text)
{
    auto *l = new QLabel(text, owner);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(44);
    l->setStyleSheet(QStringLiteral("background: #C0DCC0;"));
    return l;
}

QDateEdit *dateEdit(QWidget *owner, const char *name, int height, const QDate &date)
{
    auto *d = date.isNull() ? new QDateEdit(owner) : new QDateEdit(date, owner);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setMinimumHeight(height);
    return d;
}

QRadioButton *radio(QWidget *owner, const char *name, const QString &caption)
{
    auto *r = new TouchRadioButton(caption, owner);
    r->setObjectName(QLatin1String(name));
    r->setMinimumHeight(TouchTarget);
    return r;
}

QCheckBox *check(QWidget *owner, const char *name, const QString &caption)
{
    auto *c = new TouchCheckBox(caption, owner);
    c->setObjectName(QLatin1String(name));
    c->setMinimumHeight(TouchTarget);
    return c;
}

QHBoxLayout *buttonBar(std::initializer_list<QPushButton *> steps, std::initializer_list<QPushButton *> actions)
{
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : steps)
        bar->addWidget(b);
    // The stretch pushes the action buttons to the right edge. The layout has no parent, so the
    // caller must add it to one.
    bar->addStretch(1);
    for (QPushButton *b : actions)
        bar->addWidget(b);
    return bar;
}

QStringList carcassTitles()
{
    return {QStringLiteral("지육번호"), QStringLiteral("작업여부"), QStringLiteral("등급"), QStringLiteral("구분"),
            QStringLiteral("수량"), QStringLiteral("중량"), QStringLiteral("작업중량")};
}

QStringList carcassCells(int meatNo, const QString &state, const QString &gradeName, const QString &iceCd,
                         int count, Weight weight, Weight worked)
{
    using GridCells::thousands;
    // The order must match carcassTitles. The count and both weights get thousands grouping, the
    // weights with two decimals, and an unknown ice code gives an empty cell.
    return {QString::number(meatNo), state, gradeName, iceName(iceCd), thousands(QString::number(count)),
            thousands(weight.toString(2)), thousands(worked.toString(2))};
}

void setRow(QTableWidget *grid, int row, const QStringList &texts)
{
    // One item is set for every column: texts.value gives an empty string past the end of the
    // list, so a short list leaves the rest blank, and extra texts are ignored.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setItem(row, c, GridCells::cell(texts.value(c)));
}

void emptyRow(QTableWidget *grid, int row) { setRow(grid, row, {}); }

StepButtons stepButtons(QWidget *owner, Steps captions, QSize minimum, const std::array<QPushButton **, 4> &into,
                        const char *suffix)
{
    static const char *const names[4] = {"btnFirst", "btnPre", "btnNext", "btnLast"};
    static const char *const ends[3][2] = {{"UP", "DOWN"}, {"이전 Page", "다음 Page"}, {"처음", "끝"}};
    // The captions value picks the first and last captions, while the middle two are always 이전 and
    // 다음.
    const char *const *end = ends[int(captions)];
    const QString texts[4] = {QString::fromUtf8(end[0]), QStringLiteral("이전"), QStringLiteral("다음"),
                              QString::fromUtf8(end[1])};
    StepButtons out{};
    for (size_t i = 0; i < 4; ++i) {
        // The name is the base name plus suffix; for example suffix "2" gives "btnFirst2". Each
        // into pointer is written through, so none may be null.
        out[i] = TouchButton(owner, (QByteArray(names[i]) + suffix).constData(), texts[i], minimum);
        *into[i] = out[i];
    }
    return out;
}

void connectSteps(const StepButtons &steps, QWidget *receiver, const std::function<void(int)> &moveBy)
{
    static const int deltas[4] = {-10, -1, 1, 10};
    // The lambda copies moveBy and the index, so button i always sends deltas[i]: -10 for the
    // first button, 10 for the last.
    for (int i = 0; i < 4; ++i)
        QObject::connect(steps[size_t(i)], &QPushButton::clicked, receiver, [moveBy, i] { moveBy(deltas[i]); });
}

void connectEndSteps(const StepButtons &steps, QTableWidget *grid, const std::function<int()> &rows,
                     const std::function<void(int)> &select)
{
    // The rows passed to select are not bounded. On row 0, previous gives -1, and with no rows,
    // last gives -1. rows() is read at click time, so the row count is always current.
    QObject::connect(steps[0], &QPushButton::clicked, grid, [select] { select(0); });
    QObject::connect(steps[1], &QPushButton::clicked, grid, [grid, select] { select(grid->currentRow() - 1); });
    QObject::connect(steps[2], &QPushButton::clicked, grid, [grid, select] { select(grid->currentRow() + 1); });
    QObject::connect(steps[3], &QPushButton::clicked, grid, [rows, select] { select(rows() - 1); });
}

void loadWidths(QTableWidget *grid, int kind, const QList<int> &columns)
{
    LoadColumnWidths(grid, kind, columns, {.clearFirst = true, .skipHidden = true});
}

void loadWidths(QTableWidget *grid, int kind, int lastColumn) { loadWidths(grid, kind, FirstColumns(lastColumn + 1)); }

void saveWidths(QTableWidget *grid, int kind, const QList<int> &columns) { SaveColumnWidths(grid, kind, columns); }

void saveWidths(QTableWidget *grid, int kind, int lastColumn) { saveWidths(grid, kind, FirstColumns(lastColumn + 1)); }

void onWidthChange(QTableWidget *grid, int lastColumn, QWidget *receiver, const std::function<void()> &changed)
{
    OnColumnResize(grid, FirstColumns(lastColumn + 1), receiver, changed);
}

void moveSelection(QTableWidget *grid, int rows, int delta)
{
    if (rows <= 0)
        return;
    // A grid with no current row has currentRow -1, so a delta of 1 selects row 0. For example,
    // row 3 plus 10 with 8 rows gives row 7.
    grid->setCurrentCell(qBound(0, grid->currentRow() + delta, rows - 1), 0);
}

void stepTo(QTableWidget *grid, int rows, int delta) { selectRow(grid, rows, grid->currentRow() + delta); }

void selectRow(QTableWidget *grid, int rows, int row)
{
    // qMax keeps the upper bound at 0 when rows is 0, so the call still goes to row 0.
    grid->setCurrentCell(qBound(0, row, qMax(0, rows - 1)), 0);
}

int toSheet(ExcelExport &x, const QTableWidget *grid, int lastColumn, int rows)
{
    // headerFromGrid returns the number of titles it wrote, and every row then copies columns 0 to
    // that count minus one.
    const int titles = x.headerFromGrid(grid, lastColumn);
    x.headerBand(titles);
    QList<int> columns;
    for (int c = 0; c < titles; ++c)
        columns << c;
    for (int r = 0; r < rows; ++r)
        x.rowFromGrid(grid, r, columns);
    // For example, 5 rows give 7.
    return rows + 2;
}
}
