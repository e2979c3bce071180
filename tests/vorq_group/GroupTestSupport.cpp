/*
 * Builds test data for the group storage and turns records, JSON and database contents into plain
 * text or lists that tests can compare. Fixtures and make functions supply the input, describe()
 * and the ID lists flatten what comes back, and the SQL helpers look at a database directly
 * through SQLite, past the storage class. Most failures are reported to the running Google Test
 * case inside the helpers, so they need to be called from a test.
 */
#include "GroupTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_network/TCPPacket.h"

#include <sqlite3.h>

#include <sstream>

namespace grouptest {

// A fixture that fails to parse marks the test as failed but doesn't stop it: the caller still
// gets a packet, never a null pointer.
std::shared_ptr<TCPPacket> packetFixture(const std::string& name)
{
    auto packet = std::make_shared<TCPPacket>();
    // The folder is turned into a std::string first, so that the additions join strings even if
    // the macro is a bare literal.
    const std::string content = testsupport::readFile(std::string(GROUP_FIXTURES) + "/" + name);
    EXPECT_TRUE(packet->json2Packet(content)) << name;
    return packet;
}

Json::Value bodyFixture(const std::string& name)
{
    return packetFixture(name)->body;
}

// Bad JSON fails the test and shows the text, yet the function still returns, because EXPECT
// doesn't leave it.
Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

std::string text(const Json::Value& value)
{
    // Null is spelled out here and doesn't go through the JSON writer, so a missing body has a
    // fixed text to compare with.
    return value.isNull() ? std::string("null") : JSONUtils::stringFromJSON(value);
}

namespace {

// Collects "name=value;" pairs in call order. Values aren't escaped, so the result is meant for
// comparing, not for parsing back.
class Fields
{
public:
    template <class V> Fields& add(const char* name, const V& value)
    {
        m_out << name << "=" << value << ";";
        // Returning the object itself allows the chains below. They start from a temporary, which
        // lives until the end of the full expression, and str() hands out a copy before that.
        return *this;
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

} // namespace

// A field that isn't in this chain can differ without a test noticing, so a field added to
// GroupModel needs a line here too. The same holds for the two overloads below.
std::string describe(const GroupModel& g)
{
    return Fields()
        .add("groupType", g.groupType)
        .add("subType", g.subType)
        .add("pin", g.pin)
        .add("nickname", g.nickname)
        .add("nickname_qp", g.nickname_qp)
        .add("nickname_jp", g.nickname_jp)
        .add("namecard", g.namecard)
        .add("namecard_qp", g.namecard_qp)
        .add("namecard_jp", g.namecard_jp)
        .add("ownerApp", g.ownerApp)
        .add("ownerPin", g.ownerPin)
        .add("identity", g.identity)
        .add("avatar", g.avatar)
        .add("sCode", g.sCode)
        .add("approvalRule", g.approvalRule)
        .add("intro", g.intro)
        .add("notice", g.notice)
        .add("tips", g.tips)
        .add("threshold", g.threshold)
        .add("autoReply", g.autoReply)
        .add("belong", g.belong)
        .add("timestamp", g.timestamp)
        .add("banned", g.banned)
        .add("canSearch", g.canSearch)
        .add("maxMember", g.maxMember)
        .add("memberCount", g.memberCount)
        .add("groupVer", g.groupVer)
        .add("memberVer", g.memberVer)
        .add("flag", g.flag)
        .add("teamID", g.teamID)
        .add("lastTimestamp", g.lastTimestamp)
        .str();
}

std::string describe(const GroupMember& m)
{
    return Fields()
        .add("groupType", m.groupType)
        .add("groupPin", m.groupPin)
        .add("memberAppPin", m.memberAppPin)
        .add("app", m.app)
        .add("pin", m.pin)
        .add("nickname", m.nickname)
        .add("nickname_qp", m.nickname_qp)
        .add("nickname_jp", m.nickname_jp)
        .add("gnamecard", m.gnamecard)
        .add("gnamecard_qp", m.gnamecard_qp)
        .add("gnamecard_jp", m.gnamecard_jp)
        .add("joinTime", m.joinTime)
        .add("banned", m.banned)
        .add("identity", m.identity)
        .add("removed", m.removed)
        .str();
}

std::string describe(const GroupTeam& t)
{
    return Fields()
        .add("teamType", t.teamType)
        .add("teamID", t.teamID)
        .add("teamName", t.teamName)
        .add("seq", t.seq)
        .add("sttr", t.sttr)
        .add("kind", t.kind)
        .add("teamVer", t.teamVer)
        .add("removed", t.removed)
        .str();
}

// With the defaults, makeGroup("g1") is a type 1 group named "group g1" with timestamp 0 and flag
// 3. Fields not set here keep the model's own defaults.
GroupModel makeGroup(const std::string& pin, u64 timestamp, int flag)
{
    GroupModel g;
    g.groupType = 1;
    g.pin = pin;
    g.nickname = "group " + pin;
    g.nickname_qp = g.nickname;
    g.timestamp = timestamp;
    g.flag = flag;
    return g;
}

// Pin "u1" gives the nickname "alias of u1" and the memberAppPin "u1:im.waiter". The combined
// value must go on matching app and pin, so a test that changes either should change it as well.
GroupMember makeMember(const std::string& groupPin, const std::string& pin, int identity)
{
    GroupMember m;
    m.groupType = 1;
    m.groupPin = groupPin;
    m.app = "im.waiter";
    m.pin = pin;
    m.memberAppPin = pin + ":im.waiter";
    m.nickname = "alias of " + pin;
    m.identity = identity;
    return m;
}

GroupTeam makeTeam(int teamType, const std::string& teamID, int seq)
{
    GroupTeam t;
    t.teamType = teamType;
    t.teamID = teamID;
    t.teamName = "team " + teamID;
    t.seq = seq;
    return t;
}

// Keeps order and duplicates, so a comparison also checks sorting and repeated rows.
std::vector<std::string> pinsOf(const std::vector<GroupModel>& groups)
{
    std::vector<std::string> pins;
    for (const GroupModel& g : groups)
        pins.push_back(g.pin);
    return pins;
}

std::vector<std::string> pinsOf(const std::vector<GroupMember>& members)
{
    std::vector<std::string> pins;
    for (const GroupMember& m : members)
        pins.push_back(m.pin);
    return pins;
}

std::vector<std::string> idsOf(const std::vector<GroupTeam>& teams)
{
    std::vector<std::string> ids;
    for (const GroupTeam& t : teams)
        ids.push_back(t.teamID);
    return ids;
}

// Runs a single statement: SQLite's prepare compiles just the first one in the text. If that
// fails, the test is marked as failed and the result is empty, so a caller sees no rows rather
// than a crash.
std::vector<std::vector<std::string>> rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::vector<std::string>> result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return result;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* value = sqlite3_column_text(stmt, i);
            // SQLite owns this text and may drop it at the next step, so it is copied at once. A
            // NULL column comes as a null pointer, which a std::string can't be built from; in the
            // result it looks the same as an empty text.
            row.push_back(value ? reinterpret_cast<const char*>(value) : "");
        }
        result.push_back(std::move(row));
    }
    // An unfinalized statement would keep sqlite3_close from closing the connection.
    sqlite3_finalize(stmt);
    return result;
}

