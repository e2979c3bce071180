// The agent chats with the stand-in's customers through the whole core: a new
// consultation, its chat opened from the list, a burst of customer messages stored and
// shown, paged back through the stored pages and the server's history.
#include "ChatTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace e2e {
namespace {

using ChatFlowTest = ChatTest;

std::optional<agent::SessionLine> listed(const std::vector<agent::SessionLine>& list, const std::string& id)
{
    for (const auto& session : list) {
        if (session.sessionID == id)
            return session;
    }
    return std::nullopt;
}

const char* const kKinds[] = {"text", "image", "file", "video"};
const int kContentTypes[] = {1, 3, 5, 6};

// The customer's i-th message of a burst, of every kind in turn; its time is the
// stand-in's.
Json::Value burstMessage(const devserver::DevServer& server, const std::string& pin, int i)
{
    const std::string id = pin + "-burst-" + std::to_string(i);
    const char* kind = kKinds[i % 4];
    return agent::customerMessage(pin, id, kind, std::string("message ") + std::to_string(i) + ".pdf", 0,
                                  server.fileUrl(id));
}

TEST_F(ChatFlowTest, ANewCustomerIsListedAndItsChatOpensWithTheMessage)
{
    pushFromCustomers({agent::customerMessage("cust9", "c9-1", "text", "where is my parcel", 0)});

    // The reception list shows the new consultation with its message.
    const std::string id = consultationID("cust9");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const auto line = listed(agent->list(1), id);
            return line && line->lastMsg.find("where is my parcel") != std::string::npos;
        },
        15000))
        << events.last("list 1");
    const agent::SessionLine line = *listed(agent->list(1), id);
    EXPECT_EQ("cust9", line.pin);
    EXPECT_EQ(agent::kVender, line.venderID);

    // Opened from the list, the chat shows it.
    agent::ChatPage page;
    const std::string chatId = openChat(agent::sessionInfoOf(line), page);
    ASSERT_FALSE(chatId.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page.messagesOf("first").empty(); }, 15000));
    const Json::Value shown = page.messagesOf("first").back();
    EXPECT_EQ("c9-1", shown["id"].asString());
    EXPECT_EQ("where is my parcel", shown["body"]["content"].asString());
    const auto rows = storedMessagesOf("cust9");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(2, rows[0].direction);
    EXPECT_EQ(1001u, rows[0].mid);
}

