#pragma once

#include "ISessionNetworkListener.h"
#include "vorq_base/Types.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class SerialQueue;
class TCPClient;

namespace session {

class ISessionDelegate;
class SessionNetwork;
class SessionObserver;
class SessionProcessor;
class SessionStorage;

// The parts of the session module; receives the session pushes on its queue.
class SessionModulePrivate : public ISessionNetworkListener
{
public:
    SessionModulePrivate(std::shared_ptr<TCPClient> tcpClient, ISessionDelegate* delegate);
    ~SessionModulePrivate();

    void receivedCustomerActive(const SessionModel& session) override;
    void receivedSessionClose(const SessionModel& session) override;
    bool receivedSessionStatus(int kind, SessionStatus& status) override;
    void receiveSessionTag(SessionModel& session) override;

    void setUser(const std::string& appId, const std::string& pin);
    // Copies taken together, for callers on other threads.
    void user(std::string& appId, std::string& pin) const;

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<SessionNetwork> network;
    std::shared_ptr<SessionStorage> storage;
    std::shared_ptr<SessionObserver> observer;
    std::shared_ptr<SessionProcessor> processor;
    ISessionDelegate* delegate;
    // Set by quit on the caller's thread: from then on nothing is posted or answered.
    std::atomic<bool> quitting{false};

private:
    mutable std::mutex m_userMutex;
    std::string m_appId;
    std::string m_pin;
};

} // namespace session
