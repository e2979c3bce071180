#pragma once

#include "common/TestSupport.h"
#include "devserver/AnalyticsCollector.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_base/SerialQueue.h"

#include <functional>
#include <memory>
#include <string>

namespace antest {

// Runs the job on the queue and returns once it ran.
inline void onQueue(const std::shared_ptr<SerialQueue>& queue, std::function<void()> job)
{
    queue->sync(std::move(job));
}

// Every endpoint on the stand-in; one second of the policy lasts unitMs.
inline ZorvanAnalyticsConfig standIn(const devserver::AnalyticsCollector& collector, int unitMs)
{
    ZorvanAnalyticsConfig config;
    config.collectorUrl = collector.collectorUrl();
    config.debugCollectorUrl = collector.collectorUrl() + "?debug=1";
    config.policyUrl = collector.policyUrl();
    config.intervalUnitMs = unitMs;
    return config;
}

// Generous on purpose: CI machines are loaded.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    return testsupport::pumpUntil(done, timeoutMs);
}

} // namespace antest
