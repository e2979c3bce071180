#include "WaiterProcessor.h"

#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/LogMask.h"

namespace waiter {

namespace {

const char kBadgeInfo[] = "BADGE_INFO_CFG";
const char kAtmosphereIconUrl[] = "ATMOSPHERE_ICON_URL";
const char kFolderFailure[] = "make user directory failed, ";

// An image the badge has and that is not on disk yet; an image without an address is
// not waited for.
bool missing(const std::string& url, const std::string& path)
{
    return !url.empty() && (path.empty() || !FileUtils::fileExists(path));
}

} // namespace

// --- Image paths -------------------------------------------------------------------------------------------

std::string WaiterProcessor::badgeImagePath(const std::string& url) const
{
    if (url.empty() || m_userPath.empty())
        return std::string();
    return FileUtils::cachePathForUrl(makeCacheFolder(m_userPath, "badge", kFolderFailure), url);
}

std::string WaiterProcessor::atmosphereIconPath(const std::string& url) const
{
    if (url.empty() || m_userPath.empty())
        return std::string();
    return FileUtils::cachePathForUrl(makeCacheFolder(m_userPath, "atmospheres", kFolderFailure), url);
}

// --- The badge ----------------------------------------------------------------------------------------------

void WaiterProcessor::addBadgeInfoObserver(
    std::function<void(const std::string&, const std::string&, const std::string&)> observer)
{
    m_badgeInfoObserver = std::move(observer);
    refreshBadge(true);
}

void WaiterProcessor::addBadgeAnimationObserver(std::function<void(const std::string&, const std::string&,
                                                                   const std::string&, const std::string&,
                                                                   const std::string&)> observer)
{
    m_badgeAnimationObserver = std::move(observer);
    refreshBadge(true);
}

void WaiterProcessor::refreshBadgeInfo()
{
    refreshBadge(true);
}

void WaiterProcessor::refreshBadge(bool download)
{
    if (!m_storage || !m_badgeInfoObserver)
        return;
    BadgeConfig config;
    if (!WaiterSerializer::parseBadgeConfig(m_storage->textValueWithKey(kBadgeInfo), config))
        return;
    if (WaiterSerializer::badgeConfigString(config).empty()) {
        m_badgeInfoObserver(std::string(), std::string(), std::string());
        return;
    }
    const std::pair<std::string, std::string> images[] = {
        {config.badge, badgeImagePath(config.badge)},
        {config.avatarFrame, badgeImagePath(config.avatarFrame)},
        {config.animationUrl, badgeImagePath(config.animationUrl)},
    };
    bool complete = true;
    for (const auto& image : images)
        complete = complete && !missing(image.first, image.second);
    if (complete) {
        if (m_badgeAnimationObserver)
            m_badgeAnimationObserver(config.badgeName, config.title, images[2].second, config.body, config.desc);
        m_badgeInfoObserver(config.badgeName, images[0].second, images[1].second);
        return;
    }
    if (!download)
        return;
    for (const auto& image : images) {
        if (missing(image.first, image.second))
            downloadBadgeImage(image.first, image.second);
    }
}

void WaiterProcessor::downloadBadgeImage(const std::string& url, const std::string& path)
{
    downloadImage(TextUtils::hashString(url), url, path, [url](WaiterProcessor& self, bool downloaded) {
        if (downloaded)
            self.refreshBadge(false);
        else
            LOG_WARN("download image failed " << LogMask::text(LogMask::url(url)));
    });
}

void WaiterProcessor::queryBadgeInfo(std::function<void(const std::string&, const std::string&, const std::string&,
                                                        const std::string&, const std::string&)> callback)
{
    if (!callback || !m_storage)
        return;
    BadgeConfig config;
    if (!WaiterSerializer::parseBadgeConfig(m_storage->textValueWithKey(kBadgeInfo), config)
        || WaiterSerializer::badgeConfigString(config).empty())
        return;
    const std::string path = badgeImagePath(config.animationUrl);
    if (missing(config.animationUrl, path))
        downloadBadgeImage(config.animationUrl, path);
    else
        callback(config.title, path, config.badgeName, config.body, config.desc);
}

void WaiterProcessor::saveBadgeConfig(int code, const Json::Value& value)
{
    if (code != 1)
        return;
    BadgeConfig config;
    if (!value.isObject() || !WaiterSerializer::badgeConfig(value, config)) {
        LOG_WARN("parse badge info failed");
        return;
    }
    BadgeConfig stored;
    WaiterSerializer::parseBadgeConfig(m_storage->textValueWithKey(kBadgeInfo), stored);
    if (config == stored)
        return;
    if (!m_storage->updateValueWithKey(kBadgeInfo, WaiterSerializer::badgeConfigString(config)))
        LOG_WARN("store badge info failed");
    refreshBadge(true);
}

// --- The atmosphere icon -----------------------------------------------------------------------------------

void WaiterProcessor::addAtmosphereIconObserver(std::function<void(const std::string& localPath)> observer)
{
    m_atmosphereIconObserver = std::move(observer);
    refreshAtmosphereIcon(true);
}

void WaiterProcessor::refreshAtmosphereIcon(bool download)
{
    if (!m_storage || !m_atmosphereIconObserver)
        return;
    const std::string url = m_storage->textValueWithKey(kAtmosphereIconUrl);
    std::string path = atmosphereIconPath(url);
    if (!path.empty() && !FileUtils::fileExists(path)) {
        // A download on its way reports the path it is writing, and again once written.
        if (download && m_cloudStorage)
            downloadAtmosphereIcon(url, path);
        else
            path.clear();
    }
    m_atmosphereIconObserver(path);
}

void WaiterProcessor::downloadAtmosphereIcon(const std::string& url, const std::string& path)
{
    // One id per address, so that cancelling one icon leaves another's download alone.
    downloadImage("downloadAtmosphereIcon_" + TextUtils::hashString(url), url, path,
                  [](WaiterProcessor& self, bool downloaded) {
                      if (downloaded)
                          self.refreshAtmosphereIcon(false);
                      else
                          LOG_WARN("download atmosphere icon failed");
                  });
}

void WaiterProcessor::applyAtmosphereIcon(int code, const std::string& url)
{
    if (code != 1)
        return;
    const std::string stored = m_storage->textValueWithKey(kAtmosphereIconUrl);
    if (url == stored)
        return;
    const std::string oldPath = atmosphereIconPath(stored);
    if (!oldPath.empty())
        FileUtils::removeFile(oldPath);
    if (!m_storage->updateValueWithKey(kAtmosphereIconUrl, url))
        LOG_WARN("store atmosphere icon failed");
    refreshAtmosphereIcon(true);
}

} // namespace waiter
