#pragma once

#include "AgentTest.h"

#include "agent/AgentChat.h"

#include <memory>
#include <string>
#include <vector>

class ChatService;

namespace e2e {

// The agent logged in with its desk synced, ready to chat with the stand-in's
// customers. Pages opened through openChat are closed before the agent quits.
class ChatTest : public AgentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<ChatService> chat() const;
    // Opens the session's chat on a new page and waits for its first page and, for a
    // consultation, for the stand-in's answer to the history asked with it (so that
    // what the test sends next is new to that answer); answers the chat id ("" when
    // the chat did not open).
    std::string openChat(const QSessionInfo& session, agent::ChatPage& page);
    void closeChat(const std::string& chatId);
    // Sends a text from the chat's input box; answers its message id once the page shows
    // it ("" when it did not within the wait). A refused send fails the test.
    std::string sendText(const std::string& chatId, const agent::ChatPage& page, const std::string& text,
                         int waitMs);

    // The stand-in's customers: POST /chat/script and /chat/revoke.
    Json::Value chatScript(const Json::Value& script);
    void pushFromCustomers(const std::vector<Json::Value>& messages);
    void keepInHistory(const std::vector<Json::Value>& messages);
    int revokeByCustomer(const std::string& msgID, const std::string& pin);
    // What the stand-in kept of a message id: {"kept": 0 or 1, "packet", "sends"}.
    Json::Value keptByServer(const std::string& msgID) const;

    // The consultations' chat.db, oldest first; fails the test when it cannot be read.
    std::vector<agent::StoredMessage> storedMessages() const;
    std::vector<agent::StoredMessage> storedMessagesOf(const std::string& pin) const;
    // The chat_message packets with that id that reached the stand-in's chat server,
    // duplicates included.
    std::size_t sentCount(const std::string& msgID) const;

    // Scrolls the page up once and waits for the older page. While the server's history
    // is still being asked, the chat logic refuses (and says so in the log): the page
    // scrolls again, as a user would.
    bool pullOlder(const std::string& chatId, const agent::ChatPage& page);
    // Waits until the page was told every id (appended, first or older pages).
    bool waitAppended(const agent::ChatPage& page, std::size_t n, int timeoutMs = 30000) const;

private:
    std::vector<std::string> m_chatIds;
    u64 m_writesOutsideOrder = 0;
};

} // namespace e2e
