/*
 * Plays the contacts server out of memory: tests seed a shared state over HTTP, and socket
 * requests and gateway calls then read or change that state. One UserState is created at
 * installation and held by the handlers, so a label set through one request shows up in the next
 * listing, and a profile written by an agent shows up in later cards. Handlers only unpack the
 * request; the state's methods check it, take the mutex and build the reply. Accounts are matched
 * by the key accountKeyOf makes, both when seeding and when looking up. Pushes take nothing from
 * the state but a fresh id, so pushing a change does not alter what later requests answer.
 */
#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

namespace {

using u64 = unsigned long long;

// The agents' app: their accounts have a tallo account beside the pin.
const char kAgentApp[] = "vi.ridiru";
// The one label kind answered from this state; being a constant expression, it can serve as a case
// label in the "get_labels" switch.
const int kContactLabels = 0;

// The types POST /user/push accepts; a type outside this set is refused with 400 before a packet
// is built. Several of them are also request names handled below, but a push never runs those
// handlers.
const std::set<std::string> kUserPushTypes = {
    "get_rosters", "get_card",      "status_sub",    "broadcast",    "set_label",
    "move_label",  "remove_roster_label", "set_roster", "modify_roster", "remove_roster",
    "apply_roster", "confirm_roster", "read_roster_apply"};

// Builds the contact as answers show it, from a stored contact and the label it is reported under.
// The label is passed in because stored contacts are filed by label in m_rosters and need not
// carry it themselves.
Json::Value rosterEntry(const std::string& labelId, const Json::Value& contact)
{
    Json::Value entry(Json::objectValue);
    entry["labelId"] = labelId;
    entry["app"] = contact["app"];
    entry["pin"] = contact["pin"];
    // A contact scripted without a note, or with one that is not text, is reported with an empty
    // note, so the field is text in every entry.
    entry["note"] = contact["note"].isString() ? contact["note"] : Json::Value("");
    return entry;
}

// The contacts server's memory, scripted by tests through POST /user/script:
//   {"clear": true,
//    "labels": [{"labelId", "name", "seq", "attr", "ver"}], "labelsVer": n,
//    "rosters": {"<labelId>": [{"app", "pin", "note"}]},
//    "cards": [user cards as "get_card" answers them], "statuses": [{"uid", "app", "inf", "ct"}],
//    "org": an "org_new" answer body,
//    "applies": [friend applications as "get_apply_rosters" lists them], "applyVer": n,
//    "appInfos": [{"customerAppId", "bizName", "icon"}] of the customer applications,
//    "jumps": {"<toPin>": {"success": bool, "msg": text} or "unreadable"} (a jump not named passes),
//    "cardDelayMs": n (how long "get_card" answers wait, until "clear")}
class UserState
{
public:
    // Merges a script into the memory. Labels, cards and statuses replace the entry with the same
    // key, roster contacts and applications are appended, jumps are set pin by pin, and the
    // organisation and the application list are replaced whole. Sending the same rosters twice
    // without "clear" therefore lists the contacts twice.
    void script(const Json::Value& script)
    {
        // Held for the whole script, so no request sees it half applied.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing comes first, so one script can empty the memory and seed it again. The versions
        // and the last label id and seq are not reset: after a clear, new labels still get higher
        // numbers than before.
        if (script["clear"].asBool()) {
            m_labels.clear();
            m_rosters.clear();
            m_cards.clear();
            m_statuses.clear();
            m_org = Json::Value(Json::objectValue);
            m_applies.clear();
            m_appInfos = Json::Value(Json::arrayValue);
            m_jumps = Json::Value(Json::objectValue);
            m_cardDelayMs = 0;
        }
        // Labels without an id are skipped, since the id is what later lookups and replacements go
        // by.
        for (const Json::Value& label : script["labels"]) {
            if (!textOf(label, "labelId").empty())
                putLabel(label);
        }
        // Taken as given, even when lower than the current version; scripted labels by themselves
        // do not move it.
        if (script["labelsVer"].isUInt64())
            m_labelsVer = script["labelsVer"].asUInt64();
        // getMemberNames accepts an object or null, so "rosters" may be left out but must
        // otherwise be an object. The label ids named here are not checked against m_labels.
        for (const std::string& labelId : script["rosters"].getMemberNames()) {
            std::vector<Json::Value>& roster = m_rosters[labelId];
            for (const Json::Value& contact : script["rosters"][labelId]) {
                if (contact.isObject())
                    roster.push_back(contact);
            }
        }
        for (const Json::Value& card : script["cards"]) {
            if (card.isObject())
                m_cards[accountKeyOf(textOf(card, "app"), textOf(card, "pin"))] = card;
        }
        // Presence is keyed by "uid" where cards use "pin"; statuses() looks it up by the same
        // pair of fields.
        for (const Json::Value& status : script["statuses"]) {
            if (status.isObject())
                m_statuses[accountKeyOf(textOf(status, "app"), textOf(status, "uid"))] = status;
        }
        if (script["org"].isObject())
            m_org = script["org"];
        for (const Json::Value& apply : script["applies"]) {
            if (apply.isObject())
                m_applies.push_back(apply);
        }
        if (script["applyVer"].isUInt64())
            m_applyVer = script["applyVer"].asUInt64();
        if (script["appInfos"].isArray())
            m_appInfos = script["appInfos"];
        // Pins named by earlier scripts keep their verdicts unless this one names them again.
        for (const std::string& pin : script["jumps"].getMemberNames())
            m_jumps[pin] = script["jumps"][pin];
        if (script["cardDelayMs"].isInt())
            m_cardDelayMs = script["cardDelayMs"].asInt();
    }

