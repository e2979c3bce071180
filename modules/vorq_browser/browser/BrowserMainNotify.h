#pragma once

#include "vorq_browser_export.h"
#include "vorq_ui_base/TabData.h"

#include <QObject>
#include <QUrl>

namespace vorq {

// The notifier of one browser window: its tab containers and tab manager report the
// pages' events here, and the window listens. Each window has its own.
class VORQ_BROWSER_EXPORT BrowserMainNotify : public QObject
{
    Q_OBJECT
public:
    // Registers vorq::TabDataPtr (also as "TabDataPtr") for queued connections.
    explicit BrowserMainNotify(QObject* parent = nullptr);

signals:
    void SigLoadStart(vorq::TabDataPtr data);
    void SigLoadFinished(vorq::TabDataPtr data);
    void SigWebTitleChanged(vorq::TabDataPtr tabData, const QString& strTitle);
    void SigWebIconChanged(vorq::TabDataPtr tabData, const QString& strIconPath);
    void SigTryCloseTab(vorq::TabDataPtr tabData);
    void SigRemoveTab(vorq::TabDataPtr tabData);
    void SigWebStatusChanged(vorq::TabDataPtr data, bool isLoading, bool canGoBack, bool canGoForward);
    void SigAddressChanged(vorq::TabDataPtr data, const QUrl& url);
    void SigFullscreenChanged(bool fullscreen);
    void SigTerminateProcess();
};

} // namespace vorq
