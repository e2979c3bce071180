#include "SessionService.h"

#include "inner/ServiceHandle.h"
#include "inner/SessionServicePrivate.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"

#include <atomic>

namespace {

std::vector<QSessionInfo> toSessionInfos(const std::vector<SessionModel>& rows)
{
    std::vector<QSessionInfo> infos;
    infos.reserve(rows.size());
    for (const SessionModel& row : rows)
        infos.push_back(SessionServicePrivate::toSessionInfo(row));
    return infos;
}

// A module answer as a main-thread call of the caller's callback with the converted row.
std::function<void(SessionModel)> onMainThread(SessionService::SessionCallback callback)
{
    return [callback](SessionModel row) {
        if (!callback)
            return;
        const QSessionInfo info = SessionServicePrivate::toSessionInfo(row);
        MainQueue::asyncDispatch([callback, info] { callback(info); });
    };
}

} // namespace

SessionService::SessionService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<SessionServicePrivate>(std::move(context)))
{
    d->init();
}

VORQ_SERVICE_HANDLE_MEMBERS(SessionService)

// --- Observers ----------------------------------------------------------------------------

void SessionService::addSessionObserver(int sessionType, const QString& appID, const QString& pin, bool designer,
                                        QSessionObserver* observer)
{
    if (!d || !d->module())
        return;
    const std::string key =
        d->module()->makeSessionID(d->venderId(designer), sessionType, appID.toStdString(), pin.toStdString());
    d->addSessionObserver(key, sessionType, observer);
}

void SessionService::addSessionObserver(int sessionType, const QString& sessionID, QSessionObserver* observer)
{
    if (d)
        d->addSessionObserver(sessionID.toStdString(), sessionType, observer);
}

void SessionService::removeSessionObserver(int sessionType, const QString& appID, const QString& pin, bool designer,
                                           QSessionObserver* observer)
{
    if (!d || !d->module())
        return;
    const std::string key =
        d->module()->makeSessionID(d->venderId(designer), sessionType, appID.toStdString(), pin.toStdString());
    d->removeSessionObserver(key, observer);
}

void SessionService::removeSessionObserver(int, const QString& sessionID, QSessionObserver* observer)
{
    if (d)
        d->removeSessionObserver(sessionID.toStdString(), observer);
}

int SessionService::sessionObserverCount(const QString& sessionID) const
{
    return d ? int(d->sessionObserverCount(sessionID.toStdString())) : 0;
}

void SessionService::addSwitchObserver(QSessionSwitchObserver* observer)
{
    if (d)
        d->addSwitchObserver(observer);
}

void SessionService::remvoeSwitchObserver(QSessionSwitchObserver* observer)
{
    if (d)
        d->removeSwitchObserver(observer);
}

void SessionService::addUnreadCountListener(QUnreadCountObserver* observer)
{
    if (d)
        d->addUnreadCountObserver(observer);
}

void SessionService::removeUnreadCountListener(QUnreadCountObserver* observer)
{
    if (d)
        d->removeUnreadCountObserver(observer);
}

u64 SessionService::addSessionListListener(int listKind, ListCallback callback)
{
    if (!d || !d->module() || !callback)
        return 0;
    static std::atomic<u64> lastToken{0};
    const u64 token = ++lastToken;
    d->listTokens[listKind] = token;
    std::weak_ptr<SessionServicePrivate> weak = d;
    auto wrapper = [weak, callback, listKind, token](std::vector<SessionModel> rows, int layout, int autoReply) {
        // The list is handed over, not copied: a list of a thousand sessions every refresh.
        MainQueue::asyncDispatch([weak, callback, infos = toSessionInfos(rows), listKind, token, layout,
                                  autoReply]() mutable {
            // A list still on its way when its listener was replaced or removed goes nowhere.
            auto self = weak.lock();
            if (!self || self->listToken(listKind) != token)
                return;
            callback(std::move(infos), layout, autoReply);
        });
    };
    d->module()->addSessionListListener(listKind, std::move(wrapper));
    return token;
}

void SessionService::removeSessionListListener(int listKind, u64 token)
{
    if (!d || token == 0 || d->listToken(listKind) != token)
        return;
    d->listTokens.erase(listKind);
    if (d->module())
        d->module()->removeSessionListListener(listKind);
}

u64 SessionService::addSessionCloseObserver(SessionCallback callback)
{
    if (!d || !callback)
        return 0;
    const u64 token = ++d->lastCloseObserverToken;
    d->closeObservers[token] = std::move(callback);
    return token;
}

