// The user processor's organisation, customer applications, own card, stored
// customers, presences and consultations.
#include "UserProcessorPrivate.h"

#include "MergeByAppPin.h"
#include "ModifyUserParam.h"
#include "UserBatchProcessor.h"
#include "UserImageProcessor.h"
#include "UserNetwork.h"
#include "UserStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"

namespace user {

namespace {

// Milliseconds on the tick counter above which an organisation step is logged as slow. The
// comparison is strict: 100 is not logged, 101 is.
const u64 kSlowMs = 100;
// The terminal number with which statusesReady recognises a presence that concerns this login.
const int kOwnTerminal = 2;

} // namespace

// --- Organisation -------------------------------------------------------------------------

void UserProcessor::queryOrgs(bool pullFromServer, bool excludeSelf, OrgsCallback callback)
{
    // The answer is the purpose of this call, so without a callback even the server pull is
    // skipped; pullOrgs does that part alone.
    if (!callback)
        return;
    LOG_INFO("UserProcessor::queryOrgs enter");
    // The time measured runs from the store's read over the callback to the subscription, so a
    // slow callback can cause the warning too. The pull below is not counted.
    const u64 start = TimeCorrector::tickCount();
    int code = -1;
    std::vector<OrgModel> orgs;
    if (d->storage && d->storage->orgTree(d->ownStatus, excludedPin(excludeSelf), orgs))
        code = 1;
    callback(code, orgs);
    // After the answer: the presences' scan does not hold it up.
    if (code == 1)
        d->batch->subscribeOrgStatus(orgs);
    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (elapsed > kSlowMs)
        LOG_WARN("query org users " << orgs.size() << "," << elapsed);
    // Comes last, so the caller has the stored tree before a fresh one is asked for. The pull's
    // answer goes to processOrgs and not to this callback, which is called once.
    if (pullFromServer)
        pullOrgs();
    LOG_INFO("UserProcessor::queryOrgs leave");
}

void UserProcessor::pullOrgs()
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->queryOrgs([weak](int code, const std::vector<OrgModel>& orgs) {
        if (auto self = weak.lock())
            self->processOrgs(code, orgs);
    });
}

void UserProcessor::processOrgs(int code, const std::vector<OrgModel>& orgs)
{
    // The stored organisation stays as it was when the pull fails.
    if (code != 1) {
        LOG_ERROR("pull org new failed");
        return;
    }
    LOG_INFO("UserProcessor::processOrgs enter");
    const u64 start = TimeCorrector::tickCount();
    // Kept in order while another process holds the file.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    if (d->storage)
        d->storage->writeInOrder(
            [weak, orgs](Database&) {
                auto self = weak.lock();
                return self && self->d->storage->replaceOrgs(orgs);
            },
            [](bool stored) {
                if (!stored)
                    LOG_ERROR("store org failed");
            });
    // The batch works on the pulled list and not on the stored one, so its card pulls and presence
    // subscriptions do not depend on how the write ends.
    d->batch->addOrgUsers(orgs);
    d->batch->subscribeOrgStatus(orgs);
    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (elapsed > kSlowMs)
        LOG_WARN("process org users " << orgs.size() << "," << elapsed);
    LOG_INFO("UserProcessor::processOrgs leave");
}

void UserProcessor::allOrgUsers(OrgsCallback callback)
{
    if (!callback)
        return;
    std::vector<OrgModel> members;
    // The own pin is passed without a choice, where the searches below leave it to excludeSelf.
    // Without a storage the short circuit gives false, and the caller gets -1 with an empty list.
    const bool read = d->storage && d->storage->allOrgUsers(d->pin, members);
    callback(read ? 1 : -1, members);
}

void UserProcessor::searchOrgUsers(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback)
{
    if (!callback)
        return;
    std::vector<OrgModel> members;
    if (d->storage)
        d->storage->searchOrgUsers(key, limit, excludedPin(excludeSelf), members);
    callback(members);
}

