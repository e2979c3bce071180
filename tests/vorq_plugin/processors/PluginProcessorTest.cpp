// The plug-in processor against the stand-in: the refresh chain of the five kinds,
// the list with its logos, the address that opens a plug-in, product links and robots.
#include "ProcessorFixture.h"
#include "common/Downloads.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPClient.h"
#include "vorq_plugin/inner/PluginProcessor.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using namespace plugintest;

namespace {

const char kProductUrl[] = "https://item.zorvan.com/100012.html";

// Turns a list into "kind:id" texts such as "2:host-delivery". A multiset ignores the order of the
// list but still counts a plug-in that is listed twice.
std::multiset<std::string> kindsAndIds(const std::vector<PluginModel>& plugins)
{
    std::multiset<std::string> out;
    for (const PluginModel& plugin : plugins)
        out.insert(std::to_string(plugin.pluginType) + ":" + plugin.pluginID);
    return out;
}

class PluginProcessorTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before queue and network are used.
        if (HasFatalFailure())
            return;
        processor = std::make_shared<plugin::PluginProcessor>(queue, network, storage, cloud, reports.get());
        onQueue([this] { ASSERT_TRUE(processor->createCachePath(userFolder())); });
    }
    // TearDown calls this on the queue, before it closes the database the processor works with.
    void dropProcessor() override { processor.reset(); }

    // Reads the row past the processor, so a test sees what is stored, also for kinds that are not
    // reported. Null when there is no such row.
    std::shared_ptr<PluginModel> storedPlugin(int kind, const std::string& id)
    {
        std::shared_ptr<PluginModel> found;
        onQueue([&] { found = storage->queryPlugin(kind, id); });
        return found;
    }
    void store(int kind, const std::vector<PluginModel>& plugins)
    {
        // The ASSERT leaves only the lambda: the test is marked as failed, but the caller of store
        // goes on.
        onQueue([&] { ASSERT_TRUE(storage->savePlugins(kind, plugins)); });
    }
    // One refresh chain, to its report.
    std::vector<PluginModel> refresh()
    {
        // Taken before the dispatch, so it is the index of the report this chain will add, however
        // soon that report comes.
        const std::size_t before = reports->lists.size();
        queue->dispatch([p = processor] { p->refreshPlugins(); });
        // A chain that never reports gives an empty list, the same value as a report without
        // plug-ins.
        if (!reports->lists.waitFor(before + 1))
            return {};
        return reports->lists.at(before);
    }
    std::vector<PluginModel> load()
    {
        std::vector<PluginModel> out;
        // The result is written through a reference to a local variable, so this works only
        // because loadAllPlugins calls back before its task ends; onQueue returns after that.
        onQueue([&] { processor->loadAllPlugins([&out](std::vector<PluginModel> plugins) { out = plugins; }); });
        return out;
    }

    std::shared_ptr<plugin::PluginProcessor> processor;
};

} // namespace

TEST_F(PluginProcessorTest, TheChainStoresEveryKindAndReportsTheListOutsidePositions9And10)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    const std::vector<PluginModel> reported = refresh();
    // Kinds 1 and 5 come from the gateway and kind 2 from the plug-in host. The banner and the
    // recommended tool, kinds 3 and 4, are stored by the same chain but must not be in the report.
    EXPECT_EQ(kindsAndIds(reported), (std::multiset<std::string>{"1:parvu-orders", "5:isv-coupons",
                                                                 "2:host-order-helper", "2:host-delivery"}));
    std::shared_ptr<PluginModel> banner = storedPlugin(3, "banner-spring");
    ASSERT_TRUE(banner);
    EXPECT_EQ(9, banner->position);
    ASSERT_TRUE(storedPlugin(4, "recommended-tool"));
    // Loading from the store follows the same rule as the report, so positions 9 and 10 are left
    // out here too.
    EXPECT_EQ(kindsAndIds(load()), kindsAndIds(reported));
    EXPECT_EQ(0, testsupport::countOf(log.text(), "failed"));

    // A failed kind keeps its rows and the chain goes on; a list of none empties its kind.
    script(json(R"({"hostReply":{"status":500}})"));
    // An answer without items differs from no answer: isv-coupons disappears because its list came
    // back empty, while host-delivery stays because its request failed with status 500.
    script(json(R"({"isv":{"code":"0","items":[]},"failures":{"getOtherPluginInfoList":null}})"));
    const std::vector<PluginModel> second = refresh();
    EXPECT_EQ(kindsAndIds(second),
              (std::multiset<std::string>{"1:parvu-orders", "2:host-order-helper", "2:host-delivery"}));
    EXPECT_TRUE(storedPlugin(3, "banner-spring")) << "position 9 kept through its failure";
    for (const char* line : {"query tallo plugin list failed", "query banner plugin list failed",
                             "query recommend plugin list failed"})
        EXPECT_EQ(1, testsupport::countOf(log.text(), line)) << line;
    // Two refreshes with two positions each make four requests. The failure of position 9 in the
    // second chain therefore did not keep position 10 from being asked.
    EXPECT_EQ(4u, requestsOf("/pluginapi/getPluginList4Positions")) << "both positions asked twice";
}

