/*
 * Keeps the session lists and unread totals in step with storage and hands them to registered
 * listeners and the delegate. A change is marked by list kind; a kind with a listener is re-read
 * at once or on a shared delayed tick, while a kind without one only has its unread total
 * recomputed. Reading a list also ages its negative-review tags, which may send a query whose
 * answer is stored and marks the lists again. The time window is set by didChangeUser and checked
 * against the clock on later reads. The members have no lock, so calls must be serialised with the
 * timer ticks and network answers.
 */
#include "SessionObserver.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "SessionNetwork.h"
#include "SessionStorage.h"
#include "SessionTime.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ISessionDelegate.h"

#include <algorithm>

namespace session {

namespace {

const char kSortKey[] = "CONSULTING_SORT_SETTING";
const char kLayoutKey[] = "CONSULTING_LAYOUT_MODE";
const char kAutoReplyKey[] = "SHOW_AUTO_REPLY_LIST";

// Changes marked within this delay share one refresh, so a burst of messages does not re-read a
// list for each of them.
const u64 kRefreshDelayMs = 500;
const u64 kCustomerActiveDelayMs = 1000;
const u64 kLateTickMs = 1000;
const u64 kSlowWorkMs = 200;
const u64 kLoginMarginMs = 60000;
// A smaller step of the clock is a calibration's, which the login margin absorbs.
const u64 kClockStepMs = 60000;
// A tag on a session last active under 600000 ms ago is left alone, from there up to and including
// 3600000 ms it is queried again, and beyond that it is dropped without asking.
const u64 kTagQueryAgeMs = 600000;
const u64 kTagDropAgeMs = 3600000;
const size_t kTagBatch = 50;
// Joined to consultMask with OR, so the other bits of the mask survive.
const u64 kAfterSaleMark = 0x200;

// How long the customer has waited for an answer at the time.
u64 waitingTime(const SessionModel& session, u64 now)
{
    // The wait counts only while the last reply is older than the unanswered message. With
    // noReplyTime 5000, replyTime 3000 and now 9000 the wait is 4000; with replyTime 6000 it is 0.
    if (session.replyType == 1 && session.noReplyTime != 0 && session.replyTime < session.noReplyTime)
        return minusFloor(now, session.noReplyTime);
    return 0;
}

void postResult(const std::function<void(int)>& callback, bool stored)
{
    // The result is delivered on the main queue, after the setter has gone on, so a callback must
    // not count on running inside the call.
    if (callback)
        MainQueue::asyncDispatch([callback, stored] { callback(stored ? 1 : -1); });
}

} // namespace

SessionObserver::SessionObserver(std::shared_ptr<SerialQueue> queue, std::shared_ptr<SessionNetwork> network,
                                 std::shared_ptr<SessionStorage> storage, DelegateLink delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
{
}

// --- User and settings ------------------------------------------------------------------

void SessionObserver::loadSettings()
{
    // 0 is the fallback for an absent key, and only positive values are taken over, so an absent,
    // zero or negative setting leaves the member as it was.
    const i64 sort = m_storage->int64ValueWithKey(kSortKey, 0);
    const i64 layout = m_storage->int64ValueWithKey(kLayoutKey, 0);
    const i64 autoReply = m_storage->int64ValueWithKey(kAutoReplyKey, 0);
    if (sort > 0)
        m_sortSetting = int(sort);
    if (layout > 0)
        m_layoutMode = int(layout);
    if (autoReply > 0)
        m_showAutoReplyList = int(autoReply);
}

void SessionObserver::reportSettings()
{
    if (m_delegate)
        m_delegate->sessionSettingChanged(m_sortSetting, m_layoutMode, m_showAutoReplyList);
}

void SessionObserver::didChangeUser(const std::string& user, u64 loginTime)
{
    // The marks live only in memory and are emptied on each call, including a later one that
    // merely brings the login time.
    m_afterSaleMarks.clear();
    windowStart();
    // Runs while no window start exists, which allows a call before the login time is known. With
    // a base of 10000000 and no restore span the start is 9940000; a restore span of 3600000 moves
    // it back to 6340000.
    if (m_incomingStartTime == 0) {
        const u64 base = m_loginTime != 0 ? m_loginTime : TimeCorrector::currentTimestamp();
        m_incomingStartTime = minusFloor(base, kLoginMarginMs);
        const u64 restore = u64(std::max<i64>(0, m_storage->int64ValueWithKey(kRestoreKey, 0)));
        if (restore == 0)
            m_storage->clearConsultFlags(0);
        else if (m_incomingStartTime > restore)
            m_incomingStartTime -= restore;
        anchorWindow();
        LOG_WARN("session init " << LogMask::text(user) << " , " << base << ", " << restore << ", "
                                 << m_incomingStartTime);
        loadSettings();
        reportSettings();
    }
    // The first non-zero login time is taken once; later ones are ignored because m_loginTime is
    // then set. When both this and the start are new, both blocks run in the same call, and this
    // one has the last word on the start.
    if (loginTime != 0 && m_loginTime == 0) {
        const u64 restore = u64(std::max<i64>(0, m_storage->int64ValueWithKey(kRestoreKey, 0)));
        // A usable restore span replaces the provisional start outright, and the consult flags are
        // cleared with that same start so that storage and window agree.
        if (restore != 0 && restore < loginTime) {
            m_incomingStartTime = loginTime - restore;
            m_storage->clearConsultFlags(loginTime - restore);
        } else if (m_incomingStartTime > minusFloor(loginTime, kLoginMarginMs)) {
            // Without a restore span the start can only move earlier. A provisional 9940000 with a
            // login time of 9900000 becomes 9840000, while a later login time leaves it alone and
            // no listed session drops out.
            m_incomingStartTime = minusFloor(loginTime, kLoginMarginMs);
        }
        m_loginTime = loginTime;
        anchorWindow();
        LOG_WARN("session login time " << m_loginTime << " , " << restore << ", " << m_incomingStartTime);
        // The totals are recomputed here directly because the refresh below covers only kinds that
        // have a listener.
        updateUnreadCount(4);
        updateUnreadCount(1);
        updateUnreadCount(2);
        refreshAllSessionLists(true);
    }
}

// The lists show what came in since the login. A clock set back while logged in (a
// corrected machine clock, a test's day) takes that start back with it, or every message
// stamped on the new day would fall before it; a clock set forward keeps it, so that no
// session already listed drops out.
u64 SessionObserver::windowStart()
{
    // Without a start there is nothing to move, and without an anchor there is no earlier reading
    // to compare the clock with.
    if (m_incomingStartTime == 0 || m_windowCheckedTick == 0)
        return m_incomingStartTime;
    const u64 now = TimeCorrector::currentTimestamp();
    // The tick count gives the time that really passed. Anchored at 1000000 with 5000 ticks since,
    // the clock should read 1005000; if it reads 905000 it was set back by 100000, and the start
    // moves back by as much.
    const u64 expected = m_windowCheckedTime + (TimeCorrector::tickCount() - m_windowCheckedTick);
    if (now + kClockStepMs <= expected) {
        m_incomingStartTime = minusFloor(m_incomingStartTime, expected - now);
        LOG_WARN("clock set back " << expected - now << " ms, session window from " << m_incomingStartTime);
        // The new anchor is needed after the move, otherwise the next call would see the same step
        // and subtract it again.
        anchorWindow();
    } else if (now >= expected + kClockStepMs) {
        // A forward step only renews the anchor. With the old one kept, a later step back would be
        // measured from the wrong expectation.
        anchorWindow();
    }
    return m_incomingStartTime;
}

// A start just set is on the clock as it reads now.
void SessionObserver::anchorWindow()
{
    m_windowCheckedTime = TimeCorrector::currentTimestamp();
    m_windowCheckedTick = TimeCorrector::tickCount();
}

u64 SessionObserver::lastIncomingTime()
{
    // The call comes first for its effect: it may move m_incomingStartTime, which is then
    // returned. The rest is a fallback for calls made before a start exists.
    if (windowStart() != 0)
        return m_incomingStartTime;
    const u64 now = TimeCorrector::currentTimestamp();
    const u64 restore = u64(std::max<i64>(0, m_storage->int64ValueWithKey(kRestoreKey, 0)));
    const u64 value = restore != 0 && restore < now ? now - restore : now;
    LOG_ERROR("invalid incoming time " << value);
    return value;
}

void SessionObserver::settingSort(int sort)
{
    m_storage->updateValueWithKey(kSortKey, sort);
    // The member must be set before markForNow, which may re-read list 1 at once and picks its
    // order from it.
    m_sortSetting = sort;
    reportSettings();
    markForNow(1);
}

void SessionObserver::settingLayoutMode(int mode, std::function<void(int)> callback)
{
    // The new mode takes effect even when storing fails; the failure shows only as -1 in the
    // callback.
    const bool stored = m_storage->updateValueWithKey(kLayoutKey, mode);
    m_layoutMode = mode;
    reportSettings();
    postResult(callback, stored);
    markForNow(1);
    markForNow(2);
}

void SessionObserver::settingShowAutoReplyList(int value, std::function<void(int)> callback)
{
    const bool stored = m_storage->updateValueWithKey(kAutoReplyKey, value);
    m_showAutoReplyList = value;
    reportSettings();
    postResult(callback, stored);
    markForNow(1);
}

// --- Listeners ------------------------------------------------------------------------------

void SessionObserver::addSessionListListener(int kind, ListListener listener)
{
    // The order is updated before the listener is served, so the first read of list 3 already sees
    // it.
    if (kind == 3)
        updateOrderTimestamp();
    auto found = m_listListeners.find(kind);
    if (found != m_listListeners.end()) {
        // An empty listener means removal, so the map never gains an entry without one through
        // this method.
        if (!listener) {
            m_listListeners.erase(found);
        } else {
            found->second.listener = listener;
            found->second.needRefresh = true;
        }
    } else if (listener) {
        UIListenerInfo entry;
        entry.needRefresh = true;
        entry.listener = listener;
        m_listListeners.emplace(kind, std::move(entry));
    }
    if (listener) {
        // A copy: the stored entry stays marked for the next tick.
        UIListenerInfo once;
        once.needRefresh = true;
        once.listener = std::move(listener);
        refreshSessionList(kind, once);
    }
}

void SessionObserver::removeSessionListListener(int kind)
{
    if (m_listListeners.erase(kind) != 0 && kind == 3)
        updateOrderTimestamp();
}

bool SessionObserver::hasSessionListListener(int kind) const
{
    return m_listListeners.count(kind) != 0;
}

void SessionObserver::historyCountCallback(std::function<void(unsigned int)> callback)
{
    m_historyCountListener = std::move(callback);
    if (m_historyCountListener)
        notifyHistoryCount();
}

void SessionObserver::notifyHistoryCount()
{
    if (!m_historyCountListener)
        return;
    // A negative count is raised to 0 first; converted to unsigned, -1 would be shown as
    // 4294967295.
    const unsigned int count = unsigned(std::max(0, m_storage->countSessionsByOwner(4, 0)));
    auto callback = m_historyCountListener;
    MainQueue::asyncDispatch([callback, count] { callback(count); });
}

void SessionObserver::notifyUnreadCount()
{
    LOG_INFO("session::SessionObserver::notifyUnreadCount" << " enter");
    if (m_delegate)
        m_delegate->unreadCountChanged(int(m_unreadTotal1), int(m_unreadTotal2), int(m_unreadTotal4));
    LOG_INFO("session::SessionObserver::notifyUnreadCount" << " leave");
}

// --- Reading and refreshing ------------------------------------------------------------------

bool SessionObserver::querySessionList(int kind, std::vector<SessionModel>& out)
{
    switch (kind) {
    case 1: {
        // Settings 1 to 3 turn ordering by incoming time off, and 2 and 5 ask for ascending order.
        // Setting 5 thus reads by incoming time ascending, 2 by the other order ascending, and 0
        // by incoming time descending.
        const bool byIncoming = m_sortSetting < 1 || m_sortSetting > 3;
        const bool descending = m_sortSetting != 2 && m_sortSetting != 5;
        if (!m_storage->queryConsultSessions(1, windowStart(), out, byIncoming, descending))
            return false;
        if (m_sortSetting == 3) {
            // The time is read once for the whole sort; a clock moving between comparisons could
            // give the comparator contradictory answers. Waiting customers come first, the longest
            // wait on top, and the others follow by latest reply.
            const u64 now = TimeCorrector::currentTimestamp();
            std::sort(out.begin(), out.end(), [now](const SessionModel& a, const SessionModel& b) {
                const u64 waitA = waitingTime(a, now);
                const u64 waitB = waitingTime(b, now);
                if (waitA != 0 || waitB != 0)
                    return waitA > waitB;
                return a.replyTime > b.replyTime;
            });
        }
        return true;
    }
    case 2:
        return m_storage->queryConsultSessions(2, windowStart(), out, true, true);
    case 3:
        // The first argument is a session type, not a list kind: list 3 holds type 4 and list 4
        // holds type 2, as in listKindsOf.
        return m_storage->querySessionsByOwner(4, 0, out);
    case 4:
        return m_storage->querySessionsByOwner(2, kCustomerGroupOwner, out);
    case kChatList:
        return m_storage->queryChatSessions(out);
    default:
        return false;
    }
}

i64& SessionObserver::storedUnreadTotal(int kind)
{
    // Every kind other than 1 and 2 lands on the third total, so callers must first let
    // unreadTotalOf reject the kinds that have none.
    return kind == 1 ? m_unreadTotal1 : kind == 2 ? m_unreadTotal2 : m_unreadTotal4;
}

bool SessionObserver::unreadTotalOf(int kind, const std::vector<SessionModel>& list, i64& total) const
{
    if (kind != 1 && kind != 2 && kind != 4)
        return false;
    total = 0;
    // Shielded sessions stay out of the total: unread counts of 3, 5 and 2 with the second
    // shielded give 5.
    for (const SessionModel& session : list) {
        if (session.isShield != 1)
            total += session.unreadCount;
    }
    return true;
}

void SessionObserver::updateUnreadCount(int kind)
{
    std::vector<SessionModel> list;
    if (kind == 1 || kind == 2)
        m_storage->queryConsultSessions(kind, windowStart(), list, true, true);
    else if (kind == 4)
        m_storage->querySessionsByOwner(2, 2, list);
    i64 total = 0;
    if (!unreadTotalOf(kind, list, total) || total == storedUnreadTotal(kind))
        return;
    // Stored before the notification, which reads the members and not this local value.
    storedUnreadTotal(kind) = total;
    notifyUnreadCount();
}

void SessionObserver::refreshSessionList(int kind, UIListenerInfo& entry)
{
    LOG_DEBUG("refreshSessionList " << kind);
    const u64 start = TimeCorrector::tickCount();
    std::vector<SessionModel> list;
    bool read = false;
    bool totalChanged = false;
    if (kind >= 1 && kind <= kChatList) {
        read = querySessionList(kind, list);
        i64 total = 0;
        if (unreadTotalOf(kind, list, total) && total != storedUnreadTotal(kind)) {
            storedUnreadTotal(kind) = total;
            totalChanged = true;
        }
    }
    const u64 afterRead = TimeCorrector::tickCount();
    // Both steps change the list in place and so must precede the listener: expired tags vanish
    // from what it receives, and the after-sale bit is added to this copy only.
    checkSessionTags(kind, list);
    overlayAfterSaleMark(kind, list);
    const size_t size = list.size();
    if (read && entry.listener) {
        // Cleared before the call, so a mark set by the listener itself survives. When the read
        // failed, the flag stays set and a later tick tries again.
        entry.needRefresh = false;
        // A copy: the listener may replace itself while it runs.
        auto listener = entry.listener;
        // The listener may remove or replace its registration, so entry must not be used after
        // this call.
        listener(std::move(list), m_layoutMode, m_showAutoReplyList);
    }
    notifyHistoryCount();
    if (totalChanged)
        notifyUnreadCount();
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowWorkMs)
        LOG_WARN("refresh session list " << kind << "," << size << "," << start << ", " << afterRead << ", "
                                         << end);
    LOG_DEBUG("refreshSessionList leave");
}

void SessionObserver::markForTimer(int kind)
{
    auto found = m_listListeners.find(kind);
    if (found == m_listListeners.end()) {
        updateUnreadCount(kind);
        return;
    }
    found->second.needRefresh = true;
    startRefreshTimer();
}

void SessionObserver::markForNow(int kind)
{
    auto found = m_listListeners.find(kind);
    if (found == m_listListeners.end()) {
        updateUnreadCount(kind);
        return;
    }
    found->second.needRefresh = true;
    if (found->second.listener)
        refreshSessionList(kind, found->second);
}

void SessionObserver::refreshSessionListByKind(int kind, bool deferred)
{
    if (deferred)
        markForTimer(kind);
    else
        markForNow(kind);
}

void SessionObserver::refreshAllSessionLists(bool deferred)
{
    // The kinds are collected first because a listener may change the map while it runs, which
    // could invalidate an iterator held across the call.
    std::vector<int> kinds;
    for (auto& entry : m_listListeners) {
        entry.second.needRefresh = true;
        kinds.push_back(entry.first);
    }
    for (int kind : kinds) {
        if (deferred) {
            startRefreshTimer();
            continue;
        }
        auto found = m_listListeners.find(kind);
        if (found != m_listListeners.end() && found->second.listener)
            refreshSessionList(kind, found->second);
    }
}

unsigned SessionObserver::listKindsOf(const SessionModel& session)
{
    // The result has one bit per list kind. A type 4 session with consultFlag 2 gives bits 3 and
    // 2, that is 8 + 4 = 12; an unknown type gives 0 and marks nothing.
    if (session.sessionType == 1)
        return 1u << kChatList;
    // A group's owner type is known late: it may move from one list to the other.
    if (session.sessionType == 2)
        return 1u << 4 | 1u << kChatList;
    if (session.sessionType != 4)
        return 0;
    unsigned kinds = 1u << 3;
    if (session.consultFlag == 1 || session.consultFlag == 2)
        kinds |= 1u << session.consultFlag;
    return kinds;
}

void SessionObserver::markListKinds(unsigned kinds)
{
    for (int kind = 1; kind <= kChatList; ++kind)
        if (kinds & 1u << kind)
            markForTimer(kind);
}

void SessionObserver::markSessionChanged(const SessionModel& session)
{
    markListKinds(listKindsOf(session));
}

void SessionObserver::markSessionsChanged(const std::vector<const SessionModel*>& sessions)
{
    // Merging the bits first means a batch of many sessions marks each list once, and an unread
    // total without a listener is recomputed once.
    unsigned kinds = 0;
    for (const SessionModel* session : sessions)
        kinds |= listKindsOf(*session);
    markListKinds(kinds);
}

void SessionObserver::startRefreshTimer()
{
    // A pending tick already covers the new mark. It is not postponed, so steady traffic cannot
    // hold a refresh back.
    if (m_refreshTimerId != 0)
        return;
    LOG_INFO("session::SessionObserver::startRefreshTimer" << " enter");
    const u64 start = TimeCorrector::currentTimestamp();
    std::weak_ptr<SessionObserver> weak = weak_from_this();
    m_refreshTimerId = m_queue ? m_queue->startTimer(kRefreshDelayMs, [weak, start](u64 timerId) {
        if (auto self = weak.lock())
            self->refreshTimerFun(timerId, start);
    })
                               : 0;
    // An id of 0 stands for no timer. The refresh then runs right here, so callers of the deferred
    // path must be ready for listeners being called before it returns.
    if (m_refreshTimerId == 0) {
        LOG_WARN("start timer failed");
        refreshTimerFun(0, start);
    }
}

void SessionObserver::refreshTimerFun(u64 timerId, u64 start)
{
    (void)timerId;
    LOG_INFO("session::SessionObserver::refreshTimerFun" << " enter");
    // The id is reset before the walk, so a mark made by a listener during it can start the next
    // timer.
    if (m_refreshTimerId != 0) {
        m_queue->stopTimer(m_refreshTimerId);
        m_refreshTimerId = 0;
    }
    const u64 now = TimeCorrector::currentTimestamp();
    if (minusFloor(now, start) > kLateTickMs)
        LOG_WARN("refresh timer delay " << start << ", " << now);
    const u64 walkStart = TimeCorrector::tickCount();
    std::vector<int> kinds;
    for (const auto& entry : m_listListeners) {
        if (entry.second.needRefresh && entry.second.listener)
            kinds.push_back(entry.first);
    }
    for (int kind : kinds) {
        // A listener may have gone meanwhile.
        auto found = m_listListeners.find(kind);
        if (found != m_listListeners.end() && found->second.needRefresh && found->second.listener)
            refreshSessionList(kind, found->second);
    }
    const u64 walkEnd = TimeCorrector::tickCount();
    if (walkEnd - walkStart > kSlowWorkMs)
        LOG_WARN("refresh session list " << walkStart << ", " << walkEnd);
    LOG_INFO("session::SessionObserver::refreshTimerFun" << " leave");
}

// --- After-sale marks --------------------------------------------------------------------------

void SessionObserver::setAfterSaleMark(const std::string& sid, const std::string& pin, bool add)
{
    if (sid.empty())
        return;
    if (add) {
        auto found = m_afterSaleMarks.find(sid);
        if (found != m_afterSaleMarks.end()) {
            if (found->second != pin)
                found->second = pin;
            return;
        }
        m_afterSaleMarks.emplace(sid, pin);
    } else if (m_afterSaleMarks.erase(sid) == 0) {
        return;
    }
    LOG_INFO("after sale out of warranty mark " << (add ? "add" : "remove") << ", sid " << LogMask::text(sid)
                                                << ", pin " << LogMask::text(pin));
    markForTimer(1);
}

void SessionObserver::overlayAfterSaleMark(int kind, std::vector<SessionModel>& list)
{
    if (kind != 1 || m_afterSaleMarks.empty())
        return;
    bool matched = false;
    for (SessionModel& session : list) {
        // The sid decides first, then any mark with the same pin. Empty pins are skipped, as they
        // would otherwise match every session without a pin.
        bool marked = m_afterSaleMarks.count(session.sid) != 0;
        for (auto it = m_afterSaleMarks.begin(); !marked && it != m_afterSaleMarks.end(); ++it)
            marked = !it->second.empty() && it->second == session.pin;
        if (marked) {
            session.consultMask |= kAfterSaleMark;
            matched = true;
        }
    }
    if (!matched)
        LOG_DEBUG("after sale out of warranty mark not matched, pending " << m_afterSaleMarks.size() << ", sessions "
                                                                         << list.size());
}

// --- Negative-review tags ------------------------------------------------------------------------

bool SessionObserver::isCurrent(const SessionModel& session) const
{
    // The empty check keeps a session without an id from counting as current while none is
    // selected.
    return !session.sessionID.empty() && session.sessionID == m_currentSessionID;
}

void SessionObserver::checkSessionTags(int kind, std::vector<SessionModel>& list)
{
    if (kind < 1 || kind > 3)
        return;
    const u64 now = TimeCorrector::currentTimestamp();
    std::vector<SessionModel> expired;
    std::vector<SessionModel> batch;
    for (SessionModel& session : list) {
        if (session.tagInfo.empty())
            continue;
        const u64 age = minusFloor(now, session.lastTimestamp);
        if (age > kTagDropAgeMs) {
            // Cleared before it is copied, so that the listener and storage both get the empty
            // tag.
            session.tagInfo.clear();
            expired.push_back(session);
        } else if (age >= kTagQueryAgeMs) {
            batch.push_back(session);
            // Full batches go out during the walk and the rest after it: 120 sessions due for a
            // query are sent as 50, 50 and 20.
            if (batch.size() == kTagBatch) {
                queryNegativeReview(batch);
                batch.clear();
            }
        }
    }
    if (!expired.empty())
        m_storage->updateTagInfos(expired);
    if (!batch.empty())
        queryNegativeReview(batch);
}

void SessionObserver::queryNegativeReview(const std::vector<SessionModel>& batch)
{
    if (!m_network)
        return;
    // The weak pointer lets this object go while a query is open; its answer is then ignored. No
    // pending state is kept, since an unauthenticated query gets no answer at all.
    std::weak_ptr<SessionObserver> weak = weak_from_this();
    m_network->batchQueryNegativeReview(batch, [weak](int code, std::vector<SessionModel> sessions) {
        auto self = weak.lock();
        if (self && code == 1)
            self->receivedNegativeReview(sessions);
    });
}

void SessionObserver::receivedNegativeReview(const std::vector<SessionModel>& sessions)
{
    std::vector<SessionModel> changed;
    for (const SessionModel& answered : sessions) {
        // The session is read afresh and only its tag replaced, because its other fields may have
        // changed since the query was sent.
        auto stored = m_storage->querySession(answered.sessionType, answered.sessionID);
        if (!stored || stored->tagInfo == answered.tagInfo)
            continue;
        stored->tagInfo = answered.tagInfo;
        changed.push_back(*stored);
        if (isCurrent(*stored) && m_delegate)
            m_delegate->currentSessionChanged(*stored);
    }
    // Unchanged answers must not refresh: a refresh checks the tags again and would send the same
    // query in an endless round.
    if (changed.empty())
        return;
    m_storage->updateTagInfos(changed);
    refreshAllSessionLists(true);
}

void SessionObserver::clearSessionTag(const SessionModel& session)
{
    auto stored = m_storage->querySession(session.sessionType, session.sessionID);
    if (!stored || stored->tagInfo.empty())
        return;
    stored->tagInfo.clear();
    m_storage->updateTagInfo(*stored);
    if (isCurrent(*stored) && m_delegate)
        m_delegate->currentSessionChanged(*stored);
    markSessionChanged(*stored);
}

void SessionObserver::updateSessionTags(const SessionModel& session)
{
    if (isCurrent(session) && m_delegate)
        m_delegate->currentSessionChanged(session);
    markSessionChanged(session);
}

void SessionObserver::switchCurrentSession(const SessionModel& session)
{
    // Set before the lookup, so the session counts as current even when storage does not have it
    // yet.
    m_currentSessionID = session.sessionID;
    auto stored = m_storage->querySession(session.sessionType, session.sessionID);
    if (!stored)
        return;
    if (!stored->tagInfo.empty() &&
        minusFloor(TimeCorrector::currentTimestamp(), stored->lastTimestamp) >= kTagQueryAgeMs)
        queryNegativeReview({*stored});
    if (m_delegate)
        m_delegate->currentSessionChanged(*stored);
}

// --- Customer activity ---------------------------------------------------------------------------

void SessionObserver::updateCustomerActive(SessionModel session, int status, u64 time)
{
    if (session.appID.empty() || session.pin.empty())
        LOG_WARN("customer app or pin invalid, " << LogMask::text(session.appID) << ", " << LogMask::text(session.pin));
    const u64 now = TimeCorrector::currentTimestamp();
    if (time > now) {
        LOG_WARN("customer send timestamp invalid, " << time);
        time = now;
    }
    session.consultingStatus = status;
    session.customerSendTime = time;
    // Maps each session to its index in the queue. The third distinct session gets index 2, and a
    // later update for it overwrites that slot, so the latest status wins and the order of first
    // arrival stays.
    const auto place = m_customerActivePlaces.emplace(session.sessionID, m_customerActiveSessions.size());
    if (!place.second) {
        SessionModel& queued = m_customerActiveSessions[place.first->second];
        queued.consultingStatus = status;
        queued.customerSendTime = time;
    } else {
        m_customerActiveSessions.push_back(std::move(session));
    }
    if (m_customerActiveTimerId != 0 || !m_queue)
        return;
    std::weak_ptr<SessionObserver> weak = weak_from_this();
    m_customerActiveTimerId = m_queue->startTimer(kCustomerActiveDelayMs, [weak](u64 timerId) {
        if (auto self = weak.lock())
            self->customerActiveTimerFun(timerId);
    });
}

void SessionObserver::customerActiveTimerFun(u64 timerId)
{
    (void)timerId;
    // The id is reset and the queue swapped out before the delegate runs, so an update made from
    // there starts a new batch with its own timer.
    m_customerActiveTimerId = 0;
    std::vector<SessionModel> sessions;
    sessions.swap(m_customerActiveSessions);
    // The places are indexes into the queue just emptied and must be cleared with it, or the next
    // update would write past its end.
    m_customerActivePlaces.clear();
    if (m_delegate)
        m_delegate->updateCustomerStatus(sessions);
}

void SessionObserver::updateOrderTimestamp()
{
    const u64 start = TimeCorrector::tickCount();
    m_storage->updateOrderByDate();
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowWorkMs)
        LOG_WARN("update order timestamp " << start << ", " << end);
}

} // namespace session
