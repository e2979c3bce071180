#pragma once

#include "vorq_cef_core/IPluginCefModule.h"
#include "vorq_cef_module_export.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

// The engine module over Qt WebEngine. Init runs on the main thread after the
// application object exists and before the first page: the engine reads its switches
// when it makes its first profile.
class VORQ_CEF_MODULE_EXPORT CefModulePlugin : public QObject, public IPluginCefModule
{
    Q_OBJECT
public:
    CefModulePlugin();
    ~CefModulePlugin() override;

    // The engine's switches for the settings: the engine takes them all from its flags
    // variable once that is set, so the program's own switches (arguments starting with
    // "--") come first, or the variable's value when it has one.
    static QByteArray ChromiumFlags(const CefSetting& setting, const QByteArray& flagsVariable,
                                    const QStringList& arguments);

    void SetCefSetting(const CefSetting& setting) override;
    CefSetting GetCefSetting() const override;
    // -1: the engine is set up in this process.
    int Init(bool browserProcess, int argc, char** argv, const QString& resourceFolder) override;
    void Shutdown() override;
    IUrlFilterManager* GetUrlFilterManager() override;
    ICookieManager* GetCookieManager() override;
    ICefRequestHandler* GetRequestHandler() const override;
    void SetRequestHandler(ICefRequestHandler* handler) override;
    ICefWebView* CreateWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent,
                               BrowserType type) const override;
    ICefJavaScriptManager* GetJavaScriptManager() override;
};
