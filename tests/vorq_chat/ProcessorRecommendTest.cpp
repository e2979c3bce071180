// AI recommendation cards, recommend answers, the notice assistant and trusteeship.
#include "ProcessorTestSupport.h"

#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_business/chat/inner/RecommendModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"

namespace proctest {
namespace {

using chat::AiRecommendModel;
using chat::AiRecommendProcessor;
using chat::ChatMessageModel;
using chat::RecommendModel;

// Runs AiRecommendProcessor against a stored session, a test gateway and recording listeners, then
// checks the rows, callbacks and reports it leaves. RecommendTest builds the processor on top of
// ProcessorTest and turns its observer signals into inboxes; TrusteeshipTest adds helpers for the
// merchant flag and the session's trusteeship state. Work on the processor and the storage is
// passed through onQueue, which has finished by the time a test reads what the block wrote.
// Effects that come later, after a network answer or through a callback, are awaited with waitFor
// or pumpUntil. Where nothing may happen, the test pumps a short while and then counts. This fixed
// time serves the checks that take the time as an argument.
const u64 kNow = 1700000000000ULL;

// msgID is "q-" plus the agent id, so card r3 belongs to message q-r3. A test that wants to see
// the two linked stores a message under that id. The row starts neither shown nor expired.
AiRecommendModel recommendation(const std::string& agentID, u64 timestamp)
{
    AiRecommendModel r;
    r.sessionID = "cust1:im.customer:v1:3";
    r.sid = "sid-1";
    r.agentID = agentID;
    r.msgID = "q-" + agentID;
    // The code nested under chatinfo comes back in the statistics point of the batch test, so it
    // must stay in step with the text expected there.
    r.data = "{\"answer\":\"" + agentID + "\",\"chatinfo\":{\"msgSourceAiCode\":\"AI7\"}}";
    r.timestamp = timestamp;
    return r;
}

// A card carries its recommendation as JSON text in extraStr1, beside the plain contentType, msgID
// and timestamp.
Json::Value cardJson(const ChatMessageModel& card)
{
    Json::Value json;
    JSONUtils::parseJSON(card.extraStr1, json);
    return json;
}

// A card dies in one of three ways: it is marked expired, it is more than a day old, or its
// countdown has run out since it was first shown.
TEST(RecommendLiveness, CountdownAndTheDayDecideWhetherACardLives)
{
    struct Case
    {
        const char* name;
        u64 age;       // now - timestamp
        // 0 sets no display limit, so such a card can be long on screen and die by age alone.
        int countdown; // seconds
        u64 shown;     // now - displayTime, 0: never shown
        int isExpired;
        bool live;
    };
    // Both limits are inclusive. With a countdown of 30, 30000 ms on display still lives and 30001
    // ms does not; an age of 86400000 ms lives and 86400001 ms does not. The other cases keep well
    // away from the limit they don't test.
    const Case cases[] = {
        {"fresh, never shown", 1000, 30, 0, 0, true},
        {"shown 30 s of 30", 31000, 30, 30000, 0, true},
        {"shown 30.001 s of 30", 31000, 30, 30001, 0, false},
        {"a day old", 86400000, 0, 0, 0, true},
        {"a day and 1 ms old", 86400001, 0, 0, 0, false},
        {"no countdown, shown long ago", 3600000, 0, 3000000, 0, true},
        {"marked expired", 1000, 30, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiRecommendModel r = recommendation("a", kNow - c.age);
        r.countdown = c.countdown;
        // 0 has to stay 0 here: kNow - 0 would read as shown this very moment, and the never-shown
        // case would be lost.
        r.displayTime = c.shown ? kNow - c.shown : 0;
        r.isExpired = c.isExpired;
        EXPECT_EQ(c.live, AiRecommendProcessor::isLive(r, kNow));
    }

    // Shown for 10.5 s of 30 s, the card has 19.5 s left and reports 20, so a started second
    // counts as a whole one.
    AiRecommendModel shown = recommendation("card", kNow - 20000);
    shown.countdown = 30;
    shown.displayTime = kNow - 10500;
    // extra is stored as JSON text but has to arrive in the card as a nested object, as does data
    // under "body".
    shown.extra = "{\"accepted\":1}";
    ChatMessageModel card;
    ASSERT_TRUE(AiRecommendProcessor::recommendToMessage(shown, kNow, card));
    EXPECT_EQ(chat::ContentLocalRecommend, card.contentType);
    EXPECT_EQ("card", card.msgID);
    EXPECT_EQ(shown.timestamp, card.timestamp);
    Json::Value json = cardJson(card);
    EXPECT_EQ(20, json["countdown"].asInt());
    EXPECT_EQ(kNow - 10500, json["displayTime"].asUInt64());
    EXPECT_EQ("card", json["body"]["answer"].asString());
    EXPECT_EQ(1, json["extra"]["accepted"].asInt());
    // The key is written only for an expired row, so a reader must take its absence as not
    // expired.
    EXPECT_FALSE(json.isMember("isExpired"));

    // An expired recommendation is still turned into a card, which then says so. With 0 as the
    // time the countdown comes back whole, 30 instead of the 20 above.
    shown.isExpired = 1;
    ASSERT_TRUE(AiRecommendProcessor::recommendToMessage(shown, 0, card));
    json = cardJson(card);
    EXPECT_EQ(30, json["countdown"].asInt());
    EXPECT_EQ(1, json["isExpired"].asInt());

    // Data that does not parse has no body to show, and the conversion reports failure.
    shown.data = "not json";
    EXPECT_FALSE(AiRecommendProcessor::recommendToMessage(shown, kNow, card));
}

// Fixture with one stored session and an observer whose two callbacks end up as "chatId:text"
// lines in separate inboxes, so a test can tell a notice from an assistant signal.
class RecommendTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this test
        // the processor would be built on a queue or storage that may not exist.
        if (HasFatalFailure())
            return;
        processor = std::make_shared<AiRecommendProcessor>(logicQueue, network, storage, &delegate, &logic);
        session = storeSession();
        auto observer = std::make_shared<chat::WaiterAssistantObserver>();
        // The callback writes to a member of the fixture, so it must not run after the fixture is
        // gone; TearDown drains the queue first for this reason.
        observer->noticeCallback = [this](const std::string& chatId, const std::string& text) {
            notices.add(chatId + ":" + text);
        };
        observer->recommendCallback = [this](const std::string& chatId, const std::string& text) {
            assistantSignals.add(chatId + ":" + text);
        };
        onQueue([&] { processor->setNoticeAssistantCallback(observer); });
    }
    void TearDown() override
    {
        // Queued work may still use the processor, so it finishes before the processor is
        // released, and both come before the base class takes down what the processor was built
        // on.
        drainQueue();
        processor.reset();
        ProcessorTest::TearDown();
    }

