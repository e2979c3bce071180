#pragma once

#include "vorq_network_export.h"

#include "vorq_base/Types.h"

#include <string>

// Tracking events of the network layer, delivered on the library's delivery thread.
class VORQ_NETWORK_EXPORT INetworkBuryingPoint
{
public:
    virtual ~INetworkBuryingPoint() = default;
    // level 0 information, any other value an error.
    virtual void performanceLog(int level, const std::string& kind, const std::string& text) = 0;
    // One connection attempt: trace id, attempt, result (0 connected), TLS (1/0),
    // start and end in ms since the epoch, and the server or the failure reason.
    virtual void tcpConnectPoint(const std::string& traceId, u64 attempt, int result, int tls,
                                 u64 startMs, u64 endMs, const std::string& detail) = 0;
    // kind 101 an HTTP interface, 102 a TCP interface.
    virtual void interfaceException(int kind, const std::string& name, const std::string& detail,
                                    const std::string& extra) = 0;
};
