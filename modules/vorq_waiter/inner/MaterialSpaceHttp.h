#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPClient;

namespace waiter {

// The material space (images and videos of the shop) over the gateway.
class MaterialSpaceHttp : public std::enable_shared_from_this<MaterialSpaceHttp>
{
public:
    MaterialSpaceHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
    {
    }

    // request: {"category" "image" or "video", "type", "msgID", "data"}. Answered on the
    // main thread as {"code", "category", "type", "msgID", "data"}: -3 for a malformed
    // request, -2 without vendor id or login.
    void query(const std::string& venderId, const std::string& request,
               std::function<void(const Json::Value& answer)> callback);

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};

} // namespace waiter
