/*
 * Owns the session module and links it with the observers of the user interface and with the chat,
 * group, user and waiter sides of the core. init creates the module, publishes it in the context
 * and installs the hooks for user changes, quitting and authentication; a user change also joins
 * the search. Reports for observers arrive on the module's queue, are converted to QSessionInfo
 * there and are then posted to the main thread, where the observer lists live. Registered
 * observers are owned here and deleted on removal or in the destructor. The object must be held by
 * a shared_ptr before init, since hooks and posted work reach it through weak_from_this.
 */
#include "SessionServicePrivate.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "CoreContext.h"
#include "ModelConverters.h"
#include "SearchConverters.h"
#include "SearchLogic.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/WaiterService.h"
#include "vorq_waiter/WaiterModule.h"

#include <algorithm>

using vorq::qttext::qs;

namespace {

// A single bit of consultMask that must be set before extInfo is parsed for risk tips: a mask of
// 0x41 passes the test, 0x3F does not.
const u64 kMaskRiskTips = 0x40;

// The stored customer sessions as the search shows them; answered on the session
// module's queue.
class SessionSearchSource : public ISearchSource
{
public:
    explicit SessionSearchSource(std::weak_ptr<session::SessionModule> module)
        : m_module(std::move(module))
    {
    }
    void search(const std::string& keyword, int limit, Found found) override
    {
        auto module = m_module.lock();
        // found is tested as well because calling an empty std::function throws, and here that
        // would happen later, on the module's queue.
        if (!module || !found)
            return;
        module->searchSessions(4, keyword, limit, [keyword, found](std::vector<SessionModel> sessions) {
            std::vector<QSearchInfo> entries;
            for (const SessionModel& session : sessions) {
                QSearchInfo entry;
                // Refused sessions are dropped after the module's limit was applied, so found may
                // get fewer entries than the module handed over.
                if (search::entryOfSession(session, keyword, entry))
                    entries.push_back(std::move(entry));
            }
            found(std::move(entries));
        });
    }

private:
    // Weak, so that the search holding this source does not keep the module alive after its owner
    // has let it go.
    std::weak_ptr<session::SessionModule> m_module;
};

// Removes the first match alone: a pointer listed twice stays listed once. The result tells the
// caller whether the pointer was registered, which the remove methods need before they delete it.
template <class T> bool erasePointer(std::vector<T*>& list, T* pointer)
{
    auto found = std::find(list.begin(), list.end(), pointer);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Compares addresses and does not look into the object, so it may be asked about an observer that
// has already been deleted. The notification loops depend on this.
template <class T> bool contains(const std::vector<T*>& list, T* pointer)
{
    return std::find(list.begin(), list.end(), pointer) != list.end();
}

// A listed session as the chat module names it.
chat::LocalSessionModel chatRecord(const SessionModel& session)
{
    // Fills just what identifies the session and its owner. Read marks, message ids and counts
    // keep their defaults, and each caller adds those its request needs.
    chat::LocalSessionModel record;
    record.sessionType = session.sessionType;
    record.sessionID = session.sessionID;
    record.venderID = session.venderID;
    record.ownerType = session.ownerType;
    record.ownerAppID = session.appID;
    record.ownerPin = session.pin;
    return record;
}

} // namespace

SessionServicePrivate::SessionServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

SessionServicePrivate::~SessionServicePrivate()
{
    // The module reports to this object: nothing queued may reach it any more.
    if (m_module)
        m_module->quit();
    for (QUnreadCountObserver* observer : m_unreadCountObservers)
        delete observer;
    // addSwitchObserver refuses a pointer it already has, so each one here is deleted once.
    for (QSessionSwitchObserver* observer : m_switchObservers)
        delete observer;
    // One object may be registered more than once, under more than one session.
    std::vector<QSessionObserver*> sessionObservers;
    for (const auto& entry : m_sessionObservers)
        sessionObservers.insert(sessionObservers.end(), entry.second.begin(), entry.second.end());
    // unique removes equal neighbours only, hence the sort. With A and B under one session and A
    // under another, the list A, B, A becomes A, A, B and then A, B, and A is deleted once.
    std::sort(sessionObservers.begin(), sessionObservers.end());
    sessionObservers.erase(std::unique(sessionObservers.begin(), sessionObservers.end()), sessionObservers.end());
    for (QSessionObserver* observer : sessionObservers)
        delete observer;
}

void SessionServicePrivate::init()
{
    auto context = m_context.lock();
    // An existing module makes a second call do nothing, so the hooks are not installed twice.
    if (!context || m_module)
        return;
    // The module receives a plain pointer to this object and does not own it, which is why the
    // destructor must quit the module before anything else is torn down.
    m_module = std::make_shared<session::SessionModule>(context->tcpClient(), this);
    context->setSessionModule(m_module);
    // The hooks are handed to the context and may outlive this object. Weak pointers keep them
    // from prolonging the life of the module or of this object, and turn a late call into a no-op.
    std::weak_ptr<session::SessionModule> weakModule = m_module;
    std::weak_ptr<SessionServicePrivate> weakSelf = weak_from_this();
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule, weakSelf](const std::string& appId, const std::string& pin, bool loggedIn,
                                              const std::string& folder, const CoreModuleHooks::DatabaseCallback& cb) {
        auto module = weakModule.lock();
        if (!module)
            return;
        // A login calibrated the corrected clock to the server's time just before.
        module->didChangeUser(appId, pin, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder, cb);
        // The search is joined after the module has been told of the change, and on a logout as
        // well as on a login. Doing it here and not in init means that it is registered anew at
        // each user change.
        if (auto self = weakSelf.lock()) {
            if (auto context = self->context())
                self->joinSearch(context);
        }
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->quit();
    };
    context->attachModule(CoreModule::Session, std::move(hooks));
    // The text that comes with the success is not used; the module just learns that authentication
    // is done.
    context->onAuthSucceed(CoreModule::Session, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

void SessionServicePrivate::joinSearch(const std::shared_ptr<CoreContext>& context)
{
    auto search = context->searchLogic();
    // A context without a search is accepted: the module works on and simply is not searchable.
    if (!search)
        return;
    std::weak_ptr<session::SessionModule> weakModule = m_module;
    // The source and the id maker share one weak pointer to the module, so the search can hold
    // both without owning it. Once the module is gone the source stays silent and the maker
    // answers an empty id.
    search->setSource(SearchSource::CustomerSessions, std::make_shared<SessionSearchSource>(weakModule));
    search->setSessionIdMaker(
        [weakModule](const std::string& venderId, int sessionType, const std::string& app, const std::string& pin) {
            auto module = weakModule.lock();
            return module ? module->makeSessionID(venderId, sessionType, app, pin) : std::string();
        });
}

// --- Conversions ----------------------------------------------------------------------------

QSessionInfo SessionServicePrivate::toSessionInfo(const SessionModel& row)
{
    // Uses nothing of the object, so it can run on the module's queue, and the JSON parsing for
    // reported sessions stays off the main thread.
    QSessionInfo info;
    info.sessionType = row.sessionType;
    info.sessionID = qs(row.sessionID);
    info.sid = qs(row.sid);
    info.venderID = qs(row.venderID);
    info.ownerType = row.ownerType;
    info.appID = qs(row.appID);
    info.pin = qs(row.pin);
    info.maskedPin = maskCustomerName(info.appID, info.pin);
    info.unreadCount = row.unreadCount;
    // The two marks are separate bits and may both be set. Shielding needs the exact value 1,
    // while for the top mark any timestamp other than 0 counts.
    if (row.isShield == 1)
        info.mark |= QSessionInfo::MarkShield;
    if (row.topTimestamp != 0)
        info.mark |= QSessionInfo::MarkTop;
    info.lastMsg = qs(row.lastMsg);
    info.lastTimestamp = row.lastTimestamp;
    info.consultMask = row.consultMask;
    info.consultFlag = row.consultFlag;
    info.consultingStatus = row.consultingStatus;
    // Type 1 is shown once the no-reply time has passed and the last reply is older than it. With
    // replyTime 100 and noReplyTime 200 it shows at time 250 but not at 150, and with replyTime
    // 220 it does not show at all. When the test fails replyType keeps its default.
    if (row.replyType == 1 && row.replyTime < row.noReplyTime &&
        row.noReplyTime < TimeCorrector::currentTimestamp()) {
        info.replyType = 1;
        info.noReplyTime = row.noReplyTime;
    } else if (row.replyType >= 3 && row.replyType <= 7) {
        // Types 3 to 7 are copied without any time test, and noReplyTime keeps its default for
        // them. A value outside this range, such as 2, is not passed on.
        info.replyType = row.replyType;
    }
    Json::Value json;
    if ((row.consultMask & kMaskRiskTips) && !row.extInfo.empty() && JSONUtils::parseJSON(row.extInfo, json))
        info.riskTips = qs(JSONUtils::optString("riskTips", json));
    // The same variable serves three texts, so it is reset before each further parse; a text that
    // fails to parse must not expose values of the one before. Failure leaves the field at its
    // default and is not reported.
    json = Json::Value();
    if (!row.msgInfo.empty() && JSONUtils::parseJSON(row.msgInfo, json))
        info.msgSourceFlag = JSONUtils::optInt("msgSourceFlag", json, 0);
    json = Json::Value();
    // The array test matters because valid JSON of another shape would also parse, and the loop
    // expects tag objects as items.
    if (!row.tagInfo.empty() && JSONUtils::parseJSON(row.tagInfo, json) && JSONUtils::isJSONArray(json)) {
        for (const Json::Value& item : json) {
            QSessionTag tag;
            tag.type = JSONUtils::optInt("type", item, 0);
            tag.name = qs(JSONUtils::optString("name", item));
            // A tag without a name is left out, and the others keep their stored order.
            if (!tag.name.isEmpty())
                info.tags.append(tag);
        }
    }
    return info;
}

std::string SessionServicePrivate::venderId(bool designer) const
{
    // The designer store's id joins with the waiter service; until then the stored one.
    (void)designer;
    auto context = m_context.lock();
    // An empty string means that the context is gone, and callers go on with it as the vender id.
    return context ? context->venderId() : std::string();
}

// Carries over the identity of the session alone. Unread count, marks and messages of info are not
// copied, so the result suits a request but is not a full stored row.
SessionModel SessionServicePrivate::toSessionModel(const QSessionInfo& info, bool designer) const
{
    SessionModel row;
    row.sessionType = info.sessionType;
    row.ownerType = info.ownerType;
    row.appID = info.appID.toStdString();
    row.pin = info.pin.toStdString();
    row.venderID = info.venderID.isEmpty() ? venderId(designer) : info.venderID.toStdString();
    row.sessionID = info.sessionID.toStdString();
    // Must follow the assignment of venderID, type, app and pin, since the id is made from them.
    // Without a module it stays empty, and callers have to check for that.
    if (row.sessionID.empty() && m_module)
        row.sessionID = m_module->makeSessionID(row.venderID, row.sessionType, row.appID, row.pin);
    return row;
}

// Fills in place what is missing and leaves given ids as they are. True means that the info has a
// session id at the end, whether it was given or made here.
bool SessionServicePrivate::completeIds(QSessionInfo& info, bool designer) const
{
    // The vender id comes first because the session id below is made from it.
    if (info.venderID.isEmpty())
        info.venderID = qs(venderId(designer));
    if (info.sessionID.isEmpty() && m_module)
        info.sessionID = qs(m_module->makeSessionID(info.venderID.toStdString(), info.sessionType,
                                                      info.appID.toStdString(), info.pin.toStdString()));
    return !info.sessionID.isEmpty();
}

// --- Observers (main thread) -------------------------------------------------------------------

void SessionServicePrivate::addSessionObserver(const std::string& key, int sessionType, QSessionObserver* observer)
{
    // A call refused here does not register the observer, so this object will not delete it and
    // ownership stays with the caller.
    if (!m_module || key.empty() || !observer)
        return;
    m_sessionObservers[key].push_back(observer);
    // The flag is atomic so that sessionChanged can test it on the module's queue without touching
    // the map, which belongs to the main thread.
    m_hasSessionObservers.store(true);
    if (!observer->onSessionChanged)
        return;
    // Only the new observer hears the stored state, through a copy of its callback.
    auto callback = observer->onSessionChanged;
    std::weak_ptr<SessionServicePrivate> weak = weak_from_this();
    // The reply comes on the module's side, so the row is converted there and the callback is
    // dispatched to the main thread. If this object has ended by the time of the reply, nothing is
    // dispatched.
    m_module->querySessionModel(sessionType, key, [weak, callback](SessionModel row) {
        if (!weak.lock())
            return;
        const QSessionInfo info = toSessionInfo(row);
        MainQueue::asyncDispatch([callback, info] { callback(info); });
    });
}

void SessionServicePrivate::removeSessionObserver(const std::string& key, QSessionObserver* observer)
{
    if (!m_module || key.empty() || !observer)
        return;
    // The key must be the one used for registering; under another key the observer is not found
    // and is left alone, neither removed nor deleted.
    auto entry = m_sessionObservers.find(key);
    if (entry != m_sessionObservers.end() && erasePointer(entry->second, observer)) {
        // Empty lists do not stay in the map, so an empty map means no observers at all. The flag
        // stored at the end relies on this.
        if (entry->second.empty())
            m_sessionObservers.erase(entry);
        // An observer registered more than once lives until its last registration goes.
        const bool stillRegistered =
            std::any_of(m_sessionObservers.begin(), m_sessionObservers.end(),
                        [observer](const auto& other) { return contains(other.second, observer); });
        // Deleting earlier would leave a dangling pointer under another session: an observer
        // registered for X and Y survives its removal from X and is deleted with its removal from
        // Y.
        if (!stillRegistered)
            delete observer;
    }
    m_hasSessionObservers.store(!m_sessionObservers.empty());
}

// Counts registrations rather than objects: an observer added twice under the key counts as 2.
std::size_t SessionServicePrivate::sessionObserverCount(const std::string& key) const
{
    const auto entry = m_sessionObservers.find(key);
    return entry == m_sessionObservers.end() ? 0 : entry->second.size();
}

void SessionServicePrivate::addSwitchObserver(QSessionSwitchObserver* observer)
{
    // Since duplicates are ignored, one removal is enough to end the observer, however often it
    // was added.
    if (observer && !contains(m_switchObservers, observer))
        m_switchObservers.push_back(observer);
}

void SessionServicePrivate::removeSwitchObserver(QSessionSwitchObserver* observer)
{
    // Only a registered pointer is deleted, so a second removal of the same observer has no
    // effect.
    if (observer && erasePointer(m_switchObservers, observer))
        delete observer;
}

void SessionServicePrivate::addUnreadCountObserver(QUnreadCountObserver* observer)
{
    if (!observer)
        return;
    m_unreadCountObservers.push_back(observer);
    // Asks the module to report the counts now, so a new observer need not wait for the next
    // change.
    if (m_module)
        m_module->notifyUnreadCount();
}

void SessionServicePrivate::removeUnreadCountObserver(QUnreadCountObserver* observer)
{
    if (observer && erasePointer(m_unreadCountObservers, observer))
        delete observer;
}

void SessionServicePrivate::notifyPanel(int kind, const QSessionInfo& info)
{
    // The loop walks a copy because a callback may add or remove observers, which would invalidate
    // iterators of the live list. If A's callback removes B, B is still in the copy but already
    // deleted, so membership in the live list is checked before the pointer is used.
    const auto observers = m_switchObservers;
    for (QSessionSwitchObserver* observer : observers) {
        if (contains(m_switchObservers, observer) && observer->panelSwitched)
            observer->panelSwitched(kind, info);
    }
}

void SessionServicePrivate::switchSession(QSessionInfo info, const QString& source, u64 timestamp,
                                          const QString& text, int kind, bool designer)
{
    // Comes first because the reception id and the observers below all use the completed info. A
    // failure does not stop the switch: the warning is logged and observers are still told.
    completeIds(info, designer);
    // For a session of type 4, kind 1 or 2 also becomes the consult flag. Any other kind, or
    // another session type, leaves the flag that came with info.
    if (info.sessionType == 4 && (kind == 1 || kind == 2))
        info.consultFlag = kind;
    if (info.sessionID.isEmpty())
        LOG_WARN("session id invaild " << LogMask::text(info.sessionID.toStdString()));
    // Type 4 counts as reception whatever its owner, type 2 only with owner type 2. Other sessions
    // leave the previously remembered id in place.
    if (info.sessionType == 4 || (info.sessionType == 2 && info.ownerType == 2))
        receptionSessionID = info.sessionID;
    const auto observers = m_switchObservers;
    for (QSessionSwitchObserver* observer : observers) {
        if (!contains(m_switchObservers, observer))
            continue;
        if (observer->sessionSwitched)
            observer->sessionSwitched(info, source, timestamp, text);
        // Membership is checked a second time because sessionSwitched may have removed, and so
        // deleted, this very observer. A kind of 0 or less means that no panel is to be switched.
        if (kind > 0 && contains(m_switchObservers, observer) && observer->panelSwitched)
            observer->panelSwitched(kind, info);
    }
    // Later tracking records carry the customer of the conversation.
    auto context = this->context();
    // Both the context and the tracking service may be absent; the switch is then complete without
    // a tracking update.
    if (auto tracking = context ? context->buryingPoint() : nullptr)
        tracking->setSessionInfo(info.pin.toStdString(), info.appID.toStdString());
}

bool SessionServicePrivate::moveToConsulting(const QSessionInfo& info, bool designer)
{
    if (!m_module || info.appID.isEmpty() || info.pin.isEmpty())
        return false;
    // The session id is settled with the type found in info, before the type is set to 4 below.
    // Moving that assignment up would change the input from which a missing id is made.
    SessionModel row = toSessionModel(info, designer);
    if (row.sessionID.empty()) {
        LOG_ERROR("move to consulting session id empty, vender "
                  << LogMask::text(row.venderID) << "," << LogMask::text(row.appID) << "," << LogMask::text(row.pin));
        return false;
    }
    row.sessionType = 4;
    row.consultFlag = 1;
    // Taken from the corrected clock, the same source that toSessionInfo uses for its time
    // comparison.
    row.incomingTime = TimeCorrector::currentTimestamp();
    m_module->moveToConsulting(row);
    // True says that the request was handed to the module, not that the move has been carried out.
    return true;
}

// --- Reports of the module (on its queue) -----------------------------------------------------

void SessionServicePrivate::postToMain(std::function<void(SessionServicePrivate&)> delivery)
{
    std::weak_ptr<SessionServicePrivate> weak = weak_from_this();
    // The locked pointer is held while delivery runs, so the reference stays valid even if a
    // callback lets go of the last outside owner. A task that comes up after this object has ended
    // does nothing.
    MainQueue::asyncDispatch([weak, delivery = std::move(delivery)] {
        if (auto self = weak.lock())
            delivery(*self);
    });
}

void SessionServicePrivate::sessionSettingChanged(int sort, int layout, int autoReply)
{
    // Posted and not written directly, so these three values change on the main thread, in step
    // with the other state kept there.
    postToMain([sort, layout, autoReply](SessionServicePrivate& self) {
        self.sortSetting = sort;
        self.layoutMode = layout;
        self.showAutoReplyList = autoReply;
    });
}

void SessionServicePrivate::unreadCountChanged(int consulting, int consulted, int groups)
{
    postToMain([consulting, consulted, groups](SessionServicePrivate& self) {
        // Walks a copy for the same reason as notifyPanel: an observer may remove itself or others
        // while it is told.
        const auto observers = self.m_unreadCountObservers;
        for (QUnreadCountObserver* observer : observers) {
            if (!observer || !contains(self.m_unreadCountObservers, observer) || !observer->onUnreadCountChanged)
                continue;
            // The function is copied before the call. An observer that removes itself inside the
            // callback is deleted, and the std::function stored in it would otherwise be destroyed
            // while running.
            auto callback = observer->onUnreadCountChanged;
            callback(consulting, consulted, groups);
        }
    });
}

// The chat module forgets the session and its messages, then answers on its queue.
void SessionServicePrivate::removeLocalSession(int sessionType, const std::string& sessionID,
                                              std::function<void(int)> callback)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<chat::ChatModule> chatModule = context ? context->chatModule() : nullptr;
    // The callback's thread depends on this branch: with a chat module it answers on that module's
    // queue, without one the 0 is given at once on the caller's thread.
    if (chatModule) {
        chatModule->removeSession(sessionType, sessionID, std::move(callback));
        return;
    }
    // Nothing is kept on the chat side.
    if (callback)
        callback(0);
}

// Answered on the "group logic" queue, and only for a stored group.
void SessionServicePrivate::queryLocalGroup(const std::string& groupId,
                                            std::function<void(const std::string&, int)> callback)
{
    auto context = m_context.lock();
    // Without a group module the callback is not called, just as for a group that is not stored,
    // so a caller must not wait for an answer.
    auto module = context ? context->groupModule() : nullptr;
    if (module)
        module->queryLocalGroup(groupId, std::move(callback));
}

void SessionServicePrivate::sessionChanged(const SessionModel& session)
{
    // Saves the conversion and the post when nobody listens. An observer added a moment later does
    // not depend on this report, as addSessionObserver queries the stored state for it.
    if (!m_hasSessionObservers.load())
        return;
    const QSessionInfo info = toSessionInfo(session);
    postToMain([info](SessionServicePrivate& self) {
        // Observers are found by the session id of the report, so the key given to
        // addSessionObserver has to be that same id.
        const std::string key = info.sessionID.toStdString();
        auto entry = self.m_sessionObservers.find(key);
        if (entry == self.m_sessionObservers.end())
            return;
        const auto observers = entry->second;
        for (QSessionObserver* observer : observers) {
            // An observer removed by an earlier callback is gone.
            auto current = self.m_sessionObservers.find(key);
            // The entry is looked up anew for each observer, since removing the last one erases it
            // from the map and makes the iterator found before the loop invalid.
            if (current == self.m_sessionObservers.end() || !contains(current->second, observer) ||
                !observer->onSessionChanged)
                continue;
            auto callback = observer->onSessionChanged;
            callback(info);
        }
    });
}

void SessionServicePrivate::currentSessionChanged(const SessionModel& session)
{
    const QSessionInfo info = toSessionInfo(session);
    postToMain([info](SessionServicePrivate& self) {
        // The callback is read on the main thread at delivery, so a replacement made after the
        // report was posted is the one that hears it. The copy also lets it be replaced from
        // within the call.
        auto callback = self.tagsCallback;
        if (callback)
            callback(info);
    });
}

// The chat module marks the sessions' messages read up to their read marks.
void SessionServicePrivate::closeSession(int sessionType, const std::vector<SessionModel>& sessions)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<chat::ChatModule> chatModule = context ? context->chatModule() : nullptr;
    if (!chatModule)
        return;
    std::vector<chat::LocalSessionModel> records;
    records.reserve(sessions.size());
    for (const SessionModel& session : sessions) {
        chat::LocalSessionModel record = chatRecord(session);
        // These three fields are what closing adds to the identity: how far the session was read,
        // how many messages are unread and its sid.
        record.readMid = session.lastReadMid;
        record.unreadCount = session.unreadCount;
        record.sid = session.sid;
        records.push_back(std::move(record));
    }
    chatModule->closeSession(sessionType, records);
}

