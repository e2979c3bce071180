#include "ProcessRequestFromJS.h"

#include "ICefWebView.h"

#include <QDebug>
#include <QLoggingCategory>

namespace {

// The parameters plug-in pages send may hold the agent's data: off unless asked for.
Q_LOGGING_CATEGORY(pluginParams, "vorq.cef.pluginparams", QtInfoMsg)

QString argumentAt(const QVariantList& args, int position)
{
    return position < args.size() ? args.at(position).toString() : QString();
}

} // namespace

CefRequestInfoHandler::CefRequestInfoHandler(ICefRequest* handler)
    : m_handler(handler)
{
}

void CefRequestInfoHandler::ProcessCefRequestFunc(const CEF_REQUEST_INFO& request)
{
    if (m_handler)
        m_handler->CefRequestFunc(request);
}

ProcessRequestFromJS* ProcessRequestFromJS::Instance()
{
    static ProcessRequestFromJS* const dispatcher = new ProcessRequestFromJS;
    return dispatcher;
}

void ProcessRequestFromJS::RegisterCefRequestChatFunc(const QString& name, ICefRequest* handler)
{
    m_chatFuncs.insert(name, handler);
}

void ProcessRequestFromJS::RegisterCefRequestPluginFunc(const QString& name, ICefRequest* handler)
{
    m_pluginFuncs.insert(name, handler);
}

void ProcessRequestFromJS::RegisterCefRequestMasterFunc(const QString& name, ICefRequest* handler)
{
    m_masterFuncs.insert(name, handler);
}

void ProcessRequestFromJS::RegisterCefRequestNetworkFunc(const QString& name, ICefRequest* handler)
{
    m_networkFuncs.insert(name, handler);
}

void ProcessRequestFromJS::Dispatch(const Table& table, const QString& key, const CEF_REQUEST_INFO& request)
{
    if (ICefRequest* const handler = table.value(key))
        handler->CefRequestFunc(request);
}

void ProcessRequestFromJS::ProcessRequestDataByType(const QString& viewId, const QVariantList& args,
                                                    qint64 frameId, const QString& frameOrigin, ICefWebView* view)
{
    CEF_REQUEST_INFO request;
    request.view = view;
    request.pin = argumentAt(args, 0);
    request.appId = argumentAt(args, 1);
    request.method = argumentAt(args, 2);
    request.param = argumentAt(args, 3);
    request.viewId = viewId;
    request.frameId = frameId;
    request.frameOrigin = frameOrigin;
    qDebug().noquote() << "RequestDataByType receive method: " + request.method;
    Dispatch(m_chatFuncs, request.method, request);
}

void ProcessRequestFromJS::ProcessRequestDataByTypeEx(const QString& viewId, const QVariantList& args,
                                                      qint64 frameId, const QString& frameOrigin, ICefWebView* view)
{
    CEF_REQUEST_INFO request;
    request.view = view;
    request.message = argumentAt(args, 0);
    request.method = argumentAt(args, 1);
    request.param = argumentAt(args, 2);
    request.viewId = viewId;
    request.frameId = frameId;
    request.frameOrigin = frameOrigin;
    qDebug().noquote() << "RequestDataByTypeEx receive method: " + request.method;
    if (args.size() > 2)
        qCDebug(pluginParams).noquote() << "plugin param received" << request.param;
    Dispatch(m_pluginFuncs, request.method, request);
}

void ProcessRequestFromJS::ProcessRequestSendMaster(const QString& viewId, const QVariantList& args, ICefWebView* view,
                                                    qint64 frameId, const QString& frameOrigin)
{
    CEF_REQUEST_INFO request;
    request.viewId = viewId;
    request.message = argumentAt(args, 0);
    request.view = view;
    request.frameId = frameId;
    request.frameOrigin = frameOrigin;
    Dispatch(m_masterFuncs, QStringLiteral("sendToMaster"), request);
}

void ProcessRequestFromJS::ProcessNetwork(const QString& name, const QString& viewId, const QVariantList& args,
                                          ICefWebView* view, qint64 frameId, const QString& frameOrigin)
{
    CEF_REQUEST_INFO request;
    request.method = name;
    request.viewId = viewId;
    request.message = argumentAt(args, 0);
    request.view = view;
    request.frameId = frameId;
    request.frameOrigin = frameOrigin;
    Dispatch(m_networkFuncs, name, request);
}

void ProcessRequestFromJS::ProcessTcpRequest(const QString& viewId, const QVariantList& args, ICefWebView* view,
                                             qint64 frameId, const QString& frameOrigin)
{
    ProcessNetwork(QStringLiteral("tcpRequest"), viewId, args, view, frameId, frameOrigin);
}

void ProcessRequestFromJS::ProcessTcpSubscribe(const QString& viewId, const QVariantList& args, ICefWebView* view,
                                               qint64 frameId, const QString& frameOrigin)
{
    ProcessNetwork(QStringLiteral("tcpSubscribe"), viewId, args, view, frameId, frameOrigin);
}

void ProcessRequestFromJS::ProcessTcpUnsubscribe(const QString& viewId, const QVariantList& args, ICefWebView* view,
                                                 qint64 frameId, const QString& frameOrigin)
{
    ProcessNetwork(QStringLiteral("tcpUnsubscribe"), viewId, args, view, frameId, frameOrigin);
}

void ProcessRequestFromJS::ProcessHttpRequest(const QString& viewId, const QVariantList& args, ICefWebView* view,
                                              qint64 frameId, const QString& frameOrigin)
{
    ProcessNetwork(QStringLiteral("httpRequest"), viewId, args, view, frameId, frameOrigin);
}
