#pragma once

#include "vorq_network_export.h"

#include <string>

// Connection events of a TCPClient, delivered on the library's delivery thread.
class VORQ_NETWORK_EXPORT ITCPClientListener
{
public:
    virtual ~ITCPClientListener() = default;
    // The server acknowledged the "connect" frame.
    virtual void onConnected() = 0;
    // The connection could not be made, or dropped without closeConnect.
    virtual void onFailure(const std::string& reason) = 0;
};
