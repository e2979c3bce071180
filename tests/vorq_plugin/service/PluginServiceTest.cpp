// The plug-in service of a started core against the stand-in: who owns the observers
// and what reaches them, the web-package folders it keeps per user, robots and page
// caches on the main thread, and which outside links open, and how signed in.
#include "../../vorq_core/services/ServicesFixture.h"

#include "common/StandIn.h"
#include "common/UrlCatcher.h"
#include "devserver/handlers/PluginFiles.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/PluginServicePrivate.h"
#include "vorq_network/TCPClient.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <chrono>
#include <thread>

using servicetest::Inbox;

namespace {

const char kTrusted[] = "https://shop.zorvan.com/page?x=1&y=%C3%A9";

// What one observer was told ("ids" or "theme|ids|ids"), and whether it still lives.
struct Seen
{
    Inbox<std::string> lists;
    Inbox<bool> onMainThread;
};

template <class Items> std::string idsOf(const Items& items)
{
    std::string out;
    for (const auto* item : items)
        out += (out.empty() ? "" : ",") + item->itemID.toStdString();
    return out;
}

QPluginListObserver* listObserver(const std::shared_ptr<Seen>& seen, std::weak_ptr<int>& alive)
{
    auto token = std::make_shared<int>(0);
    alive = token;
    auto* observer = new QPluginListObserver;
    observer->pluginListChanged = [seen, token](const QVector<QPluginInfo*>& plugins) {
        std::string ids;
        for (const QPluginInfo* plugin : plugins)
            ids += (ids.empty() ? "" : ",") + plugin->pluginID.toStdString();
        seen->onMainThread.add(MainQueue::isMainThread());
        seen->lists.add(ids);
        qDeleteAll(plugins);
    };
    return observer;
}

QLeftbarObserver* leftbarObserver(const std::shared_ptr<Seen>& seen, std::weak_ptr<int>& alive)
{
    auto token = std::make_shared<int>(0);
    alive = token;
    auto* observer = new QLeftbarObserver;
    observer->leftbarListChanged = [seen, token](const QString& theme, const QVector<QLeftbarItem*>& first,
                                                 const QVector<QLeftbarItem*>& second) {
        seen->onMainThread.add(MainQueue::isMainThread());
        seen->lists.add(theme.toStdString() + "|" + idsOf(first) + "|" + idsOf(second));
        qDeleteAll(first);
        qDeleteAll(second);
    };
    return observer;
}

class PluginServiceTest : public servicetest::ServicesTest
{
protected:
    void configure() override
    {
        for (std::string* url : {&config.pluginHostUrl, &config.pluginLogUrl, &config.passportUrl,
                                 &config.fileServiceUrl})
            *url = server->httpBase();
        config.passportSignKey = devserver::passportSignKey();
    }
    void SetUp() override
    {
        ServicesTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testsupport::connectAgent(*context->tcpClient(), *server));
        context->setVenderId("1001");
        service = context->pluginService();
        ASSERT_TRUE(service);
    }
    void TearDown() override
    {
        service.reset();
        ServicesTest::TearDown();
    }

    // Returns once the plug-in queue ran what came before and its answer reached the
    // main thread.
    void drain()
    {
        auto done = std::make_shared<Inbox<int>>();
        service->loadAllPlugins([done](const QVector<QPluginInfo*>& plugins) {
            qDeleteAll(plugins);
            done->add(0);
        });
        ASSERT_TRUE(done->waitFor(1));
    }
    // Blocks the main thread (so nothing is delivered there) until the stand-in has
    // answered the chain's last list, then a little longer for its report to be posted.
    void refreshWithoutDelivery(std::size_t lastListsBefore)
    {
        service->refreshPlugins();
        const auto lastLists = [this] {
            std::size_t n = 0;
            for (const devserver::HttpExchange& exchange : server->httpRequests())
                n += exchange.path == "/pluginapi/getPluginList4Positions" ? 1 : 0;
            return n;
        };
        for (int i = 0; i < 500 && lastLists() < lastListsBefore + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // POST /plugin/script of the stand-in.
    void scriptPlugins(const std::string& text)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = text;
        ASSERT_EQ(200, server->answerAs("/plugin/script", exchange).status);
    }

    std::shared_ptr<PluginService> service;
};

} // namespace

