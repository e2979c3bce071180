// The user processor's contacts in their labels, and the cards.
#include "UserProcessorPrivate.h"

#include "MergeByAppPin.h"
#include "UserBatchProcessor.h"
#include "UserImageProcessor.h"
#include "UserNetwork.h"
#include "UserStorage.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"

namespace user {

namespace {

// One hour in milliseconds. queryUserBase compares with a strict greater-than, so a card exactly
// this old still counts as fresh.
const u64 kCardMaxAgeMs = 3600000;

// A card carries no roster data: the stored label and note stay.
void keepRosterData(UserModel& card, const UserModel& stored)
{
    card.namecard = stored.namecard;
    card.namecard_qp = stored.namecard_qp;
    card.namecard_jp = stored.namecard_jp;
    card.teamID = stored.teamID;
}

// Changes only the model in memory. The caller has to pass it to the storage afterwards for the
// contact to leave its label; card fields such as the nickname and avatar are not touched.
void clearRosterData(UserModel& user)
{
    user.teamID.clear();
    user.namecard.clear();
    user.namecard_qp.clear();
    user.namecard_jp.clear();
}

} // namespace

// --- Contacts -----------------------------------------------------------------------------

void UserProcessor::storeRosterEdit(const UserModel& user, bool reportContacts, RosterEdit edit,
                                    std::function<void()> told)
{
    // Kept in order while another process holds the file; the contact's observers and
    // the caller are told once it is written.
    auto changed = std::make_shared<bool>(true);
    // The write may wait its turn, so both lambdas hold a weak reference: queued work must not
    // keep the processor alive, and each has to cope with finding it gone.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, edit = std::move(edit), changed](Database&) {
            // Every run starts again from true, so an edit touches the flag only to say that
            // nothing changed, and an answer left by an earlier try does not carry over.
            auto self = weak.lock();
            *changed = true;
            return self && edit(*self->d->storage, *changed);
        },
        [weak, app = user.app, pin = user.pin, reportContacts, changed, told = std::move(told)](bool stored) {
            auto self = weak.lock();
            // Observers hear of the contact only when the processor still lives, the write
            // succeeded and the edit altered something.
            if (self && stored && *changed) {
                self->notifyUserChanged(app, pin);
                if (reportContacts)
                    self->scheduleContactsReport(false);
            }
            // Stands outside the check, so the caller is answered after a failed or empty edit as
            // well, and after the observers when there is news. It is called without a test, so an
            // empty function must not be passed in.
            told();
        });
}

// The server decides first: the local store is edited only after its answer carries code 1, and
// the callback receives the server's code and message, not the outcome of the local write. If the
// processor is destroyed before the answer arrives, the callback is not called.
void UserProcessor::setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                              RosterCallback callback)
{
    std::string label = labelId;
    // An empty label id stands for the last stored contact label. Without storage or without such
    // a label, the empty id is sent as it is.
    if (label.empty() && d->storage) {
        if (auto last = d->storage->lastContactsTeam(kLabelTeams))
            label = last->teamID;
    }
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->setRoster(label, app, pin, [weak, callback](int code, std::string message, const UserModel& user) {
        auto self = weak.lock();
        if (!self)
            return;
        // Captures copies, because storeRosterEdit may call it long after this network callback
        // has returned.
        const auto told = [callback, code, message, user] {
            if (callback)
                callback(code, message, user);
        };
        // A refused request, or a processor without storage, has nothing to write, so the caller
        // is answered at once.
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        self->storeRosterEdit(
            user, true,
            [user](UserStorage& storage, bool&) {
                // For a contact already stored, only the label id is taken from the answer and set
                // on the stored model, so the rest of that model is not replaced by the answer's
                // fields. An unknown contact is saved whole.
                if (auto stored = storage.userModel(user.appPin)) {
                    stored->teamID = user.teamID;
                    return storage.updateUserTeamID(*stored);
                }
                return storage.saveUserModel(user);
            },
            told);
    });
}

// Follows the same path as setRoster. The label id is used only in the request; the local edit
// finds the contact by its appPin and clears whatever label and note it has.
void UserProcessor::removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                                 RosterCallback callback)
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->removeRoster(labelId, app, pin, [weak, callback](int code, std::string message, const UserModel& user) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto told = [callback, code, message, user] {
            if (callback)
                callback(code, message, user);
        };
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        // A contact that is not stored has nothing to lose, and nobody hears of it.
        self->storeRosterEdit(
            user, true,
            [user](UserStorage& storage, bool& changed) {
                // For an unknown contact the edit returns true but lowers the flag: the write
                // counts as done, storeRosterEdit skips the observers and the report, and the
                // caller still gets its answer.
                auto stored = storage.userModel(user.appPin);
                changed = stored != nullptr;
                if (!stored)
                    return true;
                clearRosterData(*stored);
                return storage.updateUserTeam(*stored);
            },
            told);
    });
}

