// The receive queue: batches and their timing, dropped items, event dispatch,
// consultation records and customer-message observers.
#include "WireTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <atomic>

using chat::ChatMessageModel;
using wiretest::Flush;
using wiretest::packetOf;
using wiretest::parse;

namespace {

// A chat packet from one side to the other; body as JSON text.
std::shared_ptr<TCPPacket> chatPacket(const std::string& id, const std::string& fromApp, const std::string& fromPin,
                                      const std::string& toApp, const std::string& toPin, const std::string& body,
                                      const std::string& gid = std::string())
{
    Json::Value json;
    json["type"] = "chat_message";
    json["id"] = id;
    json["mid"] = 100;
    json["timestamp"] = Json::UInt64(1700000000000ull);
    json["from"]["app"] = fromApp;
    json["from"]["pin"] = fromPin;
    json["from"]["clientType"] = "comet";
    json["to"]["app"] = toApp;
    json["to"]["pin"] = toPin;
    if (!gid.empty())
        json["gid"] = gid;
    json["body"] = parse(body);
    return packetOf(json);
}

std::shared_ptr<TCPPacket> customerText(const std::string& id, const std::string& customer,
                                        const std::string& chatinfo = R"({"venderId":"v1","sid":"s1"})")
{
    return chatPacket(id, "im.customer", customer, "vi.ridiru", "waiter",
                      R"({"type":"text","content":"hello )" + id + R"(","chatinfo":)" + chatinfo + "}");
}

class WireReceiveQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        queue = std::make_shared<SerialQueue>("chat module");
        serializer = std::make_shared<chat::ChatSerializer>(&delegate);
        serializer->changeUser("vi.ridiru", "waiter");
    }

    void TearDown() override
    {
        queue->sync([] {});
        receive.reset();
        queue->quitQueue();
    }

    void make(u64 batchMs, bool fakeClock = false)
    {
        chat::ReceiveQueueSettings settings;
        settings.batchMs = batchMs;
        if (fakeClock)
            settings.clock = [this] { return clock.load(); };
        receive = std::make_shared<chat::ChatReceiveQueue>(queue, nullptr, serializer, &receiver, &delegate, settings);
    }

    // Runs on the "chat module" queue, as the chat network's pushes do.
    void onQueue(const std::function<void(chat::ChatReceiveQueue&)>& work)
    {
        queue->sync([&] { work(*receive); });
    }

    Flush waitFlush(std::size_t n = 1)
    {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return receiver.flushCount() >= n; }, 15000));
        const auto all = receiver.flushes();
        return all.size() >= n ? all[n - 1] : Flush();
    }

    wiretest::FakeDelegate delegate;
    wiretest::RecordingReceiver receiver;
    std::atomic<u64> clock{1000000};
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<chat::ChatSerializer> serializer;
    std::shared_ptr<chat::ChatReceiveQueue> receive;
};

} // namespace

TEST_F(WireReceiveQueue, OneBatchPerWindowBySessionInArrivalOrder)
{
    make(200);
    onQueue([](chat::ChatReceiveQueue& q) {
        for (int i = 0; i < 10; ++i) {
            q.receivedChatMessage(customerText("a" + std::to_string(i), "c1"), false);
            if (i < 3)
                q.receivedChatMessage(customerText("b" + std::to_string(i), "c2"), false);
        }
        q.receivedChatMessage(chatPacket("p1", "vi.ridiru", "a2", "vi.ridiru", "waiter", R"({"type":"text","content":"x"})"),
                              false);
    });
    const Flush flush = waitFlush();
    EXPECT_EQ(flush.calls, 5);
    ASSERT_EQ(flush.caches.size(), 2u);
    const auto& consultations = flush.caches.at(4);
    ASSERT_EQ(consultations.size(), 2u);
    EXPECT_EQ(consultations[0].session->ownerPin, "c1");
    ASSERT_EQ(consultations[0].messages.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(consultations[0].messages[i].msgID, "a" + std::to_string(i));
    EXPECT_EQ(consultations[0].messages[0].msgFlag & chat::MsgFlag::ConsultPeer, chat::MsgFlag::ConsultPeer);
    EXPECT_EQ(consultations[1].messages.size(), 3u);
    EXPECT_EQ(flush.caches.at(1).at(0).session->sessionID, "|1|vi.ridiru|a2");

    const auto parameters = delegate.consultations();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0]->sessionID, "v1|4|im.customer|c1");
    ASSERT_EQ(parameters[0]->messages.size(), 10u);
    EXPECT_EQ(parameters[0]->messages[9]->msgID, "a9");
    EXPECT_EQ(parameters[0]->messages[0]->messageKind, 1);

    testsupport::pumpFor(500);
    EXPECT_EQ(receiver.flushCount(), 1u);
}