TEST_F(PluginServiceTest, AListObserverHearsTheListOnTheMainThreadUntilItIsRemoved)
{
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<int> alive;
    QPluginListObserver* observer = listObserver(seen, alive);
    service->addPluginListObserver(nullptr);
    service->addPluginListObserver(observer);
    ASSERT_TRUE(seen->lists.waitFor(1)) << "handed the current list";
    EXPECT_EQ("", seen->lists.at(0));
    service->addPluginListObserver(observer);
    drain();
    service->refreshPlugins();
    ASSERT_TRUE(seen->lists.waitFor(2));
    EXPECT_EQ("parvu-orders,isv-coupons,host-delivery,host-order-helper", seen->lists.at(1));
    drain();
    EXPECT_EQ(2u, seen->lists.size()) << "registered once";
    EXPECT_EQ(std::vector<bool>(2, true), seen->onMainThread.all());

    // A report on its way when the observer goes is dropped.
    refreshWithoutDelivery(2);
    service->removePluginListObserver(observer);
    drain();
    testsupport::pumpFor(100);
    EXPECT_EQ(2u, seen->lists.size());
    EXPECT_TRUE(alive.expired()) << "deleted by the service";
    service->removePluginListObserver(observer); // no longer registered: nothing happens
    drain();
}

TEST_F(PluginServiceTest, TheServiceHoldsOneLeftbarObserverAndDeletesTheOnesItDrops)
{
    auto seenA = std::make_shared<Seen>();
    auto seenB = std::make_shared<Seen>();
    std::weak_ptr<int> aliveA;
    std::weak_ptr<int> aliveB;
    std::weak_ptr<int> aliveC;
    QLeftbarObserver* a = leftbarObserver(seenA, aliveA);
    QLeftbarObserver* b = leftbarObserver(seenB, aliveB);
    QLeftbarObserver* c = leftbarObserver(std::make_shared<Seen>(), aliveC);
    // Without icons: no download reports the items again.
    scriptPlugins(R"({"leftbar":[{"type":1,"id":"leftbar-orders","name":"Orders","orderId":1,
                      "link":"https://plugins.zorvan.com/leftbar/orders",
                      "iconStyleList":[{"theme":"default","normal":"","checked":""}]}]})");

    service->addLeftbarObserver(nullptr, "default", true);
    service->addLeftbarObserver(a, "default", true);
    ASSERT_TRUE(seenA->lists.waitFor(2)) << "the stored items, then the gateway's";
    EXPECT_EQ("default||", seenA->lists.at(0));
    EXPECT_EQ("default|leftbar-orders|", seenA->lists.at(1));

    service->addLeftbarObserver(b, "default", false);
    ASSERT_TRUE(seenB->lists.waitFor(1));
    EXPECT_EQ("default|leftbar-orders|", seenB->lists.at(0));
    EXPECT_TRUE(aliveA.expired()) << "replaced and deleted";
    EXPECT_EQ(2u, seenA->lists.size());

    service->removeLeftbarObserver(c);
    drain();
    EXPECT_FALSE(aliveB.expired()) << "removing one not held changes nothing";
    delete c;
    EXPECT_TRUE(aliveC.expired());

    service->removeLeftbarObserver(b);
    service->refreshLeftbar("default", false);
    drain();
    testsupport::pumpFor(100);
    EXPECT_TRUE(aliveB.expired());
    EXPECT_EQ(1u, seenB->lists.size());
    EXPECT_EQ(std::vector<bool>(1, true), seenB->onMainThread.all());
}

