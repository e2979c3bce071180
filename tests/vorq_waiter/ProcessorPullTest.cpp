// The start-up pull against the stand-in: its requests and their order, the rows
// that depend on the state, and the answers the processor applies itself.
#include "ProcessorTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/WaiterNetwork.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <set>
#include <algorithm>

using waitertest::ProcessorTest;
using waitertest::Texts;
using waitertest::json;

namespace {

class PullTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        switchUser(userPath);
        pullAgent();
    }
    // Runs the start-up pull and waits until the processor has recorded the number
    // of calls (its own "delayPullData" included); the calls, sorted.
    std::vector<std::string> pull(std::size_t expected)
    {
        calls->clear();
        onQueue([this] { processor->delayPullData(); });
        EXPECT_TRUE(calls->waitFor(expected)) << testing::PrintToString(calls->all());
        flushQueue();
        std::vector<std::string> seen = calls->all();
        std::sort(seen.begin(), seen.end());
        return seen;
    }
    void scriptAnswers(std::initializer_list<std::pair<const char*, Json::Value>> answers)
    {
        Json::Value scripted(Json::objectValue);
        for (const auto& answer : answers)
            scripted[answer.first] = waitertest::answerOf(answer.second);
        scriptGateway(scripted);
    }
    // The positions of the packets of the types among those the stand-in received.
    std::vector<std::size_t> positions(const std::vector<std::string>& types) const
    {
        const std::vector<Json::Value> received = server->received();
        std::vector<std::size_t> found;
        for (const std::string& type : types) {
            for (std::size_t i = 0; i < received.size(); ++i) {
                if (received[i]["type"].asString() == type)
                    found.push_back(i);
            }
        }
        return found;
    }
};

// What the topics and the answers applied here see of the stand-in's own answers.
const std::vector<std::string> kPulled = {
    "badge 1 {}",
    "blackList 1 0",
    "closeInvite",
    "delayPullData",
    "exam 1",
    "icon 1 https://img.standin/talloAtmosphereIcon",
    "invite 1 ",
    "offlineSync {}",
    "orderStatus 1",
    "orderStatus 1",
    // The shop's red packet is open: the payment check holds nothing back.
    "payment 1 ",
    "reception",
    "robot 1 {\"isDisplay\":1,\"pcHint\":\"\\u8bf7\\u7ed1\\u5b9a\\u4f60\\u7684\\u673a\\u5668\\u4eba\"}",
    "robotAssistance",
    "robotAssistance",
    "settings 1 closeInviteEvaluate,manualAssistance,offlineSync,sceneRecommend,sessionMark,violateStatus",
    "settings 1 newManualAssistance",
    "slowReply 1",
    "starred 1 0 1 0",
    "switches 1",
};

} // namespace

