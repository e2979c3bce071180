#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}
class TCPPacket;
struct GroupFile;
struct GroupIn;
struct GroupInvite;
struct GroupMember;
struct GroupModel;
struct GroupSet;
struct GroupTeam;

namespace group {

// The JSON of the group protocol: readers of answers and pushes into the group
// records, writers of request bodies, and the edits of a group record that go with
// them. Stateless; callable from any thread; never throws and logs nothing but the
// group kind worked out from a group's flag (debug).
//
// type is the group kind the caller worked out for the packet: 1 ordinary, 2 sale
// group, 0 unknown (a group object's "marketGroupFlag" then decides). Readers
// overwrite every field they read, with the default when the member is missing or of
// another type; list readers append and skip elements they cannot read. Writers put
// no empty text member, except the cleared fields of a change (see modifyGroupBody),
// and refuse (false, nothing written) when what the request needs is missing.
class VORQ_CORE_EXPORT GroupSerializer
{
public:
    // The bits of "modifyFiled": the fields a "group_set" creates or changes.
    enum ModifiedField {
        FieldNewGroup = 0x1,
        FieldAutoReply = 0x8,
        FieldName = 0x10,
        FieldIntro = 0x40,
        FieldNotice = 0x80,
        FieldSCode = 0x100,
        FieldAvatar = 0x200,
        FieldCanSearch = 0x400,
        FieldApprovalRule = 0x800,
    };

    // --- Readers ----------------------------------------------------------------------
    // One group object; false for a non-object (group untouched) or one without "gid"
    // (only pin emptied).
    static bool groupModelWithJSON(int type, const Json::Value& json, GroupModel& group);
    // The "groups" of an answer packet; false without a packet or such an array.
    static bool groupModelsWithJSON(int type, const std::shared_ptr<TCPPacket>& packet,
                                    std::vector<GroupModel>& groups);
    static bool firstGroupWithJSON(int type, const std::shared_ptr<TCPPacket>& packet, GroupModel& group);
    // The "groups" of a group-list answer, each put into the team. Without keepServerFlag
    // every group is marked joined (flag 3); with it the server's flag stays, so that
    // the groups it names as gone (flag 1 or 2) can be told apart.
    static bool teamGroupsWithJSON(int type, const std::string& teamID, const Json::Value& groups,
                                   std::vector<GroupModel>& out, bool keepServerFlag = false);
    // A "labels" array: ordinary-group teams.
    static bool groupTeamsWithJSON(const Json::Value& labels, std::vector<GroupTeam>& teams);
    // app, pin (lower case), nickname and the member key of one member object.
    static bool groupMemberWithJSON(const Json::Value& json, GroupMember& member);
    static bool groupMembersWithJSON(int type, const Json::Value& json, std::vector<GroupMember>& members);
    // The "items" of a member-list answer of one group; entries without a member key
    // are skipped; false for an empty group id.
    static bool groupRosterWithJSON(int type, const std::string& groupPin, const Json::Value& items,
                                    std::vector<GroupMember>& members);
    static bool groupFilesWithJSON(const Json::Value& files, std::vector<GroupFile>& out);
    // Answers and pushes; false for a non-object body (record untouched).
    // groupInWithJSON answers whether the group was read; its teamID is "0" either way.
    static bool groupInWithJSON(GroupIn& in, int type, const Json::Value& body);
    static bool groupInviteWithJSON(GroupInvite& invite, int type, const Json::Value& body);
    static bool groupSetWithJSON(GroupSet& set, int type, const Json::Value& body);

    // "SET_OWNER" 1, "ADD_ADMIN" 2, "DELETE_ADMIN" 3, else 0 (exact, case-sensitive).
    static int adminActionWithString(const std::string& action);
    // "sub_administrator" 1, "administrator" 2, else 0.
    static int identityWithString(const std::string& identity);
    // 1, 2, 5 and 6 kept, else 0.
    static int subTypeWithBusType(int busType);
    // A member's key in its group: "pin:app".
    static std::string memberKey(const GroupMember& member);

