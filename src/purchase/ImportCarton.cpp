/*
 * Cuts an imported carton's label text into country, item, weight and packing date by fixed
 * character positions, and builds the carton text for a weight keyed on the keypad.
 * LoadCartonLayout reads each country's positions and weight divisor from the program's ini file,
 * over built-in defaults. CutCarton reads the country code first, picks that country's layout
 * through forNation, and cuts the other fields with it.
 */
#include "purchase/ImportCarton.h"
#include "common/Paths.h"
#include "platform/IniFile.h"

namespace {
// Delphi-style copy: 1-based start (0 or less counts as 1), clipped at the text's end.
QString copy(const QString &text, int pos, int count)
{
    // For example copy("ABCDEF", 0, 2) and copy("ABCDEF", 1, 2) both give "AB", and copy("ABC", 5,
    // 2) gives an empty text.
    const int start = qMax(1, pos) - 1;
    if (start >= text.size())
        return QString();
    return text.mid(start, count);
}

// Each key falls back to the matching field of d, so a missing key keeps only that field's
// default.
CartonLayout readLayout(const IniFile &ini, const QString &section, const CartonLayout &d)
{
    return {ini.readInteger(section, QStringLiteral("Nation"), d.nation),
            ini.readInteger(section, QStringLiteral("item_cd"), d.itemCd),
            ini.readInteger(section, QStringLiteral("weg_item"), d.wegItem),
            ini.readInteger(section, QStringLiteral("weg_div"), d.wegDiv),
            ini.readInteger(section, QStringLiteral("butcher_nm"), d.butcherNm)};
}
}

const CartonLayout &CartonLayouts::forNation(const QString &nation, const CartonLayout &other) const
{
    if (nation == NationAustralia)
        return australia;
    if (nation == NationNewZealand)
        return newZealand;
    return other;
}

CartonLayouts LoadCartonLayout()
{
    const CartonLayouts d;
    IniFile ini(ProgramIniPath());
    return {readLayout(ini, QStringLiteral("수입육-호주"), d.australia),
            readLayout(ini, QStringLiteral("수입육-뉴질랜드"), d.newZealand)};
}

QString NationName(const QString &nation)
{
    if (nation == NationAustralia)
        return QStringLiteral("호주");
    if (nation == NationNewZealand)
        return QStringLiteral("뉴질랜드");
    return QString();
}

std::optional<CartonFields> CutCarton(const QString &text, const CartonLayouts &layouts, const QString &workYmd,
                                      QString *refusal)
{
    CartonFields f;
    f.nation = copy(text, 4, 2);
    // Static because forNation may return a reference to the fallback it is given.
    static const CartonLayout other = CartonLayouts::fixed();
    const CartonLayout &l = layouts.forNation(f.nation, other);
    if (l.wegDiv <= 0) {
        if (refusal)
            *refusal = QStringLiteral("수입육 바코드 설정의 중량 나눔값(weg_div)이 %1입니다.").arg(l.wegDiv);
        return std::nullopt;
    }
    f.itemCd = copy(text, l.itemCd, 5);
    const QString digits = copy(text, l.wegItem, 6);
    bool ok = false;
    const qint64 n = digits.trimmed().toLongLong(&ok);
    // The weight is kept in grams. With divisor 10, the digits "000253" give 253000 plus 5,
    // divided by 10, which is 25300 g. With divisor 100, "002531" gives 25310 g. Digits that are
    // no number leave f.weight as it was constructed.
    if (ok && n >= 0) {
        // kg = n / div, kept to the gram, rounded half up.
        const qint64 num = n * 1000;
        f.weight = Weight::fromGrams((num + l.wegDiv / 2) / l.wegDiv);
    }
    f.packYmd = copy(text, l.butcherNm, 6);
    if (f.packYmd.trimmed().isEmpty())
        f.packYmd = workYmd.mid(2, 6);
    return f;
}

QString MixedCountryText(const QString &firstNation, const QString &nation)
{
    auto word = [](const QString &n) {
        if (n == NationAustralia)
            return QStringLiteral("호주] ");
        if (n == NationNewZealand)
            return QStringLiteral("뉴질랜드] ");
        return QString();
    };
    return QStringLiteral("처음[") + word(firstNation) + QStringLiteral("이고 지금 자료는 [") + word(nation) +
           QStringLiteral("입니다.");
}

std::optional<QString> ManualCartonCode(const QString &templ, Weight weight, const QString &runningNo)
{
    // For example 12340 g gives 1234, written "001234". Anything above 999999 hundredths does not
    // fit the six digits.
    const qint64 hundredths = weight.cutTo10g().grams() / 10;
    if (hundredths < 0 || hundredths > 999999)
        return std::nullopt;
    return copy(templ, 1, 20).trimmed() + QStringLiteral("%1").arg(hundredths, 6, 10, QLatin1Char('0')) +
           copy(templ, 27, 15) + runningNo;
}
