// "local.setting.action": the request checks, reads and writes through the services,
// the start at login, the cache folder and the native dialogs.
#include "BridgeFixture.h"

#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_core/CoreConfig.h"

#include "common/LineProcess.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/FileUtils.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStorageInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace bridgetest;

namespace {

class SettingActionsTest : public BridgeTest
{
protected:
    Json::Value action(const Json::Value& body) { return local("local.setting.action", body); }
};

} // namespace

TEST_F(SettingActionsTest, MalformedRequestsAreAnsweredWithTheirFault)
{
    const Json::Value none = action(Json::Value("not an object"));
    EXPECT_EQ(none["errMsg"], "empty setting action");
    EXPECT_TRUE(none["body"].isObject() && none["body"].empty());

    const Json::Value upper = action(parse(R"({"action":"auto_run","operation":"GET"})"));
    EXPECT_EQ(upper["errMsg"], "unsupported setting operation");
    EXPECT_EQ(upper["body"]["operation"], "GET");

    const Json::Value getOfSet = action(parse(R"({"action":"open_about","operation":"get"})"));
    EXPECT_EQ(getOfSet["errMsg"], "unsupported setting action: open_about");
    EXPECT_EQ(getOfSet["action"], "open_about");
    EXPECT_TRUE(getOfSet["body"].empty());
    const Json::Value setOfGet = action(parse(R"({"action":"file_directory"})"));
    EXPECT_EQ(setOfGet["errMsg"], "unsupported setting action: file_directory");
    EXPECT_EQ(setOfGet["body"]["action"], "file_directory");
}

TEST_F(SettingActionsTest, StartAtLoginWritesTheAutostartEntry)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = config.path() + "/autostart/kiv_tallo_workbench.desktop";
    EXPECT_EQ(vorq::autorunFilePath(), path);

    EXPECT_EQ(action(parse(R"({"action":"auto_run","operation":"get"})"))["body"]["enabled"], false);
    EXPECT_EQ(action(parse(R"({"action":"auto_run","enabled":true})"))["code"], 1);
    const std::string on = testsupport::readFile(path.toStdString());
    // The entry starts this very program where it is installed, with the menu entry's icon.
    EXPECT_NE(on.find("\nExec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\"\n"), std::string::npos)
        << on;
    EXPECT_NE(on.find("\nIcon=com.zorvan.kiv_tallo_workbench\n"), std::string::npos) << on;
    EXPECT_NE(on.find("Name=" + vorq::kProductDisplayName.toStdString()), std::string::npos);
    EXPECT_EQ(on.find("Hidden"), std::string::npos);
    EXPECT_EQ(action(parse(R"({"action":"auto_run","operation":"get"})"))["body"]["enabled"], true);
    // The desktop skips the entry once the program is gone.
    EXPECT_NE(on.find("\nTryExec=" + QCoreApplication::applicationFilePath().toStdString() + "\n"), std::string::npos)
        << on;
    // An entry that starts another copy of the workbench is not this one's: off.
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write("[Desktop Entry]\nType=Application\nName=x\nExec=\"/opt/kiv_tallo_workbench/kiv_tallo_workbench\"\n");
    }
    EXPECT_EQ(action(parse(R"({"action":"auto_run","operation":"get"})"))["body"]["enabled"], false);

    EXPECT_EQ(action(parse(R"({"action":"auto_run","enabled":false})"))["code"], 1);
    EXPECT_NE(testsupport::readFile(path.toStdString()).find("Hidden=true"), std::string::npos);
    EXPECT_FALSE(vorq::isAutorunEnabled());

    // A write that fails is reported: the autostart folder is a file.
    QTemporaryDir blocked;
    QFile block(blocked.path() + "/autostart");
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    qputenv("XDG_CONFIG_HOME", blocked.path().toUtf8());
    const Json::Value failed = action(parse(R"({"action":"auto_run","enabled":true})"));
    EXPECT_EQ(failed["code"], -1);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingActionsTest, DialogsAndRingtonesAreEmittedAfterTheChecks)
{
    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    QSignalSpy about(business, &vorq::VORQCefBusiness::SigOpenAboutDialog);
    QSignalSpy quit(business, &vorq::VORQCefBusiness::SigQuitCurrentAccount);
    QSignalSpy ringtone(business, &vorq::VORQCefBusiness::SigPlaySettingRingtone);
    EXPECT_EQ(action(parse(R"({"action":"open_about"})"))["code"], 1);
    EXPECT_EQ(action(parse(R"({"action":"quit_current_account"})"))["code"], 1);
    EXPECT_EQ(about.size(), 1);
    EXPECT_EQ(quit.size(), 1);

    for (int value : {0, 6})
        EXPECT_EQ(action(object({{"action", "play_ringtone"}, {"value", value}}))["errMsg"], "unsupported ringtone");
    EXPECT_EQ(action(parse(R"({"action":"play_ringtone"})"))["code"], 1);
    EXPECT_EQ(action(parse(R"({"action":"play_ringtone","value":3})"))["code"], 1);
    ASSERT_EQ(ringtone.size(), 2);
    EXPECT_EQ(ringtone[0][0].toInt(), 99);
    EXPECT_EQ(ringtone[1][0].toInt(), 3);
}

