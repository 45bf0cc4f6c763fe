#pragma once
// The shipping screens' rules apart from their widgets: booking a scanned box (military) or deboned product
// (general) as a plnt140 row with its shipped mark, the day's list, cancelling, and the office changes of booked
// rows (customer, work number, transfer state). Every function runs on the connection it is given; the marks that
// happen once check that they changed the row they meant to.
#include "common/Weight.h"
#include "packing/ReplayLines.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

enum class ShipTrade { General, Military };

struct ShipContext {
    QString coop;
    QString userId;
    ShipTrade trade = ShipTrade::Military;
    // plnt140.gubun of the trade: '1' general, '2' military.
    QString gubun() const { return trade == ShipTrade::Military ? QStringLiteral("2") : QStringLiteral("1"); }
    // The login's plant and user.
    static ShipContext current(ShipTrade trade);
};

// What a screen shows of one booked row (a list row or the row a scan just booked).
struct ShipRow {
    QString pumNm, itemNm, gradeNm, custNm, iceNm;
    QString coop, saleYmd, barcode, preBarcode, custCd, itemCd, transYn;
    int saleNo = 0;
    int workNo = 0;
    int count = 1;
    Weight weight;            // as stored (summed for a summed row)
    QList<int> saleNos;       // every shipment the row stands for
};

// "냉장" / "냉동" of a storage code.
QString IceName(const QString &iceCd);

// --- Work numbers -----------------------------------------------------------------------------------------
// Largest work number of the plant and date plus one (1 for none); nullopt when the statement failed.
std::optional<int> ReadNextShipWorkNo(QSqlDatabase db, const QString &coop, const QString &saleYmd,
                                      QString *error = nullptr);

// --- Booking ----------------------------------------------------------------------------------------------
struct BookRequest {
    QString saleYmd;     // the screen's work date
    QString barcode;     // the scan, trimmed
    QString custCd;      // the chosen customer (empty: none)
    QString custNm;
    int workNo = 0;      // the number shown
    bool newBatch = false;  // the number shown was newly taken: the booking takes the next free one
};

struct BookOutcome {
    bool ok = false;
    ShipRow row;           // the booked row (ok)
    int workNo = 0;        // the number the booking used or, refused after it was read, the next free one
    bool workNoRead = false;
    QString line1, line2;  // the refusal or error to show
    bool sound = true;     // an error sound goes before the message
    bool databaseFailed = false;  // refused because a statement or the commit failed, not by a rule
    QString engineText;           // then the database's text
};

// Books one scan: customer, kind, look-up, the plnt140 row and the shipped mark in one transaction on db.
// Refused or failed: nothing is written. The general trade reads trace names on the program's connection.
BookOutcome BookShipment(QSqlDatabase db, const ShipContext &ctx, const BookRequest &req);

// --- The list ---------------------------------------------------------------------------------------------
struct ShipListQuery {
    QString saleYmd;
    std::optional<int> workNo;  // only this work number
    bool summed = false;
    bool warehouse = false;     // military "창고": weights cut to 0.1 kg
};
// The valid rows of the trade and date as the screen lists them. False when a statement failed (*error).
bool ReadShipList(QSqlDatabase db, const ShipContext &ctx, const ShipListQuery &q, QList<ShipRow> &rows,
                  QString *error = nullptr);
// The weight a list row shows: military cut to 0.1 kg only with "창고", general always.
Weight ShownWeight(ShipTrade trade, bool warehouse, Weight w);
// "#,##0.#".
QString WeightCell(Weight w);

// --- Cancelling -------------------------------------------------------------------------------------------
struct ShipKey {
    QString saleYmd;
    int saleNo = 0;
    QString barcode;
};
struct ChangeOutcome {
    bool ok = false;
    QString line1, line2;
};
// Cancels the shipments, all or none: each row must still be valid (else "already cancelled"), the box and its
// pieces (military) or the product (general) go back to not shipped. One transaction.
// progress (when given) is told the index of each key before it is cancelled.
ChangeOutcome CancelShipments(QSqlDatabase db, const ShipContext &ctx, const QList<ShipKey> &keys,
                              const std::function<void(int)> &progress = {});

// --- Office changes of booked rows (one transaction each) -------------------------------------------------
// A selection: the shipments of one list row (saleNos), or nullopt for every row the function's switch names.
using ShipSelection = std::optional<QList<int>>;
// cust_cd := newCust on the rows of the date with cust_cd = oldCust: the selection's or all of them.
ChangeOutcome ChangeShipCustomer(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd,
                                 const QString &oldCust, const QString &newCust, const ShipSelection &sel);
// Valid rows of the date with that work number; nullopt when the statement failed.
std::optional<int> CountShipWorkNo(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int workNo,
                                   QString *error = nullptr);
// work_no := target on the rows of the date with work_no = source: the selection's or all of them.
ChangeOutcome RenumberShipments(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int source,
                                int target, const ShipSelection &sel);
// trans_yn := flag on the rows of the date with that work number: the selection's or all of them.
ChangeOutcome SetShipTransState(QSqlDatabase db, const ShipContext &ctx, const QString &saleYmd, int workNo,
                                const QString &flag, const ShipSelection &sel);

// --- Replays ----------------------------------------------------------------------------------------------
// The test replay's codes: boxes (military) or products (general) of the work date not yet shipped, created on
// the test days. False when the statement failed.
bool ReadTestReplayCodes(QSqlDatabase db, const ShipContext &ctx, const QString &workYmd, QStringList &codes,
                         QString *error = nullptr);
// Which bookings are stored as valid shipments of the trade: stored[i] for booked[i], each found by its whole key as
// booked (plant, sale date, shipment number, barcode, work number), never by barcode or number alone (a booking lost
// with its server frees its number for another). Reads only. False when a statement failed (*error).
bool ReadStoredBookings(QSqlDatabase db, const ShipContext &ctx, const QList<ShipRow> &booked, QList<bool> &stored,
                        QString *error = nullptr);
