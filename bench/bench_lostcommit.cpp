// Commits cut on the wire while another station saves the same kind. For each save kind, round after round: station
// A (the program's connection, through a link) saves once; the link cuts A's connection at that save's commit, after
// the server committed or before the commit reached it (in turn; now and then silently, the server's session left
// alive), and refuses A's first reconnection, so A waits for the database. While A waits, station B (a process of
// its own, straight to the server) saves the same kind; after a cut before the commit, B takes the running number
// and key A had. Then what A was told is compared with what is
// stored, A's rows known by a user id only A wrote. Both counts printed must be 0: saves told done whose rows are
// missing, and saves stored but told failed.
// Then the server itself stops at once at A's commit (pg_ctl -m immediate, as a power cut or a crash would) on a
// cluster of the bench's own with fsync and synchronous_commit on, in turn with the COMMIT held back on the link (it
// never reaches the server) and with the COMMIT answered first (the server committed, its answer held back); while A
// waits the server is started again and B saves the same kind on it (after the crash it may hand out A's transaction
// id again). Same counts, and the time from the stop to A's answer.
//
//   bench_lostcommit [--rounds N] [--stop-rounds M]
//       PostgreSQL: KALVOR_BENCH_PG_PORT (127.0.0.1, postgres); N rounds a kind cut on the wire, M stopping the server
//
// scripts/bench runs it on its throwaway server.
#include "BenchDb.h"
#include "BenchPiece.h"
#include "BenchPlant.h"
#include "CuttableLink.h"
#include "ThrowawayServer.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/InputStock.h"
#include "cutting/SubMeal.h"
#include "deboning/PartSave.h"
#include "packing/BoxSave.h"
#include "packing/DataTransform.h"
#include "packing/InventoryCount.h"
#include "packing/NewDataTransSave.h"
#include "packing/PackScan.h"
#include "packing/WholeSaleBook.h"
#include "platform/Database.h"
#include "purchase/DomesticPurchase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
using namespace BenchPlant;
const QString Database = QStringLiteral("kalvor_lostcommit");
const QString Day = QStringLiteral("20300101");
// The line that lineOf(0) gives, as a string; cut pieces, the pieces that boxes are made of, and
// the boxes themselves are saved on this line.
const QString CutLine = QString::number(lineOf(0));
const QString CrateLine = QStringLiteral("41");  // a line without stock of its own: its first crate sets its kind
// seed() writes this customer with two keys. In a booking round B books the same box to it while A
// books to Customer, so the two bookings compete for one box.
const QString OtherCustomer = QStringLiteral("C02");
const QString OtherCustomerName = QStringLiteral("다라마트");

// A kind's integer value goes to station B as the first tab field and is part of every user id
// ("A3-7" is kind 3, round 7). AllKinds is the order the rounds run in, and printTallies pairs
// tallies[i] with AllKinds[i], so the two must stay in step.
enum class Kind { Part, Crate, Cut, Box, Booking, Return, Count, Conversion, Surplus, ReceivingTag, ImportTag };
constexpr Kind AllKinds[] = {Kind::Part,       Kind::Crate,   Kind::Cut,          Kind::Box,
                             Kind::Booking,    Kind::Return,  Kind::Count,        Kind::Conversion,
                             Kind::Surplus,    Kind::ReceivingTag, Kind::ImportTag};

// Several kinds share plnt110 or plnt111. The counts do not mix, because each round's user ids are
// unique to its kind and round.
struct KindInfo {
    const char *name;
    const char *table;  // where the save's row is written, with the user id of who saved it
};
// Maps a kind to its printed name and to the table that storedRows counts. The empty pair after
// the switch is only reached for a value outside the enum.
KindInfo info(Kind k)
{
    switch (k) {
    case Kind::Part: return {"part", "plnt110"};
    case Kind::Crate: return {"domestic TAG (crate)", "plnt111"};
    case Kind::Cut: return {"cut piece", "plnt121"};
    case Kind::Box: return {"box", "plnt122"};
    case Kind::Booking: return {"booking", "plnt140"};
    case Kind::Return: return {"return", "plnt200"};
    case Kind::Count: return {"stock count", "plnt150"};
    case Kind::Conversion: return {"conversion", "plnt110"};
    case Kind::Surplus: return {"surplus", "plnt110"};
    case Kind::ReceivingTag: return {"receiving TAG issue", "plnt110"};
    case Kind::ImportTag: return {"imported TAG (lot)", "plnt111"};
    }
    return {"", ""};
}

// Read from the environment when the program starts. main overwrites it when --port is given, and
// that is how station B gets the server's port.
QString g_port = qEnvironmentVariable("KALVOR_BENCH_PG_PORT");
QString port() { return g_port; }

