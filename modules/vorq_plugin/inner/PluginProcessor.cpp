#include "PluginProcessor.h"
#include "vorq_plugin/inner/PluginModel.h"

#include "PluginModel.h"
#include "PluginNetwork.h"
#include "PluginStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/inner/AuxClock.h"
#include "vorq_plugin/IPluginDelegate.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace plugin {

namespace {

const int kParvuPlugins = 1;
const int kBannerPlugins = 3;
const int kRecommendPlugins = 4;
const int kIsvPlugins = 5;
const int kNoFreeLoginMode = 3;
const u64 kStartDelayMs = 1000;
const u64 kJumpUrlLifetimeMs = 172800000;  // two days
const u64 kRobotLifetimeMs = 14400000;     // four hours
// More logo addresses than any list holds: the cache of their paths starts over.
const std::size_t kMaxCachedLogoPaths = 4096;
// The plug-in whose openings the state log counts.
const char kLoggedPlugin[] = "513c5697f83d46de9bc19a37f07f41f1";

void answerOnMain(const PluginProcessor::TextCallback& callback, const std::string& text)
{
    if (callback)
        MainQueue::asyncDispatch([callback, text] { callback(text); });
}

} // namespace

PluginProcessor::PluginProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                                 std::shared_ptr<PluginStorage> storage,
                                 std::shared_ptr<CloudStorageService> cloudStorage, IPluginDelegate* delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloudStorage(std::move(cloudStorage))
    , m_delegate(delegate)
{
}

PluginProcessor::~PluginProcessor() = default;

void PluginProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

// --- The user ------------------------------------------------------------------------------

void PluginProcessor::didChangeUser(const std::string&, const std::string&, const std::string& userFolder)
{
    // Downloads and lists under way belong to the previous user.
    m_logoDownloads.clear();
    ++m_userGeneration;
    createCachePath(userFolder);
}

bool PluginProcessor::createCachePath(const std::string& userFolder)
{
    m_logoPaths.clear();
    m_logoFiles.clear();
    m_logoFilesTrusted = false;
    const std::string path = FileUtils::appendComponent(userFolder, "plugin/logos");
    if (!path.empty() && FileUtils::makeDirectory(path)) {
        m_logoPath = path;
        return true;
    }
    LOG_ERROR("make user directory failed, " << LogMask::text(path, 260));
    // The previous user's folder must not take this user's logos.
    m_logoPath.clear();
    return false;
}

void PluginProcessor::authSucceed()
{
    if (m_startTimerId != 0)
        AuxClock::stop(m_queue, m_startTimerId);
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_startTimerId = AuxClock::start(m_queue, kStartDelayMs, [weak](u64) {
        if (std::shared_ptr<PluginProcessor> self = weak.lock()) {
            self->m_startTimerId = 0;
            self->startRefreshChain();
        }
    });
}

// --- The refresh chain -----------------------------------------------------------------------

std::shared_ptr<PluginProcessor> PluginProcessor::sameUser(const std::weak_ptr<PluginProcessor>& weak, u64 generation)
{
    std::shared_ptr<PluginProcessor> self = weak.lock();
    return self && self->m_userGeneration == generation ? self : nullptr;
}

void PluginProcessor::refreshPlugins()
{
    startRefreshChain();
}

void PluginProcessor::startRefreshChain()
{
    if (!m_network)
        return;
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    const u64 generation = m_userGeneration;
    const bool sent = m_network->queryGatewayPlugins(
        [weak, generation](int parvuCode, std::vector<PluginModel> parvuPlugins, int isvCode,
                           std::vector<PluginModel> isvPlugins, const std::string& message) {
            if (std::shared_ptr<PluginProcessor> self = sameUser(weak, generation))
                self->processPluginList(parvuCode, std::move(parvuPlugins), isvCode, std::move(isvPlugins), message);
        });
    if (!sent) {
        // The plug-in host's lists come without the gateway's.
        LOG_WARN("gateway plugin lists not asked, no authentication");
        queryHostList();
    }
}

void PluginProcessor::storeKind(int pluginType, int code, const std::vector<PluginModel>& plugins,
                                const char* queryFailure, const char* saveFailure)
{
    if (code != 1) {
        LOG_ERROR(queryFailure);
        return;
    }
    if (!m_storage) {
        LOG_ERROR(saveFailure);
        return;
    }
    // Kept in order while another process holds the file.
    m_storage->writeInOrder(
        [pluginType, plugins](Database& store) {
            return static_cast<PluginStorage&>(store).savePlugins(pluginType, plugins);
        },
        [saveFailure](bool stored) {
            if (!stored)
                LOG_ERROR(saveFailure);
        });
}