// The edit leaves the flag alone, so a successful write notifies the contact's observers even
// though no report is scheduled.
void UserProcessor::modifyNote(const std::string& app, const std::string& pin, const std::string& note,
                               RosterCallback callback)
{
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->modifyNote(app, pin, note, [weak, callback](int code, std::string message, const UserModel& user) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto told = [callback, code, message, user] {
            if (callback)
                callback(code, message, user);
        };
        if (code != 1 || !self->d->storage) {
            told();
            return;
        }
        // A note changes no label: the contacts' list is not reported.
        self->storeRosterEdit(
            user, false, [user](UserStorage& storage, bool&) { return storage.updateUserTeam(user); }, told);
    });
}

// Replaces the whole membership of one label with the received list. An empty list is valid: it
// clears the label and still records the version.
void UserProcessor::recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users)
{
    if (labelId.empty() || !d->storage)
        return;
    // Merged before the split below, which tests each contact against the storage before anything
    // is saved: an unknown contact listed twice would otherwise land in the fresh list twice.
    const std::vector<UserModel> roster = mergedByAppPin(users);
    // The label's members and its version change together: a roster half written
    // would keep a version whose contacts are not all stored. Kept in order while
    // another process holds the file; reported once written or refused, so the pages
    // show the label as it is stored.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, labelId, version, roster](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            // Known contacts get only their roster data updated, so the cards already stored for
            // them survive; the fresh ones have no row to update and are inserted.
            std::vector<UserModel> known;
            std::vector<UserModel> fresh;
            for (const UserModel& user : roster)
                (storage.hasUserModel(user.appPin) ? known : fresh).push_back(user);
            // The order matters. Clearing must come first, or it would empty the label just
            // filled, and the version comes last, so it is not reached when an earlier step fails.
            // Empty lists are skipped and do not count as failures.
            return storage.clearTeamUsers(labelId) && (fresh.empty() || storage.saveUserModels(fresh)) &&
                   (known.empty() || storage.updateUserTeams(known)) &&
                   storage.updateTeamVer(version, labelId, kLabelTeams);
        },
        [weak](StoreWriteResult result) {
            auto self = weak.lock();
            if (self && result.code != StoreWriteResult::GivenUp)
                self->scheduleContactsReport(true);
        });
    // The batch receives the merged list directly, without depending on the outcome passed to the
    // write's second callback.
    d->batch->addUsers(roster);
    d->batch->subscribeUsers(roster);
}

// Kind 1 changes only the label of a stored contact, kind 3 clears its label and note, and other
// kinds store both as received. A contact not yet stored is saved whole whatever the kind. The
// result is the kind when the write was accepted, and 0 otherwise.
int UserProcessor::recvRosterChanged(int kind, const UserModel& user)
{
    if (!d->storage)
        return 0;
    // Kept in order while another process holds the file; told once stored.
    auto record = std::make_shared<UserModel>(user);
    // The record is shared by both lambdas and copied afresh from the received user in every run,
    // so a second try does not start from a record the first one altered.
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    const bool written = d->storage->writeInOrder(
        [weak, kind, user, record](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *record = user;
            if (kind == 3)
                clearRosterData(*record);
            UserStorage& storage = *self->d->storage;
            if (auto stored = storage.fullUserModel(record->appPin)) {
                // The stored nickname replaces the received one, so the record handed on does not
                // carry a different name from the card.
                record->nickname = stored->nickname;
                // A label that is already the stored one needs no write and counts as success.
                if (kind == 1)
                    return record->teamID == stored->teamID || storage.updateUserTeamID(*record);
                return storage.updateUserTeam(*record);
            }
            return storage.saveUserModel(*record);
        },
        [weak, record](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            self->notifyUserChanged(record->app, record->pin);
            self->scheduleContactsReport(false);
        });
    return written ? kind : 0;
}

// --- Cards --------------------------------------------------------------------------------------

void UserProcessor::saveCard(UserModel user, std::function<void()> stored)
{
    // Without storage the continuation still runs, since queryUserBase relies on it to answer its
    // caller.
    if (!d->storage) {
        if (stored)
            stored();
        return;
    }
    // Stamped before the write is queued, so the card's age in queryUserBase counts from its
    // arrival and not from the end of a wait.
    user.lastTimestamp = TimeCorrector::currentTimestamp();
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->storage->writeInOrder(
        [weak, user](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            UserModel card = user;
            if (auto known = storage.fullUserModel(card.appPin)) {
                keepRosterData(card, *known);
                // The avatar's download time belongs to the stored file, not to the card.
                card.lastDownTime = known->lastDownTime;
                return storage.updateUserModel(card);
            }
            return storage.saveUserModel(card);
        },
        [weak, user, stored](bool) {
            // Runs whatever the outcome of the write, so a caller waiting on the continuation is
            // answered after a failure too.
            if (auto self = weak.lock())
                self->notifyUserChanged(user.app, user.pin);
            if (stored)
                stored();
        });
}

