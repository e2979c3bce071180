// Keeping Session.db in step with the server: the session log, the session list, the
// statuses and the pushes.
#include "SessionProcessor.h"

#include "SessionNetwork.h"
#include "SessionObserver.h"
#include "SessionStorage.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"

#include <algorithm>
#include <map>

namespace session {

namespace {

const char kListVersionKey[] = "SyncSessionListVersion";
const char kStatusVersionKey[] = "SessionStatusVersion";

std::string keyOf(const SessionModel& session)
{
    return std::to_string(session.sessionType) + "|" + session.sessionID;
}

// Rows collected from one answer; a session met again merges into its first row.
struct Collected
{
    std::vector<SessionModel> rows;
    std::map<std::string, size_t> index;

    SessionModel* find(const SessionModel& session)
    {
        auto it = index.find(keyOf(session));
        return it == index.end() ? nullptr : &rows[it->second];
    }
    void add(const SessionModel& session)
    {
        index.emplace(keyOf(session), rows.size());
        rows.push_back(session);
    }
    void remove(const SessionModel& session)
    {
        auto it = index.find(keyOf(session));
        if (it == index.end())
            return;
        rows.erase(rows.begin() + std::ptrdiff_t(it->second));
        index.clear();
        for (size_t i = 0; i < rows.size(); ++i)
            index.emplace(keyOf(rows[i]), i);
    }
};

} // namespace

void SessionProcessor::authSucceed()
{
    syncSessionList();
    syncSessionStatus();
}

// --- Session list ------------------------------------------------------------------------------

void SessionProcessor::syncSessionList()
{
    LOG_INFO("session::SessionProcessor::syncSessionList" << " enter");
    queryChatSessionLog(0);
    requestSessionList(u64(m_storage->int64ValueWithKey(kListVersionKey, 0)));
}

void SessionProcessor::requestSessionList(u64 version)
{
    if (!m_network)
        return;
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_network->syncSessionList(version, [weak](int code, bool more, std::vector<SessionModel> sessions) {
        if (auto self = weak.lock())
            self->processSessionList(code, more, std::move(sessions));
    });
}

bool SessionProcessor::processSessionList(int code, bool more, std::vector<SessionModel> sessions)
{
    if (code != 1)
        return false;
    // Kept in order while another process holds the file, the stored rows read afresh at
    // every try; the lists hear of it, and the next page is asked, once it is done.
    auto next = std::make_shared<u64>(0);
    auto pulls = std::make_shared<std::vector<SessionModel>>();
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    return m_storage->writeInOrder(
        [weak, more, sessions = std::move(sessions), next, pulls](Database&) {
            auto self = weak.lock();
            return self && self->storeSessionList(sessions, more, *next, *pulls);
        },
        [weak, next, pulls](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_observer)
                self->m_observer->refreshAllSessionLists(true);
            // The list carries no message: the rows' last lines come from the chat side.
            if (stored) {
                for (int kind : {1, 2}) {
                    std::vector<SessionModel> ofKind;
                    for (const SessionModel& row : *pulls)
                        if (row.sessionType == kind)
                            ofKind.push_back(row);
                    // Asked each time: the module may have quit inside the last report.
                    if (!ofKind.empty() && self->m_delegate)
                        self->m_delegate->pullLastMessages(kind, ofKind);
                }
            }
            if (stored && *next != 0)
                self->requestSessionList(*next);
        });
}

