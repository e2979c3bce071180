// The login service over a started core: remembered accounts, the core's login
// values, the start of the modules after authentication and the observers.
#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_core/AccountTypes.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_network/HttpClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using devserver::Reply;

namespace {

struct Account
{
    std::string inputPin;
    std::string lowerPin;
    std::string pwd;
    int presence = 0;
    bool remember = false;
    bool autoLogin = false;
};

class LoginServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        HttpClient::curlGlobalInit();
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        const std::string closed = "http://127.0.0.1:9/";
        config.dataRoot = root.path().toStdString();
        config.appVersion = "1.0.0";
        config.locateUrl = closed;
        config.fileServiceUrl = closed;
        config.analyticsUrl = closed;
        config.analyticsPolicyUrl = closed;
        config.publicAddressUrl = closed;
        config.pluginHostUrl = closed;
        config.upgradeUrl = server->httpBase();
        config.talloGateWayUrl = server->gatewayUrl();
        config.tcpServer = "127.0.0.1";
        config.tcpPort = server->imPort();
        config.sslEnable = false;
        context = std::make_shared<CoreContext>();
        context->initContext(config);
        service = context->loginService();
        ASSERT_TRUE(service);
        // The modules join the start after authentication.
        for (CoreModule module : {CoreModule::Session, CoreModule::User}) {
            context->onAuthSucceed(module, [this, module](const std::string& aid) {
                std::lock_guard<std::mutex> lock(mutex);
                started.push_back({module, aid});
            });
        }
    }

    void TearDown() override
    {
        context->quitApp();
        service.reset();
        context.reset();
        server.reset();
    }

    // The helpers' callbacks may come after their wait gave up: they write into
    // shared inboxes, never into the test's stack.
    template <class Call> int answerOf(Call call)
    {
        testsupport::Inbox<int> answers;
        call(answers.adder());
        EXPECT_TRUE(answers.waitFor(1, 15000));
        return answers.size() > 0 ? answers.at(0) : -10000;
    }

    int vnLogin(const std::string& pin, const std::string& password, bool remember)
    {
        testsupport::Inbox<int> codes;
        service->passwordVNLogin(pin, password, "eid-1", 1, remember, false, nullptr, nullptr,
                                 [](std::string, std::string) {},
                                 [add = codes.adder()](int c, std::string) { add(c); });
        EXPECT_TRUE(codes.waitFor(1, 15000));
        return codes.size() > 0 ? codes.at(0) : -10000;
    }

    std::vector<Account> accounts()
    {
        testsupport::Inbox<std::vector<Account>> lists;
        service->lastLoginUsers([add = lists.adder()](const QVector<QLoginAccount*>& list, const int&,
                                                      const std::string&) {
            std::vector<Account> found;
            for (QLoginAccount* a : list) {
                found.push_back({a->inputPin.toStdString(), a->lowerPin.toStdString(), a->pwd.toStdString(),
                                 a->presence, a->remember, a->autoLogin});
                delete a;
            }
            add(std::move(found));
        });
        EXPECT_TRUE(lists.waitFor(1, 15000));
        return lists.size() > 0 ? lists.at(0) : std::vector<Account>();
    }

    std::vector<std::pair<CoreModule, std::string>> startedModules()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return started;
    }

    QTemporaryDir root;
    std::unique_ptr<devserver::DevServer> server;
    CoreConfig config;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<LoginService> service;
    std::mutex mutex;
    std::vector<std::pair<CoreModule, std::string>> started;
};

