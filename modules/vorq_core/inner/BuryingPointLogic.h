#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <memory>
#include <string>

class TCPClient;

// The tracking records as gateway posts; each reply is only logged.
class VORQ_CORE_EXPORT BuryingPointLogic : public std::enable_shared_from_this<BuryingPointLogic>
{
public:
    BuryingPointLogic(std::string appVersion, std::string deviceId);

    // The performance record: empty texts are left out.
    Json::Value performanceRecord(const std::string& sender, const std::string& type, const std::string& requestType,
                                  const std::string& detail, const std::string& uuid, const std::string& sessionid,
                                  const std::string& failedType) const;
    void performance(const std::string& sender, const std::string& type, const std::string& requestType,
                     const std::string& detail, const std::string& uuid, const std::string& sessionid,
                     const std::string& failedType);
    // Nothing without a client or for text that is no JSON object.
    void centralAssistantBuryingPoint(const std::shared_ptr<TCPClient>& client, const std::string& json);
    void quickReplyBuryingPoint(const Json::Value& record);

private:
    std::string m_appVersion;
    std::string m_deviceId;
};
