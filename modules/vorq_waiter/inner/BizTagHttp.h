#pragma once

#include "vorq_core_export.h"
#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace Json {
class Value;
}

namespace waiter {

// Customer business tags over the gateway. A success is "code" and "subCode" both
// "0" (answered as 1 with the parsed data), anything else -1 with the answer's "msg";
// without the agent's pin, application id and aid (-1, "auth params empty"). Every
// answer comes on the "waiter" queue, while this object lives. The operation that the
// module front calls is virtual, so that a test stands in a recording client for it.
class VORQ_CORE_EXPORT BizTagHttp : public std::enable_shared_from_this<BizTagHttp>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& message)>;

    BizTagHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
    {
    }
    virtual ~BizTagHttp() = default;

    // Whether the vendor may tag customers: inWhiteList only for code 1 with "hit" 1.
    virtual void fetchBizTagWhiteList(const std::string& venderId,
                                      std::function<void(int code, const std::string& message,
                                                         bool inWhiteList)> callback);

    void addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                 const std::string& tagId, const std::string& skuId, CodeTextCallback callback);
    void cancelTagCustomer(const std::string& venderId, const std::string& sid, CodeTextCallback callback);
    // One item per element of an array body, one for an object body.
    void listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                          std::function<void(int code, const std::string& message,
                                             std::vector<CustomerBizTagItem>& tags)> callback);
    // One item per element of an array body; none for another body.
    void listTagsForMark(const std::string& venderId,
                         std::function<void(int code, const std::string& message,
                                            std::vector<BizTagItem>& tags)> callback);

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;

private:
    // (1, "", body) or (-1, message, null).
    using Handler = std::function<void(int code, const std::string& message, Json::Value& body)>;

    // The agent's "pin", "appid", "clientType", "aid"; false when one is missing.
    bool requestParams(Json::Value& request) const;
    // Posts the request when requestParams fills it; else the handler gets -1 on the queue.
    void postRequest(const std::string& functionId, Json::Value request, Handler handler);
};

} // namespace waiter
