#include "ChannelFixture.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QCoreApplication>

using namespace ipctest;

namespace {

std::string setting(const Json::Value& object)
{
    return JSONUtils::stringFromJSON(object);
}

Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    Json::Value result(Json::objectValue);
    for (const auto& member : members)
        result[member.first] = member.second;
    return result;
}

} // namespace

TEST_F(ChannelStartTest, TheHostLogsInWithItsTokenKeptOutOfTheLog)
{
    ASSERT_TRUE(startChannel());
    sendAndSettle("Login", array({"agent01", true, 1, "dvc", "ip"}));
    EXPECT_NE(logText().find("login agruments failed 5"), std::string::npos);
    EXPECT_EQ(told->count("startup"), 0u);

    send("ChangeSetting", array({setting(object({{"skinName", "lakeblue"}}))}));
    send("Login", array({" Agent01 ", true, 1, "dvc-9", "10.0.0.9", "tok-secret"}));
    ASSERT_TRUE(told->wait("account"));
    EXPECT_EQ(told->lines[0], "startup 1 agent01 geekblue");
    EXPECT_EQ(told->lines[1], "account vi.ridiru agent01");
    ASSERT_TRUE(server->waitUntil([&] {
        for (const Json::Value& packet : server->received())
            if (packet["type"].asString() == "auth")
                return true;
        return false;
    }));
    Json::Value auth;
    for (const Json::Value& packet : server->received())
        if (packet["type"].asString() == "auth")
            auth = packet;
    EXPECT_EQ(auth["from"]["pin"].asString(), "agent01");
    EXPECT_EQ(auth["body"]["token"].asString(), "tok-secret");
    EXPECT_EQ(auth["body"]["dvc"].asString(), "dvc-9");
    EXPECT_EQ(auth["body"]["clientLocalIp"].asString(), "10.0.0.9");
    // The login service's state reports reach the host.
    ASSERT_TRUE(host->waitMessages("ChangeStatusCallback", 1, 15000));

    const std::string text = logText();
    EXPECT_NE(text.find("not initialized completed, recevie drem message "), std::string::npos);
    EXPECT_NE(text.find("\"***\""), std::string::npos);
    EXPECT_EQ(text.find("tok-secret"), std::string::npos);
}

TEST_F(ChannelStartTest, ALoginFailureIsShownByTheHost)
{
    ASSERT_TRUE(startChannel());
    enterMainUI();
    server->fail("auth", 7, "password error");
    send("Login", array({"agent02", false, 1, "dvc", "ip", "expired"}));
    ASSERT_TRUE(host->waitMessages("ShowMessageBox", 1, 15000));
    const Json::Value box = host->messages("ShowMessageBox").front();
    EXPECT_FALSE(box["arguments"][0u].asString().empty());
    EXPECT_EQ(box["arguments"][1u].asInt(), 6);
    // Only the token login runs once the main interface is there.
    EXPECT_EQ(told->count("startup"), 0u);
    EXPECT_EQ(told->count("account"), 0u);
}

TEST_F(ChannelStartTest, ProxySettingsReachTheCoreWithThePasswordMasked)
{
    ASSERT_TRUE(startChannel());
    const Json::Value proxy = object({{"proxytype", 2}, {"proxyaddr", "127.0.0.1"}, {"proxyport", 3128},
                                      {"proxyuser", "u"}, {"proxypass", "pr0xy-pass"}});
    sendAndSettle("ChangeSetting", array({setting(object({{"proxy", proxy}}))}));
    auto loaded = std::make_shared<std::string>();
    VORQCore::shareInstance()->loadProxy(
        [loaded](int type, const std::string& address, int port, const std::string& user, const std::string& pass) {
            *loaded = std::to_string(type) + " " + address + " " + std::to_string(port) + " " + user + " " + pass;
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !loaded->empty(); }));
    EXPECT_EQ(*loaded, "2 127.0.0.1 3128 u pr0xy-pass");
    EXPECT_NE(logText().find("drem change setting, "), std::string::npos);
    EXPECT_EQ(logText().find("pr0xy-pass"), std::string::npos);
}

