#pragma once

#include "vorq_core/CoreObservers.h"
#include "vorq_core_export.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_waiter/inner/WaiterComponents.h"

#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CoreContext;
class QBizTagInfo;
class QCustomerInfo;

namespace waiter {
class WaiterModule;
}

// The waiter service's private part: makes the waiter module, joins it to the core
// (user change, quit, authentication) and takes the module's reports, which reach the
// user interface through the main-thread queue. Its end quits the module first, so
// that nothing queued reaches it afterwards.
class VORQ_CORE_EXPORT WaiterServicePrivate : public IWaiterDelegate,
                                              public std::enable_shared_from_this<WaiterServicePrivate>
{
public:
    explicit WaiterServicePrivate(std::shared_ptr<CoreContext> context);
    ~WaiterServicePrivate() override;

    // Makes the module (with the given components, or the module's own) and joins the
    // core; once, and only with a context.
    void init(waiter::WaiterComponentFactory components = {});

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<waiter::WaiterModule> module() const { return m_module; }

    // The service's own white-list handler: true loads the tags to mark with, false
    // forgets them.
    void bizTagWhiteListChanged(bool inWhiteList);
    // The tags of the current vendor, once at a time and once per vendor (main thread).
    void fetchBizTagListForMark();
    // The tags of every observed session: kept ones at once, the others asked.
    void refreshObservedCustomerTags();
    bool bizTagListFetching = false;
    bool bizTagListLoaded = false;
    std::string bizTagListVenderId;
    std::function<void(const QVector<QBizTagInfo>&)> bizTagListObserver;
    // The registration holding bizTagListObserver, 0 for none.
    u64 bizTagListToken = 0;
    u64 lastBizTagListToken = 0;

    // Customers (main thread). The observer is owned from then on; without a module, an
    // app id or a pin nothing is registered. The cached record, when useCache finds one.
    std::shared_ptr<QCustomerInfo> addCustomerObserver(const std::string& appID, const std::string& pin,
                                                       QCustomerObserver* observer, bool useCache);
    // Deletes the observer wherever it is held.
    void removeCustomerObserver(QCustomerObserver* observer);
    std::size_t customerObserverCount(const std::string& appID, const std::string& pin);
    bool customerUseEnApp(const std::string& appID, const std::string& pin) const;
    // Asked unless known for less than a minute.
    void queryCustomerLang(const std::string& appID, const std::string& pin);
    struct CustomerLanguage
    {
        std::string appID;
        std::string pin;
        std::string lang;
        u64 storeTime = 0;
    };
    void updateCustomerLang(const CustomerLanguage& entry);
    std::vector<CustomerLanguage> customerLanguages;

    // The business tags of observed sessions, asked per vendor in batches.
    struct PendingCustomerTags
    {
        std::vector<std::string> sids;
        u64 timerId = 0;
        bool busy = false; // a request is out: new sessions wait for its answer
    };
    std::mutex pendingCustomerMutex;
    std::map<std::string, PendingCustomerTags> pendingCustomerQueries;

    // On the waiter queue.
    void setQuickReplyObserver(int qrType, QQuickReplyObserver* observer);
    void removeQuickReplyObserver(int qrType, QQuickReplyObserver* observer);
    void setReceptionDataObserver(WaiterReceptionDataObserver* observer);
    void removeReceptionDataObserver(WaiterReceptionDataObserver* observer);
    void setCustomerListObserver(int listType, QCustomerListObserver* observer);
    void removeCustomerListObserver(int listType);
    // The token of the registration holding each customer list's observer (main thread);
    // 0 when none.
    std::map<int, u64> customerListTokens;
    u64 customerListToken(int listType) const
    {
        const auto found = customerListTokens.find(listType);
        return found == customerListTokens.end() ? 0 : found->second;
    }

    // Vendor names (main thread). The observer is owned from then on, held once.
    QString addVenderNameObserver(const std::string& venderId, VenderNameObserver* observer);
    void removeVenderNameObserver(const std::string& venderId, VenderNameObserver* observer);
    std::map<std::string, std::vector<std::unique_ptr<VenderNameObserver>>> venderNameObservers;
    std::map<std::string, std::string> venderNames;

    // Runs the work on the waiter queue while this part lives.
    void onQueue(std::function<void(WaiterServicePrivate&)> work);
    // Runs the work on the main thread while this part lives.
    void onMain(std::function<void(WaiterServicePrivate&)> work);

    // The processor's badge reports, turned into the caller's view (on the main thread).
    using BadgeTexts = std::function<void(const QString&, const QString&, const QString&, const QString&,
                                          const QString&)>;
    // (badgeName, title, animation, body, desc): nothing for the badge already shown.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&)>
    badgeAnimationAdapter(BadgeTexts callback);
    // (badgeName, badge, frame): the badge only once its wear flag says it is worn.
    std::function<void(const std::string&, const std::string&, const std::string&)>
    badgeInfoAdapter(std::function<void(const std::string&, const std::string&, const std::string&)> callback);

    // Customers (customerObservers and customerCache under customerMutex).
    bool hasCustomerObserver(const std::string& appID, const std::string& pin);
    // Main thread: the cached record of the key takes the values; none, no change.
    void updateCustomerCache(const QCustomerInfo& info);
    void notifyCustomerInfo(const QCustomerInfo& info);
    void notifyCustomerTodoState(const std::string& venderId, const std::string& appID, const std::string& pin,
                                 int state);
    void notifyCustomerTags(const std::string& venderId, const std::string& sid,
                            const std::vector<waiter::CustomerBizTagItem>& tags);

    // Agent and shop state: mallType is written on the waiter queue, the others on the
    // main thread.
    std::atomic<int> mallType{0};
    int overShopType = 0;
    std::string inviteMessage;
    int closeInviteEvaluate = 0;
    std::string venderAvatarUrl;
    std::string venderAvatarPath;
    std::function<void(const std::string& url, const std::string& path)> venderAvatarObserver;
    std::string designerVenderID;
    int offlineSyncSetting = 0;
    std::vector<std::unique_ptr<WaiterTypeObserver>> waiterTypeObservers;

    // Registries changed by tasks on the waiter queue, read there by the slots.
    std::unique_ptr<ConsultParamObserver> consultParamObserver;
    std::unique_ptr<WaiterReceptionDataObserver> receptionDataObserver;
    std::map<int, std::unique_ptr<QQuickReplyObserver>> quickReplyObservers;
    std::map<int, std::unique_ptr<QCustomerListObserver>> customerListObservers;
    std::function<void(unsigned count)> todoSessionCountCallback;

    // By customer key; the cached records are changed on the main thread only.
    std::mutex customerMutex;
    std::map<std::string, std::vector<std::unique_ptr<QCustomerObserver>>> customerObservers;
    std::vector<std::shared_ptr<QCustomerInfo>> customerCache;
    // Customers whose to-do state new observers asked for (vendor, app, pin), under
    // customerMutex: asked of the waiter queue together once the main thread is free.
    std::vector<std::array<std::string, 3>> todoRefreshes;

    // IWaiterDelegate, on the waiter queue.
    void encourageReceived() override;
    void venderAvatarChanged(const std::string& url, const std::string& localPath) override;
    void refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info) override;
    void overShopInviteChanged(int overShopType, const std::string& inviteMessage) override;
    void designerVenderIDChanged(const std::string& designerVenderId) override;
    void robotAssistanceStatusChanged(int status) override;
    void offlineSyncChanged(int state) override;
    void closeInviteEvaluateChanged(int value) override;
    void customerChanged(const waiter::CustomerModel& customer) override;
    void customersChanged(const std::vector<waiter::CustomerModel>& customers) override;
    void customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers) override;
    void consultEntranceChanged(const std::string& entryName, const std::string& param) override;
    void venderNameChanged(const std::string& venderId, const std::string& venderName,
                           const std::string& sid) override;
    void receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items,
                              bool saleNumIsNew) override;
    void productInfoChanged(const std::string& inspectSkuId, const std::string& productId, const std::string& name,
                            const std::string& url, const std::string& imagePath, const std::string& price,
                            const std::vector<std::string>& tagNames) override;
    void consultSessionValueChanged(const std::string& value) override;
    void consultParamChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                             const std::string& incomingCtn) override;
    void todoTaskChanged(const waiter::TodoTaskModel& task) override;
    void customerTodoStateChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                                  int state) override;
    void customerTagsChanged(const std::string& venderId, const std::string& sid,
                             const std::vector<waiter::CustomerBizTagItem>& tags) override;
    void quickReplyChanged(int qrType, const std::vector<waiter::QRGroup>& groups,
                           const std::map<u64, std::vector<waiter::QRPhrase>>& phrases,
                           bool showQuickCardReminder) override;
    void waiterExamReceived(const std::string& examJson) override;
    void reportError(const std::string& first, const std::string& second) override;
    void todoSessionsChanged(const std::vector<waiter::TodoSessionModel>& sessions) override;

private:
    // Called with customerMutex held: the record moves to the front (made when new);
    // empty when it was made now.
    std::shared_ptr<QCustomerInfo> addCustomerCache(const std::string& key, const std::string& appID,
                                                    const std::string& pin);
    void queryCustomerInfo(const std::string& appID, const std::string& pin,
                           std::function<void(const QCustomerInfo&)> callback);
    void requestCustomerTags(const std::string& venderId, const std::string& sid);
    void refreshTodoSoon(const std::string& venderId, const std::string& appID, const std::string& pin);
    void scheduleCustomerTags(const std::string& venderId, const std::string& sid);
    void sendCustomerTags(const std::string& venderId, bool timerFired);
    void customerTagsReceived(const std::string& venderId, const std::vector<std::string>& sids, int code,
                              const std::vector<waiter::CustomerBizTagItem>& tags);

    // Weak: the context owns the service.
    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<waiter::WaiterModule> m_module;
};
