/*
 * Turns group events into stored changes, followed by tips and notifications. The listener slots
 * at the end pass each event to a process method, which checks its input and hands two functions
 * to the storage's writeInOrder. The first makes the change and leaves its findings in a holder
 * shared by both; the second acts on them only if the write succeeded. Both hold the processor
 * weakly and give up once it is gone. Events that outdate a group's details reset its stored
 * versions and then call groupInfo to bring the group up to date.
 */
#include "GroupProcessor.h"

#include "GroupNetwork.h"
#include "GroupSerializer.h"
#include "GroupStorage.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupResults.h"

namespace group {

// Handles a new group in two steps: store the group with its invitees, then tell the pages, ask
// for the details and write the tip.
void GroupProcessor::processGroupCreated(const GroupSet& created)
{
    // Code 1 marks a successful creation. A group type of 0 is no usable kind, so such a group is
    // not stored.
    if (created.code != 1 || created.group.groupType == 0)
        return;
    GroupModel group = created.group;
    group.nickname_qp = TextUtils::pinyinWithString(group.nickname);
    // The event brings invitees, not the whole member list, so the list must count as outdated.
    group.memberVer = 0;
    // The group, its versions made stale and its invitees in one write, kept in order
    // while another process holds the file; the pages, the tip and the fetch follow once
    // it is stored.
    auto stored = std::make_shared<GroupModel>(group);
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    // The functions may run after this method has returned, so they own copies of the group and
    // the invitees.
    m_storage->writeInOrder(
        [weak, group, invitees = created.invitees, stored](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *stored = group;
            // Works on the copy in the holder, which storeGroupInfo may complete; the follow-up
            // then tells what was really stored. A false here also keeps the follow-up silent.
            if (!self->storeGroupInfo(*stored))
                return false;
            // After the store, because a reset before it would find no row or be overwritten.
            self->m_storage->resetGroupVersions(group.pin);
            // The outcome is not part of the write's result: the group counts as created even if
            // no invitee was added.
            self->addGroupMembers(group.groupType, group.pin, invitees);
            return true;
        },
        [weak, stored, invitees = created.invitees](bool written) {
            auto self = weak.lock();
            if (!self || !written)
                return;
            const GroupModel& group = *stored;
            // The data at hand is shown first, so the pages need not wait for groupInfo.
            self->notifyGroupInfo(group);
            self->groupInfo(1, group.groupType, group.pin, nullptr);
            // The event names no acting member, so the owner is put together from the group's
            // fields and stands as the inviter in the tip.
            GroupMember owner;
            owner.groupType = group.groupType;
            owner.groupPin = group.pin;
            owner.app = group.ownerApp;
            owner.pin = group.ownerPin;
            // Computed from the member, hence after app and pin are filled in.
            owner.memberAppPin = GroupSerializer::memberKey(owner);
            self->m_tipBuilder.invitedTip(group, invitees, self->m_currentMember, owner);
            self->refreshGroupTeams(true);
        });
}

void GroupProcessor::processGroupModified(const GroupModel& changed, int modifyFiled)
{
    // Kept in order while another process holds the file; told once stored.
    auto stored = std::make_shared<std::shared_ptr<GroupModel>>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    // The stored group is read inside the write, not before it, so changes queued earlier are
    // already in it and are not undone by this update.
    m_storage->writeInOrder(
        [weak, changed, modifyFiled, stored](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *stored = self->m_storage->groupWithPin(changed.pin);
            // When no field applies, the holder is emptied and true returned: that is not a failed
            // write, yet the follow-up has nothing to tell.
            if (!GroupSerializer::applyModifiedFields(*stored, changed, modifyFiled)) {
                stored->reset();
                return true;
            }
            return self->m_storage->updateGroup(**stored);
        },
        [weak, stored](bool written) {
            // Three conditions guard the notification: the processor lives, the write succeeded,
            // and the holder kept a group.
            auto self = weak.lock();
            if (self && written && *stored)
                self->notifyGroupInfo(**stored);
        });
}

void GroupProcessor::processGroupBanned(const std::string& groupId, int operation, std::vector<GroupMember> members,
                                        const GroupMember& acting)
{
    // Operations 1 and 3 concern the whole group, 2 and 4 the listed members; the odd pair needs
    // no member list.
    const bool wholeGroup = operation == 1 || operation == 3;
    if (!wholeGroup && operation != 2 && operation != 4) {
        LOG_ERROR("unsupported action");
        return;
    }
    if (!wholeGroup && members.empty()) {
        LOG_ERROR("group banned action, " << operation << ", members is empty");
        return;
    }
    // Completes the members before they are copied into both functions, so the update and the tip
    // work with the same keys.
    for (GroupMember& member : members) {
        member.groupPin = groupId;
        member.memberAppPin = GroupSerializer::memberKey(member);
        // Operation 2 gives 1 and operation 4 gives 0. For 1 and 3 the value is set as well but
        // not written, since that branch updates the group row.
        member.banned = operation == 2 ? 1 : 0;
    }
    // Kept in order while another process holds the file; the tip and the pages follow
    // once it is stored.
    auto stored = std::make_shared<std::shared_ptr<GroupModel>>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, groupId, operation, wholeGroup, members, stored](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *stored = self->m_storage->groupWithPin(groupId);
            // An unknown group is no error: nothing is written, and the empty holder ends the
            // follow-up.
            if (!*stored)
                return true;
            if (!wholeGroup)
                return self->m_storage->updateMembersBanned(members);
            (*stored)->banned = operation == 1 ? 1 : 0;
            // Writes the flag set just above, 1 for operation 1 and 0 for operation 3; the stored
            // flags of single members stay as they are.
            return self->m_storage->updateGroupBanned(**stored);
        },
        [weak, operation, wholeGroup, members, acting, stored](bool written) {
            auto self = weak.lock();
            if (!self || !written || !*stored)
                return;
            const GroupModel& group = **stored;
            // A mute of the whole group shows in the group's own data, one of members in the
            // member list, so each branch tells only what it changed.
            if (wholeGroup) {
                self->m_tipBuilder.bannedTip(operation, group, members, self->m_currentMember, acting);
                self->notifyGroupInfo(group);
            } else {
                self->notifyGroupMembers(group.groupType, group.pin);
                self->m_tipBuilder.bannedTip(operation, group, members, self->m_currentMember, acting);
            }
        });
}

