#pragma once

#include "ISessionNetworkListener.h"
#include "SessionProcessor.h"
#include "vorq_base/Types.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace session {

class SessionNetwork;
class SessionObserver;
class SessionStorage;

// The parts of the session module; receives the session pushes on its queue. Owned
// by a shared pointer (the store's retry timer holds a weak reference).
class SessionModulePrivate : public ISessionNetworkListener,
                             public std::enable_shared_from_this<SessionModulePrivate>
{
public:
    SessionModulePrivate(std::shared_ptr<TCPClient> tcpClient, ISessionDelegate* target);
    ~SessionModulePrivate();

    void receivedCustomerActive(const SessionModel& session) override;
    void receivedSessionClose(const SessionModel& session) override;
    bool receivedSessionStatus(int kind, SessionStatus& status) override;
    void receiveSessionTag(SessionModel& session) override;

    void setUser(const std::string& appId, const std::string& pin);
    // Copies taken together, for callers on other threads.
    void user(std::string& appId, std::string& pin) const;

    // On the queue. Opens the user's Session.db; a file that will not open (another
    // process holds it, say) is tried again on a timer, without holding the queue,
    // and once open the lists catch up from their stored versions.
    void openStore(const std::string& dataPath, const std::string& pin, u64 loginTime,
                   std::function<void(int)> errorCallback);
    // After a login: the lists sync now, or once the store is open.
    void loggedIn();
    // True while the store is open; otherwise logs that what arrived waits for the
    // catch-up after the open.
    bool storeReady(const char* what) const;
    void stopRetry();

    // Made first: every part takes a copy of it.
    DelegateLink delegate;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<SessionNetwork> network;
    std::shared_ptr<SessionStorage> storage;
    std::shared_ptr<SessionObserver> observer;
    std::shared_ptr<SessionProcessor> processor;
    // Set by quit on the caller's thread: from then on nothing is posted or answered.
    std::atomic<bool> quitting{false};
    // The last messages of updateLastMessage calls in a row, stored by the one job the
    // first of them posted; any other call through the module ends the run, so that the
    // calls of one thread keep their order.
    std::mutex lastMessagesMutex;
    std::shared_ptr<SessionProcessor::LastMessages> lastMessagesRun;
    // A stored run's block, emptied, which the next run fills: a block of a row per
    // session freed at every batch, on another thread than took it, sets the allocator
    // sorting all of that thread's small freed chunks.
    std::shared_ptr<SessionProcessor::LastMessages> lastMessagesSpare;
    // The length of the run taken last, which the next one reserves.
    std::size_t lastMessagesRunLength = 0;
    // The holds of a chat batch's refresh; the run waits unposted while there are any.
    int lastMessagesHolds = 0;
    bool lastMessagesRunPosted = false;
    // The consultations handed over in this run, noted as the call is made: the opening of
    // any other, which is nearly every opening, is answered without a turn of the queue.
    std::mutex handedOverMutex;
    std::set<std::string> handedOverIds;

private:
    // A store opened at last: the observer's start and, after a login, the catch-up.
    void storeOpened(u64 started);
    void retryOpen();

    struct StoreTarget
    {
        std::string dataPath;
        std::string pin;
        u64 loginTime = 0;
        std::function<void(int)> errorCallback;
    };
    StoreTarget m_target;      // on the queue
    bool m_loggedIn = false;   // on the queue
    u64 m_retryTimer = 0;      // on the queue
    u64 m_retryDelayMs = 0;    // on the queue

    mutable std::mutex m_userMutex;
    std::string m_appId;
    std::string m_pin;
};

} // namespace session
