#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_plugin/inner/H5UpgradeProcessor.h"
#include "vorq_plugin/inner/PluginNetwork.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class IPluginDelegate;
class TCPClient;
struct PluginCacheModel;
struct PluginModel;
struct RobotModel;

namespace plugin {
class PluginModulePrivate;

struct VORQ_CORE_EXPORT PluginModuleSettings
{
    PluginNetworkSettings network;
    H5UpgradeSettings webPackages;
};
} // namespace plugin

// The plug-in module: plugins.db, the plug-in requests and the plug-in, left-bar and
// web-package processors, on one "plugin" queue. Every operation copies its arguments
// into a task for that queue and returns; the processors answer as each says and
// report through the delegate. Callable from any thread; nothing runs once the module
// is gone or has quit. Must be owned by a std::shared_ptr.
class VORQ_CORE_EXPORT PluginModule : public std::enable_shared_from_this<PluginModule>
{
public:
    using ListCallback = std::function<void(std::vector<PluginModel> plugins)>;
    using OpenCallback = std::function<void(const std::string& url, const std::string& extra, bool hostOpen)>;
    using TextCallback = std::function<void(const std::string& text)>;
    using RobotCallback = std::function<void(int code, const RobotModel& robot)>;
    using CacheCallback = std::function<void(std::shared_ptr<PluginCacheModel> cache)>;

    // The delegate is not owned; it must outlive the module or see didQuit first.
    PluginModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                 IPluginDelegate* delegate, plugin::PluginModuleSettings settings = plugin::PluginModuleSettings());
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Runs the task on the "plugin" queue while the module lives; at once on that queue.
    void runOnQueue(std::function<void()> task);

    // --- Life cycle ----------------------------------------------------------------------
    // The user's plugins.db and folders; a login time above 0 drops the page caches
    // expired by then, one above five days the product links older than five days.
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder,
                       u64 loginTime);
    void authSucceed();
    // What is queued runs; then the queue stops and plugins.db closes. Returns once done.
    void didQuit();

    // --- Plug-ins ---------------------------------------------------------------------------
    void loadAllPlugins(ListCallback callback);
    void refreshPlugins();
    void pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                       OpenCallback callback);
    void outSiteJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback);
    void queryRobotInfo(const std::string& venderId, const std::string& robotCode, RobotCallback callback);
    // The page caches: an expired one reads as none (and expired ones are dropped).
    void queryPluginCache(int cacheType, const std::string& sessionID, const std::string& pluginID,
                          CacheCallback callback);
    void savePluginCache(const PluginCacheModel& cache);

    // --- Left bar and web packages --------------------------------------------------------------
    void refreshLeftbar(const std::string& theme, bool hostChannel);
    void h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder, TextCallback callback);

    // --- The passport ---------------------------------------------------------------------------
    void passportLoginToken(TextCallback callback);
    void jumpToSystemBrowser(const std::string& clientVersion, const std::string& userAgent,
                             const std::vector<std::string>& cookies, const std::string& eid1,
                             const std::string& eid2, const std::string& targetUrl, TextCallback callback);

private:
    void run(std::function<void(plugin::PluginModulePrivate&)> task);

    std::shared_ptr<plugin::PluginModulePrivate> d;
};
