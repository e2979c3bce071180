#pragma once

#include "vorq_network_export.h"

#include <functional>
#include <memory>
#include <string>

class NetworkMonitorPrivate;

// Whether the machine has a usable network: 1 available, 0 not. Polls the interfaces
// on the network thread; a new listener is told the current state once, then changes.
class VORQ_NETWORK_EXPORT NetworkMonitor
{
public:
    using Listener = std::function<void(int state)>;

    static std::shared_ptr<NetworkMonitor> shareInstance();

    void startMonitor();
    std::string addListener(Listener listener);
    void removeListener(const std::string& id);
    // -1 until the first poll.
    int state() const;

    // Tests: hold the state at this value until clearForcedState.
    void forceState(int state);
    void clearForcedState();

    NetworkMonitor();
    ~NetworkMonitor();

private:
    std::shared_ptr<NetworkMonitorPrivate> d;
};
