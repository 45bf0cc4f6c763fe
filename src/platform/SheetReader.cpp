#include "platform/SheetReader.h"
#include "platform/Database.h"
#include "platform/FormatRule.h"
#include "platform/XlsPipe.h"
#include "platform/XmlGuard.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <tuple>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/resource.h>
#include <zip.h>

namespace {

QString g_xlsHelper;

SheetFailure refusal(SheetFailure::Kind kind, const QString &detail = {})
{
    SheetFailure f;
    f.kind = kind;
    switch (kind) {
    case SheetFailure::None:
        break;
    case SheetFailure::CannotOpen:
        f.message = QStringLiteral("파일을 열 수 없습니다.");
        f.detail = QStringLiteral("파일이 없거나 읽을 권한이 없습니다.");
        break;
    case SheetFailure::NotASpreadsheet:
        f.message = QStringLiteral("엑셀파일이 아닙니다.");
        f.detail = QStringLiteral("엑셀 통합문서(.xlsx 또는 .xls)를 골라 주십시오.");
        break;
    case SheetFailure::Damaged:
        f.message = QStringLiteral("엑셀파일이 손상되어 읽을 수 없습니다.");
        f.detail = QStringLiteral("엑셀에서 다시 저장한 뒤 열어 주십시오.");
        break;
    case SheetFailure::TooLarge:
        f.message = QStringLiteral("엑셀파일이 너무 커서 읽을 수 없습니다.");
        break;
    case SheetFailure::Password:
        f.message = QStringLiteral("암호로 보호된 엑셀파일입니다.");
        f.detail = QStringLiteral("암호를 풀어 저장한 뒤 다시 열어 주십시오.");
        break;
    case SheetFailure::NoReader:
        f.message = QStringLiteral("excel이 설치되어 있지 않습니다!!!");
        f.detail = QStringLiteral("엑셀파일(.xls)을 읽는 프로그램 kalvor-xlsread가 없습니다.");
        break;
    case SheetFailure::Formula:
        f.message = QStringLiteral("엑셀파일의 수식 결과를 읽을 수 없습니다.");
        f.detail = QStringLiteral("엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.");
        break;
    case SheetFailure::DatabaseFile:
        f.message = Db::databaseFileText(&f.detail);
        break;
    }
    if (!detail.isEmpty())
        f.detail = detail;
    return f;
}

// A formula saved without computing it (a workbook or a formula marked to be computed when opened), or saved with
// no result at all: the same words for an .xlsx and an .xls.
SheetFailure formulaUncomputed(const QString &cell)
{
    return refusal(SheetFailure::Formula,
                   QStringLiteral("%1 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.").arg(cell));
}

SheetFailure formulaWithoutResult(const QString &cell)
{
    return refusal(SheetFailure::Formula,
                   QStringLiteral("%1 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.").arg(cell));
}

SheetFailure tooLarge(const SheetLimits &limits)
{
    return refusal(SheetFailure::TooLarge, QStringLiteral("한 파일에서 읽을 수 있는 양은 %1MB입니다.")
                                               .arg(QString::number(double(limits.maxBytes) / 1048576.0, 'g', 4)));
}

SheetFailure damagedAt(const QString &part, qint64 line, const QString &what = {})
{
    QString where = line > 0 ? QStringLiteral("%1 %2행").arg(part).arg(line) : part;
    return refusal(SheetFailure::Damaged, what.isEmpty() ? QStringLiteral("(%1)").arg(where)
                                                         : QStringLiteral("%1 (%2)").arg(what, where));
}

// ---- .xlsx: parts streamed out of the archive ----------------------------------------------------------------

// One part of the archive as a stream, counted against what the file may bring in and watched by XmlGuard.
class PartStream : public QIODevice {
public:
    PartStream(zip_file_t *file, qint64 &left) : m_file(file), m_left(left) { open(ReadOnly | Unbuffered); }
    ~PartStream() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end; }

    SheetFailure::Kind fault = SheetFailure::None;
    QString faultText;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_end)
            return 0;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min<qint64>(maxSize, 1 << 16)));
        if (n <= 0) {
            if (n < 0) {
                fault = SheetFailure::Damaged;
                faultText = QStringLiteral("압축을 풀 수 없는 부분");
            }
            m_end = true;
            return 0;
        }
        m_left -= n;
        if (m_left < 0) {
            fault = SheetFailure::TooLarge;
            m_end = true;
            return 0;
        }
        if (!m_guard.feed(data, n)) {
            fault = SheetFailure::Damaged;
            faultText = m_guard.problem();
            m_end = true;
            return 0;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 &m_left;
    XmlGuard m_guard;
    bool m_end = false;
};

// "C12" -> row 12, column 3; false when it is not a cell reference within a sheet's bounds.
bool parseRef(QStringView ref, int &row, int &col)
{
    row = col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > SheetReader::MaxColumns || col < 1)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    return ok && row > 0 && row <= SheetReader::MaxRows;
}

// A number's text as a cell of that kind shows it.
QString kindText(SheetReader::Kind kind, double value, bool date1904)
{
    switch (kind) {
    case SheetReader::Kind::Date:
        return SheetReader::serialDateText(value, date1904);
    case SheetReader::Kind::Time:
        return SheetReader::serialDateText(value, date1904, true);
    case SheetReader::Kind::Elapsed:
        return SheetReader::elapsedText(value);
    case SheetReader::Kind::Boolean:
        // As a boolean cell reads.
        return value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return SheetReader::numberText(value);
    }
}

