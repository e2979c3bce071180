// The group processor at the sizes of a busy agent: a "get_groups" push of 1,000
// groups, half of them known, from the stand-in's packet to the stored rows and the
// team notification (with the SQL statements it runs), beside the same rows inserted
// with bare prepared sqlite3 in one transaction; the team notification of 20 teams of
// 1,000 groups beside their bare queries; and the group service's member search in a
// 500-member group, from the call to the main thread's callback, beside its bare
// query. Run by hand:
//   vorq_group_processor_bench --benchmark_min_time=1
#include "GroupBenchSupport.h"
#include "StandInRig.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_business/group/inner/GroupProcessor.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_business/group/inner/GroupStorage.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/GroupServicePrivate.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace {

// Times the group code at several depths, with bare baselines beside it. The processor benchmarks
// go through Processor, which runs storage work on the group queue, and they wait either for the
// queue job itself or for CountingDelegate's counter; their thread can sleep meanwhile, as the
// reports come from another one. The service search answers on the main thread, so that benchmark
// has to keep running events. The SQL baselines open a GroupStorage of their own and step prepared
// statements on the benchmark's thread. The told and found counters let the rows delivered by both
// sides be compared.
const int kPushedGroups = 1000;
// Groups 0 to 499 are in the store before the push and 500 to 999 are new to it, so each push
// meets both cases.
const int kKnownGroups = kPushedGroups / 2;
const int kTeams = 20;
const int kGroupsPerTeam = 1000;
const int kMembers = 500;
// The underscore is a wildcard in SQL LIKE, which is why the bare query further down names an
// escape character.
const char kMemberKeyword[] = "buyer_12";

using groupbench::storedGroup;