void PluginProcessor::processPluginList(int parvuCode, std::vector<PluginModel> parvuPlugins, int isvCode,
                                        std::vector<PluginModel> isvPlugins, const std::string& message)
{
    storeKind(kParvuPlugins, parvuCode, parvuPlugins, "query drem plugin list failed", "save drem plugin list failed");
    storeKind(kIsvPlugins, isvCode, isvPlugins, "query isv plugin list failed", "save isv plugin list failed");
    if (!message.empty() && m_delegate)
        m_delegate->pluginLog("plugin_list", false, message);
    queryHostList();
}

void PluginProcessor::queryHostList()
{
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_network->queryPluginList([weak, generation = m_userGeneration](int code, std::vector<PluginModel> plugins) {
        if (std::shared_ptr<PluginProcessor> self = sameUser(weak, generation))
            self->processTALLOPluginList(code, std::move(plugins));
    });
}

void PluginProcessor::processTALLOPluginList(int code, std::vector<PluginModel> plugins)
{
    storeKind(kHostPlugins, code, plugins, "query tallo plugin list failed", "save tallo plugin list failed");
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_network->queryPluginsAtPosition9([weak, generation = m_userGeneration](int code, std::vector<PluginModel> plugins) {
        if (std::shared_ptr<PluginProcessor> self = sameUser(weak, generation))
            self->processRecommendBanner(code, std::move(plugins));
    });
}

void PluginProcessor::processRecommendBanner(int code, std::vector<PluginModel> plugins)
{
    storeKind(kBannerPlugins, code, plugins, "query banner plugin list failed", "save plugin list failed");
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_network->queryPluginsAtPosition10([weak, generation = m_userGeneration](int code, std::vector<PluginModel> plugins) {
        if (std::shared_ptr<PluginProcessor> self = sameUser(weak, generation))
            self->processRecommendPluginList(code, std::move(plugins));
    });
}

void PluginProcessor::processRecommendPluginList(int code, std::vector<PluginModel> plugins)
{
    storeKind(kRecommendPlugins, code, plugins, "query recommend plugin list failed", "save plugin list failed");
    if (m_delegate)
        m_delegate->pluginListChanged(readPluginList());
}

// --- The list and its logos --------------------------------------------------------------------

void PluginProcessor::loadAllPlugins(ListCallback callback)
{
    if (callback)
        callback(readPluginList());
}

std::vector<PluginModel> PluginProcessor::readPluginList()
{
    std::vector<PluginModel> plugins;
    if (m_storage)
        m_storage->queryPluginList(plugins);
    if (!m_cloudStorage || m_logoPath.empty())
        return plugins;
    listLogoFiles();
    for (PluginModel& plugin : plugins)
        downloadLogo(plugin);
    return plugins;
}

void PluginProcessor::listLogoFiles()
{
    // A folder's change time moves with every file added or removed, so the last
    // listing serves while it stays. A change less than a second before a listing may
    // share its time stamp with one that follows, so such a listing is not kept.
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(m_logoPath, error);
    const i64 stamp = i64(changed.time_since_epoch().count());
    if (!error && m_logoFilesTrusted && stamp == m_logoFolderTime)
        return;
    m_logoFiles.clear();
    for (const QString& name : QDir(QString::fromStdString(m_logoPath)).entryList(QDir::Files))
        m_logoFiles.push_back(name.toStdString());
    std::sort(m_logoFiles.begin(), m_logoFiles.end());
    m_logoFolderTime = stamp;
    m_logoFilesTrusted = !error && std::filesystem::file_time_type::clock::now() - changed >= std::chrono::seconds(1);
}

std::string PluginProcessor::logoPath(const std::string& logoUrl) const
{
    if (m_logoPath.empty())
        return std::string();
    return FileUtils::cachePathForUrl(m_logoPath, logoUrl);
}

const PluginProcessor::LogoFile& PluginProcessor::logoFile(const std::string& logoUrl)
{
    const auto found = m_logoPaths.find(logoUrl);
    if (found != m_logoPaths.end())
        return found->second;
    if (m_logoPaths.size() >= kMaxCachedLogoPaths)
        m_logoPaths.clear();
    LogoFile file;
    file.path = logoPath(logoUrl);
    file.name = FileUtils::fileName(file.path);
    return m_logoPaths.emplace(logoUrl, std::move(file)).first->second;
}

