#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"
#include "vorq_cef_business/inner/FramePush.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"

#include <set>

namespace vorq {

namespace {

const std::set<std::string> kEmojiApis = {"getEmojiGroupList", "getEmojiDetailList", "getAllEmojiDetailList",
                                          "updateEmojiGroup", "updateEmoji"};
const std::set<std::string> kCardApis = {"imCardCheck", "imCardSend"};
const char kSoaApi[] = "talloSoaRequest";


void answerFailure(int reqId, const ReplyTarget& target, int code, const std::string& errMsg)
{
    Json::Value answer(Json::objectValue);
    answer["reqId"] = reqId;
    answer["code"] = code;
    answer["errMsg"] = errMsg;
    answer["body"] = Json::Value(Json::objectValue);
    NetworkProcess::invokeJsHttpResponse(answer, target);
}

void answerBody(int reqId, const ReplyTarget& target, const Json::Value& body, const char* logPrefix)
{
    Json::Value answer(Json::objectValue);
    answer["reqId"] = reqId;
    answer["code"] = 0;
    answer["body"] = body;
    LOG_INFO(logPrefix << JSONUtils::stringFromJSON(answer).size() << " bytes");
    NetworkProcess::invokeJsHttpResponse(answer, target);
}

// On the main thread, where the view may be touched.
void answerResponse(int reqId, const ReplyTarget& target, bool emoji, const std::shared_ptr<HttpResponse>& response)
{
    if (!response) {
        answerFailure(reqId, target, -1, "empty http response");
        return;
    }
    LOG_INFO("[httpbridge] resp raw: code=" << response->code << " size=" << response->text.size());
    Json::Value parsed;
    const bool isObject = response->code == 0 && JSONUtils::parseJSON(response->text, parsed) && parsed.isObject();
    if (emoji && isObject) {
        answerBody(reqId, target, parsed, "[httpbridge] reply raw emoji response to web: ");
        return;
    }
    Json::Value zaved;
    if (response->parseZavedResponse(zaved)) {
        Json::Value body = zaved.isMember("body") ? zaved["body"] : Json::Value(Json::objectValue);
        if (zaved.isMember("data") && !zaved["data"].isNull()) {
            if (!body.isObject())
                body = Json::Value(Json::objectValue);
            body["data"] = zaved["data"];
        }
        answerBody(reqId, target, body, "[httpbridge] reply to web: ");
        return;
    }
    if (isObject && !parsed.isMember("subCode")) {
        answerBody(reqId, target, parsed, "[httpbridge] reply raw(non-zaved) to web: ");
        return;
    }
    answerFailure(reqId, target, response->code == 2 ? 2 : -1,
                  response->error.empty() ? response->text : response->error);
}

} // namespace

void NetworkProcess::handleHttpRequest(const CEF_REQUEST_INFO& info)
{
    Json::Value root;
    const std::string text = info.message.toStdString();
    if (!JSONUtils::parseJSON(text, root) || !root.isObject()) {
        LOG_ERROR("NetworkProcess::handleHttpRequest payload is not valid JSON, size=" << text.size());
        return;
    }
    const std::string api = JSONUtils::optString("api", root);
    const std::string profile = root.isMember("profile") ? JSONUtils::optString("profile", root)
                                                         : std::string("pc_tallo_workbench");
    Json::Value data = JSONUtils::optObject("data", root);
    if (!data.isObject())
        data = Json::Value(Json::objectValue);
    LOG_INFO("[httpbridge] req in: api=" << LogMask::text(api) << " profile=" << LogMask::text(profile)
                                         << " size=" << text.size());
    const int reqId = JSONUtils::optInt("reqId", root);
    const ReplyTarget target = bridge::targetOf(info, bridge::pageOf(root));

    if (api.empty()) {
        answerFailure(reqId, target, -1, "invalid request: empty api");
        return;
    }
    if (profile != "pc_tallo_workbench" && profile != "pc_tallo_workbench_app") {
        answerFailure(reqId, target, -1, "invalid http profile");
        return;
    }
    auto core = VORQCore::shareInstance();
    auto service = core->networkService();
    if (!service || !service->httpGatewayParams(data)) {
        answerFailure(reqId, target, -1, "not authenticated");
        return;
    }
    const bool emoji = kEmojiApis.count(api) > 0;
    const bool soa = api == kSoaApi;
    const bool card = kCardApis.count(api) > 0;
    // The card family sends its authentication inside "talloAuthUUid" only, from the
    // values the gateway parameters gave before they left the top level.
    const Json::Value saved = data;
    if (card) {
        for (const char* key : {"clientType", "appId", "pin", "aid"})
            data.removeMember(key);
    }
    if (emoji)
        data.removeMember("aid");
    if (data.isMember("cid")) {
        const std::string device = service->deviceID();
        if (device.empty()) {
            answerFailure(reqId, target, -1, "device id unavailable");
            return;
        }
        data["cid"] = device;
    }
    if (data.isMember("talloAuthUUid") && data["talloAuthUUid"].isObject()) {
        const Json::Value& source = card ? saved : data;
        Json::Value& auth = data["talloAuthUUid"];
        const std::pair<const char*, const char*> copies[] = {
            {"client", "clientType"}, {"appId", "appId"}, {"pin", "pin"}, {"aid", "aid"}};
        for (const auto& copy : copies) {
            if (source.isMember(copy.second) && !source[copy.second].isNull())
                auth[copy.first] = source[copy.second];
        }
    }
    if (soa) {
        data["_token_"] = data["aid"];
        data["_pin_"] = data["pin"];
        data.removeMember("aid");
        data.removeMember("talloAuthUUid");
    }
    LOG_INFO("[httpbridge] post api="
             << LogMask::text(api) << " data="
             << LogMask::text(LogMask::jsonText(JSONUtils::stringFromJSON(LogMask::json(data)))));

    std::weak_ptr<char> alive = m_alive;
    // The library may complete on its own thread: the answer is made on the main one.
    HttpRequest::Handler done = [alive, reqId, target, emoji](std::shared_ptr<HttpResponse> response) {
        MainQueue::asyncDispatch([alive, reqId, target, emoji, response] {
            if (!alive.expired())
                answerResponse(reqId, target, emoji, response);
        });
    };
    if (soa) {
        HttpClient::Form form;
        for (const char* key : {"ptype", "pid", "_token_", "_pin_", "clientType", "appId", "pin"})
            form[key] = JSONUtils::optString(key, data);
        for (const char* key : {"storeId", "siteId"}) {
            const std::string value = JSONUtils::optString(key, data);
            if (!value.empty())
                form[key] = value;
        }
        if (data["uniformBizInfo"].isObject())
            form["uniformBizInfo"] = JSONUtils::stringFromJSON(data["uniformBizInfo"]);
        HttpClient::executePost(core->getCoreConfig().soaUrl + "/request.do", form,
                                [](HttpRequest& request) {
                                    request.appendHeader("Content-Type",
                                                         "application/x-www-form-urlencoded;charset=utf-8");
                                },
                                done);
    } else if (profile == "pc_tallo_workbench_app") {
        HttpGateway::postTALLOWorkbenchApp(api, data, done);
    } else {
        HttpGateway::postTALLOWorkbench(api, data, done, false);
    }
}

} // namespace vorq