TEST_F(PluginProcessorTest, AFailedGatewayListIsLoggedAndTheHostListsStillCome)
{
    script(json(R"({"failures":{"getOtherPluginInfoList":{"code":"A1","subCode":"B2","msg":"refused"}}})"));
    const std::vector<PluginModel> reported = refresh();
    // One gateway call brings both kind 1 and kind 5, so its refusal leaves only the host's kind 2
    // in the report.
    EXPECT_EQ(kindsAndIds(reported), (std::multiset<std::string>{"2:host-order-helper", "2:host-delivery"}));
    ASSERT_EQ(1u, reports->logs.size());
    // The logged text joins code and subCode as "A1, B2"; the gateway's msg "refused" is not part
    // of it.
    EXPECT_EQ("plugin_list|error|A1, B2", reports->logs.at(0));

    // Without the gateway's authentication the chain starts at the plug-in host.
    auto unauthenticated = std::make_shared<plugin::PluginProcessor>(queue, networkOver(std::make_shared<TCPClient>()),
                                                                     storage, cloud, reports.get());
    // Both counts are taken before the second processor starts, because the first chain has
    // already added to them.
    const std::size_t gatewayCalls = gatewayBodies("getOtherPluginInfoList").size();
    const std::size_t hostCalls = requestsOf("/pluginapi/getList");
    queue->dispatch([unauthenticated] { unauthenticated->refreshPlugins(); });
    // The second processor shares the reports object, so its list is number two, after the one
    // refresh() waited for.
    ASSERT_TRUE(reports->lists.waitFor(2));
    EXPECT_EQ(gatewayCalls, gatewayBodies("getOtherPluginInfoList").size());
    EXPECT_EQ(hostCalls + 1, requestsOf("/pluginapi/getList"));
    // The test's own reference is given up on the queue, as dropProcessor does for the fixture's
    // processor, and not on the main thread at the end of the test.
    onQueue([&unauthenticated] { unauthenticated.reset(); });
}

TEST_F(PluginProcessorTest, AListAskedForThePreviousUserEndsTheChain)
{
    script(json(R"({"holds":{"getOtherPluginInfoList":"lists"}})"));
    queue->dispatch([p = processor] { p->refreshPlugins(); });
    // The request has to be out before the user changes; otherwise the list would not be one asked
    // for the previous user.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gatewayBodies("getOtherPluginInfoList").size() == 1; }));
    onQueue([this] { processor->didChangeUser("vi.ridiru", "waiter", userFolder()); });
    server->release("lists");
    // Something that must not happen cannot be waited for. The pump gives the released answer time
    // to arrive, and the empty task after it returns once the tasks queued before it have run.
    testsupport::pumpFor(300);
    onQueue([] {});
    EXPECT_EQ(0u, requestsOf("/pluginapi/getList"));
    EXPECT_TRUE(load().empty()) << "nothing stored";
    EXPECT_EQ(0u, reports->lists.size());
}

TEST_F(PluginProcessorTest, TwoLoginsWithinASecondGiveOneRefreshASecondAfterTheSecond)
{
    onQueue([this] {
        processor->authSucceed();
        processor->authSucceed();
    });
    // The second login leaves one wait of 1000 ms, not two, so a single refresh follows.
    EXPECT_EQ(clock->waiting(), std::vector<u64>{1000});
    // Real time passes here but the manual clock stands still, so a request now would mean that a
    // login refreshes without waiting.
    testsupport::pumpFor(100);
    EXPECT_TRUE(gatewayBodies("getOtherPluginInfoList").empty());
    ASSERT_TRUE(clock->fire(1000));
    ASSERT_TRUE(reports->lists.waitFor(1));
    EXPECT_EQ(1u, gatewayBodies("getOtherPluginInfoList").size());
    // The refresh that was fired does not start a new wait.
    EXPECT_TRUE(clock->waiting().empty());
}

