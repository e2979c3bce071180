#include "VORQCefBusiness.h"

#include "dialog/DialogHtmlProcess.h"
#include "dialog/DialogResponse.h"
#include "network/NetworkProcess.h"
#include "plugin/PluginHtmlProcess.h"
#include "plugin/PluginResponse.h"
#include "reception/ReceptHtmlProcess.h"
#include "reception/ReceptResponse.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace vorq {

namespace {
std::atomic<VORQCefBusiness*> g_instance{nullptr};
std::once_flag g_once;

// The bridge and its handlers live on the application's thread whichever thread made them:
// a relay to an object of a thread that has ended is queued there and never delivered.
template <typename T>
T* onAppThread(T* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && object->thread() != app->thread())
        object->moveToThread(app->thread());
    return object;
}
} // namespace

VORQCefBusiness* VORQCefBusiness::Instance()
{
    if (VORQCefBusiness* made = g_instance.load(std::memory_order_acquire))
        return made;
    // A constructor that throws leaves the flag unset: the next call tries again.
    std::call_once(g_once, [] { g_instance.store(onAppThread(new VORQCefBusiness), std::memory_order_release); });
    return g_instance.load(std::memory_order_acquire);
}

VORQCefBusiness::VORQCefBusiness()
    : QObject(nullptr)
{
    registerFrameRecordTypes();
    InitDialogProcess();
    InitReceptProcess();
    InitPluginProcess();
    InitNetworkProcess();
    GetPluginResponse();
    GetReceptResponse();
    GetDialogResponse();
    initConnectSignals();
}

VORQCefBusiness::~VORQCefBusiness()
{
    delete m_dialog;
    m_dialog = nullptr;
    delete m_recept;
    m_recept = nullptr;
    delete m_plugin;
    m_plugin = nullptr;
    delete m_network;
    m_network = nullptr;
}

void VORQCefBusiness::InitDialogProcess()
{
    if (!m_dialog)
        m_dialog = onAppThread(new DialogHtmlProcess);
}

void VORQCefBusiness::InitReceptProcess()
{
    if (!m_recept)
        m_recept = onAppThread(new ReceptHtmlProcess);
}

void VORQCefBusiness::InitPluginProcess()
{
    if (!m_plugin) {
        m_plugin = onAppThread(new PluginHtmlProcess);
        m_plugin->FollowPluginList();
    }
}

void VORQCefBusiness::InitNetworkProcess()
{
    if (!m_network)
        m_network = onAppThread(new NetworkProcess);
}

DialogResponse* VORQCefBusiness::GetDialogResponse()
{
    if (!m_dialogResponse) {
        m_dialogResponse = onAppThread(new DialogResponse);
        m_dialog->setDialogResponse(m_dialogResponse);
    }
    return m_dialogResponse;
}

ReceptResponse* VORQCefBusiness::GetReceptResponse()
{
    if (!m_receptResponse) {
        m_receptResponse = onAppThread(new ReceptResponse);
        m_recept->setReceptResponse(m_receptResponse);
    }
    return m_receptResponse;
}

PluginResponse* VORQCefBusiness::GetPluginResponse()
{
    if (!m_pluginResponse) {
        m_pluginResponse = onAppThread(new PluginResponse);
        m_plugin->setPluginResponse(m_pluginResponse);
    }
    return m_pluginResponse;
}

HistoryResponse* VORQCefBusiness::GetHistoryResponse()
{
    if (!m_historyResponse) {
        m_historyResponse = new HistoryResponse;
        m_recept->setHistoryResponse(m_historyResponse);
    }
    return m_historyResponse;
}

NoticeResponse* VORQCefBusiness::GetNoticeResponse()
{
    if (!m_noticeResponse)
        m_noticeResponse = new NoticeResponse;
    return m_noticeResponse;
}

