/*
 * Checks how the upload policy is chosen, cached and fetched. The first fixture feeds answers
 * straight into onPolicyResponse() over a real store and no network, then builds a second policy
 * on that store to see what a later run would take. The second fixture has a network and no store,
 * and lets requestPolicy() reach a collector on a local server. There the policy is used on its
 * serial queue, so the tests go through onQueue() to touch it.
 */
#include "AnalyticsTestSupport.h"

#include "devserver/DevServer.h"
#include "vorq_analytics/inner/ZorvanAnNetwork.h"
#include "vorq_analytics/inner/ZorvanAnPolicy.h"
#include "vorq_analytics/inner/ZorvanAnStorage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using devserver::AnalyticsCollector;

namespace {

// Compares field by field, so a failure names the member that differs.
void expectSet(const PolicyModel& set, const std::string& version, const std::string& url, int eachSize,
               int eachInt, bool ret, int cyc)
{
    EXPECT_EQ(set.version, version);
    EXPECT_EQ(set.url, url);
    EXPECT_EQ(set.eachSize, eachSize);
    EXPECT_EQ(set.eachInt, eachInt);
    EXPECT_EQ(set.ret, ret);
    EXPECT_EQ(set.cyc, cyc);
}

class PolicyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The store is opened before configure(), which takes up a cached set, as reloaded()
        // relies on.
        ASSERT_TRUE(store->openDatabaseWithPath(dir.path().toStdString(), "name"));
        policy->configure(config);
    }

    // Plays the next run of the program: a fresh policy with no network, whose set can come only
    // from the store or the defaults. It returns a copy, since the policy itself ends with this
    // call.
    std::shared_ptr<PolicyModel> reloaded()
    {
        ZorvanAnPolicy next(nullptr, store);
        next.configure(config);
        return std::make_shared<PolicyModel>(next.current());
    }

    QTemporaryDir dir;
    ZorvanAnalyticsConfig config;
    // Declared before the policy, whose initializer takes it. Members are destroyed in reverse, so
    // policy and store go before the folder.
    std::shared_ptr<ZorvanAnStorage> store = std::make_shared<ZorvanAnStorage>();
    std::shared_ptr<ZorvanAnPolicy> policy = std::make_shared<ZorvanAnPolicy>(nullptr, store);
};

TEST_F(PolicyTest, DefaultsAndDebugSet)
{
    EXPECT_FALSE(policy->isDebug());
    expectSet(policy->current(), "1.0.0", config.collectorUrl, 10, 30, true, 10);
    EXPECT_EQ(policy->collectorUrl(), config.collectorUrl);
    // Debug mode swaps the collector address; the sizes, intervals and flags stay those of the
    // default set.
    policy->useDebugPolicy();
    EXPECT_TRUE(policy->isDebug());
    EXPECT_EQ(policy->debugId(), "");
    expectSet(policy->current(), "1.0.0", config.debugCollectorUrl, 10, 30, true, 10);
    EXPECT_EQ(policy->collectorUrl(), config.debugCollectorUrl);
}