// Each batch holds its own parts and records: nothing of a handed-over batch is added
// to, whichever sessions come again.
TEST_F(WireReceiveQueue, EachBatchStartsItsSessionsAfresh)
{
    make(20);
    onQueue([](chat::ChatReceiveQueue& q) {
        q.receivedChatMessage(customerText("a1", "c1"), false);
        q.receivedChatMessage(customerText("b1", "c2"), false);
        q.receivedChatMessage(customerText("a2", "c1"), false);
    });
    const Flush first = waitFlush(1);
    onQueue([](chat::ChatReceiveQueue& q) { q.receivedChatMessage(customerText("a3", "c1"), false); });
    const Flush second = waitFlush(2);
    onQueue([](chat::ChatReceiveQueue& q) {
        q.receivedChatMessage(customerText("b2", "c2"), false);
        q.receivedChatMessage(customerText("a4", "c1"), false);
    });
    const Flush third = waitFlush(3);

    const auto ids = [](const Flush& flush) {
        std::vector<std::string> out;
        for (const chat::ReceiveCache& cache : flush.caches.at(4))
            for (const ChatMessageModel& message : cache.messages)
                out.push_back(cache.session->ownerPin + ":" + message.msgID);
        return out;
    };
    EXPECT_EQ(ids(first), (std::vector<std::string>{"c1:a1", "c1:a2", "c2:b1"}));
    EXPECT_EQ(ids(second), (std::vector<std::string>{"c1:a3"}));
    EXPECT_EQ(ids(third), (std::vector<std::string>{"c2:b2", "c1:a4"}));

    std::vector<std::string> records;
    for (const auto& parameter : delegate.consultations()) {
        std::string ids = parameter->ownerPin + ":";
        for (const auto& message : parameter->messages)
            ids += message->msgID + ",";
        records.push_back(ids);
    }
    EXPECT_EQ(records, (std::vector<std::string>{"c1:a1,a2,", "c2:b1,", "c1:a3,", "c2:b2,", "c1:a4,"}));
}

TEST_F(WireReceiveQueue, OverdueTimerFlushesAtOnceWithTheNewItem)
{
    make(600000, true);
    onQueue([](chat::ChatReceiveQueue& q) { q.receivedChatMessage(customerText("m1", "c1"), false); });
    clock += 900;
    onQueue([](chat::ChatReceiveQueue& q) { q.receivedChatMessage(customerText("m2", "c1"), false); });
    EXPECT_EQ(receiver.flushCount(), 0u);
    clock += 300; // 1200 ms after the timer was armed
    onQueue([](chat::ChatReceiveQueue& q) { q.receivedChatMessage(customerText("m3", "c1"), false); });
    ASSERT_EQ(receiver.flushCount(), 1u);
    const auto messages = receiver.flushes()[0].caches.at(4).at(0).messages;
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].msgID, "m3");

    clock += 5000;
    onQueue([](chat::ChatReceiveQueue& q) { q.receivedChatMessage(customerText("m4", "c1"), false); });
    EXPECT_EQ(receiver.flushCount(), 1u); // a new window
}

