#pragma once
// The GS1-128 label text of an imported carton, read by position, and the carton text that a keypad weight
// builds from a scanned carton.
#include "common/Weight.h"

#include <QString>
#include <optional>

// Where one country's cartons carry their fields (1-based character positions) and what divides the weight.
struct CartonLayout {
    int nation = 4;
    int itemCd = 11;
    int wegItem = 21;
    int wegDiv = 100;
    int butcherNm = 29;
};

struct CartonLayouts {
    CartonLayout australia{4, 11, 21, 10, 29};     // [수입육-호주]
    CartonLayout newZealand{4, 11, 21, 100, 29};   // [수입육-뉴질랜드]
    // Cartons of any other country.
    static constexpr CartonLayout fixed() { return {4, 11, 21, 100, 29}; }
    const CartonLayout &forNation(const QString &nation, const CartonLayout &other) const;
};

// The layouts of Kalvor.ini beside the program ([수입육-호주], [수입육-뉴질랜드]); a missing file, section or key
// gives the defaults above.
CartonLayouts LoadCartonLayout();

inline const QString NationAustralia = QStringLiteral("93");
inline const QString NationNewZealand = QStringLiteral("94");
// "호주", "뉴질랜드", or empty for another country code.
QString NationName(const QString &nation);

struct CartonFields {
    QString nation;      // characters 4-5
    QString itemCd;      // 5 characters
    Weight weight;       // the 6 weight digits divided by the divisor (0 when they are no number)
    QString packYmd;     // "YYMMDD"; characters 3-8 of the work date when the carton gives none
};
// Cuts a carton text by its country's layout. nullopt with *refusal set when the layout cannot be read
// (a divisor that is not above 0).
std::optional<CartonFields> CutCarton(const QString &text, const CartonLayouts &layouts, const QString &workYmd,
                                      QString *refusal = nullptr);

// The refusal of a carton of another country than the lot's first one.
QString MixedCountryText(const QString &firstNation, const QString &nation);

// The carton text of a keypad weight: characters 1-20 of the template (trimmed), the weight in hundredths (cut,
// never rounded up) as six digits, characters 27-41 of the template, then the running number (empty when none).
// nullopt when the weight does not fit six digits.
std::optional<QString> ManualCartonCode(const QString &templ, Weight weight, const QString &runningNo);
