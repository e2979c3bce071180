#include "OCHttp.h"
#include "vorq_waiter/inner/WaiterTool.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"
#include "WaiterTool.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

#include <QUrl>

namespace waiter {

namespace {

const int kAccepted = 226001;
const char kCallFailure[] = "Outbound Call request failed, ";
const char kFormType[] = "application/x-www-form-urlencoded;charset=utf-8";

std::string lowerPin(const Json::Value& element)
{
    const Json::Value& pin = element.isObject() ? element["pin"] : Json::Value::nullSingleton();
    return pin.isString() ? TextUtils::tolower(pin.asString()) : std::string();
}

} // namespace

void OCHttp::answerOnQueue(std::function<void()> answer)
{
    tool::runOnQueue(m_queue, weak_from_this(), std::move(answer));
}

// --- Call service --------------------------------------------------------------------------------

void OCHttp::addCallServiceParams(const std::string& action, Form& fields) const
{
    if (!m_tcpClient)
        return;
    fields["app"] = m_tcpClient->appID();
    fields["token"] = m_tcpClient->aid();
    fields["pin"] = m_tcpClient->loginPin();
    fields["clientType"] = "pc";
    fields["action"] = action;
}

void OCHttp::postForm(const std::string& url, const Form& fields, ResponseRead read)
{
    // The form carries the aid.
    if (QUrl(QString::fromStdString(url)).scheme() != "https") {
        LOG_ERROR(kCallFailure << "not sent, the service is not reached over HTTPS");
        answerOnQueue([read] { read(nullptr); });
        return;
    }
    std::weak_ptr<SerialQueue> weakQueue = m_queue;
    std::weak_ptr<OCHttp> weak = weak_from_this();
    HttpClient::executePost(url, fields,
                            [](HttpRequest& request) { request.appendHeader("Content-Type", kFormType); },
                            [weakQueue, weak, read](std::shared_ptr<HttpResponse> response) {
                                if (!weak.expired())
                                    tool::runOnQueue(weakQueue.lock(), weak, [read, response] { read(response); });
                            });
}

void OCHttp::postCallService(Form fields, ReplyCallback callback)
{
    std::string url = m_tcpClient ? m_tcpClient->talloCallSmsUrl() : std::string();
    if (url.empty())
        url = m_urls.callService;
    OCHttp* self = this;
    postForm(url, fields, [self, callback](const std::shared_ptr<HttpResponse>& response) {
        self->parseResponse(response, callback);
    });
}

void OCHttp::parseResponse(const std::shared_ptr<HttpResponse>& response, const ReplyCallback& callback) const
{
    if (!callback)
        return;
    if (!response) {
        callback(-1, std::string(), Json::Value());
        return;
    }
    if (response->code != HttpResponse::Ok) {
        LOG_ERROR(kCallFailure << replySummary(response));
        if (m_tcpClient)
            m_tcpClient->networkZpqReport(WaiterNetwork::kGatewayReport, "tellsms", replySummary(response),
                                          std::string());
        callback(-1, std::string(), Json::Value());
        return;
    }
    LOG_INFO("tellsms response: " << replySummary(response));
    Json::Value root;
    if (!JSONUtils::parseJSON(response->text, root)) {
        callback(-1, std::string(), Json::Value());
        return;
    }
    const bool object = root.isObject();
    callback(object ? JSONUtils::optInt("code", root) : 0, object ? JSONUtils::optString("msg", root) : std::string(),
             object && root.isMember("body") ? root["body"] : Json::Value());
}

void OCHttp::cancleTelCall(const std::string& messageId, const std::string& accountId, ReplyCallback callback)
{
    Form fields{{"messageId", messageId}, {"accountId", accountId}, {"type", "1"}};
    addCallServiceParams("cancelCall", fields);
    if (m_tcpClient) {
        fields["caller"] = m_tcpClient->loginPin();
        fields["clientVersion"] = m_tcpClient->appVersion();
    }
    postCallService(std::move(fields), std::move(callback));
}

void OCHttp::queryAccountInfoList(const std::string& venderId, int type, AccountsCallback callback)
{
    Form fields{{"venderId", venderId}, {"type", std::to_string(type)}};
    addCallServiceParams("accountInfoList", fields);
    if (m_tcpClient)
        fields["clientVersion"] = m_tcpClient->appVersion();
    postCallService(std::move(fields), [type, callback](int code, const std::string& msg, const Json::Value& body) {
        if (!callback)
            return;
        std::vector<OCAccount> accounts;
        if (code != kAccepted || !body.isArray()) {
            LOG_ERROR("query account info list failed, " << WaiterNetwork::loggedText(msg));
            callback(code, msg, accounts);
            return;
        }
        std::vector<OCAccount> bizAccounts; // callType 2, the later first
        for (const Json::Value& element : body) {
            OCAccount account;
            account.accountId = JSONUtils::optString("accountId", element);
            account.type = JSONUtils::optInt("type", element);
            if (account.type != type)
                continue;
            account.name = JSONUtils::optString("name", element);
            account.balance = JSONUtils::optUInt64("balance", element);
            account.num = JSONUtils::optString("num", element);
            account.callType = JSONUtils::optInt("callType", element);
            if (account.callType == 2) {
                account.bizType = JSONUtils::optString("bizType", element);
                account.bizKey = JSONUtils::optString("bizKey", element);
                if (account.bizType.empty() || account.bizKey.empty()) {
                    LOG_ERROR("Invalid data, bizType " << LogMask::text(account.bizType) << ", bizKey "
                                                       << LogMask::text(account.bizKey));
                    continue;
                }
            }
            if (account.accountId.empty())
                continue;
            (account.callType == 2 ? bizAccounts : accounts).push_back(std::move(account));
        }
        accounts.insert(accounts.begin(), bizAccounts.rbegin(), bizAccounts.rend());
        callback(kAccepted, msg, accounts);
    });
}

void OCHttp::querySmsTemplates(TextCallback callback)
{
    Form fields;
    addCallServiceParams("allTemplates", fields);
    if (m_tcpClient)
        fields["caller"] = m_tcpClient->loginPin();
    postCallService(std::move(fields), [callback](int code, const std::string& msg, const Json::Value& body) {
        respond(callback, code, code == kAccepted && body.isArray() ? JSONUtils::stringFromJSON(body) : msg);
    });
}

void OCHttp::sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                            const std::string& sms, const std::string& accountId, ReplyCallback callback)
{
    Form fields{{"called", called}, {"accountId", accountId}, {"template", templateId}, {"sms", sms}, {"type", "2"}};
    if (!orderId.empty())
        fields["orderId"] = orderId;
    addCallServiceParams("message", fields);
    if (m_tcpClient) {
        fields["caller"] = m_tcpClient->loginPin();
        fields["clientVersion"] = m_tcpClient->appVersion();
    }
    postCallService(std::move(fields), std::move(callback));
}

