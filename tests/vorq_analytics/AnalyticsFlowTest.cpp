#include "AnalyticsTestSupport.h"

#include "devserver/DevServer.h"
#include "vorq_analytics/ZorvanAnalytics.h"
#include "vorq_analytics/ZorvanCorvelData.h"
#include "vorq_analytics/inner/ZorvanAnPolicy.h"
#include "vorq_analytics/inner/ZorvanAnStorage.h"
#include "vorq_analytics/inner/ZorvanAnalyticsPrivate.h"
#include "vorq_database/Transaction.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using devserver::AnalyticsCollector;

namespace {

// The facade's private part driven directly, against the stand-in's collector.
class AnalyticsFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.start());
        collector = AnalyticsCollector::install(server);
    }

    std::string folder(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // unitMs: one second of the policy's interval.
    void initialize(const std::string& pin, const std::string& dataFolder, int unitMs, bool debug = false)
    {
        ZorvanAnalyticsPrivate* p = d.get();
        const ZorvanAnalyticsConfig config = antest::standIn(*collector, unitMs);
        antest::onQueue(d->queue(), [=] {
            p->configure(config);
            p->initialize("KEY0123456789", "device-1", "1.2.3", pin, dataFolder, debug);
        });
    }

    // The policy answer was applied (the stand-in's policy names its collector).
    bool policyApplied(const std::string& version)
    {
        bool applied = false;
        antest::onQueue(d->queue(), [&] { applied = d->policy()->current().version == version; });
        return applied;
    }

    // Posts each event as its own job, with classes c0, c1 and so on. Counts read after this call
    // include all of the events.
    void send(int count, const std::string& prefix = "c")
    {
        for (int i = 0; i < count; ++i) {
            auto click = std::make_shared<ZorvanCvData>();
            click->SetCls(prefix + std::to_string(i));
            ZorvanAnalyticsPrivate* p = d.get();
            d->runOnQueue([p, click] { p->handleEvent(click); });
        }
        // An empty synchronous job behind the posted ones: it returns once they have run, which
        // also keeps the raw pointer p valid for them.
        antest::onQueue(d->queue(), [] {});
    }

    // Fetches a value on the queue, so that it is not read while a job changes it. T cannot be
    // deduced from a lambda, so callers name it, as in read<int>.
    template <class T> T read(const std::function<T()>& get)
    {
        T value{};
        antest::onQueue(d->queue(), [&] { value = get(); });
        return value;
    }
    int storedRows() { return read<int>([this] { return d->store()->dataCount(); }); }
    u64 timerId() { return read<u64>([this] { return d->uploadTimerId(); }); }

    // Sequence numbers of the events accepted over all uploads so far, not just the latest. Events
    // of an upload that was made to fail are not among them.
    std::vector<std::string> uploadedSeqs()
    {
        std::vector<std::string> seqs;
        for (const Json::Value& event : collector->events())
            seqs.push_back(event["seq"].asString());
        return seqs;
    }

    // Members are destroyed in reverse order: the analytics object is let go first, then the
    // collector and the server, and the folder with the database files last.
    QTemporaryDir dir;
    devserver::DevServer server;
    std::shared_ptr<AnalyticsCollector> collector;
    std::shared_ptr<ZorvanAnalyticsPrivate> d = std::make_shared<ZorvanAnalyticsPrivate>();
};

TEST_F(AnalyticsFlowTest, EventsBeforeInitialisationAreDropped)
{
    // Events sent this early take no sequence number, schedule no upload and are not kept for
    // later.
    send(3);
    EXPECT_EQ(read<u64>([this] { return d->eventSequence(); }), 0u);
    EXPECT_EQ(timerId(), 0u);
    EXPECT_EQ(read<size_t>([this] { return d->pendingCount(); }), 0u);
}

