/*
 * Shows a web page in a dialog and lets that page steer its own dialog. The static openers build a
 * dialog from options; its constructor creates the browser widget and starts loading, behind a
 * loading sign that slotLoadFinished() takes away. Addresses pass isAllowedUrl() in loadUrl(),
 * except the login address obtained from the plug-in service. The page name ties things together:
 * it keys the registry of single-instance dialogs and the browser's view map, and bridge signals,
 * which reach each dialog, are matched against it. A page's request to close runs through
 * cancelAction(), which frees the name before the window goes.
 */
#include "CommonWebDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace vorq {

namespace {

const char kInviteOrderPage[] = "invite_order_page";

// The single-instance dialogs by page name.
std::map<std::string, QPointer<CommonWebDialog>>& registry()
{
    // QPointer entries turn null when their dialog is destroyed, so a leftover entry reads as no
    // dialog instead of a dangling pointer.
    static std::map<std::string, QPointer<CommonWebDialog>> dialogs;
    return dialogs;
}

// The bounds are exclusive and apply before DPI scaling: 101 to 5999 pass, 100 and 6000 do not. A
// 0 x 0 request therefore keeps the present size.
bool sizeAccepted(int width, int height)
{
    return width > 100 && width < 6000 && height > 100 && height < 6000;
}

} // namespace

CommonWebDialogOptions CommonWebDialogOptions::fromJson(const QString& url, const Json::Value& options)
{
    // An absent size keeps the struct's default, and options that are no object leave only the
    // address set. passportLogin is not read here, so JSON options cannot ask for it.
    CommonWebDialogOptions o;
    o.url = url;
    if (!options.isObject())
        return o;
    o.width = JSONUtils::optInt("width", options, o.width);
    o.height = JSONUtils::optInt("height", options, o.height);
    o.minWidth = JSONUtils::optInt("minWidth", options, o.minWidth);
    o.minHeight = JSONUtils::optInt("minHeight", options, o.minHeight);
    o.title = JSONUtils::optString("title", options);
    o.showMode = JSONUtils::optBool("showMode", options);
    o.hideClose = JSONUtils::optBool("hideClose", options);
    o.hideRefresh = JSONUtils::optBool("hideRefresh", options);
    o.hideInit = JSONUtils::optBool("hideInit", options);
    o.pageName = JSONUtils::optString("pageName", options);
    o.singleInstance = JSONUtils::optBool("singleInstance", options);
    o.saveCache = JSONUtils::optBool("saveCache", options);
    o.updateParam = JSONUtils::optString("updateParam", options);
    o.switchClose = JSONUtils::optBool("switchClose", options);
    o.showOverlay = JSONUtils::optBool("showOverlay", options);
    o.fixedSize = JSONUtils::optBool("fixedSize", options);
    o.borderRadius = JSONUtils::optInt("borderRadius", options, 0);
    return o;
}

bool CommonWebDialog::isAllowedUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!TextUtils::isHttpUrl(text.toStdString()) || !url.isValid())
        return false;
    // The home pages, plain http too where the home domain is served so; any other page by
    // https from a trusted link, or from this machine.
    if (PageTrust::IsHomeUrl(url))
        return true;
    if (!TextUtils::isPageUrl(text))
        return false;
    // After isPageUrl() a plain http address can only be one on this machine, which needs no trust
    // lookup. An https address is put to the plug-in service, and without that service it is
    // refused.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return true;
    auto plugins = fromCore<&VORQCore::pluginService>();
    return plugins && plugins->isTrustedLink(url.toString());
}

// Puts a browser widget into the given dialog and files it under viewName. The caller passes both
// to releasePage() before the widget goes, or the view map would keep a stale pointer. Null means
// no browser could be made; the empty layouts are then already in the dialog.
ICefWebWidget* CommonWebDialog::hostPage(OpaqueDialog* dialog, const QString& viewName, int spacing)
{
    auto* mainLayout = new QVBoxLayout;
    mainLayout->setSpacing(DpiTool::scaleDefault(spacing));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    dialog->addContentLayout(mainLayout);
    auto* pageLayout = new QHBoxLayout;
    mainLayout->addLayout(pageLayout);
    ICefWebWidget* widget = VORQBrowser::Instance()->CreateBrowserInside(dialog, PluginPage);
    if (!widget) {
        LOG_ERROR("web dialog has no web widget, view " << viewName.toStdString());
        return nullptr;
    }
    pageLayout->addWidget(widget->GetWidget());
    VORQBrowser::Instance()->SetCefViewMap(viewName, widget);
    return widget;
}

