// What the bridge refuses in real pages: pages and frames of another host, an answer
// for a page that has left the home domain, a plug-in tab's settings, and a file dropped
// on the main web page.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/inner/BridgeRequests.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Toast.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace uiharness;
using namespace uitest;

namespace {

// The echo packets the stand-in took from pages that named the marker.
std::size_t echoesFrom(const std::string& marker)
{
    // Counts over the whole record of echo packets, so a caller needs a marker that nothing else
    // sends, or a count taken beforehand to compare with. A packet without the field reads as an
    // empty string and does not match a marker.
    std::size_t count = 0;
    for (const Json::Value& packet : receivedOf("echo"))
        count += packet["body"]["from"].asString() == marker ? 1 : 0;
    return count;
}

// Has the frame of the page call the bridge with the message, as its own call.
void frameCall(QWebEnginePage* page, const char* function, const Json::Value& message)
{
    // The message is turned into JSON text, put in an array and turned into text again, which
    // leaves its quotes escaped for use as a script literal. {"reqId":91} becomes
    // ["{\"reqId\":91}"], and the [0] in the script takes the string back out.
    Json::Value holder(Json::arrayValue);
    holder.append(JSONUtils::stringFromJSON(message));
    // The top frame cannot call functions of a frame from another origin, so it posts a message
    // and the frame's own script makes the call. The target '*' lets the post through whatever the
    // frame's origin is. Both values go into a single arg() call, so a percent sign with digits
    // inside the message is not taken for a placeholder.
    evaluate(page, QStringLiteral("document.getElementById('inner').contentWindow.postMessage("
                                  "{uiBridgeCall: '%1', message: %2[0]}, '*'); true;")
                       .arg(QString::fromLatin1(function),
                            QString::fromStdString(JSONUtils::stringFromJSON(holder))));
}

} // namespace

TEST_F(WorkbenchTest, APageOfAnotherHostGetsNoAnswerAndSendsNothing)
{
    ASSERT_TRUE(window->loadMain(pageUrl(otherHost, QStringLiteral("/ui/bridge.html"))));
    QWebEnginePage* other = pageOf(window->mainWeb());
    // Both refused calls carry the marker "other-page", the echo in its body and the HTTP call as
    // its ptype, so either can be told from the traffic of the home tab.
    bridgeCall(other, "tcpRequest", echoRequest(1, member("from", "other-page")));
    Json::Value http(Json::objectValue);
    http["reqId"] = 2;
    http["api"] = "talloSoaRequest";
    http["data"]["ptype"] = "other-page";
    bridgeCall(other, "httpRequest", http);

    // A home page of the same window is served meanwhile: the refused calls were
    // handled before its answer came back.
    vorq::ICefWebWidget* plugin = window->openPlugin(pageUrl(homeHost, QStringLiteral("/ui/bridge.html")),
                                                     QStringLiteral("ui_plugin"));
    ASSERT_NE(plugin, nullptr);
    bridgeCall(pageOf(plugin), "tcpRequest", echoRequest(3, member("from", "home-tab")));
    EXPECT_EQ(awaitAnswer(pageOf(plugin), "onTcpReply")["reqId"], 3);

    EXPECT_EQ(echoesFrom("other-page"), 0u);
    // Requests without a ptype are in the list too. The count() test comes before at(), which
    // would throw for them.
    for (const devserver::HttpExchange& request : standIn().httpRequests())
        EXPECT_FALSE(request.path == "/request.do" && request.form.count("ptype") && request.form.at("ptype") == "other-page");
    EXPECT_TRUE(answers(other, "onTcpReply").empty());
    EXPECT_TRUE(answers(other, "onHttpResponse").empty());
    // The home tab shows its answer, the other page none.
    const QImage shot = saveScreenshot(window->window(), QStringLiteral("refused_other_page"), answerColour, 0.001);
    EXPECT_GT(colourShare(shot, otherColour), 0.2);
    EXPECT_GT(colourShare(shot, homeColour), 0.1);
    EXPECT_GT(colourShare(shot, answerColour), 0.001);
    // Here the main web widget is grabbed alone, because the window's picture holds the answer
    // colour of the plug-in tab. The limit is exactly zero: one pixel of that colour would fail
    // the test.
    EXPECT_EQ(colourShare(window->mainWeb()->GetWidget()->grab().toImage(), answerColour), 0.0);
}

