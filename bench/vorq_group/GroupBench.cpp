// Group.db at the sizes of a busy agent, and the group-list body: a member list of
// 2,000 stored over the old one, the group search over 5,000 groups, the member
// search and list of a 500-member group among 200 such groups, and a "get_groups"
// body of 1,000 groups read into records. Each runs through the group store or
// reader and, side by side, as the same SQL on bare prepared sqlite3 statements of
// the same connection (or as a bare JsonCpp parse of the body). Run by hand:
//   vorq_group_bench --benchmark_min_time=1

#include "GroupBenchSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_business/group/inner/GroupStorage.h"
#include "vorq_database/inner/TableRows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

using groupbench::groupPin;
using groupbench::storedGroup;
using groupbench::storedMember;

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
    const groupbench::Statement remove(db, s.memberTable().deleteSQL("groupPin=?"));
    const groupbench::Statement insert(db, s.memberTable().insertSQL());
    for (auto _ : state) {
        bool ok;
        if (raw) {
            ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            groupbench::bindText(remove.get(), 1, gid);
            ok = ok && sqlite3_step(remove.get()) == SQLITE_DONE;
            sqlite3_reset(remove.get());
            for (const GroupMember& m : members) {
                if (!ok)
                    break;
                groupbench::bindMember(insert.get(), m);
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
    const groupbench::Statement query(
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
                groupbench::bindText(query.get(), i, pattern);
            ok = groupbench::readAll(query.get(), rows, groupbench::readGroup);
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
    const groupbench::Statement query(s.storage.handle(),
                             s.memberTable().selectSQL({}, search ? "groupPin=? and pin like ? escape '\\'" : "groupPin=?",
                                                       "", "order by identity desc, pin asc", ""));
    const std::string pattern = db::containsPattern(kMemberKeyword);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<GroupMember> rows;
        bool ok;
        if (raw) {
            groupbench::bindText(query.get(), 1, gid);
            if (search)
                groupbench::bindText(query.get(), 2, pattern);
            ok = groupbench::readAll(query.get(), rows, groupbench::readMember);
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
            groups.append(groupbench::listItem(storedGroup(n)));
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
