// Faults of the stand-in while the agent works: each ends with the workbench
// running, a log line that names the fault, and every stored session kept.
#include "AgentTest.h"

#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_network/FrameCodec.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>

using testsupport::parsed;

namespace e2e {
namespace {

// One row of kFaults, run as one test. The test calls inject, waits for the log lines and the
// relogins, compares the stored sessions and calls verify last. A null heal or verify is skipped,
// and heal is called only when relogins is above zero.
struct NetworkFault
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    std::function<void(devserver::DevServer&)> inject;
    // Written to the log file after the injection.
    std::vector<std::string> logLines;
    // How often the connection goes: each time the agent logs in again and syncs again.
    int relogins;
    // After the relogin was seen (when one is expected): the stand-in behaves again.
    std::function<void(devserver::DevServer&)> heal;
    // Last: what the fault must have left, seen by the stand-in and in the user's folder.
    std::function<void(const devserver::DevServer&, const std::string& userFolder)> verify;
};

// Builds a frame's length header by hand, lowest byte first. Shifting makes the result independent
// of the host's byte order: 0x01020304 gives 04 03 02 01.
std::string littleEndian(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// Keeps a failure message readable: of a longer log only the last 3000 characters are shown, where
// the newest lines are.
std::string tail(const std::string& text)
{
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// The body may be any JSON value, which the wrong-type cases depend on. The id comes from the type
// alone, so two pushes of one type carry the same id.
Json::Value packet(const std::string& type, const Json::Value& body)
{
    Json::Value p(Json::objectValue);
    p["type"] = type;
    p["id"] = "fault-" + type;
    p["body"] = body;
    return p;
}

// The stand-in's answer to an authentication of the agent, with the body given.
devserver::Reply authResult(const Json::Value& request, const Json::Value& body)
{
    // A handler set for "auth" takes the place of the server's own, so the whole packet has to be
    // built here, with the request's id repeated in it.
    Json::Value packet(Json::objectValue);
    packet["type"] = "auth_result";
    packet["id"] = request["id"];
    packet["aid"] = "aid-agent01";
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = "agent01";
    packet["to"]["ext"]["pin"] = "ext-agent01";
    packet["body"] = body;
    devserver::Reply reply;
    reply.packets.push_back(packet);
    return reply;
}

// A push as the server addresses it to the agent.
Json::Value pushTo(const std::string& type, const Json::Value& body)
{
    Json::Value p = packet(type, body);
    p["to"]["app"] = "vi.ridiru";
    p["to"]["pin"] = "agent01";
    p["from"]["app"] = "vi.ridiru";
    p["from"]["pin"] = "server";
    return p;
}

// The given id replaces the one packet() derives from the type, because the log lines and the
// acknowledgement check look the notice up by it.
Json::Value noticePacket(const std::string& type, const std::string& id, const Json::Value& body)
{
    Json::Value p = packet(type, body);
    p["id"] = id;
    p["mid"] = 4601;
    p["from"]["app"] = "notice";
    p["from"]["pin"] = "platform";
    return p;
}

// Used as a verify step, so it runs after the drop lines were awaited and the session checks are
// done. The ids must match those pushed by NoticePushesOfWrongTypes.
void verifyNoticesUnacknowledged(const devserver::DevServer& server, const std::string&)
{
    EXPECT_FALSE(acknowledged(server, "bad-single"));
    EXPECT_FALSE(acknowledged(server, "bad-unified"));
}

// The first request of the type is dropped with the connection, the later ones answered.
void dropFirst(devserver::DevServer& s, const std::string& type)
{
    // The flag is shared because a std::function may be copied; every copy of the handler must see
    // that the one drop has happened.
    auto dropped = std::make_shared<bool>(false);
    // Fetched before handle() replaces it, since later requests are passed on to it. When the type
    // had no handler, they are met with silence.
    devserver::PacketHandler answer = s.handlerOf(type);
    s.handle(type, [dropped, answer](const Json::Value& request) {
        if (!*dropped) {
            *dropped = true;
            return devserver::Reply::drop();
        }
        return answer ? answer(request) : devserver::Reply::silence();
    });
}

// Answers -1 when the file cannot be opened or the query fails, and 0 for an empty table, so a
// caller that polls can simply try again. The table text goes into the SQL as it stands, which
// lets a caller append a WHERE clause.
int rowsOf(const std::string& dbPath, const std::string& table)
{
    sqlite3* db = nullptr;
    int rows = -1;
    // Read-only mode without the create flag: a missing file stays missing instead of appearing as
    // an empty database in the agent's folder.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The agent may be writing the same file, so a lock is waited out for up to two seconds
        // before the query fails.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        // Finalizing comes before the close, which would otherwise be refused as busy. Both calls
        // accept a null pointer, so the failed paths need no branch of their own.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Gives the server a group under a label, so that LabelSyncDropped has a GroupModel row to wait
// for.
void scriptGroups(devserver::DevServer& s)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = R"({"clear": true, "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"}]})";
    EXPECT_EQ(200, s.answerAs("/group/script", exchange).status);
}

// Ends the silence of HeartbeatSilent once the new login was seen; otherwise the new connection
// would run into the same heartbeat time-out.
void replyToHeartbeats(devserver::DevServer& server)
{
    server.handle("client_heartbeat",
                  [](const Json::Value&) { return devserver::Reply::body(Json::Value(Json::objectValue)); });
}

// The true and false in the relogins column convert to 1 and 0; only LabelSyncDropped asks for
// more. The log lines are part of each case, so a changed wording in the core has to be followed
// here.
const NetworkFault kFaults[] = {
    {"ConnectionDropped", [](devserver::DevServer& s) { s.dropConnections(); },
     {"socketFailure:The remote host closed the connection"}, true, nullptr, nullptr},
    {"HeartbeatSilent", [](devserver::DevServer& s) { s.silence("client_heartbeat"); },
     {"heartbeat timeout count 3", "heartbeat timeout three times"}, true, replyToHeartbeats, nullptr},
    {"AuthDroppedAgainAndAgain",
     [](devserver::DevServer& s) {
         // Six logins fail before one goes through: the delays grow after the fourth.
         auto attempts = std::make_shared<int>(0);
         s.handle("auth", [attempts](const Json::Value& request) {
             // The count is raised before the test, so attempts 1 to 6 are dropped and the
             // seventh, like any after it, is answered.
             if (++*attempts <= 6)
                 return devserver::Reply::drop();
             return authResult(request, parsed(R"({"waiterType": "waiter", "venderMode": 0})"));
         });
         // The handler is set before the connections go. In the other order a quick relogin could
         // still meet the old one.
         s.dropConnections();
     },
     {"delay auto login,100"}, true, nullptr, nullptr},
    {"AidRefusedAfterADrop",
     [](devserver::DevServer& s) {
         // The server forgot the agent's aid: the login starts afresh with the password.
         auto refused = std::make_shared<bool>(false);
         s.handle("auth", [refused](const Json::Value& request) {
             // Only a login that carries an aid is refused, and only once: the password login that
             // follows has none and passes, and a later login with a new aid passes as well.
             if (!request["aid"].asString().empty() && !*refused) {
                 *refused = true;
                 return devserver::Reply::failure(110, "aid invalid", "auth_result");
             }
             return authResult(request, parsed(R"({"waiterType": "waiter", "venderMode": 0})"));
         });
         s.dropConnections();
     },
     {"failure code: 110 reason: aid invalid"}, true, nullptr, nullptr},
    {"MalformedFrame",
     [](devserver::DevServer& s) { s.sendRaw(FrameCodec::encode("{\"type\": \"chat_session_close\", ")); },
     {"tcp connection failed: malformed frame"}, true, nullptr, nullptr},
    {"DeeplyNestedFrame",
     [](devserver::DevServer& s) {
         // The brackets balance and the frame is encoded properly, so its depth of 100000 is the
         // only thing that can make it malformed. It has to end in a parse failure, not in
         // exhausted stack.
         s.sendRaw(FrameCodec::encode("{\"type\": \"sync\", \"body\": " + std::string(100000, '[') +
                                      std::string(100000, ']') + "}"));
     },
     {"tcp connection failed: malformed frame"}, true, nullptr, nullptr},
    {"OversizedFrame",
     [](devserver::DevServer& s) {
         // The header announces one byte more than the limit while only 1024 bytes follow. The
         // agent must therefore refuse on the header alone; waiting for the full payload would
         // never bring the log line. The frame is put together by hand because its length is
         // untrue.
         s.sendRaw(littleEndian(std::uint32_t(FrameCodec::kMaxPayload + 1)) + std::string(1024, '{'));
     },
     {"tcp connection failed: frame too large"}, true, nullptr, nullptr},
    {"UnknownPacketType",
     [](devserver::DevServer& s) { s.push(packet("no_such_push", parsed(R"({"a": 1})"))); },
     {"tcp packet without observer: no_such_push"}, false, nullptr, nullptr},
    {"WrongJsonTypes",
     [](devserver::DevServer& s) {
         // Scalars of another type are read as text here: the expected line shows the number and
         // the boolean as "1,true,".
         s.push(packet("chat_session_open", parsed(R"({"venderId": 1, "appId": true, "customer": ["cust1"]})")));
         // The same check is met twice, with a string and with a list as sessionMap. The ids 7 and
         // g1 tell the two log lines apart.
         s.push(packet("set_session_status", parsed(R"({"sessionId": 7, "sessionType": "2", "sessionMap": "top"})")));
         s.push(packet("set_session_status", parsed(R"({"sessionId": "g1", "sessionType": 2, "sessionMap": [1]})")));
         s.push(packet("event_message", parsed(R"({"type": "session_tags", "subType": "session_tags_change",
                                                   "appId": "im.customer", "pin": "cust1", "venderId": "v1",
                                                   "items": {"type": 1}})")));
         // Two different checks: a list as body is refused as a whole, while the next push has an
         // object as body and gets as far as its appId and pin.
         s.push(packet("chat_session_close", parsed(R"([{"appId": "im.customer", "pin": "cust1"}])")));
         s.push(packet("chat_session_close", parsed(R"({"appId": 5, "pin": {"x": 1}, "venderId": []})")));
     },
     {"receive chat session open 1,true,", "receive set session status, sessionMap is not an object, 7",
      "receive set session status, sessionMap is not an object, g1", "receive session tag, items is not a list, cust1",
      "receive chat session close, the body is not an object", "receive chat session close, appId or pin is empty"},
     false, nullptr, nullptr},
    {"WrongJsonTypesInAnswers",
     [](devserver::DevServer& s) {
         // Wrong types in the login's answer must not stop the login, as this case still expects
         // "login state 2" to come again.
         s.handle("auth", [](const Json::Value& request) {
             return authResult(request, parsed(R"({"waiterType": {"kind": 1}, "waiterLevel": [1],
                                                   "venderMode": "one"})"));
         });
         s.answer("sync", parsed(R"({"end": "yes", "changeList": {"sessionId": "g1", "del": 1}})"));
         s.answer("session_status", parsed(R"({"ver": "9", "sessions": 5})"));
         s.answer("chat_session_log", parsed(R"({"end": [], "sessions": "cust1"})"));
         // Dropping last makes the new login and its sync ask for the answers prepared above. They
         // stay wrong to the end of the test, so the later push of a close is handled without a
         // good sync.
         s.dropConnections();
     },
     {"sync session list, changeList is not a list", "session status, sessions is not a list",
      "session log, sessions parsing failed"},
     true, nullptr, nullptr},
    {"WaiterPushesOfWrongTypes",
     [](devserver::DevServer& s) {
         s.push(pushTo("set_customer_starred_flag", parsed(R"([{"pin": "cust1"}])")));
         s.push(pushTo("get_customer_starred_flag", parsed(R"({"pin": "cust1"})")));
         s.push(pushTo("transfer_over_shop_type", parsed(R"("five")")));
         s.push(pushTo("call_result", parsed(R"([7])")));
         // The two event_message pushes have no log line of their own in the list below. What they
         // must leave intact shows in the checks that follow: the core answers and the stored
         // sessions are unchanged.
         s.push(pushTo("event_message", parsed(R"({"type": "black_list", "subType": 3, "data": [1]})")));
         s.push(pushTo("event_message", parsed(R"({"type": "agent_todo_event", "subType": "x", "data": "y"})")));
     },
     {"waiter push set_customer_starred_flag dropped, its body is not an object",
      "waiter push get_customer_starred_flag dropped, its body is not a list",
      "waiter push transfer_over_shop_type dropped, its body is not a list",
      "waiter push call_result dropped, its body is not an object"},
     false, nullptr, nullptr},
    {"GroupPushesOfWrongTypes",
     [](devserver::DevServer& s) {
         // Each push goes wrong at another place: the body itself, the group's fields, the gid,
         // and the list of groups.
         s.push(pushTo("group_set", parsed(R"([1, 2])")));
         s.push(pushTo("group_member_in", parsed(R"({"gid": 5, "items": "x"})")));
         s.push(pushTo("group_out", parsed(R"({"gid": {"a": 1}})")));
         s.push(pushTo("get_groups", parsed(R"({"groups": "x", "ver": "1"})")));
     },
     {"group push group_set dropped, its body is not an object", "group push group_member_in dropped, without a group",
      "group push group_out dropped, without gid", "group push get_groups dropped, without a group list"},
     false, nullptr, nullptr},
    {"ContactsPushesOfWrongTypes",
     [](devserver::DevServer& s) {
         s.push(pushTo("status_sub", parsed(R"("online")")));
         s.push(pushTo("broadcast", parsed(R"({"items": 5})")));
         s.push(pushTo("set_roster", parsed(R"({"items": {"a": 1}})")));
         // A list is the right type here, but its element is null, so checking the body alone
         // would not be enough; apply_roster does the same with a number.
         s.push(pushTo("get_card", parsed(R"([null])")));
         s.push(pushTo("apply_roster", parsed(R"([1])")));
         s.push(pushTo("set_label", parsed(R"({"labels": "x", "ver": []})")));
     },
     {"user push status_sub dropped, without a status", "user push broadcast dropped, without a status",
      "user push set_roster dropped, without a contact", "user push get_card dropped, without a user card",
      "user push apply_roster dropped, without an application", "user push set_label dropped, without a label"},
     false, nullptr, nullptr},
    {"NoticePushesOfWrongTypes",
     [](devserver::DevServer& s) {
         // A list as body. The id appears in the expected log line and again in
         // verifyNoticesUnacknowledged.
         s.push(noticePacket("single_notice", "bad-single", parsed(R"([{"title": "t"}])")));
         s.push(noticePacket("unified_notice_message", "bad-unified",
                             parsed(R"([{"title": "t", "content": "c", "noticeId": 1}])")));
     },
     {"notice push single_notice bad-single dropped", "notice push unified_notice_message bad-unified dropped"}, false,
     nullptr, verifyNoticesUnacknowledged},
    {"AnswersOfWrongTypesAfterADrop",
     [](devserver::DevServer& s) {
         // Prepared before the drop, because these are asked for after a login. The answer to
         // get_labels accounts for two of the expected lines, as groups and contacts each ask for
         // labels; get_groups and get_rosters have none.
         s.answer("get_groups", parsed(R"({"groups": "x", "ver": "a"})"));
         s.answer("get_labels", parsed(R"({"labels": 5, "ver": []})"));
         s.answer("get_rosters", parsed(R"({"items": "x"})"));
         s.answerFunction("getEmojiGroupList", parsed(R"({"code": "0", "data": "x"})"));
         s.answerFunction("getLittleEmojis", parsed(R"({"code": 0, "data": [1]})"));
         s.dropConnections();
     },
     {"group answer get_labels holds no label list", "get labels answer without a labels list", "emoji failed"}, true,
     nullptr, nullptr},
    {"LabelSyncDropped",
     [](devserver::DevServer& s) {
         scriptGroups(s);
         // Groups and contacts both ask for their labels after a login: the first of
         // them goes down with the connection.
         dropFirst(s, "get_labels");
         // The first of two losses. The second comes from dropFirst, when the new login asks for
         // its labels, which is why this case expects two relogins.
         s.dropConnections();
     },
     {"socketFailure:"}, 2, nullptr,
     [](const devserver::DevServer&, const std::string& folder) {
         // The groups asked again after the drops are stored.
         EXPECT_TRUE(testsupport::pumpUntil(
             [&] { return rowsOf(folder + "/group/database/Group.db", "GroupModel") >= 1; }, 15000));
     }},
};

// GoogleTest finds this through the parameter's namespace and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const NetworkFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class NetworkFaultTest : public AgentTest, public ::testing::WithParamInterface<NetworkFault>
{
};

// Takes the state before the fault, injects it, waits for its traces and compares the state
// afterwards. The same body serves faults that cost the connection and faults that must not, told
// apart by relogins.
TEST_P(NetworkFaultTest, TheWorkbenchRecoversAndKeepsWhatWasStored)
{
    const NetworkFault& fault = GetParam();
    agent->watchSession(4, consultationID("cust1"), events);
    ASSERT_TRUE(loginAndSync());
    const auto before = stored();
    // Fatal on purpose: with an empty or partial store the comparison at the end would prove
    // little.
    ASSERT_EQ(5u, before.size());
    // Later waits are relative to these counts: with one auth so far and two relogins expected,
    // the third auth is awaited.
    const std::size_t auths = received("auth");
    const std::size_t syncs = received("sync");
    const int loggedIn = int(events.count("login state 2"));

    // Marked before the injection, so a line written while inject runs is found too.
    LogMark mark;
    fault.inject(*server);
    for (const std::string& line : fault.logLines)
        EXPECT_TRUE(mark.waitFor(line)) << line << "\n" << tail(mark.since());

    if (fault.relogins > 0) {
        // Logged in again with the stored aid, and the list asked from the stored version.
        const std::size_t relogins = std::size_t(fault.relogins);
        // The heal step has to wait for this: healing earlier could remove the fault before it
        // cost the connection.
        ASSERT_TRUE(waitReceived("auth", auths + relogins, 20000));
        if (fault.heal)
            fault.heal(*server);
        // A drop may come before a relogin's sync went out.
        ASSERT_TRUE(waitReceived("sync", syncs + 1, 20000));
        const Json::Value sync = receivedPackets("sync").back();
        // The version stored by the first sync. An agent that had lost its stored list would have
        // no reason to ask from 2.
        EXPECT_EQ(2u, sync["body"]["clientSessionVer"].asUInt64());
        // The index counts from zero, so the element at auths is the first login after the
        // injection. In AidRefusedAfterADrop this is the refused one; the password login comes
        // after it.
        EXPECT_FALSE(receivedPackets("auth")[auths]["aid"].asString().empty());
        EXPECT_TRUE(waitEvent("login state 2", std::size_t(loggedIn) + relogins));
        EXPECT_NE(std::string::npos,
                  mark.since().find("delay auto login," + std::to_string(timings.reloginShortMs)));
    } else {
        // That nothing happens can only be seen by waiting: an unwanted reconnection gets 1.5
        // seconds to send its auth before the counts are compared.
        testsupport::pumpFor(1500);
        EXPECT_EQ(auths, received("auth"));
    }

    EXPECT_TRUE(coreAnswers());
    const auto after = stored();
    // Equal sizes do not prove equal keys. If a session was replaced by another, at() below
    // throws, and the test fails by that.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& row : before) {
        const auto& now = after.at(row.first);
        EXPECT_EQ(row.second.consultFlag, now.consultFlag) << row.first;
        EXPECT_EQ(row.second.consultingStatus, now.consultingStatus) << row.first;
        EXPECT_EQ(row.second.isShield, now.isShield) << row.first;
        EXPECT_EQ(row.second.topTimestamp, now.topTimestamp) << row.first;
        EXPECT_EQ(row.second.tagInfo, now.tagInfo) << row.first;
    }

    // The agent still follows the server: a later push is stored.
    push("chat_session_close", customerOf("cust3"));
    EXPECT_TRUE(waitEvent("closed " + consultationID("cust3")));
    // This push sets cust3's status to 2, so it has to come after the comparison with the earlier
    // rows. Waiting for the close event first keeps the store from being read too early.
    EXPECT_EQ(2, stored()[consultationID("cust3")].consultingStatus);
    if (fault.verify)
        fault.verify(*server, userFolder());
}

using ContactsFaultTest = AgentTest;

// A roster push whose list has another type is dropped: the label keeps its contacts.
TEST_F(ContactsFaultTest, ARosterOfAnotherTypeKeepsTheLabelsContacts)
{
    // Scripted before the login, so the label and its one contact are there when the agent first
    // asks.
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = R"({"clear": true, "labels": [{"labelId": "7", "name": "Regulars", "seq": 1, "ver": 3}],
        "rosters": {"7": [{"app": "im.customer", "pin": "p1", "note": ""}]}})";
    ASSERT_EQ(200, server->answerAs("/user/script", exchange).status);
    ASSERT_TRUE(loginAndSync());
    const std::string contacts = userFolder() + "/contacts/database/contacts.db";
    // The condition travels in the table argument: rowsOf counts the rows of UserModel whose
    // teamID is 7.
    const auto labelled = [&] { return rowsOf(contacts, "UserModel WHERE teamID = '7'"); };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return labelled() == 1; }, 15000)) << labelled();

    LogMark mark;
    // A string, an object shaped like a single contact, and a number. The version 9 lies above the
    // label's 3, so the pushes do not look older than what is stored.
    for (const char* rosters : {R"("p1")", R"({"app": "im.customer", "pin": "p2"})", "7"}) {
        Json::Value body = parsed(R"({"labelId": "7", "ver": 9})");
        body["rosters"] = parsed(rosters);
        server->push(pushTo("get_rosters", body));
    }
    // One matching line is enough here, though three pushes were sent; the pause and the count
    // below cover the effect of them all.
    EXPECT_TRUE(mark.waitFor("user push get_rosters dropped, rosters is not a list, label 7"));
    EXPECT_TRUE(coreAnswers());
    testsupport::pumpFor(500);
    EXPECT_EQ(1, labelled());
}

