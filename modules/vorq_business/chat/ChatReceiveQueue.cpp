// Batching of received chat packets.
#include "vorq_business/chat/ChatReceiveQueue.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/IChatReceiveListener.h"
#include "vorq_business/chat/inner/ReceiveQueuePrivate.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace chat {

// Gathers pushed chat packets into batches and hands them on when a timer fires or is found
// overdue. A packet is turned into a session and a model, the session is given an id, and the
// model lands in that session's cache, found through cacheIndex. Storing an item calls
// startReceiveTimer; flush later gives consultation records to the delegate and moves the rest to
// the listener. The index holds raw pointers to caches that receiveCaches owns, so closeCacheIndex
// must run before they are moved out. Enterprise messages bypass the batch and go straight to the
// listener.
ChatReceiveQueue::Private::IndexedCache& ChatReceiveQueue::Private::indexOf(const LocalSessionModel& session)
{
    // The remembered element is used only when both type and id match, because cacheIndex keeps a
    // separate table for each type.
    if (lastIndexed && lastIndexedKind == session.sessionType && lastIndexed->first == session.sessionID)
        return lastIndexed->second;
    SessionIndex& sessions = cacheIndex[session.sessionType];
    auto found = sessions.find(session.sessionID);
    if (found == sessions.end())
        found = sessions.emplace(session.sessionID, IndexedCache()).first;
    // An element keeps its address when the table grows.
    lastIndexed = &*found;
    lastIndexedKind = session.sessionType;
    return found->second;
}

// Finds the session's cache in the current batch or makes one; null when there is no session or
// its id is empty. The pointer is good only until the next flush, which gives the caches away.
ReceiveCache* ChatReceiveQueue::Private::cacheOfSession(const Session& session)
{
    if (!session || session->sessionID.empty())
        return nullptr;
    IndexedCache& indexed = indexOf(*session);
    if (!indexed.cache) {
        auto cache = std::make_shared<ReceiveCache>();
        cache->session = session;
        // The message count of the session's previous batch is the size guess for this one, which
        // saves regrowing the vector.
        cache->messages.reserve(indexed.lastMessages);
        receiveCaches[session->sessionType].push_back(cache);
        indexed.cache = cache.get();
        indexed.readMid = session->readMid;
        indexed.peerReadMid = session->peerReadMid;
        return indexed.cache;
    }
    // The marks only rise: with readMid 40 from the first packet, then 55, then 50, the entry
    // holds 55. The cache keeps the first packet's session object, so the result reaches it only
    // in closeCacheIndex.
    indexed.readMid = std::max(indexed.readMid, session->readMid);
    indexed.peerReadMid = std::max(indexed.peerReadMid, session->peerReadMid);
    return indexed.cache;
}

// Writes the merged read marks into the cached sessions and detaches the index from the caches, so
// that flush can move them out without leaving pointers behind.
void ChatReceiveQueue::Private::closeCacheIndex()
{
    // The loop may erase the element this points to, so it is dropped first.
    lastIndexed = nullptr;
    for (auto& kind : cacheIndex) {
        SessionIndex& sessions = kind.second;
        for (auto it = sessions.begin(); it != sessions.end();) {
            // No cache means nothing was cached for the session in this batch. A session with 12
            // messages stays with lastMessages 12; if the next batch brings it nothing, its entry
            // is erased here, so silent sessions don't pile up in the index.
            if (!it->second.cache) {
                // Records not yet handed over keep their entry.
                it = it->second.parameter ? std::next(it) : sessions.erase(it);
                continue;
            }
            ReceiveCache& cache = *it->second.cache;
            LocalSessionModel& first = *cache.session;
            first.readMid = std::max(first.readMid, it->second.readMid);
            first.peerReadMid = std::max(first.peerReadMid, it->second.peerReadMid);
            it->second.lastMessages = cache.messages.size();
            it->second.cache = nullptr;
            ++it;
        }
    }
}

ChatReceiveQueue::ChatReceiveQueue(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                                   std::shared_ptr<ChatSerializer> serializer, IChatReceiveListener* receiveListener,
                                   DelegateLink delegate, ReceiveQueueSettings settings)
    : d(std::make_unique<Private>())
{
    d->queue = std::move(queue);
    d->network = std::move(network);
    d->serializer = std::move(serializer);
    d->receiveListener = receiveListener;
    d->delegate = std::move(delegate);
    d->settings = std::move(settings);
    // Registered last, once the fields are filled, because a push may follow from here on.
    if (d->network)
        d->network->setNetworkListener(this);
}

