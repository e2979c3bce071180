#pragma once

#include "DelegateLink.h"

#include "CappedTextMap.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CloudStorageService;
class SerialQueue;

namespace waiter {

// Key-value rows of waiter.db kept by the processor.
const char kStoreVenderInfo[] = "STORE_VENDER_INFO";
const char kUnableReceptionInfo[] = "UNABLE_RECEPTION_INFO";

class WaiterNetwork;
class WaiterStorage;

// MainThreadCall.h: a callback called on the main thread with copies of the values.
template <class Callback, class... Values> void deliver(const Callback& callback, Values... values);

// Agent and shop information, settings and assistance, badges, images, customers,
// consult sessions and transfer groups, on the "waiter" queue; needs a queue, a
// network and a storage, while the cloud service and the delegate may be missing. A
// callback for the user interface is called on the main thread with copies of the
// values. Every reply, download and timer holds a weak pointer and does nothing once
// the processor is gone. The operations that the module front calls are virtual, so
// that a test stands in a recording processor for them.
class VORQ_CORE_EXPORT WaiterProcessor : public std::enable_shared_from_this<WaiterProcessor>
{
public:
    using CodeCallback = std::function<void(int code)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using RobotSwitchCallback = std::function<void(int code, const std::string& message, int status, int pluginType,
                                                   const std::string& pluginId)>;
    using StarCallback = std::function<void(int code, int flag)>;

    // Also fills the built-in consult-entrance names, once per process.
    WaiterProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                    std::shared_ptr<WaiterNetwork> network, std::shared_ptr<WaiterStorage> storage,
                    DelegateLink delegate);
    // Releases the network, the storage and the queue first.
    virtual ~WaiterProcessor();

    WaiterProcessor(const WaiterProcessor&) = delete;
    WaiterProcessor& operator=(const WaiterProcessor&) = delete;

