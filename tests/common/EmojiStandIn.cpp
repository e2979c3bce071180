#include "EmojiStandIn.h"

#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

namespace testsupport {

namespace {

devserver::HttpAnswer post(devserver::DevServer& server, const std::string& path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange);
}

} // namespace

bool scriptEmoji(devserver::DevServer& server, const Json::Value& script)
{
    return post(server, "/emoji/script", script).status == 200;
}

bool scriptEmojiFault(devserver::DevServer& server, const std::string& call, int code, const std::string& message)
{
    Json::Value fault(Json::objectValue);
    fault["call"] = call;
    fault["kind"] = "code";
    fault["code"] = code;
    fault["msg"] = message;
    Json::Value body(Json::objectValue);
    body["faults"].append(fault);
    return scriptEmoji(server, body);
}

SeededEmojis seedEmojis(devserver::DevServer& server, const std::string& pin, int groupCount, int emojiCount, bool hostile,
           const Json::Value& more)
{
    Json::Value body = more.isObject() ? more : Json::Value(Json::objectValue);
    body["pin"] = pin;
    body["groups"] = groupCount;
    body["emojis"] = emojiCount;
    body["hostile"] = hostile;
    const devserver::HttpAnswer answer = post(server, "/emoji/seed", body);
    SeededEmojis made;
    Json::Value parsed;
    if (answer.status != 200 || !JSONUtils::parseJSON(answer.body, parsed))
        return made;
    for (const Json::Value& group : parsed["groups"]) {
        std::vector<std::uint64_t> ids;
        for (const Json::Value& id : group["emojis"])
            ids.push_back(id.asUInt64());
        made.emplace_back(group["id"].asUInt64(), ids);
    }
    return made;
}

int emojiCalls(const devserver::DevServer& server, const std::string& method)
{
    const std::string needle = "\"method\":\"" + method + "\"";
    int count = 0;
    for (const devserver::HttpExchange& exchange : server.httpRequests()) {
        const auto id = exchange.form.find("functionId");
        const auto body = exchange.form.find("body");
        if (id == exchange.form.end() || body == exchange.form.end())
            continue;
        if (id->second == method || body->second.find(needle) != std::string::npos)
            ++count;
    }
    return count;
}

} // namespace testsupport
