#include "ServicesFixture.h"

#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/inner/CacheVolume.h"
#include "vorq_core/inner/CoreContext.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using servicetest::Inbox;

namespace {

class PerformanceTest : public servicetest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        monitor = context->performanceMonitor();
        ASSERT_TRUE(monitor);
    }
    void TearDown() override
    {
        monitor.reset();
        ServicesTest::TearDown();
    }
    // The database reports heard so far (the disk reports, 3 and 4, left out).
    std::vector<int> databaseReports(const Inbox<std::pair<int, double>>& reports)
    {
        drainCore();
        testsupport::pumpFor(30);
        std::vector<int> kinds;
        for (const auto& report : reports.all()) {
            if (report.first <= 2)
                kinds.push_back(report.first);
        }
        return kinds;
    }

    std::shared_ptr<PerformanceMonitor> monitor;
};

} // namespace

TEST_F(PerformanceTest, ARepeatedDatabaseStateIsReportedAtMostOncePerMinute)
{
    auto reports = std::make_shared<Inbox<std::pair<int, double>>>();
    monitor->setCallback([reports](int kind, double value) { reports->add({kind, value}); });
    struct Step
    {
        u64 advance;
        int state;
        std::vector<int> reportsAfter;
    };
    const std::vector<Step> steps = {
        {0, 0, {}},              // the state already held: nothing
        {0, 1, {1}},
        {59999, 1, {1}},         // within the minute
        {1, 1, {1, 1}},          // a minute after the last report
        {0, 2, {1, 1, 2}},
        {0, 0, {1, 1, 2, 0}},    // normal again, once
        {120000, 0, {1, 1, 2, 0}},
        {0, 7, {1, 1, 2, 0, 0}}, // an unknown state reads as normal and is kept
        {1000, 7, {1, 1, 2, 0, 0}},
    };
    for (const Step& step : steps) {
        clock->advance(step.advance);
        // As the modules report: through the context's database callback.
        context->databaseCallback()(step.state);
        EXPECT_EQ(databaseReports(*reports), step.reportsAfter) << step.state << " after " << step.advance;
    }

    // A second callback hears the last warning again.
    context->databaseCallback()(1);
    auto later = std::make_shared<Inbox<std::pair<int, double>>>();
    monitor->setCallback([later](int kind, double value) { later->add({kind, value}); });
    EXPECT_EQ(databaseReports(*later), std::vector<int>{1});
}

TEST_F(PerformanceTest, DiskTestWritesInTheUsersTempsFolder)
{
    auto results = std::make_shared<Inbox<std::pair<bool, double>>>();
    const auto test = [&] {
        const std::size_t before = results->size();
        monitor->testingDiskPerformance(
            [results](const QString&, bool writable, u64, double free) { results->add({writable, free}); });
        EXPECT_TRUE(results->waitFor(before + 1));
        return results->at(before);
    };
    const auto fine = test();
    EXPECT_TRUE(fine.first);
    EXPECT_GT(fine.second, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root.path("waiter/temps/performance_3451A05F399C.dat"))));

    // A file where the folder belongs: not writable. It is there before the user comes,
    // since the modules make their own folders under "temps" as the user changes.
    ::mkdir(root.path("blocked").c_str(), 0700);
    coretest::writeFile(root.path("blocked/temps"), "not a folder");
    changeUser("blocked");
    EXPECT_FALSE(test().first);

    monitor->testingDiskPerformance(nullptr); // checks, posts nothing
    drainCore();
}

TEST_F(PerformanceTest, CacheCheckWalksTheModulesAndSuggestsDays)
{
    auto answers = std::make_shared<Inbox<std::tuple<int, u64, int>>>();
    monitor->checkCacheDB([answers](int kind, u64 count, int days) { answers->add({kind, count, days}); });
    // A module that stays silent (one without its store) is skipped at the step's
    // deadline; the others answer in time.
    for (int round = 0; round < 50 && answers->size() == 0; ++round) {
        testsupport::pumpFor(100);
        if (answers->size() == 0)
            clock->fire(20000);
    }
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ(answers->at(0), std::make_tuple(0, u64(0), 0)); // fresh stores: nothing to report

    // With no module at all the check answers at once.
    context->setWaiterModule(nullptr);
    context->setChatModule(nullptr);
    context->setSessionModule(nullptr);
    monitor->checkCacheDB([answers](int kind, u64 count, int days) { answers->add({kind, count, days}); });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), std::make_tuple(0, u64(0), 0));

    struct Row
    {
        u64 older, newer;
        int days;
    };
    const Row rows[] = {{299999, 0, 0},       {0, 299999, 0},      {50000, 250000, 15},
                        {200000, 100000, 30}, {0, 300000, 7},      {100000, 200000, 15},
                        {100001, 199999, 30}};
    for (const Row& row : rows)
        EXPECT_EQ(cacheCleanDays(row.older, row.newer), row.days) << row.older << "+" << row.newer;
}
