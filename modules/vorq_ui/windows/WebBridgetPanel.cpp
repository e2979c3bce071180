/*
 * Carries out requests that web pages send through the business object's signals: taking and
 * pasting a screenshot, opening the calculator and fetching a login address. A screenshot may
 * first minimise the main window and wait on a timer; m_shotPage and m_mainWindowHidden hold the
 * request until the capture's callback restores the window and answers the page. Callbacks that
 * can outlive the panel are tied to m_aliveToken.
 */
#include "WebBridgetPanel.h"

#include "MainWindow.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_ui/utils/Calculator.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

namespace vorq {

namespace {

// The page addressed when a screenshot request names none.
const QString kMainWebView = QStringLiteral("main_web_frame_webview");
// The main window leaves the screen before it is captured.
const int kHideDelayMs = 300;
// A shot smaller than this either way is no picture an agent meant to take.
const int kMinShotSide = 20;
const int kToastMs = 2000;

} // namespace

WebBridgetPanel::WebBridgetPanel(QWidget* parent)
    : QWidget(parent)
    , m_aliveToken(std::make_shared<WeakFlag>())
{
    initConnectSignals();
}

WebBridgetPanel::~WebBridgetPanel()
{
    // From here on the wrapped callbacks do nothing, so none reaches a panel whose widget parts
    // are being destroyed.
    m_aliveToken.reset();
    m_shotPage.clear();
}

void WebBridgetPanel::init()
{
    initConnectSignals();
}

void WebBridgetPanel::initConnectSignals()
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    if (!business)
        return;
    connect(business, &VORQCefBusiness::SigOpenScreenShot, this, &WebBridgetPanel::callOpenScreenShot);
    connect(business, &VORQCefBusiness::SigPasteScreenShot, this, &WebBridgetPanel::callPasteScreenShot);
    connect(business, &VORQCefBusiness::SigOpenCalc, this, &WebBridgetPanel::callOpenCalculator);
    connect(business, &VORQCefBusiness::SigFreeLogin, this, &WebBridgetPanel::callFreeLogin);
}

void WebBridgetPanel::callOpenScreenShot(bool hide, const QString& page)
{
    // One shot at a time: a capture already open or a delay still running drops the request, which
    // keeps m_shotPage belonging to the shot under way.
    if (ZorvanScreenShot::isCreated() || m_shotTimer)
        return;
    m_shotPage = page.isEmpty() ? kMainWebView : page;
    m_mainWindowHidden = hideMainWindowForScreenshot(hide);
    // Nothing was minimised, so there is nothing to wait for and the capture starts at once.
    if (!m_mainWindowHidden) {
        showScreenShot();
        return;
    }
    m_shotTimer = new QTimer(this);
    m_shotTimer->setSingleShot(true);
    connect(m_shotTimer, &QTimer::timeout, this, &WebBridgetPanel::showScreenShot);
    m_shotTimer->start(kHideDelayMs);
}

void WebBridgetPanel::callPasteScreenShot(const QString& page)
{
    if (ReceptResponse* recept = VORQCefBusiness::Instance()->GetReceptResponse())
        recept->PasteScreenshot((page.isEmpty() ? kMainWebView : page).toStdString());
}

void WebBridgetPanel::callOpenCalculator()
{
    // The start's outcome is reported through a callback; only the two failures named here show a
    // message.
    startCalculator(whileAlive(m_aliveToken, [this](CalculatorStart start) {
        if (start == CalculatorStart::NotFound)
            Toast::show(Toast::Warning, tr("No calculator found"), window(), false, kToastMs);
        else if (start == CalculatorStart::EndedAtOnce)
            Toast::show(Toast::Warning, tr("The calculator ended as soon as it started"), window(), false, kToastMs);
    }));
}

