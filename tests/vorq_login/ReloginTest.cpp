// Automatic relogin: the delays by attempt, the reset on success, and where none
// happens.
#include "LoginFixture.h"

#include "vorq_base/LogCapture.h"
#include "vorq_business/login/LoginModule.h"

#include <regex>

using devserver::Reply;

namespace {

// Drops the connection of a logged-in module and checks what it does next: try again after a
// delay, log in anew, or give up. A test usually logs in first and only then changes the server's
// handlers, so that the change meets the relogin and not the first login. Results come from three
// places: the recorder's events, the requests the server received, and the module's own log, which
// is where the delays are read. Counts therefore include the first login.
class ReloginTest : public logintest::LoginTest
{
protected:
    // The delays the module chose, in order, from its log.
    static std::vector<u64> delays(const std::string& log)
    {
        // The first capture group holds the digits, so "delay auto login,500" adds 500. A log
        // without such a line gives an empty list, which lets callers poll the size while the log
        // grows.
        std::vector<u64> found;
        const std::regex line("delay auto login,([0-9]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            found.push_back(std::stoull((*it)[1].str()));
        return found;
    }

    void refuseConnections()
    {
        server->handle("connect", [](const Json::Value&) { return Reply::failure(503, "busy"); });
    }

    void acceptConnections()
    {
        server->handle("connect", [](const Json::Value&) { return Reply::body(Json::Value(Json::objectValue)); });
    }
};

TEST_F(ReloginTest, DelaysGrowByAttemptAndStartAgainAfterSuccess)
{
    // The capture starts before the login, so the list of delays is complete and its index is the
    // attempt number less one.
    LogCapture capture(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(loginToMainWindow());
    refuseConnections();
    server->dropConnections();
    // Eleven delays reach all three steps: four short, five medium and at least two long.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delays(capture.text()).size() >= 11; }, 30000));
    acceptConnections();
    // The first "authSucceed" belongs to the login above, the second to the relogin.
    ASSERT_TRUE(recorder.waitFor("authSucceed", 2, 20000));
    // Read again after the success, because further attempts may have been logged between the wait
    // and the server accepting connections.
    const std::vector<u64> before = delays(capture.text());
    const login::LoginTimings& t = config.timings;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The index starts at 0: attempts 1 to 4 are short, 5 to 9 medium, and from 10 on long.
        const u64 expected = i < 4 ? t.reloginShortMs : i < 9 ? t.reloginMediumMs : t.reloginLongMs;
        EXPECT_EQ(expected, before[i]) << "attempt " << i + 1;
    }
    // The relogin used the aid the server handed out.
    EXPECT_EQ("aid-agent01", received("auth").back()["aid"].asString());

    server->dropConnections();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delays(capture.text()).size() > before.size(); }, 15000));
    // The first delay after the earlier ones sits at index before.size(). It must be the short
    // one, although the attempt before it had reached the long one.
    EXPECT_EQ(t.reloginShortMs, delays(capture.text())[before.size()]);
}

TEST_F(ReloginTest, NoAutomaticReloginFromTheLoginWindow)
{
    LogCapture capture(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_EQ(1, passwordLogin());
    server->dropConnections();
    // Waiting for the log line makes sure the module has already handled the drop. The 300 ms
    // after it give an unwanted relogin time to show up as a second "connect".
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return capture.text().find("login ui does not auto relogin") != std::string::npos; }, 15000));
    testsupport::pumpFor(300);
    EXPECT_EQ(1u, receivedCount("connect"));
}

TEST_F(ReloginTest, LogoutStopsAPendingRelogin)
{
    // The delay has to be long enough for the logout to arrive while the relogin is still pending.
    // The 800 ms pumped later are twice as long, so a relogin that survived the logout would be
    // counted.
    config.timings.reloginShortMs = 400;
    ASSERT_TRUE(loginToMainWindow());
    server->dropConnections();
    ASSERT_TRUE(recorder.waitFor("loginStateChanged", 2));
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) { module()->quitLogin(cb); }));
    testsupport::pumpFor(800);
    EXPECT_EQ(1u, receivedCount("connect"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "3", "6", "aid-agent01"}),
              recorder.last("loginStateChanged").values);
}

