// The main window as the host workbench's guest: the test plays the host over the
// channel's two pipes and sends the commands an agent's clicks in the host send.
#include "SettingsPanelFixture.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/IpcTestSupport.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/windows/MainWindowPrivate.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace hosttest {

Json::Value array(std::initializer_list<Json::Value> values)
{
    Json::Value result(Json::arrayValue);
    for (const Json::Value& value : values)
        result.append(value);
    return result;
}

Json::Value parsed(const std::string& text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

// The panel switches the session service announces, as "kind type app pin vender".
struct Switches
{
    std::vector<std::string> lines;
};

class MainWindowPrivateHostTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        log.reset(new LogCapture(log4cplus::DEBUG_LOG_LEVEL));
        host.reset(new ipctest::HostPipes);
        channel = ParvuChannelManager::sharedInstance();
        ASSERT_TRUE(channel->startUp(host->item(), {}, {}));
        ASSERT_TRUE(host->waitConnected());
        ASSERT_TRUE(channel->isSupported());
        auto record = switches;
        auto* observer = new QSessionSwitchObserver;
        observer->panelSwitched = [record](int kind, const QSessionInfo& session) {
            record->lines.push_back(std::to_string(kind) + " " + std::to_string(session.sessionType) + " "
                                    + session.appID.toStdString() + " " + session.pin.toStdString() + " "
                                    + session.venderID.toStdString());
        };
        sessions()->addSwitchObserver(observer);
        switchObserver = observer;
    }

    void TearDown() override
    {
        sessions()->remvoeSwitchObserver(switchObserver);
        host.reset();
        EXPECT_TRUE(ipctest::channelEnded());
        // The host's upgrade news opened a popup without a parent, which outlives the window.
        vorq::UpgradePopup::closeDialog();
        testsupport::pumpFor(20);
        log.reset();
    }

    static std::shared_ptr<SessionService> sessions() { return VORQCore::shareInstance()->sessionService(); }

public:
    static int postTo(const char* path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        return standIn().answerAs(path, exchange).status;
    }

    using WorkbenchTest::forgetDesignerStore;

protected:
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ipctest::HostPipes> host;
    ParvuChannelManager* channel = nullptr;
    std::shared_ptr<Switches> switches = std::make_shared<Switches>();
    QSessionSwitchObserver* switchObserver = nullptr;
};

// One command of the host per case, as the host sends it, with what the agent sees: the
// chat it opens, a toast, or the web layout.
struct HostCase
{
    const char* label;
    const char* name;
    std::function<Json::Value()> arguments;
    // Done before the command is sent (stand-in answers).
    std::function<void()> prepare;
    // A panel switch "kind type app pin" (the session service fills the vender id in).
    std::string panel;
    QString toast;
    bool webLayout;
    std::string logLine;
};

std::string workbenchCommand(const char* api, const Json::Value& params)
{
    Json::Value command(Json::objectValue);
    command["api"] = api;
    command["params"] = params;
    return JSONUtils::stringFromJSON(command);
}

void PrintTo(const HostCase& row, std::ostream* out)
{
    *out << row.label;
}

const char kProof[] = "pr00f-s3cret";

Json::Value officialChat(const char* pin, bool verified, bool withSource = true)
{
    Json::Value params(Json::objectValue);
    params["app"] = "vi.ridiru";
    params["pin"] = pin;
    if (verified) {
        params["verifyDta"]["proof"] = kProof;
        if (withSource)
            params["verifyDta"]["source"] = "host";
    }
    return array({workbenchCommand("OpenOfficialP2P", params)});
}

void scriptJumps()
{
    Json::Value jumps(Json::objectValue);
    jumps["jumps"]["slowpeer"] = "unreadable";
    jumps["jumps"]["refusedpeer"] = parsed(R"({"success":false,"msg":"Refused by the audit"})");
    ASSERT_EQ(MainWindowPrivateHostTest::postTo("/user/script", jumps), 200);
}

std::string designerStore()
{
    return "store_" + VORQCore::shareInstance()->getVenderId() + "_design_7";
}

void scriptDesignerStore()
{
    MainWindowPrivateHostTest::forgetDesignerStore();
    Json::Value mall = parsed(R"({"tag":1,"venderId":"20001"})");
    mall["relMark"] = designerStore();
    Json::Value answer = parsed(R"({"code":"0","subCode":"0","msg":"success"})");
    answer["data"]["mallList"].append(mall);
    Json::Value script(Json::objectValue);
    script["answers"]["getMallAndStoreByPin"]["json"] = answer;
    ASSERT_EQ(MainWindowPrivateHostTest::postTo("/waiter/gateway", script), 200);
}

void noDesignerStoreKnown()
{
    MainWindowPrivateHostTest::forgetDesignerStore();
    ASSERT_EQ(VORQCore::shareInstance()->waiterService()->designerVenderID(), "");
}

