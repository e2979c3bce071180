#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/chat/IChatUIListener.h"

#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

class QSessionInfo;

// The headless agent's chat: an open chat page that records what the chat service
// tells it, the customers' messages that the stand-in sends, and chat.db read back
// from the side.
namespace agent {

// The merchant of the stand-in's agent (its waiter info, devserver/handlers/WaiterHandlers.cpp):
// the day's customers consult it, so that what the core does in the merchant's name
// (order forms, reminders) finds their consultations.
inline constexpr char kVender[] = "10001";

// One call of the chat service on an open page.
struct PageEvent
{
    // "first", "scroll", "pull", "append", "status", "revoked", "typing", "byId", "avatars"
    std::string slot;
    Json::Value messages;
    int flag = 0;
};

// An open chat page; every call arrives on the main thread. Also a condition source:
// the tests wait on what it was told.
class ChatPage : public IChatUIListener
{
public:
    void firstPageMessages(const Json::Value& messages, const Json::Value& extra, bool flag) override;
    void scrollToMessage(const std::string& locateMsgId, unsigned long long locatePosition,
                         const std::string& keyword) override;
    void pullDownMessages(const Json::Value& messages, bool flag) override;
    void appendNewMessages(const chat::PageMessages& messages, int flag) override;
    void statusChangeWithMessages(const Json::Value& messages) override;
    void revokedMessage(const Json::Value& messages) override;
    void keytypingMessage() override;
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value& messages) override;
    void sendersAvatarPath(const Json::Value& senders) override;

    const std::vector<PageEvent>& events() const { return m_events; }
    std::size_t count(const std::string& slot) const;
    // The last event of the slot; an empty one when none came.
    PageEvent last(const std::string& slot) const;
    // The message objects of every event of the slot, in order.
    std::vector<Json::Value> messagesOf(const std::string& slot) const;
    // The newest object told about the message in any slot; null when none was.
    Json::Value latest(const std::string& msgID) const;
    // Whether any event told the message with a member equal to the value.
    bool told(const std::string& msgID, const std::string& member, const Json::Value& value) const;

private:
    void add(const std::string& slot, const Json::Value& messages, int flag);
    std::vector<PageEvent> m_events;
};

// The ids ("id") of a page's message objects, in order.
std::vector<std::string> idsOf(const std::vector<Json::Value>& messages);

struct SessionLine;

// The session as the reception screen opens it from its list.
QSessionInfo sessionInfoOf(const SessionLine& line);
// A consultation of the agent's merchant that no list told yet.
QSessionInfo consultationInfo(const std::string& pin);

// A customer's chat_message to the agent of its merchant (for the stand-in's
// /chat/script). Kinds: "text" (content), "image", "file" (content is the file name)
// and "video", whose url is the stand-in's file service address given. A timestamp of 0
// leaves the time to the stand-in (its clock, in the order kept).
Json::Value customerMessage(const std::string& pin, const std::string& id, const std::string& kind,
                            const std::string& content, u64 timestamp, const std::string& url = std::string());

// A colleague's message in the agent's group gid, of the kinds above.
Json::Value colleagueMessage(const std::string& gid, const std::string& id, const std::string& kind,
                             const std::string& content, u64 timestamp, const std::string& url = std::string());

// A customer's "event_message" to that agent: the body's fields with its type, its
// sub-type when given and the agent's merchant.
Json::Value customerEvent(const std::string& pin, const std::string& id, const std::string& type,
                          const std::string& subType, Json::Value fields);

// A chat.db message row, read through a read-only connection of its own.
struct StoredMessage
{
    std::string msgID;
    u64 mid = 0;
    u64 timestamp = 0;
    u64 sessionNumber = 0;
    int contentType = 0;
    int status = 0;
    int direction = 0;
    int extraVal1 = 0;
    std::string content;
    std::string senderPin;
    std::string localName;
};
// Every visible (not removed) message, oldest first.
bool readStoredMessages(const std::string& dbPath, std::vector<StoredMessage>& out, std::string& error);
// The chat.db of a chat kind in a user folder.
std::string chatDbPath(const std::string& userFolder, int kind);

} // namespace agent
