// The waiter module's reports, on the waiter queue: what other core modules need is
// forwarded at once, what the user interface sees goes to the main thread.
#include "WaiterServicePrivate.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "CoreContext.h"
#include "WaiterConverters.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_emoji/EmojiModule.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/WaiterModule.h"

using vorq::qttext::qs;

void WaiterServicePrivate::encourageReceived()
{
    // The context is held weakly and may have no user module; in either case the report is
    // dropped.
    if (auto context = m_context.lock())
        if (auto user = context->userModule())
            user->didRefreshCurrentUser();
}

void WaiterServicePrivate::venderAvatarChanged(const std::string& url, const std::string& localPath)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context)
        return;
    // Set at once and for every report, so other modules see the new path before the main thread
    // has run its part.
    context->setAvatarPath(localPath);
    onMain([url, localPath](WaiterServicePrivate& self) {
        // The pair last announced lives on the main thread, so it is compared there. Both parts
        // must match to stop here: the same url with a new local path, as after a download, still
        // goes on.
        if (url == self.venderAvatarUrl && localPath == self.venderAvatarPath)
            return;
        self.venderAvatarUrl = url;
        self.venderAvatarPath = localPath;
        // The observer is called through a copy, so it may replace or clear the member while it
        // runs.
        if (auto observer = self.venderAvatarObserver)
            observer(url, localPath);
        // The context is fetched again, as the posted task doesn't keep it alive. The current user
        // is pulled after the new avatar is stored and announced, and only when it changed.
        if (auto context = self.context())
            if (auto user = context->userModule())
                user->pullCurrentUser();
    });
}

// Spreads the agent's information in steps: mall type and vender id first, then the modules that
// work by vender id, then the settings, and last the real type. The real type check returns early,
// so a step that must run on every report belongs above it.
void WaiterServicePrivate::refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context)
        return;
    // Written on the waiter queue and read through the source that init hands to
    // setMallTypeSource, which may be asked on another thread; hence the store and load.
    mallType.store(info.mallType);
    context->setVenderId(info.venderId);
    // The white list is requested for a known vender over an authenticated connection only.
    // Otherwise this report just skips it, and the remaining steps still run.
    if (m_module && !info.venderId.empty()) {
        std::shared_ptr<TCPClient> client = context->tcpClient();
        if (client && client->isAuthenticated())
            m_module->fetchBizTagWhiteList(info.venderId, nullptr);
        else
            LOG_DEBUG("skip biz-tag white list fetch, not authed, venderId=" << LogMask::text(info.venderId));
    }
    if (auto emoji = context->emojiModule())
        emoji->refreshSmallEmojis(fromCache, info.venderId);
    if (auto user = context->userModule())
        user->refreshAppInfos(info.venderId);
    // Cached information doesn't ask for configuration; that waits for a report that isn't from
    // the cache.
    if (!fromCache) {
        if (auto settings = context->settingService()) {
            settings->requireTALLOWorkbenchConfig("KIV");
            context->refreshWorkbenchGrayConfig(info.venderId);
        }
    }
    // Observers hear of a real type only when it differs from the one in the context. If the
    // context has 1, a report of 1 ends here, while a report of 2 is stored and then announced.
    if (info.realType == context->realType())
        return;
    context->setRealType(info.realType);
    const int realType = info.realType;
    onMain([realType](WaiterServicePrivate& self) {
        // Copies: an observer may remove itself.
        std::vector<std::function<void(int)>> callbacks;
        // Null entries and observers without this callback are passed over. The calls start after
        // the loop has ended, so a callback that changes the list can't upset the iteration.
        for (const auto& observer : self.waiterTypeObservers)
            if (observer && observer->onRealTypeChanged)
                callbacks.push_back(observer->onRealTypeChanged);
        for (const auto& callback : callbacks)
            callback(realType);
    });
}

void WaiterServicePrivate::overShopInviteChanged(int type, const std::string& message)
{
    // Both values travel in one task, so the main thread never sees a new type beside the old
    // message.
    onMain([type, message](WaiterServicePrivate& self) {
        self.overShopType = type;
        self.inviteMessage = message;
    });
}

void WaiterServicePrivate::designerVenderIDChanged(const std::string& designerVenderId)
{
    // The chat module gets the id on the reporting thread, before the main thread's copy is set;
    // for a moment the two can differ.
    if (auto context = m_context.lock())
        if (auto chat = context->chatModule())
            chat->changeDesignerVenderID(designerVenderId);
    onMain([designerVenderId](WaiterServicePrivate& self) { self.designerVenderID = designerVenderId; });
}

void WaiterServicePrivate::robotAssistanceStatusChanged(int status)
{
    // Goes to the chat module alone; nothing is kept here or posted to the main thread.
    if (auto context = m_context.lock())
        if (auto chat = context->chatModule())
            chat->changeRobotAssistanceStatus(status);
}

