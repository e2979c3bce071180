#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class NoticeServicePrivate;

// The merchant platform's notices for the user interface: page listeners of the
// notice page, the unread count and the new-notice observers; order-state notices go
// on to the waiter module. Called on the main thread; every callback runs later on
// the main thread. Copies share one private part; a service without one answers
// nothing (addListener "", addNewMessageObserver false).
class VORQ_CORE_EXPORT NoticeService
{
public:
    using PageCallback = std::function<void(const Json::Value& notices, const std::string& listenerId)>;

    explicit NoticeService(std::shared_ptr<CoreContext> context);
    // A facade over a private part that is already set up.
    explicit NoticeService(std::shared_ptr<NoticeServicePrivate> d);
    NoticeService(const NoticeService& other);
    NoticeService& operator=(const NoticeService& other);
    ~NoticeService();

    // A new listener id each call. Pages hold up to 20 notices, newest first; the
    // added notices reach the newest listener only; the changed-notices callback is
    // kept and never called.
    std::string addListener(PageCallback firstPage, PageCallback olderPage, PageCallback addedNotices,
                            PageCallback changedNotices);
    void removeListener(const std::string& listenerId);
    void loadFirstPage(const std::string& listenerId);
    void pullDownRefresh(const std::string& listenerId);
    // The listener id is not needed: a notice is known by its kind and id.
    void readMessage(const std::string& listenerId, int pType, const std::string& msgID);
    // Told the unread count whenever it changes; an empty callback is ignored.
    void addUnreadObserver(std::function<void(int count)> callback);
    void removeUnreadObserver();
    // Taken over when added (true also when already registered); removing a
    // registered one deletes it.
    bool addNewMessageObserver(QNewNoticeObserver* observer);
    void removeNewMessageObserver(QNewNoticeObserver* observer);

private:
    std::shared_ptr<NoticeServicePrivate> d;
};
