/*
 * Stands in for a real browser window in tests of code that finds its window through the
 * VORQBrowser registry. OpenUrl and LoadPluginUrl append their arguments to two separate lists and
 * report success, so a test can tell a newly opened tab from a reload of an existing one. The
 * other overrides do nothing or answer as a window would that finds no tab.
 */
#pragma once

#include "vorq_browser/IBrowserWidget.h"

#include <QList>
#include <QStringList>

namespace browsertest {

// A browser window without tabs that keeps the opens and plug-in loads it is asked for.
class RecordingWindow : public vorq::IBrowserWidget
{
public:
    struct Open
    {
        QString url;
        int index;
        QString pluginId;
        BrowserType type;
        // Kept only to compare addresses; the record neither owns the handler nor calls it.
        vorq::ToolsRequestInfoHandler* handler;
        bool reopen;
    };

    // Has no parent, so whoever creates the window also destroys it. Where its address was put in
    // the registry, it must be taken out before that.
    RecordingWindow()
        : IBrowserWidget(nullptr, Qt::WindowFlags())
    {
    }

    QList<Open> opens;
    QList<QPair<QString, QString>> pluginLoads;

    vorq::BrowserResult OpenUrl(const QString& url, bool, int index, const QString& pluginId, BrowserType type,
                                vorq::ToolsRequestInfoHandler* handler, bool reopen) override
    {
        // The unnamed bool argument is not recorded, so a test cannot check it here.
        opens.append({url, index, pluginId, type, handler, reopen});
        // The answer is the number of opens so far, as text: the first open gives "1", the second
        // "2".
        return vorq::BrowserResult::Success(QString::number(opens.size()));
    }
    // Records the load even when no open came before it for that plug-in, so the order of calls is
    // left for the test to check.
    vorq::BrowserResult LoadPluginUrl(const QString& pluginId, const QString& url) override
    {
        pluginLoads.append({pluginId, url});
        return vorq::BrowserResult::Success();
    }

    // From here on nothing is recorded. Look-ups answer null, -1, false or empty, and calls that
    // return a BrowserResult fail through none(), so code under test sees a miss and not a made-up
    // tab.
    void AddNewTab() override {}
    bool AddPopupTab(ICefWebView*, const QString&, bool, int) override { return false; }
    int IndexOfWidget(ICefWebView*) override { return -1; }
    int IndexOfContainer(vorq::TabContainer*) override { return -1; }
    vorq::TabContainer* GetWebContainer(const QString&) override { return nullptr; }
    QRect GetContentRect() override { return {}; }
    void SetHomePage(const QString&, const QString&) override {}
    void HideTopBar() override {}
    void HideNewTabButton() override {}
    void ClearTabButtonFlag() override {}
    void CloseAllTabsQuietly() override {}
    vorq::BrowserResult NewBlankTab() override { return none(); }
    vorq::BrowserResult GoBack(const QString&) override { return none(); }
    vorq::BrowserResult LoadUrl(const QString&, const QString&) override { return none(); }
    vorq::BrowserResult CloseTab(const QString&) override { return none(); }
    vorq::BrowserResult CloseTabByUrl(const QString&) override { return none(); }
    vorq::BrowserResult CloseTabByTitle(const QString&) override { return none(); }
    vorq::BrowserResult CloseAllTabs() override { return none(); }
    vorq::BrowserResult GetAllTabTitles() override { return none(); }
    vorq::BrowserResult GetAllTabUrls() override { return none(); }
    vorq::BrowserResult GetCurrentTabId() override { return none(); }
    vorq::BrowserResult GetTabCount() override { return none(); }
    vorq::BrowserResult GetTabIdByIndex(int) override { return none(); }
    vorq::BrowserResult GetTabIdByTitle(const QString&) override { return none(); }
    vorq::BrowserResult GetTabIdsByTitle(const QString&) override { return none(); }
    vorq::BrowserResult GetTabIdByUrl(const QString&) override { return none(); }
    vorq::BrowserResult GetTabIdsByUrl(const QString&) override { return none(); }
    vorq::BrowserResult GetAllTabIds() override { return none(); }
    vorq::BrowserResult GetTabUrl(const QString&) override { return none(); }
    vorq::BrowserResult GetPageText(const QString&) override { return none(); }
    vorq::BrowserResult GetPageSource(const QString&) override { return none(); }
    void TerminateProcess() override {}
    void SavePluginOpenInfo() override {}
    void ReOpenPlugin(const QString&) override {}
    bool ActivatePluginTab(BrowserType, const QString&) override { return false; }
    bool IsPluginTabActive(BrowserType, const QString&) override { return false; }
    bool HasPluginTab(BrowserType, const QString&) override { return false; }
    QString GetCurrentDevToolsId() override { return {}; }
    QString GetDevToolsId(const QString&) override { return {}; }

private:
    // A failed result with code 201 and no message, kept in one place so that the overrides above
    // fail alike.
    static vorq::BrowserResult none() { return vorq::BrowserResult::Error(201); }
};

} // namespace browsertest
