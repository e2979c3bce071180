// The device-identity requests against the stand-in, which decrypts each fingerprint
// under the shared key: the answers into results, the reported sample and the sample
// identifiers.
#include "common/Inbox.h"
#include "common/SetClock.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/inner/DeviceIdentity.h"
#include "vorq_eid/EidModule.h"
#include "vorq_network/NetworkConfig.h"

#include <gtest/gtest.h>

using testsupport::Inbox;

namespace {

const char kKey[] = "k3v!9q.x7m$2p@w5";
const char kChaining[] = "5038172946013857";

struct Answer
{
    int result;
    std::string message;
    std::string eid;
};

class EidModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        testsupport::useStandIn(*server);
        Json::Value script(Json::objectValue);
        script["key"] = kKey;
        script["iv"] = kChaining;
        post("/eid/script", script);
        // The production endpoint is closed: every request of these tests goes to the test one.
        settings = {"http://127.0.0.1:9", server->httpBase(), kKey, kChaining};
    }

    void post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        ASSERT_EQ(200, server->answerAs(path, exchange).status);
    }

    Json::Value seen() const
    {
        devserver::HttpExchange exchange;
        exchange.method = "GET";
        Json::Value out;
        JSONUtils::parseJSON(server->answerAs("/eid/seen", exchange).body, out);
        return out;
    }

    Answer generate(EidModule& module)
    {
        auto answers = std::make_shared<Inbox<Answer>>();
        module.generateEid([answers](int result, const std::string& message, const std::string& eid) {
            answers->add({result, message, eid});
        });
        EXPECT_TRUE(answers->waitFor(1));
        return answers->size() == 1 ? answers->at(0) : Answer{0, "no answer", ""};
    }

    std::unique_ptr<devserver::DevServer> server;
    EidSettings settings;
};

} // namespace

// A refusal never hands on an eid, though the answer carries one.
TEST_F(EidModuleTest, AnswersIntoResults)
{
    Json::Value script(Json::objectValue);
    for (const char* kind : {"status", "noData", "notJson", "http"}) {
        Json::Value fault(Json::objectValue);
        fault["kind"] = kind;
        fault["statuscode"] = 500;
        fault["message"] = "busy";
        fault["eid"] = "E5";
        script["faults"].append(fault);
    }
    post("/eid/script", script);
    EidModule module(settings);
    module.setParams(true, false);
    const struct
    {
        int result;
        const char* message;
    } expected[] = {{-1, "busy"}, {-1, ""}, {-1, "<html>busy</html>"}, {-1, "get eid failed"}};
    for (const auto& e : expected) {
        const Answer answer = generate(module);
        EXPECT_EQ(answer.result, e.result);
        EXPECT_EQ(answer.message, e.message);
        EXPECT_EQ(answer.eid, "");
    }
    const Answer good = generate(module);
    EXPECT_EQ(good.result, 1);
    EXPECT_EQ(good.message, "");
    EXPECT_EQ(good.eid.substr(0, 4), "eid-");

    const Json::Value requests = seen();
    ASSERT_EQ(requests.size(), 5u);
    const Json::Value& last = requests[4];
    EXPECT_EQ(last["path"], "/windows/v1/geteid.png");
    EXPECT_EQ(last["contentType"], "text/plain;charset=UTF-8");
    EXPECT_EQ(last["fpVersion"], "v1.0.0");
    EXPECT_EQ(last["fingerprint"]["appName"], "tallo");
    EXPECT_EQ(last["fingerprint"]["packageName"], "com.zorvan.tallo.windows");
    EXPECT_TRUE(last["fingerprint"]["mac"].isArray());
    EXPECT_EQ(last["body"].asString().size() % 4, 0u);
}

TEST_F(EidModuleTest, SampleIsReportedOnlyWithPinAndEid)
{
    EidModule module(settings);
    module.setParams(true, false);
    EXPECT_EQ(module.uploadEid("", "name", "E1", "1.2.3.4"), -1);
    EXPECT_EQ(module.uploadEid("waiter", "name", "", "1.2.3.4"), -1);
    EXPECT_EQ(module.uploadEid("waiter", "", "E1", ""), 1);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return seen().size() == 1; }));
    const Json::Value sample = seen()[0];
    EXPECT_EQ(sample["path"], "/windows/v1/sample");
    for (const char* key : {"userName", "ip"})
        EXPECT_EQ(sample["fingerprint"][key], "") << key;
    EXPECT_EQ(sample["fingerprint"]["pin"], "waiter");
    EXPECT_EQ(sample["fingerprint"]["eid"], "E1");
}

TEST_F(EidModuleTest, SampleIdentifiersAndBodies)
{
    EidModule real(settings);
    Json::Value machine(Json::objectValue);
    real.buildFingerprint(machine);
    EidModule module(settings);
    module.setParams(true, true);
    Json::Value first(Json::objectValue);
    Json::Value second(Json::objectValue);
    module.buildFingerprint(first);
    module.buildFingerprint(second);
    const std::pair<const char*, std::size_t> lengths[] = {
        {"diskDriveSerial", 20}, {"BIOSSerial", 8}, {"boardUUID", 11}, {"CPUID", 16}, {"machineGUID", 36}};
    bool changed = false;
    for (const auto& length : lengths) {
        EXPECT_EQ(first[length.first].asString().size(), length.second) << length.first;
        changed = changed || first[length.first] != second[length.first];
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(first["systemVersion"], machine["systemVersion"]);
    EXPECT_EQ(first["mac"], machine["mac"]);

    // The chaining value is fixed: equal fingerprints, equal bodies.
    EXPECT_EQ(module.encryptFingerprint(first), module.encryptFingerprint(first));
    EXPECT_NE(module.encryptFingerprint(first), module.encryptFingerprint(second));
    EXPECT_EQ(module.encryptFingerprint(first).size() % 4, 0u);
}

// The fingerprint's time is the program's local clock in seconds, whatever the day.
TEST_F(EidModuleTest, TheFingerprintsTimeIsTheProgramsLocalClock)
{
    const i64 day = 1924992000; // 2031-01-01 00:00 UTC
    Json::Value fingerprint(Json::objectValue);
    {
        testsupport::SetClock clock(u64(day) * 1000);
        EidModule(settings).buildFingerprint(fingerprint);
    }
    EXPECT_GE(fingerprint["timeStamp"].asInt64(), day);
    EXPECT_LT(fingerprint["timeStamp"].asInt64(), day + 60);
}

TEST_F(EidModuleTest, TheLoginsIdentityUsesTheProductionService)
{
    CoreConfig config;
    config.eidUrl = server->httpBase();
    config.eidTestUrl = "http://127.0.0.1:9";
    config.eidKey = kKey;
    config.eidChainingValue = kChaining;
    DeviceIdentity identity(config);
    auto answers = std::make_shared<Inbox<Answer>>();
    identity.generateEid(true, [answers](int result, const std::string& message, const std::string& eid) {
        answers->add({result, message, eid});
    });
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0).result, 1);
    identity.uploadEid("waiter", answers->at(0).eid);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return seen().size() == 2; }));
    EXPECT_EQ(seen()[1]["fingerprint"]["eid"], answers->at(0).eid);
}
