#pragma once
// Replay files of the shipping screens: text files of barcodes, one per line, booked through the scan field.
#include <QByteArray>
#include <QList>
#include <QString>

struct ReplayEntry {
    QString barcode;  // the line as read, at most 50 characters, the code always among them
    int count = 1;    // the first of equal lines counts them all, the later ones 0
};
// The lines of a replay file that are 24 characters long after trimming, in file order (UTF-8, else CP949). A line
// the scan field could not take as it stands (a NUL or another control character, a byte that did not read as
// text) is no code and is skipped like any other line.
QList<ReplayEntry> ReadReplayLines(const QByteArray &content);
// Marks equal lines: the first counts them, the later get 0. Answers the number of later equal lines.
int MarkReplayDuplicates(QList<ReplayEntry> &entries);
