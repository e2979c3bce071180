/*
 * Answers the waiter workbench's gateway calls with canned or remembered data, and lets a test
 * replace the answers while the server runs. One shared state object, captured by the handlers,
 * holds the scripted answers, written settings, switches and badge flag behind a mutex. A call to
 * a gateway function or scene first looks for a scripted answer; without one, the handler checks
 * the request's members and builds its own answer. Urged orders go to the day's record, and exam
 * days to a file of their own, so neither is touched by a script that clears the state. Three
 * plain routes take the scripts, the signed click log and the consult entrance.
 */
#include "EmojiFiles.h"
#include "WaiterStandIn.h"

#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"
#include "vorq_network/HttpGateway.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>

#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devserver {

// The check at POST /api signs with this value, so a client must use the same one for its click
// log to be accepted. The pointer is to a string literal and stays valid for the whole run.
const char* clickLogSignKey()
{
    return "standin-click-log-key-0123456789";
}

namespace waiterstandin {

// Tells whether a request lacks a member its handler needs. Empty text counts as lacking, so
// {"pin": ""} is refused just like {}. It returns at the first gap, which is why the callers'
// refusals name the possible members and not the one at fault.
bool missing(const Json::Value& body, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (textOf(body, key).empty())
            return true;
    }
    return false;
}

namespace {

// Builds a JSON object in one expression, so nested answers can be written in the shape they have
// on the wire. A key given twice keeps its last value.
Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    // Starting from an object value makes an empty member list come out as {} and not as null.
    Json::Value value(Json::objectValue);
    for (const auto& member : members)
        value[member.first] = member.second;
    return value;
}

// The waiter's gateway server, scripted by tests through POST /waiter/gateway:
//   {"clear": true, "forget": true,
//    "answers": {"<function id or scene id>": {"status": n, "json": value} or {"status": n, "text": "..."}
//                or {"drop": true} (closed unanswered) or {"hold": "<key>"} (half sent until released)},
//               an id written "<id>@<member>=<value>" answering only the calls whose body has
//               that member with that text or number (before an answer of the id alone),
//    "badge": true or false}
// With "badge" the agent wears the stand-in's assessment badge (see standInBadge), else none.
// A scripted answer replaces the function's own until cleared; "forget" drops the scripted
// answers only, keeping what the agent wrote. The agent's settings
// and switches are kept as they are written.
class GatewayState
{
public:
    // Applies one script under a single lock, so no call sees half of it. The resets run before
    // the new answers are stored: a script with both "clear" and "answers" wipes the old state and
    // ends with just its own answers.
    void script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing resets all four parts of the state. The urged orders and the noted exam days
        // live elsewhere and survive it.
        if (memberOf(script, "clear").asBool()) {
            m_scripted.clear();
            m_settings.clear();
            m_switches.clear();
            m_badge = false;
        }
        if (memberOf(script, "forget").asBool())
            m_scripted.clear();
        // Read only when it is really a boolean, so a script that leaves "badge" out keeps the
        // present choice.
        if (memberOf(script, "badge").isBool())
            m_badge = script["badge"].asBool();
        const Json::Value& answers = memberOf(script, "answers");
        if (!answers.isObject())
            return;
        // Answers add to those already scripted, and an id scripted again gets its new answer in
        // place of the old. The id is stored as written, with any "@" condition still in it; the
        // lookup takes it apart.
        for (const std::string& id : answers.getMemberNames()) {
            const Json::Value& answer = answers[id];
            // Without a whole-number status the answer goes out as 200, so {"json": {...}} alone
            // is a full script.
            const int status = memberOf(answer, "status").isInt() ? answer["status"].asInt() : 200;
            // Text wins when an answer has both "text" and "json". With neither, as in {"drop":
            // true}, a JSON answer is still built, to carry the drop flag or hold key set next.
            HttpAnswer& scripted = m_scripted[id] = memberOf(answer, "text").isString()
                ? HttpAnswer::text(answer["text"].asString(), status)
                : HttpAnswer::json(memberOf(answer, "json"), status);
            scripted.drop = memberOf(answer, "drop").asBool();
            scripted.holdKey = textOf(answer, "hold");
        }
    }

    // Looks up the id exactly as given, with no regard to the call's body. Scenes and the consult
    // entrance use this form directly. The answer is copied out under the lock, and left untouched
    // when false is returned.
    bool scripted(const std::string& id, HttpAnswer& answer) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_scripted.find(id);
        if (found == m_scripted.end())
            return false;
        answer = found->second;
        return true;
    }

    // The answer scripted for the call's body: by a member of it first, else by the id.
    bool scripted(const std::string& id, const Json::Value& body, HttpAnswer& answer) const
    {
        {
            // The lock lives in a block of its own because the fallback below takes the same
            // mutex, which is not recursive: still holding it there would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            const std::string prefix = id + "@";
            // The map is sorted, so the ids that begin with "<id>@" stand next to each other:
            // start at the first and stop at the first key without the prefix. When several
            // conditions fit the body, the first in key order wins.
            for (auto it = m_scripted.lower_bound(prefix); it != m_scripted.end() && it->first.rfind(prefix, 0) == 0;
                 ++it) {
                // For the id "getMallInfo" and the key "getMallInfo@venderId=20001" the condition
                // is "venderId=20001". The first '=' is at 8, which gives the member "venderId"
                // and the value "20001".
                const std::string condition = it->first.substr(prefix.size());
                const std::size_t equals = condition.find('=');
                // Only the first '=' separates, so the wanted value may itself contain one. A
                // condition without '=' matches no call.
                if (equals != std::string::npos &&
                    textOrNumberOf(body, condition.substr(0, equals).c_str()) == condition.substr(equals + 1)) {
                    answer = it->second;
                    return true;
                }
            }
        }
        return scripted(id, answer);
    }

    // A write of settings entries; false when one is not an entry.
    bool write(const Json::Value& entries, bool switches, const std::string& scope)
    {
        // An empty list is refused like a value that is no list, so a true result means at least
        // one entry was stored.
        if (!entries.isArray() || entries.empty())
            return false;
        // Held over the whole loop, so a read cannot fall between two entries of one write.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Json::Value& entry : entries) {
            // The key is the scope and the code joined: with the scope "s1/" the code "sound" is
            // kept as "s1/sound", and with an empty scope as "sound". Writing the same key again
            // replaces its settings whole; they are not merged.
            const std::string code = textOf(entry, "settingCode");
            if (code.empty() || !memberOf(entry, "settings").isObject())
                return false;
            (switches ? m_switches : m_settings)[scope + code] = entry["settings"];
        }
        return true;
    }

    // The settings of the codes, {} for those never written.
    Json::Value read(const Json::Value& codes, const std::string& scope) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value entries(Json::arrayValue);
        // Gives one entry for each code asked, in the order asked, and a code asked twice is
        // answered twice. The code goes back without its scope, so the agent sees the name it
        // sent.
        for (const Json::Value& code : codes) {
            const auto found = m_settings.find(scope + code.asString());
            entries.append(object({{"settingCode", code},
                                   {"settings", found == m_settings.end() ? Json::Value(Json::objectValue)
                                                                         : found->second}}));
        }
        return entries;
    }

    bool badge() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_badge;
    }

    // Lists the switches in the order of their codes. The map key can serve as the "settingCode"
    // because switches are written with an empty scope.
    Json::Value switchList() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value list(Json::arrayValue);
        for (const auto& entry : m_switches)
            list.append(object({{"settingCode", entry.first}, {"settings", entry.second}}));
        return list;
    }

