#pragma once
// The rules of the rib deboning station apart from its widgets: which rib items the grid keeps and the count of
// a carcass's rib parts.
#include "common/CurrentOrder.h"
#include "deboning/GeneralStation.h"

#include <QList>
#include <QString>

// Category number of the station's only button, 갈비.
inline constexpr int RibCategory = 3;

// What the rib grid keeps, in order: no "마구리" names, no code equal to the last kept one; with military rib
// (군납갈비) only "군납" names and the fixed item of the grade, with general rib only names without "군납",
// of the carcass's grade (or none) and of the storage kind.
QList<ItemCell> FilterRibItems(const QList<ItemCell> &items, const QString &gradeName, const QString &iceCd,
                               bool military);

// The valid parts of the carcass (any station) whose item name contains "갈비"; with classCd given, only those
// filed under that identification number.
bool CountRibParts(const TCurrentOrder &order, const QString &coop, const QString *classCd, int *count,
                   QString *error);
