#include "ReceptHtmlProcess.h"

#include "HistoryResponse.h"
#include "ReceptResponse.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_business/network/inner/BridgeRequests.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_base/LogMask.h"
#include "vorq_ui_base/UiUtils.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace vorq {

namespace {

QString text(const char* key, const Json::Value& body, const char* fallback = "")
{
    return QString::fromStdString(JSONUtils::optString(key, body, fallback));
}

// The compact text of an object or array member; "" for anything else.
QString compact(const Json::Value& value)
{
    return QString::fromStdString(JSONUtils::stringFromJSON(value));
}

QString member(const char* key, const Json::Value& body)
{
    return compact(body.isObject() ? body[key] : Json::Value());
}

std::shared_ptr<SelectMsg> selectMsgOf(const Json::Value& item, const char* idKey)
{
    auto chosen = std::make_shared<SelectMsg>();
    chosen->msgId = text(idKey, item);
    chosen->data = text("data", item);
    chosen->pin = text("pin", item);
    chosen->app = text("app", item);
    chosen->sid = text("sid", item);
    chosen->time = qint64(JSONUtils::optUInt64("time", item));
    return chosen;
}

} // namespace

ReceptHtmlProcess::ReceptHtmlProcess()
{
    registerRequests();
}

ReceptHtmlProcess::~ReceptHtmlProcess() = default;

void ReceptHtmlProcess::registerRequests()
{
    ProcessRequestFromJS::Instance()->RegisterCefRequestMasterFunc(QStringLiteral("sendToMaster"), this);
    m_handlers = {
        {"revoke_msg", &ReceptHtmlProcess::msgParseRevoke},
        {"resend_msg", &ReceptHtmlProcess::msgParseResend},
        {"reedit_msg", &ReceptHtmlProcess::msgParseReedit},
        {"quote_msg", &ReceptHtmlProcess::msgParseQuote},
        {"scroll_to_message", &ReceptHtmlProcess::msgParseScroll},
        {"retranslate_msg", &ReceptHtmlProcess::msgParseRetranslate},
        {"update_local_data", &ReceptHtmlProcess::msgParseUpdateLocalData},
        {"insert_emoji", &ReceptHtmlProcess::msgParseInsertEmoji},
        {"open_redpacket", &ReceptHtmlProcess::msgParseOpenRedPacket},
        {"send_out_msg", &ReceptHtmlProcess::msgParseSendOutMsg},
        {"msg_tipoff", &ReceptHtmlProcess::msgParseTipOff},
        {"select_more", &ReceptHtmlProcess::msgParseSelectMore},
        {"create_todo", &ReceptHtmlProcess::msgParseCreateTodo},
        {"magician_submit", &ReceptHtmlProcess::msgParseMagicianSubmit},
        {"msg_report", &ReceptHtmlProcess::msgParseMsgReport},
        {"message_encrpt", &ReceptHtmlProcess::msgParseNothing},
        {"message_decrpt", &ReceptHtmlProcess::msgParseNothing},
        {"pull_msg", &ReceptHtmlProcess::msgParsePull},
        {"history_search_goto", &ReceptHtmlProcess::msgParseHistoryGoto},
        {"history_store_context", &ReceptHtmlProcess::msgParseHistoryStoreContext},
        {"history_query_range", &ReceptHtmlProcess::msgParseHistoryQueryRange},
        {"server_time", &ReceptHtmlProcess::msgParseServerTime},
        {"plug_did_mount", &ReceptHtmlProcess::msgParseDidMount},
        {"notice_read", &ReceptHtmlProcess::msgParseNoticeRead},
        {"reception_unread_changed", &ReceptHtmlProcess::msgParseUnreadChanged},
        {"switch_main_ui", &ReceptHtmlProcess::msgParseSwitchMainUi},
        {"get_user_setting", &ReceptHtmlProcess::msgParseGetUserSetting},
        {"open_file", &ReceptHtmlProcess::msgParseOpenFile},
        {"play_media", &ReceptHtmlProcess::msgParsePlayMedia},
        {"download", &ReceptHtmlProcess::msgParseDownload},
        {"save_file", &ReceptHtmlProcess::msgParseSaveFile},
        {"copy_to_clipboard", &ReceptHtmlProcess::msgParseCopyToClipboard},
        {"copy_image", &ReceptHtmlProcess::msgParseCopyImage},
        {"show_image", &ReceptHtmlProcess::msgParseShowImage},
        {"open_url", &ReceptHtmlProcess::msgParseOpenUrl},
        {"open_screenshot", &ReceptHtmlProcess::msgParseOpenScreenshot},
        {"paste_screenshot", &ReceptHtmlProcess::msgParsePasteScreenshot},
        {"open_calc", &ReceptHtmlProcess::msgParseOpenCalc},
        {"send_plugin_data", &ReceptHtmlProcess::msgParseSendPluginData},
        {"open_ca_plugin", &ReceptHtmlProcess::msgParseOpenCaPlugin},
        {"open_velmor_source_plugin", &ReceptHtmlProcess::msgParseOpenVelmorSource},
        {"velmor_msg_send_burypoint", &ReceptHtmlProcess::msgParseVelmorBurypoint},
        {"robot_msg_operation", &ReceptHtmlProcess::msgParseRobotOperation},
        {"show_robot_info", &ReceptHtmlProcess::msgParseShowRobotInfo},
        {"send_recommend_answer", &ReceptHtmlProcess::msgParseSendRecommendAnswer},
        {"recommend_operate", &ReceptHtmlProcess::msgParseRecommendOperate},
        {"urge_order_send", &ReceptHtmlProcess::msgParseUrgeOrderSend},
        {"urge_action_click", &ReceptHtmlProcess::msgParseUrgeActionClick},
        {"urge_recommend_setting", &ReceptHtmlProcess::msgParseUrgeSetting},
        {"call_server_send_msg", &ReceptHtmlProcess::msgParseCallServerSendMsg},
        {"material_space_query", &ReceptHtmlProcess::msgParseMaterialSpaceQuery},
        {"material_space_send", &ReceptHtmlProcess::msgParseMaterialSpaceSend},
        {"material_space_close", &ReceptHtmlProcess::msgParseMaterialSpaceClose},
        {"close_overdue_after_sale_confirm", &ReceptHtmlProcess::msgParseAfterSaleClose},
        {"analytics_report", &ReceptHtmlProcess::msgParseAnalyticsReport},
        {"query_order", &ReceptHtmlProcess::msgParseQueryOrder},
        {"open_fun_feedback", &ReceptHtmlProcess::msgParseOpenFeedback},
        {"free_login_url", &ReceptHtmlProcess::msgParseFreeLogin},
    };
}

void ReceptHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO& request)
{
    const std::string message = request.message.toStdString();
    CReceptMsg msg;
    const bool parsed = msg.Serialize(message);
    // The page's text may hold what the customer wrote: only its shape is logged.
    LOG_INFO("OnReceptFrameMsg: ------> type=" << LogMask::text(msg.GetType()) << " id=" << LogMask::text(msg.GetId())
                                               << " page=" << LogMask::text(msg.GetPage()) << " view="
                                               << request.viewId.toStdString() << " size=" << message.size());
    if (!parsed)
        return;
    // A page speaks only for itself: the top frame of the view of that name, never an
    // unnamed tab or a frame inside the page.
    const PageSpeaker caller = PageSpeaker::OfRequest(request);
    if (!PageTrust::MaySpeak(caller, PageTrust::NamedPage, QString::fromStdString(msg.GetPage()))) {
        LOG_WARN("sendToMaster dropped: page " << LogMask::text(msg.GetPage()) << " from view " << request.viewId.toStdString()
                                               << (caller.IsTopFrame() ? "" : ", an inner frame"));
        return;
    }
    m_type = msg.GetType();
    m_id = msg.GetId();
    m_page = msg.GetPage();
    m_viewName = caller.viewName;
    m_callerUrl = caller.topUrl;
    auto found = m_handlers.find(m_type);
    if (found != m_handlers.end())
        (this->*found->second)(msg.GetBody());
}

void ReceptHtmlProcess::msgParseRevoke(const Json::Value& body)
{
    std::vector<std::string> ids;
    if (JSONUtils::optStringArray("id", body, ids) && !ids.empty())
        emit SigReceptRevokeMsg(QString::fromStdString(ids.front()));
}

void ReceptHtmlProcess::msgParseResend(const Json::Value& body)
{
    std::vector<std::string> ids;
    if (JSONUtils::optStringArray("id", body, ids) && !ids.empty())
        emit SigReceptReSendMsg(QString::fromStdString(ids.front()));
}

