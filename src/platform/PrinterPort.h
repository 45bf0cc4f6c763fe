#pragma once
// The label printer port. A port name "LPT1" ... "LPT9" (any case, an optional trailing colon) maps to the USB
// printer device /dev/usb/lp0 ... /dev/usb/lp8; any other text is a path used as it is (a station whose printer
// sits elsewhere, /dev/lp0 for example, names that path). Only a printer can be a port: a character device, a FIFO,
// or a regular file whose name ends in ".zpl" and that has no other name (a spool folder, tests); any other path,
// a symbolic or a hard link included, is refused and left untouched, and so is the program's database file or one of
// its journals, whatever its name. Reasons start with a Korean line.
#include <QByteArray>
#include <QString>

namespace PrinterPort {
QString devicePath(const QString &port);

// Whether a port may be written to; *why says what it is when not.
bool acceptable(const QString &port, QString *why = nullptr);

// Opens the port for writing (a ".zpl" file is created or emptied), writes the data and closes it. A port that
// is no printer, or does not take the whole job within timeoutMs, fails. On failure *error holds the reason.
bool write(const QString &port, const QByteArray &data, QString *error = nullptr, int timeoutMs = 5000);
}
