#pragma once
// What every save that writes a part row (plnt110) shares: the next part sequence.
#include "platform/Database.h"

#include <QString>

// Next part sequence of plant and date (largest stored plus one, every row counts) without messages; -1 when the
// statement failed (*error gets the engine's text).
int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error);
// The lock under which the saves that write plnt110 rows of a work-order date number them (largest plus one, among
// the date's rows or a work-order line's): one lock for the date, so that two such saves never take one number.
DbLock PartNumbersLock(const QString &coop, const QString &ymd);
// Runs a bound statement whose first column is the largest stored part sequence: the next one, or -1 (*error set).
int NextPartSequence(Db::Statement &q, QString *error);
