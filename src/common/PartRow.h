#pragma once
// What every save that writes a part row (plnt110) shares: the next part sequence and the look-up of the row
// after a commit whose answer was lost.
#include "platform/Database.h"

#include <QString>

// Next part sequence of plant and date (largest stored plus one, every row counts) without messages; -1 when the
// statement failed (*error gets the engine's text).
int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error);
// Runs a bound statement whose first column is the largest stored part sequence: the next one, or -1 (*error set).
int NextPartSequence(Db::Statement &q, QString *error);

// The valid plnt110 row of that key and barcode: what a part save (or any save that writes one part row) looks up
// after a commit whose answer was lost.
SavedRowCheck PartRowCheck(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1,
                           const QString &barcode);
