/*
 * Drives an agent's chats from integration tests and checks them against what the dev server kept
 * and what chat.db holds. openChat switches to a session and requests its first page; the id it
 * answers then serves sendText, pullOlder and closeChat, which wait, where they must, by pumping
 * until a page record, a counter or a log line changes. The customers' side goes through the dev
 * server's HTTP paths, called directly with answerAs. SetUp has to log in before a chat can open,
 * and TearDown closes the recorded chats before the base class takes the agent down.
 */
#include "ChatTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_database/Database.h"

namespace e2e {

void ChatTest::SetUp()
{
    // The counter is static and may already be above zero, so a test judges only its growth.
    // Reading it before the login makes the writes of login and sync count too.
    m_writesOutsideOrder = Database::writesOutsideOrder();
    AgentTest::SetUp();
    // A failed ASSERT inside the base SetUp returns from that function only, so the login has to
    // be held back here.
    if (!HasFatalFailure()) {
        ASSERT_TRUE(loginAndSync());
    }
}

void ChatTest::TearDown()
{
    // The pages belong to the test: nothing may reach them once it ends.
    for (const std::string& chatId : m_chatIds)
        closeChat(chatId);
    // The counter is compared after this call, so writes made while the agent goes down are
    // counted as well.
    AgentTest::TearDown();
    // A write of chat.db outside its ordered writer would wait out a held file's busy wait
    // on the chat queue; the log names its statement.
    EXPECT_EQ(m_writesOutsideOrder, Database::writesOutsideOrder()) << "chat.db written outside the ordered writer";
}

std::shared_ptr<ChatService> ChatTest::chat() const
{
    return agent->core()->chatService();
}

std::string ChatTest::openChat(const QSessionInfo& session, agent::ChatPage& page)
{
    const std::string chatId = chat()->switchSession(std::string(), session, false, &page, nullptr);
    if (chatId.empty())
        return chatId;
    // Recorded before the wait: a chat whose first page never comes answers "" to the test, yet
    // TearDown still closes it.
    m_chatIds.push_back(chatId);
    // Both counts are read before loadFirstPage, so events of an earlier opening do not end the
    // wait: a page that already holds one "first" must reach two.
    const int histories = server->gatewayCalls("queryLastLogs");
    const std::size_t firsts = page.count("first");
    chat()->loadFirstPage(chatId, std::string(), 0, std::string());
    const bool loaded = testsupport::pumpUntil(
        [&] {
            return page.count("first") > firsts &&
                   (session.sessionType != 4 || server->gatewayCalls("queryLastLogs") > histories);
        },
        15000);
    if (!loaded) {
        ADD_FAILURE() << "no first page for " << session.sessionID.toStdString();
        return std::string();
    }
    return chatId;
}

void ChatTest::closeChat(const std::string& chatId)
{
    if (agent && agent->core())
        chat()->removeChatListener(chatId);
}

std::string ChatTest::sendText(const std::string& chatId, const agent::ChatPage& page, const std::string& text,
                               int waitMs)
{
    Json::Value parts(Json::arrayValue);
    Json::Value part(Json::objectValue);
    part["type"] = "text";
    part["content"] = text;
    parts.append(part);
    // Shared with the callback, which may still run after the wait has timed out and this function
    // has returned. Zero means no failure was reported.
    auto failure = std::make_shared<int>(0);
    chat()->sendMessageByJson(chatId, std::string(), parts, std::string(), std::string(),
                              [failure](int code) { *failure = code; });
    std::string id;
    testsupport::pumpUntil(
        [&] {
            // Messages are matched by text alone, so the text must be new to the page; an equal
            // one appended earlier would end the wait with its id.
            for (const Json::Value& m : page.messagesOf("append")) {
                if (m["body"]["content"].asString() == text)
                    id = m["id"].asString();
            }
            return !id.empty() || *failure != 0;
        },
        waitMs);
    EXPECT_EQ(0, *failure) << "send answered " << *failure;
    return id;
}

Json::Value ChatTest::chatScript(const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    Json::Value answer;
    const devserver::HttpAnswer reply = server->answerAs("/chat/script", exchange);
    EXPECT_EQ(200, reply.status) << reply.body;
    JSONUtils::parseJSON(reply.body, answer);
    return answer;
}

void ChatTest::pushFromCustomers(const std::vector<Json::Value>& messages)
{
    Json::Value script(Json::objectValue);
    // This flag is the sole difference from the script that keepInHistory sends.
    script["push"] = true;
    script["messages"] = Json::Value(Json::arrayValue);
    for (const Json::Value& message : messages)
        script["messages"].append(message);
    EXPECT_EQ(int(messages.size()), chatScript(script)["kept"].asInt());
}

void ChatTest::keepInHistory(const std::vector<Json::Value>& messages)
{
    Json::Value script(Json::objectValue);
    script["messages"] = Json::Value(Json::arrayValue);
    for (const Json::Value& message : messages)
        script["messages"].append(message);
    EXPECT_EQ(int(messages.size()), chatScript(script)["kept"].asInt());
}

int ChatTest::revokeByCustomer(const std::string& msgID, const std::string& pin)
{
    Json::Value body(Json::objectValue);
    body["id"] = msgID;
    body["pin"] = pin;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    Json::Value answer;
    JSONUtils::parseJSON(server->answerAs("/chat/revoke", exchange).body, answer);
    return answer["code"].asInt();
}

Json::Value ChatTest::keptByServer(const std::string& msgID) const
{
    devserver::HttpExchange exchange;
    exchange.method = "GET";
    exchange.form["id"] = msgID;
    Json::Value answer;
    JSONUtils::parseJSON(server->answerAs("/chat/message", exchange).body, answer);
    return answer;
}

std::vector<agent::StoredMessage> ChatTest::storedMessages() const
{
    std::vector<agent::StoredMessage> rows;
    std::string error;
    EXPECT_TRUE(agent::readStoredMessages(agent::chatDbPath(userFolder(), 4), rows, error)) << error;
    return rows;
}

std::vector<agent::StoredMessage> ChatTest::storedMessagesOf(const std::string& pin) const
{
    std::vector<agent::StoredMessage> rows;
    for (agent::StoredMessage& row : storedMessages()) {
        if (row.senderPin == pin)
            rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t ChatTest::sentCount(const std::string& msgID) const
{
    return keptByServer(msgID)["sends"].asUInt64();
}

bool ChatTest::pullOlder(const std::string& chatId, const agent::ChatPage& page)
{
    const std::size_t before = page.count("pull");
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A new mark for each attempt keeps an earlier refusal from being read again, while the
        // page count from before the loop still catches a page that arrives between two attempts.
        LogMark mark;
        chat()->pullDownRefresh(chatId);
        const bool done = testsupport::pumpUntil(
            [&] { return page.count("pull") > before || mark.since().find("pullDownRefresh isRoaming") != std::string::npos; },
            15000);
        if (!done)
            return false;
        if (page.count("pull") > before)
            return true;
    }
    return false;
}

bool ChatTest::waitAppended(const agent::ChatPage& page, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return page.messagesOf("append").size() >= n; }, timeoutMs);
}

} // namespace e2e
