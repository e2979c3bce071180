#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

namespace {

using u64 = unsigned long long;

const char* const kSessionPushTypes[] = {"chat_session_open", "chat_session_close", "set_session_status",
                                         "event_message"};

Json::Value arrayOf(std::vector<Json::Value> items)
{
    Json::Value array(Json::arrayValue);
    for (auto& item : items)
        array.append(std::move(item));
    return array;
}

u64 unsignedOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isUInt64() ? value.asUInt64() : 0;
}

// The session server's memory, scripted by tests through POST /session/script:
//   {"clear": true, "pageSize": n,
//    "sessions": [sync changeList entries; "sessionVer" given or the next version],
//    "statuses": [{"sessionId", "sessionType", "sessionMap"}],
//    "logs": [chat_session_log entries with "time"],
//    "tags": [{"appId", "pin", "venderId", "items"}],
//    "refuseStatus": bool ("set_session_status" refused, until "clear" or false)}
class SessionState
{
public:
    Json::Value script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["clear"].asBool()) {
            m_changes.clear();
            m_statuses.clear();
            m_logs.clear();
            m_tags.clear();
            m_refuseStatus = false;
        }
        if (script["refuseStatus"].isBool())
            m_refuseStatus = script["refuseStatus"].asBool();
        if (script["pageSize"].isUInt() && script["pageSize"].asUInt() > 0)
            m_pageSize = script["pageSize"].asUInt();
        for (Json::Value entry : script["sessions"]) {
            if (!entry.isObject())
                continue;
            if (!entry["sessionVer"].isUInt64())
                entry["sessionVer"] = static_cast<Json::UInt64>(++m_listVersion);
            m_listVersion = std::max<u64>(m_listVersion, entry["sessionVer"].asUInt64());
            m_changes.push_back(entry);
        }
        for (const Json::Value& status : script["statuses"])
            putStatus(status);
        for (const Json::Value& log : script["logs"]) {
            if (log.isObject())
                m_logs.push_back(log);
        }
        for (const Json::Value& tag : script["tags"]) {
            if (tag.isObject())
                m_tags.push_back(tag);
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["listVersion"] = static_cast<Json::UInt64>(m_listVersion);
        answer["statusVersion"] = static_cast<Json::UInt64>(m_statusVersion);
        return answer;
    }

    // The changes newer than the client's version, oldest first, one page at a time.
    Json::Value sync(const Json::Value& body)
    {
        const u64 clientVersion = unsignedOf(body, "clientSessionVer");
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> newer;
        for (const Json::Value& entry : m_changes) {
            if (entry["sessionVer"].asUInt64() > clientVersion)
                newer.push_back(entry);
        }
        std::stable_sort(newer.begin(), newer.end(), [](const Json::Value& a, const Json::Value& b) {
            return a["sessionVer"].asUInt64() < b["sessionVer"].asUInt64();
        });
        const bool more = newer.size() > m_pageSize;
        if (more)
            newer.resize(m_pageSize);
        Json::Value answer(Json::objectValue);
        answer["end"] = more ? 0 : 1;
        answer["changeList"] = arrayOf(std::move(newer));
        return answer;
    }

    Json::Value statuses(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> all;
        if (unsignedOf(body, "ver") != m_statusVersion) {
            for (const Json::Value& status : m_statuses)
                all.push_back(status);
        }
        Json::Value answer(Json::objectValue);
        answer["ver"] = static_cast<Json::UInt64>(m_statusVersion);
        answer["sessions"] = arrayOf(std::move(all));
        return answer;
    }

    // One change of a session's status, kept among the agent's; false for a request
    // without session or map.
    bool setStatus(const Json::Value& body)
    {
        if (textOf(body, "sessionId").empty() || !body["sessionMap"].isObject())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refuseStatus)
            return false;
        putStatus(body);
        Json::Value& kept = m_agents["statuses"][textOf(body, "sessionId")];
        kept["sessionType"] = body["sessionType"].isInt() ? body["sessionType"].asInt() : 0;
        for (const std::string& key : body["sessionMap"].getMemberNames())
            kept["sessionMap"][key] = body["sessionMap"][key];
        return true;
    }

    // Consultations that came in before the start time (any when 0), newest first.
    Json::Value sessionLog(const Json::Value& body)
    {
        const u64 start = unsignedOf(body, "startTime");
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> older;
        for (const Json::Value& log : m_logs) {
            if (start == 0 || log["time"].asUInt64() < start)
                older.push_back(log);
        }
        std::stable_sort(older.begin(), older.end(), [](const Json::Value& a, const Json::Value& b) {
            return a["time"].asUInt64() > b["time"].asUInt64();
        });
        const bool more = older.size() > m_pageSize;
        if (more)
            older.resize(m_pageSize);
        Json::Value answer(Json::objectValue);
        answer["end"] = more ? 0 : 1;
        answer["sessions"] = arrayOf(std::move(older));
        return answer;
    }

    // The scripted tags of each asked session, in the order asked.
    Json::Value tagsOf(const Json::Value& items)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> data;
        for (const Json::Value& item : items) {
            for (const Json::Value& tag : m_tags) {
                if (textOf(tag, "pin") != textOf(item, "pin") || textOf(tag, "appId") != textOf(item, "appId") ||
                    textOf(tag, "venderId") != textOf(item, "venderId"))
                    continue;
                Json::Value entry = tag;
                entry["sid"] = textOf(item, "sid");
                data.push_back(entry);
            }
        }
        return arrayOf(std::move(data));
    }

    // The agent answered the customer at the time: the consultation is no longer waiting.
    void answered(const std::string& app, const std::string& pin, u64 time)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        markAnswered(accountKeyOf(app, pin), time);
        Json::Value& kept = m_agents["answered"][accountKeyOf(app, pin)];
        kept = static_cast<Json::UInt64>(std::max<u64>(time, kept.isUInt64() ? kept.asUInt64() : 0));
    }

    // The customer went to a colleague or a group: no longer a consultation of the agent's.
    void handedOver(const std::string& pin)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        removeLogsOf(lower(pin));
        m_agents["handedOver"][lower(pin)] = true;
    }

    // What the agent changed of the day: the statuses it set, whom it answered when, whom
    // it handed over.
    Json::Value agentsDoings() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_agents;
    }

    // The agent's doings of a day laid out again: on top of the day's own.
    void restore(const Json::Value& kept)
    {
        if (!kept.isObject())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agents = kept;
        const Json::Value& statuses = kept["statuses"];
        for (const std::string& id : statuses.isObject() ? statuses.getMemberNames() : std::vector<std::string>()) {
            Json::Value status = statuses[id];
            status["sessionId"] = id;
            putStatus(status);
        }
        const Json::Value& answered = kept["answered"];
        for (const std::string& key : answered.isObject() ? answered.getMemberNames() : std::vector<std::string>())
            markAnswered(key, unsignedOf(answered, key.c_str()));
        const Json::Value& handed = kept["handedOver"];
        for (const std::string& pin : handed.isObject() ? handed.getMemberNames() : std::vector<std::string>())
            removeLogsOf(pin);
    }

    // The consultations whose customers wait for an answer, newest first: [{"pin", "appId", "time"}].
    Json::Value waiting() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> waiting;
        for (const Json::Value& log : m_logs) {
            if (unsignedOf(log, "lastWaiterSendTime") != 0)
                continue;
            Json::Value entry(Json::objectValue);
            entry["pin"] = textOf(log, "pin");
            entry["appId"] = textOf(log, "appId");
            entry["time"] = static_cast<Json::UInt64>(unsignedOf(log, "time"));
            waiting.push_back(entry);
        }
        std::stable_sort(waiting.begin(), waiting.end(), [](const Json::Value& a, const Json::Value& b) {
            return a["time"].asUInt64() > b["time"].asUInt64();
        });
        return arrayOf(std::move(waiting));
    }

    std::string nextPushId() { return "session-push-" + std::to_string(++m_pushes); }

