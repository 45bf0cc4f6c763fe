#pragma once
// Column widths of the lists, kept per screen kind in Kalvor.ini beside the program (only when the file exists).
#include <QList>
#include <QString>
#include <QStringList>

// Reads the kind's section into GridWidths (and PinnedRow for kind 4). Unknown kinds and a missing file do nothing.
void LoadGridLayout(int kind);
// Writes the kind's entries of GridWidths (and PinnedRow for kind 4). Never creates Kalvor.ini.
void SaveGridLayout(int kind);

// The Kalvor.ini section of each screen kind with the keys it reads (kinds that share a section appear once).
struct GridLayoutSection {
    QString section;
    QStringList keys;
};
QList<GridLayoutSection> GridLayoutSections();