TEST_F(WorkbenchTest, AFrameOfAnotherHostInAHomePageGetsNoAnswerAndSendsNothing)
{
    // Both the home page and its frame of the other host send an echo as they load.
    QUrl address(pageUrl(homeHost, QStringLiteral("/ui/bridge.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("auto"), QStringLiteral("1"));
    // The value of src is a whole address with its own auto=1, separate from the auto=1 of the
    // outer page. One makes the frame send, the other the home page.
    query.addQueryItem(QStringLiteral("src"), pageUrl(otherHost, QStringLiteral("/ui/bridge.html?auto=1")));
    address.setQuery(query);
    // Home pages mark their echoes with the host name, so earlier ones may already be on record.
    // The check below is therefore for one more than this count, while the other host must stay at
    // zero.
    const std::size_t homeBefore = echoesFrom(homeHost);
    ASSERT_TRUE(window->loadMain(address.toString(QUrl::FullyEncoded)));
    QWebEnginePage* page = pageOf(window->mainWeb());
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] { return evaluate(page, QStringLiteral("window.innerLoaded === true")).toBool(); }, 10000));
    // The frame's call was made before its load ended; a call of the top frame after it
    // comes back after the frame's was handled.
    EXPECT_EQ(awaitAnswer(page, "onTcpReply")["reqId"], 1);
    bridgeCall(page, "tcpRequest", echoRequest(2, member("from", "home-barrier")));
    EXPECT_EQ(awaitAnswer(page, "onTcpReply", 2)["reqId"], 2);

    EXPECT_EQ(echoesFrom(homeHost), homeBefore + 1);
    EXPECT_EQ(echoesFrom(otherHost), 0u);
    // Replies run in the top frame, so one meant for the frame would show up here as a third,
    // beside the automatic echo (1) and the barrier (2).
    EXPECT_EQ(answers(page, "onTcpReply").size(), 2u);
    const QImage shot = saveScreenshot(window->window(), QStringLiteral("refused_other_frame"), otherColour, 0.01);
    // The frame's colour has to be on screen. This shows that the frame was really loaded and
    // painted, so the missing echo does not come from a missing frame.
    EXPECT_GT(colourShare(shot, otherColour), 0.01);
    EXPECT_GT(colourShare(shot, homeColour), 0.2);
}

TEST_F(WorkbenchTest, APageThatLeftTheHomeDomainNeverGetsItsPassportToken)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    // The token comes late, once the page has gone on to the other host.
    const devserver::PacketHandler tokens = standIn().handlerOf("get_login_token");
    ASSERT_TRUE(bool(tokens));
    standIn().handle("get_login_token", [tokens](const Json::Value& request) { return tokens(request).after(1500); });
    const std::size_t asked = receivedOf("get_login_token").size();
    Json::Value request(Json::objectValue);
    request["reqId"] = 71;
    request["msgType"] = "local.passport.free_login_url";
    request["body"]["returnUrl"] = "https://shop.zorvan.com/orders";
    bridgeCall(page, "tcpRequest", request);
    const bool tokenAsked = testsupport::pumpUntil([&] { return receivedOf("get_login_token").size() > asked; });
    ASSERT_TRUE(window->loadMain(pageUrl(otherHost, QStringLiteral("/ui/bridge.html"))));
    const bool dropped = testsupport::pumpUntil(
        [&] { return log.text().find("invokeJsReply dropped: the page main_web_frame_webview") != std::string::npos; },
        10000);
    standIn().handle("get_login_token", tokens);

    ASSERT_TRUE(tokenAsked);
    EXPECT_TRUE(dropped) << log.text();
    QWebEnginePage* other = pageOf(window->mainWeb());
    EXPECT_TRUE(answers(other, "onTcpReply").empty());
    // indexOf gives -1 when the text is absent. A script that returned nothing would convert to 0,
    // so it cannot pass for a clean result.
    EXPECT_EQ(evaluate(other, QStringLiteral("document.documentElement.outerHTML.indexOf('login-token')")).toInt(), -1);
    EXPECT_EQ(log.text().find("login-token-1"), std::string::npos);
}

TEST_F(WorkbenchTest, APluginTabIsRefusedTheSettingActions)
{
    Json::Value request(Json::objectValue);
    request["reqId"] = 81;
    request["msgType"] = "local.setting.action";
    request["body"]["action"] = "auto_run";
    request["body"]["operation"] = "get";

    vorq::ICefWebWidget* plugin = window->openPlugin(pageUrl(homeHost, QStringLiteral("/ui/bridge.html")),
                                                     QStringLiteral("ui_plugin"));
    ASSERT_NE(plugin, nullptr);
    bridgeCall(pageOf(plugin), "tcpRequest", request);
    // Unlike a page of another host, a plug-in tab of the home host does get a reply: its own
    // reqId, code -1 and a reason.
    const Json::Value refused = awaitAnswer(pageOf(plugin), "onTcpReply");
    EXPECT_EQ(refused["reqId"], 81);
    EXPECT_EQ(refused["code"], -1);
    EXPECT_EQ(refused["errMsg"], "not allowed for this page");

    // The main web page, a page of the workbench itself, is answered.
    QWebEnginePage* main = loadBridgePage();
    ASSERT_NE(main, nullptr);
    // The same request object is sent again unchanged, so the different outcome can only come from
    // the page that sends it.
    bridgeCall(main, "tcpRequest", request);
    const Json::Value served = awaitAnswer(main, "onTcpReply");
    EXPECT_EQ(served["reqId"], 81);
    EXPECT_EQ(served["code"], 1);
}

