/*
 * Chooses the Chinese notice for a group event by comparing the agent with the acting and the
 * affected members, then hands it to the delegate through tell. A case that concerns the agent in
 * no way leaves the text empty, and tell drops it. Only removedTip reads the storage, so it must
 * run on the queue that GroupStorage is bound to.
 */
#include "GroupTipBuilder.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "GroupStorage.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/IGroupDelegate.h"

#include <algorithm>

namespace group {

namespace {

const int kNamesShown = 3;

std::string nameOf(const GroupMember& member)
{
    return member.nickname.empty() ? member.pin : member.nickname;
}

} // namespace

GroupTipBuilder::GroupTipBuilder(std::shared_ptr<GroupStorage> storage, DelegateLink delegate)
    : m_storage(std::move(storage))
    , m_delegate(std::move(delegate))
{
}

bool GroupTipBuilder::sameMember(const GroupMember& a, const GroupMember& b)
{
    return a.pin == b.pin;
}

std::string GroupTipBuilder::memberNames(const std::vector<GroupMember>& members)
{
    std::string names;
    int shown = 0;
    for (auto member = members.begin(); member != members.end(); ++member) {
        // Tested before the next member is added, so "等" appears only when the list goes on after
        // the third name: A, B, C give "A、B、C", and a fourth member D turns it into "A、B、C等".
        if (shown == kNamesShown) {
            names += "等";
            break;
        }
        const std::string name = nameOf(*member);
        if (name.empty())
            continue;
        // Looks at the text rather than the position, so skipped members at the start leave no
        // leading separator.
        if (!names.empty())
            names += kSeparator;
        names += name;
        ++shown;
    }
    return names;
}

void GroupTipBuilder::tell(const GroupModel& group, const std::string& text) const
{
    if (m_delegate && !group.pin.empty() && !text.empty())
        m_delegate->groupTipMessage(group.groupType, group.pin, text);
}

void GroupTipBuilder::adminTip(const GroupModel& group, int action, const GroupMember& current,
                               const GroupMember& target, const GroupMember& acting) const
{
    const bool byAgent = sameMember(current, acting);
    const bool ofAgent = sameMember(current, target);
    std::string text;
    // The agent as actor is tested before the agent as target, so someone changing their own role
    // reads the actor's wording. An agent who is neither gets no text.
    if (action == 2 && byAgent)
        text = "您已将" + nameOf(target) + "设置为新管理员";
    else if (action == 2 && ofAgent)
        text = nameOf(acting) + "已将您设置为新管理员";
    else if (action == 3 && byAgent)
        text = "您已取消了" + nameOf(target) + "的管理员";
    else if (action == 3 && ofAgent)
        text = nameOf(acting) + "已取消您的管理员角色";
    tell(group, text);
}

void GroupTipBuilder::bannedTip(int operation, const GroupModel& group, const std::vector<GroupMember>& members,
                                const GroupMember& current, const GroupMember& acting) const
{
    const bool byAgent = sameMember(current, acting);
    const std::string actor = byAgent ? std::string("您") : nameOf(acting);
    const bool agentListed = std::any_of(members.begin(), members.end(),
                                         [&current](const GroupMember& m) { return sameMember(m, current); });
    std::string text;
    // Operations 1 and 3 concern the whole group and give every agent a text. For 2 and 4 the
    // agent must be the actor or in the list, and an actor who is also listed reads the actor's
    // wording.
    if (operation == 1)
        text = actor + "已开启全员禁言";
    else if (operation == 3)
        text = actor + "已取消全员禁言";
    else if (operation == 2 && byAgent)
        text = "您已成功禁言" + memberNames(members);
    else if (operation == 4 && byAgent)
        text = "您已取消" + memberNames(members) + "禁言";
    else if (operation == 2 && agentListed)
        text = "您已被" + nameOf(acting) + "禁言";
    else if (operation == 4 && agentListed)
        text = "您已被" + nameOf(acting) + "解除禁言";
    tell(group, text);
}

void GroupTipBuilder::removedTip(const GroupModel& group, const std::vector<GroupMember>& members,
                                 const GroupMember& current, const GroupMember& acting) const
{
    if (members.size() != 1)
        return;
    const GroupMember& removed = members.front();
    // Someone who removes themselves has left. This compares app as well as pin, which is stricter
    // than sameMember.
    if (removed.app == acting.app && removed.pin == acting.pin) {
        // Leaving is news to those who manage the group.
        const bool manages = (m_storage && m_storage->memberIdentity(group.pin, current.pin) > 0)
                             || (current.app == group.ownerApp && current.pin == group.ownerPin);
        if (manages)
            tell(group, nameOf(removed) + "已退出该群");
        // Without this return, an agent who leaves would be both current and acting below and be
        // told of having removed themselves.
        return;
    }
    if (sameMember(current, acting))
        tell(group, "您已将" + nameOf(removed) + "移出该群");
}

void GroupTipBuilder::invitedTip(const GroupModel& group, const std::vector<GroupMember>& members,
                                 const GroupMember& current, const GroupMember& acting) const
{
    if (members.empty() || !sameMember(current, acting))
        return;
    const std::string names = memberNames(members);
    // The fixed words around the names would make the text non-empty, so tell could not catch a
    // list without any names.
    if (!names.empty())
        tell(group, "您已成功邀请" + names + "加入本群");
}

} // namespace group
