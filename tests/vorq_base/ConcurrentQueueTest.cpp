#include "LogCapture.h"
#include "common/TestSupport.h"
#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/linux/TimerQueue.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using testsupport::pumpUntil;

namespace {

class ConcurrentQueueTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ConcurrentQueue::setIdleTimeoutMs(60000);
        ConcurrentQueue::setQuitWaitMs(10000);
    }
};

// A job that blocks its worker until the test opens the gate.
struct Gate
{
    std::promise<void> opener;
    std::shared_future<void> opened = opener.get_future().share();
    void open() { opener.set_value(); }
    std::function<void()> blocker(std::atomic<int>& started) const
    {
        auto f = opened;
        return [f, &started] {
            ++started;
            f.wait();
        };
    }
};

} // namespace

TEST_F(ConcurrentQueueTest, EmptyJobAndZeroMaximumStartNothing)
{
    auto pool = std::make_shared<ConcurrentQueue>(2, "empty");
    pool->dispatchAsync(std::function<void()>());
    EXPECT_EQ(pool->threadsNum(), 0u);

    std::atomic<bool> ran{false};
    auto none = std::make_shared<ConcurrentQueue>(0, "none");
    none->dispatchAsync([&ran] { ran = true; });
    testsupport::pumpFor(100);
    EXPECT_EQ(none->threadsNum(), 0u);
    EXPECT_FALSE(ran);
}

// A one-worker pool runs a job that its own job hands in at once, ahead of a job that
// another thread queued earlier; the other thread's job waits its turn.
TEST_F(ConcurrentQueueTest, OneWorkerRunsOwnJobsInline)
{
    auto pool = std::make_shared<ConcurrentQueue>(1, "inline");
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    std::promise<void> queuedC;
    auto cQueued = queuedC.get_future().share();
    std::atomic<bool> done{false};
    std::thread::id outerThread, innerThread;

    pool->dispatchAsync([&, cQueued] {
        outerThread = std::this_thread::get_id();
        note("A begin");
        cQueued.wait();
        pool->dispatchAsync([&] {
            innerThread = std::this_thread::get_id();
            note("B");
        });
        note("A end");
    });
    pool->dispatchAsync([&] {
        note("C");
        done = true;
    });
    queuedC.set_value();
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"A begin", "B", "A end", "C"}));
    EXPECT_EQ(outerThread, innerThread);
}

TEST_F(ConcurrentQueueTest, OneWorkerKeepsOrder)
{
    auto pool = std::make_shared<ConcurrentQueue>(1, "order");
    std::vector<int> seen;
    std::atomic<int> count{0};
    for (int i = 0; i < 500; ++i)
        pool->dispatchAsync([i, &seen, &count] {
            seen.push_back(i);
            ++count;
        });
    ASSERT_TRUE(pumpUntil([&] { return count == 500; }));
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(seen[i], i);
    EXPECT_EQ(pool->threadsNum(), 1u);
}

// Never more workers than the maximum; jobs beyond it wait and are taken in order.
TEST_F(ConcurrentQueueTest, MaximumThreadsAndIdleReuse)
{
    auto pool = std::make_shared<ConcurrentQueue>(3, "max");
    Gate gate;
    std::atomic<int> started{0};
    for (int i = 0; i < 3; ++i)
        pool->dispatchAsync(gate.blocker(started));
    ASSERT_TRUE(pumpUntil([&] { return started == 3; }));

    std::mutex mutex;
    std::vector<int> later;
    for (int i = 0; i < 5; ++i)
        pool->dispatchAsync([i, &mutex, &later] {
            std::lock_guard<std::mutex> lock(mutex);
            later.push_back(i);
        });
    testsupport::pumpFor(100);
    EXPECT_EQ(pool->threadsNum(), 3u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(later.empty());
    }
    gate.open();
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return later.size() == 5;
    }));
    EXPECT_EQ(pool->threadsNum(), 3u);

    // Once the workers wait, a job wakes one of them instead of starting a thread.
    auto idlePool = std::make_shared<ConcurrentQueue>(3, "idle");
    std::atomic<int> runs{0};
    idlePool->dispatchAsync([&runs] { ++runs; });
    ASSERT_TRUE(pumpUntil([&] { return runs == 1; }));
    testsupport::pumpFor(200);
    idlePool->dispatchAsync([&runs] { ++runs; });
    ASSERT_TRUE(pumpUntil([&] { return runs == 2; }));
    EXPECT_EQ(idlePool->threadsNum(), 1u);
}

