// The user processors' reads and writes of contacts.db on their "contacts" queue, the
// statements of every iteration counted, each beside the same rows read and written on
// raw prepared sqlite3 in one transaction. Run by hand:
//   vorq_user_processor_bench --benchmark_min_time=1
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserBatchProcessor.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_business/user/inner/UserProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"
#include "RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Users are numbered n = l * 200 + c across the labels, so 50 labels of 200 give buyer0 to
// buyer9999. The presences are taken from the front of that list, so kStatuses must not exceed
// 10,000.
const int kLabels = 50;
const int kContactsPerLabel = 200;
const int kStatuses = 1000;

// --- Statements counted on every connection ------------------------------------------------

std::atomic<long> g_statements{0};

// Called by sqlite on whichever thread runs the statement, the queue's or the benchmark's, so the
// counter is atomic. Relaxed order is enough because only the total matters and no other data is
// published through it.
int countStatement(unsigned, void*, void*, void*)
{
    g_statements.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Has the shape of an extension entry point, which sqlite runs for each connection as it opens.
// Any result other than SQLITE_OK would make that sqlite3_open fail.
int traceConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    // SQLITE_TRACE_STMT fires when a statement starts to run, not at each row, so a select
    // returning 200 rows counts once. BEGIN and COMMIT count too, and a reset statement counts
    // again at its next first step.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, nullptr);
    return SQLITE_OK;
}

