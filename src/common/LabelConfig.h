#pragma once
// The label layout: positions (printer dots), barcode kind, weight-line offsets and printer port, kept in
// CONFIG.INI beside the program.
#include <QString>

struct TLabelPos {
    int X = 0;
    int Y = 0;
    bool operator==(const TLabelPos &) const = default;
};

struct IPMInfo {
    TLabelPos ProductName;   // [제품명]
    TLabelPos PartGrade;     // [부위및등급]
    TLabelPos NetWeight;     // [내용량]
    TLabelPos MakeDate;      // [제조일]
    TLabelPos Storage;       // [유통기간]
    TLabelPos IdentNo;       // [식별번호]
    TLabelPos Origin;        // [원산지]
    TLabelPos LabelNo;       // [라벨번호]
    TLabelPos BizNo{580, 455};  // [사업자번호] (kept and edited only)
    TLabelPos BarcodeSide;   // [바코드왼쪽]
    TLabelPos BarcodeTop;    // [바코드윗쪽]
    TLabelPos TraceBarcode;  // [개체바코드]
    TLabelPos TraceNames;    // [도축장명]
    TLabelPos Deboning;      // [발골] (read only)
    TLabelPos TotalMove;     // [전체이동]: added to every position of a label
    QString Use2of5 = QStringLiteral("NO");   // [2of5] USE: "NO" Code 128, anything else Interleaved 2 of 5
    QString BarValue = QStringLiteral("3");   // [2of5] BAR_VALUE (read only)
    int WeightShift = 50;    // [중량이동거리] L: dots added to X of the large weight
    int FSize = 8;           // [중량이동거리] FSIZE: font size of the small weight
    int LSize = 10;          // [중량이동거리] LSIZE: dots added to Y of the small weight
    int YSize = 10;          // [중량이동거리] YSIZE (read only)
    QString LptPort = QStringLiteral("LPT1");  // [LPT] USE

    bool operator==(const IPMInfo &) const = default;
};

inline IPMInfo LabelInfo;
// The first CONFIG.INI number LoadLabelConfig refused (out of its range; that key kept its default), naming the
// key and the range; empty when all were taken. No label is printed while it is set.
inline QString LabelConfigError;
// What a ZPL printer takes: field positions and offsets in dots, the small weight's font size.
constexpr int LabelMaxDots = 32000;
constexpr int LabelMaxFontSize = 100;

// CONFIG.INI in the program's directory.
QString ConfigIniPath();
// Reads every key of CONFIG.INI into LabelInfo, each with its default (a missing file gives the defaults); a
// number out of its range is refused into LabelConfigError.
void LoadLabelConfig();
// Writes the X and Y keys of the 14 editable positions of LabelInfo, creating the file when it is missing.
// False when the file could not be written, with the reason in *error.
bool SaveLabelConfig(QString *error = nullptr);

// The section name of each editable position, in the order they are saved.
struct LabelPosKey {
    const char *section;
    TLabelPos IPMInfo::*pos;
};
const LabelPosKey *EditableLabelPositions(int *count);
