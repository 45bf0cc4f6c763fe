#pragma once
// What the two receiving screens share of their TAG side: the TAG number's reuse check, the cancel of a
// purchased-lot TAG record, the messages of both, the random TAG number and the TAG list's Excel export.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class DbTransaction;

namespace PurchaseTag {
enum class TagUse { Free, OpenRecord, OpenStock, Error };
// Whether a TAG number is still held by an open TAG record or an open input-stock row.
TagUse Check(QSqlDatabase db, const QString &tag, QString *error = nullptr);
// Check inside a save's transaction: the TAG number stays the caller's until the commit.
TagUse CheckLocked(DbTransaction &tx, const QString &tag, QString *error = nullptr);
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

// The TAG list to Excel: titles in row 1 on the blue band, one sheet row per list row (column 7 is the TAG
// number, written with a leading blank), the weights' total under column 5.
void ExportTagList(const QString &caption, const QStringList &titles, const QList<QStringList> &rows, Weight total);
}
