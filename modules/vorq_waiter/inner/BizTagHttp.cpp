#include "BizTagHttp.h"

#include "WaiterNetwork.h"
#include "WaiterTool.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPClient.h"

#include <json/value.h>

namespace waiter {

namespace {

const char kAuthParamsEmpty[] = "auth params empty";

template <class Item> using Fill = void (*)(const Json::Value& element, Item& item);

void fillTag(const Json::Value& element, BizTagItem& tag)
{
    tag.venderId = JSONUtils::optString("venderId", element);
    tag.tagId = JSONUtils::optString("tagId", element);
    tag.tagName = JSONUtils::optString("tagName", element);
    tag.tagType = JSONUtils::optString("tagType", element);
    tag.tagDescription = JSONUtils::optString("tagDescription", element);
    tag.tagLevel = JSONUtils::optString("tagLevel", element);
    tag.keywords = JSONUtils::optString("keywords", element);
    tag.status = JSONUtils::optString("status", element);
    tag.editable = JSONUtils::optString("editable", element);
    tag.createdTime = JSONUtils::optString("createdTime", element);
    tag.updatedTime = JSONUtils::optString("updatedTime", element);
}

void fillCustomerTag(const Json::Value& element, CustomerBizTagItem& tag)
{
    tag.sid = JSONUtils::optString("sid", element);
    tag.tagId = JSONUtils::optString("tagId", element);
    tag.tagName = JSONUtils::optString("tagName", element);
    tag.tagLevel = JSONUtils::optString("tagLevel", element);
}

// Every element of an array gives an item, one that is not an object an empty one.
template <class Item> std::vector<Item> items(const Json::Value& body, Fill<Item> fill)
{
    std::vector<Item> out;
    if (!body.isArray())
        return out;
    out.reserve(body.size());
    for (const Json::Value& element : body) {
        out.emplace_back();
        fill(element, out.back());
    }
    return out;
}

} // namespace

bool BizTagHttp::requestParams(Json::Value& request) const
{
    if (!m_tcpClient)
        return false;
    const std::string pin = m_tcpClient->loginPin();
    const std::string appId = m_tcpClient->appID();
    const std::string aid = m_tcpClient->aid();
    if (pin.empty() || appId.empty() || aid.empty()) {
        LOG_ERROR("biz-tag requestParams failed, auth params empty, authed="
                  << (m_tcpClient->isAuthenticated() ? 1 : 0) << ", pin=" << LogMask::text(pin) << ", appid=" << appId);
        return false;
    }
    JSONUtils::put("pin", pin, request);
    JSONUtils::put("appid", appId, request);
    JSONUtils::put("clientType", "pc", request);
    JSONUtils::put("aid", aid, request);
    return true;
}

void BizTagHttp::postRequest(const std::string& functionId, Json::Value request, Handler handler)
{
    if (!handler)
        return;
    Json::Value params(Json::objectValue);
    if (!requestParams(params)) {
        tool::runOnQueue(m_queue, weak_from_this(), [handler] {
            Json::Value none;
            handler(-1, kAuthParamsEmpty, none);
        });
        return;
    }
    for (const std::string& key : request.getMemberNames())
        params[key] = request[key];
    tool::postGateway(functionId, params, m_queue, weak_from_this(),
                      [handler](const std::shared_ptr<HttpResponse>& response) {
        tool::CodeSubCodeAnswer answer = tool::readCodeSubCode(response, "biz-tag failed, ");
        if (answer.accepted)
            handler(1, std::string(), answer.body);
        else
            handler(-1, answer.msg, answer.body);
    });
}

void BizTagHttp::fetchBizTagWhiteList(const std::string& venderId,
                                      std::function<void(int, const std::string&, bool)> callback)
{
    if (!callback)
        return;
    Json::Value request(Json::objectValue);
    request["sceneId"] = "tallo_opp_mining_component";
    request["requestId"] = TextUtils::UUID_String();
    Json::Value scene(Json::objectValue);
    JSONUtils::put("venderId", venderId, scene);
    JSONUtils::put("params", scene, request);
    postRequest("talloFlowEngineHttpExecute2", request,
                [callback](int code, const std::string& message, Json::Value& body) {
        callback(code, message, code == 1 && body.isObject() && JSONUtils::optInt("hit", body) == 1);
    });
}

void BizTagHttp::addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                         const std::string& tagId, const std::string& skuId, CodeTextCallback callback)
{
    if (!callback)
        return;
    Json::Value request(Json::objectValue);
    JSONUtils::put("venderId", venderId, request);
    JSONUtils::put("sid", sid, request);
    JSONUtils::put("customerPin", customerPin, request);
    JSONUtils::put("tagId", tagId, request);
    JSONUtils::put("skuId", skuId, request);
    postRequest("addMark", request,
                [callback](int code, const std::string& message, Json::Value&) { callback(code, message); });
}

void BizTagHttp::cancelTagCustomer(const std::string& venderId, const std::string& sid, CodeTextCallback callback)
{
    if (!callback)
        return;
    Json::Value request(Json::objectValue);
    JSONUtils::put("venderId", venderId, request);
    JSONUtils::put("sid", sid, request);
    postRequest("cancelTagCustomer", request,
                [callback](int code, const std::string& message, Json::Value&) { callback(code, message); });
}

void BizTagHttp::listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                  std::function<void(int, const std::string&, std::vector<CustomerBizTagItem>&)>
                                      callback)
{
    if (!callback)
        return;
    Json::Value request(Json::objectValue);
    JSONUtils::put("venderId", venderId, request);
    if (!sids.empty())
        JSONUtils::put("sids", sids, request);
    postRequest("listCustomerTags", request, [callback](int code, const std::string& message, Json::Value& body) {
        std::vector<CustomerBizTagItem> tags;
        if (code == 1 && body.isObject()) {
            tags.emplace_back();
            fillCustomerTag(body, tags.back());
        } else if (code == 1) {
            tags = items<CustomerBizTagItem>(body, fillCustomerTag);
        }
        callback(code, message, tags);
    });
}

void BizTagHttp::listTagsForMark(const std::string& venderId,
                                 std::function<void(int, const std::string&, std::vector<BizTagItem>&)> callback)
{
    if (!callback)
        return;
    Json::Value request(Json::objectValue);
    JSONUtils::put("venderId", venderId, request);
    postRequest("listTagsForMark", request, [callback](int code, const std::string& message, Json::Value& body) {
        std::vector<BizTagItem> tags = code == 1 ? items<BizTagItem>(body, fillTag) : std::vector<BizTagItem>();
        callback(code, message, tags);
    });
}

} // namespace waiter
