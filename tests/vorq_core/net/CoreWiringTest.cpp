#include "NetFixture.h"

#include "../CoreTestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/ProxyRecord.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_core/storage/SharedStorage.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <log4cplus/loglevel.h>

#include <sys/stat.h>

using coretest::Inbox;
using devserver::HttpAnswer;
using devserver::HttpExchange;

namespace {

struct Proxy
{
    int type = -1;
    std::string host;
    int port = -1;
    std::string user;
    std::string password;
};

class CoreWiringTest : public coretest::StandInTest
{
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        coretest::useLoopbackEndpoints(config);
        config.dataRoot = root.path();
        config.publicAddressUrl = server->httpBase() + "/ip/";
    }

    std::shared_ptr<CoreContext> start()
    {
        auto context = std::make_shared<CoreContext>();
        context->initContext(config);
        return context;
    }
    static void drain(const std::shared_ptr<CoreContext>& context)
    {
        context->coreQueue()->sync([] {});
    }
    // The stored proxy; one told after the wait gave up goes nowhere.
    static Proxy loaded(const std::shared_ptr<CoreContext>& context)
    {
        Inbox<Proxy> told;
        context->loadProxy([add = told.adder()](int type, const std::string& host, int port, const std::string& user,
                                                const std::string& password) {
            add(Proxy{type, host, port, user, password});
        });
        EXPECT_TRUE(told.waitFor(1, 15000));
        return told.size() > 0 ? told.at(0) : Proxy();
    }
    std::string userFolder(const std::string& pin)
    {
        const std::string folder = root.path(pin);
        ::mkdir(folder.c_str(), 0700);
        return folder;
    }
    // The client of the context, pointed at the stand-in as the login module would.
    bool connectThrough(const std::shared_ptr<TCPClient>& tcp)
    {
        NetworkConfig network;
        network.appId = "vi.ridiru";
        network.tcpHost = "127.0.0.1";
        network.tcpPort = server->imPort();
        network.sslEnable = false;
        tcp->configNetwork(network);
        tcp->startConnectServer("trace", 1, "account");
        return testsupport::pumpUntil([&] { return tcp->isConnected(); }, 15000);
    }

    coretest::TempFolder root;
    CoreConfig config;
};

} // namespace

TEST_F(CoreWiringTest, ProxyIsStoredProtectedLoadedAndApplied)
{
    // Started once the public address (plain HTTP, also proxied) has been asked.
    const auto settled = [this] {
        auto context = start();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !context->publicIP().empty(); }, 15000));
        return context;
    };
    // Whether the connection of the client went through the SOCKS proxy.
    const auto proxied = [this](const std::shared_ptr<TCPClient>& tcp) {
        const int before = server->socksTunnels();
        EXPECT_TRUE(connectThrough(tcp));
        tcp->closeConnect();
        return server->socksTunnels() > before;
    };
    auto context = settled();
    ASSERT_TRUE(context->tcpClient());
    EXPECT_EQ(loaded(context).type, 0); // nothing stored
    EXPECT_FALSE(proxied(context->tcpClient()));

    server->setSocks(devserver::DevServer::SocksMode::Forward, "user", "s3cret-pass");
    context->configProxy(1, "127.0.0.1", server->socksPort(), "user", "s3cret-pass");
    const Proxy socks = loaded(context);
    EXPECT_EQ(socks.type, 1);
    EXPECT_EQ(socks.host, "127.0.0.1");
    EXPECT_EQ(socks.port, server->socksPort());
    EXPECT_EQ(socks.user, "user");
    EXPECT_EQ(socks.password, "s3cret-pass");
    const std::string stored = context->sharedStorage()->stringValue(ProxyRecord::kStoreKey);
    EXPECT_NE(stored.find("\"userName\":\"user\""), std::string::npos);
    EXPECT_EQ(stored.find("s3cret-pass"), std::string::npos);
    EXPECT_TRUE(proxied(context->tcpClient())); // applied to the client at once
    context->quitApp();

    // The next start applies the stored proxy to its new client.
    auto next = settled();
    EXPECT_TRUE(proxied(next->tcpClient()));

    next->configProxy(0, "ignored", 9, "u", "p");
    drain(next);
    EXPECT_EQ(next->sharedStorage()->stringValue(ProxyRecord::kStoreKey), "");
    const Proxy none = loaded(next);
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.host, "");
    EXPECT_EQ(none.port, 0);
    EXPECT_FALSE(proxied(next->tcpClient())); // direct again

    next->sharedStorage()->setStringValue(ProxyRecord::kStoreKey, R"({"type":5,"host":"h"})");
    EXPECT_EQ(loaded(next).type, 5); // delivered as stored
    next->loadProxy(nullptr);
    next->quitApp();
}

