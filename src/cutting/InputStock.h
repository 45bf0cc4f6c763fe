#pragma once
// Input stock of the cutting lines (plnt111): taking a part record in, the open-stock sums, and the
// oldest-first consumption of a cut piece with its record in plnt111_use. Every cutting station calls these;
// the screens keep only their messages.
//
// A consumption never takes more than a row holds and never loses another station's update: each row is
// updated on the condition of the remaining weight read for it, and a row changed meanwhile is read again.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class DbTransaction;

// The column titles of an input-stock list (the domestic and the rib lists): the shown columns, then the hidden
// ones, the 23rd titled classTitle.
QStringList InputStockTitles(const QString &classTitle);

// One input-stock row as read, with the weight a piece took from it.
struct Info111 {
    QString coop, in_ymd;
    int in_no = 0, work_line = 0;
    QString gubun, mp_ymd;
    int mp_no = 0, mp_seq = 0, mp_seq1 = 0;
    QString bill_gbn, item_cd, barcode, bar_gubun, pum_cd, grade, sex;
    Weight qty_item, qty_use;
    QString ice_cd;
    int limit_day = 0;
    QString limit_ymd, class_cd, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd;
    Weight taken;  // what the piece took from the row
    bool inUse() const { return !coop.isEmpty(); }
};

// The rows one piece drew on, in the order taken (oldest first).
struct Consumption {
    QList<Info111> rows;
    Weight total() const;
    bool empty() const { return rows.isEmpty(); }
    // class_cd of the first row taken; empty when nothing was taken.
    QString firstClassCd() const { return rows.isEmpty() ? QString() : rows.first().class_cd; }
};

// Which open rows a station may take from: plant, day and kinds always; origin or species, and the optional
// conditions the stations add (grade, storage kind, input item, work line).
struct StockScope {
    QString coop;
    QString inYmd;
    QStringList barGubun;  // e.g. {"22"}
    QString pumCd;         // an empty code matches no row
    std::optional<QString> grade, iceCd, itemCd;
    std::optional<int> workLine;
};

// Origin code of an imported cutting order's item: "93" or "94", empty for any other item.
QString ImportOriginCode(const QString &orderItemCd);

// --- Consumption --------------------------------------------------------------------------------------
enum class ConsumeStatus {
    Done,     // the whole weight was taken
    NoStock,  // no open row in scope
    Short,    // the open rows hold less than the weight (nothing is kept: the caller rolls back)
    Failed,   // a statement failed (*error has the engine's text)
};

// Takes `weight` from the open rows of the scope, oldest registration first (in_ymd, in_no), inside the
// caller's active transaction. Each row update names the remaining weight it read; a row that another
// station changed meanwhile is read again and taken from what it then holds. *taken lists the rows drawn on.
ConsumeStatus ConsumeStock(DbTransaction &tx, const StockScope &scope, Weight weight, const QString &userId,
                           Consumption *taken, QString *error);

// The cut piece that a consumption belongs to (its key in plnt121).
struct PieceKey {
    QString coop, chopYmd;
    int workLine = 0, chopSeq1 = 0;
};
// Writes one plnt111_use row per stock row taken, in the caller's transaction.
bool RecordConsumption(QSqlDatabase db, const PieceKey &piece, const Consumption &taken, const QString &userId,
                       QString *error);
// The rows a piece took from, as recorded (for a cancel to give back exactly that).
bool ReadConsumption(QSqlDatabase db, const PieceKey &piece, QList<Info111> *rows, QString *error);

// --- Sums ---------------------------------------------------------------------------------------------
// Sum of qty_use of the valid rows of plant, day and origin with work_yn 'N' (every kind and line);
// openOnly adds qty_use above 0. nullopt when the statement failed.
std::optional<Weight> SumOpenStock(QSqlDatabase db, const QString &coop, const QString &inYmd, const QString &pumCd,
                                   bool openOnly, QString *error);

