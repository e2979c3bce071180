#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>

// The server's time, derived from one reference pair (server time, tick count) that
// the login module calibrates; before that, the local clock.
class VORQ_BASE_EXPORT TimeCorrector
{
public:
    static u64 currentTimestamp();
    // Milliseconds of a 64-bit monotonic clock: the system's stopwatch.
    static u64 tickCount();
    // The local clock in whole seconds, times 1000.
    static u64 localTimestamp();
    static void calibrateTimestamp(u64 serverTime);
    static void startSyncServerTime();
    static void didServerTime(u64 serverTime);
    static std::string timeFormatString();
};
