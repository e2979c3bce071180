#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PluginService;
class QPluginInfo;
class QPluginListObserver;

namespace vorq {

class PluginResponse;

// The requests of plug-in pages: 49 names of the plug-in table, 5 of the page table.
class VORQ_CEF_BUSINESS_EXPORT PluginHtmlProcess : public QObject, public ICefRequest
{
    Q_OBJECT
public:
    PluginHtmlProcess();
    ~PluginHtmlProcess() override;

    // Not owned.
    void setPluginResponse(PluginResponse* response) { m_response = response; }
    // The plug-ins' addresses: an inner frame of a page speaks for a plug-in only from
    // its address's origin. The objects stay the caller's.
    void SetPluginList(const QVector<QPluginInfo*>& plugins);
    // Keeps the addresses to the plug-in service's list, and to a new service's.
    void FollowPluginList();

signals:
    void SigPluginFrameInsertMsg(const QString& param);
    void SigPluginFrameSendMsg(const QString& pluginId, const QString& param);
    void SigCrmCreateFrameSucc(const QString& param);
    void SigWebViewMenuClick(const QString& pluginId, const QString& param);
    void SigPluginFrameSendRawMsg(const QString& pluginId, const QString& param);
    // The calling view's registered name and the request.
    void SigPluginFrameRedPacket(const QString& viewName, const QString& param);
    // The calling view's name, and the address its top frame shows (empty when an inner
    // frame called): the verification dialog takes the call of its own page only.
    void SigPluginFrameAuthFinished(const QString& viewName, const QUrl& pageUrl);
    void SigPluginFrameShowImage(const QString& param);
    void SigPluginFrameCallOrSms(int type, const QString& param);
    void SigPluginFrameCAFeedback(const QString& param);
    void SigVobStatus(const QString& pluginId, int show);
    void SigPluginFrameShowDialog(const QString& pluginId, const QString& param);
    void SigPluginFrameSwitchSession(const QString& param);
    void SigCommonWebFrameOpen(const QString& param);
    void SigCommonWebFrameAction(const QString& pluginId, const QString& param);
    void SigCommonWebFrameClosed(const QString& pluginId, const QString& param);
    void SigInsertImageToChat(const QString& param);
    void SigPluginFrameVELMORAnswerData(const QString& pluginId, const QString& param);
    void SigPluginFrameInfoReport(const QString& pluginId, const QString& param);
    void SigPluginFrameReadCache(const QString& pluginId, const QString& param);
    void SigPluginFrameSaveCache(const QString& pluginId, const QString& param);
    void SigRecordWebPerformance(const QString& pluginId, const QString& param);
    void SigDeleteNoticeAssistant(const QString& param);
    void SigCommonWebFrameUpdateParam(const QString& pluginId, const QString& param);
    void SigPluginUpdateWebPageBtnUrl(const QString& pluginId, const QString& param);
    void SigRequestQueryTipOffPage(const QString& pluginId, const QString& param);
    void SigRequestQueryTipOffDetail(const QString& pluginId, const QString& param);
    void SigRequestForceTipOffUser(const QString& pluginId, const QString& param);
    void SigTelephonePageRequest(const QString& pluginID, const QString& param);
    void SigTodoPageRequest(const QString& pluginID, const QString& param);
    void SigOverShopTransfer(const QString& pluginId, const QString& param);
    void SigOpenRightPlugin(const QString& pluginId, const QString& url, bool isExpire);

protected:
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override;

private:
    using Handler = std::function<void(const QString& pluginId, const QString& param)>;

    void initProcessFunc();
    // Whether the calling frame may speak for the plug-in: a main frame always, an
    // inner frame only from the plug-in's own origin.
    bool frameSpeaksFor(const CEF_REQUEST_INFO& request, const QString& pluginId);
    void followCurrentService();
    // Hands a method the main web page took over to that page; false when it took none.
    bool tryForwardToWeb(const QString& viewId, const QString& pluginId, const QString& method, const QString& param,
                         qint64 frameId);
    void updateBridgeMethods(const QString& param);
    void pluginFuncOpenRightPlugin(const QString& pluginId, const QString& param);
    void pinDecrypt(const QString& pluginId, const QString& param);
    void pinEncrypt(const QString& pluginId, const QString& param);

    PluginResponse* m_response = nullptr;
    std::map<QString, Handler> m_handlers;
    QSet<QString> m_bridgeMethods;
    std::map<QString, QUrl> m_pluginAddresses;
    bool m_followsPluginList = false;
    std::weak_ptr<PluginService> m_followedService;
    // Owned by the followed service.
    QPluginListObserver* m_listObserver = nullptr;
};

} // namespace vorq
