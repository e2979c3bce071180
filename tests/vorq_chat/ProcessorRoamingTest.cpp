// Roaming history, missing quotes and the pages of an open chat.
#include "ProcessorTestSupport.h"

#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/HistoryMessageQuery.h"

#include "vorq_base/SerialQueue.h"

namespace proctest {
namespace {

using chat::ChatMessageModel;
using chat::ChatRoaming;
using Messages = std::vector<ChatMessageModel>;

// (mid, isRemoved) pairs, newest first.
Messages pairsOf(const std::vector<std::pair<u64, int>>& values)
{
    Messages pairs;
    for (const auto& value : values) {
        ChatMessageModel m;
        m.mid = value.first;
        m.isRemoved = value.second;
        pairs.push_back(m);
    }
    return pairs;
}

std::vector<std::pair<u64, int>> run(u64 from, u64 to, int removedEvery = 0)
{
    std::vector<std::pair<u64, int>> values;
    int i = 0;
    for (u64 mid = from; mid >= to; --mid, ++i)
        values.emplace_back(mid, removedEvery && i % removedEvery == 0 ? 1 : 0);
    return values;
}

std::vector<std::pair<u64, int>> join(std::vector<std::pair<u64, int>> a, const std::vector<std::pair<u64, int>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<u64> range(u64 from, u64 to)
{
    std::vector<u64> mids;
    for (u64 mid = from; mid >= to; --mid)
        mids.push_back(mid);
    return mids;
}

std::vector<u64> concat(std::vector<u64> a, const std::vector<u64>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct GapCase
{
    const char* name;
    std::vector<std::pair<u64, int>> pairs;
    bool request;
    u64 startMid;
    std::vector<u64> clientMids;
};

TEST(RoamingGapRule, HolesAndShortRunsAskTheServer)
{
    // 12 of 30 removed: every third pair from the first, then 2 more.
    std::vector<std::pair<u64, int>> thirtyWithTwelveRemoved = run(230, 201);
    for (int i = 0; i < 12; ++i)
        thirtyWithTwelveRemoved[i * 2].second = 1;
    const GapCase cases[] = {
        {"a hole below two", {{100, 0}, {99, 0}, {97, 0}, {96, 0}}, true, 99, {99, 97, 96}},
        {"19 contiguous", run(200, 182), true, 182, {182}},
        {"20 contiguous", run(200, 181), false, 0, {}},
        {"30 contiguous, 12 removed", thirtyWithTwelveRemoved, true, 201, {201}},
        {"30 contiguous", run(230, 201), false, 0, {}},
        {"a mid listed twice", join({{100, 0}, {100, 1}}, run(99, 80)), false, 0, {}},
        {"a hole below the 25th contiguous", join(run(200, 170), run(160, 150)), true, 170,
         concat({170}, range(160, 150))},
        {"more than 25 below the hole", join({{100, 0}}, run(90, 50)), true, 100, concat({100}, range(90, 66))},
    };
    chat::LocalSessionModel session;
    session.sessionType = 1;
    session.sessionID = "group-session";
    session.sessionNumber = 8;
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = ChatRoaming::gapRequest(session, "chat-1", pairsOf(c.pairs));
        ASSERT_EQ(c.request, request != nullptr);
        if (!request)
            continue;
        EXPECT_EQ(c.startMid, request->startMid);
        EXPECT_EQ(c.clientMids, request->clientMids);
        EXPECT_EQ(25, request->count);
        EXPECT_TRUE(request->reverse);
        EXPECT_EQ("chat-1", request->chatId);
        EXPECT_EQ(8u, request->sessionNumber);
        EXPECT_FALSE(request->requestId.empty());
    }
}

class RoamingTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        if (HasFatalFailure())
            return;
        roaming = std::make_shared<ChatRoaming>(logicQueue, network, storage, &logic);
        history = std::make_shared<chat::HistoryMessageQuery>(logicQueue, network, storage, &logic);
    }
    void TearDown() override
    {
        drainQueue();
        roaming.reset();
        history.reset();
        ProcessorTest::TearDown();
    }