TEST_F(PluginProcessorTest, LogosAreDownloadedOncePerFileAndReportedByTheirLocalPath)
{
    const std::string shared = fileAddress("plugin/logos/logo-1.png");
    const std::string missing = fileAddress("plugin/logos/missing.png");
    // Plug-ins a and b share one address, and c points to a file the server does not have: one
    // good download, two notices and one failure are expected.
    std::vector<PluginModel> plugins = {makePlugin(2, "a", 1), makePlugin(2, "b", 2), makePlugin(2, "c", 3)};
    plugins[0].logo = shared;
    plugins[1].logo = shared;
    plugins[2].logo = missing;
    store(2, plugins);

    const std::vector<PluginModel> first = load();
    ASSERT_EQ(3u, first.size());
    for (const PluginModel& p : first)
        EXPECT_TRUE(TextUtils::isHttpUrl(p.logo)) << "a missing file keeps the address";
    // Both plug-ins of the shared logo hear of its one download.
    ASSERT_TRUE(reports->notices.waitFor(2));
    // The failing request is seen first, and then 200 ms are left in which a third notice, or a
    // second download of the shared logo, would show.
    testsupport::pumpUntil([&] { return requestsOf("/files/plugin/logos/missing.png") == 1; });
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, requestsOf("/files/plugin/logos/logo-1.png"));
    EXPECT_EQ(2u, reports->notices.size());
    std::string path;
    onQueue([&] { path = processor->logoPath(shared); });
    // The two notices may come in either order, so the id is checked against both names. Each
    // carries the local path in place of the address.
    for (const PluginModel& notice : reports->notices.all()) {
        EXPECT_EQ(path, notice.logo);
        EXPECT_TRUE(notice.pluginID == "a" || notice.pluginID == "b");
    }
    EXPECT_EQ(shared, storedPlugin(2, "a")->logo) << "the store keeps the address";

    // The file is in place now, so this load gives its path for a and b, while c still has its web
    // address.
    const std::vector<PluginModel> second = load();
    EXPECT_EQ(path, second[0].logo);
    EXPECT_EQ(path, second[1].logo);
    EXPECT_EQ(missing, second[2].logo);
    // The missing one is asked for again, the one in place is not.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return requestsOf("/files/plugin/logos/missing.png") == 2; }));
    EXPECT_EQ(1u, requestsOf("/files/plugin/logos/logo-1.png"));
}

TEST_F(PluginProcessorTest, AnEndlessLogoStopsPastItsLimitAndLeavesNoFile)
{
    // The limit is 64 << 10, that is 65536 bytes. It is set before the load, because the load is
    // what starts the download.
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    std::vector<PluginModel> plugins = {makePlugin(2, "a", 1)};
    plugins[0].logo = server->httpBase() + "/endless/logo.png";
    store(2, plugins);
    ASSERT_EQ(1u, load().size());
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::countOf(log.text(), "plugin logo download failed, -5") == 1; }, 15000));
    // Lets the tasks already on the queue finish before the folder is read.
    onQueue([] {});
    // namesIn lists hidden entries too, so a partial file under such a name would also be found.
    EXPECT_TRUE(namesIn(userFolder() + "/plugin/logos").empty());
    EXPECT_EQ(0u, reports->notices.size());
}

