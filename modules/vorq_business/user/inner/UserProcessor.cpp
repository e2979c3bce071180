// The user processor's object, its reports, the contacts view and the labels.
#include "UserProcessorPrivate.h"

#include "UserBatchProcessor.h"
#include "UserImageProcessor.h"
#include "UserNetwork.h"
#include "UserStorage.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"

#include <algorithm>

namespace user {

namespace {

// The stored contact labels become the server's list: labels gone leave with their
// contacts' label data, new ones wait for their roster, and a changed version means
// the roster is pulled again.
bool storeLabelList(UserStorage& storage, const std::vector<ContactsTeam>& labels)
{
    // An empty list means that no label is left. The members go before the labels, and a failure
    // in the first step skips the second, so the write counts as failed.
    if (labels.empty())
        return storage.clearAllTeamUsers() && storage.deleteTeamsOfType(kLabelTeams);
    std::vector<ContactsTeam> stored;
    storage.contactsTeams(kLabelTeams, stored);
    std::vector<ContactsTeam> added;
    std::vector<ContactsTeam> changed;
    // Each label is a copy, because its version may be reset before it is stored. With A at
    // version 3, B at 5 and C at 2 in the store, and a server list of A 3, B 6 and D 1, A is
    // updated and keeps 3, B is updated with 0, D is added with 0, and C is removed.
    for (ContactsTeam label : labels) {
        auto known = std::find_if(stored.begin(), stored.end(),
                                  [&label](const ContactsTeam& team) { return team.teamID == label.teamID; });
        if (known == stored.end()) {
            // Version 0 marks a roster that has still to be pulled. Storing the server's version
            // here would make the label look up to date while its contacts are missing.
            label.teamVer = 0;
            added.push_back(std::move(label));
            continue;
        }
        if (label.teamVer != known->teamVer)
            label.teamVer = 0;
        // Taking every match out leaves in `stored` just the labels that the server no longer
        // lists. The iterator is invalid from here on, so the version has to be compared before
        // this line.
        stored.erase(known);
        changed.push_back(std::move(label));
    }
    // Members are cleared while their label row still exists; the rows themselves are deleted
    // below. A row with an empty id has no members to clear but is still deleted.
    for (const ContactsTeam& gone : stored) {
        if (!gone.teamID.empty() && !storage.clearTeamUsers(gone.teamID))
            return false;
    }
    // Empty groups count as done without a call to the store. The first failing step ends the
    // chain and makes the result false.
    return (stored.empty() || storage.deleteContactsTeams(stored)) &&
           (added.empty() || storage.saveContactsTeams(added)) &&
           (changed.empty() || storage.updateContactsTeams(changed));
}

} // namespace

std::string contactKey(const std::string& pin, const std::string& app)
{
    // The pin comes first here, while most methods in this class take the app first. Swapped
    // arguments still compile, but give a key that matches no stored row.
    return TextUtils::mergeString(pin, app, ":");
}

std::shared_ptr<UserProcessor> UserProcessor::create(std::shared_ptr<SerialQueue> queue,
                                                     std::shared_ptr<CloudStorageService> cloud,
                                                     std::shared_ptr<UserNetwork> network,
                                                     std::shared_ptr<UserStorage> storage, DelegateLink delegate,
                                                     const UserTimings& timings)
{
    // The constructor is private, so std::make_shared cannot be used. The shared_ptr has to exist
    // before the wiring below, since neither a shared nor a weak pointer to the object can be had
    // while its constructor runs.
    std::shared_ptr<UserProcessor> processor(new UserProcessor(std::move(queue), std::move(cloud), std::move(network),
                                                               std::move(storage), delegate, timings));
    // Wired once owned, so that both reach the processor only while it exists.
    std::weak_ptr<UserProcessor> weak = processor;
    processor->d->batch->setListener(processor);
    processor->d->images->setImageCallback([weak](const std::shared_ptr<UserModel>& user) {
        if (auto self = weak.lock())
            self->avatarArrived(user);
    });
    return processor;
}

UserProcessor::UserProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                             std::shared_ptr<UserNetwork> network, std::shared_ptr<UserStorage> storage,
                             DelegateLink delegate, const UserTimings& timings)
    : d(new Private)
{
    // The order matters: the batch and image processors are built from the members set before
    // them, so moving queue, network or storage in later would hand them null pointers. The cloud
    // service is passed on to the image processor and not kept here.
    d->queue = std::move(queue);
    d->network = std::move(network);
    d->storage = std::move(storage);
    d->batch = std::make_shared<UserBatchProcessor>(d->network, d->storage);
    d->delegate = delegate;
    d->images = std::make_shared<UserImageProcessor>(delegate, d->queue, std::move(cloud), d->storage);
    d->timings = timings;
}

