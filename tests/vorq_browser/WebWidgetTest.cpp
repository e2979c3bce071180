#include "RecordingPage.h"
#include "common/TestSupport.h"
#include "vorq_browser/BrowserShortcuts.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/WebViewDelegate.h"
#include "vorq_browser/browser/BrowserMainNotify.h"
#include "vorq_browser/browser/WebContainer.h"
#include "vorq_browser/browser/WebErrorPageWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

using namespace vorq;
using browsertest::RecordingPage;

namespace {

// A web widget of the kind over a recording view, as a tab's container would make it.
struct PageUnderTest
{
    explicit PageUnderTest(BrowserType type, ToolsRequestInfoHandler* handler = nullptr)
        : delegate(new WebViewDelegate)
        , widget(delegate.toWeakRef(), true, nullptr, type, handler)
        , view(new RecordingPage)
    {
        widget.AttachWebView(view);
        widget.resize(400, 300);
        widget.show();
    }

    QSharedPointer<WebViewDelegate> delegate;
    VORQWebCefWidget widget;
    RecordingPage* view;
};

const uint vkW = 87, vkF5 = 116, vkA = 65, nativeCtrl = 2;

} // namespace

TEST(WebWidget, LoadsNameTheFrameAndLocalPages)
{
    PageUnderTest page(PanelPage);
    const struct
    {
        const char* url;
        const char* frame;
        bool localFile;
        QUrl loaded;
    } cases[] = {
        {"", "data_frame_browser", false, QUrl(QStringLiteral("about:blank"))},
        {"http://shop.example.test/a b", "101", false, QUrl(QStringLiteral("http://shop.example.test/a%20b"))},
        {"/app/history.html", "history_frame_webview", false, QUrl::fromLocalFile(QStringLiteral("/app/history.html"))},
        {"/app/x.html", "123456789", false, QUrl::fromLocalFile(QStringLiteral("/app/x.html"))},
        {"/app/y.html", "202", true, QUrl::fromLocalFile(QStringLiteral("/app/y.html"))},
    };
    for (const auto& c : cases) {
        page.widget.LoadUrl(QString::fromUtf8(c.url), QString::fromLatin1(c.frame), c.localFile);
        ASSERT_FALSE(page.view->loads.isEmpty());
        EXPECT_EQ(page.view->loads.last(), c.loaded) << c.url;
        EXPECT_EQ(page.view->loadNames.last(), QString::fromLatin1(c.frame));
    }
}

TEST(WebWidget, WithoutViewEverythingAnswersNothing)
{
    VORQWebCefWidget empty(QWeakPointer<ICefWebViewDelegate>(), true, nullptr, PluginPage, nullptr);
    empty.LoadUrl(QStringLiteral("http://shop.example.test/"), QStringLiteral("101"), false);
    EXPECT_FALSE(empty.ExecuteJavaScript(QStringLiteral("1")));
    EXPECT_EQ(empty.GetUrl(), QUrl());
    EXPECT_EQ(empty.GetPageSource(), QString());
    EXPECT_EQ(empty.GetCefWebView(), nullptr);
    EXPECT_TRUE(empty.IsLoading());

    PageUnderTest page(PanelPage);
    EXPECT_FALSE(page.widget.ExecuteJavaScript(QString()));
    EXPECT_TRUE(page.view->scripts.isEmpty());
    // Only a widget made for attaching takes a view, and only one.
    RecordingPage other;
    page.widget.AttachWebView(&other);
    EXPECT_EQ(page.widget.GetCefWebView(), page.view);
}

TEST(WebWidget, CallbacksReplaceAndClear)
{
    PageUnderTest page(PanelPage);
    QStringList first, second;
    page.widget.SetTitleChangedCallback([&first](const QString& title) { first.append(title); });
    page.widget.SetTitleChangedCallback([&second](const QString& title) { second.append(title); });
    emit page.view->SigTitleChanged(QStringLiteral("one"));
    page.widget.SetTitleChangedCallback({});
    emit page.view->SigTitleChanged(QStringLiteral("two"));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QStringList{QStringLiteral("one")});
}

TEST(WebWidget, OneErrorPageUntilTheNextLoadStarts)
{
    PageUnderTest page(PanelPage);
    emit page.view->SigLoadError(CefLoadErrorOther, QStringLiteral("first"), QStringLiteral("http://a.test/"));
    WebErrorPageWidget* errorPage = page.widget.GetErrorPage();
    ASSERT_NE(errorPage, nullptr);
    EXPECT_TRUE(errorPage->isVisible());
    EXPECT_FALSE(page.view->isVisible());
    emit page.view->SigLoadError(CefLoadErrorInternetDisconnected, QStringLiteral("second"),
                                 QStringLiteral("http://b.test/"));
    EXPECT_EQ(page.widget.GetErrorPage(), errorPage);
    EXPECT_EQ(page.widget.findChildren<WebErrorPageWidget*>().size(), 1);
    EXPECT_EQ(errorPage->findChild<QLabel*>(QStringLiteral("webErrorTips"))->text(), QStringLiteral("second"));

    // Its refresh reloads the page.
    emit errorPage->SigRefresh();
    EXPECT_EQ(page.view->reloads, 1);
    emit page.view->SigLoadStarted();
    EXPECT_FALSE(errorPage->isVisible());
    EXPECT_TRUE(page.view->isVisible());
}

