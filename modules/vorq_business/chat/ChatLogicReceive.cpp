// What arrived from the server or the service, applied to chat.db and the open chats.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_business/chat/inner/TranslateProcessor.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_database/Transaction.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace chat {

namespace {

// What a received batch tells the session store and the main thread waits until it ends.
class BatchHold
{
public:
    explicit BatchHold(DelegateLink delegate)
        : m_delegate(std::move(delegate))
    {
        if (m_delegate)
            m_delegate->receivingBatch(true);
    }
    ~BatchHold()
    {
        if (m_delegate)
            m_delegate->receivingBatch(false);
    }
    BatchHold(const BatchHold&) = delete;
    BatchHold& operator=(const BatchHold&) = delete;

private:
    DelegateLink m_delegate;
};

// Which of a batch's sessions have recommendations, asked once for a step of the batch.
class RecommendSessionsHold
{
public:
    RecommendSessionsHold(ChatStorage& storage, const std::vector<std::string>& sessionIDs)
        : m_storage(storage)
    {
        m_storage.holdAiRecommendSessions(sessionIDs);
    }
    ~RecommendSessionsHold() { m_storage.releaseAiRecommendSessions(); }
    RecommendSessionsHold(const RecommendSessionsHold&) = delete;
    RecommendSessionsHold& operator=(const RecommendSessionsHold&) = delete;

private:
    ChatStorage& m_storage;
};

std::vector<std::string> sessionIDsOf(const std::vector<std::shared_ptr<ReceiveCache>>& caches)
{
    std::vector<std::string> ids;
    ids.reserve(caches.size());
    for (const std::shared_ptr<ReceiveCache>& cache : caches)
        if (cache && cache->session && !cache->session->sessionID.empty())
            ids.push_back(cache->session->sessionID);
    return ids;
}

// The row read with the batch's others, taken once: a session met again in the batch
// is read afresh, as its first turn changed it.
template <class Key>
ChatLogicPrivate::Session takeSession(std::map<Key, ChatLogicPrivate::Session>& rows, const Key& key)
{
    auto it = rows.find(key);
    if (it == rows.end())
        return nullptr;
    ChatLogicPrivate::Session row = std::move(it->second);
    rows.erase(it);
    return row;
}

ChatLogicPrivate::Session takeSession(std::map<std::string, ChatLogicPrivate::Session>& rows,
                                      const ChatLogicPrivate::Session& incoming)
{
    return incoming ? takeSession(rows, incoming->sessionID) : nullptr;
}

// A batch none of whose messages is stored and none met twice in it: each is new, and no
// session of it needs to ask which of its messages are stored. Nothing else its first
// step does stores a message: revokes are met there only among messages stored before.
bool batchIsNewToTheStore(ChatStorage& storage, const std::vector<std::shared_ptr<ReceiveCache>>& caches,
                          std::size_t total)
{
    std::vector<std::string_view> msgIDs;
    msgIDs.reserve(total);
    for (const std::shared_ptr<ReceiveCache>& cache : caches)
        if (cache)
            for (const ChatMessageModel& message : cache->messages)
                if (!message.msgID.empty())
                    msgIDs.push_back(message.msgID);
    std::unordered_set<std::string_view> seen(msgIDs.size());
    for (std::string_view msgID : msgIDs)
        if (!seen.insert(msgID).second)
            return false;
    bool any = true;
    return storage.storesAnyMsgID(msgIDs, any) && !any;
}

} // namespace

