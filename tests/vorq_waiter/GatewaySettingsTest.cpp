// The waiter's gateway requests about its settings against the stand-in on 127.0.0.1:
// the agent's settings and a session's robot status, offline sync and slow replies,
// the switches, the business configuration, the assistant's page and the robot
// binding, and the scenes of the flow engine.
#include "NetworkTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <algorithm>
#include <regex>
#include <set>

using waiter::WaiterNetwork;
using waitertest::Results;
using waitertest::answerOf;
using waitertest::envelope;
using waitertest::isDecimal;
using waitertest::json;
using waitertest::shown;
using waitertest::textAnswer;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

// A (code, text) callback that adds "<code> <text>", without the thread it came on.
WaiterNetwork::CodeTextCallback plainTextInto(const Results& results)
{
    // The callback holds its own copy of the shared pointer, so an answer that arrives after the
    // test body has returned still has a list to write to. The writers below capture it the same
    // way.
    return [results](int code, const std::string& text) { results->add(std::to_string(code) + " " + text); };
}

// "<code> <message> <data>"
WaiterNetwork::WriteCallback writeInto(const Results& results)
{
    // An empty message leaves two blanks in a row, so a failure without text and without data
    // reads "-1  null" in the expectations.
    return [results](int code, const std::string& message, const Json::Value& data) {
        results->add(std::to_string(code) + " " + message + " " + shown(data));
    };
}

// "<code> <settingCode>=<settings>;..."
WaiterNetwork::SettingsCallback settingsInto(const Results& results)
{
    // The settings come in a std::map, so they are written in the alphabetical order of their
    // codes, whatever order they were asked or answered in. No settings at all leave just the code
    // and a blank, as in "-1 ".
    return [results](int code, const std::map<std::string, std::string>& settings) {
        std::string text = std::to_string(code) + " ";
        for (const auto& entry : settings)
            text += entry.first + "=" + entry.second + ";";
        results->add(text);
    };
}

// "<code> <data>"
WaiterNetwork::JsonCallback jsonInto(const Results& results)
{
    return [results](int code, const Json::Value& data) { results->add(std::to_string(code) + " " + shown(data)); };
}

// One request with a scripted answer of its function or scene, and what it hands back.
struct AnswerCase
{
    // Shown by SCOPED_TRACE when a case fails.
    const char* name;
    // The key under which the answer is scripted. Two of the loops below also choose the request
    // to send by it, so it has to be spelled exactly as the function id.
    const char* answered; // function or scene id
    Json::Value answer;
    // Compared with the whole text of the writer used for the call, blanks included.
    const char* expected;
};

} // namespace

