#pragma once

#include "vorq_base/Types.h"
#include "vorq_network_export.h"

#include <string>

// Connection events of a TCPClient, delivered on the library's delivery thread. Each names
// its connection as startConnectServer answered it: an event may still come after the
// client was told to close that connection or to make another.
class VORQ_NETWORK_EXPORT ITCPClientListener
{
public:
    virtual ~ITCPClientListener() = default;
    // The server acknowledged the "connect" frame.
    virtual void onConnected(u64 connection) = 0;
    // The connection could not be made, or dropped without closeConnect.
    virtual void onFailure(u64 connection, const std::string& reason) = 0;
};
