// The day the stand-in is given, made for whichever agent logs in: the day is written for
// one agent, and a password login of another makes it again with that one in its place, as
// a server that knows every agent of the shop answers each with its own day. What the agent
// did in the day (the day's record) is handed back each time the day is made.
#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

namespace {

// The text with each ":"-separated part that names the agent naming the other one.
std::string swapAgent(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(':', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += lower(part) == from ? to : part;
        if (end == std::string::npos)
            return out;
        out += ':';
        start = end + 1;
    }
}

// The value with every text and member name that names the agent naming the other one.
Json::Value swapAgent(const Json::Value& value, const std::string& from, const std::string& to)
{
    if (value.isString())
        return Json::Value(swapAgent(value.asString(), from, to));
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : value)
            out.append(swapAgent(item, from, to));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (const std::string& name : value.getMemberNames())
            out[swapAgent(name, from, to)] = swapAgent(value[name], from, to);
        return out;
    }
    return value;
}

class Day
{
public:
    Day(DevServer& server, std::shared_ptr<DayRecord> record)
        : m_server(server)
        , m_record(std::move(record))
    {
    }

    // Keeps the day and makes it for its own agent; the path of a step refused, else empty.
    std::string script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writtenFor = lower(textOf(script, "agent"));
        m_time = script["time"].asUInt64();
        m_steps = script["steps"];
        return makeFor(m_writtenFor);
    }

    // A login of the account: its day, unless the day is already its own.
    void loggedIn(const std::string& pin)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_steps.isArray() || pin.empty() || lower(pin) == m_madeFor)
            return;
        makeFor(lower(pin));
    }

private:
    // Under the lock.
    std::string makeFor(const std::string& agent)
    {
        m_madeFor = agent;
        std::string refused;
        for (const Json::Value& step : m_steps) {
            HttpExchange post;
            post.method = "POST";
            post.body = compact(swapAgent(step["body"], m_writtenFor, agent));
            const std::string path = textOf(step, "path");
            if (m_server.answerAs(path, post).status != 200 && refused.empty())
                refused = path;
        }
        m_record->dayGiven(m_time);
        return refused;
    }

    DevServer& m_server;
    const std::shared_ptr<DayRecord> m_record;
    std::mutex m_mutex;
    std::string m_writtenFor;
    std::string m_madeFor;
    unsigned long long m_time = 0;
    Json::Value m_steps;
};

bool isFailure(const Reply& reply)
{
    return reply.kind != Reply::Packets || reply.packets.empty() || reply.packets.front().isMember("failure");
}

} // namespace

// POST /day/script {"agent": "<pin>", "time": <the day's time, ms>, "steps": [{"path", "body"}]}:
// each step answered as a POST of its body to its path would be, for the agent named; then,
// at each password login of another account, the steps again with that account in the agent's
// place, replacing the day of the one before. What the day's record keeps of a day of that
// time goes back to its servers each time; a record of another day starts again.
void installDayHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record)
{
    auto day = std::make_shared<Day>(server, record);
    server.route("POST", "/day/script", [day](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || textOf(script, "agent").empty() || !memberOf(script, "time").isUInt64() ||
            !memberOf(script, "steps").isArray())
            return HttpAnswer::text("no agent, time or steps", 400);
        const std::string refused = day->script(script);
        if (!refused.empty())
            return HttpAnswer::text("the stand-in did not take " + refused, 400);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    const PacketHandler auth = server.handlerOf("auth");
    server.handle("auth", [auth, day](const Json::Value& request) {
        Reply reply = auth ? auth(request) : Reply::silence();
        const bool password = !textOf(memberOf(request, "body"), "token").empty() && textOf(request, "aid").empty();
        if (password && !isFailure(reply))
            day->loggedIn(textOf(memberOf(request, "from"), "pin"));
        return reply;
    });
}

} // namespace devserver
