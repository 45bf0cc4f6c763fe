#pragma once
// The product barcode and the kind codes it carries, shared by every screen that labels a part, a cut piece or a
// box.
#include "common/Weight.h"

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
