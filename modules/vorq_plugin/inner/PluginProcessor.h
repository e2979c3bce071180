#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class IPluginDelegate;
class SerialQueue;
struct PluginModel;
struct RobotModel;

namespace plugin {

class PluginNetwork;
class PluginStorage;

// The plug-in lists: the refresh chain of the five kinds (the gateway's merchant
// workbench 1 and outside vendor 5 lists, the plug-in host's 2, positions 9 as 3 and
// 10 as 4), each kind stored whole; the list for the tool area with local logos; the
// address that opens a plug-in; product links turned into jump addresses; robots; and
// the passport's login token. Used on the "plugin" queue only; answers and timer ticks
// reach a processor that is gone never.
class VORQ_CORE_EXPORT PluginProcessor : public std::enable_shared_from_this<PluginProcessor>
{
public:
    using ListCallback = std::function<void(std::vector<PluginModel> plugins)>;
    // The URL to open (empty when nothing can be opened), the plug-in id (or the
    // serviceCode on the host path) and whether the host workbench opens it.
    using OpenCallback = std::function<void(const std::string& url, const std::string& extra, bool hostOpen)>;
    using TextCallback = std::function<void(const std::string& text)>;
    using RobotCallback = std::function<void(int code, const RobotModel& robot)>;

    PluginProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                    std::shared_ptr<PluginStorage> storage, std::shared_ptr<CloudStorageService> cloudStorage,
                    IPluginDelegate* delegate);
    ~PluginProcessor();
    PluginProcessor(const PluginProcessor&) = delete;
    PluginProcessor& operator=(const PluginProcessor&) = delete;

    // Every stored plug-in outside positions 9 and 10, local logos in place; answered
    // before returning.
    void loadAllPlugins(ListCallback callback);
    void refreshPlugins();
    // One refresh, 1000 ms later; a login while one waits starts the wait again.
    void authSucceed();
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder);
    // userFolder/"plugin/logos"; a folder that cannot be made leaves none.
    bool createCachePath(const std::string& userFolder);
    // Type 0 or less finds the plug-in in any kind. Answered on the main thread; mode
    // 3 never gets the free-login address.
    void pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                       OpenCallback callback);
    // A product link's jump address (the link itself when there is none), on the main thread.
    void outSiteJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback);
    // From the store while fresh (four hours), else the gateway. Always answered, on the
    // "plugin" queue: 1 with the robot, or the failure with the stored robot, if any.
    void queryRobotInfo(const std::string& venderId, const std::string& robotCode, RobotCallback callback);
    void passportLoginToken(TextCallback callback);

    // The local file of a logo URL: the URL's hash and its extension when that is clean.
    std::string logoPath(const std::string& logoUrl) const;

private:
    // The processor while it lives and its user is the one an answer was asked for.
    static std::shared_ptr<PluginProcessor> sameUser(const std::weak_ptr<PluginProcessor>& weak, u64 generation);
    void startRefreshChain();
    void processPluginList(int parvuCode, std::vector<PluginModel> parvuPlugins, int isvCode,
                           std::vector<PluginModel> isvPlugins, const std::string& message);
    void queryHostList();
    void processTALLOPluginList(int code, std::vector<PluginModel> plugins);
    void processRecommendBanner(int code, std::vector<PluginModel> plugins);
    void processRecommendPluginList(int code, std::vector<PluginModel> plugins);
    void storeKind(int pluginType, int code, const std::vector<PluginModel>& plugins, const char* queryFailure,
                   const char* saveFailure);
    // The stored list with local logos, and a download queued for each missing one.
    std::vector<PluginModel> readPluginList();
    // The logo folder's files into m_logoFiles, unless the folder is as last listed.
    void listLogoFiles();
    struct LogoFile
    {
        std::string path;
        std::string name;
    };
    const LogoFile& logoFile(const std::string& logoUrl);
    void downloadLogo(PluginModel& plugin);
    void logoDownloaded(const std::shared_ptr<CloudStorageRequest>& request);
    void openPluginUrl(std::shared_ptr<PluginModel> plugin, int openMode, OpenCallback callback);
    bool queryJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback);
    void processJumpUrl(const std::string& url, int code, const std::string& jumpUrl, TextCallback callback);
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<PluginNetwork> m_network;
    std::shared_ptr<PluginStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    IPluginDelegate* m_delegate;
    std::string m_logoPath;
    u64 m_startTimerId = 0;
    u64 m_userGeneration = 0;
    // The logo folder's sorted file names as last listed, and its change time then.
    std::vector<std::string> m_logoFiles;
    i64 m_logoFolderTime = 0; // in the file clock's ticks
    bool m_logoFilesTrusted = false;
    // Logo address to its cached file, so that each address is hashed once.
    std::unordered_map<std::string, LogoFile> m_logoPaths;
    // Logo file name to the plug-ins (kind, id) waiting for its one download.
    std::map<std::string, std::vector<std::pair<int, std::string>>> m_logoDownloads;
};

} // namespace plugin
