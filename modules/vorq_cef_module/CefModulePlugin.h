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
    // "--") come first, or the variable's value when it has one. Unsandboxed, renderers
    // start from the program itself rather than from the engine's zygote.
    static QByteArray ChromiumFlags(const CefSetting& setting, const QByteArray& flagsVariable,
                                    const QStringList& arguments, bool sandboxed = true);

    // Whether the engine's renderers run sandboxed: unless QTWEBENGINE_DISABLE_SANDBOX=1,
    // or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS or among the program's arguments,
    // turns the sandbox off.
    static bool Sandboxed();

    void SetCefSetting(const CefSetting& setting) override;
    CefSetting GetCefSetting() const override;
    // -1: the engine is set up in this process. The application's quit (aboutToQuit) runs
    // the core's ShutdownCef; a program that ends without its event loop calls that
    // itself before its application object goes. 0 for root with the sandbox on, which
    // the engine refuses: nothing is set up.
    int Init(bool browserProcess, int argc, char** argv, const QString& resourceFolder) override;
    // Ends what lives on the engine, in this order: page calls are no longer handled;
    // every view's page ends, with its tools and the windows waiting for an address; the
    // account profiles end, their cookie mirrors with them. The engine itself, with its
    // default profile, ends after them, with the application object; ending a page
    // after that crashes the program.
    void Shutdown() override;
    IUrlFilterManager* GetUrlFilterManager() override;
    ICookieManager* GetCookieManager() override;
    ICefRequestHandler* GetRequestHandler() const override;
    void SetRequestHandler(ICefRequestHandler* handler) override;
    ICefWebView* CreateWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent,
                               BrowserType type) const override;
    ICefJavaScriptManager* GetJavaScriptManager() override;
};