TEST_F(PullTest, EveryRowIsAskedWithTheVendorAndItsAnswerReachesItsHandler)
{
    const std::size_t before = server->received().size();
    EXPECT_EQ(pull(kPulled.size()), kPulled);

    // The TCP requests go out in the order of the rows.
    const std::vector<std::size_t> tcp = positions({"get_customer_starred_list", "get_black_list", "invite_message_get"});
    ASSERT_EQ(tcp.size(), 3u);
    EXPECT_GE(tcp[0], before);
    EXPECT_LT(tcp[0], tcp[1]);
    EXPECT_LT(tcp[1], tcp[2]);
    EXPECT_EQ(sent("get_black_list").at(0)["body"]["venderId"].asString(), "10001");

    const struct
    {
        const char* function;
        std::size_t calls;
        bool withVender;
    } rows[] = {{"orderStatusCount", 2, false},         {"getWaiterReceptionRealTimeData", 1, false},
                {"queryWaiterExamInfo", 1, false},      {"talloGetWaiterSettings", 2, true},
                {"getIntelligentSwitchList", 1, true},  {"talloGetConfig4B", 2, true},
                {"getSlowReplySetting", 1, true},       {"getBindRobotInfo4Mall", 1, true},
                {"talloCheckPaymentHandle", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        const std::vector<Json::Value> bodies = gatewayBodies(row.function);
        ASSERT_EQ(bodies.size(), row.calls);
        for (const Json::Value& body : bodies)
            EXPECT_EQ(body["venderId"].asString(), row.withVender ? "10001" : "");
    }
    // The two configuration requests run side by side, so their order is not fixed.
    std::set<std::string> configKeys;
    for (const Json::Value& body : gatewayBodies("talloGetConfig4B"))
        configKeys.insert(body["configKey"].asString());
    EXPECT_EQ(configKeys, (std::set<std::string>{"talloAssessBadgeInfo", "talloAtmosphereIcon"}));
    EXPECT_EQ(gatewayBodies("talloGetWaiterSettings")[1]["settingCodeList"], json(R"(["newManualAssistance"])"));
    EXPECT_EQ(storedText("ROBOT_NEW_ASSISTANCE_SETTINGS"), "{}");
    EXPECT_NE(storedText("AGENT_SWITCH_LIST"), "");
}

TEST_F(PullTest, TheSecondOrderStatePullWaitsAMinuteSinceTheLastStore)
{
    // The exam fails throughout, so that every pull asks it.
    scriptAnswers({{"queryWaiterExamInfo", json(R"({"code":2})")}});
    const i64 now = static_cast<i64>(TimeCorrector::currentTimestamp());
    const struct
    {
        const char* what;
        i64 syncTime;
        int orderStatusRequests;
    } cases[] = {{"never stored", 0, 2},
                 {"half a minute back", now - 30000, 1},
                 {"a minute back", now - 60000, 2},
                 {"ahead of the clock", now + 120000, 2}};
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        onQueue([&] { storage->updateValueWithKey("ORDER_STATUS_COUNT_SYNC_TIME", c.syncTime); });
        const std::vector<std::string> seen = pull(kPulled.size() - 2 + std::size_t(c.orderStatusRequests));
        total += c.orderStatusRequests;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "orderStatus 1"), c.orderStatusRequests);
        EXPECT_EQ(server->gatewayCalls("orderStatusCount"), total);
    }
}

TEST_F(PullTest, TheExamIsAskedUntilAnAnswerWithCodeOne)
{
    scriptAnswers({{"queryWaiterExamInfo", json(R"({"code":2})")}});
    for (int i = 1; i <= 2; ++i) {
        const std::vector<std::string> seen = pull(kPulled.size());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "exam 2"), 1);
        EXPECT_EQ(server->gatewayCalls("queryWaiterExamInfo"), i);
    }
    scriptGateway();
    pull(kPulled.size());
    EXPECT_EQ(server->gatewayCalls("queryWaiterExamInfo"), 3);
    EXPECT_EQ(waitertest::callsNamed(*delegateCalls, "exam").size(), 1u);
    const std::vector<std::string> seen = pull(kPulled.size() - 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "exam 1"), 0);
    EXPECT_EQ(server->gatewayCalls("queryWaiterExamInfo"), 3);
}

TEST_F(PullTest, SettingsAreStoredUnderTheirKeysAndAViolationIsShownAsStatusThree)
{
    auto statuses = std::make_shared<Texts>();
    onQueue([&] {
        processor->addMallStatusObserver(
            [statuses](int status, const std::string& message) { statuses->add(std::to_string(status) + " " + message); });
    });
    ASSERT_TRUE(statuses->waitFor(1)); // the cached agent
    const std::map<std::string, std::string> settings = {
        {"sceneRecommend", R"({"s":1})"},      {"manualAssistance", R"({"m":1})"},
        {"newManualAssistance", R"({"n":1})"}, {"closeInviteEvaluate", R"({"c":1})"},
        {"offlineSync", R"({"o":1})"},         {"sessionMark", R"({"k":1})"},
        {"unknownSetting", R"({"u":1})"},
        {"violateStatus", R"({"violation":true,"toastMsg":{"pc":"closed for review","app":"x"}})"}};
    calls->clear();
    onQueue([&] { processor->processWaiterSettings(1, settings); });
    const struct
    {
        const char* key;
        const char* value;
    } stored[] = {{"AI_ASSISTANCE_SETTINGS", R"({"s":1})"},        {"ROBOT_ASSISTANCE_SETTINGS", R"({"m":1})"},
                  {"ROBOT_NEW_ASSISTANCE_SETTINGS", R"({"n":1})"}, {"CLOSE_INVITE_EVALUATE_CFG", R"({"c":1})"},
                  {"OFFLINE_SYNC_SETTING", R"({"o":1})"},          {"SESSION_MARK_SETTING", R"({"k":1})"}};
    for (const auto& entry : stored)
        EXPECT_EQ(storedText(entry.key), entry.value) << entry.key;
    EXPECT_EQ(storedText("unknownSetting"), "");
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"settings 1 " + std::string("closeInviteEvaluate,manualAssistance,"
                                                      "newManualAssistance,offlineSync,sceneRecommend,sessionMark,"
                                                      "unknownSetting,violateStatus"),
                                                      "closeInvite", "robotAssistance", "robotAssistance",
                                                      "offlineSync {\"o\":1}"}));
    ASSERT_TRUE(statuses->waitFor(2));
    EXPECT_EQ(statuses->at(1), "3 closed for review");

    // A violation that is not on, or a failed answer, changes nothing.
    calls->clear();
    onQueue([&] {
        processor->processWaiterSettings(1, {{"violateStatus", R"({"violation":false,"toastMsg":{"pc":"no"}})"}});
        processor->processWaiterSettings(-1, {{"sceneRecommend", R"({"s":2})"}});
    });
    EXPECT_EQ(storedText("AI_ASSISTANCE_SETTINGS"), R"({"s":1})");
    ASSERT_TRUE(settle());
    testsupport::pumpFor(50);
    EXPECT_EQ(statuses->size(), 2u);
}

