#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class TCPPacket;
struct AppInfoModel;
struct ApplyRosterModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;
struct UserStatus;

namespace user {

// The user protocol's JSON read into the records of contacts.db. Tolerant: a missing
// member or one of another kind reads as its default; only entries without their
// identity are dropped. Lists are appended to, never cleared. Stateless.
class VORQ_CORE_EXPORT UserSerializer
{
public:
    // A packet whose body is an array of cards; false for no packet or another body.
    static bool parseUserCards(const std::shared_ptr<TCPPacket>& packet, std::vector<UserModel>& users);
    // Fills the caller's record; false without app or pin (teamID, app and pin are
    // written by then).
    static bool parseRoster(const Json::Value& entry, UserModel& user);
    // False without "labelId" (teamType is written by then).
    static bool parseLabel(const Json::Value& entry, ContactsTeam& label);
    // Appends unless the entry has no uid or app.
    static void parseUserStatus(const Json::Value& entry, std::vector<UserStatus>& statuses);
    // False for a non-object or an entry without app or pin.
    static bool parseApplyRoster(const Json::Value& entry, ApplyRosterModel& apply);
    // False for a non-array.
    static bool parseApplyRosters(const Json::Value& entries, std::vector<ApplyRosterModel>& applies);
    // The largest "id" of the array's elements; 0 for a non-array.
    static u64 maxApplyId(const Json::Value& entries);
    // The tree of an "org_new" answer in pre-order: each group, its members, then its
    // sub-groups. Members belong to app. False unless the body is an object whose
    // "group" is an array.
    static bool parseOrgs(const Json::Value& body, const std::string& parentId, const std::string& app,
                          std::vector<OrgModel>& orgs);
    // One group node and everything below it; a node with "open" false is left out
    // with its subtree, and so is anything nested deeper than the tree may go.
    static void parseOrgGroup(const Json::Value& node, const std::string& parentId, const std::string& app,
                              std::vector<OrgModel>& orgs, int depth = 0);
    // 1, or -1 unless the answer is an object whose "data" is an array.
    static int parseAppInfos(const Json::Value& answer, std::vector<AppInfoModel>& infos);

    // The server's presence ("inf") and terminal ("ct") codes in the stored form.
    static int statusFromCode(int code);
    static int terminalFromCode(int code);
};

} // namespace user