QString attr(const QXmlStreamReader &x, const char *name)
{
    return x.attributes().value(QLatin1String(name)).toString();
}

// More parts than a workbook has.
constexpr int MaxParts = 10000;

// Whether an .xlsx formula is empty texts alone, joined by & or in parentheses: "", ""&"". Its value is the empty
// text whatever wrote it.
bool onlyEmptyTexts(QStringView f)
{
    bool operand = true;  // an operand is next
    int depth = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c.isSpace())
            continue;
        if (operand && c == QLatin1Char('(')) {
            ++depth;
        } else if (operand && c == QLatin1Char('"') && i + 1 < f.size() && f[i + 1] == QLatin1Char('"')
                   && (i + 2 == f.size() || f[i + 2] != QLatin1Char('"'))) {
            ++i;
            operand = false;
        } else if (!operand && c == QLatin1Char(')') && depth > 0) {
            --depth;
        } else if (!operand && c == QLatin1Char('&')) {
            operand = true;
        } else {
            return false;
        }
    }
    return !operand && depth == 0;
}

// Whether a cell's saved value is the number 0.
bool savedZero(const QString &type, const QString &value)
{
    bool ok = false;
    return (type.isEmpty() || type == QLatin1String("n")) && value.toDouble(&ok) == 0 && ok;
}

// Whether a formula's saved result is one a writer that computes nothing does not save: neither an empty text nor 0.
bool carriesResult(const QString &type, const QString &value) { return !value.isEmpty() && !savedZero(type, value); }

// Whether the archive's end record (any that a zip reader may take) lists more than MaxParts parts. A zip reader
// takes in every listed part before a single one is read.
bool tooManyParts(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = std::min<qint64>(f.size(), 22 + 65535);
    f.seek(f.size() - tail);
    const QByteArray end = f.read(tail);
    for (qsizetype at = end.indexOf("PK\x05\x06"); at >= 0 && at + 22 <= end.size();
         at = end.indexOf("PK\x05\x06", at + 1)) {
        const auto u16 = [&](qsizetype i) { return int(uchar(end[at + i])) | int(uchar(end[at + i + 1])) << 8; };
        if (u16(8) > MaxParts || u16(10) > MaxParts)
            return true;
    }
    return false;
}

// Longest text one cell or shared string may hold (a spreadsheet program allows 32,767 characters).
constexpr qsizetype MaxCellText = 1 << 20;

class XlsxSheetReader : public SheetReader {
public:
    bool load(const QString &path, const SheetLimits &limits, SheetFailure &fail)
    {
        m_left = limits.maxBytes;
        if (tooManyParts(path)) {
            fail = refusal(SheetFailure::Damaged,
                           QStringLiteral("파일 안에 든 항목(압축된 파일)이 %1개를 넘습니다.").arg(MaxParts));
            return false;
        }
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!m_zip) {
            fail = err == ZIP_ER_OPEN || err == ZIP_ER_READ || err == ZIP_ER_SEEK
                       ? refusal(SheetFailure::CannotOpen)
                       : err == ZIP_ER_MEMORY ? tooLarge(limits) : damagedAt(QStringLiteral("zip"), 0);
            return false;
        }
        if (zip_name_locate(m_zip, "xl/workbook.xml", ZIP_FL_NOCASE) < 0) {
            fail = refusal(SheetFailure::NotASpreadsheet);
            return false;
        }
        QString sheetPart;
        const bool ok = readWorkbook(sheetPart) && readStyles() && readSharedStrings() && readSheet(sheetPart);
        if (!ok)
            fail = m_fault.kind == SheetFailure::TooLarge ? tooLarge(limits) : m_fault;
        return ok;
    }
    ~XlsxSheetReader() override
    {
        if (m_zip)
            zip_discard(m_zip);
    }

