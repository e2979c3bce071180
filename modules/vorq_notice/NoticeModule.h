#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class TCPClient;

namespace notice {

class INoticeDelegate;
class NoticeModulePrivate;
struct NoticeContext;

// The notice module: message.db, the notice pushes and their acknowledgements on one
// "waiter" queue (not the waiter module's). Every operation posts a task and returns;
// page and unread callbacks run on the main thread, the delegate on the queue.
// Received notices are handed on in batches, one flush per window after the first
// notice of a burst. Must be owned by a std::shared_ptr.
class VORQ_CORE_EXPORT NoticeModule : public std::enable_shared_from_this<NoticeModule>
{
public:
    static constexpr u64 kFlushDelayMs = 2000;

    // The delegate is not owned; it must outlive the module or quit it first.
    NoticeModule(std::shared_ptr<TCPClient> tcpClient, INoticeDelegate* delegate, u64 flushDelayMs = kFlushDelayMs);
    ~NoticeModule();
    NoticeModule(const NoticeModule&) = delete;
    NoticeModule& operator=(const NoticeModule&) = delete;

    // Runs the task on the queue while the module lives.
    void runOnQueue(std::function<void()> task);

    // Listeners, newest first; only the newest hears the notices of a flush.
    void addChatContext(std::shared_ptr<NoticeContext> context);
    void removeChatContext(const std::string& id);
    // The newest page, and from there on each older page.
    void loadFirstPage(const std::string& id);
    void pullDownRefresh(const std::string& id);
    void readMessage(int pType, const std::string& msgID);
    void addUnreadObserver(std::function<void(int count)> observer);
    void removeUnreadObserver();

    // The pushes are observed from the module's start, again at once when
    // registerBroadcast is set. Then, on the queue, the listeners start again from the
    // newest page, the user's store opens, and the notices held meanwhile are flushed
    // into it; those held for another user's store are dropped unacknowledged (the
    // server delivers them again). While no store is open, notices wait unacknowledged.
    void didChangeUser(const std::string& appId, const std::string& pin, bool registerBroadcast,
                       const std::string& userFolder);
    // What is queued runs; then the queue stops and the store closes. Returns once
    // done, so the delegate hears nothing afterwards.
    void quitNotice();
    void authSucceed();

private:
    void run(std::function<void(NoticeModulePrivate&)> task);

    std::shared_ptr<NoticeModulePrivate> d;
};

} // namespace notice