void GroupProcessor::processGroupAdminChanged(const std::string& groupId, int action, const GroupMember& acting,
                                              const GroupMember& target)
{
    // Checked before anything is queued, so the write below can treat whatever is not action 1 as
    // adding or removing an administrator.
    if (action < 1 || action > 3) {
        LOG_ERROR("unsupported administrator action");
        return;
    }
    // What the write found out for the follow-up: the group, and which of two changes was stored.
    // Action 1 can set owner; actions 2 and 3 can set identity.
    struct Changed
    {
        std::shared_ptr<GroupModel> group;
        bool identity = false;
        bool owner = false;
    };
    // Kept in order while another process holds the file; the tip and the pages follow
    // once it is stored.
    auto changed = std::make_shared<Changed>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, groupId, action, acting, target, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            GroupStorage& storage = *self->m_storage;
            *changed = Changed();
            // Read after the holder was blanked, so the follow-up sees the findings of this run
            // alone.
            changed->group = storage.groupWithPin(groupId);
            if (!changed->group)
                return true;
            // Comes before the role change and holds even if that changes no row: the event itself
            // shows that the stored data is outdated.
            storage.resetGroupVersions(groupId);
            if (action != 1) {
                // Action 2 stores identity 1, action 3 stores 0. If no member row was updated,
                // identity stays false and neither tip nor member list follows.
                changed->identity =
                    storage.updateMemberIdentity(action == 2 ? 1 : 0, GroupSerializer::memberKey(target), groupId);
                return true;
            }
            // The owner hands the group over: the old owner becomes a member.
            if (storage.updateMemberIdentity(0, GroupSerializer::memberKey(acting), groupId))
                storage.updateMemberIdentity(2, GroupSerializer::memberKey(target), groupId);
            // The owner is kept twice, as identity 2 of a member and in these fields of the group
            // row. The row is updated even if the member rows were not, for instance when the
            // members are not stored yet.
            changed->group->ownerApp = target.app;
            changed->group->ownerPin = target.pin;
            changed->owner = storage.updateGroupOwner(*changed->group);
            return true;
        },
        [weak, action, acting, target, changed](bool written) {
            auto self = weak.lock();
            if (!self || !written || !changed->group)
                return;
            const GroupModel& group = *changed->group;
            // Runs for any stored group, also when no role was changed here, so that the server's
            // data can make up for it.
            self->groupInfo(1, group.groupType, group.pin, nullptr);
            // At most one of the two blocks runs, as the write sets one flag per action.
            if (changed->identity) {
                self->m_tipBuilder.adminTip(group, action, self->m_currentMember, target, acting);
                self->notifyGroupMembers(group.groupType, group.pin);
            }
            // A new owner changes both the group's own data and two members' roles, so both are
            // told.
            if (changed->owner) {
                self->notifyGroupInfo(group);
                self->notifyGroupMembers(group.groupType, group.pin);
            }
        });
}

