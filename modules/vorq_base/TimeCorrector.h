#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>

// The server's time, derived from one reference pair (server time, tick count) that
// the login module calibrates; before that, the local clock. It is the program's one
// clock: every "now" a window shows or a sweep compares with is read here, and the
// system clock under it can be set, so that a test shows the same day on any day.
class VORQ_BASE_EXPORT TimeCorrector
{
public:
    static u64 currentTimestamp();
    // Milliseconds of a 64-bit monotonic clock: the system's stopwatch.
    static u64 tickCount();
    // The local clock in whole seconds, times 1000.
    static u64 localTimestamp();
    // The system clock in milliseconds since the epoch, as this process reads it.
    static u64 systemTime();
    // Sets the system clock as this process reads it to `milliseconds` (it runs on from
    // there); the server's time moves with it, keeping its offset. 0 puts the system's
    // own clock back.
    static void setSystemTime(u64 milliseconds);
    static void calibrateTimestamp(u64 serverTime);
    static void startSyncServerTime();
    static void didServerTime(u64 serverTime);
    static std::string timeFormatString();
};
