// Outgoing messages: one on the wire per session, acknowledgement, time-out and resend.
#include "vorq_business/chat/ChatSendQueue.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatMessageResult.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

#include <algorithm>

namespace chat {

namespace {

// Sends chat messages so that one per session is on the wire and the others wait behind it in
// m_pendingMessages. sendPendingHead loads the head from storage, gives it an attempt number and
// passes it to the network. The answer comes back through processChatMessageACK onto the queue,
// where handleResult marks the message sent or failed, sends it again, or keeps it for later.
// Removing a head sends the next entry, which keeps a session moving. A login and the stall timer
// restart heads that are not on the wire.
const int kTimeoutCode = -1002;

// The codes for which failed adds the extra text to the tip and asks the delegate for a risk
// prompt.
bool isRiskCode(int code)
{
    return code == -11 || code == -10 || code == -9 || code == -17;
}

} // namespace

ChatSendQueue::ChatSendQueue(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                             std::shared_ptr<ChatStorage> storage, DelegateLink delegate,
                             ILogicCallback* logicCallback, std::shared_ptr<ChatSerializer> serializer,
                             SendQueueSettings settings)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
    , m_logicCallback(logicCallback)
    , m_serializer(std::move(serializer))
    , m_settings(settings)
{
}

ChatSendQueue::~ChatSendQueue()
{
    // The timer's callback holds only a weak reference, so a tick that still gets through finds no
    // object and does nothing.
    stopStallTimer();
}

void ChatSendQueue::sendMessageWithModel(ChatMessageModel& message, bool resend)
{
    LOG_INFO("chat::ChatSendQueue::sendMessageWithModel" << " enter");
    // False means that the session already has a head; this message is sent when its turn comes,
    // from removePendingMessage.
    if (!appendSendChatMessage(message, resend))
        return;
    // An entry under number 0 is listed but not sent; sendPendingHead turns that number away too.
    if (message.sessionNumber == 0)
        return;
    sendPendingHead(message.sessionNumber);
}

// True only when the message became the head of an empty list. With [a] waiting, adding b gives
// [a, b] and false; adding b again changes nothing and gives false as well.
bool ChatSendQueue::appendSendChatMessage(ChatMessageModel& message, bool resend)
{
    LOG_INFO("chat::ChatSendQueue::appendSendChatMessage" << " enter");
    LOG_DEBUG("RequestSendMsg appendSendChatMessage session number: " << message.sessionNumber);
    PendingSendItem item;
    item.msgID = message.msgID;
    item.resend = resend;
    std::vector<PendingSendItem>& list = m_pendingMessages[message.sessionNumber];
    if (list.empty()) {
        list.push_back(item);
        return true;
    }
    if (std::none_of(list.begin(), list.end(), [&](const PendingSendItem& e) { return e.msgID == message.msgID; }))
        list.push_back(item);
    return false;
}

// The pointer leads into the session's vector, so it is void once an entry is added or removed.
PendingSendItem* ChatSendQueue::findItem(u64 sessionNumber, const std::string& msgID)
{
    auto it = m_pendingMessages.find(sessionNumber);
    if (it == m_pendingMessages.end())
        return nullptr;
    for (PendingSendItem& item : it->second)
        if (item.msgID == msgID)
            return &item;
    return nullptr;
}

void ChatSendQueue::sendPendingHead(u64 sessionNumber)
{
    auto it = m_pendingMessages.find(sessionNumber);
    if (sessionNumber == 0 || it == m_pendingMessages.end() || it->second.empty())
        return;
    PendingSendItem& head = it->second.front();
    // A copy, because removePendingMessage erases the entry that owns the string.
    const std::string msgID = head.msgID;
    std::shared_ptr<ChatMessageModel> message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    // A message gone from storage cannot be sent. Removing its entry calls back here for the next
    // one, and each round shortens the list, so this ends.
    if (!message) {
        removePendingMessage(sessionNumber, msgID);
        return;
    }
    // Attempt numbers start at 1 and aren't reused, so an answer can be matched to its send; 0
    // means not on the wire. The login count lets notHandedOver see whether a login came in
    // between.
    head.attempt = ++m_lastAttempt;
    head.login = m_logins;
    // The send may answer at once and change the list: nothing of it is used after this.
    sendMessageProtocol(*message, head.attempt);
}

void ChatSendQueue::sendMessageProtocol(ChatMessageModel& message, u64 attempt)
{
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithNumber(message.sessionNumber)
                                                           : nullptr;
    // Without its session the message can't be addressed. It is stored as failed, and its entry is
    // removed so that the messages behind it aren't blocked.
    if (!session) {
        message.status = StatusFailed;
        storeSendResult(message);
        if (m_logicCallback)
            m_logicCallback->refreshChangedMessage(message);
        if (message.sessionNumber != 0 && !message.msgID.empty())
            removePendingMessage(message.sessionNumber, message.msgID);
        return;
    }
    LOG_DEBUG("RequestSendMsg sendMessageProtocol session number: "
              << message.sessionNumber << ", pin: " << LogMask::text(session->ownerPin)
              << ", appId: " << LogMask::text(session->ownerAppID));
    const bool o2o = isO2o(*session);
    const u64 sendTick = TimeCorrector::tickCount();
    std::weak_ptr<ChatSendQueue> weak = weak_from_this();
    const u64 sessionNumber = session->sessionNumber;
    const std::string msgID = message.msgID;
    // Holds copies and a weak reference only, since the answer may come after this call has
    // returned or the queue object is gone.
    ChatNetwork::AckCallback callback = [weak, sendTick, sessionNumber, msgID, attempt](Result result) {
        if (auto self = weak.lock())
            self->processChatMessageACK(std::move(result), sessionNumber, msgID, sendTick, attempt);
    };
    // Without a network the callback gets a null result, the same sign as a message that was not
    // handed to the connection, so both end in notHandedOver.
    if (m_network)
        m_network->sendChatMessage(*session, message, o2o, callback);
    else
        callback(nullptr);
    if (m_delegate && session->sessionType == 4)
        m_delegate->sendMessagePointer(msgID, session->ownerPin, session->ownerAppID);
}

void ChatSendQueue::processChatMessageACK(Result result, u64 sessionNumber, const std::string& msgID, u64 sendTick,
                                          u64 attempt)
{
    // Measured before the work is posted, so time spent waiting in the queue isn't counted as
    // sending time.
    const u64 elapsed = TimeCorrector::tickCount() - sendTick;
    if (elapsed >= 1000)
        LOG_WARN("Sending message duration " << elapsed);
    std::weak_ptr<ChatSendQueue> weak = weak_from_this();
    runOnQueue([weak, result, sessionNumber, msgID, attempt] {
        if (auto self = weak.lock())
            self->handleResult(result, sessionNumber, msgID, attempt);
    });
}

// Decides what an answer means for the pending list. The entry may be gone, for instance after
// cancelSending: a success or a failure is still applied to the stored message, while a time-out
// is only reported.
void ChatSendQueue::handleResult(const Result& result, u64 sessionNumber, const std::string& msgID, u64 attempt)
{
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithNumber(sessionNumber) : nullptr;
    std::shared_ptr<ChatMessageModel> message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    // With the session or the message gone there is nothing to update, but the entry must still
    // leave, or it would block the session.
    if (!session || !message) {
        if (sessionNumber != 0 && !msgID.empty())
            removePendingMessage(sessionNumber, msgID);
        return;
    }
    // An outcome of another send than the one on the wire is stale.
    PendingSendItem* item = findItem(sessionNumber, msgID);
    // Say attempt 7 timed out and the message went out again as 8. A late failure, time-out or
    // null result for 7 must not end attempt 8, but a late success counts, because the message did
    // arrive.
    const bool stale = item && item->attempt != attempt;
    // Marked as off the wire before the branches below, because they may send again and set a new
    // number that must not be overwritten.
    if (item && !stale)
        item->attempt = 0;
    if (!result) {
        if (item && !stale)
            notHandedOver(*session, *message, *item);
        return;
    }
    // Both parts are needed: code 1 with mid 0 isn't a success and ends in the failure branch
    // unless it is stale.
    if (result->code == 1 && result->mid > 0) {
        acknowledged(*session, *message, *result);
    } else if (result->code == kTimeoutCode) {
        // Each time-out is reported here, a stale one included, which is why timedOut calls failed
        // with report set to false.
        buryingPointWithModel(*message, *result);
        if (item && !stale)
            timedOut(*session, *message, *result, *item);
    } else if (stale) {
        LOG_INFO("send chat message outcome of an earlier send ignored, msgID=" << LogMask::text(msgID) << ", "
                                                                                << result->code);
    } else {
        failed(*session, *message, *result, true);
    }
}

void ChatSendQueue::acknowledged(LocalSessionModel& session, ChatMessageModel& message,
                                 const ChatMessageResult& result)
{
    message.status = StatusSent;
    message.mid = result.mid;
    message.revokeTimestamp = result.timestamp;
    if (session.sessionType == 4)
        message.msgFlag |= MsgFlag::Acknowledged;
    // Stored before the entry is removed, because the removal may already send the next message.
    storeSendResult(message);
    LOG_DEBUG("send chat message " << LogMask::text(message.msgID) << ", " << message.timestamp << ", "
                                   << result.timestamp);
    if (session.sessionNumber != 0 && !message.msgID.empty())
        removePendingMessage(session.sessionNumber, message.msgID);
    notifySendMessageObserver(session, message);
    if (m_delegate && session.sessionType == 4)
        m_delegate->sendMessageAck(message.msgID, 0, 0, std::string());
    if (m_logicCallback)
        m_logicCallback->refreshChangedMessage(message);
}

// Sends the message again until the allowance is used up. With timeoutResends 2, the first and
// second time-outs resend and the third fails, so the message goes out three times at most within
// one count.
void ChatSendQueue::timedOut(LocalSessionModel& session, ChatMessageModel& message, const ChatMessageResult& result,
                             PendingSendItem& item)
{
    if (++item.timeouts > m_settings.timeoutResends) {
        LOG_ERROR("send chat message timeout, resends exhausted, msgID=" << LogMask::text(message.msgID));
        // This removes the entry that item refers to, so item must not be used afterwards.
        failed(session, message, result, false);
        return;
    }
    item.resend = true;
    // The entry is still the head, so this sends the same message under a new attempt number.
    sendPendingHead(session.sessionNumber);
}

// Handles a null result in one of three ways: fail a message that can't be built, send again if a
// login came meanwhile, or keep it for the stall timer.
void ChatSendQueue::notHandedOver(LocalSessionModel& session, ChatMessageModel& message,
                                  const PendingSendItem& item)
{
    Json::Value body;
    // The body is built only to see whether it can be; the result is thrown away.
    if (m_serializer && !m_serializer->chatMessageBody(message, true, body)) {
        // The message itself cannot go out; it must not hold back the session's others.
        LOG_ERROR("send chat message cannot be built, msgID=" << LogMask::text(message.msgID));
        ChatMessageResult unusable;
        failed(session, message, unusable, true);
        return;
    }
    // Suppose the head went out under login 3 and a login raised the count to 4. The null result
    // finds 3 against 4 and sends at once. That send records 4, so another null result goes to the
    // stall timer instead of repeating without a pause.
    if (item.login != m_logins) {
        // A login came while it was on the wire and left it to this outcome.
        LOG_INFO("send chat message lost with its connection, sent again, msgID=" << LogMask::text(message.msgID));
        sendPendingHead(session.sessionNumber);
        return;
    }
    LOG_WARN("send chat message not handed to the connection, kept, msgID=" << LogMask::text(message.msgID));
    // A set, so a session stands in it once. One timer serves all stalled sessions; without a
    // queue they wait for the next login.
    m_stalledSessions.insert(session.sessionNumber);
    if (m_stallTimer != 0 || !m_queue)
        return;
    std::weak_ptr<ChatSendQueue> weak = weak_from_this();
    m_stallTimer = m_queue->startTimer(m_settings.stalledRetryMs, [weak](u64) {
        if (auto self = weak.lock())
            self->retryStalled();
    });
}

// Ends a message for good: stores the status, frees its place, then informs the interface and the
// delegate. report is false when the caller has already reported the outcome.
void ChatSendQueue::failed(LocalSessionModel& session, ChatMessageModel& message, const ChatMessageResult& result,
                           bool report)
{
    message.status = StatusFailed;
    storeSendResult(message);
    // This may send the session's next message before the failure is shown. message stays valid
    // because the caller, not the list, holds it.
    if (session.sessionNumber != 0 && !message.msgID.empty())
        removePendingMessage(session.sessionNumber, message.msgID);
    if (m_logicCallback)
        m_logicCallback->refreshChangedMessage(message);
    // Without a text there is neither a tip nor a prompt. With one, code -10 gives a tip with
    // failureText2 and the risk prompt, -19 the same tip with the inspection prompt, and other
    // codes outside the risk list a plain tip.
    if (!result.message.empty()) {
        const bool withExtra = result.code == -19 || isRiskCode(result.code);
        showSendFailure(session.sessionNumber, result.message, withExtra ? result.failureText2 : std::string(),
                        withExtra);
        if (m_delegate && isRiskCode(result.code))
            m_delegate->showRiskPrompt(result.failureText1, result.message, result.failureText2,
                                       result.failureText3, session.sid, result.code, session.ownerPin);
        if (m_delegate && result.code == -19)
            m_delegate->showInspectionPrompt(message.msgID, message.content, result.failureText1, result.message,
                                             result.failureText2, result.failureText3, session.sid,
                                             session.ownerPin);
    }
    // Outside the text check: a type 4 session gets its failure notice even when the result has no
    // text.
    if (m_delegate && session.sessionType == 4)
        m_delegate->sendMessageAck(message.msgID, 1, StatusFailed, result.message);
    if (report)
        buryingPointWithModel(message, result);
}

// Takes a message out of its session's list; unknown numbers and ids are ignored. If the head
// leaves and others wait, the next one is sent from here.
void ChatSendQueue::removePendingMessage(u64 sessionNumber, const std::string& msgID)
{
    auto it = m_pendingMessages.find(sessionNumber);
    if (it == m_pendingMessages.end() || it->second.empty())
        return;
    std::vector<PendingSendItem>& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [&](const PendingSendItem& e) { return e.msgID == msgID; });
    if (found == list.end())
        return;
    const bool wasHead = found == list.begin();
    list.erase(found);
    // The empty list goes together with the stalled mark, since nothing is left to retry.
    if (list.empty()) {
        m_pendingMessages.erase(it);
        m_stalledSessions.erase(sessionNumber);
    } else if (wasHead) {
        // A waiting entry leaving changes nothing on the wire.
        sendPendingHead(sessionNumber);
    }
}

