// The plug-in list tab of a real plug-in browser kept in line with the list page's
// configuration: opened by its host, kept, replaced when the configuration changes, and
// forgotten once the agent closed it or the browser went.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/PluginListWebConfig.h"

#include <gtest/gtest.h>

#include <memory>

using vorq::PluginListWebConfig;

namespace {

class PluginListPageTest : public uitest::WorkbenchTest
{
protected:
    // The stand-in's page on the loopback address, the one plain-http address accepted.
    static QString listUrl()
    {
        return QStringLiteral("http://127.0.0.1:%1/web/plain.html").arg(uiharness::standIn().httpPort());
    }

    static void configure(bool on)
    {
        PluginListWebConfig::onLoaded(
            1, QStringLiteral(R"({"pluginListUrl": "%1", "pluginListSwitch": %2, "grayScale": 100})")
                   .arg(listUrl(), on ? "true" : "false"));
    }

    static const PluginListWebConfig::Page* entryOf(vorq::IBrowserWidget* browser)
    {
        const auto& pages = PluginListWebConfig::instance().pages;
        const auto at = pages.find(browser);
        return at == pages.end() ? nullptr : &at->second;
    }
};

TEST_F(PluginListPageTest, TheListTabIsKeptReplacedAndForgotten)
{
    vorq::IBrowserWidget* browser = window->pluginBrowser();
    vorq::ToolsClickProcess tools(window->window(), QStringLiteral("plugin_browser"));
    const QString listId = QString::fromLatin1(PluginListWebConfig::kListPluginId);
    const QString native = QString::fromLatin1(PluginListWebConfig::kNativePage);

    configure(true);
    const QString page = PluginListWebConfig::pageUrl();
    ASSERT_EQ(page, listUrl() + "?pin=" + VORQCore::shareInstance()->currentUser().pin);
    // No list tab yet: apply leaves opening it to the host.
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    EXPECT_TRUE(browser->GetTabIdsByUrl(listUrl()).GetStringList().isEmpty());
    const QString opened = browser->OpenUrl(page, true, -1, listId, PluginPage, tools.getToolsHandler(), false)
                               .GetString();
    ASSERT_FALSE(opened.isEmpty());
    PluginListWebConfig::setPage(browser, opened, page);

    // Unchanged: the tab stays.
    const int tabs = browser->GetTabCount().GetInt();
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    EXPECT_EQ(browser->GetTabCount().GetInt(), tabs);
    ASSERT_NE(entryOf(browser), nullptr);
    EXPECT_EQ(entryOf(browser)->tabId, opened);

    // Switched off: the native page replaces the web list page.
    configure(false);
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    ASSERT_NE(entryOf(browser), nullptr);
    const QString nativeTab = entryOf(browser)->tabId;
    EXPECT_NE(nativeTab, opened);
    EXPECT_EQ(entryOf(browser)->url, native);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser->GetAllTabIds().GetStringList().contains(opened); },
                                       20000));
    EXPECT_TRUE(browser->GetTabUrl(nativeTab).GetSuccess());

    // On again: the web list page comes back in a new tab.
    configure(true);
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    ASSERT_NE(entryOf(browser), nullptr);
    const QString webTab = entryOf(browser)->tabId;
    EXPECT_NE(webTab, nativeTab);
    EXPECT_EQ(entryOf(browser)->url, page);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return browser->GetTabIdsByUrl(listUrl()).GetStringList() == QStringList{webTab}; }, 20000));

    // The agent closes it: the entry is forgotten and nothing else is opened.
    browser->CloseTab(webTab);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser->GetAllTabIds().GetStringList().contains(webTab); },
                                       20000));
    const QStringList left = browser->GetAllTabIds().GetStringList();
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    EXPECT_EQ(entryOf(browser), nullptr);
    EXPECT_EQ(browser->GetAllTabIds().GetStringList(), left);

    // The browser brought its home page back in a tab nobody recorded; switched off while
    // it shows, the native page takes its place.
    QStringList shown;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        shown = browser->GetTabIdsByUrl(listUrl()).GetStringList();
        return !shown.isEmpty();
    }, 20000));
    configure(false);
    PluginListWebConfig::apply(PluginPage, browser, &tools);
    ASSERT_NE(entryOf(browser), nullptr);
    EXPECT_EQ(entryOf(browser)->url, native);
    EXPECT_TRUE(browser->GetTabUrl(entryOf(browser)->tabId).GetSuccess());
    for (const QString& tab : shown)
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !browser->GetAllTabIds().GetStringList().contains(tab); },
                                           20000));

    // A browser that goes takes its entry with it.
    std::unique_ptr<vorq::IBrowserWidget> other(
        vorq::VORQBrowser::Instance()->CreateBrowserWidget(nullptr, PluginPage, tools.getToolsHandler()));
    ASSERT_NE(other, nullptr);
    PluginListWebConfig::setPage(other.get(), QStringLiteral("tab-1"), page);
    ASSERT_NE(entryOf(other.get()), nullptr);
    vorq::IBrowserWidget* gone = other.get();
    other.reset();
    EXPECT_EQ(entryOf(gone), nullptr);
}

} // namespace
