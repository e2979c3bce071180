// The agent answers a customer through the whole core: texts and pictures acknowledged
// by the stand-in, a connection lost in the middle of a send, a revoke each way and a
// transfer to a colleague.
#include "ChatTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"

#include <QColor>
#include <QImage>

namespace e2e {
namespace {

class ChatSendTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (HasFatalFailure())
            return;
        chatId = openChat(agent::consultationInfo("cust1"), page);
        ASSERT_FALSE(chatId.empty());
    }

    // Sends a text from the input box; answers its message id once the page shows it.
    std::string sendText(const std::string& text)
    {
        const std::string id = ChatTest::sendText(chatId, page, text, 15000);
        EXPECT_FALSE(id.empty()) << "the sent text is not on the page";
        return id;
    }

    // The page shows the message as delivered ("b_status" 1 after 2 while sending).
    bool waitDelivered(const std::string& msgID, int timeoutMs = 20000)
    {
        return testsupport::pumpUntil(
            [&] {
                const Json::Value latest = page.latest(msgID);
                return latest.isObject() && latest["b_status"].asInt() == 1 && latest["mid"].asUInt64() != 0;
            },
            timeoutMs);
    }

    agent::StoredMessage stored(const std::string& msgID) const
    {
        for (const auto& row : storedMessages()) {
            if (row.msgID == msgID)
                return row;
        }
        return agent::StoredMessage();
    }

    agent::ChatPage page;
    std::string chatId;
};

TEST_F(ChatSendTest, ATextGoesToTheCustomerAndIsAcknowledged)
{
    const std::string id = sendText("Hello, how can I help?");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(page.told(id, "b_status", 2)); // shown as sending first
    ASSERT_TRUE(waitDelivered(id)) << page.latest(id).toStyledString();

    // The stand-in kept it once, to the customer, from the agent.
    const Json::Value kept = keptByServer(id);
    ASSERT_EQ(1u, kept["kept"].asUInt64());
    const Json::Value& packet = kept["packet"];
    EXPECT_EQ("cust1", packet["to"]["pin"].asString());
    EXPECT_EQ("im.customer", packet["to"]["app"].asString());
    EXPECT_EQ("agent01", packet["from"]["pin"].asString());
    EXPECT_EQ("Hello, how can I help?", packet["body"]["content"].asString());
    EXPECT_EQ(1u, sentCount(id));

    // chat.db holds it as sent with the server's mid; the page shows that mid.
    const agent::StoredMessage row = stored(id);
    EXPECT_EQ(2, row.status);
    EXPECT_EQ(1, row.direction);
    EXPECT_EQ(packet["mid"].asUInt64(), row.mid);
    EXPECT_EQ(packet["mid"].asUInt64(), page.latest(id)["mid"].asUInt64());
}

TEST_F(ChatSendTest, APictureIsUploadedThenSentWithItsAddress)
{
    coretest::TempFolder folder;
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const std::string path = folder.path("red.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    auto failure = std::make_shared<int>(0);
    chat()->sendImage(chatId, path, [failure](int code) { *failure = code; });
    std::string id;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            for (const Json::Value& m : page.messagesOf("append")) {
                if (m["body"]["type"].asString() == "image")
                    id = m["id"].asString();
            }
            return !id.empty() || *failure != 0;
        },
        15000))
        << *failure;
    ASSERT_EQ(0, *failure);
    ASSERT_TRUE(waitDelivered(id)) << page.latest(id).toStyledString();

    // The message went out once the file was on the file service, naming its address.
    const Json::Value kept = keptByServer(id);
    ASSERT_EQ(1u, kept["kept"].asUInt64());
    const std::string url = kept["packet"]["body"]["url"].asString();
    ASSERT_EQ(0u, url.rfind(server->httpBase() + "/files/", 0)) << url;
    const std::string uploaded = server->file(url.substr(url.rfind('/') + 1));
    EXPECT_EQ(testsupport::readFile(path), uploaded);
    EXPECT_EQ(32, kept["packet"]["body"]["width"].asInt());
    EXPECT_EQ(24, kept["packet"]["body"]["height"].asInt());
    EXPECT_EQ(2, stored(id).status);
    EXPECT_EQ(3, stored(id).contentType);
}

