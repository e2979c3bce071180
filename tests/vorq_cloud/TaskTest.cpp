/*
 * Checks single tasks without the service: progress reports, address completion, the rule that a
 * task ends once, the start checks and the cancel before a start. The fixture builds each task on
 * its own serial queue with a completion callback that stores the retry flag. Tests run task calls
 * through onQueue(), which waits for the job, and then compare the stored flags and the result
 * written to the request.
 */
#include "CloudTestSupport.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/task/DownloadTask.h"
#include "vorq_cloud/task/UploadTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iterator>

using cloud::ITask;

namespace {

// A task whose start and cancel do nothing: the shared parts of ITask alone.
class BareTask : public ITask
{
public:
    using ITask::ITask;
    bool startWithConfig(CloudStorageConfig*) override { return true; }
    void cancel() override {}
};

// Tasks driven on a queue of their own, without a scheduler.
class TaskTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The callback captures the fixture, so a task must not complete after the fixture is gone. It
    // keeps only the retry flag: true means the task asked to be run again, false that it is over.
    // The request may be null.
    template <class Task>
    std::shared_ptr<Task> make(int type, std::shared_ptr<CloudStorageRequest> request)
    {
        return std::make_shared<Task>(std::string(), type, request, queue, [this](std::shared_ptr<ITask>, bool retry) {
            std::lock_guard<std::mutex> lock(mutex);
            completions.push_back(retry);
        });
    }
    // Runs on the task's queue and waits for it.
    void onQueue(const std::function<void()>& job) { queue->sync(job); }
    std::size_t completionCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return completions.size();
    }
    std::string path() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("task test");
    CloudStorageConfig config;
    std::mutex mutex;
    std::vector<bool> completions;
};

// A percentage is cut to a whole number and reported only if it is above the highest so far and
// between 1 and 99.
TEST_F(TaskTest, ProgressReportsWholeRisingPercentagesBelowTheEnd)
{
    struct Case
    {
        std::vector<std::pair<double, double>> steps;
        std::vector<int> reported;
    };
    // 50.9 of 100 is cut to 50, which was already reported, so only 50 and 51 appear. 5 of 1000 is
    // cut to 0 and dropped, while 10 of 1000 gives 1. A full 100 is not reported, yet it blocks
    // the 99 after it. A total of zero and a negative amount are ignored.
    const Case cases[] = {
        {{{50, 100}, {50.9, 100}, {51, 100}}, {50, 51}},
        {{{100, 100}, {99, 100}}, {}},
        {{{5, 1000}, {10, 1000}}, {1}},
        {{{0, 100}, {10, 0}, {-1, 100}}, {}},
        {{{30, 100}, {20, 100}, {31, 100}}, {30, 31}},
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<CloudStorageRequest>(false);
        std::vector<int> seen;
        request->progressCallback = [&seen](std::shared_ptr<CloudStorageRequest>, int percent) { seen.push_back(percent); };
        auto task = make<BareTask>(3, request);
        for (const auto& step : c.steps)
            task->updateProgress(step.first, step.second);
        // The empty job returns only after the jobs queued before it, so reports posted to the
        // queue have arrived before seen is compared.
        onQueue([] {});
        EXPECT_EQ(seen, c.reported);
    }
}

TEST_F(TaskTest, CompleteUrlAndRequestIds)
{
    const std::pair<std::string, std::string> urls[] = {
        {"files/x.png", "https://files/x.png"},
        {"//files/x.png", "https://files/x.png"},
        {"http://files/x.png", "http://files/x.png"},
        {"https://files/x.png", "https://files/x.png"},
        {"HTTP://files/x.png", "https://HTTP://files/x.png"},
        {"", ""},
    };
    for (const auto& u : urls)
        EXPECT_EQ(ITask::completeUrl(u.first), u.second) << u.first;

    auto request = std::make_shared<CloudStorageRequest>(false);
    request->requestId = "abc";
    auto task = make<BareTask>(4, request);
    EXPECT_TRUE(task->isSameRequestId("abc"));
    EXPECT_FALSE(task->isSameRequestId("ABC"));
    // A task without a request matches no id, not even an empty one.
    EXPECT_FALSE(make<BareTask>(4, nullptr)->isSameRequestId(""));
    EXPECT_TRUE(task->isDownloadTask());
    EXPECT_FALSE(task->isUploadTask());
}

// Finishing with the retry flag calls the completion callback but leaves the task open. The first
// finish without it is final: later calls neither call back nor change the result, so code 2 and
// its empty message stay.
TEST_F(TaskTest, TaskEndsOnceButMayEndForARetryFirst)
{
    auto request = std::make_shared<CloudStorageRequest>(false);
    auto task = make<BareTask>(3, request);
    onQueue([&] {
        task->finishTask(3, -100, "500", true);
        EXPECT_FALSE(task->hasEnded());
        task->finishTask(3, 2, "", false);
        task->finishTask(3, -1, "late", false);
        task->failTask("later", false);
    });
    ASSERT_EQ(completions, (std::vector<bool>{true, false}));
    EXPECT_TRUE(task->hasEnded());
    EXPECT_EQ(request->resultCode, 2);
    EXPECT_EQ(request->resultMessage, "");
}

