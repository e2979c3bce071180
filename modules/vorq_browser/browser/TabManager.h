#pragma once

#include "vorq_browser_export.h"
#include "vorq_ui_base/TabContainer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWeakPointer>

class ICefWebView;
class QStackedWidget;
class QWidget;

namespace vorq {

class BrowserMainNotify;
class BrowserTabBar;
class ToolsRequestInfoHandler;
class WebViewDelegate;

// The containers of one window's tabs, in creation order, each with the kind of page
// it was made for; owned.
class VORQ_BROWSER_EXPORT TabContainerManager : public QObject
{
    Q_OBJECT
public:
    // Routes of removed containers kept for reopening.
    static constexpr int MaxClosedRoutes = 10;

    ~TabContainerManager() override;

    // The data's container; a new web container when it has none, which opens the
    // data's address for web and plug-in tabs.
    TabContainer* CreateContainer(QWidget* parent, TabDataPtr data, int tabType, ToolsRequestInfoHandler* handler,
                                  BrowserMainNotify* notifier);
    void AdoptContainer(TabContainer* container, int tabType);
    void RemoveContainer(TabDataPtr data);
    TabContainer* FindContainer(TabDataPtr data) const;
    TabContainer* FindContainer(const QString& id) const;
    TabContainer* FindContainerByWebView(ICefWebView* view) const;
    TabContainer* ContainerAt(int index) const;
    // -1 for a container it does not hold.
    int TabTypeOf(TabContainer* container) const;
    bool HasContainer(TabDataPtr data) const { return FindContainer(data) != nullptr; }
    // True without a container.
    bool CanCloseTab(TabDataPtr data) const;
    void AddClosedRoute(TabContainer* container);
    QString TakeLastClosedRoute();
    QStringList GetClosedRoutes() const { return m_closedRoutes; }
    void SetWebViewDelegate(QWeakPointer<WebViewDelegate> delegate) { m_webViewDelegate = delegate; }

    int GetCount() const { return m_containers.size(); }
    QString GetIdAt(int index) const;
    QStringList GetAllIds() const;
    QStringList GetAllPluginIds() const;
    // The non-empty open addresses.
    QStringList GetAllUrls() const;
    // Case-sensitive "contains", in container order; an empty text matches all.
    QStringList FindIdsByTitle(const QString& text, bool firstOnly) const;
    QStringList FindIdsByUrl(const QString& text, bool firstOnly) const;

private:
    struct Entry
    {
        TabContainer* container;
        int tabType;
    };
    QList<Entry> m_containers;
    QStringList m_closedRoutes;
    QWeakPointer<WebViewDelegate> m_webViewDelegate;
};

// Keeps a window's tab strip, page stack and containers in step.
class VORQ_BROWSER_EXPORT TabManager : public QObject, public ITabManager
{
    Q_OBJECT
public:
    explicit TabManager(QObject* parent = nullptr);
    ~TabManager() override;

    // Set by the window before any tab exists.
    void SetWindow(BrowserMainNotify* notifier, BrowserTabBar* tabBar, QStackedWidget* pageStack);
    void SetWebViewDelegate(QWeakPointer<WebViewDelegate> delegate);

    // A negative index appends. Plug-in tabs of windows other than the tools window are
    // registered with the factory by their plug-in code.
    TabContainer* AddTab(TabDataPtr data, int tabType, ToolsRequestInfoHandler* handler, TabContainer* container,
                         bool select, int index);
    // Without force a container that is not closeable stays. A page that closes itself
    // reports its end later; otherwise the removal is asked for at once.
    void CloseTab(TabDataPtr data, bool force);
    void CloseTabAt(int index, bool force);
    void RemoveTab(TabDataPtr data);
    void ShowTabAt(int index);
    void ShowTab(TabDataPtr data);
    void ShowLastPage();

    TabContainer* FindContainer(const QString& id) const { return m_containers.FindContainer(id); }
    TabContainer* FindContainer(TabDataPtr data) const { return m_containers.FindContainer(data); }
    int GetTabCount() const { return m_containers.GetCount(); }
    QString GetIdAt(int index) const { return m_containers.GetIdAt(index); }
    QStringList GetAllIds() const { return m_containers.GetAllIds(); }
    QStringList GetAllPluginIds() const { return m_containers.GetAllPluginIds(); }
    QStringList GetAllUrls() const { return m_containers.GetAllUrls(); }
    QString FindIdByTitle(const QString& text) const { return m_containers.FindIdsByTitle(text, true).value(0); }
    QStringList FindIdsByTitle(const QString& text) const { return m_containers.FindIdsByTitle(text, false); }
    QString FindIdByUrl(const QString& text) const { return m_containers.FindIdsByUrl(text, true).value(0); }
    QStringList FindIdsByUrl(const QString& text) const { return m_containers.FindIdsByUrl(text, false); }
    int IndexOfWebView(ICefWebView* view) const;
    int IndexOfTabContainer(TabContainer* container) const;
    void HideNewTabButton();
    void SetTabButtonFlag(bool flag) { m_tabButtonFlag = flag; }
    const TabContainerManager& Containers() const { return m_containers; }

    TabContainer* GetContainerByTabId(const QString& tabId) override { return FindContainer(tabId); }
    TabContainer* GetContainerByTabData(TabDataPtr data) override { return data ? FindContainer(data) : nullptr; }
    bool IsClosingAll() override { return false; }
    void CloseAll() override {}

private:
    QPointer<BrowserMainNotify> m_notifier;
    QPointer<BrowserTabBar> m_tabBar;
    QPointer<QStackedWidget> m_pageStack;
    TabContainerManager m_containers;
    bool m_tabButtonFlag = true;
};

} // namespace vorq
