/*
 * Gathers users whose card or presence may be out of date, drops those the store still holds
 * fresh, and sends the rest in batches. The adding methods fill a pending list and start a send
 * loop, which takes a batch, marks its kind as in flight and hands it to the network. The answer
 * removes what was sent, tells the listener and starts the loop again, so the list drains by
 * itself. Cards and presences take twin paths with their own lists and flags, and share the
 * generation count that lets clear disown answers still on their way.
 */
#include "UserBatchProcessor.h"

#include "IUserBatchListener.h"
#include "UserNetwork.h"
#include "UserStorage.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/UserModel.h"

#include <list>
#include <string_view>
#include <unordered_map>

namespace user {

// A user waiting for its card or presence: only what the request needs.
struct PendingUser
{
    std::string appPin;
    std::string app;
    std::string pin;
    u64 ver = 0;
};

// Users in the order they were added, each appPin once.
class PendingList
{
public:
    // A repeated appPin is dropped whole, its ver included: added with ver 0 and again with ver 7,
    // the user stays pending with 0. An empty pin is refused, and so is an entry whose key comes
    // out empty.
    void add(const std::string& app, const std::string& pin, const std::string& appPin, u64 ver = 0)
    {
        if (pin.empty())
            return;
        PendingUser entry{appPin.empty() ? TextUtils::mergeString(pin, app, ":") : appPin, app, pin, ver};
        if (entry.appPin.empty() || m_index.count(entry.appPin))
            return;
        m_items.push_back(std::move(entry));
        // The key views the entry's own appPin: list entries never move.
        m_index.emplace(m_items.back().appPin, std::prev(m_items.end()));
    }

    void remove(const std::string& appPin)
    {
        auto found = m_index.find(appPin);
        if (found == m_index.end())
            return;
        auto entry = found->second;
        // The index entry goes first: its key views the string inside the list entry, which the
        // next line frees.
        m_index.erase(found);
        m_items.erase(entry);
    }

    void clear()
    {
        m_index.clear();
        m_items.clear();
    }

    bool empty() const { return m_items.empty(); }

