// Cancel, logout, relogin on request, the change of account and the module's end.
#include "LoginFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/IDeviceIdentity.h"
#include "vorq_network/TCPClient.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>

using devserver::Reply;

namespace {

class ExitTest : public logintest::LoginTest
{
protected:
    int cancel()
    {
        return answerOf([&](std::function<void(int)> cb) { module()->cancelLogin(cb); });
    }
    int logout()
    {
        return answerOf([&](std::function<void(int)> cb) { module()->quitLogin(cb); });
    }
    int changePin(const std::string& appId, const std::string& pin)
    {
        return answerOf([&](std::function<void(int)> cb) { module()->changeCurrentPin(appId, pin, cb); });
    }
};

TEST_F(ExitTest, CancelBeforeTheAnswer)
{
    server->silence("auth");
    module()->passwordLogin("agent01", "secret-1", 1, false, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitReceived("auth", 1));
    EXPECT_EQ(1, cancel());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    // The flow is gone: nothing to log in again with.
    EXPECT_EQ(110, answerOf([&](std::function<void(int)> cb) { module()->startRelogin(cb); }));
}

TEST_F(ExitTest, CancelAfterSuccessChangesNothing)
{
    ASSERT_EQ(1, passwordLogin());
    EXPECT_EQ(-1, cancel());
    EXPECT_EQ(1, server->connectionCount());
}

TEST_F(ExitTest, ReloginOnRequest)
{
    EXPECT_EQ(110, answerOf([&](std::function<void(int)> cb) { module()->startRelogin(cb); }));
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) { module()->startRelogin(cb); }));
    ASSERT_TRUE(recorder.waitFor("authSucceed", 2));
    // The aid was dropped: the flow's own login.
    EXPECT_EQ("", received("auth").back()["aid"].asString());
    EXPECT_EQ(2u, receivedCount("connect"));
}

TEST_F(ExitTest, LogoutCodes)
{
    EXPECT_EQ(1, logout()); // disconnected: nothing sent
    EXPECT_EQ(0u, receivedCount("out"));

    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(1, logout());
    EXPECT_EQ(1u, receivedCount("out"));
    EXPECT_EQ("success", recorder.last("didLogout").values[4]);
    EXPECT_EQ((std::vector<std::string>{"agent01", "3", "6", "aid-agent01"}), recorder.last("loginStateChanged").values);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));

    Json::Value held(Json::objectValue);
    held["sysOfflineStatus"] = 2;
    server->handle("out", [held](const Json::Value&) { return Reply::body(held, "out_result"); });
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(-48, logout());

    server->silence("out");
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(1, logout());
    const auto report = recorder.last("didLogout").values;
    EXPECT_EQ("1", report[2]);
    EXPECT_EQ("3", report[3]);
    EXPECT_EQ("out timeout", report[4]);
    testsupport::pumpFor(200);
    EXPECT_EQ(3u, receivedCount("connect"));
}

