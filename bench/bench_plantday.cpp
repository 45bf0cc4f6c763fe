// A plant day on one shared PostgreSQL server run with durable settings (fsync and synchronous_commit on): station
// processes at once, each taking its share of the carcasses through the program's own save routines, in the order
// the plant works them:
//   4 deboned parts per carcass (the general deboning station's save);
//   12 cut pieces: 6 on the imported line, taken oldest first from the day's imported stock that every station
//     shares, and 6 on the domestic line from the station's own line stock, against order lines two stations share
//     (the ordered-weight check);
//   4 boxes of 3 pieces (the military packing save), each label read after its save;
//   the boxes shipped (the military shipping booking; every 20th box stays in stock);
//   a return of a shipped box every 10th carcass, and one box counted per carcass (the stock count).
// The day runs with 1 station and with N (default 8), one day each on the same database, and prints each save kind's
// p50/p99, the saves per second and the day's wall time of both, their ratios, and the load average. Then it counts
// each save's round trips (its label's reads included) from the client's protocol trace, those of the other
// stations' saves (conversion, purchase receiving, surplus, the cutting stations' TAG registrations) too. Last the
// surplus screen and the rib surplus screen save side by side, in two processes, on stock of one work-order line.
//
//   bench_plantday [--stations N] [--carcasses C]      PostgreSQL: KALVOR_BENCH_DURABLE_PG_PORT (127.0.0.1, postgres)
//
// scripts/bench starts a server of its own with durable settings for it.
#include "BenchDb.h"
#include "BenchPiece.h"
#include "BenchPlant.h"
#include "BenchRoundTrips.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/InputStock.h"
#include "cutting/RibSurplus.h"
#include "cutting/SubMeal.h"
#include "deboning/PartLabel.h"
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
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace BenchPlant;
// The one database every process of a run works in: main creates and seeds it, and the station and
// surplus child processes reach it by this name through openExisting.
const QString DayDatabase = QStringLiteral("kalvor_plantday");
// Row order of the day table in printDays. Each entry must match a kind string that Station::time
// records; samples of a kind not listed here are still counted in the day's totals but get no row.
const QStringList Kinds = {QStringLiteral("part"),     QStringLiteral("cut_import"), QStringLiteral("cut_domestic"),
                           QStringLiteral("box"),      QStringLiteral("shipment"),   QStringLiteral("return"),
                           QStringLiteral("count")};
// With PiecesPerBox, fixes how many cut pieces the box loop in carcass consumes: box b needs (b +
// 1) * 3 pieces saved. With 12 pieces all four boxes are made; if one cut fails and 11 remain,
// only three boxes are made, and the fourth box's stock count is skipped with it.
constexpr int BoxesPerCarcass = 4;
constexpr int PiecesPerBox = 3;

// Empty when the variable is unset; main then prints a skip line and exits with 0 before opening
// any database.
QString port() { return qEnvironmentVariable("KALVOR_BENCH_DURABLE_PG_PORT"); }

// Returns the first three space-separated fields of /proc/loadavg (the 1, 5 and 15 minute
// averages), or "?" where the file cannot be opened.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Used only by the child processes, which neither create nor seed anything: they connect to the
// database main already built. The name is given as host:port/database; an error goes to stderr,
// which the parent forwards to its own.
bool openExisting()
{
    DbSettings s;
    s.name = QStringLiteral("127.0.0.1:%1/%2").arg(port(), DayDatabase);
    s.alias = QStringLiteral("PG");
    s.user = QStringLiteral("postgres");
    QString err;
    if (!Db::open(s, &err)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(err));
        return false;
    }
    return true;
}

// ---- What a station does ----------------------------------------------------------------------------------------

struct Sample {
    QString kind;
    double ms;
    bool ok;
};

// Runs one station's share of the day inside one process. m_workNo and m_countNo carry the
// shipment batch number and the stock count number from one save to the next, so the first booking
// and the first count ask for a new number and every later successful one reuses the number it got
// back.
class Station {
public:
    // m_line is the station's line number from lineOf, kept as text for the contexts of the cut,
    // box and shipping saves.
    Station(int index, const QString &day) : m_index(index), m_day(day), m_line(QString::number(lineOf(index))) {}

    // Filled by time in save order; stationMain writes them out once the station's carcasses are
    // done.
    std::vector<Sample> samples;
    // At most 20 entries come from time; the stock count's lookup failures are appended without
    // that limit.
    QStringList failures;

