#include "RedPacketDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFileInfo>

namespace vorq {

namespace {

const char kRedPacketView[] = "redpacket_frame_browser";
// The page request's parameter and its data are the page's: larger ones are refused.
const int kMaxRedPacketRequest = 256 * 1024;

using OpenRedPacket = SingleDialog<RedPacketDialog>;

std::string redPacketText(const char* key, const Json::Value& object)
{
    return JSONUtils::optString(key, object);
}

void reportRedPacketError(const std::string& detail)
{
    if (auto points = fromCore<&VORQCore::buryingPoint>())
        points->performance("ERROR", "redpacket", detail, std::string());
}

// The grab and query answers: they outlive the dialog, whose page then hears nothing.
void redPacketRequestAnswered(int code, bool grab, const std::string& id)
{
    const char* name = grab ? "grabRedPacket" : "queryRedPacket";
    if (code == 0) {
        LOG_INFO(name << " success");
        return;
    }
    const bool noId = code == -3;
    const std::string detail =
        std::string(name) + (noId ? " failed, redpacket id is empty: " : " failed, data parse error: ") + id;
    LOG_WARN(LogMask::text(detail));
    reportRedPacketError(detail);
    QString shown;
    if (grab)
        shown = noId ? RedPacketDialog::tr("grab redpacket failed, redpacket id is empty")
                     : RedPacketDialog::tr("grab redpacket failed, data parse error");
    else
        shown = noId ? RedPacketDialog::tr("query redpacket failed, redpacket id is empty")
                     : RedPacketDialog::tr("query redpacket failed, data parse error");
    Json::Value data(Json::objectValue);
    data["errorMsg"] = shown.toStdString();
    VORQCefBusiness::Instance()->GetPluginResponse()->SendRedPacketToPlugin(QLatin1String(kRedPacketView),
                                                                            "showErrorMsg", data);
}

} // namespace

RedPacketDialog* RedPacketDialog::showDialog(QWidget* parent, bool sendMode, const QString& messageId,
                                             const QString& customerPin, const QString& customerApp,
                                             const QString& customerLogo, const QString& customerNickName,
                                             const std::string& chatId)
{
    closeDialog();
    auto* dialog = new RedPacketDialog(parent, sendMode, messageId, customerPin, customerApp, customerLogo,
                                       customerNickName, chatId);
    OpenRedPacket::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void RedPacketDialog::closeDialog()
{
    if (RedPacketDialog* open = OpenRedPacket::current())
        open->close();
}

RedPacketDialog* RedPacketDialog::current()
{
    return OpenRedPacket::current();
}

RedPacketDialog::RedPacketDialog(QWidget* parent, bool sendMode, const QString& messageId,
                                 const QString& customerPin, const QString& customerApp, const QString& customerLogo,
                                 const QString& customerNickName, const std::string& chatId)
    : OpaqueDialog(false, parent, true)
    , m_sendMode(sendMode)
    , m_messageId(messageId)
    , m_customerPin(customerPin)
    , m_customerApp(customerApp)
    , m_customerLogo(customerLogo)
    , m_customerNickName(customerNickName)
    , m_chatId(chatId)
    , m_alive(std::make_shared<char>(0))
{
    m_chatService = fromCore<&VORQCore::chatService>();
    initUi();
    setMinimumSize(DpiTool::scaleDefault(QSize(340, 505)));
    setAutoFillBackground(true);
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigPluginFrameRedPacket, this,
            &RedPacketDialog::slotRedPacketRequest);
    connect(this, &RedPacketDialog::sigCloseDialog, this, &RedPacketDialog::closeDialog);
    if (m_chatService) {
        const std::weak_ptr<char> alive = m_alive;
        RedPacketDialog* self = this;
        m_observerToken = m_chatService->addRedPacketObserver([alive, self](const std::string& event) {
            if (alive.lock() && !event.empty())
                self->ParseRedPacketEventMsg(event);
        });
    }
}

RedPacketDialog::~RedPacketDialog()
{
    // Only this dialog's own observer: a newer dialog's stays registered.
    if (m_chatService)
        m_chatService->removeRedPacketObserver(m_observerToken);
    if (OpenRedPacket::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kRedPacketView), m_webWidget);
}

void RedPacketDialog::initUi()
{
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kRedPacketView), 0);
    if (m_webWidget) {
        const QFileInfo page(m_sendMode ? UiUtils::getRedPacketSendHtmlPath() : UiUtils::getRedPacketViewHtmlPath());
        ReceptionChat::loadPackagedPage(m_webWidget, QLatin1String(kRedPacketView), "redPacketHtml",
                                        page.absolutePath().toStdString(), page.fileName(), [](bool loaded) {
                                            if (!loaded)
                                                LOG_ERROR("red packet page has no intact package");
                                        });
        if (ICefWebView* view = m_webWidget->GetCefWebView())
            connect(view, &ICefWebView::SigLoadFinished, this, &RedPacketDialog::slotLoadFinished);
    }
    setTitleBarVisible(false);
}

