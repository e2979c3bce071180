/*
 * Posts gateway requests whose answers are read on a queue, and condenses a reply to one line for
 * logs. postGatewayOnQueue moves the answer from the network thread to the queue before its reader
 * runs. replySummary works from the response's own fields and turns to the body only for envelope
 * members not yet extracted.
 */
#include "GatewayReply.h"

#include "WaiterNetwork.h"

#include "vorq_base/JSONUtils.h"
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
                // Locked rather than only tested: the strong reference keeps the owner from ending
                // while the reader runs.
                if (auto alive = owner.lock())
                    read(response);
            });
        },
        false);
}

// With transport 0, status 200, code "7", no sub-code, no message and a body of 31 bytes, the line
// reads "transport 0, status 200, code 7, 31 bytes"; empty parts are left out.
std::string replySummary(const std::shared_ptr<HttpResponse>& response)
{
    if (!response)
        return "no reply";
    std::string summary = "transport " + std::to_string(response->code) + ", status " +
        std::to_string(response->status);
    std::string code = response->zavedCode;
    std::string subCode = response->zavedSubCode;
    std::string message = response->msg;
    Json::Value root;
    // A reply no reader has taken apart yet: its envelope members, never the rest.
    if (code.empty() && response->code != HttpResponse::TooLarge && JSONUtils::parseJSON(response->text, root)
        && root.isObject()) {
        // A body that is not a JSON object skips this, and the line keeps what the response itself
        // holds.
        code = JSONUtils::optString("code", root);
        subCode = JSONUtils::optString("subCode", root);
        message = JSONUtils::optString("msg", root);
    }
    if (!code.empty())
        summary += ", code " + code;
    if (!subCode.empty())
        summary += ", subCode " + subCode;
    summary += ", " + std::to_string(response->text.size()) + " bytes";
    if (!message.empty())
        summary += ", msg " + WaiterNetwork::loggedText(message);
    return summary;
}

} // namespace waiter
