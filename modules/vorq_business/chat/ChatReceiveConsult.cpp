// Received consultation messages and transfers: consultation records for the session
// module, reply classification, customer-message observers, summaries.
#include "vorq_business/chat/ChatReceiveQueue.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/inner/ReceiveQueuePrivate.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

#include <utility>

namespace chat {
namespace {

// Which summary a received consultation message asks for: 2 the first message of a
// session handed over by the bot, 3 one shunted from the marketplace, 0 none.
int summaryType(const ChatInfo& info)
{
    if (info.sessionCode == 1 && info.firstMsg)
        return 2;
    if (info.shuntFromZorvan)
        return 3;
    return 0;
}

bool isTransferNotice(const ChatMessageModel& message)
{
    return message.contentType == ContentSystem && message.extraVal1 == 4;
}

} // namespace

ConsultationParameter* ChatReceiveQueue::consultationParameter(const Session& session)
{
    if (!session || session->sessionID.empty())
        return nullptr;
    Private::IndexedCache& indexed = d->indexOf(*session);
    if (indexed.parameter)
        return indexed.parameter.get();
    auto parameter = std::make_shared<ConsultationParameter>();
    parameter->sessionID = session->sessionID;
    parameter->venderID = session->venderID;
    parameter->ownerAppID = session->ownerAppID;
    parameter->ownerPin = session->ownerPin;
    parameter->wxImUid = session->wxImUid;
    parameter->messages.reserve(indexed.lastMessages);
    d->consultParameters.push_back(parameter);
    indexed.parameter = std::move(parameter);
    return indexed.parameter.get();
}

std::shared_ptr<ConsultationMessage> ChatReceiveQueue::makeConsultationMessage(const Packet& packet,
                                                                               const ChatMessageModel& message,
                                                                               bool leaveMessage,
                                                                               const ChatInfo& info) const
{
    auto record = std::make_shared<ConsultationMessage>();
    record->sid = info.sid;
    record->oSid = info.oSid;
    record->entry = info.entry;
    record->pid = info.pid;
    record->inspectskuid = info.inspectskuid;
    record->clientType = info.clientType;
    record->msgID = message.msgID;
    record->timestamp = static_cast<i64>(message.timestamp);
    record->leaveMessage = leaveMessage ? 1 : 0;
    record->repeatConsult = info.repeatConsult != 0;
    if (message.msgFlag & MsgFlag::RiskTransparent)
        record->riskData = message.riskData;
    if (message.direction == DirectionIn) {
        record->searchKeyword = info.searchKeyword;
        record->class3 = info.class3;
        record->BKIVmpin = info.BKIVmpin;
        record->BKIVvid = info.BKIVvid;
        record->BKIVcustomer = info.BKIVcustomer;
        record->BKIVstoreId = info.BKIVstoreId;
        record->qtInfo = info.qtInfo;
        if (!record->pid.empty() && d->serializer)
            d->serializer->deserializeUniformBizInfo(packet, record);
    }
    return record;
}

void ChatReceiveQueue::receivedConsultChatMessage(const Packet& packet, bool leaveMessage, const Session& session,
                                                  ChatMessageModel& message, ChatInfo& info)
{
    if (!packet || !session)
        return;
    session->venderID = info.venderId;
    if (session->ownerAppID == "im.wx")
        session->wxImUid = info.imUid;
    if (!makeSessionID(*session)) {
        LOG_ERROR("received message, session id is empty " << LogMask::text(session->venderID));
        return;
    }
    // Not counted as replies, and notices, give the session module nothing.
    if ((message.msgFlag & (MsgFlag::Mt60 | MsgFlag::Mt3)) || message.contentType == ContentSystem)
        return;
    ConsultationParameter* const parameter = consultationParameter(session);
    if (!parameter) {
        LOG_ERROR("consultation parameter is null");
        return;
    }
    const std::shared_ptr<ConsultationMessage> record = makeConsultationMessage(packet, message, leaveMessage, info);
    if (!record) {
        LOG_ERROR("consultation message is null");
        return;
    }

    if (message.direction == DirectionIn) {
        record->firstMsg = info.firstMsg;
        record->messageKind = 1;
        message.msgFlag |= MsgFlag::ConsultPeer;
        const int type = summaryType(info);
        if (type == 2 || type == 3) {
            Json::Value context;
            d->serializer->summaryContextJson(info, d->network ? d->network->loginPin() : std::string(),
                                              d->network ? d->network->aid() : std::string(), type,
                                              session->ownerAppID, session->ownerPin, context);
            record->summaryContext = JSONUtils::stringFromJSON(context);
        }
        const bool repeat = info.repeatConsult != 0;
        if (d->useVelMorSummary) {
            if ((type == 2 || type == 3 || repeat) && d->network)
                d->network->queryAiSummary(session, type, repeat, packet->from.clientType, info);
        } else if (!info.smartSummary.empty()) {
            LOG_DEBUG("summary source " << LogMask::text(message.msgID) << ", " << info.smartSummary);
            if (d->network)
                d->network->queryTALLOSummary(session, false, info.smartSummary, packet->from.clientType, info);
        } else if (info.firstMsg) {
            LOG_DEBUG("not processed summary source " << info.smartSummary);
        }
        notifyCustomerMessage(session, message, leaveMessage, info);
    } else if (message.msgFlag & MsgFlag::AiSource) {
        record->messageKind = 7;
    } else if (info.answerFrom == 2 && d->serializer->isCurrentUser(message.senderAppID, message.senderPin)) {
        record->messageKind = 3;
        message.msgFlag |= MsgFlag::AnsweredByMe;
    } else if (info.isCallWaiter.empty()) {
        record->messageKind = 2;
    } else if (info.isCallWaiter == "true") {
        record->messageKind = 6;
        message.msgFlag |= MsgFlag::CallWaiter;
    } else if (info.isCallWaiter == "false") {
        record->messageKind = 5;
        message.msgFlag |= MsgFlag::CallWaiter;
    }
    record->msgFlag = message.msgFlag;
    parameter->messages.push_back(record);
}

void ChatReceiveQueue::receivedChatTransferIn(const Packet& packet)
{
    if (!d->delegate || !d->serializer)
        return;
    const Session session = d->serializer->deserializeTransferIn(packet);
    if (!session || !makeSessionID(*session))
        return;
    ChatMessageModel message;
    ChatInfo info;
    if (!d->serializer->deserializeTransferIn(packet, message, info))
        return;
    ConsultationParameter* const parameter = consultationParameter(session);
    if (parameter) {
        const std::shared_ptr<ConsultationMessage> record = makeConsultationMessage(packet, message, false, info);
        if (!record) {
            LOG_ERROR("consultation message is null");
            return;
        }
        record->messageKind = 1;
        parameter->messages.push_back(record);
        notifyCustomerMessage(session, message, false, info);
        if (d->network) {
            if (d->useVelMorSummary)
                d->network->queryAiSummary(session, 4, false, record->clientType, info);
            else
                d->network->queryTALLOSummary(session, true, "waiter-to-waiter", record->clientType, info);
        }
    }
    appendMessage(session, std::move(message));
}

void ChatReceiveQueue::notifyCustomerMessage(const Session& session, const ChatMessageModel& message,
                                             bool leaveMessage, const ChatInfo& info)
{
    if (d->robotAssistanceStatus == 2 && d->network)
        d->network->queryAiAssist(session, message, info, leaveMessage);
    if (!d->customerMessageObserver)
        return;
    Json::Value element;
    if (message.contentType == ContentText || isTransferNotice(message)) {
        element["eleType"] = "text";
        element["data"] = message.content;
    } else if (message.contentType == ContentImage) {
        element["eleType"] = "image";
        element["data"] = message.extraStr0;
    } else {
        return;
    }
    Json::Value json;
    JSONUtils::put("id", message.msgID, json);
    JSONUtils::put("mid", message.mid, json);
    JSONUtils::put("clientType", message.senderClientType, json);
    JSONUtils::put("sessionId", info.sid, json);
    JSONUtils::put("skuId", info.pid, json);
    JSONUtils::put("userPin", session->ownerPin, json);
    JSONUtils::put("userAppId", session->ownerAppID, json);
    JSONUtils::put("venderId", session->venderID, json);
    if (d->network) {
        JSONUtils::put("waiterPin", d->network->loginPin(), json);
        JSONUtils::put("aid", d->network->aid(), json);
        JSONUtils::put("appId", d->network->appID(), json);
    }
    JSONUtils::put("content", JSONUtils::stringFromJSON(element), json);
    JSONUtils::put("dateTime", message.timestamp, json);
    JSONUtils::put("msgKind", leaveMessage ? "leave" : isTransferNotice(message) ? "transfer" : "chat", json);
    notifyObserver(d->customerMessageObserver, JSONUtils::stringFromJSON(json));
}

} // namespace chat
