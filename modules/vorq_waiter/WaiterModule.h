#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"
#include "vorq_waiter/inner/WaiterComponents.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}

class CloudStorageService;
class IWaiterDelegate;
class TCPClient;

namespace Json {
class Value;
}

namespace waiter {

struct ConsultSession;
struct ProductModel;
class WaiterModulePrivate;

// Timings of the module; tests make them short.
struct WaiterModuleSettings
{
    u64 delayPullMs = 5000;          // from the agent's information to the start-up pull
    u64 encourageIntervalMs = 5000;  // at most one encouragement in this time
    OCServiceUrls ocUrls;
};

// The waiter module: the agent's own workbench data on the "waiter" queue. Shared by
// the waiter service and the core context. Every operation copies its arguments into
// a task and posts it; the task does nothing once the module is gone or has quit, and
// a callback whose task is dropped is released without a call. Must be owned by a
// std::shared_ptr.
class VORQ_CORE_EXPORT WaiterModule : public std::enable_shared_from_this<WaiterModule>
{
public:
    WaiterModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                 IWaiterDelegate* delegate, WaiterModuleSettings settings = {},
                 WaiterComponentFactory components = {});
    ~WaiterModule();

    WaiterModule(const WaiterModule&) = delete;
    WaiterModule& operator=(const WaiterModule&) = delete;

    // Posts the task onto the waiter queue; it runs while this module lives. From the
    // waiter queue's own thread it runs before the call returns.
    void dispatch(std::function<void()> task);
    // Every operation goes through here: the work gets the private part on the queue.
    void run(std::function<void(WaiterModulePrivate&)> work);

