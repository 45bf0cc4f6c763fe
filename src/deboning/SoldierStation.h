#pragma once
// The rules of military deboning apart from its widgets: the orders in work, the order line read back, the
// category bar, the item grid, the TAG number's form and the weight filed under an order line.
#include "common/CurrentOrder.h"
#include "common/Weight.h"
#include "deboning/GeneralStation.h"

#include <QList>
#include <QString>

struct SoldierOrderRow {
    QString lot_ymd_no, livestock, item_nm;
    int meat_no = 0;
    QString work_yn, grade_nm, ice_cd;
    int cnt_item = 0;
    Weight weg_item, work_qty;  // work_qty: the line's valid parts
    QString coop, mp_ymd;
    int mp_no = 0;
    QString grade, class_cd, butcher_nm, gakong_nm, buy_cust_nm, item_cd, pum_cd, nm_cost;
    int mp_seq = 0;
};

// The valid deboning orders in work ('P') of the plant and date, by date and number.
bool LoadSoldierOrders(const QString &coop, const QString &ymd, QList<SoldierOrderRow> *rows, QString *error);
// The order line's state as stored now (trimmed); *found false when the valid line is gone.
bool ReadOrderState(const QString &coop, const QString &ymd, int mpNo, int mpSeq, QString *workYn, bool *found,
                    QString *error);
// Whether the ordered item has an applicable row with a group (ds_gubun).
bool OrderedItemUsable(const QString &itemCd, bool *usable, QString *error);

// What the military grid keeps: the carcass's grade (or no grade), never a chilled ("냉장") name.
QList<ItemCell> FilterSoldierItems(const QList<ItemCell> &items, const QString &gradeName);

// A TAG number as the reader gives it: 13 digits.
bool IsTagNumber(const QString &tagNo);

// The weight of the valid crate records (kind "04") filed under the order line.
bool ReadLotWeight(const TCurrentOrder &order, const QString &coop, Weight *weight, QString *error);
