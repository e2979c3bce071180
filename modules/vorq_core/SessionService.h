#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class QUnreadCountObserver;
class SessionServicePrivate;

// Told every change of one session (registered with SessionService::addSessionObserver).
struct VORQ_CORE_EXPORT QSessionObserver
{
    std::function<void(const QSessionInfo&)> onSessionChanged;
};

// Told every switch of the reception screen's session and panel; either may be empty.
struct VORQ_CORE_EXPORT QSessionSwitchObserver
{
    // (session, source, timestamp, text)
    std::function<void(const QSessionInfo&, const QString&, u64, const QString&)> sessionSwitched;
    // (switch kind, session): 1 and 2 consultations, 4 and 5 groups, 6 one-to-one
    // chats, 7 consultations without an order, 8 orders not paid.
    std::function<void(int, const QSessionInfo&)> panelSwitched;
};

// The session list for the user interface: switching the reception screen's session,
// moving consultations between the current list and the history, drafts, the list
// settings, shielding and pinning, and the observers. Session kinds: 1 one-to-one
// chat, 2 group, 4 customer consultation. Called on the main thread; every answer and
// observer call comes on the main thread, except the immediate -1 of invalid input,
// which comes before the call returns. Observer records handed over belong to the
// service, which deletes them when they are removed (or when it ends). Copies share
// one private part. The designer flag picks the designer store's vender id where the
// service fills in a missing one.
class VORQ_CORE_EXPORT SessionService
{
public:
    using ListCallback = std::function<void(std::vector<QSessionInfo>, int layoutMode, int showAutoReplyList)>;
    using SessionCallback = std::function<void(QSessionInfo)>;
    using ResultCallback = std::function<void(int)>;

    explicit SessionService(std::shared_ptr<CoreContext> context);
    SessionService(const SessionService& other);
    SessionService& operator=(const SessionService& other);
    ~SessionService();

    // --- Observers ----------------------------------------------------------------------
    // The customer's (or peer's) session; the observer is told its stored state at once.
    void addSessionObserver(int sessionType, const QString& appID, const QString& pin, bool designer,
                            QSessionObserver* observer);
    void addSessionObserver(int sessionType, const QString& sessionID, QSessionObserver* observer);
    void removeSessionObserver(int sessionType, const QString& appID, const QString& pin, bool designer,
                               QSessionObserver* observer);
    void removeSessionObserver(int sessionType, const QString& sessionID, QSessionObserver* observer);
    // How many observers are registered under the session id.
    int sessionObserverCount(const QString& sessionID) const;
    // Once per pointer.
    void addSwitchObserver(QSessionSwitchObserver* observer);
    void remvoeSwitchObserver(QSessionSwitchObserver* observer);
    // Told the current totals at once (every registration counts).
    void addUnreadCountListener(QUnreadCountObserver* observer);
    void removeUnreadCountListener(QUnreadCountObserver* observer);
    // Kinds 1 consulting, 2 consulted, 3 consultations, 4 groups of customers, 5 the
    // agent's own chats (one-to-one and the other groups, latest first); one listener a kind,
    // told the list at once and at every change. A registration replaces the kind's
    // listener; the answer is its token (0 for an empty callback, which registers
    // nothing). The removal acts only while the token's registration holds the kind: a
    // page ended late cannot take its successor's listener with it.
    u64 addSessionListListener(int listKind, ListCallback callback);
    void removeSessionListListener(int listKind, u64 token);
    // Closed consultations, told to every registration; the answer is its token (0 for
    // an empty callback, which registers nothing). A removal inside a call holds at once.
    u64 addSessionCloseObserver(SessionCallback callback);
    void removeSessionCloseObserver(u64 token);
    // The one callback of the current session's tags.
    void addSessionTagsObserver(SessionCallback callback);
    // The number of history sessions, at once and after list changes.
    void historyCountCallback(std::function<void(unsigned int)> callback);

    // --- Sessions -----------------------------------------------------------------------
    // Stores a session that is not listed yet.
    void activateSession(const QSessionInfo& info, bool designer);
    void clickConsultSession(const QSessionInfo& info, bool designer);
    // False without application, pin or session id.
    bool moveToConsulting(const QSessionInfo& info, bool designer);
    // The callback gets the session to open next.
    void moveConsultToHistory(int listKind, const QSessionInfo& info, SessionCallback callback);
    // A consultation handed over to a colleague: it leaves the current list, and opening
    // it again (from Find, say) shows its chat without taking it back into the list while
    // that consultation is the colleague's.
    void handOverConsultation(const QSessionInfo& info);
    // On the main thread: whether the consultation is still the one handed over (its chat
    // opens read-only); nothing is answered without the module. Called there, a consultation
    // never handed over is answered before the call returns.
    void queryHandedOver(const QString& sessionID, std::function<void(bool)> callback);
    // Kind 2: the other answered consultations leave the current list; kind 1: those
    // answered 30 minutes ago or earlier.
    void clearAllConsulting(int kind, const QString& sessionID);
    // Does nothing.
    void clearAllUnreadCount();
    // (1 removed, else 0; the session to open next), or -1 at once without an id.
    void removeSessionModel(const QSessionInfo& info, std::function<void(int, QSessionInfo)> callback);
    QString makeSessionIDByInfo(const QSessionInfo& info);
    QString receptionSessionID() const;
    // Shields a one-to-one or group session when the info's mark has MarkShield, else
    // lifts the shield. The callback gets the server's code.
    void settingSessionShield(const QSessionInfo& info, ResultCallback callback);
    // Unpins a session whose mark has MarkTop (it is pinned), pins any other.
    void settingSessionTop(const QSessionInfo& info, ResultCallback callback);
    void updateAfterSaleMark(const QString& sid, const QString& customerPin, bool marked);
    void updateDraft(const QSessionInfo& info, const std::string& draft);
    void loadDraft(const QSessionInfo& info, std::function<void(std::string)> callback);

    // --- Switching -------------------------------------------------------------------------
    void switchSession(QSessionInfo info, const QString& source, u64 timestamp, const QString& text, int kind,
                       bool designer);
    void switchSession(const QSessionInfo& info, int kind, bool designer);
    // The kind follows the session type; a consultation moves to the current list first.
    void switchSession(bool designer, const QSessionInfo& info);
    void switchPanel(int panel, QSessionInfo info, bool designer);
    void switchLatestIncomingSession(bool designer);
    void switchLongestWaitSession(bool designer);
    void switchConsultNoOrderSession();
    void switchOrderNoPaySession();

    // --- Settings ----------------------------------------------------------------------------
    int sortSetting() const;
    void settingSort(int sort);
    int layoutModeSetting() const;
    // The callbacks get 1 when the value was stored, -1 when not.
    void settingLayoutMode(int mode, ResultCallback callback);
    int showAutoReplyListSetting() const;
    void settingShowAutoReplyList(int value, ResultCallback callback);
    // (restore duration, join-online value); 0 when absent.
    void loadConsultationSetting(std::function<void(u64, i64)> callback);
    void restoreRecentConsultationDuration(u64 value, ResultCallback callback);
    void mutilEndMsgJoinOnline(i64 value, ResultCallback callback);

private:
    std::shared_ptr<SessionServicePrivate> d;
};
