// The imported and the domestic cutting stations' "저장/라벨지": one cut piece taking its weight from two input-stock rows, the piece
// row with its consumption record, then the label data read back and the label job built. Timed per save on SQLite
// and, when KALVOR_BENCH_PG_PORT names a PostgreSQL server on 127.0.0.1 (user postgres), on PostgreSQL, with
// plnt111 and plnt121 holding 10^4 and 10^6 rows of earlier days. Reports p50 and p99 per save.
//
// Then the whole press on the imported cutting station's screen (save, label, order state, the order list reloaded
// and the order taken again) on a day of 5 and of 50 order lines: p50 per press and, on PostgreSQL, the round trips
// of a later press counted from the client's protocol trace (round_trips).
#include "BenchDb.h"
#include "BenchPiece.h"
#include "BenchRoundTrips.h"
#include "common/Dialogs.h"
#include "common/DMF.h"
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/Paths.h"
#include "cutting/ImportPieceSave.h"
#include "cutting/Soldier_Piece_Import.h"
#include "common/GradBtn.h"
#include "platform/Database.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
// The day of every order line and stock row a save uses; fill dates its history from 20000000
// upward, so even 10^6 rows (1000 days) stay before this day.
const QString Day = QStringLiteral("20300101");
// Set by main before any benchmark runs; it holds the SQLite file, the station's ini files, the
// label output and the trace.
QTemporaryDir *g_dir = nullptr;

using BenchDb::exec;

// Each benchmark run starts from an empty database: on PostgreSQL kalvor_bench_cut is dropped and
// created again, on SQLite bench.db is deleted.
bool openEngine(bool postgres)
{
    return BenchDb::openFresh(postgres, qEnvironmentVariable("KALVOR_BENCH_PG_PORT"), QStringLiteral("kalvor_bench_cut"),
                              g_dir->filePath(QStringLiteral("bench.db")));
}

// rows of earlier days in plnt111 and plnt121 (1000 per day), and the master rows the save and label read.
bool fill(int rows)
{
    // The recursive CTE works on both engines and always yields i = 0 first, so rows = 10000 gives
    // i = 0..9999, and rows of 0 would still insert one row.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last)");
    const QVariantMap last{{QStringLiteral("last"), rows - 1}};
    // History rows are used up (qty_use 0, work_yn 'Y') and dated 1000 per day. The two plnt100
    // lines of Day are mp_seq 1 for the imported piece and mp_seq 2 for the domestic one, the
    // chopSeq each save sets.
    return exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd,"
                               " barcode, pum_cd, qty_item, qty_use, class_cd, work_yn, trans_yn) ") +
                    series +
                    QStringLiteral(" SELECT '1859', CAST(20000000 + i / 1000 AS TEXT), i % 1000 + 1, 31, '2', '1', '22',"
                                   " '143142', '1859000000000', '93', 20, 0, 'LOT-OLD', 'Y', 'Y' FROM n"),
                last) &&
           exec(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun,"
                               " bill_gbn, barcode, bar_gubun, pum_cd, item_cd, work_qty, real_work_qty, ice_cd,"
                               " lot_ymd_no, pack_yn, delivery_yn, trans_yn, workl1, workl2, workl3) ") +
                    series +
                    QStringLiteral(" SELECT '1859', CAST(20000000 + i / 1000 AS TEXT), 7, 1, i % 1000 + 1, 31, '2', '1',"
                                   " '000101000131062140010050', '06', '04', '214001', 5, 5.04, '2', 'LOT-OLD', 'Y',"
                                   " 'Y', 'Y', i / 4 + 1, i % 4 + 1, 'D' FROM n"),
                last) &&
           exec(QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '02', '365'),"
                               " ('10', 'S1', '수입소')")) &&
           exec(QStringLiteral("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd,"
                               " item_nm, product, weg_item) VALUES ('1859', :d, 7, 1, '1', '04', 'S1', '143142',"
                               " '수입 우둔(중등)', '02', 100000000), ('1859', :d, 7, 2, '1', '01', 'S1', '113001',"
                               " '한우 우둔(중등)', '02', 100000000)"),
                {{QStringLiteral("d"), Day}}) &&
           exec(QStringLiteral("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply) VALUES"
                               " ('1', '214001', '우둔', '수입우둔(중등)', 'Y')")) &&
           exec(QStringLiteral("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('143142', '1',"
                               " '214001', '2')")) &&
           exec(QStringLiteral("ANALYZE"));
}

