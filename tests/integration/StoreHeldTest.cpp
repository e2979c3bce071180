// A store that another process holds for a while after the login and the sync (a
// backup tool, a second program writing the same file): what arrives meanwhile waits,
// in order, and is stored once the file is free; nothing of it is acknowledged to the
// server before it is stored.
#include "ChatTest.h"

#include "agent/AgentReminders.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <thread>

namespace e2e {
namespace {

// The test's probe of the chat module's queue, timed across the main thread: far over what
// scheduling adds on a busy machine. The stores' own measure of their waits holds the
// queue's bound of 100 ms.
const int kQueueWaitBoundMs = 1000;

class StoreHeldTest;

// One module's store and three changes that reach it while it is held.
struct HeldStoreCase
{
    const char* name;
    // Below the user's folder, or below the data root for the merged reminders' store.
    const char* file;
    // Before the login: what the stand-in needs for the changes.
    std::function<void(StoreHeldTest&)> prepare;
    // The i-th change (0, 1, 2), pushed by the stand-in or made by the agent.
    std::function<void(StoreHeldTest&, int i)> change;
    // The query whose rows, joined by ",", show what is stored of the changes, and
    // what it answers once all three are stored in their order.
    std::function<std::string()> query;
    std::string stored;
    // Ids the server hears acknowledged, only once stored.
    std::vector<std::string> acknowledged;
    // The all-users store of the merged reminders: they are turned on and joined.
    bool mergedReminders = false;
    // After the login and before the file is held: what the changes need stored.
    std::function<void(StoreHeldTest&)> beforeHold = nullptr;
};

void PrintTo(const HeldStoreCase& c, std::ostream* out)
{
    *out << c.name;
}

// The rows of the query, their cells joined by "|" and the rows by ","; read through a
// connection of its own, which a write transaction of another process lets through.
std::string heldRows(const std::string& path, const std::string& query)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        text = std::string("cannot read: ") + sqlite3_errmsg(db);
    for (bool first = true; statement && sqlite3_step(statement) == SQLITE_ROW; first = false) {
        text += first ? "" : ",";
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* cell = sqlite3_column_text(statement, c);
            text += (c ? "|" : "") + std::string(cell ? reinterpret_cast<const char*>(cell) : "NULL");
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

Json::Value heldPush(const std::string& type, const std::string& id, const Json::Value& body)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = type;
    packet["id"] = id;
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = "agent01";
    packet["from"]["app"] = "vi.ridiru";
    packet["from"]["pin"] = "server";
    packet["body"] = body;
    return packet;
}

class StoreHeldTest : public ChatTest, public ::testing::WithParamInterface<HeldStoreCase>
{
public:
    using AgentTest::push;
    using AgentTest::script;
    using AgentTest::server;
    using AgentTest::userFolder;
    using ChatTest::pushFromCustomers;

    VORQCore& core() { return *agent->core(); }

    std::size_t requestsTo(const std::string& path) const { return server->httpRequestsTo(path); }

    void postScript(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.path = path;
        exchange.body = JSONUtils::stringFromJSON(body);
        EXPECT_EQ(200, server->answerAs(path, exchange).status) << path;
    }

protected:
    void SetUp() override
    {
        // The waits of the stores made short: a held write is found out and tried again
        // within a fraction of a second.
        timings.storeBusyTimeoutMs = 150;
        timings.storeRetryMs = 100;
        // A notice is handed on a moment after it came, not 2 s.
        timings.noticeFlushMs = 200;
        // The merged reminders are shared by the processes of one application name: a
        // name of this run's own keeps other runs out.
        m_application = QCoreApplication::applicationName();
        if (GetParam().mergedReminders)
            QCoreApplication::setApplicationName(QString::fromStdString(testsupport::processName("vorq-held-")));
        AgentTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().prepare)
            GetParam().prepare(*this);
        if (GetParam().mergedReminders)
            graySwitchOn("FIXED_FLOAT_WINDOW");
        ASSERT_TRUE(loginAndSync());
        if (GetParam().mergedReminders) {
            m_tray = std::make_unique<agent::ReminderTray>(agent->core(), events);
            ASSERT_TRUE(m_tray->listen(root.path("run"), "held"));
            m_tray->join("Agent01");
            ASSERT_TRUE(waitEvent("merged on"));
        }
    }
    void TearDown() override
    {
        m_tray.reset();
        ChatTest::TearDown();
        QCoreApplication::setApplicationName(m_application);
    }

    std::string fileOf(const HeldStoreCase& c) const
    {
        return (c.mergedReminders ? data : userFolder()) + "/" + c.file;
    }

