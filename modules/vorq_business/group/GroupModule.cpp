/*
 * Puts the agent's group operations and the server's group pushes onto one serial queue, where a
 * single processor handles them with the network and Group.db. A public call copies its arguments
 * into a task, and post() hands that to the queue; pushes travel the other way, from the network
 * through the private part straight into the processor. The methods share the quitting flag, which
 * turns new tasks away once didQuit has begun. A login goes through didChangeUser, which opens the
 * database before the processor hears of the user; didQuit ends the sequence for good.
 */
#include "GroupModule.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "inner/GroupModulePrivate.h"
#include "inner/GroupNetwork.h"
#include "inner/GroupProcessor.h"
#include "inner/GroupStorage.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/group/GroupModel.h"

namespace group {

// --- The private part ---------------------------------------------------------------------

GroupModulePrivate::GroupModulePrivate(std::shared_ptr<TCPClient> tcpClient,
                                       std::shared_ptr<CloudStorageService> cloudStorage, IGroupDelegate* target,
                                       const GroupTimings& timings, const GroupModule::ProcessorFactory& make)
    : delegate(target)
    , queue(std::make_shared<SerialQueue>("group logic"))
    , storage(std::make_shared<GroupStorage>())
    , network(std::make_shared<GroupNetwork>(queue, std::move(tcpClient), this, timings.requestTimeoutSec))
    , processor(make ? make(queue, cloudStorage, network, storage, delegate)
                     : std::make_shared<GroupProcessor>(queue, cloudStorage, network, storage, delegate))
{
    // The storage is built without the queue and gets it here; the network and the processor were
    // given the same one in their constructors.
    storage->setWriteQueue(queue);
    // A delay of 0 or less leaves the processor's own wait alone, and the test also keeps the cast
    // to an unsigned number from turning -1 into a huge wait. With teamsDelayMs 200 the processor
    // gets 200. The pointer is tested because a factory may return null.
    if (processor && timings.teamsDelayMs > 0)
        processor->setTeamsDelay(u64(timings.teamsDelayMs));
}

GroupModulePrivate::~GroupModulePrivate()
{
    // The network holds this object as its listener and the processor the delegate:
    // parts that live on elsewhere must find nothing left to run.
    if (queue)
        queue->quitQueue();
    // Released in the reverse of the order they were made: the processor first, since it was
    // handed the network and the storage, and the queue last. A reset gives up this object's share
    // and no more.
    processor.reset();
    network.reset();
    storage.reset();
    queue.reset();
}

// The network calls this and the other recv methods from readPush, which already runs on the
// queue. They therefore call the processor directly: the references stay valid for the whole call,
// and a push is handled in turn with the posted operations, without a lock here.
void GroupModulePrivate::recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version)
{
    processor->recvGroups(teamId, groups, version);
}

void GroupModulePrivate::recvGroupCreated(const GroupSet& created)
{
    processor->recvGroupCreated(created);
}

void GroupModulePrivate::recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember& actor)
{
    processor->recvGroupModified(group, modifyFiled, actor);
}

void GroupModulePrivate::recvGroupBanned(const std::string& groupId, int operation,
                                         const std::vector<GroupMember>& members, const GroupMember& actor)
{
    processor->recvGroupBanned(groupId, operation, members, actor);
}

void GroupModulePrivate::recvGroupDeleted(const std::vector<std::string>& groupIds)
{
    processor->recvGroupDeleted(groupIds);
}

void GroupModulePrivate::recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                                               const GroupMember& actor)
{
    processor->recvGroupAdminChanged(action, groupId, target, actor);
}

void GroupModulePrivate::recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                                           const std::vector<GroupMember>& invitees)
{
    processor->recvGroupMemberIn(group, actor, invitees);
}

void GroupModulePrivate::recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                                const GroupMember& actor)
{
    processor->recvGroupMemberDeleted(groupId, members, actor);
}

void GroupModulePrivate::recvGroupMemberInfo(const std::string& groupId, const GroupMember& member)
{
    processor->recvGroupMemberInfo(groupId, member);
}

void GroupModulePrivate::recvGroupInfos(const std::vector<GroupModel>& groups)
{
    processor->recvGroupInfos(groups);
}

