#include "GroupSerializer.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_network/TCPPacket.h"

namespace group {

namespace {

// The team of the ordinary groups that no label sorts.

struct AdminAction
{
    int code;
    const char* text;
};
const AdminAction kAdminActions[] = {{1, "SET_OWNER"}, {2, "ADD_ADMIN"}, {3, "DELETE_ADMIN"}};

} // namespace

bool GroupSerializer::groupModelWithJSON(int type, const Json::Value& json, GroupModel& group)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    group.pin = JSONUtils::optString("gid", json);
    if (group.pin.empty())
        return false;
    const bool saleFlag = JSONUtils::optBool("marketGroupFlag", json);
    if (type == 0) {
        type = saleFlag ? kSaleGroup : kOrdinaryGroup;
        LOG_DEBUG("set group type, market group flag " << (saleFlag ? 1 : 0));
    }
    group.groupType = type;
    group.subType = subTypeWithBusType(JSONUtils::optInt("busType", json));
    group.nickname = JSONUtils::optString("name", json);
    group.nickname_qp = TextUtils::pinyinWithString(group.nickname);
    group.maxMember = JSONUtils::optInt("max", json);
    group.intro = JSONUtils::optString("intro", json);
    group.notice = JSONUtils::optString("notice", json);
    group.approvalRule = JSONUtils::optString("approvalRule", json);
    const Json::Value& owner = JSONUtils::optObject("owner", json);
    group.ownerApp = JSONUtils::optString("app", owner);
    group.ownerPin = JSONUtils::optLowerString("pin", owner);
    group.autoReply = JSONUtils::optString("autoReply", json);
    group.threshold = JSONUtils::optString("thresholdName", json);
    group.tips = JSONUtils::optString("tips", json);
    group.belong = JSONUtils::optString("belong", json);
    group.sCode = JSONUtils::optString("sCode", json);
    group.avatar = JSONUtils::optString("avatar", json);
    group.timestamp = JSONUtils::optUInt64("created", json);
    group.banned = JSONUtils::optInt("forbidAll", json);
    group.canSearch = JSONUtils::optInt("canSearch", json);
    group.memberCount = JSONUtils::optInt("rosterSize", json);
    group.groupVer = JSONUtils::optUInt64("gVer", json);
    group.memberVer = JSONUtils::optUInt64("mVer", json);
    group.flag = JSONUtils::optInt("flag", json);
    if (group.groupType == kOrdinaryGroup && group.flag == kJoined)
        group.teamID = kDefaultTeam;
    return true;
}

bool GroupSerializer::groupModelsWithJSON(int type, const std::shared_ptr<TCPPacket>& packet,
                                          std::vector<GroupModel>& groups)
{
    if (!packet || !JSONUtils::isJSONObject(packet->body))
        return false;
    const Json::Value& list = JSONUtils::optObject("groups", packet->body);
    if (!JSONUtils::isJSONArray(list))
        return false;
    for (const Json::Value& element : list) {
        GroupModel group;
        if (groupModelWithJSON(type, element, group))
            groups.push_back(std::move(group));
    }
    return true;
}

bool GroupSerializer::firstGroupWithJSON(int type, const std::shared_ptr<TCPPacket>& packet, GroupModel& group)
{
    std::vector<GroupModel> groups;
    if (!groupModelsWithJSON(type, packet, groups) || groups.empty())
        return false;
    group = std::move(groups.front());
    return true;
}

bool GroupSerializer::teamGroupsWithJSON(int type, const std::string& teamID, const Json::Value& groups,
                                         std::vector<GroupModel>& out, bool keepServerFlag)
{
    if (!JSONUtils::isJSONArray(groups))
        return false;
    out.reserve(out.size() + groups.size());
    for (const Json::Value& element : groups) {
        GroupModel group;
        if (!groupModelWithJSON(type, element, group))
            continue;
        group.teamID = teamID;
        if (!keepServerFlag)
            group.flag = kJoined;
        out.push_back(std::move(group));
    }
    return true;
}

bool GroupSerializer::groupTeamsWithJSON(const Json::Value& labels, std::vector<GroupTeam>& teams)
{
    if (!JSONUtils::isJSONArray(labels))
        return false;
    for (const Json::Value& element : labels) {
        if (!JSONUtils::isJSONObject(element))
            continue;
        GroupTeam team;
        team.teamType = kOrdinaryGroup;
        team.teamID = JSONUtils::optString("labelId", element);
        team.teamName = JSONUtils::optString("name", element);
        team.seq = JSONUtils::optInt("seq", element);
        team.kind = JSONUtils::optInt("kind", element);
        team.teamVer = JSONUtils::optUInt64("ver", element);
        teams.push_back(std::move(team));
    }
    return true;
}

bool GroupSerializer::groupMemberWithJSON(const Json::Value& json, GroupMember& member)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    member.app = JSONUtils::optString("app", json);
    member.pin = JSONUtils::optLowerString("pin", json);
    member.nickname = JSONUtils::optString("nickName", json);
    member.memberAppPin = memberKey(member);
    return true;
}