void SessionServicePrivate::pullLastMessages(int sessionType, const std::vector<SessionModel>& sessions)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<chat::ChatModule> chatModule = context ? context->chatModule() : nullptr;
    if (!chatModule)
        return;
    std::vector<chat::LocalSessionModel> records;
    records.reserve(sessions.size());
    for (const SessionModel& session : sessions) {
        chat::LocalSessionModel record = chatRecord(session);
        // Here the id of the session's last message is passed on instead of a read mark, which
        // stays at its default.
        record.maxMid = session.lastMid;
        records.push_back(std::move(record));
    }
    chatModule->pullLastMessages(sessionType, records);
}

// The customers' consultations (kind 4) to the user module, which keeps them with the
// customers' presence.
void SessionServicePrivate::updateCustomerStatus(const std::vector<SessionModel>& sessions)
{
    auto context = this->context();
    auto userModule = context ? context->userModule() : nullptr;
    if (!userModule)
        return;
    std::vector<UserStatus> statuses;
    for (const SessionModel& session : sessions) {
        // Sessions of other types, such as groups, are skipped, so the list may end up shorter
        // than the input or empty.
        if (session.sessionType != 4)
            continue;
        UserStatus status;
        status.app = session.appID;
        status.pin = session.pin;
        status.consultingStatus = session.consultingStatus;
        // The customer's own last sending time is what counts as activity, not the time of the
        // last message in the session.
        status.activeTime = session.customerSendTime;
        statuses.push_back(std::move(status));
    }
    // A batch without any customer session causes no call to the user module.
    if (!statuses.empty())
        userModule->updateCustomerStatus(statuses);
}

