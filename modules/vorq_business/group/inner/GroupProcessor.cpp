/*
 * Brings the stored teams and groups in step with what the server lists, and passes the result to
 * the delegate. After a login two chains start: ordinary teams are saved and their groups asked
 * for, to come back as one push per team, while sale teams and groups arrive as answers that
 * replace the stored ones. Changes to the lists end in refreshGroupTeams, where one timer gathers
 * them into a single notification read back from storage. Network answers hold a Ticket, which
 * goes dead as soon as another user is set, so late answers cannot write into the new user's data.
 * Group and avatar notifications take the agent's role from storage at the moment they are sent.
 */
#include "GroupProcessor.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "GroupNetwork.h"
#include "GroupSerializer.h"
#include "GroupStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_cloud/AvatarManager.h"
#include "vorq_database/Transaction.h"

namespace group {

namespace {

// "get_labels" names the default team "1"; "get_groups" lists its groups under "0".
const char kLabelDefaultTeam[] = "1";

// The answer of a sale-group list, handed on while the processor serves the user it
// was asked for.
template <class Ticket, class Process> auto saleListAnswer(Ticket ticket, Process process)
{
    // Generic on purpose: the three sale queries answer with different lists (teams, groups, or
    // both), and the pack hands on whatever follows the code.
    return [ticket, process](int code, const auto&... lists) {
        // The strong reference is held until process returns, so the plain reference given to it
        // stays valid. The ticket is checked before the code: a failed answer for a previous user
        // is dropped without a log line.
        auto self = ticket.lock();
        if (!self)
            return;
        // Code 1 means success here. On failure process is not run, so the stored sale groups stay
        // as they were.
        if (code != 1)
            LOG_ERROR("query sale groups failed");
        else
            process(*self, lists...);
    };
}

} // namespace

// The avatar manager and the tip builder are built from m_queue and m_storage, not from the
// parameters, which are already moved from. That works because the header declares those two
// members earlier; moving the declarations would hand over null pointers.
GroupProcessor::GroupProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                               std::shared_ptr<GroupNetwork> network, std::shared_ptr<GroupStorage> storage,
                               DelegateLink delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_avatarManager(std::make_shared<AvatarManager>(m_queue, std::move(cloudStorage)))
    , m_delegate(delegate)
    , m_tipBuilder(m_storage, delegate)
{
    // A plain pointer, since weak_from_this gives nothing yet inside a constructor. The destructor
    // therefore has to take it back.
    m_avatarManager->addListener(this);
}

GroupProcessor::~GroupProcessor()
{
    // A tick after this would find no processor; a stopped timer leaves nothing behind.
    if (m_teamsTimer != 0 && m_queue)
        m_queue->stopTimer(m_teamsTimer);
    // Counterpart of the registration in the constructor: the manager is shared and was given a
    // raw this, which no weak reference guards.
    m_avatarManager->addListener(nullptr);
}

void GroupProcessor::setTeamsDelay(u64 milliseconds)
{
    // Zero goes back to the default, not to the previous setting: after 250, a call with 0 gives
    // 1000. A timer already running keeps the delay it was started with.
    m_teamsDelayMs = milliseconds > 0 ? milliseconds : kTeamsDelayMs;
}

std::shared_ptr<GroupProcessor> GroupProcessor::Ticket::lock() const
{
    // The generation is compared, not the user's name. A ticket taken at generation 3 gives null
    // from generation 4 on, even when the agent goes from user A to B and back to A, which makes
    // it 5.
    auto self = processor.lock();
    return self && self->m_generation == generation ? self : nullptr;
}

GroupProcessor::Ticket GroupProcessor::ticket()
{
    // Must be taken when the request is sent, not when the answer comes, or it would carry the new
    // user's generation. Without a shared_ptr owner the weak pointer is empty and lock gives null.
    return Ticket{weak_from_this(), m_generation};
}

int GroupProcessor::currentIdentity(const std::string& groupId)
{
    // Looks the agent up among the stored members of the group, so the role is as fresh as the
    // last stored member change.
    return m_storage->memberIdentity(groupId, m_currentMember.pin);
}

// --- The agent -------------------------------------------------------------------------------

void GroupProcessor::didChangeUser(const std::string& app, const std::string& pin, const std::string& userFolder)
{
    // Stored members keep their pins in lower case; the agent is compared with them.
    const std::string lowerPin = TextUtils::tolower(pin);
    // The same user logging in again, even with the pin in other letter case, skips this block:
    // requests under way stay valid and their callers keep waiting.
    if (app != m_currentMember.app || lowerPin != m_currentMember.pin) {
        // Answers still on their way belong to the previous user's groups.
        ++m_generation;
        // The waiting callbacks are destroyed without being called. Keeping them would let a later
        // answer for the same group id reach callers of the previous user.
        m_pendingGroupInfo.clear();
        m_pendingMemberRefresh.clear();
        // Reset as a whole so that the old nickname does not survive; refreshCurrentUser brings
        // the new one.
        m_currentMember = GroupMember();
        m_currentMember.app = app;
        m_currentMember.pin = lowerPin;
        // The key is computed from the member, so app and pin have to be set before it.
        m_currentMember.memberAppPin = GroupSerializer::memberKey(m_currentMember);
    }
    // Outside the comparison, so the folder is also set up when the user is unchanged.
    m_avatarManager->createAvatarPath(userFolder, "group");
}

void GroupProcessor::refreshCurrentUser(const std::string& app, const std::string& pin, const std::string& nickname)
{
    // Unlike didChangeUser this leaves the generation and the waiting callers alone, so answers on
    // their way still apply.
    m_currentMember.app = app;
    m_currentMember.pin = TextUtils::tolower(pin);
    m_currentMember.nickname = nickname;
    m_currentMember.memberAppPin = GroupSerializer::memberKey(m_currentMember);
}

void GroupProcessor::saleGroupSwitch(bool on)
{
    // Takes effect with the next query: a sale request already sent is handled in the form it was
    // asked for.
    m_saleSwitch = on;
}

void GroupProcessor::authSucceed()
{
    const Ticket t = ticket();
    // The result code is not looked at. proccessNormalGroupTeams returns on an empty list, so an
    // answer without teams changes nothing.
    m_network->queryGroupLabels([t](int, const std::vector<GroupTeam>& teams) {
        if (auto self = t.lock())
            self->proccessNormalGroupTeams(teams);
    });
    // With the switch on, one request brings teams and groups together. With it off, the teams
    // come first and each of them is then asked for its groups.
    if (m_saleSwitch)
        querySaleGroups();
    else
        querySaleGroupTeams();
}

// --- Ordinary teams and their groups ------------------------------------------------------

void GroupProcessor::proccessNormalGroupTeams(const std::vector<GroupTeam>& teams)
{
    // An empty list is not taken as "no teams": the stored teams stay.
    if (teams.empty())
        return;
    // A copy, because the two sides use different ids for the default team: the store gets the
    // changed one, while the request below needs the ids as the server sent them.
    std::vector<GroupTeam> stored = teams;
    for (GroupTeam& team : stored) {
        if (team.teamID == kLabelDefaultTeam)
            team.teamID = kDefaultTeam;
    }
    // A failed save does not stop the chain; the groups are asked for all the same.
    if (!m_storage->replaceGroupTeams(kOrdinaryGroup, stored))
        LOG_ERROR("failed to save normal group teams");
    m_network->queryGroups(teams);
}

void GroupProcessor::processNormalGroupList(int groupType, const std::string& teamID,
                                            const std::vector<GroupModel>& groups)
{
    if (teamID.empty() || groupType <= 0)
        return;
    LOG_INFO("GroupProcessor::processNormalGroupList"
             << " enter");
    // One transaction: the team is never seen emptied. Its groups the list leaves out lose
    // the team; the listed ones are written only where they differ from the stored row.
    Transaction batch(*m_storage, m_storage->isOpen());
    std::vector<std::string> pins;
    pins.reserve(groups.size());
    for (const GroupModel& pushed : groups) {
        if (!pushed.pin.empty())
            pins.push_back(pushed.pin);
    }
    std::vector<GroupModel> storedRows;
    // The order matters: if the stored rows cannot be read, the second call is skipped and no
    // group loses its team. The return leaves the transaction without a commit.
    if (!m_storage->teamColumnsWithPins(pins, storedRows)
        || !m_storage->clearGroupsTeam(groupType, teamID, pins)) {
        LOG_ERROR("save groups failed");
        return;
    }
    // Points into storedRows, which must not grow or move while the map is in use. With two rows
    // of one pin, emplace keeps the first.
    std::map<std::string, const GroupModel*> stored;
    for (const GroupModel& row : storedRows)
        stored.emplace(row.pin, &row);
    std::vector<GroupModel> known;
    std::vector<GroupModel> fresh;
    for (const GroupModel& pushed : groups) {
        if (pushed.pin.empty())
            continue;
        GroupModel group = pushed;
        group.teamID = teamID;
        // The pinyin from the push is used when there is one; it is worked out only to fill a gap.
        if (group.namecard_qp.empty())
            group.namecard_qp = TextUtils::pinyinWithString(group.namecard);
        auto found = stored.find(group.pin);
        if (found == stored.end()) {
            // Version 0 marks the details as not loaded. Storing the pushed numbers would claim
            // that data is present which this list does not carry.
            group.groupVer = 0;
            group.memberVer = 0;
            fresh.push_back(std::move(group));
            continue;
        }
        const GroupModel& row = *found->second;
        // The row keeps a version only if it matches the push. Stored 5 and pushed 7 give 0, which
        // differs from 5, so the row is written. When 7 is pushed again, the stored 0 gives 0 once
        // more and nothing is written. Stored 7 and pushed 7 stay 7.
        if (row.groupVer != group.groupVer)
            group.groupVer = 0;
        if (row.memberVer != group.memberVer)
            group.memberVer = 0;
        // Has to come after the versions were adjusted, as it compares what would be written, not
        // what was pushed.
        const bool same = row.teamID == teamID && row.namecard == group.namecard
                          && row.namecard_qp == group.namecard_qp && row.groupVer == group.groupVer
                          && row.memberVer == group.memberVer;
        if (!same)
            known.push_back(std::move(group));
    }
    // The commit is asked for only when the transaction is active; otherwise the result of
    // saveTeamGroups alone decides.
    if (!m_storage->saveTeamGroups(teamID, fresh, known) || (batch.isActive() && !batch.commit()))
        LOG_ERROR("save groups failed");
    // Known groups that changed, or that lost the team, start no notification by themselves.
    if (!fresh.empty())
        refreshGroupTeams(true);
    LOG_INFO("GroupProcessor::processNormalGroupList"
             << " leave");
}

// Splits the answered groups into new and stored ones and writes each kind in one call. Nothing is
// told to the delegate from here.
void GroupProcessor::processGroupResults(const std::vector<GroupModel>& groups)
{
    std::vector<GroupModel> known;
    std::vector<GroupModel> fresh;
    for (const GroupModel& answered : groups) {
        if (answered.pin.empty())
            continue;
        GroupModel group = answered;
        group.nickname_qp = TextUtils::pinyinWithString(group.nickname);
        auto stored = m_storage->groupWithPin(group.pin);
        if (stored) {
            // These three come from the team lists. They are copied from the stored row so that
            // the update does not replace them with what the answer holds.
            group.namecard = stored->namecard;
            group.namecard_qp = stored->namecard_qp;
            group.teamID = stored->teamID;
            // Stored 4 and answered 6 give 0, so the member list counts as outdated; equal numbers
            // are kept. The group version is taken from the answer unchanged.
            if (stored->memberVer != group.memberVer)
                group.memberVer = 0;
            known.push_back(std::move(group));
        } else {
            // A new group has no stored members yet, whatever version the server gives.
            group.memberVer = 0;
            fresh.push_back(std::move(group));
        }
    }
    if (!fresh.empty())
        m_storage->insertGroups(fresh);
    if (!known.empty())
        m_storage->updateGroups(known);
}

void GroupProcessor::removeGroup(const std::string& groupId)
{
    // Kept in order while another process holds the file; the pages hear of it once it
    // is gone.
    auto group = std::make_shared<std::shared_ptr<GroupModel>>();
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    // The first function runs as the write, the second as its follow-up with the outcome. The
    // shared holder carries the group from one to the other, since the row can no longer be read
    // after the delete.
    m_storage->writeInOrder(
        [weak, groupId, group](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *group = self->m_storage->groupBriefWithPin(groupId);
            // A group that is not stored counts as written, not as a failure; the empty holder
            // then makes the follow-up do nothing.
            return !*group || self->m_storage->deleteGroup(groupId);
        },
        [weak, group](bool written) {
            auto self = weak.lock();
            if (!self || !written || !*group)
                return;
            if (self->m_delegate) {
                (*group)->flag = 1;
                // The identity is given as 0 instead of being looked up: the group's members are
                // gone from storage by now.
                self->m_delegate->recvGroupInfo(0, **group);
            }
            // A group without a team stands in no team's list, so the lists need no new
            // notification.
            if (!(*group)->teamID.empty())
                self->refreshGroupTeams(true);
        });
}

// --- Sale groups ------------------------------------------------------------------------------

void GroupProcessor::querySaleGroupTeams()
{
    // The plain function suffices as second argument because everything it needs comes in as the
    // processor and the teams.
    m_network->getChatGroupList(saleListAnswer(ticket(), [](GroupProcessor& self, const std::vector<GroupTeam>& teams) {
        self.proccessSaleGroupTeams(teams);
    }));
}

void GroupProcessor::querySaleGroups()
{
    using Groups = std::map<std::string, std::vector<GroupModel>>;
    // Both lists belong to one answer, so the teams and their groups are stored in one go by
    // proccessSaleGroups.
    m_network->getWaiterGroups(
        saleListAnswer(ticket(), [](GroupProcessor& self, const std::vector<GroupTeam>& teams, const Groups& groups) {
            self.proccessSaleGroups(teams, groups);
        }));
}

void GroupProcessor::querySaleSubGroups(const GroupTeam& team)
{
    // The team is captured by value: the caller passes an element of a list that is gone when the
    // answer arrives.
    m_network->getSubGroupList(team, saleListAnswer(ticket(), [team](GroupProcessor& self,
                                                                     const std::vector<GroupModel>& groups) {
        self.proccessSaleSubGroups(team, groups);
    }));
}

void GroupProcessor::proccessSaleGroupTeams(const std::vector<GroupTeam>& teams)
{
    // Teams are stored before their groups are asked for. If that fails, no further request is
    // sent.
    if (!m_storage->replaceGroupTeams(kSaleGroup, teams)) {
        LOG_ERROR("failed to save sale group teams");
        return;
    }
    // Three teams mean three requests and three answers. Each answer asks for a delayed refresh,
    // and those falling within one delay reach the delegate as one.
    for (const GroupTeam& team : teams)
        querySaleSubGroups(team);
}

void GroupProcessor::proccessSaleGroups(const std::vector<GroupTeam>& teams,
                                        const std::map<std::string, std::vector<GroupModel>>& groups)
{
    // Without the teams the groups would hang on ids that storage does not list, so a failure here
    // leaves the stored sub groups untouched.
    if (!m_storage->replaceGroupTeams(kSaleGroup, teams)) {
        LOG_ERROR("failed to save sale group teams");
        return;
    }
    // Each team is replaced on its own: one failure is logged, and the others are still stored and
    // told.
    for (const auto& entry : groups) {
        if (!m_storage->replaceSaleSubGroups(entry.first, entry.second))
            LOG_ERROR("failed to save sale sub groups");
    }
    refreshGroupTeams(true);
}

void GroupProcessor::proccessSaleSubGroups(const GroupTeam& team, const std::vector<GroupModel>& groups)
{
    // Replaces the groups of this team alone, so answers for several teams may arrive in any
    // order.
    if (!m_storage->replaceSaleSubGroups(team.teamID, groups)) {
        LOG_ERROR("failed to save sale sub groups");
        return;
    }
    refreshGroupTeams(true);
}

// --- Lists and notifications --------------------------------------------------------------------

void GroupProcessor::teamsWithGroups(int teamType, std::vector<GroupTeam>& teams,
                                     std::map<std::string, std::vector<GroupModel>>& groups)
{
    m_storage->teamsWithType(teamType, teams);
    for (const GroupTeam& team : teams) {
        // Two teams with one id share one entry, and the groups are read for the first of them.
        // Both still stand in the team list.
        if (groups.count(team.teamID))
            continue;
        // The subscript creates the entry before reading, so a team without groups is present with
        // an empty list.
        m_storage->groupsOfTeam(team.teamType, team.teamID, groups[team.teamID]);
    }
}

void GroupProcessor::loadAllGroup(int groupType, GroupTeamsCallback callback)
{
    if (!callback)
        return;
    std::vector<GroupTeam> teams;
    std::map<std::string, std::vector<GroupModel>> groups;
    teamsWithGroups(groupType, teams, groups);
    // Called before this method returns. Both lists are locals, so the callback must copy what it
    // wants to keep.
    callback(teams, groups);
}

void GroupProcessor::notifyGroupTeams()
{
    // A notification sent now covers the waiting one as well; without stopping the timer the
    // delegate would get the same lists twice.
    if (m_teamsTimer != 0) {
        m_queue->stopTimer(m_teamsTimer);
        m_teamsTimer = 0;
    }
    if (!m_delegate)
        return;
    std::vector<GroupTeam> saleTeams;
    std::map<std::string, std::vector<GroupModel>> saleGroups;
    teamsWithGroups(kSaleGroup, saleTeams, saleGroups);
    std::vector<GroupTeam> normalTeams;
    std::map<std::string, std::vector<GroupModel>> normalGroups;
    teamsWithGroups(kOrdinaryGroup, normalTeams, normalGroups);
    m_delegate->recvGroupTeams(saleTeams, saleGroups, normalTeams, normalGroups);
}

void GroupProcessor::refreshGroupTeams(bool delayed)
{
    if (!delayed) {
        notifyGroupTeams();
        return;
    }
    // Later calls join the running timer and do not extend it. With a delay of 1000, refreshes at
    // 0, 400 and 900 ms give one notification at about 1000 ms, so a steady flow of changes cannot
    // put it off for ever.
    if (m_teamsTimer != 0)
        return;
    std::weak_ptr<GroupProcessor> weak = weak_from_this();
    m_teamsTimer = m_queue->startTimer(m_teamsDelayMs, [weak](u64 timer) {
        // The id is compared because a tick may already be queued when its timer is stopped; such
        // a tick finds 0 or a newer id and is ignored.
        auto self = weak.lock();
        if (!self || self->m_teamsTimer != timer)
            return;
        // Cleared first, so that notifyGroupTeams does not stop a timer that has just fired, and a
        // later refresh can start a new one.
        self->m_teamsTimer = 0;
        self->notifyGroupTeams();
    });
    // An id of 0 means that no timer runs. Telling at once keeps the change from going unnoticed.
    if (m_teamsTimer == 0) {
        LOG_WARN("group teams timer failed, notified at once");
        notifyGroupTeams();
    }
}

// Takes the group by value, since the avatar is exchanged below and the caller's copy must keep
// the address.
void GroupProcessor::notifyGroupInfo(GroupModel group)
{
    if (group.pin.empty() || !m_delegate)
        return;
    const int identity = currentIdentity(group.pin);
    // The delegate gets the cached file; the store keeps the address.
    group.avatar = m_avatarManager->downloadAvatar(group.pin, group.avatar);
    m_delegate->recvGroupInfo(identity, group);
}

void GroupProcessor::avatarDownloaded(const std::string& key)
{
    // The key is the group pin that notifyGroupInfo handed to downloadAvatar. The group is read
    // anew, as it may have changed or gone during the download.
    auto group = m_storage->groupWithPin(key);
    if (!group)
        return;
    // The file has to exist before the group is told again: notifyGroupInfo calls downloadAvatar
    // each time, so telling without a file would ask for the same download once more.
    const std::string path = m_avatarManager->avatarPath(group->avatar);
    if (!path.empty() && FileUtils::fileExists(path))
        notifyGroupInfo(*group);
}

void GroupProcessor::notifyGroupMembers(int, const std::string& groupId)
{
    if (!m_delegate)
        return;
    // Read back from storage instead of being passed in, so the delegate gets the complete list
    // after a partial change. An empty list is told too.
    std::vector<GroupMember> members;
    m_storage->membersOfGroup(groupId, members);
    m_delegate->recvGroupMembers(groupId, currentIdentity(groupId), members);
}

} // namespace group
