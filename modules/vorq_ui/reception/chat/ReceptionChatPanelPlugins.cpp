// The chat panel answers the plug-in pages: sends into the open chat, dialogs and toasts,
// the assistant's data, transfers, to-dos, and the pages' loading and activation. A
// plug-in speaks only for itself and about the customer of the open chat; its texts and
// raw messages may go to another customer of the agent's own sessions.
#include "ReceptionChatPanelWidgetPrivate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QPointer>

#include <json/value.h>

namespace vorq {

namespace {

QString pluginText(const char* key, const Json::Value& json, const QString& fallback = QString())
{
    const std::string value = JSONUtils::optString(key, json);
    return value.empty() ? fallback : QString::fromStdString(value);
}

// A page's own source tag, else the plug-in's default: a page may not speak for another.
std::string pluginSourceTag(const QString& pluginId, const QString& given, const char* suffix)
{
    if (!given.isEmpty() && given.startsWith(pluginId + QLatin1Char('_')))
        return chatpanel::utf8(given);
    return chatpanel::utf8(pluginId) + suffix;
}

void recordPluginSend(const char* detail, const QString& pluginId)
{
    if (const auto points = fromCore<&VORQCore::buryingPoint>())
        points->performanceSessionId("INFO", "plugin send msg", detail, chatpanel::utf8(pluginId), std::string());
}

} // namespace

void ReceptionChatPanelWidget::slotPluginFrameSendTextMsg(const QString& pluginId, const QString& param)
{
    Json::Value request;
    QString pin, app, message, isShow, venderId, givenSource;
    QString isCallWaiter = QStringLiteral("false");
    if (JSONUtils::parseJSON(chatpanel::utf8(param), request) && request.isObject()) {
        pin = QString::fromStdString(JSONUtils::optLowerString("pin", request));
        app = pluginText("appid", request, pluginText("appId", request));
        message = pluginText("msg", request, pluginText("url", request));
        isShow = pluginText("isShow", request);
        isCallWaiter = pluginText("isCallWaiter", request, QStringLiteral("false"));
        venderId = pluginText("venderId", request);
        givenSource = pluginText("source", request);
        LOG_DEBUG("RequestSendMsg receive pin: "
                  << LogMask::text(chatpanel::utf8(pin)) << ", appId: " << LogMask::text(chatpanel::utf8(app))
                  << ", current select pin: " << LogMask::text(chatpanel::utf8(d->m_currentSession.pin)));
    } else {
        message = param;
    }
    LOG_DEBUG("send msg is: " << LogMask::text(chatpanel::utf8(message)));
    recordPluginSend("RequestSendMsg", pluginId);
    if (message.isEmpty() || !d->m_chatService)
        return;
    Json::Value part(Json::objectValue);
    part["type"] = "text";
    part["content"] = chatpanel::utf8(message);
    Json::Value parts(Json::arrayValue);
    parts.append(part);
    Json::Value extra(Json::objectValue);
    extra["source"] = pluginSourceTag(pluginId, givenSource, "_RequestSendMsg");
    if (pluginId == kAssistant)
        isCallWaiter.clear();
    auto failed = d->guarded([this](int code) { d->m_editBox->showSendFailed(code); });
    // Into the open chat only while it is the agent's: handed over, it is another's to write in.
    const bool toOpenChat = pin.isEmpty() || app.isEmpty() || d->isCurrentCustomer(app, pin);
    if (toOpenChat && !d->m_editBox->takesInput())
        return;
    if (pin.isEmpty() || app.isEmpty()) {
        d->m_chatService->sendMessageByJson(d->m_chatId, std::string(), parts, chatpanel::utf8(isCallWaiter),
                                            JSONUtils::stringFromJSON(extra), failed);
        return;
    }
    if (!venderId.isEmpty() && venderId != d->m_currentSession.venderID) {
        LOG_WARN("plug-in " << chatpanel::utf8(pluginId) << " send refused: another shop");
        d->toast(1, tr("A plug-in can send only to a customer of your sessions; nothing was sent"));
        return;
    }
    if (d->isCurrentCustomer(app, pin)) {
        LOG_DEBUG("RequestSendMsg sendMessage in chatService");
        d->m_chatService->sendMessageByPin(chatpanel::utf8(pin), chatpanel::utf8(app), chatpanel::utf8(venderId), parts,
                                           chatpanel::utf8(isCallWaiter), JSONUtils::stringFromJSON(extra), failed);
        return;
    }
    // Another customer: as a message naming its customer, so that the core's one check of
    // the agent's own sessions decides, and the chat opens only once that customer is known.
    Json::Value named(Json::objectValue);
    named["type"] = "chat_message";
    named["to"]["app"] = chatpanel::utf8(app);
    named["to"]["pin"] = chatpanel::utf8(pin);
    named["body"] = part;
    d->sendToOwnCustomer(pluginId, JSONUtils::stringFromJSON(named), chatpanel::utf8(isCallWaiter),
                         chatpanel::utf8(d->m_currentSession.venderID), extra["source"].asString(),
                         isShow == QLatin1String("true"));
}

void ReceptionChatPanelWidget::slotPluginFrameSendRawMsg(const QString& pluginId, const QString& param)
{
    Json::Value request;
    std::string message = chatpanel::utf8(param);
    std::string isCallWaiter = "false";
    std::string venderId;
    QString givenSource;
    bool switchToCustomer = false;
    if (JSONUtils::parseJSON(chatpanel::utf8(param), request) && request.isObject()) {
        LOG_DEBUG("this is json object");
        message = JSONUtils::optString("msg", request, chatpanel::utf8(param));
        isCallWaiter = JSONUtils::optString("isCallWaiter", request, "false");
        switchToCustomer = JSONUtils::optString("isShow", request) == "true";
        if (JSONUtils::optString("askType", request) == "o2o")
            venderId = JSONUtils::optString("venderId", request);
        givenSource = pluginText("source", request);
    } else {
        LOG_DEBUG("this is not object");
        isCallWaiter.clear();
    }
    LOG_INFO("send raw msg, " << message.size() << " bytes");
    LOG_DEBUG("send raw msg is: " << LogMask::text(message));
    recordPluginSend("RequestSendRawMsg", pluginId);
    if (message.empty() || !d->m_chatService)
        return;
    if (pluginId == kAssistant)
        isCallWaiter.clear();
    // As the text send: nothing into the open chat once it was handed over.
    Json::Value named;
    if (JSONUtils::parseJSON(message, named) && named.isObject() && named["to"].isObject()
        && d->isCurrentCustomer(QString::fromStdString(JSONUtils::optString("app", named["to"])),
                                QString::fromStdString(JSONUtils::optString("pin", named["to"])))
        && !d->m_editBox->takesInput())
        return;
    // Without a shop of its own ("o2o") the message goes from the open chat's shop, the
    // one its sessions are kept under.
    if (venderId.empty())
        venderId = chatpanel::utf8(d->m_currentSession.venderID);
    const std::string source = request.isObject() ? pluginSourceTag(pluginId, givenSource, "_RequestSendRawMsg")
                                                  : std::string();
    d->sendToOwnCustomer(pluginId, message, isCallWaiter, venderId, source, switchToCustomer);
}

void ReceptionChatPanelWidget::Private::sendToOwnCustomer(const QString& pluginId, const std::string& message,
                                                          const std::string& isCallWaiter,
                                                          const std::string& venderId, const std::string& source,
                                                          bool switchToCustomer)
{
    // The message names its customer: the core sends it only to one of the agent's own
    // sessions and answers empty for anything else (a text that is no JSON included).
    m_chatService->sendMessage(
        message, 512, isCallWaiter, venderId, source,
        guarded([this, pluginId, switchToCustomer, venderId](const std::string& pin, const std::string& app) {
            if (pin.empty() || app.empty()) {
                LOG_WARN("plug-in " << chatpanel::utf8(pluginId) << " send refused by the core");
                toast(1, ReceptionChatPanelWidget::tr(
                             "A plug-in can send only to a customer of your sessions; nothing was sent"));
                return;
            }
            if (switchToCustomer)
                showMessageCustomer(QString::fromStdString(app), QString::fromStdString(pin),
                                    QString::fromStdString(venderId));
        }));
}

void ReceptionChatPanelWidget::Private::showMessageCustomer(const QString& app, const QString& pin,
                                                            const QString& venderId)
{
    if (isCurrentCustomer(app, pin))
        return;
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.ownerType = 0;
    session.appID = app;
    session.pin = pin;
    session.venderID = venderId;
    sessions->moveToConsulting(session, true);
    sessions->switchSession(session, 1, true);
}

void ReceptionChatPanelWidget::slotPluginFrameShowDialog(const QString& pluginId, const QString& param)
{
    Json::Value request;
    if (!JSONUtils::parseJSON(chatpanel::utf8(param), request) || !request.isObject()) {
        LOG_DEBUG("this is not object");
        return;
    }
    const QString showType = pluginText("showType", request);
    const QString message = pluginText("msg", request);
    if (showType == QLatin1String("toast")) {
        const QString level = pluginText("toastLevel", request);
        const int toastLevel = level == QLatin1String("warn") ? 1 : level == QLatin1String("error") ? 2 : 0;
        Toast::show(toastLevel, message, this, false, JSONUtils::optInt("toastShowTime", request, 2000));
        return;
    }
    if (showType != QLatin1String("dialog"))
        return;
    const int action = JSONUtils::optInt("action", request, 0);
    const bool needResult = pluginText("needResult", request) == QLatin1String("true");
    const QString method = pluginText("method", request);
    const QString uuid = pluginText("uuid", request);
    CommonTipDialog dialog(ConfirmCancelButtons, nullptr);
    dialog.setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    dialog.setTitleName(pluginText("title", request), 14);
    // A page's words, never links or markup that would open elsewhere.
    dialog.setTipInfo(message, Qt::PlainText);
    dialog.setBottomBtnTxt(tr("cancel"), tr("confirm"));
    dialog.setBottomBtnWidth(60, 80);
    if (action == 2)
        dialog.setBottomBtnVisible(false, true);
    else if (action == 3)
        dialog.setBottomBtnVisible(true, false);
    else if (action == 4)
        dialog.setBottomBtnVisible(false, false);
    if (needResult) {
        PluginResponse* plugins = d->m_pluginResponse;
        connect(&dialog, &CommonTipDialog::sigConfirm, this,
                [plugins, pluginId, method, uuid] {
                    plugins->SendDialogResultToPlugin(pluginId, method, uuid, QStringLiteral("ok"));
                }, Qt::QueuedConnection);
        connect(&dialog, &CommonTipDialog::sigCancel, this,
                [plugins, pluginId, method, uuid] {
                    plugins->SendDialogResultToPlugin(pluginId, method, uuid, QStringLiteral("cancel"));
                }, Qt::QueuedConnection);
    }
    NestedLoop loop(this);
    dialog.exec();
}

void ReceptionChatPanelWidget::slotPluginFrameVELMORAnswerData(const QString& pluginId, const QString&)
{
    if (d->m_currentSession.sessionType != QSessionInfo::TypeConsultation) {
        LOG_ERROR("VELMORAnswerData current session type is not customer");
        return;
    }
    if (!d->m_chatService)
        return;
    LOG_DEBUG("get velmor answer source data");
    d->m_chatService->getLastRecommendData(d->m_chatId, chatpanel::utf8(d->m_currentSession.appID),
                                           chatpanel::utf8(d->m_currentSession.pin),
                                           d->guarded([this, pluginId](const Json::Value& data) {
                                               d->m_pluginResponse->SendVELMORSourceParamToPlugin(pluginId, data);
                                           }));
}

void ReceptionChatPanelWidget::slotPluginShowImage(const QString& param)
{
    if (param.isEmpty())
        return;
    if (media::MediaViewer* viewer = media::MediaViewer::createViewer())
        viewer->showViewer(chatpanel::utf8(param));
}

void ReceptionChatPanelWidget::slotPlugDidMount(const QString& page)
{
    if (page == QLatin1String("reception_frame_webview")) {
        if (d->m_chatId.empty()) {
            d->updateReceptWaiterInfo();
            return;
        }
        d->updateReceptSession();
        if (d->m_chatService)
            d->m_chatService->loadFirstPage(d->m_chatId, std::string(), 0, std::string());
    } else if (page == chatpanel::kHistoryView) {
        if (d->m_historyResponse)
            d->m_historyResponse->clearHistoryContext();
        updateHistorySession();
        addHistoryObserver();
    }
}

void ReceptionChatPanelWidget::setPluginTabActive(const QString& name)
{
    VORQBrowser* browsers = VORQBrowser::Instance();
    const QString previous = browsers->SetLastSelectPlugin(d->m_currentSession.sessionID, name);
    if (name == chatpanel::kHistoryView) {
        if (d->m_historyChatId.empty())
            addHistoryObserver();
        return;
    }
    if (previous != chatpanel::kHistoryView || !d->m_historyResponse)
        return;
    if (browsers->GetCefViewFromMap(chatpanel::kHistoryView))
        d->m_historyResponse->requestHistoryContext(chatpanel::utf8(d->m_currentSession.sessionID));
    else
        d->m_historyResponse->clearHistoryContext();
}

void ReceptionChatPanelWidget::slotOverShopTransfer(const QString&, const QString& param)
{
    Json::Value request;
    if (!JSONUtils::parseJSON(chatpanel::utf8(param), request) || !request.isObject() || !d->m_chatService)
        return;
    const std::string toApp = JSONUtils::optString("toAppId", request);
    const std::string toVender = JSONUtils::optString("toVenderId", request);
    const u64 groupId = JSONUtils::optUInt64("groupId", request);
    // The question is about the chat open now: a push, a hot key or a closed consultation
    // can switch the chat while it is open.
    const AskedChat asked;
    const std::string chatId = d->m_chatId;
    if (toApp.empty() || toVender.empty() || groupId == 0 || chatId.empty())
        return;
    // A customer handed to another is theirs to transfer now.
    if (d->m_editBox->handedOver()) {
        d->toast(Toast::Warning, ReceptionEditBoxWidget::handedOverTip());
        return;
    }
    // Handing the customer to another shop is the agent's decision, not the page's.
    CommonTipDialog confirm(ConfirmCancelButtons, this);
    confirm.setTitleName(tr("Transfer"), 14);
    // Whom and where to: the customer as the lists mask it, the shop by its name. The page
    // gives the shop's number only: the question names it by that until its name comes.
    const QSessionInfo& customer = d->m_currentSession;
    const QString customerName = customer.maskedPin.isEmpty()
        ? UserService::desensitizePin(customer.appID, customer.pin)
        : customer.maskedPin;
    const QString shopNumber = QString::fromStdString(toVender);
    const auto question = [customerName, shopNumber](const QString& shopName) {
        return shopName.isEmpty() ? tr("Transfer %1 to the shop numbered %2?").arg(customerName, shopNumber)
                                  : tr("Transfer %1 to the shop %2?").arg(customerName, shopName);
    };
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    VenderNameObserver* shopObserver = nullptr;
    QString shopName;
    if (waiter) {
        const QPointer<CommonTipDialog> asking(&confirm);
        shopObserver = new VenderNameObserver;
        shopObserver->onVenderNameChanged = [asking, question, shopNumber](const QString& venderId,
                                                                          const QString& name) {
            if (asking && venderId == shopNumber && !name.isEmpty())
                asking->setTipInfo(question(name), Qt::PlainText);
        };
        shopName = waiter->addVenderNameObserver(toVender, shopObserver);
    }
    confirm.setTipInfo(question(shopName), Qt::PlainText);
    bool accepted = false;
    connect(&confirm, &CommonTipDialog::sigConfirm, this, [&accepted] { accepted = true; });
    {
        // A layout switch meanwhile deletes the panel after the loop: the agent's answer is
        // still carried out, and its result is dropped with the panel.
        NestedLoop loop(this);
        confirm.exec();
    }
    if (shopObserver)
        waiter->removeVenderNameObserver(toVender, shopObserver);
    if (!accepted || !d->m_chatService || !asked.stillOpen(this, "over-shop transfer"))
        return;
    d->m_chatService->transferGroup(chatId, toApp, toVender, groupId, std::string(),
                                    JSONUtils::optString("pid", request), JSONUtils::optString("orderId", request),
                                    d->guarded([this, chatId](int code, std::string message) {
                                        if (code == 1)
                                            emit SignalCenter::instance()->sigSessionHandedOver(
                                                QString::fromStdString(chatId), QString());
                                        else
                                            d->toast(1, UiUtils::refusalText(tr("Transfer failed"),
                                                                             QString::fromStdString(message)));
                                    }));
}

void ReceptionChatPanelWidget::slotMagicianSubmit(const QString& msgID, const QString& capp, const QString& cpin,
                                                  const QString& data)
{
    if (!d->m_chatService)
        return;
    d->m_chatService->requestMagicianChange(msgID, capp, cpin, data, d->guarded([this](int code, std::string message) {
        if (code != 1)
            d->toast(1, UiUtils::refusalText(tr("message card operation failed, please try again later"),
                                             QString::fromStdString(message)));
    }));
}

void ReceptionChatPanelWidget::slotCreateTodo(const QString& app, const QString& pin, const QString&,
                                              const QString&, const QString& content)
{
    if (app != d->m_currentSession.appID || pin != d->m_currentSession.pin) {
        LOG_WARN("customer mismatch " << LogMask::text(chatpanel::utf8(pin)));
        return;
    }
    // The consultation's sid, as the head's to-do button gives it: the server takes no
    // to-do without one.
    TodoEditDialog::showDialog(d->m_currentSession, content, this, d->m_sid);
}

void ReceptionChatPanelWidget::slotCreateTodoFun()
{
    TodoEditDialog::showDialog(d->m_currentSession, QString(), this, d->m_sid);
}

void ReceptionChatPanelWidget::slotDeleteNoticeAssistant(const QString& param)
{
    if (d->m_chatService)
        d->m_chatService->deleteNoticeAssistant(chatpanel::utf8(param));
}

void ReceptionChatPanelWidget::slotReceptCallServerSendMsg(const QString& api, const QString& data)
{
    if (!d->m_chatService)
        return;
    d->m_chatService->sendMessageByApi(d->m_chatId, api, data, d->guarded([this](int code, std::string message) {
        if (code == 1)
            return;
        QString shown = QString::fromStdString(message);
        if (shown.isEmpty())
            shown = code == -1001 ? tr("Send message failed, Please try again online or after suspending")
                                  : tr("Send message failed, please try again later");
        d->toast(2, shown, true);
    }));
}

} // namespace vorq
