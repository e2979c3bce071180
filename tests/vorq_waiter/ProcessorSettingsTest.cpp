// The agent's settings against the stand-in: offline sync and its freshness, session
// marks, the invitation message and over-shop type, robot and AI assistance, switches,
// feedback reasons and the payment check.
#include "ProcessorTestSupport.h"
#include "vorq_base/Types.h"

#include "common/Pictures.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <algorithm>

using waitertest::Texts;
using waitertest::json;

namespace {

// Work for the processor and the storage is run through onQueue, which blocks until it is done;
// answers that come later are gathered in shared Texts lists and awaited. The base set-up has
// already switched the user and pulled the agent, so request counts and topic calls need not start
// at zero: compare differences, or clear the list first. A test may move the corrected clock,
// since the base tear-down calibrates it again.
class AgentSettingsTest : public waitertest::AgentProcessorTest
{
protected:
    // Writes past the processor straight into the storage, so a test can plant any text under a
    // key, even one that is no JSON.
    void store(const std::string& key, const std::string& text)
    {
        onQueue([&] { storage->updateValueWithKey(key, text); });
    }
    // The offline-sync state answered on the main thread.
    std::string offlineState(bool force)
    {
        // The callback holds its own share of the list, so an answer that comes after the wait has
        // given up still finds a living object.
        auto states = std::make_shared<Texts>();
        onQueue([&] { processor->offlineSyncSetting(force, [states](int state) { states->add(std::to_string(state)); }); });
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing answer is
        // noted here and the next line returns an empty text instead of reading past the end.
        EXPECT_TRUE(states->waitFor(1));
        return states->size() ? states->at(0) : std::string();
    }
    // Counts the requests whose code list is exactly this one code. A request that asks for
    // several codes at once does not match and is not counted.
    std::size_t queries(const std::string& code) const
    {
        std::size_t n = 0;
        for (const Json::Value& body : gatewayBodies("talloGetWaiterSettings"))
            n += body["settingCodeList"] == json("[\"" + code + "\"]");
        return n;
    }
    // One request may carry several settings, so both levels are walked. The payloads keep the
    // order of the requests, which lets a test take back() for the latest one.
    std::vector<Json::Value> settingsSent(const std::string& code) const
    {
        std::vector<Json::Value> found;
        for (const Json::Value& body : gatewayBodies("talloSetWaiterSettings")) {
            for (const Json::Value& setting : body["settings"]) {
                if (setting["settingCode"].asString() == code)
                    found.push_back(setting["settings"]);
            }
        }
        return found;
    }
    // Refuses a single gateway function. The refusal stays in force until a test scripts the
    // gateway again.
    void failGateway(const char* function)
    {
        Json::Value answers(Json::objectValue);
        answers[function] = waitertest::answerOf(json(R"({"code":"1","subCode":"1","msg":"refused"})"));
        scriptGateway(answers);
    }
};

// A robot-switch answer as "<code> <message> <status> <pluginType> <pluginId>".
std::function<void(int, const std::string&, int, int, const std::string&)> switchInto(std::shared_ptr<Texts> into)
{
    // Empty texts leave their spaces standing: "-1  0 0 " is code -1, no message, status 0, plugin
    // type 0 and no plugin id.
    return [into](int code, const std::string& message, int status, int pluginType, const std::string& pluginId) {
        into->add(std::to_string(code) + " " + message + " " + std::to_string(status) + " " +
                  std::to_string(pluginType) + " " + pluginId);
    };
}

} // namespace

