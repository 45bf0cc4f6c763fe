// The number-format rule on arbitrary codes and values: every code is read, and every value finds its section.
#include "platform/FormatRule.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const FormatRule rule = FormatRule::of(164, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const double v : {value, -value, 0.0, 1.0, -1.0, 45000.5, -45000.5}) {
        (void)rule.kindFor(v);
        (void)rule.wordFor(v);
        (void)rule.signFor(v);
    }
    return 0;
}