void CommonWebDialog::releasePage(const QString& viewName, ICefWebWidget* widget)
{
    // The name may by now belong to a newer widget, whose entry has to stay.
    if (widget && VORQBrowser::Instance()->GetCefViewFromMap(viewName) == widget)
        VORQBrowser::Instance()->SetCefViewMap(viewName, nullptr);
}

CommonWebDialog* CommonWebDialog::registeredDialog(const std::string& pageName)
{
    auto found = registry().find(pageName);
    return found == registry().end() ? nullptr : found->second.data();
}

CommonWebDialog* CommonWebDialog::openCommonWebDialog(QWidget* parent, const QString& url, const Json::Value& options)
{
    CommonWebDialogOptions o = CommonWebDialogOptions::fromJson(url, options);
    const bool hideTitleWind = JSONUtils::optBool("hideTitleWind", options);
    if (o.singleInstance && !o.pageName.empty()) {
        // An open dialog is reused as it stands: it comes to the front and gets the new
        // updateParam, while the address, size and title of this call are not applied.
        if (CommonWebDialog* open = registeredDialog(o.pageName)) {
            if (open->m_showOverlay)
                open->showOverlay();
            open->show();
            UiUtils::SetForegroundWidget(open);
            open->deliverUpdateParam(o.updateParam);
            if (o.pageName == kInviteOrderPage)
                Toast::show(0, tr("invite order dialog has opened"), nullptr, true, 2000);
            return open;
        }
    }
    auto* dialog = new CommonWebDialog(parent, o);
    if (o.singleInstance && !o.pageName.empty())
        registry()[o.pageName] = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDialogTitle(o.title);
    dialog->resizeAndCenter(o.width, o.height);
    dialog->setMinimum(o.minWidth, o.minHeight);
    // The page loads all the same while hidden; it can appear later through the page's showDialog
    // action, which also brings the overlay.
    if (o.hideInit) {
        dialog->hide();
    } else {
        if (o.showOverlay)
            dialog->showOverlay();
        dialog->showDialog(o.showMode);
    }
    if (hideTitleWind)
        dialog->setTitleBarVisible(false);
    return dialog;
}

CommonWebDialog* CommonWebDialog::openCommonWebDialogByVersion(QWidget* parent, const QString& url,
                                                               const Json::Value& options)
{
    // Options without a version count as 0 and are accepted; those newer than kOptionsVersion are
    // refused whole rather than applied in part.
    const int version = JSONUtils::optInt("version", options, 0);
    if (version > kOptionsVersion) {
        LOG_ERROR("openCommonWebDialogByVersion receive version too heigh: " << version
                                                                              << ", current ver: " << kOptionsVersion);
        return nullptr;
    }
    return openCommonWebDialog(parent, url, options);
}

CommonWebDialog* CommonWebDialog::openCommonWebDialog(QWidget* parent, const QString& url, bool modal,
                                                      const QString& title, int width, int height, bool passportLogin)
{
    CommonWebDialogOptions o;
    o.url = url;
    o.width = 0;
    o.height = 0;
    o.minWidth = 0;
    o.minHeight = 0;
    o.passportLogin = passportLogin;
    // No page name is set here, so initWebWidget() makes a unique one, and the dialog stays out of
    // the registry: closeAllDialogs() does not reach it.
    auto* dialog = new CommonWebDialog(parent, o);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSizeGripEnabled(true);
    dialog->setDialogTitle(title.toStdString());
    dialog->resizeAndCenter(width, height);
    if (modal)
        dialog->open();
    else
        dialog->show();
    return dialog;
}

// Closes the dialog of this name whatever its options, then the registered ones opened with
// switchClose. The names are copied first because cancelAction() erases from the registry, which
// would break a loop over the map; each is looked up again, as a dialog may have gone in the
// meantime.
void CommonWebDialog::closeAllDialogs(const std::string& pageName)
{
    if (CommonWebDialog* dialog = registeredDialog(pageName))
        dialog->cancelAction();
    std::vector<std::string> names;
    for (const auto& entry : registry())
        names.push_back(entry.first);
    for (const std::string& name : names) {
        if (registry().empty())
            break;
        CommonWebDialog* dialog = registeredDialog(name);
        if (dialog && dialog->m_switchClose)
            dialog->cancelAction();
    }
}