TEST_F(AgentSettingsTest, OfflineSyncIsAskedAfterFourHoursOrWithTheClockSetBack)
{
    const u64 start = TimeCorrector::currentTimestamp();
    // Offsets are hours from the common start, not from the step before, and each step relies on
    // the save made by an earlier one, so the order matters. The forced save at hour 3 makes hour
    // 8 five hours old and due. That saves at hour 8, so at hour 7 the saved time lies in the
    // future, which also counts as due.
    const struct
    {
        const char* when;
        i64 offset;
        bool force;
        bool asks;
    } steps[] = {
        {"never saved", 0, false, true},          {"three hours on", 3, false, false},
        {"forced", 3, true, true},                {"five hours after the forced save", 8, false, true},
        {"clock set back an hour", 7, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        TimeCorrector::calibrateTimestamp(start + u64(step.offset * i64(kHourMs)));
        // The count is taken anew for each step, so the difference holds this step's requests
        // alone.
        const std::size_t before = queries("offlineSync");
        offlineState(step.force);
        EXPECT_EQ(queries("offlineSync") - before, step.asks ? 1u : 0u);
    }

    // Within the four hours, the stored text gives the state.
    const struct
    {
        const char* setting;
        const char* state;
    } states[] = {{R"({"isOpen":true})", "1"}, {"{}", "2"}, {R"({"isOpen":false})", "2"}, {"", "0"}, {"[1]", "0"}};
    // The last save was at hour 7 and the clock still stands there, so no fetch replaces the
    // planted text. State 1 needs an object with a true "isOpen", any other object gives 2, and
    // text that is no JSON object, such as an empty one or "[1]", gives 0.
    for (const auto& s : states) {
        store("OFFLINE_SYNC_SETTING", s.setting);
        EXPECT_EQ(offlineState(false), s.state) << s.setting;
    }

    // A pushed result is stored but is no save: five hours on, the server is asked.
    TimeCorrector::calibrateTimestamp(start + 12 * kHourMs);
    // Forced, so that a save at hour 12 is certain. At hour 17 that save is five hours old, past
    // the limit of four, and exactly one request is due.
    offlineState(true);
    onQueue([&] { processor->recvSettingsResult("offlineSync", R"({"isOpen":true})"); });
    EXPECT_EQ(storedText("OFFLINE_SYNC_SETTING"), R"({"isOpen":true})");
    TimeCorrector::calibrateTimestamp(start + 17 * kHourMs);
    const std::size_t before = queries("offlineSync");
    offlineState(false);
    EXPECT_EQ(queries("offlineSync") - before, 1u);
}

TEST_F(AgentSettingsTest, OfflineSyncForOtherAgentsLeavesTheOwnCopy)
{
    store("OFFLINE_SYNC_SETTING", R"({"isOpen":true})");
    auto answers = std::make_shared<Texts>();
    // The second argument decides whose setting is meant: a list with pins addresses those agents,
    // an empty array the agent itself.
    const auto set = [&](bool open, const Json::Value& waiters) {
        onQueue([&] {
            processor->settingOfflineSync(open, waiters, [answers](int code, const Json::Value&) {
                answers->add(std::to_string(code));
            });
        });
    };
    set(false, json(R"([{"pin":"agent-2"},{"pin":"agent-3"}])"));
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "1");
    // The answer was a success, so the copy is unchanged because other agents were named and not
    // because the request failed.
    EXPECT_EQ(storedText("OFFLINE_SYNC_SETTING"), R"({"isOpen":true})");
    set(false, Json::Value(Json::arrayValue));
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "1");
    EXPECT_EQ(storedText("OFFLINE_SYNC_SETTING"), R"({"isOpen":false})");
    // State 2 is the closed state, as in the stored text {"isOpen":false}. The last call is taken
    // because the set-up may have told a state before.
    EXPECT_EQ(waitertest::callsNamed(*topicCalls, "offlineSync").back(), "offlineSync 2");
}

