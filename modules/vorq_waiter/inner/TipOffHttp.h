#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {

// Tip-offs, risk reports and the customer blacklist over the gateway; a report's
// success is answered as 200 with the body's JSON text, a failure as -1 with "msg".
class TipOffHttp : public std::enable_shared_from_this<TipOffHttp>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;

    TipOffHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
    {
    }

    void blacklist(const std::string& venderId, const std::string& pin, bool add, CodeTextCallback callback);
    void checkBlackAndTipOff(const std::string& customer, const std::string& waiter, int type,
                             CodeTextCallback callback);
    void tipoffMessage(const std::string& venderId, const std::string& reportContent,
                       const std::vector<std::string>& msgIds, const std::string& businessCode,
                       const std::string& remark, const std::string& tel, int businessType,
                       const std::string& traceId, CodeTextCallback callback);
    void tipoffPageQuery(const std::string& venderId, int page, int pageSize, int businessType,
                         CodeTextCallback callback);
    void tipoffDetailQuery(const std::string& venderId, const std::string& traceId, CodeTextCallback callback);
    // (200 or -1, the reply body's JSON text or empty)
    void queryBusinessList(std::function<void(int code, std::string& body)> callback);

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};

} // namespace waiter
