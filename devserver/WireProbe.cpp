#include "devserver/WireProbe.h"

namespace devserver {

WireProbe::WireProbe(DevServer& server) : m_server(server), m_cursor(server.receivedCount()) {}

void WireProbe::inject(const Json::Value& packet)
{
    m_server.push(packet);
}

Json::Value WireProbe::expect(const std::string& type, const std::function<bool(const Json::Value&)>& predicate,
                              int timeoutMs)
{
    Json::Value found;
    m_server.waitUntil(
        [&] {
            const std::vector<Json::Value> all = m_server.received();
            for (std::size_t i = m_cursor; i < all.size(); ++i) {
                const Json::Value& t = all[i]["type"];
                if (t.isString() && t.asString() == type && (!predicate || predicate(all[i]))) {
                    found = all[i];
                    m_cursor = i + 1;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace devserver
