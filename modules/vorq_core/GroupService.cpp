#include "GroupService.h"

#include "inner/GroupServicePrivate.h"
#include "inner/ModelConverters.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/MainQueue.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"

#include <json/value.h>

namespace {

std::string bytes(const QString& s)
{
    return s.toStdString();
}

// The module's (code, message) answer, on the main thread when the caller wants it.
group::ResultCallback postResult(GroupService::ResultCallback callback)
{
    return [callback = std::move(callback)](int code, const std::string& message) {
        if (callback)
            MainQueue::asyncDispatch(code, message, callback);
    };
}

// The same for the answers that also carry the group, which the caller does not get.
group::GroupResultCallback postGroupResult(GroupService::ResultCallback callback)
{
    return [callback = std::move(callback)](int code, const std::string& message, const GroupModel&) {
        if (callback)
            MainQueue::asyncDispatch(code, message, callback);
    };
}

} // namespace

GroupService::GroupService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<GroupServicePrivate>(std::move(context)))
{
    d->init();
}

GroupService::GroupService(std::shared_ptr<GroupServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_MOVABLE_SERVICE_HANDLE_MEMBERS(GroupService)

// --- Observers and the cache ---------------------------------------------------------------

void GroupService::addGroupListObserver(QGroupListObserver* observer)
{
    if (d)
        d->addGroupListObserver(observer);
}

void GroupService::removeGroupListObserver(QGroupListObserver* observer)
{
    if (d)
        d->removeGroupListObserver(observer);
}

std::shared_ptr<QGroupCacheInfo> GroupService::addGroupObserver(int requestKind, int groupType, const QString& groupId,
                                                                QGroupObserver* observer, bool useCache)
{
    return d ? d->addGroupObserver(requestKind, groupType, bytes(groupId), observer, useCache) : nullptr;
}

void GroupService::removeGroupObserver(const QString& groupId, QGroupObserver* observer)
{
    if (d)
        d->removeGroupObserver(bytes(groupId), observer);
}

std::shared_ptr<QGroupCacheInfo> GroupService::groupCacheInfo(int groupType, const QString& groupId)
{
    return d ? d->groupCacheInfo(groupType, bytes(groupId)) : nullptr;
}

void GroupService::groupInfo(int groupType, const std::string& groupId, GroupCallback callback)
{
    if (d)
        d->requestGroupInfo(1, groupType, groupId, std::move(callback));
}

// --- Requests of the agent ----------------------------------------------------------------------

void GroupService::changeGroupAdmin(const QString& groupId, int action, const QGroupMemberInfo& member,
                                    ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    GroupMember target;
    GroupServicePrivate::memberInfoToGroupMember(member, target);
    module->changeGroupAdmin(bytes(groupId), action, target, postResult(std::move(callback)));
}

void GroupService::createGroup(const QGroupInfo& group, const QVector<QGroupMemberInfo>& members,
                               ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::vector<GroupMember> invitees;
    GroupServicePrivate::memberInfosToGroupMembers(members, invitees);
    module->createGroup(bytes(group.nickname), bytes(group.intro), bytes(group.notice), bytes(group.sCode), invitees,
                        postGroupResult(std::move(callback)));
}

void GroupService::createGroup(const QString& name, const QString& sCode, const QVector<QGroupMemberInfo>& members,
                               ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::vector<GroupMember> invitees;
    GroupServicePrivate::memberInfosToGroupMembers(members, invitees);
    module->createGroup(bytes(name), std::string(), std::string(), bytes(sCode), invitees,
                        postGroupResult(std::move(callback)));
}

void GroupService::deleteGroup(const QString& groupId, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->deleteGroup(bytes(groupId), postResult(std::move(callback)));
}

void GroupService::deleteMember(int actionType, const QString& groupId, const QGroupMemberInfo& member,
                                ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    // Always one member, even one without a pin: such a request names nobody and is refused.
    GroupMember removed;
    GroupServicePrivate::memberInfoToGroupMember(member, removed);
    module->deleteMember(actionType, bytes(groupId), std::vector<GroupMember>{removed},
                         postResult(std::move(callback)));
}

void GroupService::inviteMembers(const QString& groupId, const QVector<QGroupMemberInfo>& members,
                                 ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::vector<GroupMember> invitees;
    GroupServicePrivate::memberInfosToGroupMembers(members, invitees);
    module->inviteMembers(bytes(groupId), invitees, postResult(std::move(callback)));
}

void GroupService::joinInGroup(const QString& groupId, const QString& sCode, const QString& source,
                               JoinCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    module->joinInGroup(
        bytes(groupId), bytes(sCode), bytes(source),
        [callback = std::move(callback)](int code, const std::string& message, const GroupModel& group) {
            if (!callback)
                return;
            QGroupInfo info;
            GroupServicePrivate::groupModelToGroupInfo(group, info);
            const QString text = QString::fromStdString(message);
            MainQueue::asyncDispatch([callback, code, text, info] { callback(code, text, info); });
        });
}

void GroupService::modifyGroup(const QGroupInfo& group, int modifyField, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->modifyGroup(bytes(group.pin), bytes(group.nickname), bytes(group.intro), bytes(group.notice),
                            bytes(group.autoReply), bytes(group.sCode), group.canSearch, bytes(group.approvalRule),
                            modifyField, postResult(std::move(callback)));
}

void GroupService::modifyGroupBanned(const QString& groupId, int operation, const QString& memberApp,
                                     const QString& memberPin, ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::vector<GroupMember> members;
    if (!memberPin.isEmpty()) {
        GroupMember member;
        member.app = bytes(memberApp);
        member.pin = bytes(memberPin);
        members.push_back(std::move(member));
    }
    module->modifyGroupBanned(bytes(groupId), operation, members, postResult(std::move(callback)));
}

void GroupService::modifyMemberNickname(const QString& groupId, const QString& nickname, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->modifyMemberNickname(bytes(groupId), bytes(nickname), postResult(std::move(callback)));
}

void GroupService::quitGroup(int groupType, const QString& groupId, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->quitGroup(groupType, bytes(groupId), postResult(std::move(callback)));
}

// --- Reads --------------------------------------------------------------------------------------------

void GroupService::loadAllGroup(int teamType, TeamsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->loadAllGroup(teamType,
                         [callback = std::move(callback)](const std::vector<GroupTeam>& teams,
                                                          const GroupServicePrivate::GroupsByTeam& groups) {
                             auto handover = std::make_shared<GroupTeamsHandover>();
                             GroupServicePrivate::groupTeamsToTeamInfos(teams, handover->teams);
                             GroupServicePrivate::groupsByTeamToGroupInfos(groups, handover->groups);
                             MainQueue::asyncDispatch([callback, handover] {
                                 handover->handed = true;
                                 callback(handover->teams, handover->groups);
                             });
                         });
}

void GroupService::queryGroupMember(int kind, const QString& groupId, MemberPinsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    module->queryGroupMember(
        kind, bytes(groupId),
        [callback = std::move(callback)](const std::string& id, int identity, const std::vector<GroupMember>& members) {
            if (!callback)
                return;
            QMap<QString, bool> pins;
            for (const GroupMember& member : members)
                pins.insert(QString::fromStdString(member.pin), true);
            const QString groupId = QString::fromStdString(id);
            MainQueue::asyncDispatch([callback, groupId, identity, pins] { callback(groupId, identity, pins); });
        });
}

void GroupService::searchGroupMember(const QString& groupId, const QString& keyword, int limit,
                                     MembersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->searchGroupMember(
        bytes(groupId), bytes(keyword), limit,
        [callback = std::move(callback), groupId](int identity, const std::vector<GroupMember>& members) {
            auto handover = std::make_shared<GroupMembersHandover>();
            GroupServicePrivate::groupMembersToMemberInfos(members, handover->members);
            MainQueue::asyncDispatch([callback, groupId, identity, handover] {
                handover->handed = true;
                callback(groupId, identity, handover->members);
            });
        });
}

void GroupService::saleGroupSwitch(bool on)
{
    if (auto module = d ? d->module() : nullptr)
        module->saleGroupSwitch(on);
}

bool GroupService::parseTextConent(const QString& text, int limit, Json::Value& parts)
{
    return parseTextContentToJson(text.toStdString(), limit, parts);
}