TEST_F(PluginServiceTest, AFolderAskedForBeforeIsAnsweredAtOnceUntilTheUserChanges)
{
    const std::string shipped = root.path("app") + "/unlisted";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(shipped)));
    QFile config(QString::fromStdString(shipped + "/config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly) && config.write(R"({"pkgVersion":"1.0","fileList":[]})") > 0);
    config.close();
    auto folders = std::make_shared<Inbox<std::string>>();
    const auto ask = [&] {
        auto returned = std::make_shared<bool>(false);
        service->h5ResourcePath("unlisted", shipped, [folders, returned](const std::string& folder) {
            folders->add(folder + (*returned ? "" : " at once"));
        });
        *returned = true;
    };
    ask();
    ASSERT_TRUE(folders->waitFor(1));
    ask();
    ASSERT_EQ(2u, folders->size());
    EXPECT_EQ((std::vector<std::string>{shipped, shipped + " at once"}), folders->all());

    changeUser("other");
    testsupport::pumpFor(50);
    ask();
    ASSERT_TRUE(folders->waitFor(3));
    EXPECT_EQ(shipped, folders->at(2)) << "asked again for the new user";
}

TEST_F(PluginServiceTest, RobotsAndPageCachesAreAlwaysAnsweredOnTheMainThread)
{
    auto robots = std::make_shared<Inbox<std::string>>();
    for (const char* code : {"robot-1", "robot-unknown"}) {
        service->queryRobotInfo(code, [robots, code](int result, const QRobotInfo& robot) {
            robots->add(std::string(code) + "|" + (result == 1 ? "1" : "failed") + "|" + robot.name.toStdString() +
                        "|" + (MainQueue::isMainThread() ? "main" : "other"));
        });
    }
    ASSERT_TRUE(robots->waitFor(2));
    std::vector<std::string> answers = robots->all();
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ((std::vector<std::string>{"robot-1|1|Night robot|main", "robot-unknown|failed||main"}), answers);

    QPluginCache cache;
    cache.cacheType = 2;
    cache.sessionID = QStringLiteral("session-1");
    cache.pluginID = QStringLiteral("plug");
    cache.content = QStringLiteral("r\u00e9sum\u00e9");
    cache.expirTime = clock->now() + 60000;
    service->savePluginCache(cache);
    auto caches = std::make_shared<Inbox<std::string>>();
    for (const char* session : {"session-1", "session-2"}) {
        service->queryPluginCache(2, session, "plug", [caches](const QPluginCache& found) {
            caches->add(found.sessionID.toStdString() + "|" + found.content.toStdString() + "|" +
                       std::to_string(found.expirTime) + "|" + (MainQueue::isMainThread() ? "main" : "other"));
        });
    }
    ASSERT_TRUE(caches->waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"session-1|r\xc3\xa9sum\xc3\xa9|0|main", "||0|main"}), caches->all());
}

TEST_F(PluginServiceTest, OnlyWebAddressesOpenAndTrustedOnesSignInWhenTheFreeLoginIsDue)
{
    UrlCatcher catcher({"http", "https", "file", "javascript", "ftp"});
    const auto opened = [&](std::size_t count) {
        testsupport::pumpUntil([&] { return std::size_t(catcher.opened.size()) >= count; }, 5000);
        testsupport::pumpFor(50);
        return catcher.opened.size() == int(count) ? catcher.opened.last() : QUrl();
    };
    const auto signedIn = [this](const QUrl& url) {
        const QUrlQuery query(url);
        return url.toString(QUrl::RemoveQuery) == QString::fromStdString(server->httpBase() + "/uc/nplogin") &&
               query.queryItemValue("t", QUrl::FullyDecoded) == QStringLiteral("login-token-1") &&
               query.queryItemValue("ReturnUrl", QUrl::FullyDecoded) == QString::fromUtf8(kTrusted);
    };

    std::size_t count = 0;
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://zorvan.com/x", ""})
        service->OpenOutSideUrl(refused);
    testsupport::pumpFor(300);
    EXPECT_TRUE(catcher.opened.isEmpty()) << catcher.opened.value(0).toString().toStdString();
    service->OpenOutSideUrl("www.example.org/a?b=1");
    EXPECT_EQ(QUrl("https://www.example.org/a?b=1"), opened(++count));
    service->OpenOutSideUrl("https://passport.zorvan.com/x");
    EXPECT_EQ(QUrl("https://passport.zorvan.com/x"), opened(++count)) << "the excluded host";

    service->OpenOutSideUrl(kTrusted);
    EXPECT_TRUE(signedIn(opened(++count))) << catcher.opened.last().toString().toStdString();
    service->OpenOutSideUrl(kTrusted);
    EXPECT_EQ(QUrl(QString::fromUtf8(kTrusted)), opened(++count)) << "signed in two hours before";

    const struct
    {
        const char* when;
        std::function<void()> move;
        bool signs;
    } steps[] = {
        {"two hours later", [this] { clock->advance(7200000); }, false},
        {"past two hours", [this] { clock->advance(1); }, true},
        {"the clock set back", [this] { clock->set(clock->now() - 1000); }, true},
        {"a reset", [this] { service->resetFreeLoginTime(); }, true},
    };
    for (const auto& step : steps) {
        step.move();
        service->OpenOutSideUrl(kTrusted);
        const QUrl url = opened(++count);
        EXPECT_EQ(step.signs, signedIn(url)) << step.when << " " << url.toString().toStdString();
        if (!step.signs) {
            EXPECT_EQ(QUrl(QString::fromUtf8(kTrusted)), url) << step.when;
        }
    }

    // Without a token the link opens as it is.
    scriptPlugins(R"({"loginToken":{"reply":"failure"}})");
    service->resetFreeLoginTime();
    service->OpenOutSideUrl(kTrusted);
    EXPECT_EQ(QUrl(QString::fromUtf8(kTrusted)), opened(++count));
}