    void storeRecommends(const std::vector<AiRecommendModel>& rows)
    {
        bool stored = false;
        onQueue([&] { stored = storage->insertAiRecommends(rows); });
        // The assertion stands outside the queued block because a fatal failure inside a lambda
        // would leave just the lambda. Even here it ends this helper and not the calling test.
        ASSERT_TRUE(stored);
    }
    // The result is empty when no row has that id, which is how the clean-up test recognises a
    // deletion.
    std::shared_ptr<AiRecommendModel> recommendRow(const std::string& agentID)
    {
        std::shared_ptr<AiRecommendModel> row;
        onQueue([&] { row = storage->aiRecommendWithAgentID(agentID); });
        return row;
    }
    // All rows belong to customer cust1 unless the test changes senderPin, so rows made here
    // compete with each other for being the latest of their type.
    RecommendModel recommend(const std::string& type, const std::string& id, u64 timestamp,
                             const std::string& data = "{\"text\":\"hi\"}")
    {
        RecommendModel r;
        r.senderApp = "im.customer";
        r.senderPin = "cust1";
        r.answerType = type;
        r.answerID = id;
        r.data = data;
        r.timestamp = timestamp;
        return r;
    }
    void storeRecommend(const RecommendModel& r)
    {
        onQueue([&] { ASSERT_TRUE(storage->insertRecommend(r)); });
    }

