#pragma once

#include <vector>

struct UserModel;
struct UserStatus;

namespace user {

// The answers of the batch pulls, on the "contacts" queue. Lists live only for the call.
class IUserBatchListener
{
public:
    // The cards of one "get_card" batch; empty when it failed.
    virtual void usersPulled(const std::vector<UserModel>& users) = 0;
    // The presences of one "status_sub" batch, lastTimestamp set to the time of the answer.
    virtual void statusesReady(const std::vector<UserStatus>& statuses) = 0;

protected:
    ~IUserBatchListener() = default;
};

} // namespace user
