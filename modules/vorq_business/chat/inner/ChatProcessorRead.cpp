/*
 * Carries out read marks, reply tracking, revocation, evaluation invitations and transfers for the
 * chat logic. Database changes mostly go through the store's writeInOrder as two steps: the first
 * reads the rows afresh and changes them, the second runs with the outcome and tells the server or
 * the open chats. Both steps share a heap-allocated result, because the write may happen after the
 * method has returned. Requests to the server answer through callbacks in which code 1 means
 * success, and their follow-up work goes back to the chat logic's queue. Weak pointers keep
 * waiting work from holding the processor alive.
 */
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_base/Types.h"

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>
#include <set>

namespace chat {
namespace {

// Two days in milliseconds: 2 * 24 * 3600 * 1000.
const u64 kTwoDaysMs = 172800000;

// Thanks the customer and asks for a rating through the red heart; used when the caller of
// inviteEvaluate gives no text.
const char* const kInviteText = "感谢对我们的支持，请点击小红心对本次服务做出评价。";
// Tells the agent to try the invitation again later; used when the server refuses without a text
// of its own.
const char* const kInviteFailed = "邀评失败，请稍候重试";

// Copies the callback, code and text into the job, since it runs after the caller has returned. An
// empty callback queues nothing.
void answerOnMainThread(const ChatProcessor::CodeTextCallback& callback, int code, const std::string& text)
{
    if (callback)
        MainQueue::asyncDispatch([callback, code, text] { callback(code, text); });
}

} // namespace

// --- Read marks -----------------------------------------------------------------------

bool ChatProcessor::readSession(LocalSessionModel& session, bool refresh)
{
    if (!m_storage)
        return false;
    // What the write step hands to the step after it. It is shared between both lambdas and this
    // method, as either may still need it when the others are finished.
    struct Read
    {
        LocalSessionModel row;
        Messages unread;
        // Rows read; the row or its count changed.
        bool moved = false;
        // Decides whether the session is refreshed; it can be true while moved is false, when only
        // a stale count was cleared.
        bool changed = false;
    };
    auto read = std::make_shared<Read>();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    // In order with the other writes of chat.db, read afresh at each try: the server hears
    // of the read once it is stored, and a read that waits for the file is stored after
    // what waits before it.
    const bool now = m_storage->writeInOrder(
        [weak, given = session, read](Database&) {
            // Answering false here means nothing is stored, so the second step neither
            // acknowledges nor refreshes.
            auto self = weak.lock();
            if (!self)
                return false;
            ChatStorage& storage = *self->m_storage;
            // The step may run more than once, so leftovers of an earlier try are dropped;
            // otherwise rows of a failed try would be acknowledged too.
            read->unread.clear();
            read->moved = false;
            read->changed = false;
            // The stored row wins over the caller's copy, which may have aged while the write
            // waited. The copy serves only when there is no row.
            Session stored = storage.sessionWithNumber(given.sessionNumber);
            read->row = stored ? *stored : given;
            LocalSessionModel& row = read->row;
            // Collected before anything is marked, because these rows are what the server is told
            // about afterwards. A type-2 session takes a single row, the others up to
            // kUnreadLimit.
            storage.unreadMessages(row.sessionNumber, row.readMid, row.sessionType == 2 ? 1 : kUnreadLimit,
                                   read->unread);
            const u64 now = TimeCorrector::currentTimestamp();
            // Marks by time, besides the mid range below. The comparison keeps the unsigned
            // subtraction from wrapping when the clock reads less than two days.
            storage.readMessagesSince(row.sessionNumber, now > kTwoDaysMs ? now - kTwoDaysMs : 0);
            u64 highest = 0;
            // Takes the maximum rather than the first or last row, so the result does not rest on
            // the order of the list. With no unread rows it stays 0 and no mark is moved.
            for (const ChatMessageModel& message : read->unread)
                highest = std::max(highest, message.mid);
            // The caller's count matters as well: with 0 in the row but 3 in the caller's copy,
            // the count is still written and the session refreshed, so the 3 goes from view.
            const bool counted = row.unreadCount != 0 || given.unreadCount != 0;
            const bool marks = highest > row.readMid;
            // The read mark only moves forward. With readMid 40 and unread mids 41 and 45, the
            // range from 40 to 45 is read and readMid becomes 45; the old value must go into the
            // range call before it is replaced.
            if (marks) {
                read->moved = storage.readMessagesInMidRange(row.sessionNumber, row.readMid, highest);
                row.readMid = highest;
            }
            row.unreadCount = 0;
            // Without unread rows, a count that was not 0 is reason enough to refresh. With unread
            // rows, the result of the range write decides.
            read->changed = read->moved || (read->unread.empty() && counted);
            if (counted || marks)
                storage.updateSessionUnread(row);
            return true;
        },
        [weak, read, refresh](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            // An unstored read is not told to the server, or both sides would disagree about what
            // has been read.
            if (!stored) {
                LOG_ERROR("read of session " << LogMask::text(read->row.sessionID) << " not kept, not acknowledged");
                return;
            }
            self->acknowledge(true, read->row, read->unread);
            if (refresh && read->changed)
                self->refreshRecentSession(read->row.sessionNumber, std::string(), true);
        });
    // The caller's session changes only when the write was done within this call. A write still
    // waiting leaves it as it was, and the second step does the refresh later.
    if (now)
        session = read->row;
    return now && read->moved;
}

// Moves the read mark up to mid and never back: with readMid 40, a mid of 40 or 38 answers false
// and writes nothing. The unread count is not worked out here; the session is handed to the store
// with the count the caller left in it.
bool ChatProcessor::readMessagesUpTo(LocalSessionModel& session, u64 mid)
{
    if (!m_storage || session.readMid >= mid)
        return false;
    const bool read = m_storage->readMessagesInMidRange(session.sessionNumber, session.readMid, mid);
    session.readMid = mid;
    m_storage->updateSessionUnread(session);
    return read;
}

// Reads the session row again instead of relying on the chat, so the search starts from the
// readMid now stored. It looks through at most kUnreadLimit unread messages, and a mention beyond
// them is not found.
Json::Value ChatProcessor::unreadMessageAckJson(const ChatContext* chat)
{
    if (!chat || chat->sessionType != 2 || !m_storage)
        return Json::Value();
    Session session = m_storage->sessionWithNumber(chat->sessionNumber);
    if (!session || session->sessionNumber == 0)
        return Json::Value();
    Messages unread;
    m_storage->unreadMessages(session->sessionNumber, session->readMid, kUnreadLimit, unread);
    // Walked from the back: the first hit is the oldest mention as long as unreadMessages lists
    // the newest rows first.
    for (auto it = unread.rbegin(); it != unread.rend(); ++it) {
        if (!(it->msgFlag & MsgFlag::MentionsMe))
            continue;
        Json::Value anchor(Json::objectValue);
        JSONUtils::put("uuid", it->msgID, anchor);
        JSONUtils::put("timestamp", it->timestamp, anchor);
        return anchor;
    }
    return Json::Value();
}

// --- Replies --------------------------------------------------------------------------

bool ChatProcessor::isReplyMessage(const ChatMessageModel& message)
{
    // A reply is an outgoing message that carries neither of the two flags and is no system
    // notice. Revoked messages have ContentSystem as their type, so they no longer count.
    return message.direction == DirectionOut && !(message.msgFlag & (MsgFlag::Mt60 | MsgFlag::Mt3))
        && message.contentType != ContentSystem;
}

// Records the time of the agent's latest reply in a type-4 session and clears the expiry of the
// requests it answers. The open chats get those requests only after the write is stored.
void ChatProcessor::updateReplyMessage(u64 sessionNumber, u64 timestamp)
{
    if (sessionNumber == 0 || timestamp == 0 || !m_storage)
        return;
    auto requests = std::make_shared<Messages>();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, sessionNumber, timestamp, requests](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            ChatStorage& storage = *self->m_storage;
            // Emptied at each try, so the second step never refreshes requests that an earlier try
            // found.
            requests->clear();
            Session session = storage.sessionWithNumber(sessionNumber);
            // Nothing to write counts as success. replyTime only grows: with 5000 stored, a reply
            // at 5000 or 4000 ends here, and one at 6000 goes on.
            if (!session || session->sessionType != 4 || session->replyTime >= timestamp)
                return true;
            session->replyTime = timestamp;
            LOG_DEBUG("update reply message " << LogMask::text(session->sessionID) << ", " << session->replyTime);
            // Looks back one day from the reply. For a timestamp within the first day the start is
            // 0, as the unsigned subtraction would wrap.
            storage.replyMessages(sessionNumber, timestamp > kDayMs ? timestamp - kDayMs : 0, timestamp, 6,
                                  *requests);
            if (!requests->empty()) {
                // An expireTime of 0 leaves the request without a deadline; markMessageRevoked
                // uses the same value.
                for (ChatMessageModel& request : *requests)
                    request.expireTime = 0;
                storage.updateMessageExpireTime(*requests);
            }
            storage.updateSessionReplyTime(*session);
            return true;
        },
        [weak, sessionNumber, requests](bool stored) {
            auto self = weak.lock();
            if (self && stored && !requests->empty() && self->m_callback)
                self->m_callback->refreshSessionMessages(sessionNumber, *requests);
        });
}

