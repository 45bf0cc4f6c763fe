#pragma once
// Semi-product conversion: deboned general parts retired into one new TAG record of a military item, with one
// history row (plnt1000) per part. The lookups of a scanned code, the checks against the parts already listed and
// the save, without any dialog: the screen shows what they answer.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// One listed part: a deboned part of the general trade (plnt110) or a cut piece (plnt121).
struct ConvRow {
    bool military = false;  // a cut piece: its key holds chop_ymd, chop_no, chop_seq, chop_seq1
    QString pumNm, itemNm, gradeNm, iceNm;
    Weight weight;
    QString coop, workYmd;
    int no = 0, seq = 0, seq1 = 0, seq2 = 0;
    QString barcode;
    QString lotOrClass;  // cut piece: lot_ymd_no; part: class_cd
    QString itemCd, groupKind, workLine, gubun;
    QString lotText;     // part: the LOT text of its work order; empty for cut pieces
};

struct ConvLookup {
    enum Status { Found, NotFound, Shipped, DbError } status = NotFound;
    ConvRow row;
    QString error;  // DbError: the engine's text
};
// Cut piece of military cutting: valid, unpacked and undelivered.
ConvLookup LookupMilitaryPiece(QSqlDatabase db, const QString &coop, const QString &barcode);
// Deboned part of the general trade not yet converted; Shipped when the only such part is used or shipped.
ConvLookup LookupGeneralPart(QSqlDatabase db, const QString &coop, const QString &barcode);

// The two lines of a refusal; empty when there is none.
struct ConvRefusal {
    QString line1, line2;
    bool refused() const { return !line1.isEmpty(); }
};
// A found piece against the listed cut pieces, or a found part against the listed parts with the group kind of
// the picked item (empty while no item is picked).
ConvRefusal CompareMilitary(const QList<ConvRow> &listed, const ConvRow &found);
ConvRefusal CompareGeneral(const QList<ConvRow> &listed, const ConvRow &found, const QString &pickedGroupKind);

// Characters 4 to 12 of a LOT text (the history row's remark).
QString LotRemark(const QString &lotText);
// "2.5" for 2.5 kg, "12" for 12 kg, "1,234.6" (thousands, one decimal at most).
QString ListWeightText(Weight w);

// The next mp_seq1 of plant and date as the screen shows it (a plain read); nullopt when it could not be read.
std::optional<int> NextConvMpSeq1(QSqlDatabase db, const QString &coop, const QString &mpYmd, QString *error);

struct ConversionInput {
    QString coop, userId, workLine;
    QString workYmd;       // the work date on the screen
    QString tag;           // the new TAG number
    QString itemCd;        // the picked item
    QString groupKind;     // its group kind
    bool chilled = true;   // 냉장 down, else 냉동
    bool military = false; // 군납 chosen
    QList<ConvRow> rows;
};

struct ConversionOutcome {
    enum Status { Saved, Refused, DbError } status = Refused;
    QString line1, line2;
    int mpSeq1 = 0;         // the new TAG record's mp_seq1 (Saved with rows)
    int nextSeq = 0;        // the work date's next mp_seq1 once the save has read it (0: not read)
    QList<int> recallNos;   // one per listed part, in list order
};
// One conversion in one transaction: the new TAG record, the retired parts and their history rows, or nothing.
// The TAG is tested again under its own lock, each part must still be unconverted and open, and the numbers are
// read under the locks of their scopes; a work date whose next number has more than four digits is refused.
ConversionOutcome SaveConversion(QSqlDatabase db, const ConversionInput &in);