    // Saves one carcass: k is the carcass's number in the whole day, not in this station's share.
    // Keys derive from k: for k = 257 the bill and order number are 1 + 257 / 100 = 3, the order
    // sequence 1 + 257 % 100 = 58 and the meat number 1257. Failures are only recorded, and the
    // result is always true.
    bool carcass(int k)
    {
        // The process's own connection; every save of this carcass goes through it.
        QSqlDatabase db = Db::connection();
        // Deboned parts.
        for (int p = 0; p < 4; ++p) {
            PartInput in;
            in.station = PartStation::General;
            in.workYmd = m_day;
            in.billNo = 1 + k / 100;
            in.itemCd = QStringLiteral("110100");
            in.itemName = QStringLiteral("안심");
            // Each of the four parts gets its own weight: for k = 257 and p = 2 it is 12000 + 20 +
            // 257 % 7 = 12025 g.
            in.weight = Weight::fromGrams(12000 + 10 * p + k % 7);
            PartContext ctx;
            ctx.coop = Plant;
            ctx.workLine = QString::number(21 + m_index);
            ctx.userId = QStringLiteral("D%1").arg(m_index);
            ctx.order.mp_ymd = m_day;
            ctx.order.mp_no = 1 + k / 100;
            ctx.order.mp_seq = 1 + k % 100;
            ctx.order.meat_no = 1000 + k;
            ctx.order.pum_cd = QStringLiteral("01");
            ctx.order.grade = QStringLiteral("11");
            // The class code carries 1000000 + k, so for k = 257 it reads "00201000257" and no two
            // carcasses share one.
            ctx.order.class_cd = QStringLiteral("0020%1").arg(1000000 + k);
            LastSavedPart last;
            PartSaveOutcome out;
            // Only SavePart is inside the timed span; the label read that follows adds to the
            // station's work but not to the part samples.
            time(QStringLiteral("part"), [&] { out = SavePart(in, ctx, db, &last); return out.ok; }, [&] {
                return out.line1 + QLatin1Char(' ') + out.line2;
            });
            // The label is read only after a successful save, since last describes the part just
            // stored.
            if (out.ok)
                ReadPartLabel(last, PartLabelCaller::General, ctx.workLine, QString(), 1);
        }
        // Cut pieces.
        QStringList pieces;
        // Even j is an imported cut and odd j a domestic one, so the pieces alternate lines and
        // each box below takes both kinds.
        for (int j = 0; j < PiecesPerCarcass; ++j) {
            const bool imported = j % 2 == 0;
            ImportPieceInput in = imported ? importedPiece() : domesticPiece();
            // The cutting user is "C" plus the station index, so stations never share a user.
            const ImportPieceContext ctx{Plant, m_line, QStringLiteral("C%1").arg(m_index), true};
            ImportPieceOutcome out;
            time(imported ? QStringLiteral("cut_import") : QStringLiteral("cut_domestic"),
                 [&] { out = SaveImportPiece(in, ctx, db); return out.ok; },
                 [&] { return out.line1 + QLatin1Char(' ') + out.line2; });
            // A refused cut adds no barcode, which shrinks or drops the later boxes through the
            // box loop's condition.
            if (!out.ok)
                continue;
            // Barcodes stay in save order; box b takes entries 3b to 3b + 2.
            pieces << out.piece.barcode;
            if (imported)
                ImportPieceLabel(db, out.piece, 1);
            else
                StationPieceLabel(db, CutStation::Domestic, out.piece, 1);
        }
        // Boxes of three pieces, shipped but every 20th.
        for (int b = 0; b < BoxesPerCarcass && (b + 1) * PiecesPerBox <= pieces.size(); ++b) {
            BoxSaveInput in;
            in.station = PackStation::Military;
            in.packYmd = m_day;
            in.coop = Plant;
            in.workLine = m_line;
            in.userId = QStringLiteral("P%1").arg(m_index);
            // Each piece is looked up as the packing screen does when it is scanned; a piece that
            // is not found is left out, so a box can be saved with fewer than three rows.
            for (int p = 0; p < PiecesPerBox; ++p) {
                const PieceLookup l = LookupUnpackedPiece(db, PackStation::Military, Plant,
                                                          pieces[b * PiecesPerBox + p], false);
                if (l.status == LookupStatus::Found)
                    in.rows << l.row;
            }
            BoxSaveOutcome box;
            time(QStringLiteral("box"), [&] { box = SaveBox(in, db); return box.ok; },
                 [&] { return box.line1 + QLatin1Char(' ') + box.line2; });
            // A refused box gets no label, shipment, return or count.
            if (!box.ok)
                continue;
            BoxLabelData(db, PackStation::Military, box.box, m_line, 1);
            // The box's number in the whole day is k * 4 + b; the box whose number leaves 19 after
            // division by 20 stays in stock. For k = 4 and b = 3 that number is 19, so the box is
            // not shipped; for k = 5 and b = 0 it is 20, so it is.
            const bool ship = (k * BoxesPerCarcass + b) % 20 != 19;
            bool shipped = false;
            if (ship) {
                BookRequest req;
                req.saleYmd = m_day;
                req.barcode = box.box.boxBarcode;
                req.custCd = Customer;
                req.custNm = CustomerName;
                req.workNo = m_workNo;
                // Only a station's first booking asks for a new batch; after a successful one
                // every later booking joins the batch number it returned.
                req.newBatch = m_workNo == 0;
                BookOutcome out;
                time(QStringLiteral("shipment"),
                     [&] { out = BookShipment(db, ShipContext{Plant, in.userId, ShipTrade::Military}, req); return out.ok; },
                     [&] { return out.line1 + QLatin1Char(' ') + out.line2; });
                if (out.ok)
                    m_workNo = out.workNo;
                // A refused booking counts as not shipped, which also rules out a return of that
                // box.
                shipped = out.ok;
            }
            // Only the first box of every tenth carcass (k = 9, 19, ...) is returned. The first
            // box's number k * 4 is a multiple of 4 and so never leaves 19 after division by 20,
            // which means it is always booked; the return then hangs only on the booking's result.
            if (shipped && b == 0 && k % 10 == 9) {
                // The lookup runs outside the timed span; only the save is measured.
                const ReturnLookup l = LookupReturn(db, ReturnKind::Military, Plant, box.box.boxBarcode);
                ReturnSave r;
                time(QStringLiteral("return"),
                     [&] {
                         // A lookup that finds nothing is still recorded as a failed return
                         // sample, with the lookup's own message as the reason.
                         if (l.status != ReturnLookup::Found) {
                             r.line1 = l.line1;
                             r.line2 = l.line2;
                             return false;
                         }
                         // The customer passed is the one the lookup found on the shipped box.
                         r = SaveReturn(db, ReturnKind::Military, l.item, Plant, in.userId, l.item.cust_cd, m_day);
                         return r.status == ReturnSave::Saved;
                     },
                     [&] { return r.line1 + QLatin1Char(' ') + r.line2; });
            }
            // Only the last box of the carcass is counted, whether it was shipped or kept in
            // stock; it is reached only when all 12 pieces were saved.
            if (b == BoxesPerCarcass - 1) {
                InventoryCount::Goods goods;
                QString err;
                if (InventoryCount::FindBox(db, Plant, box.box.boxBarcode, &goods, &err) != InventoryCount::Found::Yes) {
                    failures << QStringLiteral("count lookup: ") + err;
                    // This is the loop's last pass, so continue just ends the carcass; the failure
                    // bypasses time and its limit of 20.
                    continue;
                }
                // Like the shipment batch, the count asks for a new number only while m_countNo is
                // 0.
                InventoryCount::CountRequest req{Plant, m_day, in.userId, m_countNo, m_countNo == 0};
                InventoryCount::CountResult r;
                time(QStringLiteral("count"),
                     [&] { r = InventoryCount::SaveCount(db, goods, req); return r.status == InventoryCount::CountResult::Saved; },
                     [&] { return QStringLiteral("count %1 %2").arg(int(r.status)).arg(r.engineText); });
                if (r.status == InventoryCount::CountResult::Saved)
                    m_countNo = r.workNo;
            }
        }
        return true;
    }

    // Each call builds a fresh input for the day's imported stock that all stations draw from.
    ImportPieceInput importedPiece() const { return BenchImportedPiece(m_day); }