TEST(WebWidget, RendererDeathsReloadOnceASecondAfterTheLast)
{
    PageUnderTest page(PanelPage);
    page.widget.LoadUrl(QStringLiteral("http://a.test/"), QStringLiteral("101"), false);
    emit page.view->SigRenderProcessTerminated(QStringLiteral("http://a.test/"), 2, QStringLiteral("TS_PROCESS_CRASHED"));
    testsupport::pumpFor(500);
    EXPECT_EQ(page.view->reloads, 0);
    emit page.view->SigRenderProcessTerminated(QStringLiteral("http://a.test/"), 1,
                                               QStringLiteral("TS_PROCESS_WAS_KILLED"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.widget.IsCrashReloadPending(); }));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.view->reloads > 0; }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceSecond.elapsed(), 900);
    testsupport::pumpFor(300);
    EXPECT_EQ(page.view->reloads, 1);
}

TEST(WebWidget, AReloadCancelsThePendingCrashReload)
{
    PageUnderTest page(PanelPage);
    emit page.view->SigRenderProcessTerminated(QString(), 2, QStringLiteral("TS_PROCESS_CRASHED"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.widget.IsCrashReloadPending(); }));
    page.widget.Reload();
    EXPECT_FALSE(page.widget.IsCrashReloadPending());
    testsupport::pumpFor(1300);
    EXPECT_EQ(page.view->reloads, 1);
}

TEST(WebWidget, ARendererThatKeepsDyingGetsTheErrorPage)
{
    PageUnderTest page(PanelPage);
    for (int death = 1; death <= VORQWebCefWidget::MaxCrashReloads; ++death) {
        emit page.view->SigRenderProcessTerminated(QString(), 2, QStringLiteral("TS_PROCESS_CRASHED"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return page.view->reloads == death; })) << death;
    }
    emit page.view->SigRenderProcessTerminated(QStringLiteral("http://a.test/"), 2,
                                               QStringLiteral("TS_PROCESS_CRASHED"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.widget.GetErrorPage() != nullptr; }));
    EXPECT_TRUE(page.widget.GetErrorPage()->isVisible());
    EXPECT_FALSE(page.widget.IsCrashReloadPending());
    testsupport::pumpFor(1300);
    EXPECT_EQ(page.view->reloads, VORQWebCefWidget::MaxCrashReloads);
    // The user's refresh starts a new run.
    emit page.widget.GetErrorPage()->SigRefresh();
    EXPECT_EQ(page.view->reloads, VORQWebCefWidget::MaxCrashReloads + 1);
    emit page.view->SigRenderProcessTerminated(QString(), 2, QStringLiteral("TS_PROCESS_CRASHED"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return page.widget.IsCrashReloadPending(); }));
}

TEST(WebWidget, PluginPagesRefreshThroughTheToolsHandler)
{
    browsertest::RecordingTools tools;
    ToolsRequestInfoHandler handler(&tools);
    PageUnderTest plugin(PluginPage, &handler);
    plugin.widget.LoadUrl(QStringLiteral("http://a.test/"), QStringLiteral("3021"), false);
    plugin.widget.Reload();
    ASSERT_EQ(tools.refreshes.size(), 1);
    EXPECT_EQ(tools.refreshes[0].pluginId, QStringLiteral("3021"));
    EXPECT_FALSE(tools.refreshes[0].renew);
    EXPECT_EQ(tools.refreshes[0].index, -1);
    EXPECT_EQ(plugin.view->reloads, 0);
    // F5 reloads through the view even here.
    plugin.delegate->HandleShortcut(plugin.view, vkF5, 0);
    EXPECT_EQ(plugin.view->reloads, 1);

    PageUnderTest toolsTab(PluginPage, &handler);
    toolsTab.widget.LoadUrl(QStringLiteral("http://a.test/"), QStringLiteral("default_tools_widget"), false);
    toolsTab.widget.Reload();
    EXPECT_EQ(toolsTab.view->reloads, 1);
    EXPECT_EQ(tools.refreshes.size(), 1);
}

TEST(WebWidget, PageDialogsCompleteAtOnce)
{
    PageUnderTest page(PanelPage);
    emit page.view->SigJsDialogAlert(QStringLiteral("a"));
    emit page.view->SigJsDialogConfirm(QStringLiteral("c"));
    emit page.view->SigJsDialogPrompt(QStringLiteral("p"), QStringLiteral("default"));
    emit page.view->SigJsDialogUnload(QStringLiteral("u"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.view->dialogAnswers.size() == 4; }));
    for (const auto& answer : page.view->dialogAnswers) {
        EXPECT_TRUE(answer.first);
        EXPECT_EQ(answer.second, QString());
    }
}

