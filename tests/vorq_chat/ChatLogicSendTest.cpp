// The outgoing road of the chat logic against the stand-in: store, check, send queue.
#include "ChatLogicTestSupport.h"

#include "common/StandIn.h"
#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ImageFileModel.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/TCPClient.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using logictest::ChatLogicTest;
using logictest::PageEvent;

using logictest::kSkipCheck;

namespace {

// An acknowledgement of the stand-in's form.
devserver::Reply ackWithMid(u64 mid)
{
    Json::Value ack(Json::objectValue);
    ack["type"] = "ack";
    ack["mid"] = Json::UInt64(mid);
    ack["body"]["code"] = 1;
    devserver::Reply reply;
    reply.packets.push_back(ack);
    return reply;
}

class ChatLogicSend : public ChatLogicTest
{
protected:
    void SetUp() override
    {
        ChatLogicTest::SetUp();
        // A short deadline, so that the real time-out path runs within the test.
        settings.messageTimeoutMs = 400;
        network = std::make_shared<chat::ChatNetwork>(queue, client, &delegate, serializer, settings);
        network->setNetworkListener(&listener);
        chat::ChatLogicSettings logic;
        logic.send.timeoutResends = 2;
        logic.send.stalledRetryMs = 200;
        makeHub(4, logic);
        chatId = openChat("im.customer", "cust1");
        ASSERT_NE(0u, sessionNumberOf(chatId));
    }

    int sends(const std::string& msgID) const
    {
        const std::vector<std::string> ids = sentIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), msgID));
    }

    // The connection goes and comes back logged in; the hub hears of the login.
    void relogin()
    {
        client->closeConnect();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
        reconnect();
        onHub([&] { hub->authSucceed(); });
    }

    void reconnect()
    {
        client->startConnectServer("trace", 2, "waiter");
        ASSERT_TRUE(testsupport::pumpUntil([&] { return client->isConnected(); }, 15000));
        client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
    }

    std::string chatId;
};

} // namespace

TEST_F(ChatLogicSend, AcknowledgedMessageIsShownSendingThenSent)
{
    chat::ChatMessageModel message = newText(chatId, "hello");
    send(message);

    const PageEvent appended = page.waitFor("append");
    ASSERT_EQ(1u, appended.messages.size());
    EXPECT_EQ(2, appended.kind);
    EXPECT_EQ(message.msgID, appended.messages[0]["id"].asString());
    EXPECT_EQ(2, appended.messages[0]["b_status"].asInt()); // sending
    ASSERT_TRUE(page.waitForStatus(message.msgID, 1));
    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent));

    std::shared_ptr<chat::ChatMessageModel> after = stored(message.msgID);
    EXPECT_GT(after->mid, 1000u);
    EXPECT_TRUE(after->msgFlag & chat::MsgFlag::Acknowledged);
    EXPECT_EQ(1, sends(message.msgID));
    // The reply went through the negative-service check first.
    EXPECT_EQ(1u, gatewayBodies("talloFlowEngineHttpExecute2").size());
    EXPECT_TRUE(logicDelegate.has("db:0"));
}

TEST_F(ChatLogicSend, MessagesOfOneSessionLeaveOneAfterTheOther)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        chat::ChatMessageModel message = newText(chatId, "line " + std::to_string(i), kSkipCheck);
        ids.push_back(message.msgID);
        send(message);
    }
    ASSERT_TRUE(waitForStoredStatus(ids.back(), chat::StatusSent));
    EXPECT_EQ(ids, sentIds());
    EXPECT_TRUE(gatewayBodies("talloFlowEngineHttpExecute2").empty()); // a "source" skips the check
}