TEST_F(WorkbenchTest, AFrameOfAnotherHomeSubdomainInTheMainWebPageIsRefusedSettingsAndFiles)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    std::shared_ptr<SettingService> settings = core->settingService();
    ASSERT_TRUE(settings);
    const int shortcut = settings->sendShortcutKey();
    const QString file = QString::fromStdString(core->getCoreConfig().dataRoot) + "/frame-attachment.txt";
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("an attachment\n");
    }
    // attachmentUi() hands out shared state by reference. This copy is what the end of the test
    // puts back.
    const vorq::bridge::AttachmentUi savedUi = vorq::bridge::attachmentUi();
    // The hook holds the list through a shared pointer, so the list lives as long as the hook
    // does.
    auto opened = std::make_shared<QStringList>();
    vorq::bridge::attachmentUi().openFile = [opened](const QString& path) {
        opened->append(path);
        return true;
    };
    QSignalSpy about(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigOpenAboutDialog);

    QUrl address(pageUrl(homeHost, QStringLiteral("/ui/bridge.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("src"), pageUrl("plugin.example.test", QStringLiteral("/ui/bridge.html")));
    address.setQuery(query);
    ASSERT_TRUE(window->loadMain(address.toString(QUrl::FullyEncoded)));
    QWebEnginePage* page = pageOf(window->mainWeb());
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] { return evaluate(page, QStringLiteral("window.innerLoaded === true")).toBool(); }, 10000));

    Json::Value setting = pageMessage(91, "reqId", "local.setting.action", member("action", "open_about"));
    Json::Value userSetting(Json::objectValue);
    userSetting["settingCode"] = "SendShortcutKey";
    // The new value always differs from the current one: 1 becomes 2, anything else becomes 1. A
    // set that went through would therefore show in the later comparison.
    userSetting["settingIntValue"] = shortcut == 1 ? 2 : 1;
    Json::Value attachment = member("localUrl", QUrl::fromLocalFile(file).toString().toStdString());
    const std::vector<Json::Value> requests = {
        setting, pageMessage(92, "reqId", "local.user_setting.set", userSetting),
        pageMessage(93, "reqId", "local.attachment.open", attachment)};
    for (const Json::Value& request : requests) {
        frameCall(page, "tcpRequest", request);
        // The answer runs in the view's top frame.
        const Json::Value refused = awaitReplyTo(page, request["reqId"].asInt());
        EXPECT_EQ(refused["code"], -1) << request["msgType"].asString();
        EXPECT_EQ(refused["errMsg"], "not allowed for this page") << request["msgType"].asString();
    }
    // Beyond the refusal texts, the effect of each request is checked: no dialog signal, an
    // unchanged shortcut and no opened file.
    EXPECT_EQ(about.count(), 0);
    EXPECT_EQ(settings->sendShortcutKey(), shortcut);
    EXPECT_TRUE(opened->isEmpty());

    // The page's own top frame is served.
    setting["reqId"] = 94;
    bridgeCall(page, "tcpRequest", setting);
    EXPECT_EQ(awaitReplyTo(page, 94)["code"], 1);
    // The signal now arrives once, which also proves that the spy was able to see it while the
    // count stood at zero.
    EXPECT_EQ(about.count(), 1);
    vorq::bridge::attachmentUi() = savedUi;
    QFile::remove(file);
}

TEST_F(WorkbenchTest, AFileDroppedOnTheMainWebPageIsRefusedWithANote)
{
    ASSERT_NE(loadBridgePage(), nullptr);
    // The drag comes to the engine's render widget, as the window system brings it.
    auto* engineView = window->mainWeb()->GetWidget()->findChild<QWebEngineView*>();
    ASSERT_NE(engineView, nullptr);
    QWidget* render = engineView->focusProxy();
    ASSERT_NE(render, nullptr);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file.fileName())});
    const QPoint at(40, 40);
    // Enter, move and drop are sent in the order of a real drag. sendEvent delivers each before it
    // returns, so the events and their mime data can live on the stack.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(render, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(render, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(render, &drop);

    vorq::Toast* note = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            // The toast is looked for afresh on each turn of the pump, and hidden ones are passed
            // over. With several visible, the last one found is kept.
            for (auto* shown : window->window()->findChildren<vorq::Toast*>())
                note = shown->isVisible() ? shown : note;
            return note != nullptr;
        },
        5000));
    QStringList texts;
    for (auto* label : note->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QLatin1String("Drop them on a chat")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(saveScreenshot(note, QStringLiteral("refused_file_drop_note")).isNull());
    // The page stays where it was.
    EXPECT_EQ(pageOf(window->mainWeb())->url().host(), QString::fromLatin1(homeHost));
}