// A rename looks up the id in the known tag list, sends the whole marks object with the new name
// and takes it over as the own copy when the server accepts. The steps build on one another: each
// expected list contains what the accepted steps before it left behind.
TEST_F(AgentSettingsTest, ASessionMarkIsRenamedOnTheServerAndKeptOnlyWhenTaken)
{
    auto answers = std::make_shared<Texts>();
    const auto rename = [&](const char* mark) {
        onQueue([&] {
            processor->settingMarkSync(json(mark), [answers](int code, const Json::Value& data) {
                answers->add(std::to_string(code) + " " + waitertest::shown(data));
            });
        });
    };
    // Before any marks are known: refused, nothing sent.
    rename(R"({"id":2,"tagName":"VIP"})");
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "-1 ");
    EXPECT_TRUE(settingsSent("sessionMark").empty());

    // The member "other" has nothing to do with the tags. It is there to show that a rename sends
    // and stores the rest of the object along with the list.
    const std::string marks = R"({"other":1,"tagList":[{"id":1,"tagName":"new"},{"id":2,"tagName":"old"}]})";
    // Code 1 marks a successful settings answer. From here on the processor knows a tag list,
    // which is what the refused first rename lacked.
    onQueue([&] { processor->processWaiterSettings(1, {{"sessionMark", marks}}); });
    EXPECT_EQ(processor->getSettingMark(), marks);
    rename(R"({"id":2,"tagName":"VIP"})");
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1).substr(0, 2), "1 ");
    // Comparing as text works because jsoncpp writes object members in name order, and this
    // literal is written in that order too.
    const std::string renamed = R"({"other":1,"tagList":[{"id":1,"tagName":"new"},{"id":2,"tagName":"VIP"}]})";
    ASSERT_EQ(settingsSent("sessionMark").size(), 1u);
    EXPECT_EQ(waitertest::shown(settingsSent("sessionMark")[0]), renamed);
    EXPECT_EQ(storedText("SESSION_MARK_SETTING"), renamed);
    EXPECT_EQ(processor->getSettingMark(), renamed);

    // Refused by the server: the copy stays; an unknown id sends the marks unchanged.
    failGateway("talloSetWaiterSettings");
    rename(R"({"id":1,"tagName":"Lost"})");
    ASSERT_TRUE(answers->waitFor(3));
    // Any code but 1 will do here; what matters is that the refusal reaches the caller and that
    // neither the stored nor the held copy takes the name "Lost".
    EXPECT_NE(answers->at(2).substr(0, 2), "1 ");
    EXPECT_EQ(storedText("SESSION_MARK_SETTING"), renamed);
    EXPECT_EQ(processor->getSettingMark(), renamed);
    // Takes the refusal back, so the renames that follow are accepted again.
    scriptGateway();
    rename(R"({"id":9,"tagName":"Nobody"})");
    ASSERT_TRUE(answers->waitFor(4));
    // Id 9 is not in the list and is not added either. Id 1 is still called "new", which also
    // shows that the refused name was not kept in memory.
    EXPECT_EQ(waitertest::shown(settingsSent("sessionMark").back()), renamed);

    // One of the four marks that the list lacks joins it, also when no list is stored yet.
    rename(R"({"id":8,"tagName":"Red1"})");
    ASSERT_TRUE(answers->waitFor(5));
    EXPECT_EQ(waitertest::shown(settingsSent("sessionMark").back()),
              R"({"other":1,"tagList":[{"id":1,"tagName":"new"},{"id":2,"tagName":"VIP"},{"id":8,"tagName":"Red1"}]})");
    // This answer replaces the marks with an object without a "tagList" and without "other", so
    // the next rename has to create the list, and the result holds the blue mark alone.
    onQueue([&] { processor->processWaiterSettings(1, {{"sessionMark", "{}"}}); });
    rename(R"({"id":4,"tagName":"Blue1"})");
    ASSERT_TRUE(answers->waitFor(6));
    EXPECT_EQ(processor->getSettingMark(), R"({"tagList":[{"id":4,"tagName":"Blue1"}]})");
}

TEST_F(AgentSettingsTest, OverShopTypeAndInvitationAreToldOnlyWhenTheyChange)
{
    // The user change told the stored values; changes are told from here on.
    EXPECT_EQ(waitertest::callsNamed(*topicCalls, "overShop"), std::vector<std::string>{"overShop 0 "});
    // Without this the line told during the set-up would stand at the front of the exact list
    // compared below.
    topicCalls->clear();
    const auto told = [this] { return waitertest::callsNamed(*topicCalls, "overShop"); };
    // Five calls lead to two lines: the first type 2 is a change and the second is not, the
    // message with code 0 is dropped, "Rate us" is a change, and its repetition is not.
    onQueue([&] {
        processor->recvOverShopType(2);
        processor->recvOverShopType(2);
        processor->processInviteMessage(0, "Ignored");
        processor->processInviteMessage(1, "Rate us");
        processor->processInviteMessage(1, "Rate us");
    });
    EXPECT_EQ(told(), (std::vector<std::string>{"overShop 2 ", "overShop 2 Rate us"}));

    // Set on the server: stored and told, and the callback gets the code.
    auto codes = std::make_shared<Texts>();
    onQueue([&] { processor->inviteMessageSetting("Thanks!", [codes](int code) { codes->add(std::to_string(code)); }); });
    ASSERT_TRUE(codes->waitFor(1));
    EXPECT_EQ(codes->at(0), "1");
    EXPECT_EQ(storedText("INVITE_MESSAGE_KEY"), "Thanks!");
    // Type and message are told together, so a new message comes with the type 2 set earlier.
    EXPECT_EQ(told().back(), "overShop 2 Thanks!");

    // The close-invite value: 1 while "isShow" is false or missing, nothing unreadable.
    auto values = std::make_shared<Texts>();
    // Three settings give two values: a true "isShow" gives 0, the empty object 1, and "broken"
    // calls no observer at all.
    for (const char* setting : {R"({"isShow":true})", "{}", "broken"}) {
        store("CLOSE_INVITE_EVALUATE_CFG", setting);
        onQueue([&] { processor->addCloseInviteEvaluateObserver([values](int v) { values->add(std::to_string(v)); }); });
    }
    // Waiting for two values would end too soon to notice a third. Letting the work settle and the
    // main loop run gives an unwanted value time to arrive.
    EXPECT_TRUE(settle());
    testsupport::pumpFor(50);
    EXPECT_EQ(values->all(), (std::vector<std::string>{"0", "1"}));
}