    bool acknowledged(const std::string& id) const { return e2e::acknowledged(*server, id); }

private:
    QString m_application;
    std::unique_ptr<agent::ReminderTray> m_tray;
};

void heldCustomerText(StoreHeldTest& test, int i)
{
    test.pushFromCustomers(
        {agent::customerMessage("cust1", "held-" + std::to_string(i), "text", "held " + std::to_string(i), 0)});
}

// Two customers write; once their reminders wait for the file, the agent answers the
// first.
void heldReminderReply(StoreHeldTest& test, int i)
{
    if (i < 2) {
        test.pushFromCustomers({agent::customerMessage(i == 0 ? "cust1" : "cust2", "held-" + std::to_string(i),
                                                       "text", "held " + std::to_string(i), 0)});
        return;
    }
    // Past the receive queue's batch time: both reminders are handed on.
    testsupport::pumpFor(1500);
    test.core().sessionReply(4, consultationID("cust1"));
}

// A customer's message, then a risk warning about it and the customer's read mark, while
// the message itself still waits for the file.
void heldRiskAndReadMark(StoreHeldTest& test, int i)
{
    if (i == 0) {
        heldCustomerText(test, 0);
        return;
    }
    Json::Value packet(Json::objectValue);
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = "cust1";
    if (i == 1) {
        packet["type"] = "event_message";
        packet["id"] = "held-risk";
        packet["body"]["type"] = "sys_data";
        packet["body"]["subType"] = "risk_warn_syn";
        packet["body"]["data"]["msgload"]["messageId"] = "held-0";
        packet["body"]["data"]["msgload"]["level"] = 2;
    } else {
        packet["type"] = "msg_read_ack";
        packet["id"] = "held-read";
        packet["body"]["sessionId"] = consultationID("cust1");
        packet["body"]["mid"] = Json::UInt64(4242);
    }
    test.server->push(packet);
}

void heldSessionChange(StoreHeldTest& test, int i)
{
    if (i == 1) {
        test.push("chat_session_close", customerOf("cust2"));
        return;
    }
    Json::Value pinned(Json::objectValue);
    pinned["sessionId"] = "g1";
    pinned["sessionType"] = 2;
    pinned["sessionMap"]["top"] = i == 0 ? 111 : 333;
    test.push("set_session_status", pinned);
}

// At the login after a dropped connection: a new chat in the session list, a new pin
// in the statuses and a new consultation in the log, each synced while the file is held.
void heldSessionSync(StoreHeldTest& test, int i)
{
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value script(Json::objectValue);
    if (i == 0) {
        Json::Value chat(Json::objectValue);
        chat["sessionId"] = "agent01:vi.ridiru:held:im.waiter";
        chat["sessionType"] = 1;
        chat["uid"]["pin"] = "Held";
        chat["uid"]["app"] = "im.waiter";
        chat["timestamp"] = Json::UInt64(now);
        script["sessions"].append(chat);
    } else if (i == 1) {
        Json::Value status(Json::objectValue);
        status["sessionId"] = "g1";
        status["sessionType"] = 2;
        status["sessionMap"]["top"] = 555;
        script["statuses"].append(status);
    } else {
        Json::Value log = customerOf("cust4");
        log["time"] = Json::UInt64(now);
        log["notResponseFirstMsgTime"] = log["time"];
        script["logs"].append(log);
    }
    test.script(script);
    if (i == 2)
        test.server->dropConnections();
}

void heldNotice(StoreHeldTest& test, int i)
{
    Json::Value push(Json::objectValue);
    push["type"] = "single_notice";
    push["id"] = "held-" + std::to_string(i);
    push["mid"] = Json::UInt64(4700 + i);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"]["title"] = "title " + std::to_string(i);
    push["body"]["summary"] = "summary " + std::to_string(i);
    push["body"]["createdTime"] = Json::UInt64(TimeCorrector::currentTimestamp());
    test.server->push(push);
}

void heldStarredFlag(StoreHeldTest& test, int i)
{
    const int flags[] = {1, 2, 4};
    Json::Value body(Json::objectValue);
    body["appId"] = "im.customer";
    body["pin"] = "cust1";
    body["status"] = flags[i];
    body["time"] = Json::UInt64(1000 + i);
    test.server->push(heldPush("set_customer_starred_flag", "held-star-" + std::to_string(i), body));
}

// Three colleagues' cards asked afresh, as opening their profiles does.
void heldCards(StoreHeldTest& test, int i)
{
    const std::string pin = "held0" + std::to_string(i + 1);
    Json::Value card(Json::objectValue);
    card["app"] = "vi.ridiru";
    card["pin"] = pin;
    card["nickname"] = "Card " + std::to_string(i);
    Json::Value script(Json::objectValue);
    script["cards"].append(card);
    test.postScript("/user/script", script);
    test.core().userService()->queryUserBase(QStringLiteral("vi.ridiru"), QString::fromStdString(pin), true,
                                             [](const QUserInfo&) {});
}

void heldRoster(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["app"] = "vi.ridiru";
    body["pin"] = "held01";
    body["labelId"] = "label-" + std::to_string(i);
    body["note"] = "note " + std::to_string(i);
    test.server->push(heldPush(i == 0 ? "set_roster" : "modify_roster", "held-roster-" + std::to_string(i), body));
}

// At the login after a dropped connection: the server's label list and organisation,
// each synced while the file is held.
void heldContactsSync(StoreHeldTest& test, int i)
{
    if (i == 0) {
        test.postScript("/user/script", testsupport::parsed(R"({"labels": [
            {"labelId": "held-1", "name": "Held one", "seq": 11}, {"labelId": "held-2", "name": "Held two", "seq": 12}]})"));
    } else if (i == 1) {
        test.postScript("/user/script", testsupport::parsed(R"({"org": {"group": [{"groupid": 9, "groupname": "Held",
            "users": [{"pin": "HeldBob", "nickname": "Bob"}]}]}})"));
    } else {
        test.server->dropConnections();
    }
}

// A label made, renamed, and another made and removed.
void heldLabels(StoreHeldTest& test, int i)
{
    const char* types[] = {"set_label", "set_label", "remove_roster_label"};
    Json::Value body(Json::objectValue);
    body["labelId"] = i == 0 ? "held-a" : i == 1 ? "held-a" : "held-b";
    body["name"] = "label " + std::to_string(i);
    body["seq"] = 5;
    test.server->push(heldPush(types[i], "held-label-" + std::to_string(i), body));
}

void heldGroupDesk(StoreHeldTest& test)
{
    test.postScript("/group/script", testsupport::parsed(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"}],
        "rosters": {"g7": {"ver": 1, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "Me", "identity": "owner"}]}}})"));
}

void heldGroupName(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["gid"] = "g7";
    body["name"] = "name " + std::to_string(i);
    body["modifyFiled"] = 0x10;
    test.server->push(heldPush("group_set", "held-group-" + std::to_string(i), body));
}

// A group whose roster holds three colleagues besides the agent.
void heldGroupRoster(StoreHeldTest& test)
{
    test.postScript("/group/script", testsupport::parsed(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"}],
        "rosters": {"g7": {"ver": 1, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "Me", "identity": "owner"},
            {"user": {"app": "vi.ridiru", "pin": "held01"}, "alias": "One"},
            {"user": {"app": "vi.ridiru", "pin": "held02"}, "alias": "Two"},
            {"user": {"app": "vi.ridiru", "pin": "held03"}, "alias": "Three"}]}}})"));
}

std::string heldMembersOf(StoreHeldTest& test)
{
    return heldRows(test.userFolder() + "/group/database/Group.db",
                    "SELECT pin, identity, nickname FROM GroupMember WHERE groupPin = 'g7' AND pin LIKE 'held%' "
                    "ORDER BY pin");
}

// The roster is stored once the agent opens the group's members; then the server's
// roster is as the pushes to come tell it, as a roster asked again answers.
void heldRosterStored(StoreHeldTest& test)
{
    test.core().groupService()->queryGroupMember(1, "g7", [](const QString&, int, const QMap<QString, bool>&) {});
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return heldMembersOf(test) == "held01|0|One,held02|0|Two,held03|0|Three"; }, 10000))
        << heldMembersOf(test);
    test.postScript("/group/script", testsupport::parsed(R"({"rosters": {"g7": {"ver": 2, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "Me", "identity": "owner"},
            {"user": {"app": "vi.ridiru", "pin": "held01"}, "alias": "One", "identity": "sub_administrator"},
            {"user": {"app": "vi.ridiru", "pin": "held02"}, "alias": "Two renamed"}]}}})"));
}

// One colleague made an administrator, another renamed, the third removed.
void heldMemberChanges(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["gid"] = "g7";
    const char* type = nullptr;
    if (i == 0) {
        type = "group_admin_set";
        body["action"] = "ADD_ADMIN";
        body["uid"]["app"] = "vi.ridiru";
        body["uid"]["pin"] = "held01";
    } else if (i == 1) {
        type = "group_user_info_set";
        body["uid"]["app"] = "vi.ridiru";
        body["uid"]["pin"] = "held02";
        body["uid"]["nickName"] = "Two renamed";
    } else {
        type = "group_member_delete";
        Json::Value member(Json::objectValue);
        member["app"] = "vi.ridiru";
        member["pin"] = "held03";
        body["members"].append(member);
    }
    test.server->push(heldPush(type, "held-member-" + std::to_string(i), body));
}

// Three groups, each dismissed while the file is held.
void heldThreeGroups(StoreHeldTest& test)
{
    test.postScript("/group/script", testsupport::parsed(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"},
                   {"gid": "g8", "name": "Summer sale", "flag": 3, "labelId": "1"},
                   {"gid": "g9", "name": "Autumn sale", "flag": 3, "labelId": "1"}]})"));
}