TEST_F(ChatLogicSend, TimeOutSendsTheSameMessageAgainUntilAcknowledged)
{
    std::atomic<int> seen{0};
    server->handle("chat_message", [&](const Json::Value&) {
        return ++seen == 1 ? devserver::Reply::failure(-1002, "") : ackWithMid(7001);
    });
    chat::ChatMessageModel message = newText(chatId, "once more", kSkipCheck);
    send(message);

    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent));
    EXPECT_EQ(2, sends(message.msgID));
    EXPECT_EQ(7001u, stored(message.msgID)->mid);
    EXPECT_TRUE(logicDelegate.has("chat:send chat message timeout"));
}

TEST_F(ChatLogicSend, ExhaustedResendsFailTheMessageAndFreeTheSession)
{
    server->handle("chat_message", [](const Json::Value& request) {
        if (request["body"]["content"].asString() == "lost")
            return devserver::Reply::failure(-1002, "");
        return ackWithMid(8001);
    });
    chat::ChatMessageModel lost = newText(chatId, "lost", kSkipCheck);
    chat::ChatMessageModel next = newText(chatId, "next", kSkipCheck);
    send(lost);
    send(next);

    ASSERT_TRUE(waitForStoredStatus(lost.msgID, chat::StatusFailed));
    ASSERT_TRUE(page.waitForStatus(lost.msgID, 3));
    EXPECT_EQ(3, sends(lost.msgID)); // the first send and two resends
    ASSERT_TRUE(waitForStoredStatus(next.msgID, chat::StatusSent));
    testsupport::pumpFor(300);
    EXPECT_EQ(3, sends(lost.msgID));
}

TEST_F(ChatLogicSend, OfflineMessagesAreKeptAndSentInOrderAfterRelogin)
{
    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        chat::ChatMessageModel message = newText(chatId, "offline " + std::to_string(i), kSkipCheck);
        ids.push_back(message.msgID);
        send(message);
    }
    testsupport::pumpFor(500); // a few retries of the head run meanwhile
    for (const std::string& id : ids)
        EXPECT_EQ(chat::StatusSending, stored(id)->status);
    std::size_t pending = 0;
    onHub([&] { pending = hub->sendQueue()->pendingItems(sessionNumberOf(chatId)).size(); });
    EXPECT_EQ(3u, pending);
    EXPECT_TRUE(sentIds().empty());

    client->startConnectServer("trace", 2, "waiter");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return client->isConnected(); }, 15000));
    client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
    onHub([&] { hub->authSucceed(); });

    ASSERT_TRUE(waitForStoredStatus(ids.back(), chat::StatusSent));
    EXPECT_EQ(ids, sentIds());
    for (const std::string& id : ids)
        EXPECT_EQ(chat::StatusSent, stored(id)->status);
}

TEST_F(ChatLogicSend, HeadNotHandedToTheConnectionIsTriedAgainOnItsTimer)
{
    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    chat::ChatMessageModel message = newText(chatId, "kept", kSkipCheck);
    send(message);
    EXPECT_EQ(chat::StatusSending, stored(message.msgID)->status);

    // The connection comes back without the chat logic being told of the login.
    client->startConnectServer("trace", 2, "waiter");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return client->isConnected(); }, 15000));
    client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");

    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent));
    EXPECT_EQ(1, sends(message.msgID));
}

// The server stays silent: the send times out at its own deadline and goes out again.
TEST_F(ChatLogicSend, DeadlinePassedSendsAgainAndTheAnswerToTheResendCounts)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    server->handle("chat_message", [seen](const Json::Value&) {
        return ++*seen == 1 ? devserver::Reply::silence() : ackWithMid(7101);
    });
    chat::ChatMessageModel message = newText(chatId, "are you there", kSkipCheck);
    send(message);

    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent));
    EXPECT_EQ(2, sends(message.msgID));
    EXPECT_EQ(7101u, stored(message.msgID)->mid);
    EXPECT_TRUE(logicDelegate.has("chat:send chat message timeout"));
    EXPECT_TRUE(page.waitForStatus(message.msgID, 1));
    EXPECT_FALSE(page.waitForStatus(message.msgID, 3, 0));
}

