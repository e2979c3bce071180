/*
 * Runs one browser window: a tab bar with a reload button above a stack of pages. Opening, showing
 * and closing tabs goes through m_tabManager, which is given the notifier, the bar and the page
 * stack before any signal is wired. Page events come back through the notifier and end in slots
 * that update the bar or remove a tab. The tab record ties these together: the bar finds it by
 * index, and the manager finds the page's container from it. Calls made from outside first turn an
 * id, plug-in, address or title into a tab, and many answer with an error code when there is none.
 */
#include "BrowserWidget.h"
#include "vorq_browser/browser/BrowserServices.h"

#include "BrowserMainNotify.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/WebViewDelegate.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vorq {

namespace {

// Given in place of an address to open the tools panel. A window compares against it to fix the
// tab's name, hide the reload button and let the tools tab give way to the next page opened.
const char toolsUrl[] = "DefaultToolsWidget";

// The name of a new tab until its page names it.
QString newTabTitle(const QString& url, const QString& pluginId)
{
    // The tools panel loads no page, so no page title ever names its tab.
    if (url == QLatin1String(toolsUrl))
        return QCoreApplication::translate("vorq::BrowserWidget", "my tools");
    // The side column's customer assistant opens with no chat chosen and its page may be
    // slow or out of reach: the agent sees what the tab is for all the same.
    if (pluginId == QLatin1String(ToolsClickProcess::AssistantPluginId))
        return QCoreApplication::translate("vorq::BrowserWidget", "Customer assistant");
    // The generic name also serves as the sign that a tab has no name of its own: OpenUrl and
    // SlotWebTitleChanged compare against it.
    return TabData::GetNewTabName();
}

// The engine's title of a page without one of its own: its address, as
// "host:port/path?query".
bool isAddressTitle(const QString& title)
{
    // Cheap tests come first because fromUserInput is lenient and would turn a plain word such as
    // "Orders" into a host. A space, or the lack of both slash and colon, marks a real title.
    if (title.isEmpty() || title.contains(QLatin1Char(' ')) ||
        !(title.contains(QLatin1Char('/')) || title.contains(QLatin1Char(':'))))
        return false;
    // "host:8080/list?a=1" parses with a host and counts as an address. "Note:done" parses as a
    // scheme and a path without a host, so it stays a title.
    const QUrl address = QUrl::fromUserInput(title);
    return address.isValid() && !address.host().isEmpty();
}

// Builds the record a tab is known by before it has a page. A null address leaves the record's
// address unset, as for the plain new tab in SlotAddNewTab; an empty one that is not null is still
// set.
TabDataPtr newTabRecord(TabData::TabType type, const QString& url, const QString& pluginId)
{
    TabDataPtr data(new TabData);
    data->SetTabType(type);
    data->SetTitle(newTabTitle(url, pluginId));
    data->SetData(QString::fromStdString(TextUtils::UUID_String()));
    if (!url.isNull())
        data->SetUrl(url);
    data->SetPluginId(pluginId);
    return data;
}

// Goes by the value in GetVarExtend, not by GetUrl. A null record is simply not a tools tab, so
// the result of a lookup can be passed in unchecked.
bool isToolsTab(const TabDataPtr& data)
{
    return data && data->GetVarExtend().toString() == QLatin1String(toolsUrl);
}

} // namespace

// The order of the steps counts: BuildLayout makes the bar and page stack that SetWindow and Wire
// use, and the notifier has to exist before both of them.
BrowserWidget::BrowserWidget(QWidget* parent, BrowserType type, ToolsRequestInfoHandler* handler)
    : IBrowserWidget(parent, Qt::WindowFlags())
    , m_viewDelegate(new WebViewDelegate)
    , m_type(type)
    , m_toolsHandler(handler)
{
    BuildLayout();
    m_viewDelegate->SetBrowserWidget(this);
    // Made without a parent, so no widget deletes it; the destructor does.
    m_notifier = new BrowserMainNotify;
    m_tabManager.SetWindow(m_notifier, m_tabBar, m_pageStack);
    m_tabManager.SetWebViewDelegate(m_viewDelegate);
    Wire();
}

