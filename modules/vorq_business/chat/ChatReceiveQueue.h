#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_core/chat/IChatNetworkListener.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPPacket;

namespace chat {

class ChatInfo;
class ChatNetwork;
class ChatSerializer;
class IChatReceiveListener;
struct ChatMessageModel;
struct ConsultationMessage;
struct ConsultationParameter;
struct LocalSessionModel;

struct VORQ_CORE_EXPORT ReceiveQueueSettings
{
    u64 batchMs = 500;    // a batch is handed over this long after its first item
    u64 overdueMs = 1000; // an armed timer older than this flushes at once
    // ms; the server-corrected clock when empty.
    std::function<u64()> clock;
};

// The chat module's receiver of pushed chat packets: parses them, completes each
// model's session and hands them to the chat module in batches. Everything runs on the
// "chat module" queue; observers are called on the main thread. Owned by a shared
// pointer (its timer holds a weak reference).
class VORQ_CORE_EXPORT ChatReceiveQueue : public IChatNetworkListener,
                                          public std::enable_shared_from_this<ChatReceiveQueue>
{
public:
    using Packet = std::shared_ptr<TCPPacket>;
    using Session = std::shared_ptr<LocalSessionModel>;
    using Observer = std::function<void(const std::string&)>;

    ChatReceiveQueue(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                     std::shared_ptr<ChatSerializer> serializer, IChatReceiveListener* receiveListener,
                     DelegateLink delegate, ReceiveQueueSettings settings = ReceiveQueueSettings());
    ~ChatReceiveQueue();
    ChatReceiveQueue(const ChatReceiveQueue&) = delete;
    ChatReceiveQueue& operator=(const ChatReceiveQueue&) = delete;

    // IChatNetworkListener
    void receivedChatMessage(const Packet& packet, bool leaveMessage) override;
    void receivedMessageReadAck(const Packet& packet) override;
    void receiveRevokeMessage(const Packet& packet) override;
    void receivedChatTransferIn(const Packet& packet) override;
    void receivedInviteEvaluate(const Packet& packet) override;
    void receivedEventMessage(const Packet& packet) override;
    void receivedLocalMessage(const Session& session, ChatMessageModel& message) override;
    void reportPerformance(bool info, const std::string& name, const std::string& text) override;

    // The module's quit: the batch being handed over, if any, goes to nobody.
    void letGoOfListener();
    // A message handed over by the workbench itself; stored at once, never batched.
    void saveEnterpriseMessage(const Packet& packet);

    void setRobotAssistanceStatus(int status);
    void setWorkbenchConfigFlag(bool useVelMorSummary);
    void addCustomerMessageObserver(Observer observer);
    void addRedPacketObserver(Observer observer);
    void addAfterSaleOutOfWarrantyObserver(Observer observer);
    void removeCustomerMessageObserver();
    void removeRedPacketObserver();
    void removeAfterSaleOutOfWarrantyObserver();

    // Arms the batch timer, or flushes at once when the armed one is overdue.
    void startReceiveTimer();
    // The timer's tick: flushes the batch (a tick of a timer already replaced is ignored).
    void processReceiveMessage(u64 timerId);

private:
    struct Private;

    u64 now() const;
    void flush();
    Session sessionFromPacket(const Packet& packet) const;
    // The session's id from the delegate; false when none can be made.
    bool makeSessionID(LocalSessionModel& session) const;
    // Taken by value: a caller done with its message moves it in.
    void appendMessage(const Session& session, ChatMessageModel message);
    void appendRevoke(const Session& session, const ChatMessageModel& message);
    void appendMagicianUpdate(const Session& session, const ChatMessageModel& message);

    // Consultation messages
    void receivedConsultChatMessage(const Packet& packet, bool leaveMessage, const Session& session,
                                    ChatMessageModel& message, ChatInfo& info);
    // The session's records of the batch, made on its first; null without a session id.
    ConsultationParameter* consultationParameter(const Session& session);
    std::shared_ptr<ConsultationMessage> makeConsultationMessage(const Packet& packet, const ChatMessageModel& message,
                                                                 bool leaveMessage, const ChatInfo& info) const;
    void notifyCustomerMessage(const Session& session, const ChatMessageModel& message, bool leaveMessage,
                               const ChatInfo& info);

    // Event messages
    void receivedAgentRecommend(const Packet& packet);
    void receivedKeyTyping(const Packet& packet);
    void receivedRecommend(const Packet& packet);
    void receivedNoticeAssistant(const Packet& packet);
    void receivedRiskWarning(const Packet& packet);
    void receivedMagicianUpdate(const Packet& packet);
    void receivedTranslateCallback(const Packet& packet);
    void receivedAiRecommend(const Packet& packet);
    void receivedTrusteeshipState(const Packet& packet);
    // A copy of the observer and the body's text, posted to the main thread.
    static void notifyObserver(const Observer& observer, const std::string& text);

    std::unique_ptr<Private> d;
};

} // namespace chat