ChatReceiveQueue::~ChatReceiveQueue()
{
    // The network keeps only a plain pointer: a later push must not reach a freed queue.
    if (d->network)
        d->network->setNetworkListener(nullptr);
}

// From here on saveEnterpriseMessage returns at once, and flush stops after the delegate's
// consultation records.
void ChatReceiveQueue::letGoOfListener()
{
    d->receiveListener = nullptr;
}

u64 ChatReceiveQueue::now() const
{
    return d->settings.clock ? d->settings.clock() : TimeCorrector::currentTimestamp();
}

// Call it after the item is stored: it may flush at once, and the item must be part of that batch.
void ChatReceiveQueue::startReceiveTimer()
{
    if (d->timerId == 0) {
        d->timerStartTime = now();
        std::weak_ptr<ChatReceiveQueue> weak = weak_from_this();
        if (d->queue) {
            d->timerId = d->queue->startTimer(d->settings.batchMs, [weak](u64 timerId) {
                if (auto self = weak.lock())
                    self->processReceiveMessage(timerId);
            });
        }
        // With no timer nothing would end the batch, so it goes out now. This covers a missing
        // queue as well as a timer that could not be started.
        if (d->timerId == 0) {
            LOG_WARN("start timer failed");
            flush();
        }
        return;
    }
    const u64 current = now();
    // The first test guards the unsigned subtraction against a clock that was set back. With
    // overdueMs 1000 and a start at 10000, an item at 11000 still waits for the tick, while one at
    // 11001 flushes.
    if (current > d->timerStartTime && current - d->timerStartTime > d->settings.overdueMs) {
        LOG_WARN("receive timer delay " << d->timerStartTime << ", " << current);
        // A nonzero timerId can only have come from this queue, so the queue exists here.
        d->queue->stopTimer(d->timerId);
        d->timerId = 0;
        flush();
    }
}

// flush sets timerId to 0, so a late tick of a stopped timer fails the comparison and cannot cut
// the next batch short.
void ChatReceiveQueue::processReceiveMessage(u64 timerId)
{
    if (timerId == 0 || timerId != d->timerId)
        return;
    flush();
}

void ChatReceiveQueue::flush()
{
    const u64 current = now();
    if (current > d->timerStartTime && current - d->timerStartTime > d->settings.overdueMs)
        LOG_WARN("refresh timer delay " << d->timerStartTime << ", " << current);
    // Reset before anything is handed over, so that an item stored during the calls below arms a
    // timer of its own.
    d->timerStartTime = 0;
    d->timerId = 0;
    if (d->delegate && !d->consultParameters.empty()) {
        const auto parameters = std::move(d->consultParameters);
        // A moved-from container has no guaranteed content; clear makes it surely empty for the
        // next batch.
        d->consultParameters.clear();
        // The records now belong to the local container, so the index must forget them, or the
        // next consultation message would be added to a batch already delivered.
        for (auto& kind : d->cacheIndex)
            for (auto& session : kind.second)
                session.second.parameter = nullptr;
        d->delegate->receivedConsultMessages(parameters);
    }
    IChatReceiveListener* listener = d->receiveListener;
    if (!listener)
        return;
    // Taken out first: whatever the listener pushes meanwhile belongs to the next batch.
    d->closeCacheIndex();
    const auto caches = std::move(d->receiveCaches);
    const auto risks = std::move(d->riskMessages);
    const auto acks = std::move(d->readAcks);
    const auto translations = std::move(d->translateResults);
    const auto recommends = std::move(d->aiRecommends);
    d->receiveCaches.clear();
    d->riskMessages.clear();
    d->readAcks.clear();
    d->translateResults.clear();
    d->aiRecommends.clear();
    // The listener gets these calls on each flush that reaches this point, also with empty
    // containers. The locals keep the data alive until the last call returns.
    listener->receiveMessages(caches);
    listener->receiveRiskMessages(risks);
    listener->receiveReadAcks(acks);
    listener->receiveTranslateResult(translations);
    listener->receiveAiRecommends(recommends);
}

