#include "PluginHtmlProcess.h"

#include "PluginResponse.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <json/value.h>

namespace vorq {

PluginHtmlProcess::PluginHtmlProcess()
{
    // In registration order; false: the page table.
    static const struct
    {
        bool pluginTable;
        const char* name;
    } kNames[] = {
        {true, "__WebPluginBridgeConfig"},
        {true, "RequestInsertMsgToChat"},
        {true, "SendMsgToChatWindow"},
        {true, "RequestSendMsg"},
        {true, "OpenOutsideUrl"},
        {true, "CrmReqCustomerInfo"},
        {true, "CrmReqWaiterInfo"},
        {false, "crmEventCreateSuccessNew"},
        {false, "getUserBaseInfo"},
        {true, "getUserBaseInfo"},
        {true, "getPinDecrypt"},
        {true, "getPinEncrypt"},
        {true, "RequestUserInfo"},
        {true, "GetCustomerSummary"},
        {true, "RequestCustomInfo"},
        {true, "RequestCustomInfoEx"},
        {true, "RequestRegistNotify"},
        {true, "GetWorkbenchVersion"},
        {true, "CefMsgClickMenu"},
        {true, "RequestSendRawMsg"},
        {false, "redPacketRequest"},
        {true, "AuthFinished"},
        {true, "RequestWaiterStatus"},
        {true, "ReqCustomInfoByAssistantPage"},
        {true, "ShowImg"},
        {false, "makeCallFromAssistant"},
        {false, "sendSmFromAssistant"},
        {true, "CustomerAssistantFeedback"},
        {true, "VobShowUpdate"},
        {true, "RequestShowDialog"},
        {true, "RequestSwitchSession"},
        {true, "RequestOpenWebDialog"},
        {true, "RequestOpenWebDialogByVersion"},
        {true, "RequestCommonWebAction"},
        {true, "RequestCommonWebClosed"},
        {true, "RequestInsertImageToChat"},
        {true, "RequestVELMORAnswerData"},
        {true, "RequestInfoReport"},
        {true, "RequestGetWebPageCache"},
        {true, "RequestSaveWebPageCache"},
        {true, "recordWebPerformance"},
        {true, "deleteNoticeAssistant"},
        {true, "RequestKivCustomInfoObj"},
        {true, "RequestCommonWebUpdateParam"},
        {true, "RequestUpdateWebPageBtnUrl"},
        {true, "RequestQueryTipOffPage"},
        {true, "RequestQueryTipOffDetail"},
        {true, "RequestForceTipOffUser"},
        {true, "telephonePageRequest"},
        {true, "todoPageRequest"},
        {true, "RequestOverShopTransferGroup"},
        {true, "SearchOverShopTransferGroup"},
        {true, "RequestOverShopTransfer"},
        {true, "OPenRightPlugin"}};
    ProcessRequestFromJS* dispatcher = ProcessRequestFromJS::Instance();
    for (const auto& entry : kNames) {
        const QString name = QString::fromLatin1(entry.name);
        if (entry.pluginTable)
            dispatcher->RegisterCefRequestPluginFunc(name, this);
        else
            dispatcher->RegisterCefRequestChatFunc(name, this);
    }
    initProcessFunc();
}

PluginHtmlProcess::~PluginHtmlProcess()
{
    if (std::shared_ptr<PluginService> service = m_followedService.lock())
        service->removePluginListObserver(m_listObserver);
}

void PluginHtmlProcess::SetPluginList(const QVector<QPluginInfo*>& plugins)
{
    m_pluginAddresses.clear();
    for (const QPluginInfo* plugin : plugins) {
        if (plugin && !plugin->pluginID.isEmpty())
            m_pluginAddresses[plugin->pluginID] = QUrl(plugin->url);
    }
}

void PluginHtmlProcess::FollowPluginList()
{
    m_followsPluginList = true;
    followCurrentService();
}

void PluginHtmlProcess::followCurrentService()
{
    // The plug-in service takes observers on the main thread only; the bridge may be
    // made on another, and then follows at its first inner-frame request.
    if (!m_followsPluginList || !QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    std::shared_ptr<PluginService> service = VORQCore::shareInstance()->pluginService();
    if (!service || service == m_followedService.lock())
        return;
    if (std::shared_ptr<PluginService> previous = m_followedService.lock())
        previous->removePluginListObserver(m_listObserver);
    m_followedService = service;
    QPointer<PluginHtmlProcess> self(this);
    m_listObserver = new QPluginListObserver;
    m_listObserver->pluginListChanged = [self](const QVector<QPluginInfo*>& plugins) {
        if (self)
            self->SetPluginList(plugins);
        qDeleteAll(plugins);
    };
    service->addPluginListObserver(m_listObserver);
}

bool PluginHtmlProcess::frameSpeaksFor(const CEF_REQUEST_INFO& request, const QString& pluginId)
{
    if (request.frameOrigin.isEmpty())
        return true;
    followCurrentService();
    const auto found = m_pluginAddresses.find(pluginId);
    return found != m_pluginAddresses.end() && TextUtils::sameOrigin(found->second, QUrl(request.frameOrigin));
}

void PluginHtmlProcess::initProcessFunc()
{
    using P = const QString&;
    auto& t = m_handlers;
    PluginResponse*& r = m_response;
    t["__WebPluginBridgeConfig"] = [this](P, P param) { updateBridgeMethods(param); };
    t["RequestInsertMsgToChat"] = [this](P, P param) { emit SigPluginFrameInsertMsg(param); };
    t["SendMsgToChatWindow"] = [this](P id, P param) { emit SigPluginFrameSendMsg(id, param); };
    t["RequestSendMsg"] = [this](P id, P param) { emit SigPluginFrameSendMsg(id, param); };
    t["OpenOutsideUrl"] = [](P, P param) { VORQBrowser::Instance()->OpenOutSideUrl(param, true); };
    t["CrmReqCustomerInfo"] = [&r](P, P) { r->SendCustomerInfoToCrmCreate(); };
    t["CrmReqWaiterInfo"] = [&r](P, P) { r->SendWaiterInfoToCrmCreate(); };
    t["crmEventCreateSuccessNew"] = [this](P, P param) { emit SigCrmCreateFrameSucc(param); };
    t["getUserBaseInfo"] = [&r](P id, P) { r->SendSessionItemToPlugin(id); };
    t["getPinDecrypt"] = [this](P id, P param) { pinDecrypt(id, param); };
    t["getPinEncrypt"] = [this](P id, P param) { pinEncrypt(id, param); };
    t["RequestUserInfo"] = [&r](P id, P) { r->SendWaiterInfoToPlugin(id); };
    t["GetCustomerSummary"] = [&r](P id, P) { r->SendCustomerSummaryToPlugin(id); };
    t["RequestCustomInfo"] = [&r](P id, P) { r->SendCustomerInfoToPlugin(id); };
    t["RequestCustomInfoEx"] = [&r](P id, P) { r->SendCustomerInfoExToPlugin(id); };
    t["RequestRegistNotify"] = [&r](P id, P param) { r->PluginRegistNotify(id, param); };
    t["GetWorkbenchVersion"] = [&r](P id, P) { r->SendWorkbenchVersionToPlugin(id); };
    t["CefMsgClickMenu"] = [this](P id, P param) { emit SigWebViewMenuClick(id, param); };
    t["RequestSendRawMsg"] = [this](P id, P param) { emit SigPluginFrameSendRawMsg(id, param); };
    t["redPacketRequest"] = [this](P id, P param) { emit SigPluginFrameRedPacket(id, param); };
    t["RequestWaiterStatus"] = [&r](P id, P) { r->SendWaiterStatusToPlugin(id); };
    t["ReqCustomInfoByAssistantPage"] = [&r](P id, P) { r->SendAllCustomerInfoToPlugin(id); };
    t["ShowImg"] = [this](P, P param) { emit SigPluginFrameShowImage(param); };
    t["makeCallFromAssistant"] = [this](P, P param) { emit SigPluginFrameCallOrSms(1, param); };
    t["sendSmFromAssistant"] = [this](P, P param) { emit SigPluginFrameCallOrSms(2, param); };
    t["CustomerAssistantFeedback"] = [this](P, P param) { emit SigPluginFrameCAFeedback(param); };
    t["VobShowUpdate"] = [this](P id, P param) { emit SigVobStatus(id, param.toInt()); };
    t["RequestShowDialog"] = [this](P id, P param) { emit SigPluginFrameShowDialog(id, param); };
    t["RequestSwitchSession"] = [this](P, P param) { emit SigPluginFrameSwitchSession(param); };
    t["RequestOpenWebDialog"] = [this](P, P param) { emit SigCommonWebFrameOpen(param); };
    t["RequestOpenWebDialogByVersion"] = [this](P, P param) { emit SigCommonWebFrameOpen(param); };
    t["RequestCommonWebAction"] = [this](P id, P param) { emit SigCommonWebFrameAction(id, param); };
    t["RequestCommonWebClosed"] = [this](P id, P param) { emit SigCommonWebFrameClosed(id, param); };
    t["RequestInsertImageToChat"] = [this](P, P param) { emit SigInsertImageToChat(param); };
    t["RequestVELMORAnswerData"] = [this](P id, P param) { emit SigPluginFrameVELMORAnswerData(id, param); };
    t["RequestInfoReport"] = [this](P id, P param) { emit SigPluginFrameInfoReport(id, param); };
    t["RequestGetWebPageCache"] = [this](P id, P param) { emit SigPluginFrameReadCache(id, param); };
    t["RequestSaveWebPageCache"] = [this](P id, P param) { emit SigPluginFrameSaveCache(id, param); };
    t["recordWebPerformance"] = [this](P id, P param) { emit SigRecordWebPerformance(id, param); };
    t["deleteNoticeAssistant"] = [this](P, P param) { emit SigDeleteNoticeAssistant(param); };
    t["RequestKivCustomInfoObj"] = [&r](P id, P) { r->SendKivCustomInfoObjToPlugin(id); };
    t["RequestCommonWebUpdateParam"] = [this](P id, P param) { emit SigCommonWebFrameUpdateParam(id, param); };
    t["RequestUpdateWebPageBtnUrl"] = [this](P id, P param) { emit SigPluginUpdateWebPageBtnUrl(id, param); };
    t["RequestQueryTipOffPage"] = [this](P id, P param) { emit SigRequestQueryTipOffPage(id, param); };
    t["RequestQueryTipOffDetail"] = [this](P id, P param) { emit SigRequestQueryTipOffDetail(id, param); };
    t["RequestForceTipOffUser"] = [this](P id, P param) { emit SigRequestForceTipOffUser(id, param); };
    t["telephonePageRequest"] = [this](P id, P param) { emit SigTelephonePageRequest(id, param); };
    t["todoPageRequest"] = [this](P id, P param) { emit SigTodoPageRequest(id, param); };
    t["RequestOverShopTransfer"] = [this](P id, P param) {
        if (!param.isEmpty())
            emit SigOverShopTransfer(id, param);
    };
    t["OPenRightPlugin"] = [this](P id, P param) { pluginFuncOpenRightPlugin(id, param); };
}

void PluginHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO& request)
{
    if (!m_response)
        return;
    const QString& method = request.method;
    const QString& viewId = request.viewId;
    const bool fromMainWeb = viewId == QLatin1String(frames::kMainWebFrame);
    QString pluginId;
    if (!request.message.isEmpty()) {
        // A page names the plug-in it is only from that plug-in's own view or from a
        // frame of the main web page, where plug-ins run as frames.
        if (request.message != viewId && !fromMainWeb) {
            LOG_WARN("plug-in request refused: view " << viewId.toStdString() << " named another plug-in");
            return;
        }
        pluginId = request.message;
    } else if (fromMainWeb && method == QLatin1String("getUserBaseInfo")) {
        pluginId = kAssistant;
    } else {
        pluginId = viewId;
    }
    if (!frameSpeaksFor(request, pluginId)) {
        LOG_WARN("plug-in request refused: an inner frame of view " << viewId.toStdString() << " is not of plug-in "
                                                                    << LogMask::text(pluginId.toStdString())
                                                                    << "'s origin");
        return;
    }
    // The assistant's pin calls serve the assistant only.
    if ((method == QLatin1String("getPinDecrypt") || method == QLatin1String("getPinEncrypt")) && pluginId != kAssistant) {
        LOG_WARN("pin cipher refused for plug-in " << LogMask::text(pluginId.toStdString()));
        return;
    }
    if (fromMainWeb)
        m_response->RegisterPluginFrame(pluginId, request.frameId);
    LOG_INFO("Receive Plugin Request: ------ > " << LogMask::text(pluginId.toStdString())
                                                 << ", method: " << LogMask::text(method.toStdString())
                                                 << ", param size: " << request.param.size());
    if (tryForwardToWeb(viewId, pluginId, method, request.param, request.frameId))
        return;
    // The main web page configures its bridge from its own main frame only.
    if (method == QLatin1String("__WebPluginBridgeConfig") && (!fromMainWeb || !request.frameOrigin.isEmpty())) {
        LOG_WARN("plug-in bridge configuration refused from view " << viewId.toStdString());
        return;
    }
    if (method == QLatin1String("AuthFinished")) {
        const PageSpeaker speaker = PageSpeaker::OfRequest(request);
        emit SigPluginFrameAuthFinished(speaker.viewName, speaker.IsTopFrame() ? speaker.topUrl : QUrl());
        return;
    }
    auto found = m_handlers.find(method);
    if (found != m_handlers.end())
        found->second(pluginId, request.param);
}

bool PluginHtmlProcess::tryForwardToWeb(const QString& viewId, const QString& pluginId, const QString& method,
                                        const QString& param, qint64 frameId)
{
    if (viewId != QLatin1String(frames::kMainWebFrame) || !m_bridgeMethods.contains(method))
        return false;
    ICefWebWidget* main = VORQBrowser::Instance()->GetCefViewFromMap(viewId);
    if (!main)
        return false;
    // The member order the page reads: frameId, method, param, pluginId (the writer sorts keys).
    Json::Value request(Json::objectValue);
    request["frameId"] = std::to_string(frameId);
    request["method"] = method.toStdString();
    request["param"] = param.toStdString();
    request["pluginId"] = pluginId.toStdString();
    main->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForUtf8(
        "window.__VORQ_PLUGIN_BRIDGE__&&window.__VORQ_PLUGIN_BRIDGE__.onRequest", JSONUtils::stringFromJSON(request)));
    LOG_INFO("Forward Plugin Request To Web: " << LogMask::text(pluginId.toStdString())
                                               << ", method: " << LogMask::text(method.toStdString()));
    return true;
}

