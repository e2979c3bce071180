#include "GroupProcessor.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "GroupNetwork.h"
#include "GroupSerializer.h"
#include "GroupStorage.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_business/group/IGroupDelegate.h"

// Each request goes out through the group network; on success its event handler brings
// the store and the service in line, before or after the caller hears of it as the
// request's own order says. A completion for a user the agent has since left still
// answers its caller, but changes nothing of the current user's.

namespace group {

namespace {

const int kInvitationRefused = 196;
const std::size_t kDefaultNameBytes = 40;

} // namespace

ResultCallback GroupProcessor::completion(Order order, ResultCallback callback,
                                          std::function<void(GroupProcessor&)> onSuccess)
{
    const Ticket t = ticket();
    return [t, order, callback = std::move(callback), onSuccess = std::move(onSuccess)](int code,
                                                                                       const std::string& message) {
        if (t.processor.expired())
            return;
        if (order == Order::CallbackFirst && callback)
            callback(code, message);
        auto self = t.lock();
        if (self && code == 1)
            onSuccess(*self);
        if (order == Order::HandlerFirst && callback)
            callback(code, message);
    };
}

void GroupProcessor::changeGroupAdmin(const std::string& groupId, int action, const GroupMember& target,
                                      ResultCallback callback)
{
    auto done = completion(Order::CallbackFirst, std::move(callback), [groupId, action, target](GroupProcessor& self) {
        self.processGroupAdminChanged(groupId, action, self.m_currentMember, target);
    });
    m_network->changeGroupAdmin(m_saleSwitch, m_storage->groupWithPin(groupId), action, target,
                                m_currentMember.nickname, std::move(done));
}

std::string GroupProcessor::defaultGroupName(const std::vector<GroupMember>& invitees) const
{
    if (invitees.empty())
        return std::string();
    std::string name = m_currentMember.nickname;
    for (const GroupMember& invitee : invitees) {
        const std::string& part = invitee.nickname.empty() ? invitee.pin : invitee.nickname;
        if (part.empty())
            continue;
        if (name.size() + part.size() > kDefaultNameBytes)
            break;
        if (!name.empty())
            name += kSeparator;
        name += part;
    }
    return name;
}

void GroupProcessor::createGroup(int groupType, const std::string& name, const std::string& intro,
                                 const std::string& notice, const std::string& sCode,
                                 const std::vector<GroupMember>& invitees, GroupResultCallback callback)
{
    GroupModel group = GroupSerializer::newGroupModel(groupType, name, intro, notice, sCode);
    if (name.empty())
        group.nickname = defaultGroupName(invitees);
    const Ticket t = ticket();
    m_network->createGroup(group, invitees, m_currentMember.nickname, [t, callback](const GroupSet& created) {
        if (t.processor.expired())
            return;
        if (auto self = t.lock())
            self->processGroupCreated(created);
        if (callback)
            callback(created.code, created.msg, created.group);
    });
}

void GroupProcessor::deleteGroup(const std::string& groupId, ResultCallback callback)
{
    auto done = completion(Order::HandlerFirst, std::move(callback), [groupId](GroupProcessor& self) {
        if (!groupId.empty())
            self.removeGroup(groupId);
    });
    m_network->deleteGroup(m_storage->groupBriefWithPin(groupId), m_currentMember.nickname, std::move(done));
}

void GroupProcessor::deleteGroupFile(const std::string& groupId, u64 fileId, ResultCallback callback)
{
    m_network->deleteGroupFile(m_storage->groupWithPin(groupId), fileId, std::move(callback));
}

void GroupProcessor::deleteMember(int actionType, const std::string& groupId, const std::vector<GroupMember>& members,
                                  ResultCallback callback)
{
    auto done = completion(Order::HandlerFirst, std::move(callback), [groupId, members](GroupProcessor& self) {
        self.processMembersRemoved(groupId, members, self.m_currentMember);
    });
    m_network->deleteMember(m_saleSwitch, actionType, m_storage->groupWithPin(groupId), members,
                            m_currentMember.nickname, std::move(done));
}

void GroupProcessor::inviteMembers(const std::string& groupId, const std::vector<GroupMember>& invitees,
                                   ResultCallback callback)
{
    auto group = m_storage->groupWithPin(groupId);
    const Ticket t = ticket();
    m_network->inviteMembers(group, invitees, m_currentMember.nickname,
                             [t, group, callback](const GroupInvite& invite) {
                                 if (t.processor.expired())
                                     return;
                                 auto self = t.lock();
                                 std::string message;
                                 if (self && invite.code == 1 && group)
                                     self->processMembersJoined(*group, self->m_currentMember, invite.invitees);
                                 if (invite.code == kInvitationRefused) {
                                     // The server's reason is shown in the group's chat.
                                     message = invite.msg;
                                     if (self && group && self->m_delegate)
                                         self->m_delegate->groupTipMessage(group->groupType, group->pin, message);
                                 }
                                 if (callback)
                                     callback(invite.code, message);
                             });
}

void GroupProcessor::joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                                 GroupResultCallback callback)
{
    const Ticket t = ticket();
    m_network->joinInGroup(groupId, sCode, m_currentMember.nickname, source, [t, callback](const GroupIn& in) {
        if (t.processor.expired())
            return;
        if (auto self = t.lock(); self && in.code == 1)
            self->processMembersJoined(in.group, self->m_currentMember, {self->m_currentMember});
        if (!callback)
            return;
        std::string message = in.msg;
        if (in.code == -1000 || in.code == -1001)
            message = "账号未登录";
        else if (in.code == -1002)
            message = "请求超时";
        callback(in.code, message, in.group);
    });
}