void ReceptHtmlProcess::msgParseReedit(const Json::Value& body)
{
    emit SigReceptReEditMsg(text("content", body));
}

void ReceptHtmlProcess::msgParseQuote(const Json::Value& body)
{
    emit SigReceptQuoteMsg(text("pin", body), text("app", body), text("nickname", body), text("userName", body),
                           text("id", body), text("type", body), text("content", body));
}

void ReceptHtmlProcess::msgParseScroll(const Json::Value& body)
{
    emit SigReceptScroll(text("msgID", body), JSONUtils::optUInt64("timestamp", body));
}

void ReceptHtmlProcess::msgParseRetranslate(const Json::Value& body)
{
    emit SigRetranslateMsg(text("id", body));
}

void ReceptHtmlProcess::msgParseUpdateLocalData(const Json::Value& body)
{
    emit SigReceptUpdateLocalData(text("id", body), text("content", body));
}

void ReceptHtmlProcess::msgParseInsertEmoji(const Json::Value& body)
{
    emit SigReceptInsertEmoji(text("localUrl", body), text("id", body));
}

void ReceptHtmlProcess::msgParseOpenRedPacket(const Json::Value& body)
{
    emit SigReceptOpenRedPacket(text("msgId", body));
}

void ReceptHtmlProcess::msgParseSendOutMsg(const Json::Value& body)
{
    emit SigReceptSendMsg(text("content", body), text("type", body), text("chatinfo", body));
}

void ReceptHtmlProcess::msgParseTipOff(const Json::Value& body)
{
    emit SigReceptTipOff(selectMsgOf(body, "msgId"));
}

void ReceptHtmlProcess::msgParseSelectMore(const Json::Value& body)
{
    SelectMsgList list;
    const Json::Value& chosen = JSONUtils::optObject("msgIdList", body);
    if (JSONUtils::isJSONArray(chosen)) {
        for (const Json::Value& item : chosen) {
            std::shared_ptr<SelectMsg> entry = selectMsgOf(item, "id");
            entry->url = text("url", item);
            entry->name = text("name", item);
            entry->fileType = text("fileType", item);
            entry->contentType = JSONUtils::optInt("contentType", item);
            list.push_back(std::move(entry));
        }
    }
    emit SigReceptSelectMore(list, JSONUtils::optInt("action", body));
}

void ReceptHtmlProcess::msgParseCreateTodo(const Json::Value& body)
{
    emit SigCreateTodoMsg(text("app", body), text("pin", body), text("id", body), text("type", body),
                          text("content", body));
}

void ReceptHtmlProcess::msgParseMagicianSubmit(const Json::Value& body)
{
    emit SigMagicianSubmit(text("msgID", body), text("cApp", body), text("cPin", body), text("param", body));
}

void ReceptHtmlProcess::msgParseMsgReport(const Json::Value& body)
{
    emit SigReceptMsgReport(text("level", body), text("key", body), text("msg", body));
}

void ReceptHtmlProcess::msgParseNothing(const Json::Value&)
{
}

void ReceptHtmlProcess::msgParsePull(const Json::Value& body)
{
    auto pull = std::make_shared<ReceptPullMsg>();
    pull->id = m_id;
    pull->pin = JSONUtils::optLowerString("pin", body);
    pull->app = JSONUtils::optString("app", body);
    pull->sessionId = JSONUtils::optString("sessionId", body);
    pull->gid = JSONUtils::optString("gid", body);
    pull->page = m_page;
    pull->startTime = JSONUtils::optInt64("startTime", body);
    pull->endTime = JSONUtils::optInt64("endTime", body);
    pull->keyword = JSONUtils::optString("keyword", body, "DEFAULTNULL");
    pull->desc = JSONUtils::optInt("desc", body, 1);
    pull->type = JSONUtils::optInt("type", body, 1);
    pull->count = JSONUtils::optInt("count", body, 30);
    emit SigReceptPullDownRefresh(pull);
}

void ReceptHtmlProcess::msgParseHistoryGoto(const Json::Value& body)
{
    emit SigHistoryGoto(text("msgID", body), JSONUtils::optUInt64("timestamp", body), text("searchKey", body));
}

void ReceptHtmlProcess::msgParseHistoryStoreContext(const Json::Value& body)
{
    if (m_history)
        m_history->historyStoreContext(JSONUtils::optString("sessionId", body), JSONUtils::optString("tab", body), JSONUtils::optString("msgId", body),
                                       JSONUtils::optUInt64("msgTime", body));
}

