#pragma once
// The trace-name list a label prints: up to 11 slaughterhouse or source names and the index of the last filled
// entry (-1 for none). The trace routines fill it; the label routine prints entries 0 to Last.
#include <QString>
#include <array>

struct TTraceNames {
    static constexpr int Size = 11;
    std::array<QString, Size> Names;
    int Last = -1;

    void clear()
    {
        for (QString &n : Names)
            n.clear();
        Last = -1;
    }
    // Appends a name; false (and nothing changed) when the list is full.
    bool append(const QString &name)
    {
        if (Last + 1 >= Size)
            return false;
        Names[size_t(++Last)] = name;
        return true;
    }
    // Number of entries to print: Last + 1, kept inside the list.
    int count() const { return Last < 0 ? 0 : (Last >= Size ? Size : Last + 1); }
};