    // Turns the imported input into a domestic one. chopSeq is 2 + index % DomesticLines, so
    // stations whose indexes leave the same remainder save against the same order line, and the
    // ordered-weight check sees their pieces together.
    ImportPieceInput domesticPiece() const
    {
        ImportPieceInput in = importedPiece();
        in.station = CutStation::Domestic;
        in.chopSeq = 2 + m_index % DomesticLines;
        in.orderItemCd = QStringLiteral("113001");
        in.pumCd = QStringLiteral("01");
        in.orderMpYmd = m_day;
        // The ordered weight is 100,000,000,000 g, that is 100,000 tonnes.
        in.ordered = Weight::fromGrams(100000000000LL);
        // The stock the domestic cut consumes: the day's line stock of this station's own line
        // (lineOf(m_index)) with bar_gubun 05 or 06, so stations on different lines do not draw
        // from each other's rows.
        StockScope scope;
        scope.coop = Plant;
        scope.inYmd = m_day;
        scope.barGubun = {QStringLiteral("05"), QStringLiteral("06")};
        scope.pumCd = QStringLiteral("01");
        scope.iceCd = QStringLiteral("2");
        scope.itemCd = QStringLiteral("113001");
        scope.workLine = lineOf(m_index);
        in.consumeFrom = scope;
        return in;
    }

private:
    // Measures the save with steady_clock, which wall-clock changes cannot move. why() runs only
    // for a failure while fewer than 20 are held, so building the message costs nothing on success
    // and never enters the sample's time.
    void time(const QString &kind, const std::function<bool()> &save, const std::function<QString()> &why)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = save();
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back({kind, std::chrono::duration<double, std::milli>(t1 - t0).count(), ok});
        if (!ok && failures.size() < 20)
            failures << kind + QStringLiteral(": ") + why();
    }

    int m_index;
    QString m_day, m_line;
    // Zero means no number yet; carcass replaces each with the number a successful save returns.
    int m_workNo = 0, m_countNo = 0;
};

// Entry of a station child process. It sets the process-wide plant, user and line, announces
// "ready" and blocks on stdin until the parent sends a line, so every station starts its saves at
// once and the parent's wall clock leaves out start-up and connecting. Carcasses are dealt round
// robin: with 8 stations and 200 carcasses, station 3 takes 3, 11, ..., 195, that is 25 carcasses.
int stationMain(int index, int count, const QString &day, int carcasses, const QString &outPath)
{
    if (!openExisting())
        return 2;
    Coop = Plant;
    // Station 2 works as user "1002".
    UserId = QStringLiteral("100%1").arg(index);
    WorkLine = QString::number(lineOf(index));
    Station st(index, day);
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int k = index; k < carcasses; k += count)
        st.carcass(k);
    // Results are written only after the last carcass, so file output stays out of every sample,
    // though it still falls inside the parent's wall time.
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return 3;
    QTextStream s(&out);
    // One line per sample, "kind ms ok": kind names hold no spaces, so runDay can split each line
    // into exactly three fields.
    for (const Sample &x : st.samples)
        s << x.kind << ' ' << QString::number(x.ms, 'f', 4) << ' ' << (x.ok ? 1 : 0) << '\n';
    // Failure reasons are marked "# " so runDay prints them instead of counting them as samples.
    for (const QString &f : st.failures)
        s << "# " << f << '\n';
    Db::close();
    // Exit code 0 even when saves failed; the failures reach the parent through the file. Codes 2
    // and 3 mean the database could not be opened or the output file could not be written.
    return 0;
}

// Nearest-rank percentile by rounding the index p * (n - 1). For 200 values and p = 0.99: 199 *
// 0.99 + 0.5 = 197.51, truncated to 197, the 198th smallest. For 4 values and p = 0.5: 1.5 + 0.5 =
// 2, the third smallest. The vector is taken by value so sorting leaves the caller's copy alone;
// an empty one gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Totals of one day as runDay reads them from the station files; ms holds each kind's sample
// times.
struct DayResult {
    int stations = 0;
    double wallS = 0;
    int saves = 0, failed = 0;
    QMap<QString, std::vector<double>> ms;
    QString loadBefore, loadAfter;
    // Failed saves count as saves here too, since runDay adds every sample line to saves.
    double savesPerSecond() const { return wallS > 0 ? saves / wallS : 0; }
};

// Starts one child of this same program per station, each writing its samples to its own file in a
// temporary directory that is removed when runDay returns. Children's stderr is forwarded, so
// their messages show up in the bench's own output.
bool runDay(const QString &program, int stations, const QString &day, int carcasses, DayResult *result)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < stations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {QStringLiteral("--station"), QString::number(i), QStringLiteral("--stations"),
                           QString::number(stations), QStringLiteral("--day"), day, QStringLiteral("--carcasses"),
                           QString::number(carcasses), QStringLiteral("--out"),
                           dir.filePath(QStringLiteral("station%1.txt").arg(i))});
        procs.push_back(std::move(p));
    }
    // Waits for every child's "ready" line, up to 60 s for each read; a station that never gets
    // ready fails the whole day.
    for (auto &p : procs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000)) {
                std::fprintf(stderr, "a station did not start\n");
                return false;
            }
        p->readLine();
    }
    result->stations = stations;
    // Load average and wall clock start only once every station is ready, so process start-up and
    // connecting stay out of the day's time.
    result->loadBefore = loadAverage();
    QElapsedTimer wall;
    wall.start();
    // "go" goes out station by station, each flushed before the next, so the stations start within
    // moments of each other.
    for (auto &p : procs) {
        p->write("go\n");
        p->waitForBytesWritten();
    }
    // No time limit: a station that never ends holds the bench here.
    for (auto &p : procs)
        p->waitForFinished(-1);
    result->wallS = double(wall.nsecsElapsed()) / 1e9;
    result->loadAfter = loadAverage();
    for (int i = 0; i < stations; ++i) {
        QFile f(dir.filePath(QStringLiteral("station%1.txt").arg(i)));
        // A station that exits with a nonzero code or leaves no file fails the whole day; its code
        // tells which step failed (2 opening the database, 3 writing the file).
        if (procs[size_t(i)]->exitCode() != 0 || !f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "station %d failed (exit %d)\n", i, procs[size_t(i)]->exitCode());
            return false;
        }
        // The trailing empty piece after the last newline has one field and is skipped by the
        // check below.
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("# ")) {
                std::fprintf(stderr, "station %d: %s\n", i, line.constData() + 2);
                continue;
            }
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue;
            ++result->saves;
            // Failed saves are counted apart, yet their times still go into the kind's
            // percentiles.
            if (parts[2] != "1")
                ++result->failed;
            result->ms[QString::fromLatin1(parts[0])].push_back(parts[1].toDouble());
        }
    }
    return true;
}

