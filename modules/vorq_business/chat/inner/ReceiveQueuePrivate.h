#pragma once

#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ConsultationParameter.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include <map>
#include <string>
#include <vector>

namespace chat {

// The receive queue's state; only ever touched on the "chat module" queue.
struct ChatReceiveQueue::Private
{
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<ChatNetwork> network;
    std::shared_ptr<ChatSerializer> serializer;
    IChatReceiveListener* receiveListener = nullptr;
    IChatDelegate* delegate = nullptr;
    ReceiveQueueSettings settings;

    u64 timerId = 0;
    u64 timerStartTime = 0;
    std::map<int, std::vector<std::shared_ptr<ReceiveCache>>> receiveCaches;
    std::vector<ChatMessageModel> riskMessages;
    std::map<std::string, ReadAckEntry> readAcks;
    std::vector<std::shared_ptr<ConsultationParameter>> consultParameters;
    std::vector<TranslateModel> translateResults;
    std::map<std::string, std::vector<AiRecommendModel>> aiRecommends;
    // Lookups into the batch by (kind, sessionID) and sessionID; emptied with it.
    std::map<std::pair<int, std::string>, ReceiveCache*> cacheIndex;
    std::map<std::string, std::shared_ptr<ConsultationParameter>> parameterIndex;

    int robotAssistanceStatus = 0; // 2: customer messages also go to the AI assistant
    bool useVelMorSummary = false;
    Observer customerMessageObserver;
    Observer redPacketObserver;
    Observer afterSaleOutOfWarrantyObserver;

    // The batch part of the session, made on its first item.
    ReceiveCache* cacheOfSession(const Session& session);
};

} // namespace chat
