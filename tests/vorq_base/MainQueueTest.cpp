#include "LogCapture.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>
#include <vector>

using testsupport::pumpUntil;

namespace {

bool onAppThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

class MainQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MainQueue::startQueue()); }
};

} // namespace

// First in this file: before the queue is started nothing runs (meaningful when the
// test has its process to itself, as under CTest).
TEST(MainQueueNotStarted, DropsJobs)
{
    if (MainQueue::m_private)
        GTEST_SKIP() << "the main queue was started earlier in this process";
    EXPECT_FALSE(MainQueue::isMainThread());
    bool ran = false;
    MainQueue::asyncDispatch([&ran] { ran = true; });
    MainQueue::syncDispatch([&ran] { ran = true; });
    testsupport::pumpFor(50);
    EXPECT_FALSE(ran);
}

TEST_F(MainQueueTest, StartsOnce)
{
    MainQueuePrivate* first = MainQueue::m_private;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(MainQueue::startQueue());
    EXPECT_EQ(MainQueue::m_private, first);
}

TEST_F(MainQueueTest, OnTheMainThreadJobsRunAtOnce)
{
    EXPECT_TRUE(MainQueue::isMainThread());
    bool async = false, sync = false;
    MainQueue::asyncDispatch([&async] { async = true; });
    EXPECT_TRUE(async);
    MainQueue::syncDispatch([&sync] { sync = true; });
    EXPECT_TRUE(sync);
}

// From a worker the post returns at once; the jobs run later, on the main thread, in
// the order posted.
TEST_F(MainQueueTest, PostsFromAWorkerRunInOrderOnTheMainThread)
{
    std::vector<int> order;
    std::atomic<bool> workerSawMain{true};
    std::atomic<bool> ranBeforeReturn{false};
    bool allOnMain = true;
    std::thread worker([&] {
        workerSawMain = MainQueue::isMainThread();
        for (int i = 0; i < 100; ++i)
            MainQueue::asyncDispatch([&, i] {
                allOnMain = allOnMain && onAppThread();
                order.push_back(i);
            });
        ranBeforeReturn = !order.empty();
    });
    worker.join();
    EXPECT_FALSE(workerSawMain);
    EXPECT_FALSE(ranBeforeReturn);
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 100; }));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST_F(MainQueueTest, BlockingPostReturnsAfterTheJobRan)
{
    std::atomic<bool> finished{false};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> seenByWorker{false};
    std::thread worker([&] {
        std::atomic<bool> ran{false}; // atomic: race checkers cannot see Qt's semaphore
        MainQueue::syncDispatch([&] {
            ranOnMain = onAppThread();
            ran = true;
        });
        seenByWorker = ran.load();
        finished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(seenByWorker);
    EXPECT_TRUE(ranOnMain);
}

// A job that holds the main thread over 200 ms is reported with its duration and the
// posting thread's system id (0 for a blocking post); a short one is not.
TEST_F(MainQueueTest, LongJobWritesAWarning)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    std::atomic<long> postingThread{0};
    std::atomic<int> done{0};
    std::thread worker([&] {
        postingThread = static_cast<long>(::gettid());
        MainQueue::asyncDispatch([&done] { ++done; });
        MainQueue::asyncDispatch([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(260));
            ++done;
        });
        MainQueue::syncDispatch([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(260));
            ++done;
        });
    });
    ASSERT_TRUE(pumpUntil([&] { return done == 3; }));
    worker.join();

    const std::string text = log.text();
    const std::regex line(" WARN .* long time (\\d+), (\\d+)\\r?\\n");
    std::vector<std::pair<long, long>> warnings;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        warnings.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    ASSERT_EQ(warnings.size(), 2u) << text;
    EXPECT_GE(warnings[0].first, 250);
    EXPECT_EQ(warnings[0].second, postingThread.load());
    EXPECT_GE(warnings[1].first, 250);
    EXPECT_EQ(warnings[1].second, 0);
}

TEST_F(MainQueueTest, CodeAndMessageCallbacks)
{
    struct Case { std::string message; QString text; };
    const Case cases[] = {
        {"abc", QStringLiteral("abc")},
        {std::string("ab\0cd", 5), QStringLiteral("ab")},
        {"\xe4\xb8\xad", QString::fromUtf8("\xe4\xb8\xad")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        std::atomic<bool> got{false};
        QString text;
        int code = 0;
        std::thread([&] {
            MainQueue::asyncDispatch(7, c.message, std::function<void(int, const QString&)>(
                [&](int k, const QString& t) {
                    code = k;
                    text = t;
                    got = true;
                }));
        }).join();
        ASSERT_TRUE(pumpUntil([&] { return got.load(); }));
        EXPECT_EQ(code, 7);
        EXPECT_EQ(text, c.text) << c.message;
    }

    std::string whole;
    MainQueue::asyncDispatch(3, std::string("ab\0cd", 5),
                             std::function<void(int, const std::string&)>(
                                 [&whole](int, const std::string& m) { whole = m; }));
    EXPECT_EQ(whole, std::string("ab\0cd", 5));

    MainQueue::asyncDispatch(1, "x", std::function<void(int, const std::string&)>());
    MainQueue::asyncDispatch(1, "x", std::function<void(int, const QString&)>());
}

TEST_F(MainQueueTest, TimerTicksOnTheMainThread)
{
    MainQueue queue;
    std::vector<u64> ids;
    bool allOnMain = true;
    const u64 id = queue.startTimer(20, [&](u64 timerId) {
        allOnMain = allOnMain && onAppThread();
        ids.push_back(timerId);
    }, true);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(pumpUntil([&] { return ids.size() >= 3; }));
    queue.stopTimer(id);
    testsupport::pumpFor(100);
    const size_t stopped = ids.size();
    testsupport::pumpFor(150);
    EXPECT_EQ(ids.size(), stopped);
    for (u64 tick : ids)
        EXPECT_EQ(tick, id);
    EXPECT_TRUE(allOnMain);

    bool once = false;
    const u64 oneShot = queue.startTimer(20, [&once](u64) { once = true; }, false);
    // Ids are never given twice (other timers of the process may come between).
    EXPECT_GT(oneShot, id);
    ASSERT_TRUE(pumpUntil([&] { return once; }));
}
