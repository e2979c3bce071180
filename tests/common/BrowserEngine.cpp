#include "BrowserEngine.h"

#include "common/UiWorkbench.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_module/CefModulePlugin.h"

#include <QGuiApplication>
#include <QNetworkProxy>

#include <atomic>

namespace testsupport {

namespace {

std::atomic<bool> engineStarted{false};
// The engine's profiles and bridge end for good when it stops: a process starts it once.
std::atomic<bool> engineEnded{false};

// The engine holds its module until the process ends.
CefModulePlugin& engineModule()
{
    static CefModulePlugin* const module = new CefModulePlugin;
    return *module;
}

} // namespace

std::string startBrowserEngine(UiWorkbench& made, const QString& homeDomain)
{
    if (engineEnded)
        return "the browser engine was stopped in this process and does not start again";
    // Test containers cannot give the engine's sandbox its namespaces.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Without a window system the pages are drawn without OpenGL.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(made.server.httpPort())));
    CefSetting setting;
    setting.SetSupportGPU(false);
    setting.SetCachePath(made.root.path() + QStringLiteral("/cache"));
    setting.SetAccpetLanguage(QStringLiteral("en-US"));
    setting.SetHomeDomain(homeDomain);
    setting.SetHomeDomainPlainHttp(true);
    CefCore::Instance()->SetCefSetting(setting);
    const bool started = CefCore::Instance()->InitBrowser(&engineModule(), QString(), 0, nullptr);
    engineStarted = true;
    // The web bridge comes right after the engine, whatever its result.
    vorq::VORQCefBusiness::Instance();
    return started ? std::string() : "the browser engine did not start";
}

bool browserEngineStarted()
{
    return engineStarted;
}

void stopBrowserEngine()
{
    if (!engineStarted.exchange(false))
        return;
    engineEnded = true;
    vorq::VORQBrowser::Instance()->quitBrowser();
    CefCore::Instance()->ShutdownCef();
}

} // namespace testsupport
