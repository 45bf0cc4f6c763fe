#include "common/TagReuse.h"
#include "platform/Database.h"

#include <QSqlQuery>

TagUse CheckTagInUse(QSqlDatabase db, const QString &coop, const QString &tag, QString *error)
{
    static const struct {
        const char *sql;
        TagUse use;
    } holders[] = {
        {"SELECT COUNT(*) FROM plnt110 WHERE coop = :coop AND barcode = :tag AND bill_gbn = '1' AND work_yn = 'N'",
         TagUse::OpenRecord},
        {"SELECT COUNT(*) FROM plnt111 WHERE coop = :coop AND barcode = :tag AND bill_gbn = '1' AND work_yn = 'N'",
         TagUse::OpenStock},
    };
    for (const auto &h : holders) {
        QSqlQuery q(db);
        bool ok = q.prepare(QString::fromLatin1(h.sql));
        if (ok) {
            Db::bind(q, QStringLiteral(":coop"), coop);
            Db::bind(q, QStringLiteral(":tag"), tag);
            ok = q.exec() && q.next();
        }
        if (!ok) {
            if (error)
                *error = Db::failureText(q.lastError());
            return TagUse::DbError;
        }
        if (q.value(0).toInt() > 0)
            return h.use;
    }
    return TagUse::Free;
}

bool LockTag(DbTransaction &tx, const QString &coop, const QString &tag, QString *error)
{
    return tx.lockScope(QStringLiteral("plnt110.tag"), coop + QLatin1Char('|') + tag, error);
}

TagUse CheckTagInUseLocked(DbTransaction &tx, const QString &coop, const QString &tag, QString *error)
{
    if (!LockTag(tx, coop, tag, error))
        return TagUse::DbError;
    return CheckTagInUse(tx.db(), coop, tag, error);
}
