// Running numbers, read inside the save's transaction under a lock on their scope.
#include "common/DMF.h"
#include "common/MPLIB_Routines.h"
#include "platform/Database.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>

namespace {
// Largest stored value plus one (1 without rows), or nullopt when the transaction is not active or the
// lock or the statement fails. A lock the save took already (with its others, in one statement) is not asked
// for again.
std::optional<int> nextNumber(DbTransaction &tx, const QString &table, const QString &scope, const QString &sql,
                              const QVariantMap &values, QString *error)
{
    // Cleared first, so a call with no active transaction leaves *error empty.
    if (error)
        error->clear();
    // The scope is locked before the MAX is read; reading first would let two stations see the
    // same maximum and hand out one number twice.
    if (!tx.active() || !tx.lockScope(table, scope, error))
        return std::nullopt;
    Db::Statement q(tx.db(), sql);
    Db::bindNamed(q, values);
    // COALESCE makes the statement return exactly one row, so a missing row means the statement
    // failed.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = Db::failureText(q.lastError());
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = q.value(0).toLongLong(&ok);
    // A non-numeric value, or one already at the int maximum, refuses the number with *error left
    // empty; this also keeps the +1 from overflowing.
    if (!ok || n >= std::numeric_limits<int>::max())
        return std::nullopt;
    // A stored maximum of 41 gives 42, and no rows (0 through COALESCE) gives 1; negative maxima
    // are raised to 0, so the result is at least 1.
    return int(std::max<qlonglong>(n, 0) + 1);
}
}

std::optional<int> GetNextPackNo(DbTransaction &tx, const QString &packYmd, QString *error)
{
    // The scope text is plant and date joined by '|'; with no bill_gbn condition, cancelled boxes
    // still count toward the maximum.
    return nextNumber(tx, QStringLiteral("plnt122.pack_no"), Coop + QLatin1Char('|') + packYmd,
                      QStringLiteral("SELECT COALESCE(MAX(pack_no), 0) FROM plnt122 "
                                     "WHERE coop = :coop AND pack_ymd = :pack_ymd"),
                      {{QStringLiteral("coop"), Coop}, {QStringLiteral("pack_ymd"), packYmd}}, error);
}

std::optional<int> GetNextBuyNo(DbTransaction &tx, const QString &buyYmd, QString *error)
{
    // Uses the same lock table and scope as GetNextBuySeq, so numbers and sequences of one
    // purchase date are serialized together.
    const auto n = nextNumber(tx, QStringLiteral("plnt105"), Coop + QLatin1Char('|') + buyYmd,
                              QStringLiteral("SELECT COALESCE(MAX(buy_no), 0) FROM plnt105 "
                                             "WHERE coop = :coop AND buy_ymd = :buy_ymd AND bill_gbn = '1'"),
                              {{QStringLiteral("coop"), Coop}, {QStringLiteral("buy_ymd"), buyYmd}}, error);
    if (!n)
        return n;
    // The floor applies after the +1: no valid rows give 1, raised to 1000, and a maximum of 1203
    // gives 1204.
    return std::max(*n, 1000);
}

std::optional<int> GetNextBuySeq(DbTransaction &tx, const QString &buyYmd, QString *error)
{
    return nextNumber(tx, QStringLiteral("plnt105"), Coop + QLatin1Char('|') + buyYmd,
                      QStringLiteral("SELECT COALESCE(MAX(buy_seq), 0) FROM plnt105 "
                                     "WHERE coop = :coop AND buy_ymd = :buy_ymd AND bill_gbn = '1'"),
                      {{QStringLiteral("coop"), Coop}, {QStringLiteral("buy_ymd"), buyYmd}}, error);
}

std::optional<int> GetNextMpSeq1(DbTransaction &tx, const QString &mpYmd, const QString &gubun, int mpNo, int mpSeq,
                                 QString *error)
{
    // The lock comes from MpSeq1Lock, so a save that takes this lock itself in one statement uses
    // the same name and scope that this read would ask for.
    const DbLock lock = MpSeq1Lock(mpYmd, gubun, mpNo, mpSeq);
    return nextNumber(tx, lock.table, lock.scope,
                      QStringLiteral("SELECT COALESCE(MAX(mp_seq1), 0) FROM plnt110 "
                                     "WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no "
                                     "AND mp_seq = :mp_seq AND gubun = :gubun"),
                      {{QStringLiteral("coop"), Coop},
                       {QStringLiteral("mp_ymd"), mpYmd},
                       {QStringLiteral("mp_no"), mpNo},
                       {QStringLiteral("mp_seq"), mpSeq},
                       {QStringLiteral("gubun"), gubun}},
                      error);
}