// False when there is no storage or the write is refused. The failure is logged and reported here,
// and the model in memory keeps its new status.
bool ChatSendQueue::storeSendResult(const ChatMessageModel& message)
{
    // Behind the message's own insert, which may still wait for the file.
    if (m_storage && m_storage->writeMessage(message, &ChatStorage::updateSendResult))
        return true;
    LOG_ERROR("store send result failed, msgID=" << LogMask::text(message.msgID) << ", status=" << message.status);
    if (m_delegate)
        m_delegate->databasePerformance(2);
    return false;
}

void ChatSendQueue::buryingPointWithModel(const ChatMessageModel&, const ChatMessageResult& result)
{
    if (!m_delegate)
        return;
    // Code -5 with the text "x" becomes "send chat message failure, -5, x"; a time-out has a fixed
    // text without code or message.
    const std::string text = result.code == kTimeoutCode
        ? std::string("send chat message timeout")
        : "send chat message failure, " + std::to_string(result.code) + ", " + result.message;
    LOG_ERROR(LogMask::text(text));
    m_delegate->performance(false, text);
}

void ChatSendQueue::showSendFailure(u64 sessionNumber, const std::string& text, const std::string& extra,
                                    bool withExtra)
{
    if (!m_logicCallback || !m_storage || text.empty())
        return;
    if (std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithNumber(sessionNumber))
        m_logicCallback->insertTipMessage(*session, text, extra, withExtra);
}

