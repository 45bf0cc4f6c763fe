/*
 * Keeps one global table from a list and caller number to the open form that receives a pick: set
 * registers a form, find looks it up when a pick is made, and each form's destructor erases its
 * entries, so a destroyed form leaves none behind. Below it are the paging helpers and the LIKE
 * pattern both pick lists share.
 */
#include "common/PopupTarget.h"

#include <QHash>
#include <QPair>

namespace {
using Key = QPair<int, int>;
// A function-local static is built on first use, so a registration made during static
// initialization still finds the table.
QHash<Key, PopupTarget *> &registry()
{
    static QHash<Key, PopupTarget *> r;
    return r;
}
Key keyOf(PopupTargets::List list, int caller) { return {int(list), caller}; }
}

PopupTarget::~PopupTarget() { PopupTargets::remove(this); }

void PopupTargets::set(List list, int caller, PopupTarget *target)
{
    // A second set for the same list and caller replaces the earlier form.
    if (target)
        registry().insert(keyOf(list, caller), target);
    else
        registry().remove(keyOf(list, caller));
}

PopupTarget *PopupTargets::find(List list, int caller) { return registry().value(keyOf(list, caller), nullptr); }

void PopupTargets::remove(PopupTarget *target)
{
    // One form may be registered under several keys, for example in both lists, so every entry
    // pointing to it is erased, not just the first.
    auto &r = registry();
    for (auto it = r.begin(); it != r.end();) {
        if (it.value() == target)
            it = r.erase(it);
        else
            ++it;
    }
}

void PopupTargets::clear() { registry().clear(); }

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>


void PickListPaging::selectRow(QTableWidget *grid, int row)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    // currentColumn is -1 when no cell is current; column 0 is used then, and the whole row is
    // selected either way.
    const int col = std::max(0, grid->currentColumn());
    grid->setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PickListPaging::scrollBy(QTableWidget *grid, int rows)
{
    const int count = grid->rowCount();
    if (count == 0)
        return;
    QScrollBar *bar = grid->verticalScrollBar();
    // In ScrollPerItem mode, set by setUpRows, the scroll bar value counts rows. Example: top row
    // 10, selection 12, DOWN (+6) with maximum 20 scrolls to 16 and selects 18; with maximum 14
    // the grid moves only 4 rows and the selection goes to 16.
    const int top = std::max(0, grid->rowAt(0));
    const int sel = std::max(0, grid->currentRow());
    bar->setValue(std::clamp(top + rows, 0, std::max(0, bar->maximum())));
    const int shift = std::max(0, grid->rowAt(0)) - top;  // what the grid really scrolled
    selectRow(grid, std::clamp(sel + shift, 0, count - 1));
}

void PickListPaging::previous(QTableWidget *grid)
{
    const int sel = grid->currentRow();
    if (sel > 0)
        selectRow(grid, sel - 1);
}

void PickListPaging::next(QTableWidget *grid)
{
    const int sel = grid->currentRow();
    // With 10 rows, 다음 stops at row 8; with no current row (-1) it selects row 0.
    if (sel + 1 < grid->rowCount() - 1)
        selectRow(grid, sel + 1);
}

QPushButton *PickListPaging::button(QWidget *owner, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumHeight(50);
    return b;
}

void PickListPaging::makePagingButtons(QWidget *owner, QPushButton *&first, QPushButton *&pre, QPushButton *&next,
                                       QPushButton *&last)
{
    first = button(owner, QStringLiteral("btnFirst"), QStringLiteral("UP"));
    pre = button(owner, QStringLiteral("btnPre"), QStringLiteral("이전"));
    next = button(owner, QStringLiteral("btnNext"), QStringLiteral("다음"));
    last = button(owner, QStringLiteral("btnLast"), QStringLiteral("DOWN"));
}

void PickListPaging::setUpRows(QTableWidget *grid)
{
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(50);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

QString LikeContains(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        // Backslash is escaped too, since it is the ESCAPE character: "5%_a" becomes "%5\%\_a%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
