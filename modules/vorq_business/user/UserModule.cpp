#include "UserModule.h"

#include "inner/ApplyRosterProcessor.h"
#include "inner/UserModulePrivate.h"
#include "inner/UserNetwork.h"
#include "inner/UserProcessor.h"
#include "inner/UserStorage.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/UserModel.h"

namespace user {

namespace {

const u64 kWeekMs = 604800000;

} // namespace

// --- The private part ---------------------------------------------------------------------

UserModulePrivate::UserModulePrivate(std::shared_ptr<TCPClient> tcpClient,
                                     std::shared_ptr<CloudStorageService> cloudStorage, IUserDelegate* target,
                                     const UserTimings& timings)
    : delegate(target)
    , queue(std::make_shared<SerialQueue>("contacts"))
    , storage(std::make_shared<UserStorage>())
    , network(std::make_shared<UserNetwork>(queue, std::move(tcpClient), this, timings.requestTimeoutSec))
    , processor(UserProcessor::create(queue, std::move(cloudStorage), network, storage, delegate, timings))
    , applies(std::make_shared<ApplyRosterProcessor>(queue, network, storage, delegate, timings))
{
    storage->setWriteQueue(queue);
}

UserModulePrivate::~UserModulePrivate()
{
    // The network holds this object as its listener and the processors the delegate:
    // parts that live on elsewhere must find nothing left to run.
    if (queue)
        queue->quitQueue();
    processor.reset();
    network.reset();
    storage.reset();
    queue.reset();
    applies.reset();
}

void UserModulePrivate::recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users)
{
    if (processor)
        processor->recvRosters(labelId, version, users);
}

void UserModulePrivate::recvLabelChanged(int kind, const ContactsTeam& label)
{
    if (processor)
        processor->recvLabelChanged(kind, label);
}

void UserModulePrivate::recvRosterChanged(int kind, const UserModel& user)
{
    if (processor)
        processor->recvRosterChanged(kind, user);
}

void UserModulePrivate::recvApplyRoster(const ApplyRosterModel& apply)
{
    if (applies)
        applies->recvApplyRoster(apply);
}

void UserModulePrivate::recvApplyRosterUpdate()
{
    if (applies)
        applies->recvApplyRosterUpdate();
}

void UserModulePrivate::recvApplyRead(u64 applyId)
{
    if (applies)
        applies->recvApplyRead(applyId);
}

void UserModulePrivate::recvUserInfos(const std::vector<UserModel>& users)
{
    if (processor)
        processor->recvUserInfos(users);
}

void UserModulePrivate::recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses)
{
    if (processor)
        processor->recvStatusSubscribed(subscribed, statuses);
}

// --- The module -----------------------------------------------------------------------------

UserModule::UserModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                       IUserDelegate* delegate, const UserTimings& timings)
    : d(std::make_shared<UserModulePrivate>(std::move(tcpClient), std::move(cloudStorage), delegate, timings))
{
}

UserModule::~UserModule() = default;

void UserModule::post(std::function<void(UserModulePrivate&)> job)
{
    if (!d || !job || d->quitting.load())
        return;
    d->queue->dispatchWhileAlive(weak_from_this(), [this, job = std::move(job)] { job(*d); });
}

void UserModule::runOnQueue(std::function<void()> job)
{
    if (job)
        post([job = std::move(job)](UserModulePrivate&) { job(); });
}

// --- Life cycle ---------------------------------------------------------------------------------

void UserModule::authSucceed()
{
    post([](UserModulePrivate& p) {
        p.processor->authSucceed();
        p.applies->authSucceed();
    });
}

void UserModule::didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime,
                               const std::string& userFolder)
{
    if (!d || d->quitting.load())
        return;
    // Before anything is queued, so that no push of the new login is missed.
    if (loginTime != 0)
        d->network->registerBroadcast();
    post([appId, pin, loginTime, userFolder](UserModulePrivate& p) {
        p.storage->openDatabaseWithPath(userFolder, pin);
        p.processor->didChangeUser(appId, pin, userFolder);
        if (loginTime > kWeekMs) {
            const u64 cutOff = loginTime - kWeekMs;
            p.storage->deleteUsers(cutOff);
            p.processor->cleanCache(cutOff);
        }
    });
}

void UserModule::didQuit()
{
    if (!d || d->quitting.exchange(true))
        return;
    // What is queued still runs; once this returns no job of the module runs again, and
    // the one that called it here (the delegate's owner ending on the queue) reports to
    // nobody for the rest of it.
    UserModulePrivate* p = d.get();
    d->queue->finish([p] {
        p->delegate.letGo();
        p->storage->close();
    });
    d->delegate.letGo();
}

void UserModule::didSwitchStatus(int status)
{
    post([status](UserModulePrivate& p) { p.processor->didSwitchStatus(status); });
}

// --- Labels, contacts and friend applications ----------------------------------------------------

void UserModule::addLabel(const std::string& name, LabelCallback callback)
{
    post([name, callback = std::move(callback)](UserModulePrivate& p) { p.processor->addLabel(name, callback); });
}

void UserModule::renameLabel(const std::string& labelId, const std::string& name, RenameLabelCallback callback)
{
    post([labelId, name, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->renameLabel(labelId, name, callback);
    });
}

