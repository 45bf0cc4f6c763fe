#include "platform/FormatRule.h"

#include <cmath>
#include <utility>

namespace {

// Whether the letters after "G/" name General, as a spreadsheet program in another language writes it: 표준,
// 標準, 通用格式 ... (no date or time token is made of letters beyond ASCII), or one of the few ASCII names.
bool generalWord(QStringView word)
{
    if (word.isEmpty())
        return false;
    for (QChar c : word)
        if (c.unicode() > 0x7F)
            return true;
    for (const char *name : {"general", "standard", "standaard", "standardowy", "geral", "generale", "genel"})
        if (word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool startsWithWord(QStringView code, qsizetype i, QLatin1String word)
{
    return code.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether the office program takes what follows an unterminated [ at the start of a section as closed by the
// code's end: nothing, a colour ([Blue, [Color10), [NatNum1, [DBNum1, or an elapsed part ([h).
bool closedByTheEnd(QStringView rest)
{
    if (rest.isEmpty())
        return true;
    const QChar first = rest[0].toLower();
    if (first == QLatin1Char('h') || first == QLatin1Char('m') || first == QLatin1Char('s')) {
        bool same = true;
        for (QChar c : rest)
            same = same && c.toLower() == first;
        if (same)
            return true;
    }
    for (const char *colour : {"black", "blue", "green", "cyan", "red", "magenta", "brown", "grey", "yellow", "white"})
        if (rest.compare(QLatin1String(colour), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *word : {"color", "natnum", "dbnum"}) {
        const QLatin1String w(word);
        if (rest.size() > w.size() && startsWithWord(rest, 0, w)) {
            bool digits = true;
            for (QChar c : rest.mid(w.size()))
                digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (digits)
                return true;
        }
    }
    return false;
}

} // namespace

// The built-in formats as a Korean spreadsheet program shows them: 27-31 and 34-36, 50-58 are dates (yyyy"년"
// mm"월" dd"일", mm-dd, yyyy-mm-dd ...), 32 and 33 times (h"시" mm"분", h"시" mm"분" ss"초"), 46 [h]:mm:ss.
FormatRule::NumKind FormatRule::builtinKind(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36)
        || (id >= 50 && id <= 58))
        return NumKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47)
        return NumKind::Time;
    if (id == 46)
        return NumKind::Elapsed;
    return NumKind::Number;
}

SheetReader::Kind FormatRule::cellKind(NumKind k)
{
    switch (k) {
    case NumKind::Date:
        return SheetReader::Kind::Date;
    case NumKind::Time:
        return SheetReader::Kind::Time;
    case NumKind::Elapsed:
        return SheetReader::Kind::Elapsed;
    case NumKind::Number:
        break;
    }
    return SheetReader::Kind::Number;
}

FormatRule FormatRule::of(int formatId, const QString &code)
{
    FormatRule r;
    if (code.isEmpty())
        r.m_sections[0].kind = builtinKind(formatId);
    else
        r.read(code);
    return r;
}

SheetReader::Kind FormatRule::kindFor(double value) const
{
    if (m_boolean)
        return SheetReader::Kind::Boolean;
    const int k = section(value);
    return k < 0 ? SheetReader::Kind::Number : cellKind(m_sections[k].kind);
}

std::optional<QString> FormatRule::wordFor(double value) const
{
    const int k = section(value);
    return m_boolean || k < 0 ? std::nullopt : m_sections[k].word;
}

FormatRule::Sign FormatRule::signFor(double value) const
{
    if (!(value < 0) || m_boolean || m_numeric < 2)
        return Sign::AsIs;
    const int k = section(value);
    if (k < 0 || k > 1)
        return Sign::AsIs;
    const Section &s = m_sections[k];
    if (s.kind == NumKind::Number || s.word)
        return Sign::AsIs;
    // The section that takes the negatives as such, against 0: [<0];[>0], [<0];[=0], [<=0];[>0] or with nothing
    // in the second, [>=0];... or [>0];[<0].
    const auto [first, second] = conditions();
    if (first.limit != 0 || second.limit != 0)
        return Sign::AsIs;
    const Op a = first.op, b = second.op;
    const bool negatives = k == 0 ? (a == Op::Lt && (b == Op::Gt || b == Op::Eq || b == Op::Ge || b == Op::Any))
                                        || (a == Op::Le && (b == Op::Gt || b == Op::Any))
                                  : (a == Op::Ge && b == Op::Any) || (a == Op::Gt && b == Op::Lt);
    if (!negatives)
        return Sign::AsIs;
    return s.minus ? Sign::Written : Sign::Dropped;
}

bool FormatRule::Condition::holds(double v) const
{
    switch (op) {
    case Op::Eq:
        return v == limit;
    case Op::Ne:
        return v != limit;
    case Op::Lt:
        return v < limit;
    case Op::Le:
        return v <= limit;
    case Op::Gt:
        return v > limit;
    case Op::Ge:
        return v >= limit;
    case Op::Any:
        return true;
    case Op::None:
        break;
    }
    return false;
}

// The first two sections' conditions as the office program completes them: without one the first takes what is
// above 0, the second what is below 0 before a third, else whatever the first does not; a first of > 0 takes 0 too
// where the second has no condition and there is no third.
std::pair<FormatRule::Condition, FormatRule::Condition> FormatRule::conditions() const
{
    Condition first = m_sections[0].condition, second = m_sections[1].condition;
    if (first.op == Op::None)
        first = {Op::Gt, 0};
    if (second.op == Op::None)
        second = {m_numeric >= 3 ? Op::Lt : Op::Any, 0};
    if (first.op == Op::Gt && first.limit == 0 && second.op == Op::Any)
        first.op = Op::Ge;
    return {first, second};
}

int FormatRule::section(double v) const
{
    if (m_numeric <= 1)
        return m_sections[0].condition.op == Op::None || m_sections[0].condition.holds(v) ? 0 : General;
    const auto [first, second] = conditions();
    if (first.holds(v))
        return 0;
    if (second.holds(v))
        return 1;
    return m_numeric >= 3 ? 2 : General;
}

// "<=100", "<>0", "=1" ...; false when the bracket holds no condition (a colour, a locale, [DBNum1]).
bool FormatRule::condition(QStringView inner, Condition &c)
{
    qsizetype n = 0;
    if (inner.startsWith(u"<=")) {
        c.op = Op::Le, n = 2;
    } else if (inner.startsWith(u"<>")) {
        c.op = Op::Ne, n = 2;
    } else if (inner.startsWith(u">=")) {
        c.op = Op::Ge, n = 2;
    } else if (inner.startsWith(u"<")) {
        c.op = Op::Lt, n = 1;
    } else if (inner.startsWith(u">")) {
        c.op = Op::Gt, n = 1;
    } else if (inner.startsWith(u"=")) {
        c.op = Op::Eq, n = 1;
    } else {
        return false;
    }
    bool ok = false;
    c.limit = inner.mid(n).trimmed().toDouble(&ok);
    return ok && std::isfinite(c.limit);
}

// One pass over the code. Quoted text, escaped and filling characters, colours, conditions and locales
// ([Red], [>100], [$-412], [DBNum1]), General in any language (General, G/표준), AM/PM, a or aa (shown as they
// stand) and scientific exponents (E+, E-, or E and a digit place: 0.0E0) are not date or time tokens; y, d, the
// era g and e, and aaa or aaaa (day names) make a date; h and s a time, m a date without them; an elapsed part
// ([h], [mm], [ss]) an elapsed time.
void FormatRule::read(QStringView code)
{
    struct Seen {
        bool date = false, hours = false, seconds = false, months = false, elapsed = false;
        bool text = false;   // @: the section for texts
        bool other = false;  // anything but quoted or escaped text
        bool shows = false;  // digits, a date or time part, General: the value itself is shown
        bool minus = false;  // a - shown before the value
        QString literal;     // the text shown as it stands (quoted, escaped, or such as - ( ) $)
        Condition condition;
        NumKind kind() const
        {
            if (date)
                return NumKind::Date;
            if (elapsed)
                return NumKind::Elapsed;
            if (hours || seconds)
                return NumKind::Time;
            return months ? NumKind::Date : NumKind::Number;
        }
    };
    Seen seen[4];
    int count = 1;
    qsizetype sectionStart = 0;
    const auto token = [](Seen &s, QChar c) {
        switch (c.toLower().unicode()) {
        case 'y':
        case 'd':
        case 'e':
        case 'g':
            s.date = true;
            break;
        case 'h':
            s.hours = true;
            break;
        case 's':
            s.seconds = true;
            break;
        case 'm':
            s.months = true;
            break;
        default:
            break;
        }
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        Seen &s = seen[count - 1];
        const QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) {
                // Unterminated: the rest of the code, ; and " too, is text shown as it stands.
                s.literal += code.mid(i);
                s.other = true;
                break;
            }
            s.minus = s.minus || (!s.shows && code.mid(i + 1, end - i - 1).contains(QLatin1Char('-')));
            s.literal += code.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < code.size()) {
                s.minus = s.minus || (!s.shows && code[i + 1] == QLatin1Char('-'));
                s.literal += code[i + 1];
            }
            ++i;
        } else if (c == QLatin1Char(';')) {
            sectionStart = i + 1;
            if (++count > 4) {
                count = 4;
                break;
            }
        } else {
            s.other = true;
            // Padding, brackets and such characters as - ( ) $ show no value of their own.
            static constexpr QStringView asItStands = u" -+()$:/!^&'~{}<>=";
            const bool showed = s.shows;
            if (!asItStands.contains(c) && c != QLatin1Char('_') && c != QLatin1Char('*') && c != QLatin1Char('['))
                s.shows = true;
            if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
                ++i;
            } else if (c == QLatin1Char('[')) {
                qsizetype end = code.indexOf(QLatin1Char(']'), i);
                if (end < 0) {
                    // Unterminated: closed by the code's end where it starts its section and holds what the
                    // office program takes so ([Blue ends the section), else General.
                    if (!code.mid(sectionStart, i - sectionStart).trimmed().isEmpty()
                        || !closedByTheEnd(code.mid(i + 1)))
                        return;
                    end = code.size();
                }
                const QStringView inner = code.mid(i + 1, end - i - 1);
                const QChar first = inner.isEmpty() ? QChar() : inner[0].toLower();
                bool elapsed = first == QLatin1Char('h') || first == QLatin1Char('m') || first == QLatin1Char('s');
                for (QChar k : inner)
                    elapsed = elapsed && k.toLower() == first;
                Condition cond;
                if (elapsed) {
                    s.elapsed = s.shows = true;
                    token(s, first);
                } else if (condition(inner, cond)) {
                    if (s.condition.op != Op::None)
                        return;  // two conditions in one section: General
                    s.condition = cond;
                }
                i = end;
            } else if (asItStands.contains(c)) {
                s.minus = s.minus || (!s.shows && c == QLatin1Char('-'));
                s.literal += code[i];
            } else if (c == QLatin1Char('@')) {
                s.text = true;
            } else if (c == QLatin1Char('e') && i + 1 < code.size()
                       && QStringView(u"+-0#?").contains(code[i + 1])) {
                if (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-'))
                    ++i;  // 0.00E+00; 0.0E0 has no sign
            } else if (c == QLatin1Char('g') && i + 1 < code.size() && code[i + 1] == QLatin1Char('/')) {
                qsizetype end = i + 2;
                while (end < code.size() && code[end].isLetter())
                    ++end;
                if (generalWord(code.mid(i + 2, end - i - 2)))
                    i = end - 1;  // G/표준
                else
                    s.date = true;
            } else if (c == QLatin1Char('g') && startsWithWord(code, i, QLatin1String("general"))) {
                i += 6;
            } else if (c == QLatin1Char('a') && startsWithWord(code, i, QLatin1String("am/pm"))) {
                i += 4;
            } else if (c == QLatin1Char('a') && startsWithWord(code, i, QLatin1String("a/p"))) {
                i += 2;
            } else if (c == QLatin1Char('a')) {
                qsizetype end = i;
                while (end < code.size() && code[end].toLower() == QLatin1Char('a'))
                    ++end;
                if (end - i >= 3) {
                    s.date = true;  // aaa, aaaa: the day's name
                } else {
                    s.literal += code.mid(i, end - i);  // a, aa: shown as they stand
                    s.shows = showed;
                }
                i = end - 1;
            } else {
                token(s, c);
            }
        }
    }
    // Conditions stand in the first section, or the first two: one in the third, or in the second without one in
    // the first, is a code the office program cannot take.
    if (seen[2].condition.op != Op::None || (seen[1].condition.op != Op::None && seen[0].condition.op == Op::None))
        return;
    // A code that is a condition alone shows its numbers as General; such a section among others shows nothing.
    if (count == 1 && seen[0].condition.op != Op::None && !seen[0].shows && seen[0].literal.trimmed().isEmpty())
        seen[0].shows = true;
    // A text section: the fourth, or the last of fewer when it holds @.
    m_numeric = count == 4 || seen[count - 1].text ? count - 1 : count;
    for (int k = 0; k < std::min(m_numeric, 3); ++k)
        m_sections[k] = {seen[k].kind(), k < 2 ? seen[k].condition : Condition{},
                         seen[k].shows ? std::nullopt
                                       : std::optional(seen[k].literal.trimmed().isEmpty() ? QString()
                                                                                           : seen[k].literal),
                         seen[k].minus};
    // A condition alone, the only section for numbers beside the one for texts ([<0];@), shows no number at all.
    if (m_numeric == 1 && count == 2 && seen[0].condition.op != Op::None && !seen[0].shows
        && seen[0].literal.trimmed().isEmpty())
        m_sections[0].condition = {};
    if (m_numeric == 0)
        m_numeric = 1;  // only a text section: numbers as General
    m_numeric = std::min(m_numeric, 3);
    const auto textOnly = [&](int k) {
        return !seen[k].other && !seen[k].literal.isEmpty() && seen[k].condition.op == Op::None;
    };
    m_boolean = count == 3 && textOnly(0) && textOnly(1) && textOnly(2) && seen[0].literal == seen[1].literal
                && seen[2].literal != seen[0].literal;
}