BrowserWidget::~BrowserWidget()
{
    // Deleted later and not at once, so the pointer handed to m_tabManager stays good while the
    // members and child widgets are destroyed after this body.
    m_notifier->deleteLater();
    m_notifier = nullptr;
    m_viewDelegate.reset();
}

void BrowserWidget::BuildLayout()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_topBar = new BaseWidget(this);
    m_topBar->setObjectName(QStringLiteral("BrowserTopWidget"));
    m_topBar->setFixedHeight(DpiTool::scaleDefault(59));
    auto* topRow = new QHBoxLayout(m_topBar);
    topRow->setSpacing(0);
    topRow->setContentsMargins(0, 0, DpiTool::scaleDefault(5), 0);

    m_tabBar = new BrowserTabBar(m_topBar);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_tabBar->InitMenu();

    m_refreshButton = new PushButton(m_topBar);
    m_refreshButton->setObjectName(QStringLiteral("BrowserRefresh"));
    m_refreshButton->setToolTip(tr("Reload"));
    m_refreshButton->setIconSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_refreshButton->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    auto* refreshRow = new QHBoxLayout;
    refreshRow->setSpacing(0);
    // Before scaling, 30 above, 16 for the button and 10 below make 56, which fits the bar's fixed
    // height of 59. A change to one of these numbers has to keep that sum within the bar.
    refreshRow->setContentsMargins(DpiTool::scaleDefault(5), DpiTool::scaleDefault(30), 0, DpiTool::scaleDefault(10));
    refreshRow->addWidget(m_refreshButton);

    topRow->addWidget(m_tabBar, 0, Qt::AlignBottom);
    topRow->addLayout(refreshRow);
    m_mainLayout->addWidget(m_topBar);

    m_pageStack = new QStackedWidget(this);
    m_pageStack->setObjectName(QStringLiteral("stackedWidget"));
    m_pageStack->setCurrentIndex(-1);
    m_mainLayout->addWidget(m_pageStack);
}

void BrowserWidget::Wire()
{
    // These two signals can take a tab away, so their slots run from the event loop, after the
    // code that emitted them has returned. Queued delivery stores a copy of the record, which
    // needs the type registration done in the notifier's constructor. The tab may be gone by the
    // time a slot runs, so both slots look for its container first.
    connect(m_notifier, &BrowserMainNotify::SigRemoveTab, this, &BrowserWidget::SlotRemoveTab, Qt::QueuedConnection);
    connect(m_notifier, &BrowserMainNotify::SigTryCloseTab, this, &BrowserWidget::SlotTryCloseTab,
            Qt::QueuedConnection);
    connect(m_notifier, &BrowserMainNotify::SigWebStatusChanged, this, &BrowserWidget::SlotWebStatusChanged);
    connect(m_notifier, &BrowserMainNotify::SigAddressChanged, this, &BrowserWidget::SlotWebAddressChanged);
    connect(m_notifier, &BrowserMainNotify::SigWebTitleChanged, this, &BrowserWidget::SlotWebTitleChanged);
    connect(m_notifier, &BrowserMainNotify::SigFullscreenChanged, this, &BrowserWidget::SlotFullscreenChanged);
    connect(m_notifier, &BrowserMainNotify::SigWebIconChanged, this, &BrowserWidget::SlotWebIconChanged);
    connect(m_notifier, &BrowserMainNotify::SigLoadStart, this, &BrowserWidget::SlotLoadStart);
    connect(m_notifier, &BrowserMainNotify::SigLoadFinished, this, &BrowserWidget::SlotLoadFinished);
    connect(m_tabBar, &BrowserTabBar::SigCloseLeftTab, this, &BrowserWidget::SlotTabbarCloseLeft);
    connect(m_tabBar, &BrowserTabBar::SigCloseRightTab, this, &BrowserWidget::SlotTabbarCloseRight);
    connect(m_tabBar, &BrowserTabBar::tabCloseRequested, this, &BrowserWidget::SlotTabCloseRequested);
    connect(m_tabBar, &BrowserTabBar::SigCloseOtherTab, this, &BrowserWidget::SlotTabbarCloseOther);
    connect(m_tabBar, &BrowserTabBar::currentChanged, this, &BrowserWidget::SlotTabCurrentChanged);
    connect(m_tabBar, &BrowserTabBar::SigAddNewTab, this, &BrowserWidget::SlotAddNewTab);
    connect(m_refreshButton, &PushButton::clicked, this, &BrowserWidget::SlotActionReload);
}

