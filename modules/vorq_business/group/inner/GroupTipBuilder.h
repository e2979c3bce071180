#pragma once

#include "DelegateLink.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

struct GroupMember;
struct GroupModel;

namespace group {

class GroupStorage;

// The notices of group events shown in the group's chat, as the agent (current) sees
// them: administrators set or removed, mutes, a member leaving or removed, members
// invited. A member is named by its nickname, else its pin; two members are the same
// when their pins are. A notice goes to the delegate only when there is one, the group
// has a pin and the event gives the agent a text.
class VORQ_CORE_EXPORT GroupTipBuilder
{
public:
    GroupTipBuilder(std::shared_ptr<GroupStorage> storage, DelegateLink delegate);

    // Actions 2 (made an administrator) and 3 (no longer one).
    void adminTip(const GroupModel& group, int action, const GroupMember& current, const GroupMember& target,
                  const GroupMember& acting) const;
    // Operations 1 and 3 the whole group, 2 and 4 the listed members.
    void bannedTip(int operation, const GroupModel& group, const std::vector<GroupMember>& members,
                   const GroupMember& current, const GroupMember& acting) const;
    // One member only: left (seen by administrators and the owner) or removed by the agent.
    void removedTip(const GroupModel& group, const std::vector<GroupMember>& members, const GroupMember& current,
                    const GroupMember& acting) const;
    void invitedTip(const GroupModel& group, const std::vector<GroupMember>& members, const GroupMember& current,
                    const GroupMember& acting) const;

    // The names joined by "、", at most three and then "等" when more follow; members
    // without a name are skipped.
    static std::string memberNames(const std::vector<GroupMember>& members);
    static bool sameMember(const GroupMember& a, const GroupMember& b);

private:
    void tell(const GroupModel& group, const std::string& text) const;

    std::shared_ptr<GroupStorage> m_storage;
    DelegateLink m_delegate;
};

} // namespace group
