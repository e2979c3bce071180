/*
 * Answers the agents' tool requests on the dev server: risk reports, material listings, business
 * tags, outbound calls with text messages, and customer lookups. installToolHandlers wires each
 * request to a lambda, and those that need memory share an object holding the reports, the tags or
 * the calls, each behind its own mutex. Filed reports, agents' tags and line usage are handed to
 * the day's record after a change and put back through the restore callbacks registered there. A
 * placed call goes on after its answer: timers move it from state to state and push each result to
 * the agent who placed it.
 */
#include "WaiterStandIn.h"

#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {
namespace waiterstandin {

namespace {

// Both codes travel in the answer's "code" member. The /api.do route reads the accepted one back
// from the finished answer to decide whether a text message's delivery is pushed.
const int kCallAccepted = 226001;
const int kCallRefused = 226400;
const char kFormType[] = "application/x-www-form-urlencoded;charset=utf-8";

// For the gateway tools. The call service and the card functions refuse through callAnswer, whose
// code is a number.
HttpAnswer refused(const std::string& msg)
{
    return HttpAnswer::json(gatewayRefusal("1", msg));
}

// The material and recharge handlers call gatewayAnswer themselves, because their payload goes
// under "data" instead.
HttpAnswer body(const Json::Value& value)
{
    return HttpAnswer::json(gatewayAnswer("body", value));
}

// The call service's envelope.
HttpAnswer callAnswer(int code, const std::string& msg, const Json::Value& value = Json::Value(Json::objectValue))
{
    // A refusal has the same three members as a success: its "body" is the default empty object,
    // so a client can read the member either way.
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    answer["body"] = value;
    return HttpAnswer::json(answer);
}

// The tools' own identity members: "pin", "appid", "aid".
bool toolCallerIdentified(const Json::Value& request)
{
    // The id is spelled "appid" here but "appId" in gatewayIdentified, so the two checks are not
    // interchangeable. This one also insists on the "pc" client.
    return !missing(request, {"pin", "appid", "aid"}) && textOf(request, "clientType") == "pc";
}

// The members the client's gateway parameters write.
bool gatewayIdentified(const Json::Value& request)
{
    // clientType has to be present, but its value is not compared.
    return !missing(request, {"appId", "pin", "aid", "clientType"});
}

// An absent field and an empty one both give null, so callers need not tell them apart. The
// pointer leads into request.form and is good only as long as the request is.
const std::string* field(const HttpExchange& request, const char* name)
{
    const auto found = request.form.find(name);
    return found == request.form.end() || found->second.empty() ? nullptr : &found->second;
}

bool formMissing(const HttpExchange& request, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!field(request, name))
            return true;
    }
    return false;
}

// The header's value is compared whole: the same media type without the charset, or with a space
// before it, does not count as a form.
bool isForm(const HttpExchange& request)
{
    const auto type = request.headers.find("content-type");
    return type != request.headers.end() && type->second == kFormType;
}

// An absent field becomes an empty string, so a comparison such as clientType against "pc" fails
// for it without a separate test.
std::string formText(const HttpExchange& request, const char* name)
{
    const std::string* value = field(request, name);
    return value ? *value : std::string();
}

// For line B1 the number is "400-B1". Its callType 2 also brings bizType and the key "key-B1",
// which lines of callType 1 go without.
Json::Value account(int type, const char* id, const char* name, Json::UInt64 balance, int callType)
{
    Json::Value value(Json::objectValue);
    value["type"] = type;
    value["accountId"] = id;
    value["name"] = name;
    value["balance"] = balance;
    value["num"] = std::string("400-") + id;
    value["callType"] = callType;
    if (callType == 2) {
        value["bizType"] = "outbound";
        value["bizKey"] = std::string("key-") + id;
    }
    return value;
}

// The shop's lines: what each holds for calls (type 1, in minutes) and for text messages
// (type 2, in messages), as a line of a shop has it; what the day used is taken off.
struct Line
{
    // Also the second half of the usage key: text messages on A1 are counted under "2:A1".
    const char* id;
    const char* name;
    int callType;
    // What the line starts with. The table is constant: usage is counted in CallService and
    // subtracted when a balance is asked for.
    Json::UInt64 minutes;
    Json::UInt64 texts;
};
const Line kLines[] = {
    {"A1", "店铺主线路", 1, 1280, 500},
    {"B1", "大促活动线路", 2, 20, 20},
};
// A line of another kind of account, listed under the type after the one asked.
const Line kOtherLine = {"C1", "其他业务线路", 1, 7, 7};