TEST_F(ChatLogicSend, DeadlinesExhaustedFailTheMessageAndTellTheAgent)
{
    server->silence("chat_message");
    chat::ChatMessageModel message = newText(chatId, "into the void", kSkipCheck);
    send(message);

    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusFailed));
    EXPECT_TRUE(page.waitForStatus(message.msgID, 3)); // the bubble shows the failure
    EXPECT_EQ(3, sends(message.msgID));                // the first send and two resends
    EXPECT_TRUE(logicDelegate.has("ack:" + message.msgID + ":1:3"));
    onHub([&] { EXPECT_TRUE(hub->sendQueue()->pendingItems(sessionNumberOf(chatId)).empty()); });
}

// Where the connection goes while a message is on its way, and what the login after
// it sends: each message once more, and only what did not reach the server.
TEST_F(ChatLogicSend, ALostConnectionSendsWhatWasOnTheWireOnceAfterTheLogin)
{
    auto silent = std::make_shared<std::atomic<bool>>(true);
    server->handle("chat_message", [silent](const Json::Value&) {
        return silent->load() ? devserver::Reply::silence() : ackWithMid(9001);
    });
    chat::ChatMessageModel message = newText(chatId, "lost ack", kSkipCheck);
    chat::ChatMessageModel next = newText(chatId, "behind it", kSkipCheck);
    send(message);
    send(next);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sends(message.msgID) == 1; }));

    // The connection ends the send at once; the message waits for the login, then goes
    // out once, and the one behind it follows.
    client->closeConnect();
    testsupport::pumpFor(300);
    EXPECT_EQ(chat::StatusSending, stored(message.msgID)->status);
    silent->store(false);
    reconnect();
    onHub([&] { hub->authSucceed(); });
    ASSERT_TRUE(waitForStoredStatus(next.msgID, chat::StatusSent));
    EXPECT_EQ(2, sends(message.msgID));
    EXPECT_EQ(1, sends(next.msgID));
    EXPECT_EQ(9001u, stored(message.msgID)->mid);
    EXPECT_FALSE(page.waitForStatus(message.msgID, 3, 0));
    EXPECT_FALSE(logicDelegate.has("chat:send chat message timeout"));
}

// The connection is back and the head already on its way (its retry timer sent it)
// when the login reaches the chat logic: the login does not send it a second time.
TEST_F(ChatLogicSend, ALoginWhileTheHeadIsOnTheWireLeavesItToItsAnswer)
{
    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    auto release = std::make_shared<std::atomic<bool>>(false);
    server->handle("chat_message", [release](const Json::Value&) {
        return release->load() ? ackWithMid(9101) : devserver::Reply::silence();
    });
    chat::ChatMessageModel message = newText(chatId, "offline", kSkipCheck);
    send(message);
    reconnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sends(message.msgID) == 1; }));
    const u64 number = sessionNumberOf(chatId);
    u64 before = 0;
    u64 after = 0;
    onHub([&] {
        before = hub->sendQueue()->pendingItems(number).at(0).attempt;
        hub->authSucceed();
        after = hub->sendQueue()->pendingItems(number).at(0).attempt;
    });
    EXPECT_NE(0u, before);
    EXPECT_EQ(before, after); // the send on the wire is the one that counts
    release->store(true);
    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent)); // its time-out sent it again
    EXPECT_EQ(2, sends(message.msgID));
}

