#include "SessionModule.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Types.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "inner/SessionModulePrivate.h"
#include "inner/SessionNetwork.h"
#include "inner/SessionObserver.h"
#include "inner/SessionProcessor.h"
#include "inner/SessionSerializer.h"
#include "inner/SessionStorage.h"
#include "inner/SessionTime.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ConsultSession.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"

#include <algorithm>

namespace session {

namespace {

const u64 kSlowUserChangeMs = 500;
const unsigned int kCacheLimit = 30000;
const unsigned int kKeptLimit = 20000;
// A Session.db that another process holds is waited for this long per attempt while
// opening, then tried again after a pause that doubles up to its limit.
const int kOpenBusyMs = 200;
const u64 kFirstRetryMs = 1000;
const u64 kLongestRetryMs = 60000;

void postStoreResult(const std::function<void(int)>& callback, bool stored)
{
    if (callback)
        MainQueue::asyncDispatch([callback, stored] { callback(stored ? 1 : -1); });
}

} // namespace

// --- The private part ---------------------------------------------------------------------

SessionModulePrivate::SessionModulePrivate(std::shared_ptr<TCPClient> tcpClient, ISessionDelegate* target)
    : delegate(target)
    , queue(std::make_shared<SerialQueue>("session module"))
    , network(std::make_shared<SessionNetwork>(queue, std::move(tcpClient), delegate, this))
    , storage(std::make_shared<SessionStorage>())
    , observer(std::make_shared<SessionObserver>(queue, network, storage, delegate))
    , processor(std::make_shared<SessionProcessor>(queue, network, storage, observer, delegate))
{
    storage->setWriteQueue(queue);
}

SessionModulePrivate::~SessionModulePrivate()
{
    // The network holds this object as its listener: a push it is handing over finishes
    // first, and nothing queued runs once the members go.
    if (queue)
        queue->quitQueue();
    stopRetry();
    processor.reset();
    network.reset();
    storage.reset();
    queue.reset();
    observer.reset();
}

void SessionModulePrivate::receivedCustomerActive(const SessionModel& session)
{
    if (storeReady("chat_session_open"))
        processor->receiveSessionOpen(session);
}

void SessionModulePrivate::receivedSessionClose(const SessionModel& session)
{
    if (storeReady("chat_session_close"))
        processor->receiveSessionClose(session);
}

bool SessionModulePrivate::receivedSessionStatus(int kind, SessionStatus& status)
{
    return storeReady("set_session_status") && processor->receivedSessionStatus(kind, status);
}

void SessionModulePrivate::receiveSessionTag(SessionModel& session)
{
    if (storeReady("session tags"))
        processor->receiveSessionTag(session);
}

bool SessionModulePrivate::storeReady(const char* what) const
{
    if (storage->isOpen())
        return true;
    LOG_WARN("Session.db not open, " << what << " waits for the catch-up once it opens");
    return false;
}

void SessionModulePrivate::openStore(const std::string& dataPath, const std::string& pin, u64 loginTime,
                                     std::function<void(int)> errorCallback)
{
    stopRetry();
    m_retryDelayMs = kFirstRetryMs;
    const bool sameUser = m_target.dataPath == dataPath;
    if (!sameUser) {
        m_loggedIn = false;
        m_target.loginTime = 0;
    }
    m_target.dataPath = dataPath;
    m_target.pin = pin;
    if (loginTime != 0)
        m_target.loginTime = loginTime;
    m_target.errorCallback = std::move(errorCallback);
    const u64 start = TimeCorrector::tickCount();
    // Briefly: a file held elsewhere is waited for by the timer, not by the queue.
    storage->setBusyTimeout(kOpenBusyMs);
    const bool opened = storage->openDatabaseWithPath(dataPath, pin, m_target.errorCallback);
    storage->setBusyTimeout(Database::defaultBusyTimeout());
    if (opened) {
        storeOpened(start);
        return;
    }
    LOG_ERROR("open database failure.");
    retryOpen();
}

void SessionModulePrivate::retryOpen()
{
    if (m_target.dataPath.empty() || !queue)
        return;
    LOG_WARN("Session.db waits to be opened, next attempt in " << m_retryDelayMs << " ms, "
                                                               << LogMask::text(m_target.dataPath, 260));
    std::weak_ptr<SessionModulePrivate> weak = weak_from_this();
    m_retryTimer = queue->startTimer(m_retryDelayMs, [weak](u64 timerId) {
        auto self = weak.lock();
        if (!self || self->quitting.load() || timerId != self->m_retryTimer)
            return;
        self->m_retryTimer = 0;
        self->m_retryDelayMs = std::min(self->m_retryDelayMs * 2, kLongestRetryMs);
        const u64 start = TimeCorrector::tickCount();
        self->storage->setBusyTimeout(kOpenBusyMs);
        const bool opened = self->storage->openDatabaseWithPath(self->m_target.dataPath, self->m_target.pin,
                                                                self->m_target.errorCallback);
        self->storage->setBusyTimeout(Database::defaultBusyTimeout());
        if (opened) {
            LOG_WARN("Session.db opened after waiting, " << LogMask::text(self->m_target.dataPath, 260));
            self->storeOpened(start);
            if (self->m_loggedIn)
                self->processor->authSucceed(); // what came meanwhile, from the stored versions
        } else {
            self->retryOpen();
        }
    });
}

void SessionModulePrivate::storeOpened(u64 started)
{
    observer->didChangeUser(m_target.pin, m_target.loginTime);
    const u64 elapsed = minusFloor(TimeCorrector::tickCount(), started);
    if (elapsed > kSlowUserChangeMs)
        LOG_WARN("change current user delay " << elapsed);
}

void SessionModulePrivate::loggedIn()
{
    m_loggedIn = true;
    if (storeReady("the session sync"))
        processor->authSucceed();
}

void SessionModulePrivate::stopRetry()
{
    if (m_retryTimer != 0 && queue)
        queue->stopTimer(m_retryTimer);
    m_retryTimer = 0;
}

void SessionModulePrivate::setUser(const std::string& appId, const std::string& pin)
{
    std::lock_guard<std::mutex> lock(m_userMutex);
    m_appId = appId;
    m_pin = pin;
}

void SessionModulePrivate::user(std::string& appId, std::string& pin) const
{
    std::lock_guard<std::mutex> lock(m_userMutex);
    appId = m_appId;
    pin = m_pin;
}

// --- The module -------------------------------------------------------------------------------

SessionModule::SessionModule(std::shared_ptr<TCPClient> tcpClient, ISessionDelegate* delegate)
    : d(std::make_shared<SessionModulePrivate>(std::move(tcpClient), delegate))
{
}

SessionModule::~SessionModule() = default;

void SessionModule::runOnQueue(std::function<void(SessionModulePrivate&)> task)
{
    if (!d || !d->queue || !task || d->quitting.load())
        return;
    {
        std::lock_guard<std::mutex> lock(d->lastMessagesMutex);
        // A held run goes first: the calls of one thread keep their order.
        postLastMessages();
        d->lastMessagesRun.reset();
    }
    d->queue->dispatchWhileAlive(weak_from_this(), [this, task = std::move(task)] { task(*d); });
}

void SessionModule::authSucceed()
{
    runOnQueue([](SessionModulePrivate& p) { p.loggedIn(); });
}

void SessionModule::didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime,
                                  const std::string& dataPath, std::function<void(int)> errorCallback)
{
    if (!d)
        return;
    d->setUser(appId, pin);
    if (loginTime != 0)
        d->network->registerBroadcast();
    runOnQueue([dataPath, pin, loginTime, errorCallback = std::move(errorCallback)](SessionModulePrivate& p) {
        LOG_INFO("changeCurrentUser " << LogMask::text(dataPath, 260));
        p.openStore(dataPath, pin, loginTime, errorCallback);
    });
}

