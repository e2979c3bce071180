/*
 * Starts one browser engine for the whole test program and supplies what the tests share on top of
 * it. standIn() does the start on its first call and routes page traffic through a local server.
 * The constructor of ViewUnderTest calls it before making a view, so only a test that reads
 * settings or profiles without a view has to call it first. The page-call channel is shared too,
 * so what recordCalls() registers outlasts the test that called it.
 */
#include "Engine.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_module/CefModulePlugin.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QWebEngineView>
#include <QTemporaryDir>

namespace cefengine {

const char homeHost[] = "www.zorvan.test";
const char subHost[] = "shop.zorvan.test";
const char lookalikeHost[] = "www.evilzorvan.test";
const char foreignHost[] = "www.elsewhere.test";
const char gatewayHost[] = "api.zorvan.test";
const char gatewayOrigin[] = "https://chat.zorvan.test";

devserver::DevServer& standIn()
{
    // The initialiser runs on the first call only. The server is not deleted, so the returned
    // reference stays valid, also for the exit routine registered below.
    static devserver::DevServer* const server = [] {
        auto* started = new devserver::DevServer;
        if (!started->start())
            qFatal("the stand-in did not start");
        // Its thread ends before the application object goes, not after.
        qAddPostRoutine([] { standIn().stop(); });
        // The engine reads the proxy when it makes its first profile.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(started->httpPort())));
        // Static, because the engine keeps its files here long after this lambda has returned.
        static QTemporaryDir cache;
        CefSetting setting;
        setting.SetSupportGPU(false);
        setting.SetCachePath(cache.path());
        setting.SetAccpetLanguage(QStringLiteral("en-US"));
        setting.SetHomeDomain(QStringLiteral("zorvan.test"));
        // pageUrl() builds http addresses, and these count as home pages only with this set.
        setting.SetHomeDomainPlainHttp(true);
        setting.SetGatewayHosts({QString::fromLatin1(gatewayHost), QStringLiteral("api-test.zorvan.test")});
        setting.SetGatewayOrigin(QString::fromLatin1(gatewayOrigin));
        setting.SetTargetCookieHost(QString::fromLatin1(homeHost));
        setting.SetLoginCookieNames({QStringLiteral("LOGINFIRST"), QStringLiteral("LOGINSECOND")});
        CefCore::Instance()->SetCefSetting(setting);
        static CefModulePlugin module;
        if (!CefCore::Instance()->InitBrowser(&module, QString(), 0, nullptr))
            qFatal("the engine did not start");
        return started;
    }();
    return *server;
}

QString pageUrl(const char* host, const QString& path)
{
    return QStringLiteral("http://%1%2").arg(QString::fromLatin1(host), path);
}

std::shared_ptr<std::vector<Call>> recordCalls()
{
    auto calls = std::make_shared<std::vector<Call>>();
    JavaScriptChannel* channel = CefCommon::Instance()->GetJavaScriptChannel();
    for (const char* name : {"RequestDataByType", "RequestDataByTypeEx", "sendToMaster", "tcpRequest", "tcpSubscribe",
                             "tcpUnsubscribe", "httpRequest"}) {
        const QString callName = QString::fromLatin1(name);
        channel->RegisterJSExtensionFunc(callName, [calls, callName](ICefWebView*, qint64 frameId, const QString& viewId,
                                                                    const QVariantList& args, const QString& origin) {
            calls->push_back({callName, frameId, viewId, args, origin});
        });
    }
    return calls;
}

void restoreDefaultCalls()
{
    // A fresh channel holds the default handlers. The lambdas below share ownership of it, so it
    // lives as long as they stay registered.
    auto defaults = std::make_shared<JavaScriptChannel>();
    QStringList names;
    defaults->GetAllJSExtensionFuncName(names);
    JavaScriptChannel* channel = CefCommon::Instance()->GetJavaScriptChannel();
    for (const QString& name : qAsConst(names)) {
        channel->RegisterJSExtensionFunc(name, [defaults, name](ICefWebView* view, qint64 frameId, const QString& viewId,
                                                                const QVariantList& args, const QString& origin) {
            defaults->HandleCallback(view, frameId, viewId, name, args, origin);
        });
    }
}

ViewUnderTest::ViewUnderTest(BrowserType type)
    : delegate(new Delegate)
{
    standIn();
    view.reset(new QCefWebView(delegate, nullptr, type));
    QObject::connect(view.get(), &ICefWebView::SigLoadFinished, view.get(), [this](bool ok) {
        ++finished;
        finishes.append(ok);
    });
    view->resize(400, 300);
    view->show();
}

ViewUnderTest::~ViewUnderTest()
{
    // Members are destroyed in reverse order, so finishes would go before the view. Ending the
    // view here keeps its load signal from writing to a list that is gone.
    view.reset();
}

bool ViewUnderTest::load(const QUrl& url, int timeoutMs)
{
    // Counted before the load starts, so an earlier finish cannot end the wait: with 1 finish so
    // far, only the second ends it. finishes.last() is read only after a finish, when the list has
    // an entry.
    const int before = finished;
    view->LoadUrl(url, QStringLiteral("test_view"));
    return testsupport::pumpUntil([&] { return finished > before; }, timeoutMs) && finishes.last();
}

QWidget* renderWidget(QCefWebView& view)
{
    // The focus proxy of a QWebEngineView is the widget that takes its input. The result is null
    // while the view holds no browser widget.
    auto* browser = view.findChild<QWebEngineView*>();
    return browser ? browser->focusProxy() : nullptr;
}

} // namespace cefengine