void BrowserWidget::AddNewTab()
{
    SlotAddNewTab();
}

// False means the view was not taken and is still the caller's to dispose of;
// WebViewDelegate::AttachPopupWindow deletes it then. The tab is added first, because the view can
// only be attached to the container that AddTab returns.
bool BrowserWidget::AddPopupTab(ICefWebView* view, const QString& url, bool select, int index)
{
    if (!view)
        return false;
    TabContainer* container = m_tabManager.AddTab(newTabRecord(TabData::TabTypeWebPopup, url, QString()), m_type,
                                                  m_toolsHandler, nullptr, select, index);
    if (!container)
        return false;
    container->AttachWebView(view);
    return true;
}

int BrowserWidget::IndexOfWidget(ICefWebView* view)
{
    return m_tabManager.IndexOfWebView(view);
}

int BrowserWidget::IndexOfContainer(TabContainer* container)
{
    return m_tabManager.IndexOfTabContainer(container);
}

TabContainer* BrowserWidget::GetWebContainer(const QString& tabId)
{
    return ContainerOfTab(tabId);
}

// Relative to this widget, not to the screen. WebViewDelegate uses its size as the default for
// engine views.
QRect BrowserWidget::GetContentRect()
{
    return m_pageStack->geometry();
}

// The page that SlotAddNewTab opens. The home plug-in is also exempt from the one-tab rule in
// OpenUrl, refused by ActivatePluginTab and left out of PluginOpenInfo, so changing it changes
// those answers too.
void BrowserWidget::SetHomePage(const QString& url, const QString& pluginId)
{
    m_homeUrl = url;
    m_homePluginId = pluginId;
}

void BrowserWidget::HideTopBar()
{
    m_topBar->hide();
}

void BrowserWidget::HideNewTabButton()
{
    m_tabManager.HideNewTabButton();
}

void BrowserWidget::ClearTabButtonFlag()
{
    m_tabManager.SetTabButtonFlag(false);
}

void BrowserWidget::CloseAllTabsQuietly()
{
    // Counts down because closing a tab moves those after it one place to the left, while the
    // indexes still to be visited stay the same.
    for (int i = m_tabBar->count() - 1; i >= 0; --i)
        m_tabManager.CloseTabAt(i, false);
}

BrowserResult BrowserWidget::NewBlankTab()
{
    return OpenUrl(QStringLiteral("about:blank"), true, -1, QString(), m_type, m_toolsHandler, true);
}

// Works in three steps: a tools tab in front gives way to the page, a tab the plug-in already has
// is activated or closed, and then the new tab is added. The id returned is that of the tab
// activated or added.
BrowserResult BrowserWidget::OpenUrl(const QString& url, bool select, int index, const QString& pluginId,
                                     BrowserType type, ToolsRequestInfoHandler* handler, bool reopen)
{
    int reuseIndex = -1;
    if (url != QLatin1String(toolsUrl) && isToolsTab(m_tabBar->GetCurrentTabData())) {
        reuseIndex = m_tabBar->currentIndex();
        m_tabManager.CloseTabAt(reuseIndex, false);
    }
    // The home plug-in is left out, so it may fill several tabs. With reopen false the plug-in's
    // first tab comes to the front and the address passed in is not loaded; with reopen true an
    // existing tab is closed to make room for a fresh one.
    if (type == PluginPage && pluginId != m_homePluginId) {
        for (int i = 0; i < m_tabBar->count(); ++i) {
            const TabDataPtr data = m_tabBar->GetTabData(i);
            if (!data || data->GetPluginId() != pluginId)
                continue;
            if (!reopen) {
                Activate(i);
                return BrowserResult::Success(data->GetId());
            }
            m_tabManager.CloseTabAt(i, false);
        }
    }
    const TabDataPtr data = newTabRecord(TabData::TabTypePlugin, url, pluginId);
    // An index chosen by the caller wins; otherwise the page takes the place of the tools tab just
    // closed. With that tab at 2 and an index of -1, the new tab is asked for at 2.
    if (index == -1 && reuseIndex > 0)
        index = reuseIndex;
    m_tabManager.AddTab(data, type, handler, nullptr, select, index);
    // A tab opened under a name of its own is remembered until its page brings a title, so that a
    // language change can translate the name.
    if (data->GetTitle() != TabData::GetNewTabName()) {
        QSet<QString> shown;
        for (int tab = 0; tab < m_tabBar->count(); ++tab)
            if (const TabDataPtr each = m_tabBar->GetTabData(tab))
                shown.insert(each->GetId());
        // Ids of tabs no longer in the bar are dropped here, so the set does not grow with each
        // tab closed before its page had a title. The new id goes in afterwards and does not
        // depend on this pass.
        m_tabsUnderOpeningName.intersect(shown);
        m_tabsUnderOpeningName.insert(data->GetId());
    }
    ShowRefreshFor(url);
    return BrowserResult::Success(data->GetId());
}

