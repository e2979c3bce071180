#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business_export.h"
#include "vorq_core/chat/IChatUIListener.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <string>

class ICefWebView;

namespace vorq {

// What the desktop side sends the chat-dialog page: answers to its requests, the
// session selection (held until the page has mounted, again after each reload, dropped
// with the view with the chat list), the user interface's pushes and the dialog chat's
// listener. Main thread only.
class VORQ_CEF_BUSINESS_EXPORT DialogResponse : public QObject, public IChatUIListener
{
    Q_OBJECT
public:
    // Paging and file-path requests still waiting for their results.
    static constexpr std::size_t MaxPendingRequests = 16;
    // How long a paging or file-path request waits for its results.
    static constexpr int DefaultRequestTimeoutMs = 30000;

    DialogResponse();
    ~DialogResponse() override;

    void firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag) override;
    void scrollToMessage(const std::string&, unsigned long long, const std::string&) override;
    void pullDownMessages(const Json::Value& messages, bool flag) override;
    void appendNewMessages(const chat::PageMessages& messages, int flag) override;
    void statusChangeWithMessages(const Json::Value& messages) override;
    void revokedMessage(const Json::Value& messages) override;
    void keytypingMessage() override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value& messages) override;
    void sendersAvatarPath(const Json::Value&) override {}

    // The login data; like every push, it reaches the dialog page only while that shows
    // a home-domain or packaged page.
    void ResponseGetLogin(const std::string& type, const std::string& id);
    void SelectSession(const std::string& gid, const std::string& sessionId, const std::string& pin,
                       const std::string& app, const std::string& mid, const std::string& msgId);
    // Nothing for null.
    void PutDialogPullMsg(const DialogPullMsg* pull, const Json::Value& messages);
    void SendSearchMsgToHistory(const Json::Value& messages);
    void PutDialogFilePathMsg(const Json::Value& messages);
    void SendParvuAppInstalledResult(const std::string& id, bool success, bool installed, const std::string& errMsg);
    void SendParvuAuthCodeResult(const std::string& id, bool success, const std::string& authCode,
                                 const std::string& errMsg);
    void SetEditContent(const std::string& image, const std::string& text);
    // The agent's presence, told to the page now when its view is there, and again once the
    // page has loaded.
    void SetUserStatus(const std::string& status, const std::string& type);
    void SetLeftSideSelect(const std::string& index);
    void MessageClickNotify(const std::string& sessionId, const std::string& messageId, const std::string& type);
    // The agent's conversations, each {"gid", "pin", "app", "sessionId", "name", "lastMsg",
    // "time", "unread"}: kept, and sent whenever the page has mounted (before a selection).
    void SetSessionList(const Json::Value& sessions);
    void PasteContent();

    // A request whose results come next. Results answer the waiting requests in the
    // order they were asked, each with its own request's id; a request waits until its
    // time-out, and a result when none waits is dropped.
    void SetFilePathId(const std::string& id);
    void SetHistoryPullMsgParam(const DialogPullMsg* msg);
    void SetRequestTimeoutMs(int timeoutMs) { m_requestTimeoutMs = timeoutMs; }
    // The page has mounted: the current selection is sent.
    void loadingCompleted();

signals:
    void SigDialogChangeSession(vorq::FrameRecordPtr param);
    // Messages that came into the page's conversation (its page objects, a JSON array):
    // what a screen reader is told.
    void SigDialogNewMessages(const QString& messages);
    // Messages of the page whose state changed (a JSON array of page objects).
    void SigDialogMessagesChanged(const QString& messages);
    // Messages the program itself added to the page (the agent's own, its tips).
    void SigDialogOwnMessagesAdded(const QString& messages);

private:
    struct Selection
    {
        std::string sessionId, gid, pin, app, mid, msgId;
    };

    static Json::Value envelope(const std::string& type, const std::string& id, Json::Value body);
    void send(const std::string& type, const std::string& id, Json::Value body);
    void sendSelection();
    void sendSessionList();
    // Follows the registered dialog view's loads: a new document has not mounted.
    void watchPage();
    template <typename Request>
    struct Pending
    {
        Request request;
        std::chrono::steady_clock::time_point deadline;
    };
    template <typename Request>
    void addRequest(std::deque<Pending<Request>>& pending, const Request& request);
    // The oldest request still in time, which the result answers; false when none waits.
    template <typename Request>
    bool takeRequest(std::deque<Pending<Request>>& pending, Request& request);

    std::deque<Pending<DialogPullMsg>> m_pulls;
    std::deque<Pending<std::string>> m_filePathIds;
    int m_requestTimeoutMs = DefaultRequestTimeoutMs;
    bool m_loaded = false;
    Selection m_selection;
    Json::Value m_sessions;
    // The last presence told, {"status", "type"}; null before any.
    Json::Value m_userStatus;
    // Held as a plain object: the view's widget base tells its destruction while the
    // pointer is still set, when the object is no view any more.
    QPointer<QObject> m_watched;
};

} // namespace vorq
