/*
 * Answers group packets and marketing gateway calls out of memory that tests fill over HTTP. A
 * group request passes a wrapper that looks for a scripted silence or failure, then runs the real
 * handler and adds the scripted delay. That handler reads or changes the shared GroupState and may
 * attach a push for the other connections. Gateway calls go to a separate SaleGroupState with its
 * own script and failures. The installed handlers hold both states by shared_ptr, so the memory
 * outlives the installation, and each state guards its data with its own mutex. Installation must
 * come after any other handler of "get_labels", since that type is taken over here and other label
 * kinds are forwarded.
 */
#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

namespace {

// Counts the creator too: a new group may have 499 invitees, while 500 make 501 members and are
// refused.
const int kDefaultMax = 500;
const int kLimitReached = 236000;
const char kCustomerApp[] = "im.customer";

// The types POST /group/push accepts. Pushes made by the request handlers name their type
// themselves and aren't checked against this list.
const char* const kGroupPushTypes[]
    = {"get_groups", "group_get_result", "group_set",       "group_banned_post",   "group_admin_set",
       "group_out",  "group_delete",     "group_member_in", "group_member_delete", "group_user_info_set"};

// A roster entry as "group_roster_get" lists it.
Json::Value rosterItem(const std::string& app, const std::string& pin, const std::string& alias,
                       const char* identity = nullptr)
{
    Json::Value item(Json::objectValue);
    item["user"]["app"] = app;
    item["user"]["pin"] = pin;
    item["alias"] = alias;
    item["joinTime"] = static_cast<Json::UInt64>(nowMs());
    // Plain members carry no "identity" key at all; in this code it is set for a group's creator.
    if (identity)
        item["identity"] = identity;
    return item;
}

// The group server's memory, scripted by tests through POST /group/script:
//   {"clear": true,
//    "groups": [group objects with "gid" (and "labelId", the team "get_groups" lists
//               them under)],
//    "rosters": {"<gid>": {"ver": n, "items": [roster entries]}},
//    "labels": ["get_labels" entries],
//    "fail": {"<type>": {"code": n, "msg": text, "body": {...}}},
//    "silent": ["<type>"],
//    "delayMs": {"<type>": n}}
// A failed, silent or delayed type stays so until "clear".
class GroupState {
public:
    // Adds to what is already there instead of starting afresh: groups, rosters, failures and
    // delays are replaced key by key, silent types pile up, and labels are replaced as a whole
    // list. Keys missing from the script leave their part untouched.
    Json::Value script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing comes first, so one script can both wipe the old state and fill in the new. It
        // also drops groups made through "group_set". The counters behind gids and push ids keep
        // running, so an id handed out before a clear isn't generated again after it.
        if (script["clear"].asBool()) {
            m_groups.clear();
            m_rosters.clear();
            m_labels = Json::Value(Json::arrayValue);
            m_failures.clear();
            m_silent.clear();
            m_delays.clear();
        }
        for (const Json::Value& group : script["groups"]) {
            // The gid is the map key, so an entry without one is skipped. A known gid has its
            // whole group object replaced, not merged, and its roster stays as it was.
            const std::string gid = textOf(group, "gid");
            if (!gid.empty())
                m_groups[gid] = group;
        }
        const Json::Value& rosters = script["rosters"];
        if (rosters.isObject()) {
            for (const std::string& gid : rosters.getMemberNames())
                m_rosters[gid] = rosters[gid];
        }
        if (script["labels"].isArray())
            m_labels = script["labels"];
        const Json::Value& failures = script["fail"];
        if (failures.isObject()) {
            for (const std::string& type : failures.getMemberNames())
                m_failures[type] = failures[type];
        }
        for (const Json::Value& type : script["silent"]) {
            if (type.isString())
                m_silent.insert(type.asString());
        }
        const Json::Value& delays = script["delayMs"];
        if (delays.isObject()) {
            for (const std::string& type : delays.getMemberNames())
                m_delays[type] = intOf(delays, type.c_str());
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        // The total now in memory, not the number in this script: two groups scripted on top of
        // three others give 5.
        answer["groups"] = static_cast<Json::UInt>(m_groups.size());
        return answer;
    }

