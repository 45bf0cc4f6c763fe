/*
 * Saves one deboned part as a plnt110 row. SavePart checks the input and opens a transaction; for
 * military crates it re-checks the TAG under lock. It then locks the part numbers of the plant and
 * date, reads the next sequence and shelf-life days in one statement, and calls insertPart.
 * insertPart makes the barcode, checks shelf life, records the last saved part and inserts the
 * row. The commit comes last, and any early return leaves the rollback to the transaction's scope.
 * Data_Insert wraps SavePart with the program's connection and messages, while udInsertPlnt110
 * inserts with a sequence and connection the caller supplies.
 */
#include "deboning/PartSave.h"
#include "common/DMF.h"
#include "common/ItemSettings.h"
#include "common/MPLIB.h"
#include "common/PartRow.h"
#include "common/TagReuse.h"

#include <QDate>
#include <QSqlQuery>

namespace {
// A refused or failed save with the message to show.
PartSaveOutcome refused(const QString &line1, const QString &line2, const QColor &colour1 = Qt::black)
{
    PartSaveOutcome out;
    out.line1 = line1;
    out.line2 = line2;
    out.colour1 = colour1;
    return out;
}

// Code of the storage kind in the shelf-life codes (head '91').
QString shelfLifeCode(const QString &iceCd)
{
    // '1' maps to "01", and every other value, empty included, maps to "02".
    return iceCd == QLatin1String("1") ? QStringLiteral("01") : QStringLiteral("02");
}

// Shelf-life days from the code's text; 0 when missing or not a number.
int shelfLifeDaysOf(const QVariant &text)
{
    // " 5 " gives 5, while empty or non-numeric text gives 0.
    bool ok = false;
    const int days = text.toString().trimmed().toInt(&ok);
    return ok ? days : 0;
}

int shelfLifeDays(QSqlDatabase db, const QString &iceCd)
{
    Db::Statement q(db, QStringLiteral("SELECT nm_head_l FROM plntcomm WHERE ds_head = '91' AND cd_head = :cd"));
    q.bind(QStringLiteral(":cd"), shelfLifeCode(iceCd));
    // A failed read or a missing code gives 0 days, which then goes to CheckShelfLife like any
    // other value.
    if (!q.exec() || !q.next())
        return 0;
    return shelfLifeDaysOf(q.value(0));
}

QString identification(const PartInput &in, const PartContext &ctx)
{
    const TCurrentOrder &o = ctx.order;
    switch (in.station) {
    case PartStation::General:
        // Bone-down parts whose item code starts with "31" carry the LOT; otherwise the item name
        // decides the identification.
        if (in.boneDown)
            return in.itemCd.trimmed().startsWith(QLatin1String("31")) ? o.lot_ymd_no : o.class_cd;
        return in.itemName.contains(QStringLiteral("잡육")) ? o.lot_ymd_no : o.class_cd;
    case PartStation::Military: {
        const QString lot = o.lot_ymd_no.trimmed();
        if (in.itemName.contains(QStringLiteral("중등")))
            return lot.isEmpty() ? o.class_cd : lot.left(10) + ctx.lotMidGrade.trimmed() + lot.mid(11, 1);
        return lot.isEmpty() ? o.class_cd : o.lot_ymd_no;
    }
    case PartStation::Rib:
        return in.generalChk ? o.class_cd : o.lot_ymd_no;
    }
    // Reached only for a station value outside the three cases.
    return o.class_cd;
}
}

// Built from the program-wide values at the time of the call.
PartContext PartContext::current() { return PartContext{Coop, WorkLine, UserId, LotMidGrade, CurrentOrder}; }

namespace {
// The save's one read under its lock: the next part sequence and the storage kind's shelf-life days.
int readSequenceAndShelfLife(QSqlDatabase db, const QString &coop, const QString &ymd, const QString &iceCd,
                             int *limitDay, QString *error)
{
    // COALESCE gives 0 on the first part of a day. A missing shelf-life code reads as null, which
    // becomes 0 days.
    Db::Statement q(db, QStringLiteral(
        "SELECT COALESCE(MAX(mp_seq1), 0),"
        " (SELECT nm_head_l FROM plntcomm WHERE ds_head = '91' AND cd_head = :cd)"
        " FROM plnt110 WHERE coop = :coop AND mp_ymd = :mp_ymd"));
    q.bind(QStringLiteral(":cd"), shelfLifeCode(iceCd));
    q.bind(QStringLiteral(":coop"), coop);
    q.bind(QStringLiteral(":mp_ymd"), ymd);
    const int seq = NextPartSequence(q, error);
    // The shelf-life days are taken only when a sequence was read.
    if (seq > 0)
        *limitDay = shelfLifeDaysOf(q.value(1));
    return seq;
}

PartSaveOutcome insertPart(const PartInput &in, const PartContext &ctx, int seq, int limitDay, QSqlDatabase db,
                           LastSavedPart *last);
}

