// Events recorded into the analytics store through the facade's queue, beside the
// same rows inserted with a raw prepared statement; and one upload pass of a full
// batch to the stand-in's collector (select, mark, body, gzip, text, post, delete).

#include "devserver/AnalyticsCollector.h"
#include "devserver/DevServer.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_analytics/ZorvanCorvelData.h"
#include "vorq_analytics/inner/ZorvanAnPolicy.h"
#include "vorq_analytics/inner/ZorvanAnStorage.h"
#include "vorq_analytics/inner/ZorvanAnalyticsPrivate.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_database/Database.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_network/HttpClient.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

const int kEvents = 1000;

// The private part on a temporary user folder, every endpoint on the stand-in, in
// debug mode (no policy request), with passes only when a benchmark runs one itself.
class Rig
{
public:
    Rig()
    {
        server.start();
        collector = devserver::AnalyticsCollector::install(server);
        ZorvanAnalyticsConfig config;
        config.collectorUrl = collector->collectorUrl();
        config.debugCollectorUrl = collector->collectorUrl();
        config.policyUrl = collector->policyUrl();
        config.intervalUnitMs = 1000000;
        const std::string folder = dir.path().toStdString();
        d->queue()->sync([this, config, folder] {
            d->configure(config);
            d->initialize("KEY0123456789", "device", "1.0.0", "pin", folder, true);
        });
    }

    void onQueue(std::function<void()> job) { d->queue()->sync(std::move(job)); }

    int rows()
    {
        int count = 0;
        onQueue([&] { count = d->store()->dataCount(); });
        return count;
    }

    void clear()
    {
        onQueue([this] {
            db::executeUpdateSQL(*d->store(), "UPDATE DataModel SET uploadSeq=1;");
            d->store()->deleteUploaded(1);
        });
    }

    void record(int count)
    {
        ZorvanAnalyticsPrivate* p = d.get();
        for (int i = 0; i < count; ++i) {
            auto click = std::make_shared<ZorvanCvData>();
            click->SetCls("reception_send_button");
            click->SetClp("{\"sid\":\"session-" + std::to_string(i % 50) + "\"}");
            click->SetCtp("reception");
            d->runOnQueue([p, click] { p->handleEvent(click); });
        }
        onQueue([] {});
    }

    QTemporaryDir dir;
    devserver::DevServer server;
    std::shared_ptr<devserver::AnalyticsCollector> collector;
    std::shared_ptr<ZorvanAnalyticsPrivate> d = std::make_shared<ZorvanAnalyticsPrivate>();
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

void BM_RecordEvents(benchmark::State& state)
{
    Rig& r = rig();
    r.clear();
    for (auto _ : state) {
        r.record(kEvents);
        state.PauseTiming();
        if (r.rows() != kEvents)
            state.SkipWithError("events not stored");
        r.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_RecordEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows, one autocommit insert each, through a statement prepared once.
void BM_RawPreparedInsert(benchmark::State& state)
{
    QTemporaryDir dir;
    Database database;
    database.open(dir.path().toStdString() + "/raw.db", "", 1, false);
    database.execSQL("CREATE TABLE DataModel (timestamp INTEGER, uploadSeq INTEGER, jsonObj TEXT);"
                     "CREATE INDEX IDX_Data_timestamp ON DataModel (timestamp);");
    std::string json;
    {
        ZorvanCvData click;
        click.SetCls("reception_send_button");
        click.SetClp("{\"sid\":\"session-7\"}");
        click.SetCtp("reception");
        click.SetApv("1.0.0");
        click.SetPin("pin");
        json = click.toJsonString(TimeCorrector::currentTimestamp(), "1", "123", "1");
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database.handle(), "INSERT INTO DataModel (timestamp,uploadSeq,jsonObj) VALUES (?,?,?);", -1,
                       &insert, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            sqlite3_bind_int64(insert, 1, sqlite3_int64(TimeCorrector::currentTimestamp()));
            sqlite3_bind_int64(insert, 2, 0);
            sqlite3_bind_text(insert, 3, json.data(), int(json.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        state.PauseTiming();
        database.execSQL("DELETE FROM DataModel;");
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass over a full batch of the policy's size, until the delivered rows are deleted.
void BM_UploadPass(benchmark::State& state)
{
    Rig& r = rig();
    const int batch = int(state.range(0));
    r.onQueue([&r, batch] {
        r.d->policy()->current().eachSize = batch;
    });
    r.clear();
    for (auto _ : state) {
        state.PauseTiming();
        r.record(batch);
        state.ResumeTiming();
        r.onQueue([&r] { r.d->uploadBatch(); });
        while (r.rows() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (r.collector->uploads().empty() || !r.collector->uploads().back().error.empty())
        state.SkipWithError("the collector did not accept the batch");
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_UploadPass)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HTTP exchange alone, for comparison: an empty post to the same collector.
void BM_BarePost(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        std::atomic<bool> done{false};
        HttpClient::postBuryingPoint(r.collector->collectorUrl(), "x", nullptr,
                                     [&done](std::shared_ptr<HttpResponse>) { done = true; });
        while (!done)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
BENCHMARK(BM_BarePost)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
