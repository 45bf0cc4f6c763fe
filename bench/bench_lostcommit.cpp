// Commits cut on the wire while another station saves the same kind. For each save kind, round after round: station
// A (the program's connection, through a link) saves once; the link cuts A's connection at that save's commit, after
// the server committed or before the commit reached it (in turn; now and then silently, the server's session left
// alive), and refuses A's first reconnection, so A waits for the database. While A waits, station B (a process of
// its own, straight to the server) saves the same kind; after a cut before the commit, B takes the running number
// and key A had. Then what A was told is compared with what is
// stored, A's rows known by a user id only A wrote. Both counts printed must be 0: saves told done whose rows are
// missing, and saves stored but told failed.
//
//   bench_lostcommit [--rounds N]      PostgreSQL: KALVOR_BENCH_PG_PORT (127.0.0.1, postgres); N rounds a kind
//
// scripts/bench runs it on its throwaway server.
#include "BenchDb.h"
#include "BenchPiece.h"
#include "BenchPlant.h"
#include "CuttableLink.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/InputStock.h"
#include "deboning/PartSave.h"
#include "packing/BoxSave.h"
#include "packing/DataTransform.h"
#include "packing/InventoryCount.h"
#include "packing/PackScan.h"
#include "packing/WholeSaleBook.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
using namespace BenchPlant;
const QString Database = QStringLiteral("kalvor_lostcommit");
const QString Day = QStringLiteral("20300101");
const QString CutLine = QString::number(lineOf(0));
const QString CrateLine = QStringLiteral("41");  // a line without stock of its own: its first crate sets its kind
const QString OtherCustomer = QStringLiteral("C02");
const QString OtherCustomerName = QStringLiteral("다라마트");

enum class Kind { Part, Crate, Cut, Box, Booking, Return, Count };
constexpr Kind AllKinds[] = {Kind::Part, Kind::Crate, Kind::Cut, Kind::Box, Kind::Booking, Kind::Return, Kind::Count};

struct KindInfo {
    const char *name;
    const char *table;  // where the save's row is written, with the user id of who saved it
};
KindInfo info(Kind k)
{
    switch (k) {
    case Kind::Part: return {"part", "plnt110"};
    case Kind::Crate: return {"crate registration", "plnt111"};
    case Kind::Cut: return {"cut piece", "plnt121"};
    case Kind::Box: return {"box", "plnt122"};
    case Kind::Booking: return {"booking", "plnt140"};
    case Kind::Return: return {"return", "plnt200"};
    case Kind::Count: return {"stock count", "plnt150"};
    }
    return {"", ""};
}

QString port() { return qEnvironmentVariable("KALVOR_BENCH_PG_PORT"); }

DbSettings settings(const QString &serverPort)
{
    DbSettings s;
    s.name = QStringLiteral("127.0.0.1:%1/%2").arg(serverPort, Database);
    s.alias = QStringLiteral("PG");
    s.user = QStringLiteral("postgres");
    return s;
}

// ---- One save of a kind -----------------------------------------------------------------------------------------

struct Told {
    bool done = false;
    QString why;
};

