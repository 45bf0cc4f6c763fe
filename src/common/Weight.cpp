/*
 * Turns decimal kilogram text and database values into a whole count of grams, and grams back into
 * decimal text. Parsing works on integers digit by digit: an optional sign, the whole digits and
 * up to three decimals. A fourth decimal only decides rounding. Output first rounds half away from
 * zero to the chosen step, then splits into whole kilograms and a zero-padded fraction.
 */
#include "common/Weight.h"

#include <cmath>

std::optional<Weight> Weight::parseText(QStringView text, bool roundPastGram)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    if (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')) {
        neg = t.front() == QLatin1Char('-');
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;
    qint64 whole = 0;
    qint64 frac = 0;   // in grams
    int fracDigits = 0;
    bool roundUp = false;
    bool seenDot = false, seenDigit = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (seenDot)
                return std::nullopt;
            seenDot = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        seenDigit = true;
        const int d = c.unicode() - '0';
        if (!seenDot) {
            // Refuses more digits before whole * 10 could overflow; whole * 1000 then still fits
            // in qint64.
            if (whole > 1'000'000'000'000LL)
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < 3) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 3) {
            // Only the fourth decimal decides rounding and later digits are ignored: with
            // roundPastGram, "1.2344" gives 1234 g and "1.2345" gives 1235 g.
            roundUp = roundPastGram && d >= 5;
            ++fracDigits;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    // Fewer than three decimals are scaled up to grams: "0.5" leaves frac 5, which becomes 500.
    for (int i = fracDigits; i < 3; ++i)
        frac *= 10;
    qint64 g = whole * 1000 + frac + (roundUp ? 1 : 0);
    return fromGrams(neg ? -g : g);
}

Weight Weight::fromDb(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        if (auto w = parse(v.toString()))
            return *w;
        return {};
    }
    // Numeric values go through double and are rounded to the nearest gram by llround.
    return fromGrams(qint64(std::llround(v.toDouble() * 1000.0)));
}

QString Weight::toString(int decimals) const
{
    decimals = qBound(0, decimals, 3);
    qint64 step = 1;
    for (int i = decimals; i < 3; ++i)
        step *= 10;
    // Example: 1235 g with 2 decimals has step 10, rounds to 1240 and prints "1.24"; -1235 g
    // prints "-1.24".
    const qint64 r = roundTo(m_grams, step);
    const bool neg = r < 0;
    const qint64 a = neg ? -r : r;
    QString s = QString::number(a / 1000);
    if (decimals > 0) {
        const qint64 f = (a % 1000) / step;
        s += QLatin1Char('.') + QString::number(f).rightJustified(decimals, QLatin1Char('0'));
    }
    return neg ? QLatin1Char('-') + s : s;
}

QString Weight::toExactString(int minDecimals) const
{
    // Counts the decimals the grams need: 5037 g needs 3, 5030 g needs 2 and 5000 g none;
    // minDecimals can only raise that.
    const int needed = m_grams % 10 ? 3 : m_grams % 100 ? 2 : m_grams % 1000 ? 1 : 0;
    return toString(qMax(qBound(0, minDecimals, 3), needed));
}
