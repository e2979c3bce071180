#include "QCefWebPage.h"

#include "vorq_cef_module/ClientBinding.h"
#include "vorq_cef_module/ClientHandler.h"
#include "vorq_cef_module/QCefWebListener.h"
#include "vorq_cef_module/ZorvanBlocker.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/CefHandler.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/VirtualKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineContextMenuData>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

// The world of the page's keyboard script: the view's word on how the keyboard came is for
// it alone, never for the page's own scripts.
constexpr quint32 kKeyboardWorld = QWebEngineScript::ApplicationWorld;

QWebEngineScript documentScript(const QString& name, const QString& source, bool subFrames,
                                quint32 world = QWebEngineScript::MainWorld)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(subFrames);
    return script;
}

// Qt's channel looks every 50 ms for changed properties to send once its client is idle,
// for as long as the page lives, and wakes an idle workbench 20 times a second for each
// page. The bridge has no property that changes: at the poll's first tick the channel's
// updates are blocked, which stops it, and unblocked again at once, so that a new
// document's client is answered as before; that client, idle already in the channel's
// eyes, leaves the poll off.
class ChannelPollStop : public QObject
{
public:
    explicit ChannelPollStop(QWebChannel* channel) : QObject(channel), m_channel(channel)
    {
        for (QObject* child : channel->children()) {
            if (child->inherits("QMetaObjectPublisher"))
                child->installEventFilter(this);
        }
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            m_channel->setBlockUpdates(true);
            m_channel->setBlockUpdates(false);
        }
        return false;
    }

private:
    QWebChannel* m_channel;
};

} // namespace

BridgeEndpoint::BridgeEndpoint(const QString& token, Receiver receiver, QObject* parent)
    : QObject(parent)
    , m_token(token)
    , m_receiver(std::move(receiver))
{
}

void BridgeEndpoint::call(const QString& token, const QString& name, const QString& args, double frameId,
                          const QString& origin)
{
    const double largestId = 9007199254740991.0;
    if (token != m_token || !(frameId >= -1 && frameId <= largestId)) {
        qWarning() << "refused a page call without the bridge's token";
        return;
    }
    m_receiver(name, args, qint64(frameId), origin);
}

QCefWebPage::QCefWebPage(QWebEngineProfile* profile, QCefWebListener* listener, QSharedPointer<ClientHandler> handler,
                         const QStringList& injectedScripts, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_listener(listener)
    , m_handler(std::move(handler))
{
    const QString token = newToken();
    scripts().insert(documentScript(QStringLiteral("vorq-bridge"), client_binding::BridgeScript(token), true));
    scripts().insert(documentScript(QStringLiteral("vorq-keyboard"), client_binding::KeyboardScript(), false,
                                    kKeyboardWorld));
    for (int i = 0; i < injectedScripts.size(); ++i)
        scripts().insert(documentScript(QStringLiteral("vorq-inject-%1").arg(i), injectedScripts.at(i), false));
    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("vorqBridge"),
                            new BridgeEndpoint(
                                token,
                                [this](const QString& name, const QString& args, qint64 frameId, const QString& origin) {
                                    emit SigPageCall(name, args, frameId, origin);
                                },
                                this));
    new ChannelPollStop(channel);
    setWebChannel(channel);
    setUrlRequestInterceptor(m_handler->GetRequestInterceptor());
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature,
                             ClientHandler::OnPermissionRequest(origin, feature) ? PermissionGrantedByUser
                                                                                : PermissionDeniedByUser);
    });
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
}

QCefWebPage::~QCefWebPage()
{
    if (m_dialogBlocker)
        m_dialogBlocker->Continue();
}

void QCefWebPage::OnDownloadRequested(QWebEngineDownloadItem* download)
{
    m_handler->OnBeforeDownload(download);
}

void QCefWebPage::LoadByView(const QUrl& url)
{
    m_viewStarted = true;
    load(url);
}

bool QCefWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool startedByView = isMainFrame
                               && (m_viewStarted || type == NavigationTypeReload || type == NavigationTypeBackForward);
    if (isMainFrame)
        m_viewStarted = false;
    return !m_handler->OnBeforeBrowse(m_listener, url, startedByView);
}

QWebEnginePage* QCefWebPage::createWindow(WebWindowType type)
{
    if (findChildren<PopupProbePage*>(QString(), Qt::FindDirectChildrenOnly).size() >= PopupProbePage::MaxWaiting) {
        qWarning() << "refused a new window: too many wait for their address";
        return nullptr;
    }
    const bool active = type != WebBrowserBackgroundTab;
    QPointer<QCefWebPage> opener(this);
    return new PopupProbePage(
        profile(),
        [opener, active](const QUrl& url) {
            if (opener)
                emit opener->SigPopupRequested(url, active);
        },
        this);
}