// Fills in who the packet belongs to but not the session id, which makeSessionID adds. Null when
// there is no packet or no owner pin was found.
ChatReceiveQueue::Session ChatReceiveQueue::sessionFromPacket(const Packet& packet) const
{
    if (!packet)
        return nullptr;
    auto session = std::make_shared<LocalSessionModel>();
    if (!packet->gid.empty()) {
        session->sessionType = 2;
        session->ownerPin = packet->gid;
        // The comparison binds tighter than the conditional: ownerType is 2 if either end's app is
        // "im.customer", otherwise 1.
        session->ownerType = packet->from.app == "im.customer" || packet->to.app == "im.customer" ? 2 : 1;
    } else if (d->serializer) {
        d->serializer->packetSource(packet, *session);
    }
    return session->ownerPin.empty() ? nullptr : session;
}

// Builds the id from venderID, sessionType, ownerAppID and ownerPin, so these must be set before
// the call. Without a delegate the session is left as it was.
bool ChatReceiveQueue::makeSessionID(LocalSessionModel& session) const
{
    if (!d->delegate)
        return false;
    session.sessionID =
        d->delegate->makeSessionID(session.venderID, session.sessionType, session.ownerAppID, session.ownerPin);
    return !session.sessionID.empty();
}

void ChatReceiveQueue::appendMessage(const Session& session, ChatMessageModel message)
{
    ReceiveCache* cache = d->cacheOfSession(session);
    if (!cache)
        return;
    // Stored before startReceiveTimer, which may flush; cache must not be used after that call.
    cache->messages.push_back(std::move(message));
    startReceiveTimer();
}

// A revoke without a message id names nothing to revoke and is dropped before a cache is made for
// it.
void ChatReceiveQueue::appendRevoke(const Session& session, const ChatMessageModel& message)
{
    if (message.msgID.empty())
        return;
    ReceiveCache* cache = d->cacheOfSession(session);
    if (!cache)
        return;
    cache->revokes.push_back(message);
    startReceiveTimer();
}

void ChatReceiveQueue::appendMagicianUpdate(const Session& session, const ChatMessageModel& message)
{
    if (message.msgID.empty())
        return;
    ReceiveCache* cache = d->cacheOfSession(session);
    if (!cache)
        return;
    cache->magicianUpdates.push_back(message);
    startReceiveTimer();
}

void ChatReceiveQueue::receivedChatMessage(const Packet& packet, bool leaveMessage)
{
    const Session session = sessionFromPacket(packet);
    if (!session) {
        // The packet itself may be what is missing, hence the check before its id is read. Past
        // this block it is known to exist.
        LOG_ERROR("receivedChatMessage " << LogMask::text((packet ? packet->id : std::string())));
        return;
    }
    LOG_DEBUG("received message " << LogMask::text(packet->id) << ", " << LogMask::text(session->ownerPin) << ", leave "
                                  << (leaveMessage ? 1 : 0));
    ChatMessageModel message;
    ChatInfo info;
    if (!d->serializer
        || !d->serializer->deserializeChatMessage(session->sessionType, packet, message, info, leaveMessage))
        return;
    if (info.pureBotMonitorFlag == 1) {
        LOG_INFO("discard pureBotMonitor message in old UI, msgID=" << LogMask::text(packet->id));
        return;
    }
    // Type 4 takes the consultation path and doesn't call makeSessionID here. If its session id is
    // still empty afterwards, appendMessage drops the message.
    if (session->sessionType == 4) {
        receivedConsultChatMessage(packet, leaveMessage, session, message, info);
    } else if (!makeSessionID(*session)) {
        LOG_ERROR("received message, session id is empty " << LogMask::text(session->ownerPin));
        return;
    }
    // The move comes last, as the consultation path above still reads the model.
    appendMessage(session, std::move(message));
}

// Merges acknowledgements by session id, so the listener gets one entry per session. Marks 10 and
// then 8 leave 10, and the message ids of both are joined in order of arrival without removing
// duplicates.
void ChatReceiveQueue::receivedMessageReadAck(const Packet& packet)
{
    if (!d->serializer)
        return;
    const std::vector<ReadAckSession> acks = d->serializer->deserializeMessageReadAck(packet);
    if (acks.empty())
        return;
    for (const ReadAckSession& ack : acks) {
        const LocalSessionModel& session = *ack.session;
        auto found = d->readAcks.find(session.sessionID);
        if (found == d->readAcks.end()) {
            d->readAcks.emplace(session.sessionID, ReadAckEntry{session.readMid, session.peerReadMid, ack.msgIDs});
            continue;
        }
        ReadAckEntry& entry = found->second;
        entry.readMid = std::max(entry.readMid, session.readMid);
        entry.peerReadMid = std::max(entry.peerReadMid, session.peerReadMid);
        entry.msgIDs.insert(entry.msgIDs.end(), ack.msgIDs.begin(), ack.msgIDs.end());
    }
    startReceiveTimer();
}

