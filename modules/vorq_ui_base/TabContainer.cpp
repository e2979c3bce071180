/*
 * Supplies the default behaviour of a tab's page: navigation, zoom and loading calls do nothing or
 * answer false, empty or null, so a page type overrides just what it supports. The working parts
 * are the shared tab record and the overlay, which is laid over whatever GetWidget returns.
 */
#include "TabContainer.h"

#include "TabMask.h"

#include <QWidget>

namespace vorq {

ITabManager::~ITabManager() = default;

TabContainer::TabContainer() = default;
// The copy shares the record rather than duplicating it, so a later SetTabData with a non-null
// record on either container shows in both.
TabContainer::TabContainer(const TabContainer& other) = default;
TabContainer& TabContainer::operator=(const TabContainer& other) = default;
TabContainer::~TabContainer() = default;

void TabContainer::SetTabData(TabDataPtr data)
{
    if (m_tabData && data)
        *m_tabData = *data;
    else
        m_tabData = data;
}

void TabContainer::OpenUrl(const QString&) {}
void TabContainer::Reload(TabDataPtr) {}

QString TabContainer::GetOpenUrl()
{
    return QString();
}

QString TabContainer::GetOpenRouter()
{
    return QString();
}

QString TabContainer::GetTitle()
{
    return m_tabData ? m_tabData->GetTitle() : QString();
}

void TabContainer::ActionForward() {}
void TabContainer::ActionBack() {}
void TabContainer::ActionRefresh() {}
void TabContainer::ActionRefreshNoCache() {}
void TabContainer::ActionStop() {}

bool TabContainer::GetRefreshEnabled()
{
    return false;
}

bool TabContainer::GetForwardEnabled()
{
    return false;
}

bool TabContainer::GetBackEnabled()
{
    return false;
}

bool TabContainer::GetIsLoading()
{
    return false;
}

bool TabContainer::ShowDevTools()
{
    return false;
}

bool TabContainer::ShowFindDlg()
{
    return false;
}

void TabContainer::ExitFullscreen() {}
void TabContainer::ZoomOut() {}
void TabContainer::ZoomIn() {}
void TabContainer::ZoomDefault() {}

void TabContainer::SetFocus()
{
    if (QWidget* const widget = GetWidget())
        widget->setFocus(Qt::OtherFocusReason);
}

bool TabContainer::TryToClose(bool)
{
    return false;
}

void TabContainer::AttachWebView(ICefWebView*) {}

ICefWebWidget* TabContainer::GetWebKernal()
{
    return nullptr;
}

void TabContainer::ShowTabMask(QWidget* widget, bool closeOnClick, bool reparent, Qt::Alignment alignment)
{
    QWidget* const page = GetWidget();
    if (!page)
        return;
    if (!m_mask) {
        // As a child the overlay dies with the page, and the QPointer then reads null, so the next
        // call builds a new one.
        m_mask = new TabMask(page);
        page->installEventFilter(m_mask);
    }
    // Set at each call, since the page may have changed size; rect() starts at 0,0, as a child's
    // geometry needs.
    m_mask->setGeometry(page->rect());
    m_mask->show();
    m_mask->raise();
    m_mask->SetMaskWidget(widget, closeOnClick, reparent, alignment);
}

} // namespace vorq
