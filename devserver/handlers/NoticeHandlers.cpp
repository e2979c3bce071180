/*
 * Keeps a list of pushed notices and sends it again until the client confirms each entry. Posted
 * JSON is checked and trimmed into packets, stored in one shared state object, then pushed to
 * clients. Acknowledgement packets remove entries, while a successful authentication or a
 * redeliver request reads the list without emptying it. Three packet handlers wrap whatever was
 * registered earlier under the same name, so the handlers they extend must be installed first.
 */
#include "devserver/DevServerPrivate.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

namespace {

const std::set<std::string> kNoticeTypes = {"single_notice", "unified_notice_message", "msg_manager_syn_msg"};

// The object test comes first because JsonCpp's isMember does not accept arrays, strings or
// numbers.
bool isObjectWith(const Json::Value& value, const char* key)
{
    return value.isObject() && value.isMember(key);
}

// Gives an empty string for a missing or non-text id, which noticePacket uses to refuse a push.
std::string idOf(const Json::Value& packet)
{
    return isObjectWith(packet, "id") && packet["id"].isString() ? packet["id"].asString() : std::string();
}

// The notices pushed and not yet acknowledged, in push order.
class NoticeState
{
public:
    // A notice with an id already held replaces the old one and moves to the end, whatever its
    // mid. After id "n1" with mid 5 and then mid 6, only mid 6 is held, and an acknowledgement of
    // mid 5 removes nothing.
    void hold(const Json::Value& packet)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string id = idOf(packet);
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                    [&id](const Json::Value& held) { return idOf(held) == id; }),
                     m_held.end());
        m_held.push_back(packet);
    }

    // An acknowledgement item names a notice by its id and mid.
    void acknowledge(const Json::Value& items)
    {
        if (!items.isArray())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Json::Value& item : items) {
            // A malformed item is skipped, so the other items of the same acknowledgement still
            // count.
            if (!isObjectWith(item, "mid") || !item["mid"].isUInt64())
                continue;
            const std::string id = idOf(item);
            const Json::UInt64 mid = item["mid"].asUInt64();
            m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                        [&](const Json::Value& held) {
                                            return idOf(held) == id && held["mid"].asUInt64() == mid;
                                        }),
                         m_held.end());
        }
    }

    // Returns a copy, so callers can send or append the notices without holding the lock.
    std::vector<Json::Value> held() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }

private:
    // Guards m_held; mutable so that the const held() can lock it.
    mutable std::mutex m_mutex;
    std::vector<Json::Value> m_held;
};

// A notice packet from the push description; null when it is none.
Json::Value noticePacket(const Json::Value& push)
{
    // The object test must stay first, since the lookups by key need an object; a missing key then
    // reads as null and fails its type test. The mid check here is what lets acknowledge read a
    // held mid as an unsigned number without testing it.
    if (!push.isObject() || !push["type"].isString() || !kNoticeTypes.count(push["type"].asString())
        || idOf(push).empty() || !push["mid"].isUInt64() || !push["body"].isObject())
        return Json::Value();
    Json::Value packet(Json::objectValue);
    // Only these members are passed on; "from" and "timestamp" are left out when absent rather
    // than sent as null.
    for (const char* key : {"type", "id", "mid", "from", "timestamp", "body"}) {
        if (push.isMember(key))
            packet[key] = push[key];
    }
    return packet;
}

} // namespace

// The notice server: notices pushed on demand (POST /notice/push with one push or an
// array of them, each {"type": "single_notice", "unified_notice_message" or
// "msg_manager_syn_msg", "id", "mid", "body" and optionally "from" and "timestamp"}),
// every one held until a "msg_receive_ack" names its id and mid, and pushed again
// after each successful authentication and on POST /notice/redeliver. Read
// acknowledgements (the "sys_data" event "notice_read_ack") are taken silently.
void installNoticeHandlers(DevServer& server)
{
    // Shared by the handlers below, each of which holds a reference that keeps it alive after this
    // function returns.
    auto state = std::make_shared<NoticeState>();
    DevServer* s = &server;

    server.route("POST", "/notice/push", [s, state](const HttpExchange& request) {
        Json::Value pushes;
        if (!parse(request.body, pushes) || !(pushes.isObject() || pushes.isArray()))
            return HttpAnswer::text("not JSON", 400);
        // A single push becomes an array of one, so one loop serves both forms; the copy is needed
        // because pushes itself is overwritten.
        if (pushes.isObject()) {
            Json::Value one = pushes;
            pushes = Json::Value(Json::arrayValue);
            pushes.append(one);
        }
        // The whole batch is checked before anything is held or sent, so one bad push among
        // several leaves the state untouched.
        std::vector<Json::Value> packets;
        for (const Json::Value& push : pushes) {
            Json::Value packet = noticePacket(push);
            if (packet.isNull())
                return HttpAnswer::text("not a notice push", 400);
            packets.push_back(packet);
        }
        // Held before being pushed, so that a quick acknowledgement finds its notice; in the other
        // order it could arrive first and the notice would stay held.
        for (const Json::Value& packet : packets)
            state->hold(packet);
        s->pushAll(packets);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["pushed"] = Json::UInt(packets.size());
        return HttpAnswer::json(answer);
    });
    server.route("POST", "/notice/redeliver", [s, state](const HttpExchange&) {
        std::vector<Json::Value> held = state->held();
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        // The count is read before the vector is moved away in the push below.
        answer["pushed"] = Json::UInt(held.size());
        s->pushAll(std::move(held));
        return HttpAnswer::json(answer);
    });

    // Fetched before the name is registered again, so the new handler can pass the request on to
    // the earlier one.
    const PacketHandler receiveAcks = server.handlerOf("msg_receive_ack");
    server.handle("msg_receive_ack", [state, receiveAcks](const Json::Value& request) {
        if (request.isObject())
            state->acknowledge(request["body"]);
        return receiveAcks ? receiveAcks(request) : Reply::silence();
    });

    const PacketHandler events = server.handlerOf("event_message");
    server.handle("event_message", [events](const Json::Value& request) {
        const Json::Value& body = isObjectWith(request, "body") ? request["body"] : Json::Value::nullSingleton();
        if (body.isObject() && body["type"] == "sys_data" && body["subType"] == "notice_read_ack")
            return Reply::silence();
        return events ? events(request) : Reply::silence();
    });

    const PacketHandler auth = server.handlerOf("auth");
    server.handle("auth", [state, auth](const Json::Value& request) {
        if (!auth)
            return Reply::silence();
        Reply reply = auth(request);
        // Success means that packets came back and the first has no "failure" member; a refused or
        // silent login gets no notices.
        const bool accepted = reply.kind == Reply::Packets && !reply.packets.empty()
                              && !isObjectWith(reply.packets.front(), "failure");
        if (accepted) {
            // Appended behind the existing packets, so the client sees the authentication result
            // before the notices.
            for (const Json::Value& packet : state->held())
                reply.packets.push_back(packet);
        }
        return reply;
    });
}

} // namespace devserver
