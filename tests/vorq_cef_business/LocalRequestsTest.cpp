// The workbench's own "local." requests of pages.
#include "BridgeFixture.h"

#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include <QSignalSpy>
#include <QUrlQuery>

using namespace bridgetest;

TEST_F(BridgeTest, SimpleLocalActionsEmitAndAnswer)
{
    vorq::NetworkProcess* bridge = vorq::VORQCefBusiness::Instance()->GetNetworkProcess();
    QSignalSpy shown(bridge, &vorq::NetworkProcess::SigShowNativeNotification);
    QSignalSpy updated(bridge, &vorq::NetworkProcess::SigUpdateNativeNotificationSession);
    QSignalSpy phone(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigOpenPhoneCallDialog);
    QSignalSpy downloads(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigOpenDownloadManager);

    const Json::Value switched =
        local("local.session.switch", parse(R"({"ownerPin":"c1","ownerApp":"im.customer","sessionID":"s"})"));
    EXPECT_EQ(switched["code"], 1);
    EXPECT_EQ(switched["body"]["code"], 1);
    EXPECT_EQ(vorq::VORQCefBusiness::Instance()->GetPluginResponse()->sessionItem().customerPin, "c1");

    EXPECT_EQ(local("local.Session.switch", Json::Value())["errMsg"], "unhandled local protocol");

    EXPECT_EQ(local("local.notification.show", parse(R"({"type":"Notice"})"))["code"], -1);
    EXPECT_EQ(local("local.notification.show", parse(R"({"type":"notice","extra":1})"))["code"], 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(parse(shown[0][0].toString().toStdString())["extra"], 1);

    const struct
    {
        const char* body;
        int code;
    } actions[] = {
        {R"({"action":"reply","session":{"sessionType":4,"sessionID":""}})", -1},
        {R"({"action":"read","session":{"sessionType":3,"sessionID":"s"}})", -1},
        {R"({"action":"open","session":{"sessionType":4,"sessionID":"s"}})", -1},
        {R"({"action":"read","session":{"sessionType":4,"sessionID":"s"}})", 1},
    };
    for (const auto& action : actions)
        EXPECT_EQ(local("local.notification.session_action", parse(action.body))["code"], action.code)
            << action.body;
    EXPECT_EQ(updated.size(), 1);

    const char* call = R"({"accountId":"a","cPin":"c","callType":2,"bizType":"t","bizKey":"k","name":""})";
    EXPECT_EQ(local("local.phone.open_call_dialog", parse(call))["body"]["code"], 1);
    Json::Value wrongType = parse(call);
    wrongType["callType"] = 1;
    EXPECT_EQ(local("local.phone.open_call_dialog", wrongType)["code"], -1);
    Json::Value noKey = parse(call);
    noKey.removeMember("bizKey");
    EXPECT_EQ(local("local.phone.open_call_dialog", noKey)["code"], -1);
    ASSERT_EQ(phone.size(), 1);
    EXPECT_EQ(phone[0][0].toString(), "a");
    EXPECT_EQ(phone[0][5].toInt(), 2);

    EXPECT_EQ(local("local.download.open_manager", Json::Value())["code"], 1);
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(BridgeTest, PassportAddressesOnlyForTrustedHttpReturnUrls)
{
    const struct
    {
        const char* url;
        const char* errMsg;
    } refused[] = {
        {"ftp://zorvan.com/x", "invalid returnUrl"},
        {"https://", "invalid returnUrl"},
        {"", "invalid returnUrl"},
        {"not a url", "invalid returnUrl"},
        {"https://zorvan.com.example.org/", "untrusted returnUrl"},
        {"https://passport.zorvan.com/x", "untrusted returnUrl"},
    };
    for (const auto& c : refused) {
        const Json::Value reply = local("local.passport.free_login_url", object({{"returnUrl", c.url}}));
        EXPECT_EQ(reply["code"], -1) << c.url;
        EXPECT_EQ(reply["errMsg"], c.errMsg) << c.url;
        EXPECT_EQ(reply["msgID"], "");
        EXPECT_EQ(reply["msgType"], "local.passport.free_login_url");
        EXPECT_FALSE(reply["body"].isMember("url"));
    }

    // The token and the checked return address, each encoded, on the passport host.
    const Json::Value signedIn =
        local("local.passport.free_login_url", object({{"returnUrl", "HTTPS://shop.zorvan.com/a b?x=1&y=2"}}));
    EXPECT_EQ(signedIn["code"], 1);
    EXPECT_FALSE(signedIn.isMember("errMsg"));
    EXPECT_EQ(signedIn["msgID"], "");
    const QUrl address(QString::fromStdString(signedIn["body"]["url"].asString()));
    EXPECT_EQ(address.toString(QUrl::RemoveQuery).toStdString(), server->httpBase() + "/uc/nplogin");
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("t", QUrl::FullyDecoded), "login-token-1");
    EXPECT_EQ(query.queryItemValue("ReturnUrl", QUrl::FullyDecoded), "https://shop.zorvan.com/a%20b?x=1&y=2");

    // A page that leaves the home domain before the token comes gets nothing.
    const std::size_t before = page.calls("onTcpReply").size();
    tcpRequest(page, object({{"reqId", 7}, {"msgType", "local.passport.free_login_url"},
                             {"body", object({{"returnUrl", "https://shop.zorvan.com/"}})}}));
    page.url = QUrl(QStringLiteral("https://example.org/"));
    EXPECT_TRUE(testsupport::pumpUntil([this] { return log->text().find("left the home domain") != std::string::npos; }));
    EXPECT_EQ(page.calls("onTcpReply").size(), before);
    page.url = QUrl(QStringLiteral("https://im.zorvan.com/reception.html"));

    devserver::HttpExchange script;
    script.method = "POST";
    script.body = R"({"loginToken":{"reply":"failure"}})";
    ASSERT_EQ(200, server->answerAs("/plugin/script", script).status);
    EXPECT_EQ(local("local.passport.free_login_url", object({{"returnUrl", "https://shop.zorvan.com/"}}))["errMsg"],
              "passport login token unavailable");
}

TEST_F(BridgeTest, PresenceSwitchAnswersTheServiceCode)
{
    const Json::Value busy = local("local.waiter.switch_presence", parse(R"({"us":3,"ext":1})"));
    EXPECT_EQ(busy["msgType"], "local.waiter.switch_presence");
    EXPECT_TRUE(busy["code"].isInt());
    EXPECT_EQ(busy["code"], busy["body"]["code"]);
    // The agent is online again for the process's next cases.
    const Json::Value online = local("local.waiter.switch_presence", parse(R"({"us":1,"ext":1})"));
    EXPECT_EQ(online["code"], online["body"]["code"]);
}

TEST_F(BridgeTest, SettingsAndFilesAreForTheWorkbenchFramesOnly)
{
    for (const char* type : {"local.setting.action", "local.user_setting.get", "local.user_setting.set",
                             "local.attachment.open"}) {
        const Json::Value reply =
            local(type, parse(R"({"action":"auto_run","settingCode":"SkinTypeKey"})"), "plugin_code_42");
        EXPECT_EQ(reply["code"], -1) << type;
        EXPECT_EQ(reply["errMsg"], "not allowed for this page") << type;
    }
    // The frames themselves are served.
    EXPECT_EQ(local("local.user_setting.get", parse(R"({"settingCode":"SkinTypeKey"})"), "dialog_frame_webview")["code"],
              1);
}

TEST_F(BridgeTest, UserSettingsByKey)
{
    const Json::Value skin = local("local.user_setting.get", parse(R"({"settingCode":"SkinTypeKey"})"));
    EXPECT_EQ(skin["code"], 1);
    EXPECT_EQ(skin["body"]["settingCode"], "SkinTypeKey");
    EXPECT_EQ(skin["body"]["settingIntValue"], 4);
    EXPECT_FALSE(skin.isMember("errMsg"));

    auto settings = VORQCore::shareInstance()->settingService();
    const int action = settings->mainCloseAction();
    const Json::Value confirm =
        local("local.user_setting.set", parse(R"({"settingCode":"ShowCloseConfirmKey","settingIntValue":1})"));
    EXPECT_EQ(confirm["code"], 1);
    EXPECT_EQ(confirm["body"]["settingIntValue"], 1); // the request body
    EXPECT_EQ(settings->showCloseConfirm(), 1);
    EXPECT_EQ(settings->mainCloseAction(), action);

    EXPECT_EQ(local("local.user_setting.set", parse(R"({"settingCode":"SkinTypeKey","settingIntValue":2})"))["code"], 1);
    EXPECT_EQ(local("local.user_setting.get", parse(R"({"settingCode":"SkinTypeKey"})"))["body"]["settingIntValue"], 2);

    // A set without a value writes 0.
    EXPECT_EQ(local("local.user_setting.set", parse(R"({"settingCode":"VideoPlayerKey"})"))["code"], 1);
    EXPECT_EQ(settings->videoPlayer(), 0);

    for (const char* body : {R"({})", R"({"settingCode":""})"}) {
        const Json::Value empty = local("local.user_setting.get", parse(body));
        EXPECT_EQ(empty["errMsg"], "empty settingCode");
        EXPECT_TRUE(empty["body"].empty());
    }
}

// A page writes the settings page's keys only: the stored workbench configuration (whose
// rollback list can switch the customer-name masking off) and any other key of the
// store, by number or text, whatever the case, are refused and stay as stored.
TEST_F(BridgeTest, PagesWriteOnlyTheSettingsPageKeys)
{
    auto settings = VORQCore::shareInstance()->settingService();
    auto written = std::make_shared<testsupport::Inbox<int>>();
    settings->updateSetting("skintypekey", 3, [written](int code) { written->add(code); });
    ASSERT_TRUE(written->waitFor(1));
    ASSERT_EQ(written->at(0), 1);

    for (const char* body : {R"({"settingCode":"WorkbenchConfigKey","settingTextValue":"{\"vorqRollbackList\":\"EimDesensitize\"}"})",
                             R"({"settingCode":"WorkbenchConfigKey","settingIntValue":1})",
                             R"({"settingCode":"skintypekey","settingIntValue":9})",
                             R"({"settingCode":"MyText","settingTextValue":"t","settingIntValue":5})"}) {
        const Json::Value reply = local("local.user_setting.set", parse(body));
        EXPECT_EQ(reply["code"], -1) << body;
        EXPECT_EQ(reply["errMsg"], "setting not writable by pages") << body;
        EXPECT_EQ(reply["body"], parse(body)) << body;
    }
    EXPECT_NE(log->text().find("refused a page's write of setting WorkbenchConfigKey"), std::string::npos);

    auto texts = std::make_shared<testsupport::Inbox<std::string>>();
    settings->querySetting("WorkbenchConfigKey", [texts](const std::string& text) { texts->add(text); });
    settings->querySetting("MyText", [texts](const std::string& text) { texts->add(text); });
    ASSERT_TRUE(texts->waitFor(2));
    EXPECT_EQ(texts->at(0).find("EimDesensitize"), std::string::npos) << texts->at(0);
    EXPECT_EQ(texts->at(1), "");
    // Reads of any key still go to the store.
    EXPECT_EQ(local("local.user_setting.get", parse(R"({"settingCode":"skintypekey"})"))["body"]["settingIntValue"], 3);
}
