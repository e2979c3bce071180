#pragma once

#include "Types.h"
#include "WhileAlive.h"
#include "vorq_base_export.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ConcurrentQueue;

// A module's own queue: one worker thread running its jobs one at a time, in order,
// plus timers whose ticks arrive as jobs on it. Must be owned by a std::shared_ptr:
// timers and sync reach it through a weak reference.
class VORQ_BASE_EXPORT SerialQueue : public std::enable_shared_from_this<SerialQueue>
{
public:
    explicit SerialQueue(const std::string& name);
    // Queued jobs are dropped; a running job finishes on its own.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void dispatch(std::function<void()> job);
    // Jobs handed in so far, each counted once its dispatch has queued (or run) it. A
    // caller that read the count right before its own dispatch and finds it one past
    // that knows no job was queued behind its own.
    u64 dispatchedJobs() const { return m_dispatched.load(); }
    // Runs the job only if its owner still lives when the job's turn comes: for a part
    // that may be released while its jobs wait.
    template <typename Owner>
    void dispatchWhileAlive(std::weak_ptr<Owner> owner, std::function<void()> job)
    {
        if (job)
            dispatch(whileAlive(std::move(owner), std::move(job)));
    }
    // Runs the job on the queue and returns once it has run, or once the queue has
    // dropped it. On the queue's own thread the job runs at once.
    void sync(std::function<void()> job);

    // One-shot timer; the callback runs on this queue with the timer id. 0 on failure.
    u64 startTimer(u64 milliseconds, std::function<void(u64)> callback);
    u64 startTimer(u64 milliseconds, bool repeat, std::function<void(u64)> callback);
    // Id 0 and ids of timers that are gone are ignored.
    void stopTimer(u64 timerId);

    // Nothing more is accepted; queued jobs never run. Returns once the running job has
    // finished, unless called from that job, or after the pool's quit wait (logged).
    void quitQueue();
    // The end of an owner: last runs after the jobs queued before it, and nothing runs
    // after it. Returns once last has run, or once the queue has dropped it; when a job
    // before it does not end within the pool's quit wait, last and the rest are dropped
    // (logged) and the call returns after the running job, or a second quit wait. True
    // when last ran.
    bool finish(std::function<void()> last);

private:
    std::shared_ptr<ConcurrentQueue> m_pool;
    std::string m_name;
    std::atomic<u64> m_dispatched{0};
};
