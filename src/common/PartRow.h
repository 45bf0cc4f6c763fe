#pragma once
// What every save that writes a part row (plnt110) shares: the next part sequence.
#include "platform/Database.h"

#include <QString>

// Next part sequence of plant and date (largest stored plus one, every row counts) without messages; -1 when the
// statement failed (*error gets the engine's text).
int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error);
// Runs a bound statement whose first column is the largest stored part sequence: the next one, or -1 (*error set).
int NextPartSequence(Db::Statement &q, QString *error);