    std::shared_ptr<AiRecommendProcessor> processor;
    std::shared_ptr<chat::LocalSessionModel> session;
    nettest::Inbox<std::string> notices;
    nettest::Inbox<std::string> assistantSignals;
};

// Every recommendation of a batch is stored, but those before the last are expired on arrival and
// never reach the chat.
TEST_F(RecommendTest, OnlyTheLastOfABatchBecomesACard)
{
    chat::ChatContext& chat = openChat(*session);
    // The two messages exist so that the link to a card has a row to be written to: q-r3 for the
    // first delivery, q-r9 for the repeated one.
    store({incoming("q-r3", 10, now() - 5000), incoming("q-r9", 11, now() - 4000)});
    std::vector<AiRecommendModel> batch{recommendation("r1", now() - 3000), recommendation("r2", now() - 2000),
                                        recommendation("r3", now() - 1000)};
    batch[2].msgSourceFlag = 2;
    onQueue([&] { processor->receiveAiRecommends(&chat, session->sessionID, batch); });
    EXPECT_EQ(1, recommendRow("r1")->isExpired);
    EXPECT_EQ(1, recommendRow("r2")->isExpired);
    EXPECT_EQ(0, recommendRow("r3")->isExpired);
    // Being appended to an open chat counts as being shown, and the countdown runs from this time.
    EXPECT_NE(0u, recommendRow("r3")->displayTime);
    EXPECT_EQ((std::vector<std::string>{"2:r3"}), logic.callsOf("appendMessages"));
    // The customer's message, found by the recommendation's msgID, gets the card's id, so the link
    // runs from the question to its card.
    EXPECT_EQ("{\"event_message_id\":\"r3\"}", stored("q-r3")->recommendMsg);
    EXPECT_EQ((std::vector<std::string>{"3"}), logic.callsOf("refreshRecentSession"));
    ASSERT_TRUE(assistantSignals.waitFor(1));
    EXPECT_EQ("chat-1:{\"funtion\":\"AiRecommend\"}", assistantSignals.at(0));
    ASSERT_TRUE(delegate.points.waitFor(1));
    // uuid is the agent id and the source code is taken from chatinfo inside data. The text is
    // compared whole, including the order of the keys.
    EXPECT_EQ("BClientReceivesEventMessage:1:{\"msgSourceAiCode\":\"AI7\",\"sid\":\"sid-1\",\"uuid\":\"r3\"}",
              delegate.points.at(0));

    // Received again: not stored twice, but its message still gets the link.
    AiRecommendModel again = batch[2];
    // The agent id stays r3 and only the message changes. The repeat is therefore recognised by
    // the agent id, while the link is written by msgID.
    again.msgID = "q-r9";
    onQueue([&] { processor->receiveAiRecommends(&chat, session->sessionID, {again}); });
    EXPECT_EQ("{\"event_message_id\":\"r3\"}", stored("q-r9")->recommendMsg);
    // Still the one append from the first delivery: a repeated card is not added to the chat
    // again.
    EXPECT_EQ(1u, logic.callsOf("appendMessages").size());
}

// Opening a chat shows stored cards, cut to five from the old end and then listed oldest first.
TEST_F(RecommendTest, AnOpenChatGetsAtMostTheFiveNewestCardsInTimeOrder)
{
    chat::ChatContext& chat = openChat(*session);
    std::vector<AiRecommendModel> rows;
    // The times run from 9 s ago for s1 to 4 s ago for s6, so s1 is the one that falls out.
    for (int i = 1; i <= 6; ++i)
        rows.push_back(recommendation("s" + std::to_string(i), now() - 10000 + 1000 * i));
    storeRecommends(rows);
    bool found = false;
    onQueue([&] { found = processor->showAiRecommends(&chat); });
    EXPECT_TRUE(found);
    EXPECT_EQ((std::vector<std::string>{"2:s2,s3,s4,s5,s6"}), logic.callsOf("appendMessages"));
    // The chat remembers the time of the newest card it got, and the next call looks only for
    // later ones. Without it, reopening would append the same five again.
    EXPECT_EQ(rows.back().timestamp, chat.latestRecommendTime);
    // Nothing newer than what the chat has: nothing more.
    onQueue([&] { processor->showAiRecommends(&chat); });
    EXPECT_EQ(1u, logic.callsOf("appendMessages").size());
}

// A new question from the customer makes the recommendations before it pointless; those after it
// stay.
TEST_F(RecommendTest, ACustomerMessageExpiresEveryEarlierRecommendation)
{
    chat::ChatContext& chat = openChat(*session);
    const u64 t = now() - 60000;
    storeRecommends({recommendation("e1", t - 3000), recommendation("e2", t - 2000), recommendation("later", t + 5000)});
    // The agent's message is later than all three rows, so if it counted, "later" at t + 5000
    // would expire too. Only the customer's message at t sets the limit.
    onQueue([&] { processor->expireOnCustomerMessages(*session, &chat, {outgoing("mine", 1, t + 9000), incoming("c", 2, t)}); });
    EXPECT_EQ(1, recommendRow("e1")->isExpired);
    EXPECT_EQ(1, recommendRow("e2")->isExpired);
    EXPECT_EQ(0, recommendRow("later")->isExpired);
    ASSERT_EQ(1u, logic.callsOf("refreshSessionMessages").size());
    // All expired cards are refreshed in one call, newest first.
    EXPECT_EQ("e2,e1", logic.callsOf("refreshSessionMessages").front());

    // A recommendation a day old expires at its next display.
    AiRecommendModel old = recommendation("old", now() - 86400001);
    storeRecommends({old});
    std::shared_ptr<AiRecommendModel> shown;
    ChatMessageModel question = incoming("q-old", 3, now());
    onQueue([&] {
        // The lookup by messages comes first and its result is handed to markAiRecommendShown,
        // which picks the row for the question. For a row past its life it stores the expiry and
        // returns nothing.
        const auto recommends = processor->recommendsOfMessages(*session, {question});
        shown = processor->markAiRecommendShown(*session, question, recommends);
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(1, recommendRow("old")->isExpired);
}

// The caller's JSON is not forwarded as it is: known keys are picked out, and the session supplies
// the vender.
TEST_F(RecommendTest, OperationsReportOnlyTheirOwnKeysAndStoreTheAnswer)
{
    storeRecommends({recommendation("op", now() - 1000)});
    nettest::Inbox<std::string> answers;
    auto record = [answers = answers.adder()](
                      int answer, int operation) { answers(std::to_string(answer) + "," + std::to_string(operation)); };
    // junk, venderId and functionId must not get through from here. The body is expected to carry
    // v1 from the session and no functionId at all.
    const std::string dislike = "{\"eventPackageId\":\"op\",\"operation\":6,\"junk\":\"x\",\"venderId\":\"forged\","
                                "\"functionId\":\"other\"}";
    onQueue([&] { processor->aiRecommendOperate("chat-1", "likes_dislikes", session->sessionID, dislike, record); });
    // The row changes some time after the call returns, so it is polled. Operation 6 is kept as
    // likesOrDis 2.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recommendRow("op")->extra == "{\"likesOrDis\":2}"; }, 15000));
    const std::vector<Json::Value> bodies = gatewayBodies("reportOperation");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("op", bodies[0]["eventPackageId"].asString());
    EXPECT_EQ(6, bodies[0]["operation"].asInt());
    EXPECT_EQ(0, bodies[0]["source"].asInt());
    EXPECT_TRUE(bodies[0].isMember("timestamp"));
    EXPECT_EQ("v1", bodies[0]["venderId"].asString());
    EXPECT_FALSE(bodies[0].isMember("junk"));
    EXPECT_FALSE(bodies[0].isMember("functionId"));

    // From here on the gateway refuses, which shows which operations tell their caller about a
    // failure.
    server->handleFunction("reportOperation", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value refusal(Json::objectValue);
        refusal["code"] = "1";
        refusal["msg"] = "refused";
        return devserver::HttpAnswer::json(refusal);
    });
    onQueue([&] { processor->aiRecommendOperate("chat-1", "likes_dislikes", session->sessionID, dislike, record); });
    onQueue([&] {
        processor->aiRecommendOperate("chat-1", "accepted", session->sessionID,
                                      "{\"eventPackageId\":\"op\",\"operation\":1}", record);
    });
    ASSERT_TRUE(answers.waitFor(1));
    // One accepted report and two refused ones make three calls. The pause after them gives an
    // unwanted further answer time to arrive.
    testsupport::pumpUntil([&] { return server->gatewayCalls("reportOperation") == 3; }, 15000);
    testsupport::pumpFor(300);
    // A single answer for three operations: the accepted dislike and the refused "accepted" stay
    // silent, and only the refused dislike calls back, with -1 and its operation.
    EXPECT_EQ((std::vector<std::string>{"-1,6"}), answers.all());

    // Closing: the panel needs a session id; the newest and all before it expire.
    onQueue([&] { processor->aiRecommendOperate("chat-1", "close_panel", "", "{}", record); });
    EXPECT_EQ(0, recommendRow("op")->isExpired);
    onQueue([&] { processor->aiRecommendOperate("chat-1", "close_panel", session->sessionID, "{}", record); });
    // The panel names no single card in its JSON, so the session id decides what expires, and
    // without one the row was left alone.
    EXPECT_EQ(1, recommendRow("op")->isExpired);
}

// The caller gets an array in every case, so it never waits in vain: an empty one when nothing is
// stored and also when the latest row has no data.
TEST_F(RecommendTest, TheLastRecommendAnswerIsAlwaysAnswered)
{
    nettest::Inbox<Json::Value> answers;
    auto record = answers.adder();
    onQueue([&] { processor->getLastRecommendData("im.customer", "cust1", record); });
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_TRUE(answers.at(0).isArray());
    EXPECT_EQ(0u, answers.at(0).size());

    // This row is the latest at this point, but with empty data it gives no item.
    storeRecommend(recommend("recommend_answer", "empty", now() - 2000, ""));
    onQueue([&] { processor->getLastRecommendData("im.customer", "cust1", record); });
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ(0u, answers.at(1).size());

    storeRecommend(recommend("recommend_answer", "full", now() - 1000));
    onQueue([&] { processor->getLastRecommendData("im.customer", "cust1", record); });
    ASSERT_TRUE(answers.waitFor(3));
    ASSERT_EQ(1u, answers.at(2).size());
    const Json::Value item = answers.at(2)[0];
    EXPECT_EQ("recommend_answer", item["type"].asString());
    // A plain answer has no subType. For the event types it is the type without "_event", so
    // coupon_recommend_event gives coupon_recommend.
    EXPECT_FALSE(item.isMember("subType"));
    EXPECT_EQ("full", item["uuid"].asString());
    EXPECT_EQ("cust1", item["pin"].asString());
    EXPECT_EQ("im.customer", item["appId"].asString());
    EXPECT_EQ("coupon_recommend", AiRecommendProcessor::recommendSubType("coupon_recommend_event"));
}

// An answer and a product recommendation compete. The product wins only when it is more than five
// minutes newer, and whatever has been decided is not shown a second time.
TEST_F(RecommendTest, AMuchNewerProductRecommendationWinsOnce)
{
    chat::ChatContext& chat = openChat(*session);
    const u64 t = now() - 3600000;
    storeRecommend(recommend("recommend_answer", "answer", t));
    // 300001 ms is one millisecond over five minutes, so the product wins and the older answer is
    // left out.
    storeRecommend(recommend("product_recommend_event", "product", t + 300001));
    onQueue([&] { processor->showRecommendAnswers(&chat, "im.customer", "cust1"); });
    ASSERT_EQ(1u, chatListener.shown.size());
    // The listener gets three lists in fixed places; the answer list turns up in the second and
    // the event recommendations in the third.
    Json::Value shown = chatListener.shown.at(0);
    EXPECT_EQ(0u, shown[0].size());
    ASSERT_EQ(1u, shown[2].size());
    EXPECT_EQ("product_recommend", shown[2][0]["subType"].asString());
    onQueue([&] { processor->showRecommendAnswers(&chat, "im.customer", "cust1"); });
    shown = chatListener.shown.at(1);
    // The listener is still called, but with three empty lists: the winner is used up and the
    // losing answer does not come back in its place.
    EXPECT_EQ(0u, shown[0].size() + shown[1].size() + shown[2].size());

    // Exactly five minutes newer: the answer is shown and the product is given up.
    storeRecommend(recommend("recommend_answer_lst", "list", t + 600000));
    // 900000 - 600000 is exactly 300000, which is not more than five minutes, so the answer list
    // wins and the coupon is reported as a conflict.
    storeRecommend(recommend("coupon_recommend_event", "coupon", t + 900000));
    onQueue([&] { processor->showRecommendAnswers(&chat, "im.customer", "cust1"); });
    shown = chatListener.shown.at(2);
    ASSERT_EQ(1u, shown[1].size());
    EXPECT_EQ("list", shown[1][0]["uuid"].asString());
    EXPECT_EQ(0u, shown[2].size());
    ASSERT_TRUE(delegate.points.waitFor(1));
    EXPECT_EQ("INFO/Tallo_ContextualDashboard_Conflict:coupon_recommend_event", delegate.points.at(0));

    // Any AI recommendation of the session keeps the answers away.
    storeRecommends({recommendation("ai", now())});
    onQueue([&] { processor->showRecommendAnswers(&chat, "im.customer", "cust1"); });
    // The count stays at 3 because the listener is not called at all here, unlike above, where it
    // got empty lists.
    EXPECT_EQ(3u, chatListener.shown.size());
}

// One notice per customer is kept; a later one takes its place, and one that has reached an hour
// is dropped.
TEST_F(RecommendTest, OnlyTheNewestNoticeOfTheLastHourIsShown)
{
    chat::ChatContext& chat = openChat(*session);
    // 59 minutes ago leaves a minute before the notices reach their limit, enough for the test to
    // run.
    const u64 t = now() - 59 * 60000;
    onQueue([&] { processor->receiveRecommend(&chat, recommend("notice_assistant", "n1", t, "first")); });
    // The same timestamp is not newer, so n2 neither replaces n1 nor is shown.
    onQueue([&] { processor->receiveRecommend(&chat, recommend("notice_assistant", "n2", t, "same time")); });
    ASSERT_TRUE(notices.waitFor(1));
    // This call shows the stored notice again, so the second "first" proves that n1 is still the
    // stored one.
    onQueue([&] { processor->showAiRecommends(*session, &chat); });
    ASSERT_TRUE(notices.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"chat-1:first", "chat-1:first"}), notices.all());

