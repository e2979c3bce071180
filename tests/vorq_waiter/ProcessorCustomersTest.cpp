// Customer flags and lists against the stand-in: the batched flag queries and their
// freshness, the star switch, pushed flags, the paged black list and the order states,
// whole lists that also take customers out.
#include "ProcessorTestSupport.h"
#include "vorq_base/Types.h"

#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <algorithm>

using waitertest::Texts;
using waitertest::json;

namespace {

class CustomerFlagsTest : public waitertest::AgentProcessorTest
{
protected:
    // Asks for the customer; its record reaches the texts as "<appPin> <flag> <blacklist>".
    void ask(const std::string& pin, std::shared_ptr<Texts> into = nullptr)
    {
        onQueue([&] {
            processor->queryCustomerInfo("", "im.customer", pin, [into](waiter::CustomerModel& customer) {
                if (into)
                    into->add(customer.appPin + " " + std::to_string(customer.starredFlag) + " " +
                              std::to_string(customer.blacklist));
            });
        });
    }
    // The pins of each flag query the stand-in received, joined by ",".
    std::vector<std::string> flagQueries() const
    {
        std::vector<std::string> queries;
        for (const Json::Value& packet : sent("get_customer_starred_flag")) {
            std::string pins;
            for (const Json::Value& customer : packet["body"])
                pins += (pins.empty() ? "" : ",") + customer["pin"].asString();
            queries.push_back(pins);
        }
        return queries;
    }
    waiter::CustomerModel row(const std::string& appPin)
    {
        waiter::CustomerModel found;
        onQueue([&] {
            if (auto stored = storage->customer(appPin))
                found = *stored;
        });
        return found;
    }
    std::vector<std::string> lists(int type) const
    {
        return waitertest::callsNamed(*topicCalls, "list" + std::to_string(type));
    }
    // A stored customer of "im.customer" on the black list.
    void storeBlacklisted(const std::string& pin, u64 blacklist)
    {
        waiter::CustomerModel customer;
        customer.appPin = pin + ":im.customer";
        customer.appID = "im.customer";
        customer.pin = pin;
        customer.blacklist = blacklist;
        onQueue([&] { storage->insertCustomer(customer); });
    }
};

} // namespace

TEST_F(CustomerFlagsTest, FlagQueriesAreBatchedAndAFreshCustomerIsNotAskedAgain)
{
    // Twice within the delay: one empty record at each call, one query.
    onQueue([&] { processor->setCustomerBatchDelay(100); });
    auto records = std::make_shared<Texts>();
    ask("Alice", records);
    ask("alice", records);
    EXPECT_EQ(records->all(), (std::vector<std::string>{"alice:im.customer 0 0", "alice:im.customer 0 0"}));
    ASSERT_TRUE(waitSent("get_customer_starred_flag", 1));
    EXPECT_EQ(flagQueries(), std::vector<std::string>{"Alice"});

    // Flags answered are fresh for half an hour, with the clock moved.
    onQueue([&] { processor->setCustomerBatchDelay(50); });
    const u64 start = TimeCorrector::currentTimestamp();
    waiter::CustomerModel flags;
    flags.appPin = "carol:im.customer";
    flags.appID = "im.customer";
    flags.pin = "carol";
    flags.starredFlag = 2;
    flags.starredTime = start;
    onQueue([&] { processor->recvCustomers({flags}); });
    const u64 stamped = row("carol:im.customer").timestamp;
    EXPECT_GE(stamped, start);
    const struct
    {
        u64 after;
        bool asked;
    } steps[] = {{29 * kMinuteMs, false}, {31 * kMinuteMs, true}};
    for (const auto& step : steps) {
        TimeCorrector::calibrateTimestamp(stamped + step.after);
        const std::size_t before = flagQueries().size();
        auto answered = std::make_shared<Texts>();
        ask("carol", answered);
        EXPECT_EQ(answered->all(), std::vector<std::string>{"carol:im.customer 2 0"});
        if (step.asked) {
            EXPECT_TRUE(waitSent("get_customer_starred_flag", before + 1));
        }
        EXPECT_TRUE(settle());
        testsupport::pumpFor(100);
        EXPECT_TRUE(settle());
        EXPECT_EQ(flagQueries().size(), before + (step.asked ? 1 : 0)) << step.after;
    }

    // The twentieth waiting customer sends at once; the twenty-first waits for the timer.
    onQueue([&] { processor->setCustomerBatchDelay(600000); });
    const std::size_t before = flagQueries().size();
    for (int i = 1; i <= 21; ++i)
        ask("buyer" + std::to_string(i));
    ASSERT_TRUE(waitSent("get_customer_starred_flag", before + 1));
    EXPECT_TRUE(settle());
    const std::vector<std::string> queries = flagQueries();
    ASSERT_EQ(queries.size(), before + 1);
    EXPECT_EQ(std::count(queries.back().begin(), queries.back().end(), ','), 19);
    EXPECT_EQ(queries.back().find("buyer21"), std::string::npos);
}

