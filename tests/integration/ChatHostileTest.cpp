// Hostile chat traffic through the whole core: packets whose members have the wrong
// JSON types, a revoke forged by somebody else, and a frame too large for the
// connection in the middle of a burst. Each is refused with a log line; the workbench
// keeps running, keeps what it stored and goes on chatting.
#include "ChatTest.h"

#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_network/FrameCodec.h"

using testsupport::parsed;

namespace e2e {
namespace {

class ChatHostileTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (HasFatalFailure())
            return;
        chatId = openChat(agent::consultationInfo("cust1"), page);
        ASSERT_FALSE(chatId.empty());
        pushFromCustomers({agent::customerMessage("cust1", "cust1-before", "text", "hello", 0)});
        ASSERT_TRUE(waitAppended(page, 1));
    }

    // A later message of the customer is stored and shown: the chat goes on.
    void expectTheChatGoesOn(const std::string& id)
    {
        const std::size_t before = page.messagesOf("append").size();
        pushFromCustomers({agent::customerMessage("cust1", id, "text", "still there?", 0)});
        ASSERT_TRUE(waitAppended(page, before + 1));
        EXPECT_EQ(id, page.messagesOf("append").back()["id"].asString());
        const auto rows = storedMessages();
        EXPECT_EQ(1, std::count_if(rows.begin(), rows.end(),
                                   [&](const agent::StoredMessage& row) { return row.msgID == id; }));
        EXPECT_TRUE(coreAnswers());
    }

    agent::ChatPage page;
    std::string chatId;
};

TEST_F(ChatHostileTest, PacketsWithWrongJsonTypesAreRefusedOneByOne)
{
    LogMark mark;
    const char* const hostile[] = {
        // The body is no object.
        R"({"type": "chat_message", "id": "h-1", "from": {"app": "im.customer", "pin": "cust1"},
            "to": {"app": "vi.ridiru", "pin": "agent01"}, "body": "text"})",
        // The sender is no object.
        R"({"type": "chat_message", "id": "h-2", "from": "cust1", "to": {"app": "vi.ridiru", "pin": "agent01"},
            "body": {"type": "text", "content": "x"}})",
        // The ids and times are of the wrong kinds.
        R"({"type": "chat_message", "id": 77, "mid": "abc", "timestamp": "yesterday",
            "from": {"app": "im.customer", "pin": "cust1"}, "to": {"app": "vi.ridiru", "pin": "agent01"},
            "body": {"type": "text", "content": "x"}})",
        // The members of the body are of the wrong kinds.
        R"({"type": "chat_message", "id": "h-4", "from": {"app": "im.customer", "pin": "cust1"},
            "to": {"app": "vi.ridiru", "pin": "agent01"},
            "body": {"type": 5, "content": ["a"], "chatinfo": "v1", "url": {}, "name": 7, "size": "big"}})",
        R"({"type": "chat_message", "id": "h-5", "from": {"app": "im.customer", "pin": "cust1"},
            "to": {"app": "vi.ridiru", "pin": "agent01"},
            "body": {"type": "file", "url": [1], "name": {"x": 1}, "fileType": 3, "size": -5,
                     "chatinfo": {"venderId": 1, "sid": []}}})",
        R"({"type": "revoke_message", "id": "h-6", "from": {"app": "im.customer", "pin": "cust1"},
            "to": {"app": "vi.ridiru", "pin": "agent01"}, "body": {"uuid": [1], "mid": "x", "venderId": {}}})",
        R"({"type": "msg_read_ack", "id": "h-7", "from": {"app": "im.customer", "pin": "cust1"},
            "body": {"sessionId": 5, "mid": "x", "msgIds": "all"}})",
        R"({"type": "chat_transfer_in", "id": "h-8", "from": {"app": "im.customer", "pin": "cust1"}, "body": []})",
        R"({"type": "chat_message", "id": "h-9", "from": {"app": "im.customer", "pin": "cust1"},
            "to": {"app": "vi.ridiru", "pin": "agent01"}, "body": null})",
    };
    for (const char* packet : hostile)
        server->push(parsed(packet));
    expectTheChatGoesOn("cust1-after");

    // Each refusal names itself in the log.
    const std::string log = mark.since();
    for (const char* line : {"chat message body invalid", "receivedChatMessage h-2",
                             "received message, session id is empty", "revoke message, session id is empty"})
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    // The consultation holds the customer's two good messages only; a number where the
    // vender id's text belongs reads as that text, so h-5 went to a session of its own.
    const auto rows = storedMessagesOf("cust1");
    std::vector<std::string> ids;
    u64 consultation = 0;
    for (const auto& row : rows) {
        if (row.msgID == "cust1-before")
            consultation = row.sessionNumber;
    }
    for (const auto& row : rows) {
        if (row.sessionNumber == consultation)
            ids.push_back(row.msgID);
    }
    EXPECT_EQ((std::vector<std::string>{"cust1-before", "cust1-after"}), ids);
    EXPECT_EQ((std::vector<std::string>{"cust1-before", "cust1-after"}), agent::idsOf(page.messagesOf("append")));
}

