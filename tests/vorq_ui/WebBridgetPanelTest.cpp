// The web layout's native services: the password-free login address that the main page
// asks for through the web bridge (the browser engine of the case's process, the pages
// served by the stand-in as its proxy, the token from the stand-in's passport), and the
// calculator.

#include "WorkbenchTest.h"

#include "SettingsPanelFixture.h"
#include "UiHarness.h"
#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/Calculator.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/WebBridgetPanel.h"

#include <json/value.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <memory>
#include <string>
#include <vector>

namespace webbridgetpaneltest {

using vorq::ICefWebWidget;

const int kPageMs = 60000;
const char kMainView[] = "main_web_frame_webview";
const char kPluginView[] = "plugin_orders";

// The free-login addresses the page was sent.
std::vector<std::string> freeLogins(ICefWebWidget* widget)
{
    std::vector<std::string> found;
    QWebEnginePage* page = uiharness::pageOf(widget);
    if (!page)
        return found;
    for (const Json::Value& call : uiharness::answers(page, "onMasterMessage")) {
        if (call["value"]["type"].asString() == "free_login_url")
            found.push_back(call["value"]["body"]["url"].asString());
    }
    return found;
}

void master(ICefWebWidget* widget, const Json::Value& body, const char* page = nullptr)
{
    Json::Value holder(Json::arrayValue);
    holder.append(body);
    uiharness::evaluate(uiharness::pageOf(widget),
                        QStringLiteral("master('free_login_url', %1[0]%2); true;")
                            .arg(QString::fromStdString(JSONUtils::stringFromJSON(holder)),
                                 page ? QStringLiteral(", '%1'").arg(QLatin1String(page)) : QString()));
}

Json::Value loginBody(const std::string& url, const char* page = nullptr)
{
    Json::Value body(Json::objectValue);
    body["url"] = url;
    if (page)
        body["page"] = page;
    return body;
}

class WebBridgetPanelFreeLoginTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        EngineWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        owner.resize(1000, 700);
        owner.show();
        container = std::make_unique<vorq::MainWebContainer>(&owner);
        container->setGeometry(owner.rect());
        container->init();
        container->show();
    }
    void TearDown() override
    {
        vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromLatin1(kPluginView), nullptr);
        container.reset();
        testsupport::pumpFor(50);
    }

    void scriptToken(const std::string& token)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        Json::Value script(Json::objectValue);
        script["loginToken"]["reply"] = "token";
        script["loginToken"]["token"] = token;
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/plugin/script", request).status, 200);
    }

    // The main page under a plug-in's name, speaking for itself.
    ICefWebWidget* pluginView()
    {
        ICefWebWidget* widget = vorq::VORQBrowser::Instance()->CreateBrowserInside(&owner, PluginPage);
        if (!widget)
            return nullptr;
        vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromLatin1(kPluginView), widget);
        widget->LoadUrl(container->GetCefWebWidget()->GetUrl().toString(), QString::fromLatin1(kPluginView), false);
        return widget;
    }

    bool loaded(ICefWebWidget* widget)
    {
        return testsupport::pumpUntil(
            [widget] {
                QWebEnginePage* page = uiharness::pageOf(widget);
                return page && uiharness::evaluate(page, QStringLiteral("typeof master === 'function'")).toBool();
            },
            kPageMs);
    }

    QWidget owner;
    std::unique_ptr<vorq::MainWebContainer> container;
};

TEST_F(WebBridgetPanelFreeLoginTest, OnlyTheMainPageGetsAnAddressForATrustedHostWithTheTokenIntact)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    const std::string token = "tk+1/2=3&ReturnUrl=https://evil.example.org/";
    scriptToken(token);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return container->pageReady(); }, kPageMs));
    ICefWebWidget* web = container->GetCefWebWidget();
    ICefWebWidget* plugin = pluginView();
    ASSERT_TRUE(plugin && loaded(plugin) && loaded(web));

    const std::string target = "https://shop.zorvan.com/orders?a=1&b=x y#top";
    // Refused: a plug-in page of the home domain, a return address on another host, an
    // address that is no web page; a body without an address asks nothing.
    master(plugin, loginBody(target), kPluginView);
    master(web, loginBody("https://evil.example.org/steal"));
    master(web, loginBody("javascript:alert(1)"));
    master(web, loginBody(""));
    emit vorq::VORQCefBusiness::Instance()->SigFreeLogin(QStringLiteral("{not json"));
    // Allowed, though the body names the plug-in's view: the answer goes to the caller.
    master(web, loginBody(target, kPluginView));
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !freeLogins(web).empty(); }, kPageMs));
    testsupport::pumpFor(500);

    const std::vector<std::string> sent = freeLogins(web);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(freeLogins(plugin).empty());
    const QUrl address(QString::fromStdString(sent.front()), QUrl::StrictMode);
    ASSERT_TRUE(address.isValid()) << sent.front();
    const QUrl passport(QString::fromStdString(standIn().httpBase()));
    EXPECT_EQ(address.host(), passport.host());
    EXPECT_EQ(address.port(), passport.port());
    EXPECT_EQ(address.path(), QStringLiteral("/uc/nplogin"));
    const QUrlQuery query(address);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 2) << sent.front();
    EXPECT_EQ(items[0].first, QStringLiteral("t"));
    EXPECT_EQ(items[0].second.toStdString(), token);
    EXPECT_EQ(items[1].first, QStringLiteral("ReturnUrl"));
    EXPECT_EQ(QUrl(items[1].second), QUrl(QString::fromStdString(target)));
    EXPECT_NE(log.text().find("free_login_url refused: view plugin_orders"), std::string::npos);
    EXPECT_NE(log.text().find("callFreeLogin parse json error"), std::string::npos);
    EXPECT_EQ(log.text().find("tk+1"), std::string::npos) << "the token reached the log";
}

