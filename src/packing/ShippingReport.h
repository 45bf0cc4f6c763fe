#pragma once
// The shipping screens' "엑셀출력": the list as shown, in blocks by work number with their totals.
#include <QString>

class QTableWidget;

// Copies the shipping list grid (columns 0-6 and the work number in column 15) into a new sheet and opens it.
// shipDate is "YYYY-MM-DD"; caption is the screen's own. False when nothing was opened.
bool ShippingExcelReport(const QTableWidget *grid, const QString &shipDate, const QString &caption);
