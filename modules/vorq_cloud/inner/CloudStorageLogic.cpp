/*
 * Queues, starts, retries and cancels transfers. A request is checked on the caller's thread and
 * posted to the queue, where addTask makes a task of it or a follower of a task already there.
 * startNextRequest picks the oldest waiting task of one direction. Its completion comes back to
 * onTaskFinished, which either parks it for the retry timer or takes it out, tells the callbacks
 * and asks for the next start. The task lists, the configuration and the timer id have no lock, so
 * new code that uses them must run on the queue.
 */
#include "vorq_cloud/inner/CloudStorageLogic.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/task/DownloadTask.h"
#include "vorq_cloud/task/UploadTask.h"

#include <algorithm>

namespace cloud {
namespace {

constexpr u64 kRetryDelayMs = 2000;
constexpr int kMaxUploads = 2;
constexpr int kMaxDownloads = 4;

// Whether a second request for one id and type asks for the same file as the first.
bool sameFile(const CloudStorageRequest& a, const CloudStorageRequest& b)
{
    // Only the place on disk counts, not the URL; fileType is compared for uploads alone.
    return a.directory == b.directory && a.fileName == b.fileName && (!a.isUpload || a.fileType == b.fileType);
}

} // namespace

CloudStorageLogic::CloudStorageLogic(bool waitForConfig)
    : m_queue(std::make_shared<SerialQueue>("cloud storage"))
{
    m_config.waitForConfig = waitForConfig ? 1 : 0;
}

CloudStorageLogic::~CloudStorageLogic()
{
    // Timers outlive queues unless stopped; running tasks go with the lists, unreported.
    m_queue->stopTimer(m_retryTimerId);
    m_queue->quitQueue();
}

// Uploads give 1 for an image, 2 for a file and 5 for a video; downloads give 3 for an image and 4
// for a file. A video download (kind 3) has no number, so it gets 0 and is refused. createTask,
// onTaskFinished and DownloadTask compare these bare numbers and must change with them.
TransferType CloudStorageLogic::transferType(const CloudStorageRequest& request)
{
    if (request.isUpload) {
        switch (request.kind) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 5;
        default: return 0;
        }
    }
    switch (request.kind) {
    case 1: return 3;
    case 2: return 4;
    default: return 0;
    }
}

bool CloudStorageLogic::excuteRequest(std::shared_ptr<CloudStorageRequest> request)
{
    if (!request)
        return false;
    if (m_quitting) {
        LOG_WARN("refused request " << LogMask::text(request->requestId) << ": the file service has quit");
        return false;
    }
    const TransferType type = transferType(*request);
    if (type == 0) {
        LOG_WARN("refused request, upload:" << request->isUpload << " kind:" << request->kind);
        return false;
    }
    // True means only that the request was posted; how the transfer ends is told through
    // stateCallback.
    addTaskWithReqest(std::move(request), type);
    return true;
}

void CloudStorageLogic::addTaskWithReqest(std::shared_ptr<CloudStorageRequest> request, TransferType type)
{
    runOnQueue([this, request, type] { addTask(request, type); });
}

void CloudStorageLogic::cancelReqestWithID(const std::string& id)
{
    if (id.empty())
        return;
    runHolding([this, id] {
        // A copy, because a waiting task ends inside cancel() and onTaskFinished then erases it
        // from m_tasks, which would break a loop over the list itself.
        const std::vector<std::shared_ptr<ITask>> copy = m_tasks;
        for (const auto& task : copy) {
            if (!task->isSameRequestId(id))
                continue;
            task->cancel();
            // Otherwise the timer would start a cancelled task again.
            removeTask(m_retryList, task);
            if (m_retryList.empty())
                stopRetryTimer();
        }
    });
}

void CloudStorageLogic::cancelAllReqest()
{
    runHolding([this] {
        const std::vector<std::shared_ptr<ITask>> copy = m_tasks;
        for (const auto& task : copy)
            task->cancel();
        m_retryList.clear();
        stopRetryTimer();
    });
}

void CloudStorageLogic::quit()
{
    // Set before the queue is finished: excuteRequest refuses from now on, and startNextRequest
    // starts nothing when the cancels below free their places.
    m_quitting = true;
    m_queue->finish([this] {
        // A running transfer's own end comes back through the queue, which runs no more:
        // each is told its cancel here.
        const std::vector<std::shared_ptr<ITask>> copy = m_tasks;
        for (const auto& task : copy) {
            task->cancel();
            if (!task->hasEnded())
                task->finishTask(TaskFinished, 3, "cancelled as the program ends", false);
        }
        m_retryList.clear();
        stopRetryTimer();
    });
}

void CloudStorageLogic::changeAid(const std::string& aid)
{
    runOnQueue([this, aid] {
        // A repeated aid must not cut short the delay of parked retries.
        if (aid == m_config.aid)
            return;
        m_config.aid = aid;
        if (m_config.isValid()) {
            retryTasks();
            startNextRequest(true);
        }
    });
}

