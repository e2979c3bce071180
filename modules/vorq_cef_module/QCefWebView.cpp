/*
 * Shows a web engine page inside a Qt widget and carries calls and events between that page, its
 * client handler and the view's delegate. Building is delayed: an address is first only noted,
 * then a timer or the popup path runs CreateBrowser, and createState goes from 0 (nothing built)
 * over 1 (building) to 2 (built), or to 3 once the engine side has ended. Page signals wired in
 * AttachPage reach the listener methods, in part by way of the handler, and these update the
 * private state and emit the view's signals. Page messages, shortcuts and the id request are
 * handled through queued connections, after the reporting call has returned. Until the page
 * exists, operations on it do nothing or are only remembered.
 */
#include "QCefWebView.h"

#include "AccountProfiles.h"
#include "ClientHandler.h"
#include "LoadErrors.h"
#include "ValueConversion.h"
#include "ZorvanBlocker.h"
#include "inner/QCefWebPage.h"
#include "inner/QCefWebViewPrivate.h"
#include "vorq_base/LogMask.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/JavaScriptManager.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_common/ZoomPercent.h"
#include "vorq_cef_core/CefLogger.h"
#include "vorq_ui_base/Accessibility.h"

#include <QCloseEvent>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>

#include <memory>
#include <set>

namespace {

// The wait between an address and the building of the page. LoadUrl restarts it: with calls at 0
// ms and 60 ms the page is built once, at about 160 ms, with the second address.
const int createDelayMs = 100;
// The engine takes a page of at most this many bytes as one address.
const int largestInlinePage = 2 * 1024 * 1024 - 64;

// The engine's names of renderer ends: abnormal 0, killed 1, crashed 2.
int terminationStatus(QWebEnginePage::RenderProcessTerminationStatus status)
{
    // A normal end also falls to 0, which is why AttachPage filters it out before asking for the
    // number.
    switch (status) {
    case QWebEnginePage::KilledTerminationStatus: return 1;
    case QWebEnginePage::CrashedTerminationStatus: return 2;
    default: return 0;
    }
}

// Counts from 1, so that 0 is left for GetBrowserId to say that there is no page.
int nextBrowserId()
{
    static int last = 0;
    return ++last;
}

// Every view alive, for the end of their pages before the engine's.
std::set<QCefWebView*>& liveWebViews()
{
    static std::set<QCefWebView*> views;
    return views;
}

} // namespace

QCefWebListener::~QCefWebListener() = default;

QCefWebViewPrivate::QCefWebViewPrivate(QCefWebView* view, QWeakPointer<ICefWebViewDelegate> viewDelegate)
    : QObject(view)
    , q(view)
    , delegate(std::move(viewDelegate))
{
    // Queued, so the delegate and the script channel run from the event loop and not inside an
    // engine callback. The arguments are copied into the event, so they must not point at anything
    // that lives only for the call.
    connect(q, &QCefWebView::SigJsMessage, this, &QCefWebViewPrivate::SlotJsMessage, Qt::QueuedConnection);
    connect(q, &QCefWebView::SigHandleShortcut, this, &QCefWebViewPrivate::SlotHandleShortcut, Qt::QueuedConnection);
    connect(q, &QCefWebView::SigGetInternalId, this, &QCefWebViewPrivate::SlotGetInternalId, Qt::QueuedConnection);
}

QCefWebViewPrivate::~QCefWebViewPrivate()
{
    // A WaitForPageText may still be blocked on the stack. It is released here and then finds
    // through its guarded pointer that this object is gone.
    if (textWait)
        textWait->Continue();
}

// Ends the engine side while the view itself lives on. Stopping the timer and setting state 3 keep
// CreateBrowser from building a page again; a blocked text wait is released before the page that
// would have answered it is deleted.
void QCefWebViewPrivate::EndPage()
{
    createTimer.stop();
    createState = 3;
    if (textWait)
        textWait->Continue();
    delete devToolsWindow;
    delete devToolsHost;
    delete page;
    delete widget;
}

