#pragma once
// Weights in kilograms, carried as an exact count of grams. Every cut and round is a named operation.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

class Weight {
public:
    constexpr Weight() = default;
    static constexpr Weight fromGrams(qint64 g) { Weight w; w.m_grams = g; return w; }

    // Parses a decimal kilogram text ("12.345", "-0.5", "+012.50", " 7 ") without binary floating point.
    // More than three decimals are rounded to the gram, half away from zero. Anything else gives nullopt.
    static std::optional<Weight> parse(QStringView text) { return parseText(text, true); }
    // A weight as a scale or keypad gave it: parsed like parse(), but digits past the gram are dropped, so the
    // weight kept is never more than was weighed.
    static std::optional<Weight> parseTaken(QStringView text) { return parseText(text, false); }
    // A value read from the database (numeric, real or text), rounded to the gram.
    static Weight fromDb(const QVariant &v);

    constexpr qint64 grams() const { return m_grams; }
    double kg() const { return double(m_grams) / 1000.0; }
    // The value to bind for a weight column: exact text with three decimals.
    QVariant dbValue() const { return toString(3); }

    // 0.01 kg steps: rounded half away from zero (totals shown rounded), or cut toward zero (a weight taken from a
    // scale or keypad, so that it never becomes more than was weighed).
    Weight roundTo10g() const { return fromGrams(roundTo(m_grams, 10)); }
    Weight cutTo10g() const { return fromGrams(m_grams / 10 * 10); }
    // 0.1 kg steps, cut toward zero.
    Weight cutTo100g() const { return fromGrams(m_grams / 100 * 100); }
    Weight roundTo100g() const { return fromGrams(roundTo(m_grams, 100)); }

    // Exact decimal text with the given number of decimals (0 to 3), rounded half away from zero.
    QString toString(int decimals = 2) const;
    // The weight exactly, with at least minDecimals decimals and three when the grams need them ("5.00", "5.037").
    QString toExactString(int minDecimals = 2) const;

    constexpr Weight operator+(Weight o) const { return fromGrams(m_grams + o.m_grams); }
    constexpr Weight operator-(Weight o) const { return fromGrams(m_grams - o.m_grams); }
    Weight &operator+=(Weight o) { m_grams += o.m_grams; return *this; }
    Weight &operator-=(Weight o) { m_grams -= o.m_grams; return *this; }
    constexpr auto operator<=>(const Weight &) const = default;
    constexpr bool isZero() const { return m_grams == 0; }

private:
    static std::optional<Weight> parseText(QStringView text, bool roundPastGram);
    static qint64 roundTo(qint64 g, qint64 step)
    {
        const qint64 half = step / 2;
        return g >= 0 ? (g + half) / step * step : -((-g + half) / step * step);
    }
    qint64 m_grams = 0;
};
