#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"
#include "devserver/handlers/EmojiFiles.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

namespace {

// Codes of the emoji gateway: 1 success, 8 a group of that name exists.
const int kOk = 1;
const int kUnknownMethod = 2;
const int kNoPin = 3;
const int kNoSuchGroup = 5;
const int kNameTaken = 8;

unsigned long long idOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = memberOf(object, key);
    return value.isUInt64() ? value.asUInt64() : 0;
}

Json::Value answer(int code, const std::string& msg, const Json::Value& data = Json::Value())
{
    Json::Value body(Json::objectValue);
    body["code"] = code;
    body["msg"] = msg;
    if (!data.isNull())
        body["data"] = data;
    return body;
}

struct Emoji
{
    unsigned long long id = 0;
    std::string name;
    std::string lenovo;
    std::string md5;
    std::string url;
    int order = 0;
};

struct Group
{
    unsigned long long id = 0;
    std::string name;
    std::string image;
    std::string md5;
    int order = 0;
    unsigned long long version = 1;
    std::vector<Emoji> emojis;
};

// A fault a test scripts for the next calls of one method or function id.
struct EmojiFault
{
    std::string call;
    std::string kind; // "code" (with "msg"), "body" (answered as it stands), "notJson", "drop", "delay"
    int code = 0;
    std::string msg;
    Json::Value body;
    int delayMs = 0;
    int times = 1;
};

// The emoji gateway's memory: each agent's (pin's) custom groups and their emojis.
class EmojiState
{
public:
    std::map<std::string, std::vector<Group>> groups;
    unsigned long long nextGroupId = 100;
    unsigned long long nextEmojiId = 1000;
    std::deque<EmojiFault> faults;
    // The small-emoji package named by "getLittleEmojis" (see EmojiFiles.h).
    std::string package = "emojihd.zip";
    std::mutex mutex;

    Group* find(const std::string& pin, unsigned long long id)
    {
        for (Group& group : groups[pin])
            if (group.id == id)
                return &group;
        return nullptr;
    }

    // The first scripted fault of the call, used up.
    bool takeFault(const std::string& call, EmojiFault& out)
    {
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (it->call != call)
                continue;
            out = *it;
            if (--it->times <= 0)
                faults.erase(it);
            return true;
        }
        return false;
    }
};

Json::Value emojiJson(const Emoji& emoji, unsigned long long groupId)
{
    Json::Value value(Json::objectValue);
    value["id"] = static_cast<Json::UInt64>(emoji.id);
    value["groupId"] = static_cast<Json::UInt64>(groupId);
    value["emojiName"] = emoji.name;
    value["lenovo"] = emoji.lenovo;
    value["md5"] = emoji.md5;
    value["emojiUrl"] = emoji.url;
    value["emojiOrder"] = emoji.order;
    return value;
}

Json::Value groupJson(const Group& group)
{
    Json::Value value(Json::objectValue);
    value["id"] = static_cast<Json::UInt64>(group.id);
    value["groupName"] = group.name;
    value["groupImg"] = group.image;
    value["md5"] = group.md5;
    value["groupOrder"] = group.order;
    value["groupVersion"] = static_cast<Json::UInt64>(group.version);
    return value;
}

Emoji emojiFrom(const Json::Value& params, EmojiState& state)
{
    Emoji emoji;
    emoji.id = state.nextEmojiId++;
    emoji.name = "emoji " + std::to_string(emoji.id);
    emoji.lenovo = textOf(params, "lenovo");
    emoji.md5 = textOf(params, "md5");
    emoji.url = textOf(params, "emojiUrl");
    emoji.order = intOf(params, "emojiOrder");
    return emoji;
}

