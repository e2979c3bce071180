#pragma once

#include "vorq_base_export.h"

#include <functional>
#include <memory>
#include <string>

// A named pool of lazily started worker threads running jobs in the order handed in.
// Idle workers end after 60 s. A one-worker pool runs a job handed in by one of its
// own jobs at once, nested. Always owned by a std::shared_ptr.
class VORQ_BASE_EXPORT ConcurrentQueue : public std::enable_shared_from_this<ConcurrentQueue>
{
public:
    explicit ConcurrentQueue(unsigned int maxThreads = 1, const std::string& name = std::string());
    // Quits, gives the workers up to 200 ms to leave (none on the timer thread), joins
    // those that left and detaches those still inside a job.
    ~ConcurrentQueue();

    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    // The process-wide pool of two workers, "default queue".
    static std::shared_ptr<ConcurrentQueue> defaultQueue();

    void dispatchAsync(std::function<void()> job);
    // Nothing more is accepted; queued jobs are dropped, and the call returns once the
    // running ones have finished and the workers have ended (a job quitting its own pool
    // is not waited for), or after the quit wait with a log line naming the pool.
    void quitQueue();
    // Workers started and not yet ended.
    unsigned int threadsNum();

    // How long a worker waits for work before it ends (60000 ms); for tests only.
    static void setIdleTimeoutMs(int ms);
    // How long quitQueue waits for a running job (10000 ms); for tests only.
    static void setQuitWaitMs(int ms);
    static int quitWaitMs();
    // The calling thread, when it releases a pool's last reference, never waits for the
    // pool's workers to leave (the timer thread: every other timer would wait with it).
    static void neverWaitOnThisThread();

private:
    struct Private;

    void submit(std::function<void()> job);

    // Shared with the workers, so that a worker still running after the pool was
    // freed never touches freed memory.
    std::shared_ptr<Private> d;
};
