#pragma once

#include "vorq_analytics_export.h"

#include <memory>
#include <string>

class ZorvanAnalyticsPrivate;
class ZorvanCorvelData;
struct ZorvanAnalyticsConfig;

// Usage events of the workbench: recorded in a local queue per user and uploaded in
// compressed batches under the collector's policy. Every call returns at once; the
// work runs on the "zorvan analytics" queue. Copies drive the same state.
class VORQ_ANALYTICS_EXPORT ZorvanAnalytics
{
public:
    // The process-wide object.
    static std::shared_ptr<ZorvanAnalytics> instance();

    ZorvanAnalytics();
    ZorvanAnalytics(const ZorvanAnalytics& other);
    ZorvanAnalytics& operator=(const ZorvanAnalytics& other);
    ~ZorvanAnalytics();

    // Endpoints, hosts, token secret, alphabet and interval unit; false, changing
    // nothing, for an alphabet that is not 64 distinct characters without "=", a
    // secret that is not 16 characters or a unit below 1. Before Initialize.
    bool configure(const ZorvanAnalyticsConfig& config);
    // For the user's data folder: a later call for another folder or pin switches to
    // that user. False only after Release.
    bool Initialize(const std::string& appKey, const std::string& uid, const std::string& appVersion,
                    const std::string& pin, const std::string& dataFolder, bool debug);
    // From then on every call does nothing.
    void Release();
    // The record belongs to the queue from this call on.
    void Send(std::shared_ptr<ZorvanCorvelData> record);
    void setProjId(const std::string& projId);
    void setSegmentId(const std::string& segmentId);

    static void pvPoint(const std::string& page, const std::string& pageParams);
    static void epPoint(const std::string& eventId, const std::string& eventLabel, const std::string& page);
    static void cvPoint(const std::string& clickId, const std::string& clickParams, const std::string& page);

private:
    std::shared_ptr<ZorvanAnalyticsPrivate> d;
};
