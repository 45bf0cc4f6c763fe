#pragma once
// The rules of the general deboning station, apart from its widgets: the carcass found by its tag, the order
// line read back, the category's items on the grid, the piece count, the worked weight and the closing of a tag.
// Each statement runs on the program's connection; a failure answers false with the engine's text in *error.
#include "common/CurrentOrder.h"
#include "common/Weight.h"
#include "platform/Database.h"

#include <QList>
#include <QString>


// What the stations' statements share.
namespace StationSql {
inline bool execute(QSqlQuery &q) { return Db::exec(q); }
inline bool execute(Db::Statement &q) { return q.exec(); }
// Runs the statement (a QSqlQuery or a Db::Statement) as the database layer runs every statement (a read on an
// ended session opened again); false with the engine's text in *error.
template <typename Query>
bool run(Query &q, QString *error)
{
    if (execute(q))
        return true;
    if (error)
        *error = Db::failureText(q.lastError());
    return false;
}
// Binds :coop, :mp_ymd, :mp_no and :mp_seq of the order line.
template <typename Query>
void bindLine(Query &q, const TCurrentOrder &o, const QString &coop)
{
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":mp_ymd"), o.mp_ymd);
    Db::bind(q, QStringLiteral(":mp_no"), o.mp_no);
    Db::bind(q, QStringLiteral(":mp_seq"), o.mp_seq);
}
}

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

// The category bar of a station from its row of plnttopitem ('1' general, '2' military): which buttons show and
// their left edges, the shown ones side by side from the left, the others where `defaultLeft` puts them. Without
// rows the default rows are written first (Defaulted, nothing read); a failure gives Failed.
struct CategoryBar {
    enum State { Failed, Defaulted, FromRow } state = Failed;
    bool shows[5] = {false, false, false, false, false};
    int left[5] = {};
};
inline constexpr int GeneralCategoryLeft[5] = {2, 196, 196, 390, 584};
inline constexpr int SoldierCategoryLeft[5] = {2, 196, 390, 584, 778};
CategoryBar ReadCategoryBar(const QString &daeItem, const int (&defaultLeft)[5]);