// The constructor already loads the page, through initContent() and initWebWidget(), so the
// members those read are set in the initialiser list. The update parameter is kept twice:
// m_pendingUpdateParam is sent once and cleared, m_lastUpdateParam stays for a page that asks
// again.
CommonWebDialog::CommonWebDialog(QWidget* parent, CommonWebDialogOptions options)
    : OpaqueDialog(options.hideClose, parent, options.hideRefresh)
    , m_alive(std::make_shared<WeakFlag>())
    , m_url(options.url)
    , m_pageName(options.pageName)
    , m_passportLogin(options.passportLogin)
    , m_saveCache(options.saveCache)
    , m_pendingUpdateParam(options.updateParam)
    , m_lastUpdateParam(options.updateParam)
    , m_switchClose(options.switchClose)
    , m_showOverlay(options.showOverlay)
    , m_fixedSize(options.fixedSize)
    , m_borderRadius(options.borderRadius)
    , m_showMode(options.showMode)
{
    initContent(options.title);
    if (m_fixedSize) {
        setFixedSize(DpiTool::scaleDefault(QSize(1000, 800)));
    } else {
        setMinimumSize(DpiTool::scaleDefault(QSize(100, 100)));
        resize(DpiTool::scaleDefault(QSize(1000, 800)));
    }
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    connect(bridge, &VORQCefBusiness::SigCommonWebFrameClosed, this, &CommonWebDialog::slotCommonWebFrameClosed);
    connect(bridge, &VORQCefBusiness::SigCommonWebFrameAction, this, &CommonWebDialog::slotCommonWebFrameAction);
    connect(bridge, &VORQCefBusiness::SigPluginReadCacheFinish, this, &CommonWebDialog::slotPluginReadCacheFinish);
    connect(bridge, &VORQCefBusiness::SigCommonWebFrameUpdateParam, this,
            &CommonWebDialog::slotCommonWebFrameUpdateParam);
}

CommonWebDialog::~CommonWebDialog()
{
    // The overlay is a child of the host window, so it would outlive the dialog and keep the host
    // covered.
    removeOverlay();
    // A dialog of the same name opened while this one was closing keeps its entry.
    auto found = registry().find(m_pageName);
    if (found != registry().end() && (found->second == this || found->second.isNull()))
        registry().erase(found);
    if (m_webWidget && VORQBrowser::Instance()->GetCefViewFromMap(QString::fromStdString(m_pageName)) == m_webWidget)
        VORQBrowser::Instance()->SetCefViewMap(QString::fromStdString(m_pageName), nullptr);
}

void CommonWebDialog::initContent(const std::string& title)
{
    Q_UNUSED(title);
    setTitleName(tr("common web page"), 14);
    if (m_fixedSize) {
        setSizeGripEnabled(false);
        setFixedSize(size());
    } else {
        setSizeGripEnabled(true);
    }
    applyRoundedMask();
    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setSpacing(DpiTool::scaleDefault(0));
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_loading = new LoadingWidget(this, 50, 12);
    m_loading->setFixedSize(80, 80);
    m_loading->showLoading(100);
    auto* loadingLayout = new QHBoxLayout;
    loadingLayout->addStretch();
    loadingLayout->addWidget(m_loading);
    loadingLayout->addStretch();
    m_mainLayout->addLayout(loadingLayout);
    addContentLayout(m_mainLayout);
    // Comes last: a refused address makes loadUrl() call showRefusal() at once, which uses both
    // m_loading and m_mainLayout.
    initWebWidget();
}