// A call the service placed, as it goes: ringing, then talking, then over (or cancelled
// while it rang).
struct Call
{
    // Over is final: no move made here starts from it, so a timer that comes late changes nothing.
    enum State { Ringing, Talking, Over } state = Ringing;
    // The pin of the request that placed the call; the call's results are pushed to it.
    std::string agent;
    // The line charged for the minutes once the customer hangs up.
    std::string accountId;
};

// The call service's memory: the calls, how the next ones go, and what the day used of
// each line ("<type>:<accountId>": minutes or messages), kept in the day's record.
class CallService
{
public:
    explicit CallService(std::shared_ptr<DayRecord> record) : m_record(std::move(record)) {}

    // How the next calls go: the customer answers after ringMs and hangs up after talkMs,
    // or refuses the call once it rang.
    struct Course
    {
        // Until /waiter/calls sets another course, a call is answered after 3 seconds and ends 8
        // seconds later.
        int ringMs = 3000;
        int talkMs = 8000;
        bool refused = false;
    };
    // Negative times are raised to 0. Calls already placed keep the course they began with,
    // because followCall takes its copy when it starts.
    void setCourse(int ringMs, int talkMs, bool refused)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_course.ringMs = std::max(0, ringMs);
        m_course.talkMs = std::max(0, talkMs);
        m_course.refused = refused;
    }
    // Returns a copy made under the lock, so its three values come from the same setCourse.
    Course course()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_course;
    }

    // Type 2 reads the line's texts, any other type its minutes. With 3 minutes used, A1 answers
    // 1280 - 3 = 1277. The values are unsigned, so a line used beyond what it holds must be caught
    // and answered as 0; the subtraction would wrap to a huge balance.
    Json::UInt64 balance(int type, const Line& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Json::UInt64 held = type == 2 ? line.texts : line.minutes;
        const Json::UInt64 used = m_used.get(std::to_string(type) + ":" + line.id, 0).asUInt64();
        return held > used ? held - used : 0;
    }
    void use(int type, const std::string& accountId, Json::UInt64 amount)
    {
        // The totals are copied under the lock and recorded after it is released. The mutex is not
        // recursive, so a record that called back into this object while it was held would
        // deadlock.
        Json::Value used;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Json::Value& line = m_used[std::to_string(type) + ":" + accountId];
            // The first use of a line finds the null member that operator[] has just created,
            // which counts as 0.
            line = (line.isUInt64() ? line.asUInt64() : 0) + amount;
            used = m_used;
        }
        m_record->keep("lines", used);
    }
    void restore(const Json::Value& kept)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces all usage counted so far. Anything but an object is taken as no usage, because
        // m_used is indexed by name and must stay an object.
        m_used = kept.isObject() ? kept : Json::Value(Json::objectValue);
    }

    // Ids run "M-1", "M-2" and so on for the life of this object. Entries are not erased when a
    // call ends, so a late timer or cancel finds the call in state Over.
    std::string place(const std::string& agent, const std::string& accountId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string id = "M-" + std::to_string(++m_placed);
        m_calls[id] = Call{Call::Ringing, agent, accountId};
        return id;
    }
    // The call goes from one state to the next; false when it was not in the first.
    bool move(const std::string& id, Call::State from, Call::State to, Call* call = nullptr)
    {
        // The test and the change happen under one lock. When a timer and a cancel want to move
        // the same call, one gets true and the other false, and the true result is the right to
        // push or charge.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_calls.find(id);
        if (found == m_calls.end() || found->second.state != from)
            return false;
        found->second.state = to;
        // The copy is made after the change, so it carries the new state, and the caller can use
        // it without the lock.
        if (call)
            *call = found->second;
        return true;
    }

private:
    std::shared_ptr<DayRecord> m_record;
    std::mutex m_mutex;
    Course m_course;
    int m_placed = 0;
    std::map<std::string, Call> m_calls;
    // The one member handed to the day's record; the calls, their counter and the course live in
    // memory only. It starts as an object because it is indexed by key.
    Json::Value m_used{Json::objectValue};
};