    // A removal without a pin removes nothing.
    onQueue([&] { processor->deleteNoticeAssistant("{\"app\":\"im.customer\"}"); });
    std::shared_ptr<RecommendModel> last;
    onQueue([&] { last = storage->lastRecommendWithType("im.customer", "cust1", "notice_assistant"); });
    EXPECT_TRUE(last);

    // A newer notice replaces the older; one an hour old is deleted, not shown.
    onQueue([&] { processor->receiveRecommend(&chat, recommend("notice_assistant", "n3", t + 1000, "newer")); });
    ASSERT_TRUE(notices.waitFor(3));
    EXPECT_EQ("chat-1:newer", notices.at(2));
    RecommendModel old = recommend("notice_assistant", "n4", now() - 3600000, "old");
    // Another customer keeps the old notice from being weighed against n3, so its age alone
    // decides.
    old.senderPin = "cust2";
    onQueue([&] {
        processor->receiveRecommend(&chat, old);
        last = storage->lastRecommendWithType("im.customer", "cust2", "notice_assistant");
    });
    EXPECT_FALSE(last);
    testsupport::pumpFor(200);
    EXPECT_EQ(3u, notices.size());
    // With both app and pin given the row goes; the same call without a pin left it above.
    onQueue([&] { processor->deleteNoticeAssistant("{\"app\":\"im.customer\",\"pin\":\"cust1\"}"); });
    onQueue([&] { last = storage->lastRecommendWithType("im.customer", "cust1", "notice_assistant"); });
    EXPECT_FALSE(last);
}

