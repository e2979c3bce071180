#pragma once

#include "TabData.h"
#include "vorq_ui_base_export.h"

#include <QPointer>

class ICefWebView;
class QWidget;
class TabMask;

namespace vorq {

class ICefWebWidget;
class TabContainer;

// The owner of the tab containers.
class VORQ_UI_BASE_EXPORT ITabManager
{
public:
    virtual ~ITabManager();
    // The container whose record has this id, or null.
    virtual TabContainer* GetContainerByTabId(const QString& tabId) = 0;
    // The first container whose record is the same tab, or null; null for null.
    virtual TabContainer* GetContainerByTabData(TabDataPtr data) = 0;
    // Whether tabs are being closed, and closing them all.
    virtual bool IsClosingAll() = 0;
    virtual void CloseAll() = 0;
};

// The page held by one tab.
class VORQ_UI_BASE_EXPORT TabContainer
{
public:
    TabContainer();
    TabContainer(const TabContainer& other);
    TabContainer& operator=(const TabContainer& other);
    virtual ~TabContainer();

    // With a record held, copies the new one's contents into it (so every holder of the
    // record sees them, and it keeps its icon URL and plug-in id); otherwise, or for null,
    // takes the pointer itself.
    virtual void SetTabData(TabDataPtr data);
    virtual TabDataPtr GetTabData() { return m_tabData; }
    virtual void OpenUrl(const QString& url);
    virtual void Reload(TabDataPtr data);
    virtual QString GetOpenUrl();
    virtual QString GetOpenRouter();
    // The record's title.
    virtual QString GetTitle();
    // What the owner hands to the tab strip when the tab is added.
    virtual QString GetIconPath() = 0;
    virtual bool GetInitLoading() = 0;
    virtual void ActionForward();
    virtual void ActionBack();
    virtual void ActionRefresh();
    virtual void ActionRefreshNoCache();
    virtual void ActionStop();
    virtual bool GetRefreshEnabled();
    virtual bool GetForwardEnabled();
    virtual bool GetBackEnabled();
    virtual bool GetIsLoading();
    virtual bool ShowDevTools();
    virtual bool ShowFindDlg();
    virtual void ExitFullscreen();
    virtual void ZoomOut();
    virtual void ZoomIn();
    virtual void ZoomDefault();
    // Focuses GetWidget.
    virtual void SetFocus();
    virtual bool TryToClose(bool force);
    virtual void AttachWebView(ICefWebView* view);
    virtual ICefWebWidget* GetWebKernal();
    virtual QWidget* GetWidget() = 0;
    virtual void SetCloseable(bool closeable) { m_closeable = closeable; }
    virtual bool IsCloseable() const { return m_closeable; }
    virtual void SetCloseDisableDesc(const QString& description) { m_closeDisableDesc = description; }
    virtual QString CloseDisableDesc() const { return m_closeDisableDesc; }

    // Lays the tab-modal overlay (made on first use, a child of GetWidget) over the
    // container and hosts the widget on it; see TabMask::SetMaskWidget.
    void ShowTabMask(QWidget* widget, bool closeOnClick, bool reparent,
                     Qt::Alignment alignment = Qt::AlignCenter);

private:
    QPointer<TabMask> m_mask;
    TabDataPtr m_tabData;
    bool m_closeable = true;
    QString m_closeDisableDesc;
};

} // namespace vorq