// --- Agent settings ----------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, SettingsAreWrittenAndReadBackWithTheStartUpSixInOrder)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // Each write is waited for before the next is sent. That fixes the order of the two bodies
    // read below, where writes[0] is the scene setting and writes[1] the empty one.
    network->setWaiterSettings("10001", "sceneRecommend", json(R"({"on":true,"level":2})"), writeInto(results));
    ASSERT_TRUE(results->waitFor(1));
    network->setWaiterSettings("10001", "offlineSync", Json::Value(), writeInto(results));
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"1 saved null", "1 saved null"}));
    const std::vector<Json::Value> writes = gatewayBodies("talloSetWaiterSettings");
    ASSERT_EQ(writes.size(), 2u);
    // Objects compare by their members and not by the order they were written in, so "on" before
    // "level" in the call equals "level" before "on" here.
    EXPECT_EQ(writes[0]["settings"], json(R"([{"settingCode":"sceneRecommend","settings":{"level":2,"on":true}}])"));
    EXPECT_EQ(writes[0]["ext"]["version"].asString(), "1.0.0");
    EXPECT_TRUE(isDecimal(writes[0]["ext"]["versionTime"].asString())) << writes[0]["ext"];
    EXPECT_EQ(writes[0]["pin"].asString(), "waiter");
    // A setting without values is written as an empty object, never as null.
    EXPECT_EQ(writes[1]["settings"][0]["settings"], Json::Value(Json::objectValue));

    network->queryAllWaiterSettings("10001", settingsInto(results));
    ASSERT_TRUE(results->waitFor(3));
    // The map has sorted the codes: closeInviteEvaluate comes first although sceneRecommend heads
    // the request. Codes that were not written before read as "{}", the same as offlineSync, which
    // was written without values.
    EXPECT_EQ(results->at(2), "1 closeInviteEvaluate={};manualAssistance={};offlineSync={};"
                              R"(sceneRecommend={"level":2,"on":true};sessionMark={};violateStatus={};)");
    // Arrays compare position by position, so this is the check that pins the order of the six
    // codes. The text above cannot show it, being sorted.
    EXPECT_EQ(gatewayBodies("talloGetWaiterSettings").back()["settingCodeList"],
              json(R"(["sceneRecommend","manualAssistance","closeInviteEvaluate","offlineSync","sessionMark",
                       "violateStatus"])"));

    // A session's robot status is kept apart from the agent's own settings.
    network->setSessionRobotStatus("10001", "sid-1", "buyer1", 2, writeInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(3), "1 saved null");
    const Json::Value robot = gatewayBodies("talloSetWaiterSettings").back();
    // The status goes out under a setting code of its own, with the number 2 wrapped as
    // statusCode. The customer and the session travel in "ext", beside the version time.
    EXPECT_EQ(robot["settings"], json(R"([{"settingCode":"sessionManualAssistance","settings":{"statusCode":2}}])"));
    EXPECT_EQ(robot["ext"]["customerPin"].asString(), "buyer1");
    EXPECT_EQ(robot["ext"]["sessionId"].asString(), "sid-1");
    EXPECT_TRUE(isDecimal(robot["ext"]["versionTime"].asString()));
    network->queryRobotSessionStatus("10001", "sid-1", "buyer1", settingsInto(results));
    ASSERT_TRUE(results->waitFor(5));
    EXPECT_EQ(results->at(4), R"(1 sessionManualAssistance={"statusCode":2};)");
    // The same code asked without a session or customer gives "{}", although status 2 was just
    // stored for sid-1. A mix-up of the two stores would show the 2 here.
    network->queryWaiterSettings("10001", "sessionManualAssistance", settingsInto(results));
    ASSERT_TRUE(results->waitFor(6));
    EXPECT_EQ(results->at(5), "1 sessionManualAssistance={};");
    EXPECT_EQ(gatewayBodies("talloGetWaiterSettings").back()["settingCodeList"], json(R"(["sessionManualAssistance"])"));
}

