// The waiter's gateway requests about its settings: the agent's settings and the robot
// status of a session, offline sync, slow replies, the intelligent switches, the
// business configuration, the assistant's page and the robot binding, and the scenes of
// the flow engine.
#include "WaiterNetwork.h"

#include "GatewayReply.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

namespace waiter {

namespace {

const char kSetSettings[] = "talloSetWaiterSettings";
const char kGetSettings[] = "talloGetWaiterSettings";
const char kSetSwitch[] = "setIntelligentSwitch";
const char kSwitchList[] = "getIntelligentSwitchList";
const char kAssistantConfig[] = "getAssistantVersionAbConfig";
const char kRobotInfo[] = "getBindRobotInfo4Mall";
const char* const kStartupSettings[] = {"sceneRecommend", "manualAssistance", "closeInviteEvaluate",
                                        "offlineSync",    "sessionMark",      "violateStatus"};

// The one-entry "settings" list of a write.
Json::Value settingsList(const std::string& code, const Json::Value& settings)
{
    Json::Value entry(Json::objectValue);
    entry["settingCode"] = code;
    entry["settings"] = settings.isNull() ? Json::Value(Json::objectValue) : settings;
    Json::Value list(Json::arrayValue);
    list.append(entry);
    return list;
}

// The first element of the answer's "body" list, null when there is none.
const Json::Value& firstOfBody(const Json::Value& answer)
{
    const Json::Value& body = JSONUtils::optObject("body", answer);
    return JSONUtils::isJSONArray(body) && !body.empty() ? body[0] : Json::Value::nullSingleton();
}

void postSettingsWrite(WaiterNetwork& network, const Json::Value& params, WaiterNetwork::WriteCallback callback)
{
    network.postGateway(kSetSettings, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        std::string message;
        Json::Value data;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& first = firstOfBody(answer);
            message = JSONUtils::optString("resultMsg", first);
            if (WaiterNetwork::isZero("resultCode", first)) {
                data = JSONUtils::optObject("pluginInfo", first);
                code = 1;
            }
        }
        if (code != 1 && r) {
            LOG_ERROR("set waiter settings failed, " << replySummary(r));
            self.reportFailure(WaiterNetwork::kGatewayReport, kSetSettings, r);
        }
        respond(callback, code, message, data);
    });
}

void postSettingsRead(WaiterNetwork& network, const Json::Value& params, WaiterNetwork::SettingsCallback callback)
{
    network.postGateway(kGetSettings, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        std::map<std::string, std::string> settings;
        Json::Value answer;
        const bool succeeded = WaiterNetwork::gatewaySucceeded(r, answer);
        const Json::Value& body = JSONUtils::optObject("body", answer);
        const bool read = succeeded && JSONUtils::isJSONArray(body) && !body.empty();
        if (read) {
            for (const Json::Value& entry : body) {
                const Json::Value& values = JSONUtils::optObject("settings", entry);
                // The first entry of a code wins.
                settings.emplace(JSONUtils::optString("settingCode", entry),
                                 JSONUtils::isJSONObject(values) ? JSONUtils::stringFromJSON(values) : std::string());
            }
        } else if (r) {
            LOG_ERROR("get waiter settings failed, " << replySummary(r));
            self.reportFailure(WaiterNetwork::kGatewayReport, kGetSettings, r);
        }
        respond(callback, read ? 1 : -1, settings);
    });
}

Json::Value sessionExt(const std::string& customerPin, const std::string& sessionId)
{
    Json::Value ext(Json::objectValue);
    ext["customerPin"] = customerPin;
    ext["sessionId"] = sessionId;
    return ext;
}

} // namespace

// --- Agent settings ----------------------------------------------------------------------------

void WaiterNetwork::setWaiterSettings(const std::string& venderId, const std::string& settingCode,
                                      const Json::Value& settings, WriteCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, std::string(), Json::Value());
    params["venderId"] = venderId;
    params["settings"] = settingsList(settingCode, settings);
    params["ext"]["versionTime"] = std::to_string(TimeCorrector::currentTimestamp());
    params["ext"]["version"] = m_tcpClient->appVersion();
    postSettingsWrite(*this, params, std::move(callback));
}

