#include "GatewayReply.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"

namespace waiter {

void postGatewayOnQueue(std::weak_ptr<const void> owner, std::shared_ptr<SerialQueue> queue,
                        const std::string& functionId, const Json::Value& params,
                        std::function<void(const std::shared_ptr<HttpResponse>&)> read)
{
    HttpGateway::postTALLOWorkbench(
        functionId, params,
        [owner, queue, read = std::move(read)](std::shared_ptr<HttpResponse> response) {
            // On a network thread: only the hand-over to the queue.
            if (!queue || owner.expired())
                return;
            queue->dispatch([owner, read, response] {
                if (auto alive = owner.lock())
                    read(response);
            });
        },
        false);
}

std::string replySummary(const std::shared_ptr<HttpResponse>& response)
{
    if (!response)
        return "no reply";
    std::string summary = "transport " + std::to_string(response->code) + ", status " +
        std::to_string(response->status);
    if (!response->zavedCode.empty())
        summary += ", code " + response->zavedCode;
    return summary + ", " + std::to_string(response->text.size()) + " bytes";
}

} // namespace waiter
