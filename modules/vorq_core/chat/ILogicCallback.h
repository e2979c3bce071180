#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace chat {

class ChatContext;
struct ChatMessageModel;
struct ChatRoamingRequest;
struct LastMessageOption;
struct LocalSessionModel;

// The processors' way back into their chat logic; every call runs on that logic's
// "chat logic" queue. Not owned.
class ILogicCallback
{
public:
    // Empty without a delegate.
    virtual std::string makeSessionID(const std::string& venderID, int sessionType,
                                      const std::string& ownerAppID, const std::string& ownerPin) = 0;
    // The current-session reminder setting (1 after construction).
    virtual int logicState() = 0;
    virtual void updateLastMessage(const LocalSessionModel& session, const ChatMessageModel& message,
                                   const LastMessageOption& option) = 0;
    virtual void clearLastMessage(const std::string& sessionID, int sessionType) = 0;
    virtual void refreshRecentSession(u64 sessionNumber) = 0;
    // Re-shows the outgoing messages read by the peer since previousPeerReadMid.
    virtual void refreshPeerReadMessages(const LocalSessionModel& session, u64 previousPeerReadMid) = 0;
    virtual void refreshSessionMessages(u64 sessionNumber, const std::vector<ChatMessageModel>& messages) = 0;
    // One message changed: refreshed in every open chat of its session.
    virtual void refreshChangedMessage(const ChatMessageModel& message) = 0;
    // To the send queue, or the attachment upload first.
    virtual void sendMessage(const ChatMessageModel& message) = 0;
    virtual void messageChanged(const ChatMessageModel& message) = 0;
    virtual void revokedMessages(u64 sessionNumber, const std::vector<ChatMessageModel>& messages) = 0;
    virtual void querySessionStatus(const LocalSessionModel& session, const ChatMessageModel& message) = 0;
    virtual void appendMessages(ChatContext* chat, const std::vector<ChatMessageModel>& messages, int kind) = 0;
    // The messages quoting any of these are refreshed.
    virtual void refreshQuotingMessages(u64 sessionNumber, const std::vector<ChatMessageModel>& messages) = 0;
    virtual void insertLocalTextMessage(const LocalSessionModel& session, const std::string& text) = 0;
    // A local system tip; extra goes to extraStr5 when withExtra is set.
    virtual void insertTipMessage(const LocalSessionModel& session, const std::string& text,
                                  const std::string& extra, bool withExtra) = 0;
    // A tip of the program's own (LocalTip), stored by what it means.
    virtual void insertLocalTip(const LocalSessionModel& session, int tip) = 0;
    virtual void receivedRoamingMessages(std::shared_ptr<ChatRoamingRequest> request, int code, bool end,
                                         std::vector<ChatMessageModel> messages) = 0;
    virtual void receivedChatMessages(std::shared_ptr<ChatRoamingRequest> request,
                                      std::vector<ChatMessageModel> messages) = 0;
    virtual void receivedHistoryMessages(std::shared_ptr<ChatRoamingRequest> request, int code, bool more,
                                         std::vector<ChatMessageModel> messages) = 0;
    virtual ChatContext* chatContextWithSessionID(const std::string& sessionID) = 0;
    virtual ChatContext* chatContext(const std::string& chatId) = 0;

protected:
    ~ILogicCallback() = default;
};

} // namespace chat
