/*
 * Posts three kinds of tracking data through the HTTP gateway under separate function names, with
 * one shared reply handler. Performance data is assembled here from the caller's texts and the
 * version and device id given at construction, while the other two kinds arrive as finished
 * records. No outcome reaches the caller, and a refused record is not sent again from here.
 */
#include "BuryingPointLogic.h"

#include "AuxClock.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

#include <json/writer.h>

namespace {

void logReply(std::shared_ptr<HttpResponse> response)
{
    // A null response leaves no log line, and the server's text passes the mask before it is
    // written.
    if (response && response->code != HttpResponse::Ok)
        LOG_DEBUG("tracking record not taken, " << LogMask::text(response->text));
}

} // namespace

BuryingPointLogic::BuryingPointLogic(std::string appVersion, std::string deviceId)
    : m_appVersion(std::move(appVersion))
    , m_deviceId(std::move(deviceId))
{
}

Json::Value BuryingPointLogic::performanceRecord(const std::string& sender, const std::string& type,
                                                 const std::string& requestType, const std::string& detail,
                                                 const std::string& uuid, const std::string& sessionid,
                                                 const std::string& failedType) const
{
    Json::Value record(Json::objectValue);
    JSONUtils::put("type", type, record);
    // Only the exact text ERROR counts as a failure; INFO or any other type is recorded as a
    // success.
    record["submit_result"] = type == "ERROR" ? "failure" : "success";
    JSONUtils::put("requestType", requestType, record);
    JSONUtils::put("detail", detail, record);
    JSONUtils::put("uuid", uuid, record);
    JSONUtils::put("sessionid", sessionid, record);
    JSONUtils::put("failedType", failedType, record);
    JSONUtils::put("sender", sender, record);
    record["senderApp"] = "vi.ridiru";
    record["clientType"] = "pc_kiv";
    JSONUtils::put("clientVersion", m_appVersion, record);
    JSONUtils::put("OS", OSUtils::osVersion(), record);
    JSONUtils::put("mac", m_deviceId, record);
    record["submit_time"] = Json::UInt64(AuxClock::timestamp());
    return record;
}

void BuryingPointLogic::performance(const std::string& sender, const std::string& type,
                                    const std::string& requestType, const std::string& detail,
                                    const std::string& uuid, const std::string& sessionid,
                                    const std::string& failedType)
{
    Json::Value report(Json::arrayValue);
    report.append(performanceRecord(sender, type, requestType, detail, uuid, sessionid, failedType));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer; // its one line feed at the end is part of the record
    Json::Value params(Json::objectValue);
    // The array travels as text inside the parameters, JSON within JSON, and is an array even for
    // the single record.
    params["report"] = writer.write(report);
#pragma GCC diagnostic pop
    HttpGateway::postTALLOWorkbench("tallomsReportPerformance", params, logReply, true);
}

void BuryingPointLogic::centralAssistantBuryingPoint(const std::shared_ptr<TCPClient>& client, const std::string& json)
{
    Json::Value record;
    // Text such as [1] parses but is dropped here, since the client is handed a record that must
    // be an object.
    if (!client || !JSONUtils::parseJSON(json, record) || !record.isObject())
        return;
    client->httpGatewayParams(record);
    HttpGateway::postTALLOWorkbench("central_assistant_data_burying_point_f", record, logReply, true);
}

void BuryingPointLogic::quickReplyBuryingPoint(const Json::Value& record)
{
    HttpGateway::postTALLOWorkbench("reportPhraseTrack", record, logReply, true);
}