TEST_F(AgentSettingsTest, RobotAssistanceStateComesFromTheNewerSettingWithTwoItems)
{
    const char* twoItems = R"({"totalStatus":2,"itemSettings":[{"itemCode":"a"},{"itemCode":"b"}]})";
    const char* oneItem = R"({"totalStatus":2,"itemSettings":[{"itemCode":"a"}]})";
    const char* zeroTotal = R"({"totalStatus":0,"itemSettings":[{"itemCode":"a"},{"itemCode":"b"}]})";
    const char* older = R"({"statusCode":4,"isShow":true,"hoverTips":"hover","newQvlStyle":true})";
    // The newer setting counts when it has at least the two items and a total other than 0;
    // otherwise the older one is read. In "0 1 1 2   " the fields are style 0, from the newer
    // setting 1, shown 1 and status 2, then three empty texts. In "1 0 1 4  hover " the older
    // setting gives style 1 and status 4, with just the hover text filled.
    const struct
    {
        const char* newer;
        const char* older;
        const char* observed;
        const char* delegateState;
    } cases[] = {
        {twoItems, older, "0 1 1 2   ", "robotState 2"},
        {oneItem, older, "1 0 1 4  hover ", "robotState 4"},
        {zeroTotal, older, "1 0 1 4  hover ", "robotState 4"},
        {"[]", "broken", "0 0 0 0   ", "robotState 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.observed);
        // Both keys are written for every case, because the texts of the case before are still in
        // the storage.
        store("ROBOT_NEW_ASSISTANCE_SETTINGS", c.newer);
        store("ROBOT_ASSISTANCE_SETTINGS", c.older);
        topicCalls->clear();
        auto observed = std::make_shared<Texts>();
        onQueue([&] {
            // The last flag, whether the server has answered, is left out of the text here; the
            // next test covers it.
            processor->addRobotAssistanceObserver([observed](bool style, bool fromNew, bool show, int status,
                                                             const std::string& unauthorized, const std::string& hover,
                                                             const std::string& jump, bool) {
                observed->add(std::to_string(style) + " " + std::to_string(fromNew) + " " + std::to_string(show) + " " +
                              std::to_string(status) + " " + unauthorized + " " + hover + " " + jump);
            });
        });
        ASSERT_TRUE(observed->waitFor(1));
        EXPECT_EQ(observed->at(0), c.observed);
        // Adding the observer also tells the delegate the state, even when it is 0. The list was
        // cleared above, so its first line belongs to this case, and the size check avoids reading
        // an empty list.
        EXPECT_EQ(topicCalls->size() ? topicCalls->at(0) : std::string(), c.delegateState);
    }
}

// A copy stored by an earlier run is told as such until the server's settings answer or a
// settings push of this session came; an answer without the assistance tells it too.
TEST_F(AgentSettingsTest, TheAssistanceIsToldAsTheServersOnlyOnceItAnsweredInThisSession)
{
    store("ROBOT_ASSISTANCE_SETTINGS", R"({"statusCode":0,"newQvlStyle":true})");
    auto observed = std::make_shared<Texts>();
    onQueue([&] {
        processor->addRobotAssistanceObserver([observed](bool style, bool, bool, int status, const std::string&,
                                                         const std::string&, const std::string&, bool answered) {
            // The three digits are style, status and the answered flag. "1 0 0" is therefore the
            // stored copy, told before any word of the server.
            observed->add(std::to_string(style) + " " + std::to_string(status) + " " + std::to_string(answered));
        });
    });
    ASSERT_TRUE(observed->waitFor(1));
    EXPECT_EQ(observed->at(0), "1 0 0");
    // A failed answer is no word of the server.
    onQueue([&] { processor->processWaiterSettings(0, {{"manualAssistance", R"({"statusCode":1})"}}); });
    flushQueue();
    // Runs the main loop for a while, so a notification wrongly caused by the failed answer would
    // arrive before the count is checked.
    testsupport::pumpFor(100);
    EXPECT_EQ(observed->size(), 1u);
    // The answer names another setting, so style and status stay as stored and the flag alone
    // turns to 1.
    onQueue([&] { processor->processWaiterSettings(1, {{"offlineSync", R"({"isOpen":true})"}}); });
    ASSERT_TRUE(observed->waitFor(2));
    EXPECT_EQ(observed->at(1), "1 0 1");
    // Now the assistance itself is in the answer: the status changes from 0 to 1 and the flag
    // stays set.
    onQueue([&] { processor->processWaiterSettings(1, {{"manualAssistance", R"({"statusCode":1,"newQvlStyle":true})"}}); });
    ASSERT_TRUE(observed->waitFor(3));
    EXPECT_EQ(observed->at(2), "1 1 1");
}

TEST_F(AgentSettingsTest, RobotSwitchesSendTheirSettingOrRefuse)
{
    auto answers = std::make_shared<Texts>();
    // Status 3 without an item: refused before any request.
    onQueue([&] { processor->switchRobotAssistanceStatus(3, "", switchInto(answers)); });
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "-1  0 0 ");
    EXPECT_TRUE(gatewayBodies("talloSetWaiterSettings").empty());

    // An older status wins over an item and is written into the stored copy.
    store("ROBOT_ASSISTANCE_SETTINGS", R"({"statusCode":1,"isShow":true})");
    // Both a status and an item are given. The status decides, so the request goes out under
    // "manualAssistance" with the status code alone and the item is not sent.
    onQueue([&] { processor->switchRobotAssistanceStatus(4, "ignored", switchInto(answers)); });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1).substr(0, 2), "1 ");
    ASSERT_EQ(settingsSent("manualAssistance").size(), 1u);
    EXPECT_EQ(waitertest::shown(settingsSent("manualAssistance")[0]), R"({"statusCode":4})");
    // The status is merged into the stored object, so "isShow" survives, and the members come out
    // in name order.
    EXPECT_EQ(storedText("ROBOT_ASSISTANCE_SETTINGS"), R"({"isShow":true,"statusCode":4})");

    // Closing through the menu: total 1, the item 2, the others 1 but those at 3. The
    // server's copy that follows is refused here, so the rewritten one stays.
    store("ROBOT_NEW_ASSISTANCE_SETTINGS", R"({"totalStatus":2,"itemSettings":[{"itemCode":"reply","statusCode":2},)"
                                           R"({"itemCode":"assistanceClose","statusCode":1},)"
                                           R"({"itemCode":"locked","statusCode":3},{"itemCode":"","statusCode":9}]})");
    Json::Value scripted(Json::objectValue);
    // The switch is sent by another function and still succeeds; just the fetch after it is
    // refused. An accepted fetch would overwrite the locally rewritten copy this step is about.
    scripted["talloGetWaiterSettings"] = waitertest::answerOf(json(R"({"code":"1","subCode":"1"})"));
    scriptGateway(scripted);
    onQueue([&] { processor->switchRobotAssistanceStatus(0, "assistanceClose", switchInto(answers)); });
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(answers->at(2).substr(0, 2), "1 ");
    // The last five characters are the total 1, plugin type 0 and an empty plugin id. The message
    // before them is not pinned down.
    EXPECT_EQ(answers->at(2).substr(answers->at(2).size() - 5), " 1 0 ");
    EXPECT_TRUE(settle());
    // Item by item: "reply" goes from 2 to 1, "assistanceClose" from 1 to 2, "locked" keeps its 3,
    // and the entry without a code keeps its 9. The total goes from 2 to 1.
    EXPECT_EQ(storedText("ROBOT_NEW_ASSISTANCE_SETTINGS"),
              R"({"itemSettings":[{"itemCode":"reply","statusCode":1},{"itemCode":"assistanceClose","statusCode":2},)"
              R"({"itemCode":"locked","statusCode":3},{"itemCode":"","statusCode":9}],"totalStatus":1})");

    // Taken by the server but no usable copy here: the caller hears the success and
    // the item's total; the copy waits for the server's.
    store("ROBOT_NEW_ASSISTANCE_SETTINGS", "broken");
    onQueue([&] { processor->switchRobotAssistanceStatus(0, "reply", switchInto(answers)); });
    ASSERT_TRUE(answers->waitFor(4));
    EXPECT_EQ(answers->at(3).substr(0, 2), "1 ");
    // An ordinary item stands for total 2, where the closing item gave 1. The value comes from the
    // requested item, as the stored text cannot be read.
    EXPECT_EQ(answers->at(3).substr(answers->at(3).size() - 5), " 2 0 ");
    EXPECT_TRUE(settle());
    // The settings fetch is still scripted to fail, so nothing replaces the unreadable text, and
    // the switch does not write a made-up copy over it.
    EXPECT_EQ(storedText("ROBOT_NEW_ASSISTANCE_SETTINGS"), "broken");

    // AI assistance: 2 means off, stored as false.
    store("AI_ASSISTANCE_SETTINGS", R"({"isShow":true,"isOpen":true})");
    auto ai = std::make_shared<Texts>();
    onQueue([&] {
        processor->aiAssistanceSet(2, [ai](int code, const std::string&) { ai->add("set " + std::to_string(code)); });
    });
    ASSERT_TRUE(ai->waitFor(1));
    EXPECT_EQ(ai->at(0), "set 1");
    // The request carries the off state as the number 0, while the value 2 is used just between
    // caller and processor.
    EXPECT_EQ(waitertest::shown(settingsSent("sceneRecommend").back()), R"({"isOpen":0})");
    onQueue([&] {
        processor->aiAssistanceSettings([ai](int show, int open) { ai->add(std::to_string(show) + std::to_string(open)); });
    });
    ASSERT_TRUE(ai->waitFor(2));
    // The two digits are show and open: "isShow" stays true from the planted copy and "isOpen" was
    // turned off by the set above.
    EXPECT_EQ(ai->at(1), "10");
    store("AI_ASSISTANCE_SETTINGS", "");
    onQueue([&] {
        processor->aiAssistanceSettings([ai](int show, int open) { ai->add(std::to_string(show) + std::to_string(open)); });
    });
    ASSERT_TRUE(ai->waitFor(3));
    EXPECT_EQ(ai->at(2), "00");
}

