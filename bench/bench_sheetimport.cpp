// The supplier-sheet import an operator waits for: a 1,000-row sheet whose every animal is asked at the
// traceability service (the double answers each call after 50 ms), written into an SQLite plant database; with
// [이력제서비스] 동시조회 at its default and at 6, 12 and 32. most_in_flight: the most calls the double held at once.
// And a 1,000-row .xls saved by LibreOffice whose animals are too old to be asked.
#include "TraceServiceDouble.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "platform/Database.h"
#include "platform/SheetReader.h"
#include "platform/Spreadsheet.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/UDDI_Info.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *workDir = nullptr;
TraceServiceDouble *service = nullptr;

// Writes a header row of 20 titles, then data rows 2 to rows+1, and saves it as sheetTAG.xlsx in
// workDir. The tag keeps each file and its box codes apart: tag 3, row 2 gives "BOX3-0002". Column
// 11 is "00" followed by 2012340000+r, so row 2 gives "002012340002". Column 10 is 20 + (r % 7) *
// 0.35, so row 9 gives 20.7.
QString writeSheet(int rows, int tag)
{
    XlsxSheet s;
    for (int c = 1; c <= 20; ++c)
        s.setText(1, c, QStringLiteral("제목%1").arg(c));
    for (int r = 2; r <= rows + 1; ++r) {
        s.setText(r, 1, QStringLiteral("BOX%1-%2").arg(tag).arg(r, 4, 10, QLatin1Char('0')));
        s.setText(r, 3, QStringLiteral("한솔축산"));
        s.setText(r, 4, QStringLiteral("01"));
        s.setText(r, 6, QStringLiteral("213101"));
        s.setText(r, 7, QStringLiteral("1+"));
        s.setText(r, 8, QStringLiteral("A"));
        s.setText(r, 9, QStringLiteral("1"));
        s.setNumber(r, 10, 20 + r % 7 * 0.35);
        s.setText(r, 11, QStringLiteral("00%1").arg(2012340000 + r));
        s.setText(r, 13, QStringLiteral("협동도축장"));
        s.setText(r, 14, QStringLiteral("새뫼가공"));
        s.setText(r, 15, QStringLiteral("2024-01-02"));
        s.setText(r, 16, QStringLiteral("1"));
        s.setNumber(r, 17, 10);
        s.setText(r, 18, QStringLiteral("국내산"));
        s.setNumber(r, 19, 15000);
        s.setNumber(r, 20, 320250);
    }
    const QString path = workDir->filePath(QStringLiteral("sheet%1.xlsx").arg(tag));
    s.save(path);
    return path;
}

// A counter shared by every ImportSheet registration. Each iteration increments it, so the sheet
// file and the work date "202401NN" differ from those of all earlier runs.
int run = 0;

void BM_ImportSheet(benchmark::State &state, int parallel)
{
    TraceServiceSettings settings;
    if (parallel > 0)
        settings.parallel = parallel;
    settings.url = service->url();
    settings.ns = QStringLiteral("http://tempuri.org/");
    settings.id = QStringLiteral("abcd");
    settings.passwd = QStringLiteral("secretx");
    // Records this benchmark's first run number and the double's call count so far. The counters
    // below then cover only this benchmark's own iterations.
    const int first = run + 1;
    const qsizetype calls = service->calls().size();
    for (auto _ : state) {
        // Writing the sheet and building the host are left out of the timing, so only
        // ImportPurchaseExcel is measured.
        state.PauseTiming();
        const QString path = writeSheet(1000, ++run);
        const QString date = QStringLiteral("202401%1").arg(run, 2, 10, QLatin1Char('0'));
        SheetImportHost host;
        host.supplierCode = [] { return QStringLiteral("S001"); };
        host.workDate = [date] { return date; };
        // Each import gets a new SOAP client built from the captured settings and parented to
        // qApp.
        host.service = [settings] { return new UDDI_InfoSoap(settings, qApp); };
        // The dialog log is cleared so that a failed import's error text holds only the lines from
        // that import.
        DialogScript::clearShown();
        state.ResumeTiming();
        if (!ImportPurchaseExcel(host, path))
            state.SkipWithError(qPrintable(DialogScript::shownLines().join(QStringLiteral(" / "))));
    }
    QSqlQuery q(Db::connection());
    // The plnt105 rows from this benchmark's first date up to, but not including, '202402'. This
    // is a string comparison on buy_ymd. With first=4 and run=6, three imports are counted, and
    // 3000 rows give lines = 1000.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM plnt105 WHERE buy_ymd >= :first AND buy_ymd < '202402'"));
    q.bindValue(QStringLiteral(":first"), QStringLiteral("202401%1").arg(first, 2, 10, QLatin1Char('0')));
    q.exec();
    q.next();
    state.counters["lines"] = q.value(0).toDouble() / std::max(run - first + 1, 1);
    state.counters["parallel"] = settings.parallel;
    int most = 0;
    const QList<TraceServiceDouble::Call> made = service->calls();
    // Starts at the call count taken before the loop, so calls from earlier benchmarks don't raise
    // most_in_flight.
    for (qsizetype i = calls; i < made.size(); ++i)
        most = std::max(most, made[i].inFlight);
    state.counters["most_in_flight"] = most;
}