TEST_F(SettingActionsTest, TheChosenCacheFolderMustHoldTheCache)
{
    QTemporaryDir chosen;
    QString offered;
    bool chooseNothing = false;
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigChooseSettingDirectory,
                     [&](std::function<void(QString)> done) { done(chooseNothing ? QString() : offered); });
    const QString userIni = FileUtils::appConfigPath() + "/user.ini";
    QFile::remove(userIni);
    const Json::Value before = action(parse(R"({"action":"file_directory","operation":"get"})"));
    EXPECT_EQ(before["body"]["value"], agent->config().dataRoot);

    chooseNothing = true;
    EXPECT_EQ(action(parse(R"({"action":"choose_file_directory"})"))["code"], 1);
    EXPECT_FALSE(QFile::exists(userIni));
    chooseNothing = false;

    offered = chosen.path() + "/missing";
    EXPECT_EQ(action(parse(R"({"action":"choose_file_directory"})"))["errMsg"],
              "selected path is not readable and writable");
    offered = chosen.path();
    const Json::Value done = action(parse(R"({"action":"choose_file_directory"})"));
    if (QStorageInfo(chosen.path()).bytesAvailable() > 104857600) {
        EXPECT_EQ(done["code"], 1);
        EXPECT_EQ(QSettings(userIni, QSettings::IniFormat).value("Cache/RootPath").toString(), chosen.path());
        EXPECT_EQ(action(parse(R"({"action":"file_directory","operation":"get"})"))["body"]["value"],
                  chosen.path().toStdString());
    } else {
        EXPECT_EQ(done["errMsg"], "selected path has insufficient space");
    }
    QFile::remove(userIni);
}

