#pragma once
// The save of one deboned part into plnt110, shared by the general, rib and military deboning stations,
// the product barcode and the kind codes.
#include "common/CurrentOrder.h"
#include "common/Weight.h"
#include "platform/Database.h"

#include <QColor>
#include <QString>

// Kind codes (bar_gubun) of the whole system; in a product barcode the code stands at characters 13-14.
struct KindCode {
    const char *code;
    const char *meaning;
    const char *table;
};
inline constexpr KindCode KindCodes[] = {
    {"01", "갈비 발골 부분육", "plnt110"},         {"02", "일반 발골 부분육", "plnt110"},
    {"04", "군납 발골 부분육 (상자 TAG)", "plnt110"}, {"05", "국내 외부매입 LOT (TAG)", "plnt110"},
    {"06", "소 세절품 / 소 투입재고", "plnt121, plnt111"}, {"07", "소 박스", "plnt122"},
    {"08", "갈비 세절품 / 갈비 투입재고", "plnt121, plnt111"}, {"09", "갈비 박스", "plnt122"},
    {"13", "잉여처리 부분육", "plnt110"},          {"15", "작업라인 10의 잉여처리 부분육", "plnt110"},
    {"16", "족발 제품", "plnt110"},                {"17", "(쓰지 않음)", "plnt121, plnt122, plnt110"},
    {"19", "변환된 부분육", "plnt110"},            {"20", "변환생성 품목 (TAG)", "plnt110"},
    {"21", "수입 외부매입 LOT (TAG)", "plnt110"},  {"22", "수입 투입재고", "plnt111"},
    {"23", "수입 투입재고의 잉여처리 (TAG)", "plnt110"}, {"99", "갈비 포장 추가 라벨 (저장 안 함)", "-"},
};

// Product barcode: YYMMDD, sequence (4), work line (2), kind (2), item code (6), whole kg (3), tenths (1).
// The weight is cut, not rounded, to 0.1 kg. A refusal sets line1/line2 and leaves barcode empty.
struct BarcodeResult {
    QString barcode;
    QString line1, line2;
    bool ok() const { return line1.isEmpty(); }
};
BarcodeResult ProductBarcode(const QString &workYmd, int seq, const QString &workLine, const QString &kind,
                             const QString &itemCd, Weight w);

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
// The sequence read without messages; -1 when the statement failed (*error gets the engine's text).
int ReadPartSequence(QSqlDatabase db, const QString &coop, const QString &ymd, QString *error);

// The valid plnt110 row of that key and barcode: what a part save (or any save that writes one part row) looks up
// after a commit whose answer was lost.
SavedRowCheck PartRowCheck(const QString &coop, const QString &mpYmd, int mpNo, int mpSeq, int mpSeq1,
                           const QString &barcode);

// The checks, the transaction and the insert, without any dialog (callable from any thread with its own db).
PartSaveOutcome SavePart(const PartInput &in, const PartContext &ctx, QSqlDatabase db, LastSavedPart *last);
// Builds the row inside an open transaction and inserts it with the given sequence.
PartSaveOutcome udInsertPlnt110(const PartInput &in, const PartContext &ctx, int seq, QSqlDatabase db,
                                LastSavedPart *last);
// The station's save: SavePart on the program's connection, showing its message when refused.
bool Data_Insert(const PartInput &in, LastSavedPart *last = nullptr, int *savedSeq = nullptr);
// The same with the station's own context (a station that keeps its own copy of the order it loaded).
bool Data_Insert(const PartInput &in, const PartContext &ctx, LastSavedPart *last, int *savedSeq);