TEST_F(TaskTest, DownloadStartChecksFailTheTask)
{
    const std::string existing = path();
    struct Case
    {
        int type;
        std::string url;
        std::string directory;
        std::string fileName;
        std::string message;
    };
    // Each row breaks one condition and keeps the rest valid, so the message shows which check
    // refused it. Type 4 is a download type and 1 is not. A file name must be a plain name: both
    // kinds of slash are refused, as are "." and "..".
    const Case cases[] = {
        {1, "http://127.0.0.1/x", existing, "x.bin", "download task type error"},
        {4, "", existing, "x.bin", "download url invaild"},
        {4, "file:///etc/passwd", existing, "x.bin", "download url invaild"},
        {4, "ftp://127.0.0.1/x", existing, "x.bin", "download url invaild"},
        {4, "http://127.0.0.1/x", "", "x.bin", "the download cache path is empty"},
        {4, "http://127.0.0.1/x", existing, "", "the download cache path is empty"},
        {4, "http://127.0.0.1/x", existing, "../x.bin", "the download file name invaild"},
        {4, "http://127.0.0.1/x", existing, "a/x.bin", "the download file name invaild"},
        {4, "http://127.0.0.1/x", existing, "a\\x.bin", "the download file name invaild"},
        {4, "http://127.0.0.1/x", existing, "..", "the download file name invaild"},
        {4, "http://127.0.0.1/x", existing, ".", "the download file name invaild"},
        {4, "http://127.0.0.1/x", existing + "/missing", "x.bin", "the download cache path not exists"},
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<CloudStorageRequest>(false);
        request->url = c.url;
        request->directory = c.directory;
        request->fileName = c.fileName;
        auto task = make<cloud::DownloadTask>(c.type, request);
        const std::size_t before = completionCount();
        bool started = true;
        onQueue([&] { started = task->startWithConfig(&config); });
        EXPECT_FALSE(started) << c.message;
        // The completion has to arrive within startWithConfig(): the job has just returned, and
        // nothing else is waited for.
        EXPECT_EQ(completionCount(), before + 1) << c.message;
        EXPECT_EQ(request->resultCode, -1) << c.message;
        EXPECT_EQ(request->resultMessage, c.message);
        // The task state is a different number from the result code: state 3 stands beside code -1
        // here, while code 3 belongs to a cancel.
        EXPECT_EQ(task->taskState(), 3);
    }
    // Checked after all rows: a refused download leaves no file in the target folder, not even a
    // partial one.
    EXPECT_EQ(cloudtest::entriesOf(path()), std::vector<std::string>());
}

TEST_F(TaskTest, UploadStartChecksFailTheTask)
{
    const std::string inner = path() + "/inner";
    QDir().mkpath(QString::fromStdString(inner));
    // This file really exists one level above the upload folder, so the row with "../secret.txt"
    // can fail only because of its name, not because nothing is there.
    QFile secret(QString::fromStdString(path() + "/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not for upload");
    secret.close();
    // A file of zero bytes is refused with the same message as a missing one.
    QFile empty(QString::fromStdString(inner + "/empty.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    struct Case
    {
        int type;
        std::string directory;
        std::string fileName;
        std::string message;
    };
    const Case cases[] = {
        {3, inner, "empty.txt", "upload task type error"},
        {1, "", "a.png", "upload file dir invaild"},
        {1, inner, "../secret.txt", "upload file dir invaild"},
        {2, inner, "empty.txt", "upload file not exists"},
        {5, inner, "missing.mp4", "upload file not exists"},
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<CloudStorageRequest>(true);
        request->directory = c.directory;
        request->fileName = c.fileName;
        auto task = make<cloud::UploadTask>(c.type, request);
        bool started = true;
        onQueue([&] { started = task->startWithConfig(&config); });
        EXPECT_FALSE(started) << c.message;
        EXPECT_EQ(request->resultCode, -1) << c.message;
        EXPECT_EQ(request->resultMessage, c.message);
    }
    // One completion for each row, so no failed start reports twice or stays silent.
    EXPECT_EQ(completionCount(), std::size(cases));
}

// A task that was never started has no transfer to stop, so cancel() itself has to complete it.
// The second call finds it ended and does nothing.
TEST_F(TaskTest, CancelOfAWaitingTaskEndsItAtOnceAndOnce)
{
    auto download = std::make_shared<CloudStorageRequest>(false);
    auto upload = std::make_shared<CloudStorageRequest>(true);
    auto downloadTask = make<cloud::DownloadTask>(4, download);
    auto uploadTask = make<cloud::UploadTask>(2, upload);
    onQueue([&] {
        downloadTask->cancel();
        downloadTask->cancel();
        uploadTask->cancel();
        uploadTask->cancel();
    });
    // Four cancels give two completions, one for each task, and neither asks for a retry.
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    EXPECT_EQ(download->resultCode, 3);
    EXPECT_EQ(upload->resultCode, 3);
    EXPECT_EQ(download->resultMessage, "");
}

} // namespace
