#pragma once

#include "vorq_cef_business_export.h"

#include <json/value.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ConsultParamObserver;
class ICefWebView;

namespace vorq {

// The plug-in id of the AI assistant.
inline const QString kAssistant = QStringLiteral("101");

// The current consultation as plug-in pages see it. The customer side is emptied on
// each switch; the agent side stays.
struct VORQ_CEF_BUSINESS_EXPORT PluginSessionItem
{
    std::string chatId;
    QString sid;
    QString customerPin;
    QString customerAppId;
    QString pid;
    QString inspectSkuId;
    QString orderId;
    QString waiterAid;
    QString waiterPin;
    QString waiterAppId;
    QString entry;
    int sessionType = 0; // 4: a customer consultation
    QString venderId;
    QString waiterStatus;
    QString venderMode;
    QString waiterVenderId;
    QString productClass;
    QString BKIVmpin;
    QString BKIVvid;
    QString BKIVcustomer;
    QString BKIVstoreId;
    QString summary;
    QString qtInfo;
    QString qtInfoPin;
};

// What a plug-in asked to be told of.
struct VORQ_CEF_BUSINESS_EXPORT PluginNotifyFlags
{
    bool sessionEvents = false;
    bool customerMessages = false;
    bool sentMessages = false;
};

// What the desktop side sends plug-in pages and the other named pages: the session
// record, the answers to their data requests and the notifications they asked for.
// A plug-in's pushes go to its frame of the main web page while that page is there,
// else to its own view. Main thread only.
class VORQ_CEF_BUSINESS_EXPORT PluginResponse : public QObject
{
    Q_OBJECT
public:
    PluginResponse();
    ~PluginResponse() override;

    void RegisterPluginFrame(const QString& pluginId, qint64 frameId);
    // Cleared at the main web page's load start and renderer end.
    void ClearPluginFrames();
    void PluginRegistNotify(const QString& pluginId, const QString& code);

    // name("a","b",…) in the plug-in's page.
    void SendResponseToPlugin(const QString& pluginId, const std::vector<QString>& values, const QString& function);
    // name(<argument>): a JSON text or a number, put in as it stands.
    void SendRawResponseToPlugin(const QString& pluginId, const QString& argument, const QString& function);

    // The session the reception opened: a consultation's customer; any other session
    // leaves the item without a customer, told to the assistant at once.
    void UpdateSessionItem(PluginSessionItem item);
    void UpdateChatId(const std::string& chatId);
    void UpdateSessionItemPid(const std::string& chatId, const QString& pid, const QString& inspectSkuId);
    void UpdateSessionItemSid(const std::string& chatId, const QString& venderId, const QString& sid);
    void UpdateSessionItemSummary(const std::string& chatId, const QString& summary);
    void UpdateSessionItemEntry(const std::string& chatId, const PluginSessionItem* other);
    // True when the aid changed.
    bool UpdateWaiterAid(const QString& aid, const QString& status);
    void PluginFrameUpdateWaiter(const QString& pin, const QString& appId, const QString& aid,
                                 const QString& waiterVenderId, int mallType, const QString& venderMode);
    void ChangeSessionItem(const std::string& chatId, const std::string& params, const std::string& merchantParams);
    void SyncSessionFromWeb(const QString& ownerPin, const QString& ownerApp, const QString& venderId,
                            const QString& sessionId);
    // Ends the consultation subscription of the last web session switch.
    void ClearConsultObserver();

    void AddCustomerMsgObserver();
    void AddWaiterMsgObserver();
    void CustomerMsgNotify(const std::string& text);
    void WaiterMsgNotify(const std::string& text);
    void SessionChangeNotify();
    void SwitchSessionNotifyPlugin();

    void SendSessionItemToPlugin(const QString& pluginId);
    void SendAllCustomerInfoToPlugin(const QString& pluginId);
    void SendCustomerInfoToPlugin(const QString& pluginId);
    void SendCustomerInfoExToPlugin(const QString& pluginId);
    void SendCustomerSummaryToPlugin(const QString& pluginId);
    void SendKivCustomInfoObjToPlugin(const QString& pluginId);
    void SendWaiterInfoToPlugin(const QString& pluginId);
    void SendWaiterStatusToPlugin(const QString& pluginId);
    void SendWorkbenchVersionToPlugin(const QString& pluginId);
    void SendCustomerInfoToCrmCreate();
    void SendWaiterInfoToCrmCreate();
    void SendCATabInfoToPlugin(const QString& pluginId, const std::string& mainTab, const std::string& actionCode,
                               const std::string& param);
    void SendVELMORSourceClickToPlugin(const QString& pluginId);
    void SendVELMORSourceParamToPlugin(const QString& pluginId, const Json::Value& answerData);
    void SendReceptDataToPlugin(const QString& pluginId, const QString& data);
    void SendOrderToQxrPlugin(const QString& pluginId, const QString& first, const QString& second);
    void SendDialogResultToPlugin(const QString& pluginId, const QString& first, const QString& second,
                                  const QString& result);
    void SendNoticeAssistant(const std::string& app, const std::string& pin, const std::string& data);
    void refreshAssistant(const std::string& app, const std::string& pin, const std::string& data);
    void SendRedPacketToPlugin(const QString& pageId, const std::string& method, const Json::Value& data);
    void SendWebPageCache(const QString& sessionId, const QString& pluginId, const QString& content);
    void NoticeWebPageSaveCache(const QString& pageId, const QString& status);
    void NoticeWebPageUpdateParam(const QString& pageId, const std::string& param);
    void NoticeTipOffPageData(const QString& pageId, const QString& function, const QString& data);

    const PluginSessionItem& sessionItem() const { return m_item; }
    const std::map<QString, PluginNotifyFlags>& notifyFlags() const { return m_notifyFlags; }
    const std::map<QString, qint64>& frameIds() const { return m_frameIds; }

private:
    void DispatchToPlugin(const QString& pluginId, const QString& script);
    // Follows the main web page: its frames are numbered anew at each load and renderer.
    void watchMainPage();
    void logScript(const QString& script) const;
    void sendObject(const QString& pluginId, const Json::Value& object, const QString& function);
    void ParseSessionItem(const std::string& params, const std::string& merchantParams);
    void ClearSessionParams();
    // Sends the text to every plug-in with the flag; false when none has it.
    bool fanOut(bool PluginNotifyFlags::*flag, const std::string& text, const QString& function);

    PluginSessionItem m_item;
    QString m_clientVersion;
    std::map<QString, PluginNotifyFlags> m_notifyFlags;
    std::map<QString, qint64> m_frameIds;
    QString m_cachedWaiterPin;
    QString m_cachedWaiterEncPin;
    QPointer<ICefWebView> m_watched;
    // Owned by the waiter service once handed over; kept only to end it.
    ConsultParamObserver* m_consultObserver = nullptr;
};

} // namespace vorq