// --- Revocation -----------------------------------------------------------------------

void ChatProcessor::markMessageRevoked(ChatMessageModel& message, u64 revokeTimestamp, const std::string& revokePin,
                                       const std::string& extraStr4)
{
    message.isRead = 1;
    message.revokeTimestamp = revokeTimestamp;
    message.expireTime = 0;
    // The original type must be saved before the next line replaces it. Marking the same message
    // twice would save ContentSystem here and lose the type.
    message.extraVal2 = message.contentType;
    message.contentType = ContentSystem;
    message.extraVal1 = 1;
    // Without a revoker the sender is taken to have revoked the message.
    message.revokePin = revokePin.empty() ? message.senderPin : revokePin;
    message.extraStr4 = extraStr4;
}

// Asks the server first and changes the stored message only after code 1. A missing message, chat
// or network answers -1 with an empty text and sends nothing. The chat is only checked for null;
// the session comes from the message's own sessionNumber.
void ChatProcessor::revokeMessage(ChatContext* chat, const std::string& msgID, CodeTextCallback callback)
{
    std::shared_ptr<ChatMessageModel> message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!message || !chat || !m_network) {
        answerOnMainThread(callback, -1, std::string());
        return;
    }
    Session session = m_storage->sessionWithNumber(message->sessionNumber);
    // Set before the request goes out, as the same message object is sent and later marked with
    // this pin.
    message->revokePin = m_network->getLoginPin();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    m_network->revokeMessage(session, message, [this, weak, message, callback](int code, std::string text) {
        std::shared_ptr<ChatProcessor> self = weak.lock();
        if (!self)
            return;
        // Every server answer reaches the caller, before the local row is touched: code 1 tells
        // that the server revoked the message, not that the row is already changed.
        answerOnMainThread(callback, code, text);
        if (code != 1)
            return;
        runOnQueue([this, weak, message] {
            markMessageRevoked(*message, TimeCorrector::currentTimestamp(), message->revokePin, std::string());
            m_storage->writeInOrder(
                [weak, message](Database&) {
                    auto self = weak.lock();
                    return self && self->m_storage->updateRevokedMessage({*message});
                },
                [weak, message](bool stored) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    const u64 sessionNumber = message->sessionNumber;
                    // The chats change only once the row has, so a later reload from the store
                    // shows the same. Messages quoting the revoked one are redrawn too.
                    if (stored) {
                        self->refreshRecentSession(sessionNumber, std::string(), true);
                        if (self->m_callback) {
                            self->m_callback->revokedMessages(sessionNumber, {*message});
                            self->m_callback->refreshQuotingMessages(sessionNumber, {*message});
                        }
                    }
                    // Outside the condition on purpose of the flow: the server has revoked the
                    // message by now, so the event is reported whether or not the local write was
                    // kept.
                    self->reportMessageEvent("MessageWithdraw", *message);
                });
        });
    });
}