private:
    // Guards the four members below. It is mutable so that the const lookups can lock it too.
    mutable std::mutex m_mutex;
    // Must stay an ordered map: the lookup by a member of the body relies on ids with a common
    // prefix being neighbours.
    std::map<std::string, HttpAnswer> m_scripted;
    std::map<std::string, Json::Value> m_settings; // by session scope and code
    // By code alone, without a session, so a switch holds for the agent's sessions alike.
    std::map<std::string, Json::Value> m_switches;
    // Off at the start and after a clear.
    bool m_badge = false;
};

// The badge configuration as the server gives it to an agent who earned one, its three
// pictures on the stand-in's file service.
const char kBadgeName[] = "服务之星";
// The order matters, as the badge takes them by position: the badge itself, the frame round the
// avatar, the animation. The same names are used to store the pictures and, unescaped, in their
// addresses, so they must need no escaping in a query.
const char* const kBadgePictures[] = {"standin-badge.png", "standin-badge-frame.png", "standin-badge-animation.png"};

// Takes the server's base address and makes full picture addresses from it, so the agent fetches
// them from this same server. The animation's title and texts are fixed.
Json::Value standInBadge(const std::string& files)
{
    const auto url = [&files](const char* name) { return files + "/file/download?name=" + name; };
    return object({{"badgeName", kBadgeName},
                   {"badge", url(kBadgePictures[0])},
                   {"avatarFrame", url(kBadgePictures[1])},
                   {"animation", object({{"title", "获得新勋章"},
                                         {"animationUrl", url(kBadgePictures[2])},
                                         {"body", "你获得了服务之星勋章"},
                                         {"desc", "表彰回复及时又贴心的客服"}})}});
}

// The settings scope of a request: its session, or the agent's own.
std::string scopeOf(const Json::Value& body)
{
    const std::string session = textOf(memberOf(body, "ext"), "sessionId");
    return session.empty() ? std::string() : session + "/";
}

