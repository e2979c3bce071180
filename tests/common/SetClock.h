#pragma once

#include "vorq_base/TimeCorrector.h"

namespace testsupport {

// The program's clock set to a day for a scope; the system's own runs again after it.
class SetClock
{
public:
    explicit SetClock(u64 milliseconds) { TimeCorrector::setSystemTime(milliseconds); }
    ~SetClock() { TimeCorrector::setSystemTime(0); }
    SetClock(const SetClock&) = delete;
    SetClock& operator=(const SetClock&) = delete;
};

// The server's time taken back to the local clock, with no request timed, when the scope
// starts and when it ends: a case that times or calibrates the server's time finds the
// process as a fresh one would be and leaves it so for the next.
class LocalServerTime
{
public:
    LocalServerTime() { reset(); }
    ~LocalServerTime() { reset(); }
    LocalServerTime(const LocalServerTime&) = delete;
    LocalServerTime& operator=(const LocalServerTime&) = delete;

private:
    static void reset()
    {
        TimeCorrector::didServerTime(TimeCorrector::localTimestamp()); // ends a timed request
        TimeCorrector::calibrateTimestamp(0);
    }
};

} // namespace testsupport
