#pragma once

#include "vorq_network_export.h"

#include <string>

// The "failure" member of a packet. Codes made by the client itself:
// -1000 no connection or could not send, -1001 not authenticated, -1002 time-out.
struct VORQ_NETWORK_EXPORT FailureBody
{
    static constexpr int kClientFailure = -1000;
    static constexpr int kNotAuthenticated = -1001;
    static constexpr int kTimeout = -1002;

    int code = 0;
    std::string msg;
    std::string type;
    std::string text3;
    std::string text4;
    std::string text5;

    // Found on the client side (one of the three codes above).
    bool isClientFailure() const;
};