// Makes the page the current one, gives it a fresh id and wires its signals. It must run before
// the first load, or the start of that load would go unheard. The handler may be shared between a
// view and its popups, so the listener is handed over with each report.
void QCefWebViewPrivate::AttachPage(QCefWebPage* newPage)
{
    page = newPage;
    browserId = nextBrowserId();
    QCefWebListener* listener = q;
    connect(newPage, &QCefWebPage::SigPageCall, this, &QCefWebViewPrivate::PageCall);
    connect(newPage, &QCefWebPage::SigPopupRequested, this, &QCefWebViewPrivate::OpenPopup);
    connect(newPage, &QWebEnginePage::loadStarted, this, [this, listener] {
        // A new document: its frames are new too.
        frames.clear();
        // Back and forward are read from the history at this moment and travel with the loading
        // state.
        if (page)
            handler->OnLoadingStateChange(listener, true, page->history()->canGoBack(),
                                          page->history()->canGoForward());
    });
    connect(newPage, &QWebEnginePage::loadFinished, this, &QCefWebViewPrivate::LoadFinished);
    connect(newPage, &QWebEnginePage::urlChanged, this,
            [listener](const QUrl& url) { listener->OnAddressChanged(url.toString()); });
    connect(newPage, &QWebEnginePage::titleChanged, this, [listener](const QString& title) {
        if (!title.isEmpty())
            listener->OnTitleChanged(title);
    });
    connect(newPage, &QWebEnginePage::iconUrlChanged, this, [listener](const QUrl& url) {
        if (!url.isEmpty())
            listener->OnFaviconUrlChanged(url.toString());
    });
    connect(newPage, &QWebEnginePage::fullScreenRequested, this, [listener](QWebEngineFullScreenRequest request) {
        // The engine stays out of full screen unless the request is accepted; the listener is told
        // afterwards, both on entering (true) and on leaving (false).
        request.accept();
        listener->OnFullscreenModeChanged(request.toggleOn());
    });
    connect(newPage, &QWebEnginePage::renderProcessTerminated, this,
            [this, listener](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                // A dead renderer can no longer deliver the text, so the wait is ended at once
                // instead of running to its time limit.
                if (textWait)
                    textWait->Continue();
                if (status != QWebEnginePage::NormalTerminationStatus && page)
                    handler->OnRenderProcessTerminated(listener, page->url().toString(), terminationStatus(status));
            });
    connect(newPage, &QWebEnginePage::findTextFinished, this, [this, listener](const QWebEngineFindTextResult& result) {
        // The engine's result carries no identifier, so the one noted by the latest Find goes with
        // it. There is one result for each search, hence always the final update.
        listener->OnFindResultReady(findIdentifier, result.numberOfMatches(), result.activeMatch(), true);
    });
    connect(newPage, &QWebEnginePage::windowCloseRequested, q, &ICefWebView::SigWindowCloseRequested);
}

// Entry of the calls that the page's bridge makes. An empty origin means that the top frame
// speaks, and its id is kept for MayReach. The frame announcement is consumed here; other names go
// on to the handler with the page's address.
void QCefWebViewPrivate::PageCall(const QString& name, const QString& args, qint64 frameId, const QString& origin)
{
    if (!page)
        return;
    if (origin.isEmpty())
        mainFrameId = frameId;
    // The bridge's own word that an inner frame spoke first.
    if (name == QLatin1String("@frame")) {
        if (!origin.isEmpty())
            AdmitFrame(frameId, origin);
        return;
    }
    handler->OnProcessMessageReceived(q, page->url(), frameId, origin, name, args);
}

// Notes an inner frame as one that may be spoken to, if the trust rules for home pages accept its
// origin under the present top address. The list is bounded: at MaxFrames entries the oldest gives
// way to the new one. It is emptied whenever a load starts.
void QCefWebViewPrivate::AdmitFrame(qint64 frameId, const QString& origin)
{
    PageSpeaker frame;
    frame.topUrl = page->url();
    frame.frameId = frameId;
    frame.frameOrigin = origin;
    if (!PageTrust::MaySpeak(frame, PageTrust::HomePage))
        return;
    if (frames.size() >= MaxFrames)
        frames.removeFirst();
    frames.append({frameId, origin});
}

// Tells whether a frame may be sent code or messages. The top frame, as -1 or by its noted id,
// always may; an inner one must have been admitted. Callers that use 0 for all frames must deal
// with it before asking here.
bool QCefWebViewPrivate::MayReach(qint64 frameId) const
{
    if (frameId == -1 || frameId == mainFrameId)
        return true;
    for (const auto& frame : frames) {
        if (frame.first != frameId)
            continue;
        // Being listed is not enough: the rule is asked again with the top address of now, which
        // may differ from the one the frame was admitted under.
        PageSpeaker speaker;
        speaker.topUrl = page ? page->url() : QUrl();
        speaker.frameId = frameId;
        speaker.frameOrigin = frame.second;
        return PageTrust::MaySpeak(speaker, PageTrust::HomePage);
    }
    return false;
}

// Reports the end of a load through the handler. On failure the page's text has to be fetched
// first, so the end is reported later, from the callback.
void QCefWebViewPrivate::LoadFinished(bool ok)
{
    if (!page)
        return;
    QCefWebListener* listener = q;
    auto finish = [this, listener] {
        if (page)
            handler->OnLoadingStateChange(listener, false, page->history()->canGoBack(),
                                          page->history()->canGoForward());
    };
    if (ok) {
        handler->OnLoadEnd(page);
        finish();
        return;
    }
    // The engine names its error only on the error page it shows.
    const QString failedUrl = page->requestedUrl().toString();
    QPointer<QCefWebViewPrivate> self(this);
    // The callback can come after this object is gone, so the guard is tested before anything
    // else, also before the closure that uses this object. The failed address was read beforehand,
    // as the page may have moved on by then.
    page->toPlainText([self, listener, failedUrl, finish](const QString& text) {
        if (!self)
            return;
        // The error goes out before the end of loading: OnLoadFailed sets the flag that
        // OnLoadingChanged turns into an unsuccessful finish. If the text shows no code, only the
        // end is reported.
        if (const int code = NetErrorInPageText(text))
            self->handler->OnLoadError(listener, code, NetErrorName(code).isEmpty() ? QString() : NetErrorName(code),
                                       failedUrl);
        finish();
    });
}