TEST_F(LoginServiceTest, LoginRemembersTheAccountAndStartsTheModules)
{
    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    const std::vector<Account> stored = accounts();
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ("Agent01", stored[0].inputPin);
    EXPECT_EQ("agent01", stored[0].lowerPin);
    EXPECT_EQ("secret-1", stored[0].pwd);
    EXPECT_EQ(1, stored[0].presence);
    EXPECT_TRUE(stored[0].remember);
    EXPECT_FALSE(stored[0].autoLogin);
    EXPECT_EQ("agent01", context->currentUser().pin.toStdString());
    EXPECT_EQ(root.path().toStdString() + "/agent01", context->loginUserPath());
    EXPECT_EQ("eid-1", context->authDvc());
    EXPECT_TRUE(startedModules().empty());

    service->enterMainUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return startedModules().size() == 2; }, 15000));
    // In the module order, whatever the order they joined in.
    EXPECT_EQ(CoreModule::User, startedModules()[0].first);
    EXPECT_EQ(CoreModule::Session, startedModules()[1].first);
    EXPECT_EQ("aid-agent01", startedModules()[0].second);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return context->isLogged(); }));
    EXPECT_EQ("aid-agent01", context->aid());
    std::string password = "secret-1";
    std::string key = CoreConfig().defaultPasswordKey;
    EXPECT_EQ(CipherUtils::aesEncrypt(password, key), context->token());
    EXPECT_TRUE(context->loginModule());
}

// The gateway's signing secret is a setting of the core: after the login, a
// deployment whose gateway signs with another secret is reached once the core is given
// it, and refuses the default one.
TEST_F(LoginServiceTest, TheGatewaySecretIsASettingOfTheCore)
{
    devserver::Options options;
    options.gatewaySecret = "another-deployment-secret";
    devserver::DevServer other(options);
    ASSERT_TRUE(other.start());
    Json::Value answer;
    answer["pluginListSwitch"] = 1;
    other.answerFunction("getZuvoConfig", answer);
    CoreConfig otherConfig = config;
    otherConfig.talloGateWayUrl = other.gatewayUrl();
    otherConfig.tcpPort = other.imPort();
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        QTemporaryDir folder;
        otherConfig.dataRoot = folder.path().toStdString();
        otherConfig.gatewaySecret = given ? options.gatewaySecret : std::string();
        context->quitApp();
        context = std::make_shared<CoreContext>();
        context->initContext(otherConfig);
        service = context->loginService();
        ASSERT_TRUE(service);
        ASSERT_EQ(1, vnLogin("Agent01", "secret-1", false));
        const int code = answerOf([this](std::function<void(int)> done) {
            context->getZuvoConfig("plugin_list_config", [done](int c, const std::string&) { done(c); });
        });
        EXPECT_EQ(code == 1, given) << code;
        // Before the folder goes: a core still running would make the user's folders again in its place.
        context->quitApp();
    }
    EXPECT_EQ(other.gatewayCalls("getZuvoConfig"), 1) << "only the signed call reached the function";
}

TEST_F(LoginServiceTest, TokenLoginKeepsTheRememberedPassword)
{
    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    ASSERT_EQ(1u, accounts().size());
    int answer = -10000;
    service->dremTokenLogin("agent01", "handed-over", "dvc-2", "10.0.0.2", 3,
                            [&](int code, std::string) { answer = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return startedModules().size() == 2 && answer != -10000; }, 15000));
    EXPECT_EQ(1, answer);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return accounts().at(0).presence == 3; }, 15000));
    const Account stored = accounts().at(0);
    EXPECT_EQ("Agent01", stored.inputPin);
    EXPECT_EQ("secret-1", stored.pwd);
    EXPECT_TRUE(stored.remember);
    EXPECT_EQ("dvc-2", context->authDvc());
    EXPECT_EQ("10.0.0.2", context->authUserIp());
}

TEST_F(LoginServiceTest, PasswordNotRememberedIsNotStored)
{
    ASSERT_EQ(1, vnLogin("Agent02", "secret-2", false));
    const Account stored = accounts().at(0);
    EXPECT_EQ("", stored.pwd);
    EXPECT_FALSE(stored.remember);
}

