#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <memory>

class CoreContext;
class PerformanceMonitorPrivate;

// The health of the local storage: whether the data disk is writable and roomy, the
// databases sound and the caches not too large, and whether the modules' database
// writes are slow or failing. Every answer reaches the main thread.
class VORQ_CORE_EXPORT PerformanceMonitor
{
public:
    // Reports: 0 writes normal again, 1 slow, 2 failed, 3 the data disk not writable,
    // 4 less than 5 GiB free (value: the free GiB).
    using ReportCallback = std::function<void(int kind, double value)>;
    using DiskCallback = std::function<void(const QString& path, bool writable, u64 unused, double freeGiB)>;
    // (2, 0, 0) a database is damaged; (probe, messages, days) from the message check,
    // whose probe write is 1 slow, 2 failed, 3 waiting for a chat.db another program holds;
    // (0, sessions, days) from the session check; (0, 0, 0) nothing to report.
    using CacheCallback = std::function<void(int kind, u64 count, int days)>;

    explicit PerformanceMonitor(std::shared_ptr<CoreContext> context);
    ~PerformanceMonitor();
    PerformanceMonitor(const PerformanceMonitor&) = delete;
    PerformanceMonitor& operator=(const PerformanceMonitor&) = delete;

    // A new callback hears the current warning; the first one also starts the disk check.
    void setCallback(ReportCallback callback);
    // 0 normal, 1 slow, 2 failed; a repeated state is reported at most once a minute,
    // a repeated 0 never.
    void databasePerformance(int state);
    void testingDiskPerformance(DiskCallback callback);
    void checkCacheDB(CacheCallback callback);

private:
    std::shared_ptr<PerformanceMonitorPrivate> d;
};
