/*
 * Keeps the waiter module's state for the logged-in user and links the network's pushes to the
 * processors, observers and delegate. A change of user opens the database and settles the vendor
 * id; a waiter-info answer then sets the vendor again if it differs, fetches the business-tag
 * white list and starts a timer for the slower pulls. Pushes arrive through the listener methods,
 * which mostly pass them straight to one processor or observer. The work belongs on the one serial
 * queue, so members without a lock must be touched there; the tag cache and white-list flags have
 * mutexes because they are also read elsewhere. Timers and fetches hold the object weakly.
 */
#include "WaiterModulePrivate.h"
#include "vorq_base/Types.h"

#include "BizTagHttp.h"
#include "CustomerStarredProcessor.h"
#include "MainThreadCall.h"
#include "MaterialSpaceHttp.h"
#include "NewFeaturesProcessor.h"
#include "OCProcessor.h"
#include "QRProcessor.h"
#include "TipOffHttp.h"
#include "TodoTaskProcessor.h"
#include "WaiterNetwork.h"
#include "WaiterProcessor.h"
#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

namespace waiter {

namespace {

// Of the black-list sub-types, these two make recvBlackList change stored data.
const int kBlackListAdded = 1;
const int kBlackListDeleted = 3;

// Decides whether delayPullData also refreshes the third kind of QR data, which is skipped for
// other mall types.
bool hasQuickCards(int mallType)
{
    return mallType == 22 || mallType == 33 || mallType == 44;
}

} // namespace

WaiterModulePrivate::WaiterModulePrivate(std::shared_ptr<TCPClient> tcpClient,
                                         std::shared_ptr<CloudStorageService> cloudStorage,
                                         IWaiterDelegate* delegate, WaiterModuleSettings moduleSettings,
                                         const WaiterComponentFactory& components)
    : settings(moduleSettings)
    , queue(std::make_shared<SerialQueue>("waiter"))
    , delegate(delegate)
{
    // In this body the plain name delegate means the raw parameter, which hides the member; the
    // member link is reached through this->.
    WaiterComponentArgs args;
    args.ocUrls = settings.ocUrls;
    args.queue = queue;
    args.tcpClient = std::move(tcpClient);
    args.cloudStorage = std::move(cloudStorage);
    // The member's link, which the module's quit lets go of for every component.
    args.delegate = this->delegate;
    // A raw pointer, because weak_from_this() yields nothing until a shared_ptr owns the object,
    // which is after the constructor. The destructor therefore has to stop the queue before this
    // object goes.
    args.listener = this;
    // The factory must hold a callable, as an empty std::function throws here. It may leave
    // members null, which is why later uses test each pointer.
    WaiterComponents made = components(args);
    storage = std::move(made.storage);
    network = std::move(made.network);
    waiterProcessor = std::move(made.waiterProcessor);
    qrProcessor = std::move(made.qrProcessor);
    tipOffHttp = std::move(made.tipOffHttp);
    bizTagHttp = std::move(made.bizTagHttp);
    ocProcessor = std::move(made.ocProcessor);
    materialSpaceHttp = std::move(made.materialSpaceHttp);
    newFeaturesProcessor = std::move(made.newFeaturesProcessor);
    todoTaskProcessor = std::move(made.todoTaskProcessor);
    customerStarredProcessor = std::move(made.customerStarredProcessor);
}

WaiterModulePrivate::~WaiterModulePrivate()
{
    // A job still running may be a push calling this listener: it finishes first, and
    // nothing queued runs once the members go.
    if (queue)
        queue->quitQueue();
    // The network goes after the processors that were given it, then storage, then the queue. Each
    // reset drops only this object's reference, so a part still shared by another one lives until
    // that one lets go.
    ocProcessor.reset();
    bizTagHttp.reset();
    tipOffHttp.reset();
    qrProcessor.reset();
    waiterProcessor.reset();
    network.reset();
    storage.reset();
    queue.reset();
}

// --- Login, user change and clean-up ---------------------------------------------------------------

void WaiterModulePrivate::didPullWaiterInfo(const WaiterInfo& info)
{
    // Stored before the timer starts and read again when it fires, so delayPullData sees the
    // latest value. The mall type, by contrast, is captured by the timer.
    realType.store(info.realType);
    if (info.venderId != venderId) {
        venderId = info.venderId;
        if (qrProcessor)
            qrProcessor->changeUser(venderId);
        if (todoTaskProcessor)
            todoTaskProcessor->updateCurrentUser(venderId);
        // This has to come before the fetch below: it clears the vendor id the fetch records, and
        // clearing it afterwards would make the fetch's own answer look stale.
        resetBizTagWhiteList();
    }
    // Called for an unchanged vendor too. After a successful fetch it returns early; after a
    // failed one, which cleared the recorded id, it tries again.
    fetchBizTagWhiteListIfNeeded(info.venderId, nullptr);

    // Only the timer of the last answer starts the pull.
    queue->stopTimer(delayPullTimerId);
    std::weak_ptr<WaiterModulePrivate> weak = weak_from_this();
    const int mallType = info.mallType;
    delayPullTimerId = queue->startTimer(settings.delayPullMs, [weak, mallType](u64 timerId) {
        if (auto self = weak.lock())
            self->delayPullData(mallType, timerId);
    });
}

void WaiterModulePrivate::delayPullData(int mallType, u64 timerId)
{
    // A timer's callback may already be on its way when the timer is stopped. If timer 7 was
    // replaced by timer 8, a late call with 7 does not match and returns, so the pull runs once.
    if (timerId != delayPullTimerId)
        return;
    delayPullTimerId = 0;
    if (waiterProcessor)
        waiterProcessor->delayPullData();
    if (qrProcessor) {
        qrProcessor->refreshQR(2, nullptr);
        qrProcessor->refreshQR(1, nullptr);
        if (hasQuickCards(mallType))
            qrProcessor->refreshQR(3, nullptr);
    }
    if (network)
        network->transferIsOverShop(realType.load() == 1);
    // Without a vendor id there is nothing to ask new features for; the other pulls here do not
    // depend on it.
    if (!venderId.empty() && newFeaturesProcessor)
        newFeaturesProcessor->pullNewFeatures(venderId);
    if (todoTaskProcessor)
        todoTaskProcessor->queryPendingTodoCount();
}

// Moves the module to another user's folder and database. A database that fails to open is logged
// and the remaining steps still run. The test of loginTime before the file clean-up keeps the
// unsigned subtraction of a day from wrapping to a huge time, which would match every file.
void WaiterModulePrivate::didChangeUser(const std::string&, const std::string& pin, const std::string& userPath,
                                        u64 loginTime, const std::function<void(int)>& databaseErrorCallback)
{
    LOG_INFO("waiter change user " << LogMask::text(userPath, 260));
    if (customerStarredProcessor)
        customerStarredProcessor->changeUser();
    if (storage && !storage->openDatabaseWithPath(userPath, pin, databaseErrorCallback))
        LOG_ERROR("open waiter database failed, " << LogMask::text(userPath, 260));
    if (waiterProcessor) {
        const std::string held = waiterProcessor->didChangeUser(userPath);
        if (held != venderId) {
            venderId = held;
            resetBizTagWhiteList();
        }
    }
    if (qrProcessor) {
        qrProcessor->createQRPath(userPath);
        qrProcessor->changeUser(venderId);
    }
    if (newFeaturesProcessor)
        newFeaturesProcessor->prepareCache(userPath, loginTime);
    if (todoTaskProcessor)
        todoTaskProcessor->updateCurrentUser(venderId);
    // Cache files made more than a day before the login go.
    if (loginTime > kDayMs && waiterProcessor)
        FileUtils::removeFiles(waiterProcessor->waiterCachePath(), loginTime - kDayMs);
}

void WaiterModulePrivate::cleanCache(u64 beforeTime)
{
    if (storage) {
        storage->deleteSessions(beforeTime);
        // Takes no time limit, so it runs the same way whatever beforeTime is.
        storage->deleteUnmarkedCustomers();
        storage->deleteProducts(beforeTime);
    }
    if (waiterProcessor)
        FileUtils::removeFiles(waiterProcessor->waiterCachePath(), beforeTime);
}

// --- Business-tag white list ----------------------------------------------------------------------

void WaiterModulePrivate::fetchBizTagWhiteListIfNeeded(const std::string& vender, WhiteListAnswer callback)
{
    // Wraps the callback so that each path, refusals included, posts its answer to the main queue;
    // a null callback makes it do nothing.
    const WhiteListAnswer answer = [callback](int code, const std::string& message, bool inList) {
        if (callback)
            MainQueue::asyncDispatch([callback, code, message, inList] { callback(code, message, inList); });
    };
    if (vender.empty() || !bizTagHttp) {
        LOG_INFO("biz-tag white list fetch refused, venderId=" << LogMask::text(vender));
        answer(-1, vender.empty() ? "no vender id" : "biz-tag requests unavailable", false);
        return;
    }
    // The recorded id matches while this vendor's fetch is running and after it succeeded, so one
    // request serves both cases. A failure clears the id.
    if (vender == bizTagWhiteListVenderId) {
        bool fetched = false;
        bool inList = false;
        {
            std::lock_guard<std::mutex> lock(bizTagWhiteListMutex);
            fetched = bizTagWhiteListFetched;
            inList = venderInBizTagWhiteList;
        }
        // A finished fetch answers what it found; one still running answers this
        // caller too once it ends.
        LOG_INFO("skip biz-tag white list fetch, " << (fetched ? "already fetched" : "fetch running")
                                                   << ", venderId=" << LogMask::text(vender));
        if (fetched)
            answer(1, std::string(), inList);
        else if (bizTagWhiteListWaiters)
            bizTagWhiteListWaiters->push_back(answer);
        else
            answer(-1, "biz-tag white list unknown", false);
        return;
    }
    // Recorded before the request goes out, so a second call for the same vendor joins this fetch
    // instead of starting another.
    bizTagWhiteListVenderId = vender;
    // The list is shared by the member, where later callers add themselves, and by the completion
    // below. When another vendor's fetch replaces the member, the earlier fetch still holds its
    // own callers and answers them.
    auto waiters = std::make_shared<std::vector<WhiteListAnswer>>(1, answer);
    bizTagWhiteListWaiters = waiters;
    std::weak_ptr<WaiterModulePrivate> weak = weak_from_this();
    bizTagHttp->fetchBizTagWhiteList(vender, [weak, vender, waiters](int code, const std::string& message,
                                                                    bool inList) {
        const auto answerAll = [waiters](int code, const std::string& message, bool inList) {
            for (const WhiteListAnswer& waiter : *waiters)
                waiter(code, message, inList);
            waiters->clear();
        };
        if (auto self = weak.lock()) {
            // Clears the member only if it is still this fetch's list. If vendor B was requested
            // while A was running, the member holds B's list; A's answer leaves it alone, finds B
            // recorded, and gives A's callers -1.
            if (self->bizTagWhiteListWaiters == waiters)
                self->bizTagWhiteListWaiters.reset();
            if (self->bizTagWhiteListVenderId != vender) {
                LOG_WARN("drop stale biz-tag white list result, venderId=" << LogMask::text(vender)
                                                                           << ", code=" << code);
                answerAll(-1, message, false);
                return;
            }
            // The value is copied out under the lock and announced after it is released, because
            // an observer asking isVenderInBizTagWhiteList() from within the call would otherwise
            // block on the same mutex.
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(self->bizTagWhiteListMutex);
                self->bizTagWhiteListFetched = code == 1;
                self->venderInBizTagWhiteList = code == 1 && inList;
                known = self->bizTagWhiteListFetched && self->venderInBizTagWhiteList;
            }
            self->notifyBizTagWhiteList(known);
            if (code != 1) {
                // The next call fetches again.
                self->bizTagWhiteListVenderId.clear();
                LOG_WARN("biz-tag white list fetch failed, venderId=" << LogMask::text(vender) << ", code=" << code
                                                                      << ", msg=" << LogMask::text(message));
            }
        }
        // Outside the test of self, so waiting callers are answered even when the module is
        // already gone. When it is alive, the flags are updated first.
        answerAll(code, message, inList);
    });
}

