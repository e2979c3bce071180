#pragma once

#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <json/value.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class ICefWebView;
class QLoginObserver;
class QNewNoticeObserver;
struct QNewMessageObserver;

namespace vorq {

namespace bridge {
struct Request;
}

// Where an answer of the bridge goes: the calling view, or, once it is gone, the view
// registered under the page name the caller itself held when it asked.
struct VORQ_CEF_BUSINESS_EXPORT ReplyTarget
{
    QPointer<ICefWebView> view;
    std::string page;
    bool pageIsCallers = false;
    // The calling view's document when it asked: an answer for an earlier document of
    // the view (before a load or a renderer end) is dropped.
    int document = 0;
};

// The pages' network bridge: raw packets to the instant-messaging server, pushes by
// type, gateway calls and the workbench's own "local." requests. A call is served
// only while its view shows a page of the home domain, and answers reach only such a
// page. Main thread.
class VORQ_CEF_BUSINESS_EXPORT NetworkProcess : public QObject, public ICefRequest
{
    Q_OBJECT
public:
    // The registered web widget's view of a page name, or null.
    using PageLookup = std::function<ICefWebView*(const std::string& page)>;

    // A pull's time-out when the page names none, and the longest it may name.
    static constexpr int kDefaultPullSec = 15;
    static constexpr int kLongestPullSec = 10 * 60;
    // Pulls one page may have open at once; more are answered with a failure.
    static constexpr int kMaxOpenPullsPerView = 32;

    NetworkProcess();
    ~NetworkProcess() override;

    // Registers the four names again (a later registration replaces the earlier).
    void init();
    void removeAllLocalNotificationSubscriptions();

    // Where pages are found by name: the browser library's registry unless set.
    static void setPageLookup(PageLookup lookup);

    static void invokeJsReply(const Json::Value& message, const ReplyTarget& target);
    static void invokeJsPush(const Json::Value& message, const ReplyTarget& target);
    static void invokeJsHttpResponse(const Json::Value& message, const ReplyTarget& target);

signals:
    void SigShowNativeNotification(const QString& payload);
    void SigUpdateNativeNotificationSession(const QString& payload);

protected:
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override;

private:
    using Request = bridge::Request;
    // A subscription of one view under its own id.
    using SubKey = std::pair<const void*, int>;

    void handleRequest(const CEF_REQUEST_INFO& info);
    void handleSubscribe(const CEF_REQUEST_INFO& info);
    void handleUnsubscribe(const CEF_REQUEST_INFO& info);
    void handleHttpRequest(const CEF_REQUEST_INFO& info);
    void handlePullRequest(const Request& request, int timeoutSec);

    bool handleLocalRequest(const Request& request);
    bool handleLocalSubscribe(const std::string& msgType, const SubKey& key, const ReplyTarget& target);
    void handleLocalSessionSwitch(const Request& request);
    void handleLocalNotificationShow(const Request& request);
    void handleLocalNotificationSessionAction(const Request& request);
    void handleLocalPhoneOpenCallDialog(const Request& request);
    void handleLocalPassportFreeLogin(const Request& request);
    void handleLocalDownloadOpenManager(const Request& request);
    void handleLocalSwitchPresence(const Request& request);
    void handleLocalSettingAction(const Request& request);
    void handleLocalUserSetting(const Request& request);
    void handleLocalAttachment(const Request& request);

    void removeSubscription(const SubKey& key);
    // A view's subscriptions end with its document: at its next load, at its renderer's
    // end, or with the view.
    void watchDocument(ICefWebView* view);
    void removeSubscriptionsOf(const void* view);
    void pushBanner(int type, int isDisplay, const std::string& msg, const std::string& url);
    void removeAllSubscriptions();

    std::shared_ptr<char> m_alive;
    std::map<SubKey, std::string> m_networkSubs;
    std::map<SubKey, QLoginObserver*> m_waiterStatusSubs;
    // The waiter service keeps one banner callback: the bridge's, which tells every one of these.
    std::map<SubKey, ReplyTarget> m_bannerSubs;
    // New customer messages and new notices; a half its service refused is null.
    std::map<SubKey, std::pair<QNewMessageObserver*, QNewNoticeObserver*>> m_notificationSubs;
    std::set<const void*> m_watchedViews;
    // The open pulls of a view's document.
    struct OpenPulls
    {
        int document = 0;
        int count = 0;
    };
    std::map<const void*, OpenPulls> m_openPulls;
};

} // namespace vorq
