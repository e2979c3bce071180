#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"

namespace vorq {

namespace {

bool readSubscription(const CEF_REQUEST_INFO& info, const char* what, Json::Value& root)
{
    const std::string text = info.message.toStdString();
    if (JSONUtils::parseJSON(text, root) && root.isObject())
        return true;
    LOG_ERROR("NetworkProcess::" << what << " invalid JSON payload, size=" << text.size());
    return false;
}

void pushLocal(const std::weak_ptr<char>& alive, int subId, const char* msgType, const ReplyTarget& target,
               const Json::Value& body)
{
    if (alive.expired())
        return;
    Json::Value push(Json::objectValue);
    push["subId"] = subId;
    push["code"] = 1;
    push["msgType"] = msgType;
    push["body"] = body;
    NetworkProcess::invokeJsPush(push, target);
}

Json::Value sessionObject(const QSessionInfo& session)
{
    Json::Value object(Json::objectValue);
    object["sessionType"] = session.sessionType;
    object["sessionID"] = session.sessionID.toStdString();
    object["venderID"] = session.venderID.toStdString();
    object["ownerType"] = session.ownerType;
    object["ownerApp"] = session.appID.toStdString();
    object["ownerPin"] = session.pin.toStdString();
    object["displayName"] = session.maskedPin.toStdString();
    object["unreadCount"] = session.unreadCount;
    object["lastMessage"] = session.lastMsg.toStdString();
    object["lastTime"] = Json::UInt64(session.lastTimestamp);
    return object;
}

Json::Value noticeObject(const QNoticeMessage& notice)
{
    Json::Value object(Json::objectValue);
    object["pType"] = notice.pType;
    object["title"] = notice.title.toStdString();
    object["content"] = notice.content.toStdString();
    object["msgID"] = notice.msgID.toStdString();
    object["mid"] = Json::UInt64(notice.mid);
    return object;
}

} // namespace

void NetworkProcess::handleSubscribe(const CEF_REQUEST_INFO& info)
{
    Json::Value root;
    if (!readSubscription(info, "handleSubscribe", root))
        return;
    const int subId = JSONUtils::optInt("subId", root);
    const std::string msgType = JSONUtils::optString("msgType", root);
    LOG_INFO("NetworkProcess subscribe type=" << LogMask::text(msgType) << " subId=" << subId);
    if (subId <= 0 || msgType.empty()) {
        LOG_ERROR("invalid params subId=" << subId << " msgType=" << LogMask::text(msgType));
        return;
    }
    const ReplyTarget target = bridge::targetOf(info, bridge::pageOf(root));
    const SubKey key(info.view.data(), subId);
    watchDocument(info.view.data());
    if (msgType.compare(0, 6, "local.") == 0) {
        handleLocalSubscribe(msgType, key, target);
        return;
    }
    auto service = VORQCore::shareInstance()->networkService();
    if (!service) {
        LOG_ERROR(" network service not ready");
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    const std::string token = service->subscribe(msgType, [alive, subId, target](const QNetworkEnvelope& e) {
        if (alive.expired())
            return;
        Json::Value push(Json::objectValue);
        push["subId"] = subId;
        push["code"] = e.code;
        push["msgType"] = e.msgType;
        push["msgID"] = e.msgID;
        push["body"] = e.body;
        invokeJsPush(push, target);
    });
    if (token.empty()) {
        LOG_ERROR("NetworkResponse::handleSubscribeNew subscribe returned empty token");
        return;
    }
    removeSubscription(key);
    m_networkSubs[key] = token;
}

void NetworkProcess::handleUnsubscribe(const CEF_REQUEST_INFO& info)
{
    Json::Value root;
    if (!readSubscription(info, "handleUnsubscribe", root))
        return;
    const int subId = JSONUtils::optInt("subId", root);
    if (subId <= 0) {
        LOG_ERROR("NetworkProcess::handleUnsubscribe invalid subId=" << subId);
        return;
    }
    // Only the calling view's own subscription.
    removeSubscription(SubKey(info.view.data(), subId));
}

bool NetworkProcess::handleLocalSubscribe(const std::string& msgType, const SubKey& key, const ReplyTarget& target)
{
    auto core = VORQCore::shareInstance();
    std::weak_ptr<char> alive = m_alive;
    const int subId = key.second;
    if (msgType == "local.notification") {
        removeSubscription(key);
        auto chat = core->chatService();
        auto observer = new QNewMessageObserver;
        observer->receivedNewMessage = [alive, subId, target](const QSessionInfo& session, const std::string&) {
            if (session.sessionType != 4)
                return;
            Json::Value body(Json::objectValue);
            body["type"] = "customer_message";
            body["session"] = sessionObject(session);
            pushLocal(alive, subId, "local.notification", target, body);
        };
        if (!chat || !chat->addNewMessageObserver(observer)) {
            delete observer;
            observer = nullptr;
        }
        auto notices = core->noticeService();
        auto noticeObserver = new QNewNoticeObserver;
        noticeObserver->newNoticeCallback = [alive, subId, target](const QNoticeMessage& notice) {
            Json::Value body(Json::objectValue);
            body["type"] = "notice";
            body["notice"] = noticeObject(notice);
            pushLocal(alive, subId, "local.notification", target, body);
        };
        if (!notices || !notices->addNewMessageObserver(noticeObserver)) {
            delete noticeObserver;
            noticeObserver = nullptr;
        }
        m_notificationSubs[key] = {observer, noticeObserver};
        return true;
    }
    if (msgType == "local.reception_banner") {
        removeSubscription(key);
        auto waiter = core->waiterService();
        if (!waiter) {
            LOG_ERROR("handleLocalReceptionBannerSubscribe waiter service not ready");
            return true;
        }
        m_bannerSubs[key] = target;
        // Registered again so that the service reports its banner at once; every
        // subscriber hears it, whichever page subscribed last.
        waiter->addReceptionBannerObserver(
            [this, alive](int type, int isDisplay, const std::string& msg, const std::string& url) {
                if (!alive.expired())
                    pushBanner(type, isDisplay, msg, url);
            });
        return true;
    }
    if (msgType == "local.waiter_status") {
        removeSubscription(key);
        auto login = core->loginService();
        if (!login) {
            LOG_ERROR("handleLocalSubscribe login service not ready");
            return true;
        }
        auto observer = new QLoginObserver;
        // The aid stays with the workbench: pages get the pin and the two states.
        observer->onLoginStateChanged = [alive, subId, target](std::string pin, int state, int presence,
                                                               std::string) {
            Json::Value body(Json::objectValue);
            body["pin"] = pin;
            body["ls"] = state;
            body["us"] = presence;
            pushLocal(alive, subId, "local.waiter_status", target, body);
        };
        m_waiterStatusSubs[key] = observer;
        login->addLoginObserver(observer);
        return true;
    }
    return false;
}

void NetworkProcess::removeSubscription(const SubKey& key)
{
    if (key.second <= 0)
        return;
    auto core = VORQCore::shareInstance();
    auto network = m_networkSubs.find(key);
    if (network != m_networkSubs.end()) {
        const std::string token = network->second;
        m_networkSubs.erase(network);
        if (auto service = core->networkService())
            service->unsubscribe(token);
    }
    auto status = m_waiterStatusSubs.find(key);
    if (status != m_waiterStatusSubs.end()) {
        QLoginObserver* observer = status->second;
        m_waiterStatusSubs.erase(status);
        if (auto login = core->loginService())
            login->removeLoginObserver(observer);
        else
            delete observer;
    }
    if (m_bannerSubs.erase(key) && m_bannerSubs.empty()) {
        if (auto waiter = core->waiterService())
            waiter->removeReceptionBannerObserver();
    }
    auto notification = m_notificationSubs.find(key);
    if (notification != m_notificationSubs.end()) {
        const auto observers = notification->second;
        m_notificationSubs.erase(notification);
        if (observers.first) {
            if (auto chat = core->chatService())
                chat->removeNewMessageObserver(observers.first);
            else
                delete observers.first;
        }
        if (observers.second) {
            if (auto notices = core->noticeService())
                notices->removeNewMessageObserver(observers.second);
            else
                delete observers.second;
        }
    }
}

void NetworkProcess::watchDocument(ICefWebView* view)
{
    if (!view || !m_watchedViews.insert(view).second)
        return;
    auto end = [this, view] { removeSubscriptionsOf(view); };
    connect(view, &ICefWebView::SigLoadStarted, this, end);
    connect(view, &ICefWebView::SigRenderProcessTerminated, this, end);
    // A closed view's subscriptions end with it: nobody hears them, and a view made
    // later at the same address does not inherit them.
    connect(view, &QObject::destroyed, this, [this, view] {
        m_watchedViews.erase(view);
        m_openPulls.erase(view);
        removeSubscriptionsOf(view);
    });
}

void NetworkProcess::removeSubscriptionsOf(const void* view)
{
    std::set<SubKey> keys;
    auto collect = [&keys, view](const auto& subscriptions) {
        for (const auto& entry : subscriptions)
            if (entry.first.first == view)
                keys.insert(entry.first);
    };
    collect(m_networkSubs);
    collect(m_waiterStatusSubs);
    collect(m_bannerSubs);
    collect(m_notificationSubs);
    for (const SubKey& key : keys)
        removeSubscription(key);
}

void NetworkProcess::pushBanner(int type, int isDisplay, const std::string& msg, const std::string& url)
{
    Json::Value body(Json::objectValue);
    body["type"] = type;
    body["isDisplay"] = isDisplay;
    body["msg"] = msg;
    body["url"] = url;
    const auto subscriptions = m_bannerSubs; // a script may unsubscribe
    for (const auto& subscription : subscriptions)
        pushLocal(m_alive, subscription.first.second, "local.reception_banner", subscription.second, body);
}

void NetworkProcess::removeAllLocalNotificationSubscriptions()
{
    while (!m_notificationSubs.empty())
        removeSubscription(m_notificationSubs.begin()->first);
}

void NetworkProcess::removeAllSubscriptions()
{
    while (!m_networkSubs.empty())
        removeSubscription(m_networkSubs.begin()->first);
    while (!m_waiterStatusSubs.empty())
        removeSubscription(m_waiterStatusSubs.begin()->first);
    while (!m_bannerSubs.empty())
        removeSubscription(m_bannerSubs.begin()->first);
    removeAllLocalNotificationSubscriptions();
}

} // namespace vorq
