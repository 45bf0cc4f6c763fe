#pragma once
// Imported purchase receiving without a window: the cartons of a distribution number (plnt106), stored one by
// one, the lot's TAG record of kind '21' with its list and its cancel. Every routine runs on the program's
// connection with the login plant `Coop`.
#include "common/Weight.h"
#include "purchase/PurchaseTag.h"

#include <QList>
#include <QString>
#include <optional>

// One carton row as the carton list shows it.
struct ImportCartonRow {
    QString barcode;     // the carton text as scanned, trimmed
    int buyNo = 0;
    QString itemCd;
    Weight weight;
    QString packYmd;     // "YYMMDD"
    QString nation;      // "93", "94" or as read
    int workNo = 0;
    QString classCd;     // the distribution number
    QString rmk;         // "임의중량" for a keypad weight
};

namespace ImportPurchase {
// The distinct distribution numbers of the date that have untagged cartons: their count (-1 after a database
// error) and the first of them in number order.
int FindUntaggedDistributionNo(const QString &ymd, QString &first, QString *error = nullptr);
// The date's largest work number plus one (1 when none).
std::optional<int> NextWorkNo(const QString &ymd, QString *error = nullptr);
// The untagged cartons of the distribution number, in carton-number order.
bool ReadDistributionCartons(const QString &ymd, const QString &classCd, QList<ImportCartonRow> &rows,
                             QString *error = nullptr);
// The running number that ends a keypad-weight carton text: the largest 7 characters at 42-48 of the valid
// cartons of the distribution number plus one; empty when none is that long.
std::optional<QString> ManualRunningNo(const QString &ymd, const QString &classCd, QString *error = nullptr);

struct StoreResult {
    enum Kind {
        Stored,
        Duplicate,      // a valid carton of the date has this text
        CheckFailed,    // the duplicate test could not be read
        Failed,         // the number could not be read or the row not written
    } kind = Failed;
    QString engineText;
};
// Stores one carton: one transaction that tests the duplicate, draws the carton number and joins the work
// number of the distribution number's open cartons (the date's next one for a new lot). On Stored the row's
// buyNo and workNo are set.
StoreResult StoreCarton(const QString &ymd, ImportCartonRow &row);

enum class RemoveResult { Removed, Gone, Failed };
// Marks the untagged valid carton removed (Gone: it was tagged or removed meanwhile).
RemoveResult RemoveCarton(const QString &ymd, const ImportCartonRow &row, QString *error = nullptr);

// --- TAG records -------------------------------------------------------------------------------------------
using TagIssueResult = PurchaseTag::IssueResult;
// The lot's TAG record and the TAG on every carton: one transaction. The first carton gives the record its
// item, country and distribution number; the weight is the cartons' total.
TagIssueResult IssueTag(const QString &ymd, const QString &tag, const QList<ImportCartonRow> &cartons);

struct TagRecord {
    int mpSeq = 0;
    QString pumCd;       // country code
    QString iceCd;
    Weight qty;
    QString barcode;     // the TAG number
    QString mpYmd;
    int mpNo = 0;
    int mpSeq1 = 0;
    int workNo = 0;      // of its cartons
    QString classCd;
};
bool ReadTagRecords(const QString &ymd, QList<TagRecord> &records, QString *error = nullptr);

using CancelResult = PurchaseTag::CancelResult;
// Cancels the record and untags its cartons: one transaction.
CancelResult CancelTag(const TagRecord &record);
}
