// The agent's operations on the session lists.
#include "SessionProcessor.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "SessionObserver.h"
#include "SessionStorage.h"
#include "SessionTime.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_business/session/SessionModel.h"

#include <algorithm>

namespace session {

namespace {

const u64 kRepliedLongAgoMs = 1800000;

// The session to open after the given one leaves the list: the one after it, else
// the one before it; the first one when it is not listed; an empty record carrying
// the kind and owner type when nothing else is listed.
SessionModel neighbourOf(const SessionModel& session, const std::vector<SessionModel>& list)
{
    SessionModel neighbour;
    neighbour.sessionType = session.sessionType;
    neighbour.ownerType = session.ownerType;
    auto own = std::find_if(list.begin(), list.end(),
                            [&session](const SessionModel& s) { return s.sessionID == session.sessionID; });
    if (own == list.end())
        return list.empty() ? neighbour : list.front();
    for (auto it = own + 1; it != list.end(); ++it) {
        if (it->sessionID != session.sessionID)
            return *it;
    }
    for (auto it = own; it != list.begin();) {
        --it;
        if (it->sessionID != session.sessionID)
            return *it;
    }
    return neighbour;
}

} // namespace

void SessionProcessor::activateSession(const SessionModel& session)
{
    if (m_storage->querySession(session.sessionType, session.sessionID))
        return;
    SessionModel added = session;
    added.orderByDate = currentTime();
    m_storage->insertSession(added);
    if (m_observer)
        m_observer->markSessionChanged(added);
}

void SessionProcessor::clearAllConsulting(int kind, const std::string& currentSessionID)
{
    if (kind == 2)
        m_storage->clearOtherConsultFlags(currentSessionID);
    else if (kind == 1)
        m_storage->clearRepliedConsultFlags(minusFloor(currentTime(), kRepliedLongAgoMs), currentSessionID);
    if (m_observer)
        m_observer->refreshAllSessionLists(false);
}

void SessionProcessor::clickConsultSession(const SessionModel& session)
{
    if (session.sessionType == 4 && m_observer)
        m_observer->switchCurrentSession(session);
    auto stored = m_storage->querySession(session.sessionType, session.sessionID);
    if (!stored || !(stored->consultMask & kMaskUnopened))
        return;
    stored->consultMask &= ~kMaskUnopened;
    m_storage->updateConsultInfo(*stored);
    if (m_observer)
        m_observer->markSessionChanged(*stored);
}

void SessionProcessor::switchLatestIncomingSession(std::function<void(SessionModel)> callback)
{
    if (!callback)
        return;
    const u64 since = m_observer ? m_observer->lastIncomingTime() : 0;
    if (auto found = m_storage->latestIncomingSession(4, 1, since))
        callback(*found);
}

void SessionProcessor::switchLongestWaitSession(std::function<void(SessionModel)> callback)
{
    if (!callback)
        return;
    const u64 since = m_observer ? m_observer->lastIncomingTime() : 0;
    if (auto found = m_storage->longestWaitingSession(4, 1, since))
        callback(*found);
}

void SessionProcessor::moveToConsulting(const SessionModel& session)
{
    if (session.sessionID.empty()) {
        LOG_ERROR("move to consulting session id empty, vender " << LogMask::text(session.venderID) << ","
                                                                 << LogMask::text(session.appID) << ","
                                                                 << LogMask::text(session.pin));
        return;
    }
    bool stored = false;
    if (auto S = m_storage->querySession(session.sessionType, session.sessionID)) {
        if (isHandedOver(S->sessionID)) {
            LOG_INFO("a consultation handed over stays out of the current list");
            return;
        }
        m_handedOver.erase(S->sessionID);
        // Already shown in a consultation list.
        if (S->consultFlag != 0 && S->incomingTime >= (m_observer ? m_observer->lastIncomingTime() : 0))
            return;
        S->consultFlag = 1;
        S->consultingStatus = 0;
        S->incomingTime = currentTime();
        stored = m_storage->runInTransaction(
            [this, &S] { return m_storage->updateConsultFlag(*S) && m_storage->updateConsultingStatus(*S); });
    } else {
        stored = m_storage->insertSession(session);
    }
    if (stored && m_observer)
        m_observer->refreshAllSessionLists(false);
}

void SessionProcessor::moveConsultToHistory(int kind, const SessionModel& session,
                                            std::function<void(SessionModel)> callback)
{
    std::vector<SessionModel> list;
    if (m_observer)
        m_observer->querySessionList(kind, list);
    if (callback)
        callback(neighbourOf(session, list));
    SessionModel moved = session;
    // The consultation leaves the list; when it came in stays stored.
    if (auto stored = m_storage->querySession(session.sessionType, session.sessionID))
        moved.incomingTime = stored->incomingTime;
    m_storage->updateConsultFlag(moved);
    if (m_observer)
        m_observer->refreshAllSessionLists(false);
}

void SessionProcessor::handOverConsultation(const SessionModel& session)
{
    if (auto stored = m_storage->querySession(session.sessionType, session.sessionID))
        m_handedOver[session.sessionID] = stored->sid;
    moveConsultToHistory(1, session, nullptr);
}

bool SessionProcessor::isHandedOver(const std::string& sessionID) const
{
    const auto handed = m_handedOver.find(sessionID);
    if (handed == m_handedOver.end())
        return false;
    const auto stored = m_storage->querySession(4, sessionID);
    return stored && stored->consultFlag == 0 && stored->sid == handed->second;
}

void SessionProcessor::removeSession(const SessionModel& session, std::function<void(int, SessionModel)> callback)
{
    runOnQueue([this, session, callback = std::move(callback)] {
        std::vector<SessionModel> list;
        const int kind = session.sessionType == 4 ? 3 : session.sessionType == 2 ? 4 : 0;
        if (kind != 0 && m_observer)
            m_observer->querySessionList(kind, list);
        const bool deleted = m_storage->deleteSession(session.sessionType, session.sessionID);
        if (callback)
            callback(deleted ? 1 : 0, neighbourOf(session, list));
        if (deleted && m_observer)
            m_observer->refreshAllSessionLists(false);
    });
}

void SessionProcessor::querySessionModel(int sessionType, const std::string& sessionID,
                                         std::function<void(SessionModel)> callback)
{
    if (!callback)
        return;
    if (auto stored = m_storage->querySession(sessionType, sessionID)) {
        callback(*stored);
        return;
    }
    SessionModel empty;
    empty.sessionType = sessionType;
    empty.sessionID = sessionID;
    callback(empty);
}

void SessionProcessor::querySessionStatus(int sessionType, const std::string& sessionID,
                                          std::function<void(int)> callback)
{
    if (!callback)
        return;
    auto status = m_storage->querySessionStatus(sessionType, sessionID);
    callback(status ? status->isShield : 0);
}

} // namespace session