// Carries out what the handler decides for a new window: load in this page, open a popup view
// through the delegate, or nothing.
void QCefWebViewPrivate::OpenPopup(const QUrl& url, bool active)
{
    switch (handler->OnBeforePopup(q, url)) {
    case ClientHandler::PopupRoute::SameView:
        if (page)
            page->load(url);
        return;
    case ClientHandler::PopupRoute::PopupWindow: {
        // Held for the whole branch, so the delegate cannot go away between building the popup and
        // handing it over. Without a delegate nobody could take the window, so none is made.
        const QSharedPointer<ICefWebViewDelegate> strong = delegate.toStrongRef();
        if (!strong)
            return;
        CefLogger::Instance()->Info(QStringLiteral("Start create Popup window, address: %1").arg(LogMask::url(url)));
        auto* popupView = new QCefWebView(delegate, nullptr, PanelPage);
        // These fields must be set before CreateBrowser, which reads them. The shared handler
        // keeps the opener's view info, because the popup flag makes CreateBrowser skip
        // SetViewInfo, and the flag also keeps LoadUrl from starting the timer.
        popupView->d->popup = true;
        popupView->d->handler = handler;
        popupView->d->sourceUrl = page ? page->url() : QUrl();
        popupView->d->requestedUrl = url;
        popupView->CreateBrowser();
        strong->AttachPopupWindow(q, popupView, url.toString(), active);
        CefLogger::Instance()->Info(QStringLiteral("Create Popup window complete"));
        return;
    }
    default: return;
    }
}

void QCefWebViewPrivate::SlotJsMessage(qint64 frameId, const QString& viewPluginId, const QString& name,
                                       const QVariantList& args, const QString& frameOrigin)
{
    CefCommon::Instance()->GetJavaScriptChannel()->HandleCallback(q, frameId, viewPluginId, name, args, frameOrigin);
}

void QCefWebViewPrivate::SlotHandleShortcut(uint keyCode, uint modifier)
{
    if (const QSharedPointer<ICefWebViewDelegate> strong = delegate.toStrongRef())
        strong->HandleShortcut(q, keyCode, modifier);
}

// Asks the engine's local debugging port for its list of targets, to learn the id that the tools
// use. Without a port the id stays empty.
void QCefWebViewPrivate::SlotGetInternalId()
{
    const int port = CefCommon::Instance()->GetCefSetting().GetRemoteDebuggingPort();
    if (port <= 0)
        return;
    auto* network = new QNetworkAccessManager(this);
    connect(network, &QNetworkAccessManager::finished, this, &QCefWebViewPrivate::SlotParseId);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(port)));
    // Ends a stalled request after 10 seconds; the finished signal still comes and SlotParseId
    // cleans up.
    request.setTransferTimeout(10000);
    network->get(request);
}

// Takes the id of the first target in the list. A failed or malformed answer leaves the id as it
// was.
void QCefWebViewPrivate::SlotParseId(QNetworkReply* reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    // Done before the checks, so that each early return frees the manager too. The reply is its
    // child and goes with it, once control is back in the event loop.
    reply->manager()->deleteLater();
    if (!document.isArray() || document.array().isEmpty() || !document.array().first().isObject())
        return;
    const QJsonObject target = document.array().first().toObject();
    if (target.contains(QLatin1String("url")))
        qDebug().noquote() << "Dev tool " + LogMask::url(target.value(QLatin1String("url")).toString());
    if (target.contains(QLatin1String("id"))) {
        internalId = target.value(QLatin1String("id")).toString();
        qDebug().noquote() << "Dev tool " + internalId;
    }
}

// Sets up the view without a page; the first address starts the timer that builds one. The private
// object is a child of the view and is freed with it. The profile is fetched here and may be null
// once the engine has ended, which CreateBrowser checks.
QCefWebView::QCefWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent, BrowserType type)
    : ICefWebView(parent)
    , d(new QCefWebViewPrivate(this, delegate))
    , m_browserType(type)
{
    vorq::Accessibility::holdsPage(this);
    d->profile = GetAccountRequestContext();
    setAttribute(Qt::WA_MouseTracking);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QSharedPointer<ICefWebViewDelegate> strong = delegate.toStrongRef()) {
        const QSize size = strong->GetDefaultSize();
        setGeometry(0, 0, size.width(), size.height());
    }
    d->createTimer.setSingleShot(true);
    connect(&d->createTimer, &QTimer::timeout, this, &QCefWebView::CreateBrowser);
    connect(JavaScriptManager::Instance(), &JavaScriptManager::SigBroadcastEvent, this,
            &QCefWebView::SlotBroadcastEvent);
    liveWebViews().insert(this);
}