std::optional<int> udReadBillSeq(const QString &coop, const QString &ymd)
{
    QString err;
    const int seq = ReadPartSequence(Db::connection(), coop, ymd, &err);
    // A negative sequence is a read error. It is shown with code "0004", and udGetBillSeq turns it
    // into 0.
    if (seq < 0) {
        ShowDbError(QStringLiteral("0004"), err);
        return std::nullopt;
    }
    return seq;
}

int udGetBillSeq(const QString &coop, const QString &ymd) { return udReadBillSeq(coop, ymd).value_or(0); }

PartSaveOutcome udInsertPlnt110(const PartInput &in, const PartContext &ctx, int seq, QSqlDatabase db,
                                LastSavedPart *last)
{
    // Unlike SavePart, this reads shelf life and inserts with no lock or transaction of its own;
    // seq comes from the caller.
    return insertPart(in, ctx, seq, shelfLifeDays(db, in.iceCd), db, last);
}

namespace {
PartSaveOutcome insertPart(const PartInput &in, const PartContext &ctx, int seq, int limitDay, QSqlDatabase db,
                           LastSavedPart *last)
{
    const TCurrentOrder &o = ctx.order;
    const bool military = in.station == PartStation::Military;
    // The row and the barcode carry the one cut value.
    const Weight weight = in.weight.cutTo10g();
    QString barcode;
    if (military) {
        // Military parts use the TAG as their barcode, and a sequence above 9999 is refused.
        if (seq > 9999)
            return refused(QStringLiteral("작업번호가 4자리가 넘습니다."), QStringLiteral("작업번호"));
        barcode = in.tagNo.trimmed();
    } else {
        // The barcode kind is "01" for rib parts and "02" for general ones, the same as bar_gubun
        // below.
        const BarcodeResult b = ProductBarcode(in.workYmd, seq, ctx.workLine,
                                               in.station == PartStation::Rib ? QStringLiteral("01")
                                                                              : QStringLiteral("02"),
                                               in.itemCd, weight);
        if (!b.ok())
            return refused(b.line1, b.line2);
        barcode = b.barcode;
    }
    // The limit date is the work date plus limitDay − 1: three days gives the work day plus two. A
    // work date that does not parse gives empty text.
    const QString limitYmd =
        QDate::fromString(in.workYmd, QStringLiteral("yyyyMMdd")).addDays(limitDay - 1).toString(QStringLiteral("yyyyMMdd"));
    const ShelfLifeRefusal shelf = CheckShelfLife(in.iceCd, limitDay, limitYmd, in.workYmd);
    if (shelf.refused())
        return refused(shelf.line1, shelf.line2);
    // Military parts never update *last. *last is set before the insert, so it already holds this
    // part if the insert or commit later fails.
    if (last && !military)
        *last = LastSavedPart{ctx.coop, in.workYmd, barcode, o.mp_no, o.mp_seq, seq};

    QString gubun = QStringLiteral("1");
    // gubun is '2' for military parts and for rib parts without generalChk, and '1' for all
    // others.
    if (military || (in.station == PartStation::Rib && !in.generalChk))
        gubun = QStringLiteral("2");
    Db::Statement q(db, QStringLiteral(
        "INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn, item_cd, barcode,"
        " work_line, meat_no, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun,"
        " bal_yn, work_yn, trans_yn, rmk, user_id, work_dt)"
        " VALUES (:coop, :mp_ymd, :mp_no, :mp_seq, :mp_seq1, :gubun, :save_gubun, '1', :item_cd, :barcode,"
        " :work_line, :meat_no, :pum_cd, :grade, :qty_item, :ice_cd, :bal_ymd, :limit_day, :limit_ymd, :class_cd,"
        " :bar_gubun, 'N', 'N', 'N', '', :user_id, sysdate())"));
    q.bind(QStringLiteral(":coop"), ctx.coop);
    q.bind(QStringLiteral(":mp_ymd"), o.mp_ymd);
    q.bind(QStringLiteral(":mp_no"), o.mp_no);
    q.bind(QStringLiteral(":mp_seq"), o.mp_seq);
    q.bind(QStringLiteral(":mp_seq1"), seq);
    q.bind(QStringLiteral(":gubun"), gubun);
    q.bind(QStringLiteral(":save_gubun"), military ? QStringLiteral("2") : QStringLiteral("1"));
    q.bind(QStringLiteral(":item_cd"), in.itemCd.trimmed());
    q.bind(QStringLiteral(":barcode"), barcode);
    q.bind(QStringLiteral(":work_line"), ctx.workLine);
    q.bind(QStringLiteral(":meat_no"), military ? 0 : o.meat_no);
    q.bind(QStringLiteral(":pum_cd"), o.pum_cd);
    q.bind(QStringLiteral(":grade"), o.grade);
    q.bind(QStringLiteral(":qty_item"), weight.dbValue());
    q.bind(QStringLiteral(":ice_cd"), in.iceCd);
    // General parts take the work date as production date; the other stations take the order date.
    q.bind(QStringLiteral(":bal_ymd"), in.station == PartStation::General ? in.workYmd : o.mp_ymd);
    q.bind(QStringLiteral(":limit_day"), limitDay);
    q.bind(QStringLiteral(":limit_ymd"), limitYmd);
    q.bind(QStringLiteral(":class_cd"), identification(in, ctx));
    q.bind(QStringLiteral(":bar_gubun"),
                military ? QStringLiteral("04") : in.station == PartStation::Rib ? QStringLiteral("01") : QStringLiteral("02"));
    q.bind(QStringLiteral(":user_id"), ctx.userId);
    // The error line names plnt110 for military saves and Apput113 for the others.
    if (!q.exec())
        return refused(DbErrorLine(QStringLiteral("0005"), military ? QStringLiteral("plnt110") : QStringLiteral("Apput113")),
                       Db::errorText(q.lastError()));
    PartSaveOutcome out;
    out.ok = true;
    out.seq = seq;
    out.barcode = barcode;
    return out;
}
}