// The .xls is read by the helper program, started for each import.
void BM_ImportXls1000(benchmark::State &state)
{
    const QString path = QStringLiteral(KALVOR_SOURCE_DIR "/bench/data/supplier-1000-libreoffice.xls");
    // This local counter hides the global one. Its dates fall in '202402', outside the range the
    // sheet query counts, and the LIKE below counts only these rows.
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString date = QStringLiteral("202402%1").arg(++run, 2, 10, QLatin1Char('0'));
        SheetImportHost host;
        host.supplierCode = [] { return QStringLiteral("S001"); };
        host.workDate = [date] { return date; };
        // Default-constructed settings, so no service URL is given.
        host.service = [] { return new UDDI_InfoSoap(TraceServiceSettings{}, qApp); };
        DialogScript::clearShown();
        state.ResumeTiming();
        if (!ImportPurchaseExcel(host, path))
            state.SkipWithError(qPrintable(DialogScript::shownLines().join(QStringLiteral(" / "))));
    }
    QSqlQuery q(Db::connection());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM plnt105 WHERE buy_ymd LIKE '202402%'"));
    q.next();
    state.counters["lines"] = q.value(0).toDouble() / std::max(run, 1);
}
// Registered statically with five fixed iterations. Real time is used because the .xls is read by
// a separate helper process.
BENCHMARK(BM_ImportXls1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication and the dialogs run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    DbSettings db;
    db.name = dir.filePath(QStringLiteral("plant.db"));
    QString error;
    if (!Db::open(db, &error)) {
        fprintf(stderr, "database: %s\n", qPrintable(error));
        return 1;
    }
    // Coop and UserId are globals the import reads, so they are set before any benchmark runs.
    Coop = QStringLiteral("1859");
    UserId = QStringLiteral("bench");
    // This item code matches the one writeSheet puts in column 6 of every row.
    QSqlQuery(Db::connection())
        .exec(QStringLiteral("INSERT INTO plntitem (cd_item, nm_item_l, ds_apply) VALUES ('213101', '등심', 'Y')"));
    DialogScript::start();
    SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
    TraceServiceDouble double_;
    // Every call to the double is answered after 50 ms, so overlapping calls show up as shorter
    // import times.
    if (!double_.start({}, {QStringLiteral("--delay"), QStringLiteral("50")})) {
        fprintf(stderr, "traceservice double: %s\n", qPrintable(double_.error()));
        return 1;
    }
    service = &double_;
    // A value of 0 leaves settings.parallel at its default and gets the "default" name.
    for (int parallel : {0, 6, 12, 32})
        benchmark::RegisterBenchmark(parallel == 0 ? "ImportSheet1000/default"
                                                   : QStringLiteral("ImportSheet1000/%1").arg(parallel).toLatin1().constData(),
                                     BM_ImportSheet, parallel)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    // Runs after the sheet benchmarks are registered, so command-line filters apply to them as
    // well.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