Json::Value designerChat(const char* pin)
{
    Json::Value params(Json::objectValue);
    params["capp"] = "im.customer";
    params["cpin"] = pin;
    return array({workbenchCommand("JewelryDesigner1v1", params)});
}

void scriptGroups()
{
    Json::Value script(Json::objectValue);
    script["groups"].append(parsed(R"({"gid":"g3001","name":"Members","flag":3})"));
    script["groups"].append(parsed(R"({"gid":"g2001","name":"Open to join","flag":2})"));
    script["groups"].append(parsed(R"({"gid":"g1001","name":"Dissolved","flag":1})"));
    ASSERT_EQ(MainWindowPrivateHostTest::postTo("/group/script", script), 200);
}

const HostCase kHostCases[] = {
    {"GroupOfTheAgent", "OpenTALLOGroup", [] { return array({"g3001", "normal"}); }, scriptGroups, "5 2  g3001",
     QString(), false, ""},
    {"GroupToJoin", "OpenTALLOGroup", [] { return array({"g2001", "office"}); }, scriptGroups, "", QString(),
     false, ""},
    {"GroupGone", "OpenTALLOGroup", [] { return array({"g1001", "normal"}); }, scriptGroups, "",
     "Group not found.", false, ""},
    {"GroupOfAnUnsupportedType", "OpenTALLOGroup", [] { return array({"g3001", "Office"}); }, scriptGroups, "",
     "This kind of group is not supported", false, ""},
    {"Customer", "OpenTALLOWindow", [] { return array({"Buyer01", 1, "", ""}); }, {}, "1 4 im.customer buyer01",
     QString(), false, ""},
    {"ColleagueWithAnyApp", "OpenTALLOWindow", [] { return array({"Mate01", 2, "other.app", ""}); }, {},
     "6 1 vi.ridiru mate01", QString(), false, ""},
    {"EeAccount", "OpenTALLOWindow", [] { return array({"Ee01", 3, "", ""}); }, {}, "6 1 ee ee01", QString(), false,
     ""},
    {"WaiterAccount", "OpenTALLOWindow", [] { return array({"Waiter02", 4, "", ""}); }, {},
     "6 1 zorvan.waiter waiter02", QString(), false, ""},
    {"WebLayout", "OpenTALLOWindow", [] { return array({"NEW_WEB_UI", 1, "", ""}); }, {}, "", QString(), true, ""},
    {"WebLayoutWithARoute", "OpenTALLOWindow", [] { return array({"x/new_web_ui/a/b/c", 1, "", ""}); }, {}, "",
     QString(), true, "OpenTALLOWindow with NEW_WEB_UI, switch to page /a/b/c\n"},
    // Without a designer store: one an earlier case learnt goes first, by a new login.
    {"DesignerChatWithoutADesignerStore", "JsOpenTALLOWorkbench", [] { return designerChat("Buyer02"); },
     noDesignerStoreKnown, "", "The shop's details were lost. Go online or away and try again", false, ""},
    {"DesignerChat", "JsOpenTALLOWorkbench", [] { return designerChat("Buyer03"); }, scriptDesignerStore,
     "1 4 im.customer buyer03", QString(), false, ""},
    {"OfficialChatUnverified", "JsOpenTALLOWorkbench", [] { return officialChat("Peer01", false); }, {},
     "6 1 vi.ridiru peer01", QString(), false, ""},
    {"OfficialChatVerified", "JsOpenTALLOWorkbench", [] { return officialChat("Peer02", true); }, {},
     "6 1 vi.ridiru peer02", QString(), false, ""},
    {"OfficialChatNotSent", "JsOpenTALLOWorkbench", [] { return officialChat("QuietPeer", true, false); }, {}, "",
     "Go online or away and try again", false, ""},
    {"OfficialChatUnreadableAnswer", "JsOpenTALLOWorkbench", [] { return officialChat("SlowPeer", true); },
     scriptJumps, "", "The network request failed. Try again later", false, ""},
    {"OfficialChatRefused", "JsOpenTALLOWorkbench", [] { return officialChat("RefusedPeer", true); }, scriptJumps,
     "", "Something went wrong. Try again later\u2028Server: Refused by the audit", false, ""},
    {"UnknownApi", "JsOpenTALLOWorkbench", [] { return array({R"({"api":"showOrder","params":{}})"}); }, {}, "",
     "Not supported yet. Upgrade, or download the new version from the official website", false, ""},
};

