#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <json/value.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <string>
#include <vector>

namespace vorq {

class ReceptResponse;
class HistoryResponse;

// The requests of the reception and history pages ("sendToMaster" of the master table).
class VORQ_CEF_BUSINESS_EXPORT ReceptHtmlProcess : public QObject, public ICefRequest
{
    Q_OBJECT
public:
    ReceptHtmlProcess();
    ~ReceptHtmlProcess() override;

    // Not owned.
    void setReceptResponse(ReceptResponse* response) { m_response = response; }
    void setHistoryResponse(HistoryResponse* response) { m_history = response; }

signals:
    void SigReceptPullDownRefresh(vorq::FrameRecordPtr param);
    void SigReceptDownloadFile(const QString& fileMessageId);
    void SigReceptRevokeMsg(const QString& messageId);
    void SigReceptReEditMsg(const QString& content);
    void SigReceptReSendMsg(const QString& messageId);
    void SigPlugDidMount(const QString& page);
    void SigOpenAttachFile(const QString& messageId, int type);
    void SigReceptQuoteMsg(const QString& pin, const QString& app, const QString& name, const QString& userName, const QString& msgID, const QString& type, const QString& content);
    void SigReceptScroll(const QString& messageId, uint64_t timeStamp);
    void SigReceptSaveFile(const QString& messageId, const QString& name);
    void SigReceptTipOff(vorq::FrameRecordPtr param);
    void SigReceptSelectMore(vorq::SelectMsgList msgList, int type);
    void SigReceptOpenRedPacket(const QString& messageId);
    void SigReceptSendRecommendMsg(vorq::FrameRecordPtr param);
    void SigNoticeMsgRead(int noticeType, const QString& messageId);
    void SigReceptInsertEmoji(const QString& imagePath, const QString& messageId);
    void SigHistoryGoto(const QString& messageId, uint64_t timeStamp, const QString& searchKey);
    void SigReceptInsertMsg(const QString& param);
    void SigReceptSendUrgeOrder(vorq::FrameRecordPtr param);
    void SigReceptSendUrgeAction(const QString& cbData);
    void SigCallServerSendMsg(const QString& api, const QString& data);
    void SigReceptUrgeSetting();
    void SigReceptOpenVELMORSource(const QString& pluginId);
    void SigReceptOpenCAPlugin(const QString& pluginId, vorq::FrameRecordPtr param);
    void SigReceptUpdateLocalData(const QString& messageId, const QString& content);
    void SigRobotMsgOperation(const QString& messageId, int type, const QString& url);
    void SigReceptFrameShowImage(const QString& url);
    void SigReceptHistoryQueryRange(int flag, qulonglong mintime, qulonglong maxtime);
    void SigReceptSendMsg(const QString& content, const QString& type, const QString& chatInfo);
    // viewName: the registered name of the calling view, as the sender rule checked it.
    void sigMaterialSpaceRequest(const QString& fun, const QString& data, const QString& viewName);
    void SigReceptMsgReport(const QString& level, const QString& key, const QString& msg);
    void SigRetranslateMsg(const QString& messageId);
    void SigOpenFeedback(const QString& type, const QString& data);
    void SigShowRobotInfo(const QString& robotCode, int flag);
    void SigReceptSendPluginData(const QString& pluginId, vorq::FrameRecordPtr param);
    void SigRecommendOperate(const QString& fun, const QString& sessionID, const QString& data);
    void SigMagicianSubmit(const QString& msgID, const QString& capp, const QString& cpin, const QString& data);
    void SigCreateTodoMsg(const QString& app, const QString& pin, const QString& msgID, const QString& type, const QString& content);
    void SigUserSettings(const QString& settingCode);
    void SigReceptQVLMsgReport(const QString& chatInfo);
    void SigQxrOrderQuery(const QString& customerPin, const QString& strOrder);
    void SigOpenScreenShot(bool hideWindow, const QString& page);
    void SigPasteScreenShot(const QString& page);
    void SigOpenCalc();
    void SigSwitchMainUI(bool isNew, const QString& path);
    void SigMainReceptionUnreadChanged(int unreadCount);
    void SigFreeLogin(const QString& data);

protected:
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override;

private:
    using Handler = void (ReceptHtmlProcess::*)(const Json::Value& body);

