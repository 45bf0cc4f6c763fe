/*
 * Carries out the TAG side shared by the receiving screens, against plnt110 and the caller's row
 * tables. An issue runs as steps on one DbTransaction: BeginIssue opens it and checks the TAG
 * under lock, MarkIssuedRows writes listed rows with an exact row count, and CommitIssue settles
 * the outcome, each step recording in IssueResult where it stopped. CancelWithRows runs
 * CancelRecord and the caller's give-back statement in a transaction of its own. The Show
 * functions turn refusals into message boxes.
 */
#include "purchase/PurchaseTag.h"
#include "common/DMF.h"
#include "common/ExcelOut.h"
#include "common/MPLIB.h"
#include "platform/Database.h"
#include "purchase/PurchaseSql.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariantMap>

namespace PurchaseTag {

void ShowTagInUse(TagUse use)
{
    ShowMsg(use == TagUse::OpenRecord ? QStringLiteral("사용하고 있는 TAG입니다.")
                                      : QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."),
            Qt::black, QStringLiteral("새로운 TAG로 읽어 주십시오."), Qt::black);
}

QString RandomTagNo()
{
    QString tag;
    // bounded(9) yields 0 to 8, so each of the 13 characters is a digit from '0' to '8'.
    for (int i = 0; i < 13; ++i)
        tag += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    return tag;
}

RecordCancel CancelRecord(DbTransaction &tx, const RecordKey &key, QString &usedFor, QString *error)
{
    // Cleared first so the caller sees a remark only when this record turns out Used.
    usedFor.clear();
    const QVariantMap k{{QStringLiteral("coop"), Coop},       {QStringLiteral("ymd"), key.mpYmd},
                        {QStringLiteral("no"), key.mpNo},     {QStringLiteral("seq"), key.mpSeq},
                        {QStringLiteral("seq1"), key.mpSeq1}, {QStringLiteral("tag"), key.barcode}};
    // Shared by the update and the classifying read so both address the same gubun '3' record; k
    // has no :user, which only the update binds, hence the separate map v.
    const QString where = QStringLiteral(" WHERE coop = :coop AND mp_ymd = :ymd AND mp_no = :no AND mp_seq = :seq"
                                         " AND mp_seq1 = :seq1 AND gubun = '3' AND barcode = :tag");
    Db::Statement rec(tx.db());
    QVariantMap v = k;
    v.insert(QStringLiteral("user"), UserId);
    // Only an open record is cancelled: one taken in as input stock stays as it is.
    if (!PurchaseSql::run(rec,
                          QStringLiteral("UPDATE plnt110 SET bill_gbn = '2', mod_id = :user, mod_dt = sysdate()") +
                              where + QStringLiteral(" AND bill_gbn = '1' AND work_yn = 'N'"),
                          v, error))
        return RecordCancel::Failed;
    // Exactly one changed row means the record was open and is now cancelled; zero means it was
    // missing, already cancelled or already used, which the read below tells apart.
    if (rec.numRowsAffected() == 1)
        return RecordCancel::Cancelled;
    Db::Statement st(tx.db());
    if (!PurchaseSql::run(st, QStringLiteral("SELECT bill_gbn, work_yn, rmk FROM plnt110") + where, k, error))
        return RecordCancel::Failed;
    // bill_gbn '1' with work_yn 'Y' is a record taken in as stock; no row, or bill_gbn '2', falls
    // to AlreadyCancelled.
    if (st.next() && st.value(0).toString() == QLatin1String("1") && st.value(1).toString() == QLatin1String("Y")) {
        usedFor = st.value(2).toString().trimmed();
        return RecordCancel::Used;
    }
    return RecordCancel::AlreadyCancelled;
}

void ShowCancelRefusal(RecordCancel kind, const QString &usedFor)
{
    if (kind == RecordCancel::Used)
        ShowMsg(QStringLiteral("이미 사용한 TAG입니다."), Qt::black,
                QStringLiteral("[") + usedFor + QStringLiteral("] 용으로 사용했습니다."), Qt::black);
    else
        ShowMsg(QStringLiteral("이미 취소된 매입입니다."), Qt::black, QStringLiteral("확인 바랍니다."), Qt::black);
}

bool BeginIssue(DbTransaction &tx, const QString &tag, IssueResult &r)
{
    if (!tx.begin(&r.engineText)) {
        r.kind = IssueResult::Failed;
        return false;
    }
    r.use = CheckTagInUseLocked(tx, Coop, tag, &r.engineText);
    if (r.use == TagUse::DbError) {
        r.kind = IssueResult::CheckFailed;
        return false;
    }
    if (r.use != TagUse::Free) {
        r.kind = IssueResult::TagInUse;
        return false;
    }
    return true;
}

bool MarkIssuedRows(DbTransaction &tx, const QString &sql, const QVariantMap &values, int rows, IssueResult &r)
{
    // Set before running so a statement failure reports SaveFailed; only a short count turns it
    // into Taken.
    r.kind = IssueResult::SaveFailed;
    Db::Statement up(tx.db());
    if (!PurchaseSql::run(up, sql, values, &r.engineText))
        return false;
    // A count other than rows, e.g. 5 listed but 4 changed, means a row was changed by another
    // station since listing; nothing is committed here.
    if (up.numRowsAffected() != rows) {
        r.kind = IssueResult::Taken;
        return false;
    }
    return true;
}

void CommitIssue(DbTransaction &tx, IssueResult &r)
{
    r.kind = tx.commit(&r.engineText) ? IssueResult::Issued : IssueResult::Failed;
}

CancelResult CancelWithRows(const RecordKey &key, const QString &rowsSql)
{
    CancelResult r;
    DbTransaction tx;
    // r.kind stays Failed, its default, when the transaction cannot begin.
    if (!tx.begin(&r.engineText))
        return r;
    switch (CancelRecord(tx, key, r.usedFor, &r.engineText)) {
    case RecordCancel::Cancelled:
        break;
    case RecordCancel::Used:
        r.kind = CancelResult::Used;
        return r;
    case RecordCancel::AlreadyCancelled:
        r.kind = CancelResult::AlreadyCancelled;
        return r;
    case RecordCancel::Failed:
        r.kind = CancelResult::RecordFailed;
        return r;
    }
    Db::Statement rows(tx.db());
    if (!PurchaseSql::run(rows, rowsSql,
                          {{QStringLiteral("user"), UserId},
                           {QStringLiteral("coop"), Coop},
                           {QStringLiteral("ymd"), key.mpYmd},
                           {QStringLiteral("tag"), key.barcode},
                           {QStringLiteral("seq"), key.mpSeq}},
                          &r.engineText)) {
        r.kind = CancelResult::RowsFailed;
        return r;
    }
    // The rows statement's changed count; a commit failure below still leaves kind Failed.
    r.rows = rows.numRowsAffected();
    if (!tx.commit(&r.engineText))
        return r;
    r.kind = CancelResult::Cancelled;
    return r;
}

void ExportTagList(const QString &caption, const QStringList &titles, const QList<QStringList> &rows, Weight total)
{
    ExcelExport x(caption);
    x.header(titles);
    x.headerBand(int(titles.size()));
    // Row 1 holds the titles, so list rows start at sheet row 2: three rows fill 2 to 4 and the
    // total lands in row 5.
    int row = 2;
    for (const QStringList &texts : rows) {
        for (int c = 0; c < texts.size(); ++c) {
            // Index 6 of each list row goes through setCell as trimmed text behind a blank; every
            // other column goes through cell.
            if (c == 6)
                x.sheet().setCell(row, c + 1, QLatin1Char(' ') + texts[c].trimmed());
            else
                x.cell(row, c + 1, texts[c]);
        }
        ++row;
    }
    x.cell(row, 5, total.toString(2));
    // The formats run down to row, so they cover the total row too.
    x.columnFormat(5, XlTwoDecimals, XlAlign::Right, row);
    x.columnFormat(7, XlWholeNumbers6, XlAlign::Center, row);
    for (int c : {1, 4, 6, 8})
        x.columnAlignment(c, XlAlign::Center, row);
    for (int c : {2, 3})
        x.columnAlignment(c, XlAlign::Left, row);
    x.show();
}
}