void WaiterNetwork::setSessionRobotStatus(const std::string& venderId, const std::string& sessionId,
                                          const std::string& customerPin, int statusCode, WriteCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, std::string(), Json::Value());
    Json::Value status(Json::objectValue);
    status["statusCode"] = statusCode;
    params["venderId"] = venderId;
    params["settings"] = settingsList("sessionManualAssistance", status);
    params["ext"] = sessionExt(customerPin, sessionId);
    params["ext"]["versionTime"] = std::to_string(TimeCorrector::currentTimestamp());
    postSettingsWrite(*this, params, std::move(callback));
}

void WaiterNetwork::queryWaiterSettings(const std::string& venderId, const std::string& settingCode,
                                        SettingsCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params, false))
        return respond(callback, -1, std::map<std::string, std::string>());
    params["venderId"] = venderId;
    params["settingCodeList"].append(settingCode);
    postSettingsRead(*this, params, std::move(callback));
}

void WaiterNetwork::queryAllWaiterSettings(const std::string& venderId, SettingsCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params, false))
        return respond(callback, -1, std::map<std::string, std::string>());
    params["venderId"] = venderId;
    params["settingCodeList"] = Json::Value(Json::arrayValue);
    for (const char* code : kStartupSettings)
        params["settingCodeList"].append(code);
    params["ext"]["version"] = m_tcpClient->appVersion();
    postSettingsRead(*this, params, std::move(callback));
}

void WaiterNetwork::queryRobotSessionStatus(const std::string& venderId, const std::string& sessionId,
                                            const std::string& customerPin, SettingsCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params, false))
        return respond(callback, -1, std::map<std::string, std::string>());
    params["venderId"] = venderId;
    params["settingCodeList"].append("sessionManualAssistance");
    params["ext"] = sessionExt(customerPin, sessionId);
    postSettingsRead(*this, params, std::move(callback));
}

void WaiterNetwork::setWaitersOfflineSync(bool isOpen, const Json::Value& waiters, JsonCallback callback)
{
    const auto refuse = [&callback] {
        respond(callback, -1001, Json::Value(std::string()));
    };
    if (!m_tcpClient || !m_tcpClient->isAuthenticated())
        return refuse();
    Json::Value params(Json::objectValue);
    if (JSONUtils::isJSONArray(waiters) && !waiters.empty()) {
        params["waiters"] = waiters;
    } else {
        Json::Value self;
        if (!m_tcpClient->httpGatewayParams(self))
            return refuse();
        params["waiters"].append(self);
    }
    params["setting"]["settingCode"] = "offlineSync";
    params["setting"]["settings"]["isOpen"] = isOpen;
    postGateway("setWaitersOfflineSync", params,
                [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    int code = -1;
                    Json::Value data(Json::arrayValue);
                    Json::Value answer;
                    const bool read = WaiterNetwork::gatewaySucceeded(r, answer);
                    const Json::Value& body = JSONUtils::optObject("body", answer);
                    if (read && JSONUtils::isJSONObject(body))
                        code = JSONUtils::optInt("code", body, 0);
                    // A partial success echoes the failed accounts, aid and all: only counted.
                    if (code == 2) {
                        data = JSONUtils::optObject("failures", body);
                        const unsigned failed = data.isArray() ? data.size() : 0u;
                        LOG_WARN("set offline sync failed for " << failed << " waiters");
                    } else if (code != 1 && r) {
                        LOG_ERROR("set offline sync failed, " << replySummary(r));
                    }
                    respond(callback, code, data);
                });
}

