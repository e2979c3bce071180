#pragma once

#include "vorq_base/Types.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The process's timers: one timer thread, created on first use and stopped as the
// process's statics go (after the tick in progress; later timers are refused).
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
    // Stops the thread after the tick in progress and joins it; a thread that does not
    // end within 5 s (a tick that hangs) is left to the process's end. Timers asked for
    // afterwards are refused. Once; at the process's end.
    void shutdown();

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

    // Under the mutex, as are the members after it.
    bool m_running = false;
    bool m_stopping = false;
    bool m_finished = false;
    u64 m_lastId = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::thread m_thread;
    // The process that started the thread.
    int m_ownerPid = 0;
    std::vector<Entry> m_heap; // min-heap by due time
    std::unordered_map<u64, std::unique_ptr<CTimerObject>> m_timers;
    // Timers deleted when their tick was already due: that tick still arrives, finds
    // nothing and is reported.
    std::unordered_set<u64> m_deletedWhileDue;
};