Json::Value updateEmoji(const std::string& pin, const Json::Value& body, EmojiState& state)
{
    const std::string method = textOf(body, "method");
    Group* group = state.find(pin, idOf(body, "groupId"));
    if (!group)
        return answer(kNoSuchGroup, "no such group");
    std::vector<Emoji>& emojis = group->emojis;
    const auto erase = [&emojis](unsigned long long id) {
        emojis.erase(std::remove_if(emojis.begin(), emojis.end(), [id](const Emoji& e) { return e.id == id; }),
                     emojis.end());
    };
    if (method == "addEmoji") {
        emojis.push_back(emojiFrom(body, state));
        return answer(kOk, "added", emojiJson(emojis.back(), group->id));
    }
    if (method == "addEmojiList") {
        Json::Value made(Json::arrayValue);
        for (const Json::Value& item : memberOf(body, "emojisList")) {
            emojis.push_back(emojiFrom(item, state));
            made.append(emojiJson(emojis.back(), group->id));
        }
        return answer(kOk, "added", made);
    }
    if (method == "delEmoji") {
        erase(idOf(body, "emojiId"));
        return answer(kOk, "deleted");
    }
    if (method == "delEmojiList") {
        for (const Json::Value& item : memberOf(body, "emojisList"))
            erase(idOf(item, "emojiId"));
        return answer(kOk, "deleted");
    }
    if (method == "updateEmojiLenovo") {
        for (Emoji& emoji : emojis)
            if (emoji.id == idOf(body, "emojiId"))
                emoji.lenovo = textOf(body, "lenovo");
        return answer(kOk, "updated");
    }
    if (method == "updateEmojiOrder") {
        for (const Json::Value& item : memberOf(body, "emojiOrderIdMap"))
            for (const std::string& id : item.isObject() ? item.getMemberNames() : std::vector<std::string>())
                for (Emoji& emoji : emojis)
                    if (std::to_string(emoji.id) == id)
                        emoji.order = int(std::strtol(textOf(item, id.c_str()).c_str(), nullptr, 10));
        return answer(kOk, "updated");
    }
    return answer(kUnknownMethod, "unknown method " + method);
}

Json::Value updateEmojiGroup(const std::string& pin, const Json::Value& body, EmojiState& state)
{
    const std::string method = textOf(body, "method");
    std::vector<Group>& groups = state.groups[pin];
    const auto named = [&groups](const std::string& name) -> Group* {
        for (Group& group : groups)
            if (group.name == name)
                return &group;
        return nullptr;
    };
    if (method == "addGroup") {
        if (Group* taken = named(textOf(body, "groupName")))
            return answer(kNameTaken, "group name exists", groupJson(*taken));
        Group group;
        group.id = state.nextGroupId++;
        group.name = textOf(body, "groupName");
        group.image = textOf(body, "groupImg");
        group.md5 = textOf(body, "md5");
        group.order = intOf(body, "groupOrder");
        groups.push_back(group);
        return answer(kOk, "added", groupJson(group));
    }
    if (method == "updateGroupOrder") {
        int order = 1;
        for (const Json::Value& item : memberOf(body, "groupOrderIdMap"))
            for (const std::string& id : item.isObject() ? item.getMemberNames() : std::vector<std::string>())
                for (Group& group : groups)
                    if (std::to_string(group.id) == id)
                        group.order = order++;
        return answer(kOk, "updated");
    }
    Group* group = state.find(pin, idOf(body, "groupId"));
    if (!group)
        return answer(kNoSuchGroup, "no such group");
    if (method == "delGroup") {
        const unsigned long long id = group->id;
        groups.erase(std::remove_if(groups.begin(), groups.end(), [id](const Group& g) { return g.id == id; }),
                     groups.end());
        return answer(kOk, "deleted");
    }
    if (method == "updateGroupName") {
        const Group* taken = named(textOf(body, "groupName"));
        if (taken && taken != group)
            return answer(kNameTaken, "group name exists", groupJson(*taken));
        group->name = textOf(body, "groupName");
        ++group->version;
        return answer(kOk, "renamed");
    }
    return answer(kUnknownMethod, "unknown method " + method);
}