void ChatSendQueue::notifySendMessageObserver(const LocalSessionModel& session, const ChatMessageModel& message)
{
    // Only text messages of type 4 sessions are passed on.
    if (!m_sendMessageObserver || session.sessionType != 4 || message.contentType != ContentText)
        return;
    Json::Value json(Json::objectValue);
    JSONUtils::put("customerPin", session.ownerPin, json);
    JSONUtils::put("waiterPin", m_network ? m_network->loginPin() : std::string(), json);
    JSONUtils::put("content", message.content, json);
    JSONUtils::put("eleType", "text", json);
    const std::string text = JSONUtils::stringFromJSON(json);
    // The copy lets the call on the main thread run even if the observer is removed or replaced
    // meanwhile.
    SendObserver observer = m_sendMessageObserver;
    MainQueue::asyncDispatch([observer, text] { observer(text); });
}

// Restarts the sessions after a login. Heads off the wire are sent now; a head still on the wire
// is left to its outcome, because a second send could deliver it twice.
void ChatSendQueue::resendMessageWithAuthSucceed()
{
    LOG_INFO("chat::ChatSendQueue::resendMessageWithAuthSucceed" << " enter");
    // The loop below covers the stalled sessions, so the timer and its set are no longer needed.
    stopStallTimer();
    m_stalledSessions.clear();
    // Raised before the loop: heads sent below carry the new count, while those left on the wire
    // keep the old one, which tells notHandedOver to send them again.
    ++m_logins;
    auto it = m_pendingMessages.begin();
    while (it != m_pendingMessages.end()) {
        const u64 key = it->first;
        bool onTheWire = false;
        if (!it->second.empty()) {
            PendingSendItem& head = it->second.front();
            onTheWire = head.attempt != 0;
            head.resend = true;
            if (!onTheWire)
                head.timeouts = 0; // a new connection, a new round of time-outs
        }
        if (onTheWire)
            LOG_INFO("send chat message still on the wire, its outcome decides, msgID="
                     << LogMask::text(it->second.front().msgID));
        else if (key != 0)
            sendPendingHead(key);
        // Sending may erase this session's list when its messages are missing from storage, which
        // would void the iterator. Searching by key finds the next session either way.
        it = m_pendingMessages.upper_bound(key);
    }
}