void PluginProcessor::downloadLogo(PluginModel& plugin)
{
    // Hashed once per address: a copy, since a later address may start the cache over.
    const LogoFile file = logoFile(plugin.logo);
    if (file.path.empty())
        return;
    const std::string& path = file.path;
    const std::string& name = file.name;
    if (std::binary_search(m_logoFiles.begin(), m_logoFiles.end(), name)) {
        plugin.logo = path;
        return;
    }
    // One download per file; every plug-in waiting for it hears when it is there.
    std::vector<std::pair<int, std::string>>& waiting = m_logoDownloads[name];
    const std::pair<int, std::string> owner(plugin.pluginType, plugin.pluginID);
    const bool started = !waiting.empty();
    if (std::find(waiting.begin(), waiting.end(), owner) == waiting.end())
        waiting.push_back(owner);
    if (started)
        return;
    auto request = CloudStorageRequest::download(plugin.pluginID, CloudStorageRequest::KindImage, plugin.logo, path);
    request->userData = plugin.pluginType;
    request->maxBytes = m_cloudStorage->downloadLimits().pluginLogo;
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> finished, int state) {
        std::shared_ptr<PluginProcessor> self = weak.lock();
        if (!self || !finished || state != CloudStorageRequest::StateEnded)
            return;
        self->runOnQueue([weak, finished] {
            if (std::shared_ptr<PluginProcessor> self = weak.lock())
                self->logoDownloaded(finished);
        });
    };
    if (!m_cloudStorage->excuteRequest(request))
        m_logoDownloads.erase(name);
}

void PluginProcessor::logoDownloaded(const std::shared_ptr<CloudStorageRequest>& request)
{
    // Asked for the previous user: the list of that folder is gone with it.
    if (request->directory != m_logoPath)
        return;
    const auto it = m_logoDownloads.find(request->fileName);
    if (it == m_logoDownloads.end())
        return;
    const std::vector<std::pair<int, std::string>> waiting = std::move(it->second);
    m_logoDownloads.erase(it);
    if (request->resultCode != CloudStorageRequest::ResultSucceeded) {
        LOG_WARN("plugin logo download failed, " << request->resultCode);
        return;
    }
    for (const auto& owner : waiting) {
        std::shared_ptr<PluginModel> stored = m_storage ? m_storage->queryPlugin(owner.first, owner.second) : nullptr;
        if (!stored) {
            LOG_ERROR("plugin of downloaded logo not found, " << owner.second);
            continue;
        }
        const std::string path = logoPath(stored->logo);
        if (!m_delegate || path.empty() || !FileUtils::fileExists(path))
            continue;
        stored->logo = path;
        m_delegate->pluginNotice(*stored);
    }
}

// --- Opening a plug-in --------------------------------------------------------------------------

void PluginProcessor::pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                                    OpenCallback callback)
{
    if (!callback)
        return;
    std::shared_ptr<PluginModel> plugin;
    if (m_storage)
        plugin = pluginType <= 0 ? m_storage->queryPlugin(pluginID) : m_storage->queryPlugin(pluginType, pluginID);
    if (!plugin || (plugin->pluginType != kParvuPlugins && plugin->pluginType != kIsvPlugins)) {
        openPluginUrl(plugin, openMode, callback);
        return;
    }
    if (hostChannel && plugin->pluginType == kParvuPlugins && plugin->platformCode != 2 && plugin->platformCode != 3) {
        const std::string url = plugin->url;
        const std::string serviceCode = plugin->serviceCode;
        MainQueue::asyncDispatch([callback, url, serviceCode] { callback(url, serviceCode, true); });
        return;
    }
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_network->queryPluginOpenUrl(*plugin, [weak, plugin, openMode, callback](const std::string& url) {
        std::shared_ptr<PluginProcessor> self = weak.lock();
        if (!self)
            return;
        plugin->url = url;
        self->openPluginUrl(plugin, openMode, callback);
    });
}