TEST_F(ConcurrentQueueTest, IdleWorkersRetireAndComeBack)
{
    ConcurrentQueue::setIdleTimeoutMs(100);
    auto pool = std::make_shared<ConcurrentQueue>(2, "retire");
    Gate gate;
    std::atomic<int> started{0};
    pool->dispatchAsync(gate.blocker(started));
    pool->dispatchAsync(gate.blocker(started));
    ASSERT_TRUE(pumpUntil([&] { return started == 2; }));
    EXPECT_EQ(pool->threadsNum(), 2u);
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return pool->threadsNum() == 0; }));

    std::atomic<bool> ran{false};
    pool->dispatchAsync([&ran] { ran = true; });
    ASSERT_TRUE(pumpUntil([&] { return ran.load(); }));
    EXPECT_EQ(pool->threadsNum(), 1u);
}

// Quit drops what is queued (releasing its captures at once), lets the running job
// finish, and refuses later jobs; a second quit changes nothing.
TEST_F(ConcurrentQueueTest, QuitDropsQueuedJobs)
{
    auto pool = std::make_shared<ConcurrentQueue>(1, "quit");
    Gate gate;
    std::atomic<int> started{0};
    std::atomic<bool> firstFinished{false};
    auto blocker = gate.blocker(started);
    pool->dispatchAsync([blocker, &firstFinished] {
        blocker();
        firstFinished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return started == 1; }));

    std::atomic<int> dropped{0};
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    pool->dispatchAsync([capture, &dropped] { ++dropped; });
    pool->dispatchAsync([&dropped] { ++dropped; });
    capture.reset();
    // Quit returns only once the running job is done, so it is called aside.
    auto quitter = std::async(std::launch::async, [pool] { pool->quitQueue(); });
    ASSERT_TRUE(pumpUntil([&] { return watch.expired(); }));
    EXPECT_EQ(quitter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    pool->dispatchAsync([&dropped] { ++dropped; });

    gate.open();
    quitter.get();
    EXPECT_TRUE(firstFinished);
    pool->quitQueue();
    ASSERT_TRUE(pumpUntil([&] { return pool->threadsNum() == 0; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(dropped, 0);
}

// Jobs that the worker already took up together with the running one are dropped too.
TEST_F(ConcurrentQueueTest, QuitDropsJobsTakenUpTogether)
{
    auto pool = std::make_shared<ConcurrentQueue>(1, "quit taken");
    Gate first, second;
    std::atomic<int> started{0};
    pool->dispatchAsync(first.blocker(started));
    ASSERT_TRUE(pumpUntil([&] { return started == 1; }));
    std::atomic<int> after{0};
    pool->dispatchAsync(second.blocker(started));
    pool->dispatchAsync([&after] { ++after; });
    pool->dispatchAsync([&after] { ++after; });
    first.open();
    ASSERT_TRUE(pumpUntil([&] { return started == 2; }));
    auto quitter = std::async(std::launch::async, [pool] { pool->quitQueue(); });
    EXPECT_EQ(quitter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    second.open();
    quitter.get();
    ASSERT_TRUE(pumpUntil([&] { return pool->threadsNum() == 0; }));
    EXPECT_EQ(after, 0);
}

// A worker's thread-local cleanups (the logger's among them) have run by the time quit
// returns and by the time the pool is gone: a worker still ending as the process ends
// runs them over statics already torn down. Here they take a while, as on a busy machine.
namespace {

std::atomic<int> g_workersEnded{0};

struct SlowThreadEnd
{
    ~SlowThreadEnd()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++g_workersEnded;
    }
};

void endsSlowly()
{
    thread_local SlowThreadEnd end;
    static_cast<void>(&end);
}

} // namespace

TEST_F(ConcurrentQueueTest, QuitAndReleaseReturnOnceTheWorkersHaveEnded)
{
    auto quitted = std::make_shared<ConcurrentQueue>(2, "quitted");
    Gate gate;
    std::atomic<int> started{0};
    for (int i = 0; i < 2; ++i) {
        auto blocker = gate.blocker(started);
        quitted->dispatchAsync([blocker] {
            endsSlowly();
            blocker();
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return started == 2; }));
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return quitted->threadsNum() == 2; }));
    quitted->quitQueue();
    EXPECT_EQ(g_workersEnded, 2);

    auto released = std::make_shared<ConcurrentQueue>(1, "released");
    std::atomic<bool> ran{false};
    released->dispatchAsync([&ran] {
        endsSlowly();
        ran = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return ran.load(); }));
    released.reset();
    EXPECT_EQ(g_workersEnded, 3);
}