TEST_F(ChatSendTest, TheAgentRevokesItsTextAndTheCustomerTheirs)
{
    pushFromCustomers({agent::customerMessage("cust1", "cust1-typo", "text", "my adress is wrong", 0)});
    ASSERT_TRUE(waitAppended(page, 1));
    const std::string id = sendText("Which address should it be?");
    ASSERT_TRUE(waitDelivered(id));

    // The agent's revoke: the server forgets the message, the page shows the notice.
    auto answered = std::make_shared<std::pair<int, std::string>>(-10000, "");
    chat()->revokeMessage(chatId, id, [answered](int code, std::string text) { *answered = {code, text}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->first != -10000; }, 15000));
    EXPECT_EQ(1, answered->first);
    ASSERT_EQ(1u, received("revoke_message"));
    EXPECT_EQ(id, receivedPackets("revoke_message")[0]["body"]["uuid"].asString());
    EXPECT_EQ(keptByServer(id)["packet"]["mid"], receivedPackets("revoke_message")[0]["body"]["mid"]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !agent::idsOf(page.messagesOf("revoked")).empty(); }));
    EXPECT_EQ(std::vector<std::string>{id}, agent::idsOf(page.messagesOf("revoked")));

    // The customer's revoke arrives as the server's notice.
    ASSERT_EQ(0, revokeByCustomer("cust1-typo", "cust1"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.messagesOf("revoked").size() == 2; }, 15000));
    EXPECT_EQ("cust1-typo", page.messagesOf("revoked")[1]["id"].asString());

    // chat.db holds both as revoke notices (system messages marked revoked). The page is
    // told inside the receive transaction, so the rows show once it commits.
    for (const std::string& revoked : {id, std::string("cust1-typo")}) {
        testsupport::pumpUntil([&] { return stored(revoked).contentType == 256; }, 15000);
        const agent::StoredMessage row = stored(revoked);
        EXPECT_EQ(256, row.contentType) << revoked;
        EXPECT_EQ(1, row.extraVal1) << revoked;
    }
    // A revoke of a message that is not the agent's is refused by the server and
    // answered as such.
    *answered = {-10000, ""};
    chat()->revokeMessage(chatId, "no-such-message", [answered](int code, std::string text) {
        *answered = {code, text};
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->first != -10000; }, 15000));
    EXPECT_EQ(-1, answered->first);
}

TEST_F(ChatSendTest, TheConsultationIsTransferredToAColleague)
{
    auto answered = std::make_shared<std::pair<int, std::string>>(-10000, "");
    chat()->transferPartern(chatId, "colleague01", "needs the returns desk", "sku-1", "order-9",
                            [answered](int code, std::string text) { *answered = {code, text}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->first != -10000; }, 15000));
    EXPECT_EQ(1, answered->first);
    EXPECT_EQ("success", answered->second);
    ASSERT_EQ(1u, received("chat_transfer_partern"));
    const Json::Value body = receivedPackets("chat_transfer_partern")[0]["body"];
    EXPECT_EQ("colleague01", body["waiter"].asString());
    EXPECT_EQ("cust1", body["customer"].asString());
    // The chat tells the agent, in a stored notice, that the customer went over.
    std::string notice;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (const auto& row : storedMessages())
            if (row.contentType == 256 && !row.content.empty())
                notice = row.msgID;
        return !notice.empty() && page.latest(notice).isObject();
    }));

    // Refused by the server: the code and text reach the caller.
    *answered = {-10000, ""};
    chat()->transferPartern(chatId, "", "no colleague", "", "",
                            [answered](int code, std::string text) { *answered = {code, text}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->first != -10000; }, 15000));
    EXPECT_EQ(2, answered->first);
    EXPECT_EQ("transfer refused", answered->second);
    // A chat that is closed answers -1 at once.
    *answered = {-10000, ""};
    chat()->transferPartern("no-such-chat", "colleague01", "", "", "",
                            [answered](int code, std::string text) { *answered = {code, text}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->first != -10000; }));
    EXPECT_EQ(-1, answered->first);
}

// The core's configuration makes the send's wait short and allows two resends: the
// server's silence runs into the real deadline of the connection.
class ChatSendDeadlineTest : public ChatSendTest
{
protected:
    ChatSendDeadlineTest()
    {
        chatSettings.messageTimeoutMs = 500;
        chatSettings.timeoutResends = 2;
    }

    void silence(int sends)
    {
        Json::Value script(Json::objectValue);
        script["silenceSends"] = sends;
        chatScript(script);
    }
};

