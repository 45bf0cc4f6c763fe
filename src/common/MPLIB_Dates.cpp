// Date texts, text removal and the weight cuts.
#include "common/MPLIB_Routines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

QString FormatYmdDash(const QString &ymd)
{
    if (ymd.isEmpty())
        return QString();
    // mid past the end gives empty pieces, so a five-character text "abcde" becomes "abcd-e-".
    return ymd.mid(0, 4) + QLatin1Char('-') + ymd.mid(4, 2) + QLatin1Char('-') + ymd.mid(6, 2);
}

QString DateToYmd(const QDateTime &dt)
{
    return dt.date().toString(QStringLiteral("yyyyMMdd"));
}

QString StrRemoveAll(const QString &text, const QString &pattern)
{
    if (pattern.isEmpty())
        return text;
    QString s = text;
    return s.remove(pattern, Qt::CaseSensitive);
}

namespace {
// The value written with 15 significant digits and read back, cut toward zero.
long double wholePartOf15Digits(long double v)
{
    if (!std::isfinite(v))
        return 0;
    char buf[64];
    // Rounding to 15 significant digits drops binary noise: 2.3 times 100 is stored as
    // 229.99999999999998..., is written as "230", and truncates to 230, not 229.
    std::snprintf(buf, sizeof buf, "%.15Lg", v);
    return std::trunc(std::strtold(buf, nullptr));
}
}

double TruncToStep(int factor, double value)
{
    // A zero factor answers 0 rather than dividing by zero.
    if (factor == 0)
        return 0;
    const long double product = static_cast<long double>(value) * factor;
    return double(wholePartOf15Digits(product) / factor);
}

int FloatIntPart(double value)
{
    const long double w = wholePartOf15Digits(value);
    // Values outside the int range are clamped rather than converted.
    if (w > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (w < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(w);
}

Weight TruncToStep(int factor, Weight value)
{
    // Exact path: factor 10 gives a step of 100 g, so 1234 g becomes 1200 g; integer division also
    // cuts negatives toward zero.
    if (factor > 0 && 1000 % factor == 0) {
        const qint64 step = 1000 / factor;
        return Weight::fromGrams(value.grams() / step * step);
    }
    // Factors that do not divide 1000 go through the kilogram double cut and are rounded back to
    // whole grams.
    return Weight::fromGrams(std::llround(TruncToStep(factor, value.kg()) * 1000.0));
}

qint64 FloatIntPart(Weight value)
{
    // Integer division cuts toward zero, so -1500 g gives -1.
    return value.grams() / 1000;
}
