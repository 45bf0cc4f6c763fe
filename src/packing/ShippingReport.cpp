#include "packing/ShippingReport.h"

bool ShippingExcelReport(const QTableWidget *, const QString &, const QString &)
{
    return false;
}
