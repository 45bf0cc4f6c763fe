#pragma once
// The box of a packing screen: its save in one transaction (pack number under lock, box barcode, pieces marked
// packed or the by-product part marked used, the plnt122 row), its label, its cancel and the frozen rib-end label.
#include "common/LabelPrint.h"
#include "packing/PackScan.h"

#include <QSqlDatabase>
#include <QString>

// The box the label and the cancel work on.
struct SelectedBox {
    QString coop, packYmd;
    int packNo = 0;
    QString boxBarcode;
    bool valid() const { return !boxBarcode.trimmed().isEmpty(); }
};

struct BoxSaveInput {
    PackStation station = PackStation::Military;
    QString packYmd;        // the screen's work date
    QList<PackRow> rows;    // the box list (at least one row)
    QString coop, workLine, userId;
};

struct BoxSaveOutcome {
    bool ok = false;
    QString line1, line2;   // why nothing was stored
    SelectedBox box;
    bool byProduct = false;
};

// The weight window of "중량체크": empty while the total is 15.0 to 15.5 kg, else the refusal.
QString BoxWeightWindowMessage(Weight total);

// Stores the box in one transaction on db, or nothing.
BoxSaveOutcome SaveBox(const BoxSaveInput &in, QSqlDatabase db);

// The label of a stored box. NoLabel: the lines say why (empty when a shared routine has shown its own message).
struct BoxLabel {
    enum Status { Ok, NoLabel } status = NoLabel;
    LabelValues values;
    QString line1, line2;
};
BoxLabel BoxLabelData(QSqlDatabase db, PackStation station, const SelectedBox &box, const QString &workLine, int copies);

// The cancel of a stored box, one transaction; its unpacked pieces (or its by-product part) can be packed again.
struct BoxCancelOutcome {
    bool ok = false;
    QString line1, line2;
};
BoxCancelOutcome CancelBox(QSqlDatabase db, PackStation station, const SelectedBox &box, const QString &userId);

// The frozen rib-end label ("한우대마구리", 15 kg); no row is written. Refused: lines set, ok false.
struct ColdMaguryLabel {
    bool ok = false;
    LabelValues values;
    QString line1, line2;
};
ColdMaguryLabel ColdMaguryLabelData(const QString &workYmd, int count, const QString &workLine, int copies);