// Leaves the list of live views first, so that no later round over it meets a half-destroyed view.
// The tools window has no parent and must be deleted by hand.
QCefWebView::~QCefWebView()
{
    liveWebViews().erase(this);
    delete d->devToolsWindow;
}

// To be called before the profile goes, since a page must not outlive its profile. The views stay
// alive and listed, so the set does not change during the loop.
void QCefWebView::EndAllPages()
{
    for (QCefWebView* view : liveWebViews())
        view->d->EndPage();
}

// Reloads only pages shown from local files; pages from the web are left as they are.
void QCefWebView::ReloadOwnPages()
{
    for (QCefWebView* view : liveWebViews()) {
        if (view->d->page && view->d->page->url().isLocalFile())
            view->d->page->triggerAction(QWebEnginePage::Reload);
    }
}

QWebEnginePage* QCefWebView::GetPage() const
{
    return d->page;
}

// Builds the widget and page once; state 0 is the only one it starts from, so a second call does
// nothing.
void QCefWebView::CreateBrowser()
{
    if (d->createState != 0)
        return;
    if (!d->profile) {
        // The engine has ended.
        d->createState = 3;
        return;
    }
    // Set before anything is built: a LoadUrl that arrives during the building only marks a
    // pending reload instead of touching a half-made page.
    d->createState = 1;
    // CloseBrowser was called before there was a page. The window is asked to close and the state
    // stays at 1, so no page is built afterwards.
    if (d->closeRequested) {
        d->closing = true;
        emit SigWindowCloseRequested();
        return;
    }
    // A popup already has its opener's handler. The last owner releases the handler through the
    // event loop, so it is not destroyed in the middle of one of its own calls.
    if (!d->handler)
        d->handler.reset(new ClientHandler, &QObject::deleteLater);
    if (!d->popup)
        d->handler->SetViewInfo(m_browserType, d->pluginId);
    // Gathers the scripts meant for this view from each provider, in their order, because the page
    // takes them at construction.
    QStringList injected;
    CefInjectCodeManager& injectCodes = JavaScriptManager::Instance()->GetInjectCodeManager();
    for (int i = 0; i < injectCodes.GetCount(); ++i) {
        for (const CefInjectCode& code : injectCodes.GetInjectCode(i)->GetInjectCodes(this))
            injected.append(code.GetCode());
    }
    d->widget = new QCefBrowserWidget(this, d->handler, this);
    auto* page = new QCefWebPage(d->profile, this, d->handler, injected, d->widget);
    d->AttachPage(page);
    d->widget->setPage(page);
    layout()->addWidget(d->widget);
    // Set before the load, so that a LoadUrl made by a receiver during it goes straight to the
    // page.
    d->createState = 2;
    page->LoadByView(d->requestedUrl.isEmpty() ? QUrl(QStringLiteral("about:blank")) : d->requestedUrl);
    emit SigAfterCreated();
}

QWeakPointer<ICefWebViewDelegate> QCefWebView::GetDelegate()
{
    return d->delegate;
}

// Notes the address and plug-in id, then acts by state: before building it (re)starts the timer,
// during building it marks a reload, afterwards it loads at once. A popup in state 0 only keeps
// the address until its CreateBrowser call. In state 3 there is no page and only the notes change.
void QCefWebView::LoadUrl(const QUrl& url, const QString& pluginId)
{
    // An address without scheme is read as the user would type it: http.
    const QUrl address = url.scheme().isEmpty() ? QUrl::fromUserInput(url.toString()) : url;
    d->requestedUrl = address;
    d->currentUrl = address;
    d->pluginId = pluginId;
    d->goodsView = pluginId.startsWith(QLatin1String("FW_GOODS"));
    switch (d->createState) {
    case 0:
        if (!d->popup)
            d->createTimer.start(createDelayMs);
        return;
    case 1: d->reloadPending = true; return;
    default:
        // This plug-in's address is loaded twice. The flag silences the first pass, and its end
        // makes OnLoadingChanged load the address again; that second pass is the one announced as
        // started and finished.
        if (pluginId == QLatin1String("101"))
            d->reloadPending = true;
        if (d->page)
            d->page->LoadByView(address);
    }
}

// Gives the page's address, but while that is empty or belongs to the engine's error page, the
// last one noted by LoadUrl or OnAddressChanged. Without a page it is empty, even if an address is
// waiting.
QUrl QCefWebView::GetUrl()
{
    if (!d->page)
        return QUrl();
    const QUrl url = d->page->url();
    if (url.isEmpty() || url.scheme() == QLatin1String("chrome-error"))
        return d->currentUrl;
    return url;
}

QUrl QCefWebView::GetOriginalUrl()
{
    return d->requestedUrl;
}

bool QCefWebView::CanGoBack()
{
    return d->page && d->page->history()->canGoBack();
}