// Each login of the connection switches the modules to the user again before it
// tells them it succeeded; for the same user nothing on its way is failed: neither
// the send queue's head nor a reply held back by the negative-service check.
TEST_F(ChatLogicSend, ALoginAgainOfTheSameUserFailsNothingOnItsWay)
{
    chat::ChatMessageModel held = newText(chatId, "NEGATIVE words");
    send(held);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logicDelegate.has("prompt:" + held.msgID + ":impolite"); }));
    server->silence("chat_message");
    chat::ChatMessageModel queued = newText(chatId, "on the wire", kSkipCheck);
    send(queued);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sends(queued.msgID) == 1; }));

    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    server->handle("chat_message", [](const Json::Value&) { return ackWithMid(9201); });
    reconnect();
    const std::string path = userDir.path().toStdString();
    onHub([&] {
        hub->changeCurrentUser("vi.ridiru", "waiter", 0, path, nullptr);
        hub->authSucceed();
    });
    ASSERT_TRUE(waitForStoredStatus(queued.msgID, chat::StatusSent));
    EXPECT_EQ(2, sends(queued.msgID));
    EXPECT_EQ(chat::StatusSending, stored(held.msgID)->status);
    EXPECT_FALSE(page.waitForStatus(held.msgID, 3, 0));

    // The agent sends the held reply after the login: it goes out.
    onHub([&] { hub->resendNegativeServiceMessage(held.msgID); });
    ASSERT_TRUE(waitForStoredStatus(held.msgID, chat::StatusSent));
    EXPECT_EQ(1, sends(held.msgID));
}

// The link goes and the user logs in again while the cover of a video is still being
// made: the video carries on, is uploaded with its cover and goes out once after it.
TEST_F(ChatLogicSend, AVideoWhoseCoverIsBeingMadeDuringARelogInGoesOutAfterIt)
{
    const std::string user = userDir.path().toStdString();
    auto cloud = testsupport::standInCloudStorage(*server, user);
    onHub([] {});
    hub.reset();
    chat::ChatLogicSettings logic;
    logic.videoCoverProgram = VORQ_FAKE_EXTRACTOR; // takes its time with ids beginning "slow"
    makeHub(4, logic, cloud);
    chatId = openChat("im.customer", "cust1");

    QTemporaryDir source;
    const std::string clip = source.path().toStdString() + "/clip.mp4";
    {
        QFile file(QString::fromStdString(clip));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'v'));
    }
    std::shared_ptr<chat::ChatMessageModel> video = network->createMessageModel(sessionNumberOf(chatId));
    ASSERT_TRUE(video);
    video->msgID = "slow-" + video->msgID;
    ASSERT_EQ(chat::ChatMessageBuilder::BuildDone,
              chat::ChatMessageBuilder::videoMessage(clip, hub->cacheDirectory(), video));
    const std::string cover = hub->cacheDirectory()->imageFilePath(*video);
    send(*video);

    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    reconnect();
    onHub([&] {
        hub->changeCurrentUser("vi.ridiru", "waiter", 0, user, nullptr);
        hub->authSucceed();
    });
    ASSERT_FALSE(QFile::exists(QString::fromStdString(cover))) << "the cover was made before the login";
    EXPECT_EQ(chat::StatusSending, stored(video->msgID)->status);

    ASSERT_TRUE(waitForStoredStatus(video->msgID, chat::StatusSent, 20000));
    EXPECT_EQ(1, sends(video->msgID));
    const std::shared_ptr<chat::ChatMessageModel> row = stored(video->msgID);
    EXPECT_FALSE(row->extraStr0.empty()); // the video's address
    EXPECT_FALSE(row->extraStr1.empty()); // its cover's
    EXPECT_EQ(5000, row->extraVal1);
    const Json::Value body = sent("chat_message").back()["body"];
    EXPECT_EQ(row->extraStr1, body["thumbnail"].asString());
    cloud->cancelAllReqest();
}

TEST_F(ChatLogicSend, AnotherUserDropsThePendingMessagesOfTheFirst)
{
    server->silence("chat_message");
    chat::ChatMessageModel message = newText(chatId, "left behind", kSkipCheck);
    send(message);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sends(message.msgID) == 1; }));

    QTemporaryDir other;
    const std::string path = other.path().toStdString();
    onHub([&] {
        hub->changeCurrentUser("vi.ridiru", "waiter2", 0, path, nullptr);
        hub->authSucceed();
    });
    std::size_t pending = 1;
    onHub([&] { pending = hub->sendQueue()->pendingItems(sessionNumberOf(chatId)).size(); });
    EXPECT_EQ(0u, pending);
    EXPECT_EQ(1, sends(message.msgID));
}

