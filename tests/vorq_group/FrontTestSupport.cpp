/*
 * Replaces the group processor and the sale-group gateway in tests with doubles that write calls
 * down as lines of text in a shared Calls log, then answer from a script or with fixed values. A
 * module gets the processor double through factory(), and the test keeps its own pointers to the
 * same log and script, so it can change answers and read calls while the module runs. The script's
 * mutex guards what the test thread and the calling thread share. Answers come on the caller's own
 * stack, before the method returns, except when groupInfo goes through the network. A test
 * typically starts calls, uses drain() to let the queue and the main thread catch up, then
 * compares log lines.
 */
#include "FrontTestSupport.h"

#include "common/HeldWork.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_business/group/inner/GroupNetwork.h"

#include <atomic>
#include <chrono>

namespace grouptest {

// The parts are joined without escaping, so an empty one still leaves its slash: app "a", pin "1"
// and no nickname give "a/1/".
std::string brief(const GroupMember& member)
{
    return member.app + "/" + member.pin + "/" + member.nickname;
}

// Adds each member's group type, which the single form leaves out. Two members give "[a/1/x t1
// a/2/y t1]", and an empty list gives "[]".
std::string brief(const std::vector<GroupMember>& members)
{
    std::string out = "[";
    // The text starts as the lone bracket, so a size above 1 means a member has already been
    // written and a space is due.
    for (const GroupMember& member : members)
        out += (out.size() > 1 ? " " : "") + brief(member) + " t" + std::to_string(member.groupType);
    return out + "]";
}

// A group "g1" of type 1, flag 3, team "7" and name "Sales" gives "g1 t1 f3 team7 Sales". Without
// a team the word "team" stays, followed directly by the space and the name.
std::string brief(const GroupModel& group)
{
    return group.pin + " t" + std::to_string(group.groupType) + " f" + std::to_string(group.flag) + " team"
        + group.teamID + " " + group.nickname;
}

void ProcessorScript::openGate()
{
    {
        // The flag changes under the mutex that authSucceed waits with. Otherwise the change could
        // fall between its check of the flag and its going to sleep, and the wake-up would be
        // lost.
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
    }
    // Notified after the lock is released, so a woken waiter can take the mutex straight away.
    gate.notify_all();
}

// The network and the delegate are copied to the base, not moved, because this class keeps its own
// for groupInfo and refreshGroupTeams.
RecordingProcessor::RecordingProcessor(std::shared_ptr<SerialQueue> queue,
                                       std::shared_ptr<CloudStorageService> cloudStorage,
                                       std::shared_ptr<group::GroupNetwork> network,
                                       std::shared_ptr<group::GroupStorage> storage, group::DelegateLink delegate,
                                       std::shared_ptr<Calls> calls, std::shared_ptr<ProcessorScript> script)
    : GroupProcessor(std::move(queue), std::move(cloudStorage), network, std::move(storage), delegate)
    , m_network(network)
    , m_delegate(delegate)
    , m_calls(std::move(calls))
    , m_script(std::move(script))
{
}

// The returned function holds the log and the script by shared pointer, so they outlive the test's
// own pointers if need be, and all processors it makes record into the same log and answer from
// the same script.
group::GroupModule::ProcessorFactory RecordingProcessor::factory(std::shared_ptr<Calls> calls,
                                                                 std::shared_ptr<ProcessorScript> script)
{
    return [calls, script](std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                           std::shared_ptr<group::GroupNetwork> network, std::shared_ptr<group::GroupStorage> storage,
                           group::DelegateLink delegate) {
        return std::make_shared<RecordingProcessor>(std::move(queue), std::move(cloud), std::move(network),
                                                    std::move(storage), delegate, calls, script);
    };
}

void RecordingProcessor::didChangeUser(const std::string& app, const std::string& pin, const std::string& userFolder)
{
    record("didChangeUser " + app + " " + pin + " " + userFolder);
}

void RecordingProcessor::refreshCurrentUser(const std::string& app, const std::string& pin, const std::string& nickname)
{
    record("refreshCurrentUser " + app + " " + pin + " " + nickname);
}

void RecordingProcessor::saleGroupSwitch(bool on)
{
    record(std::string("saleGroupSwitch ") + (on ? "on" : "off"));
}

// Blocks the calling thread while the gate is closed, which lets a test hold the module's work at
// this point. With the gate open, as it is by default, it returns without waiting.
void RecordingProcessor::authSucceed()
{
    // Recorded before the wait, so a test can see that the call has arrived while the gate is
    // still closed.
    record("authSucceed");
    std::unique_lock<std::mutex> lock(m_script->mutex);
    // The wait gives up the mutex while asleep, so openGate() can get in. The result is ignored:
    // after ten seconds the call goes on as if the gate had opened, and a forgotten gate can't
    // hang the run.
    m_script->gate.wait_for(lock, std::chrono::seconds(10), [this] { return m_script->gateOpen; });
}

// Type 2 gets the sale lists and any other type the normal ones.
void RecordingProcessor::loadAllGroup(int groupType, group::GroupTeamsCallback callback)
{
    record("loadAllGroup " + std::to_string(groupType));
    // The callback runs with this lock held and receives the script's own lists, so it must not
    // lock the script's mutex again, for instance through openGate() or another scripted query.
    std::lock_guard<std::mutex> lock(m_script->mutex);
    if (callback)
        callback(groupType == 2 ? m_script->saleTeams : m_script->normalTeams,
                 groupType == 2 ? m_script->saleGroups : m_script->normalGroups);
}

void RecordingProcessor::refreshGroupTeams(bool delayed)
{
    record(std::string("refreshGroupTeams ") + (delayed ? "delayed" : "now"));
    // A delayed refresh is recorded but never carried out here, so a test that expects lists has
    // to ask for an immediate one.
    if (delayed || !m_delegate)
        return;
    std::lock_guard<std::mutex> lock(m_script->mutex);
    // The delegate is called under the script's lock, so its handler must not take that mutex on
    // the same thread.
    m_delegate->recvGroupTeams(m_script->saleTeams, m_script->saleGroups, m_script->normalTeams,
                               m_script->normalGroups);
}

// Answers from the script or, when groupInfoOverNetwork is set, through the network object. With
// "g1" scripted and identity 2, asking for "g1" gives 2 and a copy of the group, while "g2" gives
// 0 and null. The mode and the type are recorded but don't affect the scripted answer.
void RecordingProcessor::groupInfo(int mode, int groupType, const std::string& groupId,
                                   group::GroupInfoCallback callback)
{
    record("groupInfo " + std::to_string(mode) + " " + std::to_string(groupType) + " " + groupId);
    std::shared_ptr<GroupModel> group;
    int identity = 0;
    {
        std::lock_guard<std::mutex> lock(m_script->mutex);
        if (m_script->groupInfoOverNetwork) {
            // The log is captured on its own, so the answer can be recorded even if this processor
            // is gone by then.
            auto calls = m_calls;
            m_network->requestGroupInfo(groupType, groupId, [calls, callback](int code, const GroupModel& read) {
                // Written before the callback runs, so in the log the network's answer comes ahead
                // of anything the callback causes.
                calls->add("group_get answered " + std::to_string(code));
                if (callback)
                    callback(0, code == 1 ? std::make_shared<GroupModel>(read) : nullptr);
            });
            return;
        }
        auto found = m_script->groups.find(groupId);
        if (found != m_script->groups.end()) {
            // A copy, so the receiver may keep or change it without touching the script.
            group = std::make_shared<GroupModel>(found->second);
            identity = m_script->identity;
        }
    }
    // Called after the lock is released, so on the scripted path the callback may use the script
    // again.
    if (callback)
        callback(identity, group);
}

// The scripted members are returned for any group ID, with the ID echoed back. The callback runs
// under the script's lock.
void RecordingProcessor::queryGroupMember(const std::string& groupId, group::MembersCallback callback)
{
    record("queryGroupMember " + groupId);
    std::lock_guard<std::mutex> lock(m_script->mutex);
    if (callback)
        callback(groupId, m_script->identity, m_script->members);
}

// Reports 1 for any ID, whether or not the script knows the group.
void RecordingProcessor::queryLocalGroup(const std::string& groupId, group::LocalGroupCallback callback)
{
    record("queryLocalGroup " + groupId);
    if (callback)
        callback(groupId, 1);
}

// The result is an empty list for any keyword; the script isn't consulted.
void RecordingProcessor::searchGroup(const std::string& keyword, int limit, group::GroupsCallback callback)
{
    record("searchGroup " + keyword + " " + std::to_string(limit));
    if (callback)
        callback({});
}

// Neither the keyword nor the limit filters anything: the whole scripted member list comes back,
// under the script's lock.
void RecordingProcessor::searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                                           group::MemberSearchCallback callback)
{
    record("searchGroupMember " + groupId + " " + keyword + " " + std::to_string(limit));
    std::lock_guard<std::mutex> lock(m_script->mutex);
    if (callback)
        callback(m_script->identity, m_script->members);
}

