#include "platform/SheetReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <freexl.h>
#include <zip.h>

namespace {

// ---- .xlsx ------------------------------------------------------------------------------------------------

class ZipArchive {
public:
    explicit ZipArchive(const QString &path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!m_zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            m_error = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
        }
    }
    ~ZipArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool ok() const { return m_zip != nullptr; }
    QString error() const { return m_error; }
    bool has(const QString &name) const
    {
        return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    // The entry's bytes; false (with error()) when missing or unreadable.
    bool read(const QString &name, QByteArray &out)
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            m_error = QStringLiteral("%1 없음").arg(name);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > zip_uint64_t(512) * 1024 * 1024) {
            m_error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
            return false;
        }
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            m_error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
            return false;
        }
        out.resize(qsizetype(st.size));
        zip_int64_t done = 0;
        while (done < zip_int64_t(st.size)) {
            const zip_int64_t n = zip_fread(f, out.data() + done, st.size - zip_uint64_t(done));
            if (n <= 0)
                break;
            done += n;
        }
        const bool complete = done == zip_int64_t(st.size);
        if (!complete)
            m_error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_file_strerror(f)));
        zip_fclose(f);
        return complete;
    }

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};

// "C12" -> row 12, column 3; false when it is not a cell reference.
bool parseRef(QStringView ref, int &row, int &col)
{
    row = col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    return ok && row > 0 && row <= 1048576;
}

// The kind of value a number format shows: a plain number, a date (with or without a time) or a time alone.
enum class NumKind { Number, Date, Time };

NumKind builtinFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumKind::Time;
    return NumKind::Number;
}

NumKind customFormatKind(const QString &code)
{
    // Only the first section counts; quoted text, escaped characters and colours/conditions are not tokens.
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                plain += inner;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            plain += c.toLower();
        }
    }
    if (plain.contains(QLatin1String("general")))
        return NumKind::Number;
    if (plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) || plain.contains(QLatin1Char('e'))
        || plain.contains(QLatin1Char('g')))
        return NumKind::Date;
    if (plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s')))
        return NumKind::Time;
    if (plain.contains(QLatin1Char('m')))
        return NumKind::Date;
    return NumKind::Number;
}

QString attr(const QXmlStreamReader &x, const char *name)
{
    return x.attributes().value(QLatin1String(name)).toString();
}

QString xmlFailure(const QString &part, const QXmlStreamReader &x)
{
    return QStringLiteral("%1: %2 (%3행)").arg(part, x.errorString()).arg(x.lineNumber());
}

class XlsxReader : public SheetReader {
public:
    bool load(const QString &path, QString &error)
    {
        ZipArchive zip(path);
        if (!zip.ok()) {
            error = QStringLiteral("엑셀파일이 아닙니다: %1").arg(zip.error());
            return false;
        }
        QString sheetPart;
        if (!readWorkbook(zip, sheetPart, error) || !readStyles(zip, error) || !readSharedStrings(zip, error))
            return false;
        return readSheet(zip, sheetPart, error);
    }

private:
    bool m_date1904 = false;
    QVector<NumKind> m_styleKinds;  // by cell style index
    QStringList m_shared;

