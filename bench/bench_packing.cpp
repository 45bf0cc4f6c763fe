// The military packing screen as the operator waits for it: a piece typed into the scan field by the scanner until it
// stands in the box with its OK sound started, and "저장/라벨지" until the box is stored and its label job written to
// the printer file. Timed on SQLite and, when KALVOR_BENCH_PG_PORT (or KALVOR_TEST_PG_PORT) names a PostgreSQL server
// on 127.0.0.1 (user postgres), on PostgreSQL, with 10^5 earlier pieces and 10^4 earlier boxes. Reports p50 and p99.
#include "app/MainF.h"
#include "BenchDb.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "common/ScanEntry.h"
#include "deboning/PartSave.h"
#include "packing/Soldier_Pack.h"
#include "platform/Database.h"
#include "platform/Sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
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
QTemporaryDir *g_dir = nullptr;
// Today as yyyyMMdd, computed once at start-up; new pieces and the plnt100 row use it, while the
// earlier rows from fill use 2000xxxx dates, so the two sets never share a day.
const QString Day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

using BenchDb::exec;

// The bench variable wins; the test variable is read only when the bench one is unset or empty,
// and an empty result means PostgreSQL is not run.
QString pgPort()
{
    const QString p = qEnvironmentVariable("KALVOR_BENCH_PG_PORT");
    return p.isEmpty() ? qEnvironmentVariable("KALVOR_TEST_PG_PORT") : p;
}

// Every BM_Packing call goes through here before fill, using the database name for PostgreSQL or
// bench.db inside g_dir for SQLite.
bool openEngine(bool postgres)
{
    return BenchDb::openFresh(postgres, pgPort(), QStringLiteral("kalvor_bench_pack"),
                              g_dir->filePath(QStringLiteral("bench.db")));
}

// Earlier days: 10^5 packed pieces and 10^4 boxes; the masters the scan and the label read.
bool fill()
{
    // The recursive series yields i = 0 through :last inclusive, so last 99999 gives 10^5 rows and
    // 9999 gives 10^4; for piece i = 12345 this gives chop_ymd '20000012', chop_seq1 346 and box
    // 200000000000001234, ten pieces per box and 1000 pieces or 100 boxes per day.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last)");
    // The inserts are chained with &&, so the first failure skips the rest and returns false;
    // ANALYZE last lets the planners see the large tables.
    return exec(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun,"
                               " bill_gbn, barcode, box_barcode, bar_gubun, pum_cd, item_cd, work_qty, real_work_qty,"
                               " ice_cd, lot_ymd_no, pack_yn, delivery_yn, trans_yn) ") +
                    series +
                    QStringLiteral(" SELECT '1859', CAST(20000000 + i / 1000 AS TEXT), 1, 1, i % 1000 + 1, 31, '2', '1',"
                                   " CAST(100000000000000000 + i AS TEXT), CAST(200000000000000000 + i / 10 AS TEXT),"
                                   " '06', '01', '113001', 1.5, 1.5, '2', 'LOT0001', 'Y', 'Y', 'Y' FROM n"),
                {{QStringLiteral("last"), 99999}}) &&
           exec(QStringLiteral("INSERT INTO plnt122 (coop, pack_ymd, pack_no, work_line, gubun, bill_gbn, box_barcode,"
                               " bar_gubun, pum_cd, item_cd, work_count, work_qty, real_work_qty, ice_cd, lot_ymd_no,"
                               " out_yn, trans_yn) ") +
                    series +
                    QStringLiteral(" SELECT '1859', CAST(20000000 + i / 100 AS TEXT), i % 100 + 1, 37, '2', '1',"
                                   " CAST(200000000000000000 + i AS TEXT), '07', '01', '113001', 10, 15, 15, '2',"
                                   " 'LOT0001', 'Y', 'N' FROM n"),
                {{QStringLiteral("last"), 9999}}) &&
           exec(QStringLiteral("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, nm_livestock, ds_apply) VALUES"
                               " ('1', '113001', '한우 우둔', '한우', 'Y')")) &&
           exec(QStringLiteral("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('10', '07', '한우고기')")) &&
           exec(QStringLiteral("INSERT INTO plntcust (cust_cd, cust_key, cust_nm) VALUES ('B01', '1', '서울도축장')")) &&
           exec(QStringLiteral("INSERT INTO plntdaecd (dae_cd, dae_no, item_cd, dae_gubun) VALUES ('113011', '1',"
                               " '113001', '2')")) &&
           exec(QStringLiteral("INSERT INTO plnt100 (coop, mp_ymd, mp_no, mp_seq, bill_gbn, cust_cd, pum_cd, pum_cd1,"
                               " item_cd, product, lot_ymd_no, butcher_nm, work_yn) VALUES ('1859', :d, 1, 1, '1', 'S01',"
                               " '01', '07', '113001', '02', 'LOT0001', 'B01', 'P')"),
                {{QStringLiteral("d"), Day}}) &&
           exec(QStringLiteral("ANALYZE"));
}

