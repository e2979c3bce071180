#include "CefModulePlugin.h"

#include "AccountProfiles.h"
#include "QCefWebView.h"
#include "VORQCefCookieManager.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/JavaScriptManager.h"
#include "vorq_cef_common/UrlFilterManager.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/CefLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>

#include <unistd.h>

CefModulePlugin::CefModulePlugin()
{
    CefCommon::Instance();
}

CefModulePlugin::~CefModulePlugin() = default;

QByteArray CefModulePlugin::ChromiumFlags(const CefSetting& setting, const QByteArray& flagsVariable,
                                          const QStringList& arguments, bool sandboxed)
{
    QByteArrayList flags;
    if (!flagsVariable.trimmed().isEmpty()) {
        flags.append(flagsVariable.trimmed());
    } else {
        for (int i = 1; i < arguments.size(); ++i) {
            if (arguments.at(i).startsWith(QLatin1String("--")))
                flags.append(arguments.at(i).toLocal8Bit());
        }
    }
    flags.append(setting.GetTypeSubProcess() == CefProcessPerSite ? "--process-per-site" : "--process-per-tab");
    if (!setting.GetSupportGPU())
        flags.append({"--disable-gpu", "--disable-gpu-compositing", "--disable-gpu-shader-disk-cache"});
    // The debugging port hands every page, cookie and token to whoever connects: never
    // beyond this machine.
    if (setting.GetRemoteDebuggingPort() > 0)
        flags.append("--remote-debugging-address=127.0.0.1");
    flags.append("--disable-gpu-process-crash-limit");
    // Without the sandbox the zygote buys nothing, and under load its renderers come up
    // so late that pages sit unloaded for tens of seconds.
    if (!sandboxed)
        flags.append("--no-zygote");
    if (setting.GetRemoteDebuggingPort() > 0)
        flags.append("--remote-debugging-port=" + QByteArray::number(setting.GetRemoteDebuggingPort()));
    return flags.join(' ');
}

bool CefModulePlugin::Sandboxed()
{
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") == 0
           && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")
           && !QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
}

void CefModulePlugin::SetCefSetting(const CefSetting& setting)
{
    CefCommon::Instance()->SetCefSetting(setting);
}

CefSetting CefModulePlugin::GetCefSetting() const
{
    return CefCommon::Instance()->GetCefSetting();
}

int CefModulePlugin::Init(bool, int, char**, const QString&)
{
    CefLogger::Instance()->Info(QStringLiteral("init CEF!"));
    CefCommon::Instance()->InitializeForBrowser();
    const CefSetting setting = CefCommon::Instance()->GetCefSetting();
    if (!setting.GetWebSecurity())
        qWarning() << "web security stays on: pages never reach other origins unchecked";
    const QByteArray flagsVariable = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const bool sandboxed = Sandboxed();
    // The engine refuses its sandbox to root: it goes only when whoever starts the program
    // turns it off, never by the program itself.
    if (geteuid() == 0 && sandboxed) {
        CefLogger::Instance()->Error(QStringLiteral("run as root with the engine's sandbox on, which the engine refuses: "
                                                    "the engine is not set up"));
        return 0;
    }
    if (geteuid() == 0)
        CefLogger::Instance()->Warn(QStringLiteral("the engine's sandbox is off, as asked: the program runs as root"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            ChromiumFlags(setting, flagsVariable, QCoreApplication::arguments(), sandboxed));
    // Without the GPU the pages come as bitmaps: the software scene graph paints them into
    // the window's own buffer, so a small repaint (a wait pill's second) is flushed alone,
    // not the whole window composed again through OpenGL, in software where there is no
    // GPU. A backend named in the variable stands.
    if (!setting.GetSupportGPU() && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    VORQCefCookieManager::Instance();
    JavaScriptManager::Instance();
    FollowProgramLanguage();
    // The engine itself ends with the application object, whose widgets are gone by then:
    // what lives on it ends before, when the program quits.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { CefCore::Instance()->ShutdownCef(); });
    return -1;
}

void CefModulePlugin::Shutdown()
{
    CefCommon::Instance()->quitCef();
    QCefWebView::EndAllPages();
    EndAccountProfiles();
}

IUrlFilterManager* CefModulePlugin::GetUrlFilterManager()
{
    return CefCommon::Instance()->GetUrlFilterManager();
}

ICookieManager* CefModulePlugin::GetCookieManager()
{
    return VORQCefCookieManager::Instance();
}

ICefRequestHandler* CefModulePlugin::GetRequestHandler() const
{
    return CefCommon::Instance()->GetRequestHandler();
}

void CefModulePlugin::SetRequestHandler(ICefRequestHandler* handler)
{
    CefCommon::Instance()->SetRequestHandler(handler);
}

ICefWebView* CefModulePlugin::CreateWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent,
                                            BrowserType type) const
{
    return new QCefWebView(std::move(delegate), parent, type);
}

ICefJavaScriptManager* CefModulePlugin::GetJavaScriptManager()
{
    return JavaScriptManager::Instance();
}