TEST_F(PluginProcessorTest, ALogoRemovedFromTheFolderIsDownloadedAgainAtTheNextLoad)
{
    const std::string logo = fileAddress("plugin/logos/logo-1.png");
    std::vector<PluginModel> plugins = {makePlugin(2, "a", 1)};
    plugins[0].logo = logo;
    store(2, plugins);
    load();
    // The notice tells that the file is in place; without waiting for it the check of the path
    // below could come too early.
    ASSERT_TRUE(reports->notices.waitFor(1));
    std::string path;
    onQueue([&] { path = processor->logoPath(logo); });
    ASSERT_TRUE(FileUtils::fileExists(path));

    // A folder unchanged for an hour: its listing is kept from one load to the next.
    std::filesystem::last_write_time(userFolder() + "/plugin/logos",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Loaded twice, so that the second load can use the listing the first one kept. The removal
    // that follows then meets a kept listing, not a new one.
    EXPECT_EQ(path, load()[0].logo);
    EXPECT_EQ(path, load()[0].logo);
    ASSERT_TRUE(FileUtils::removeFile(path));
    EXPECT_EQ(logo, load()[0].logo) << "a logo that is gone is not reported by its path";
    // The first of the two requests was the download at the start of the test, the second follows
    // from the load after the removal.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return requestsOf("/files/plugin/logos/logo-1.png") == 2; }));
}

TEST_F(PluginProcessorTest, ALogoFileIsTheHashOfItsAddressWithACleanExtension)
{
    // Expected extensions: "PNG" is put in lower case, the query after "jpeg" is cut off, and an
    // extension that is too long or has characters such as "%" is dropped as a whole. The name
    // itself never comes from the address, so "..%2F" cannot lead out of the logo folder.
    const struct
    {
        const char* url;
        const char* extension;
    } cases[] = {
        {"https://img.zorvan.com/p/logo.PNG", ".png"},
        {"https://img.zorvan.com/p/logo.jpeg?size=2", ".jpeg"},
        {"https://img.zorvan.com/p/logo", ""},
        {"https://img.zorvan.com/p/logo.longextension", ""},
        {"https://img.zorvan.com/p/logo.p%2F..%2Fx", ""},
        {"https://img.zorvan.com/p/..%2F..%2Fetc%2Fpasswd", ""},
    };
    std::set<std::string> paths;
    for (const auto& c : cases) {
        std::string path;
        onQueue([&] { path = processor->logoPath(c.url); });
        // The digest covers the whole address as written, with its query and its upper case
        // letters, and gives 64 hex digits.
        const std::string digest = QCryptographicHash::hash(c.url, QCryptographicHash::Sha256).toHex().toStdString();
        EXPECT_EQ(userFolder() + "/plugin/logos/" + digest + c.extension, path) << c.url;
        paths.insert(path);
    }
    // Four of the six have no extension, so only the digest keeps their paths apart.
    EXPECT_EQ(std::size(cases), paths.size());
    std::string none;
    onQueue([&] { none = processor->logoPath(""); });
    EXPECT_EQ("", none);
}

TEST_F(PluginProcessorTest, TheOpenAddressDependsOnKindPlatformHostChannelAndMode)
{
    PluginModel parvu = makePlugin(1, "parvu-orders", 1);
    parvu.serviceCode = "svc-orders";
    parvu.version = "1.4.0";
    std::vector<PluginModel> parvus = {parvu};
    for (int platform : {0, 1, 2, 3, 4}) {
        // The copies share the service code but have their own id and url. The second part of an
        // answer therefore tells which way was taken: "svc-orders" when the host opens the
        // plug-in, the plug-in's id when a page does.
        PluginModel p = parvu;
        p.pluginID = "parvu-p" + std::to_string(platform);
        p.url = "https://plugins.zorvan.com/" + p.pluginID;
        p.platformCode = platform;
        parvus.push_back(p);
    }
    store(1, parvus);
    store(5, {makePlugin(5, "isv-coupons", 1)});
    PluginModel host = makePlugin(2, "host-free", 1);
    host.freeLogin = 1;
    PluginModel plain = makePlugin(2, "host-plain", 2);
    PluginModel empty = makePlugin(2, "host-empty", 3);
    // The row exists but has no address, which must give the same empty answer as an unknown id.
    empty.url.clear();
    store(2, {host, plain, empty});
    store(3, {makePlugin(3, "banner", 1, 9)});
    // isOrder chooses the address: with 1 parvu-p2 opens its pluginOpenUrl, with 0 parvu-p3 opens
    // its orderUrl, and the "x" must not come out.
    script(json(R"({"openUrls":{"parvu-p2":{"isOrder":1,"pluginOpenUrl":"https://open/p2"},
                                "parvu-p3":{"isOrder":0,"pluginOpenUrl":"x","orderUrl":"https://order/p3"}}})"));

    const std::string freeLogin = server->httpBase() + "/plugin/freeLogin?";
    // With the host channel, platforms 0, 1 and 4 open their stored url in the host, while 2 and 3
    // ask the gateway. Types 0 and -1 find the plug-in by its id alone. A plug-in with freeLogin
    // set goes through the free-login address in modes 0, 1, 2 and 4; mode 3 opens its stored url.
    const struct
    {
        int type;
        const char* id;
        bool hostChannel;
        int mode;
        std::string url; // a prefix for the free-login address
        const char* extra;
        bool hostOpen;
    } cases[] = {
        {1, "parvu-p0", true, 0, "https://plugins.zorvan.com/parvu-p0", "svc-orders", true},
        {1, "parvu-p1", true, 0, "https://plugins.zorvan.com/parvu-p1", "svc-orders", true},
        {1, "parvu-p4", true, 0, "https://plugins.zorvan.com/parvu-p4", "svc-orders", true},
        {1, "parvu-p2", true, 0, "https://open/p2", "parvu-p2", false},
        {1, "parvu-p3", true, 0, "https://order/p3", "parvu-p3", false},
        {1, "parvu-orders", false, 0, "https://plugins.zorvan.com/open/parvu-orders", "parvu-orders", false},
        {5, "isv-coupons", true, 0, "https://isv.zorvan.com/start/isv-coupons", "isv-coupons", false},
        {0, "isv-coupons", false, 0, "https://isv.zorvan.com/start/isv-coupons", "isv-coupons", false},
        {-1, "host-plain", false, 0, "https://plugins.zorvan.com/host-plain", "host-plain", false},
        {2, "host-free", false, 0, freeLogin, "host-free", false},
        {2, "host-free", false, 1, freeLogin, "host-free", false},
        {2, "host-free", false, 2, freeLogin, "host-free", false},
        {2, "host-free", false, 4, freeLogin, "host-free", false},
        {2, "host-free", false, 3, "https://plugins.zorvan.com/host-free", "host-free", false},
        {3, "banner", false, 0, "https://plugins.zorvan.com/banner", "banner", false},
        {2, "banner", false, 0, "", "", false},     // another kind
        {2, "host-empty", false, 0, "", "", false}, // nothing to open
        {0, "unknown", false, 0, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.id + " mode " + std::to_string(c.mode));
        // The inboxes are shared with the callback, so an answer that comes after the wait has
        // given up still has a place to go.
        auto answers = std::make_shared<Inbox<std::string>>();
        auto threads = std::make_shared<Inbox<std::thread::id>>();
        queue->dispatch([p = processor, c, answers, threads] {
            p->pluginOpenURL(c.type, c.id, c.hostChannel, c.mode,
                             [answers, threads](const std::string& url, const std::string& extra, bool hostOpen) {
                                 threads->add(std::this_thread::get_id());
                                 answers->add(url + "|" + extra + "|" + (hostOpen ? "host" : "page"));
                             });
        });
        ASSERT_TRUE(answers->waitFor(1));
        const std::string got = answers->at(0);
        const std::string tail = std::string("|") + c.extra + "|" + (c.hostOpen ? "host" : "page");
        // rfind with position 0 finds the text only at the very start, so this is a prefix check.
        // The free-login address goes on after its "?" with parameters that are not compared.
        EXPECT_EQ(0u, got.rfind(c.url, 0)) << got;
        // The min keeps the start of substr from going below zero when the answer is shorter than
        // the expected tail.
        EXPECT_EQ(tail, got.substr(got.size() - std::min(got.size(), tail.size()))) << got;
        EXPECT_EQ(std::this_thread::get_id(), threads->at(0)) << "answered on the main thread";
    }
    // The three calls are parvu-p2, parvu-p3 and parvu-orders without the host channel; the two
    // ISV calls below are isv-coupons with type 5 and with type 0.
    EXPECT_EQ(3u, gatewayBodies("doParvuPluginInfo").size()) << "only kind 1 off the host path";
    EXPECT_EQ(2u, gatewayBodies("doISVPluginInfo").size());
}