// The gateway's and the device-identity service's requests time out after a few
// seconds here, not the 30 s of the core's own setting.
class ShortHttpTimeoutTest : public AgentTest
{
public:
    // GoogleTest constructs the fixture before it calls SetUp, so the shorter time is in place
    // before any set-up code runs.
    ShortHttpTimeoutTest() { timings.httpTimeoutMs = 3000; }
};

using GatewayFaultTest = ShortHttpTimeoutTest;

// A gateway function that never answers fails its caller at the request's time-out,
// logged, while the rest of the workbench goes on; answering again, it counts.
TEST_F(GatewayFaultTest, ASilentFunctionFailsAtItsTimeOutWhileTheWorkbenchRuns)
{
    ASSERT_TRUE(loginAndSync());
    server->handleFunction("getPinByXid", [](const Json::Value&, const devserver::HttpExchange&) {
        // The answer is well formed and merely held back under a key, so the missing reply is the
        // only fault the caller meets.
        devserver::HttpAnswer silent = devserver::HttpAnswer::json(parsed(R"({"code": "0", "body": {"pin": "cust9"}})"));
        silent.holdKey = "silent-gateway";
        return silent;
    });
    LogMark mark;
    // Zero means the callback has not run, since the results awaited in this test are -1 and 1.
    // The callback holds the value too, so a late call still has somewhere to write.
    auto code = std::make_shared<std::atomic<int>>(0);
    auto waiters = agent->core()->waiterService();
    waiters->queryPinByXid("xid-9", "key-9", [code](int c, const QString&) { *code = c; });
    EXPECT_TRUE(coreAnswers());
    push("chat_session_close", customerOf("cust2"));
    EXPECT_TRUE(waitEvent("closed " + consultationID("cust2")));
    // A close was handled while the query was still open, so the query does not block the rest.
    // The steps since the query must take less than the 3000 ms time-out for this to hold.
    EXPECT_EQ(0, code->load());

    ASSERT_TRUE(testsupport::pumpUntil([code] { return code->load() != 0; }, 45000));
    EXPECT_EQ(-1, code->load());
    EXPECT_TRUE(mark.waitFor("query xid pin failed, "));

    server->answerFunction("getPinByXid", parsed(R"({"pin": "cust9"})"));
    auto pin = std::make_shared<QString>();
    // A failure is stored as text as well, so the wait ends at once either way and the comparison
    // below shows which it was.
    waiters->queryPinByXid("xid-9", "key-9", [pin](int c, const QString& p) { *pin = c == 1 ? p : "failed"; });
    ASSERT_TRUE(testsupport::pumpUntil([pin] { return !pin->isEmpty(); }, 15000));
    EXPECT_EQ("cust9", pin->toStdString());
}

