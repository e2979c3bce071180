#pragma once

#include "vorq_cloud/CloudStorageService.h"
#include "vorq_cloud/DownloadLimits.h"

namespace testsupport {

// Every kind of download of the service capped at the bytes, so that an endless body of
// the stand-in (GET /endless/<name>) soon ends at its limit.
inline void capDownloads(CloudStorageService& cloud, u64 bytes)
{
    DownloadLimits limits;
    for (u64* cap : {&limits.upgradePackage, &limits.emojiPackage, &limits.emojiImage, &limits.pluginLogo,
                     &limits.leftbarIcon, &limits.userImage, &limits.waiterImage, &limits.chatPicture,
                     &limits.chatFile})
        *cap = bytes;
    cloud.setDownloadLimits(limits);
}

} // namespace testsupport
