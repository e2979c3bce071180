/*
 * Turns incoming consultation messages and last-message updates into changed session rows, which
 * it reads, merges in memory and writes back through the storage. Batches run inside one storage
 * transaction, and a session met twice in a batch goes on from its merged record instead of being
 * read again. After a write the observer is told which lists to refresh, and the delegate hears of
 * changed sessions and slow replies. Beside the rows, an in-memory map of waiting consultations
 * drives a repeating timer that runs only while the map has entries. Group owner types are asked
 * of the delegate, and the answer is brought back to the queue before it touches a row.
 */
#include "SessionProcessor.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "SessionNetwork.h"
#include "SessionObserver.h"
#include "SessionStorage.h"
#include "SessionTime.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ConsultSession.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"

#include <algorithm>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

namespace session {

namespace {

// The tick sets how late a report can be: with a threshold of 180 s, a wait that passes it just
// after a tick is reported about 30 s later.
const u64 kSlowReplyTickMs = 30000;
// These three defaults apply only while there is no delegate to ask.
const int kDefaultSlowReplySeconds = 180;
const char kDefaultWindowStart[] = "9:00";
const char kDefaultWindowEnd[] = "23:00";


// The hour of "9:00"; a text that is no number counts as 0.
int hourOf(const std::string& text)
{
    // Without a colon, find gives npos and the whole text is taken, so "9" and "9:30" both give 9.
    // Minutes are dropped.
    return TextUtils::toInt32(text.substr(0, text.find(':')), 0);
}

// Uses the machine's time zone, because the window it is compared with is given in local hours. A
// failed conversion gives hour 0, which lies outside the default window.
int localHour(u64 milliseconds)
{
    const std::time_t seconds = std::time_t(milliseconds / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return local.tm_hour;
}

// Logs a message that changes nothing in the record: one no newer than the last of its side, or
// one whose senderKind is below 1.
void warnStale(const SessionModel& session, const ConsultMessage& message)
{
    LOG_WARN("received consult message " << LogMask::text(session.pin) << ", flag " << session.consultFlag << ",reply "
                                         << session.replyType << ", " << LogMask::text(message.msgID) << ", "
                                         << session.incomingTime);
}

} // namespace

// Starts no timer: weak_from_this finds nothing until a shared_ptr owns the object, so the watch
// starts with its first entry.
SessionProcessor::SessionProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<SessionNetwork> network,
                                   std::shared_ptr<SessionStorage> storage, std::shared_ptr<SessionObserver> observer,
                                   DelegateLink delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_observer(std::move(observer))
    , m_delegate(delegate)
{
}

SessionProcessor::~SessionProcessor()
{
    // The timer repeats. Its tick holds only a weak reference, so it would not keep this object
    // alive, but the queue would go on ticking for nothing.
    stopSlowReplyTimer();
}

u64 SessionProcessor::currentTime() const
{
    return TimeCorrector::currentTimestamp();
}

void SessionProcessor::runOnQueue(std::function<void()> job)
{
    // The weak reference goes along with the job; queryGroupOwnerType relies on this when it
    // captures a plain pointer. Without a queue the job is dropped.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}

// --- Consultation messages ------------------------------------------------------------------

bool SessionProcessor::consultSession(const std::shared_ptr<ConsultSession>& item, SessionModel& out)
{
    if (!item || item->sessionID.empty())
        return false;
    // A stored row wins as it is: the item's vender, app and pin are used only for a new row.
    if (auto stored = m_storage->querySession(item->sessionType, item->sessionID)) {
        out = *stored;
        return true;
    }
    out.sessionType = item->sessionType;
    out.sessionID = item->sessionID;
    out.venderID = item->venderID;
    out.appID = item->appID;
    out.pin = item->pin;
    out.consultMask |= kMaskNew;
    // The row is inserted before any message is merged, so the caller can later write the merge as
    // a change to an existing row.
    if (!m_storage->insertSession(out)) {
        LOG_ERROR("new customer session not stored, " << LogMask::text(out.sessionID));
        return false;
    }
    LOG_DEBUG("new customer session " << LogMask::text(out.pin));
    return true;
}

void SessionProcessor::receivedConsultMessages(const std::vector<std::shared_ptr<ConsultSession>>& items)
{
    if (items.empty())
        return;
    LOG_DEBUG("receivedConsultMessages " << items.size());
    const i64 join = m_storage->int64ValueWithKey(kJoinOnlineKey, 0);
    // Without an observer the start is 0, and no incoming time is then moved forward below.
    const u64 windowStart = m_observer ? m_observer->lastIncomingTime() : 0;
    std::vector<SessionModel> updates;
    // updates[i] and storedRows[i] must stay the same session, since the final write compares them
    // pairwise. Each branch that makes a new update therefore pushes exactly one stored row.
    std::vector<SessionModel> storedRows; // each update's row as stored, at the same place
    updates.reserve(items.size());
    storedRows.reserve(items.size());
    std::map<std::string, size_t> pending; // sessionID -> entry of updates
    // The batch's new sessions and its changes are written together, or not at all.
    bool written = true;
    const bool stored = m_storage->runInTransaction([&] {
        // The batch's stored sessions read by one statement per session type, not one
        // per item; only a session not stored yet is looked for again, to be made.
        std::map<int, std::vector<std::string>> idsByType;
        for (const auto& item : items)
            if (item && !item->sessionID.empty())
                idsByType[item->sessionType].push_back(item->sessionID);
        std::map<int, std::unordered_map<std::string, SessionModel>> known;
        for (const auto& ids : idsByType)
            m_storage->querySessionsWithIDs(ids.first, ids.second, known[ids.first]);
        // Gives a pointer into the map rather than a copy, so that the row can be moved out at its
        // first use.
        const auto knownSession = [&known](const ConsultSession& item) -> SessionModel* {
            auto type = known.find(item.sessionType);
            if (type == known.end())
                return nullptr;
            auto row = type->second.find(item.sessionID);
            return row == type->second.end() ? nullptr : &row->second;
        };
        for (const auto& item : items) {
            SessionModel M;
            auto earlier = item ? pending.find(item->sessionID) : pending.end();
            // Looked up only for a session not yet in pending: the row of an earlier one has been
            // moved from and no longer holds its data.
            SessionModel* storedRow = item && earlier == pending.end() ? knownSession(*item) : nullptr;
            if (earlier != pending.end()) {
                M = updates[earlier->second];
            } else if (storedRow) {
                // Met once: the session's later items go on from its update.
                storedRows.push_back(*storedRow);
                // The copy for storedRows has to be taken before this move empties the row.
                M = std::move(*storedRow);
            } else if (!consultSession(item, M)) {
                // An item that is null or has no id is merely skipped. One with an id gets here
                // only when its row could not be stored, and that makes the whole transaction
                // fail.
                if (item && !item->sessionID.empty())
                    written = false;
                continue;
            } else {
                storedRows.push_back(M);
            }
            // Time of the last accepted customer message. Accepted times strictly rise, so it is
            // also the newest; 0 means the item brought none.
            u64 active = 0;
            for (const auto& message : item->messages) {
                if (!message)
                    continue;
                const ConsultMessage& m = *message;
                if (m.senderKind == 1) {
                    // Equal times are refused too, which drops a message delivered twice: with
                    // customerSendTime 5000, a message of 5000 is ignored and one of 5001 is
                    // taken.
                    if (m.timestamp <= M.customerSendTime) {
                        warnStale(M, m);
                        continue;
                    }
                    M.customerSendTime = m.timestamp;
                    active = m.timestamp;
                    // An empty sid counts as belonging to the running consultation. Another sid,
                    // or a session not currently consulting, starts the consultation afresh in the
                    // else branch.
                    if ((m.sid.empty() || m.sid == M.sid) && M.consultFlag == 1) {
                        // The wait counts from the first unanswered message. After a reply at
                        // 1000, customer messages at 2000 and 3000 leave noReplyTime at 2000.
                        if (M.replyTime < m.timestamp && M.noReplyTime == 0) {
                            M.replyType = m.senderKind;
                            M.noReplyTime = m.timestamp;
                            addSlowReplySession(M);
                        }
                    } else {
                        // Assigns rather than adds, so bits of the previous consultation are gone.
                        // The same sid coming back is not marked new.
                        M.consultMask = m.sid != M.sid ? kMaskNew : 0;
                        if (m.flag)
                            M.consultMask |= kMaskFlagged;
                        M.sid = m.sid;
                        M.incomingTime = m.timestamp;
                        // A message heard late, after a newer reply is already known, starts no
                        // wait.
                        if (M.replyTime < m.timestamp) {
                            M.replyType = m.senderKind;
                            M.noReplyTime = m.timestamp;
                            addSlowReplySession(M);
                        }
                    }
                    if (m.flags & kMaskExtInfo) {
                        M.consultMask |= kMaskExtInfo;
                        M.extInfo = m.extInfo;
                    }
                    // Must come after the wait handling above: a leaving message may just have
                    // started a wait and a watch, and both are undone here.
                    if (m.leave == 1) {
                        M.consultFlag = 2;
                        M.noReplyTime = 0;
                        M.consultMask = 0;
                        removeSlowReplySession(M.sessionID);
                    } else {
                        if (M.consultFlag == 2)
                            LOG_WARN("move to consulting " << LogMask::text(M.pin) << ", leave " << m.leave << ", id "
                                                           << LogMask::text(m.msgID));
                        M.consultFlag = 1;
                        const auto closed = m_closedAt.find(M.sessionID);
                        // With a close recorded at 5000, a message of 5000 leaves consultingStatus
                        // as it was and one of 5001 resets it. consultFlag becomes 1 in both
                        // cases.
                        if (closed == m_closedAt.end() || m.timestamp > closed->second)
                            M.consultingStatus = 0;
                    }
                    // An incoming time before the start of the lists' window would keep the
                    // consultation out of them, so it is moved to the present.
                    if (M.incomingTime < windowStart)
                        M.incomingTime = currentTime();
                } else if (m.senderKind >= 2 && m.timestamp > M.replyTime) {
                    M.replyTime = m.timestamp;
                    // A reply older than the customer's waiting message does not answer it: with
                    // noReplyTime 4000, a reply of 3000 sets replyTime but the wait and its watch
                    // go on.
                    if (M.noReplyTime < m.timestamp) {
                        M.replyType = m.senderKind;
                        M.noReplyTime = 0;
                        removeSlowReplySession(M.sessionID);
                    }
                    // With the join setting at 1, a reply alone brings a session with consultFlag
                    // 0 into consulting, unless the customer has written at or after the time of
                    // that reply.
                    if (join == 1 && M.consultFlag == 0 && M.customerSendTime < m.timestamp) {
                        M.consultFlag = 1;
                        M.consultingStatus = 0;
                        M.incomingTime = currentTime();
                        M.consultMask = 0;
                    }
                } else {
                    warnStale(M, m);
                }
            }
            if (m_observer && active != 0)
                m_observer->updateCustomerActive(M, 1, active);
            if (earlier != pending.end()) {
                updates[earlier->second] = std::move(M);
            } else {
                // The index is taken before the push, so it is the place the record is about to
                // get.
                pending.emplace(M.sessionID, updates.size());
                updates.push_back(std::move(M));
            }
        }
        // One write for the batch, skipped once a new session failed to store. Its result decides
        // between commit and rollback.
        if (written && !updates.empty())
            written = m_storage->updateConsultInfoChanges(storedRows, std::move(updates));
        return written;
    });
    if (!stored) {
        LOG_ERROR("consultation batch of " << items.size() << " session(s) not stored, rolled back");
        return;
    }
    // Done after the transaction, so the lists are not told of rows that were rolled back.
    if (!storedRows.empty() && m_observer)
        m_observer->refreshAllSessionLists(true);
    LOG_DEBUG("receivedConsultMessages Leave");
}

// --- Slow-reply watch ---------------------------------------------------------------------------

void SessionProcessor::addSlowReplySession(const SessionModel& session)
{
    // Without a running wait or a known incoming time there is nothing to measure.
    if (session.noReplyTime == 0 || session.incomingTime == 0)
        return;
    const int hour = localHour(session.incomingTime);
    const int start = hourOf(m_delegate ? m_delegate->querySlowReplyStartTime() : kDefaultWindowStart);
    const int end = hourOf(m_delegate ? m_delegate->querySlowReplyEndTime() : kDefaultWindowEnd);
    // The start hour is included and the end hour is not: with 9:00 to 23:00, a consultation that
    // came in at 22:59 is watched and one at 23:00 is not.
    if (hour < start || hour >= end)
        return;
    // One entry per session: adding it again overwrites the earlier times.
    SlowReplySession& entry = m_slowReplySessions[session.sessionID];
    entry.sessionID = session.sessionID;
    entry.venderID = session.venderID;
    entry.incomingTime = session.incomingTime;
    entry.noReplyTime = session.noReplyTime;
    startSlowReplyTimer();
}

void SessionProcessor::removeSlowReplySession(const std::string& sessionID)
{
    // An id that is not watched is no error. The timer ends with the last entry.
    m_slowReplySessions.erase(sessionID);
    if (m_slowReplySessions.empty())
        stopSlowReplyTimer();
}

void SessionProcessor::startSlowReplyTimer()
{
    // Called for each added entry; a nonzero id means the timer already runs.
    if (m_slowReplyTimerId != 0 || !m_queue)
        return;
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_slowReplyTimerId = m_queue->startTimer(kSlowReplyTickMs, true, [weak](u64 timerId) {
        auto self = weak.lock();
        // A tick of a timer stopped meanwhile finds another id.
        if (self && timerId == self->m_slowReplyTimerId)
            self->checkSlowReplySessions();
    });
}

void SessionProcessor::stopSlowReplyTimer()
{
    if (m_slowReplyTimerId == 0)
        return;
    if (m_queue)
        m_queue->stopTimer(m_slowReplyTimerId);
    // Clearing the id lets the next entry start a new timer and makes a late tick of the old one
    // fail its id check.
    m_slowReplyTimerId = 0;
}

void SessionProcessor::checkSlowReplySessions()
{
    const u64 now = currentTime();
    const int seconds = m_delegate ? m_delegate->querySlowReplyTime() : kDefaultSlowReplySeconds;
    // A negative setting counts as 0, which lets each entry expire at the next tick.
    const u64 threshold = u64(std::max(0, seconds)) * 1000;
    std::vector<SlowReplySession> expired;
    for (auto it = m_slowReplySessions.begin(); it != m_slowReplySessions.end();) {
        if (minusFloor(now, it->second.noReplyTime) < threshold) {
            ++it;
            continue;
        }
        expired.push_back(it->second);
        // Taken out before it is reported, so the same wait is not reported at the next tick.
        it = m_slowReplySessions.erase(it);
    }
    if (m_slowReplySessions.empty())
        stopSlowReplyTimer();
    for (const SlowReplySession& entry : expired) {
        // The row is read again because didSendMessage, updateReplyType and applyLastMessage end a
        // wait in the row without removing the watch entry. Such an entry expires here and is
        // dropped unreported.
        auto stored = m_storage->querySession(4, entry.sessionID);
        if (stored && stored->noReplyTime != 0 && m_delegate)
            m_delegate->reportSlowReply(stored->sid, entry.venderID, stored->pin);
    }
}

// --- Replies ---------------------------------------------------------------------------------------

void SessionProcessor::didSendMessage(const SessionModel& session)
{
    const u64 now = currentTime();
    bool written = false;
    if (auto stored = m_storage->querySession(session.sessionType, session.sessionID)) {
        stored->replyType = 2;
        stored->noReplyTime = 0;
        stored->replyTime = now;
        stored->consultMask &= ~kMaskNew;
        // Only the row is changed; a watch entry of the session stays until its threshold passes
        // and checkSlowReplySessions finds noReplyTime at 0.
        written = m_storage->updateConsultInfos({*stored});
    }
    if (!m_observer)
        return;
    if (written)
        m_observer->refreshAllSessionLists(true);
    // Sent even when the session has no stored row or the write failed; only the list refresh
    // depends on the write.
    m_observer->updateCustomerActive(session, 2, now);
}

void SessionProcessor::updateReplyType(const SessionModel& session)
{
    auto stored = m_storage->querySession(session.sessionType, session.sessionID);
    if (!stored)
        return;
    // Type and time are taken as given, with no check that the reply is newer than the stored one.
    stored->replyType = session.replyType;
    stored->replyTime = session.replyTime;
    stored->noReplyTime = 0;
    m_storage->updateConsultInfos({*stored});
    // The stored record is passed, not the argument, because it carries the fields that decide
    // which lists it belongs to.
    if (m_observer)
        m_observer->markSessionChanged(*stored);
}

// --- Last messages -----------------------------------------------------------------------------------

void SessionProcessor::updateLastMessage(const SessionModel& R, bool keepWaiting)
{
    LOG_INFO("session::SessionProcessor::updateLastMessage" << " enter");
    if (R.sessionID.empty() || R.pin.empty()) {
        LOG_ERROR("invalid session, " << LogMask::text(R.sessionID) << ", " << LogMask::text(R.pin));
        return;
    }
    std::shared_ptr<SessionModel> stored = m_storage->querySession(R.sessionType, R.sessionID);
    // Kept because applyLastMessage changes the record in place, and the write needs both states.
    // Without a row there is nothing to write here: applyLastMessage has inserted it.
    const SessionModel before = stored ? *stored : SessionModel();
    applyLastMessage(R, keepWaiting, stored.get());
    if (stored)
        m_storage->updateLastMessageChanges(before, *stored);
    if (m_observer)
        m_observer->markSessionChanged(stored ? *stored : R);
    LOG_INFO("session::SessionProcessor::updateLastMessage" << " leave");
}

bool SessionProcessor::applyLastMessage(const SessionModel& R, bool keepWaiting, SessionModel* stored)
{
    if (!stored) {
        const bool inserted = m_storage->insertSession(R);
        // A group whose owner type is still 0 cannot be placed by it, so the delegate is asked;
        // for a group the pin serves as the id.
        if (R.sessionType == 2 && R.ownerType == 0)
            queryGroupOwnerType(R.pin);
        if (m_delegate)
            m_delegate->sessionChanged(R);
        return inserted;
    }
    SessionModel& S = *stored;
    // Saved before the next line overwrites it; the unopened mark below depends on whether the
    // time changed.
    const u64 oldTime = S.lastTimestamp;
    // These four are taken without comparing times, so the order of the updates decides which last
    // message remains.
    S.lastTimestamp = R.lastTimestamp;
    S.lastMsg = R.lastMsg;
    S.msgInfo = R.msgInfo;
    S.unreadCount = R.unreadCount;
    // Unread messages are claimed although the stored read mark already covers the last one, for
    // example lastReadMid 50, lastMid 48 and unreadCount 2: the delegate is told to close the
    // session and the mark stays. Otherwise the mark only moves forward.
    if (R.lastMid != 0 && S.lastReadMid >= R.lastMid && R.unreadCount > 0 && m_delegate)
        m_delegate->closeSession(S.sessionType, {S});
    else
        S.lastReadMid = std::max(S.lastReadMid, R.lastReadMid);
    // While a listener for list 3 is registered the order date of a consultation is held;
    // otherwise it follows the newest message and never goes back.
    if (S.sessionType == 4 && !(m_observer && m_observer->hasSessionListListener(3)))
        S.orderByDate = std::max(S.orderByDate, R.lastTimestamp);

    if (S.sessionType == 4) {
        // The reply must be newer than both the stored reply and the start of the wait, or it
        // would end a wait it does not answer.
        if (R.replyType > 1 && R.replyTime > S.replyTime && R.replyTime > S.noReplyTime) {
            S.replyType = R.replyType;
            S.noReplyTime = 0;
            S.replyTime = R.replyTime;
            S.consultMask &= ~kMaskNew;
        } else if (R.unreadCount == 0 && S.noReplyTime != 0 && !keepWaiting) {
            // Reading everything also ends the wait, unless the caller asks to keep it. Reply type
            // and time stay, as no reply was made.
            S.noReplyTime = 0;
        }
        // These two bits follow the update both ways, while the carried bit below is only ever
        // added here.
        for (u64 bit : {kMaskSpecialA, kMaskSpecialB}) {
            if (R.consultMask & bit)
                S.consultMask |= bit;
            else
                S.consultMask &= ~bit;
        }
        if (R.consultMask & kMaskCarried)
            S.consultMask |= kMaskCarried;
        if (R.replyType == 7) {
            if (R.consultMask & kMaskReplied) {
                S.consultMask |= kMaskReplied;
                S.consultMask &= ~kMaskUnopened;
            } else {
                // An update repeating the same last message does not set the unopened mark again.
                // The replied and unopened bits exclude each other.
                if (R.lastTimestamp != oldTime)
                    S.consultMask |= kMaskUnopened;
                S.consultMask &= ~kMaskReplied;
            }
        } else {
            S.consultMask &= ~(kMaskReplied | kMaskUnopened);
        }
    }
    // The delegate gets the merged record before the caller has written the row.
    if (S.sessionType == 4 && m_delegate)
        m_delegate->sessionChanged(S);
    // The update's owner type is not copied into the row; the difference only prompts a question,
    // and the delegate's answer is what gets stored.
    if (S.sessionType == 2 && S.ownerType != R.ownerType)
        queryGroupOwnerType(R.pin);
    return false;
}

void SessionProcessor::updateLastMessages(const LastMessages& updates)
{
    // One commit for the run.
    m_storage->runInTransaction([this, &updates] {
        // Its rows read by one statement per session type, not one per update; an update
        // of a session the run touched already goes on from the row the one before left.
        std::map<int, std::vector<std::string>> idsByType;
        for (const LastMessage& update : updates)
            if (!update.session.sessionID.empty() && !update.session.pin.empty())
                idsByType[update.session.sessionType].push_back(update.session.sessionID);
        std::map<int, std::unordered_map<std::string, SessionModel>> rows;
        for (const auto& ids : idsByType) {
            // If the bulk read fails, each update is done singly, with its own read and write,
            // inside the same transaction. Merging on without the rows would take stored sessions
            // for new ones.
            if (!m_storage->querySessionsWithIDs(ids.first, ids.second, rows[ids.first])) {
                LOG_ERROR("sessions of a run of " << updates.size() << " last message(s) not read");
                for (const LastMessage& update : updates)
                    updateLastMessage(update.session, update.keepWaiting);
                return true;
            }
        }
        // Each stored row the run changes, as it was before its first update: the rows are
        // written once, as the run leaves them, the rows of the same changed columns by one
        // statement.
        std::vector<SessionModel> before;
        // Pointers into the maps of rows. They survive the insertions made during the loop, as
        // std::unordered_map does not move its elements when it grows.
        std::vector<SessionModel*> changed;
        std::unordered_set<const SessionModel*> seen;
        // The sessions the run stored anew; with the changed ones, marked once all are written.
        std::vector<const SessionModel*> marked;
        before.reserve(updates.size());
        changed.reserve(updates.size());
        seen.reserve(updates.size());
        for (const LastMessage& update : updates) {
            const SessionModel& R = update.session;
            if (R.sessionID.empty() || R.pin.empty()) {
                LOG_ERROR("invalid session, " << LogMask::text(R.sessionID) << ", " << LogMask::text(R.pin));
                continue;
            }
            std::unordered_map<std::string, SessionModel>& known = rows[R.sessionType];
            auto row = known.find(R.sessionID);
            SessionModel* S = row == known.end() ? nullptr : &row->second;
            // Only the first update of a row takes the snapshot, before the merge, so before[i]
            // and changed[i] are the same session.
            if (S && seen.insert(S).second) {
                before.push_back(*S);
                changed.push_back(S);
            }
            // Points into the caller's updates, which outlive this run.
            if (!S)
                marked.push_back(&R);
            // A session stored just now becomes a known row, so its next update in the run merges
            // instead of inserting again. After a failed insert it stays unknown and the next
            // update tries anew.
            if (applyLastMessage(R, update.keepWaiting, S))
                known.emplace(R.sessionID, R);
        }
        std::vector<SessionModel> after;
        after.reserve(changed.size());
        // Moves the rows out only after the last merge; from here on the mapped rows must not be
        // read.
        for (SessionModel* S : changed)
            after.push_back(std::move(*S));
        // A failure is only logged: the transaction still returns true, unlike the one for
        // consultation messages.
        if (!m_storage->updateLastMessageChanges(before, std::move(after)))
            LOG_ERROR("rows of a run of " << updates.size() << " last message(s) not all written");
        if (m_observer) {
            // A row's lists are its type's and consult flag's, which the run does not change.
            for (const SessionModel& row : before)
                marked.push_back(&row);
            m_observer->markSessionsChanged(marked);
        }
        return true;
    });
}

void SessionProcessor::queryGroupOwnerType(const std::string& groupId)
{
    if (!m_delegate)
        return;
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_delegate->queryLocalGroup(groupId, [weak](const std::string& gid, int ownerType) {
        auto self = weak.lock();
        // An owner type of 0 or less is no answer, and the row keeps what it has.
        if (!self || ownerType <= 0)
            return;
        // The answer may come on any thread.
        self->runOnQueue([self = self.get(), gid, ownerType] {
            // Read on the queue at the time of the answer, because the row may have changed since
            // the question was asked. An unchanged owner type causes neither a write nor a
            // refresh.
            auto stored = self->m_storage->querySession(2, gid);
            if (!stored || stored->ownerType == ownerType)
                return;
            stored->ownerType = ownerType;
            self->m_storage->updateOwnerType(*stored);
            // The owner type helps decide a group's list, so the lists are marked once the new
            // value has been handed to the storage.
            if (self->m_observer)
                self->m_observer->markSessionChanged(*stored);
        });
    });
}

} // namespace session
