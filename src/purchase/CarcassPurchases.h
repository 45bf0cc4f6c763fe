#pragma once
// The downloaded carcass purchases of a date, their inspection mark and the delete of a row; each change a
// statement of its own on the program's connection.
#include "common/Weight.h"

#include <QList>
#include <QString>

namespace CarcassPurchases {

struct Row {
    int gongCd = 0;      // market code
    QString gongNm;
    QString buyYmd;
    QString itemCd;
    QString itemNm;
    QString acceptYmd;
    QString gradeNm;
    QString killYmd;
    QString meatNo;      // carcass number
    int cntItem = 0;
    Weight workQty;
    QString classCd;     // animal identification number
    QString inYn;        // 'Y' inspected, 'N' not yet
};

// Every row of the purchase date, ordered by date, market code and market name.
bool Read(const QString &buyYmd, QList<Row> &rows, QString *error = nullptr);
// Sets the mark on every row of the same market, item and animal of that date (all its carcass numbers);
// the number of rows changed, -1 on failure.
int SetInspected(const Row &row, const QString &buyYmd, bool inspected, QString *error = nullptr);
// Deletes the one row of that date (inspected or not); the number of rows deleted, -1 on failure.
int Delete(const Row &row, const QString &buyYmd, QString *error = nullptr);
}