// Takes the first column of each row and ignores the others.
std::vector<std::string> column(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> values;
    for (const auto& row : rows(db, sql))
        values.push_back(row.empty() ? std::string() : row.front());
    return values;
}

// Unlike rows(), this runs several statements separated by semicolons, and it drops any rows they
// return.
void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "");
    // The message is allocated by SQLite and has to be freed by it; with no error the pointer is
    // null and the call does nothing.
    sqlite3_free(error);
}

// SQLite creates the file if it doesn't exist, though not its folders, so the folder must be there
// first.
void execOnFile(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // ASSERT leaves this function when opening fails, but the calling test goes on, marked as
    // failed.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    exec(db, sql);
    sqlite3_close(db);
}

namespace {

// SQLite calls this as a statement starts to run, so a statement that fails later is listed too.
// The context is the vector from statementsOf().
int traceStatement(unsigned, void* context, void* statement, void*)
{
    // Gives the SQL with bound values filled in: "pin = ?" bound to 'g1' reads "pin = 'g1'". The
    // text is null when SQLite can't build it, and the caller must free it.
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<std::vector<std::string>*>(context)->push_back(expanded ? expanded : "");
    sqlite3_free(expanded);
    return 0;
}

} // namespace

// Collects in the order of execution, and just from the storage's own connection; statements the
// work runs on another one don't appear. A connection has one trace callback, so this replaces any
// set before.
std::vector<std::string> statementsOf(group::GroupStorage& storage, const std::function<void()>& work)
{
    std::vector<std::string> statements;
    sqlite3_trace_v2(storage.handle(), SQLITE_TRACE_STMT, traceStatement, &statements);
    work();
    // The trace must be off before returning, because it points to the local vector.
    sqlite3_trace_v2(storage.handle(), 0, nullptr, nullptr);
    return statements;
}

// A failed assertion here keeps the test body from running, so tests can rely on an open database.
// The directory is checked first because the database path lies inside it.
void GroupStorageTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
}

} // namespace grouptest