bool SessionProcessor::storeSessionList(std::vector<SessionModel> sessions, bool more, u64& next,
                                        std::vector<SessionModel>& pulls)
{
    next = 0;
    pulls.clear();
    const u64 oldVersion = u64(m_storage->int64ValueWithKey(kListVersionKey, 0));
    u64 version = oldVersion;
    std::vector<SessionModel> removals;
    std::vector<SessionModel> updates;
    Collected inserts;
    for (SessionModel& r : sessions) {
        version = std::max(version, r.sessionVer);
        if (r.sessionID.empty() || r.pin.empty())
            continue;
        if (SessionModel* pending = inserts.find(r)) {
            // A new session met twice in one answer is stored once, as its later entry.
            if (r.isRemoved == 1) {
                if (r.lastDelMid >= pending->lastMid)
                    inserts.remove(r);
                continue;
            }
            const u64 order = std::max(pending->orderByDate, r.lastTimestamp);
            const int shield = pending->isShield;
            const u64 top = pending->topTimestamp;
            *pending = r;
            pending->orderByDate = order;
            pending->isShield = shield;
            pending->topTimestamp = top;
            continue;
        }
        auto S = m_storage->querySession(r.sessionType, r.sessionID);
        if (r.isRemoved == 1) {
            if (S && r.lastDelMid >= S->lastMid)
                removals.push_back(r);
            continue;
        }
        const u64 incomingTime = r.lastTimestamp;
        if (S) {
            r.lastTimestamp = S->lastTimestamp;
            r.orderByDate = S->orderByDate;
        } else {
            r.orderByDate = r.lastTimestamp;
        }
        if (auto status = m_storage->querySessionStatus(r.sessionType, r.sessionID)) {
            r.isShield = status->isShield;
            r.topTimestamp = status->topTimestamp;
        }
        if (S && S->lastTimestamp < incomingTime && S->lastMsg.empty())
            r.orderByDate = std::max(S->orderByDate, incomingTime);
        if (S && r.lastMid != 0 && (S->lastMid < r.lastMid || S->lastMsg.empty())) {
            pulls.push_back(r);
            pulls.back().venderID = S->venderID;
        }
        if (S)
            updates.push_back(std::move(r));
        else
            inserts.add(r);
    }
    for (const SessionModel& row : inserts.rows)
        if (row.lastMid != 0)
            pulls.push_back(row);
    // The version moves with the rows it covers, in one transaction.
    const bool nothingToStore = removals.empty() && updates.empty() && inserts.rows.empty();
    if (!nothingToStore && !m_storage->saveSessionList(removals, updates, inserts.rows))
        return false;
    if (version != oldVersion && !m_storage->updateValueWithKey(kListVersionKey, i64(version)))
        return false;
    if (more) {
        if (version > oldVersion)
            next = version;
        else
            LOG_WARN("session list page without a newer version, " << version);
    }
    return true;
}

// --- Statuses ---------------------------------------------------------------------------------------

void SessionProcessor::syncSessionStatus()
{
    LOG_INFO("session::SessionProcessor::syncSessionStatus" << " enter");
    if (!m_network)
        return;
    const u64 version = u64(m_storage->int64ValueWithKey(kStatusVersionKey, 0));
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_network->syncSessionStatus(version, [weak](int code, std::vector<SessionStatus> statuses, u64 received) {
        if (auto self = weak.lock())
            self->processSessionStatus(code, received, std::move(statuses));
    });
}

void SessionProcessor::processSessionStatus(int code, u64 version, std::vector<SessionStatus> statuses)
{
    if (code != 1)
        return;
    // The table is replaced whole with its version and the session rows follow it, or none
    // of it is kept: the next sync then applies them again. Kept in order while another
    // process holds the file.
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_storage->writeInOrder([weak, version, statuses = std::move(statuses)](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        SessionStorage& storage = *self->m_storage;
        if (i64(version) == storage.int64ValueWithKey(kStatusVersionKey, 0))
            return true;
        return storage.deleteAllSessionStatuses() && (statuses.empty() || storage.insertSessionStatuses(statuses)) &&
               storage.updateValueWithKey(kStatusVersionKey, i64(version)) && self->applySessionStatus(statuses);
    });
}

bool SessionProcessor::applySessionStatus(const std::vector<SessionStatus>& statuses)
{
    std::vector<SessionModel> changed;
    for (const SessionStatus& status : statuses) {
        if (status.sessionID.empty())
            continue;
        auto S = m_storage->querySession(status.sessionType, status.sessionID);
        if (!S || (S->isShield == status.isShield && S->topTimestamp == status.topTimestamp))
            continue;
        S->isShield = status.isShield;
        S->topTimestamp = status.topTimestamp;
        changed.push_back(*S);
    }
    return changed.empty() || m_storage->updateTopAndShield(changed);
}