// Prints each kind's count, p50 and p99 for one station and for many, then the ratio of the two
// p99s. For example, 4.00 ms alone and 10.00 ms with 8 stations print 2.50; when the one-station
// p99 is 0 (no samples), the ratio prints as 0.
void printDays(const DayResult &one, const DayResult &many)
{
    std::printf("\n%-13s %8s %9s %9s %8s %9s %9s %8s %10s\n", "save", "count", "p50 ms", "p99 ms", "count", "p50 ms",
                "p99 ms", "p99 x", "");
    std::printf("%-13s %28s %28s\n", "", qPrintable(QStringLiteral("1 station")),
                qPrintable(QStringLiteral("%1 stations").arg(many.stations)));
    for (const QString &k : Kinds) {
        // value() gives an empty vector for a kind with no samples, which prints as count 0 and
        // percentiles 0.
        const std::vector<double> a = one.ms.value(k), b = many.ms.value(k);
        const double p99a = percentile(a, 0.99), p99b = percentile(b, 0.99);
        std::printf("%-13s %8zu %9.2f %9.2f %8zu %9.2f %9.2f %8.2f\n", qPrintable(k), a.size(), percentile(a, 0.5), p99a,
                    b.size(), percentile(b, 0.5), p99b, p99a > 0 ? p99b / p99a : 0.0);
    }
    for (const DayResult *d : {&one, &many})
        std::printf("%d station(s): %d saves (%d refused or failed) in %.1f s: %.0f saves/s; load average %s -> %s\n",
                    d->stations, d->saves, d->failed, d->wallS, d->savesPerSecond(), qPrintable(d->loadBefore),
                    qPrintable(d->loadAfter));
    // Throughput ratio of the two days: 100 saves/s alone and 450 saves/s with 8 stations print
    // 4.50x.
    std::printf("%d stations / 1 station: %.2fx the saves per second\n", many.stations,
                one.savesPerSecond() > 0 ? many.savesPerSecond() / one.savesPerSecond() : 0.0);
}

// ---- Round trips --------------------------------------------------------------------------------------------------

int roundTrips(const QString &file, const std::function<bool()> &work) { return BenchRoundTrips::count(file, work); }

// ---- Surplus rows ------------------------------------------------------------------------------------------------

// An open stock row of the day (bar_gubun '06') whose material came from work-order line 8/1 of the day.
SubMealRow surplusStock(const QString &day, int inNo, int line, const QString &barcode)
{
    // Only in_no, line and barcode vary; every other field mirrors the rows the INSERTs in
    // surplusSideBySide and otherSaves write (mp_no 8, mp_seq 1, bar_gubun '06', class
    // LOT-SURPLUS), so a change on one side must be made on the other as well.
    SubMealRow s;
    s.coop = Plant;
    s.in_ymd = day;
    s.in_no = inNo;
    s.work_line = line;
    s.barcode = barcode;
    s.item_cd = QStringLiteral("113001");
    s.mp_ymd = day;
    s.mp_no = 8;
    s.mp_seq = 1;
    s.gubun = QStringLiteral("2");
    s.pum_cd = QStringLiteral("01");
    s.grade = QStringLiteral("11");
    s.ice_cd = QStringLiteral("2");
    s.butcher_ymd = day;
    s.limit_day = 10;
    s.limit_ymd = day;
    s.class_cd = QStringLiteral("LOT-SURPLUS");
    s.bar_gubun = QStringLiteral("06");
    return s;
}

// The same stock row as the rib surplus screen lists it.
SurplusListRow ribStock(const SubMealRow &s)
{
    // A field-by-field copy; work_line and bar_gubun are not carried over.
    SurplusListRow row;
    row.coop = s.coop;
    row.inYmd = s.in_ymd;
    row.inNo = s.in_no;
    row.barcode = s.barcode;
    row.itemCd = s.item_cd;
    row.mpYmd = s.mp_ymd;
    row.mpNo = s.mp_no;
    row.mpSeq = s.mp_seq;
    row.gubun = s.gubun;
    row.pumCd = s.pum_cd;
    row.grade = s.grade;
    row.iceCd = s.ice_cd;
    row.butcherYmd = s.butcher_ymd;
    row.limitDay = s.limit_day;
    row.limitYmd = s.limit_ymd;
    row.classCd = s.class_cd;
    return row;
}

// ---- Surplus and rib surplus side by side ---------------------------------------------------------------------------

// Stock rows of each side: the surplus screen's on line 39, the rib surplus screen's on line 10.
constexpr int SurplusBase = 700000, RibSurplusBase = 800000;

// One process saving surpluses one after the other: kind 0 the surplus screen's save, 1 the rib surplus screen's.
int surplusStationMain(int kind, const QString &day, int count, const QString &outPath)
{
    if (!openExisting())
        return 2;
    Coop = Plant;
    UserId = QStringLiteral("S%1").arg(kind);
    WorkLine = kind == 0 ? QStringLiteral("39") : QStringLiteral("10");
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return 3;
    QTextStream t(&out);
    for (int i = 1; i <= count; ++i) {
        // Row i of a side: for kind 0 and i = 1 the in_no is 700001 and the barcode "SBS700001",
        // which is exactly the row surplusSideBySide inserted for it.
        const int inNo = (kind == 0 ? SurplusBase : RibSurplusBase) + i;
        const SubMealRow s = surplusStock(day, inNo, kind == 0 ? 39 : 10, QStringLiteral("SBS%1").arg(inNo));
        QString failure;
        if (kind == 0) {
            // Each surplus save gets a TAG of its own built from its in_no and a weight of 2500 g.
            const SurplusOutcome o = SaveSurplus(Db::connection(), s, QStringLiteral("SBSTAG%1").arg(inNo),
                                                 Weight::fromGrams(2500), SurplusContext{Plant, WorkLine, UserId});
            if (!o.ok)
                failure = o.line1 + QLatin1Char(' ') + o.line2;
        } else {
            const RibSurplus::SaveResult r = RibSurplus::Save(ribStock(s), Weight::fromGrams(2500), day, 1);
            if (r.kind != RibSurplus::SaveResult::Saved)
                failure = QStringLiteral("%1 %2 %3").arg(int(r.kind)).arg(r.line1, r.engineText);
        }
        // simplified() folds any line breaks in the reason into spaces, so every save stays one
        // line of the file.
        t << (failure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("failed ") + failure.simplified()) << '\n';
    }
    Db::close();
    return 0;
}