TEST_F(ChatFlowTest, ABurstOfAThousandIsStoredShownAckedAndPagedBackThroughTheServersHistory)
{
    // The server's history holds sixty older messages that this workbench never had.
    const u64 start = TimeCorrector::currentTimestamp() - 3600000;
    std::vector<Json::Value> history;
    for (int i = 0; i < 60; ++i)
        history.push_back(agent::customerMessage("cust1", "cust1-old-" + std::to_string(i), "text",
                                                 "older " + std::to_string(i), start + u64(i) * 1000));
    keepInHistory(history);

    agent::ChatPage page;
    const auto line = listed(agent->list(1), consultationID("cust1"));
    ASSERT_TRUE(line);
    const std::string chatId = openChat(agent::sessionInfoOf(*line), page);
    ASSERT_FALSE(chatId.empty());
    // The first page comes from the server's newest history.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.messagesOf("first").size() >= 20; }, 15000))
        << page.messagesOf("first").size();
    EXPECT_EQ("cust1-old-59", page.messagesOf("first").back()["id"].asString());

    const int burst = 1000;
    std::vector<Json::Value> messages;
    std::vector<std::string> ids;
    for (int i = 0; i < burst; ++i) {
        messages.push_back(burstMessage(*server, "cust1", i));
        ids.push_back(messages.back()["id"].asString());
    }
    pushFromCustomers(messages);

    // Shown once each, in the order sent, with the content of its kind.
    ASSERT_TRUE(waitAppended(page, burst)) << page.messagesOf("append").size();
    const std::vector<Json::Value> appended = page.messagesOf("append");
    EXPECT_EQ(ids, agent::idsOf(appended));
    for (std::size_t i = 0; i < appended.size() && i < 8; ++i)
        EXPECT_EQ(kKinds[i % 4], appended[i]["body"]["type"].asString()) << i;

    // Stored once each with the server's mid, kind and direction.
    std::map<std::string, agent::StoredMessage> byId;
    for (const auto& row : storedMessagesOf("cust1"))
        byId[row.msgID] = row;
    for (int i = 0; i < burst; ++i) {
        const auto row = byId.find(ids[std::size_t(i)]);
        ASSERT_NE(byId.end(), row) << ids[std::size_t(i)];
        EXPECT_EQ(kContentTypes[i % 4], row->second.contentType) << row->first;
        EXPECT_EQ(2, row->second.direction) << row->first;
        EXPECT_EQ(keptByServer(row->first)["packet"]["mid"].asUInt64(), row->second.mid) << row->first;
    }

    // Every message acknowledged as received, at most ten to a packet.
    std::set<std::string> acked;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            acked.clear();
            for (const Json::Value& packet : receivedPackets("msg_receive_ack")) {
                EXPECT_LE(packet["body"].size(), 10u);
                for (const Json::Value& entry : packet["body"])
                    acked.insert(entry["id"].asString());
            }
            return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return acked.count(id); });
        },
        15000))
        << acked.size();

    // The list shows the newest message.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const auto now = listed(agent->list(1), consultationID("cust1"));
        return now && now->lastTimestamp == keptByServer(ids.back())["packet"]["timestamp"].asUInt64();
    }));

    // Opened again, the chat pages back through everything once, newest first: the
    // burst from chat.db, then the history the server still has.
    agent::ChatPage again;
    const std::string second = openChat(agent::sessionInfoOf(*line), again);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !again.messagesOf("first").empty(); }, 15000));
    std::vector<std::string> seen = agent::idsOf(again.messagesOf("first"));
    EXPECT_EQ(ids.back(), seen.back());
    std::vector<std::vector<std::string>> pages;
    for (int pulls = 0; pulls < 80; ++pulls) {
        ASSERT_TRUE(pullOlder(second, again)) << pulls;
        const agent::PageEvent older = again.last("pull");
        if (older.messages.empty())
            break;
        pages.push_back(agent::idsOf(std::vector<Json::Value>(older.messages.begin(), older.messages.end())));
    }
    std::vector<std::string> all;
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        all.insert(all.end(), page->begin(), page->end());
    all.insert(all.end(), seen.begin(), seen.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i)
        expected.push_back("cust1-old-" + std::to_string(i));
    expected.insert(expected.end(), ids.begin(), ids.end());
    EXPECT_EQ(expected.size(), all.size());
    EXPECT_EQ(expected, all);
    EXPECT_EQ(1060u, storedMessagesOf("cust1").size());
    // The history came in pages from the server as the chat scrolled into it.
    EXPECT_GE(server->gatewayCalls("queryLastLogs"), 3);
}

// A page that also writes what it is told into a sequence shared with the observers.
class SequencedPage : public agent::ChatPage
{
public:
    SequencedPage(std::shared_ptr<std::vector<std::string>> sequence, std::string pin)
        : m_sequence(std::move(sequence))
        , m_pin(std::move(pin))
    {
    }
    void appendNewMessages(const chat::PageMessages& messages, int flag) override
    {
        Json::Value array;
        JSONUtils::parseJSON(messages.json, array);
        for (const Json::Value& message : array)
            m_sequence->push_back("append:" + m_pin + ":" + message["id"].asString());
        agent::ChatPage::appendNewMessages(messages, flag);
    }

private:
    std::shared_ptr<std::vector<std::string>> m_sequence;
    std::string m_pin;
};

