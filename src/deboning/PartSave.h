#pragma once
// The save of one deboned part into plnt110, shared by the general, rib and military deboning stations.
#include "common/CurrentOrder.h"
#include "common/PartRow.h"
#include "common/ProductBarcode.h"
#include "common/Weight.h"
#include "platform/Database.h"

#include <QColor>
#include <QString>
#include <optional>

enum class PartStation { General, Rib, Military };

// What a station passes to the save (its fields at the moment of saving).
struct PartInput {
    PartStation station = PartStation::General;
    QString workYmd;       // the station's work date "YYYYMMDD"
    int billNo = 0;        // the order-number field (edtBillNo)
    QString itemCd;        // as shown
    QString itemName;
    Weight weight;         // as taken; saved and barcoded cut to 0.01 kg
    QString tagNo;         // military: the crate's TAG number
    QString iceCd = QStringLiteral("1");  // storage kind: '1' chilled, '2' frozen
    bool boneDown = false;   // general: the 뼈 category button is down
    bool generalChk = true;  // rib: the general radio button is selected
};

// Program state the save reads (taken from the shared variables by default).
struct PartContext {
    QString coop, workLine, userId, lotMidGrade;
    TCurrentOrder order;
    static PartContext current();
};

// The part being saved, as the label reads it.
struct LastSavedPart {
    QString coop, ymd, barcode;
    int mp_no = 0, mp_seq = 0, mp_seq1 = 0;
};

struct PartSaveOutcome {
    bool ok = false;
    int seq = 0;  // the part sequence stored
    QString barcode;
    QString line1, line2;  // the message to show when refused or failed
    QColor colour1 = Qt::black;
};

// Next part sequence of plant and date (largest stored plus one, every row counts); 0 with the [0004]
// message when it could not be read. For display: the save reads its own under its lock.
int udGetBillSeq(const QString &coop, const QString &ymd);
// The same for a check before a save: nullopt, the message shown, when it could not be read (the save stops).
std::optional<int> udReadBillSeq(const QString &coop, const QString &ymd);
// The checks, the transaction and the insert, without any dialog (callable from any thread with its own db).
PartSaveOutcome SavePart(const PartInput &in, const PartContext &ctx, QSqlDatabase db, LastSavedPart *last);
// Builds the row inside an open transaction and inserts it with the given sequence.
PartSaveOutcome udInsertPlnt110(const PartInput &in, const PartContext &ctx, int seq, QSqlDatabase db,
                                LastSavedPart *last);
// The station's save: SavePart on the program's connection, showing its message when refused.
bool Data_Insert(const PartInput &in, LastSavedPart *last = nullptr, int *savedSeq = nullptr);
// The same with the station's own context (a station that keeps its own copy of the order it loaded).
bool Data_Insert(const PartInput &in, const PartContext &ctx, LastSavedPart *last, int *savedSeq);