// Error 201 covers both an id that is not in the bar and a tab without a web widget, since
// ContainerOfTab returns null for either.
BrowserResult BrowserWidget::GoBack(const QString& tabId)
{
    TabContainer* container = ContainerOfTab(tabId);
    if (!container)
        return BrowserResult::Error(201);
    container->ActionBack();
    return BrowserResult::Success();
}

BrowserResult BrowserWidget::LoadUrl(const QString& tabId, const QString& url)
{
    TabContainer* container = ContainerOfTab(tabId);
    if (!container)
        return BrowserResult::Error(201);
    container->OpenUrl(url);
    return BrowserResult::Success();
}

BrowserResult BrowserWidget::LoadPluginUrl(const QString& pluginId, const QString& url)
{
    const int index = IndexOfPlugin(pluginId);
    if (index < 0)
        return BrowserResult::Error(201);
    // IndexOfPlugin returns only the index of a record it has read, so the record is not null
    // here. Going on by tab id reuses the container check in LoadUrl.
    return LoadUrl(m_tabBar->GetTabData(index)->GetId(), url);
}

BrowserResult BrowserWidget::CloseTab(const QString& tabId)
{
    const int index = m_tabBar->GetIndexByTabId(tabId);
    if (index < 0)
        return BrowserResult::Error(201);
    m_tabManager.CloseTabAt(index, true);
    return BrowserResult::Success();
}

// Matches any part of the address, case included, and closes each tab that matches: "/order"
// closes both "/order/1" and "/orders". An empty text is contained in every address, so it closes
// every tab that has a container. Error 209 means nothing matched.
BrowserResult BrowserWidget::CloseTabByUrl(const QString& url)
{
    bool closed = false;
    for (int i = m_tabBar->count() - 1; i >= 0; --i) {
        TabContainer* container = m_tabManager.FindContainer(m_tabBar->GetTabData(i));
        if (container && container->GetOpenUrl().contains(url)) {
            m_tabManager.CloseTabAt(i, true);
            closed = true;
        }
    }
    return closed ? BrowserResult::Success() : BrowserResult::Error(209);
}

// Matches part of the title, like CloseTabByUrl, but reads the record alone, so a tab without a
// container can match too. Error 208 means nothing matched.
BrowserResult BrowserWidget::CloseTabByTitle(const QString& title)
{
    bool closed = false;
    for (int i = m_tabBar->count() - 1; i >= 0; --i) {
        const TabDataPtr data = m_tabBar->GetTabData(i);
        if (data && data->GetTitle().contains(title)) {
            m_tabManager.CloseTabAt(i, true);
            closed = true;
        }
    }
    return closed ? BrowserResult::Success() : BrowserResult::Error(208);
}

// Succeeds on an empty bar as well, unlike the closes by address or title, which report an error
// when they close nothing.
BrowserResult BrowserWidget::CloseAllTabs()
{
    for (int i = m_tabBar->count() - 1; i >= 0; --i)
        m_tabManager.CloseTabAt(i, true);
    return BrowserResult::Success();
}

BrowserResult BrowserWidget::GetAllTabTitles()
{
    return BrowserResult::Success(m_tabBar->GetAllTabTitles());
}

BrowserResult BrowserWidget::GetAllTabUrls()
{
    return BrowserResult::Success(m_tabManager.GetAllUrls());
}