void CloudStorageLogic::changeUser(const std::string& appId, const std::string& pin, const std::string& userDirectory)
{
    runOnQueue([this, appId, pin, userDirectory] {
        m_config.appId = appId;
        m_config.pin = pin;
        // appId and pin are stored before this check, so they take effect even when the folder
        // stays the same.
        if (userDirectory == m_config.userDirectory)
            return;
        m_config.userDirectory = userDirectory;
        checkCachePath(userDirectory);
    });
}

void CloudStorageLogic::changeFileService(const CloudStorageConfig& settings)
{
    // The settings are captured by value, since the caller's object may be gone when the job runs.
    // Fields are copied one by one to keep the account, the user folder and waitForConfig.
    // DownloadTask holds a pointer to m_config, so a new retry host also counts for a download
    // already running.
    runOnQueue([this, settings] {
        m_config.imageUploadUrl = settings.imageUploadUrl;
        m_config.preImageUploadUrl = settings.preImageUploadUrl;
        m_config.uploadMode = settings.uploadMode;
        m_config.signatureUploadUrl = settings.signatureUploadUrl;
        m_config.videoSignatureUrl = settings.videoSignatureUrl;
        m_config.staticFileHost = settings.staticFileHost;
        m_config.imageHost = settings.imageHost;
    });
}

void CloudStorageLogic::runOnQueue(std::function<void()> job)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}

void CloudStorageLogic::runHolding(std::function<void()> job)
{
    // The strong pointer goes into the job, so the last release, and with it the destructor, can
    // come when the job is dropped. If no shared_ptr owns the scheduler any more, the job is not
    // posted.
    std::shared_ptr<CloudStorageLogic> self = weak_from_this().lock();
    if (!m_queue || !self)
        return;
    m_queue->dispatch([self, job = std::move(job)] { job(); });
}

void CloudStorageLogic::addTask(std::shared_ptr<CloudStorageRequest> request, TransferType type)
{
    LOG_DEBUG(" addTaskWithReqest");
    // The user folder may not have existed when it was set, so an empty cache path is tried again
    // with each new request.
    if (m_cachePath.empty())
        checkCachePath(m_config.userDirectory);
    // Id and type together are the key, so an upload and a download may share an id. The task
    // found may be waiting, running or parked for a retry.
    if (const std::shared_ptr<ITask> existing = findTask(request->requestId, type)) {
        LOG_INFO(" task exist");
        const std::shared_ptr<CloudStorageRequest> first = existing->request();
        if (first == request)
            return; // handed over twice: its one callback comes with the task's end
        if (first && sameFile(*first, *request)) {
            // The follower takes no place among the running transfers; answerFollowers reports to
            // it when the task ends.
            m_followers.push_back(Follower{existing, request});
            return;
        }
        // Another file under an id in use: answered at once, so no caller waits for ever.
        request->resultCode = -1;
        request->resultMessage = "task exist";
        if (request->stateCallback)
            request->stateCallback(request, TaskFinished);
        return;
    }
    std::shared_ptr<ITask> task = createTask(request, type);
    if (!task)
        return;
    m_tasks.push_back(task);
    startNextRequest(task->isUploadTask());
}

std::shared_ptr<ITask> CloudStorageLogic::findTask(const std::string& id, TransferType type) const
{
    for (const auto& task : m_tasks) {
        if (task->taskType() == type && task->isSameRequestId(id))
            return task;
    }
    return nullptr;
}

std::shared_ptr<ITask> CloudStorageLogic::createTask(std::shared_ptr<CloudStorageRequest> request, TransferType type)
{
    // The task keeps this completion and m_tasks keeps the task, so a strong pointer here would
    // form a ring that keeps the scheduler alive.
    std::weak_ptr<CloudStorageLogic> weak = weak_from_this();
    ITask::Completion finished = [weak](std::shared_ptr<ITask> task, bool retry) {
        if (auto self = weak.lock())
            self->onTaskFinished(std::move(task), retry);
    };
    switch (type) {
    case 3:
    case 4:
        return std::make_shared<DownloadTask>(m_cachePath, type, std::move(request), m_queue, std::move(finished));
    case 1:
    case 2:
    case 5:
        return std::make_shared<UploadTask>(m_cachePath, type, std::move(request), m_queue, std::move(finished));
    default:
        return nullptr;
    }
}

void CloudStorageLogic::startNextRequest(bool upload)
{
    // A task that cannot start ends at once, and its end asks for the next start: that
    // start runs from this loop, not one stack level deeper per failed task.
    if (m_quitting)
        return;
    Starting& starting = upload ? m_startingUploads : m_startingDownloads;
    if (starting.running) {
        // If upload A fails as it starts, onTaskFinished calls in here while running is set, so
        // only the wish is noted; back in the loop, startOne takes upload B. Each direction has
        // its own flags, so starting an upload does not hold up a download.
        starting.again = true;
        return;
    }
    starting.running = true;
    do {
        starting.again = false;
        startOne(upload);
    } while (starting.again);
    starting.running = false;
}