// A proxy whose password cannot be protected (no key can be made for this user) is
// used, logged and left unsaved, never stored without its password.
TEST_F(CoreWiringTest, AProxyWhosePasswordCannotBeProtectedIsNotSaved)
{
    // Its appender goes with the test: threads still logging as the process ends never
    // reach a file appender being torn down.
    LogCapture log;
    ASSERT_TRUE(log.ready());
    auto context = start();
    drain(context);
    coretest::TempFolder home;
    coretest::writeFile(home.path("blocker"), "a file where the key folder would go");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path("blocker/config")));
    context->configProxy(1, "127.0.0.1", 1080, "user", "unprotectable");
    drain(context);
    qputenv("XDG_CONFIG_HOME", previous);
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(context->sharedStorage()->stringValue(ProxyRecord::kStoreKey), "");
    EXPECT_EQ(loaded(context).type, 0);
    const std::string logged = log.text();
    EXPECT_NE(logged.find("proxy not saved: its password cannot be protected"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("unprotectable"), std::string::npos);
    context->quitApp();
}

TEST_F(CoreWiringTest, NoLogLineCarriesTheProxyPassword)
{
    static coretest::TempFolder logs;
    static const bool ready = Logger::initLogger(logs.path(), "log.log", log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(ready);
    VORQCore core;
    core.initCore(config);
    core.configProxy(2, "proxy.lan", 8080, "agent", "top-secret-9");
    bool done = false;
    core.loadProxy([&](int type, const std::string&, int, const std::string&, const std::string& password) {
        EXPECT_EQ(type, 2);
        EXPECT_EQ(password, "top-secret-9");
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }, 15000));
    core.configProxy(0, "", 0, "", "");
    core.quitApp();
    testsupport::pumpFor(100);
    const std::string log = testsupport::readFile(logs.path("log.log"));
    EXPECT_NE(log.find("config proxy 2,proxy.lan,8080,agent"), std::string::npos);
    EXPECT_EQ(log.find("top-secret-9"), std::string::npos);
}

TEST_F(CoreWiringTest, PublicAddressIsKeptOnlyWhenItIsAnAddress)
{
    auto context = start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return context->publicIP() == "127.0.0.1"; }, 15000));
    context->quitApp();

    server->route("GET", "/ip/", [](const HttpExchange&) { return HttpAnswer::text("<html>"); });
    coretest::TempFolder other;
    config.dataRoot = other.path();
    auto second = start();
    testsupport::pumpFor(500);
    EXPECT_EQ(second->publicIP(), "");
    second->quitApp();
}