TEST_F(PluginProcessorTest, TheCountedPluginSendsItsStateLogFirst)
{
    PluginModel counted = makePlugin(2, "513c5697f83d46de9bc19a37f07f41f1", 1);
    // Differs from the counted id only in its last character, so a comparison of a part of the id
    // would be noticed.
    PluginModel near = makePlugin(2, "513c5697f83d46de9bc19a37f07f41f2", 2);
    PluginModel countedEmpty = makePlugin(4, "513c5697f83d46de9bc19a37f07f41f1", 1);
    countedEmpty.url.clear();
    store(2, {counted, near});
    store(4, {countedEmpty});
    const struct
    {
        int type;
        std::string id;
        // The total after the case, not its own share: the first case sends one log, and the total
        // stays 1 for the similar id and for the counted id without an address.
        std::size_t logs;
    } cases[] = {{2, counted.pluginID, 1}, {2, near.pluginID, 1}, {4, countedEmpty.pluginID, 1}};
    for (const auto& c : cases) {
        auto answers = std::make_shared<Inbox<std::string>>();
        queue->dispatch([p = processor, c, answers] {
            p->pluginOpenURL(c.type, c.id, false, 0,
                             [answers](const std::string& url, const std::string&, bool) { answers->add(url); });
        });
        ASSERT_TRUE(answers->waitFor(1));
        testsupport::pumpUntil([&] { return requestsOf("/common/logPluginState") >= c.logs; }, 1000);
        EXPECT_EQ(c.logs, requestsOf("/common/logPluginState")) << c.id;
    }
    EXPECT_EQ("1", formValue(requestsTo("/common/logPluginState").at(0), "state"));
}

