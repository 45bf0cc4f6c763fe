#pragma once
// Replay files of the shipping screens: text files of barcodes, one per line, booked through the scan field.
#include <QByteArray>
#include <QList>
#include <QString>

struct ReplayEntry {
    QString barcode;  // the line as read, at most 50 characters, the code always among them
    int count = 1;    // the first of equal lines counts them all, the later ones 0
};
// The largest replay file read; a day's file is a few hundred KB.
inline constexpr qint64 MaxReplayBytes = qint64(8) << 20;
// The lines of a replay file that are 24 characters long after trimming, in file order. The text is UTF-8, else
// CP949, or UTF-16 when it starts with its byte order mark (a UTF-8 one is skipped); lines end with CR LF, LF or CR
// alone, as text editors save them. A line the scan field could not take as it stands (a NUL or another control
// character, a byte that did not read as text) is no code and is skipped like any other line. Each line is decoded
// on its own: beside the content only one line's text is held at a time.
QList<ReplayEntry> ReadReplayLines(const QByteArray &content);
// Reads the replay file at `path` (at most MaxReplayBytes of it): its codes, or false with the two lines of the
// message that says why none are booked (the file is one of the database's own, cannot be read, is too large, or
// holds no code).
bool ReadReplayFile(const QString &path, QList<ReplayEntry> &entries, QString &line1, QString &line2);
// Marks equal lines: the first counts them, the later get 0. Answers the number of later equal lines.
int MarkReplayDuplicates(QList<ReplayEntry> &entries);
