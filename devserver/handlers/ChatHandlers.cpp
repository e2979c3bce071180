#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

namespace {

const std::size_t kAckLimit = 10;

unsigned long long numberOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = memberOf(object, key);
    return value.isUInt64() ? value.asUInt64() : 0;
}

bool samePin(const std::string& a, const std::string& b)
{
    return !a.empty() && lower(a) == lower(b);
}

// One message the stand-in accepted, in its stored (history) form.
struct StoredMessage
{
    Json::Value packet;
    std::string sessionKey;
    bool revoked = false;
    // Not yet delivered to its addressee, who gets it once it asks for its unread messages.
    bool unread = false;
};

// The chat server's memory: every accepted message by id, in the order of their mids.
class ChatState
{
public:
    // The session id the workbench forms for a group or a pair of accounts.
    static std::string sessionKeyOf(const Json::Value& packet)
    {
        const std::string gid = textOrNumberOf(packet, "gid");
        if (!gid.empty())
            return gid;
        const Json::Value& from = memberOf(packet, "from");
        const Json::Value& to = memberOf(packet, "to");
        const std::string a = lower(textOrNumberOf(from, "pin")) + ":" + textOrNumberOf(from, "app");
        const std::string b = lower(textOrNumberOf(to, "pin")) + ":" + textOrNumberOf(to, "app");
        return lower(textOrNumberOf(from, "pin")) < lower(textOrNumberOf(to, "pin")) ? a + ":" + b : b + ":" + a;
    }