// A job that does not end holds quit only for the quit wait, and is logged by its
// pool's name.
TEST_F(ConcurrentQueueTest, QuitWaitsForARunningJobOnlySoLong)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    ConcurrentQueue::setQuitWaitMs(100);
    auto pool = std::make_shared<ConcurrentQueue>(1, "stuck");
    Gate gate;
    auto started = std::make_shared<std::atomic<int>>(0);
    auto opened = gate.opened;
    pool->dispatchAsync([started, opened] {
        ++*started;
        opened.wait();
    });
    ASSERT_TRUE(pumpUntil([&] { return *started == 1; }));
    auto quitter = std::async(std::launch::async, [pool] { pool->quitQueue(); });
    EXPECT_EQ(quitter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_NE(log.text().find("ConcurrentQueue stuck: a job still runs 100 ms after quit"), std::string::npos)
        << log.text();
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return pool->threadsNum() == 0; }));
}

// The last owner of a pool goes on the timer thread, while the pool's worker is busy:
// the release does not wait for the worker there, where every other timer would wait
// with it.
TEST_F(ConcurrentQueueTest, ReleasedOnTheTimerThreadItWaitsForNothing)
{
    auto holder = std::make_shared<std::shared_ptr<ConcurrentQueue>>(std::make_shared<ConcurrentQueue>(1, "timer"));
    Gate gate;
    auto started = std::make_shared<std::atomic<int>>(0);
    auto opened = gate.opened;
    (*holder)->dispatchAsync([started, opened] {
        ++*started;
        opened.wait();
    });
    ASSERT_TRUE(pumpUntil([&] { return *started == 1; }));
    auto releaseTook = std::make_shared<std::atomic<long long>>(-1);
    startQueueTimer(
        1,
        [holder, releaseTook](u64) {
            const auto start = std::chrono::steady_clock::now();
            holder->reset();
            *releaseTook =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        },
        false);
    ASSERT_TRUE(pumpUntil([&] { return *releaseTook >= 0; }));
    // Elsewhere the release gives a busy worker 200 ms to leave.
    EXPECT_LT(*releaseTook, 200);
    gate.open();
}

// The pool is released while its worker is still inside a job (after the 200 ms the
// destructor gives it), and by the worker itself: the workers carry on safely.
TEST_F(ConcurrentQueueTest, DestructionWhileWorkerRuns)
{
    std::atomic<bool> finished{false};
    {
        auto pool = std::make_shared<ConcurrentQueue>(1, "long");
        Gate gate;
        std::atomic<int> started{0};
        auto blocker = gate.blocker(started);
        pool->dispatchAsync([blocker, &finished] {
            blocker();
            finished = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return started == 1; }));
        pool.reset();
        gate.open();
    }
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));

    auto holder = std::make_shared<std::shared_ptr<ConcurrentQueue>>(
        std::make_shared<ConcurrentQueue>(1, "self"));
    std::weak_ptr<ConcurrentQueue> weak = *holder;
    std::atomic<bool> afterRelease{false};
    (*holder)->dispatchAsync([holder, &afterRelease] {
        holder->reset();
        afterRelease = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return afterRelease.load(); }));
    EXPECT_TRUE(weak.expired());
}

