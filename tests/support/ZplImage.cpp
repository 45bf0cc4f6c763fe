/*
 * Turns a label job text into downloaded graphics, placements and barcodes, and paints that result
 * back into an image. parse checks a fixed header, then matches commands one after another, each
 * at exactly the current offset. Barcodes come first; after ^CI14 only graphic downloads,
 * placements and the closing ^PQ are accepted. Graphics are decoded while parsing, and render
 * finds each one by the name a placement gives. render draws the barcodes first and then stamps
 * the dark pixels of each placed graphic.
 */
#include "ZplImage.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>

namespace Zpl {

QImage decodeGraphic(const QString &hex, int bytesPerRow, int rows)
{
    // The text must hold exactly two hex characters per byte: 3 bytes per row and 2 rows need 12
    // characters. Any other length, or a non-positive size, gives a null image.
    if (bytesPerRow <= 0 || rows <= 0 || hex.size() != 2 * bytesPerRow * rows)
        return {};
    QImage img(bytesPerRow * 8, rows, QImage::Format_Mono);
    // Index 0 is white and index 1 is black, so a set bit is ink; Format_Mono puts each byte's
    // high bit leftmost.
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < rows; ++y) {
        uchar *line = img.scanLine(y);
        for (int b = 0; b < bytesPerRow; ++b) {
            bool ok = false;
            // Byte b of row y starts at character 2*(y*bytesPerRow+b); with 3 bytes per row, y=1
            // and b=2 read characters 10 and 11.
            const int v = hex.mid(2 * (y * bytesPerRow + b), 2).toInt(&ok, 16);
            if (!ok)
                return {};
            line[b] = uchar(v);
        }
    }
    return img;
}

int inkPixels(const QImage &mono)
{
    int n = 0;
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            if (qGray(mono.pixel(x, y)) < 128)
                ++n;
    return n;
}

Job parse(const QString &text)
{
    Job job;
    static const QRegularExpression dg(QStringLiteral("~DG(\\d\\d),(\\d+),(\\d+),([0-9A-F]*)"));
    static const QRegularExpression xg(QStringLiteral("\\^FO(-?\\d+),(-?\\d+)\\^XG(\\d\\d),(\\d),\\d\\^FS"));
    static const QRegularExpression bc(
        QStringLiteral("\\^FO(-?\\d+),(-?\\d+)\\^BY([0-9,]+)\\^(BCR|BCN|B2B|B2N),50,Y,N,N\\^FD([^\\^~]*)\\^FS"));
    static const QRegularExpression pq(QStringLiteral("\\^PQ(-?\\d+)\\^FS\\^XZ$"));
    const QString head = QStringLiteral("^XA^LH0,0^PR5^MD5^MM1,Y^MNY^EF^EG^SEE:UHANGUL.DAT^FS^CWQ,E:");
    if (!text.startsWith(head)) {
        job.error = QStringLiteral("header");
        return job;
    }
    qsizetype pos = text.indexOf(QStringLiteral("^FS"), head.size()) + 3;
    job.header = text.left(pos);
    // Once ^CI14 is seen, barcodes are no longer accepted and only graphics, placements and ^PQ
    // are.
    bool ci = false;
    while (pos < text.size()) {
        const QStringView rest = QStringView(text).mid(pos);
        QRegularExpressionMatch m;
        // Anchoring at pos means each command must start right where the previous one ended; any
        // gap falls through to the error branch.
        if (!ci && (m = bc.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)).hasMatch()) {
            job.barcodes << Barcode{m.captured(4), m.captured(3), m.captured(1).toInt(), m.captured(2).toInt(), m.captured(5)};
        } else if (!ci && rest.startsWith(QLatin1String("^CI14"))) {
            ci = true;
            pos += 5;
            continue;
        } else if (ci && (m = dg.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)).hasMatch()) {
            Graphic g;
            g.totalBytes = m.captured(2).toInt();
            g.bytesPerRow = m.captured(3).toInt();
            g.hex = m.captured(4);
            // Rows are totalBytes / bytesPerRow: 120 bytes at 4 per row gives 30 rows and needs
            // 240 hex characters. A zero bytesPerRow gives 0 rows and so a null image.
            g.image = decodeGraphic(g.hex, g.bytesPerRow, g.bytesPerRow ? g.totalBytes / g.bytesPerRow : 0);
            // A repeated name replaces the earlier graphic.
            job.graphics.insert(m.captured(1), g);
        } else if (ci && (m = xg.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)).hasMatch()) {
            job.placements << Placement{m.captured(3), m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4).toInt()};
        } else if (ci && (m = pq.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)).hasMatch()) {
            job.copies = m.captured(1).toInt();
            job.ok = true;
            return job;
        } else {
            job.error = QStringLiteral("unexpected at %1: %2").arg(pos).arg(rest.left(40).toString());
            return job;
        }
        pos += m.capturedLength(0);
    }
    // The text ran out without reaching the closing ^PQ.
    job.error = QStringLiteral("no end");
    return job;
}