TEST_F(ChatLogicSend, MessageThatCannotBeBuiltFailsWithoutHoldingBackTheNext)
{
    chat::ChatMessageModel broken = newText(chatId, "x", kSkipCheck);
    broken.content.clear(); // a text body needs its text
    chat::ChatMessageModel next = newText(chatId, "fine", kSkipCheck);
    send(broken);
    send(next);

    ASSERT_TRUE(waitForStoredStatus(next.msgID, chat::StatusSent));
    EXPECT_EQ(chat::StatusFailed, stored(broken.msgID)->status);
    EXPECT_EQ(std::vector<std::string>{next.msgID}, sentIds());
}

TEST_F(ChatLogicSend, CancellingAWaitingMessageLeavesTheHeadInFlightAlone)
{
    std::atomic<bool> release{false};
    server->handle("chat_message", [&](const Json::Value&) {
        return release ? ackWithMid(9001) : devserver::Reply::silence();
    });
    chat::ChatMessageModel head = newText(chatId, "head", kSkipCheck);
    chat::ChatMessageModel waiting = newText(chatId, "waiting", kSkipCheck);
    send(head);
    send(waiting);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sends(head.msgID) == 1; }));

    std::shared_ptr<chat::ChatMessageModel> cancelled;
    onHub([&] { cancelled = hub->sendQueue()->cancelSending(waiting.msgID); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(chat::StatusFailed, cancelled->status);
    EXPECT_EQ(chat::StatusFailed, stored(waiting.msgID)->status);
    testsupport::pumpFor(300);
    EXPECT_EQ(1, sends(head.msgID));
    EXPECT_EQ(0, sends(waiting.msgID));

    // A sending message outside the queue (held back, say) still comes back changed.
    chat::ChatMessageModel loose = newText(chatId, "loose", kSkipCheck);
    onHub([&] { hub->storage()->insertMessage(loose); });
    onHub([&] { cancelled = hub->sendQueue()->cancelSending(loose.msgID); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(loose.msgID, cancelled->msgID);
    EXPECT_EQ(chat::StatusFailed, cancelled->status);
    onHub([&] { cancelled = hub->sendQueue()->cancelSending(loose.msgID); });
    EXPECT_FALSE(cancelled); // no longer sending
}

// A resend takes the agent's own messages that failed or still wait, and nothing else.
TEST_F(ChatLogicSend, OnlyTheAgentsUndeliveredMessagesAreSentAgain)
{
    struct Case
    {
        const char* name;
        int direction;
        int status;
        int contentType;
        bool resent;
    };
    const Case cases[] = {
        {"own, failed", chat::DirectionOut, chat::StatusFailed, chat::ContentText, true},
        {"own, still waiting", chat::DirectionOut, chat::StatusSending, chat::ContentText, true},
        {"own, delivered", chat::DirectionOut, chat::StatusSent, chat::ContentText, false},
        {"the customer's", chat::DirectionIn, chat::StatusSent, chat::ContentText, false},
        {"the customer's, odd status", chat::DirectionIn, chat::StatusFailed, chat::ContentText, false},
        {"a notice", chat::DirectionOut, chat::StatusFailed, chat::ContentSystem, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat::ChatMessageModel message = newText(chatId, "resend case " + std::to_string(n++), kSkipCheck);
        message.direction = c.direction;
        message.status = c.status;
        message.contentType = c.contentType;
        message.mid = c.status == chat::StatusSent ? 500u + u64(n) : 0u;
        onHub([&] { hub->storage()->insertMessage(message); });
        bool reset = false;
        onHub([&] {
            if (std::shared_ptr<chat::ChatMessageModel> again = hub->chatProcessor()->resetMessageForResend(message.msgID)) {
                reset = true;
                hub->resendMessage(*again);
            }
        });
        EXPECT_EQ(c.resent, reset);
        if (c.resent) {
            ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent));
            EXPECT_EQ(1, sends(message.msgID));
        } else {
            EXPECT_EQ(c.status, stored(message.msgID)->status);
            EXPECT_EQ(c.direction, stored(message.msgID)->direction);
        }
    }
    testsupport::pumpFor(100);
    for (const std::string& id : sentIds())
        EXPECT_EQ(chat::StatusSent, stored(id)->status) << id;
    EXPECT_EQ(2u, sentIds().size());
}

TEST_F(ChatLogicSend, FailedStoreOfTheSendResultIsReported)
{
    const std::string file = userDir.path().toStdString() + "/chat/chat_4/database/chat.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "CREATE TRIGGER refuse_sent BEFORE UPDATE OF status ON ChatMessageModel "
                                      "WHEN NEW.status = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);

    chat::ChatMessageModel message = newText(chatId, "unstored", kSkipCheck);
    send(message);
    ASSERT_TRUE(page.waitForStatus(message.msgID, 1)); // the page still learns it was sent
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logicDelegate.has("db:2"); }));
    EXPECT_EQ(chat::StatusSending, stored(message.msgID)->status);
}