TEST_F(WebBridgetPanelFreeLoginTest, AnEmptyTokenSendsNothing)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    scriptToken("");
    ASSERT_TRUE(testsupport::pumpUntil([this] { return container->pageReady(); }, kPageMs));
    ICefWebWidget* web = container->GetCefWebWidget();
    ASSERT_TRUE(loaded(web));
    master(web, loginBody("https://shop.zorvan.com/"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&log] { return log.text().find("WebBridgetPanel get token is empty") != std::string::npos; }, kPageMs));
    testsupport::pumpFor(300);
    EXPECT_TRUE(freeLogins(web).empty());
}

// --- Calculator ------------------------------------------------------------------------------

class WebBridgetPanelCalculatorTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        path = qgetenv("PATH");
        owner.resize(400, 300);
        owner.show();
        panel = new vorq::WebBridgetPanel(&owner);
        panel->hide();
    }
    void TearDown() override
    {
        qputenv("PATH", path);
        dropToasts(&owner);
    }

    // A calculator on PATH that notes each start in the marker file, then ends with the
    // exit code (1: as one that finds no display).
    void fakeCalculator(const char* name, int exitCode = 0)
    {
        QFile script(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\necho started >> '%1'\nexit %2\n").arg(marker()).arg(exitCode).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString marker() const { return bin.filePath(QStringLiteral("marker")); }
    int starts() const
    {
        QFile file(marker());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }

    QTemporaryDir bin;
    QByteArray path;
    QWidget owner;
    vorq::WebBridgetPanel* panel = nullptr;
};

TEST_F(WebBridgetPanelCalculatorTest, EachRequestStartsTheFirstCalculatorFoundDetached)
{
    // The later names of the list are not asked for once an earlier one is there.
    fakeCalculator("kcalc");
    fakeCalculator("xcalc");
    qputenv("PATH", bin.path().toLocal8Bit());
    EXPECT_EQ(vorq::calculatorProgram(), bin.filePath(QStringLiteral("kcalc")));
    for (int n = 0; n < 10; ++n)
        emit vorq::VORQCefBusiness::Instance()->SigOpenCalc();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return starts() == 10; }, 20000)) << starts();
    EXPECT_TRUE(panel->findChildren<QProcess*>().isEmpty());
    // Each answer comes once its start was watched.
    testsupport::pumpFor(300);
    EXPECT_TRUE(toastTexts(&owner).isEmpty());
}

// A calculator that ends at once with an error (no display, a broken install) did not
// start: the agent is told, not left waiting for a window.
TEST_F(WebBridgetPanelCalculatorTest, ACalculatorEndingAtOnceIsToldAsNotStarted)
{
    fakeCalculator("kcalc", 1);
    qputenv("PATH", bin.path().toLocal8Bit());
    emit vorq::VORQCefBusiness::Instance()->SigOpenCalc();
    EXPECT_TRUE(testsupport::pumpUntil(
        [this] { return toastTexts(&owner) == QStringList{QStringLiteral("The calculator ended as soon as it started")}; },
        10000))
        << toastTexts(&owner).join('|').toStdString();
    EXPECT_EQ(starts(), 1);
}

TEST_F(WebBridgetPanelCalculatorTest, WithoutACalculatorTheAgentIsTold)
{
    qputenv("PATH", bin.path().toLocal8Bit());
    EXPECT_TRUE(vorq::calculatorProgram().isEmpty());
    emit vorq::VORQCefBusiness::Instance()->SigOpenCalc();
    EXPECT_EQ(toastTexts(&owner), QStringList{QStringLiteral("No calculator found")});
    EXPECT_TRUE(panel->findChildren<QProcess*>().isEmpty());
}

} // namespace webbridgetpaneltest
