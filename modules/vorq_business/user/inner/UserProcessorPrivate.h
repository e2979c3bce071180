#pragma once

#include "UserProcessor.h"

namespace user {

struct UserProcessor::Private
{
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<UserNetwork> network;
    std::shared_ptr<UserStorage> storage;
    std::shared_ptr<UserBatchProcessor> batch;
    DelegateLink delegate;
    std::shared_ptr<UserImageProcessor> images;
    UserTimings timings;
    u64 reportTimerId = 0;     // the pending contacts report; 0 when none
    u64 consultingTimerId = 0; // the pending consulting tick; 0 when none
    std::string app;           // the logged-in account
    std::string pin;
    int ownStatus = 6;
    std::string venderId;
};

// The teamType of contact labels.
constexpr int kLabelTeams = 1;
// A consultation without activity for ten minutes has ended; an activity in the
// future has not.
inline bool consultationEnded(u64 activeTime, u64 now)
{
    return now > activeTime && now - activeTime > 600000;
}

// The contact key of a pin and an application.
std::string contactKey(const std::string& pin, const std::string& app);

} // namespace user
