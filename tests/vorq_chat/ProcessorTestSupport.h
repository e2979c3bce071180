#pragma once

#include "ChatNetworkTestSupport.h"

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/LastMessageOption.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SerialQueue;

namespace proctest {

// What the processors tell their chat logic; slots run on the "chat logic" queue.
class RecordingLogic : public chat::ILogicCallback
{
public:
    struct LastMessage
    {
        chat::LocalSessionModel session;
        chat::ChatMessageModel message;
        chat::LastMessageOption option;
    };
    struct Answer
    {
        std::string slot;
        std::shared_ptr<chat::ChatRoamingRequest> request;
        int code = 0;
        bool flag = false;
        std::vector<chat::ChatMessageModel> messages;
    };

    std::string makeSessionID(const std::string& venderID, int sessionType, const std::string& ownerAppID,
                              const std::string& ownerPin) override;
    int logicState() override { return reminded; }
    void updateLastMessage(const chat::LocalSessionModel& session, const chat::ChatMessageModel& message,
                           const chat::LastMessageOption& option) override;
    void clearLastMessage(const std::string& sessionID, int) override { calls.add("clearLastMessage:" + sessionID); }
    void refreshRecentSession(u64 sessionNumber) override;
    void refreshPeerReadMessages(const chat::LocalSessionModel&, u64 previous) override;
    void refreshSessionMessages(u64, const std::vector<chat::ChatMessageModel>& messages) override;
    void refreshChangedMessage(const chat::ChatMessageModel& message) override;
    void sendMessage(const chat::ChatMessageModel& message) override { calls.add("sendMessage:" + message.msgID); }
    void messageChanged(const chat::ChatMessageModel& message) override;
    void revokedMessages(u64, const std::vector<chat::ChatMessageModel>& messages) override;
    void querySessionStatus(const chat::LocalSessionModel&, const chat::ChatMessageModel& message) override;
    void appendMessages(chat::ChatContext*, const std::vector<chat::ChatMessageModel>& messages, int kind) override;
    void refreshQuotingMessages(u64, const std::vector<chat::ChatMessageModel>& messages) override;
    void insertLocalTextMessage(const chat::LocalSessionModel&, const std::string& text) override;
    void insertTipMessage(const chat::LocalSessionModel&, const std::string& text, const std::string&, bool) override;
    void insertLocalTip(const chat::LocalSessionModel&, int tip) override;
    void receivedRoamingMessages(std::shared_ptr<chat::ChatRoamingRequest> request, int code, bool end,
                                 std::vector<chat::ChatMessageModel> messages) override;
    void receivedChatMessages(std::shared_ptr<chat::ChatRoamingRequest> request,
                              std::vector<chat::ChatMessageModel> messages) override;
    void receivedHistoryMessages(std::shared_ptr<chat::ChatRoamingRequest> request, int code, bool more,
                                 std::vector<chat::ChatMessageModel> messages) override;
    chat::ChatContext* chatContextWithSessionID(const std::string& sessionID) override;
    chat::ChatContext* chatContext(const std::string& chatId) override;

    // "<slot>:<detail>" in call order.
    std::vector<std::string> callsOf(const std::string& slot) const;
    std::vector<LastMessage> lastMessages() const;
    std::vector<Answer> answers() const;
    std::vector<std::vector<chat::ChatMessageModel>> appended() const;

    int reminded = 1;
    std::vector<chat::ChatContext*> chats;
    nettest::Inbox<std::string> calls;

private:
    mutable std::mutex m_mutex;
    std::vector<LastMessage> m_lastMessages;
    std::vector<Answer> m_answers;
    std::vector<std::vector<chat::ChatMessageModel>> m_appended;
};

// An open chat's page listener: only the recommend answers are recorded.
class RecordingChatListener : public chat::IChatListener
{
public:
    void firstPageMessages(const std::vector<chat::SenderInfo>&, const Json::Value&, const Json::Value&, bool,
                           const std::string&) override {}
    void scrollToMessage(const std::string&, unsigned long long, const std::string&, const std::string&) override {}
    void pullDownMessages(const std::vector<chat::SenderInfo>&, const Json::Value&, bool,
                          const std::string&) override {}
    void appendNewMessages(const std::vector<chat::SenderInfo>&, chat::PageMessages, int, const std::string&) override {}
    void statusChangeWithMessages(const Json::Value&, const std::string&) override {}
    void revokedMessage(const Json::Value&, const std::string&) override {}
    void keytypingMessage(const std::string&) override {}
    void showRecommendAnswer(const Json::Value& answers, const Json::Value& lists, const Json::Value& products,
                             const std::string& chatId) override;
    void showRecommendPanel(const Json::Value&, const std::string&) override {}
    void showMessagesByMsgId(const Json::Value&, const std::string&) override {}
    void sendersAvatarPath(const std::string&, const std::vector<chat::SenderInfo>&) override {}

    // [answers, lists, products] per call.
    nettest::Inbox<Json::Value> shown;
};

// The stand-in and its chat network (agent "waiter"), a chat.db of kind 4 in a temporary
// folder, the "chat logic" queue and a recording chat logic.
class ProcessorTest : public chattest::ChatNetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the call on the chat logic queue and waits for it.
    void onQueue(const std::function<void()>& call);
    // Waits until the queue has run what was posted before.
    void drainQueue();
    std::string folder() const { return m_folder; }

    // A stored consultation of customer "cust1" of "im.customer" with sid "sid-1".
    std::shared_ptr<chat::LocalSessionModel> storeSession(int sessionType = 4, u64 number = 3);
    chat::ChatMessageModel incoming(const std::string& msgID, u64 mid, u64 timestamp) const;
    chat::ChatMessageModel outgoing(const std::string& msgID, u64 mid, u64 timestamp) const;
    void store(const std::vector<chat::ChatMessageModel>& messages);
    std::shared_ptr<chat::ChatMessageModel> stored(const std::string& msgID);
    std::shared_ptr<chat::LocalSessionModel> storedSession(u64 number);
    // An open chat of the session, known to the recording logic.
    chat::ChatContext& openChat(const chat::LocalSessionModel& session, const std::string& chatId = "chat-1");

    std::shared_ptr<chat::ChatStorage> storage;
    std::shared_ptr<SerialQueue> logicQueue;
    RecordingLogic logic;
    RecordingChatListener chatListener;
    std::vector<std::unique_ptr<chat::ChatContext>> openChats;

private:
    QTemporaryDir m_root;
    std::string m_folder;
};

u64 now();
std::vector<std::string> ids(const std::vector<chat::ChatMessageModel>& messages);

} // namespace proctest
