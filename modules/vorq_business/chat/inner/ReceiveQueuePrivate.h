#pragma once

#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ConsultationParameter.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace chat {

// The receive queue's state; only ever touched on the "chat module" queue.
struct ChatReceiveQueue::Private
{
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<ChatNetwork> network;
    std::shared_ptr<ChatSerializer> serializer;
    IChatReceiveListener* receiveListener = nullptr;
    DelegateLink delegate;
    ReceiveQueueSettings settings;

    u64 timerId = 0;
    u64 timerStartTime = 0;
    std::map<int, std::vector<std::shared_ptr<ReceiveCache>>> receiveCaches;
    std::vector<ChatMessageModel> riskMessages;
    std::map<std::string, ReadAckEntry> readAcks;
    std::vector<std::shared_ptr<ConsultationParameter>> consultParameters;
    std::vector<TranslateModel> translateResults;
    std::map<std::string, std::vector<AiRecommendModel>> aiRecommends;
    // A session's part of the batch and its consultation records, found with one
    // lookup; and how many messages its part of the last batch held: what its next
    // part reserves, rather than growing message by message.
    struct IndexedCache
    {
        ReceiveCache* cache = nullptr; // null between batches
        std::shared_ptr<ConsultationParameter> parameter; // null once handed over
        std::size_t lastMessages = 0;
        // The part's highest read marks so far, given to its session when handed over:
        // an item of a session with a part touches only its entry and its lists.
        u64 readMid = 0;
        u64 peerReadMid = 0;
    };
    using SessionIndex = std::unordered_map<std::string, IndexedCache>;
    // By kind, then sessionID: a lookup makes no key. Sessions missing from a batch
    // leave the index when it is handed over.
    std::map<int, SessionIndex> cacheIndex;
    // The entry found last, and its kind: a message's record and its part of the batch,
    // and a run of one session's messages, take one lookup. Null once entries may be gone.
    SessionIndex::value_type* lastIndexed = nullptr;
    int lastIndexedKind = 0;

    int robotAssistanceStatus = 0; // 2: customer messages also go to the AI assistant
    bool useVelMorSummary = false;
    Observer customerMessageObserver;
    Observer redPacketObserver;
    Observer afterSaleOutOfWarrantyObserver;

    // The session's entry, made on its first item.
    IndexedCache& indexOf(const LocalSessionModel& session);
    // The batch part of the session, made on its first item.
    ReceiveCache* cacheOfSession(const Session& session);
    // Gives each part its read marks, notes its size and forgets the sessions the batch
    // had none of.
    void closeCacheIndex();
};

} // namespace chat
