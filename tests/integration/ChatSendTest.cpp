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
        Json::Value parts(Json::arrayValue);
        Json::Value part(Json::objectValue);
        part["type"] = "text";
        part["content"] = text;
        parts.append(part);
        auto failure = std::make_shared<int>(0);
        chat()->sendMessageByJson(chatId, std::string(), parts, std::string(), std::string(),
                                  [failure](int code) { *failure = code; });
        std::string id;
        const bool shown = testsupport::pumpUntil(
            [&] {
                for (const Json::Value& m : page.messagesOf("append")) {
                    if (m["body"]["content"].asString() == text)
                        id = m["id"].asString();
                }
                return !id.empty() || *failure != 0;
            },
            15000);
        EXPECT_TRUE(shown && *failure == 0) << "send answered " << *failure;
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

    // chat.db holds both as revoke notices (system messages marked revoked).
    for (const std::string& revoked : {id, std::string("cust1-typo")}) {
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

// Where the connection goes while a text is on the wire.
struct SendDrop
{
    const char* name;
    // The stand-in kept the message before the connection went (only the ack was lost).
    bool keptBeforeTheDrop;
};

void PrintTo(const SendDrop& drop, std::ostream* out)
{
    *out << drop.name;
}

class ChatSendDropTest : public ChatSendTest, public ::testing::WithParamInterface<SendDrop>
{
};

// The time-out of a send lost with its connection, in the log: "Sending message
// duration " with the request's full 15 s or more.
bool lateTimeOutLogged(const std::string& log)
{
    const std::string needle = "Sending message duration ";
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) {
        if (std::atoll(log.c_str() + at + needle.size()) >= 15000)
            return true;
    }
    return false;
}

TEST_P(ChatSendDropTest, TheTextGoesOutAfterTheReloginExactlyOnce)
{
    Json::Value drop(Json::objectValue);
    drop["dropSends"] = 1;
    drop["dropAfterStore"] = GetParam().keptBeforeTheDrop;
    chatScript(drop);
    const std::size_t auths = received("auth");
    LogMark mark;

    const std::string id = sendText("are you still there?");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
    ASSERT_TRUE(waitDelivered(id)) << page.latest(id).toStyledString() << "\n" << mark.since();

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
    const Json::Value kept = keptByServer(id);
    EXPECT_EQ(1u, kept["kept"].asUInt64());
    EXPECT_EQ(kept["packet"]["mid"].asUInt64(), stored(id).mid);
    EXPECT_EQ(2, stored(id).status);

    // The lost send times out at its deadline: nothing goes out again, and the chat
    // goes on.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lateTimeOutLogged(mark.since()); }, 30000));
    const std::string next = sendText("the parcel left today");
    ASSERT_TRUE(waitDelivered(next));
    EXPECT_EQ(2u, sentCount(id));
    EXPECT_EQ(1u, sentCount(next));
    EXPECT_EQ(1, page.latest(id)["b_status"].asInt());
    EXPECT_EQ(2, stored(id).status);
}

const SendDrop kDrops[] = {{"BeforeTheServerKeptIt", false}, {"AfterTheServerKeptIt", true}};

INSTANTIATE_TEST_SUITE_P(Drops, ChatSendDropTest, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<SendDrop>& info) { return info.param.name; });

} // namespace
} // namespace e2e