BrowserResult BrowserWidget::GetCurrentTabId()
{
    const TabDataPtr current = m_tabBar->GetCurrentTabData();
    return current ? BrowserResult::Success(current->GetId()) : BrowserResult::Error(201);
}

BrowserResult BrowserWidget::GetTabCount()
{
    return BrowserResult::Success(m_tabManager.GetTabCount());
}

BrowserResult BrowserWidget::GetTabIdByIndex(int index)
{
    const QString id = m_tabManager.GetIdAt(index);
    // An empty id is the manager's sign for no match. An index without a tab shares code 208 with
    // an unknown title.
    return id.isEmpty() ? BrowserResult::Error(208) : BrowserResult::Success(id);
}

BrowserResult BrowserWidget::GetTabIdByTitle(const QString& title)
{
    const QString id = m_tabManager.FindIdByTitle(title);
    return id.isEmpty() ? BrowserResult::Error(208) : BrowserResult::Success(id);
}

// No match is still a success here, with whatever the manager found, where the lookup of a single
// id answers 208.
BrowserResult BrowserWidget::GetTabIdsByTitle(const QString& title)
{
    return BrowserResult::Success(m_tabManager.FindIdsByTitle(title));
}

BrowserResult BrowserWidget::GetTabIdByUrl(const QString& url)
{
    const QString id = m_tabManager.FindIdByUrl(url);
    return id.isEmpty() ? BrowserResult::Error(209) : BrowserResult::Success(id);
}

BrowserResult BrowserWidget::GetTabIdsByUrl(const QString& url)
{
    return BrowserResult::Success(m_tabManager.FindIdsByUrl(url));
}

BrowserResult BrowserWidget::GetAllTabIds()
{
    return BrowserResult::Success(m_tabManager.GetAllIds());
}

BrowserResult BrowserWidget::GetTabUrl(const QString& tabId)
{
    TabContainer* container = ContainerOfTab(tabId);
    return container ? BrowserResult::Success(container->GetOpenUrl()) : BrowserResult::Error(201);
}

BrowserResult BrowserWidget::GetPageText(const QString& tabId)
{
    TabContainer* container = ContainerOfTab(tabId);
    if (!container)
        return BrowserResult::Error(201);
    ICefWebView* view = ViewOf(container);
    // Code 207 tells a tab whose widget has no engine view from one that was not found at all,
    // which is 201.
    return view ? BrowserResult::Success(view->GetTextSync()) : BrowserResult::Error(207);
}

BrowserResult BrowserWidget::GetPageSource(const QString& tabId)
{
    TabContainer* container = ContainerOfTab(tabId);
    if (!container)
        return BrowserResult::Error(201);
    ICefWebView* view = ViewOf(container);
    if (!view)
        return BrowserResult::Error(207);
    QString source = view->GetSourceSync();
    // Puts the source on one line by dropping line breaks and tabs without a space in their place,
    // so words kept apart only by a line break run together: "a", a line break and "b" become
    // "ab".
    source.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    return BrowserResult::Success(source);
}

// Only announces the request on the notifier. Wire connects none of this widget's slots to that
// signal, so acting on it is up to other listeners.
void BrowserWidget::TerminateProcess()
{
    emit m_notifier->SigTerminateProcess();
}

// Lists the plug-in ids in tab order, leaving out the home and history plug-ins. Tabs of home, A,
// history and B give an array of A and B under the key "PluginOpenInfo".
QString BrowserWidget::PluginOpenInfo() const
{
    Json::Value ids(Json::arrayValue);
    for (int i = 0; i < m_tabBar->count(); ++i) {
        const TabDataPtr data = m_tabBar->GetTabData(i);
        const QString id = data ? data->GetPluginId() : QString();
        if (id != m_homePluginId && id != QLatin1String(historyPlugin))
            ids.append(id.toStdString());
    }
    Json::Value info(Json::objectValue);
    JSONUtils::put("PluginOpenInfo", ids, info);
    return QString::fromStdString(JSONUtils::stringFromJSON(info));
}

void BrowserWidget::SavePluginOpenInfo()
{
    // Without a setting service nothing is saved, and the caller is not told.
    if (const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>())
        settings->setPluginOpenInfo(PluginOpenInfo().toStdString());
}