private:
    zip_t *m_zip = nullptr;
    qint64 m_left = 0;
    SheetFailure m_fault;
    bool m_uncomputed = false;  // the workbook asks for its formulas to be computed when it is opened
    QStringList m_otherSheets;  // the parts of the other worksheets
    std::vector<FormatRule> m_rules;  // each number format read once
    std::deque<quint32> m_styleRules;  // by cell style index: its format's rule (grown by blocks)

    // The part as a stream; nullptr when it is missing (with `required`, a fault) or cannot be opened.
    std::unique_ptr<PartStream> part(const QString &name, bool required = true)
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (required)
                m_fault = damagedAt(name, 0, QStringLiteral("없는 부분"));
            return nullptr;
        }
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            const int code = zip_error_code_zip(zip_get_error(m_zip));
            m_fault = code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP
                          ? refusal(SheetFailure::Password)
                          : damagedAt(name, 0, QStringLiteral("열 수 없는 부분"));
            return nullptr;
        }
        return std::make_unique<PartStream>(f, m_left);
    }

    // After a part is read: its stream's fault first (the XML reader only saw the text end early), then the XML.
    bool partRead(const QString &name, const PartStream &s, const QXmlStreamReader &x)
    {
        if (s.fault != SheetFailure::None) {
            m_fault = s.fault == SheetFailure::TooLarge ? refusal(SheetFailure::TooLarge)
                                                        : damagedAt(name, x.lineNumber(), s.faultText);
            return false;
        }
        if (x.hasError()) {
            m_fault = damagedAt(name, x.lineNumber(), QStringLiteral("XML 오류"));
            return false;
        }
        return true;
    }
    bool fault(const QString &name, const QXmlStreamReader &x, const QString &what)
    {
        m_fault = damagedAt(name, x.lineNumber(), what);
        return false;
    }

    bool readWorkbook(QString &sheetPart)
    {
        const QString name = QStringLiteral("xl/workbook.xml");
        auto s = part(name);
        if (!s)
            return false;
        QString firstId;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QString v = attr(x, "date1904");
                m_date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (x.name() == QLatin1String("calcPr")) {
                // Saved by a program that left the formulas for the next one to compute (libxlsxwriter writes 0 as
                // every result it is not given): a spreadsheet program may show other results than the ones saved.
                const QString v = attr(x, "fullCalcOnLoad");
                m_uncomputed = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (x.name() == QLatin1String("sheet")) {
                ++m_sheetCount;
                if (firstId.isEmpty()) {
                    for (const QXmlStreamAttribute &a : x.attributes())
                        if (a.name() == QLatin1String("id"))
                            firstId = a.value().toString();
                }
            }
        }
        if (!partRead(name, *s, x))
            return false;
        if (firstId.isEmpty()) {
            m_fault = refusal(SheetFailure::NotASpreadsheet, QStringLiteral("통합문서에 워크시트가 없습니다."));
            return false;
        }
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        auto rels = part(relsName);
        if (!rels)
            return false;
        QXmlStreamReader r(rels.get());
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
                continue;
            const QString target = attr(r, "Target");
            const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            if (attr(r, "Id") == firstId)
                sheetPart = path;
            else if (attr(r, "Type").endsWith(QLatin1String("/worksheet")) && m_otherSheets.size() < 256)
                m_otherSheets.append(path);
        }
        if (!partRead(relsName, *rels, r))
            return false;
        if (sheetPart.isEmpty()) {
            m_fault = damagedAt(relsName, 0, QStringLiteral("첫 워크시트를 찾을 수 없습니다."));
            return false;
        }
        return true;
    }

    bool readStyles()
    {
        const QString name = QStringLiteral("xl/styles.xml");
        auto s = part(name, false);
        if (!s)
            return m_fault.kind == SheetFailure::None;
        // Each distinct code is read once into one rule, however many styles or ids share it; every id without a
        // code (built-in, or named by no format) shares the one rule of its kind. What is kept by id is bounded by
        // the formats the file gives.
        QHash<int, QString> codes;
        QHash<int, quint32> ruleOf;  // format id with a code -> its rule, once a style refers to it
        QHash<QString, quint32> byCode;
        constexpr quint32 NoRule = ~0u;
        quint32 byKind[8] = {NoRule, NoRule, NoRule, NoRule, NoRule, NoRule, NoRule, NoRule};  // ids without a code
        const auto ruleFor = [&](int id) {
            if (const auto known = ruleOf.constFind(id); known != ruleOf.constEnd())
                return *known;
            const QString code = codes.value(id);
            if (code.isEmpty()) {
                const FormatRule rule = FormatRule::of(id, code);
                quint32 &at = byKind[size_t(rule.kindFor(0))];
                if (at == NoRule) {
                    m_rules.push_back(rule);
                    at = quint32(m_rules.size() - 1);
                }
                return at;
            }
            auto at = byCode.constFind(code);
            if (at == byCode.constEnd()) {
                m_rules.push_back(FormatRule::of(id, code));
                at = byCode.insert(code, quint32(m_rules.size() - 1));
            }
            ruleOf.insert(id, *at);
            return *at;
        };
        bool inCellXfs = false;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    const int id = attr(x, "numFmtId").toInt();
                    codes.insert(id, attr(x, "formatCode"));
                    ruleOf.remove(id);
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    m_styleRules.push_back(ruleFor(attr(x, "numFmtId").toInt()));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        return partRead(name, *s, x);
    }

    bool readSharedStrings()
    {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        auto s = part(name, false);
        if (!s)
            return m_fault.kind == SheetFailure::None;
        QXmlStreamReader x(s.get());
        QString current;
        int phonetic = 0;  // inside <rPh>: reading aids, not part of the text
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si"))
                    current.clear();
                else if (x.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (x.name() == QLatin1String("t") && phonetic == 0) {
                    current += x.readElementText();
                    if (current.size() > MaxCellText)
                        return fault(name, x, QStringLiteral("글자가 너무 많은 문자열"));
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si"))
                    addSharedString(current);
                else if (x.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        return partRead(name, *s, x);
    }

    // The inline string of <is>: its <t> pieces, phonetic runs left out.
    bool readInline(QXmlStreamReader &x, QString &value)
    {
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
            if (value.size() > MaxCellText)
                return false;
        }
        return true;
    }

    bool readSheet(const QString &name)
    {
        auto s = part(name);
        if (!s)
            return false;
        QXmlStreamReader x(s.get());
        int row = 0, col = 0;
        QSet<QString> emptyTextsShared;  // shared formulas (by si) of empty texts alone
        bool results = false;             // a formula saved with a result other than an empty text or 0
        int emptyRow = 0, emptyCol = 0;   // the first other formula saved with an empty text
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("dimension")) {
                // "A1:T501" (or "A1" alone): the used range the sheet states.
                const QString last = attr(x, "ref").section(QLatin1Char(':'), -1);
                int r = 0, c = 0;
                if (parseRef(last, r, c))
                    extendRange(r, c);
            } else if (x.name() == QLatin1String("row")) {
                const QString r = x.attributes().value(QLatin1String("r")).toString();
                bool ok = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&ok);
                if (!ok || row < 1 || row > MaxRows)
                    return fault(name, x, QStringLiteral("행 번호 %1").arg(r.isEmpty() ? QString::number(row) : r.left(20)));
                col = 0;
            } else if (x.name() == QLatin1String("c")) {
                const QXmlStreamAttributes a = x.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                int r = 0, c = 0;
                if (!ref.isEmpty() && parseRef(ref, r, c)) {
                    row = r;
                    col = c;
                } else if (++col > MaxColumns) {
                    return fault(name, x, QStringLiteral("열 번호 %1").arg(col));
                }
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                QString value;
                bool hasValue = false;
                bool formula = false;
                bool emptyTexts = false;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("f") && !m_uncomputed) {
                        formula = true;
                        x.skipCurrentElement();
                    } else if (x.name() == QLatin1String("f")) {
                        // In a workbook marked to be computed when opened: whether it is ="".
                        formula = true;
                        const bool shared = attr(x, "t") == QLatin1String("shared");
                        const QString si = attr(x, "si");
                        const QString text = x.readElementText(QXmlStreamReader::SkipChildElements);
                        emptyTexts = shared && text.isEmpty() ? emptyTextsShared.contains(si) : onlyEmptyTexts(text);
                        if (shared && emptyTexts && !text.isEmpty())
                            emptyTextsShared.insert(si);
                    } else if (x.name() == QLatin1String("v")) {
                        value = x.readElementText();
                        hasValue = true;
                    } else if (x.name() == QLatin1String("is")) {
                        if (!readInline(x, value))
                            return fault(name, x, QStringLiteral("글자가 너무 많은 셀"));
                        hasValue = true;
                    } else {
                        x.skipCurrentElement();
                    }
                }
                if (x.hasError())
                    continue;
                // No result (only a text result may be empty), or the number 0: what a program writes for a formula
                // it did not compute.
                const bool missing = !hasValue || (value.isEmpty() && type != QLatin1String("str"));
                const bool zero = formula && hasValue && savedZero(type, value);
                // A workbook marked to be computed when it is opened: its saved results are read, but for a missing
                // one or 0, what a library that writes formulas without computing them saves. An empty text is read
                // where other formulas carry results (a workbook computed, then marked); ="" always is.
                results = results || (formula && carriesResult(type, value));
                if (formula && m_uncomputed && !missing && value.isEmpty() && !emptyTexts && emptyRow == 0
                    && row >= 1 && col >= 1) {
                    emptyRow = row;
                    emptyCol = col;
                }
                if (formula && m_uncomputed && (missing || zero) && row >= 1 && col >= 1) {
                    m_fault = formulaUncomputed(cellName(row, col));
                    return false;
                }
                if (formula && missing && row >= 1 && col >= 1) {
                    m_fault = formulaWithoutResult(cellName(row, col));
                    return false;
                }
                if (!hasValue || row < 1 || col < 1)
                    continue;
                // What the cell's style shows the number as: its format's rule, read once.
                static const FormatRule general;
                const FormatRule &rule = style >= 0 && size_t(style) < m_styleRules.size()
                                             ? m_rules[m_styleRules[size_t(style)]]
                                             : general;
                const auto number = [&] {
                    bool ok = false;
                    const double v = value.toDouble(&ok);
                    return ok ? v : 0;
                };
                // A formula's 0 shown as FALSE is a computed boolean (LibreOffice saves =J3>10 so under its boolean
                // format), not a result left uncomputed.
                if (zero && rule.kindFor(0) != Kind::Boolean)
                    markCell(row, col, Mark::ZeroFormula);
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const uint i = value.toUInt(&ok);
                    if (!ok || i >= sharedCount())
                        return fault(name, x, QStringLiteral("없는 공유 문자열 %1").arg(value.left(20)));
                    addShared(row, col, i);
                } else if (type == QLatin1String("b")) {
                    addText(row, col, value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                           || type == QLatin1String("e")) {
                    addText(row, col, value);
                } else if (type == QLatin1String("d")) {
                    // ISO 8601 date-time
                    addText(row, col,
                            value.left(10) == value ? value
                                                    : value.left(10) + QLatin1Char(' ') + value.mid(11, 8));
                } else {
                    addNumber(row, col, rule, number(), value.toUtf8());
                }
            }
        }
        if (!partRead(name, *s, x))
            return false;
        if (emptyRow > 0 && !results && !otherSheetsCarryResults()) {
            m_fault = formulaUncomputed(cellName(emptyRow, emptyCol));
            return false;
        }
        finish();
        return true;
    }

    // Whether a formula of another worksheet was saved with a result other than an empty text or 0. A sheet that
    // cannot be read shows none.
    bool otherSheetsCarryResults()
    {
        for (const QString &name : std::as_const(m_otherSheets)) {
            auto s = part(name, false);
            if (!s)
                continue;
            QXmlStreamReader x(s.get());
            while (!x.atEnd()) {
                x.readNext();
                if (!x.isStartElement() || x.name() != QLatin1String("c"))
                    continue;
                const QString type = attr(x, "t");
                bool formula = false;
                QString value;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("f")) {
                        formula = true;
                        x.skipCurrentElement();
                    } else if (x.name() == QLatin1String("v")) {
                        value = x.readElementText();
                    } else {
                        x.skipCurrentElement();
                    }
                }
                if (formula && carriesResult(type, value))
                    return true;
            }
        }
        return false;
    }
};

