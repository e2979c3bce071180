#pragma once

#include "vorq_cef_core_export.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class ICefWebView;

// One page call, as its handler gets it. The unnamed texts are never filled.
struct VORQ_CEF_CORE_EXPORT CEF_REQUEST_INFO
{
    QString pin;
    QString appId;
    QString method;
    QString reserved1;
    // The calling view's identifier: the name given with its URL.
    QString viewId;
    QString message;
    QString param;
    QString reserved2;
    QString reserved3;
    QString reserved4;
    QString reserved5;
    QString reserved6;
    // The calling view; null once the view is gone.
    QPointer<ICefWebView> view;
    // The calling frame: its id, and the origin an inner frame's call was relayed with
    // (empty for the page's top frame).
    qint64 frameId = 0;
    QString frameOrigin;
};

// The handler of page calls of one or more method names.
class VORQ_CEF_CORE_EXPORT ICefRequest
{
public:
    virtual void CefRequestFunc(const CEF_REQUEST_INFO& request) = 0;

protected:
    ~ICefRequest() = default;
};

// A Qt object around a handler, for code that connects requests by signal.
class VORQ_CEF_CORE_EXPORT CefRequestInfoHandler : public QObject
{
    Q_OBJECT
public:
    explicit CefRequestInfoHandler(ICefRequest* handler);
    void ProcessCefRequestFunc(const CEF_REQUEST_INFO& request);

private:
    ICefRequest* m_handler;
};

// Turns the calls of pages into request records and hands each to the handler
// registered under its method name. Main thread only. Handlers are not owned and stay
// alive while registered; a call without handler is dropped.
class VORQ_CEF_CORE_EXPORT ProcessRequestFromJS
{
public:
    static ProcessRequestFromJS* Instance();

    // A later handler of a name replaces the earlier one.
    void RegisterCefRequestChatFunc(const QString& name, ICefRequest* handler);
    void RegisterCefRequestPluginFunc(const QString& name, ICefRequest* handler);
    void RegisterCefRequestMasterFunc(const QString& name, ICefRequest* handler);
    void RegisterCefRequestNetworkFunc(const QString& name, ICefRequest* handler);

    // An argument position a call lacks reads as empty text. Every record carries the
    // calling view and frame, which the handlers' checks read.
    // "RequestDataByType"(pin, appId, method, param): the page table.
    void ProcessRequestDataByType(const QString& viewId, const QVariantList& args, qint64 frameId,
                                  const QString& frameOrigin = QString(), ICefWebView* view = nullptr);
    // "RequestDataByTypeEx"(pluginId, method, param): the plug-in table.
    void ProcessRequestDataByTypeEx(const QString& viewId, const QVariantList& args, qint64 frameId,
                                    const QString& frameOrigin = QString(), ICefWebView* view = nullptr);
    // "sendToMaster"(message).
    void ProcessRequestSendMaster(const QString& viewId, const QVariantList& args, ICefWebView* view = nullptr,
                                  qint64 frameId = 0, const QString& frameOrigin = QString());
    // The network calls (message), each under its own name.
    void ProcessTcpRequest(const QString& viewId, const QVariantList& args, ICefWebView* view, qint64 frameId = 0,
                           const QString& frameOrigin = QString());
    void ProcessTcpSubscribe(const QString& viewId, const QVariantList& args, ICefWebView* view, qint64 frameId = 0,
                             const QString& frameOrigin = QString());
    void ProcessTcpUnsubscribe(const QString& viewId, const QVariantList& args, ICefWebView* view,
                               qint64 frameId = 0, const QString& frameOrigin = QString());
    void ProcessHttpRequest(const QString& viewId, const QVariantList& args, ICefWebView* view, qint64 frameId = 0,
                            const QString& frameOrigin = QString());

private:
    using Table = QMap<QString, ICefRequest*>;

    void ProcessNetwork(const QString& name, const QString& viewId, const QVariantList& args, ICefWebView* view,
                        qint64 frameId, const QString& frameOrigin);
    static void Dispatch(const Table& table, const QString& key, const CEF_REQUEST_INFO& request);

    Table m_chatFuncs;
    Table m_pluginFuncs;
    Table m_masterFuncs;
    Table m_networkFuncs;
};