void PluginHtmlProcess::updateBridgeMethods(const QString& param)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(param.toStdString(), root) || !root.isObject() || !root["methods"].isArray())
        return;
    m_bridgeMethods.clear();
    for (const Json::Value& element : root["methods"]) {
        if (element.isObject() || element.isArray())
            continue;
        const QString name = element.isNull() ? QString() : QString::fromStdString(element.asString());
        if (!name.isEmpty())
            m_bridgeMethods.insert(name);
    }
    LOG_INFO("Web plugin bridge methods updated, count: " << m_bridgeMethods.size());
}

void PluginHtmlProcess::pluginFuncOpenRightPlugin(const QString&, const QString& param)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(param.toStdString(), root) || !root.isObject()) {
        LOG_WARN("open_right_plugin invalid param");
        return;
    }
    const QString url = QString::fromStdString(JSONUtils::optString("url", root, ""));
    const QString target = QString::fromStdString(JSONUtils::optString("pluginId", root, ""));
    const bool isExpire = JSONUtils::optBool("isExpire", root);
    if (!url.isEmpty() && (isExpire || !target.isEmpty()))
        emit SigOpenRightPlugin(target, url, isExpire);
    else
        LOG_WARN("open_right_plugin pluginId or url is empty, isExpire: " << (isExpire ? 1 : 0));
}

void PluginHtmlProcess::pinDecrypt(const QString& pluginId, const QString& param)
{
    if (param.isEmpty())
        return;
    const std::string cipher = QByteArray::fromBase64(param.toUtf8()).toStdString();
    m_response->SendResponseToPlugin(
        pluginId, {QString::fromStdString(CipherUtils::CustomerAssistantPluginPinDecrypt(cipher))},
        QStringLiteral("getPinDecryptEx"));
}

void PluginHtmlProcess::pinEncrypt(const QString& pluginId, const QString& param)
{
    const std::string plain = param.toStdString();
    // The cipher takes at most 1024 bytes once padded to 8.
    if (param.isEmpty() || plain.size() > 1024) {
        if (!param.isEmpty())
            m_response->SendResponseToPlugin(pluginId, {QString()}, QStringLiteral("getPinEncryptEx"));
        return;
    }
    const QByteArray hex = QByteArray::fromStdString(CipherUtils::CustomerAssistantPluginPin(plain));
    m_response->SendResponseToPlugin(pluginId, {QString::fromLatin1(hex.toBase64())}, QStringLiteral("getPinEncryptEx"));
}

} // namespace vorq
