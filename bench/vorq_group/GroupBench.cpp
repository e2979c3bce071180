// Group.db at the sizes of a busy agent, and the group-list body: a member list of
// 2,000 stored over the old one, the group search over 5,000 groups, the member
// search and list of a 500-member group among 200 such groups, and a "get_groups"
// body of 1,000 groups read into records. Each runs through the group store or
// reader and, side by side, as the same SQL on bare prepared sqlite3 statements of
// the same connection (or as a bare JsonCpp parse of the body). Run by hand:
//   vorq_group_bench --benchmark_min_time=1

#include "vorq_base/JSONUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_business/group/inner/GroupStorage.h"
#include "vorq_database/inner/TableRows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kSearchGroups = 5000;
const int kMemberGroups = 200;
const int kMembersPerGroup = 500;
const int kReplacedMembers = 2000;
const int kListGroups = 1000;
const char kSearchKeyword[] = "vip 1";
const char kMemberKeyword[] = "buyer_12";

std::string groupPin(int n)
{
    return "10166" + std::to_string(100000 + n);
}

GroupModel storedGroup(int n)
{
    GroupModel g;
    g.groupType = n % 10 == 0 ? 2 : 1;
    g.pin = groupPin(n);
    g.nickname = (n % 4 == 0 ? "VIP " : "Customers ") + std::to_string(n) + " 春季";
    g.nickname_qp = (n % 4 == 0 ? "vip " : "customers ") + std::to_string(n) + " chunji";
    g.ownerApp = "im.waiter";
    g.ownerPin = "shop_owner";
    g.avatar = "https://img.zorvan.com/group/" + g.pin + ".png";
    g.intro = "Customers of the spring campaign, group " + std::to_string(n);
    g.notice = "Coupons go out every Friday at 10:00";
    g.timestamp = 1690000000000ull + u64(n) * 1000;
    g.maxMember = 500;
    g.memberCount = kMembersPerGroup;
    g.groupVer = u64(n);
    g.memberVer = u64(n);
    g.flag = n % 50 == 0 ? 1 : 3;
    g.teamID = "0";
    return g;
}

GroupMember storedMember(const std::string& gid, int n)
{
    GroupMember m;
    m.groupType = 1;
    m.groupPin = gid;
    m.app = n % 20 == 0 ? "im.waiter" : "im.customer";
    m.pin = "buyer_" + std::to_string(n);
    m.memberAppPin = m.pin + ":" + m.app;
    m.nickname = "Buyer " + std::to_string(n);
    m.nickname_qp = m.nickname;
    m.gnamecard = "card " + std::to_string(n);
    m.gnamecard_qp = m.gnamecard;
    m.joinTime = 1690000000000ull + u64(n);
    m.identity = n == 0 ? 2 : (n % 100 == 1 ? 1 : 0);
    return m;
}

// A user's Group.db with the groups and the members of the member groups.
class BenchStore
{
public:
    BenchStore()
    {
        m_ready = storage.openDatabaseWithPath(m_dir.path().toStdString(), "bench-agent");
        std::vector<GroupModel> groups;
        for (int n = 0; n < kSearchGroups; ++n)
            groups.push_back(storedGroup(n));
        m_ready = m_ready && storage.insertGroups(groups);
        for (int g = 0; g < kMemberGroups && m_ready; ++g) {
            std::vector<GroupMember> members;
            for (int n = 0; n < kMembersPerGroup; ++n)
                members.push_back(storedMember(groupPin(g), n));
            m_ready = storage.insertGroupMembers(members);
        }
        sqlite3_exec(storage.handle(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }

    bool ready() const { return m_ready; }
    Table_T<GroupModel>& groupTable() { return *storage.tableFactory().tableByType<GroupModel>(); }
    Table_T<GroupMember>& memberTable() { return *storage.tableFactory().tableByType<GroupMember>(); }

    group::GroupStorage storage;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

BenchStore& store()
{
    static BenchStore instance;
    return instance;
}

// --- The same statements on bare sqlite3 --------------------------------------------

class RawStatement
{
public:
    RawStatement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

void bindMember(sqlite3_stmt* stmt, const GroupMember& m)
{
    int i = 1;
    sqlite3_bind_int(stmt, i++, m.groupType);
    for (const std::string* s : {&m.groupPin, &m.memberAppPin, &m.app, &m.pin, &m.nickname, &m.nickname_qp,
                                 &m.nickname_jp, &m.gnamecard, &m.gnamecard_qp, &m.gnamecard_jp})
        bindText(stmt, i++, *s);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.joinTime));
    sqlite3_bind_int(stmt, i++, m.banned);
    sqlite3_bind_int(stmt, i++, m.identity);
    sqlite3_bind_int(stmt, i++, m.removed);
}

void readMember(sqlite3_stmt* stmt, GroupMember& m)
{
    int i = 0;
    m.groupType = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&m.groupPin, &m.memberAppPin, &m.app, &m.pin, &m.nickname, &m.nickname_qp, &m.nickname_jp,
                           &m.gnamecard, &m.gnamecard_qp, &m.gnamecard_jp})
        *s = textAt(stmt, i++);
    m.joinTime = u64(sqlite3_column_int64(stmt, i++));
    m.banned = sqlite3_column_int(stmt, i++);
    m.identity = sqlite3_column_int(stmt, i++);
    m.removed = sqlite3_column_int(stmt, i++);
}