// A push whose body is no object is dropped by whoever observes its type, each with a
// log line that names it.
TEST_F(ChatHostileTest, PushesWhoseBodyIsNoObjectAreDroppedWithALogLine)
{
    LogMark mark;
    const struct
    {
        const char* type;
        const char* body;
        std::vector<std::string> lines; // what the log must say of it
    } pushes[] = {
        {"revoke_message", "[1, 2]", {"chat push revoke_message bad-revoke dropped"}},
        {"chat_transfer_in", "\"cust1\"", {"chat push chat_transfer_in bad-transfer dropped"}},
        {"chat_invite_evaluate", "7", {"chat push chat_invite_evaluate bad-invite dropped"}},
        {"event_message", "[\"redPack_grab\"]",
         {"chat push event_message bad-event dropped", "session event_message push bad-event dropped"}},
        {"set_session_status", "\"top\"", {"set_session_status push bad-status dropped"}},
    };
    const char* const ids[] = {"bad-revoke", "bad-transfer", "bad-invite", "bad-event", "bad-status"};
    int n = 0;
    for (const auto& p : pushes) {
        Json::Value packet(Json::objectValue);
        packet["type"] = p.type;
        packet["id"] = ids[n++];
        packet["from"]["app"] = "im.customer";
        packet["from"]["pin"] = "cust1";
        packet["to"]["app"] = "vi.ridiru";
        packet["to"]["pin"] = "agent01";
        packet["body"] = parsed(p.body);
        server->push(packet);
    }
    expectTheChatGoesOn("cust1-after");
    for (const auto& p : pushes) {
        for (const std::string& line : p.lines)
            EXPECT_TRUE(mark.waitFor(line, 5000)) << line;
    }
}

TEST_F(ChatHostileTest, ARevokeForgedBySomebodyElseLeavesTheMessage)
{
    // A notice that names the customer's message but comes from another customer.
    LogMark mark;
    Json::Value forged = parsed(R"({"type": "revoke_message", "id": "forged-1",
        "from": {"app": "im.customer", "pin": "cust1"}, "to": {"app": "vi.ridiru", "pin": "agent01"},
        "body": {"uuid": "cust1-before", "sessionType": 4}})");
    forged["body"]["venderId"] = agent::kVender;
    forged["from"]["pin"] = "mallory";
    server->push(forged);
    // And one of the right session for a message of another session.
    pushFromCustomers({agent::customerMessage("cust2", "cust2-secret", "text", "mine", 0)});
    forged["from"]["pin"] = "cust1";
    forged["id"] = "forged-2";
    forged["body"]["uuid"] = "cust2-secret";
    server->push(forged);
    ASSERT_TRUE(mark.waitFor("revoke refused cust2-secret"));

    expectTheChatGoesOn("cust1-after");
    EXPECT_TRUE(page.messagesOf("revoked").empty());
    for (const auto& row : storedMessages()) {
        if (row.msgID == "cust1-before" || row.msgID == "cust2-secret") {
            EXPECT_EQ(1, row.contentType) << row.msgID;
        }
    }
}

TEST_F(ChatHostileTest, AnOversizedFrameInABurstDropsTheConnectionAndKeepsWhatCame)
{
    std::vector<Json::Value> burst;
    for (int i = 0; i < 200; ++i)
        burst.push_back(agent::customerMessage("cust1", "cust1-b" + std::to_string(i), "text",
                                               "line " + std::to_string(i), 0));
    const std::size_t auths = received("auth");
    LogMark mark;
    pushFromCustomers(burst);
    std::string header(4, '\0');
    const std::uint32_t size = std::uint32_t(FrameCodec::kMaxPayload + 1);
    for (int i = 0; i < 4; ++i)
        header[std::size_t(i)] = char((size >> (8 * i)) & 0xff);
    server->sendRaw(header + std::string(1024, '{'));

    ASSERT_TRUE(mark.waitFor("tcp connection failed: frame too large"));
    ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
    // Everything that came before the frame was stored and shown, once.
    ASSERT_TRUE(waitAppended(page, 201));
    EXPECT_EQ(201u, page.messagesOf("append").size());
    EXPECT_EQ(201u, storedMessagesOf("cust1").size());
    expectTheChatGoesOn("cust1-after");
    EXPECT_EQ(202u, storedMessagesOf("cust1").size());
}

// The link recognisers read a customer's text without recursing per character: a
// product link followed by a megabyte of link characters is a link like any other.
TEST_F(ChatHostileTest, AMegabyteLinkShapedTextIsStoredAndShown)
{
    const std::string text = "https://item.zorvan.com/100012345.html?" + std::string(1 << 20, 'a');
    pushFromCustomers({agent::customerMessage("cust1", "cust1-long", "text", text, 0)});
    ASSERT_TRUE(waitAppended(page, 2));
    EXPECT_EQ("cust1-long", page.messagesOf("append").back()["id"].asString());
    const auto rows = storedMessagesOf("cust1");
    const auto stored = std::find_if(rows.begin(), rows.end(),
                                     [](const agent::StoredMessage& row) { return row.msgID == "cust1-long"; });
    ASSERT_NE(stored, rows.end());
    EXPECT_TRUE(text == stored->content) << stored->content.size();
    EXPECT_EQ(1, stored->extraVal1) << "recognised as a product link";
    expectTheChatGoesOn("cust1-after");
}

} // namespace
} // namespace e2e
