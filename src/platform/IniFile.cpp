#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {
constexpr qint64 MaxBytes = IniFile::MaxBytes;
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr QChar ByteOrderMark(0xFEFF);

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Names match without case for ASCII letters only.
QString fold(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

quint32 sectionHash(QStringView section) { return quint32(qHash(fold(section))); }
quint32 keyHash(QStringView section, QStringView key)
{
    return quint32(qHash(fold(section) + QChar(0) + fold(key)));
}

bool isAscii(QByteArrayView b)
{
    for (char c : b)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Line ends: LF, CR LF, a lone CR (an old editor's), CR CR LF (a file converted twice).
enum class End : quint8 { None, Lf, CrLf, Cr, CrCrLf };
constexpr int EndKinds = 5;

QByteArray endBytes(End e)
{
    switch (e) {
    case End::None: return {};
    case End::Lf: return QByteArrayLiteral("\n");
    case End::CrLf: return QByteArrayLiteral("\r\n");
    case End::Cr: return QByteArrayLiteral("\r");
    case End::CrCrLf: return QByteArrayLiteral("\r\r\n");
    }
    return {};
}

qsizetype endSize(End e) { return endBytes(e).size(); }

// Walks the lines of a byte range.
struct Lines {
    QByteArrayView data;
    qsizetype pos = 0;

    bool next(qsizetype *start, qsizetype *length, End *end)
    {
        const qsizetype n = data.size();
        if (pos >= n)
            return false;
        const char *p = data.data();
        qsizetype i = pos;
        while (i < n && p[i] != '\n' && p[i] != '\r')
            ++i;
        *start = pos;
        *length = i - pos;
        if (i == n) {
            *end = End::None;
            pos = n;
        } else if (p[i] == '\n') {
            *end = End::Lf;
            pos = i + 1;
        } else if (i + 1 < n && p[i + 1] == '\n') {
            *end = End::CrLf;
            pos = i + 2;
        } else if (i + 2 < n && p[i + 1] == '\r' && p[i + 2] == '\n') {
            *end = End::CrCrLf;
            pos = i + 3;
        } else {
            *end = End::Cr;
            pos = i + 1;
        }
        return true;
    }
};

// The number of the line holding byte `pos` (1 for the first).
int lineNumberAt(QByteArrayView data, qsizetype pos)
{
    Lines lines{data.first(pos)};
    qsizetype s, l;
    End e = End::None;
    int n = 0;
    while (lines.next(&s, &l, &e))
        ++n;
    return e == End::None ? std::max(n, 1) : n + 1;
}

// UTF-16 text: a byte-order mark of its own, or NUL bytes (the high bytes of ASCII characters) at every other place.
bool looksUtf16(QByteArrayView data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return true;
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < data.size(); ++i)
        if (data[i] == '\0')
            ++zeros[i & 1];
    for (int p = 0; p < 2; ++p) {
        const qsizetype places = (data.size() + 1 - p) / 2;
        if (zeros[p] >= 2 && zeros[1 - p] == 0 && zeros[p] * 4 >= places)
            return true;
    }
    return false;
}

enum class Kind { Blank, Section, Key, Bad };

// A line of a settings file: blank, a comment (; or #), [section], or name=value, each wholly. Anything else is
// refused, and so is a U+FEFF in a name or value (it would make another key, and CP949 has no form for it).
Kind parseLine(QStringView text, QString *name, QString *value, QString *why)
{
    const QStringView t = trimBlanks(text);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return Kind::Blank;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) {
            *why = QStringLiteral("섹션 이름을 닫는 ]가 없습니다.");
            return Kind::Bad;
        }
        if (!trimBlanks(t.mid(close + 1)).isEmpty()) {
            *why = QStringLiteral("[섹션] 뒤에 다른 글자(%1)가 있습니다. 설정은 한 줄에 하나씩 쓰십시오.")
                       .arg(trimBlanks(t.mid(close + 1)));
            return Kind::Bad;
        }
        *name = trimBlanks(t.mid(1, close - 1)).toString();
        if (name->contains(ByteOrderMark)) {
            *why = QStringLiteral("섹션 이름 [%1]에 보이지 않는 문자 U+FEFF가 있습니다.").arg(QString(*name).remove(ByteOrderMark));
            return Kind::Bad;
        }
        return Kind::Section;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) {
        *why = QStringLiteral("\"이름=값\", [섹션] 또는 주석(;)이 아닙니다.");
        return Kind::Bad;
    }
    *name = trimBlanks(t.left(eq)).toString();
    if (name->isEmpty()) {
        *why = QStringLiteral("= 앞에 이름이 없습니다.");
        return Kind::Bad;
    }
    *value = trimBlanks(t.mid(eq + 1)).toString();
    if (name->contains(ByteOrderMark) || value->contains(ByteOrderMark)) {
        *why = QStringLiteral("%1에 보이지 않는 문자 U+FEFF가 있습니다.")
                   .arg(name->contains(ByteOrderMark)
                            ? QStringLiteral("이름 %1").arg(QString(*name).remove(ByteOrderMark))
                            : QStringLiteral("%1의 값").arg(*name));
        return Kind::Bad;
    }
    return Kind::Key;
}

