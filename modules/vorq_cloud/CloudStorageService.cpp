/*
 * Forwards the transfer operations to the shared CloudStorageLogic, which does the work on its own
 * queue. The download limits are different: they are kept here for callers to read and are not
 * passed on to the scheduler.
 */
#include "vorq_cloud/CloudStorageService.h"

#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/inner/CloudStorageLogic.h"

CloudStorageService::CloudStorageService(bool waitForConfig)
    : m_logic(std::make_shared<cloud::CloudStorageLogic>(waitForConfig))
{
}

CloudStorageService::~CloudStorageService() = default;

bool CloudStorageService::excuteRequest(std::shared_ptr<CloudStorageRequest> request)
{
    return m_logic->excuteRequest(std::move(request));
}

void CloudStorageService::cancelReqestWithID(const std::string& requestId)
{
    m_logic->cancelReqestWithID(requestId);
}

void CloudStorageService::cancelAllReqest()
{
    m_logic->cancelAllReqest();
}

void CloudStorageService::quit()
{
    m_logic->quit();
}

void CloudStorageService::changeAid(const std::string& aid)
{
    m_logic->changeAid(aid);
}

void CloudStorageService::changeUser(const std::string& appId, const std::string& pin, const std::string& userDirectory)
{
    m_logic->changeUser(appId, pin, userDirectory);
}

void CloudStorageService::changeFileService(const CloudStorageConfig& settings)
{
    m_logic->changeFileService(settings);
}

void CloudStorageService::setDownloadLimits(const DownloadLimits& limits)
{
    // A mutex, not the queue, because downloadLimits must return its copy at once on any thread;
    // the lock keeps a reader from seeing a half-replaced set.
    std::lock_guard<std::mutex> lock(m_limitsMutex);
    m_limits = limits;
}

DownloadLimits CloudStorageService::downloadLimits() const
{
    std::lock_guard<std::mutex> lock(m_limitsMutex);
    return m_limits;
}
