#include "H5UpgradeProcessor.h"
#include "vorq_plugin/inner/PluginModel.h"

#include "PluginNetwork.h"
#include "PluginStorage.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/PackageFolder.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/inner/AuxClock.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <json/value.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace plugin {

namespace {

const int kInvalid = 0;
const int kFileDownload = 2;
const u64 kCheckIntervalTicks = 600000; // ten minutes
const char kConfigFile[] = "config.json";
const char kBackupPrefix[] = "~backup-"; // "~" is in no package folder's name
const std::size_t kMaxNameLength = 64;
const qint64 kMaxConfigBytes = 8 << 20;

// A package name or version from outside: 1 to 64 of [0-9A-Za-z._-], never "..".
bool isCleanName(const std::string& text, std::size_t maxLength = kMaxNameLength)
{
    if (text.empty() || text.size() > maxLength || text.find("..") != std::string::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool isLowerHex(const std::string& text, std::size_t length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A "fileList" path: relative, with no "..", backslash or NUL.
bool isPackagePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find_first_of(std::string("\\\0", 2)) != std::string::npos)
        return false;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool readJsonFile(const std::string& path, Json::Value& value)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("fail to open file, " << LogMask::text(path, 260));
        return false;
    }
    if (file.size() > kMaxConfigBytes) {
        LOG_ERROR("package description too large, " << LogMask::text(path, 260));
        return false;
    }
    const QByteArray text = file.readAll();
    return JSONUtils::parseJSON(text.constData(), text.size(), value);
}

// Whether the files a package lists lie inside it, their links resolved. Each folder
// of the package is resolved once: a file that is no link lies where its folder does.
class PackageFolders
{
public:
    explicit PackageFolders(const std::string& folder)
        : m_folder(folder), m_root(QFileInfo(QString::fromStdString(folder)).canonicalFilePath())
    {
    }

    // A regular file at the package path (relative, checked by isPackagePath).
    bool holds(const std::string& path, const std::string& file)
    {
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::symlink_status(file, error).type();
        if (error || m_root.isEmpty())
            return false;
        if (type == std::filesystem::file_type::symlink)
            return QFileInfo(QString::fromStdString(file)).isFile() && FileUtils::isBelowFolder(m_folder, file);
        if (type != std::filesystem::file_type::regular)
            return false;
        const std::string::size_type slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        auto found = m_inside.find(parent);
        if (found == m_inside.end()) {
            const QString resolved =
                QFileInfo(QString::fromStdString(FileUtils::appendComponent(m_folder, parent))).canonicalFilePath();
            const bool inside = !resolved.isEmpty() && (resolved == m_root || resolved.startsWith(m_root + '/'));
            found = m_inside.emplace(parent, inside).first;
        }
        return found->second;
    }

private:
    std::string m_folder;
    QString m_root;
    std::map<std::string, bool> m_inside; // by the folder's path in the package
};

} // namespace

H5UpgradeProcessor::H5UpgradeProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                                       std::shared_ptr<PluginStorage> storage,
                                       std::shared_ptr<CloudStorageService> cloudStorage, H5UpgradeSettings settings)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloudStorage(std::move(cloudStorage))
    , m_settings(std::move(settings))
{
}

H5UpgradeProcessor::~H5UpgradeProcessor() = default;

void H5UpgradeProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

bool H5UpgradeProcessor::createCachePath(const std::string& userFolder)
{
    // What was handed out, asked and awaited belongs to the previous user's cache.
    m_defaultVersions.clear();
    m_usedVersions.clear();
    m_lastCheckTicks.clear();
    m_expectedDigests.clear();
    const std::string path = FileUtils::appendComponent(userFolder, "plugin/H5Resource");
    if (path.empty() || !FileUtils::makeDirectory(path)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(path, 260));
        m_cachePath.clear();
        return true;
    }
    m_cachePath = path;
    // Left by an install that did not end.
    PackageFolder::removeLeftovers(path);
    return true;
}

std::string H5UpgradeProcessor::packageFolder(const std::string& resourceId) const
{
    if (m_cachePath.empty() || !isCleanName(resourceId, 2 * kMaxNameLength + 1))
        return std::string();
    return FileUtils::appendComponent(m_cachePath, resourceId);
}