    // --- Lifecycle (module front) ---------------------------------------------------------
    // After the user's waiter.db is open: makes the image folders under the user folder,
    // resets the order states, reloads the stored agent and store information while no
    // vendor is known, and forgets an earlier reception banner. Another user folder than
    // the last one first drops what the processor held of the previous user (but its
    // callbacks). Answers the vendor id held afterwards.
    virtual std::string didChangeUser(const std::string& userPath);
    // Asks for the agent and store information; once the agent's answer is applied, the
    // callback gets the record on the queue, whatever the answer.
    virtual void pullWaiterInfo(std::function<void(const WaiterInfo& info)> callback);
    // The start-up pull: customers, order states, reception figures, black list, exam,
    // settings, switches, icon, badge, slow reply, invitation, robot and payment check.
    virtual void delayPullData();
    // Reports the badge once its images are on disk, downloading those missing.
    virtual void refreshBadgeInfo();
    // The product images' folder; empty until made.
    virtual std::string waiterCachePath();
    // The card with its buttons, on the queue: stored within the hour and named, else
    // fetched; an empty product when the fetch fails.
    virtual void queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                              const std::string& venderId, std::function<void(const ProductModel&)> callback);
    // Stores the chat module's sessions (an older one is skipped, a new sid starts the
    // consultation again) and asks for their entrance names and products.
    virtual void consultEntrances(std::vector<ConsultSession>& sessions);

    // --- Pushes (network listener) ------------------------------------------------------------
    // A changed vendor row; stored when its name or avatar differs.
    virtual void recvStoreVenderInfo(const VenderModel& vender);
    // One pushed star flag; a flag 0 for an unknown customer stores nothing.
    virtual void recvSetStarredFlag(const CustomerModel& customer);
    // Star flags asked in a batch or confirmed by the server; stamps the customers.
    virtual void recvCustomers(const std::vector<CustomerModel>& customers);
    // A setting changed elsewhere: the assistance and offline-sync ones are stored as pushed.
    virtual void recvSettingsResult(const std::string& settingCode, const std::string& settings);
    virtual void updateBlackListCustomer(const CustomerModel& customer);
    // Stored under "OVER_SHOP_TYPE_KEY"; a change is told to the delegate.
    virtual void recvOverShopType(int overShopType);
    // Code 1: the robot-activation notice stored and the banner worked out again.
    virtual void processRobotActivation(int code, const std::string& json);
    // An empty text cancels the banner.
    virtual void recvUnableReception(const std::string& json);
    // The three lists in one transaction; a pin keeps paid, then waiting, then not ordered.
    virtual void saveCustomerOrderStatus(const OrderStatusLists& lists);
    void processCustomerTags(const std::string& venderId, const std::string& sid,
                             const std::vector<CustomerBizTagItem>& tags);

    // --- Observers (each registration replaces the previous one) -------------------------------
    void addAtmosphereIconObserver(std::function<void(const std::string& localPath)> observer);
    // (badgeName, title, animation path, body, desc)
    void addBadgeAnimationObserver(std::function<void(const std::string&, const std::string&, const std::string&,
                                                      const std::string&, const std::string&)> observer);
    // (badgeName, badge image path, avatar-frame path)
    void addBadgeInfoObserver(
        std::function<void(const std::string&, const std::string&, const std::string&)> observer);
    void addCheckPaymentObserver(std::function<void(int, const std::string&)> observer);
    void addCloseInviteEvaluateObserver(std::function<void(int)> observer);
    // (status, message); re-sent at once from the stored agent (status -1) when a vendor is known.
    void addMallStatusObserver(std::function<void(int, const std::string&)> observer);
    void addReceptionBannerObserver(
        std::function<void(int, int, const std::string&, const std::string&)> observer);
    void removeReceptionBannerObserver();
    void addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                       const std::string&, const std::string&, bool)> observer);
    void addSessionRobotObserver(std::function<void(int statusCode)> observer);
    // Called on the queue at each avatar report; nothing is re-sent.
    void addVenderAvatarObserver(std::function<void(const std::string& url, const std::string& path)> observer);
    // (starred, blacklisted, order status 1, order status 2), posted at once and with
    // every list report.
    void customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback);

    // --- Queries and changes -------------------------------------------------------------------
    // (title, animation path, badgeName, body, desc), once, when a badge is stored.
    void queryBadgeInfo(std::function<void(const std::string&, const std::string&, const std::string&,
                                           const std::string&, const std::string&)> callback);
    // The stored record, or a new empty one, at once on the queue; flags older than half
    // an hour are asked in batches of 20, or after the batch delay.
    void queryCustomerInfo(const std::string& unused, const std::string& appID, const std::string& pin,
                           std::function<void(CustomerModel&)> callback);
    // The wait before a batch of fewer than 20 customers is asked: 1000 ms.
    void setCustomerBatchDelay(u64 milliseconds);
    void queryCustomerList(int listType);
    void filterCustomerStarred(int flag);
    void modifyCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag, StarCallback callback);
    void switchCustomerStarredFlag(const std::string& appID, const std::string& pin, StarCallback callback);
    // Makes the customer's session current and reports it; the callback gets the consult
    // parameters and BKivParams on the main thread, again with "qtInfoPin" once the
    // server converts the session's qtInfo while the customer is still current. Empty
    // appID and pin forget the current consultation.
    void subscribeConsult(const std::string& venderId, const std::string& appID, const std::string& pin,
                          bool withIncoming,
                          std::function<void(const std::string& params, const std::string& BKivParams)> callback);
    // Synchronous, on the caller's thread.
    std::string querySkuIdBySid(const std::string& sid);
    // The stored name at once (1) and, when it is four hours old, a new one from the
    // server when it differs; -1 when neither has a name. At most one request a minute.
    void queryVenderName(const std::string& venderId, std::function<void(int code, const VenderModel&)> callback);
    // (code, shops, groups by shop vendor id) from waiter.db, asked of the server first
    // when two hours old; a failed fetch gives its code with the stored groups.
    void overTransferGroup(std::function<void(int, std::vector<TransferGroup>&,
                                              std::map<std::string, std::vector<TransferGroup>>&)> callback);
    void searchTransferGroup(const std::string& keyword, std::function<void(std::vector<TransferGroup>&)> callback);
    void queryFeedbackConfig(const std::string& type,
                             std::function<void(int code, const std::vector<FeedbackReason>&)> callback);

    // --- Settings and assistance ---------------------------------------------------------------------
    void aiAssistanceSet(int isOpen, CodeTextCallback callback);
    void aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback);
    void setAgentSwitch(int isOpen, const std::string& settingCode, CodeTextCallback callback);
    void readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback);
    void downloadAgentSwitchImage(const std::string& requestId, const std::string& url,
                                  std::function<void(const std::string& localPath)> callback);
    // The stored "ROBOT_NEW_ASSISTANCE_SETTINGS" text.
    void queryRobotMenuItems(CodeTextCallback callback);
    void switchRobotAssistanceStatus(int status, const std::string& itemCode, RobotSwitchCallback callback);
    void queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin);
    void switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                  RobotSwitchCallback callback);
    // State 0 unknown, 1 open, 2 closed: the stored one within four hours of the last
    // save, else the server's.
    void offlineSyncSetting(bool force, std::function<void(int state)> callback);
    void settingOfflineSync(bool isOpen, const Json::Value& waiters,
                            std::function<void(int code, const Json::Value& failures)> callback);
    // Synchronous, on any thread: the copy the queue keeps (read from waiter.db at each
    // user change, replaced by the server's), never the store itself.
    std::string getSettingMark();
    // Renames one mark; (code, data) of the server's answer, -1 before any marks are known.
    void settingMarkSync(const Json::Value& mark, std::function<void(int code, const Json::Value& result)> callback);
    void inviteMessageSetting(const std::string& content, CodeCallback callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                 CodeTextCallback callback);
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    void checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)> callback);
    // The cached statistics in display order, on the queue; or a fresh request.
    void queryWaiterReceptionData(std::function<void(int roleType, const std::vector<WaiterDataItem>&)> callback);
    void queryWaiterReceptionData(bool force);
    void sortWaiterReceptionData(const std::string& sortKeys, CodeCallback callback);
    // Reports the cached statistics to the delegate.
    virtual void refreshWaiterReceptionData();
    void queryResourcesConfigData(const std::string& platform, CodeTextCallback callback);
    // (1, id) when the designer store is known, after asking the server when not; else (0, "").
    void queryDesignerVenderID(std::function<void(int found, const std::string& venderId)> callback);
    void queryMasterAccount(const std::string& mallMark,
                            std::function<void(int code, const std::string& masterPin)> callback);

    // Slow-reply values, read on any thread: 180, "9:00" and "23:00" until the server's.
    int querySlowReplyTime() const;
    std::string querySlowReplyStartTime() const;
    std::string querySlowReplyEndTime() const;

