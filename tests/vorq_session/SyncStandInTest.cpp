// The session module against the stand-in on 127.0.0.1: paged synchronisation after
// a login, the session pushes and status changes.
#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using sessiontest::consultation;
using sessiontest::FakeDelegate;

using sessiontest::kNow;

namespace {

class Connected : public ITCPClientListener
{
public:
    void onConnected(u64) override { ++count; }
    void onFailure(u64, const std::string&) override {}
    std::atomic<int> count{0};
};

class SessionStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        TimeCorrector::calibrateTimestamp(kNow);
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        NetworkConfig config;
        config.appId = "vi.ridiru";
        config.deviceId = "device-1";
        config.appVersion = "1.0.0";
        config.tcpHost = "127.0.0.1";
        config.tcpPort = server->imPort();
        config.sslEnable = false;
        client = std::make_shared<TCPClient>();
        client->configNetwork(config);
        listener = std::make_shared<Connected>();
        client->addListener(listener);
        client->startConnectServer("trace", 1, "account");
        ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count.load() > 0; }, 15000));
        client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
        ASSERT_TRUE(testsupport::pumpUntil([&] { return client->isAuthenticated(); }, 15000));
        module = std::make_shared<session::SessionModule>(client, &delegate);
    }

    void TearDown() override
    {
        if (module) {
            module->quit();
            module.reset();
        }
        client->closeConnect();
        client.reset();
        server.reset();
    }

    Json::Value post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        Json::Value answer;
        JSONUtils::parseJSON(server->answerAs(path, exchange).body, answer);
        return answer;
    }

    // The stored row, or a record without pin when there is none.
    SessionModel stored(int type, const std::string& id)
    {
        std::mutex m;
        bool done = false;
        SessionModel row;
        module->querySessionModel(type, id, [&](SessionModel found) {
            std::lock_guard<std::mutex> lock(m);
            row = found;
            done = true;
        });
        testsupport::pumpUntil([&] {
            std::lock_guard<std::mutex> lock(m);
            return done;
        });
        std::lock_guard<std::mutex> lock(m);
        return row;
    }

    bool waitForRow(int type, const std::string& id, const std::function<bool(const SessionModel&)>& holds)
    {
        return testsupport::pumpUntil([&] { return holds(stored(type, id)); }, 20000);
    }

    std::vector<u64> requested(const std::string& type, const char* key)
    {
        std::vector<u64> values;
        for (const Json::Value& packet : server->received()) {
            if (packet["type"].asString() == type)
                values.push_back(packet["body"][key].asUInt64());
        }
        return values;
    }

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<Connected> listener;
    FakeDelegate delegate;
    QTemporaryDir dir;
    std::shared_ptr<session::SessionModule> module;
};

TEST_F(SessionStandInTest, ALoginPullsTheListTheLogAndTheStatusesPageByPage)
{
    Json::Value script(Json::objectValue);
    script["pageSize"] = 50;
    for (int i = 1; i <= 120; ++i) {
        Json::Value entry(Json::objectValue);
        entry["sessionId"] = "g" + std::to_string(i);
        entry["sessionType"] = 2;
        entry["gid"] = "g" + std::to_string(i);
        entry["timestamp"] = static_cast<Json::UInt64>(kNow - 1000000 + u64(i));
        script["sessions"].append(entry);
    }
    for (int i = 0; i < 60; ++i) {
        Json::Value log(Json::objectValue);
        log["venderId"] = "v1";
        log["appId"] = "im.customer";
        log["pin"] = "cust" + std::to_string(i);
        log["time"] = static_cast<Json::UInt64>(kNow - u64(i + 1) * 1000);
        script["logs"].append(log);
    }
    Json::Value status(Json::objectValue);
    status["sessionId"] = "g1";
    status["sessionType"] = 2;
    status["sessionMap"]["shield"] = 1;
    status["sessionMap"]["top"] = 123;
    script["statuses"].append(status);
    ASSERT_EQ(120u, post("/session/script", script)["listVersion"].asUInt64());

    module->didChangeUser("vi.ridiru", "waiter", kNow, dir.path().toStdString(), nullptr);
    module->authSucceed();

    ASSERT_TRUE(waitForRow(2, "g120", [](const SessionModel& s) { return !s.pin.empty(); }));
    ASSERT_TRUE(waitForRow(4, consultation("cust59").sessionID, [](const SessionModel& s) { return !s.pin.empty(); }));
    EXPECT_EQ((std::vector<u64>{0, 50, 100}), requested("sync", "clientSessionVer"));
    // The second log page starts at the oldest consultation of the first.
    EXPECT_EQ((std::vector<u64>{0, kNow - 50000}), requested("chat_session_log", "startTime"));
    EXPECT_TRUE(waitForRow(2, "g1", [](const SessionModel& s) { return s.isShield == 1 && s.topTimestamp == 123; }));

    // The next login asks from the stored version and gets nothing new.
    module->authSucceed();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return requested("sync", "clientSessionVer").size() == 4; }, 15000));
    EXPECT_EQ(120u, requested("sync", "clientSessionVer").back());
}

