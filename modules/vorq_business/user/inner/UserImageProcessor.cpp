/*
 * Turns the URLs of avatars and application icons into local files, starts a download when a file
 * is missing, and reports when it is there. Avatars go through the avatar manager, which comes
 * back with avatarDownloaded; icons are requested from the cloud service directly, and their
 * completion crosses to the queue and ends in iconDownloaded. Both ends read the stored record
 * again before they tell anyone. createAvatarPath has to come first, since the icon folder is
 * built from the path it keeps. An upload runs the other way: a file goes out, and its URL is put
 * into the parameter for the continuation.
 */
#include "UserImageProcessor.h"

#include "ModifyUserParam.h"
#include "UserStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_cloud/AvatarManager.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include <set>

namespace user {

namespace {

const u64 kDownloadThrottleMs = 300000;
const int kAppIconType = 1;
const int kFileDownload = 1;
// Compared with the transfer's state, while the next constant is compared with its resultCode: 3
// and 2 are not steps of one scale.
const int kTransferEnded = 3;
const int kTransferSucceeded = 2;
const int kUploadFailed = -2;
const char kContactsFolder[] = "contacts";
const char kIconsFolder[] = "contacts/AppIcons";
const std::set<std::string> kImageExtensions = {"png", "jpg", "jpeg", "gif", "webp", "bmp", "ico"};

} // namespace

// The avatar manager is built from the members, since the parameters have been moved from by then;
// this relies on m_queue and m_cloud being declared before it.
UserImageProcessor::UserImageProcessor(DelegateLink delegate, std::shared_ptr<SerialQueue> queue,
                                       std::shared_ptr<CloudStorageService> cloud,
                                       std::shared_ptr<UserStorage> storage)
    : m_delegate(std::move(delegate))
    , m_queue(std::move(queue))
    , m_cloud(std::move(cloud))
    , m_storage(std::move(storage))
    , m_avatarManager(std::make_shared<AvatarManager>(m_queue, m_cloud))
{
    m_avatarManager->addListener(this);
}

UserImageProcessor::~UserImageProcessor()
{
    // The manager was given a plain pointer to this object and is itself shared, so it may live
    // on; it must not call back here afterwards.
    m_avatarManager->addListener(nullptr);
}

void UserImageProcessor::setImageCallback(AvatarCallback callback)
{
    m_avatarCallback = std::move(callback);
}

void UserImageProcessor::addImageListener(ImageListener listener)
{
    // Replaces the earlier listener: there is one at a time.
    m_imageListener = std::move(listener);
}

void UserImageProcessor::createAvatarPath(const std::string& folder)
{
    m_basePath = folder;
    m_avatarManager->createAvatarPath(folder, kContactsFolder);
}

std::string UserImageProcessor::avatarPath(const std::string& url) const
{
    return m_avatarManager->avatarPath(url);
}

void UserImageProcessor::cleanCache(u64 time)
{
    m_avatarManager->cleanCache(time);
}

void UserImageProcessor::downloadAvatar(UserModel& user)
{
    if (user.avatar.empty())
        return;
    const std::string url = user.avatar;
    const std::string path = avatarPath(url);
    if (path.empty()) {
        user.avatar.clear();
        return;
    }
    if (FileUtils::fileExists(path)) {
        user.avatar = path;
        return;
    }
    const u64 now = TimeCorrector::currentTimestamp();
    // Last asked at 1000000 and now 1200000: 200000 is below 300000, so the URL stays in avatar
    // and nothing starts.
    if (now - user.lastDownTime < kDownloadThrottleMs)
        return;
    // Set before the write copies the user and before the transfer starts, so a failed download
    // also waits out the five minutes.
    user.lastDownTime = now;
    // Kept in order while another process holds the file.
    if (m_storage) {
        std::weak_ptr<UserStorage> storage = m_storage;
        m_storage->writeInOrder([storage, user](Database&) {
            auto store = storage.lock();
            return store && store->updateAvatarDownTime(user);
        });
    }
    m_avatarManager->downloadAvatar(user.appPin, url);
}

void UserImageProcessor::avatarDownloaded(const std::string& key)
{
    auto stored = m_storage ? m_storage->userModel(key) : nullptr;
    if (!stored || stored->avatar.empty())
        return;
    // The stored URL may have changed since the download began: its file is another.
    const std::string path = avatarPath(stored->avatar);
    if (path.empty() || !FileUtils::fileExists(path))
        return;
    if (m_avatarCallback)
        m_avatarCallback(stored);
    // The listener gets a copy, since the callback was handed the stored object and may still hold
    // it with its URL.
    if (m_imageListener) {
        UserModel local = *stored;
        local.avatar = path;
        m_imageListener(local);
    }
}

void UserImageProcessor::refreshUserAvatar(const std::string& appPin)
{
    auto stored = m_storage ? m_storage->userModel(appPin) : nullptr;
    if (!stored || !m_imageListener)
        return;
    UserModel local = *stored;
    local.avatar = avatarPath(stored->avatar);
    m_imageListener(local);
}

std::string UserImageProcessor::appIconsDirPath()
{
    if (m_basePath.empty())
        return std::string();
    const std::string path = FileUtils::appendComponent(m_basePath, kIconsFolder);
    if (!FileUtils::makeDirectory(path)) {
        LOG_ERROR("make AppIcons directory failed, " << LogMask::text(path, 260));
        return std::string();
    }
    return path;
}

std::string UserImageProcessor::appIconFileName(const AppInfoModel& info)
{
    // The name depends on the URL alone, so downloadAppIcon and iconDownloaded arrive at the same
    // file as long as the stored URL does not change.
    const std::string name = FileUtils::cacheNameForUrl(info.url);
    // Only an image's extension is kept: anything else in a URL is not trusted as a file type.
    return kImageExtensions.count(FileUtils::fileExtension(name)) ? name : FileUtils::fileBaseName(name);
}

std::string UserImageProcessor::downloadAppIcon(const std::string& appId)
{
    if (!m_cloud || !m_storage)
        return std::string();
    auto info = m_storage->appInfo(kAppIconType, appId);
    if (!info)
        return std::string();
    const std::string folder = appIconsDirPath();
    const std::string fileName = appIconFileName(*info);
    if (folder.empty() || fileName.empty())
        return std::string();
    const std::string path = FileUtils::appendComponent(folder, fileName);
    if (FileUtils::fileExists(path))
        return path;
    const u64 now = TimeCorrector::currentTimestamp();
    if (now - info->downTimestamp < kDownloadThrottleMs)
        return std::string();
    info->downTimestamp = now;
    std::weak_ptr<UserStorage> storage = m_storage;
    m_storage->writeInOrder([storage, downloaded = *info](Database&) {
        auto store = storage.lock();
        return store && store->updateAppInfoDownTime(downloaded);
    });

    auto request = CloudStorageRequest::download(TextUtils::UUID_String(), kFileDownload, info->url,
                                                 FileUtils::appendComponent(folder, fileName));
    request->maxBytes = m_cloud->downloadLimits().userImage;
    std::weak_ptr<UserImageProcessor> weak = weak_from_this();
    const int type = info->type;
    request->stateCallback = [weak, type, appId](std::shared_ptr<CloudStorageRequest> done, int state) {
        // On a thread of the cloud service.
        if (!done || state != kTransferEnded)
            return;
        if (done->resultCode != kTransferSucceeded) {
            LOG_WARN("app icon download failed, " << done->resultCode);
            return;
        }
        // The job carries a plain pointer, so it does not keep the processor alive; runOnQueue
        // passes a weak one along with it.
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), type, appId] { self->iconDownloaded(type, appId); });
    };
    m_cloud->excuteRequest(request);
    // Empty even though the download has been requested: the path follows through iconDownloaded.
    return std::string();
}

