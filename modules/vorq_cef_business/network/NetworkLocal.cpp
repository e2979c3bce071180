#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"

#include <QUrl>

namespace vorq {

namespace {

QString qtext(const std::string& key, const Json::Value& body)
{
    return QString::fromStdString(JSONUtils::optString(key, body));
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

bool NetworkProcess::handleLocalRequest(const Request& request)
{
    using Handler = void (NetworkProcess::*)(const Request&);
    static const std::map<std::string, Handler> handlers = {
        {"local.session.switch", &NetworkProcess::handleLocalSessionSwitch},
        {"local.notification.show", &NetworkProcess::handleLocalNotificationShow},
        {"local.notification.session_action", &NetworkProcess::handleLocalNotificationSessionAction},
        {"local.phone.open_call_dialog", &NetworkProcess::handleLocalPhoneOpenCallDialog},
        {"local.passport.free_login_url", &NetworkProcess::handleLocalPassportFreeLogin},
        {"local.user_setting.get", &NetworkProcess::handleLocalUserSetting},
        {"local.user_setting.set", &NetworkProcess::handleLocalUserSetting},
        {"local.setting.action", &NetworkProcess::handleLocalSettingAction},
        {"local.attachment.copy_image", &NetworkProcess::handleLocalAttachment},
        {"local.attachment.save_as", &NetworkProcess::handleLocalAttachment},
        {"local.attachment.open", &NetworkProcess::handleLocalAttachment},
        {"local.download.open_manager", &NetworkProcess::handleLocalDownloadOpenManager},
        {"local.waiter.switch_presence", &NetworkProcess::handleLocalSwitchPresence},
    };
    auto found = handlers.find(request.msgType);
    if (found == handlers.end())
        return false;
    // Settings and files are the workbench's own business, never a plug-in page's nor
    // a frame's inside a workbench page.
    const bool framesOnly = request.msgType == "local.setting.action" || startsWith(request.msgType, "local.user_setting.")
                            || startsWith(request.msgType, "local.attachment.");
    if (framesOnly && !PageTrust::MaySpeak(request.caller, PageTrust::WorkbenchPage)) {
        LOG_ERROR("NetworkProcess refused " << LogMask::text(request.msgType) << " from "
                                            << LogMask::text(request.caller.viewName.toStdString())
                                            << (request.caller.IsTopFrame() ? "" : ", an inner frame"));
        bridge::replyPlain(request, -1, "not allowed for this page");
        return true;
    }
    (this->*found->second)(request);
    return true;
}

void NetworkProcess::handleLocalSessionSwitch(const Request& request)
{
    PluginResponse* response = VORQCefBusiness::Instance()->GetPluginResponse();
    const Json::Value& body = request.body;
    if (response)
        response->SyncSessionFromWeb(qtext("ownerPin", body), qtext("ownerApp", body), qtext("venderID", body),
                                     qtext("sessionID", body));
    bridge::replyEcho(request, response ? 1 : -1);
}

void NetworkProcess::handleLocalNotificationShow(const Request& request)
{
    const std::string type = JSONUtils::optString("type", request.body);
    const bool shown = type == "customer_message" || type == "notice";
    if (shown)
        emit SigShowNativeNotification(QString::fromStdString(JSONUtils::stringFromJSON(request.body)));
    bridge::replyPlain(request, shown ? 1 : -1);
}

void NetworkProcess::handleLocalNotificationSessionAction(const Request& request)
{
    const Json::Value& body = request.body;
    const std::string action = JSONUtils::optString("action", body);
    const Json::Value& session = JSONUtils::optObject("session", body);
    const bool valid = (action == "read" || action == "reply") && JSONUtils::optInt("sessionType", session) == 4
                       && !JSONUtils::optString("sessionID", session).empty();
    if (valid)
        emit SigUpdateNativeNotificationSession(QString::fromStdString(JSONUtils::stringFromJSON(body)));
    bridge::replyPlain(request, valid ? 1 : -1);
}

void NetworkProcess::handleLocalPhoneOpenCallDialog(const Request& request)
{
    const Json::Value& body = request.body;
    const QString accountId = qtext("accountId", body);
    const int type = JSONUtils::optInt("type", body);
    const QString name = qtext("name", body);
    const int balance = JSONUtils::optInt("balance", body);
    const QString balanceDesc = qtext("balanceDesc", body);
    const int callType = JSONUtils::optInt("callType", body);
    const QString bizType = qtext("bizType", body);
    const QString bizKey = qtext("bizKey", body);
    const QString cApp = qtext("cApp", body);
    const QString cPin = qtext("cPin", body);
    const bool valid = !accountId.isEmpty() && !cPin.isEmpty() && callType == 2 && !bizType.isEmpty()
                       && !bizKey.isEmpty();
    if (valid)
        emit VORQCefBusiness::Instance()->SigOpenPhoneCallDialog(accountId, type, name, balance, balanceDesc,
                                                                 callType, bizType, bizKey, cApp, cPin);
    bridge::replyEcho(request, valid ? 1 : -1);
}

void NetworkProcess::handleLocalDownloadOpenManager(const Request& request)
{
    emit VORQCefBusiness::Instance()->SigOpenDownloadManager();
    bridge::replyEcho(request, 1);
}

void NetworkProcess::handleLocalPassportFreeLogin(const Request& request)
{
    const int reqId = request.reqId;
    const ReplyTarget target = request.target;
    auto reply = [reqId, target](int code, const std::string& errMsg, const std::string& address) {
        Json::Value message(Json::objectValue);
        message["reqId"] = reqId;
        message["code"] = code;
        message["msgType"] = "local.passport.free_login_url";
        message["msgID"] = "";
        if (!errMsg.empty())
            message["errMsg"] = errMsg;
        message["body"] = Json::Value(Json::objectValue);
        if (!address.empty())
            message["body"]["url"] = address;
        invokeJsReply(message, target);
    };
    const QString text = qtext("returnUrl", request.body);
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool valid = !text.isEmpty() && url.isValid() && !url.host(QUrl::FullyDecoded).isEmpty()
                       && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!valid) {
        reply(-1, "invalid returnUrl", "");
        return;
    }
    auto plugins = VORQCore::shareInstance()->pluginService();
    if (!plugins) {
        reply(-1, "plugin service unavailable", "");
        return;
    }
    // A login token goes only to the hosts the plug-in service signs in on.
    if (!plugins->isTrustedLink(text)) {
        LOG_ERROR("NetworkProcess refused a free login to " << url.host().toStdString());
        reply(-1, "untrusted returnUrl", "");
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    plugins->freeLoginUrl(text, [alive, reply](const std::string& address) {
        if (alive.expired())
            return;
        if (address.empty())
            reply(-1, "passport login token unavailable", "");
        else
            reply(1, "", address);
    });
}

void NetworkProcess::handleLocalSwitchPresence(const Request& request)
{
    auto login = VORQCore::shareInstance()->loginService();
    if (!login) {
        bridge::replyEcho(request, -1);
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    const Request copy = request;
    login->switchPresence(JSONUtils::optInt("us", request.body), JSONUtils::optInt("ext", request.body),
                          [alive, copy](int code) {
                              MainQueue::asyncDispatch([alive, copy, code] {
                                  if (!alive.expired())
                                      bridge::replyEcho(copy, code);
                              });
                          });
}

} // namespace vorq