    // The scripted fault of the next message sent, if any: the connection drops before
    // the message is kept, or after it was kept but before its ack went out, or the
    // server refuses the message with a failure.
    struct SendFault
    {
        enum Kind { None, DropBefore, DropAfterStore, Silence, Refuse } kind = None;
        Json::Value failure; // code, msg, text3 to text5 of a refusal
    };
    // Replaces the scripted faults: drops, then sends left unanswered, then the
    // refusals, one per send.
    void scriptSendFaults(int drops, bool afterStore, int silences, const Json::Value& refusals)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_faults.clear();
        for (int i = 0; i < drops; ++i) {
            SendFault fault;
            fault.kind = afterStore ? SendFault::DropAfterStore : SendFault::DropBefore;
            m_faults.push_back(fault);
        }
        for (int i = 0; i < silences; ++i) {
            SendFault fault;
            fault.kind = SendFault::Silence;
            m_faults.push_back(fault);
        }
        if (refusals.isArray()) {
            for (const Json::Value& failure : refusals) {
                SendFault fault;
                fault.kind = SendFault::Refuse;
                fault.failure = failure;
                m_faults.push_back(fault);
            }
        }
    }
    // Counts the send (duplicates too) and answers its scripted fault.
    SendFault takeSendFault(const std::string& id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_sends[id];
        if (m_faults.empty())
            return SendFault();
        SendFault fault = m_faults.front();
        m_faults.pop_front();
        return fault;
    }
    // Every "chat_message" that reached the server with the id, resends included.
    std::size_t sendCount(const std::string& id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sends.find(id);
        return it == m_sends.end() ? 0 : it->second;
    }

    // A message of the server's own (a customer's), kept with the mid and time it carries
    // or the next ones; false for a packet without id, sender or body, or a known id.
    bool store(Json::Value packet, bool unread = false)
    {
        const std::string id = textOrNumberOf(packet, "id");
        if (id.empty() || textOrNumberOf(memberOf(packet, "from"), "pin").empty() || !memberOf(packet, "body").isObject())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_byId.count(id))
            return false;
        if (!packet["type"].isString())
            packet["type"] = "chat_message";
        if (!packet["mid"].isUInt64() || packet["mid"].asUInt64() == 0)
            packet["mid"] = static_cast<Json::UInt64>(m_lastMid + 1);
        m_lastMid = std::max<unsigned long long>(m_lastMid, packet["mid"].asUInt64());
        if (!packet["timestamp"].isUInt64() || packet["timestamp"].asUInt64() == 0)
            packet["timestamp"] = static_cast<Json::UInt64>(std::max(nowMs(), m_lastTime + 1));
        m_lastTime = std::max<unsigned long long>(m_lastTime, packet["timestamp"].asUInt64());
        StoredMessage stored;
        stored.packet = std::move(packet);
        stored.sessionKey = sessionKeyOf(stored.packet);
        stored.unread = unread;
        m_order.push_back(id);
        keepInPair(m_byId.emplace(id, std::move(stored)).first->second);
        return true;
    }

    // Every kept message gone, as before the first: a day laid out again from its start.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_byId.clear();
        m_order.clear();
        m_byPair.clear();
        m_lastMid = 1000;
        m_lastTime = 0;
    }

    // The kept packet of an id; null when unknown.
    Json::Value find(const std::string& id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byId.find(id);
        return it == m_byId.end() ? Json::Value() : it->second.packet;
    }

    // How many kept messages carry the id (0 or 1: a resend is never kept twice).
    std::size_t keptCount(const std::string& id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::count(m_order.begin(), m_order.end(), id);
    }

    // The ack of a message; a resend of a known id gets the first answer again. The
    // message as kept goes to kept when it is new.
    Json::Value accept(const Json::Value& request, Json::Value* kept = nullptr)
    {
        const std::string id = textOrNumberOf(request, "id");
        std::lock_guard<std::mutex> lock(m_mutex);
        auto known = m_byId.find(id);
        if (known == m_byId.end()) {
            StoredMessage stored;
            stored.packet = request;
            stored.packet["mid"] = static_cast<Json::UInt64>(++m_lastMid);
            stored.packet["timestamp"] = static_cast<Json::UInt64>(std::max(nowMs(), m_lastTime + 1));
            m_lastTime = stored.packet["timestamp"].asUInt64();
            stored.sessionKey = sessionKeyOf(request);
            m_order.push_back(id);
            known = m_byId.emplace(id, std::move(stored)).first;
            keepInPair(known->second);
            if (kept)
                *kept = known->second.packet;
        }
        Json::Value ack(Json::objectValue);
        ack["type"] = "ack";
        ack["mid"] = known->second.packet["mid"];
        ack["timestamp"] = known->second.packet["timestamp"];
        ack["body"]["code"] = 1;
        return ack;
    }

    // 0 done, 4004 unknown message, 4003 revoked by somebody else.
    int revoke(const std::string& id, const std::string& revokerPin)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byId.find(id);
        if (it == m_byId.end())
            return 4004;
        if (!samePin(textOrNumberOf(memberOf(it->second.packet, "from"), "pin"), revokerPin))
            return 4003;
        it->second.revoked = true;
        return 0;
    }

    // The packets of the last count kept messages, oldest first.
    std::vector<Json::Value> lastKept(std::size_t count) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> out;
        const std::size_t first = m_order.size() > count ? m_order.size() - count : 0;
        for (std::size_t i = first; i < m_order.size(); ++i)
            out.push_back(m_byId.at(m_order[i]).packet);
        return out;
    }

    // Stored packets, oldest first, that pass the filter.
    std::vector<Json::Value> select(const std::function<bool(const StoredMessage&)>& keep) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> out;
        for (const std::string& id : m_order) {
            const StoredMessage& m = m_byId.at(id);
            if (!m.revoked && keep(m))
                out.push_back(m.packet);
        }
        return out;
    }

    // Up to count packets between the two pins that pass the filter, by time: the newest
    // of those before the time when older, else the oldest of those after it (no time:
    // all of them). Only that conversation is read, from the end asked for: a history
    // query of a long chat reads its page, not every message of the day.
    std::vector<Json::Value> byTime(const std::string& pinA, const std::string& pinB, unsigned long long time,
                                    bool older, const std::function<bool(const StoredMessage&)>& keep,
                                    std::size_t count) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> out;
        auto pair = m_byPair.find(pairKeyOf(pinA, pinB));
        if (pair == m_byPair.end())
            return out;
        const std::vector<TimedMessage>& line = pair->second;
        const auto before = [](const TimedMessage& m, unsigned long long t) { return m.first < t; };
        const auto after = [](unsigned long long t, const TimedMessage& m) { return t < m.first; };
        const auto passes = [&](const TimedMessage& m) { return !m.second->revoked && keep(*m.second); };
        if (older) {
            auto it = time == 0 ? line.end() : std::lower_bound(line.begin(), line.end(), time, before);
            while (it != line.begin() && out.size() < count)
                if (passes(*--it))
                    out.push_back(it->second->packet);
            std::reverse(out.begin(), out.end());
        } else {
            auto it = time == 0 ? line.begin() : std::upper_bound(line.begin(), line.end(), time, after);
            for (; it != line.end() && out.size() < count; ++it)
                if (passes(*it))
                    out.push_back(it->second->packet);
        }
        return out;
    }

    // The undelivered messages addressed to the account, oldest first, now delivered; the
    // ids delivered to each account so far go to delivered.
    std::vector<Json::Value> takeUnread(const std::string& account, Json::Value& delivered)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> out;
        for (const std::string& id : m_order) {
            StoredMessage& m = m_byId.at(id);
            if (!m.unread || m.revoked || !samePin(textOrNumberOf(memberOf(m.packet, "to"), "pin"), account))
                continue;
            m.unread = false;
            m_delivered[lower(account)][id] = true;
            out.push_back(m.packet);
        }
        delivered = m_delivered;
        return out;
    }

    // What was delivered before, {"<account>": {"<id>": true}}: no longer waiting for its addressee.
    void restoreDelivered(const Json::Value& delivered)
    {
        if (!delivered.isObject())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delivered = delivered;
        for (auto& [id, m] : m_byId) {
            const Json::Value& account = delivered[lower(textOrNumberOf(memberOf(m.packet, "to"), "pin"))];
            if (account.isObject() && account.isMember(id))
                m.unread = false;
        }
    }

    static bool between(const Json::Value& packet, const std::string& pinA, const std::string& appA,
                        const std::string& pinB)
    {
        const Json::Value& from = memberOf(packet, "from");
        const Json::Value& to = memberOf(packet, "to");
        const bool aToB = samePin(textOrNumberOf(from, "pin"), pinA) && samePin(textOrNumberOf(to, "pin"), pinB)
            && (appA.empty() || textOrNumberOf(from, "app") == appA);
        const bool bToA = samePin(textOrNumberOf(from, "pin"), pinB) && samePin(textOrNumberOf(to, "pin"), pinA)
            && (appA.empty() || textOrNumberOf(to, "app") == appA);
        return aToB || bToA;
    }

    std::string nextPushId() { return "push-" + std::to_string(++m_pushes); }
    std::string nextRedPacketId() { return "rp-" + std::to_string(++m_redPackets); }

