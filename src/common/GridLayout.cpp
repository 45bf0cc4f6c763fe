#include "common/GridLayout.h"
#include "common/DMF.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {
struct Kind {
    int kind;
    const char *section;
    int last;         // entries 0..last under keys "0".."last"
    int wideKey = -1; // entry with its own default
    int wideDefault = 50;
    bool height = false;  // entry 15 under "Height"
    bool pinned = false;  // PinnedRow under "NO"
};

const Kind Kinds[] = {
    {1, "발골", 11},        {3, "군납발골", 9},    {4, "군납세절", 9, 9, 95, false, true},
    {5, "포장", 14, -1, 50, true}, {6, "매입", 8, 8, 250}, {61, "매입1", 16},
    {62, "매입2", 5},       {63, "매입3", 3},      {7, "도매", 6},
    {8, "발골순번내역", 8}, {9, "발골내역", 10},   {10, "발골완료", 10},
    {11, "군납세절상세", 7}, {12, "잉여처리", 9},  {13, "지육검수", 12},
    {14, "매입열람1", 16},  {141, "매입열람1", 16}, {15, "TAG열람1", 8},
    {16, "TAG열람2", 5},    {17, "반품열람", 8},
};

const Kind *find(int kind)
{
    for (const Kind &k : Kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}
}

void LoadGridLayout(int kind)
{
    const Kind *k = find(kind);
    const QString path = ProgramIniPath();
    if (!k || !QFileInfo::exists(path))
        return;
    IniFile ini(path);
    const QString sec = QString::fromUtf8(k->section);
    for (int i = 0; i <= k->last; ++i)
        GridWidths[i] = ini.readInteger(sec, QString::number(i), i == k->wideKey ? k->wideDefault : 50);
    if (k->height)
        GridWidths[15] = ini.readInteger(sec, QStringLiteral("Height"), 50);
    if (k->pinned)
        PinnedRow = ini.readInteger(sec, QStringLiteral("NO"), -1);
}

void SaveGridLayout(int kind)
{
    const Kind *k = find(kind);
    const QString path = ProgramIniPath();
    if (!k || !QFileInfo::exists(path))
        return;
    IniFile ini(path);
    const QString sec = QString::fromUtf8(k->section);
    for (int i = 0; i <= k->last; ++i)
        ini.writeInteger(sec, QString::number(i), GridWidths[i]);
    if (k->height)
        ini.writeInteger(sec, QStringLiteral("Height"), GridWidths[15]);
    if (k->pinned)
        ini.writeInteger(sec, QStringLiteral("NO"), PinnedRow);
    ini.save();
}

QList<GridLayoutSection> GridLayoutSections()
{
    QList<GridLayoutSection> out;
    for (const Kind &k : Kinds) {
        const QString sec = QString::fromUtf8(k.section);
        if (std::any_of(out.cbegin(), out.cend(), [&](const GridLayoutSection &s) { return s.section == sec; }))
            continue;
        GridLayoutSection s{sec, {}};
        for (int i = 0; i <= k.last; ++i)
            s.keys << QString::number(i);
        if (k.height)
            s.keys << QStringLiteral("Height");
        if (k.pinned)
            s.keys << QStringLiteral("NO");
        out << s;
    }
    return out;
}