    // --- Writers ----------------------------------------------------------------------
    // The inverse of adminActionWithString; empty for another code.
    static std::string stringWithAdminAction(int action);
    // gid, name, intro, notice, approvalRule, owner (with an owner pin), sCode, canSearch.
    static bool groupModelToJSON(const GroupModel& group, Json::Value& body);
    // One {"app","pin","nickName"} per member with a pin; false for an empty list.
    static bool groupMembersToJSON(const std::vector<GroupMember>& members, Json::Value& array);
    static bool memberUidToJSON(const GroupMember& member, Json::Value& uid);

    // "group_set" creating a group: its fields, "modifyFiled" 1 and the invitees.
    static bool createGroupBody(const GroupModel& group, const std::vector<GroupMember>& invitees,
                                const std::string& nickName, const std::shared_ptr<TCPPacket>& packet);
    // "group_set" changing a group: gid, nickName, modifyFiled, then the field of each
    // set bit. A text field the change cleared is sent empty, so that the server
    // clears it too; an empty name is refused after the first three members.
    static bool modifyGroupBody(const std::shared_ptr<GroupModel>& group, int modifyFiled,
                                const std::string& nickName, const std::shared_ptr<TCPPacket>& packet);
    static bool adminSetBody(const GroupModel& group, const GroupMember& member, const std::string& nickName,
                             int action, const std::shared_ptr<TCPPacket>& packet);
    // Invitees of a sale group go as "im.customer" with their own app as "originalApp".
    static bool inviteBody(const std::vector<GroupMember>& invitees, const GroupModel& group,
                           const std::string& nickName, Json::Value& body);
    // Refused when no member has a pin.
    static bool memberDeleteBody(const GroupModel& group, const std::vector<GroupMember>& members,
                                 const std::string& nickName, const std::shared_ptr<TCPPacket>& packet);
    // "group_delete" and "group_out".
    static bool groupIdBody(const std::string& gid, const std::string& nickName,
                            const std::shared_ptr<TCPPacket>& packet);
    static bool groupInBody(const std::string& gid, const std::string& sCode, const std::string& nickName,
                            const std::string& source, Json::Value& body);
    static bool groupGetBody(int type, const Json::Value& gids, const std::shared_ptr<TCPPacket>& packet);
    static bool rosterGetBody(const std::string& gid, u64 ver, const std::shared_ptr<TCPPacket>& packet);
    // "get_groups": one {"labelId"} per team with an id.
    static bool groupLabelsBody(const std::vector<GroupTeam>& teams, const std::shared_ptr<TCPPacket>& packet);
    // Operations 1 and 3 (the whole group) need no members; 2 and 4 do; 0 is refused.
    static bool bannedPostBody(const std::shared_ptr<GroupModel>& group, int operation,
                               const std::vector<GroupMember>& members, const std::shared_ptr<TCPPacket>& packet);
    // "group_user_info_set": the member's alias, sent empty when it was cleared.
    static bool memberAliasBody(const std::shared_ptr<GroupModel>& group, const GroupMember& member,
                                const std::shared_ptr<TCPPacket>& packet);

    // --- Edits of a group record ------------------------------------------------------
    // A group to create: canSearch 1, no pin until the server names it.
    static GroupModel newGroupModel(int groupType, const std::string& name, const std::string& intro,
                                    const std::string& notice, const std::string& sCode);
    // Sets every editable field, empty texts included.
    static void updateGroupModel(const std::shared_ptr<GroupModel>& group, const std::string& name,
                                 const std::string& intro, const std::string& notice, const std::string& autoReply,
                                 const std::string& sCode, int canSearch, const std::string& approvalRule);
    // Copies the fields of the set bits from changes; false for a null group.
    static bool applyModifiedFields(const std::shared_ptr<GroupModel>& group, const GroupModel& changes,
                                    int modifyFiled);
};

} // namespace group
