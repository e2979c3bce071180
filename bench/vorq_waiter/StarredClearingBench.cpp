// Clearing starred customers beside its bare baselines in the same run: 10,000
// starred customers cleared in 200 batches through the stand-in on loopback, beside
// the same 200 packets sent one after another with TCPClient::sendRequest; and the
// starred list of 100,000 customers read from waiter.db, beside the same query on raw
// sqlite3 into the same records. Run by hand:
//   vorq_waiter_starred_bench --benchmark_min_time=1 --benchmark_repetitions=3
#include "RawCustomers.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/FileStorage.h" // of tests/
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/CustomerStarredProcessor.h"
#include "vorq_waiter/inner/IWaiterNetworkListener.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kStarred = 10000;
const int kBatch = 50;
const int kStoredCustomers = 100000;

// The observer is told on the main thread, through its event loop.
void pumpUntil(const std::atomic<bool>& done)
{
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

class QuietListener : public waiter::IWaiterNetworkListener
{
public:
    void recvVenderInfo(const waiter::VenderModel&) override { }
    void recvSetStarredFlag(const waiter::CustomerModel&) override { }
    void recvCustomers(const std::vector<waiter::CustomerModel>& customers) override
    {
        benchmark::DoNotOptimize(customers.size());
    }
    void recvSettingsResult(const std::string&, const std::string&) override { }
    void recvBlackList(int, const waiter::CustomerModel&) override { }
    void recvIsOverShop(int) override { }
    void recvOverShopType(int) override { }
    void recvCallResult(int, const std::string&, const std::string&) override { }
    void recvSmsResult(int, const std::string&) override { }
    void recvRobotActivation(const std::string&) override { }
    void recvTodoReminder(int, const std::string&, const std::string&) override { }
    void recvAgentCreateTodo(const waiter::TodoTaskModel&) override { }
    void recvIncoming(const std::string&) override { }
    void notifyEncourageEvent() override { }
    void recvWaiterNoticeBanner(const std::string&) override { }
    void performanceReport(const std::string&, const std::string&) override { }
};

waiter::CustomerModel customer(int i, int flag)
{
    waiter::CustomerModel c;
    c.appID = "im.customer";
    c.pin = "buyer" + std::to_string(i);
    c.appPin = c.pin + ":" + c.appID;
    c.starredFlag = flag;
    c.starredTime = flag ? 1700000000000ULL + u64(i) : 0;
    return c;
}

// One stand-in, agent client and waiter.db of 10,000 starred customers for the run.
// The listener does not write the store, so every round clears them all again.
struct ClearRig
{
    devserver::DevServer server;
    QTemporaryDir dir;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("waiter");
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    QuietListener listener;
    bool ok = false;

    ClearRig()
    {
        if (!server.start() || !storage->openIn(dir.path().toStdString()))
            return;
        client = testsupport::agentClient(server);
        std::vector<waiter::CustomerModel> customers;
        for (int i = 0; i < kStarred; ++i)
            customers.push_back(customer(i, 1));
        ok = client && storage->insertCustomers(customers);
    }
    static ClearRig& get()
    {
        static ClearRig rig;
        return rig;
    }
};

void BM_ClearStarred10000(benchmark::State& state)
{
    ClearRig& rig = ClearRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in or waiter.db not ready");
        return;
    }
    auto network = std::make_shared<waiter::WaiterNetwork>(rig.queue, rig.client, &rig.listener);
    auto processor = std::make_shared<waiter::CustomerStarredProcessor>(rig.queue, rig.storage, network, nullptr);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<std::atomic<int>>(0);
    rig.queue->sync([processor, done, result] {
        processor->addBatchSetStarredObserver([done, result](int s, int r) {
            if (s == 0) {
                result->store(r);
                done->store(true);
            }
        });
    });
    for (auto _ : state) {
        done->store(false);
        rig.queue->dispatch([processor] { processor->clearCustomerStarred(0); });
        pumpUntil(*done);
        if (result->load() != 1) {
            state.SkipWithError("not every batch confirmed");
            break;
        }
    }
    processor.reset();
    network.reset();
    rig.queue->sync([] {});
    state.SetItemsProcessed(state.iterations() * kStarred);
}
BENCHMARK(BM_ClearStarred10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 200 packets of 50 items, each sent once the last one is answered.
void BM_Bare200BatchRoundTrips(benchmark::State& state)
{
    ClearRig& rig = ClearRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not ready");
        return;
    }
    std::vector<Json::Value> batches;
    for (int first = 0; first < kStarred; first += kBatch) {
        Json::Value items(Json::arrayValue);
        for (int i = first; i < first + kBatch; ++i) {
            Json::Value item(Json::objectValue);
            item["appId"] = "im.customer";
            item["pin"] = "buyer" + std::to_string(i);
            item["status"] = 0;
            items.append(item);
        }
        batches.push_back(items);
    }
    for (auto _ : state) {
        for (const Json::Value& items : batches) {
            auto packet = rig.client->makePacket("batch_set_customer_starred_flags", "4.4");
            packet->putBodyValue("items", items);
            auto answered = std::make_shared<std::promise<void>>();
            std::future<void> done = answered->get_future();
            rig.client->sendRequest(packet, 15, [answered](std::shared_ptr<TCPPacket> answer) {
                benchmark::DoNotOptimize(answer.get());
                answered->set_value();
            });
            done.wait();
        }
    }
    state.SetItemsProcessed(state.iterations() * kStarred);
}
BENCHMARK(BM_Bare200BatchRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 customers, one in ten starred.
struct ListRig
{
    QTemporaryDir dir;
    waitertest::FileStorage storage;
    bool ok = false;

    ListRig()
    {
        if (!storage.openIn(dir.path().toStdString()))
            return;
        std::vector<waiter::CustomerModel> customers;
        for (int i = 0; i < kStoredCustomers; ++i)
            customers.push_back(customer(i, i % 10 == 0 ? 1 + (i / 10) % 3 : 0));
        ok = storage.insertCustomers(customers);
    }
    std::string path() const { return dir.path().toStdString() + "/waiter.db"; }
    static ListRig& get()
    {
        static ListRig rig;
        return rig;
    }
};

void BM_StarredCustomersOf100000(benchmark::State& state)
{
    ListRig& rig = ListRig::get();
    if (!rig.ok) {
        state.SkipWithError("waiter.db not ready");
        return;
    }
    for (auto _ : state) {
        std::vector<waiter::CustomerModel> out;
        rig.storage.starredCustomers(0, out);
        if (out.size() != std::size_t(kStoredCustomers / 10)) {
            state.SkipWithError("wrong count");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StarredCustomersOf100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query on a raw connection to the same file, read into the same records.
void BM_RawStarredQueryOf100000(benchmark::State& state)
{
    ListRig& rig = ListRig::get();
    sqlite3* db = nullptr;
    if (!rig.ok || sqlite3_open_v2(rig.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("waiter.db not ready");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, kStarredCustomersQuery, -1, &query, nullptr);
    for (auto _ : state) {
        std::vector<waiter::CustomerModel> out;
        sqlite3_reset(query);
        sqlite3_bind_int(query, 1, 0);
        while (sqlite3_step(query) == SQLITE_ROW)
            out.push_back(customerRow(query));
        if (out.size() != std::size_t(kStoredCustomers / 10)) {
            state.SkipWithError("wrong count");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
}
BENCHMARK(BM_RawStarredQueryOf100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
