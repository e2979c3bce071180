#pragma once

#include "JavaScriptChannel.h"
#include "vorq_cef_common_export.h"
#include "vorq_cef_core/CefSetting.h"

#include <QSharedPointer>

class IUrlFilterManager;

// Told by the engine client about page events the embedding code handles.
class VORQ_CEF_COMMON_EXPORT ICefRequestHandler
{
public:
    virtual ~ICefRequestHandler();
    // A page's answer had status 516.
    virtual void OnLoginExpired() = 0;
};

// This process's engine settings and kind, its page-call channel and, in the browser
// process, its URL filters. Set during the engine's start-up and read afterwards.
class VORQ_CEF_COMMON_EXPORT CefCommon
{
public:
    enum ProcessKind
    {
        BrowserProcess = 0,
        RendererProcess = 1,
        OtherProcess = 3
    };

    static CefCommon* Instance();

    void SetCefSetting(CefSetting setting) { m_setting = setting; }
    CefSetting GetCefSetting() const { return m_setting; }
    // Without a copy, for what runs at every page call.
    const CefSetting& GetCefSettingRef() const { return m_setting; }
    bool GetRpa() const { return m_setting.GetRpa(); }
    bool GetWebSecurity() const { return m_setting.GetWebSecurity(); }
    bool GetInternalId() const { return m_setting.GetInternalId(); }
    double GetScaleValue() const { return m_setting.GetScaleValue(); }
    QStringList GetDownloadWhiteList() const { return m_setting.GetDownloadWhiteList(); }
    QStringList GetMouseGestureBlackList() const { return m_setting.GetMouseGestureBlackList(); }
    // "process-per-site" for that model, else "process-per-tab".
    QString GetProcessType() const;
    int GetCefRenderType() const { return m_processKind; }
    JavaScriptChannel* GetJavaScriptChannel() { return &m_channel; }
    // Null before InitializeForBrowser.
    IUrlFilterManager* GetUrlFilterManager() const { return m_urlFilters.data(); }
    void SetRequestHandler(ICefRequestHandler* handler) { m_requestHandler = handler; }
    ICefRequestHandler* GetRequestHandler() const { return m_requestHandler; }
    // The scripts that define the page object and the plug-in object.
    QString GetExtensionSdk() const;
    QString GetPluginExtensionSdk() const;

    // Makes the clipboard helper and a new set of URL filters.
    void InitializeForBrowser();
    void InitializeForRenderer();
    // The same kind for the network service as for any other helper process.
    void InitializeForOther(bool networkService);
    // From now on pages' calls are dropped.
    void quitCef() { m_channel.quitApp(); }

private:
    CefCommon() = default;

    CefSetting m_setting;
    QSharedPointer<IUrlFilterManager> m_urlFilters;
    JavaScriptChannel m_channel;
    ICefRequestHandler* m_requestHandler = nullptr;
    int m_processKind = BrowserProcess;
};