void SessionProcessor::setSessionStatus(int kind, const SessionStatus& status, std::function<void(int)> callback)
{
    if (!m_network)
        return;
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_network->setSessionStatus(kind, status, [weak, kind, status, callback = std::move(callback)](int code) {
        auto self = weak.lock();
        if (!self)
            return;
        if (code == 1)
            self->receivedSessionStatus(kind, status);
        if (callback)
            MainQueue::asyncDispatch([callback, code] { callback(code); });
    });
}

bool SessionProcessor::receivedSessionStatus(int kind, const SessionStatus& status)
{
    if (status.sessionID.empty())
        return false;
    // Kept in order while another process holds the file; told once stored.
    auto row = std::make_shared<SessionStatus>(status);
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    return m_storage->writeInOrder(
        [weak, kind, status, row](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            *row = status;
            bool ok = false;
            if (auto stored = self->m_storage->querySessionStatus(status.sessionType, status.sessionID)) {
                *row = *stored;
                if (kind == 1)
                    row->topTimestamp = status.topTimestamp;
                else if (kind == 2)
                    row->isShield = status.isShield;
                else if (kind == 4)
                    row->isShowMemberName = status.isShowMemberName;
                ok = self->m_storage->updateSessionStatus(*row);
            } else {
                ok = self->m_storage->insertSessionStatus(*row);
            }
            if (ok)
                self->applySessionStatus({*row});
            return ok;
        },
        [weak, row](bool stored) {
            auto self = weak.lock();
            if (!self || !stored)
                return;
            if (row->sessionType == 2 && self->m_observer)
                self->m_observer->refreshSessionListByKind(4, false);
            if (self->m_delegate) {
                if (auto S = self->m_storage->querySession(row->sessionType, row->sessionID))
                    self->m_delegate->sessionChanged(*S);
            }
        });
}

// --- Session log --------------------------------------------------------------------------------------

void SessionProcessor::queryChatSessionLog(u64 startTime)
{
    if (!m_network)
        return;
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_network->queryChatSessionLog(startTime, [weak, startTime](int code, int end, bool paged,
                                                                std::vector<SessionModel> sessions) {
        if (auto self = weak.lock())
            self->processChatSessionLog(startTime, code, end, paged, std::move(sessions));
    });
}

bool SessionProcessor::processChatSessionLog(u64 startTime, int code, int end, bool paged,
                                             std::vector<SessionModel> sessions)
{
    if (code != 1)
        return false;
    u64 oldest = 0;
    std::vector<SessionModel> valid;
    for (SessionModel& r : sessions) {
        if (oldest == 0 || r.incomingTime < oldest)
            oldest = r.incomingTime;
        if (r.sessionID.empty() || r.pin.empty() || r.sessionType != 4) {
            LOG_WARN("invalid session, " << r.sessionType << ", " << LogMask::text(r.sessionID) << ", "
                                         << LogMask::text(r.pin));
            continue;
        }
        r.orderByDate = r.lastTimestamp;
        valid.push_back(std::move(r));
    }
    const bool nextPage = paged && end != 1 && oldest != 0 && (startTime == 0 || oldest < startTime);
    // Kept in order while another process holds the file, the stored rows read afresh at
    // every try; the lists hear of it, and the next page is asked, once it is done.
    auto outcome = std::make_shared<SessionLogOutcome>();
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    return m_storage->writeInOrder(
        [weak, paged, valid = std::move(valid), outcome](Database&) {
            auto self = weak.lock();
            return self && self->storeSessionLog(valid, paged, *outcome);
        },
        [weak, outcome, nextPage, oldest](bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (stored && outcome->saved && self->m_observer)
                self->m_observer->refreshAllSessionLists(true);
            if (nextPage)
                self->queryChatSessionLog(oldest);
            if (!outcome->reads.empty() && self->m_delegate)
                self->m_delegate->closeSession(4, outcome->reads);
        });
}