void ChatLogicPrivate::receiveMessages(std::vector<std::shared_ptr<ReceiveCache>> caches)
{
    LOG_INFO("receivedChatMessages");
    struct Received
    {
        Session session;
        ChatContext* chat;
        std::shared_ptr<ReceiveCache> cache;
        // The stored messages: the cache's own when every one of them was new, as nearly
        // always, else copies of those that were.
        Messages copied;
        bool whole;
        const Messages& stored() const { return whole ? cache->messages : copied; }
    };
    struct Batch
    {
        std::vector<std::shared_ptr<ReceiveCache>> caches;
        std::vector<Received> received;
        ChatProcessor::HeldAcknowledgements acknowledgements;
        std::size_t total = 0;
        bool told = false;
        // Shown while the batch waited for the file, and read as stored meanwhile.
        std::vector<std::string> shownEarly;
    };
    auto batch = std::make_shared<Batch>();
    batch->caches = std::move(caches);
    for (const std::shared_ptr<ReceiveCache>& cache : batch->caches)
        batch->total += cache ? cache->messages.size() : 0;
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    // Held here and in each step: a step that waits for the file runs later, alone.
    BatchHold hold(m_delegate);
    // The batch of every session is stored in one transaction, one commit whatever the
    // number of sessions it spans, and while another process holds chat.db it waits,
    // in order, to be written once the file is free: the pages and the server hear of
    // it once it is stored. Written again, it starts afresh.
    m_storage->writeInOrder(
        [weak, batch](Database& store) {
            auto self = weak.lock();
            if (!self)
                return false;
            BatchHold hold(self->m_delegate);
            batch->received.clear();
            batch->received.reserve(batch->caches.size());
            self->m_chatProcessor->holdAcknowledgements();
            const std::vector<std::string> ids = sessionIDsOf(batch->caches);
            std::map<std::string, Session> rows = self->storedSessionsOf(ids);
            const RecommendSessionsHold recommends(*self->m_storage, ids);
            const bool newToTheStore = batchIsNewToTheStore(*self->m_storage, batch->caches, batch->total);
            for (const std::shared_ptr<ReceiveCache>& cache : batch->caches) {
                if (!cache)
                    continue;
                bool peerReadToWrite = false;
                Session session =
                    self->receiveChatSession(cache->session, takeSession(rows, cache->session), &peerReadToWrite);
                if (!session)
                    continue;
                ChatContext* chat = self->firstChatOfSession(session->sessionNumber);
                Messages copied;
                const Messages& stored =
                    self->m_chatProcessor->storeReceivedMessages(cache->messages, false, *session, chat, copied,
                                                                 newToTheStore);
                // SQLite ended the transaction (a full disk, an I/O error): the batch stops
                // here, and is written again whole.
                if (!store.inTransaction()) {
                    self->m_chatProcessor->takeAcknowledgements();
                    return false;
                }
                // A part that stored messages wrote the row with its marks; one that stored
                // none writes the new peer read mark alone.
                if (peerReadToWrite && stored.empty())
                    self->m_storage->updateSessionReadMid(*session);
                if (self->m_aiRecommendProcessor)
                    self->m_aiRecommendProcessor->expireOnCustomerMessages(*session, chat, stored);
                const bool whole = &stored == &cache->messages;
                batch->received.push_back(Received{session, chat, cache, std::move(copied), whole});
            }
            batch->acknowledgements = self->m_chatProcessor->takeAcknowledgements();
            return true;
        },
        [weak, batch](bool stored) {
            batch->told = true;
            auto self = weak.lock();
            if (!self)
                return;
            self->m_storage->forgetKeptMessages(batch->shownEarly);
            if (!stored) {
                LOG_ERROR("received batch of " << batch->total << " message(s) not kept, "
                                               << batch->acknowledgements.receipts.size() +
                                                      batch->acknowledgements.readMarks.size()
                                               << " acknowledgement(s) not sent");
                return;
            }
            BatchHold hold(self->m_delegate);
            self->m_chatProcessor->sendAcknowledgements(std::move(batch->acknowledgements));
            // Then, in the order the pages expect (a revoke after the message it revokes),
            // what follows from it; the rows it corrects commit together, in order with
            // the other writes, and never wait for a file held meanwhile.
            self->m_storage->groupWrites([&] {
                // Asked again: recommendations may have come between the two steps.
                const RecommendSessionsHold recommends(*self->m_storage, sessionIDsOf(batch->caches));
                // The rows of the sessions the pages are told of, read together: a session's
                // refresh writes no other session's row.
                std::vector<u64> shown;
                for (const Received& r : batch->received)
                    if (r.chat && !r.stored().empty())
                        shown.push_back(r.session->sessionNumber);
                std::map<u64, Session> rows;
                self->m_storage->sessionsWithNumbers(shown, rows);
                const std::unordered_set<std::string> early(batch->shownEarly.begin(), batch->shownEarly.end());
                for (const Received& r : batch->received) {
                    Messages unshown;
                    if (!early.empty())
                        std::copy_if(r.stored().begin(), r.stored().end(), std::back_inserter(unshown),
                                     [&](const ChatMessageModel& m) { return early.count(m.msgID) == 0; });
                    const Messages& stored = r.stored();
                    // What the pages showed while the batch waited is not appended again.
                    const Messages& newlyShown = early.empty() ? stored : unshown;
                    const Messages toShow =
                        r.chat && !stored.empty() ? self->withStoredRowsOffPage(*r.chat, *r.cache, newlyShown, early)
                                                  : Messages();
                    // Read once for the pages and the session's refresh; a revoke between
                    // them refreshes the row itself, so the refresh reads it again then.
                    Session current;
                    if (r.chat && !stored.empty()) {
                        current = takeSession(rows, r.session->sessionNumber);
                        if (!current)
                            current = self->m_storage->sessionWithNumber(r.session->sessionNumber);
                        self->appendMessagesToSession(toShow, 1, r.session->sessionNumber, current.get());
                        if (self->m_aiRecommendProcessor)
                            self->m_aiRecommendProcessor->receiveAiRobotMessages(r.chat, stored);
                    }
                    if (!r.cache->revokes.empty())
                        current.reset();
                    self->m_chatProcessor->receivedRevokeMessages(r.cache->revokes, *r.session, false);
                    // Without revokes the rows of the batch are as stored: its newest is looked
                    // up among them.
                    if (!stored.empty() || !r.cache->revokes.empty())
                        self->m_chatProcessor->refreshRecentSession(r.session->sessionNumber, std::string(), true,
                                                                    current,
                                                                    r.cache->revokes.empty() ? &stored : nullptr);
                    self->m_chatProcessor->updateMessagesOfSession(r.cache->magicianUpdates, *r.session);
                }
            });
            LOG_INFO("receivedChatMessages " << batch->total);
        });
    if (!batch->told)
        keepWaitingBatch(batch->caches, batch->shownEarly);
}