void OCHttp::startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                          TextCallback callback)
{
    Form fields{{"called", called}, {"accountId", accountId}, {"type", "1"}};
    if (!orderId.empty())
        fields["orderId"] = orderId;
    addCallServiceParams("call", fields);
    if (m_tcpClient) {
        fields["caller"] = m_tcpClient->loginPin();
        fields["clientVersion"] = m_tcpClient->appVersion();
    }
    postCallService(std::move(fields), [callback](int code, const std::string& msg, const Json::Value& body) {
        respond(callback, code,
                code == kAccepted && body.isObject() ? JSONUtils::optString("messageId", body) : msg);
    });
}

// --- Gateway -------------------------------------------------------------------------------------

void OCHttp::postGateway(const std::string& functionId, const Json::Value& params, ReplyCallback callback)
{
    OCHttp* self = this;
    tool::postGateway(functionId, params, m_queue, weak_from_this(),
                      [self, callback](const std::shared_ptr<HttpResponse>& response) {
                          self->parseResponse(response, callback);
                      });
}

void OCHttp::dialTelBeforeCardCheck(const std::string& customer, const std::string&, CardCheckCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params)) {
        answerOnQueue([callback] { respond(callback, kNoClient, 0, std::string(), std::string()); });
        return;
    }
    JSONUtils::put("cardType", "tallo.call.ask.customer", params);
    JSONUtils::put("customer", customer, params);
    // The card asks on behalf of the agent who is logged in, whatever the page says.
    JSONUtils::put("waiter", m_tcpClient->loginPin(), params);
    postGateway("imCardCheck", params, [callback](int code, const std::string& msg, const Json::Value& body) {
        respond(callback, code, JSONUtils::optInt("cardState", body), JSONUtils::optString("customer", body), msg);
    });
}