// A section or key line of the file as read. Blank and comment lines are only the bytes between these.
struct Entry {
    qint32 start;    // its first byte in the file
    qint32 length;   // without its end
    quint32 hash;    // Section: of its name; Key: of its section's and its own name
    qint32 section;  // Key: the entry of its section (-1 before the first)
    End end;
    bool isSection;
};

struct Edit {
    QString section, key, value;
    bool erase = false;
};

QString sanitized(QString value)
{
    for (QChar &c : value)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull())
            c = QLatin1Char(' ');
    return value;
}

struct Text {
    QByteArray data;  // the file's bytes as read
    qsizetype body = 0;  // where the lines begin (after a UTF-8 byte-order mark)
    bool cp949 = false;
    End newline = End::Lf;
    std::vector<Entry> entries;
    std::vector<qint32> byHash;  // the key entries, in the order of their hash, then of their place

    // encoding: -1 decides it from the lines, 0 reads the file as UTF-8, 1 as CP949.
    bool parse(const QByteArray &bytes, QString *error, int encoding = -1)
    {
        data = bytes;
        if (looksUtf16(data)) {
            *error = QStringLiteral("UTF-16으로 저장된 파일입니다. UTF-8 또는 CP949(ANSI)로 저장하십시오.");
            return false;
        }
        if (const qsizetype nul = data.indexOf('\0'); nul >= 0) {
            *error = QStringLiteral("%1번째 줄: NUL 바이트(0x00)가 있습니다.").arg(lineNumberAt(data, nul));
            return false;
        }
        body = data.startsWith(Bom) ? Bom.size() : 0;
        const QByteArrayView text = QByteArrayView(data).sliced(body);

        // The encoding is decided by the lines valid in only one of the two; the line end of new lines is the one
        // most lines have (at a tie, the first of them).
        int utf8Only = 0, cp949Only = 0;
        int ends[EndKinds] = {};
        int firstAt[EndKinds] = {};
        qsizetype s, l;
        End e;
        int number = 0;
        for (Lines lines{text}; lines.next(&s, &l, &e);) {
            ++number;
            const QByteArrayView raw = text.sliced(s, l);
            if (e != End::None && ends[int(e)]++ == 0)
                firstAt[int(e)] = number;
            if (isAscii(raw))
                continue;
            const bool utf8 = TextCodec::isValidUtf8(raw), cp = TextCodec::isValidCp949(raw);
            if (utf8 != cp)
                ++(utf8 ? utf8Only : cp949Only);
        }
        cp949 = encoding < 0 ? cp949Only > utf8Only : encoding == 1;
        for (int k = 1; k < EndKinds; ++k)
            if (ends[k] > ends[int(newline)] || (ends[k] && ends[k] == ends[int(newline)] && firstAt[k] < firstAt[int(newline)]))
                newline = End(k);

        number = 0;
        QString section;
        qint32 sectionEntry = -1;
        for (Lines lines{text}; lines.next(&s, &l, &e);) {
            ++number;
            const QByteArrayView raw = text.sliced(s, l);
            qsizetype k = 0;
            while (k < raw.size() && isBlankByte(raw[k]))
                ++k;
            if (k == raw.size() || raw[k] == ';' || raw[k] == '#')
                continue;
            QString name, value, why;
            const Kind kind = parseLine(decode(raw), &name, &value, &why);
            if (kind == Kind::Bad) {
                *error = QStringLiteral("%1번째 줄: %2").arg(number).arg(why);
                return false;
            }
            if (kind == Kind::Blank)
                continue;
            Entry entry{qint32(body + s), qint32(l), 0, sectionEntry, e, kind == Kind::Section};
            if (entry.isSection) {
                entry.hash = sectionHash(name);
                entry.section = -1;
                section = name;
                sectionEntry = qint32(entries.size());
            } else {
                entry.hash = keyHash(section, name);
            }
            entries.push_back(entry);
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].isSection)
                byHash.push_back(qint32(i));
        std::stable_sort(byHash.begin(), byHash.end(),
                         [this](qint32 a, qint32 b) { return entries[size_t(a)].hash < entries[size_t(b)].hash; });
        return true;
    }

    QString decode(QByteArrayView raw) const
    {
        if (isAscii(raw))
            return QString::fromLatin1(raw);
        QString t;
        if (cp949 && TextCodec::decodeCp949(raw, &t))
            return t;
        if (TextCodec::isValidUtf8(raw))
            return QString::fromUtf8(raw);
        if (TextCodec::decodeCp949(raw, &t))
            return t;
        return QString::fromUtf8(raw);
    }

    bool encode(const QString &text, QByteArray *raw) const
    {
        if (!cp949) {
            *raw = text.toUtf8();
            return true;
        }
        return TextCodec::encodeCp949(text, raw);
    }

    QString lineText(const Entry &e) const { return decode(QByteArrayView(data).sliced(e.start, e.length)); }

    // Section: its name; Key: its name and value.
    void split(const Entry &e, QString *name, QString *value = nullptr) const
    {
        QString v, why;
        parseLine(lineText(e), name, value ? value : &v, &why);
    }

    QString sectionOf(const Entry &e) const
    {
        QString name;
        if (e.section >= 0)
            split(entries[size_t(e.section)], &name);
        return name;
    }

    bool isKey(const Entry &e, QStringView section, QStringView key, QString *value = nullptr) const
    {
        QString name;
        split(e, &name, value);
        return fold(name) == fold(key) && fold(sectionOf(e)) == fold(section);
    }

    // The entries of a key, in the order of the file; its value is in the last.
    std::vector<qint32> findAll(QStringView section, QStringView key) const
    {
        const quint32 h = keyHash(section, key);
        const auto [from, to] = std::equal_range(byHash.begin(), byHash.end(), h, HashOrder{this});
        std::vector<qint32> out;
        for (auto it = from; it != to; ++it)
            if (isKey(entries[size_t(*it)], section, key))
                out.push_back(*it);
        return out;
    }

    qint32 find(QStringView section, QStringView key, QString *value = nullptr) const
    {
        const quint32 h = keyHash(section, key);
        const auto [from, to] = std::equal_range(byHash.begin(), byHash.end(), h, HashOrder{this});
        for (auto it = to; it != from;) {
            --it;
            if (isKey(entries[size_t(*it)], section, key, value))
                return *it;
        }
        return -1;
    }

    struct HashOrder {
        const Text *t;
        bool operator()(qint32 a, quint32 h) const { return t->entries[size_t(a)].hash < h; }
        bool operator()(quint32 h, qint32 a) const { return h < t->entries[size_t(a)].hash; }
    };

    // The last line of the section (its last key, or its name's line), or -1.
    qint32 lastOfSection(QStringView section) const
    {
        const quint32 h = sectionHash(section);
        for (qint32 i = qint32(entries.size()) - 1; i >= 0; --i) {
            const Entry &e = entries[size_t(i)];
            const qint32 head = e.isSection ? i : e.section;
            if (head < 0) {
                if (section.isEmpty())
                    return i;
                continue;
            }
            if (entries[size_t(head)].hash != h)
                continue;
            QString name;
            split(entries[size_t(head)], &name);
            if (fold(name) == fold(section))
                return i;
        }
        return -1;
    }

    // The last line of the text is blank (false when there is none).
    bool lastLineBlank() const
    {
        QByteArrayView t = QByteArrayView(data).sliced(body);
        if (t.isEmpty())
            return false;
        for (const char *end : {"\r\r\n", "\r\n", "\n", "\r"})
            if (t.endsWith(end)) {
                t.chop(qsizetype(qstrlen(end)));
                break;
            }
        for (qsizetype i = t.size() - 1; i >= 0 && t[i] != '\n' && t[i] != '\r'; --i)
            if (!isBlankByte(t[i]))
                return false;
        return true;
    }

    // The file with the edits made: a key's line is rewritten (the text before the value kept), or a line is added
    // after its section's last, or the section is added at the end; an erased key loses all its lines. False (with
    // the reason) when a text has no form in the file's encoding or is no setting.
    bool render(const std::vector<Edit> &edits, QByteArray *out, QString *why) const
    {
        // The last edit of each key counts, in the order each key was first written.
        std::vector<Edit> last;
        for (const Edit &e : edits) {
            auto it = std::find_if(last.begin(), last.end(), [&](const Edit &x) {
                return fold(x.section) == fold(e.section) && fold(x.key) == fold(e.key);
            });
            if (it == last.end())
                last.push_back(e);
            else
                *it = Edit{it->section, it->key, e.value, e.erase};
        }
        struct Patch {
            qsizetype pos, remove;
            QByteArray insert;
        };
        struct Added {
            QString section;
            QByteArray bytes;
        };
        std::vector<Patch> patches;
        std::vector<Added> added;
        QByteArray head;  // keys before the first section, when the file has none
        const QByteArray nl = endBytes(newline);
        const bool openEnd = data.size() > body && !data.endsWith('\n') && !data.endsWith('\r');
        bool atEnd = false;  // a line was added after the file's last
        const auto encoded = [&](const QString &text, const Edit &e, QByteArray *raw) {
            if (encode(text, raw))
                return true;
            *why = QStringLiteral("[%1] %2의 값(%3)에 CP949 파일에 쓸 수 없는 글자가 있습니다.").arg(e.section, e.key, e.value);
            return false;
        };
        for (const Edit &e : last) {
            if (e.erase) {
                for (qint32 i : findAll(e.section, e.key)) {
                    const Entry &x = entries[size_t(i)];
                    patches.push_back(Patch{x.start, x.length + endSize(x.end), {}});
                }
                continue;
            }
            if (e.value.contains(ByteOrderMark)) {
                *why = QStringLiteral("[%1] %2의 값에 보이지 않는 문자 U+FEFF가 있습니다.").arg(e.section, e.key);
                return false;
            }
            QByteArray raw;
            if (const qint32 at = find(e.section, e.key); at >= 0) {
                const Entry &x = entries[size_t(at)];
                const QString t = lineText(x);
                qsizetype start = t.indexOf(QLatin1Char('=')) + 1;
                while (start < t.size() && isBlank(t.at(start)))
                    ++start;
                if (!encoded(t.left(start) + e.value, e, &raw))
                    return false;
                patches.push_back(Patch{x.start, x.length, raw});
                continue;
            }
            if (!encoded(e.key + QLatin1Char('=') + e.value, e, &raw))
                return false;
            raw += nl;
            if (const qint32 after = lastOfSection(e.section); after >= 0) {
                const Entry &x = entries[size_t(after)];
                const qsizetype pos = x.start + x.length + endSize(x.end);
                if (pos == data.size()) {
                    if (openEnd && !atEnd)
                        raw.prepend(nl);
                    atEnd = true;
                }
                patches.push_back(Patch{pos, 0, raw});
            } else if (e.section.isEmpty()) {
                head += raw;
            } else {
                auto it = std::find_if(added.begin(), added.end(),
                                       [&](const Added &a) { return fold(a.section) == fold(e.section); });
                if (it == added.end()) {
                    QByteArray name;
                    if (!encoded(QLatin1Char('[') + e.section + QLatin1Char(']'), e, &name))
                        return false;
                    added.push_back(Added{e.section, name + nl});
                    it = added.end() - 1;
                }
                it->bytes += raw;
            }
        }
        // At one place, added lines come before a line that is rewritten or taken out.
        std::stable_sort(patches.begin(), patches.end(), [](const Patch &a, const Patch &b) {
            return a.pos != b.pos ? a.pos < b.pos : (a.remove == 0) > (b.remove == 0);
        });
        out->clear();
        out->append(QByteArrayView(data).first(body));
        out->append(head);
        // A lone CR followed by a blank LF line would read as one CR LF: the line before gets the LF too.
        const auto join = [out](QByteArrayView next) {
            if (out->endsWith('\r') && next.startsWith('\n'))
                out->append('\n');
            out->append(next);
        };
        qsizetype cursor = body;
        for (const Patch &p : patches) {
            if (p.pos > cursor)
                join(QByteArrayView(data).sliced(cursor, p.pos - cursor));
            join(p.insert);
            cursor = p.pos + p.remove;
        }
        join(QByteArrayView(data).sliced(cursor));
        // New sections at the end, each after a blank line. After a lone CR the blank line ends with a CR too: an
        // LF there would join the CR into one line end.
        bool blank = atEnd ? false : data.size() > body ? lastLineBlank() : head.isEmpty();
        if (!added.empty() && openEnd && !atEnd)
            out->append(nl);
        for (const Added &a : added) {
            if (!blank)
                out->append(out->endsWith('\r') ? QByteArrayLiteral("\r") : nl);
            out->append(a.bytes);
            blank = false;
        }
        return true;
    }
};