void PluginProcessor::openPluginUrl(std::shared_ptr<PluginModel> plugin, int openMode, OpenCallback callback)
{
    if (!plugin || plugin->url.empty()) {
        MainQueue::asyncDispatch([callback] { callback(std::string(), std::string(), false); });
        return;
    }
    if (plugin->pluginID == kLoggedPlugin)
        m_network->logPluginState(1);
    m_network->appendPluginUrlParams(plugin);
    std::string url = plugin->url;
    if (plugin->pluginType == kHostPlugins && plugin->freeLogin == 1 && openMode != kNoFreeLoginMode)
        url = m_network->freeLoginUrl(url);
    const std::string pluginID = plugin->pluginID;
    MainQueue::asyncDispatch([callback, url, pluginID] { callback(url, pluginID, false); });
}

// --- Product links ----------------------------------------------------------------------------------

void PluginProcessor::outSiteJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback)
{
    if (!callback)
        return;
    if (TextUtils::zorvanProductID(url).empty()) {
        answerOnMain(callback, url);
        return;
    }
    std::shared_ptr<ProductUrlModel> stored = m_storage ? m_storage->queryProductUrl(url) : nullptr;
    if (stored) {
        const u64 now = AuxClock::timestamp();
        // A clock behind the stored time counts as fresh.
        if (now > stored->timestamp && now - stored->timestamp > kJumpUrlLifetimeMs)
            queryJumpUrl(venderId, url, nullptr);
        answerOnMain(callback, stored->jumpUrl.empty() ? url : stored->jumpUrl);
        return;
    }
    if (!queryJumpUrl(venderId, url, callback))
        answerOnMain(callback, url);
}

bool PluginProcessor::queryJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback)
{
    if (!m_network)
        return false;
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    return m_network->queryJumpUrl(venderId, url, [weak, url, callback](int code, const std::string& jumpUrl) {
        if (std::shared_ptr<PluginProcessor> self = weak.lock())
            self->processJumpUrl(url, code, jumpUrl, callback);
    });
}

void PluginProcessor::processJumpUrl(const std::string& url, int code, const std::string& jumpUrl,
                                     TextCallback callback)
{
    // Only web addresses are kept and handed on to be opened.
    const bool usable = !jumpUrl.empty() && TextUtils::isHttpUrl(jumpUrl);
    if (!jumpUrl.empty() && !usable)
        LOG_ERROR("jump url refused, not a web address");
    if (code == 1 && usable && m_storage) {
        ProductUrlModel record;
        record.localUrl = url;
        record.jumpUrl = jumpUrl;
        record.timestamp = AuxClock::timestamp();
        // Kept in order while another process holds the file.
        m_storage->writeInOrder(
            [record](Database& store) { return static_cast<PluginStorage&>(store).saveProductUrl(record); });
    }
    answerOnMain(callback, usable ? jumpUrl : url);
}

// --- Robots and the passport ---------------------------------------------------------------------------

void PluginProcessor::queryRobotInfo(const std::string& venderId, const std::string& robotCode,
                                     RobotCallback callback)
{
    std::shared_ptr<RobotModel> stored = m_storage ? m_storage->queryRobot(robotCode) : nullptr;
    if (stored && !stored->name.empty() && AuxClock::timestamp() - stored->lastTimestamp < kRobotLifetimeMs) {
        if (callback)
            callback(1, *stored);
        return;
    }
    std::weak_ptr<PluginProcessor> weak = weak_from_this();
    m_network->queryRobotInfo(venderId, robotCode, [weak, robotCode, callback](int code, RobotModel robot) {
        std::shared_ptr<PluginProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == 1) {
            // The server's robot is the answer; the stored copy follows in order while
            // another process holds the file.
            robot.lastTimestamp = AuxClock::timestamp();
            if (self->m_storage)
                self->m_storage->writeInOrder([weak, robot](Database&) {
                    std::shared_ptr<PluginProcessor> self = weak.lock();
                    return self && self->m_storage->saveRobot(robot);
                });
            if (callback)
                callback(code, robot);
            return;
        }
        // Answered also on failure, with what the store holds.
        std::shared_ptr<RobotModel> found = self->m_storage ? self->m_storage->queryRobot(robotCode) : nullptr;
        if (!found) {
            robot = RobotModel();
            robot.robotCode = robotCode;
        }
        if (callback)
            callback(code, found ? *found : robot);
    });
}

void PluginProcessor::passportLoginToken(TextCallback callback)
{
    if (m_network)
        m_network->passportLoginToken(std::move(callback));
    else if (callback)
        callback(std::string());
}

} // namespace plugin