bool GroupSerializer::groupMembersWithJSON(int type, const Json::Value& json, std::vector<GroupMember>& members)
{
    if (!JSONUtils::isJSONArray(json))
        return false;
    for (const Json::Value& element : json) {
        GroupMember member;
        if (!groupMemberWithJSON(element, member))
            continue;
        member.groupType = type;
        members.push_back(std::move(member));
    }
    return true;
}

bool GroupSerializer::groupRosterWithJSON(int type, const std::string& groupPin, const Json::Value& items,
                                          std::vector<GroupMember>& members)
{
    if (!JSONUtils::isJSONArray(items) || groupPin.empty())
        return false;
    for (const Json::Value& element : items) {
        GroupMember member;
        member.groupType = type;
        member.groupPin = groupPin;
        const Json::Value& user = JSONUtils::optObject("user", element);
        member.app = JSONUtils::optString("app", user);
        member.pin = JSONUtils::optLowerString("pin", user);
        member.memberAppPin = memberKey(member);
        if (member.memberAppPin.empty())
            continue;
        member.nickname = JSONUtils::optString("alias", element);
        member.nickname_qp = TextUtils::pinyinWithString(member.nickname);
        member.gnamecard = JSONUtils::optString("namecard", element);
        member.gnamecard_qp = TextUtils::pinyinWithString(member.gnamecard);
        member.joinTime = JSONUtils::optUInt64("joinTime", element);
        member.identity = identityWithString(JSONUtils::optString("identity", element));
        member.banned = JSONUtils::optInt("banned", element);
        members.push_back(std::move(member));
    }
    return true;
}

bool GroupSerializer::groupFilesWithJSON(const Json::Value& files, std::vector<GroupFile>& out)
{
    if (!JSONUtils::isJSONArray(files))
        return false;
    for (const Json::Value& element : files) {
        GroupFile file;
        file.senderApp = JSONUtils::optString("senderApp", element);
        file.sender = JSONUtils::optString("sender", element);
        file.mid = JSONUtils::optUInt64("mid", element);
        file.name = JSONUtils::optString("name", element);
        file.type = JSONUtils::optString("type", element);
        file.url = JSONUtils::optString("url", element);
        file.thumbnail = JSONUtils::optString("thumbnail", element);
        file.desc = JSONUtils::optString("desc", element);
        file.md5 = JSONUtils::optString("md5", element);
        file.size = JSONUtils::optUInt("size", element);
        file.timestamp = JSONUtils::optInt64("timestamp", element);
        out.push_back(std::move(file));
    }
    return true;
}

bool GroupSerializer::groupInWithJSON(GroupIn& in, int type, const Json::Value& body)
{
    if (!JSONUtils::isJSONObject(body))
        return false;
    in.nickName = JSONUtils::optString("nickName", body);
    in.msg = JSONUtils::optString("msg", body);
    in.code = JSONUtils::optInt("code", body);
    const bool read = groupModelWithJSON(type, JSONUtils::optObject("group", body), in.group);
    in.group.teamID = kDefaultTeam;
    return read;
}

bool GroupSerializer::groupInviteWithJSON(GroupInvite& invite, int type, const Json::Value& body)
{
    if (!JSONUtils::isJSONObject(body))
        return false;
    invite.code = 1;
    invite.gid = JSONUtils::optString("gid", body);
    invite.nickName = JSONUtils::optString("nickName", body);
    groupMembersWithJSON(type, JSONUtils::optObject("invitees", body), invite.invitees);
    invite.failResult = JSONUtils::optObject("failResult", body);
    return true;
}

bool GroupSerializer::groupSetWithJSON(GroupSet& set, int type, const Json::Value& body)
{
    if (!JSONUtils::isJSONObject(body))
        return false;
    set.code = 1;
    // The body is the group itself; one without "gid" still answers true.
    groupModelWithJSON(type, body, set.group);
    set.nickName = JSONUtils::optString("nickName", body);
    set.modifyFiled = JSONUtils::optInt("modifyFiled", body);
    if (type == kOrdinaryGroup)
        set.group.teamID = kDefaultTeam;
    groupMembersWithJSON(type, JSONUtils::optObject("invitees", body), set.invitees);
    set.failResult = JSONUtils::optObject("failResult", body);
    return true;
}

int GroupSerializer::adminActionWithString(const std::string& action)
{
    for (const AdminAction& entry : kAdminActions) {
        if (action == entry.text)
            return entry.code;
    }
    return 0;
}

std::string GroupSerializer::stringWithAdminAction(int action)
{
    for (const AdminAction& entry : kAdminActions) {
        if (action == entry.code)
            return entry.text;
    }
    return std::string();
}

int GroupSerializer::identityWithString(const std::string& identity)
{
    if (identity == "sub_administrator")
        return 1;
    if (identity == "administrator")
        return 2;
    return 0;
}

int GroupSerializer::subTypeWithBusType(int busType)
{
    switch (busType) {
    case 1:
    case 2:
    case 5:
    case 6:
        return busType;
    default:
        return 0;
    }
}

std::string GroupSerializer::memberKey(const GroupMember& member)
{
    return TextUtils::mergeString(member.pin, member.app, ":");
}

} // namespace group