// The database name has the form host:port/database. A passes the link's port, so its traffic
// crosses the link. B passes the server's port and talks to the server directly.
DbSettings settings(const QString &serverPort)
{
    DbSettings s;
    s.name = QStringLiteral("127.0.0.1:%1/%2").arg(serverPort, Database);
    s.alias = QStringLiteral("PG");
    s.user = QStringLiteral("postgres");
    return s;
}

// ---- One save of a kind -----------------------------------------------------------------------------------------

// The surplus screen's stock row of line 39 numbered n (made by prepare).
SubMealRow surplusStock(int n)
{
    // Must match the plnt111 rows that prepare inserts for Surplus: in_no 900000+n, mp_seq1 n,
    // barcode SUR n. In round 3, A is sent "7" and B is sent "8", giving in_no 900007 and 900008.
    SubMealRow s;
    s.coop = Plant;
    s.in_ymd = Day;
    s.in_no = 900000 + n;
    s.work_line = 39;
    s.barcode = QStringLiteral("SUR%1").arg(n);
    s.item_cd = QStringLiteral("113001");
    s.mp_ymd = Day;
    s.mp_no = 8;
    s.mp_seq = 1;
    s.mp_seq1 = n;
    s.gubun = QStringLiteral("2");
    s.pum_cd = QStringLiteral("01");
    s.grade = QStringLiteral("11");
    s.ice_cd = QStringLiteral("2");
    s.butcher_ymd = Day;
    s.limit_day = 10;
    s.limit_ymd = Day;
    s.class_cd = QStringLiteral("LOT-SURPLUS");
    s.bar_gubun = QStringLiteral("06");
    return s;
}

// What a station was told after a save; why stays empty when done is true.
struct Told {
    bool done = false;
    QString why;
};