TEST_F(ReloginTest, InvalidAidLogsInThroughTheFlow)
{
    ASSERT_TRUE(loginToMainWindow());
    // The server forgot the aid: a relogin with it is refused with 110.
    server->handle("auth", [](const Json::Value& request) {
        // A request with an aid is refused, one without gets a new aid. The relogin thus needs two
        // requests: the first with the old aid, the second with a token in its body.
        if (!request["aid"].asString().empty())
            return Reply::failure(110, "aid invalid", "auth_result");
        Json::Value packet(Json::objectValue);
        packet["type"] = "auth_result";
        packet["aid"] = "aid-new";
        packet["to"]["pin"] = request["from"]["pin"];
        Reply reply;
        reply.packets.push_back(packet);
        return reply;
    });
    server->dropConnections();
    ASSERT_TRUE(recorder.waitFor("authSucceed", 2));
    EXPECT_EQ("aid-new", recorder.last("authSucceed").values[0]);
    // The refusal with 110 stays internal: the user interface hears only of the success.
    EXPECT_EQ(0u, recorder.count("authFailure"));
    EXPECT_FALSE(received("auth").back()["body"]["token"].asString().empty());
}

TEST_F(ReloginTest, OtherRefusalsEndTheRelogin)
{
    ASSERT_TRUE(loginToMainWindow());
    server->fail("auth", 7, "account locked");
    server->dropConnections();
    ASSERT_TRUE(recorder.waitFor("authFailure"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "7", "account locked"}), recorder.last("authFailure").values);
    testsupport::pumpFor(300);
    // One request from the login and one from the relogin; a third would mean that the module kept
    // trying after the refusal.
    EXPECT_EQ(2u, receivedCount("auth"));
}

TEST_F(ReloginTest, ServerMessageEndsTheLogin)
{
    ASSERT_TRUE(loginToMainWindow());
    devserver::DevServer& s = *server;
    Json::Value push(Json::objectValue);
    push["type"] = "server_msg";
    push["body"]["code"] = 7;
    // With "msg" empty, the text reported comes from "msgtext".
    push["body"]["msg"] = "";
    push["body"]["msgtext"] = "logged in elsewhere";
    s.push(push);
    ASSERT_TRUE(recorder.waitFor("authFailure"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "7", "logged in elsewhere"}), recorder.last("authFailure").values);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(ReloginTest, OfflineHeldByTheServerIsNotUndone)
{
    // The handler shares ownership of the flag, so it stays valid for as long as the server keeps
    // the handler. It is atomic because the handler may run on another thread than the test.
    auto offline = std::make_shared<std::atomic<bool>>(false);
    server->handle("auth", [offline](const Json::Value& request) {
        Json::Value packet(Json::objectValue);
        packet["type"] = "auth_result";
        packet["aid"] = "aid-agent01";
        packet["to"]["pin"] = request["from"]["pin"];
        // The first login gets no status at all; only the relogin, after the flag is set, is told
        // 0, and that ends it with -49.
        if (*offline)
            packet["body"]["currentStatus"] = 0;
        Reply reply;
        reply.packets.push_back(packet);
        return reply;
    });
    module()->setDetectSwitch(true);
    ASSERT_TRUE(loginToMainWindow());
    *offline = true;
    server->dropConnections();
    ASSERT_TRUE(recorder.waitFor("authFailure"));
    EXPECT_EQ("-49", recorder.last("authFailure").values[1]);
    testsupport::pumpFor(300);
    EXPECT_EQ(2u, receivedCount("auth"));
}

} // namespace