void CommonWebDialog::initWebWidget()
{
    m_pageLayout = new QHBoxLayout;
    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, PluginPage);
    if (!m_webWidget) {
        LOG_ERROR("common web dialog has no web widget");
        return;
    }
    // Bridge signals and the view map go by name, so a dialog without one gets a unique name; a
    // shared empty name would make such dialogs answer for each other.
    if (m_pageName.empty())
        m_pageName = "common_web_frame" + TextUtils::UUID_String();
    m_url = m_url.trimmed();
    if (m_passportLogin) {
        if (auto plugins = fromCore<&VORQCore::pluginService>()) {
            // The reply may come after the dialog is gone. The flag dies with m_alive, so the lock
            // fails then and self is not touched.
            const std::weak_ptr<WeakFlag> alive = m_alive;
            CommonWebDialog* self = this;
            // The passport signs the agent in and goes on to the page; without a login
            // address the page opens as it is.
            plugins->freeLoginUrl(m_url, [alive, self](const std::string& login) {
                if (!alive.lock())
                    return;
                if (login.empty())
                    self->loadUrl(self->m_url);
                else
                    self->loadUrl(QString::fromStdString(login), true);
            });
        } else {
            loadUrl(m_url);
        }
    } else {
        loadUrl(m_url);
    }
    QWidget* widget = m_webWidget->GetWidget();
    m_pageLayout->addWidget(widget);
    VORQBrowser::Instance()->SetCefViewMap(QString::fromStdString(m_pageName), m_webWidget);
    // Hidden until slotLoadFinished(), so that the loading sign has the place to itself.
    widget->hide();
    if (ICefWebView* view = m_webWidget->GetCefWebView())
        connect(view, &ICefWebView::SigLoadFinished, this, &CommonWebDialog::slotLoadFinished);
    m_mainLayout->addLayout(m_pageLayout);
}

// The gate for page addresses. A refused one is logged in masked form and a page already shown
// stays up; an accepted one clears an earlier refusal and loads under the page name.
void CommonWebDialog::loadUrl(const QString& url, bool passportAddress)
{
    if (!m_webWidget)
        return;
    // The passport's address (made by the plug-in service for a trusted page) signs the
    // agent in and goes on to that page.
    if (!passportAddress && !isAllowedUrl(url)) {
        LOG_WARN("common web dialog refused the page " << LogMask::url(url).toStdString());
        showRefusal();
        return;
    }
    if (m_refusal)
        m_refusal->hide();
    LOG_INFO("common web dialog loads " << LogMask::url(url).toStdString());
    m_webWidget->LoadUrl(url, QString::fromStdString(m_pageName), false);
}

void CommonWebDialog::showRefusal()
{
    // A page that has loaded once stays in view; the refusal is for a dialog that has nothing else
    // to show.
    if (m_pageShown)
        return;
    m_loading->hideLoading();
    if (!m_refusal) {
        m_refusal = makeRefusal(this);
        m_mainLayout->insertWidget(0, m_refusal, 1);
    }
    m_refusal->show();
}

void CommonWebDialog::refusePage(ICefWebWidget* page)
{
    QWidget* view = page ? page->GetWidget() : nullptr;
    QWidget* holder = view ? view->parentWidget() : nullptr;
    if (!holder || !holder->layout())
        return;
    // The search is recursive because hostPage() nests the view's row in an outer layout.
    // replaceWidget() returns the old layout item, which the caller owns; deleting it does not
    // delete the view, which stays as a hidden child.
    delete holder->layout()->replaceWidget(view, makeRefusal(holder), Qt::FindChildrenRecursively);
    view->hide();
}

QLabel* CommonWebDialog::makeRefusal(QWidget* parent)
{
    auto* refusal = new QLabel(parent);
    refusal->setObjectName(QStringLiteral("refusalText"));
    refusal->setTextFormat(Qt::PlainText);
    refusal->setAlignment(Qt::AlignCenter);
    refusal->setWordWrap(true);
    refusal->setText(tr("This page cannot be opened: the workbench does not trust its address."));
    return refusal;
}

// A given title is set at once; an empty one makes the title bar follow the page's own title from
// then on. The callback may run after the dialog is gone, hence the same weak flag as for the
// login reply.
void CommonWebDialog::setDialogTitle(const std::string& title)
{
    if (!title.empty()) {
        setTitleName(QString::fromStdString(title), 14);
        return;
    }
    if (!m_webWidget)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    CommonWebDialog* self = this;
    m_webWidget->SetTitleChangedCallback([alive, self](const QString& pageTitle) {
        if (alive.lock())
            self->setTitleName(pageTitle, 14);
    });
}