void WaiterNetwork::querySlowReplySetting(const std::string& venderId, JsonCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, Json::Value());
    params["venderId"] = venderId;
    postGateway("getSlowReplySetting", params, [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        Json::Value data;
        Json::Value root;
        if (WaiterNetwork::rawAnswer(r, root)) {
            code = JSONUtils::optInt("code", root, 0);
            if (code == 0 && JSONUtils::optInt("subCode", root, 0) == 0) {
                data = JSONUtils::optObject("data", root);
                code = 1;
            } else if (code == 1) {
                code = -1; // the server's failure must not read as success
            }
        }
        respond(callback, code, data);
    });
}

void WaiterNetwork::reportSlowReply(const std::string& sid, const std::string& venderId,
                                    const std::string& customerPin)
{
    Json::Value params;
    if (!gatewayParams(params))
        return;
    params["venderId"] = venderId;
    params["sid"] = sid;
    params["customerPin"].append(customerPin);
    postGateway("slowReplyNotify", params, nullptr);
}

// --- Switches, configuration, robot binding ---------------------------------------------------

void WaiterNetwork::setAgentSwitch(const std::string& venderId, const std::string& settingCode,
                                   const Json::Value& settings, CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, std::string());
    params["venderId"] = venderId;
    params["settings"] = settingsList(settingCode, settings);
    postGateway(kSetSwitch, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        std::string message;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& first = firstOfBody(answer);
            message = JSONUtils::optString("resultMsg", first);
            if (WaiterNetwork::isZero("resultCode", first))
                code = 1;
        }
        if (code != 1 && r) {
            LOG_ERROR("set agent switch failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kSetSwitch, r);
        }
        respond(callback, code, message);
    });
}

void WaiterNetwork::queryAgentSwitchList(const std::string& venderId, CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params, false))
        return respond(callback, -1, std::string());
    params["venderId"] = venderId;
    postGateway(kSwitchList, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        Json::Value answer;
        const bool read = WaiterNetwork::gatewaySucceeded(r, answer);
        if (!read && r) {
            LOG_ERROR("get agent switch list failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kSwitchList, r);
        }
        respond(callback, read ? 1 : -1, read ? JSONUtils::stringFromJSON(JSONUtils::optObject("body", answer)) : "");
    });
}

void WaiterNetwork::queryConfig4B(const std::string& venderId, const std::string& configKey, WriteCallback callback)
{
    Json::Value params;
    if (configKey.empty() || !gatewayParams(params))
        return respond(callback, -1, std::string(), Json::Value());
    params["venderId"] = venderId;
    params["configKey"] = configKey;
    postGateway("talloGetConfig4B", params,
                [configKey, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    Json::Value answer;
                    const bool read = WaiterNetwork::gatewaySucceeded(r, answer);
                    if (!read && r)
                        LOG_ERROR("get config " << configKey << " failed, " << replySummary(r));
                    respond(callback, read ? 1 : -1, std::string(),
                                 read ? JSONUtils::optObject(configKey, JSONUtils::optObject("body", answer))
                                      : Json::Value::nullSingleton());
                });
}

void WaiterNetwork::getCAABConfigUrl(const std::string& venderId, CodeTextResultCallback callback)
{
    Json::Value params = identityParams();
    if (m_tcpClient)
        JSONUtils::put("venderId", venderId, params);
    postGateway(kAssistantConfig, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        std::string message;
        std::string url;
        Json::Value root;
        bool read = false;
        if (WaiterNetwork::rawAnswer(r, root)) {
            message = JSONUtils::optString("msg", root);
            const Json::Value& data = JSONUtils::optObject("data", root);
            if (WaiterNetwork::isZero("code", root) && JSONUtils::isJSONObject(data)) {
                url = JSONUtils::optString("value", data);
                LOG_INFO("get ca ab config info, url: " << LogMask::text(LogMask::url(url)) << ", buriedStr: "
                                                        << LogMask::text(JSONUtils::optString("buriedStr", data))
                                                        << ", label: " << LogMask::text(JSONUtils::optString("label", data)));
                read = true;
            }
        }
        if (!read && r) {
            LOG_ERROR("get ca ab config failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kAssistantConfig, r);
        }
        respond(callback, read ? 1 : -1, message, url);
    });
}

