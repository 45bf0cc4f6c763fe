#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <vector>

namespace {
constexpr qint64 MaxBytes = IniFile::MaxBytes;
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Names match without case for ASCII letters only.
QString fold(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

QString indexKey(const QString &section, const QString &key) { return fold(section) + QChar(0) + fold(key); }

bool isAscii(const QByteArray &b)
{
    for (char c : b)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Every line keeps its bytes until a write changes that very line.
struct Line {
    enum Kind { Other, Section, Key };
    QByteArray raw;  // the line's bytes without its end (and without the byte-order mark of the first line)
    QByteArray end;  // "\n", "\r\n", or "" for a last line without end
    QString text;    // the decoded line
    Kind kind = Other;
    QString name;     // Section: its name; Key: the key's name
    QString value;    // Key: its value
    QString section;  // Key: the section it belongs to
};

// A line of a settings file: blank, a comment (; or #), [section], or name=value. Anything else is refused.
bool parseLine(Line &l, const QString &section, QString *why)
{
    const QString t = trimBlanks(l.text);
    l.kind = Line::Other;
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return true;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) {
            *why = QStringLiteral("섹션 이름을 닫는 ]가 없습니다.");
            return false;
        }
        l.kind = Line::Section;
        l.name = trimBlanks(QStringView(t).mid(1, close - 1));
        return true;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) {
        *why = QStringLiteral("\"이름=값\", [섹션] 또는 주석(;)이 아닙니다.");
        return false;
    }
    const QString key = trimBlanks(QStringView(t).left(eq));
    if (key.isEmpty()) {
        *why = QStringLiteral("= 앞에 이름이 없습니다.");
        return false;
    }
    l.kind = Line::Key;
    l.name = key;
    l.value = trimBlanks(QStringView(t).mid(eq + 1));
    l.section = section;
    return true;
}

struct Text {
    bool bom = false;
    bool cp949 = false;
    QByteArray newline = "\n";
    std::vector<Line> lines;
    QHash<QString, size_t> index;  // section and key -> the line holding its value (the last one)
    QStringList sections;

    bool parse(const QByteArray &data, QString *error)
    {
        if (const qsizetype nul = data.indexOf('\0'); nul >= 0) {
            *error = QStringLiteral("%1번째 줄: NUL 바이트(0x00)가 있습니다.").arg(data.left(nul).count('\n') + 1);
            return false;
        }
        bom = data.startsWith(Bom);
        const QByteArray body = bom ? data.mid(Bom.size()) : data;
        qsizetype from = 0;
        while (from < body.size()) {
            const qsizetype nl = body.indexOf('\n', from);
            Line l;
            if (nl < 0) {
                l.raw = body.mid(from);
                from = body.size();
            } else {
                l.raw = body.mid(from, nl - from);
                l.end = "\n";
                from = nl + 1;
            }
            if (l.raw.endsWith('\r')) {
                l.raw.chop(1);
                l.end.prepend('\r');
            }
            lines.push_back(std::move(l));
        }
        // The file's encoding is what most of its non-ASCII lines are; each line is decoded on its own, so a
        // stray byte costs its line and no other.
        int utf8 = 0, other = 0;
        for (const Line &l : lines)
            if (!isAscii(l.raw))
                ++(TextCodec::isValidUtf8(l.raw) ? utf8 : other);
        cp949 = other > utf8;
        for (const Line &l : lines)
            if (!l.end.isEmpty()) {
                newline = l.end;
                break;
            }
        QString section;
        for (size_t i = 0; i < lines.size(); ++i) {
            Line &l = lines[i];
            l.text = decode(l.raw);
            QString why;
            if (!parseLine(l, section, &why)) {
                *error = QStringLiteral("%1번째 줄: %2").arg(i + 1).arg(why);
                return false;
            }
            if (l.kind == Line::Section)
                section = l.name;
        }
        reindex();
        return true;
    }

    QString decode(const QByteArray &raw) const
    {
        QString t;
        const bool utf8 = TextCodec::isValidUtf8(raw);
        if (cp949 && TextCodec::decodeCp949(raw, &t))
            return t;
        if (utf8)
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

    void reindex()
    {
        index.clear();
        sections.clear();
        QSet<QString> seen;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if (l.kind == Line::Key)
                index.insert(indexKey(l.section, l.name), i);
            if (l.kind == Line::Section && !seen.contains(fold(l.name))) {
                seen.insert(fold(l.name));
                sections << l.name;
            }
        }
    }

    const Line *find(const QString &section, const QString &key) const
    {
        const auto it = index.constFind(indexKey(section, key));
        return it == index.cend() ? nullptr : &lines[*it];
    }

    QByteArray bytes() const
    {
        QByteArray out = bom ? Bom : QByteArray();
        for (const Line &l : lines)
            out += l.raw + l.end;
        return out;
    }

    Line makeLine(const QString &text, Line::Kind kind, bool *ok) const
    {
        Line l;
        l.text = text;
        l.kind = kind;
        l.end = newline;
        *ok = encode(text, &l.raw) && *ok;
        return l;
    }

    // Inserts after line `after` (-1: at the end), giving a last line without end one first.
    void insertAfter(qsizetype after, Line l)
    {
        const size_t at = after < 0 ? lines.size() : size_t(after) + 1;
        if (at > 0 && lines[at - 1].end.isEmpty())
            lines[at - 1].end = newline;
        lines.insert(lines.begin() + qsizetype(at), std::move(l));
    }

