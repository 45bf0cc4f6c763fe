#pragma once
// The label of a deboned part (general and rib stations, reprints from the part list) and its trace barcode.
#include "common/LabelPrint.h"
#include "common/Weight.h"
#include "deboning/PartSave.h"

#include <QString>

enum class PartLabelCaller { General, Rib, PartList };

// Trace barcode: IndivCust, the first five characters of the item's bar code, whole kilograms "000", hundredths
// "00" (halves to even), the identification number as stored, the part sequence "000". Empty when the item has no
// bar code; a weight of 1000 kg or more sets *refused.
QString TraceBarcode(const QString &indivCust, const QString &itemBar, Weight qty, const QString &classCd, int seq1,
                     bool *refused = nullptr);

// The label number: work line "00", "-", part sequence "00".
QString PartLabelNo(const QString &workLine, int seq1);

// The weight as the label gets it: the shortest decimal text of the stored kilograms ("12.34", "12.3", "12").
QString PartWeightText(Weight w);

struct PartLabelData {
    bool ok = false;
    LabelValues values;
    QString line1, line2;  // why nothing is printed
};
// Reads the stored part back and gathers what its label carries (no dialogs, the program's connection).
PartLabelData ReadPartLabel(const LastSavedPart &part, PartLabelCaller caller, const QString &workLine,
                            const QString &indivCust, int copies);

// Loads the label layout, reads the part and prints its label; refusals and database errors are shown.
// True when the label was written.
bool BarCode_Print1(const LastSavedPart &part, PartLabelCaller caller, int copies);