// Today's unpacked pieces from number `first` on; their barcodes.
QStringList addPieces(int first, int count)
{
    QStringList codes;
    // Sequence numbers first through first + count - 1, so successive calls with a growing start
    // never repeat a barcode.
    for (int seq = first; seq < first + count; ++seq) {
        const QString code = ProductBarcode(Day, seq, QStringLiteral("31"), QStringLiteral("06"), QStringLiteral("113001"),
                                            Weight::fromGrams(1500))
                                 .barcode;
        // pack_yn 'N' leaves the piece unpacked; on a failed insert the whole list is dropped and
        // the caller treats the empty result as failure, though rows already inserted remain.
        if (!exec(QStringLiteral("INSERT INTO plnt121 (coop, chop_ymd, chop_no, chop_seq, chop_seq1, work_line, gubun,"
                                 " bill_gbn, barcode, bar_gubun, pum_cd, item_cd, grade, work_qty, real_work_qty, ice_cd,"
                                 " limit_day, limit_ymd, lot_ymd_no, butcher_nm, butcher_ymd, pack_yn, delivery_yn,"
                                 " trans_yn, user_id, work_dt) VALUES ('1859', :d, 1, 1, :s, 31, '2', '1', :b, '06', '01',"
                                 " '113001', '1', 1.5, 1.5, '2', 365, '20271231', 'LOT0001', 'B01', :d, 'N', 'N', 'N',"
                                 " 'U1', sysdate())"),
                  {{QStringLiteral("d"), Day}, {QStringLiteral("s"), seq}, {QStringLiteral("b"), code}}))
            return {};
        codes << code;
    }
    return codes;
}

void report(benchmark::State &state, std::vector<double> &ms)
{
    // With no samples, for instance when the first iteration was skipped, no counters are set.
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // Index is p·(n−1) rounded and capped at the last element; with 1000 samples p50 reads ms[500]
    // (499.5+0.5) and p99 reads ms[989] (989.01+0.5 truncated).
    auto pct = [&ms](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5))]; };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
}

enum class Step { Scan, SaveWithLabel };