TEST_F(ChatLogicSend, NegativeReplyIsHeldBackUntilTheAgentDecides)
{
    chat::ChatMessageModel rude = newText(chatId, "NEGATIVE words");
    send(rude);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logicDelegate.has("prompt:" + rude.msgID + ":impolite"); }));
    testsupport::pumpFor(700); // past the check's time-out
    EXPECT_EQ(0, sends(rude.msgID));
    EXPECT_EQ(chat::StatusSending, stored(rude.msgID)->status);
    EXPECT_TRUE(page.of("append").empty());

    onHub([&] { hub->resendNegativeServiceMessage(rude.msgID); });
    ASSERT_TRUE(waitForStoredStatus(rude.msgID, chat::StatusSent));
    Json::Value info;
    ASSERT_TRUE(JSONUtils::parseJSON(stored(rude.msgID)->chatInfo, info));
    EXPECT_EQ("1", info["skipNegativeCheck"].asString());
    EXPECT_EQ(1u, gatewayBodies("talloFlowEngineHttpExecute2").size()); // not checked twice

    chat::ChatMessageModel dropped = newText(chatId, "NEGATIVE again");
    send(dropped);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logicDelegate.has("prompt:" + dropped.msgID + ":impolite"); }));
    onHub([&] { hub->cancelNegativeServiceMessage(dropped.msgID); });
    EXPECT_FALSE(stored(dropped.msgID));
}

TEST_F(ChatLogicSend, SlowCheckLetsTheReplyGoAtItsTimeOut)
{
    server->handleFunction("talloFlowEngineHttpExecute2", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer;
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["body"]["negative"] = true;
        devserver::HttpAnswer late = devserver::HttpAnswer::json(answer);
        late.delayMs = 8000;
        return late;
    });
    chat::ChatMessageModel message = newText(chatId, "quick");
    send(message);
    ASSERT_TRUE(waitForStoredStatus(message.msgID, chat::StatusSent, 7000));
    EXPECT_FALSE(logicDelegate.has("prompt:" + message.msgID + ":"));
}