// Starts counting at the loop; reports the statements of one iteration.
class StatementCount
{
public:
    // The counter belongs to the whole process, so the object takes a starting value instead of
    // clearing it. Build it after the store and after preparing statements, directly before the
    // loop. PauseTiming does not pause it: a statement run in a paused stretch would still be
    // counted.
    explicit StatementCount(benchmark::State& state)
        : m_state(state)
        , m_start(g_statements.load())
    {
    }
    ~StatementCount()
    {
        // kAvgIterations divides the difference by the iterations of the run: 20,020 statements
        // over 10 iterations are reported as 2,002.
        m_state.counters["statements"] =
            benchmark::Counter(double(g_statements.load() - m_start), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    long m_start;
};

// --- The store ---------------------------------------------------------------------------------

// Nobody watches a user: the reports stop at the delegate's question.
class UnwatchedDelegate : public IUserDelegate
{
public:
    // The bodies are empty, so a report that does arrive costs one virtual call and adds nothing
    // else to the measured time.
    void currentUserChanged(const UserModel&, const std::string&) override {}
    bool hasUserObserver(const std::string&) override { return false; }
    void userInfoChanged(const UserModel&, int, const std::string&) override {}
    void userKeyChanged(const std::string&, const std::string&) override {}
    void usersChanged(const std::vector<ContactsTeam>&) override {}
    void teamUsersChanged(const std::vector<ContactsTeam>&, const std::map<std::string, std::vector<UserModel>>&) override
    {
    }
    bool hasRosterObserver() override { return false; }
    void applyRostersChanged(const std::vector<ApplyRosterModel>&, int) override {}
    void applyUnreadCountChanged(int) override {}
    void loginStateSwitching(int) override {}
};

// 50 labels of 200 customers with Chinese names and remarks, cards stored just now,
// and 1,000 of them with a presence; the processors on the queue, and a raw
// connection to the same file.
class Contacts
{
public:
    Contacts()
    {
        // Must come before the first connection opens, since sqlite applies it only to connections
        // opened afterwards; this way both the store's connection and the raw one are counted. The
        // cast is needed because the registering function takes a plain void(), while sqlite calls
        // the entry with its three real arguments.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
        const char* const surnames[] = {"\xe7\x8e\x8b", "\xe6\x9d\x8e", "\xe5\xbc\xa0", "\xe5\x88\x98"};
        const char* const names[] = {"\xe5\xb0\x8f\xe6\x98\x8e", "\xe5\x9b\x9b", "\xe4\xb8\x89\xe4\xb8\xb0",
                                     "\xe8\x80\x81\xe5\xae\xa2\xe6\x88\xb7"};
        const u64 now = TimeCorrector::currentTimestamp();
        for (int l = 0; l < kLabels; ++l) {
            ContactsTeam label;
            label.teamID = std::to_string(100 + l);
            label.teamName = std::string("\xe5\xae\xa2\xe6\x88\xb7") + std::to_string(l);
            label.seq = l;
            label.teamVer = 3;
            // Copied, not moved, because label.teamID is still read for each user below.
            labels.push_back(label);
            for (int c = 0; c < kContactsPerLabel; ++c) {
                // The running number of the user: label 21 and place 121 give 21 * 200 + 121 =
                // 4321, the user that the single card benchmarks ask for.
                const int n = l * kContactsPerLabel + c;
                UserModel user;
                user.app = "im.customer";
                user.pin = user.realPin = "buyer" + std::to_string(n);
                // The key is pin, colon, app. The raw statements look rows up by this exact text,
                // so the literal keys further down must keep the same form.
                user.appPin = user.pin + ":im.customer";
                // Sixteen combinations, repeating every 16 users. For n = 4321 the surname index
                // is 4321 % 4 = 1 and the name index is 1080 % 4 = 0.
                user.nickname = std::string(surnames[n % 4]) + names[(n / 4) % 4];
                user.nickname_qp = "wangxiaoming";
                user.namecard = user.nickname + std::to_string(n);
                user.namecard_qp = "wangxiaoming" + std::to_string(n);
                user.avatar = "https://img.example/avatar/" + std::to_string(n) + ".png";
                user.teamID = label.teamID;
                user.lastTimestamp = now;
                users.push_back(std::move(user));
            }
        }
        // The first 1,000 users are the whole of labels 0 to 4. All start with status 1, the value
        // that the first answered round then moves away from.
        for (int n = 0; n < kStatuses; ++n) {
            UserStatus status;
            status.appPin = users[size_t(n)].appPin;
            status.app = users[size_t(n)].app;
            status.pin = users[size_t(n)].pin;
            status.status = 1;
            status.lastTimestamp = now;
            statuses.push_back(status);
        }
        // The store is opened and filled on the queue that later uses it. The lambda works on
        // members through this, so the constructor relies on sync returning only after the rows
        // are written.
        queue->sync([this] {
            storage->openDatabaseWithPath(dir.path().toStdString(), "waiter");
            storage->saveUserModels(users);
            storage->saveContactsTeams(labels);
            storage->saveUserStatuses(statuses);
        });
        // The delegate is passed by address and stays owned by this object, so the processor has
        // to be released while the members still exist, which the destructor does.
        processor = user::UserProcessor::create(queue, nullptr, network, storage, &delegate);
        batch = std::make_shared<user::UserBatchProcessor>(network, storage);
        // Opened only after the store has made its file and tables, as sqlite3_open by itself
        // creates no table for the baselines to read.
        sqlite3_open((dir.path().toStdString() + "/contacts/database/contacts.db").c_str(), &raw);
    }
    // The raw connection goes first; its statements must be finalized by then, or sqlite3_close
    // refuses with SQLITE_BUSY. The processors are released on their own queue before the storage
    // they share is closed, and the queue quits last because the sync before it still needs it
    // running.
    ~Contacts()
    {
        sqlite3_close(raw);
        queue->sync([this] {
            processor.reset();
            batch.reset();
            storage->close();
        });
        queue->quitQueue();
    }

    // Declared first and so destroyed last: the folder is removed after the members that use files
    // in it.
    QTemporaryDir dir;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("contacts");
    std::shared_ptr<user::UserStorage> storage = std::make_shared<user::UserStorage>();
    // Its initializer reads queue, so queue has to stay declared above it; members are initialized
    // in order of declaration.
    std::shared_ptr<user::UserNetwork> network = std::make_shared<user::UserNetwork>(queue, nullptr, nullptr);
    UnwatchedDelegate delegate;
    std::shared_ptr<user::UserProcessor> processor;
    std::shared_ptr<user::UserBatchProcessor> batch;
    std::vector<ContactsTeam> labels;
    std::vector<UserModel> users;
    std::vector<UserStatus> statuses;
    sqlite3* raw = nullptr;
};

Contacts& contacts()
{
    // Built at the first call and kept until the process exits. The benchmarks call this before
    // their loops, so filling the store is not timed, and presences written by one benchmark are
    // what the next one finds.
    static Contacts store;
    return store;
}

// The presences as a subscription answers them, the first half changed every time.
std::vector<UserStatus> answeredStatuses(const Contacts& c, int round)
{
    std::vector<UserStatus> answered = c.statuses;
    const u64 now = TimeCorrector::currentTimestamp();
    for (size_t n = 0; n < answered.size(); ++n) {
        // Round 0 gives the first 500 presences status 2, round 1 gives 1, round 2 gives 2 again,
        // so within a run each round differs from the one before. The other 500 stay at 1 and
        // bring only a newer timestamp.
        answered[n].status = n < answered.size() / 2 ? 1 + (round + 1) % 2 : 1;
        answered[n].lastTimestamp = now;
    }
    return answered;
}

// --- Presences answered -------------------------------------------------------------------

void BM_StatusesReady(benchmark::State& state)
{
    Contacts& c = contacts();
    // The whole loop runs inside one sync, so the time of handing work to the queue is not part of
    // an iteration. The locals borrowed by reference live on the waiting caller's stack.
    c.queue->sync([&] {
        int round = 0;
        StatementCount count(state);
        for (auto _ : state) {
            // Copying 1,000 presences and stamping them is preparation, so it is kept out of the
            // time. The raw baseline pauses at the same place, which keeps the two comparable.
            state.PauseTiming();
            const std::vector<UserStatus> answered = answeredStatuses(c, round++);
            state.ResumeTiming();
            c.processor->statusesReady(answered);
        }
    });
    state.SetItemsProcessed(state.iterations() * kStatuses);
}

void BM_StatusesReadyRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    // The columns are read by position below, with lastTimestamp at index 7; reordering the list
    // means changing those indexes as well.
    sqlite3_prepare_v2(c.raw,
                       "SELECT appPin,app,pin,status,terminal,consultingStatus,activeTime,lastTimestamp FROM "
                       "UserStatus WHERE appPin=?",
                       -1, &select, nullptr);
    sqlite3_prepare_v2(c.raw, "UPDATE UserStatus SET status=?,terminal=?,lastTimestamp=? WHERE appPin=?", -1,
                       &update, nullptr);
    int round = 0;
    {
        StatementCount count(state);
        for (auto _ : state) {
            state.PauseTiming();
            const std::vector<UserStatus> answered = answeredStatuses(c, round++);
            state.ResumeTiming();
            // IMMEDIATE takes the write lock at the start, so the transaction never has to upgrade
            // from reading to writing halfway. One transaction also means one commit for all rows
            // instead of one for each update.
            sqlite3_exec(c.raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
            for (const UserStatus& status : answered) {
                // A statement that has been stepped must be reset before it is bound again,
                // otherwise sqlite rejects the bind with SQLITE_MISUSE and the old key stays.
                sqlite3_reset(select);
                bindText(select, 1, status.appPin);
                // A presence with no stored row is passed over, neither inserted nor updated. With
                // all 1,000 found, an iteration is 1,000 selects, 1,000 updates, BEGIN and COMMIT:
                // 2,002 statements.
                if (sqlite3_step(select) != SQLITE_ROW)
                    continue;
                // Filled only to pay for reading the row into a model. Nothing is compared with
                // it: each row found is updated, changed or not.
                UserStatus stored;
                stored.appPin = textAt(select, 0);
                stored.app = textAt(select, 1);
                stored.pin = textAt(select, 2);
                stored.status = sqlite3_column_int(select, 3);
                stored.terminal = sqlite3_column_int(select, 4);
                stored.lastTimestamp = u64(sqlite3_column_int64(select, 7));
                sqlite3_reset(update);
                sqlite3_bind_int(update, 1, status.status);
                sqlite3_bind_int(update, 2, status.terminal);
                sqlite3_bind_int64(update, 3, sqlite3_int64(status.lastTimestamp));
                bindText(update, 4, status.appPin);
                sqlite3_step(update);
            }
            // An iteration whose rows were not committed has no meaningful time, so the run is
            // reported as an error instead.
            if (sqlite3_exec(c.raw, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError("commit failed");
        }
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    state.SetItemsProcessed(state.iterations() * kStatuses);
}

// --- The freshness scan of pending cards ----------------------------------------------------------

void BM_FreshnessScan(benchmark::State& state)
{
    Contacts& c = contacts();
    c.queue->sync([&] {
        // Constructed inside the sync, on the queue's thread, and destroyed before the lambda
        // returns, so the counter is set before the state is used again below.
        StatementCount count(state);
        for (auto _ : state)
            c.batch->addUsers(c.users);
    });
    state.SetItemsProcessed(state.iterations() * int64_t(c.users.size()));
}

void BM_FreshnessScanRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* select = nullptr;
    // A row whose nickname is null or empty does not match, so such a card reads as not stored and
    // counts as stale, however recent its timestamp.
    sqlite3_prepare_v2(c.raw, "select lastTimestamp from UserModel where appPin=? and ifnull(nickname,'')<>'';", -1,
                       &select, nullptr);
    size_t stale = 0;
    {
        StatementCount count(state);
        for (auto _ : state) {
            const u64 now = TimeCorrector::currentTimestamp();
            // Cleared on each pass, so the counter shows the stale cards of the last pass and not
            // a sum that grows with the iterations.
            stale = 0;
            // One read transaction around the 10,000 selects spares each of them taking and
            // releasing its own lock. It adds two statements, making 10,002 for a pass.
            sqlite3_exec(c.raw, "BEGIN;", nullptr, nullptr, nullptr);
            for (const UserModel& pending : c.users) {
                sqlite3_reset(select);
                bindText(select, 1, pending.appPin);
                const u64 stored =
                    sqlite3_step(select) == SQLITE_ROW ? u64(sqlite3_column_int64(select, 0)) : 0;
                // Zero stands for no row found. A difference of 71,999,999 is still fresh and
                // 72,000,000 is stale. Both values are unsigned, so the explicit test for zero
                // does not depend on the size of now.
                if (stored == 0 || now - stored >= 72000000)
                    ++stale;
            }
            sqlite3_exec(c.raw, "COMMIT;", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_finalize(select);
    state.counters["stale"] = double(stale);
    state.SetItemsProcessed(state.iterations() * int64_t(c.users.size()));
}

// --- The contacts view -------------------------------------------------------------------------------

void BM_AllContacts(benchmark::State& state)
{
    Contacts& c = contacts();
    size_t listed = 0;
    c.queue->sync([&] {
        StatementCount count(state);
        for (auto _ : state) {
            // Created anew in each iteration, so growing and freeing the containers is part of the
            // time, as it is in the raw loop.
            std::vector<ContactsTeam> labels;
            std::map<std::string, std::vector<UserModel>> users;
            c.processor->allContacts(labels, users);
            listed = 0;
            for (const auto& label : users)
                listed += label.second.size();
            // Marks the map as used, so the compiler cannot drop the work that filled it.
            benchmark::DoNotOptimize(users);
        }
    });
    state.counters["contacts"] = double(listed);
}

void BM_AllContactsRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    // Prepares its statements before the count starts, and is destroyed after the count has been
    // reported, because locals are destroyed in reverse order.
    RawContacts raw(c.raw);
    size_t listed = 0;
    StatementCount count(state);
    for (auto _ : state) {
        std::vector<ContactsTeam> labels;
        std::map<std::string, std::vector<UserModel>> users;
        listed = raw.read(labels, users);
        benchmark::DoNotOptimize(users);
    }
    state.counters["contacts"] = double(listed);
}

// --- A card from the store ---------------------------------------------------------------------------

void BM_QueryUserBase(benchmark::State& state)
{
    Contacts& c = contacts();
    bool found = false;
    c.queue->sync([&] {
        StatementCount count(state);
        for (auto _ : state) {
            // The callback stores its answer in a local by reference. The reported value shows
            // whether a stored card was timed or just a miss.
            c.processor->queryUserBase("im.customer", "buyer4321", false,
                                       [&found](std::shared_ptr<UserModel> user) { found = user != nullptr; });
        }
    });
    state.counters["found"] = found ? 1 : 0;
}

void BM_QueryUserBaseRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* select = nullptr;
    // userRow reads by position, so the select must use kUserColumns and not a list of its own.
    sqlite3_prepare_v2(c.raw, (std::string("SELECT ") + kUserColumns + " FROM UserModel WHERE appPin=?").c_str(), -1,
                       &select, nullptr);
    bool found = false;
    {
        StatementCount count(state);
        for (auto _ : state) {
            sqlite3_reset(select);
            // The literal becomes a temporary string that is gone after this line; bindText has
            // sqlite copy it, so the step below still sees the key.
            bindText(select, 1, "buyer4321:im.customer");
            found = sqlite3_step(select) == SQLITE_ROW;
            if (found) {
                // Builds a shared user because the processor's callback receives one, so both
                // sides pay for the allocation.
                auto user = std::make_shared<UserModel>(userRow(select));
                benchmark::DoNotOptimize(user);
            }
        }
    }
    sqlite3_finalize(select);
    state.counters["found"] = found ? 1 : 0;
}

} // namespace

// UseRealTime makes wall time decide the iterations and the rates. Waiting for the disk at a
// commit is then included, which CPU time would leave out.
BENCHMARK(BM_StatusesReady)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusesReadyRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshnessScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshnessScanRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllContacts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllContactsRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
// The two single card lookups read one row an iteration, so they are shown in microseconds.
BENCHMARK(BM_QueryUserBase)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QueryUserBaseRaw)->Unit(benchmark::kMicrosecond)->UseRealTime();
