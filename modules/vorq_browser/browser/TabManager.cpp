/*
 * Keeps three views of the open tabs in step: the tab strip, the stack of pages and the list of
 * containers that own the page contents. They are linked through the tab data, not by position, so
 * a strip index is first turned into tab data and then into a container. Closing takes two steps:
 * CloseTab asks the container to close and may signal the removal, and RemoveTab then takes the
 * tab out of all three. The window's parts have to be set before tabs can be added.
 */
#include "TabManager.h"

#include "BrowserMainNotify.h"
#include "WebContainer.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui_base/BrowserTabBar.h"

#include <QStackedWidget>

namespace vorq {

namespace {

const char toolsPluginCode[] = "default_tools_widget";

} // namespace

// The manager owns its containers. The list is emptied before the first delete, so a lookup made
// while a container is being destroyed finds nothing instead of a dangling pointer.
TabContainerManager::~TabContainerManager()
{
    const QList<Entry> entries = m_containers;
    m_containers.clear();
    for (const Entry& entry : entries)
        delete entry.container;
}

// Returns the container already held for equal tab data instead of making a second one. Without
// tab data a container is still made, but it loads nothing.
TabContainer* TabContainerManager::CreateContainer(QWidget* parent, TabDataPtr data, int tabType,
                                                   ToolsRequestInfoHandler* handler, BrowserMainNotify* notifier)
{
    if (TabContainer* existing = FindContainer(data))
        return existing;
    auto* container = new WebContainer(m_webViewDelegate, parent, BrowserType(tabType), handler, notifier);
    container->SetTabData(data);
    // Listed before the URL is opened, so that lookups made during loading already find the
    // container.
    m_containers.append({container, tabType});
    if (data && (data->IsWeb() || data->IsPlugin()))
        container->OpenUrl(data->GetUrl());
    return container;
}

// Takes ownership of a container built elsewhere. It should carry its tab data, because the
// lookups by data or id, and RemoveContainer with them, pass over one without.
void TabContainerManager::AdoptContainer(TabContainer* container, int tabType)
{
    if (container)
        m_containers.append({container, tabType});
}

void TabContainerManager::RemoveContainer(TabDataPtr data)
{
    for (int i = 0; i < m_containers.size(); ++i) {
        TabContainer* container = m_containers[i].container;
        if (container->GetTabData() && container->GetTabData()->IsEqual(data)) {
            // The route is read from the container, so it must be recorded before the delete.
            AddClosedRoute(container);
            m_containers.removeAt(i);
            delete container;
            return;
        }
    }
}

TabContainer* TabContainerManager::FindContainer(TabDataPtr data) const
{
    if (!data)
        return nullptr;
    for (const Entry& entry : m_containers) {
        if (entry.container->GetTabData() && entry.container->GetTabData()->IsEqual(data))
            return entry.container;
    }
    return nullptr;
}

TabContainer* TabContainerManager::FindContainer(const QString& id) const
{
    for (const Entry& entry : m_containers) {
        if (entry.container->GetTabData() && entry.container->GetTabData()->IsEqual(id))
            return entry.container;
    }
    return nullptr;
}

TabContainer* TabContainerManager::FindContainerByWebView(ICefWebView* view) const
{
    // Needed because a web widget that has no view yet would otherwise match a null view.
    if (!view)
        return nullptr;
    for (const Entry& entry : m_containers) {
        ICefWebWidget* widget = entry.container->GetWebKernal();
        if (widget && widget->GetCefWebView() == view)
            return entry.container;
    }
    return nullptr;
}

// The index follows the order in which containers were added, not the strip. With A and B open and
// C inserted at 0, the strip reads C, A, B while index 0 here is still A.
TabContainer* TabContainerManager::ContainerAt(int index) const
{
    return index >= 0 && index < m_containers.size() ? m_containers[index].container : nullptr;
}

int TabContainerManager::TabTypeOf(TabContainer* container) const
{
    for (const Entry& entry : m_containers) {
        if (entry.container == container)
            return entry.tabType;
    }
    // Stands for a container that is not in the list.
    return -1;
}

// Tab data without a container counts as closeable; CloseTab then finds nothing to close and
// stops.
bool TabContainerManager::CanCloseTab(TabDataPtr data) const
{
    TabContainer* container = FindContainer(data);
    return !container || container->IsCloseable();
}

void TabContainerManager::AddClosedRoute(TabContainer* container)
{
    const QString route = container ? container->GetOpenRouter() : QString();
    if (route.isEmpty())
        return;
    // At the limit the oldest route makes way for the new one. Containers with an empty route are
    // not recorded, and repeated routes are kept.
    if (m_closedRoutes.size() >= MaxClosedRoutes)
        m_closedRoutes.removeFirst();
    m_closedRoutes.append(route);
}

// Hands out the most recently closed route first and removes it, so repeated calls walk back
// through the closed tabs until an empty string says that none is left.
QString TabContainerManager::TakeLastClosedRoute()
{
    return m_closedRoutes.isEmpty() ? QString() : m_closedRoutes.takeLast();
}

QString TabContainerManager::GetIdAt(int index) const
{
    TabContainer* container = ContainerAt(index);
    return container && container->GetTabData() ? container->GetTabData()->GetId() : QString();
}

// A container without tab data contributes an empty string, which keeps positions in line with
// ContainerAt.
QStringList TabContainerManager::GetAllIds() const
{
    QStringList ids;
    for (const Entry& entry : m_containers)
        ids.append(entry.container->GetTabData() ? entry.container->GetTabData()->GetId() : QString());
    return ids;
}

QStringList TabContainerManager::GetAllPluginIds() const
{
    QStringList ids;
    for (const Entry& entry : m_containers)
        ids.append(entry.container->GetTabData() ? entry.container->GetTabData()->GetPluginId() : QString());
    return ids;
}

// Empty URLs are left out, so positions here need not match those of GetAllIds.
QStringList TabContainerManager::GetAllUrls() const
{
    QStringList urls;
    for (const Entry& entry : m_containers) {
        const QString url = entry.container->GetOpenUrl();
        if (!url.isEmpty())
            urls.append(url);
    }
    return urls;
}

// Matches part of the title, with case, in the order the containers were added.
QStringList TabContainerManager::FindIdsByTitle(const QString& text, bool firstOnly) const
{
    QStringList ids;
    for (const Entry& entry : m_containers) {
        const TabDataPtr data = entry.container->GetTabData();
        if (data && data->GetTitle().contains(text)) {
            ids.append(data->GetId());
            if (firstOnly)
                break;
        }
    }
    return ids;
}

// Searches the URL reported by the container, not the one in its tab data; the data is needed just
// for the id.
QStringList TabContainerManager::FindIdsByUrl(const QString& text, bool firstOnly) const
{
    QStringList ids;
    for (const Entry& entry : m_containers) {
        const TabDataPtr data = entry.container->GetTabData();
        if (data && entry.container->GetOpenUrl().contains(text)) {
            ids.append(data->GetId());
            if (firstOnly)
                break;
        }
    }
    return ids;
}

TabManager::TabManager(QObject* parent)
    : QObject(parent)
{
}

TabManager::~TabManager()
{
    // This body runs before the members are destroyed, so a CloseTab reached while they go no
    // longer emits a signal.
    m_notifier = nullptr;
}

void TabManager::SetWindow(BrowserMainNotify* notifier, BrowserTabBar* tabBar, QStackedWidget* pageStack)
{
    m_notifier = notifier;
    m_tabBar = tabBar;
    m_pageStack = pageStack;
}

void TabManager::SetWebViewDelegate(QWeakPointer<WebViewDelegate> delegate)
{
    // CreateContainer passes the delegate to each container it makes, so it should be set before
    // the first tab is added.
    m_containers.SetWebViewDelegate(std::move(delegate));
}

// Adopts the given container or creates one, then enters its page in strip and stack. Returns null
// without tab data or before SetWindow.
TabContainer* TabManager::AddTab(TabDataPtr data, int tabType, ToolsRequestInfoHandler* handler,
                                 TabContainer* container, bool select, int index)
{
    if (!data || !m_tabBar || !m_pageStack)
        return nullptr;
    if (container)
        m_containers.AdoptContainer(container, tabType);
    else
        container = m_containers.CreateContainer(m_pageStack, data, tabType, handler, m_notifier);
    if (!container)
        return nullptr;
    QWidget* widget = container->GetWidget();
    if (!widget)
        return nullptr;
    widget->setCursor(Qt::ArrowCursor);
    widget->setFocusPolicy(Qt::ClickFocus);
    int position = 0;
    // A negative index appends; otherwise strip and stack insert at the same index, which keeps
    // their order alike.
    if (index < 0) {
        position = m_tabBar->addTab(data, container->GetIconPath(), container->GetInitLoading(), m_tabButtonFlag);
        m_pageStack->addWidget(widget);
    } else {
        position = m_tabBar->insertTab(index, data, container->GetIconPath(), container->GetInitLoading(),
                                       m_tabButtonFlag);
        m_pageStack->insertWidget(index, widget);
    }
    // Selected only after the page is in the stack, so that whoever reacts to the change can
    // already show it.
    if (select)
        m_tabBar->setCurrentIndex(position);
    const QString code = data->GetPluginCode();
    if (!code.isEmpty() && tabType != ToolsPage && container->GetWebKernal())
        VORQBrowser::Instance()->SetCefViewMap(code, container->GetWebKernal());
    return container;
}

// Without force, a container that is not closeable stops the close here. With it, that check is
// skipped and the flag is passed on to the container.
void TabManager::CloseTab(TabDataPtr data, bool force)
{
    if (!data || (!force && !m_containers.CanCloseTab(data)))
        return;
    TabContainer* container = m_containers.FindContainer(data);
    if (!container)
        return;
    // Data and code are taken before TryToClose, so nothing after that call touches the container,
    // even if closing removed it.
    const TabDataPtr own = container->GetTabData();
    const QString code = own ? own->GetPluginCode() : QString();
    // Only this tab's own registration goes: another window may hold the code now.
    VORQBrowser* browser = VORQBrowser::Instance();
    if (!code.isEmpty() && m_containers.TabTypeOf(container) != ToolsPage && container->GetWebKernal()
        && browser->GetCefViewFromMap(code) == container->GetWebKernal())
        browser->SetCefViewMap(code, nullptr);
    const bool closing = container->TryToClose(force);
    // A container that answers true gets no removal signal from here, apart from the tools tab,
    // which is signalled either way.
    if ((!closing || code == QLatin1String(toolsPluginCode)) && m_notifier)
        emit m_notifier->SigRemoveTab(own);
}

void TabManager::CloseTabAt(int index, bool force)
{
    if (m_tabBar)
        CloseTab(m_tabBar->GetTabData(index), force);
}

void TabManager::RemoveTab(TabDataPtr data)
{
    if (!m_tabBar || !m_pageStack)
        return;
    // The strip index is looked up while the tab is still there. The container goes last, because
    // RemoveContainer deletes it and its widget is needed to take the page off the stack.
    const int index = m_tabBar->GetIndexByTabData(data);
    TabContainer* container = m_containers.FindContainer(data);
    if (!container)
        return;
    m_pageStack->removeWidget(container->GetWidget());
    m_tabBar->removeTab(index);
    m_containers.RemoveContainer(data);
}

void TabManager::ShowTabAt(int index)
{
    if (!m_tabBar || !m_pageStack || index < 0 || index >= m_pageStack->count())
        return;
    // Goes from the strip's tab data to the container's own widget, so the right page shows even
    // if strip and stack differ in order.
    if (TabContainer* container = m_containers.FindContainer(m_tabBar->GetTabData(index)))
        m_pageStack->setCurrentWidget(container->GetWidget());
}

void TabManager::ShowTab(TabDataPtr data)
{
    if (m_tabBar)
        ShowTabAt(m_tabBar->GetIndexByTabData(data));
}

void TabManager::ShowLastPage()
{
    if (m_pageStack)
        ShowTabAt(m_pageStack->count() - 1);
}

// Yields the position in the strip, not in the container list, and -1 for an unknown view or
// before SetWindow.
int TabManager::IndexOfWebView(ICefWebView* view) const
{
    TabContainer* container = m_containers.FindContainerByWebView(view);
    return container && m_tabBar ? m_tabBar->GetIndexByTabData(container->GetTabData()) : -1;
}

int TabManager::IndexOfTabContainer(TabContainer* container) const
{
    return container && m_tabBar ? m_tabBar->GetIndexByTabData(container->GetTabData()) : -1;
}

void TabManager::HideNewTabButton()
{
    if (m_tabBar)
        m_tabBar->HideNewTabButton();
}

} // namespace vorq
