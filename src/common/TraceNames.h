#pragma once
// The trace names a label prints: up to 11 slaughterhouse names, index 0 to 10.
#include <QString>

struct TraceNameList {
    static constexpr int Size = 11;
    QString names[Size];
    int last = -1;  // index of the last filled entry, -1 when the list is empty

    void clear()
    {
        for (QString &n : names)
            n.clear();
        last = -1;
    }
    int count() const { return last + 1; }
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
