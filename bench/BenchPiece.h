#pragma once
// The imported cut piece the cutting benchmarks save: a 5.04 kg piece of order line 7/1 on the given day, inside
// the 5.00 + 0.20 kg window.
#include "cutting/ImportPieceSave.h"

inline ImportPieceInput BenchImportedPiece(const QString &day)
{
    ImportPieceInput in;
    in.chopYmd = day;
    in.chopNo = 7;
    in.chopSeq = 1;
    in.orderItemCd = QStringLiteral("143142");
    in.outputItemCd = QStringLiteral("214001");
    in.orderClassCd = QStringLiteral("ORDER-CLASS");
    in.pumCd = QStringLiteral("04");
    in.base = Weight::fromGrams(5000);
    in.tolerance = Weight::fromGrams(200);
    in.weight = Weight::fromGrams(5040);
    in.workl1 = 1;
    in.workl2 = 1;
    in.workl3 = QStringLiteral("D");
    return in;
}
