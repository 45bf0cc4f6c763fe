/*
 * Numbers parts of a plant and date: ReadPartSequence binds the query, NextPartSequence runs it
 * and adds one, and PartNumbersLock names the per-date lock a save holds while numbering.
 */
#include "common/PartRow.h"

int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error)
{
    // COALESCE turns an empty date's NULL maximum into 0, so the date's first part gets 1.
    Db::Statement q(db, QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":mp_ymd"), ymd);
    return NextPartSequence(q, error);
}

DbLock PartNumbersLock(const QString &coop, const QString &ymd)
{
    return DbLock{QStringLiteral("plnt110"), coop + QLatin1Char('|') + ymd, false};
}

int NextPartSequence(Db::Statement &q, QString *error)
{
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return -1;
    }
    return q.value(0).toInt() + 1;
}