private:
    static std::string pairKeyOf(const std::string& pinA, const std::string& pinB)
    {
        const std::string a = lower(pinA);
        const std::string b = lower(pinB);
        return a < b ? a + '\n' + b : b + '\n' + a;
    }
    // A message's time, and the message (the map's entries never move).
    using TimedMessage = std::pair<unsigned long long, const StoredMessage*>;
    // Scripted history may be kept after newer messages: each pair's line runs by time,
    // those of one time in the order kept.
    void keepInPair(const StoredMessage& stored)
    {
        const std::string from = textOrNumberOf(memberOf(stored.packet, "from"), "pin");
        const std::string to = textOrNumberOf(memberOf(stored.packet, "to"), "pin");
        std::vector<TimedMessage>& line = m_byPair[pairKeyOf(from, to)];
        const unsigned long long time = stored.packet["timestamp"].asUInt64();
        const auto at = std::upper_bound(line.begin(), line.end(), time,
                                         [](unsigned long long t, const TimedMessage& m) { return t < m.first; });
        line.insert(at, TimedMessage(time, &stored));
    }

    mutable std::mutex m_mutex;
    std::map<std::string, StoredMessage> m_byId;
    std::vector<std::string> m_order;
    // The messages between two pins (any letters' case), by that pair.
    std::map<std::string, std::vector<TimedMessage>> m_byPair;
    unsigned long long m_lastMid = 1000;
    unsigned long long m_lastTime = 0;
    std::deque<SendFault> m_faults;
    std::map<std::string, std::size_t> m_sends;
    std::atomic<int> m_pushes{0};
    std::atomic<int> m_redPackets{0};
    Json::Value m_delivered{Json::objectValue};
};

