#pragma once

#include "vorq_business/chat/IChatReceiveListener.h"
#include "vorq_business/chat/inner/DelegateLink.h"

#include <map>
#include <memory>
#include <string>

class CloudStorageService;
class SerialQueue;
class TCPClient;
class TCPPacket;

namespace chat {

class ChatLogic;
class ChatNetwork;
class ChatReceiveQueue;
class ChatSerializer;
struct ChatNetworkSettings;

// The chat module's parts, and the receiver of the receive queue's batches, which it
// routes to the chat logic of each session kind. chatLogics is used on the "chat
// module" queue only.
class ChatModulePrivate : public IChatReceiveListener
{
public:
    ChatModulePrivate(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* target,
                      const ChatNetworkSettings& settings, const std::string& fileServiceUrl);
    ~ChatModulePrivate();

    // The chat logic of a kind, logging when there is none. On the queue.
    std::shared_ptr<ChatLogic> chatLogic(int kind) const;
    // Whether a packet handed in as an enterprise message is a chat message between the
    // logged-in account and one other party.
    bool isOwnChatPacket(const TCPPacket& packet) const;

    // IChatReceiveListener, on the queue.
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<ReceiveCache>>>& caches) override;
    void receiveRiskMessages(const std::vector<ChatMessageModel>& messages) override;
    void receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks) override;
    void receiveTranslateResult(const std::vector<TranslateModel>& translations) override;
    void receiveKeyTyping(const std::string& sessionID) override;
    void receiveNoticeAssistant(const RecommendModel& recommend) override;
    void receiveAiRecommends(const std::map<std::string, std::vector<AiRecommendModel>>& recommends) override;
    void receiveTrusteeshipState(const std::string& sessionID, int state, u64 time) override;
    void saveEnterpriseMessage(const std::shared_ptr<LocalSessionModel>& session,
                               const ChatMessageModel& message) override;

    // Made first: every part takes a copy of it.
    DelegateLink delegate;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<ChatSerializer> serializer;
    std::shared_ptr<ChatNetwork> network;
    std::shared_ptr<CloudStorageService> cloudStorage;
    std::shared_ptr<ChatReceiveQueue> receiveQueue;
    std::map<int, std::shared_ptr<ChatLogic>> chatLogics;

private:
    std::shared_ptr<ChatLogic> logicOf(int kind) const;
};

} // namespace chat
