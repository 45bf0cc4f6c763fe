/*
 * Decides whether a TAG number is free in a plant. One read counts the open rows carrying it in
 * plnt110 and in plnt111. A locked form takes the TAG's lock inside a save's transaction and then
 * makes the same read there.
 */
#include "common/TagReuse.h"
#include "platform/Database.h"

TagUse CheckTagInUse(QSqlDatabase db, const QString &coop, const QString &tag, QString *error)
{
    // Both holders in one statement: open records first, then open stock rows.
    Db::Statement q(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM plnt110 WHERE coop = :coop AND barcode = :tag AND bill_gbn = '1'"
        " AND work_yn = 'N'), (SELECT COUNT(*) FROM plnt111 WHERE coop = :coop AND barcode = :tag"
        " AND bill_gbn = '1' AND work_yn = 'N')"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":tag"), tag);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return TagUse::DbError;
    }
    // Open records are tested first, so a TAG held in both tables answers OpenRecord.
    if (q.value(0).toInt() > 0)
        return TagUse::OpenRecord;
    if (q.value(1).toInt() > 0)
        return TagUse::OpenStock;
    return TagUse::Free;
}

bool LockTag(DbTransaction &tx, const QString &coop, const QString &tag, QString *error)
{
    // The lock key joins plant and TAG with a bar: coop "A" and tag "123" lock "A|123".
    return tx.lockScope(QStringLiteral("plnt110.tag"), coop + QLatin1Char('|') + tag, error);
}

TagUse CheckTagInUseLocked(DbTransaction &tx, const QString &coop, const QString &tag, QString *error)
{
    // A failed lock skips the read and answers DbError, with the error text left by LockTag.
    if (!LockTag(tx, coop, tag, error))
        return TagUse::DbError;
    return CheckTagInUse(tx.db(), coop, tag, error);
}
