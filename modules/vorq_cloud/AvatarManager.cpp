#include "vorq_cloud/AvatarManager.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_cloud/IAvatarManagerListener.h"

#include <map>
#include <mutex>

namespace {

const int kAvatarEdge = 200;

} // namespace

struct AvatarManager::Private
{
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<CloudStorageService> service;
    std::recursive_mutex mutex; // guards the two folders
    std::string avatarDirectory;
    std::string tempDirectory;
    // On the queue: avatar URL to owner key, for each download not yet complete.
    std::map<std::string, std::string> pendingDownloads;
    IAvatarManagerListener* listener = nullptr;
};

AvatarManager::AvatarManager(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> service)
    : d(new Private)
{
    d->queue = std::move(queue);
    d->service = std::move(service);
}

AvatarManager::~AvatarManager() = default;

void AvatarManager::addListener(IAvatarManagerListener* listener)
{
    d->listener = listener;
}

bool AvatarManager::createAvatarPath(const std::string& base, const std::string& sub)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!FileUtils::isPathComponent(sub)) {
        LOG_ERROR("avatar folder name invaild, " << sub);
        return false;
    }
    // Each owner waits for its downloads in a folder of its own, so that two owners
    // fetching one URL never touch each other's file.
    const std::string temp = FileUtils::appendComponent(FileUtils::appendComponent(base, "temps"), sub);
    if (!FileUtils::makeDirectory(temp)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(temp));
        return false;
    }
    d->tempDirectory = temp;
    const std::string avatars = FileUtils::appendComponent(base, sub + "/avatars");
    if (!FileUtils::makeDirectory(avatars)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(avatars));
        return false;
    }
    d->avatarDirectory = avatars;
    return true;
}

std::string AvatarManager::avatarPath(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Stored scaled, as a JPEG, whatever the address's type.
    return FileUtils::cachePathForUrl(d->avatarDirectory, url, "jpg");
}

std::string AvatarManager::avatarTempPath(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return FileUtils::cachePathForUrl(d->tempDirectory, url);
}

std::string AvatarManager::downloadAvatar(const std::string& key, const std::string& url)
{
    if (!d->service || url.empty())
        return std::string();
    const std::string path = avatarPath(url);
    if (path.empty() || FileUtils::fileExists(path))
        return path;
    // The running download will tell the listener; its file is left alone.
    if (d->pendingDownloads.count(url))
        return std::string();
    const std::string temp = avatarTempPath(url);
    if (temp.empty())
        return std::string();
    FileUtils::removeFile(temp); // a leftover: no download of this manager writes it now
    d->pendingDownloads[url] = key;

    auto request = CloudStorageRequest::download(key, 1, url, temp);
    request->maxBytes = d->service->downloadLimits().userImage;
    // The URL and the files are those of this call: a retry may rewrite the request's url.
    std::weak_ptr<AvatarManager> weak = weak_from_this();
    request->stateCallback = [weak, url, temp, path](std::shared_ptr<CloudStorageRequest> r, int state) {
        if (!r || state != 3)
            return;
        if (auto self = weak.lock())
            self->downloadStateChanged(url, temp, path, r, state);
    };
    d->service->excuteRequest(request);
    return std::string();
}

void AvatarManager::downloadStateChanged(const std::string& url, const std::string& tempPath, const std::string& path,
                                         std::shared_ptr<CloudStorageRequest> request, int)
{
    const bool success = request && request->resultCode == 2;
    if (!success)
        LOG_WARN("avatar download failed, " << (request ? request->resultCode : 0));
    weakAsync([this, url, tempPath, path, success] { downloadComplete(url, tempPath, path, success); });
}

void AvatarManager::downloadComplete(const std::string& url, const std::string& tempPath, const std::string& path,
                                     bool success)
{
    bool ok = false;
    if (success) {
        if (FileUtils::fileExists(tempPath))
            ok = ImageUtils::scaleImage(kAvatarEdge, tempPath, path) && FileUtils::fileExists(path);
        if (!ok)
            LOG_WARN("avatar not stored, " << LogMask::text(path, 260));
        FileUtils::removeFile(tempPath);
    }
    std::string key;
    auto it = d->pendingDownloads.find(url);
    if (it != d->pendingDownloads.end()) {
        key = it->second;
        d->pendingDownloads.erase(it);
    }
    if (ok && !key.empty() && d->listener)
        d->listener->avatarDownloaded(key);
}

void AvatarManager::uploadAvatarImage(const std::string& filePath, std::function<void(const std::string&)> callback)
{
    if (!callback)
        return;
    if (d->service && FileUtils::fileExists(filePath)) {
        auto request = std::make_shared<CloudStorageRequest>(true);
        request->requestId = TextUtils::UUID_String();
        request->kind = 1;
        request->directory = FileUtils::fileDir(filePath);
        request->fileName = FileUtils::fileName(filePath);
        std::weak_ptr<AvatarManager> weak = weak_from_this();
        request->stateCallback = [weak, callback](std::shared_ptr<CloudStorageRequest> r, int state) {
            if (auto self = weak.lock())
                self->uploadStateChanged(callback, r, state);
        };
        if (d->service->excuteRequest(request))
            return;
    }
    callback(std::string());
}

void AvatarManager::uploadStateChanged(std::function<void(const std::string&)> callback,
                                       std::shared_ptr<CloudStorageRequest> request, int state)
{
    weakAsync([this, callback, request, state] {
        if (!request || state != 3)
            return;
        if (request->resultCode == 2)
            uploadComplete(callback, request->url);
        else
            callback(std::string());
    });
}

void AvatarManager::uploadComplete(const std::function<void(const std::string&)>& callback, const std::string& url)
{
    if (callback)
        callback(url);
}

void AvatarManager::cleanCache(u64 time)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    FileUtils::removeFiles(d->avatarDirectory, time);
    FileUtils::removeFiles(d->tempDirectory, time);
}

void AvatarManager::weakAsync(std::function<void()> job)
{
    if (d->queue)
        d->queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}
