#pragma once

#include "vorq_cloud_export.h"

#include <string>

// Told on the avatar manager's queue when a downloaded avatar is in the cache.
class VORQ_CLOUD_EXPORT IAvatarManagerListener
{
public:
    IAvatarManagerListener() = default;
    IAvatarManagerListener(const IAvatarManagerListener&) = default;
    IAvatarManagerListener(IAvatarManagerListener&&) = default;
    IAvatarManagerListener& operator=(const IAvatarManagerListener&) = default;
    IAvatarManagerListener& operator=(IAvatarManagerListener&&) = default;

    // key: the one given to AvatarManager::downloadAvatar.
    virtual void avatarDownloaded(const std::string& key) = 0;

protected:
    ~IAvatarManagerListener() = default;
};