void ChatSendQueue::retryStalled()
{
    // Cleared before sending, so that notHandedOver can arm a new timer if a session stalls again.
    m_stallTimer = 0;
    std::set<u64> sessions;
    // Swapped out, so a session that stalls again enters an empty set and not the one being
    // walked.
    sessions.swap(m_stalledSessions);
    for (u64 sessionNumber : sessions) {
        auto it = m_pendingMessages.find(sessionNumber);
        // The head may have been sent by another path since it stalled; a nonzero attempt means
        // that its answer is still due.
        if (it == m_pendingMessages.end() || it->second.empty() || it->second.front().attempt != 0)
            continue;
        it->second.front().resend = true;
        sendPendingHead(sessionNumber);
    }
}

void ChatSendQueue::stopStallTimer()
{
    if (m_stallTimer != 0 && m_queue)
        m_queue->stopTimer(m_stallTimer);
    m_stallTimer = 0;
}

// Stops a message that is still being sent and returns it as failed; null when it is unknown or no
// longer sending. The caller has to refresh the display, as no callback is made here. If the
// message was already on the wire, a later success still marks it as sent.
std::shared_ptr<ChatMessageModel> ChatSendQueue::cancelSending(const std::string& msgID)
{
    std::shared_ptr<ChatMessageModel> message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!message || message->status != StatusSending)
        return nullptr;
    message->status = StatusFailed;
    storeSendResult(*message);
    auto it = m_pendingMessages.find(message->sessionNumber);
    if (it == m_pendingMessages.end() || it->second.empty())
        return message;
    std::vector<PendingSendItem>& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [&](const PendingSendItem& e) { return e.msgID == msgID; });
    if (found == list.end())
        return message;
    const bool wasHead = found == list.begin();
    list.erase(found);
    if (list.empty()) {
        m_pendingMessages.erase(it);
        m_stalledSessions.erase(message->sessionNumber);
    } else if (wasHead && message->sessionNumber != 0) {
        // As in removePendingMessage, a head that leaves must start the next entry, or the session
        // would stand still.
        sendPendingHead(message->sessionNumber);
    }
    return message;
}

