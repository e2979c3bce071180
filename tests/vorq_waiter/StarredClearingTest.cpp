// Clearing starred customers against the stand-in on 127.0.0.1, over a waiter.db in a
// folder of the test's: the batches and their order, what the observer hears as
// batches are confirmed or refused, a repeat, an added observer and a change of user.
#include "FileStorage.h"
#include "NetworkTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_waiter/inner/CustomerStarredProcessor.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <QTemporaryDir>

using waiter::CustomerModel;
using waiter::CustomerStarredProcessor;
using waitertest::json;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

class StarredClearingTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        // The base goes first: queue and network, passed to the processor below, come from it.
        WaiterNetworkTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(storage->openIn(folder.path().toStdString()));
        processor = std::make_shared<CustomerStarredProcessor>(queue, storage, network, nullptr);
        // Registered before a test can start a clearing, so its "1,0" is the first entry heard.
        observe(processor);
    }
    void TearDown() override
    {
        processor.reset();
        WaiterNetworkTest::TearDown();
        storage->closeDatabase();
    }

    // count customers starred with the flag, the newest "c0".
    void star(int count, int flag)
    {
        std::vector<CustomerModel> customers;
        for (int i = 0; i < count; ++i) {
            CustomerModel c;
            c.appID = "im.customer";
            // The flag is part of the pin, so two calls with different flags make distinct
            // customers, "c0-3" and "c0-1".
            c.pin = "c" + std::to_string(i) + "-" + std::to_string(flag);
            c.appPin = c.pin + ":" + c.appID;
            c.starredFlag = flag;
            // Later customers are starred earlier, and the expected order rests on this: c0 is
            // sent before c1.
            c.starredTime = 1000000 - u64(i);
            customers.push_back(c);
        }
        ASSERT_TRUE(storage->insertCustomers(customers));
    }
    void observe(const std::shared_ptr<CustomerStarredProcessor>& p)
    {
        // The observer captures the shared list and not the fixture, so it keeps the list alive on
        // its own.
        auto heard = observed;
        onQueue([p, heard] {
            p->addBatchSetStarredObserver(
                [heard](int state, int result) { heard->add(std::to_string(state) + "," + std::to_string(result)); });
        });
    }
    void onQueue(std::function<void()> work) { queue->sync(std::move(work)); }
    void clear(int flag)
    {
        auto p = processor;
        onQueue([p, flag] { p->clearCustomerStarred(flag); });
    }
    // The pins and flags of each batch sent.
    std::vector<std::string> batches() const
    {
        std::vector<std::string> out;
        for (const Json::Value& packet : sent("batch_set_customer_starred_flags")) {
            std::string text;
            // An item reads "c0-3/0 " with a space after the last one too, so the tests compare
            // prefixes of the text.
            for (const Json::Value& item : packet["body"]["items"])
                text += item["pin"].asString() + "/" + item["status"].asString() + " ";
            out.push_back(std::to_string(packet["body"]["items"].size()) + ": " + text);
        }
        return out;
    }
    void scriptStars(const Json::Value& state)
    {
        Json::Value s = state;
        s["clear"] = true;
        script(s);
    }

    // Declared before storage and so destroyed after it: the folder is removed once the fixture
    // has let go of the database.
    QTemporaryDir folder;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    std::shared_ptr<CustomerStarredProcessor> processor;
    std::shared_ptr<Texts> observed = std::make_shared<Texts>();
};

} // namespace

TEST_F(StarredClearingTest, TheMatchingCustomersGoInBatchesOf50InStorageOrderWithTheirStarCleared)
{
    // 120 customers make batches of 50, 50 and 20. The five with flag 1 must stay out, since
    // clear(2) picks those starred 3, as clear(0) further down picks those starred 1.
    star(120, 3);
    star(5, 1);
    clear(2);
    ASSERT_TRUE(observed->waitFor(2));
    EXPECT_EQ(observed->all(), (std::vector<std::string>{"1,0", "0,1"}));
    const std::vector<std::string> sentBatches = batches();
    ASSERT_EQ(sentBatches.size(), 3u);
    EXPECT_EQ(sentBatches[0].substr(0, 24), "50: c0-3/0 c1-3/0 c2-3/0");
    EXPECT_EQ(sentBatches[1].substr(0, 12), "50: c50-3/0 ");
    EXPECT_EQ(sentBatches[2].substr(0, 13), "20: c100-3/0 ");
    // The pins end in "-3", so "/3" could come only from a status, the old flag sent in place of
    // 0.
    for (const std::string& batch : sentBatches)
        EXPECT_EQ(batch.find("/3"), std::string::npos) << batch;
}

