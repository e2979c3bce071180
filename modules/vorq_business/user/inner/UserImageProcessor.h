#pragma once

#include "DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_cloud/IAvatarManagerListener.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class AvatarManager;
class CloudStorageService;
class SerialQueue;
struct AppInfoModel;
struct UserModel;

namespace user {

class UserStorage;
struct ModifyUserParam;

// Local copies of avatars ("<folder>/contacts/avatars", through the avatar manager)
// and of customer applications' icons ("<folder>/contacts/AppIcons"), each asked for
// again at most every five minutes (the time of the last request is stored with the
// user or the application), and the upload of the agent's new avatar. On the
// "contacts" queue. Must be owned by a std::shared_ptr: completions hold it weakly.
class VORQ_CORE_EXPORT UserImageProcessor : public IAvatarManagerListener,
                                            public std::enable_shared_from_this<UserImageProcessor>
{
public:
    using AvatarCallback = std::function<void(const std::shared_ptr<UserModel>& user)>;
    // Gets the user with avatar the local file.
    using ImageListener = std::function<void(const UserModel& user)>;
    using UploadContinuation = std::function<void(const std::shared_ptr<ModifyUserParam>& param)>;

    UserImageProcessor(DelegateLink delegate, std::shared_ptr<SerialQueue> queue,
                       std::shared_ptr<CloudStorageService> cloud, std::shared_ptr<UserStorage> storage);
    // Leaves the avatar manager without a listener.
    ~UserImageProcessor();

    UserImageProcessor(const UserImageProcessor&) = delete;
    UserImageProcessor& operator=(const UserImageProcessor&) = delete;

    // Told with the stored user whose avatar has arrived.
    void setImageCallback(AvatarCallback callback);
    void addImageListener(ImageListener listener);
    // The user's data folder; the avatar folders are made in it.
    void createAvatarPath(const std::string& folder);
    // Where the avatar of the URL is kept; empty before createAvatarPath.
    std::string avatarPath(const std::string& url) const;
    // Avatars and partial downloads made before the time; 0 removes nothing.
    void cleanCache(u64 time);

    // The user's avatar becomes its local file when cached (empty when no folder is
    // made); otherwise it keeps the URL and a download may start.
    void downloadAvatar(UserModel& user);
    // The stored user, avatar its local path whether present or not, to the listener.
    void refreshUserAvatar(const std::string& appPin);
    // The icon's local path, or empty (a download may start; the delegate's
    // userKeyChanged tells when it has arrived).
    std::string downloadAppIcon(const std::string& appId);
    // Made when missing; empty when it cannot be.
    std::string appIconsDirPath();
    // Named by the whole URL (FileUtils::cacheNameForUrl), with an image extension only.
    static std::string appIconFileName(const AppInfoModel& info);

    // Uploads param->avatarFile; with a URL in param->user.avatar the continuation
    // runs, else param->callback gets -2.
    void uploadAvatar(const std::shared_ptr<ModifyUserParam>& param, UploadContinuation next);

    void avatarDownloaded(const std::string& key) override;

private:
    void iconDownloaded(int type, const std::string& appId);
    void runOnQueue(std::function<void()> job);

    DelegateLink m_delegate;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloud;
    std::shared_ptr<UserStorage> m_storage;
    std::shared_ptr<AvatarManager> m_avatarManager;
    std::string m_basePath;
    AvatarCallback m_avatarCallback;
    ImageListener m_imageListener;
};

} // namespace user
