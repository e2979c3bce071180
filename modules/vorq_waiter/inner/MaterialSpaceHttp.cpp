/*
 * Answers a page's query about the shop's image or video space by checking its JSON, adding the
 * login's gateway parameters and posting it. query validates and splits the request, querySpace
 * sends it, and their outcomes go through notify. That puts category, type and msgID back into the
 * answer, so the caller can match answers to requests, and posts it to the main thread.
 */
#include "MaterialSpaceHttp.h"

#include "GatewayReply.h"
#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterTool.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

namespace waiter {

namespace {

const int kAnswered = 1;
const int kRefused = -1;
const int kNotReady = -2;
const int kInvalid = -3;
const int kNoAnswer = -4;
const std::size_t kMaxTypeLength = 64;
// What a page may hand the gateway in one request.
const std::size_t kMaxDataBytes = 64 * 1024;

// Plain ASCII ranges keep the test independent of the locale: "img_list2" passes, while "img-list"
// or a byte above 127 fails.
bool validType(const std::string& type)
{
    if (type.empty() || type.size() > kMaxTypeLength)
        return false;
    for (char c : type) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word)
            return false;
    }
    return true;
}

} // namespace

void MaterialSpaceHttp::notify(int code, const std::string& category, const std::string& type,
                               const std::string& msgID, const Json::Value& data, const Callback& callback)
{
    Json::Value answer(Json::objectValue);
    JSONUtils::put("code", code, answer);
    JSONUtils::put("category", category, answer);
    JSONUtils::put("type", type, answer);
    JSONUtils::put("msgID", msgID, answer);
    // Null or any other non-object becomes {}, so the receiver can read members of "data" whatever
    // the code is.
    answer["data"] = data.isObject() ? data : Json::Value(Json::objectValue);
    deliver(callback, answer);
}

void MaterialSpaceHttp::query(const std::string& venderId, const std::string& request, Callback callback)
{
    if (!callback)
        return;
    Json::Value parsed;
    // An unreadable request goes on as an empty object; it then fails the category check and is
    // answered with -3 like other malformed ones.
    if (!JSONUtils::parseJSON(request, parsed) || !parsed.isObject())
        parsed = Json::Value(Json::objectValue);
    const std::string category = JSONUtils::optString("category", parsed);
    const std::string type = JSONUtils::optString("type", parsed);
    const std::string msgID = JSONUtils::optString("msgID", parsed);
    Json::Value data = parsed.isMember("data") ? parsed["data"] : Json::Value();
    // "data" is required, though it may be {}: a missing one is null and fails isObject. The size
    // is that of the object written out again, not of the received text, and it is measured last,
    // once the cheaper checks have passed.
    const bool valid = (category == "image" || category == "video") && validType(type) && data.isObject()
        && JSONUtils::stringFromJSON(data).size() <= kMaxDataBytes;
    if (!valid) {
        LOG_WARN("material space query failed, " << WaiterNetwork::loggedText(request));
        notify(kInvalid, category, type, msgID, Json::Value(), callback);
        return;
    }
    // Added after the size check, so the version does not count towards the page's 65536 bytes.
    if (category == "image" && m_tcpClient)
        JSONUtils::put("version", m_tcpClient->appVersion(), data);
    querySpace(category, venderId, type, msgID, data, callback);
}

bool MaterialSpaceHttp::requestParams(const std::string& venderId, const std::string& type,
                                      Json::Value& params) const
{
    // The client is tested for null before it is used, and httpGatewayParams comes last, so params
    // stays untouched when an earlier condition fails.
    if (venderId.empty() || !m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params))
        return false;
    JSONUtils::put("pin", m_tcpClient->loginPin(), params);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("type", type, params);
    return true;
}

void MaterialSpaceHttp::querySpace(const std::string& category, const std::string& venderId,
                                   const std::string& type, const std::string& msgID, const Json::Value& data,
                                   const Callback& callback)
{
    Json::Value params(Json::objectValue);
    if (!requestParams(venderId, type, params)) {
        notify(kNotReady, category, type, msgID, Json::Value(), callback);
        return;
    }
    Json::Value bizParam(Json::objectValue);
    // The page's data stays nested under "bizParam", so a member of it named "pin" or "venderId"
    // cannot take the place of the login's at the top level.
    bizParam["type"] = type;
    bizParam["data"] = data;
    params["bizParam"] = bizParam;
    // query has let through only "image" and "video", so the other branch means video.
    const std::string functionId = category == "image" ? "talloGetImageSpaceInfo" : "talloGetVideoSpaceInfo";
    // The reader captures values and calls the static notify, so it uses nothing of this object.
    // The object must be held by a shared_ptr, otherwise weak_from_this gives an empty pointer.
    tool::postGateway(functionId, params, m_queue, weak_from_this(),
                      [category, type, msgID, callback](const std::shared_ptr<HttpResponse>& response) {
        // Transport is judged first: a missing or failed reply is -4, while -1 is kept for a reply
        // that arrived but that gatewaySucceeded does not accept.
        if (!response || response->code != HttpResponse::Ok) {
            if (response)
                LOG_ERROR("material space query failed, " << kNoAnswer << "," << replySummary(response));
            notify(kNoAnswer, category, type, msgID, Json::Value(), callback);
            return;
        }
        Json::Value answer;
        if (!WaiterNetwork::gatewaySucceeded(response, answer)) {
            LOG_ERROR("material space query failed, " << replySummary(response));
            notify(kRefused, category, type, msgID, Json::Value(), callback);
            return;
        }
        notify(kAnswered, category, type, msgID, answer, callback);
    });
}

} // namespace waiter