bool H5UpgradeProcessor::removeInCache(const std::string& path) const
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!FileUtils::isBelowFolder(m_cachePath, path)) {
        LOG_ERROR("remove refused, not below the web package cache, " << LogMask::text(path, 260));
        return false;
    }
    if (info.isDir() && !info.isSymLink())
        return FileUtils::removeDirectory(path);
    return FileUtils::removeFile(path);
}

// --- Handing out a folder ------------------------------------------------------------------

void H5UpgradeProcessor::h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder,
                                        PathCallback callback)
{
    const auto answer = [callback](const std::string& folder) {
        if (callback)
            MainQueue::asyncDispatch([callback, folder] { callback(folder); });
    };
    if (!isCleanName(pkgName)) {
        LOG_WARN("h5 package name refused, " << pkgName);
        answer(shippedFolder);
        return;
    }
    const std::string shipped = shippedVersion(pkgName, shippedFolder);
    const bool intact = shippedIntact(shippedFolder);
    std::shared_ptr<H5ResourceModel> latest = m_storage ? m_storage->queryLatestH5Resource(pkgName) : nullptr;
    // A damaged shipped folder is never loaded: any verified cached version beats it.
    if (latest && (!intact || TextUtils::compareVersions(shipped, latest->version) < 0) && checkH5Cache(*latest)) {
        m_usedVersions[pkgName] = latest->version;
        answer(packageFolder(latest->resourceId));
        requestH5Update(pkgName, latest->version);
        return;
    }
    m_usedVersions[pkgName] = std::string();
    if (intact) {
        answer(shippedFolder);
    } else {
        LOG_ERROR("shipped web package refused, its files do not match its description, " << pkgName);
        answer(std::string());
    }
    // A hot update may still mend a damaged shipped package.
    requestH5Update(pkgName, shipped);
}

bool H5UpgradeProcessor::shippedIntact(const std::string& shippedFolder)
{
    const auto known = m_shippedIntact.find(shippedFolder);
    if (known != m_shippedIntact.end())
        return known->second;
    Json::Value description;
    const bool intact = readJsonFile(FileUtils::appendComponent(shippedFolder, kConfigFile), description)
                        && checkH5Files(shippedFolder, description);
    m_shippedIntact.emplace(shippedFolder, intact);
    return intact;
}

std::string H5UpgradeProcessor::shippedVersion(const std::string& pkgName, const std::string& shippedFolder)
{
    const auto known = m_defaultVersions.find(pkgName);
    if (known != m_defaultVersions.end())
        return known->second;
    if (!QFileInfo(QString::fromStdString(shippedFolder)).isDir()) {
        LOG_WARN("h5 directory does not exist, " << pkgName);
        return std::string();
    }
    const std::string config = FileUtils::appendComponent(shippedFolder, kConfigFile);
    if (!FileUtils::fileExists(config)) {
        LOG_WARN("resource file configuration does not exist, " << pkgName);
        return std::string();
    }
    Json::Value description;
    if (!readJsonFile(config, description))
        return std::string();
    const std::string version = JSONUtils::optString("pkgVersion", description);
    if (version.empty())
        return version;
    m_defaultVersions[pkgName] = version;
    std::vector<H5ResourceModel> stale;
    if (m_storage) {
        m_storage->queryH5Resources(pkgName, kInvalid, stale);
        m_storage->queryOlderH5Resources(pkgName, version, stale);
    }
    for (const H5ResourceModel& resource : stale)
        removeH5Cache(resource);
    return version;
}