    // How long answers of the type wait.
    int delayOf(const std::string& type)
    {
        // The delay is read under its own lock, separate from the one the answer took, so a script
        // arriving in between can already affect it.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_delays.find(type);
        return found == m_delays.end() ? 0 : found->second;
    }

    // A scripted failure or silence of the type, if any.
    bool scripted(const std::string& type, Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Silence is looked up before failure, so a type scripted as both gets no answer.
        if (m_silent.count(type)) {
            reply = Reply::silence();
            return true;
        }
        auto failure = m_failures.find(type);
        if (failure == m_failures.end())
            return false;
        reply = Reply::failure(intOf(failure->second, "code", 1), textOf(failure->second, "msg"));
        // A scripted "body" goes into the failure packet itself, which lets a test add details
        // such as "max" or "remain" beside the code and text.
        const Json::Value& body = memberOf(failure->second, "body");
        if (body.isObject())
            reply.packets.front()["body"] = body;
        return true;
    }

    // Unknown gids and entries that aren't strings are left out without an error, so the answer
    // can hold fewer groups than were asked for. The order is that of the request, and a gid asked
    // twice is listed twice.
    Json::Value groupsOf(const Json::Value& gids)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value groups(Json::arrayValue);
        for (const Json::Value& gid : gids) {
            auto found = gid.isString() ? m_groups.find(gid.asString()) : m_groups.end();
            if (found != m_groups.end())
                groups.append(withSize(found->first, found->second));
        }
        Json::Value answer(Json::objectValue);
        answer["groups"] = groups;
        return answer;
    }

    // A group without a roster is answered like an empty one, with version 0 and an empty list,
    // whether or not the group itself exists.
    Json::Value roster(const std::string& gid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["gid"] = gid;
        auto found = m_rosters.find(gid);
        // A roster scripted without "ver" is answered with null here; the 0 is for a gid that has
        // no roster entry.
        answer["ver"] = found != m_rosters.end() ? found->second["ver"] : Json::Value(0);
        answer["items"] = found != m_rosters.end() && found->second["items"].isArray() ? found->second["items"]
                                                                                       : Json::Value(Json::arrayValue);
        return answer;
    }