void GroupProcessor::processMembersJoined(GroupModel group, const GroupMember& acting,
                                          const std::vector<GroupMember>& members)
{
    // Without a pin there is no row to find, and without members nobody joined.
    if (members.empty() || group.pin.empty())
        return;
    // Used if the group has to be inserted: what the event carries must not count as complete.
    group.groupVer = 0;
    group.memberVer = 0;
    // Kept in order while another process holds the file; the tip and the pages follow
    // once it is stored.
    auto unknownSaleGroup = std::make_shared<bool>(false);
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, group, members, unknownSaleGroup](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            GroupStorage& storage = *self->m_storage;
            *unknownSaleGroup = false;
            // For a stored group just the versions are written, so its name, team and other fields
            // are not replaced by the event's.
            if (auto stored = storage.groupBriefWithPin(group.pin)) {
                stored->groupVer = 0;
                stored->memberVer = 0;
                storage.updateGroupVersions(*stored);
            } else if (group.groupType == 0) {
                *unknownSaleGroup = true;
                // True, although nothing was stored: the follow-up has to run in order to ask for
                // the sale lists.
                return true;
            } else {
                // The event's own data serves as the first version of the row, until groupInfo
                // brings the full one.
                storage.insertGroup(group);
            }
            // Done in both branches, after the row exists; the members are added last, to a group
            // that is stored.
            storage.resetGroupVersions(group.pin);
            self->addGroupMembers(group.groupType, group.pin, members);
            return true;
        },
        [weak, group, acting, members, unknownSaleGroup](bool written) {
            auto self = weak.lock();
            if (!self || !written)
                return;
            if (*unknownSaleGroup) {
                // A group of unknown kind not stored: a sale group the sale lists bring.
                if (self->m_saleSwitch)
                    self->querySaleGroups();
                else
                    self->querySaleGroupTeams();
                // The group is not in storage yet, so a tip or a member list would refer to
                // nothing.
                return;
            }
            self->refreshGroupTeams(true);
            // Mode 2 refreshes the member list as well. The type may be 0 for a stored group;
            // groupInfo then takes the stored one.
            self->groupInfo(2, group.groupType, group.pin, nullptr);
            self->m_tipBuilder.invitedTip(group, members, self->m_currentMember, acting);
            self->notifyGroupMembers(group.groupType, group.pin);
        });
}

void GroupProcessor::processMembersRemoved(const std::string& groupId, const std::vector<GroupMember>& members,
                                           const GroupMember& acting)
{
    if (groupId.empty() || members.empty())
        return;
    std::vector<std::string> keys;
    // Either the agent is found and the whole group goes, or the loop ends with the keys of the
    // others. Keys gathered before the agent turns up are dropped, because removeGroup takes the
    // members along.
    for (const GroupMember& member : members) {
        // The agent is out: the group goes with its members.
        if (m_network->isLoginPin(member.app, member.pin)) {
            removeGroup(groupId);
            return;
        }
        // A member without a pin yields no key to delete, but stays in the list given to the tip.
        if (!member.pin.empty())
            keys.push_back(GroupSerializer::memberKey(member));
    }
    // Kept in order while another process holds the file; the tip and the pages follow
    // once it is stored.
    auto group = std::make_shared<std::shared_ptr<GroupModel>>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, groupId, keys, group](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            // Emptied first and filled only after a successful delete, so a holder with a group
            // tells the follow-up that members were removed.
            group->reset();
            if (self->m_storage->deleteGroupMembers(groupId, keys))
                *group = self->m_storage->groupWithPin(groupId);
            // Outside the condition: even if the delete failed, the stored member list no longer
            // matches the server and must count as outdated.
            self->m_storage->resetGroupVersions(groupId);
            return true;
        },
        [weak, members, acting, group](bool written) {
            auto self = weak.lock();
            if (!self || !written || !*group)
                return;
            // The tip takes the members from the event, as their rows are gone; the list told next
            // is read from storage without them.
            self->m_tipBuilder.removedTip(**group, members, self->m_currentMember, acting);
            self->notifyGroupMembers((*group)->groupType, (*group)->pin);
        });
}

