#include "LogCapture.h"
#include "common/TestSupport.h"
#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using testsupport::pumpUntil;

namespace {

// Runs a call on a thread of its own, left behind if the call hangs, so that a hang
// fails the test instead of blocking it.
std::future<void> callAside(std::function<void()> call)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> future = done->get_future();
    std::thread([call, done] {
        call();
        done->set_value();
    }).detach();
    return future;
}

bool returnsWithin(std::function<void()> call)
{
    return callAside(std::move(call)).wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

} // namespace

TEST(SerialQueue, OneThreadKeepsEachProducersOrder)
{
    auto queue = std::make_shared<SerialQueue>("order");
    const int perProducer = 200;
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread::id> threads;
    std::atomic<int> count{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                queue->dispatch([&, p, i] {
                    seen[p].push_back(i);
                    threads.push_back(std::this_thread::get_id());
                    ++count;
                });
        });
    for (auto& t : producers)
        t.join();
    ASSERT_TRUE(pumpUntil([&] { return count == 4 * perProducer; }));
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), size_t(perProducer));
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ(list[i], i);
    }
    for (const auto& id : threads)
        ASSERT_EQ(id, threads.front());
}

TEST(SerialQueue, SyncWaitsForTheJobAndRunsAtOnceOnItsOwnThread)
{
    auto queue = std::make_shared<SerialQueue>("sync");
    std::atomic<bool> ran{false};
    queue->sync([&ran] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ran = true;
    });
    EXPECT_TRUE(ran);

    std::vector<std::string> order;
    std::atomic<bool> done{false};
    queue->dispatch([&] {
        queue->sync([&order] { order.push_back("inner"); });
        order.push_back("after sync");
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "after sync"}));
}