TEST_F(PullTest, AFailedSettingsAnswerStillAsksTheNewManualAssistance)
{
    scriptAnswers({{"talloGetWaiterSettings", json(R"({"code":"1","subCode":"1"})")}});
    const std::vector<std::string> seen = pull(kPulled.size() - 4); // no topic told
    EXPECT_EQ(server->gatewayCalls("talloGetWaiterSettings"), 2);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& call) { return call.rfind("settings 1", 0) == 0; }),
              0);
    EXPECT_EQ(storedText("ROBOT_NEW_ASSISTANCE_SETTINGS"), "");
}

TEST_F(PullTest, SlowReplyKeepsItsDefaultsUntilAnAnswerAndAnEmptyTimeKeepsTheLastOne)
{
    EXPECT_EQ(processor->querySlowReplyTime(), 180);
    EXPECT_EQ(processor->querySlowReplyStartTime(), "9:00");
    EXPECT_EQ(processor->querySlowReplyEndTime(), "23:00");
    scriptAnswers({{"getSlowReplySetting",
                    json(R"({"code":0,"subCode":0,"data":{"timeGap":300,"startTime":"8:30","endTime":""}})")}});
    pull(kPulled.size());
    // Read here, off the waiter queue.
    EXPECT_EQ(processor->querySlowReplyTime(), 300);
    EXPECT_EQ(processor->querySlowReplyStartTime(), "8:30");
    EXPECT_EQ(processor->querySlowReplyEndTime(), "23:00");
    i64 timeGap = 0;
    onQueue([&] { timeGap = storage->int64ValueWithKey("SESSION_SLOWREPLY_TIME"); });
    EXPECT_EQ(timeGap, 300);
    EXPECT_EQ(storedText("SESSION_SLOTREPLY_START"), "8:30");
    EXPECT_EQ(storedText("SESSION_SLOWREPLY_END"), "");

    // A failed answer, or one without a setting, keeps what the last one gave.
    for (const char* answer : {R"({"code":1,"subCode":1})", R"({"code":0,"subCode":0})"}) {
        SCOPED_TRACE(answer);
        scriptAnswers({{"getSlowReplySetting", json(answer)}});
        pull(kPulled.size() - 1); // the exam was answered
        EXPECT_EQ(processor->querySlowReplyTime(), 300);
        EXPECT_EQ(processor->querySlowReplyStartTime(), "8:30");
    }
    // A threshold missing or not above 0 keeps the last one; the window still follows.
    for (const char* data : {R"({"startTime":"7:00"})", R"({"timeGap":0,"startTime":"7:30"})",
                             R"({"timeGap":-5,"startTime":"8:00"})"}) {
        SCOPED_TRACE(data);
        scriptAnswers({{"getSlowReplySetting", json(std::string(R"({"code":0,"subCode":0,"data":)") + data + "}")}});
        pull(kPulled.size() - 1);
        EXPECT_EQ(processor->querySlowReplyTime(), 300);
        EXPECT_EQ(processor->querySlowReplyStartTime(), JSONUtils::optString("startTime", json(data)));
    }
    i64 stillStored = 0;
    onQueue([&] { stillStored = storage->int64ValueWithKey("SESSION_SLOWREPLY_TIME"); });
    EXPECT_EQ(stillStored, 300);
}