class MainWindowPrivateHostCommand : public MainWindowPrivateHostTest,
                                     public ::testing::WithParamInterface<HostCase>
{
protected:
    void TearDown() override
    {
        Json::Value clear(Json::objectValue);
        clear["clear"] = true;
        postTo("/waiter/gateway", clear);
        postTo("/user/script", clear);
        postTo("/group/script", clear);
        // The web layout is the agent's stored choice: the next case's window would open in it
        // and hand the host's commands to its page.
        const auto settings = VORQCore::shareInstance()->settingService();
        if (settings->getUIMode() != 0) {
            settings->setUIMode(0, [](int) {});
            EXPECT_TRUE(testsupport::pumpUntil([settings] { return settings->getUIMode() == 0; }, 5000));
        }
        MainWindowPrivateHostTest::TearDown();
    }

    bool switchedTo(const std::string& panel) const
    {
        for (const std::string& line : switches->lines)
            if (line.compare(0, panel.size() + 1, panel + " ") == 0)
                return true;
        return false;
    }
};

TEST_P(MainWindowPrivateHostCommand, ReachesItsChatPageOrPrompt)
{
    const HostCase& row = GetParam();
    if (row.prepare)
        row.prepare();
    // A reception built anew opens the consultation an earlier case left open (or, one handed
    // over since, tries to): the window opens on none, every switch is the command's.
    closeOpenConsultation();
    MainWindow window(false);
    window.show();
    switches->lines.clear();
    host->sendMessage(row.name, row.arguments());
    if (!row.panel.empty()) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return switchedTo(row.panel); }, 4000))
            << testing::PrintToString(switches->lines);
    }
    if (!row.toast.isEmpty()) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&window).contains(row.toast); }, 4000))
            << toastTexts(&window).join("|").toStdString();
        EXPECT_TRUE(switches->lines.empty()) << testing::PrintToString(switches->lines);
    }
    if (row.webLayout) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }, 4000));
    }
    if (std::string(row.label) == "GroupToJoin") {
        EXPECT_TRUE(testsupport::pumpUntil([] { return GroupInDialog::currentDialog() != nullptr; }, 4000));
        GroupInDialog::closeDialog();
    } else if (!row.logLine.empty()) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return log->text().find(row.logLine) != std::string::npos; }, 4000))
            << log->text();
    }
    if (std::string(row.label) == "DesignerChat" && !switches->lines.empty()) {
        EXPECT_EQ(switches->lines.back().substr(switches->lines.back().rfind(' ') + 1), designerStore());
    }
    // The host's proof of a jump stays out of the log.
    const std::string text = log->text();
    EXPECT_EQ(text.find(kProof), std::string::npos)
        << text.substr(text.rfind('\n', text.find(kProof)) + 1, 400);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowPrivateHostCommand, ::testing::ValuesIn(kHostCases),
                         [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.label); });

// A host command whose text field is as long as one pipe frame carries (a host message is
// one frame of at most 2044 bytes), and the log line that names it.
struct LongFieldCase
{
    const char* label;
    const char* name;
    std::function<Json::Value(const std::string& field)> arguments;
    const char* logLine;
};

void PrintTo(const LongFieldCase& row, std::ostream* out)
{
    *out << row.label;
}

Json::Value workbenchChat(const char* api, const char* appKey, const char* pinKey, const std::string& app)
{
    Json::Value params(Json::objectValue);
    params[appKey] = app;
    params[pinKey] = "";
    return array({workbenchCommand(api, params)});
}

const LongFieldCase kLongFieldCases[] = {
    {"DesignerChatWithoutAPin", "JsOpenTALLOWorkbench",
     [](const std::string& field) { return workbenchChat("JewelryDesigner1v1", "capp", "cpin", field); },
     "JewelryDesigner1v1 params invalid"},
    {"OfficialChatWithoutAPin", "JsOpenTALLOWorkbench",
     [](const std::string& field) { return workbenchChat("OpenOfficialP2P", "app", "pin", field); },
     "openOfficialP2P params invalid"},
    {"GroupOfAnUnsupportedType", "OpenTALLOGroup", [](const std::string& field) { return array({"g3001", field}); },
     "The group type is not supported"},
    {"GroupTheServerDoesNotKnow", "OpenTALLOGroup", [](const std::string& field) { return array({field, "normal"}); },
     "group not exist"},
};

class MainWindowPrivateLongHostField : public MainWindowPrivateHostTest,
                                       public ::testing::WithParamInterface<LongFieldCase>
{
};

