#pragma once
// The imported cutting station's rules apart from its widgets: the day's cutting orders with their output item,
// the worked weight, the box-weight steps and the production order of the next piece.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

// One order line as the station lists it (the grid's 26 columns).
struct Info100 {
    QString livestock;   // 0 축종
    QString item_nm;     // 1 품명
    QString work_nm;     // 2 작업여부
    QString grade_nm;    // 3 등급
    QString ice_nm;      // 4 구분
    int cnt_item = 0;    // 5
    Weight weg_item;     // 6 ordered weight
    Weight work_qty;     // 7 worked weight
    int work_line = 0;   // 8
    QString coop, mp_ymd;  // 9, 10
    int mp_no = 0;       // 11
    QString grade, class_cd, butcher_nm, gakong_nm, buy_cust_nm;  // 12-16
    QString item_cd, ice_cd, work_yn, pum_cd, nm_cost, butcher_ymd;  // 17-22
    QString trans_itemcd;  // 23 output item
    int mp_seq = 0;      // 24
    QString lot_ymd_no;
};

// A mapping row of plntdaecd for the order's item: the mapped item and its name.
struct ItemMapping {
    QString item_cd, item_nm;
};
// The output item of an order among its mappings (first match), empty when none qualifies.
QString OutputItemFor(const QString &orderItemCd, const QString &orderItemNm, const QString &gradeNm,
                      const QList<ItemMapping> &mappings);

// The day's imported cutting orders of the plant with their worked weights and output items.
// False with the engine's text when a statement failed (*orders holds the lines read so far).
bool ReadImportOrders(QSqlDatabase db, const QString &coop, const QString &ymd, QList<Info100> *orders,
                      QString *error);

// Sum of work_qty of the order line's valid pieces of kind '06'.
bool SumWorkQty(QSqlDatabase db, const QString &coop, const QString &chopYmd, int chopNo, int chopSeq, Weight *sum,
                QString *error);

// The four box-weight steps of a species (plntcomm head '90'), each with its used flag.
struct BoxSteps {
    std::array<Weight, 4> weight{};
    std::array<bool, 4> used{};
};
// Reads the steps of the species; *found false (steps unchanged) without a row.
bool LoadBoxWeightSteps(QSqlDatabase db, const QString &pumCd, BoxSteps *steps, bool *found, QString *error);

// The production-order position of the next piece.
struct ProductionPosition {
    int workl1 = 1, workl2 = 1;
    QString workl3;
    std::optional<Weight> base;  // the base weight of the next free step; nullopt when every step is used
};
// From the latest piece's box and place (0, 0 without one) and the steps (their used flags are set here).
ProductionPosition NextPosition(int latestW1, int latestW2, BoxSteps *steps);
// Grade letter of an item name: A 한우 상등, B 한우 중등, C 한우 보통, D 수입 중등, E 수입 보통, else G.
QString GradeLetter(const QString &itemName);
// The latest piece (box, place) of the item on the line and day; 0, 0 without one.
bool LatestPiecePosition(QSqlDatabase db, const QString &coop, const QString &chopYmd, const QString &itemCd,
                         int workLine, int *w1, int *w2, QString *error);

// Deletes a valid order line (office terminal), a statement of its own.
bool DeleteOrderLine(QSqlDatabase db, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, QString *error);

// A work line text as a number (0 when it is not one).
int WorkLineNumber(const QString &workLine);