TEST_F(PluginServiceTest, TheBrowserJumpAsksForASignInOnlyOnTrustedHostsAndRelaysWithTheCheckedAddress)
{
    UrlCatcher catcher({"http", "https", "file"});
    auto ways = std::make_shared<Inbox<bool>>();
    const auto way = [ways](bool token) { ways->add(token); };
    service->jumpToSystemBrowser("https://www.example.org/a", true, way);
    service->jumpToSystemBrowser(kTrusted, false, way);
    service->jumpToSystemBrowser("file:///etc/passwd", true, way);
    service->jumpToSystemBrowser(kTrusted, true, way);
    ASSERT_TRUE(ways->waitFor(1));
    EXPECT_FALSE(ways->at(0)) << "the relay way unless rolled back";
    ASSERT_EQ(2, catcher.opened.size());
    EXPECT_EQ(QUrl("https://www.example.org/a"), catcher.opened.at(0));
    EXPECT_EQ(QUrl(QString::fromUtf8(kTrusted)), catcher.opened.at(1));

    service->jumpToSystemBrowser(kTrusted, "2.0.0", "agent/1", "eid-1", "eid-2", {"a=b"});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return catcher.opened.size() == 3; }, 10000));
    const QUrl relay = catcher.opened.at(2);
    EXPECT_EQ(QString::fromStdString(server->httpBase() + "/npl/relay"), relay.toString(QUrl::RemoveQuery));
    EXPECT_EQ(QString::fromUtf8(kTrusted), QUrlQuery(relay).queryItemValue("ReturnUrl", QUrl::FullyDecoded));

    // Signed in just now: the next jump opens at once.
    service->jumpToSystemBrowser(kTrusted, true, way);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return catcher.opened.size() == 4; }));
    EXPECT_EQ(1u, ways->size());
}

TEST_F(PluginServiceTest, NothingAnswersOnceTheCoreHasQuit)
{
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<int> alive;
    service->addPluginListObserver(listObserver(seen, alive));
    ASSERT_TRUE(seen->lists.waitFor(1));
    context->quitApp();
    auto answers = std::make_shared<Inbox<int>>();
    service->loadAllPlugins([answers](const QVector<QPluginInfo*>& plugins) {
        qDeleteAll(plugins);
        answers->add(0);
    });
    service->queryRobotInfo("robot-1", [answers](int, const QRobotInfo&) { answers->add(1); });
    service->refreshPlugins();
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, answers->size());
    EXPECT_EQ(1u, seen->lists.size());
    service.reset();
    context.reset();
    EXPECT_TRUE(alive.expired()) << "freed with the service";
}

TEST(TrustedLinks, HostsEqualToOrBelowATrustedDomainAndNotTheExcludedOne)
{
    const TrustedLinks links = TrustedLinks::fromText(" zorvan.com, ZorvanMall.COM ,,", "Passport.Zorvan.com");
    EXPECT_EQ((std::vector<std::string>{"zorvan.com", "zorvanmall.com"}), links.domains);
    const struct
    {
        const char* address;
        bool trusted;
    } cases[] = {
        {"https://zorvan.com", true},
        {"https://SHOP.Zorvan.COM/a", true},
        {"http://a.b.zorvanmall.com:8443/x?y=1", true},
        {"zorvan.com/x", true},
        {"https://evilzorvan.com", false},
        {"https://zorvan.com.evil.org", false},
        {"https://evil.org/zorvan.com", false},
        {"https://zorvan.com@evil.org/", false},
        {"https://evil.org#.zorvan.com", false},
        {"https://passport.zorvan.com/login", false},
        {"https://a.passport.zorvan.com", false},
        {"ftp://zorvan.com/x", false},
        {"javascript://zorvan.com/%0aalert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trusted, links.isTrustedHost(TrustedLinks::prepare(c.address))) << c.address;
    EXPECT_FALSE(TrustedLinks::fromText("", "").isTrustedHost(QUrl("https://zorvan.com")));
}