TEST_F(StarredClearingTest, NothingToClearIsFinishedAtOnceAndSendsNothing)
{
    star(3, 1);
    clear(4);
    ASSERT_TRUE(observed->waitFor(1));
    // No "1,0" comes first: with no customer matching, the end is the one thing heard.
    EXPECT_EQ(observed->at(0), "0,1");
    settle();
    EXPECT_TRUE(batches().empty());
}

TEST_F(StarredClearingTest, RefusedBatchesLeaveTheRestToBeSentAndTellSomeOrNone)
{
    star(120, 1);
    scriptStars(json(R"({"refuseBatches":[2]})"));
    clear(0);
    ASSERT_TRUE(observed->waitFor(2));
    EXPECT_EQ(observed->at(1), "0,2");
    EXPECT_EQ(batches().size(), 3u);

    scriptStars(json(R"({"fail":{"batch_set_customer_starred_flags":{"code":500,"msg":"down"}}})"));
    // The list runs on from the first clearing, so this one's entries are 2 and 3. Three batches
    // go out again, so the confirmed customers still matched in the storage.
    clear(0);
    ASSERT_TRUE(observed->waitFor(4));
    EXPECT_EQ(observed->at(2), "1,0");
    EXPECT_EQ(observed->at(3), "0,3");
    EXPECT_EQ(batches().size(), 6u);
}

TEST_F(StarredClearingTest, ARepeatIsRefusedAndAChangeOfUserEndsTheClearing)
{
    star(60, 1);
    // Unanswered, the first batch of 50 keeps the clearing running, so the second clear(0) meets
    // it and the other 10 customers stay unsent.
    scriptStars(json(R"({"silent":["batch_set_customer_starred_flags"]})"));
    LogCapture log;
    clear(0);
    clear(0);
    ASSERT_TRUE(waitSent("batch_set_customer_starred_flags", 1));
    EXPECT_NE(log.text().find("repeat cleaning 0"), std::string::npos);
    settle();
    EXPECT_EQ(batches().size(), 1u);

    // An observer added while it runs hears so at once; an empty one hears nothing.
    auto late = std::make_shared<Texts>();
    auto p = processor;
    onQueue([p, late] { p->addBatchSetStarredObserver([late](int s, int r) {
        late->add(std::to_string(s) + "," + std::to_string(r)); }); });
    ASSERT_TRUE(late->waitFor(1));
    EXPECT_EQ(late->at(0), "1,0");
    // The new observer takes the place of late: observed gets "0,3" once, and late still has its
    // single entry after the next clearing.
    observe(processor);
    onQueue([p] { p->changeUser(); });
    ASSERT_TRUE(observed->waitFor(3));
    EXPECT_EQ(observed->all(), (std::vector<std::string>{"1,0", "1,0", "0,3"}));

    // A new clearing runs; the silent answer of the old one never counts.
    scriptStars(json("{}"));
    clear(0);
    ASSERT_TRUE(observed->waitFor(5));
    EXPECT_EQ(observed->at(4), "0,1");
    EXPECT_EQ(late->size(), 1u);
}

TEST_F(StarredClearingTest, WithoutAClientTheBatchesRunThroughOneAfterAnotherAndNoneIsConfirmed)
{
    star(10000, 1);
    auto offline = std::make_shared<waiter::WaiterNetwork>(queue, nullptr, listener.get());
    auto p = std::make_shared<CustomerStarredProcessor>(queue, storage, offline, nullptr);
    observe(p);
    // Every batch is answered before its request returns: the 200 batches are sent by
    // one loop, and the clearing has ended when the call returns.
    onQueue([p] {
        // Both calls share one queue task. The second passes as a new clearing because the first
        // has ended inside its own call; were it still running, the second would be refused as a
        // repeat.
        p->clearCustomerStarred(0);
        p->clearCustomerStarred(0);
    });
    ASSERT_TRUE(observed->waitFor(4));
    EXPECT_EQ(observed->all(), (std::vector<std::string>{"1,0", "0,3", "1,0", "0,3"}));
    EXPECT_TRUE(batches().empty());
}
