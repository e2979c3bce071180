// The session lists of Session.db as the observer refreshes them, and a batch of
// pushed sessions processed and stored. Run by hand:
//   vorq_session_bench --benchmark_min_time=1
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ConsultSession.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/inner/SessionObserver.h"
#include "vorq_business/session/inner/SessionProcessor.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const u64 kNow = 1700000000000ull;
const double kWarnMs = 200.0;

class QuietDelegate : public session::ISessionDelegate
{
public:
    void sessionSettingChanged(int, int, int) override {}
    void unreadCountChanged(int, int, int) override {}
    void removeLocalSession(int, const std::string&, std::function<void(int)>) override {}
    void queryLocalGroup(const std::string&, std::function<void(const std::string&, int)>) override {}
    void sessionChanged(const SessionModel&) override {}
    void currentSessionChanged(const SessionModel&) override {}
    void closeSession(int, const std::vector<SessionModel>&) override {}
    void updateCustomerStatus(const std::vector<SessionModel>&) override {}
    void performanceInfo(const std::string&, const std::string&) override {}
    void chatSessionLogPointer(const std::string&, u64, int, int, const std::string&) override {}
    void reportSlowReply(const std::string&, const std::string&, const std::string&) override {}
    void sessionClosed(const SessionModel&) override {}
    void pullLastMessages(int, const std::vector<SessionModel>&) override {}
    int querySlowReplyTime() override { return 180; }
    std::string querySlowReplyStartTime() override { return "9:00"; }
    std::string querySlowReplyEndTime() override { return "23:00"; }
};

SessionModel customer(int n)
{
    SessionModel s;
    s.sessionType = 4;
    s.venderID = "v1";
    s.appID = "im.customer";
    s.pin = "customer" + std::to_string(n);
    s.sessionID = s.pin + ":im.customer:v1";
    s.lastMsg = "{\"type\":1,\"content\":\"When does my parcel arrive?\"}";
    s.msgInfo = "{\"msgSourceFlag\":0}";
    s.lastTimestamp = kNow - u64(n) * 60000;
    s.orderByDate = s.lastTimestamp;
    s.incomingTime = s.lastTimestamp;
    s.customerSendTime = s.lastTimestamp;
    s.unreadCount = n % 3;
    // The newest 50 are being served; the rest are history.
    s.consultFlag = n < 50 ? 1 : 0;
    return s;
}

// A user's Session.db with that many consultations, and the module's parts over it.
class Store
{
public:
    explicit Store(int sessions)
        : queue(std::make_shared<SerialQueue>("session module"))
        , storage(std::make_shared<session::SessionStorage>())
        , observer(std::make_shared<session::SessionObserver>(queue, nullptr, storage, &delegate))
        , processor(std::make_shared<session::SessionProcessor>(queue, nullptr, storage, observer, &delegate))
    {
        queue->sync([&] {
            storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
            std::vector<SessionModel> rows;
            rows.reserve(size_t(sessions));
            for (int n = 0; n < sessions; ++n)
                rows.push_back(customer(n));
            storage->insertSessions(rows);
            storage->updateValueWithKey("RESTORE_RECENT_CONSULTATION_DURATION", i64(400) * 86400000);
            observer->didChangeUser("waiter", kNow);
            for (int kind : {1, 3})
                observer->addSessionListListener(kind, [this](std::vector<SessionModel> list, int, int) {
                    delivered = list.size();
                });
        });
    }
    ~Store()
    {
        queue->sync([this] {
            processor.reset();
            observer.reset();
            storage->closeDatabase();
        });
        queue->quitQueue();
    }

    QTemporaryDir dir;
    QuietDelegate delegate;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<session::SessionStorage> storage;
    std::shared_ptr<session::SessionObserver> observer;
    std::shared_ptr<session::SessionProcessor> processor;
    size_t delivered = 0;
};

Store& storeOf(int sessions)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    auto& store = stores[sessions];
    if (!store)
        store = std::make_unique<Store>(sessions);
    return *store;
}

// One refresh of a list as the refresh timer runs it: read, unread total, tags, listener.
void refresh(benchmark::State& state, int kind)
{
    TimeCorrector::calibrateTimestamp(kNow);
    Store& store = storeOf(int(state.range(0)));
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.queue->sync([&] { store.observer->refreshSessionListByKind(kind, false); });
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
        benchmark::DoNotOptimize(store.delivered);
    }
    state.counters["listed"] = double(store.delivered);
    state.counters["slowest_ms"] = slowest;
    // The observer logs a refresh above 200 ms as slow.
    if (slowest > kWarnMs)
        std::fprintf(stderr, "warning: list %d of %lld sessions refreshed in %.1f ms, above %.0f ms\n", kind,
                     static_cast<long long>(state.range(0)), slowest, kWarnMs);
}

void BM_RefreshConsultingList(benchmark::State& state)
{
    refresh(state, 1);
}

void BM_RefreshConsultedList(benchmark::State& state)
{
    refresh(state, 3);
}

BENCHMARK(BM_RefreshConsultingList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshConsultedList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 customers of one batch of consultation messages, half of them new.
void BM_ConsultBatch200(benchmark::State& state)
{
    TimeCorrector::calibrateTimestamp(kNow);
    Store& store = storeOf(10000);
    int round = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<session::ConsultSession>> items;
        for (int i = 0; i < 200; ++i) {
            const SessionModel s = customer(i % 2 == 0 ? i : 100000 + round * 200 + i);
            auto item = std::make_shared<session::ConsultSession>();
            item->venderID = s.venderID;
            item->sessionID = s.sessionID;
            item->appID = s.appID;
            item->pin = s.pin;
            auto message = std::make_shared<session::ConsultMessage>();
            message->senderKind = 1;
            message->sid = "sid-" + std::to_string(round);
            message->timestamp = kNow + u64(round) * 1000 + u64(i);
            item->messages.push_back(message);
            items.push_back(item);
        }
        ++round;
        store.queue->sync([&] { store.processor->receivedConsultMessages(items); });
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ConsultBatch200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A session-list page of 200 sessions, half of them known, stored in one transaction.
void BM_SessionListPage200(benchmark::State& state)
{
    Store& store = storeOf(10000);
    u64 version = 0;
    int round = 0;
    for (auto _ : state) {
        std::vector<SessionModel> page;
        for (int i = 0; i < 200; ++i) {
            SessionModel s;
            s.sessionType = 2;
            s.pin = s.sessionID = "group" + std::to_string(i % 2 == 0 ? i : 100000 + round * 200 + i);
            s.sessionVer = ++version;
            s.lastMid = version;
            s.lastTimestamp = kNow + version;
            page.push_back(std::move(s));
        }
        ++round;
        store.queue->sync([&] { store.processor->processSessionList(1, false, page); });
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_SessionListPage200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
