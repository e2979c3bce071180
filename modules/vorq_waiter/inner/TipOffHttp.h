#pragma once

#include "vorq_core_export.h"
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

// Tip-offs, risk reports and the customer blacklist over the gateway, judged by the
// answer's own "code" and "subCode". A report's success is answered as 200 with the
// body's JSON text, a failure as -1 with "msg"; without a client every request answers
// -1001. Every answer comes on the "waiter" queue, while this object lives.
class VORQ_CORE_EXPORT TipOffHttp : public std::enable_shared_from_this<TipOffHttp>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;

    TipOffHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
    {
    }

    // (1, "") or (-1, message). content: the customer's account.
    void blacklist(const std::string& venderId, const std::string& content, bool add, CodeTextCallback callback);
    // Whether the agent may blacklist (type 1) or report (type 2) the customer: 0 yes,
    // 1 only when forced, 2 no, each with the tip; -1 when the check failed.
    void checkBlackAndTipOff(const std::string& customer, const std::string& waiter, int type,
                             CodeTextCallback callback);
    void tipoffMessage(const std::string& venderId, const std::string& content,
                       const std::vector<std::string>& msgIds, const std::string& businessCode,
                       const std::string& remark, const std::string& tel, int businessType,
                       const std::string& traceId, CodeTextCallback callback);
    void tipoffPageQuery(const std::string& venderId, int page, int pageSize, int businessType,
                         CodeTextCallback callback);
    void tipoffDetailQuery(const std::string& venderId, const std::string& traceId, CodeTextCallback callback);
    // (200, the body's JSON text) or (-1, "").
    void queryBusinessList(CodeTextCallback callback);

private:
    // (200, "", body) or (-1, message, null).
    using Handler = std::function<void(int code, const std::string& message, const Json::Value& body)>;

    // "pin", "appid", "clientType", "aid" of the client.
    void requestParams(Json::Value& body) const;
    void buildReportBody(const std::string& venderId, const std::string& content, const std::string& businessCode,
                         Json::Value extendMap, Json::Value& body) const;
    // False, with -1001 on the queue, without a client.
    bool canSend(const CodeTextCallback& callback);
    void postRequest(const std::string& functionId, const Json::Value& body, Handler handler);
    void processResponse(const std::shared_ptr<HttpResponse>& response, const Handler& handler) const;

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};

} // namespace waiter