ChatLogicPrivate::Messages ChatLogicPrivate::withStoredRowsOffPage(const ChatContext& chat, const ReceiveCache& cache,
                                                                   const Messages& newlyStored,
                                                                   const std::unordered_set<std::string>& early)
{
    // A part's messages stored before it (history fetched meanwhile) that the page lacks:
    // left out, the new ones older than the page's first row would leave a hole above it.
    std::unordered_set<std::string> skip(chat.shownMsgIds.begin(), chat.shownMsgIds.end());
    skip.insert(early.begin(), early.end());
    std::unordered_map<std::string, const ChatMessageModel*> fresh;
    for (const ChatMessageModel& message : newlyStored)
        fresh.emplace(message.msgID, &message);
    std::vector<std::string> offPage;
    for (const ChatMessageModel& message : cache.messages)
        if (!message.msgID.empty() && fresh.count(message.msgID) == 0 && skip.count(message.msgID) == 0)
            offPage.push_back(message.msgID);
    std::map<std::string, ChatMessageModel> before;
    if (offPage.empty() || !m_storage->messagesWithMsgIDs(offPage, before) || before.empty())
        return newlyStored;
    // In the part's order; what the part does not name keeps its place at the end.
    Messages out;
    std::unordered_set<std::string> taken;
    for (const ChatMessageModel& message : cache.messages) {
        if (message.msgID.empty() || !taken.insert(message.msgID).second)
            continue;
        auto f = fresh.find(message.msgID);
        if (f != fresh.end()) {
            out.push_back(*f->second);
            continue;
        }
        auto b = before.find(message.msgID);
        if (b != before.end() && skip.count(message.msgID) == 0 && b->second.sessionNumber == chat.sessionNumber)
            out.push_back(b->second);
    }
    for (const ChatMessageModel& message : newlyStored)
        if (message.msgID.empty() || taken.count(message.msgID) == 0)
            out.push_back(message);
    return out;
}

void ChatLogicPrivate::keepWaitingBatch(const std::vector<std::shared_ptr<ReceiveCache>>& caches,
                                        std::vector<std::string>& kept)
{
    // What waits for the file is read as stored meanwhile, in its place among the stored
    // rows, in every session of the batch: the open chats show it at once, and a chat
    // opened before the file is free finds it on its pages, before what comes after it.
    // The server hears of it, and the session list counts it, once it is stored.
    std::vector<std::string> msgIDs;
    for (const std::shared_ptr<ReceiveCache>& cache : caches)
        if (cache)
            for (const ChatMessageModel& message : cache->messages)
                if (!message.msgID.empty())
                    msgIDs.push_back(message.msgID);
    // Those stored before are as they were: a repeat changes no page.
    std::map<std::string, ChatMessageModel> stored;
    m_storage->messagesWithMsgIDs(msgIDs, stored);
    std::map<std::string, Session> rows = storedSessionsOf(sessionIDsOf(caches));
    std::unordered_set<std::string> seen(kept.begin(), kept.end());
    for (const std::shared_ptr<ReceiveCache>& cache : caches) {
        if (!cache || !cache->session || cache->messages.empty())
            continue;
        const Session& incoming = cache->session;
        Session session = takeSession(rows, incoming);
        if (!session)
            session = m_storage->sessionWithID(incoming->sessionID);
        // A customer new to the store: the session the batch makes is made now, kept as
        // well, and the batch takes its number once the file is free.
        if (!session)
            session = m_chatProcessor->makeLocalSession(incoming->venderID, incoming->sessionType,
                                                        incoming->sessionID, incoming->ownerType,
                                                        incoming->ownerAppID, incoming->ownerPin);
        if (!session)
            continue;
        ChatContext* chat = firstChatOfSession(session->sessionNumber);
        const std::unordered_set<std::string> onPage =
            chat ? std::unordered_set<std::string>(chat->shownMsgIds.begin(), chat->shownMsgIds.end())
                 : std::unordered_set<std::string>();
        Messages waiting;
        for (const ChatMessageModel& message : cache->messages) {
            if (message.msgID.empty() || stored.count(message.msgID) != 0 || onPage.count(message.msgID) != 0 ||
                !seen.insert(message.msgID).second)
                continue;
            waiting.push_back(message);
            waiting.back().sessionNumber = session->sessionNumber;
            kept.push_back(message.msgID);
        }
        if (waiting.empty())
            continue;
        m_storage->keepMessages(waiting);
        if (chat)
            appendMessagesToSession(waiting, 1, session->sessionNumber, session.get());
    }
}