Json::Value detailList(const std::string& pin, const Json::Value& body, EmojiState& state)
{
    const Group* group = state.find(pin, idOf(body, "groupId"));
    if (!group)
        return answer(kNoSuchGroup, "no such group");
    Json::Value data(Json::objectValue);
    data["id"] = static_cast<Json::UInt64>(group->id);
    data["emojisList"] = Json::Value(Json::arrayValue);
    std::vector<Emoji> emojis = group->emojis;
    std::stable_sort(emojis.begin(), emojis.end(), [](const Emoji& a, const Emoji& b) { return a.order < b.order; });
    for (const Emoji& emoji : emojis)
        data["emojisList"].append(emojiJson(emoji, group->id));
    return answer(kOk, "ok", data);
}

Json::Value groupList(const std::string& pin, EmojiState& state)
{
    std::vector<Group> groups = state.groups[pin];
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
    Json::Value data(Json::arrayValue);
    for (const Group& group : groups)
        data.append(groupJson(group));
    return answer(kOk, "ok", data);
}

// The answer with the scripted fault applied.
HttpAnswer faulted(const EmojiFault& fault, const Json::Value& normal)
{
    HttpAnswer out = HttpAnswer::json(normal);
    if (fault.kind == "code") {
        // A taken name still carries the group of that name.
        Json::Value body = answer(fault.code, fault.msg);
        if (fault.code == kNameTaken && normal.isMember("data"))
            body["data"] = normal["data"];
        out = HttpAnswer::json(body);
    } else if (fault.kind == "body") {
        out = HttpAnswer::json(fault.body);
    } else if (fault.kind == "notJson") {
        out = HttpAnswer::text("<html>gateway busy</html>", 200, "text/html");
    } else if (fault.kind == "drop") {
        out.drop = true;
    }
    out.delayMs = fault.delayMs;
    return out;
}

} // namespace