void SessionServicePrivate::performanceInfo(const std::string& kind, const std::string& text)
{
    auto context = this->context();
    // Called directly on the queue where the module reports, with no hop to the main thread;
    // without a tracking service the record is dropped.
    if (auto tracking = context ? context->buryingPoint() : nullptr)
        tracking->performanceInfo(kind, text);
}

// The tracking service records nothing for it.
void SessionServicePrivate::chatSessionLogPointer(const std::string&, u64, int, int, const std::string&) {}

// Null when the context is gone or has no such service. It is asked for at each use and not
// stored, so the callers below each handle the null case.
std::shared_ptr<WaiterService> SessionServicePrivate::waiterService() const
{
    auto context = this->context();
    return context ? context->waiterService() : nullptr;
}

void SessionServicePrivate::reportSlowReply(const std::string& sid, const std::string& venderID,
                                            const std::string& pin)
{
    if (auto waiter = waiterService())
        waiter->reportSlowReply(sid, venderID, pin);
}

void SessionServicePrivate::sessionClosed(const SessionModel& session)
{
    const QSessionInfo info = toSessionInfo(session);
    postToMain([info](SessionServicePrivate& self) {
        // An observer may remove itself or another one while it is told.
        std::vector<u64> tokens;
        for (const auto& entry : self.closeObservers)
            tokens.push_back(entry.first);
        // Tokens are collected first and looked up again one by one. If the callback of token 1
        // removes token 2, the lookup for 2 fails and it is skipped; an observer added during the
        // round is not among the tokens and hears the next closing.
        for (u64 token : tokens) {
            const auto found = self.closeObservers.find(token);
            if (found == self.closeObservers.end())
                continue;
            // A copy, so that an observer erasing its own entry does not destroy the function that
            // is running.
            const auto callback = found->second;
            callback(info);
        }
    });
}

// The waiter service's values, read on the module's queue under the waiter's locks.
int SessionServicePrivate::querySlowReplyTime()
{
    auto waiter = waiterService();
    // The fallback constants of WaiterModule give the module a usable answer before there is a
    // waiter service and after it has gone; the two queries below follow the same rule.
    return waiter ? waiter->querySlowReplyTime() : waiter::WaiterModule::kSlowReplySeconds;
}

std::string SessionServicePrivate::querySlowReplyStartTime()
{
    auto waiter = waiterService();
    return waiter ? waiter->querySlowReplyStartTime() : waiter::WaiterModule::kSlowReplyStart;
}

std::string SessionServicePrivate::querySlowReplyEndTime()
{
    auto waiter = waiterService();
    return waiter ? waiter->querySlowReplyEndTime() : waiter::WaiterModule::kSlowReplyEnd;
}