PartSaveOutcome SavePart(const PartInput &in, const PartContext &ctx, QSqlDatabase db, LastSavedPart *last)
{
    const auto refuse = [](const QString &line, const QColor &c) { return refused(line, QString(), c); };
    // An order date shorter than eight characters means there is no current order.
    if (ctx.order.mp_ymd.size() < 8)
        return refuse(QStringLiteral("작업지시내역이 없습니다!"), Qt::black);
    if (in.itemCd.trimmed().isEmpty())
        return refuse(in.station == PartStation::Rib ? QStringLiteral("품명을 선택하십시요!")
                                                     : QStringLiteral("품을 선택하십시요!"),
                      Qt::black);
    // Rib saves skip the zero-weight check.
    if (in.station != PartStation::Rib && in.weight <= Weight())
        return refuse(QStringLiteral("중량이 0입니다!"), Qt::red);
    if (in.station == PartStation::Military && in.tagNo.trimmed().isEmpty())
        return refuse(QStringLiteral("사용할 TAG를 읽어주십시오. "), Qt::red);
    if (in.billNo <= 0)
        return refuse(QStringLiteral("작업지시내역이 없습니다!"), Qt::black);

    // Each return before commit rolls the transaction back when tx leaves scope.
    DbTransaction tx(db);
    QString err;
    if (!tx.begin(&err))
        return refused(DbErrorLine(QStringLiteral("0007")), err);
    // A military crate's TAG is checked again under its own lock: two stations reading one TAG file it once.
    if (in.station == PartStation::Military) {
        // The TAG check runs before the part-number lock, so a TAG in use is refused without
        // reading a sequence.
        switch (CheckTagInUseLocked(tx, ctx.coop, in.tagNo.trimmed(), &err)) {
        case TagUse::Free:
            break;
        case TagUse::OpenRecord:
            return refuse(QStringLiteral("사용하고 있는 TAG입니다."), Qt::black);
        case TagUse::OpenStock:
            return refuse(QStringLiteral("아직 잉여처리가 않되어 있는 TAG입니다."), Qt::black);
        case TagUse::DbError:
            return refused(DbErrorLine(QStringLiteral("0005"), QStringLiteral("plnt110")), err);
        }
    }
    // The part sequence is read under the lock of its plant and date, so two stations never share one.
    if (!tx.lockScopes({PartNumbersLock(ctx.coop, in.workYmd)}, &err))
        return refused(DbErrorLine(QStringLiteral("0007")), err);
    int limitDay = 0;
    const int seq = readSequenceAndShelfLife(db, ctx.coop, in.workYmd, in.iceCd, &limitDay, &err);
    // Zero or less means the read failed.
    if (seq <= 0)
        return refused(DbErrorLine(QStringLiteral("0004")), err);
    PartSaveOutcome ins = insertPart(in, ctx, seq, limitDay, db, last);
    if (!ins.ok)
        return ins;  // rolled back when tx goes out of scope
    // A failed commit keeps seq and barcode in the outcome but marks it failed.
    if (!tx.commit(&err)) {
        ins.ok = false;
        ins.line1 = DbErrorLine(QStringLiteral("0007"));
        ins.line2 = err;
    }
    return ins;
}

bool Data_Insert(const PartInput &in, LastSavedPart *last, int *savedSeq)
{
    // Uses the current order and station values of the program.
    return Data_Insert(in, PartContext::current(), last, savedSeq);
}

bool Data_Insert(const PartInput &in, const PartContext &ctx, LastSavedPart *last, int *savedSeq)
{
    const PartSaveOutcome out = SavePart(in, ctx, Db::connection(), last);
    if (!out.ok) {
        ShowMsg(out.line1, out.colour1, out.line2, Qt::black);
        return false;
    }
    // *savedSeq is written only on success.
    if (savedSeq)
        *savedSeq = out.seq;
    return true;
}
