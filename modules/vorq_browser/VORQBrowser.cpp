#include "VORQBrowser.h"
#include "vorq_browser/browser/BrowserServices.h"

#include "CefInjectCodeDelegate.h"
#include "IBrowserWidget.h"
#include "ICefWebWidget.h"
#include "VORQWebCefWidget.h"
#include "WebViewDelegate.h"
#include "browser/BrowserWidget.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/IPluginCefModule.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/ParvuChannelManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVector>

#include <utility>

namespace vorq {

namespace {

// Process-wide, like the instance; main thread only.
struct BrowserState
{
    QMap<QString, IBrowserWidget*> browsers;
    QMap<QString, ICefWebWidget*> views;
    bool quitting = false;
    QString lastPlugin;
    QVector<QPair<QString, QString>> pluginPairs;
    CefInjectCodeDelegate scripts;
    // Delegates of stand-alone widgets, which the engine views hold only weakly.
    QVector<QSharedPointer<WebViewDelegate>> standAloneDelegates;
};

BrowserState& state()
{
    static BrowserState s;
    return s;
}

void openInSystemBrowser(const QUrl& address)
{
    if (!QDesktopServices::openUrl(address))
        LOG_WARN("the system browser did not open " << LogMask::url(address).toStdString());
}

// The rest of an outside address's way once its jump address is known: the host
// workbench, the plug-in service, or that service's relay with the login cookies.
void openSignedIn(const QString& address, bool allowFreeLogin)
{
    if (ParvuChannelManager::inUse()) {
        ParvuChannelManager::sharedInstance()->openUrl(address.toStdString(), true);
        return;
    }
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins) {
        openInSystemBrowser(QUrl(address));
        return;
    }
    plugins->jumpToSystemBrowser(address, allowFreeLogin, [address](bool byToken) {
        std::shared_ptr<PluginService> service = pluginService();
        if (!service)
            return;
        if (byToken) {
            service->OpenOutSideUrl(address);
            return;
        }
        CefCore::Instance()->zorvanLoginCookies(
            [address](std::vector<std::string> cookies, std::string first, std::string second) {
                // The cookies may be answered on an engine thread.
                MainQueue::asyncDispatch([address, cookies, first, second] {
                    std::shared_ptr<PluginService> relay = pluginService();
                    if (!relay)
                        return;
                    relay->jumpToSystemBrowser(address, QCoreApplication::applicationVersion().toStdString(),
                                               CefCore::Instance()->GetCefSetting().GetUserAgent().toStdString(),
                                               first, second, cookies);
                });
            });
    });
}

template <typename Widget>
void registerWidget(QMap<QString, Widget*>& map, const QString& name, Widget* widget)
{
    if (!widget) {
        map.remove(name);
        return;
    }
    map.insert(name, widget);
    if (auto* object = dynamic_cast<QObject*>(widget)) {
        QObject::connect(object, &QObject::destroyed, VORQBrowser::Instance(), [&map, name, widget] {
            auto found = map.find(name);
            if (found != map.end() && found.value() == widget)
                map.erase(found);
        });
    }
}

} // namespace

VORQBrowser* VORQBrowser::Instance()
{
    static VORQBrowser* const instance = new VORQBrowser;
    return instance;
}

VORQBrowser::VORQBrowser()
{
    IPluginCefModule* module = CefCore::Instance()->GetCefModule();
    if (!module)
        return;
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    state().scripts.LoadScripts(QString::fromStdString(core->getCoreConfig().cefLogSeverity));
    module->GetJavaScriptManager()->AddInjectCode(&state().scripts);
}

void VORQBrowser::PrepareRequestContext()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (core && core->settingService()) {
        const QUserInfo user = core->currentUser();
        if (!user.app.isEmpty() && !user.pin.isEmpty()) {
            CefCore::Instance()->SetCurrentAccount(user.app, user.pin);
            return;
        }
    }
    CefCore::Instance()->SetCurrentAccount(QString(), QString());
}

ICefWebWidget* VORQBrowser::CreateBrowserInside(QWidget* parent, BrowserType type)
{
    PrepareRequestContext();
    QSharedPointer<WebViewDelegate> delegate(new WebViewDelegate);
    state().standAloneDelegates.append(delegate);
    return new VORQWebCefWidget(delegate.toWeakRef(), false, parent, type,
                                nullptr);
}

