/*
 * Gives the local time plus a shared atomic offset in seconds that setOffset sets.
 */
#include "platform/StationClock.h"

#include <atomic>

namespace {
std::atomic<qint64> g_offset{0};
}

QDateTime StationClock::now() { return QDateTime::currentDateTime().addSecs(g_offset); }

void StationClock::setOffset(qint64 seconds) { g_offset = seconds; }