// args: the crate's TAG; the box's pieces; the box booked (and to whom), returned or counted.
Told save(Kind kind, QSqlDatabase db, const QString &userId, const QStringList &args)
{
    // A failure's text is the save's two message lines joined by a space. Trimming keeps an empty
    // second line from leaving a trailing space. A save told done gets an empty why.
    auto told = [](bool done, const QString &l1, const QString &l2) {
        return Told{done, done ? QString() : (l1 + QLatin1Char(' ') + l2).trimmed()};
    };
    // Each case runs one save path of the application with userId as the saver. The row it writes
    // lands in info(kind).table under that id, and storedRows counts it afterwards.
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
        // The last-saved record is filled in by SavePart but not read here; only the outcome
        // counts.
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
        // A and B are given the same crate TAG, so only one registration can stand. After a cut
        // before A's commit, B is expected to get it.
        const TagRegistration r = RegisterCutTag(db, ctx, args.value(0));
        return told(r.status == TagRegistration::Registered, r.line1, r.line2);
    }
    case Kind::Cut: {
        // Takes no args: each call builds a fresh imported piece of the day, so A's and B's pieces
        // never collide.
        const ImportPieceOutcome out = SaveImportPiece(BenchImportedPiece(Day), {Plant, CutLine, userId, true}, db);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Box: {
        BoxSaveInput in{PackStation::Military, Day, {}, Plant, CutLine, userId};
        for (const QString &barcode : args) {
            // Every piece must be found unpacked before SaveBox runs. A miss fails without the
            // lost-commit text, and runRounds counts that as unsettled.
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
        // Customer gets CustomerName; any other code gets the second customer's name. A books to
        // Customer and B books to OtherCustomer.
        const BookRequest req{Day, args.value(0), cust, cust == Customer ? CustomerName : OtherCustomerName, 0, true};
        const BookOutcome out = BookShipment(db, ShipContext{Plant, userId, ShipTrade::Military}, req);
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::Return: {
        // Both stations return the same booked box. A lookup that finds nothing is reported with
        // its own lines, and SaveReturn never runs.
        const ReturnLookup l = LookupReturn(db, ReturnKind::Military, Plant, args.value(0));
        if (l.status != ReturnLookup::Found)
            return told(false, l.line1, l.line2);
        const ReturnSave r = SaveReturn(db, ReturnKind::Military, l.item, Plant, userId, l.item.cust_cd, Day);
        return told(r.status == ReturnSave::Saved, r.line1, r.line2);
    }
    case Kind::Count: {
        InventoryCount::Goods goods;
        QString err;
        // A box the count cannot find fails before SaveCount runs, with the engine's error
        // appended.
        if (InventoryCount::FindBox(db, Plant, args.value(0), &goods, &err) != InventoryCount::Found::Yes)
            return Told{false, QStringLiteral("box not found ") + err};
        const InventoryCount::CountResult r = InventoryCount::SaveCount(db, goods, {Plant, Day, userId, 0, true});
        // CountResult carries no message lines, so the failure text is the status number followed
        // by the engine's text.
        return told(r.status == InventoryCount::CountResult::Saved, QStringLiteral("count %1").arg(int(r.status)),
                    r.engineText);
    }
    case Kind::Conversion: {
        ConversionInput in;
        in.coop = Plant;
        in.userId = userId;
        in.workLine = QStringLiteral("37");
        in.workYmd = Day;
        // The tag is built from the user id, so A's and B's conversions in one round carry
        // different tags.
        in.tag = QStringLiteral("CT") + userId;
        in.itemCd = QStringLiteral("310001");
        in.groupKind = QStringLiteral("4");
        for (const QString &barcode : args) {
            const ConvLookup l = LookupGeneralPart(db, Plant, barcode);
            if (l.status != ConvLookup::Found)
                return Told{false, QStringLiteral("part %1 not found").arg(barcode)};
            in.rows << l.row;
        }
        const ConversionOutcome out = SaveConversion(db, in);
        return told(out.status == ConversionOutcome::Saved, out.line1, out.line2);
    }
    case Kind::Surplus: {
        // The stock row is rebuilt from the number prepare sent. The tag "ST"+userId keeps the two
        // stations' surplus tags apart.
        const SurplusOutcome out = SaveSurplus(db, surplusStock(args.value(0).toInt()), QStringLiteral("ST") + userId,
                                               Weight::fromGrams(4500), SurplusContext{Plant, QStringLiteral("39"), userId});
        return told(out.ok, out.line1, out.line2);
    }
    case Kind::ReceivingTag: {
        // ReadScanCandidates, SetScanFlag and IssueTag take no user id, so the saver is set
        // through the global UserId before them.
        UserId = userId;
        QList<PurchaseLine> batch;
        for (const QString &barcode : args) {
            QList<PurchaseLine> lines;
            QString err;
            // Each purchased box must give exactly one candidate line and accept the scan flag.
            // Otherwise the save fails before any TAG is issued.
            if (!DomesticPurchase::ReadScanCandidates(Day, barcode, QStringLiteral("S01"), lines, &err) ||
                lines.size() != 1 || !DomesticPurchase::SetScanFlag(lines.first(), QStringLiteral("Y"), &err))
                return Told{false, QStringLiteral("box %1 not scanned %2").arg(barcode, err)};
            batch << lines.first();
        }
        const auto r = DomesticPurchase::IssueTag(Day, QStringLiteral("RT") + userId, batch);
        return told(r.kind == PurchaseTag::IssueResult::Issued, QStringLiteral("TAG issue %1").arg(int(r.kind)),
                    r.engineText);
    }
    case Kind::ImportTag: {
        ImportTagContext ctx;
        ctx.coop = Plant;
        ctx.workLine = QStringLiteral("30");
        ctx.userId = userId;
        ctx.day = Day;
        ctx.orderItemCd = QStringLiteral("143142");
        const TagRegistration r = RegisterImportTag(db, ctx, args.value(0));
        return told(r.status == TagRegistration::Registered, r.line1, r.line2);
    }
    }
    // Only reached for a kind value outside the enum.
    return {};
}

// ---- Station B: a process of its own, saving what it is sent --------------------------------------------------------
// A line in: kind, user id and the save's args, separated by tabs. A line out: 1 or 0, a tab, why it failed.

int stationB()
{
    // Opens on port(), which main set from --port. B's connection therefore goes straight to the
    // server, never through the link.
    QString err;
    if (!Db::open(settings(port()), &err)) {
        std::fprintf(stderr, "station B: %s\n", qPrintable(err));
        return 2;
    }
    // StationB::start waits for this line. It is printed only once the connection is open, so the
    // first request cannot arrive before the database is ready.
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList f = QString::fromStdString(line).split(QLatin1Char('\t'));
        // A line with fewer than two fields ends the loop. End of input, which comes when A closes
        // the write channel, ends it too.
        if (f.size() < 2)
            break;
        // After a server restart the session is gone: opened again first.
        if (!QSqlQuery(Db::connection()).exec(QStringLiteral("SELECT 1")))
            Db::open(settings(port()), &err);
        const Told t = save(Kind(f[0].toInt()), Db::connection(), f[1], f.mid(2));
        // The reason is simplified so that line breaks in an engine message cannot split the
        // reply: StationB::save reads exactly one line.
        std::cout << (t.done ? 1 : 0) << '\t' << t.why.simplified().toStdString() << std::endl;
    }
    Db::close();
    return 0;
}

