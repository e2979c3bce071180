#include "LeftbarProcessor.h"

#include "PluginModel.h"
#include "PluginNetwork.h"
#include "PluginStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/inner/AuxClock.h"
#include "vorq_plugin/IPluginDelegate.h"

namespace plugin {

namespace {

const u64 kReloadAfterMs = 600000; // ten minutes

} // namespace

LeftbarProcessor::LeftbarProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<PluginNetwork> network,
                                   std::shared_ptr<PluginStorage> storage,
                                   std::shared_ptr<CloudStorageService> cloudStorage, IPluginDelegate* delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloudStorage(std::move(cloudStorage))
    , m_delegate(delegate)
{
}

LeftbarProcessor::~LeftbarProcessor() = default;

void LeftbarProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void LeftbarProcessor::didChangeUser(const std::string&, const std::string&, const std::string& userFolder)
{
    createCachePath(userFolder);
    // The new user's first refresh asks the gateway.
    m_appType.clear();
    m_lastLoadTime = 0;
    ++m_userGeneration;
}

bool LeftbarProcessor::createCachePath(const std::string& userFolder)
{
    const std::string path = FileUtils::appendComponent(userFolder, "plugin/leftbar/icons");
    if (!path.empty() && FileUtils::makeDirectory(path)) {
        m_iconPath = path;
        return true;
    }
    LOG_ERROR("make user directory failed, " << LogMask::text(path, 260));
    m_iconPath.clear();
    return false;
}

void LeftbarProcessor::refreshLeftbar(const std::string& theme, bool hostChannel)
{
    m_theme = theme;
    const bool first = m_appType.empty();
    m_appType = hostChannel ? "parvu-pc" : "pc";
    if (first)
        requestLeftbarItems();
    loadLeftbarItems(true);
}

void LeftbarProcessor::authSucceed()
{
    requestLeftbarItems();
}

void LeftbarProcessor::requestLeftbarItems()
{
    if (m_appType.empty() || !m_network || AuxClock::timestamp() - m_lastLoadTime < kReloadAfterMs)
        return;
    std::weak_ptr<LeftbarProcessor> weak = weak_from_this();
    const u64 generation = m_userGeneration;
    m_network->queryLeftbarItems(m_appType, [weak, generation](int code, std::vector<LeftbarItem> items) {
        std::shared_ptr<LeftbarProcessor> self = weak.lock();
        // Items asked for the previous user are not this user's.
        if (!self || self->m_userGeneration != generation || code != 1 || !self->m_storage)
            return;
        // Kept in order while another process holds the file; shown once stored.
        self->m_storage->writeInOrder(
            [weak, items](Database&) {
                std::shared_ptr<LeftbarProcessor> self = weak.lock();
                return self && self->m_storage->saveLeftbarItems(items);
            },
            [weak, generation](bool stored) {
                std::shared_ptr<LeftbarProcessor> self = weak.lock();
                if (!self || !stored || self->m_userGeneration != generation)
                    return;
                self->m_lastLoadTime = AuxClock::timestamp();
                self->loadLeftbarItems(true);
            });
    });
}

void LeftbarProcessor::loadLeftbarItems(bool download)
{
    if (!m_storage || !m_delegate)
        return;
    std::vector<LeftbarItem> firstItems;
    std::vector<LeftbarItem> secondItems;
    m_storage->queryLeftbarItems(m_theme, 1, firstItems);
    for (LeftbarItem& item : firstItems)
        resolveIcons(item, download);
    m_storage->queryLeftbarItems(m_theme, 2, secondItems);
    for (LeftbarItem& item : secondItems)
        resolveIcons(item, download);
    m_delegate->leftbarListChanged(m_theme, firstItems, secondItems);
}

void LeftbarProcessor::resolveIcons(LeftbarItem& item, bool download)
{
    const std::string normalUrl = item.normalIcon;
    const std::string checkedUrl = item.checkedIcon;
    std::string path = buildIconPath(normalUrl);
    if (!path.empty()) {
        item.normalIcon.clear();
        if (FileUtils::fileExists(path))
            item.normalIcon = path;
        else if (download)
            addDownloadTask(path, normalUrl);
    }
    path = buildIconPath(checkedUrl);
    if (!path.empty()) {
        item.checkedIcon.clear();
        if (FileUtils::fileExists(path)) {
            // A checked look without its normal one would show a half-drawn button.
            if (!item.normalIcon.empty())
                item.checkedIcon = path;
        } else if (download) {
            addDownloadTask(path, checkedUrl);
        }
    }
}

std::string LeftbarProcessor::buildIconPath(const std::string& url)
{
    if (url.empty() || m_iconPath.empty())
        return std::string();
    if (!FileUtils::makeDirectory(m_iconPath)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(m_iconPath, 260));
        return std::string();
    }
    return FileUtils::cachePathForUrl(m_iconPath, url);
}

// --- The download queue -----------------------------------------------------------------------

void LeftbarProcessor::addDownloadTask(const std::string& path, const std::string& url)
{
    if (path.empty() || url.empty() || m_downloadTasks.count(path))
        return;
    const bool idle = m_downloadTasks.empty();
    m_downloadTasks.emplace(path, url);
    if (idle)
        downloadNextIcon();
}

void LeftbarProcessor::downloadNextIcon()
{
    while (!m_downloadTasks.empty()) {
        const auto first = m_downloadTasks.begin();
        if (downloadIcon(first->first, first->second))
            return;
        // An icon that cannot start would hold every icon behind it.
        LOG_WARN("leftbar icon download not started, " << first->first);
        m_downloadTasks.erase(first);
    }
}

bool LeftbarProcessor::downloadIcon(const std::string& path, const std::string& url)
{
    if (!m_cloudStorage || path.empty() || url.empty())
        return false;
    auto request = CloudStorageRequest::download("leftbar_icons_" + FileUtils::fileName(path), CloudStorageRequest::KindImage, url,
                                                 FileUtils::appendComponent(m_iconPath, FileUtils::fileName(path)));
    request->maxBytes = m_cloudStorage->downloadLimits().leftbarIcon;
    std::weak_ptr<LeftbarProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> finished, int state) {
        std::shared_ptr<LeftbarProcessor> self = weak.lock();
        if (!self || !finished || state != CloudStorageRequest::StateEnded)
            return;
        self->runOnQueue([weak, finished] {
            if (std::shared_ptr<LeftbarProcessor> self = weak.lock())
                self->iconDownloaded(finished);
        });
    };
    return m_cloudStorage->excuteRequest(request);
}

void LeftbarProcessor::iconDownloaded(const std::shared_ptr<CloudStorageRequest>& request)
{
    if (!m_storage)
        return;
    const std::string path = FileUtils::appendComponent(request->directory, request->fileName);
    // A failed download leaves the queue like a finished one; the report shows it empty.
    if (m_downloadTasks.erase(path) == 0)
        return;
    if (request->resultCode != CloudStorageRequest::ResultSucceeded)
        LOG_WARN("leftbar icon download failed, " << request->resultCode);
    downloadNextIcon();
    if (m_downloadTasks.empty())
        loadLeftbarItems(false);
}

} // namespace plugin