// Marks a stored message revoked without asking the server, acknowledging or refreshing a chat. An
// unknown msgID is a finished write with nothing to do, hence true; false is left for a processor
// that is gone or an update that failed.
void ChatProcessor::revokeUpdateMessage(const std::string& msgID, const std::string& revokePin)
{
    if (!m_storage)
        return;
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    m_storage->writeInOrder([weak, msgID, revokePin](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        std::shared_ptr<ChatMessageModel> stored = self->m_storage->messageWithMsgID(msgID);
        if (!stored)
            return true;
        markMessageRevoked(*stored, TimeCorrector::currentTimestamp(), revokePin, stored->extraStr4);
        // markMessageRevoked fills in the sender for an empty pin; this puts the given value back,
        // so an empty pin is stored as empty.
        stored->revokePin = revokePin;
        return self->m_storage->updateRevokedMessage({*stored});
    });
}

// A notice revokes a message of its own session, sent by the revoker, or one of the
// agent's side revoked by the logged-in agent.
bool ChatProcessor::mayRevoke(const ChatMessageModel& stored, const std::string& revokePin) const
{
    // Refused before comparing, since an empty pin would otherwise match a stored message whose
    // sender is empty.
    if (revokePin.empty())
        return false;
    // Pins are compared in lower case on both sides, so "Anna" may revoke a message sent by
    // "anna".
    const std::string revoker = TextUtils::tolower(revokePin);
    if (revoker == TextUtils::tolower(stored.senderPin))
        return true;
    return stored.direction == DirectionOut && m_network && revoker == TextUtils::tolower(m_network->getLoginPin());
}

