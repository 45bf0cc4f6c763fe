#pragma once
// The rules of the general deboning station, apart from its widgets: the carcass found by its tag, the order
// line read back, the category's items on the grid, the piece count, the worked weight and the closing of a tag.
// Each statement runs on the program's connection; a failure answers false with the engine's text in *error.
#include "common/CurrentOrder.h"
#include "common/Weight.h"

#include <QList>
#include <QString>

// The open binding of a TAG number (plnt101): the carcass it points at.
struct OpenBinding {
    QString mp_ymd;
    int mp_no = 0, mp_seq = 0, meat_no = 0;
};
// The first open binding of the tag, by date, number and line. *found false when there is none.
bool FindOpenBinding(const QString &coop, const QString &tagNo, OpenBinding *binding, bool *found, QString *error);

// An order line as the station shows it.
struct CarcassLine {
    TCurrentOrder order;   // with grade_nm and work_qty (the line's valid parts, any kind)
    QString butcherName;   // slaughterhouse name
};
// The valid order line of plant, date, number, line and carcass number. *found false when there is none.
bool ReadCarcassLine(const QString &coop, const QString &ymd, int mpNo, int mpSeq, int meatNo, CarcassLine *line,
                     bool *found, QString *error);

// One cell of the item grid.
struct ItemCell {
    QString code;
    QString name;   // nm_item_s in full
    int prodNo = 0; // pieces per carcass
    Weight tare;
};
// Category buttons 1 한우특정육, 2 군납, 3 갈비, 4 뼈, 5 부산물 (5 also takes mappings without a group unless
// ungroupedByProducts is false). The items mapped to the ordered item in that category, by code.
bool ReadCategoryItems(const QString &daeCd, int category, QList<ItemCell> *items, QString *error,
                       bool ungroupedByProducts = true);
// The grade rule of the item grids: a name with the carcass's grade followed by "등급" ("1등급" for "1+" and
// "1++"), or with no "등급" at all.
bool GradeKeeps(const QString &name, const QString &gradeName);
// The storage rule: chilled ('1') drops "냉동" names, frozen ('2') drops "냉장" names.
bool StorageKeeps(const QString &name, const QString &iceCd);
// What the grid keeps of them: no "잡육(A)" or "한우족", each code once, the carcass's grade (or no grade) and the
// storage kind ('1' chilled drops "냉동" names, '2' frozen drops "냉장" names).
QList<ItemCell> FilterItems(const QList<ItemCell> &items, const QString &gradeName, const QString &iceCd);
// The name a grid cell shows: without the grade words and the first storage word found.
QString ShortItemName(const QString &name, const QString &gradeName);

// prod_no and pee_weg of the applicable item row; *found false when there is none.
bool ReadItemInfo(const QString &itemCd, int *prodNo, Weight *tare, bool *found, QString *error);

// Valid parts of the carcass of this item and identification number (cancelled parts do not count).
bool CountPieces(const TCurrentOrder &order, const QString &coop, const QString &itemCd, int *count, QString *error);
// The sum of the order line's valid parts.
bool ReadWorkedWeight(const TCurrentOrder &order, const QString &coop, Weight *worked, QString *error);
// Both in one read: the order line's worked weight and the count of valid parts of the item (as CountPieces).
bool ReadOrderTotals(const TCurrentOrder &order, const QString &coop, const QString &itemCd, Weight *worked,
                     int *count, QString *error);

// Closes every open binding of the tag (work_yn 'Y', mod_id, mod_dt). *closed gets the number of bindings closed.
bool CloseTagBindings(const QString &coop, const QString &tagNo, const QString &userId, int *closed, QString *error);

// The category bar: which buttons show and where. Positions are the buttons' left edges.
struct CategoryLayout {
    bool enabled[5] = {false, false, false, false, false};
    bool hidden[5] = {false, false, false, false, false};
    int left[5] = {2, 196, 196, 390, 584};
};
// From the general station's row of plnttopitem ('1'); without rows the defaults are written first and the
// buttons keep their fixed places. Failures leave every button enabled where it is.
CategoryLayout ReadCategoryLayout();