// Defined here and not in the header, because unique_ptr needs the complete Private type to delete
// it.
UserProcessor::~UserProcessor() = default;

std::string UserProcessor::ownAppPin() const
{
    return contactKey(d->pin, d->app);
}

std::string UserProcessor::excludedPin(bool excludeSelf) const
{
    // An empty string stands for "leave nobody out" in the storage queries that take this value.
    return excludeSelf ? d->pin : std::string();
}

std::string UserProcessor::venderId() const
{
    return d->venderId;
}

// --- Reports -------------------------------------------------------------------------------

void UserProcessor::reportTeams()
{
    if (!d->storage || !d->delegate)
        return;
    std::vector<ContactsTeam> labels;
    // A failed read reports nothing, so that the pages do not take it for an empty label list.
    if (d->storage->contactsTeams(kLabelTeams, labels))
        d->delegate->usersChanged(labels);
}

void UserProcessor::reportContacts()
{
    // Cleared first, even when there is no delegate. scheduleContactsReport takes a non-zero id
    // for a report still pending, so an id left behind would block later delayed reports.
    d->reportTimerId = 0;
    if (!d->delegate)
        return;
    std::vector<ContactsTeam> labels;
    std::map<std::string, std::vector<UserModel>> users;
    allContacts(labels, users);
    d->delegate->teamUsersChanged(labels, users);
}

void UserProcessor::scheduleContactsReport(bool delayed)
{
    if (!d->delegate)
        return;
    // The immediate report carries everything a pending delayed one would have told, so that one
    // is stopped first. Otherwise the pages would get the same lists twice.
    if (!delayed) {
        if (d->queue)
            d->queue->stopTimer(d->reportTimerId);
        d->reportTimerId = 0;
        reportContacts();
        return;
    }
    // Delayed requests are gathered: the first starts the timer, and those that come before it
    // fires return here. Five label changes in quick succession thus give one report, which reads
    // the store when it runs and so includes all five.
    if (d->reportTimerId != 0 || !d->queue)
        return;
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->reportTimerId = d->queue->startTimer(d->timings.reportDelayMs, [weak](u64) {
        if (auto self = weak.lock())
            self->reportContacts();
    });
}

void UserProcessor::notifyUserChanged(const std::string& app, const std::string& pin)
{
    if (!d->storage || !d->delegate)
        return;
    const std::string key = contactKey(pin, app);
    // Asked before the store is read and pictures are requested, so a contact nobody watches costs
    // neither.
    if (!d->delegate->hasUserObserver(key))
        return;
    auto user = d->storage->userModel(key);
    if (!user)
        return;
    const int status = statusOf(key);
    d->images->downloadAvatar(*user);
    const std::string icon = d->images->downloadAppIcon(app);
    // Asked again: the module may have quit inside the question above.
    if (d->delegate)
        d->delegate->userInfoChanged(*user, status, icon);
}

int UserProcessor::statusOf(const std::string& appPin)
{
    // An agent whose own presence is unknown sees everybody as unknown, whatever is stored.
    if (d->ownStatus == kStatusUnknown || !d->storage)
        return kStatusUnknown;
    auto row = d->storage->userStatus(appPin);
    if (!row)
        return kStatusUnknown;
    // For an app that is not a customer application the stored presence is the answer. For a
    // customer the consultation decides instead: 1 while it is running, unknown otherwise.
    if (!TextUtils::isCusomerAppID(row->app))
        return row->status;
    if (row->consultingStatus != 1)
        return kStatusUnknown;
    // A consultation that has run out is found here even before the timer's next tick. The caller
    // gets unknown at once, and the change to 2 goes through the ordered writes. Should that write
    // fail, the next call or tick finds the same row again.
    if (consultationEnded(row->activeTime, TimeCorrector::currentTimestamp())) {
        row->consultingStatus = 2;
        std::weak_ptr<UserStorage> storage = d->storage;
        d->storage->writeInOrder([storage, ended = *row](Database&) {
            auto store = storage.lock();
            return store && store->updateConsultingStatus(ended);
        });
        return kStatusUnknown;
    }
    return 1;
}