using DeviceIdentityFaultTest = ShortHttpTimeoutTest;

// A device-identity service that never answers fails the new device's eid at the
// request's time-out, logged, while the workbench goes on; the next login gets an eid.
TEST_F(DeviceIdentityFaultTest, ASilentServiceFailsTheEidAtItsTimeOutAndTheNextLoginGetsOne)
{
    Json::Value eid(Json::objectValue);
    // Key and chaining value come from the agent's own configuration, so the service and the agent
    // work with the same pair.
    eid["key"] = agent->config().eidKey;
    eid["iv"] = agent->config().eidChainingValue;
    eid["eid"] = "eid-after-the-silence";
    // A list with one entry: the first request meets the silence, and the next login's request is
    // answered with the eid.
    eid["faults"][0]["kind"] = "silence";
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(eid);
    ASSERT_EQ(200, server->answerAs("/eid/script", exchange).status);

    LogMark mark;
    // A value no result is expected to have, so that any code, zero included, counts as an answer.
    auto code = std::make_shared<std::atomic<int>>(-10000);
    agent->eidLogin("Agent01", "secret-1", [code](int c) { *code = c; }, nullptr);
    EXPECT_TRUE(coreAnswers());
    EXPECT_EQ(-10000, code->load());
    // At the core's time-out (3 s here), not the network layer's own 30 s.
    ASSERT_TRUE(testsupport::pumpUntil([code] { return code->load() != -10000; }, 20000));
    EXPECT_TRUE(mark.waitFor("get eid failed"));

    restartAgent();
    // Set before loginAndSync, which has to log in as a new device again; otherwise no second eid
    // would be asked for.
    loginWithNewDevice = true;
    ASSERT_TRUE(loginAndSync());
    EXPECT_EQ("eid-after-the-silence", deviceEid);
}