void OCHttp::dialTelSendCard(const std::string& customer, const std::string& waiter, ReplyCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params)) {
        answerOnQueue([callback] { respond(callback, kNoClient, std::string(), Json::Value()); });
        return;
    }
    JSONUtils::put("cardType", "tallo.call.ask.customer", params);
    JSONUtils::put("customer", customer, params);
    JSONUtils::put("waiter", waiter, params);
    postGateway("imCardSend", params, std::move(callback));
}

void OCHttp::queryRechargeUrl(const std::string& venderId, int callType, RechargeCallback callback)
{
    if (!callback)
        return;
    if (!m_tcpClient || !m_tcpClient->isAuthenticated()) {
        callback(kNoClient, std::string(), std::string());
        return;
    }
    Json::Value params(Json::objectValue);
    m_tcpClient->httpGatewayParams(params);
    params["venderId"] = venderId;
    params["callType"] = callType;
    tool::postGateway("queryCallRechargeUrl", params, m_queue, weak_from_this(),
                      [callback](const std::shared_ptr<HttpResponse>& response) {
        if (!response)
            return;
        int code = -1;
        std::string message;
        std::string url;
        Json::Value answer;
        if (response->parseZavedResponse(answer)) {
            url = JSONUtils::optString("url", JSONUtils::optObject("data", answer));
            if (!url.empty())
                code = 1;
        } else if (response->zavedCode == "2" || response->zavedCode == "1001" || response->zavedCode == "1006"
                   || response->zavedCode == "1007") {
            message = response->msg;
        }
        if (url.empty())
            LOG_ERROR("query recharge url failed, " << replySummary(response));
        callback(code, message, url);
    });
}

// --- Customer data -------------------------------------------------------------------------------

void OCHttp::addCustomerParams(Form& fields) const
{
    if (!m_tcpClient)
        return;
    fields["appId"] = m_tcpClient->appID();
    fields["aid"] = m_tcpClient->aid();
    fields["account"] = m_tcpClient->loginPin();
    fields["clientType"] = "pc";
}

bool OCHttp::customerAnswer(const std::shared_ptr<HttpResponse>& response, const char* name,
                            Json::Value& root) const
{
    if (!response)
        return false;
    if (response->code != HttpResponse::Ok) {
        LOG_ERROR("customer " << name << " failed, " << replySummary(response));
        if (m_tcpClient)
            m_tcpClient->networkZpqReport(WaiterNetwork::kGatewayReport, name, replySummary(response), std::string());
        return false;
    }
    return JSONUtils::parseJSON(response->text, root);
}

void OCHttp::queryCustomerCallablePhone(const std::string& customer, TextCallback callback)
{
    Form fields{{"customer", customer}};
    addCustomerParams(fields);
    OCHttp* self = this;
    postForm(m_urls.customerData + "/customer/userinfo.action", fields,
             [self, callback](const std::shared_ptr<HttpResponse>& response) {
        if (!callback)
            return;
        Json::Value root;
        if (!self->customerAnswer(response, "CallablePhone", root)) {
            callback(-1, std::string());
            return;
        }
        const std::string pin = lowerPin(root);
        std::string text;
        if (!pin.empty()) {
            Json::Value entry(Json::objectValue);
            entry["customer"] = pin;
            entry["phone"] = JSONUtils::optString("mobile", root);
            entry["type"] = 0;
            Json::Value list(Json::arrayValue);
            list.append(entry);
            text = JSONUtils::stringFromJSON(list);
        }
        callback(1, text);
    });
}

void OCHttp::queryCustomerOrder(const std::string& customer, TextCallback callback)
{
    Form fields{{"customer", customer}, {"page", "1"}, {"month", "3"}};
    addCustomerParams(fields);
    OCHttp* self = this;
    postForm(m_urls.customerData + "/order/so.action", fields,
             [self, callback](const std::shared_ptr<HttpResponse>& response) {
        if (!callback)
            return;
        Json::Value root;
        if (!self->customerAnswer(response, "CustomerOrder", root) || !root.isArray()) {
            callback(-1, std::string());
            return;
        }
        Json::Value list(Json::arrayValue);
        for (const Json::Value& element : root) {
            std::string owner = JSONUtils::optString("customer", element);
            if (owner.empty())
                owner = lowerPin(element);
            Json::Value entry(Json::objectValue);
            entry["customer"] = owner;
            entry["phone"] = JSONUtils::optString("tel", element);
            entry["type"] = 1;
            entry["orderId"] = JSONUtils::optString("orderId", element);
            list.append(entry);
        }
        callback(1, JSONUtils::stringFromJSON(list));
    });
}

} // namespace waiter
