#pragma once

#include <QString>

#include <functional>
#include <memory>

class QGroupInfo;
class QGroupObserver;
class QSessionInfo;
class QUserInfo;
class QUserObserver;
class WeakFlag;
struct QSessionObserver;

namespace vorq {

// The core's observers of the peer a tray row or popup shows: the user's card for a chat
// or a consultation, the group's for a group chat, and a consultation's own session.
// A callback still on its way for a former peer finds the registration gone.
class TrayPeerObservers
{
public:
    struct Peer
    {
        int sessionType = 0;
        QString app;
        QString pin;
        // The consultation whose news is followed; empty for none.
        QString sessionID;
        int groupType = 0;
    };
    // Only the news asked for is followed, and only the peer's own is told.
    struct News
    {
        std::function<void(const QUserInfo&)> user;
        std::function<void(const QGroupInfo&)> group;
        std::function<void(const QSessionInfo&)> session;
    };

    TrayPeerObservers() = default;
    ~TrayPeerObservers();
    TrayPeerObservers(const TrayPeerObservers&) = delete;
    TrayPeerObservers& operator=(const TrayPeerObservers&) = delete;

    // Leaves the former peer and follows this one; with useCache a card the services know
    // already is told at once.
    void follow(const Peer& peer, News news, bool useCache);
    void stop();

private:
    std::shared_ptr<WeakFlag> m_binding;
    // Whom the observers were registered for: removal goes under the same keys.
    Peer m_peer;
    QUserObserver* m_userObserver = nullptr;
    QGroupObserver* m_groupObserver = nullptr;
    QSessionObserver* m_sessionObserver = nullptr;
};

} // namespace vorq
