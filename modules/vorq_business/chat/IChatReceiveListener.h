#pragma once

#include "vorq_base/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chat {

struct AiRecommendModel;
struct ChatMessageModel;
struct LocalSessionModel;
struct ReadAckEntry;
struct ReceiveCache;
struct RecommendModel;
struct TranslateModel;

// Where the receive queue hands its batches and its unbatched items; called on the
// "chat module" queue. The receiver copies what it keeps. Not owned.
class IChatReceiveListener
{
public:
    // Batches, at each flush (the first four may be empty).
    virtual void receiveMessages(const std::map<int, std::vector<std::shared_ptr<ReceiveCache>>>& caches) = 0;
    virtual void receiveRiskMessages(const std::vector<ChatMessageModel>& messages) = 0;
    virtual void receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks) = 0;
    virtual void receiveTranslateResult(const std::vector<TranslateModel>& translations) = 0;
    // At once.
    virtual void receiveKeyTyping(const std::string& sessionID) = 0;
    virtual void receiveNoticeAssistant(const RecommendModel& recommend) = 0;
    // At each flush, also when empty.
    virtual void receiveAiRecommends(const std::map<std::string, std::vector<AiRecommendModel>>& recommends) = 0;
    // At once.
    virtual void receiveTrusteeshipState(const std::string& sessionID, int state, u64 time) = 0;
    virtual void saveEnterpriseMessage(const std::shared_ptr<LocalSessionModel>& session,
                                       const ChatMessageModel& message) = 0;

protected:
    ~IChatReceiveListener() = default;
};

} // namespace chat
