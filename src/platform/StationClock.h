#pragma once
// The station PC's own clock as the program reads it. It may be wrong by days: a time compared across stations
// comes from the database server's clock instead; this one serves what the station alone reads back.
#include <QDateTime>

namespace StationClock {
// The local date and time of this PC (with the test offset).
QDateTime now();
// Test seam: the PC's clock runs `seconds` ahead (negative: behind) of the true time. 0: as it is.
void setOffset(qint64 seconds);
}