// Runs this same program as a child process with --station-b. Requests go one at a time, and each
// call blocks until its reply line arrives or its time runs out.
class StationB {
public:
    bool start(const QString &program, const QString &serverPort)
    {
        // B's stderr is forwarded so its open errors show; stdout is kept as the reply channel.
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(program, {QStringLiteral("--station-b"), QStringLiteral("--port"), serverPort});
        // Waits up to 30 s for "ready". A child that fails to start or to open its database gives
        // an empty line, so start returns false.
        return readLine(30000) == QLatin1String("ready");
    }
    Told save(Kind kind, const QString &userId, const QStringList &args)
    {
        // The kind goes as its integer, then the user id, then the args, all joined by tabs. Args
        // must hold no tab or newline; here they are barcodes and numbers.
        const QStringList f = QStringList{QString::number(int(kind)), userId} + args;
        m_proc.write((f.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        m_proc.waitForBytesWritten();
        // Waits up to 60 s. A timeout gives an empty reply, which reads as not saved with no
        // reason.
        const QString reply = readLine(60000);
        return Told{reply.startsWith(QLatin1Char('1')), reply.section(QLatin1Char('\t'), 1)};
    }
    void stop()
    {
        // Closing the write channel gives B end of input: its loop ends, it closes its connection
        // and exits.
        m_proc.closeWriteChannel();
        m_proc.waitForFinished(10000);
    }

private:
    // Waits in slices until a whole line is buffered. Each wait gets the budget left, at least 1
    // ms: with ms 30000 and 29990 already spent, it waits 10 ms. It returns empty when a wait
    // fails or the budget is spent.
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
    // All preparation runs on A's connection under the user id PREP, before the cut is armed. No
    // preparation commit is ever cut, and storedRows never counts preparation rows for A or B.
    QSqlDatabase db = Db::connection();
    const QString prep = QStringLiteral("PREP");
    // Saves one imported piece and appends its barcode. On failure it sets why and leaves the list
    // as it was.
    auto piece = [&](QStringList *into) {
        const ImportPieceOutcome out = SaveImportPiece(BenchImportedPiece(Day), {Plant, CutLine, prep, true}, db);
        if (!out.ok)
            *why = QStringLiteral("piece: ") + out.line1 + QLatin1Char(' ') + out.line2;
        else
            *into << out.piece.barcode;
        return out.ok;
    };
    // Packs three fresh pieces into one box. The barcode is written even when SaveBox fails, but
    // false is returned then.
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
    // Part and Cut need nothing made first, and their args stay empty.
    case Kind::Part:
    case Kind::Cut:
        return true;
    case Kind::Crate:
        *a = *b = QStringList{QStringLiteral("CRATE%1").arg(round + 1)};
        return true;
    case Kind::Box:
        // Three pieces each, so each station packs its own box from its own pieces.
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
        // A return needs a booked box, so PREP books it to Customer before either station tries to
        // return it.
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
    case Kind::Conversion: {
        // Two open general parts for each station, under an order line of the round's own.
        const QVariantMap v{{QStringLiteral("d"), Day}, {QStringLiteral("r"), round}};
        if (!BenchDb::exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun,"
                                          " save_gubun, bill_gbn, item_cd, barcode, work_line, pum_cd, grade, qty_item,"
                                          " ice_cd, bal_ymd, limit_day, limit_ymd, class_cd, bar_gubun, work_yn)"
                                          " SELECT '1859', :d, 70, CAST(:r AS integer) + 1, i, 0, '1', '1', '1', '212011',"
                                          " 'CONV' || CAST(:r AS integer) || '-' || i, '22', '01', '11', 10.25, '1', :d, 10, :d,"
                                          " '002000000001', '02', 'N' FROM generate_series(1, 4) AS g(i)"),
                           v)) {
            *why = QStringLiteral("conversion parts");
            return false;
        }
        // Must build the same barcodes the INSERT wrote, or LookupGeneralPart will not find them.
        for (int i = 1; i <= 4; ++i)
            *(i <= 2 ? a : b) << QStringLiteral("CONV%1-%2").arg(round).arg(i);
        return true;
    }
    // Inserts rows numbered 2r+1 and 2r+2, and surplusStock rebuilds each row from its number. In
    // round 0, A gets row 1 (SUR1, in_no 900001) and B gets row 2 (SUR2, in_no 900002).
    case Kind::Surplus:
        // A stock row of line 39 for each station.
        if (!BenchDb::exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no,"
                                          " mp_seq, mp_seq1, bill_gbn, bar_gubun, item_cd, barcode, pum_cd, grade, qty_item,"
                                          " qty_use, ice_cd, limit_day, limit_ymd, class_cd, butcher_ymd, work_yn, trans_yn)"
                                          " SELECT '1859', :d, 900000 + 2 * CAST(:r AS integer) + i, 39, '2', :d, 8, 1,"
                                          " 2 * CAST(:r AS integer) + i, '1', '06', '113001', 'SUR' || (2 * CAST(:r AS integer) + i), '01', '11', 20, 5, '2', 10, :d,"
                                          " 'LOT-SURPLUS', :d, 'N', 'N' FROM generate_series(1, 2) AS g(i)"),
                           {{QStringLiteral("d"), Day}, {QStringLiteral("r"), round}})) {
            *why = QStringLiteral("surplus stock");
            return false;
        }
        *a = {QString::number(2 * round + 1)};
        *b = {QString::number(2 * round + 2)};
        return true;
    // buy_no 1000+r and buy_seq 4r+i keep each round's four purchased boxes apart from other
    // rounds. Barcodes BUY r-1 and BUY r-2 go to A, and BUY r-3 and BUY r-4 go to B.
    case Kind::ReceivingTag:
        // Two purchased boxes for each station.
        if (!BenchDb::exec(QStringLiteral("INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode,"
                                          " save_gubun, cust_cd, item_cd, pum_cd, grade1, ice_cd, weg_item, class_cd,"
                                          " limit_day, limit_ymd, work_yn, scan_yn, tag_no, work_no) SELECT '1859', :d,"
                                          " 1000 + CAST(:r AS integer), 4 * CAST(:r AS integer) + i, '1',"
                                          " 'BUY' || CAST(:r AS integer) || '-' || i, '1', 'S01', '112011', '01', '1',"
                                          " '1', 20.5, '00200000000' || i, 10, :d, 'N', 'N', '', 0"
                                          " FROM generate_series(1, 4) AS g(i)"),
                           {{QStringLiteral("d"), Day}, {QStringLiteral("r"), round}})) {
            *why = QStringLiteral("purchased boxes");
            return false;
        }
        for (int i = 1; i <= 4; ++i)
            *(i <= 2 ? a : b) << QStringLiteral("BUY%1-%2").arg(round).arg(i);
        return true;
    // One record per round, LOTTAG r, is given to both stations, so at most one registration of it
    // succeeds.
    case Kind::ImportTag:
        // An imported lot's TAG record, the same for both stations (one registers it).
        if (!BenchDb::exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun,"
                                          " bill_gbn, item_cd, barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd,"
                                          " limit_day, limit_ymd, class_cd, bar_gubun, work_yn) SELECT '1859', :d, 5000,"
                                          " CAST(:r AS integer) + 1, 1, '3', '2', '1', '143142', 'LOTTAG' || CAST(:r AS integer), '30', '93', '', 20, '2',"
                                          " :d, 10, :d, 'LOT-IMPORT', '21', 'N'"),
                           {{QStringLiteral("d"), Day}, {QStringLiteral("r"), round}})) {
            *why = QStringLiteral("lot TAG record");
            return false;
        }
        *a = *b = QStringList{QStringLiteral("LOTTAG%1").arg(round)};
        return true;
    }
    // Only reached for a kind value outside the enum; prepare then reports failure with why left
    // unset.
    return false;
}