TEST_F(ChatSendDeadlineTest, AnUnansweredSendGoesOutAgainAtItsDeadlineAndTheAnswerCounts)
{
    silence(1);
    LogMark mark;
    const std::string id = sendText("hello after a silence");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitDelivered(id)) << mark.since();
    EXPECT_EQ(2u, sentCount(id));
    EXPECT_EQ(1u, keptByServer(id)["kept"].asUInt64());
    EXPECT_EQ(2, stored(id).status);
    EXPECT_NE(std::string::npos, mark.since().find("send chat message timeout"));
    EXPECT_FALSE(page.told(id, "b_status", 3));
}

TEST_F(ChatSendDeadlineTest, SendsThatRunOutOfTheirResendsFailAndTheAgentSeesIt)
{
    silence(3);
    const std::string id = sendText("nobody hears this");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.latest(id)["b_status"].asInt() == 3; }, 15000))
        << page.latest(id).toStyledString();
    EXPECT_EQ(3, stored(id).status);
    EXPECT_EQ(3u, sentCount(id)); // the first send and two resends
    EXPECT_EQ(0u, keptByServer(id)["kept"].asUInt64());
    // The session is free again: the next text goes out at once.
    const std::string next = sendText("and this one?");
    ASSERT_TRUE(waitDelivered(next));
    EXPECT_EQ(1u, sentCount(next));
    EXPECT_EQ(3u, sentCount(id));
}

// A plug-in page sends through a gateway function the deployment allows; any other
// function is refused before it leaves.
TEST_F(ChatSendTest, APluginPageSendsThroughAnAllowedFunctionOnly)
{
    auto answers = std::make_shared<std::vector<int>>();
    chat()->sendMessageByApi(chatId, QStringLiteral("pluginSendMessage"), QStringLiteral(R"({"card":{"id":5}})"),
                             [answers](int code, std::string) { answers->push_back(code); });
    chat()->sendMessageByApi(chatId, QStringLiteral("deleteAllSessions"), QStringLiteral(R"({"x":1})"),
                             [answers](int code, std::string) { answers->push_back(code); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers->size() == 2; }, 15000));
    EXPECT_EQ(1, std::count(answers->begin(), answers->end(), 1));
    EXPECT_EQ(1, std::count(answers->begin(), answers->end(), -1));
    EXPECT_EQ(1, server->gatewayCalls("pluginSendMessage"));
    for (const devserver::HttpExchange& exchange : server->httpRequests()) {
        auto id = exchange.form.find("functionId");
        EXPECT_FALSE(id != exchange.form.end() && id->second == "deleteAllSessions") << "left the workbench";
    }
}

// Where the connection goes while a text is on its way, and what the server does
// with the send after the new login.
struct SendDrop
{
    const char* name;
    // The stand-in kept the message before the connection went (only the ack was lost).
    bool keptBeforeTheDrop;
    // The stand-in refuses the send after the login (a risk code with its texts).
    bool resendRefused;
};

void PrintTo(const SendDrop& drop, std::ostream* out)
{
    *out << drop.name;
}

// A short deadline for the sends, so that a send left waiting would time out (and be
// logged) within the test.
class ChatSendDropTest : public ChatSendTest, public ::testing::WithParamInterface<SendDrop>
{
protected:
    ChatSendDropTest() { chatSettings.messageTimeoutMs = 2000; }
};