TEST_F(ChannelTest, HostSkinNamesMapToTheWorkbenchSkins)
{
    ASSERT_TRUE(startChannel());
    // Before the main interface only the setting is held, and the last one replayed.
    send("ChangeSetting", array({setting(object({{"skinName", "pink"}}))}));
    sendAndSettle("ChangeSkin", array({setting(object({{"skinName", "garnet"}}))}));
    EXPECT_NE(logText().find("Unprocessed Skinpink"), std::string::npos);
    enterMainUI();
    EXPECT_EQ(told->count("skin"), 0u);

    const std::vector<std::pair<std::string, int>> names = {
        {"blue", 0},   {"orange", 1}, {"emerald", 2}, {"green", 2}, {"garnet", 3}, {"red", 3},
        {"lakeblue", 4}, {"violet", 5}, {"purple", 5}, {"black", 6}, {"geekblue", -1}, {"Blue", -1}};
    for (const auto& name : names)
        send("ChangeSetting", array({setting(object({{"skinName", name.first}}))}));
    sendAndSettle("ChangeSkin", array({setting(object({{"skinName", "violet"}}))}));
    std::vector<std::string> expected;
    for (const auto& name : names)
        if (name.second >= 0)
            expected.push_back("skin " + std::to_string(name.second));
    expected.push_back("skin 5");
    EXPECT_EQ(told->lines, expected);
    EXPECT_NE(logText().find("Unprocessed Skingeekblue"), std::string::npos);
}