void WaiterServicePrivate::offlineSyncChanged(int state)
{
    onMain([state](WaiterServicePrivate& self) { self.offlineSyncSetting = state; });
}

void WaiterServicePrivate::closeInviteEvaluateChanged(int value)
{
    onMain([value](WaiterServicePrivate& self) { self.closeInviteEvaluate = value; });
}

void WaiterServicePrivate::customerChanged(const waiter::CustomerModel& customer)
{
    // A single customer takes the path of a list of one, so cache update and notification follow
    // the same rules.
    customersChanged({customer});
}

void WaiterServicePrivate::customersChanged(const std::vector<waiter::CustomerModel>& customers)
{
    std::vector<QCustomerInfo> infos;
    std::vector<bool> observed;
    for (const waiter::CustomerModel& customer : customers) {
        infos.push_back(waiterconv::customerInfoFromModel(customer));
        // Asked on the waiter queue, once per customer, and kept at the same index as its info. An
        // observer registered after this point, for a customer that had none, doesn't hear of this
        // change.
        observed.push_back(hasCustomerObserver(customer.appID, customer.pin));
    }
    if (infos.empty())
        return;
    // The cached records are shared with the user interface: they change on its thread.
    onMain([infos, observed](WaiterServicePrivate& self) {
        // The cached record is renewed before the observers run, so a callback that reads the
        // cache finds the new values. The cache is updated for unobserved customers too.
        // notifyCustomerInfo looks the observers up again, so one removed in the meantime isn't
        // called.
        for (std::size_t i = 0; i < infos.size(); ++i) {
            self.updateCustomerCache(infos[i]);
            if (observed[i])
                self.notifyCustomerInfo(infos[i]);
        }
    });
}

void WaiterServicePrivate::customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers)
{
    // The map is read without a lock and therefore relies on being used on the waiter queue.
    // Without a callback for this list type nothing is converted, so no records are made that
    // nobody would free.
    const auto found = customerListObservers.find(listType);
    if (found == customerListObservers.end() || !found->second || !found->second->onCustomerListChanged)
        return;
    auto callback = found->second->onCustomerListChanged;
    // Converted here in one pass, so that only the converted list crosses to the main
    // thread (a copy of the rows would be made, then freed, there).
    QVector<QCustomerInfo*> infos = waiterconv::newCustomerInfos(customers);
    // The vector copied into the task holds plain pointers; the callback receives the records and
    // with them the duty to delete them. An empty list is delivered too.
    MainQueue::asyncDispatch([callback, infos] { callback(infos); });
}

namespace {

// A copy of the consult observer's member, when set, called on the main thread.
template <class Member, class... Values>
void deliverConsult(const std::unique_ptr<ConsultParamObserver>& observer, Member member, Values... values)
{
    // The member pointer selects which callback to test, so one function serves each kind of
    // consult report. The values are already converted when this check is made, as they are
    // arguments of the call.
    if (!observer || !((*observer).*member))
        return;
    // Copied on the queue, so the task no longer needs the observer: it may be replaced before the
    // main thread gets to the call, and the old callback still runs.
    auto callback = (*observer).*member;
    MainQueue::asyncDispatch([callback, values...] { callback(values...); });
}

} // namespace

void WaiterServicePrivate::consultEntranceChanged(const std::string& entryName, const std::string& param)
{
    deliverConsult(consultParamObserver, &ConsultParamObserver::onConsultEntrance, qs(entryName), qs(param));
}

void WaiterServicePrivate::venderNameChanged(const std::string& venderId, const std::string& venderName,
                                             const std::string& sid)
{
    deliverConsult(consultParamObserver, &ConsultParamObserver::onVenderInfo, qs(venderId), qs(venderName),
                   qs(sid));
}

void WaiterServicePrivate::receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items,
                                                bool saleNumIsNew)
{
    if (!receptionDataObserver || !receptionDataObserver->onReceptionDataChanged)
        return;
    auto callback = receptionDataObserver->onReceptionDataChanged;
    MainQueue::asyncDispatch([callback, roleType, converted = waiterconv::receptionItems(items), saleNumIsNew] {
        callback(roleType, converted, saleNumIsNew);
    });
}

void WaiterServicePrivate::productInfoChanged(const std::string& inspectSkuId, const std::string& productId,
                                              const std::string& name, const std::string& url,
                                              const std::string& imagePath, const std::string& price,
                                              const std::vector<std::string>& tagNames)
{
    // The tag names go over as UTF-8 strings, while the other values are decoded to QString here.
    deliverConsult(consultParamObserver, &ConsultParamObserver::onProductInfo, qs(inspectSkuId), qs(productId),
                   qs(name), qs(url), qs(imagePath), qs(price), tagNames);
}

void WaiterServicePrivate::consultSessionValueChanged(const std::string& value)
{
    deliverConsult(consultParamObserver, &ConsultParamObserver::onConsultValue, qs(value));
}