void GroupProcessor::processMemberInfoChanged(const std::string& groupId, GroupMember member)
{
    // The key is built from the pin, so an empty one could not name a member.
    if (member.pin.empty())
        return;
    // The event gives the group apart from the member, so both fields are completed before the
    // copy is taken into the write.
    member.groupPin = groupId;
    member.memberAppPin = GroupSerializer::memberKey(member);
    // Keeps two findings apart: the group is stored, and a nickname was changed.
    struct Changed
    {
        std::shared_ptr<GroupModel> group;
        bool nickname = false;
    };
    // Kept in order while another process holds the file; the pages follow once it is
    // stored.
    auto changed = std::make_shared<Changed>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, groupId, member, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *changed = Changed();
            changed->group = self->m_storage->groupWithPin(groupId);
            if (!changed->group)
                return true;
            // Also for a member that is not stored: the event shows that the member data has moved
            // on, even if no nickname is updated below.
            self->m_storage->resetGroupVersions(groupId);
            changed->nickname = self->m_storage->updateMemberNicknames(member);
            return true;
        },
        [weak, changed](bool written) {
            auto self = weak.lock();
            if (!self || !written || !changed->group)
                return;
            // Mode 2, because the change concerns a member: the group alone would not bring it.
            self->groupInfo(2, changed->group->groupType, changed->group->pin, nullptr);
            // Tells the list at once when a row changed, without waiting for the refresh started
            // above.
            if (changed->nickname)
                self->notifyGroupMembers(changed->group->groupType, changed->group->pin);
        });
}

// --- The listener slots ---------------------------------------------------------------------

void GroupProcessor::recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64)
{
    // The push names no group type, so 1 is given for it; the version that comes along is not
    // used.
    processNormalGroupList(1, teamId, groups);
}

void GroupProcessor::recvGroupCreated(const GroupSet& created)
{
    processGroupCreated(created);
}

void GroupProcessor::recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember&)
{
    // The acting member is dropped, as a changed group gives no tip.
    processGroupModified(group, modifyFiled);
}

void GroupProcessor::recvGroupBanned(const std::string& groupId, int operation,
                                     const std::vector<GroupMember>& members, const GroupMember& actor)
{
    processGroupBanned(groupId, operation, members, actor);
}

void GroupProcessor::recvGroupDeleted(const std::vector<std::string>& groupIds)
{
    // Each id is a write of its own, so one failure does not hold back the rest. The team lists
    // are still told once for all deletions within the delay.
    for (const std::string& groupId : groupIds)
        removeGroup(groupId);
}

void GroupProcessor::recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                                           const GroupMember& actor)
{
    // The order changes here: the slot gets the target before the actor, the method takes the
    // actor first. Both are GroupMember, so the compiler would accept a swap, and a handover would
    // then make the old owner the new one.
    processGroupAdminChanged(groupId, action, actor, target);
}

void GroupProcessor::recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                                       const std::vector<GroupMember>& invitees)
{
    // The group is copied on the way in, since processMembersJoined clears its versions.
    processMembersJoined(group, actor, invitees);
}

void GroupProcessor::recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                            const GroupMember& actor)
{
    // If the agent is among the members, this ends in removing the group, just as recvGroupDeleted
    // does.
    processMembersRemoved(groupId, members, actor);
}

void GroupProcessor::recvGroupMemberInfo(const std::string& groupId, const GroupMember& member)
{
    processMemberInfoChanged(groupId, member);
}

void GroupProcessor::recvGroupInfos(const std::vector<GroupModel>& groups)
{
    std::vector<GroupModel> kept;
    for (const GroupModel& group : groups) {
        // Flags 0, 1 and 2 in one answer leave one group to store and two to remove.
        if (group.flag == 1 || group.flag == 2)
            removeGroup(group.pin);
        else
            kept.push_back(group);
    }
    // The kept groups are passed on together, so they are written in one insert and one update at
    // most.
    if (!kept.empty())
        processGroupResults(kept);
}

} // namespace group
