#pragma once

#include "ChatNetworkTestSupport.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatListener.h"

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;

namespace chat {
class ChatContext;
}

namespace logictest {

// The extras of a send that skips the server's check.
const char* const kSkipCheck = R"({"source":"test"})";

using nettest::Inbox;

// Session ids: "<vender>|4|<app>|<pin>" for consultations, else the stand-in's key of the
// pair ("<pin>:<app>:<pin>:<app>", lower pin first) so that pulls find the history.
class LogicDelegate : public chattest::RecordingDelegate
{
public:
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin) override;
    void updateReplyType(const chat::LocalSessionModel& session, const std::string& tag) override;
    void showNegativeServicePrompt(const std::string& msgID, const std::string& content, const std::string& text,
                                   const std::string& reason, const std::string& title,
                                   const std::string& toastContent) override;
    void performance(bool info, const std::string& message) override;
    void databasePerformance(int state) override;
    void queryProduct(int sessionType, const std::string& msgID, const std::string& pid, const std::string& buId,
                      const std::string& channelTag, const std::string& venderID) override;
    void sendMessageAck(const std::string& msgID, int failed, int status, const std::string& text) override;
    bool checkRollback(const std::string& key) override;

    // "prompt:<msgID>:<reason>", "reply:<sessionID>:<tag>", "chat:<text>", "db:<state>",
    // "product:<msgID>:<pid>", "ack:<msgID>:<failed>:<status>"
    Inbox<std::string> calls;
    bool has(const std::string& call) const;
    // What checkRollback answers, and how often it was asked.
    std::atomic<bool> rollback{false};
    std::atomic<int> rollbackChecks{0};
    // Runs inside sendMessageAck, on the hub's queue, in the middle of the send's
    // answer; set before the first send.
    std::function<void()> onAck;
};

// One push to an open chat page.
struct PageEvent
{
    std::string slot; // "first", "scroll", "pull", "append", "status", "revoked", "byId", "avatars"
    Json::Value messages;
    std::string text; // an append's array as the page got it, messages being its parse
    Json::Value extra;
    bool flag = false;
    int kind = 0;
    std::string msgID;
    u64 timestamp = 0;
    std::size_t senders = 0;
    std::string chatId;
};

class PageListener : public chat::IChatListener
{
public:
    void firstPageMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                           const Json::Value& extra, bool flag, const std::string& chatId) override;
    void scrollToMessage(const std::string& msgID, unsigned long long position, const std::string& keyword,
                         const std::string& chatId) override;
    void pullDownMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages, bool flag,
                          const std::string& chatId) override;
    void appendNewMessages(const std::vector<chat::SenderInfo>& senders, chat::PageMessages messages, int flag,
                           const std::string& chatId) override;
    void statusChangeWithMessages(const Json::Value& messages, const std::string& chatId) override;
    void revokedMessage(const Json::Value& messages, const std::string& chatId) override;
    void keytypingMessage(const std::string&) override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&,
                             const std::string&) override {}
    void showRecommendPanel(const Json::Value&, const std::string&) override {}
    void showMessagesByMsgId(const Json::Value& messages, const std::string& chatId) override;
    void sendersAvatarPath(const std::string& chatId, const std::vector<chat::SenderInfo>& senders) override;

    // Waits for the n-th (0-based) event of a slot and answers it; an empty slot on time-out.
    PageEvent waitFor(const std::string& slot, std::size_t index = 0, int timeoutMs = 15000) const;
    std::vector<PageEvent> of(const std::string& slot) const;
    // Waits until a status push shows the message with that "b_status".
    bool waitForStatus(const std::string& msgID, int pageStatus, int timeoutMs = 15000) const;

    Inbox<PageEvent> events;
};

// The ids of a page's message objects, in order.
std::vector<std::string> idsOf(const Json::Value& messages);
// The ids the events from `from` on carry, in order.
std::vector<std::string> idsOf(const std::vector<PageEvent>& events, std::size_t from);

// A chat logic of one kind over the stand-in's logged-in client, its chat.db in a
// temporary user folder; the page listener owns every chat it opens.
class ChatLogicTest : public chattest::ChatNetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void makeHub(int kind, chat::ChatLogicSettings settings = chat::ChatLogicSettings(),
                 std::shared_ptr<CloudStorageService> cloud = nullptr);
    // Runs the work on the hub's queue and waits for it.
    void onHub(const std::function<void()>& work);
    // Registers an open chat of the hub's kind with the peer; answers its chat id.
    std::string openChat(const std::string& app, const std::string& pin, bool history = false);
    // On the hub's queue only.
    chat::ChatContext* context(const std::string& chatId);
    u64 sessionNumberOf(const std::string& chatId);
    std::shared_ptr<chat::ChatMessageModel> stored(const std::string& msgID);
    // A new outgoing text of the chat's session (not stored yet).
    chat::ChatMessageModel newText(const std::string& chatId, const std::string& content,
                                   const std::string& chatInfo = std::string());
    void send(chat::ChatMessageModel message);
    bool waitForStoredStatus(const std::string& msgID, int status, int timeoutMs = 15000);
    // The ids of the "chat_message" packets the stand-in received, in order.
    std::vector<std::string> sentIds() const;

    QTemporaryDir userDir;
    LogicDelegate logicDelegate;
    PageListener page;
    std::shared_ptr<chat::ChatLogicPrivate> hub;
};

} // namespace logictest