// Forgets the vendor's result. Clearing the recorded id also makes a fetch still running count as
// stale: it compares its vendor with an empty id and answers its callers with -1.
void WaiterModulePrivate::resetBizTagWhiteList()
{
    bool wasSet = false;
    {
        std::lock_guard<std::mutex> lock(bizTagWhiteListMutex);
        // Observers hear false only if there was a result to take back; after a failed fetch or a
        // repeated reset both flags are already false and nothing is sent.
        wasSet = bizTagWhiteListFetched || venderInBizTagWhiteList;
        bizTagWhiteListFetched = false;
        venderInBizTagWhiteList = false;
    }
    bizTagWhiteListVenderId.clear();
    if (wasSet)
        notifyBizTagWhiteList(false);
}

void WaiterModulePrivate::notifyBizTagWhiteList(bool inList)
{
    deliver(bizTagWhiteListHandler, inList);
    deliver(bizTagWhiteListObserver, inList);
}

namespace {

// Keeps equal session ids of different vendors apart: vendor "10" with sid "s1" gives "10|s1".
std::string tagCacheKey(const std::string& venderId, const std::string& sid)
{
    return venderId + "|" + sid;
}

// Uses find because operator[] would insert the missing key and cannot be used on a const map. An
// unknown tag id gives an empty string.
std::string valueOf(const std::map<std::string, std::string>& values, const std::string& key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

} // namespace

// Returning false means nothing is cached for the session and leaves tags untouched. True with an
// empty list means the session is known to have no tags.
bool WaiterModulePrivate::cachedCustomerTags(const std::string& venderId, const std::string& sid,
                                             std::vector<CustomerBizTagItem>& tags) const
{
    std::lock_guard<std::mutex> lock(customerTagMutex);
    const auto found = customerTagCache.find(tagCacheKey(venderId, sid));
    if (found == customerTagCache.end())
        return false;
    tags = found->second.tags;
    return true;
}

void WaiterModulePrivate::saveListedCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                                 const std::vector<CustomerBizTagItem>& tags)
{
    std::map<std::string, std::vector<CustomerBizTagItem>> bySid;
    for (const CustomerBizTagItem& tag : tags)
        if (!tag.sid.empty())
            bySid[tag.sid].push_back(tag);
    // Indexing creates an empty entry for a requested session that got no tags. With sids a and b
    // and two tags for a, the map holds a with two and b with none, so b is cached as known to be
    // empty.
    for (const std::string& sid : sids)
        if (!sid.empty())
            bySid[sid];
    {
        std::lock_guard<std::mutex> lock(customerTagMutex);
        // The entries are references into the local map, so a session marked here has its listed
        // tags replaced by the kept ones. The processor is called from that map after the lock is
        // released.
        for (auto& [sid, listed] : bySid) {
            CustomerTags& kept = customerTagCache[tagCacheKey(venderId, sid)];
            if (kept.markedHere)
                listed = kept.tags; // the subscribers hear what stays
            else
                kept.tags = listed;
        }
    }
    if (waiterProcessor)
        for (const auto& [sid, kept] : bySid)
            waiterProcessor->processCustomerTags(venderId, sid, kept);
}