void ChatReceiveQueue::receiveRevokeMessage(const Packet& packet)
{
    if (!d->serializer)
        return;
    const Session session = sessionFromPacket(packet);
    if (!session) {
        LOG_ERROR("receiveRevokeMessage " << LogMask::text((packet ? packet->id : std::string())));
        return;
    }
    // makeSessionID reads venderID, so for type 4 it has to be taken from the body first.
    if (session->sessionType == 4)
        session->venderID = JSONUtils::optString("venderId", packet->body);
    if (!makeSessionID(*session)) {
        LOG_ERROR("revoke message, session id is empty");
        return;
    }
    ChatMessageModel message;
    // The outcome isn't checked here; a model left without a message id is dropped in
    // appendRevoke.
    d->serializer->deserializeRevokeMessage(packet, message);
    appendRevoke(session, message);
}

void ChatReceiveQueue::receivedInviteEvaluate(const Packet& packet)
{
    if (!d->delegate || !d->serializer)
        return;
    // The serializer supplies this session, not sessionFromPacket, but the id still has to come
    // from the delegate.
    const Session session = d->serializer->deserializeInviteEvaluate(packet);
    if (!session || !makeSessionID(*session))
        return;
    ChatMessageModel message;
    if (d->serializer->deserializeInviteEvaluateMessage(packet, message))
        appendMessage(session, std::move(message));
}

void ChatReceiveQueue::receivedLocalMessage(const Session& session, ChatMessageModel& message)
{
    // Passed as a copy, so the caller's model stays intact. No id is made here: a session without
    // one is ignored.
    appendMessage(session, message);
}

void ChatReceiveQueue::reportPerformance(bool info, const std::string& name, const std::string& text)
{
    if (d->delegate)
        d->delegate->performance(name, info, text);
}

// Parses like receivedChatMessage, but hands the result over within this call and makes the id for
// every session type.
void ChatReceiveQueue::saveEnterpriseMessage(const Packet& packet)
{
    if (!d->receiveListener || !d->serializer)
        return;
    const Session session = sessionFromPacket(packet);
    if (!session) {
        LOG_ERROR("enterprise message without session " << LogMask::text((packet ? packet->id : std::string())));
        return;
    }
    ChatMessageModel message;
    ChatInfo info;
    if (!d->serializer->deserializeChatMessage(session->sessionType, packet, message, info, false))
        return;
    if (!makeSessionID(*session)) {
        LOG_ERROR("enterprise message, session id is empty " << LogMask::text(packet->id));
        return;
    }
    // Asked again: the module may have quit inside a report to the delegate.
    if (d->receiveListener)
        d->receiveListener->saveEnterpriseMessage(session, message);
}

void ChatReceiveQueue::setRobotAssistanceStatus(int status)
{
    d->robotAssistanceStatus = status;
}

void ChatReceiveQueue::setWorkbenchConfigFlag(bool useVelMorSummary)
{
    d->useVelMorSummary = useVelMorSummary;
}

// One observer is held per kind, so adding another replaces the first.
void ChatReceiveQueue::addCustomerMessageObserver(Observer observer)
{
    d->customerMessageObserver = std::move(observer);
}

void ChatReceiveQueue::addRedPacketObserver(Observer observer)
{
    d->redPacketObserver = std::move(observer);
}

void ChatReceiveQueue::addAfterSaleOutOfWarrantyObserver(Observer observer)
{
    d->afterSaleOutOfWarrantyObserver = std::move(observer);
}

void ChatReceiveQueue::removeCustomerMessageObserver()
{
    d->customerMessageObserver = nullptr;
}

void ChatReceiveQueue::removeRedPacketObserver()
{
    d->redPacketObserver = nullptr;
}

void ChatReceiveQueue::removeAfterSaleOutOfWarrantyObserver()
{
    d->afterSaleOutOfWarrantyObserver = nullptr;
}

// The observer is copied, so removing it after this call doesn't stop a text already posted. It
// must not be empty, since calling an empty std::function throws.
void ChatReceiveQueue::notifyObserver(const Observer& observer, const std::string& text)
{
    Observer copy = observer;
    MainQueue::asyncDispatch([copy, text] { copy(text); });
}

} // namespace chat
