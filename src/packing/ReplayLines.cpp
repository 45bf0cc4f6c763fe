#include "packing/ReplayLines.h"
#include "platform/TextCodec.h"

#include <QHash>

namespace {
// Every character is one the scan field takes when typed: printable, and not the mark of bytes that could not be
// read (U+FFFD). Characters beyond the basic plane arrive as two halves the field refuses.
bool typable(const QString &code)
{
    for (QChar c : code) {
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}
}

QList<ReplayEntry> ReadReplayLines(const QByteArray &content)
{
    const QString text = TextCodec::isValidUtf8(content) ? QString::fromUtf8(content)
                                                         : QString::fromUtf8(TextCodec::cp949ToUtf8(content));
    QList<ReplayEntry> entries;
    entries.reserve(100);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString code = line.trimmed();
        if (code.size() != 24 || !typable(code))
            continue;
        // The line's first 50 characters, or, where blanks in front push the code beyond them, the 50 that end
        // with the code.
        qsizetype lead = 0;
        while (line.at(lead).isSpace())
            ++lead;
        entries.append(ReplayEntry{line.mid(qMax<qsizetype>(0, lead + 24 - 50), 50), 1});
    }
    return entries;
}

int MarkReplayDuplicates(QList<ReplayEntry> &entries)
{
    QHash<QString, int> first;
    int duplicates = 0;
    for (int i = 0; i < entries.size(); ++i) {
        auto it = first.constFind(entries[i].barcode);
        if (it == first.constEnd()) {
            first.insert(entries[i].barcode, i);
            continue;
        }
        ++entries[*it].count;
        entries[i].count = 0;
        ++duplicates;
    }
    return duplicates;
}
