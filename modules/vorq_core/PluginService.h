#pragma once

#include "vorq_core_export.h"

#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class PluginServicePrivate;
class QLeftbarObserver;
class QPluginCache;
class QPluginInfo;
class QPluginListObserver;
class QRobotInfo;

// Plug-ins for the user interface: the tool area's list and its observers, the left
// bar and its one observer, the address that opens a plug-in, plug-in page caches,
// robots, the folders of the web packages, and outside links opened in the system
// browser, signed in with the agent's login on the marketplace's own hosts. Called
// on the main thread; every operation returns at once. Objects handed over in vectors
// of pointers belong to the receiver. Copies share one private part; a service
// without one answers nothing.
class VORQ_CORE_EXPORT PluginService
{
public:
    using PluginsCallback = std::function<void(const QVector<QPluginInfo*>& plugins)>;
    using PathCallback = std::function<void(const std::string& folder)>;
    using CacheCallback = std::function<void(const QPluginCache& cache)>;
    using RobotCallback = std::function<void(int code, const QRobotInfo& robot)>;
    // The URL to open ("" when nothing can be), the plug-in id (or the serviceCode when
    // the host workbench opens it) and whether the host workbench opens it.
    using OpenCallback = std::function<void(const std::string& url, const std::string& extra, bool hostOpen)>;
    using TextCallback = std::function<void(const std::string& text)>;

    // What hands an outside link to the system's browser, for the whole process; the user
    // interface sets the one that tells the agent when no browser took it. Unset: the
    // desktop's opener. Main thread.
    static void setBrowserOpener(std::function<void(const QUrl& url)> opener);

    explicit PluginService(std::shared_ptr<CoreContext> context);
    // A facade over a private part that is already set up.
    explicit PluginService(std::shared_ptr<PluginServicePrivate> d);
    PluginService(const PluginService& other);
    PluginService& operator=(const PluginService& other);
    ~PluginService();

    // --- The tool area -------------------------------------------------------------------
    // Nothing is asked without a callback. Main thread.
    void loadAllPlugins(PluginsCallback callback);
    // Every list from the servers; the observers hear the result.
    void refreshPlugins();
    // Takes the observer over (it must come from new) and hands it the current list.
    void addPluginListObserver(QPluginListObserver* observer);
    // Deletes the observer when it is registered; notices on their way are dropped.
    void removePluginListObserver(QPluginListObserver* observer);
    // Answered on the main thread; mode 3 never opens with the free login.
    void pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                       OpenCallback callback);
    // A missing or expired cache reads as one with every field empty; expirTime is
    // never read back. Main thread.
    void queryPluginCache(int cacheType, const QString& sessionID, const QString& pluginID, CacheCallback callback);
    void savePluginCache(const QPluginCache& cache);
    // 1 with the robot, or the failure with the robot kept, if any. Main thread.
    void queryRobotInfo(const std::string& robotCode, RobotCallback callback);

    // --- The left bar ----------------------------------------------------------------------
    // Takes the observer over, replacing (and deleting) the one held, and refreshes.
    void addLeftbarObserver(QLeftbarObserver* observer, const QString& theme, bool hostChannel);
    void removeLeftbarObserver(QLeftbarObserver* observer);
    // theme: the skin's name; hostChannel: the host workbench's channel is supported.
    void refreshLeftbar(const QString& theme, bool hostChannel);

    // --- Web packages --------------------------------------------------------------------------
    // The folder to load, "" when the package has no intact version: the same folder, at
    // once, for a name asked before (since the last change of user); else on the main
    // thread.
    void h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder, PathCallback callback);

    // --- Outside links ---------------------------------------------------------------------------
    // Only http and https addresses open; an address without a scheme takes https.
    // On a trusted host, the free login by token when due (every two hours, or always
    // when the setting says so).
    void OpenOutSideUrl(const QString& address);
    // allow clear, or an untrusted host: opened at once. Otherwise the callback hears
    // whether the token way (true) or the relay way (false) should sign in, or the
    // address opens at once when a free login is not due.
    void jumpToSystemBrowser(const QString& address, bool allow, std::function<void(bool)> callback);
    // The relay way, on a trusted host, with the embedded browser's login cookies.
    void jumpToSystemBrowser(const QString& address, const std::string& clientVersion, const std::string& userAgent,
                             const std::string& eid1, const std::string& eid2,
                             const std::vector<std::string>& cookies);
    // A product link's jump address (the link when there is none, or no plug-in module), on
    // the main thread.
    void outSiteJumpUrl(const std::string& address, TextCallback callback);
    // The passport's login token, "" when it cannot be had, on the main thread.
    void passportLoginToken(TextCallback callback);
    // Whether an address would be signed in: a web address on a trusted host.
    bool isTrustedLink(const QString& address) const;
    // The passport address that signs in with a new login token and goes on to the
    // address, on the main thread: "" for an untrusted address or without a token.
    void freeLoginUrl(const QString& address, TextCallback callback);
    // The next trusted link signs in again.
    void resetFreeLoginTime();

private:
    std::shared_ptr<PluginServicePrivate> d;
};
