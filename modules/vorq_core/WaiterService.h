#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ConsultParamObserver;
class CoreContext;
class QAccountBalance;
class QAdvisoryGroup;
class QBizTagInfo;
class QCustomerBizTag;
class QCustomerInfo;
class QCustomerListObserver;
class QCustomerObserver;
class QFeedbackReason;
class QNewFeatureInfo;
class QOrderInfo;
class QQuickReplyObserver;
class QReceptionData;
class QRobotMenuItem;
class QQuickReplyPhrase;
class QTeamInfo;
class QTodoTask;
class QTodoType;
class VenderNameObserver;
class WaiterServicePrivate;
class WaiterTypeObserver;
class WaiterReceptionDataObserver;

namespace Json {
class Value;
}

// The logged-in agent's own workbench data for the user interface and the web
// bridge. Called on the main thread; every operation returns at once and every
// callback and observer runs on the main thread. A callback whose work is dropped
// (no module, the module quit) is released without a call; an empty callback is never
// called. Copies share one private part.
class VORQ_CORE_EXPORT WaiterService
{
public:
    explicit WaiterService(std::shared_ptr<CoreContext> context);
    // Over a private part made and initialised elsewhere.
    explicit WaiterService(std::shared_ptr<WaiterServicePrivate> d);
    WaiterService(const WaiterService& other);
    WaiterService& operator=(const WaiterService& other);
    ~WaiterService();