DbLock MpSeq1Lock(const QString &mpYmd, const QString &gubun, int mpNo, int mpSeq)
{
    // The scope joins plant, date, gubun, mp_no and mp_seq with '|' in that order; changing the
    // order or separator would make it a different lock from the one other stations take.
    return DbLock{QStringLiteral("plnt110.mp_seq1"),
                  QStringList{Coop, mpYmd, gubun, QString::number(mpNo), QString::number(mpSeq)}.join('|'), false};
}

DbLock ShipNumbersLock(const QString &coop, const QString &saleYmd)
{
    // Unlike the other locks, the plant comes from the argument rather than the login's Coop.
    return DbLock{QStringLiteral("plnt140"), coop + QLatin1Char('|') + saleYmd, false};
}

DbLock SlipNoLock(const QString &slipYmd)
{
    return DbLock{QStringLiteral("plnt200.slip_no"), Coop + QLatin1Char('|') + slipYmd, false};
}

DbLock PackSeqLock(const QString &packYmd, int packNo)
{
    return DbLock{QStringLiteral("plnt122.pack_seq"), QStringList{Coop, packYmd, QString::number(packNo)}.join('|'),
                  false};
}

DbLock MpSeq2Lock(const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1)
{
    return DbLock{QStringLiteral("plnt110.mp_seq2"),
                  QStringList{Coop, mpYmd, QString::number(mpNo), QString::number(mpSeq), QString::number(mpSeq1)}
                      .join('|'),
                  false};
}

std::optional<int> GetNextSlipNo(DbTransaction &tx, const QString &slipYmd, QString *error)
{
    // Reads with the lock built by SlipNoLock, so a save that takes that lock beforehand and this
    // read agree on the scope.
    const DbLock lock = SlipNoLock(slipYmd);
    return nextNumber(tx, lock.table, lock.scope,
                      QStringLiteral("SELECT COALESCE(MAX(slip_no), 0) FROM plnt200 "
                                     "WHERE coop = :coop AND slip_ymd = :slip_ymd"),
                      {{QStringLiteral("coop"), Coop}, {QStringLiteral("slip_ymd"), slipYmd}}, error);
}

std::optional<int> GetNextPackSeq(DbTransaction &tx, const QString &packYmd, int packNo, QString *error)
{
    // Scope is plant, pack date and box number, so versions are numbered separately for each box.
    const DbLock lock = PackSeqLock(packYmd, packNo);
    return nextNumber(tx, lock.table, lock.scope,
                      QStringLiteral("SELECT COALESCE(MAX(pack_seq), 0) FROM plnt122 "
                                     "WHERE coop = :coop AND pack_ymd = :pack_ymd AND pack_no = :pack_no"),
                      {{QStringLiteral("coop"), Coop},
                       {QStringLiteral("pack_ymd"), packYmd},
                       {QStringLiteral("pack_no"), packNo}},
                      error);
}

std::optional<int> GetNextMpSeq2(DbTransaction &tx, const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1,
                                 QString *error)
{
    // Scope includes mp_seq1, so copy numbers run separately for each part key.
    const DbLock lock = MpSeq2Lock(mpYmd, mpNo, mpSeq, mpSeq1);
    return nextNumber(tx, lock.table, lock.scope,
                      QStringLiteral("SELECT COALESCE(MAX(mp_seq2), 0) FROM plnt110 "
                                     "WHERE coop = :coop AND mp_ymd = :mp_ymd AND mp_no = :mp_no "
                                     "AND mp_seq = :mp_seq AND mp_seq1 = :mp_seq1"),
                      {{QStringLiteral("coop"), Coop},
                       {QStringLiteral("mp_ymd"), mpYmd},
                       {QStringLiteral("mp_no"), mpNo},
                       {QStringLiteral("mp_seq"), mpSeq},
                       {QStringLiteral("mp_seq1"), mpSeq1}},
                      error);
}