private:
    void markAnswered(const std::string& account, u64 time)
    {
        for (Json::Value& log : m_logs) {
            if (accountKeyOf(textOf(log, "appId"), textOf(log, "pin")) == account)
                log["lastWaiterSendTime"] = static_cast<Json::UInt64>(std::max(time, unsignedOf(log, "lastWaiterSendTime")));
        }
    }

    void removeLogsOf(const std::string& lowerPin)
    {
        m_logs.erase(std::remove_if(m_logs.begin(), m_logs.end(),
                                    [&](const Json::Value& log) { return lower(textOf(log, "pin")) == lowerPin; }),
                     m_logs.end());
    }

    void putStatus(const Json::Value& status)
    {
        const std::string id = textOf(status, "sessionId");
        if (id.empty())
            return;
        ++m_statusVersion;
        for (Json::Value& known : m_statuses) {
            if (textOf(known, "sessionId") != id)
                continue;
            for (const std::string& key : status["sessionMap"].getMemberNames())
                known["sessionMap"][key] = status["sessionMap"][key];
            return;
        }
        Json::Value added(Json::objectValue);
        added["sessionId"] = id;
        added["sessionType"] = status["sessionType"].isInt() ? status["sessionType"].asInt() : 0;
        added["sessionMap"] = status["sessionMap"].isObject() ? status["sessionMap"] : Json::Value(Json::objectValue);
        m_statuses.push_back(added);
    }

    mutable std::mutex m_mutex;
    bool m_refuseStatus = false;
    // The agent's doings: {"statuses": {"<sessionId>": {"sessionType", "sessionMap"}},
    // "answered": {"<pin:app>": time}, "handedOver": {"<pin>": true}}.
    Json::Value m_agents{Json::objectValue};
    std::vector<Json::Value> m_changes;
    std::vector<Json::Value> m_statuses;
    std::vector<Json::Value> m_logs;
    std::vector<Json::Value> m_tags;
    u64 m_listVersion = 0;
    u64 m_statusVersion = 0;
    std::size_t m_pageSize = 50;
    std::atomic<int> m_pushes{0};
};

