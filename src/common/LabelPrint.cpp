/*
 * Turns one label's values into a ZPL job and sends it to the label printer port. BuildLabelJob
 * first checks the barcodes, the weight and every layout number. It then writes the barcode fields
 * and renders each text line to a one-bit bitmap, which is downloaded as a graphic and placed at
 * its position. PrintLabel refuses while LabelConfigError is set and shows any refusal from
 * BuildLabelJob. It sends nothing when WorkLine is "1" and otherwise writes the job to the port.
 * LabelStation copies the station-wide globals once, so a job is built from one snapshot of them.
 */
#include "common/LabelPrint.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/Weight.h"
#include "platform/PrinterPort.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

namespace {
const QString kImported = QStringLiteral("수입육");
const QString kNoClass = QStringLiteral("000000000000");
const QString kGulim = QStringLiteral("굴림체");

// An empty string counts as not all digits, so an empty barcode is refused.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Gives a position as the "X,Y" text that ^FO takes, with optional offsets: {100,200} with ox 5
// gives "105,200".
QString at(TLabelPos p, int ox = 0, int oy = 0)
{
    return QString::number(p.X + ox) + QLatin1Char(',') + QString::number(p.Y + oy);
}

// One text line to render: the box that sets its bitmap width, its font size, its final position
// with the shift already added, and whether it prints at double magnification.
struct Text {
    QString text;
    LabelBox box;
    int size;
    TLabelPos pos;
    bool doubled = false;
};

// Adds the overall shift [전체이동] and any local offset; every term has been bounded by
// layoutOutOfRange before this is called.
TLabelPos shifted(TLabelPos p, const IPMInfo &l, int ox = 0, int oy = 0)
{
    return {p.X + l.TotalMove.X + ox, p.Y + l.TotalMove.Y + oy};
}

// The layout's numbers within what the printer takes, so that no sum of them can wrap: the first one outside,
// naming its key and range.
QString layoutOutOfRange(const IPMInfo &l, const LabelStation &st)
{
    // An empty string means the value is inside min..max. Otherwise the text names the key, the
    // value and the range, as in "CONFIG.INI [제품명] X=40000: 0..32000".
    auto outside = [](qint64 v, int min, int max, const QString &key) {
        return v < min || v > max ? QStringLiteral("%1=%2: %3..%4").arg(key).arg(v).arg(min).arg(max) : QString();
    };
    int count = 0;
    const LabelPosKey *keys = EditableLabelPositions(&count);
    for (int i = 0; i < count; ++i) {
        const TLabelPos p = l.*keys[i].pos;
        // These are the bounds LoadLabelConfig uses, so a layout edited in memory after loading is
        // held to them too.
        const int min = keys[i].pos == &IPMInfo::TotalMove ? -LabelMaxDots : 0;
        const QString s = QStringLiteral("CONFIG.INI [%1] ").arg(QString::fromUtf8(keys[i].section));
        for (const QString &e : {outside(p.X, min, LabelMaxDots, s + QLatin1Char('X')),
                                 outside(p.Y, min, LabelMaxDots, s + QLatin1Char('Y'))})
            if (!e.isEmpty())
                return e;
    }
    const QString w = QStringLiteral("CONFIG.INI [중량이동거리] ");
    for (const QString &e : {outside(l.WeightShift, -LabelMaxDots, LabelMaxDots, w + QLatin1Char('L')),
                             outside(l.LSize, -LabelMaxDots, LabelMaxDots, w + QStringLiteral("LSIZE")),
                             outside(l.FSize, 1, LabelMaxFontSize, w + QStringLiteral("FSIZE")),
                             outside(st.LabelGapX, 0, LabelMaxDots, QStringLiteral("Kalvor.ini [Label] 간격X")),
                             outside(st.LabelGapY, 0, LabelMaxDots, QStringLiteral("Kalvor.ini [Label] 간격Y"))})
        if (!e.isEmpty())
            return e;
    return QString();
}

bool onLabel(TLabelPos p) { return p.X >= 0 && p.X <= LabelMaxDots && p.Y >= 0 && p.Y <= LabelMaxDots; }

// Picks the product-name line. Imported meat is named from its part; for Gubun "1", DaeGubun and
// the item name choose among the 든솔 lines. For example, Gubun "2" with part 등심 gives "등심고기".
QString productNameLine(const LabelValues &v)
{
    if (v.Origin == kImported)
        return v.PartName == QStringLiteral("수입육-牛") ? QStringLiteral("수입쇠고기") : QStringLiteral("든솔") + v.PartName;
    const QString gogi = QStringLiteral("고기");
    if (v.Gubun != QLatin1String("1") || v.PartName == QStringLiteral("육우"))
        return v.PartName + gogi;
    // An empty DaeGubun falls through to the by-product lines, as 4 and 5 do.
    if (v.DaeGubun != QLatin1String("4") && v.DaeGubun != QLatin1String("5") && !v.DaeGubun.isEmpty())
        return QStringLiteral("든솔안심") + v.PartName;
    if (v.ItemName.contains(QStringLiteral("알꼬리")))
        return v.PartName + QStringLiteral("고기부산물");
    return QStringLiteral("든솔온결한우부산물");
}
}