protected:
    // Runs the work on the queue while this processor exists; without a queue never.
    void dispatch(std::function<void(WaiterProcessor&)> work);
    // A callback for a network reply or a timer: the work runs with this processor and
    // the values while it exists.
    template <class Work> auto guarded(Work work)
    {
        std::weak_ptr<WaiterProcessor> weak = weak_from_this();
        return [weak, work](auto&&... values) {
            if (auto self = weak.lock())
                work(*self, std::forward<decltype(values)>(values)...);
        };
    }
    // A reply handed unchanged to the caller on the main thread while this processor
    // exists; the files that relay include MainThreadCall.h.
    template <class Callback> auto relayed(Callback callback)
    {
        return guarded([callback](WaiterProcessor&, auto... values) { deliver(callback, values...); });
    }
    // Downloads an image to the path (kind 1, request id as given); done runs on the
    // queue with true for a file received, at once with false when none can start.
    void downloadImage(const std::string& requestId, const std::string& url, const std::string& path,
                       std::function<void(WaiterProcessor&, bool downloaded)> done);

    // Agent information and the start-up pull.
    void processWaiterInfo(int code, WaiterInfo& info);
    void notifyMallStatus(const WaiterInfo& info);
    // The stored agent, parsed; false when none is stored.
    bool storedWaiterInfo(WaiterInfo& info);
    // The pull's requests; an unforced pull waits out its pause since the last store.
    void pullStarredCustomers(u64 startTime);
    void pullOrderStatusCount(bool force);
    void pullBlackList(bool force);
    void queryWaiterExam();
    void queryWaiterSettings();
    void queryNewManualAssistance();
    void queryAgentSwitchList();
    void queryAtmosphereIcon();
    void queryBadgeConfig();
    void querySlowReplySetting();
    // Their answers. The topics' own handling is theirs; the rest is done here.
    // A page of starred customers; an older page is asked while the server has more.
    virtual void saveStarredCustomers(int code, u64 startTime, int end, const std::vector<CustomerModel>& customers);
    // The whole black list: the marks cleared and set again in one transaction.
    virtual void saveBlackList(int code, const std::vector<CustomerModel>& customers);
    virtual void applyAtmosphereIcon(int code, const std::string& url);
    virtual void saveBadgeConfig(int code, const Json::Value& config);
    virtual void processInviteMessage(int code, const std::string& message);
    virtual void processCheckPaymentHandle(int code, const std::string& result);
    virtual void notifyRobotAssistance();
    virtual void notifyCloseInviteEvaluate();
    // 1 closed, 0 open as stored; -1 when nothing stored parses.
    int storedCloseInviteEvaluate();
    virtual void saveOfflineSync(const std::string& setting);
    // Code 1 clears the exam flag; an exam to take is reported.
    virtual void processWaiterExam(int code, const std::string& exam);
    // Code 1: each known setting stored under its key, then its topic told.
    virtual void processWaiterSettings(int code, const std::map<std::string, std::string>& settings);
    virtual void saveAgentSwitchList(int code, const std::string& list);
    virtual void processSlowReplySetting(int code, const Json::Value& setting);
    void notifyViolation(const std::string& value);

    // Store, vendors and the merchant avatar.
    void processStoreVenderInfo(int code, const std::string& storeInfo);
    // The designer store's id when its "relMark" is of this vendor's form, else empty;
    // reported when it changes.
    void refreshStoreVenderID(const std::string& storeInfo);
    void saveVenderName(const VenderModel& vender, bool answered,
                        const std::function<void(int, const VenderModel&)>& callback);
    void downloadVenderImage(const WaiterInfo& info);
    // Inside the avatars folder, named by the URL's digest, ".png"; the download's file
    // has "temp_" before that name. Empty without folder or URL.
    std::string venderAvatarPath(const std::string& url, bool temporary) const;
    void refreshVenderAvatar(const WaiterInfo& info);

    // The current consult session and its reports; each report is of the current
    // session only.
    void syncCurrentConsultSession(const ConsultSession& session);
    // What storing one session of a received batch did: current unless skipped or older
    // than the stored row; inserted, or the merged row when it was updated.
    struct StoredConsult
    {
        bool current = false;
        bool inserted = false;
        std::shared_ptr<ConsultSession> updated;
    };
    // stored: the customer's stored row (null for none), replaced by the one written.
    StoredConsult storeConsultSession(const ConsultSession& session, std::shared_ptr<ConsultSession>& stored);
    bool isCurrentCustomer(const ConsultSession& session) const;
    void saveEntrance(ConsultEntrance entrance);
    void resolveEntrance(const std::string& entry);
    void refreshConsultEntrance(const std::string& entry);
    void refreshConsultVenderName(const std::string& venderId, const std::string& sid);
    void refreshConsultSession(const std::string& pluginSummary);
    // Asks for the customer's count when the stored one is ten minutes old.
    void refreshIncomingCtn(bool refresh);
    void rememberSessionSku(const std::string& sid, const std::string& productId);
    // Products: the card of the current session, its buttons and its image (named by
    // the URL's digest in "waiter/products").
    void queryProductOfSession(const std::string& productId, const std::string& productParams,
                               const std::string& venderId);
    void showSessionProduct(const std::string& productId, const std::string& productParams, bool download);
    void showEntryProduct(const std::string& productId, const std::string& channelTag, const std::string& buId,
                          const std::string& venderId, bool download);
    void queryProductButtons(const ProductModel& product, std::function<void(const ProductModel&)> callback);
    void downloadProductImage(const ProductModel& product);
    std::string productImagePath(const std::string& url) const;

    // The stored shops and their groups to the callback with the code.
    void reportTransferGroups(
        int code,
        const std::function<void(int, std::vector<TransferGroup>&, std::map<std::string, std::vector<TransferGroup>>&)>&
            callback);

    // Customer flags and lists.
    void processStarredFlag(const std::string& appID, const std::string& pin, int flag, u64 time);
    void flushPendingCustomers();
    // Splits flags into new starred customers and changed stored ones.
    void applyStarredFlags(const std::vector<CustomerModel>& customers, std::vector<CustomerModel>& added,
                           std::vector<CustomerModel>& changed);
    // The delegate hears the customers whose flags were stored anew, as their rows show them,
    // and the starred list is reported again.
    void tellCustomersChanged(const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed);
    // List 2 reported once after this turn of the queue.
    void reportStarredListSoon();
    // The counts, then the list of the type (1, 2, 10, 11, 12) to the delegate.
    void refreshCustomerList(int listType);
    void reportCustomerCounts();

    // Badge and atmosphere icon. Images are named by their URL's digest, in
    // "waiter/badge" and "waiter/atmospheres"; empty without URL or folder.
    std::string badgeImagePath(const std::string& url) const;
    std::string atmosphereIconPath(const std::string& url) const;
    void refreshBadge(bool download);
    void downloadBadgeImage(const std::string& url, const std::string& path);
    // The observer hears of a download under way with the path it writes.
    void refreshAtmosphereIcon(bool download);
    void downloadAtmosphereIcon(const std::string& url, const std::string& path);

    // Reception statistics in display order; answers the "kcSaleNum" new flag.
    bool sortedReceptionData(std::vector<WaiterDataItem>& list);
    // The notice banner before the robot-activation one, posted to the observer.
    void notifyReceptionBanner();

    // Switches, feedback reasons, payment check.
    std::string agentImagePath(const std::string& url) const;
    void processFeedbackConfig(const std::string& key, int code, const std::string& text,
                               const std::function<void(int code, const std::vector<FeedbackReason>&)>& callback);
    void notifyCheckPayment();

    // Robot and AI assistance. The newer setting's state, -1 unless it has two items.
    int robotAssistanceState();
    void switchRobotAssistance(const std::string& itemCode, int code, const std::string& message,
                               const Json::Value& data, const RobotSwitchCallback& callback);
    void saveRobotAssistanceSettings(int status, int code);
    void saveAiAssistanceSettings(bool isOpen, int code);

    // Offline sync, session marks, the over-shop type and the invitation message.
    // An empty setting means the stored one.
    int offlineSyncState(const std::string& setting);
    void saveOfflineSyncSettings(int code, const std::map<std::string, std::string>& settings,
                                 const std::function<void(int state)>& callback);
    void storeSessionMark(const std::string& setting);
    // The stored marks of the user become the copy (on the queue).
    void loadSessionMark();
    void refreshWaiterConfig();

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<WaiterNetwork> m_network;
    std::shared_ptr<WaiterStorage> m_storage;
    DelegateLink m_delegate; // not owned; may be null