void SessionModule::quit()
{
    if (!d || !d->queue)
        return;
    d->quitting.store(true);
    // What is queued still runs and stores; once this returns no job of the module runs
    // again, and the one that called it here (the delegate's owner ending on the queue)
    // reports to nobody for the rest of it.
    SessionModulePrivate* p = d.get();
    d->queue->finish([p] {
        p->delegate.letGo();
        p->stopRetry();
        p->storage->closeDatabase();
    });
    d->delegate.letGo();
}

void SessionModule::activateSession(const SessionModel& session)
{
    runOnQueue([session](SessionModulePrivate& p) { p.processor->activateSession(session); });
}

void SessionModule::addSessionListListener(int kind, ListListener listener)
{
    runOnQueue([kind, listener = std::move(listener)](SessionModulePrivate& p) {
        p.observer->addSessionListListener(kind, listener);
    });
}

void SessionModule::removeSessionListListener(int kind)
{
    runOnQueue([kind](SessionModulePrivate& p) { p.observer->removeSessionListListener(kind); });
}

void SessionModule::historyCountCallback(std::function<void(unsigned int)> callback)
{
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        p.observer->historyCountCallback(callback);
    });
}

void SessionModule::notifyUnreadCount()
{
    runOnQueue([](SessionModulePrivate& p) { p.observer->notifyUnreadCount(); });
}