// args: the crate's TAG; the box's pieces; the box booked (and to whom), returned or counted.
Told save(Kind kind, QSqlDatabase db, const QString &userId, const QStringList &args)
{
    auto told = [](bool done, const QString &l1, const QString &l2) {
        return Told{done, done ? QString() : (l1 + QLatin1Char(' ') + l2).trimmed()};
    };
    switch (kind) {
    case Kind::Part: {
        PartInput in;
        in.station = PartStation::General;
        in.workYmd = Day;
        in.billNo = 1;
        in.itemCd = QStringLiteral("110100");
        in.itemName = QStringLiteral("안심");
        in.weight = Weight::fromGrams(12340);
        PartContext ctx;
        ctx.coop = Plant;
        ctx.workLine = QStringLiteral("21");
        ctx.userId = userId;
        ctx.order.mp_ymd = Day;
        ctx.order.mp_no = 1;
        ctx.order.mp_seq = 1;
        ctx.order.meat_no = 1000;
        ctx.order.pum_cd = QStringLiteral("01");
        ctx.order.grade = QStringLiteral("11");
        ctx.order.class_cd = QStringLiteral("002001000000");
        LastSavedPart last;
        const PartSaveOutcome out = SavePart(in, ctx, db, &last);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Crate: {
        CutTagContext ctx;
        ctx.coop = Plant;
        ctx.workLine = CrateLine;
        ctx.userId = userId;
        ctx.day = Day;
        ctx.pumCd = QStringLiteral("01");
        ctx.itemCd = QStringLiteral("113001");
        ctx.iceCd = QStringLiteral("2");
        ctx.grade = QStringLiteral("11");
        ctx.itemNm = QStringLiteral("우둔");
        const TagRegistration r = RegisterCutTag(db, ctx, args.value(0));
        return told(r.status == TagRegistration::Registered, r.line1, r.line2);
    }
    case Kind::Cut: {
        const ImportPieceOutcome out = SaveImportPiece(BenchImportedPiece(Day), {Plant, CutLine, userId, true}, db);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Box: {
        BoxSaveInput in{PackStation::Military, Day, {}, Plant, CutLine, userId};
        for (const QString &barcode : args) {
            const PieceLookup l = LookupUnpackedPiece(db, PackStation::Military, Plant, barcode, false);
            if (l.status != LookupStatus::Found)
                return Told{false, QStringLiteral("piece %1 not found").arg(barcode)};
            in.rows << l.row;
        }
        const BoxSaveOutcome out = SaveBox(in, db);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Booking: {
        const QString cust = args.value(1);
        const BookRequest req{Day, args.value(0), cust, cust == Customer ? CustomerName : OtherCustomerName, 0, true};
        const BookOutcome out = BookShipment(db, ShipContext{Plant, userId, ShipTrade::Military}, req);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Return: {
        const ReturnLookup l = LookupReturn(db, ReturnKind::Military, Plant, args.value(0));
        if (l.status != ReturnLookup::Found)
            return told(false, l.line1, l.line2);
        const ReturnSave r = SaveReturn(db, ReturnKind::Military, l.item, Plant, userId, l.item.cust_cd, Day);
        return told(r.status == ReturnSave::Saved, r.line1, r.line2);
    }
    case Kind::Count: {
        InventoryCount::Goods goods;
        QString err;
        if (InventoryCount::FindBox(db, Plant, args.value(0), &goods, &err) != InventoryCount::Found::Yes)
            return Told{false, QStringLiteral("box not found ") + err};
        const InventoryCount::CountResult r = InventoryCount::SaveCount(db, goods, {Plant, Day, userId, 0, true});
        return told(r.status == InventoryCount::CountResult::Saved, QStringLiteral("count %1").arg(int(r.status)),
                    r.engineText);
    }
    }
    return {};
}

// ---- Station B: a process of its own, saving what it is sent --------------------------------------------------------
// A line in: kind, user id and the save's args, separated by tabs. A line out: 1 or 0, a tab, why it failed.

int stationB()
{
    QString err;
    if (!Db::open(settings(port()), &err)) {
        std::fprintf(stderr, "station B: %s\n", qPrintable(err));
        return 2;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList f = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (f.size() < 2)
            break;
        const Told t = save(Kind(f[0].toInt()), Db::connection(), f[1], f.mid(2));
        std::cout << (t.done ? 1 : 0) << '\t' << t.why.simplified().toStdString() << std::endl;
    }
    Db::close();
    return 0;
}

class StationB {
public:
    bool start(const QString &program)
    {
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(program, {QStringLiteral("--station-b")});
        return readLine(30000) == QLatin1String("ready");
    }
    Told save(Kind kind, const QString &userId, const QStringList &args)
    {
        const QStringList f = QStringList{QString::number(int(kind)), userId} + args;
        m_proc.write((f.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        m_proc.waitForBytesWritten();
        const QString reply = readLine(60000);
        return Told{reply.startsWith(QLatin1Char('1')), reply.section(QLatin1Char('\t'), 1)};
    }
    void stop()
    {
        m_proc.closeWriteChannel();
        m_proc.waitForFinished(10000);
    }

private:
    QString readLine(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine())
            if (!m_proc.waitForReadyRead(int(std::max<qint64>(1, ms - t.elapsed()))) || t.elapsed() >= ms)
                return QString();
        return QString::fromUtf8(m_proc.readLine()).trimmed();
    }
    QProcess m_proc;
};

// ---- The probe's database ----------------------------------------------------------------------------------------

bool seed(int rounds)
{
    using BenchDb::exec;
    // Imported stock for the pieces of every round (some 17 a round), the second customer, and a crate's part
    // record a round (the day before's deboning, of the line's order item).
    return seedMasters() && seedDay(Day, 1, 4 * rounds) &&
           exec(QStringLiteral("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES (:c, '1', :n), (:c, '2', :n)"),
                {{QStringLiteral("c"), OtherCustomer}, {QStringLiteral("n"), OtherCustomerName}}) &&
           exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn,"
                               " item_cd, barcode, work_line, pum_cd, grade, qty_item, ice_cd, class_cd, bar_gubun,"
                               " work_yn, trans_yn) SELECT '1859', '20291231', 9, 1, i, '1', '1', '1', '113001',"
                               " 'CRATE' || i, 21, '01', '11', 20, '2', 'LOT2029123100', '04', 'N', 'N'"
                               " FROM generate_series(1, :n) AS g(i)"),
                {{QStringLiteral("n"), rounds}}) &&
           exec(QStringLiteral("ANALYZE"));
}

// What a round's saves need made first, on A's connection before the cut is armed: the args of A's and of B's save.
bool prepare(Kind kind, int round, QStringList *a, QStringList *b, QString *why)
{
    QSqlDatabase db = Db::connection();
    const QString prep = QStringLiteral("PREP");
    auto piece = [&](QStringList *into) {
        const ImportPieceOutcome out = SaveImportPiece(BenchImportedPiece(Day), {Plant, CutLine, prep, true}, db);
        if (!out.ok)
            *why = QStringLiteral("piece: ") + out.line1 + QLatin1Char(' ') + out.line2;
        else
            *into << out.piece.barcode;
        return out.ok;
    };
    auto box = [&](QString *barcode) {
        QStringList pieces;
        if (!piece(&pieces) || !piece(&pieces) || !piece(&pieces))
            return false;
        BoxSaveInput in{PackStation::Military, Day, {}, Plant, CutLine, prep};
        for (const QString &p : pieces)
            in.rows << LookupUnpackedPiece(db, PackStation::Military, Plant, p, false).row;
        const BoxSaveOutcome out = SaveBox(in, db);
        if (!out.ok)
            *why = QStringLiteral("box: ") + out.line1 + QLatin1Char(' ') + out.line2;
        *barcode = out.box.boxBarcode;
        return out.ok;
    };
    QString barcode;
    switch (kind) {
    case Kind::Part:
    case Kind::Cut:
        return true;
    case Kind::Crate:
        *a = *b = QStringList{QStringLiteral("CRATE%1").arg(round + 1)};
        return true;
    case Kind::Box:
        return piece(a) && piece(a) && piece(a) && piece(b) && piece(b) && piece(b);
    case Kind::Booking:
        if (!box(&barcode))
            return false;
        *a = {barcode, Customer};
        *b = {barcode, OtherCustomer};
        return true;
    case Kind::Return: {
        if (!box(&barcode))
            return false;
        const BookOutcome out = BookShipment(db, ShipContext{Plant, prep, ShipTrade::Military},
                                             BookRequest{Day, barcode, Customer, CustomerName, 0, true});
        if (!out.ok)
            *why = QStringLiteral("booking: ") + out.line1 + QLatin1Char(' ') + out.line2;
        *a = *b = QStringList{barcode};
        return out.ok;
    }
    case Kind::Count:
        if (!box(&barcode))
            return false;
        *a = *b = QStringList{barcode};
        return true;
    }
    return false;
}

int storedRows(Kind kind, const QString &userId)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE user_id = :u").arg(QLatin1String(info(kind).table)));
    Db::bind(q, QStringLiteral(":u"), userId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

struct Tally {
    int rounds = 0, cutBefore = 0, cutAfter = 0, silentBefore = 0, silentAfter = 0, notCut = 0;
    int bSavedAfterCutBefore = 0, doneMissing = 0, storedFailed = 0, unsettled = 0;
    double seconds = 0;
};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetSharedState();
    DialogScript::start();
    Coop = Plant;
    const QStringList args = app.arguments();
    if (port().isEmpty()) {
        std::printf("bench_lostcommit: KALVOR_BENCH_PG_PORT names no PostgreSQL server; skipped\n");
        return 0;
    }
    if (args.contains(QStringLiteral("--station-b")))
        return stationB();
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    const int rounds = std::max(2, at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 100);

    if (!BenchDb::openFresh(true, port(), Database, QString()) || !seed(rounds))
        return 1;
    CuttableLink link(QStringLiteral("127.0.0.1"), quint16(port().toInt()));
    QString err;
    if (!link.ok() || !Db::open(settings(QString::number(link.port())), &err)) {
        std::fprintf(stderr, "the link: %s\n", qPrintable(err));
        return 1;
    }
    StationB stationB;
    if (!stationB.start(QCoreApplication::applicationFilePath())) {
        std::fprintf(stderr, "station B did not start\n");
        return 1;
    }

    // B saves in A's first wait of a round; later waits of the same round only pause.
    Kind kind = Kind::Part;
    QString bUser;
    QStringList bArgs;
    bool bPending = false;
    Told bTold;
    Db::setDatabaseWait([&](const QString &) {
        if (!bPending) {
            QThread::msleep(100);
            return;
        }
        bPending = false;
        bTold = stationB.save(kind, bUser, bArgs);
    });

    std::printf("lost commits: %d rounds of each save kind, the link cutting A's commit before it reaches the server"
                " and after the server committed, in turn; station B saving the same kind while A waits\n",
                rounds);
    QStringList faults, notes;  // notes: rounds where B did not save after a cut before the commit
    std::vector<Tally> tallies;
    for (Kind k : AllKinds) {
        kind = k;
        Tally t;
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < rounds; ++r) {
            QStringList aArgs;
            bArgs.clear();
            QString why;
            if (!prepare(k, r, &aArgs, &bArgs, &why)) {
                std::fprintf(stderr, "%s round %d: not prepared: %s\n", info(k).name, r, qPrintable(why));
                return 1;
            }
            const QString aUser = QStringLiteral("A%1-%2").arg(int(k)).arg(r);
            bUser = QStringLiteral("B%1-%2").arg(int(k)).arg(r);
            // In turn before and after the commit; now and then only the program's side of the link goes (a silent
            // network): the server's session lives on, holding A's transaction and locks until the server ends it.
            const bool before = r % 2 == 0;
            const bool silent = before ? r % 50 == 0 : r % 4 == 3;
            bPending = true;
            bTold = {};
            using Cut = CuttableLink::Cut;
            link.cutAtNextCommit(before ? (silent ? Cut::ClientGoneBeforeCommit : Cut::BeforeCommit)
                                        : (silent ? Cut::ClientGoneAfterCommitSent : Cut::AfterCommit),
                                 1);
            const Told a = save(k, Db::connection(), aUser, aArgs);
            const bool cut = link.cutDone();
            link.cutAtNextCommit(CuttableLink::Cut::None);
            bPending = false;
            ++t.rounds;
            if (!cut) {
                ++t.notCut;
                faults << QStringLiteral("%1 round %2: no commit was cut (A told %3 %4)")
                              .arg(QLatin1String(info(k).name)).arg(r).arg(a.done ? "done" : "failed", a.why);
                continue;
            }
            ++(before ? t.cutBefore : t.cutAfter);
            if (silent)
                ++(before ? t.silentBefore : t.silentAfter);
            if (before && bTold.done)
                ++t.bSavedAfterCutBefore;
            const int stored = storedRows(k, aUser);
            if (stored < 0) {
                std::fprintf(stderr, "the rows could not be read\n");
                return 1;
            }
            const QString round = QStringLiteral("%1 round %2, cut %3: A told %4%5; rows of A stored: %6; B %7 %8")
                                      .arg(QLatin1String(info(k).name)).arg(r)
                                      .arg(QLatin1String(before ? "before the commit" : "after the commit") +
                                           (silent ? QStringLiteral(" (silent)") : QString()))
                                      .arg(a.done ? "done" : "failed",
                                           a.done ? QString() : QStringLiteral(" (%1)").arg(a.why))
                                      .arg(stored).arg(bTold.done ? "saved" : "not saved", bTold.why);
            if (a.done && stored == 0) {
                ++t.doneMissing;
                faults << round;
            } else if (!a.done && stored > 0) {
                ++t.storedFailed;
                faults << round;
            } else if (!a.done && !a.why.contains(Db::notSavedText())) {
                // Told failed for another reason than the lost commit: not what the round probes.
                ++t.unsettled;
                faults << round;
            } else if (!before && !a.done) {
                ++t.unsettled;
                faults << round;
            } else if (before && !bTold.done) {
                notes << round;
            }
        }
        t.seconds = double(timer.nsecsElapsed()) / 1e9;
        tallies.push_back(t);
    }
    Db::setDatabaseWait({});
    stationB.stop();

    std::printf("\n%-19s %6s %7s %7s %13s %15s %14s %8s\n", "save", "rounds", "cut", "cut", "B saved after",
                "told done,", "stored,", "seconds");
    std::printf("%-19s %6s %7s %7s %13s %15s %14s\n", "", "", "before", "after", "a cut before", "rows missing",
                "told failed");
    Tally all;
    for (size_t i = 0; i < tallies.size(); ++i) {
        const Tally &t = tallies[i];
        std::printf("%-19s %6d %7d %7d %13d %15d %14d %8.1f\n", info(AllKinds[i]).name, t.rounds, t.cutBefore,
                    t.cutAfter, t.bSavedAfterCutBefore, t.doneMissing, t.storedFailed, t.seconds);
        all.rounds += t.rounds;
        all.cutBefore += t.cutBefore;
        all.cutAfter += t.cutAfter;
        all.silentBefore += t.silentBefore;
        all.silentAfter += t.silentAfter;
        all.bSavedAfterCutBefore += t.bSavedAfterCutBefore;
        all.doneMissing += t.doneMissing;
        all.storedFailed += t.storedFailed;
        all.notCut += t.notCut;
        all.unsettled += t.unsettled;
        all.seconds += t.seconds;
    }
    std::printf("%-19s %6d %7d %7d %13d %15d %14d %8.1f\n", "all", all.rounds, all.cutBefore, all.cutAfter,
                all.bSavedAfterCutBefore, all.doneMissing, all.storedFailed, all.seconds);
    std::printf("silent cuts (the server's session left alive): %d before the commit, %d after\n", all.silentBefore,
                all.silentAfter);
    if (all.notCut || all.unsettled)
        std::printf("%d rounds without a cut, %d told failed for another reason or failed after a cut past the"
                    " commit\n", all.notCut, all.unsettled);
    for (qsizetype i = 0; i < std::min<qsizetype>(faults.size(), 30); ++i)
        std::printf("  %s\n", qPrintable(faults[i]));
    if (!notes.isEmpty())
        std::printf("B did not save after %lld of the cuts before the commit, e.g.:\n", qlonglong(notes.size()));
    for (qsizetype i = 0; i < std::min<qsizetype>(notes.size(), 10); ++i)
        std::printf("  %s\n", qPrintable(notes[i]));
    Db::close();
    return all.doneMissing || all.storedFailed ? 1 : 0;
}