TEST_F(PluginProcessorTest, AJumpAddressIsKeptTwoDaysAndOnlyThenRefreshed)
{
    const auto jump = [this](const std::string& url) {
        auto answers = std::make_shared<Inbox<std::string>>();
        queue->dispatch([p = processor, url, answers] {
            p->outSiteJumpUrl("v1", url, [answers](const std::string& text) { answers->add(text); });
        });
        return answers->waitFor(1) ? answers->at(0) : std::string("<none>");
    };
    const std::string sdx = server->httpBase() + "/sdx?venderId=v1";
    EXPECT_EQ("https://shop.example.org/a", jump("https://shop.example.org/a"));
    EXPECT_EQ(0u, gatewayBodies("getSdxUrl").size()) << "not a product page";

    EXPECT_EQ(sdx, jump(kProductUrl));
    EXPECT_EQ(1u, gatewayBodies("getSdxUrl").size());
    // The advances add up. 172800000 ms is 2 * 24 * 3600 * 1000, so at exactly two days the kept
    // address still counts and there is 1 call; one millisecond later there are 2.
    const struct
    {
        u64 advance;
        std::size_t calls;
    } steps[] = {{0, 1}, {172800000, 1}, {1, 2}};
    for (const auto& step : steps) {
        clock->advance(step.advance);
        EXPECT_EQ(sdx, jump(kProductUrl));
        testsupport::pumpUntil([&] { return gatewayBodies("getSdxUrl").size() >= step.calls; }, 1000);
        EXPECT_EQ(step.calls, gatewayBodies("getSdxUrl").size()) << "after " << step.advance;
    }
    // A jump address that is no web address is neither kept nor handed on.
    script(json(R"({"failures":{"getSdxUrl":null}})"));
    // The answer has the success code "0", so the file address alone is the reason to turn it
    // down.
    server->handleFunction("getSdxUrl", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value body(Json::objectValue);
        body["sdxUrl"] = "file:///etc/passwd";
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["body"] = body;
        return devserver::HttpAnswer::json(answer);
    });
    // A product page not used before, since kProductUrl already has a jump address in the store.
    // The agent gets this address back as it was.
    const std::string other = "https://item.zorvan.com/200.html";
    EXPECT_EQ(other, jump(other));
    std::shared_ptr<ProductUrlModel> kept;
    onQueue([&] { kept = storage->queryProductUrl(other); });
    EXPECT_FALSE(kept);
}