void heldGroupDismissed(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["gid"] = "g" + std::to_string(7 + i);
    test.server->push(heldPush("group_delete", "held-dismiss-" + std::to_string(i), body));
}

// The group whose server roster already holds the three colleagues the pushes invite,
// as a roster asked again answers.
void heldJoinedRoster(StoreHeldTest& test)
{
    test.postScript("/group/script", testsupport::parsed(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"}],
        "rosters": {"g7": {"ver": 2, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "Me", "identity": "owner"},
            {"user": {"app": "vi.ridiru", "pin": "held04"}, "alias": "Joined 0"},
            {"user": {"app": "vi.ridiru", "pin": "held05"}, "alias": "Joined 1"},
            {"user": {"app": "vi.ridiru", "pin": "held06"}, "alias": "Joined 2"}]}}})"));
}

// Three colleagues invited into the group, one at a time.
void heldMembersJoined(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["group"]["gid"] = "g7";
    body["group"]["name"] = "Spring sale";
    Json::Value invitee(Json::objectValue);
    invitee["app"] = "vi.ridiru";
    invitee["pin"] = "held0" + std::to_string(i + 4);
    invitee["nickName"] = "Joined " + std::to_string(i);
    body["invitees"].append(invitee);
    test.server->push(heldPush("group_member_in", "held-join-" + std::to_string(i), body));
}

// Three groups made by colleagues, each with the agent among its invitees.
void heldGroupCreated(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["gid"] = "held-g" + std::to_string(i);
    body["name"] = "held group " + std::to_string(i);
    body["modifyFiled"] = 0x1;
    Json::Value invitee(Json::objectValue);
    invitee["app"] = "vi.ridiru";
    invitee["pin"] = "agent01";
    body["invitees"].append(invitee);
    test.server->push(heldPush("group_set", "held-create-" + std::to_string(i), body));
}

// The whole group silenced, let speak, silenced again.
void heldGroupBans(StoreHeldTest& test, int i)
{
    Json::Value body(Json::objectValue);
    body["gid"] = "g7";
    body["operation"] = i == 1 ? 3 : 1;
    test.server->push(heldPush("group_banned_post", "held-ban-" + std::to_string(i), body));
}

void heldEmoji(StoreHeldTest& test, int i)
{
    QEmoji emoji;
    emoji.emojiType = 1;
    emoji.emojiCode = QStringLiteral("[held%1]").arg(i);
    test.core().emojiService()->chooseEmoji(emoji);
    // Each choice is stamped with its own time.
    testsupport::pumpFor(20);
}

QTeamInfo heldEmojiGroup(const char* name, u64 id = 0)
{
    QTeamInfo group;
    group.teamType = 3;
    group.numericID = id;
    group.teamName = QString::fromUtf8(name);
    return group;
}

std::string heldEmojiGroupsOf(StoreHeldTest& test)
{
    return heldRows(test.userFolder() + "/emojis/database/emojis.db",
                    "SELECT groupID FROM EmojiGroup WHERE groupName = 'held-x'");
}

// A custom group made before the hold, for the rename.
void heldEmojiGroupStored(StoreHeldTest& test)
{
    test.core().emojiService()->addEmojiGroup(heldEmojiGroup("held-x"), nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !heldEmojiGroupsOf(test).empty(); }, 10000));
}

// The group made before is renamed, then two more are made.
void heldEmojiGroupEdits(StoreHeldTest& test, int i)
{
    if (i == 0) {
        const u64 id = std::stoull(heldEmojiGroupsOf(test));
        test.core().emojiService()->updateEmojiGroupName(heldEmojiGroup("held-x renamed", id), nullptr);
    } else {
        test.core().emojiService()->addEmojiGroup(heldEmojiGroup(i == 1 ? "held-y" : "held-z"), nullptr);
    }
}

// The workbench's first left-bar refresh after the login, its three items asked while
// the file is held.
void heldLeftbar(StoreHeldTest& test, int i)
{
    if (i != 0)
        return;
    Json::Value script(Json::objectValue);
    for (int n = 0; n < 3; ++n) {
        Json::Value item(Json::objectValue);
        item["type"] = 1;
        item["id"] = "held-" + std::to_string(n);
        item["name"] = "held item " + std::to_string(n);
        item["link"] = "https://plugins.zorvan.com/leftbar/held" + std::to_string(n);
        item["orderId"] = n + 1;
        Json::Value style(Json::objectValue);
        style["theme"] = "dark";
        style["normal"] = "";
        style["checked"] = "";
        item["iconStyleList"].append(style);
        script["leftbar"].append(item);
    }
    test.postScript("/plugin/script", script);
    test.core().pluginService()->refreshLeftbar(QStringLiteral("dark"), true);
}

// Three robots' settings asked from the server.
void heldRobots(StoreHeldTest& test, int i)
{
    const std::string code = "held-robot-" + std::to_string(i);
    Json::Value script(Json::objectValue);
    script["robots"][code]["robotCode"] = code;
    script["robots"][code]["robotType"] = 2;
    script["robots"][code]["name"] = "Held robot " + std::to_string(i);
    script["robots"][code]["url"] = "https://robot.zorvan.com/" + code;
    test.postScript("/plugin/script", script);
    test.core().pluginService()->queryRobotInfo(code, [](int, const QRobotInfo&) {});
}

// The plug-in host lists another tool at each refresh.
void heldPlugins(StoreHeldTest& test, int i)
{
    Json::Value script(Json::objectValue);
    Json::Value tool(Json::objectValue);
    tool["name"] = "held " + std::to_string(i);
    tool["request_url"] = "https://plugins.zorvan.com/held" + std::to_string(i);
    tool["sort"] = 1;
    tool["config_args"] = "{\"serialNo\":\"held" + std::to_string(i) + "\",\"openLocation\":3,\"free\":true}";
    script["hostPlugins"].append(tool);
    test.postScript("/plugin/script", script);
    const std::size_t lists = test.requestsTo("/pluginapi/getList");
    test.core().pluginService()->refreshPlugins();
    // Each list asked after its script.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return test.requestsTo("/pluginapi/getList") > lists; }, 10000));
}