// The surplus screen and the rib surplus screen saving at once, each in a process of its own, on stock taken from
// one work-order line: every save stored, under numbers of its own.
bool surplusSideBySide(const QString &program, const QString &day, int perSide)
{
    using BenchDb::exec;
    // Values shared by both sides' INSERTs: the day and the row count per side.
    const QVariantMap v{{QStringLiteral("d"), day}, {QStringLiteral("n"), perSide}};
    for (const auto &[base, line] : {std::pair{SurplusBase, 39}, std::pair{RibSurplusBase, 10}}) {
        QVariantMap w = v;
        w.insert(QStringLiteral("base"), base);
        w.insert(QStringLiteral("line"), line);
        if (!exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq,"
                                 " mp_seq1, bill_gbn, bar_gubun, item_cd, barcode, pum_cd, grade, qty_item, qty_use,"
                                 " ice_cd, limit_day, limit_ymd, class_cd, butcher_ymd, work_yn, trans_yn)"
                                 " SELECT '1859', :d, :base + i, :line, '2', :d, 8, 1, 0, '1', '06', '113001',"
                                 " 'SBS' || (:base + i), '01', '11', 20, 5, '2', 10, :d, 'LOT-SURPLUS', :d, 'N', 'N'"
                                 " FROM generate_series(1, :n) AS g(i)"),
                  w))
            return false;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int kind = 0; kind < 2; ++kind) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {QStringLiteral("--surplus"), QString::number(kind), QStringLiteral("--day"), day,
                           QStringLiteral("--count"), QString::number(perSide), QStringLiteral("--out"),
                           dir.filePath(QStringLiteral("surplus%1.txt").arg(kind))});
        procs.push_back(std::move(p));
    }
    // Here a child that does not get ready within 60 s fails silently, unlike in runDay.
    for (auto &p : procs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000))
                return false;
        p->readLine();
    }
    for (auto &p : procs) {
        p->write("go\n");
        p->waitForBytesWritten();
    }
    int saved = 0, failed = 0, duplicates = 0;
    QStringList firstFailures;
    // Waits for the two children in order and adds up their lines; a reason containing
    // PostgreSQL's "duplicate key" text is counted separately.
    for (int kind = 0; kind < 2; ++kind) {
        procs[size_t(kind)]->waitForFinished(-1);
        QFile f(dir.filePath(QStringLiteral("surplus%1.txt").arg(kind)));
        if (procs[size_t(kind)]->exitCode() != 0 || !f.open(QIODevice::ReadOnly))
            return false;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QLatin1String("ok")) {
                ++saved;
                continue;
            }
            ++failed;
            duplicates += line.contains(QLatin1String("duplicate key")) ? 1 : 0;
            // Only the first three failure lines are kept for printing.
            if (firstFailures.size() < 3)
                firstFailures << line;
        }
    }
    // Counts the records stored on the shared work-order line and their distinct mp_seq1 numbers;
    // if two saves were handed the same number, the second count is below the first. Both print as
    // -1 when the query fails.
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT mp_seq1) FROM plnt110 WHERE coop = '1859'"
                             " AND mp_ymd = :d AND mp_no = 8 AND mp_seq = 1"));
    q.bindValue(QStringLiteral(":d"), day);
    const bool read = q.exec() && q.next();
    std::printf("\nSurplus and rib surplus side by side (2 processes, %d saves each, one work-order line): %d saved,"
                " %d failed (%d duplicate key); %d records under %d numbers\n",
                perSide, saved, failed, duplicates, read ? q.value(0).toInt() : -1, read ? q.value(1).toInt() : -1);
    for (const QString &f : firstFailures)
        std::printf("  %s\n", qPrintable(f));
    return true;
}

