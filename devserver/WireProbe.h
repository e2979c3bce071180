#pragma once

#include "devserver/DevServer.h"

#include <functional>
#include <string>

namespace devserver {

// Keeps a protocol test to a few lines: inject a packet into the client, expect the
// packet the client sends.
class WireProbe
{
public:
    explicit WireProbe(DevServer& server);

    // Pushes the packet to every connection of the stand-in.
    void inject(const Json::Value& packet);
    // The next received packet of the type (after the previous expectation) for which
    // the predicate holds; null when none arrived in time.
    Json::Value expect(const std::string& type,
                       const std::function<bool(const Json::Value&)>& predicate = {},
                       int timeoutMs = 10000);

private:
    DevServer& m_server;
    std::size_t m_cursor = 0;
};

} // namespace devserver