void SessionModule::clearAllConsulting(int kind, const std::string& currentSessionID)
{
    runOnQueue([kind, currentSessionID](SessionModulePrivate& p) {
        p.processor->clearAllConsulting(kind, currentSessionID);
    });
}

void SessionModule::clearAllUnreadCount()
{
}

void SessionModule::clickConsultSession(const SessionModel& session)
{
    runOnQueue([session](SessionModulePrivate& p) { p.processor->clickConsultSession(session); });
}

void SessionModule::moveToConsulting(const SessionModel& session)
{
    runOnQueue([session](SessionModulePrivate& p) { p.processor->moveToConsulting(session); });
}

void SessionModule::moveConsultToHistory(int kind, const SessionModel& session,
                                         std::function<void(SessionModel)> callback)
{
    runOnQueue([kind, session, callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->moveConsultToHistory(kind, session, callback);
    });
}

void SessionModule::handOverConsultation(const SessionModel& session)
{
    if (!d)
        return;
    {
        std::lock_guard<std::mutex> lock(d->handedOverMutex);
        d->handedOverIds.insert(session.sessionID);
    }
    runOnQueue([session](SessionModulePrivate& p) { p.processor->handOverConsultation(session); });
}

void SessionModule::queryHandedOver(const std::string& sessionID, std::function<void(bool)> callback)
{
    if (!d || !callback)
        return;
    bool noted = false;
    {
        std::lock_guard<std::mutex> lock(d->handedOverMutex);
        noted = d->handedOverIds.count(sessionID) != 0;
    }
    if (!noted) {
        callback(false);
        return;
    }
    // Behind the hand-over's own job: the stored consultation says whether it still holds.
    runOnQueue([sessionID, callback = std::move(callback)](SessionModulePrivate& p) {
        callback(p.processor->isHandedOver(sessionID));
    });
}

void SessionModule::switchLatestIncomingSession(std::function<void(SessionModel)> callback)
{
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->switchLatestIncomingSession(callback);
    });
}

void SessionModule::switchLongestWaitSession(std::function<void(SessionModel)> callback)
{
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->switchLongestWaitSession(callback);
    });
}

void SessionModule::settingSessionStatus(int kind, const SessionStatus& status, std::function<void(int)> callback)
{
    runOnQueue([kind, status, callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->setSessionStatus(kind, status, callback);
    });
}

void SessionModule::querySessionModel(int sessionType, const std::string& sessionID,
                                      std::function<void(SessionModel)> callback)
{
    runOnQueue([sessionType, sessionID, callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->querySessionModel(sessionType, sessionID, callback);
    });
}

void SessionModule::querySessionStatus(int sessionType, const std::string& sessionID,
                                       std::function<void(int)> callback)
{
    runOnQueue([sessionType, sessionID, callback = std::move(callback)](SessionModulePrivate& p) {
        p.processor->querySessionStatus(sessionType, sessionID, callback);
    });
}