void GroupProcessor::modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                                 const std::string& notice, const std::string& autoReply, const std::string& sCode,
                                 int canSearch, const std::string& approvalRule, int modifyFiled,
                                 ResultCallback callback)
{
    auto group = m_storage->groupBriefWithPin(groupId);
    GroupSerializer::updateGroupModel(group, name, intro, notice, autoReply, sCode, canSearch, approvalRule);
    auto done = completion(Order::CallbackFirst, std::move(callback), [group, modifyFiled](GroupProcessor& self) {
        if (group)
            self.processGroupModified(*group, modifyFiled);
    });
    m_network->modifyGroup(group, m_currentMember.nickname, modifyFiled, std::move(done));
}

void GroupProcessor::modifyGroupBanned(const std::string& groupId, int operation,
                                       const std::vector<GroupMember>& members, ResultCallback callback)
{
    auto done = completion(Order::CallbackFirst, std::move(callback),
                           [groupId, operation, members](GroupProcessor& self) {
                               self.processGroupBanned(groupId, operation, members, self.m_currentMember);
                           });
    m_network->modifyGroupBanned(m_storage->groupBriefWithPin(groupId), operation, members, std::move(done));
}

void GroupProcessor::modifyMemberNickname(const std::string& groupId, const std::string& nickname,
                                          ResultCallback callback)
{
    auto group = m_storage->groupBriefWithPin(groupId);
    GroupMember member = m_currentMember;
    member.nickname = nickname;
    // In a sale group the agent is a member as the customer application knows it.
    if (group && group->groupType == kSaleGroup)
        member.app = kCustomerApp;
    auto done = completion(Order::CallbackFirst, std::move(callback), [groupId, member](GroupProcessor& self) {
        self.processMemberInfoChanged(groupId, member);
    });
    m_network->modifyMemberNickname(group, member, std::move(done));
}

void GroupProcessor::quitGroup(int groupType, const std::string& groupId, ResultCallback callback)
{
    auto done = completion(Order::HandlerFirst, std::move(callback), [groupId](GroupProcessor& self) {
        self.processMembersRemoved(groupId, {self.m_currentMember}, self.m_currentMember);
    });
    m_network->quitGroup(groupType, groupId, m_currentMember.nickname, std::move(done));
}

void GroupProcessor::queryGroupFiles(const std::string& groupId, int page, int size, GroupFilesCallback callback)
{
    m_network->queryGroupFiles(m_storage->groupWithPin(groupId), page, size, std::move(callback));
}

} // namespace group