TEST_F(WireReceiveQueue, ReadAcknowledgementsMergeAndStillFlushEverything)
{
    make(50);
    onQueue([](chat::ChatReceiveQueue& q) {
        q.receivedMessageReadAck(packetOf(parse(
            R"({"from":{"app":"im.customer","pin":"c1"},"body":{"sessionId":"s1","app":"im.customer","sender":"c1","id":"a","mid":42}})")));
        q.receivedMessageReadAck(packetOf(parse(
            R"({"from":{"app":"im.customer","pin":"c1"},"body":{"sessionId":"s1","app":"im.customer","sender":"c1","id":"b","mid":30}})")));
        q.receivedMessageReadAck(packetOf(parse(
            R"({"from":{"app":"vi.ridiru","pin":"waiter"},"body":{"sessionId":"s1","app":"im.customer","sender":"c1","id":"c","mid":10}})")));
    });
    const Flush flush = waitFlush();
    EXPECT_EQ(flush.calls, 5);
    EXPECT_TRUE(flush.caches.empty());
    ASSERT_EQ(flush.acks.count("s1"), 1u);
    const chat::ReadAckEntry& entry = flush.acks.at("s1");
    EXPECT_EQ(entry.peerReadMid, 42u);
    EXPECT_EQ(entry.readMid, 10u);
    EXPECT_EQ(entry.msgIDs, (std::vector<std::string>{"a", "b"}));
}

TEST_F(WireReceiveQueue, ItemsThatCannotBeBufferedArmNoTimer)
{
    make(50);
    onQueue([](chat::ChatReceiveQueue& q) {
        q.receivedChatMessage(customerText("m1", "nosession"), false);
        q.receivedChatMessage(customerText("m2", "c1", R"({"venderId":"v1","pureBotMonitorFlag":1})"), false);
        q.receivedChatMessage(chatPacket("m3", "vi.ridiru", "nosession", "vi.ridiru", "waiter", R"({"type":"text"})"), false);
        q.receivedChatMessage(chatPacket("m4", "im.customer", "", "vi.ridiru", "waiter", R"({"type":"text"})"), false);
        q.receiveRevokeMessage(chatPacket("", "vi.ridiru", "a2", "vi.ridiru", "waiter", R"({"uuid":"x","mid":1})"));
        q.receiveRevokeMessage(nullptr);
        q.receivedChatMessage(nullptr, false);
    });
    testsupport::pumpFor(400);
    EXPECT_EQ(receiver.flushCount(), 0u);
    EXPECT_TRUE(delegate.consultations().empty());
}

TEST_F(WireReceiveQueue, RevokesGroupsAndLocalMessages)
{
    make(50);
    onQueue([](chat::ChatReceiveQueue& q) {
        q.receiveRevokeMessage(chatPacket("r1", "im.customer", "c1", "vi.ridiru", "waiter",
                                          R"({"uuid":"m0","mid":5,"venderId":"v1"})"));
        q.receivedChatMessage(chatPacket("g1m", "im.customer", "c9", "", "", R"({"type":"text","content":"x"})", "g1"), false);
        q.receivedChatMessage(chatPacket("g2m", "vi.ridiru", "a2", "", "", R"({"type":"text","content":"x"})", "g2"), false);
        auto session = std::make_shared<chat::LocalSessionModel>();
        session->sessionType = 4;
        session->sessionID = "v1|4|im.customer|c1";
        ChatMessageModel card;
        card.msgID = "card";
        q.receivedLocalMessage(session, card);
    });
    const Flush flush = waitFlush();
    const auto& customer = flush.caches.at(4).at(0);
    ASSERT_EQ(customer.revokes.size(), 1u);
    EXPECT_EQ(customer.revokes[0].extraStr0, "m0");
    EXPECT_EQ(customer.session->venderID, "v1");
    ASSERT_EQ(customer.messages.size(), 1u);
    EXPECT_EQ(customer.messages[0].msgID, "card");
    const auto& groups = flush.caches.at(2);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].session->ownerPin, "g1");
    EXPECT_EQ(groups[0].session->ownerType, 2);
    EXPECT_EQ(groups[1].session->ownerType, 1);
}

