// The database and exchange steps an operator waits for, on both engines:
//  - the download of 20,000 work orders from the central-server double (time, peak memory against the reply's size);
//  - the download of 10,900 items and customers, into empty tables and again over the stored rows;
//  - "저장/라벨지" of a deboned part (the piece count, the save, the order totals and the label) with 10^4 and 10^6
//    work orders in the plant, with and without an order carrying a label species: p50/p99, and on PostgreSQL the
//    round trips of one save counted from the client's protocol trace;
//  - a station's opening of the database with 100,000 commit marks of other stations from the last three days.
// PostgreSQL takes part when KALVOR_TEST_PG_* name a server (scripts/bench starts one).
#include "CentralServerDouble.h"
#include "TestSupport.h"
#include "common/CurrentOrder.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "deboning/GeneralStation.h"
#include "deboning/PartLabel.h"
#include "deboning/PartSave.h"
#include "exchange/Atmi.h"
#include "exchange/DownLoad.h"
#include "exchange/so_tmax.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <map>

namespace {
// SQLite always; PostgreSQL only when TestSupport finds a server, so main registers that engine's
// benchmarks only then.
QStringList engines()
{
    QStringList e{QStringLiteral("sqlite")};
    if (TestSupport::postgresAvailable())
        e << QStringLiteral("postgres");
    return e;
}

// Peak resident memory of this process since the last reset, in bytes.
void resetPeak()
{
    // Writing 5 to clear_refs is the Linux interface that resets the process's peak resident size
    // (VmHWM); if the file cannot be opened, the peak is not reset.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// Reads one value in kB from /proc/self/status. For the line "VmRSS:   123456 kB" it drops the
// key, trims, takes the first space-separated token and returns 123456. A missing key or an
// unreadable file gives 0.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Lines printed side by side after all benchmarks have run; each benchmark adds its own.
std::vector<QString> g_summary;
// p50 and p99 of the save by engine, label species and number of orders.
std::map<std::tuple<QString, bool, int>, std::pair<double, double>> g_saves;

// ---- download ----

constexpr int DownloadRows = 20000;

// Row i of the work-order reply, with a few fields that vary by i. INT103 = 1 + i / 100 and INT104
// = 1 + i % 100 (row 19999 gives 200 and 100), INT123 = 100000 + i, and STR126 is '1' on every
// 50th row and empty otherwise.
QJsonObject workOrderRow(int i)
{
    return QJsonObject{{"STR101", QString::number(i)},
                       {"STR102", "20261212"},
                       {"INT103", 1 + i / 100},
                       {"INT104", 1 + i % 100},
                       {"INT123", 100000 + i},
                       {"STR116", "000123"},
                       {"STR115", "01"},
                       {"STR113", "110100"},
                       {"STR114", QStringLiteral("한우 지육 (냉장)")},
                       {"STR119", "11"},
                       {"STR105", "01"},
                       {"INT107", 1},
                       {"INT108", 1},
                       {"DBL109", 412.5 + (i % 40)},
                       {"STR117", QStringLiteral("00201%1").arg(1000000 + i)},
                       {"STR118", QStringLiteral("L2026121200%1").arg(i % 10)},
                       {"STR120", QStringLiteral("새뫼도축장")},
                       {"STR121", QStringLiteral("한울축산")},
                       {"STR122", "01"},
                       {"STR106", "1"},
                       {"STR124", QStringLiteral("국내산")},
                       {"STR125", "B01"},
                       {"STR126", i % 50 == 0 ? "1" : ""}};
}

// Times the work-order download through the download dialog's own handler, and records the central
// call's time, this process's CPU time and its peak memory growth per run.
void BM_Download(benchmark::State &state, QString engine)
{
    TestSupport::ScopedDatabase db(engine);
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    // station is the program folder with its ini; fixtures holds the double's reply files.
    QTemporaryDir station, fixtures;
    SetProgramDir(station.path());
    TestSupport::writeFile(ProgramIniPath(), "[작업라인]\nLINE=1\n");
    WorkLine = QStringLiteral("1");
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");

    QJsonArray rows;
    for (int i = 0; i < DownloadRows; ++i)
        rows.append(workOrderRow(i));
    // The fixture gives the double a single reply holding all 20,000 rows.
    TestSupport::writeFile(fixtures.filePath("CBS123.json"),
                           QJsonDocument(QJsonObject{{"replies", QJsonArray{QJsonObject{{"rows", rows}}}}}).toJson());
    // The reply as the double sends it: every field of a row is one occurrence, in row order.
    QJsonArray fields;
    for (const QJsonValue &r : rows) {
        const QJsonObject o = r.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            fields.append(QJsonArray{it.key(), it.value()});
    }
    // Compact size of the reply as the double sends it; this is the yardstick for peak_per_reply.
    const qint64 replyBytes =
        QJsonDocument(QJsonObject{{"kind", "reply"}, {"status", "ok"}, {"fields", fields}}).toJson(QJsonDocument::Compact).size();
    // Released before the runs, so these arrays do not count toward the process's memory.
    fields = QJsonArray();
    rows = QJsonArray();

    CentralServerDouble server;
    // Skips the whole benchmark when the double does not start.
    if (!server.startForStation(fixtures.path(), QDir(station.path()).filePath("tmax.env"), {}, 60)) {
        state.SkipWithError("central-server double did not start");
        return;
    }
    double worstPeak = 0;
    std::vector<double> times, callTimes, cpuTimes;
    for (auto _ : state) {
        // Set-up is kept out of the timing. The table is emptied so each run stores its 20,000
        // rows into an empty plnt100, and a new dialog is built with only Meat_Chk ticked.
        state.PauseTiming();
        TestSupport::exec("DELETE FROM plnt100");
        tpend();
        DialogScript::start();
        TfrmCommDown dlg;
        for (QCheckBox *b : {dlg.Comm_Chk, dlg.Item_Chk, dlg.Cust_Chk, dlg.Dae_Chk, dlg.Brand_Chk, dlg.MeatIn_Chk})
            b->setChecked(false);
        dlg.Meat_Chk->setChecked(true);
        // Memory the fixture took and gave back is returned to the system first, so the peak is the run's own.
        malloc_trim(0);
        QElapsedTimer call;
        // OnBeforCall starts the timer and OnAfterCall reads it, so callTimes holds the central
        // call alone.
        QObject::connect(dlg.TMAX, &TTMAX::OnBeforCall, [&call] { call.start(); });
        QObject::connect(dlg.TMAX, &TTMAX::OnAfterCall, [&call, &callTimes] { callTimes.push_back(call.nsecsElapsed() / 1e6); });
        // Peak growth is VmHWM after the run minus VmRSS before it, with the peak reset just
        // before; multiplying by 1024 turns kB into bytes.
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // std::clock counts this process's CPU time, so time spent waiting on the double or the
        // database server is not in cpuTimes.
        const std::clock_t cpu0 = std::clock();
        dlg.DataDownLoadClick();
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(double(std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC);
        state.PauseTiming();
        // Reports the worst run, not the median.
        worstPeak = std::max(worstPeak, double(statusKb("VmHWM:") - before) * 1024);
        const int stored = TestSupport::scalar("SELECT COUNT(*) FROM plnt100").toInt();
        // A download ends with its closing box; any other box is a failure.
        const QStringList closing{QStringLiteral("자료받기가 완료되었습니다."), QString()};
        // The table must hold every row, and exactly one dialog may appear: the closing one.
        if (stored != DownloadRows || DialogScript::shown().size() != 1 || DialogScript::shownLines() != closing) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 rows stored; %2").arg(stored).arg(DialogScript::shownLines().join(" / "))));
            break;
        }
        state.ResumeTiming();
    }
    server.stop();
    SetProgramDir(QString());
    // Takes its vector by value and sorts the copy; for an even count it returns the upper middle
    // value, and 0 for an empty vector.
    const auto medianOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double median = medianOf(times);
    state.counters["reply_MiB"] = replyBytes / 1048576.0;
    state.counters["peak_MiB"] = worstPeak / 1048576.0;
    // For example, a 40 MiB reply with a 120 MiB peak gives 3.00.
    state.counters["peak_per_reply"] = worstPeak / double(replyBytes);
    // Each arg call fills the lowest-numbered placeholder left, so the calls below fill %1 to %8
    // in order, and %7 and %8 take the call and CPU medians.
    g_summary.push_back(QStringLiteral("download %1 rows  %2  median %3 s (of which the call %7 s; this process's CPU %8 s)  reply %4 MiB  peak +%5 MiB (%6 x reply)")
                            .arg(DownloadRows)
                            .arg(engine, -8)
                            .arg(median / 1000, 0, 'f', 2)
                            .arg(replyBytes / 1048576.0, 0, 'f', 1)
                            .arg(worstPeak / 1048576.0, 0, 'f', 1)
                            .arg(worstPeak / double(replyBytes), 0, 'f', 2)
                            .arg(medianOf(callTimes) / 1000, 0, 'f', 2)
                            .arg(medianOf(cpuTimes) / 1000, 0, 'f', 2));
}

// ---- download of items and customers ----

constexpr int ItemGroups[] = {1, 2, 3, 4, 5, 6, 9};
constexpr int ItemsPerGroup = 1000, CustomersPerKind = 1300;  // 7,000 items and 3,900 customers: 10,900 rows

// The first download of the masters into empty tables, then the same download again over the stored rows.
void BM_DownloadMasters(benchmark::State &state, QString engine)
{
    // Same station set-up as the work-order download, on a fresh database of the given engine.
    TestSupport::ScopedDatabase db(engine);
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    QTemporaryDir station, fixtures;
    SetProgramDir(station.path());
    TestSupport::writeFile(ProgramIniPath(), "[작업라인]\nLINE=1\n");
    WorkLine = QStringLiteral("1");
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("1001");
    QJsonArray itemReplies, customerReplies;
    // One reply per item group, with 1000 items each. Codes are g * 100000 + i (group 9, item 999
    // gives 900999), and STR101 is the group padded to two digits, '09'.
    for (int g : ItemGroups) {
        QJsonArray rows;
        for (int i = 0; i < ItemsPerGroup; ++i) {
            const QString code = QString::number(g * 100000 + i);
            rows.append(QJsonObject{{"STR101", QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'))}, {"STR102", code},
                                    {"STR103", QStringLiteral("품목 %1 긴이름").arg(code)},
                                    {"STR105", QStringLiteral("품목 %1").arg(code)}, {"STR108", "11"}, {"STR109", "01"},
                                    {"STR110", "KG"}, {"STR112", QStringLiteral("규격")}, {"STR116", "22"},
                                    {"STR118", "1"}, {"INT119", 30}, {"DBL120", 12.0}, {"STR121", "D"},
                                    {"STR122", QStringLiteral("가공")}, {"STR123", QStringLiteral("진공")},
                                    {"STR124", "880" + code}, {"STR125", "1"}, {"STR127", QStringLiteral("한우")},
                                    {"STR128", QStringLiteral("소")}, {"STR129", QStringLiteral("킬로그램")},
                                    {"STR132", "A"}, {"STR133", "C1"}, {"STR134", "B"}, {"DBL136", 1.25},
                                    {"DBL142", 0.5}, {"STR143", "0"}, {"STR144", QStringLiteral("국내산")},
                                    {"DBL145", 7.0}, {"DBL146", 2.345}, {"STR148", "Beef"}});
        }
        // The reply's when object carries the group in the same two-digit form.
        itemReplies.append(QJsonObject{
            {"when", QJsonObject{{"STR001", QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'))}}}, {"rows", rows}});
    }
    // Three customer kinds of 1300 rows each, with codes k * 1000000 + i and when values 'S01' to
    // 'S03'.
    for (int k = 1; k <= 3; ++k) {
        QJsonArray rows;
        for (int i = 0; i < CustomersPerKind; ++i)
            rows.append(QJsonObject{{"STR101", QString::number(k * 1000000 + i)},
                                    {"STR102", QStringLiteral("거래처 %1").arg(i)}, {"STR103", QStringLiteral("약칭")}});
        customerReplies.append(QJsonObject{{"when", QJsonObject{{"STR100", QStringLiteral("S0%1").arg(k)}}},
                                           {"rows", rows}});
    }
    TestSupport::writeFile(fixtures.filePath("CBG123.json"), QJsonDocument(QJsonObject{{"replies", itemReplies}}).toJson());
    TestSupport::writeFile(fixtures.filePath("CBG223_01.json"),
                           QJsonDocument(QJsonObject{{"replies", customerReplies}}).toJson());
    CentralServerDouble server;
    if (!server.startForStation(fixtures.path(), QDir(station.path()).filePath("tmax.env"), {}, 60)) {
        state.SkipWithError("central-server double did not start");
        return;
    }
    // 7 * 1000 + 3 * 1300 = 10,900, the number of rows both tables together must hold after each
    // download.
    const int rows = int(std::size(ItemGroups)) * ItemsPerGroup + 3 * CustomersPerKind;
    std::vector<double> first, again, calls;
    // One download through a new dialog with only items and customers ticked. It appends its time
    // to the given vector and the calls' share to calls; on failure it marks the benchmark failed
    // and returns false.
    auto download = [&](std::vector<double> &times) {
        tpend();
        DialogScript::start();
        TfrmCommDown dlg;
        // The time of the central server's calls (10 per download), apart from the writing.
        QElapsedTimer call;
        double called = 0;
        QObject::connect(dlg.TMAX, &TTMAX::OnBeforCall, [&call] { call.start(); });
        QObject::connect(dlg.TMAX, &TTMAX::OnAfterCall, [&call, &called] { called += call.nsecsElapsed() / 1e6; });
        for (QCheckBox *b : {dlg.Comm_Chk, dlg.Meat_Chk, dlg.Dae_Chk, dlg.Brand_Chk, dlg.MeatIn_Chk})
            b->setChecked(false);
        dlg.Item_Chk->setChecked(true);
        dlg.Cust_Chk->setChecked(true);
        QElapsedTimer t;
        t.start();
        dlg.DataDownLoadClick();
        times.push_back(t.nsecsElapsed() / 1e6);
        calls.push_back(called);
        const int stored = TestSupport::scalar("SELECT COUNT(*) FROM plntitem").toInt() +
                           TestSupport::scalar("SELECT COUNT(*) FROM plntcust").toInt();
        const QStringList closing{QStringLiteral("자료받기가 완료되었습니다."), QString()};
        // The second download must leave the same count as the first, so writing over the stored
        // rows may not add duplicates.
        if (stored != rows || DialogScript::shownLines() != closing) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 rows stored; %2").arg(stored).arg(DialogScript::shownLines().join(" / "))));
            return false;
        }
        return true;
    };
    // The framework times both downloads of an iteration; only the emptying of the tables is
    // paused.
    for (auto _ : state) {
        state.PauseTiming();
        TestSupport::exec("DELETE FROM plntitem");
        TestSupport::exec("DELETE FROM plntcust");
        state.ResumeTiming();
        if (!download(first) || !download(again))
            break;
    }
    server.stop();
    SetProgramDir(QString());
    const auto medianOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    g_summary.push_back(QStringLiteral("download of %1 items and customers  %2  into empty tables median %3 s; again over them %4 s"
                                       " (of which the calls %5 s)")
                            .arg(rows)
                            .arg(engine, -8)
                            .arg(medianOf(first) / 1000, 0, 'f', 2)
                            .arg(medianOf(again) / 1000, 0, 'f', 2)
                            .arg(medianOf(calls) / 1000, 0, 'f', 2));
}

// ---- save with label ----

bool fillOrders(int n, bool labelSpecies)
{
    // Fills n orders of one day. Row i gets mp_no 1 + i / 100 and mp_seq 1 + i % 100, so n = 10000
    // ends at mp_no 100, mp_seq 100; meat_no is 1000 + i and class_cd is '0020' followed by
    // 1000000 + i.
    QSqlQuery q(Db::connection());
    const QString cols = QStringLiteral(
        "coop, mp_ymd, mp_no, mp_seq, bill_gbn, meat_no, pum_cd, item_cd, grade, product, class_cd, lot_ymd_no, "
        "butcher_nm, work_yn, pum_cd1");
    const QString vals = QStringLiteral(
        "'1859', '20261212', 1 + i / 100, 1 + i % 100, '1', 1000 + i, '01', '110100', '11', '01', "
        "'0020' || (1000000 + i), 'L2026121200' || (i % 10), '000123', 'N', ''");
    bool ok;
    // PostgreSQL builds the series with generate_series and SQLite with a recursive CTE; arg(cols,
    // vals) fills %1 and %2, then arg(n - 1) fills %3.
    if (Db::isPostgres()) {
        ok = q.exec(QStringLiteral("INSERT INTO plnt100 (%1) SELECT %2 FROM generate_series(0, %3) AS g(i)")
                        .arg(cols, vals)
                        .arg(n - 1));
    } else {
        ok = q.exec(QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i < %3) "
                                   "INSERT INTO plnt100 (%1) SELECT %2 FROM g")
                        .arg(cols, vals)
                        .arg(n - 1));
    }
    if (!ok) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(Db::errorText(q.lastError())));
        return false;
    }
    // The one order that carries a label species is the plant's last.
    if (labelSpecies)
        ok = TestSupport::exec("UPDATE plnt100 SET pum_cd1 = '1' WHERE coop = '1859' AND mp_ymd = '20261212' "
                               "AND mp_no = :no AND mp_seq = :seq",
                               {{"no", 1 + (n - 1) / 100}, {"seq", 1 + (n - 1) % 100}});
    // Common codes the save and label read; these inserts are reached only when the fill and any
    // species update succeeded.
    return ok && TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l) VALUES ('91', '01', '10')")
           && TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, nm_head_s) VALUES ('09', '01', '한우', '한우')")
           && TestSupport::exec("INSERT INTO plntcomm (ds_head, cd_head, nm_head_l, nm_head_s) VALUES ('10', '1', '든솔한우', '든솔한우')");
}

// The driver's handle is used as a PGconn only when its type name says so. On SQLite it prints the
// type name and returns null, which makes countRoundTrips return -1.
PGconn *pgConnection()
{
    const QVariant h = Db::connection().driver()->handle();
    if (!h.isValid() || !(QByteArray(h.typeName()).startsWith("PGconn") || QByteArray(h.typeName()).startsWith("pg_conn"))) {
        std::fprintf(stderr, "no PGconn handle: %s\n", h.typeName());
        return nullptr;
    }
    return *static_cast<PGconn *const *>(h.data());
}

// What the button does: the piece count against the limit, the save, the order's totals, the label.
bool saveWithLabel(TCurrentOrder &order)
{
    // The steps run in the button's order, and the first failure ends the save with false; count
    // is filled by CountPieces and filled again by ReadOrderTotals.
    int count = 0;
    QString err;
    if (!CountPieces(order, Coop, QStringLiteral("110100"), &count, &err))
        return false;
    // Each save writes a new 12.34 kg part of item 110100 under the order's mp_no.
    PartInput in;
    in.station = PartStation::General;
    in.workYmd = QStringLiteral("20261212");
    in.billNo = order.mp_no;
    in.itemCd = QStringLiteral("110100");
    in.itemName = QStringLiteral("안심");
    in.weight = *Weight::parse(QStringLiteral("12.34"));
    LastSavedPart last;
    int seq = 0;
    // Data_Insert fills last with the saved part, which BarCode_Print1 reads below.
    if (!Data_Insert(in, PartContext{Coop, WorkLine, UserId, LotMidGrade, order}, &last, &seq))
        return false;
    Weight worked;
    if (!ReadOrderTotals(order, Coop, QStringLiteral("110100"), &worked, &count, &err))
        return false;
    return BarCode_Print1(last, PartLabelCaller::General, 1);
}

// Round trips of one save: the client's messages that wait for the server (Sync ends an extended-protocol
// exchange, Query is a simple one).
int countRoundTrips(TCurrentOrder &order, const QString &traceFile)
{
    // The trace covers only saveWithLabel; tracing stops and the file is closed before it is read
    // back.
    PGconn *conn = pgConnection();
    FILE *f = conn ? std::fopen(QFile::encodeName(traceFile).constData(), "w") : nullptr;
    if (!f)
        return -1;
    PQtrace(conn, f);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    const bool ok = saveWithLabel(order);
    PQuntrace(conn);
    std::fclose(f);
    if (!ok) {
        std::fprintf(stderr, "traced save failed: %s\n", qPrintable(DialogScript::shownLines().join(" / ")));
        return -1;
    }
    QFile t(traceFile);
    t.open(QIODevice::ReadOnly);
    int trips = 0;
    // When KALVOR_BENCH_TRACE is set, its value is put in front of the file name as plain text, so
    // a folder needs its trailing separator: '/tmp/' gives '/tmp/cold.trace'.
    if (qEnvironmentVariableIsSet("KALVOR_BENCH_TRACE"))
        QFile::copy(traceFile, QString::fromLocal8Bit(qgetenv("KALVOR_BENCH_TRACE")) + QFileInfo(traceFile).fileName());
    // Trace fields are tab-separated, with timestamps suppressed; each client message (F) whose
    // type field starts with Sync or Query counts as one round trip.
    for (const QByteArray &line : t.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() >= 3 && parts[0] == "F" && (parts[2].startsWith("Sync") || parts[2].startsWith("Query")))
            ++trips;
    }
    return trips;
}