// Counts the rows carrying this user id in the kind's table, and returns -1 when the query fails,
// which runRounds treats as fatal. The table name is spliced into the text because an identifier
// cannot be bound; it comes only from info().
int storedRows(Kind kind, const QString &userId)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE user_id = :u").arg(QLatin1String(info(kind).table)));
    Db::bind(q, QStringLiteral(":u"), userId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

struct Tally {
    // rounds counts every round run; cutBefore and cutAfter count only rounds whose commit was
    // actually cut, and the silent counts are a subset of those. notCut counts rounds where the
    // link never cut.
    int rounds = 0, cutBefore = 0, cutAfter = 0, silentBefore = 0, silentAfter = 0, notCut = 0;
    // doneMissing and storedFailed are the two counts that must be 0. unsettled counts failures
    // that do not fit what the round probes.
    int bSavedAfterCutBefore = 0, doneMissing = 0, storedFailed = 0, unsettled = 0;
    double seconds = 0;
    double maxResolution = 0, maxAfterBack = 0;  // server stops: from the stop, and from the server's return
};

// One way of losing A's commit.
enum class Mode { Wire, ServerStop };

// The rounds of every kind on the program's connection (opened through link), B saving on its own. With ServerStop
// the server is stopped at A's commit and started again in A's first wait.
std::vector<Tally> runRounds(Mode mode, int rounds, CuttableLink &link, StationB &stationB, ThrowawayServer *server,
                             QStringList &faults, QStringList &notes)
{
    // Shared with the wait callback, which reads it to tell B which kind to save.
    Kind kind = Kind::Part;
    QString bUser;
    QStringList bArgs;
    // Set before A's save and cleared by the first wait that sends B's save, so B saves at most
    // once per round.
    bool bPending = false;
    Told bTold;
    // Set by the cut callback once the server is stopped. exchange(false) in the wait restarts the
    // server exactly once per stop.
    std::atomic<bool> stopped{false};
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> stoppedAt{0};
    // When the server came back, on the same clock; it stays 0 if no restart happened in the
    // round.
    qint64 backAt = 0;
    QString serverError;
    // B saves in A's first wait of a round (after the server is back, when it was stopped); later waits only pause.
    Db::setDatabaseWait([&](const QString &) {
        if (stopped.exchange(false)) {
            server->start(&serverError);
            backAt = clock.elapsed();
        }
        if (!bPending) {
            QThread::msleep(100);
            return;
        }
        bPending = false;
        // A's wait does not return until B has answered, so B's save is settled before A tries
        // again.
        bTold = stationB.save(kind, bUser, bArgs);
    });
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
            // A round that cannot be prepared aborts the whole run, since its counts would mean
            // nothing.
            if (!prepare(k, r, &aArgs, &bArgs, &why)) {
                std::fprintf(stderr, "%s round %d: not prepared: %s\n", info(k).name, r, qPrintable(why));
                std::exit(1);
            }
            // Unique per kind and round, for example "A3-7" and "B3-7". This lets storedRows tell
            // A's rows from B's rows and from other rounds.
            const QString aUser = QStringLiteral("A%1-%2").arg(int(k)).arg(r);
            bUser = QStringLiteral("B%1-%2").arg(int(k)).arg(r);
            // In turn before and after the commit; on the wire now and then only the program's side of the link goes
            // (a silent network): the server's session lives on, holding A's transaction and locks until it is ended.
            const bool before = r % 2 == 0;
            // Even rounds cut before the commit, odd rounds after it. Silent cuts happen only on
            // the wire: before-rounds 0, 50, 100 and so on, and after-rounds 3, 7, 11 and so on.
            // With 100 rounds that is 2 silent cuts before the commit and 25 after it.
            const bool silent = mode == Mode::Wire && (before ? r % 50 == 0 : r % 4 == 3);
            bPending = true;
            bTold = {};
            using Cut = CuttableLink::Cut;
            // Reset every round, so the timing check below only measures a stop made in this
            // round.
            stoppedAt = 0;
            backAt = 0;
            // On the wire, the cut is chosen from before and silent. When stopping the server, the
            // link holds back either the COMMIT or its answer and runs the callback, which stops
            // the server.
            if (mode == Mode::Wire)
                link.cutAtNextCommit(before ? (silent ? Cut::ClientGoneBeforeCommit : Cut::BeforeCommit)
                                            : (silent ? Cut::ClientGoneAfterCommitSent : Cut::AfterCommit),
                                     1);
            else
                link.cutAtNextCommit(before ? Cut::HoldCommit : Cut::HoldAnswer, 0, [&] {
                    // Taken before the stop, so the resolution time includes how long the stop
                    // itself takes.
                    stoppedAt = clock.elapsed();
                    server->stopImmediately(&serverError);
                    stopped = true;
                });
            // The cut, A's waits, B's save and any restart all happen inside this one call, on A's
            // connection through the link.
            const Told a = save(k, Db::connection(), aUser, aArgs);
            const qint64 answeredAt = clock.elapsed();
            // Read before disarming, since disarming may clear it.
            const bool cut = link.cutDone();
            // Disarmed so that storedRows and the next round's preparation are never cut.
            link.cutAtNextCommit(CuttableLink::Cut::None);
            // Cleared in case no wait happened, so a later wait cannot run this round's B save.
            bPending = false;
            // serverError is set by the stop or the restart; either failure aborts the run.
            if (!serverError.isEmpty()) {
                std::fprintf(stderr, "the server: %s\n", qPrintable(serverError));
                std::exit(1);
            }
            ++t.rounds;
            // Without a cut the round probed nothing. It is recorded as a fault and kept out of
            // every other count.
            if (!cut) {
                ++t.notCut;
                faults << QStringLiteral("%1 round %2: no commit was cut (A told %3 %4)")
                              .arg(QLatin1String(info(k).name)).arg(r).arg(a.done ? "done" : "failed", a.why);
                continue;
            }
            // The resolution time runs from the stop to A's answer. The after-restart time runs
            // from the server's return, when one was recorded. Both keep the maximum over the
            // kind's rounds.
            if (mode == Mode::ServerStop && stoppedAt > 0) {
                t.maxResolution = std::max(t.maxResolution, double(answeredAt - stoppedAt) / 1000);
                if (backAt > 0)
                    t.maxAfterBack = std::max(t.maxAfterBack, double(answeredAt - backAt) / 1000);
            }
            ++(before ? t.cutBefore : t.cutAfter);
            if (silent)
                ++(before ? t.silentBefore : t.silentAfter);
            // B's success counts only after a cut before the commit, where A's work never reached
            // the server.
            if (before && bTold.done)
                ++t.bSavedAfterCutBefore;
            // Counted after A's answer, on the same connection A used.
            const int stored = storedRows(k, aUser);
            if (stored < 0) {
                std::fprintf(stderr, "the rows could not be read\n");
                std::exit(1);
            }
            const char *how = mode == Mode::Wire ? (before ? "before the commit" : "after the commit")
                                                 : (before ? "server stopped, COMMIT held back"
                                                           : "server stopped, COMMIT answered first");
            const QString round = QStringLiteral("%1 round %2, %3: A told %4%5; rows of A stored: %6; B %7 %8")
                                      .arg(QLatin1String(info(k).name)).arg(r)
                                      .arg(QLatin1String(how) + (silent ? QStringLiteral(" (silent)") : QString()))
                                      .arg(a.done ? "done" : "failed",
                                           a.done ? QString() : QStringLiteral(" (%1)").arg(a.why))
                                      .arg(stored).arg(bTold.done ? "saved" : "not saved", bTold.why);
            // The checks run in order: told done but no rows, then rows stored though told failed,
            // then a failure whose text is not Db::notSavedText.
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
        // Wall time for all of the kind's rounds, including preparation and B's saves.
        t.seconds = double(timer.nsecsElapsed()) / 1e9;
        tallies.push_back(t);
    }
    // The callback captures locals of this function, so it is removed before they go out of scope.
    Db::setDatabaseWait({});
    return tallies;
}

