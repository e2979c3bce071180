#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
namespace Json {
class Value;
}

namespace chat {

class ChatContext;
class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct AiRecommendModel;
struct ChatMessageModel;
struct LocalSessionModel;
struct RecommendModel;
struct WaiterAssistantObserver;

// AI recommendation cards, recommend answers, the notice assistant and the robot
// trusteeship of consultations. Every operation runs on the chat logic's "chat logic"
// queue; network answers are posted back to it, results for the user interface go to
// the main thread.
class VORQ_CORE_EXPORT AiRecommendProcessor : public std::enable_shared_from_this<AiRecommendProcessor>
{
public:
    using OperateCallback = std::function<void(int answer, int operation)>;
    using RecommendDataCallback = std::function<void(const Json::Value& items)>;
    using SwitchCallback = std::function<void(int code, std::string text, int state)>;

    static constexpr u64 kLifetimeMs = 86400000; // a recommendation lives at most 24 hours

    AiRecommendProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                         std::shared_ptr<ChatStorage> storage, DelegateLink delegate, ILogicCallback* callback);
    ~AiRecommendProcessor();
    AiRecommendProcessor(const AiRecommendProcessor&) = delete;
    AiRecommendProcessor& operator=(const AiRecommendProcessor&) = delete;

    // --- AI recommendations ---------------------------------------------------------

    void receiveAiRecommends(ChatContext* chat, const std::string& sessionID, std::vector<AiRecommendModel> recommends);
    void expireOnCustomerMessages(const LocalSessionModel& session, ChatContext* chat,
                                  const std::vector<ChatMessageModel>& messages);
    // Merges the live cards into the first page (sorted by timestamp).
    void appendAiRecommends(const LocalSessionModel& session, ChatContext* chat, std::vector<ChatMessageModel>& page);
    // New cards for the open chat; true when its local session exists.
    bool showAiRecommends(ChatContext* chat);
    // Opening a chat: expiry, recommend answers and the notice.
    bool showAiRecommends(const LocalSessionModel& session, ChatContext* chat);
    using Recommends = std::map<std::string, AiRecommendModel>;
    // The stored recommendations of the messages that can show one, read in one statement.
    Recommends recommendsOfMessages(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages);
    // recommends: recommendsOfMessages of the list the message is shown with.
    std::shared_ptr<AiRecommendModel> markAiRecommendShown(const LocalSessionModel& session,
                                                           const ChatMessageModel& message,
                                                           const Recommends& recommends);
    // The callback runs on the main thread.
    void aiRecommendOperate(const std::string& chatId, const std::string& operation, const std::string& sessionID,
                            const std::string& json, OperateCallback callback);
    void cleanExpired(bool userChanged, u64 time);

    static bool isLive(const AiRecommendModel& recommend, u64 now);
    // The card of a recommendation (content type 257); false when its data is no JSON.
    static bool recommendToMessage(const AiRecommendModel& recommend, u64 time, ChatMessageModel& card);

    // --- Recommend answers and the notice assistant ---------------------------------

    void receiveRecommend(ChatContext* chat, const RecommendModel& recommend);
    void showRecommendAnswers(ChatContext* chat, const std::string& appID, const std::string& pin);
    // The callback runs on the main thread with an array (empty when there is nothing).
    void getLastRecommendData(const std::string& appID, const std::string& pin, RecommendDataCallback callback);
    void updateRecommend(const std::string& json, const std::string& answerID);
    void deleteNoticeAssistant(const std::string& json);
    void setNoticeAssistantCallback(std::shared_ptr<WaiterAssistantObserver> observer);

    static std::string recommendSubType(const std::string& answerType);
    static Json::Value recommendToJson(const RecommendModel& recommend);

    // --- Robot trusteeship ----------------------------------------------------------

    void queryTrusteeshipFlag();
    void setRobotAssistanceOn(bool on);
    void queryTrusteeshipMode(const LocalSessionModel& session, ChatContext* chat);
    void receiveTrusteeshipState(ChatContext* chat, const std::string& sessionID, int state, u64 time);
    // The callback runs on the main thread: 1 done, -1 failed, -2 no open chat, -3 no session.
    void switchTrusteeshipState(ChatContext* chat, SwitchCallback callback);
    void receiveAiRobotMessages(ChatContext* chat, const std::vector<ChatMessageModel>& messages);
    bool trusteeshipEnabled() const;

private:
    // Cards of the rows (newest first) that are still live, into out; sorted by timestamp.
    void cardWalk(const std::vector<AiRecommendModel>& rows, ChatContext& chat, std::vector<ChatMessageModel>& out);
    void expireBefore(AiRecommendModel& recommend);
    void linkRecommendToMessage(ChatContext* chat, const AiRecommendModel& recommend);
    void refreshLinkedMessage(const std::string& msgID);
    void notifyAssistantRecommend(const std::string& chatId);
    void showNotice(const std::string& chatId, const std::string& appID, const std::string& pin);
    void applyOperationAnswer(int answer, const std::string& chatId, const std::string& eventPackageId,
                              int operation, const OperateCallback& callback);
    void applyTrusteeshipMode(const std::string& sessionID, u64 time, int state, const std::string& chatId);
    void postToQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    DelegateLink m_delegate;
    ILogicCallback* m_callback;
    int m_assistFlag = 0;
    bool m_robotAssistanceOn = false;
    std::shared_ptr<WaiterAssistantObserver> m_assistantObserver;
};

} // namespace chat