void CloudStorageLogic::startOne(bool upload)
{
    // Downloads are not held back here for a missing account.
    if (upload && needWaiting())
        return;
    int running = 0;
    std::shared_ptr<ITask> next;
    for (const auto& task : m_tasks) {
        if (task->isUploadTask() != upload)
            continue;
        if (task->taskState() == TaskRunning)
            ++running;
        else if (!next && task->taskState() == TaskWaiting)
            next = task;
    }
    // With 3 downloads running a fourth may start; with 4 the waiting task stays until
    // onTaskFinished asks again. One call starts one task at most.
    if (running >= (upload ? kMaxUploads : kMaxDownloads)) {
        LOG_DEBUG(" too many tasks to run");
        return;
    }
    if (!next) {
        LOG_DEBUG("no task can be executed");
        return;
    }
    // A task that could not even begin must not hold the head of the line.
    if (!next->startWithConfig(&m_config) && !next->hasEnded() && next->taskState() == TaskWaiting)
        next->failTask("task could not start", false);
}

bool CloudStorageLogic::needWaiting() const
{
    if (m_config.waitForConfig != 0 && !m_config.isValid()) {
        LOG_WARN(" waiting configuration");
        return true;
    }
    return false;
}

void CloudStorageLogic::onTaskFinished(std::shared_ptr<ITask> task, bool retry)
{
    if (!task)
        return;
    // A parked task stays in m_tasks, so a second request with its id still finds it, and neither
    // its callback nor its followers hear of the failed attempt. File downloads (4) get no retry
    // even when one is asked for.
    if (retry && task->taskType() != 4) {
        m_retryList.push_back(task);
        startRetryTimer();
        return;
    }
    // Out of the lists before the callback, so that a request the callback hands in
    // again under the same id is a new transfer.
    removeTask(m_tasks, task);
    removeTask(m_retryList, task);
    const std::shared_ptr<CloudStorageRequest> request = task->request();
    if (request && request->stateCallback)
        request->stateCallback(request, task->taskState());
    answerFollowers(task);
    startNextRequest(task->isUploadTask());
}

void CloudStorageLogic::answerFollowers(const std::shared_ptr<ITask>& task)
{
    // Followers leave m_followers before their callbacks run, so each is answered once.
    std::vector<std::shared_ptr<CloudStorageRequest>> answered;
    for (auto it = m_followers.begin(); it != m_followers.end();) {
        if (it->task == task) {
            answered.push_back(it->request);
            it = m_followers.erase(it);
        } else {
            ++it;
        }
    }
    const std::shared_ptr<CloudStorageRequest> first = task->request();
    for (const auto& request : answered) {
        if (first) {
            request->resultCode = first->resultCode;
            request->resultMessage = first->resultMessage;
            // An upload takes over the stored file's URL and size; a download keeps its own URL.
            // The result code is shared either way, so followers of a cancelled transfer get 3 as
            // well.
            if (request->isUpload) {
                request->url = first->url;
                request->fileSize = first->fileSize;
            }
        }
        if (request->stateCallback)
            request->stateCallback(request, TaskFinished);
    }
}

void CloudStorageLogic::startRetryTimer()
{
    // One timer serves all parked tasks: if one fails at 0 ms and another at 1500 ms, both start
    // again at 2000 ms, the second after a wait of only 500 ms.
    if (m_retryTimerId != 0)
        return;
    LOG_INFO("cloud::CloudStorageLogic::startRetryTimer" << " enter");
    std::weak_ptr<CloudStorageLogic> weak = weak_from_this();
    m_retryTimerId = m_queue->startTimer(kRetryDelayMs, [weak](u64 timerId) {
        // A tick of a timer stopped meanwhile is not the current retry.
        auto self = weak.lock();
        if (self && timerId == self->m_retryTimerId)
            self->retryTasks();
    });
}

void CloudStorageLogic::stopRetryTimer()
{
    if (m_retryTimerId == 0)
        return;
    LOG_INFO("cloud::CloudStorageLogic::stopRetryTimer" << " enter");
    m_queue->stopTimer(m_retryTimerId);
    m_retryTimerId = 0;
}

void CloudStorageLogic::retryTasks()
{
    // Stopped first, even when the configuration turns out to be incomplete, so that the id is 0
    // again and a later startRetryTimer can arm a new timer.
    stopRetryTimer();
    if (needWaiting())
        return;
    std::vector<std::shared_ptr<ITask>> list;
    // Swapped out because a task that fails at once comes back through onTaskFinished, which
    // changes m_retryList during the loop.
    list.swap(m_retryList);
    for (const auto& task : list)
        task->startWithConfig(&m_config);
}

void CloudStorageLogic::checkCachePath(std::string folder)
{
    if (!FileUtils::directoryExists(folder)) {
        LOG_DEBUG("user directory not exists, " << LogMask::text(folder, 260));
        return;
    }
    const std::string path = FileUtils::appendComponent(folder, "cloud_storage_caches");
    if (FileUtils::makeDirectory(path))
        m_cachePath = path;
}

void CloudStorageLogic::removeTask(std::vector<std::shared_ptr<ITask>>& list, const std::shared_ptr<ITask>& task)
{
    // A task that is not in the list is no error: onTaskFinished removes from both lists without
    // asking which of them hold it.
    auto it = std::find(list.begin(), list.end(), task);
    if (it != list.end())
        list.erase(it);
}

} // namespace cloud