void SessionModule::setAfterSaleMark(const std::string& sid, const std::string& pin, bool marked)
{
    runOnQueue([sid, pin, marked](SessionModulePrivate& p) { p.observer->setAfterSaleMark(sid, pin, marked); });
}

void SessionModule::settingLayoutMode(int mode, std::function<void(int)> callback)
{
    runOnQueue([mode, callback = std::move(callback)](SessionModulePrivate& p) {
        p.observer->settingLayoutMode(mode, callback);
    });
}

void SessionModule::settingShowAutoReplyList(int value, std::function<void(int)> callback)
{
    runOnQueue([value, callback = std::move(callback)](SessionModulePrivate& p) {
        p.observer->settingShowAutoReplyList(value, callback);
    });
}

void SessionModule::settingSort(int sort)
{
    runOnQueue([sort](SessionModulePrivate& p) { p.observer->settingSort(sort); });
}

void SessionModule::loadConsultationSetting(std::function<void(u64, i64)> callback)
{
    if (!callback)
        return;
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        const u64 restore = u64(p.storage->int64ValueWithKey(kRestoreKey, 0));
        const i64 join = p.storage->int64ValueWithKey(kJoinOnlineKey, 0);
        MainQueue::asyncDispatch([callback, restore, join] { callback(restore, join); });
    });
}

void SessionModule::restoreRecentConsultationDuration(u64 value, std::function<void(int)> callback)
{
    runOnQueue([value, callback = std::move(callback)](SessionModulePrivate& p) {
        postStoreResult(callback, p.storage->updateValueWithKey(kRestoreKey, i64(value)));
    });
}

void SessionModule::mutilEndMsgJoinOnline(u64 value, std::function<void(int)> callback)
{
    runOnQueue([value, callback = std::move(callback)](SessionModulePrivate& p) {
        postStoreResult(callback, p.storage->updateValueWithKey(kJoinOnlineKey, i64(value)));
    });
}

void SessionModule::loadDraft(int sessionType, const std::string& sessionID,
                              std::function<void(std::string)> callback)
{
    if (!callback)
        return;
    runOnQueue([sessionType, sessionID, callback = std::move(callback)](SessionModulePrivate& p) {
        auto stored = p.storage->querySession(sessionType, sessionID);
        std::string draft = stored ? stored->draftContent : std::string();
        MainQueue::asyncDispatch([callback, draft] { callback(draft); });
    });
}

void SessionModule::updateDraft(int sessionType, const std::string& sessionID, const std::string& draft)
{
    runOnQueue([sessionType, sessionID, draft](SessionModulePrivate& p) {
        SessionModel session;
        session.sessionType = sessionType;
        session.sessionID = sessionID;
        session.draftContent = draft;
        session.draftDate = 0;
        p.storage->updateDraft(session);
    });
}

void SessionModule::searchSessions(int sessionType, const std::string& keyword, int limit,
                                   std::function<void(std::vector<SessionModel>)> callback)
{
    if (!callback)
        return;
    runOnQueue([sessionType, keyword, limit, callback = std::move(callback)](SessionModulePrivate& p) {
        std::vector<SessionModel> sessions;
        p.storage->searchSessions(sessionType, keyword, limit, sessions);
        callback(std::move(sessions));
    });
}

void SessionModule::removeSession(const SessionModel& session, std::function<void(int, SessionModel)> callback)
{
    if (!d || !d->delegate || d->quitting.load())
        return;
    std::weak_ptr<SessionModulePrivate> weak = d;
    d->delegate->removeLocalSession(session.sessionType, session.sessionID,
                                    [weak, session, callback = std::move(callback)](int) {
                                        // On the chat side's thread; the processor posts.
                                        if (auto p = weak.lock())
                                            p->processor->removeSession(session, callback);
                                    });
}

void SessionModule::receivedConsultMessages(const std::vector<std::shared_ptr<ConsultSession>>& items)
{
    runOnQueue([items](SessionModulePrivate& p) {
        if (p.storeReady("a consultation batch"))
            p.processor->receivedConsultMessages(items);
    });
}

void SessionModule::updateReplyType(const SessionModel& session)
{
    runOnQueue([session](SessionModulePrivate& p) { p.processor->updateReplyType(session); });
}

