#pragma once

#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_core/inner/WeakFlag.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChatService;
class ConsultParamObserver;
class QCustomerObserver;
class QGroupObserver;
class QLoginObserver;
class QSessionObserver;
class QSessionSwitchObserver;
class QUserObserver;

namespace vorq {

namespace chatpanel {

inline const QString kHistoryView = QStringLiteral("history_frame_webview");
inline const QString kPluginBrowser = QStringLiteral("plugin_browser");
inline const QString kBotApp = QStringLiteral("orrin.customer");

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace chatpanel

class HistoryResponse;
class PluginResponse;
class ReceptResponse;

// The panel's state. Observers are owned by their services once registered; the panel
// only remembers them to remove them, with the keys they were registered under.
class ReceptionChatPanelWidget::Private
{
public:
    explicit Private(ReceptionChatPanelWidget* owner);

    // Runs the callback only while the panel lives.
    template <typename Function>
    auto guarded(Function function)
    {
        std::weak_ptr<WeakFlag> alive = m_alive;
        return [alive, function](auto&&... args) {
            if (alive.lock())
                function(std::forward<decltype(args)>(args)...);
        };
    }

    // The switch itself, once the new session is current.
    void switchSessionDelay(const QSessionInfo& session, const QString& messageId, uint64_t timeStamp,
                            const QString& searchKey, const QSessionInfo& previous);
    void updateReceptSession();
    void updateReceptWaiterInfo();
    void updateCustomerUser(const QString& app, const QString& pin, const QString& name, const QString& maskPin,
                            const QString& sid, const QString& userName);
    // The name the page shows for the customer.
    QString customerDisplayName() const;

    // Observers registered once.
    void addSessionSwitchObserver();
    void addSessionCloseObserver();
    void addLoginStateChangeObserver();
    void addNoticeAssistantObserver();
    // Observers of the current session, each replacing the previous session's.
    void activeLastSelectPlugin(const QSessionInfo& previous);
    void checkCWDOpen(const QSessionInfo& session, const QSessionInfo& previous, const std::string& shownChat);
    void addChatObserver(const QString& messageId, uint64_t timeStamp, const QString& searchKey);
    void addSessionObserver();
    void addGroupObserver();
    void addUserInfoObserver();
    void addCustomerInfoObserver();
    void removeCustomerInfoObserver();
    void addConsultParamObserver(const QSessionInfo& session);
    void removeUserObserver();

    // Reports of the core for the current session.
    void refreshSessionInfo(const QSessionInfo& session);
    void refreshUserInfo(const QUserInfo& user);
    void refreshGroupInfo(int kind, const QGroupInfo& group);
    void refreshSid(const QString& sessionId, const QString& venderId, const QString& venderText, const QString& sid);
    void refreshEntry(const QString& sessionId, const QString& entry, const QString& extra);
    void refreshPid(const QString& sessionId, const QString& inspectSkuId, const QString& productId,
                    const QString& first, const QString& second, const QString& third, const QString& fourth,
                    const std::vector<std::string>& tags);
    void refreshIncomingCtn(const QString& venderId, const QString& app, const QString& pin, const QString& count);
    void refreshTodo(const QTodoTask& task);
    void onPresenceChanged(int presence);

    bool isCurrentCustomer(const QString& app, const QString& pin) const;
    bool isCurrentSession(const QString& sessionId) const;
    void toast(int level, const QString& text, bool atCursor = false);
    // A plug-in's message JSON naming its customer, sent only to one of the agent's own
    // sessions (the core's check); the agent is told of a refusal, and the customer's chat
    // opens when asked.
    void sendToOwnCustomer(const QString& pluginId, const std::string& message, const std::string& isCallWaiter,
                           const std::string& venderId, const std::string& source, bool switchToCustomer);
    // The customer a plug-in's message went to becomes the open one, unless it is.
    void showMessageCustomer(const QString& app, const QString& pin, const QString& venderId);

    ReceptionChatPanelWidget* q;
    std::shared_ptr<WeakFlag> m_alive;
    ChatPanelViewDelegate m_viewDelegate;
    Clock m_clock;

    QSessionSwitchObserver* m_switchObserver = nullptr;
    u64 m_closeObserverToken = 0;
    QSessionObserver* m_sessionObserver = nullptr;
    QUserObserver* m_userObserver = nullptr;
    ConsultParamObserver* m_consultObserver = nullptr;
    QGroupObserver* m_groupObserver = nullptr;
    QCustomerObserver* m_customerObserver = nullptr;
    QLoginObserver* m_loginObserver = nullptr;
    // The keys each observer was registered under.
    QSessionInfo m_sessionObserverKeys;
    QSessionInfo m_userObserverKeys;
    QString m_groupObserverId;
    QSessionInfo m_customerObserverKeys;

    ReceptionChatAreaHeadWidget* m_head = nullptr;
    ReceptionChatAreaWidget* m_area = nullptr;
    ReceptionEditBoxWidget* m_editBox = nullptr;

    PluginResponse* m_pluginResponse = nullptr;
    ReceptResponse* m_receptResponse = nullptr;
    HistoryResponse* m_historyResponse = nullptr;
    std::shared_ptr<ChatService> m_chatService;

    std::string m_chatId;
    std::string m_historyChatId;
    QString m_customerUserName;
    QString m_customerMaskPin;
    QString m_botCustomerName;
    QSessionInfo m_currentSession;
    QSessionInfo m_pendingSession;
    QString m_menuPage;
    uint64_t m_lastSwitchTick = 0;
    QString m_sid;
};

} // namespace vorq