bool H5UpgradeProcessor::checkH5Cache(H5ResourceModel& resource)
{
    const auto save = [this, &resource](int state) {
        resource.state = state;
        storeRow(resource);
    };
    const std::string folder = packageFolder(resource.resourceId);
    if (folder.empty() || !QFileInfo(QString::fromStdString(folder)).isDir() ||
        !FileUtils::isBelowFolder(m_cachePath, folder)) {
        LOG_WARN("cache directory does not exist, " << LogMask::text(resource.resourceId));
        save(kInvalid);
        return false;
    }
    const std::string config = FileUtils::appendComponent(folder, kConfigFile);
    if (!QFileInfo(QString::fromStdString(config)).isFile()) {
        LOG_WARN("resource file configuration does not exist, " << LogMask::text(resource.resourceId));
        save(kInvalid);
        return false;
    }
    const std::string digest = CipherUtils::fileMD5(config);
    if (!resource.filesMd5.empty() && resource.filesMd5 != digest) {
        // Changed since it was verified.
        removeH5Cache(resource);
        save(kInvalid);
        return false;
    }
    if (resource.filesMd5.empty() && !digest.empty()) {
        resource.filesMd5 = digest;
        save(resource.state);
    }
    Json::Value description;
    if (readJsonFile(config, description) && checkH5Files(folder, description)) {
        if (resource.state != kPackageInstalled)
            save(kPackageInstalled);
        return true;
    }
    LOG_WARN("file incomplete, remove h5 cache " << LogMask::text(resource.resourceId));
    removeH5Cache(resource);
    save(kInvalid);
    return false;
}

bool H5UpgradeProcessor::checkH5Files(const std::string& folder, const Json::Value& description)
{
    const Json::Value& files = JSONUtils::optObject("fileList", description);
    if (!JSONUtils::isJSONObject(description) || !JSONUtils::isJSONArray(files))
        return false;
    PackageFolders folders(folder);
    for (const Json::Value& entry : files) {
        const std::string path = JSONUtils::optString("path", entry);
        if (!path.empty() && !isPackagePath(path)) {
            LOG_ERROR("Verify failed, path outside the package " << LogMask::text(path, 260));
            return false;
        }
        const std::string file = FileUtils::appendComponent(folder, path);
        if (path.empty() || !folders.holds(path, file)) {
            LOG_ERROR("Verify failed, file not exists " << LogMask::text(file, 260));
            return false;
        }
        if (JSONUtils::hasKey("md5", entry) && CipherUtils::fileMD5(file) != JSONUtils::optString("md5", entry)) {
            LOG_ERROR("Verify failed, Md5 Error, " << LogMask::text(file, 260));
            return false;
        }
    }
    return true;
}

void H5UpgradeProcessor::removeH5Cache(const H5ResourceModel& resource)
{
    const std::string folder = packageFolder(resource.resourceId);
    if (!folder.empty())
        removeInCache(folder);
    // Kept in order while another process holds the file.
    if (m_storage)
        m_storage->writeInOrder([resourceId = resource.resourceId](Database& store) {
            return static_cast<PluginStorage&>(store).deleteH5Resource(resourceId);
        });
}

void H5UpgradeProcessor::storeRow(const H5ResourceModel& resource)
{
    // Kept in order while another process holds the file.
    if (m_storage)
        m_storage->writeInOrder([resource](Database& store) {
            return static_cast<PluginStorage&>(store).updateH5Resource(resource);
        });
}

// --- Offers ---------------------------------------------------------------------------------

void H5UpgradeProcessor::checkH5Updates()
{
    const std::map<std::string, std::string> used = m_usedVersions;
    for (const auto& package : used)
        requestH5Update(package.first, package.second);
}

void H5UpgradeProcessor::requestH5Update(const std::string& pkgName, const std::string& version)
{
    if (pkgName.empty() || version.empty() || !m_network)
        return;
    const u64 tick = AuxClock::tickCount();
    const auto last = m_lastCheckTicks.find(pkgName);
    if (last == m_lastCheckTicks.end()) {
        m_lastCheckTicks.emplace(pkgName, tick);
    } else {
        if (tick - last->second < kCheckIntervalTicks)
            return;
        last->second = tick;
    }
    std::weak_ptr<H5UpgradeProcessor> weak = weak_from_this();
    m_network->queryH5Resource(pkgName, version,
                               [weak, pkgName](int code, H5ResourceModel offer, const H5PackageDigest& digest) {
                                   if (std::shared_ptr<H5UpgradeProcessor> self = weak.lock())
                                       self->checkUpdatePackage(pkgName, code, std::move(offer), digest);
                               });
}

