#pragma once

#include "vorq_network_export.h"

#include <string>

// What the layer needs to reach the servers. Filled by the login module from its
// configuration; the remaining members are settings with their deployment defaults.
struct VORQ_NETWORK_EXPORT NetworkConfig
{
    std::string appId;
    std::string deviceId;
    bool trackerEnable = true;
    std::string locateUrl;   // used when tcpHost is empty: answers {"host","port"}
    std::string tcpHost;
    int tcpPort = 443;
    bool sslEnable = true;
    std::string appVersion;
    std::string clientType = "KIV";
    std::string allUserPath; // the all-users folder
    std::string zavedGateWayUrl;
    std::string shortCutTALLOUrl;
    std::string talloGateWayUrl;
    bool testEnvEnable = false;
    std::string talloCallSmsUrl;
    std::string talloPluginUrl;
    // The API gateway of the assistant's click logs and the consult-entrance service,
    // whole URLs; the click logs' signing key (none built in, never logged).
    std::string apiGatewayUrl = "https://api.zorvan.com/api";
    std::string consultEntryUrl = "https://entry.zorvan.com/entry/getinfo.do";
    std::string clickLogSignKey;

    // Gateway settings: the profiles sent as "appid" and the signing secret (never logged).
    std::string gatewayAppId = "pc_tallo_workbench";
    std::string gatewayAppIdApp = "pc_tallo_workbench_app";
    std::string gatewaySecret = defaultGatewaySecret();

    // TLS: extra trusted certificates (PEM text) and the name to verify when it is not the host.
    std::string sslCaCertificates;
    std::string sslPeerName;

    int connectTimeoutMs = 15000;       // TCP, TLS and the "connect" acknowledgement
    int httpTimeoutMs = 30000;          // whole request
    int transferIdleTimeoutMs = 60000;  // downloads and uploads: time without progress
    // The most an HTTP answer may hold in memory (a download's file is not counted);
    // a longer answer fails as TooLarge.
    long long maxBodyBytes = 32LL * 1024 * 1024;
    // How long one set of HTTP connections serves requests, and how long it is kept idle.
    // Qt 5.15 expires an idle connection after 120 s with a timer that fires early and
    // then spins a core until the expiry passes: connections never reach that age.
    int connectionReuseMs = 60000;

    // The gateway URL of postTALLOWorkbench: talloGateWayUrl, else zavedGateWayUrl.
    std::string gatewayUrl() const;

    static std::string defaultGatewaySecret();
};