// Prints a phase's table; true when no save was told done with its rows missing nor stored but told failed.
bool printTallies(Mode mode, const std::vector<Tally> &tallies, const QStringList &faults, const QStringList &notes)
{
    // When the server is stopped, the two cut columns become the held-COMMIT and answered-COMMIT
    // rounds, and two timing columns are added.
    const bool stop = mode == Mode::ServerStop;
    // This line and the next together form the two-row column titles.
    std::printf("\n%-21s %6s %7s %7s %13s %15s %14s %8s", "save", "rounds", stop ? "COMMIT" : "cut", stop ? "COMMIT" : "cut",
                "B saved after", "told done,", "stored,", "seconds");
    if (stop)
        std::printf(" %11s %11s", "resolution", "after the");
    std::printf("\n%-21s %6s %7s %7s %13s %15s %14s %8s", "", "", stop ? "held" : "before", stop ? "answered" : "after",
                stop ? "COMMIT held" : "a cut before", "rows missing", "told failed", "");
    if (stop)
        std::printf(" %11s %11s", "max s", "restart, s");
    std::printf("\n");
    // Counts and seconds are summed over kinds, while the two timings keep the largest value of
    // any kind.
    Tally all;
    for (size_t i = 0; i < tallies.size(); ++i) {
        const Tally &t = tallies[i];
        std::printf("%-21s %6d %7d %7d %13d %15d %14d %8.1f", info(AllKinds[i]).name, t.rounds, t.cutBefore,
                    t.cutAfter, t.bSavedAfterCutBefore, t.doneMissing, t.storedFailed, t.seconds);
        if (stop)
            std::printf(" %11.2f %11.2f", t.maxResolution, t.maxAfterBack);
        std::printf("\n");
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
        all.maxResolution = std::max(all.maxResolution, t.maxResolution);
        all.maxAfterBack = std::max(all.maxAfterBack, t.maxAfterBack);
    }
    std::printf("%-21s %6d %7d %7d %13d %15d %14d %8.1f", "all", all.rounds, all.cutBefore, all.cutAfter,
                all.bSavedAfterCutBefore, all.doneMissing, all.storedFailed, all.seconds);
    if (stop)
        std::printf(" %11.2f %11.2f", all.maxResolution, all.maxAfterBack);
    std::printf("\n");
    if (!stop)
        std::printf("silent cuts (the server's session left alive): %d before the commit, %d after\n", all.silentBefore,
                    all.silentAfter);
    if (all.notCut || all.unsettled)
        std::printf("%d rounds without a cut, %d told failed for another reason or failed after a cut past the"
                    " commit\n", all.notCut, all.unsettled);
    // Only the first 30 faults and 10 notes are listed; the counts above cover them all.
    for (qsizetype i = 0; i < std::min<qsizetype>(faults.size(), 30); ++i)
        std::printf("  %s\n", qPrintable(faults[i]));
    if (!notes.isEmpty())
        std::printf("B did not save after %lld of the cuts before the commit, e.g.:\n", qlonglong(notes.size()));
    for (qsizetype i = 0; i < std::min<qsizetype>(notes.size(), 10); ++i)
        std::printf("  %s\n", qPrintable(notes[i]));
    // Only the two lost-commit counts decide the result. Rounds without a cut and unsettled rounds
    // are printed but do not fail the phase.
    return !all.doneMissing && !all.storedFailed;
}
}