TEST_F(AnalyticsFlowTest, DefaultPolicyBatchOfTenAfterThirtySeconds)
{
    // With the policy refused, the built-in values stay in force: batches of 10, every 30 units.
    collector->setPolicyAnswer("unavailable", 503);
    const int unitMs = 20;
    initialize("pin-a", folder("user"), unitMs);
    QElapsedTimer elapsed;
    elapsed.start();
    send(1);
    const u64 first = timerId();
    EXPECT_NE(first, 0u);
    // 1 + 11 = 12 rows, two more than a batch holds, so the first pass has to leave two behind.
    send(11);
    EXPECT_EQ(timerId(), first); // one pass scheduled at a time
    EXPECT_EQ(storedRows(), 12);

    // Waits for both conditions, because the collector can have the upload before the store has
    // dropped the ten rows.
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1 && storedRows() == 2; }));
    // The clock started before the event that scheduled the pass, so 30 * 20 = 600 ms is a sound
    // lower bound. There is no upper bound, as a loaded machine may be late.
    EXPECT_GE(elapsed.elapsed(), 30 * unitMs);
    const auto upload = collector->uploads().at(0);
    EXPECT_EQ(upload.error, "");
    EXPECT_EQ(upload.appKeyHeader, "KEY0123456789");
    EXPECT_EQ(upload.contentType, "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(upload.body["uid"].asString(), "device-1");
    EXPECT_EQ(uploadedSeqs(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    const Json::Value& event = upload.body["data"][0];
    EXPECT_EQ(event["pin"].asString(), "pin-a");
    EXPECT_EQ(event["apv"].asString(), "1.2.3");
    EXPECT_EQ(event["cls"].asString(), "c0|1");
    EXPECT_EQ(event["vts"].asString(), "1");
    EXPECT_EQ(timerId(), 0u); // no further pass until the next event
}

TEST_F(AnalyticsFlowTest, BatchSizeAndIntervalFromThePolicy)
{
    const int unitMs = 20;
    collector->setPolicyAnswer(R"({"version":"5","url":")" + collector->collectorUrl() +
                               R"(","eachSize":3,"eachInt":40,"ret":1,"cyc":1})");
    initialize("pin-a", folder("user"), unitMs);
    // Sending before the answer is applied could schedule the first pass with the built-in 30
    // units and batch of 10.
    ASSERT_TRUE(antest::waitFor([this] { return policyApplied("5"); }));

    QElapsedTimer elapsed;
    elapsed.start();
    send(7);
    // Of 7 rows a batch of 3 goes after 40 * 20 = 800 ms, and 4 stay.
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1 && storedRows() == 4; }));
    EXPECT_GE(elapsed.elapsed(), 40 * unitMs);
    EXPECT_EQ(uploadedSeqs(), (std::vector<std::string>{"1", "2", "3"}));

    // The four rows left over do not schedule a pass themselves; this event does. 4 + 1 = 5 rows,
    // 3 go, 2 stay.
    send(1);
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 2 && storedRows() == 2; }));
    EXPECT_EQ(uploadedSeqs(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(AnalyticsFlowTest, IntervalOfZeroMeansTenSeconds)
{
    const int unitMs = 30;
    collector->setPolicyAnswer(R"({"version":"5","eachSize":10,"eachInt":0,"ret":1})");
    initialize("pin-a", folder("user"), unitMs);
    ASSERT_TRUE(antest::waitFor([this] { return policyApplied("5"); }));
    QElapsedTimer elapsed;
    elapsed.start();
    send(1);
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1; }));
    // An interval of 0 is replaced by 10 units, here 10 * 30 = 300 ms, and does not mean an
    // immediate upload.
    EXPECT_GE(elapsed.elapsed(), 10 * unitMs);
    // The answer named no collector: the configured one takes the batch.
    EXPECT_EQ(uploadedSeqs(), (std::vector<std::string>{"1"}));
}

TEST_F(AnalyticsFlowTest, DebugModeAsksNoPolicyAndUsesTheDebugCollector)
{
    initialize("pin-a", folder("user"), 10, true);
    send(1);
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1; }));
    EXPECT_TRUE(collector->policyRequests().empty());
    // Debug mode by itself sets no debug id, and the body leaves the member out when there is
    // none.
    EXPECT_FALSE(collector->uploads().at(0).body.isMember("debugId"));
    bool debugQuery = false;
    // The debug address differs from the normal one only by its query, so the query is what tells
    // them apart.
    for (const devserver::HttpExchange& request : server.httpRequests())
        debugQuery = debugQuery || (request.path == "/log/sdk" && request.query == "debug=1");
    EXPECT_TRUE(debugQuery);
}

TEST_F(AnalyticsFlowTest, PolicyWithRetZeroStopsRecording)
{
    collector->setPolicyAnswer(R"({"version":"6","eachSize":10,"eachInt":1,"ret":0})");
    initialize("pin-a", folder("user"), 10);
    ASSERT_TRUE(antest::waitFor([this] { return policyApplied("6"); }));
    // With "ret" at 0 an event is neither stored nor does it schedule a pass, even though the
    // policy gives an interval of 1.
    send(2);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(timerId(), 0u);
}