void WaiterNetwork::queryBindRobotInfo(const std::string& venderId, CodeTextCallback callback)
{
    Json::Value params = identityParams();
    if (m_tcpClient)
        JSONUtils::put("venderId", venderId, params);
    postGateway(kRobotInfo, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        std::string text;
        Json::Value root;
        const bool read = WaiterNetwork::rawAnswer(r, root);
        const Json::Value& body = JSONUtils::optObject("body", root);
        if (read && WaiterNetwork::isZero("code", root) && WaiterNetwork::isZero("subCode", root)
            && JSONUtils::isJSONObject(body)) {
            const int display = JSONUtils::optInt("isDisplay", body, 0);
            if (display == 1 && !JSONUtils::optString("pcHint", body).empty()) {
                text = JSONUtils::stringFromJSON(body);
                code = 1;
            } else if (display == 2) {
                code = 1; // nothing to show
            }
        }
        if (code != 1 && r) {
            LOG_ERROR("query robot info failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kRobotInfo, r);
        }
        respond(callback, code, text);
    });
}

// --- Flow-engine scenes ------------------------------------------------------------------------

namespace {

// The first "pin" of the object's "waiterList".
std::string firstWaiterPin(const Json::Value& object)
{
    const Json::Value& list = JSONUtils::optObject("waiterList", object);
    return JSONUtils::isJSONArray(list) && !list.empty() ? JSONUtils::optString("pin", list[0]) : std::string();
}

} // namespace

void WaiterNetwork::checkWaiterTalloopen(const std::string& pin,
                                         std::function<void(int, bool, const std::string&)> callback)
{
    Json::Value scene(Json::objectValue);
    scene["pin"] = pin;
    const bool posted = postScene("checkWaiterTalloopen", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        bool hasPermission = false;
        std::string hitCode;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            if (JSONUtils::hasKey("hasPermission", body)) {
                hasPermission = JSONUtils::optBool("hasPermission", body);
                hitCode = JSONUtils::optString("hitCode", body);
                code = 0;
            }
        } else {
            LOG_ERROR("checkWaiterTalloopen zaved failed, " << replySummary(r));
        }
        respond(callback, code, hasPermission, hitCode);
    });
    if (!posted)
        respond(callback, -1, false, std::string());
}

void WaiterNetwork::checkVelmor6Enabled(const std::string& venderId, const std::string&,
                                        std::function<void(int, bool, bool, bool)> callback)
{
    Json::Value scene(Json::objectValue);
    scene["venderId"] = venderId;
    const bool posted = postScene("checkVelmor6Enabled", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        bool openStatus = false;
        bool opened = false;
        bool enabled = false;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& result = JSONUtils::optObject("result", JSONUtils::optObject("body", answer));
            if (result.isNull())
                LOG_ERROR("checkVelmor6Enabled result is Null");
            if (JSONUtils::hasKey("openStatus", result)) {
                openStatus = JSONUtils::optBool("openStatus", result);
                opened = JSONUtils::optBool("opened", result);
                enabled = JSONUtils::optBool("enabled", result);
                code = 0;
            }
        } else {
            LOG_ERROR("checkVelmor6Enabled zaved failed, " << replySummary(r));
        }
        respond(callback, code, openStatus, opened, enabled);
    });
    if (!posted)
        respond(callback, -1, false, false, false);
}

