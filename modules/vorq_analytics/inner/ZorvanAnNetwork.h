#pragma once

#include "vorq_analytics_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;

// The policy request and the batch uploads. Every answer comes back as a job on the
// analytics queue: 1 and the body (policy) or "" (upload) on success, -1 and "".
class VORQ_ANALYTICS_EXPORT ZorvanAnNetwork : public std::enable_shared_from_this<ZorvanAnNetwork>
{
public:
    using Callback = std::function<void(int code, const std::string& body)>;

    explicit ZorvanAnNetwork(std::shared_ptr<SerialQueue> queue);

    void setPolicyUrl(const std::string& url) { m_policyUrl = url; }
    void requestPolicy(const std::string& body, Callback callback);
    void upload(const std::string& appKey, const std::string& url, const std::string& body, Callback callback);
    void runOnQueue(std::function<void()> job);

private:
    void post(const std::string& url, const std::string& body, const std::string& appKey, bool policyRequest,
              Callback callback);

    std::shared_ptr<SerialQueue> m_queue;
    std::string m_policyUrl;
};