// Leaves the tab itself alone and hands its index to the tools handler. Nothing happens when the
// plug-in has no tab or the window was made without a handler.
void BrowserWidget::ReOpenPlugin(const QString& pluginId)
{
    const int index = IndexOfPlugin(pluginId);
    if (index >= 0 && m_toolsHandler)
        m_toolsHandler->RefreshPluginUrl(pluginId, true, index);
}

// False means no tab was brought forward, and the home plug-in gets that answer even when it has
// one. A tab already in front counts as success without being shown again.
bool BrowserWidget::ActivatePluginTab(BrowserType type, const QString& pluginId)
{
    if (type != PluginPage || pluginId == m_homePluginId)
        return false;
    const int index = IndexOfPlugin(pluginId);
    if (index < 0)
        return false;
    if (index != m_tabBar->currentIndex())
        Activate(index);
    return true;
}

bool BrowserWidget::IsPluginTabActive(BrowserType type, const QString& pluginId)
{
    const int index = type == PluginPage ? IndexOfPlugin(pluginId) : -1;
    return index >= 0 && index == m_tabBar->currentIndex();
}

bool BrowserWidget::HasPluginTab(BrowserType type, const QString& pluginId)
{
    return type == PluginPage && IndexOfPlugin(pluginId) >= 0;
}

QString BrowserWidget::GetCurrentDevToolsId()
{
    return DevToolsIdOf(CurrentContainer());
}

QString BrowserWidget::GetDevToolsId(const QString& tabId)
{
    return DevToolsIdOf(ContainerOfTab(tabId));
}

// A tab still on the blank page gives an empty id, the same answer as no tab or no view.
QString BrowserWidget::DevToolsIdOf(TabContainer* container) const
{
    ICefWebView* view = ViewOf(container);
    return view && view->GetUrl().toString() != QLatin1String("about:blank") ? view->GetInternalId() : QString();
}

// Three cases: an empty bar without a home page gets a plain new tab; a window with tabs that is
// neither a plug-in nor a tools page passes the request on as SigAddNewTabBrowser; otherwise the
// home page is opened. An empty bar never reaches the second case, so it always gets its tab here.
void BrowserWidget::SlotAddNewTab()
{
    if (m_tabBar->count() == 0 && m_homeUrl.isEmpty()) {
        m_tabManager.AddTab(newTabRecord(TabData::TabTypeNewTab, QString(), QString()), m_type, m_toolsHandler,
                            nullptr, true, -1);
        return;
    }
    if (m_tabBar->count() > 0 && m_type != PluginPage && m_type != ToolsPage) {
        emit SigAddNewTabBrowser();
        return;
    }
    OpenUrl(m_homeUrl, true, -1, m_homePluginId, m_type, m_toolsHandler, false);
}

void BrowserWidget::Activate(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    // The page is shown directly and not only through the bar's currentChanged, so it comes up
    // even if the bar already stands on this index and reports no change.
    m_tabManager.ShowTabAt(index);
    m_tabBar->setCurrentIndex(index);
}

void BrowserWidget::SlotTabCurrentChanged(int index)
{
    // A negative index means no tab is current, as when the last one has gone.
    if (index < 0)
        return;
    m_tabManager.ShowTabAt(index);
    const TabDataPtr data = m_tabBar->GetTabData(index);
    if (!data)
        return;
    // The page shown takes the keyboard when the agent is in this widget (a tab chosen),
    // never from elsewhere (a tab opened or loaded behind what the agent is on).
    TabContainer* container = m_tabManager.FindContainer(data);
    if (container && inner::KeyboardHandOver::inArea(this))
        container->SetFocus();
    ShowRefreshFor(data->GetVarExtend().toString());
    emit SigTabChangeActive(data->GetPluginId());
}

void BrowserWidget::SlotWebStatusChanged(TabDataPtr, bool, bool, bool) {}

void BrowserWidget::SlotWebAddressChanged(TabDataPtr, const QUrl&) {}

