// What a station does between "저장/라벨지" and the printer: building the label job (text graphics included),
// and the scale and tag frames it reads all day.
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/RfidTag.h"
#include "deboning/StationDevices.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {
// Builds one fixed label with every text field filled, three trace names and two copies, so that
// each timed iteration does the same work.
LabelValues sampleLabel()
{
    LabelValues v;
    v.Barcode = QStringLiteral("261212000722021120110123");
    v.PartName = QStringLiteral("든솔안심한우");
    v.ItemName = QStringLiteral("안심(1등급)(냉장)");
    v.Weight = QStringLiteral("12.34");
    v.WeightSmall = QStringLiteral("12.34");
    v.Origin = QStringLiteral("국내산");
    v.MakeDate = QStringLiteral("20261212");
    v.IceName = QStringLiteral("냉장");
    v.ClassCd = QStringLiteral("002099887766");
    v.Barcode2 = QStringLiteral("00018598801201234002099887766001");
    v.LabelNo = QStringLiteral("22-01");
    v.Gubun = QStringLiteral("1");
    // The names are UTF-8 literals, so they go through QString::fromUtf8 to keep their Hangul
    // intact.
    for (const char *n : {"서울도축장", "새뫼도축장", "한울축산"})
        v.TraceNames.append(QString::fromUtf8(n));
    v.Copies = 2;
    return v;
}

void BM_BuildLabelJob(benchmark::State &state)
{
    const LabelValues v = sampleLabel();
    // The default-constructed layout is used, so the timing covers the stock label form and not
    // any setup a station has saved.
    const IPMInfo layout;
    LabelStation station;
    station.WorkLine = QStringLiteral("22");
    station.IndivBarcode = QStringLiteral("YES");
    station.LabelExtra = QStringLiteral("YES");
    // Only BuildLabelJob sits inside the loop; the label values and the station are set up once,
    // outside the timing.
    for (auto _ : state) {
        LabelJob job = BuildLabelJob(v, layout, station);
        // DoNotOptimize on the built job keeps the compiler from dropping a result that nothing
        // else reads.
        benchmark::DoNotOptimize(job.job);
    }
}
// A whole label job takes far longer than a frame parse, so this result is reported in
// milliseconds.
BENCHMARK(BM_BuildLabelJob)->Unit(benchmark::kMillisecond);

void BM_ScaleFrame(benchmark::State &state)
{
    const QByteArray frame("ST,GS,   +012.34  kg\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaleFrame(frame));
}
BENCHMARK(BM_ScaleFrame);

void BM_RfidHexToTag(benchmark::State &state)
{
    const QString hex = QStringLiteral("31383539303030303030303037");
    for (auto _ : state)
        benchmark::DoNotOptimize(RfidHexToTag(hex));
}
BENCHMARK(BM_RfidHexToTag);
}

int main(int argc, char **argv)
{
    // Set before the QGuiApplication exists, so that the benchmarks run with no display attached.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the text graphics
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
