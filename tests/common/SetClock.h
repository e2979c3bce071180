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

} // namespace testsupport