void UserProcessor::queryOrgGroups(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback)
{
    if (!callback)
        return;
    std::vector<OrgModel> orgs;
    if (d->storage) {
        // An empty key means no filter, so the whole tree is read and the limit is not applied.
        // With a key, searchOrgTree gets both key and limit.
        if (key.empty())
            d->storage->orgTree(d->ownStatus, excludedPin(excludeSelf), orgs);
        else
            d->storage->searchOrgTree(key, limit, d->ownStatus, excludedPin(excludeSelf), orgs);
    }
    callback(orgs);
}

void UserProcessor::queryOrgGroups(OrgsCallback callback)
{
    if (!callback)
        return;
    std::vector<OrgModel> groups;
    // This overload reads the groups alone and reports a failed read as -1; the one above has no
    // code and answers with whatever list it has.
    const bool read = d->storage && d->storage->orgGroups(groups);
    callback(read ? 1 : -1, groups);
}

// --- Customer applications --------------------------------------------------------------------

void UserProcessor::queryAppInfos()
{
    // Reached after a login and on a change of the merchant id. A login may come before the id is
    // known; the request then waits until refreshAppInfos brings one.
    if (d->venderId.empty()) {
        LOG_WARN("query app info failed, vender id empty");
        return;
    }
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->queryVenderBizInfo(d->venderId,
                                   [weak](int code, std::string, const std::vector<AppInfoModel>& infos) {
                                       if (auto self = weak.lock())
                                           self->processAppInfos(code, infos);
                                   });
}

void UserProcessor::processAppInfos(int code, const std::vector<AppInfoModel>& infos)
{
    // The old information stays in the store after a failed query; it is replaced only when an
    // answer has come.
    if (code != 1) {
        LOG_ERROR("query app infos failed");
        return;
    }
    if (!d->storage)
        return;
    // Replaced whole, in order while another process holds the file.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder([weak, infos](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        UserStorage& storage = *self->d->storage;
        // The old rows go first, so applications missing from the new answer do not linger. An
        // empty answer with code 1 is valid and leaves no rows; saveAppInfos is then not called
        // and the write still counts as done.
        return storage.deleteAppInfos() && (infos.empty() || storage.saveAppInfos(infos));
    });
}

void UserProcessor::refreshAppInfos(const std::string& venderId)
{
    // Repeated reports of the same id cost no request. To renew the information for an unchanged
    // id, queryAppInfos has to be called directly, as authSucceed does.
    if (venderId == d->venderId)
        return;
    // Set before the query, which reads the id from here and not from an argument.
    d->venderId = venderId;
    queryAppInfos();
}

// --- Own card -------------------------------------------------------------------------------------

void UserProcessor::pullCurrentUser()
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->queryCurrentUser([weak](int code, const UserModel& user) {
        auto self = weak.lock();
        if (!self || code != 1)
            return;
        // A second weak pointer, because the write may wait: capturing `self` would keep the
        // processor alive until the card is stored. The card is read back after the write, so the
        // delegate sees the stored record and not the raw answer.
        std::weak_ptr<UserProcessor> again = self;
        self->saveCard(user, [again] {
            if (auto self = again.lock())
                self->readCurrentUser();
        });
    });
}

void UserProcessor::readCurrentUser()
{
    if (!d->delegate)
        return;
    const std::string key = ownAppPin();
    // Until a card is stored the delegate still gets a record with app, pin and key, so the agent
    // can be shown right after choosing an account.
    UserModel record;
    record.app = d->app;
    record.pin = d->pin;
    record.appPin = key;
    std::string avatarUrl;
    if (auto stored = d->storage ? d->storage->userModel(key) : nullptr) {
        // The stored avatar value is taken separately, before the record is handed to
        // downloadAvatar, so the delegate gets it unchanged beside the record.
        avatarUrl = stored->avatar;
        record = *stored;
        d->images->downloadAvatar(record);
    }
    d->delegate->currentUserChanged(record, avatarUrl);
    d->images->refreshUserAvatar(key);
}

