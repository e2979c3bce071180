/*
 * Routes time reads and timer calls through one replaceable set of functions kept behind a mutex.
 * The static helpers copy that set through current() and call it after the lock is released, so a
 * slow function or one that reads the clock again cannot block on it. set() swaps the whole set at
 * once, and a call already under way finishes on its copy.
 */
#include "AuxClock.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <mutex>

namespace {

std::mutex& clockMutex()
{
    static std::mutex mutex;
    return mutex;
}

AuxClock& installed()
{
    static AuxClock clock = AuxClock::standard();
    return clock;
}

} // namespace

AuxClock AuxClock::standard()
{
    AuxClock clock;
    clock.now = [] { return TimeCorrector::currentTimestamp(); };
    clock.localNow = [] { return TimeCorrector::localTimestamp(); };
    clock.tick = [] { return TimeCorrector::tickCount(); };
    clock.startTimer = [](const std::shared_ptr<SerialQueue>& queue, u64 ms, TimerCallback callback) -> u64 {
        return queue ? queue->startTimer(ms, std::move(callback)) : 0;
    };
    clock.stopTimer = [](const std::shared_ptr<SerialQueue>& queue, u64 timerId) {
        if (queue)
            queue->stopTimer(timerId);
    };
    return clock;
}

AuxClock AuxClock::current()
{
    std::lock_guard<std::mutex> lock(clockMutex());
    return installed();
}

void AuxClock::set(AuxClock clock)
{
    // Gaps are filled from the standard functions, not from those installed before, so
    // set(AuxClock()) restores the defaults and the helpers never call an empty function.
    const AuxClock fallback = standard();
    if (!clock.now)
        clock.now = fallback.now;
    if (!clock.localNow)
        clock.localNow = fallback.localNow;
    if (!clock.tick)
        clock.tick = fallback.tick;
    if (!clock.startTimer)
        clock.startTimer = fallback.startTimer;
    if (!clock.stopTimer)
        clock.stopTimer = fallback.stopTimer;
    std::lock_guard<std::mutex> lock(clockMutex());
    installed() = std::move(clock);
}

u64 AuxClock::timestamp()
{
    return current().now();
}

u64 AuxClock::localTimestamp()
{
    return current().localNow();
}

u64 AuxClock::tickCount()
{
    return current().tick();
}

u64 AuxClock::start(const std::shared_ptr<SerialQueue>& queue, u64 ms, TimerCallback callback)
{
    return current().startTimer(queue, ms, std::move(callback));
}

void AuxClock::stop(const std::shared_ptr<SerialQueue>& queue, u64 timerId)
{
    current().stopTimer(queue, timerId);
}
