#pragma once
// The trace names a label prints: up to 11 slaughterhouse or source names, index 0 to 10, and the index of the
// last filled entry (-1 for none). The trace routines fill it; the label routine prints entries 0 to last.
#include <QString>

struct TraceNameList {
    static constexpr int Size = 11;
    QString names[Size];
    int last = -1;

    void clear()
    {
        for (QString &n : names)
            n.clear();
        last = -1;
    }
    // Number of entries to print: last + 1, kept inside the list.
    int count() const { return last < 0 ? 0 : (last >= Size ? Size : last + 1); }
    bool full() const { return last + 1 >= Size; }
    // Puts a name into the next entry; false (name dropped) when all 11 are filled.
    bool append(const QString &name)
    {
        if (full())
            return false;
        names[++last] = name;
        return true;
    }
};