    // --- Agent and shop state -----------------------------------------------------------------
    using TextCallback = std::function<void(const std::string&)>;
    using CodeTextCallback = std::function<void(int, const std::string&)>;
    using BadgeTexts = std::function<void(const QString&, const QString&, const QString&, const QString&,
                                          const QString&)>;
    // The local atmosphere icon (or empty) at once and at each change.
    void addAtmosphereIconObserver(TextCallback observer);
    // (badgeName, title, animation path, body, desc) of a badge not yet shown.
    void addBadgeAnimationObserver(BadgeTexts observer);
    // (badgeName, badge path, avatar-frame path) of the worn badge; three empty texts
    // for a badge not worn or whose wear state is unknown (the next refresh asks again).
    void addBadgeInfoObserver(std::function<void(const std::string&, const std::string&, const std::string&)> observer);
    void addCheckPaymentObserver(CodeTextCallback observer);
    void addCloseInviteEvaluateObserver(std::function<void(int)> observer);
    void addEncourageObserver(std::function<void(int)> observer);
    void addIncomingObserver(TextCallback observer);
    void addMallStatusObserver(CodeTextCallback observer);
    void addReceptionBannerObserver(std::function<void(int, int, const std::string&, const std::string&)> observer);
    // The last flag: the server told the settings in this session (before, they are the
    // stored copy of an earlier run).
    void addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&, const std::string&,
                                                       const std::string&, bool)> observer);
    void addSessionRobotObserver(std::function<void(int)> observer);
    // (url, path): at once on the caller's thread, then at each change.
    void addVenderAvatarObserver(std::function<void(const std::string&, const std::string&)> observer);
    // The service owns the observer from then on; one already held is kept once.
    void addWaiterRealTypeObserver(WaiterTypeObserver* observer);
    std::string designerVenderID() const;
    QString inviteMessage() const;
    bool isCloseInviteEvaluate() const;
    int mallType() const;
    int overShopType() const;
    // (title, animation path, badgeName, body, desc) of the stored badge, once.
    void queryBadgeInfo(BadgeTexts callback);
    void removeEncourageObserver();
    void removeIncomingObserver();
    void removeReceptionBannerObserver();
    // Deletes the observer when it is held; another pointer is left alone.
    void removeWaiterRealTypeObserver(WaiterTypeObserver* observer);
    std::string venderAvatarPath() const;
    std::string venderAvatarUrl() const;

    // --- Customers ------------------------------------------------------------------------------
    // Registers the observer (owned from then on) under the customer and asks what it
    // wants: the record (unless useCache finds it cached), its to-do state (with a
    // vendor id) and its session's tags (with a sid, for a vendor in the white list).
    // The cached record, shared and updated in place on the main thread, or empty.
    // Without an app id or a pin nothing is registered and the observer stays the caller's.
    std::shared_ptr<QCustomerInfo> addCustomerObserver(const QString& appID, const QString& pin,
                                                       QCustomerObserver* observer, bool useCache);
    // Removes and deletes the observer wherever it is registered.
    void removeCustomerObserver(const QString& appID, const QString& pin, QCustomerObserver* observer);
    // How many observers are registered under the customer.
    int customerObserverCount(const QString& appID, const QString& pin) const;
    // The customer's language as last answered is exactly "en_US".
    bool customerUseEnApp(const QString& appID, const QString& pin) const;

    // --- Customer lists and stars --------------------------------------------------------------
    // Lists 1 blacklist, 2 starred, 10/11/12 order states 1/3/2, 20 to-do sessions; the
    // observer (owned from then on) replaces the type's one and is told at once; the
    // answer is the registration's token (0 when nothing was registered). The removal
    // frees the observer only while the token's registration holds the type.
    u64 addCustomerListObserver(int listType, QCustomerListObserver* observer);
    void removeCustomerListObserver(int listType, u64 token);
    // (starred, blacklisted, order state 1, order state 2), at once and with each list.
    void customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback);
    // 0 or less: every starred customer; else those holding every bit.
    void filterCustomerStarred(int flag);
    void clearCustomerStarred(int flag);
    void addBatchSetStarredObserver(std::function<void(int state, int result)> observer);
    void modifyCustomerStarredFlag(const QString& appID, const QString& pin, int flag,
                                   std::function<void(int code, int flag)> callback);
    // Toggles, or steps 0, 1, 2, 4, 8, 0 within ten seconds of the customer's last switch.
    void switchCustomerStarredFlag(const QString& appID, const QString& pin,
                                   std::function<void(int code, int flag)> callback);
    // On the blacklist of the shop `venderId` (the session's; the logged-in shop's when empty).
    void blacklist(const QString& venderId, const QString& pin, bool add,
                   std::function<void(int code, const QString& message)> callback);
    // (subType, customer pin) of each pushed blacklist event.
    void addBlackListObserver(std::function<void(int subType, const std::string& pin)> observer);
    void removeBlackListObserver();
    void checkBlackAndTipOff(const QString& customer, const QString& waiter, int type,
                             std::function<void(int code, const QString& reply)> callback);
    // Makes the customer's consultation current; the observer (owned from then on)
    // replaces the one held and hears the consultation, the callback its parameters.
    void addConsultObserver(const QString& venderId, const QString& appID, const QString& pin,
                            ConsultParamObserver* observer,
                            std::function<void(const std::string& params, const std::string& value)> callback);
    // Only the observer held ends the consultation; it is deleted.
    void removeConsultObserver(ConsultParamObserver* observer);
    // The inspected sku of the session, or empty.
    QString querySkuIdBySid(const QString& sid) const;

    // --- Vendor names and transfer groups -------------------------------------------------------
    // The known name, or empty and the observer (owned from then on) told it later.
    QString addVenderNameObserver(const std::string& venderId, VenderNameObserver* observer);
    void removeVenderNameObserver(const std::string& venderId, VenderNameObserver* observer);
    // (code, shops, groups by shop vendor id); the receiver owns the records.
    using TransferGroupsCallback = std::function<void(int code, const QVector<QAdvisoryGroup*>& shops,
                                                      const QMap<QString, QVector<QAdvisoryGroup*>>& groups)>;
    void overTransferGroup(TransferGroupsCallback callback);
    void searchTransferGroup(const QString& keyword, std::function<void(const QVector<QAdvisoryGroup*>&)> callback);

    // --- Business tags ---------------------------------------------------------------------------
    void addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                 const std::string& tagId, const std::string& skuId,
                 std::function<void(int, const std::string&)> callback);
    // Told before the observers hear the emptied list.
    void cancelTagCustomer(const std::string& venderId, const std::string& sid,
                           std::function<void(int, const std::string&)> callback);
    using CustomerTagsCallback =
        std::function<void(int code, const std::string& message, QVector<QCustomerBizTag>& tags)>;
    void listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                          CustomerTagsCallback callback);
    using TagsForMarkCallback = std::function<void(int code, const std::string& message, QVector<QBizTagInfo>& tags)>;
    void listTagsForMark(const std::string& venderId, TagsForMarkCallback callback);
    // Loads the current vendor's tags to mark with, unless loaded or loading.
    void refreshBizTagList();
    // One observer of the tag list; a new one replaces the old. The answer is the
    // registration's token (0 when nothing was registered); the removal clears the
    // observer only while the token's registration holds it, so a page ended late leaves
    // its successor's feed.
    u64 addBizTagListObserver(std::function<void(const QVector<QBizTagInfo>&)> observer);
    void removeBizTagListObserver(u64 token);

    // --- Quick replies -----------------------------------------------------------------------------
    // Groups of a type in order, their phrases by the group's decimal id (the receiver owns
    // the records), and whether the quick-card reminder is still to be shown.
    using QuickReplies = std::function<void(const QVector<QTeamInfo*>& groups,
                                            const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool)>;
    // Told the type's replies at once and at each reload; owned from then on, one per type.
    void addQuickReplyObserver(int qrType, QQuickReplyObserver* observer);
    // Only the observer held for the type is removed (and deleted).
    void removeQuickReplyObserver(int qrType, QQuickReplyObserver* observer);
    // A type-3 query marks the quick-card reminder as seen for every type.
    void queryQR(int qrType, QuickReplies callback);
    void queryQRTeams(int qrType, std::function<void(const QVector<QTeamInfo>&)> callback);
    // Matches of types 1, 2, 3 in that order (100 each at most), the search-mode tip state
    // and whether the quick-card search tip is still to be shown.
    void searchQR(const QString& keyword, std::function<void(const QVector<QQuickReplyPhrase*>&, int, bool)> callback);
    void searchQR(int qrType, const QString& keyword, QuickReplies callback);
    // The server's code, before the observer hears the reloaded type.
    void refreshQR(int qrType, std::function<void(int)> callback);
    void updateQRSearchCardTipsState(int state);
    void updateQRSearchSetTipsState(int state);

    // --- Quick-reply edits, files and quick cards (answered on the main thread) -------------------
    // A successful edit's observer delivery comes before its callback; codes 1 success,
    // -100 not logged in, -1 unknown type or a group or phrase not stored, -101 a failed
    // image upload, else the server's.
    using GroupCallback = std::function<void(int code, QString message, const QTeamInfo& group)>;
    using EditCallback = std::function<void(int code, QString message)>;
    // A new group whose name the type already uses gets (-1, "分组名已存在") unsent.
    void editQRGroup(const QTeamInfo& group, bool isNew, GroupCallback callback);
    void deleteQRGroup(const QTeamInfo& group, GroupCallback callback);
    // The group takes the target group's place.
    void sortQRGroup(int qrType, unsigned long long groupID, unsigned long long targetGroupID, EditCallback callback);
    // A picked image (localName, no url) is uploaded first.
    void editQRPhrase(const QQuickReplyPhrase& phrase, bool isNew, EditCallback callback);
    void deleteQRPhrase(const QQuickReplyPhrase& phrase,
                        std::function<void(int code, QString message, const QQuickReplyPhrase& phrase)> callback);
    // Within a group the phrase takes the target's place; between groups it moves over.
    void moveQRPhrase(int qrType, unsigned long long fromGroupID, unsigned long long phraseID,
                      unsigned long long toGroupID, unsigned long long targetPhraseID, EditCallback callback);
    // The image reaches the type's observer.
    void downloadPhraseImage(int qrType, unsigned long long groupID, unsigned long long phraseID);
    // The logged-in user's phrase-picture folder, "" before a login: a picture picked for a
    // phrase is uploaded only from there.
    QString quickReplyImageFolder() const;
    // Always 1; team replies with clearFirst lose their groups on the server first.
    void imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int)> callback);
    void importQuickReply(int qrType, const QTeamInfo& group, const QVector<QQuickReplyPhrase>& phrases,
                          std::function<void(int, const std::string&)> callback);
    // A GBK comma-separated file of the type's phrases: 1 written, 2 written with lost
    // characters GBK cannot hold (written as substitutes), -1 not written.
    void exportQuickReply(int qrType, const QString& path, std::function<void(int code, int lost)> callback);
    // Sends the stored quick card to the customer.
    void sendQuickReply(const QString& toVenderId, const QString& toAppId, const QString& toPin, int qrType,
                        unsigned long long groupID, unsigned long long phraseID,
                        std::function<void(int, const std::string&)> callback);
    // Whether the agent may edit the team replies (the stored flag when the server fails).
    void teamQRAuth(std::function<void(int)> callback);

    // --- To-do tasks and order tools (answered on the main thread) ------------------------------
    // Creates the task (sid sent) or, with modify, changes it (sid unused).
    void submitTodo(const std::string& sid, const QTodoTask& task, bool modify,
                    std::function<void(int code, const std::string& message)> callback);
    // action 1 processes, 2 cancels; others answer -1.
    void processTodo(int action, const QTodoTask& task, const std::string& processResult,
                     std::function<void(int code, const std::string& message)> callback);
    // The agent leaves the to-do board, which may have done or cancelled tasks on the server:
    // the stored tasks are read again, the open consultation's and the pending ones now.
    void rereadStoredTodos();
    void queryTodoDetail(const QString& venderId, unsigned long long todoItemId,
                         std::function<void(int code, const QString& creatorPin)> callback);
    // The receiver owns the types; a failure gives its code and none.
    void queryTodoTypes(int scene, std::function<void(int code, const QVector<QTodoType*>& types)> callback);
    // The customer's orders, or only orderId; the receiver owns them.
    void queryOrderInfos(const QString& appId, const QString& customer, const QString& orderId,
                         std::function<void(int code, const QVector<QOrderInfo*>& orders)> callback);
    // Drops the customer's suggested task.
    void deleteTodoCreate(const QTodoTask& task);
    void updateCountdown(const QTodoTask& task);
    // Told when the pending count crosses zero (and at once when above it); one held.
    void addTodoCountObserver(std::function<void(int count)> observer);
    // Drops the observer held (a count already on its way still reaches it).
    void removeTodoCountObserver();
    void addTodoReminderObserver(std::function<void(int kind, const std::string& title,
                                                    const std::string& content)> observer);
    // The number of sessions with to-do tasks, at each list.
    void setTodoSessionCountCallback(std::function<void(unsigned int count)> callback);
    // The order reminder form, only to a customer consulting this agent: (1, msg, body
    // JSON) or -1.
    void magicianSubmit(const QString& customerPin, const QString& customerAppId, const QString& reserved,
                        const QString& body,
                        std::function<void(int code, const QString& message, const QString& result)> callback);
    void magicianUrgeOrder(const QString& customerAppId, const QString& customerPin, const QString& venderId,
                           const QString& orderId, int reminderCause, int option, const QString& estimateTime,
                           std::function<void(int code, const QString& message)> callback);
    void deliverUrgeAction(const QString& body, std::function<void(int code, const QString& message)> callback);
    void sendOrderListCard(const QString& cAppId, const QString& customerPin, const QString& venderId,
                           const QString& sid,
                           std::function<void(int code, const QString& message, const QString& result)> callback);

    // --- Tip-offs, material space, feedback and new features (answered on the main thread) -----
    using CodeQTextCallback = std::function<void(int code, const QString& text)>;
    // Risk reports: (200, the reply body's JSON text) or (-1, the server's message).
    void tipoffMessage(const QString& reportContent, const std::vector<std::string>& msgIds,
                       const QString& businessCode, const QString& remark, const QString& tel, int businessType,
                       const QString& traceId, CodeQTextCallback callback);
    void tipoffPageQuery(int page, int pageSize, int businessType, CodeQTextCallback callback);
    void tipoffDetailQuery(const QString& traceId, CodeQTextCallback callback);
    void queryBusinessList(CodeQTextCallback callback);
    // request: {"category", "type", "msgID", "data"}; the answer repeats the first three
    // beside "code" and "data".
    void materialSpaceQuery(const std::string& request, std::function<void(const Json::Value& answer)> callback);
    // The stored reasons (the first query of a process also refreshes them), else the
    // server's; a failure gives its code and none.
    void queryFeedbackConfig(const std::string& type,
                             std::function<void(int code, const std::vector<QFeedbackReason>& reasons)> callback);
    void submitFunFeedback(const std::string& type, const std::string& feedback,
                           const std::vector<QFeedbackReason>& reasons,
                           std::function<void(int code, const std::string& message)> callback);
    // The notices to show, at once and with each change; one observer held.
    void addNewFeaturesObserver(std::function<void(const QVector<QNewFeatureInfo>& notices)> observer);
    // The unread count, at once and with each change; one observer held.
    void addNewFeaturesReddotObserver(std::function<void(int count)> observer);
    void removeNewFeaturesReddotObserver();
    // Raises every notice below the state to it; a state never goes down.
    void changeNewFeaturesState(int state);

    // --- Outbound calls and text messages (answered on the main thread) --------------------------
    // Business accounts first; a balance past the int range reads as its largest value.
    void queryAccountList(int type,
                          std::function<void(int code, const QString& message, const QVector<QAccountBalance>& accounts)>
                              callback);
    void queryRechargeUrl(int callType, std::function<void(int code, const QString& message, const QString& url)> callback);
    void dialTelBeforeCardCheck(const QString& customer, const QString& waiter,
                                std::function<void(int code, int cardState, const QString& customer,
                                                   const QString& message)> callback);
    void dialTelSendCard(const QString& customer, const QString& waiter, CodeQTextCallback callback);
    // The text is the call's message id on success, else the message.
    void startTelCall(const QString& orderId, const QString& called, const QString& accountId,
                      CodeQTextCallback callback);
    void cancleTelCall(const QString& messageId, const QString& accountId, CodeQTextCallback callback);
    // The text is the templates' JSON array on success, else the message.
    void querySmsTemplates(CodeQTextCallback callback);
    void sendSmsMessage(const QString& called, const QString& orderId, const QString& templateId, const QString& sms,
                        const QString& accountId, CodeQTextCallback callback);
    // The first text is not sent; the answer is a JSON array text on success.
    void queryCustomerCallablePhone(const QString& unused, const QString& customer, CodeQTextCallback callback);
    void queryCustomerOrder(const QString& unused, const QString& customer, CodeQTextCallback callback);
    // (statusCode, statusName) of each pushed result; a second observer replaces the first.
    void addDialResultObserver(std::function<void(int statusCode, std::string statusName)> observer);
    // With the call's message id, empty when the push names none.
    void addDialResultObserver(
        std::function<void(int statusCode, std::string statusName, std::string messageId)> observer);
    void removeDialResultObserver();
    void addSmsResultObserver(std::function<void(int statusCode, std::string statusName)> observer);
    void removeSmsResultObserver();

    // --- Agent settings and assistance checks (answered on the main thread) ---------------------
    void aiAssistanceSet(int isOpen, std::function<void(int code, const std::string& message)> callback);
    // (0, 0) when nothing is stored.
    void aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback);
    void readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback);
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    // extra is handed down, not sent.
    void checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)> callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                 std::function<void(int code, const std::string& message)> callback);
    void reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin);
    // The switch list is asked again before the answer.
    void agentSwitchSet(int isOpen, const std::string& settingCode,
                        std::function<void(int code, const std::string& message)> callback);
    // The session's robot state reaches the session-robot observer.
    void queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin);
    void settingInviteMessage(const QString& content, std::function<void(int code)> callback);
    // The image's local path, empty when it cannot be had.
    void getAgentSwitchImage(const std::string& requestId, const std::string& url,
                             std::function<void(const std::string& localPath)> callback);
    // (1, items) of the stored robot menu, only items with a code and a title; (-1, none).
    void queryRobotMenuItems(std::function<void(int code, const QVector<QRobotMenuItem>& items)> callback);
    using RobotSwitchCallback = std::function<void(int code, const std::string& message, int status, int pluginType,
                                                   const std::string& pluginId)>;
    // Statuses 1, 2, 4, 5 switch the shop's robot, others the menu item itemCode.
    void switchRobotAssistanceStatus(int status, const QString& itemCode, RobotSwitchCallback callback);
    void switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                  RobotSwitchCallback callback);
    // State 0 unknown, 1 open, 2 closed: the cached one at once on the caller's thread,
    // then the stored (within four hours, without refresh) or the server's one only
    // when it differs.
    void offlineSyncSetting(bool refresh, std::function<void(int state)> callback);
    // Code 1 done, 2 with the failures, -1 unreadable; without waiters for this agent.
    void settingOfflineSync(bool isOpen, const Json::Value& waiters,
                            std::function<void(int code, const Json::Value& failures)> callback);
    // Renames the tag {"id", "tagName"}: the server's (code, data), or -1 for a mark that
    // is no object or before the marks are known.
    void settingMarkSync(const Json::Value& mark, std::function<void(int code, const Json::Value& result)> callback);
    // Read on the caller's thread: the session-mark JSON text, empty without a service.
    std::string getSettingMark() const;
    // Seconds, 180 until the server's (or without a service); the window "9:00" to "23:00".
    int querySlowReplyTime() const;
    std::string querySlowReplyStartTime() const;
    std::string querySlowReplyEndTime() const;

    // --- Reception statistics and configuration queries (answered on the main thread) -------
    // The cached statistics in display order.
    void queryWaiterReceptionData(std::function<void(int roleType, const std::vector<QReceptionData>& items)> callback);
    // Fresh statistics for the observer; without force a failure tells nobody.
    void queryWaiterReceptionData(bool force);
    // Owned from then on and told the statistics at once; one at a time.
    void addReceptionDataObserver(WaiterReceptionDataObserver* observer);
    // Only the observer held is removed (and deleted).
    void removeReceptionDataObserver(WaiterReceptionDataObserver* observer);
    // sortKeys: a JSON array of statistic keys; 1 when stored.
    void sortWaiterReceptionData(const std::string& sortKeys, std::function<void(int code)> callback);
    void queryResourcesConfigData(const std::string& platform, std::function<void(int code, std::string data)> callback);
    void getCAABConfigUrl(std::function<void(int code, const QString& message, const QString& value)> callback);
    // (1, id) when a designer store is known, else (0, "").
    void queryDesignerVenderID(std::function<void(int found, std::string venderId)> callback);
    void queryMasterAccount(const std::string& mallMark, std::function<void(int code, const std::string& masterPin)> callback);
    // (-1, "") for an empty xid or app key, (-1001, "") before the login.
    void queryPinByXid(const std::string& xid, const QString& appKey, std::function<void(int code, const QString& pin)> callback);
    // The text and emoji-code parts of a text; needs no service.
    static bool parseTextConent(const QString& text, Json::Value& out);
    void postVELMORBurypoint(const std::string& venderId, const std::string& details);

    // --- Business-tag white list ----------------------------------------------------------
    // Whether the vendor may tag customers, fetched once per vendor: the callback gets
    // the answer (also a caller while the vendor's fetch runs), the known result, or -1
    // (a vendor replaced, no vendor id).
    void fetchBizTagWhiteList(const std::string& venderId,
                              std::function<void(int code, const std::string& message, bool inWhiteList)> callback);
    // False without a module or before a successful fetch.
    bool isVenderInBizTagWhiteList() const;
    // Replaces the caller's one white-list observer; the service's own handler stays.
    void addBizTagWhiteListObserver(std::function<void(bool inWhiteList)> observer);
    void removeBizTagWhiteListObserver();

private:
    std::shared_ptr<WaiterServicePrivate> d;
};