TEST_F(PolicyTest, AnswersAppliedAndCached)
{
    // One answer with its result code, and what must follow from it now, in the store and in the
    // next run.
    struct Case
    {
        std::string answer;
        int code;
        bool applied;
        std::string cached; // "" when nothing is cached
        bool reloadedVersion; // the next run takes the cached set
    };
    // Numbers absent from an accepted answer count as 0 and are cached as such, while an empty url
    // or version is left out of the cached text. An answer with an empty version is applied now
    // but not taken up by the next run. Without a version member, without valid JSON or with code
    // -1, nothing is applied or cached.
    const std::vector<Case> cases = {
        {R"({"version":"2"})", 1, true, R"({"cyc":0,"eachInt":0,"eachSize":0,"ret":0,"version":"2"})", true},
        {R"({"version":"3","url":"https://a.zorvan.com/log/sdk","eachSize":4,"eachInt":5,"ret":1,"cyc":6})", 1, true,
         R"({"cyc":6,"eachInt":5,"eachSize":4,"ret":1,"url":"https://a.zorvan.com/log/sdk","version":"3"})", true},
        {R"({"version":"","eachSize":4,"ret":1})", 1, true, R"({"cyc":0,"eachInt":0,"eachSize":4,"ret":1})", false},
        {R"({"eachSize":4})", 1, false, "", false},
        {"not json", 1, false, "", false},
        {R"({"version":"9"})", -1, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Emptying the cached value and loading again brings back the default set, so an answer
        // applied in one case cannot pass for the result of the next.
        store->updateValueWithKey("policy_key", 0, std::string());
        policy->loadPolicy();
        policy->onPolicyResponse(c.code, c.answer);
        // Applied means that the version is no longer the default "1.0.0"; the empty version of
        // the third case counts too.
        EXPECT_EQ(policy->current().version != "1.0.0", c.applied);
        EXPECT_EQ(store->textValueWithKey("policy_key"), c.cached);
        EXPECT_EQ(reloaded()->version != "1.0.0", c.reloadedVersion);
    }
    // ret 0 holds in later runs too.
    policy->onPolicyResponse(1, R"({"version":"4","ret":0,"eachSize":10})");
    EXPECT_FALSE(reloaded()->ret);
}

TEST_F(PolicyTest, CollectorOfAnAnswerOnlyOnAllowedHosts)
{
    config.collectorUrl = "http://127.0.0.1:4000/log/sdk";
    policy->configure(config);
    const struct
    {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://collect.zorvan.com/log/sdk", true},
        {"https://a.b.zorvan.com/x", true},
        {"https://ZORVAN.com/x", true},
        {"http://collect.zorvan.com/log/sdk", false},
        {"https://zorvan.com.example.net/log/sdk", false},
        {"https://evilzorvan.com/log/sdk", false},
        {"https://zorvan.com@example.net/log/sdk", false},
        {"https://example.net/log/sdk", false},
        {"http://127.0.0.1:4000/other", true}, // the configured stand-in
        {"http://127.0.0.1:4001/log/sdk", false},
        {"", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(policy->isAllowedCollector(c.url), c.allowed) << c.url;
        // A refused address does not discard the answer's other values; uploads then go to the
        // configured collector.
        policy->onPolicyResponse(1, R"({"version":"2","eachSize":1,"ret":1,"url":")" + c.url + "\"}");
        EXPECT_EQ(policy->collectorUrl(), c.allowed ? c.url : config.collectorUrl) << c.url;
    }
}

class PolicyRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        collector = AnalyticsCollector::install(server);
        network->setPolicyUrl(collector->policyUrl());
        // The server must already be running here, since the configuration takes its addresses
        // from the collector installed on it.
        antest::onQueue(queue, [this] {
            policy->configure(antest::standIn(*collector, 1000));
            policy->setAppKey("KEY0123456789");
        });
    }

    // The set is copied on the queue, so the test thread does not read it while an answer is being
    // applied.
    PolicyModel current()
    {
        PolicyModel set;
        antest::onQueue(queue, [&] { set = policy->current(); });
        return set;
    }

    devserver::DevServer server;
    std::shared_ptr<AnalyticsCollector> collector;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("policy test");
    std::shared_ptr<ZorvanAnNetwork> network = std::make_shared<ZorvanAnNetwork>(queue);
    std::shared_ptr<ZorvanAnPolicy> policy = std::make_shared<ZorvanAnPolicy>(network, nullptr);
};

TEST_F(PolicyRequestTest, AsksThePolicyServiceAndAppliesItsAnswer)
{
    collector->setPolicyAnswer(R"({"version":"7","url":")" + collector->collectorUrl() +
                               R"(","eachSize":3,"eachInt":2,"ret":1,"cyc":1})");
    antest::onQueue(queue, [this] { policy->requestPolicy(); });
    ASSERT_TRUE(antest::waitFor([this] { return current().version == "7"; }));
    expectSet(current(), "7", collector->collectorUrl(), 3, 2, true, 1);
    const auto requests = collector->policyRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The app key travels in the body as "item"; the header that carries it on uploads must be
    // absent here.
    EXPECT_EQ(requests[0].body, "item=KEY0123456789&os=pc&v=0.0");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(requests[0].headers.count("zorvan-std"), 0u);
}

TEST_F(PolicyRequestTest, FailedAnswerKeepsTheSetInForce)
{
    collector->setPolicyAnswer(R"({"version":"7","eachSize":3})", 500);
    antest::onQueue(queue, [this] { policy->requestPolicy(); });
    ASSERT_TRUE(antest::waitFor([this] { return collector->policyRequests().size() == 1; }));
    // The server has seen the request, but its answer may still be on the way. The pause gives a
    // wrongly applied answer time to show.
    testsupport::pumpFor(200);
    expectSet(current(), "1.0.0", collector->collectorUrl(), 10, 30, true, 10);
}

} // namespace