void BM_Packing(benchmark::State &state, bool postgres, Step step)
{
    if (!openEngine(postgres) || !fill()) {
        state.SkipWithError("database set-up failed");
        return;
    }
    // The scripted action is in place before the shell is built: it sets LoginOk and accepts the
    // dialog it receives, so nothing waits for an operator.
    DialogScript::start();
    DialogScript::act([](QDialog *login) {
        LoginOk = true;
        login->accept();
    });
    TfrmMain main;  // the shell's sounds
    frmMain = &main;
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");
    WorkLine = QStringLiteral("37");
    ScreenMode = 1;
    TfrmSoldier_Pack f;
    // The form lives on the stack, so closing it must not delete it.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.resize(1024, 700);
    f.show();
    f.Wet_Chk->setChecked(false);
    // In scan mode a box is saved after ten rows; in save mode each iteration scans ten pieces
    // into one box.
    const int perBox = 10;
    // Grows across iterations so every piece gets a new sequence number and barcode.
    int next = 1;
    std::vector<double> ms;
    for (auto _ : state) {
        const QStringList codes = addPieces(next, step == Step::Scan ? 1 : perBox);
        next += int(codes.size());
        if (codes.isEmpty()) {
            state.SkipWithError("piece insert failed");
            break;
        }
        if (step == Step::Scan) {
            // The OK sound's play count before the scan; success needs exactly one more play and
            // the piece as the last row.
            const int oks = main.LMDWaveComp3->playCount();
            const auto t0 = std::chrono::steady_clock::now();
            // The timed window covers whatever typing the barcode sets off before it returns.
            ScanEntry::type(f.edtBarcd, codes.first());
            const auto t1 = std::chrono::steady_clock::now();
            if (f.Rows.isEmpty() || f.Rows.last().barcode != codes.first() || main.LMDWaveComp3->playCount() != oks + 1) {
                state.SkipWithError(qPrintable(QStringLiteral("scan refused: ") + DialogScript::shownLines().join(' ')));
                break;
            }
            // Manual time in seconds for the benchmark, milliseconds kept separately for the
            // percentiles.
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // Saving the full box outside the timed window empties Rows so the next scan starts a
            // new box.
            if (f.Rows.size() == perBox)
                f.btnSavePrintClick();  // a full box is saved between timings
        } else {
            // The ten scans are not timed; only the save below is.
            for (const QString &c : codes)
                ScanEntry::type(f.edtBarcd, c);
            // Removing the old label first means the file existing afterwards proves this save
            // wrote it.
            QFile::remove(g_dir->filePath(QStringLiteral("label.zpl")));
            const auto t0 = std::chrono::steady_clock::now();
            f.btnSavePrintClick();
            const auto t1 = std::chrono::steady_clock::now();
            // A successful save clears the rows and writes the label file named in CONFIG.INI.
            if (!f.Rows.isEmpty() || !QFile::exists(g_dir->filePath(QStringLiteral("label.zpl")))) {
                state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + DialogScript::shownLines().join(' ')));
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    report(state, ms);
    f.hide();
    // Cleared before the stack TfrmMain is destroyed at the end of the function.
    frmMain = nullptr;
    DialogScript::stop();
}
}

int main(int argc, char **argv)
{
    // Must be set before QApplication is built so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // Points the program directory at the temporary one, whose CONFIG.INI sends the label job to
    // label.zpl there; if that file cannot be opened, the save benchmark fails its label check.
    SetProgramDir(dir.path());
    QFile config(dir.filePath(QStringLiteral("CONFIG.INI")));
    if (config.open(QIODevice::WriteOnly))
        config.write(QStringLiteral("[LPT]\nUSE=%1\n").arg(dir.filePath(QStringLiteral("label.zpl"))).toUtf8());
    config.close();
    // PostgreSQL benchmarks are registered only when a port variable is set.
    const bool pg = !pgPort().isEmpty();
    for (bool postgres : {false, true}) {
        if (postgres && !pg)
            continue;
        const char *engine = postgres ? "postgres" : "sqlite";
        // Fixed iteration counts, and manual time so only the timed window is reported.
        benchmark::RegisterBenchmark(QStringLiteral("PackScan/%1").arg(QLatin1String(engine)).toLatin1().constData(),
                                     BM_Packing, postgres, Step::Scan)
            ->UseManualTime()
            ->Iterations(1000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(QStringLiteral("BoxSaveWithLabel/%1").arg(QLatin1String(engine)).toLatin1().constData(),
                                     BM_Packing, postgres, Step::SaveWithLabel)
            ->UseManualTime()
            ->Iterations(300)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs once after every benchmark has finished.
    Db::close();
    return 0;
}