// A push over many sessions, half of them open, as the main thread hears of it. Each
// received batch is told as it is now, whatever the batches the push came in: first that
// its sessions have new messages, in the batch's order; then, in that order, each open
// page's messages in the order sent, its session read right after them.
TEST_F(ChatFlowTest, ABatchOverManySessionsReachesThePagesAndObserversInItsOrder)
{
    auto sequence = std::make_shared<std::vector<std::string>>();
    auto* observer = new QNewMessageObserver;
    auto pinOf = [](const QSessionInfo& info) { return info.pin.toStdString(); };
    observer->receivedNewMessage = [sequence, pinOf](const QSessionInfo& info, const std::string&) {
        sequence->push_back("new:" + pinOf(info));
    };
    observer->readSession = [sequence, pinOf](const QSessionInfo& info) { sequence->push_back("read:" + pinOf(info)); };
    observer->replySession = [sequence, pinOf](const QSessionInfo& info) {
        sequence->push_back("reply:" + pinOf(info));
    };
    ASSERT_TRUE(chat()->addNewMessageObserver(observer));

    const int sessions = 12;
    const int perSession = 3;
    auto pin = [](int i) { return "order" + std::to_string(i); };
    std::vector<std::unique_ptr<SequencedPage>> pages;
    for (int i = 0; i < sessions; i += 2) {
        pages.push_back(std::make_unique<SequencedPage>(sequence, pin(i)));
        ASSERT_FALSE(openChat(agent::consultationInfo(pin(i)), *pages.back()).empty()) << pin(i);
    }
    sequence->clear();
    std::vector<Json::Value> messages;
    std::map<std::string, std::vector<std::string>> sent;
    for (int m = 0; m < perSession; ++m) {
        for (int i = 0; i < sessions; ++i) {
            const std::string id = pin(i) + "-" + std::to_string(m);
            messages.push_back(agent::customerMessage(pin(i), id, "text", "question " + id, 0));
            sent[pin(i)].push_back(id);
        }
    }
    pushFromCustomers(messages);

    std::map<std::string, std::vector<std::string>> appended;
    std::set<std::string> heard;
    auto startsWith = [](const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; };
    auto record = [&] {
        appended.clear();
        heard.clear();
        for (const std::string& entry : *sequence) {
            if (startsWith(entry, "new:"))
                heard.insert(entry.substr(4));
            if (startsWith(entry, "append:")) {
                const std::size_t colon = entry.find(':', 7);
                appended[entry.substr(7, colon - 7)].push_back(entry.substr(colon + 1));
            }
        }
    };
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            record();
            if (int(heard.size()) < sessions)
                return false;
            for (int i = 0; i < sessions; i += 2)
                if (appended[pin(i)].size() < std::size_t(perSession))
                    return false;
            return startsWith(sequence->back(), "read:");
        },
        30000))
        << ::testing::PrintToString(*sequence);
    chat()->removeNewMessageObserver(observer);
    for (int i = 0; i < sessions; ++i)
        EXPECT_EQ(i % 2 == 0 ? sent[pin(i)] : std::vector<std::string>(), appended[pin(i)]) << pin(i);

    // Read back as batches: a run of "new", then the open pages of the run, each with its
    // messages and its read.
    const std::vector<std::string>& told = *sequence;
    std::size_t k = 0;
    int batches = 0;
    while (k < told.size() && batches < sessions * perSession) {
        ++batches;
        std::vector<std::string> batch;
        while (k < told.size() && startsWith(told[k], "new:"))
            batch.push_back(told[k++].substr(4));
        EXPECT_FALSE(batch.empty()) << "a batch begins with its new messages, at " << k;
        std::size_t place = 0;
        while (k < told.size() && !startsWith(told[k], "new:")) {
            ASSERT_TRUE(startsWith(told[k], "append:")) << told[k] << " at " << k;
            const std::string page = told[k].substr(7, told[k].find(':', 7) - 7);
            while (k < told.size() && startsWith(told[k], "append:" + page + ":"))
                ++k;
            ASSERT_LT(k, told.size());
            EXPECT_EQ("read:" + page, told[k]) << "at " << k;
            ++k;
            const auto in = std::find(batch.begin() + long(place), batch.end(), page);
            EXPECT_NE(batch.end(), in) << page << " out of its batch's order";
            place = std::size_t(in - batch.begin()) + 1;
        }
    }
    EXPECT_EQ(told.size(), k);
}

} // namespace
} // namespace e2e