void BrowserWidget::SlotWebTitleChanged(TabDataPtr tabData, const QString& strTitle)
{
    if (!tabData)
        return;
    // A tab opened under a name keeps it while its page has no title of its own.
    if (newTabTitle(tabData->GetUrl(), tabData->GetPluginCode()) != TabData::GetNewTabName() &&
        isAddressTitle(strTitle))
        return;
    // From here on the page owns the name: with its id off the list, a language change leaves the
    // tab's text alone. The tools tab is the exception, as it keeps its translated name whatever
    // title arrives.
    m_tabsUnderOpeningName.remove(tabData->GetId());
    m_tabBar->setTabText(m_tabBar->GetIndexByTabData(tabData), isToolsTab(tabData) ? tr("my tools") : strTitle);
}

void BrowserWidget::SlotWebIconChanged(TabDataPtr tabData, const QString& strIconPath)
{
    m_tabBar->setTabIcon(m_tabBar->GetIndexByTabData(tabData), strIconPath);
}

void BrowserWidget::SlotLoadStart(TabDataPtr tabData)
{
    // Load events carry the record and not an index, because closing other tabs can move this one
    // while its page loads. The place is looked up afresh for each event.
    m_tabBar->LoadStart(m_tabBar->GetIndexByTabData(tabData));
}

void BrowserWidget::SlotLoadFinished(TabDataPtr tabData)
{
    m_tabBar->LoadFinished(m_tabBar->GetIndexByTabData(tabData));
}

void BrowserWidget::SlotFullscreenChanged(bool fullscreen)
{
    // A repeated report must stop here: a second "true" would save the full-screen position and
    // size as the ones to go back to.
    if (fullscreen == m_fullscreen)
        return;
    m_fullscreen = fullscreen;
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    if (fullscreen) {
        m_savedPosition = pos();
        m_savedSize = size();
        // The screen the window is on, not the first one.
        const QScreen* screen = window()->screen();
        const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), size());
        // A top-level window is placed in screen coordinates and a child in those of its parent.
        // On a second screen that starts at 1920, 0 the window moves to 1920, 0, while an embedded
        // widget moves to its parent's 0, 0; both take the screen's size.
        move(isWindow() ? area.topLeft() : QPoint(0, 0));
        resize(area.size());
    } else {
        move(m_savedPosition);
        resize(m_savedSize);
    }
}

void BrowserWidget::SlotRemoveTab(TabDataPtr data)
{
    if (!data || !m_tabManager.FindContainer(data))
        return;
    // Asked before the removal, since taking the page away can move the keyboard out of this
    // widget. The next page gets the focus only if the keyboard was here, so a tab closed in the
    // background does not pull it away from elsewhere.
    const bool held = inner::KeyboardHandOver::inArea(this);
    m_tabManager.RemoveTab(data);
    // Emitted before a replacement tab is added, so a directly connected listener sees an empty
    // bar after the last tab has gone.
    emit SigCloseFinished();
    TabContainer* current = CurrentContainer();
    if (current && held)
        current->SetFocus();
    if (m_tabBar->count() == 0)
        AddNewTab();
}

void BrowserWidget::SlotTryCloseTab(TabDataPtr data)
{
    if (data && m_tabManager.FindContainer(data))
        m_tabManager.CloseTab(data, true);
}

void BrowserWidget::SlotTabCloseRequested(int index)
{
    // Closes that start from the tab bar pass false, while CloseTab, CloseTabByUrl,
    // CloseTabByTitle and CloseAllTabs pass true. Keep the two apart when adding another way to
    // close.
    m_tabManager.CloseTabAt(index, false);
}

void BrowserWidget::SlotTabbarCloseOther(int index)
{
    // The tab that stays is brought to the front first, so the closes below do not take the
    // current tab away and make the bar pick another in between.
    if (index != m_tabBar->currentIndex())
        Activate(index);
    // Counting down keeps the index of the kept tab right for as long as it is compared: with 2
    // kept out of 5 tabs, 4 and 3 go first, then 1 and 0.
    for (int i = m_tabBar->count() - 1; i >= 0; --i) {
        if (i != index)
            m_tabManager.CloseTabAt(i, false);
    }
}

void BrowserWidget::SlotTabbarCloseLeft(int index)
{
    // The selection moves only when the current tab is one of those about to close. With index 3
    // and tab 1 in front, 3 is activated and then 2, 1 and 0 are closed.
    if (m_tabBar->currentIndex() < index)
        Activate(index);
    for (int i = index - 1; i >= 0; --i)
        m_tabManager.CloseTabAt(i, false);
}