TEST(WebWidget, ShortcutsFromTheEngineByKind)
{
    PageUnderTest chat(ChatPage);
    PageUnderTest plugin(PluginPage);
    int chatCloses = 0, pluginCloses = 0;
    chat.widget.SetTryClosePageCallback([&chatCloses] { return ++chatCloses > 0; });
    plugin.widget.SetTryClosePageCallback([&pluginCloses] { return ++pluginCloses > 0; });
    EXPECT_TRUE(chat.delegate->IsShortcut(vkW, nativeCtrl));
    EXPECT_FALSE(chat.delegate->IsShortcut(vkW, 0));

    chat.delegate->HandleShortcut(chat.view, vkW, nativeCtrl);
    plugin.delegate->HandleShortcut(plugin.view, vkW, nativeCtrl);
    EXPECT_EQ(chatCloses, 0);
    EXPECT_EQ(pluginCloses, 1);
    // A key reaches the widget holding the view only.
    plugin.delegate->HandleShortcut(plugin.view, vkA, nativeCtrl);
    EXPECT_EQ(plugin.view->selectAlls, 1);
    EXPECT_EQ(chat.view->selectAlls, 0);
    plugin.delegate->HandleShortcut(plugin.view, vkF5, nativeCtrl);
    EXPECT_EQ(plugin.view->reloadsIgnoringCache, 1);
}

TEST(WebWidget, ADestroyedWidgetLeavesTheShortcutRegistry)
{
    const int before = BrowserShortcuts::Count();
    auto page = std::make_unique<PageUnderTest>(PanelPage);
    EXPECT_EQ(BrowserShortcuts::Count(), before + 1);
    page.reset();
    EXPECT_EQ(BrowserShortcuts::Count(), before);
    EXPECT_FALSE(BrowserShortcuts::IsShortcut(vkW, nativeCtrl) && before == 0);
}

TEST(WebViewDelegate, StandAlonePagesGetTheDefaultSizeAndNoPopups)
{
    WebViewDelegate delegate;
    EXPECT_EQ(delegate.GetDefaultSize(), DpiTool::scaleDefault(QSize(1360, 620)));
    QPointer<RecordingPage> popup(new RecordingPage);
    RecordingPage opener;
    delegate.AttachPopupWindow(&opener, popup, QStringLiteral("http://a.test/"), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST(WebContainer, ForwardsNothingBeforeItsPage)
{
    BrowserMainNotify notify;
    QSharedPointer<WebViewDelegate> delegate(new WebViewDelegate);
    WebContainer container(delegate, nullptr, PanelPage, nullptr, &notify);
    EXPECT_EQ(container.GetOpenUrl(), QString());
    EXPECT_FALSE(container.GetIsLoading());
    EXPECT_FALSE(container.ShowDevTools());
    EXPECT_FALSE(container.TryToClose(true));
    EXPECT_EQ(container.GetWebKernal(), nullptr);

    TabDataPtr web(new TabData);
    web->SetTabType(TabData::TabTypeWeb);
    container.SetTabData(web);
    TabDataPtr other(new TabData);
    other->SetTabType(TabData::TabTypeWeb);
    other->SetUrl(QStringLiteral("http://a.test/"));
    container.Reload(other);
    EXPECT_EQ(container.GetWebKernal(), nullptr);
    EXPECT_NE(container.GetTabData()->GetUrl(), QStringLiteral("http://a.test/"));
}

TEST(WebContainer, PageEventsReachTheNotifierWithTheTab)
{
    BrowserMainNotify notify;
    QSharedPointer<WebViewDelegate> delegate(new WebViewDelegate);
    WebContainer container(delegate, nullptr, PanelPage, nullptr, &notify);
    TabDataPtr tab(new TabData);
    container.SetTabData(tab);
    auto* view = new RecordingPage;
    container.AttachWebView(view);
    ASSERT_NE(container.GetWebKernal(), nullptr);
    EXPECT_TRUE(container.TryToClose(false));
    EXPECT_EQ(view->closes, 1);

    QStringList events;
    QObject::connect(&notify, &BrowserMainNotify::SigLoadFinished, [&](TabDataPtr data) {
        events.append(data == tab ? QStringLiteral("finished") : QStringLiteral("other"));
    });
    QObject::connect(&notify, &BrowserMainNotify::SigWebStatusChanged, [&](TabDataPtr data, bool loading, bool back, bool) {
        events.append(QStringLiteral("status %1 %2 %3").arg(data == tab).arg(loading).arg(back));
    });
    QObject::connect(&notify, &BrowserMainNotify::SigRemoveTab,
                     [&](TabDataPtr data) { events.append(data == tab ? QStringLiteral("remove") : QString()); });
    emit view->SigStateChanged(true, false);
    events.clear();
    emit view->SigLoadFinished(true);
    // The container's report comes before the widget's own, with the state it had.
    EXPECT_EQ(events, (QStringList{QStringLiteral("finished"), QStringLiteral("status 1 1 1"),
                                   QStringLiteral("status 1 0 1")}));
    events.clear();
    emit view->SigLoadFinished(false);
    EXPECT_EQ(events, (QStringList{QStringLiteral("finished"), QStringLiteral("status 1 0 1")}));
    events.clear();
    emit view->SigWindowCloseRequested();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return events.contains(QStringLiteral("remove")); }));
}