LabelStation LabelStation::current()
{
    LabelStation s;
    s.LabelFont = ::LabelFont;
    s.LabelExtra = ::LabelExtra;
    s.LabelGapX = ::LabelGapX;
    s.LabelGapY = ::LabelGapY;
    s.IndivBarcode = ::IndivBarcode;
    s.BizNo = ::BizNo;
    s.WorkLine = ::WorkLine;
    return s;
}

QString SafeLabelFont(const QString &font)
{
    // Only an 8.3-style name of letters, digits and underscores reaches the ^CW command; anything
    // else, including a path, falls back to AAAAA.FNT.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,8}\\.[A-Za-z0-9]{1,3}$"));
    return plain.match(font).hasMatch() ? font : QStringLiteral("AAAAA.FNT");
}

// Bitmap width in dots for each box; the trailing return covers a value outside the enum.
int LabelBoxWidth(LabelBox box)
{
    switch (box) {
    case LabelBox::Short: return 300;
    case LabelBox::Wide: return 500;
    case LabelBox::Name: return 340;
    }
    return 300;
}

// Bytes per bitmap row. For Short, the 300-dot image gives 300/8 = 37 full bytes (dots 0..295),
// and 3 bytes of 00 pad each row to 40.
int LabelBoxBytesPerRow(LabelBox box)
{
    switch (box) {
    case LabelBox::Short: return 40;
    case LabelBox::Wide: return 70;
    case LabelBox::Name: return 50;
    }
    return 40;
}

QImage RenderLabelText(int width, int height, const QString &fontName, int fontSize, bool bold, const QString &text)
{
    // Index 0 is white and 1 is black, so filling with 0 starts the image blank.
    QImage img(width, height, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    // Points become pixels at 96 per inch: size 20 gives qRound(26.67) = 27 pixels.
    const int px = qRound(fontSize * 96.0 / 72.0);
    if (text.isEmpty() || px <= 0)
        return img;
    // 굴림체 or an empty name is drawn with NanumGothicCoding; any other name goes to QFont as it is.
    QFont f(fontName == kGulim || fontName.isEmpty() ? QStringLiteral("NanumGothicCoding") : fontName);
    f.setPixelSize(px);
    f.setBold(bold);
    // Antialiasing is off, so each glyph edge falls on a whole dot of the one-bit image.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Qt::black);
    p.setFont(f);
    // The baseline sits at the font's ascent, so the text's top starts at row 0; text larger than
    // the image is clipped.
    p.drawText(QPointF(0, QFontMetrics(f).ascent()), text);
    p.end();
    return img;
}

QString TextToGraphicHex(int width, int height, const QString &fontName, int fontSize, bool bold, const QString &text,
                         int bytesPerRow)
{
    const QImage img = RenderLabelText(width, height, fontName, fontSize, bold, text);
    const QList<QRgb> table = img.colorTable();
    // Black is judged by each colour's grey level in the table, not by its index.
    const bool oneIsBlack = table.size() > 1 && qGray(table[1]) < 128;
    const bool zeroIsBlack = !table.isEmpty() && qGray(table[0]) < 128;
    static const char hex[] = "0123456789ABCDEF";
    const int fullBytes = qMin(width / 8, bytesPerRow);
    QByteArray out;
    out.reserve(2 * bytesPerRow * height);
    for (int y = 0; y < height; ++y) {
        const uchar *line = img.constScanLine(y);
        for (int b = 0; b < fullBytes; ++b) {
            uchar v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // Format_Mono keeps the leftmost pixel in a byte's top bit: x 9 is byte 1, bit 6.
                const int index = (line[x >> 3] >> (7 - (x & 7))) & 1;
                const bool black = index ? oneIsBlack : zeroIsBlack;
                // The output keeps that order as two hex digits per byte: dots 0 and 7 black give
                // 0x81, written "81".
                if (black)
                    v |= uchar(0x80 >> bit);
            }
            out.append(hex[v >> 4]);
            out.append(hex[v & 0xF]);
        }
        // Rows are padded with 00 (white) to bytesPerRow, so the data is always 2 × bytesPerRow ×
        // height characters.
        for (int b = fullBytes; b < bytesPerRow; ++b)
            out.append("00");
    }
    return QString::fromLatin1(out);
}

