#pragma once

#include "vorq_base/Types.h"

// The largest download of each kind, in bytes, for one whose offer names no size of its
// own: the transfer stops just past it and keeps no file.
struct DownloadLimits
{
    u64 upgradePackage = 1ull << 30;
    u64 emojiPackage = 50ull << 20;
    u64 emojiImage = 2ull << 20;
    u64 pluginLogo = 2ull << 20;
    u64 leftbarIcon = 2ull << 20;
    u64 userImage = 5ull << 20;   // avatars and application icons
    u64 waiterImage = 5ull << 20; // the agent's badges, icons, store and product pictures
    u64 chatPicture = 50ull << 20; // pictures and video covers of chat messages
    u64 chatFile = 1ull << 30;     // voice, video and files of chat messages

    // The limit of a chat message's download of the kind (1 a picture, else a file).
    u64 chatDownload(int kind) const { return kind == 1 ? chatPicture : chatFile; }
};
