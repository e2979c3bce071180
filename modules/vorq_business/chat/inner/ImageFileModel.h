#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// A picture file sent from this machine, with the message that last sent it and the
// address it was uploaded to, so that it is not uploaded again within 8 hours. The
// table declares localPath before msgID.
struct ImageFileModel
{
    std::string msgID;
    std::string localPath;
    std::string suffix;
    u64 fileSize = 0;
    u64 width = 0;
    u64 height = 0;
    std::string url;
    u64 timestamp = 0;
};

} // namespace chat
