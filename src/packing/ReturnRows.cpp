/*
 * Sets up the return screens' statements, prepared to read numbers exactly so decimal weights keep
 * their digits, and keyed by plant and barcode.
 */
#include "packing/ReturnRows.h"

namespace ReturnRows {
QSqlQuery prepared(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    return q;
}

void bindCode(QSqlQuery &q, const QString &coop, const QString &barcode)
{
    Db::bind(q, QStringLiteral(":coop"), coop);
    Db::bind(q, QStringLiteral(":barcode"), barcode);
}
}
