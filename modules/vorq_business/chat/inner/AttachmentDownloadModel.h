#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// One entry of the user's attachment download list. Member order is the column order
// of its table.
struct AttachmentDownloadModel
{
    u64 downloadID = 0; // numbered locally from 1; larger is newer
    int sessionType = 0;
    std::string pin;
    int contentType = 0;
    std::string msgID;
    std::string dir;
    std::string fileName;
    std::string suffix;
    std::string thumb;
    std::string sourceUrl;
    // 0 waiting, 1 downloading, 2 done, -1 cancelled, -70 transfer failed,
    // -80 copy into the chosen folder failed, -90 nothing to download
    int state = 0;
    int progress = 0;
    u64 msgTime = 0;
    u64 timestamp = 0;
};

} // namespace chat