// Each case sends one write or one read against one scripted answer, then checks three things:
// what the callback got, the error line in the log and the number of failure reports.
TEST_F(WaiterNetworkTest, SettingAnswersAreReadByTheirCodesAndAFailureIsLoggedAndReportedOnce)
{
    // The lambdas capture nothing, so they convert to plain function pointers. Being held in named
    // variables, they can be compared later, which is how the loop tells a read from a write.
    void (*write)(WaiterNetwork&, const Results&) = [](WaiterNetwork& n, const Results& r) {
        n.setWaiterSettings("10001", "sessionMark", json(R"({"on":1})"), writeInto(r));
    };
    void (*read)(WaiterNetwork&, const Results&) = [](WaiterNetwork& n, const Results& r) {
        n.queryAllWaiterSettings("10001", settingsInto(r));
    };
    struct Case
    {
        const char* name;
        void (*send)(WaiterNetwork&, const Results&);
        Json::Value answer;
        const char* expected;
    };
    // A write succeeds when resultCode is the number 0 or exactly the text "0". It is not parsed
    // as a number, so "00" and " 0" fail. The message is kept on failure when there is one, and
    // status 500 fails even with a good body. For reads, settings that are not an object become
    // empty text, not "{}", and an entry without a code is filed under the empty code, which sorts
    // first: "={"v":3};s=;t=;".
    const std::vector<Case> cases = {
        {"a text zero, with the plug-in", write,
         answerOf(envelope("body", json(R"([{"resultCode":"0","resultMsg":"ok","pluginInfo":{"p":1}}])"))),
         R"(1 ok {"p":1})"},
        {"a number zero", write, answerOf(envelope("body", json(R"([{"resultCode":0,"resultMsg":"ok"}])"))),
         "1 ok null"},
        {"two zeros", write, answerOf(envelope("body", json(R"([{"resultCode":"00","resultMsg":"no"}])"))),
         "-1 no null"},
        {"a zero with a blank", write, answerOf(envelope("body", json(R"([{"resultCode":" 0"}])"))), "-1  null"},
        {"a code that is an object", write, answerOf(envelope("body", json(R"([{"resultCode":{"v":0}}])"))),
         "-1  null"},
        {"no result", write, answerOf(envelope("body", json("[]"))), "-1  null"},
        {"a refused write", write, answerOf(json(R"({"code":"1","msg":"no"})")), "-1  null"},
        {"a server error", write,
         answerOf(envelope("body", json(R"([{"resultCode":"0","resultMsg":"ok"}])")), 500), "-1  null"},
        {"the first of a code wins", read,
         answerOf(envelope("body", json(R"([{"settingCode":"a","settings":{"v":1}},
                                             {"settingCode":"a","settings":{"v":2}}])"))),
         R"(1 a={"v":1};)"},
        {"settings that are not an object, an entry without its code", read,
         answerOf(envelope("body", json(R"([{"settingCode":"s","settings":"x"},{"settingCode":"t","settings":[1]},
                                             {"settings":{"v":3}}])"))),
         R"(1 ={"v":3};s=;t=;)"},
        {"an empty list", read, answerOf(envelope("body", json("[]"))), "-1 "},
        {"a body that is an object", read, answerOf(envelope("body", json(R"({"a":1})"))), "-1 "},
        {"not JSON", read, textAnswer("<html>busy</html>"), "-1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        // Both functions get the same answer, so a case need not say which one it scripts; its
        // send function decides which is asked.
        answers["talloSetWaiterSettings"] = c.answer;
        answers["talloGetWaiterSettings"] = c.answer;
        scriptGateway(answers);
        // Made anew for each case, so the count of error lines below starts at zero every time.
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        // The reports pile up over the cases, so the count before sending is the base for this
        // one. With 3 reports so far, a failing case must end at 4 and a good one at 3.
        const std::size_t reported = reports->reports.size();
        auto results = std::make_shared<Texts>();
        c.send(*network, results);
        ASSERT_TRUE(results->waitFor(1));
        // Work still waiting on the queue is run first, so a second answer or a late log line
        // would be there to fail the checks that follow.
        flushQueue();
        EXPECT_EQ(results->all(), std::vector<std::string>{c.expected});
        // The expected text begins with the code, so a leading minus marks a failure. A case
        // expecting a failure code without a minus would be taken for a success here.
        const bool failed = c.expected[0] == '-';
        const char* line = c.send == read ? "get waiter settings failed, " : "set waiter settings failed, ";
        EXPECT_EQ(testsupport::countOf(log.text(), line), failed ? 1 : 0) << log.text();
        // A failure report may arrive after the callback, so it is waited for before counting. A
        // success has nothing to wait for.
        if (failed) {
            ASSERT_TRUE(reports->reports.waitFor(reported + 1));
        }
        // Time is given for a report too many to arrive. Without it a doubled report, or one after
        // a success, could slip past the count.
        testsupport::pumpFor(50);
        EXPECT_EQ(reports->reports.size(), reported + (failed ? 1 : 0));
    }
}

TEST_F(WaiterNetworkTest, OfflineSyncAndSlowRepliesAnswerWithTheServersCode)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // No waiters: the agent alone, with its gateway parameters.
    network->setWaitersOfflineSync(true, Json::Value(Json::arrayValue), jsonInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "1 []");
    const Json::Value sync = gatewayBodies("setWaitersOfflineSync").back();
    // The empty array passed in is replaced by one entry for the agent, carrying both pin and aid.
    ASSERT_EQ(sync["waiters"].size(), 1u);
    EXPECT_EQ(sync["waiters"][0]["pin"].asString(), "waiter");
    EXPECT_EQ(sync["waiters"][0]["aid"].asString(), "aid-1");
    EXPECT_EQ(sync["setting"], json(R"({"settingCode":"offlineSync","settings":{"isOpen":true}})"));
    network->setWaitersOfflineSync(false, json(R"([{"pin":"w1"},{"app":"x"}])"), jsonInto(results));
    ASSERT_TRUE(results->waitFor(2));
    // Code 2 comes with the accounts that failed: the entry without a pin is returned, and w1,
    // which has one, is not.
    EXPECT_EQ(results->at(1), R"(2 [{"app":"x"}])");
    EXPECT_EQ(gatewayBodies("setWaitersOfflineSync").back()["waiters"], json(R"([{"pin":"w1"},{"app":"x"}])"));

    // Without a logged-in client: at once, on the calling thread.
    const auto idle = std::make_shared<WaiterNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    idle->setWaitersOfflineSync(true, Json::Value(Json::arrayValue),
                                [results](int code, const Json::Value& data) {
                                    results->add(where() + " " + std::to_string(code) + " " + shown(data));
                                });
    // Read without waiting, which holds because the callback has already run on this thread when
    // the call returns. This entry has index 2, so the slow reply setting asked further down is
    // the fourth.
    EXPECT_EQ(results->at(2), "main -1001 ");
    {
        // The failed accounts come back as sent, with their aid: the log only counts them.
        LogCapture log(log4cplus::WARN_LOG_LEVEL);
        // A list of its own keeps the indexes of "results" unchanged for the checks after this
        // block.
        auto partial = std::make_shared<Texts>();
        network->setWaitersOfflineSync(true, json(R"([{"pin":"","aid":"aid-of-another"},{"pin":"w2"}])"),
                                       jsonInto(partial));
        ASSERT_TRUE(partial->waitFor(1));
        // The entry with the empty pin is the failed one and w2 is not listed. Members are written
        // in alphabetical order, so "aid" stands before "pin" although it was sent after it.
        EXPECT_EQ(partial->at(0), R"(2 [{"aid":"aid-of-another","pin":""}])");
        flushQueue();
        EXPECT_EQ(testsupport::countOf(log.text(), "set offline sync failed for 1 waiters"), 1) << log.text();
        EXPECT_EQ(log.text().find("aid-of-another"), std::string::npos) << log.text();
    }

    network->querySlowReplySetting("10001", jsonInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(3), R"(1 {"endTime":"23:00","startTime":"9:00","timeGap":180})");

    // The offline sync hands on the server's code, 0 when there is none, and an empty array when
    // no accounts are listed. The slow reply setting gives 1 when code and subCode are both 0,
    // even without data. Otherwise it hands on the code with null data: code 0 with subCode 3
    // gives "0 null", and the text "7" gives 7. A failing code 1 is turned into -1, so it cannot
    // be read as the 1 of success.
    const std::vector<AnswerCase> cases = {
        {"an offline sync without a code", "setWaitersOfflineSync", answerOf(envelope("body", json("{}"))), "0 []"},
        {"a refused offline sync", "setWaitersOfflineSync", answerOf(json(R"({"code":"1"})")), "-1 []"},
        {"a slow reply setting without data", "getSlowReplySetting", answerOf(json(R"({"code":0,"subCode":0})")),
         "1 null"},
        {"a slow reply sub-code", "getSlowReplySetting",
         answerOf(json(R"({"code":0,"subCode":3,"data":{"timeGap":1}})")), "0 null"},
        {"a slow reply code as text", "getSlowReplySetting", answerOf(json(R"({"code":"7"})")), "7 null"},
        {"a slow reply failing with code 1", "getSlowReplySetting", answerOf(json(R"({"code":1,"subCode":4})")),
         "-1 null"},
        {"a slow reply that is not JSON", "getSlowReplySetting", textAnswer("busy"), "-1 null"},
        {"a slow reply that is an array", "getSlowReplySetting", answerOf(json("[0]")), "-1 null"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        answers[c.answered] = c.answer;
        scriptGateway(answers);
        auto answered = std::make_shared<Texts>();
        if (std::string(c.answered) == "setWaitersOfflineSync")
            network->setWaitersOfflineSync(true, Json::Value(Json::arrayValue), jsonInto(answered));
        else
            network->querySlowReplySetting("10001", jsonInto(answered));
        ASSERT_TRUE(answered->waitFor(1));
        EXPECT_EQ(answered->at(0), c.expected);
    }

    // The loop left its last scripted answer in place, so the default answers are set again before
    // the notice is sent.
    scriptGateway();
    network->reportSlowReply("sid-9", "10001", "buyer1");
    // The notice has no callback, so the only sign that it went out is the call counted by the
    // server.
    ASSERT_TRUE(server->waitUntil([this] { return server->gatewayCalls("slowReplyNotify") == 1; }));
    const Json::Value notice = gatewayBodies("slowReplyNotify").back();
    EXPECT_EQ(notice["sid"].asString(), "sid-9");
    EXPECT_EQ(notice["venderId"].asString(), "10001");
    // The single customer is passed as text but goes out as an array of one.
    EXPECT_EQ(notice["customerPin"], json(R"(["buyer1"])"));
}

// --- Switches, configuration, robot binding ---------------------------------------------------

TEST_F(WaiterNetworkTest, SwitchesConfigurationAndTheRobotBindingAreReadFromTheirAnswers)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    network->setAgentSwitch("10001", "autoReply", json(R"({"on":1})"), plainTextInto(results));
    // The switch has to be stored before the list is asked, since the list is expected to contain
    // it.
    ASSERT_TRUE(results->waitFor(1));
    network->queryAgentSwitchList("10001", plainTextInto(results));
    network->queryConfig4B("10001", "titleCfg", writeInto(results));
    network->getCAABConfigUrl("10001", [results](int code, const std::string& message, const std::string& url) {
        results->add(std::to_string(code) + " " + message + " " + url);
    });
    network->queryBindRobotInfo("10001", plainTextInto(results));
    ASSERT_TRUE(results->waitFor(5));
    std::vector<std::string> answered = results->all();
    // The four requests after the switch are in flight together and may answer in any order, so
    // they are sorted. The first entry was waited for alone and stays where it is.
    std::sort(answered.begin() + 1, answered.end());
    // Behind the shared "1 " the order is that of the next character: blank, "[", "o", "{". The
    // blank comes from the empty message of the configuration.
    EXPECT_EQ(answered, (std::vector<std::string>{
                            "1 switched",
                            R"(1  {"titleRight":"https://img.standin/titleCfg"})",
                            R"(1 [{"settingCode":"autoReply","settings":{"on":1}}])",
                            R"(1 ok http://assistant.standin/v2)",
                            R"(1 {"isDisplay":1,"pcHint":"\u8bf7\u7ed1\u5b9a\u4f60\u7684\u673a\u5668\u4eba"})",
                        }));
    // The assistant's page is asked with the agent's identity alone.
    const Json::Value page = gatewayBodies("getAssistantVersionAbConfig").back();
    // The whole body is compared, so one more member in the request would fail the test.
    EXPECT_EQ(page, json(R"({"aid":"aid-1","appId":"vi.ridiru","clientType":"pc","pin":"waiter","venderId":"10001"})"));
    // The address answered is a page the stand-in serves itself, as the engine asks it
    // through the stand-in, and one its free login signs the agent into.
    devserver::HttpExchange assistant;
    assistant.method = "GET";
    assistant.host = "assistant.standin";
    const devserver::HttpAnswer served = server->answerAs("/v2", assistant);
    EXPECT_EQ(served.status, 200);
    // A prefix test, so a charset after the type is accepted.
    EXPECT_EQ(served.contentType.rfind("text/html", 0), 0u) << served.contentType;
    devserver::HttpExchange signIn;
    signIn.method = "GET";
    signIn.form = {{"aid", "aid-1"}, {"pin", "waiter"}, {"appId", "vi.ridiru"}};
    // Only to the page the stand-in has.
    const std::vector<std::pair<std::string, int>> signIns = {{"http://assistant.standin/v2", 302},
                                                              {"http://assistant.standin/v3", 400},
                                                              {"https://assistant.standin/v2", 400}};
    // The same form is used for each target with just pluginUrl replaced. Another path or another
    // scheme is enough to turn the 302 into a 400.
    for (const auto& [target, status] : signIns) {
        signIn.form["pluginUrl"] = target;
        EXPECT_EQ(server->answerAs("/plugin/freeLogin", signIn).status, status) << target;
    }

    // Without a key nothing is asked.
    network->queryConfig4B("10001", "", writeInto(results));
    // There is no wait because the refusal is delivered before the call returns. It is the sixth
    // entry, which is why the next answer is waited for as the seventh.
    EXPECT_EQ(results->at(5), "-1  null");
    // The contacts' key is the contacts server's, on the same function.
    network->queryConfig4B("10001", "customerAppBizInfo", writeInto(results));
    ASSERT_TRUE(results->waitFor(7));
    EXPECT_EQ(results->at(6).rfind(R"(1  {"data":)", 0), 0u) << results->at(6);

    // The binding accepts code 0 as number or text. With isDisplay 1 a pcHint is required, and
    // without it the result is -1; isDisplay 2 is a success with empty text. A refused code fails
    // whatever the body says. A configuration lacking the key still succeeds, with null data,
    // while a page address that cannot be read fails but keeps the server's message.
    const std::vector<AnswerCase> cases = {
        {"a robot hint to show", "getBindRobotInfo4Mall",
         answerOf(json(R"({"code":0,"subCode":"0","body":{"isDisplay":1,"pcHint":"go"}})")),
         R"(1 {"isDisplay":1,"pcHint":"go"})"},
        {"nothing to show", "getBindRobotInfo4Mall",
         answerOf(json(R"({"code":"0","subCode":"0","body":{"isDisplay":2}})")), "1 "},
        {"a hint without its text", "getBindRobotInfo4Mall",
         answerOf(json(R"({"code":"0","subCode":"0","body":{"isDisplay":1}})")), "-1 "},
        {"a refused binding", "getBindRobotInfo4Mall",
         answerOf(json(R"({"code":"1","subCode":"0","body":{"isDisplay":2}})")), "-1 "},
        {"a switch refused", "setIntelligentSwitch",
         answerOf(envelope("body", json(R"([{"resultCode":"2","resultMsg":"later"}])"))), "-1 later"},
        {"a switch list that is not JSON", "getIntelligentSwitchList", textAnswer("oops"), "-1 "},
        {"a configuration without the key", "talloGetConfig4B", answerOf(envelope("body", json("{}"))), "1  null"},
        {"a page without data", "getAssistantVersionAbConfig", answerOf(json(R"({"code":"0","msg":"empty"})")),
         "-1 empty "},
        {"a page whose data is text", "getAssistantVersionAbConfig",
         answerOf(json(R"({"code":"0","msg":"odd","data":"x"})")), "-1 odd "},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        answers[c.answered] = c.answer;
        scriptGateway(answers);
        auto one = std::make_shared<Texts>();
        const std::string id = c.answered;
        // The request is chosen by the function id, and the last branch takes whatever is left. A
        // case for a further function needs its own branch, or it would ask for the assistant's
        // page.
        if (id == "getBindRobotInfo4Mall")
            network->queryBindRobotInfo("10001", plainTextInto(one));
        else if (id == "setIntelligentSwitch")
            network->setAgentSwitch("10001", "autoReply", json("{}"), plainTextInto(one));
        else if (id == "getIntelligentSwitchList")
            network->queryAgentSwitchList("10001", plainTextInto(one));
        else if (id == "talloGetConfig4B")
            network->queryConfig4B("10001", "titleCfg", writeInto(one));
        else
            network->getCAABConfigUrl("10001", [one](int code, const std::string& message, const std::string& url) {
                one->add(std::to_string(code) + " " + message + " " + url);
            });
        ASSERT_TRUE(one->waitFor(1));
        EXPECT_EQ(one->at(0), c.expected);
    }
}

// --- Flow-engine scenes ------------------------------------------------------------------------

namespace {

// Each scene, its answer written "<scene> <where> <values>".
void askEveryScene(WaiterNetwork& n, const Results& r)
{
    // Captured by value in the callbacks below, because they run after this function has returned.
    const auto b = [](bool value) { return std::string(value ? "1" : "0"); };
    n.checkWaiterTalloopen("waiter", [r, b](int code, bool permission, const std::string& hit) {
        r->add("talloopen " + where() + " " + std::to_string(code) + " " + b(permission) + " " + hit);
    });
    // The second argument is a marker: the test of the requests checks that params holds the
    // venderId alone, so this text must not turn up there.
    n.checkVelmor6Enabled("10001", "not sent", [r, b](int code, bool openStatus, bool opened, bool enabled) {
        // The three flags are written without blanks, so "110" means openStatus and opened are
        // true and enabled is false.
        r->add("enabled " + where() + " " + std::to_string(code) + " " + b(openStatus) + b(opened) + b(enabled));
    });
    n.checkVelmor6OpenStatus(
        "10001", "grayV6", "waiter",
        [r, b](int code, bool talloOpen, const std::string& service, bool gray, bool open, bool openStatus) {
            // For "1 S6 101" talloOpen is true, the service is S6, gray and openStatus are true
            // and open is false.
            r->add("openStatus " + where() + " " + std::to_string(code) + " " + b(talloOpen) + " " + service + " "
                   + b(gray) + b(open) + b(openStatus));
        });
    n.queryVelmor6OpenStatus("10001", "pop", [r, b](int code, bool open) {
        r->add("query " + where() + " " + std::to_string(code) + " " + b(open));
    });
    // The text handed back is left out of the result. Success is code 1 here, where the other
    // scenes answer 0.
    n.updateVelmor6OpenStatus("mall-1", "waiter", 1, [r](int code, const std::string&) {
        r->add("update " + where() + " " + std::to_string(code));
    });
    n.queryMasterAccount("mall-1", [r](int code, const std::string& master) {
        r->add("master " + where() + " " + std::to_string(code) + " " + master);
    });
}

// Takes a copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// The six scenes are sent without waiting in between, so answers and request bodies are compared
// without regard to order: the answers sorted, the ids and scene names as sets.
TEST_F(WaiterNetworkTest, ScenesGoWithAFreshRequestIdAndAreAnsweredOnTheQueue)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    askEveryScene(*network, results);
    ASSERT_TRUE(results->waitFor(6));
    // The second word of each line is the thread the callback ran on, so "queue" in all six is
    // itself part of the check.
    EXPECT_EQ(sorted(results->all()), (std::vector<std::string>{
                                          "enabled queue 0 110",
                                          "master queue 0 master-of-mall-1",
                                          "openStatus queue 0 1 S6 101",
                                          "query queue 0 1",
                                          "talloopen queue 0 1 H1",
                                          "update queue 1",
                                      }));
    const std::vector<Json::Value> asked = gatewayBodies("talloFlowEngineHttpExecute2");
    // All six scenes go through the same gateway function and differ by their sceneId.
    ASSERT_EQ(asked.size(), 6u);
    // Upper-case hex digits in groups of 8, 4, 4, 4 and 12. regex_match needs the whole text to
    // fit, so braces or lower-case letters would fail.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> ids;
    std::set<std::string> scenes;
    for (const Json::Value& body : asked) {
        const std::string id = body["requestId"].asString();
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        ids.insert(id);
        scenes.insert(body["sceneId"].asString());
        EXPECT_EQ(body["pin"].asString(), "waiter");
        if (body["sceneId"] == "checkVelmor6Enabled") {
            EXPECT_EQ(body["params"], json(R"({"venderId":"10001"})"));
        } else if (body["sceneId"] == "updateVelmor6OpenStatus") {
            EXPECT_EQ(body["params"], json(R"({"appId":"vi.ridiru","mallId":"mall-1","pin":"waiter","status":1})"));
        }
    }
    // A set drops duplicates, so six entries from six requests prove that no id was used twice.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(scenes, (std::set<std::string>{"checkVelmor6Enabled", "checkVelmor6OpenStatus", "checkWaiterTalloopen",
                                             "kfGetMasterByMallMarkService", "queryVelmor6OpenStatus",
                                             "updateVelmor6OpenStatus"}));

}