    // Takes the lock itself, and the mutex is not recursive, so it must not be called from a
    // method that already holds it. The "get_card" handler calls it separately from cards().
    int cardDelayMs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cardDelayMs;
    }

    // The business information of the customer applications; other keys are not the
    // contacts server's.
    HttpAnswer config4B(const Json::Value& body)
    {
        // The vendor is checked before the key, so a request wrong in both gets code "3", not
        // "404".
        if (textOf(body, "venderId").empty())
            return HttpAnswer::json(gatewayRefusal("3", "venderId wanted"));
        if (textOf(body, "configKey") != "customerAppBizInfo")
            return HttpAnswer::json(gatewayRefusal("404", "unknown config key"));
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        // The list sits two levels down in the answer's body, as {"customerAppBizInfo": {"data":
        // [...]}}.
        answer["customerAppBizInfo"]["data"] = m_appInfos;
        return HttpAnswer::json(gatewayAnswer("body", answer));
    }

    // Answers whether a jump to "toPin" is allowed. The verdict starts as a pass and is changed
    // only by what a script stored for that pin; the content of "data" is not looked at beyond
    // being an object.
    HttpAnswer checkJump(const Json::Value& body)
    {
        if (textOf(body, "venderId").empty() || textOf(body, "toPin").empty() || !body["data"].isObject())
            return HttpAnswer::json(gatewayRefusal("3", "venderId, toPin and data wanted"));
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value verdict(Json::objectValue);
        verdict["success"] = true;
        // Indexing a non-const Json::Value adds a null member for a pin no script named. Null is
        // neither text nor an object, so such a pin falls through both checks below and passes.
        const Json::Value& scripted = m_jumps[textOf(body, "toPin")];
        // A jump scripted as "unreadable" gets an answer that is not JSON.
        if (scripted.isString() && scripted.asString() == "unreadable")
            return HttpAnswer::text("gateway busy", 200);
        // The scripted object replaces the default verdict rather than being merged into it, so a
        // script giving only "msg" yields an answer without "success".
        if (scripted.isObject())
            verdict = scripted;
        return HttpAnswer::json(gatewayAnswer("data", verdict));
    }