TEST_F(AgentSettingsTest, SwitchesFeedbackReasonsAndThePaymentCheck)
{
    // A switch with open 2 is sent off, and the list is asked again.
    const std::size_t lists = gatewayBodies("getIntelligentSwitchList").size();
    auto answers = std::make_shared<Texts>();
    onQueue([&] {
        processor->setAgentSwitch(2, "smartReply", [answers](int code, const std::string&) {
            answers->add("switch " + std::to_string(code));
        });
    });
    ASSERT_TRUE(answers->waitFor(1));
    // The caller's 2 becomes "isOpen" 0, and "isShow" is sent as 1 although the caller gives no
    // such value.
    EXPECT_EQ(waitertest::shown(gatewayBodies("setIntelligentSwitch").back()["settings"]),
              R"([{"settingCode":"smartReply","settings":{"isOpen":0,"isShow":1}}])");
    // The list is asked after the switch's answer, so it is awaited, then counted once.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return gatewayBodies("getIntelligentSwitchList").size() > lists; }, 20000));
    // Reaching one more request is not enough: after everything has settled, a second list request
    // would show up in the exact count below.
    EXPECT_TRUE(settle());
    EXPECT_EQ(gatewayBodies("getIntelligentSwitchList").size(), lists + 1);

    // Nothing stored: one request, answered with the server's reasons; stored under its
    // own key, never over another setting.
    const std::string agent = storedText("CURRENT_WAITER_INFO");
    auto reasons = std::make_shared<Texts>();
    const auto ask = [&](const std::string& type) {
        onQueue([&] {
            processor->queryFeedbackConfig(type, [reasons](int code, const std::vector<waiter::FeedbackReason>& list) {
                reasons->add(std::to_string(code) + " " + std::to_string(list.size()));
            });
        });
    };
    ask("dislike");
    ASSERT_TRUE(reasons->waitFor(1));
    EXPECT_EQ(reasons->at(0), "1 2");
    EXPECT_EQ(gatewayBodies("getMsgFeedbackConfig").size(), 1u);
    // The stored reasons answer this one while the queue job runs, so the result is read without a
    // wait and the request count stays at 1.
    ask("dislike");
    EXPECT_EQ(reasons->at(1), "1 2");
    EXPECT_TRUE(settle());
    EXPECT_EQ(gatewayBodies("getMsgFeedbackConfig").size(), 1u);
    EXPECT_NE(storedText("FEEDBACK_REASONS_dislike"), "");
    // The type becomes part of the storage key, as in "FEEDBACK_REASONS_dislike". One with path
    // characters is refused with code -1 and no reasons, before any request is sent.
    ask("../CURRENT_WAITER_INFO");
    ASSERT_TRUE(reasons->waitFor(3));
    EXPECT_EQ(reasons->at(2), "-1 0");
    EXPECT_EQ(gatewayBodies("getMsgFeedbackConfig").size(), 1u);
    EXPECT_EQ(storedText("CURRENT_WAITER_INFO"), agent);

    // The payment check: a result of 0 tells (0, "").
    auto checks = std::make_shared<Texts>();
    // Adding the observer tells the initial "0 " at once, then "2 open" follows. The result 0
    // gives "0 " with its tips dropped, and the answer with code -1 is not told, so four steps
    // leave three lines.
    onQueue([&] {
        processor->addCheckPaymentObserver(
            [checks](int result, const std::string& tips) { checks->add(std::to_string(result) + " " + tips); });
        processor->processCheckPaymentHandle(1, R"({"result":2,"tips":"open"})");
        processor->processCheckPaymentHandle(1, R"({"result":0,"tips":"hidden"})");
        processor->processCheckPaymentHandle(-1, R"({"result":3,"tips":"failed"})");
    });
    ASSERT_TRUE(checks->waitFor(3));
    EXPECT_TRUE(settle());
    EXPECT_EQ(checks->all(), (std::vector<std::string>{"0 ", "2 open", "0 "}));
}

