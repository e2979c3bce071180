// The waiter module with the components it makes itself, over a login to the stand-in:
// the agent's information, the start-up pull with each answer applied, and the
// processor answering the chat module.
#include "ProcessorTestSupport.h"

#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using waitertest::Texts;

namespace {

class ModuleEndToEndTest : public waitertest::WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        cloud = std::make_shared<CloudStorageService>(false);
        CloudStorageConfig files;
        files.useFileService(server->httpBase());
        cloud->changeFileService(files);
        cloud->changeUser("vi.ridiru", "waiter", dir.path().toStdString());
    }
    void TearDown() override
    {
        if (module)
            module->didQuit();
        module.reset();
        if (cloud)
            cloud->cancelAllReqest();
        cloud.reset();
        WaiterNetworkTest::TearDown();
    }
    std::size_t entryRequests() const
    {
        std::size_t n = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            n += exchange.path == "/entry/getinfo.do";
        return n;
    }

    QTemporaryDir dir;
    std::shared_ptr<Texts> reports = std::make_shared<Texts>();
    std::shared_ptr<Texts> topics = std::make_shared<Texts>();
    waitertest::ProcessorDelegate delegate{reports, topics};
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<waiter::WaiterModule> module;
};

// A delegate whose owner ends as the agent's information reaches it: so the service
// ends when the core's last owner lets go on the waiter queue, quitting the module from
// inside the job that reports. The reports it still gets afterwards are counted.
class EndingDelegate : public waitertest::ProcessorDelegate
{
public:
    EndingDelegate(std::shared_ptr<Texts> reports, std::shared_ptr<Texts> topics)
        : ProcessorDelegate(reports, topics), m_reports(std::move(reports))
    {
    }
    void refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info) override
    {
        ProcessorDelegate::refreshWaiterInfo(fromCache, info);
        if (std::shared_ptr<waiter::WaiterModule> owner = module.lock())
            owner->didQuit();
        reportsAtEnd = m_reports->size();
    }

    std::weak_ptr<waiter::WaiterModule> module;
    std::atomic<std::size_t> reportsAtEnd{0};

private:
    std::shared_ptr<Texts> m_reports;
};

// The module over that delegate, which lives until the module has quit.
class ModuleEndingTest : public ModuleEndToEndTest
{
protected:
    EndingDelegate ending{reports, topics};
};

} // namespace

TEST_F(ModuleEndToEndTest, ALoginPullsEveryTopicAndTheProcessorAnswersTheChatModule)
{
    waiter::WaiterModuleSettings settings;
    settings.delayPullMs = 50;
    module = std::make_shared<waiter::WaiterModule>(client, cloud, &delegate, settings);
    module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), dir.path().toStdString(), nullptr);
    module->authSucceed();

    // The agent's information, then every row of the pull asked and its answer applied.
    const auto seen = [](const Texts& calls, const char* name) { return !waitertest::callsNamed(calls, name).empty(); };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen(*reports, "exam") && seen(*topics, "reception"); }, 15000));
    const std::vector<std::string> agent = waitertest::callsNamed(*reports, "waiterInfo");
    ASSERT_FALSE(agent.empty());
    EXPECT_EQ(agent.back().rfind("waiterInfo 0 10001 示例旗舰店 ", 0), 0u) << agent.back();
    for (const char* function : {"orderStatusCount", "getWaiterReceptionRealTimeData", "queryWaiterExamInfo",
                                 "talloGetWaiterSettings", "getIntelligentSwitchList", "talloGetConfig4B",
                                 "getSlowReplySetting", "getBindRobotInfo4Mall", "talloCheckPaymentHandle"}) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !gatewayBodies(function).empty(); })) << function;
    }
    for (const char* type : {"get_customer_starred_list", "get_black_list", "invite_message_get"})
        EXPECT_TRUE(waitSent(type, 1)) << type;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen(*topics, "overShop"); }));

    // The chat module's requests reach the processor the module made.
    auto products = std::make_shared<Texts>();
    module->queryProduct("p1", "", "", "10001", [products](const waiter::ProductModel& product) {
        products->add(product.pid + " " + product.name);
    });
    ASSERT_TRUE(products->waitFor(1));
    EXPECT_EQ(products->at(0), "p1 示例商品");
    waiter::ConsultSession session;
    session.appID = "app.c";
    session.pin = "buyer1";
    session.venderId = "10001";
    session.sid = "s1";
    session.pid = "p1";
    session.entry = "module_entry";
    session.incomingTime = 1000;
    module->consultEntrances({session});
    EXPECT_TRUE(testsupport::pumpUntil([&] { return entryRequests() == 1; }));
}

// The settings page reads the session marks on the main thread while the waiter queue
// changes users (closing and opening waiter.db) and quits: each read answers the marks
// of one of the users or none, and never touches a store the queue swaps.
TEST_F(ModuleEndToEndTest, SessionMarksAreReadOnTheMainThreadWhileTheQueueChangesUsersAndQuits)
{
    const std::string marks[] = {R"({"tagList":[{"id":1,"tagName":"first"}]})",
                                 R"({"tagList":[{"id":1,"tagName":"second"}]})"};
    const std::string users[] = {dir.path().toStdString() + "/one", dir.path().toStdString() + "/two"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(users[i])));
        waiter::WaiterStorage store;
        ASSERT_TRUE(store.openDatabaseWithPath(users[i], "waiter", nullptr));
        ASSERT_TRUE(store.updateValueWithKey("SESSION_MARK_SETTING", marks[i]));
        store.closeDatabase();
    }
    module = std::make_shared<waiter::WaiterModule>(client, cloud, &delegate, waiter::WaiterModuleSettings());
    // Reads until the user's marks are in (or the times are used up).
    const auto read = [&](int times, const std::string& until) {
        for (int i = 0; i < times; ++i) {
            const std::string mark = module->getSettingMark();
            EXPECT_TRUE(mark.empty() || mark == marks[0] || mark == marks[1]) << mark;
            if (mark == until)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 60; ++round) {
        module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), users[round % 2], nullptr);
        ASSERT_TRUE(read(10000000, marks[round % 2])) << round;
    }
    module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), users[0], nullptr);
    std::thread quitter([this] { module->didQuit(); });
    read(2000, std::string("none"));
    quitter.join();
    read(100, std::string("none"));
}

// The service ends inside the report of the agent's information (the core's last owner
// let go on the waiter queue): the rest of that job, the shop's avatar among it, reports
// to nobody, instead of to the service that is gone.
TEST_F(ModuleEndingTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    waiter::WaiterModuleSettings settings;
    settings.delayPullMs = 50;
    module = std::make_shared<waiter::WaiterModule>(client, cloud, &ending, settings);
    ending.module = module;
    module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), dir.path().toStdString(), nullptr);
    module->authSucceed();

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending.reportsAtEnd.load() > 0; }, 15000));
    // The avatar report comes right behind the agent's information, on the same job.
    testsupport::pumpFor(500);
    const std::vector<std::string> all = reports->all();
    EXPECT_EQ(all.size(), ending.reportsAtEnd.load()) << all.back();
}