void SessionModule::didSendMessage(const SessionModel& session)
{
    runOnQueue([session](SessionModulePrivate& p) { p.processor->didSendMessage(session); });
}

void SessionModule::updateLastMessage(SessionModel session, bool keepWaiting)
{
    if (!d || !d->queue || d->quitting.load())
        return;
    // A received batch updates every session it touched: one job and one commit for them.
    std::lock_guard<std::mutex> lock(d->lastMessagesMutex);
    if (d->lastMessagesRun) {
        d->lastMessagesRun->push_back({std::move(session), keepWaiting});
        return;
    }
    d->lastMessagesRun = d->lastMessagesSpare ? std::move(d->lastMessagesSpare)
                                              : std::make_shared<SessionProcessor::LastMessages>();
    d->lastMessagesRun->reserve(std::max<std::size_t>(d->lastMessagesRunLength, 1));
    d->lastMessagesRun->push_back({std::move(session), keepWaiting});
    d->lastMessagesRunPosted = false;
    if (d->lastMessagesHolds == 0)
        postLastMessages();
}

void SessionModule::holdLastMessages(bool held)
{
    if (!d)
        return;
    std::lock_guard<std::mutex> lock(d->lastMessagesMutex);
    if (held) {
        ++d->lastMessagesHolds;
        return;
    }
    if (d->lastMessagesHolds == 0)
        return;
    if (--d->lastMessagesHolds == 0 && !d->quitting.load())
        postLastMessages();
}

// Under lastMessagesMutex.
void SessionModule::postLastMessages()
{
    std::shared_ptr<SessionProcessor::LastMessages> run = d->lastMessagesRun;
    if (!run || d->lastMessagesRunPosted || !d->queue)
        return;
    d->lastMessagesRunPosted = true;
    d->queue->dispatchWhileAlive(weak_from_this(), [this, run] {
        {
            // Taken: a later call starts a run of its own, and this one is the job's alone.
            std::lock_guard<std::mutex> taken(d->lastMessagesMutex);
            if (d->lastMessagesRun == run)
                d->lastMessagesRun.reset();
            d->lastMessagesRunLength = run->size();
        }
        d->processor->updateLastMessages(*run);
        run->clear();
        std::lock_guard<std::mutex> kept(d->lastMessagesMutex);
        if (!d->lastMessagesSpare)
            d->lastMessagesSpare = run;
    });
}

void SessionModule::checkDatabase(std::function<void(int)> callback)
{
    if (!callback)
        return;
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        p.storage->checkForDamage(callback);
    });
}

void SessionModule::checkSessionCacheSize(std::function<void(unsigned int, int)> callback)
{
    if (!callback)
        return;
    runOnQueue([callback = std::move(callback)](SessionModulePrivate& p) {
        const unsigned int count = unsigned(std::max(0, p.storage->countSessionsByOwner(4, 0)));
        int days = 0;
        if (count >= kCacheLimit) {
            const u64 now = TimeCorrector::currentTimestamp();
            days = 15;
            for (int period : {90, 60, 30}) {
                const unsigned int older =
                    unsigned(std::max(0, p.storage->countSessionsBefore(minusFloor(now, u64(period) * kDayMs))));
                // The older count takes every owner type: it may exceed the total.
                const unsigned int newer = count > older ? count - older : 0;
                if (newer < kKeptLimit) {
                    days = period;
                    break;
                }
            }
        }
        callback(count, days);
    });
}

void SessionModule::cleanSession(u64 cutoff)
{
    if (cutoff == 0)
        return;
    runOnQueue([cutoff](SessionModulePrivate& p) {
        p.storage->deleteSessionsBefore(cutoff);
        LOG_WARN("clean session " << cutoff);
    });
}

std::string SessionModule::makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                                         const std::string& pin)
{
    if (!d)
        return std::string();
    std::string ownApp;
    std::string ownPin;
    d->user(ownApp, ownPin);
    return SessionSerializer::makeSessionID(sessionType, venderId, ownApp, ownPin, appId, pin);
}

} // namespace session