void CommonWebDialog::resizeAndCenter(int width, int height)
{
    if (!sizeAccepted(width, height))
        return;
    const QSize scaled = DpiTool::scaleDefault(QSize(width, height));
    if (m_fixedSize)
        setFixedSize(scaled);
    else
        resize(scaled);
    // Centred by the size really taken, which size limits may have changed. On a 1920-wide screen
    // that starts at x 1920, a 1000-wide dialog goes to (1920 - 1000) / 2 + 1920 = 2380.
    const QRect screen = UiUtils::screenRect(this);
    move((screen.width() - this->width()) / 2 + screen.left(), (screen.height() - this->height()) / 2 + screen.top());
}

void CommonWebDialog::setMinimum(int width, int height)
{
    if (sizeAccepted(width, height))
        setMinimumSize(DpiTool::scaleDefault(QSize(width, height)));
}

// The mask is cut for the current size, so resizeEvent() renews it; an old mask would clip a
// dialog that has grown. A radius of 0 or less leaves the corners square.
void CommonWebDialog::applyRoundedMask()
{
    if (m_borderRadius <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_borderRadius, m_borderRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CommonWebDialog::resizeEvent(QResizeEvent* event)
{
    OpaqueDialog::resizeEvent(event);
    applyRoundedMask();
}

// Shades the window behind the dialog. The overlay is laid on the parent's parent, so without one
// nothing is shaded. It is made once and reused until removed; the event filter keeps it as large
// as the host, and raise() lifts it above the host's other children.
void CommonWebDialog::showOverlay()
{
    QWidget* host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!host)
        return;
    if (!m_overlay) {
        m_overlay = new QWidget(host);
        m_overlay->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 153);"));
        host->installEventFilter(this);
    }
    m_overlay->setGeometry(host->rect());
    m_overlay->show();
    m_overlay->raise();
}

// Can be called repeatedly: cancelAction() and the destructor both do it. The filter comes off the
// host first, while the overlay still leads to it.
void CommonWebDialog::removeOverlay()
{
    if (!m_overlay)
        return;
    if (QWidget* host = m_overlay->parentWidget())
        host->removeEventFilter(this);
    m_overlay->hide();
    m_overlay->deleteLater();
    m_overlay = nullptr;
}

bool CommonWebDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_overlay && watched == m_overlay->parentWidget() && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        m_overlay->setGeometry(0, 0, size.width(), size.height());
    }
    return OpaqueDialog::eventFilter(watched, event);
}

void CommonWebDialog::showDialog(bool modal)
{
    // open() makes the dialog window-modal and returns at once, unlike exec().
    if (modal) {
        open();
    } else {
        show();
        UiUtils::SetForegroundWidget(this);
    }
}

// Sends the parameter at once and clears the pending copy, so a later load does not send it twice.
// An empty one changes nothing and leaves the last parameter in force.
void CommonWebDialog::deliverUpdateParam(const std::string& param)
{
    if (param.empty())
        return;
    m_pendingUpdateParam = param;
    m_lastUpdateParam = param;
    VORQCefBusiness::Instance()->GetPluginResponse()->NoticeWebPageUpdateParam(QString::fromStdString(m_pageName),
                                                                                m_pendingUpdateParam);
    m_pendingUpdateParam.clear();
}

void CommonWebDialog::slotLoadFinished()
{
    LOG_INFO("CommonWebDialog loading finished");
    // With saveCache the parameter waits for slotPluginReadCacheFinish() instead. Clearing it
    // keeps a reload from sending it again.
    if (!m_pendingUpdateParam.empty() && !m_saveCache) {
        VORQCefBusiness::Instance()->GetPluginResponse()->NoticeWebPageUpdateParam(
            QString::fromStdString(m_pageName), m_pendingUpdateParam);
        m_pendingUpdateParam.clear();
    }
    if (m_webWidget)
        m_webWidget->GetWidget()->show();
    m_loading->hideLoading();
    m_pageShown = true;
}

void CommonWebDialog::slotPluginReadCacheFinish()
{
    if (m_pendingUpdateParam.empty() || !m_saveCache)
        return;
    VORQCefBusiness::Instance()->GetPluginResponse()->NoticeWebPageUpdateParam(QString::fromStdString(m_pageName),
                                                                                m_pendingUpdateParam);
    m_pendingUpdateParam.clear();
}