TEST_P(ChatSendDropTest, TheTextIsSentOnceMoreAfterTheReloginAndItsOutcomeCounts)
{
    Json::Value drop(Json::objectValue);
    drop["dropSends"] = 1;
    drop["dropAfterStore"] = GetParam().keptBeforeTheDrop;
    if (GetParam().resendRefused) {
        Json::Value refusal(Json::objectValue);
        refusal["code"] = -17;
        refusal["msg"] = "This reply was held for review";
        refusal["text3"] = "risk-kind";
        refusal["text4"] = "the reviewer's note";
        refusal["text5"] = "risk-extra";
        drop["refuseSends"].append(refusal);
    }
    chatScript(drop);
    const std::size_t auths = received("auth");
    LogMark mark;

    const std::string id = sendText("are you still there?");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
    if (GetParam().resendRefused) {
        // The refusal of the resend is the message's outcome, and its tip reaches the agent.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return page.latest(id)["b_status"].asInt() == 3; }, 20000))
            << page.latest(id).toStyledString() << "\n" << mark.since();
        EXPECT_EQ(3, stored(id).status);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            for (const Json::Value& m : page.messagesOf("append"))
                if (m["body"]["content"].asString() == "This reply was held for review")
                    return true;
            return false;
        }));
        bool tipStored = false;
        for (const auto& row : storedMessages())
            tipStored = tipStored || (row.contentType == 256 && row.content == "This reply was held for review");
        EXPECT_TRUE(tipStored);
        EXPECT_EQ(0u, keptByServer(id)["kept"].asUInt64());
    } else {
        ASSERT_TRUE(waitDelivered(id)) << page.latest(id).toStyledString() << "\n" << mark.since();
        const Json::Value kept = keptByServer(id);
        EXPECT_EQ(1u, kept["kept"].asUInt64());
        EXPECT_EQ(kept["packet"]["mid"].asUInt64(), stored(id).mid);
        EXPECT_EQ(2, stored(id).status);
    }

    // Sent twice: lost with the connection, then once after the new login.
    const std::vector<Json::Value> all = server->received();
    std::size_t login = 0;
    std::vector<std::size_t> sends;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]["type"].asString() == "auth")
            login = i;
        if (all[i]["type"].asString() == "chat_message" && all[i]["id"].asString() == id)
            sends.push_back(i);
    }
    ASSERT_EQ(2u, sends.size());
    EXPECT_LT(sends[0], login);
    EXPECT_GT(sends[1], login);
    EXPECT_EQ(2u, sentCount(id));

    // The lost send ended with its connection: past every deadline nothing more goes
    // out, no time-out is logged, and the chat goes on.
    testsupport::pumpFor(2500);
    const std::string next = sendText("the parcel left today");
    ASSERT_TRUE(waitDelivered(next));
    EXPECT_EQ(2u, sentCount(id));
    EXPECT_EQ(1u, sentCount(next));
    EXPECT_EQ(std::string::npos, mark.since().find("send chat message timeout")) << mark.since();
    EXPECT_EQ(GetParam().resendRefused ? 3 : 1, page.latest(id)["b_status"].asInt());
}

const SendDrop kDrops[] = {{"BeforeTheServerKeptIt", false, false},
                           {"AfterTheServerKeptIt", true, false},
                           {"TheResendIsRefused", false, true}};

INSTANTIATE_TEST_SUITE_P(Drops, ChatSendDropTest, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<SendDrop>& info) { return info.param.name; });

// The link is gone before the text is handed to it: the text waits, stays "sending",
// and goes out once after the login. The relogin is slow here, so that the text is
// written while the agent is offline.
class ChatSendOfflineTest : public ChatSendTest
{
protected:
    ChatSendOfflineTest() { timings.reloginShortMs = 1500; }
};

TEST_F(ChatSendOfflineTest, ATextWrittenWhileOfflineGoesOutOnceAfterTheLogin)
{
    const std::size_t auths = received("auth");
    const std::size_t offline = events.count("login state 0");
    server->dropConnections();
    ASSERT_TRUE(waitEvent("login state 0", offline + 1, 10000));
    const std::string id = sendText("written while offline");
    ASSERT_FALSE(id.empty());
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, sentCount(id));
    EXPECT_EQ(1, stored(id).status);
    EXPECT_NE(3, page.latest(id)["b_status"].asInt());

    ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
    ASSERT_TRUE(waitDelivered(id));
    EXPECT_EQ(1u, sentCount(id));
    EXPECT_EQ(1u, keptByServer(id)["kept"].asUInt64());
}

// The text leaves at the very moment the link drops: whichever side of the drop it
// lands on, it reaches the customer once.
TEST_F(ChatSendTest, ATextSentAsTheLinkDropsGoesOutOnce)
{
    const std::size_t auths = received("auth");
    server->dropConnections();
    const std::string id = sendText("sent as the link went");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
    ASSERT_TRUE(waitDelivered(id));
    testsupport::pumpFor(300);
    EXPECT_EQ(1u, keptByServer(id)["kept"].asUInt64());
    EXPECT_EQ(2, stored(id).status);
    // At most the send the drop took and one after the login.
    const std::vector<Json::Value> all = server->received();
    std::size_t login = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]["type"].asString() == "auth")
            login = i;
    std::size_t afterLogin = 0;
    for (std::size_t i = login; i < all.size(); ++i)
        afterLogin += all[i]["type"].asString() == "chat_message" && all[i]["id"].asString() == id ? 1 : 0;
    EXPECT_LE(afterLogin, 1u);
    EXPECT_LE(sentCount(id), 2u);
    EXPECT_GE(sentCount(id), 1u);
}

} // namespace
} // namespace e2e
