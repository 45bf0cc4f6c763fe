#pragma once
// The ZPL label routine: one job per label from the label layout, a few station settings and the values a screen
// passes. Every text is sent as a 1-bit graphic drawn here; only the barcodes come from the printer.
#include "common/LabelConfig.h"
#include "common/TraceNames.h"

#include <QImage>
#include <QString>

// The values a screen passes for one label.
struct LabelValues {
    QString Barcode;      // the product barcode (24 digits; a TAG number of 13 digits on TAG rows)
    QString PartName;
    QString ItemName;
    QString Weight;       // printed large, "%5.1f" unless it holds "/" or "Kg"
    QString WeightSmall;  // printed small, as passed
    QString Origin;       // "국내산" or "수입육"
    QString MakeDate;     // "YYYYMMDD"
    QString IceName;      // "냉장" or "냉동"
    QString ClassCd;      // identification number; blank or "000000000000" for none
    QString Barcode2;     // trace barcode (digits); empty for none
    QString LabelNo;
    QString DaeGubun;
    QString Gubun;        // "1" general trade, other values military
    TraceNameList TraceNames;
    int Copies = 1;
};

// The station settings a label uses (Kalvor.ini).
struct LabelStation {
    QString LabelFont = QStringLiteral("AAAAA.FNT");
    QString LabelExtra = QStringLiteral("NO");
    int LabelGapX = 350;
    int LabelGapY = 15;
    QString IndivBarcode = QStringLiteral("NO");
    QString BizNo;
    QString WorkLine;
    // The program's current settings.
    static LabelStation current();
};

// The printer font named in the job: a plain printer file name (up to 8 letters, digits or "_", a dot and up to
// 3 letters or digits); any other setting gives "AAAAA.FNT".
QString SafeLabelFont(const QString &font);

// Text boxes of the label graphics: width in pixels and bytes per row (42 rows each).
enum class LabelBox { Short, Wide, Name };
int LabelBoxWidth(LabelBox box);
int LabelBoxBytesPerRow(LabelBox box);
constexpr int LabelGraphicHeight = 42;

// Draws a text (black on white, no anti-aliasing) with its top-left corner at (0,0) into a width x height 1-bit
// image. The font "굴림체" is drawn with NanumGothicCoding; sizes are points at 96 dots per inch.
QImage RenderLabelText(int width, int height, const QString &fontName, int fontSize, bool bold, const QString &text);
// The graphic data of a text: height rows of bytesPerRow bytes, two uppercase hex digits per byte, leftmost pixel in
// the high bit, 1 = black; an incomplete last group of 8 pixels is dropped and short rows are padded with "00".
QString TextToGraphicHex(int width, int height, const QString &fontName, int fontSize, bool bold, const QString &text,
                         int bytesPerRow);

// The large weight text: a number cut to 0.1 kg in "%5.1f"; a text that holds "/" or "Kg" as it is.
// False when the text is neither.
bool FormatLabelWeight(const QString &weight, QString *out);

struct LabelJob {
    bool ok = false;
    QString job;     // the job text, without the line end
    QString error1;  // why no job was built (two message lines)
    QString error2;
};

// Builds the job of one label. Refuses barcodes that are not the digits a label carries and a weight that is not
// a number.
LabelJob BuildLabelJob(const LabelValues &values, const IPMInfo &layout, const LabelStation &station);

// Builds the job from LabelInfo and the station settings and writes it to the port of [LPT] USE (nothing is
// written on work line "1"). A refused job or a port that cannot be written is shown to the operator; the result
// is then false.
bool PrintLabel(const QString &Barcode, const QString &PartName, const QString &ItemName, const QString &Weight,
                const QString &WeightSmall, const QString &Origin, const QString &MakeDate, const QString &IceName,
                const QString &ClassCd, const QString &Barcode2, const QString &LabelNo, const QString &DaeGubun,
                const QString &Gubun, const TraceNameList &TraceNames, int Copies);
bool PrintLabel(const LabelValues &values);