    bool readWorkbook(ZipArchive &zip, QString &sheetPart, QString &error)
    {
        QByteArray data;
        if (!zip.read(QStringLiteral("xl/workbook.xml"), data)) {
            error = zip.error();
            return false;
        }
        QString firstId;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QString v = attr(x, "date1904");
                m_date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (x.name() == QLatin1String("sheet")) {
                ++m_sheetCount;
                if (firstId.isEmpty()) {
                    for (const QXmlStreamAttribute &a : x.attributes())
                        if (a.name() == QLatin1String("id"))
                            firstId = a.value().toString();
                }
            }
        }
        if (x.hasError()) {
            error = xmlFailure(QStringLiteral("xl/workbook.xml"), x);
            return false;
        }
        if (firstId.isEmpty()) {
            error = QStringLiteral("워크시트가 없습니다.");
            return false;
        }
        QByteArray rels;
        if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
            error = zip.error();
            return false;
        }
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship") && attr(r, "Id") == firstId) {
                QString target = attr(r, "Target");
                sheetPart = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            }
        }
        if (sheetPart.isEmpty()) {
            error = QStringLiteral("첫 워크시트를 찾을 수 없습니다.");
            return false;
        }
        return true;
    }

    bool readStyles(ZipArchive &zip, QString &error)
    {
        if (!zip.has(QStringLiteral("xl/styles.xml")))
            return true;
        QByteArray data;
        if (!zip.read(QStringLiteral("xl/styles.xml"), data)) {
            error = zip.error();
            return false;
        }
        QHash<int, NumKind> custom;
        bool inCellXfs = false;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt"))
                    custom.insert(attr(x, "numFmtId").toInt(), customFormatKind(attr(x, "formatCode")));
                else if (x.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    const int id = attr(x, "numFmtId").toInt();
                    m_styleKinds << custom.value(id, builtinFormatKind(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (x.hasError()) {
            error = xmlFailure(QStringLiteral("xl/styles.xml"), x);
            return false;
        }
        return true;
    }

    bool readSharedStrings(ZipArchive &zip, QString &error)
    {
        if (!zip.has(QStringLiteral("xl/sharedStrings.xml")))
            return true;
        QByteArray data;
        if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), data)) {
            error = zip.error();
            return false;
        }
        QXmlStreamReader x(data);
        QString current;
        int phonetic = 0;  // inside <rPh>: reading aids, not part of the text
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si"))
                    current.clear();
                else if (x.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (x.name() == QLatin1String("t") && phonetic == 0)
                    current += x.readElementText();
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si"))
                    m_shared << current;
                else if (x.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        if (x.hasError()) {
            error = xmlFailure(QStringLiteral("xl/sharedStrings.xml"), x);
            return false;
        }
        return true;
    }

    QString numberCell(const QString &v, int style) const
    {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v;
        const NumKind kind = m_styleKinds.value(style, NumKind::Number);
        if (kind == NumKind::Date)
            return serialDateText(d, m_date1904);
        if (kind == NumKind::Time)
            return serialDateText(d, m_date1904, true);
        return numberText(d);
    }

    bool readSheet(ZipArchive &zip, const QString &part, QString &error)
    {
        QByteArray data;
        if (!zip.read(part, data)) {
            error = zip.error();
            return false;
        }
        QXmlStreamReader x(data);
        int row = 0, col = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("dimension")) {
                // "A1:T501" (or "A1" alone): the used range the sheet states.
                const QString ref = attr(x, "ref");
                const QString last = ref.section(QLatin1Char(':'), -1);
                int r = 0, c = 0;
                if (parseRef(last, r, c))
                    extendRange(r, c);
            } else if (x.name() == QLatin1String("row")) {
                const QString r = attr(x, "r");
                row = r.isEmpty() ? row + 1 : r.toInt();
                col = 0;
            } else if (x.name() == QLatin1String("c")) {
                const QString ref = attr(x, "r");
                int r = 0, c = 0;
                if (!ref.isEmpty() && parseRef(ref, r, c)) {
                    row = r;
                    col = c;
                } else {
                    ++col;
                }
                const QString type = attr(x, "t");
                const int style = attr(x, "s").toInt();
                QString value;
                bool hasValue = false;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("v")) {
                        value = x.readElementText();
                        hasValue = true;
                    } else if (x.name() == QLatin1String("is")) {
                        // Inline string: its <t> pieces, phonetic runs left out.
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("t")) {
                                value += x.readElementText();
                            } else if (x.name() == QLatin1String("r")) {
                                while (x.readNextStartElement()) {
                                    if (x.name() == QLatin1String("t"))
                                        value += x.readElementText();
                                    else
                                        x.skipCurrentElement();
                                }
                            } else {
                                x.skipCurrentElement();
                            }
                        }
                        hasValue = true;
                    } else {
                        x.skipCurrentElement();
                    }
                }
                if (!hasValue || row < 1 || col < 1)
                    continue;
                QString text;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    if (!ok || i < 0 || i >= m_shared.size()) {
                        error = QStringLiteral("%1: 공유 문자열 %2 없음").arg(part, value);
                        return false;
                    }
                    text = m_shared.at(i);
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                           || type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("d")) {
                    // ISO 8601 date-time
                    text = value.left(10) == value ? value : value.left(10) + QLatin1Char(' ') + value.mid(11, 8);
                } else {
                    text = numberCell(value, style);
                }
                setCell(row, col, text);
            }
        }
        if (x.hasError()) {
            error = xmlFailure(part, x);
            return false;
        }
        return true;
    }
};

