#include "common/TestSupport.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/WhileAlive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Token
{
};

} // namespace

// The arguments reach the function as they were given (a reference stays one), and its
// answer comes back; once the owner is released nothing runs and the answer is the
// default one.
TEST(WhileAlive, CallsOnlyWhileTheOwnerLives)
{
    auto owner = std::make_shared<Token>();
    int calls = 0;
    std::function<void(int&, const std::string&)> grow =
        whileAlive(owner, [&calls](int& value, const std::string& text) {
            ++calls;
            value += int(text.size());
        });
    std::function<bool(int)> positive = whileAlive(owner, [&calls](int value) {
        ++calls;
        return value > 0;
    });
    std::function<std::string()> name = whileAlive(owner, [] { return std::string("alive"); });

    int value = 1;
    grow(value, "abc");
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(positive(value));
    EXPECT_EQ(name(), "alive");
    EXPECT_EQ(calls, 2);

    owner.reset();
    grow(value, "abc");
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(positive(value));
    EXPECT_EQ(name(), std::string());
    EXPECT_EQ(calls, 2);
}

// With a default action, what a callback delivers after its owner has gone still reaches
// someone (the action), with the arguments as given; while the owner lives it does not run.
TEST(WhileAlive, TheDefaultActionGetsTheArgumentsOnceTheOwnerIsGone)
{
    auto owner = std::make_shared<Token>();
    std::vector<std::string> taken;
    std::vector<std::string> freed;
    std::function<int(std::string&, int)> deliver = whileAlive(
        owner,
        [&taken](std::string& text, int copies) {
            taken.push_back(text);
            return copies;
        },
        [&freed](std::string& text, int) {
            freed.push_back(text);
            text.clear();
            return -1;
        });

    std::string first = "first";
    EXPECT_EQ(deliver(first, 2), 2);
    EXPECT_EQ(first, "first");
    owner.reset();
    std::string second = "second";
    EXPECT_EQ(deliver(second, 3), -1);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(taken, std::vector<std::string>{"first"});
    EXPECT_EQ(freed, std::vector<std::string>{"second"});
}

// The owner is held while the function runs: a function that lets the last outside
// reference go still finds its owner to the end of the call.
TEST(WhileAlive, HoldsTheOwnerForTheCallsLength)
{
    auto owner = std::make_shared<Token>();
    std::weak_ptr<Token> watch = owner;
    bool aliveAtTheEnd = false;
    auto release = whileAlive(owner, [&owner, &watch, &aliveAtTheEnd] {
        owner.reset();
        aliveAtTheEnd = !watch.expired();
    });
    release();
    EXPECT_TRUE(aliveAtTheEnd);
    EXPECT_TRUE(watch.expired());
}

// The queue's form: a job whose owner is gone by its turn is dropped, the next one runs.
TEST(WhileAlive, TheQueueDropsTheJobOfAReleasedOwner)
{
    auto queue = std::make_shared<SerialQueue>("while alive");
    auto owner = std::make_shared<Token>();
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto dropped = std::make_shared<std::atomic<bool>>(true);
    auto later = std::make_shared<std::atomic<bool>>(false);
    queue->dispatch([gate] {
        while (!gate->load())
            std::this_thread::yield();
    });
    queue->dispatchWhileAlive(std::weak_ptr<Token>(owner), [dropped] { *dropped = false; });
    queue->dispatch([later] { *later = true; });
    owner.reset();
    *gate = true;
    ASSERT_TRUE(testsupport::pumpUntil([later] { return later->load(); }));
    EXPECT_TRUE(dropped->load());
}
