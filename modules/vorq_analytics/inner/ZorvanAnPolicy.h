#pragma once

#include "vorq_analytics_export.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"

#include <memory>
#include <string>

class ZorvanAnNetwork;
class ZorvanAnStorage;

// One upload policy.
struct VORQ_ANALYTICS_EXPORT PolicyModel
{
    std::string version;
    std::string url;   // collector
    int eachSize = 0;  // stored events per pass; below 1 nothing is uploaded
    int eachInt = 0;   // seconds from the scheduling event to the pass
    bool ret = false;  // false: events are dropped before they are stored
    int cyc = 0;

    // False, leaving the set alone, for a text that is not JSON or has no "version";
    // otherwise every field is overwritten, missing members by their defaults.
    bool fromJson(const std::string& text);
    std::string toJson() const;
};

// The policy in force: built-in defaults, the copy cached in the store ("policy_key"),
// then each valid answer of the policy service. Used on the analytics queue only.
class VORQ_ANALYTICS_EXPORT ZorvanAnPolicy : public std::enable_shared_from_this<ZorvanAnPolicy>
{
public:
    ZorvanAnPolicy(std::shared_ptr<ZorvanAnNetwork> network, std::shared_ptr<ZorvanAnStorage> store);

    // Takes the endpoints and hosts, then sets up the mode in force again.
    void configure(const ZorvanAnalyticsConfig& config);
    void loadPolicy();
    void useDebugPolicy();
    void requestPolicy();
    void onPolicyResponse(int code, const std::string& body);

    PolicyModel& current() { return m_debug ? m_debugSet : m_normalSet; }
    bool isDebug() const { return m_debug; }
    const std::string& debugId() const { return m_debugId; }
    const std::string& appKey() const { return m_appKey; }
    void setAppKey(const std::string& key) { m_appKey = key; }

    // The set's collector when it may be used (https on an allowed host, or the origin
    // of a configured endpoint), else the configured collector of the mode.
    std::string collectorUrl();
    bool isAllowedCollector(const std::string& url) const;

private:
    std::shared_ptr<ZorvanAnNetwork> m_network;
    std::shared_ptr<ZorvanAnStorage> m_store;
    ZorvanAnalyticsConfig m_config;
    bool m_debug = false;
    std::string m_appKey;
    std::string m_debugId;
    PolicyModel m_debugSet;
    PolicyModel m_normalSet;
};