const HeldStoreCase kHeldCases[] = {
    {"Chat", "chat/chat_4/database/chat.db", nullptr, heldCustomerText,
     [] { return std::string("SELECT msgID FROM ChatMessageModel WHERE msgID LIKE 'held-%' ORDER BY rowid"); },
     "held-0,held-1,held-2", {"held-0", "held-1", "held-2"}},
    {"ChatRiskAndReadMarks", "chat/chat_4/database/chat.db", nullptr, heldRiskAndReadMark,
     [] {
         return "SELECT (SELECT msgFlag & 128 FROM ChatMessageModel WHERE msgID = 'held-0'), (SELECT peerReadMid "
                "FROM LocalSessionModel WHERE sessionID = '" +
                consultationID("cust1") + "')";
     },
     "128|4242", {"held-0"}},
    {"Sessions", "session/database/Session.db", nullptr, heldSessionChange,
     [] {
         return "SELECT (SELECT topTimestamp FROM SessionStatus WHERE sessionID = 'g1'), (SELECT consultingStatus "
                "FROM SessionModel WHERE sessionID = '" +
                consultationID("cust2") + "')";
     },
     "333|2", {}},
    {"SessionSync", "session/database/Session.db", nullptr, heldSessionSync,
     [] {
         return "SELECT (SELECT count(*) FROM SessionModel WHERE sessionID = 'agent01:vi.ridiru:held:im.waiter'), "
                "(SELECT topTimestamp FROM SessionStatus WHERE sessionID = 'g1'), (SELECT count(*) FROM "
                "SessionModel WHERE sessionID = '" +
                consultationID("cust4") + "')";
     },
     "1|555|1", {}},
    {"Notices", "notice/database/message.db", nullptr, heldNotice,
     [] { return std::string("SELECT msgID FROM NoticeMessage WHERE msgID LIKE 'held-%' ORDER BY rowid"); },
     "held-0,held-1,held-2", {"held-0", "held-1", "held-2"}},
    {"Waiter", "waiter/database/waiter.db", nullptr, heldStarredFlag,
     [] { return std::string("SELECT starredFlag FROM CustomerModel WHERE pin = 'cust1'"); }, "4", {}},
    {"Contacts", "contacts/database/contacts.db", nullptr, heldRoster,
     [] { return std::string("SELECT teamID, namecard FROM UserModel WHERE pin = 'held01'"); }, "label-2|note 2",
     {}},
    {"ContactCards", "contacts/database/contacts.db", nullptr, heldCards,
     [] { return std::string("SELECT pin, nickname FROM UserModel WHERE pin LIKE 'held0%' ORDER BY pin"); },
     "held01|Card 0,held02|Card 1,held03|Card 2", {}},
    {"ContactsSync", "contacts/database/contacts.db", nullptr, heldContactsSync,
     [] {
         return std::string("SELECT (SELECT group_concat(teamID) FROM (SELECT teamID FROM ContactsTeam WHERE teamID "
                            "LIKE 'held-%' ORDER BY teamID)), (SELECT count(*) FROM OrgModel WHERE orgPin = 'heldbob')");
     },
     "held-1,held-2|1", {}},
    {"ContactLabels", "contacts/database/contacts.db", nullptr, heldLabels,
     [] { return std::string("SELECT teamID, teamName FROM ContactsTeam WHERE teamID LIKE 'held-%' ORDER BY teamID"); },
     "held-a|label 1", {}},
    {"Groups", "group/database/Group.db", heldGroupDesk, heldGroupName,
     [] { return std::string("SELECT nickname FROM GroupModel WHERE pin = 'g7'"); }, "name 2", {}},
    {"GroupCreation", "group/database/Group.db", heldGroupDesk, heldGroupCreated,
     [] { return std::string("SELECT nickname FROM GroupModel WHERE pin LIKE 'held-g%' ORDER BY pin"); },
     "held group 0,held group 1,held group 2", {}},
    {"GroupMembers", "group/database/Group.db", heldGroupRoster, heldMemberChanges,
     [] {
         return std::string("SELECT pin, identity, nickname FROM GroupMember WHERE groupPin = 'g7' AND pin LIKE "
                            "'held%' ORDER BY pin");
     },
     "held01|1|One,held02|0|Two renamed", {}, false, heldRosterStored},
    {"GroupJoins", "group/database/Group.db", heldJoinedRoster, heldMembersJoined,
     [] {
         return std::string("SELECT pin FROM GroupMember WHERE groupPin = 'g7' AND pin LIKE 'held%' ORDER BY pin");
     },
     "held04,held05,held06", {}},
    {"GroupRemovals", "group/database/Group.db", heldThreeGroups, heldGroupDismissed,
     [] { return std::string("SELECT count(*) FROM GroupModel WHERE pin IN ('g7', 'g8', 'g9')"); }, "0", {}},
    {"GroupBans", "group/database/Group.db", heldGroupDesk, heldGroupBans,
     [] { return std::string("SELECT banned FROM GroupModel WHERE pin = 'g7'"); }, "1", {}},
    {"Emojis", "emojis/database/emojis.db", nullptr, heldEmoji,
     [] { return std::string("SELECT emojiCode FROM RecentEmoji WHERE emojiCode LIKE '[held%' ORDER BY timestamp"); },
     "[held0],[held1],[held2]", {}},
    {"EmojiGroups", "emojis/database/emojis.db", nullptr, heldEmojiGroupEdits,
     [] { return std::string("SELECT groupName FROM EmojiGroup WHERE groupName LIKE 'held%' ORDER BY groupName"); },
     "held-x renamed,held-y,held-z", {}, false, heldEmojiGroupStored},
    {"Leftbar", "plugin/database/plugins.db", nullptr, heldLeftbar,
     [] { return std::string("SELECT itemID FROM LeftbarItem WHERE itemID LIKE 'held-%' ORDER BY itemID"); },
     "held-0,held-1,held-2", {}},
    {"Robots", "plugin/database/plugins.db", nullptr, heldRobots,
     [] { return std::string("SELECT name FROM RobotModel WHERE robotCode LIKE 'held-robot-%' ORDER BY robotCode"); },
     "Held robot 0,Held robot 1,Held robot 2", {}},
    {"Plugins", "plugin/database/plugins.db", nullptr, heldPlugins,
     [] { return std::string("SELECT name FROM PluginModel WHERE name LIKE 'held%'"); }, "held 2", {}},
    {"MergedReminders", "All Users/message.db", nullptr, heldCustomerText,
     [] {
         return std::string("SELECT count(*) FROM MergeReminderModel WHERE pin = 'cust1' AND lastMsg LIKE "
                            "'%\"held 2\"%'");
     },
     "1", {}, true},
    {"MergedReminderReplies", "All Users/message.db", nullptr, heldReminderReply,
     [] { return std::string("SELECT pin FROM MergeReminderModel WHERE pin IN ('cust1', 'cust2') ORDER BY pin"); },
     "cust2", {}, true},
};

TEST_P(StoreHeldTest, WhatArrivesMeanwhileIsStoredInOrderOnceTheFileIsFree)
{
    const HeldStoreCase& c = GetParam();
    const std::string file = fileOf(c);
    if (c.beforeHold)
        c.beforeHold(*this);
    // The file appears before its tables do.
    const std::string query = c.query();
    std::string before;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            before = heldRows(file, query);
            return before.find("cannot") == std::string::npos;
        },
        10000))
        << before;

    // A second program writing the file: its readers go on, its writers wait.
    QProcess locker;
    locker.start(QString::fromUtf8(VORQ_INTEGRATION_LOCKER), {QString::fromStdString(file), "write"});
    ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
    ASSERT_EQ("locked", locker.readLine().trimmed().toStdString());

    LogMark mark;
    for (int i = 0; i < 3; ++i)
        c.change(*this, i);
    EXPECT_TRUE(mark.waitFor("database " + file + " held by another connection, the write waits for it", 10000))
        << mark.since().size();
    // The rest arrives behind it; the module still answers meanwhile.
    testsupport::pumpFor(600);
    EXPECT_TRUE(coreAnswers());
    EXPECT_EQ(before, heldRows(file, query));
    for (const std::string& id : c.acknowledged)
        EXPECT_FALSE(acknowledged(id)) << id << " acknowledged before it was stored";

    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished(10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return heldRows(file, query) == c.stored; }, 10000))
        << heldRows(file, query);
    EXPECT_TRUE(mark.waitFor("database " + file + " free again", 5000));
    for (const std::string& id : c.acknowledged)
        EXPECT_TRUE(testsupport::pumpUntil([&] { return acknowledged(id); }, 10000)) << id;
}

