#include "GroupProcessor.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "GroupNetwork.h"
#include "GroupSerializer.h"
#include "GroupStorage.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/AvatarManager.h"

#include <set>

namespace group {

namespace {

const u64 kShortFreshMs = 5000;
const u64 kLongFreshMs = 3600000;

bool refreshesMembers(int mode)
{
    return mode == 2 || mode == 3;
}

} // namespace

// --- One group --------------------------------------------------------------------------------

void GroupProcessor::groupInfo(int mode, int groupType, const std::string& groupId, GroupInfoCallback callback)
{
    auto stored = m_storage->groupWithPin(groupId);
    if (groupType == 0 && stored)
        groupType = stored->groupType;
    const u64 limit = mode == 1 || mode == 3 ? kShortFreshMs : kLongFreshMs;
    // A time ahead of the clock wraps to a large age: stale.
    const bool fresh = stored && stored->groupVer != 0 &&
                       TimeCorrector::currentTimestamp() - stored->lastTimestamp <= limit;
    if (!fresh) {
        fetchGroupInfo(mode, groupType, groupId, std::move(callback));
        return;
    }
    localGroupInfo(groupId, callback);
    refreshGroupMembers(mode, groupType, groupId);
}

void GroupProcessor::localGroupInfo(const std::string& groupId, const GroupInfoCallback& callback)
{
    if (!callback)
        return;
    auto group = m_storage->groupWithPin(groupId);
    const int identity = currentIdentity(groupId);
    if (group)
        group->avatar = m_avatarManager->downloadAvatar(groupId, group->avatar);
    callback(identity, group);
}

void GroupProcessor::fetchGroupInfo(int mode, int groupType, const std::string& groupId, GroupInfoCallback callback)
{
    if (refreshesMembers(mode)) {
        auto pending = m_pendingMemberRefresh.find(groupId);
        if (pending == m_pendingMemberRefresh.end())
            m_pendingMemberRefresh.emplace(groupId, mode);
        else if (pending->second < mode)
            pending->second = mode;
    }
    auto waiting = m_pendingGroupInfo.find(groupId);
    if (waiting != m_pendingGroupInfo.end()) {
        waiting->second.push_back(std::move(callback));
        return;
    }
    m_pendingGroupInfo[groupId].push_back(std::move(callback));
    const Ticket t = ticket();
    m_network->requestGroupInfo(groupType, groupId, [t, groupType, groupId](int code, const GroupModel& answered) {
        auto self = t.lock();
        if (!self)
            return;
        if (code == 1) {
            GroupModel group = answered;
            self->saveGroupInfo(group);
            auto refresh = self->m_pendingMemberRefresh.find(groupId);
            if (refresh != self->m_pendingMemberRefresh.end()) {
                const int refreshMode = refresh->second;
                self->m_pendingMemberRefresh.erase(refresh);
                self->refreshGroupMembers(refreshMode, groupType, groupId);
            }
        }
        auto waiting = self->m_pendingGroupInfo.find(groupId);
        if (waiting == self->m_pendingGroupInfo.end())
            return;
        const std::vector<GroupInfoCallback> callbacks = std::move(waiting->second);
        self->m_pendingGroupInfo.erase(waiting);
        for (const GroupInfoCallback& callback : callbacks)
            self->localGroupInfo(groupId, callback);
    });
}

void GroupProcessor::saveGroupInfo(GroupModel& group)
{
    storeGroupInfo(group);
    notifyGroupInfo(group);
}

bool GroupProcessor::storeGroupInfo(GroupModel& group)
{
    group.lastTimestamp = TimeCorrector::currentTimestamp();
    auto stored = m_storage->groupWithPin(group.pin);
    if (!stored)
        return m_storage->insertGroup(group);
    group.identity = stored->identity;
    if (group.memberVer != stored->memberVer)
        group.memberVer = 0;
    if (group.flag == kJoined && group.teamID.empty())
        group.teamID = stored->teamID;
    return m_storage->updateGroup(group);
}

// --- Members -----------------------------------------------------------------------------------

void GroupProcessor::refreshGroupMembers(int mode, int groupType, const std::string& groupId)
{
    if (!refreshesMembers(mode))
        return;
    auto group = m_storage->groupBriefWithPin(groupId);
    if (!group || group->flag != kJoined || (mode == 2 && group->memberVer != 0)) {
        notifyGroupMembers(groupType, groupId);
        return;
    }
    const Ticket t = ticket();
    m_network->queryGroupRoster(group, [t, groupType, groupId](int code, u64 version,
                                                                const std::vector<GroupMember>& members) {
        auto self = t.lock();
        if (!self)
            return;
        if (code == 1)
            self->saveGroupMembers(groupType, groupId, members, version);
        else
            self->notifyGroupMembers(groupType, groupId);
    });
}

bool GroupProcessor::saveGroupMembers(int groupType, const std::string& groupId,
                                      const std::vector<GroupMember>& members, u64 memberVersion)
{
    if (groupId.empty() || members.empty())
        return false;
    if (!m_storage->replaceGroupMembers(groupId, members))
        return false;
    auto versions = m_storage->groupVersionsWithPin(groupId);
    if (versions) {
        versions->memberVer = memberVersion;
        m_storage->updateGroupVersions(*versions);
    }
    notifyGroupMembers(groupType, groupId);
    return true;
}

bool GroupProcessor::addGroupMembers(int groupType, const std::string& groupId,
                                     const std::vector<GroupMember>& members)
{
    if (groupId.empty() || members.empty())
        return false;
    std::set<std::string> seen;
    std::vector<GroupMember> added;
    for (const GroupMember& member : members) {
        GroupMember copy = member;
        copy.groupType = groupType;
        copy.groupPin = groupId;
        if (copy.memberAppPin.empty() && !copy.pin.empty())
            copy.memberAppPin = GroupSerializer::memberKey(copy);
        if (copy.memberAppPin.empty() || !seen.insert(copy.memberAppPin).second)
            continue;
        if (!m_storage->memberExists(groupId, copy.memberAppPin))
            added.push_back(std::move(copy));
    }
    return m_storage->insertGroupMembers(added);
}

void GroupProcessor::queryGroupMember(const std::string& groupId, MembersCallback callback)
{
    auto group = m_storage->groupBriefWithPin(groupId);
    if (!group || group->flag != kJoined || group->memberVer != 0) {
        localGroupMembers(groupId, callback);
        return;
    }
    const Ticket t = ticket();
    const int groupType = group->groupType;
    m_network->queryGroupRoster(group, [t, groupType, groupId, callback](int code, u64 version,
                                                                          const std::vector<GroupMember>& members) {
        auto self = t.lock();
        if (!self)
            return;
        if (code == 1)
            self->saveGroupMembers(groupType, groupId, members, version);
        self->localGroupMembers(groupId, callback);
    });
}

void GroupProcessor::localGroupMembers(const std::string& groupId, const MembersCallback& callback)
{
    if (!callback)
        return;
    std::vector<GroupMember> members;
    m_storage->membersOfGroup(groupId, members);
    callback(groupId, currentIdentity(groupId), members);
}

// --- Local reads -------------------------------------------------------------------------------

void GroupProcessor::queryLocalGroup(const std::string& groupId, LocalGroupCallback callback)
{
    auto group = m_storage->groupBriefWithPin(groupId);
    if (group && callback)
        callback(groupId, group->groupType);
}

void GroupProcessor::searchGroup(const std::string& keyword, int limit, GroupsCallback callback)
{
    if (!callback)
        return;
    std::vector<GroupModel> groups;
    if (!keyword.empty())
        m_storage->searchGroups(keyword, limit, groups);
    callback(groups);
}

void GroupProcessor::searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                                       MemberSearchCallback callback)
{
    if (!callback)
        return;
    std::vector<GroupMember> members;
    if (keyword.empty()) {
        m_storage->membersOfGroup(groupId, members);
        // The limit holds for every key: the mention list asks for at most 100 rows.
        if (limit > 0 && members.size() > static_cast<size_t>(limit))
            members.resize(static_cast<size_t>(limit));
    } else
        m_storage->searchGroupMembers(groupId, keyword, limit, members);
    callback(currentIdentity(groupId), members);
}

} // namespace group
