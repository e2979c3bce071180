// The plug-in module over its queue: what a change of user drops from plugins.db,
// expired page caches, and silence once it has quit or is gone.
#include "ProcessorFixture.h"

#include "vorq_base/LogCapture.h"
#include "vorq_plugin/PluginModule.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>

using namespace plugintest;

namespace {

class PluginModuleTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        if (HasFatalFailure())
            return;
        // The module opens plugins.db itself; the fixture's store reads it between runs.
        onQueue([this] { storage->closeDatabase(); });
    }

    std::shared_ptr<PluginModule> makeModule()
    {
        plugin::PluginModuleSettings moduleSettings;
        moduleSettings.network = settings;
        moduleSettings.webPackages.fileServiceUrl = server->httpBase();
        return std::make_shared<PluginModule>(client, cloud, reports.get(), moduleSettings);
    }
    // Runs the task on the store opened in the folder, then closes it.
    void inStore(const std::string& folder, const std::function<void()>& task)
    {
        onQueue([&] {
            ASSERT_TRUE(storage->openDatabaseWithPath(folder, "waiter"));
            task();
            storage->closeDatabase();
        });
    }
    std::shared_ptr<PluginCacheModel> queryCache(PluginModule& module, const std::string& sessionID)
    {
        auto answers = std::make_shared<Inbox<std::shared_ptr<PluginCacheModel>>>();
        module.queryPluginCache(1, sessionID, "plug", [answers](std::shared_ptr<PluginCacheModel> cache) {
            answers->add(cache);
        });
        return answers->waitFor(1) ? answers->at(0) : nullptr;
    }
};

PluginCacheModel cacheUntil(const std::string& sessionID, u64 expirTime)
{
    PluginCacheModel cache;
    cache.cacheType = 1;
    cache.sessionID = sessionID;
    cache.pluginID = "plug";
    cache.content = "page of " + sessionID;
    cache.expirTime = expirTime;
    return cache;
}

ProductUrlModel linkAt(const std::string& localUrl, u64 timestamp)
{
    ProductUrlModel link;
    link.localUrl = localUrl;
    link.jumpUrl = localUrl + "?jump";
    link.timestamp = timestamp;
    return link;
}

} // namespace

TEST_F(PluginModuleTest, TheLoginTimeDropsExpiredCachesAndProductLinksOlderThanFiveDays)
{
    const u64 fiveDays = 432000000;
    const struct
    {
        u64 loginTime;
        bool cacheAtFiveDaysKept;
        bool linkAt0Kept;
    } cases[] = {
        {0, true, true},
        {fiveDays, false, true},
        {fiveDays + 1, false, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginTime);
        const std::string folder = userFolder() + "/user-" + std::to_string(index++);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        inStore(folder, [&] {
            ASSERT_TRUE(storage->savePluginCache(cacheUntil("at-five-days", fiveDays)));
            ASSERT_TRUE(storage->savePluginCache(cacheUntil("after-five-days", fiveDays + 2)));
            ASSERT_TRUE(storage->saveProductUrl(linkAt("https://item.zorvan.com/0.html", 0)));
            ASSERT_TRUE(storage->saveProductUrl(linkAt("https://item.zorvan.com/2.html", 2)));
        });
        std::shared_ptr<PluginModule> module = makeModule();
        module->didChangeUser("vi.ridiru", "waiter", folder, c.loginTime);
        module->didQuit();
        std::vector<bool> kept;
        inStore(folder, [&] {
            kept = {bool(storage->queryPluginCache(1, "at-five-days", "plug")),
                    bool(storage->queryPluginCache(1, "after-five-days", "plug")),
                    bool(storage->queryProductUrl("https://item.zorvan.com/0.html")),
                    bool(storage->queryProductUrl("https://item.zorvan.com/2.html"))};
        });
        EXPECT_EQ(kept, (std::vector<bool>{c.cacheAtFiveDaysKept, true, c.linkAt0Kept, true}));
    }
}

TEST_F(PluginModuleTest, AnExpiredPageCacheReadsAsNoneAndIsDropped)
{
    std::shared_ptr<PluginModule> module = makeModule();
    module->didChangeUser("vi.ridiru", "waiter", userFolder(), 0);
    module->savePluginCache(cacheUntil("s1", clock->now() + 1000));
    std::shared_ptr<PluginCacheModel> fresh = queryCache(*module, "s1");
    ASSERT_TRUE(fresh);
    EXPECT_EQ("page of s1", fresh->content);

    clock->advance(1000);
    EXPECT_FALSE(queryCache(*module, "s1")) << "expired once not above the current time";
    clock->set(clock->now() - 1000);
    EXPECT_FALSE(queryCache(*module, "s1")) << "the expired row is gone";
    module->didQuit();
}

