#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class IPluginDelegate;
class SerialQueue;
struct LeftbarItem;

namespace plugin {

class PluginNetwork;
class PluginStorage;

// The main window's left bar: the gateway's items of every theme stored whole, the
// current theme's two lists reported with local icon files in place of the icon
// URLs, and the missing icons downloaded one at a time. Used on the "plugin" queue
// only.
class VORQ_CORE_EXPORT LeftbarProcessor : public std::enable_shared_from_this<LeftbarProcessor>
{
public:
    LeftbarProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                     std::shared_ptr<PluginStorage> storage, std::shared_ptr<CloudStorageService> cloudStorage,
                     IPluginDelegate* delegate);
    ~LeftbarProcessor();
    LeftbarProcessor(const LeftbarProcessor&) = delete;
    LeftbarProcessor& operator=(const LeftbarProcessor&) = delete;

    // Reports the theme's stored items; the first refresh for a user also asks the
    // gateway. hostChannel picks the app type "parvu-pc" over "pc".
    void refreshLeftbar(const std::string& theme, bool hostChannel);
    // Asks the gateway when the app type is known and the last load is ten minutes old.
    void authSucceed();
    // The user's icon folder; the next refresh asks the gateway again.
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder);
    bool createCachePath(const std::string& userFolder);
    // The local file of an icon URL ("" without URL or folder): the URL's hash, "_"
    // and its file name.
    std::string buildIconPath(const std::string& url);

private:
    void requestLeftbarItems();
    void loadLeftbarItems(bool download);
    void resolveIcons(LeftbarItem& item, bool download);
    void addDownloadTask(const std::string& path, const std::string& url);
    void downloadNextIcon();
    bool downloadIcon(const std::string& path, const std::string& url);
    void iconDownloaded(const std::shared_ptr<CloudStorageRequest>& request);
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<PluginNetwork> m_network;
    std::shared_ptr<PluginStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    IPluginDelegate* m_delegate;
    std::string m_appType;
    std::string m_theme;
    std::string m_iconPath;
    // Local icon path to its URL, waiting; the first is being downloaded.
    std::map<std::string, std::string> m_downloadTasks;
    u64 m_lastLoadTime = 0;
    u64 m_userGeneration = 0;
};

} // namespace plugin