void UserProcessor::modifyUserInfo(int flags, const UserModel& user, ResultCallback callback)
{
    auto param = std::make_shared<ModifyUserParam>();
    param->user = user;
    // The key is built here from pin and app, so whatever the caller left in appPin does not
    // matter.
    param->user.appPin = contactKey(user.pin, user.app);
    param->flags = flags;
    param->callback = std::move(callback);
    if (!(flags & UserNetwork::ProfileAvatar)) {
        sendModifyUserInfo(param);
        return;
    }
    // Without a file the agent goes back to the default avatar: nothing to upload.
    if (user.avatar.empty()) {
        sendModifyUserInfo(param);
        return;
    }
    // The local path is kept apart from user.avatar because processModifyUserInfo needs both
    // values: this one as the source of the copy, the other to find the place in the avatar
    // folder.
    param->avatarFile = user.avatar;
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    // The request to the server waits for the upload. The shared param carries the flags, the card
    // and the caller's callback through both steps.
    d->images->uploadAvatar(param, [weak](const std::shared_ptr<ModifyUserParam>& uploaded) {
        if (auto self = weak.lock())
            self->sendModifyUserInfo(uploaded);
    });
}

void UserProcessor::sendModifyUserInfo(const std::shared_ptr<ModifyUserParam>& param)
{
    if (!param)
        return;
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->modifyUserInfo(param->flags, param->user, [weak, param](int code, std::string message) {
        // The caller hears the answer even when the processor is gone.
        if (param->callback)
            param->callback(code, message);
        auto self = weak.lock();
        // After an accepted change the local state is renewed, which needs the processor; a
        // refused one ends with the caller's callback and changes nothing here.
        if (self && code == 1)
            self->processModifyUserInfo(param);
    });
}

void UserProcessor::processModifyUserInfo(const std::shared_ptr<ModifyUserParam>& param)
{
    if (!param)
        return;
    if ((param->flags & UserNetwork::ProfileAvatar) && FileUtils::fileExists(param->avatarFile)) {
        // The new avatar is already here: it needs no download.
        const std::string path = d->images->avatarPath(param->user.avatar);
        if (path.empty() || !FileUtils::copyFile(param->avatarFile, path))
            LOG_WARN("copy avatar failed");
    }
    // The edited card is not written from the param. It is pulled from the server again, so what
    // is stored and shown is what the server holds. The avatar copy comes first, so the file is in
    // place when the card is read. A failed copy is logged and does not stop the pull.
    pullCurrentUser();
}

// --- Stored customers -----------------------------------------------------------------------------

void UserProcessor::queryWaiterCustomers(const std::string& app, int limit, CustomersCallback callback)
{
    if (!callback)
        return;
    std::vector<UserModel> users;
    // Without a storage the callback still comes, with an empty list.
    if (d->storage)
        d->storage->usersOfApp(app, limit, users);
    callback(users);
}

void UserProcessor::searchWaiterCustomers(const std::string& app, const std::string& key, int limit,
                                          CustomersCallback callback)
{
    if (!callback)
        return;
    std::vector<UserModel> users;
    if (d->storage)
        d->storage->searchUsers(app, key, limit, d->pin, users);
    callback(users);
}

// --- Presence -------------------------------------------------------------------------------------

void UserProcessor::didSwitchStatus(int status)
{
    // Set even without a storage, and before the write: statusOf and the organisation queries use
    // this value and must not wait for the file.
    d->ownStatus = status;
    if (!d->storage)
        return;
    UserStatus own;
    own.appPin = ownAppPin();
    own.app = d->app;
    own.pin = d->pin;
    own.status = status;
    // Kept in order while another process holds the file.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder([weak, own](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        UserStorage& storage = *self->d->storage;
        auto stored = storage.userStatus(own.appPin);
        // A missing row is created, an equal one counts as done without a write, and a different
        // one is updated. The row is looked up inside the task, because an earlier write in the
        // queue may have changed it.
        if (!stored)
            return storage.saveUserStatuses({own});
        return stored->status == own.status || storage.updateUserStatuses({own});
    });
}