// The consultation log follows the day as a server's does, so that a later login (a
// restart, another machine) finds it where the agent left it: an answer the chat server
// took marks the customer answered, and a transfer it took removes the consultation.
void followTheDay(DevServer& server, const std::shared_ptr<SessionState>& state,
                  const std::shared_ptr<DayRecord>& record)
{
    record->restoreWith("sessions", [state](const Json::Value& kept) { state->restore(kept); });
    const PacketHandler chat = server.handlerOf("chat_message");
    if (chat) {
        server.handle("chat_message", [chat, state, record](const Json::Value& request) {
            Reply reply = chat(request);
            if (reply.kind == Reply::Packets && !reply.packets.empty() &&
                intOf(memberOf(reply.packets.front(), "body"), "code") == 1) {
                const Json::Value& to = memberOf(request, "to");
                state->answered(textOf(to, "app"), textOf(to, "pin"), unsignedOf(reply.packets.front(), "timestamp"));
                record->keep("sessions", state->agentsDoings());
            }
            return reply;
        });
    }
    for (const char* type : {"chat_transfer_partern", "chat_transfer_group"}) {
        const PacketHandler transfer = server.handlerOf(type);
        if (!transfer)
            continue;
        server.handle(type, [transfer, state, record](const Json::Value& request) {
            Reply reply = transfer(request);
            if (reply.kind == Reply::Packets && !reply.packets.empty() &&
                intOf(memberOf(reply.packets.front(), "body"), "code") == 1) {
                state->handedOver(textOf(memberOf(request, "body"), "customer"));
                record->keep("sessions", state->agentsDoings());
            }
            return reply;
        });
    }
}

} // namespace

// The session server: the session-list sync in pages by version, the statuses with
// their version, the consultation log in pages backwards in time (following the day's
// answers and transfers), status changes, the negative-review tags, the customers waiting
// for an answer (GET /session/waiting), and the session pushes on demand (POST
// /session/push with {"type", "body"} sends one to every connection). The statuses the agent
// sets and the answers and transfers it makes are kept in the day's record.
void installSessionHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record)
{
    auto state = std::make_shared<SessionState>();
    followTheDay(server, state, record);
    // Each listed session carries the id of its last message, as the session server knows
    // it: here from the chat server's history (a scripted "lastMid" stands).
    const PacketHandler pull = server.handlerOf("pull");
    server.handle("sync", [state, pull](const Json::Value& request) {
        Json::Value answer = state->sync(request["body"]);
        for (Json::Value& entry : answer["changeList"]) {
            if (!pull || unsignedOf(entry, "lastMid") != 0 || intOf(entry, "del") == 1)
                continue;
            Json::Value newest(Json::objectValue);
            newest["body"]["sessionId"] = entry["sessionId"];
            newest["body"]["count"] = 1;
            const Reply found = pull(newest);
            const Json::Value msgs =
                found.packets.empty() ? Json::Value() : memberOf(found.packets.front(), "body")["msgs"];
            if (msgs.isArray() && !msgs.empty())
                entry["lastMid"] = msgs[msgs.size() - 1]["mid"];
        }
        return Reply::body(answer);
    });
    server.handle("session_status",
                  [state](const Json::Value& request) { return Reply::body(state->statuses(request["body"])); });
    server.handle("set_session_status", [state, record](const Json::Value& request) {
        if (!state->setStatus(request["body"]))
            return Reply::failure(1, "invalid session status");
        record->keep("sessions", state->agentsDoings());
        return Reply::body(Json::Value(Json::objectValue));
    });
    server.handle("chat_session_log",
                  [state](const Json::Value& request) { return Reply::body(state->sessionLog(request["body"])); });
    server.handleFunction("batchQueryNegativeReview", [state](const Json::Value& body, const HttpExchange&) {
        return HttpAnswer::json(gatewayAnswer("data", state->tagsOf(body["items"])));
    });
    server.route("POST", "/session/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return HttpAnswer::json(state->script(script));
    });
    server.route("GET", "/session/waiting", [state](const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["waiting"] = state->waiting();
        return HttpAnswer::json(answer);
    });
    server.route("POST", "/session/push", [state, &server](const HttpExchange& request) {
        Json::Value push;
        if (!parse(request.body, push) || !push.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const std::string type = textOf(push, "type");
        const auto known = std::find(std::begin(kSessionPushTypes), std::end(kSessionPushTypes), type);
        if (known == std::end(kSessionPushTypes) || !push["body"].isObject())
            return HttpAnswer::text("not a session push", 400);
        Json::Value packet(Json::objectValue);
        packet["type"] = type;
        packet["id"] = state->nextPushId();
        packet["timestamp"] = push["timestamp"].isUInt64() ? push["timestamp"]
                                                           : Json::Value(static_cast<Json::UInt64>(nowMs()));
        packet["body"] = push["body"];
        server.push(packet);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["id"] = packet["id"];
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