// The second argument is the time to judge by. Rows beyond the limit are deleted, while younger
// ones are kept but marked expired.
TEST_F(RecommendTest, TheCleanUpAtAChangeOfUserNeedsTwoDays)
{
    storeRecommends({recommendation("ancient", 1000)});
    // 172800000 ms is two days. Judged at that time, the row stamped 1000 is 172799000 ms old, one
    // second short, and stays.
    onQueue([&] { processor->cleanExpired(true, 172800000); });
    EXPECT_TRUE(recommendRow("ancient"));
    storeRecommends({recommendation("recent", now() - 1000)});
    onQueue([&] { processor->cleanExpired(true, now()); });
    EXPECT_FALSE(recommendRow("ancient"));
    EXPECT_EQ(1, recommendRow("recent")->isExpired);
}

// Adds what trusteeship needs: the merchant flag, robot assistance switched on, and a session with
// a state and the time it was set.
class TrusteeshipTest : public RecommendTest
{
protected:
    // The stored flag alone is not enough; robot assistance has to be on as well. The wait is for
    // exactly one query, so call this once in a test and before anything else sends that query.
    void enable()
    {
        onQueue([&] {
            storage->updateValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey, 1);
            processor->setRobotAssistanceOn(true);
            processor->queryTrusteeshipFlag();
        });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("queryVenderAssistInfo") == 1; }, 15000));
        drainQueue();
    }
    // The state and its time are set in the shared session object and in storage together, so both
    // agree when the processor compares times.
    void storeState(int state, u64 time)
    {
        session->trusteeshipState = state;
        session->trusteeshipTime = time;
        onQueue([&] { ASSERT_TRUE(storage->updateTrusteeshipState(*session)); });
    }
    // States arrive as "chatId:enabled:state", for example "chat-1:1:2" for an enabled chat in
    // state 2.
    chat::ChatContext& chatWithCallback()
    {
        chat::ChatContext& chat = openChat(*session);
        chat.assistStateCallback = [this](std::string chatId, bool enabled, int state) {
            states.add(chatId + ":" + (enabled ? "1" : "0") + ":" + std::to_string(state));
        };
        return chat;
    }

    nettest::Inbox<std::string> states;
};

