// Any bytes as a replay file: the reader keeps only 24-character lines the scan field takes as they stand, at most
// 50 characters each, and the duplicate pass counts every line once.
#include "packing/ReplayLines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not terminated: a read past the end is caught.
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<ReplayEntry> entries = ReadReplayLines(content);
    for (const ReplayEntry &e : entries) {
        const QString code = e.barcode.trimmed();
        if (code.size() != 24 || e.barcode.size() > 50 || e.count != 1)
            abort();
        for (QChar c : code) {
            if (!c.isPrint() || c == QChar::ReplacementCharacter)
                abort();
        }
    }
    const int duplicates = MarkReplayDuplicates(entries);
    qsizetype counted = 0, later = 0;
    for (const ReplayEntry &e : entries) {
        counted += e.count;
        later += e.count == 0 ? 1 : 0;
    }
    if (counted != entries.size() || later != duplicates)
        abort();
    return 0;
}