TEST_F(ExitTest, LogoutWhileAuthenticatingIsAnswered)
{
    server->silence("auth");
    module()->passwordLogin("agent01", "secret-1", 1, false, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitReceived("auth", 1));
    EXPECT_EQ(1, logout());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(ExitTest, APasswordLoginIsNotLedOnByTheConnectionItClosed)
{
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_EQ(1, logout());
    // A switch while logged out connects again; the next switch holds the login queue
    // until that connection is acknowledged behind the password login.
    auto release = std::make_shared<std::atomic<bool>>(false);
    recorder.setOnReport([release](const logintest::Report& report) {
        if (report.what != "performance" || report.values.at(3).rfind("switch presence 1,", 0) != 0)
            return;
        for (int waited = 0; !*release && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::size_t connects = receivedCount("connect");
    module()->switchPresence("v1", 1, 3, 0, nullptr);
    module()->switchPresence("v1", 1, 1, 0, nullptr);
    auto result = std::make_shared<logintest::Answer<int>>();
    module()->passwordLogin("Agent01", "secret-1", 1, true, false, nullptr, nullptr,
                            [result](int code, std::string) { result->set(code); });
    EXPECT_TRUE(waitReceived("connect", connects + 1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return client->isConnected(); }));
    testsupport::pumpFor(100);
    *release = true;
    // Its acknowledgement would start the authentication on the new connection before
    // that one is up.
    ASSERT_TRUE(result->wait());
    EXPECT_EQ(1, result->value());
    recorder.setOnReport(nullptr);
}

TEST_F(ExitTest, ALoginStartedBeforeTheLogoutWasAnsweredStaysUp)
{
    ASSERT_TRUE(loginToMainWindow());
    server->silence("out");
    auto out = std::make_shared<logintest::Answer<int>>();
    module()->quitLogin([out](int code) { out->set(code); });
    ASSERT_TRUE(waitReceived("out", 1));
    // The login closes the connection the logout waits on: that answer ends the logout,
    // not the new connection.
    EXPECT_EQ(1, passwordLogin());
    ASSERT_TRUE(out->wait());
    EXPECT_EQ(1, out->value());
    EXPECT_EQ(1, server->connectionCount());
    EXPECT_TRUE(client->isAuthenticated());
}

TEST_F(ExitTest, ALoginStartedBeforeTheChangeOfAccountWasAnsweredStaysUp)
{
    ASSERT_TRUE(loginToMainWindow());
    server->silence("out");
    auto change = std::make_shared<logintest::Answer<int>>();
    module()->changeCurrentPin("vi.ridiru", "agent02", [change](int code) { change->set(code); });
    ASSERT_TRUE(waitReceived("out", 1));
    // The login closes the connection the change's logout waits on: that answer ends the
    // change, not the new connection, nor does it take the login's account.
    EXPECT_EQ(1, passwordLogin());
    ASSERT_TRUE(change->wait());
    EXPECT_EQ(1, change->value());
    EXPECT_EQ(1, server->connectionCount());
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ("agent01", recorder.last("didChangeUser").values.at(1));
}

TEST_F(ExitTest, ChangeOfAccount)
{
    ASSERT_EQ(1, passwordLogin());
    const std::size_t changes = recorder.count("didChangeUser");
    EXPECT_EQ(1, changePin("vi.ridiru", "agent01")); // the current one: nothing happens
    EXPECT_EQ(0u, receivedCount("out"));
    EXPECT_EQ(changes, recorder.count("didChangeUser"));

    EXPECT_EQ(1, changePin("vi.ridiru", "agent02"));
    EXPECT_EQ(1u, receivedCount("out"));
    const auto change = recorder.last("didChangeUser").values;
    EXPECT_EQ((std::vector<std::string>{"vi.ridiru", "agent02", "0", root.path().toStdString() + "/agent02"}), change);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));

    EXPECT_EQ(1, changePin("vi.ridiru", "agent03")); // disconnected
    EXPECT_EQ(1u, receivedCount("out"));
    EXPECT_EQ("agent03", recorder.last("didChangeUser").values[1]);
}

TEST_F(ExitTest, ChangeOfAccountWhileAuthenticatingIsAnswered)
{
    server->silence("auth");
    module()->passwordLogin("agent01", "secret-1", 1, false, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitReceived("auth", 1));
    // No logout can be sent before the authentication: the change goes ahead.
    EXPECT_EQ(1, changePin("vi.ridiru", "agent02"));
    EXPECT_EQ("agent02", recorder.last("didChangeUser").values.at(1));
}

TEST_F(ExitTest, AServerPinNeverLeavesTheDataRoot)
{
    server->handle("auth", [](const Json::Value&) {
        Json::Value packet(Json::objectValue);
        packet["type"] = "auth_result";
        packet["aid"] = "aid-x";
        packet["to"]["pin"] = "../escape";
        Reply reply;
        reply.packets.push_back(packet);
        return reply;
    });
    ASSERT_EQ(1, passwordLogin());
    const auto change = recorder.last("didChangeUser").values;
    ASSERT_EQ(4u, change.size());
    EXPECT_EQ("", change[3]);
    EXPECT_FALSE(QDir(root.path() + "/../escape").exists());
}

// A login flow's job is running, the device identity answered, when the module's owner
// lets the module go on another thread: the module's end waits for that job, which
// finishes on a whole module.
TEST_F(ExitTest, AFlowsJobRunningWhenTheModuleGoesFinishesOnAWholeModule)
{
    class Identity : public login::IDeviceIdentity
    {
    public:
        // From the main thread: the flow's queue takes the answer as a job of its own.
        void generateEid(bool, GenerateCallback callback) override
        {
            MainQueue::asyncDispatch([callback] { callback(1, std::string(), "eid-1"); });
        }
        void uploadEid(const std::string&, const std::string&) override {}
    };
    struct Race
    {
        std::atomic<bool> inFlow{false};
        std::atomic<bool> flowDone{false};
        std::weak_ptr<login::LoginModule> module;
    };
    auto race = std::make_shared<Race>();
    recorder.setOnReport([race](const logintest::Report& report) {
        if (report.what != "saveUpgradeVersionInfo")
            return;
        race->inFlow = true;
        // Until the owner has let the module go, then a little longer: time for its end
        // to release its parts while the flow has still to tell the module.
        for (int i = 0; i < 15000 && !race->module.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        race->flowDone = true;
    });
    auto module = std::make_shared<login::LoginModule>(config, client, &recorder);
    race->module = module;
    module->setDeviceIdentity(std::make_shared<Identity>());
    module->passwordLogin("agent01", "secret-1", std::string(), "10.0.0.1", 1, false, false, nullptr, nullptr,
                          [](std::string, std::string) {}, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->inFlow.load(); }));

    module.reset();
    EXPECT_TRUE(race->flowDone) << "the module ended under its flow's job";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->flowDone.load(); }));
    recorder.setOnReport(nullptr);
}

} // namespace

// The service ends inside the report of the login's result (the core's last owner let go
// on the login queue, and its end quits the module there): the rest of that job, the
// change of user among it, reports to nobody instead of to the service that is gone.
TEST_F(ExitTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    struct Ending
    {
        std::weak_ptr<login::LoginModule> module;
        std::atomic<bool> ended{false};
        std::atomic<std::size_t> reportsAtEnd{0};
    };
    auto ending = std::make_shared<Ending>();
    ending->module = module();
    logintest::Recorder* reports = &recorder; // outlives the module's quit
    recorder.setOnReport([ending, reports](const logintest::Report& report) {
        if (report.what != "didLoginResult" || ending->ended.exchange(true))
            return;
        if (std::shared_ptr<login::LoginModule> owner = ending->module.lock())
            owner->quit();
        ending->reportsAtEnd = reports->all().size();
    });
    module()->passwordLogin("Agent01", "secret-1", 1, true, false, nullptr, nullptr, nullptr);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->ended.load(); }));
    // Quit again from here: it returns once the job that quit first has run to its end.
    module()->quit();
    recorder.setOnReport(nullptr);
    const std::vector<logintest::Report> all = recorder.all();
    EXPECT_EQ(ending->reportsAtEnd.load(), all.size()) << all.back().what;
}
