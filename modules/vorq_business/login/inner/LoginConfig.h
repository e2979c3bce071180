#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace login {

// The state machine's timings. The defaults are the production values; tests make
// them short.
struct LoginTimings
{
    u64 firstHeartbeatMs = 2000;     // after the agent is logged in
    u64 heartbeatIntervalMs = 30000; // from a heartbeat reply to the next heartbeat
    int heartbeatTimeoutSec = 15;
    int requestTimeoutSec = 15;      // authentication, security check, presence switch
    int ctStatusTimeoutSec = 8;      // "get_multiple_ct_status"
    int outTimeoutSec = 8;           // logout
    // Automatic relogin: attempts 1 to 4, 5 to 9, and from the 10th on.
    u64 reloginShortMs = 2000;
    u64 reloginMediumMs = 5000;
    u64 reloginLongMs = 10000;
    u64 mobileDelayMs = 1000;        // mobile-status query after login or switch-on
    u64 mobileSwitchDelayMs = 100;   // the same after a presence change
};

// The login configuration, taken from the core configuration once and read-only
// afterwards. Keys in here are never logged.
struct LoginConfig
{
    std::string appVersion;
    std::string appId;
    std::string deviceId;
    std::string language;
    std::string dataRoot;
    bool trackerEnable = true;
    std::string locateUrl;
    // Encrypts the account when connecting (32 hexadecimal digits).
    std::string connectKey;
    std::string clientType;
    std::string tcpHost;
    int tcpPort = 443;
    bool sslEnable = true;
    // Encrypts the password (48 hexadecimal digits).
    std::string tokenKey;
    bool useRandomDevice = false;
    bool vennowSwitchClose = false;
    bool testEnvEnable = false;
    std::string zavedGateWayUrl;
    std::string shortCutTALLOUrl;
    std::string talloGateWayUrl;
    std::string talloCallSmsUrl;
    std::string testCaCertificates;
    std::string talloPluginUrl;
    std::string apiGatewayUrl;
    std::string consultEntryUrl;
    std::string clickLogSignKey;

    // Deployment settings of the core configuration. The default keys stand in when
    // connectKey or tokenKey is empty.
    std::string defaultConnectKey;
    std::string defaultPasswordKey;
    // The gateway's signing secret; empty keeps the network layer's own.
    std::string gatewaySecret;
    // The whole-request time-out of HTTP calls; 0 keeps the network layer's own.
    int httpTimeoutMs = 0;
    // How long a transfer may go without progress; 0 keeps the network layer's own.
    int transferIdleTimeoutMs = 0;
    // Receiver of the packets sent before authentication: "@" and the messaging domain.
    std::string imDomain = "@im.zorvan.com";
    // The upgrade service ("scheme://host[:port]").
    std::string upgradeUrl = "https://upgrade.zorvan.com";

    LoginTimings timings;
};

} // namespace login