using ReloginTest = AgentTest;

TEST_F(ReloginTest, AfterADropTheSyncBringsWhatChangedMeanwhile)
{
    ASSERT_TRUE(loginAndSync());
    const std::size_t syncs = received("sync");
    // The server's list changes without a push; the agent learns it after the drop.
    Json::Value news(Json::objectValue);
    Json::Value group(Json::objectValue);
    group["sessionId"] = "g2";
    group["sessionType"] = 2;
    group["gid"] = "g2";
    group["uid"]["app"] = "im.customer";
    news["sessions"].append(group);
    Json::Value removed(Json::objectValue);
    removed["sessionId"] = "agent01:vi.ridiru:alice:im.waiter";
    removed["sessionType"] = 1;
    removed["uid"]["pin"] = "alice";
    removed["uid"]["app"] = "im.waiter";
    // Marks the entry as a removal: the sync must delete alice's row, while the entry for g2 must
    // add one.
    removed["del"] = 1;
    news["sessions"].append(removed);
    // Each changed entry raises the list's version by one: it stood at 2 after the first sync, and
    // two entries make it 4.
    ASSERT_EQ(4u, script(news)["listVersion"].asUInt64());
    server->dropConnections();

    ASSERT_TRUE(waitReceived("sync", syncs + 1, 20000));
    EXPECT_EQ(2u, receivedPackets("sync").back()["body"]["clientSessionVer"].asUInt64());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return agent->list(4).size() == 2; }));
    const auto rows = stored();
    EXPECT_EQ(1u, rows.count("g2"));
    EXPECT_EQ(0u, rows.count("agent01:vi.ridiru:alice:im.waiter"));
    // The new version is stored along with the changes, so the next sync can start from 4.
    EXPECT_EQ(4, agent::storedValue(sessionDb(), "SyncSessionListVersion"));
}