bool FormatLabelWeight(const QString &weight, QString *out)
{
    // Text already holding "/" or "Kg" is printed exactly as given, with no parsing.
    if (weight.contains(QLatin1Char('/')) || weight.contains(QStringLiteral("Kg"))) {
        *out = weight;
        return true;
    }
    // Digits past the gram are dropped, never rounded up ("12.3996" prints 12.3).
    const std::optional<Weight> w = Weight::parseTaken(weight);
    // A weight that does not parse is refused. One that parses is cut to 0.1 kg and
    // right-justified to five characters, so 3.25 gives "  3.2".
    if (!w)
        return false;
    *out = w->cutTo100g().toString(1).rightJustified(5, QLatin1Char(' '));
    return true;
}

LabelJob BuildLabelJob(const LabelValues &v, const IPMInfo &l, const LabelStation &st)
{
    LabelJob r;
    const QString notPrinted = QStringLiteral("라벨을 인쇄하지 않았습니다.");
    // Only 13- or 24-digit barcodes pass; every refusal returns with ok false and both error lines
    // set.
    if (!allDigits(v.Barcode) || (v.Barcode.size() != 24 && v.Barcode.size() != 13)) {
        r.error1 = QStringLiteral("바코드가 올바르지 않습니다.");
        r.error2 = notPrinted;
        return r;
    }
    // ClassCd equal to kNoClass or blank means no 식별번호 line and no trace barcode.
    const bool hasClass = v.ClassCd != kNoClass && !v.ClassCd.trimmed().isEmpty();
    const bool traceBarcode = v.Gubun == QLatin1String("1") && hasClass && st.IndivBarcode == QLatin1String("YES")
                              && !v.Barcode2.isEmpty();
    if (traceBarcode && !allDigits(v.Barcode2)) {
        r.error1 = QStringLiteral("개체바코드가 숫자가 아닙니다.");
        r.error2 = notPrinted;
        return r;
    }
    QString weight;
    if (!FormatLabelWeight(v.Weight, &weight)) {
        r.error1 = QStringLiteral("중량이 숫자가 아닙니다.");
        r.error2 = notPrinted;
        return r;
    }

    const QString outOfRange = QStringLiteral("라벨 위치가 프린터의 범위를 벗어났습니다.");
    if (const QString e = layoutOutOfRange(l, st); !e.isEmpty()) {
        r.error1 = outOfRange;
        r.error2 = e + QLatin1Char(' ') + notPrinted;
        return r;
    }
    // Each position the label prints, with the overall shift added, lies on what the printer takes.
    int keyCount = 0;
    const LabelPosKey *keys = EditableLabelPositions(&keyCount);
    for (int i = 0; i < keyCount; ++i) {
        const TLabelPos IPMInfo::*pos = keys[i].pos;
        // Positions this label does not print are skipped, so a bad 개체바코드 position does not block
        // a label without a trace barcode; BizNo is never printed here.
        const bool printed = pos != &IPMInfo::TotalMove && pos != &IPMInfo::BizNo
                             && (pos != &IPMInfo::TraceBarcode || traceBarcode)
                             && (pos != &IPMInfo::IdentNo || hasClass)
                             && (pos != &IPMInfo::TraceNames || st.LabelExtra == QLatin1String("YES"));
        const TLabelPos p = shifted(l.*pos, l);
        if (printed && !onLabel(p)) {
            r.error1 = outOfRange;
            r.error2 = QStringLiteral("CONFIG.INI [%1] + [전체이동] = %2,%3: 0..%4 ")
                           .arg(QString::fromUtf8(keys[i].section))
                           .arg(p.X)
                           .arg(p.Y)
                           .arg(LabelMaxDots)
                       + notPrinted;
            return r;
        }
    }

    // The station's font name passes through SafeLabelFont before it enters the job.
    QString job = QStringLiteral("^XA^LH0,0^PR5^MD5^MM1,Y^MNY^EF^EG") + QStringLiteral("^SEE:UHANGUL.DAT^FS")
                  + QStringLiteral("^CWQ,E:") + SafeLabelFont(st.LabelFont) + QStringLiteral("^FS");

    const QString side = at(shifted(l.BarcodeSide, l)), top = at(shifted(l.BarcodeTop, l));
    // Use2of5 "NO" prints both barcodes as Code 128, and any other value as Interleaved 2 of 5;
    // the side copy is rotated and the top one is upright.
    if (l.Use2of5 == QLatin1String("NO")) {
        job += QStringLiteral("^FO") + side + QStringLiteral("^BY2,2,100^BCR,50,Y,N,N^FD") + v.Barcode + QStringLiteral("^FS");
        job += QStringLiteral("^FO") + top + QStringLiteral("^BY2,2,100^BCN,50,Y,N,N^FD") + v.Barcode + QStringLiteral("^FS");
    } else {
        job += QStringLiteral("^FO") + side + QStringLiteral("^BY2,3,100^B2B,50,Y,N,N^FD") + v.Barcode + QStringLiteral("^FS");
        job += QStringLiteral("^FO") + top + QStringLiteral("^BY2,3,100^B2N,50,Y,N,N^FD") + v.Barcode + QStringLiteral("^FS");
    }
    if (traceBarcode)
        job += QStringLiteral("^FO") + at(shifted(l.TraceBarcode, l)) + QStringLiteral("^BY2,3,50^B2N,50,Y,N,N^FD")
               + v.Barcode2 + QStringLiteral("^FS");
    job += QStringLiteral("^CI14");

    const bool imported = v.Origin == kImported;
    // traceLast is capped at the list's last slot, so a larger last never reads past names;
    // imported meat gets -1 and prints no slaughterhouse names.
    int traceLast = imported ? -1 : qMin(v.TraceNames.last, TraceNameList::Size - 1);

    QList<Text> texts;
    texts << Text{v.LabelNo, LabelBox::Short, 20, shifted(l.LabelNo, l)};
    texts << Text{productNameLine(v), LabelBox::Wide, 25, shifted(l.ProductName, l)};
    if (imported) {
        QString item = v.ItemName;
        // The item name is cut before the first of (NZ) or (AU) found, tried in that order, so
        // "목심(AU)호주" prints "목심".
        for (const QString cut : {QStringLiteral("(NZ)"), QStringLiteral("(AU)")}) {
            const qsizetype i = item.indexOf(cut);
            if (i >= 0) {
                item = item.left(i);
                break;
            }
        }
        texts << Text{item, LabelBox::Wide, 25, shifted(l.PartGrade, l)};
    } else {
        // 별도표시 as the only trace name switches the grade lines to their 100% forms; when an item
        // name holds both, 중등육 wins over 보통육.
        const bool marked = v.TraceNames.last == 0 && v.TraceNames.names[0] == QStringLiteral("별도표시");
        const bool mid = v.ItemName.contains(QStringLiteral("중등육"));
        const bool plain = !mid && v.ItemName.contains(QStringLiteral("보통육"));
        if (!marked && mid) {
            texts << Text{QStringLiteral("한우중등육"), LabelBox::Wide, 25, shifted(l.PartGrade, l, 50, 0)};
            texts << Text{QStringLiteral("(목심,앞다리,우둔,설도)"), LabelBox::Wide, 16, shifted(l.PartGrade, l, 0, 33)};
        } else if (!marked && plain) {
            texts << Text{QStringLiteral("한우보통육(양지,사태)"), LabelBox::Wide, 25, shifted(l.PartGrade, l)};
        } else if (marked && mid) {
            texts << Text{QStringLiteral("한우중등육 100%"), LabelBox::Wide, 25, shifted(l.PartGrade, l, 25, 0)};
            texts << Text{QStringLiteral("(구이, 불고기용 등)"), LabelBox::Wide, 16, shifted(l.PartGrade, l, 0, 33)};
        } else if (marked && plain) {
            texts << Text{QStringLiteral("한우보통육 100%"), LabelBox::Wide, 25, shifted(l.PartGrade, l)};
            texts << Text{QStringLiteral("(국거리용 등)"), LabelBox::Wide, 16, shifted(l.PartGrade, l, 20, 33)};
        } else {
            texts << Text{v.ItemName, LabelBox::Wide, 25, shifted(l.PartGrade, l)};
        }
    }
    // The small weight uses font size FSize, LSize dots below the net-weight position; the large
    // weight sits WeightShift dots to its right at double magnification.
    texts << Text{v.WeightSmall, LabelBox::Short, l.FSize, shifted(l.NetWeight, l, 0, l.LSize)};
    texts << Text{weight, LabelBox::Short, 18, shifted(l.NetWeight, l, l.WeightShift, 0), true};
    // "YYYYMMDD" becomes "YYYY/MM/DD"; a shorter string gives shorter parts rather than a refusal.
    const QString date = v.MakeDate.mid(0, 4) + QLatin1Char('/') + v.MakeDate.mid(4, 2) + QLatin1Char('/') + v.MakeDate.mid(6, 2);
    texts << Text{date, LabelBox::Short, 20, shifted(l.MakeDate, l)};
    texts << Text{v.IceName, LabelBox::Short, 18, shifted(l.Storage, l)};
    // Imported origin moves up 15 dots, and the country line goes 20 dots below the origin
    // position.
    texts << Text{v.Origin, LabelBox::Short, 18, shifted(l.Origin, l, 0, imported ? -15 : 0)};
    if (imported) {
        QString country;
        if (v.ItemName.contains(QStringLiteral(")뉴")))
            country = QStringLiteral("뉴질랜드");
        else if (v.ItemName.contains(QStringLiteral(")호")))
            country = QStringLiteral("호주");
        texts << Text{country, LabelBox::Short, 12, shifted(l.Origin, l, 0, 20)};
    }
    if (hasClass) {
        QString id = v.ClassCd;
        // A code holding LOT gets the station's business number after it.
        if (id.contains(QStringLiteral("LOT")))
            id += QLatin1Char(' ') + st.BizNo;
        texts << Text{id.trimmed(), LabelBox::Wide, 36, shifted(l.IdentNo, l)};
    }
    if (st.LabelExtra == QLatin1String("YES") && traceLast >= 0) {
        int ox = 0, oy = 0;
        // Names go two to a row. ox is 0 and then GapX; once it passes GapX it resets and oy steps
        // by GapY. With GapX 100 and GapY 30, names 0..3 land at (0,0), (100,0), (0,30) and
        // (100,30).
        for (int i = 0; i <= traceLast; ++i) {
            texts << Text{v.TraceNames.names[i], LabelBox::Name, 12, shifted(l.TraceNames, l, ox, oy)};
            ox += st.LabelGapX;
            if (ox > st.LabelGapX) {
                ox = 0;
                oy += st.LabelGapY;
            }
        }
    }

    // The offsets the label adds (weight line, slaughterhouse grid) keep it within the printer's field too.
    for (const Text &t : texts)
        if (t.pos.X > LabelMaxDots || t.pos.Y > LabelMaxDots) {
            r.error1 = outOfRange;
            r.error2 = QStringLiteral("^FO%1,%2: 0..%3 (CONFIG.INI [중량이동거리], Kalvor.ini [Label] 간격X/간격Y) ")
                           .arg(t.pos.X)
                           .arg(t.pos.Y)
                           .arg(LabelMaxDots)
                       + notPrinted;
            return r;
        }

    int number = 0;
    for (const Text &t : texts) {
        // Graphics are named 01, 02, … in text order. ~DG takes the name, the total byte count bpr
        // × LabelGraphicHeight, the bytes per row and then the hex data.
        const QString n = QStringLiteral("%1").arg(++number, 2, 10, QLatin1Char('0'));
        const int bpr = LabelBoxBytesPerRow(t.box);
        job += QStringLiteral("~DG") + n + QLatin1Char(',') + QString::number(bpr * LabelGraphicHeight) + QLatin1Char(',')
               + QString::number(bpr) + QLatin1Char(',')
               + TextToGraphicHex(LabelBoxWidth(t.box), LabelGraphicHeight, kGulim, t.size, true, t.text, bpr);
        // Doubled text is recalled at magnification 2 in both directions, and the rest at 1.
        job += QStringLiteral("^FO") + at(t.pos) + QStringLiteral("^XG") + n
               + (t.doubled ? QStringLiteral(",2,2^FS") : QStringLiteral(",1,1^FS"));
    }
    // ^PQ sets how many copies print, and Copies is written as given.
    job += QStringLiteral("^PQ") + QString::number(v.Copies) + QStringLiteral("^FS") + QStringLiteral("^XZ");
    r.ok = true;
    r.job = job;
    return r;
}

