#include "DialogHtmlProcess.h"

#include "DialogMessage.h"
#include "DialogResponse.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/ParvuChannelManager.h"

#include <QPointer>

#include <algorithm>

namespace vorq {

namespace {

// The elements of an array that have a text form.
std::vector<std::string> texts(const char* key, const Json::Value& body)
{
    std::vector<std::string> list;
    const Json::Value& array = JSONUtils::optObject(key, body);
    if (!array.isArray())
        return list;
    for (const Json::Value& element : array)
        if (!element.isObject() && !element.isArray() && !element.isNull())
            list.push_back(element.asString());
    return list;
}

// "params" as it stands (a text or an object), else the three keys the host reads.
std::string checkAppInstalledParams(const Json::Value& body)
{
    if (body.isMember("params")) {
        const Json::Value& params = body["params"];
        if (params.isString())
            return params.asString();
        return params.isObject() ? JSONUtils::stringFromJSON(params) : std::string();
    }
    Json::Value picked(Json::objectValue);
    for (const char* key : {"protocols", "executablePattern", "bundleId"})
        if (body.isMember(key))
            picked[key] = body[key];
    return picked.empty() ? std::string() : JSONUtils::stringFromJSON(picked);
}

// One line of a page's log: at most the cap, no line breaks of its own.
std::string logLine(std::string text, std::size_t cap)
{
    if (text.size() > cap) {
        std::size_t cut = cap;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text.resize(cut);
    }
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

DialogHtmlProcess::DialogHtmlProcess()
    : QObject(nullptr)
{
    registerRequests();
}

DialogHtmlProcess::~DialogHtmlProcess() = default;

void DialogHtmlProcess::registerRequests()
{
    ProcessRequestFromJS::Instance()->RegisterCefRequestChatFunc(QStringLiteral("sendToMaster"), this);
    m_handlers = {
        {"plug_did_mount", &DialogHtmlProcess::msgParseVersion},
        {"get_login_user", &DialogHtmlProcess::msgParseGetLogin},
        {"unreads_change", &DialogHtmlProcess::msgParseUnreads},
        {"sys_notify", &DialogHtmlProcess::msgParseSysNotify},
        {"sys_notify_click", &DialogHtmlProcess::msgParseSysNotifyClick},
        {"shot_screen", &DialogHtmlProcess::msgParseShotScreen},
        {"play_media", &DialogHtmlProcess::msgParsePlayMedia},
        {"download", &DialogHtmlProcess::msgParseDownload},
        {"chat_msg", &DialogHtmlProcess::msgParseChatMsg},
        {"pull_msg", &DialogHtmlProcess::msgParsePull},
        {"file_path", &DialogHtmlProcess::msgParseFilePath},
        {"revoke_msg", &DialogHtmlProcess::msgParseRevoke},
        {"open_file", &DialogHtmlProcess::msgParseOpenFile},
        {"open_url", &DialogHtmlProcess::msgParseOpenUrl},
        {"check_session", &DialogHtmlProcess::msgParseCheckSession},
        {"write_log", &DialogHtmlProcess::msgParseWriteLog},
        {"check_app_installed", &DialogHtmlProcess::msgCheckAppInstalled},
        {"get_me_auth_code", &DialogHtmlProcess::msgGetMeAuthCode},
        // The shipped page has no connection of its own: it sends through the desktop.
        {"send_msg", &DialogHtmlProcess::msgParseSendMsg},
    };
}

void DialogHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO& request)
{
    const std::string text = request.param.toStdString();
    CDialogMsg msg;
    const bool parsed = msg.Serialize(text);
    // The page's text may hold what the customer wrote: only its shape is logged.
    LOG_INFO("OnDialogFrameMsg: ------> type=" << LogMask::text(msg.GetType()) << " id=" << LogMask::text(msg.GetId())
                                               << " view=" << request.viewId.toStdString() << " size=" << text.size());
    if (!parsed)
        return;
    m_type = msg.GetType();
    m_id = msg.GetId();
    m_viewId = request.viewId;
    m_fromDialogView = PageTrust::MaySpeak(PageSpeaker::OfRequest(request), PageTrust::NamedPage,
                                           QLatin1String(frames::kDialogFrame));
    auto found = m_handlers.find(m_type);
    if (found != m_handlers.end())
        (this->*found->second)(msg.GetBody());
}

bool DialogHtmlProcess::fromDialogView(const char* what) const
{
    if (m_fromDialogView)
        return true;
    LOG_WARN(what << " refused from view " << m_viewId.toStdString());
    return false;
}

void DialogHtmlProcess::msgParseVersion(const Json::Value& body)
{
    const std::string version = JSONUtils::optString("version", body);
    LOG_INFO("dialog did mount version: " << LogMask::text(version));
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!version.empty() && core && core->settingService())
        core->settingService()->setDialogVersion(version);
    if (m_response && fromDialogView("plug_did_mount"))
        m_response->loadingCompleted();
}

void DialogHtmlProcess::msgParseGetLogin(const Json::Value&)
{
    if (m_response && fromDialogView("get_login_user"))
        m_response->ResponseGetLogin(m_type, m_id);
}

void DialogHtmlProcess::msgParseUnreads(const Json::Value& body)
{
    emit SigDialogFrameUnRead(JSONUtils::optInt("nums", body, 0));
}

void DialogHtmlProcess::msgParseSysNotify(const Json::Value& body)
{
    auto notify = std::make_shared<DialogNotifyMsg>();
    notify->pin = JSONUtils::optLowerString("pin", body);
    notify->app = JSONUtils::optString("app", body);
    notify->type = JSONUtils::optInt("type", body, 0);
    notify->title = JSONUtils::optString("title", body);
    notify->image = JSONUtils::optString("image", body);
    notify->content = JSONUtils::optString("content", body);
    notify->sessionId = JSONUtils::optString("sessionId", body);
    notify->messageId = JSONUtils::optString("messageId", body);
    notify->sessionType = JSONUtils::optInt("sessionType", body, 0);
    notify->unreadCount = JSONUtils::optInt("unreadCount", body, 0);
    notify->action = "add";
    emit SigDialogFrameSysNotify(notify);
}

void DialogHtmlProcess::msgParseSysNotifyClick(const Json::Value& body)
{
    auto notify = std::make_shared<DialogNotifyMsg>();
    notify->pin = JSONUtils::optLowerString("pin", body);
    notify->app = JSONUtils::optString("app", body);
    notify->sessionId = JSONUtils::optString("sessionId", body);
    notify->sessionType = JSONUtils::optInt("sessionType", body, 0);
    notify->unreadCount = JSONUtils::optInt("unreadCount", body, 0);
    notify->action = "remove";
    emit SigDialogFrameSysNotify(notify);
}

void DialogHtmlProcess::msgParseShotScreen(const Json::Value& body)
{
    emit SigDialogFrameShotScreen(JSONUtils::optInt("type", body, 0) == 1 ? 1 : 0);
}

void DialogHtmlProcess::msgParsePlayMedia(const Json::Value& body)
{
    const std::string id = JSONUtils::optString("id", body);
    QString localUrl = QString::fromStdString(JSONUtils::optString("localUrl", body));
    if (!id.empty() || localUrl.isEmpty()) {
        emit SigDialogOpenAttachFile(QString::fromStdString(id), QString::fromStdString(JSONUtils::optString("url", body)),
                                     JSONUtils::optInt("type", body, 0));
        return;
    }
    localUrl.replace(QStringLiteral("thumbnails"), QStringLiteral("images"));
    if (!frames::isOpenableFile(localUrl)) {
        LOG_WARN("dialog play_media refused: not a file of the workbench's folders");
        return;
    }
    frames::desktopActions().openFile(localUrl);
}

void DialogHtmlProcess::msgParseDownload(const Json::Value& body)
{
    auto download = std::make_shared<DialogDownloadMsg>();
    download->file = JSONUtils::optString("file", body);
    download->name = JSONUtils::optString("name", body);
    download->id = JSONUtils::optString("id", body);
    emit SigDialogDownloadFile(download);
}

void DialogHtmlProcess::msgParseChatMsg(const Json::Value& body)
{
    const std::string message = JSONUtils::optString("message", body);
    if (message.empty() || !fromDialogView("chat_msg"))
        return;
    if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
        chat->saveEnterpriseMessage(message);
}

void DialogHtmlProcess::msgParsePull(const Json::Value& body)
{
    auto pull = std::make_shared<DialogPullMsg>();
    pull->id = m_id;
    pull->pin = JSONUtils::optLowerString("pin", body);
    pull->app = JSONUtils::optString("app", body);
    pull->sessionId = JSONUtils::optString("sessionId", body);
    pull->gid = JSONUtils::optString("gid", body);
    pull->startTime = JSONUtils::optInt64("startTime", body);
    pull->endTime = JSONUtils::optInt64("endTime", body);
    pull->keyword = JSONUtils::optString("keyword", body);
    pull->desc = JSONUtils::optInt("desc", body, 1);
    pull->type = JSONUtils::optInt("type", body, 1);
    pull->count = JSONUtils::optInt("count", body, 30);
    emit SigDialogPullDownRefresh(pull);
}

void DialogHtmlProcess::msgParseFilePath(const Json::Value& body)
{
    if (m_response)
        m_response->SetFilePathId(m_id);
    emit SigDialogFilePath(texts("messages", body));
}

void DialogHtmlProcess::msgParseRevoke(const Json::Value& body)
{
    emit SigDialogRevokeMsg(texts("id", body), JSONUtils::optString("pin", body));
}

void DialogHtmlProcess::msgParseOpenFile(const Json::Value& body)
{
    const QString path = QString::fromStdString(JSONUtils::optString("url", body));
    const int type = JSONUtils::optInt("type", body, 0);
    if (path.isEmpty() || (type != 1 && type != 2))
        return;
    if (type == 1 ? !frames::isOpenableFile(path) : !frames::isWorkbenchPath(path)) {
        LOG_WARN("dialog open_file refused: not a file of the workbench's folders");
        return;
    }
    if (type == 1)
        frames::desktopActions().openFile(path);
    else
        frames::desktopActions().openFolder(path);
}

void DialogHtmlProcess::msgParseOpenUrl(const Json::Value& body)
{
    const QString url = QString::fromStdString(JSONUtils::optString("url", body)).trimmed();
    if (!url.isEmpty())
        VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

void DialogHtmlProcess::msgParseCheckSession(const Json::Value& body)
{
    auto session = std::make_shared<DialogSessionMsg>();
    session->gid = JSONUtils::optString("gid", body);
    session->pin = JSONUtils::optString("pin", body);
    session->app = JSONUtils::optString("app", body);
    emit SigDialogChangeSession(session);
}

void DialogHtmlProcess::msgParseSendMsg(const Json::Value& body)
{
    const Json::Value& parts = JSONUtils::optObject("parts", body);
    if (!parts.isArray() || parts.empty()) {
        LOG_WARN("dialog send_msg without parts dropped");
        return;
    }
    if (!fromDialogView("send_msg"))
        return;
    auto send = std::make_shared<DialogSendMsg>();
    send->parts = parts;
    send->quoteMsgId = JSONUtils::optString("quote", body);
    emit SigDialogSendMsg(send);
}

void DialogHtmlProcess::msgParseWriteLog(const Json::Value& body)
{
    if (!fromDialogView("write_log"))
        return;
    const std::string level = JSONUtils::optString("logLevel", body);
    const std::string line = "dialog log: " + logLine(JSONUtils::optString("logMsg", body), MaxLogBytes);
    if (level == "debug")
        LOG_DEBUG(line);
    else if (level == "warn")
        LOG_WARN(line);
    else if (level == "error")
        LOG_ERROR(line);
    else
        LOG_INFO(line);
}

void DialogHtmlProcess::msgCheckAppInstalled(const Json::Value& body)
{
    const std::string id = m_id;
    if (!ParvuChannelManager::inUse()) {
        LOG_WARN("CheckAppInstalled ignored, parvu channel unsupported");
        if (m_response)
            m_response->SendParvuAppInstalledResult(id, false, false, "parvu channel unsupported");
        return;
    }
    const std::string params = checkAppInstalledParams(body);
    if (params.empty()) {
        LOG_WARN("CheckAppInstalled invalid params");
        if (m_response)
            m_response->SendParvuAppInstalledResult(id, false, false, "invalid check_app_installed params");
        return;
    }
    ParvuChannelManager* channel = ParvuChannelManager::sharedInstance();
    QPointer<DialogHtmlProcess> self(this);
    const bool sent = channel->checkAppInstalled(params, [self, id](bool ok, bool installed, const std::string& reason) {
        MainQueue::asyncDispatch([self, id, ok, installed, reason] {
            if (self && self->m_response)
                self->m_response->SendParvuAppInstalledResult(id, ok, installed, reason);
        });
    });
    if (!sent && m_response)
        m_response->SendParvuAppInstalledResult(id, false, false, "parvu channel unavailable");
}

void DialogHtmlProcess::msgGetMeAuthCode(const Json::Value&)
{
    const std::string id = m_id;
    if (!ParvuChannelManager::inUse()) {
        LOG_WARN("GetMeAuthCode ignored, parvu channel unsupported");
        if (m_response)
            m_response->SendParvuAuthCodeResult(id, false, std::string(), "parvu channel unsupported");
        return;
    }
    emit VORQCefBusiness::Instance()->SigDismissMainWindowForAuthCode();
    ParvuChannelManager* channel = ParvuChannelManager::sharedInstance();
    QPointer<DialogHtmlProcess> self(this);
    const bool sent = channel->getMeAuthCode([self, id](bool ok, const std::string& authCode, const std::string& reason) {
        MainQueue::asyncDispatch([self, id, ok, authCode, reason] {
            if (self && self->m_response)
                self->m_response->SendParvuAuthCodeResult(id, ok, authCode, reason);
        });
    });
    if (!sent && m_response)
        m_response->SendParvuAuthCodeResult(id, false, std::string(), "parvu channel unavailable");
}

} // namespace vorq
