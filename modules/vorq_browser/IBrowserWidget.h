#pragma once

#include "BrowserResult.h"
#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_base/BaseWidget.h"

#include <QObject>
#include <QRect>

class GalleryPhotoData;

namespace vorq {

class TabContainer;
class ToolsRequestInfoHandler;

// Where a tools panel is shown; selects the entries of its tiles' menus.
enum ToolsShowPosition : int
{
    ShowInToolsPage = 0,
    ShowInPluginPage = 1
};

// The tab operations of a browser window. Tab ids and plug-in ids are texts.
class VORQ_BROWSER_EXPORT IBrowserEngine
{
public:
    virtual ~IBrowserEngine();

    virtual BrowserResult NewBlankTab() = 0;
    // Answers the tab id.
    virtual BrowserResult OpenUrl(const QString& url, bool select, int index, const QString& pluginId,
                                  BrowserType type, ToolsRequestInfoHandler* handler, bool reopen) = 0;
    virtual BrowserResult GoBack(const QString& tabId) = 0;
    virtual BrowserResult LoadUrl(const QString& tabId, const QString& url) = 0;
    virtual BrowserResult LoadPluginUrl(const QString& pluginId, const QString& url) = 0;
    virtual BrowserResult CloseTab(const QString& tabId) = 0;
    virtual BrowserResult CloseTabByUrl(const QString& url) = 0;
    virtual BrowserResult CloseTabByTitle(const QString& title) = 0;
    virtual BrowserResult CloseAllTabs() = 0;
    virtual BrowserResult GetAllTabTitles() = 0;
    virtual BrowserResult GetAllTabUrls() = 0;
    virtual BrowserResult GetCurrentTabId() = 0;
    virtual BrowserResult GetTabCount() = 0;
    virtual BrowserResult GetTabIdByIndex(int index) = 0;
    virtual BrowserResult GetTabIdByTitle(const QString& title) = 0;
    virtual BrowserResult GetTabIdsByTitle(const QString& title) = 0;
    virtual BrowserResult GetTabIdByUrl(const QString& url) = 0;
    virtual BrowserResult GetTabIdsByUrl(const QString& url) = 0;
    virtual BrowserResult GetAllTabIds() = 0;
    virtual BrowserResult GetTabUrl(const QString& tabId) = 0;
    virtual BrowserResult GetPageText(const QString& tabId) = 0;
    virtual BrowserResult GetPageSource(const QString& tabId) = 0;
    virtual void TerminateProcess() = 0;
    virtual void SavePluginOpenInfo() = 0;
    virtual void ReOpenPlugin(const QString& pluginId) = 0;
    virtual bool ActivatePluginTab(BrowserType type, const QString& pluginId) = 0;
    virtual bool IsPluginTabActive(BrowserType type, const QString& pluginId) = 0;
    virtual bool HasPluginTab(BrowserType type, const QString& pluginId) = 0;
    virtual QString GetCurrentDevToolsId() = 0;
    virtual QString GetDevToolsId(const QString& tabId) = 0;
};

} // namespace vorq

Q_DECLARE_INTERFACE(vorq::IBrowserEngine, "IBrowserEngine")

namespace vorq {

// A tabbed browser window.
class VORQ_BROWSER_EXPORT IBrowserWidget : public BaseWidget, public IBrowserEngine
{
    Q_OBJECT
    Q_INTERFACES(vorq::IBrowserEngine)
public:
    IBrowserWidget(QWidget* parent, Qt::WindowFlags flags);
    ~IBrowserWidget() override;

    virtual void AddNewTab() = 0;
    virtual bool AddPopupTab(ICefWebView* view, const QString& url, bool select, int index) = 0;
    // -1 when no tab shows the view.
    virtual int IndexOfWidget(ICefWebView* view) = 0;
    virtual int IndexOfContainer(TabContainer* container) = 0;
    // Null without such a tab or when it shows no web page.
    virtual TabContainer* GetWebContainer(const QString& tabId) = 0;
    virtual QRect GetContentRect() = 0;
    virtual void SetHomePage(const QString& url, const QString& pluginId) = 0;
    virtual void HideTopBar() = 0;
    virtual void HideNewTabButton() = 0;
    virtual void ClearTabButtonFlag() = 0;
    virtual void CloseAllTabsQuietly() = 0;

signals:
    // From the new-tab action of a window that does not open the tab itself.
    void SigAddNewTabBrowser();
    void SigTabChangeActive(const QString& pluginId);
};

// Receives clicks on tool and plug-in entries.
class VORQ_BROWSER_EXPORT IToolsRequest
{
public:
    virtual void ToolsRequestFunc(const GalleryPhotoData* data) = 0;
    // Reloads the open tab of a plug-in at that position with a fresh address.
    virtual void RefreshPluginUrl(const QString& pluginId, bool renew, int index) = 0;

protected:
    ~IToolsRequest() = default;
};

} // namespace vorq

Q_DECLARE_INTERFACE(vorq::IToolsRequest, "IToolsRequest")

namespace vorq {

// The handle through which tiles, web widgets and windows reach a tool processor,
// which it does not own.
class VORQ_BROWSER_EXPORT ToolsRequestInfoHandler : public QObject
{
    Q_OBJECT
public:
    explicit ToolsRequestInfoHandler(IToolsRequest* request);

    void ProcessToolsRequestFunc(const GalleryPhotoData* data);
    void RefreshPluginUrl(const QString& pluginId, bool renew, int index);

    IToolsRequest* request;
};

} // namespace vorq