// The status is part of the id, so the results of one call differ: "call-M-1-0" when it is
// answered, "call-M-1-2" when it is over.
Json::Value callResult(int statusCode, const char* statusName, const std::string& messageId)
{
    Json::Value result(Json::objectValue);
    result["type"] = "call_result";
    result["id"] = "call-" + messageId + "-" + std::to_string(statusCode);
    result["body"]["statusCode"] = statusCode;
    result["body"]["statusName"] = statusName;
    result["body"]["messageId"] = messageId;
    return result;
}

// The call's course after it was placed, told as the call service tells it: status 0 when
// the customer answers once it rang, 2 when the customer hangs up after talking (the
// minutes begun are taken off its line), 1 when the customer refuses it.
void followCall(DevServer& server, const std::shared_ptr<CallService>& service, const std::string& id)
{
    // Taken once, so a course set while this call rings does not change its talking time or its
    // outcome.
    const CallService::Course course = service->course();
    // The timers keep a plain pointer to the server but a shared one to the service, which
    // therefore lives at least until they have run.
    DevServer* s = &server;
    server.after(course.ringMs, [s, service, id, talkMs = course.talkMs, refused = course.refused] {
        Call call;
        // If the agent cancelled while it rang, the move fails and no refusal is pushed.
        if (refused) {
            if (service->move(id, Call::Ringing, Call::Over, &call))
                s->pushAllTo(call.agent, {callResult(1, "客户拒接", id)});
            return;
        }
        if (!service->move(id, Call::Ringing, Call::Talking, &call))
            return;
        s->pushAllTo(call.agent, {callResult(0, "通话中", id)});
        // Started only once the call is answered, so talkMs counts from there: with the default
        // course the call is over 11000 ms after it was placed.
        s->after(talkMs, [s, service, id, talkMs] {
            Call over;
            // A call the agent hung up is already Over, so neither the push nor the charge below
            // follows.
            if (!service->move(id, Call::Talking, Call::Over, &over))
                return;
            s->pushAllTo(over.agent, {callResult(2, "通话结束", id)});
            // Rounds up to whole minutes, at least one: 8000 ms gives 67999 / 60000 = 1, 60001 ms
            // gives 2, and 0 ms is raised from 0 to 1. Widening before the addition keeps a talkMs
            // near the int limit from overflowing.
            service->use(1, over.accountId, std::max<Json::UInt64>(1, (Json::UInt64(talkMs) + 59999) / 60000));
        });
    });
}

// Checks run from general to particular: the content type (415), then who asks, then what each
// action needs. Refusals after the first keep the call service's envelope, with the reason in
// "msg".
HttpAnswer callService(DevServer& server, const HttpExchange& request, const std::shared_ptr<CallService>& service)
{
    const std::string action = formText(request, "action");
    if (!isForm(request))
        return HttpAnswer::json(Json::Value("form expected"), 415);
    if (formMissing(request, {"app", "token", "pin", "action"}) || formText(request, "clientType") != "pc")
        return callAnswer(kCallRefused, "who is asking");
    // An absent or non-numeric type becomes 0, which the actions that demand type 1 or 2 refuse.
    const int type = std::atoi(formText(request, "type").c_str());
    if (action == "accountInfoList") {
        if (formMissing(request, {"venderId", "type", "clientVersion"}))
            return callAnswer(kCallRefused, "venderId or type missing");
        Json::Value accounts(Json::arrayValue);
        for (const Line& line : kLines)
            accounts.append(account(type, line.id, line.name, service->balance(type, line), line.callType));
        // Asked for type 1, the list holds A1 and B1 as type 1 and then C1 as type 2, with C1's
        // balance in messages. The client has to go by each entry's type.
        accounts.append(account(type + 1, kOtherLine.id, kOtherLine.name, service->balance(type + 1, kOtherLine),
                                kOtherLine.callType));
        return callAnswer(kCallAccepted, "ok", accounts);
    }
    if (action == "allTemplates") {
        if (formMissing(request, {"caller"}))
            return callAnswer(kCallRefused, "caller missing");
        Json::Value templates(Json::arrayValue);
        Json::Value first(Json::objectValue);
        first["id"] = 101;
        first["title"] = "发货通知";
        first["content"] = "您的订单已发出，请注意查收";
        templates.append(first);
        return callAnswer(kCallAccepted, "ok", templates);
    }
    if (action == "call") {
        if (formMissing(request, {"caller", "called", "accountId", "clientVersion"}) || type != 1)
            return callAnswer(kCallRefused, "call refused");
        Json::Value started(Json::objectValue);
        // The call must be in the service's map before followCall starts its timers, since they
        // find it by this id. The client gets the same id, and the pushed results carry it as
        // messageId.
        started["messageId"] = service->place(formText(request, "pin"), formText(request, "accountId"));
        followCall(server, service, started["messageId"].asString());
        return callAnswer(kCallAccepted, "calling", started);
    }
    if (action == "message") {
        if (formMissing(request, {"caller", "called", "accountId", "template", "sms", "clientVersion"}) || type != 2)
            return callAnswer(kCallRefused, "message refused");
        // Each message takes one off the line's texts. The delivery result is pushed by the
        // /api.do route once it has seen this acceptance.
        service->use(2, formText(request, "accountId"), 1);
        return callAnswer(kCallAccepted, "sent");
    }
    if (action == "cancelCall") {
        if (formMissing(request, {"caller", "messageId", "accountId", "clientVersion"}) || type != 1)
            return callAnswer(kCallRefused, "cancel refused");
        // Cancelled while it rings, or hung up by the agent once connected.
        const std::string id = formText(request, "messageId");
        // Ringing has to be tried first: if the customer answers between the two moves, the second
        // still catches the call, while in the reverse order both could miss it. An unknown or
        // finished call moves nowhere and is still answered as cancelled.
        service->move(id, Call::Ringing, Call::Over) || service->move(id, Call::Talking, Call::Over);
        return callAnswer(kCallAccepted, "cancelled");
    }
    return callAnswer(kCallRefused, "unknown action " + action);
}

