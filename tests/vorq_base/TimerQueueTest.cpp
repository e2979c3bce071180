#include "LogCapture.h"
#include "common/TestSupport.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/linux/TimerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

using testsupport::pumpUntil;

using testsupport::sleepMs;

namespace {

class TimerQueueTest : public ::testing::Test
{
protected:
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("timers");
};

} // namespace

// Ids are process-wide and count up by one per timer, whatever became of the others.
TEST_F(TimerQueueTest, IdsCountUpByOne)
{
    const u64 first = queue->startTimer(10, [](u64) {});
    ASSERT_NE(first, 0u);
    sleepMs(50);
    const u64 second = queue->startTimer(10000, [](u64) {});
    queue->stopTimer(second);
    const u64 third = queue->startTimer(10000, true, [](u64) {});
    queue->stopTimer(third);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
}

// The ticks come from the process's one timer thread, which a profile shows by name.
TEST_F(TimerQueueTest, TicksComeFromTheNamedTimerThread)
{
    auto name = std::make_shared<std::promise<std::string>>();
    ASSERT_NE(startQueueTimer(1, [name](u64) {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name->set_value(buffer);
    }, false), 0u);
    auto named = name->get_future();
    ASSERT_EQ(named.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(named.get(), "timer queue");
}

TEST_F(TimerQueueTest, OneShotFiresOnceRepeatUntilStopped)
{
    std::atomic<int> once{0};
    std::atomic<u64> onceId{0};
    const u64 oneShot = queue->startTimer(30, [&](u64 id) {
        onceId = id;
        ++once;
    });
    std::mutex mutex;
    std::vector<u64> repeatIds;
    const u64 repeating = queue->startTimer(30, true, [&](u64 id) {
        std::lock_guard<std::mutex> lock(mutex);
        repeatIds.push_back(id);
    });
    auto count = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return repeatIds.size();
    };
    ASSERT_TRUE(pumpUntil([&] { return count() >= 4; }));
    queue->stopTimer(repeating);
    // A tick already under way may still come; then the timer is silent.
    sleepMs(100);
    const size_t stopped = count();
    sleepMs(200);
    EXPECT_EQ(count(), stopped);
    std::lock_guard<std::mutex> lock(mutex);
    for (u64 id : repeatIds)
        EXPECT_EQ(id, repeating);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(onceId, oneShot);
}

TEST_F(TimerQueueTest, TicksComeInDueOrder)
{
    std::mutex mutex;
    std::vector<int> order;
    for (int ms : {300, 100, 200})
        queue->startTimer(ms, [&, ms](u64) {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(ms);
        });
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{100, 200, 300}));
}

// A repeating timer stops itself from its own tick, and the tick can start a new timer.
TEST_F(TimerQueueTest, StopAndStartFromInsideATick)
{
    std::atomic<int> ticks{0};
    std::atomic<bool> followUp{false};
    std::shared_ptr<SerialQueue> q = queue;
    queue->startTimer(100, true, [&, q](u64 id) {
        if (++ticks == 3) {
            q->stopTimer(id);
            q->startTimer(20, [&followUp](u64) { followUp = true; });
        }
    });
    ASSERT_TRUE(pumpUntil([&] { return followUp.load(); }));
    // A tick posted just before the stop may still run; after that, silence.
    sleepMs(150);
    const int settled = ticks;
    EXPECT_LE(settled, 4);
    sleepMs(300);
    EXPECT_EQ(ticks, settled);
}

// Stopping a timer that is gone (fired, stopped, never given, or 0) touches no other
// timer, and the pending tick of a stopped timer never reaches a timer created after
// it, even where the new one took the old one's memory.
TEST_F(TimerQueueTest, StaleIdsTouchNothing)
{
    std::atomic<int> fired{0};
    const u64 oneShot = queue->startTimer(10, [&fired](u64) { ++fired; });
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));

    std::atomic<int> survivorTicks{0};
    const u64 survivor = queue->startTimer(20, true, [&survivorTicks](u64) { ++survivorTicks; });
    queue->stopTimer(oneShot);
    queue->stopTimer(0);
    queue->stopTimer(survivor + 1000000);
    ASSERT_TRUE(pumpUntil([&] { return survivorTicks >= 3; }));
    queue->stopTimer(survivor);

    std::atomic<int> early{0};
    std::vector<u64> late;
    for (int i = 0; i < 20; ++i) {
        const u64 stopped = queue->startTimer(30, [&early](u64) { ++early; });
        queue->stopTimer(stopped);
        late.push_back(queue->startTimer(60000, [&early](u64) { ++early; }));
    }
    sleepMs(300);
    EXPECT_EQ(early, 0);
    for (u64 id : late)
        queue->stopTimer(id);
}

// A timer deleted once its tick was due (the tick is on its way, held up here behind a
// callback that keeps the timer thread busy) still gets that tick: it runs nothing and
// is reported once. A timer deleted before its time stays silent.
TEST(TimerThread, TickOfATimerDeletedWhenDueIsReported)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> blocking{false};
    startQueueTimer(10, [opened, &blocking](u64) {
        blocking = true;
        opened.wait();
    }, false);
    ASSERT_TRUE(pumpUntil([&] { return blocking.load(); }));

    std::atomic<int> ran{0};
    const u64 due = startQueueTimer(1, [&ran](u64) { ++ran; }, false);
    const u64 early = startQueueTimer(200, [&ran](u64) { ++ran; }, false);
    sleepMs(50);
    stopQueueTimer(due);
    stopQueueTimer(early);
    gate.set_value();

    ASSERT_TRUE(pumpUntil([&] { return testsupport::countOf(log.text(), "timer callback is empty ") == 1; }))
        << log.text();
    sleepMs(300); // past the early timer's time
    EXPECT_EQ(ran, 0);
    const std::string text = log.text();
    EXPECT_EQ(testsupport::countOf(text, "timer callback is empty "), 1) << text;
    EXPECT_NE(text.find("WARN"), std::string::npos) << text;
}

// The thread is joined as the process's statics go: a tick in progress when the program
// ends runs to its end (a detached thread was cut off in the middle).
TEST(TimerThread, ATickInProgressWhenTheProgramEndsRunsToItsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto started = std::make_shared<std::atomic<bool>>(false);
            startQueueTimer(0, [started](u64) {
                *started = true;
                sleepMs(1000);
                static const char kEnded[] = "tick ended\n";
                (void)!::write(2, kEnded, sizeof kEnded - 1);
            }, false);
            while (!*started)
                sleepMs(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr("tick ended"));
}