// The emoji gateway: per-agent custom groups and emojis with ids it assigns, the
// agent's "pin" required, the small-emoji package's address, and faults a test
// scripts with POST /emoji/script {"faults": [{"call": "<method or function id>",
// "kind", "code", "msg", "body", "delayMs", "times"}]}: the call is carried out, then
// answered the scripted way. The script's "package" names the small-emoji package (a
// file of the emoji files, or a path of the stand-in when it starts with "/").
void installEmojiHandlers(DevServer& server)
{
    auto state = std::make_shared<EmojiState>();
    const auto function = [state](const char* functionId) {
        const std::string id = functionId;
        return [state, id](const Json::Value& body, const HttpExchange& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            const std::string pin =
                id == "getLittleEmojis" ? textOf(memberOf(body, "uid"), "pin") : textOf(body, "pin");
            Json::Value normal;
            if (pin.empty()) {
                normal = answer(kNoPin, "pin missing");
            } else if (id == "updateEmoji") {
                normal = updateEmoji(pin, body, *state);
            } else if (id == "updateEmojiGroup") {
                normal = updateEmojiGroup(pin, body, *state);
            } else if (id == "getEmojiGroupList") {
                normal = groupList(pin, *state);
            } else if (id == "getEmojiDetailList") {
                normal = detailList(pin, body, *state);
            } else {
                Json::Value data(Json::objectValue);
                auto host = request.headers.find("host");
                data["hdUrl"] = "http://" + (host == request.headers.end() ? std::string() : host->second) +
                                (state->package.front() == '/' ? state->package : "/files/emoji/" + state->package);
                normal = answer(0, "ok", data);
            }
            const std::string method = textOf(body, "method");
            EmojiFault fault;
            if ((!method.empty() && state->takeFault(method, fault)) || state->takeFault(id, fault))
                return faulted(fault, normal);
            return HttpAnswer::json(normal);
        };
    };
    for (const char* id : {"updateEmoji", "updateEmojiGroup", "getEmojiGroupList", "getEmojiDetailList",
                           "getLittleEmojis"})
        server.handleFunction(id, function(id));

    server.route("POST", "/emoji/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("the script is no object", 400);
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!textOf(script, "package").empty())
            state->package = textOf(script, "package");
        for (const Json::Value& item : memberOf(script, "faults")) {
            EmojiFault fault;
            fault.call = textOf(item, "call");
            fault.kind = textOf(item, "kind");
            fault.code = intOf(item, "code");
            fault.msg = textOf(item, "msg");
            fault.body = memberOf(item, "body");
            fault.delayMs = intOf(item, "delayMs");
            fault.times = std::max(1, intOf(item, "times"));
            state->faults.push_back(fault);
        }
        return HttpAnswer::json(answer(0, "scripted"));
    });

    // An agent's custom emojis made at once: {"pin", "groups", "emojis"} gives that many
    // groups of that many emojis, each image a PNG of its own in the file service; with
    // "hostile" the first group also holds an emoji whose address ends in "/" and whose
    // md5 climbs out of any folder. "imageName" puts every image in a folder of its own
    // under that one name; "imageUrl" gives every emoji that address instead (its md5 of
    // nothing); "groupName" names the first group; with "clear" the agent's groups before it go.
    // Answers {"groups": [{"id", "emojis": [ids]}]}.
    DevServer* files = &server;
    server.route("POST", "/emoji/seed", [state, files](const HttpExchange& request) {
        Json::Value seed;
        if (!parse(request.body, seed) || textOf(seed, "pin").empty())
            return HttpAnswer::text("a pin is needed", 400);
        const std::string base = files->httpBase() + "/files/";
        std::lock_guard<std::mutex> lock(state->mutex);
        std::vector<Group>& groups = state->groups[textOf(seed, "pin")];
        if (memberOf(seed, "clear").asBool())
            groups.clear();
        Json::Value made(Json::arrayValue);
        for (int g = 0; g < intOf(seed, "groups"); ++g) {
            Group group;
            group.id = state->nextGroupId++;
            group.name = g == 0 && !textOf(seed, "groupName").empty() ? textOf(seed, "groupName")
                                                                       : "group " + std::to_string(group.id);
            group.order = int(groups.size()) + 1;
            Json::Value ids(Json::arrayValue);
            for (int e = 0; e < intOf(seed, "emojis"); ++e) {
                Emoji emoji;
                emoji.id = state->nextEmojiId++;
                emoji.name = "emoji " + std::to_string(emoji.id);
                emoji.lenovo = "word" + std::to_string(emoji.id);
                emoji.order = e + 1;
                const std::string image = pixelPng(unsigned(emoji.id));
                const std::string imageName = textOf(seed, "imageName");
                const std::string name = "emoji/img-" + std::to_string(emoji.id) +
                                         (imageName.empty() ? ".png" : "/" + imageName);
                files->putFile(name, image);
                emoji.url = textOf(seed, "imageUrl").empty() ? base + name : textOf(seed, "imageUrl");
                emoji.md5 = textOf(seed, "imageUrl").empty() ? md5Hex(image) : md5Hex(std::string());
                group.emojis.push_back(emoji);
                ids.append(static_cast<Json::UInt64>(emoji.id));
            }
            if (g == 0 && memberOf(seed, "hostile").asBool()) {
                Emoji emoji;
                emoji.id = state->nextEmojiId++;
                emoji.lenovo = "hostile";
                emoji.order = int(group.emojis.size()) + 1;
                emoji.url = base + "emoji/";
                emoji.md5 = "../../../outside";
                group.emojis.push_back(emoji);
                ids.append(static_cast<Json::UInt64>(emoji.id));
            }
            Json::Value item(Json::objectValue);
            item["id"] = static_cast<Json::UInt64>(group.id);
            item["emojis"] = ids;
            made.append(item);
            groups.push_back(group);
        }
        Json::Value body(Json::objectValue);
        body["groups"] = made;
        return HttpAnswer::json(body);
    });
    installEmojiFiles(server);
}

} // namespace devserver