// The customers' business tags: the day's own (POST /waiter/tags {"customers": {"<sid>":
// tagId}}), and over them those the agent set or took away (0), kept in the day's record;
// GET /waiter/tags answers the tagged ones as they are now, in the same form.
class CustomerTags
{
public:
    // Replaces the whole of the day's tags. Those the agents set stay and still take precedence,
    // and they alone go into the record.
    void setDays(const Json::Value& customers)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_days = customers.isObject() ? customers : Json::Value(Json::objectValue);
    }
    // The agent's tags now.
    Json::Value set(const std::string& sid, int tagId)
    {
        // A 0 is stored, not erased, because it has to hide the day's tag: with {"c1": 2} from the
        // day and 0 from the agent, c1 is untagged. The returned copy is what callers hand to the
        // record.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agents[sid] = tagId;
        return m_agents;
    }
    void restore(const Json::Value& kept)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agents = kept.isObject() ? kept : Json::Value(Json::objectValue);
    }
    // Every tagged customer's tag now.
    Json::Value all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works on a copy, so that dropping entries leaves the stored tags as they are.
        Json::Value tags = m_days;
        for (const std::string& sid : m_agents.getMemberNames())
            tags[sid] = m_agents[sid];
        // The names are a separate list, so members can be removed while looping. Zeros go here,
        // after the overlay; dropped any earlier, they could not cancel a day's tag.
        for (const std::string& sid : tags.getMemberNames())
            if (!tags[sid].isInt() || tags[sid].asInt() <= 0)
                tags.removeMember(sid);
        return tags;
    }
    // 0 when untagged.
    int of(const std::string& sid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An agent's entry wins even when it is 0. For a customer in neither set, operator[] adds
        // a null to m_days; it reads as 0 here and is dropped by all().
        const Json::Value& tag = m_agents.isMember(sid) ? m_agents[sid] : m_days[sid];
        return tag.isInt() ? tag.asInt() : 0;
    }

private:
    std::mutex m_mutex;
    Json::Value m_days{Json::objectValue};
    Json::Value m_agents{Json::objectValue};
};

// The shop's business tags by id, as its agents named them.
std::string tagName(int id)
{
    // Every id but 1 gets the second name, so an id outside the two listed tags still has a name
    // to show.
    return id == 1 ? "重点客户" : "售后跟进";
}

bool customerIdentified(const HttpExchange& request)
{
    return isForm(request) && !formMissing(request, {"appId", "aid", "account", "customer"})
        && formText(request, "clientType") == "pc";
}

} // namespace