TEST_F(AgentSettingsTest, ASwitchImageIsAnsweredAtOnceWhenPresentAndEmptyWhenItFails)
{
    server->putFile("switch.png", testsupport::pngBytes(4, 4));
    const std::string url = server->httpBase() + "/file/download?name=switch.png";
    auto paths = std::make_shared<Texts>();
    const auto fetch = [&](const std::string& address) {
        onQueue([&] {
            processor->downloadAgentSwitchImage("smartReply", address,
                                                [paths](const std::string& path) { paths->add(path); });
        });
    };
    fetch(url);
    // The first fetch goes over HTTP to the test's server, hence the long limit.
    ASSERT_TRUE(paths->waitFor(1, 20000));
    const std::string path = paths->at(0);
    EXPECT_EQ(FileUtils::fileDir(path), userPath + "/waiter/agent");
    EXPECT_TRUE(FileUtils::fileExists(path));
    fetch(url);
    EXPECT_EQ(paths->size(), 2u); // at once, on the queue
    EXPECT_EQ(paths->at(1), path);
    fetch(server->httpBase() + "/file/download?name=missing.png");
    // A failed download still calls back, with an empty path, so a caller waiting for the image is
    // not left hanging.
    ASSERT_TRUE(paths->waitFor(3, 20000));
    EXPECT_EQ(paths->at(2), "");
    // Without an address there is nothing to fetch, and the empty path is given before onQueue
    // returns, so no wait is needed.
    fetch("");
    EXPECT_EQ(paths->at(3), "");
}