void UserProcessor::recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses)
{
    // A subscription's answer first takes its contacts off the batch's list; a plain push leaves
    // that list alone. Both then follow the same path into the store.
    if (subscribed)
        d->batch->removeStatusPins(statuses);
    statusesReady(statuses);
}

void UserProcessor::statusesReady(const std::vector<UserStatus>& statuses)
{
    if (!d->storage)
        return;
    const std::vector<UserStatus> merged = mergedByAppPin(statuses);
    // The agent's own presence on another terminal needs nothing stored.
    for (const UserStatus& status : merged) {
        // An unknown presence is not passed on as a switch of the login, and the same goes for
        // other people's presences and other terminals.
        if (d->delegate && status.terminal == kOwnTerminal && status.status != kStatusUnknown &&
            d->network->isLoginPin(status.app, status.pin))
            d->delegate->loginStateSwitching(status.status);
    }
    // Kept in order while another process holds the file, compared with what is stored
    // at each try; the changed ones are reported once stored.
    auto changed = std::make_shared<std::vector<UserStatus>>();
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, merged, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            // The list outlives one run of the task. Without clearing it, a second try would add
            // the same contacts again and they would be reported twice.
            changed->clear();
            std::vector<UserStatus> updates;
            std::vector<UserStatus> inserts;
            for (UserStatus status : merged) {
                if (auto stored = storage.userStatus(status.appPin)) {
                    if (stored->status != status.status) {
                        // A presence that comes without a time keeps the stored one: with status 1
                        // at time 500 stored, an incoming status 2 at time 0 is written as 2 at
                        // 500.
                        if (status.lastTimestamp == 0)
                            status.lastTimestamp = stored->lastTimestamp;
                        updates.push_back(status);
                        changed->push_back(status);
                    } else if (status.lastTimestamp != 0) {
                        updates.push_back(status);
                    }
                } else {
                    inserts.push_back(status);
                    // A contact first seen as unknown is stored without a report, since a missing
                    // row already reads as unknown in statusOf.
                    if (status.status != kStatusUnknown)
                        changed->push_back(status);
                }
            }
            return (updates.empty() || storage.updateUserStatuses(updates)) &&
                   (inserts.empty() || storage.insertUserStatuses(inserts));
        },
        [weak, changed](bool stored) {
            auto self = weak.lock();
            if (!self || !stored)
                return;
            // Reported after the write because notifyUserChanged takes the presence from the
            // store; earlier it would tell the old one.
            for (const UserStatus& status : *changed)
                self->notifyUserChanged(status.app, status.pin);
        });
}

// --- Consultations ----------------------------------------------------------------------------------