// The codes tell the cases apart: -2 without a chat, -3 for a session that is not stored, -1 when
// the report fails and 1 on success.
TEST_F(TrusteeshipTest, SwitchingAnswersItsCodesAndStoresOnlyASuccess)
{
    nettest::Inbox<std::string> answers;
    auto record = [answers = answers.adder()](int code, std::string text, int state) {
        answers(std::to_string(code) + ":" + text + ":" + std::to_string(state));
    };
    chat::ChatContext stranger;
    stranger.sessionID = "unknown";
    onQueue([&] { processor->switchTrusteeshipState(nullptr, record); });
    onQueue([&] { processor->switchTrusteeshipState(&stranger, record); });
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ("-2::0", answers.at(0));
    EXPECT_EQ("-3::0", answers.at(1));

    chat::ChatContext& chat = chatWithCallback();
    // The session starts without a state, so the first switch goes to 1 and reports operation 7.
    // The next one goes from 1 to 2 and reports operation 8.
    onQueue([&] { processor->switchTrusteeshipState(&chat, record); });
    ASSERT_TRUE(answers.waitFor(3));
    EXPECT_EQ("1::1", answers.at(2));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedSession(3)->trusteeshipState == 1; }, 15000));
    EXPECT_EQ(7, gatewayBodies("reportOperation").back()["operation"].asInt());
    // The reported time is also the stored one, so a later push can be compared with the moment
    // the server was told.
    EXPECT_EQ(gatewayBodies("reportOperation").back()["timestamp"].asUInt64(), storedSession(3)->trusteeshipTime);

    server->handleFunction("reportOperation", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("not a gateway answer", 500);
    });
    onQueue([&] { processor->switchTrusteeshipState(&chat, record); });
    ASSERT_TRUE(answers.waitFor(4));
    // The answer names the state that was asked for, 2, although the switch failed; the stored
    // state checked below stays 1.
    EXPECT_EQ("-1::2", answers.at(3));
    EXPECT_EQ(8, gatewayBodies("reportOperation").back()["operation"].asInt());
    drainQueue();
    EXPECT_EQ(1, storedSession(3)->trusteeshipState);
}