    // Returns every label in stored order along with the list's version, which is separate from
    // the "ver" each label carries.
    Reply labels()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        // The cast names the constructor: where u64 and Json::UInt64 are different integer types,
        // passing u64 directly would be ambiguous.
        answer["ver"] = Json::UInt64(m_labelsVer);
        answer["labels"] = Json::Value(Json::arrayValue);
        for (const Json::Value& label : m_labels)
            answer["labels"].append(label);
        return Reply::body(answer);
    }

    // A new label without "labelId", a rename with one.
    Reply setLabel(const Json::Value& body)
    {
        const std::string name = textOf(body, "name");
        if (name.empty())
            return Reply::failure(400, "label name missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_labelsVer;
        const std::string labelId = textOf(body, "labelId");
        if (labelId.empty()) {
            Json::Value label(Json::objectValue);
            // Ids and seqs continue from the highest seen. After a script with label "7" at seq 3,
            // the next new label gets id "8" and seq 4.
            label["labelId"] = std::to_string(++m_lastLabelId);
            label["name"] = name;
            label["seq"] = ++m_lastSeq;
            label["attr"] = 0;
            // The label takes the list version just raised: with the list at 10, the new label and
            // the list both stand at 11.
            label["ver"] = Json::UInt64(m_labelsVer);
            m_labels.push_back(label);
            return Reply::body(label);
        }
        // Points into m_labels, so it is good only while the lock is held and no label is added or
        // removed.
        Json::Value* label = findLabel(labelId);
        if (!label)
            return Reply::failure(404, "label not found");
        (*label)["name"] = name;
        (*label)["ver"] = Json::UInt64(m_labelsVer);
        return Reply::body(*label);
    }

    // Removes the label together with its roster; its contacts are dropped, not moved to another
    // label. The id is not handed out again by setLabel, because m_lastLabelId is not lowered.
    Reply removeLabel(const Json::Value& body)
    {
        const std::string labelId = textOf(body, "labelId");
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find_if(m_labels.begin(), m_labels.end(),
                                        [&](const Json::Value& label) { return textOf(label, "labelId") == labelId; });
        if (found == m_labels.end())
            return Reply::failure(404, "label not found");
        m_labels.erase(found);
        m_rosters.erase(labelId);
        ++m_labelsVer;
        Json::Value answer(Json::objectValue);
        answer["labelId"] = labelId;
        return Reply::body(answer);
    }

    // One packet per asked label, to the observers: the request has no callback.
    Reply rosters(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Reply reply;
        for (const Json::Value& asked : body["labels"]) {
            const std::string labelId = textOf(asked, "labelId");
            Json::Value packet(Json::objectValue);
            // A reference into the packet: what is written to it below fills the packet's body, so
            // it must be complete before the packet is added to the reply.
            Json::Value& answer = packet["body"];
            answer["labelId"] = labelId;
            const Json::Value* label = findLabel(labelId);
            // This is the label's own version, not the list's. An id with no label still gets a
            // packet, with version 0 and whatever contacts were scripted under it.
            answer["ver"] = label ? (*label)["ver"] : Json::Value(0);
            answer["rosters"] = Json::Value(Json::arrayValue);
            for (const Json::Value& contact : m_rosters[labelId])
                answer["rosters"].append(rosterEntry(labelId, contact));
            reply.packets.push_back(packet);
        }
        // A missing or empty "labels" list makes no packet, and is answered as a failure instead
        // of an empty reply.
        if (reply.packets.empty())
            return Reply::failure(400, "no labels asked");
        return reply;
    }

    // A contact belongs to one label: setting it moves it there.
    Reply setRoster(const Json::Value& body)
    {
        const std::string labelId = textOf(body, "labelId");
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked before the contact is taken out of its old label; otherwise a request naming an
        // unknown label would lose the contact. A label known only from a script's "rosters"
        // counts as unknown here.
        if (!findLabel(labelId))
            return Reply::failure(404, "label not found");
        // The stored contact is moved as it is, so its note survives: one with note "vip" under
        // label "1" set to "2" is answered with label "2" and note "vip". Only an account found in
        // no roster gets a new entry, without a note.
        Json::Value contact = takeContact(textOf(body, "app"), textOf(body, "pin"));
        if (contact.isNull()) {
            contact = Json::Value(Json::objectValue);
            contact["app"] = textOf(body, "app");
            contact["pin"] = textOf(body, "pin");
        }
        m_rosters[labelId].push_back(contact);
        return Reply::body(rosterEntry(labelId, contact));
    }

    // Takes the contact out of whichever label holds it; the request needs only the account. The
    // answer has an empty labelId, since the contact no longer belongs to one.
    Reply removeRoster(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Json::Value contact = takeContact(textOf(body, "app"), textOf(body, "pin"));
        if (contact.isNull())
            return Reply::failure(404, "not a contact");
        return Reply::body(rosterEntry(std::string(), contact));
    }

    // Changes the note in place in the first roster that holds the account, and answers with that
    // roster's label, so the caller need not name one.
    Reply modifyRoster(const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& roster : m_rosters) {
            for (Json::Value& contact : roster.second) {
                if (accountKeyOf(textOf(contact, "app"), textOf(contact, "pin")) !=
                    accountKeyOf(textOf(body, "app"), textOf(body, "pin")))
                    continue;
                contact["note"] = textOf(body, "note");
                return Reply::body(rosterEntry(roster.first, contact));
            }
        }
        return Reply::failure(404, "not a contact");
    }

    // Takes the whole request, unlike the other setters, because the account to change is the
    // sender in "from" and not a field of the body.
    Reply setUserInfo(const Json::Value& request)
    {
        const Json::Value& profile = request["body"]["profile"];
        if (!profile.isObject() || profile.empty())
            return Reply::failure(400, "profile missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string app = textOf(request["from"], "app");
        const std::string pin = textOf(request["from"], "pin");
        // A profile written before any card was scripted changes the card "get_card" gave.
        const auto known = m_cards.emplace(accountKeyOf(app, pin), unknownCard(app, pin));
        // emplace leaves an existing card as it was, so this is either the scripted card or the
        // new default one, and fields not changed below stay.
        Json::Value& card = known.first->second;
        // Only these two fields are taken, and only when they are text; anything else in the
        // profile is ignored without a failure.
        for (const char* field : {"nickname", "avatar"}) {
            if (profile[field].isString())
                card[field] = profile[field];
        }
        return Reply::body(Json::Value(Json::objectValue));
    }

    // Status 1 accepts (the answer is the new contact, as "set_roster"), 2 refuses.
    Reply confirmRoster(const Json::Value& body)
    {
        const std::string app = textOf(body, "app");
        const std::string pin = textOf(body, "pin");
        // A missing or non-integer status becomes 0, which is neither answer and is refused below.
        const int status = body["status"].isInt() ? body["status"].asInt() : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value* apply = nullptr;
        // The loop does not stop at a match, so when an account applied more than once the last
        // application in the list is the one answered.
        for (Json::Value& known : m_applies) {
            if (accountKeyOf(textOf(known, "app"), textOf(known, "pin")) == accountKeyOf(app, pin))
                apply = &known;
        }
        // Both an unknown applicant and an unknown status end here, before anything is changed.
        if (!apply || (status != 1 && status != 2))
            return Reply::failure(404, "no such application");
        (*apply)["status"] = status;
        // Accepting and refusing both raise the version, as both change the status that
        // applyRosters() lists.
        ++m_applyVer;
        if (status == 2)
            return Reply::body(Json::Value(Json::objectValue));
        const std::string labelId = textOf(body, "labelId");
        Json::Value contact(Json::objectValue);
        contact["app"] = app;
        contact["pin"] = pin;
        // The label id is used as given, without a lookup in m_labels; an unknown one starts a
        // roster of its own.
        m_rosters[labelId].push_back(contact);
        return Reply::body(rosterEntry(labelId, contact), "set_roster");
    }

    // Lists all applications, answered ones included; they stay in the list with the status and
    // flag the other methods set.
    Reply applyRosters()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::objectValue);
        answer["ver"] = Json::UInt64(m_applyVer);
        answer["rosters"] = Json::Value(Json::arrayValue);
        for (const Json::Value& apply : m_applies)
            answer["rosters"].append(apply);
        return Reply::body(answer);
    }

    // Marks the applications named by id as read by setting their "flag" to 1. Ids that match
    // nothing are ignored, and the request still succeeds.
    Reply readApplies(const Json::Value& body)
    {
        if (!body["applys"].isArray())
            return Reply::failure(400, "applys missing");
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Json::Value& read : body["applys"]) {
            for (Json::Value& apply : m_applies) {
                // The type check keeps out entries without an id: two missing ids are both null
                // and would compare equal.
                if (read["id"].isUInt64() && apply["id"] == read["id"])
                    apply["flag"] = 1;
            }
        }
        return Reply::body(Json::Value(Json::objectValue));
    }

    // Answers the scripted organisation. The empty "group" is added to a copy, so a body scripted
    // without it always gets the list while m_org stays as scripted.
    Reply org()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value body = m_org;
        if (!body.isMember("group"))
            body["group"] = Json::Value(Json::arrayValue);
        return Reply::body(body);
    }

    // The scripted card of each asked user, or one with the pin as nickname; an agent's
    // card carries its account, as the server's do.
    Reply cards(const Json::Value& body)
    {
        if (!body.isArray())
            return Reply::failure(400, "a list of users expected");
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::arrayValue);
        // One card per asked user, in the order asked, repeats included, so answers can be matched
        // by position.
        for (const Json::Value& asked : body) {
            const auto known = m_cards.find(accountKeyOf(textOf(asked, "app"), textOf(asked, "pin")));
            Json::Value card = known != m_cards.end() ? known->second
                                                      : unknownCard(textOf(asked, "app"), textOf(asked, "pin"));
            // Applied to the copy in the answer, not to the stored card. Asking for pin "anna" of
            // the agents' app with nothing scripted gives nickname "anna" and talloAccount "anna";
            // a scripted talloAccount is kept.
            if (textOf(card, "app") == kAgentApp && !card.isMember("talloAccount"))
                card["talloAccount"] = textOf(card, "pin");
            answer.append(card);
        }
        return Reply::body(answer);
    }

    // The scripted presence of each asked user; unknown ones have none.
    Reply statuses(const Json::Value& body)
    {
        if (!body.isArray())
            return Reply::failure(400, "a list of users expected");
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value answer(Json::arrayValue);
        for (const Json::Value& asked : body) {
            const auto known = m_statuses.find(accountKeyOf(textOf(asked, "app"), textOf(asked, "uid")));
            if (known != m_statuses.end()) {
                answer.append(known->second);
                continue;
            }
            // An account without scripted presence still gets an entry, with zeros, so the answer
            // has as many entries as the request.
            Json::Value status(Json::objectValue);
            status["uid"] = textOf(asked, "uid");
            status["app"] = textOf(asked, "app");
            status["inf"] = 0;
            status["ct"] = 0;
            answer.append(status);
        }
        return Reply::body(answer);
    }

    // Needs no lock because the counter is atomic. Ids start at "user-push-1" and go on through a
    // "clear".
    std::string nextPushId() { return "user-push-" + std::to_string(++m_pushes); }