QVariantList QCefWebPage::AskView(const std::function<void()>& report)
{
    if (m_dialogWaiting)
        return {};
    m_dialogWaiting = true;
    m_dialogAnswer.clear();
    report();
    QPointer<QCefWebPage> self(this);
    ZorvanBlocker blocker;
    m_dialogBlocker = &blocker;
    if (m_dialogAnswer.isEmpty())
        blocker.Block(DialogWaitMs);
    if (!self)
        return {};
    m_dialogWaiting = false;
    return m_dialogAnswer;
}

void QCefWebPage::javaScriptAlert(const QUrl&, const QString& message)
{
    AskView([&] { m_listener->OnJsDialogAlert(message); });
}

bool QCefWebPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    const QVariantList answer = AskView([&] { m_listener->OnJsDialogConfirm(message); });
    return !answer.isEmpty() && answer.first().toBool();
}

bool QCefWebPage::javaScriptPrompt(const QUrl&, const QString& message, const QString& defaultValue, QString* result)
{
    const QVariantList answer = AskView([&] { m_listener->OnJsDialogPrompt(message, defaultValue); });
    if (answer.size() < 2 || !answer.first().toBool())
        return false;
    *result = answer.at(1).toString();
    return true;
}

QStringList QCefWebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList& acceptedMimeTypes)
{
    if (!CefCommon::Instance()->GetRpa())
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    const QVariantList answer = AskView([&] {
        m_listener->OnOpenFileDialog(mode == FileSelectOpenMultiple ? CefFileDialogOpenMultiple : CefFileDialogOpen,
                                     QString(), oldFiles.value(0), acceptedMimeTypes, 0);
    });
    if (answer.size() < 2 || !answer.first().toBool())
        return {};
    return answer.at(1).toStringList();
}

void QCefWebPage::ContinueDialog(bool success, const QString& input)
{
    Answer({success, input});
}

void QCefWebPage::ContinueFileDialog(bool accept, const QStringList& paths)
{
    Answer({accept, paths});
}

void QCefWebPage::Answer(const QVariantList& answer)
{
    if (!m_dialogWaiting || !m_dialogAnswer.isEmpty())
        return;
    m_dialogAnswer = answer;
    if (m_dialogBlocker)
        m_dialogBlocker->Continue();
}

PopupProbePage::PopupProbePage(QWebEngineProfile* profile, std::function<void(const QUrl&)> onTarget, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_onTarget(std::move(onTarget))
{
    QTimer::singleShot(ProbeLifeMs, this, &QObject::deleteLater);
}

bool PopupProbePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (isMainFrame && m_onTarget) {
        const auto onTarget = std::move(m_onTarget);
        m_onTarget = nullptr;
        onTarget(url);
        deleteLater();
    }
    return false;
}

QCefBrowserWidget::QCefBrowserWidget(QCefWebListener* listener, QSharedPointer<ClientHandler> handler, QWidget* parent)
    : QWebEngineView(parent)
    , m_listener(listener)
    , m_handler(std::move(handler))
{
    if (parent)
        parent->installEventFilter(this);
    // A document made while the view holds the keyboard heard none of the view's words on it.
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (hasFocus())
            TellKeyboard(client_binding::KeyboardCameScript(false));
    });
}

void QCefBrowserWidget::TellKeyboard(const QString& call)
{
    // Posted, in order: the engine shows its widget with the keyboard while it makes the page,
    // which a script run then would find half made.
    QMetaObject::invokeMethod(
        this, [this, call] { page()->runJavaScript(call, kKeyboardWorld); }, Qt::QueuedConnection);
}

void QCefBrowserWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const QWebEngineContextMenuData& data = page()->contextMenuData();
    ClientHandler::MenuParams params;
    params.onImage = data.mediaType() == QWebEngineContextMenuData::MediaTypeImage;
    params.hasSelection = !data.selectedText().isEmpty();
    params.sourceUrl = data.mediaUrl();
    params.canGoBack = history()->canGoBack();
    params.canGoForward = history()->canGoForward();
    const std::vector<ClientHandler::MenuItem> items = m_handler->OnBeforeContextMenu(m_listener, params);
    if (items.empty())
        return;
    QMenu menu(this);
    for (const ClientHandler::MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.label);
        action->setData(item.id);
        action->setShortcut(item.accelerator);
        action->setEnabled(item.enabled);
    }
    // A page closed while its menu is up goes once the menu has returned, and the menu
    // closes with it: nothing is chosen.
    vorq::NestedLoop loop(this, &menu);
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen || loop.openerGone())
        return;
    const int id = chosen->data().toInt();
    if (m_handler->OnContextMenuCommand(m_listener, page(), id, params))
        return;
    switch (id) {
    case ClientHandler::MenuBack: page()->triggerAction(QWebEnginePage::Back); break;
    case ClientHandler::MenuForward: page()->triggerAction(QWebEnginePage::Forward); break;
    case ClientHandler::MenuCopy: page()->triggerAction(QWebEnginePage::Copy); break;
    default: break;
    }
}

