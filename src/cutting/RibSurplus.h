#pragma once
// The rib line's surplus without a window: the open input-stock rows and the day's surplus parts as the list
// shows them, the save that closes a stock row and records what is left as a labelled part, and the close
// without a part ("완료").
#include "common/Weight.h"
#include "cutting/InputStock.h"

#include <QList>
#include <QString>

// One list row: an input-stock row (plnt111) or a surplus part (plnt110).
struct SurplusListRow {
    QString livestock, itemNm, iceNm;
    Weight qty;
    std::optional<Weight> qtyUse;  // stock rows only
    QString gradeNm;
    QString butcherOrState;        // stock: butcher_ymd; part: "사용후" / "사용전"
    int limitDay = 0;
    QString workLine, limitYmd, coop, inYmd;
    int inNo = 0;
    QString barcode, itemCd, mpYmd;
    int mpNo = 0;
    QString iceCd, gubun, pumCd, grade, butcherYmd, classCd;
    int mpSeq = 0, mpSeq1 = 0;
};

namespace RibSurplus {
// The kinds of stock a screen mode lists and closes: 1 beef, 2 rib, any other both.
QStringList StockKinds(int screenMode);

// Open stock rows of the day with weight left; of the line filter unless the station is on line "1".
bool ReadStock(const QString &ymd, const QString &lineFilter, int screenMode, QList<SurplusListRow> &rows,
               QString *error = nullptr);
// The surplus parts (kind '15') recorded on the day; of the line filter unless the station is on line "1".
bool ReadSurplusParts(const QString &ymd, const QString &lineFilter, QList<SurplusListRow> &rows,
                      QString *error = nullptr);

struct PartKey {
    QString mpYmd;
    int mpNo = 0, mpSeq = 0, mpSeq1 = 0;
    QString barcode;
};

struct SaveResult {
    enum Kind {
        Saved,
        TooLight,       // not above 0.1 kg
        StockClosed,    // the stock row was closed or used up meanwhile: nothing recorded
        NumberFailed,   // the part number could not be read
        BarcodeRefused, // line1/line2 say why
        InsertFailed,
        Failed,         // the transaction could not begin or commit
    } kind = Failed;
    QString line1, line2, engineText;
    PartKey key;
};
// Closes the stock row and inserts the surplus part: one transaction, committed only when the row was closed
// (one row changed) and the part written.
SaveResult Save(const SurplusListRow &row, Weight weight, const QString &makeYmd, int screenMode);

enum class CompleteResult { Completed, StockClosed, Failed };
// Closes the stock row without a part (rmk "개별완료").
CompleteResult Complete(const SurplusListRow &row, int screenMode, QString *error = nullptr);

// Prints the part's label; shows why when it cannot. False when nothing was printed.
bool PrintSurplusLabel(const PartKey &key, int copies);
}
