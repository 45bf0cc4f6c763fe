// The traceability service's answer body: parsed into a result or a reason, and the result's mark read.
#include "purchase/UDDI_Info.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QString result, error;
    if (UDDI_InfoSoap::parseResponse(body, result, error)) {
        QString why;
        (void)RegistrationMark(result, &why);
        (void)SplitFields(result, QLatin1Char('|')).size();
    }
    return 0;
}
