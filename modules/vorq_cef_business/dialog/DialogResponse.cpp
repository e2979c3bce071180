#include "DialogResponse.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/ParvuChannelManager.h"

#include <memory>

namespace vorq {

using frames::kDialogFrame;

namespace {

ICefWebWidget* dialogWidget()
{
    return VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kDialogFrame));
}

} // namespace

DialogResponse::DialogResponse()
    : QObject(nullptr)
{
}

DialogResponse::~DialogResponse() = default;

Json::Value DialogResponse::envelope(const std::string& type, const std::string& id, Json::Value body)
{
    CDialogMsg msg;
    msg.SetType(type);
    msg.SetId(id);
    msg.SetBody(std::move(body));
    return msg.TakeJson();
}

void DialogResponse::send(const std::string& type, const std::string& id, Json::Value body)
{
    watchPage();
    frames::pushToFrame("SendToDialogFrameMsg", kDialogFrame, envelope(type, id, std::move(body)));
}

void DialogResponse::watchPage()
{
    ICefWebWidget* widget = dialogWidget();
    ICefWebView* view = widget ? widget->GetCefWebView() : nullptr;
    // The view whose page mounted is gone, or another one is registered now: its page
    // has not mounted yet.
    if (!m_watched)
        m_loaded = false;
    if (!view || view == m_watched.data())
        return;
    m_watched = view;
    m_loaded = false;
    connect(view, &ICefWebView::SigLoadStarted, this, [this, view] {
        if (view == m_watched.data())
            m_loaded = false;
    });
    // What was chosen and listed goes with the view: a panel made anew (a main window made
    // again) opens on no conversation and lists its own chats.
    connect(view, &QObject::destroyed, this, [this](QObject* gone) {
        if (m_watched && m_watched.data() != gone)
            return;
        m_selection = Selection();
        m_sessions = Json::Value();
    });
}

void DialogResponse::firstPageMessages(const Json::Value& messages, const Json::Value&, bool)
{
    frames::trace("firstPageMessages");
    // A session's first page comes as it opens, asked by no request: it never takes
    // the id of one that waits.
    const DialogPullMsg unasked;
    PutDialogPullMsg(&unasked, messages);
}

void DialogResponse::scrollToMessage(const std::string&, unsigned long long, const std::string&)
{
    frames::trace("scrollToMessage");
}

void DialogResponse::pullDownMessages(const Json::Value& messages, bool)
{
    frames::trace("pullDownMessages");
    DialogPullMsg pull;
    if (takeRequest(m_pulls, pull))
        PutDialogPullMsg(&pull, messages);
}

// The page shows what the open chat sends and receives as it happens: it has no
// connection of its own.
void DialogResponse::appendNewMessages(const chat::PageMessages& messages, int flag)
{
    frames::trace("appendNewMessages");
    watchPage();
    frames::pushMessagesToFrame("SendToDialogFrameMsg", kDialogFrame,
                                envelope("add_msg", std::string(), Json::Value(Json::objectValue)), messages);
    // Received as they came (1), not a page of the history.
    if (flag == 1)
        emit SigDialogNewMessages(QString::fromStdString(messages.json));
    else if (flag == 2)
        emit SigDialogOwnMessagesAdded(QString::fromStdString(messages.json));
}

void DialogResponse::statusChangeWithMessages(const Json::Value& messages)
{
    frames::trace("statusChangeWithMessages");
    emit SigDialogMessagesChanged(QString::fromStdString(JSONUtils::stringFromJSON(messages)));
    Json::Value body(Json::objectValue);
    body["messages"] = messages;
    send("update_msg", std::string(), std::move(body));
}

void DialogResponse::revokedMessage(const Json::Value& messages)
{
    frames::trace("revokedMessage");
    statusChangeWithMessages(messages);
}

void DialogResponse::showMessagesByMsgId(const Json::Value& messages)
{
    PutDialogFilePathMsg(messages);
}

template <typename Request>
void DialogResponse::addRequest(std::deque<Pending<Request>>& pending, const Request& request)
{
    pending.push_back({request, std::chrono::steady_clock::now() + std::chrono::milliseconds(m_requestTimeoutMs)});
    if (pending.size() > MaxPendingRequests)
        pending.pop_front();
}

template <typename Request>
bool DialogResponse::takeRequest(std::deque<Pending<Request>>& pending, Request& request)
{
    const auto now = std::chrono::steady_clock::now();
    while (!pending.empty() && pending.front().deadline <= now) {
        LOG_INFO("dialog request timed out unanswered");
        pending.pop_front();
    }
    if (pending.empty()) {
        LOG_INFO("dialog result no request waits for dropped");
        return false;
    }
    request = std::move(pending.front().request);
    pending.pop_front();
    return true;
}

void DialogResponse::SetHistoryPullMsgParam(const DialogPullMsg* msg)
{
    if (msg)
        addRequest(m_pulls, *msg);
}

void DialogResponse::SetFilePathId(const std::string& id)
{
    addRequest(m_filePathIds, id);
}