enum class MaterialState { None, TooLittle, Enough };
// Enough when the stock covers the base weight, too little when it is above 0, none otherwise.
MaterialState MaterialStateFor(Weight stock, Weight base);

// --- Registration -------------------------------------------------------------------------------------
// Next in_no of plant and day among valid rows, read under the lock of its scope inside tx.
std::optional<int> NextInNo(DbTransaction &tx, const QString &coop, const QString &inYmd, QString *error);
// Inserts a stock row (qty_use = qty_item, work_yn 'N', trans_yn 'N', bill_gbn '1') in tx; the row's
// in_no is taken with NextInNo and written back into *row.
bool InsertStockRow(DbTransaction &tx, Info111 *row, const QString &workLine, const QString &userId,
                    QString *error);

// What the imported station's registration of a TAG number answers.
struct TagRegistration {
    enum Status { Registered, Ignored, Refused, DbError } status = Ignored;
    QString line1, line2;  // message (Refused, DbError); empty for a silent refusal
    Info111 row;           // the row inserted (Registered)
};
// The station values the imported registration uses.
struct ImportTagContext {
    QString coop, workLine, userId;
    QString day;          // the station's work date "YYYYMMDD"
    QString orderItemCd;  // the selected order's item code
    bool traceUse = true;
};
// Registers a TAG of a purchased imported lot ('21') or of imported surplus ('23') as input stock of kind
// '22' in a transaction of its own and marks the record used.
TagRegistration RegisterImportTag(QSqlDatabase db, const ImportTagContext &ctx, const QString &tagNo);

// The station values the domestic and rib registrations use (the selected order and the switches).
struct CutTagContext {
    QString coop, workLine, userId;
    QString day;           // the station's work date "YYYYMMDD"
    bool rib = false;      // rib station: barcodes of rib parts, kind '08'
    int screenMode = 1;    // domestic: 1 registers kind '06', else '08'
    bool traceUse = true, gradeUpper = false;
    QString pumCd, itemCd, iceCd, grade, itemNm, lotYmdNo;  // the selected order
};
// Registers a part record (domestic: TAG of a crate, lot or surplus; rib: barcode of a rib part, surplus,
// converted item or lot) as input stock of the line in a transaction of its own and marks the record used.
TagRegistration RegisterCutTag(QSqlDatabase db, const CutTagContext &ctx, const QString &tagNo);

// The scope of the domestic and rib stations' stock of an order: the line's rows of the order's species,
// storage kind and input item; the grade for orders of 112011 and 114011 (domestic) or when asked.
StockScope CutStockScope(const CutTagContext &ctx, bool withGrade, bool consume);
// Sum of qty_use of the valid rows of the scope with work_yn 'N' (any kind when barGubun is empty);
// openOnly adds qty_use above 0. nullopt when the statement failed.
std::optional<Weight> SumStock(QSqlDatabase db, const StockScope &scope, bool openOnly, QString *error);

// --- Give-back ----------------------------------------------------------------------------------------
// A cancelled piece gives back, inside the caller's transaction, exactly what its consumption record says it
// took from each stock row (the row reopened with work_yn 'N'). A piece without a record gives nothing back.
// False when a statement failed or a recorded row is no longer a valid stock row (*error says which).
bool GiveBackConsumption(DbTransaction &tx, const PieceKey &piece, const QString &userId, QList<Info111> *given,
                         QString *error);

// --- Closing -------------------------------------------------------------------------------------------
// One input-stock row as a surplus screen addresses it.
struct StockRowKey {
    QString coop, inYmd;
    int inNo = 0;
    QString barcode, itemCd;
};
// Closes the row while it is valid, open and holds weight (of one of the kinds, when given): qty_use 0,
// work_yn 'Y', trans_yn 'N'; with a remark also rmk, mod_id and mod_dt. *changed gets the rows changed,
// 0 when the row was closed or used up meanwhile.
bool CloseStockRow(QSqlDatabase db, const StockRowKey &key, const QStringList &barGubun, const QString &rmk,
                   const QString &userId, int *changed, QString *error);
