#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCPPacket;
namespace Json {
class Value;
}

namespace chat {

class ChatInfo;
struct AiRecommendModel;
struct ChatMessageModel;
struct ChatRoamingRequest;
struct ConsultationMessage;
struct LocalSessionModel;
struct RecommendModel;
struct TranslateModel;

// One session named by a "msg_read_ack" packet: its highest read mark and the ids of the
// peer's messages it acknowledges.
struct ReadAckSession
{
    std::shared_ptr<LocalSessionModel> session;
    std::vector<std::string> msgIDs;
};

// Builds every outgoing chat body and reads every received chat packet. One per chat
// module, shared with the chat network, the receive queue and the chat logics, so it
// is called from the "chat module" queue and the three "chat logic" queues. The
// current user is an immutable snapshot, replaced whole by changeUser; each call reads
// one snapshot throughout.
class VORQ_CORE_EXPORT ChatSerializer
{
public:
    using Packet = std::shared_ptr<TCPPacket>;
    using Session = std::shared_ptr<LocalSessionModel>;

    explicit ChatSerializer(DelegateLink delegate);
    ~ChatSerializer();
    ChatSerializer(const ChatSerializer&) = delete;
    ChatSerializer& operator=(const ChatSerializer&) = delete;

    // Current user
    void changeUser(const std::string& appID, const std::string& pin);
    std::string currentAppID() const;
    std::string currentPin() const;
    void setFlag(bool leaveMessage);
    bool leaveMessageFlag() const;

    // Outgoing bodies
    bool chatMessageBody(const ChatMessageModel& message, bool full, Json::Value& body) const;
    // An acknowledgement entry's JSON, appended to the text; false (nothing written)
    // for a message without a mid.
    bool msgReadAckBody(const LocalSessionModel& session, const ChatMessageModel& message, std::string& out) const;
    bool msgReceiveAckBody(const LocalSessionModel& session, const ChatMessageModel& message,
                           std::string& out) const;
    bool pullBody(const ChatRoamingRequest& request, const Packet& packet) const;
    bool revokeMessageBody(const std::string& deviceCode, const LocalSessionModel& session,
                           const ChatMessageModel& message, const Packet& packet) const;
    // 0, or -1 (template not JSON), -2 (no data), -3 (no red packet id).
    int redPacketData(const ChatMessageModel& message, Json::Value& data) const;
    // Session kind and peer from the packet's two sides.
    bool packetSource(const Packet& packet, LocalSessionModel& session) const;
    bool messagePacketHeader(const LocalSessionModel& session, const ChatMessageModel& message,
                             Json::Value& json) const;
    bool localRecommendPacket(const LocalSessionModel& session, const ChatMessageModel& message,
                              Json::Value& json) const;

    // Chat packets
    bool deserializeChatMessage(int sessionType, const Packet& packet, ChatMessageModel& message, ChatInfo& info,
                                bool leaveMessage) const;
    bool deserializeChatHeader(const Packet& packet, ChatMessageModel& message) const;
    bool deserializeChatBody(const Packet& packet, ChatMessageModel& message) const;
    bool deserializeChatInfo(const Packet& packet, ChatInfo& info) const;
    // 1 sent from the agent side, 2 received, 0 without packet.
    int messageDirection(int sessionType, const Packet& packet) const;
    bool isCurrentUser(const std::string& app, const std::string& pin) const;
    std::string chatInfoSummary(const Packet& packet, bool errorCorrection) const;

    // Other pushes
    Session deserializeTransferIn(const Packet& packet) const;
    bool deserializeTransferIn(const Packet& packet, ChatMessageModel& message, ChatInfo& info) const;
    Session deserializeInviteEvaluate(const Packet& packet) const;
    bool deserializeInviteEvaluateMessage(const Packet& packet, ChatMessageModel& message) const;
    // One entry per session named, each with its highest mid; empty when refused.
    std::vector<ReadAckSession> deserializeMessageReadAck(const Packet& packet) const;
    bool deserializeRevokeMessage(const Packet& packet, ChatMessageModel& message) const;
    bool deserializeUniformBizInfo(const Packet& packet, const std::shared_ptr<ConsultationMessage>& record) const;
    Session deserializeTranslateCallback(const Packet& packet, TranslateModel& translation) const;
    bool deserializeTranslateResult(const Json::Value& data, TranslateModel& translation) const;
    Session deserializeUpdateMagician(const Packet& packet, ChatMessageModel& message) const;

    // Recommendations and assistant states
    bool deserializeAiRecommend(const Packet& packet, AiRecommendModel& recommend) const;
    bool deserializeRecommend(const Packet& packet, RecommendModel& recommend) const;
    bool deserializeNoticeAssistant(const Packet& packet, RecommendModel& recommend) const;
    bool deserializeTrusteeshipState(const Packet& packet, LocalSessionModel& session) const;

    // Conversation summaries
    void aiSummaryParam(const ChatInfo& info, int kind, bool repeat, std::map<std::string, std::string>& params) const;
    void talloSummaryParam(const ChatInfo& info, bool currentOrder, const std::string& source,
                           Json::Value& body) const;
    void summaryContextJson(const ChatInfo& info, const std::string& waiterPin, const std::string& aid, int kind,
                            const std::string& customerAppID, const std::string& customerPin, Json::Value& json) const;
    Session createLocalSession(const Session& session) const;
    bool aiSummaryMessage(ChatMessageModel& message, const Json::Value& data) const;
    bool talloSummaryMessage(ChatMessageModel& message, const Json::Value& data) const;

    // What the server appends to a pin to make an IM address; such a pin counts as empty.
    static const char* const kImDomainSuffix;

    struct User;
    // The snapshot a call reads throughout: one lock, no copy of its texts.
    std::shared_ptr<const User> user() const;

private:
    bool summaryMessage(ChatMessageModel& message, const Json::Value& data, int kind) const;

    const DelegateLink m_delegate;
    mutable std::mutex m_userMutex;
    std::shared_ptr<const User> m_user;
    std::atomic<bool> m_leaveMessageFlag{true};
};

} // namespace chat