// Answers a page that asks for its parameter again. It gets the last one, as the pending one is
// empty after the first delivery, and it can ask any number of times.
void CommonWebDialog::slotCommonWebFrameUpdateParam(const QString& pluginId, const QString& param)
{
    Q_UNUSED(param);
    if (pluginId.toStdString() != m_pageName || m_lastUpdateParam.empty())
        return;
    VORQCefBusiness::Instance()->GetPluginResponse()->NoticeWebPageUpdateParam(pluginId, m_lastUpdateParam);
}

void CommonWebDialog::slotCommonWebFrameClosed(const QString& pluginId, const QString& param)
{
    Q_UNUSED(param);
    if (pluginId.toStdString() == m_pageName)
        cancelAction();
}

// Applies the fields the page sent, each on its own, in a fixed order: address, sizes, title,
// buttons, visibility, update parameter. A refused address does not replace m_url and does not
// stop the rest. Sizes count only as pairs, so a width without a height is ignored.
void CommonWebDialog::slotCommonWebFrameAction(const QString& pluginId, const QString& param)
{
    // The bridge names the calling page's own view: a page drives its own dialog only,
    // whatever "pageName" it writes.
    if (pluginId.toStdString() != m_pageName)
        return;
    Json::Value action;
    if (!JSONUtils::parseJSON(param.toStdString(), action) || !action.isObject()) {
        LOG_WARN("common web dialog action dropped: not a JSON object");
        return;
    }
    const std::string named = JSONUtils::optString("pageName", action);
    // Leaving the name out is accepted; only a different name drops the action.
    if (!named.empty() && named != m_pageName) {
        LOG_WARN("common web dialog action dropped: it names another page");
        return;
    }
    if (action.isMember("url")) {
        const QString url = QString::fromStdString(JSONUtils::optString("url", action)).trimmed();
        if (!url.isEmpty() && m_webWidget && isAllowedUrl(url)) {
            m_url = url;
            loadUrl(url);
        } else if (!url.isEmpty()) {
            LOG_WARN("common web dialog refused the page " << LogMask::url(url).toStdString());
            showRefusal();
        }
    }
    if (action.isMember("width") && action.isMember("height"))
        resizeAndCenter(JSONUtils::optInt("width", action), JSONUtils::optInt("height", action));
    if (action.isMember("minWidth") && action.isMember("minHeight"))
        setMinimum(JSONUtils::optInt("minWidth", action), JSONUtils::optInt("minHeight", action));
    if (action.isMember("title"))
        setDialogTitle(JSONUtils::optString("title", action));
    if (action.isMember("hideClose"))
        setCloseBtnShow(!JSONUtils::optBool("hideClose", action));
    if (action.isMember("hideRefresh"))
        setFunctionBtnShow(!JSONUtils::optBool("hideRefresh", action), QStringLiteral("RefreshBtn"));
    if (action.isMember("showDialog")) {
        if (JSONUtils::optBool("showDialog", action)) {
            if (m_showOverlay)
                showOverlay();
            // The dialog's own mode unless the page names one.
            showDialog(action.isMember("showMode") ? JSONUtils::optBool("showMode", action) : m_showMode);
        } else {
            // The overlay would leave the host shaded and its controls blocked behind no dialog.
            removeOverlay();
            hide();
        }
    }
    if (action.isMember("updateParam"))
        deliverUpdateParam(JSONUtils::optString("updateParam", action));
}

// Does nothing, so a confirm leaves the dialog open; cancelAction() is the way out.
void CommonWebDialog::confirmAction() {}

// Hides at once but may close later. The registry entry goes before close(), so a dialog of the
// same name can be opened while this one is still finishing. Without saveCache it closes directly;
// with it, the page is told to save its cache and gets kSaveCacheCloseMs before close().
void CommonWebDialog::cancelAction()
{
    removeOverlay();
    hide();
    auto found = registry().find(m_pageName);
    if (found != registry().end() && found->second == this)
        registry().erase(found);
    if (!m_saveCache) {
        close();
        return;
    }
    VORQCefBusiness::Instance()->GetPluginResponse()->NoticeWebPageSaveCache(QString::fromStdString(m_pageName),
                                                                              QStringLiteral("close"));
    // With the dialog as context, the timer is dropped if the dialog is destroyed sooner.
    QTimer::singleShot(kSaveCacheCloseMs, this, [this] { close(); });
}

void CommonWebDialog::functionAction()
{
    // Reloads what the web widget holds; loadUrl() is not involved.
    if (m_webWidget)
        m_webWidget->Reload();
}

} // namespace vorq
