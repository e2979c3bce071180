#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Types.h"

#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/LastMessageOption.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

namespace chat {
namespace {

const u64 kSlowWriteMs = 200;
const u64 kVerySlowWriteMs = 2000;
const int kAwaitingScan = 20;

bool isSystem(const ChatMessageModel& message)
{
    return message.contentType == ContentSystem;
}

} // namespace

ChatProcessor::ChatProcessor(int chatKind, std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                             std::shared_ptr<ChatStorage> storage, DelegateLink delegate, ILogicCallback* callback)
    : m_chatKind(chatKind)
    , m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
    , m_callback(callback)
{
}

ChatProcessor::~ChatProcessor() = default;

void ChatProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void ChatProcessor::reportWriteTime(u64 elapsedMs)
{
    if (!m_delegate)
        return;
    if (elapsedMs <= kSlowWriteMs)
        m_delegate->databasePerformance(0);
    else if (elapsedMs > kVerySlowWriteMs)
        m_delegate->databasePerformance(1);
}

// --- Local sessions -------------------------------------------------------------------

ChatProcessor::Session ChatProcessor::makeLocalSession(const std::string& venderID, int sessionType,
                                                       const std::string& sessionID, int ownerType,
                                                       const std::string& ownerAppID, const std::string& ownerPin)
{
    if (ownerPin.empty())
        return nullptr;
    auto session = std::make_shared<LocalSessionModel>();
    session->sessionType = sessionType;
    session->venderID = venderID;
    session->ownerType = ownerType;
    session->ownerPin = TextUtils::tolower(ownerPin);
    session->ownerAppID = TextUtils::tolower(ownerAppID);
    session->sessionID = sessionID;
    if (sessionID.empty() && m_callback)
        session->sessionID = m_callback->makeSessionID(venderID, sessionType, ownerAppID, ownerPin);
    return checkLocalSession(session);
}

ChatProcessor::Session ChatProcessor::storedLocalSession(const std::string& venderID, int sessionType,
                                                         const std::string& ownerAppID, const std::string& ownerPin)
{
    if (ownerPin.empty() || !m_callback || !m_storage)
        return nullptr;
    return m_storage->sessionWithID(m_callback->makeSessionID(venderID, sessionType, ownerAppID, ownerPin));
}

ChatProcessor::Session ChatProcessor::checkLocalSession(const Session& session)
{
    if (!session || session->sessionID.empty() || !m_storage)
        return nullptr;
    if (Session stored = m_storage->sessionWithID(session->sessionID))
        return stored;
    // A session kept for a later write (a chat opened while another process held chat.db)
    // and made here by an earlier one (the batch that waited before it) is one session.
    const u64 kept = m_storage->keptSessionNumber(session->sessionID);
    session->sessionNumber = kept != 0 ? kept : nextSessionNumber();
    const u64 start = TimeCorrector::tickCount();
    // In order with the other writes: while another process holds chat.db the session
    // is kept, read as stored, and written with the counter once the file is free, unless
    // a write before it stored it.
    const LocalSessionModel row = *session;
    const bool stored = m_storage->writeKeepingSession(row, [row](Database& store) {
        auto& chats = static_cast<ChatStorage&>(store);
        if (chats.sessionWithID(row.sessionID))
            return true;
        return chats.updateValueWithKey(ChatStorage::kMaxSessionNumberKey, row.sessionNumber) &&
               chats.insertLocalSession(row);
    });
    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (!stored) {
        LOG_ERROR("writing local session failed " << LogMask::text(session->ownerPin));
        if (m_delegate)
            m_delegate->databasePerformance(2);
        return nullptr;
    }
    if (elapsed > kSlowWriteMs)
        LOG_WARN("writing local session takes time " << elapsed);
    reportWriteTime(elapsed);
    return session;
}

u64 ChatProcessor::nextSessionNumber()
{
    if (m_maxSessionNumber == 0)
        cacheMaxSessionNumber();
    return ++m_maxSessionNumber;
}

// Loaded again for every database: a counter kept from another user's database would
// hand out numbers this one already uses.
void ChatProcessor::cacheMaxSessionNumber()
{
    m_maxSessionNumber = 0;
    if (!m_storage)
        return;
    m_maxSessionNumber = m_storage->uint64ValueWithKey(ChatStorage::kMaxSessionNumberKey);
    const u64 largest = m_storage->maxSessionNumber();
    if (largest > m_maxSessionNumber) {
        m_maxSessionNumber = largest;
        m_storage->writeCall(&ChatStorage::updateValueWithKey, std::string(ChatStorage::kMaxSessionNumberKey), largest);
    }
}

void ChatProcessor::removeDuplicates(const std::string& sessionID, u64 sessionNumber)
{
    if (!m_storage || sessionNumber == 0)
        return;
    std::vector<LocalSessionModel> sessions;
    m_storage->sessionsWithNumber(sessionNumber, sessions);
    if (sessions.size() < 2)
        return;
    std::vector<std::string> others;
    for (const LocalSessionModel& other : sessions) {
        if (other.sessionID == sessionID)
            continue;
        LOG_WARN("duplicates session number " << LogMask::text(sessionID) << ", delete "
                                              << LogMask::text(other.sessionID));
        others.push_back(other.sessionID);
    }
    m_storage->writeOrKeep([others, sessionNumber](Database& store) {
        auto& chats = static_cast<ChatStorage&>(store);
        for (const std::string& other : others)
            if (!chats.deleteLocalSession(other))
                return false;
        return chats.deleteSessionMessages(sessionNumber);
    });
}

int ChatProcessor::removeSessionData(const std::string& sessionID)
{
    if (!m_storage || sessionID.empty())
        return 0;
    Session session = m_storage->sessionWithID(sessionID);
    if (!session)
        return 0;
    // Kept in order while another process holds chat.db: removed once it is free.
    if (!m_storage->writeOrKeep([sessionNumber = session->sessionNumber, sessionID](Database& store) {
            auto& chats = static_cast<ChatStorage&>(store);
            return chats.deleteSessionMessages(sessionNumber) && chats.deleteLocalSession(sessionID);
        })) {
        LOG_ERROR("remove session data failed " << LogMask::text(sessionID));
        return -1;
    }
    return 1;
}

// --- Received messages ----------------------------------------------------------------

bool ChatProcessor::autoReadCurrentSession(const ChatContext* chat)
{
    if (!chat || chat->isHistoryView)
        return false;
    const int reminded = m_callback ? m_callback->logicState() : 1;
    if (reminded != 1 || chat->isApplicationActive)
        return true;
    LOG_DEBUG("auto read session " << chat->isApplicationActive << ", " << 1);
    return false;
}

void ChatProcessor::markMentionOfMe(ChatMessageModel& message, const LocalSessionModel& session)
{
    if (session.sessionType != 2 || message.direction == DirectionOut || message.contentType != ContentText
        || message.extraStr0.empty())
        return;
    Json::Value mentions;
    if (!JSONUtils::parseJSON(message.extraStr0, mentions) || !mentions.isArray())
        return;
    for (const Json::Value& item : mentions) {
        if (!item.isObject())
            continue;
        const std::string app = JSONUtils::optString("app", item, "");
        const std::string pin = JSONUtils::optLowerString("pin", item);
        if (pin == "all" || (m_network && m_network->isLoginPin(app, pin))) {
            message.msgFlag |= MsgFlag::MentionsMe;
            return;
        }
    }
}

bool ChatProcessor::prepareReceivedMessage(ChatMessageModel& message, LocalSessionModel& session,
                                           const ChatContext* chat, ChatMessageModel* stored)
{
    const bool system = isSystem(message);
    if (!system) {
        if (message.direction == DirectionIn && message.mid > session.peerReadMid)
            session.peerReadMid = message.mid;
        else if (message.direction == DirectionOut && !(message.msgFlag & (MsgFlag::Mt60 | MsgFlag::Mt3))
                 && message.mid > session.readMid)
            session.readMid = message.mid;
    }
    if (session.sessionType == 4 && message.direction == DirectionOut && message.mid != 0)
        message.msgFlag |= MsgFlag::Acknowledged;
    if (system && message.extraVal1 == 5 && !message.extraStr2.empty() && m_storage)
        m_storage->updateExtraVal2ByExtraStr2(message);

    if (stored) {
        if (stored->mid == 0 && message.mid != 0) {
            stored->mid = message.mid;
            m_storage->updateMessageMid(*stored);
        }
        if (!message.nativeID.empty() && !message.extraStr3.empty())
            mergeExtraStr3(message);
        if (stored->contentType == ContentText && !message.extraStr1.empty() && message.extraStr1 != stored->extraStr1) {
            stored->extraStr1 = message.extraStr1;
            m_storage->updateMessageExtraStr1(*stored);
        }
        if (stored->contentType == ContentVoice
            && (message.content != stored->content || message.extraStr2 != stored->extraStr2)) {
            stored->content = message.content;
            stored->extraStr2 = message.extraStr2;
            m_storage->updateMessageContent(*stored);
        }
        if (!message.recommendMsg.empty() && message.recommendMsg != stored->recommendMsg) {
            stored->recommendMsg = message.recommendMsg;
            m_storage->updateMessageRecommend(*stored);
        }
        return false;
    }

    message.status = StatusSent;
    markMentionOfMe(message, session);
    // A notice of kind 4 stays unread: it waits for the agent.
    if (!(system && message.extraVal1 == 4)) {
        if (message.direction != DirectionIn || system)
            message.isRead = 1;
        else if (!message.isRead
                 && (autoReadCurrentSession(chat) || (session.readMid != 0 && session.readMid >= message.mid)))
            message.isRead = 1;
    }
    return true;
}

ChatProcessor::Messages ChatProcessor::receivedChatMessages(Messages& messages, bool history,
                                                            LocalSessionModel& session, ChatContext* chat)
{
    Messages fresh;
    const Messages& stored = storeReceivedMessages(messages, history, session, chat, fresh);
    if (&stored == &fresh)
        return fresh;
    return stored;
}

const ChatProcessor::Messages& ChatProcessor::storeReceivedMessages(Messages& messages, bool history,
                                                                    LocalSessionModel& session, ChatContext* chat,
                                                                    Messages& fresh, bool newToTheStore)
{
    LOG_INFO("chat::ChatProcessor::receivedChatMessages" << " enter");
    fresh.clear();
    if (messages.empty() || !m_storage)
        return fresh;

    const u64 start = TimeCorrector::tickCount();
    LocalSessionModel snapshot = session;
    int unread = session.unreadCount;
    u64 latestReply = session.replyTime;
    bool newSid = false;
    Messages revokes;
    // Which of them are stored already, in one statement for the batch, unless the
    // caller knows.
    bool repeats = false;
    std::map<std::string, ChatMessageModel> known;
    if (!newToTheStore) {
        std::vector<std::string> msgIDs;
        msgIDs.reserve(messages.size());
        for (const ChatMessageModel& message : messages)
            if (!message.msgID.empty())
                msgIDs.push_back(message.msgID);
        // A message met twice in a batch is rare: only then is each looked up as it comes.
        std::vector<std::string_view> sortedIDs(msgIDs.begin(), msgIDs.end());
        std::sort(sortedIDs.begin(), sortedIDs.end());
        repeats = std::adjacent_find(sortedIDs.begin(), sortedIDs.end()) != sortedIDs.end();
        m_storage->messagesWithMsgIDs(msgIDs, known);
    }
    // The batch's own texts: the list is not resized while they are looked up.
    std::set<std::string_view> seen;
    // Until a message of the batch is not new, the batch itself is what gets stored; from
    // the first that is not, the new ones are copied. Each is changed only in its own turn,
    // so the copies made then are what copies made in its turn would be.
    bool copying = false;
    const auto startCopying = [&](std::size_t index) {
        if (copying)
            return;
        copying = true;
        fresh.reserve(messages.size());
        fresh.assign(messages.begin(), messages.begin() + std::ptrdiff_t(index));
    };
    for (std::size_t index = 0; index < messages.size(); ++index) {
        ChatMessageModel& message = messages[index];
        message.sessionNumber = session.sessionNumber;
        if (repeats && !message.msgID.empty() && !seen.insert(message.msgID).second) {
            startCopying(index);
            continue;
        }
        if (session.sessionType == 4 && !message.sid.empty() && message.timestamp > snapshot.sidTime
            && message.sid != snapshot.sid) {
            snapshot.sid = message.sid;
            snapshot.sidTime = message.timestamp;
            snapshot.trusteeshipTime = 0;
            newSid = true;
        }
        auto row = message.msgID.empty() ? known.end() : known.find(message.msgID);
        if (prepareReceivedMessage(message, session, chat, row == known.end() ? nullptr : &row->second)) {
            if (copying)
                fresh.push_back(message);
            if (!message.isRead)
                ++unread;
            if (!history && m_delegate && session.sessionType == 4 && message.direction == DirectionIn
                && !isSystem(message))
                m_delegate->recvMessagePointer(message.msgID, session.ownerPin, session.ownerAppID,
                                               message.senderClientType, "1", chat != nullptr);
            if (isReplyMessage(message))
                latestReply = std::max(latestReply, message.timestamp);
        } else {
            startCopying(index);
            if (isSystem(message) && message.extraVal1 == 1)
                revokes.push_back(message);
        }
    }
    const Messages& stored = copying ? fresh : messages;
    if (!revokes.empty())
        receivedRevokeMessages(revokes, session, history);
    // The session's row is written once, after the batch: its new sid with its read mark
    // and count. Stored nothing, the sid is kept all the same.
    const auto keepSidAlone = [&] {
        if (newSid)
            m_storage->updateSessionSid(snapshot);
    };

    if (stored.empty()) {
        keepSidAlone();
        if (!history)
            acknowledge(false, session, messages);
        return fresh;
    }
    // Open before the agent, what arrived read is read up to its newest; a notice that
    // waits for the agent stays unread.
    const bool readAtOnce = !history && chat && !chat->isHistoryView && autoReadCurrentSession(chat);
    const auto isRead = [](const ChatMessageModel& message) { return message.isRead != 0; };
    const int waiting =
        readAtOnce ? int(stored.size()) - int(std::count_if(stored.begin(), stored.end(), isRead)) : 0;
    u64 readUpTo = 0;
    if (readAtOnce)
        for (const ChatMessageModel& message : stored)
            if (isRead(message))
                readUpTo = std::max(readUpTo, message.mid);
    // Rows stored before, up to that mark, are read before the batch is inserted: its own
    // arrive read, so the walk of the range meets none of them. Waiting notices among
    // them are read by the walk after the insert, as every row of the range is.
    const bool readsRange = readUpTo > session.readMid;
    std::vector<i64> readBefore; // taken back when the batch is not stored
    if (readsRange && waiting == 0)
        m_storage->readMessagesInMidRange(session.sessionNumber, session.readMid, readUpTo, &readBefore);
    if (!m_storage->insertMessages(stored)) {
        // Nothing of it is shown or acknowledged: it was not stored, and what it read
        // is unread again.
        LOG_WARN("insert message failed");
        if (!m_storage->unreadRows(readBefore))
            LOG_ERROR("rows read before a batch that was not stored stay read: " << readBefore.size());
        keepSidAlone();
        if (m_delegate)
            m_delegate->databasePerformance(2);
        fresh.clear();
        return fresh;
    }
    if (!history) {
        acknowledge(false, session, messages);
        if (session.sessionType == 4)
            for (const ChatMessageModel& message : messages)
                reportMessageEvent("BClientReceiveChatmessage", message);
    }
    // An agent reply in the batch: everything up to it has been read.
    if (session.readMid > snapshot.readMid)
        m_storage->readMessagesInMidRange(session.sessionNumber, snapshot.readMid, session.readMid);
    session.unreadCount = unread;
    if (readAtOnce) {
        // Mostly all of them: then the batch itself, not a copy of its rows.
        Messages someRead;
        if (waiting > 0)
            std::copy_if(stored.begin(), stored.end(), std::back_inserter(someRead), isRead);
        acknowledge(true, session, waiting > 0 ? someRead : stored);
        session.unreadCount = waiting;
        if (readsRange) {
            if (waiting > 0)
                m_storage->readMessagesInMidRange(session.sessionNumber, session.readMid, readUpTo);
            // The receiver refreshes the session's last message once the batch is shown.
            session.readMid = readUpTo;
        }
    }
    if (newSid) {
        LocalSessionModel row = session;
        row.sid = snapshot.sid;
        row.sidTime = snapshot.sidTime;
        row.trusteeshipTime = snapshot.trusteeshipTime;
        m_storage->updateSessionUnreadAndSid(row);
    } else {
        m_storage->updateSessionUnread(session);
    }

    if (m_callback) {
        if (chat && session.peerReadMid > snapshot.peerReadMid)
            m_callback->refreshPeerReadMessages(session, snapshot.peerReadMid);
        m_callback->refreshQuotingMessages(session.sessionNumber, stored);
    }
    // Without a reply in the batch the stored reply time stands: its row is not read.
    if (latestReply > snapshot.replyTime)
        updateReplyMessage(session.sessionNumber, latestReply);

    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (elapsed > kSlowWriteMs)
        LOG_WARN("inserting message takes time " << elapsed << ", message count " << stored.size());
    reportWriteTime(elapsed);

    if (!history && m_callback && (session.sessionType == 4 || (session.sessionType == 2 && session.ownerType == 2))) {
        const bool reminded = m_callback->logicState() == 1;
        const ChatMessageModel* newest = nullptr;
        for (const ChatMessageModel& message : stored) {
            if (message.direction != DirectionIn || (newest && message.timestamp < newest->timestamp))
                continue;
            const bool system = isSystem(message);
            if ((system && message.extraVal1 == 4)
                || (!system && (!chat || reminded) && (!message.isRead || chat)))
                newest = &message;
        }
        if (newest)
            m_callback->querySessionStatus(session, *newest);
    }
    return stored;
}

void ChatProcessor::holdAcknowledgements()
{
    m_holdAcknowledgements = true;
    m_heldAcknowledgements = HeldAcknowledgements();
}

ChatProcessor::HeldAcknowledgements ChatProcessor::takeAcknowledgements()
{
    m_holdAcknowledgements = false;
    HeldAcknowledgements held;
    std::swap(held, m_heldAcknowledgements);
    return held;
}

void ChatProcessor::sendAcknowledgements(HeldAcknowledgements held)
{
    if (m_network)
        m_network->sendAckEntriesLater(std::move(held.receipts), std::move(held.readMarks));
}

void ChatProcessor::acknowledge(bool read, const LocalSessionModel& session, const Messages& messages)
{
    if (!m_network || messages.empty())
        return;
    if (m_holdAcknowledgements)
        m_network->appendAckEntries(session, messages, read,
                                    read ? m_heldAcknowledgements.readMarks : m_heldAcknowledgements.receipts);
    else if (read)
        m_network->msgReadAck(session, messages);
    else
        m_network->msgReceiveAck(session, messages);
}

void ChatProcessor::refreshRecentSession(u64 sessionNumber, const std::string& msgID, bool notify, Session session,
                                         const Messages* stored)
{
    if (!m_storage || sessionNumber == 0)
        return;
    // Writes that wait for the file change what the refresh reads: it comes after them,
    // from the rows they leave.
    if (!m_storage->writing() && m_storage->waitingWrites() > 0) {
        std::weak_ptr<ChatProcessor> weak = weak_from_this();
        m_storage->writeInOrder([weak, sessionNumber, msgID, notify](Database&) {
            auto self = weak.lock();
            if (self)
                self->refreshRecentSession(sessionNumber, msgID, notify);
            return bool(self);
        });
        return;
    }
    if (!session)
        session = m_storage->sessionWithNumber(sessionNumber);
    if (!session)
        return;
    // The newest message of the batch, when the database holds none other from its time
    // on (removed ones count too, which the index tells alone): it is then, shown, the
    // session's last visible message and the newest one the reply state asks for, and
    // neither needs reading back.
    const ChatMessageModel* newest = nullptr;
    if (stored) {
        for (const ChatMessageModel& message : *stored)
            if (message.isRemoved == 0
                && (!newest || message.timestamp > newest->timestamp
                    || (message.timestamp == newest->timestamp && message.mid > newest->mid)))
                newest = &message;
    }
    if (newest
        && ((newest->msgFlag & MsgFlag::Mt60) || static_cast<i64>(newest->timestamp) < 0
            || m_storage->countMessagesSince(sessionNumber, newest->timestamp) != 1))
        newest = nullptr;
    std::shared_ptr<ChatMessageModel> read;
    const ChatMessageModel* last = newest;
    if (!newest) {
        read = m_storage->lastVisibleMessage(sessionNumber);
        last = read.get();
    }
    if (!last) {
        if (notify && m_callback)
            m_callback->clearLastMessage(session->sessionID, session->sessionType);
        return;
    }
    if (!msgID.empty() && msgID != last->msgID)
        return;

    const u64 start = TimeCorrector::tickCount();
    const ChatStorage::UnreadSummary unread = m_storage->unreadSummary(sessionNumber, session->readMid, kUnreadLimit);
    LastMessageOption option;
    option.hasMention = unread.mentionsMe;
    int count = unread.count;
    if (m_chatKind == 4)
        option.needReply = count != 0 || isAwaitingReply(*last, *session, count, newest);
    // The count stops at 200: older unread messages are given up.
    const u64 giveUpTo =
        unread.count >= kUnreadLimit && unread.lowestMid > session->readMid + 1 ? unread.lowestMid - 1 : 0;
    if (count != session->unreadCount || giveUpTo != 0) {
        session->unreadCount = count;
        std::weak_ptr<ChatProcessor> weak = weak_from_this();
        m_storage->writeInOrder([weak, row = *session, giveUpTo](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            LocalSessionModel written = row;
            if (giveUpTo > written.readMid)
                self->readMessagesUpTo(written, giveUpTo);
            return self->m_storage->updateSessionUnread(written);
        });
        if (giveUpTo > session->readMid)
            session->readMid = giveUpTo;
    }
    option.unreadCount = count;

    std::shared_ptr<AiRecommendModel> recommend = m_storage->lastAiRecommendWithSid(session->sessionID, session->sid);
    if (recommend && recommend->isExpired <= 0) {
        if (!AiRecommendProcessor::isLive(*recommend, TimeCorrector::currentTimestamp())) {
            recommend->isExpired = 1;
            std::weak_ptr<ChatProcessor> weak = weak_from_this();
            m_storage->writeInOrder([weak, expired = *recommend](Database&) {
                auto self = weak.lock();
                return self && self->m_storage->expireAiRecommendsBefore(expired);
            });
        } else if (option.needReply || last->timestamp < recommend->timestamp) {
            option.recommendFlag = recommend->msgSourceFlag;
        }
    }
    if (m_callback)
        m_callback->updateLastMessage(*session, *last, option);
    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (elapsed > kSlowWriteMs)
        LOG_WARN("refresh recent session delay " << elapsed);
}

bool ChatProcessor::isAwaitingReply(const ChatMessageModel& lastMessage, const LocalSessionModel& session,
                                    int& unreadCount, const ChatMessageModel* newest)
{
    if (m_chatKind != 4 || isReplyMessage(lastMessage) || !m_storage)
        return false;
    const u64 now = TimeCorrector::currentTimestamp();
    const u64 since = now > kDayMs ? now - kDayMs : 0;
    // A reply ends the wait, a customer's message or a waiting notice starts it; any
    // other leaves it to the messages before.
    enum Decision { Answered, Waits, Undecided };
    const auto decide = [&unreadCount](const ChatMessageModel& message) {
        if (isReplyMessage(message))
            return Answered;
        const bool system = isSystem(message);
        if (message.direction == DirectionIn && (!system || message.extraVal1 == 4)) {
            if (system && !message.isRead && unreadCount == 0)
                unreadCount = 1;
            return Waits;
        }
        return Undecided;
    };
    // The newest message in hand decides as read back would; a notice's read state may
    // have changed since it was stored.
    if (newest && !isSystem(*newest)) {
        if (newest->timestamp <= since)
            return false;
        const Decision decision = decide(*newest);
        if (decision != Undecided)
            return decision == Waits;
    }
    // Asked after every received batch of a session: the newest message nearly always
    // decides, so it is read alone first, and the others only when it does not.
    Messages recent;
    for (int scan : {1, kAwaitingScan}) {
        recent.clear();
        m_storage->messagesSinceForRead(session.sessionNumber, since, scan, recent);
        for (const ChatMessageModel& message : recent) {
            const Decision decision = decide(message);
            if (decision != Undecided)
                return decision == Waits;
        }
        if (recent.size() < std::size_t(scan))
            return false;
    }
    return false;
}

void ChatProcessor::updateMessagesOfSession(const Messages& messages, const LocalSessionModel& session)
{
    if (messages.empty() || session.sessionNumber == 0)
        return;
    for (const ChatMessageModel& message : messages)
        mergeExtraStr3(message);
}

bool ChatProcessor::mergeExtraStr3(const ChatMessageModel& message)
{
    if (!m_storage || message.extraStr3.empty())
        return false;
    Json::Value received;
    if (!JSONUtils::parseJSON(message.extraStr3, received))
        return false;
    return changeExtraStr3(message.msgID, [received, text = message.extraStr3](const ChatMessageModel& stored) {
        if (stored.extraStr3.empty())
            return true;
        Json::Value current;
        return JSONUtils::parseJSON(stored.extraStr3, current) && current.isObject() && received.isObject()
            && JSONUtils::optUInt64("timestamp", received) > JSONUtils::optUInt64("timestamp", current);
    }, message.extraStr3);
}

bool ChatProcessor::updateMessageExtraStr3(const std::string& msgID, const std::string& text)
{
    return changeExtraStr3(msgID, [](const ChatMessageModel&) { return true; }, text);
}

bool ChatProcessor::changeExtraStr3(const std::string& msgID, std::function<bool(const ChatMessageModel&)> take,
                                    const std::string& text)
{
    if (!m_storage || msgID.empty())
        return false;
    auto changed = std::make_shared<std::shared_ptr<ChatMessageModel>>();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    const bool now = m_storage->writeInOrder(
        [weak, msgID, take, text, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            changed->reset();
            std::shared_ptr<ChatMessageModel> stored = self->m_storage->messageWithMsgID(msgID);
            if (!stored || !take(*stored))
                return true;
            stored->extraStr3 = text;
            if (!self->m_storage->updateMessageExtraStr3(*stored))
                return false;
            *changed = stored;
            return true;
        },
        [weak, changed](bool stored) {
            auto self = weak.lock();
            if (self && stored && *changed && self->m_callback)
                self->m_callback->refreshChangedMessage(**changed);
        });
    return now && *changed;
}

std::shared_ptr<ChatMessageModel> ChatProcessor::resetMessageForResend(const std::string& msgID)
{
    std::shared_ptr<ChatMessageModel> stored = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!stored)
        return nullptr;
    // Only the agent's own words that have not reached the server go out again: never a
    // customer's message, a notice or what was delivered already.
    if (stored->direction != DirectionOut || stored->status == StatusSent || stored->contentType == ContentSystem) {
        LOG_WARN("resend refused, msgID=" << LogMask::text(msgID) << ", direction " << stored->direction << ", status "
                                          << stored->status);
        return nullptr;
    }
    stored->status = StatusSending;
    stored->timestamp = TimeCorrector::currentTimestamp();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    m_storage->writeInOrder([weak, row = *stored](Database&) {
        auto self = weak.lock();
        return self && self->m_storage->updateMessageStatus(row);
    });
    refreshRecentSession(stored->sessionNumber, stored->msgID, true);
    return stored;
}

void ChatProcessor::reportMessageEvent(const std::string& name, const ChatMessageModel& message)
{
    if (!m_delegate || name.empty() || !(message.msgFlag & MsgFlag::AiSource))
        return;
    Json::Value event(Json::objectValue);
    JSONUtils::put("uuid", message.msgID, event);
    JSONUtils::put("sid", message.sid, event);
    Json::Value info;
    if (JSONUtils::parseJSON(message.chatInfo, info))
        JSONUtils::put("msgSourceAiCode", JSONUtils::optString("msgSourceAiCode", info, ""), event);
    m_delegate->performance(std::string("INFO"), name, JSONUtils::stringFromJSON(event));
}

} // namespace chat