TEST_F(AnalyticsFlowTest, FailedUploadIsSentAgain)
{
    // The first upload is answered with 503, later ones are accepted.
    collector->failUploads(1);
    initialize("pin-a", folder("user"), 20);
    send(2);
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1 && timerId() == 0; }));
    EXPECT_EQ(collector->uploads().at(0).status, 503);
    // The rows are unmarked again once the failure is in.
    ASSERT_TRUE(antest::waitFor([this] {
        // selectDatas passes over rows marked as being uploaded, so a result of 2 shows that the
        // failure has released them. dataCount would not show this.
        return read<size_t>([this] {
                   std::vector<DataModel> rows;
                   d->store()->selectDatas(0, rows);
                   return rows.size();
               }) == 2;
    }));

    // The failure schedules no retry of its own; the next event does, and its pass carries the two
    // old rows together with the new one.
    send(1);
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 2 && storedRows() == 0; }));
    EXPECT_EQ(collector->uploads().at(1).error, "");
    EXPECT_EQ(uploadedSeqs(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(AnalyticsFlowTest, StoreCapOfTenThousandRows)
{
    // One policy second lasts 100 seconds here, so no upload lowers the row count during the test.
    initialize("pin-a", folder("user"), 100000);
    antest::onQueue(d->queue(), [this] {
        ZorvanAnStorage& store = *d->store();
        // One transaction around all the inserts spares a commit for each row. The job runs on the
        // queue, as the store's other users do.
        Transaction transaction(store);
        DataModel row;
        row.jsonObj = R"({"typ":"cl"})";
        // These rows go straight into the store and bypass handleEvent, so the event sequence is
        // still 0 afterwards.
        for (int i = 0; i < 9999; ++i) {
            row.timestamp = u64(i);
            store.insertData(row);
        }
        transaction.commit();
    });
    // 9999 + 1 rows reach the cap exactly, so this event is still accepted and takes sequence
    // number 1.
    send(1);
    EXPECT_EQ(storedRows(), 10000);
    EXPECT_EQ(read<u64>([this] { return d->eventSequence(); }), 1u);
    // One event over the cap: it is dropped before it takes a sequence number, and it does not
    // move to the pending list in memory.
    send(1);
    EXPECT_EQ(storedRows(), 10000);
    EXPECT_EQ(read<u64>([this] { return d->eventSequence(); }), 1u);
    EXPECT_EQ(read<size_t>([this] { return d->pendingCount(); }), 0u);
}

// Without a store the events wait in memory, at most 257; a failed upload keeps them.
TEST_F(AnalyticsFlowTest, PendingEventsWithoutAStore)
{
    // A plain file stands where the data folder should be, so no database can be opened below it.
    const std::string notAFolder = folder("file");
    QFile file(QString::fromStdString(notAFolder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    collector->failUploads(1);
    initialize("pin-a", notAFolder, 20);
    // One event more than the 257 that memory holds; the surplus one is dropped.
    send(258);
    // An upload pass may already hold them (a slow machine); they come back when it fails.
    EXPECT_TRUE(antest::waitFor([this] { return read<size_t>([this] { return d->pendingCount(); }) == 257u; }));
    EXPECT_EQ(read<u64>([this] { return d->visitCount(); }), 1u);

    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 1; }));
    ASSERT_TRUE(antest::waitFor([this] { return read<size_t>([this] { return d->pendingCount(); }) == 257u; }));
    send(1); // beyond the cap: dropped, but schedules the next pass
    ASSERT_TRUE(antest::waitFor([this] { return collector->uploads().size() == 2; }));
    // The second upload carries the whole pending list at once, beginning with the oldest event.
    // The failed first upload adds nothing to this count.
    EXPECT_EQ(collector->events().size(), 257u);
    EXPECT_EQ(collector->events().front()["seq"].asString(), "1");
}

// A change of user opens the new user's store and writes the new pin.
TEST_F(AnalyticsFlowTest, ChangeOfUserMovesToTheNewFolder)
{
    // The long interval keeps each user's rows in their store, where they can be counted.
    initialize("pin-a", folder("a"), 100000);
    send(1, "first");
    initialize("pin-b", folder("b"), 100000);
    send(2, "second");
    EXPECT_EQ(read<std::string>([this] { return d->pin(); }), "pin-b");
    std::vector<DataModel> rows;
    antest::onQueue(d->queue(), [&] { d->store()->selectDatas(0, rows); });
    ASSERT_EQ(rows.size(), 2u);
    for (const DataModel& row : rows)
        EXPECT_NE(row.jsonObj.find(R"("pin":"pin-b")"), std::string::npos) << row.jsonObj;

    // A second store object opens the first user's database directly, to show that its one row
    // stayed there and was not carried over to the new user.
    ZorvanAnStorage first;
    ASSERT_TRUE(first.openDatabaseWithPath(folder("a") + "/analytics", "zorvan_analytics_store"));
    EXPECT_EQ(first.dataCount(), 1);

    // The same user and folder again changes nothing.
    const u64 visits = read<u64>([this] { return d->visitCount(); });
    initialize("pin-b", folder("b"), 100000);
    EXPECT_EQ(read<u64>([this] { return d->visitCount(); }), visits);
}

TEST_F(AnalyticsFlowTest, VisitCountGrowsWithEachInitialisation)
{
    initialize("pin-a", folder("user"), 100000);
    EXPECT_EQ(read<u64>([this] { return d->visitCount(); }), 1u);
    // Stands for a restart of the program: the new object has no memory of the old one, so the
    // count of 2 must come from what was kept in the folder.
    d = std::make_shared<ZorvanAnalyticsPrivate>();
    initialize("pin-a", folder("user"), 100000);
    EXPECT_EQ(read<u64>([this] { return d->visitCount(); }), 2u);
}

TEST(AnalyticsFacadeTest, ReleaseAndConfiguration)
{
    // Copies share one state, but each releases only its own hold on it.
    ZorvanAnalytics analytics;
    ZorvanAnalytics copy(analytics);
    ZorvanAnalyticsConfig config;
    EXPECT_TRUE(analytics.configure(config));
    // A repeated character would make two values encode alike, so such an alphabet is refused.
    // Each refused case below starts from a fresh configuration, so that only one setting is wrong
    // at a time.
    config.alphabet[1] = config.alphabet[0];
    EXPECT_FALSE(analytics.configure(config));
    config = ZorvanAnalyticsConfig();
    config.tokenSecret = "short";
    EXPECT_FALSE(analytics.configure(config));
    config = ZorvanAnalyticsConfig();
    config.intervalUnitMs = 0;
    EXPECT_FALSE(analytics.configure(config));

    analytics.Release();
    EXPECT_FALSE(analytics.Initialize("k", "u", "v", "p", "/nowhere", false));
    // There is no result to check; the call only has to return on a released object.
    analytics.Send(std::make_shared<ZorvanCvData>());
    // The copy still holds the shared state.
    QTemporaryDir dir;
    EXPECT_TRUE(copy.Initialize("k", "u", "v", "p", dir.path().toStdString(), true));
    copy.Release();
}

// The static points go through the process-wide object to the collector.
TEST(AnalyticsFacadeTest, StaticPointsReachTheCollector)
{
    QTemporaryDir dir;
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    auto collector = AnalyticsCollector::install(server);
    auto analytics = ZorvanAnalytics::instance();
    ASSERT_TRUE(analytics);
    EXPECT_EQ(ZorvanAnalytics::instance(), analytics);
    ASSERT_TRUE(analytics->configure(antest::standIn(*collector, 10)));
    analytics->setSegmentId("");
    analytics->setProjId("proj");
    ASSERT_TRUE(analytics->Initialize("KEY0123456789", "device", "2.0", "pin", dir.path().toStdString(), false));
    ZorvanAnalytics::cvPoint("click", "{\"a\":1}", "page");
    ZorvanAnalytics::epPoint("exposure", "label", "page");
    ZorvanAnalytics::pvPoint("home", "x=1");
    // Counts events, not uploads, since the three points may be spread over more than one batch.
    ASSERT_TRUE(antest::waitFor([&] { return collector->events().size() == 3; }));
    const auto events = collector->events();
    EXPECT_EQ(events[0]["cls"].asString(), "click");
    EXPECT_EQ(events[0]["clp"].asString(), "{\"a\":1}");
    EXPECT_EQ(events[1]["eid"].asString(), "exposure");
    EXPECT_EQ(events[2]["typ"].asString(), "pv");
    EXPECT_EQ(collector->uploads().at(0).body["proj_id"].asString(), "proj");
    EXPECT_EQ(collector->policyRequests().size(), 1u);
}

} // namespace