private:
    // The card of an account no script named: its pin is its nickname.
    static Json::Value unknownCard(const std::string& app, const std::string& pin)
    {
        Json::Value card(Json::objectValue);
        card["app"] = app;
        card["pin"] = pin;
        card["nickname"] = pin;
        return card;
    }

    // Stores a scripted label, replacing a known one whole: fields the new version leaves out are
    // gone. The caller holds the mutex and has checked that the id is not empty.
    void putLabel(const Json::Value& label)
    {
        const std::string labelId = textOf(label, "labelId");
        if (Json::Value* known = findLabel(labelId))
            *known = label;
        else
            m_labels.push_back(label);
        // Keeps new ids above the scripted ones and never lowers the mark: after "12" and then "5"
        // the next new label is "13". An id that does not start with a number reads as 0 and
        // changes nothing.
        m_lastLabelId = std::max<u64>(m_lastLabelId, std::strtoull(labelId.c_str(), nullptr, 10));
        if (label["seq"].isInt())
            m_lastSeq = std::max(m_lastSeq, label["seq"].asInt());
    }

    // The caller must hold the mutex, and must not keep the pointer past a change to m_labels,
    // which may move its elements.
    Json::Value* findLabel(const std::string& labelId)
    {
        for (Json::Value& label : m_labels) {
            if (textOf(label, "labelId") == labelId)
                return &label;
        }
        return nullptr;
    }

    // The contact out of its label; null when it is none.
    Json::Value takeContact(const std::string& app, const std::string& pin)
    {
        for (auto& roster : m_rosters) {
            auto& contacts = roster.second;
            for (auto it = contacts.begin(); it != contacts.end(); ++it) {
                if (accountKeyOf(textOf(*it, "app"), textOf(*it, "pin")) != accountKeyOf(app, pin))
                    continue;
                // Copied before the erase, which destroys the element. The method returns straight
                // after it, so the invalidated iterator is not used again. The caller holds the
                // mutex.
                Json::Value contact = *it;
                contacts.erase(it);
                return contact;
            }
        }
        return Json::Value();
    }

    // Guards every field below except m_pushes. Public methods lock it once; the private helpers
    // that touch the state expect it to be held already.
    std::mutex m_mutex;
    std::vector<Json::Value> m_labels;
    // Contacts by label id. Ids without an entry in m_labels can occur, since scripts, roster
    // queries and accepted applications create them by indexing.
    std::map<std::string, std::vector<Json::Value>> m_rosters;
    std::map<std::string, Json::Value> m_cards;
    std::map<std::string, Json::Value> m_statuses;
    Json::Value m_org = Json::Value(Json::objectValue);
    std::vector<Json::Value> m_applies;
    Json::Value m_appInfos = Json::Value(Json::arrayValue);
    // Verdicts by the pin jumped to: an object, the text "unreadable", or null for a pin that was
    // asked about but never scripted.
    Json::Value m_jumps = Json::Value(Json::objectValue);
    int m_cardDelayMs = 0;
    // The version of the whole label list, raised by setLabel and removeLabel or set by a script.
    u64 m_labelsVer = 0;
    u64 m_applyVer = 0;
    // The highest numeric label id and, below it, the highest seq seen so far; both only grow, and
    // setLabel numbers new labels from them.
    u64 m_lastLabelId = 0;
    int m_lastSeq = 0;
    std::atomic<int> m_pushes{0};
};

} // namespace