void QCefWebView::GoBack()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::Back);
}

bool QCefWebView::CanGoForward()
{
    return d->page && d->page->history()->canGoForward();
}

void QCefWebView::GoForward()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::Forward);
}

void QCefWebView::Navigate(const QString& url)
{
    if (d->page)
        d->page->LoadByView(QUrl(url));
}

// Loads an address again rather than refreshing the document. If A was requested and the user
// moved on to B, an ordinary view returns to A, while goods views and the two frame kinds named
// below load B again.
void QCefWebView::Reload()
{
    if (!d->page)
        return;
    QString text;
    if (!d->requestedUrl.isEmpty() && !d->goodsView && !d->pluginId.contains(QLatin1String("common_web_frame"))
        && !d->pluginId.contains(QLatin1String("data_frame_browser")))
        text = d->requestedUrl.toString();
    else
        text = d->currentUrl.isEmpty() ? QStringLiteral("about:blank") : d->currentUrl.toString();
    if (text != QLatin1String("DefaultToolsWidget"))
        d->page->LoadByView(QUrl(text));
}

void QCefWebView::ReloadIgnoreCache()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void QCefWebView::StopLoad()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::Stop);
}

// Shows a page given as text. A short one becomes a base64 data address, which needs no escaping
// of its characters; a long one is written by script into a blank page.
void QCefWebView::LoadHtml(const QString& html)
{
    const QByteArray bytes = html.toUtf8();
    if (bytes.size() > largestInlinePage) {
        // Too long for one address: the page goes in as one script call instead.
        LoadUrl(QUrl(QStringLiteral("about:blank")), d->pluginId);
        const QString code = QStringLiteral("document.open();")
                             + FormatJsMsg::BuildJsMsgForList(QStringLiteral("document.write"), {html})
                             + QStringLiteral("document.close();window.scrollTo(0,0);");
        QPointer<QCefWebView> self(this);
        // The connection is shared with its own slot, so that the slot can cut it on the first
        // finish. Otherwise each later load in this view would be overwritten by the same text.
        auto written = std::make_shared<QMetaObject::Connection>();
        *written = connect(this, &ICefWebView::SigLoadFinished, this, [self, code, written](bool) {
            disconnect(*written);
            if (self)
                self->ExecuteJavaScript(code);
        });
        return;
    }
    LoadUrl(QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") + QString::fromLatin1(bytes.toBase64())),
            d->pluginId);
    ExecuteJavaScript(QStringLiteral("window.scrollTo(0,0);"));
}

// The answer comes later through SigGetSourceFinish, or not at all if the view is gone by then.
void QCefWebView::GetSource()
{
    if (!d->page)
        return;
    QPointer<QCefWebView> self(this);
    d->page->toHtml([self](const QString& html) {
        if (self)
            emit self->SigGetSourceFinish(html);
    });
}

// Turns the engine's asynchronous answer into a return value by blocking for at most SourceWaitMs.
// It returns an empty string without a page, on a timeout, or if the view dies meanwhile. Events
// may be handled during the wait, so callers must expect the view to have changed or gone.
QString QCefWebView::WaitForPageText(bool source)
{
    if (!d->page)
        return QString();
    struct Answer
    {
        QString text;
        QPointer<ZorvanBlocker> blocker;
    };
    // Shared with the callback because the engine may answer after this method has returned; a
    // late answer then writes into the shared record and not into a dead stack frame.
    auto answer = std::make_shared<Answer>();
    ZorvanBlocker blocker;
    answer->blocker = &blocker;
    // The text is stored before the wait is released, so the woken method finds it.
    auto take = [answer](const QString& text) {
        answer->text = text;
        if (answer->blocker)
            answer->blocker->Continue();
    };
    if (source)
        d->page->toHtml(take);
    else
        d->page->toPlainText(take);
    // The answer may have come already: the engine can answer within the call.
    if (answer->text.isNull()) {
        QPointer<QCefWebViewPrivate> self(d);
        // Lets EndPage, the private destructor and the end of the renderer break off the wait.
        d->textWait = &blocker;
        blocker.Block(SourceWaitMs);
        // The view is gone, so neither it nor its private object may be touched; only locals are
        // used from here.
        if (!self)
            return QString();
    }
    answer->blocker = nullptr;
    return answer->text;
}

QString QCefWebView::GetSourceSync()
{
    return WaitForPageText(true);
}

QString QCefWebView::GetTextSync()
{
    return WaitForPageText(false);
}

int QCefWebView::GetBrowserId()
{
    return d->page ? d->browserId : 0;
}

QString QCefWebView::GetInternalId()
{
    return d->internalId;
}