// The first line (its number) whose section or key reads otherwise in the given encoding than as `text` was read;
// 0 when every one reads the same.
int readsOtherwise(const Text &text, bool cp949)
{
    Text other;
    QString why;
    if (!other.parse(text.data, &why, cp949 ? 1 : 0) || other.entries.size() != text.entries.size())
        return 1;
    for (size_t i = 0; i < text.entries.size(); ++i) {
        const Entry &a = text.entries[i], &b = other.entries[i];
        QString nameA, valueA, nameB, valueB;
        text.split(a, &nameA, &valueA);
        other.split(b, &nameB, &valueB);
        if (a.isSection != b.isSection || nameA != nameB || valueA != valueB)
            return lineNumberAt(text.data, a.start);
    }
    return 0;
}

// Why a write failed, in the operator's words.
QString writeFailure(int error, const QString &fallback)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("디스크에 남은 공간이 없습니다.");
    case EDQUOT: return QStringLiteral("디스크 사용 한도를 넘었습니다.");
    case EFBIG: return QStringLiteral("파일 크기 한도를 넘었습니다.");
    case EIO: return QStringLiteral("디스크 입출력 오류입니다.");
    case EROFS: return QStringLiteral("읽기 전용 디스크입니다.");
    case EACCES:
    case EPERM: return QStringLiteral("쓰기 권한이 없습니다.");
    default:
        return fallback.isEmpty() ? QStringLiteral("파일을 끝까지 쓰지 못했습니다.")
                                  : QStringLiteral("파일을 쓰지 못했습니다. (%1)").arg(fallback);
    }
}