TEST_F(SessionStandInTest, TheLogALaterLoginPullsHoldsTheDaysAnswersAndNotTheConsultationsHandedOver)
{
    // Three customers waiting since the morning.
    Json::Value script(Json::objectValue);
    for (int i = 1; i <= 3; ++i) {
        Json::Value log(Json::objectValue);
        log["venderId"] = "v1";
        log["appId"] = "im.customer";
        log["pin"] = "cust" + std::to_string(i);
        log["time"] = static_cast<Json::UInt64>(kNow - u64(i) * 60000);
        log["notResponseFirstMsgTime"] = log["time"];
        script["logs"].append(log);
    }
    post("/session/script", script);
    // The agent, on the workbench of another machine, answers cust2 and hands cust1 to a
    // colleague; a transfer the server refuses changes nothing.
    const auto packet = [](const char* type, const Json::Value& body) {
        Json::Value request(Json::objectValue);
        request["type"] = type;
        request["id"] = std::string(type) + "-1";
        request["from"]["pin"] = "waiter";
        request["from"]["app"] = "vi.ridiru";
        request["body"] = body;
        return request;
    };
    Json::Value text(Json::objectValue);
    text["type"] = "text";
    text["content"] = "It left the warehouse today";
    Json::Value answer = packet("chat_message", text);
    // The workbench writes the pin as the customer gave it.
    answer["to"]["pin"] = "Cust2";
    answer["to"]["app"] = "im.customer";
    ASSERT_EQ(1, server->handlerOf("chat_message")(answer).packets.at(0)["body"]["code"].asInt());
    Json::Value handOver(Json::objectValue);
    handOver["customer"] = "cust1";
    handOver["waiter"] = "colleague01";
    ASSERT_EQ(1, server->handlerOf("chat_transfer_partern")(packet("chat_transfer_partern", handOver))
                     .packets.at(0)["body"]["code"].asInt());
    Json::Value refused(Json::objectValue);
    refused["customer"] = "cust3";
    ASSERT_EQ(2, server->handlerOf("chat_transfer_partern")(packet("chat_transfer_partern", refused))
                     .packets.at(0)["body"]["code"].asInt());

    module->didChangeUser("vi.ridiru", "waiter", kNow, dir.path().toStdString(), nullptr);
    module->authSucceed();
    const std::string waiting = consultation("cust3").sessionID;
    ASSERT_TRUE(waitForRow(4, waiting, [](const SessionModel& s) { return !s.pin.empty(); }));
    EXPECT_EQ(1, stored(4, waiting).consultFlag);
    EXPECT_EQ(1, stored(4, waiting).replyType);
    const SessionModel replied = stored(4, consultation("cust2").sessionID);
    ASSERT_FALSE(replied.pin.empty());
    EXPECT_EQ(2, replied.replyType) << "the answer is not in the log";
    EXPECT_GT(replied.replyTime, kNow - 120000);
    EXPECT_TRUE(stored(4, consultation("cust1").sessionID).pin.empty()) << "the consultation handed over came back";
}

