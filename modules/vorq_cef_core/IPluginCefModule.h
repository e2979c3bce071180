#pragma once

#include "CefSetting.h"
#include "ICefWebView.h"
#include "vorq_cef_core_export.h"

class ICefJavaScriptManager;
class ICefRequestHandler;
class ICookieManager;
class IUrlFilterManager;

// The engine module as the core sees it.
class VORQ_CEF_CORE_EXPORT IPluginCefModule
{
public:
    virtual ~IPluginCefModule();
    virtual void SetCefSetting(const CefSetting& setting) = 0;
    virtual CefSetting GetCefSetting() const = 0;
    // Negative when the engine was started in this process.
    virtual int Init(bool browserProcess, int argc, char** argv, const QString& resourceFolder) = 0;
    virtual void Shutdown() = 0;
    virtual IUrlFilterManager* GetUrlFilterManager() = 0;
    virtual ICookieManager* GetCookieManager() = 0;
    virtual ICefRequestHandler* GetRequestHandler() const = 0;
    virtual void SetRequestHandler(ICefRequestHandler* handler) = 0;
    // A new view, owned by its parent.
    virtual ICefWebView* CreateWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent,
                                       BrowserType type) const = 0;
    virtual ICefJavaScriptManager* GetJavaScriptManager() = 0;
};