Json::Value listOf(const std::vector<Json::Value>& packets)
{
    Json::Value list(Json::arrayValue);
    for (const Json::Value& p : packets)
        list.append(p);
    return list;
}

void installChatPackets(DevServer& server, const std::shared_ptr<ChatState>& state,
                        const std::shared_ptr<DayRecord>& record)
{
    // What the agent sends is kept in the day's record, and is there again in the history
    // of a later stand-in given the same day.
    record->restoreWith("messages", [state](const Json::Value& kept) {
        for (const Json::Value& packet : kept)
            state->store(packet);
    });
    server.handle("chat_message", [state, record](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        if (textOrNumberOf(request, "id").empty() || textOrNumberOf(body, "type").empty())
            return Reply::failure(4001, "bad message");
        const ChatState::SendFault fault = state->takeSendFault(textOrNumberOf(request, "id"));
        if (fault.kind == ChatState::SendFault::DropBefore)
            return Reply::drop();
        if (fault.kind == ChatState::SendFault::Silence)
            return Reply::silence();
        if (fault.kind == ChatState::SendFault::Refuse) {
            const Json::Value& code = memberOf(fault.failure, "code");
            Reply refusal = Reply::failure(code.isInt() ? code.asInt() : 1, textOrNumberOf(fault.failure, "msg"));
            for (const char* key : {"text3", "text4", "text5"})
                refusal.packets[0]["failure"][key] = textOrNumberOf(fault.failure, key);
            return refusal;
        }
        Reply reply;
        Json::Value kept;
        reply.packets.push_back(state->accept(request, &kept));
        if (kept.isObject())
            record->add("messages", kept);
        if (fault.kind == ChatState::SendFault::DropAfterStore)
            return Reply::drop();
        return reply;
    });
    server.handle("revoke_message", [state](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        const int refused = state->revoke(textOrNumberOf(body, "uuid"), textOrNumberOf(memberOf(request, "from"), "pin"));
        if (refused == 4004)
            return Reply::failure(refused, "message not found");
        if (refused == 4003)
            return Reply::failure(refused, "not the sender");
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        return Reply::body(answer);
    });
    // Older messages of a session by mid, answered as "pull_result".
    server.handle("pull", [state](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        const std::string sessionId = textOrNumberOf(body, "sessionId");
        const unsigned long long startMid = numberOf(body, "startMid");
        const int count = std::max(1, static_cast<int>(numberOf(body, "count")));
        std::vector<Json::Value> older = state->select([&](const StoredMessage& m) {
            return lower(m.sessionKey) == lower(sessionId)
                && (startMid == 0 || m.packet["mid"].asUInt64() < startMid);
        });
        const bool end = older.size() <= static_cast<std::size_t>(count);
        if (!end)
            older.erase(older.begin(), older.end() - count);
        Json::Value answer(Json::objectValue);
        answer["sessionGroup"] = 1;
        answer["sessionId"] = sessionId;
        answer["end"] = end ? 1 : 0;
        answer["msgs"] = listOf(older);
        return Reply::body(answer, "pull_result");
    });
    // The peer has read everything it was sent.
    server.handle("check_session_read", [state](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        const Json::Value& uid = memberOf(body, "uid");
        const std::string self = textOrNumberOf(memberOf(request, "from"), "pin");
        const std::vector<Json::Value> exchanged = state->select([&](const StoredMessage& m) {
            return ChatState::between(m.packet, textOrNumberOf(uid, "pin"), std::string(), self);
        });
        Json::Value answer(Json::objectValue);
        answer["sessionId"] = textOrNumberOf(body, "sessionId");
        answer["mid"] = exchanged.empty() ? Json::Value(0) : exchanged.back()["mid"];
        return Reply::body(answer);
    });
    auto transfer = [](bool toWaiter) {
        return [toWaiter](const Json::Value& request) {
            const Json::Value& body = memberOf(request, "body");
            Json::Value answer(Json::objectValue);
            if (textOrNumberOf(body, "customer").empty() || (toWaiter && textOrNumberOf(body, "waiter").empty())) {
                answer["code"] = 2;
                answer["msg"] = "transfer refused";
            } else {
                answer["code"] = 1;
                answer["msg"] = "success";
            }
            return Reply::body(answer);
        };
    };
    server.handle("chat_transfer_group", transfer(false));
    server.handle("chat_transfer_partern", transfer(true));
    server.handle("chat_invite_evaluate", [](const Json::Value& request) {
        Json::Value answer(Json::objectValue);
        const bool known = !textOrNumberOf(memberOf(request, "body"), "customer").empty();
        answer["code"] = known ? 1 : 2;
        answer["msg"] = known ? "invited" : "no customer";
        return Reply::body(answer);
    });
    // Acknowledgements are only recorded; a packet carries at most 10 entries.
    auto acks = [](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        if (!body.isArray() || body.size() > kAckLimit)
            std::cerr << "devserver: " << textOrNumberOf(request, "type") << " with a body of "
                      << (body.isArray() ? body.size() : 0) << " entries" << std::endl;
        return Reply::silence();
    };
    server.handle("msg_read_ack", acks);
    server.handle("msg_receive_ack", acks);
    // The messages the account was sent while away, pushed to the connection that asked,
    // once: a later stand-in of the day knows them delivered.
    record->restoreWith("delivered", [state](const Json::Value& kept) { state->restoreDelivered(kept); });
    server.handle("push_unread", [state, record](const Json::Value& request) {
        Reply reply;
        Json::Value delivered;
        reply.packets = state->takeUnread(textOrNumberOf(memberOf(request, "from"), "pin"), delivered);
        if (reply.packets.empty())
            return Reply::silence();
        record->keep("delivered", delivered);
        return reply;
    });
    // Typing notices are recorded; red-packet grabs and queries are answered by a push.
    server.handle("event_message", [state](const Json::Value& request) {
        const Json::Value& body = memberOf(request, "body");
        if (textOrNumberOf(body, "type") != "redPack")
            return Reply::silence();
        const std::string subType = textOrNumberOf(body, "subType");
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["id"] = state->nextPushId();
        Json::Value& event = push["body"];
        event["data"] = memberOf(body, "data");
        event["resultCode"] = 0;
        if (subType == "grab") {
            event["type"] = "redPack_grab";
        } else if (subType == "query") {
            event["type"] = "redPack_query";
            event["resultData"]["expired"] = false;
            event["resultData"]["sendRedPackCount"] = 1;
            event["resultData"]["grabRedPackCount"] = 0;
        } else {
            return Reply::silence();
        }
        Reply reply;
        reply.packets.push_back(push);
        return reply;
    });
}