// The contacts server: labels of every kind behind one "get_labels" (kind 0 the
// contact labels; kind 1, the group teams, is taken over by the group server; other
// kinds answer a failure until their subsystem serves them), rosters, notes, the agent's profile, friend applications, the
// organisation, cards and presence; and the thirteen user pushes on demand (POST
// /user/push with {"type", "body"} sends one to every connection). On the gateway, the
// customer applications' business information and the jump verification.
void installUserHandlers(DevServer& server)
{
    // Each handler captures its own shared pointer, so the state lives as long as any handler that
    // uses it.
    auto state = std::make_shared<UserState>();
    server.handle("get_labels", [state](const Json::Value& request) {
        const Json::Value& kind = request["body"]["kind"];
        // A missing or non-integer kind becomes -1 and lands in the default case, so the contact
        // labels must be asked for with an explicit 0.
        switch (kind.isInt() ? kind.asInt() : -1) {
        case kContactLabels:
            return state->labels();
        default:
            return Reply::failure(400, "unknown label kind");
        }
    });
    server.handle("set_label", [state](const Json::Value& request) { return state->setLabel(request["body"]); });
    server.handle("remove_roster_label",
                  [state](const Json::Value& request) { return state->removeLabel(request["body"]); });
    server.handle("get_rosters", [state](const Json::Value& request) { return state->rosters(request["body"]); });
    server.handle("set_roster", [state](const Json::Value& request) { return state->setRoster(request["body"]); });
    server.handle("remove_roster",
                  [state](const Json::Value& request) { return state->removeRoster(request["body"]); });
    server.handle("modify_roster",
                  [state](const Json::Value& request) { return state->modifyRoster(request["body"]); });
    server.handle("set_user_info", [state](const Json::Value& request) { return state->setUserInfo(request); });
    server.handle("confirm_roster",
                  [state](const Json::Value& request) { return state->confirmRoster(request["body"]); });
    server.handle("get_apply_rosters", [state](const Json::Value&) { return state->applyRosters(); });
    server.handle("read_roster_apply",
                  [state](const Json::Value& request) { return state->readApplies(request["body"]); });
    server.handle("org_new", [state](const Json::Value&) { return state->org(); });
    // The delay is attached to the finished reply: the cards are those known when the request
    // arrived, and the state's mutex is not held during the wait.
    server.handle("get_card", [state](const Json::Value& request) {
        return state->cards(request["body"]).after(state->cardDelayMs());
    });
    server.handle("status_sub", [state](const Json::Value& request) { return state->statuses(request["body"]); });

    server.handleFunctionBy("talloGetConfig4B", "configKey", "customerAppBizInfo",
                            [state](const Json::Value& body, const HttpExchange&) { return state->config4B(body); });
    server.handleFunction("unimessage_checkAuditRejectErpLegality",
                          [state](const Json::Value& body, const HttpExchange&) { return state->checkJump(body); });

    server.route("POST", "/user/script", [state](const HttpExchange& request) {
        // Parsing and the object check come before the state is touched, so a body refused with
        // 400 leaves the memory as it was.
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        state->script(script);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    // The server is captured by reference here, so it must outlive this route; the other handlers
    // need only the state.
    server.route("POST", "/user/push", [state, &server](const HttpExchange& request) {
        Json::Value push;
        if (!parse(request.body, push) || !push.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        const std::string type = textOf(push, "type");
        // The body has to be present but may be of any JSON type, null included; it goes into the
        // packet unchecked.
        if (!kUserPushTypes.count(type) || !push.isMember("body"))
            return HttpAnswer::text("not a user push", 400);
        Json::Value packet(Json::objectValue);
        packet["type"] = type;
        packet["id"] = state->nextPushId();
        packet["body"] = push["body"];
        server.push(packet);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        // The same id the packet carries, so a test can tell its own push among those a client
        // receives.
        answer["id"] = packet["id"];
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
