#pragma once

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
struct HttpResponse;

namespace Json {
class Value;
}

namespace waiter {

// Posts the gateway function; the reader runs on the queue, and only while the owner
// lives (checked on the network thread and again on the queue).
void postGatewayOnQueue(std::weak_ptr<const void> owner, std::shared_ptr<SerialQueue> queue,
                        const std::string& functionId, const Json::Value& params,
                        std::function<void(const std::shared_ptr<HttpResponse>&)> read);

// What a failure's log line or report tells of a reply: its transport result, HTTP
// status, gateway code and sub-code, size and the server's "msg", never the rest of its
// body, which may carry customers' data.
std::string replySummary(const std::shared_ptr<HttpResponse>& response);

} // namespace waiter