bool H5UpgradeProcessor::offerAcceptable(const H5ResourceModel& offer, const H5PackageDigest& digest) const
{
    if (!isCleanName(offer.pkgName) || !isCleanName(offer.version) ||
        offer.resourceId != offer.pkgName + "_" + offer.version) {
        LOG_ERROR("h5 package offer refused, version " << LogMask::text(offer.version));
        return false;
    }
    const QUrl url(QString::fromStdString(offer.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https") && !url.host().isEmpty();
    const std::string service = m_settings.fileServiceUrl;
    const bool fromFileService = !service.empty() && (scheme == QLatin1String("http") || secure) &&
                                 TextUtils::hasPrefix(offer.url, service.back() == '/' ? service : service + "/");
    if (!url.isValid() || (!secure && !fromFileService)) {
        LOG_ERROR("h5 package offer refused, address " << LogMask::url(offer.url));
        return false;
    }
    const bool digested = !digest.sha256.empty() || digest.size != 0;
    if (digested && (!isLowerHex(digest.sha256, 64) || digest.size == 0)) {
        LOG_ERROR("h5 package offer refused, digest of " << LogMask::text(offer.resourceId));
        return false;
    }
    // Its pages run with the native bridge: without a digest only a package host vouches for it.
    const auto ofOrigin = [&url, &scheme](const std::string& origin) {
        const QUrl host(QString::fromStdString(origin));
        const int port = scheme == QLatin1String("https") ? 443 : 80;
        return host.isValid() && !host.host().isEmpty() && scheme == host.scheme().toLower() &&
               url.host().toLower() == host.host().toLower() && url.port(port) == host.port(port);
    };
    if (!digested &&
        std::none_of(m_settings.packageHosts.begin(), m_settings.packageHosts.end(), ofOrigin)) {
        LOG_ERROR("h5 package offer refused, no digest and not of a package host, " << LogMask::url(offer.url));
        return false;
    }
    if (digest.size > m_settings.maxPackageBytes) {
        LOG_ERROR("h5 package offer refused, " << digest.size << " bytes for " << LogMask::text(offer.resourceId));
        return false;
    }
    return true;
}

void H5UpgradeProcessor::checkUpdatePackage(const std::string& pkgName, int code, H5ResourceModel offer,
                                            const H5PackageDigest& digest)
{
    if (code != 1) {
        m_lastCheckTicks.erase(pkgName);
        return;
    }
    if (!m_storage || offer.url.empty() || !offerAcceptable(offer, digest))
        return;
    const auto shipped = m_defaultVersions.find(pkgName);
    if (shipped != m_defaultVersions.end() && TextUtils::compareVersions(offer.version, shipped->second) < 0) {
        LOG_WARN("invalid version number, " << LogMask::text(pkgName) << " " << LogMask::text(shipped->second) << " > "
                                            << LogMask::text(offer.version));
        return;
    }
    std::shared_ptr<H5ResourceModel> stored = m_storage->queryH5Resource(offer.resourceId);
    if (stored && stored->state == kPackageInstalled)
        return;
    offer.timestamp = AuxClock::timestamp();
    if (stored) {
        offer.filesMd5 = stored->filesMd5;
        if (!checkH5Cache(offer))
            downloadPackage(offer, digest);
        return;
    }
    // The offer's row first, in order while another process holds the file: the
    // download starts once it is stored, so that its end finds the row.
    std::weak_ptr<H5UpgradeProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [offer](Database& store) {
            PluginStorage& storage = static_cast<PluginStorage&>(store);
            return storage.queryH5Resource(offer.resourceId) || storage.insertH5Resource(offer);
        },
        [weak, offer, digest](bool written) mutable {
            std::shared_ptr<H5UpgradeProcessor> self = weak.lock();
            if (self && written && !self->checkH5Cache(offer))
                self->downloadPackage(offer, digest);
        });
}

// --- Download and install ------------------------------------------------------------------------

void H5UpgradeProcessor::downloadPackage(const H5ResourceModel& resource, const H5PackageDigest& digest)
{
    if (!m_cloudStorage || resource.resourceId.empty() || m_cachePath.empty())
        return;
    const std::string fileName = resource.resourceId + ".zip";
    if (!removeInCache(FileUtils::appendComponent(m_cachePath, fileName)))
        return;
    auto request = CloudStorageRequest::download(resource.resourceId, kFileDownload, resource.url,
                                                 FileUtils::appendComponent(m_cachePath, fileName));
    // An archive announced with its size may be exactly that long.
    request->maxBytes = digest.size != 0 ? digest.size : m_settings.maxPackageBytes;
    if (digest.size != 0)
        m_expectedDigests[resource.resourceId] = digest;
    else
        m_expectedDigests.erase(resource.resourceId);
    std::weak_ptr<H5UpgradeProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> finished, int state) {
        std::shared_ptr<H5UpgradeProcessor> self = weak.lock();
        if (!self || !finished || state != CloudStorageRequest::StateEnded)
            return;
        self->runOnQueue([weak, finished] {
            if (std::shared_ptr<H5UpgradeProcessor> self = weak.lock())
                self->packageDownloaded(finished);
        });
    };
    m_cloudStorage->excuteRequest(request);
}

