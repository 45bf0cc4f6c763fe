// The imported carton's barcode cut by its country's layout (positions and divisor as a station may set them),
// and the carton text a keypad weight builds from it.
#include "purchase/ImportCarton.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    CartonLayouts layouts;
    for (CartonLayout *l : {&layouts.australia, &layouts.newZealand}) {
        l->nation = in.ConsumeIntegral<int>();
        l->itemCd = in.ConsumeIntegral<int>();
        l->wegItem = in.ConsumeIntegral<int>();
        l->wegDiv = in.ConsumeIntegral<int>();
        l->butcherNm = in.ConsumeIntegral<int>();
    }
    const QString workYmd = QString::fromUtf8(in.ConsumeRandomLengthString(12));
    const qint64 grams = in.ConsumeIntegral<qint64>();
    const QString text = QString::fromUtf8(in.ConsumeRemainingBytesAsString());
    QString refusal;
    if (const auto f = CutCarton(text, layouts, workYmd, &refusal)) {
        (void)NationName(f->nation).size();
        (void)MixedCountryText(f->nation, text.left(2)).size();
        (void)ManualCartonCode(text, f->weight, f->packYmd);
    }
    (void)ManualCartonCode(text, Weight::fromGrams(grams), workYmd);
    return 0;
}