private:
    // What belongs to one user; another user starts from the defaults.
    void resetUserState();
    // Makes "waiter/<name>" under the user folder; the path, or empty on failure.
    static std::string makeCacheFolder(const std::string& userPath, const char* name, const char* failure);

    std::function<void(int, const std::string&)> m_mallStatusObserver;
    std::function<void(const std::string&, const std::string&)> m_venderAvatarObserver;
    std::function<void(const std::string&, const std::string&, const std::string&)> m_badgeInfoObserver;
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&)> m_badgeAnimationObserver;
    std::function<void(const std::string&)> m_atmosphereIconObserver;
    std::function<void(int, int, const std::string&, const std::string&)> m_receptionBannerObserver;
    std::function<void(int, const std::string&)> m_checkPaymentObserver;
    std::function<void(bool, bool, bool, int, const std::string&, const std::string&, const std::string&, bool)>
        m_robotAssistanceObserver;
    // The settings answer or a settings push came in this session: the stored assistance is
    // the server's word, not a copy left from an earlier run.
    bool m_robotSettingsAnswered = false;
    std::function<void(int)> m_sessionRobotObserver;
    std::function<void(int)> m_closeInviteEvaluateObserver;
    std::function<void(unsigned, unsigned, unsigned, unsigned)> m_customerCountCallback;
    std::vector<CustomerModel> m_pendingCustomers;
    u64 m_customerBatchTimer = 0;
    u64 m_customerBatchDelayMs = 1000;
    int m_starredFilterType = 0;
    // The customers switched within the star window, with the time of their last switch.
    std::map<std::string, u64> m_recentStarSwitches;
    bool m_starredListReportQueued = false;
    std::shared_ptr<ConsultSession> m_currentConsultSession;
    std::string m_venderId;
    std::string m_mallName;
    std::string m_designerVenderID;
    WaiterReceptionData m_receptionData;
    // Sizes of customer lists 10 and 12 when last reported: two of the statistics.
    int m_listCount10 = 0;
    int m_listCount12 = 0;
    u64 m_offlineSyncTime = 0;
    bool m_examPending = true;
    std::string m_userPath;
    std::string m_productImagePath;
    std::string m_venderAvatarPath;
    std::string m_agentImagePath;
    // Written on the queue, read from any thread.
    std::string m_sessionMarkSetting;
    static constexpr std::size_t kSessionMapCap = 10000;
    std::mutex m_sessionMarkMutex;
    // Consult session id to its product id, and qtInfo to its pin: read from other
    // threads, and capped, since consultations come all day.
    CappedTextMap m_sessionSkuIds{kSessionMapCap};
    std::mutex m_sessionSkuMutex;
    CappedTextMap m_qtInfoPins{kSessionMapCap};
    // The slow-reply setting: written on the queue, read from other threads.
    mutable std::mutex m_slowReplyMutex;
    int m_slowReplyTime = 180;
    std::string m_slowReplyStart = "9:00";
    std::string m_slowReplyEnd = "23:00";
};

} // namespace waiter
