#pragma once

#include "vorq_core/inner/AuxClock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace coretest {

// The core's clock (corrected time and tick count alike) and one-shot timers, moved
// and fired by the test.
class ManualClock : public std::enable_shared_from_this<ManualClock>
{
public:
    static constexpr u64 kStart = 1700000000000ULL;

    // Installed for the whole process until uninstall.
    static std::shared_ptr<ManualClock> install();
    static void uninstall();

    u64 now() const { return m_now; }
    void advance(u64 ms) { m_now += ms; }
    void set(u64 ms) { m_now = ms; }
    // The delays of the timers waiting, in the order they were started.
    std::vector<u64> waiting() const;
    // Runs the oldest waiting timer of that delay on its queue; false when none waits.
    bool fire(u64 ms);

private:
    struct Timer
    {
        u64 id;
        u64 ms;
        std::weak_ptr<SerialQueue> queue;
        AuxClock::TimerCallback callback;
    };

    std::atomic<u64> m_now{kStart};
    mutable std::mutex m_mutex;
    u64 m_nextId = 1;
    std::vector<Timer> m_timers;
};

} // namespace coretest