TEST_F(SettingActionsTest, ServiceBackedActions)
{
    auto settings = VORQCore::shareInstance()->settingService();
    EXPECT_EQ(action(parse(R"({"action":"shortcut_key","settingCode":"ScreenHotKey","value":"{\"use\":true,\"k\":1}"})"))
                  ["code"],
              1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return settings->getScreenHotKey() == R"({"use":true,"k":1})"; }));
    const Json::Value hotKey = action(parse(R"({"action":"shortcut_key","operation":"get","settingCode":"ScreenHotKey"})"));
    EXPECT_EQ(hotKey["body"]["enabled"], 1);
    EXPECT_EQ(hotKey["body"]["value"], R"({"use":true,"k":1})");
    EXPECT_EQ(action(parse(R"({"action":"shortcut_key","settingCode":"OpenMsgBoxKey","value":"Ctrl+M"})"))["code"], 1);
    const Json::Value plainKey =
        action(parse(R"({"action":"shortcut_key","operation":"get","settingCode":"OpenMsgBoxKey"})"));
    EXPECT_EQ(plainKey["body"]["value"], "Ctrl+M");
    EXPECT_FALSE(plainKey["body"].isMember("enabled"));
    EXPECT_EQ(action(parse(R"({"action":"shortcut_key","settingCode":"Nope"})"))["errMsg"],
              "unsupported shortcut setting");

    EXPECT_EQ(action(parse(R"({"action":"clear_cache","days":30})"))["code"], 1);
    const Json::Value stored = action(parse(R"({"action":"clear_cache_settings","operation":"get"})"));
    const Json::Value choice = parse(stored["body"]["value"].asString());
    EXPECT_EQ(choice["Days"], 30);
    EXPECT_EQ(choice["Automatic"], false);

    EXPECT_EQ(action(parse(R"({"action":"login_presence","operation":"get"})"))["body"]["enabled"], true);
    EXPECT_EQ(action(parse(R"({"action":"consultation_load","value":2})"))["code"], 1);
    EXPECT_EQ(action(parse(R"({"action":"consultation_load","operation":"get"})"))["body"]["value"], 0);
    EXPECT_EQ(action(parse(R"({"action":"consultation_load","value":1})"))["code"], 1);
    EXPECT_EQ(action(parse(R"({"action":"consultation_load","operation":"get"})"))["body"]["value"], 1);
    // The last 8 hours, in the ms the session list counts its restore time in.
    auto restored = std::make_shared<std::atomic<long long>>(-1);
    VORQCore::shareInstance()->sessionService()->loadConsultationSetting(
        [restored](u64 duration, i64) { *restored = static_cast<long long>(duration); });
    ASSERT_TRUE(testsupport::pumpUntil([restored] { return *restored != -1; }, 10000));
    EXPECT_EQ(8ll * 3600 * 1000, restored->load());

    const Json::Value reminder = action(parse(R"({"action":"reminder_capability","operation":"get"})"));
    EXPECT_EQ(reminder["body"]["hasOtherAccounts"], false);
    EXPECT_TRUE(reminder["body"]["fixedFloat"].isBool());
    const Json::Value invite = action(parse(R"({"action":"invite_message","operation":"get"})"));
    EXPECT_EQ(invite["code"], 1);
    EXPECT_EQ(invite["action"], "invite_message");
    EXPECT_TRUE(invite["body"]["settingTextValue"].isString());
}

TEST_F(SettingActionsTest, WaiterSettingsAreReadAndWrittenThroughTheWaiterService)
{
    // The invitation: stored once the server took it, then read back as UTF-8.
    EXPECT_EQ(action(parse(R"({"action":"invite_message","settingTextValue":"您好, hi"})"))["code"], 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return action(parse(R"({"action":"invite_message","operation":"get"})"))["body"]["settingTextValue"] ==
               "您好, hi";
    }));

    // AI assistance: the switch reaches the server as the scene setting.
    EXPECT_EQ(action(parse(R"({"action":"ai_assistance","enabled":true})"))["code"], 1);
    const Json::Value scene = testsupport::gatewayBodies(*server, "talloSetWaiterSettings").back()["settings"][0];
    EXPECT_EQ(scene["settingCode"], "sceneRecommend");
    EXPECT_EQ(scene["settings"]["isOpen"], 1);
    const Json::Value assistance = action(parse(R"({"action":"ai_assistance","operation":"get"})"));
    EXPECT_EQ(assistance["code"], 1);
    EXPECT_TRUE(assistance["body"]["usable"].isBool() && assistance["body"]["enabled"].isBool());

    // A scene switched on is listed once the switch list is asked again, with the
    // image's default size.
    EXPECT_EQ(action(parse(R"({"action":"ai_scene_switch","enabled":true,"settingCode":"smartReply"})"))["code"], 1);
    Json::Value scenes;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        scenes = action(parse(R"({"action":"ai_scene_list","operation":"get"})"))["body"]["scenes"];
        return scenes.size() == 1;
    }));
    EXPECT_EQ(scenes[0]["settingCode"], "smartReply");
    EXPECT_EQ(scenes[0]["isOpen"], true);
    EXPECT_EQ(scenes[0]["settingImageWidth"], 520);
    EXPECT_EQ(scenes[0]["settingImageHeight"], 90);

    // Session marks: an id of 0 or no name is refused unsent.
    EXPECT_TRUE(action(parse(R"({"action":"mark_settings","operation":"get"})"))["body"]["settingTextValue"].isString());
    const int writes = server->gatewayCalls("talloSetWaiterSettings");
    for (const char* body : {R"({"action":"mark_settings","id":0,"tagName":"vip"})",
                             R"({"action":"mark_settings","id":3,"tagName":""})"})
        EXPECT_EQ(action(parse(body))["errMsg"], "invalid mark setting") << body;
    EXPECT_EQ(server->gatewayCalls("talloSetWaiterSettings"), writes);
}