// Times saveWithLabel on a plant with the given number of work orders, after one or two untimed
// saves, and stores p50 and p99 for the ratios main prints.
void BM_SaveWithLabel(benchmark::State &state, QString engine, int orders, bool labelSpecies)
{
    TestSupport::ScopedDatabase db(engine);
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    QTemporaryDir station;
    SetProgramDir(station.path());
    // Labels are written to label.zpl in the station folder.
    TestSupport::writeFile(QDir(station.path()).filePath("CONFIG.INI"),
                           QStringLiteral("[LPT]\nUSE=%1\n").arg(QDir(station.path()).filePath("label.zpl")).toUtf8());
    Coop = QStringLiteral("1859");
    WorkLine = QStringLiteral("22");
    UserId = QStringLiteral("1001");
    if (!fillOrders(orders, labelSpecies)) {
        state.SkipWithError("orders not filled");
        return;
    }
    // The station opens the database again, as after a restart (SQLite takes its statistics then).
    if (Db::isPostgres()) {
        QSqlQuery(Db::connection()).exec(QStringLiteral("ANALYZE"));
    } else {
        DbSettings s;
        s.alias = QStringLiteral("SQLITE");
        // Reopens the same SQLite file under the program's connection.
        s.name = Db::connection().databaseName();
        Db::close();
        QString err;
        if (!Db::open(s, &err)) {
            state.SkipWithError(qPrintable(err));
            return;
        }
    }
    // Works on the middle order, i = orders / 2. For 10000 orders, i = 5000 gives mp_no 51, mp_seq
    // 1, meat_no 6000 and class_cd 00201005000, the values fillOrders wrote for that row.
    TCurrentOrder order;
    order.mp_ymd = QStringLiteral("20261212");
    order.mp_no = 1 + (orders / 2) / 100;
    order.mp_seq = 1 + (orders / 2) % 100;
    order.meat_no = 1000 + orders / 2;
    order.pum_cd = QStringLiteral("01");
    order.grade = QStringLiteral("11");
    order.class_cd = QStringLiteral("0020%1").arg(1000000 + orders / 2);
    DialogScript::start();

    // On PostgreSQL the first traced save is the first on the reopened or analysed connection, and
    // the second is a later save; on SQLite a single untimed save comes before the timing.
    int coldTrips = -1, warmTrips = -1;
    if (Db::isPostgres()) {
        coldTrips = countRoundTrips(order, QDir(station.path()).filePath("cold.trace"));
        warmTrips = countRoundTrips(order, QDir(station.path()).filePath("warm.trace"));
    } else {
        saveWithLabel(order);
    }
    std::vector<double> times;
    for (auto _ : state) {
        // Each save is also timed here with QElapsedTimer for the percentiles, alongside the
        // framework's own timing.
        QElapsedTimer t;
        t.start();
        if (!saveWithLabel(order)) {
            state.SkipWithError(qPrintable(DialogScript::shownLines().join(" / ")));
            break;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    SetProgramDir(QString());
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double p50 = times[times.size() / 2];
    // With 300 saves, p50 is index 150 and p99 is index size_t(297) = 297; min keeps the index in
    // range.
    const double p99 = times[std::min(times.size() - 1, size_t(times.size() * 0.99))];
    // Stored by engine, species and order count for the ratios main prints.
    g_saves[{engine, labelSpecies, orders}] = {p50, p99};
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    // The round-trip counters appear only when the second traced save succeeded, which happens
    // only on PostgreSQL.
    if (warmTrips >= 0) {
        state.counters["round_trips"] = warmTrips;
        state.counters["round_trips_first"] = coldTrips;
    }
    g_summary.push_back(QStringLiteral("save+label %1 orders %2 %3  p50 %4 ms  p99 %5 ms%6")
                            .arg(orders, 8)
                            .arg(labelSpecies ? QStringLiteral("with species   ") : QStringLiteral("without species"))
                            .arg(engine, -8)
                            .arg(p50, 0, 'f', 2)
                            .arg(p99, 0, 'f', 2)
                            .arg(warmTrips >= 0 ? QStringLiteral("  round trips %1 (first save on the connection %2)")
                                                      .arg(warmTrips)
                                                      .arg(coldTrips)
                                                : QString()));
}
// ---- opening ----

constexpr int OtherStationMarks = 100000;

// A station opens the database (schema check, statistics, the prune of old marks) while the plant's other stations
// left many recent marks behind: none is old enough to drop, and the open should not look at each of them.
void BM_OpenWithMarks(benchmark::State &state, QString engine)
{
    // Writes the marks once, then each iteration opens a second connection with the program's
    // settings and closes it again; the marks stay in place across all iterations.
    TestSupport::ScopedDatabase db(engine);
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    const bool pg = engine == QLatin1String("postgres");
    // Marks i = 1..N are spread over the last 259200 seconds, three days. i = N is now, and i = 1
    // is (N - 1) * 259200 / N seconds back, about 259197 s for N = 100000. Holders cycle through
    // 40 station names.
    const QString fill =
        pg ? QStringLiteral("INSERT INTO commit_marks (token, holder, at) SELECT 'm' || i, 'station' || (i % 40), "
                            "to_char((clock_timestamp() - make_interval(secs => (%1 - i) * 259200.0 / %1)) AT TIME "
                            "ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM generate_series(1, %1) AS i")
           : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                            "INSERT INTO commit_marks (token, holder, at) SELECT 'm' || i, 'station' || (i % 40), "
                            "strftime('%Y-%m-%dT%H:%M:%S', 'now', '-' || ((%1 - i) * 259200 / %1) || ' seconds') FROM c");
    // arg replaces only %1, so SQLite's '%Y-%m-%dT%H:%M:%S' format is left as written.
    if (!TestSupport::exec(fill.arg(OtherStationMarks))) {
        state.SkipWithError("marks not written");
        return;
    }
    // A connection name of its own, so the program's connection stays open meanwhile.
    const QString name = QStringLiteral("bench_open");
    for (auto _ : state) {
        QString error;
        {
            // Copies the program's connection settings under the new name, and Db::openConnection
            // does the open's work on that copy.
            QSqlDatabase c = QSqlDatabase::cloneDatabase(QString::fromLatin1(Db::ConnectionName), name);
            if (!Db::openConnection(c, &error))
                state.SkipWithError(qPrintable(error));
            // Statements kept for this connection name are dropped before it closes.
            Db::forgetStatements(name);
            c.close();
        }
        // Called after the block, once c is gone, because Qt warns when a connection is removed
        // while a QSqlDatabase object for it is still alive.
        QSqlDatabase::removeDatabase(name);
    }
    // A count below 100,000 after all the opens marks the run as failed.
    if (TestSupport::scalar("SELECT COUNT(*) FROM commit_marks").toInt() < OtherStationMarks)
        state.SkipWithError("an open dropped recent marks");
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetSharedState();
    // Each engine found gets the same set: the two downloads, the open, and SaveWithLabel for 10^4
    // and 10^6 orders with and without species.
    for (const QString &e : engines()) {
        benchmark::RegisterBenchmark(qPrintable("Download20000/" + e), BM_Download, e)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(qPrintable("OpenWithMarks100000/" + e), BM_OpenWithMarks, e)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
        benchmark::RegisterBenchmark(qPrintable("DownloadItemsCustomers10900/" + e), BM_DownloadMasters, e)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        // Names such as SaveWithLabel/sqlite/10000/no_species, with 300 saves each.
        for (int orders : {10000, 1000000})
            for (bool species : {false, true})
                benchmark::RegisterBenchmark(
                    qPrintable(QStringLiteral("SaveWithLabel/%1/%2/%3").arg(e).arg(orders).arg(species ? "species" : "no_species")),
                    BM_SaveWithLabel, e, orders, species)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(300);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The framework's output is finished here, and the summary lines follow it.
    benchmark::Shutdown();
    std::printf("\nSide by side:\n");
    for (const QString &line : g_summary)
        std::printf("  %s\n", qPrintable(line));
    // Pairs each 10^4 result with the 10^6 result of the same engine and species; a size that
    // recorded no times has no entry, and its pair is skipped. Example: p50 of 2.00 ms and 3.00 ms
    // gives 1.50x.
    for (const auto &[key, small] : g_saves) {
        const auto &[engine, species, orders] = key;
        if (orders != 10000)
            continue;
        const auto big = g_saves.find({engine, species, 1000000});
        if (big == g_saves.end())
            continue;
        std::printf("  ratio 10^6 / 10^4 orders, %s, %s: p50 %.2fx  p99 %.2fx\n", qPrintable(engine),
                    species ? "with species" : "without species", big->second.first / small.first,
                    big->second.second / small.second);
    }
    return 0;
}