// A page of the starred list tells the flags it stores anew, of a customer stored already
// and of one it brings: a row showing the customer shows them, though its own flag query
// may answer later with what is stored by then. The same page again tells nothing.
TEST_F(CustomerFlagsTest, AStarredListPageTellsTheFlagsItStores)
{
    storeBlacklisted("fran", 0);
    script(json(R"({"starred":[{"appId":"im.customer","pin":"fran","status":3,"time":1000},
                               {"appId":"im.customer","pin":"gina","status":5,"time":1000}]})"));
    const auto toldOf = [this] {
        std::vector<std::string> told;
        for (const std::string& call : waitertest::callsNamed(*topicCalls, "customers"))
            if (call.find("fran") != std::string::npos || call.find("gina") != std::string::npos)
                told.push_back(call);
        return told;
    };
    for (int page = 0; page < 2; ++page) {
        calls->clear();
        onQueue([this] { processor->delayPullData(); });
        ASSERT_TRUE(testsupport::pumpUntil([this] {
            const std::vector<std::string> all = calls->all();
            return std::find(all.begin(), all.end(), "starred 1 0 1 2") != all.end();
        })) << testing::PrintToString(calls->all());
        flushQueue();
        EXPECT_EQ(toldOf(), (std::vector<std::string>{"customers gina:im.customer", "customers fran:im.customer"}))
            << page;
    }
    EXPECT_EQ(row("fran:im.customer").starredFlag, 3);
    EXPECT_EQ(row("gina:im.customer").starredFlag, 5);
}

TEST_F(CustomerFlagsTest, SwitchesCycleWithinTenSecondsAndPushedFlagsKeepTheFirstTime)
{
    const u64 start = TimeCorrector::currentTimestamp();
    auto flags = std::make_shared<Texts>();
    const u64 at[] = {start, start + 4000, start + 8000, start + 23000};
    for (std::size_t i = 0; i < 4; ++i) {
        TimeCorrector::calibrateTimestamp(at[i]);
        onQueue([&] {
            processor->switchCustomerStarredFlag("im.customer", "dave", [flags](int code, int flag) {
                flags->add(std::to_string(code) + " " + std::to_string(flag));
            });
        });
        ASSERT_TRUE(flags->waitFor(i + 1));
    }
    EXPECT_EQ(flags->all(), (std::vector<std::string>{"1 1", "1 2", "1 4", "1 0"}));
    std::vector<int> sentFlags;
    for (const Json::Value& packet : sent("set_customer_starred_flag"))
        sentFlags.push_back(packet["body"]["status"].asInt());
    EXPECT_EQ(sentFlags, (std::vector<int>{1, 2, 4, 0}));
    EXPECT_EQ(row("dave:im.customer").starredFlag, 0);

    // A pushed flag 0 for an unknown customer stores nothing, and list 2 is told once
    // for the turn; a flag set again keeps its first time.
    waiter::CustomerModel pushed;
    pushed.appID = "im.customer";
    pushed.pin = "erin";
    flushQueue();
    topicCalls->clear();
    const auto reportsReach = [this](std::size_t n) {
        return testsupport::pumpUntil([&] { return lists(2).size() >= n; });
    };
    onQueue([&] { processor->recvSetStarredFlag(pushed); });
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(row("erin:im.customer").appPin, "");
    pushed.starredFlag = 4;
    pushed.starredTime = start;
    onQueue([&] {
        processor->recvSetStarredFlag(pushed);
        pushed.starredFlag = 8;
        pushed.starredTime = start + 1000;
        processor->recvSetStarredFlag(pushed);
    });
    ASSERT_TRUE(reportsReach(2));
    pushed.pin = "fay";
    onQueue([&] { processor->recvSetStarredFlag(pushed); });
    ASSERT_TRUE(reportsReach(3));
    flushQueue();
    EXPECT_EQ(lists(2).size(), 3u) << testing::PrintToString(topicCalls->all());
    EXPECT_EQ(lists(2)[1], "list2 erin:im.customer");
    EXPECT_EQ(row("erin:im.customer").starredFlag, 8);
    EXPECT_EQ(row("erin:im.customer").starredTime, start);
}

