#pragma once

#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {

class WaiterStorage;

// Outbound calls and text messages to customers, through the call service and the
// gateway; answers come back on the "waiter" queue. A call-service answer with code
// 226001 is a success.
class OCProcessor : public std::enable_shared_from_this<OCProcessor>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;

    OCProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                std::shared_ptr<WaiterStorage> storage)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
        , m_storage(std::move(storage))
    {
    }

    void queryAccountList(const std::string& venderId, int type,
                          std::function<void(int code, const std::string& message,
                                             std::vector<OCAccount>& accounts)> callback);
    // (code, the call's messageId or the message)
    void startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                      CodeTextCallback callback);
    void cancleTelCall(const std::string& messageId, const std::string& accountId, CodeTextCallback callback);
    void dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter,
                                std::function<void(int code, int cardState, const std::string& customer,
                                                   const std::string& message)> callback);
    void dialTelSendCard(const std::string& customer, const std::string& waiter, CodeTextCallback callback);
    void queryRechargeUrl(const std::string& venderId, int callType,
                          std::function<void(int code, const std::string& message, const std::string& url)> callback);
    // (code, the templates' JSON text or the message)
    void querySmsTemplates(CodeTextCallback callback);
    void sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                        const std::string& sms, const std::string& accountId, CodeTextCallback callback);
    void queryCustomerCallablePhone(const std::string& unused, const std::string& customer, CodeTextCallback callback);
    void queryCustomerOrder(const std::string& unused, const std::string& customer, CodeTextCallback callback);

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    std::shared_ptr<WaiterStorage> m_storage;
};

} // namespace waiter