INSTANTIATE_TEST_SUITE_P(Modules, StoreHeldTest, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldStoreCase>& info) { return info.param.name; });

// chat.db held by another process for longer than a statement waits on a busy file: the
// agent works on meanwhile. Each case names its hold as a second program may make it (7,
// 10 or 30 s, against the stores' busy wait of 5 s and their retry pause of 1 s). The run
// shortens the holds, the busy wait and the retry pause by one factor, VORQ_HELD_SCALE (5
// unless set; 1 runs them as named): a hold outlasts the busy wait, and spans as many
// retries, as the named one does, and a write that waited out the busy wait would still
// stop the queue ten times longer than it may.
class ChatStoreHeldTest : public ChatTest, public ::testing::WithParamInterface<int>
{
protected:
    static int scale()
    {
        const char* set = std::getenv("VORQ_HELD_SCALE");
        const int factor = set ? std::atoi(set) : 5;
        return factor > 0 ? factor : 1;
    }
    // A named length as this run holds it.
    static int scaled(int namedMs) { return namedMs / scale(); }
    int holdMs() const { return scaled(GetParam()); }

    void SetUp() override
    {
        timings.storeBusyTimeoutMs = scaled(5000);
        timings.storeRetryMs = scaled(1000);
        ChatTest::SetUp();
        Database::resetLongestHeldWait();
    }

    // Another process takes chat.db's write lock (readers go on) until release.
    void hold(QProcess& locker, const std::string& file)
    {
        locker.start(QString::fromUtf8(VORQ_INTEGRATION_LOCKER), {QString::fromStdString(file), "write"});
        ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
        ASSERT_EQ("locked", locker.readLine().trimmed().toStdString());
    }
    void release(QProcess& locker)
    {
        locker.closeWriteChannel();
        ASSERT_TRUE(locker.waitForFinished(10000));
    }

    // The longest the program's stores stood waiting for a held file, as they measure it
    // (a job of the chat module's queue stands still that long); reported with the case.
    int storesLongestWait(const char* path)
    {
        const int waited = Database::longestHeldWaitMs();
        std::cout << "longest wait of the chat queue on the held chat.db " << path << ": " << waited << " ms"
                  << std::endl;
        RecordProperty("longest_store_wait_ms", waited);
        return waited;
    }

    // The longest a job handed to the chat module's queue waited for its turn, as a search
    // on an open chat answers on the main thread; one probe in flight at a time, every 20 ms.
    // Timed by the test across two threads, it also holds the machine's scheduling.
    class QueueProbe
    {
    public:
        QueueProbe(ChatService& chat, std::string chatId)
            : m_chat(chat), m_chatId(std::move(chatId))
        {
            m_timer.setInterval(20);
            QObject::connect(&m_timer, &QTimer::timeout, [this] { post(); });
            m_timer.start();
        }
        ~QueueProbe() { m_timer.stop(); }
        std::chrono::milliseconds longest() const { return m_longest; }
        int answered() const { return m_answered; }

    private:
        void post()
        {
            if (*m_inFlight)
                return;
            *m_inFlight = true;
            const auto posted = std::chrono::steady_clock::now();
            std::weak_ptr<bool> inFlight = m_inFlight;
            m_chat.searchMessage(m_chatId, "no such text", 1, [this, inFlight, posted](const Json::Value&) {
                auto flag = inFlight.lock();
                if (!flag)
                    return;
                *flag = false;
                ++m_answered;
                m_longest = std::max(m_longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - posted));
            });
        }

        ChatService& m_chat;
        std::string m_chatId;
        QTimer m_timer;
        std::shared_ptr<bool> m_inFlight = std::make_shared<bool>(false);
        std::chrono::milliseconds m_longest{0};
        int m_answered = 0;
    };

    // How many times the server was told each message read.
    std::map<std::string, int> readAcknowledged() const
    {
        std::map<std::string, int> counts;
        for (const Json::Value& packet : receivedPackets("msg_read_ack"))
            for (const Json::Value& item : packet["body"])
                if (item.isObject())
                    ++counts[item["id"].asString()];
        return counts;
    }
};

std::string heldName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param / 1000) + "s";
}

// Every chat opened during the hold is read, its count and read mark right, once the file
// is free, and the server hears of each read once, after it is stored; the history the
// chat fetched meanwhile is stored after the release. No job of the chat module's queue
// waits for the file in the meantime.
TEST_P(ChatStoreHeldTest, ChatsOpenedAndReadWhileChatDbIsHeldAreReadOnceItIsFreeAndTheQueueNeverWaits)
{
    const int holdMs = this->holdMs();
    const std::vector<std::string> customers = {"cust1", "cust2", "cust3"};
    // Older than what the customers write next: fetched with the chat's history at its
    // opening, never pushed.
    keepInHistory({agent::customerMessage("cust3", "held-history-1", "text", "asked by phone", 0),
                   agent::customerMessage("cust3", "held-history-2", "text", "and by mail", 0)});
    std::vector<std::string> pushedIDs;
    for (const std::string& pin : customers)
        for (int k = 1; k <= 3; ++k) {
            pushedIDs.push_back("held-" + pin + "-" + std::to_string(k));
            pushFromCustomers(
                {agent::customerMessage(pin, pushedIDs.back(), "text", "question " + std::to_string(k), 0)});
        }
    const std::string file = agent::chatDbPath(userFolder(), 4);
    const auto sessionRow = [&](const std::string& pin) {
        return heldRows(file, "SELECT s.unreadCount, s.readMid = (SELECT max(mid) FROM ChatMessageModel AS m WHERE "
                              "m.sessionNumber = s.sessionNumber AND m.msgID LIKE 'held-cust%'), (SELECT count(*) FROM "
                              "ChatMessageModel AS m WHERE m.sessionNumber = s.sessionNumber AND m.isRead = 0) FROM "
                              "LocalSessionModel AS s WHERE s.sessionID = '" + consultationID(pin) + "'");
    };
    for (const std::string& pin : customers)
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sessionRow(pin) == "3|0|3"; }, 15000)) << sessionRow(pin);

    agent::ChatPage probePage;
    const std::string probeChat = openChat(agent::consultationInfo("cust9"), probePage);
    ASSERT_FALSE(probeChat.empty());

    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(hold(locker, file));
    const auto lockedAt = std::chrono::steady_clock::now();
    LogMark mark;
    Database::resetLongestHeldWait();

    std::chrono::milliseconds longest{0};
    // Open to the end, as the agent leaves them.
    std::vector<std::unique_ptr<agent::ChatPage>> pages;
    {
        QueueProbe probe(*chat(), probeChat);
        for (const std::string& pin : customers) {
            pages.push_back(std::make_unique<agent::ChatPage>());
            EXPECT_FALSE(openChat(agent::consultationInfo(pin), *pages.back()).empty()) << pin;
        }
        EXPECT_TRUE(mark.waitFor("database " + file + " held by another connection, the write waits for it", 10000));
        // Nothing of the reads is told before it is stored, and nothing of them is stored.
        while (std::chrono::steady_clock::now() - lockedAt < std::chrono::milliseconds(holdMs))
            testsupport::pumpFor(50);
        EXPECT_TRUE(readAcknowledged().empty());
        for (const std::string& pin : customers)
            EXPECT_EQ("3|0|3", sessionRow(pin)) << pin;
        EXPECT_EQ("0", heldRows(file, "SELECT count(*) FROM ChatMessageModel WHERE msgID LIKE 'held-history-%'"));
        longest = probe.longest();
        EXPECT_GT(probe.answered(), holdMs / 200);
    }
    EXPECT_LT(storesLongestWait("while chats are opened and read"), 100);
    std::cout << "longest chat queue wait by the test's probe: " << longest.count() << " ms" << std::endl;
    EXPECT_LT(longest.count(), kQueueWaitBoundMs);

    ASSERT_NO_FATAL_FAILURE(release(locker));
    for (const std::string& pin : customers)
        EXPECT_TRUE(testsupport::pumpUntil([&] { return sessionRow(pin) == "0|1|0"; }, 15000))
            << pin << ": " << sessionRow(pin);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return heldRows(file, "SELECT msgID, isRead FROM ChatMessageModel WHERE msgID LIKE 'held-history-%' "
                                  "ORDER BY msgID") == "held-history-1|1,held-history-2|1";
        },
        15000))
        << heldRows(file, "SELECT msgID, isRead FROM ChatMessageModel WHERE msgID LIKE 'held-history-%'");
    std::map<std::string, int> expected;
    for (const std::string& id : pushedIDs)
        expected[id] = 1;
    EXPECT_TRUE(testsupport::pumpUntil([&] { return readAcknowledged() == expected; }, 15000));
    testsupport::pumpFor(1000);
    EXPECT_EQ(expected, readAcknowledged());
}

