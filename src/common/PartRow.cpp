#include "common/PartRow.h"

int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error)
{
    Db::Statement q(db, QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":mp_ymd"), ymd);
    return NextPartSequence(q, error);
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

SavedRowCheck PartRowCheck(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1,
                           const QString &barcode)
{
    return SavedRowCheck{
        QStringLiteral("SELECT 1 FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no"
                       " AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1 AND barcode = :barcode AND bill_gbn = '1'"),
        {{QStringLiteral("coop"), coop},
         {QStringLiteral("mp_ymd"), mpYmd},
         {QStringLiteral("mp_no"), mpNo},
         {QStringLiteral("mp_seq"), mpSeq},
         {QStringLiteral("mp_seq1"), mpSeq1},
         {QStringLiteral("barcode"), barcode}}};
}