// ---- .xls: the helper program ----------------------------------------------------------------------------------

class XlsSheetReader : public SheetReader {
public:
    bool load(const QString &path, const SheetLimits &limits, SheetFailure &fail)
    {
        m_limits = limits;
        const QString helper = xlsHelper();
        if (!QFileInfo(helper).isExecutable()) {
            fail = refusal(SheetFailure::NoReader);
            return false;
        }
        QProcess p;
        p.setProgram(helper);
        p.setArguments({path});
        p.setStandardInputFile(QProcess::nullDevice());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 memory = limits.xlsMemoryBytes;
        const int seconds = std::max(1, limits.xlsTimeoutMs / 1000 + 1);
        p.setChildProcessModifier([memory, seconds] {
            // Runs in the helper before it starts: no core file, bounded processor time and memory.
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            struct rlimit cpu = {rlim_t(seconds), rlim_t(seconds)};
            setrlimit(RLIMIT_CPU, &cpu);
            if (memory > 0) {
                struct rlimit as = {rlim_t(memory), rlim_t(memory)};
                setrlimit(RLIMIT_AS, &as);
            }
        });
        QDeadlineTimer deadline(limits.xlsTimeoutMs);
        p.start(QIODevice::ReadOnly);
        if (!p.waitForStarted(std::max(1, int(deadline.remainingTime())))) {
            fail = refusal(SheetFailure::NoReader);
            return false;
        }
        QByteArray buf;
        qint64 taken = 0;
        bool done = false;
        qint64 ownNs = 0;  // the station's own part: keeping the cells the helper wrote
        QElapsedTimer own;
        while (!done) {
            if (p.bytesAvailable() == 0) {
                wait(p, deadline, false);
                if (p.bytesAvailable() == 0) {
                    if (deadline.hasExpired()) {
                        stop(p);
                        fail = timeUp(ownNs / 1000000);
                        return false;
                    }
                    if (p.state() == QProcess::NotRunning)
                        break;  // the helper ended
                    continue;
                }
            }
            const QByteArray chunk = p.read(1 << 16);
            taken += chunk.size();
            if (taken > limits.maxBytes) {
                stop(p);
                fail = tooLarge(limits);
                return false;
            }
            buf += chunk;
            own.start();
            const int r = consume(buf, fail);
            ownNs += own.nsecsElapsed();
            if (r < 0) {
                stop(p);
                return false;
            }
            done = r > 0;
        }
        if (!done) {
            // Ended without its last record: it failed or was stopped by a bound.
            wait(p, deadline, true);
            stop(p);
            fail = refusal(SheetFailure::Damaged, QStringLiteral("엑셀에서 다시 저장한 뒤 열어 주십시오. (xls 읽기 중단)"));
            return false;
        }
        wait(p, deadline, true);
        stop(p);
        finish();
        return true;
    }

private:
    bool m_started = false;
    SheetLimits m_limits;
    QHash<quint16, FormatRule> m_formatRules;  // by format id, for the codes the workbook gives

