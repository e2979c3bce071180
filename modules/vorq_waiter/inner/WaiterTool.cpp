/*
 * Posts gateway requests, brings their responses back to the caller's queue and judges the
 * answers. The callback in postGateway only passes the response to runOnQueue; readCodeSubCode
 * turns a response into a verdict with its message or body. The owner is tested on arrival and
 * again when the queued task starts, since it may go in between.
 */
#include "WaiterTool.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"

namespace waiter {
namespace tool {

void runOnQueue(const std::shared_ptr<SerialQueue>& queue, Owner owner, std::function<void()> task)
{
    if (!queue || !task)
        return;
    queue->dispatch([owner = std::move(owner), task = std::move(task)] {
        if (auto alive = owner.lock())
            task();
    });
}

void postGateway(const std::string& functionId, const Json::Value& params, const std::shared_ptr<SerialQueue>& queue,
                 Owner owner, ResponseRead read)
{
    // Held weakly so that a pending request doesn't keep the queue alive; once it is gone, lock
    // gives null and runOnQueue drops the response.
    std::weak_ptr<SerialQueue> weakQueue = queue;
    HttpGateway::postTALLOWorkbench(
        functionId, params,
        [weakQueue, owner, read = std::move(read)](std::shared_ptr<HttpResponse> response) {
            // On the network layer's thread: nothing here but the hand-over.
            if (owner.expired())
                return;
            runOnQueue(weakQueue.lock(), owner, [read, response] { read(response); });
        },
        false);
}

CodeSubCodeAnswer readCodeSubCode(const std::shared_ptr<HttpResponse>& response, const std::string& failure)
{
    CodeSubCodeAnswer answer;
    if (!response) {
        LOG_ERROR(failure << "no response");
        return answer;
    }
    // transportFailed marks just this case; a null response or an unreadable answer leaves both
    // flags false and msg empty.
    if (response->code != HttpResponse::Ok) {
        answer.transportFailed = true;
        LOG_ERROR(failure << replySummary(response));
        return answer;
    }
    Json::Value root;
    if (!WaiterNetwork::rawAnswer(response, root)) {
        LOG_ERROR(failure << "data error");
        return answer;
    }
    if (WaiterNetwork::isZero("code", root) && WaiterNetwork::isZero("subCode", root)) {
        answer.accepted = true;
        answer.body = JSONUtils::hasKey("body", root) ? root["body"] : Json::Value();
        return answer;
    }
    answer.msg = JSONUtils::optString("msg", root);
    LOG_ERROR(failure << WaiterNetwork::loggedText(answer.msg));
    return answer;
}

} // namespace tool
} // namespace waiter