void RecordingProcessor::changeGroupAdmin(const std::string& groupId, int action, const GroupMember& target,
                                          group::ResultCallback callback)
{
    record("changeGroupAdmin " + groupId + " " + std::to_string(action) + " " + brief(target));
    if (callback)
        callback(1, std::string());
}

// The four texts are separated by bars, so empty ones stay visible: name "N" alone is logged as
// "N|||". The answer carries a default-constructed group, not one built from the arguments.
void RecordingProcessor::createGroup(int groupType, const std::string& name, const std::string& intro,
                                     const std::string& notice, const std::string& sCode,
                                     const std::vector<GroupMember>& invitees, group::GroupResultCallback callback)
{
    record("createGroup " + std::to_string(groupType) + " " + name + "|" + intro + "|" + notice + "|" + sCode + " "
           + brief(invitees));
    if (callback)
        callback(1, std::string(), GroupModel());
}

void RecordingProcessor::deleteGroup(const std::string& groupId, group::ResultCallback callback)
{
    record("deleteGroup " + groupId);
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::deleteGroupFile(const std::string& groupId, u64 fileId, group::ResultCallback callback)
{
    record("deleteGroupFile " + groupId + " " + std::to_string(fileId));
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::deleteMember(int actionType, const std::string& groupId,
                                      const std::vector<GroupMember>& members, group::ResultCallback callback)
{
    record("deleteMember " + std::to_string(actionType) + " " + groupId + " " + brief(members));
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::inviteMembers(const std::string& groupId, const std::vector<GroupMember>& invitees,
                                       group::ResultCallback callback)
{
    record("inviteMembers " + groupId + " " + brief(invitees));
    if (callback)
        callback(1, std::string());
}

// Builds its own group instead of looking in the script, so a join succeeds for any ID. Joining
// "g1" answers 1, "welcome" and a group of type 1 and flag 3 named "joined g1".
void RecordingProcessor::joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                                     group::GroupResultCallback callback)
{
    record("joinInGroup " + groupId + " " + sCode + " " + source);
    GroupModel group;
    group.groupType = 1;
    group.pin = groupId;
    group.nickname = "joined " + groupId;
    group.flag = 3;
    if (callback)
        callback(1, "welcome", group);
}

// Bars keep the position of each value, so an empty text can't be mistaken for its neighbour. The
// last number stands apart after a space.
void RecordingProcessor::modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                                     const std::string& notice, const std::string& autoReply, const std::string& sCode,
                                     int canSearch, const std::string& approvalRule, int modifyFiled,
                                     group::ResultCallback callback)
{
    record("modifyGroup " + groupId + " " + name + "|" + intro + "|" + notice + "|" + autoReply + "|" + sCode + "|"
           + std::to_string(canSearch) + "|" + approvalRule + " " + std::to_string(modifyFiled));
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::modifyGroupBanned(const std::string& groupId, int operation,
                                           const std::vector<GroupMember>& members, group::ResultCallback callback)
{
    record("modifyGroupBanned " + groupId + " " + std::to_string(operation) + " " + brief(members));
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::modifyMemberNickname(const std::string& groupId, const std::string& nickname,
                                              group::ResultCallback callback)
{
    record("modifyMemberNickname " + groupId + " " + nickname);
    if (callback)
        callback(1, std::string());
}

void RecordingProcessor::quitGroup(int groupType, const std::string& groupId, group::ResultCallback callback)
{
    record("quitGroup " + std::to_string(groupType) + " " + groupId);
    if (callback)
        callback(1, std::string());
}

// Echoes the page and size asked for, followed by a zero and an empty list.
void RecordingProcessor::queryGroupFiles(const std::string& groupId, int page, int size,
                                         group::GroupFilesCallback callback)
{
    record("queryGroupFiles " + groupId + " " + std::to_string(page) + " " + std::to_string(size));
    if (callback)
        callback(1, page, size, 0, {});
}

// Logs just the number of groups, so a test can't tell from this line which groups came.
void RecordingProcessor::recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version)
{
    record("recvGroups " + teamId + " " + std::to_string(groups.size()) + " v" + std::to_string(version));
}

// The IDs follow in the order received; an empty list leaves the bare word.
void RecordingProcessor::recvGroupDeleted(const std::vector<std::string>& groupIds)
{
    std::string line = "recvGroupDeleted";
    for (const std::string& id : groupIds)
        line += " " + id;
    record(line);
}

void RecordingProcessor::recvGroupMemberInfo(const std::string& groupId, const GroupMember& member)
{
    record("recvGroupMemberInfo " + groupId + " " + brief(member));
}

// The base class gets null as its second argument. The two overrides below answer by themselves
// and don't call the base.
RecordingGateway::RecordingGateway(std::shared_ptr<SerialQueue> queue, std::shared_ptr<Calls> calls)
    : SaleGroupHttp(std::move(queue), nullptr)
    , m_calls(std::move(calls))
{
}

void RecordingGateway::deleteChatGroupMember(int actionType, const std::string& groupId, const std::string& memberPin,
                                             group::ResultCallback callback)
{
    m_calls->add("deleteChatGroupMember " + std::to_string(actionType) + " " + groupId + " " + memberPin);
    if (callback)
        callback(1, std::string());
}

void RecordingGateway::setOrCancelChatGroupSuperAdmin(int operation, const std::string& groupId,
                                                      const std::string& adminPin, group::ResultCallback callback)
{
    m_calls->add("setOrCancelChatGroupSuperAdmin " + std::to_string(operation) + " " + groupId + " " + adminPin);
    if (callback)
        callback(1, std::string());
}

// Work may be null, in which case the call simply waits for the queue and the main thread. False
// means that the held work was not reported as run or that the wait ran out, so callers should
// check the result.
bool drain(group::GroupModule& module, std::function<void()> work)
{
    // Shared with the posted job, which may still run after a timed-out drain() has returned; a
    // local flag would be gone by then.
    auto done = std::make_shared<std::atomic<bool>>(false);
    const bool ran = testsupport::runHeldWork([&module](std::function<void()> job) { module.runOnQueue(std::move(job)); },
                                              [work = std::move(work), done] {
                                                  if (work)
                                                      work();
                                                  // Behind whatever the queue handed to the main thread before.
                                                  MainQueue::asyncDispatch([done] { done->store(true); });
                                              });
    // If the work didn't run, the pump is skipped, since the flag might never be set. Pumping lets
    // the main-thread job run while this thread waits.
    return ran && testsupport::pumpUntil([done] { return done->load(); }, 15000);
}

} // namespace grouptest
