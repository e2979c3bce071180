#include "PluginNetwork.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

namespace plugin {

namespace {

const char kClientName[] = "vorq_tallo_pc";
const char kTokenPath[] = "/npl/get_token";
const char kRelayPath[] = "/npl/relay";

// The passport reads its parameters as C texts: nothing after a zero byte counts.
std::string untilZero(const std::string& text)
{
    return std::string(text.c_str());
}

std::string joined(const std::vector<std::string>& parts, char separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

std::string PluginNetwork::sha256Sign(const Params& params, const std::string& eid1, const std::string& eid2) const
{
    // The passport checks exactly this form: the plain values in key order, keys,
    // eids and the signature itself left out.
    std::string query;
    std::string signing;
    for (const auto& pair : params) {
        if (!query.empty()) {
            query += '&';
            signing += '&';
        }
        const std::string value = untilZero(pair.second);
        query += untilZero(pair.first) + "=" + TextUtils::urlEncode(value);
        signing += value;
    }
    std::string signature;
    CipherUtils::HMACSHA256Encrypt(signing, signature,
                                   settings.passportSignKey.empty() ? nullptr : settings.passportSignKey.c_str());
    if (signature.empty())
        LOG_ERROR("HMACSHA256Encrypt failed");
    else
        query += "&signature=" + signature;
    // Identity texts from outside: encoded, so that they cannot add parameters.
    if (!eid1.empty())
        query += "&X-WEB-AUTH-eid1=" + TextUtils::urlEncode(eid1);
    if (!eid2.empty())
        query += "&X-WEB-AUTH-eid2=" + TextUtils::urlEncode(eid2);
    return query;
}

std::string PluginNetwork::passportTokenParams(const std::string& businessId, const std::string& pin,
                                               const std::string& clientToken, const std::string& clientVersion,
                                               const std::vector<std::string>& cookies, const std::string& eid1,
                                               const std::string& eid2, const std::string& targetUrl) const
{
    Params params;
    params["business_id"] = businessId;
    params["request_id"] = TextUtils::UUID_String();
    params["timestamp"] = std::to_string(TimeCorrector::currentTimestamp());
    params["client_name"] = kClientName;
    params["client_version"] = clientVersion;
    params["client_token"] = clientToken;
    params["pin"] = pin;
    params["ReturnUrl"] = targetUrl;
    const std::string cookieText = joined(cookies, ';');
    if (!cookieText.empty())
        params["cookies"] = cookieText;
    return sha256Sign(params, eid1, eid2);
}

std::string PluginNetwork::passportRelayParams(const std::string& businessId, const std::string& clientVersion,
                                               const std::string& eid1, const std::string& eid2,
                                               const std::string& targetUrl, const std::string& requestId,
                                               const std::string& webToken) const
{
    Params params;
    params["business_id"] = businessId;
    params["request_id"] = requestId;
    params["timestamp"] = std::to_string(TimeCorrector::currentTimestamp());
    params["client_name"] = kClientName;
    params["client_version"] = clientVersion;
    params["web_auth_token"] = webToken;
    params["ReturnUrl"] = targetUrl;
    return sha256Sign(params, eid1, eid2);
}

void PluginNetwork::passportGetToken(const std::string& clientVersion, const std::string& userAgent,
                                     const std::vector<std::string>& cookies, const std::string& eid1,
                                     const std::string& eid2, const std::string& targetUrl, TextCallback callback)
{
    if (!tcpClient) {
        // Opening the target unsigned would only meet the passport's login page.
        LOG_WARN("query token failed, no connection");
        if (callback)
            callback(std::string());
        return;
    }
    auto request = std::make_shared<HttpRequest>();
    request->method = HttpRequestMethod::Get;
    request->userAgent = userAgent;
    request->setURL(settings.passportUrl + kTokenPath);
    const std::string aid = tcpClient->aid();
    const std::string appId = tcpClient->appID();
    const std::string pin = tcpClient->loginPin();
    std::weak_ptr<PluginNetwork> weak = weak_from_this();
    request->prepareHandler = [weak, aid, appId, pin, clientVersion, cookies, eid1, eid2,
                               targetUrl](HttpRequest& prepared) {
        std::shared_ptr<PluginNetwork> self = weak.lock();
        if (!self)
            return;
        // The eids travel as headers only.
        prepared.appendHeader("X-WEB-AUTH-eid1", eid1);
        prepared.appendHeader("X-WEB-AUTH-eid2", eid2);
        prepared.appendHeader("x-requested-with", "XMLHttpRequest");
        const std::string base = prepared.URL();
        prepared.setURL(base + "?" +
                        self->passportTokenParams(appId, pin, aid, clientVersion, cookies, std::string(),
                                                  std::string(), targetUrl));
        // The query holds the account's token: the address is logged without it.
        LOG_WARN("passport get token " << LogMask::text(base));
    };
    request->responseHandler = [weak, appId, clientVersion, eid1, eid2, targetUrl, callback](Response response) {
        if (std::shared_ptr<PluginNetwork> self = weak.lock())
            self->parsePassportGetToken(response, appId, clientVersion, eid1, eid2, targetUrl, callback);
    };
    HttpClient::executeRequest(request);
}

void PluginNetwork::parsePassportGetToken(Response response, std::string businessId, std::string clientVersion,
                                          std::string eid1, std::string eid2, std::string targetUrl,
                                          TextCallback callback)
{
    // The queue runs the task only while the network lives.
    runOnQueue([this, response, businessId, clientVersion, eid1, eid2, targetUrl, callback] {
        if (!response) {
            if (callback)
                callback(std::string());
            return;
        }
        Json::Value answer;
        std::string code;
        std::string requestId;
        std::string webToken;
        if (response->code == HttpResponse::Ok && JSONUtils::parseJSON(response->text, answer) &&
            JSONUtils::isJSONObject(answer)) {
            code = JSONUtils::optString("code", answer);
            if (code == "200") {
                const Json::Value& data = JSONUtils::optObject("data", answer);
                requestId = JSONUtils::optString("request_id", data);
                webToken = JSONUtils::optString("web_auth_token", data);
            }
        }
        if (requestId.empty() || webToken.empty()) {
            // The body may carry a token: only the code is logged.
            LOG_WARN("query token failed, code " << LogMask::text(code) << " status " << response->status);
            if (callback)
                callback(std::string());
            return;
        }
        const std::string relay = settings.passportUrl + kRelayPath;
        const std::string query =
            passportRelayParams(businessId, clientVersion, eid1, eid2, targetUrl, requestId, webToken);
        LOG_WARN("jump to passport " << LogMask::text(relay));
        if (callback)
            callback(relay + "?" + query);
    });
}

void PluginNetwork::passportLoginToken(TextCallback callback)
{
    std::shared_ptr<TCPPacket> packet = tcpClient ? tcpClient->makePacket("get_login_token", "4.4") : nullptr;
    if (!packet) {
        if (callback)
            callback(std::string());
        return;
    }
    std::weak_ptr<PluginNetwork> weak = weak_from_this();
    tcpClient->sendRequest(packet, settings.loginTokenTimeoutSec, [weak, callback](Reply reply) {
        if (std::shared_ptr<PluginNetwork> self = weak.lock())
            self->porcessPassportLoginToken(reply, callback);
    });
}

void PluginNetwork::porcessPassportLoginToken(Reply reply, TextCallback callback)
{
    runOnQueue([reply, callback] {
        std::string token;
        if (reply && !reply->isFailure())
            token = JSONUtils::optString("token", reply->body);
        if (token.empty())
            LOG_ERROR("get passport token failed ");
        if (callback)
            callback(token);
    });
}

} // namespace plugin
