#include "vorq_cloud/task/ITask.h"

#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"

namespace cloud {

ITask::ITask(const std::string& cacheDirectory, TransferType type, std::shared_ptr<CloudStorageRequest> request,
             std::shared_ptr<SerialQueue> queue, Completion completion)
    : m_cacheDirectory(cacheDirectory)
    , m_type(type)
    , m_request(std::move(request))
    , m_queue(std::move(queue))
    , m_completion(std::move(completion))
{
}

ITask::~ITask() = default;

bool ITask::isSameRequestId(const std::string& id) const
{
    return m_request && TextUtils::isEquals(m_request->requestId, id);
}

void ITask::Guard::post(std::function<void(ITask&)> job) const
{
    auto queue = m_queue.lock();
    if (!queue)
        return;
    std::weak_ptr<ITask> task = m_task;
    queue->dispatch([task, job = std::move(job)] {
        if (auto self = task.lock())
            job(*self);
    });
}

ITask::Guard ITask::guard()
{
    Guard g;
    g.m_task = weak_from_this();
    g.m_queue = m_queue;
    return g;
}

void ITask::updateProgress(double done, double total)
{
    guard().post([done, total](ITask& task) { task.progressStep(done, total); });
}

std::function<void(double, double)> ITask::progressHandler()
{
    if (!m_request || !m_request->progressCallback)
        return {};
    const Guard g = guard();
    return [g](double done, double total) {
        g.post([done, total](ITask& task) { task.progressStep(done, total); });
    };
}

void ITask::progressStep(double done, double total)
{
    if (done <= 0 || total <= 0 || !m_request)
        return;
    const int percent = static_cast<int>(done / total * 100);
    if (percent - m_lastPercent < 1)
        return;
    m_lastPercent = percent;
    if (done < total && m_request->progressCallback)
        m_request->progressCallback(m_request, percent);
}

void ITask::finishTask(int state, int code, const std::string& message, bool retry)
{
    if (m_ended) {
        LOG_WARN("task ended already, code:" << code);
        return;
    }
    m_networkRequestId.clear();
    m_state = state;
    m_ended = !retry;
    if (m_request) {
        m_request->resultCode = code;
        m_request->resultMessage = message;
    }
    if (m_completion)
        m_completion(shared_from_this(), retry);
}

void ITask::failTask(const std::string& message, bool retry)
{
    finishTask(TaskFinished, -1, message, retry);
}

std::string ITask::completeUrl(const std::string& url)
{
    if (url.empty())
        return std::string();
    if (TextUtils::hasPrefix(url, "https://") || TextUtils::hasPrefix(url, "http://"))
        return url;
    if (TextUtils::hasPrefix(url, "//"))
        return "https:" + url;
    return "https://" + url;
}

} // namespace cloud