void RedPacketDialog::push(const std::string& method, const Json::Value& data)
{
    VORQCefBusiness::Instance()->GetPluginResponse()->SendRedPacketToPlugin(QLatin1String(kRedPacketView), method,
                                                                            data);
}

void RedPacketDialog::showErrorMsg(const QString& text)
{
    Json::Value data(Json::objectValue);
    data["errorMsg"] = text.toStdString();
    push("showErrorMsg", data);
}

void RedPacketDialog::confirmAction()
{
    closeDialog();
}

void RedPacketDialog::slotLoadFinished()
{
    const QUserInfo user = fromCore<&VORQCore::currentUser>();
    Json::Value info(Json::objectValue);
    info["customerPin"] = m_customerPin.toStdString();
    info["customerApp"] = m_customerApp.toStdString();
    info["customerNickName"] = m_customerNickName.toStdString();
    info["customerLogo"] = m_customerLogo.toStdString();
    info["waiterPin"] = user.pin.toStdString();
    info["waiterApp"] = user.app.toStdString();
    info["waiterNickName"] = user.showName.toStdString();
    info["waiterLogo"] = user.avatar.toStdString();
    info["waiterType"] = fromCore<&VORQCore::getRealType>();
    push("setCustomerInfo", info);
    if (m_sendMode || !m_chatService)
        return;
    const std::weak_ptr<char> alive = m_alive;
    RedPacketDialog* self = this;
    m_chatService->getRedPacketInfo(m_chatId, m_messageId.toStdString(), [alive, self](const std::string& text) {
        if (!alive.lock())
            return;
        Json::Value packet;
        if (!JSONUtils::parseJSON(text, packet) || !packet.isObject()) {
            LOG_WARN("red packet information unreadable");
            return;
        }
        self->m_redPacketId = JSONUtils::optString("redPacketId", packet);
        const QUserInfo user = fromCore<&VORQCore::currentUser>();
        const bool agentSent = JSONUtils::optString("direction", packet) == "send";
        packet["senderNickName"] = (agentSent ? user.showName : self->m_customerNickName).toStdString();
        packet["receiverPin"] = (agentSent ? self->m_customerPin : user.pin).toStdString();
        packet["receiverApp"] = (agentSent ? self->m_customerApp : user.app).toStdString();
        packet["receiverNickName"] = (agentSent ? self->m_customerNickName : user.showName).toStdString();
        self->push("setRedPacketInfo", packet);
    });
}

void RedPacketDialog::slotRedPacketRequest(const QString& viewName, const QString& param)
{
    // The relay and the free-login address are this dialog's page's only.
    if (viewName != QLatin1String(kRedPacketView) || OpenRedPacket::current() != this) {
        LOG_WARN("red packet request refused from view " << viewName.toStdString());
        return;
    }
    Json::Value request;
    if (param.size() > kMaxRedPacketRequest || !JSONUtils::parseJSON(param.toStdString(), request) ||
        !request.isObject()) {
        LOG_ERROR("this is not object, param size: " << param.size());
        return;
    }
    const std::string requestId = redPacketText("requestId", request);
    const std::string method = redPacketText("method", request);
    const std::string dataText = redPacketText("data", request);
    const std::string functionId = redPacketText("requestFunctionId", request);
    if (method == "closeWindow") {
        closeDialog();
        return;
    }
    // The data may hold what the agent typed: only its size is logged.
    LOG_INFO("receive cef redpacket request ,method is "
             << LogMask::text(method) << ",request id is " << LogMask::text(requestId)
             << "function id: " << LogMask::text(functionId) << ", data size " << dataText.size());
    Json::Value data;
    if (!dataText.empty() && !JSONUtils::parseJSON(dataText, data)) {
        LOG_ERROR("parse json failed, data size: " << dataText.size());
        data = Json::Value();
    }
    if (!m_chatService)
        return;
    if (method == "sendHttpRequest") {
        const std::weak_ptr<char> alive = m_alive;
        RedPacketDialog* self = this;
        m_chatService->sendRedPacketHttpRequest(
            m_chatId, requestId, functionId, data,
            [alive, self](int code, const std::string& id, const std::string& response) {
                if (alive.lock())
                    self->ParseRedPacketHttpMsg(code, id, response);
            });
    } else if (method == "grabRedPacket" || method == "getRedPacketInfoDetail") {
        const std::string id = data.isObject() ? JSONUtils::optString("redPacketMsgSessionId", data) : std::string();
        if (id.empty())
            return;
        const bool grab = method == "grabRedPacket";
        auto answered = [grab, id](int code) { redPacketRequestAnswered(code, grab, id); };
        if (grab)
            m_chatService->grabRedPacket(m_chatId, id, answered);
        else
            m_chatService->queryRedPacket(m_chatId, id, 1, answered);
    } else if (method == "openExternalUrl") {
        if (!data.isObject())
            return;
        VORQBrowser::Instance()->OpenOutSideUrl(QString::fromStdString(JSONUtils::optString("url", data)),
                                                JSONUtils::optBool("freeLogin", data));
    }
}