void UserProcessor::saveCards(const std::vector<UserModel>& users)
{
    if (!d->storage)
        return;
    // One timestamp serves the whole list and all tries, so waiting for the file does not make the
    // cards look newer.
    const u64 now = TimeCorrector::currentTimestamp();
    auto changed = std::make_shared<std::vector<UserModel>>();
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    // Kept in order while another process holds the file, each card compared afresh
    // at every try; the observers hear of the changed ones once they are written.
    d->storage->writeInOrder(
        [weak, cards = mergedByAppPin(users), now, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            UserStorage& storage = *self->d->storage;
            // Emptied at each try; otherwise a second run would add the same cards again and their
            // observers would be told twice.
            changed->clear();
            // The answer's stored cards read together: a first answer holds a card per chat.
            std::vector<std::string> appPins;
            appPins.reserve(cards.size());
            for (const UserModel& card : cards)
                appPins.push_back(card.appPin);
            std::map<std::string, UserModel> storedCards;
            // A failed read must stop here: with an empty map, every card would look new and go to
            // the inserts.
            if (!storage.fullUserModelsOf(appPins, storedCards))
                return false;
            std::vector<UserModel> inserts;
            std::vector<UserModel> updates;
            for (UserModel card : cards) {
                card.lastTimestamp = now;
                auto stored = storedCards.find(card.appPin);
                if (stored != storedCards.end()) {
                    keepRosterData(card, stored->second);
                    // Only a different nickname or avatar is worth telling observers about. A card
                    // whose intro alone changed is still updated, but silently. The copy into the
                    // changed list must precede the move into the updates.
                    if (card.nickname != stored->second.nickname || card.avatar != stored->second.avatar)
                        changed->push_back(card);
                    updates.push_back(std::move(card));
                } else {
                    changed->push_back(card);
                    inserts.push_back(std::move(card));
                }
            }
            if (!inserts.empty())
                storage.saveUserModels(inserts);
            if (!updates.empty())
                storage.updateUserBases(updates);
            return true;
        },
        [weak, changed](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            for (const UserModel& card : *changed)
                self->notifyUserChanged(card.app, card.pin);
        });
}

void UserProcessor::recvUserInfos(const std::vector<UserModel>& users)
{
    d->batch->removePullUsers(users);
    saveCards(users);
}

void UserProcessor::usersPulled(const std::vector<UserModel>& users)
{
    saveCards(users);
}

// Answers from the storage while the card is fresh, and otherwise asks the network first. The
// callback may receive null: when there is no storage, or when the contact is still not stored
// after the request.
void UserProcessor::queryUserBase(const std::string& app, const std::string& pin, bool force,
                                  UserBaseCallback callback)
{
    if (!d->storage) {
        if (callback)
            callback(nullptr);
        return;
    }
    // With no application given, the pin itself is used as the storage key. The result is returned
    // whatever its age, and force has no effect here.
    if (app.empty()) {
        if (callback)
            callback(d->storage->fullUserModel(pin));
        return;
    }
    const std::string key = contactKey(pin, app);
    auto stored = d->storage->fullUserModel(key);
    // The test for a missing card comes before the ones that read it. A card stamped 1,000,000 is
    // fresh at 4,600,000, an age of exactly 3,600,000, and stale one millisecond later.
    const bool stale = force || !stored || stored->nickname.empty() ||
                       TimeCorrector::currentTimestamp() - stored->lastTimestamp > kCardMaxAgeMs;
    if (!stale) {
        if (callback)
            callback(stored);
        return;
    }
    std::weak_ptr<UserProcessor> weak = weak_from_this();
    d->network->queryUserCard(app, pin, [weak, key, callback](int code, const UserModel& user) {
        auto self = weak.lock();
        if (!self)
            return;
        // Reads the storage again instead of passing on the network's model, so the caller gets
        // the card with its stored label and note. After a failed request it yields the older
        // card, if any. The processor is locked anew because saveCard may run this later.
        const auto answer = [weak, key, callback] {
            auto self = weak.lock();
            if (self && callback)
                callback(self->d->storage->fullUserModel(key));
        };
        if (code == 1)
            self->saveCard(user, answer);
        else
            answer();
    });
}

// Always queues the user for a pull, then answers at once from the storage. A contact that is not
// stored gets no callback from here, so callers cannot count on being called.
void UserProcessor::pullUserInfo(const std::string& app, const std::string& pin, UserInfoCallback callback)
{
    d->batch->addUser(app, pin);
    if (!callback || !d->storage)
        return;
    const std::string key = contactKey(pin, app);
    auto stored = d->storage->userModel(key);
    if (!stored)
        return;
    const int status = statusOf(key);
    d->images->downloadAvatar(*stored);
    const std::string icon = d->images->downloadAppIcon(app);
    callback(*stored, status, icon);
}

} // namespace user