void SessionService::removeSessionCloseObserver(u64 token)
{
    if (d)
        d->closeObservers.erase(token);
}

void SessionService::addSessionTagsObserver(SessionCallback callback)
{
    if (d)
        d->tagsCallback = std::move(callback);
}

void SessionService::historyCountCallback(std::function<void(unsigned int)> callback)
{
    if (d && d->module())
        d->module()->historyCountCallback(std::move(callback));
}

// --- Sessions -----------------------------------------------------------------------------------

void SessionService::activateSession(const QSessionInfo& info, bool designer)
{
    if (d && d->module() && !info.pin.isEmpty())
        d->module()->activateSession(d->toSessionModel(info, designer));
}

void SessionService::clickConsultSession(const QSessionInfo& info, bool designer)
{
    if (d && d->module() && !info.pin.isEmpty())
        d->module()->clickConsultSession(d->toSessionModel(info, designer));
}

bool SessionService::moveToConsulting(const QSessionInfo& info, bool designer)
{
    return d && d->moveToConsulting(info, designer);
}

void SessionService::moveConsultToHistory(int listKind, const QSessionInfo& info, SessionCallback callback)
{
    if (!d || !d->module() || info.sessionType != 4 || info.sessionID.isEmpty())
        return;
    SessionModel row;
    row.sessionType = 4;
    row.sessionID = info.sessionID.toStdString();
    row.consultFlag = 0;
    d->module()->moveConsultToHistory(listKind, row, onMainThread(std::move(callback)));
}

void SessionService::handOverConsultation(const QSessionInfo& info)
{
    if (!d || !d->module() || info.sessionType != 4 || info.sessionID.isEmpty())
        return;
    SessionModel row;
    row.sessionType = 4;
    row.sessionID = info.sessionID.toStdString();
    row.consultFlag = 0;
    d->module()->handOverConsultation(row);
}

void SessionService::queryHandedOver(const QString& sessionID, std::function<void(bool)> callback)
{
    if (!d || !d->module() || sessionID.isEmpty() || !callback)
        return;
    d->module()->queryHandedOver(sessionID.toStdString(), [callback](bool handed) {
        MainQueue::asyncDispatch([callback, handed] { callback(handed); });
    });
}

void SessionService::clearAllConsulting(int kind, const QString& sessionID)
{
    if (d && d->module())
        d->module()->clearAllConsulting(kind, sessionID.toStdString());
}

void SessionService::clearAllUnreadCount()
{
}

void SessionService::removeSessionModel(const QSessionInfo& info, std::function<void(int, QSessionInfo)> callback)
{
    if (!d || !d->module() || info.sessionID.isEmpty()) {
        if (callback)
            callback(-1, info);
        return;
    }
    SessionModel row;
    row.sessionType = info.sessionType;
    row.ownerType = info.ownerType;
    row.sessionID = info.sessionID.toStdString();
    d->module()->removeSession(row, [callback](int code, SessionModel next) {
        if (!callback)
            return;
        const QSessionInfo converted = SessionServicePrivate::toSessionInfo(next);
        MainQueue::asyncDispatch([callback, code, converted] { callback(code, converted); });
    });
}

QString SessionService::makeSessionIDByInfo(const QSessionInfo& info)
{
    if (!d || !d->module())
        return QString();
    return QString::fromStdString(d->module()->makeSessionID(info.venderID.toStdString(), info.sessionType,
                                                             info.appID.toStdString(), info.pin.toStdString()));
}

QString SessionService::receptionSessionID() const
{
    return d ? d->receptionSessionID : QString();
}

void SessionService::settingSessionShield(const QSessionInfo& info, ResultCallback callback)
{
    if (!d || !d->module() || info.sessionID.isEmpty() || (info.sessionType != 1 && info.sessionType != 2)) {
        if (callback)
            callback(-1);
        return;
    }
    SessionStatus status;
    status.sessionType = info.sessionType;
    status.sessionID = info.sessionID.toStdString();
    status.isShield = (info.mark & QSessionInfo::MarkShield) ? 1 : 0;
    d->module()->settingSessionStatus(2, status, std::move(callback));
}

void SessionService::settingSessionTop(const QSessionInfo& info, ResultCallback callback)
{
    if (!d || !d->module() || info.sessionID.isEmpty() || info.sessionType == 0) {
        if (callback)
            callback(-1);
        return;
    }
    SessionStatus status;
    status.sessionType = info.sessionType;
    status.sessionID = info.sessionID.toStdString();
    status.topTimestamp = (info.mark & QSessionInfo::MarkTop) ? 0 : TimeCorrector::currentTimestamp();
    d->module()->settingSessionStatus(1, status, std::move(callback));
}