// The saves of the other stations, each on rows of its own: the conversion, the purchase receiving's box scan and
// TAG issue, the surplus saves and the cutting stations' TAG registrations.
void otherSaves(const QString &day, const std::function<void(const char *, const std::function<bool()> &)> &report)
{
    using BenchDb::exec;
    // Runs the other stations' saves through report, which in countRoundTrips runs each work twice
    // (first on the connection, then again). Every work therefore takes its next row from a
    // counter or a list, and the rows seeded here are sized for exactly two runs each: 4
    // conversion parts for two conversions of 2, 4 surplus stock rows, 2 crates and 2 lots.
    QSqlDatabase db = Db::connection();
    const QVariantMap d{{QStringLiteral("d"), day}};
    // Open deboned parts of the general trade; the receiving's purchased boxes; stock rows of line 39 for the
    // surplus; the TAG records the cutting stations take in (domestic crates and imported lots).
    if (!exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, mp_seq2, gubun, save_gubun,"
                             " bill_gbn, item_cd, barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd,"
                             " limit_day, limit_ymd, class_cd, bar_gubun, work_yn) SELECT '1859', :d, 7, 1, 100 + i, 0,"
                             " '1', '1', '1', '212011', 'CONV' || i, '22', '01', '11', 10.25, '1', :d, 10, :d,"
                             " '002000000001', '02', 'N' FROM generate_series(1, 4) AS g(i)"),
              d) ||
        !exec(QStringLiteral("INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, save_gubun,"
                             " cust_cd, item_cd, pum_cd, grade1, ice_cd, weg_item, class_cd, limit_day, limit_ymd,"
                             " work_yn, scan_yn, tag_no, work_no) SELECT '1859', :d, 1000, i, '1', 'BUY' || i, '1',"
                             " 'S01', '112011', '01', '1', '1', 20.5, '00200000000' || i, 10, :d, 'N', 'N', '', 0"
                             " FROM generate_series(1, 6) AS g(i)"),
              d) ||
        !exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, mp_ymd, mp_no, mp_seq,"
                             " mp_seq1, bill_gbn, bar_gubun, item_cd, barcode, pum_cd, grade, qty_item, qty_use, ice_cd,"
                             " limit_day, limit_ymd, class_cd, butcher_ymd, work_yn, trans_yn) SELECT '1859', :d,"
                             " 900000 + i, 39, '2', :d, 8, 1, i, '1', '06', '113001', 'SUR' || i, '01', '11', 20, 5,"
                             " '2', 10, :d, 'LOT-SURPLUS', :d, 'N', 'N' FROM generate_series(1, 4) AS g(i)"),
              d) ||
        !exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn,"
                             " item_cd, barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day,"
                             " limit_ymd, class_cd, bar_gubun, work_yn) SELECT '1859', :d, 9, 1, i, '2', '1', '1',"
                             " '113001', 'CRATE' || i, '20', '01', '11', 18.5, '2', :d, 10, :d, '002000000009', '04',"
                             " 'N' FROM generate_series(1, 2) AS g(i)"),
              d) ||
        !exec(QStringLiteral("INSERT INTO plnt110 (coop, mp_ymd, mp_no, mp_seq, mp_seq1, gubun, save_gubun, bill_gbn,"
                             " item_cd, barcode, work_line, pum_cd, grade, qty_item, ice_cd, bal_ymd, limit_day,"
                             " limit_ymd, class_cd, bar_gubun, work_yn) SELECT '1859', :d, 5000, i, 1, '3', '2', '1',"
                             " '143142', 'LOTTAG' || i, '30', '93', '', 20, '2', :d, 10, :d, 'LOT-IMPORT', '21', 'N'"
                             " FROM generate_series(1, 2) AS g(i)"),
              d)) {
        // Without these rows no save can run, so none is reported.
        std::fprintf(stderr, "the other saves' rows could not be made\n");
        return;
    }

    // The conversion press: the save, which answers the next number the screen shows (the parts were looked up
    // when scanned).
    QList<QList<ConvRow>> parts;
    // Two conversions of two parts each: CONV1 and CONV2, then CONV3 and CONV4, looked up
    // beforehand so the traced work holds only the save.
    for (int c = 0; c < 2; ++c) {
        parts << QList<ConvRow>();
        for (int p = 1; p <= 2; ++p) {
            const ConvLookup l = LookupGeneralPart(db, Plant, QStringLiteral("CONV%1").arg(2 * c + p));
            if (l.status == ConvLookup::Found)
                parts.last() << l.row;
        }
    }
    int conversions = 0;
    report("conversion (2 parts)", [&] {
        ConversionInput in;
        in.coop = Plant;
        in.userId = UserId;
        in.workLine = QStringLiteral("37");
        in.workYmd = day;
        in.tag = QStringLiteral("CONVTAG%1").arg(++conversions);
        in.itemCd = QStringLiteral("310001");
        in.groupKind = QStringLiteral("4");
        // takeFirst hands each run its own pair of parts; a third run would find the list empty.
        in.rows = parts.takeFirst();
        const ConversionOutcome out = SaveConversion(db, in);
        if (out.status != ConversionOutcome::Saved)
            std::fprintf(stderr, "conversion: %s %s\n", qPrintable(out.line1), qPrintable(out.line2));
        // A save only counts when it also answers a next number above 0.
        return out.status == ConversionOutcome::Saved && out.nextSeq > 0;
    });

    // A box scanned at the purchase receiving, as the screen does it: the pending gate, the box's line, its scan
    // mark, the batch's work number and its animals.
    QList<PurchaseLine> boxes;
    int scanned = 0;
    // The first run scans BUY1 and the second BUY2; each scanned line is added to boxes for the
    // TAG issue below.
    report("receiving box scan", [&] {
        using namespace DomesticPurchase;
        int pending = 0;
        Weight pendingWeight;
        QList<PurchaseLine> lines;
        QString err;
        if (!ReadPendingTotals(pending, pendingWeight, &err) || pending <= 0 ||
            !ReadScanCandidates(day, QStringLiteral("BUY%1").arg(++scanned), QStringLiteral("S01"), lines, &err) ||
            lines.size() != 1 || !SetScanFlag(lines.first(), QStringLiteral("Y"), &err))
            return false;
        boxes << lines.first();
        const auto workNo = AssignWorkNo(day, boxes.first(), nullptr, &err);
        return workNo && CountAnimals(day, QStringLiteral("S01"), *workNo, &err).has_value();
    });
    // Scans BUY3 and BUY4 outside any trace, so boxes holds four lines and each of the TAG issue's
    // two runs gets its own pair; BUY5 and BUY6 are not used.
    for (int b = 0; b < 2; ++b) {
        QList<PurchaseLine> lines;
        DomesticPurchase::ReadScanCandidates(day, QStringLiteral("BUY%1").arg(++scanned), QStringLiteral("S01"), lines,
                                             nullptr);
        if (!lines.isEmpty()) {
            DomesticPurchase::SetScanFlag(lines.first(), QStringLiteral("Y"), nullptr);
            boxes << lines.first();
        }
    }
    int issued = 0;
    report("receiving TAG issue (2 boxes) + list", [&] {
        // Takes the first two boxes and leaves the rest for the next run.
        const QList<PurchaseLine> batch = boxes.mid(0, 2);
        boxes = boxes.mid(2);
        const auto r = DomesticPurchase::IssueTag(day, QStringLiteral("BUYTAG%1").arg(++issued), batch);
        if (r.kind != PurchaseTag::IssueResult::Issued)
            std::fprintf(stderr, "TAG issue: %d %s\n", int(r.kind), qPrintable(r.engineText));
        // What the screen shows again: the TAG list, with the pending totals and the supplier in its statement.
        QList<DomesticPurchase::TagRecord> records;
        DomesticPurchase::AfterIssue after;
        // The work counts as done only if the TAG was issued and the list screen's statement was
        // read again.
        return r.kind == PurchaseTag::IssueResult::Issued &&
               DomesticPurchase::ReadTagRecords(day, records, after, nullptr) && after.read;
    });

    // The surplus of a stock row under a new TAG (잉여정리), and the rib station's surplus part.
    int surplus = 0;
    // surplus is shared by the two surplus works: the surplus save's two runs use stock rows 1 and
    // 2 (in_no 900001, 900002), and the rib surplus save's two runs use 3 and 4.
    auto stockRow = [&](int i) { return surplusStock(day, 900000 + i, 39, QStringLiteral("SUR%1").arg(i)); };
    report("surplus", [&] {
        ++surplus;
        const SurplusOutcome out = SaveSurplus(db, stockRow(surplus), QStringLiteral("SURTAG%1").arg(surplus),
                                               Weight::fromGrams(4500), SurplusContext{Plant, QStringLiteral("39"), UserId});
        if (!out.ok)
            std::fprintf(stderr, "surplus: %s %s\n", qPrintable(out.line1), qPrintable(out.line2));
        return out.ok;
    });
    report("rib surplus part", [&] {
        const SurplusListRow row = ribStock(stockRow(++surplus));
        const RibSurplus::SaveResult r = RibSurplus::Save(row, Weight::fromGrams(4500), day, 1);
        if (r.kind != RibSurplus::SaveResult::Saved)
            std::fprintf(stderr, "rib surplus: %d %s %s\n", int(r.kind), qPrintable(r.line1), qPrintable(r.engineText));
        return r.kind == RibSurplus::SaveResult::Saved;
    });

    // The cutting stations' TAG registrations: a domestic crate, an imported lot.
    int crates = 0;
    // The two runs register CRATE1 and CRATE2, the crates inserted above, on station 0's line.
    report("TAG registration (domestic crate)", [&] {
        CutTagContext ctx;
        ctx.coop = Plant;
        ctx.workLine = QString::number(lineOf(0));
        ctx.userId = UserId;
        ctx.day = day;
        ctx.pumCd = QStringLiteral("01");
        ctx.itemCd = QStringLiteral("113001");
        ctx.iceCd = QStringLiteral("2");
        ctx.grade = QStringLiteral("11");
        ctx.itemNm = QStringLiteral("우둔");
        const TagRegistration r = RegisterCutTag(db, ctx, QStringLiteral("CRATE%1").arg(++crates));
        if (r.status != TagRegistration::Registered)
            std::fprintf(stderr, "crate: %s %s\n", qPrintable(r.line1), qPrintable(r.line2));
        return r.status == TagRegistration::Registered;
    });
    int lots = 0;
    // The two runs register LOTTAG1 and LOTTAG2, the imported lots inserted above.
    report("TAG registration (imported lot)", [&] {
        ImportTagContext ctx;
        ctx.coop = Plant;
        ctx.workLine = QStringLiteral("30");
        ctx.userId = UserId;
        ctx.day = day;
        ctx.orderItemCd = QStringLiteral("143142");
        const TagRegistration r = RegisterImportTag(db, ctx, QStringLiteral("LOTTAG%1").arg(++lots));
        if (r.status != TagRegistration::Registered)
            std::fprintf(stderr, "lot: %s %s\n", qPrintable(r.line1), qPrintable(r.line2));
        return r.status == TagRegistration::Registered;
    });
}