void WaiterModulePrivate::saveCustomerTags(const std::string& venderId, const std::string& sid,
                                           const std::vector<CustomerBizTagItem>& tags)
{
    {
        std::lock_guard<std::mutex> lock(customerTagMutex);
        // Replaces the entry whole and sets markedHere, so a later list answer cannot overwrite
        // these tags, even when they are empty.
        customerTagCache[tagCacheKey(venderId, sid)] = CustomerTags{tags, true};
    }
    if (waiterProcessor)
        waiterProcessor->processCustomerTags(venderId, sid, tags);
}

std::string WaiterModulePrivate::bizTagName(const std::string& tagId) const
{
    return valueOf(bizTagNames, tagId);
}

std::string WaiterModulePrivate::bizTagLevel(const std::string& tagId) const
{
    return valueOf(bizTagLevels, tagId);
}

bool WaiterModulePrivate::isVenderInBizTagWhiteList() const
{
    std::lock_guard<std::mutex> lock(bizTagWhiteListMutex);
    return bizTagWhiteListFetched && venderInBizTagWhiteList;
}

void WaiterModulePrivate::recvOrderStatusNotice(const std::string& json)
{
    Json::Value value;
    OrderStatusLists lists;
    // Parsing comes first, so the serializer sees only valid JSON; if either step fails, the whole
    // notice is dropped and stored counts stay as they are.
    if (!JSONUtils::parseJSON(json, value) || !WaiterSerializer::orderStatusCount(value, lists))
        return;
    if (waiterProcessor)
        waiterProcessor->saveCustomerOrderStatus(lists);
}