// A part's session carries the highest read marks of the part's items, whichever
// order the sessions' items come in; kinds keep apart parts of one id.
TEST_F(WireReceiveQueue, PartsCarryTheHighestReadMarksOfTheirItems)
{
    struct Item
    {
        int kind;
        const char* sessionID;
        u64 readMid;
        u64 peerReadMid;
        const char* msgID;
    };
    const std::vector<Item> firstBatch = {
        {4, "s-a", 5, 3, "a1"}, {4, "s-a", 9, 1, "a2"}, {4, "s-b", 2, 2, "b1"}, {1, "s-a", 1, 40, "k1"},
        {4, "s-a", 7, 8, "a3"}, {4, "s-b", 6, 0, "b2"}, {1, "s-a", 30, 4, "k2"},
    };
    // Lower marks than the first batch's: nothing of it is carried over.
    const std::vector<Item> secondBatch = {{4, "s-a", 1, 1, "a4"}, {4, "s-a", 2, 0, "a5"}};
    make(20);
    const auto push = [this](const std::vector<Item>& items) {
        onQueue([&items](chat::ChatReceiveQueue& q) {
            for (const Item& item : items) {
                auto session = std::make_shared<chat::LocalSessionModel>();
                session->sessionType = item.kind;
                session->sessionID = item.sessionID;
                session->readMid = item.readMid;
                session->peerReadMid = item.peerReadMid;
                ChatMessageModel message;
                message.msgID = item.msgID;
                q.receivedLocalMessage(session, message);
            }
        });
    };
    // Each part as "kind/id read,peerRead:msgIDs".
    const auto parts = [](const Flush& flush) {
        std::vector<std::string> out;
        for (const auto& kind : flush.caches) {
            for (const chat::ReceiveCache& cache : kind.second) {
                std::string part = std::to_string(kind.first) + "/" + cache.session->sessionID + " "
                    + std::to_string(cache.session->readMid) + "," + std::to_string(cache.session->peerReadMid) + ":";
                for (const ChatMessageModel& message : cache.messages)
                    part += message.msgID + ";";
                out.push_back(part);
            }
        }
        return out;
    };
    push(firstBatch);
    const Flush first = waitFlush(1);
    push(secondBatch);
    const Flush second = waitFlush(2);
    EXPECT_EQ(parts(first),
              (std::vector<std::string>{"1/s-a 30,40:k1;k2;", "4/s-a 9,8:a1;a2;a3;", "4/s-b 6,2:b1;b2;"}));
    EXPECT_EQ(parts(second), (std::vector<std::string>{"4/s-a 2,1:a4;a5;"}));
}

TEST_F(WireReceiveQueue, EventDispatch)
{
    make(20);
    std::atomic<int> redPackets{0};
    std::atomic<int> afterSales{0};
    onQueue([&](chat::ChatReceiveQueue& q) {
        q.addRedPacketObserver([&](const std::string& text) {
            if (parse(text)["type"].asString() == "redPack_grab")
                ++redPackets;
        });
        q.addAfterSaleOutOfWarrantyObserver([&](const std::string&) { ++afterSales; });
    });
    const auto sentinel = packetOf(parse(R"({"body":{"type":"sys_data","subType":"risk_warn_syn",
        "data":{"msgload":{"messageId":"sentinel"}}}})"));

    const Json::Value cases = wiretest::fixture("wire_events.json")["cases"];
    ASSERT_TRUE(cases.isArray());
    for (const Json::Value& row : cases) {
        const std::string name = row["case"].asString();
        const std::string outcome = row["outcome"].asString();
        const std::size_t flushesBefore = receiver.flushCount();
        const std::size_t immediateBefore = receiver.immediate().size();
        const int observedBefore = redPackets + afterSales;
        onQueue([&](chat::ChatReceiveQueue& q) {
            q.receivedEventMessage(packetOf(row["packet"]));
            q.receivedEventMessage(sentinel);
        });
        const Flush flush = waitFlush(flushesBefore + 1);
        testsupport::pumpFor(10); // the observers' main-thread calls
        const auto immediate = receiver.immediate();
        std::vector<std::string> risks;
        for (const auto& risk : flush.risks)
            risks.push_back(risk.msgID);

        const bool batched = outcome == "risk" || outcome == "message" || outcome == "magician"
                             || outcome == "translate" || outcome == "ai";
        EXPECT_EQ(risks.size(), outcome == "risk" ? 2u : 1u) << name;
        EXPECT_EQ(!flush.caches.empty(), outcome == "message" || outcome == "magician") << name;
        EXPECT_EQ(flush.translations.size(), outcome == "translate" ? 1u : 0u) << name;
        EXPECT_EQ(flush.recommends.size(), outcome == "ai" ? 1u : 0u) << name;
        EXPECT_EQ(redPackets + afterSales - observedBefore, outcome == "redPacket" || outcome == "afterSale" ? 1 : 0)
            << name;
        const bool atOnce = !batched && outcome != "none" && outcome != "redPacket" && outcome != "afterSale";
        ASSERT_EQ(immediate.size(), immediateBefore + (atOnce ? 1 : 0)) << name;
        if (atOnce) {
            EXPECT_EQ(immediate.back(), outcome) << name;
        }
        if (outcome == "risk") {
            EXPECT_EQ(parse(flush.risks[0].riskData)["level"].asInt(), 2);
        }
        if (outcome == "message") {
            const ChatMessageModel& local = flush.caches.at(4).at(0).messages.at(0);
            EXPECT_EQ(local.extraVal1, 9);
            EXPECT_EQ(local.content, "try this");
        }
        if (outcome == "magician") {
            EXPECT_EQ(flush.caches.at(4).at(0).magicianUpdates.at(0).msgID, "m15");
        }
        if (outcome == "translate") {
            EXPECT_EQ(flush.translations[0].sessionID, "v1|4|im.customer|c1");
        }
    }
    EXPECT_EQ(redPackets.load(), 1);
    EXPECT_EQ(afterSales.load(), 1);
}