// Times one save with its label per iteration, on a database holding rows history rows. The
// piece's stock is inserted before the clock starts, so only the save, the label read and the job
// build are timed.
void BM_CutPieceSave(benchmark::State &state, bool postgres, int rows, bool domestic)
{
    if (!openEngine(postgres) || !fill(rows)) {
        state.SkipWithError("database set-up failed");
        return;
    }
    // Sets the shared coop value before any save, alongside the context's own copy.
    Coop = QStringLiteral("1859");
    const ImportPieceContext ctx{QStringLiteral("1859"), QStringLiteral("31"), QStringLiteral("1001"), true};
    ImportPieceInput in = BenchImportedPiece(Day);
    if (domestic) {
        in.station = CutStation::Domestic;
        in.chopSeq = 2;
        in.orderItemCd = QStringLiteral("113001");
        in.pumCd = QStringLiteral("01");
        // An ordered weight far above 1000 saves of 5.04 kg, so the order's quantity never stops
        // the run.
        in.ordered = Weight::fromGrams(100000000000LL);
        StockScope scope;
        scope.coop = QStringLiteral("1859");
        scope.inYmd = Day;
        scope.barGubun = {QStringLiteral("05"), QStringLiteral("06")};
        scope.pumCd = QStringLiteral("01");
        scope.iceCd = QStringLiteral("2");
        scope.itemCd = QStringLiteral("113001");
        scope.workLine = 31;
        in.consumeFrom = scope;
    }
    // Bar kind, item and pum of the stock rows the loop writes, matching each station's order
    // line.
    const QString kind = domestic ? QStringLiteral("06") : QStringLiteral("22");
    const QString item = domestic ? QStringLiteral("113001") : QStringLiteral("143142");
    const QString pum = domestic ? QStringLiteral("01") : QStringLiteral("93");
    const IPMInfo layout;
    LabelStation station;
    station.WorkLine = QStringLiteral("31");
    // The next free in_no: iteration one writes 1 and 2, iteration two writes 3 and 4, so each
    // save finds exactly its own two open rows.
    int inNo = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        // Two open rows of the day: 3 kg and 2.04 kg, both used up by the piece.
        exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd,"
                            " barcode, pum_cd, qty_item, qty_use, ice_cd, class_cd, work_yn, trans_yn) VALUES"
                            " ('1859', :d, :a, 31, '2', '1', :k, :i, '1859000000101', :p, 3, 3, '2', 'LOT-A', 'N', 'N'),"
                            " ('1859', :d, :b, 31, '2', '1', :k, :i, '1859000000102', :p, 2.04, 2.04, '2', 'LOT-A',"
                            " 'N', 'N')"),
             {{QStringLiteral("d"), Day}, {QStringLiteral("a"), inNo + 1}, {QStringLiteral("b"), inNo + 2},
              {QStringLiteral("k"), kind}, {QStringLiteral("i"), item}, {QStringLiteral("p"), pum}});
        inNo += 2;
        const auto t0 = std::chrono::steady_clock::now();
        // Runs on the program's connection, so the save sees the rows just inserted.
        const ImportPieceOutcome out = SaveImportPiece(in, ctx, Db::connection());
        // A failed save yields a default PieceLabel, which then fails the status check below, so
        // no label is read for a missing piece.
        const PieceLabel label = !out.ok     ? PieceLabel()
                                 : domestic ? StationPieceLabel(Db::connection(), CutStation::Domestic, out.piece, 1)
                                            : ImportPieceLabel(Db::connection(), out.piece, 1);
        const LabelJob job = BuildLabelJob(label.values, layout, station);
        const auto t1 = std::chrono::steady_clock::now();
        // The 5.04 kg piece must take both rows, 3 + 2.04 kg; a save that takes one row or none is
        // reported with the save's, the label's and the job's messages.
        if (!out.ok || out.taken.rows.size() != 2 || label.status != PieceLabel::Ok || !job.ok) {
            state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + out.line1 + QLatin1Char(' ') + out.line2 +
                                           label.line1 + job.error1));
            // Stops the run; the times already recorded still give the percentiles.
            break;
        }
        const double d = std::chrono::duration<double>(t1 - t0).count();
        // Reported in seconds because the benchmark is registered with UseManualTime.
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
    }
    // There are no samples when the first save failed, and then no counters are set.
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // Picks the nearest rank in the sorted times. With 1000 samples, p = 0.50 gives 0.5 * 999 +
    // 0.5 = 500, and p = 0.99 gives 989.51, which truncates to 989. min keeps the index inside the
    // vector.
    auto pct = [&ms](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5))]; };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["stock_rows"] = rows;
}