TEST_F(AgentSettingsTest, OpenChecksAreRelayedToTheMainThreadAndAFailedSceneIsAFailure)
{
    auto answers = std::make_shared<Texts>();
    // Every answer ends with the name of the thread it arrived on. The expected texts all end in
    // "main", so an answer given on another thread fails the comparison.
    const auto add = [answers](const std::string& text) { answers->add(text + " " + waitertest::where()); };
    const auto b = [](bool value) { return std::to_string(value); };
    const auto ask = [&] {
        onQueue([&] {
            processor->checkWaiterTalloopen("waiter", [add, b](int code, bool permission, const std::string& hit) {
                add("talloopen " + std::to_string(code) + " " + b(permission) + " " + hit);
            });
            processor->checkVelmor6Enabled("10001", "unsent", [add, b](int code, bool status, bool opened, bool on) {
                add("enabled " + std::to_string(code) + " " + b(status) + b(opened) + b(on));
            });
            processor->checkVelmor6OpenStatus(
                "10001", "velmor6OpenStatusConfig", "waiter",
                [add, b](int code, bool tallo, const std::string& service, bool gray, bool open, bool status) {
                    add("openStatus " + std::to_string(code) + " " + b(tallo) + service + b(gray) + b(open) + b(status));
                });
            processor->queryVelmor6OpenStatus("10001", "1", [add, b](int code, bool open) {
                add("query " + std::to_string(code) + " " + b(open));
            });
            processor->updateVelmor6OpenStatus("m1", "waiter", 1, [add](int code, const std::string& message) {
                add("update " + std::to_string(code) + " " + message);
            });
        });
    };
    ask();
    ASSERT_TRUE(answers->waitFor(5));
    std::vector<std::string> seen = answers->all();
    // Five separate requests may be answered in any order, so the texts are sorted before they are
    // compared. In "openStatus 0 1S6101" the parts are code 0, tallo 1, service "S6", gray 1, open
    // 0 and status 1.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"enabled 0 110 main", "openStatus 0 1S6101 main", "query 0 1 main",
                                              "talloopen 0 1 H1 main", "update 1  main"}));

    // Answers with "code" 0 but a failing sub-code are failures, whatever their body holds.
    Json::Value failing(Json::objectValue);
    // The body says true on purpose: a processor that read it without looking at the sub-code
    // would show ones in the flags, where zeros are expected.
    const Json::Value refused =
        json(R"({"code":"0","subCode":"7","body":{"result":{"talloOpen":true,"velmor6Open":true,"openStatus":true}}})");
    // The other two requests are not scripted to fail, so their lines are the same in both rounds.
    for (const char* scene : {"checkVelmor6OpenStatus", "queryVelmor6OpenStatus", "checkVelmor6Enabled"})
        failing[scene] = waitertest::answerOf(refused);
    scriptGateway(failing);
    // The waits count entries from the start of the list, so the first five must go before five
    // new ones can be awaited.
    answers->clear();
    ask();
    ASSERT_TRUE(answers->waitFor(5));
    seen = answers->all();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"enabled -1 000 main", "openStatus -1 0000 main", "query -1 0 main",
                                              "talloopen 0 1 H1 main", "update 1  main"}));
}

