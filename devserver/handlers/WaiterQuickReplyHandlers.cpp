// The stand-in's quick-reply servers. Team replies are kept per vender id and the
// agent's personal ones per pin, as the workbench edits them, so that every edit is
// read back by the next list; the vender's quick cards are fixed.
#include "WaiterStandIn.h"

#include "devserver/DevServerPrivate.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {
namespace waiterstandin {

namespace {

using Id = Json::UInt64;

struct Reply
{
    Id id = 0;
    std::string content;
    std::string code;
    std::string image;
};

struct Group
{
    Id id = 0;
    std::string name;
    std::vector<Reply> replies;
};

using Groups = std::vector<Group>;

Id idOf(const Json::Value& json, const char* key)
{
    const Json::Value& value = memberOf(json, key);
    if (value.isUInt64())
        return value.asUInt64();
    // The personal server takes its ids as decimal texts.
    const std::string text = value.isString() ? value.asString() : std::string();
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos ? std::stoull(text) : 0;
}

Group* groupOf(Groups& groups, Id id)
{
    for (Group& group : groups) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

std::vector<Reply>::iterator replyOf(Group& group, Id id)
{
    return std::find_if(group.replies.begin(), group.replies.end(), [id](const Reply& r) { return r.id == id; });
}

// Puts the items in the order of the ids; the others follow as they were.
template <class T> void reorder(std::vector<T>& items, const std::vector<Id>& ids)
{
    std::stable_sort(items.begin(), items.end(), [&ids](const T& a, const T& b) {
        const auto rank = [&ids](Id id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
        return rank(a.id) < rank(b.id);
    });
}

std::vector<Id> idsOf(const std::string& text)
{
    std::vector<Id> ids;
    std::string part;
    for (char c : text + ",") {
        if (c != ',') {
            part += c;
            continue;
        }
        if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoull(part));
        part.clear();
    }
    return ids;
}

std::string joined(const std::vector<Id>& ids)
{
    std::string text;
    for (Id id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

class QuickReplyStore
{
public:
    // The team's or the agent's groups, under the lock.
    template <class Work> auto withTeam(const std::string& venderId, Work work)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return work(m_team[venderId], m_lastId);
    }
    template <class Work> auto withPersonal(const std::string& pin, Work work)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return work(m_personal[pin], m_lastId);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Groups> m_team;
    std::map<std::string, Groups> m_personal;
    Id m_lastId = 1000;
};

HttpAnswer teamBody(const Json::Value& body)
{
    return HttpAnswer::json(gatewayAnswer("body", body));
}

HttpAnswer teamRefusal(const std::string& msg)
{
    return HttpAnswer::json(gatewayRefusal("1", msg));
}

Json::Value teamList(const Groups& groups)
{
    Json::Value list(Json::arrayValue);
    for (const Group& group : groups) {
        Json::Value element(Json::objectValue);
        element["groupId"] = group.id;
        element["groupName"] = group.name;
        Json::Value replies(Json::arrayValue);
        for (const Reply& reply : group.replies) {
            Json::Value item(Json::objectValue);
            item["id"] = reply.id;
            item["groupId"] = group.id;
            item["content"] = reply.content;
            item["quickCode"] = reply.code;
            item["imagesURL"] = reply.image;
            replies.append(item);
        }
        element["replyList"] = replies;
        list.append(element);
    }
    return list;
}

Reply replyFrom(const Json::Value& element)
{
    Reply reply;
    reply.content = textOf(element, "content");
    reply.code = textOf(element, "quickCode");
    reply.image = textOf(element, "imagesURL");
    return reply;
}

void installTeam(const ServeFunction& serve, const std::shared_ptr<QuickReplyStore>& store)
{
    // Every team function names the vender and the agent; the lists are checked whole
    // before anything changes.
    using Edit = std::function<HttpAnswer(Groups&, Id& lastId, const Json::Value& list)>;
    const auto team = [&serve, store](const std::string& id, const char* listMember, Edit edit) {
        serve(id, [store, listMember, edit](const Json::Value& request) {
            const std::string venderId = textOf(request, "venderId");
            if (venderId.empty() || textOf(request, "pin").empty())
                return teamRefusal("venderId or pin missing");
            const Json::Value& list = listMember ? memberOf(request, listMember) : Json::Value::nullSingleton();
            if (listMember && (!list.isArray() || list.empty()))
                return teamRefusal(std::string(listMember) + " missing");
            return store->withTeam(venderId, [&](Groups& groups, Id& lastId) { return edit(groups, lastId, list); });
        });
    };

    team("queryVenderQR", nullptr, [](Groups& groups, Id&, const Json::Value&) { return teamBody(teamList(groups)); });
    team("hasAuthQR", nullptr, [](Groups&, Id&, const Json::Value&) {
        Json::Value auth(Json::objectValue);
        auth["hasAuth"] = 1;
        return teamBody(auth);
    });
    team("addVenderQRGroup", "groupList", [](Groups& groups, Id& lastId, const Json::Value& list) {
        Json::Value ids(Json::arrayValue);
        for (const Json::Value& element : list) {
            if (textOf(element, "groupName").empty() || !memberOf(element, "index").isInt())
                return teamRefusal("groupName or index missing");
        }
        for (const Json::Value& element : list) {
            groups.push_back(Group{++lastId, textOf(element, "groupName"), {}});
            Json::Value added(Json::objectValue);
            added["groupId"] = lastId;
            added["num"] = Id(groups.size() - 1);
            ids.append(added);
        }
        return teamBody(ids);
    });
    team("renameVenderQRGroup", "groupList", [](Groups& groups, Id&, const Json::Value& list) {
        for (const Json::Value& element : list) {
            if (!groupOf(groups, idOf(element, "id")) || textOf(element, "groupName").empty())
                return teamRefusal("no such group");
        }
        for (const Json::Value& element : list)
            groupOf(groups, idOf(element, "id"))->name = textOf(element, "groupName");
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("deleteVenderQRGroup", "groupList", [](Groups& groups, Id&, const Json::Value& list) {
        for (const Json::Value& element : list) {
            const Id id = idOf(element, "id");
            if (!groupOf(groups, id))
                return teamRefusal("no such group");
            groups.erase(std::find_if(groups.begin(), groups.end(), [id](const Group& g) { return g.id == id; }));
        }
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("updateVenderQRGroupOrder", "groupList", [](Groups& groups, Id&, const Json::Value& list) {
        std::map<Id, Id> numbers;
        for (const Json::Value& element : list) {
            if (!groupOf(groups, idOf(element, "id")) || !memberOf(element, "num").isUInt64())
                return teamRefusal("no such group or no num");
            numbers[idOf(element, "id")] = element["num"].asUInt64();
        }
        std::stable_sort(groups.begin(), groups.end(), [&numbers](const Group& a, const Group& b) {
            return numbers[a.id] < numbers[b.id];
        });
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("addVenderQR", "replyList", [](Groups& groups, Id& lastId, const Json::Value& list) {
        for (const Json::Value& element : list) {
            if (!groupOf(groups, idOf(element, "groupId")) || !memberOf(element, "index").isInt()
                || !memberOf(element, "quickCode").isString() || !memberOf(element, "imagesURL").isString())
                return teamRefusal("no such group, or index, quickCode or imagesURL missing");
        }
        Json::Value ids(Json::arrayValue);
        for (const Json::Value& element : list) {
            Group* group = groupOf(groups, idOf(element, "groupId"));
            Reply reply = replyFrom(element);
            reply.id = ++lastId;
            group->replies.push_back(reply);
            Json::Value added(Json::objectValue);
            added["id"] = reply.id;
            added["num"] = Id(group->replies.size() - 1);
            ids.append(added);
        }
        return teamBody(ids);
    });
    team("modifyVenderQR", "replyList", [](Groups& groups, Id&, const Json::Value& list) {
        for (const Json::Value& element : list) {
            Group* group = groupOf(groups, idOf(element, "groupId"));
            if (!group || replyOf(*group, idOf(element, "id")) == group->replies.end())
                return teamRefusal("no such reply");
        }
        for (const Json::Value& element : list) {
            Group* group = groupOf(groups, idOf(element, "groupId"));
            Reply changed = replyFrom(element);
            changed.id = idOf(element, "id");
            *replyOf(*group, changed.id) = changed;
        }
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("deleteVenderQR", "replyList", [](Groups& groups, Id&, const Json::Value& list) {
        for (const Json::Value& element : list) {
            Group* group = groupOf(groups, idOf(element, "groupId"));
            const auto reply = group ? replyOf(*group, idOf(element, "id")) : std::vector<Reply>::iterator();
            if (!group || reply == group->replies.end())
                return teamRefusal("no such reply");
            group->replies.erase(reply);
        }
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("moveVenderQR", "replyList", [](Groups& groups, Id&, const Json::Value& list) {
        for (const Json::Value& element : list) {
            Group* target = groupOf(groups, idOf(element, "groupId"));
            if (!target)
                return teamRefusal("no such group");
            const Id id = idOf(element, "id");
            for (Group& group : groups) {
                const auto reply = replyOf(group, id);
                if (reply == group.replies.end() || &group == target)
                    continue;
                const Reply moved = *reply;
                group.replies.erase(reply);
                target->replies.push_back(moved);
                break;
            }
        }
        return teamBody(Json::Value(Json::arrayValue));
    });
    team("updateVenderQROrder", "replyList", [](Groups& groups, Id&, const Json::Value& list) {
        std::map<Id, Id> numbers;
        for (const Json::Value& element : list) {
            Group* group = groupOf(groups, idOf(element, "groupId"));
            if (!group || replyOf(*group, idOf(element, "id")) == group->replies.end()
                || !memberOf(element, "num").isUInt64())
                return teamRefusal("no such reply or no num");
            numbers[idOf(element, "id")] = element["num"].asUInt64();
        }
        Json::Value ids(Json::arrayValue);
        for (Group& group : groups) {
            std::stable_sort(group.replies.begin(), group.replies.end(), [&numbers](const Reply& a, const Reply& b) {
                return numbers[a.id] < numbers[b.id];
            });
        }
        for (const Json::Value& element : list) {
            Json::Value answered(Json::objectValue);
            answered["id"] = idOf(element, "id");
            answered["num"] = element["num"];
            ids.append(answered);
        }
        return teamBody(ids);
    });
}

Json::Value cardList(const std::string& venderId)
{
    Json::Value list(Json::arrayValue);
    for (Id g = 1; g <= 2; ++g) {
        Json::Value group(Json::objectValue);
        group["groupId"] = 500 + g;
        group["groupName"] = "Cards " + std::to_string(g);
        group["num"] = g;
        Json::Value cards(Json::arrayValue);
        for (Id c = 1; c <= 2; ++c) {
            Json::Value card(Json::objectValue);
            card["id"] = 5000 + g * 10 + c;
            card["num"] = c;
            card["cardName"] = "Card " + std::to_string(g) + "." + std::to_string(c);
            card["content"] = "Card content of " + venderId;
            card["quickCode"] = "c" + std::to_string(c);
            card["imagesURL"] = "";
            cards.append(card);
        }
        group["cardList"] = cards;
        list.append(group);
    }
    return list;
}

void installCards(const ServeFunction& serve)
{
    serve("selectVenderQCForPC", [](const Json::Value& request) {
        if (textOf(request, "venderId").empty() || textOf(request, "aid").empty())
            return teamRefusal("venderId or aid missing");
        return teamBody(cardList(textOf(request, "venderId")));
    });
    serve("sendQCForPC", [](const Json::Value& request) {
        const Json::Value& card = memberOf(request, "quickCard");
        if (textOf(request, "venderId").empty() || textOf(request, "toPin").empty() || !memberOf(card, "id").isUInt64()
            || textOf(request, "aid").empty())
            return teamRefusal("venderId, toPin, quickCard or aid missing");
        Json::Value sent(Json::objectValue);
        sent["code"] = "1";
        sent["msg"] = "card sent";
        return teamBody(sent);
    });
}

// --- Personal ---------------------------------------------------------------------------------

Json::Value personalAnswer(int code, const std::string& msg, const Json::Value& data = Json::Value())
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    if (!data.isNull())
        answer["data"] = data;
    return answer;
}

HttpAnswer personalRefusal(const std::string& msg)
{
    return HttpAnswer::json(personalAnswer(0, msg));
}

Json::Value personalList(const Groups& groups)
{
    Json::Value data(Json::objectValue);
    std::vector<Id> order;
    Json::Value list(Json::arrayValue);
    for (const Group& group : groups) {
        order.push_back(group.id);
        Json::Value element(Json::objectValue);
        element["groupId"] = group.id;
        element["groupName"] = group.name;
        std::vector<Id> phraseOrder;
        Json::Value sps(Json::arrayValue);
        for (const Reply& reply : group.replies) {
            phraseOrder.push_back(reply.id);
            Json::Value item(Json::objectValue);
            item["phaseid"] = reply.id;
            item["content"] = reply.content;
            item["remark"] = reply.code;
            item["imagesURL"] = reply.image;
            sps.append(item);
        }
        element["phaseOrderInfo"] = joined(phraseOrder);
        element["sps"] = sps;
        list.append(element);
    }
    data["groupOrderInfo"] = joined(order);
    data["groups"] = list;
    return data;
}

Reply personalReply(const Json::Value& source)
{
    Reply reply;
    reply.content = textOf(source, "content");
    reply.code = textOf(source, "remark");
    reply.image = textOf(source, "imagesURL");
    return reply;
}

// One method of the personal server over the agent's zones.
HttpAnswer personalMethod(const std::string& method, const Json::Value& request, Groups& groups, Id& lastId)
{
    const auto ok = [](const Json::Value& data = Json::Value()) {
        return HttpAnswer::json(personalAnswer(1, "ok", data));
    };
    if (method == "LoginInit")
        return ok(personalList(groups));
    if (method == "addZone") {
        if (textOf(request, "groupName").empty() || request.isMember("groupid"))
            return personalRefusal("groupName alone expected");
        groups.push_back(Group{++lastId, textOf(request, "groupName"), {}});
        Json::Value data(Json::objectValue);
        data["groupid"] = lastId;
        data["order"] = Id(groups.size());
        return ok(data);
    }
    if (method == "moveZoneSort") {
        reorder(groups, idsOf(textOf(request, "sort")));
        return ok();
    }
    Group* group = groupOf(groups, idOf(request, method == "delShortCut" || method == "moveShortCutInSameZone"
                                                     ? "groupId"
                                                     : method == "cutShortCut2DiffZone" ? "srcGrp" : "groupid"));
    if (!group)
        return personalRefusal("no such zone");
    if (method == "editZone") {
        if (textOf(request, "groupName").empty())
            return personalRefusal("groupName missing");
        group->name = textOf(request, "groupName");
        return ok();
    }
    if (method == "delZone") {
        const Id id = group->id;
        groups.erase(std::find_if(groups.begin(), groups.end(), [id](const Group& g) { return g.id == id; }));
        return ok();
    }
    if (method == "addShortCut" || method == "maddShortCut") {
        Json::Value sources(Json::arrayValue);
        if (method == "addShortCut")
            sources.append(request);
        else if (!parse(textOf(request, "json"), sources) || !sources.isArray())
            return personalRefusal("json missing");
        for (const Json::Value& source : sources) {
            if (!memberOf(source, "remark").isString() || !memberOf(source, "imagesURL").isString()
                || textOf(source, "content").empty())
                return personalRefusal("remark, imagesURL or content missing");
        }
        for (const Json::Value& source : sources) {
            Reply reply = personalReply(source);
            reply.id = ++lastId;
            group->replies.push_back(reply);
        }
        Json::Value data(Json::objectValue);
        data["phaseid"] = lastId;
        data["order"] = Id(group->replies.size());
        return ok(method == "addShortCut" ? data : Json::Value());
    }
    if (method == "moveShortCutInSameZone") {
        reorder(group->replies, idsOf(textOf(request, "phrasesort")));
        return ok();
    }
    const auto reply = replyOf(*group, idOf(request, method == "cutShortCut2DiffZone" ? "phaseList" : "id"));
    if (reply == group->replies.end())
        return personalRefusal("no such shortcut");
    if (method == "editShortCut") {
        const Id id = reply->id;
        *reply = personalReply(request);
        reply->id = id;
        return ok();
    }
    if (method == "delShortCut") {
        group->replies.erase(reply);
        return ok();
    }
    if (method == "cutShortCut2DiffZone") {
        Group* target = groupOf(groups, idOf(request, "dstGrp"));
        if (!target || target == group)
            return personalRefusal("no such target zone");
        // The moved shortcut takes a new id in its new zone.
        Reply moved = *reply;
        const Id oldId = moved.id;
        group->replies.erase(reply);
        moved.id = ++lastId;
        target->replies.push_back(moved);
        std::vector<Id> order = idsOf(textOf(request, "phrasesort"));
        std::replace(order.begin(), order.end(), oldId, moved.id);
        reorder(target->replies, order);
        reorder(group->replies, idsOf(textOf(request, "srcphrasesort")));
        Json::Value entry(Json::objectValue);
        entry["srcGrp"] = group->id;
        entry["fromPhraseId"] = oldId;
        entry["groupid"] = target->id;
        entry["phraseid"] = moved.id;
        Json::Value data(Json::arrayValue);
        data.append(entry);
        return ok(data);
    }
    return personalRefusal("unknown method " + method);
}

} // namespace

// A pin's personal groups as the day lays them out.
bool layPersonal(const Json::Value& groupList, Groups& groups, Id& lastId)
{
    if (!groupList.isArray())
        return false;
    Groups laid;
    for (const Json::Value& source : groupList) {
        if (textOf(source, "groupName").empty() || !memberOf(source, "replies").isArray())
            return false;
        // An id the day gives is kept, so that its steps can name the row.
        const auto idFor = [&lastId](const Json::Value& json, const char* key) {
            const Id given = idOf(json, key);
            lastId = std::max(lastId, given);
            return given != 0 ? given : ++lastId;
        };
        Group group;
        group.id = idFor(source, "groupId");
        group.name = textOf(source, "groupName");
        for (const Json::Value& replySource : source["replies"]) {
            Reply reply = personalReply(replySource);
            if (reply.content.empty())
                return false;
            reply.id = idFor(replySource, "id");
            group.replies.push_back(std::move(reply));
        }
        laid.push_back(std::move(group));
    }
    groups = std::move(laid);
    return true;
}

void installQuickReplyHandlers(DevServer& server, const ServeFunction& serve)
{
    auto store = std::make_shared<QuickReplyStore>();
    installTeam(serve, store);
    installCards(serve);
    server.route("POST", "/waiter/quickreplies", [store](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !memberOf(script, "personal").isObject())
            return HttpAnswer::text("a \"personal\" object expected", 400);
        const Json::Value& personal = script["personal"];
        for (const std::string& pin : personal.getMemberNames()) {
            const bool laid = store->withPersonal(
                pin, [&](Groups& groups, Id& lastId) { return layPersonal(personal[pin], groups, lastId); });
            if (!laid)
                return HttpAnswer::text("each group needs a groupName and replies with a content", 400);
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    serve("shortcut_web_api", [store](const Json::Value& request) {
        const std::string pin = textOf(request, "pin");
        if (pin.empty() || textOf(request, "appid").empty() || textOf(request, "aid").empty()
            || textOf(request, "clientType") != "pc")
            return personalRefusal("who is asking");
        // Every member is a text, as the personal server takes them.
        for (const std::string& name : request.getMemberNames()) {
            if (!request[name].isString())
                return personalRefusal(name + " is not a text");
        }
        return store->withPersonal(pin, [&](Groups& groups, Id& lastId) {
            return personalMethod(textOf(request, "m"), request, groups, lastId);
        });
    });
}

} // namespace waiterstandin
} // namespace devserver