void BrowserWidget::SlotTabbarCloseRight(int index)
{
    // The mirror case: with 5 tabs, index 2 and tab 4 in front, 2 is activated before 4 and 3 are
    // closed.
    if (index < m_tabBar->currentIndex())
        Activate(index);
    for (int i = m_tabBar->count() - 1; i > index; --i)
        m_tabManager.CloseTabAt(i, false);
}

void BrowserWidget::SlotActionReload()
{
    if (TabContainer* container = CurrentContainer())
        container->ActionRefresh();
}

void BrowserWidget::SlotActionBack()
{
    if (TabContainer* container = CurrentContainer())
        container->ActionBack();
}

void BrowserWidget::SlotActionForward()
{
    if (TabContainer* container = CurrentContainer())
        container->ActionForward();
}

void BrowserWidget::SlotActionStop()
{
    if (TabContainer* container = CurrentContainer())
        container->ActionStop();
}

void BrowserWidget::SlotLoadUrl(const QString& strUrl)
{
    if (TabContainer* container = CurrentContainer())
        container->OpenUrl(strUrl);
}

bool BrowserWidget::event(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (m_refreshButton)
            m_refreshButton->setToolTip(tr("Reload"));
        // The tools tab's name is ours, not a page's: it follows the language.
        for (int index = 0; index < m_tabBar->count(); ++index) {
            // Tabs already named by their pages keep those titles; only the tools tab and the tabs
            // still listed in m_tabsUnderOpeningName are renamed.
            const TabDataPtr data = m_tabBar->GetTabData(index);
            if (isToolsTab(data))
                m_tabBar->setTabText(index, tr("my tools"));
            else if (data && m_tabsUnderOpeningName.contains(data->GetId()))
                m_tabBar->setTabText(index, newTabTitle(data->GetUrl(), data->GetPluginCode()));
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Control has to be the only modifier: with Shift held as well, the wheel goes on to the
        // base class. A wheel turn with Control ends here even when no tab is current.
        if (wheel->modifiers() == Qt::ControlModifier) {
            if (TabContainer* container = CurrentContainer()) {
                if (wheel->angleDelta().y() >= 1)
                    container->ZoomOut();
                else
                    container->ZoomIn();
            }
            return true;
        }
    }
    // A language change also gets here after the names are updated, so the base class still does
    // its own handling of it.
    return IBrowserWidget::event(event);
}

TabContainer* BrowserWidget::CurrentContainer() const
{
    return m_tabManager.FindContainer(m_tabBar->GetCurrentTabData());
}

// Null for an id not in the bar and also for a container without a web widget, so a caller that
// gets a container may count on both.
TabContainer* BrowserWidget::ContainerOfTab(const QString& tabId) const
{
    const int index = m_tabBar->GetIndexByTabId(tabId);
    if (index < 0)
        return nullptr;
    TabContainer* container = m_tabManager.FindContainer(m_tabBar->GetTabData(index));
    return container && container->GetWebKernal() ? container : nullptr;
}

// Stops at the first match from the left, so a plug-in with several tabs is represented by its
// first. A null id and an empty one compare as equal.
int BrowserWidget::IndexOfPlugin(const QString& pluginId) const
{
    for (int i = 0; i < m_tabBar->count(); ++i) {
        const TabDataPtr data = m_tabBar->GetTabData(i);
        if (data && data->GetPluginId() == pluginId)
            return i;
    }
    return -1;
}

void BrowserWidget::ShowRefreshFor(const QString& url)
{
    // The tools panel loads no page, so there is nothing for the button to reload.
    m_refreshButton->setVisible(url != QLatin1String(toolsUrl));
}

// Accepts a null container and allows for a widget that has no view, so lookups can be chained
// without checks in between. Callers turn a null result into code 207 or an empty id.
ICefWebView* BrowserWidget::ViewOf(TabContainer* container) const
{
    ICefWebWidget* widget = container ? container->GetWebKernal() : nullptr;
    return widget ? widget->GetCefWebView() : nullptr;
}

} // namespace vorq
