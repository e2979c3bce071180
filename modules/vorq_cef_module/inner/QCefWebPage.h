#pragma once

#include <QMimeData>
#include <QPointer>
#include <QSharedPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

class ClientHandler;
class QDropEvent;
class QCefWebListener;
class QWebEngineDownloadItem;
class ZorvanBlocker;

// The page's end of the web channel: the one call the bridge script makes, with the
// page's token, which only the bridge's own scripts know (any frame that reached the
// channel's transport could otherwise speak for the top frame).
class BridgeEndpoint : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString& name, const QString& args, qint64 frameId,
                                        const QString& origin)>;
    BridgeEndpoint(const QString& token, Receiver receiver, QObject* parent);

    Q_INVOKABLE void call(const QString& token, const QString& name, const QString& args, double frameId,
                          const QString& origin);

private:
    QString m_token;
    Receiver m_receiver;
};

// A view's page: the bridge in every frame, its policy asked for every navigation,
// new window and dialog.
class QCefWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // How long a page's dialog waits for the view's answer.
    static constexpr int DialogWaitMs = 10 * 60 * 1000;

    QCefWebPage(QWebEngineProfile* profile, QCefWebListener* listener, QSharedPointer<ClientHandler> handler,
                const QStringList& injectedScripts, QObject* parent);
    ~QCefWebPage() override;

    // Answers the dialog that waits; a late or second answer changes nothing.
    void ContinueDialog(bool success, const QString& input);
    void ContinueFileDialog(bool accept, const QStringList& paths);
    void OnDownloadRequested(QWebEngineDownloadItem* download);
    // A load the view itself asks for (its own URL, a reload, a step in history).
    void LoadByView(const QUrl& url);

signals:
    // The page's call, the top frame's or one relayed from a sub-frame (origin set).
    void SigPageCall(const QString& name, const QString& args, qint64 frameId, const QString& origin);
    // A new window's first address, with whether it opens in the front.
    void SigPopupRequested(const QUrl& url, bool active);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    // Reports a dialog and waits for the view's answer (success, then the input or the
    // paths); empty when none came, or while another dialog waits.
    QVariantList AskView(const std::function<void()>& report);
    void Answer(const QVariantList& answer);

    QCefWebListener* m_listener;
    QSharedPointer<ClientHandler> m_handler;
    bool m_viewStarted = false;
    bool m_dialogWaiting = false;
    QVariantList m_dialogAnswer;
    QPointer<ZorvanBlocker> m_dialogBlocker;
};

// A page the engine opens for a new window, kept only until its first navigation tells
// where the window wants to go, or for ProbeLifeMs at most.
class PopupProbePage : public QWebEnginePage
{
    Q_OBJECT
public:
    static constexpr int ProbeLifeMs = 10000;
    // New windows a page may have waiting for their address at once.
    static constexpr int MaxWaiting = 8;

    PopupProbePage(QWebEngineProfile* profile, std::function<void(const QUrl&)> onTarget, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    std::function<void(const QUrl&)> m_onTarget;
};

// The widget that shows a view's page: its menu comes from the policy, its keys pass
// the policy first.
class QCefBrowserWidget : public QWebEngineView
{
    Q_OBJECT
public:
    QCefBrowserWidget(QCefWebListener* listener, QSharedPointer<ClientHandler> handler, QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Drops that reach the view itself; those on the page reach its focus proxy (the
    // event filter).
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The engine hands the keyboard on from here as a Tab leaves the page's last element.
    bool focusNextPrevChild(bool next) override;

private:
    // A local file the view's kind keeps from the page: a chat page hands it to the
    // workbench, the main web page opens it outside.
    bool WouldTakeDrop(const QMimeData* data) const;
    // Takes such a drop; false for any other, which the page receives.
    bool TakeDrop(const QDropEvent* drop);
    // A Tab or Shift+Tab the page handed back untouched, having come before the page could
    // take keys: true when it goes to the page again a moment later.
    bool ResendReturnedTab(const QKeyEvent* key);
    // Tells the page's keyboard script how the keyboard came or that it left.
    void TellKeyboard(const QString& call);

    QCefWebListener* m_listener;
    QSharedPointer<ClientHandler> m_handler;
    // The last dropped file's data, valid until the next drop.
    std::unique_ptr<QMimeData> m_droppedData;
    // The returned Tabs sent again since the agent's last key, and whether one is going in.
    int m_tabsResent = 0;
    bool m_resending = false;
};
