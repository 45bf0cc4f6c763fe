#pragma once
// The supplier's purchase sheet imported into purchase lines (plnt105) of the receiving date, with the
// traceability lookup per animal. Used by the domestic receiving screen's "Excel 열기" button.
//
// The sheet is read and every row converted and checked first; the service is then asked for the animals that
// need it, several calls at once; only then are the lines written, in one short transaction. Any failure
// (sheet, conversion, check, service, database) refuses the whole sheet: no line of it is kept.
#include "common/Weight.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QProgressBar;
class QWidget;
class SheetReader;
struct SheetLimits;
class UDDI_InfoSoap;

// One row of the sheet (columns A to T as read, trimmed) and what it becomes.
struct SheetLine {
    int sheetRow = 0;
    QString barcode;    // A: SupplierBoxBarcode
    QString buyCustNm;  // C
    QString pumCd;      // D
    QString itemCd;     // F
    QString grade1;     // G
    QString grade2;     // H
    QString sex;        // I
    Weight weight;      // J
    QString classCd;    // K
    QString note;       // L: registration note of older animals
    QString butcherNm;  // M
    QString gakongNm;   // N
    QString butcherYmd; // O as read
    QString iceCd;      // P, "01"/"02" made "1"/"2"
    int limitDay = 0;   // Q
    QString wonsan;     // R
    double danga = 0;   // S
    double money = 0;   // T
    QDate butcherDate;  // O as a date
    QString limitYmd;   // butcherDate + limitDay - 1
    bool needsLookup = false;  // slaughtered on or after the cut-off: the service decides the mark
    QString rmk;        // registration mark "Y"/"N"
};

// A refusal: the two lines of the message box.
struct SheetRefusal {
    QString line1, line2;
};

// Animals slaughtered on or after this day are asked at the traceability service.
inline const QDate TraceCutOff{2009, 6, 22};

// The cell text of one column converted and checked, in the order the checks run. `applicableItems` holds the
// item codes with an applied plntitem row. nullopt: the row is good (and filled in).
std::optional<SheetRefusal> ReadPurchaseRow(const SheetReader &sheet, int row, const QSet<QString> &applicableItems,
                                            SheetLine &line);

// "YYYYMMDD", or a date text with "-" ("2009-06-22", "2009-6-2", "2009-06-22 00:00:00"). Invalid when neither.
QDate ParseSlaughterDate(const QString &text);

// What the receiving screen gives the import.
struct SheetImportHost {
    QWidget *owner = nullptr;
    std::function<QString()> supplierCode;  // the chosen purchase supplier ("" when none)
    std::function<void()> clearSupplier;    // clears its text and code
    std::function<QString()> workDate;      // the receiving date, "YYYYMMDD"
    QProgressBar *gauge = nullptr;          // Gauge1
    QWidget *tagResetButton = nullptr;      // SpeedButton2 ("태그초기화"), hidden while importing
    std::function<void(int count, Weight total)> showCounters;  // TedtCnt, TedtTotWt
    std::function<void()> focusBarcode;     // edtBarcd
    // The service to ask, owned by the host; unset or nullptr: one made from the station's settings per import.
    std::function<UDDI_InfoSoap *()> service;
};

// What one sheet file may bring in: Kalvor.ini [Excel] 최대크기 (MB 1..1024, default 32) beside the program; a value
// out of that range is refused (*refused names the key and the range) and the default is returned.
SheetLimits SheetImportLimits(QString *refused = nullptr);

// "%7.2f" of the total weight, as the pending-total panel shows it.
QString FormatTotalWeight(Weight total);

// The "Excel 열기" button: supplier check, file dialog, confirmation, the import, the supplier cleared.
void ExcelOpenDialogue(const SheetImportHost &host);

// Imports the workbook at path into the receiving date's lines. True when the lines were committed. A sheet
// without a row to import (none with a box code below the title) says so and writes nothing.
bool ImportPurchaseExcel(const SheetImportHost &host, const QString &path);