// A day of `lines` imported cutting orders (each item with its own product-code mappings), the first one cut from
// the day's imported stock; box steps of 5 kg, 0.2 kg over.
bool fillPressDay(const QString &day, int lines)
{
    for (int i = 0; i < lines; ++i) {
        const QString item = i == 0 ? QStringLiteral("143142") : QString::number(143200 + i);
        if (!exec(QStringLiteral("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, pum_cd, pum_cd1, item_cd,"
                                 " item_nm, grade, product, ice_cd, cnt_item, weg_item, class_cd, work_yn) VALUES"
                                 " ('1859', :d, 7, :s, '1', '04', 'S1', :i, '수입 우둔(중등)', '2', '02', '2', 4,"
                                 " 100000000, 'ORDER-CLASS', 'N')"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("s"), i + 1}, {QStringLiteral("i"), item}}) ||
            !exec(QStringLiteral("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES (:i, '1', '214001', '2'),"
                                 " (:i, '2', '514001', '5')"),
                  {{QStringLiteral("i"), item}}))
            return false;
    }
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)");
    return exec(QStringLiteral("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_s, nm_item_l, ds_apply) VALUES"
                               " ('1', '214001', '우둔', '수입우둔(중등)', 'Y'), ('1', '514001', '잡육', '우둔 잡육', 'Y')")) &&
           exec(QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, remark1, remark2, remark3, remark4)"
                               " VALUES ('60', '2', '2', '', '', '', ''), ('90', '04', '', '5', '5', '5', '5'),"
                               " ('92', '01', '0.20', '', '', '', ''), ('91', '02', '365', '', '', '', ''),"
                               " ('09', '04', '소', '', '', '', ''), ('10', 'S1', '수입소', '', '', '', '')")) &&
           exec(QStringLiteral("INSERT INTO plnt111 (coop, in_ymd, in_no, work_line, gubun, bill_gbn, bar_gubun, item_cd,"
                               " barcode, pum_cd, qty_item, qty_use, ice_cd, class_cd, work_yn, trans_yn) ") +
                    series +
                    QStringLiteral(" SELECT '1859', :d, i, 31, '2', '1', '22', '143142', '1859' || (100000000 + i), '93',"
                                   " 20, 20, '2', 'LOT-A', 'N', 'N' FROM n"),
                {{QStringLiteral("d"), day}}) &&
           exec(QStringLiteral("ANALYZE"));
}

