#pragma once
// Shared routines: date texts, weight cuts, name lookups, running numbers, work-order state, trace names.
// Database routines run one statement on the program's connection with the login plant code `Coop`
// (unless an argument names the plant) and answer as each comment says when a statement fails.
#include "common/TraceNames.h"
#include "common/Weight.h"

#include <QDateTime>
#include <QString>
#include <optional>

class DbTransaction;
struct DbLock;

// --- Dates and texts ---------------------------------------------------------------------------------
// "YYYYMMDD" -> "YYYY-MM-DD" (pieces of a shorter text as far as they go; "" stays "").
QString FormatYmdDash(const QString &ymd);
// The date of a date-time as "YYYYMMDD".
QString DateToYmd(const QDateTime &dt);
// The text without any occurrence of the pattern (case-sensitive).
QString StrRemoveAll(const QString &text, const QString &pattern);

// --- Weights -----------------------------------------------------------------------------------------
// Cut toward zero to a step of 1/factor; the product is first written with 15 significant digits, so the
// stored number's rounding error does not lower the result (0.7 with factor 10 gives 0.7, not 0.6).
double TruncToStep(int factor, double value);
// The whole part, cut toward zero, after writing the value with 15 significant digits (12.999999999999998 -> 13).
int FloatIntPart(double value);
// The same cuts on exact weights: factor 1, 10, 100 or 1000 cuts to 1 kg, 0.1 kg, 0.01 kg or 1 g;
// FloatIntPart gives the whole kilograms, cut toward zero.
Weight TruncToStep(int factor, Weight value);
qint64 FloatIntPart(Weight value);

// --- Lookups -----------------------------------------------------------------------------------------
// Long name of the common code; `name` keeps its value when there is no row or the statement fails.
void ReadCommName(const QString &dsHead, const QString &cdHead, QString &name);
// Short and long name of the common code; both empty when there is no row or the statement fails.
void ReadCommNames(const QString &dsHead, const QString &cdHead, QString &shortName, QString &longName);
// The customer's name: the one row's name, else the first list-'2' or list-'3' name; "" when none or on failure.
QString ReadCustName(const QString &custCd);
// Livestock code of the one applicable item row; "" when none, several, or on failure.
QString ReadItemLivestock(const QString &itemCd);

// --- Work-order state --------------------------------------------------------------------------------
// Sets work_yn, mod_id and mod_dt of the order line (any bill_gbn). A statement of its own, run after the
// caller's save has been committed; failures are ignored.
void SetOrderWorkYn(const QString &mpYmd, int mpNo, int mpSeq, const QString &workYn);

// --- Running numbers ---------------------------------------------------------------------------------
// Each is read INSIDE the save's transaction `tx` (begun, not yet committed): the routine first locks the
// number's scope (table, plant, date ...) for the rest of that transaction, so a second station saving at
// the same time waits until the first has committed and then reads the next number. The caller writes its
// row in the same transaction. std::nullopt means no number could be read (no active transaction, lock or
// statement failed): the caller must refuse the save; a number is never 0. *error (when given) then gets
// the database's text, empty when no transaction was active.
//
// Next box number of the pack date (cancelled boxes count); 1 for the first.
std::optional<int> GetNextPackNo(DbTransaction &tx, const QString &packYmd, QString *error = nullptr);
// Next purchase number of the purchase date among valid lines, at least 1000.
std::optional<int> GetNextBuyNo(DbTransaction &tx, const QString &buyYmd, QString *error = nullptr);
// Next purchase-line sequence of the date among valid lines of all purchase numbers, at least 1.
std::optional<int> GetNextBuySeq(DbTransaction &tx, const QString &buyYmd, QString *error = nullptr);
// Next mp_seq1 of the TAG records of one order line (mp_ymd, gubun, mp_no, mp_seq); 1 for the first. Cancelled
// records count too: they keep their rows, so a record issued after a cancel never takes a cancelled one's key.
std::optional<int> GetNextMpSeq1(DbTransaction &tx, const QString &mpYmd, const QString &gubun, int mpNo, int mpSeq,
                                 QString *error = nullptr);
// Its lock, for a save that takes it with its others in one statement.
DbLock MpSeq1Lock(const QString &mpYmd, const QString &gubun, int mpNo, int mpSeq);
// Returns: next slip number of the plant and slip date (both trades); next version of a returned box's pack
// number; next copy number of a returned part's key (mp_ymd, mp_no, mp_seq, mp_seq1). All rows count; 1 first.
std::optional<int> GetNextSlipNo(DbTransaction &tx, const QString &slipYmd, QString *error = nullptr);
std::optional<int> GetNextPackSeq(DbTransaction &tx, const QString &packYmd, int packNo, QString *error = nullptr);
std::optional<int> GetNextMpSeq2(DbTransaction &tx, const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1,
                                 QString *error = nullptr);

// The lock of a shipping date's numbers: the shipment number and the shipping work number (both trades, cancelled
// rows counted; 1 for the first), so a batch's first booking and another station's never take one number.
DbLock ShipNumbersLock(const QString &coop, const QString &saleYmd);
// The locks of the return slip number and of the numbers a return gives the goods taken back (a box's next version,
// a part's next copy), for a save that takes them in one statement: the slip's first.
DbLock SlipNoLock(const QString &slipYmd);
DbLock PackSeqLock(const QString &packYmd, int packNo);
DbLock MpSeq2Lock(const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1);

// --- Trace names -------------------------------------------------------------------------------------
// Slaughterhouse, processing-plant and buyer names of an order line; all empty when there is none or on failure
// (false, *error set, when the read failed).
bool GetTraceNames(const QString &mpYmd, int mpNo, int mpSeq, QString &butcherNm, QString &gakongNm,
                   QString &buyCustNm, QString *error = nullptr);

enum class TraceSource {
    NoOrder,      // no valid order line: message shown, weight -1 kg
    NotPurchased, // not a cutting order of a purchased item: weight 0, texts untouched
    Purchased,    // customer, item and ordered weight given
    DbError,      // "-- [0009]" message shown, outputs untouched
};
// The items of the cutting orders filled from purchased stock (112011, 113011, 114011, 115231).
bool PurchasedCutItem(const QString &itemCd);
// Whether a cut order was filled from purchased stock (callers preset the outputs).
TraceSource GetOrderTraceSource(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, QString &custCd,
                                QString &itemCd, Weight &weight);
// Slaughterhouse names of the latest earlier purchase batch of the supplier and item whose total weight is
// `weight`. The list is emptied first; "-- [0003]" message on failure, the list as far as filled.
void GetLabelTraceByBuy(const QString &buyYmdLimit, const QString &custCd, const QString &itemCd, Weight weight,
                        TraceNameList &list);
// Slaughterhouse names (list '1') of one order line (mode "1", key = mp_ymd), else of every line of the
// identification number or LOT number `key`; each name once. No message on failure; names past 11 are dropped.
void GetLabelTraceByLot(const QString &key, int mpNo, int mpSeq, const QString &mode, TraceNameList &list);

// --- Stock count -------------------------------------------------------------------------------------
// True when the barcode is already counted on that date; on failure shows "-- [0009]" and answers true.
bool IsStockScanned(const QString &inveYmd, const QString &barcode);