TEST_F(ChatLogicSend, MessageGivenAsJsonIsSentWithItsTags)
{
    struct Case
    {
        int flag;
        std::string kind;
        u64 setBits;    // msgFlag bits the send adds
        std::string tag; // the reply tag the session side gets, empty for none
    };
    const std::vector<Case> cases = {
        {1024, "true", chat::MsgFlag::FromRecommend, "recommend"},
        {0x100, "true", 0x100, "true"},
        {-2147483647 - 1, "false", 0x80000000ull, "false"}, // a negative flag stays in 32 bits
        {0x200, "", 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string content = "json " + std::to_string(n++);
        const std::string json = R"({"to":{"app":"im.customer","pin":"CUST1"},"body":{"type":"text","content":")"
            + content + R"(","chatinfo":{"source":"plugin"}}})";
        logictest::Inbox<std::string> answers;
        onHub([&] {
            hub->sendMessage("v1", json, c.flag, c.kind, "api",
                [answers = answers.adder()](
                    const std::string& pin, const std::string& app) { answers(pin + "/" + app); });
        });
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_EQ("cust1/im.customer", answers.at(0));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            for (const Json::Value& p : sent("chat_message"))
                if (p["body"]["content"].asString() == content)
                    return true;
            return false;
        }));
    }
    std::vector<chat::ChatMessageModel> rows;
    onHub([&] { hub->storage()->messagesBefore(sessionNumberOf(chatId), 0, 10, rows); });
    ASSERT_EQ(cases.size(), rows.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string content = "json " + std::to_string(i);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const chat::ChatMessageModel& m) {
            return m.content == content;
        });
        ASSERT_NE(rows.end(), row) << i;
        EXPECT_EQ(cases[i].setBits, row->msgFlag & ~chat::MsgFlag::Acknowledged) << i;
        Json::Value info;
        JSONUtils::parseJSON(row->chatInfo, info);
        EXPECT_EQ("plugin", info["source"].asString()) << i; // a source already there is kept
        if (!cases[i].tag.empty()) {
            EXPECT_TRUE(logicDelegate.has("reply:v1|4|im.customer|cust1:" + cases[i].tag)) << i;
        }
    }
}

TEST_F(ChatLogicSend, MessageGivenAsUnusableJsonStillAnswersItsCaller)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v1", "not json"},
        {"v1", R"({"to":"cust1","body":{"type":"text","content":"x"}})"},
        {"v1", R"({"to":{"app":"im.customer"},"body":{"type":"text","content":"x"}})"},
        {"", R"({"to":{"app":"im.customer","pin":"cust1"},"body":{"type":"text","content":"x"}})"},
        {"v1", R"({"to":{"app":"im.customer","pin":"cust1"},"body":{"type":"nonsense"}})"},
        // A customer the agent has no session with.
        {"v1", R"({"to":{"app":"im.customer","pin":"nosession"},"body":{"type":"text","content":"x"}})"},
    };
    logictest::Inbox<std::string> answers;
    for (const auto& c : cases)
        onHub([&] {
            hub->sendMessage(c.first, c.second, 0, "", "api",
                [answers = answers.adder()](
                    const std::string& pin, const std::string& app) { answers(pin + "/" + app); });
        });
    ASSERT_TRUE(answers.waitFor(cases.size()));
    for (const std::string& a : answers.all())
        EXPECT_EQ("/", a);
    EXPECT_TRUE(sentIds().empty());
}

TEST_F(ChatLogicSend, PictureUploadIsReusedOnlyForTheSameContent)
{
    const std::string path = userDir.path().toStdString() + "/picture.png";
    auto writeFile = [&](char fill) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(2048, fill));
    };
    auto picture = [&](const std::string& msgID) {
        chat::ChatMessageModel m;
        m.msgID = msgID;
        m.contentType = chat::ContentImage;
        m.extraStr1 = "png";
        m.fileSize = 2048;
        m.extraVal2 = 30;
        m.extraVal3 = 20;
        return m;
    };
    writeFile('a');
    chat::ChatMessageModel first = picture("p1");
    onHub([&] { hub->cacheImageFile(first, path); });
    EXPECT_TRUE(first.extraStr0.empty());
    onHub([&] { hub->storage()->updateImageFileUrl("p1", "http://files/p1.png"); }); // the upload finished

    chat::ChatMessageModel again = picture("p2");
    onHub([&] { hub->cacheImageFile(again, path); });
    EXPECT_EQ("http://files/p1.png", again.extraStr0);

    writeFile('b'); // same name, size and dimensions, another picture
    chat::ChatMessageModel changed = picture("p3");
    onHub([&] { hub->cacheImageFile(changed, path); });
    EXPECT_TRUE(changed.extraStr0.empty());

    chat::ChatMessageModel outside = picture("p4");
    onHub([&] { hub->cacheImageFile(outside, "/tmp/elsewhere.png"); });
    EXPECT_TRUE(outside.extraStr0.empty());
}

