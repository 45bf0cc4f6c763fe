#pragma once
// What the two receiving screens share of their TAG side: the refusal of a TAG number in use, the cancel of a
// purchased-lot TAG record and its messages, the random TAG number and the TAG list's Excel export.
#include "common/TagReuse.h"
#include "common/Weight.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// The TAG list to Excel: titles in row 1 on the blue band, one sheet row per list row (column 7 is the TAG
// number, written with a leading blank), the weights' total under column 5.
void ExportTagList(const QString &caption, const QStringList &titles, const QList<QStringList> &rows, Weight total);
}
