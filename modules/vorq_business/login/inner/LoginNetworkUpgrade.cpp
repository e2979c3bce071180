#include "LoginNetwork.h"
#include "LoginResult.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace login {

namespace {

const char kVersionQueryPath[] = "/client/versionQuery.action";
const char kUpgradeNoticeFunction[] = "queryWorkbenchUpgradeNotice";

} // namespace

std::shared_ptr<LoginResult> LoginNetwork::parseAuthResult(const std::string& appId, const std::string& pin,
                                                           const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet)
        return nullptr;
    auto result = std::make_shared<LoginResult>();
    const Json::Value& body = packet->body;
    result->appId = appId;
    result->pin = pin;
    result->extPin = JSONUtils::optString("pin", packet->to.ext);
    result->aid = packet->aid;
    result->waiterType = JSONUtils::optString("waiterType", body);
    result->waiterLevel = JSONUtils::optString("waiterLevel", body);
    result->avatarPreference = JSONUtils::optString("avatarPreference", body);
    result->signature = JSONUtils::optString("signature", body);
    result->approvalRule = JSONUtils::optString("approvalRule", body);
    result->visibility = JSONUtils::optString("visibility", body);
    result->venderMode = JSONUtils::optInt("venderMode", body, 0);
    result->currentStatus = JSONUtils::optInt("currentStatus", body, 0);
    result->hasCurrentStatus = JSONUtils::hasKey("currentStatus", body);
    result->autoSwitchStatus = JSONUtils::optInt("autoSwitchStatus", body, 0);
    result->hint = JSONUtils::optString("hint", body);
    return result;
}

bool LoginNetwork::parseAuthVerifyInfo(const Json::Value& value, AuthVerifyInfo& info)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    info.type = JSONUtils::optInt("type", value, 0);
    info.safeURL = JSONUtils::optString("safeURL", value);
    info.traceId = JSONUtils::optString("traceId", value);
    return true;
}

bool LoginNetwork::parseUpgradeInfo(const Json::Value& value, UpgradeInfo& info)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    info.isObsolete = JSONUtils::optInt("isObsolete", value, 4);
    info.versionNum = JSONUtils::optString("versionNum", value);
    info.updateInfo = JSONUtils::optString("updateInfo", value);
    info.outLink = JSONUtils::optString("outLink", value);
    info.fileSize = JSONUtils::optUInt64("fileSize", value);
    info.sha256 = JSONUtils::optLowerString("sha256", value);
    return true;
}

void LoginNetwork::checkVersionUpgrade(bool manual, const std::string& version,
                                       std::function<void(std::shared_ptr<UpgradeInfo>)> callback)
{
    if (!m_client)
        return;
    HttpClient::Form form;
    form["ptype"] = "iep_version_control";
    form["clientType"] = "KIV";
    form["versionNum"] = version;
    form["aid"] = m_client->aid();
    form["pin"] = m_client->loginPin();
    if (manual)
        form["requestType"] = "mannual";
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    HttpClient::executePost(
        m_config.upgradeUrl + kVersionQueryPath, form,
        [](HttpRequest& request) {
            request.appendHeader("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
        },
        [weak, version, callback](std::shared_ptr<HttpResponse> response) {
            if (!weak.lock())
                return;
            std::shared_ptr<UpgradeInfo> info;
            if (response && response->code == HttpResponse::Ok) {
                info = std::make_shared<UpgradeInfo>();
                Json::Value answer;
                if (!JSONUtils::parseJSON(response->text, answer) || !parseUpgradeInfo(answer, *info)) {
                    info.reset();
                    LOG_ERROR("Failed to upgrade data parsing");
                } else if (info->versionNum.empty()) {
                    info->versionNum = version;
                }
            } else {
                LOG_ERROR("check upgrade failed, " << (response ? response->code : -1));
            }
            if (callback)
                callback(info);
        });
}

void LoginNetwork::checkDremVersionUpgrade(const std::string& currentVersion,
                                           std::function<void(std::string, std::string, int)> callback)
{
    Json::Value params(Json::objectValue);
    params["pin"] = m_client ? m_client->loginPin() : std::string();
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        kUpgradeNoticeFunction, params,
        [weak, currentVersion, callback](std::shared_ptr<HttpResponse> response) {
            if (!weak.lock() || !response)
                return;
            if (response->code != HttpResponse::Ok) {
                LOG_ERROR("query drem upgrade data,parse response failed" << LogMask::text(response->text));
                return;
            }
            Json::Value answer;
            if (!JSONUtils::parseJSON(response->text, answer) || !answer.isObject())
                return;
            const int code = JSONUtils::optInt("code", answer, 0);
            const int subCode = JSONUtils::hasKey("subcode", answer) ? JSONUtils::optInt("subcode", answer, 0)
                                                                     : JSONUtils::optInt("subCode", answer, 0);
            if (code != 0 || subCode != 0) {
                LOG_ERROR("query drem upgrade failed, " << code);
                return;
            }
            const Json::Value& body = JSONUtils::optObject("body", answer);
            const std::string version = JSONUtils::optString("version", body);
            const int silentDays = JSONUtils::optInt("silentDays", body, 0);
            const Json::Value& items = JSONUtils::optObject("upgradeContent", body);
            if (!JSONUtils::isJSONArray(items)) {
                LOG_ERROR("upgradeContent isn't Array");
                return;
            }
            std::string content;
            for (const Json::Value& item : items) {
                // Objects and arrays have no text form and are left out.
                if (item.isObject() || item.isArray() || item.isNull())
                    continue;
                if (!content.empty())
                    content += "\n";
                content += item.asString();
            }
            if (TextUtils::compareVersions(currentVersion, version) < 0 && callback)
                callback(version, content, silentDays);
        },
        false);
}

} // namespace login
