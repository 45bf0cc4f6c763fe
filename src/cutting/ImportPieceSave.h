#pragma once
// The imported cutting station's piece save: the weight window, the oldest-first consumption of input stock
// (traceability), the piece number, the product barcode and the plnt121 row in one transaction; then the
// label data of the saved piece.
#include "common/LabelPrint.h"
#include "common/Weight.h"
#include "cutting/CuttingOrders.h"
#include "cutting/InputStock.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DbTransaction;
struct DbLock;

// The order line whose state (work_yn) a press sets in its save's transaction, with its weights as the order list
// showed them before the press.
struct PressOrderLine {
    QString mpYmd;
    int mpNo = 0, mpSeq = 0;
    Weight listedOrdered, listedWorked;
};

// What the screen passes to the save (its fields at the moment of saving).
struct ImportPieceInput {
    QString chopYmd;         // the station's work date "YYYYMMDD"
    int chopNo = 0, chopSeq = 0;  // the selected order's mp_no and mp_seq
    QString orderItemCd;     // the order's item code (its origin code picks the stock)
    QString outputItemCd;    // the order's output item
    QString byProductCd;     // the chosen by-product's code; empty for a regular piece
    QString orderClassCd;    // the order's import distribution identification number
    QString pumCd, grade;    // the order's species and grade
    Weight base, tolerance;  // the weight window: base .. base + tolerance
    // The second line of a window refusal when the base weight's box step or the tolerance was never set in 설정
    // (empty when it was set, or typed on the station).
    QString baseMissing, toleranceMissing;
    Weight weight;           // the weight field as taken; the save cuts it to 0.01 kg
    int screenMode = 1;      // 1: kind '06', else '08'
    int workl1 = 0, workl2 = 0;
    QString workl3;
    QString iceCd = QStringLiteral("2");
    // LOT of a piece without its own consumption: the first stock row of the station's last consumption.
    QString lastConsumedClassCd;

    // Domestic and rib stations (station Imported ignores these).
    CutStation station = CutStation::Imported;
    std::optional<StockScope> consumeFrom;  // the stock the piece is taken from; none: no consumption
    QString orderMpYmd;                     // the order line, for the ordered-weight check
    Weight ordered;                         // the order's ordered weight
    QString byProductNm;                    // the chosen by-product's name
    bool gradeUpper = false;                // domestic: a "잡육" piece's LOT gets the grade digit
    QString orderItemNm, orderLotYmdNo;
    QString orderButcherNm, orderGakongNm, orderBuyCustNm;  // the order line's trace names
    QString inputClassCd;                   // rib: LOT of the line's first open stock row (or the order's)

    // A press of the station sets the order's state with the piece: 'P' (or 'N' while nothing is worked) when the
    // line's worked weight with the piece is below its ordered weight, else as the listed weights give it, else
    // unchanged. None: the state is left alone.
    std::optional<PressOrderLine> orderState;
};

struct ImportPieceContext {
    QString coop, workLine, userId;
    bool traceUse = false;
};

// The saved piece, as the label reads it back.
struct LastCutPiece {
    QString coop, chopYmd, barcode;
    int chopNo = 0, chopSeq = 0, chopSeq1 = 0, workLine = 0;
    int workl1 = 0, workl2 = 0;
    QString workl3;
};

struct ImportPieceOutcome {
    bool ok = false;
    QString line1, line2;
    QColor colour1 = Qt::black, colour2 = Qt::black;
    LastCutPiece piece;
    Weight saved;          // the weight stored as real_work_qty
    Consumption taken;     // the stock rows drawn on (traceability pieces)
};

// The lock of the piece numbers of plant, date and line.
DbLock ChopSeq1Lock(const QString &coop, const QString &chopYmd, int workLine);
// Next piece number of plant, date and line (every row counts), read under the lock of its scope inside tx.
std::optional<int> NextChopSeq1(DbTransaction &tx, const QString &coop, const QString &chopYmd, int workLine,
                                QString *error);

// The whole save in one transaction on db; nothing is kept when it fails.
ImportPieceOutcome SaveImportPiece(const ImportPieceInput &in, const ImportPieceContext &ctx, QSqlDatabase db);

// The label of a saved piece.
struct PieceLabel {
    enum Status { Ok, NotFound, NoSpecies, DbError } status = DbError;
    LabelValues values;
    QString line1, line2;
};
PieceLabel ImportPieceLabel(QSqlDatabase db, const LastCutPiece &piece, int copies);
// The order line a domestic label takes its purchase trace names from, and the names the order list keeps for it
// (count: the index of the last name as text, empty while not looked up; names: joined by "/").
struct OrderTraceCache {
    QString coop, mpYmd;
    int mpNo = 0, mpSeq = 0;
    QString itemCd, custCd;
    Weight ordered;
    QString count, names;
};
// The label of a piece of the domestic or rib station (its trace names and marks). A domestic piece of an order of
// purchased stock takes its names from the order's cache, or looks them up and fills the cache.
PieceLabel StationPieceLabel(QSqlDatabase db, CutStation station, const LastCutPiece &piece, int copies,
                             OrderTraceCache *order = nullptr);

// The government-purchase items: their labels carry "정부수매육" and the single trace name "별도표시".
bool GovernmentPurchaseItem(const QString &itemCd);
// The first open input-stock row's LOT of the rib line (kind '08'); the order's class_cd when there is none.
std::optional<QString> RibInputClassCd(QSqlDatabase db, const StockScope &scope, const QString &orderClassCd,
                                       QString *error);