TEST_F(ChannelTest, KeyListsAreConvertedAndOnlyTheNamedOnesChange)
{
    ASSERT_TRUE(startChannel());
    enterMainUI();
    const Json::Value hotKey = array({object({{"valid", true}, {"keyCode", 65}, {"modifiers", 3}, {"functionName", "f"}}),
                                      object({{"valid", "TRUE"}, {"keyCode", -1}, {"modifiers", 4}}), 7});
    sendAndSettle("ChangeSetting", array({setting(object({{"hotKey", hotKey}, {"shortcut", Json::Value(Json::arrayValue)}})),
                                          setting(object({{"skinName", "blue"}})), "not json"}));
    const int altControl = int(Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(told->lines,
              (std::vector<std::string> {"hotkeys 3 valid 65 " + std::to_string(altControl) + " f valid 0 "
                                             + std::to_string(int(Qt::ShiftModifier)) + "  invalid 0 0 ",
                                         "shortcuts 0", "skin 0"}));
    // Each object said nothing of merging.
    EXPECT_EQ(testsupport::countOf(logText(), "lost merge setting"), 2);
}

TEST_F(ChannelTest, MergeSettingsSwitchTheGroupsMergeMode)
{
    QCoreApplication::setApplicationName(QString::fromStdString(testsupport::processName("vorq-ipc-merge-")));
    auto manager = MAManager::Instance();
    ASSERT_TRUE(manager->initManager("vi.ridiru", "agent01", "", "agent01-workbench", 0));
    ASSERT_TRUE(startChannel());
    const std::vector<std::pair<Json::Value, int>> values = {
        {0, 0}, {"TRUE", 1}, {"yes", 0}, {2, 1}, {false, 0}, {true, 1}, {Json::Value(Json::arrayValue), 0}, {"true", 1}};
    for (const auto& value : values) {
        sendAndSettle("ChangeSetting", array({setting(object({{"merge", value.first}}))}));
        MASelectedAccount selected;
        ASSERT_TRUE(manager->selectedAccount(selected));
        EXPECT_EQ(selected.mode, value.second) << JSONUtils::stringFromJSON(array({value.first}));
    }
    manager->quitCurrentAccount();
}

TEST_F(ChannelTest, TrayListRectanglesComeFromTheHostsEdges)
{
    ASSERT_TRUE(startChannel());
    enterMainUI();
    send("ShowUnreadMessageList", array({true, 10, 20, 110, 220}));
    send("ShowUnreadMessageList", array({"true", 10, 20, 110, 220}));
    sendAndSettle("ShowUnreadMessageList", array({true, 1, 2, 3}));
    EXPECT_EQ(told->lines, (std::vector<std::string> {"tray 1 10 20 100x200", "tray 0 10 20 100x200"}));
}

TEST_F(ChannelStartTest, CommandsBeforeTheMainInterfaceAreReplayedInOrder)
{
    ASSERT_TRUE(startChannel());
    const Json::Value keys = array({object({{"valid", true}, {"keyCode", 66}, {"modifiers", 2}})});
    send("OpenTALLOWindow", array({"Early", 0, "first"}));
    send("ChangeSetting", array({setting(object({{"skinName", "emerald"}, {"hotKey", keys}, {"shortcut", keys}}))}));
    send("OpenTALLOWindow", array({"PIN", 2, "one", "two"}));
    send("JsOpenTALLOWorkbench", array({"https://work/"}));
    send("OpenTALLOGroup", array({"A", "B"}));
    sendAndSettle("OpenTALLOGroup", array({"C", "D", "take"}));
    EXPECT_NE(logText().find("Open TALLO Window\xef\xbc\x8c not initialized completed early, first, 0"),
              std::string::npos);
    ASSERT_TRUE(told->lines.empty());

    channel->enterMainUI(0x12345678u, recordingObserver("take"));
    const std::string keyLine = "1 valid 66 " + std::to_string(int(Qt::ControlModifier)) + " ";
    EXPECT_EQ(told->lines, (std::vector<std::string> {
                               "filter passed {\"arguments\":[\"Early\",0,\"first\"],\"name\":\"OpenTALLOWindow\"}",
                               "filter passed {\"arguments\":[\"PIN\",2,\"one\",\"two\"],\"name\":\"OpenTALLOWindow\"}",
                               "filter passed {\"arguments\":[\"https://work/\"],\"name\":\"JsOpenTALLOWorkbench\"}",
                               "filter passed {\"arguments\":[\"A\",\"B\"],\"name\":\"OpenTALLOGroup\"}",
                               "filter took {\"arguments\":[\"C\",\"D\",\"take\"],\"name\":\"OpenTALLOGroup\"}",
                               "skin 2", "shortcuts " + keyLine, "hotkeys " + keyLine, "window 2 one pin two",
                               "workbench https://work/"}));
    ASSERT_TRUE(host->waitMessages("StartupCompleted", 1));
    const std::vector<Json::Value> startup = host->messages("StartupCompleted");
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_EQ(host->messages().front()["name"].asString(), "StartupCompleted");
    EXPECT_EQ(startup[0]["arguments"][0u].asUInt(), 0x12345678u);
    EXPECT_EQ(startup[0]["arguments"][1u].asString(), root.path().toStdString() + "/data");

    // From now on the filter comes first, and a command it takes goes no further.
    told->lines.clear();
    send("OpenTALLOGroup", array({"E", "F"}));
    send("OpenTALLOWindow", array({"X", 1, "take"}));
    sendAndSettle("OpenBaseInfoSettingWindow", Json::Value(Json::arrayValue));
    EXPECT_EQ(told->lines, (std::vector<std::string> {"filter passed {\"arguments\":[\"E\",\"F\"],\"name\":\"OpenTALLOGroup\"}",
                                                      "group F E",
                                                      "filter took {\"arguments\":[\"X\",1,\"take\"],\"name\":\"OpenTALLOWindow\"}",
                                                      "base settings"}));
}

TEST_F(ChannelTest, ANewHostVersionRaisesTheUpgradeFlag)
{
    ASSERT_TRUE(startChannel());
    auto upgrade = VORQCore::shareInstance()->upgradeService();
    ASSERT_TRUE(upgrade);
    sendAndSettle("ParvuHasNewVersion", Json::Value(Json::objectValue)); // no list: nothing
    EXPECT_FALSE(upgrade->hasNewVersion());
    send("ParvuHasNewVersion", Json::Value(Json::arrayValue));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return upgrade->hasNewVersion(); }));
}

TEST_F(ChannelTest, CommandsWithoutAHandlerAreLogged)
{
    ASSERT_TRUE(startChannel());
    enterMainUI();
    send("ChangeStatus", array({0}));
    send("JsOpenTALLOWorkbench", array({""}));
    send("Request", array({object({{"api", "showOrder"}})}));
    send("Request", array({object({{"api", "showTALLOAccusation"}, {"url", "https://report/"}})}));
    send("login", array({}));
    sendAndSettle("CheckAppInstalled", array({}));
    EXPECT_EQ(told->lines, std::vector<std::string> {"filter passed {\"arguments\":[\"\"],\"name\":\"JsOpenTALLOWorkbench\"}"});
    const std::string text = logText();
    for (const char* line : {"Unprocessed swtich status, 0", "js open tallo param invalid", "api not implemented showOrder",
                             "Unprocessed accusation detail, https://report/", "Unprocessed login",
                             "Unprocessed CheckAppInstalled"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}