// --- The module -----------------------------------------------------------------------------

GroupModule::GroupModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                         IGroupDelegate* delegate, GroupTimings timings, ProcessorFactory makeProcessor)
    : d(std::make_shared<GroupModulePrivate>(std::move(tcpClient), std::move(cloudStorage), delegate, timings,
                                             makeProcessor))
{
}

GroupModule::~GroupModule() = default;

// The way onto the queue for the public operations. Once quitting is set it returns silently: a
// callback inside the task is then not called, so nobody may wait for an answer to a request made
// after didQuit. weak_from_this needs a std::shared_ptr owner; without one it is empty and cannot
// show that the module lives.
void GroupModule::post(std::function<void(GroupModulePrivate&)> task)
{
    if (!d || !task || d->quitting.load())
        return;
    // The lambda holds a bare this because dispatchWhileAlive is given the weak pointer to check.
    // A shared pointer in its place would let a queued task keep the module alive and perhaps
    // destroy it on its own queue.
    d->queue->dispatchWhileAlive(weak_from_this(), [this, task = std::move(task)] { task(*d); });
}

void GroupModule::runOnQueue(std::function<void()> task)
{
    // Tested here because the lambda made below is never empty: post() would accept it, and
    // calling the empty std::function inside it would throw std::bad_function_call on the queue.
    if (!task)
        return;
    post([task = std::move(task)](GroupModulePrivate&) { task(); });
}

void GroupModule::authSucceed()
{
    post([](GroupModulePrivate& p) {
        LOG_INFO("GroupModule::authSucceed"
                 << " enter");
        p.processor->authSucceed();
    });
}

void GroupModule::didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime,
                                const std::string& userFolder)
{
    // post() makes the same test, but the registration below happens on the calling thread before
    // post() is reached, so a module that has quit must be stopped here as well. A loginTime of 0
    // skips the registration and still switches the user.
    if (!d || d->quitting.load())
        return;
    // Before anything is queued, so that no push of the new login is missed.
    if (loginTime != 0)
        d->network->registerBroadcast();
    post([appId, pin, userFolder](GroupModulePrivate& p) {
        LOG_INFO("changeCurrentUser " << LogMask::text(userFolder, 260));
        // Opening the database and telling the processor sit in one task, in this order, so that
        // no other operation can run between them and meet the new database with the old user.
        if (!p.storage->openDatabaseWithPath(userFolder, pin))
            LOG_ERROR("open database failure.");
        p.processor->didChangeUser(appId, pin, userFolder);
    });
}

void GroupModule::didQuit()
{
    // exchange hands back the old value, so just the first caller goes on, even when two threads
    // quit at once; a later one returns immediately and does not wait for the first. Raising the
    // flag before the queue is finished makes post() turn new tasks away while the queue drains.
    if (!d || d->quitting.exchange(true))
        return;
    // What is queued still runs; once this returns no task of the module runs again, and
    // the one that called it here (the delegate's owner ending on the queue) reports to
    // nobody for the rest of it.
    GroupModulePrivate* p = d.get();
    // Comes behind the tasks already queued, so these can still report and still use Group.db. The
    // plain pointer holds because the module keeps d until its own destruction.
    d->queue->finish([p] {
        p->delegate.letGo();
        p->storage->closeDatabase();
    });
    d->delegate.letGo();
}

void GroupModule::refreshCurrentUser(const std::string& appId, const std::string& pin, const std::string& nickname)
{
    post([appId, pin, nickname](GroupModulePrivate& p) { p.processor->refreshCurrentUser(appId, pin, nickname); });
}

// The pattern of the requests that follow. The arguments come in as references that may end with
// the call, so the lambda captures copies; the callback is moved in, since nothing here needs it
// afterwards. Captures are const in a lambda without mutable, so the processor is handed the
// callback as an ordinary argument and not by move.
void GroupModule::changeGroupAdmin(const std::string& groupId, int action, const GroupMember& member,
                                   ResultCallback callback)
{
    post([groupId, action, member, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->changeGroupAdmin(groupId, action, member, callback);
    });
}

void GroupModule::createGroup(const std::string& name, const std::string& intro, const std::string& notice,
                              const std::string& sCode, const std::vector<GroupMember>& members,
                              GroupResultCallback callback)
{
    post([name, intro, notice, sCode, members, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->createGroup(kOrdinaryGroup, name, intro, notice, sCode, members, callback);
    });
}