void ReceptHtmlProcess::msgParseHistoryQueryRange(const Json::Value& body)
{
    emit SigReceptHistoryQueryRange(JSONUtils::optInt("flag", body), qulonglong(JSONUtils::optInt64("startTime", body)),
                                    qulonglong(JSONUtils::optInt64("endTime", body)));
}

void ReceptHtmlProcess::msgParseServerTime(const Json::Value&)
{
    if (m_response)
        m_response->SetReceptFrameServerTime();
}

void ReceptHtmlProcess::msgParseDidMount(const Json::Value& body)
{
    const std::string version = JSONUtils::optString("version", body);
    LOG_INFO("reception did mount version: " << LogMask::text(version));
    const bool reception = m_page == frames::kReceptionFrame;
    if (!version.empty() && reception) {
        if (std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>())
            settings->setReceptionVersion(version);
    }
    if (reception && m_response)
        m_response->onReceptFrameMounted();
    emit SigPlugDidMount(QString::fromStdString(m_page));
}

void ReceptHtmlProcess::msgParseNoticeRead(const Json::Value& body)
{
    emit SigNoticeMsgRead(JSONUtils::optInt("type", body), text("id", body));
}

void ReceptHtmlProcess::msgParseUnreadChanged(const Json::Value& body)
{
    const int unread = JSONUtils::optInt("unreadCount", body, -1);
    if (m_page == frames::kMainWebFrame && unread >= 0)
        emit SigMainReceptionUnreadChanged(unread);
}

void ReceptHtmlProcess::msgParseSwitchMainUi(const Json::Value& body)
{
    emit SigSwitchMainUI(JSONUtils::optBool("newUI", body), text("path", body));
}

void ReceptHtmlProcess::msgParseGetUserSetting(const Json::Value& body)
{
    emit SigUserSettings(text("settingCode", body));
}

void ReceptHtmlProcess::msgParseOpenFile(const Json::Value& body)
{
    const QString path = text("url", body);
    const int type = JSONUtils::optInt("type", body);
    if (type != 1 && type != 2)
        return;
    if (type == 1 ? !frames::isOpenableFile(path) : !frames::isWorkbenchPath(path)) {
        LOG_WARN("open_file refused: not a file of the workbench's folders");
        return;
    }
    if (type == 1)
        frames::desktopActions().openFile(path);
    else
        frames::desktopActions().openFolder(path);
}

void ReceptHtmlProcess::msgParsePlayMedia(const Json::Value& body)
{
    const QString id = text("id", body);
    int mediaType = 0;
    if (m_page == frames::kReceptionFrame) {
        mediaType = JSONUtils::optInt("type", body);
    } else if (m_page == frames::kHistoryFrame) {
        const std::string type = JSONUtils::optString("type", body);
        mediaType = type == "IMAGE" ? 1 : type == "VIDEO" ? 2 : 0;
    }
    if (!id.isEmpty()) {
        emit SigOpenAttachFile(id, mediaType);
        return;
    }
    QString localUrl = text("localUrl", body);
    if (!localUrl.isEmpty()) {
        localUrl.replace(QStringLiteral("thumbnails"), QStringLiteral("images"));
        if (!frames::isOpenableFile(localUrl)) {
            LOG_WARN("play_media refused: not a file of the workbench's folders");
            return;
        }
        frames::desktopActions().openFile(localUrl);
        return;
    }
    const QUrl url(text("url", body), QUrl::TolerantMode);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        LOG_WARN("play_media refused: scheme " << url.scheme().toStdString());
        return;
    }
    frames::desktopActions().openUrl(url);
}

void ReceptHtmlProcess::msgParseDownload(const Json::Value& body)
{
    DownloadFileMsg download{JSONUtils::optString("file", body), JSONUtils::optString("name", body), JSONUtils::optString("id", body), JSONUtils::optString("type", body),
                             JSONUtils::optString("source", body)};
    if (m_page == frames::kHistoryFrame && m_history)
        m_history->SetHistoryDownloadFileParam(download);
    else if (m_page == frames::kReceptionFrame && m_response)
        m_response->SetHistoryDownloadFileParam(download);
    emit SigReceptDownloadFile(QString::fromStdString(download.id));
}

