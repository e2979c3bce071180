#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"
#include "vorq_base/TextUtils.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace devserver {

namespace {

const char kWorkbenchConfig[] = "talloWorkbenchConfig";
const char kVersionQuery[] = "versionQuery";
const char kUpgradeNotice[] = "queryWorkbenchUpgradeNotice";

// A scripted answer for the next calls of one call.
struct SupportFault
{
    std::string call;
    std::string kind; // "code", "body", "notJson", "silence", "drop"
    Json::Value code; // number or text, as the answer carries it
    Json::Value body;
    int times = 1;
};

// The normal answer with the scripted code, as a number or text.
Json::Value refusedWith(const Json::Value& code, Json::Value answer)
{
    answer["code"] = code;
    answer["msg"] = "failure";
    return answer;
}

// The memory of the workbench's support calls, scripted by tests through POST
// /support/script: {"config": the configuration body, "offer": the version-query
// answer, "notice": the upgrade notice's body, "faults": [{"call": "talloWorkbenchConfig",
// "versionQuery" or "queryWorkbenchUpgradeNotice", "kind", "code", "body", "times"}]}; the
// kinds: "code" (the code as given, number or text; the whole answer for the version
// query), "body" (answered as it stands), "notJson", "silence" (ten minutes), "drop".
class SupportState
{
public:
    SupportState()
    {
        m_config["redPacketSwitchToB"] = "true";
        m_config["enableBlacklistAbility"] = "true";
        m_config["bkChatJsUpdate"] = 0;
        m_config["receptionJsUpdate"] = 0;
        m_config["vorqRollbackList"] = "";
        m_offer = noOffer();
        m_notice["version"] = "1.0.0";
        m_notice["silentDays"] = 0;
        m_notice["upgradeContent"] = Json::Value(Json::arrayValue);
    }

    HttpAnswer script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["config"].isObject())
            m_config = script["config"];
        if (script["offer"].isObject())
            m_offer = script["offer"];
        if (script["notice"].isObject())
            m_notice = script["notice"];
        for (const Json::Value& item : script["faults"]) {
            SupportFault fault;
            fault.call = textOf(item, "call");
            fault.kind = textOf(item, "kind");
            fault.code = item.isObject() ? item["code"] : Json::Value();
            fault.body = item.isObject() ? item["body"] : Json::Value();
            fault.times = std::max(1, item.isObject() && item["times"].isInt() ? item["times"].asInt() : 1);
            m_faults.push_back(fault);
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    }

    // The normal answer of the call, or the scripted one.
    HttpAnswer answer(const std::string& call, const Json::Value& normal)
    {
        SupportFault fault;
        if (!takeFault(call, fault))
            return HttpAnswer::json(normal);
        HttpAnswer out = HttpAnswer::json(normal);
        if (fault.kind == "code")
            out = HttpAnswer::json(call == kVersionQuery ? fault.code : refusedWith(fault.code, normal));
        else if (fault.kind == "body")
            out = HttpAnswer::json(fault.body);
        else if (fault.kind == "notJson")
            out = HttpAnswer::text("<html>busy</html>", 200, "text/html");
        else if (fault.kind == "silence")
            out.delayMs = 600000;
        else if (fault.kind == "drop")
            out.drop = true;
        return out;
    }

    Json::Value config() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return gatewayAnswer("body", m_config);
    }

    // The scripted offer, to a version below the one offered only: the version a package
    // installed is not offered that package again.
    Json::Value offer(const std::string& runningVersion) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer = m_offer;
        const std::string offered = answer["versionNum"].asString();
        if (!offered.empty() && !runningVersion.empty() && TextUtils::compareVersions(runningVersion, offered) >= 0)
            answer = noOffer();
        if (!answer.isMember("versionNum"))
            answer["versionNum"] = runningVersion;
        return answer;
    }

    Json::Value notice() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return gatewayAnswer("body", m_notice);
    }

private:
    // "No newer version" (3); 0 with no link is a check that failed.
    static Json::Value noOffer()
    {
        Json::Value none(Json::objectValue);
        none["isObsolete"] = 3;
        none["updateInfo"] = "";
        none["outLink"] = "";
        none["fileSize"] = 0;
        return none;
    }

    bool takeFault(const std::string& call, SupportFault& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            if (it->call != call)
                continue;
            out = *it;
            if (--it->times <= 0)
                m_faults.erase(it);
            return true;
        }
        return false;
    }

    mutable std::mutex m_mutex;
    Json::Value m_config{Json::objectValue};
    Json::Value m_offer{Json::objectValue};
    Json::Value m_notice{Json::objectValue};
    std::deque<SupportFault> m_faults;
};

} // namespace

// The workbench's support calls: its configuration, the version query and the merchant
// tool's upgrade notice (scriptable, see SupportState), the tracking records (taken and
// counted), and packages of the file service served slowly: GET /support/package?name=
// <file>&hold=<key> sends half of the file, the rest once the key is released; the
// package's signature, GET /support/package.sig with the same query, is the file
// "<file>.sig" at once (404 when the test put none).
void installSupportHandlers(DevServer& server)
{
    auto state = std::make_shared<SupportState>();
    server.handleFunction(kWorkbenchConfig, [state](const Json::Value&, const HttpExchange&) {
        return state->answer(kWorkbenchConfig, state->config());
    });
    server.route("POST", "/client/versionQuery.action", [state](const HttpExchange& request) {
        auto version = request.form.find("versionNum");
        return state->answer(kVersionQuery, state->offer(version != request.form.end() ? version->second : ""));
    });
    server.handleFunction(kUpgradeNotice, [state](const Json::Value&, const HttpExchange&) {
        return state->answer(kUpgradeNotice, state->notice());
    });
    for (const char* id : {"tallomsReportPerformance", "reportPhraseTrack", "central_assistant_data_burying_point_f"}) {
        server.handleFunction(id, [](const Json::Value&, const HttpExchange&) {
            return HttpAnswer::json(gatewayAnswer(nullptr, Json::Value()));
        });
    }
    server.route("POST", "/support/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return state->script(script);
    });
    server.route("GET", "/support/package", [&server](const HttpExchange& request) {
        auto name = request.form.find("name");
        if (name == request.form.end() || name->second.empty())
            return HttpAnswer::text("no name", 400);
        HttpExchange file = request;
        file.path = "/files/" + name->second;
        HttpAnswer answer = server.answerAs(file.path, file);
        auto hold = request.form.find("hold");
        if (hold != request.form.end())
            answer.holdKey = hold->second;
        return answer;
    });
    server.route("GET", "/support/package.sig", [&server](const HttpExchange& request) {
        auto name = request.form.find("name");
        if (name == request.form.end() || name->second.empty())
            return HttpAnswer::text("no name", 400);
        HttpExchange file = request;
        file.path = "/files/" + name->second + ".sig";
        return server.answerAs(file.path, file);
    });
}

} // namespace devserver