// The order system's form for urging a late order: ship at once, or by a day the agent
// picks within three days.
Json::Value urgeForm(const std::string& order)
{
    Json::Value options(Json::arrayValue);
    // The first choice needs no day, so it has no calendar and a limit of 0; the second opens the
    // calendar with a limit of 3.
    options.append(object({{"code", 1}, {"text", "今天发货"}, {"withCalendar", false}, {"daysLimit", 0}}));
    options.append(object({{"code", 2}, {"text", "在所选日期前发货"}, {"withCalendar", true}, {"daysLimit", 3}}));
    return object({{"data", object({{"extra", object({{"orderId", order}, {"reminderCause", 1}})},
                                    {"tplData", object({{"title", "催促发货"},
                                                        {"tipMsg", "客户正在等待订单" + order + "发货"},
                                                        {"options", options}})}})}});
}

} // namespace

// The same figures on every call, so a test can compare what is displayed with known numbers.
// Rates are fractions of 1: 0.975 is 97.5 percent. Some values are whole numbers and others are
// not, so a reader has to accept both kinds.
Json::Value receptionFigures()
{
    return object({{"roleType", 1},
                   {"consultNum", 12},
                   {"consultNumTip", "今日咨询量"},
                   {"response30Rate", 0.975},
                   {"orderWareNum", 3},
                   {"avgResponseTime", 42},
                   {"orderOutAmount", 1250.5},
                   {"negativeEvaluationRate", 0.01},
                   {"positiveEvaluationRate", 0.9},
                   {"responseRate", 1},
                   {"evaluationRate", 0.5},
                   {"orderNum", 7},
                   {"phaseNoMore180sResponseRate", 0.1234567},
                   {"notOrderTip", "咨询未下单"},
                   {"notPayTip", "下单未付款"}});
}

// Every gateway function of the waiter, each reading its request as the workbench
// sends it and answering in the envelope the workbench reads: the common one with
// "body" or "data", or one of its own. A request without its members is refused.
namespace {

// Whether the agent is due its exam today; the day is noted in the record once it is.
bool examDue(const std::string& record, const std::string& pin)
{
    // One mutex for all callers, because the file is read, changed and written back; two agents
    // asking at once could otherwise lose one of the two notes.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // The day by this machine's local clock. The days are only compared for equality, so any other
    // noted day, even a later one, makes the exam due again.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    Json::Value days;
    QFile file(QString::fromStdString(record));
    // A record that cannot be parsed, or is not an object, starts afresh as an empty one. When the
    // file cannot be opened, as on the first run, the value stays null and turns into an object
    // when the pin is set.
    if (file.open(QIODevice::ReadOnly) && (!parse(file.readAll().toStdString(), days) || !days.isObject()))
        days = Json::Value(Json::objectValue);
    // Closed before the new content replaces the file, since some systems do not let an open file
    // be replaced.
    file.close();
    if (textOf(days, pin.c_str()) == today)
        return false;
    // Overwrites the agent's earlier day, so the record grows with the number of agents and not
    // with the days.
    days[pin] = today;
    const std::string text = days.toStyledString();
    // QSaveFile writes beside the record and puts the new file in its place at commit, so a failed
    // write leaves the old record whole. A failure is only reported: the exam is still given, and
    // the next call finds it due again.
    QSaveFile out(QString::fromStdString(record));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) < 0 || !out.commit())
        std::cerr << "devserver: cannot note the exam's day in " << record << std::endl;
    return true;
}

} // namespace