// plugins.db held by another connection when the jump address arrives: the agent gets
// it at once, and the store keeps it once the file is free.
TEST_F(PluginProcessorTest, AJumpAddressAnsweredWhileTheStoreIsHeldIsKeptOnceTheFileIsFree)
{
    // A static setting that outlasts the test, which is why it goes back to 0 at the end. With 50
    // the write is tried again soon after the file is free.
    Database::setHeldRetryPause(50);
    onQueue([this] {
        storage->setWriteQueue(queue);
        // SQLite waits this many milliseconds for a lock before it reports the file as busy, so
        // the first try of the write gives up quickly.
        storage->setBusyTimeout(100);
    });
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    sqlite3* other = holdFile(userFolder() + "/plugin/database/plugins.db");
    ASSERT_TRUE(other);
    auto answers = std::make_shared<Inbox<std::string>>();
    queue->dispatch([p = processor, answers] {
        p->outSiteJumpUrl("v1", kProductUrl, [answers](const std::string& text) { answers->add(text); });
    });
    // The other connection still holds the file here, so this answer cannot have waited for the
    // write.
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(server->httpBase() + "/sdx?venderId=v1", answers->at(0));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("held by another connection, the write waits for it") != std::string::npos; },
        5000));
    // Gives an empty text when there is no row. Reading works while the file is held, because an
    // immediate transaction that has written nothing shuts out writers, not readers.
    const auto kept = [this] {
        std::shared_ptr<ProductUrlModel> found;
        onQueue([&] { found = storage->queryProductUrl(kProductUrl); });
        return found ? found->jumpUrl : std::string();
    };
    EXPECT_EQ("", kept());

    releaseFile(other);
    // Nobody asks for the address again: the waiting write has to be repeated by itself after the
    // release.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !kept().empty(); }, 5000));
    EXPECT_EQ(server->httpBase() + "/sdx?venderId=v1", kept());
    Database::setHeldRetryPause(0);
}

TEST_F(PluginProcessorTest, ARobotIsAnsweredFromTheStoreForFourHoursAndAlwaysAnswered)
{
    const auto ask = [this](const std::string& code) {
        auto answers = std::make_shared<Inbox<std::string>>();
        queue->dispatch([p = processor, code, answers] {
            p->queryRobotInfo("v1", code, [answers](int result, const RobotModel& robot) {
                answers->add(std::to_string(result) + "|" + robot.robotCode + "|" + robot.name);
            });
        });
        return answers->waitFor(1) ? answers->at(0) : std::string("<none>");
    };
    EXPECT_EQ("1|robot-1|Night robot", ask("robot-1"));
    EXPECT_EQ(1u, gatewayBodies("queryRobotInfo").size());
    // Four hours are 14400000 ms. At 14399999 the store still answers; one more millisecond
    // reaches the limit and the gateway is asked again. Here the exact limit already counts as
    // old, unlike the two days of a jump address.
    const struct
    {
        u64 advance;
        std::size_t calls;
    } steps[] = {{14399999, 1}, {1, 2}};
    for (const auto& step : steps) {
        clock->advance(step.advance);
        EXPECT_EQ("1|robot-1|Night robot", ask("robot-1"));
        EXPECT_EQ(step.calls, gatewayBodies("queryRobotInfo").size());
    }
    // A robot stored without a name is asked for again.
    onQueue([this] {
        RobotModel nameless;
        nameless.robotCode = "robot-2";
        // Stamped with the present time, so its age is no reason to ask again, only the missing
        // name is.
        nameless.lastTimestamp = clock->now();
        ASSERT_TRUE(storage->saveRobot(nameless));
    });
    EXPECT_EQ("-1|robot-2|", ask("robot-2")) << "refused: the stored one answers";
    // Two calls were for robot-1 and the third is for robot-2.
    EXPECT_EQ(3u, gatewayBodies("queryRobotInfo").size());
    // Neither the gateway nor the store has this robot, yet the callback comes, with the code that
    // was asked for and no name.
    EXPECT_EQ("-1|unknown|", ask("unknown"));
    // Without the gateway's authentication: its own code.
    auto unauthenticated = std::make_shared<plugin::PluginProcessor>(queue, networkOver(std::make_shared<TCPClient>()),
                                                                     storage, cloud, reports.get());
    auto answers = std::make_shared<Inbox<int>>();
    queue->dispatch([unauthenticated, answers] {
        unauthenticated->queryRobotInfo("v1", "robot-9", [answers](int code, const RobotModel&) { answers->add(code); });
    });
    ASSERT_TRUE(answers->waitFor(1));
    // Differs from the -1 of a refused query, so a caller can tell that the gateway was not ready
    // to be asked.
    EXPECT_EQ(-1001, answers->at(0));
    onQueue([&unauthenticated] { unauthenticated.reset(); });
}