    // count messages of session 3, one a second from base, mids from 1.
    Messages storeTimeline(int count, u64 base)
    {
        Messages messages;
        for (int i = 1; i <= count; ++i)
            messages.push_back(incoming("t" + std::to_string(i), static_cast<u64>(i), base + 1000ULL * i));
        store(messages);
        return messages;
    }

    std::shared_ptr<ChatRoaming> roaming;
    std::shared_ptr<chat::HistoryMessageQuery> history;
};

TEST_F(RoamingTest, AnEmptyGroupAsksForTwentyFiveFromTheTop)
{
    auto session = storeSession(1, 3);
    chat::ChatContext& chat = openChat(*session);
    std::string id;
    onQueue([&] { id = roaming->checkRoaming(session, &chat); });
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(server->waitUntil([&] { return !sent("pull").empty(); }));
    const Json::Value body = sent("pull").front()["body"];
    EXPECT_EQ(25, body["count"].asInt());
    EXPECT_FALSE(body.isMember("startMid"));
    EXPECT_EQ(session->sessionID, body["sessionId"].asString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !logic.answers().empty(); }, 15000));
    EXPECT_EQ(id, logic.answers().front().request->requestId);
    EXPECT_EQ("roaming", logic.answers().front().slot);
}

TEST_F(RoamingTest, AConsultationRoamsByTimeFromTheOldestShownMessage)
{
    auto session = storeSession(4, 3);
    chat::ChatContext& chat = openChat(*session);
    onQueue([&] { roaming->checkRoaming(session, &chat); });
    // Gateway requests may go out on connections of their own: the second is asked only
    // once the first is answered, so that the server sees them in this order.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.answers().size() >= 1; }, 15000));
    chat.anchorTimestamp = 1700000000000ULL;
    onQueue([&] { roaming->checkRoaming(session, &chat); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.answers().size() >= 2; }, 15000));
    const std::vector<Json::Value> bodies = gatewayBodies("queryLastLogs");
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(0u, bodies[0]["startTimeStamp"].asUInt64());
    EXPECT_EQ(1700000000000ULL, bodies[1]["startTimeStamp"].asUInt64());
    EXPECT_EQ(25, bodies[1]["num"].asInt());
    EXPECT_EQ(1, bodies[1]["reverse"].asInt());
}

TEST_F(RoamingTest, MissingQuotesAreAskedOnlyWhenThereAreSome)
{
    auto session = storeSession(4, 3);
    bool sentNothing = false;
    onQueue([&] { sentNothing = roaming->queryMissingMessages(*session, Json::Value(Json::arrayValue)); });
    EXPECT_TRUE(sentNothing);
    Json::Value quotes(Json::arrayValue);
    Json::Value quote(Json::objectValue);
    quote["mid"] = 77;
    quotes.append(quote);
    onQueue([&] { roaming->queryMissingMessages(*session, quotes); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !logic.answers().empty(); }, 15000));
    EXPECT_EQ("missing", logic.answers().front().slot);
    EXPECT_EQ(1, server->gatewayCalls("queryBatchLastLogs"));
}

TEST_F(RoamingTest, TheNewestPageAndPullDownsSkipWhatIsShown)
{
    auto session = storeSession(4, 3);
    const u64 base = now() - 3600000;
    storeTimeline(7, base);
    chat::ChatContext& chat = openChat(*session);
    Messages page;
    onQueue([&] { ASSERT_TRUE(roaming->localMessagesBefore(&chat, page, false, 20)); });
    EXPECT_EQ((std::vector<std::string>{"t1", "t2", "t3", "t4", "t5", "t6", "t7"}), ids(page));
    EXPECT_EQ(ids(page), std::vector<std::string>(chat.shownMsgIds.begin(), chat.shownMsgIds.end()));

    // Nothing new since: nothing shown again.
    Messages again;
    onQueue([&] { ASSERT_TRUE(roaming->localMessagesBefore(&chat, again, true, 20)); });
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(7u, chat.shownMsgIds.size());

    // 45 stored, 40 shown: the re-show reads 40.
    Messages more;
    for (int i = 8; i <= 45; ++i)
        more.push_back(incoming("t" + std::to_string(i), static_cast<u64>(i), base + 1000ULL * i));
    store(more);
    chat.shownMsgIds.clear();
    for (int i = 6; i <= 45; ++i)
        chat.shownMsgIds.push_back("t" + std::to_string(i));
    Messages reshow;
    onQueue([&] { ASSERT_TRUE(roaming->localMessagesBefore(&chat, reshow, false, 20)); });
    EXPECT_EQ(40u, reshow.size());

    // Pull-down at t43: the three newest at or before it are shown already.
    chat.shownMsgIds = {"t41", "t42", "t43"};
    chat.anchorTimestamp = base + 1000ULL * 43;
    Messages older;
    onQueue([&] { ASSERT_TRUE(roaming->pullDownMessages(&chat, older, 20)); });
    ASSERT_EQ(20u, older.size());
    EXPECT_EQ("t21", older.front().msgID);
    EXPECT_EQ("t40", older.back().msgID);
    EXPECT_EQ(23u, chat.shownMsgIds.size());
}