void H5UpgradeProcessor::packageDownloaded(const std::shared_ptr<CloudStorageRequest>& request)
{
    if (request->directory != m_cachePath) {
        // Asked for the previous user; nothing of it is kept.
        LOG_INFO("h5 package dropped, asked for before a change of user " << LogMask::text(request->requestId));
        return;
    }
    if (request->resultCode != CloudStorageRequest::ResultSucceeded) {
        LOG_ERROR("h5 package download failed, " << LogMask::text(request->requestId) << " " << request->resultCode);
        m_expectedDigests.erase(request->requestId);
        return;
    }
    downloadComplete(request->requestId, request->url,
                     FileUtils::appendComponent(request->directory, request->fileName));
}

void H5UpgradeProcessor::downloadComplete(const std::string& resourceId, const std::string& url,
                                          const std::string& zipPath)
{
    if (!FileUtils::fileExists(zipPath)) {
        LOG_ERROR("error downloading h5 package");
        return;
    }
    H5PackageDigest expected;
    const auto awaited = m_expectedDigests.find(resourceId);
    if (awaited != m_expectedDigests.end()) {
        expected = awaited->second;
        m_expectedDigests.erase(awaited);
    }
    std::shared_ptr<H5ResourceModel> stored = m_storage ? m_storage->queryH5Resource(resourceId) : nullptr;
    if (!stored || stored->url != url)
        return;
    if (expected.size != 0 && !PackageFolder::verify(zipPath, {expected.sha256, std::string(), expected.size})) {
        LOG_ERROR("h5 package refused, its digest does not match the offer, " << LogMask::text(resourceId));
        removeInCache(zipPath);
        return;
    }
    const std::string configDigest = installPackage(zipPath, resourceId);
    removeInCache(zipPath);
    stored->state = configDigest.empty() ? kInvalid : kPackageInstalled;
    if (!configDigest.empty()) {
        stored->filesMd5 = configDigest;
        LOG_INFO("h5 package installed, " << LogMask::text(resourceId));
    }
    storeRow(*stored);
}

std::string H5UpgradeProcessor::installPackage(const std::string& zipPath, const std::string& resourceId)
{
    const std::string target = packageFolder(resourceId);
    if (target.empty())
        return std::string();
    std::string configDigest;
    const std::string staging = PackageFolder::unpack(zipPath, m_cachePath, [&](const std::string& folder) {
        Json::Value description;
        const std::string config = FileUtils::appendComponent(folder, kConfigFile);
        if (!readJsonFile(config, description) || !checkH5Files(folder, description)) {
            LOG_WARN("file incomplete, remove h5 cache " << LogMask::text(resourceId));
            return false;
        }
        configDigest = CipherUtils::fileMD5(config);
        return !configDigest.empty();
    });
    if (staging.empty()) {
        LOG_ERROR("h5 package cannot be unpacked, " << LogMask::text(resourceId));
        return std::string();
    }
    const std::string backup = FileUtils::appendComponent(m_cachePath, kBackupPrefix + resourceId);
    if (!PackageFolder::swap(staging, target, backup)) {
        LOG_ERROR("h5 package not put in place, " << LogMask::text(resourceId));
        return std::string();
    }
    return configDigest;
}

} // namespace plugin