// --- Network listener -------------------------------------------------------------------------------

void WaiterModulePrivate::recvVenderInfo(const VenderModel& vender)
{
    if (waiterProcessor)
        waiterProcessor->recvStoreVenderInfo(vender);
}

void WaiterModulePrivate::recvSetStarredFlag(const CustomerModel& customer)
{
    if (waiterProcessor)
        waiterProcessor->recvSetStarredFlag(customer);
}

void WaiterModulePrivate::recvCustomers(const std::vector<CustomerModel>& customers)
{
    if (waiterProcessor)
        waiterProcessor->recvCustomers(customers);
}

void WaiterModulePrivate::recvSettingsResult(const std::string& settingCode, const std::string& settingsText)
{
    if (waiterProcessor)
        waiterProcessor->recvSettingsResult(settingCode, settingsText);
}

void WaiterModulePrivate::recvBlackList(int subType, const CustomerModel& customer)
{
    // Failed additions and deletions change nothing stored.
    if ((subType == kBlackListAdded || subType == kBlackListDeleted) && waiterProcessor)
        waiterProcessor->updateBlackListCustomer(customer);
    // Told of every sub-type: a 2, for example, leaves storage alone but still reaches the
    // observer with the customer's pin.
    deliver(blackListObserver, subType, customer.pin);
}