// 30 s as a second program may hold it; 7 s, past the busy wait, for the quicker runs.
INSTANTIATE_TEST_SUITE_P(Holds, ChatStoreHeldTest, ::testing::Values(30000, 7000), heldName);

// The agent works on while chat.db is held: what is kept for the file shows in the open
// chats at once, and is stored once, after the release.
class ChatStoreHeldPagesTest : public ChatStoreHeldTest
{
};

// During the hold the agent answers in an open chat and attaches a file there, a customer
// the store never met writes, the agent opens that customer's chat and one never opened
// before, and a customer writes in the open chat: each shows at once, the answer and the
// file as sending; the answer and the file are sent once and stored once with their
// results, the new chats' sessions once each with their messages, after the release, and
// no job of the chat module's queue waits for the file meanwhile.
TEST_P(ChatStoreHeldPagesTest, WhatTheAgentSendsOpensAndReceivesWhileChatDbIsHeldShowsAtOnceAndIsStoredOnceAfter)
{
    const int holdMs = this->holdMs();
    agent::ChatPage page;
    const std::string chatId = openChat(agent::consultationInfo("cust1"), page);
    ASSERT_FALSE(chatId.empty());
    const std::string file = agent::chatDbPath(userFolder(), 4);
    const auto rows = [&](const std::string& query) { return heldRows(file, query); };
    const std::string attachment = root.path("held-report.pdf");
    {
        QFile out(QString::fromStdString(attachment));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'h'));
    }
    const std::size_t uploadsBefore = server->httpRequestsTo("/file/uploadBySignature.action");

    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(hold(locker, file));
    const auto lockedAt = std::chrono::steady_clock::now();
    const auto held = [&] { return std::chrono::steady_clock::now() - lockedAt < std::chrono::milliseconds(holdMs); };
    Database::resetLongestHeldWait();

    std::chrono::milliseconds longest{0};
    std::string sentID;
    std::string fileID;
    agent::ChatPage newPage;
    agent::ChatPage strangerPage;
    std::vector<std::string> heldChats;
    {
        QueueProbe probe(*chat(), chatId);
        testsupport::pumpFor(200);
        sentID = sendText(chatId, page, "answered while held", 1000);
        EXPECT_FALSE(sentID.empty()) << "the sent message is not on the page";
        chat()->sendFile(chatId, attachment, [](int code) { ADD_FAILURE() << "the file was refused: " << code; });
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                for (const Json::Value& m : page.messagesOf("append"))
                    if (m["body"]["type"].asString() == "file")
                        fileID = m["id"].asString();
                return !fileID.empty();
            },
            2000))
            << "the file is not on the page";
        for (const std::string& id : {sentID, fileID}) {
            if (!id.empty()) {
                EXPECT_TRUE(page.told(id, "b_status", 2)) << id << " never showed as sending";
            }
        }

        // A customer new to the store writes; the agent opens the chat afterwards.
        pushFromCustomers({agent::customerMessage("cust7", "held-stranger-1", "text", "first words", 0)});
        testsupport::pumpFor(scaled(1000) + 600);
        for (auto [pin, view] : {std::make_pair("cust7", &strangerPage), std::make_pair("cust8", &newPage)}) {
            // Its session is made and kept for the file: the chat opens, its page at once.
            const std::string opened =
                chat()->switchSession(std::string(), agent::consultationInfo(pin), false, view, nullptr);
            EXPECT_FALSE(opened.empty()) << pin;
            if (opened.empty())
                continue;
            heldChats.push_back(opened);
            chat()->loadFirstPage(opened, std::string(), 0, std::string());
            EXPECT_TRUE(testsupport::pumpUntil([&] { return view->count("first") > 0; }, 1000)) << pin;
        }
        EXPECT_EQ((std::vector<std::string>{"held-stranger-1"}), agent::idsOf(strangerPage.messagesOf("first")));

        pushFromCustomers({agent::customerMessage("cust1", "held-during-1", "text", "written while held", 0),
                           agent::customerMessage("cust7", "held-stranger-2", "text", "then more", 0)});
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> ids = agent::idsOf(page.messagesOf("append"));
                return std::find(ids.begin(), ids.end(), "held-during-1") != ids.end() &&
                       agent::idsOf(strangerPage.messagesOf("append")) ==
                           std::vector<std::string>{"held-stranger-2"};
            },
            4000))
            << "the received messages are not on their pages";
        // Shown, not stored.
        EXPECT_EQ("0", rows("SELECT count(*) FROM ChatMessageModel WHERE msgID IN ('" + sentID + "', '" + fileID +
                            "', 'held-during-1', 'held-stranger-1', 'held-stranger-2')"));
        EXPECT_EQ("0", rows("SELECT count(*) FROM LocalSessionModel WHERE sessionID IN ('" +
                            consultationID("cust7") + "', '" + consultationID("cust8") + "')"));
        while (held())
            testsupport::pumpFor(50);
        longest = probe.longest();
    }
    EXPECT_LT(storesLongestWait("while the agent sends, attaches, opens and receives"), 100);
    std::cout << "longest chat queue wait by the test's probe: " << longest.count() << " ms" << std::endl;
    EXPECT_LT(longest.count(), kQueueWaitBoundMs);

    ASSERT_NO_FATAL_FAILURE(release(locker));
    const std::string stored = "SELECT msgID FROM ChatMessageModel WHERE msgID IN ('" + sentID + "', '" + fileID +
                               "', 'held-during-1') ORDER BY timestamp";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return rows(stored) == sentID + "," + fileID + ",held-during-1"; },
                                       15000))
        << rows(stored);
    // One session each, holding its customer's messages.
    for (const char* pin : {"cust7", "cust8"})
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                return rows("SELECT count(*) FROM LocalSessionModel WHERE sessionID = '" + consultationID(pin) +
                            "'") == "1";
            },
            15000))
            << pin;
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return rows("SELECT m.msgID FROM ChatMessageModel AS m JOIN LocalSessionModel AS s ON s.sessionNumber = "
                        "m.sessionNumber WHERE s.sessionID = '" + consultationID("cust7") +
                        "' ORDER BY m.timestamp") == "held-stranger-1,held-stranger-2";
        },
        15000))
        << rows("SELECT msgID, sessionNumber FROM ChatMessageModel WHERE msgID LIKE 'held-stranger-%'");
    // Delivered, as stored: each send's result follows its insert; the file with its address.
    for (const std::string& id : {sentID, fileID})
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return rows("SELECT status, mid > 0 FROM ChatMessageModel WHERE msgID = '" + id + "'") == "2|1"; },
            15000))
            << rows("SELECT status, mid FROM ChatMessageModel WHERE msgID = '" + id + "'");
    EXPECT_EQ("1", rows("SELECT extraStr0 <> '' FROM ChatMessageModel WHERE msgID = '" + fileID + "'"));
    testsupport::pumpFor(1000);
    EXPECT_EQ(1u, sentCount(sentID));
    EXPECT_EQ(1u, sentCount(fileID));
    EXPECT_EQ(uploadsBefore + 1, server->httpRequestsTo("/file/uploadBySignature.action"));
    const std::vector<std::string> appended = agent::idsOf(page.messagesOf("append"));
    for (const std::string& id : {sentID, fileID, std::string("held-during-1")})
        EXPECT_EQ(1, std::count(appended.begin(), appended.end(), id)) << id;
    EXPECT_EQ((std::vector<std::string>{"held-stranger-2"}), agent::idsOf(strangerPage.messagesOf("append")));
    for (const std::string& opened : heldChats)
        closeChat(opened);
}