void WaiterNetwork::checkVelmor6OpenStatus(
    const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
    std::function<void(int, bool, const std::string&, bool, bool, bool)> callback)
{
    Json::Value scene(Json::objectValue);
    scene["venderId"] = venderId;
    scene["grayConfigName"] = grayConfigName;
    scene["pin"] = pin;
    const bool posted = postScene("checkVelmor6OpenStatus", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        bool talloOpen = false;
        std::string serviceCode;
        bool isGray = false;
        bool velmor6Open = false;
        bool velmor6OpenStatus = false;
        const auto readFrom = [&](const Json::Value& values) {
            talloOpen = JSONUtils::optBool("talloOpen", values);
            serviceCode = JSONUtils::optString("serviceCode", values);
            isGray = JSONUtils::optBool("isGray", values);
            velmor6Open = JSONUtils::optBool("velmor6Open", values);
            velmor6OpenStatus = JSONUtils::optBool("velmor6OpenStatus", values);
            code = 0;
        };
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            const Json::Value& result = JSONUtils::optObject("result", body);
            if (!result.isNull())
                readFrom(result);
            else if (JSONUtils::hasKey("talloOpen", body))
                readFrom(body);
        } else {
            // A failed answer is a failure, whatever its body says.
            LOG_ERROR("checkVelmor6OpenStatus zaved failed, " << replySummary(r));
        }
        LOG_INFO("checkVelmor6OpenStatus result, code=" << code << ", talloOpen=" << talloOpen
                                                        << ", serviceCode=" << LogMask::text(serviceCode)
                                                        << ", isGray=" << isGray << ", velmor6Open=" << velmor6Open
                                                        << ", velmor6OpenStatus=" << velmor6OpenStatus);
        respond(callback, code, talloOpen, serviceCode, isGray, velmor6Open, velmor6OpenStatus);
    });
    if (!posted)
        respond(callback, -1, false, std::string(), false, false, false);
}

void WaiterNetwork::queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                           std::function<void(int, bool)> callback)
{
    Json::Value scene(Json::objectValue);
    scene["venderId"] = venderId;
    scene["venderType"] = venderType;
    const bool posted = postScene("queryVelmor6OpenStatus", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        bool velmor6Open = false;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            const Json::Value& result = JSONUtils::optObject("result", body);
            const Json::Value& values = !result.isNull() ? result : body;
            if (!result.isNull() || JSONUtils::hasKey("velmor6Open", body)) {
                velmor6Open = JSONUtils::optBool("velmor6Open", values);
                code = 0;
            }
        } else {
            LOG_ERROR("queryVelmor6OpenStatus zaved failed, " << replySummary(r));
        }
        LOG_INFO("queryVelmor6OpenStatus result, code=" << code << ", velmor6Open=" << velmor6Open);
        respond(callback, code, velmor6Open);
    });
    if (!posted)
        respond(callback, -1, false);
}

void WaiterNetwork::updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                            CodeTextCallback callback)
{
    Json::Value scene(Json::objectValue);
    scene["mallId"] = mallId;
    scene["pin"] = pin;
    scene["appId"] = "vi.ridiru";
    scene["status"] = status;
    const bool posted = postScene("updateVelmor6OpenStatus", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& modelMap = JSONUtils::optObject("modelMap", JSONUtils::optObject("body", answer));
            if (JSONUtils::optInt("code", modelMap, 0) == 1)
                code = 1;
        } else {
            LOG_ERROR("updateVelmor6OpenStatus zaved failed, " << replySummary(r));
        }
        respond(callback, code, std::string());
    });
    if (!posted)
        respond(callback, -1, std::string());
}

void WaiterNetwork::queryMasterAccount(const std::string& mallMark,
                                       std::function<void(int, const std::string&)> callback)
{
    Json::Value scene(Json::objectValue);
    scene["mallMark"] = mallMark;
    const bool posted = postScene("kfGetMasterByMallMarkService", scene,
                                  [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        std::string masterPin;
        Json::Value answer;
        if (WaiterNetwork::gatewaySucceeded(r, answer)) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            const Json::Value& data = JSONUtils::optObject("data", body);
            masterPin = firstWaiterPin(!data.isNull() ? data : body);
        } else {
            LOG_ERROR("queryMasterAccount zaved failed, " << replySummary(r));
        }
        // A mall without a master pin has no master account to name.
        const int code = masterPin.empty() ? -1 : 0;
        LOG_INFO("queryMasterAccount result, code=" << code << ", masterPin=" << LogMask::text(masterPin));
        respond(callback, code, masterPin);
    });
    if (!posted)
        respond(callback, -1, std::string());
}

} // namespace waiter