std::map<std::string, ChatLogicPrivate::Session> ChatLogicPrivate::storedSessionsOf(
    const std::vector<std::string>& sessionIDs)
{
    std::map<std::string, Session> rows;
    m_storage->sessionsWithIDs(sessionIDs, rows);
    return rows;
}

ChatLogicPrivate::Session ChatLogicPrivate::receiveChatSession(const Session& incoming, Session stored,
                                                                bool* peerReadToWrite)
{
    if (!incoming || incoming->sessionID.empty()) {
        LOG_ERROR("invalid session");
        return nullptr;
    }
    if (!stored)
        stored = m_storage->sessionWithID(incoming->sessionID);
    if (!stored)
        stored = m_chatProcessor->makeLocalSession(incoming->venderID, incoming->sessionType, incoming->sessionID,
                                                   incoming->ownerType, incoming->ownerAppID, incoming->ownerPin);
    if (!stored) {
        LOG_ERROR("make session failed");
        return nullptr;
    }
    incoming->sessionNumber = stored->sessionNumber;
    if (incoming->readMid > stored->readMid)
        m_chatProcessor->readMessagesUpTo(*stored, incoming->readMid); // stores the read mark
    u64 previous = 0;
    if (incoming->peerReadMid > stored->peerReadMid) {
        previous = stored->peerReadMid;
        stored->peerReadMid = incoming->peerReadMid;
        // Asked for every session of every batch: the row is written only when it changes.
        if (peerReadToWrite)
            *peerReadToWrite = true;
        else
            m_storage->updateSessionReadMid(*stored);
    }
    refreshPeerReadMessages(*stored, previous);
    return stored;
}

void ChatLogicPrivate::receiveRiskMessages(const Messages& models)
{
    if (models.empty())
        return;
    auto changed = std::make_shared<Messages>();
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    // In order behind the received batches: a warning about a message of a batch that
    // waits for the file finds it stored; the pages hear of it once it is written.
    m_storage->writeInOrder(
        [weak, models, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            changed->clear();
            for (const ChatMessageModel& model : models) {
                std::shared_ptr<ChatMessageModel> stored = self->m_storage->messageWithMsgID(model.msgID);
                if (!stored || model.riskData.empty())
                    continue;
                stored->msgFlag |= MsgFlag::RiskApplied;
                stored->riskData = model.riskData;
                if (self->m_storage->updateMessageRisk(*stored))
                    changed->push_back(*stored);
            }
            return true;
        },
        [weak, changed, count = models.size()](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!stored) {
                LOG_ERROR("risk warnings of " << count << " message(s) not kept");
                return;
            }
            for (const ChatMessageModel& message : *changed) {
                self->refreshChangedMessage(message);
                self->m_chatProcessor->refreshRecentSession(message.sessionNumber, message.msgID, false);
            }
        });
}