    // Sets one key: its line is rewritten (the text before the value kept), or a line is added to its section, or
    // the section is added at the end. False when the text has no form in the file's encoding.
    bool set(const QString &section, const QString &key, QString value)
    {
        for (QChar &c : value)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull())
                c = QLatin1Char(' ');
        bool ok = true;
        if (const auto it = index.constFind(indexKey(section, key)); it != index.cend()) {
            Line &l = lines[*it];
            qsizetype start = l.text.indexOf(QLatin1Char('=')) + 1;
            while (start < l.text.size() && isBlank(l.text.at(start)))
                ++start;
            l.text = l.text.left(start) + value;
            l.value = trimBlanks(value);
            ok = encode(l.text, &l.raw);
            return ok;
        }
        Line kv = makeLine(key + QLatin1Char('=') + value, Line::Key, &ok);
        kv.name = key;
        kv.value = trimBlanks(value);
        kv.section = section;
        qsizetype last = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if ((l.kind == Line::Key && fold(l.section) == fold(section))
                || (l.kind == Line::Section && fold(l.name) == fold(section)))
                last = qsizetype(i);
        }
        if (last < 0 && section.isEmpty()) {
            lines.insert(lines.begin(), std::move(kv));  // a key before the first section
            reindex();
            return ok;
        }
        if (last < 0) {
            if (!lines.empty() && !trimBlanks(lines.back().text).isEmpty())
                insertAfter(-1, makeLine(QString(), Line::Other, &ok));
            Line head = makeLine(QLatin1Char('[') + section + QLatin1Char(']'), Line::Section, &ok);
            head.name = section;
            insertAfter(-1, std::move(head));
            last = qsizetype(lines.size()) - 1;
        }
        insertAfter(last, std::move(kv));
        reindex();
        return ok;
    }

    void erase(const QString &section, const QString &key)
    {
        const QString k = indexKey(section, key);
        std::erase_if(lines, [&](const Line &l) { return l.kind == Line::Key && indexKey(l.section, l.name) == k; });
        reindex();
    }
};

struct Edit {
    QString section, key, value;
    bool erase = false;
};
}

struct IniFile::Impl {
    Text text;
    QByteArray raw;  // the file as read
    bool existed = false;
    QString readError;  // set when the path exists but could not be read whole
    std::vector<Edit> edits;  // the writes since the file was read, applied again to the file as it is at save

    void load(const QString &path)
    {
        const QFileInfo info(path);
        if (info.isSymLink() && !info.exists()) {
            readError = QStringLiteral("링크가 가리키는 파일(%1)이 없습니다.").arg(info.symLinkTarget());
            return;
        }
        if (!info.exists())
            return;
        if (info.isDir()) {
            readError = QStringLiteral("같은 이름의 폴더가 있습니다.");
            return;
        }
        if (!info.isFile()) {
            readError = QStringLiteral("일반 파일이 아닙니다.");
            return;
        }
        if (info.size() > MaxBytes) {
            readError = QStringLiteral("파일이 %1바이트로, 설정 파일의 한도(1 MiB)보다 큽니다.").arg(info.size());
            return;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            readError = f.error() == QFileDevice::PermissionsError ? QStringLiteral("읽기 권한이 없습니다.")
                                                                   : f.errorString();
            return;
        }
        raw = f.read(MaxBytes + 1);
        if (f.error() != QFileDevice::NoError) {
            readError = f.errorString();
            return;
        }
        if (raw.size() > MaxBytes) {
            readError = QStringLiteral("파일이 설정 파일의 한도(1 MiB)보다 큽니다.");
            return;
        }
        if (!text.parse(raw, &readError))
            return;
        existed = true;
    }
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    d->load(path);
    if (!d->readError.isEmpty())
        d->text = Text();  // nothing of a file read in part is used
}

IniFile::~IniFile() = default;

bool IniFile::exists() const { return d->existed; }
bool IniFile::unreadable() const { return !d->readError.isEmpty(); }
QString IniFile::readError() const { return d->readError; }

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
    const Line *l = d->text.find(section, key);
    return l ? l->value : def;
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

bool IniFile::hasKey(const QString &section, const QString &key) const { return d->text.find(section, key); }

QStringList IniFile::sections() const { return d->text.sections; }

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    QSet<QString> seen;
    for (const Line &l : d->text.lines)
        if (l.kind == Line::Key && fold(l.section) == fold(section) && !seen.contains(fold(l.name))) {
            seen.insert(fold(l.name));
            out << l.name;
        }
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    d->edits.push_back(Edit{section, key, value, false});
    d->text.set(section, key, value);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseKey(const QString &section, const QString &key)
{
    d->edits.push_back(Edit{section, key, QString(), true});
    d->text.erase(section, key);
}

bool IniFile::save()
{
    // A file whose settings could not be read is never replaced by what little this object holds.
    if (unreadable())
        return false;
    // The writes go into the file as it is now (another screen may have saved since), and only if it still reads
    // whole; every line they do not touch keeps its bytes.
    Impl now;
    now.load(m_path);
    if (!now.readError.isEmpty()) {
        d->readError = now.readError;
        d->text = Text();
        return false;
    }
    bool ok = true;
    for (const Edit &e : d->edits) {
        if (e.erase)
            now.text.erase(e.section, e.key);
        else
            ok = now.text.set(e.section, e.key, e.value) && ok;
    }
    if (!ok)
        return false;  // a character the file's encoding (CP949) has no form for
    const QByteArray data = now.text.bytes();
    if (!now.existed || data != now.raw) {
        // Written through a link to its target (which read as a settings file above); replaced whole, never half.
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // A new file is readable by its owner only; an existing one keeps its permissions.
        if (!now.existed && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        if (f.write(data) != data.size() || !f.commit())
            return false;
    }
    now.raw = data;
    now.existed = true;
    d->text = std::move(now.text);
    d->raw = data;
    d->existed = true;
    d->edits.clear();
    return true;
}