// Registers the handlers on the server and returns before any of them need run. What they use is
// therefore captured by value or by shared pointer; the server itself is held by reference or
// plain pointer and must outlive its handlers.
void installGatewayHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record)
{
    // Shared by the handlers registered here, and kept alive by them after this function returns.
    auto state = std::make_shared<GatewayState>();
    using Answer = std::function<HttpAnswer(GatewayState&, const Json::Value& body)>;
    // byMember: the function is shared, and this answers the values of the member no
    // other server takes.
    const auto serve = [&server, state](const std::string& id, Answer answer, const char* byMember = nullptr) {
        GatewayHandler handler = [state, id, answer](const Json::Value& body, const HttpExchange&) {
            HttpAnswer scripted;
            return state->scripted(id, body, scripted) ? scripted : answer(*state, body);
        };
        if (byMember)
            server.handleFunctionBy(id, byMember, std::string(), std::move(handler));
        else
            server.handleFunction(id, std::move(handler));
    };
    // Registers a scene. Its script is looked up by the id alone, so "@" conditions have no
    // effect, and it answers even a malformed request.
    const auto scene = [&server, state](const std::string& id, Answer answer) {
        server.handleScene(id, [state, id, answer](const Json::Value& body, const HttpExchange&) {
            HttpAnswer scripted;
            if (state->scripted(id, scripted))
                return scripted;
            // Only the length of the request id is checked, 36 characters, not its form. The
            // params must be an object because the scene's own code is given them in place of the
            // whole body.
            if (textOf(body, "requestId").size() != 36 || !memberOf(body, "params").isObject())
                return HttpAnswer::json(gatewayRefusal("1", "requestId or params missing"));
            return answer(*state, body["params"]);
        });
    };
    const auto common = [](const char* member, const Json::Value& value) {
        return HttpAnswer::json(gatewayAnswer(member, value));
    };
    // A narrower form of serve for the handlers installed by other functions: they get the body
    // but not the state. They still go through serve, so their answers can be scripted too.
    const ServeFunction serveBody = [serve](const std::string& id, GatewayAnswer answer) {
        serve(id, [answer](GatewayState&, const Json::Value& body) { return answer(body); });
    };
    installTodoHandlers(server, serveBody, record);
    installQuickReplyHandlers(server, serveBody);

    // Settings and switches.
    serve("talloSetWaiterSettings", [](GatewayState& s, const Json::Value& body) {
        if (textOf(body, "venderId").empty() || !s.write(memberOf(body, "settings"), false, scopeOf(body)))
            return HttpAnswer::json(gatewayAnswer("body", Json::Value(Json::arrayValue)));
        Json::Value result(Json::arrayValue);
        result.append(object({{"resultCode", "0"}, {"resultMsg", "saved"}}));
        return HttpAnswer::json(gatewayAnswer("body", result));
    });
    serve("talloGetWaiterSettings", [common](GatewayState& s, const Json::Value& body) {
        const Json::Value& codes = memberOf(body, "settingCodeList");
        if (textOf(body, "venderId").empty() || !codes.isArray() || codes.empty())
            return HttpAnswer::json(gatewayRefusal("1", "venderId or settingCodeList missing"));
        return common("body", s.read(codes, scopeOf(body)));
    });
    // Waiters without a pin are the failures. For [{"pin": "a"}, {}] the answer has code 2 and the
    // failures [{}]; with no failure it is code 1 alone. The setting is checked but not kept, so
    // no later read shows it.
    serve("setWaitersOfflineSync", [common](GatewayState&, const Json::Value& body) {
        const Json::Value& waiters = memberOf(body, "waiters");
        const Json::Value& settings = memberOf(memberOf(body, "setting"), "settings");
        if (!waiters.isArray() || waiters.empty() || !memberOf(settings, "isOpen").isBool())
            return HttpAnswer::json(gatewayRefusal("1", "waiters or setting missing"));
        Json::Value failures(Json::arrayValue);
        for (const Json::Value& waiter : waiters) {
            if (textOf(waiter, "pin").empty())
                failures.append(waiter);
        }
        return common("body", failures.empty() ? object({{"code", 1}})
                                               : object({{"code", 2}, {"failures", failures}}));
    });
    // Answers in an envelope of its own, with numeric codes, where 0 is success and 1 a refusal.
    serve("getSlowReplySetting", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"venderId"}))
            return HttpAnswer::json(object({{"code", 1}, {"subCode", 1}, {"msg", "venderId missing"}}));
        return HttpAnswer::json(object({{"code", 0},
                                        {"subCode", 0},
                                        {"data", object({{"timeGap", 180}, {"startTime", "9:00"},
                                                         {"endTime", "23:00"}})}}));
    });
    serve("slowReplyNotify", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"venderId", "sid"}) || !memberOf(body, "customerPin").isArray())
            return HttpAnswer::json(gatewayRefusal("1", "venderId, sid or customerPin missing"));
        return common("body", Json::Value(Json::objectValue));
    });
    // Unlike the settings, a switch is written without the request's session, and its result code
    // is the number 0 and not the text "0".
    serve("setIntelligentSwitch", [](GatewayState& s, const Json::Value& body) {
        if (textOf(body, "venderId").empty() || !s.write(memberOf(body, "settings"), true, std::string()))
            return HttpAnswer::json(gatewayAnswer("body", Json::Value(Json::arrayValue)));
        Json::Value result(Json::arrayValue);
        result.append(object({{"resultCode", 0}, {"resultMsg", "switched"}}));
        return HttpAnswer::json(gatewayAnswer("body", result));
    });
    serve("getIntelligentSwitchList", [common](GatewayState& s, const Json::Value& body) {
        if (missing(body, {"venderId"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId missing"));
        return common("body", s.switchList());
    });
    // The colour is raised before each use, giving 0xE0A010, 0xE0A020 and 0xE0A030, so the three
    // pictures differ and a mix-up can be noticed.
    unsigned colour = 0xE0A000u;
    for (const char* picture : kBadgePictures)
        server.putFile(picture, pixelPng(colour += 0x10u));
    // A plain pointer, so that the handler can ask for the base address at the time of the call
    // and not at installation.
    DevServer* const files = &server;
    // The answer's one member is named after the key asked for: "k1" comes back as {"k1": {...}}.
    // The badge flag is read at each call, so a script can give or take the badge between two
    // calls.
    serve("talloGetConfig4B", [common, files](GatewayState& s, const Json::Value& body) {
        const std::string key = textOf(body, "configKey");
        if (missing(body, {"venderId", "configKey"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId or configKey missing"));
        // An agent without a badge gets an empty configuration.
        if (key == "talloAssessBadgeInfo")
            return common("body", object({{key.c_str(), s.badge() ? standInBadge(files->httpBase())
                                                                  : Json::Value(Json::objectValue)}}));
        return common("body", object({{key.c_str(), object({{"titleRight", "https://img.standin/" + key}})}}));
    }, "configKey");
    // The assistant's address is a page of the stand-in itself: plain http, which the
    // engine fetches through the stand-in as its proxy (it tunnels no https).
    serve("getAssistantVersionAbConfig", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "venderId"}))
            return HttpAnswer::json(object({{"code", "1"}, {"msg", "pin or venderId missing"}}));
        return HttpAnswer::json(object({{"code", "0"},
                                        {"msg", "ok"},
                                        {"data", object({{"value", "http://assistant.standin/v2"},
                                                         {"buriedStr", "ab-2"},
                                                         {"label", "B"}})}}));
    });
    serve("getBindRobotInfo4Mall", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "venderId"}))
            return HttpAnswer::json(object({{"code", "1"}, {"subCode", "1"}}));
        return HttpAnswer::json(object({{"code", "0"},
                                        {"subCode", "0"},
                                        {"body", object({{"isDisplay", 1}, {"pcHint", "请绑定你的机器人"}})}}));
    });

    // The flow engine's scenes, beside the chat's.
    scene("checkWaiterTalloopen", [common](GatewayState&, const Json::Value& params) {
        return common("body", object({{"hasPermission", !textOf(params, "pin").empty()}, {"hitCode", "H1"}}));
    });
    // Exactly one parameter is accepted: a request with "venderId" and anything else is refused,
    // which exposes a caller that sends too much.
    scene("checkVelmor6Enabled", [common](GatewayState&, const Json::Value& params) {
        if (params.size() != 1 || missing(params, {"venderId"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId alone expected"));
        return common("body", object({{"result", object({{"openStatus", true}, {"opened", true},
                                                         {"enabled", false}})}}));
    });
    scene("checkVelmor6OpenStatus", [common](GatewayState&, const Json::Value& params) {
        if (missing(params, {"venderId", "grayConfigName", "pin"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId, grayConfigName or pin missing"));
        return common("body", object({{"result", object({{"talloOpen", true},
                                                         {"serviceCode", "S6"},
                                                         {"isGray", true},
                                                         {"velmor6Open", false},
                                                         {"velmor6OpenStatus", true}})}}));
    });
    scene("queryVelmor6OpenStatus", [common](GatewayState&, const Json::Value& params) {
        if (missing(params, {"venderId", "venderType"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId or venderType missing"));
        return common("body", object({{"result", object({{"velmor6Open", true}})}}));
    });
    // The status has to be a whole number, but it is not kept: the open-status scenes go on giving
    // their fixed answers after an update.
    scene("updateVelmor6OpenStatus", [common](GatewayState&, const Json::Value& params) {
        if (missing(params, {"mallId", "pin", "appId"}) || !memberOf(params, "status").isInt())
            return HttpAnswer::json(gatewayRefusal("1", "mallId, pin, appId or status missing"));
        return common("body", object({{"modelMap", object({{"code", 1}})}}));
    });
    // The pin is made from the mark, so a test can tell which one was asked for: "m1" gives
    // "master-of-m1".
    scene("kfGetMasterByMallMarkService", [common](GatewayState&, const Json::Value& params) {
        if (missing(params, {"mallMark"}))
            return HttpAnswer::json(gatewayRefusal("1", "mallMark missing"));
        Json::Value list(Json::arrayValue);
        list.append(object({{"pin", "master-of-" + textOf(params, "mallMark")}}));
        return common("body", object({{"data", object({{"waiterList", list}})}}));
    });

    // Order urging and order-list cards. The orders urged, each with the time of its
    // latest urge, are kept in the day's record and listed at GET /waiter/urges {"urged":
    // {"<orderId>": time}}.
    struct Urges
    {
        std::mutex mutex;
        Json::Value urged{Json::objectValue};
    };
    auto urges = std::make_shared<Urges>();
    // A restore replaces the orders in memory whole. Anything but an object, such as a null where
    // nothing was kept, becomes an empty list of orders.
    record->restoreWith("urges", [urges](const Json::Value& kept) {
        std::lock_guard<std::mutex> lock(urges->mutex);
        urges->urged = kept.isObject() ? kept : Json::Value(Json::objectValue);
    });
    serve("processUrgeOrder", [urges, record](GatewayState&, const Json::Value& body) {
        if (missing(body, {"customerAppId", "customerPin", "venderId", "orderId", "requestId"})
            || !memberOf(body, "reminderCause").isInt() || !memberOf(body, "option").isInt())
            return HttpAnswer::json(object({{"code", "1"}, {"msg", "urge refused"}}));
        // A copy is taken under the lock and handed to the record after the lock is released, so
        // the record's work does not hold up other urges or the listing.
        Json::Value urged;
        {
            std::lock_guard<std::mutex> lock(urges->mutex);
            // Keyed by the order, so urging it again moves its time forward and adds no second
            // entry.
            urges->urged[textOf(body, "orderId")] = static_cast<Json::UInt64>(nowMs());
            urged = urges->urged;
        }
        record->keep("urges", urged);
        return HttpAnswer::json(object({{"code", "0"}, {"msg", "urged"}}));
    });
    server.route("GET", "/waiter/urges", [urges](const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        std::lock_guard<std::mutex> lock(urges->mutex);
        answer["urged"] = urges->urged;
        return HttpAnswer::json(answer);
    });
    // The outer code is "0" in both cases; "subCode" is what tells a refusal, "1", from a
    // delivery, "0".
    serve("talloCommonGenericInvoke", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "aid"}))
            return HttpAnswer::json(object({{"code", "0"}, {"subCode", "1"}, {"msg", "who is asking"}}));
        return HttpAnswer::json(object({{"code", "0"}, {"subCode", "0"}, {"msg", "delivered"}}));
    });
    // The form of the chat's order assistant and of the waiter's submit: the answer
    // names its request; a submit that names an order is answered with the order
    // system's urge form for it.
    serve("talloSubmitInfo4B", [](GatewayState&, const Json::Value& body) {
        Json::Value packet;
        // The content is JSON written as text inside the JSON body, so it is parsed a second time.
        // The order of the checks counts: the packet's body can be looked at only after the parse
        // has filled the packet.
        if (missing(body, {"appId", "pin", "content"}) || textOf(body, "action") != "sdk_submit_form"
            || !parse(textOf(body, "content"), packet) || !memberOf(packet, "body").isObject()) {
            Json::Value refused = gatewayRefusal("1", "form refused");
            // The outer code is set to "0" although the form is refused, so a caller has to look
            // past it to see the refusal.
            refused["code"] = "0";
            return HttpAnswer::json(refused);
        }
        // Content of {"body": {"orderId": "77"}} gets the urge form for order 77, while {"body":
        // {}} gets the request's own id back with "submitted".
        const std::string order = textOf(memberOf(packet, "body"), "orderId");
        if (!order.empty())
            return HttpAnswer::json(gatewayAnswer("body", urgeForm(order)));
        return HttpAnswer::json(
            gatewayAnswer("body", object({{"requestId", textOf(body, "requestId")}, {"result", "submitted"}})));
    });
    serve("workbenckSendOrderListCard", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"sid", "cAppId", "customerPin", "venderId"}))
            return HttpAnswer::json(object({{"code", "1"}, {"msg", "card refused"}}));
        return HttpAnswer::json(object({{"code", "0"}, {"msg", "card sent"}}));
    });

    // Orders and products.
    serve("getOrderNewestStatus", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "customerAppId", "venderId", "waiterPin"}))
            return HttpAnswer::json(object({{"code", "1"}, {"subCode", "1"}}));
        return HttpAnswer::json(object({{"code", "0"}, {"subCode", "0"}, {"body", object({{"orderStatus", 0}})}}));
    });
    // The codes here are numbers in the manner of HTTP statuses, 200 and 401, but they stand in
    // the body; the refusal does not set the HTTP status.
    serve("orderStatusCount", [](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "aid"}))
            return HttpAnswer::json(object({{"code", 401}}));
        Json::Value pins(Json::arrayValue);
        pins.append("buyer1");
        return HttpAnswer::json(object({{"code", 200},
                                        {"data", object({{"todayConsulation", 5}, {"notYetOrder", 1},
                                                         {"notYetOrderStatusList", pins}})}}));
    });
    // A shared entry for several request types, of which just the product query is answered. The
    // product is fixed except for its id, which is echoed from the request.
    serve("talloSoaRequest", [](GatewayState&, const Json::Value& body) {
        if (textOf(body, "ptype") != "product.getProduct2" || missing(body, {"pid", "_token_", "_pin_"}))
            return HttpAnswer::json(object({{"code", 3}, {"msg", "product refused"}}));
        return HttpAnswer::json(object({{"code", 0},
                                        {"result", object({{"pid", textOf(body, "pid")},
                                                           {"name", "示例商品"},
                                                           {"price3", "9.90"},
                                                           {"productType", 1}})}}));
    });
    serve("queryGoodsRecommendConfig", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pid", "encryptNew"}) || !memberOf(body, "talloAuthUUid").isObject())
            return HttpAnswer::json(gatewayRefusal("1", "pid or talloAuthUUid missing"));
        Json::Value buttons(Json::arrayValue);
        buttons.append(object({{"name", "recommend"}}));
        return common("data", buttons);
    });

    // The customer.
    serve("getPinByXid", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"xid", "appKey", "pin"}))
            return HttpAnswer::json(gatewayRefusal("1", "xid or appKey missing"));
        return common("body", object({{"pin", "buyer-" + textOf(body, "xid")}}));
    });
    // The pin to convert is inside "apiParam", not at the top of the body; "b1" there comes back
    // as "qt-b1".
    serve("commonExecute", [common](GatewayState&, const Json::Value& body) {
        const Json::Value& api = memberOf(body, "apiParam");
        if (textOf(body, "apiType") != "zq_bbc_pin_conver" || missing(api, {"bpin"}))
            return HttpAnswer::json(gatewayRefusal("1", "apiParam missing"));
        return common("data", object({{"pin", "qt-" + textOf(api, "bpin")}}));
    });
    serve("getLangInfo4B", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"customer", "waiter"}))
            return HttpAnswer::json(gatewayRefusal("1", "customer missing"));
        return common("body", object({{"lang", "en"}}));
    });
    serve("queryCustomerImMotStat", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"customer", "customerApp"}))
            return HttpAnswer::json(gatewayRefusal("1", "customer missing"));
        return common("body", object({{"imConsultNum", 2}, {"imLeaveSessionNum", 1}}));
    });

    // The store.
    serve("getMallAndStoreByPin", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "aid"}))
            return HttpAnswer::json(gatewayRefusal("1", "who is asking"));
        Json::Value malls(Json::arrayValue);
        malls.append(object({{"tag", 2}, {"relMark", "store_design_0"}, {"venderId", "20000"}}));
        malls.append(object({{"tag", 1}, {"relMark", "store_design_1"}, {"venderId", "20001"}}));
        return common("data", object({{"mallList", malls}}));
    });
    // The answer is nested twice: the envelope's "data" holds a code and a "data" of its own, with
    // the store inside. The name follows the id, so 20001 is "Shop 20001".
    serve("getMallInfo", [common](GatewayState&, const Json::Value& body) {
        const std::string venderId = textOf(body, "venderId");
        if (venderId.empty())
            return HttpAnswer::json(gatewayRefusal("1", "venderId missing"));
        return common("data", object({{"code", 1}, {"data", object({{"venderId", venderId},
                                                                    {"venderName", "Shop " + venderId}})}}));
    });
    serve("talloCheckPaymentHandle", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"venderId"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId missing"));
        // The shop has the feature: nothing holds the red packet back. A shop without it
        // gets result 1 and the tip saying where to open it.
        return common("body", object({{"result", 0}, {"tips", ""}}));
    });

    // Reception figures and the exam.
    serve("getWaiterReceptionRealTimeData", [](GatewayState&, const Json::Value& body) {
        if (!memberOf(body, "requireTip").isInt() || missing(body, {"pin"}))
            return HttpAnswer::json(object({{"code", "5"}, {"subCode", "9"}}));
        return HttpAnswer::json(object({{"code", "0"}, {"subCode", "0"}, {"body", receptionFigures()}}));
    });
    // Copied at installation, so a later change of the server's options does not reach the
    // handler.
    const std::string examRecord = server.options().examRecord;
    serve("queryWaiterExamInfo", [examRecord](GatewayState&, const Json::Value& body) {
        if (missing(body, {"pin", "clientType"}))
            return HttpAnswer::json(object({{"code", 2}}));
        // Without a record file the exam is handed out at every call. With one, the second call of
        // a day says it is passed. The request is checked first so that a refused one does not use
        // up the day, and the pin is lowered so that "Agent1" and "agent1" count as one agent.
        if (!examRecord.empty() && !examDue(examRecord, lower(textOf(body, "pin"))))
            return HttpAnswer::json(object({{"code", 0}, {"body", object({{"isPass", true}})}}));
        // The questions of a new agent's exam, each with what the course says about it.
        Json::Value hint(Json::arrayValue);
        hint.append(object({{"title", "1. 客户进线后，多久内要给出首次回复？"},
                            {"content", "30秒内：会话行旁的红色计时显示客户已等待的时间。"}}));
        hint.append(object({{"title", "2. 客户咨询其他店铺的订单，应该怎么做？"},
                            {"content", "把咨询转接给负责该订单的同事或技能组。"}}));
        hint.append(object({{"title", "3. 回复中绝不能出现哪些内容？"},
                            {"content", "平台以外的联系方式，以及在平台外付款的承诺。"}}));
        return HttpAnswer::json(object({{"code", 0}, {"body", object({{"isPass", false}, {"hint", hint}})}}));
    });

    // Resources, new features and feedback.
    serve("getResourcesConfigData", [common](GatewayState&, const Json::Value& body) {
        const Json::Value& platform = memberOf(body, "platform");
        if (textOf(body, "version") != "1" || platform.isNull())
            return HttpAnswer::json(gatewayRefusal("1", "platform or version missing"));
        if (!platform.isInt())
            return common("body", object({{"data", object({{"notice", "broadcast " + platform.asString()}})}}));
        Json::Value notices(Json::arrayValue);
        // The two times do not fit in 32 bits, hence the explicit 64-bit values.
        notices.append(object({{"id", 1}, {"mainTitle", "全新收件箱"}, {"subTitle", "新客户从上方进入"},
                               {"jumpUrl", "https://standin/nf/1"}, {"imageUrl", "https://standin/nf/1.png"},
                               {"showStartTime", Json::UInt64(1700000000000)},
                               {"showEndTime", Json::UInt64(4100000000000)}}));
        return common("body", object({{"data", notices}}));
    });
    serve("getMsgFeedbackConfig", [common](GatewayState&, const Json::Value& body) {
        if (missing(body, {"venderId", "pin"}))
            return HttpAnswer::json(gatewayRefusal("1", "venderId missing"));
        Json::Value reasons(Json::arrayValue);
        reasons.append(object({{"code", 1}, {"msg", "没有帮助"}}));
        reasons.append(object({{"code", 2}, {"msg", "回答错误"}}));
        return common("data", object({{"dislike", reasons}}));
    });
    // Only the shape is checked: "submit" must be a list, though an empty one will do. Nothing of
    // the feedback is kept.
    serve("submitMsgFeedback", [common](GatewayState&, const Json::Value& body) {
        const Json::Value& feedback = memberOf(body, "feedback");
        if (missing(body, {"pin"}) || !memberOf(feedback, "submit").isArray())
            return HttpAnswer::json(gatewayRefusal("1", "feedback missing"));
        return common("body", Json::Value(Json::objectValue));
    });

    // Hands the tool handlers the same ways of registering and the same scripted answers as used
    // above, without showing them the state's type.
    GatewayRoutes routes;
    routes.serve = serveBody;
    routes.scene = [scene](const std::string& id, GatewayAnswer answer) {
        scene(id, [answer](GatewayState&, const Json::Value& params) { return answer(params); });
    };
    // This is the lookup by id alone; whoever uses it gets no matching on the body.
    routes.scripted = [state](const std::string& id, HttpAnswer& answer) { return state->scripted(id, answer); };
    installToolHandlers(server, routes, record);

    // The way in for tests. A body that is not a JSON object is turned away with 400 before the
    // state is touched, so a bad script changes nothing.
    server.route("POST", "/waiter/gateway", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        state->script(script);
        return HttpAnswer::json(object({{"code", 0}}));
    });
    // The click log: parameters signed under the stand-in's key.
    server.route("POST", "/api", [](const HttpExchange& request) {
        // A copy, since the signature has to be taken out before the rest is signed: it cannot
        // cover itself.
        std::map<std::string, std::string> fields = request.form;
        const auto signature = fields.find("signature");
        if (signature == fields.end())
            return HttpAnswer::json(object({{"code", 401}, {"msg", "signature missing"}}), 401);
        // Copied before the erase, which destroys the element the iterator points to.
        const std::string given = signature->second;
        fields.erase(signature);
        const std::string expected = HttpGateway::sha256Sign(fields, clickLogSignKey());
        // Compares just what follows the last '=' of the signing result: one that ends in "=ab12"
        // is compared as "ab12". Without any '=' the whole result is compared, because npos + 1
        // wraps to 0. The comparison is exact, including upper and lower case.
        if (given != expected.substr(expected.rfind('=') + 1))
            return HttpAnswer::json(object({{"code", 401}, {"msg", "signature mismatch"}}), 401);
        return HttpAnswer::json(object({{"code", 0}}));
    });
    // The consult entrance: a form of "appId" and "entry"; answers scripted under
    // "entry:<code>" replace the name.
    server.route("POST", "/entry/getinfo.do", [state](const HttpExchange& request) {
        // The header must match to the letter, so the same type with a space before "charset" gets
        // 415. This and the check for an entry come before the scripted answer, so a script cannot
        // replace these two refusals.
        const auto type = request.headers.find("content-type");
        if (type == request.headers.end() || type->second != "application/x-www-form-urlencoded;charset=utf-8")
            return HttpAnswer::json(object({{"code", 415}, {"msg", "form expected"}}), 415);
        const auto entry = request.form.find("entry");
        // Here 1 marks success and 0 a missing entry, the reverse of most answers above, and the
        // HTTP status is not set to an error.
        if (entry == request.form.end() || entry->second.empty())
            return HttpAnswer::json(object({{"code", 0}, {"msg", "entry missing"}}));
        HttpAnswer scripted;
        // The entry "e5" is scripted under the id "entry:e5"; unscripted, it is named "Entrance
        // e5".
        if (state->scripted("entry:" + entry->second, scripted))
            return scripted;
        return HttpAnswer::json(object({{"code", 1}, {"body", object({{"name", "Entrance " + entry->second}})}}));
    });
}

} // namespace waiterstandin
} // namespace devserver