void QCefBrowserWidget::dropEvent(QDropEvent* event)
{
    if (!TakeDrop(event)) {
        QWebEngineView::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // The page saw the drag come in; it leaves without a drop.
    QDragLeaveEvent leave;
    QWebEngineView::dragLeaveEvent(&leave);
}

bool QCefBrowserWidget::event(QEvent* event)
{
    // The engine's render widget arrives as a child; its keys pass here first.
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child())
            child->installEventFilter(this);
    }
    // The keys the page hands back reach the parent (ResendReturnedTab).
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    // Made when the page loads, this widget and its render widget would be walked at the
    // window's end: Tab reaches the page where the view that holds it is laid out.
    if (event->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child == focusProxy())
            vorq::UiUtils::setTabOrderAfter(parentWidget() ? parentWidget() : this, {this, focusProxy()});
    }
    return QWebEngineView::event(event);
}

bool QCefBrowserWidget::WouldTakeDrop(const QMimeData* data) const
{
    const BrowserType type = m_handler->GetBrowserType();
    if ((type != ChatPage && type != MainWebPage) || !data || !data->hasUrls())
        return false;
    return data->urls().value(0).isLocalFile() && m_listener->HasDelegate();
}

bool QCefBrowserWidget::TakeDrop(const QDropEvent* drop)
{
    if (!WouldTakeDrop(drop->mimeData()))
        return false;
    const BrowserType type = m_handler->GetBrowserType();
    const QUrl file = drop->mimeData()->urls().value(0);
    qDebug().noquote() << "drag name is: " + file.toLocalFile();
    if (type == MainWebPage) {
        m_listener->OnOpenOutsideUrl(file.toString());
        return true;
    }
    m_droppedData.reset(new QMimeData);
    m_droppedData->setUrls({file});
    m_listener->OnDragFile(m_droppedData.get());
    return true;
}

bool QCefBrowserWidget::ResendReturnedTab(const QKeyEvent* key)
{
    // A page that has not drawn itself yet (one just opened, most of all under load) hands
    // every key back untouched, and the engine passes it to this view's parent: a Tab there
    // would move the keyboard out to the window's next control although the page holds it.
    // It goes to the page again until the page takes it, for a few seconds at most.
    constexpr int kResendMs = 40;
    constexpr int kMostResends = 100;
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (!focusProxy() || QApplication::focusWidget() != focusProxy() || m_tabsResent >= kMostResends)
        return false;
    ++m_tabsResent;
    const QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                          key->nativeModifiers(), key->text(), false, key->count());
    QTimer::singleShot(kResendMs, this, [this, press] {
        QWidget* page = focusProxy();
        if (!page || QApplication::focusWidget() != page)
            return;
        QKeyEvent again(press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), press.modifiers(), press.nativeScanCode(),
                          press.nativeVirtualKey(), press.nativeModifiers(), press.text(), false, press.count());
        m_resending = true;
        QCoreApplication::sendEvent(page, &again);
        QCoreApplication::sendEvent(page, &release);
        m_resending = false;
    });
    return true;
}

bool QCefBrowserWidget::focusNextPrevChild(bool next)
{
    // Under load the engine hands the keyboard on twice for one Tab at the page's end: the
    // second time from the control the first gave it to, a stop too far. Only a page that
    // still holds the keyboard hands it on.
    QWidget* focused = QApplication::focusWidget();
    if (focused != this && (!focusProxy() || focused != focusProxy()))
        return true;
    return QWebEngineView::focusNextPrevChild(next);
}

bool QCefBrowserWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::KeyPress && ResendReturnedTab(static_cast<QKeyEvent*>(event)))
            return true;
        return QWebEngineView::eventFilter(watched, event);
    }
    // The engine's render widget is the view's focus proxy: drags over the page and
    // drops on it arrive there, not at the view.
    if (watched != this) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (WouldTakeDrop(drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (TakeDrop(drop)) {
                drop->acceptProposedAction();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        CefHandler::Instance()->SetFocus();
        // Tab or Shift+Tab: the engine takes the page's focus to its first or last stop, and
        // the page keeps it from the element it was left on.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        TellKeyboard(client_binding::KeyboardCameScript(byTab));
        vorq::Accessibility::pageTookKeyboard(this, byTab || reason == Qt::MouseFocusReason);
    }
    if (event->type() == QEvent::FocusOut)
        TellKeyboard(client_binding::KeyboardLeftScript());
    if (event->type() == QEvent::KeyPress && !m_resending) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->spontaneous())
            m_tabsResent = 0;
        // Escape closes a dialog wherever its keyboard is, its page too. The engine takes
        // the press (a field of the page uses it as a character) and hands back only the
        // release, so the dialog is told here; posted, so that the dialog's close never
        // frees this view under its own key event.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (auto* dialog = qobject_cast<QDialog*>(window())) {
                if (!key->isAutoRepeat())
                    QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                return true;
            }
        }
        bool known = false;
        const uint code = vorq::inner::qtToVirtualKey(Qt::Key(key->key()), known);
        const uint modifiers = vorq::inner::qtToVirtualModifiers(key->modifiers()) & 0x7;
        if (known && !key->isAutoRepeat() && m_handler->OnKeyEvent(m_listener, code, modifiers))
            return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}