// During the hold the agent saves a customer's file into a folder through the download
// list: the list follows it to done while chat.db is held, the queue never waiting for the
// file, and the entry is stored done after the release.
TEST_P(ChatStoreHeldPagesTest, TheDownloadListSavesACustomersFileWhileChatDbIsHeld)
{
    const int holdMs = this->holdMs();
    agent::ChatPage page;
    const std::string chatId = openChat(agent::consultationInfo("cust1"), page);
    ASSERT_FALSE(chatId.empty());
    const std::string content(64 * 1024, 'd');
    server->putFile("held-manual.bin", content);
    pushFromCustomers({agent::customerMessage("cust1", "held-manual", "file", "manual.pdf", 0,
                                              server->httpBase() + "/file/download?name=held-manual.bin")});
    const std::string file = agent::chatDbPath(userFolder(), 4);
    const std::string entryRow = "SELECT state FROM AttachmentDownloadModel WHERE msgID = 'held-manual'";
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return heldRows(file, "SELECT count(*) FROM ChatMessageModel WHERE msgID = 'held-manual'") == "1"; },
        15000));
    auto lists = std::make_shared<std::vector<std::vector<std::pair<std::string, int>>>>();
    auto* observer = new QAttachmentDownloadListObserver;
    observer->onDownloadListChanged = [lists](const QVector<QAttachmentDownload*>& downloads) {
        lists->emplace_back();
        for (QAttachmentDownload* download : downloads) {
            lists->back().emplace_back(download->msgID.toStdString(), download->state);
            delete download;
        }
    };
    chat()->addAttachmentDownloadListObserver(4, observer);
    coretest::TempFolder chosen;

    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(hold(locker, file));
    const auto lockedAt = std::chrono::steady_clock::now();
    Database::resetLongestHeldWait();
    QAttachmentDownload wanted;
    wanted.sessionType = 4;
    wanted.msgID = "held-manual";
    wanted.dir = QString::fromStdString(chosen.path());
    chat()->downloadAttachments(4, QVector<QAttachmentDownload>{wanted});
    // Listed, as kept for the file, and saved while the file is held.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return !lists->empty() && std::any_of(lists->back().begin(), lists->back().end(), [](const auto& entry) {
                return entry.first == "held-manual";
            });
        },
        10000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QDir(QString::fromStdString(chosen.path())).entryList(QDir::Files).size() == 1; }, 10000));
    EXPECT_EQ("", heldRows(file, entryRow)) << "stored while held";
    while (std::chrono::steady_clock::now() - lockedAt < std::chrono::milliseconds(holdMs))
        testsupport::pumpFor(50);
    EXPECT_LT(storesLongestWait("while the download list saves a file"), 100);

    ASSERT_NO_FATAL_FAILURE(release(locker));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return heldRows(file, entryRow) == "2"; }, 15000))
        << heldRows(file, entryRow);
    chat()->removeAttachmentDownloadListObserver(4, observer);
}

// Past the stores' busy wait.
INSTANTIATE_TEST_SUITE_P(Holds, ChatStoreHeldPagesTest, ::testing::Values(7000), heldName);

// The performance check while chat.db is held.
class ChatStoreHeldCheckTest : public ChatStoreHeldTest
{
};

// The check's probe of chat.db goes in order with the chat's writes: with the file free it
// writes nothing outside the ordered writer; held, the answer comes within one try of the
// writer and says the store is in use (3), never that it cannot be written (2), which leads
// the agent to clear the history.
TEST_P(ChatStoreHeldCheckTest, ThePerformanceCheckTellsAHeldChatStoreAsInUseWithoutWaitingForIt)
{
    const auto check = [this] {
        auto kind = std::make_shared<int>(-1);
        agent->core()->performanceMonitor()->checkCacheDB([kind](int answered, u64, int) { *kind = answered; });
        EXPECT_TRUE(testsupport::pumpUntil([kind] { return *kind != -1; }, 15000));
        return *kind;
    };
    const u64 outside = Database::writesOutsideOrder();
    EXPECT_EQ(0, check()) << "the store free";
    EXPECT_EQ(outside, Database::writesOutsideOrder()) << "chat.db written outside the ordered writer";

    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(hold(locker, agent::chatDbPath(userFolder(), 4)));
    Database::resetLongestHeldWait();
    EXPECT_EQ(3, check()) << "the store held";
    EXPECT_LT(storesLongestWait("during the performance check"), 100);
    ASSERT_NO_FATAL_FAILURE(release(locker));
    EXPECT_EQ(outside, Database::writesOutsideOrder());
}