TEST_F(ReloginTest, ADropInAPagedSyncResumesFromTheLastStoredPage)
{
    Json::Value many(Json::objectValue);
    // With 20 versions to a page, the 1002 versions take 50 full pages and a last one of two, long
    // enough for a drop to fall in the middle.
    many["pageSize"] = 20;
    for (int i = 0; i < 1000; ++i) {
        Json::Value chat(Json::objectValue);
        chat["sessionId"] = "chat" + std::to_string(i);
        chat["sessionType"] = 1;
        chat["uid"]["pin"] = "peer" + std::to_string(i);
        chat["uid"]["app"] = "im.waiter";
        many["sessions"].append(chat);
    }
    ASSERT_EQ(1002u, script(many)["listVersion"].asUInt64());
    loginCode = -10000;
    // loginAndSync is not used here, as the connection must be dropped before the sync has ended.
    agent->login("Agent01", "secret-1", [this](int code) { loginCode = code; });
    // The tenth request asks from version 180, after nine pages of 20, so most of the list is
    // still to come.
    ASSERT_TRUE(waitReceived("sync", 10, 20000));
    server->dropConnections();
    ASSERT_TRUE(waitReceived("auth", 2, 20000));
    const std::size_t before = receivedPackets("auth").size();
    ASSERT_EQ(2u, before);

    // Every page is stored once with its version; the last one ends the sync.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return agent::storedValue(agent->sessionDbPath(), "SyncSessionListVersion") == 1002; }, 60000));
    std::vector<u64> asked;
    for (const Json::Value& sync : receivedPackets("sync"))
        asked.push_back(sync["body"]["clientSessionVer"].asUInt64());
    // Page boundaries only, and the start only once: the relogin went on from the file.
    for (u64 version : asked)
        EXPECT_EQ(0u, version % 20) << version;
    // Starting over after the relogin would ask from 0 a second time. A repeated later boundary is
    // allowed: a page lost with the connection, such as the one after 180, is asked for again.
    EXPECT_EQ(1, std::count(asked.begin(), asked.end(), 0u));
    std::vector<agent::StoredSession> rows;
    std::string error;
    ASSERT_TRUE(agent::readStoredSessions(agent->sessionDbPath(), rows, error)) << error;
    EXPECT_EQ(1005u, rows.size()); // the desk's five and the thousand chats
}

// Makes one test of each table row, so a new fault needs only a new row; the lambda puts its name
// in place of the default index.
INSTANTIATE_TEST_SUITE_P(Faults, NetworkFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<NetworkFault>& info) { return info.param.name; });

} // namespace
} // namespace e2e
