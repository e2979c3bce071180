#include "WaiterStandIn.h"
#include "devserver/JsonFields.h"

#include "devserver/DevServerPrivate.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

namespace {


const int kMaxBlackListPage = 100;
const unsigned kStarredPage = 20;

const std::set<std::string> kWaiterPushTypes = {"set_customer_starred_flag",
                                                "get_customer_starred_flag",
                                                "event_message",
                                                "transfer_is_over_shop",
                                                "transfer_over_shop_type",
                                                "call_result",
                                                "sms_result"};
// The "event_message" types of the waiter; the chat's and the session's are theirs.
const std::set<std::string> kWaiterEventTypes = {"black_list",
                                                 "sys_data",
                                                 "avatar",
                                                 "mall_isv_robot_config_notify",
                                                 "tallo_set_waiter_settings",
                                                 "tallo_waiter_todo_notice",
                                                 "agent_todo_event",
                                                 "ms_platform_tips_to_waiter"};

Json::Value defaultWaiterInfo()
{
    Json::Value info(Json::objectValue);
    info["mallId"] = Json::Int64(1001);
    info["mallName"] = "示例旗舰店";
    info["waiterAuth"] = 1;
    info["venderId"] = "10001";
    info["realType"] = 2;
    info["status"] = 1;
    info["statusStrate"] = "online";
    info["venderLogo"] = "";
    return info;
}

Json::Value defaultTransferGroups()
{
    Json::Value answer(Json::objectValue);
    answer["code"] = 1;
    answer["msg"] = "success";
    answer["mall"] = Json::Value(Json::arrayValue);
    return answer;
}

// A push of the type to the requester, with an id of its own: the request that asked
// for it waits for no reply.
Reply pushReply(const std::string& type, const std::string& id, const Json::Value& body)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = type;
    packet["id"] = id;
    packet["body"] = body;
    Reply reply;
    reply.packets.push_back(packet);
    return reply;
}

