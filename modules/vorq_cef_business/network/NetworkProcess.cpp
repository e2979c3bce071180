#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_base/LogMask.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace vorq {

namespace {

ICefWebView* registeredView(const std::string& page)
{
    ICefWebWidget* widget = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromStdString(page));
    return widget ? widget->GetCefWebView() : nullptr;
}

NetworkProcess::PageLookup& pageLookup()
{
    static NetworkProcess::PageLookup lookup = registeredView;
    return lookup;
}

// Packets of the connection itself, which only the core may send.
bool isReservedType(const std::string& type)
{
    return type == "auth" || type == "out" || type == "client_heartbeat";
}

// The document a view shows, counted up at each load start and renderer end, so that
// the answer of a request reaches only the document that made it.
const QString kDocument = QStringLiteral("bridge.document");
const QString kDocumentWatched = QStringLiteral("bridge.documentWatched");

int documentOf(ICefWebView* view)
{
    if (!view)
        return 0;
    CefPropertyManager& properties = view->GetPropertyManager();
    if (!properties.GetBool(kDocumentWatched)) {
        properties.SetBool(kDocumentWatched, true);
        auto next = [view] {
            CefPropertyManager& watched = view->GetPropertyManager();
            watched.SetInt(kDocument, watched.GetInt(kDocument) + 1);
        };
        QObject::connect(view, &ICefWebView::SigLoadStarted, view, next);
        QObject::connect(view, &ICefWebView::SigRenderProcessTerminated, view, next);
    }
    return properties.GetInt(kDocument);
}

void invokeJs(const char* function, const Json::Value& message, const ReplyTarget& target, const char* what)
{
    ICefWebView* view = target.view.data();
    if (view && documentOf(view) != target.document) {
        LOG_ERROR(what << " dropped: the page " << LogMask::text(target.page) << " was loaded again since it asked");
        return;
    }
    if (!view && target.pageIsCallers && pageLookup())
        view = pageLookup()(target.page);
    if (!view) {
        LOG_ERROR(what << " no target: srcView=null, page=" << LogMask::text(target.page));
        return;
    }
    if (!PageTrust::MaySpeak(PageSpeaker::TopFrameOf(view, QString::fromStdString(target.page)), PageTrust::HomePage)) {
        LOG_ERROR(what << " dropped: the page " << LogMask::text(target.page) << " left the home domain");
        return;
    }
    view->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForUtf8(function, JSONUtils::stringFromJSON(message)));
}

} // namespace

ReplyTarget bridge::targetOf(const CEF_REQUEST_INFO& info, const std::string& page)
{
    ReplyTarget target;
    target.view = info.view;
    target.page = page;
    target.pageIsCallers = pageLookup() && info.view && pageLookup()(page) == info.view.data();
    target.document = documentOf(info.view.data());
    return target;
}

void bridge::replyEnvelope(int reqId, const std::string& msgType, const ReplyTarget& target,
                           const QNetworkEnvelope& envelope)
{
    Json::Value reply(Json::objectValue);
    reply["reqId"] = reqId;
    reply["code"] = envelope.code;
    reply["msgType"] = envelope.msgType.empty() ? msgType : envelope.msgType;
    reply["msgID"] = envelope.msgID;
    reply["body"] = envelope.body;
    reply["errMsg"] = envelope.errMsg;
    NetworkProcess::invokeJsReply(reply, target);
}

NetworkProcess::NetworkProcess()
    : QObject(nullptr)
    , m_alive(std::make_shared<char>(1))
{
    init();
}

NetworkProcess::~NetworkProcess()
{
    removeAllSubscriptions();
    m_alive.reset();
}

void NetworkProcess::init()
{
    ProcessRequestFromJS* dispatcher = ProcessRequestFromJS::Instance();
    for (const QString& name : {kTcpRequest, kTcpSubscribe, kTcpUnsubscribe, kHttpRequest})
        dispatcher->RegisterCefRequestNetworkFunc(name, this);
}

void NetworkProcess::setPageLookup(PageLookup lookup)
{
    pageLookup() = std::move(lookup);
}

void NetworkProcess::CefRequestFunc(const CEF_REQUEST_INFO& request)
{
    if (!PageTrust::MaySpeak(PageSpeaker::OfRequest(request), PageTrust::HomePage)) {
        LOG_ERROR("NetworkProcess refused " << LogMask::text(request.method.toStdString()) << " from view "
                                            << request.viewId.toStdString() << ": not a home-domain page");
        return;
    }
    if (request.method == kTcpRequest)
        handleRequest(request);
    else if (request.method == kTcpSubscribe)
        handleSubscribe(request);
    else if (request.method == kTcpUnsubscribe)
        handleUnsubscribe(request);
    else if (request.method == kHttpRequest)
        handleHttpRequest(request);
}