TEST_F(LoginServiceTest, AccountSettings)
{
    bool done = false;
    int presence = 0;
    service->getPresence("nobody", [&](int p) {
        presence = p;
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_EQ(1, presence);

    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) { service->setAutoLogin("agent01", true, cb); }));
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) { service->setPresence("agent01", 3, cb); }));
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) { service->setRememberPwd("agent01", false, cb); }));
    const Account stored = accounts().at(0);
    EXPECT_TRUE(stored.autoLogin);
    EXPECT_EQ(3, stored.presence);
    EXPECT_FALSE(stored.remember);
    EXPECT_EQ("", stored.pwd);
    bool remember = true;
    done = false;
    service->getRememberPwd("agent01", [&](bool value) {
        remember = value;
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_FALSE(remember);

    done = false;
    std::size_t left = 99;
    service->remvoeLoginUser("agent01", [&](const QVector<QLoginAccount*>& list) {
        left = static_cast<std::size_t>(list.size());
        qDeleteAll(list);
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_EQ(0u, left);
}

TEST_F(LoginServiceTest, ObserversLearnTheStateAndFailures)
{
    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    service->enterMainUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return startedModules().size() == 2; }, 15000));

    std::vector<std::string> seen;
    auto* observer = new QLoginObserver();
    observer->onLoginStateChanged = [&](std::string pin, int state, int presence, std::string aid) {
        seen.push_back("state " + pin + " " + std::to_string(state) + " " + std::to_string(presence) + " " + aid);
    };
    observer->onAuthFailure = [&](std::string pin, i64 code, std::string reason) {
        seen.push_back("failure " + pin + " " + std::to_string(code) + " " + reason);
    };
    service->addLoginObserver(observer);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !seen.empty(); }, 15000));
    EXPECT_EQ("state agent01 2 1 aid-agent01", seen[0]);

    server->fail("auth", 7, "account locked");
    server->dropConnections();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return std::find(seen.begin(), seen.end(), "failure agent01 7 account locked") != seen.end(); },
        15000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !context->isLogged(); }));
    service->removeLoginObserver(observer);
}

// An observer may remove itself and others while it is told: it runs to its end, the
// next one is still told and a removed one no longer is.
TEST_F(LoginServiceTest, ObserversRemovedWhileTheyAreToldAreSafe)
{
    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    service->enterMainUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return startedModules().size() == 2; }, 15000));

    auto told = std::make_shared<std::vector<std::string>>();
    auto* first = new QLoginObserver();
    auto* second = new QLoginObserver();
    auto* third = new QLoginObserver();
    std::shared_ptr<LoginService> owner = service;
    const std::string name(64, 'a'); // on the heap: freed with the callback if it went
    first->onLoginStateChanged = [told, owner, first, third, name](std::string, int, int, std::string) {
        owner->removeLoginObserver(first);
        owner->removeLoginObserver(third);
        told->push_back("first " + name.substr(0, 5));
    };
    second->onLoginStateChanged = [told](std::string, int, int, std::string) { told->push_back("second"); };
    third->onLoginStateChanged = [told](std::string, int, int, std::string) { told->push_back("third"); };
    service->addLoginObserver(first);
    service->addLoginObserver(second);
    service->addLoginObserver(third);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !told->empty(); }, 15000));
    testsupport::pumpFor(200);
    ASSERT_GE(told->size(), 2u);
    EXPECT_EQ("first aaaaa", told->at(0));
    EXPECT_EQ("second", told->at(1));
    EXPECT_EQ(0, std::count(told->begin(), told->end(), "third"));
    EXPECT_EQ(1, std::count(told->begin(), told->end(), "first aaaaa"));
    service->removeLoginObserver(second);
}

TEST_F(LoginServiceTest, BusyWithoutReasonSendsTheDefaultReason)
{
    ASSERT_EQ(1, vnLogin("Agent01", "secret-1", true));
    service->enterMainUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return startedModules().size() == 2; }, 15000));
    EXPECT_EQ(0, answerOf([&](std::function<void(int)> cb) { service->switchPresence(3, 0, cb); }));
    EXPECT_EQ(0, answerOf([&](std::function<void(int)> cb) { service->switchPresence(3, 14, cb); }));
    std::vector<int> ext;
    for (const Json::Value& p : server->received()) {
        if (p["type"].asString() == "waiter_status_switch")
            ext.push_back(p["body"]["ext"].asInt());
    }
    EXPECT_EQ((std::vector<int>{2, 5}), ext);
}

TEST_F(LoginServiceTest, TheCoreHandsOutTheService)
{
    VORQCore core;
    EXPECT_FALSE(core.loginService());
    QTemporaryDir other;
    CoreConfig own = config;
    own.dataRoot = other.path().toStdString();
    core.initCore(own);
    EXPECT_TRUE(core.loginService());
    core.quitApp();
}

} // namespace