// The waiter server's memory, scripted by tests through POST /waiter/script:
//   {"clear": true,
//    "clearBlackList": true,                    the black list emptied (before "blackList" adds to it)
//    "blackList": [{"app1", "pin1"}],          the black list, served page by page
//    "starred": [{"appId", "pin", "status", "time"}], star flags (starred while status > 0)
//    "waiterInfo": {...}, "inviteMessage": "...",
//    "transferGroups": a "get_over_shop_transfer_group" answer,
//    "overShop": n, "overShopTypes": [n, ...],
//    "fail": {"<type>": {"code", "msg"}}       answered with a failure packet
//    "refuseBatches": [n, ...]                  the nth star batches (from 1) refused, resultCode 0
//    "silent": ["<type>"]}                      never answered, as a request timing out
class WaiterState
{
public:
    void script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (memberOf(script, "clear").asBool()) {
            m_blackList.clear();
            m_starred.clear();
            m_waiterInfo = defaultWaiterInfo();
            m_invite.clear();
            m_transferGroups = defaultTransferGroups();
            m_overShop = 0;
            m_overShopTypes = Json::Value(Json::arrayValue);
            m_failures.clear();
            m_silent.clear();
            m_refusedBatches.clear();
            m_batches = 0;
        }
        for (const Json::Value& n : memberOf(script, "refuseBatches")) {
            if (n.isInt())
                m_refusedBatches.insert(n.asInt());
        }
        if (memberOf(script, "clearBlackList").asBool())
            m_blackList.clear();
        for (const Json::Value& item : memberOf(script, "blackList")) {
            if (item.isObject())
                m_blackList.push_back(item);
        }
        for (const Json::Value& item : memberOf(script, "starred")) {
            if (item.isObject() && !textOf(item, "pin").empty())
                m_starred[accountKeyOf(textOf(item, "appId"), textOf(item, "pin"))] = item;
        }
        if (memberOf(script, "waiterInfo").isObject())
            m_waiterInfo = script["waiterInfo"];
        if (memberOf(script, "inviteMessage").isString())
            m_invite = script["inviteMessage"].asString();
        if (memberOf(script, "transferGroups").isObject())
            m_transferGroups = script["transferGroups"];
        if (memberOf(script, "overShop").isInt())
            m_overShop = script["overShop"].asInt();
        if (memberOf(script, "overShopTypes").isArray())
            m_overShopTypes = script["overShopTypes"];
        const Json::Value& failures = memberOf(script, "fail");
        if (failures.isObject()) {
            for (const std::string& type : failures.getMemberNames())
                m_failures[type] = failures[type];
        }
        for (const Json::Value& type : memberOf(script, "silent")) {
            if (type.isString())
                m_silent.insert(type.asString());
        }
    }

    // A scripted failure or silence of the type, ahead of its answer.
    bool scripted(const std::string& type, Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_silent.count(type)) {
            reply = Reply::silence();
            return true;
        }
        const auto failure = m_failures.find(type);
        if (failure == m_failures.end())
            return false;
        const Json::Value& code = memberOf(failure->second, "code");
        reply = Reply::failure(code.isInt() ? code.asInt() : 500, textOf(failure->second, "msg"));
        return true;
    }

    Reply blackList(const Json::Value& body)
    {
        const Json::Value& page = memberOf(body, "page");
        const Json::Value& pageSize = memberOf(body, "pageSize");
        if (textOf(body, "venderId").empty() || !page.isInt() || page.asInt() < 1 || !pageSize.isInt() ||
            pageSize.asInt() < 1 || pageSize.asInt() > kMaxBlackListPage)
            return Reply::failure(400, "venderId, page or pageSize invalid");
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["total"] = Json::UInt64(m_blackList.size());
        Json::Value& items = answer["talloBlackListItemList"] = Json::Value(Json::arrayValue);
        const std::size_t first = std::size_t(page.asInt() - 1) * std::size_t(pageSize.asInt());
        for (std::size_t i = first; i < m_blackList.size() && items.size() < pageSize.asUInt(); ++i)
            items.append(m_blackList[i]);
        return Reply::body(answer);
    }

    Reply batchSetStarred(const Json::Value& body)
    {
        const Json::Value& items = memberOf(body, "items");
        if (!items.isArray())
            return Reply::failure(400, "items missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["items"] = Json::Value(Json::arrayValue);
        if (m_refusedBatches.count(++m_batches)) {
            answer["resultCode"] = 0;
            return Reply::body(answer);
        }
        answer["resultCode"] = 1;
        for (const Json::Value& item : items) {
            if (!textOf(item, "pin").empty())
                answer["items"].append(setFlag(item));
        }
        return Reply::body(answer);
    }

    Reply setStarred(const Json::Value& body)
    {
        if (textOf(body, "pin").empty() || !memberOf(body, "status").isInt())
            return Reply::failure(400, "pin or status missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        setFlag(body);
        return Reply::body(Json::Value(Json::objectValue));
    }

    // Newest first, a page of those starred before the start time (0: the newest).
    Reply starredList(const Json::Value& body)
    {
        const Json::Value& startTime = memberOf(body, "startTime");
        if (!startTime.isUInt64())
            return Reply::failure(400, "startTime missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> starred;
        for (const auto& entry : m_starred) {
            const Json::Value& item = entry.second;
            const Json::UInt64 time = memberOf(item, "time").isUInt64() ? item["time"].asUInt64() : 0;
            if (memberOf(item, "status").asInt() > 0 && (startTime.asUInt64() == 0 || time < startTime.asUInt64()))
                starred.push_back(item);
        }
        std::sort(starred.begin(), starred.end(), [](const Json::Value& a, const Json::Value& b) {
            return a["time"].asUInt64() > b["time"].asUInt64();
        });
        Json::Value answer(Json::objectValue);
        answer["end"] = starred.size() <= kStarredPage ? 1 : 0;
        answer["starredList"] = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < starred.size() && i < kStarredPage; ++i)
            answer["starredList"].append(starred[i]);
        return Reply::body(answer);
    }

    // Answered by a push of the same type: the flags of the asked customers.
    Reply starredFlags(const Json::Value& body)
    {
        if (!body.isArray()) {
            std::cerr << "devserver: get_customer_starred_flag without a list" << std::endl;
            return Reply::silence();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value flags(Json::arrayValue);
        for (const Json::Value& asked : body) {
            const auto known = m_starred.find(accountKeyOf(textOf(asked, "appId"), textOf(asked, "pin")));
            Json::Value flag(Json::objectValue);
            flag["appId"] = textOf(asked, "appId");
            flag["pin"] = textOf(asked, "pin");
            flag["status"] = known == m_starred.end() ? 0 : known->second["status"].asInt();
            flag["time"] = known == m_starred.end() ? Json::UInt64(0) : known->second["time"].asUInt64();
            flags.append(flag);
        }
        return pushReply("get_customer_starred_flag", nextPushId(), flags);
    }

    Reply waiterInfo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return Reply::body(m_waiterInfo);
    }

    Reply inviteMessage()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        answer["data"]["content"] = m_invite;
        return Reply::body(answer);
    }

    Reply setInviteMessage(const Json::Value& body)
    {
        if (!memberOf(body, "content").isString())
            return Reply::failure(400, "content missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_invite = body["content"].asString();
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        return Reply::body(answer);
    }

    Reply transferGroups(const Json::Value& body)
    {
        if (!memberOf(body, "type").isInt())
            return Reply::failure(400, "type missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        return Reply::body(m_transferGroups);
    }

    Reply isOverShop(const Json::Value& body)
    {
        if (textOf(body, "waiter").empty()) {
            std::cerr << "devserver: transfer_is_over_shop without waiter" << std::endl;
            return Reply::silence();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["overShop"] = m_overShop;
        return pushReply("transfer_is_over_shop", nextPushId(), answer);
    }

    Reply overShopType()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value types(Json::arrayValue);
        for (const Json::Value& type : m_overShopTypes) {
            Json::Value item(Json::objectValue);
            item["type"] = type;
            types.append(item);
        }
        return pushReply("transfer_over_shop_type", nextPushId(), types);
    }

    std::string nextPushId() { return "waiter-push-" + std::to_string(++m_pushes); }

private:
    // The stored item, with its time, for one star item of a request.
    Json::Value setFlag(const Json::Value& item)
    {
        Json::Value stored(Json::objectValue);
        stored["appId"] = textOf(item, "appId");
        stored["pin"] = textOf(item, "pin");
        stored["status"] = memberOf(item, "status").isInt() ? item["status"].asInt() : 0;
        stored["time"] = Json::UInt64(nowMs());
        m_starred[accountKeyOf(textOf(item, "appId"), textOf(item, "pin"))] = stored;
        return stored;
    }

    std::mutex m_mutex;
    std::vector<Json::Value> m_blackList;
    std::map<std::string, Json::Value> m_starred;
    Json::Value m_waiterInfo = defaultWaiterInfo();
    std::string m_invite;
    std::set<int> m_refusedBatches;
    int m_batches = 0;
    Json::Value m_transferGroups = defaultTransferGroups();
    int m_overShop = 0;
    Json::Value m_overShopTypes = Json::Value(Json::arrayValue);
    std::map<std::string, Json::Value> m_failures;
    std::set<std::string> m_silent;
    std::atomic<int> m_pushes{0};
};

} // namespace

// The waiter server: the black list, star flags, the agent's information, the
// invitation message and over-shop transfer, scripted failures and silences; and the
// waiter pushes on demand (POST /waiter/push with {"type", "body"} and optionally
// "from", "to" and "timestamp" sends one to every connection; an "event_message" must
// carry a waiter event type, any sub-type).
void installWaiterHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record)
{
    waiterstandin::installGatewayHandlers(server, record);
    auto state = std::make_shared<WaiterState>();
    using Answer = std::function<Reply(WaiterState&, const Json::Value& body)>;
    const auto serve = [&server, state](const std::string& type, Answer answer) {
        server.handle(type, [state, type, answer](const Json::Value& request) {
            Reply reply;
            if (state->scripted(type, reply))
                return reply;
            return answer(*state, memberOf(request, "body"));
        });
    };
    serve("get_black_list", [](WaiterState& s, const Json::Value& body) { return s.blackList(body); });
    serve("batch_set_customer_starred_flags",
          [](WaiterState& s, const Json::Value& body) { return s.batchSetStarred(body); });
    serve("set_customer_starred_flag", [](WaiterState& s, const Json::Value& body) { return s.setStarred(body); });
    serve("get_customer_starred_list", [](WaiterState& s, const Json::Value& body) { return s.starredList(body); });
    serve("get_customer_starred_flag", [](WaiterState& s, const Json::Value& body) { return s.starredFlags(body); });
    serve("get_waiter_info", [](WaiterState& s, const Json::Value&) { return s.waiterInfo(); });
    serve("invite_message_get", [](WaiterState& s, const Json::Value&) { return s.inviteMessage(); });
    serve("invite_message_set", [](WaiterState& s, const Json::Value& body) { return s.setInviteMessage(body); });
    serve("get_over_shop_transfer_group",
          [](WaiterState& s, const Json::Value& body) { return s.transferGroups(body); });
    serve("transfer_is_over_shop", [](WaiterState& s, const Json::Value& body) { return s.isOverShop(body); });
    serve("transfer_over_shop_type", [](WaiterState& s, const Json::Value&) { return s.overShopType(); });

    server.route("POST", "/waiter/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        state->script(script);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    DevServer* s = &server;
    server.route("POST", "/waiter/push", [s, state](const HttpExchange& request) {
        Json::Value push;
        if (!parse(request.body, push) || !push.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const std::string type = textOf(push, "type");
        if (!kWaiterPushTypes.count(type) || !push.isMember("body"))
            return HttpAnswer::text("not a waiter push", 400);
        if (type == "event_message" && !kWaiterEventTypes.count(textOf(push["body"], "type")))
            return HttpAnswer::text("not a waiter event", 400);
        Json::Value packet(Json::objectValue);
        packet["type"] = type;
        packet["id"] = state->nextPushId();
        packet["body"] = push["body"];
        for (const char* side : {"from", "to"}) {
            if (memberOf(push, side).isObject())
                packet[side] = push[side];
        }
        if (memberOf(push, "timestamp").isUInt64())
            packet["timestamp"] = push["timestamp"];
        s->push(packet);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["id"] = packet["id"];
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
