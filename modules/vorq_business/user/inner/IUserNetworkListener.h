#pragma once

#include "vorq_base/Types.h"

#include <string>
#include <vector>

struct ApplyRosterModel;
struct ContactsTeam;
struct UserModel;
struct UserStatus;

namespace user {

// The user pushes, parsed; called on the "contacts" queue. Records and lists live
// only for the call.
class IUserNetworkListener
{
public:
    // The roster of one label ("get_rosters"); every user's teamID is the label's.
    // Also called with an empty list.
    virtual void recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users) = 0;
    // Kind 1 a label set or moved, 2 a label removed.
    virtual void recvLabelChanged(int kind, const ContactsTeam& label) = 0;
    // Kind 1 a contact set (also the accepted friend application), 2 modified, 3 removed.
    virtual void recvRosterChanged(int kind, const UserModel& user) = 0;
    // A friend application, new or answered.
    virtual void recvApplyRoster(const ApplyRosterModel& apply) = 0;
    // The applications changed as a whole; the network itself never calls it.
    virtual void recvApplyRosterUpdate() = 0;
    // Every application up to that id was read elsewhere.
    virtual void recvApplyRead(u64 applyId) = 0;
    // Cards pushed by the server ("get_card").
    virtual void recvUserInfos(const std::vector<UserModel>& users) = 0;
    // Presence: subscribed true for "status_sub", false for "broadcast".
    virtual void recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses) = 0;

protected:
    ~IUserNetworkListener() = default;
};

} // namespace user
