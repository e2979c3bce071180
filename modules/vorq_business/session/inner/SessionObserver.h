#pragma once

#include "DelegateLink.h"
#include "vorq_base/Types.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SerialQueue;

namespace session {

class SessionNetwork;
class SessionStorage;

// One registered session-list listener.
struct UIListenerInfo
{
    bool needRefresh = false;
    // The list, the layout mode and the show-auto-reply-list setting.
    std::function<void(std::vector<SessionModel>, int, int)> listener;
};

// Keeps the session lists of the user interface current: lists marked changed are
// re-read once when a 500 ms timer fires; unread totals, the list settings, after-sale
// marks, negative-review tags, a one-second batch of customer activity and the
// history count ride along. List kinds: 1 consulting (by the sort setting), 2
// consulted, 3 the consultations of owner type 0, 4 the group sessions of owner type
// 2. Lives on the "session module" queue; takes no lock. Must be owned by a
// std::shared_ptr: timer ticks and network answers find it through a weak reference.
class VORQ_CORE_EXPORT SessionObserver : public std::enable_shared_from_this<SessionObserver>
{
public:
    using ListListener = std::function<void(std::vector<SessionModel>, int, int)>;

    SessionObserver(std::shared_ptr<SerialQueue> queue, std::shared_ptr<SessionNetwork> network,
                    std::shared_ptr<SessionStorage> storage, DelegateLink delegate);

    // The user's databases are open: the incoming start time (first call), the login
    // time (first call with one), the settings, the unread totals and the lists.
    void didChangeUser(const std::string& user, u64 loginTime);
    // The earliest incomingTime the consultation lists show.
    u64 lastIncomingTime();

    // Registers, replaces or (empty listener) removes the listener of a kind; a set
    // one receives its list at once.
    void addSessionListListener(int kind, ListListener listener);
    void removeSessionListListener(int kind);
    bool hasSessionListListener(int kind) const;
    // Kept and answered at once, then after every list refresh, on the main thread.
    void historyCountCallback(std::function<void(unsigned int)> callback);
    void notifyUnreadCount();

    // Settings: stored, reported and the lists refreshed. The callbacks answer on the
    // main thread with 1 when the value was stored, -1 when not.
    void settingSort(int sort);
    void settingLayoutMode(int mode, std::function<void(int)> callback);
    void settingShowAutoReplyList(int value, std::function<void(int)> callback);

    // Marks of consultations out of after-sale warranty, shown on the consulting list.
    void setAfterSaleMark(const std::string& sid, const std::string& pin, bool add);

    // The lists the session belongs to are re-read at the next refresh tick; a list
    // without a listener has its unread total read again at once.
    void markSessionChanged(const SessionModel& session);
    // The same for each of the rows, after they are written: each list once.
    void markSessionsChanged(const std::vector<const SessionModel*>& sessions);
    void refreshSessionListByKind(int kind, bool deferred);
    void refreshAllSessionLists(bool deferred);
    // One list in its order; false for another kind or a failed read.
    bool querySessionList(int kind, std::vector<SessionModel>& out);

    // Queued for the one-second batch; status 1 active, 2 ended.
    void updateCustomerActive(SessionModel session, int status, u64 time);
    // Session given by sessionType and sessionID.
    void clearSessionTag(const SessionModel& session);
    void updateSessionTags(const SessionModel& session);
    void switchCurrentSession(const SessionModel& session);

private:
    void refreshSessionList(int kind, UIListenerInfo& entry);
    void markForTimer(int kind);
    // The list kinds a session belongs to, as bits (1 << kind).
    static unsigned listKindsOf(const SessionModel& session);
    void markListKinds(unsigned kinds);
    void markForNow(int kind);
    void startRefreshTimer();
    void refreshTimerFun(u64 timerId, u64 start);
    void updateUnreadCount(int kind);
    // The unread total of a kind's list; false for kind 3 and other kinds.
    bool unreadTotalOf(int kind, const std::vector<SessionModel>& list, i64& total) const;
    i64& storedUnreadTotal(int kind);
    void overlayAfterSaleMark(int kind, std::vector<SessionModel>& list);
    void checkSessionTags(int kind, std::vector<SessionModel>& list);
    void queryNegativeReview(const std::vector<SessionModel>& batch);
    void receivedNegativeReview(const std::vector<SessionModel>& sessions);
    void customerActiveTimerFun(u64 timerId);
    void notifyHistoryCount();
    void updateOrderTimestamp();
    void reportSettings();
    void loadSettings();
    bool isCurrent(const SessionModel& session) const;
    u64 windowStart();
    void anchorWindow();

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<SessionNetwork> m_network;
    std::shared_ptr<SessionStorage> m_storage;
    DelegateLink m_delegate;
    std::map<int, UIListenerInfo> m_listListeners;
    std::function<void(unsigned int)> m_historyCountListener;
    std::string m_currentSessionID;
    int m_sortSetting = 4;
    int m_layoutMode = 0;
    int m_showAutoReplyList = 2;
    u64 m_loginTime = 0;
    u64 m_incomingStartTime = 0;
    // The clock when the lists' window was last checked against it: the time and its tick.
    u64 m_windowCheckedTime = 0;
    u64 m_windowCheckedTick = 0;
    u64 m_refreshTimerId = 0;
    i64 m_unreadTotal1 = 0;
    i64 m_unreadTotal2 = 0;
    i64 m_unreadTotal4 = 0;
    std::vector<SessionModel> m_customerActiveSessions;
    // sessionID -> its place in m_customerActiveSessions: with many consultations open a
    // search of the list at every batch of each would grow with their number.
    std::unordered_map<std::string, std::size_t> m_customerActivePlaces;
    u64 m_customerActiveTimerId = 0;
    std::map<std::string, std::string> m_afterSaleMarks;
};

} // namespace session