// The system refuses a worker: the count goes back, the job stays queued and runs
// once a worker can start.
TEST_F(ConcurrentQueueTest, ThreadStartFailureKeepsJobQueued)
{
    pthread_attr_t original;
    ASSERT_EQ(pthread_getattr_default_np(&original), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);

    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    const rlim_t current = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));

    auto pool = std::make_shared<ConcurrentQueue>(1, "refused");
    std::atomic<int> ran{0};
    {
        // A huge default stack that the address-space limit cannot hold (and that no
        // cached stack of an ended thread matches) makes thread creation fail.
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t(1) << 30);
        ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
        pthread_attr_destroy(&huge);
        rlimit tight = limit;
        tight.rlim_cur = current + (rlim_t(256) << 20);
        const bool limited = setrlimit(RLIMIT_AS, &tight) == 0;

        if (limited)
            pool->dispatchAsync([&ran] { ++ran; });

        setrlimit(RLIMIT_AS, &limit);
        pthread_setattr_default_np(&original);
        if (!limited)
            GTEST_SKIP() << "address-space limit not available";
    }
    pthread_attr_destroy(&original);
    EXPECT_EQ(pool->threadsNum(), 0u);
    testsupport::pumpFor(50);
    EXPECT_EQ(ran, 0);

    pool->dispatchAsync([&ran] { ++ran; });
    ASSERT_TRUE(pumpUntil([&] { return ran == 2; }));
    EXPECT_EQ(pool->threadsNum(), 1u);
}

TEST_F(ConcurrentQueueTest, EscapingExceptionIsLoggedAndWorkerSurvives)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    auto pool = std::make_shared<ConcurrentQueue>(1, "throwing");
    std::thread::id first, second;
    std::atomic<bool> nestedSurvived{false};
    std::atomic<bool> done{false};
    pool->dispatchAsync([&] {
        first = std::this_thread::get_id();
        throw std::runtime_error("job went wrong");
    });
    pool->dispatchAsync([&] {
        // A throwing nested job does not abort the job that handed it in.
        pool->dispatchAsync([] { throw 7; });
        nestedSurvived = true;
    });
    pool->dispatchAsync([&] {
        second = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(nestedSurvived);
    EXPECT_EQ(first, second);
    const std::string text = log.text();
    EXPECT_NE(text.find("ERROR"), std::string::npos) << text;
    EXPECT_NE(text.find("ConcurrentQueue job exception throwing, job went wrong"), std::string::npos)
        << text;
    EXPECT_NE(text.find("ConcurrentQueue job exception throwing, unknown"), std::string::npos) << text;
}

TEST_F(ConcurrentQueueTest, DefaultQueueIsOneTwoWorkerPool)
{
    std::shared_ptr<ConcurrentQueue> a, b;
    std::thread ta([&a] { a = ConcurrentQueue::defaultQueue(); });
    std::thread tb([&b] { b = ConcurrentQueue::defaultQueue(); });
    ta.join();
    tb.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, ConcurrentQueue::defaultQueue());

    Gate gate;
    std::atomic<int> started{0};
    for (int i = 0; i < 3; ++i)
        a->dispatchAsync(gate.blocker(started));
    ASSERT_TRUE(pumpUntil([&] { return started == 2; }));
    testsupport::pumpFor(100);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(a->threadsNum(), 2u);
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return started == 3; }));
}

// A worker carries its pool's name (the first 15 bytes, all the system keeps); a pool
// without one leaves its workers the name they were started with.
TEST_F(ConcurrentQueueTest, WorkersAreNamedAfterTheirPool)
{
    char starter[16] = {};
    ASSERT_EQ(pthread_getname_np(pthread_self(), starter, sizeof starter), 0);
    const struct
    {
        std::string pool;
        std::string thread;
    } cases[] = {
        {"chat logic", "chat logic"},
        {"cloud storage queue", "cloud storage q"},
        {"", starter},
    };
    for (const auto& c : cases) {
        auto name = std::make_shared<std::promise<std::string>>();
        auto pool = std::make_shared<ConcurrentQueue>(1, c.pool);
        pool->dispatchAsync([name] {
            char buffer[16] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            name->set_value(buffer);
        });
        auto named = name->get_future();
        ASSERT_EQ(named.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.pool;
        EXPECT_EQ(named.get(), c.thread) << c.pool;
    }
}