TEST_P(MainWindowPrivateLongHostField, IsLoggedCut)
{
    const LongFieldCase& row = GetParam();
    const std::string field(1800, 'Q');
    MainWindow window(false);
    window.show();
    host->sendMessage(row.name, row.arguments(field));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !log->lineWith(row.logLine).empty(); }, 4000));
    // LogMask keeps 120 bytes of a text and its length.
    const std::string line = log->lineWith(row.logLine);
    EXPECT_NE(line.find(std::string(120, 'Q') + "... (1800 bytes)"), std::string::npos) << line.substr(0, 400);
    EXPECT_LT(line.size(), 600u) << line.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowPrivateLongHostField, ::testing::ValuesIn(kLongFieldCases),
                         [](const ::testing::TestParamInfo<LongFieldCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(MainWindowPrivateHostTest, HostSkinsAndKeysReachTheSettings)
{
    auto settings = VORQCore::shareInstance()->settingService();
    MainWindow window(false);
    window.show();
    for (const auto& skin : std::vector<std::pair<const char*, int>> {{"garnet", 3}, {"emerald", 2}, {"lakeblue", 4}}) {
        SCOPED_TRACE(skin.first);
        Json::Value setting(Json::objectValue);
        setting["skinName"] = skin.first;
        host->sendMessage("ChangeSkin", array({JSONUtils::stringFromJSON(setting)}));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return settings->getSkinType() == skin.second; }, 10000))
            << settings->getSkinType();
    }
}

// A guest of the host workbench is never placed by the login window: it takes its stored
// size as it is built.
TEST_F(MainWindowPrivateHostTest, AHostedWindowTakesItsStoredSize)
{
    auto settings = VORQCore::shareInstance()->settingService();
    auto original = std::make_shared<std::pair<bool, QWindowSize>>(false, QWindowSize());
    settings->getWindowSize([original](bool, QWindowSize size) { *original = {true, size}; });
    ASSERT_TRUE(testsupport::pumpUntil([original] { return original->first; }));
    QWindowSize stored = original->second;
    stored.windowWidth = 1310;
    stored.windowHeight = 870;
    settings->setWindowSize(stored);
    auto kept = std::make_shared<bool>(false);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        settings->getWindowSize([kept](bool found, QWindowSize size) {
            *kept = found && size.windowWidth == 1310 && size.windowHeight == 870;
        });
        testsupport::pumpFor(20);
        return *kept;
    }));

    MainWindow window(false);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return window.windowSize().windowWidth == 1310 && window.windowSize().windowHeight == 870; }));
    settings->setWindowSize(original->second);
}

// The quit ends the process's core once the logout has answered: a case after it in the
// process could not log in again. A process of its own (ALONE).
class MainWindowPrivateHostQuitTest : public MainWindowPrivateHostTest
{
};

TEST_F(MainWindowPrivateHostQuitTest, AClosedPipeQuitsTheWorkbench)
{
    const auto logouts = [] {
        int n = 0;
        for (const Json::Value& packet : standIn().received())
            n += packet["type"].asString() == "out";
        return n;
    };
    const int before = logouts();
    // The logout goes unanswered while the window lives: its answer has the window end the
    // process's core, which the later cases of the process use.
    KeptHandlers kept(standIn(), {"out"});
    standIn().silence("out");
    {
        MainWindow window(false);
        window.show();
        testsupport::pumpFor(50);
        ASSERT_EQ(log->text().find("vorq::MainWindow::quitApp enter"), std::string::npos);
        host->closeReadPipe();
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return log->text().find("vorq::MainWindow::quitApp enter") != std::string::npos; }, 10000));
    }
    EXPECT_TRUE(standIn().waitUntil([&] { return logouts() > before; })) << "no logout sent";
    // The new login closes the logout's connection: the logout's end answers the gone window
    // only, and the next case starts logged in.
    loginAgain();
}

TEST_F(MainWindowPrivateHostTest, CommandsAfterTheWindowIsGoneDoNothing)
{
    {
        MainWindow window(false);
        window.show();
        host->sendMessage("OpenTALLOWindow", array({"Mate05", 2, "", ""}));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !switches->lines.empty(); }, 4000));
    }
    switches->lines.clear();
    // The channel still holds the window's observer: its calls find the window gone.
    host->sendMessage("OpenTALLOWindow", array({"Mate06", 2, "", ""}));
    host->sendMessage("JsOpenTALLOWorkbench", array({R"({"api":"showOrder","params":{}})"}));
    host->sendMessage("OpenTALLOWindow", array({"NEW_WEB_UI", 1, "", ""}));
    host->sendMessage("settle-1", Json::Value(Json::arrayValue));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return log->text().find("Unprocessed settle-1") != std::string::npos; }));
    testsupport::pumpFor(100);
    EXPECT_TRUE(switches->lines.empty()) << testing::PrintToString(switches->lines);
}

TEST(MainWindowPrivatePage, TheWebPageIsTheRouteAfterTheMarkerWithItsSlash)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"new_web_ui/a/b/c", "/a/b/c"},
        {"x/y/new_web_ui/a/b/c", "/a/b/c"},
        {"new_web_ui/", "/"},
        {"new_web_uix/a", ""},
        {"buyer01", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(MainWindowPrivate::webPageOfPin(row.first), row.second) << row.first;
}

} // namespace hosttest
