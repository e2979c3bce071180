#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business_export.h"
#include "vorq_core/chat/IChatUIListener.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <string>

class ICefWebView;

namespace vorq {

// What the desktop side sends the chat-dialog page: answers to its requests, the
// session selection (held until the page has mounted, and again after each reload),
// the user interface's pushes and the dialog chat's listener. Main thread only.
class VORQ_CEF_BUSINESS_EXPORT DialogResponse : public QObject, public IChatUIListener
{
    Q_OBJECT
public:
    // Paging and file-path requests still waiting for their results.
    static constexpr std::size_t MaxPendingRequests = 16;

    DialogResponse();
    ~DialogResponse() override;

    void firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag) override;
    void scrollToMessage(const std::string&, unsigned long long, const std::string&) override;
    void pullDownMessages(const Json::Value& messages, bool flag) override;
    void appendNewMessages(const Json::Value&, int) override;
    void statusChangeWithMessages(const Json::Value&) override;
    void revokedMessage(const Json::Value&) override;
    void keytypingMessage() override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value& messages) override;
    void sendersAvatarPath(const Json::Value&) override {}

    // The login data, only while the dialog page shows a local or home-domain page.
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
    void SetUserStatus(const std::string& status, const std::string& type);
    void SetLeftSideSelect(const std::string& index);
    void MessageClickNotify(const std::string& sessionId, const std::string& messageId, const std::string& type);
    void PasteContent();

    // A request whose results come next; results answer the requests in order, and
    // those of a request a newer one has replaced are dropped.
    void SetFilePathId(const std::string& id);
    void SetHistoryPullMsgParam(const DialogPullMsg* msg);
    // The page has mounted: the current selection is sent.
    void loadingCompleted();

signals:
    void SigDialogChangeSession(vorq::FrameRecordPtr param);

private:
    struct Selection
    {
        std::string sessionId, gid, pin, app, mid, msgId;
    };

    void send(const std::string& type, const std::string& id, Json::Value body);
    // False, logged, unless the dialog page shows a local or home-domain page.
    bool dialogPageIsTrusted();
    void sendSelection();
    // Follows the registered dialog view's loads: a new document has not mounted.
    void watchPage();
    // The request the next result answers; false when it is stale (a newer one waits).
    template <typename Request>
    bool takeRequest(std::deque<Request>& pending, Request& request);

    std::deque<DialogPullMsg> m_pulls;
    DialogPullMsg m_pullMsg; // the latest, for results that no request asked for
    std::deque<std::string> m_filePathIds;
    std::string m_filePathId;
    bool m_loaded = false;
    Selection m_selection;
    QPointer<ICefWebView> m_watched;
};

} // namespace vorq
