#include "GroupService.h"
#include "vorq_core/inner/MainThreadResult.h"
#include "vorq_base/QtText.h"

#include "inner/GroupServicePrivate.h"
#include "inner/ModelConverters.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/MainQueue.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"

#include <json/value.h>

using vorq::qttext::utf8;

namespace {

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

u64 GroupService::addGroupListObserver(QGroupListObserver* observer)
{
    return d ? d->addGroupListObserver(observer) : 0;
}

void GroupService::removeGroupListObserver(QGroupListObserver* observer)
{
    if (d)
        d->removeGroupListObserver(observer);
}

void GroupService::removeGroupListRegistration(u64 token)
{
    if (d)
        d->removeGroupListRegistration(token);
}

std::shared_ptr<QGroupCacheInfo> GroupService::addGroupObserver(int requestKind, int groupType, const QString& groupId,
                                                                QGroupObserver* observer, bool useCache, bool* taken)
{
    if (taken)
        *taken = false;
    return d ? d->addGroupObserver(requestKind, groupType, utf8(groupId), observer, useCache, taken) : nullptr;
}

void GroupService::removeGroupObserver(const QString& groupId, QGroupObserver* observer)
{
    if (d)
        d->removeGroupObserver(utf8(groupId), observer);
}

int GroupService::groupObserverCount(const QString& groupId) const
{
    return d ? int(d->groupObserverCount(utf8(groupId))) : 0;
}

std::shared_ptr<QGroupCacheInfo> GroupService::groupCacheInfo(int groupType, const QString& groupId)
{
    return d ? d->groupCacheInfo(groupType, utf8(groupId)) : nullptr;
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
    module->changeGroupAdmin(utf8(groupId), action, target, postResult(std::move(callback)));
}

void GroupService::createGroup(const QGroupInfo& group, const QVector<QGroupMemberInfo>& members,
                               ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::vector<GroupMember> invitees;
    GroupServicePrivate::memberInfosToGroupMembers(members, invitees);
    module->createGroup(utf8(group.nickname), utf8(group.intro), utf8(group.notice), utf8(group.sCode), invitees,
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
    module->createGroup(utf8(name), std::string(), std::string(), utf8(sCode), invitees,
                        postGroupResult(std::move(callback)));
}

void GroupService::deleteGroup(const QString& groupId, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->deleteGroup(utf8(groupId), postResult(std::move(callback)));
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
    module->deleteMember(actionType, utf8(groupId), std::vector<GroupMember>{removed},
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
    module->inviteMembers(utf8(groupId), invitees, postResult(std::move(callback)));
}

void GroupService::joinInGroup(const QString& groupId, const QString& sCode, const QString& source,
                               JoinCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    module->joinInGroup(
        utf8(groupId), utf8(sCode), utf8(source),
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
        module->modifyGroup(utf8(group.pin), utf8(group.nickname), utf8(group.intro), utf8(group.notice),
                            utf8(group.autoReply), utf8(group.sCode), group.canSearch, utf8(group.approvalRule),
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
        member.app = utf8(memberApp);
        member.pin = utf8(memberPin);
        members.push_back(std::move(member));
    }
    module->modifyGroupBanned(utf8(groupId), operation, members, postResult(std::move(callback)));
}

void GroupService::modifyMemberNickname(const QString& groupId, const QString& nickname, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->modifyMemberNickname(utf8(groupId), utf8(nickname), postResult(std::move(callback)));
}

void GroupService::quitGroup(int groupType, const QString& groupId, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->quitGroup(groupType, utf8(groupId), postResult(std::move(callback)));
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
        kind, utf8(groupId),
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
        utf8(groupId), utf8(keyword), limit,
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
