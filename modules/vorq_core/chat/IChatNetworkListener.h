#pragma once

#include <memory>
#include <string>

class TCPPacket;

namespace chat {

struct ChatMessageModel;
struct LocalSessionModel;

// What the chat network hands on; called on the "chat module" queue. Not owned.
class IChatNetworkListener
{
public:
    // leaveMessage: pushed as "chat_leave_msg".
    virtual void receivedChatMessage(const std::shared_ptr<TCPPacket>& packet, bool leaveMessage) = 0;
    virtual void receivedMessageReadAck(const std::shared_ptr<TCPPacket>& packet) = 0;
    virtual void receiveRevokeMessage(const std::shared_ptr<TCPPacket>& packet) = 0;
    virtual void receivedChatTransferIn(const std::shared_ptr<TCPPacket>& packet) = 0;
    virtual void receivedInviteEvaluate(const std::shared_ptr<TCPPacket>& packet) = 0;
    virtual void receivedEventMessage(const std::shared_ptr<TCPPacket>& packet) = 0;
    // A message made here (summary cards).
    virtual void receivedLocalMessage(const std::shared_ptr<LocalSessionModel>& session,
                                      ChatMessageModel& message) = 0;
    // info false marks an error point.
    virtual void reportPerformance(bool info, const std::string& name, const std::string& text) = 0;

protected:
    ~IChatNetworkListener() = default;
};

} // namespace chat
