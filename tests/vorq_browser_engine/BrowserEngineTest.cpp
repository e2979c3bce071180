#include "Engine.h"
#include "WebPage.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/browser/BrowserWidget.h"
#include "vorq_browser/browser/GalleryWidget.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/ToolsLayoutWidget.h"
#include "vorq_browser/browser/WebErrorPageWidget.h"
#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/TabContainer.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace cefengine;
using namespace vorq;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace {

// Counts the exchanges whose path matches exactly. Tests compare the result with an earlier count,
// because the same path may have been served before: in the shortcut test two pages have already
// loaded it.
int requestsFor(const std::string& path)
{
    int count = 0;
    for (const devserver::HttpExchange& request : standIn().httpRequests())
        count += request.path == path ? 1 : 0;
    return count;
}

} // namespace

TEST(BrowserEngine, AClosedPortShowsTheErrorPage)
{
    const testsupport::RefusedPort refused;
    const int closedPort = refused.port();
    // An address built from port 0 could not stand for a refused connection, so the test ends here
    // without one.
    ASSERT_NE(closedPort, 0);
    WebPage page(PanelPage);
    // load answers false for a time-out as well as for a failed load, so the error page below has
    // to prove the refusal.
    EXPECT_FALSE(page.load(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    ASSERT_TRUE(pumpUntil([&] { return page.widget->GetErrorPage() && page.widget->GetErrorPage()->isVisible(); }));
    const QList<QLabel*> texts = page.widget->GetErrorPage()->findChildren<QLabel*>(QStringLiteral("webErrorTips"));
    // Both labels share one object name and are told apart by position: the first holds the error
    // text, the second carries the address in its tooltip.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0]->text().contains(QLatin1String("ERR_CONNECTION_REFUSED"))) << texts[0]->text().toStdString();
    EXPECT_EQ(texts[1]->toolTip(), QStringLiteral("URL: http://127.0.0.1:%1/").arg(closedPort));
    EXPECT_FALSE(page.view()->isVisible());

    // The next load that starts takes it away again.
    EXPECT_TRUE(page.load(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    // The pointer is used without a null check: a good load is expected to hide the error page,
    // not to delete it.
    EXPECT_FALSE(page.widget->GetErrorPage()->isVisible());
    EXPECT_TRUE(page.view()->isVisible());
}

TEST(BrowserEngine, AKilledRendererIsReloadedOnceASecondLater)
{
    WebPage page(PanelPage);
    ASSERT_TRUE(page.load(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    // Taken after the first load, so that one reload must make the count exactly one higher.
    const int loads = requestsFor("/web/plain.html");
    const qint64 renderer = page.view()->GetPage()->renderProcessPid();
    // The pid must be positive before it goes to kill: 0 would signal the test's own process
    // group, and -1 nearly every process it may signal.
    ASSERT_GT(renderer, 0);
    ::kill(pid_t(renderer), SIGKILL);
    // On a loaded machine the engine can take tens of seconds to see its renderer gone.
    ASSERT_TRUE(pumpUntil([&] { return page.widget->IsCrashReloadPending(); }, 60000));
    // While the reload is only pending, no new request may have reached the server.
    EXPECT_EQ(requestsFor("/web/plain.html"), loads);
    // The first entry belongs to the load above, so a second one marks the end of the reload.
    ASSERT_TRUE(pumpUntil([&] { return page.finishes.size() >= 2; }, 20000));
    EXPECT_TRUE(page.finishes.last());
    // Longer than the one-second delay, so a second reload would show up in the count below.
    pumpFor(1500);
    EXPECT_EQ(requestsFor("/web/plain.html"), loads + 1);
    EXPECT_TRUE(page.view()->GetSourceSync().contains(QLatin1String("plain page")));
}

TEST(BrowserEngine, PageDialogsAnswerAtOnce)
{
    auto record = recordCalls();
    WebPage page(PanelPage);
    ASSERT_TRUE(page.load(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    // The message goes out only after alert, confirm and prompt have all returned. A dialog that
    // waited for a user would leave the record empty and the wait below would time out.
    page.widget->ExecuteJavaScript(QStringLiteral(
        "alert('hello'); ZorvanOnlineClientApp.sendToMaster(JSON.stringify([confirm('sure?'), prompt('name?', 'none')]));"));
    ASSERT_TRUE(pumpUntil([&] { return !record->empty(); }, 10000));
    // confirm yields true, and prompt yields an empty string, neither null nor its default 'none'.
    EXPECT_EQ(record->front().args.value(0).toString(), QStringLiteral("[true,\"\"]"));
}

TEST(BrowserEngine, KeysOfThePageReachItsShortcuts)
{
    WebPage chat(ChatPage);
    WebPage plugin(PluginPage);
    int chatCloses = 0, pluginCloses = 0;
    chat.widget->SetTryClosePageCallback([&chatCloses] { return ++chatCloses > 0; });
    plugin.widget->SetTryClosePageCallback([&pluginCloses] { return ++pluginCloses > 0; });
    ASSERT_TRUE(chat.load(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    ASSERT_TRUE(plugin.load(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    // renderWidget answers null when the view has no web engine child or that child has no focus
    // proxy, and the key events need a real receiver.
    ASSERT_NE(chat.renderWidget(), nullptr);
    ASSERT_NE(plugin.renderWidget(), nullptr);

    // The chat page gets its key first, so by the time the plug-in page has reacted the chat page
    // has had its chance too.
    QTest::keyClick(chat.renderWidget(), Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(plugin.renderWidget(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return pluginCloses > 0; }));
    pumpFor(300);
    EXPECT_EQ(chatCloses, 0);
    EXPECT_EQ(pluginCloses, 1);

    const int loads = requestsFor("/web/plain.html");
    const int finished = chat.finishes.size();
    QTest::keyClick(chat.renderWidget(), Qt::Key_F5);
    ASSERT_TRUE(pumpUntil([&] { return chat.finishes.size() > finished; }, 20000));
    EXPECT_EQ(requestsFor("/web/plain.html"), loads + 1);
}

TEST(BrowserEngine, APluginTabsNewWindowLeavesForTheSystemBrowserAndACloseRemovesTheTab)
{
    // No WebPage is made to call standIn, so the test does it before anything loads.
    standIn();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    std::unique_ptr<IBrowserWidget> window(VORQBrowser::Instance()->CreateBrowserWidget(nullptr, PluginPage, nullptr));
    window->resize(800, 600);
    window->show();
    const QString opener = window
                               ->OpenUrl(pageUrl(homeHost, QStringLiteral("/web/popup.html")), true, -1,
                                         QStringLiteral("101"), PluginPage, nullptr, false)
                               .GetString();
    // Kept in a variable, not asserted at once: a failed ASSERT returns from the test, and the
    // handler must be unset before the catcher goes.
    const bool opened = pumpUntil([&] { return !catcher.opened.isEmpty(); }, 20000);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(catcher.opened.first(), QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html"))));
    EXPECT_EQ(window->GetTabCount().GetInt(), 1);
    ASSERT_NE(window->GetWebContainer(opener), nullptr);
    EXPECT_EQ(window->IndexOfWidget(window->GetWebContainer(opener)->GetWebKernal()->GetCefWebView()), 0);

    // A forced close ends in the page's close report, and the tab goes; the window
    // keeps a new-tab page.
    EXPECT_TRUE(window->CloseTab(opener).GetSuccess());
    // The ids are compared because the tab count is 1 both before and after the close and could
    // not show the change.
    ASSERT_TRUE(pumpUntil([&] { return window->GetAllTabIds().GetStringList() != QStringList{opener}; }, 10000));
    EXPECT_EQ(window->GetTabCount().GetInt(), 1);
    // The map is keyed by the plug-in id given to OpenUrl, not by the tab id, and closing the tab
    // must clear that entry.
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("101")), nullptr);
}

TEST(BrowserEngine, TheToolsBrowsersHomeTabShowsTheToolsPanelWhoseToolsOpenOutside)
{
    standIn();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Declared before the window, so it is destroyed after it and the handler given to the window
    // stays valid for the window's whole life.
    ToolsClickProcess tools(nullptr, QStringLiteral("tools_browser"));
    std::unique_ptr<IBrowserWidget> window(
        VORQBrowser::Instance()->CreateBrowserWidget(nullptr, ToolsPage, tools.getToolsHandler()));
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("tools_browser"), window.get());
    window->resize(800, 600);
    window->show();
    window->SetHomePage(QStringLiteral("DefaultToolsWidget"), QStringLiteral("default_tools_widget"));
    window->OpenUrl(QStringLiteral("DefaultToolsWidget"), true, -1, QStringLiteral("default_tools_widget"), ToolsPage,
                    tools.getToolsHandler(), false);
    ToolsLayoutWidget* panel = nullptr;
    // Looks the panel up afresh on each turn; a panel that is absent, hidden or still without its
    // gallery counts as not ready.
    ASSERT_TRUE(pumpUntil([&] {
        panel = window->findChild<ToolsLayoutWidget*>();
        return panel && panel->isVisible() && panel->CommonGallery();
    }));
    // The panel loads no page: its tab is named at once.
    EXPECT_EQ(static_cast<BrowserWidget*>(window.get())->TabBar()->GetAllTabTitles(),
              QStringList{QStringLiteral("my tools")});
    const QList<GalleryPhotoWidget*> tiles = panel->CommonGallery()->Tiles();
    // Guards the index below: tile 6 is the seventh of the eight.
    ASSERT_EQ(tiles.size(), 8);
    // A plain click on a common tool opens its page in the system browser.
    QTest::mouseClick(tiles[6], Qt::LeftButton);
    const bool opened = pumpUntil([&] { return !catcher.opened.isEmpty(); });
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://rule.zorvan.com/rule/index.action")));
    EXPECT_EQ(window->GetTabCount().GetInt(), 1);
    // The map was given a bare pointer, so the entry is cleared before the window is destroyed at
    // the end of the scope.
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("tools_browser"), nullptr);
}
