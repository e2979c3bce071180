#pragma once

#include "vorq_base/Types.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The process's timers: one timer thread, created on first use and never stopped.
// Callbacks run on that thread and must be short (the queues only post).

// A timer that calls the callback with its id after the milliseconds and, when
// repeat is true, every that many milliseconds. 0 on failure.
u64 startQueueTimer(u64 milliseconds, std::function<void(u64)> callback, bool repeat);
// Never waits for a tick in progress; id 0 and unknown ids are ignored.
void stopQueueTimer(u64 timerId);

using TimerClock = std::chrono::steady_clock;

struct CTimerObject
{
    std::function<void(u64)> callback;
    u64 id = 0;
    bool repeat = false;
    TimerClock::duration period{};
    TimerClock::time_point due{};
};

class CTimerQueuePrivate
{
public:
    static CTimerQueuePrivate* instance();

    u64 createTimer(u64 milliseconds, std::function<void(u64)> callback, bool repeat);
    void deleteTimer(u64 timerId);

private:
    // One scheduled tick; a live timer has exactly one. A deleted timer leaves its
    // entry behind, which is dropped when it comes up or when stale entries are swept.
    struct Entry
    {
        TimerClock::time_point due;
        u64 id;
        bool operator>(const Entry& other) const
        {
            return due != other.due ? due > other.due : id > other.id;
        }
    };

    CTimerQueuePrivate();
    void run();
    // Under the mutex: the callback of the entry's timer, empty when the timer is gone;
    // a repeating timer is scheduled again, a one-shot timer forgotten.
    std::function<void(u64)> onTimedEvent(const Entry& entry);
    void pushEntry(const Entry& entry);

    bool m_running = false;
    u64 m_lastId = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Entry> m_heap; // min-heap by due time
    std::unordered_map<u64, std::unique_ptr<CTimerObject>> m_timers;
    // Timers deleted when their tick was already due: that tick still arrives, finds
    // nothing and is reported.
    std::unordered_set<u64> m_deletedWhileDue;
};