    // The version is a constant 1, so scripting new labels doesn't show in it.
    Json::Value labels()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["ver"] = 1;
        answer["labels"] = m_labels;
        return answer;
    }

    // One "get_groups" push with the groups scripted under the asked teams: the push
    // names no team, every ordinary group lands in the default one.
    std::vector<Json::Value> teamPushes(const Json::Value& labels)
    {
        // nextPushId is called below while this lock is held, which works because it uses an
        // atomic counter and doesn't take the mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Collected in a set, so a team asked for twice doesn't list its groups twice.
        std::set<std::string> teams;
        for (const Json::Value& label : labels)
            teams.insert(textOf(label, "labelId"));
        Json::Value groups(Json::arrayValue);
        for (const auto& entry : m_groups) {
            if (teams.count(textOf(entry.second, "labelId")))
                groups.append(withSize(entry.first, entry.second));
        }
        // The push is made even when no group matches; its "groups" is then an empty array rather
        // than missing.
        Json::Value push(Json::objectValue);
        push["type"] = "get_groups";
        push["id"] = nextPushId();
        push["body"]["ver"] = 1;
        push["body"]["groups"] = groups;
        return {push};
    }

    // Stores a new group and its roster and answers with the group object plus the creator's
    // nickname and the invitees. The asking member becomes the owner and the first roster entry.
    // Takes the whole request, not just the body, because the owner comes from "from".
    Reply create(const Json::Value& request)
    {
        const Json::Value& body = request["body"];
        const Json::Value& invitees = memberOf(body, "invitees");
        // The 1 is the creator. The limit is checked before anything is stored or a gid is used
        // up, so a refused creation leaves no trace.
        const int count = 1 + int(invitees.isArray() ? invitees.size() : 0);
        if (count > kDefaultMax) {
            Reply reply = Reply::failure(kLimitReached, "too many members");
            reply.packets.front()["body"]["max"] = kDefaultMax;
            return reply;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first group gets 88100001, the second 88100002. The counter is raised under the
        // lock, so two creations at once can't share a gid.
        const std::string gid = "88" + std::to_string(100000 + ++m_created);
        Json::Value group(Json::objectValue);
        group["gid"] = gid;
        for (const char* key : {"name", "intro", "notice", "approvalRule", "sCode"})
            group[key] = textOf(body, key);
        group["canSearch"] = intOf(body, "canSearch");
        group["owner"]["app"] = textOf(request["from"], "app");
        group["owner"]["pin"] = textOf(request["from"], "pin");
        group["max"] = kDefaultMax;
        group["flag"] = 3;
        group["created"] = static_cast<Json::UInt64>(nowMs());
        // This reference stays valid while "ver" is set further down, because neither std::map nor
        // a JsonCpp object moves its existing members when another is added.
        Json::Value& items = m_rosters[gid]["items"];
        items = Json::Value(Json::arrayValue);
        items.append(rosterItem(textOf(request["from"], "app"), textOf(request["from"], "pin"),
                                textOf(body, "nickName"), "administrator"));
        for (const Json::Value& invitee : invitees)
            items.append(rosterItem(textOf(invitee, "app"), textOf(invitee, "pin"), textOf(invitee, "nickName")));
        m_rosters[gid]["ver"] = 1;
        m_groups[gid] = group;
        // Built after the roster is stored, so "rosterSize" already counts the creator and the
        // invitees: two invitees give 3. The extra keys below go into the answer and not into the
        // stored group.
        Json::Value answer = withSize(gid, group);
        answer["nickName"] = textOf(body, "nickName");
        // Bit 1 marks a creation, the same bit the "group_set" handler tests to choose between
        // create and change.
        answer["modifyFiled"] = 1;
        if (invitees.isArray())
            answer["invitees"] = invitees;
        return Reply::body(answer);
    }

    // Copies just the keys the request carries, so a missing key keeps its old value while an
    // empty string overwrites it. The answer holds the gid and the request's "modifyFiled", not
    // the changed group.
    Reply change(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string gid = textOf(body, "gid");
        auto found = m_groups.find(gid);
        if (found == m_groups.end())
            return Reply::failure(2, "no such group");
        for (const char* key : {"name", "intro", "notice", "autoReply", "sCode", "avatar"}) {
            if (body.isMember(key))
                found->second[key] = body[key];
        }
        if (body.isMember("canSearch"))
            found->second["canSearch"] = body["canSearch"];
        Json::Value answer(Json::objectValue);
        answer["gid"] = gid;
        answer["modifyFiled"] = intOf(body, "modifyFiled");
        return Reply::body(answer);
    }

    // Takes all the invitees or none. When they don't all fit, the roster and its version stay as
    // they are and the refusal tells how many places are left.
    Reply invite(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string gid = textOf(body, "gid");
        auto found = m_groups.find(gid);
        if (found == m_groups.end())
            return Reply::failure(2, "no such group");
        const int max = intOf(found->second, "max", kDefaultMax);
        Json::Value& items = m_rosters[gid]["items"];
        // A group may be scripted without a roster, in which case operator[] has just created a
        // null here; it becomes an array before its size is read and entries are added.
        if (!items.isArray())
            items = Json::Value(Json::arrayValue);
        const Json::Value& invitees = memberOf(body, "invitees");
        const int asked = int(invitees.isArray() ? invitees.size() : 0);
        // With a max of 500 and 498 members, two invitees fit; three are refused with "remain" 2.
        if (int(items.size()) + asked > max) {
            Reply reply = Reply::failure(kLimitReached, "the group is full");
            // A scripted roster can be longer than the group's max, so the difference is cut off
            // at 0 instead of going negative.
            reply.packets.front()["body"]["remain"] = std::max(0, max - int(items.size()));
            return reply;
        }
        // Invitees aren't compared with the roster, so someone already in it gets a second entry.
        for (const Json::Value& invitee : invitees)
            items.append(rosterItem(textOf(invitee, "app"), textOf(invitee, "pin"), textOf(invitee, "nickName")));
        bumpRoster(gid);
        Json::Value answer(Json::objectValue);
        answer["gid"] = gid;
        answer["nickName"] = textOf(body, "nickName");
        answer["invitees"] = invitees.isArray() ? invitees : Json::Value(Json::arrayValue);
        return Reply::body(answer);
    }

    // Adds the asking member to the roster. The outcome is told by "code" inside an ordinary body,
    // 1 for joined and 2 for no such group, unlike create, change and invite, which return a
    // failure reply.
    Json::Value join(const Json::Value& request)
    {
        const Json::Value& body = request["body"];
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string gid = textOf(body, "gid");
        Json::Value answer(Json::objectValue);
        auto found = m_groups.find(gid);
        if (found == m_groups.end()) {
            answer["code"] = 2;
            answer["msg"] = "no such group";
            return answer;
        }
        Json::Value& items = m_rosters[gid]["items"];
        if (!items.isArray())
            items = Json::Value(Json::arrayValue);
        items.append(
            rosterItem(textOf(request["from"], "app"), textOf(request["from"], "pin"), textOf(body, "nickName")));
        bumpRoster(gid);
        answer["code"] = 1;
        answer["msg"] = "";
        answer["nickName"] = textOf(body, "nickName");
        // Taken after the append, so "rosterSize" includes the member who just joined.
        answer["group"] = withSize(gid, found->second);
        return answer;
    }

    // The group as answers carry it; null when there is none.
    Json::Value groupObject(const std::string& gid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_groups.find(gid);
        return found == m_groups.end() ? Json::Value() : withSize(gid, found->second);
    }

    // Erasing an unknown gid does nothing, so deleting a group twice is harmless. The roster goes
    // along with the group; otherwise "group_roster_get" would still list its members.
    void removeGroup(const std::string& gid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_groups.erase(gid);
        m_rosters.erase(gid);
    }

    // The members with these pins leave the group's roster.
    void removeMembers(const std::string& gid, const std::set<std::string>& pins)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Uses find rather than operator[], so an unknown gid doesn't gain an empty roster entry.
        auto found = m_rosters.find(gid);
        if (found == m_rosters.end() || !found->second["items"].isArray())
            return;
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& item : found->second["items"]) {
            // Only the pin decides: entries with the same pin under different apps all leave.
            if (!pins.count(textOf(item["user"], "pin")))
                kept.append(item);
        }
        found->second["items"] = kept;
        // The version rises even when no entry matched and the list is unchanged.
        bumpRoster(gid);
    }

    // Callable with or without the lock held: the atomic increment alone keeps the ids distinct,
    // and taking m_mutex here would deadlock teamPushes.
    std::string nextPushId() { return "group-push-" + std::to_string(++m_pushes); }

