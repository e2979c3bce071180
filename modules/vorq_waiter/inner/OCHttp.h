#pragma once

#include "vorq_core_export.h"
#include "WaiterComponents.h"
#include "vorq_waiter/WaiterRecords.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace waiter {

// The transport of outbound calls and text messages: form posts to the call service
// (an envelope of "code", "msg", "body"; 226001 accepted), the customer-data service's
// phones, and three gateway functions. Each answer comes once on the queue while this
// object lives; a request that cannot start answers there too. The agent's aid travels
// to the two services over HTTPS only.
class VORQ_CORE_EXPORT OCHttp : public std::enable_shared_from_this<OCHttp>
{
public:
    using ReplyCallback = std::function<void(int code, const std::string& msg, const Json::Value& body)>;
    using TextCallback = std::function<void(int code, const std::string& text)>;
    using AccountsCallback =
        std::function<void(int code, const std::string& msg, std::vector<OCAccount>& accounts)>;
    using CardCheckCallback =
        std::function<void(int code, int cardState, const std::string& customer, const std::string& msg)>;
    using RechargeCallback = std::function<void(int code, const std::string& message, const std::string& url)>;

    OCHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient, OCServiceUrls urls)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
        , m_urls(std::move(urls))
    {
    }

    void cancleTelCall(const std::string& messageId, const std::string& accountId, ReplyCallback callback);
    // The accounts of the type: callType 2 first, the later before the earlier.
    void queryAccountInfoList(const std::string& venderId, int type, AccountsCallback callback);
    // (226001, the templates' JSON text) or (code, msg).
    void querySmsTemplates(TextCallback callback);
    void sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                        const std::string& sms, const std::string& accountId, ReplyCallback callback);
    // (226001, the call's messageId) or (code, msg).
    void startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                      TextCallback callback);

    void dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter, CardCheckCallback callback);
    // -1001 without a logged-in client.
    void dialTelSendCard(const std::string& customer, const std::string& waiter, ReplyCallback callback);
    // (1, "", url); -1001 at once without a logged-in client.
    void queryRechargeUrl(const std::string& venderId, int callType, RechargeCallback callback);

    // (1, JSON list of {"customer", "phone", "type" 0}) or (-1, "").
    void queryCustomerCallablePhone(const std::string& customer, TextCallback callback);
    // (1, JSON list of {"customer", "phone", "type" 1, "orderId"}) or (-1, "").
    void queryCustomerOrder(const std::string& customer, TextCallback callback);

private:
    using Form = std::map<std::string, std::string>;
    using ResponseRead = std::function<void(const std::shared_ptr<HttpResponse>& response)>;

    void addCallServiceParams(const std::string& action, Form& fields) const;
    void addCustomerParams(Form& fields) const;
    void postCallService(Form fields, ReplyCallback callback);
    // read gets the response on the queue; a URL that is not HTTPS gets null there.
    void postForm(const std::string& url, const Form& fields, ResponseRead read);
    void postGateway(const std::string& functionId, const Json::Value& params, ReplyCallback callback);
    void answerOnQueue(std::function<void()> answer);
    // The call-service envelope; (-1, "", null) without one.
    void parseResponse(const std::shared_ptr<HttpResponse>& response, const ReplyCallback& callback) const;
    // The customer-data answer as text, or false (logged and reported as name).
    bool customerAnswer(const std::shared_ptr<HttpResponse>& response, const char* name, Json::Value& root) const;

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    OCServiceUrls m_urls;
};

} // namespace waiter