// Reads a settings file: false with the reason when it exists but cannot be read whole.
bool load(const QString &path, Text *text, bool *existed, QString *error)
{
    *existed = false;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        *error = QStringLiteral("링크가 가리키는 파일(%1)이 없습니다.").arg(info.symLinkTarget());
        return false;
    }
    if (!info.exists())
        return true;
    if (info.isDir()) {
        *error = QStringLiteral("같은 이름의 폴더가 있습니다.");
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("일반 파일이 아닙니다.");
        return false;
    }
    if (info.size() > MaxBytes) {
        *error = QStringLiteral("파일이 %1바이트로, 설정 파일의 한도(1 MiB)보다 큽니다.").arg(info.size());
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.error() == QFileDevice::PermissionsError ? QStringLiteral("읽기 권한이 없습니다.") : f.errorString();
        return false;
    }
    const QByteArray raw = f.read(MaxBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        *error = f.errorString();
        return false;
    }
    if (raw.size() > MaxBytes) {
        *error = QStringLiteral("파일이 설정 파일의 한도(1 MiB)보다 큽니다.");
        return false;
    }
    if (!text->parse(raw, error)) {
        *text = Text();  // nothing of a file read in part is used
        return false;
    }
    *existed = true;
    return true;
}
}

struct IniFile::Impl {
    Text text;  // the file as last read or written
    bool existed = false;
    QString readError;  // set when the path exists but could not be read whole
    QString saveError;
    std::vector<Edit> edits;  // the writes since, made again on the file as it is at the save