// Docks the tools for another view's page inside this one. The host is made once, with the first
// target's profile, and later targets reuse it. Popups do not host tools.
void QCefWebView::AttachDevTools(ICefWebView* inspected)
{
    auto* target = qobject_cast<QCefWebView*>(inspected);
    if (!target || !target->d->page || d->popup)
        return;
    // The tools get a plain page of their own: neither the bridge nor a policy of pages.
    if (!d->devToolsHost) {
        d->devToolsHost = new QWebEngineView(this);
        d->devToolsHost->setPage(new QWebEnginePage(target->d->profile, d->devToolsHost));
        layout()->addWidget(d->devToolsHost);
    }
    target->d->page->setDevToolsPage(d->devToolsHost->page());
}

// Opens the tools in a window of their own. It belongs to the inspected view, not to the caller,
// so it ends with the page it shows and a second call reuses it.
void QCefWebView::ShowDevTools(ICefWebView* inspected)
{
    auto* target = qobject_cast<QCefWebView*>(inspected);
    if (!target || !target->d->page)
        return;
    if (!target->d->devToolsWindow) {
        target->d->devToolsWindow = new QWebEngineView;
        target->d->devToolsWindow->setWindowTitle(QStringLiteral("DevTools"));
    }
    target->d->page->setDevToolsPage(target->d->devToolsWindow->page());
    target->d->devToolsWindow->show();
}

// To be called on the inspected view. The page is detached first; closing only hides the window,
// which is kept for the next ShowDevTools.
void QCefWebView::CloseDevTools()
{
    if (d->page)
        d->page->setDevToolsPage(nullptr);
    if (d->devToolsWindow)
        d->devToolsWindow->close();
}

// Without a page the wish is only remembered, for CreateBrowser to act on. Otherwise the first
// call counts and later ones are ignored. A forced close emits the signal directly; a normal one
// asks the page, whose unload handlers run first, and the signal follows from
// windowCloseRequested.
void QCefWebView::CloseBrowser(bool force)
{
    if (!d->page) {
        d->closeRequested = true;
        return;
    }
    if (d->closing)
        return;
    d->closing = true;
    if (force)
        emit SigWindowCloseRequested();
    else
        d->page->triggerAction(QWebEnginePage::RequestClose);
}

void QCefWebView::SetBrowserVisible(bool visible)
{
    if (d->widget)
        d->widget->setVisible(visible);
}

void QCefWebView::SetPopup(bool popup)
{
    d->popup = popup;
}

bool QCefWebView::IsPopup()
{
    return d->popup;
}

void QCefWebView::SetEnableFlag(bool enable)
{
    d->enableFlag = enable;
}

bool QCefWebView::GetEnableFlag()
{
    return d->enableFlag;
}

void QCefWebView::SetEnableGesture(bool enable)
{
    d->enableGesture = enable;
}

void QCefWebView::UpdateMouseGesture()
{
    // Whether gestures are on depends on the current address as well as on the view's own setting.
    // Frame 0 sends the result to the top frame and the reachable inner ones.
    const bool enabled = MouseGestureManager::Instance()->IsEnableGesture(d->enableGesture, GetUrl().toString());
    ExecuteJavaScriptInFrame(MouseGestureManager::Instance()->GetUpdateGestureCode(enabled), 0);
}

void QCefWebView::Find(int identifier, const QString& text, bool forward, bool matchCase, bool)
{
    if (!d->page)
        return;
    d->findIdentifier = identifier;
    QWebEnginePage::FindFlags flags;
    if (!forward)
        flags |= QWebEnginePage::FindBackward;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    d->page->findText(text, flags);
}

void QCefWebView::StopFinding(bool)
{
    // Searching for an empty text is how the engine clears its highlights.
    if (d->page)
        d->page->findText(QString());
}

// Runs code in the top frame. False means only that the code was empty; without a page the code is
// dropped and the result is still true.
bool QCefWebView::ExecuteJavaScript(const QString& code)
{
    if (code.isEmpty())
        return false;
    if (d->page)
        d->page->runJavaScript(code);
    return true;
}

// Runs code in one frame, or with 0 in the top frame and each reachable inner one. The script
// itself always runs in the top frame, where the bridge passes the code on.
bool QCefWebView::ExecuteJavaScriptInFrame(const QString& code, qint64 frameId)
{
    if (code.isEmpty())
        return false;
    if (!d->page)
        return true;
    auto runIn = [this, &code](qint64 id) {
        // The id goes as text: a script number would round 64-bit values beyond 2 to the power of
        // 53.
        d->page->runJavaScript(
            FormatJsMsg::BuildJsMsgForList(QStringLiteral("window.__vorq.runInFrame"), {QString::number(id), code}));
    };
    // Every frame: the top one and each inner frame that may hear it, one by one.
    if (frameId == 0) {
        runIn(-1);
        for (const auto& frame : qAsConst(d->frames))
            if (d->MayReach(frame.first))
                runIn(frame.first);
        return true;
    }
    if (!d->MayReach(frameId)) {
        qWarning() << "refused code for a frame the page's bridge does not know as of the home domain";
        return false;
    }
    runIn(frameId);
    return true;
}

void QCefWebView::ContinueJsDialog(bool success, const QString& userInput)
{
    if (d->page)
        d->page->ContinueDialog(success, userInput);
}

