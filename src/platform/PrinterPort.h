#pragma once
// The label printer port. A port name "LPT1" ... "LPT9" (any case, an optional trailing colon) maps to the USB
// printer device /dev/usb/lp0 ... /dev/usb/lp8; any other text is a path used as it is (a station whose printer
// sits elsewhere, /dev/lp0 for example, names that path).
#include <QByteArray>
#include <QString>

namespace PrinterPort {
QString devicePath(const QString &port);

// Opens the port's file for writing (created or truncated), writes the data and closes it. A port that does not
// take the whole job within timeoutMs fails. On failure *error holds the system's reason.
bool write(const QString &port, const QByteArray &data, QString *error = nullptr, int timeoutMs = 5000);
}
