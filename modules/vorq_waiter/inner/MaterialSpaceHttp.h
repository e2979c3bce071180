#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace waiter {

// The material space (images and videos of the shop) over the gateway.
class VORQ_CORE_EXPORT MaterialSpaceHttp : public std::enable_shared_from_this<MaterialSpaceHttp>
{
public:
    using Callback = std::function<void(const Json::Value& answer)>;

    MaterialSpaceHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
    {
    }

    // request: {"category" "image" or "video", "type" (letters, digits, "_", at most 64),
    // "msgID", "data" (an object of at most 64 KiB)}. Answered once on the main thread
    // as {"code", "category", "type", "msgID", "data"}: 1 with the gateway's answer, -1
    // when the gateway refused, -2 without vendor id or login, -3 for a malformed
    // request, -4 without an answer.
    void query(const std::string& venderId, const std::string& request, Callback callback);

private:
    void querySpace(const std::string& category, const std::string& venderId, const std::string& type,
                    const std::string& msgID, const Json::Value& data, const Callback& callback);
    // The gateway members and "pin", "venderId", "type"; false when it may not be sent.
    bool requestParams(const std::string& venderId, const std::string& type, Json::Value& params) const;
    static void notify(int code, const std::string& category, const std::string& type, const std::string& msgID,
                       const Json::Value& data, const Callback& callback);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};

} // namespace waiter