void DialogResponse::ResponseGetLogin(const std::string& type, const std::string& id)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    const QUserInfo user = core->currentUser();
    Json::Value body(Json::objectValue);
    body["pin"] = user.pin.toStdString();
    body["app"] = user.app.toStdString();
    body["pwd"] = core->getToken();
    body["token"] = core->getAid();
    body["client"] = "pc";
    body["dvc"] = core->getAuthDvc();
    body["userIP"] = core->getAuthUserIp();
    body["workbench"] = ParvuChannelManager::inUse() ? "parvu" : "kiv";
    send(type, id, std::move(body));
}

void DialogResponse::SelectSession(const std::string& gid, const std::string& sessionId, const std::string& pin,
                                   const std::string& app, const std::string& mid, const std::string& msgId)
{
    m_selection = {sessionId, gid, pin, app, mid, msgId};
    watchPage();
    if (m_loaded)
        sendSelection();
}

void DialogResponse::SetSessionList(const Json::Value& sessions)
{
    m_sessions = sessions.isArray() ? sessions : Json::Value(Json::arrayValue);
    watchPage();
    if (m_loaded)
        sendSessionList();
}

void DialogResponse::sendSessionList()
{
    Json::Value body(Json::objectValue);
    body["sessions"] = m_sessions;
    send("session_list", std::string(), std::move(body));
}

void DialogResponse::sendSelection()
{
    const Selection& s = m_selection;
    Json::Value body(Json::objectValue);
    body["gid"] = s.gid;
    body["sessionId"] = s.sessionId;
    body["avatar"] = "";
    body["name"] = "";
    body["pin"] = s.pin;
    body["app"] = s.app;
    body["mid"] = s.mid;
    body["msgId"] = s.msgId;
    send("check_session", std::string(), std::move(body));
    auto session = std::make_shared<DialogSessionMsg>();
    session->gid = s.gid;
    session->pin = s.pin;
    session->app = s.app;
    emit SigDialogChangeSession(session);
}

void DialogResponse::loadingCompleted()
{
    watchPage();
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_userStatus.isObject())
        send("user_status", std::string(), m_userStatus);
    // The list first: the page names the selected conversation from it.
    if (m_sessions.isArray())
        sendSessionList();
    if (!m_selection.gid.empty() || !m_selection.pin.empty())
        sendSelection();
}

void DialogResponse::PutDialogPullMsg(const DialogPullMsg* pull, const Json::Value& messages)
{
    if (!pull)
        return;
    Json::Value body(Json::objectValue);
    body["pin"] = pull->pin;
    body["app"] = pull->app;
    body["sessionId"] = pull->sessionId;
    body["gid"] = pull->gid;
    body["messages"] = messages;
    send("pull_msg", pull->id, std::move(body));
}

void DialogResponse::SendSearchMsgToHistory(const Json::Value& messages)
{
    DialogPullMsg pull;
    if (takeRequest(m_pulls, pull))
        PutDialogPullMsg(&pull, messages);
}

void DialogResponse::PutDialogFilePathMsg(const Json::Value& messages)
{
    std::string id;
    if (!takeRequest(m_filePathIds, id))
        return;
    Json::Value body(Json::objectValue);
    body["messages"] = messages;
    send("file_path", id, std::move(body));
}

void DialogResponse::SendParvuAppInstalledResult(const std::string& id, bool success, bool installed,
                                                 const std::string& errMsg)
{
    Json::Value body(Json::objectValue);
    body["success"] = success;
    body["installed"] = installed;
    if (!errMsg.empty())
        body["errMsg"] = errMsg;
    send("check_app_installed_result", id, std::move(body));
}

void DialogResponse::SendParvuAuthCodeResult(const std::string& id, bool success, const std::string& authCode,
                                             const std::string& errMsg)
{
    Json::Value body(Json::objectValue);
    body["success"] = success;
    if (!authCode.empty())
        body["authCode"] = authCode;
    if (!errMsg.empty())
        body["errMsg"] = errMsg;
    send("get_me_auth_code_result", id, std::move(body));
}

void DialogResponse::SetEditContent(const std::string& image, const std::string& text)
{
    Json::Value body;
    if (!image.empty())
        body["image"] = image;
    if (!text.empty())
        body["text"] = text;
    send("edit_message", std::string(), std::move(body));
}

void DialogResponse::SetUserStatus(const std::string& status, const std::string& type)
{
    // The page has the token from the login data already; a status never carries it.
    m_userStatus = Json::Value(Json::objectValue);
    m_userStatus["status"] = status;
    m_userStatus["type"] = type;
    // Without the page's view there is nobody to tell yet: the chat page opens later, or
    // never, and hears it once it has loaded.
    if (dialogWidget())
        send("user_status", std::string(), m_userStatus);
}

void DialogResponse::SetLeftSideSelect(const std::string& index)
{
    Json::Value body(Json::objectValue);
    body["index"] = index;
    send("on_side_card_select", std::string(), std::move(body));
}

void DialogResponse::MessageClickNotify(const std::string& sessionId, const std::string& messageId,
                                        const std::string& type)
{
    Json::Value body(Json::objectValue);
    body["sessionId"] = sessionId;
    body["messageId"] = messageId;
    body["type"] = type;
    send("sys_notify_check", std::string(), std::move(body));
}

void DialogResponse::PasteContent()
{
    if (ICefWebWidget* widget = dialogWidget())
        if (ICefWebView* view = widget->GetCefWebView())
            view->Paste();
}

} // namespace vorq
