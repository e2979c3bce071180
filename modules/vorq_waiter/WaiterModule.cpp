/*
 * Puts a thread-crossing front on a shared private part: calls made on outside threads become
 * tasks on one queue, where the private part and its components do the work. An operation goes
 * through run, or through runWith when it needs a particular component, and dispatch does the
 * posting. Two getters skip the queue and read the private part directly. The quitting flag gates
 * new work: once didQuit sets it, dispatch drops what it is given, while tasks already queued
 * still run. Observers are plain slots in the private part, written on the queue.
 */
#include "WaiterModule.h"

#include "inner/BizTagHttp.h"
#include "inner/NewFeaturesProcessor.h"
#include "inner/QRProcessor.h"
#include "inner/TodoTaskProcessor.h"
#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"
#include "inner/WaiterProcessor.h"
#include "inner/WaiterStorage.h"
#include "vorq_base/SerialQueue.h"

namespace waiter {

// An empty component factory is replaced by makeWaiterComponents, so a caller passes its own only
// to substitute the parts. Posting relies on weak_from_this, which is empty until a shared_ptr
// owns the module, so no operation can be started from this constructor.
WaiterModule::WaiterModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                           IWaiterDelegate* delegate, WaiterModuleSettings settings,
                           WaiterComponentFactory components)
    : d(std::make_shared<WaiterModulePrivate>(std::move(tcpClient), std::move(cloudStorage), delegate, settings,
                                              components ? components : WaiterComponentFactory(makeWaiterComponents)))
{
}

WaiterModule::~WaiterModule() = default;

void WaiterModule::dispatch(std::function<void()> task)
{
    // The flag is tested when the task is posted, not when it runs. After quitting, the network's
    // batch is left alone as well.
    if (!d || !d->queue || !task || d->quitting.load())
        return;
    // A push or an answer that comes after this call is read after the task: a turn of
    // the network posted before it takes in nothing more.
    if (d->network)
        d->network->closeBatch();
    // Only a weak reference travels with the task, so queued work does not by itself prolong the
    // module's life.
    d->queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void WaiterModule::run(std::function<void(WaiterModulePrivate&)> work)
{
    if (!work)
        return;
    // dispatch holds this module alive while the work runs.
    dispatch([this, work = std::move(work)] {
        if (d)
            work(*d);
    });
}

// --- Lifecycle ------------------------------------------------------------------------------------

void WaiterModule::authSucceed()
{
    run([](WaiterModulePrivate& p) {
        if (!p.waiterProcessor)
            return;
        // The answer may arrive after the private part is gone, when the reference p would dangle.
        // The weak pointer turns a late answer into nothing, and a successful lock keeps the
        // object alive until didPullWaiterInfo returns.
        std::weak_ptr<WaiterModulePrivate> weak = p.weak_from_this();
        p.waiterProcessor->pullWaiterInfo([weak](const WaiterInfo& info) {
            if (auto self = weak.lock())
                self->didPullWaiterInfo(info);
        });
    });
}

void WaiterModule::didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime,
                                 const std::string& userPath, std::function<void(int)> databaseErrorCallback)
{
    // dispatch makes the same test, but the broadcast registration below runs on the caller's
    // thread and would otherwise still happen after quitting.
    if (!d || d->quitting.load())
        return;
    // Registered here, before the login's first pushes can arrive.
    if (loginTime != 0 && d->network)
        d->network->registerBroadcast();
    // This is posted even for a login time of 0: such a call skips the registration but still
    // passes the user change on.
    run([appId, pin, loginTime, userPath, callback = std::move(databaseErrorCallback)](WaiterModulePrivate& p) {
        p.didChangeUser(appId, pin, userPath, loginTime, callback);
    });
}

void WaiterModule::didQuit()
{
    if (!d || !d->queue)
        return;
    // Set before the queue is finished, so that later calls are refused while the remaining jobs
    // run out.
    d->quitting.store(true);
    // What is queued still runs; once this returns no job of the module runs again, and
    // the one that called it here (the delegate's owner ending on the queue) reports to
    // nobody for the rest of it.
    WaiterModulePrivate* p = d.get();
    // The database is closed by a job on the queue, the thread that the storage work uses, and the
    // delegate is let go first so that closing reports nothing to it.
    d->queue->finish([p] {
        p->delegate.letGo();
        if (p->storage)
            p->storage->closeDatabase();
    });
    d->delegate.letGo();
}

void WaiterModule::cleanCache(u64 beforeTime)
{
    run([beforeTime](WaiterModulePrivate& p) { p.cleanCache(beforeTime); });
}

