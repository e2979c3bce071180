#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QObject>
#include <QString>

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
    void sigMaterialSpaceRequest(const QString& fun, const QString& data);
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
    ReceptResponse* m_response = nullptr;
    HistoryResponse* m_history = nullptr;
};

} // namespace vorq
