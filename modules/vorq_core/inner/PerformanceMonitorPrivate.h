#pragma once

#include "vorq_core/PerformanceMonitor.h"

#include <atomic>
#include <functional>
#include <mutex>

class PerformanceMonitorPrivate : public std::enable_shared_from_this<PerformanceMonitorPrivate>
{
public:
    using CacheCallback = PerformanceMonitor::CacheCallback;
    using IntegrityAnswer = std::function<void(bool damaged)>;

    explicit PerformanceMonitorPrivate(std::shared_ptr<CoreContext> context);

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    // On the core queue while both live.
    void runOnQueue(std::function<void(PerformanceMonitorPrivate&)> task);

    // On the core queue.
    void setCallback(PerformanceMonitor::ReportCallback callback);
    void report(int kind, double value);
    void checkDiskAvailable();
    bool testDiskWritable();
    void testingDiskPerformance(const PerformanceMonitor::DiskCallback& callback);

    // On the caller's thread: whether the state is to be reported.
    bool acceptDatabaseState(int state);

    // The steps of the cache check in their order, each answered on the queue of the
    // module it asks; a step without its module goes on to the next at once.
    void checkSessionDatabase(CacheCallback callback);
    void checkWaiterDatabase(CacheCallback callback);
    void checkChatDatabase(CacheCallback callback);
    void checkMessageCacheSize(CacheCallback callback);
    void checkSessionCacheSize(CacheCallback callback);

private:
    // A step's answer counts once: the module's, or the skip at the deadline. The
    // answer calls the function it returns and goes on only when that is true.
    std::function<bool()> startStep(const char* step, std::function<void()> skip);
    // The step to run next, while this part lives.
    std::function<void()> then(void (PerformanceMonitorPrivate::*step)(CacheCallback), CacheCallback callback);
    // A module's integrity answer: damaged ends the check with (2, 0, 0), sound goes on.
    void checkIntegrity(const char* step, const std::function<void(IntegrityAnswer)>& ask, CacheCallback callback,
                        std::function<void()> next);

    std::weak_ptr<CoreContext> m_context;
    // On the core queue.
    PerformanceMonitor::ReportCallback m_callback;
    int m_lastKind = 0;
    double m_lastValue = 0;
    std::mutex m_stateMutex; // guards the two below
    int m_lastDatabaseState = 0;
    u64 m_lastDatabaseStateTime = 0;
};