TEST_F(AgentSettingsTest, TransferGroupsAreAskedEveryTwoHoursAndAFailedFetchGivesItsCode)
{
    const Json::Value replies = waitertest::fixture("transfer_groups.json");
    auto answers = std::make_shared<Texts>();
    const auto ask = [&] {
        onQueue([&] {
            processor->overTransferGroup([answers](int code, std::vector<waiter::TransferGroup>& shops,
                                                   std::map<std::string, std::vector<waiter::TransferGroup>>& groups) {
                std::string text = std::to_string(code);
                // "1 v1:2 v2:0" reads as code 1, two groups for shop v1 and none for v2. The map's
                // operator[] adds an empty list for a shop without an entry, so such a shop counts
                // as 0.
                for (const waiter::TransferGroup& shop : shops)
                    text += " " + shop.venderID + ":" + std::to_string(groups[shop.venderID].size());
                answers->add(text);
            });
        });
    };
    const u64 start = TimeCorrector::currentTimestamp();
    // The "requests" column is a running total, not a count for each step. 7201000 ms is two hours
    // and one second. The last two steps share the same time: the failed fetch did not count as
    // done, so the next call asks again at once.
    const struct
    {
        const char* when;
        u64 after;
        bool fails;
        std::size_t requests;
        const char* answer;
    } steps[] = {
        {"never fetched", 0, false, 1, "1 v1:2 v2:0"},
        {"an hour on", 3600000, false, 1, "1 v1:2 v2:0"},
        {"two hours on, failing", 7201000, true, 2, "7 v1:2 v2:0"},
        {"again at once after the failure", 7201000, false, 3, "1 v1:2 v2:0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        TimeCorrector::calibrateTimestamp(start + step.after);
        Json::Value scripted(Json::objectValue);
        // The scripted answer is set for every step, even for the one an hour on, where no request
        // is expected and the stored groups answer.
        scripted["transferGroups"] = replies[step.fails ? "no mall" : "two shops"];
        script(scripted);
        const std::size_t before = answers->size();
        ask();
        ASSERT_TRUE(answers->waitFor(before + 1));
        // On failure the caller gets the server's code 7 and still the groups stored earlier.
        EXPECT_EQ(answers->at(before), step.answer);
        EXPECT_EQ(sent("get_over_shop_transfer_group").size(), step.requests);
    }

    // The search: the groups whose name holds the keyword, literally.
    auto found = std::make_shared<Texts>();
    // Both searches answer while the job runs, so the results can be compared right away. A "%" is
    // a wildcard in an SQL LIKE pattern and would match both groups if passed through as it is; 0
    // shows it is taken as a plain character.
    onQueue([&] {
        processor->searchTransferGroup("售", [found](std::vector<waiter::TransferGroup>& groups) {
            found->add(std::to_string(groups.size()));
        });
        processor->searchTransferGroup("%", [found](std::vector<waiter::TransferGroup>& groups) {
            found->add(std::to_string(groups.size()));
        });
    });
    EXPECT_EQ(found->all(), (std::vector<std::string>{"2", "0"}));
}