void RedPacketDialog::ParseRedPacketHttpMsg(int code, const std::string& requestId, const std::string& response)
{
    if (code == -1) {
        Json::Value failed(Json::objectValue);
        failed["code"] = -1;
        failed["msg"] = tr("response error, please try it later!").toStdString();
        failed["requestId"] = requestId;
        push("httpResponse", failed);
        reportRedPacketError("response error: " + requestId + ", detail: " + response);
        return;
    }
    Json::Value answer;
    if (!JSONUtils::parseJSON(response, answer) || !answer.isObject()) {
        LOG_ERROR("http_response parse error! detail size: " << response.size());
        return;
    }
    answer["requestId"] = requestId;
    const std::string functionId = redPacketText("red_packet_functionId", answer);
    // An empty or padded code is no success.
    const bool succeeded = redPacketText("code", answer) == "0" && redPacketText("subCode", answer) == "0";
    if (!succeeded) {
        LOG_WARN("redpacket http error: requestId: " << requestId);
        reportRedPacketError("redpacket http error: requestId: " + requestId + ", detail: " + response);
        push("httpResponse", answer);
        return;
    }
    if (functionId != "sendB2CRedPacket") {
        push("httpResponse", answer);
        return;
    }
    const std::string body = redPacketText("body", answer);
    if (body.empty()) {
        answer["msg"] = tr("body is empty, please try it later!").toStdString();
        push("httpResponse", answer);
        LOG_WARN("sendB2CRedPacket get body is empty!");
        reportRedPacketError("sendB2CRedPacket get body is empty! detail: " + response);
        return;
    }
    m_redPacketId = body;
    if (m_chatService)
        m_chatService->sendRedPacket(m_chatId, body, redPacketText("red_packet_title_", answer),
                                     redPacketText("red_packet_remark_", answer));
    emit sigCloseDialog();
}

void RedPacketDialog::storeState(int state)
{
    if (m_chatService)
        m_chatService->updateRedPacketStatus(m_chatId, m_messageId.toStdString(), state);
    VORQCefBusiness::Instance()->GetReceptResponse()->ReceptFrameUpdateRedPacketState(m_messageId.toStdString(),
                                                                                      m_redPacketId, state);
}

void RedPacketDialog::ParseRedPacketEventMsg(const std::string& text)
{
    Json::Value event;
    if (!JSONUtils::parseJSON(text, event) || !event.isObject())
        return;
    const std::string type = JSONUtils::optString("type", event);
    const int resultCode = JSONUtils::optInt("resultCode", event, 0);
    if (type == "redPack_grab") {
        if (resultCode == 0 || resultCode == 2) {
            storeState(kFinished);
        } else if (resultCode == 3) {
            storeState(kExpired);
        } else if (resultCode == 1) {
            LOG_WARN("redPack_grab failed");
            reportRedPacketError(text);
        }
        event["redPacketMsgSessionId"] = m_messageId.toStdString();
        event["datetime"] = TimeCorrector::timeFormatString();
        push("grabRedPacketResult", event);
    } else if (type == "redPack_query") {
        if (resultCode != 0) {
            LOG_WARN("redPack_query failed");
            reportRedPacketError(text);
        } else if (event.isMember("resultData")) {
            const Json::Value& result = event["resultData"];
            const bool expired = result.isObject() && JSONUtils::optBool("expired", result);
            const int sent = result.isObject() ? JSONUtils::optInt("sendRedPackCount", result, 0) : 0;
            const int grabbed = result.isObject() ? JSONUtils::optInt("grabRedPackCount", result, 0) : 0;
            storeState(sent == grabbed && sent != 0 ? kFinished : expired ? kExpired : kOpen);
        }
        event["redPacketMsgSessionId"] = m_messageId.toStdString();
        push("setRedPacketInfoDetail", event);
    }
}

} // namespace vorq
