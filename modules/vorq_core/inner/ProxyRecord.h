#pragma once

#include "vorq_core_export.h"

#include <string>

struct NetworkProxy;

// The proxy of the HTTP and TCP clients as the all-users store keeps it under
// "NETWORK_PROXY_JSON": "" for no proxy, else {"type","host","port","userName","pwd"}
// with the password in protected form. Types: 0 none, 1 SOCKS5, 2 HTTP.
struct VORQ_CORE_EXPORT ProxyRecord
{
    static const char* const kStoreKey;

    int type = 0;
    std::string host;
    int port = 0;
    std::string userName;
    std::string password; // plain in memory only; never logged

    // The stored text in text; "" for type 0. False when the password cannot be
    // protected on this machine: such a proxy is not to be stored.
    bool toStoredText(std::string& text) const;
    // Empty, malformed or non-object text gives the defaults (no proxy). A password
    // that does not unprotect under this user's key is no password.
    static ProxyRecord fromStoredText(const std::string& text);
    // The layer's value: its default (no proxy) unless the type is 1 or 2; host, port
    // and credentials are copied either way.
    NetworkProxy toNetworkProxy() const;
};