// The customers' side, scripted by tests:
//   POST /chat/script {"clear": bool, "messages": [chat_message packets of customers], "push": bool, "unread": bool,
//                      "dropSends": n, "dropAfterStore": bool, "silenceSends": m,
//                      "refuseSends": [{"code", "msg", "text3", "text4", "text5"}]}
//     keeps the messages in the history (with their mids and times, or the next ones; with
//     "clear", in place of every message kept before, the agent's own ones included) and,
//     with "push", sends them to every connection in order (with "account": <pin>,
//     to the connections that authenticated as that account only); the next n messages the
//     workbench sends drop the connection, before they are kept or, with
//     "dropAfterStore", after they were kept but before the ack; the m after those get
//     no answer at all; the messages after those are refused with the failures given,
//     one each. With "unread" the messages wait for their addressee's "push_unread", which
//     pushes them to the connection that asked, once.
//   POST /chat/push {"last": n} sends the last n kept messages to every connection in
//     order, as "push" does, so that a burst can be kept first and sent on its own.
//   POST /chat/revoke {"id", "pin"} the sender revokes a kept message: a "revoke_message"
//     notice goes to every connection.
//   GET /chat/message?id=<id> {"kept": 0 or 1, "packet", "sends"} what the server kept of
//     an id, and how many sends of it reached the server (every one, duplicates too).
void installChatScript(DevServer& server, const std::shared_ptr<ChatState>& state)
{
    DevServer* s = &server;
    server.route("POST", "/chat/script", [s, state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const Json::Value& messages = memberOf(script, "messages");
        if (!messages.isNull() && !messages.isArray())
            return HttpAnswer::text("messages is not a list", 400);
        if (memberOf(script, "clear").isBool() && script["clear"].asBool())
            state->clear();
        const bool push = memberOf(script, "push").isBool() && script["push"].asBool();
        const bool unread = !push && memberOf(script, "unread").isBool() && script["unread"].asBool();
        int kept = 0;
        std::vector<Json::Value> burst;
        for (const Json::Value& packet : messages) {
            if (!state->store(packet, unread))
                continue;
            ++kept;
            if (push)
                burst.push_back(state->find(textOrNumberOf(packet, "id")));
        }
        const std::string account = textOrNumberOf(script, "account");
        if (!burst.empty() && account.empty())
            s->pushAll(std::move(burst));
        else if (!burst.empty())
            s->pushAllTo(account, std::move(burst));
        const Json::Value& drops = memberOf(script, "dropSends");
        const Json::Value& silences = memberOf(script, "silenceSends");
        const Json::Value& refusals = memberOf(script, "refuseSends");
        if (!refusals.isNull() && !refusals.isArray())
            return HttpAnswer::text("refuseSends is not a list", 400);
        if (drops.isInt() || silences.isInt() || refusals.isArray())
            state->scriptSendFaults(drops.isInt() ? drops.asInt() : 0, memberOf(script, "dropAfterStore").asBool(),
                                    silences.isInt() ? silences.asInt() : 0, refusals);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["kept"] = kept;
        return HttpAnswer::json(answer);
    });
    server.route("POST", "/chat/push", [s, state](const HttpExchange& request) {
        Json::Value body;
        if (!parse(request.body, body) || !body.isObject() || !memberOf(body, "last").isUInt())
            return HttpAnswer::text("no count of messages to push", 400);
        std::vector<Json::Value> burst = state->lastKept(body["last"].asUInt());
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["pushed"] = static_cast<Json::UInt64>(burst.size());
        if (!burst.empty())
            s->pushAll(std::move(burst));
        return HttpAnswer::json(answer);
    });
    server.route("POST", "/chat/revoke", [s, state](const HttpExchange& request) {
        Json::Value body;
        if (!parse(request.body, body) || !body.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const std::string id = textOrNumberOf(body, "id");
        const Json::Value original = state->find(id);
        const int refused = state->revoke(id, textOrNumberOf(body, "pin"));
        Json::Value answer(Json::objectValue);
        answer["code"] = refused;
        if (refused != 0)
            return HttpAnswer::json(answer, 409);
        Json::Value notice(Json::objectValue);
        notice["type"] = "revoke_message";
        notice["id"] = state->nextPushId();
        notice["from"] = original["from"];
        notice["to"] = original["to"];
        if (original.isMember("gid"))
            notice["gid"] = original["gid"];
        notice["body"]["uuid"] = id;
        notice["body"]["mid"] = original["mid"];
        const std::string vender = textOrNumberOf(memberOf(memberOf(original, "body"), "chatinfo"), "venderId");
        if (!vender.empty()) {
            notice["body"]["venderId"] = vender;
            notice["body"]["sessionType"] = 4;
        }
        s->push(notice);
        return HttpAnswer::json(answer);
    });
    server.route("GET", "/chat/message", [state](const HttpExchange& request) {
        auto id = request.form.find("id");
        const std::string wanted = id == request.form.end() ? std::string() : id->second;
        Json::Value answer(Json::objectValue);
        answer["kept"] = static_cast<Json::UInt64>(state->keptCount(wanted));
        answer["packet"] = state->find(wanted);
        answer["sends"] = static_cast<Json::UInt64>(state->sendCount(wanted));
        return HttpAnswer::json(answer);
    });
}

void installChatFunctions(DevServer& server, const std::shared_ptr<ChatState>& state)
{
    // Server history of a customer by time, as the layer's packet JSON.
    server.handleFunction("queryLastLogs", [state](const Json::Value& body, const HttpExchange&) {
        const std::string customer = textOrNumberOf(body, "customer");
        const std::string app = textOrNumberOf(body, "cAppId");
        const std::string self = textOrNumberOf(memberOf(body, "uid"), "pin");
        const unsigned long long start = numberOf(body, "startTimeStamp");
        const bool older = numberOf(body, "reverse") != 0;
        const int num = std::max(1, static_cast<int>(numberOf(body, "num")));
        const std::vector<Json::Value> found = state->byTime(
            customer, self, start, older,
            [&](const StoredMessage& m) { return ChatState::between(m.packet, customer, app, self); },
            static_cast<std::size_t>(num));
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["data"] = listOf(found);
        return HttpAnswer::json(answer);
    });
    // Quoted messages by mid.
    server.handleFunction("queryBatchLastLogs", [state](const Json::Value& body, const HttpExchange&) {
        const std::string customer = textOrNumberOf(body, "customer");
        const std::string app = textOrNumberOf(body, "cAppId");
        const std::string self = textOrNumberOf(memberOf(body, "uid"), "pin");
        std::vector<unsigned long long> mids;
        const Json::Value& filters = memberOf(body, "filters");
        if (filters.isArray())
            for (const Json::Value& f : filters)
                mids.push_back(f.isObject() ? numberOf(f, "mid") : (f.isUInt64() ? f.asUInt64() : 0));
        const std::vector<Json::Value> found = state->select([&](const StoredMessage& m) {
            const unsigned long long mid = m.packet["mid"].asUInt64();
            return std::find(mids.begin(), mids.end(), mid) != mids.end()
                && ChatState::between(m.packet, customer, app, self);
        });
        return HttpAnswer::json(gatewayAnswer("data", listOf(found)));
    });
    server.handleFunction("reportOperation", [](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "venderId").empty() || textOrNumberOf(body, "cpin").empty() || textOrNumberOf(body, "pin").empty())
            return HttpAnswer::json(gatewayRefusal("1", "missing parameters"));
        return HttpAnswer::json(gatewayAnswer(nullptr, Json::Value()));
    });
    // A reply reads as negative service when its text says "NEGATIVE".
    server.handleScene("NegativeServicePreCheck", [](const Json::Value& body, const HttpExchange&) {
        const Json::Value& msg = memberOf(memberOf(body, "params"), "msg");
        const bool negative = textOrNumberOf(memberOf(msg, "body"), "content").find("NEGATIVE") != std::string::npos;
        Json::Value verdict(Json::objectValue);
        verdict["negative"] = negative;
        if (negative) {
            verdict["reason"] = "impolite";
            verdict["toast"]["title"] = "请注意用语";
            verdict["toast"]["content"] = "这条回复可能引起客户不满。";
        }
        return HttpAnswer::json(gatewayAnswer("body", verdict));
    });
    server.handleFunction("batchGetTranslateRes", [](const Json::Value& body, const HttpExchange&) {
        Json::Value data(Json::arrayValue);
        const Json::Value& ids = memberOf(body, "messageIds");
        if (ids.isArray())
            for (const Json::Value& id : ids) {
                Json::Value item(Json::objectValue);
                item["messageId"] = id;
                item["targetLang"] = textOrNumberOf(body, "targetLang");
                item["targetText"] = "translated " + (id.isString() ? id.asString() : std::string());
                item["translateSysName"] = "devserver";
                data.append(item);
            }
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    server.handleFunction("talloInterNalTranslation", [](const Json::Value& body, const HttpExchange&) {
        Json::Value data(Json::objectValue);
        const std::string text = textOrNumberOf(body, "sourceText");
        if (!text.empty()) {
            data["targetText"] = textOrNumberOf(body, "targetLang") + ": " + text;
            data["translateSysName"] = "devserver";
        }
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    server.handleFunction("queryVenderAssistMode", [](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "cpin").empty())
            return HttpAnswer::json(gatewayRefusal("1", "no customer"));
        Json::Value data(Json::objectValue);
        data["mode"] = 1;
        data["timestamp"] = static_cast<Json::UInt64>(nowMs());
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    server.handleFunction("queryVenderAssistInfo", [](const Json::Value&, const HttpExchange&) {
        Json::Value data(Json::objectValue);
        data["show"] = "1";
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    server.handleFunction("im_smart_llm", [](const Json::Value& body, const HttpExchange&) {
        Json::Value data(Json::objectValue);
        data["dataType"] = "tallo";
        data["data"]["summary"] = "客户咨询了配送进度。";
        data["data"]["source"] = textOrNumberOf(memberOf(body, "body"), "source");
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    // "talloSubmitInfo4B", the order assistant's form, is the waiter gateway's.
    // A plug-in page's message for the customer, sent by the server as the agent's.
    server.handleFunction("pluginSendMessage", [](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "cpin").empty() || !memberOf(body, "data").isObject())
            return HttpAnswer::json(gatewayRefusal("1", "no customer or no message"));
        return HttpAnswer::json(gatewayAnswer(nullptr, Json::Value()));
    });
    // The shop's red-packet account holds 100 yuan: a larger amount is refused.
    server.handleFunction("sendB2CRedPacket", [state](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "pin").empty() || textOrNumberOf(body, "requestId").empty())
            return HttpAnswer::json(gatewayRefusal("1", "no sender"));
        if (std::atof(textOrNumberOf(body, "amount").c_str()) > 100)
            return HttpAnswer::json(gatewayRefusal("2", "店铺红包账户余额不足"));
        return HttpAnswer::json(gatewayAnswer("body", state->nextRedPacketId()));
    });
    // The assistant service: message notices and summaries (form posts).
    server.route("POST", "/api/message/receive", [](const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    auto summary = [](const HttpExchange& request) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        auto source = request.form.find("source");
        answer["data"]["summary"] = "客户咨询了配送进度。";
        answer["data"]["source"] = source == request.form.end() ? std::string() : source->second;
        return HttpAnswer::json(answer);
    };
    server.route("POST", "/api/summary/getChatSummary", summary);
    server.route("POST", "/api/getChatSummary", summary);
}

} // namespace

// The chat server: messages with acks (a resend of an id is acknowledged once more with
// the same mid), revokes by the sender, pulls, read checks, transfers, invitations,
// acknowledgements, typing and red-packet events; the chat gateway functions and the
// assistant service; the customers' side as tests script it.
void installChatHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record)
{
    auto state = std::make_shared<ChatState>();
    installChatPackets(server, state, record);
    installChatFunctions(server, state);
    installChatScript(server, state);
}

} // namespace devserver
