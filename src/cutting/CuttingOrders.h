#pragma once
// The cutting stations' rules apart from their widgets: the day's cutting orders with their output item,
// the worked weight, the box-weight steps and the production order of the next piece, the order delete.
// The imported, domestic and rib stations differ only in the CutStation passed.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

class DbTransaction;
struct DbLock;

enum class CutStation { Imported, Domestic, Rib };

// Kind code of the station's cut pieces: '06' beef, '08' rib.
QString PieceKind(CutStation station);

// One order line as the station lists it (one grid row).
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
    QString cust_cd;
};

// A mapping row of plntdaecd for the order's item: the mapped item and its name.
struct ItemMapping {
    QString item_cd, item_nm;
};
// The output item of a beef order among its mappings (first match), empty when none qualifies. The domestic
// station also takes the government-purchase raw meat by its grade word (governmentRule).
QString OutputItemFor(const QString &orderItemCd, const QString &orderItemNm, const QString &gradeNm,
                      const QList<ItemMapping> &mappings, bool governmentRule = false);
// The output item of a rib order: ribs and "사골(원료육)" an item beginning with 2, marrow and mixed bones one
// beginning with 5.
QString RibOutputItemFor(const QString &orderItemNm, const QList<ItemMapping> &mappings);

// The day's cutting orders of the station with their worked weights and output items. importWork is the
// [수입] 작업 switch (the domestic list then holds beef orders only).
// Each line's output item comes from its product-code mappings (plntdaecd of its trimmed item code), read with the
// lines in one statement. False with the engine's text when it failed (*orders then empty).
bool ReadCutOrders(QSqlDatabase db, CutStation station, const QString &coop, const QString &ymd, bool importWork,
                   QList<Info100> *orders, QString *error);

// Sum of work_qty of the order line's valid pieces of the kind ('06' unless given): the line's running total
// (plnt121_sum), one row however many pieces the line holds.
bool SumWorkQty(QSqlDatabase db, const QString &coop, const QString &chopYmd, int chopNo, int chopSeq, Weight *sum,
                QString *error, const QString &kind = QStringLiteral("06"));
// The lock a piece save holds from its ordered-weight check to its commit: stations cutting one order line check
// and add their pieces one after the other.
DbLock LineTotalLock(const QString &coop, const QString &chopYmd, int chopNo, int chopSeq);

// The four box-weight steps of a species (plntcomm head '90'), each with its used flag.
struct BoxSteps {
    std::array<Weight, 4> weight{};
    std::array<bool, 4> used{};
};
// Reads the steps of the kind of meat; *found false (steps unchanged) without a row.
bool LoadBoxWeightSteps(QSqlDatabase db, const QString &pumCd, BoxSteps *steps, bool *found, QString *error);
// The kind of meat whose steps an order follows: "02" for government purchase, "05" on the rib station.
QString StepKindFor(CutStation station, const Info100 &order);
// Marrow and mixed bones on the rib station: one fixed 15 kg step.
bool FixedBoneSteps(CutStation station, const QString &orderItemNm, BoxSteps *steps);

// The production-order position of the next piece.
struct ProductionPosition {
    int workl1 = 1, workl2 = 1;
    QString workl3;
    std::optional<Weight> base;  // the base weight of the next free step; nullopt when every step is used
};
// From the latest piece's box and place (0, 0 without one) and the steps (their used flags are set here).
// A beef box takes four pieces, three when the fourth step is 0; a rib box as many as its last positive step.
ProductionPosition NextPosition(int latestW1, int latestW2, BoxSteps *steps, CutStation station = CutStation::Domestic);
// Grade letter of an item name: A 한우 상등, B 한우 중등, C 한우 보통, D 수입 중등, E 수입 보통, on the rib station
// F 한우 갈비, else G.
QString GradeLetter(const QString &itemName, CutStation station = CutStation::Domestic);
// The letter the name states (A .. F as above, F on any station), empty when it states none.
QString NamedGradeLetter(const QString &itemName);
// The latest piece (box, place) of the item on the line and day; 0, 0 without one.
bool LatestPiecePosition(QSqlDatabase db, const QString &coop, const QString &chopYmd, const QString &itemCd,
                         int workLine, int *w1, int *w2, QString *error);

// Deletes a valid order line without output (office terminal). The test for cut pieces and the delete run in
// one transaction under the order's lock taken exclusively; piece saves hold it shared (they do not wait for each
// other): a piece saved meanwhile keeps its order (*deleted false).
bool DeleteOrderLine(QSqlDatabase db, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, bool *deleted,
                     QString *error);
// The order line's lock: shared for the piece saves, exclusive for the delete.
enum class OrderLock { Shared, Exclusive };
DbLock OrderLineLock(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, OrderLock mode);
// Takes the order line's lock inside tx and tells whether the valid order still exists.
bool LockOrderLine(DbTransaction &tx, const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, OrderLock mode,
                   bool *exists, QString *error);

// The state a press gives an order line from its ordered and worked weights: "N" while nothing is worked, "P" while
// less than ordered is; empty (no change) once the worked weight reached the ordered one.
QString PressOrderState(Weight ordered, Weight worked);

// A work line text as a number (0 when it is not one).
int WorkLineNumber(const QString &workLine);