void NetworkProcess::handleRequest(const CEF_REQUEST_INFO& info)
{
    Json::Value root;
    const std::string text = info.message.toStdString();
    if (!JSONUtils::parseJSON(text, root) || !root.isObject()) {
        LOG_ERROR("NetworkProcess::handleRequest invalid JSON payload, size=" << text.size());
        return;
    }
    Request request;
    request.reqId = JSONUtils::optInt("reqId", root);
    request.msgType = JSONUtils::optString("msgType", root);
    request.body = root.isMember("body") ? root["body"] : Json::Value();
    request.target = bridge::targetOf(info, bridge::pageOf(root));
    request.caller = PageSpeaker::OfRequest(info);
    const int timeoutSec = JSONUtils::optInt("timeoutSec", root);
    LOG_INFO("NetworkProcess request type=" << LogMask::text(request.msgType) << " reqId=" << request.reqId
                                            << " size=" << text.size());

    // A request without a type (or with one of the wrong kind) asks the server nothing it
    // could answer: sent, it would only wait out its time.
    if (request.msgType.empty()) {
        bridge::replyPlain(request, -1, "no message type");
        return;
    }
    if (request.msgType.compare(0, 6, "local.") == 0) {
        if (!handleLocalRequest(request))
            bridge::replyPlain(request, -1, "unhandled local protocol");
        return;
    }
    if (isReservedType(request.msgType)) {
        bridge::replyPlain(request, -1, "protocol not allowed");
        return;
    }
    std::shared_ptr<NetworkService> service = fromCore<&VORQCore::networkService>();
    if (!service) {
        QNetworkEnvelope failure;
        failure.code = -1000;
        failure.errMsg = "network service not ready";
        bridge::replyEnvelope(request.reqId, request.msgType, request.target, failure);
        return;
    }
    if (request.msgType == "pull") {
        handlePullRequest(request, timeoutSec);
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    const int reqId = request.reqId;
    const std::string msgType = request.msgType;
    const ReplyTarget target = request.target;
    service->request(msgType, request.body, timeoutSec, [alive, reqId, msgType, target](const QNetworkEnvelope& e) {
        if (!alive.expired())
            bridge::replyEnvelope(reqId, msgType, target, e);
    });
}

void NetworkProcess::handlePullRequest(const Request& request, int timeoutSec)
{
    auto service = VORQCore::shareInstance()->networkService();
    const std::string sessionId = JSONUtils::optString("sessionId", request.body);
    const int sessionGroup = JSONUtils::optInt("sessionGroup", request.body);
    const int reqId = request.reqId;
    const ReplyTarget target = request.target;
    auto reply = [reqId, target](int code, const std::string& msgType, const std::string& msgID,
                                 const Json::Value& body, const std::string& errMsg) {
        Json::Value message(Json::objectValue);
        message["reqId"] = reqId;
        message["code"] = code;
        message["msgType"] = msgType;
        message["msgID"] = msgID;
        message["body"] = body;
        if (!errMsg.empty())
            message["errMsg"] = errMsg;
        invokeJsReply(message, target);
    };
    const Json::Value empty(Json::objectValue);
    if (!service->isAuthenticated() || sessionId.empty()) {
        reply(-1, "pull", "", empty, "invalid pull context");
        return;
    }
    // Counted for the asking document: a new one starts again from none.
    ICefWebView* const view = target.view.data();
    const int document = target.document;
    watchDocument(view);
    OpenPulls& open = m_openPulls[view];
    if (open.document != document)
        open = {document, 0};
    if (open.count >= kMaxOpenPullsPerView) {
        LOG_WARN("NetworkProcess refused pull reqId=" << reqId << ": " << open.count << " pulls of the page are open");
        reply(-1, "pull", "", empty, "too many open pulls");
        return;
    }
    ++open.count;
    // Ends the pull once, whichever way: its result, its time-out or a failed send.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<char> alive = m_alive;
    auto finish = [this, alive, done, view, document] {
        bool expected = false;
        if (!done->compare_exchange_strong(expected, true))
            return false;
        if (!alive.expired()) {
            auto found = m_openPulls.find(view);
            if (found != m_openPulls.end() && found->second.document == document && --found->second.count <= 0)
                m_openPulls.erase(found);
        }
        return true;
    };
    auto token = std::make_shared<std::string>();
    *token = service->subscribe("pull_result", [service, finish, token, sessionId, sessionGroup, reply,
                                                alive](const QNetworkEnvelope& e) {
        if (alive.expired()) {
            service->unsubscribe(*token);
            return;
        }
        if (JSONUtils::optString("sessionId", e.body) != sessionId
            || JSONUtils::optInt("sessionGroup", e.body) != sessionGroup)
            return;
        if (!finish())
            return;
        service->unsubscribe(*token);
        reply(e.code, e.msgType, e.msgID, e.body, e.errMsg);
    });
    if (token->empty()) {
        finish();
        reply(-1, "pull", "", empty, "pull_result subscribe failed");
        return;
    }
    // A page's time-out, whatever it asks, ends the pull within the bounds.
    const int seconds = timeoutSec > 0 ? std::min(timeoutSec, kLongestPullSec) : kDefaultPullSec;
    LOG_INFO("NetworkProcess pull reqId=" << reqId << " timeoutSec=" << seconds);
    QTimer::singleShot(std::chrono::seconds(seconds), this, [service, finish, token, reply, empty] {
        if (!finish())
            return;
        service->unsubscribe(*token);
        reply(-1, "pull", "", empty, "pull_result timeout");
    });
    // The answer is the push, so the request itself waits for nothing; a failed send
    // ends the pull at once.
    const std::string failure = service->send("pull", request.body);
    if (!failure.empty() && finish()) {
        service->unsubscribe(*token);
        reply(-1, "pull", "", empty, failure);
    }
}

void NetworkProcess::invokeJsReply(const Json::Value& message, const ReplyTarget& target)
{
    invokeJs("onTcpReply", message, target, "NetworkProcess::invokeJsReply");
}

void NetworkProcess::invokeJsPush(const Json::Value& message, const ReplyTarget& target)
{
    invokeJs("onTcpPush", message, target, "NetworkResponse::invokeJsPush");
}

void NetworkProcess::invokeJsHttpResponse(const Json::Value& message, const ReplyTarget& target)
{
    invokeJs("onHttpResponse", message, target, "NetworkProcess::invokeJsHttpResponse");
}

} // namespace vorq