void UserProcessor::avatarArrived(const std::shared_ptr<UserModel>& user)
{
    if (!user)
        return;
    // The agent's own picture is shown in two places: readCurrentUser renews the own card, and the
    // notice below still reaches whoever observes the same person as a contact.
    if (d->network->isLoginPin(user->app, user->pin))
        readCurrentUser();
    notifyUserChanged(user->app, user->pin);
}

// --- The agent ----------------------------------------------------------------------------

void UserProcessor::didChangeUser(const std::string& app, const std::string& pin, const std::string& folder)
{
    // Identity and avatar folder are set before the card is read, because readCurrentUser builds
    // its key from the first two and may start an avatar download. An empty pin just clears the
    // identity and reads nothing.
    d->app = app;
    d->pin = pin;
    d->images->createAvatarPath(folder);
    if (!pin.empty())
        readCurrentUser();
}

void UserProcessor::authSucceed()
{
    // Pulls queued before this login are dropped first; clearing later could also throw away what
    // the requests below add to the batch.
    d->batch->clear();
    pullCurrentUser();
    pullOrgs();
    pullRosterLabels();
    queryAppInfos();
    startConsultingStatusTimer();
}

void UserProcessor::cleanCache(u64 time)
{
    d->images->cleanCache(time);
}

void UserProcessor::addImageListener(std::function<void(const UserModel& user)> listener)
{
    d->images->addImageListener(std::move(listener));
}

// --- Contacts view --------------------------------------------------------------------------

bool UserProcessor::allContacts(std::vector<ContactsTeam>& labels,
                                std::map<std::string, std::vector<UserModel>>& users)
{
    if (!d->storage)
        return false;
    LOG_INFO("UserProcessor::allContacts enter");
    // The return value speaks for the label list alone. A label whose members cannot be read has
    // no entry in the map but does not turn the result into a failure, so callers must not expect
    // an entry for each label.
    const bool read = d->storage->contactsTeams(kLabelTeams, labels);
    for (const ContactsTeam& label : labels) {
        // A label without an id has no members to look up, and an id already in the map is not
        // read twice.
        if (label.teamID.empty() || users.count(label.teamID))
            continue;
        std::vector<UserModel> members;
        if (d->storage->teamUsers(label.teamID, members))
            users.emplace(label.teamID, std::move(members));
    }
    LOG_INFO("UserProcessor::allContacts leave");
    return read;
}

void UserProcessor::queryContacts(ContactsCallback callback)
{
    if (!callback)
        return;
    std::vector<ContactsTeam> labels;
    std::map<std::string, std::vector<UserModel>> users;
    const bool read = allContacts(labels, users);
    // A failed read still answers, with -1, so the caller is not left waiting.
    callback(read ? 1 : -1, labels, users);
}

void UserProcessor::queryContactsTeams(TeamsCallback callback)
{
    if (!callback)
        return;
    std::vector<ContactsTeam> labels;
    // This callback has no code: a failed read and a store without labels may both arrive as an
    // empty list.
    if (d->storage)
        d->storage->contactsTeams(kLabelTeams, labels);
    callback(labels);
}

// --- Labels -------------------------------------------------------------------------------------

void UserProcessor::pullRosterLabels()
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->requestRosterLabels(0, [weak](int code, u64, const std::vector<ContactsTeam>& labels) {
        if (auto self = weak.lock())
            self->processRosterLabels(code, labels);
    });
}

