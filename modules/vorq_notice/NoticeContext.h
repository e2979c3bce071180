#pragma once

#include "vorq_base/Types.h"

#include <json/value.h>

#include <functional>
#include <string>

namespace notice {

// One registered listener of notice pages, made by the notice service. The callbacks
// run on the main thread with a JSON array of notices and the listener id.
struct NoticeContext
{
    using PageCallback = std::function<void(const Json::Value& notices, const std::string& listenerId)>;

    std::string id;
    PageCallback firstPageCallback; // the newest page
    PageCallback pullCallback;      // each older page
    PageCallback addCallback;       // the newest notices after a flush (the newest listener only)
    PageCallback updateCallback;    // kept; nothing calls it

    // The oldest notice handed to this listener, by (timestamp, mid); 0 before the first.
    // On the module's queue only.
    u64 oldestTimestamp = 0;
    u64 oldestMid = 0;
};

} // namespace notice