void WaiterServicePrivate::consultParamChanged(const std::string& venderId, const std::string& appID,
                                               const std::string& pin, const std::string& incomingCtn)
{
    // The context decides whether these parameters are reported at all; without a context, or with
    // the query answering no, the observer hears nothing.
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context || !context->queryCustomerImMotStat())
        return;
    deliverConsult(consultParamObserver, &ConsultParamObserver::onConsultParams, qs(venderId), qs(appID),
                   qs(pin), qs(incomingCtn));
}

void WaiterServicePrivate::todoTaskChanged(const waiter::TodoTaskModel& task)
{
    deliverConsult(consultParamObserver, &ConsultParamObserver::onTodoTaskChanged,
                   waiterconv::todoTaskFromModel(task));
}

void WaiterServicePrivate::customerTodoStateChanged(const std::string& venderId, const std::string& appID,
                                                    const std::string& pin, int state)
{
    // Spares the main thread a task when the customer is unobserved. The vender isn't checked
    // here; notifyCustomerTodoState compares it with each observer's.
    if (!hasCustomerObserver(appID, pin))
        return;
    onMain([venderId, appID, pin, state](WaiterServicePrivate& self) {
        self.notifyCustomerTodoState(venderId, appID, pin, state);
    });
}

void WaiterServicePrivate::customerTagsChanged(const std::string& venderId, const std::string& sid,
                                               const std::vector<waiter::CustomerBizTagItem>& tags)
{
    // Posted without a check first: finding the observers of a vender and session takes a walk
    // over all customers, which notifyCustomerTags does on the main thread.
    onMain([venderId, sid, tags](WaiterServicePrivate& self) { self.notifyCustomerTags(venderId, sid, tags); });
}

void WaiterServicePrivate::quickReplyChanged(int qrType, const std::vector<waiter::QRGroup>& groups,
                                             const std::map<u64, std::vector<waiter::QRPhrase>>& phrases,
                                             bool showQuickCardReminder)
{
    // One observer for each quick reply type; a type without one, or one without the callback,
    // ends the report before anything is copied.
    const auto found = quickReplyObservers.find(qrType);
    if (found == quickReplyObservers.end() || !found->second || !found->second->onQuickReplyChanged)
        return;
    auto callback = found->second->onQuickReplyChanged;
    // The module's records are copied into the task and converted only when it runs, so the new
    // teams and phrases are made right before the callback takes them over.
    MainQueue::asyncDispatch([callback, groups, phrases, showQuickCardReminder] {
        callback(waiterconv::newTeams(groups), waiterconv::newPhraseMap(phrases), showQuickCardReminder);
    });
}

void WaiterServicePrivate::waiterExamReceived(const std::string& examJson)
{
    if (examJson.empty())
        return;
    // The task holds the context weakly and asks for the core observer when it runs, so it reaches
    // the observer set at that time and does nothing once the context is gone.
    std::weak_ptr<CoreContext> weakContext = m_context;
    MainQueue::asyncDispatch([weakContext, examJson] {
        std::shared_ptr<CoreContext> context = weakContext.lock();
        std::shared_ptr<QCoreObserver> observer = context ? context->coreObserver() : nullptr;
        if (observer && observer->trainingExamPrompt)
            observer->trainingExamPrompt(examJson);
    });
}

void WaiterServicePrivate::reportError(const std::string& first, const std::string& second)
{
    // Recorded directly on the reporting thread; without a context or a tracking service the error
    // is dropped.
    if (auto context = m_context.lock())
        if (auto tracking = context->buryingPoint())
            tracking->performance("ERROR", first, second, "");
}

void WaiterServicePrivate::todoSessionsChanged(const std::vector<waiter::TodoSessionModel>& sessions)
{
    // Sessions are shown through the ordinary customer list observer, registered under the
    // module's own list type. The list and the count below are independent: either can be
    // delivered without the other.
    const auto found = customerListObservers.find(waiter::WaiterModule::kTodoSessionList);
    if (found != customerListObservers.end() && found->second && found->second->onCustomerListChanged) {
        std::vector<waiter::CustomerModel> customers;
        for (const waiter::TodoSessionModel& session : sessions) {
            // Only the app and pin are known from a session. The other fields keep the model's
            // defaults, so the flags in the delivered records say nothing about the customer.
            waiter::CustomerModel customer;
            customer.appID = session.customerAppId;
            customer.pin = session.customerPin;
            customers.push_back(customer);
        }
        auto callback = found->second->onCustomerListChanged;
        QVector<QCustomerInfo*> infos = waiterconv::newCustomerInfos(customers);
        MainQueue::asyncDispatch([callback, infos] { callback(infos); });
    }
    // Posted after the list and for an empty one too: three sessions give a count of 3, and none
    // gives 0, which lets a shown count fall back.
    if (auto count = todoSessionCountCallback) {
        const auto sessionCount = static_cast<unsigned>(sessions.size());
        MainQueue::asyncDispatch([count, sessionCount] { count(sessionCount); });
    }
}