// The stored state is shown at once. The server is asked in addition when that state is more than
// about ten minutes old.
TEST_F(TrusteeshipTest, AnOpenedChatShowsTheStoredStateAndAsksWhenItIsOld)
{
    chat::ChatContext& chat = chatWithCallback();
    // 590 s is just under ten minutes, so this state is shown without a query; the 610 s used
    // further down is just over and causes one.
    storeState(2, now() - 590000);
    // Flag 1 but robot assistance off: nothing.
    onQueue([&] {
        storage->updateValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey, 1);
        processor->queryTrusteeshipMode(*session, &chat);
    });
    testsupport::pumpFor(200);
    EXPECT_EQ(0u, states.size());

    enable();
    onQueue([&] { processor->queryTrusteeshipMode(*session, &chat); });
    ASSERT_TRUE(states.waitFor(1));
    EXPECT_EQ("chat-1:1:2", states.at(0));
    testsupport::pumpFor(200);
    EXPECT_EQ(0, server->gatewayCalls("queryVenderAssistMode"));

    storeState(2, now() - 610000);
    onQueue([&] { processor->queryTrusteeshipMode(*session, &chat); });
    ASSERT_TRUE(states.waitFor(3)); // the stored state, then the server's mode 1
    EXPECT_EQ("chat-1:1:2", states.at(1));
    // The server's mode replaces the stored state as well as the display, so the next opening
    // starts from it.
    EXPECT_EQ("chat-1:1:1", states.at(2));
    EXPECT_EQ(1, storedSession(3)->trusteeshipState);

    // A push no newer than the stored state is neither written nor shown.
    const u64 stored = storedSession(3)->trusteeshipTime;
    // State 2 differs from the stored 1, so a wrongly accepted push would show. An equal time is
    // already too old.
    onQueue([&] { processor->receiveTrusteeshipState(&chat, session->sessionID, 2, stored); });
    testsupport::pumpFor(200);
    EXPECT_EQ(3u, states.size());
    // One millisecond later is enough, and the push is passed on even though the state itself is
    // still 1.
    onQueue([&] { processor->receiveTrusteeshipState(&chat, session->sessionID, 1, stored + 1); });
    ASSERT_TRUE(states.waitFor(4));
    EXPECT_EQ("chat-1:1:1", states.at(3));
}

