// Customer flags in waiter.db, each beside bare sqlite3 running the same statements in
// the same run: 1,000 pushed star flags, each its own job on the queue, to the starred
// list reported with all of them (the processor reports the list once per turn of the
// queue; the baseline reads, updates and reports once at the end) into 10^4 and 10^5
// customer rows; and the three order-state lists of 2,000 pins each, stored in one
// transaction with their lists and counts reported. Run by hand:
//   vorq_waiter_customers_bench --benchmark_min_time=1
#include "vorq_waiter/QuietDelegate.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_waiter/inner/WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

const int kPushes = 1000;
const int kOrderPins = 2000;

// Counts the list reports; the benchmark waits for a list of a size.
class CountingDelegate : public QuietDelegate
{
public:
    void customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastSize[listType == 2 ? 0 : 1] = customers.size();
        m_changed.notify_one();
    }

    bool waitForStarredList(std::size_t size)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(120), [&] { return m_lastSize[0] == size; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_lastSize[2] = {std::size_t(-1), std::size_t(-1)};
};

// The processor's customer part; the consult topics are not measured here.
class CustomersProcessor : public waiter::WaiterProcessor
{
public:
    using WaiterProcessor::WaiterProcessor;
    void queryProduct(const std::string&, const std::string&, const std::string&, const std::string&,
                      std::function<void(const waiter::ProductModel&)>) override
    {
    }
    void consultEntrances(std::vector<waiter::ConsultSession>&) override {}
};

std::string pinOf(int i)
{
    return "buyer" + std::to_string(i);
}

waiter::CustomerModel customerOf(int i)
{
    waiter::CustomerModel customer;
    customer.pin = pinOf(i);
    customer.appID = "im.customer";
    customer.appPin = customer.pin + ":im.customer";
    return customer;
}

// A user's waiter.db with the rows, and the processor over it on its queue.
struct Rig
{
    QTemporaryDir dir;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("waiter");
    std::shared_ptr<waiter::WaiterStorage> storage = std::make_shared<waiter::WaiterStorage>();
    CountingDelegate delegate;
    std::shared_ptr<CustomersProcessor> processor;
    std::string file;
    bool ok = false;

    explicit Rig(int rows)
    {
        std::vector<waiter::CustomerModel> customers;
        customers.reserve(std::size_t(rows));
        for (int i = 0; i < rows; ++i)
            customers.push_back(customerOf(i));
        queue->sync([&] {
            ok = dir.isValid() && storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr)
                && storage->insertCustomers(customers);
        });
        file = dir.path().toStdString() + "/waiter/database/waiter.db";
        processor = std::make_shared<CustomersProcessor>(queue, nullptr, nullptr, storage, &delegate);
    }
    ~Rig()
    {
        queue->sync([this] {
            processor.reset();
            storage->closeDatabase();
        });
    }
};