TEST_F(WireReceiveQueue, AiRecommendationsOfOneSessionShareAList)
{
    make(50);
    onQueue([](chat::ChatReceiveQueue& q) {
        for (const char* id : {"r1", "r2"}) {
            Json::Value packet = parse(R"({"from":{"app":"im.customer","pin":"c1"},
                "body":{"type":"agent_recommend_event","subType":"text_recommend_msg","venderId":"v1"}})");
            packet["id"] = id;
            q.receivedEventMessage(packetOf(packet));
        }
    });
    const Flush flush = waitFlush();
    ASSERT_EQ(flush.recommends.size(), 1u);
    const auto& list = flush.recommends.at("v1|4|im.customer|c1");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].agentID, "r1");
    EXPECT_EQ(list[1].agentID, "r2");
}

TEST_F(WireReceiveQueue, ConsultationRecordsAndCustomerObserver)
{
    make(50);
    std::vector<std::string> observed;
    onQueue([&](chat::ChatReceiveQueue& q) {
        q.addCustomerMessageObserver([&](const std::string& text) { observed.push_back(text); });
        q.receivedChatMessage(customerText("t1", "c1", R"({"venderId":"v1","sid":"s1","pid":"sku1","sessionCode":1,"firstMsg":true})"),
                              false);
        q.receivedChatMessage(chatPacket("i1", "im.customer", "c1", "vi.ridiru", "waiter",
                                         R"({"type":"image","url":"https://img/1.png","chatinfo":{"venderId":"v1"}})"),
                              true);
        q.receivedChatMessage(chatPacket("v1m", "im.customer", "c1", "vi.ridiru", "waiter",
                                         R"({"type":"voice","url":"https://v/1.amr","chatinfo":{"venderId":"v1"}})"),
                              false);
        q.receivedChatMessage(chatPacket("sys1", "im.customer", "c1", "vi.ridiru", "waiter",
                                         R"({"type":"sys","content":"n","chatinfo":{"venderId":"v1"}})"),
                              false);
        q.receivedChatMessage(chatPacket("mt3", "im.customer", "c1", "vi.ridiru", "waiter",
                                         R"({"type":"text","content":"n","mt":3,"chatinfo":{"venderId":"v1"}})"),
                              false);
        for (const char* reply : {R"({"venderId":"v1","isCallWaiter":"yes"})", R"({"venderId":"v1","isCallWaiter":"true"})",
                                  R"({"venderId":"v1","answerFrom":2})", R"({"venderId":"v1"})",
                                  R"({"venderId":"v1","msgSourceFlag":1})"}) {
            q.receivedChatMessage(chatPacket(std::string("out") + reply, "vi.ridiru", "waiter", "im.customer", "c1",
                                             std::string(R"({"type":"text","content":"ok","chatinfo":)") + reply + "}"),
                                  false);
        }
    });
    const Flush flush = waitFlush();
    testsupport::pumpUntil([&] { return observed.size() >= 2; }, 5000);

    const auto& messages = flush.caches.at(4).at(0).messages;
    ASSERT_EQ(messages.size(), 10u); // notices and mt messages are buffered too
    EXPECT_EQ(messages[5].msgFlag & 0x200, 0u);
    EXPECT_EQ(messages[6].msgFlag & 0x200, 0x200u);
    EXPECT_EQ(messages[7].msgFlag & 0x100, 0x100u);

    const auto parameters = delegate.consultations();
    ASSERT_EQ(parameters.size(), 1u);
    const auto& records = parameters[0]->messages;
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[0]->msgID, "t1");
    EXPECT_EQ(records[0]->pid, "sku1");
    EXPECT_TRUE(records[0]->firstMsg);
    EXPECT_EQ(parse(records[0]->summaryContext)["summaryType"].asString(), "orrin");
    EXPECT_EQ(records[1]->leaveMessage, 1);
    EXPECT_EQ(records[2]->msgID, "v1m");
    const std::vector<int> kinds = {1, 1, 1, 0, 6, 3, 2, 7};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(records[i]->messageKind, kinds[i]) << i;
    EXPECT_EQ(records[4]->msgFlag & 0x200, 0x200u);
    EXPECT_EQ(records[0]->msgFlag & 0x2, 0x2u);

    ASSERT_EQ(observed.size(), 2u); // text and image; the voice gets none
    const Json::Value text = parse(observed[0]);
    EXPECT_EQ(text["msgKind"].asString(), "chat");
    EXPECT_EQ(text["userPin"].asString(), "c1");
    EXPECT_EQ(text["skuId"].asString(), "sku1");
    EXPECT_EQ(text["dateTime"].asUInt64(), 1700000000000ull);
    EXPECT_EQ(parse(text["content"].asString())["eleType"].asString(), "text");
    EXPECT_EQ(parse(text["content"].asString())["data"].asString(), "hello t1");
    const Json::Value image = parse(observed[1]);
    EXPECT_EQ(image["msgKind"].asString(), "leave");
    EXPECT_EQ(parse(image["content"].asString())["data"].asString(), "https://img/1.png");
}

TEST_F(WireReceiveQueue, TransfersAndEnterpriseMessages)
{
    make(50);
    std::vector<std::string> observed;
    onQueue([&](chat::ChatReceiveQueue& q) {
        q.addCustomerMessageObserver([&](const std::string& text) { observed.push_back(text); });
        q.receivedChatTransferIn(packetOf(parse(R"({"type":"chat_transfer_in","id":"tr1","from":{"app":"im.customer","pin":"c1"},
            "body":{"venderId":"v1","content":"moved to you","waiter":"w0","ext":{"sid":"s1"}}})")));
        q.saveEnterpriseMessage(customerText("ent1", "c5"));
        q.reportPerformance(false, "pull", "timeout");
    });
    EXPECT_EQ(receiver.immediate(), std::vector<std::string>{"enterprise:|4|im.customer|c5:ent1"});
    EXPECT_EQ(delegate.points(), std::vector<std::string>{"pull:0:timeout"});
    const Flush flush = waitFlush();
    testsupport::pumpUntil([&] { return !observed.empty(); }, 5000);
    const auto& notice = flush.caches.at(4).at(0).messages.at(0);
    EXPECT_EQ(notice.contentType, 256);
    EXPECT_EQ(notice.extraVal1, 4);
    const auto parameters = delegate.consultations();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]->messages.at(0)->messageKind, 1);
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(parse(observed[0])["msgKind"].asString(), "transfer");
}