TEST_F(WaiterNetworkTest, SceneAnswersThatFailTheGatewayCheckAreFailuresWhateverTheirText)
{
    // A gateway check that fails (sub-code 5) with the scene's own "code" "0" and a
    // result in its text: still a failure.
    const Json::Value rawStatus =
        json(R"({"code":"0","subCode":"5","body":{"result":{"talloOpen":true,"serviceCode":"R","isGray":true}}})");
    // A result may stand in the body itself, and flags missing from an open status read as false,
    // giving "0 1 B 000". The member a scene turns on is required, though: a query without
    // velmor6Open or a talloopen without its permission is -1, and the hit code is then dropped.
    // The master is the pin in waiterList, found in the body or in its "data"; a number is taken
    // as text, 75, while an object, an empty list or a list that is an object fails.
    const std::vector<AnswerCase> cases = {
        {"an update with its code as text", "updateVelmor6OpenStatus",
         answerOf(envelope("body", json(R"({"modelMap":{"code":"1"}})"))), "update queue 1"},
        {"an update with another code", "updateVelmor6OpenStatus",
         answerOf(envelope("body", json(R"({"modelMap":{"code":2}})"))), "update queue -1"},
        {"an update without its model", "updateVelmor6OpenStatus", answerOf(envelope("body", json("{}"))),
         "update queue -1"},
        {"an open status in the body itself", "checkVelmor6OpenStatus",
         answerOf(envelope("body", json(R"({"talloOpen":true,"serviceCode":"B"})"))), "openStatus queue 0 1 B 000"},
        {"an open status in a failed answer", "checkVelmor6OpenStatus", answerOf(rawStatus),
         "openStatus queue -1 0  000"},
        {"a server error", "checkVelmor6OpenStatus", answerOf(rawStatus, 500), "openStatus queue -1 0  000"},
        {"another code", "checkVelmor6OpenStatus",
         answerOf(json(R"({"code":"3","body":{"result":{"talloOpen":true}}})")), "openStatus queue -1 0  000"},
        {"a query in a failed answer", "queryVelmor6OpenStatus",
         answerOf(json(R"({"code":0,"subCode":"9","body":{"result":{"velmor6Open":true}}})")), "query queue -1 0"},
        {"a query without its member", "queryVelmor6OpenStatus", answerOf(envelope("body", json("{}"))),
         "query queue -1 0"},
        {"a null result", "checkVelmor6Enabled", answerOf(envelope("body", json(R"({"result":null})"))),
         "enabled queue -1 000"},
        {"a permission missing", "checkWaiterTalloopen", answerOf(envelope("body", json(R"({"hitCode":"H"})"))),
         "talloopen queue -1 0 "},
        {"a master in the body", "kfGetMasterByMallMarkService",
         answerOf(envelope("body", json(R"({"waiterList":[{"pin":"m3"}]})"))), "master queue 0 m3"},
        {"a master in a failed answer", "kfGetMasterByMallMarkService",
         answerOf(json(R"({"code":"0","subCode":"2","body":{"result":{"waiterList":[{"pin":"m2"}]}}})")),
         "master queue -1 "},
        {"a mall without a master", "kfGetMasterByMallMarkService",
         answerOf(envelope("body", json(R"({"data":{"waiterList":[]}})"))), "master queue -1 "},
        {"a pin that is a number", "kfGetMasterByMallMarkService",
         answerOf(envelope("body", json(R"({"data":{"waiterList":[{"pin":75}]}})"))), "master queue 0 75"},
        {"a pin that is an object", "kfGetMasterByMallMarkService",
         answerOf(envelope("body", json(R"({"data":{"waiterList":[{"pin":{"p":1}}]}})"))), "master queue -1 "},
        {"a master list that is an object", "kfGetMasterByMallMarkService",
         answerOf(envelope("body", json(R"({"data":{"waiterList":{"pin":"m"}}})"))), "master queue -1 "},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        // The key is the id of a scene here, not of a function, so this answer goes to one of the
        // six requests and the other five get their default ones.
        answers[c.answered] = c.answer;
        scriptGateway(answers);
        auto results = std::make_shared<Texts>();
        askEveryScene(*network, results);
        ASSERT_TRUE(results->waitFor(6));
        // The word before the first blank names the line to look for: "update queue -1" gives
        // "update".
        const std::string scene = std::string(c.expected).substr(0, std::string(c.expected).find(' '));
        const std::vector<std::string> all = results->all();
        // The six answers arrive in any order, so the line is searched for by its scene word. The
        // blank added to it makes the whole word match, not just its beginning.
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const std::string& text) { return text.rfind(scene + " ", 0) == 0; });
        // Has to stop the test when no line was found, since the iterator is dereferenced next.
        ASSERT_NE(found, all.end());
        EXPECT_EQ(*found, c.expected);
    }
}
