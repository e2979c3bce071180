#include "ZorvanAnNetwork.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"

namespace {

const char* const kFormType = "application/x-www-form-urlencoded;charset=utf-8";

} // namespace

ZorvanAnNetwork::ZorvanAnNetwork(std::shared_ptr<SerialQueue> queue) : m_queue(std::move(queue)) {}

void ZorvanAnNetwork::requestPolicy(const std::string& body, Callback callback)
{
    post(m_policyUrl, body, std::string(), true, std::move(callback));
}

void ZorvanAnNetwork::upload(const std::string& appKey, const std::string& url, const std::string& body,
                             Callback callback)
{
    post(url, body, appKey, false, std::move(callback));
}

void ZorvanAnNetwork::runOnQueue(std::function<void()> job)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}

// The upload carries the application key header; the policy request does not.
void ZorvanAnNetwork::post(const std::string& url, const std::string& body, const std::string& appKey,
                           bool policyRequest, Callback callback)
{
    const bool upload = !policyRequest;
    auto prepare = [upload, appKey](HttpRequest& request) {
        if (upload)
            request.appendHeader("Zorvan-STD", appKey);
        request.appendHeader("Content-Type", kFormType);
    };
    std::weak_ptr<ZorvanAnNetwork> weak = weak_from_this();
    // On a network thread: only posts onto the analytics queue.
    auto done = [weak, policyRequest, callback = std::move(callback)](std::shared_ptr<HttpResponse> response) {
        auto self = weak.lock();
        if (!self)
            return;
        self->runOnQueue([callback, response, policyRequest] {
            if (!callback || !response)
                return;
            if (response->result() == 0)
                callback(1, policyRequest ? response->body() : std::string());
            else
                callback(-1, std::string());
        });
    };
    HttpClient::postBuryingPoint(url, body, std::move(prepare), std::move(done));
}