    // Visits the entries from the oldest: fresh ones leave, the others are copied
    // into the batch (and stay) until it holds max.
    template <class Fresh> std::vector<PendingUser> batch(size_t max, const Fresh& fresh)
    {
        // Fresh entries do not count towards max, and nothing is examined once the batch is full:
        // with 25 stale users and max 10, the first 10 are copied and the other 15 wait unread.
        // The originals stay, so a user added again while its request is out is still found as a
        // duplicate.
        std::vector<PendingUser> batch;
        for (auto it = m_items.begin(); it != m_items.end() && batch.size() < max;) {
            if (fresh(*it)) {
                m_index.erase(it->appPin);
                it = m_items.erase(it);
            } else {
                batch.push_back(*it);
                ++it;
            }
        }
        return batch;
    }

private:
    std::list<PendingUser> m_items;
    std::unordered_map<std::string_view, std::list<PendingUser>::iterator> m_index;
};

namespace {

const size_t kCardBatch = 10;
const size_t kStatusBatch = 50;
const u64 kCustomerCardFreshMs = 72000000;
const u64 kCardFreshMs = 14400000;
const u64 kStatusFreshMs = 1800000;
const u64 kStatusCleanUpAgeMs = 7200000;

UserModel cardRequest(const PendingUser& pending)
{
    UserModel user;
    user.appPin = pending.appPin;
    user.app = pending.app;
    user.pin = pending.pin;
    user.ver = pending.ver;
    return user;
}

UserStatus statusRequest(const PendingUser& pending)
{
    UserStatus status;
    status.appPin = pending.appPin;
    status.app = pending.app;
    status.pin = pending.pin;
    return status;
}

bool isMember(const OrgModel& org)
{
    return org.orgKind == 10 && !org.orgPin.empty();
}

} // namespace

struct UserBatchProcessor::Private
{
    std::shared_ptr<UserNetwork> network;
    std::shared_ptr<UserStorage> storage;
    std::weak_ptr<IUserBatchListener> listener;
    PendingList pendingPulls;
    PendingList pendingStatuses;
    // Up from the hand-over of a batch until its answer has been handled; clear lowers it early.
    bool pulling = false;
    bool subscribing = false;
    // Set while a send loop runs: an answer that comes at once lets the loop go on.
    bool pullLoop = false;
    bool subscribeLoop = false;
    // Raised by clear: answers of batches sent before it are dropped.
    unsigned generation = 0;
};

UserBatchProcessor::UserBatchProcessor(std::shared_ptr<UserNetwork> network, std::shared_ptr<UserStorage> storage)
    : d(new Private)
{
    d->network = std::move(network);
    d->storage = std::move(storage);
}

UserBatchProcessor::~UserBatchProcessor() = default;

void UserBatchProcessor::setListener(std::weak_ptr<IUserBatchListener> listener)
{
    d->listener = std::move(listener);
}

void UserBatchProcessor::clear()
{
    d->pendingPulls.clear();
    d->pendingStatuses.clear();
    // The flags drop although an answer may still be due, so new requests can go out at once; the
    // raised generation keeps the late answer from touching the newer batch. The loop flags stay,
    // because a listener can call clear while a loop is still on the stack.
    d->pulling = false;
    d->subscribing = false;
    ++d->generation;
    if (!d->storage)
        return;
    // Kept in order while another process holds the file.
    std::weak_ptr<UserStorage> storage = d->storage;
    // The cut-off is fixed now, not when the write gets its turn: at 10000000 it is 2800000
    // however long the job waits. The job holds the storage weakly and returns false when it is
    // gone.
    d->storage->writeInOrder([storage, before = TimeCorrector::currentTimestamp() - kStatusCleanUpAgeMs](Database&) {
        auto store = storage.lock();
        return store && store->deleteExpiredStatus(before);
    });
}

void UserBatchProcessor::addUser(const std::string& app, const std::string& pin)
{
    d->pendingPulls.add(app, pin, std::string());
    pullUserInfos();
    UserModel user;
    user.app = app;
    user.pin = pin;
    subscribeUsers({user});
}

void UserBatchProcessor::addUsers(const std::vector<UserModel>& users)
{
    if (users.empty())
        return;
    for (const UserModel& user : users)
        d->pendingPulls.add(user.app, user.pin, user.appPin, user.ver);
    pullUserInfos();
}

void UserBatchProcessor::addOrgUsers(const std::vector<OrgModel>& orgs)
{
    if (orgs.empty())
        return;
    for (const OrgModel& org : orgs) {
        if (isMember(org))
            d->pendingPulls.add(kOrgMemberApp, org.orgPin, std::string());
    }
    pullUserInfos();
}

void UserBatchProcessor::subscribeUsers(const std::vector<UserModel>& users)
{
    if (users.empty())
        return;
    for (const UserModel& user : users) {
        if (!TextUtils::isCusomerAppID(user.app))
            d->pendingStatuses.add(user.app, user.pin, user.appPin);
    }
    subscribeStatus();
}

void UserBatchProcessor::subscribeOrgStatus(const std::vector<OrgModel>& orgs)
{
    if (orgs.empty())
        return;
    for (const OrgModel& org : orgs) {
        if (isMember(org))
            d->pendingStatuses.add(kOrgMemberApp, org.orgPin, std::string());
    }
    subscribeStatus();
}

void UserBatchProcessor::scanStore(const std::function<void()>& scan)
{
    // One read transaction for the whole scan: a lookup each would lock the file each time.
    bool scanned = false;
    // The result of transact is not consulted; scanned alone tells whether the scan ran. A scan
    // that ran is not repeated even if the transaction fails afterwards, and one that did not run
    // is done below with separate lookups.
    if (d->storage)
        d->storage->transact([&] {
            scan();
            scanned = true;
            return true;
        });
    if (!scanned)
        scan();
}

std::vector<UserModel> UserBatchProcessor::nextCardBatch()
{
    // Nobody waiting needs no look at the store.
    if (d->pendingPulls.empty())
        return {};
    const u64 now = TimeCorrector::currentTimestamp();
    std::vector<PendingUser> stale;
    scanStore([&] {
        stale = d->pendingPulls.batch(kCardBatch, [this, now](const PendingUser& entry) {
            // A time of 0, also used when there is no storage, means stale.
            const u64 stored = d->storage ? d->storage->namedCardTime(entry.appPin) : 0;
            const u64 freshFor = TextUtils::isCusomerAppID(entry.app) ? kCustomerCardFreshMs : kCardFreshMs;
            // A card stored five hours ago has an age of 18000000: fresh for a customer
            // application (below 72000000), stale for another (not below 14400000). A stored time
            // ahead of now wraps the unsigned difference to a huge number, so such a card is asked
            // for again.
            return stored != 0 && now - stored < freshFor;
        });
    });
    std::vector<UserModel> batch;
    for (const PendingUser& pending : stale)
        batch.push_back(cardRequest(pending));
    return batch;
}

std::vector<UserStatus> UserBatchProcessor::nextStatusBatch()
{
    // A customer, never subscribed, leaves nobody waiting: no look at the store.
    if (d->pendingStatuses.empty())
        return {};
    const u64 now = TimeCorrector::currentTimestamp();
    std::vector<PendingUser> stale;
    scanStore([&] {
        stale = d->pendingStatuses.batch(kStatusBatch, [this, now](const PendingUser& entry) {
            const u64 stored = d->storage ? d->storage->statusTime(entry.appPin) : 0;
            return stored != 0 && now - stored < kStatusFreshMs;
        });
    });
    std::vector<UserStatus> batch;
    for (const PendingUser& pending : stale)
        batch.push_back(statusRequest(pending));
    return batch;
}

void UserBatchProcessor::pullUserInfos()
{
    if (d->pulling || d->pullLoop || !d->network)
        return;
    // An answer given inside the network call reaches cardsAnswered, whose own call to this method
    // returns at once on pullLoop; since it lowered pulling, this loop takes the next batch. With
    // 25 stale users answered that way the batches are 10, 10 and 5, and an empty fourth ends the
    // loop.
    d->pullLoop = true;
    while (!d->pulling) {
        std::vector<UserModel> batch = nextCardBatch();
        if (batch.empty())
            break;
        // Must be up before the network call: set afterwards, it would overwrite the false left by
        // an answer that came at once, and no further batch would go out.
        d->pulling = true;
        LOG_INFO("UserBatchProcessor::pullUserInfos enter");
        std::weak_ptr<UserBatchProcessor> weak = weak_from_this();
        const unsigned generation = d->generation;
        d->network->pullUserInfos(batch, [weak, generation, batch](int, const std::vector<UserModel>& cards) {
            if (auto self = weak.lock())
                self->cardsAnswered(generation, batch, cards);
        });
        LOG_INFO("UserBatchProcessor::pullUserInfos leave");
    }
    d->pullLoop = false;
}

void UserBatchProcessor::cardsAnswered(unsigned generation, const std::vector<UserModel>& sent,
                                       const std::vector<UserModel>& cards)
{
    if (generation != d->generation)
        return;
    // What was sent leaves the list whatever the result code or the cards returned. Otherwise a
    // failure answered at once would put the same users into the next batch without end.
    removePullUsers(sent);
    if (auto listener = d->listener.lock())
        listener->usersPulled(cards);
    // Lowered after the listener has run, so users it adds join the list and go out with the call
    // below instead of starting a second batch.
    d->pulling = false;
    pullUserInfos();
}

void UserBatchProcessor::subscribeStatus()
{
    if (d->subscribing || d->subscribeLoop || !d->network)
        return;
    d->subscribeLoop = true;
    while (!d->subscribing) {
        std::vector<UserStatus> batch = nextStatusBatch();
        if (batch.empty())
            break;
        d->subscribing = true;
        LOG_INFO("UserBatchProcessor::subscribeStatus enter");
        std::weak_ptr<UserBatchProcessor> weak = weak_from_this();
        const unsigned generation = d->generation;
        d->network->subscribeStatus(batch, [weak, generation, batch](int, const std::vector<UserStatus>& statuses) {
            if (auto self = weak.lock())
                self->statusesAnswered(generation, batch, statuses);
        });
        LOG_INFO("UserBatchProcessor::subscribeStatus leave");
    }
    d->subscribeLoop = false;
}

void UserBatchProcessor::statusesAnswered(unsigned generation, const std::vector<UserStatus>& sent,
                                          const std::vector<UserStatus>& statuses)
{
    if (generation != d->generation)
        return;
    removeStatusPins(sent);
    // Copied because the answer is const; its presences all get one common time, whatever
    // lastTimestamp they came with.
    std::vector<UserStatus> ready = statuses;
    const u64 now = TimeCorrector::currentTimestamp();
    for (UserStatus& status : ready)
        status.lastTimestamp = now;
    if (auto listener = d->listener.lock())
        listener->statusesReady(ready);
    d->subscribing = false;
    subscribeStatus();
}

void UserBatchProcessor::removePullUser(const UserModel& user)
{
    // Matched by appPin alone: a user whose appPin is empty removes nothing, even if pin and app
    // are filled. A batch already sent is not recalled.
    d->pendingPulls.remove(user.appPin);
}

void UserBatchProcessor::removePullUsers(const std::vector<UserModel>& users)
{
    for (const UserModel& user : users)
        d->pendingPulls.remove(user.appPin);
}

void UserBatchProcessor::removeStatusPins(const std::vector<UserStatus>& statuses)
{
    for (const UserStatus& status : statuses)
        d->pendingStatuses.remove(status.appPin);
}

} // namespace user
