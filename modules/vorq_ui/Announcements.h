#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Json {
class Value;
}

class QNewMessageObserver;
class QSessionInfo;
class QTimer;
class WeakFlag;

namespace vorq {

// What a screen reader is told of the day as it happens, in the names the screen shows
// (a customer's card name or masked account as the lists show it, a group's name, never
// an account or an id the screen hides): a customer writing, the customers waiting at the
// login (together, once the login's burst is over), the open customer changing with its
// wait, a consultation ending, a send the server refused, a colleague writing on the chat
// page. One for the program, following the core from the login to the logout.
class VORQ_UI_EXPORT Announcements : public QObject
{
    Q_OBJECT

public:
    static Announcements* instance();
    ~Announcements() override;

    // Follows the core's services of the agent logged in. Who waits at the login is told
    // once, together, when their list is complete; the messages they wrote before it are
    // not told one by one.
    void start();
    void stop();

    // The current consultations as their list shows them.
    void consultationsListed(const std::vector<QSessionInfo>& sessions);
    // The agent ended the consultation.
    void consultationEnded(const QSessionInfo& session);
    // A message (as the chat page holds one) came in a conversation of the chat page that
    // is not open: told with the conversation's name as the page lists it, and in a group
    // with the sender as the page names them.
    void conversationWrote(const QString& conversation, bool group, const Json::Value& message);
    // The chat page's open conversation, by the name the page lists it under (empty while
    // not known): its messages are told by that name, a group's with the sender's.
    void conversationOpened(const QString& conversation, bool group);

    // The session's peer as the screen names it, told at once when the services know it,
    // else when they answer.
    static void shownName(const QSessionInfo& session, std::function<void(const QString&)> told);

private:
    Announcements();

    void customerWrote(const QSessionInfo& session);
    void switched(const QSessionInfo& session);
    void closed(const QSessionInfo& session);
    void pageMessagesCame(const QString& messages);
    void messagesChanged(const QString& messages);
    void ownMessagesAdded(const QString& messages);
    void tellRefused(const QString& reason);
    void gathered();

    std::shared_ptr<WeakFlag> m_alive;
    QNewMessageObserver* m_messageObserver = nullptr;
    unsigned long long m_openToken = 0;
    unsigned long long m_closeToken = 0;
    // Until the login's list of who waits is complete: the consultations in it, in its order.
    bool m_gathering = false;
    unsigned long long m_loginAt = 0;
    std::vector<QSessionInfo> m_waiting;
    QTimer* m_quiet = nullptr;
    QTimer* m_longest = nullptr;
    // The consultations listed so far: one that comes later is a new customer.
    QSet<QString> m_listed;
    bool m_listedOnce = false;
    // The open session last told, the refused sends and the ended consultations told.
    QString m_open;
    QSet<QString> m_refused;
    QSet<QString> m_ended;
    // A refused send waits for the server's reason, the tip the chat shows after it.
    QString m_refusedText;
    QTimer* m_reasonWait = nullptr;
    // The chat page's open conversation.
    QString m_conversation;
    bool m_conversationGroup = false;
};

} // namespace vorq