void WaiterModulePrivate::recvIsOverShop(int overShop)
{
    // A value of 1 needs a second request to learn the type. Any other value is passed on at once
    // as type 1, with no request.
    if (overShop == 1) {
        if (network)
            network->transferOverShopType();
        return;
    }
    recvOverShopType(1);
}

void WaiterModulePrivate::recvOverShopType(int overShopType)
{
    if (waiterProcessor)
        waiterProcessor->recvOverShopType(overShopType);
}

void WaiterModulePrivate::recvCallResult(int statusCode, const std::string& statusName, const std::string& messageId)
{
    deliver(dialResultObserver, statusCode, statusName, messageId);
}

void WaiterModulePrivate::recvSmsResult(int statusCode, const std::string& statusName)
{
    deliver(smsResultObserver, statusCode, statusName);
}

void WaiterModulePrivate::recvRobotActivation(const std::string& json)
{
    if (waiterProcessor)
        waiterProcessor->processRobotActivation(1, json);
}

void WaiterModulePrivate::recvTodoReminder(int type, const std::string& title, const std::string& content)
{
    if (todoTaskProcessor)
        todoTaskProcessor->recvTodoReminder(type, title, content);
}

void WaiterModulePrivate::recvAgentCreateTodo(const TodoTaskModel& task)
{
    if (todoTaskProcessor)
        todoTaskProcessor->receiveAgentCreateTodo(task);
}

void WaiterModulePrivate::recvIncoming(const std::string& bizData)
{
    deliver(incomingObserver, bizData);
}

// Limits how often the event is delivered. With an interval of 1000 and a delivery at tick 5000,
// an event at 5400 starts a timer that delivers at about 6400, and events until then are absorbed
// by it. An event at 6001 with no timer pending is delivered at once, since 1001 is over the
// interval.
void WaiterModulePrivate::notifyEncourageEvent()
{
    if (encourageTimerId != 0)
        return; // a deferred delivery is pending
    // The monotonic clock: a correction of the server time never opens or shuts the gap.
    const u64 now = TimeCorrector::tickCount();
    if (lastEncourageTick != 0 && now - lastEncourageTick <= settings.encourageIntervalMs) {
        std::weak_ptr<WaiterModulePrivate> weak = weak_from_this();
        encourageTimerId = queue->startTimer(settings.encourageIntervalMs, [weak](u64) {
            if (auto self = weak.lock())
                self->notifyEncourage();
        });
        return;
    }
    notifyEncourage();
}

void WaiterModulePrivate::notifyEncourage()
{
    // Cleared first, or later events would keep taking the timer for pending and be dropped. The
    // tick is that of the delivery, not of the event, so the next gap is counted from what the
    // receivers saw.
    encourageTimerId = 0;
    lastEncourageTick = TimeCorrector::tickCount();
    if (delegate)
        delegate->encourageReceived();
    deliver(encourageObserver, 1);
}

void WaiterModulePrivate::recvWaiterNoticeBanner(const std::string& json)
{
    if (waiterProcessor)
        waiterProcessor->recvUnableReception(json);
}

void WaiterModulePrivate::performanceReport(const std::string& first, const std::string& second)
{
    // The link is empty once the module's quit has let go of it, so a report arriving later is
    // dropped.
    if (delegate)
        delegate->reportError(first, second);
}

} // namespace waiter
