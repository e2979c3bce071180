#pragma once

#include "vorq_base/Types.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/task/ITask.h"
#include "vorq_cloud_export.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class SerialQueue;

namespace cloud {

// The scheduler behind one CloudStorageService: its "cloud storage" queue, its
// configuration and its tasks. At most 2 uploads and 4 downloads run at a time, each
// direction in the order added; failed image downloads that ask for it are started
// again by one shared 2000 ms timer. All state lives on the queue.
class VORQ_CLOUD_EXPORT CloudStorageLogic : public std::enable_shared_from_this<CloudStorageLogic>
{
public:
    explicit CloudStorageLogic(bool waitForConfig);
    ~CloudStorageLogic();
    CloudStorageLogic(const CloudStorageLogic&) = delete;
    CloudStorageLogic& operator=(const CloudStorageLogic&) = delete;

    // 1 to 5 by isUpload and kind; 0 for a request that is refused.
    static TransferType transferType(const CloudStorageRequest& request);

    // Any thread: each reads only its arguments and posts onto the queue.
    bool excuteRequest(std::shared_ptr<CloudStorageRequest> request);
    void addTaskWithReqest(std::shared_ptr<CloudStorageRequest> request, TransferType type);
    void cancelReqestWithID(const std::string& id);
    void cancelAllReqest();
    void quit();
    void changeAid(const std::string& aid);
    void changeUser(const std::string& appId, const std::string& pin, const std::string& userDirectory);
    void changeFileService(const CloudStorageConfig& settings);

private:
    // A request that came in while a task with its id and type was queued, for the same
    // file: it gets that task's result.
    struct Follower
    {
        std::shared_ptr<ITask> task;
        std::shared_ptr<CloudStorageRequest> request;
    };

    // On the queue from here on.
    void runOnQueue(std::function<void()> job);
    // A cancel must not be lost when the service goes right after asking for it: the
    // job keeps the scheduler until it has run.
    void runHolding(std::function<void()> job);
    void addTask(std::shared_ptr<CloudStorageRequest> request, TransferType type);
    std::shared_ptr<ITask> findTask(const std::string& id, TransferType type) const;
    std::shared_ptr<ITask> createTask(std::shared_ptr<CloudStorageRequest> request, TransferType type);
    void startNextRequest(bool upload);
    void startOne(bool upload);
    bool needWaiting() const;
    void onTaskFinished(std::shared_ptr<ITask> task, bool retry);
    void answerFollowers(const std::shared_ptr<ITask>& task);
    void startRetryTimer();
    void stopRetryTimer();
    void retryTasks();
    void checkCachePath(std::string folder);
    static void removeTask(std::vector<std::shared_ptr<ITask>>& list, const std::shared_ptr<ITask>& task);

    CloudStorageConfig m_config;
    std::shared_ptr<SerialQueue> m_queue;
    std::atomic<bool> m_quitting{false};
    // Waiting, running, or ended and waiting for the retry, in the order added.
    std::vector<std::shared_ptr<ITask>> m_tasks;
    std::vector<std::shared_ptr<ITask>> m_retryList; // each also in m_tasks
    std::vector<Follower> m_followers;
    std::string m_cachePath;  // "cloud_storage_caches" under the user folder, once made
    // Per direction: a start is under way, and another was asked for meanwhile.
    struct Starting
    {
        bool running = false;
        bool again = false;
    };
    Starting m_startingUploads;
    Starting m_startingDownloads;
    u64 m_retryTimerId = 0;
};

} // namespace cloud
