#pragma once
// The rules of the box-packing screens apart from their widgets: the lookups of a scanned piece (or by-product
// part), the checks of a piece against the box being filled, the day's packed boxes and the unpacked pieces.
#include "common/Weight.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace Db {
class Statement;
}

// The two packing screens: military boxes of beef pieces, rib boxes of rib pieces.
enum class PackStation { Military, Rib };

// The piece kinds a screen packs ('05'/'06' military, '08' rib) and the kind of its boxes ('07', '09'); fixed by
// the screen, whatever mode the menu sets later.
QStringList PieceKinds(PackStation station);
QString BoxKind(PackStation station);
// Binds ":k1" and ":k2" of a "bar_gubun IN (:k1, :k2)" to the station's piece kinds (both the one kind of a rib screen).
void BindPieceKinds(Db::Statement &q, PackStation station);

// One row of the box being filled: a cut piece (plnt121) or a by-product part (plnt110).
struct PackRow {
    bool byProduct = false;
    QString livestock, itemNm;
    QString coop, chopYmd;     // a part: mp_ymd
    int chopNo = 0, chopSeq = 0, chopSeq1 = 0;  // a part: mp_no, mp_seq, mp_seq1
    QString workLine;
    QString itemCd, grade, iceCd;
    Weight workQty, realWorkQty;  // a part: qty_item both
    QString lot;               // lot_ymd_no; a part: class_cd
    QString limitYmd;
    QString barcode;           // the scanned text
    QString sendBack, packYmd; // a returned piece's mark and the pack date it came back with

    QString iceName() const;
    bool sameKeys(const PackRow &o) const;
};

enum class LookupStatus { Found, NotFound, DbError };
struct PieceLookup {
    LookupStatus status = LookupStatus::DbError;
    PackRow row;
    QString error;  // the engine's text
};

// The unpacked piece of the screen's kinds with that barcode; while "반품" is ticked only a returned piece
// (send_back 'Y'); the rib screen otherwise only a piece that did not come back.
PieceLookup LookupUnpackedPiece(QSqlDatabase db, PackStation station, const QString &coop, const QString &barcode,
                                bool returned);
// The open general deboned part ('02') with that barcode, packed alone as a by-product box.
PieceLookup LookupByProductPart(QSqlDatabase db, const QString &coop, const QString &barcode);

// "박스라벨지찾기": the cutting date and number of the packed piece with that barcode.
struct PackedPieceInfo {
    LookupStatus status = LookupStatus::DbError;
    QString chopYmd;
    int chopSeq1 = 0;
    QString error;
};
PackedPieceInfo FindPackedPiece(QSqlDatabase db, const QString &coop, const QString &barcode);
// The two blue lines the search shows ("작업일자 : [YYYY/MM/DD]", "작업번호 : [n] 입니다.").
QStringList PackedPieceLines(const PackedPieceInfo &info);

// Items that share a box without further comparison (either order).
bool MixablePair(PackStation station, const QString &a, const QString &b);

// The refusal of a piece by the box it would join; empty when the piece fits. The box holds at least one row.
// mode: the screen's mode (2 compares grades); returned: "반품" is ticked.
QString CheckAgainstBox(PackStation station, int mode, bool returned, const QList<PackRow> &box, const PackRow &piece);

// One row of the packed-box list.
struct PackedBox {
    QString livestock, itemNm, iceCd;
    int packNo = 0;       // summed view: the number of boxes of the item
    int workCount = 0;
    Weight workQty;
    QString lot, limitYmd;
    QString packYmd;
    int firstPackNo = 0;  // the box the row stands for (summed view: the first of the item)
    QString boxBarcode, itemCd, outYn;
};
// The valid boxes of the pack date and kind, one row per box or (summed) per run of one item. nullopt on failure
// with *error set; rows read so far are in *partial.
std::optional<QList<PackedBox>> LoadPackedBoxes(QSqlDatabase db, const QString &coop, const QString &packYmd,
                                                const QString &boxKind, bool summed, QString *error = nullptr,
                                                QList<PackedBox> *partial = nullptr);

// The unpacked-piece list: kind '06' pieces cut from `fromYmd` on, not today, grouped by day, item and grade.
struct UnpackedGroup {
    QString chopYmd, itemNm;
    Weight workQty;
    int count = 0;
};
std::optional<QList<UnpackedGroup>> LoadUnpackedCuts(QSqlDatabase db, const QString &coop, const QString &fromYmd,
                                                     const QString &todayYmd, QString *error = nullptr);

// The test replay: barcodes of the date's unpacked pieces created on the fixed test days.
std::optional<QStringList> ReplayBarcodes(QSqlDatabase db, const QString &coop, const QString &chopYmd,
                                          QString *error = nullptr);

// "YYYYMMDD" -> "YYYY/MM/DD" (pieces of a shorter text as far as they go).
QString SlashYmd(const QString &ymd);