void UserProcessor::processRosterLabels(int code, const std::vector<ContactsTeam>& labels)
{
    if (code != 1) {
        LOG_ERROR("sync roster labels failed");
        return;
    }
    if (!d->storage)
        return;
    // Kept in order while another process holds the file, compared with what is stored
    // at each try; reported, and the changed rosters pulled, once written or refused.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    // The labels are captured by value, since a write that has to wait can run after the caller's
    // vector is gone.
    d->storage->writeInOrder(
        [weak, labels](Database&) {
            auto self = weak.lock();
            return self && storeLabelList(*self->d->storage, labels);
        },
        [weak, emptied = labels.empty()](StoreWriteResult result) {
            auto self = weak.lock();
            // A write that was given up leaves the old list standing, so there is nothing to
            // report and no roster to pull. Other results, refusals included, go on below.
            if (!self || result.code == StoreWriteResult::GivenUp)
                return;
            self->reportTeams();
            // An emptied list (an answer without a list fails above) reports at once; a
            // list, whose rosters are still to come, after the delay.
            self->scheduleContactsReport(!emptied);
            if (!emptied)
                self->pullRosters();
        });
}

void UserProcessor::pullRosters()
{
    std::vector<ContactsTeam> unversioned;
    // Picks up the labels that storeLabelList left at version 0, which is why it has to run after
    // that write. With none waiting, no request is sent.
    if (d->storage && d->storage->unversionedTeams(kLabelTeams, unversioned) && !unversioned.empty())
        d->network->queryRosters(unversioned);
}

void UserProcessor::storeLabelEdit(std::function<bool(UserStorage&)> edit, std::function<void()> told)
{
    // Kept in order while another process holds the file; the pages and the caller
    // are told once it is written.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    // Requires a storage and a non-empty `told`, as neither is tested here. The label methods
    // below check the storage first and wrap the user's callback in a function that skips an empty
    // one.
    d->storage->writeInOrder(
        [weak, edit = std::move(edit)](Database&) {
            auto self = weak.lock();
            return self && edit(*self->d->storage);
        },
        [weak, told = std::move(told)](bool stored) {
            auto self = weak.lock();
            if (self && stored) {
                self->reportTeams();
                self->scheduleContactsReport(false);
            }
            // Runs after the reports and whatever became of the write, so the caller hears the
            // server's answer exactly once per result.
            told();
        });
}

void UserProcessor::addLabel(const std::string& name, LabelCallback callback)
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->addLabel(name, [weak, callback](int code, std::string message, const ContactsTeam& label) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto told = [callback, code, message, label] {
            if (callback)
                callback(code, message, label);
        };
        // A refused edit goes back to the caller with the server's code and message and leaves the
        // store untouched. Without a storage the accepted edit is simply passed on.
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        self->storeLabelEdit([label](UserStorage& storage) { return storage.saveContactsTeam(label); }, told);
    });
}

void UserProcessor::renameLabel(const std::string& labelId, const std::string& name, RenameLabelCallback callback)
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->renameLabel(labelId, name, [weak, callback](int code, std::string message, const ContactsTeam& label) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto told = [callback, code, message, label] {
            if (callback)
                callback(code, message, label.teamID, label.teamName);
        };
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        self->storeLabelEdit(
            [label](UserStorage& storage) {
                // Name, id and type come from the label in the server's answer, not from the
                // arguments of the request, so the store holds what the server accepted.
                return storage.renameContactsTeam(label.teamName, label.teamID, label.teamType);
            },
            told);
    });
}

void UserProcessor::removeLabel(const std::string& labelId, RemoveLabelCallback callback)
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    // The answer carries no label, so the id is captured from the request, both to delete the row
    // and to tell the caller which label it was.
    d->network->removeLabel(labelId, [weak, callback, labelId](int code, std::string message) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto told = [callback, code, message, labelId] {
            if (callback)
                callback(code, message, labelId);
        };
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        self->storeLabelEdit(
            [labelId](UserStorage& storage) { return storage.deleteContactsTeam(labelId, kLabelTeams); }, told);
    });
}

void UserProcessor::recvLabelChanged(int kind, const ContactsTeam& label)
{
    // Kind 1 saves the label and kind 2 deletes it; a push of another kind is dropped before a
    // write is queued.
    if (!d->storage || (kind != 1 && kind != 2))
        return;
    // Kept in order while another process holds the file; told once stored.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, kind, label](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            // A deletion uses the type that came with the push, whereas removeLabel names the
            // contact labels itself.
            return kind == 1 ? storage.saveContactsTeam(label) : storage.deleteContactsTeam(label.teamID, label.teamType);
        },
        [weak](bool written) {
            auto self = weak.lock();
            if (!self || !written || !self->d->delegate)
                return;
            self->reportTeams();
            self->scheduleContactsReport(false);
        });
}

} // namespace user