    // --- Lifecycle --------------------------------------------------------------------------------
    // After a login: the agent's information, then the start-up pull.
    void authSucceed();
    // With a login time the pushes are observed from now on (on the caller's thread);
    // waiter.db of the user opens on the queue and old cache files go.
    void didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime, const std::string& userPath,
                       std::function<void(int)> databaseErrorCallback);
    // Returns once the queue has stopped and waiter.db is closed; nothing of the
    // module runs afterwards, so its delegate may go.
    void didQuit();
    // Consult sessions, customers without marks and products older than the time,
    // and the cache files made before it.
    void cleanCache(u64 beforeTime);
    // Answered on the waiter queue: true when waiter.db is damaged.
    void checkForDamage(std::function<void(bool damaged)> callback);
    void refreshWaiterBadge();

    // --- For the other modules ------------------------------------------------------------------
    void queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                      const std::string& venderId, std::function<void(const ProductModel&)> callback);
    void consultEntrances(const std::vector<ConsultSession>& sessions);
    // The agent's real type from its last information; 0 before. Any thread.
    int waiterRealType() const;
    // An order-status notice's JSON from the notice service.
    void recvOrderStatusNotice(const std::string& json);

    // --- Business-tag white list ------------------------------------------------------------------
    // Fetched once per vendor (again after a failure). The callback gets, on the main
    // thread and once, the answer (a caller while the fetch runs waits for it), the
    // known result of a finished fetch, or -1 (a vendor replaced, no vendor id).
    void fetchBizTagWhiteList(const std::string& venderId,
                              std::function<void(int code, const std::string& message, bool inList)> callback);
    // Any thread: the last fetch for the current vendor succeeded and found it.
    bool isVenderInBizTagWhiteList() const;
    // One observer, told on the main thread; replacing it drops the previous one.
    void addBizTagWhiteListObserver(std::function<void(bool inList)> observer);
    void removeBizTagWhiteListObserver();
    // The service's own handler, told on the main thread beside the observer.
    void setBizTagWhiteListHandler(std::function<void(bool inList)> handler);

    // --- Push observers (one of each; told on the main thread) ------------------------------------
    // (subType, customer pin) for every blacklist event.
    void addBlackListObserver(std::function<void(int subType, const std::string& pin)> observer);
    void removeBlackListObserver();
    void addEncourageObserver(std::function<void(int)> observer);
    void addIncomingObserver(std::function<void(const std::string& bizData)> observer);
    void addDialResultObserver(std::function<void(int statusCode, std::string statusName)> observer);
    // With the call's message id, empty when the push names none.
    void addDialResultObserver(
        std::function<void(int statusCode, std::string statusName, std::string messageId)> observer);
    void addSmsResultObserver(std::function<void(int statusCode, std::string statusName)> observer);
    void removeEncourageObserver();
    void removeIncomingObserver();

    // --- Agent and shop state (the processor's observers; one of each) --------------------------
    using AvatarObserver = std::function<void(const std::string&, const std::string&)>;
    using BadgeInfoObserver = std::function<void(const std::string&, const std::string&, const std::string&)>;
    using BadgeTexts = std::function<void(const std::string&, const std::string&, const std::string&,
                                      const std::string&, const std::string&)>;
    void addAtmosphereIconObserver(std::function<void(const std::string& localPath)> observer);
    void addBadgeAnimationObserver(BadgeTexts observer);
    void addBadgeInfoObserver(BadgeInfoObserver observer);
    void addCheckPaymentObserver(std::function<void(int, const std::string&)> observer);
    void addCloseInviteEvaluateObserver(std::function<void(int)> observer);
    void addMallStatusObserver(std::function<void(int, const std::string&)> observer);
    void addReceptionBannerObserver(std::function<void(int, int, const std::string&, const std::string&)> observer);
    void removeReceptionBannerObserver();
    // (new style, from the item settings, shown, status, unauthorized tips, hover tips,
    // settings address, answered: whether the server told the settings in this session).
    void addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                       const std::string&, const std::string&, bool)> observer);
    void addSessionRobotObserver(std::function<void(int statusCode)> observer);
    void addVenderAvatarObserver(AvatarObserver observer);
    void queryBadgeInfo(BadgeTexts callback);

    // --- Customers -------------------------------------------------------------------------------
    // The list of the customers with pending to-do tasks.
    static constexpr int kTodoSessionList = 20;
    using LangCallback = std::function<void(int code, const std::string& appID, const std::string& pin,
                                            const std::string& lang)>;
    // The stored row at once on the queue; a new customer's flags come as a change.
    void queryCustomerInfo(const std::string& appID, const std::string& pin,
                           std::function<void(CustomerModel&)> callback);
    void queryCustomerLang(const std::string& appID, const std::string& pin, LangCallback callback);
    void refreshCustomerTodo(const std::string& venderId, const std::string& appID, const std::string& pin);
    // Any thread: the tags kept for the session; an empty list counts.
    bool cachedCustomerTags(const std::string& venderId, const std::string& sid,
                            std::vector<CustomerBizTagItem>& tags) const;
    // A list answer: each session asked keeps its tags (none: an empty list) unless it
    // holds a mark made here; the subscribers hear what is kept.
    void saveListedCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                const std::vector<CustomerBizTagItem>& tags);

    // --- Customer lists and stars ----------------------------------------------------------------
    void queryCustomerList(int listType);
    void customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback);
    void filterCustomerStarred(int flag);
    void clearCustomerStarred(int flag);
    void addBatchSetStarredObserver(std::function<void(int state, int result)> observer);
    void modifyCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag,
                                   std::function<void(int code, int flag)> callback);
    void switchCustomerStarredFlag(const std::string& appID, const std::string& pin,
                                   std::function<void(int code, int flag)> callback);
    // For the shop `venderId`, the agent's own when empty; answered on the queue.
    void blacklist(const std::string& venderId, const std::string& pin, bool add,
                   std::function<void(int, const std::string&)> callback);
    void checkBlackAndTipOff(const std::string& customer, const std::string& waiter, int type,
                             std::function<void(int, const std::string&)> callback);

    // Makes the customer's consultation current (empty app id and pin forget it) and
    // reads its to-do task; the callback gets its parameters on the main thread.
    void subscribeConsult(const std::string& venderId, const std::string& appID, const std::string& pin,
                          bool withIncoming, std::function<void(const std::string&, const std::string&)> callback);

    // --- Vendors and transfer groups -------------------------------------------------------------
    using TransferGroupsCallback = std::function<void(int, std::vector<TransferGroup>&,
                                                      std::map<std::string, std::vector<TransferGroup>>&)>;
    void queryVenderName(const std::string& venderId, std::function<void(int code, const VenderModel&)> callback);
    // Answered on the queue.
    void overTransferGroup(TransferGroupsCallback callback);
    void searchTransferGroup(const std::string& keyword, std::function<void(std::vector<TransferGroup>&)> callback);
    // Any thread.
    std::string querySkuIdBySid(const std::string& sid) const;

    // --- Business tags (answered on the main thread) ---------------------------------------------
    using CustomerTagsCallback =
        std::function<void(int code, const std::string& message, const std::vector<CustomerBizTagItem>& tags)>;
    using TagsForMarkCallback =
        std::function<void(int code, const std::string& message, const std::vector<BizTagItem>& tags)>;
    // A success leaves the session with the one new tag.
    void addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                 const std::string& tagId, const std::string& skuId,
                 std::function<void(int, const std::string&)> callback);
    // A success leaves the session without tags; the callback is told first.
    void cancelTagCustomer(const std::string& venderId, const std::string& sid,
                           std::function<void(int, const std::string&)> callback);
    // Empty levels are filled from the last tag list; nothing is kept.
    void listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                          CustomerTagsCallback callback);
    void listTagsForMark(const std::string& venderId, TagsForMarkCallback callback);

    // --- Quick replies (answered on the queue) ----------------------------------------------------
    using QuickReplies = std::function<void(std::vector<QRGroup>&, std::map<u64, std::vector<QRPhrase>>&, bool)>;
    // Type 3 marks the quick-card reminder as seen first.
    void queryQR(int qrType, QuickReplies callback);
    void queryQRTeams(int qrType, std::function<void(std::vector<QRGroup>&)> callback);
    // Types 1, 2 and 3 in order, at most 100 of each.
    void searchQR(const std::string& keyword,
                  std::function<void(std::vector<QRPhrase>&, int modeTips, bool cardTips)> callback);
    void searchQR(int qrType, const std::string& keyword, QuickReplies callback);
    void refreshQR(int qrType, std::function<void(int code)> callback);
    void updateQRSearchCardTipsState(int state);
    void updateQRSearchSetTipsState(int state);

    // --- Reception data and configuration queries (answered on the queue) -------------------------
    using ReceptionItems = std::function<void(int roleType, const std::vector<WaiterDataItem>& items)>;
    using CodeText = std::function<void(int code, const std::string& text)>;
    void queryWaiterReceptionData(ReceptionItems callback);
    void queryWaiterReceptionData(bool force);
    // Reports the statistics to the delegate.
    void refreshWaiterReceptionData();
    void sortWaiterReceptionData(const std::string& sortKeys, std::function<void(int code)> callback);
    void queryResourcesConfigData(const std::string& platform, CodeText callback);
    void getCAABConfigUrl(const std::string& venderId,
                          std::function<void(int code, const std::string& message, const std::string& value)> callback);
    void queryDesignerVenderID(CodeText callback);
    void queryMasterAccount(const std::string& mallMark, CodeText callback);
    void queryPinByXid(const std::string& xid, const std::string& appKey, CodeText callback);
    void postVELMORBurypoint(const std::string& venderId, const std::string& details);

    // --- Quick-reply edits, files and quick cards -------------------------------------------------
    // Edits answer on the queue once the server answered, after a success has reloaded
    // the type; import, export, the import preparation and the edit right answer on the
    // main thread.
    using GroupAnswer = std::function<void(int code, std::string message, const QRGroup& group)>;
    using PhraseAnswer = std::function<void(int code, std::string message, const QRPhrase& phrase)>;
    void editQRGroup(const QRGroup& group, bool isNew, GroupAnswer callback);
    void deleteQRGroup(const QRGroup& group, GroupAnswer callback);
    void sortQRGroup(int qrType, u64 groupID, u64 targetGroupID, CodeText callback);
    // A picked image (localName, no url) is uploaded first.
    void editQRPhrase(const QRPhrase& phrase, bool isNew, CodeText callback);
    void deleteQRPhrase(const QRPhrase& phrase, PhraseAnswer callback);
    void moveQRPhrase(int qrType, u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                      CodeText callback);
    // The image reaches the type's observer with the next reload.
    void downloadPhraseImage(int qrType, u64 groupID, u64 phraseID);
    // Where phrase pictures of the user folder are kept; a picture to upload must be there.
    static std::string quickReplyImageFolder(const std::string& userPath);
    void imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int code)> callback);
    void importQuickReply(int qrType, const QRGroup& group, const std::vector<QRPhrase>& phrases,
                          CodeText callback);
    void exportQuickReply(int qrType, const std::string& path, std::function<void(int code, int lost)> callback);
    void sendQuickReply(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                        int qrType, u64 groupID, u64 phraseID, CodeText callback);
    void teamQRAuth(std::function<void(int flag)> callback);

    // --- To-do tasks and order tools --------------------------------------------------------------
    // Task edits and the count and reminder observers answer on the main thread, the
    // detail, type and order queries and the order tools on the queue.
    using TodoTypes = std::function<void(int code, const std::vector<TodoTypeModel>& roots,
                                         const std::map<int, std::vector<TodoTypeModel>>& children)>;
    using CodeTextResult = std::function<void(int code, const std::string& message, const std::string& result)>;
    void createTodo(const std::string& sid, const TodoTaskModel& task, CodeText callback);
    void modifyTodo(const TodoTaskModel& task, CodeText callback);
    void processTodo(int action, const TodoTaskModel& task, const std::string& processResult, CodeText callback);
    // The stored tasks read again from the server (the to-do board may have changed them).
    void rereadStoredTodos();
    void queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeText callback);
    void queryTodoTypes(int scene, TodoTypes callback);
    void queryOrderInfos(const std::string& appId, const std::string& customer, const std::string& orderId,
                         std::function<void(int code, const std::vector<OrderItem>& orders)> callback);
    void deleteTodoCreate(const TodoTaskModel& task);
    void updateCountdown(const TodoTaskModel& task);
    void addTodoCountObserver(std::function<void(int count)> observer);
    void addTodoReminderObserver(std::function<void(int kind, const std::string& title,
                                                    const std::string& content)> observer);
    void magicianSubmit(const std::string& customerPin, const std::string& customerAppId, const std::string& reserved,
                        const std::string& body, CodeTextResult callback);
    void magicianUrgeOrder(const std::string& customerAppId, const std::string& customerPin,
                           const std::string& venderId, const std::string& orderId, int reminderCause, int option,
                           const std::string& estimateTime, CodeText callback);
    void deliverUrgeAction(const std::string& body, CodeText callback);
    void sendOrderListCard(const std::string& cAppId, const std::string& customerPin, const std::string& venderId,
                           const std::string& sid, CodeTextResult callback);

    // --- Tip-offs, material space, feedback and new features -------------------------------------
    // Risk reports and the feedback reasons answer on the queue; the material space,
    // feedback submissions and the new-feature observers on the main thread. The
    // agent's vendor id is sent where a request names one.
    using FeedbackReasons = std::function<void(int code, const std::vector<FeedbackReason>& reasons)>;
    void tipoffMessage(const std::string& reportContent, const std::vector<std::string>& msgIds,
                       const std::string& businessCode, const std::string& remark, const std::string& tel,
                       int businessType, const std::string& traceId, CodeText callback);
    void tipoffPageQuery(int page, int pageSize, int businessType, CodeText callback);
    void tipoffDetailQuery(const std::string& traceId, CodeText callback);
    void queryBusinessList(CodeText callback);
    void materialSpaceQuery(const std::string& request, std::function<void(const Json::Value& answer)> callback);
    void queryFeedbackConfig(const std::string& type, FeedbackReasons callback);
    void submitFunFeedback(const std::string& type, const std::string& feedback,
                           const std::vector<FeedbackReason>& reasons, CodeText callback);
    void addNewFeaturesObserver(std::function<void(const std::vector<NewFeaturesModel>& notices)> observer);
    void addNewFeaturesReddotObserver(std::function<void(int count)> observer);
    // Raises every lower state to this one.
    void changeNewFeaturesState(int state);

    // --- Outbound calls and text messages (answered on the queue) ---------------------------------
    using Accounts = std::function<void(int code, const std::string& message, std::vector<OCAccount>& accounts)>;
    using CardCheck =
        std::function<void(int code, int cardState, const std::string& customer, const std::string& message)>;
    void queryAccountList(int type, Accounts callback);
    void queryRechargeUrl(int callType,
                          std::function<void(int code, const std::string& message, const std::string& url)> callback);
    void dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter, CardCheck callback);
    void dialTelSendCard(const std::string& customer, const std::string& waiter, CodeText callback);
    // (success, the call's message id) or the failure's message.
    void startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                      CodeText callback);
    void cancleTelCall(const std::string& messageId, const std::string& accountId, CodeText callback);
    void querySmsTemplates(CodeText callback);
    void sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                        const std::string& sms, const std::string& accountId, CodeText callback);
    // The first text is passed along, not sent.
    void queryCustomerCallablePhone(const std::string& unused, const std::string& customer, CodeText callback);
    void queryCustomerOrder(const std::string& unused, const std::string& customer, CodeText callback);
    void removeDialResultObserver();
    void removeSmsResultObserver();

    // --- Agent settings and assistance checks (answered on the queue) ----------------------------
    void aiAssistanceSet(int isOpen, CodeText callback);
    // (0, 0) when nothing is stored.
    void aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback);
    void readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback);
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    void checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)> callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status, CodeText callback);
    void reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin);
    // Asks the switch list again before answering.
    void agentSwitchSet(int isOpen, const std::string& settingCode, CodeText callback);
    // The session's robot state goes to the session-robot observer.
    void queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin);
    void settingInviteMessage(const std::string& content, std::function<void(int code)> callback);
    // Answered on the queue: the image's local path, at once when it is there.
    void getAgentSwitchImage(const std::string& requestId, const std::string& url,
                             std::function<void(const std::string& localPath)> callback);
    // Answered on the queue with the stored robot menu text.
    void queryRobotMenuItems(CodeText callback);
    using RobotSwitch = std::function<void(int code, const std::string& message, int status, int pluginType,
                                           const std::string& pluginId)>;
    void switchRobotAssistanceStatus(int status, const std::string& itemCode, RobotSwitch callback);
    void switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                  RobotSwitch callback);
    // State 0 unknown, 1 open, 2 closed: the stored one within four hours, else the server's.
    void offlineSyncSetting(bool refresh, std::function<void(int state)> callback);
    void settingOfflineSync(bool isOpen, const Json::Value& waiters,
                            std::function<void(int code, const Json::Value& failures)> callback);
    void settingMarkSync(const Json::Value& mark, std::function<void(int code, const Json::Value& result)> callback);
    // Any thread, under the processor's locks; these defaults without one.
    static constexpr int kSlowReplySeconds = 180;
    static constexpr const char* kSlowReplyStart = "9:00";
    static constexpr const char* kSlowReplyEnd = "23:00";
    std::string getSettingMark() const;
    int querySlowReplyTime() const;
    std::string querySlowReplyStartTime() const;
    std::string querySlowReplyEndTime() const;

private:
    // The one way an operation reaches a component: the work runs on the queue with
    // the named component of the private part, and is dropped (its callback released
    // uncalled) when that component is missing.
    template <class Component, class Work>
    void runWith(std::shared_ptr<Component> WaiterModulePrivate::*component, Work work);

    std::shared_ptr<WaiterModulePrivate> d;
};

} // namespace waiter
