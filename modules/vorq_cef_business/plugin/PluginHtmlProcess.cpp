#include "PluginHtmlProcess.h"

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
}

PluginHtmlProcess::~PluginHtmlProcess() = default;

void PluginHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO&)
{
}

} // namespace vorq
