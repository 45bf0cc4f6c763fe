#pragma once
// What the two receiving screens share of their TAG side: the refusal of a TAG number in use, the start of a
// batch's TAG issue and its outcomes, the cancel of a purchased-lot TAG record with the rows it stands for and its
// messages, the random TAG number and the TAG list's Excel export.
#include "common/TagReuse.h"
#include "common/Weight.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class DbTransaction;

namespace PurchaseTag {
// The refusal of a TAG in use (OpenRecord or OpenStock).
void ShowTagInUse(TagUse use);

// Thirteen random digits, each 0 to 8 (the right click on the TAG field).
QString RandomTagNo();

// The key of a purchased-lot TAG record (plnt110, gubun '3').
struct RecordKey {
    QString mpYmd;
    int mpNo = 0;
    int mpSeq = 0;
    int mpSeq1 = 0;
    QString barcode;
};
enum class RecordCancel {
    Cancelled,
    Used,               // taken in as input stock: a TAG already used is not cancelled
    AlreadyCancelled,   // gone or cancelled meanwhile
    Failed,             // the statement failed
};
// Cancels the open record inside tx; usedFor gets the record's remark when it was used.
RecordCancel CancelRecord(DbTransaction &tx, const RecordKey &key, QString &usedFor, QString *error = nullptr);
// The messages of a cancel that was refused (Used or AlreadyCancelled).
void ShowCancelRefusal(RecordCancel kind, const QString &usedFor);

// What the TAG issue of a scanned batch (boxes or cartons) came to.
struct IssueResult {
    enum Kind {
        Issued,
        NothingScanned, // nothing listed: a TAG record stands for at least one box or carton
        TagInUse,       // an open record or stock row holds the TAG (nothing written)
        CheckFailed,    // the TAG check could not be read (nothing written)
        WorkNoFailed,   // the work number could not be read
        SaveFailed,     // the record or a listed row could not be written
        Taken,          // a listed row was received, tagged or removed meanwhile by another station
        Failed,         // the transaction could not begin or commit
    } kind = Failed;
    TagUse use = TagUse::Free;
    int workNo = 0;
    int mpSeq = 0;
    int mpSeq1 = 0;
    QString engineText;
};
// Begins the issue's transaction and takes the TAG under its lock; false with r.kind set where the issue stops.
bool BeginIssue(DbTransaction &tx, const QString &tag, IssueResult &r);
// Marks listed rows with the TAG (`sql` with `values`, which must change `rows` rows); false with r.kind
// SaveFailed, or Taken where a row was not there to mark any more.
bool MarkIssuedRows(DbTransaction &tx, const QString &sql, const QVariantMap &values, int rows, IssueResult &r);
// Commits the issue (a lost answer settled by the transaction itself). r.kind: Issued or Failed.
void CommitIssue(DbTransaction &tx, IssueResult &r);

struct CancelResult {
    enum Kind {
        Cancelled,
        Used,               // the record was taken in as input stock (usedFor names where)
        AlreadyCancelled,   // gone or cancelled meanwhile
        RecordFailed,       // the record could not be changed
        RowsFailed,         // the rows of the record could not be changed
        Failed,             // the transaction could not begin or commit
    } kind = Failed;
    QString usedFor;
    int rows = 0;
    QString engineText;
};
// Cancels the record and gives back the rows it stands for with `rowsSql` (values :user, :coop, :ymd, :tag and
// :seq): one transaction.
CancelResult CancelWithRows(const RecordKey &key, const QString &rowsSql);

// The TAG list to Excel: titles in row 1 on the blue band, one sheet row per list row (column 7 is the TAG
// number, written with a leading blank), the weights' total under column 5.
void ExportTagList(const QString &caption, const QStringList &titles, const QList<QStringList> &rows, Weight total);
}
