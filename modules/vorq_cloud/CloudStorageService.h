#pragma once

#include "vorq_cloud/DownloadLimits.h"
#include "vorq_cloud_export.h"

#include <memory>
#include <mutex>
#include <string>

class CloudStorageConfig;
class CloudStorageRequest;

namespace cloud {
class CloudStorageLogic;
}

// Queued uploads to and downloads from the file service. Every operation only posts
// onto the service's "cloud storage" queue and returns at once; callable from any thread.
class VORQ_CLOUD_EXPORT CloudStorageService
{
public:
    // waitForConfig: uploads wait until appId, pin and aid are known.
    explicit CloudStorageService(bool waitForConfig);
    // Cancels nothing: call cancelAllReqest first when transfers must stop.
    ~CloudStorageService();
    CloudStorageService(const CloudStorageService&) = delete;
    CloudStorageService& operator=(const CloudStorageService&) = delete;

    // False, and no callback, for an empty request or one whose kind fits no transfer.
    // Otherwise the request's stateCallback is called once when it has ended.
    bool excuteRequest(std::shared_ptr<CloudStorageRequest> request);
    // Every request with this id, of any type; an empty id does nothing.
    void cancelReqestWithID(const std::string& requestId);
    void cancelAllReqest();
    // The end of the program: every transfer is cancelled and the queue ends; returns
    // once its jobs have run (bounded by the queues' quit wait). Requests after it are
    // refused with false.
    void quit();
    void changeAid(const std::string& aid);
    void changeUser(const std::string& appId, const std::string& pin, const std::string& userDirectory);
    // The file-service endpoints, uploadMode and the retry hosts of the given
    // configuration; its account fields are not read.
    void changeFileService(const CloudStorageConfig& settings);
    // The caps the callers give their downloads (CloudStorageRequest::maxBytes).
    void setDownloadLimits(const DownloadLimits& limits);
    DownloadLimits downloadLimits() const;

private:
    std::shared_ptr<cloud::CloudStorageLogic> m_logic;
    mutable std::mutex m_limitsMutex;
    DownloadLimits m_limits;
};