bool PrintLabel(const LabelValues &values)
{
    const LabelStation st = LabelStation::current();
    // Checked before building, so any refused CONFIG.INI number stops every label.
    if (!LabelConfigError.isEmpty()) {
        ShowMsg(QStringLiteral("라벨이 인쇄되지 않았습니다!"), Qt::red, LabelConfigError, Qt::black);
        return false;
    }
    const LabelJob job = BuildLabelJob(values, LabelInfo, st);
    if (!job.ok) {
        ShowMsg(job.error1, Qt::red, job.error2, Qt::black);
        return false;
    }
    // WorkLine "1" builds and checks the job but sends nothing, and answers true.
    if (st.WorkLine == QLatin1String("1"))
        return true;
    QString why;
    const QString port = LabelInfo.LptPort;
    // Every text is sent as hex graphics and the font name is filtered, so the job is ASCII and
    // the Latin-1 conversion loses nothing; a CR LF ends it.
    if (!PrinterPort::write(port, (job.job + QStringLiteral("\r\n")).toLatin1(), &why)) {
        ShowMsg(QStringLiteral("라벨이 인쇄되지 않았습니다!"), Qt::red,
                QStringLiteral("프린터 포트 %1 (%2): %3").arg(port, PrinterPort::devicePath(port), why), Qt::black);
        return false;
    }
    return true;
}

bool PrintLabel(const QString &Barcode, const QString &PartName, const QString &ItemName, const QString &Weight,
                const QString &WeightSmall, const QString &Origin, const QString &MakeDate, const QString &IceName,
                const QString &ClassCd, const QString &Barcode2, const QString &LabelNo, const QString &DaeGubun,
                const QString &Gubun, const TraceNameList &TraceNames, int Copies)
{
    // Packs the positional arguments into LabelValues for the struct overload.
    LabelValues v;
    v.Barcode = Barcode;
    v.PartName = PartName;
    v.ItemName = ItemName;
    v.Weight = Weight;
    v.WeightSmall = WeightSmall;
    v.Origin = Origin;
    v.MakeDate = MakeDate;
    v.IceName = IceName;
    v.ClassCd = ClassCd;
    v.Barcode2 = Barcode2;
    v.LabelNo = LabelNo;
    v.DaeGubun = DaeGubun;
    v.Gubun = Gubun;
    v.TraceNames = TraceNames;
    v.Copies = Copies;
    return PrintLabel(v);
}
