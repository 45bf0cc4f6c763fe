#pragma once
// The stock count's rows (plnt150): goods found by their barcode, counted under a work number, listed, cancelled.
// Every routine runs on the connection it is given; the screen passes the program's.
#include "common/Weight.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace InventoryCount {

// A general product (plnt110) or a military box (plnt122) as it is counted.
struct Goods {
    QString gubun;    // '1' product, '2' box
    QString barcode;
    QString pumNm, pumCd, itemNm, itemCd, gradeNm, grade, iceCd;
    QString outYn;    // the product's work_yn, the box's out_yn
    QString classCd;  // the product's class_cd, the box's lot_ymd_no
    Weight qty;       // the product's qty_item, the box's work_qty
};

enum class Found { Yes, No, DbError };

// The valid general product of kind '01' or '02' with this barcode, on the date its barcode carries.
Found FindProduct(QSqlDatabase db, const QString &coop, const QString &barcode, Goods *goods, QString *error);
// The latest copy not marked returned of the valid box ('07' or '09') with this barcode, on its pack date.
Found FindBox(QSqlDatabase db, const QString &coop, const QString &barcode, Goods *goods, QString *error);

// Whether a valid row of the date holds the barcode; nullopt when the statement failed.
std::optional<bool> IsCounted(QSqlDatabase db, const QString &coop, const QString &inveYmd, const QString &barcode,
                              QString *error);

// The work number a new count of the date would take (largest stored plus one, all rows); nullopt on failure.
std::optional<int> NextWorkNo(QSqlDatabase db, const QString &coop, const QString &inveYmd, QString *error);

struct CountRequest {
    QString coop, inveYmd, userId;
    int workNo = 0;          // the number shown
    bool freshNumber = true; // the shown number was taken as the next free one: check it is still free
};

struct CountResult {
    enum Status {
        Saved,
        AlreadyCounted,  // a valid row of the date holds the barcode (another station, a moment ago)
        CheckFailed,     // [0009]: whether it was counted could not be read
        BeginFailed,     // [0007]
        NumberFailed,    // [0004]
        InsertFailed,    // [0005]
        CommitFailed,    // [0007]
    } status = BeginFailed;
    QString engineText;
    int inveNo = 0;
    int workNo = 0;  // the number the row was written with
};

// Writes one count row in a transaction of its own. The row number, and for a fresh work number the check that
// it is still free, are read under the lock of the plant and date, so two stations never share either.
CountResult SaveCount(QSqlDatabase db, const Goods &goods, const CountRequest &request);

// One list row: a count row, or in the summed view one item of one work number.
struct ListRow {
    QString pumNm, itemNm, gradeNm, iceCd, outYn, coop, inveYmd, barcode, itemCd;
    Weight qty;      // the row's weight, or the group's sum
    int count = 1;
    int workNo = 0;
    int inveNo = 0;  // the group's largest
};

// The valid rows of the date (of one work number when given), ordered by work number and row number, or summed per
// item and work number.
bool LoadRows(QSqlDatabase db, const QString &coop, const QString &inveYmd, bool summed, std::optional<int> workNo,
              QList<ListRow> *rows, QString *error);

struct CancelResult {
    enum Status {
        Cancelled,
        NotValid,      // a row was cancelled meanwhile (nothing of this cancel is kept)
        BeginFailed,   // [0007]
        UpdateFailed,  // [0004]
        CommitFailed,  // [0007]
    } status = BeginFailed;
    QString engineText;
};

// Cancels the rows (inve_ymd, inve_no) in one transaction; each must change exactly one valid row, else nothing is
// cancelled. progress(i) is called before row i.
CancelResult CancelRows(QSqlDatabase db, const QString &coop, const QList<QPair<QString, int>> &rows,
                        const std::function<void(int)> &progress = {});

// "#,##0.#" of the weight cut to 0.1 kg: 12.39 -> "12.3", 1234 -> "1,234".
QString WeightText(Weight w);

}