void UserImageProcessor::iconDownloaded(int type, const std::string& appId)
{
    if (!m_storage)
        return;
    // Read again, because the URL may have changed meanwhile; the file looked for is then the new
    // URL's, and while that is missing the delegate is not told.
    auto info = m_storage->appInfo(type, appId);
    if (!info) {
        LOG_WARN("app info not exists");
        return;
    }
    const std::string folder = appIconsDirPath();
    const std::string fileName = appIconFileName(*info);
    if (!m_delegate || folder.empty() || fileName.empty())
        return;
    const std::string path = FileUtils::appendComponent(folder, fileName);
    if (FileUtils::fileExists(path))
        m_delegate->userKeyChanged(appId, path);
}

void UserImageProcessor::uploadAvatar(const std::shared_ptr<ModifyUserParam>& param, UploadContinuation next)
{
    if (!param)
        return;
    m_avatarManager->uploadAvatarImage(param->avatarFile, [param, next](const std::string& url) {
        // A missing continuation takes the failure branch too, even with a URL. The avatar is set
        // before next runs, because param is all that next receives.
        if (!url.empty() && next) {
            param->user.avatar = url;
            next(param);
        } else if (param->callback) {
            param->callback(kUploadFailed, std::string());
        }
    });
}

void UserImageProcessor::runOnQueue(std::function<void()> job)
{
    // Without a queue the job is dropped, not run on the caller's thread.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}

} // namespace user
