#pragma once

#include "vorq_cef_core/ICefWebView.h"

#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QUrl>

class ClientHandler;
class QCefBrowserWidget;
class QCefWebPage;
class QCefWebView;
class QNetworkReply;
class QWebEngineProfile;
class QWebEngineView;
class ZorvanBlocker;

// A view's state; every part of it lives on the main thread.
class QCefWebViewPrivate : public QObject
{
    Q_OBJECT
public:
    QCefWebViewPrivate(QCefWebView* view, QWeakPointer<ICefWebViewDelegate> viewDelegate);
    ~QCefWebViewPrivate() override;

    QCefWebView* q;
    QWeakPointer<ICefWebViewDelegate> delegate;
    QSharedPointer<ClientHandler> handler;
    QWebEngineProfile* profile = nullptr;
    QPointer<QCefWebPage> page;
    QPointer<QCefBrowserWidget> widget;
    // The tools of this view's page in a window of their own, or of another's inside it.
    QPointer<QWebEngineView> devToolsWindow;
    QPointer<QWebEngineView> devToolsHost;
    QTimer createTimer;
    // 0 none, 1 being made, 2 made, 3 ended with the engine.
    int createState = 0;
    int browserId = 0;
    bool closing = false;
    bool popup = false;
    bool enableFlag = true;
    bool enableGesture = false;
    bool reloadPending = false;
    bool closeRequested = false;
    bool loadFailed = false;
    bool internalIdRequested = false;
    bool goodsView = false;
    QUrl sourceUrl;
    QUrl requestedUrl;
    QUrl currentUrl;
    QString pluginId;
    QString internalId;
    ICefWebView::Callback callback;
    int findIdentifier = 0;
    // The top frame's id, from the page's last call or answer.
    qint64 mainFrameId = -1;
    // The inner frames of the document that may hear pushes: those of the home domain,
    // by the id the bridge gave them, with their origin; the latest MaxFrames.
    static constexpr int MaxFrames = 64;
    QList<QPair<qint64, QString>> frames;
    // Ended by the renderer's end as well as by the answer.
    QPointer<ZorvanBlocker> textWait;

    void AttachPage(QCefWebPage* newPage);
    void PageCall(const QString& name, const QString& args, qint64 frameId, const QString& origin);
    void AdmitFrame(qint64 frameId, const QString& origin);
    // Whether code may run in the frame now: the top frame (-1 or its id) always, an
    // inner frame only while it and the top frame show the home domain.
    bool MayReach(qint64 frameId) const;
    void LoadFinished(bool ok);
    void OpenPopup(const QUrl& url, bool active);
    void EndPage();

public slots:
    void SlotJsMessage(qint64 frameId, const QString& pluginId, const QString& name, const QVariantList& args,
                       const QString& frameOrigin);
    void SlotHandleShortcut(uint keyCode, uint modifier);
    void SlotGetInternalId();
    void SlotParseId(QNetworkReply* reply);
};
