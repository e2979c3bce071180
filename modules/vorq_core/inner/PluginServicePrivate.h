#pragma once

#include "WeakFlag.h"
#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_plugin/IPluginDelegate.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class PluginModule;
class QLeftbarObserver;
class QPluginInfo;
class QPluginListObserver;

// Whether a notice for an observer is still wanted: without a flag always, with one
// while the flag lives.
struct ObserverAlive
{
    std::weak_ptr<WeakFlag> flag;
    bool flagged = false;
    bool gone() const { return flagged && flag.expired(); }
};

// Which outside links open signed in: web addresses whose host is equal to, or below,
// one of the trusted domains, unless it contains the excluded host's name.
struct VORQ_CORE_EXPORT TrustedLinks
{
    std::vector<std::string> domains;
    std::string excludedHost;

    // Domains separated by commas, blanks ignored.
    static TrustedLinks fromText(const std::string& domains, const std::string& excludedHost);
    // The address read leniently, given "https" when it has no scheme.
    static QUrl prepare(const QString& address);
    bool isTrustedHost(const QUrl& url) const;
};

// The plug-in service's private part: makes and owns the plug-in module, joins it to
// the core, is its delegate and carries the reports to the observers on the main
// thread. The registered observers are read and written on the "plugin" thread only;
// their alive flags, the web-package folders and the outside-link state on the main
// thread. An observer's flag goes when it is removed, so a notice still on its way
// is dropped (and its objects freed). Holds the context weakly.
class VORQ_CORE_EXPORT PluginServicePrivate : public IPluginDelegate,
                                             public std::enable_shared_from_this<PluginServicePrivate>
{
public:
    using PluginsCallback = std::function<void(const QVector<QPluginInfo*>& plugins)>;
    using PathCallback = std::function<void(const std::string& folder)>;

    explicit PluginServicePrivate(std::shared_ptr<CoreContext> context);
    // Stops the module, then frees the observers.
    ~PluginServicePrivate() override;

    // Makes the module and joins it to the context; once, after a shared pointer owns
    // this object.
    void init();
    std::shared_ptr<PluginModule> module() const { return m_module; }
    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }

    // Main thread.
    void loadAllPlugins(PluginsCallback callback, ObserverAlive alive = ObserverAlive());
    void addPluginListObserver(QPluginListObserver* observer);
    void removePluginListObserver(QPluginListObserver* observer);
    void addLeftbarObserver(QLeftbarObserver* observer);
    void removeLeftbarObserver(QLeftbarObserver* observer);
    void h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder, PathCallback callback);

    // Outside links, main thread.
    void openOutSideUrl(const QString& address);
    void jumpToSystemBrowser(const QString& address, bool allow, const std::function<void(bool)>& callback);
    void jumpToSystemBrowser(const QString& address, const std::string& clientVersion, const std::string& userAgent,
                             const std::string& eid1, const std::string& eid2,
                             const std::vector<std::string>& cookies);
    // The free-login address of a trusted address, "" without a token; on the main
    // thread while this object lives. Needs the module.
    void freeLoginUrl(const QUrl& prepared, std::function<void(const std::string&)> callback);
    void resetFreeLoginTime() { m_lastFreeLoginTime.store(0); }
    const TrustedLinks& trustedLinks() const { return m_links; }
    // Only web addresses, on the main thread.
    static void openUrl(const QUrl& url);

    // IPluginDelegate, on the "plugin" thread.
    void pluginListChanged(const std::vector<PluginModel>& plugins) override;
    void pluginNotice(const PluginModel& plugin) override;
    void leftbarListChanged(const std::string& theme, const std::vector<LeftbarItem>& firstItems,
                            const std::vector<LeftbarItem>& secondItems) override;
    void leftbarItemChanged(const std::string& theme, const LeftbarItem& item) override;
    void pluginLog(const std::string& tag, bool info, const std::string& text) override;

private:
    template <class Observer> struct Registration
    {
        Observer* observer = nullptr;
        ObserverAlive alive;
    };

    // Main thread: the observer's flag, made at its first registration.
    ObserverAlive flagFor(const void* observer);
    void dropFlag(const void* observer);
    // Main thread, after a user change: folders cached before are the previous user's.
    void forgetPackageFolders();
    bool freeLoginDue() const;
    void openWithToken(const QUrl& prepared);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<PluginModule> m_module;
    TrustedLinks m_links;
    std::string m_passportUrl;
    std::atomic<u64> m_lastFreeLoginTime{0};

    // Main thread.
    std::map<std::string, std::string> m_h5PathCache;
    u64 m_h5PathGeneration = 0;
    std::map<const void*, std::shared_ptr<WeakFlag>> m_observerFlags;
    const void* m_shownLeftbarObserver = nullptr;

    // "plugin" thread.
    std::vector<Registration<QPluginListObserver>> m_pluginListObservers;
    Registration<QLeftbarObserver> m_leftbarObserver;
};
