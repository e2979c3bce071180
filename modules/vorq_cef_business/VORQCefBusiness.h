#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"

#include <QObject>
#include <QUrl>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorq {

class DialogHtmlProcess;
class DialogResponse;
class HistoryResponse;
class NetworkProcess;
class NoticeResponse;
class PluginHtmlProcess;
class PluginResponse;
class ReceptHtmlProcess;
class ReceptResponse;

// What a receiver of the chat pages' unread count implements.
class VORQ_CEF_BUSINESS_EXPORT ICefBusinessChatUnRead
{
public:
    virtual void OnChatUnReadChanged(int unreadCount) = 0;

protected:
    ~ICefBusinessChatUnRead() = default;
};

// The one object through which the workbench's pages reach the desktop side: it makes
// the page-frame and network request handlers (each registers its names with the
// dispatcher), their response senders, and relays every handler signal as its own,
// so that the user interface connects to this object only. Main thread, except
// Instance.
class VORQ_CEF_BUSINESS_EXPORT VORQCefBusiness : public QObject
{
    Q_OBJECT
public:
    // Made on the first call, from any thread.
    static VORQCefBusiness* Instance();
    ~VORQCefBusiness() override;

    // Each makes its handler when there is none.
    void InitDialogProcess();
    void InitReceptProcess();
    void InitPluginProcess();
    void InitNetworkProcess();

