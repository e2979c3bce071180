#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"

#include <QVector>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ChatService;
class QAttachment;
class QHBoxLayout;
class QLoginObserver;
class QVBoxLayout;
class WeakFlag;

namespace media {
class MediaFile;
}

namespace vorq {

class ICefWebWidget;
class InfoTipWidget;

// The "Chat" page: the agent's one-to-one and group conversations in the chat-dialog
// page (one engine view registered as "dialog_frame_webview"), with a tip line over it
// while the connection is lost. The panel gives the page the list of the agent's chats
// with the names of their peers and groups, holds the conversation the page or the
// desktop chose, opened on the chat service with the dialog page's sender as its
// listener, and carries what the page asks to it: sending, older pages and searches,
// messages by id, revoking (a refusal told to the agent), saving a file and showing its
// pictures.
class VORQ_UI_EXPORT BKChatPanelWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit BKChatPanelWidget(QWidget* parent = nullptr);
    ~BKChatPanelWidget() override;

    void init();
    void adjustForDpi() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    InfoTipWidget* offlineTip() const { return m_offlineTip; }
    // The open conversation: empty before the first one.
    const std::string& chatId() const { return m_chatId; }
    // 1 one-to-one, 2 group; 0 before the first conversation.
    int kind() const { return m_kind; }
    const std::string& sessionId() const { return m_sessionId; }

    // The viewer's list for the clicked message: the attachments from the last to the
    // first, and the clicked one's place in it (-1 when it is not among them).
    static std::vector<media::MediaFile> mediaList(const QVector<QAttachment>& attachments,
                                                   const QString& clickedId, int& clickedIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void addObservers();
    void loginStateChanged(const std::string& pin, int state);
    void slotOpenOutSideUrl(const QString& url);
    void openConversation(const std::string& gid, const std::string& pin, const std::string& app);
    // The stored chats, the open one first when it has none yet, to the page.
    void sendConversations();
    // The shown name of the chat's peer or group: asked once, the list sent again when
    // it comes; empty until then.
    // A message come in a listed conversation that is not open is heard.
    void tellNewMessages(const std::vector<QSessionInfo>& chats);
    QString nameOf(const QSessionInfo& session);
    void revoke(const std::vector<std::string>& ids, const std::string& revoker);
    void slotDialogOpenAttachFile(const QString& messageId, const QString& serverUrl, int type);
    // A revoke the server refused, told over the panel.
    void showRevokeRefused(const std::string& serverText);
    // Where the agent saves a file the page names: asked with the save dialog, the
    // suggestion cut to a safe file name; "" when cancelled.
    std::string askSavePath(const std::string& suggestedName);

    QVBoxLayout* m_pageLayout = nullptr;
    QHBoxLayout* m_webRow = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    std::shared_ptr<ChatService> m_chatService;
    InfoTipWidget* m_offlineTip = nullptr;
    ICefWebWidget* m_webWidget = nullptr;
    std::string m_chatId;
    int m_kind = 0;
    std::string m_sessionId;
    QSessionInfo m_openSession;
    std::vector<QSessionInfo> m_chats;
    bool m_chatsListed = false;
    u64 m_chatsToken = 0;
    // By session id.
    std::map<QString, QString> m_names;
    std::set<QString> m_namesAsked;
    QLoginObserver* m_loginObserver = nullptr;
};

} // namespace vorq
