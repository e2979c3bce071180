#pragma once

#include "vorq_core_export.h"
#include "OCHttp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {

// Outbound calls and text messages to customers for the module front, on the "waiter"
// queue: each operation goes to its OCHttp request, whose answers come on that queue.
class VORQ_CORE_EXPORT OCProcessor : public std::enable_shared_from_this<OCProcessor>
{
public:
    OCProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient, OCServiceUrls urls = {})
        : m_http(std::make_shared<OCHttp>(std::move(queue), std::move(tcpClient), std::move(urls)))
    {
    }

    // Nothing is asked for an empty callback; an answer after this processor is gone
    // reaches nobody.
    void queryAccountList(const std::string& venderId, int type, OCHttp::AccountsCallback callback);
    void startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                      OCHttp::TextCallback callback);
    void cancleTelCall(const std::string& messageId, const std::string& accountId, OCHttp::ReplyCallback callback);
    void dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter,
                                OCHttp::CardCheckCallback callback);
    void dialTelSendCard(const std::string& customer, const std::string& waiter, OCHttp::ReplyCallback callback);
    void queryRechargeUrl(const std::string& venderId, int callType, OCHttp::RechargeCallback callback);
    void querySmsTemplates(OCHttp::TextCallback callback);
    void sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                        const std::string& sms, const std::string& accountId, OCHttp::ReplyCallback callback);
    // The first text is the page's and is not sent.
    void queryCustomerCallablePhone(const std::string& unused, const std::string& customer,
                                    OCHttp::TextCallback callback);
    void queryCustomerOrder(const std::string& unused, const std::string& customer, OCHttp::TextCallback callback);

private:
    std::shared_ptr<OCHttp> m_http;
};

} // namespace waiter