void ReceptHtmlProcess::msgParseSaveFile(const Json::Value& body)
{
    const QString id = text("id", body);
    // Only a name: the page cannot choose the folder.
    QString name = QFileInfo(text("name", body).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty())
        name = QFileInfo(QString(id).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    QString extension = text("fileType", body);
    if (extension.isEmpty() && JSONUtils::optString("type", body) == "image")
        extension = QString::fromStdString(FileUtils::fileExtension(JSONUtils::optString("url", body)));
    if (!name.isEmpty() && !extension.isEmpty())
        name += QLatin1Char('.') + QFileInfo(extension).fileName();
    emit SigReceptSaveFile(id, name);
}

void ReceptHtmlProcess::msgParseCopyToClipboard(const Json::Value& body)
{
    const QString content = text("content", body);
    QGuiApplication::clipboard()->setText(content, QClipboard::Clipboard);
    if (JSONUtils::optInt("type", body) == 2)
        emit SigReceptInsertMsg(content);
}

void ReceptHtmlProcess::msgParseCopyImage(const Json::Value& body)
{
    const QString localUrl = text("localUrl", body);
    if (localUrl.isEmpty())
        return;
    if (!frames::isOpenableFile(localUrl)) {
        LOG_WARN("copy_image refused: not a file of the workbench's folders");
        return;
    }
    // The picture reaches the clipboard once the shared reader has read it, with its file.
    const QByteArray uris = QUrl::fromLocalFile(localUrl).toString().toLatin1() + "\r\n";
    const QByteArray kind = QByteArray::fromStdString(FileUtils::fileExtension(localUrl.toStdString()));
    UiUtils::copyImage(localUrl, [uris, kind](QMimeData& data) {
        data.setData(QStringLiteral("text/uri-list"), uris);
        data.setData(QStringLiteral("text/image-format"), kind);
    });
}

void ReceptHtmlProcess::msgParseShowImage(const Json::Value& body)
{
    emit SigReceptFrameShowImage(text("url", body));
}

void ReceptHtmlProcess::msgParseOpenUrl(const Json::Value& body)
{
    VORQBrowser::Instance()->OpenOutSideUrl(text("url", body), true);
}

void ReceptHtmlProcess::msgParseOpenScreenshot(const Json::Value& body)
{
    emit SigOpenScreenShot(JSONUtils::optBool("hideWindow", body), m_viewName);
}

void ReceptHtmlProcess::msgParsePasteScreenshot(const Json::Value&)
{
    emit SigPasteScreenShot(QString::fromStdString(m_page));
}

void ReceptHtmlProcess::msgParseOpenCalc(const Json::Value&)
{
    emit SigOpenCalc();
}

void ReceptHtmlProcess::msgParseSendPluginData(const Json::Value& body)
{
    auto data = std::make_shared<SendPluginDataMsg>();
    data->pluginId = JSONUtils::optString("pluginId", body);
    data->pluginType = JSONUtils::optInt("pluginType", body, 2);
    data->pluginName = JSONUtils::optString("pluginName", body);
    data->forceOpen = JSONUtils::optBool("forceOpen", body);
    data->data = JSONUtils::optString("data", body);
    emit SigReceptSendPluginData(QString::fromStdString(data->pluginId), data);
}

void ReceptHtmlProcess::msgParseOpenCaPlugin(const Json::Value& body)
{
    auto open = std::make_shared<OpenCAPluginMsg>();
    open->mainTab = JSONUtils::optString("mainTab", body);
    open->actionCode = JSONUtils::optString("actionCode", body);
    open->param = JSONUtils::optString("param", body);
    emit SigReceptOpenCAPlugin(text("pluginId", body), open);
}

void ReceptHtmlProcess::msgParseOpenVelmorSource(const Json::Value& body)
{
    emit SigReceptOpenVELMORSource(text("pluginId", body));
}

void ReceptHtmlProcess::msgParseVelmorBurypoint(const Json::Value& body)
{
    emit SigReceptQVLMsgReport(member("chatinfo", body));
}

void ReceptHtmlProcess::msgParseRobotOperation(const Json::Value& body)
{
    if (JSONUtils::optString("robot_code", body) == "FW_GOODS-1775810" && JSONUtils::optInt("type", body) == 1)
        emit SigRobotMsgOperation(text("id", body), 1, text("url", body));
}

void ReceptHtmlProcess::msgParseShowRobotInfo(const Json::Value& body)
{
    emit SigShowRobotInfo(text("robotCode", body), JSONUtils::optInt("flag", body));
}

void ReceptHtmlProcess::msgParseSendRecommendAnswer(const Json::Value& body)
{
    auto answer = std::make_shared<RecommendAnswerMsg>();
    answer->answer = member("answer", body).toStdString();
    answer->msg = member("msg", body).toStdString();
    answer->answerId = JSONUtils::optString("answerId", body);
    answer->close = JSONUtils::optBool("close", body);
    emit SigReceptSendRecommendMsg(answer);
}

void ReceptHtmlProcess::msgParseRecommendOperate(const Json::Value& body)
{
    emit SigRecommendOperate(text("functionName", body), text("sessionId", body), member("data", body));
}

void ReceptHtmlProcess::msgParseUrgeOrderSend(const Json::Value& body)
{
    auto urge = std::make_shared<UrgeOrderMsg>();
    urge->msgID = JSONUtils::optString("msgID", body);
    urge->cApp = JSONUtils::optString("cApp", body);
    urge->cPin = JSONUtils::optString("cPin", body);
    urge->actionCode = JSONUtils::optString("actionCode", body);
    urge->param = JSONUtils::optString("param", body);
    emit SigReceptSendUrgeOrder(urge);
}

void ReceptHtmlProcess::msgParseUrgeActionClick(const Json::Value& body)
{
    emit SigReceptSendUrgeAction(text("cb_data", body));
}

void ReceptHtmlProcess::msgParseUrgeSetting(const Json::Value&)
{
    emit SigReceptUrgeSetting();
}

void ReceptHtmlProcess::msgParseCallServerSendMsg(const Json::Value& body)
{
    emit SigCallServerSendMsg(text("api", body), text("data", body));
}

void ReceptHtmlProcess::msgParseMaterialSpaceQuery(const Json::Value& body)
{
    emit sigMaterialSpaceRequest(QStringLiteral("material_space_query"), compact(body), m_viewName);
}

void ReceptHtmlProcess::msgParseMaterialSpaceSend(const Json::Value& body)
{
    emit sigMaterialSpaceRequest(QStringLiteral("material_space_send"), compact(body), m_viewName);
}

void ReceptHtmlProcess::msgParseMaterialSpaceClose(const Json::Value&)
{
    emit sigMaterialSpaceRequest(QStringLiteral("material_space_close"), QString(), m_viewName);
}

void ReceptHtmlProcess::msgParseAfterSaleClose(const Json::Value& body)
{
    const QString sid = text("sid", body);
    if (sid.isEmpty()) {
        LOG_WARN("after sale out of warranty close, sid is empty");
        return;
    }
    if (std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
        sessions->updateAfterSaleMark(sid, QString(), false);
    else
        LOG_WARN("after sale out of warranty close, session service is null");
}

void ReceptHtmlProcess::msgParseAnalyticsReport(const Json::Value& body)
{
    const int type = JSONUtils::optInt("type", body);
    if (type == 1)
        VORQCore::epPoint(JSONUtils::optString("key", body), JSONUtils::optString("param", body), JSONUtils::optString("page", body));
    else if (type == 2)
        VORQCore::cvPoint(JSONUtils::optString("key", body), JSONUtils::optString("param", body), JSONUtils::optString("page", body));
}

void ReceptHtmlProcess::msgParseQueryOrder(const Json::Value& body)
{
    emit SigQxrOrderQuery(text("customerPin", body), text("orderNum", body));
}

void ReceptHtmlProcess::msgParseOpenFeedback(const Json::Value& body)
{
    emit SigOpenFeedback(text("functionName", body), text("data", body));
}

void ReceptHtmlProcess::msgParseFreeLogin(const Json::Value& body)
{
    // A login ticket goes only to the workbench's own views showing a page of the home
    // domain, and only back to the view that asked.
    if (!PageTrust::IsWorkbenchView(m_viewName) || !PageTrust::IsHomeUrl(m_callerUrl)) {
        LOG_WARN("free_login_url refused: view " << LogMask::text(m_viewName.toStdString()) << " on "
                                                 << m_callerUrl.host().toStdString());
        return;
    }
    Json::Value request(Json::objectValue);
    request["page"] = m_viewName.toStdString();
    request["body"] = body;
    emit SigFreeLogin(compact(request));
}

} // namespace vorq
