#pragma once

#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"

#include <QObject>

class QUrl;

namespace vorq {

class ICefWebWidget;
class IBrowserWidget;
class ToolsRequestInfoHandler;

// The library's entry point: makes web widgets, keeps the pages and browser windows by
// name, remembers the plug-in chosen per customer session, opens outside addresses and
// shuts the library down. Main thread only, but Instance.
class VORQ_BROWSER_EXPORT VORQBrowser : public QObject
{
    Q_OBJECT
public:
    // The per-session plug-in list is trimmed past this many pairs.
    static constexpr int MaxPluginPairs = 1000;

    // Made on the first call, from any thread; never deleted.
    static VORQBrowser* Instance();

    ICefWebWidget* CreateBrowserInside(QWidget* parent, BrowserType type);
    // A tabbed window; the handler is not owned.
    IBrowserWidget* CreateBrowserWidget(QWidget* parent, BrowserType type, ToolsRequestInfoHandler* handler);

    // A later registration under the name survives the destruction of an earlier
    // widget; null removes the entry. Nothing answers after quitBrowser.
    void SetCefViewMap(const QString& name, ICefWebWidget* widget);
    ICefWebWidget* GetCefViewFromMap(const QString& name) const;
    void SetBrowserMap(const QString& name, IBrowserWidget* widget);
    IBrowserWidget* GetBrowserFromMap(const QString& name) const;

    // The history page is remembered per key, every other plug-in once for all keys;
    // answers the plug-in remembered for the key before.
    QString SetLastSelectPlugin(const QString& key, const QString& pluginId);
    QString GetLastSelectPlugin(const QString& key) const;

    // Opens an http or https address (an address without scheme as https) in the
    // system's browser, by its jump address and signed in through the plug-in service
    // when allowed, or in the host workbench; any other scheme is logged and dropped.
    void OpenOutSideUrl(const QString& url, bool allowFreeLogin);
    // Through the "plugin_browser" window, when registered.
    void ReOpenPlugin(const QString& pluginId);
    void SavePluginOpenInfo();
    void SendWebKeyEvent(uint keyCode, uint modifier);
    // Stores the open plug-in tabs, stops the registries and the page-call channel.
    void quitBrowser();
    // After quitBrowser: the views are gone for good.
    bool isQuitting() const;

    // The address OpenOutSideUrl would open; empty when it opens none.
    static QUrl OutsideUrl(const QString& url);

signals:
    void SigWebKeyEvent(uint keyCode, uint modifier);

private:
    VORQBrowser();
    // The account of the pages made next.
    static void PrepareRequestContext();
};

} // namespace vorq
