#pragma once

#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/TabContainer.h"

#include <QPointer>
#include <QWeakPointer>

namespace vorq {

class BrowserMainNotify;
class ICefWebWidget;
class ToolsRequestInfoHandler;
class WebViewDelegate;

// The page of one browser tab: a web widget made on first use, whose events reach the
// window's notifier with the tab's record.
class VORQ_BROWSER_EXPORT WebContainer : public BaseWidget, public TabContainer
{
    Q_OBJECT
public:
    WebContainer(QWeakPointer<WebViewDelegate> delegate, QWidget* parent, BrowserType type,
                 ToolsRequestInfoHandler* handler, BrowserMainNotify* notifier);
    ~WebContainer() override;

    void OpenUrl(const QString& url) override;
    // Only a new tab takes the record and opens its address.
    void Reload(TabDataPtr data) override;
    QString GetOpenUrl() override;
    QString GetIconPath() override { return QString(); }
    bool GetInitLoading() override { return false; }
    void ActionForward() override;
    void ActionBack() override;
    void ActionRefresh() override;
    void ActionRefreshNoCache() override;
    void ActionStop() override;
    bool GetRefreshEnabled() override { return true; }
    bool GetForwardEnabled() override;
    bool GetBackEnabled() override;
    bool GetIsLoading() override;
    bool ShowDevTools() override;
    bool ShowFindDlg() override;
    void ExitFullscreen() override;
    void ZoomOut() override;
    void ZoomIn() override;
    void ZoomDefault() override;
    void SetFocus() override;
    // False without a web widget.
    bool TryToClose(bool force) override;
    void AttachWebView(ICefWebView* view) override;
    ICefWebWidget* GetWebKernal() override { return m_webWidget; }
    QWidget* GetWidget() override { return this; }

private:
    void CreateWebWidget(bool attachMode);
    void WireWebWidget();

    QWeakPointer<WebViewDelegate> m_delegate;
    ICefWebWidget* m_webWidget = nullptr;
    BrowserType m_type;
    ToolsRequestInfoHandler* m_toolsHandler;
    QPointer<BrowserMainNotify> m_notifier;
};

} // namespace vorq
