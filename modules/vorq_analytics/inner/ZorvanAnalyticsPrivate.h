#pragma once

#include "vorq_analytics_export.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_analytics/inner/DataModel.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class ZorvanAnNetwork;
class ZorvanAnPolicy;
class ZorvanAnStorage;
class ZorvanCorvelData;

// The state of the analytics facade. Everything but runOnQueue runs on the
// "zorvan analytics" queue; jobs, timers and answers reach it through weak references.
class VORQ_ANALYTICS_EXPORT ZorvanAnalyticsPrivate : public std::enable_shared_from_this<ZorvanAnalyticsPrivate>
{
public:
    ZorvanAnalyticsPrivate();
    ~ZorvanAnalyticsPrivate();

    ZorvanAnalyticsPrivate(const ZorvanAnalyticsPrivate&) = delete;
    ZorvanAnalyticsPrivate& operator=(const ZorvanAnalyticsPrivate&) = delete;

    // Any thread: the job runs on the queue while this object exists.
    void runOnQueue(std::function<void()> job);

    void configure(const ZorvanAnalyticsConfig& config);
    // The first call, and each later one for another folder or pin (a change of
    // user), opens that user's store and takes the user's values.
    void initialize(const std::string& appKey, const std::string& uid, const std::string& appVersion,
                    const std::string& pin, const std::string& dataFolder, bool debug);
    void countVisit();
    void setProjId(const std::string& id) { m_projId = id; }
    void setSegmentId(const std::string& id) { m_segmentId = id; }

    void handleEvent(const std::shared_ptr<ZorvanCorvelData>& record);
    bool storeEvent(const std::shared_ptr<ZorvanCorvelData>& record);
    bool takePendingEvents(std::vector<DataModel>& rows);
    void onUploadTimer(u64 timerId);
    void uploadBatch();
    // pendingSent: events of the pass that came from memory, kept again on a failure.
    void onUploadResult(int code, u64 mark, u64 generation, std::vector<DataModel> pendingSent);

    // Read on the queue (tests and benchmarks).
    const std::shared_ptr<SerialQueue>& queue() const { return m_queue; }
    const std::shared_ptr<ZorvanAnStorage>& store() const { return m_store; }
    const std::shared_ptr<ZorvanAnPolicy>& policy() const { return m_policy; }
    bool isInitialized() const { return m_initialized; }
    const std::string& pin() const { return m_pin; }
    u64 eventSequence() const { return m_eventSequence; }
    u64 visitCount() const { return m_visitCount; }
    size_t pendingCount() const { return m_pendingCount; }
    u64 uploadTimerId() const { return m_uploadTimerId; }

private:
    void scheduleUpload();
    void keepPending(std::vector<DataModel> rows);
    u64 nextMark();

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ZorvanAnNetwork> m_network;
    std::shared_ptr<ZorvanAnStorage> m_store;
    std::shared_ptr<ZorvanAnPolicy> m_policy;
    ZorvanAnalyticsConfig m_config;
    bool m_initialized = false;
    std::string m_projId;
    std::string m_segmentId = "1";
    std::string m_uid;
    std::string m_appVersion;
    std::string m_pin;
    std::string m_dataFolder;
    u64 m_eventSequence = 0;
    u64 m_visitCount = 1;
    std::list<DataModel> m_pending;
    size_t m_pendingCount = 0;
    u64 m_uploadTimerId = 0;
    u64 m_lastMark = 0;
    // Changes with each store opened, so an answer for a closed store is dropped.
    u64 m_generation = 0;
};