// A count that other threads raise and the benchmark waits on, sleeping.
class Counter
{
public:
    void add()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
        }
        m_raised.notify_all();
    }
    long long value() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    // Checks the count before sleeping and after each wake-up, so a target reached before the call
    // returns true at once and a stray wake-up does no harm. Gives up with false after one minute.
    bool waitFor(long long target) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_raised.wait_for(lock, std::chrono::minutes(1), [&] { return m_count >= target; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_raised;
    long long m_count = 0;
};

// Counts the team notifications and the groups they carry.
class CountingDelegate : public group::IGroupDelegate
{
public:
    void recvGroupTeams(const std::vector<GroupTeam>&, const std::map<std::string, std::vector<GroupModel>>& saleGroups,
                        const std::vector<GroupTeam>&,
                        const std::map<std::string, std::vector<GroupModel>>& normalGroups) override
    {
        long long groups = 0;
        for (const auto* lists : {&saleGroups, &normalGroups}) {
            for (const auto& entry : *lists)
                groups += static_cast<long long>(entry.second.size());
        }
        // Stored before teams is raised: a benchmark woken by teams then reads the total of that
        // notification and not of the one before. The total is replaced, not added up.
        told.store(groups);
        teams.add();
    }
    void recvGroupInfo(int, const GroupModel&) override {}
    void recvGroupMembers(const std::string&, int, const std::vector<GroupMember>&) override {}
    void recvGroupMember(const std::string&, const GroupMember&) override {}
    void groupTipMessage(int, const std::string&, const std::string&) override {}

    Counter teams;
    std::atomic<long long> told{0};
};

// The group module with its real processor over the rig's client, the agent's Group.db
// in a folder of its own and team notifications after 1 ms; lives for one benchmark.
struct Processor
{
    explicit Processor(StandInRig& rig)
    {
        group::GroupTimings timings;
        timings.teamsDelayMs = 1;
        module = std::make_shared<group::GroupModule>(
            rig.client, nullptr, &delegate, timings,
            [this](std::shared_ptr<SerialQueue> q, std::shared_ptr<CloudStorageService> c,
                   std::shared_ptr<group::GroupNetwork> n, std::shared_ptr<group::GroupStorage> s,
                   group::DelegateLink d) {
                // s is copied here because it is still needed: it is moved into the storage member
                // only after the processor has its own pointer.
                auto made = std::make_shared<group::GroupProcessor>(std::move(q), std::move(c), std::move(n), s, d);
                processor = made.get();
                storage = std::move(s);
                return made;
            });
        module->didChangeUser("vi.ridiru", "waiter", 1, folder.path().toStdString());
        // An empty job that is waited for: work that didChangeUser put on the serial queue before
        // it is finished when the constructor returns.
        onQueue([] {});
    }
    // Quits while all members still exist, since the module was given a pointer to the delegate
    // and the path of the folder.
    ~Processor() { module->didQuit(); }

    // Runs the work on the group queue and waits for it.
    void onQueue(const std::function<void()>& work)
    {
        // The promise and the work are captured by reference, which holds because this method does
        // not return before the job has run.
        std::promise<void> ran;
        module->runOnQueue([&] {
            work();
            ran.set_value();
        });
        ran.get_future().wait();
    }

    // The order of the members matters: they are destroyed from the last up, so the storage and
    // the module go before the delegate the module points to and the folder that holds the
    // database.
    QTemporaryDir folder;
    CountingDelegate delegate;
    std::shared_ptr<group::GroupModule> module;
    group::GroupProcessor* processor = nullptr;
    std::shared_ptr<group::GroupStorage> storage;
};

Json::Value groupsPush()
{
    Json::Value push(Json::objectValue);
    push["type"] = "get_groups";
    push["id"] = "groups-push";
    push["from"]["app"] = "vi.ridiru";
    push["from"]["pin"] = "server";
    push["body"]["ver"] = 1;
    Json::Value& groups = push["body"]["groups"];
    for (int n = 0; n < kPushedGroups; ++n)
        groups.append(groupbench::listItem(storedGroup(n)));
    return push;
}

// Runs the main thread's events until done, without the tests' pause between polls
// (a millisecond, longer than a member search).
bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before events are run, so an answer that is already in returns at
    // once. processEvents comes back when nothing is pending, which makes this a busy loop: it
    // keeps a core occupied to add little delay to the answer.
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// SQLite passes back the pointer given at registration, here an atomic on the benchmark's stack,
// so tracing must be switched off before that benchmark returns.
int traceStatement(unsigned, void* count, void*, void*)
{
    static_cast<std::atomic<int>*>(count)->fetch_add(1);
    return 0;
}

// The push of 1,000 groups: the first half stored before, the second half new (and
// taken out again between iterations), to the team notification of the 1,000.
// range(0) 0: sent by the stand-in and read by the client; 1: the packet the client
// read, its groups read on the group queue and handed to the processor, as the group
// network does.
void BM_GroupsPushToTeamNotification(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const bool onQueue = state.range(0) != 0;
    Processor p(rig);
    // Puts the store back to the known half. The delete compares pins as text, so it relies on
    // groupPin giving pins that sort in the order of n. It runs on the group queue and is waited
    // for, so the rows are gone when the clock goes on.
    const auto forgetFresh = [&p] {
        p.onQueue([&p] {
            const std::string sql = p.storage->tableFactory().tableByType<GroupModel>()->deleteSQL(
                "pin >= '" + groupbench::groupPin(kKnownGroups) + "'");
            sqlite3_exec(p.storage->handle(), sql.c_str(), nullptr, nullptr, nullptr);
        });
    };
    p.onQueue([&p] {
        p.storage->replaceGroupTeams(1, {GroupTeam{1, "0", "Default", 1, 0}});
        std::vector<GroupModel> known;
        for (int n = 0; n < kKnownGroups; ++n)
            known.push_back(storedGroup(n));
        p.storage->insertGroups(known);
    });
    const Json::Value push = groupsPush();
    const auto deliver = [&] {
        // Taken before the push is sent, so a notification that arrives before waitFor begins
        // still counts.
        const long long target = p.delegate.teams.value() + 1;
        if (onQueue) {
            p.module->runOnQueue([&p, &push] {
                std::vector<GroupModel> groups;
                if (group::GroupSerializer::teamGroupsWithJSON(1, "0", push["body"]["groups"], groups))
                    p.processor->recvGroups("0", groups, 1);
            });
        } else {
            rig.server.push(push);
        }
        return p.delegate.teams.waitFor(target);
    };

    // One untimed round with the statements counted.
    std::atomic<int> statements{0};
    // Tracing is switched on and off on the queue, where the storage is used, and only around this
    // round, so the timed rounds do not pay for the callback. The round also stores the new half
    // for the first time, which gives forgetFresh rows to delete from the first iteration on.
    p.onQueue([&] { sqlite3_trace_v2(p.storage->handle(), SQLITE_TRACE_STMT, traceStatement, &statements); });
    const bool counted = deliver();
    p.onQueue([&] { sqlite3_trace_v2(p.storage->handle(), 0, nullptr, nullptr); });
    if (!counted) {
        state.SkipWithError("no team notification");
        return;
    }
    state.counters["statements"] = statements.load();
    for (auto _ : state) {
        state.PauseTiming();
        forgetFresh();
        state.ResumeTiming();
        if (!deliver()) {
            state.SkipWithError("no team notification");
            return;
        }
    }
    state.counters["told"] = double(p.delegate.told.load());
    state.SetItemsProcessed(state.iterations() * kPushedGroups);
}
// Wall time, because the work is done on other threads while this one sleeps; its own processor
// time would show little of it.
BENCHMARK(BM_GroupsPushToTeamNotification)->ArgName("onQueue")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transport alone: the same push from the stand-in to a bare observer of the client.
void BM_GroupsPushToBareObserver(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    auto seen = std::make_shared<Counter>();
    // The counter's address serves as the key for unobserving; the callback holds a share of the
    // counter, so the count stays valid however late a packet arrives.
    rig.client->observe("get_groups", [seen](std::shared_ptr<TCPPacket>) { seen->add(); }, seen.get());
    const Json::Value push = groupsPush();
    for (auto _ : state) {
        const long long target = seen->value() + 1;
        rig.server.push(push);
        if (!seen->waitFor(target)) {
            state.SkipWithError("push missing");
            // Leaves the loop and not the function, so that the observer is still removed below.
            break;
        }
    }
    rig.client->unobserve("get_groups", seen.get());
    state.SetItemsProcessed(state.iterations() * kPushedGroups);
}
BENCHMARK(BM_GroupsPushToBareObserver)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the 1,000 rows inserted by one prepared statement in one transaction.
void BM_BareInsertOfTheGroups(benchmark::State& state)
{
    QTemporaryDir folder;
    group::GroupStorage storage;
    if (!storage.openDatabaseWithPath(folder.path().toStdString(), "bench-agent")) {
        state.SkipWithError("store not opened");
        return;
    }
    std::vector<GroupModel> groups;
    for (int n = 0; n < kPushedGroups; ++n)
        groups.push_back(storedGroup(n));
    sqlite3* db = storage.handle();
    Table_T<GroupModel>& table = *storage.tableFactory().tableByType<GroupModel>();
    // Prepared once and used for all rows. Declared after the storage, so it is finalized before
    // the storage is destroyed.
    const groupbench::Statement insert(db, table.insertSQL());
    const std::string clear = table.deleteSQL(std::string());
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, clear.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // IMMEDIATE takes the write lock at the start, so a lock conflict shows here and not at
        // the first insert. With one transaction the 1,000 rows share a single commit.
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const GroupModel& g : groups) {
            if (!ok)
                break;
            groupbench::bindGroup(insert.get(), g);
            ok = sqlite3_step(insert.get()) == SQLITE_DONE;
            // A stepped statement has to be reset before it can take the values of the next group.
            sqlite3_reset(insert.get());
        }
        // The last operand keeps an earlier failure: after a failed insert the ROLLBACK may well
        // return SQLITE_OK, and the result must still be false.
        ok = sqlite3_exec(db, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        if (!ok) {
            state.SkipWithError("insert failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushedGroups);
}
BENCHMARK(BM_BareInsertOfTheGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20 teams of 1,000 groups each.
void fillTeams(group::GroupStorage& storage)
{
    std::vector<GroupTeam> teams;
    std::vector<GroupModel> groups;
    for (int t = 0; t < kTeams; ++t) {
        teams.push_back(GroupTeam{1, "team" + std::to_string(t), "Team " + std::to_string(t), t + 1, 0});
        for (int n = 0; n < kGroupsPerTeam; ++n) {
            // Numbers the groups on across the teams, so no number is used twice: team 3 with n 5
            // gives group 3,005, and the last is 19,999.
            GroupModel g = storedGroup(t * kGroupsPerTeam + n);
            // storedGroup varies the type and uses one team for all; both are overwritten so that
            // each team holds 1,000 groups of type 1.
            g.groupType = 1;
            g.teamID = teams.back().teamID;
            groups.push_back(std::move(g));
        }
    }
    storage.replaceGroupTeams(1, teams);
    storage.insertGroups(groups);
}

// The stored teams and their groups read and handed to the delegate, on the queue.
void BM_NotifyGroupTeams(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Processor p(rig);
    p.onQueue([&p] { fillTeams(*p.storage); });
    // Calls the notification directly instead of through a push, and onQueue returns once it has
    // run, so no counter has to be waited on.
    for (auto _ : state)
        p.onQueue([&p] { p.processor->notifyGroupTeams(); });
    state.counters["told"] = double(p.delegate.told.load());
    state.SetItemsProcessed(state.iterations() * kTeams * kGroupsPerTeam);
}
BENCHMARK(BM_NotifyGroupTeams)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the teams, then each team's groups, by bare prepared statements.
void BM_BareTeamQueries(benchmark::State& state)
{
    QTemporaryDir folder;
    group::GroupStorage storage;
    if (!storage.openDatabaseWithPath(folder.path().toStdString(), "bench-agent")) {
        state.SkipWithError("store not opened");
        return;
    }
    fillTeams(storage);
    Table_T<GroupModel>& groupTable = *storage.tableFactory().tableByType<GroupModel>();
    Table_T<GroupTeam>& teamTable = *storage.tableFactory().tableByType<GroupTeam>();
    const groupbench::Statement teamQuery(storage.handle(),
                                          teamTable.selectSQL({"teamID"}, "teamType = ?", "", "order by seq asc", ""));
    const groupbench::Statement groupQuery(
        storage.handle(), groupTable.selectSQL({}, "groupType = ? and teamID = ?", "", "order by timestamp desc,pin desc", ""));
    long long told = 0;
    for (auto _ : state) {
        told = 0;
        // Both kinds, ordinary and sale, as the notification reads them.
        for (int teamType : {2, 1}) {
            // fillTeams stores teams of type 1 only, so the round for type 2 finds none and costs
            // just its team query.
            std::vector<std::string> teams;
            sqlite3_bind_int(teamQuery.get(), 1, teamType);
            // The text is copied into a string at once, because SQLite's pointer is good only
            // until the next step or reset.
            while (sqlite3_step(teamQuery.get()) == SQLITE_ROW)
                teams.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(teamQuery.get(), 0)));
            sqlite3_reset(teamQuery.get());
            std::map<std::string, std::vector<GroupModel>> groups;
            for (const std::string& team : teams) {
                sqlite3_bind_int(groupQuery.get(), 1, teamType);
                groupbench::bindText(groupQuery.get(), 2, team);
                if (!groupbench::readAll(groupQuery.get(), groups[team], groupbench::readGroup)) {
                    state.SkipWithError("query failed");
                    return;
                }
            }
            for (const auto& entry : groups)
                told += static_cast<long long>(entry.second.size());
            benchmark::DoNotOptimize(groups);
        }
    }
    state.counters["told"] = double(told);
    state.SetItemsProcessed(state.iterations() * kTeams * kGroupsPerTeam);
}
BENCHMARK(BM_BareTeamQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

// One group of 500 members.
std::vector<GroupMember> groupMembers(const std::string& gid)
{
    std::vector<GroupMember> members;
    for (int n = 0; n < kMembers; ++n)
        members.push_back(groupbench::storedMember(gid, n));
    return members;
}

// GroupService::searchGroupMember, from the call to the callback on the main thread.
void BM_ServiceMemberSearch(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    QTemporaryDir folder;
    auto d = std::make_shared<GroupServicePrivate>(rig.context);
    std::shared_ptr<group::GroupStorage> storage;
    d->init([&storage](std::shared_ptr<SerialQueue> q, std::shared_ptr<CloudStorageService> c,
                       std::shared_ptr<group::GroupNetwork> n, std::shared_ptr<group::GroupStorage> s,
                       group::DelegateLink delegate) {
        // Keeps a pointer for filling the store below, taken before s is moved on to the
        // processor.
        storage = s;
        return std::make_shared<group::GroupProcessor>(std::move(q), std::move(c), std::move(n), std::move(s),
                                                       delegate);
    });
    d->module()->didChangeUser("vi.ridiru", "waiter", 1, folder.path().toStdString());
    const std::string gid = groupbench::groupPin(1);
    auto filled = std::make_shared<std::promise<bool>>();
    // The storage pointer is copied into the job here, so init and didChangeUser have to come
    // first: the factory sets it. The job runs on the group queue behind what they queued there.
    d->module()->runOnQueue([storage, gid, filled] {
        filled->set_value(storage->insertGroup(storedGroup(1)) && storage->insertGroupMembers(groupMembers(gid)));
    });
    if (!filled->get_future().get()) {
        state.SkipWithError("store not filled");
        return;
    }
    GroupService service(d);
    const QString groupId = QString::fromStdString(gid);
    auto found = std::make_shared<std::atomic<long long>>(0);
    auto answers = std::make_shared<std::atomic<long long>>(0);
    for (auto _ : state) {
        const long long target = answers->load() + 1;
        service.searchGroupMember(groupId, kMemberKeyword, 0,
                                  [found, answers](const QString&, int, const QVector<QGroupMemberInfo*>& members) {
                                      // The size comes first, then the delete of the plain
                                      // pointers this callback received, then the answer count:
                                      // once the loop sees the answer, found belongs to it.
                                      found->store(members.size());
                                      qDeleteAll(members);
                                      answers->fetch_add(1);
                                  });
        // The callback needs this thread's event loop, so a blocking wait like Counter's would
        // hold up the very answer it waits for.
        if (!runUntil([&] { return answers->load() >= target; })) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.counters["found"] = double(found->load());
    // Reached after an unanswered search too, as the loop is left with break. The context belongs
    // to the shared rig, so its group module is cleared for the benchmarks that follow.
    d.reset();
    rig.context->setGroupModule(nullptr);
}
BENCHMARK(BM_ServiceMemberSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same member search as one bare prepared statement.
void BM_BareMemberSearch(benchmark::State& state)
{
    QTemporaryDir folder;
    group::GroupStorage storage;
    const std::string gid = groupbench::groupPin(1);
    if (!storage.openDatabaseWithPath(folder.path().toStdString(), "bench-agent")
        || !storage.insertGroupMembers(groupMembers(gid))) {
        state.SkipWithError("store not filled");
        return;
    }
    const groupbench::Statement query(storage.handle(),
                                      storage.tableFactory().tableByType<GroupMember>()->selectSQL(
                                          {}, "groupPin=? and pin like ? escape '\\'", "",
                                          "order by identity desc, pin asc", ""));
    const std::string pattern = db::containsPattern(kMemberKeyword);
    std::size_t found = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so that growing the vector and building the rows are part
        // of the time.
        std::vector<GroupMember> rows;
        groupbench::bindText(query.get(), 1, gid);
        groupbench::bindText(query.get(), 2, pattern);
        if (!groupbench::readAll(query.get(), rows, groupbench::readMember)) {
            state.SkipWithError("query failed");
            return;
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_BareMemberSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
