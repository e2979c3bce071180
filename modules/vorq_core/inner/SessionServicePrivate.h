#pragma once

#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class WaiterService;
class QUnreadCountObserver;
struct QSessionObserver;
struct QSessionSwitchObserver;
struct SessionModel;

namespace session {
class SessionModule;
}

// The session service's private part: makes and owns the session module, keeps the
// observers and the cached list settings (on the main thread only), and takes the
// module's reports (on the "session module" queue), which reach the observers through
// the main-thread queue.
class VORQ_CORE_EXPORT SessionServicePrivate : public session::ISessionDelegate,
                              public std::enable_shared_from_this<SessionServicePrivate>
{
public:
    explicit SessionServicePrivate(std::shared_ptr<CoreContext> context);
    ~SessionServicePrivate();

    // Makes the module and joins the core's user change, quit and authentication; once.
    void init();

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<session::SessionModule> module() const { return m_module; }

    // Conversions between the stored row and the exported value.
    static QSessionInfo toSessionInfo(const SessionModel& row);
    SessionModel toSessionModel(const QSessionInfo& info, bool designer) const;
    std::string venderId(bool designer) const;
    // The info with its vender and session ids completed; false when the id stays empty.
    bool completeIds(QSessionInfo& info, bool designer) const;

    // Main thread.
    void addSessionObserver(const std::string& key, int sessionType, QSessionObserver* observer);
    void removeSessionObserver(const std::string& key, QSessionObserver* observer);
    std::size_t sessionObserverCount(const std::string& key) const;
    void addSwitchObserver(QSessionSwitchObserver* observer);
    void removeSwitchObserver(QSessionSwitchObserver* observer);
    void addUnreadCountObserver(QUnreadCountObserver* observer);
    void removeUnreadCountObserver(QUnreadCountObserver* observer);
    void notifyPanel(int kind, const QSessionInfo& info);
    // The main switch of the reception screen's session.
    void switchSession(QSessionInfo info, const QString& source, u64 timestamp, const QString& text, int kind,
                       bool designer);
    bool moveToConsulting(const QSessionInfo& info, bool designer);

    // The token of the registration holding each list kind's listener (main thread); 0
    // when none.
    std::map<int, u64> listTokens;
    u64 listToken(int listKind) const
    {
        const auto found = listTokens.find(listKind);
        return found == listTokens.end() ? 0 : found->second;
    }

    std::function<void(QSessionInfo)> tagsCallback;
    // The close observers by their tokens (main thread).
    std::map<u64, std::function<void(QSessionInfo)>> closeObservers;
    u64 lastCloseObserverToken = 0;
    QString receptionSessionID;
    int sortSetting = 1;
    int layoutMode = 0;
    int showAutoReplyList = 1;

    // session::ISessionDelegate, on the module's queue.
    void sessionSettingChanged(int sort, int layoutMode, int showAutoReplyList) override;
    void unreadCountChanged(int consulting, int consulted, int groups) override;
    void removeLocalSession(int sessionType, const std::string& sessionID, std::function<void(int)> callback) override;
    void queryLocalGroup(const std::string& groupId,
                         std::function<void(const std::string&, int)> callback) override;
    void sessionChanged(const SessionModel& session) override;
    void currentSessionChanged(const SessionModel& session) override;
    void closeSession(int sessionType, const std::vector<SessionModel>& sessions) override;
    void pullLastMessages(int sessionType, const std::vector<SessionModel>& sessions) override;
    void updateCustomerStatus(const std::vector<SessionModel>& sessions) override;
    void performanceInfo(const std::string& kind, const std::string& text) override;
    void chatSessionLogPointer(const std::string& packetId, u64 sendTime, int failed, int kind,
                               const std::string& text) override;
    void reportSlowReply(const std::string& sid, const std::string& venderID, const std::string& pin) override;
    void sessionClosed(const SessionModel& session) override;
    int querySlowReplyTime() override;
    std::string querySlowReplyStartTime() override;
    std::string querySlowReplyEndTime() override;

private:
    // Runs the delivery on the main thread while this part lives.
    void postToMain(std::function<void(SessionServicePrivate&)> delivery);
    // The core's waiter service, looked up at each call; empty without one.
    std::shared_ptr<WaiterService> waiterService() const;
    // The search finds stored customer sessions through the module.
    void joinSearch(const std::shared_ptr<CoreContext>& context);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<session::SessionModule> m_module;
    std::vector<QUnreadCountObserver*> m_unreadCountObservers;
    std::vector<QSessionSwitchObserver*> m_switchObservers;
    std::map<std::string, std::vector<QSessionObserver*>> m_sessionObservers;
    std::atomic<bool> m_hasSessionObservers{false};
};