// Applies a batch of revoke notices to one session in a single write. Each notice names its target
// in extraStr0: a stored target is marked revoked, an unknown one gets a placeholder row. The
// second step then updates the chats and acknowledges the batch.
void ChatProcessor::receivedRevokeMessages(const Messages& revokes, LocalSessionModel& session, bool history)
{
    if (revokes.empty() || session.sessionNumber == 0 || !m_storage)
        return;
    struct Revoked
    {
        Messages revoked;
        Messages placeholders;
        // True when there was nothing to revoke or the update succeeded; the second step does
        // nothing without it.
        bool written = false;
    };
    auto out = std::make_shared<Revoked>();
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    // The server hears of the notices once what they revoke is stored.
    m_storage->writeInOrder(
        [weak, revokes, sessionNumber = session.sessionNumber, out](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            ChatStorage& storage = *self->m_storage;
            *out = Revoked();
            std::set<std::string> handled;
            for (const ChatMessageModel& notice : revokes) {
                // Skips what is no revoke notice or names no target. The insert comes last, so
                // only proper notices claim a target; of two notices for "m1" the first one
                // counts.
                if (notice.contentType != ContentSystem || notice.extraVal1 != 1 || notice.extraStr0.empty()
                    || !handled.insert(notice.extraStr0).second)
                    continue;
                std::shared_ptr<ChatMessageModel> stored = storage.messageWithMsgID(notice.extraStr0);
                if (!stored) {
                    // Keeps a later copy of the revoked message out as a duplicate.
                    ChatMessageModel placeholder = notice;
                    placeholder.sessionNumber = sessionNumber;
                    // The placeholder takes the mid and msgID of the message it stands for, and
                    // keeps the notice's other values, which already make it a revoked system
                    // message.
                    placeholder.mid = notice.revokedMid();
                    placeholder.msgID = notice.extraStr0;
                    out->placeholders.push_back(placeholder);
                    continue;
                }
                // Already revoked, so it is left alone; marking it again would overwrite the
                // original type kept in extraVal2.
                if (stored->contentType == ContentSystem && stored->extraVal1 == 1)
                    continue;
                // A notice that reaches into another session, or whose revoker has no right to the
                // message, changes nothing. The rest of the batch goes on.
                if (stored->sessionNumber != sessionNumber || !self->mayRevoke(*stored, notice.revokePin)) {
                    LOG_WARN("revoke refused " << LogMask::text(notice.extraStr0) << ", revoker "
                                               << LogMask::text(notice.revokePin));
                    continue;
                }
                markMessageRevoked(*stored, notice.timestamp, notice.revokePin, notice.extraStr4);
                out->revoked.push_back(*stored);
            }
            out->written = out->revoked.empty() || storage.updateRevokedMessage(out->revoked);
            if (!out->placeholders.empty())
                storage.insertMessages(out->placeholders);
            return true;
        },
        [weak, revokes, session, history, out](bool stored) {
            auto self = weak.lock();
            if (!self || !stored || !out->written)
                return;
            if (self->m_callback) {
                if (!out->revoked.empty()) {
                    self->m_callback->revokedMessages(session.sessionNumber, out->revoked);
                    self->m_callback->refreshQuotingMessages(session.sessionNumber, out->revoked);
                }
                // Messages that quote a target not stored here must also learn that it was
                // revoked.
                if (!out->placeholders.empty())
                    self->m_callback->refreshQuotingMessages(session.sessionNumber, out->placeholders);
            }
            // Fetched history is not acknowledged. For live notices the whole batch is, including
            // those skipped or refused above.
            if (!history)
                self->acknowledge(false, session, revokes);
            self->refreshRecentSession(session.sessionNumber, std::string(), false);
        });
}