IBrowserWidget* VORQBrowser::CreateBrowserWidget(QWidget* parent, BrowserType type, ToolsRequestInfoHandler* handler)
{
    PrepareRequestContext();
    return new BrowserWidget(parent, type, handler);
}

void VORQBrowser::SetCefViewMap(const QString& name, ICefWebWidget* widget)
{
    registerWidget(state().views, name, widget);
}

ICefWebWidget* VORQBrowser::GetCefViewFromMap(const QString& name) const
{
    return state().quitting ? nullptr : state().views.value(name);
}

void VORQBrowser::SetBrowserMap(const QString& name, IBrowserWidget* widget)
{
    registerWidget(state().browsers, name, widget);
}

IBrowserWidget* VORQBrowser::GetBrowserFromMap(const QString& name) const
{
    return state().quitting ? nullptr : state().browsers.value(name);
}

QString VORQBrowser::SetLastSelectPlugin(const QString& key, const QString& pluginId)
{
    BrowserState& s = state();
    if (key.isEmpty()) {
        s.lastPlugin = pluginId;
        return QString();
    }
    if (s.pluginPairs.size() > MaxPluginPairs)
        s.pluginPairs.removeFirst();
    const bool history = pluginId == QLatin1String(historyPlugin);
    for (int i = 0; i < s.pluginPairs.size(); ++i) {
        if (s.pluginPairs[i].first != key)
            continue;
        const QString before = s.pluginPairs[i].second;
        if (history) {
            s.pluginPairs[i].second = pluginId;
        } else {
            s.lastPlugin = pluginId;
            s.pluginPairs.remove(i);
        }
        return before;
    }
    if (history)
        s.pluginPairs.append({key, pluginId});
    else
        s.lastPlugin = pluginId;
    return QString();
}

QString VORQBrowser::GetLastSelectPlugin(const QString& key) const
{
    for (const auto& pair : state().pluginPairs) {
        if (pair.first == key && !pair.second.isEmpty())
            return pair.second;
    }
    return state().lastPlugin;
}

QUrl VORQBrowser::OutsideUrl(const QString& url)
{
    const QString text = url.trimmed();
    QUrl parsed(text, QUrl::TolerantMode);
    if (parsed.scheme().isEmpty())
        parsed = QUrl(QStringLiteral("https://") + text, QUrl::TolerantMode);
    return TextUtils::isHttpUrl(parsed.toString().toStdString()) ? parsed : QUrl();
}

void VORQBrowser::OpenOutSideUrl(const QString& url, bool allowFreeLogin)
{
    const QUrl outside = OutsideUrl(url);
    if (outside.isEmpty()) {
        LOG_WARN("outside address not opened: scheme \"" << QUrl(url.trimmed()).scheme().left(32).toStdString()
                                                           << "\" is not http or https, or no host");
        return;
    }
    const QString address = outside.toString(QUrl::FullyEncoded);
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins) {
        openSignedIn(address, allowFreeLogin);
        return;
    }
    plugins->outSiteJumpUrl(address.toStdString(), [address, allowFreeLogin](const std::string& jumpUrl) {
        // The jump address comes from a server: it takes the link's place only as a web address.
        const QUrl jump = OutsideUrl(QString::fromStdString(jumpUrl));
        openSignedIn(jump.isEmpty() ? address : jump.toString(QUrl::FullyEncoded), allowFreeLogin);
    });
}

void VORQBrowser::ReOpenPlugin(const QString& pluginId)
{
    if (IBrowserWidget* window = GetBrowserFromMap(QStringLiteral("plugin_browser")))
        window->ReOpenPlugin(pluginId);
}

void VORQBrowser::SavePluginOpenInfo()
{
    if (IBrowserWidget* window = GetBrowserFromMap(QStringLiteral("plugin_browser")))
        window->SavePluginOpenInfo();
}

void VORQBrowser::SendWebKeyEvent(uint keyCode, uint modifier)
{
    emit SigWebKeyEvent(keyCode, modifier);
}

bool VORQBrowser::isQuitting() const
{
    return state().quitting;
}

void VORQBrowser::quitBrowser()
{
    SavePluginOpenInfo();
    state().quitting = true;
    CefCommon::Instance()->quitCef();
}

} // namespace vorq