INSTANTIATE_TEST_SUITE_P(Holds, ChatStoreHeldCheckTest, ::testing::Values(7000), heldName);

// Many chats open while their customers write across a hold of chat.db.
class ChatStoreHeldOrderTest : public ChatStoreHeldTest
{
};

// 50 open chats, their customers writing before, during and after the hold; ten of the chats
// are opened during the hold, after their customers wrote. Each page is told each of its
// session's messages once, in the session's order, as the page shows them (a first page in
// place of what it showed), every message is stored once after the release, and no job of
// the chat module's queue waits for the file meanwhile.
TEST_P(ChatStoreHeldOrderTest, FiftyOpenChatsAreToldEachMessageOnceInTheSessionsOrderAcrossTheHold)
{
    const int holdMs = this->holdMs();
    const int chats = 50;
    const int openedHeld = 10;
    std::vector<std::string> pins;
    std::vector<std::unique_ptr<agent::ChatPage>> pages;
    std::string probeChat;
    for (int i = 0; i < chats; ++i) {
        pins.push_back("order" + std::to_string(100 + i));
        pages.push_back(std::make_unique<agent::ChatPage>());
        if (i < chats - openedHeld) {
            probeChat = openChat(agent::consultationInfo(pins.back()), *pages.back());
            ASSERT_FALSE(probeChat.empty()) << pins.back();
        }
    }
    const std::string file = agent::chatDbPath(userFolder(), 4);
    const auto storedCount = [&] {
        return heldRows(file, "SELECT count(*) FROM ChatMessageModel WHERE msgID LIKE 'order-%'");
    };
    // A round: one message of every customer, in one push.
    std::map<std::string, std::vector<std::string>> written;
    int rounds = 0;
    const auto writeRound = [&] {
        std::vector<Json::Value> messages;
        for (const std::string& pin : pins) {
            written[pin].push_back("order-" + pin + "-" + std::to_string(rounds));
            messages.push_back(
                agent::customerMessage(pin, written[pin].back(), "text", "round " + std::to_string(rounds), 0));
        }
        ++rounds;
        pushFromCustomers(messages);
    };
    writeRound();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedCount() == std::to_string(chats); }, 15000))
        << storedCount();

    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(hold(locker, file));
    const auto lockedAt = std::chrono::steady_clock::now();
    const auto heldFor = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lockedAt);
    };
    Database::resetLongestHeldWait();
    // Ten rounds over the hold, the chats left opened after the second.
    std::vector<std::string> heldChats;
    const std::chrono::milliseconds pause(holdMs / 10);
    std::chrono::milliseconds longest{0};
    {
        QueueProbe probe(*chat(), probeChat);
        while (heldFor().count() < holdMs) {
            writeRound();
            if (rounds == 3) {
                // The batch of the round before waits for the file: these chats open after it.
                testsupport::pumpFor(600);
                for (int i = chats - openedHeld; i < chats; ++i) {
                    const std::string chatId = chat()->switchSession(std::string(), agent::consultationInfo(pins[i]),
                                                                     false, pages[i].get(), nullptr);
                    EXPECT_FALSE(chatId.empty()) << pins[i];
                    if (chatId.empty())
                        continue;
                    heldChats.push_back(chatId);
                    chat()->loadFirstPage(chatId, std::string(), 0, std::string());
                }
            }
            while (heldFor() < pause * (rounds - 1) && heldFor().count() < holdMs)
                testsupport::pumpFor(20);
        }
        longest = probe.longest();
    }
    EXPECT_EQ(std::to_string(chats), storedCount()) << "stored while held";
    EXPECT_LT(storesLongestWait("while 50 open chats receive"), 100);
    std::cout << "longest chat queue wait by the test's probe: " << longest.count() << " ms" << std::endl;
    EXPECT_LT(longest.count(), kQueueWaitBoundMs);
    ASSERT_NO_FATAL_FAILURE(release(locker));
    writeRound();

    const std::string total = std::to_string(chats * rounds);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return storedCount() == total; }, 30000)) << storedCount();
    // A page's messages of the case as it shows them: a first page in place of what it
    // showed, older pages above, appends below; each id as often as it was told since.
    const auto shownOn = [](const agent::ChatPage& page) {
        std::vector<std::string> ids;
        for (const agent::PageEvent& event : page.events()) {
            std::vector<std::string> told;
            for (const Json::Value& message : event.messages)
                if (message["id"].asString().rfind("order-", 0) == 0)
                    told.push_back(message["id"].asString());
            if (event.slot == "first")
                ids = told;
            else if (event.slot == "append")
                ids.insert(ids.end(), told.begin(), told.end());
            else if (event.slot == "pull" || event.slot == "scroll")
                ids.insert(ids.begin(), told.rbegin(), told.rend());
        }
        return ids;
    };
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            for (int i = 0; i < chats; ++i)
                if (shownOn(*pages[i]).size() < written[pins[i]].size())
                    return false;
            return true;
        },
        15000));
    testsupport::pumpFor(500);
    int misplaced = 0;
    for (int i = 0; i < chats; ++i) {
        const std::vector<std::string> shown = shownOn(*pages[i]);
        misplaced += shown == written[pins[i]] ? 0 : 1;
        EXPECT_EQ(written[pins[i]], shown) << pins[i];
    }
    std::cout << misplaced << " of " << chats << " pages out of order or told twice" << std::endl;
    for (const std::string& chatId : heldChats)
        closeChat(chatId);
}

// 10 s and 30 s as a second program may hold it.
INSTANTIATE_TEST_SUITE_P(Holds, ChatStoreHeldOrderTest, ::testing::Values(10000, 30000), heldName);

// Only the quit tries a held write again, and waits for the file up to a second.
class StoreHeldAtQuitTest : public ChatTest
{
protected:
    void SetUp() override
    {
        timings.storeBusyTimeoutMs = 1000;
        timings.storeRetryMs = 600000;
        ChatTest::SetUp();
    }
};

// A second program lets go of chat.db just after the quit found it still held: the
// message waiting for it is stored, not given up.
TEST_F(StoreHeldAtQuitTest, AMessageWaitingForTheFileIsStoredWhenItFreesDuringTheQuit)
{
    const std::string file = userFolder() + "/chat/chat_4/database/chat.db";
    const std::string query = "SELECT msgID FROM ChatMessageModel WHERE msgID LIKE 'held-%'";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heldRows(file, query).find("cannot") == std::string::npos; }, 10000));
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr));

    LogMark mark;
    pushFromCustomers({agent::customerMessage("cust1", "held-0", "text", "held 0", 0)});
    EXPECT_TRUE(mark.waitFor("database " + file + " held by another connection, the write waits for it", 10000));
    EXPECT_EQ("", heldRows(file, query));

    LogMark quitting;
    std::thread release([&quitting, other] {
        for (int i = 0; i < 500 && quitting.since().find("database is locked") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    agent->quit();
    release.join();
    sqlite3_close(other);
    EXPECT_EQ("held-0", heldRows(file, query));
    EXPECT_NE(std::string::npos, quitting.since().find("database " + file + " free again")) << quitting.since().size();
}

} // namespace
} // namespace e2e