// Counts each save's round trips on a fresh day with a single connection. Each work runs twice
// through report, so every list below (pieces, scanned boxes, boxes, shipped, lookups) is filled
// for exactly two runs and emptied in that order; the Station is used only to build cut inputs.
void countRoundTrips(const QString &day)
{
    QTemporaryDir dir;
    Coop = Plant;
    UserId = QStringLiteral("1000");
    WorkLine = QString::number(lineOf(0));
    Station st(0, day);
    QSqlDatabase db = Db::connection();
    std::printf("\nRound trips of one save (its label's reads included), first on the connection / later:\n");
    // Traces the work once as the first run on the connection and once more, then flags a second
    // run above 12 round trips.
    auto report = [&](const char *name, const std::function<bool()> &work) {
        const int cold = roundTrips(dir.filePath(QStringLiteral("cold")), work);
        const int warm = roundTrips(dir.filePath(QStringLiteral("warm")), work);
        std::printf("  %-38s %3d / %3d%s\n", name, cold, warm, warm > 12 ? "   (over 12)" : "");
    };
    const QString line = QString::number(lineOf(0));
    auto part = [&] {
        PartInput in;
        in.workYmd = day;
        in.billNo = 1;
        in.itemCd = QStringLiteral("110100");
        in.itemName = QStringLiteral("안심");
        in.weight = Weight::fromGrams(12340);
        // The order context is built empty and filled field by field below.
        PartContext ctx{Plant, QStringLiteral("21"), UserId, QString(), TCurrentOrder()};
        ctx.order.mp_ymd = day;
        ctx.order.mp_no = 1;
        ctx.order.mp_seq = 1;
        ctx.order.pum_cd = QStringLiteral("01");
        LastSavedPart last;
        return SavePart(in, ctx, db, &last).ok &&
               ReadPartLabel(last, PartLabelCaller::General, QStringLiteral("21"), QString(), 1).ok;
    };
    QStringList pieces;
    auto cut = [&](bool imported) {
        const ImportPieceInput in = imported ? st.importedPiece() : st.domesticPiece();
        const ImportPieceOutcome out = SaveImportPiece(in, ImportPieceContext{Plant, line, UserId, true}, db);
        if (!out.ok) {
            std::fprintf(stderr, "cut: %s %s\n", qPrintable(out.line1), qPrintable(out.line2));
            return false;
        }
        pieces << out.piece.barcode;
        const PieceLabel l = imported ? ImportPieceLabel(db, out.piece, 1)
                                      : StationPieceLabel(db, CutStation::Domestic, out.piece, 1);
        return l.status == PieceLabel::Ok;
    };
    report("part save + label", part);
    report("imported cut piece + label", [&] { return cut(true); });
    report("domestic cut piece + label", [&] { return cut(false); });
    // With the four pieces from the two reports above, these six cuts make ten pieces, enough for
    // the two boxes of three scanned next.
    for (int i = 0; i < 6; ++i)
        cut(i % 2 == 0);
    QStringList boxes;
    // The pieces of two boxes as the packing screen looked them up when they were scanned.
    QList<QList<PackRow>> scanned;
    // The pieces are looked up before the box save, so the lookups stay out of the box's count, as
    // at the packing screen.
    for (int b = 0; b < 2; ++b) {
        scanned << QList<PackRow>();
        for (int p = 0; p < PiecesPerBox && !pieces.isEmpty(); ++p)
            scanned.last() << LookupUnpackedPiece(db, PackStation::Military, Plant, pieces.takeFirst(), false).row;
    }
    auto box = [&] {
        BoxSaveInput in{PackStation::Military, day, scanned.takeFirst(), Plant, line, UserId};
        const BoxSaveOutcome out = SaveBox(in, db);
        if (!out.ok) {
            std::fprintf(stderr, "box: %s %s\n", qPrintable(out.line1), qPrintable(out.line2));
            return false;
        }
        boxes << out.box.boxBarcode;
        return BoxLabelData(db, PackStation::Military, out.box, line, 1).status == BoxLabel::Ok;
    };
    report("box save (3 pieces) + label", box);
    int workNo = 0;
    QStringList shipped;
    auto ship = [&] {
        // The first booking asks for a new batch; the second joins the number the first returned.
        BookRequest req{day, boxes.takeFirst(), Customer, CustomerName, workNo, workNo == 0};
        const BookOutcome out = BookShipment(db, ShipContext{Plant, UserId, ShipTrade::Military}, req);
        // workNo is taken even from a refused booking, and the barcode is added to shipped either
        // way, so the count and return works still have two boxes to work on.
        workNo = out.workNo;
        if (!out.ok)
            std::fprintf(stderr, "ship: %s %s\n", qPrintable(out.line1), qPrintable(out.line2));
        shipped << req.barcode;
        return out.ok;
    };
    report("shipping booking", ship);
    int countNo = 0;
    int counted = 0;
    report("stock count", [&] {
        InventoryCount::Goods g;
        QString err;
        // Each run counts the next shipped box: first shipped[0], then shipped[1].
        if (InventoryCount::FindBox(db, Plant, shipped.at(counted++), &g, &err) != InventoryCount::Found::Yes)
            return false;
        const auto r = InventoryCount::SaveCount(db, g, {Plant, day, UserId, countNo, countNo == 0});
        countNo = r.workNo;
        return r.status == InventoryCount::CountResult::Saved;
    });
    // Returns are looked up ahead of time, so only the return save is traced.
    std::vector<ReturnLookup> lookups;
    for (const QString &b : shipped)
        lookups.push_back(LookupReturn(db, ReturnKind::Military, Plant, b));
    size_t next = 0;
    report("return (its save)", [&] {
        const ReturnLookup &l = lookups.at(next++);
        const ReturnSave r = SaveReturn(db, ReturnKind::Military, l.item, Plant, UserId, l.item.cust_cd, day);
        if (r.status != ReturnSave::Saved)
            std::fprintf(stderr, "return: %s %s\n", qPrintable(r.line1), qPrintable(r.line2));
        return r.status == ReturnSave::Saved;
    });
    // The other stations' saves report through the same two-run counter.
    otherSaves(day, report);
}
}