// ---- .xls -------------------------------------------------------------------------------------------------

QString freexlError(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("파일을 열 수 없습니다.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("메모리가 부족합니다.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("통합문서가 없습니다.");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("지원하지 않는 문자 코드입니다.");
    default:
        return QStringLiteral("손상된 엑셀파일입니다. (freexl %1)").arg(rc);
    }
}

class XlsReader : public SheetReader {
public:
    bool load(const QString &path, QString &error)
    {
        const void *h = nullptr;
        int rc = freexl_open(QFile::encodeName(path).constData(), &h);
        if (rc != FREEXL_OK) {
            if (h)
                freexl_close(h);
            error = freexlError(rc);
            return false;
        }
        unsigned int sheets = 0;
        freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
        m_sheetCount = int(sheets);
        unsigned int rows = 0;
        unsigned short cols = 0;
        rc = freexl_select_active_worksheet(h, 0);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(h, &rows, &cols);
        if (rc != FREEXL_OK) {
            freexl_close(h);
            error = freexlError(rc);
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(h, r, c, &v);
                if (rc != FREEXL_OK) {
                    freexl_close(h);
                    error = freexlError(rc);
                    return false;
                }
                QString text;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    continue;
                }
                setCell(int(r) + 1, int(c) + 1, text);
            }
        }
        extendRange(int(rows), int(cols));
        freexl_close(h);
        return true;
    }
};

} // namespace

QString SheetReader::cell(int row, int col) const
{
    if (row < 1 || row > m_rows.size())
        return QString();
    return m_rows.at(row - 1).value(col - 1);
}

void SheetReader::setCell(int row, int col, const QString &text)
{
    if (row > m_rows.size())
        m_rows.resize(row);
    QStringList &cells = m_rows[row - 1];
    while (cells.size() < col)
        cells << QString();
    cells[col - 1] = text;
    extendRange(row, col);
}

void SheetReader::extendRange(int lastRow, int lastColumn)
{
    m_lastRow = std::max(m_lastRow, lastRow);
    m_lastColumn = std::max(m_lastColumn, lastColumn);
}

QString SheetReader::numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString SheetReader::serialDateText(double serial, bool date1904, bool timeOnly)
{
    // Whole seconds, rounded: stored times are fractions of a day and rarely exact.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    qint64 secs = seconds % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                             .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(secs % 60, 2, 10, QLatin1Char('0'));
    if (timeOnly)
        return time;
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QString date = base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return secs == 0 ? date : date + QLatin1Char(' ') + time;
}

std::unique_ptr<SheetReader> SheetReader::open(const QString &path, QString *error)
{
    QString why;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("파일을 열 수 없습니다: %1").arg(f.errorString());
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK\x03\x04")) {
        auto r = std::make_unique<XlsxReader>();
        if (r->load(path, why))
            return r;
    } else if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        auto r = std::make_unique<XlsReader>();
        if (r->load(path, why))
            return r;
    } else {
        why = QStringLiteral("엑셀파일이 아닙니다.");
    }
    if (error)
        *error = why;
    return nullptr;
}