void WaiterModule::checkForDamage(std::function<void(bool)> callback)
{
    // Without a callback nobody would get the result, so the integrity check is not even queued.
    if (!callback)
        return;
    runWith(&WaiterModulePrivate::storage,
            [callback = std::move(callback)](WaiterStorage& storage) { storage.checkIntegrity(callback); });
}

void WaiterModule::refreshWaiterBadge()
{
    runWith(&WaiterModulePrivate::waiterProcessor, [](WaiterProcessor& processor) { processor.refreshBadgeInfo(); });
}

// --- For the other modules ------------------------------------------------------------------------

void WaiterModule::queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                                const std::string& venderId, std::function<void(const ProductModel&)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [productId, buId, channelTag, venderId, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryProduct(productId, buId, channelTag, venderId, callback);
            });
}

void WaiterModule::consultEntrances(const std::vector<ConsultSession>& sessions)
{
    // An empty list posts nothing, so it does not close the network's current batch either.
    if (sessions.empty())
        return;
    // The posted copy is the one the processor fills.
    runWith(&WaiterModulePrivate::waiterProcessor,
            [filled = sessions](WaiterProcessor& processor) mutable { processor.consultEntrances(filled); });
}

int WaiterModule::waiterRealType() const
{
    // Read from an atomic without waiting for the queue, so a change still queued is not visible
    // yet.
    return d ? d->realType.load() : 0;
}

void WaiterModule::recvOrderStatusNotice(const std::string& json)
{
    run([json](WaiterModulePrivate& p) { p.recvOrderStatusNotice(json); });
}

// --- Business-tag white list ----------------------------------------------------------------------

void WaiterModule::fetchBizTagWhiteList(const std::string& venderId,
                                        std::function<void(int, const std::string&, bool)> callback)
{
    run([venderId, callback = std::move(callback)](WaiterModulePrivate& p) {
        p.fetchBizTagWhiteListIfNeeded(venderId, callback);
    });
}

bool WaiterModule::isVenderInBizTagWhiteList() const
{
    // Answers at once on the caller's thread. A fetch that was only just posted may not show in
    // the result.
    return d && d->isVenderInBizTagWhiteList();
}

void WaiterModule::addBizTagWhiteListObserver(std::function<void(bool)> observer)
{
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.bizTagWhiteListObserver = observer; });
}

void WaiterModule::removeBizTagWhiteListObserver()
{
    // The slot is cleared on the queue. Called from another thread, this can return while the
    // observer is still set, so what the observer uses must outlive that moment.
    run([](WaiterModulePrivate& p) { p.bizTagWhiteListObserver = nullptr; });
}

void WaiterModule::setBizTagWhiteListHandler(std::function<void(bool)> handler)
{
    // Kept in a slot of its own, so removing the observer leaves the handler in place.
    run([handler = std::move(handler)](WaiterModulePrivate& p) { p.bizTagWhiteListHandler = handler; });
}

// --- Push observers -------------------------------------------------------------------------------

void WaiterModule::addBlackListObserver(std::function<void(int, const std::string&)> observer)
{
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.blackListObserver = observer; });
}

void WaiterModule::removeBlackListObserver()
{
    run([](WaiterModulePrivate& p) { p.blackListObserver = nullptr; });
}

void WaiterModule::addEncourageObserver(std::function<void(int)> observer)
{
    // Adding again overwrites the slot, and an empty function clears it.
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.encourageObserver = observer; });
}

void WaiterModule::addIncomingObserver(std::function<void(const std::string&)> observer)
{
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.incomingObserver = observer; });
}

void WaiterModule::addDialResultObserver(std::function<void(int, std::string)> observer)
{
    // An empty observer must not be wrapped: the wrapper itself would count as set and throw
    // std::bad_function_call when told a result. The explicit three-argument type selects the
    // other overload, which stores the empty function.
    if (!observer) {
        addDialResultObserver(std::function<void(int, std::string, std::string)>());
        return;
    }
    // Adapts to the three-argument form by dropping the message id: (7, "busy", "m1") reaches the
    // observer as (7, "busy").
    addDialResultObserver([observer](int code, std::string name, std::string) { observer(code, std::move(name)); });
}

// Both overloads end in this one slot, so registering with either form replaces an observer set
// with the other.
void WaiterModule::addDialResultObserver(std::function<void(int, std::string, std::string)> observer)
{
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.dialResultObserver = observer; });
}

void WaiterModule::addSmsResultObserver(std::function<void(int, std::string)> observer)
{
    run([observer = std::move(observer)](WaiterModulePrivate& p) { p.smsResultObserver = observer; });
}

} // namespace waiter
