#pragma once

#include "PluginModel.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;
namespace Json {
class Value;
}

namespace plugin {

class PluginNetwork;
class PluginStorage;

struct VORQ_CORE_EXPORT H5UpgradeSettings
{
    // The largest package archive taken.
    u64 maxPackageBytes = 100ull << 20;
    // "scheme://host[:port]" of the file service, whose archives are taken over plain
    // http too; any other archive must come over https.
    std::string fileServiceUrl;
    // Origins ("scheme://host[:port]") whose archives are taken without the offer's
    // digest; an archive from anywhere else needs its digest.
    std::vector<std::string> packageHosts;
};

// Newer versions of the workbench's web packages: the gateway's offers are checked,
// downloaded into the user's cache folder, unpacked into a staging folder, verified
// against the package's "config.json" and only then put in place under their
// resourceId; a package is handed out from the cache when its newest verified version
// is above the shipped one (or the shipped folder fails its own "config.json"), else
// from the shipped folder; a damaged shipped folder with nothing cached gets an empty
// answer, never loaded. Nothing is written or
// removed outside the cache folder. Used on the "plugin" queue only.
class VORQ_CORE_EXPORT H5UpgradeProcessor : public std::enable_shared_from_this<H5UpgradeProcessor>
{
public:
    using PathCallback = std::function<void(const std::string& folder)>;

    H5UpgradeProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                       std::shared_ptr<PluginStorage> storage, std::shared_ptr<CloudStorageService> cloudStorage,
                       H5UpgradeSettings settings = H5UpgradeSettings());
    ~H5UpgradeProcessor();
    H5UpgradeProcessor(const H5UpgradeProcessor&) = delete;
    H5UpgradeProcessor& operator=(const H5UpgradeProcessor&) = delete;

    // userFolder/"plugin/H5Resource", made, its leftover staging folders removed; the
    // previous user's versions in use are forgotten. A folder that cannot be made
    // leaves none: offers are then recorded but not downloaded.
    bool createCachePath(const std::string& userFolder);
    // The folder to load ("" when there is none intact), once, on the main thread; then
    // an update check of the package.
    void h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder, PathCallback callback);
    // The update check of every package handed out from the cache.
    void checkH5Updates();

    // A "fileList" whose every "path" names a file inside the folder and matches its
    // "md5" (lower-case) where one is given; an empty list passes, none fails.
    static bool checkH5Files(const std::string& folder, const Json::Value& description);

private:
    std::string shippedVersion(const std::string& pkgName, const std::string& shippedFolder);
    // Whether the shipped folder's files match its "config.json"; checked once per run.
    bool shippedIntact(const std::string& shippedFolder);
    bool checkH5Cache(H5ResourceModel& resource);
    void requestH5Update(const std::string& pkgName, const std::string& version);
    void checkUpdatePackage(const std::string& pkgName, int code, H5ResourceModel offer,
                            const H5PackageDigest& digest);
    bool offerAcceptable(const H5ResourceModel& offer, const H5PackageDigest& digest) const;
    void downloadPackage(const H5ResourceModel& resource, const H5PackageDigest& digest);
    void packageDownloaded(const std::shared_ptr<CloudStorageRequest>& request);
    void downloadComplete(const std::string& resourceId, const std::string& url, const std::string& zipPath);
    // Unpacks and verifies in a staging folder, then renames it into place; the MD5 of
    // its "config.json", or "" on failure (the staging folder then gone).
    std::string installPackage(const std::string& zipPath, const std::string& resourceId);
    void removeH5Cache(const H5ResourceModel& resource);
    // The row's filesMd5 and state, in order while another process holds the file.
    void storeRow(const H5ResourceModel& resource);
    // Removes a file, a link or a folder only when it lies below the cache folder.
    bool removeInCache(const std::string& path) const;
    std::string packageFolder(const std::string& resourceId) const;
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<PluginNetwork> m_network;
    std::shared_ptr<PluginStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    const H5UpgradeSettings m_settings;
    std::map<std::string, std::string> m_defaultVersions;
    std::map<std::string, std::string> m_usedVersions;
    std::map<std::string, u64> m_lastCheckTicks;
    // Shipped folders verified this run, and whether they passed.
    std::map<std::string, bool> m_shippedIntact;
    // resourceId to the digest its archive must match, while it downloads.
    std::map<std::string, H5PackageDigest> m_expectedDigests;
    std::string m_cachePath;
};

} // namespace plugin
