#pragma once
// Domestic purchase receiving without a window: the purchase lines a scanned supplier box is matched against, the
// scan marks, the work numbers with their 50-animal rule, the pending totals, and the TAG record of a received
// batch with its list and its cancel. Every routine runs on the program's connection with the login plant `Coop`.
#include "common/Weight.h"
#include "purchase/PurchaseTag.h"

#include <QList>
#include <QString>
#include <optional>

class DbTransaction;

// One purchase line (plnt105) as the scanned list shows it.
struct PurchaseLine {
    QString barcode;     // the supplier's box code
    int buySeq = 0;
    QString custNm;      // READCUST(cust_cd, '1')
    QString pumNm;       // READPUM('09', pum_cd)
    QString itemNm;      // READITEM(item_cd)
    QString itemCd;
    QString grade1;      // quality grade
    QString grade2;      // yield grade
    QString sex;
    Weight weight;
    QString classCd;     // animal identification number
    QString butcherNm;
    QString gakongNm;
    QString butcherYmd;
    QString iceCd;
    int limitDay = 0;
    QString wonsan;
    QString buyYmd;
    int buyNo = 0;
    QString custCd;
    QString pumCd;
    QString limitYmd;
    QString gradeCd;     // READPUM1('60', grade1)
    // Not listed: what the scan checks.
    QString rmk;         // traceability mark
    QString workYn;
    QString tagNo;

    // Items whose quality grade must agree within a batch and a work number.
    bool plainMeat() const { return itemNm.contains(QStringLiteral("보통육")); }
};

namespace DomesticPurchase {
inline constexpr int AnimalLimit = 50;

// Count and weight of the pending lines (valid, not received) of every date and supplier.
bool ReadPendingTotals(int &count, Weight &total, QString *error = nullptr);

// Lines of the date with that box code, of the supplier, valid and without TAG (the scan's candidates).
bool ReadScanCandidates(const QString &ymd, const QString &code, const QString &custCd, QList<PurchaseLine> &lines,
                        QString *error = nullptr);
// The first valid line of the date with that box code, whatever its supplier; nullopt inside `found` when none.
bool ReadAnyLine(const QString &ymd, const QString &code, std::optional<PurchaseLine> &found,
                 QString *error = nullptr);
// The batch a station left scanned: the date's scanned lines not yet received, of the supplier (every supplier
// when empty), in line order.
bool ReadScannedLines(const QString &ymd, const QString &custCd, QList<PurchaseLine> &lines,
                      QString *error = nullptr);
// The one supplier (code and list-'1' name) of the date's lines without TAG; empty when none or several.
bool ReadOnlySupplier(const QString &ymd, QString &custCd, QString &custNm, QString *error = nullptr);

// Sets the scan mark of one line (a statement of its own).
bool SetScanFlag(const PurchaseLine &line, const QString &value, QString *error = nullptr);

// The date's largest work number (0 when none).
std::optional<int> MaxWorkNo(const QString &ymd, QString *error = nullptr);
// The work number a batch starting with `first` joins: the latest one of its item and supplier (and quality
// grade for 보통육) while it holds fewer than 50 received animals, else the date's next one. Read inside `tx`
// when given (under a lock on the date's work numbers), else as a plain read.
std::optional<int> AssignWorkNo(const QString &ymd, const PurchaseLine &first, DbTransaction *tx = nullptr,
                                QString *error = nullptr);
// Animals (distinct identification numbers) of the work number together with the scanned, not yet received
// lines of the date; of the supplier when one is given. Work number 0: the scanned lines only.
std::optional<int> CountAnimals(const QString &ymd, const QString &custCd, int workNo, QString *error = nullptr);

// --- TAG records ------------------------------------------------------------------------------------------
using TagIssueResult = PurchaseTag::IssueResult;
// Writes the batch's TAG record and marks its lines received under the TAG and the work number: one
// transaction. The boxes are the scanned list in scan order (the first gives the record its key and values).
TagIssueResult IssueTag(const QString &workYmd, const QString &tag, const QList<PurchaseLine> &boxes);

// One purchased-lot TAG record of the TAG list.
struct TagRecord {
    int mpSeq = 0;
    QString pumNm;
    QString itemNm;
    QString iceNm;       // "냉장" / "냉동"
    Weight qty;
    QString gradeNm;
    QString barcode;     // the TAG number
    QString mpYmd;
    int mpNo = 0;
    int mpSeq1 = 0;
    int workNo = 0;      // the work number of the record's lines
};
bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, QString *error = nullptr);
// What the screen shows again after a TAG issue besides the TAG list: the pending totals (ReadPendingTotals) and the
// date's one supplier of lines without TAG (ReadOnlySupplier).
struct AfterIssue {
    bool read = false;  // false when the list came back empty (nothing to carry the values)
    int pendingCount = 0;
    Weight pendingTotal;
    QString onlyCustCd, onlyCustNm;  // empty when none or several
};
// The TAG list together with what follows an issue, in one statement.
bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, AfterIssue &after, QString *error = nullptr);

using CancelResult = PurchaseTag::CancelResult;
// Cancels the TAG record and returns every line of its batch to "imported, not received": one transaction.
CancelResult CancelPurchase(const TagRecord &record);
}