void SessionService::updateAfterSaleMark(const QString& sid, const QString& customerPin, bool marked)
{
    if (d && d->module() && !sid.isEmpty())
        d->module()->setAfterSaleMark(sid.toStdString(), customerPin.toStdString(), marked);
}

void SessionService::updateDraft(const QSessionInfo& info, const std::string& draft)
{
    if (d && d->module())
        d->module()->updateDraft(info.sessionType, info.sessionID.toStdString(), draft);
}

void SessionService::loadDraft(const QSessionInfo& info, std::function<void(std::string)> callback)
{
    if (callback && d && d->module())
        d->module()->loadDraft(info.sessionType, info.sessionID.toStdString(), std::move(callback));
}

// --- Switching ------------------------------------------------------------------------------------

void SessionService::switchSession(QSessionInfo info, const QString& source, u64 timestamp, const QString& text,
                                   int kind, bool designer)
{
    if (d)
        d->switchSession(std::move(info), source, timestamp, text, kind, designer);
}

void SessionService::switchSession(const QSessionInfo& info, int kind, bool designer)
{
    switchSession(info, QString(), 0, QString(), kind, designer);
}

void SessionService::switchSession(bool designer, const QSessionInfo& info)
{
    switch (info.sessionType) {
    case 1:
        switchSession(info, 6, designer);
        break;
    case 4:
        // The designer store's session, whatever the flag.
        moveToConsulting(info, true);
        switchSession(info, 1, designer);
        break;
    case 2:
        switchSession(info, info.ownerType == 2 ? 4 : 5, designer);
        break;
    default:
        break;
    }
}

void SessionService::switchPanel(int panel, QSessionInfo info, bool designer)
{
    if (!d)
        return;
    if (!d->completeIds(info, designer))
        LOG_ERROR("session id invaild " << LogMask::text(info.sessionID.toStdString()));
    if (panel > 0)
        d->notifyPanel(panel, info);
}

namespace {

// The module's pick, switched to on the main thread while the service lives.
std::function<void(SessionModel)> switchTo(std::weak_ptr<SessionServicePrivate> weak, bool designer)
{
    return [weak, designer](SessionModel row) {
        const QSessionInfo info = SessionServicePrivate::toSessionInfo(row);
        MainQueue::asyncDispatch([weak, designer, info] {
            auto self = weak.lock();
            if (self && !info.sessionID.isEmpty())
                self->switchSession(info, QString(), 0, QString(), 1, designer);
        });
    };
}

} // namespace

void SessionService::switchLatestIncomingSession(bool designer)
{
    if (d && d->module())
        d->module()->switchLatestIncomingSession(switchTo(d, designer));
}

void SessionService::switchLongestWaitSession(bool designer)
{
    if (d && d->module())
        d->module()->switchLongestWaitSession(switchTo(d, designer));
}

void SessionService::switchConsultNoOrderSession()
{
    if (d)
        d->notifyPanel(7, QSessionInfo());
}

void SessionService::switchOrderNoPaySession()
{
    if (d)
        d->notifyPanel(8, QSessionInfo());
}

// --- Settings -------------------------------------------------------------------------------------

int SessionService::sortSetting() const
{
    return d ? d->sortSetting : 1;
}

void SessionService::settingSort(int sort)
{
    if (d && d->module())
        d->module()->settingSort(sort);
}

int SessionService::layoutModeSetting() const
{
    return d ? d->layoutMode : 0;
}

void SessionService::settingLayoutMode(int mode, ResultCallback callback)
{
    if (d && d->module())
        d->module()->settingLayoutMode(mode, std::move(callback));
}

int SessionService::showAutoReplyListSetting() const
{
    return d ? d->showAutoReplyList : 0;
}

void SessionService::settingShowAutoReplyList(int value, ResultCallback callback)
{
    if (d && d->module())
        d->module()->settingShowAutoReplyList(value, std::move(callback));
}

void SessionService::loadConsultationSetting(std::function<void(u64, i64)> callback)
{
    if (d && d->module())
        d->module()->loadConsultationSetting(std::move(callback));
}

void SessionService::restoreRecentConsultationDuration(u64 value, ResultCallback callback)
{
    if (d && d->module())
        d->module()->restoreRecentConsultationDuration(value, std::move(callback));
}

void SessionService::mutilEndMsgJoinOnline(i64 value, ResultCallback callback)
{
    if (d && d->module())
        d->module()->mutilEndMsgJoinOnline(u64(value), std::move(callback));
}