private:
    // With the lock held: the group object with its current roster size.
    Json::Value withSize(const std::string& gid, Json::Value group) const
    {
        // The group is passed by value, so the size is written into a copy and the stored object
        // stays as scripted or created. When the roster has an item list, its length replaces any
        // scripted "rosterSize"; without one the scripted value stays.
        auto roster = m_rosters.find(gid);
        if (roster != m_rosters.end() && roster->second["items"].isArray())
            group["rosterSize"] = roster->second["items"].size();
        return group;
    }

    // Call with the lock held; std::mutex isn't recursive, so locking again here would hang the
    // caller.
    void bumpRoster(const std::string& gid)
    {
        Json::Value& roster = m_rosters[gid];
        // Version 4 becomes 5. A missing, negative or non-numeric version starts again at 1.
        roster["ver"] = static_cast<Json::UInt64>(roster["ver"].isUInt64() ? roster["ver"].asUInt64() + 1 : 1);
    }

    // Guards every member below except m_pushes, which is atomic. Public methods that touch the
    // guarded data lock it themselves, so they must not call one another.
    std::mutex m_mutex;
    std::map<std::string, Json::Value> m_groups;
    std::map<std::string, Json::Value> m_rosters;
    Json::Value m_labels = Json::Value(Json::arrayValue);
    std::map<std::string, Json::Value> m_failures;
    std::set<std::string> m_silent;
    std::map<std::string, int> m_delays;
    // Raised under the lock and left alone by "clear", so gids don't repeat within one GroupState.
    int m_created = 0;
    std::atomic<int> m_pushes{0};
};