// Drops the pending lists without sending anything, then marks the stored messages in sending
// state as failed. The loop marks whatever out holds, so pass it in empty. The return value tells
// only whether the query worked.
bool ChatSendQueue::failDeliveringMessages(std::vector<ChatMessageModel>& out)
{
    m_pendingMessages.clear();
    m_stalledSessions.clear();
    stopStallTimer();
    const bool ok = m_storage && m_storage->messagesWithStatus(StatusSending, out);
    for (ChatMessageModel& message : out) {
        message.status = StatusFailed;
        storeSendResult(message);
    }
    return ok;
}

void ChatSendQueue::setDesignerVenderID(const std::string& venderID)
{
    m_designerVenderID = venderID;
}

// Applies to type 4 sessions only, and needs a delegate: true in vender mode, or when the session
// id contains the designer's vender id.
bool ChatSendQueue::isO2o(const LocalSessionModel& session) const
{
    if (!m_delegate || session.sessionType != 4)
        return false;
    if (m_delegate->isVenderMode())
        return true;
    // The empty check matters because searching for an empty string succeeds at position 0, so
    // every session would match.
    return !m_designerVenderID.empty() && session.sessionID.find(m_designerVenderID) != std::string::npos;
}

void ChatSendQueue::addSendMessageObserver(SendObserver observer)
{
    // There is room for one observer; a second replaces the first.
    m_sendMessageObserver = std::move(observer);
}

void ChatSendQueue::removeSendMessageObserver()
{
    m_sendMessageObserver = nullptr;
}

// Returns a copy, so the caller isn't affected by later changes. find is used because operator[]
// would create an empty list for an unknown session.
std::vector<PendingSendItem> ChatSendQueue::pendingItems(u64 sessionNumber) const
{
    auto it = m_pendingMessages.find(sessionNumber);
    return it == m_pendingMessages.end() ? std::vector<PendingSendItem>() : it->second;
}

// Without a queue the task is dropped, so no send outcome is processed.
void ChatSendQueue::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

} // namespace chat