// Drives the imported cutting screen itself: one untimed press, then the timed presses, then on
// PostgreSQL one more press under the protocol trace.
void BM_CutPress(benchmark::State &state, bool postgres, int lines)
{
    // Uses today's date rather than the fixed Day that the per-save benchmark uses.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    if (!openEngine(postgres) || !fillPressDay(day, lines)) {
        state.SkipWithError("database set-up failed");
        return;
    }
    // The station's folder: ports that are not there, labels into a file.
    QFile::remove(g_dir->filePath(QStringLiteral("label.zpl")));
    // Kalvor.ini names scale and reader ports that do not exist; CONFIG.INI sends the printer
    // output to label.zpl in the temporary folder.
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("Kalvor.ini"),
                    QStringLiteral("[DEVICES]\nCOM1=/nonexistent/scale\nCOM2=/nonexistent/reader\n")},
          std::pair{QStringLiteral("CONFIG.INI"),
                    QStringLiteral("[LPT]\nUSE=%1\n").arg(g_dir->filePath(QStringLiteral("label.zpl")))}}) {
        QFile f(g_dir->filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
            state.SkipWithError("station folder");
            return;
        }
    }
    // From here on, the station's files are looked up in the temporary folder.
    SetProgramDir(g_dir->path());
    // Shared settings the screen reads; they are set before the form is built.
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");
    WorkLine = QStringLiteral("31");
    TraceUse = QStringLiteral("Y");
    ProdOrderUse = QStringLiteral("Y");
    RfidUse = QStringLiteral("N");
    ScreenMode = 1;
    // Started before the form exists and stopped on every path after that, so each dialog during
    // the run is scripted and recorded.
    DialogScript::start();
    int trips = -1;
    std::vector<double> ms;
    {
        // Kept in its own block so the form is destroyed before DialogScript::stop.
        TfrmSoldier_Piece_Import f;
        // The form lives on the stack, so closing it must not delete it.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.resize(1024, 700);
        f.show();
        QApplication::processEvents();
        // Pieces known to be in plnt121; the fresh database starts with none.
        int saved = 0;
        // One press as the operator makes it: the scale's weight, then the button.
        auto press = [&] {
            // Cleared before each press, so a failure report shows only that press's dialogs.
            DialogScript::clearShown();
            f.edtWt->setText(QStringLiteral("5.04"));
            f.btnSavePrint->click();
            QApplication::processEvents();
            // Returns bool so the lambda can be passed to BenchRoundTrips::count as its work.
            return true;
        };
        // The piece is stored and the list shows every order line again.
        auto stored = [&] {
            QSqlQuery q(Db::connection());
            // A press counts only if plnt121 grew by exactly one row and the order grid shows one
            // row more than there are order lines.
            const bool ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM plnt121")) && q.next() &&
                            q.value(0).toInt() == saved + 1 && f.Rgrd->rowCount() == lines + 1;
            if (ok)
                ++saved;
            else
                std::fprintf(stderr, "press: %s\n", qPrintable(DialogScript::shownLines().join(QStringLiteral(" / "))));
            return ok;
        };
        // The first press is untimed and must save; it also brings saved to 1.
        if (!f.btnSavePrint->isEnabled() || !press() || !stored()) {
            state.SkipWithError("the first press did not save");
            DialogScript::stop();
            return;
        }
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            // Only the press is timed; the check in stored() runs after t1.
            press();
            const auto t1 = std::chrono::steady_clock::now();
            if (!stored()) {
                state.SkipWithError("a press did not save");
                break;
            }
            const double d = std::chrono::duration<double>(t1 - t0).count();
            state.SetIterationTime(d);
            ms.push_back(d * 1000.0);
        }
        if (postgres && !ms.empty()) {
            // One press after the timed ones, traced; trips becomes -1 if the press fails or does
            // not store its piece.
            trips = BenchRoundTrips::count(g_dir->filePath(QStringLiteral("press.trace")), press);
            if (!stored())
                trips = -1;
        }
        // With WA_DeleteOnClose off, close() only hides the form, which is destroyed when the
        // block ends.
        f.close();
    }
    DialogScript::stop();
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // With 30 samples this is index 15, the upper of the two middle values.
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["order_lines"] = lines;
    if (postgres)
        state.counters["round_trips"] = trips;
}
}

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the forms and label fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts for the label's text graphics, the station's screen
    // Lives until main returns, so g_dir stays valid for every benchmark run.
    QTemporaryDir dir;
    g_dir = &dir;
    // PostgreSQL runs are registered only when KALVOR_BENCH_PG_PORT is set and non-empty.
    const bool pg = !qEnvironmentVariableIsEmpty("KALVOR_BENCH_PG_PORT");
    for (bool domestic : {false, true}) {
        const QString name = domestic ? QStringLiteral("DomesticCutPieceSave") : QStringLiteral("CutPieceSave");
        for (int rows : {10000, 1000000}) {
            // Names such as CutPieceSave/sqlite/10000 or DomesticCutPieceSave/postgres/1000000;
            // each runs exactly 1000 saves, timed through SetIterationTime.
            benchmark::RegisterBenchmark(QStringLiteral("%1/sqlite/%2").arg(name).arg(rows).toLatin1().constData(),
                                         BM_CutPieceSave, false, rows, domestic)
                ->UseManualTime()
                ->Iterations(1000)
                ->Unit(benchmark::kMillisecond);
            if (pg)
                benchmark::RegisterBenchmark(QStringLiteral("%1/postgres/%2").arg(name).arg(rows).toLatin1().constData(),
                                             BM_CutPieceSave, true, rows, domestic)
                    ->UseManualTime()
                    ->Iterations(1000)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    // Press benchmarks on days of 5 and 50 order lines, with 30 presses each.
    for (int lines : {5, 50}) {
        benchmark::RegisterBenchmark(QStringLiteral("CutPress/sqlite/%1").arg(lines).toLatin1().constData(),
                                     BM_CutPress, false, lines)
            ->UseManualTime()
            ->Iterations(30)
            ->Unit(benchmark::kMillisecond);
        if (pg)
            benchmark::RegisterBenchmark(QStringLiteral("CutPress/postgres/%1").arg(lines).toLatin1().constData(),
                                         BM_CutPress, true, lines)
                ->UseManualTime()
                ->Iterations(30)
                ->Unit(benchmark::kMillisecond);
    }
    // Comes after registration, so command-line filters choose among the registered benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closes the program's connection after the last run.
    Db::close();
    return 0;
}