void GroupModule::deleteGroup(const std::string& groupId, ResultCallback callback)
{
    post([groupId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->deleteGroup(groupId, callback);
    });
}

void GroupModule::deleteMember(int actionType, const std::string& groupId, const std::vector<GroupMember>& members,
                               ResultCallback callback)
{
    post([actionType, groupId, members, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->deleteMember(actionType, groupId, members, callback);
    });
}

void GroupModule::inviteMembers(const std::string& groupId, const std::vector<GroupMember>& members,
                                ResultCallback callback)
{
    post([groupId, members, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->inviteMembers(groupId, members, callback);
    });
}

void GroupModule::joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                              GroupResultCallback callback)
{
    post([groupId, sCode, source, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->joinInGroup(groupId, sCode, source, callback);
    });
}

void GroupModule::modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                              const std::string& notice, const std::string& autoReply, const std::string& sCode,
                              int canSearch, const std::string& approvalRule, int modifyFiled, ResultCallback callback)
{
    post([groupId, name, intro, notice, autoReply, sCode, canSearch, approvalRule, modifyFiled,
          callback = std::move(callback)](GroupModulePrivate& p) {
        // modifyFiled names the changed fields as bits; the values travel along whichever bits are
        // set, and nothing here compares the two.
        p.processor->modifyGroup(groupId, name, intro, notice, autoReply, sCode, canSearch, approvalRule, modifyFiled,
                                 callback);
    });
}

void GroupModule::modifyGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                                    ResultCallback callback)
{
    post([groupId, operation, members, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->modifyGroupBanned(groupId, operation, members, callback);
    });
}

void GroupModule::modifyMemberNickname(const std::string& groupId, const std::string& nickname, ResultCallback callback)
{
    post([groupId, nickname, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->modifyMemberNickname(groupId, nickname, callback);
    });
}

void GroupModule::quitGroup(int groupType, const std::string& groupId, ResultCallback callback)
{
    post([groupType, groupId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->quitGroup(groupType, groupId, callback);
    });
}

void GroupModule::deleteGroupFile(const std::string& groupId, u64 fileId, ResultCallback callback)
{
    post([groupId, fileId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->deleteGroupFile(groupId, fileId, callback);
    });
}

void GroupModule::queryGroupFiles(const std::string& groupId, int page, int size, GroupFilesCallback callback)
{
    post([groupId, page, size, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->queryGroupFiles(groupId, page, size, callback);
    });
}

void GroupModule::loadAllGroup(int teamType, GroupTeamsCallback callback)
{
    post([teamType, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->loadAllGroup(teamType, callback);
    });
}

void GroupModule::queryGroupMember(int, const std::string& groupId, MembersCallback callback)
{
    post([groupId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->queryGroupMember(groupId, callback);
    });
}

void GroupModule::requestGroupInfo(int requestKind, int groupType, const std::string& groupId,
                                   GroupInfoCallback callback)
{
    post([requestKind, groupType, groupId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->groupInfo(requestKind, groupType, groupId, callback);
    });
}

void GroupModule::searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                                    MemberSearchCallback callback)
{
    post([groupId, keyword, limit, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->searchGroupMember(groupId, keyword, limit, callback);
    });
}

void GroupModule::notifyGroupTeams()
{
    // The false asks for delivery without the gathering wait that the constructor can set through
    // setTeamsDelay.
    post([](GroupModulePrivate& p) { p.processor->refreshGroupTeams(false); });
}

void GroupModule::saleGroupSwitch(bool on)
{
    post([on](GroupModulePrivate& p) { p.processor->saleGroupSwitch(on); });
}

void GroupModule::queryLocalGroup(const std::string& groupId, LocalGroupCallback callback)
{
    post([groupId, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->queryLocalGroup(groupId, callback);
    });
}

void GroupModule::searchGroup(const std::string& keyword, int limit, GroupsCallback callback)
{
    post([keyword, limit, callback = std::move(callback)](GroupModulePrivate& p) {
        p.processor->searchGroup(keyword, limit, callback);
    });
}

} // namespace group