    void registerRequests();
    void msgParseRevoke(const Json::Value& body);
    void msgParseResend(const Json::Value& body);
    void msgParseReedit(const Json::Value& body);
    void msgParseQuote(const Json::Value& body);
    void msgParseScroll(const Json::Value& body);
    void msgParseRetranslate(const Json::Value& body);
    void msgParseUpdateLocalData(const Json::Value& body);
    void msgParseInsertEmoji(const Json::Value& body);
    void msgParseOpenRedPacket(const Json::Value& body);
    void msgParseSendOutMsg(const Json::Value& body);
    void msgParseTipOff(const Json::Value& body);
    void msgParseSelectMore(const Json::Value& body);
    void msgParseCreateTodo(const Json::Value& body);
    void msgParseMagicianSubmit(const Json::Value& body);
    void msgParseMsgReport(const Json::Value& body);
    void msgParseNothing(const Json::Value& body);
    void msgParsePull(const Json::Value& body);
    void msgParseHistoryGoto(const Json::Value& body);
    void msgParseHistoryStoreContext(const Json::Value& body);
    void msgParseHistoryQueryRange(const Json::Value& body);
    void msgParseServerTime(const Json::Value& body);
    void msgParseDidMount(const Json::Value& body);
    void msgParseNoticeRead(const Json::Value& body);
    void msgParseUnreadChanged(const Json::Value& body);
    void msgParseSwitchMainUi(const Json::Value& body);
    void msgParseGetUserSetting(const Json::Value& body);
    void msgParseOpenFile(const Json::Value& body);
    void msgParsePlayMedia(const Json::Value& body);
    void msgParseDownload(const Json::Value& body);
    void msgParseSaveFile(const Json::Value& body);
    void msgParseCopyToClipboard(const Json::Value& body);
    void msgParseCopyImage(const Json::Value& body);
    void msgParseShowImage(const Json::Value& body);
    void msgParseOpenUrl(const Json::Value& body);
    void msgParseOpenScreenshot(const Json::Value& body);
    void msgParsePasteScreenshot(const Json::Value& body);
    void msgParseOpenCalc(const Json::Value& body);
    void msgParseSendPluginData(const Json::Value& body);
    void msgParseOpenCaPlugin(const Json::Value& body);
    void msgParseOpenVelmorSource(const Json::Value& body);
    void msgParseVelmorBurypoint(const Json::Value& body);
    void msgParseRobotOperation(const Json::Value& body);
    void msgParseShowRobotInfo(const Json::Value& body);
    void msgParseSendRecommendAnswer(const Json::Value& body);
    void msgParseRecommendOperate(const Json::Value& body);
    void msgParseUrgeOrderSend(const Json::Value& body);
    void msgParseUrgeActionClick(const Json::Value& body);
    void msgParseUrgeSetting(const Json::Value& body);
    void msgParseCallServerSendMsg(const Json::Value& body);
    void msgParseMaterialSpaceQuery(const Json::Value& body);
    void msgParseMaterialSpaceSend(const Json::Value& body);
    void msgParseMaterialSpaceClose(const Json::Value& body);
    void msgParseAfterSaleClose(const Json::Value& body);
    void msgParseAnalyticsReport(const Json::Value& body);
    void msgParseQueryOrder(const Json::Value& body);
    void msgParseOpenFeedback(const Json::Value& body);
    void msgParseFreeLogin(const Json::Value& body);

    std::map<std::string, Handler> m_handlers;
    // Of the request being handled.
    std::string m_type;
    std::string m_id;
    std::string m_page;
    // The registered name of the view whose request is being handled.
    QString m_viewName;
    // What that view's top frame showed when the request came.
    QUrl m_callerUrl;
    ReceptResponse* m_response = nullptr;
    HistoryResponse* m_history = nullptr;
};

} // namespace vorq
