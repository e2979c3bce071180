#pragma once

#include <QSet>

#include "TabManager.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser_export.h"

#include <QSharedPointer>

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace vorq {

class BrowserMainNotify;
class BrowserTabBar;
class PushButton;
class WebViewDelegate;

// The tabbed browser window: a row of tabs over a stack of pages, each tab a web page,
// a popup's view or the tools panel. It decides when tabs open, are reused and close;
// its tab manager keeps strip, stack and containers in step.
class VORQ_BROWSER_EXPORT BrowserWidget : public IBrowserWidget
{
    Q_OBJECT
public:
    BrowserWidget(QWidget* parent, BrowserType type, ToolsRequestInfoHandler* handler);
    ~BrowserWidget() override;

    void AddNewTab() override;
    bool AddPopupTab(ICefWebView* view, const QString& url, bool select, int index) override;
    int IndexOfWidget(ICefWebView* view) override;
    int IndexOfContainer(TabContainer* container) override;
    TabContainer* GetWebContainer(const QString& tabId) override;
    QRect GetContentRect() override;
    void SetHomePage(const QString& url, const QString& pluginId) override;
    void HideTopBar() override;
    void HideNewTabButton() override;
    void ClearTabButtonFlag() override;
    void CloseAllTabsQuietly() override;

    BrowserResult NewBlankTab() override;
    BrowserResult OpenUrl(const QString& url, bool select, int index, const QString& pluginId, BrowserType type,
                          ToolsRequestInfoHandler* handler, bool reopen) override;
    BrowserResult GoBack(const QString& tabId) override;
    BrowserResult LoadUrl(const QString& tabId, const QString& url) override;
    BrowserResult LoadPluginUrl(const QString& pluginId, const QString& url) override;
    BrowserResult CloseTab(const QString& tabId) override;
    BrowserResult CloseTabByUrl(const QString& url) override;
    BrowserResult CloseTabByTitle(const QString& title) override;
    BrowserResult CloseAllTabs() override;
    BrowserResult GetAllTabTitles() override;
    BrowserResult GetAllTabUrls() override;
    // 201 without a tab.
    BrowserResult GetCurrentTabId() override;
    BrowserResult GetTabCount() override;
    BrowserResult GetTabIdByIndex(int index) override;
    BrowserResult GetTabIdByTitle(const QString& title) override;
    BrowserResult GetTabIdsByTitle(const QString& title) override;
    BrowserResult GetTabIdByUrl(const QString& url) override;
    BrowserResult GetTabIdsByUrl(const QString& url) override;
    BrowserResult GetAllTabIds() override;
    BrowserResult GetTabUrl(const QString& tabId) override;
    BrowserResult GetPageText(const QString& tabId) override;
    // Without carriage returns, line feeds and tabs.
    BrowserResult GetPageSource(const QString& tabId) override;
    void TerminateProcess() override;
    // {"PluginOpenInfo":[…]} of the tabs but the home and history ones, in strip order.
    void SavePluginOpenInfo() override;
    void ReOpenPlugin(const QString& pluginId) override;
    bool ActivatePluginTab(BrowserType type, const QString& pluginId) override;
    bool IsPluginTabActive(BrowserType type, const QString& pluginId) override;
    bool HasPluginTab(BrowserType type, const QString& pluginId) override;
    QString GetCurrentDevToolsId() override;
    QString GetDevToolsId(const QString& tabId) override;

    BrowserTabBar* TabBar() const { return m_tabBar; }
    const TabManager& Tabs() const { return m_tabManager; }
    // The JSON text SavePluginOpenInfo stores.
    QString PluginOpenInfo() const;

signals:
    void SigCloseFinished();

protected slots:
    void SlotAddNewTab();
    void SlotTabCurrentChanged(int index);
    void SlotWebStatusChanged(vorq::TabDataPtr data, bool isLoading, bool canGoBack, bool canGoForward);
    void SlotWebAddressChanged(vorq::TabDataPtr data, const QUrl& url);
    void SlotWebTitleChanged(vorq::TabDataPtr tabData, const QString& strTitle);
    void SlotWebIconChanged(vorq::TabDataPtr tabData, const QString& strIconPath);
    void SlotLoadStart(vorq::TabDataPtr tabData);
    void SlotLoadFinished(vorq::TabDataPtr tabData);
    void SlotFullscreenChanged(bool fullscreen);
    void SlotRemoveTab(vorq::TabDataPtr data);
    void SlotTryCloseTab(vorq::TabDataPtr data);
    void SlotTabCloseRequested(int index);
    void SlotTabbarCloseOther(int index);
    void SlotTabbarCloseLeft(int index);
    void SlotTabbarCloseRight(int index);
    void SlotActionReload();
    void SlotActionBack();
    void SlotActionForward();
    void SlotActionStop();
    void SlotLoadUrl(const QString& strUrl);

protected:
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void Wire();
    void Activate(int index);
    TabContainer* CurrentContainer() const;
    TabContainer* ContainerOfTab(const QString& tabId) const;
    // The strip index of the first tab with the plug-in id, or -1.
    int IndexOfPlugin(const QString& pluginId) const;
    void ShowRefreshFor(const QString& url);
    ICefWebView* ViewOf(TabContainer* container) const;
    // Empty for a blank page.
    QString DevToolsIdOf(TabContainer* container) const;

    BrowserMainNotify* m_notifier = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    BaseWidget* m_topBar = nullptr;
    BrowserTabBar* m_tabBar = nullptr;
    PushButton* m_refreshButton = nullptr;
    QStackedWidget* m_pageStack = nullptr;
    bool m_fullscreen = false;
    QPoint m_savedPosition;
    QSize m_savedSize;
    QString m_homeUrl;
    QString m_homePluginId;
    TabManager m_tabManager;
    // Ids of the tabs still under the name they were opened with (the assistant's), which
    // follows the language until their page names them.
    QSet<QString> m_tabsUnderOpeningName;
    QSharedPointer<WebViewDelegate> m_viewDelegate;
    BrowserType m_type;
    ToolsRequestInfoHandler* m_toolsHandler;
};

} // namespace vorq
