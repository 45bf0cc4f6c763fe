#include "packing/ReplayLines.h"
#include "platform/Database.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <cmath>

namespace {
// Calls f with each line of the text; a line ends with CR LF, LF or CR alone.
template <typename View, typename F>
void forEachLine(View text, F f)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        f(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    f(text.sliced(start));
}

constexpr qsizetype MaxLineBytes = 4096;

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
    QList<ReplayEntry> entries;
    const auto take = [&entries](const QString &line) {
        const QString code = line.trimmed();
        if (code.size() != 24 || !typable(code))
            return;
        // The line's first 50 characters, or, where blanks in front push the code beyond them, the 50 that end
        // with the code.
        qsizetype lead = 0;
        while (line.at(lead).isSpace())
            ++lead;
        entries.append(ReplayEntry{line.mid(qMax<qsizetype>(0, lead + 24 - 50), 50), 1});
    };
    const QByteArrayView bytes(content);
    const bool le16 = bytes.startsWith("\xFF\xFE"), be16 = bytes.startsWith("\xFE\xFF");
    if (le16 || be16) {
        const QString text = QStringDecoder(le16 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE)(bytes.sliced(2));
        forEachLine(QStringView(text), [&](QStringView line) {
            if (line.trimmed().size() == 24)
                take(line.toString());
        });
        return entries;
    }
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    const bool utf8 = TextCodec::isValidUtf8(QByteArray::fromRawData(body.data(), body.size()));
    forEachLine(body, [&](QByteArrayView line) {
        // A code is 24 characters of at most three bytes each: a line far longer without its blanks is none, and
        // is not decoded.
        if (line.trimmed().size() > MaxLineBytes)
            return;
        const QByteArray raw = QByteArray::fromRawData(line.data(), line.size());
        take(utf8 ? QString::fromUtf8(raw) : QString::fromUtf8(TextCodec::cp949ToUtf8(raw)));
    });
    return entries;
}

bool ReadReplayFile(const QString &path, QList<ReplayEntry> &entries, QString &line1, QString &line2)
{
    entries.clear();
    if (Db::isDatabaseFile(path)) {
        line1 = Db::databaseFileText(&line2);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        line1 = QStringLiteral("파일을 열 수 없습니다.");
        line2 = path;
        return false;
    }
    const auto tooLarge = [&](qint64 size) {
        // Rounded up, so that a file just over the bound does not read as the bound itself.
        line1 = QStringLiteral("파일이 너무 큽니다. (%1MB)").arg(std::ceil(double(size) / 104857.6) / 10, 0, 'f', 1);
        line2 = QStringLiteral("바코드 파일은 %1MB까지 읽을 수 있습니다.").arg(MaxReplayBytes >> 20);
        return false;
    };
    if (file.size() > MaxReplayBytes)
        return tooLarge(file.size());
    // Never more than the bound, whatever the file claims (one that grows, or a device).
    const QByteArray content = file.read(MaxReplayBytes + 1);
    if (content.size() > MaxReplayBytes)
        return tooLarge(std::max(file.size(), qint64(content.size())));
    entries = ReadReplayLines(content);
    if (entries.isEmpty()) {
        line1 = QStringLiteral("파일에 바코드가 없습니다.");
        line2 = QStringLiteral("한 줄에 24자리 바코드 하나씩 적힌 텍스트 파일을 골라 주십시오.");
        return false;
    }
    return true;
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
