#pragma once

#include "vorq_base/Types.h"
#include "vorq_cloud_export.h"

#include <functional>
#include <memory>
#include <string>

class CloudStorageRequest;
class CloudStorageService;
class IAvatarManagerListener;
class SerialQueue;

// The avatar cache of one owner: a URL maps to "<avatar folder>/<hash>.jpg". A missing
// avatar is downloaded through the cloud service, scaled to at most 200 pixels on its
// longer edge and stored; then the listener is told the owner's key. downloadAvatar
// and addListener belong on the owner's queue, where all completions run; the path
// operations, createAvatarPath and cleanCache may be called from any thread.
class VORQ_CLOUD_EXPORT AvatarManager : public std::enable_shared_from_this<AvatarManager>
{
public:
    AvatarManager(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> service);
    // Downloads in progress are not cancelled; their completions find no manager.
    ~AvatarManager();
    AvatarManager(const AvatarManager&) = delete;
    AvatarManager& operator=(const AvatarManager&) = delete;

    // Not owned; null removes it.
    void addListener(IAvatarManagerListener* listener);
    // "<base>/<sub>/avatars" for the avatars and "<base>/temps/<sub>" for downloads that
    // wait to be scaled; sub is one folder name. True when both exist.
    bool createAvatarPath(const std::string& base, const std::string& sub);
    // Whether the file exists or not; empty before createAvatarPath.
    std::string avatarPath(const std::string& url);
    // The cached file when it exists; else empty, after starting a download unless one
    // runs for the URL.
    std::string downloadAvatar(const std::string& key, const std::string& url);
    // The callback gets the stored image's URL, or an empty text on any failure (at
    // once, on the calling thread, when the file is missing).
    void uploadAvatarImage(const std::string& filePath, std::function<void(const std::string&)> callback);
    // Files of both folders made before the time (milliseconds since the epoch).
    void cleanCache(u64 time);

private:
    struct Private;

    std::string avatarTempPath(const std::string& url);
    void downloadStateChanged(const std::string& url, const std::string& tempPath, const std::string& path,
                              std::shared_ptr<CloudStorageRequest> request, int state);
    void downloadComplete(const std::string& url, const std::string& tempPath, const std::string& path,
                          bool success);
    void uploadStateChanged(std::function<void(const std::string&)> callback,
                            std::shared_ptr<CloudStorageRequest> request, int state);
    void uploadComplete(const std::function<void(const std::string&)>& callback, const std::string& url);
    void weakAsync(std::function<void()> job);

    std::unique_ptr<Private> d;
};