void readGroup(sqlite3_stmt* stmt, GroupModel& g)
{
    int i = 0;
    g.groupType = sqlite3_column_int(stmt, i++);
    g.subType = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&g.pin, &g.nickname, &g.nickname_qp, &g.nickname_jp, &g.namecard, &g.namecard_qp,
                           &g.namecard_jp, &g.ownerApp, &g.ownerPin})
        *s = textAt(stmt, i++);
    g.identity = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&g.avatar, &g.sCode, &g.approvalRule, &g.intro, &g.notice, &g.tips, &g.threshold,
                           &g.autoReply, &g.belong})
        *s = textAt(stmt, i++);
    g.timestamp = u64(sqlite3_column_int64(stmt, i++));
    for (int* v : {&g.banned, &g.canSearch, &g.maxMember, &g.memberCount})
        *v = sqlite3_column_int(stmt, i++);
    g.groupVer = u64(sqlite3_column_int64(stmt, i++));
    g.memberVer = u64(sqlite3_column_int64(stmt, i++));
    g.flag = sqlite3_column_int(stmt, i++);
    g.teamID = textAt(stmt, i++);
    g.lastTimestamp = u64(sqlite3_column_int64(stmt, i++));
}

template <class M, class Read> bool readAll(sqlite3_stmt* stmt, std::vector<M>& out, Read read)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.emplace_back();
        read(stmt, out.back());
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

// --- Benchmarks -----------------------------------------------------------------------