void QCefWebView::ContinueFileDialog(bool accept, int, const QStringList& filePaths)
{
    if (d->page)
        d->page->ContinueFileDialog(accept, filePaths);
}

// Passes a message to the page's bridge. Another name, a missing page or a frame that MayReach
// refuses drops it silently; 0 is let through without that check.
void QCefWebView::SendProcessMessage(qint64 frameId, const QString& name, const QVariantList& args)
{
    if (!d->page || name != QLatin1String("process_message_javascript") || !(frameId == 0 || d->MayReach(frameId)))
        return;
    // Both values are filled in by one call, so a %1 or %2 inside the message's own text is not
    // taken for a placeholder.
    const QString code = QStringLiteral("window.__vorq.invoke(%1, %2)")
                             .arg(QString::number(frameId), VariantListToListValue(args));
    QPointer<QCefWebViewPrivate> self(d);
    const QString echoed = VariantListToListValue(args);
    // The page hands every such message back as a plug-in call of its top frame.
    d->page->runJavaScript(code, [self, echoed](const QVariant& topFrameId) {
        // An invalid result means that the bridge gave no frame id, so nothing is echoed. The
        // empty origin marks the call as the top frame's, as in PageCall.
        if (!self || !topFrameId.isValid() || !self->page)
            return;
        self->handler->OnProcessMessageReceived(self->q, self->page->url(), qint64(topFrameId.toDouble()), QString(),
                                                QStringLiteral("RequestDataByTypeEx"), echoed);
    });
}

// Expects exactly a name and a value, with the name compared without regard to case.
// OnContentChanged needs the second argument too, although it is not read. Anything else is
// ignored.
void QCefWebView::HandleInvoke(ICefWebView*, const QVariantList& args)
{
    if (args.size() != 2)
        return;
    const QString name = args.at(0).toString();
    if (name.compare(QLatin1String("GetSelectedText"), Qt::CaseInsensitive) == 0)
        emit SigGetSelectedText(args.at(1).toString());
    else if (name.compare(QLatin1String("OnContentChanged"), Qt::CaseInsensitive) == 0)
        emit SigContentChanged();
}

// Only logs empty or unknown requests; nothing is carried out here.
void QCefWebView::JSRequestProcess(const QString& name, qint64, const QVariantList& args)
{
    if (args.isEmpty()) {
        qDebug() << "JSRequestProcess arguments is empty";
        return;
    }
    if (name != QLatin1String("RequestDataByType") && name != QLatin1String("RequestDataByTypeEx")
        && name != QLatin1String("sendToMaster"))
        qDebug().noquote() << "unknown request name: " + name;
}

void QCefWebView::SetBrowserFocus()
{
    if (d->widget)
        d->widget->setFocus();
}

void QCefWebView::SetCallback(Callback callback)
{
    d->callback = std::move(callback);
}

ICefWebView::Callback QCefWebView::GetCallback()
{
    return d->callback;
}

WId QCefWebView::GetBrowserWindow()
{
    // Asking for the id makes Qt create a native window for the widget if it has none yet. 0 means
    // that there is no widget.
    return d->widget ? d->widget->winId() : 0;
}

void QCefWebView::GetZoomPercent()
{
    // The result does not come back from this call but through OnZoomPercent. Testing the page is
    // enough here and in the zoom methods below, since CreateBrowser sets the handler before it
    // makes a page.
    if (d->page)
        d->handler->ReportZoomPercent(this, d->page);
}

void QCefWebView::ZoomOut()
{
    if (d->page)
        d->handler->ZoomOut(d->page);
}

void QCefWebView::ZoomIn()
{
    if (d->page)
        d->handler->ZoomIn(d->page);
}

void QCefWebView::ZoomReset()
{
    if (d->page)
        d->handler->ZoomReset(d->page);
}

void QCefWebView::Paste()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::Paste);
}

void QCefWebView::Copy()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::Copy);
}

void QCefWebView::SelectAll()
{
    if (d->page)
        d->page->triggerAction(QWebEnginePage::SelectAll);
}

bool QCefWebView::HasDelegate()
{
    return !d->delegate.isNull();
}

// Asked and answered at once, unlike OnHandleShortcut, whose work is queued. The strong reference
// keeps the delegate alive during the question.
bool QCefWebView::IsShortcutKey(uint keyCode, uint modifier)
{
    const QSharedPointer<ICefWebViewDelegate> strong = d->delegate.toStrongRef();
    return strong && strong->IsShortcut(keyCode, modifier);
}

void QCefWebView::OnHandleShortcut(uint keyCode, uint modifier)
{
    emit SigHandleShortcut(keyCode, modifier);
}

void QCefWebView::OnWebKeyEvent(uint keyCode, uint modifier)
{
    emit SigHandleWebKeyEevent(keyCode, modifier);
}