namespace {
// Interleaved 2 of 5: narrow 2 dots, wide 6 dots (the ^BY2,3 ratio).
void drawI2of5(QPainter &p, QString data, int x, int y, int h, bool turned)
{
    static const char *const pat[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    // Digits are encoded in pairs, so an odd count gets a leading zero; the printed text shows the
    // padded value.
    if (data.size() % 2)
        data.prepend(QLatin1Char('0'));
    QList<std::pair<int, bool>> runs;  // width, bar
    // Start pattern: four narrow runs, alternating bar and space.
    for (int i = 0; i < 4; ++i)
        runs << std::pair{2, i % 2 == 0};
    for (int i = 0; i + 1 < data.size(); i += 2) {
        const char *a = pat[data[i].digitValue()], *b = pat[data[i + 1].digitValue()];
        for (int k = 0; k < 5; ++k) {
            // The first digit of a pair sets the bar widths and the second sets the space widths.
            // Each digit has two wide runs, so a pair spans 2*(2*6+3*2) = 36 dots.
            runs << std::pair{a[k] == 'W' ? 6 : 2, true};
            runs << std::pair{b[k] == 'W' ? 6 : 2, false};
        }
    }
    // Stop pattern: a wide bar, a narrow space, then a narrow bar.
    runs << std::pair{6, true} << std::pair{2, false} << std::pair{2, true};
    int off = 0;
    for (auto [w, bar] : runs) {
        if (bar) {
            if (turned)
                p.fillRect(x, y + off, h, w, Qt::black);
            else
                p.fillRect(x + off, y, w, h, Qt::black);
        }
        off += w;
    }
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(18);
    p.setFont(f);
    if (turned) {
        p.save();
        // The text is drawn right of the bars, reading upward from their bottom end.
        p.translate(x + h + 20, y + off);
        p.rotate(-90);
        p.drawText(0, 0, data);
        p.restore();
    } else {
        p.drawText(x, y + h + 20, data);
    }
}

void drawCode128Box(QPainter &p, const QString &data, int x, int y, int h, bool turned)
{
    // Four characters give 11*7*2+4 = 158 dots.
    const int len = 11 * (data.size() + 3) * 2 + 4;  // subset B: 11 modules a character, 2 dots a module
    QRect r = turned ? QRect(x, y, h, len) : QRect(x, y, len, h);
    // The stripes, a 2-dot bar every 6 dots, do not encode the data; the data appears only as
    // text.
    for (int i = 0; i < len; i += 6) {
        if (turned)
            p.fillRect(x, y + i, h, 2, Qt::black);
        else
            p.fillRect(x + i, y, 2, h, Qt::black);
    }
    p.drawRect(r);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(18);
    p.setFont(f);
    if (turned) {
        p.save();
        p.translate(x + h + 20, y + len);
        p.rotate(-90);
        p.drawText(0, 0, data);
        p.restore();
    } else {
        p.drawText(x, y + h + 20, data);
    }
}
}

QImage render(const Job &job, QSize labelDots)
{
    QImage img(labelDots, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    for (const Barcode &b : job.barcodes) {
        const int h = 50;  // the bar height of the command itself (^BY's height is only its default)
        // BCR and B2B are drawn turned, with bars running down the label; BCN and B2N are drawn
        // upright.
        const bool turned = b.command.endsWith(QLatin1Char('R')) || b.command.endsWith(QLatin1Char('B'));
        if (b.command.startsWith(QLatin1String("B2")))
            drawI2of5(p, b.data, b.x, b.y, h, turned);
        else
            drawCode128Box(p, b.data, b.x, b.y, h, turned);
    }
    for (const Placement &pl : job.placements) {
        // An unknown name yields a default Graphic with a null image, so that placement is
        // skipped.
        const Graphic g = job.graphics.value(pl.name);
        if (g.image.isNull())
            continue;
        const QImage scaled = g.image.convertToFormat(QImage::Format_ARGB32).scaled(
            g.image.width() * pl.mag, g.image.height() * pl.mag);
        QImage ink = scaled;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                ink.setPixel(x, y, qGray(scaled.pixel(x, y)) < 128 ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
        p.drawImage(pl.x, pl.y, ink);
    }
    p.end();
    return img;
}
}