TEST_F(SettingActionsTest, OfflineSyncIsAnsweredOnceAndForAllAccountsNeedsOthers)
{
    // This account: "value" 1 is on, sent for this agent alone.
    const Json::Value on = action(parse(R"({"action":"offline_sync","value":1,"enabled":false})"));
    EXPECT_EQ(on["code"], 1);
    const Json::Value sent = testsupport::gatewayBodies(*server, "setWaitersOfflineSync").back();
    EXPECT_EQ(sent["setting"]["settings"]["isOpen"], true);
    EXPECT_EQ(sent["waiters"].size(), 1u);

    // The read answers the cached state (now open) and drops the server's that follows
    // (never written there, so closed).
    const int reads = server->gatewayCalls("talloGetWaiterSettings");
    const std::size_t before = page.calls("onTcpReply").size();
    const Json::Value state = action(parse(R"({"action":"offline_sync","operation":"get"})"));
    EXPECT_EQ(state["body"]["value"], 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloGetWaiterSettings") > reads; }));
    testsupport::pumpFor(300);
    EXPECT_EQ(page.calls("onTcpReply").size(), before + 1);

    // For every account: none other is logged in here.
    for (const char* body : {R"({"action":"offline_sync","applyAll":true,"value":1})",
                             R"({"action":"offline_sync","applyAll":true})"})
        EXPECT_EQ(action(parse(body))["errMsg"], "同步失败，未检查到其他登录账号") << body;
}

// With another account's process in the group, "for every account" is sent for that
// account and not for this one; without a value it carries this account's own state.
TEST_F(SettingActionsTest, OfflineSyncForAllAccountsGoesToTheOtherLoggedInAccounts)
{
    QCoreApplication::setApplicationName(QString::fromStdString(testsupport::processName("vorq-bridge-accounts-")));
    auto manager = MAManager::Instance();
    ASSERT_TRUE(manager->initManager("vi.ridiru", "agent01", "", "agent01-workbench", 0));
    testsupport::LineProcess other(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_ipc_account"),
                                   {QCoreApplication::applicationName(), QStringLiteral("agent02"),
                                    QStringLiteral("agent02-workbench")});
    // The child says when it joined: its start takes a while on a loaded machine.
    ASSERT_TRUE(other.waitLine("joined 1", 1, 30000)) << other.last("joined");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->loginAccountCount() == 2; }));

    const auto lastSent = [this] { return testsupport::gatewayBodies(*server, "setWaitersOfflineSync").back(); };
    const int sends = server->gatewayCalls("setWaitersOfflineSync");
    EXPECT_EQ(action(parse(R"({"action":"offline_sync","applyAll":true,"value":1})"))["code"], 1);
    ASSERT_EQ(server->gatewayCalls("setWaitersOfflineSync"), sends + 1);
    Json::Value sent = lastSent();
    ASSERT_EQ(sent["waiters"].size(), 1u);
    EXPECT_EQ(sent["waiters"][0u]["pin"], "agent02");
    EXPECT_EQ(sent["setting"]["settings"]["isOpen"], true);

    const bool ownOpen = action(parse(R"({"action":"offline_sync","operation":"get"})"))["body"]["value"] == 1;
    EXPECT_EQ(action(parse(R"({"action":"offline_sync","applyAll":true})"))["code"], 1);
    ASSERT_EQ(server->gatewayCalls("setWaitersOfflineSync"), sends + 2);
    sent = lastSent();
    ASSERT_EQ(sent["waiters"].size(), 1u);
    EXPECT_EQ(sent["waiters"][0u]["pin"], "agent02");
    EXPECT_EQ(sent["setting"]["settings"]["isOpen"], ownOpen);

    other.command("quit");
    EXPECT_TRUE(other.waitFinished(5000));
    manager->quitCurrentAccount();
}