namespace {

// Every field of a batched model and of its session, as the listener is handed them.
Json::Value everyField(const ChatMessageModel& m)
{
    Json::Value j(Json::objectValue);
    j["sessionNumber"] = Json::UInt64(m.sessionNumber);
    j["senderAppID"] = m.senderAppID;
    j["senderPin"] = m.senderPin;
    j["senderClientType"] = m.senderClientType;
    j["contentType"] = m.contentType;
    j["msgID"] = m.msgID;
    j["mid"] = Json::UInt64(m.mid);
    j["content"] = m.content;
    j["nativeID"] = m.nativeID;
    j["direction"] = m.direction;
    j["status"] = m.status;
    j["isRead"] = m.isRead;
    j["msgFlag"] = Json::UInt64(m.msgFlag);
    j["timestamp"] = Json::UInt64(m.timestamp);
    j["revokeTimestamp"] = Json::UInt64(m.revokeTimestamp);
    j["revokePin"] = m.revokePin;
    j["expireTime"] = m.expireTime;
    j["fileSize"] = Json::UInt64(m.fileSize);
    j["sid"] = m.sid;
    j["chatInfo"] = m.chatInfo;
    j["riskData"] = m.riskData;
    j["recommendMsg"] = m.recommendMsg;
    j["extraStr0"] = m.extraStr0;
    j["extraStr1"] = m.extraStr1;
    j["extraStr2"] = m.extraStr2;
    j["extraStr3"] = m.extraStr3;
    j["extraStr4"] = m.extraStr4;
    j["extraStr5"] = m.extraStr5;
    j["extraVal1"] = m.extraVal1;
    j["extraVal2"] = m.extraVal2;
    j["extraVal3"] = m.extraVal3;
    j["extraVal4"] = m.extraVal4;
    j["extraVal5"] = m.extraVal5;
    j["localName"] = m.localName;
    j["localData"] = m.localData;
    j["replyRoot"] = Json::UInt64(m.replyRoot);
    j["replyInfo"] = m.replyInfo;
    j["isRemoved"] = m.isRemoved;
    j["botMonitorFlag"] = m.botMonitorFlag;
    return j;
}

Json::Value everyField(const chat::LocalSessionModel& s)
{
    Json::Value j(Json::objectValue);
    j["sessionType"] = s.sessionType;
    j["sessionID"] = s.sessionID;
    j["sessionNumber"] = Json::UInt64(s.sessionNumber);
    j["venderID"] = s.venderID;
    j["ownerType"] = s.ownerType;
    j["ownerAppID"] = s.ownerAppID;
    j["ownerPin"] = s.ownerPin;
    j["wxImUid"] = s.wxImUid;
    j["maxMid"] = Json::UInt64(s.maxMid);
    j["readMid"] = Json::UInt64(s.readMid);
    j["peerReadMid"] = Json::UInt64(s.peerReadMid);
    j["unreadCount"] = s.unreadCount;
    j["sid"] = s.sid;
    j["sidTime"] = Json::UInt64(s.sidTime);
    j["trusteeshipState"] = s.trusteeshipState;
    j["trusteeshipTime"] = Json::UInt64(s.trusteeshipTime);
    j["replyTime"] = Json::UInt64(s.replyTime);
    return j;
}

} // namespace