void UserModule::removeLabel(const std::string& labelId, RemoveLabelCallback callback)
{
    post([labelId, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->removeLabel(labelId, callback);
    });
}

void UserModule::setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                           RosterCallback callback)
{
    post([labelId, app, pin, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->setRoster(labelId, app, pin, callback);
    });
}

void UserModule::removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                              RosterCallback callback)
{
    post([labelId, app, pin, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->removeRoster(labelId, app, pin, callback);
    });
}

void UserModule::modifyNote(const std::string& app, const std::string& pin, const std::string& note,
                            RosterCallback callback)
{
    post([app, pin, note, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->modifyNote(app, pin, note, callback);
    });
}

void UserModule::queryContacts(ContactsCallback callback)
{
    post([callback = std::move(callback)](UserModulePrivate& p) { p.processor->queryContacts(callback); });
}

void UserModule::queryContactsTeams(TeamsCallback callback)
{
    post([callback = std::move(callback)](UserModulePrivate& p) { p.processor->queryContactsTeams(callback); });
}

void UserModule::queryApplyRosters(bool markRead, ApplyListCallback callback)
{
    post([markRead, callback = std::move(callback)](UserModulePrivate& p) {
        p.applies->queryApplyRosters(markRead, callback);
    });
}

void UserModule::confirmApplyRoster(u64 applyId, const std::string&, const std::string&, int status,
                                    ResultCallback callback)
{
    post([applyId, status, callback = std::move(callback)](UserModulePrivate& p) {
        p.applies->confirmApplyRoster(applyId, status, callback);
    });
}

void UserModule::refreshUnreadCount()
{
    post([](UserModulePrivate& p) { p.applies->refreshUnreadCount(false); });
}

// --- Users, customers and the agent ----------------------------------------------------------------

void UserModule::queryUserBase(std::string app, std::string pin, bool refresh, UserBaseCallback callback)
{
    post([app = std::move(app), pin = std::move(pin), refresh, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->queryUserBase(app, pin, refresh, callback);
    });
}

void UserModule::pullUserInfo(std::string app, std::string pin, UserInfoCallback callback)
{
    post([app = std::move(app), pin = std::move(pin), callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->pullUserInfo(app, pin, callback);
    });
}

void UserModule::queryWaiterCustomers(const std::string& app, int limit, CustomersCallback callback)
{
    post([app, limit, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->queryWaiterCustomers(app, limit, callback);
    });
}

void UserModule::searchWaiterCustomers(const std::string& app, const std::string& key, int limit,
                                       CustomersCallback callback)
{
    post([app, key, limit, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->searchWaiterCustomers(app, key, limit, callback);
    });
}

void UserModule::modifyUserInfo(int flags, const UserModel& user, ResultCallback callback)
{
    post([flags, user, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->modifyUserInfo(flags, user, callback);
    });
}

void UserModule::pullCurrentUser()
{
    post([](UserModulePrivate& p) { p.processor->readCurrentUser(); });
}

void UserModule::didRefreshCurrentUser()
{
    post([](UserModulePrivate& p) { p.processor->pullCurrentUser(); });
}

void UserModule::addImageListener(std::function<void(const UserModel& user)> listener)
{
    post([listener = std::move(listener)](UserModulePrivate& p) { p.processor->addImageListener(listener); });
}

void UserModule::refreshAppInfos(const std::string& venderId)
{
    post([venderId](UserModulePrivate& p) { p.processor->refreshAppInfos(venderId); });
}

void UserModule::updateCustomerStatus(const std::vector<UserStatus>& statuses)
{
    post([statuses](UserModulePrivate& p) { p.processor->updateCustomerStatus(statuses); });
}

void UserModule::p2pJumpVerification(const std::string& app, const std::string& pin, const std::string& data,
                                     ResultCallback callback)
{
    post([app, pin, data, callback = std::move(callback)](UserModulePrivate& p) {
        p.network->p2pJumpVerification(p.processor->venderId(), app, pin, data, callback);
    });
}

// --- Organisation -----------------------------------------------------------------------------------

void UserModule::allOrgUsers(OrgsCallback callback)
{
    post([callback = std::move(callback)](UserModulePrivate& p) { p.processor->allOrgUsers(callback); });
}

void UserModule::queryOrgs(bool pullFromServer, bool excludeSelf, OrgsCallback callback)
{
    post([pullFromServer, excludeSelf, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->queryOrgs(pullFromServer, excludeSelf, callback);
    });
}

void UserModule::queryOrgGroups(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback)
{
    post([key, limit, excludeSelf, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->queryOrgGroups(key, limit, excludeSelf, callback);
    });
}

void UserModule::queryOrgGroups(OrgsCallback callback)
{
    post([callback = std::move(callback)](UserModulePrivate& p) { p.processor->queryOrgGroups(callback); });
}

void UserModule::searchOrgUsers(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback)
{
    post([key, limit, excludeSelf, callback = std::move(callback)](UserModulePrivate& p) {
        p.processor->searchOrgUsers(key, limit, excludeSelf, callback);
    });
}

void UserModule::cleanCache(u64 time)
{
    post([time](UserModulePrivate& p) {
        p.storage->deleteUsers(time);
        p.processor->cleanCache(time);
    });
}

} // namespace user