void ChatLogicPrivate::receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks)
{
    if (acks.empty())
        return;
    struct ReadSession
    {
        LocalSessionModel session;
        u64 previousPeerReadMid = 0;
        bool readChanged = false;
    };
    auto changed = std::make_shared<std::vector<ReadSession>>();
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    // As the risk warnings: behind the batches, each session read afresh at every try.
    m_storage->writeInOrder(
        [weak, acks, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            changed->clear();
            for (const auto& entry : acks) {
                Session session = self->m_storage->sessionWithID(entry.first);
                if (!session)
                    continue;
                ReadSession read;
                if (entry.second.readMid > session->readMid)
                    read.readChanged = self->m_chatProcessor->readMessagesUpTo(*session, entry.second.readMid);
                if (entry.second.peerReadMid > session->peerReadMid) {
                    read.previousPeerReadMid = session->peerReadMid;
                    session->peerReadMid = entry.second.peerReadMid;
                }
                self->m_storage->updateSessionReadMid(*session);
                read.session = *session;
                changed->push_back(std::move(read));
            }
            return true;
        },
        [weak, changed, count = acks.size()](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!stored) {
                LOG_ERROR("read marks of " << count << " session(s) not kept");
                return;
            }
            for (const ReadSession& read : *changed) {
                if (read.readChanged)
                    self->m_chatProcessor->refreshRecentSession(read.session.sessionNumber, std::string(), false);
                self->refreshPeerReadMessages(read.session, read.previousPeerReadMid);
            }
        });
}

void ChatLogicPrivate::receiveNoticeAssistant(const RecommendModel& recommend)
{
    if (!m_aiRecommendProcessor || m_sessionType != 4)
        return;
    ChatContext* chat = nullptr;
    for (ChatContext* context : m_chatContexts) {
        if (context->ownerAppID == recommend.senderApp && context->ownerPin == recommend.senderPin) {
            chat = context;
            break;
        }
    }
    m_aiRecommendProcessor->receiveRecommend(chat, recommend);
}

void ChatLogicPrivate::saveEnterpriseMessage(const Session& session, const ChatMessageModel& message)
{
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    m_storage->writeInOrder([weak, session, message](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        Session stored = self->receiveChatSession(session);
        if (!stored)
            return true;
        Messages messages{message};
        self->m_chatProcessor->receivedChatMessages(messages, true, *stored, nullptr);
        return true;
    });
}

void ChatLogicPrivate::receivedChatMessages(std::shared_ptr<ChatRoamingRequest> request, Messages messages)
{
    if (request)
        storeHistory(request, std::move(messages), nullptr);
}

void ChatLogicPrivate::revokeUpdateMessage(const std::string& sessionID, const std::string& msgID,
                                           const std::string& revokePin)
{
    if (m_storage->sessionWithID(sessionID))
        m_chatProcessor->revokeUpdateMessage(msgID, revokePin);
}

void ChatLogicPrivate::retranslateMessage(const std::string& chatId, const std::string& msgID)
{
    ChatContext* chat = chatContext(chatId);
    if (!chat || chat->sessionType != 4)
        return;
    Session session = m_storage->sessionWithNumber(chat->sessionNumber);
    std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID);
    if (m_translateProcessor && session && message)
        m_translateProcessor->retranslateMessage(*session, *message);
}

void ChatLogicPrivate::requestMagicianChange(const std::string& msgID, const std::string& app, const std::string& pin,
                                             const std::string& content, CodeTextCallback callback)
{
    if (!m_network) {
        if (callback)
            MainQueue::asyncDispatch([callback] { callback(-1, std::string()); });
        return;
    }
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    std::shared_ptr<SerialQueue> queue = m_queue;
    m_network->requestMagicianChange(
        msgID, app, pin, content,
        [weak, queue, msgID, callback](int code, const std::string& message, const std::string&,
                                       const std::string& body) {
            // On the chat module queue: only hand the answer over.
            if (weak.expired())
                return;
            queue->dispatch([weak, msgID, callback, code, message, body] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (code == 1)
                    self->m_chatProcessor->updateMessageExtraStr3(msgID, body);
                else if (callback)
                    MainQueue::asyncDispatch([callback, code, message] { callback(code, message); });
            });
        });
}

void ChatLogicPrivate::scrollToMessage(const std::string& chatId, const std::string&, u64 timestamp)
{
    ChatContext* chat = chatContext(chatId);
    if (!chat || chat->sessionType != 4)
        return;
    if (timestamp != 0)
        m_scrollTargets[chat->sessionNumber] = timestamp;
    else
        m_scrollTargets.erase(chat->sessionNumber);
}

void ChatLogicPrivate::groupTipMessage(const std::string& sessionID, const std::string& text)
{
    if (Session session = m_storage->sessionWithID(sessionID))
        insertTipMessage(*session, text, std::string(), false);
}

void ChatLogicPrivate::updateRedPacketStatus(const std::string& msgID, int state)
{
    if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID)) {
        message->extraVal2 = state;
        m_storage->writeKeepingMessage(*message, [msgID, state](Database& store) {
            return static_cast<ChatStorage&>(store).updateMessageExtraVal2(msgID, state);
        });
    }
}

} // namespace chat
