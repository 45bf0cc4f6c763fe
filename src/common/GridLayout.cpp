/*
 * Keeps list column widths per screen kind in the program's INI file. The Kinds table maps a kind
 * to its section and entry count. entries() binds each key to a slot of GridWidths or to
 * PinnedRow. eachEntry opens the file, visits every entry and saves when asked. Loading fills
 * those globals, and the Apply and Take functions copy between the globals and a grid's columns,
 * so a load must come before applying and a take before saving.
 */
#include "common/GridLayout.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {
constexpr int MaxWidth = 2000;  // a column (or row) in dots, twice the screen's width

struct Kind {
    int kind;
    const char *section;
    int last;         // entries 0..last under keys "0".."last"
    int wideKey = -1; // entry with its own default
    int wideDefault = 50;
    bool height = false;  // entry 15 under "Height"
    bool pinned = false;  // PinnedRow under "NO"
};

// Kinds 14 and 141 share the section 매입열람1, so they read and write the same keys.
const Kind Kinds[] = {
    {1, "발골", 11},        {3, "군납발골", 9},    {4, "군납세절", 9, 9, 95, false, true},
    {5, "포장", 14, -1, 50, true}, {6, "매입", 8, 8, 250}, {61, "매입1", 16},
    {62, "매입2", 5},       {63, "매입3", 3},      {7, "도매", 6},
    {8, "발골순번내역", 8}, {9, "발골내역", 10},   {10, "발골완료", 10},
    {11, "군납세절상세", 7}, {12, "잉여처리", 9},  {13, "지육검수", 12},
    {14, "매입열람1", 16},  {141, "매입열람1", 16}, {15, "TAG열람1", 8},
    {16, "TAG열람2", 5},    {17, "반품열람", 8},
};

// A linear search in which the first matching kind wins; an unknown kind gives null, which
// eachEntry answers with false.
const Kind *find(int kind)
{
    for (const Kind &k : Kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// One stored entry of a kind.
struct Entry {
    QString key;
    int *value;  // where the entry lives in memory
    int missing; // the value when the key is missing
    int min = 0, max = MaxWidth;  // what the file may give
};

// Keys are entry numbers as text: kind 6 (last 8, wideKey 8) gives keys "0" to "8", with "8"
// defaulting to 250 and the rest to 50. Each range is 0..MaxWidth except the pinned row's, which
// is -1..99999 with default -1.
QList<Entry> entries(const Kind &k)
{
    QList<Entry> out;
    for (int i = 0; i <= k.last; ++i)
        out << Entry{QString::number(i), &GridWidths[i], i == k.wideKey ? k.wideDefault : 50};
    if (k.height)
        out << Entry{QStringLiteral("Height"), &GridWidths[15], 50};
    if (k.pinned)
        out << Entry{QStringLiteral("NO"), &PinnedRow, -1, -1, 99999};
    return out;
}

// Walks the kind's entries in the program's INI file (nothing when the kind or the file is unknown), then saves
// the file when asked.
template <class Visit> bool eachEntry(int kind, bool save, Visit visit)
{
    const Kind *k = find(kind);
    const QString path = ProgramIniPath();
    // A missing file returns before IniFile is opened, so neither a load nor a save ever creates
    // it.
    if (!k || !QFileInfo::exists(path))
        return false;
    IniFile ini(path);
    const QString sec = QString::fromUtf8(k->section);
    for (const Entry &e : entries(*k))
        visit(ini, sec, e);
    if (save && !ini.save()) {
        ShowIniSaveRefused(path, ini.saveError());
        return false;
    }
    return true;
}
}

bool LoadGridLayout(int kind)
{
    QString refused;
    const bool read = eachEntry(kind, false, [&refused](IniFile &ini, const QString &sec, const Entry &e) {
        QString why;
        if (!ini.readIntegerInRange(sec, e.key, e.missing, e.min, e.max, e.value, &why) && refused.isEmpty())
            refused = why;
    });
    // A width out of its range is not taken (the entry keeps its default); said once per reading.
    if (!refused.isEmpty())
        ShowMsg(QStringLiteral("목록의 칸 너비 설정이 잘못되었습니다."), Qt::red, refused, Qt::black);
    return read;
}

void SaveGridLayout(int kind)
{
    eachEntry(kind, true,
              [](IniFile &ini, const QString &sec, const Entry &e) { ini.writeInteger(sec, e.key, *e.value); });
}

void ApplyColumnWidths(QTableWidget *grid, const QList<int> &columns, int first, bool skipHidden)
{
    // Stops at whichever runs out first, the column list or GridWidths, so a long list or a large
    // first never indexes past the array.
    for (int i = 0; i < columns.size() && first + i < int(GridWidths.size()); ++i) {
        const int c = columns[i];
        const int width = GridWidths[size_t(first + i)];
        // A width of 0 or less means no stored width, and the column keeps the width it has.
        if (width > 0 && c < grid->columnCount() && !(skipHidden && grid->isColumnHidden(c)))
            grid->setColumnWidth(c, width);
    }
}

void TakeColumnWidths(const QTableWidget *grid, const QList<int> &columns, int first)
{
    // Columns beyond the grid's count leave their entry as it was.
    for (int i = 0; i < columns.size() && first + i < int(GridWidths.size()); ++i)
        if (columns[i] < grid->columnCount())
            GridWidths[size_t(first + i)] = grid->columnWidth(columns[i]);
}

void LoadColumnWidths(QTableWidget *grid, int kind, const QList<int> &columns, ColumnLoad how)
{
    if (how.clearFirst)
        GridWidths.fill(0);
    // Widths are applied only after a read that ran; a read that refused some entries still
    // answers true, and the rest are applied.
    if (LoadGridLayout(kind))
        ApplyColumnWidths(grid, columns, 0, how.skipHidden);
}

void SaveColumnWidths(const QTableWidget *grid, int kind, const QList<int> &columns)
{
    TakeColumnWidths(grid, columns);
    SaveGridLayout(kind);
}

void OnColumnResize(QTableWidget *grid, const QList<int> &columns, QObject *receiver,
                    const std::function<void()> &changed)
{
    // The connection lives as long as receiver does. columns and changed are captured by value, so
    // the caller's list need not outlive the call.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, receiver, [columns, changed](int c) {
        if (columns.contains(c))
            changed();
    });
}

void SaveColumnWidthsOnResize(QTableWidget *grid, int kind, const QList<int> &columns)
{
    OnColumnResize(grid, columns, grid, [grid, kind, columns] {
        // LayoutReady is checked at each resize, not when connecting, so resizes made while a
        // screen lays the grid out are not saved.
        if (LayoutReady)
            SaveColumnWidths(grid, kind, columns);
    });
}

QList<int> FirstColumns(int count)
{
    QList<int> columns;
    for (int c = 0; c < count; ++c)
        columns << c;
    return columns;
}

QList<GridLayoutSection> GridLayoutSections()
{
    QList<GridLayoutSection> out;
    for (const Kind &k : Kinds) {
        const QString sec = QString::fromUtf8(k.section);
        // Of kinds sharing a section, only the first kind listed supplies the keys.
        if (std::any_of(out.cbegin(), out.cend(), [&](const GridLayoutSection &s) { return s.section == sec; }))
            continue;
        GridLayoutSection s{sec, {}};
        for (const Entry &e : entries(k))
            s.keys << e.key;
        out << s;
    }
    return out;
}