void WebBridgetPanel::callFreeLogin(const QString& message)
{
    if (message.isEmpty()) {
        LOG_WARN("callFreeLogin data is empty");
        return;
    }
    Json::Value request;
    if (!JSONUtils::parseJSON(message.toStdString(), request) || !request.isObject()) {
        // The message's text is the page's: only its size is logged.
        LOG_ERROR("callFreeLogin parse json error: size " << message.size());
        return;
    }
    // The url sits in the nested body, while the calling page's name stands at the top level of
    // the message.
    const Json::Value& body = request["body"];
    if (!body.isObject())
        return;
    const QString url = QString::fromStdString(JSONUtils::optString("url", body));
    // The bridge names the calling view: the address goes back to it, never elsewhere.
    const std::string page = JSONUtils::optString("page", request);
    if (url.isEmpty() || page.empty())
        return;
    std::shared_ptr<PluginService> plugins = fromCore<&VORQCore::pluginService>();
    if (!plugins)
        return;
    // Checked before the request, so no login address is asked for a url that does not pass.
    if (!plugins->isTrustedLink(url)) {
        LOG_WARN("callFreeLogin refused, the return address is not on a trusted host");
        return;
    }
    // The page name is captured by value, since the answer comes after this call's locals are
    // gone.
    plugins->freeLoginUrl(url, whileAlive(m_aliveToken, [page](const std::string& address) {
        if (address.empty()) {
            LOG_WARN("WebBridgetPanel get token is empty");
            return;
        }
        if (ReceptResponse* recept = VORQCefBusiness::Instance()->GetReceptResponse())
            recept->SetFreeLoginUrl(address, page);
    }));
}

// Returns true only if the window was really minimised; the caller keeps that as the mark that it
// must be brought back.
bool WebBridgetPanel::hideMainWindowForScreenshot(bool hide)
{
    if (!hide)
        return false;
    if (auto* main = qobject_cast<MainWindow*>(window())) {
        main->minimizeMainWindow();
        return true;
    }
    LOG_ERROR("WebBridgetPanel main window is null");
    return false;
}

void WebBridgetPanel::restoreMainWindowAfterScreenshot()
{
    if (!m_mainWindowHidden)
        return;
    // Cleared first, so a second call for the same shot does not raise the window again.
    m_mainWindowHidden = false;
    if (auto* main = qobject_cast<MainWindow*>(window()))
        main->showMainWindow();
    else
        LOG_ERROR("WebBridgetPanel main window is null");
}

void WebBridgetPanel::showScreenShot()
{
    // This may run inside the timer's own timeout signal, so the timer is released with
    // deleteLater() rather than deleted here. The null pointer lets the next request in.
    if (m_shotTimer) {
        m_shotTimer->stop();
        m_shotTimer->deleteLater();
        m_shotTimer = nullptr;
    }
    // Another capture may have opened during the delay: this request is given up, and the window
    // it minimised comes back.
    if (ZorvanScreenShot::isCreated()) {
        restoreMainWindowAfterScreenshot();
        m_shotPage.clear();
        return;
    }
    ZorvanScreenShot::showScreenShot(whileAlive(m_aliveToken, [this](int code) {
        bool counted = false;
        // Only code 1 is taken as a finished shot, with its picture read from the clipboard. Both
        // sides must reach the minimum: 20 by 20 passes, 19 by 400 does not. With any other code
        // the page is not answered.
        if (code == 1) {
            const QImage image = QGuiApplication::clipboard()->image();
            if (image.isNull())
                Toast::show(Toast::Success, tr("Screenshot saving failed"), window(), false, kToastMs);
            else if (image.width() < kMinShotSide || image.height() < kMinShotSide)
                Toast::show(Toast::Success, tr("Screenshot too small"), window(), false, kToastMs);
            else
                counted = true;
        }
        // Copied before the member is cleared, as the answer to the page goes out last, after the
        // window has been restored.
        const QString page = m_shotPage;
        restoreMainWindowAfterScreenshot();
        m_shotPage.clear();
        if (counted)
            if (ReceptResponse* recept = VORQCefBusiness::Instance()->GetReceptResponse())
                recept->SetScreenshotReady(page.toStdString());
    }));
}

} // namespace vorq
