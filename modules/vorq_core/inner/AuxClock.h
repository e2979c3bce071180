#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>

class SerialQueue;

// The clock and the one-shot timers of the core's auxiliary services (settings,
// upgrade, tracking, performance) and of the plug-in module. The process-wide default
// is the corrected clock, the tick count and the queues' own timers; tests put a
// clock they move and timers they fire.
struct VORQ_CORE_EXPORT AuxClock
{
    using TimerCallback = std::function<void(u64 timerId)>;

    std::function<u64()> now;      // corrected milliseconds since the epoch
    std::function<u64()> localNow; // the local wall clock
    std::function<u64()> tick;     // milliseconds of the monotonic tick count
    // A one-shot timer whose callback runs on the queue; 0 when none was made.
    std::function<u64(const std::shared_ptr<SerialQueue>& queue, u64 ms, TimerCallback callback)> startTimer;
    std::function<void(const std::shared_ptr<SerialQueue>& queue, u64 timerId)> stopTimer;

    static AuxClock standard();
    static AuxClock current();
    static void set(AuxClock clock);

    static u64 timestamp();
    static u64 localTimestamp();
    static u64 tickCount();
    static u64 start(const std::shared_ptr<SerialQueue>& queue, u64 ms, TimerCallback callback);
    static void stop(const std::shared_ptr<SerialQueue>& queue, u64 timerId);
};
