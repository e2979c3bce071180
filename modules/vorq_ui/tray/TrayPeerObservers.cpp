/*
 * Registers observers with the user, group and session services for one peer at a time and passes
 * on the news that concerns it. follow drops the former peer, then registers what the session type
 * and the given callbacks call for; stop and the destructor undo it. The callbacks hold a weak
 * reference to m_binding, so releasing that one object silences all of them at once.
 */
#include "TrayPeerObservers.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"

namespace vorq {

TrayPeerObservers::~TrayPeerObservers()
{
    stop();
}

void TrayPeerObservers::follow(const Peer& peer, News news, bool useCache)
{
    // Comes before the checks, so following an empty peer amounts to following nobody.
    stop();
    const auto core = VORQCore::shareInstance();
    // The services refuse an observer for an empty peer.
    if (!core || peer.pin.isEmpty())
        return;
    m_peer = peer;
    m_binding = std::make_shared<WeakFlag>();
    // Weak on purpose: a shared copy inside the callbacks would keep the flag alive, and they
    // would go on telling after stop().
    const std::weak_ptr<WeakFlag> binding = m_binding;
    const int type = peer.sessionType;
    if (news.session && type == QSessionInfo::TypeConsultation && !peer.sessionID.isEmpty()) {
        m_sessionObserver = new QSessionObserver;
        m_sessionObserver->onSessionChanged = [binding, told = news.session](const QSessionInfo& session) {
            if (!binding.expired())
                told(session);
        };
        core->sessionService()->addSessionObserver(type, peer.sessionID, m_sessionObserver);
    }
    // Not an else of the session branch: a consultation can have both observers, and a refused
    // user observer leaves the session's one registered.
    if (news.user && (type == 1 || type == QSessionInfo::TypeConsultation) && !peer.app.isEmpty()) {
        // The pin of a card may differ in case from the one asked for.
        const auto ours = [app = peer.app, pin = peer.pin](const QUserInfo& user) {
            return user.app == app && TextUtils::isEqual(user.pin, pin);
        };
        auto* observer = new QUserObserver;
        observer->userInfoChanged = [binding, ours, told = news.user](const QUserInfo& user) {
            if (!binding.expired() && ours(user))
                told(user);
        };
        // A refused observer (no user logged in) stays ours.
        bool taken = false;
        const auto cached = core->userService()->addUserObserver(peer.app, peer.pin, observer, useCache, false, &taken);
        if (!taken) {
            delete observer;
            return;
        }
        m_userObserver = observer;
        // Told last, with the observer already stored, so a callback that calls stop() or follow()
        // finds it there to remove.
        if (useCache && cached && ours(*cached))
            news.user(*cached);
    } else if (news.group && type == 2) {
        auto* observer = new QGroupObserver;
        observer->groupInfoChanged = [binding, pin = peer.pin, told = news.group](int, const QGroupInfo& group) {
            if (!binding.expired() && group.pin == pin)
                told(group);
        };
        bool taken = false;
        const auto cached = core->groupService()->addGroupObserver(0, peer.groupType, peer.pin, observer, useCache, &taken);
        if (!taken) {
            delete observer;
            return;
        }
        m_groupObserver = observer;
        if (useCache && cached && cached->info.pin == peer.pin)
            news.group(cached->info);
    }
}

void TrayPeerObservers::stop()
{
    // Released first, so a callback arriving while the observers are being removed already finds
    // the binding expired.
    m_binding.reset();
    const auto core = VORQCore::shareInstance();
    if (core) {
        if (m_userObserver)
            core->userService()->removeUserObserver(m_peer.app, m_peer.pin, m_userObserver);
        if (m_groupObserver)
            core->groupService()->removeGroupObserver(m_peer.pin, m_groupObserver);
        if (m_sessionObserver)
            core->sessionService()->removeSessionObserver(m_peer.sessionType, m_peer.sessionID, m_sessionObserver);
    }
    m_userObserver = nullptr;
    m_groupObserver = nullptr;
    m_sessionObserver = nullptr;
    // Cleared only after the removals, which need its keys. With the pointers null, a second
    // stop() removes nothing.
    m_peer = Peer();
}

} // namespace vorq