// A member list stored over the old one: delete the group's members, insert the new,
// in one transaction. range(0): 1 raw.
void BM_ReplaceGroupMembers(benchmark::State& state)
{
    BenchStore& s = store();
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const std::string gid = "replaced";
    std::vector<GroupMember> members;
    for (int n = 0; n < kReplacedMembers; ++n)
        members.push_back(storedMember(gid, n));
    sqlite3* db = s.storage.handle();
    const RawStatement remove(db, s.memberTable().deleteSQL("groupPin=?"));
    const RawStatement insert(db, s.memberTable().insertSQL());
    for (auto _ : state) {
        bool ok;
        if (raw) {
            ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            bindText(remove.get(), 1, gid);
            ok = ok && sqlite3_step(remove.get()) == SQLITE_DONE;
            sqlite3_reset(remove.get());
            for (const GroupMember& m : members) {
                if (!ok)
                    break;
                bindMember(insert.get(), m);
                ok = sqlite3_step(insert.get()) == SQLITE_DONE;
                sqlite3_reset(insert.get());
            }
            ok = sqlite3_exec(db, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        } else {
            ok = s.storage.replaceGroupMembers(gid, members);
        }
        if (!ok) {
            state.SkipWithError("replace failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kReplacedMembers);
}
BENCHMARK(BM_ReplaceGroupMembers)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The group search of the search box: joined groups like the keyword, newest first.
// range(0): 1 raw; range(1): the limit (0 for none).
void BM_SearchGroups(benchmark::State& state)
{
    BenchStore& s = store();
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const int limit = int(state.range(1));
    const RawStatement query(
        s.storage.handle(),
        s.groupTable().selectSQL({},
                                 "flag = ? and (pin like ? escape '\\' or nickname like ? escape '\\' or "
                                 "nickname_jp like ? escape '\\' or nickname_qp like ? escape '\\')",
                                 "", " order by timestamp desc", limit > 0 ? " limit " + std::to_string(limit) : ""));
    const std::string pattern = db::containsPattern(kSearchKeyword);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<GroupModel> rows;
        bool ok;
        if (raw) {
            sqlite3_bind_int(query.get(), 1, 3);
            for (int i = 2; i <= 5; ++i)
                bindText(query.get(), i, pattern);
            ok = readAll(query.get(), rows, readGroup);
        } else {
            ok = s.storage.searchGroups(kSearchKeyword, limit, rows);
        }
        if (!ok) {
            state.SkipWithError("search failed");
            return;
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchGroups)
    ->ArgNames({"raw", "limit"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A member search (range(1) 1) or the whole member list (0) of one group of 500,
// among 200 such groups. range(0): 1 raw.
void BM_GroupMembers(benchmark::State& state)
{
    BenchStore& s = store();
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const bool search = state.range(1) != 0;
    const std::string gid = groupPin(kMemberGroups / 2);
    const RawStatement query(s.storage.handle(),
                             s.memberTable().selectSQL({}, search ? "groupPin=? and pin like ? escape '\\'" : "groupPin=?",
                                                       "", "order by identity desc, pin asc", ""));
    const std::string pattern = db::containsPattern(kMemberKeyword);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<GroupMember> rows;
        bool ok;
        if (raw) {
            bindText(query.get(), 1, gid);
            if (search)
                bindText(query.get(), 2, pattern);
            ok = readAll(query.get(), rows, readMember);
        } else {
            ok = search ? s.storage.searchGroupMembers(gid, kMemberKeyword, 0, rows) : s.storage.membersOfGroup(gid, rows);
        }
        if (!ok) {
            state.SkipWithError("query failed");
            return;
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_GroupMembers)
    ->ArgNames({"raw", "search"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// --- The group-list body ----------------------------------------------------------------

const std::string& groupListText()
{
    static const std::string text = [] {
        Json::Value body;
        body["labelId"] = "0";
        Json::Value& groups = body["groups"];
        for (int n = 0; n < kListGroups; ++n) {
            const GroupModel g = storedGroup(n);
            Json::Value item;
            item["gid"] = g.pin;
            item["name"] = g.nickname;
            item["busType"] = 1;
            item["max"] = g.maxMember;
            item["intro"] = g.intro;
            item["notice"] = g.notice;
            item["owner"]["app"] = g.ownerApp;
            item["owner"]["pin"] = "Shop_Owner";
            item["avatar"] = g.avatar;
            item["created"] = Json::UInt64(g.timestamp);
            item["rosterSize"] = g.memberCount;
            item["gVer"] = Json::UInt64(g.groupVer);
            item["mVer"] = Json::UInt64(g.memberVer);
            item["flag"] = g.flag;
            item["marketGroupFlag"] = g.groupType == 2;
            groups.append(item);
        }
        return JSONUtils::stringFromJSON(body);
    }();
    return text;
}

// The bare parse of the body's text: the baseline of the two below.
void BM_GroupListParse(benchmark::State& state)
{
    const std::string& text = groupListText();
    for (auto _ : state) {
        Json::Value body;
        if (!JSONUtils::parseJSON(text, body)) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_GroupListParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parsed body read into records (range(0) 0), or parsed and read (1).
void BM_GroupListRead(benchmark::State& state)
{
    const std::string& text = groupListText();
    const bool withParse = state.range(0) != 0;
    Json::Value parsed;
    JSONUtils::parseJSON(text, parsed);
    size_t read = 0;
    for (auto _ : state) {
        Json::Value local;
        if (withParse)
            JSONUtils::parseJSON(text, local);
        const Json::Value& body = withParse ? local : parsed;
        std::vector<GroupModel> groups;
        if (!group::GroupSerializer::teamGroupsWithJSON(0, JSONUtils::optString("labelId", body),
                                                        JSONUtils::optObject("groups", body), groups, true)) {
            state.SkipWithError("read failed");
            return;
        }
        read = groups.size();
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = double(read);
}
BENCHMARK(BM_GroupListRead)->ArgName("parse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