// A page cache saved while another program holds plugins.db is kept once it lets go.
TEST_F(PluginModuleTest, APageCacheSavedWhileTheStoreIsHeldIsKeptOnceTheFileIsFree)
{
    Database::setDefaultBusyTimeout(100);
    Database::setHeldRetryPause(50);
    std::shared_ptr<PluginModule> module = makeModule();
    module->didChangeUser("vi.ridiru", "waiter", userFolder(), 0);
    EXPECT_FALSE(queryCache(*module, "s1"));
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    sqlite3* other = holdFile(userFolder() + "/plugin/database/plugins.db");
    ASSERT_TRUE(other);
    module->savePluginCache(cacheUntil("s1", clock->now() + 60000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("held by another connection, the write waits for it") != std::string::npos; },
        5000));
    EXPECT_FALSE(queryCache(*module, "s1"));

    releaseFile(other);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return queryCache(*module, "s1") != nullptr; }, 5000));
    module->didQuit();
    Database::setDefaultBusyTimeout(0);
    Database::setHeldRetryPause(0);
}

TEST_F(PluginModuleTest, NothingAnswersOnceTheModuleHasQuitOrIsGone)
{
    std::shared_ptr<PluginModule> module = makeModule();
    module->didChangeUser("vi.ridiru", "waiter", userFolder(), 0);
    auto lists = std::make_shared<Inbox<std::size_t>>();
    module->loadAllPlugins([lists](std::vector<PluginModel> plugins) { lists->add(plugins.size()); });
    ASSERT_TRUE(lists->waitFor(1));

    module->didQuit();
    auto folders = std::make_shared<Inbox<std::string>>();
    module->loadAllPlugins([lists](std::vector<PluginModel> plugins) { lists->add(plugins.size()); });
    module->h5ResourcePath("reception", userFolder(), [folders](const std::string& folder) { folders->add(folder); });
    module->refreshPlugins();
    module->didQuit();
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, lists->size());
    EXPECT_EQ(0u, folders->size());

    // A refresh on its way when the module goes answers nobody.
    std::shared_ptr<PluginModule> gone = makeModule();
    gone->didChangeUser("vi.ridiru", "waiter", userFolder() + "/other", 0);
    gone->authSucceed();
    gone->refreshPlugins();
    gone.reset();
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, reports->lists.size());
}

// The service ends inside the report of a plug-in's logo (the core's last owner let go on
// the plugin queue, and its end quits the module there): the quit closes plugins.db, so the
// rest of that job finds the other plug-in of the same logo no more and tells nobody of it.
TEST_F(PluginModuleTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    struct EndingReports : public Reports
    {
        void pluginNotice(const PluginModel& plugin) override
        {
            Reports::pluginNotice(plugin);
            if (std::shared_ptr<PluginModule> owner = module.lock())
                owner->didQuit();
            noticesAtEnd = notices.size();
        }
        std::weak_ptr<PluginModule> module;
        std::atomic<std::size_t> noticesAtEnd{0};
    };
    const std::string shared = fileAddress("plugin/logos/logo-1.png");
    std::vector<PluginModel> plugins = {makePlugin(2, "a", 1), makePlugin(2, "b", 2)};
    plugins[0].logo = shared;
    plugins[1].logo = shared;
    inStore(userFolder(), [&] { ASSERT_TRUE(storage->savePlugins(2, plugins)); });
    auto ending = std::make_shared<EndingReports>();
    plugin::PluginModuleSettings moduleSettings;
    moduleSettings.network = settings;
    moduleSettings.webPackages.fileServiceUrl = server->httpBase();
    auto module = std::make_shared<PluginModule>(client, cloud, ending.get(), moduleSettings);
    ending->module = module;
    module->didChangeUser("vi.ridiru", "waiter", userFolder(), 0);
    // Both plug-ins of the logo wait for its one download, told in one job.
    module->loadAllPlugins([](std::vector<PluginModel>) {});

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->noticesAtEnd.load() > 0; }));
    // The other plug-in's notice would come right behind the first, on the same job.
    EXPECT_FALSE(ending->notices.waitFor(2, 1000)) << "the other plug-in was told after the end";
    EXPECT_EQ(1u, ending->noticesAtEnd.load());
    module.reset();
}