void BM_StarPushesThroughTheProcessor(benchmark::State& state)
{
    Rig rig(int(state.range(0)));
    if (!rig.ok) {
        state.SkipWithError("waiter.db not ready");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const int flag = round++ % 2 == 0 ? 1 : 0;
        for (int i = 0; i < kPushes; ++i) {
            waiter::CustomerModel pushed = customerOf(i);
            pushed.starredFlag = flag;
            pushed.starredTime = flag ? u64(1700000000000 + i) : 0;
            rig.queue->dispatch([&rig, pushed] { rig.processor->recvSetStarredFlag(pushed); });
        }
        if (!rig.delegate.waitForStarredList(flag ? kPushes : 0)) {
            state.SkipWithError("reports missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_StarPushesThroughTheProcessor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's file opened as the store opens it.
bool openBare(const std::string& file, sqlite3*& db)
{
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;", "PRAGMA temp_store=MEMORY;"})
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return true;
}

// Prepared statements on the store's file, stepped and reset.
struct Statement
{
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    int rows()
    {
        int n = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++n;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return n;
    }
};

const char kColumns[] = "SELECT appPin, appID, pin, blacklist, starredFlag, starredTime, orderStatus, timestamp "
                        "FROM CustomerModel ";

// What the store runs for one customer and for the counts.
struct CustomerStatements
{
    explicit CustomerStatements(sqlite3* db)
        : select(db, (std::string(kColumns) + "WHERE appPin=?").c_str())
        , update(db, "UPDATE CustomerModel SET blacklist=?, starredFlag=?, starredTime=?, orderStatus=? WHERE appPin=?")
        , starred(db, "SELECT count(*) FROM CustomerModel WHERE starredFlag > ?")
        , black(db, "SELECT count(*) FROM CustomerModel WHERE blacklist > ?")
        , ordered(db, "SELECT count(*) FROM CustomerModel WHERE orderStatus=?")
    {
    }
    // The stored row read, then its marks written.
    void write(const std::string& appPin, int flag, i64 starredTime, int orderStatus)
    {
        sqlite3_bind_text(select.statement, 1, appPin.c_str(), -1, SQLITE_TRANSIENT);
        select.rows();
        sqlite3_bind_int64(update.statement, 1, 0);
        sqlite3_bind_int(update.statement, 2, flag);
        sqlite3_bind_int64(update.statement, 3, starredTime);
        sqlite3_bind_int(update.statement, 4, orderStatus);
        sqlite3_bind_text(update.statement, 5, appPin.c_str(), -1, SQLITE_TRANSIENT);
        update.rows();
    }
    void counts()
    {
        sqlite3_bind_int(starred.statement, 1, 0);
        sqlite3_bind_int(black.statement, 1, 0);
        starred.rows();
        black.rows();
        for (int status : {1, 2}) {
            sqlite3_bind_int(ordered.statement, 1, status);
            ordered.rows();
        }
    }

    Statement select;
    Statement update;
    Statement starred;
    Statement black;
    Statement ordered;
};

void BM_StarPushesOnBareSqlite(benchmark::State& state)
{
    Rig rig(int(state.range(0)));
    sqlite3* db = nullptr;
    if (!rig.ok || !openBare(rig.file, db)) {
        state.SkipWithError("waiter.db not ready");
        return;
    }
    {
        CustomerStatements customers(db);
        Statement list(db, (std::string(kColumns) + "WHERE starredFlag > ? ORDER BY starredTime DESC, pin ASC").c_str());
        int round = 0;
        for (auto _ : state) {
            const int flag = round++ % 2 == 0 ? 1 : 0;
            for (int i = 0; i < kPushes; ++i)
                customers.write(pinOf(i) + ":im.customer", flag, flag ? 1700000000000 + i : 0, 0);
            // One report at the end: the starred list and the four counts.
            sqlite3_bind_int(list.statement, 1, 0);
            benchmark::DoNotOptimize(list.rows());
            customers.counts();
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_StarPushesOnBareSqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three lists of 2,000 pins; each round moves every pin to the next list.
waiter::OrderStatusLists orderLists(int round)
{
    waiter::OrderStatusLists lists;
    std::vector<std::string>* targets[] = {&lists.alreadyPaymenteStatusList, &lists.waitPaymentStatusList,
                                           &lists.notYetOrderStatusList};
    for (int i = 0; i < 3 * kOrderPins; ++i)
        targets[(i / kOrderPins + round) % 3]->push_back(pinOf(i));
    return lists;
}

void BM_OrderStatesThroughTheProcessor(benchmark::State& state)
{
    Rig rig(10000);
    if (!rig.ok) {
        state.SkipWithError("waiter.db not ready");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const waiter::OrderStatusLists lists = orderLists(round++);
        rig.queue->sync([&] { rig.processor->saveCustomerOrderStatus(lists); });
    }
    state.SetItemsProcessed(state.iterations() * 3 * kOrderPins);
}
BENCHMARK(BM_OrderStatesThroughTheProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderStatesOnBareSqlite(benchmark::State& state)
{
    Rig rig(10000);
    sqlite3* db = nullptr;
    if (!rig.ok || !openBare(rig.file, db)) {
        state.SkipWithError("waiter.db not ready");
        return;
    }
    {
        CustomerStatements customers(db);
        Statement list(db, (std::string(kColumns) + "WHERE orderStatus=? ORDER BY pin ASC").c_str());
        int round = 0;
        for (auto _ : state) {
            const waiter::OrderStatusLists lists = orderLists(round++);
            const std::pair<int, const std::vector<std::string>*> steps[] = {
                {3, &lists.alreadyPaymenteStatusList}, {2, &lists.waitPaymentStatusList},
                {1, &lists.notYetOrderStatusList}};
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (const auto& step : steps) {
                for (const std::string& pin : *step.second)
                    customers.write(pin + ":im.customer", 0, 0, step.first);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            // Each list reported with the counts before it.
            for (const auto& step : steps) {
                customers.counts();
                sqlite3_bind_int(list.statement, 1, step.first);
                benchmark::DoNotOptimize(list.rows());
            }
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * 3 * kOrderPins);
}
BENCHMARK(BM_OrderStatesOnBareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