    // The time bound passed: the helper took the time, or the station keeping what it wrote (ownMs of it), which
    // is named.
    SheetFailure timeUp(qint64 ownMs) const
    {
        QString detail = QStringLiteral("%1초 안에 다 읽지 못했습니다.").arg(m_limits.xlsTimeoutMs / 1000);
        if (ownMs * 2 > m_limits.xlsTimeoutMs)
            detail += QStringLiteral(" (읽은 셀을 저장하는 데 %1초)").arg(QString::number(ownMs / 1000.0, 'f', 1));
        return refusal(SheetFailure::Damaged, detail);
    }

    // Waits until the helper has written something (forEnd: until it has ended) or the deadline has passed. The
    // event loop runs meanwhile, without the operator's input, so that the screen keeps painting; without an
    // application object the wait blocks.
    static void wait(QProcess &p, const QDeadlineTimer &deadline, bool forEnd)
    {
        const auto ready = [&] { return p.state() == QProcess::NotRunning || (!forEnd && p.bytesAvailable() > 0); };
        if (ready() || deadline.hasExpired())
            return;
        const int ms = std::max(1, int(std::min<qint64>(deadline.remainingTime(), 1 << 30)));
        if (!QCoreApplication::instance()) {
            if (forEnd)
                p.waitForFinished(ms);
            else
                p.waitForReadyRead(ms);
            return;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        if (!forEnd)
            QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        timer.start(ms);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

    template <typename T>
    static T take(const char *&at)
    {
        T v;
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }

    // Reads the complete records at the front of buf. -1: a failure (fail set); 1: the last record; 0: more to come.
    int consume(QByteArray &buf, SheetFailure &fail)
    {
        const char *at = buf.constData();
        const char *const end = at + buf.size();
        auto bad = [&] {
            fail = refusal(SheetFailure::Damaged, QStringLiteral("엑셀에서 다시 저장한 뒤 열어 주십시오. (xls 읽기 응답 오류)"));
            return -1;
        };
        int result = 0;
        while (result == 0) {
            const char *const record = at;
            if (!m_started) {
                if (end - at < 4)
                    break;
                if (std::memcmp(at, XlsPipe::Magic, 4) != 0)
                    return bad();
                at += 4;
                m_started = true;
                continue;
            }
            if (at == end)
                break;
            const char kind = *at++;
            auto need = [&](qsizetype n) { return end - at >= n; };
            if (kind == XlsPipe::Info) {
                if (!need(12)) {
                    at = record;
                    break;
                }
                m_sheetCount = int(std::min<quint32>(take<quint32>(at), 1 << 20));
                const quint32 rows = take<quint32>(at);
                const quint32 cols = take<quint32>(at);
                extendRange(int(std::min<quint32>(rows, MaxRows)), int(std::min<quint32>(cols, MaxColumns)));
            } else if (kind == XlsPipe::Text) {
                if (!need(10)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                if (row < 1 || row > quint32(MaxRows) || col < 1 || col > MaxColumns)
                    return bad();
                const quint32 n = take<quint32>(at);
                if (n > quint32(MaxCellText) * 4)
                    return bad();
                if (!need(n)) {
                    at = record;
                    break;
                }
                addText(int(row), col, QString::fromUtf8(at, n));
                at += n;
            } else if (kind == XlsPipe::DateSystem) {
                if (!need(1)) {
                    at = record;
                    break;
                }
                m_date1904 = *at++ != 0;
            } else if (kind == XlsPipe::FormatCode) {
                if (!need(6)) {
                    at = record;
                    break;
                }
                const quint16 format = take<quint16>(at);
                const quint32 n = take<quint32>(at);
                if (n > (1 << 18))
                    return bad();
                if (!need(n)) {
                    at = record;
                    break;
                }
                // Read once for every cell of the format.
                m_formatRules.insert(format, FormatRule::of(format, QString::fromUtf8(at, n)));
                at += n;
            } else if (kind == XlsPipe::FormulaNumber || kind == XlsPipe::Number) {
                if (!need(16)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                const double value = take<double>(at);
                const quint16 format = take<quint16>(at);
                if (row < 1 || row > quint32(MaxRows) || col < 1 || col > MaxColumns)
                    return bad();
                // The cell's number format decides, as in an .xlsx: a code the workbook gives, or a built-in one.
                const auto given = m_formatRules.constFind(format);
                const FormatRule &rule = given != m_formatRules.cend() ? *given : FormatRule::of(format, QString());
                char text[32];
                const auto written = std::to_chars(text, text + sizeof text, value);
                addNumber(int(row), col, rule, value, QByteArray(text, written.ptr - text));
                if (value == 0 && kind == XlsPipe::FormulaNumber && rule.kindFor(value) != Kind::Boolean)
                    markCell(int(row), col, Mark::ZeroFormula);
            } else if (kind == XlsPipe::FormulaUnread || kind == XlsPipe::FormulaMissing
                       || kind == XlsPipe::FormulaUncomputed) {
                if (!need(6)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                const QString cell = cellOf(row, col);
                fail = kind == XlsPipe::FormulaUnread
                           ? refusal(SheetFailure::Formula,
                                     QStringLiteral("%1 셀의 수식: 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.").arg(cell))
                       : kind == XlsPipe::FormulaMissing ? formulaWithoutResult(cell)
                                                         : formulaUncomputed(cell);
                return -1;
            } else if (kind == XlsPipe::TextUnreadable) {
                if (!need(8)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                const quint16 page = take<quint16>(at);
                // As a text of bytes that are no UTF-8 in an .xlsx is refused: damaged, where; the spreadsheet
                // program reads it and saves it anew.
                fail = damagedAt(QStringLiteral("%1 셀").arg(cellOf(row, col)), 0,
                                 QStringLiteral("문자 코드 %1로 읽을 수 없는 글자").arg(page));
                fail.detail += QStringLiteral(". 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.");
                return -1;
            } else if (kind == XlsPipe::TextCut) {
                if (!need(6)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                fail = damagedAt(QStringLiteral("%1 셀").arg(cellOf(row, col)), 0,
                                 textCut());
                return -1;
            } else if (kind == XlsPipe::CellBeyond) {
                if (!need(8)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint32 col = take<quint32>(at);
                // As an .xlsx cell past the last column is refused: damaged, its column named by its number (no
                // spreadsheet program has letters for it).
                fail = damagedAt(QStringLiteral("%1행").arg(row), 0, QStringLiteral("열 번호 %1").arg(col));
                return -1;
            } else if (kind == XlsPipe::FormulaEmpty || kind == XlsPipe::LongNumber) {
                if (!need(6)) {
                    at = record;
                    break;
                }
                const quint32 row = take<quint32>(at);
                const quint16 col = take<quint16>(at);
                if (row < 1 || row > quint32(MaxRows) || col < 1 || col > MaxColumns)
                    return bad();
                markCell(int(row), col, kind == XlsPipe::FormulaEmpty ? Mark::EmptyFormula : Mark::LongNumber);
            } else if (kind == XlsPipe::EmptyResultsUncomputed) {
                m_emptyResultsUncomputed = true;
            } else if (kind == XlsPipe::End) {
                result = 1;
            } else if (kind == XlsPipe::Failed) {
                if (!need(4)) {
                    at = record;
                    break;
                }
                fail = helperFailure(take<qint32>(at));
                return -1;
            } else {
                return bad();
            }
        }
        buf.remove(0, at - buf.constData());
        return result;
    }

    // The name of a cell the helper refuses the file for (a row past the last is named as the last).
    static QString cellOf(quint32 row, quint16 col) { return cellName(int(std::min<quint32>(row, MaxRows)), col); }

    // A text whose record ends inside a character of two bytes, the next starting with the rest of it.
    static QString textCut() { return QStringLiteral("글자 중간에서 끊긴 텍스트"); }

    SheetFailure helperFailure(qint32 code) const
    {
        switch (code) {
        case XlsPipe::Password:
            return refusal(SheetFailure::Password);
        case XlsPipe::CannotOpen:
            return refusal(SheetFailure::CannotOpen);
        case XlsPipe::OutOfMemory:  // beyond the helper's bound: very many cells, or very long texts
            // The memory bound, not the file's: a file under [Excel] 최대크기 can need more than it.
            return refusal(SheetFailure::TooLarge,
                           QStringLiteral("파일의 내용을 읽는 데 쓸 수 있는 메모리 %1MB를 넘습니다.")
                               .arg(QString::number(double(m_limits.xlsMemoryBytes) / 1048576.0, 'g', 4)));
        case XlsPipe::NotAWorkbook:
            return refusal(SheetFailure::NotASpreadsheet);
        case XlsPipe::CodePageUnknown:
            return refusal(SheetFailure::Damaged,
                           QStringLiteral("이 컴퓨터에서 읽을 수 없는 문자 코드로 저장된 파일입니다. 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오."));
        case XlsPipe::FormatUnreadable:
            return damagedAt(QStringLiteral("숫자 서식"), 0, QStringLiteral("파일의 문자 코드로 읽을 수 없는 글자"));
        case XlsPipe::StringCut:
            return damagedAt(QStringLiteral("공유 문자열"), 0, textCut());
        case XlsPipe::FormatCut:
            return damagedAt(QStringLiteral("숫자 서식"), 0, textCut());
        case XlsPipe::NoWorkbook:
            return refusal(SheetFailure::Damaged,
                           QStringLiteral("엑셀에서 다시 저장한 뒤 열어 주십시오. (xls 통합문서를 읽을 수 없음)"));
        default:
            return refusal(SheetFailure::Damaged,
                           QStringLiteral("엑셀에서 다시 저장한 뒤 열어 주십시오. (xls 오류 %1)").arg(code));
        }
    }
};

} // namespace

// ---- cells ---------------------------------------------------------------------------------------------------------

SheetReader::~SheetReader() = default;

quint32 SheetReader::store(const char *bytes, qsizetype n)
{
    const quint32 at = quint32(m_data.size());
    quint64 len = quint64(n);
    do {
        m_data.append(char((len & 0x7F) | (len > 0x7F ? 0x80 : 0)));
        len >>= 7;
    } while (len);
    m_data.append(bytes, n);
    return at;
}

QByteArray SheetReader::stored(quint32 offset) const
{
    quint64 len = 0;
    int shift = 0;
    qsizetype i = offset;
    for (; i < m_data.size(); ++i) {
        const uchar b = uchar(m_data[i]);
        len |= quint64(b & 0x7F) << shift;
        shift += 7;
        if (!(b & 0x80))
            break;
    }
    return m_data.mid(i + 1, qsizetype(len));
}

void SheetReader::addText(int row, int col, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    m_cells.push_back({row, quint16(col), Kind::Text, store(utf8.constData(), utf8.size())});
    extendRange(row, col);
}

void SheetReader::addValue(int row, int col, Kind kind, const QByteArray &raw)
{
    m_cells.push_back({row, quint16(col), kind, store(raw.constData(), raw.size())});
    extendRange(row, col);
}

void SheetReader::addShared(int row, int col, quint32 index)
{
    m_cells.push_back({row, quint16(col), Kind::Shared, index});
    extendRange(row, col);
}

void SheetReader::addSharedString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    m_shared.push_back(store(utf8.constData(), utf8.size()));
}

void SheetReader::addWord(int row, int col, const QString &text)
{
    if (text.isEmpty())
        return;
    // Known by its characters, not compared: the rule gives every cell the same shared text.
    auto at = m_wordAt.constFind(text.constData());
    if (at == m_wordAt.constEnd()) {
        m_words.push_back(text);
        at = m_wordAt.insert(text.constData(), quint32(m_words.size() - 1));
    }
    m_cells.push_back({row, quint16(col), Kind::Word, *at});
    extendRange(row, col);
}

void SheetReader::finish()
{
    // Sheets list their cells in order; only others are sorted (stably: a later cell at the same place wins).
    const auto before = [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
    if (!std::is_sorted(m_cells.begin(), m_cells.end(), before))
        std::stable_sort(m_cells.begin(), m_cells.end(), before);
    for (std::vector<quint64> *marks : {&m_emptyFormulas, &m_longNumbers, &m_zeroFormulas}) {
        std::sort(marks->begin(), marks->end());
        marks->shrink_to_fit();
    }
    m_cells.shrink_to_fit();
    m_shared.shrink_to_fit();
    m_data.squeeze();
}

const SheetReader::Cell *SheetReader::find(int row, int col) const
{
    // The last of the cells at this place (a later one in the file wins).
    auto it = std::upper_bound(m_cells.begin(), m_cells.end(), std::pair(row, col),
                               [](const std::pair<int, int> &k, const Cell &c) {
                                   return k.first != c.row ? k.first < c.row : k.second < int(c.col);
                               });
    if (it == m_cells.begin())
        return nullptr;
    --it;
    return it->row == row && it->col == col ? &*it : nullptr;
}

std::vector<quint64> &SheetReader::marks(Mark mark)
{
    return mark == Mark::EmptyFormula ? m_emptyFormulas : mark == Mark::ZeroFormula ? m_zeroFormulas : m_longNumbers;
}

const std::vector<quint64> &SheetReader::marks(Mark mark) const { return const_cast<SheetReader *>(this)->marks(mark); }

void SheetReader::markCell(int row, int col, Mark mark) { marks(mark).push_back(quint64(row) << 16 | quint64(col)); }

bool SheetReader::marked(int row, int col, Mark mark) const
{
    const std::vector<quint64> &cells = marks(mark);
    return std::binary_search(cells.begin(), cells.end(), quint64(row) << 16 | quint64(col));
}

bool SheetReader::isEmptyFormulaResult(int row, int col) const { return marked(row, col, Mark::EmptyFormula); }

bool SheetReader::isUncomputedFormulaResult(int row, int col) const
{
    return m_emptyResultsUncomputed && marked(row, col, Mark::EmptyFormula);
}

bool SheetReader::isZeroFormulaResult(int row, int col) const { return marked(row, col, Mark::ZeroFormula); }

bool SheetReader::isLongNumber(int row, int col) const
{
    if (marked(row, col, Mark::LongNumber))
        return true;
    const Cell *c = find(row, col);
    double d = 0;
    if (!c)
        return false;
    if (c->kind == Kind::Number || c->kind == Kind::Date || c->kind == Kind::Time || c->kind == Kind::Elapsed
        || c->kind == Kind::Boolean) {
        bool ok = false;
        d = QString::fromUtf8(stored(c->ref)).toDouble(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    return !(std::fabs(d) < 1e15);
}

QString SheetReader::cellName(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString SheetReader::cell(int row, int col) const
{
    const Cell *it = find(row, col);
    if (!it)
        return QString();
    switch (it->kind) {
    case Kind::Text:
        return QString::fromUtf8(stored(it->ref));
    case Kind::Shared:
        return it->ref < m_shared.size() ? QString::fromUtf8(stored(m_shared[it->ref])) : QString();
    case Kind::Word:
        return m_words[it->ref];
    case Kind::Number:
    case Kind::Date:
    case Kind::Time:
    case Kind::Elapsed:
    case Kind::Boolean: {
        const QString raw = QString::fromUtf8(stored(it->ref));
        bool ok = false;
        const double d = raw.toDouble(&ok);
        return ok ? kindText(it->kind, d, m_date1904) : raw;
    }
    }
    return QString();
}

SheetReader::Kind SheetReader::numberKind(int formatId, const QString &formatCode, double value)
{
    return FormatRule::of(formatId, formatCode).kindFor(value);
}

QString SheetReader::shownNumber(double value, int formatId, const QString &formatCode, bool date1904)
{
    const FormatRule rule = FormatRule::of(formatId, formatCode);
    if (const auto word = rule.wordFor(value))
        return *word;
    const Kind kind = rule.kindFor(value);
    switch (rule.signFor(value)) {
    case FormatRule::Sign::AsIs:
        break;
    case FormatRule::Sign::Dropped:
        return kindText(kind, -value, date1904);
    case FormatRule::Sign::Written:
        return QLatin1Char('-') + kindText(kind, -value, date1904);
    }
    return kindText(kind, value, date1904);
}

void SheetReader::addNumber(int row, int col, const FormatRule &rule, double value, const QByteArray &raw)
{
    if (const auto word = rule.wordFor(value))
        return addWord(row, col, *word);  // as the sheet shows it, not the number under it
    const Kind kind = rule.kindFor(value);
    switch (rule.signFor(value)) {
    case FormatRule::Sign::AsIs:
        break;
    case FormatRule::Sign::Dropped:
        return addValue(row, col, kind, raw.trimmed().mid(1));  // without its "-"
    case FormatRule::Sign::Written:
        return addText(row, col, QLatin1Char('-') + kindText(kind, -value, m_date1904));
    }
    addValue(row, col, kind, raw);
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
    // Beyond any calendar a sheet can show: the number as it is.
    if (!std::isfinite(serial) || std::fabs(serial) > 1e7)
        return numberText(serial);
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

QString SheetReader::elapsedText(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 1e7)
        return numberText(days);
    // Whole seconds, rounded; the hours run on past a day, as [h] shows them.
    const qint64 seconds = qint64(std::llround(days * 86400.0));
    const qint64 whole = seconds < 0 ? -seconds : seconds;
    return QStringLiteral("%1%2:%3:%4")
        .arg(seconds < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void SheetReader::setXlsHelper(const QString &path) { g_xlsHelper = path; }

QString SheetReader::xlsHelper()
{
    if (!g_xlsHelper.isEmpty())
        return g_xlsHelper;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kalvor-xlsread");
}

std::unique_ptr<SheetReader> SheetReader::open(const QString &path, SheetFailure *failure, const SheetLimits &limits)
{
    SheetFailure why;
    std::unique_ptr<SheetReader> result;
    QFile f(path);
    if (Db::isDatabaseFile(path)) {
        // Not opened at all: closing a descriptor of it would drop SQLite's locks.
        why = refusal(SheetFailure::DatabaseFile);
    } else if (!f.open(QIODevice::ReadOnly)) {
        why = refusal(SheetFailure::CannotOpen);
    } else {
        const QByteArray head = f.read(8);
        const qint64 size = f.size();
        f.close();
        const bool zip = head.startsWith("PK\x03\x04");
        const bool compound = head == QByteArray::fromHex("D0CF11E0A1B11AE1");
        if (!zip && !compound) {
            why = refusal(SheetFailure::NotASpreadsheet);
        } else if (size > limits.maxBytes) {
            why = tooLarge(limits);
        } else if (zip) {
            auto r = std::make_unique<XlsxSheetReader>();
            if (r->load(path, limits, why))
                result = std::move(r);
        } else {
            auto r = std::make_unique<XlsSheetReader>();
            if (r->load(path, limits, why))
                result = std::move(r);
        }
    }
    if (!result && failure)
        *failure = why;
    return result;
}