// --- Invitations and transfers --------------------------------------------------------

void ChatProcessor::inviteEvaluate(const std::string& sessionID, const std::string& text)
{
    if (!m_network)
        return;
    Session session = m_storage ? m_storage->sessionWithID(sessionID) : nullptr;
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    m_network->inviteEvaluate(session, text, [this, weak, session, text](int code, std::string message) {
        std::shared_ptr<ChatProcessor> self = weak.lock();
        if (!self)
            return;
        runOnQueue([this, session, text, code, message] {
            if (!session || !m_callback)
                return;
            // Both codes count as sent: the chat shows the caller's text, or kInviteText when that
            // is empty. Any other code shows the server's message, or kInviteFailed when there is
            // none.
            if (code == 1 || code == 166)
                m_callback->insertLocalTextMessage(*session, text.empty() ? std::string(kInviteText) : text);
            else
                m_callback->insertTipMessage(*session, message.empty() ? std::string(kInviteFailed) : message,
                                             std::string(), false);
        });
    });
}

// Wraps the caller's callback for both kinds of transfer, so that a successful one also leaves a
// tip in the session.
ChatProcessor::CodeTextCallback ChatProcessor::transferResult(const Session& session, CodeTextCallback callback)
{
    std::weak_ptr<ChatProcessor> weak = weak_from_this();
    return [this, weak, session, callback](int code, std::string text) {
        // Comes before the check of the processor, so the caller gets its answer even when the
        // processor is gone.
        answerOnMainThread(callback, code, text);
        std::shared_ptr<ChatProcessor> self = weak.lock();
        if (!self || code != 1)
            return;
        runOnQueue([this, session] {
            if (!session)
                return;
            if (m_callback)
                m_callback->insertLocalTip(*session, LocalTip::Transferred);
        });
    };
}

// Without a network the callback still hears -1, so a caller waiting for an answer is not left
// hanging. Otherwise the answer comes through transferResult.
void ChatProcessor::transferGroup(const Session& session, const std::string& wapp, const std::string& venderId,
                                  u64 groupId, const std::string& reason, const std::string& pid,
                                  const std::string& orderId, bool o2o, CodeTextCallback callback)
{
    if (!m_network) {
        answerOnMainThread(callback, -1, std::string());
        return;
    }
    m_network->transferGroup(session, wapp, venderId, groupId, reason, pid, orderId, o2o,
                             transferResult(session, std::move(callback)));
}

void ChatProcessor::transferPartern(const Session& session, const std::string& waiter, const std::string& reason,
                                    const std::string& pid, const std::string& orderId, bool o2o,
                                    CodeTextCallback callback)
{
    if (!m_network) {
        answerOnMainThread(callback, -1, std::string());
        return;
    }
    m_network->transferPartern(session, waiter, reason, pid, orderId, o2o,
                               transferResult(session, std::move(callback)));
}

} // namespace chat
