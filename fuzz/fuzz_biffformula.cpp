// What an .xls formula's tokens make (platform/BiffFormula.h), on any bytes: the helper reads them from any file.
#include "platform/BiffFormula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BiffFormula::lastOperation(data, size);
    return 0;
}