// A quit queue drops the job, and the caller of sync learns it by being released,
// whether the job was refused or was waiting in the queue when the queue quit.
TEST(SerialQueue, SyncOnQuitQueueReturns)
{
    auto queue = std::make_shared<SerialQueue>("quit sync");
    queue->quitQueue();
    auto ran = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(returnsWithin([queue, ran] { queue->sync([ran] { *ran = true; }); }));
    EXPECT_FALSE(*ran);

    auto busy = std::make_shared<SerialQueue>("busy sync");
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> blocking{false};
    busy->dispatch([released, &blocking] {
        blocking = true;
        released.wait();
    });
    ASSERT_TRUE(pumpUntil([&] { return blocking.load(); }));
    auto queuedRan = std::make_shared<std::atomic<bool>>(false);
    std::future<void> waiter = callAside([busy, queuedRan] { busy->sync([queuedRan] { *queuedRan = true; }); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Quit drops the queued sync at once but returns only after the running job.
    std::future<void> quitter = callAside([busy] { busy->quitQueue(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(quitter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(quitter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(*queuedRan);
}

// A job may quit its own queue (a module's quit run on it) without waiting for itself.
TEST(SerialQueue, QuitFromItsOwnJobReturns)
{
    auto queue = std::make_shared<SerialQueue>("self quit");
    auto after = std::make_shared<std::atomic<bool>>(false);
    std::future<void> done = callAside([queue, after] {
        queue->sync([queue, after] {
            queue->quitQueue();
            *after = true;
        });
    });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(*after);
}

// An owner's end: its last job runs after what was queued before it, nothing after it,
// and the caller goes on once it ran; from the queue's own job it runs at once.
TEST(SerialQueue, FinishRunsTheLastJobAfterTheQueuedOnesAndNothingAfterIt)
{
    auto queue = std::make_shared<SerialQueue>("finish");
    auto order = std::make_shared<std::vector<std::string>>();
    for (const char* name : {"first", "second"}) {
        queue->dispatch([order, name] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            order->push_back(name);
        });
    }
    EXPECT_TRUE(queue->finish([order] { order->push_back("last"); }));
    EXPECT_EQ(*order, (std::vector<std::string>{"first", "second", "last"}));
    queue->dispatch([order] { order->push_back("after"); });
    EXPECT_FALSE(queue->finish([order] { order->push_back("again"); }));
    testsupport::pumpFor(100);
    EXPECT_EQ(order->size(), 3u);

    auto inner = std::make_shared<SerialQueue>("finish inside");
    auto ranInside = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(returnsWithin([inner, ranInside] {
        inner->sync([inner, ranInside] { *ranInside = inner->finish(nullptr); });
    }));
    EXPECT_TRUE(*ranInside);
}

// A job that does not end holds an owner's end only for the quit wait: the last job is
// dropped and the call returns, logged with the queue's name.
TEST(SerialQueue, FinishWaitsForAJobThatDoesNotEndOnlySoLong)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    ConcurrentQueue::setQuitWaitMs(150);
    auto queue = std::make_shared<SerialQueue>("stuck end");
    std::promise<void> release;
    auto released = release.get_future().share();
    auto started = std::make_shared<std::atomic<bool>>(false);
    queue->dispatch([released, started] {
        *started = true;
        released.wait_for(std::chrono::seconds(10));
    });
    ASSERT_TRUE(pumpUntil([&] { return started->load(); }));
    auto lastRan = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::future<void> ender = callAside([queue, lastRan, finished] {
        *finished = queue->finish([lastRan] { *lastRan = true; });
    });
    EXPECT_EQ(ender.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    release.set_value();
    ConcurrentQueue::setQuitWaitMs(10000);
    EXPECT_FALSE(*finished);
    testsupport::pumpFor(100);
    EXPECT_FALSE(*lastRan);
    EXPECT_NE(log.text().find("queue stuck end still runs a job 150 ms after its owner began to end"),
              std::string::npos)
        << log.text();
}

// Without an owning shared pointer the queue cannot be reached from its jobs: sync
// skips the job and returns.
TEST(SerialQueue, SyncWithoutOwnerSkipsTheJob)
{
    auto* queue = new SerialQueue("unowned");
    auto ran = std::make_shared<std::atomic<bool>>(false);
    const bool returned = returnsWithin([queue, ran] { queue->sync([ran] { *ran = true; }); });
    EXPECT_TRUE(returned);
    EXPECT_FALSE(*ran);
    if (returned) // a caller still stuck in sync keeps it
        delete queue;
}

TEST(SerialQueue, ReleasedByItsOwnJob)
{
    auto holder = std::make_shared<std::shared_ptr<SerialQueue>>(std::make_shared<SerialQueue>("self"));
    std::weak_ptr<SerialQueue> weak = *holder;
    std::atomic<bool> after{false};
    (*holder)->dispatch([holder, &after] {
        holder->reset();
        after = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return after.load(); }));
    EXPECT_TRUE(weak.expired());
}

// A tick is a job like the others: it runs on the queue's thread, after the job that
// was running when it came.
TEST(SerialQueue, TickWaitsBehindTheRunningJob)
{
    auto queue = std::make_shared<SerialQueue>("busy timer");
    std::mutex mutex;
    std::vector<std::string> order;
    std::thread::id jobThread, tickThread;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> blocking{false};
    queue->dispatch([&, released] {
        jobThread = std::this_thread::get_id();
        blocking = true;
        released.wait();
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back("job");
    });
    ASSERT_TRUE(pumpUntil([&] { return blocking.load(); }));
    std::atomic<u64> tickedId{0};
    const u64 id = queue->startTimer(20, [&](u64 timerId) {
        tickThread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back("tick");
        tickedId = timerId;
    });
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    release.set_value();
    ASSERT_TRUE(pumpUntil([&] { return tickedId != 0; }));
    EXPECT_EQ(tickedId, id);
    EXPECT_EQ(tickThread, jobThread);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"job", "tick"}));
}

// A timer outlives its queue; its ticks then do nothing until it is stopped.
TEST(SerialQueue, TimerOfReleasedQueueTicksWithoutEffect)
{
    auto queue = std::make_shared<SerialQueue>("gone");
    std::atomic<int> ticks{0};
    const u64 id = queue->startTimer(20, true, [&ticks](u64) { ++ticks; });
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 2; }));
    queue.reset();
    const int atRelease = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(ticks, atRelease + 1); // a tick already posted may still land
    const int settled = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(ticks, settled);
    SerialQueue("stopper").stopTimer(id);
}