bool SessionProcessor::storeSessionLog(const std::vector<SessionModel>& sessions, bool paged,
                                       SessionLogOutcome& outcome)
{
    outcome = SessionLogOutcome();
    Collected updates;
    Collected inserts;
    Collected reads;
    for (const SessionModel& r : sessions) {
        // A session met again in this page merges into the row collected for it.
        SessionModel* S = updates.find(r);
        if (!S)
            S = inserts.find(r);
        std::shared_ptr<SessionModel> stored;
        if (!S) {
            stored = m_storage->querySession(r.sessionType, r.sessionID);
            if (!stored) {
                inserts.add(r);
                continue;
            }
            S = stored.get();
        }
        S->orderByDate = std::max(S->orderByDate, r.orderByDate);
        if (paged) {
            if (r.lastReadMid > S->lastReadMid) {
                S->lastReadMid = r.lastReadMid;
                if (S->unreadCount > 0) {
                    if (SessionModel* read = reads.find(*S))
                        *read = *S;
                    else
                        reads.add(*S);
                }
            }
            if (r.replyTime > S->replyTime) {
                S->replyTime = r.replyTime;
                if (S->replyTime > S->noReplyTime) {
                    S->replyType = 2;
                    S->noReplyTime = 0;
                }
            }
        }
        if (stored)
            updates.add(*stored);
    }
    outcome.reads = std::move(reads.rows);
    if (updates.rows.empty() && inserts.rows.empty())
        return true;
    outcome.saved = m_storage->saveSessionLog(updates.rows, inserts.rows);
    return outcome.saved;
}

// --- Pushes ----------------------------------------------------------------------------------------------

void SessionProcessor::receiveSessionTag(const SessionModel& session)
{
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    auto changed = std::make_shared<std::shared_ptr<SessionModel>>();
    m_storage->writeInOrder(
        [weak, session, changed](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            changed->reset();
            auto S = self->m_storage->querySession(session.sessionType, session.sessionID);
            if (!S) {
                LOG_WARN("not found session " << LogMask::text(session.sessionID));
                return true;
            }
            if (session.tagInfo == S->tagInfo)
                return true;
            S->tagInfo = session.tagInfo;
            *changed = S;
            return self->m_storage->updateTagInfo(*S);
        },
        [weak, changed](bool) {
            auto self = weak.lock();
            if (self && *changed && self->m_observer)
                self->m_observer->updateSessionTags(**changed);
        });
}

void SessionProcessor::receiveSessionOpen(const SessionModel& session)
{
    if (!m_observer)
        return;
    m_observer->updateCustomerActive(session, 1, session.incomingTime);
    m_observer->clearSessionTag(session);
}

void SessionProcessor::receiveSessionClose(const SessionModel& session)
{
    SessionModel closed;
    closed.sessionType = session.sessionType;
    closed.sessionID = session.sessionID;
    closed.consultingStatus = 2;
    m_closedAt[closed.sessionID] = currentTime();
    // Kept in order while another process holds the file; the lists hear of the
    // close once it is stored (or once it failed otherwise, as the push says).
    std::weak_ptr<SessionProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, closed](Database&) {
            auto self = weak.lock();
            return self && self->m_storage->updateConsultingStatus(closed);
        },
        [weak, session](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_observer) {
                self->m_observer->updateCustomerActive(session, 2, session.incomingTime);
                self->m_observer->clearSessionTag(session);
                // The stored row says which lists show the session; the push does not.
                auto stored = self->m_storage->querySession(session.sessionType, session.sessionID);
                self->m_observer->markSessionChanged(stored ? *stored : session);
            }
            if (self->m_delegate)
                self->m_delegate->sessionClosed(session);
        });
}

} // namespace session