void VORQCefBusiness::initConnectSignals()
{
    connect(m_dialog, &DialogHtmlProcess::SigDialogFrameUnRead, this, &VORQCefBusiness::SigDialogFrameUnRead);
    connect(m_dialog, &DialogHtmlProcess::SigDialogFrameShotScreen, this, &VORQCefBusiness::SigDialogFrameShotScreen);
    connect(m_dialog, &DialogHtmlProcess::SigDialogFrameSysNotify, this, &VORQCefBusiness::SigDialogFrameSysNotify);
    connect(m_dialog, &DialogHtmlProcess::SigDialogPullDownRefresh, this, &VORQCefBusiness::SigDialogPullDownRefresh);
    connect(m_dialog, &DialogHtmlProcess::SigDialogFilePath, this, &VORQCefBusiness::SigDialogFilePath);
    connect(m_dialog, &DialogHtmlProcess::SigDialogRevokeMsg, this, &VORQCefBusiness::SigDialogRevokeMsg);
    connect(m_dialog, &DialogHtmlProcess::SigDialogChangeSession, this, &VORQCefBusiness::SigDialogChangeSession);
    connect(m_dialog, &DialogHtmlProcess::SigDialogDownloadFile, this, &VORQCefBusiness::SigDialogDownloadFile);
    connect(m_dialog, &DialogHtmlProcess::SigDialogOpenAttachFile, this, &VORQCefBusiness::SigDialogOpenAttachFile);
    connect(m_dialog, &DialogHtmlProcess::SigDialogSendMsg, this, &VORQCefBusiness::SigDialogSendMsg);
    connect(m_dialogResponse, &DialogResponse::SigDialogChangeSession, this, &VORQCefBusiness::SigDialogChangeSession);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameInsertMsg, this, &VORQCefBusiness::SigPluginFrameInsertMsg);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameSendMsg, this, &VORQCefBusiness::SigPluginFrameSendMsg);
    connect(m_plugin, &PluginHtmlProcess::SigCrmCreateFrameSucc, this, &VORQCefBusiness::SigCrmCreateFrameSucc);
    connect(m_plugin, &PluginHtmlProcess::SigWebViewMenuClick, this, &VORQCefBusiness::SigWebViewMenuClick);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameSendRawMsg, this, &VORQCefBusiness::SigPluginFrameSendRawMsg);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameRedPacket, this, &VORQCefBusiness::SigPluginFrameRedPacket);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameAuthFinished, this, &VORQCefBusiness::SigPluginFrameAuthFinished);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameShowImage, this, &VORQCefBusiness::SigShowImageFromUrl);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameCallOrSms, this, &VORQCefBusiness::SigPluginFrameCallOrSms);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameCAFeedback, this, &VORQCefBusiness::SigPluginFrameCAFeedback);
    connect(m_plugin, &PluginHtmlProcess::SigVobStatus, this, &VORQCefBusiness::SigVobStatus);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameShowDialog, this, &VORQCefBusiness::SigPluginFrameShowDialog);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameSwitchSession, this, &VORQCefBusiness::SigPluginFrameSwitchSession);
    connect(m_plugin, &PluginHtmlProcess::SigCommonWebFrameOpen, this, &VORQCefBusiness::SigCommonWebFrameOpen);
    connect(m_plugin, &PluginHtmlProcess::SigCommonWebFrameAction, this, &VORQCefBusiness::SigCommonWebFrameAction);
    connect(m_plugin, &PluginHtmlProcess::SigCommonWebFrameClosed, this, &VORQCefBusiness::SigCommonWebFrameClosed);
    connect(m_plugin, &PluginHtmlProcess::SigInsertImageToChat, this, &VORQCefBusiness::SigInsertImageToChat);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameVELMORAnswerData, this, &VORQCefBusiness::SigPluginFrameVELMORAnswerData);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameInfoReport, this, &VORQCefBusiness::SigPluginFrameInfoReport);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameReadCache, this, &VORQCefBusiness::SigPluginFrameReadCache);
    connect(m_plugin, &PluginHtmlProcess::SigPluginFrameSaveCache, this, &VORQCefBusiness::SigPluginFrameSaveCache);
    connect(m_plugin, &PluginHtmlProcess::SigRecordWebPerformance, this, &VORQCefBusiness::SigRecordWebPerformance);
    connect(m_plugin, &PluginHtmlProcess::SigDeleteNoticeAssistant, this, &VORQCefBusiness::SigDeleteNoticeAssistant);
    connect(m_plugin, &PluginHtmlProcess::SigCommonWebFrameUpdateParam, this, &VORQCefBusiness::SigCommonWebFrameUpdateParam);
    connect(m_plugin, &PluginHtmlProcess::SigPluginUpdateWebPageBtnUrl, this, &VORQCefBusiness::SigPluginUpdateWebPageBtnUrl);
    connect(m_plugin, &PluginHtmlProcess::SigRequestQueryTipOffPage, this, &VORQCefBusiness::SigRequestQueryTipOffPage);
    connect(m_plugin, &PluginHtmlProcess::SigRequestQueryTipOffDetail, this, &VORQCefBusiness::SigRequestQueryTipOffDetail);
    connect(m_plugin, &PluginHtmlProcess::SigRequestForceTipOffUser, this, &VORQCefBusiness::SigRequestForceTipOffUser);
    connect(m_plugin, &PluginHtmlProcess::SigTelephonePageRequest, this, &VORQCefBusiness::SigTelephonePageRequest);
    connect(m_plugin, &PluginHtmlProcess::SigTodoPageRequest, this, &VORQCefBusiness::SigTodoPageRequest);
    connect(m_plugin, &PluginHtmlProcess::SigOverShopTransfer, this, &VORQCefBusiness::SigOverShopTransfer);
    connect(m_plugin, &PluginHtmlProcess::SigOpenRightPlugin, this, &VORQCefBusiness::SigOpenRightPlugin);
    connect(m_recept, &ReceptHtmlProcess::SigReceptPullDownRefresh, this, &VORQCefBusiness::SigReceptPullDownRefresh);
    connect(m_recept, &ReceptHtmlProcess::SigReceptDownloadFile, this, &VORQCefBusiness::SigReceptDownloadFile);
    connect(m_recept, &ReceptHtmlProcess::SigReceptRevokeMsg, this, &VORQCefBusiness::SigReceptRevokeMsg);
    connect(m_recept, &ReceptHtmlProcess::SigReceptReEditMsg, this, &VORQCefBusiness::SigReceptReEditMsg);
    connect(m_recept, &ReceptHtmlProcess::SigReceptReSendMsg, this, &VORQCefBusiness::SigReceptReSendMsg);
    connect(m_recept, &ReceptHtmlProcess::SigPlugDidMount, this, &VORQCefBusiness::SigPlugDidMount);
    connect(m_recept, &ReceptHtmlProcess::SigOpenAttachFile, this, &VORQCefBusiness::SigOpenAttachFile);
    connect(m_recept, &ReceptHtmlProcess::SigReceptQuoteMsg, this, &VORQCefBusiness::SigReceptQuoteMsg);
    connect(m_recept, &ReceptHtmlProcess::SigReceptScroll, this, &VORQCefBusiness::SigReceptScroll);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSaveFile, this, &VORQCefBusiness::SigReceptSaveFile);
    connect(m_receptResponse, &ReceptResponse::SigReceptShowKeyTyping, this, &VORQCefBusiness::SigReceptShowKeyTyping);
    connect(m_recept, &ReceptHtmlProcess::SigReceptTipOff, this, &VORQCefBusiness::SigReceptTipOff);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSelectMore, this, &VORQCefBusiness::SigReceptSelectMore);
    connect(m_recept, &ReceptHtmlProcess::SigReceptOpenRedPacket, this, &VORQCefBusiness::SigReceptOpenRedPacket);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSendRecommendMsg, this, &VORQCefBusiness::SigReceptSendRecommendMsg);
    connect(m_recept, &ReceptHtmlProcess::SigNoticeMsgRead, this, &VORQCefBusiness::SigNoticeMsgRead);
    connect(m_recept, &ReceptHtmlProcess::SigReceptInsertEmoji, this, &VORQCefBusiness::SigReceptInsertEmoji);
    connect(m_recept, &ReceptHtmlProcess::SigHistoryGoto, this, &VORQCefBusiness::SigHistoryGoto);
    connect(m_recept, &ReceptHtmlProcess::SigReceptInsertMsg, this, &VORQCefBusiness::SigReceptInsertMsg);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSendUrgeOrder, this, &VORQCefBusiness::SigReceptSendUrgeOrder);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSendUrgeAction, this, &VORQCefBusiness::SigReceptSendUrgeAction);
    connect(m_recept, &ReceptHtmlProcess::SigCallServerSendMsg, this, &VORQCefBusiness::SigCallServerSendMsg);
    connect(m_recept, &ReceptHtmlProcess::SigReceptUrgeSetting, this, &VORQCefBusiness::SigReceptUrgeSetting);
    connect(m_recept, &ReceptHtmlProcess::SigReceptOpenVELMORSource, this, &VORQCefBusiness::SigReceptOpenVELMORSource);
    connect(m_recept, &ReceptHtmlProcess::SigReceptOpenCAPlugin, this, &VORQCefBusiness::SigReceptOpenCAPlugin);
    connect(m_recept, &ReceptHtmlProcess::SigReceptUpdateLocalData, this, &VORQCefBusiness::SigReceptUpdateLocalData);
    connect(m_recept, &ReceptHtmlProcess::SigRobotMsgOperation, this, &VORQCefBusiness::SigRobotMsgOperation);
    connect(m_recept, &ReceptHtmlProcess::SigReceptFrameShowImage, this, &VORQCefBusiness::SigShowImageFromUrl);
    connect(m_recept, &ReceptHtmlProcess::SigReceptHistoryQueryRange, this, &VORQCefBusiness::SigReceptHistoryQueryRange);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSendMsg, this, &VORQCefBusiness::SigReceptSendMsg);
    connect(m_recept, &ReceptHtmlProcess::sigMaterialSpaceRequest, this, &VORQCefBusiness::sigMaterialSpaceRequest);
    connect(m_recept, &ReceptHtmlProcess::SigReceptMsgReport, this, &VORQCefBusiness::SigReceptMsgReport);
    connect(m_recept, &ReceptHtmlProcess::SigRetranslateMsg, this, &VORQCefBusiness::SigRetranslateMsg);
    connect(m_recept, &ReceptHtmlProcess::SigOpenFeedback, this, &VORQCefBusiness::SigOpenFeedback);
    connect(m_recept, &ReceptHtmlProcess::SigShowRobotInfo, this, &VORQCefBusiness::SigShowRobotInfo);
    connect(m_recept, &ReceptHtmlProcess::SigReceptSendPluginData, this, &VORQCefBusiness::SigReceptSendPluginData);
    connect(m_recept, &ReceptHtmlProcess::SigRecommendOperate, this, &VORQCefBusiness::SigRecommendOperate);
    connect(m_recept, &ReceptHtmlProcess::SigMagicianSubmit, this, &VORQCefBusiness::SigMagicianSubmit);
    connect(m_recept, &ReceptHtmlProcess::SigCreateTodoMsg, this, &VORQCefBusiness::SigCreateTodoMsg);
    connect(m_recept, &ReceptHtmlProcess::SigUserSettings, this, &VORQCefBusiness::SigUserSettings);
    connect(m_recept, &ReceptHtmlProcess::SigQxrOrderQuery, this, &VORQCefBusiness::SigQxrOrderQuery);
    connect(m_recept, &ReceptHtmlProcess::SigReceptQVLMsgReport, this, &VORQCefBusiness::SigReceptQVLBurypoint);
    connect(m_recept, &ReceptHtmlProcess::SigOpenScreenShot, this, &VORQCefBusiness::SigOpenScreenShot);
    connect(m_recept, &ReceptHtmlProcess::SigPasteScreenShot, this, &VORQCefBusiness::SigPasteScreenShot);
    connect(m_recept, &ReceptHtmlProcess::SigOpenCalc, this, &VORQCefBusiness::SigOpenCalc);
    connect(m_recept, &ReceptHtmlProcess::SigSwitchMainUI, this, &VORQCefBusiness::SigSwitchMainUI);
    connect(m_recept, &ReceptHtmlProcess::SigMainReceptionUnreadChanged, this, &VORQCefBusiness::SigMainReceptionUnreadChanged);
    connect(m_recept, &ReceptHtmlProcess::SigFreeLogin, this, &VORQCefBusiness::SigFreeLogin);
}

} // namespace vorq