TEST_F(WireReceiveQueue, BatchedModelsHoldEveryFieldOfTheirPackets)
{
    const Json::Value cases = wiretest::fixture("wire_received_models.json")["cases"];
    ASSERT_TRUE(cases.isArray());
    ASSERT_FALSE(cases.empty());
    make(20);
    onQueue([&](chat::ChatReceiveQueue& q) {
        for (const Json::Value& row : cases)
            q.receivedChatMessage(packetOf(row["packet"]), row.get("leave", false).asBool());
    });
    const Flush flush = waitFlush();
    std::map<std::string, Json::Value> made; // by msgID: the model and its session
    for (const auto& kind : flush.caches) {
        for (const chat::ReceiveCache& cache : kind.second) {
            for (const ChatMessageModel& message : cache.messages) {
                Json::Value& entry = made[message.msgID];
                EXPECT_TRUE(entry.isNull()) << message.msgID << " batched twice";
                // Through text, so that numbers compare as the fixture's parsed ones.
                entry["model"] = parse(JSONUtils::stringFromJSON(everyField(message)));
                entry["session"] = parse(JSONUtils::stringFromJSON(everyField(*cache.session)));
            }
        }
    }
    std::size_t expected = 0;
    for (const Json::Value& row : cases) {
        const std::string name = row["case"].asString();
        const auto found = made.find(row["packet"]["id"].asString());
        if (row.get("dropped", false).asBool()) {
            EXPECT_TRUE(found == made.end()) << name;
            continue;
        }
        ++expected;
        ASSERT_TRUE(found != made.end()) << name;
        for (const char* part : {"model", "session"}) {
            const Json::Value& want = row[part];
            const Json::Value& got = found->second[part];
            EXPECT_EQ(want.getMemberNames(), got.getMemberNames()) << name << ": " << part;
            for (const std::string& field : got.getMemberNames())
                EXPECT_EQ(got[field], want[field]) << name << ": " << part << "." << field;
        }
    }
    EXPECT_EQ(made.size(), expected);
}
