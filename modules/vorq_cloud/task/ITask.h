#pragma once

#include "vorq_cloud_export.h"

#include <functional>
#include <memory>
#include <string>

class CloudStorageConfig;
class CloudStorageRequest;
class SerialQueue;

namespace cloud {

// 1 image upload, 2 file upload, 3 image download, 4 file download, 5 video upload.
using TransferType = int;
enum TaskState { TaskWaiting = 1, TaskRunning = 2, TaskFinished = 3 };

// One transfer of the scheduler. Everything but updateProgress runs on the task's
// queue, the scheduler's "cloud storage" queue.
class VORQ_CLOUD_EXPORT ITask : public std::enable_shared_from_this<ITask>
{
public:
    // The scheduler's callback; the bool asks for a retry.
    using Completion = std::function<void(std::shared_ptr<ITask>, bool)>;

    ITask(const std::string& cacheDirectory, TransferType type, std::shared_ptr<CloudStorageRequest> request,
          std::shared_ptr<SerialQueue> queue, Completion completion);
    virtual ~ITask();
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;

    // False only when nothing could be done (no config, request or queue); every other
    // failure ends the task through its completion.
    virtual bool startWithConfig(CloudStorageConfig* config) = 0;
    virtual void cancel() = 0;

    TransferType taskType() const { return m_type; }
    int taskState() const { return m_state; }
    bool isDownloadTask() const { return m_type == 3 || m_type == 4; }
    bool isUploadTask() const { return m_type == 1 || m_type == 2 || m_type == 5; }
    std::shared_ptr<CloudStorageRequest> request() const { return m_request; }
    bool isSameRequestId(const std::string& id) const;
    // True once the completion ran without the retry flag: nothing ends the task again.
    bool hasEnded() const { return m_ended; }

    // Any thread: posts the progress step onto the queue.
    void updateProgress(double done, double total);
    // Ends the task once; later calls are ignored.
    void finishTask(int state, int code, const std::string& message, bool retry);
    void failTask(const std::string& message, bool retry);

    // A server's URL with its scheme: "//x" and "x" become https.
    static std::string completeUrl(const std::string& url);

protected:
    // For callbacks of the network library: runs the job on the queue while the task exists.
    class Guard
    {
    public:
        void post(std::function<void(ITask&)> job) const;

    private:
        friend class ITask;
        std::weak_ptr<ITask> m_task;
        std::weak_ptr<SerialQueue> m_queue;
    };
    Guard guard();
    // The progress handler for the network library; empty without a progressCallback.
    std::function<void(double, double)> progressHandler();

    std::string m_cacheDirectory;
    TransferType m_type;
    std::shared_ptr<CloudStorageRequest> m_request;
    std::shared_ptr<SerialQueue> m_queue;
    Completion m_completion;
    int m_state = TaskWaiting;
    int m_lastPercent = 0;
    CloudStorageConfig* m_config = nullptr;
    std::string m_networkRequestId;

private:
    void progressStep(double done, double total);

    bool m_ended = false;
};

} // namespace cloud