TEST_F(CoreWiringTest, GrayConfigurationIsStoredAppliedAndFollowed)
{
    auto context = start();
    Inbox<std::string> told;
    context->onGraySwitch(
        GraySwitch::OfflinePresence, [told = told.adder()](bool on) { told(on ? "offline on" : "offline off"); });
    context->onGraySwitch(
        GraySwitch::LeaveMessage, [told = told.adder()](bool on) { told(on ? "leave on" : "leave off"); });
    context->onGraySwitch(
        GraySwitch::FixedFloatWindow, [told = told.adder()](bool on) { told(on ? "float on" : "float off"); });
    context->didChangeUser("vi.ridiru", "waiter", false, userFolder("waiter"));
    drain(context);
    EXPECT_EQ(told.all(), (std::vector<std::string>{"float off"})); // nothing stored: the defaults
    EXPECT_FALSE(context->offlinePresenceSync());
    EXPECT_TRUE(context->showLeaveMsgFlag());

    Json::Value data(Json::objectValue);
    server->handleFunction("getTalloWorkbenchGrayConfig", [&data](const Json::Value&, const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        if (!data.isNull())
            answer["data"] = data;
        return HttpAnswer::json(answer);
    });
    const auto refresh = [&](std::size_t expectedTold) {
        context->refreshWorkbenchGrayConfig("v1");
        EXPECT_TRUE(told.waitFor(expectedTold));
        drain(context);
    };

    data["OFFLINE_PRESENCE_SYS"] = "true";
    data["ADD_BLACKLIST_GRAY"] = true;
    data["FIXED_FLOAT_WINDOW"] = true;
    refresh(3);
    EXPECT_EQ(told.at(1), "offline on");
    EXPECT_EQ(told.at(2), "float on");
    EXPECT_TRUE(context->offlinePresenceSync());
    EXPECT_TRUE(context->addBlacklistGray());
    EXPECT_EQ(context->dataStorage()->stringValue("WORKBENCH_GRAY_CONFIG"),
              R"({"ADD_BLACKLIST_GRAY":true,"FIXED_FLOAT_WINDOW":true,"OFFLINE_PRESENCE_SYS":"true"})");

    data = Json::Value(Json::objectValue);
    data["SHOW_LEAVE_MSG_FLAG"] = false;
    refresh(6);
    EXPECT_EQ(told.at(3), "offline off");
    EXPECT_EQ(told.at(4), "leave off");
    EXPECT_EQ(told.at(5), "float off");
    EXPECT_FALSE(context->showLeaveMsgFlag());
    EXPECT_TRUE(context->addBlacklistGray()); // absent: kept

    // A failed answer changes nothing, the stored value included.
    data = Json::Value();
    context->refreshWorkbenchGrayConfig("v1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("getTalloWorkbenchGrayConfig") == 3; }));
    testsupport::pumpFor(200);
    drain(context);
    EXPECT_EQ(told.size(), 6u);
    EXPECT_EQ(context->dataStorage()->stringValue("WORKBENCH_GRAY_CONFIG"), R"({"SHOW_LEAVE_MSG_FLAG":false})");
    context->refreshWorkbenchGrayConfig(""); // no vender: not asked
    testsupport::pumpFor(100);
    EXPECT_EQ(server->gatewayCalls("getTalloWorkbenchGrayConfig"), 3);

    // Another user without a stored value starts from the defaults.
    context->didChangeUser("vi.ridiru", "other", false, userFolder("other"));
    drain(context);
    EXPECT_TRUE(context->showLeaveMsgFlag());
    EXPECT_EQ(told.at(6), "leave on");
    context->quitApp();
}

TEST_F(CoreWiringTest, CoreObjectForwards)
{
    VORQCore core;
    EXPECT_FALSE(core.networkService());
    int code = 0;
    core.getZuvoConfig("plugin_list_config", [&](int c, const QString&) { code = c; });
    EXPECT_EQ(code, -1); // before start-up: at once
    core.search(1, "k");
    EXPECT_EQ(core.addSearchObserver(new QSearchObserver), 0); // taken over and freed
    EXPECT_FALSE(core.offlineSyncGray());

    core.initCore(config);
    auto service = core.networkService();
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->isAuthenticated());
    std::string failure;
    service->request("any", Json::Value(Json::objectValue), 5,
                     [&](const QNetworkEnvelope& e) { failure = e.errMsg; });
    EXPECT_EQ(failure, "make packet failed"); // no login yet

    HttpClient::configNetwork([this] {
        NetworkConfig network;
        network.talloGateWayUrl = server->gatewayUrl();
        return network;
    }());
    Inbox<std::string> value;
    core.getZuvoConfig("plugin_list_config",
        [value = value.adder()](int c, const QString& v) { value(std::to_string(c) + " " + v.toStdString()); });
    ASSERT_TRUE(value.waitFor(1));
    const std::string answer = value.at(0);
    ASSERT_EQ(answer.substr(0, 2), "1 ");
    EXPECT_TRUE(VORQCore::isZuvoSwitchOn(QString::fromStdString(answer.substr(2)), "pluginListSwitch", "v1"));
    core.getZuvoConfig("", [value = value.adder()](int c, const QString&) { value(std::to_string(c)); });
    EXPECT_EQ(value.at(1), "-1");

    std::vector<int> precise;
    auto* observer = new QSearchObserver;
    observer->preciseResult = [&](const QVector<QSearchInfo*>& list) {
        precise.push_back(list.size());
        qDeleteAll(list);
    };
    const int registration = core.addSearchObserver(observer);
    EXPECT_NE(registration, 0);
    core.preciseSearch("k"); // no login: the empty list before the call returns
    EXPECT_EQ(precise, (std::vector<int>{0}));
    core.removeSearchObserver(registration);

    bool listed = false;
    core.addSearchKey("before login");
    core.allSearchKey([&](const QVector<QString>& keys) {
        EXPECT_TRUE(keys.isEmpty());
        listed = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listed; }));
    core.quitApp();
}