int main(int argc, char **argv)
{
    // Set before QApplication is built, so it starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetSharedState();
    DialogScript::start();
    Coop = Plant;
    const QStringList args = app.arguments();
    // Returns the integer after a flag, or the fallback when the flag is missing or last. A value
    // that is not a number gives 0. With "--rounds 20" it returns 20.
    auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    // StationB::start passes --port to the child, overriding the environment, so B uses whichever
    // server A's phase runs on.
    if (args.contains(QStringLiteral("--port")))
        g_port = QString::number(option("--port", 0));
    // With no port configured, the bench is skipped and reports success.
    if (port().isEmpty()) {
        std::printf("bench_lostcommit: KALVOR_BENCH_PG_PORT names no PostgreSQL server; skipped\n");
        return 0;
    }
    // Checked after the port is settled, so station B opens on the port it was given.
    if (args.contains(QStringLiteral("--station-b")))
        return stationB();
    // At least 0 wire rounds, where 0 skips that phase. Server stops run at least 2 rounds, so
    // round 0 holds the COMMIT and round 1 answers it first.
    const int rounds = std::max(0, option("--rounds", 100));
    const int stopRounds = std::max(2, option("--stop-rounds", 10));
    // The child for station B is this same executable.
    const QString program = QCoreApplication::applicationFilePath();
    bool clean = true;

    if (rounds > 0) {
        // The database is recreated and seeded with one crate per round, enough for the crate
        // rounds' CRATE1 to CRATE<rounds>.
        if (!BenchDb::openFresh(true, port(), Database, QString()) || !seed(rounds))
            return 1;
        // The link forwards to the server, and A's connection is opened on the link's own port.
        CuttableLink link(QStringLiteral("127.0.0.1"), quint16(port().toInt()));
        QString err;
        if (!link.ok() || !Db::open(settings(QString::number(link.port())), &err)) {
            std::fprintf(stderr, "the link: %s\n", qPrintable(err));
            return 1;
        }
        StationB stationB;
        if (!stationB.start(program, port())) {
            std::fprintf(stderr, "station B did not start\n");
            return 1;
        }
        std::printf("lost commits: %d rounds of each save kind, the link cutting A's commit before it reaches the"
                    " server and after the server committed, in turn; station B saving the same kind while A waits\n",
                    rounds);
        QStringList faults, notes;
        const std::vector<Tally> tallies = runRounds(Mode::Wire, rounds, link, stationB, nullptr, faults, notes);
        stationB.stop();
        // clean stays false once any phase has found a lost commit.
        clean = printTallies(Mode::Wire, tallies, faults, notes) && clean;
        Db::close();
    }

    // Unlike a missing port, a missing bench server is an error here, with its skip reason and
    // error printed.
    ThrowawayServer server;
    if (!server.ok()) {
        std::fprintf(stderr, "no server of the bench's own: %s%s\n", qPrintable(server.skipReason()),
                     qPrintable(server.error()));
        return 1;
    }
    {
        const QString serverPort = QString::number(server.port());
        // Seeded for stopRounds, so the crates cover every server-stop round.
        if (!BenchDb::openFresh(true, serverPort, Database, QString()) || !seed(stopRounds))
            return 1;
        QSqlQuery q(Db::connection());
        QStringList settingsShown;
        // The durability settings in effect are shown in the phase's heading; "?" appears when a
        // SHOW gives no row.
        for (const char *s : {"fsync", "synchronous_commit", "full_page_writes"}) {
            q.exec(QStringLiteral("SHOW %1").arg(QLatin1String(s)));
            settingsShown << QStringLiteral("%1=%2").arg(QLatin1String(s), q.next() ? q.value(0).toString() : "?");
        }
        // The query is finished before Db::open opens A's connection through the link.
        q.finish();
        CuttableLink link(QStringLiteral("127.0.0.1"), server.port());
        QString err;
        if (!link.ok() || !Db::open(settings(QString::number(link.port())), &err)) {
            std::fprintf(stderr, "the link: %s\n", qPrintable(err));
            return 1;
        }
        StationB stationB;
        // B connects straight to the bench server. After a restart, its SELECT 1 check reopens its
        // connection before it saves.
        if (!stationB.start(program, serverPort)) {
            std::fprintf(stderr, "station B did not start\n");
            return 1;
        }
        std::printf("\nserver stopped at the commit (pg_ctl -m immediate, %s): %d rounds of each save kind, the COMMIT"
                    " held back and answered first in turn; the server started again in A's first wait, station B"
                    " saving the same kind on it\n",
                    qPrintable(settingsShown.join(' ')), stopRounds);
        QStringList faults, notes;
        const std::vector<Tally> tallies = runRounds(Mode::ServerStop, stopRounds, link, stationB, &server, faults, notes);
        stationB.stop();
        clean = printTallies(Mode::ServerStop, tallies, faults, notes) && clean;
        Db::close();
    }
    // The exit status is 0 only when both phases kept both counts at 0.
    return clean ? 0 : 1;
}