// The locally stored flag is just the last known answer; a reply with show "0" turns the feature
// off.
TEST_F(TrusteeshipTest, TheMerchantFlagFollowsTheServer)
{
    // The handler has to be in place before enable(), which sends the query and would otherwise
    // get the default answer.
    server->handleFunction("queryVenderAssistInfo", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["data"]["show"] = "0";
        return devserver::HttpAnswer::json(answer);
    });
    onQueue([&] { processor->setRobotAssistanceOn(true); });
    enable();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            // Starting from 1 keeps the wait going if the read does not run. enable() stored 1
            // too, so a 0 can only come from the server's reply.
            u64 flag = 1;
            onQueue([&] { flag = storage->uint64ValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey); });
            return flag == 0;
        },
        15000));
    bool enabled = true;
    onQueue([&] { enabled = processor->trusteeshipEnabled(); });
    EXPECT_FALSE(enabled);
}

// A robot message needs both the AI flag and the source code, and several of them in one batch
// still give a single signal.
TEST_F(TrusteeshipTest, OneRobotMessageOfABatchSendsOneSignal)
{
    chat::ChatContext& chat = openChat(*session);
    ChatMessageModel plain = incoming("plain", 1, now());
    plain.chatInfo = "{\"msgSourceAiCode\":\"TALLOAIrobot\"}"; // without the AI flag
    ChatMessageModel robot = outgoing("robot", 2, now());
    robot.msgFlag = chat::MsgFlag::AiSource;
    robot.chatInfo = "{\"msgSourceAiCode\":\"TALLOAIrobot\"}";
    ChatMessageModel second = robot;
    second.msgID = "robot2";
    onQueue([&] { processor->receiveAiRobotMessages(&chat, {plain, robot, second}); });
    ASSERT_TRUE(assistantSignals.waitFor(1));
    // waitFor returns at the first signal; the pause lets a second one arrive before the count.
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, assistantSignals.size());
}

} // namespace
} // namespace proctest