    const Edit *lastEdit(QStringView section, QStringView key) const
    {
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            if (fold(it->section) == fold(section) && fold(it->key) == fold(key))
                return &*it;
        return nullptr;
    }
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    load(path, &d->text, &d->existed, &d->readError);
}

IniFile::~IniFile() = default;

bool IniFile::exists() const { return d->existed; }
bool IniFile::unreadable() const { return !d->readError.isEmpty(); }
QString IniFile::readError() const { return d->readError; }
QString IniFile::saveError() const { return d->saveError; }

QString IniFile::firstUnreadable(const QStringList &paths)
{
    for (const QString &p : paths) {
        const IniFile ini(p);
        if (ini.unreadable())
            return p + QStringLiteral(": ") + ini.readError();
    }
    return QString();
}
bool IniFile::isCp949() const { return d->text.cp949; }

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    if (const Edit *e = d->lastEdit(section, key))
        return e->erase ? def : trimBlanks(e->value).toString();
    QString value;
    return d->text.find(section, key, &value) >= 0 ? value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    if (!hasKey(section, key))
        return def;
    bool ok = false;
    const QString v = readString(section, key).trimmed();
    int n = v.toInt(&ok);
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::readIntegerInRange(const QString &section, const QString &key, int def, int min, int max, int *value,
                                 QString *error) const
{
    *value = def;
    if (!hasKey(section, key))
        return true;
    const QString v = readString(section, key).trimmed();
    bool ok = false;
    qlonglong n = v.toLongLong(&ok);
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toLongLong(&ok, 16);
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!ok && !digits.match(v).hasMatch())
        return true;  // no number: the default
    if (ok && n >= min && n <= max) {
        *value = int(n);
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 [%2] %3=%4: %5..%6 범위를 벗어났습니다.")
                     .arg(QFileInfo(m_path).fileName(), section, key, v)
                     .arg(min)
                     .arg(max);
    return false;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Edit *e = d->lastEdit(section, key))
        return !e->erase;
    return d->text.find(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    QSet<QString> seen;
    const auto add = [&](const QString &name) {
        if (!seen.contains(fold(name))) {
            seen.insert(fold(name));
            out << name;
        }
    };
    for (const Entry &e : d->text.entries)
        if (e.isSection) {
            QString name;
            d->text.split(e, &name);
            add(name);
        }
    for (const Edit &e : d->edits)
        if (!e.erase && !e.section.isEmpty())
            add(e.section);
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    QSet<QString> seen;
    const auto add = [&](const QString &name) {
        if (!seen.contains(fold(name)) && hasKey(section, name)) {
            seen.insert(fold(name));
            out << name;
        }
    };
    for (const Entry &e : d->text.entries)
        if (!e.isSection && fold(d->text.sectionOf(e)) == fold(section)) {
            QString name;
            d->text.split(e, &name);
            add(name);
        }
    for (const Edit &e : d->edits)
        if (fold(e.section) == fold(section))
            add(e.key);
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    d->edits.push_back(Edit{section, key, sanitized(value), false});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseKey(const QString &section, const QString &key)
{
    d->edits.push_back(Edit{section, key, QString(), true});
}

bool IniFile::save()
{
    d->saveError.clear();
    // A file whose settings could not be read is never replaced by what little this object holds.
    if (unreadable()) {
        d->saveError = d->readError;
        return false;
    }
    // The writes go into the file as it is now (another screen may have saved since), and only if it still reads
    // whole; every line they do not touch keeps its bytes. The copy read before is let go first.
    d->text = Text();
    Text now;
    bool existed = false;
    if (!load(m_path, &now, &existed, &d->readError)) {
        d->existed = false;
        d->saveError = d->readError;
        return false;
    }
    QByteArray data;
    if (!now.render(d->edits, &data, &d->saveError)) {
        d->text = std::move(now);
        d->existed = existed;
        return false;
    }
    const bool changed = !existed || data != now.data;
    const bool wasCp949 = now.cp949;
    d->text = std::move(now);
    d->existed = existed;
    if (!changed) {
        d->edits.clear();
        return true;
    }
    // The next start reads what is written here: it is never a file that start would refuse.
    if (data.size() > MaxBytes) {
        d->saveError = QStringLiteral("저장하면 파일이 %1바이트가 되어 설정 파일의 한도(1 MiB)를 넘습니다.").arg(data.size());
        return false;
    }
    Text written;
    QString why;
    if (!written.parse(data, &why)) {
        d->saveError = QStringLiteral("저장할 내용을 다시 읽을 수 없습니다. %1").arg(why);
        return false;
    }
    // The result may be taken for the other encoding (the value changed was the one line that told them apart):
    // refused only when a section or key would then read otherwise than in the file's own. ASCII reads the same
    // in both.
    if (written.cp949 != wasCp949) {
        if (const int line = readsOtherwise(written, wasCp949); line > 0) {
            d->saveError = QStringLiteral("저장하면 파일의 인코딩(%1)을 알아볼 수 없게 됩니다. %2번째 줄이 다르게 읽힙니다.")
                               .arg(wasCp949 ? QStringLiteral("CP949") : QStringLiteral("UTF-8"))
                               .arg(line);
            return false;
        }
    }

    // Written through a link to its target (which read as a settings file above); replaced whole, never half, and
    // only once every byte reached the disk: each write, the flush and the sync are checked here, since the
    // flush inside commit() can fail unreported.
    QSaveFile f(m_path);
    const auto failed = [&](int error) {
        d->saveError = writeFailure(error, f.errorString());
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(errno);
    // A new file is readable by its owner only; an existing one keeps its permissions.
    if (!existed && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(errno);
    errno = 0;
    if (f.write(data) != data.size() || !f.flush() || f.error() != QFileDevice::NoError)
        return failed(errno);
    if (::fsync(f.handle()) != 0)
        return failed(errno);
    if (!f.commit()) {
        d->saveError = writeFailure(errno, f.errorString());
        return false;
    }
    d->text = std::move(written);
    d->existed = true;
    d->edits.clear();
    return true;
}