// History stored while the chat is open (the customer's messages stored besides the rows the
// page shows): shown again, the page keeps every row it showed, the newer ones after them.
TEST_F(RoamingTest, ANewerPageShownAgainKeepsEveryRowTheChatShowed)
{
    auto session = storeSession(4, 3);
    const u64 base = now() - 3600000;
    storeTimeline(30, base);
    chat::ChatContext& chat = openChat(*session);
    for (int i = 1; i <= 25; ++i)
        chat.shownMsgIds.push_back("t" + std::to_string(i));
    Messages page;
    onQueue([&] { ASSERT_TRUE(roaming->localMessagesBefore(&chat, page, true, 20)); });
    ASSERT_EQ(30u, page.size()) << "the 25 rows shown and the 5 stored after them";
    EXPECT_EQ("t1", page.front().msgID);
    EXPECT_EQ("t30", page.back().msgID);
    EXPECT_EQ(30u, chat.shownMsgIds.size());
}

TEST_F(RoamingTest, ARangeIsPagedTowardsThePresentWithinItsBounds)
{
    auto session = storeSession(1, 3);
    const u64 base = now() - 3600000;
    storeTimeline(32, base); // t1 .. t32, one a second
    chat::ChatContext& chat = openChat(*session);
    const u64 start = base + 1000ULL * 2;  // t2 is at the start
    const u64 end = base + 1000ULL * 31;   // t31 at the end, t32 after it
    onQueue([&] { history->queryHistoryWithRange(&chat, start, end); });
    EXPECT_TRUE(chat.isRoaming);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.answers().size() == 1; }, 15000));
    EXPECT_EQ(1, logic.answers().front().code);
    EXPECT_EQ(0, server->gatewayCalls("queryLastLogs")); // kinds 1 and 2 read storage only

    chat.isRoaming = false;
    Messages first;
    onQueue([&] { ASSERT_TRUE(history->loadNewerMessages(&chat, first)); });
    ASSERT_EQ(20u, first.size());
    EXPECT_EQ("t2", first.front().msgID);
    EXPECT_EQ("t21", first.back().msgID);
    Messages second;
    onQueue([&] { ASSERT_TRUE(history->loadNewerMessages(&chat, second)); });
    ASSERT_EQ(10u, second.size());
    EXPECT_EQ("t22", second.front().msgID);
    EXPECT_EQ("t31", second.back().msgID);
}

TEST_F(RoamingTest, AConsultationRangeAsksTheServerOncePerPage)
{
    auto session = storeSession(4, 3);
    chat::ChatContext& chat = openChat(*session);
    onQueue([&] {
        history->queryHistoryWithRange(&chat, 1000, 2000);
        history->pullMoreMessage(&chat); // a page is on its way
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.answers().size() == 1; }, 15000));
    const std::vector<Json::Value> bodies = gatewayBodies("queryLastLogs");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ(1000u, bodies[0]["startTimeStamp"].asUInt64());
    EXPECT_EQ(20, bodies[0]["num"].asInt());
    EXPECT_EQ(0, bodies[0]["reverse"].asInt());
    EXPECT_EQ(chat.roamingRequestId, logic.answers().front().request->requestId);
}

} // namespace
} // namespace proctest
