#pragma once
// Reads a label job back: its downloaded graphics as images, their placements and the barcodes, and draws the
// whole label into an image (barcodes as Interleaved 2 of 5 bars or, for Code 128, a striped box with its data).
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

namespace Zpl {
struct Graphic {
    int totalBytes = 0;
    int bytesPerRow = 0;
    QString hex;
    QImage image;  // Format_Mono, bytesPerRow * 8 wide, index 1 black
};
struct Placement {
    QString name;
    int x = 0, y = 0, mag = 1;
};
struct Barcode {
    QString command;  // "BCR", "BCN", "B2B", "B2N"
    QString by;       // the ^BY values
    int x = 0, y = 0;
    QString data;
};
struct Job {
    bool ok = false;
    QString error;
    QString header;  // everything before the first barcode
    QMap<QString, Graphic> graphics;
    QList<Placement> placements;  // in job order
    QList<Barcode> barcodes;
    int copies = 0;
};

Job parse(const QString &job);
// Hex rows into a 1-bit image; a malformed text gives a null image.
QImage decodeGraphic(const QString &hex, int bytesPerRow, int rows);
int inkPixels(const QImage &mono);
QImage render(const Job &job, QSize labelDots = QSize(840, 640));
}