// One program with three roles: "--surplus" runs a surplus child, "--station" a station child, and
// without either it is the parent that seeds, starts the children and prints.
int main(int argc, char **argv)
{
    // Set before QApplication is built, so the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetSharedState();
    DialogScript::start();
    const QStringList args = app.arguments();
    // The value is the argument after the flag; the fallback applies when the flag is missing or
    // is the last argument.
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    // Read before the role is chosen, since both the parent and the station children need it.
    const int carcasses = option(QStringLiteral("--carcasses"), QStringLiteral("200")).toInt();
    // Checked first; the parent starts each child with only one of "--surplus" and "--station".
    if (args.contains(QStringLiteral("--surplus")))
        return surplusStationMain(option(QStringLiteral("--surplus"), QStringLiteral("0")).toInt(),
                                  option(QStringLiteral("--day"), QString()),
                                  option(QStringLiteral("--count"), QStringLiteral("1")).toInt(),
                                  option(QStringLiteral("--out"), QString()));
    if (args.contains(QStringLiteral("--station")))
        return stationMain(option(QStringLiteral("--station"), QStringLiteral("0")).toInt(),
                           option(QStringLiteral("--stations"), QStringLiteral("1")).toInt(),
                           option(QStringLiteral("--day"), QString()), carcasses, option(QStringLiteral("--out"), QString()));

    const int stations = option(QStringLiteral("--stations"), QStringLiteral("8")).toInt();
    if (port().isEmpty()) {
        std::printf("bench_plantday: KALVOR_BENCH_DURABLE_PG_PORT names no PostgreSQL server; skipped\n");
        return 0;
    }
    // Creates the day database fresh and seeds its master data; the children later only open it.
    if (!BenchDb::openFresh(true, port(), DayDatabase, QString()) || !seedMasters())
        return 1;
    QSqlQuery q(Db::connection());
    QStringList settings;
    // Shows the server's durability settings as read back; the bench prints them but runs whatever
    // they are, and "?" marks a setting it could not read.
    for (const char *s : {"fsync", "synchronous_commit", "full_page_writes"}) {
        q.exec(QStringLiteral("SHOW %1").arg(QLatin1String(s)));
        settings << QStringLiteral("%1=%2").arg(QLatin1String(s), q.next() ? q.value(0).toString() : QStringLiteral("?"));
    }
    // These totals are worked out from the constants and the carcass count, not from what was
    // saved: 200 carcasses print 800 parts and 800 boxes.
    std::printf("plant day: %d carcasses (%d parts, %d cut pieces, %d boxes); PostgreSQL %s\n", carcasses,
                carcasses * 4, carcasses * PiecesPerCarcass, carcasses * BoxesPerCarcass, qPrintable(settings.join(' ')));

    DayResult one, many;
    const QString program = QCoreApplication::applicationFilePath();
    // Each run uses a day of its own, so the second run's rows and numbers never meet the first's;
    // seedDay is told how many stations will share that day.
    if (!seedDay(QStringLiteral("20300101"), 1, carcasses) ||
        !runDay(program, 1, QStringLiteral("20300101"), carcasses, &one))
        return 1;
    if (!seedDay(QStringLiteral("20300102"), stations, carcasses) ||
        !runDay(program, stations, QStringLiteral("20300102"), carcasses, &many))
        return 1;
    printDays(one, many);
    // The round-trip count gets a third day seeded for 10 carcasses, and the side-by-side surplus
    // run a fourth with 160 saves per side.
    if (!seedDay(QStringLiteral("20300103"), 1, 10))
        return 1;
    countRoundTrips(QStringLiteral("20300103"));
    if (!surplusSideBySide(program, QStringLiteral("20300104"), 160))
        return 1;
    Db::close();
    return 0;
}