// The send's answer is still being handled on the hub's queue when the hub's owner lets
// it go on another thread: the hub's end waits for that job, which finishes on a whole
// hub (its chat still hears the message sent).
TEST_F(ChatLogicSend, AnAnswerBeingHandledWhenTheHubGoesFinishesOnAWholeHub)
{
    struct Race
    {
        std::atomic<bool> inAnswer{false};
        std::atomic<bool> answerDone{false};
        std::weak_ptr<chat::ChatLogicPrivate> hub;
    };
    auto race = std::make_shared<Race>();
    race->hub = hub;
    logicDelegate.onAck = [race] {
        race->inAnswer = true;
        // Until the owner has let the hub go, then a little longer: time for its end to
        // release its parts while this answer has still to tell the hub of it.
        for (int i = 0; i < 15000 && !race->hub.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        race->answerDone = true;
    };
    chat::ChatMessageModel message = newText(chatId, "late answer", kSkipCheck);
    send(message);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->inAnswer.load(); }));

    hub.reset();
    EXPECT_TRUE(race->answerDone) << "the hub ended under the job handling its send's answer";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->answerDone.load(); }));
    testsupport::pumpFor(200);
    EXPECT_TRUE(page.waitForStatus(message.msgID, 1, 2000));
}

// The send's answer is queued on the hub's queue, behind a job that holds it, when the
// hub's owner lets the hub go on another thread: the answer still runs, on a whole hub,
// before the hub's parts go.
TEST_F(ChatLogicSend, AnAnswerQueuedWhenTheHubGoesRunsOnAWholeHub)
{
    struct Race
    {
        std::atomic<bool> holding{false};
        std::atomic<bool> answerQueued{false};
        std::atomic<bool> released{false};
        std::weak_ptr<chat::ChatLogicPrivate> hub;
    };
    auto race = std::make_shared<Race>();
    race->hub = hub;
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 15000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // The answer leaves the stand-in only once the hub's queue is held, so that it is
    // queued behind the holding job.
    server->handle("chat_message", [race, waitFor](const Json::Value&) {
        waitFor([race] { return race->holding.load(); });
        return ackWithMid(9301);
    });
    chat::ChatMessageModel message = newText(chatId, "queued answer", kSkipCheck);
    send(message);
    // Dispatched from this thread: a job the queue dispatches to itself runs at once.
    const std::shared_ptr<SerialQueue> held = hub->queue();
    SerialQueue* queue = held.get();
    const u64 before = queue->dispatchedJobs();
    queue->dispatch([race, queue, waitFor, before] {
        race->holding = true;
        // This job and the answer counted: the answer is queued behind.
        waitFor([&] { return queue->dispatchedJobs() >= before + 2; });
        race->answerQueued = true;
        // Until the owner has let the hub go, then a little longer: time for its end to
        // release its parts before the answer's turn.
        waitFor([race] { return race->hub.expired(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        race->released = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->answerQueued.load(); }));

    hub.reset();
    EXPECT_TRUE(race->released) << "the hub ended before the jobs queued on it";
    EXPECT_TRUE(page.waitForStatus(message.msgID, 1, 2000)) << "the queued answer did not reach the chat";
}

// The hub's last owner may be a job of its own queue: its end there neither waits for
// itself nor leaves the job hanging.
TEST_F(ChatLogicSend, TheHubReleasedOnItsOwnQueueEndsThere)
{
    ConcurrentQueue::setQuitWaitMs(60000);
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<SerialQueue> queue = hub->queue();
    queue->dispatch([last = std::move(hub), released]() mutable {
        last.reset();
        *released = true;
    });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return released->load(); }, 5000));
    ConcurrentQueue::setQuitWaitMs(10000);
}