    // Made and handed to their handler on the first call; never null.
    DialogResponse* GetDialogResponse();
    ReceptResponse* GetReceptResponse();
    PluginResponse* GetPluginResponse();
    HistoryResponse* GetHistoryResponse();
    NoticeResponse* GetNoticeResponse();
    NetworkProcess* GetNetworkProcess() const { return m_network; }

signals:
    void SigDialogFrameUnRead(int unreadCounts);
    void SigPluginFrameInsertMsg(const QString& param);
    void SigPluginFrameSendMsg(const QString& pluginId, const QString& param);
    void SigDialogFrameShotScreen(int mode);
    void SigReceptPullDownRefresh(vorq::FrameRecordPtr param);
    void SigReceptDownloadFile(const QString& fileMessageId);
    void SigReceptRevokeMsg(const QString& messageId);
    void SigReceptReEditMsg(const QString& content);
    void SigReceptReSendMsg(const QString& messageId);
    void SigCrmCreateFrameSucc(const QString& param);
    void SigDialogFrameSysNotify(vorq::FrameRecordPtr param);
    void SigWebViewMenuClick(const QString& pluginId, const QString& param);
    void SigPlugDidMount(const QString& page);
    void SigOpenAttachFile(const QString& messageId, int type);
    void SigPluginFrameSendRawMsg(const QString& pluginId, const QString& param);
    void SigReceptQuoteMsg(const QString& pin, const QString& app, const QString& name, const QString& userName, const QString& msgID, const QString& type, const QString& content);
    void SigReceptScroll(const QString& messageId, uint64_t timeStamp);
    void SigReceptSaveFile(const QString& messageId, const QString& name);
    void SigReceptShowKeyTyping();
    void SigReceptTipOff(vorq::FrameRecordPtr param);
    void SigReceptSelectMore(vorq::SelectMsgList msgList, int type);
    void SigDialogPullDownRefresh(vorq::FrameRecordPtr param);
    void SigDialogFilePath(std::vector<std::string> msgIdList);
    void SigDialogRevokeMsg(std::vector<std::string> msgIdList, std::string pin);
    void SigDialogChangeSession(vorq::FrameRecordPtr param);
    void SigDialogDownloadFile(vorq::FrameRecordPtr param);
    void SigReceptOpenRedPacket(const QString& messageId);
    void SigPluginFrameRedPacket(const QString& viewName, const QString& param);
    void SigOpenPhoneCallDialog(const QString& accountId, int type, const QString& name, int balance, const QString& balanceDesc, int callType, const QString& bizType, const QString& bizKey, const QString& cApp, const QString& cPin);
    void SigOpenDownloadManager();
    void SigDismissMainWindowForAuthCode();
    void SigQuitCurrentAccount();
    void SigOpenAboutDialog();
    void SigOpenFeedbackDialog();
    void SigOpenPerformanceTestingDialog();
    void SigOpenRedPacketDialog(bool isSend, const QString& messageId, const QString& customerPin, const QString& customerApp, const QString& avatar, const QString& customerName, const QString& chatID);
    void SigChooseSettingDirectory(std::function<void(QString)> callback);
    void SigPlaySettingRingtone(int ringtone);
    void SigReceptSendRecommendMsg(vorq::FrameRecordPtr param);
    // The calling view's name and its top frame's address (empty for an inner frame).
    void SigPluginFrameAuthFinished(const QString& viewName, const QUrl& pageUrl);
    void SigNoticeMsgRead(int noticeType, const QString& messageId);
    void SigDialogOpenAttachFile(const QString& messageId, const QString& serverUrl, int type);
    void SigShowImageFromUrl(const QString& param);
    void SigReceptInsertEmoji(const QString& imagePath, const QString& messageId);
    void SigPluginFrameCallOrSms(int type, const QString& param);
    void SigPluginFrameCAFeedback(const QString& param);
    void SigHistoryGoto(const QString& messageId, uint64_t timeStamp, const QString& searchKey);
    void SigReceptInsertMsg(const QString& param);
    void SigReceptSendUrgeOrder(vorq::FrameRecordPtr param);
    void SigReceptSendUrgeAction(const QString& cbData);
    void SigCallServerSendMsg(const QString& api, const QString& data);
    void SigVobStatus(const QString& pluginId, int show);
    void SigPluginFrameShowDialog(const QString& pluginId, const QString& param);
    void SigPluginFrameSwitchSession(const QString& param);
    void SigReceptUrgeSetting();
    void SigCommonWebFrameOpen(const QString& param);
    void SigCommonWebFrameAction(const QString& pluginId, const QString& param);
    void SigCommonWebFrameClosed(const QString& pluginId, const QString& param);
    void SigReceptOpenVELMORSource(const QString& pluginId);
    void SigInsertImageToChat(const QString& param);
    void SigPluginFrameVELMORAnswerData(const QString& pluginId, const QString& param);
    void SigPluginFrameInfoReport(const QString& pluginId, const QString& param);
    void SigReceptOpenCAPlugin(const QString& pluginId, vorq::FrameRecordPtr param);
    void SigReceptUpdateLocalData(const QString& messageId, const QString& content);
    void SigRobotMsgOperation(const QString& messageId, int type, const QString& url);
    void SigReceptHistoryQueryRange(int flag, qulonglong mintime, qulonglong maxtime);
    void SigPluginFrameReadCache(const QString& pluginId, const QString& param);
    void SigPluginFrameSaveCache(const QString& pluginId, const QString& param);
    void SigPluginReadCacheFinish();
    void SigReceptSendMsg(const QString& content, const QString& type, const QString& chatInfo);
    void SigWaiterAidUpdatePlugin();
    void SigRecordWebPerformance(const QString& pluginId, const QString& param);
    void sigMaterialSpaceRequest(const QString& fun, const QString& data, const QString& viewName);
    void SigDeleteNoticeAssistant(const QString& param);
    void SigReceptMsgReport(const QString& level, const QString& key, const QString& msg);
    void SigRetranslateMsg(const QString& messageId);
    void SigOpenFeedback(const QString& type, const QString& data);
    void SigShowRobotInfo(const QString& robotCode, int flag);
    void SigCommonWebFrameUpdateParam(const QString& pluginId, const QString& param);
    void SigPluginUpdateWebPageBtnUrl(const QString& pluginId, const QString& param);
    void SigRequestQueryTipOffPage(const QString& pluginId, const QString& param);
    void SigRequestQueryTipOffDetail(const QString& pluginId, const QString& param);
    void SigRequestForceTipOffUser(const QString& pluginId, const QString& param);
    void SigReceptSendPluginData(const QString& pluginId, vorq::FrameRecordPtr param);
    void SigRecommendOperate(const QString& fun, const QString& sessionID, const QString& data);
    void SigMagicianSubmit(const QString& msgID, const QString& capp, const QString& cpin, const QString& data);
    void SigTelephonePageRequest(const QString& pluginID, const QString& param);
    void SigTodoPageRequest(const QString& pluginID, const QString& param);
    void SigCreateTodoMsg(const QString& app, const QString& pin, const QString& msgID, const QString& type, const QString& content);
    void SigUserSettings(const QString& strKey);
    void SigOverShopTransfer(const QString& pluginId, const QString& param);
    void SigOpenRightPlugin(const QString& pluginId, const QString& url, bool isExpire);
    void SigQxrOrderQuery(const QString& customerPin, const QString& strOrder);
    void SigReceptQVLBurypoint(const QString& chatInfo);
    void SigOpenScreenShot(bool hideWindow, const QString& page);
    void SigPasteScreenShot(const QString& page);
    void SigOpenCalc();
    void SigSwitchMainUI(bool isNew, const QString& path);
    void SigMainReceptionUnreadChanged(int unreadCount);
    void SigFreeLogin(const QString& data);
    // The chat-dialog page sends what the agent wrote (a vorq::DialogSendMsg).
    void SigDialogSendMsg(vorq::FrameRecordPtr param);

protected:
    VORQCefBusiness();
    void initConnectSignals();

    DialogHtmlProcess* m_dialog = nullptr;
    DialogResponse* m_dialogResponse = nullptr;
    ReceptHtmlProcess* m_recept = nullptr;
    ReceptResponse* m_receptResponse = nullptr;
    HistoryResponse* m_historyResponse = nullptr;
    PluginHtmlProcess* m_plugin = nullptr;
    PluginResponse* m_pluginResponse = nullptr;
    NoticeResponse* m_noticeResponse = nullptr;
    NetworkProcess* m_network = nullptr;
};

} // namespace vorq