TEST_F(SessionStandInTest, PushesReachTheStoredSessions)
{
    module->didChangeUser("vi.ridiru", "waiter", kNow, dir.path().toStdString(), nullptr);
    SessionModel customer = consultation("pin9");
    customer.tagInfo = "[{\"type\":1,\"name\":\"before\"}]";
    module->updateLastMessage(customer, false);
    ASSERT_TRUE(waitForRow(4, customer.sessionID, [](const SessionModel& s) { return !s.pin.empty(); }));

    Json::Value tags(Json::objectValue);
    tags["type"] = "event_message";
    tags["body"] = sessiontest::fixture("session_tags.json");
    tags["body"]["venderId"] = "v1";
    post("/session/push", tags);
    ASSERT_TRUE(waitForRow(4, customer.sessionID,
                           [](const SessionModel& s) { return s.tagInfo.find("refund") != std::string::npos; }));

    Json::Value close(Json::objectValue);
    close["type"] = "chat_session_close";
    close["body"] = sessiontest::fixture("chat_session_close.json");
    close["body"]["venderId"] = "v1";
    post("/session/push", close);
    ASSERT_TRUE(waitForRow(4, customer.sessionID, [](const SessionModel& s) { return s.consultingStatus == 2; }));
    EXPECT_TRUE(stored(4, customer.sessionID).tagInfo.empty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return delegate.count("sessionClosed") == 1; }));

    // A close push without vender names no session and reaches nobody.
    close["body"].removeMember("venderId");
    post("/session/push", close);
    testsupport::pumpFor(300);
    EXPECT_EQ(1u, delegate.count("sessionClosed"));
}

TEST_F(SessionStandInTest, AnAcceptedStatusChangeIsStored)
{
    module->didChangeUser("vi.ridiru", "waiter", kNow, dir.path().toStdString(), nullptr);
    SessionStatus status;
    status.sessionType = 2;
    status.sessionID = "g7";
    status.isShield = 1;
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    module->settingSessionStatus(2, status, [&accepted](int code) { accepted = code; });
    module->settingSessionStatus(3, status, [&refused](int code) { refused = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return accepted.load() != 0 && refused.load() != 0; }, 15000));
    EXPECT_EQ(1, accepted.load());
    EXPECT_EQ(-1, refused.load());
    std::atomic<int> shield{-1};
    module->querySessionStatus(2, "g7", [&shield](int value) { shield = value; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shield.load() != -1; }));
    EXPECT_EQ(1, shield.load());
    EXPECT_EQ(1u, requested("set_session_status", "sessionType").size());
}

// A push is being handed to the module (its close told to the delegate) when the module's
// owner lets it go on another thread: the module's end waits for that job, which
// finishes on a whole module.
TEST_F(SessionStandInTest, APushBeingHandedOverWhenTheModuleGoesFinishesOnAWholeModule)
{
    struct Race
    {
        std::atomic<bool> handingOver{false};
        std::atomic<bool> handedOver{false};
        std::weak_ptr<session::SessionModule> module;
    };
    module->quit();
    module.reset();
    auto race = std::make_shared<Race>();
    delegate.onReport = [race](const std::string& name) {
        if (name != "sessionClosed")
            return;
        race->handingOver = true;
        // Until the owner has let the module go, then a little longer: time for its end
        // to release its parts while the push has still to return through them.
        for (int i = 0; i < 15000 && !race->module.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        race->handedOver = true;
    };
    module = std::make_shared<session::SessionModule>(client, &delegate);
    race->module = module;
    module->didChangeUser("vi.ridiru", "waiter", kNow, dir.path().toStdString(), nullptr);
    SessionModel customer = consultation("pin9");
    module->updateLastMessage(customer, false);
    ASSERT_TRUE(waitForRow(4, customer.sessionID, [](const SessionModel& s) { return !s.pin.empty(); }));
    Json::Value close(Json::objectValue);
    close["type"] = "chat_session_close";
    close["body"] = sessiontest::fixture("chat_session_close.json");
    close["body"]["venderId"] = "v1";
    post("/session/push", close);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->handingOver.load(); }));

    module.reset();
    EXPECT_TRUE(race->handedOver) << "the module ended under the job handing its push over";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->handedOver.load(); }));
    delegate.onReport = nullptr;
}

} // namespace
