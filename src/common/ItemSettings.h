#pragma once
// What a save refuses when a value of the item-settings screen "설정" (box-weight steps, shelf-life days,
// over-weight tolerances) was never set: the refusal's second line names the setting to make.
#include <QString>

// The last day of shelf life (start date + days - 1) may not fall before the production date: a product would be
// stored as out of date the day it was made. Both lines empty when the dates hold.
struct ShelfLifeRefusal {
    QString line1, line2;
    bool refused() const { return !line1.isEmpty(); }
};
// iceCd '1' chilled, else frozen; dates "YYYYMMDD".
ShelfLifeRefusal CheckShelfLife(const QString &iceCd, int limitDay, const QString &limitYmd,
                                const QString &productionYmd);

// Second lines of a weight-window refusal whose window comes from a setting never made.
// The box-weight steps of a kind of meat (plntcomm head '90': '01' beef, '04' imported meat, '05' rib).
QString BoxStepsMissingText(const QString &kind);
// The over-weight tolerance of beef (rib false) or rib cutting (head '92').
QString ToleranceMissingText(bool rib);