void UserProcessor::updateCustomerStatus(const std::vector<UserStatus>& statuses)
{
    if (!d->storage)
        return;
    // Kept in order while another process holds the file; the written ones are
    // reported once stored.
    auto written = std::make_shared<std::vector<UserStatus>>();
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, statuses, written](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            written->clear();
            // A copy, since missing keys are filled in below and the captured list is constant
            // inside the task. The key is needed both for the common read and for matching entries
            // of the same contact.
            std::vector<UserStatus> given = statuses;
            std::vector<std::string> appPins;
            appPins.reserve(given.size());
            for (UserStatus& status : given) {
                if (status.appPin.empty())
                    status.appPin = contactKey(status.pin, status.app);
                appPins.push_back(status.appPin);
            }
            // The batch's rows read together and each written once, as the batch leaves it.
            std::map<std::string, UserStatus> stored;
            if (!storage.userStatusesOf(appPins, stored))
                return false;
            std::map<std::string, bool> touched; // by appPin: true when the row is new
            for (const UserStatus& status : given) {
                auto known = stored.find(status.appPin);
                if (known != stored.end()) {
                    // An older activity never overwrites a newer one.
                    if (known->second.activeTime >= status.activeTime)
                        continue;
                    // Just the activity time and the consulting state are taken over; the other
                    // fields of the stored row, its presence among them, stay as they were.
                    known->second.activeTime = status.activeTime;
                    known->second.consultingStatus = status.consultingStatus;
                    touched.emplace(status.appPin, false);
                } else {
                    stored.emplace(status.appPin, status);
                    // The flag of the first entry holds, as emplace does not replace an existing
                    // key. If a new contact comes twice, with activity 100 and then 200, the first
                    // entry marks it as new, the second raises the row in `stored` to 200, and its
                    // emplace with false changes nothing. The result is one insert with 200, not
                    // an insert and an update.
                    touched.emplace(status.appPin, true);
                }
                written->push_back(status);
            }
            std::vector<UserStatus> inserts;
            std::vector<UserStatus> updates;
            // Each touched key has its row in `stored`, so the lookup finds the final state and
            // does not create an empty row.
            for (const auto& row : touched)
                (row.second ? inserts : updates).push_back(stored[row.first]);
            return (updates.empty() || storage.updateConsultingStatuses(updates)) &&
                   (inserts.empty() || storage.saveUserStatuses(inserts));
        },
        [weak, written](bool stored) {
            auto self = weak.lock();
            if (!self || !stored || written->empty())
                return;
            // The timer is started after the write, because startConsultingStatusTimer looks in
            // the store for running consultations and would not find the new one before.
            self->startConsultingStatusTimer();
            for (const UserStatus& status : *written)
                self->notifyUserChanged(status.app, status.pin);
        });
}

void UserProcessor::startConsultingStatusTimer()
{
    // A non-zero id means that the tick is already set, so callers may ask as often as they like
    // without starting a second timer.
    if (d->consultingTimerId != 0)
        return;
    // With no consultation in state 1 there is nothing to expire, and no tick is set.
    // updateCustomerStatus asks again when a newer activity has been written.
    if (!d->storage || !d->storage->hasConsultingStatus(1)) {
        stopConsultingStatusTimer();
        return;
    }
    LOG_INFO("UserProcessor::startConsultingStatusTimer enter");
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->consultingTimerId = d->queue->startTimer(d->timings.consultingTickMs, [weak](u64) {
        if (auto self = weak.lock())
            self->updateConsultingStatus();
    });
}

void UserProcessor::stopConsultingStatusTimer()
{
    if (d->consultingTimerId == 0)
        return;
    LOG_INFO("UserProcessor::stopConsultingStatusTimer enter");
    d->queue->stopTimer(d->consultingTimerId);
    // The zero lets startConsultingStatusTimer set a new tick; with the old id left in place it
    // would return at once.
    d->consultingTimerId = 0;
}

void UserProcessor::updateConsultingStatus()
{
    LOG_INFO("UserProcessor::updateConsultingStatus enter");
    // The id is cleared before the work, so the start at the end can set the next tick.
    stopConsultingStatusTimer();
    if (!d->storage)
        return;
    // Ended whether anybody watches or not, so that the tick stops once none is left;
    // kept in order while another process holds the file, the tick going on once stored.
    auto ended = std::make_shared<std::vector<UserStatus>>();
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, ended](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            ended->clear();
            std::vector<UserStatus> consulting;
            storage.userStatuses(1, consulting);
            // One time for the whole pass, so all rows are measured against the same moment.
            const u64 now = TimeCorrector::currentTimestamp();
            for (UserStatus& row : consulting) {
                if (!consultationEnded(row.activeTime, now))
                    continue;
                row.consultingStatus = 2;
                // The first row that cannot be written fails the whole task, and its completion
                // then reports no one. Rows still in state 1 are found again at the next tick.
                if (!storage.updateConsultingStatus(row))
                    return false;
                ended->push_back(row);
            }
            return true;
        },
        [weak, ended](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (stored) {
                for (const UserStatus& row : *ended)
                    self->notifyUserChanged(row.app, row.pin);
            }
            // Also called after a failed write, since running consultations still need a tick.
            // When none is left the store says so and the ticking ends here.
            self->startConsultingStatusTimer();
        });
}

} // namespace user
