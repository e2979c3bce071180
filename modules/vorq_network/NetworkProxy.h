#pragma once

#include <string>

// Proxy of the socket and of HTTP: type 0 none (never the system proxy), 1 SOCKS5, 2 HTTP.
struct NetworkProxy
{
    enum Type { None = 0, Socks5 = 1, Http = 2 };

    int type = None;
    std::string host;
    int port = 0;
    std::string userName;
    std::string password; // never logged

    bool operator==(const NetworkProxy& o) const
    {
        return type == o.type && host == o.host && port == o.port && userName == o.userName
            && password == o.password;
    }
    bool operator!=(const NetworkProxy& o) const { return !(*this == o); }
};