TEST_F(CustomerFlagsTest, TheWholeBlackListIsPagedAndMarkedAgainAtOnce)
{
    Json::Value state(Json::objectValue);
    state["clear"] = true;
    state["blackList"] = Json::Value(Json::arrayValue);
    for (int i = 1; i <= 150; ++i)
        state["blackList"].append(json(R"({"app1":"im.customer","pin1":"b)" + std::to_string(i) + "\"}"));
    script(state);
    // A customer no longer on the list loses its mark.
    storeBlacklisted("gone", 7);

    auto counts = std::make_shared<Texts>();
    onQueue([&] {
        processor->customerCountCallback([counts](unsigned starred, unsigned black, unsigned one, unsigned two) {
            counts->add(std::to_string(starred) + " " + std::to_string(black) + " " + std::to_string(one) + " " +
                        std::to_string(two));
        });
        processor->queryCustomerList(1);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lists(1).size() >= 2; }, 20000));
    int marked = 0;
    onQueue([&] { marked = storage->blacklistCount(); });
    EXPECT_EQ(marked, 150);
    EXPECT_EQ(row("gone:im.customer").blacklist, 0u);
    EXPECT_NE(row("b150:im.customer").blacklist, 0u);
    const std::string listed = lists(1).back();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), ','), 149);
    ASSERT_TRUE(counts->waitFor(3));
    EXPECT_EQ(counts->all().back(), "0 150 0 0");
    EXPECT_EQ(sent("get_black_list").size(), 2u);

    // Within five minutes of the store no request; after them, one.
    const u64 start = TimeCorrector::currentTimestamp();
    onQueue([&] { processor->queryCustomerList(1); });
    EXPECT_TRUE(settle());
    EXPECT_EQ(sent("get_black_list").size(), 2u);
    TimeCorrector::calibrateTimestamp(start + 5 * kMinuteMs + 1000);
    onQueue([&] { processor->queryCustomerList(1); });
    EXPECT_TRUE(waitSent("get_black_list", 4));
}

TEST_F(CustomerFlagsTest, APinPaidAndNotOrderedStandsOnlyInThePaidList)
{
    waiter::OrderStatusLists lists3;
    lists3.alreadyPaymenteStatusList = {"Frank", "gina"};
    lists3.waitPaymentStatusList = {"gina", "hugo"};
    lists3.notYetOrderStatusList = {"frank", "ivan"};
    onQueue([&] { processor->WaiterProcessor::saveCustomerOrderStatus(lists3); });
    EXPECT_EQ(row("frank:im.customer").orderStatus, 3);
    EXPECT_EQ(row("frank:im.customer").pin, "frank");
    EXPECT_EQ(row("gina:im.customer").orderStatus, 3);
    EXPECT_EQ(row("hugo:im.customer").orderStatus, 2);
    EXPECT_EQ(lists(11).back(), "list11 frank:im.customer,gina:im.customer");
    EXPECT_EQ(lists(12).back(), "list12 hugo:im.customer");
    EXPECT_EQ(lists(10).back(), "list10 ivan:im.customer");
    i64 syncTime = 0;
    onQueue([&] { syncTime = storage->int64ValueWithKey("ORDER_STATUS_COUNT_SYNC_TIME"); });
    EXPECT_GT(syncTime, 0);
    // The counts of lists 10 and 12 reach the statistics.
    const std::vector<std::string> reports = waitertest::callsNamed(*topicCalls, "reception");
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("consultNoOrder=1,orderNoPay=1"), std::string::npos) << reports.back();
}

// The lists are whole: who is in none of them leaves lists 10, 11 and 12 and the
// statistics, keeping the other marks.
TEST_F(CustomerFlagsTest, ACustomerInNoListLeavesTheOrderLists)
{
    storeBlacklisted("hugo", 1);
    waiter::OrderStatusLists first;
    first.alreadyPaymenteStatusList = {"gina"};
    first.waitPaymentStatusList = {"hugo"};
    first.notYetOrderStatusList = {"ivan", "jack"};
    onQueue([&] { processor->WaiterProcessor::saveCustomerOrderStatus(first); });
    EXPECT_EQ(lists(12).back(), "list12 hugo:im.customer");

    waiter::OrderStatusLists second;
    second.notYetOrderStatusList = {"jack"};
    onQueue([&] { processor->WaiterProcessor::saveCustomerOrderStatus(second); });
    EXPECT_EQ(lists(11).back(), "list11 ");
    EXPECT_EQ(lists(12).back(), "list12 ");
    EXPECT_EQ(lists(10).back(), "list10 jack:im.customer");
    for (const char* gone : {"gina:im.customer", "hugo:im.customer", "ivan:im.customer"})
        EXPECT_EQ(row(gone).orderStatus, 0) << gone;
    EXPECT_EQ(row("hugo:im.customer").blacklist, 1u);
    int waiting = -1;
    int notOrdered = -1;
    onQueue([&] {
        waiting = storage->orderStatusCount(2);
        notOrdered = storage->orderStatusCount(1);
    });
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(notOrdered, 1);
    const auto lastReport = [&] {
        const std::vector<std::string> reports = waitertest::callsNamed(*topicCalls, "reception");
        return reports.empty() ? std::string() : reports.back();
    };
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return lastReport().find("consultNoOrder=1,orderNoPay=0") != std::string::npos; }))
        << lastReport();
}