Json::Value ack()
{
    return Json::Value(Json::objectValue);
}

// Tells whether a change was turned down, so that no push goes out for it. The order of the tests
// matters: front() may be called only once the packet list is known not to be empty. A refusal
// written as a "code" in an ordinary body, as join does, isn't seen here.
bool failed(const Reply& reply)
{
    return reply.kind != Reply::Packets || reply.packets.empty() || reply.packets.front().isMember("failure");
}

// The push that tells the other connections of the change a request made: from the
// member who asked, addressed as the request was (a sale group's to the customer
// application).
Json::Value pushOf(GroupState& state, const std::string& type, const Json::Value& request, const Json::Value& body)
{
    Json::Value push(Json::objectValue);
    push["type"] = type;
    push["id"] = state.nextPushId();
    push["from"]["app"] = textOf(request["from"], "app");
    push["from"]["pin"] = textOf(request["from"], "pin");
    // For other targets "to" is left out altogether.
    if (textOf(request["to"], "app") == kCustomerApp)
        push["to"]["app"] = kCustomerApp;
    push["body"] = body;
    return push;
}

// The sale groups of the marketing gateway ("talloMarketingZavedApi", the operation in
// "uri"), scripted by tests through POST /group/sale/script:
//   {"clear": true,
//    "chatGroups": ["getChatGroupList" entries {"groupId", "groupName", "groupType"}],
//    "waiterGroups": ["getWaiterGroups" teams {"groupId", "name", "groups": [...]}],
//    "subGroups": {"<team id>": ["getSubGroupList" entries {"gid", "name", ...}]},
//    "fail": {"<uri>": {"code": "<sub-code>", "msg": text} or {"body": whole answer}}}
// Every call is kept, in order, for GET /group/sale/calls.
class SaleGroupState {
public:
    // Lists of chat and waiter groups are replaced whole, while teams and failures are replaced
    // one key at a time. As clearing comes first, a single script can reset and refill.
    Json::Value script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["clear"].asBool()) {
            m_chatGroups = m_waiterGroups = Json::Value(Json::arrayValue);
            m_subGroups = Json::Value(Json::objectValue);
            m_failures.clear();
            // The call log is emptied here and nowhere else, so a test that counts calls should
            // clear before it starts.
            m_calls = Json::Value(Json::arrayValue);
        }
        if (script["chatGroups"].isArray())
            m_chatGroups = script["chatGroups"];
        if (script["waiterGroups"].isArray())
            m_waiterGroups = script["waiterGroups"];
        const Json::Value& subGroups = script["subGroups"];
        if (subGroups.isObject()) {
            for (const std::string& team : subGroups.getMemberNames())
                m_subGroups[team] = subGroups[team];
        }
        const Json::Value& failures = script["fail"];
        if (failures.isObject()) {
            for (const std::string& uri : failures.getMemberNames())
                m_failures[uri] = failures[uri];
        }
        return gatewayAnswer(nullptr, Json::Value());
    }

    Json::Value calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["calls"] = m_calls;
        return answer;
    }

    // Handles one gateway call in a fixed order: log it, look for a scripted failure, check the
    // pin, then pick the operation by "uri". The operations read the scripted lists or check their
    // arguments, and none of them changes the lists.
    Json::Value call(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Logged before any check, so refused calls and unknown operations show up in GET
        // /group/sale/calls too.
        m_calls.append(body);
        const std::string uri = textOf(body, "uri");
        auto failure = m_failures.find(uri);
        // Comes before the pin check, so a scripted failure is returned even for a call without a
        // pin.
        if (failure != m_failures.end()) {
            const Json::Value& whole = memberOf(failure->second, "body");
            // A scripted "body" is sent back exactly as given, which lets a test produce an answer
            // of any shape; otherwise a refusal is built from "code" and "msg".
            return whole.isNull() ? gatewayRefusal(textOf(failure->second, "code"), textOf(failure->second, "msg"))
                                  : whole;
        }
        if (textOf(body, "pin").empty())
            return gatewayRefusal("401", "pin missing");
        if (uri == "getChatGroupList") {
            Json::Value data(Json::objectValue);
            // The lists sit one level deeper than elsewhere: append returns the new array element,
            // which gives {"data": [{"groupData": [...]}]} as the payload.
            data["data"].append(Json::Value(Json::objectValue))["groupData"] = m_chatGroups;
            return gatewayAnswer("data", data);
        }
        if (uri == "getWaiterGroups") {
            return gatewayAnswer("data", m_waiterGroups);
        }
        if (uri == "getSubGroupList") {
            const std::string team = textOf(body, "groupId");
            Json::Value data(Json::objectValue);
            // The isMember test keeps an unknown team from being added: operator[] on a non-const
            // JsonCpp object inserts a null member for a missing key. Such a team gets an empty
            // array.
            const Json::Value& groups = m_subGroups.isMember(team) ? m_subGroups[team] : Json::Value(Json::arrayValue);
            data["data"]["subGroupData"] = groups;
            return gatewayAnswer("data", data);
        }
        // Checks that the arguments are there and reports success; the member isn't looked up or
        // removed from anything.
        if (uri == "deleteChatGroupMember") {
            if (textOf(body, "gid").empty() || textOf(body, "member").empty())
                return gatewayRefusal("2", "gid or member missing");
            return gatewayAnswer(nullptr, Json::Value());
        }
        if (uri == "setOrCancelChatGroupSuperAdmin") {
            // Operations 1 and 2 are accepted and any other number is refused with sub-code 2; no
            // admin state is kept.
            const int operation = intOf(body, "operation");
            if (textOf(body, "gid").empty() || textOf(body, "adminPin").empty() || (operation != 1 && operation != 2))
                return gatewayRefusal("2", "gid, adminPin or operation missing");
            return gatewayAnswer(nullptr, Json::Value());
        }
        return gatewayRefusal("404", "unknown uri");
    }