void QCefWebView::OnAddressChanged(const QString& url)
{
    // Kept for GetUrl, when the page itself shows an error, and for Reload.
    d->currentUrl = QUrl(url);
    emit SigUrlChanged(d->currentUrl);
}

void QCefWebView::OnTitleChanged(const QString& title)
{
    emit SigTitleChanged(title);
}

void QCefWebView::OnFaviconUrlChanged(const QString& iconUrl)
{
    emit SigDownloadIcon(QPointer<ICefWebView>(this), iconUrl);
}

// Turns the loading state into start and finish signals, leaving out a pass that is only there to
// be followed by a reload.
void QCefWebView::OnLoadingChanged(bool isLoading)
{
    if (isLoading) {
        // With no address requested the page shows only the initial blank document, whose start is
        // not announced.
        if (!d->reloadPending && !d->requestedUrl.isEmpty())
            emit SigLoadStarted();
        return;
    }
    if (d->reloadPending) {
        // Cleared before loading, so that the next end of loading is reported instead of starting
        // yet another round.
        d->reloadPending = false;
        if (d->page && !d->requestedUrl.isEmpty())
            d->page->LoadByView(d->requestedUrl);
        return;
    }
    const bool failed = d->loadFailed;
    // The flag describes one load only; it is reset before the signal, so a load started by a
    // receiver begins without it.
    d->loadFailed = false;
    emit SigLoadFinished(!failed);
}

void QCefWebView::OnNavigationStateChanged(bool canGoBack, bool canGoForward)
{
    emit SigStateChanged(canGoBack, canGoForward);
}

void QCefWebView::OnShowDialogDevTools()
{
    emit SigShowDialogDevTools();
}

void QCefWebView::OnFindResultReady(int identifier, int count, int activeMatchOrdinal, bool finalUpdate)
{
    emit SigFindResult(identifier, count, activeMatchOrdinal, finalUpdate);
}

// The message dies with this call while its handling is queued, so its parts are passed on singly.
// The plug-in id is the one of this moment, even if LoadUrl changes it before the slot runs.
void QCefWebView::OnJsMessage(const JsMessage* message)
{
    emit SigJsMessage(message->frameId(), d->pluginId, message->name(), message->args(), message->frameOrigin());
}

// Only announces the dialog, as the three methods below do; the user's answer goes back to the
// page through ContinueJsDialog.
void QCefWebView::OnJsDialogAlert(const QString& message)
{
    emit SigJsDialogAlert(message);
}

void QCefWebView::OnJsDialogConfirm(const QString& message)
{
    emit SigJsDialogConfirm(message);
}

void QCefWebView::OnJsDialogPrompt(const QString& message, const QString& defaultText)
{
    emit SigJsDialogPrompt(message, defaultText);
}

void QCefWebView::OnJsDialogUnload(const QString& message)
{
    emit SigJsDialogUnload(message);
}

void QCefWebView::OnOpenFileDialog(CefFileDialogMode mode, const QString& title, const QString& defaultFilePath,
                                   const QStringList& acceptFilters, int selectedFilter)
{
    emit SigFileDialog(mode, title, defaultFilePath, acceptFilters, selectedFilter);
}

void QCefWebView::OnLoadFailed(CefLoadError error, const QString& errorText, const QString& failedUrl)
{
    d->loadFailed = true;
    emit SigLoadError(error, errorText, failedUrl);
}

void QCefWebView::OnException(const QString& url, int errorCode, const QString& errorText, int httpStatus)
{
    emit SigException(url, errorCode, errorText, httpStatus);
}

void QCefWebView::OnRendererTerminated(const QString& url, int status, const QString& statusName)
{
    emit SigRenderProcessTerminated(url, status, statusName);
}

void QCefWebView::OnFullscreenModeChanged(bool fullscreen)
{
    emit SigFullscreenChanged(fullscreen);
}

void QCefWebView::OnRequestInternalId()
{
    // The id is requested once in the view's life; a request that fails is not repeated.
    if (d->internalIdRequested)
        return;
    d->internalIdRequested = true;
    emit SigGetInternalId();
}

void QCefWebView::OnDragFile(QMimeData* data)
{
    emit SigDragFile(data);
}

void QCefWebView::OnOpenOutsideUrl(const QString& url)
{
    emit SigOpenOutsideUrl(url);
}

void QCefWebView::OnZoomPercent(double percent, bool isMax, bool isMin)
{
    emit SigGetZoomPercent(percent, isMax, isMin);
}

// Hands an event broadcast to all views to this view's page. Name and data go as arguments of a
// script call, and a view without a page misses the event.
void QCefWebView::SlotBroadcastEvent(const QString& eventName, const QString& eventData)
{
    ExecuteJavaScript(FormatJsMsg::BuildJsMsgForList(QStringLiteral("parvuapp.dispatchEvent"), {eventName, eventData}));
}

void QCefWebView::closeEvent(QCloseEvent* event)
{
    // The page is asked to close, but the event is accepted without waiting for its answer.
    CloseBrowser(false);
    event->accept();
}
