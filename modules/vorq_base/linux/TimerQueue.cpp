#include "TimerQueue.h"

#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/Logger.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {
// Stale entries are swept once they outnumber the live timers this much.
const size_t kSweepFloor = 64;
} // namespace

u64 startQueueTimer(u64 milliseconds, std::function<void(u64)> callback, bool repeat)
{
    return CTimerQueuePrivate::instance()->createTimer(milliseconds, std::move(callback), repeat);
}

void stopQueueTimer(u64 timerId)
{
    CTimerQueuePrivate::instance()->deleteTimer(timerId);
}

CTimerQueuePrivate* CTimerQueuePrivate::instance()
{
    // Never freed, so that a timer asked for from another static's destructor still finds
    // it (and is refused); the thread is joined before the statics made earlier go.
    static CTimerQueuePrivate* const queue = new CTimerQueuePrivate;
    static const struct Stopper
    {
        ~Stopper() { queue->shutdown(); }
    } stopper;
    return queue;
}

CTimerQueuePrivate::CTimerQueuePrivate()
{
    try {
        m_ownerPid = ::getpid();
        m_thread = std::thread(&CTimerQueuePrivate::run, this);
        m_running = true;
    } catch (const std::system_error&) {
        LOG_ERROR("create timer queue failed");
    }
}

void CTimerQueuePrivate::shutdown()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable())
        return;
    m_running = false;
    m_stopping = true;
    m_wake.notify_all();
    // The process ended from inside a tick: the thread cannot wait for itself. A forked
    // child has no timer thread at all.
    if (m_thread.get_id() == std::this_thread::get_id() || ::getpid() != m_ownerPid) {
        m_thread.detach();
        return;
    }
    const bool ended = m_ended.wait_for(lock, std::chrono::seconds(5), [this] { return m_finished; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

u64 CTimerQueuePrivate::createTimer(u64 milliseconds, std::function<void(u64)> callback, bool repeat)
{
    if (!callback) {
        LOG_ERROR("create timer failed, " << milliseconds);
        return 0;
    }
    auto timer = std::make_unique<CTimerObject>();
    timer->callback = std::move(callback);
    timer->repeat = repeat;
    // Due time and period are 32-bit millisecond counts (the low 32 bits, as callers
    // have always had them); a repeating timer of 0 ms ticks once.
    const std::chrono::milliseconds interval(static_cast<std::uint32_t>(milliseconds));
    timer->period = interval;

    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running) {
        // Refused quietly as the statics go: the logger may be gone already.
        const bool stopped = m_stopping;
        lock.unlock();
        if (!stopped)
            LOG_ERROR("create timer failed, " << milliseconds);
        return 0;
    }
    const u64 id = ++m_lastId;
    timer->id = id;
    timer->due = TimerClock::now() + interval;
    const Entry entry{timer->due, id};
    const bool earliest = m_heap.empty() || entry.due < m_heap.front().due;
    m_timers.emplace(id, std::move(timer));
    pushEntry(entry);
    if (earliest)
        m_wake.notify_one();
    return id;
}

void CTimerQueuePrivate::deleteTimer(u64 timerId)
{
    if (timerId == 0)
        return;
    std::unique_ptr<CTimerObject> gone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_timers.find(timerId);
        if (it == m_timers.end())
            return;
        gone = std::move(it->second);
        m_timers.erase(it);
        if (gone->due <= TimerClock::now())
            m_deletedWhileDue.insert(timerId);
        if (m_heap.size() > kSweepFloor && m_heap.size() > 2 * m_timers.size()) {
            m_heap.clear();
            m_deletedWhileDue.clear();
            for (const auto& timer : m_timers)
                m_heap.push_back(Entry{timer.second->due, timer.first});
            std::make_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
        }
    }
    // The callback's captures are released outside the lock: they may stop timers too.
}

void CTimerQueuePrivate::pushEntry(const Entry& entry)
{
    m_heap.push_back(entry);
    std::push_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
}

std::function<void(u64)> CTimerQueuePrivate::onTimedEvent(const Entry& entry)
{
    // Found by id, so an entry left by a deleted timer touches nothing.
    auto it = m_timers.find(entry.id);
    if (it == m_timers.end())
        return {};
    CTimerObject& timer = *it->second;
    if (timer.repeat && timer.period.count() > 0) {
        const auto now = TimerClock::now();
        // A thread that fell behind ticks once more at once, not once per missed period.
        timer.due = std::max(timer.due + timer.period, now);
        pushEntry(Entry{timer.due, timer.id});
        return timer.callback;
    }
    std::function<void(u64)> callback = std::move(timer.callback);
    m_timers.erase(it);
    return callback;
}

void CTimerQueuePrivate::run()
{
    // A pool released here by a tick that held its last reference must not wait for
    // its workers: every other timer would wait with it.
    ConcurrentQueue::neverWaitOnThisThread();
    pthread_setname_np(pthread_self(), "timer queue");
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_heap.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const TimerClock::time_point due = m_heap.front().due;
        if (TimerClock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
        const Entry entry = m_heap.back();
        m_heap.pop_back();
        std::function<void(u64)> callback = onTimedEvent(entry);
        if (!callback) {
            if (m_deletedWhileDue.erase(entry.id) != 0) {
                lock.unlock();
                LOG_WARN("timer callback is empty ");
                lock.lock();
            }
            continue;
        }
        // Outside the lock, so that callbacks may start and stop timers.
        lock.unlock();
        callback(entry.id);
        callback = nullptr;
        lock.lock();
    }
    m_finished = true;
    m_ended.notify_all();
}
