/*
 * Swaps the process-wide AuxClock for functions that all read one ManualClock, so time stands
 * still until the test moves it. Timers started by the core are only collected in a list; moving
 * the time doesn't run them, and a test picks one by its delay with fire. The list and the id
 * counter are guarded by a mutex, as timers may be started and stopped on other threads than the
 * test's. Each test that installs the clock has to uninstall it, or later code keeps running on
 * it.
 */
#include "ManualClock.h"

#include "vorq_base/SerialQueue.h"

#include <algorithm>

namespace coretest {

// Each call makes a new clock that begins at kStart with no timers. The functions handed to
// AuxClock hold the clock by shared_ptr, so it stays alive while they are installed even if the
// caller drops the returned pointer.
std::shared_ptr<ManualClock> ManualClock::install()
{
    auto clock = std::make_shared<ManualClock>();
    AuxClock aux;
    aux.now = [clock] { return clock->now(); };
    aux.localNow = [clock] { return clock->now(); };
    // The tick count is the same number as the wall time, so it begins at 1700000000000 and not
    // near zero. After advance(500) all three readings have grown by 500.
    aux.tick = [clock] { return clock->now(); };
    aux.startTimer = [clock](const std::shared_ptr<SerialQueue>& queue, u64 ms, AuxClock::TimerCallback callback) {
        std::lock_guard<std::mutex> lock(clock->m_mutex);
        // Ids count up from 1 and aren't reused within a clock, so 0 is never the id of a timer.
        const u64 id = clock->m_nextId++;
        // Timer keeps the queue as a weak_ptr, so a waiting timer doesn't prolong the life of the
        // queue it was started on.
        clock->m_timers.push_back(Timer{id, ms, queue, std::move(callback)});
        return id;
    };
    // The queue isn't needed to find the timer, since ids are unique across the queues of one
    // clock. An id that has already fired or was stopped before matches nothing and changes
    // nothing.
    aux.stopTimer = [clock](const std::shared_ptr<SerialQueue>&, u64 timerId) {
        std::lock_guard<std::mutex> lock(clock->m_mutex);
        auto& timers = clock->m_timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [timerId](const Timer& t) { return t.id == timerId; }),
                     timers.end());
    };
    AuxClock::set(aux);
    return clock;
}

// Only AuxClock is touched: timers still waiting are dropped without running, and a clock pointer
// held by the test remains usable.
void ManualClock::uninstall()
{
    AuxClock::set(AuxClock::standard());
}

// Returns a copy taken under the lock. The numbers are the delays asked for, not the time
// remaining: after advance(400) a timer of 1000 is still listed as 1000. Two timers of equal delay
// appear twice.
std::vector<u64> ManualClock::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<u64> delays;
    for (const Timer& timer : m_timers)
        delays.push_back(timer.ms);
    return delays;
}

// The time isn't moved, so a callback that reads the clock sees the old value unless the test
// calls advance first. The delay must match exactly; a timer of 1000 isn't found by fire(1500).
bool ManualClock::fire(u64 ms)
{
    Timer timer;
    {
        // The lock covers only the search and the removal. The callback may start or stop a timer,
        // which takes this same non-recursive mutex and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Timers are appended as they start, so the first match is the oldest. With delays 1000,
        // 500, 1000 waiting, fire(1000) takes the first and leaves 500, 1000.
        auto it = std::find_if(m_timers.begin(), m_timers.end(), [ms](const Timer& t) { return t.ms == ms; });
        if (it == m_timers.end())
            return false;
        // Copied before the erase, which invalidates the iterator. As the entry is gone before the
        // callback runs, a callback that starts the same delay again adds a new timer that waits
        // for the next fire.
        timer = *it;
        m_timers.erase(it);
    }
    // Holding the shared_ptr keeps the queue alive during the call. If the queue is already gone
    // the result is false, as when nothing matched, but the timer has been removed all the same.
    auto queue = timer.queue.lock();
    if (!queue)
        return false;
    const u64 id = timer.id;
    auto callback = timer.callback;
    queue->sync([callback, id] { callback(id); });
    return true;
}

} // namespace coretest