// Call it while setting up the server. The lambdas own the shared state, so it lives as long as
// they do, and the server itself must outlive them because some keep a plain pointer to it.
void installToolHandlers(DevServer& server, const GatewayRoutes& routes, const std::shared_ptr<DayRecord>& record)
{
    // A reference is enough, since serve is used only during this call. routes.scripted is copied
    // further down because route lambdas keep it.
    const auto& serve = routes.serve;

    // Risk reports.
    serve("checkTalloBlackAndAssault", [](const Json::Value& request) {
        const std::string customer = textOf(request, "customer");
        if (customer.empty() || missing(request, {"waiter"}) || !memberOf(request, "type").isInt())
            return refused("customer, waiter or type missing");
        Json::Value check(Json::objectValue);
        // The customer's name picks the outcome by its beginning: "forced-1" gives can false and
        // forceCan true, "denied-1" gives both false, and any other name may be reported.
        check["can"] = customer.rfind("forced", 0) != 0 && customer.rfind("denied", 0) != 0;
        check["forceCan"] = customer.rfind("forced", 0) == 0;
        if (!check["can"].asBool()) {
            check["tip"] = "reported recently";
            check["reasonMsg"] = "a report in the last day";
            check["reason"] = 3;
        }
        return body(check);
    });
    // The reports filed, by trace id, for their detail: each is taken at once (handled,
    // status 1), listed newest first and kept in the day's record.
    struct Reports
    {
        // Guards byTrace. traces() does not lock it, so its caller must already hold it.
        std::mutex mutex;
        Json::Value byTrace{Json::objectValue}; // "trace-<n>": detail
        // The traces, oldest first: "trace-<n>" in the order n.
        std::vector<std::string> traces() const
        {
            std::vector<std::string> all = byTrace.getMemberNames();
            // Skips the six characters of "trace-" and compares numbers. By name alone "trace-10"
            // would come before "trace-2".
            const auto number = [](const std::string& trace) { return std::atoll(trace.c_str() + 6); };
            std::sort(all.begin(), all.end(),
                      [&](const std::string& a, const std::string& b) { return number(a) < number(b); });
            return all;
        }
    };
    auto reports = std::make_shared<Reports>();
    record->restoreWith("reports", [reports](const Json::Value& kept) {
        std::lock_guard<std::mutex> lock(reports->mutex);
        // Starts from empty, so restoring replaces the reports instead of merging. Names without
        // the "trace-" prefix are left out because the sorting reads past those six characters
        // unchecked.
        reports->byTrace = Json::Value(Json::objectValue);
        for (const std::string& trace : kept.isObject() ? kept.getMemberNames() : std::vector<std::string>())
            if (trace.rfind("trace-", 0) == 0 && kept[trace].isObject())
                reports->byTrace[trace] = kept[trace];
    });
    serve("submitRiskReport", [reports, record](const Json::Value& request) {
        const Json::Value& contents = memberOf(request, "reportContentList");
        const Json::Value& extend = memberOf(request, "extendMap");
        if (!toolCallerIdentified(request) || missing(request, {"venderId", "businessCode", "reportAccount"})
            || textOf(request, "reportTypeCode") != "TALLO" || textOf(request, "questionCode") != "HR"
            || !contents.isArray() || contents.size() != 1 || missing(extend, {"appId", "venderId"})
            || textOf(extend, "clientType") != "pc")
            return refused("report incomplete");
        const std::string way = textOf(request, "reportHandleWay");
        // Only business code "LH" needs one of these two ways; with other codes reportHandleWay is
        // not looked at.
        if (textOf(request, "businessCode") == "LH" && way != "dispose_mark_add_4947" && way != "dispose_mark_del_4947")
            return refused("reportHandleWay missing");
        Json::Value report(Json::objectValue);
        Json::Value detail(Json::objectValue);
        detail["reportContent"] = contents[0];
        detail["businessCode"] = textOf(request, "businessCode");
        detail["handleStatus"] = 1;
        detail["handleReason"] = "";
        detail["reportTime"] = static_cast<Json::UInt64>(nowMs());
        Json::Value kept;
        {
            std::lock_guard<std::mutex> lock(reports->mutex);
            // The first report becomes "trace-1". Counting and inserting share one lock, so two
            // reports filed at once cannot draw the same number.
            report["traceId"] = "trace-" + std::to_string(reports->byTrace.size() + 1);
            reports->byTrace[report["traceId"].asString()] = detail;
            kept = reports->byTrace;
        }
        record->keep("reports", kept);
        return body(report);
    });
    serve("queryRiskReportList", [reports](const Json::Value& request) {
        if (!toolCallerIdentified(request) || missing(request, {"venderId"}) || !memberOf(request, "page").isInt()
            || !memberOf(request, "pageSize").isInt() || missing(memberOf(request, "talloAuthUUid"), {"pin", "aid"}))
            return refused("page incomplete");
        // Only the list of ids is copied under the lock; the page is cut from the copy afterwards.
        std::vector<std::string> traces;
        {
            std::lock_guard<std::mutex> lock(reports->mutex);
            traces = reports->traces();
        }
        std::reverse(traces.begin(), traces.end());
        // Pages from 1; a page past the last is empty.
        const long long size = std::max(1, request["pageSize"].asInt());
        // With 25 reports and a pageSize of 10, page 3 starts at 20 and holds the last five. Page
        // or size values below 1 count as 1. Since size is a long long, the product is computed in
        // 64 bits and large page numbers do not overflow an int.
        const long long first = (std::max(1, request["page"].asInt()) - 1) * size;
        Json::Value page(Json::objectValue);
        // Counts all reports, not just those on this page.
        page["total"] = static_cast<Json::UInt64>(traces.size());
        page["list"] = Json::Value(Json::arrayValue);
        for (long long at = first; at < first + size && at < static_cast<long long>(traces.size()); ++at)
            page["list"].append(traces[static_cast<std::size_t>(at)]);
        return body(page);
    });
    serve("queryRiskReportDetail", [reports](const Json::Value& request) {
        if (!toolCallerIdentified(request) || missing(request, {"traceId"}))
            return refused("traceId missing");
        Json::Value report(Json::objectValue);
        report["traceId"] = textOf(request, "traceId");
        {
            std::lock_guard<std::mutex> lock(reports->mutex);
            const std::string trace = textOf(request, "traceId");
            // Must come before the indexing below: operator[] would add an empty entry for an
            // unknown id, which would then be listed and shift the number of the next report.
            if (!reports->byTrace.isMember(trace))
                return refused("no such report");
            report["riskReportDetailInfoList"].append(reports->byTrace[trace]);
        }
        Json::Value details(Json::arrayValue);
        details.append(report);
        return body(details);
    });
    serve("queryRiskReportInfo", [](const Json::Value& request) {
        if (!toolCallerIdentified(request))
            return refused("who is asking");
        // The form's note and the reasons a customer may be reported for, by the servers'
        // codes and in their language.
        Json::Value info(Json::objectValue);
        info["tipInfo"]["tipContent"] = "举报将在一个工作日内处理";
        const char* const reasons[][3] = {
            {"RM", "辱骂", "辱骂、威胁或骚扰客服"},
            {"JA", "垃圾广告", "与订单无关的广告或链接"},
            {"FH", "钓鱼链接/木马文件", "要求站外付款或发送可疑文件"},
        };
        for (const auto& reason : reasons) {
            Json::Value business(Json::objectValue);
            business["code"] = reason[0];
            business["name"] = reason[1];
            business["desc"] = reason[2];
            info["businessList"].append(business);
        }
        return body(info);
    });

    // The material space.
    for (const char* category : {"image", "video"}) {
        const std::string id = category == std::string("image") ? "talloGetImageSpaceInfo" : "talloGetVideoSpaceInfo";
        const bool image = id == "talloGetImageSpaceInfo";
        serve(id, [image](const Json::Value& request) {
            // The type must be the same in the request and inside bizParam. The version works in
            // opposite ways: an image request needs one, a video request is refused if it has one.
            const Json::Value& biz = memberOf(request, "bizParam");
            const Json::Value& data = memberOf(biz, "data");
            if (!gatewayIdentified(request) || missing(request, {"venderId", "type"})
                || textOf(biz, "type") != textOf(request, "type") || !data.isObject()
                || textOf(data, "version").empty() == image)
                return refused("material request incomplete");
            Json::Value space(Json::objectValue);
            space["total"] = 1;
            space["items"] = Json::Value(Json::arrayValue);
            space["items"].append(Json::Value(image ? "https://img.standin/1.jpg" : "https://video.standin/1.mp4"));
            return HttpAnswer::json(gatewayAnswer("data", space));
        });
    }

    // Business tags.
    serve("listTagsForMark", [](const Json::Value& request) {
        if (!toolCallerIdentified(request) || missing(request, {"venderId"}))
            return refused("venderId missing");
        Json::Value tags(Json::arrayValue);
        // Id and level are numbers in this list, while listCustomerTags gives them as strings.
        for (int i = 1; i <= 2; ++i) {
            Json::Value tag(Json::objectValue);
            tag["venderId"] = textOf(request, "venderId");
            tag["tagId"] = i;
            tag["tagName"] = tagName(i);
            tag["tagLevel"] = i;
            tag["editable"] = true;
            tags.append(tag);
        }
        return body(tags);
    });
    auto customerTags = std::make_shared<CustomerTags>();
    // A strong pointer is fine in this callback, since CustomerTags does not hold the record and
    // no ownership cycle arises.
    record->restoreWith("tags", [customerTags](const Json::Value& kept) { customerTags->restore(kept); });
    server.route("POST", "/waiter/tags", [customerTags](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !memberOf(script, "customers").isObject())
            return HttpAnswer::text("no customers' tags", 400);
        customerTags->setDays(script["customers"]);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    server.route("GET", "/waiter/tags", [customerTags](const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["customers"] = customerTags->all();
        return HttpAnswer::json(answer);
    });
    // Only the tagged of the asked customers, in the order asked.
    serve("listCustomerTags", [customerTags](const Json::Value& request) {
        const Json::Value& sids = memberOf(request, "sids");
        if (!toolCallerIdentified(request) || missing(request, {"venderId"}) || !sids.isArray())
            return refused("venderId or sids missing");
        Json::Value tags(Json::arrayValue);
        // A customer asked for twice is listed twice.
        for (const Json::Value& sid : sids) {
            const int id = customerTags->of(sid.isString() ? sid.asString() : std::string());
            if (id <= 0)
                continue;
            Json::Value tag(Json::objectValue);
            tag["sid"] = sid;
            tag["tagId"] = std::to_string(id);
            tag["tagName"] = tagName(id);
            tag["tagLevel"] = std::to_string(id);
            tags.append(tag);
        }
        return body(tags);
    });
    serve("addMark", [customerTags, record](const Json::Value& request) {
        if (!toolCallerIdentified(request) || missing(request, {"venderId", "sid", "customerPin", "tagId"}))
            return refused("mark incomplete");
        // Text that does not begin with a number becomes 0 and is refused. Zero must not get
        // through, because in the store it means the tag was taken away.
        const int id = std::atoi(textOf(request, "tagId").c_str());
        if (id <= 0)
            return refused("no such tag");
        // The whole set of agents' tags is recorded each time, not just this change.
        record->keep("tags", customerTags->set(textOf(request, "sid"), id));
        return body(Json::Value(Json::objectValue));
    });
    serve("cancelTagCustomer", [customerTags, record](const Json::Value& request) {
        if (!toolCallerIdentified(request) || missing(request, {"venderId", "sid"}))
            return refused("venderId or sid missing");
        // Stores 0, which also covers a tag that came from the day's own set.
        record->keep("tags", customerTags->set(textOf(request, "sid"), 0));
        return body(Json::Value(Json::objectValue));
    });
    routes.scene("tallo_opp_mining_component", [](const Json::Value& params) {
        if (missing(params, {"venderId"}))
            return refused("venderId missing");
        Json::Value hit(Json::objectValue);
        hit["hit"] = 1;
        return body(hit);
    });

    // The outbound calls' gateway functions.
    for (const char* id : {"imCardCheck", "imCardSend"}) {
        // One handler serves both functions: the check answers with the card's state and customer,
        // the sending with an empty body.
        const bool check = id == std::string("imCardCheck");
        serve(id, [check](const Json::Value& request) {
            if (!gatewayIdentified(request) || missing(request, {"customer", "waiter"})
                || textOf(request, "cardType") != "tallo.call.ask.customer")
                return callAnswer(kCallRefused, "card incomplete");
            if (textOf(request, "waiter") != textOf(request, "pin"))
                return callAnswer(kCallRefused, "the waiter is not the caller");
            Json::Value card(Json::objectValue);
            if (check) {
                card["cardState"] = 1;
                card["customer"] = textOf(request, "customer");
            }
            return callAnswer(kCallAccepted, check ? "checked" : "card sent", card);
        });
    }
    serve("queryCallRechargeUrl", [](const Json::Value& request) {
        if (!gatewayIdentified(request) || missing(request, {"venderId"}) || !memberOf(request, "callType").isInt())
            return refused("venderId or callType missing");
        Json::Value data(Json::objectValue);
        data["url"] = "https://recharge.standin/" + textOf(request, "venderId") + "?callType="
            + std::to_string(request["callType"].asInt());
        return HttpAnswer::json(gatewayAnswer("data", data));
    });

    // The call service by "action" and the customer-data service; scripted answers
    // by "call:<action>" and by path. How the next calls go: POST /waiter/calls
    // {"ringMs", "talkMs", "refused" (optional)}.
    const auto scripted = routes.scripted;
    auto calls = std::make_shared<CallService>(record);
    // Held weakly: the service holds the record, and the routes below own the service.
    record->restoreWith("lines", [weak = std::weak_ptr<CallService>(calls)](const Json::Value& kept) {
        if (const auto service = weak.lock())
            service->restore(kept);
    });
    server.route("POST", "/waiter/calls", [calls](const HttpExchange& request) {
        Json::Value course;
        if (!parse(request.body, course) || !memberOf(course, "ringMs").isInt() || !memberOf(course, "talkMs").isInt())
            return HttpAnswer::text("no ringMs and talkMs", 400);
        // A "refused" that is absent or not a boolean counts as false, so the customer answers.
        const bool refused = memberOf(course, "refused").isBool() && course["refused"].asBool();
        calls->setCourse(course["ringMs"].asInt(), course["talkMs"].asInt(), refused);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    // A text message taken is delivered: its result is pushed to the agent's connections.
    DevServer* s = &server;
    // Shared and atomic, so that messages handled at the same time still get different result ids.
    auto delivered = std::make_shared<std::atomic<int>>(0);
    server.route("POST", "/api.do", [scripted, calls, s, delivered](const HttpExchange& request) {
        HttpAnswer answer;
        // A scripted answer replaces the call service entirely: no call is placed, no usage
        // counted and no delivery pushed.
        if (scripted("call:" + formText(request, "action"), answer))
            return answer;
        answer = callService(*s, request, calls);
        // callService returns a finished answer, so its code is read back from the body. A refused
        // message therefore pushes nothing.
        Json::Value reply;
        if (formText(request, "action") == "message" && parse(answer.body, reply) &&
            memberOf(reply, "code").asInt() == kCallAccepted) {
            Json::Value result(Json::objectValue);
            result["type"] = "sms_result";
            result["id"] = "sms-" + std::to_string(++*delivered);
            result["body"]["statusCode"] = 0;
            result["body"]["statusName"] = "短信已送达";
            s->pushAllTo(formText(request, "pin"), {result});
        }
        return answer;
    });
    server.route("POST", "/customer/userinfo.action", [scripted](const HttpExchange& request) {
        HttpAnswer answer;
        // The script is tried before the identity check, so it also answers requests that the
        // check would refuse.
        if (scripted(request.path, answer))
            return answer;
        if (!customerIdentified(request))
            return HttpAnswer::json(Json::Value("who is asking"), 403);
        Json::Value user(Json::objectValue);
        user["pin"] = formText(request, "customer");
        user["mobile"] = "13800000001";
        return HttpAnswer::json(user);
    });
    server.route("POST", "/order/so.action", [scripted](const HttpExchange& request) {
        HttpAnswer answer;
        if (scripted(request.path, answer))
            return answer;
        // Page and month are compared as text: "1" and "3" pass, "01" does not.
        if (!customerIdentified(request) || formText(request, "page") != "1" || formText(request, "month") != "3")
            return HttpAnswer::json(Json::Value("who is asking"), 403);
        Json::Value orders(Json::arrayValue);
        // The two orders differ in shape: the first names its customer by "pin", echoed from the
        // request, and has a phone number, while the second uses "customer" and has none. A client
        // has to cope with both.
        Json::Value byPin(Json::objectValue);
        byPin["pin"] = formText(request, "customer");
        byPin["tel"] = "13900000002";
        byPin["orderId"] = "O1";
        orders.append(byPin);
        Json::Value named(Json::objectValue);
        named["customer"] = "named-customer";
        named["orderId"] = "O2";
        orders.append(named);
        return HttpAnswer::json(orders);
    });
}

} // namespace waiterstandin
} // namespace devserver