private:
    std::mutex m_mutex;
    Json::Value m_chatGroups = Json::Value(Json::arrayValue);
    Json::Value m_waiterGroups = Json::Value(Json::arrayValue);
    Json::Value m_subGroups = Json::Value(Json::objectValue);
    std::map<std::string, Json::Value> m_failures;
    Json::Value m_calls = Json::Value(Json::arrayValue);
};

} // namespace

// The group server: groups, rosters and ordinary-group teams in memory; creating,
// changing, inviting to, joining, leaving and dissolving groups; "get_groups" answered
// by one push; the member limit (236000 with "max" or "remain"); scripted
// failures and silence per type; every accepted change pushed to the other
// connections; the sale groups of the marketing gateway; and the ten group pushes on
// demand (POST /group/push with {"type", "body", "from": {"app", "pin"}, "kind"}:
// "from" is the acting member; kind 2 addresses the push to the customer application,
// as sale groups are).
void installGroupHandlers(DevServer& server)
{
    auto state = std::make_shared<GroupState>();
    // Every group request passes the script first.
    const auto handle = [&server, state](const std::string& type, std::function<Reply(const Json::Value&)> answer) {
        // The stored handler captures the state, the type and the answer function by value, since
        // it is called long after this function has returned.
        server.handle(type, [state, type, answer](const Json::Value& request) {
            Reply scripted;
            // A scripted reply returns before the handler runs, so it changes no group, sends no
            // push and isn't delayed.
            if (state->scripted(type, scripted))
                return scripted;
            // The state changes at once and only the answer waits, so another request can see the
            // change before the asker hears of it.
            return answer(request).after(state->delayOf(type));
        });
    };
    handle("group_get", [state](const Json::Value& request) {
        return Reply::body(state->groupsOf(memberOf(request["body"], "gids")));
    });
    handle("group_roster_get",
           [state](const Json::Value& request) { return Reply::body(state->roster(textOf(request["body"], "gid"))); });
    // One handler for the labels of every kind: kind 1, the ordinary-group teams, is
    // answered here, the other kinds by the handler installed before.
    const PacketHandler otherLabels = server.handlerOf("get_labels");
    // A scripted failure, silence or delay of "get_labels" applies to every kind, as the wrapper
    // acts before the kind is read. The earlier handler had to be fetched before this call
    // replaces it. If there was none, kinds other than 1 fail with 400.
    handle("get_labels", [state, otherLabels](const Json::Value& request) {
        if (intOf(request["body"], "kind") == 1)
            return Reply::body(state->labels());
        return otherLabels ? otherLabels(request) : Reply::failure(400, "unknown label kind");
    });
    handle("get_groups", [state](const Json::Value& request) {
        Reply reply;
        reply.packets = state->teamPushes(memberOf(request["body"], "labels"));
        return reply;
    });
    // A change the server accepts is pushed to the other connections too.
    handle("group_set", [state](const Json::Value& request) {
        // Tests the lowest bit, so 1 and 3 create a group while 0 and 2 change an existing one.
        const bool creating = intOf(request["body"], "modifyFiled") & 1;
        Reply reply = creating ? state->create(request) : state->change(request["body"]);
        if (!failed(reply))
            reply.others.push_back(
                pushOf(*state, "group_set", request, creating ? reply.packets.front()["body"] : request["body"]));
        return reply;
    });
    handle("group_invite", [state](const Json::Value& request) {
        Reply reply = state->invite(request["body"]);
        if (!failed(reply)) {
            Json::Value joined(Json::objectValue);
            joined["nickName"] = textOf(request["body"], "nickName");
            // Reads the group in a second locked step after the invitation, so its "rosterSize"
            // counts the invitees, and the group is null if it was deleted in between.
            joined["group"] = state->groupObject(textOf(request["body"], "gid"));
            joined["invitees"] = reply.packets.front()["body"]["invitees"];
            reply.others.push_back(pushOf(*state, "group_member_in", request, joined));
        }
        return reply;
    });
    handle("group_in", [state](const Json::Value& request) {
        Reply reply = Reply::body(state->join(request));
        const Json::Value& answer = reply.packets.front()["body"];
        // The test is on the body's code because join puts its refusal in an ordinary body, which
        // failed() would take for a success.
        if (intOf(answer, "code") == 1) {
            Json::Value member(Json::objectValue);
            member["app"] = textOf(request["from"], "app");
            member["pin"] = textOf(request["from"], "pin");
            member["nickName"] = textOf(request["body"], "nickName");
            Json::Value joined(Json::objectValue);
            joined["nickName"] = member["nickName"];
            joined["group"] = answer["group"];
            // A join is announced with the same push as an invitation, so the joining member is
            // listed as the single invitee.
            joined["invitees"].append(member);
            reply.others.push_back(pushOf(*state, "group_member_in", request, joined));
        }
        return reply;
    });
    handle("group_delete", [state](const Json::Value& request) {
        // An unknown gid is acknowledged and pushed just like a known one.
        state->removeGroup(textOf(request["body"], "gid"));
        Reply reply = Reply::body(ack());
        reply.others.push_back(pushOf(*state, "group_delete", request, request["body"]));
        return reply;
    });
    handle("group_out", [state](const Json::Value& request) {
        // The member who leaves is taken from "from", not from the body, so a request can take out
        // just its own pin.
        state->removeMembers(textOf(request["body"], "gid"), {textOf(request["from"], "pin")});
        Reply reply = Reply::body(ack());
        reply.others.push_back(pushOf(*state, "group_out", request, request["body"]));
        return reply;
    });
    handle("group_member_delete", [state](const Json::Value& request) {
        // All pins are gathered first, so the roster is rewritten once and its version rises by
        // one however many members go.
        std::set<std::string> pins;
        for (const Json::Value& member : memberOf(request["body"], "members"))
            pins.insert(textOf(member, "pin"));
        state->removeMembers(textOf(request["body"], "gid"), pins);
        Reply reply = Reply::body(ack());
        reply.others.push_back(pushOf(*state, "group_member_delete", request, request["body"]));
        return reply;
    });
    // Admin and ban changes aren't stored; the request's body is simply passed on to the other
    // connections under the same type.
    for (const char* type : {"group_admin_set", "group_banned_post"}) {
        const std::string pushed = type;
        handle(type, [state, pushed](const Json::Value& request) {
            Reply reply = Reply::body(ack());
            reply.others.push_back(pushOf(*state, pushed, request, request["body"]));
            return reply;
        });
    }
    handle("group_file_delete", [](const Json::Value&) { return Reply::body(ack()); });
    handle("group_user_info_set", [state](const Json::Value& request) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        Reply reply = Reply::body(answer);
        Json::Value changed(Json::objectValue);
        changed["gid"] = textOf(request["body"], "gid");
        changed["uid"] = memberOf(request["body"], "uid");
        // The request calls the new name "alias", while the push carries it as "nickName" inside
        // "uid". A null "uid" turns into an object with that one key.
        changed["uid"]["nickName"] = textOf(request["body"], "alias");
        reply.others.push_back(pushOf(*state, "group_user_info_set", request, changed));
        return reply;
    });
    // No group has files here: page and size are echoed and the list is empty.
    handle("group_file_get", [](const Json::Value& request) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        answer["page"] = intOf(request["body"], "page");
        answer["size"] = intOf(request["body"], "size");
        answer["total"] = 0;
        answer["files"] = Json::Value(Json::arrayValue);
        return Reply::body(answer);
    });

    auto sale = std::make_shared<SaleGroupState>();
    server.handleFunction("talloMarketingZavedApi", [sale](const Json::Value& body, const HttpExchange&) {
        return HttpAnswer::json(sale->call(body));
    });
    server.route("POST", "/group/sale/script", [sale](const HttpExchange& request) {
        Json::Value script;
        // Member access on an array or a string makes JsonCpp raise an error, so anything but an
        // object is turned away before script() reads it.
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return HttpAnswer::json(sale->script(script));
    });
    server.route("GET", "/group/sale/calls", [sale](const HttpExchange&) { return HttpAnswer::json(sale->calls()); });

    server.route("POST", "/group/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return HttpAnswer::json(state->script(script));
    });
    // Sends a push that no request caused and leaves the groups and rosters unchanged, so a test
    // that needs both has to script the state as well. The server is captured by reference and
    // must outlive the route.
    server.route("POST", "/group/push", [state, &server](const HttpExchange& request) {
        Json::Value push;
        if (!parse(request.body, push) || !push.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const std::string type = textOf(push, "type");
        // Compares text, not pointers, because the value searched for is a std::string.
        const auto known = std::find(std::begin(kGroupPushTypes), std::end(kGroupPushTypes), type);
        if (known == std::end(kGroupPushTypes) || !push["body"].isObject())
            return HttpAnswer::text("not a group push", 400);
        Json::Value packet(Json::objectValue);
        packet["type"] = type;
        // Uses the same counter as the pushes made by requests, so ids stay distinct across both.
        // The id is returned to the test, which can then match it with what the client received.
        packet["id"] = state->nextPushId();
        packet["from"]["app"] = textOf(push["from"], "app");
        packet["from"]["pin"] = textOf(push["from"], "pin");
        if (intOf(push, "kind") == 2)
            packet["to"]["app"] = kCustomerApp;
        packet["body"] = push["body"];
        server.push(packet);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        answer["id"] = packet["id"];
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
